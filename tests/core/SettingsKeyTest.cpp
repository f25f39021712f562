/*
 * Covers the names of the settings keys, the option getters and setters built on them, and the
 * switch for a player's format detection. Options live under one real key, not a scratch key, so
 * tests must remove what they write. Raw reads and writes from RegRaw stand beside the calls under
 * test to show the stored form and that a getter leaves no trace.
 */
#include "core/SettingsKey.h"

#include "tests/core/RegRaw.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using rf::test::Bytes;
using rf::test::RawValue;
using rf::test::ReadRaw;
using rf::test::Utf16Bytes;
using rf::test::WriteRaw;

const std::wstring kSettings = L"Software\\Veltrane\\Framewright\\9.0\\Plotdeck";

// Removes the values a test wrote under the real settings key (other programs share the key).
class SettingsKeyTest : public ::testing::Test {
protected:
    // Runs after a failed assertion too. Each name is deleted under both roots, and the error for
    // a root that lacks it is ignored.
    void TearDown() override {
        for (const std::wstring& name : m_written) {
            for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) ::RegDeleteKeyValueW(root, kSettings.c_str(), name.c_str());
        }
    }
    // Notes the name and hands it back, so it can wrap the argument of the writing call and is on
    // record before the write happens. It returns the caller's pointer, since the strings in
    // m_written may move as the list grows.
    const wchar_t* Own(const wchar_t* name) {
        m_written.push_back(name);
        return name;
    }
    std::vector<std::wstring> m_written;
};

TEST(SettingsKeys, NameTheHostKeysAndFolders) {
    EXPECT_STREQ(L"Software\\Veltrane\\Framewright\\9.0", GetHostRegistryKey());
    EXPECT_EQ(kSettings, GetPlotdeckRegistryKey());
    EXPECT_STREQ(L"Software\\Veltrane\\Framewright\\9.0\\Quillshare", GetQuillshareRegistryKey());
    EXPECT_STREQ(L"Version", GetVersionValueName());
    EXPECT_STREQ(L"Veltrane\\Framewright\\9.0\\MyMenu\\Default.fl", GetDefaultMenuFile());
    EXPECT_STREQ(L"Veltrane\\Quillshare Download\\", GetQuillshareDownloadFolder());
    EXPECT_STREQ(L"Veltrane\\Shared Files", GetSharedFilesFolderName());
    // Registered window messages get numbers from 0xC000 up, while a failed registration gives 0.
    EXPECT_GE(g_nRangeChangedMessage, 0xC000u) << "registered at load";
}

struct DefaultCase {
    const wchar_t* name;
    // Chooses the getter, because one name can have a different default in each.
    bool isBool;
    int want;
};

TEST_F(SettingsKeyTest, MissingValuesGiveTheBuiltInDefaultsAndWriteNothing) {
    // Defaults depend on the getter and on exact case: DiscFormat is 0 as a bool but 1 as an int,
    // and motionmenuduration gives 0 where MotionMenuDuration gives 15. A name unknown to the
    // getter gives 0.
    const DefaultCase cases[] = {
        {L"AddThumbnailIndex", true, 1}, {L"EnableVideoThumb", true, 1},  {L"AutoMenuTimeout", true, 0},
        {L"BurnToImage", true, 0},       {L"UseQVVS", true, 0},           {L"UseDD51", true, 0},
        {L"EnableBufferUnderRun", true, 1}, {L"MenuMusicApplyAll", true, 1}, {L"DiscFormat", true, 0},
        {L"DiscFormat", false, 1},       {L"DiscCapacity", false, 1},     {L"VideoQuality", false, 0},
        {L"AudioQuality", false, 1},     {L"MotionMenuDuration", false, 15}, {L"QVVSMode", false, 1},
        {L"MenuType", false, 2},         {L"InstantPreviewQuality", false, 1},
        {L"motionmenuduration", false, 0}, {L"AddThumbnailIndex", false, 0}, {L"Unlisted", true, 0},
    };
    for (const DefaultCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.name)) + (c.isBool ? " bool" : " int"));
        // For the host caller the settings key is the module key, where Create's option values
        // live: another test program may have left a row.
        ::RegDeleteKeyValueW(HKEY_CURRENT_USER, std::wstring(kSettings).c_str(), c.name);
        // Makes sure that the default, and not a stored value, is what the getter returns.
        ASSERT_FALSE(ReadRaw(HKEY_CURRENT_USER, kSettings, c.name).present);
        EXPECT_EQ(c.want, c.isBool ? GetBoolOption(c.name) : GetIntOption(c.name));
        // Looks again after the call, as a getter that saved its default would leave a value here.
        EXPECT_FALSE(ReadRaw(HKEY_CURRENT_USER, kSettings, c.name).present);
    }
}

TEST_F(SettingsKeyTest, SettersWriteAtOnceAndGettersReadBack) {
    const int duration = 30;
    SetIntOption(Own(L"ReelforgeTestDuration"), &duration);
    EXPECT_EQ(30, GetIntOption(L"ReelforgeTestDuration"));
    const RawValue number = ReadRaw(HKEY_CURRENT_USER, kSettings, L"ReelforgeTestDuration");
    // Integers are stored as four raw bytes, low byte first, and not as REG_DWORD.
    EXPECT_EQ(static_cast<DWORD>(REG_BINARY), number.type);
    EXPECT_EQ(Bytes({30, 0, 0, 0}), number.bytes);

    const BOOL off = FALSE;
    SetBoolOption(Own(L"ReelforgeTestFlag"), &off);
    EXPECT_EQ(FALSE, GetBoolOption(L"ReelforgeTestFlag"));

    SetStringOption(Own(L"ReelforgeTestVendor"), L"VENDOR");
    const RawValue text = ReadRaw(HKEY_CURRENT_USER, kSettings, L"ReelforgeTestVendor");
    EXPECT_EQ(static_cast<DWORD>(REG_SZ), text.type);
    std::vector<BYTE> want = Utf16Bytes(L"VENDOR");
    // The whole 1024-character buffer is stored, not just the text: VENDOR takes 12 bytes and
    // zeros fill the rest up to 2048.
    want.resize(2048, 0);
    EXPECT_EQ(want, text.bytes);
}

TEST_F(SettingsKeyTest, StringOptionsRoundTripAndFallBackToTheMachine) {
    // Starts with some text, so a missing option has to empty it actively.
    CString out(L"<untouched>");
    EXPECT_EQ(&out, GetStringOption(&out, L"ReelforgeTestMissing"));
    EXPECT_EQ(CString(L""), out);

    // 1023 characters and the terminator fill the 1024-character buffer exactly, so the "cut"
    // added below must be dropped.
    const std::wstring longest(1023, L'v');
    SetStringOption(Own(L"ReelforgeTestVendor"), (longest + L"cut").c_str());
    GetStringOption(&out, L"ReelforgeTestVendor");
    EXPECT_EQ(longest, out.GetString());

    // Utf16Bytes adds no terminator, so it is appended here: 8 characters, 16 bytes.
    const std::vector<BYTE> machine = Utf16Bytes(std::wstring(L"MACHINE") + L'\0');
    WriteRaw(HKEY_LOCAL_MACHINE, kSettings, Own(L"ReelforgeTestProduct"), REG_SZ, machine.data(),
             static_cast<DWORD>(machine.size()));
    GetStringOption(&out, CString(L"ReelforgeTestProduct"));
    EXPECT_EQ(CString(L"MACHINE"), out);
}

TEST(PlayerFormatDetection, TurnsDetectionOffAndPutsTheValueBack) {
    const std::wstring key = L"Software\\Veltrane\\Spinview";
    const wchar_t* name = L"SPVWServ_DetFmt";
    // A destructor cleans up on every way out of the test. A local class cannot use the function's
    // own variables, so the path and name are repeated.
    struct Cleanup {
        ~Cleanup() { ::RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Software\\Veltrane\\Spinview", L"SPVWServ_DetFmt"); }
    } cleanup;
    auto stored = [&] {
        const RawValue raw = ReadRaw(HKEY_CURRENT_USER, key, name);
        // The first byte is enough for the small numbers stored here, and -1 cannot be mistaken
        // for one of them.
        return raw.present ? static_cast<int>(raw.bytes[0]) : -1;
    };
    auto store = [&](DWORD value) { WriteRaw(HKEY_CURRENT_USER, key, name, REG_DWORD, &value, 4); };

    EXPECT_EQ(0, SetPlayerFormatDetection(0));
    EXPECT_EQ(-1, stored()) << "no value: nothing written";

    // Detection is already off, so this first call has no value to keep.
    store(0);
    SetPlayerFormatDetection(0);
    store(3);  // set after a call that found detection off
    // Writes 0 and keeps the 3 for later, although the call before it found nothing to turn off.
    SetPlayerFormatDetection(0);
    EXPECT_EQ(0, stored());
    SetPlayerFormatDetection(0);  // already off: the value to put back stays 3
    // Puts the kept 3 back, which also uses it up.
    SetPlayerFormatDetection(1);
    EXPECT_EQ(3, stored());
    // With nothing kept any more, turning detection on must leave this 7 alone instead of writing
    // the 3 again.
    store(7);
    SetPlayerFormatDetection(1);  // nothing turned off since
    EXPECT_EQ(7, stored());
}

}  // namespace
