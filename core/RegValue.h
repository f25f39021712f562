// Single-number registry values: one object per stored value, holding its place (root, key, value
// name) and a copy of the value. Every Load and Save opens and closes the key; a failed Load
// leaves the value as it was, so callers that want a default test Load and then Set it.
//
// Stored forms: BoolReg, IntReg 4 bytes REG_BINARY; DwordReg, DwordReg2 REG_DWORD; DoubleReg,
// LongLongReg 8 bytes REG_BINARY. On reading, any value whose data fits the field is taken byte for
// byte whatever its type, and a failed read is retried under HKEY_LOCAL_MACHINE.
#pragma once

#include <windows.h>

namespace regvalue {

BOOL LoadNumber(HKEY root, LPCWSTR key, LPCWSTR name, void* value, DWORD size);
BOOL SaveNumber(HKEY root, LPCWSTR key, LPCWSTR name, DWORD type, const void* value, DWORD size);
void CopyPlace(LPCWSTR key, LPCWSTR name, WCHAR (&keyField)[512], WCHAR (&nameField)[128]);

// The shared shape of the number classes; each class is its own type with no common base.
template <class Derived, class T, DWORD kRegType>
class Number {
public:
    virtual ~Number() = default;

    BOOL Load() { return LoadNumber(m_hRoot, m_szKey, m_szValueName, &m_value, sizeof(T)); }
    BOOL Save() const { return SaveNumber(m_hRoot, m_szKey, m_szValueName, kRegType, &m_value, sizeof(T)); }
    T Get() const { return m_value; }
    // Stores the value and, with auto-save, writes it at once (a failed write is not reported).
    Derived& Set(const T* newValue) {
        if (newValue) {
            m_value = *newValue;
            if (m_bAutoSave) Save();
        }
        return static_cast<Derived&>(*this);
    }

protected:
    explicit Number(T initial) : m_value(initial) {}
    Number(HKEY root, LPCWSTR key, LPCWSTR valueName, BOOL autoSave, T initial)
        : m_bAutoSave(autoSave), m_hRoot(root), m_value(initial) {
        CopyPlace(key, valueName, m_szKey, m_szValueName);
    }
    Number(const Number&) = default;
    Number& operator=(const Number&) = default;

    BOOL IsAutoSave() const { return m_bAutoSave; }

private:
    BOOL m_bAutoSave = FALSE;
    WCHAR m_szKey[512] = L"";
    WCHAR m_szValueName[128] = L"";
    HKEY m_hRoot = HKEY_LOCAL_MACHINE;
    T m_value;
};

}  // namespace regvalue

class BoolReg : public regvalue::Number<BoolReg, BOOL, REG_BINARY> {
public:
    BoolReg() : Number(FALSE) {}
    BoolReg(HKEY root, LPCWSTR key, LPCWSTR valueName, BOOL autoSave) : Number(root, key, valueName, autoSave, FALSE) {}
    // With auto-save the value is read anew first, so it follows changes made by other programs.
    BOOL Get();
};

class IntReg : public regvalue::Number<IntReg, int, REG_BINARY> {
public:
    IntReg() : Number(0) {}
    IntReg(HKEY root, LPCWSTR key, LPCWSTR valueName, BOOL autoSave) : Number(root, key, valueName, autoSave, 0) {}
};

class DwordReg : public regvalue::Number<DwordReg, DWORD, REG_DWORD> {
public:
    DwordReg() : Number(0) {}
    DwordReg(HKEY root, LPCWSTR key, LPCWSTR valueName, BOOL autoSave) : Number(root, key, valueName, autoSave, 0) {}
};

// A DWORD whose "nothing read yet" is 0xFFFFFFFF rather than 0.
class DwordReg2 : public regvalue::Number<DwordReg2, DWORD, REG_DWORD> {
public:
    DwordReg2() : Number(0xFFFFFFFFu) {}
    DwordReg2(HKEY root, LPCWSTR key, LPCWSTR valueName, BOOL autoSave)
        : Number(root, key, valueName, autoSave, 0xFFFFFFFFu) {}
};

class DoubleReg : public regvalue::Number<DoubleReg, double, REG_BINARY> {
public:
    DoubleReg() : Number(0.0) {}
    DoubleReg(HKEY root, LPCWSTR key, LPCWSTR valueName, BOOL autoSave) : Number(root, key, valueName, autoSave, 0.0) {}
};

class LongLongReg : public regvalue::Number<LongLongReg, LONGLONG, REG_BINARY> {
public:
    LongLongReg() : Number(0) {}
    LongLongReg(HKEY root, LPCWSTR key, LPCWSTR valueName, BOOL autoSave) : Number(root, key, valueName, autoSave, 0) {}
};
