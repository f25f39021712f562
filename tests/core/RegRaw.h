// Raw registry access for the value-class tests: what was really stored, bypassing the classes.
#pragma once

#include "tests/support/Scratch.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace rf::test {

struct RawValue {
    bool present = false;
    DWORD type = REG_NONE;
    std::vector<BYTE> bytes;
};

RawValue ReadRaw(HKEY root, const std::wstring& key, const wchar_t* name);
void WriteRaw(HKEY root, const std::wstring& key, const wchar_t* name, DWORD type, const void* data, DWORD size);
// The names of the key's values, in enumeration order; empty when the key is missing.
std::vector<std::wstring> ValueNames(HKEY root, const std::wstring& key);
bool KeyExists(HKEY root, const std::wstring& key);
std::vector<BYTE> Bytes(std::initializer_list<int> list);
std::vector<BYTE> Utf16Bytes(const std::wstring& text);

// The same path under HKEY_LOCAL_MACHINE (Wine lets the test write there), removed before and
// after the test.
class MachineKey {
public:
    explicit MachineKey(std::wstring path);
    ~MachineKey();
    MachineKey(const MachineKey&) = delete;
    MachineKey& operator=(const MachineKey&) = delete;
    const std::wstring& Path() const { return m_path; }

private:
    std::wstring m_path;
};

// A scratch key under HKEY_CURRENT_USER and the same path under HKEY_LOCAL_MACHINE.
class ScratchKeysTest : public ::testing::Test {
protected:
    const wchar_t* Key() const { return m_user.Path().c_str(); }

    ScratchRegKey m_user;
    MachineKey m_machine{m_user.Path()};
};

}  // namespace rf::test
