// Registry lists: a key whose values are the items, named "0", "1", "2", ... in item order.
// ArrayReg keeps fixed-size binary items (REG_BINARY), ArrayStringReg texts (REG_SZ). Saving a list
// first deletes every value of the key (sub-keys stay), so removed items never come back.
#pragma once

#include <afx.h>
#include <afxcoll.h>
#include <windows.h>

#include <memory>
#include <vector>

class ArrayReg;
// Gives target the root, both keys and the item size of source; its items stay as they are.
void CopyArrayRegKeys(ArrayReg* target, const ArrayReg& source);

class ArrayReg {
public:
    ArrayReg();
    ArrayReg(HKEY root, LPCWSTR key, LPCWSTR alternativeKey, int itemSize);
    virtual ~ArrayReg();
    ArrayReg(const ArrayReg&) = delete;
    ArrayReg& operator=(const ArrayReg&) = delete;

    // Reads the items of key, or of alternativeKey when key cannot be opened (FALSE, items kept,
    // when neither opens). Items come in the registry's enumeration order; a value shorter than
    // the item size is zero-filled, and the first value that does not fit ends the list.
    BOOL Load();
    BOOL Save();

    int GetCount() const { return static_cast<int>(m_items.size()); }
    // The item block of itemSize bytes, or null for an index outside the list.
    BYTE* GetAt(int index) const;
    // The three below take only blocks of exactly itemSize bytes.
    BOOL SetAt(int index, const BYTE* data, int size);
    int Add(const BYTE* data, int size);
    void InsertAt(int index, const BYTE* data, int size);
    void RemoveAt(int index);
    void RemoveAll();

private:
    friend void CopyArrayRegKeys(ArrayReg* target, const ArrayReg& source);

    bool Accepts(const BYTE* data, int size) const { return data && size == m_nItemSize && size > 0; }
    std::unique_ptr<BYTE[]> CopyItem(const BYTE* data) const;

    BYTE* m_pCurrent = nullptr;
    std::vector<std::unique_ptr<BYTE[]>> m_items;
    int m_nItemSize = 2048;
    WCHAR m_szKey[512] = L"";
    WCHAR m_szAlternativeKey[512] = L"";
    HKEY m_hRoot = HKEY_LOCAL_MACHINE;
};

class ArrayStringReg {
public:
    ArrayStringReg();
    ArrayStringReg(HKEY root, LPCWSTR key, int maxItemBytes);
    virtual ~ArrayStringReg();
    ArrayStringReg(const ArrayStringReg&) = delete;
    ArrayStringReg& operator=(const ArrayStringReg&) = delete;

    // Reads every value of the key as a text of any size, ending at its first NUL or at the end
    // of its data. FALSE, items kept, when the key cannot be opened.
    BOOL Load();
    // Writes each item (cut to 1023 characters) whole with its NUL: maxItemBytes bytes, or more
    // when the text needs them.
    BOOL Save();

    int GetCount() const { return static_cast<int>(m_items.GetSize()); }
    // out receives item index (the empty text outside the list); returns out.
    CString* GetAt(CString* out, int index) const;
    int Add(LPCWSTR text);
    // Both refuse a null text, a size other than maxItemBytes and an index outside the list.
    BOOL SetAt(int index, LPCWSTR text, int size);
    void InsertAt(int index, LPCWSTR text, int size);
    void RemoveAt(int index);
    void RemoveAll() { m_items.RemoveAll(); }

private:
    CStringArray m_items;
    int m_nMaxItemBytes = 128;
    WCHAR m_szKey[512] = L"";
    HKEY m_hRoot = HKEY_LOCAL_MACHINE;
    WCHAR m_szItemBuffer[1024] = L"";
};
