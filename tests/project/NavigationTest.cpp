// The disc navigation entries and their default texts, the disc-type switch with its menu
// rebuild, and the menu flag word.
#include "tests/project/NaviFixture.h"

#include "platform/base/Result.h"

namespace rf::test {
namespace {

// Checks how the project object prepares the disc menu in a simulated engine: navigation entries,
// the rebuild after a disc-type switch, and the flag word. InitDiscNavigation looks for a root
// page first, so tests that expect entries call ShowMenus beforehand. SwitchDiscType leads to the
// same code when it has to rebuild the menu, between selecting the view and ending the set-up.
// Results are read from two places: the entries in m_sim->Project().navigation, and the call log,
// which tells whether an entry was really written and in which order the steps ran. Tables of
// cases share one project, so state left by one row reaches the next unless it is reset.
class NavigationTest : public NaviTest {
protected:
    NavigationTest() { m_bay = Open(); }

    // The engine's menus as a prepared project has them: the view in menu mode, a root page.
    void ShowMenus() {
        m_sim->Project().viewMode = 1;
        m_sim->Project().SyncMenus();
    }
    // Refers to the engine's own storage, so a test can seed an entry before InitDiscNavigation
    // and read the outcome afterwards.
    DiscNaviSetting& Entry(LONG group, LONG index) { return m_sim->Project().navigation[{group, index}]; }
    // Compares the whole log text, in which the settings pointer appears as ptr. Written(1, 0)
    // looks for "IOXUMenuAuthoring::SetDiscNaviSetting(1, 0, ptr)".
    bool Written(LONG group, LONG index) const {
        const std::wstring call =
            L"IOXUMenuAuthoring::SetDiscNaviSetting(" + std::to_wstring(group) + L", " + std::to_wstring(index) + L", ptr)";
        for (const std::wstring& text : CallsOf({L"IOXUMenuAuthoring::SetDiscNaviSetting"}))
            if (text == call) return true;
        return false;
    }
    // Returns the project to no titles between rows. The current title goes back to -1 along with
    // the list, since an old index would point at a title that is gone. The menus are left alone,
    // so one ShowMenus serves the whole table; the disc type stays as well.
    void ResetProject() {
        m_sim->Project().titles.clear();
        m_sim->Project().currentTitle = -1;
        m_sim->Project().navigation.clear();
        m_sim->Log().Clear();
    }

    Cinebay* m_bay = nullptr;
};

// The play entry is shown as soon as there is a title; the scene entry needs something to choose
// from, either a second title or a second chapter. The scene entry is written when its visibility
// has to change: one title of one chapter hides a shown entry, while two titles with the scenes
// already shown cause no write. Action -1 means that none is assigned.
TEST_F(NavigationTest, PlayAndSceneEntriesFollowTheTitlesAndChapters) {
    ShowMenus();
    struct Case {
        const char* what;
        int titles;
        int chapters;        // of each title
        bool sceneShownBefore;
        DWORD playShown;
        DWORD sceneShown;
        LONG sceneAction;
        bool sceneWritten;
    };
    const Case cases[] = {
        {"no titles", 0, 1, false, 0, 0, -1, false},
        {"one title, one chapter, scenes shown", 1, 1, true, 1, 0, -1, true},
        {"one title, five chapters", 1, 5, false, 1, 1, 1, true},
        {"one title, two chapters", 1, 2, false, 1, 1, 1, true},
        {"two titles of one chapter", 2, 1, false, 1, 1, 1, true},
        {"two titles, scenes already shown", 2, 1, true, 1, 1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetProject();
        for (int i = 0; i < c.titles; ++i) AddTitle(c.chapters);
        // Seeds a shown scene entry without a text. If it stays shown, it is not written and its
        // text stays empty, which is what the last check of the loop expects; the default text
        // goes to a newly shown entry.
        if (c.sceneShownBefore) {
            Entry(0, 1).dwShown = 1;
            Entry(0, 1).nAction = DiscNaviSetting::kActionSceneSelection;
        }
        m_bay->InitDiscNavigation();

        EXPECT_EQ(c.playShown, Entry(0, 0).dwShown);
        EXPECT_EQ(DiscNaviSetting::kActionPlay, Entry(0, 0).nAction);
        EXPECT_STREQ(L"IDS_MUTILAYER_ACTIONPLAY", Entry(0, 0).wszText);
        EXPECT_EQ(c.sceneShown, Entry(0, 1).dwShown);
        EXPECT_EQ(c.sceneAction, Entry(0, 1).nAction);
        EXPECT_EQ(c.sceneWritten, Written(0, 1));
        EXPECT_STREQ(c.sceneShown && !c.sceneShownBefore ? L"IDS_MUTILAYER_ACTIONSCENE" : L"", Entry(0, 1).wszText);
    }
}

// Default texts fill empty entries. The play entry keeps "Start" but still becomes visible, while
// the scene entry, which had no text, gets its default.
TEST_F(NavigationTest, ATextTheUserGaveIsKept) {
    ShowMenus();
    AddTitle(3);
    rf::CopyBounded(Entry(0, 0).wszText, MAX_PATH, L"Start");
    m_bay->InitDiscNavigation();
    EXPECT_STREQ(L"Start", Entry(0, 0).wszText);
    EXPECT_EQ(1u, Entry(0, 0).dwShown);
    EXPECT_STREQ(L"IDS_MUTILAYER_ACTIONSCENE", Entry(0, 1).wszText);
}

// Entries appear when the disc type can show subtitles and the title has a subtitle file. AVCHD
// separates the menu from playback: its entries are on, yet ApplySubtitleOption gives mode 0 where
// DVD gets 3.
TEST_F(NavigationTest, SubtitleEntriesOnlyOnDiscsThatShowSubtitles) {
    ShowMenus();
    struct Case {
        const char* what;
        LONG discType;
        bool subtitle;
        bool on;
        LONG playbackMode;   // after ApplySubtitleOption
    };
    const Case cases[] = {
        {"DVD", DISC_DVD, true, true, 3},
        {"BDMV", DISC_BDMV, true, true, 3},
        {"HD DVD", DISC_HDDVD, true, true, 3},
        {"AVCHD shows the entries but plays without", DISC_AVCHD, true, true, 0},
        {"VCD", DISC_VCD, true, false, 0},
        {"DVD-VR", DISC_DVD_MINUS_VR, true, false, 0},
        {"DVD without a subtitle file", DISC_DVD, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetProject();
        AddTitle();
        Title(0).subtitle.path = c.subtitle ? L"C:\\subtitles.xml" : L"";
        m_sim->Project().discType = c.discType;
        m_bay->InitDiscNavigation();

        EXPECT_EQ(c.on, m_sim->Project().subtitleOption != FALSE);
        // The registry option follows the subtitle file alone. For VCD with a file it is on
        // although the project's own subtitle option is off.
        EXPECT_EQ(c.subtitle, g_regOptEnableDVDSubtitle.Get() != FALSE);
        EXPECT_EQ(c.on ? 1u : 0u, m_sim->Log().Count(L"IOXUMenuAuthoring::SyncTitles"));
        EXPECT_EQ(c.on ? 1u : 0u, Entry(0, 2).dwShown);
        EXPECT_EQ(DiscNaviSetting::kActionSubtitleSetup, Entry(0, 2).nAction);
        EXPECT_STREQ(c.on ? L"IDS_CREATEDISC_SETTING" : L"", Entry(0, 2).wszText);
        EXPECT_EQ(c.on, Written(1, 0));
        EXPECT_EQ(c.on, Written(1, 1));
        if (c.on) {
            EXPECT_EQ(1u, Entry(1, 0).dwShown);
            // Group 1 holds the choices: index 0 turns subtitles off with stream -1, and index 1
            // selects stream 0.
            EXPECT_EQ(DiscNaviSetting::kActionSubtitleChoice, Entry(1, 0).nAction);
            EXPECT_EQ(-1, Entry(1, 0).nSubtitleStream);
            EXPECT_STREQ(L"IDS_CREATEDISC_NONE", Entry(1, 0).wszText);
            EXPECT_EQ(1u, Entry(1, 1).dwShown);
            EXPECT_EQ(DiscNaviSetting::kActionSubtitleChoice, Entry(1, 1).nAction);
            EXPECT_EQ(0, Entry(1, 1).nSubtitleStream);
            EXPECT_STREQ(L"IDS_CREATEDISC_SUBTITLE1", Entry(1, 1).wszText);
        }
        // ResetProject does not touch the playback state, so the 0 expected for AVCHD comes after
        // the 3 of the HD DVD row and has to be set, not merely left.
        m_bay->ApplySubtitleOption();
        EXPECT_EQ(c.playbackMode, m_sim->Playback().subtitleMode);
    }
}

TEST_F(NavigationTest, WithoutARootMenuNoEntryIsTouched) {
    AddTitle(5);
    m_sim->Log().Clear();
    m_bay->InitDiscNavigation();   // the view was never set up: no root page
    EXPECT_EQ(1u, m_sim->Log().Count(L"IOXUMenuAuthoring::GetPageInfo"));
    EXPECT_TRUE(CallsOf({L"IOXUMenuAuthoring::GetDiscNaviSetting", L"IOXUMenuAuthoring::SetDiscNaviSetting",
                         L"IOXUEngine::SetSubtitleOption"})
                    .empty());

    // The root page is put in place first, so the hidden interface is the one reason left for
    // doing nothing. This time not even GetPageInfo may be logged.
    ShowMenus();
    m_sim->Hide(IID_IOXUMenuAuthoring);
    m_sim->Log().Clear();
    m_bay->InitDiscNavigation();
    EXPECT_TRUE(m_sim->Log().Calls().empty()) << m_sim->Log().Dump();
}

const std::vector<const wchar_t*> kSetUpCalls = {L"IOXUEngine::SetDiscType", L"IOXUMenuAuthoring::SetupView",
                                                 L"IOXUMenuAuthoring::SelectView", L"IOXUMenuAuthoring::GetPageInfo",
                                                 L"IOXUMenuAuthoring::EndSetup"};

// The set-up calls a rebuild must log, in this order. GetPageInfo is the root-page lookup made by
// InitDiscNavigation, so its place shows that the entries are prepared after the view is selected
// and before the set-up ends.
std::vector<std::wstring> Rebuild(LONG discType) {
    return {L"IOXUEngine::SetDiscType(" + std::to_wstring(discType) + L")",
            L"IOXUMenuAuthoring::SetupView(null, {0,0,0,0}, 1, 1)", L"IOXUMenuAuthoring::SelectView(1)",
            L"IOXUMenuAuthoring::GetPageInfo(-1, 0, ptr, 0)", L"IOXUMenuAuthoring::EndSetup()"};
}

std::vector<std::wstring> SwitchOnly(LONG discType) {
    return {L"IOXUEngine::SetDiscType(" + std::to_wstring(discType) + L")"};
}

class SwitchDiscTypeTest : public NavigationTest {
protected:
    // Clears the log, checks the result and returns the set-up calls in logged order, leaving
    // other engine calls out. The full log stays available, so a test can look at further calls of
    // the same switch.
    std::vector<std::wstring> Switch(LONG discType, HRESULT want) {
        m_sim->Log().Clear();
        EXPECT_EQ(want, m_bay->SwitchDiscType(discType));
        std::vector<std::wstring> calls;
        for (const sim::SimCall& call : m_sim->Log().Calls())
            for (const wchar_t* name : kSetUpCalls)
                if (call.Name() == name) calls.push_back(call.Text());
        return calls;
    }
};

// DVD-VR has no menu, so going there changes just the type and returns S_FALSE. The return to BDMV
// rebuilds and gives S_OK, and the following change to DVD finds the menu standing and returns
// S_FALSE again. With three chapters in the title, the rebuilt navigation also shows the scene
// entry.
TEST_F(SwitchDiscTypeTest, BackFromADiscWithoutMenuRebuildsTheMenuSetUp) {
    m_sim->Project().discType = DISC_BDMV;
    AddTitle(3);
    const BOOL withMenu = TRUE;
    g_regIncludeMenu.Set(&withMenu);
    EXPECT_EQ(SwitchOnly(DISC_DVD_MINUS_VR), Switch(DISC_DVD_MINUS_VR, S_FALSE));
    EXPECT_EQ(Rebuild(DISC_BDMV), Switch(DISC_BDMV, S_OK));
    const std::vector<std::wstring> order = {L"IOXUMenuAuthoring::SelectView(1)",
                                             L"IOXUTemplateLibrary::GetPageTemplateInfo(ptr, 0)",
                                             L"IOXUMenuAuthoring::GetPageInfo(-1, 0, ptr, 0)",
                                             L"IOXUMenuAuthoring::EndSetup()"};
    EXPECT_EQ(order, CallsOf({L"IOXUMenuAuthoring::SelectView", L"IOXUTemplateLibrary::GetPageTemplateInfo",
                              L"IOXUMenuAuthoring::GetPageInfo", L"IOXUMenuAuthoring::EndSetup"}))
        << "the default template comes before the navigation entries";
    EXPECT_EQ(DISC_BDMV, m_sim->Project().discType);
    EXPECT_STREQ(L"IDS_MUTILAYER_ACTIONPLAY", Entry(0, 0).wszText) << "the navigation was prepared again";
    EXPECT_EQ(1u, Entry(0, 1).dwShown);

    EXPECT_EQ(SwitchOnly(DISC_DVD), Switch(DISC_DVD, S_FALSE)) << "the menu stands now";
}

// DVD+VR forces a rebuild in both directions although it has a menu. The order of the rows
// matters: DivX takes the menu down, AVCREC has none either, and so AVCHD in the last row has to
// rebuild. Moved to the front, that row would not have the tear-down before it.
TEST_F(SwitchDiscTypeTest, OnlyATornDownMenuOrDvdPlusVrRebuilds) {
    struct Case {
        const char* what;
        LONG from;
        LONG to;
        bool rebuild;
        HRESULT result;
    };
    const Case cases[] = {
        {"DVD to BDMV", DISC_DVD, DISC_BDMV, false, S_FALSE},
        {"DVD to DVD+VR", DISC_DVD, DISC_DVD_PLUS_VR, true, S_OK},
        {"DVD+VR to DVD", DISC_DVD_PLUS_VR, DISC_DVD, true, S_OK},
        {"DVD to DivX", DISC_DVD, DISC_DIVX, false, S_FALSE},
        {"DivX to AVCREC", DISC_DIVX, DISC_AVCREC, false, S_FALSE},
        {"AVCREC to AVCHD after the tear-down", DISC_AVCREC, DISC_AVCHD, true, S_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Sets the starting type directly in the engine, not through a switch, so the menu state
        // left by the previous row is kept.
        m_sim->Project().discType = c.from;
        EXPECT_EQ(c.rebuild ? Rebuild(c.to) : SwitchOnly(c.to), Switch(c.to, c.result));
    }
}

// A failed SetupView or SelectView ends the rebuild before EndSetup, hence the 0; in the last row
// EndSetup is the failing call itself and is counted once.
TEST_F(SwitchDiscTypeTest, AFailedSetUpIsReturned) {
    struct Case {
        const char* what;
        const wchar_t* call;
        HRESULT failure;
        size_t endSetups;
    };
    const Case cases[] = {
        {"set-up", L"IOXUMenuAuthoring::SetupView", E_FAIL, 0},
        {"view", L"IOXUMenuAuthoring::SelectView", E_ACCESSDENIED, 0},
        {"end of set-up", L"IOXUMenuAuthoring::EndSetup", E_UNEXPECTED, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_sim->Project().discType = DISC_DVD;
        // Going to BDAV takes the menu down, so the switch back to DVD must rebuild and reaches
        // the scripted call. A scripted failure serves one call: in the second row SetupView has
        // to succeed again for E_ACCESSDENIED from SelectView to come back.
        Switch(DISC_BDAV, S_FALSE);
        m_sim->Log().Script(c.call, c.failure);
        Switch(DISC_DVD, c.failure);
        EXPECT_EQ(c.endSetups, m_sim->Log().Count(L"IOXUMenuAuthoring::EndSetup"));
    }

    Switch(DISC_BDAV, S_FALSE);
    m_sim->Hide(IID_IOXUMenuAuthoring);
    Switch(DISC_DVD, E_NOINTERFACE);
}

TEST_F(SwitchDiscTypeTest, WithoutAnEngineNothingIsSwitched) {
    Close();
    Cinebay* bay = Open(false);
    // Called on the new pointer, because the Switch helper works on m_bay, which dates from before
    // Close.
    EXPECT_EQ(E_FAIL, bay->SwitchDiscType(DISC_BDMV));
}

// The loop takes in -1 too: a value that is not one of the four types counts as having a menu.
TEST(MenuDiscType, OnlyDvdVrDivXBdavAndAvcrecHaveNoMenu) {
    for (int type = -1; type <= 14; ++type) {
        SCOPED_TRACE(type);
        const bool noMenu = type == DISC_DVD_MINUS_VR || type == DISC_DIVX || type == DISC_BDAV || type == DISC_AVCREC;
        EXPECT_EQ(noMenu ? FALSE : TRUE, Cinebay::IsMenuDiscType(type));
    }
}

// The word is put together from parts. DVD with behaviour 1 gives 0x4002 | 0x40 | 0x8100 = 0xC142;
// DVD-VR with the same options lacks 0x8100 and gives 0x4042. VCD adds 0x4 although the thumbnail
// option is off. Without a menu the result is 0x1, even with both thumbnail options on.
TEST_F(NavigationTest, MenuFlagsFollowTheOptionsAndTheDiscType) {
    struct Case {
        const char* what;
        BOOL withMenu;
        int behavior;
        BOOL thumbIndex;
        BOOL motionThumb;
        LONG discType;
        ULONGLONG want;
    };
    const Case cases[] = {
        {"no menu", FALSE, 1, TRUE, TRUE, DISC_DVD, 0x1},
        {"DVD, behaviour 1", TRUE, 1, FALSE, FALSE, DISC_DVD, 0xC142},
        {"behaviour 0, thumbnails and motion", TRUE, 0, TRUE, TRUE, DISC_DVD, 0x2002 | 0x4 | 0x20 | 0x40 | 0x8100},
        {"VCD always has the thumbnail index", TRUE, 1, FALSE, FALSE, DISC_VCD, 0x4002 | 0x4 | 0x40 | 0x8100},
        {"another behaviour on DVD+VR", TRUE, 5, FALSE, FALSE, DISC_DVD_PLUS_VR, 0x20000 | 0x40 | 0x100},
        {"DVD-VR has no output flags", TRUE, 1, FALSE, FALSE, DISC_DVD_MINUS_VR, 0x4042},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_regOptPlaybackBehavior.Set(&c.behavior);
        g_regThumbIndex.Set(&c.thumbIndex);
        g_regMotionThumb.Set(&c.motionThumb);
        m_sim->Project().discType = c.discType;
        // Bits from outside the expected words are put in first, so the comparison fails if new
        // flags are merged into the old word instead of replacing it.
        m_sim->Project().menuFlags = 0xDEAD0000;
        EXPECT_TRUE(m_bay->UpdateMenuFlags(c.withMenu));
        EXPECT_EQ(c.want, m_sim->Project().menuFlags);
    }

    m_sim->Log().Script(L"IOXUMenuAuthoring::SetMenuFlags", E_FAIL);
    EXPECT_FALSE(m_bay->UpdateMenuFlags(TRUE)) << "the engine refused the word";
    m_sim->Hide(IID_IOXUMenuAuthoring);
    EXPECT_FALSE(m_bay->UpdateMenuFlags(FALSE));
}

}  // namespace
}  // namespace rf::test
