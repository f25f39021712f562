// The project fixture with the machine-wide profile keys under the test's control: the primary
// profile tree under HKEY_LOCAL_MACHINE must be absent when a test starts and is removed when it
// ends; keys are written value by value or installed from data/profile.reg with reg.exe.
#pragma once

#include "tests/support/ProjectFixture.h"

#include "project/QualityProfiles.h"

#include <cstring>
#include <string>
#include <vector>

namespace rf::test {

inline std::wstring PrimaryProfileKey(const std::wstring& name) {
    return std::wstring(kProfileKeyRoot) + name;
}

inline bool KeyExists(HKEY root, const std::wstring& path) {
    HKEY key = nullptr;
    if (::RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    ::RegCloseKey(key);
    return true;
}

inline void RemoveProfileTree() {
    std::wstring tree = kProfileKeyRoot;
    tree.pop_back();   // no trailing backslash
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, tree.c_str());
    ::RegDeleteKeyW(HKEY_LOCAL_MACHINE, tree.c_str());
}

// A registry item: the words a profile value carries (words 0 to 15, or more for a value that is
// too long), written as REG_BINARY.
using ProfileItem = std::vector<DWORD>;

// Distinct figures for item i of a key: every word non-zero, so a cell filled from it is known.
inline ProfileItem MarkedItem(DWORD base, int i, size_t words = 16) {
    ProfileItem item(words);
    for (size_t w = 0; w < words; ++w) item[w] = base + 1000u * static_cast<DWORD>(i) + static_cast<DWORD>(w);
    return item;
}

inline void WriteProfileKey(const std::wstring& path, const std::vector<ProfileItem>& items) {
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                               &key, nullptr));
    for (size_t i = 0; i < items.size(); ++i) {
        const std::wstring name = std::to_wstring(i);
        EXPECT_EQ(ERROR_SUCCESS, ::RegSetValueExW(key, name.c_str(), 0, REG_BINARY,
                                                  reinterpret_cast<const BYTE*>(items[i].data()),
                                                  static_cast<DWORD>(items[i].size() * sizeof(DWORD))));
    }
    ::RegCloseKey(key);
}

// The data/profile.reg of the repository, as Wine sees it.
inline std::wstring ProfileRegPath() {
    std::wstring path = L"Z:";
    for (const char* c = RF_PROFILE_REG; *c; ++c) path += *c == '/' ? L'\\' : static_cast<wchar_t>(*c);
    return path;
}

// Runs "reg import" on data/profile.reg, as the host's installer does; its exit code.
inline DWORD ImportProfileReg() {
    wchar_t system[MAX_PATH] = L"";
    ::GetSystemDirectoryW(system, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(system) + L"\\reg.exe\" import \"" + ProfileRegPath() + L"\"";
    STARTUPINFOW startup = {sizeof(startup)};
    PROCESS_INFORMATION process = {};
    if (!::CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                          &process))
        return ::GetLastError();
    ::WaitForSingleObject(process.hProcess, 30000);
    DWORD code = STILL_ACTIVE;
    ::GetExitCodeProcess(process.hProcess, &code);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return code;
}

class ProfileTest : public ProjectTest {
protected:
    ProfileTest() {
        std::wstring tree = kProfileKeyRoot;
        tree.pop_back();
        EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, tree)) << "a profile tree was left behind";
        RemoveProfileTree();
    }
    ~ProfileTest() override {
        m_manager.reset();
        RemoveProfileTree();
    }

    // The caller's fallback key for a profile name.
    std::wstring FallbackProfileKey(const std::wstring& name) const { return m_key.Path() + L"\\" + name; }
};

}  // namespace rf::test
