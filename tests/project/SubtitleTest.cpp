// The host's subtitle export: the prepared copies in the subtitle folder, the host's own path,
// the engine's path that must never be overwritten, the subtitle mode and option, and
// "SubtitleAsDVDType".
#include "tests/project/NaviFixture.h"

namespace rf::test {
namespace {

std::wstring Quoted(const std::wstring& text) {
    return L"\"" + text + L"\"";
}

// Builds the line the engine's log holds for a registration, so a test compares title, index, mode
// and path at once. Title 0, index 2, mode 0 and TempName give IOXUMediaList::SetTitleSubtitle(0,
// 2, 0, "TempName"). The spacing and quotes must match the log exactly.
std::wstring SetSubtitleCall(LONG title, LONG index, LONG mode, const std::wstring& path) {
    return L"IOXUMediaList::SetTitleSubtitle(" + std::to_wstring(title) + L", " + std::to_wstring(index) + L", " +
           std::to_wstring(mode) + L", " + Quoted(path) + L")";
}

const std::wstring kReset0 = L"IOXUMediaList::ResetTitleSubtitle(0)";

class SubtitleTest : public NaviTest {
protected:
    // Each test starts with title 0 in the project and a four-byte host file outside the subtitle
    // folder. The check is an EXPECT because gtest's ASSERT macros return from the function, which
    // a constructor does not allow.
    SubtitleTest() {
        m_bay = Open();
        AddTitle();
        m_host = m_files / L"host.xml";
        EXPECT_TRUE(WriteBytes(m_host, "HOST", 4));
    }

    // The export as the engine sees it: the reset and the registration, in order.
    std::vector<std::wstring> Export(int enable, int index, LPCWSTR name) {
        // Without this, calls from the set-up or from an earlier export in the same test would
        // appear in the result.
        m_sim->Log().Clear();
        m_bay->SetSubtitleExport(enable, index, name);
        return CallsOf({L"IOXUMediaList::ResetTitleSubtitle", L"IOXUMediaList::SetTitleSubtitle"});
    }

    Cinebay* m_bay = nullptr;
    ScratchFolder m_files;
    std::wstring m_host;
};

TEST_F(SubtitleTest, TheFileTheEngineHasGetsAFreshNumberedCopyEachTime) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Set again in each round, whatever the last export left there. If the engine's path named
        // a copy in the subtitle folder, that copy would be overwritten in place and no new number
        // would be used.
        Title(0).subtitle.path = m_host;   // the engine holds the host's file itself
        const std::wstring copy = SubtitleFolder() + L"SubTitleFile_" + std::to_wstring(round) + L".xml";
        EXPECT_EQ((std::vector<std::wstring>{kReset0, SetSubtitleCall(0, 0, 3, copy)}), Export(1, 0, m_host.c_str()));
        EXPECT_EQ("HOST", FileText(copy));
    }

    // A name left over from an earlier run is skipped, and the file keeps its content.
    const std::wstring leftover = SubtitleFolder() + L"SubTitleFile_2.xml";
    // Rounds 0 and 1 used the first two numbers, so 2 would be next. With that name already on
    // disk the export must go on to 3.
    ASSERT_TRUE(WriteBytes(leftover, "OLD", 3));
    Title(0).subtitle.path = m_host;
    EXPECT_EQ((std::vector<std::wstring>{kReset0, SetSubtitleCall(0, 0, 3, SubtitleFolder() + L"SubTitleFile_3.xml")}),
              Export(1, 0, m_host.c_str()));
    EXPECT_EQ("OLD", FileText(leftover));

    // The tests do not set this option before the export, so its being on comes from the
    // successful registration.
    EXPECT_TRUE(g_regOptEnableDVDSubtitle.Get()) << "the project now has a subtitle";
    EXPECT_TRUE(m_sim->Project().subtitleOption);
    EXPECT_EQ(3, m_sim->Playback().subtitleMode) << "a DVD plays its subtitles";
}

TEST_F(SubtitleTest, AnUnnamedExportRegistersTempNameAsTheHostsOwnPath) {
    // A null name still passes the index 2 through, but with mode 0 instead of the 3 that goes
    // with a prepared copy. Nothing is written to the folder, since there is no file to copy.
    EXPECT_EQ((std::vector<std::wstring>{kReset0, SetSubtitleCall(0, 2, 0, L"TempName")}), Export(1, 2, nullptr));
    EXPECT_TRUE(IsFolderEmpty(SubtitleFolder().c_str()));
}

// Where the engine's current subtitle lies decides whether the host's file may be copied over it.
TEST_F(SubtitleTest, OnlyOurOwnCopyIsOverwrittenInPlace) {
    // The folder must exist before the loop writes deep.xml into it, so a failure here ends the
    // test.
    ASSERT_TRUE(::CreateDirectoryW((SubtitleFolder() + L"inner").c_str(), nullptr));
    struct Case {
        const char* what;
        std::wstring enginePath;
        bool ours;
    };
    // The second and third paths both begin with the subtitle folder's own text, so comparing only
    // the start of the path would wrongly take them for ours. The file has to lie directly in the
    // folder once ".." is resolved.
    const Case cases[] = {
        {"the user's own file", m_files / L"user.xml", false},
        {"a path that climbs out of the folder", SubtitleFolder() + L"..\\climb.xml", false},
        {"a file below the folder, not in it", SubtitleFolder() + L"inner\\deep.xml", false},
        {"an earlier copy of ours", SubtitleFolder() + L"SubTitleFile_7.xml", true},
    };
    // Counts only the cases that need a new copy: the first three expect numbers 0, 1 and 2, while
    // the last keeps SubTitleFile_7 and uses no number.
    int fresh = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WriteBytes(c.enginePath, "KEEP", 4));
        Title(0).subtitle.path = c.enginePath;
        const std::wstring target =
            c.ours ? c.enginePath : SubtitleFolder() + L"SubTitleFile_" + std::to_wstring(fresh++) + L".xml";
        EXPECT_EQ((std::vector<std::wstring>{kReset0, SetSubtitleCall(0, 1, 3, target)}), Export(1, 1, m_host.c_str()));
        // The content shows what the call log cannot: a foreign file must still read KEEP after
        // the export, while our own copy now holds the host's bytes.
        EXPECT_EQ(c.ours ? "HOST" : "KEEP", FileText(c.enginePath));
        EXPECT_EQ("HOST", FileText(target));
    }
}

TEST_F(SubtitleTest, ARefusedExportLeavesTheTitleWithoutSubtitle) {
    // The 300 letters alone exceed the 260 characters of MAX_PATH, however short the scratch
    // folder's path is.
    const std::wstring tooLong = m_files.Path() + std::wstring(300, L'a') + L".xml";
    struct Case {
        const char* what;
        int enable;
        LPCWSTR name;
    };
    const Case cases[] = {
        {"switched off", 0, m_host.c_str()},
        {"a name longer than its field", 1, tooLong.c_str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Title(0).subtitle.path = m_host;
        // The index 4 is not passed on. A refused export still resets the title and then registers
        // index -1, mode 0 and an empty path, so the earlier subtitle does not stay behind.
        EXPECT_EQ((std::vector<std::wstring>{kReset0, SetSubtitleCall(0, -1, 0, L"")}), Export(c.enable, 4, c.name));
    }
    EXPECT_TRUE(IsFolderEmpty(SubtitleFolder().c_str())) << "nothing was copied";
    EXPECT_FALSE(g_regOptEnableDVDSubtitle.Get());
}

TEST_F(SubtitleTest, AnExportForATitleNoLongerCurrentIsDropped) {
    AddTitle();
    // Export clears the log after this line, so the test relies on the scripted answer outlasting
    // that. With the titles no longer matching, neither the reset nor the registration may reach
    // the engine.
    m_sim->Log().Script(L"IOXUTitleSelection::GetCurrentTitle", 1);   // the export's title
    EXPECT_TRUE(Export(1, 0, m_host.c_str()).empty());
    EXPECT_EQ(0u, m_sim->Log().Count(L"IOXUEngine::SetSubtitleOption"));
}

TEST_F(SubtitleTest, WithoutTheMediaListNothingIsExported) {
    m_sim->Hide(IID_IOXUMediaList);
    m_sim->Log().Clear();
    // Called directly and not through Export, which would filter the log down to two calls. Here
    // no engine call of any kind may be logged.
    m_bay->SetSubtitleExport(1, 0, m_host.c_str());
    EXPECT_TRUE(m_sim->Log().Calls().empty()) << m_sim->Log().Dump();
}

TEST_F(SubtitleTest, PlaybackShowsSubtitlesOnlyOnDvdHdDvdAndBdmv) {
    struct Case {
        const char* what;
        LONG discType;
        BOOL option;
        LONG mode;
    };
    const Case cases[] = {
        {"DVD", DISC_DVD, TRUE, 3},       {"HD DVD", DISC_HDDVD, TRUE, 3},  {"BDMV", DISC_BDMV, TRUE, 3},
        {"AVCHD", DISC_AVCHD, TRUE, 0},   {"VCD", DISC_VCD, TRUE, 0},       {"DVD+VR", DISC_DVD_PLUS_VR, TRUE, 0},
        {"DVD, option off", DISC_DVD, FALSE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_sim->Project().discType = c.discType;
        // No case expects -7, so a mode of 0 proves that the call wrote it and did not just leave
        // it alone.
        m_sim->Playback().subtitleMode = -7;
        g_regOptEnableDVDSubtitle.Set(&c.option);
        m_bay->ApplySubtitleOption();
        EXPECT_EQ(c.mode, m_sim->Playback().subtitleMode);
        // The option is handed on even where the mode stays 0: AVCHD with the option on expects
        // mode 0 and option TRUE.
        EXPECT_EQ(c.option, m_sim->Project().subtitleOption);
    }
}

TEST_F(SubtitleTest, TheSubtitleOptionGoesToTheEngineFirstAndOnEveryChange) {
    const BOOL off = FALSE;
    const BOOL on = TRUE;
    // The counts are running totals. The first "off" is sent although nothing was on before,
    // giving 1; repeating it stays at 1, "on" makes 2, and the last "off" makes 3.
    const struct {
        const BOOL* value;
        size_t calls;
    } steps[] = {{&off, 1}, {&off, 1}, {&on, 2}, {&on, 2}, {&off, 3}};
    m_sim->Log().Clear();
    for (const auto& step : steps) {
        g_regOptEnableDVDSubtitle.Set(step.value);
        m_bay->ApplySubtitleOption();
        EXPECT_EQ(step.calls, m_sim->Log().Count(L"IOXUEngine::SetSubtitleOption"));
        EXPECT_EQ(L"IOXUEngine::SetSubtitleOption(" + std::to_wstring(*step.value) + L")",
                  m_sim->Log().LastText(L"IOXUEngine::SetSubtitleOption"));
    }
}

TEST_F(SubtitleTest, SubtitleAsDvdTypeNeedsAnExistingFileOfDvdType) {
    struct Case {
        const char* what;
        std::wstring path;
        LONG dvdType;
        LONG current;
        BOOL want;
    };
    // The file on disk and the DVD type are both needed. The third case has the type but no file,
    // the fourth the file but not the type, and both store FALSE.
    const Case cases[] = {
        {"a prepared DVD subtitle", m_host, 1, 0, TRUE},
        {"no title current: the first title is asked", m_host, 1, -1, TRUE},
        {"the file is gone", m_files / L"gone.xml", 1, 0, FALSE},
        {"not of DVD type", m_host, 0, 0, FALSE},
        {"no subtitle", L"", 0, 0, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Title(0).subtitle.path = c.path;
        Title(0).subtitle.dvdType = c.dvdType;
        m_sim->Project().currentTitle = c.current;
        BoolReg stored(HKEY_CURRENT_USER, GetHostRegistryKey(), L"SubtitleAsDVDType", FALSE);
        // 7 is neither TRUE nor FALSE, so a value that was never rewritten fails in every case. It
        // must be saved before the call and loaded again afterwards, because the call works on the
        // registry and not on this object.
        const BOOL sentinel = 7;
        stored.Set(&sentinel);
        ASSERT_TRUE(stored.Save());
        m_bay->StoreSubtitleAsDVDType();
        ASSERT_TRUE(stored.Load());
        EXPECT_EQ(c.want, stored.Get());
    }
    ::RegDeleteKeyValueW(HKEY_CURRENT_USER, GetHostRegistryKey(), L"SubtitleAsDVDType");
}

}  // namespace
}  // namespace rf::test
