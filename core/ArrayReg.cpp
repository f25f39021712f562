/*
 * Both classes keep their list in memory and touch the registry only in Load and Save; edits in
 * between reach the key with the next Save. Save names values by position, so inserting or
 * removing an item renumbers those behind it. Load goes by enumeration order and does not look at
 * the names. ArrayReg hands out its own blocks, while ArrayStringReg hands out copies of its
 * texts.
 */
#include "core/ArrayReg.h"

#include "core/RegAccess.h"
#include "platform/base/Result.h"
#include "platform/base/Unique.h"

#include <cstring>
#include <cwchar>

namespace {

// Item values have short names; a longer name ends the list like any other unreadable value.
constexpr DWORD kItemNameChars = 256;
// Text items are read whole; the first try fits any item the module writes.
constexpr DWORD kMaxItemBytes = 2048 + 2;
// The registry's own limit on a value is about a megabyte.
constexpr DWORD kMaxStringBytes = 1024 * 1024;

}  // namespace

ArrayReg::ArrayReg() = default;

// Opens nothing. The root handle is only stored and is not closed by the list, so a key the caller
// opened must stay open for as long as Load or Save may be called.
ArrayReg::ArrayReg(HKEY root, LPCWSTR key, LPCWSTR alternativeKey, int itemSize)
    : m_nItemSize(itemSize), m_hRoot(root) {
    rf::CopyBounded(m_szKey, 512, key);
    rf::CopyBounded(m_szAlternativeKey, 512, alternativeKey);
}

ArrayReg::~ArrayReg() = default;

void CopyArrayRegKeys(ArrayReg* target, const ArrayReg& source) {
    if (!target || target == &source)
        return;
    target->m_hRoot = source.m_hRoot;
    rf::CopyBounded(target->m_szKey, 512, source.m_szKey);
    rf::CopyBounded(target->m_szAlternativeKey, 512, source.m_szAlternativeKey);
    // Items of another size would be read with the new size: they go.
    if (target->m_nItemSize != source.m_nItemSize)
        target->RemoveAll();
    // Set only after the comparison above: with blocks of 64 bytes kept under a size of 128, Save
    // would read 64 bytes beyond each block.
    target->m_nItemSize = source.m_nItemSize;
}

// Reads exactly m_nItemSize bytes from data. The editing methods ensure that through Accepts, Load
// through a scratch buffer of that size.
std::unique_ptr<BYTE[]> ArrayReg::CopyItem(const BYTE* data) const {
    std::unique_ptr<BYTE[]> block(new BYTE[m_nItemSize]);
    memcpy(block.get(), data, m_nItemSize);
    return block;
}

BOOL ArrayReg::Load() {
    rf::UniqueHKey hkey;
    // The alternative key is for reading only: Save writes to m_szKey, so a list loaded from the
    // alternative is stored under the main key from then on.
    if (::RegOpenKeyExW(m_hRoot, m_szKey, 0, KEY_READ, hkey.put()) != ERROR_SUCCESS &&
        ::RegOpenKeyExW(m_hRoot, m_szAlternativeKey, 0, KEY_READ, hkey.put()) != ERROR_SUCCESS)
        return FALSE;
    RemoveAll();
    if (m_nItemSize <= 0)
        return TRUE;
    std::vector<BYTE> scratch(m_nItemSize);
    for (DWORD i = 0;; ++i) {
        // Every value is offered the full item size, and a shorter one leaves zeros behind it.
        memset(scratch.data(), 0, scratch.size());
        WCHAR name[kItemNameChars + 1];
        // Both counts are overwritten by the call with what it found, so they are set again for
        // each value; the name count includes the NUL.
        DWORD cchName = kItemNameChars + 1;
        DWORD cbData = static_cast<DWORD>(m_nItemSize);
        // The value's type is not asked for. With items of 8 bytes, a 3-byte value becomes those
        // bytes and five zeros, while a 9-byte value gives ERROR_MORE_DATA and ends the list, even
        // if later values would fit.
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
    // Without this, a list shortened from five items to three would leave "3" and "4" behind for
    // the next Load.
    regaccess::DeleteAllValues(hkey.get());
    for (int i = 0; i < GetCount(); ++i) {
        m_pCurrent = m_items[i].get();
        WCHAR name[16];
        regaccess::ItemName(i, name);
        ::RegSetValueExW(hkey.get(), name, 0, REG_BINARY, m_pCurrent, static_cast<DWORD>(m_nItemSize));
    }
    return TRUE;
}

// The pointer is to the list's own block, so writing through it changes the item. It stays valid
// while other items are added or removed, because the vector moves the owning pointers and not the
// blocks, and ends when this item is replaced or removed or the list is reloaded.
BYTE* ArrayReg::GetAt(int index) const {
    if (index < 0 || index >= GetCount())
        return nullptr;
    return m_items[index].get();
}

BOOL ArrayReg::SetAt(int index, const BYTE* data, int size) {
    if (index < 0 || index >= GetCount() || !Accepts(data, size))
        return FALSE;
    // The copy is complete before the old block is freed, so data may be the pointer GetAt gave
    // for this same item.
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
    // Only a pointer to the block about to be freed is cleared; one to another item remains
    // correct after the erase.
    if (m_pCurrent == m_items[index].get())
        m_pCurrent = nullptr;
    m_items.erase(m_items.begin() + index);
}

void ArrayReg::RemoveAll() {
    m_pCurrent = nullptr;
    m_items.clear();
}

ArrayStringReg::ArrayStringReg() = default;

// maxItemBytes is no upper limit: Save uses it as the least size to write, and SetAt and InsertAt
// compare their size argument with it.
ArrayStringReg::ArrayStringReg(HKEY root, LPCWSTR key, int maxItemBytes)
    : m_nMaxItemBytes(maxItemBytes), m_hRoot(root) {
    rf::CopyBounded(m_szKey, 512, key);
}

ArrayStringReg::~ArrayStringReg() = default;

BOOL ArrayStringReg::Load() {
    rf::UniqueHKey hkey;
    if (::RegOpenKeyExW(m_hRoot, m_szKey, 0, KEY_READ, hkey.put()) != ERROR_SUCCESS)
        return FALSE;
    RemoveAll();
    std::vector<BYTE> data(kMaxItemBytes);
    for (DWORD i = 0;; ++i) {
        WCHAR name[kItemNameChars + 1];
        DWORD cchName = kItemNameChars + 1;
        DWORD cbData = static_cast<DWORD>(data.size());
        LSTATUS status = ::RegEnumValueW(hkey.get(), i, name, &cchName, nullptr, nullptr, data.data(), &cbData);
        // Items have any size: grow while the value does not fit (it may grow between calls).
        while (status == ERROR_MORE_DATA && cbData > data.size() && cbData <= kMaxStringBytes) {
            // A value of 5000 bytes fails at first with cbData set to 5000, and the same index is
            // read again into a buffer of that size. The buffer stays grown for later values.
            // Since each round needs a larger cbData, an overlong name cannot keep the loop going.
            data.resize(cbData);
            cchName = kItemNameChars + 1;
            cbData = static_cast<DWORD>(data.size());
            status = ::RegEnumValueW(hkey.get(), i, name, &cchName, nullptr, nullptr, data.data(), &cbData);
        }
        if (status != ERROR_SUCCESS)
            break;
        // Converted by length: the data need not end with a NUL, nor hold whole characters.
        const int chars = static_cast<int>((static_cast<size_t>(cbData) + 1) / 2);
        // The count above rounds up, so 7 bytes make room for 4 characters. A value without data
        // skips the conversion and is still added, as an empty text.
        CString text;
        if (chars > 0) {
            // GetBuffer(chars) provides room for a NUL beyond chars, hence the size of chars + 1.
            regaccess::TextFromBytes(data.data(), cbData, text.GetBuffer(chars), static_cast<size_t>(chars) + 1);
            // Without an argument the length is taken from the first NUL, which cuts off any
            // padding Save wrote.
            text.ReleaseBuffer();
        }
        m_items.Add(text);
    }
    return TRUE;
}

BOOL ArrayStringReg::Save() {
    rf::UniqueHKey hkey;
    if (!regaccess::CreateForWrite(m_hRoot, m_szKey, hkey.put()))
        return FALSE;
    regaccess::DeleteAllValues(hkey.get());
    const DWORD fieldBytes = sizeof(m_szItemBuffer);
    for (int i = 0; i < GetCount(); ++i) {
        // Zeros behind the text: nothing of an earlier, longer item reaches the registry.
        rf::CopyBounded(m_szItemBuffer, 1024, m_items[i]);
        const size_t len = wcslen(m_szItemBuffer);
        wmemset(m_szItemBuffer + len, L'\0', 1024 - len);
        // "abc" needs 8 bytes and is written as 128 when that is the item size; a text of 200
        // characters needs 402 and gets them. The last step caps an item size above 2048 at the
        // buffer's own size.
        DWORD bytes = static_cast<DWORD>((len + 1) * sizeof(WCHAR));
        if (m_nMaxItemBytes > 0 && static_cast<DWORD>(m_nMaxItemBytes) > bytes)
            bytes = static_cast<DWORD>(m_nMaxItemBytes);
        if (bytes > fieldBytes)
            bytes = fieldBytes;
        WCHAR name[16];
        regaccess::ItemName(i, name);
        ::RegSetValueExW(hkey.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(m_szItemBuffer), bytes);
    }
    return TRUE;
}

CString* ArrayStringReg::GetAt(CString* out, int index) const {
    if (!out)
        return out;
    if (index < 0 || index >= GetCount())
        out->Empty();
    else
        *out = m_items[index];
    return out;
}

// Takes no size, unlike SetAt and InsertAt, and returns the new item's index.
int ArrayStringReg::Add(LPCWSTR text) {
    if (!text)
        return -1;
    return static_cast<int>(m_items.Add(text));
}

// The size is only compared, never used to measure text, which is taken up to its NUL. A text
// longer than maxItemBytes is therefore accepted.
BOOL ArrayStringReg::SetAt(int index, LPCWSTR text, int size) {
    if (index < 0 || index >= GetCount() || !text || size != m_nMaxItemBytes)
        return FALSE;
    m_items.SetAt(index, text);
    return TRUE;
}

void ArrayStringReg::InsertAt(int index, LPCWSTR text, int size) {
    if (index < 0 || index > GetCount() || !text || size != m_nMaxItemBytes)
        return;
    m_items.InsertAt(index, text);
}

void ArrayStringReg::RemoveAt(int index) {
    if (index < 0 || index >= GetCount())
        return;
    m_items.RemoveAt(index);
}
