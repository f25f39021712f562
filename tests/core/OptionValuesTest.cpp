#include "core/OptionValues.h"

#include "tests/support/ModuleKey.h"
#include "tests/core/RegRaw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

namespace {

using rf::test::Bytes;
using rf::test::KeyExists;
using rf::test::ModuleKey;
using rf::test::RawValue;
using rf::test::ReadRaw;
using rf::test::Utf16Bytes;
using rf::test::ValueNames;
using rf::test::WriteRaw;

const wchar_t kDefaultKey[] = L"SOFTWARE\\Veltrane\\Common\\Plotdeck\\Default\\";

std::vector<BYTE> Number(int value) {
    return Bytes({value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF, (value >> 24) & 0xFF});
}

std::vector<BYTE> Field(const std::wstring& text) {
    std::vector<BYTE> bytes = Utf16Bytes(text);
    bytes.resize(2048, 0);
    return bytes;
}

void WriteText(HKEY root, const std::wstring& key, const wchar_t* name, const std::wstring& text) {
    const std::vector<BYTE> bytes = Utf16Bytes(text + L'\0');
    WriteRaw(root, key, name, REG_SZ, bytes.data(), static_cast<DWORD>(bytes.size()));
}

void WriteNumber(HKEY root, const std::wstring& key, const wchar_t* name, int value) {
    WriteRaw(root, key, name, REG_BINARY, &value, sizeof(value));
}

// At load, before a Create re-points them, the options read the module key that has no caller
// yet, without auto-save. That lasts until the first re-pointing in a process, so it is checked in
// a fresh process (GoogleTest's death-test child), whatever ran before it in this one. The child
// reports what failed on stderr and through its exit code.
int CheckTheOptionsAtLoad() {
    std::string failed;
    auto check = [&failed](bool ok, const char* what) {
        if (!ok) failed += std::string(what) + "\n";
    };
    check(g_regAutoChapSec.Load() && g_regAutoChapSec.Get() == 7, "AutoChapSec is read from the default key");
    const int changed = 8;
    g_regAutoChapSec.Set(&changed);
    check(ReadRaw(HKEY_CURRENT_USER, kDefaultKey, L"AutoChapSec").bytes == Number(7), "auto-save is off");
    check(g_regCaptureFileName.Load() && wcscmp(g_regCaptureFileName.GetString(), L"capture") == 0,
          "CaptureFileName is found under the machine root: machine retry is on");
    check(!g_regWorkDir.Load(), "the user WorkDir has no machine retry");
    std::fputs(failed.c_str(), stderr);
    return failed.empty() ? 0 : 1;
}

TEST(OptionValuesAtLoad, ReadTheDefaultKeyWithoutAutoSave) {
    struct Cleanup {
        Cleanup() { Remove(); }
        ~Cleanup() { Remove(); }
        static void Remove() {
            for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) ::RegDeleteTreeW(root, kDefaultKey);
        }
    } cleanup;
    WriteNumber(HKEY_CURRENT_USER, kDefaultKey, L"AutoChapSec", 7);
    WriteText(HKEY_LOCAL_MACHINE, kDefaultKey, L"CaptureFileName", L"capture");
    WriteText(HKEY_LOCAL_MACHINE, kDefaultKey, L"WorkDir", L"C:\\Work");
    EXPECT_EXIT(std::exit(CheckTheOptionsAtLoad()), ::testing::ExitedWithCode(0), "");
}

class OptionValuesTest : public ::testing::Test {
protected:
    const std::wstring& Key() const { return m_module.Path(); }
    std::wstring ExistingFolder() const {
        std::wstring path = m_module.Folder().Path();
        path.pop_back();
        return path;
    }

    ModuleKey m_module;
};

struct StoredRow {
    const wchar_t* name;
    DWORD type;
    std::vector<BYTE> bytes;
};

TEST_F(OptionValuesTest, EmptyRegistryWritesExactlyTheAutoSavedDefaults) {
    LoadOptions();
    const StoredRow rows[] = {
        {L"ResetSetting", REG_BINARY, Number(0)},      {L"OptFileNameAsTitle", REG_BINARY, Number(1)},
        {L"OptEjectAfterBurn", REG_BINARY, Number(0)}, {L"EjectAfterErase", REG_BINARY, Number(1)},
        {L"TVSafeZone", REG_BINARY, Number(0)},        {L"BlockReduceChecked", REG_BINARY, Number(0)},
        {L"ThumbIndex", REG_BINARY, Number(0)},        {L"OptCaptureAutoCut", REG_BINARY, Number(1)},
        {L"OptPromptNoDrive", REG_BINARY, Number(0)},  {L"CaptureFileName", REG_SZ, Field(L"")},
        {L"WorkDir", REG_SZ, Field(L"")},              {L"TempDir", REG_SZ, Field(L"")},
        {L"PhotoTempDir", REG_SZ, Field(L"")},         {L"MenuFavoriteFile", REG_SZ, Field(L"")},
        {L"IncludeSlideImage", REG_BINARY, Number(0)}, {L"AutoChapMin", REG_BINARY, Number(0)},
        {L"AutoChapSec", REG_BINARY, Number(2)},       {L"AutoChapter", REG_BINARY, Number(0)},
        {L"MotionThumbSec", REG_BINARY, Number(10)},   {L"AutoMenuTimeout", REG_BINARY, Number(0)},
    };
    std::vector<std::wstring> want;
    for (const StoredRow& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.name)));
        want.push_back(row.name);
        const RawValue raw = ReadRaw(HKEY_CURRENT_USER, Key(), row.name);
        ASSERT_TRUE(raw.present);
        EXPECT_EQ(row.type, raw.type);
        EXPECT_EQ(row.bytes, raw.bytes);
    }
    std::vector<std::wstring> got = ValueNames(HKEY_CURRENT_USER, Key());
    std::sort(want.begin(), want.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(want, got);
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, Key())) << "machine rows keep their defaults in memory";

    // Defaults held in memory only.
    EXPECT_EQ(TRUE, g_regEjectAfterEraseMachine.Get());
    EXPECT_EQ(TRUE, g_regIncludeMenu.Get());
    EXPECT_EQ(TRUE, g_regMotionThumb.Get());
    EXPECT_EQ(0, g_regOptPlaybackBehavior.Get());
}

TEST_F(OptionValuesTest, MpegAtBestFoundNowhereIsTakenOverByItsMachineRow) {
    LoadOptions();
    EXPECT_EQ(FALSE, g_regMpegAtBest.Get());
    const BOOL yes = TRUE;
    g_regMpegAtBest.Set(&yes);
    EXPECT_FALSE(ReadRaw(HKEY_CURRENT_USER, Key(), L"MpegAtBest").present) << "no auto-save after the takeover";
    ASSERT_TRUE(g_regMpegAtBest.Save());
    EXPECT_EQ(Number(1), ReadRaw(HKEY_LOCAL_MACHINE, Key(), L"MpegAtBest").bytes) << "rooted at the machine";
    EXPECT_FALSE(ReadRaw(HKEY_CURRENT_USER, Key(), L"MpegAtBest").present);

    // With a machine value the user option finds it and stays the user's.
    LoadOptions();
    EXPECT_EQ(TRUE, g_regMpegAtBest.Get());
    const BOOL no = FALSE;
    g_regMpegAtBest.Set(&no);
    EXPECT_EQ(Number(0), ReadRaw(HKEY_CURRENT_USER, Key(), L"MpegAtBest").bytes);
}

struct WorkDirCase {
    const char* what;
    const wchar_t* user;     // nullptr: no user value; "<folder>": an existing folder
    const wchar_t* machine;  // nullptr: no machine value
    const wchar_t* want;
    bool userRooted;         // a Set afterwards writes the user value
};

TEST_F(OptionValuesTest, UserWorkDirThatIsNoFolderGivesWayToTheMachineRow) {
    const WorkDirCase cases[] = {
        {"missing folder, machine folder", L"C:\\no\\such\\folder", L"<folder>", L"<folder>", false},
        {"missing folder, no machine value", L"C:\\no\\such\\folder", nullptr, L"", false},
        {"existing folder is kept", L"<folder>", L"C:\\Machine", L"<folder>", true},
        {"no user value: no machine retry, empty written", nullptr, L"C:\\Machine", L"", true},
    };
    const std::wstring folder = ExistingFolder();
    auto resolve = [&](const wchar_t* text) { return std::wstring(text) == L"<folder>" ? folder : text; };
    for (const WorkDirCase& c : cases) {
        SCOPED_TRACE(c.what);
        for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) ::RegDeleteTreeW(root, Key().c_str());
        if (c.user) WriteText(HKEY_CURRENT_USER, Key(), L"WorkDir", resolve(c.user));
        if (c.machine) WriteText(HKEY_LOCAL_MACHINE, Key(), L"WorkDir", resolve(c.machine));
        LoadOptions();
        EXPECT_EQ(resolve(c.want), g_regWorkDir.GetString());
        if (!c.user) {
            EXPECT_EQ(Field(L""), ReadRaw(HKEY_CURRENT_USER, Key(), L"WorkDir").bytes);
        }

        g_regWorkDir.Set(L"D:\\Changed");
        const RawValue user = ReadRaw(HKEY_CURRENT_USER, Key(), L"WorkDir");
        EXPECT_EQ(c.userRooted, user.bytes == Field(L"D:\\Changed"));
    }
    // The takeover lasts only until the next Create.
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) ::RegDeleteTreeW(root, Key().c_str());
    WriteText(HKEY_CURRENT_USER, Key(), L"WorkDir", L"C:\\no\\such\\folder");
    LoadOptions();
    WriteText(HKEY_CURRENT_USER, Key(), L"WorkDir", folder);
    LoadOptions();
    EXPECT_EQ(folder, g_regWorkDir.GetString());
}

TEST_F(OptionValuesTest, TempDirThatIsNoFolderIsRewrittenEmpty) {
    WriteText(HKEY_CURRENT_USER, Key(), L"TempDir", L"C:\\no\\such\\temp");
    LoadOptions();
    EXPECT_STREQ(L"", g_regTempDir.GetString());
    EXPECT_EQ(Field(L""), ReadRaw(HKEY_CURRENT_USER, Key(), L"TempDir").bytes);

    WriteText(HKEY_CURRENT_USER, Key(), L"TempDir", ExistingFolder());
    LoadOptions();
    EXPECT_EQ(ExistingFolder(), g_regTempDir.GetString());
}

TEST_F(OptionValuesTest, MachineValuesAtTheModuleKeyAreLoadedWithoutWritingUserDefaults) {
    WriteNumber(HKEY_LOCAL_MACHINE, Key(), L"EjectAfterErase", 0);
    WriteNumber(HKEY_LOCAL_MACHINE, Key(), L"TVSafeZone", 1);
    LoadOptions();
    EXPECT_EQ(FALSE, g_regEjectAfterErase.Get());
    EXPECT_EQ(TRUE, g_regTVSafeZone.Get());
    EXPECT_FALSE(ReadRaw(HKEY_CURRENT_USER, Key(), L"EjectAfterErase").present);
    EXPECT_FALSE(ReadRaw(HKEY_CURRENT_USER, Key(), L"TVSafeZone").present);
}

TEST_F(OptionValuesTest, EveryCreateReReadsAndDropsUnsavedChanges) {
    LoadOptions();
    const BOOL no = FALSE;
    const int five = 5;
    g_regIncludeMenu.Set(&no);      // memory only
    g_regAutoChapSec.Set(&five);    // written at once
    LoadOptions();
    EXPECT_EQ(TRUE, g_regIncludeMenu.Get());
    EXPECT_EQ(5, g_regAutoChapSec.Get());
}

TEST_F(OptionValuesTest, ResetOnlyWhenRequestedWaitsForResetSetting) {
    WriteNumber(HKEY_CURRENT_USER, Key(), L"MpegAtBest", 1);  // a user value: no takeover at load
    LoadOptions();
    const int nine = 9;
    g_regAutoChapSec.Set(&nine);
    ResetOptions(TRUE);
    EXPECT_EQ(Number(9), ReadRaw(HKEY_CURRENT_USER, Key(), L"AutoChapSec").bytes) << "ResetSetting is off";

    WriteNumber(HKEY_CURRENT_USER, Key(), L"ResetSetting", 1);  // seen by the live Get
    const BOOL no = FALSE;
    g_regEjectAfterEraseMachine.Set(&no);
    ResetOptions(TRUE);
    EXPECT_EQ(Number(2), ReadRaw(HKEY_CURRENT_USER, Key(), L"AutoChapSec").bytes);
    EXPECT_EQ(Number(0), ReadRaw(HKEY_CURRENT_USER, Key(), L"ResetSetting").bytes);
    EXPECT_EQ(Number(1), ReadRaw(HKEY_CURRENT_USER, Key(), L"EjectAfterErase").bytes);
    EXPECT_EQ(Number(0), ReadRaw(HKEY_CURRENT_USER, Key(), L"MpegAtBest").bytes);

    ResetOptions(FALSE);  // unconditional, machine values for the user rows that have one
    EXPECT_EQ(Number(0), ReadRaw(HKEY_CURRENT_USER, Key(), L"EjectAfterErase").bytes);
    const BOOL yes = TRUE;
    g_regMpegAtBest.Set(&yes);
    EXPECT_EQ(Number(0), ReadRaw(HKEY_CURRENT_USER, Key(), L"MpegAtBest").bytes) << "taken over by the machine row";
}

TEST_F(OptionValuesTest, SaveOptionsWritesTheStoredRowsOnly) {
    LoadOptions();
    ASSERT_TRUE(SaveOptions());
    for (const wchar_t* name : {L"OptPlaybackBehavior", L"SkinResolution", L"IncludeMenu", L"MotionThumb"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(name)));
        EXPECT_TRUE(ReadRaw(HKEY_CURRENT_USER, Key(), name).present);
    }
    for (const wchar_t* name : {L"OptEnableDVDSubtitle", L"DiscTempDir", L"EnablePCIAudio", L"CurrentUILanguage"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(name)));
        EXPECT_FALSE(ReadRaw(HKEY_CURRENT_USER, Key(), name).present);
    }
}

}  // namespace
