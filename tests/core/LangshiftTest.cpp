#include "core/Langshift.h"

#include "core/InterOpFile.h"
#include "platform/base/Unique.h"
#include "tests/support/Scratch.h"
#include "tests/support/StandIns.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using rf::test::RemoveTree;
using rf::test::ScratchFolder;
using rf::test::WriteBytes;
using rf::test::WriteUtf16;

const wchar_t kHostKey[] = L"Software\\Veltrane\\Framewright\\9.0";

bool WriteText(const std::wstring& path, const std::string& text) { return WriteBytes(path, text.data(), text.size()); }

void DeleteValue(HKEY root, const wchar_t* name) { ::RegDeleteKeyValueW(root, kHostKey, name); }

void SetBool(HKEY root, const wchar_t* name, BOOL value) {
    ::RegSetKeyValueW(root, kHostKey, name, REG_BINARY, &value, sizeof(value));
}

void SetText(HKEY root, const wchar_t* name, const wchar_t* text) {
    ::RegSetKeyValueW(root, kHostKey, name, REG_SZ, text, static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t)));
}

// The value as text and its stored size in bytes; "<missing>" when there is none.
std::wstring ReadText(HKEY root, const wchar_t* name, DWORD* bytes = nullptr) {
    wchar_t buf[1100] = L"";
    // One element is held back from the size and stays zero, so the text ends inside the buffer.
    DWORD size = sizeof(buf) - sizeof(wchar_t);
    if (::RegGetValueW(root, kHostKey, name, RRF_RT_REG_SZ | RRF_NOEXPAND, nullptr, buf, &size) != ERROR_SUCCESS)
        return L"<missing>";
    if (bytes) *bytes = size;
    return buf;
}

bool ReadBool(HKEY root, const wchar_t* name, BOOL* value) {
    DWORD size = sizeof(*value);
    return ::RegGetValueW(root, kHostKey, name, RRF_RT_ANY, nullptr, value, &size) == ERROR_SUCCESS;
}

// The default "FRA" is the answer expected wherever the system decides the language, which keeps
// the results independent of the language of the machine running the tests.
const char kResource[] =
    "<?xml version=\"1.0\"?>\r\n<MUIResource default=\"FRA\">"
    "<Language code=\"ENU\" resource=\"Res\\FWrtENU.dll\"/>"
    "<Language code=\"DEU\" resource=\"Res\\FWrtDEU.dll\"/>"
    "<Language code=\"FRA\" resource=\"Res\\FWrtFRA.dll\"/></MUIResource>";
// The three values cover a relative path with the language put in, an absolute path without a
// final backslash, and a relative folder that already has one.
const char kReference[] =
    "<?xml version=\"1.0\"?>\r\n<MUIReference>"
    "<Path name=\"Help\" value=\"Help\\%LANG%\\Framewright.chm\"/>"
    "<Path name=\"PlugIn\" value=\"C:\\PlugIns\"/>"
    "<Path name=\"Skin\" value=\"Skin\\\"/></MUIReference>";
const char kStartMenu[] =
    "<?xml version=\"1.0\"?>\r\n<MUIStartMenu><Shortcut name=\"Framewright\" target=\"Framewright.exe\"/></MUIStartMenu>";

// Place() turns this into files: InterOp names the folder in the InterOp file, HostFolder leaves
// that entry out and uses "Langshift\" beside the test program, and Nowhere leaves out both.
enum class Place { InterOp, HostFolder, Nowhere };

// Registry values of the host key, the InterOp file and the library's places, all put back
// afterwards. The library is found in the InterOp folder (the scratch folder's "lib\") or in
// "Langshift\" beside the test program.
class LangshiftTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearRegistry();
        wchar_t exe[MAX_PATH];
        ASSERT_NE(0u, ::GetModuleFileNameW(nullptr, exe, MAX_PATH));
        m_hostFolder = exe;
        m_hostFolder.resize(m_hostFolder.find_last_of(L'\\') + 1);
        m_library = rf::test::StandInPath(L"LangshiftX64.dll");
        ASSERT_FALSE(m_library.empty());
        ASSERT_EQ(nullptr, g_pInterOpFile);
    }
    void TearDown() override {
        // The library goes first, because Windows does not delete a DLL that is still loaded. Its
        // result is ignored, as many tests end with nothing loaded. The global pointer is cleared
        // before m_reader, which owns the object, is destroyed.
        UnloadLangshift();
        g_pInterOpFile = nullptr;
        RemoveTree(m_hostFolder + L"Langshift\\");
        ClearRegistry();
    }
    static void ClearRegistry() {
        for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER})
            for (const wchar_t* name : {L"EnableMUI", L"IsSystemDefault", L"CurrentLang"}) DeleteValue(root, name);
    }

    // The InterOp file, written with the CRLF lines the host writes.
    void UseInterOp(const std::wstring& langshiftFolder) {
        const std::wstring path = m_dir / L"interop.ini";
        std::wstring text = L"[InterOp]\r\nCaller=FWT9\r\n";
        if (!langshiftFolder.empty()) text += L"Langshift=" + langshiftFolder + L"\r\n";
        ASSERT_TRUE(WriteUtf16(path, text));
        // The file must be written before the reader is built on it. Replacing m_reader deletes
        // the former reader, so the global pointer has to be set again each time.
        m_reader = std::make_unique<CInterOpFile>(path.c_str());
        g_pInterOpFile = m_reader.get();
    }
    // The library and its description files in folder; referenceInSub puts MUIReference.xml
    // into the folder's "Langshift\" subfolder, skipStartMenu leaves MUIStartMenu.xml out.
    void PlaceLibrary(const std::wstring& folder, bool referenceInSub = false, bool skipStartMenu = false) {
        ::CreateDirectoryW(folder.c_str(), nullptr);
        // FALSE lets the copy replace an older one, since the table test places the library
        // repeatedly. A failed ASSERT here leaves only this helper; the test itself goes on.
        ASSERT_TRUE(::CopyFileW(m_library.c_str(), (folder + L"LangshiftX64.dll").c_str(), FALSE));
        ASSERT_TRUE(WriteText(folder + L"MUIResource.xml", kResource));
        const std::wstring refFolder = referenceInSub ? folder + L"Langshift\\" : folder;
        ::CreateDirectoryW(refFolder.c_str(), nullptr);
        ASSERT_TRUE(WriteText(refFolder + L"MUIReference.xml", kReference));
        if (!skipStartMenu) {
            ASSERT_TRUE(WriteText(folder + L"MUIStartMenu.xml", kStartMenu));
        }
    }
    void Place(Place where) {
        if (where == Place::InterOp) {
            PlaceLibrary(LibFolder());
            UseInterOp(LibFolder());
        } else {
            UseInterOp(L"");
            if (where == Place::HostFolder) PlaceLibrary(m_hostFolder + L"Langshift\\");
        }
    }
    std::wstring LibFolder() const { return m_dir / L"lib\\"; }
    static std::wstring Language() {
        wchar_t code[MAX_PATH] = L"";
        return SUCCEEDED(GetCurrentLanguage(code)) ? std::wstring(code) : std::wstring(L"<none>");
    }

    // Declared before m_reader and so destroyed after it: the reader is gone before the scratch
    // folder is.
    ScratchFolder m_dir;
    std::unique_ptr<CInterOpFile> m_reader;
    std::wstring m_hostFolder;
    std::wstring m_library;
};

// A missing value is a state of its own here: -1 and null leave the registry value out, whereas 0
// is stored as FALSE.
struct DecisionCase {
    const char* what;
    int enableMui;                 // -1 missing
    int isSystemDefault;           // -1 missing
    const wchar_t* userLang;       // HKCU "CurrentLang", null missing
    const wchar_t* machineLang;    // HKLM "CurrentLang", null missing
    Place place;
    HRESULT hr;
    const wchar_t* language;       // as the library reports it afterwards, "<none>" not loaded
    const wchar_t* userLangAfter;  // HKCU "CurrentLang" afterwards
};

// With IsSystemDefault 1 the stored "DEU" gives way to the library's "FRA", which is also written
// to the user's CurrentLang. With no CurrentLang at all the same happens. A machine-wide "DEU" is
// used but not copied to the user, so that value stays "<missing>".
const DecisionCase kDecisionCases[] = {
    {"EnableMUI 0 loads nothing", 0, -1, L"DEU", nullptr, Place::InterOp, S_OK, L"<none>", L"DEU"},
    {"EnableMUI 1 loads", 1, -1, L"DEU", nullptr, Place::InterOp, S_OK, L"DEU", L"DEU"},
    {"EnableMUI missing loads", -1, -1, L"DEU", nullptr, Place::InterOp, S_OK, L"DEU", L"DEU"},
    {"IsSystemDefault 1 writes the library's code", 1, 1, L"DEU", nullptr, Place::InterOp, S_OK, L"FRA", L"FRA"},
    {"IsSystemDefault 0 takes CurrentLang", 1, 0, L"ENU", nullptr, Place::InterOp, S_OK, L"ENU", L"ENU"},
    {"no CurrentLang anywhere follows the system", 1, -1, nullptr, nullptr, Place::InterOp, S_OK, L"FRA", L"FRA"},
    {"CurrentLang of the machine", 1, -1, nullptr, L"DEU", Place::InterOp, S_OK, L"DEU", L"<missing>"},
    {"library beside the host program", 1, -1, L"DEU", nullptr, Place::HostFolder, S_OK, L"DEU", L"DEU"},
    {"library nowhere", 1, -1, L"DEU", nullptr, Place::Nowhere, E_UNEXPECTED, L"<none>", L"DEU"},
};

TEST_F(LangshiftTest, LoadFollowsTheRegistryAndTheLibrarysPlace) {
    for (const DecisionCase& c : kDecisionCases) {
        SCOPED_TRACE(c.what);
        ClearRegistry();
        if (c.enableMui >= 0) SetBool(HKEY_LOCAL_MACHINE, L"EnableMUI", c.enableMui);
        if (c.isSystemDefault >= 0) SetBool(HKEY_CURRENT_USER, L"IsSystemDefault", c.isSystemDefault);
        if (c.userLang) SetText(HKEY_CURRENT_USER, L"CurrentLang", c.userLang);
        if (c.machineLang) SetText(HKEY_LOCAL_MACHINE, L"CurrentLang", c.machineLang);
        Place(c.place);

        EXPECT_EQ(c.hr, LoadLangshift());
        EXPECT_EQ(c.language, Language());
        EXPECT_EQ(c.userLangAfter, ReadText(HKEY_CURRENT_USER, L"CurrentLang"));
        // 7 is neither TRUE nor FALSE, so a stale variable cannot pass. A row without EnableMUI
        // still expects to read TRUE: loading has to write the missing value.
        BOOL enabled = 7;
        ASSERT_TRUE(ReadBool(HKEY_LOCAL_MACHINE, L"EnableMUI", &enabled));
        EXPECT_EQ(c.enableMui == 0 ? FALSE : TRUE, enabled);
        UnloadLangshift();
        // The copy beside the test program must go after its row, or the row "library nowhere"
        // would find it.
        RemoveTree(m_hostFolder + L"Langshift\\");
    }
}

TEST_F(LangshiftTest, ATakenCurrentLangIsNotWrittenBack) {
    SetText(HKEY_CURRENT_USER, L"CurrentLang", L"DEU");
    Place(Place::InterOp);
    ASSERT_EQ(S_OK, LoadLangshift());
    DWORD bytes = 0;
    EXPECT_EQ(L"DEU", ReadText(HKEY_CURRENT_USER, L"CurrentLang", &bytes));
    // "DEU" and its null take 4 * 2 = 8 bytes as set above; a write of a whole buffer would leave
    // the same text but a larger size.
    EXPECT_EQ(8u, bytes) << "the value was rewritten";
}

TEST_F(LangshiftTest, DescriptionFileIsTakenFromTheLangshiftSubfolder) {
    PlaceLibrary(LibFolder(), true);
    UseInterOp(LibFolder());
    EXPECT_EQ(S_OK, LoadLangshift());
    EXPECT_EQ(L"FRA", Language());
}

TEST_F(LangshiftTest, MissingDescriptionFileLeavesTheLibraryUnloaded) {
    PlaceLibrary(LibFolder(), false, true);
    UseInterOp(LibFolder());
    // The library is found this time, so the code is E_FAIL, not the E_UNEXPECTED of a library
    // that is nowhere. The failed load must let go of it again, which the two checks below
    // confirm.
    EXPECT_EQ(E_FAIL, LoadLangshift());
    EXPECT_EQ(L"<none>", Language());
    EXPECT_EQ(E_FAIL, UnloadLangshift());
}

TEST_F(LangshiftTest, InterOpFolderWithoutTheLibraryFallsBackToTheHostFolder) {
    ::CreateDirectoryW(LibFolder().c_str(), nullptr);
    UseInterOp(LibFolder());
    PlaceLibrary(m_hostFolder + L"Langshift\\");
    EXPECT_EQ(S_OK, LoadLangshift());
}

TEST_F(LangshiftTest, RelativeInterOpFolderIsNotSearched) {
    wchar_t current[MAX_PATH];
    ASSERT_NE(0u, ::GetCurrentDirectoryW(MAX_PATH, current));
    const std::wstring relative = L"rf-langshift-relative\\";
    // The library really lies where the relative folder leads from the current directory, so a
    // loader that searched it would succeed.
    const std::wstring there = std::wstring(current) + L"\\" + relative;
    PlaceLibrary(there);
    UseInterOp(relative);
    EXPECT_EQ(E_UNEXPECTED, LoadLangshift());
    RemoveTree(there);
}

TEST_F(LangshiftTest, LibraryRefusesValuesThatLeaveTheirFolder) {
    PlaceLibrary(LibFolder());
    // Replaces the ordinary files that PlaceLibrary has just written; this must happen before
    // LoadLangshift.
    ASSERT_TRUE(WriteText(LibFolder() + L"MUIResource.xml",
                          "<MUIResource default=\"ENU\">"
                          "<Language code=\"ENU\" resource=\"..\\FWrtENU.dll\"/>"
                          "<Language code=\"..\\..\" resource=\"Res\\..\\FWrt.dll\"/>"
                          "<Language code=\"%LANG%\" resource=\"R.dll\"/></MUIResource>"));
    ASSERT_TRUE(WriteText(LibFolder() + L"MUIReference.xml",
                          "<MUIReference><Path name=\"Help\" value=\"Help\\%LANG%\\Framewright.chm\"/>"
                          "<Path name=\"Up\" value=\"Skin\\..\\..\\Skin\"/>"
                          "<Path name=\"Self\" value=\"x%LANG%y\"/></MUIReference>"));
    SetText(HKEY_CURRENT_USER, L"CurrentLang", L"ENU");
    UseInterOp(LibFolder());
    ASSERT_EQ(S_OK, LoadLangshift());
    const std::wstring lib = LibFolder();

    EXPECT_TRUE(GetResourceDllPath().IsEmpty()) << "a resource above the library's folder";
    wchar_t path[MAX_PATH] = L"#";
    // The name is known, so the call succeeds, but "Skin\..\..\Skin" goes down one level and up
    // two, and the path comes back empty. An unknown name gives E_FAIL instead.
    EXPECT_EQ(S_OK, GetNamedPath(L"Up", path));
    EXPECT_STREQ(L"", path);
    EXPECT_STREQ((lib + L"Help\\ENU\\Framewright.chm").c_str(), GetHelpFilePath());

    // A language code is part of the description too: put into a path, it may not lead it out.
    ASSERT_EQ(S_OK, SetCurrentLanguage(L"..\\.."));
    // "Res\..\..\FWrt.dll" does not arise here, as the pattern holds no %LANG%: "Res\..\FWrt.dll"
    // ends in the library's own folder and is allowed.
    EXPECT_STREQ((lib + L"FWrt.dll").c_str(), GetResourceDllPath()) << "a '..' that comes back inside";
    // With this code the value becomes "Help\..\..\Framewright.chm", one level down and two up,
    // and is refused.
    EXPECT_EQ(S_OK, GetNamedPath(L"Help", path));
    EXPECT_STREQ(L"", path);
    // A code that is itself "%LANG%" is put in once.
    ASSERT_EQ(S_OK, SetCurrentLanguage(L"%LANG%"));
    EXPECT_EQ(S_OK, GetNamedPath(L"Self", path));
    EXPECT_STREQ((lib + L"x%LANG%y").c_str(), path);
}

TEST_F(LangshiftTest, UnloadReleasesAndOnlyOnce) {
    Place(Place::InterOp);
    ASSERT_EQ(S_OK, LoadLangshift());
    EXPECT_EQ(S_OK, UnloadLangshift());
    EXPECT_EQ(E_FAIL, UnloadLangshift());
    EXPECT_EQ(L"<none>", Language());
    EXPECT_TRUE(GetResourceDllPath().IsEmpty());
    wchar_t path[MAX_PATH];
    EXPECT_EQ(E_FAIL, GetNamedPath(L"Help", path));
}

TEST_F(LangshiftTest, LibraryAnswersNamedPathsResourcesAndLanguages) {
    SetText(HKEY_CURRENT_USER, L"CurrentLang", L"DEU");
    Place(Place::InterOp);
    ASSERT_EQ(S_OK, LoadLangshift());
    const std::wstring lib = LibFolder();

    EXPECT_STREQ((lib + L"Help\\DEU\\Framewright.chm").c_str(), GetHelpFilePath());
    EXPECT_STREQ(L"C:\\PlugIns\\", GetPlugInFolder()) << "a backslash is added";
    EXPECT_STREQ((lib + L"Skin\\").c_str(), GetSkinPath());
    EXPECT_STREQ(L"CharTemplate\\DEU\\", GetCharTemplateFolder());
    EXPECT_STREQ((lib + L"Res\\FWrtDEU.dll").c_str(), GetResourceDllPath());
    EXPECT_TRUE(GetLayoutloomResourcePath().IsEmpty());
    wchar_t path[MAX_PATH] = L"#";
    // The name is matched without regard to case. The value comes back as written in the file,
    // while GetPlugInFolder adds the backslash.
    EXPECT_EQ(S_OK, GetNamedPath(L"pLUGiN", path));
    EXPECT_STREQ(L"C:\\PlugIns", path);
    EXPECT_EQ(E_FAIL, GetNamedPath(L"Nothing", path));
    EXPECT_EQ(E_FAIL, GetNamedPath(L"Help", nullptr));

    EXPECT_EQ(1, CallLangshiftSlot1());
    wchar_t name[MAX_PATH], target[MAX_PATH];
    EXPECT_EQ(S_OK, CallLangshiftSlot3(0, name, target));
    EXPECT_STREQ(L"Framewright", name);
    EXPECT_STREQ(L"Framewright.exe", target);

    // The code is matched without regard to case, and the library reports its own spelling. A code
    // it does not list is refused and the language stays as it was.
    EXPECT_EQ(S_OK, SetCurrentLanguage(L"enu"));
    EXPECT_EQ(L"ENU", Language());
    EXPECT_EQ(E_INVALIDARG, SetCurrentLanguage(L"XXX"));
    EXPECT_EQ(L"ENU", Language());
    EXPECT_EQ(S_OK, ApplySystemDefaultLanguage());
    EXPECT_EQ(L"FRA", Language());

    EXPECT_EQ(nullptr, LoadLocalizedResourceDll()) << "no resource library there yet";
    ::CreateDirectoryW((lib + L"Res").c_str(), nullptr);
    ASSERT_TRUE(::CopyFileW(rf::test::StandInPath(L"MediaInfo.dll").c_str(), (lib + L"Res\\FWrtFRA.dll").c_str(), FALSE));
    HMODULE resources = LoadLocalizedResourceDll();
    EXPECT_NE(nullptr, resources);
    // The caller owns the handle; while it is held, the file in the scratch folder could not be
    // deleted.
    if (resources) ::FreeLibrary(resources);
}

TEST_F(LangshiftTest, WithoutTheLibraryNamedPathsFallBack) {
    std::wstring host = m_hostFolder;
    // Nothing was placed or loaded, so the fallbacks answer: some paths lie beside the host
    // program, some are bare names, and those without a fallback are empty.
    EXPECT_STREQ((host + L"Framewright.chm").c_str(), GetHelpFilePath());
    EXPECT_STREQ((host + L"Profiles").c_str(), GetProfilesFolder());
    EXPECT_STREQ((host + L"Promotion\\").c_str(), GetPromotionFolder());
    EXPECT_STREQ(L"CharTemplate\\", GetCharTemplateFolder());
    EXPECT_STREQ(L"TitleTemplate.xml", GetTitleTemplateFileName());
    EXPECT_STREQ(L"objectTemplate.xml", GetObjectTemplateFileName());
    EXPECT_TRUE(GetPlugInFolder().IsEmpty());
    EXPECT_TRUE(GetSkinPath().IsEmpty());
    EXPECT_TRUE(GetFontDialogResourcePath().IsEmpty());
    EXPECT_TRUE(GetInsetsmithResourcePath().IsEmpty());
    EXPECT_EQ(0, CallLangshiftSlot1());
    wchar_t a[MAX_PATH], b[MAX_PATH];
    EXPECT_EQ(E_FAIL, CallLangshiftSlot3(0, a, b));
    EXPECT_EQ(E_FAIL, SetCurrentLanguage(L"ENU"));
    EXPECT_EQ(E_FAIL, ApplySystemDefaultLanguage());
    EXPECT_EQ(nullptr, LoadLocalizedResourceDll()) << "no FWrt.dll beside the host program";
}

TEST_F(LangshiftTest, UserLanguageChoiceIsTheInverseOfIsSystemDefault) {
    BOOL chosen = 7;
    EXPECT_EQ(S_OK, IsUserLanguageChosen(&chosen));
    EXPECT_EQ(TRUE, chosen) << "missing";
    struct Case { BOOL flag; BOOL stored; BOOL chosen; };
    // The stored flag is the opposite of the choice: 1 stores FALSE and reads back as chosen, 0
    // stores TRUE. 5 must act like 0, so a plain test for non-zero would be wrong here.
    for (const Case& c : {Case{1, FALSE, TRUE}, Case{0, TRUE, FALSE}, Case{5, TRUE, FALSE}}) {
        SCOPED_TRACE(c.flag);
        SetUserLanguageChosen(c.flag);
        BOOL stored = 7;
        ASSERT_TRUE(ReadBool(HKEY_CURRENT_USER, L"IsSystemDefault", &stored));
        EXPECT_EQ(c.stored, stored);
        EXPECT_EQ(S_OK, IsUserLanguageChosen(&chosen));
        EXPECT_EQ(c.chosen, chosen);
    }
}

}  // namespace
