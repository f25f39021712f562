// The simulated engine's project as the interfaces see it: the call log and scripted answers,
// one identity for every interface, the engine values, the project store, titles and menus.
#include "host/engine/SimEngine.h"
#include "tests/support/Scratch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using rf::ComPtr;
using rf::sim::CSimEngine;
using rf::sim::kSecond;

// Checks how the simulated engine keeps a project: its settings, stored records, titles, menus,
// thumbnails and playback. The fixture fetches several interfaces from one engine, so what is
// changed through one can be read through another. Tests often fill the project directly through
// sim->Project(), then call an interface and compare what it returns or reports to a callback.
// Menus have no pages until SetupView is called, and playback needs an open title. The last test
// stands outside the fixture, creates its own engine and moves time forward by hand with
// AdvanceClock.
std::string Narrow(const std::wstring& s) { return std::string(s.begin(), s.end()); }

class SimEngineTest : public testing::Test {
protected:
    // Must stay the first member, because the others are initialised from it in the order they are
    // declared.
    ComPtr<CSimEngine> sim = CSimEngine::Create();
    ComPtr<IOXUEngine> engine = sim->Get<IOXUEngine>();
    ComPtr<IOXUTitleList> titles = sim->Get<IOXUTitleList>();
    ComPtr<IOXUMenuAuthoring> menus = sim->Get<IOXUMenuAuthoring>();
    ComPtr<IOXUProjectStore> store = sim->Get<IOXUProjectStore>();
};

TEST_F(SimEngineTest, LogsEveryCallWithItsArgumentsAsText) {
    wchar_t buffer[MAX_PATH];
    engine->SetDiscType(8);
    engine->SetWorkFolder(L"C:\\Work\\");
    // The project has no titles, yet the call must still be logged: the log records what was
    // asked, whatever the outcome.
    titles->GetTitleName(0, buffer, MAX_PATH);
    // Arguments are logged in decimal: 0x8142 is 32768 + 256 + 64 + 2 = 33090.
    menus->SetMenuFlags(0x8142);
    menus->GetPageCount(kOxuTitlesMenu);
    const std::vector<std::wstring> want = {
        L"IOXUEngine::SetDiscType(8)",
        L"IOXUEngine::SetWorkFolder(\"C:\\Work\\\")",
        L"IOXUTitleList::GetTitleName(0, ptr, 260)",
        L"IOXUMenuAuthoring::SetMenuFlags(33090)",
        L"IOXUMenuAuthoring::GetPageCount(-2)",
    };
    const auto& calls = sim->Log().Calls();
    // Stops the test when the counts differ, since the loop below uses one index for both lists.
    // The dump then shows which calls were made.
    ASSERT_EQ(want.size(), calls.size()) << Narrow(sim->Log().Dump());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(want[i], calls[i].Text());
    EXPECT_EQ(21, calls[0].slot);
}

TEST_F(SimEngineTest, AScriptedAnswerSkipsTheWorkForAsManyCallsAsAsked) {
    // Without a count the script covers one call. The engine still reports its starting disc type
    // 1 afterwards, which shows the setter's work was skipped.
    sim->Log().Script(L"IOXUEngine::SetDiscType", E_FAIL);
    EXPECT_EQ(E_FAIL, engine->SetDiscType(10));
    EXPECT_EQ(1, engine->GetDiscType()) << "a failed call changed the disc type";
    EXPECT_EQ(S_OK, engine->SetDiscType(10)) << "the failure was scripted once";
    EXPECT_EQ(10, engine->GetDiscType());

    // With kAlways the answer does not run out. The project holds no titles, so 7 can come only
    // from the script.
    sim->Log().Script(L"IOXUTitleList::GetTitleCount", 7, rf::sim::CSimCallLog::kAlways);
    EXPECT_EQ(7, titles->GetTitleCount());
    EXPECT_EQ(7, titles->GetTitleCount());

    VideoFormat format;
    // A marker that must survive the scripted failure, showing that nothing was written into the
    // record.
    format.dwWidth = 1234;
    sim->Log().Script(L"IOXUEngine::GetVideoFormat", E_ACCESSDENIED);
    EXPECT_EQ(E_ACCESSDENIED, engine->GetVideoFormat(&format));
    EXPECT_EQ(1234u, format.dwWidth) << "a scripted failure must leave the out-record alone";
    EXPECT_TRUE(sim->Log().Calls().back().scripted);
    EXPECT_TRUE(sim->Log().Placeholders().empty());
}

TEST_F(SimEngineTest, EveryInterfaceIsOneObjectAndAnswersTheEngineId) {
    const IID* iids[] = {&IID_IOXUEngine, &IID_IOXUProjectStore, &IID_IOXUTitleList, &IID_IOXUMediaList,
                         &IID_IOXUMenuAuthoring, &IID_IOXUTemplateLibrary, &IID_IOXUChapterList, &IID_IOXUTimeline,
                         &IID_IOXUTitlePlayback, &IID_IOXUTitleSelection, &IID_IOXUAspectSource,
                         &IID_IOXUClipPlayback, &IID_IOXUDiscManager, &IID_IOXUBurnJob};
    for (const IID* iid : iids) {
        SCOPED_TRACE(Narrow(rf::sim::FormatArg(*iid)));
        ComPtr<IUnknown> itf, back, unknown;
        ASSERT_EQ(S_OK, sim->QueryInterface(*iid, itf.put_void()));
        // From each interface the way back must lead to the same engine pointer, and asking for
        // IUnknown must give one fixed pointer. COM callers rely on that pointer to tell whether
        // two interfaces belong to one object.
        ASSERT_EQ(S_OK, itf->QueryInterface(IID_IOXUEngine, back.put_void()));
        ASSERT_EQ(S_OK, itf->QueryInterface(IID_IUnknown, unknown.put_void()));
        EXPECT_EQ(static_cast<void*>(engine.get()), static_cast<void*>(back.get()));
        EXPECT_EQ(sim->Unknown(), unknown.get());
    }
    ComPtr<IUnknown> none;
    EXPECT_EQ(E_NOINTERFACE, engine->QueryInterface(IID_IOXUDrive, none.put_void())) << "drives are separate objects";
    // The loop above obtained this same interface, so the refusal now comes from hiding it. The
    // pointer must also stay null after the failed query.
    sim->Hide(IID_IOXUTitleSelection);
    EXPECT_EQ(E_NOINTERFACE, engine->QueryInterface(IID_IOXUTitleSelection, none.put_void()));
    EXPECT_EQ(nullptr, none.get());
}

TEST_F(SimEngineTest, KeepsTheEngineValuesAndRefusesCodesOutsideTheirSets) {
    struct Case {
        const char* what;
        // Lambdas that capture nothing convert to plain function pointers, so each row can carry
        // its own setter and getter.
        HRESULT (*set)(IOXUEngine*, LONG);
        LONG (*get)(IOXUEngine*);
        // The good values, 11 and 1, differ from the 1 and 2 of a new engine, so a setter that did
        // nothing would be noticed.
        LONG good, bad;
    };
    const Case cases[] = {
        {"disc type", [](IOXUEngine* e, LONG v) { return e->SetDiscType(v); }, [](IOXUEngine* e) { return e->GetDiscType(); }, 11, 13},
        {"TV system", [](IOXUEngine* e, LONG v) { return e->SetTvSystem(v); }, [](IOXUEngine* e) { return e->GetTvSystem(); }, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(S_OK, c.set(engine.get(), c.good));
        EXPECT_EQ(E_INVALIDARG, c.set(engine.get(), c.bad));
        EXPECT_EQ(E_INVALIDARG, c.set(engine.get(), -1));
        // Read after both refusals, so this also shows that a refused code leaves the earlier
        // value in place.
        EXPECT_EQ(c.good, c.get(engine.get()));
    }
    // Needs a second engine, because the loop has already changed the TV system of the fixture's.
    EXPECT_EQ(2, CSimEngine::Create()->Get<IOXUEngine>()->GetTvSystem()) << "a new engine has no TV system yet";

    wchar_t folder[MAX_PATH];
    // Filled with a visible character so that the terminator counted on below must come from
    // GetWorkFolder and not from memory that happened to be zero.
    wmemset(folder, L'#', MAX_PATH);
    engine->SetWorkFolder(std::wstring(300, L'w').c_str());
    EXPECT_EQ(S_OK, engine->GetWorkFolder(folder));
    EXPECT_EQ(MAX_PATH - 1, static_cast<int>(wcslen(folder))) << "260-character buffers take 259 and the terminator";
}

TEST_F(SimEngineTest, AVideoFormatComesBackByteForByte) {
    VideoFormat written;
    // Gives neighbouring bytes different values (1, 8, 15 and so on), so bytes that are lost,
    // moved or swapped show up in the comparison, including those in fields without a check of
    // their own.
    for (size_t i = 0; i < sizeof(written); ++i) reinterpret_cast<BYTE*>(&written)[i] = static_cast<BYTE>(i * 7 + 1);
    ASSERT_EQ(S_OK, engine->SetVideoFormat(&written));
    VideoFormat read;
    rf::ZeroRecord(&read);
    ASSERT_EQ(S_OK, engine->GetVideoFormat(&read));
    EXPECT_EQ(0, std::memcmp(&written, &read, sizeof(VideoFormat)));
    EXPECT_EQ(E_POINTER, engine->SetVideoFormat(nullptr));
}

TEST_F(SimEngineTest, FileListIsReplacedWholeAndBounded) {
    std::vector<std::wstring> names = {L"C:\\a.mpg", L"C:\\b.mpg", L"C:\\c.mpg"};
    // Holds pointers into names, which must stay unchanged while the table is in use. Entries from
    // index 3 on are null, which the refused count of 4 relies on.
    LPCWSTR table[256] = {};
    for (size_t i = 0; i < names.size(); ++i) table[i] = names[i].c_str();
    ASSERT_EQ(S_OK, engine->SetFileList(3, table));
    EXPECT_EQ(3, engine->GetFileCount());
    wchar_t entry[MAX_PATH] = {};
    ASSERT_EQ(S_OK, engine->GetFileEntry(2, entry, MAX_PATH));
    EXPECT_STREQ(L"C:\\c.mpg", entry);
    // One element longer than the size passed. With size 4 the call may write three characters and
    // the terminator, and the mark in the fifth place must survive.
    wchar_t small[5];
    wmemset(small, L'#', 5);
    ASSERT_EQ(S_OK, engine->GetFileEntry(0, small, 4));
    EXPECT_STREQ(L"C:\\", small);
    EXPECT_EQ(L'#', small[4]);
    EXPECT_EQ(E_INVALIDARG, engine->GetFileEntry(3, entry, MAX_PATH));
    // The table has 256 entries, so a count of 257 has to be refused before an entry beyond the
    // end is read.
    EXPECT_EQ(E_INVALIDARG, engine->SetFileList(257, table));
    EXPECT_EQ(E_INVALIDARG, engine->SetFileList(4, table)) << "a null entry inside the count";
    EXPECT_EQ(3, engine->GetFileCount()) << "a refused list keeps the old one";
}

TEST_F(SimEngineTest, StoreHandsOutItsOwnCopyOfTheModulesRecord) {
    // A non-null start value that is never followed, so the null below must have been written by
    // the store.
    void* record = reinterpret_cast<void*>(1);
    LONG size = 1180;
    ASSERT_EQ(S_OK, store->ReadDiscSetting(-1, &record, &size));
    EXPECT_EQ(nullptr, record) << "a new project holds no record";

    ProjectDiscSetting setting;
    setting.dwDiscType = 10;
    setting.dwDiscTypePresent = 1;
    ::lstrcpyW(setting.wszContentKind, L"VIDEO_CONTENT");
    ASSERT_EQ(S_OK, store->WriteDiscSetting(-1, &setting, sizeof(setting)));
    setting.dwDiscType = 3;  // the engine keeps a copy, not the caller's record
    ASSERT_EQ(S_OK, store->ReadDiscSetting(-1, &record, &size));
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(1180, size);
    EXPECT_EQ(10u, static_cast<const ProjectDiscSetting*>(record)->dwDiscType);
    EXPECT_STREQ(L"VIDEO_CONTENT", static_cast<const ProjectDiscSetting*>(record)->wszContentKind);

    // Writes just the first 100 bytes of the record, and the next read must report 100 and not the
    // 1180 from before.
    ASSERT_EQ(S_OK, store->WriteDiscSetting(-1, &setting, 100));
    ASSERT_EQ(S_OK, store->ReadDiscSetting(-1, &record, &size));
    EXPECT_EQ(100, size) << "a short record is reported with its own length";

    // The two refusals mark the limits: index 0 where -1 is accepted, and 1181 bytes, one more
    // than the full record.
    EXPECT_EQ(E_INVALIDARG, store->WriteDiscSetting(0, &setting, 1180));
    EXPECT_EQ(E_INVALIDARG, store->WriteDiscSetting(-1, &setting, 1181));

    ProjectDiscSettingV1 old;
    EXPECT_TRUE(FAILED(store->GetOldDiscSetting(&old))) << "no old layout in this project";
    // Places the old layout straight into the project. The next write of a current record removes
    // it, so the two do not stand side by side.
    sim->Project().oldDiscSetting.emplace();
    sim->Project().oldDiscSetting->dwWord[0] = 2;
    ASSERT_EQ(S_OK, store->GetOldDiscSetting(&old));
    EXPECT_EQ(2u, old.dwWord[0]);
    store->WriteDiscSetting(-1, &setting, sizeof(setting));
    EXPECT_TRUE(FAILED(store->GetOldDiscSetting(&old))) << "a written record replaces the old layout";
}

// Imports real files: names from the file, kinds by type, the progress callback meanwhile.
TEST_F(SimEngineTest, ImportedFilesBecomeTitles) {
    rf::test::ScratchFolder folder;
    // One byte is enough: the test needs the files to exist, and the length and chapters come from
    // the facts set below.
    ASSERT_TRUE(rf::test::WriteBytes(folder / L"Holiday.mpg", "x", 1));
    ASSERT_TRUE(rf::test::WriteBytes(folder / L"Beach.jpg", "x", 1));
    rf::sim::SimMediaFacts facts;
    facts.duration = 90 * kSecond;
    facts.chapters = 3;
    facts.wide = 1;
    // Must come before the import, which takes the duration and chapters of the new title from
    // here.
    sim->SetMediaFacts(folder / L"Holiday.mpg", facts);

    struct Seen {
        std::vector<LONG> events;
    } seen;
    ComPtr<IOXUMediaList> media = sim->Get<IOXUMediaList>();
    media->SetProgressCallback(
        [](void* context, LONG event, LONG, LPCWSTR, void*) -> LONG {
            static_cast<Seen*>(context)->events.push_back(event);
            return 1;
        },
        &seen);
    ASSERT_EQ(S_OK, media->ImportFile((folder / L"Holiday.mpg").c_str(), 0, 2));
    ASSERT_EQ(S_OK, media->ImportFile((folder / L"Beach.jpg").c_str(), 0, 2));
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), media->ImportFile((folder / L"Gone.mpg").c_str(), 0, 2));
    // Each imported file reports events 0 to 3 in order. The missing file adds none, so it fails
    // before the first report.
    EXPECT_EQ((std::vector<LONG>{0, 1, 2, 3, 0, 1, 2, 3}), seen.events);

    ASSERT_EQ(2, titles->GetTitleCount());
    wchar_t name[MAX_PATH] = {};
    titles->GetTitleName(0, name, MAX_PATH);
    EXPECT_STREQ(L"Holiday", name);
    EXPECT_EQ(0, titles->GetTitleKind(0));
    EXPECT_EQ(2, titles->GetTitleKind(1)) << "an image becomes a slide show";
    // Takes the slide show's own length off the total, leaving the 90 seconds of the video without
    // fixing how long an image is shown.
    EXPECT_EQ(90 * kSecond, engine->GetProjectDuration() - titles->GetTitleDuration(1));
    EXPECT_EQ(3, sim->Get<IOXUChapterList>()->GetChapterCount(0));
    // Three chapters over 90 seconds start at 0, 30 and 60, so chapter 1 begins at 30.
    EXPECT_EQ(30 * kSecond, sim->Get<IOXUChapterList>()->GetChapterTime(0, 1));
    TitleInfo info;
    ASSERT_EQ(S_OK, titles->GetTitleInfo(0, &info));
    EXPECT_EQ(1u, info.dwWide);
    EXPECT_EQ(1, sim->Get<IOXUTimeline>()->GetClipCount(1));
    EXPECT_EQ(0, sim->Get<IOXUTitleSelection>()->GetCurrentTitle()) << "the first title becomes current";
}

TEST_F(SimEngineTest, MovesATitleBeforeTheTitleAtTheTarget) {
    struct Case {
        const char* what;
        // The target counts positions before the title is taken out. Moving 1 to 3 in ABCD puts B
        // in front of D and gives ACBD, a step of one place. Target 4 means behind the last title.
        LONG from, to;
        const wchar_t* order;
    };
    const Case cases[] = {
        {"first to the end", 0, 4, L"BCDA"},
        {"last to the front", 3, 0, L"DABC"},
        {"forward by one", 1, 3, L"ACBD"},
        {"onto itself", 2, 2, L"ABCD"},
        {"past the end", 0, 5, L"ABCD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Builds the list anew for each row, since the row before may have changed its order.
        sim->Project().titles.clear();
        for (const wchar_t* n : {L"A", L"B", L"C", L"D"}) sim->Project().AddTitle(n, 0, kSecond);
        const HRESULT hr = titles->MoveTitle(c.from, c.to);
        // With four titles 4 is the highest target allowed. For 5 the call fails and the order
        // stays as it was.
        EXPECT_EQ(c.to > 4 ? E_INVALIDARG : S_OK, hr);
        std::wstring order;
        for (const rf::sim::SimTitle& t : sim->Project().titles) order += t.Name();
        EXPECT_EQ(std::wstring(c.order), order);
    }
}

TEST_F(SimEngineTest, TitleRecordsKeepEveryByteAndTheFirstPlayVideoIsMinusTwo) {
    sim->Project().AddTitle(L"One", 0, 10 * kSecond);
    TitleInfo info;
    ASSERT_EQ(S_OK, titles->GetTitleInfo(0, &info));
    EXPECT_STREQ(L"One", info.wszName);
    EXPECT_EQ(10 * kSecond, info.llDuration);
    info.dwAspect = 1;
    // A mark in a field the test does not otherwise use, so the comparison of the whole record
    // covers it too.
    info.engine552[3] = 0x5A;
    ASSERT_EQ(S_OK, titles->SetTitleInfo(0, &info));
    TitleInfo again;
    titles->GetTitleInfo(0, &again);
    EXPECT_EQ(0, std::memcmp(&info, &again, sizeof(TitleInfo)));

    // The first-play video is read through the same call as a title, with a negative index, but
    // stays out of the title count.
    EXPECT_TRUE(FAILED(titles->GetTitleInfo(kOxuFirstPlay, &info))) << "no first-play video yet";
    rf::test::ScratchFolder folder;
    ASSERT_TRUE(rf::test::WriteBytes(folder / L"Intro.mpg", "x", 1));
    ASSERT_EQ(S_OK, titles->SetFirstPlayFile((folder / L"Intro.mpg").c_str(), 2));
    ASSERT_EQ(S_OK, titles->GetTitleInfo(kOxuFirstPlay, &info));
    EXPECT_STREQ(L"Intro", info.wszName);
    // No facts were set for this file, so 60 seconds is what the simulation assumes by itself.
    EXPECT_EQ(60 * kSecond, titles->GetFirstPlayDuration());
    EXPECT_EQ(1, titles->GetTitleCount()) << "the first-play video is no title";
    EXPECT_EQ(S_OK, titles->ClearFirstPlayFile());
    wchar_t path[MAX_PATH];
    EXPECT_TRUE(FAILED(titles->GetFirstPlayFile(path, MAX_PATH)));

    EXPECT_EQ(0, titles->GetTitle(0, 6)) << "the item handle is the index";
    // One title exists, so index 1 is the first outside the list. The answer is -1 and not an
    // error code.
    EXPECT_EQ(-1, titles->GetTitle(1, 0));
    EXPECT_EQ(-1, titles->GetTitleKind(5));
}

TEST_F(SimEngineTest, MenuPagesFollowTitlesChaptersAndButtonsPerPage) {
    EXPECT_EQ(0, menus->GetPageCount(kOxuRootMenu)) << "no menu before the view is set up";
    RECT none = {};
    ASSERT_EQ(S_OK, menus->SetupView(nullptr, &none, 1, 1));
    EXPECT_EQ(1, menus->GetMenuMode());
    // The first title gets six chapters and the other eight get one each, which decides the page
    // counts of the chapter menus below.
    for (int i = 0; i < 9; ++i) sim->Project().AddTitle(L"T" + std::to_wstring(i), 0, 60 * kSecond, i == 0 ? 6 : 1);
    struct Case {
        LONGLONG menu;
        LONG pages;
    };
    // With four buttons to a page, nine titles need three pages and the six chapters of title 0
    // need two. Title 1 has a single chapter and gets no pages, while 9 names no title and gives
    // -1.
    const Case cases[] = {{kOxuRootMenu, 1}, {kOxuTitlesMenu, 3}, {0, 2}, {1, 0}, {kOxuSubtitleMenu, 0}, {9, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "menu " << c.menu);
        EXPECT_EQ(c.pages, menus->GetPageCount(c.menu));
    }
    MenuPageInfo page;
    // Pages count from 0, so page 2 is the last. It starts at title 2 * 4 = 8 and holds the one
    // title left.
    ASSERT_EQ(S_OK, menus->GetPageInfo(kOxuTitlesMenu, 2, &page, 0));
    EXPECT_EQ(1, page.llItemCount) << "nine titles, four to a page";
    EXPECT_EQ(8, page.llFirstItem);
    ASSERT_EQ(S_OK, menus->GetPageInfo(kOxuRootMenu, 0, &page, 0));
    EXPECT_EQ(1u, page.dwPageFlag) << "the disc has a root menu";

    ASSERT_EQ(S_OK, menus->SetMenuFlags(1));
    EXPECT_EQ(0, menus->GetPageCount(kOxuRootMenu)) << "flag bit 0: no menu";
    EXPECT_TRUE(FAILED(menus->GetPageInfo(kOxuRootMenu, 0, &page, 0)));
    EXPECT_EQ(1u, menus->GetMenuFlags());
}

TEST_F(SimEngineTest, NavigationEntriesStartEmptyAndKeepWhatIsWritten) {
    DiscNaviSetting entry;
    // Fills the record with a pattern first, so the empty values checked below must really have
    // been written by the call.
    std::memset(static_cast<void*>(&entry), 0x77, sizeof(entry));
    ASSERT_EQ(S_OK, menus->GetDiscNaviSetting(0, 1, &entry));
    EXPECT_EQ(0u, entry.dwShown);
    EXPECT_EQ(-1, entry.nAction);
    EXPECT_EQ(0, entry.nSubtitleStream);
    entry.dwShown = 1;
    entry.nAction = DiscNaviSetting::kActionSubtitleChoice;
    entry.nSubtitleStream = -1;
    ::lstrcpyW(entry.wszText, L"Subtitles off");
    ASSERT_EQ(S_OK, menus->SetDiscNaviSetting(1, 0, &entry));
    DiscNaviSetting read;
    ASSERT_EQ(S_OK, menus->GetDiscNaviSetting(1, 0, &read));
    EXPECT_EQ(0, std::memcmp(&entry, &read, sizeof(DiscNaviSetting)));
    // Pairs at the edges: index 3 in group 0, index 2 in group 1, then the groups 2 and -1.
    const std::pair<LONG, LONG> outside[] = {{0, 3}, {1, 2}, {2, 0}, {-1, 0}};
    for (const auto& [group, index] : outside) EXPECT_EQ(E_INVALIDARG, menus->GetDiscNaviSetting(group, index, &read));
}

}  // namespace

namespace {

struct Snapshots {
    std::vector<LONG> values;
    // A progress value to stop at, not a position in the list. The default -1 matches none of the
    // values reported, which run from 0 to 1000.
    LONG stopAt = -1;
};

BOOL CALLBACK OnSnapshot(void* context, LONG, LONG value) {
    Snapshots& s = *static_cast<Snapshots*>(context);
    // Stored before the answer is chosen, so the value that cancels a render is recorded as well.
    s.values.push_back(value);
    return value == s.stopAt ? FALSE : TRUE;
}

TEST_F(SimEngineTest, ThumbnailsAreTheEnginesAndAFreshFrameIsRenderedFirst) {
    sim->Project().AddTitle(L"Clip", 0, 100 * kSecond, 2);
    ComPtr<IOXUMediaList> media = sim->Get<IOXUMediaList>();
    // A start value that is no valid position, so the 0 below must come from the call.
    LONGLONG position = -5;
    HBITMAP thumbnail = media->GetItemInfo(0, &position);
    ASSERT_NE(nullptr, thumbnail);
    EXPECT_EQ(0, position);
    // The bitmap belongs to the engine, so the test must not delete it.
    EXPECT_EQ(thumbnail, media->GetItemInfo(0, &position)) << "the engine keeps one bitmap per title";
    BITMAP bm = {};
    ASSERT_NE(0, ::GetObjectW(thumbnail, sizeof(bm), &bm));
    EXPECT_EQ(128, bm.bmWidth);

    EXPECT_EQ(OXU_E_FRAME_NOT_RENDERED, media->SetItemThumbnailPos(0, 20 * kSecond, FALSE));
    // Two chapters over 100 seconds start at 0 and 50, so 50 needs no rendering while 20 does.
    EXPECT_EQ(S_OK, media->SetItemThumbnailPos(0, 50 * kSecond, FALSE)) << "a chapter start is rendered already";
    Snapshots snapshots;
    media->SetSnapshotCallback(OnSnapshot, &snapshots);
    snapshots.stopAt = 500;
    EXPECT_EQ(E_ABORT, media->SetItemThumbnailPos(0, 20 * kSecond, TRUE));
    EXPECT_EQ(50 * kSecond, titles->GetThumbnailHint(0)) << "a cancelled render keeps the old frame";
    // Clears the recorded values and the stop together. The object is assigned in place, so the
    // address given to the callback stays valid.
    snapshots = Snapshots();
    ASSERT_EQ(S_OK, media->SetItemThumbnailPos(0, 20 * kSecond, TRUE));
    EXPECT_EQ((std::vector<LONG>{0, 250, 500, 750, 1000}), snapshots.values);
    media->GetItemInfo(0, &position);
    EXPECT_EQ(20 * kSecond, position);

    // The token stands for a frame of title 0. It is accepted for that title and must be refused
    // for the one added next.
    const LONGLONG token = media->RenderItemThumbnail(0, position, 0);
    EXPECT_EQ(S_OK, media->SetItemThumbnail(0, token, position));
    sim->Project().AddTitle(L"Other", 0, kSecond);
    EXPECT_EQ(E_INVALIDARG, media->SetItemThumbnail(1, token, position)) << "rendered for another title";
}

TEST_F(SimEngineTest, MusicGoesToOnePageOrToAll) {
    RECT none = {};
    menus->SetupView(nullptr, &none, 1, 1);
    // Five titles at four to a page give two pages, so music can be set on page 1 while page 0
    // stays without.
    for (int i = 0; i < 5; ++i) sim->Project().AddTitle(L"T", 0, kSecond);
    MenuMusicInfo music;
    ::lstrcpyW(music.wszPath, L"C:\\Music\\song.wav");
    music.llEnd = 30 * kSecond;
    music.dblLevel = 1.0;
    ASSERT_EQ(S_OK, menus->SetPageMusic(kOxuTitlesMenu, 1, &music, 0));
    MenuMusicInfo read;
    EXPECT_EQ(S_OK, menus->GetPageMusic(kOxuTitlesMenu, 1, &read));
    EXPECT_EQ(0, std::memcmp(&music, &read, sizeof(MenuMusicInfo)));
    // S_FALSE counts as success for the SUCCEEDED macro, so a caller has to compare with S_OK to
    // learn whether there is music.
    EXPECT_EQ(S_FALSE, menus->GetPageMusic(kOxuTitlesMenu, 0, &read)) << "the other page has none";
    // The two -1 values with a last argument of 1 put the music on the pages of both menus,
    // including those that had none.
    ASSERT_EQ(S_OK, menus->SetPageMusic(-1, -1, &music, 1));
    for (LONGLONG menu : {kOxuRootMenu, kOxuTitlesMenu}) EXPECT_EQ(S_OK, menus->GetPageMusic(menu, 0, &read));
    ASSERT_EQ(S_OK, menus->ClearPageMusic(kOxuRootMenu, 0, 0));
    EXPECT_EQ(S_FALSE, menus->GetPageMusic(kOxuRootMenu, 0, &read));
    // The record still held the song's path from the loop above, so the call must empty it when
    // there is no music.
    EXPECT_STREQ(L"", read.wszPath);
}

TEST_F(SimEngineTest, TheRemoteControlTurnsPagesAndReportsThem) {
    RECT none = {};
    menus->SetupView(nullptr, &none, 1, 1);
    for (int i = 0; i < 9; ++i) sim->Project().AddTitle(L"T", 0, kSecond);
    struct Seen {
        std::vector<std::pair<LONG, LONG>> pages;
    } seen;
    menus->SetEventCallback(
        [](void* context, LONG event, LONG a, LONG b) -> LONG {
            if (event == 4) static_cast<Seen*>(context)->pages.emplace_back(a, b);
            return 0;
        },
        &seen);
    ASSERT_EQ(S_OK, menus->SetCurrentPage(kOxuTitlesMenu, 0));
    EXPECT_EQ(S_OK, menus->NextPage());
    EXPECT_EQ(S_OK, menus->NextPage());
    EXPECT_EQ(S_FALSE, menus->NextPage()) << "three pages";
    EXPECT_EQ(S_OK, menus->PrevPage());
    EXPECT_EQ(S_OK, menus->FirstPage());
    // Two pages forward, one back and one to the first give four reports. Neither choosing page 0
    // at the start nor the NextPage refused at the end adds one.
    EXPECT_EQ((std::vector<std::pair<LONG, LONG>>{{-2, 1}, {-2, 2}, {-2, 1}, {-2, 0}}), seen.pages);
    EXPECT_EQ(E_INVALIDARG, menus->SetCurrentPage(kOxuTitlesMenu, 3));
}

TEST_F(SimEngineTest, PlaybackFollowsTheOpenTitleAndItsChapters) {
    sim->Project().AddTitle(L"Clip", 0, 90 * kSecond, 3);
    ComPtr<IOXUTitlePlayback> playback = sim->Get<IOXUTitlePlayback>();
    EXPECT_EQ(E_UNEXPECTED, playback->Play()) << "nothing open";
    // Opens title 0 and starts at its second chapter, which begins at 30 seconds of the 90.
    ASSERT_EQ(S_OK, playback->PlayChapter(0, 1, 1, 1));
    EXPECT_EQ(1, playback->GetState());
    EXPECT_EQ(30 * kSecond, playback->GetPosition());
    EXPECT_EQ(S_OK, playback->NextChapter());
    EXPECT_EQ(S_FALSE, playback->NextChapter());
    EXPECT_EQ(2, playback->GetCurrentChapter());
    // Chapter 1 runs from 30 to 60 seconds, so seeking to 35 goes back from chapter 2 to chapter
    // 1.
    ASSERT_EQ(S_OK, playback->Seek(35 * kSecond));
    EXPECT_EQ(1, playback->GetCurrentChapter());
    EXPECT_EQ(1, sim->Get<IOXUChapterList>()->GetChapterAt(0, playback->GetTitleTime()));
    EXPECT_EQ(S_OK, playback->Pause());
    EXPECT_EQ(2, playback->GetState());
    struct Ended {
        int calls = 0;
    } ended;
    playback->SetEventCallback(
        [](void* context, LONG, LONG, LONG) -> LONG {
            ++static_cast<Ended*>(context)->calls;
            return 1;
        },
        &ended);
    // Ends playback without moving the clock. The state becomes 3 and the callback runs once.
    sim->EndPlayback();
    EXPECT_EQ(3, playback->GetState());
    EXPECT_EQ(1, ended.calls);
    EXPECT_EQ(S_OK, playback->CloseTitle());
    EXPECT_EQ(0, playback->IsActive());
    EXPECT_EQ(-1, playback->GetCurrentTitle());
    EXPECT_EQ(0, sim->Get<IOXUTitleSelection>()->GetCurrentTitle()) << "playing is not selecting";
}

TEST(SimEngine, ThePlayerRunsOnTheClockAtItsRate) {
    ComPtr<CSimEngine> sim = CSimEngine::Create();
    sim->Project().AddTitle(L"Clip", 0, 90 * kSecond, 3);
    sim->Project().AddTitle(L"Short", 0, 10 * kSecond, 1);
    ComPtr<IOXUTitlePlayback> playback = sim->Get<IOXUTitlePlayback>();
    ComPtr<IOXUMenuAuthoring> menus = sim->Get<IOXUMenuAuthoring>();
    int ended = 0;
    playback->SetEventCallback(
        [](void* context, LONG, LONG, LONG) -> LONG {
            ++*static_cast<int*>(context);
            return 1;
        },
        &ended);

    ASSERT_EQ(S_OK, playback->PlayChapter(0, 0, 1, 1));
    // Starting values that are no valid answer, so the checks see what GetPlaybackLocation wrote.
    LONG domain = -1, title = -1, chapter = -1;
    menus->GetPlaybackLocation(&domain, &title, &chapter);
    EXPECT_EQ(0, domain) << "not prepared for disc playback";
    EXPECT_EQ(0, playback->GetPosition()) << "a test's clock stands still";
    sim->AdvanceClock(10000);
    EXPECT_EQ(10 * kSecond, playback->GetPosition());
    ASSERT_EQ(S_OK, playback->SetRate(2.0f));
    // Twelve seconds at double rate add 24 to the 10 already played, giving 34, which lies past
    // the chapter start at 30.
    sim->AdvanceClock(12000);
    EXPECT_EQ(34 * kSecond, playback->GetPosition());
    EXPECT_EQ(1, playback->GetCurrentChapter()) << "the chapter follows";
    playback->Pause();
    sim->AdvanceClock(5000);
    EXPECT_EQ(34 * kSecond, playback->GetPosition()) << "paused";

    // After PrepareDiscPlayback the title is domain 4 until it ends; without a video window the
    // clock ends it at once.
    menus->PrepareDiscPlayback();
    ASSERT_EQ(S_OK, playback->PlayChapter(1, 0, 1, 1));
    menus->GetPlaybackLocation(&domain, &title, &chapter);
    EXPECT_EQ(4, domain);
    EXPECT_EQ(1, title);
    EXPECT_EQ(0, chapter);
    // PlayChapter must have set the rate back to 1: at the earlier double rate, nine seconds would
    // already have passed the end of this ten-second title.
    sim->AdvanceClock(9000);
    EXPECT_EQ(0, ended);
    sim->AdvanceClock(1000);
    EXPECT_EQ(1, ended);
    EXPECT_EQ(3, playback->GetState());
    menus->GetPlaybackLocation(&domain, &title, &chapter);
    EXPECT_EQ(0, domain) << "ended";

    // Clip playback plays the titles one after another.
    ComPtr<IOXUClipPlayback> clips = sim->Get<IOXUClipPlayback>();
    ASSERT_EQ(S_OK, clips->Play());
    // The first title takes 90 of the 95 seconds, so the second stands at 5. Another 5 seconds
    // bring it to its end.
    sim->AdvanceClock(95000);
    EXPECT_EQ(1, sim->Playback().clipTitle);
    EXPECT_EQ(5 * kSecond, sim->Playback().clipPosition);
    sim->AdvanceClock(5000);
    EXPECT_EQ(3, clips->GetState());
    // One more than before: the callback runs when the whole sequence ends and not at the change
    // from the first title to the second.
    EXPECT_EQ(2, ended);
    clips->Stop();
    EXPECT_EQ(0, sim->Playback().clipTitle);
}

}  // namespace
