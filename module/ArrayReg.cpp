/*
 * Keeps an ordered list of fixed-size binary records in memory and moves it as a whole from and to
 * the values of one registry key. Load replaces the list and Save rewrites the key; the edits
 * between them touch memory only. Each item owns a separate block of m_nItemSize bytes, and
 * m_pCurrent merely borrows one of these blocks, so whatever frees a block must also move or clear
 * it.
 */
#include "module/ArrayReg.h"

#include "module/RegAccess.h"
#include "platform/base/Result.h"
#include "platform/base/Unique.h"

#include <cstring>

namespace {

// Item values have short names; a longer name ends the list like any other unreadable value.
constexpr DWORD kItemNameChars = 256;

}  // namespace

ArrayReg::ArrayReg() = default;

ArrayReg::ArrayReg(HKEY root, LPCWSTR key, LPCWSTR alternativeKey, int itemSize)
    : m_nItemSize(itemSize), m_hRoot(root) {
    rf::CopyBounded(m_szKey, 512, key);
    rf::CopyBounded(m_szAlternativeKey, 512, alternativeKey);
}

ArrayReg::~ArrayReg() = default;

// Reads m_nItemSize bytes whatever the source holds, so callers pass data through Accepts first or
// hand in a buffer of that size.
std::unique_ptr<BYTE[]> ArrayReg::CopyItem(const BYTE* data) const {
    std::unique_ptr<BYTE[]> block(new BYTE[m_nItemSize]);
    memcpy(block.get(), data, m_nItemSize);
    return block;
}

BOOL ArrayReg::Load() {
    rf::UniqueHKey hkey;
    if (::RegOpenKeyExW(m_hRoot, m_szKey, 0, KEY_READ, hkey.put()) != ERROR_SUCCESS &&
        ::RegOpenKeyExW(m_hRoot, m_szAlternativeKey, 0, KEY_READ, hkey.put()) != ERROR_SUCCESS)
        return FALSE;
    // Emptied only once a key is open: a failed Load keeps the old list.
    RemoveAll();
    if (m_nItemSize <= 0)
        return TRUE;
    std::vector<BYTE> scratch(m_nItemSize);
    for (DWORD i = 0;; ++i) {
        // Every value is offered the full item size, and a shorter one leaves zeros behind it.
        memset(scratch.data(), 0, scratch.size());
        WCHAR name[kItemNameChars + 1];
        DWORD cchName = kItemNameChars + 1;
        // The call overwrites both sizes with the actual lengths, so they are set again on each
        // pass. With 8-byte items, a 5-byte value ends in three zeros, while a 12-byte one fails
        // and ends the list.
        DWORD cbData = static_cast<DWORD>(m_nItemSize);
        if (::RegEnumValueW(hkey.get(), i, name, &cchName, nullptr, nullptr, scratch.data(), &cbData) !=
            ERROR_SUCCESS)
            break;
        m_items.push_back(CopyItem(scratch.data()));
        m_pCurrent = m_items.back().get();
    }
    return TRUE;
}

BOOL ArrayReg::Save() {
    rf::UniqueHKey hkey;
    if (!regaccess::CreateForWrite(m_hRoot, m_szKey, hkey.put()))
        return FALSE;
    // Without this, saving three items over five would leave old values behind for the next Load.
    regaccess::DeleteAllValues(hkey.get());
    for (int i = 0; i < GetCount(); ++i) {
        m_pCurrent = m_items[i].get();
        WCHAR name[16];
        regaccess::ItemName(i, name);
        ::RegSetValueExW(hkey.get(), name, 0, REG_BINARY, m_pCurrent, static_cast<DWORD>(m_nItemSize));
    }
    return TRUE;
}

// The pointer stays valid when the list grows, since only the owners move, but not once its item
// is replaced or removed.
BYTE* ArrayReg::GetAt(int index) const {
    if (index < 0 || index >= GetCount())
        return nullptr;
    return m_items[index].get();
}

BOOL ArrayReg::SetAt(int index, const BYTE* data, int size) {
    if (index < 0 || index >= GetCount() || !Accepts(data, size))
        return FALSE;
    // The copy is made before the old block is freed, so data may point into the item being
    // replaced.
    m_items[index] = CopyItem(data);
    m_pCurrent = m_items[index].get();
    return TRUE;
}

int ArrayReg::Add(const BYTE* data, int size) {
    if (!Accepts(data, size))
        return -1;
    m_items.push_back(CopyItem(data));
    m_pCurrent = m_items.back().get();
    return GetCount() - 1;
}

void ArrayReg::InsertAt(int index, const BYTE* data, int size) {
    // An index equal to the count is allowed and appends.
    if (index < 0 || index > GetCount() || !Accepts(data, size))
        return;
    auto it = m_items.insert(m_items.begin() + index, CopyItem(data));
    m_pCurrent = it->get();
}

void ArrayReg::RemoveAt(int index) {
    if (index < 0 || index >= GetCount())
        return;
    if (m_pCurrent == m_items[index].get())
        m_pCurrent = nullptr;
    m_items.erase(m_items.begin() + index);
}

void ArrayReg::RemoveAll() {
    m_pCurrent = nullptr;
    m_items.clear();
}
