/*
 * Checks the registry-backed options: their defaults, how user and machine values are chosen
 * between, reset and save, and the binary record they are archived in. A typical test writes raw
 * values under the fixture's module key, calls LoadOptions and compares the global option objects
 * with the bytes in the registry. Those objects are shared by the whole process, so LoadOptions
 * has to run in each test to point them at the current key and drop earlier changes. The archive
 * tests fill the options with distinct values, write or damage a record and compare snapshots
 * taken before and after.
 */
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

// Numbers and yes/no options are stored as four bytes of REG_BINARY, low byte first: 7 is 07 00 00
// 00.
std::vector<BYTE> Number(int value) {
    return Bytes({value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF, (value >> 24) & 0xFF});
}

// The form in which an option writes its text: a fixed 2048 bytes, zeros behind the text, even
// when the text is empty.
std::vector<BYTE> Field(const std::wstring& text) {
    std::vector<BYTE> bytes = Utf16Bytes(text);
    bytes.resize(2048, 0);
    return bytes;
}

// Stores just the text and its terminator, shorter than what the options write themselves. The
// loads in these tests therefore also show that a short value is accepted.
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
    // Failures are gathered instead of stopping at the first, so one run of the child names them
    // all.
    auto check = [&failed](bool ok, const char* what) {
        if (!ok) failed += std::string(what) + "\n";
    };
    check(g_regAutoChapSec.Load() && g_regAutoChapSec.Get() == 7, "AutoChapSec is read from the default key");
    const int changed = 8;
    // The change stays in memory. The registry must still hold the 7 written by the test, not 8.
    g_regAutoChapSec.Set(&changed);
    check(ReadRaw(HKEY_CURRENT_USER, kDefaultKey, L"AutoChapSec").bytes == Number(7), "auto-save is off");
    // The test wrote this value under the machine root alone, so finding it means the load went on
    // from the user root to the machine root.
    check(g_regCaptureFileName.Load() && wcscmp(g_regCaptureFileName.GetString(), L"capture") == 0,
          "CaptureFileName is found under the machine root: machine retry is on");
    // WorkDir was also written under the machine root alone, but here the load has to fail.
    check(!g_regWorkDir.Load(), "the user WorkDir has no machine retry");
    std::fputs(failed.c_str(), stderr);
    return failed.empty() ? 0 : 1;
}

TEST(OptionValuesAtLoad, ReadTheDefaultKeyWithoutAutoSave) {
    struct Cleanup {
        // Removing the key at the start as well clears what a run that was cut short may have
        // left.
        Cleanup() { Remove(); }
        ~Cleanup() { Remove(); }
        static void Remove() {
            for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) ::RegDeleteTreeW(root, kDefaultKey);
        }
    } cleanup;
    WriteNumber(HKEY_CURRENT_USER, kDefaultKey, L"AutoChapSec", 7);
    WriteText(HKEY_LOCAL_MACHINE, kDefaultKey, L"CaptureFileName", L"capture");
    WriteText(HKEY_LOCAL_MACHINE, kDefaultKey, L"WorkDir", L"C:\\Work");
    // On Windows GoogleTest starts the child by running this test again, so the child passes
    // through the cleanup and the three writes itself before it gets here. It leaves through exit,
    // which does not run the destructor of the local cleanup object, so the final removal is done
    // by the parent.
    EXPECT_EXIT(std::exit(CheckTheOptionsAtLoad()), ::testing::ExitedWithCode(0), "");
}

class OptionValuesTest : public ::testing::Test {
protected:
    const std::wstring& Key() const { return m_module.Path(); }
    std::wstring ExistingFolder() const {
        std::wstring path = m_module.Folder().Path();
        // Takes the closing separator off the folder path, so a value stored in this form can be
        // compared directly with what the option returns.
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
    // The module key is empty at this point, so whatever is found afterwards was written by this
    // load.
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
        // Stops here when a value is missing, since its type and bytes would mean nothing.
        ASSERT_TRUE(raw.present);
        EXPECT_EQ(row.type, raw.type);
        EXPECT_EQ(row.bytes, raw.bytes);
    }
    std::vector<std::wstring> got = ValueNames(HKEY_CURRENT_USER, Key());
    // The registry promises no order for value names, so both lists are sorted. Comparing the
    // whole lists also catches a value that was written but is not in the table.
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
    // With no value under either root the default FALSE applies, and the user option now works on
    // the machine root.
    EXPECT_EQ(FALSE, g_regMpegAtBest.Get());
    const BOOL yes = TRUE;
    g_regMpegAtBest.Set(&yes);
    EXPECT_FALSE(ReadRaw(HKEY_CURRENT_USER, Key(), L"MpegAtBest").present) << "no auto-save after the takeover";
    // An explicit Save is needed after the takeover, and it writes to the machine root.
    ASSERT_TRUE(g_regMpegAtBest.Save());
    EXPECT_EQ(Number(1), ReadRaw(HKEY_LOCAL_MACHINE, Key(), L"MpegAtBest").bytes) << "rooted at the machine";
    EXPECT_FALSE(ReadRaw(HKEY_CURRENT_USER, Key(), L"MpegAtBest").present);

    // With a machine value the user option finds it and stays the user's.
    LoadOptions();
    // The machine value 1 saved above is now found by the retry, so there is no takeover. The next
    // Set is written to the user root at once.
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
    // The first row traced: the user text names no folder, so the machine's folder is used and a
    // later Set leaves the user value alone. In the last row there is no user value; the machine
    // text is not consulted, the empty default is stored, and a later Set writes the user value.
    const WorkDirCase cases[] = {
        {"missing folder, machine folder", L"C:\\no\\such\\folder", L"<folder>", L"<folder>", false},
        {"missing folder, no machine value", L"C:\\no\\such\\folder", nullptr, L"", false},
        {"existing folder is kept", L"<folder>", L"C:\\Machine", L"<folder>", true},
        {"no user value: no machine retry, empty written", nullptr, L"C:\\Machine", L"", true},
    };
    const std::wstring folder = ExistingFolder();
    // The real folder is known only at run time, so the table holds a marker. A Windows path
    // cannot contain angle brackets, so no genuine text is mistaken for it.
    auto resolve = [&](const wchar_t* text) { return std::wstring(text) == L"<folder>" ? folder : text; };
    for (const WorkDirCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The Set at the end of each case may have written a value, so both roots are cleared
        // before the next.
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
        // Where the machine row took over, the user value still holds the old text, so the
        // comparison is false, as the table expects.
        EXPECT_EQ(c.userRooted, user.bytes == Field(L"D:\\Changed"));
    }
    // The takeover lasts only until the next Create.
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) ::RegDeleteTreeW(root, Key().c_str());
    WriteText(HKEY_CURRENT_USER, Key(), L"WorkDir", L"C:\\no\\such\\folder");
    LoadOptions();
    // The load just before made the machine row take over. This value is under the user root, so
    // the next load finds it only if the option points there again.
    WriteText(HKEY_CURRENT_USER, Key(), L"WorkDir", folder);
    LoadOptions();
    EXPECT_EQ(folder, g_regWorkDir.GetString());
}

TEST_F(OptionValuesTest, TempDirThatIsNoFolderIsRewrittenEmpty) {
    WriteText(HKEY_CURRENT_USER, Key(), L"TempDir", L"C:\\no\\such\\temp");
    LoadOptions();
    // Unlike WorkDir, a TempDir that names no folder is not handed to a machine row. The empty
    // text replaces it in memory and in the user's registry value.
    EXPECT_STREQ(L"", g_regTempDir.GetString());
    EXPECT_EQ(Field(L""), ReadRaw(HKEY_CURRENT_USER, Key(), L"TempDir").bytes);

    WriteText(HKEY_CURRENT_USER, Key(), L"TempDir", ExistingFolder());
    LoadOptions();
    EXPECT_EQ(ExistingFolder(), g_regTempDir.GetString());
}

TEST_F(OptionValuesTest, MachineValuesAtTheModuleKeyAreLoadedWithoutWritingUserDefaults) {
    // Both values are the opposite of the defaults, 1 for EjectAfterErase and 0 for TVSafeZone, so
    // a load that missed them would show.
    WriteNumber(HKEY_LOCAL_MACHINE, Key(), L"EjectAfterErase", 0);
    WriteNumber(HKEY_LOCAL_MACHINE, Key(), L"TVSafeZone", 1);
    LoadOptions();
    EXPECT_EQ(FALSE, g_regEjectAfterErase.Get());
    EXPECT_EQ(TRUE, g_regTVSafeZone.Get());
    // A value found under the machine root counts as found, so no default is written for the user.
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
    // The unsaved FALSE is gone and the default is back, while the 5 below survives because its
    // Set reached the registry.
    EXPECT_EQ(TRUE, g_regIncludeMenu.Get());
    EXPECT_EQ(5, g_regAutoChapSec.Get());
}

TEST_F(OptionValuesTest, ResetOnlyWhenRequestedWaitsForResetSetting) {
    WriteNumber(HKEY_CURRENT_USER, Key(), L"MpegAtBest", 1);  // a user value: no takeover at load
    LoadOptions();
    const int nine = 9;
    g_regAutoChapSec.Set(&nine);
    // TRUE makes the reset conditional. ResetSetting was stored as 0 by the load, so nothing
    // happens and the 9 stays.
    ResetOptions(TRUE);
    EXPECT_EQ(Number(9), ReadRaw(HKEY_CURRENT_USER, Key(), L"AutoChapSec").bytes) << "ResetSetting is off";

    WriteNumber(HKEY_CURRENT_USER, Key(), L"ResetSetting", 1);  // seen by the live Get
    const BOOL no = FALSE;
    // Makes the two kinds of reset tell apart. The conditional one gives the user's
    // EjectAfterErase its default 1, the unconditional one copies this 0 from the machine option.
    g_regEjectAfterEraseMachine.Set(&no);
    ResetOptions(TRUE);
    EXPECT_EQ(Number(2), ReadRaw(HKEY_CURRENT_USER, Key(), L"AutoChapSec").bytes);
    // The reset clears the request as well, so it is carried out once.
    EXPECT_EQ(Number(0), ReadRaw(HKEY_CURRENT_USER, Key(), L"ResetSetting").bytes);
    EXPECT_EQ(Number(1), ReadRaw(HKEY_CURRENT_USER, Key(), L"EjectAfterErase").bytes);
    EXPECT_EQ(Number(0), ReadRaw(HKEY_CURRENT_USER, Key(), L"MpegAtBest").bytes);

    ResetOptions(FALSE);  // unconditional, machine values for the user rows that have one
    EXPECT_EQ(Number(0), ReadRaw(HKEY_CURRENT_USER, Key(), L"EjectAfterErase").bytes);
    const BOOL yes = TRUE;
    // Auto-save would have turned the stored 0 into 1. It stays 0 because the option no longer
    // writes to the user root.
    g_regMpegAtBest.Set(&yes);
    EXPECT_EQ(Number(0), ReadRaw(HKEY_CURRENT_USER, Key(), L"MpegAtBest").bytes) << "taken over by the machine row";
}

TEST_F(OptionValuesTest, SaveOptionsWritesTheStoredRowsOnly) {
    LoadOptions();
    ASSERT_TRUE(SaveOptions());
    // These four are not among the values that a load stores by itself, so finding them here is
    // the work of SaveOptions.
    for (const wchar_t* name : {L"OptPlaybackBehavior", L"SkinResolution", L"IncludeMenu", L"MotionThumb"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(name)));
        EXPECT_TRUE(ReadRaw(HKEY_CURRENT_USER, Key(), name).present);
    }
    for (const wchar_t* name : {L"OptEnableDVDSubtitle", L"DiscTempDir", L"EnablePCIAudio", L"CurrentUILanguage"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(name)));
        EXPECT_FALSE(ReadRaw(HKEY_CURRENT_USER, Key(), name).present);
    }
}

// Option records through an archive.

using rf::test::ScratchFolder;
using rf::test::WriteBytes;

// The archived options in record order.
struct Row {
    const char* name;
    // One of the three pointers is set in each row and the others are null. The loops below test
    // flag, then number, and take text for what is left.
    BoolReg* flag;
    IntReg* number;
    StringReg* text;
};
// The order is that of the record, and the offsets and expected values below are worked out from
// it. CaptureFileName is row 14 and AutoChapSec row 21, so a row added or moved changes those
// numbers too.
const Row kRows[] = {
    {"ResetSetting", &g_regResetSetting},
    {"OptFileNameAsTitle", &g_regOptFileNameAsTitle},
    {"OptEjectAfterBurn", &g_regOptEjectAfterBurn},
    {"EjectAfterErase (machine)", &g_regEjectAfterEraseMachine},
    {"EjectAfterErase", &g_regEjectAfterErase},
    {"TVSafeZone (machine)", &g_regTVSafeZoneMachine},
    {"TVSafeZone", &g_regTVSafeZone},
    {"BlockReduceChecked", &g_regBlockReduceChecked},
    {"ThumbIndex (machine)", &g_regThumbIndexMachine},
    {"ThumbIndex", &g_regThumbIndex},
    {"OptCaptureAutoCut", &g_regOptCaptureAutoCut},
    {"OptPromptNoDrive", &g_regOptPromptNoDrive},
    {"OptEnableDVDSubtitle", &g_regOptEnableDVDSubtitle},
    {"CaptureFileName", nullptr, nullptr, &g_regCaptureFileName},
    {"OptPlaybackBehavior", nullptr, &g_regOptPlaybackBehavior},
    {"WorkDir", nullptr, nullptr, &g_regWorkDir},
    {"TempDir", nullptr, nullptr, &g_regTempDir},
    {"MenuFavoriteFile", nullptr, nullptr, &g_regMenuFavoriteFile},
    {"IncludeSlideImage", &g_regIncludeSlideImage},
    {"AutoChapMin", nullptr, &g_regAutoChapMin},
    {"AutoChapSec", nullptr, &g_regAutoChapSec},
    {"AutoChapter", &g_regAutoChapter},
    {"MpegAtBest (machine)", &g_regMpegAtBestMachine},
    {"MpegAtBest", &g_regMpegAtBest},
    {"SkinResolution", nullptr, &g_regSkinResolution},
    {"IncludeMenu", &g_regIncludeMenu},
    {"MotionThumb", &g_regMotionThumb},
    {"MotionThumbSec", nullptr, &g_regMotionThumbSec},
    {"AutoMenuTimeout", &g_regAutoMenuTimeout},
};
// 25 numbers and yes/no options of 4 bytes and 4 texts of 520 bytes make 2180. A text field holds
// 260 UTF-16 units: at most 259 characters and the terminator.
constexpr size_t kRecordSize = 25 * 4 + 4 * 520;
constexpr size_t kCaptureFileNameAt = 13 * 4;   // the first text

// Every option of the record a value of its own, told apart by seed.
void SetDistinct(int seed) {
    int n = 0;
    for (const Row& row : kRows) {
        ++n;
        if (row.flag) {
            // Seeds 1 and 2 give each yes/no option opposite values, so a value that was not
            // carried over cannot match by chance.
            const BOOL flag = (n + seed) % 2;
            row.flag->Set(&flag);
        } else if (row.number) {
            // Row 21 becomes 1021 with seed 1 and 2021 with seed 2.
            const int number = seed * 1000 + n;
            row.number->Set(&number);
        } else {
            row.text->Set((L"C:\\seed" + std::to_wstring(seed) + L"\\field" + std::to_wstring(n)).c_str());
        }
    }
}

std::vector<std::string> Snapshot() {
    std::vector<std::string> values;
    for (const Row& row : kRows) {
        // The name goes in front of the value, so a failed comparison says which option differs.
        std::string value = row.name;
        if (row.flag) value += "=" + std::to_string(row.flag->Get());
        else if (row.number) value += "=" + std::to_string(row.number->Get());
        else value += "=" + testing::PrintToString(std::wstring(row.text->GetString()));
        values.push_back(value);
    }
    return values;
}

std::vector<BYTE> ReadFileBytes(const std::wstring& path) {
    CFile file(path.c_str(), CFile::modeRead | CFile::shareDenyNone);
    std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
    // An empty file is not read, because the buffer of an empty vector may be null.
    if (!bytes.empty()) file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

class OptionArchiveTest : public OptionValuesTest {
protected:
    void SetUp() override {
        OptionValuesTest::SetUp();
        // Points the options at the fixture's key before a test sets them; those with auto-save
        // write to the registry at once.
        LoadOptions();
    }

    BOOL Write(const std::wstring& path) {
        CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store);
        const BOOL written = WriteOptions(ar);
        // Pushes the buffered bytes into the file. The file is declared before the archive, so it
        // outlives it on every way out.
        ar.Close();
        return written;
    }
    BOOL Read(const std::wstring& path) {
        CFile file(path.c_str(), CFile::modeRead);
        CArchive ar(&file, CArchive::load);
        return ReadOptions(ar);
    }
    ScratchFolder m_dir;
};

TEST_F(OptionArchiveTest, WriteThenReadRoundTripsTheRecord) {
    SetDistinct(1);
    // Longer than the 259 characters that a text field can hold.
    const std::wstring longText(300, L'x');
    g_regMenuFavoriteFile.Set(longText.c_str());
    // The live yes/no options are read anew: another program's change goes into the record.
    const int yes = 1;
    // OptEjectAfterBurn is row 3, and (3 + 1) % 2 left it at 0. A 1 in the record can therefore
    // come only from this registry value. It is written before the snapshot, so the snapshot
    // contains it too.
    WriteRaw(HKEY_CURRENT_USER, Key(), L"OptEjectAfterBurn", REG_BINARY, &yes, sizeof(yes));
    const std::vector<std::string> written = Snapshot();
    const std::wstring path = m_dir / L"options.bin";
    ASSERT_TRUE(Write(path));

    const std::vector<BYTE> bytes = ReadFileBytes(path);
    ASSERT_EQ(kRecordSize, bytes.size());
    EXPECT_EQ(1, bytes[2 * 4]) << "OptEjectAfterBurn as the registry holds it";
    const std::wstring capture = L"C:\\seed1\\field14";
    const std::vector<BYTE> field(bytes.begin() + kCaptureFileNameAt, bytes.begin() + kCaptureFileNameAt + 520);
    std::vector<BYTE> want = rf::test::Utf16Bytes(capture);
    want.resize(520, 0);
    EXPECT_EQ(want, field) << "the text, its terminator, zeros behind";

    // Replaces each value, so what matches afterwards was brought back by the read.
    SetDistinct(2);
    ASSERT_TRUE(Read(path));
    std::vector<std::string> got = Snapshot();
    EXPECT_EQ(std::wstring(259, L'x'), g_regMenuFavoriteFile.GetString()) << "texts are cut to 259";
    for (size_t i = 0; i < got.size(); ++i) {
        // The snapshot holds the full 300 characters of this text, while the record gives back
        // 259. It was compared separately above.
        if (kRows[i].text == &g_regMenuFavoriteFile) continue;
        EXPECT_EQ(written[i], got[i]);
    }
    // Set writes at once where the option has auto-save, and only there.
    const int autoChapSec = 1000 + 21;
    EXPECT_EQ(rf::test::Bytes({autoChapSec & 0xFF, autoChapSec >> 8, 0, 0}),
              ReadRaw(HKEY_CURRENT_USER, Key(), L"AutoChapSec").bytes);
    EXPECT_FALSE(ReadRaw(HKEY_CURRENT_USER, Key(), L"SkinResolution").present);
}

TEST_F(OptionArchiveTest, AShortOrDamagedRecordIsRefusedAndChangesNothing) {
    SetDistinct(1);
    const std::wstring good = m_dir / L"good.bin";
    ASSERT_TRUE(Write(good));
    const std::vector<BYTE> record = ReadFileBytes(good);
    ASSERT_EQ(kRecordSize, record.size());

    struct Case {
        const char* what;
        size_t length;          // the record cut to this many bytes
        // SIZE_MAX means that no bytes are replaced.
        size_t at;              // with 4 bytes there replaced by `value` (at < length)
        int value;
        bool wipeFirstText;     // CaptureFileName filled to the end without a terminator
    };
    // The cuts fall at the edges: inside a number, between number and text, one byte before a text
    // ends and one before the record ends. Offset 4 is the second option and kRecordSize - 4 the
    // last. A bad value in the last place shows that the whole record is checked before the first
    // option is changed.
    const Case cases[] = {
        {"empty file", 0, SIZE_MAX, 0, false},
        {"cut inside the first number", 3, SIZE_MAX, 0, false},
        {"cut right before the first text", kCaptureFileNameAt, SIZE_MAX, 0, false},
        {"cut inside the first text", kCaptureFileNameAt + 519, SIZE_MAX, 0, false},
        {"one byte short", kRecordSize - 1, SIZE_MAX, 0, false},
        {"a yes/no option of 2", kRecordSize, 4, 2, false},
        {"a yes/no option of -1", kRecordSize, kRecordSize - 4, -1, false},
        {"a text without its terminator", kRecordSize, SIZE_MAX, 0, true},
    };
    const std::wstring path = m_dir / L"bad.bin";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The good record holds seed 1, so even one option taken from the damaged copy would
        // differ from this state.
        SetDistinct(2);
        const std::vector<std::string> before = Snapshot();
        // The snapshot covers the values in memory. This one shows whether an option with
        // auto-save also reached the registry.
        const RawValue storedBefore = ReadRaw(HKEY_CURRENT_USER, Key(), L"AutoChapSec");

        std::vector<BYTE> bytes(record.begin(), record.begin() + c.length);
        if (c.at != SIZE_MAX) {
            for (int i = 0; i < 4; ++i) bytes[c.at + i] = static_cast<BYTE>(c.value >> (8 * i));
        }
        if (c.wipeFirstText) {
            // Fills all 260 units of the field with the letter A, so nothing in it ends the text.
            for (size_t i = 0; i < 520; i += 2) {
                bytes[kCaptureFileNameAt + i] = 'A';
                bytes[kCaptureFileNameAt + i + 1] = 0;
            }
        }
        ASSERT_TRUE(WriteBytes(path, bytes.data(), bytes.size()));
        EXPECT_FALSE(Read(path));
        EXPECT_EQ(before, Snapshot());
        EXPECT_EQ(storedBefore.bytes, ReadRaw(HKEY_CURRENT_USER, Key(), L"AutoChapSec").bytes);
    }

    // An archive that is storing cannot be read from.
    SetDistinct(2);
    const std::vector<std::string> before = Snapshot();
    CFile file(path.c_str(), CFile::modeCreate | CFile::modeReadWrite);
    CArchive ar(&file, CArchive::store);
    // The refusal comes back as FALSE and the options keep their values.
    EXPECT_FALSE(ReadOptions(ar));
    EXPECT_EQ(before, Snapshot());
}

TEST_F(OptionArchiveTest, AFailedWriteIsReported) {
    const std::wstring path = m_dir / L"ro.bin";
    ASSERT_TRUE(WriteBytes(path, "x", 1));
    CFile file(path.c_str(), CFile::modeRead);
    CArchive ar(&file, CArchive::store);
    // The 2180 bytes fit into the archive's default buffer of 4096, so the write error appears
    // only when that buffer is pushed out. WriteOptions has to do that itself to be able to report
    // it.
    EXPECT_FALSE(WriteOptions(ar)) << "the file cannot be written";
    // Drops the buffered bytes. Without it the archive's destructor would try to write them to the
    // read-only file again and raise an exception.
    ar.Abort();
    CArchive loading(&file, CArchive::load);
    // The opposite mix-up: an archive that is loading cannot be written to.
    EXPECT_FALSE(WriteOptions(loading));
}

}  // namespace
