/*
 * Checks the folder helpers: the working and language folders, which are set for the whole
 * process, the module folder, and the application data folder built from the host's registry
 * version. The setters keep their value between tests, so order and cleanup matter; the registry
 * tests delete their value before and after.
 */
#include "core/Paths.h"
#include "core/FolderTree.h"
#include "core/Langshift.h"

#include <shlobj.h>
#include <shlwapi.h>

#include <gtest/gtest.h>

#include <string>

namespace {

const wchar_t kHostKey[] = L"Software\\Veltrane\\Framewright\\9.0";

TEST(WorkingFolder, CallersKeepTheirBufferWhileNoneIsSet) {
    wchar_t buf[MAX_PATH] = L"C:\\Mine\\";
    GetWorkingFolder(buf, MAX_PATH);
    EXPECT_STREQ(L"C:\\Mine\\", buf);

    SetWorkingFolder(L"D:\\Work");
    GetWorkingFolder(buf, MAX_PATH);
    EXPECT_STREQ(L"D:\\Work\\", buf) << "a backslash is added";
    // Size 5 holds "D:\W" and its null; the sixth element is a guard that must keep its mark.
    wchar_t small[6];
    wmemset(small, L'#', 6);
    GetWorkingFolder(small, 5);
    EXPECT_STREQ(L"D:\\W", small);
    EXPECT_EQ(L'#', small[5]);

    // 259 characters and the null fill MAX_PATH exactly, so the path must come back whole, without
    // a backslash.
    const std::wstring full(MAX_PATH - 1, L'x');
    SetWorkingFolder(full.c_str());
    GetWorkingFolder(buf, MAX_PATH);
    EXPECT_EQ(full, buf) << "no room for the backslash";

    // An empty folder means none is set again, which also keeps later tests from seeing the long
    // path.
    SetWorkingFolder(L"");
    wcscpy(buf, L"C:\\Mine\\");
    GetWorkingFolder(buf, MAX_PATH);
    EXPECT_STREQ(L"C:\\Mine\\", buf);
}

TEST(LanguageFolder, KeepsAtMost259Characters) {
    wchar_t buf[MAX_PATH + 1];
    const std::wstring longer(400, L'L');
    SetLanguageFolder(longer.c_str());
    // The buffer is one element longer than MAX_PATH, so a write past index 259 would destroy the
    // mark at index 260.
    wmemset(buf, L'#', MAX_PATH + 1);
    GetLanguageFolder(buf);
    EXPECT_EQ(static_cast<size_t>(MAX_PATH - 1), wcslen(buf));
    EXPECT_EQ(L'#', buf[MAX_PATH]);
    SetLanguageFolder(L"C:\\Lang\\ENU\\");
    GetLanguageFolder(buf);
    EXPECT_STREQ(L"C:\\Lang\\ENU\\", buf);
}

TEST(ModuleFolder, IsTheFileFolderWithItsBackslash) {
    wchar_t exe[MAX_PATH];
    ASSERT_NE(0u, ::GetModuleFileNameW(nullptr, exe, MAX_PATH));
    std::wstring want = exe;
    want.resize(want.find_last_of(L'\\') + 1);
    wchar_t buf[MAX_PATH];
    EXPECT_EQ(buf, GetModuleFolder(nullptr, buf, MAX_PATH));
    EXPECT_EQ(want, buf);
    wchar_t cut[8] = L"#";
    GetModuleFolder(nullptr, cut, 8);
    EXPECT_STREQ(L"", cut) << "a cut file name gives no folder";
}

class AppDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kHostKey, L"Version");
        ASSERT_TRUE(::SHGetSpecialFolderPathW(nullptr, m_appData, CSIDL_APPDATA, TRUE));
    }
    void TearDown() override { ::RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kHostKey, L"Version"); }
    // The result is ignored: without the right to write to HKEY_LOCAL_MACHINE the value stays
    // missing and the "9.0" case fails.
    static void SetVersion(const wchar_t* text) {
        ::RegSetKeyValueW(HKEY_LOCAL_MACHINE, kHostKey, L"Version", REG_SZ, text,
                          static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t)));
    }
    wchar_t m_appData[MAX_PATH];
};

TEST_F(AppDataTest, FolderCarriesAPlainVersionOnly) {
    struct Case { const char* what; const wchar_t* version; const wchar_t* tail; };
    const Case cases[] = {
        {"version 9.0", L"9.0", L"\\Veltrane\\Framewright\\9.0\\"},
        {"no version", nullptr, L"\\Veltrane\\Framewright\\"},
        {"empty version", L"", L"\\Veltrane\\Framewright\\"},
        {"a version that climbs out", L"..\\..\\Windows", L"\\Veltrane\\Framewright\\"},
        {"a version that is a drive", L"C:", L"\\Veltrane\\Framewright\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kHostKey, L"Version");
        // A null version leaves the value missing, while "" stores an empty string; both must give
        // the folder without a version part.
        if (c.version) SetVersion(c.version);
        wchar_t out[MAX_PATH] = L"#";
        ASSERT_TRUE(GetUserAppDataFolder(out));
        EXPECT_EQ(std::wstring(m_appData) + c.tail, out);
        EXPECT_TRUE(::PathIsDirectoryW(out));
    }
}

}  // namespace
