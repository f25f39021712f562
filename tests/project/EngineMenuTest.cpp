// The engine's preparation at start-up against the simulated engine: the two start-up stages and
// their progress, the menu flag word, the default template, the navigation entries, the burn
// settings, the favourite-menu file and the small menu-option helpers.
#include "tests/support/ProjectFixture.h"


#include <shlobj.h>

#include <cstring>

namespace rf::test {
namespace {

// The length excludes the terminating null, so the file holds the text alone.
bool WriteText(const std::wstring& path, const char* text) { return WriteBytes(path, text, strlen(text)); }

class EngineMenuTest : public ProjectTest {
protected:
    // The parent folders stand before their children because CreateDirectoryW makes only the last
    // part of a path. The names are appended directly, so the library path has to end in a
    // backslash. The tree gives two topics with two templates each, and the indexes in the tests
    // below rely on their order.
    EngineMenuTest() {
        const std::wstring lib = m_library.Path();
        for (const wchar_t* f : {L"Basic", L"Basic\\Classic", L"Basic\\Filmstrip", L"Travel", L"Travel\\Postcard",
                                 L"Travel\\Road"})
            EXPECT_TRUE(::CreateDirectoryW((lib + f).c_str(), nullptr));
        EXPECT_TRUE(WriteText(lib + L"Basic\\Classic\\template.ini", "[Template]\r\nButtons=6\r\n"));
        EXPECT_TRUE(WriteText(lib + L"Basic\\Filmstrip\\template.ini", "[Template]\r\nButtons=4\r\n"));
        // This template alone limits its buttons. It accepts 2 or 6 and has 6 as its own number,
        // so a request for 4 is refused, which the template test below makes use of.
        EXPECT_TRUE(WriteText(lib + L"Travel\\Postcard\\template.ini", "[Template]\r\nButtons=6\r\nAllowedButtons=2,6\r\n"));
        EXPECT_TRUE(WriteText(lib + L"Travel\\Road\\template.ini", "[Template]\r\nButtons=4\r\n"));
        EXPECT_EQ(S_OK, m_sim->Templates().Load(lib));
        // The user's own favourite-menu file is not the tests' to touch: the option names one.
        g_regMenuFavoriteFile.Set(L"C:\\elsewhere\\Favorite.fl");
    }

    void SetBehavior(int behavior) { g_regOptPlaybackBehavior.Set(&behavior); }
    // The text goes through the same registry class the options use. Set changes the object only,
    // and Save brings it into the test's key, so this has to run before the code that reads the
    // default.
    void StoreText(LPCWSTR name, LPCWSTR text) {
        StringReg value(HKEY_CURRENT_USER, m_key.Path().c_str(), name, FALSE, FALSE);
        value.Set(text);
        EXPECT_TRUE(value.Save());
    }
    std::wstring Last(const wchar_t* name) const { return m_sim->Log().LastText(name); }
    size_t Count(const wchar_t* name) const { return m_sim->Log().Count(name); }
    // In group 0 the tests look at entry 0 for playing, 1 for the scenes and 2 for the subtitles.
    // Group 1 holds the subtitle choices, beginning with the one for none.
    const DiscNaviSetting& Navi(LONG group, LONG index) { return m_sim->Project().navigation[{group, index}]; }

    ScratchFolder m_library;
};

TEST_F(EngineMenuTest, ANewProjectGetsTheMenuFlagWordOfItsOptionsAndDiscType) {
    struct Case {
        const char* what;
        int discType;
        int behavior;
        BOOL thumbIndex;
        BOOL motionThumb;
        ULONGLONG want;
    };
    // Each word is put together from parts. Behaviour 1 gives 0x4002, 0 gives 0x2002 and 2 gives
    // 0x20000; the thumbnail index adds 0x4, the moving thumbnails 0x20, and 0x40 is in all rows.
    // The output flags of the disc type come last. The second row therefore comes to 0xA166.
    const Case cases[] = {
        {"DVD, behaviour 1", DISC_DVD, 1, FALSE, FALSE, 0x4002 | 0x40 | 0x8100},
        {"DVD, behaviour 0 with both thumbnails", DISC_DVD, 0, TRUE, TRUE, 0x2002 | 0x4 | 0x20 | 0x40 | 0x8100},
        {"DVD, another behaviour", DISC_DVD, 2, FALSE, FALSE, 0x20000 | 0x40 | 0x8100},
        {"VCD has a thumbnail index anyway", DISC_VCD, 1, FALSE, FALSE, 0x4002 | 0x4 | 0x40 | 0x8100},
        {"DVD+VR", DISC_DVD_PLUS_VR, 1, FALSE, FALSE, 0x4002 | 0x40 | 0x100},
        {"DVD-VR has no output flag", DISC_DVD_MINUS_VR, 1, FALSE, FALSE, 0x4002 | 0x40},
        {"BDMV", DISC_BDMV, 1, FALSE, FALSE, 0x4002 | 0x40 | 0x8100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The flag word is built only while the engine's own word is 0, so an engine used by an
        // earlier row would keep the earlier word.
        m_sim = sim::CSimEngine::Create();
        m_engine = m_sim->Get<IOXUEngine>();
        m_sim->Project().workFolder = m_engineWork.Path();
        Store(L"DiskType", c.discType);
        Cinebay* bay = Open();
        SetBehavior(c.behavior);
        g_regThumbIndex.Set(&c.thumbIndex);
        g_regMotionThumb.Set(&c.motionThumb);
        // Open itself switches the menu on for a DVD, so the option is cleared after it. TRUE
        // below then comes from PrepareEngineMenu, and is expected even for DVD-VR.
        const BOOL off = FALSE;
        g_regIncludeMenu.Set(&off);
        bay->PrepareEngineMenu();
        EXPECT_EQ(c.want, m_sim->Project().menuFlags);
        EXPECT_TRUE(g_regIncludeMenu.Get());
        Close();
    }
    const BOOL off = FALSE;
    g_regThumbIndex.Set(&off);
}

TEST_F(EngineMenuTest, AnEngineWordOfItsOwnIsLeftAsItIs) {
    Cinebay* bay = Open();
    m_sim->Project().menuFlags = 0x1;
    const BOOL off = FALSE;
    g_regIncludeMenu.Set(&off);
    m_sim->Log().Clear();
    // S_FALSE tells the caller that nothing was applied. The log was cleared just before, so the
    // zero counts below cover this call alone.
    EXPECT_EQ(S_FALSE, bay->ApplyMenuOptions(0x1));
    EXPECT_EQ(0x1u, m_sim->Project().menuFlags);
    EXPECT_EQ(0u, Count(L"IOXUMenuAuthoring::SetMenuFlags"));
    EXPECT_EQ(0u, Count(L"IOXUMenuAuthoring::SetAutoMenuTimeout"));
    EXPECT_FALSE(g_regIncludeMenu.Get()) << "not even \"IncludeMenu\" changes";

    // A prepared project keeps its word through the start-up as well.
    m_sim->Project().menuFlags = 0x4002;
    bay->PrepareEngineMenu();
    EXPECT_EQ(0x4002u, m_sim->Project().menuFlags);
}

TEST_F(EngineMenuTest, TheMenuOptionsSetTheAutomaticTimeout) {
    Cinebay* bay = Open();
    const BOOL on = TRUE;
    g_regAutoMenuTimeout.Set(&on);
    EXPECT_EQ(S_OK, bay->ApplyMenuOptions(0));
    EXPECT_EQ(L"IOXUMenuAuthoring::SetAutoMenuTimeout(1, 0)", Last(L"IOXUMenuAuthoring::SetAutoMenuTimeout"));
    EXPECT_STREQ(L"C:\\elsewhere\\Favorite.fl", g_regMenuFavoriteFile.GetString()) << "a chosen file stays chosen";
    // The options are global objects that outlive the fixture, so a changed value has to be put
    // back before the next test.
    const BOOL off = FALSE;
    g_regAutoMenuTimeout.Set(&off);
}

TEST_F(EngineMenuTest, TheDefaultTemplateFollowsTheRegistryDefaults) {
    // Basic: Classic (6 buttons), Filmstrip (4); Travel: Postcard (2 or 6), Road (4). All: the four.
    struct Case {
        const char* what;
        const wchar_t* topic;   // null: no "TopicDefault"
        int templateIndex;      // -100: no "TemplateDefault"
        int buttons;            // -100: no "ButtonsDefault"
        const wchar_t* want;
    };
    // The wanted text lists topic, template, buttons and a constant 1. Without a topic the stored
    // template 1 and buttons 2 have no effect, and the result is (0, 0, 4, 1). For "all" the topic
    // is -1 and the index counts through the four templates, so 9 is clamped to 3. For Travel with
    // 0 buttons the number first becomes 4, which Postcard refuses, so its own 6 is taken.
    const Case cases[] = {
        {"nothing stored", nullptr, 1, 2, L"(0, 0, 4, 1)"},
        {"a topic in another case", L"tRAVEL", 1, 4, L"(1, 1, 4, 1)"},
        {"all, the template clamped to the whole list", L"all", 9, 2, L"(-1, 3, 2, 1)"},
        {"buttons below 1 become 4, refused 4 the template's own", L"Travel", 0, 0, L"(1, 0, 6, 1)"},
        {"too many buttons take the template's default", L"Basic", 1, 9, L"(0, 1, 4, 1)"},
        {"an unknown topic keeps the first template", L"Nowhere", 1, 2, L"(0, 0, 2, 1)"},
        {"a topic without template or buttons", L"Travel", -100, -100, L"(1, 0, 6, 1)"},
    };
    for (const Case& c : cases) {
        // The key is emptied for each row, so a value the row leaves out is really missing and not
        // left over from the row before.
        SCOPED_TRACE(c.what);
        ::RegDeleteTreeW(HKEY_CURRENT_USER, m_key.Path().c_str());
        if (c.topic) StoreText(L"TopicDefault", c.topic);
        if (c.templateIndex != -100) Store(L"TemplateDefault", c.templateIndex);
        if (c.buttons != -100) Store(L"ButtonsDefault", c.buttons);
        m_sim = sim::CSimEngine::Create();
        m_engine = m_sim->Get<IOXUEngine>();
        m_sim->Project().workFolder = m_engineWork.Path();
        EXPECT_EQ(S_OK, m_sim->Templates().Load(m_library.Path()));
        Cinebay* bay = Open();
        bay->PrepareEngineMenu();
        EXPECT_EQ(std::wstring(L"IOXUTemplateLibrary::SelectTemplate") + c.want,
                  Last(L"IOXUTemplateLibrary::SelectTemplate"));
        // One call is expected, so an unsuitable number of buttons is sorted out before the
        // selection and not by trying again after a refusal.
        EXPECT_EQ(1u, Count(L"IOXUTemplateLibrary::SelectTemplate"));
        Close();
    }
}

TEST_F(EngineMenuTest, ARefusedTemplateFallsBackToTheFirstAndAChosenOneStays) {
    Cinebay* bay = Open();
    ComPtr<IOXUMenuAuthoring> menus = m_sim->Get<IOXUMenuAuthoring>();
    const RECT none = {};
    // The template is applied directly here, without PrepareEngineMenu, so the view that the
    // preparation would set up has to be made by the test.
    ASSERT_EQ(S_OK, menus->SetupView(nullptr, &none, 1, 1));
    StoreText(L"TopicDefault", L"Travel");
    Store(L"TemplateDefault", 1);
    m_sim->Log().Script(L"IOXUTemplateLibrary::SelectTemplate", E_FAIL);
    EXPECT_EQ(S_OK, bay->ApplyDefaultMenuTemplate());
    // The two calls are the refused one and the fallback. The fallback asks for the first
    // template's own number of buttons, which is 6 for Classic, and does not reuse the number
    // meant for the refused template.
    EXPECT_EQ(2u, Count(L"IOXUTemplateLibrary::SelectTemplate"));
    EXPECT_EQ(L"IOXUTemplateLibrary::GetDefaultButtons(0, 0)", Last(L"IOXUTemplateLibrary::GetDefaultButtons"));
    EXPECT_EQ(L"IOXUTemplateLibrary::SelectTemplate(0, 0, 6, 1)", Last(L"IOXUTemplateLibrary::SelectTemplate"));

    // The root page now carries Travel's second template: a second run selects nothing.
    m_sim->Project().rootMenu[0].templateInfo.llCategory = 1;
    m_sim->Project().rootMenu[0].templateInfo.llTemplate = 1;
    EXPECT_EQ(S_FALSE, bay->ApplyDefaultMenuTemplate());
    EXPECT_EQ(2u, Count(L"IOXUTemplateLibrary::SelectTemplate"));

    const BOOL off = FALSE;
    g_regIncludeMenu.Set(&off);
    m_sim->Log().Clear();
    EXPECT_EQ(S_FALSE, bay->ApplyDefaultMenuTemplate());
    EXPECT_TRUE(m_sim->Log().Calls().empty()) << "a disc without a menu gets no template";
}

TEST_F(EngineMenuTest, TheBurnJobGetsTheStartUpSettings) {
    Cinebay* bay = Open();
    // The old content is filled with 0xAB, so bytes that the start-up fails to write would show in
    // the comparison instead of passing for zeros.
    std::memset(static_cast<void*>(&m_sim->Burn().settings), 0xAB, sizeof(BurnSettings));
    bay->PrepareEngineMenu();
    ASSERT_TRUE(m_sim->Burn().hasSettings);
    BYTE want[1596] = {};
    // Each pair is a byte offset and the value expected there; all other bytes must be 0. The last
    // word starts at 1592 and ends with byte 1595, the end of the compared block.
    const LONG words[][2] = {{8, 1}, {16, -1}, {20, 1}, {1592, 4}};
    for (const auto& word : words) std::memcpy(want + word[0], &word[1], 4);
    EXPECT_EQ(0, std::memcmp(want, &m_sim->Burn().settings, sizeof(want)));
    ComPtr<IOXUBurningEngine> burner;
    EXPECT_EQ(S_OK, bay->GetBurningEngine(burner.put()));
    EXPECT_TRUE(burner);
}

TEST_F(EngineMenuTest, BothStagesReportTheirProgress) {
    for (int i = 0; i < 6; ++i) m_sim->Project().AddTitle(L"Clip " + std::to_wstring(i), i == 2 ? 2 : 0, 60 * sim::kSecond);
    // Three titles lack a thumbnail, but title 2 is a slide show. This separates the two
    // conditions for a reset: a missing thumbnail alone is not enough.
    for (int i : {1, 2, 4}) m_sim->Project().titles[static_cast<size_t>(i)].hasThumbnail = false;
    Cinebay* bay = Open();
    m_events.Clear();
    m_sim->Log().Clear();
    bay->PrepareEngineMenu();
    // 0.3 after the menu setup, 0.31 + i x 0.64 / 6 for every third title, 0.95 at the end.
    const std::vector<std::wstring> want = {
        L"begin RF_PREPARE_OXUMENU", L"RF_PREPARE_OXUMENU 0.30", L"RF_PREPARE_OXUMENU 0.31",
        L"RF_PREPARE_OXUMENU 0.63",  L"RF_PREPARE_OXUMENU 0.95", L"end RF_PREPARE_OXUMENU",
        L"begin RF_PREPARE_BURNSETTING", L"end RF_PREPARE_BURNSETTING",
    };
    // With six titles the reports come from titles 0 and 3: 0.31 for the first and 0.31 + 3 x 0.64
    // / 6 = 0.63 for the second. The order is compared too, so the burn stage may begin only after
    // the menu stage has ended.
    EXPECT_EQ(want, m_events.StageLog());
    // Titles 1 and 4 (video) are made ready again; title 2, a slide show, is not.
    EXPECT_EQ(2u, Count(L"IOXUMediaList::ResetItem"));
    EXPECT_EQ(L"IOXUMediaList::ResetItem(4, 0, 0)", Last(L"IOXUMediaList::ResetItem"));
    EXPECT_TRUE(m_sim->Project().selectionPrepared);
    EXPECT_EQ(L"IOXUMenuAuthoring::SetupView(null, {0,0,0,0}, 1, 1)", Last(L"IOXUMenuAuthoring::SetupView"));
    EXPECT_EQ(1u, Count(L"IOXUMenuAuthoring::EndSetup"));
}

TEST_F(EngineMenuTest, WithoutAnyOfItsInterfacesNothingIsPreparedAndTheStagesAreSkipped) {
    const struct {
        const char* what;
        const IID* iid;
    } cases[] = {
        {"no disc manager", &IID_IOXUDiscManager},
        {"no burn job", &IID_IOXUBurnJob},
        {"no template library", &IID_IOXUTemplateLibrary},
        {"no menu authoring", &IID_IOXUMenuAuthoring},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_sim = sim::CSimEngine::Create();
        m_engine = m_sim->Get<IOXUEngine>();
        m_sim->Project().workFolder = m_engineWork.Path();
        Cinebay* bay = Open();
        m_events.Clear();
        // The interface is hidden after Open, so the opening still finds all it needs and the
        // preparation alone meets the gap. The log is cleared after that as well, since it must
        // stay empty: the interfaces are all checked before the first engine call.
        m_sim->Hide(*c.iid);
        m_sim->Log().Clear();
        bay->PrepareEngineMenu();
        EXPECT_TRUE(m_events.stages.empty()) << "neither stage begins";
        EXPECT_TRUE(m_sim->Log().Calls().empty()) << m_sim->Log().Dump();
        EXPECT_FALSE(m_sim->Burn().hasSettings);
        Close();
    }
}

TEST_F(EngineMenuTest, AStoredSettingTellsTheImportPage) {
    for (bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "stored" : "none");
        // The content is all zeros, so what counts for the message is that a setting of the right
        // size exists.
        if (stored) m_sim->Project().discSetting.assign(sizeof(ProjectDiscSetting), 0);
        Cinebay* bay = Open();
        m_events.Clear();
        bay->PrepareEngineMenu();
        Close();
        // This has to stop the test on a mismatch, because the lines below read the first message
        // and there may be none.
        ASSERT_EQ(stored ? std::vector<UINT>{kMsgSetPostImportMenuMode} : std::vector<UINT>{}, m_events.Numbers(true));
        if (stored) {
            EXPECT_EQ(1u, m_events.messages[0].wParam);
            EXPECT_EQ(0, m_events.messages[0].lParam);
        }
    }
}

TEST_F(EngineMenuTest, TheStartUpGivesTheRootMenuItsNavigationEntries) {
    struct Case {
        const char* what;
        int titles;
        int chapters;           // of each title
        bool subtitle;
        bool sceneShown;
    };
    // There is a choice of scenes when there is more than one title or more than one chapter. One
    // title with five chapters and two titles with one chapter each both show the entry; one title
    // with one chapter hides it and sets its action to -1.
    const Case cases[] = {
        {"one title, five chapters", 1, 5, false, true},
        {"one title, one chapter", 1, 1, false, false},
        {"two titles", 2, 1, false, true},
        {"a subtitle file", 1, 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_sim = sim::CSimEngine::Create();
        m_engine = m_sim->Get<IOXUEngine>();
        m_sim->Project().workFolder = m_engineWork.Path();
        for (int i = 0; i < c.titles; ++i) m_sim->Project().AddTitle(L"Clip", 0, 60 * sim::kSecond, c.chapters);
        if (c.subtitle) m_sim->Project().titles[0].subtitle.path = L"C:\\subs\\one.xml";
        // The scene entry was shown before: it is hidden only when there is no choice.
        DiscNaviSetting scene;
        // Starting with a visible entry makes the hidden case a real change. An entry that began
        // hidden would pass even if the start-up did not touch it.
        scene.dwShown = 1;
        scene.nAction = 1;
        m_sim->Project().navigation[{0, 1}] = scene;
        Cinebay* bay = Open();
        bay->PrepareEngineMenu();
        EXPECT_EQ(1u, Navi(0, 0).dwShown);
        EXPECT_STREQ(L"IDS_MUTILAYER_ACTIONPLAY", Navi(0, 0).wszText);
        EXPECT_EQ(c.sceneShown ? 1u : 0u, Navi(0, 1).dwShown);
        EXPECT_EQ(c.sceneShown ? 1 : -1, Navi(0, 1).nAction);
        EXPECT_EQ(c.subtitle ? 1u : 0u, Navi(0, 2).dwShown);
        EXPECT_EQ(3, Navi(0, 2).nAction);
        EXPECT_EQ(c.subtitle ? TRUE : FALSE, m_sim->Project().subtitleOption);
        EXPECT_EQ(c.subtitle ? TRUE : FALSE, g_regOptEnableDVDSubtitle.Get());
        if (c.subtitle) {
            EXPECT_STREQ(L"IDS_CREATEDISC_SETTING", Navi(0, 2).wszText);
            // The first choice stands for no subtitle and has stream -1. The subtitle file follows
            // as stream 0, so the stream number is one less than the place in the group.
            EXPECT_EQ(-1, Navi(1, 0).nSubtitleStream);
            EXPECT_STREQ(L"IDS_CREATEDISC_NONE", Navi(1, 0).wszText);
            EXPECT_EQ(0, Navi(1, 1).nSubtitleStream);
            EXPECT_EQ(5, Navi(1, 1).nAction);
        }
        Close();
    }
}

// The entry gets a text before the start-up. The default text must not replace it, but the entry
// still has to become visible.
TEST_F(EngineMenuTest, ANamedEntryKeepsItsText) {
    m_sim->Project().AddTitle(L"Clip", 0, 60 * sim::kSecond);
    DiscNaviSetting play;
    ::lstrcpyW(play.wszText, L"Watch");
    m_sim->Project().navigation[{0, 0}] = play;
    Open()->PrepareEngineMenu();
    EXPECT_STREQ(L"Watch", Navi(0, 0).wszText);
    EXPECT_EQ(1u, Navi(0, 0).dwShown);
}

TEST_F(EngineMenuTest, AnEmptyFavoriteOptionKeepsAnExistingFileAndNamesIt) {
    WCHAR appData[MAX_PATH] = L"";
    ASSERT_EQ(S_OK, ::SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData));
    const std::wstring folder = std::wstring(appData) + L"\\Veltrane\\Framewright\\9.0\\MyMenu\\";
    const std::wstring file = folder + L"Default.fl";
    // The test deletes this file at its end, so it must stop here if one exists already, before
    // anything is changed.
    ASSERT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(file.c_str())) << "the test prefix holds no favourites";
    // This call also makes the missing folders in between. It reports success only if it created
    // the folder, so a folder that is already there stops the test too.
    ASSERT_EQ(ERROR_SUCCESS, ::SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr));
    ASSERT_TRUE(WriteText(file, "favourite menus"));

    g_regMenuFavoriteFile.Set(L"");
    Cinebay* bay = Open();
    EXPECT_EQ(S_OK, bay->ApplyMenuOptions(0));
    EXPECT_EQ(file, std::wstring(g_regMenuFavoriteFile.GetString()));
    // A second registry object reads the value back from the key. The check on the global option
    // alone would pass without anything having been saved.
    StringReg stored(HKEY_CURRENT_USER, m_key.Path().c_str(), L"MenuFavoriteFile", FALSE, FALSE);
    EXPECT_TRUE(stored.Load());
    EXPECT_EQ(file, std::wstring(stored.GetString())) << "the option saves itself";

    char content[32] = {};
    DWORD read = 0;
    UniqueHandle handle(::CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(handle) << "the file was deleted";
    // One byte of the zeroed buffer is kept back, so the text read is always terminated for the
    // comparison.
    ASSERT_TRUE(::ReadFile(handle.get(), content, sizeof(content) - 1, &read, nullptr));
    EXPECT_STREQ("favourite menus", content);
    // The file was opened without sharing, so it cannot be deleted until this handle is closed.
    handle.reset();
    ::DeleteFileW(file.c_str());
    // Only the folders made here, and only while nothing else is in them.
    for (const wchar_t* part : {L"\\Veltrane\\Framewright\\9.0\\MyMenu", L"\\Veltrane\\Framewright\\9.0",
                                L"\\Veltrane\\Framewright", L"\\Veltrane"})
        ::RemoveDirectoryW((std::wstring(appData) + part).c_str());
}

TEST_F(EngineMenuTest, OutputFlagsFollowTheEnginesDiscType) {
    Cinebay* bay = Open();
    const struct {
        LONG discType;
        ULONGLONG want;
    } cases[] = {
        {DISC_VCD, 0x8100}, {DISC_DVD, 0x8100}, {DISC_SVCD, 0x8100}, {DISC_MINIDVD, 0}, {DISC_DVD_PLUS_VR, 0x100},
        {DISC_DVD_MINUS_VR, 0}, {DISC_BDAV, 0}, {DISC_BDMV, 0x8100}, {DISC_AVCHD, 0x8100}, {DISC_AVCREC, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.discType);
        // The type is changed in the engine after Open, while the settings keep theirs. The flags
        // must follow the engine.
        m_sim->Project().discType = c.discType;
        // The caller's word starts with a bit of its own, which must survive: a DVD gives 0x1000 |
        // 0x8100 = 0x9100. A function that assigned its flags instead of adding them would lose
        // it.
        ULONGLONG flags = 0x1000;
        bay->GetOutputFlags(&flags);
        EXPECT_EQ(0x1000 | c.want, flags);
    }
    m_sim->Log().Script(L"IOXUEngine::GetDiscType", -1);
    ULONGLONG flags = 0x1000;
    bay->GetOutputFlags(&flags);
    EXPECT_EQ(0x1000u, flags) << "a negative disc type adds nothing";
    EXPECT_EQ(E_POINTER, bay->GetOutputFlags(nullptr));
}

// Types 6, 7, 8 and 12 give mode 2 and the others 1, including codes outside the set such as -1,
// 13 and 100. The function is static, so no engine or open manager is needed.
TEST(EngineMenuMode, ClipModeForTheDiscTypesWithoutAMenu) {
    const struct {
        int discType;
        int want;
    } cases[] = {{-1, 1}, {0, 1}, {1, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 2}, {7, 2}, {8, 2}, {9, 1}, {10, 1}, {11, 1},
                 {12, 2}, {13, 1}, {100, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.discType);
        EXPECT_EQ(c.want, Cinebay::GetMenuModeForDiscType(c.discType));
    }
}

}  // namespace
}  // namespace rf::test
