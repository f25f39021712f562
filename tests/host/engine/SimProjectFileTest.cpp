// Host project files: saved by the host, opened through the store, loaded into an open project
// as titles with the load callbacks (TV conflict, missing clips).
#include "host/engine/SimEngine.h"
#include "tests/support/Scratch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using rf::ComPtr;
using rf::sim::CSimEngine;
using rf::sim::kSecond;

// One object serves as script and record: the test fills in the answers before the load, and
// OnLoad, which gets it as its context pointer, appends what it was told.
struct LoadSeen {
    std::vector<LONG> events;
    std::vector<std::wstring> missing;
    std::vector<DWORD> missingTitles;
    LONG tvAnswer = 0;
    LONG resolveMode = -1;  // -1: the callback does not call ResolveMissingFile
    std::wstring resolvePath;
    // Borrowed from the test's ComPtr, which has to outlive the load; it is used only when
    // resolveMode is 0 or more.
    IOXUTitleSelection* selection = nullptr;
};

LONG CALLBACK OnLoad(void* context, LONG event, LONG, void* record, LONG value) {
    LoadSeen& s = *static_cast<LoadSeen*>(context);
    s.events.push_back(event);
    // The test's answer goes straight back to the loader: in the cases below 0 lets the load go on
    // and 1 ends it with E_ABORT.
    if (event == 1) return s.tvAnswer;
    if (event == 3 || event == 4) {
        // The record is read as a missing clip for events 3 and 4 only, and its path is copied so
        // nothing refers to the record after the return.
        const auto* clip = static_cast<const OXUMissingClipRecord*>(record);
        s.missingTitles.push_back(clip->dwTitle);
        s.missing.push_back(clip->wszPath);
        // The decision on the clip is made by calling back into the engine while the load is still
        // running; the return value stays 1 whatever the mode.
        if (s.resolveMode >= 0) s.selection->ResolveMissingFile(s.resolveMode, s.resolvePath.c_str());
    }
    return 1;
}

class SimProjectFile : public testing::Test {
protected:
    void SetUp() override {
        // b.mpg is never written, which is what makes Beta's clip missing on every load below.
        ASSERT_TRUE(rf::test::WriteBytes(folder / L"a.mpg", "x", 1));
        ASSERT_TRUE(rf::test::WriteBytes(folder / L"c.mpg", "x", 1));
        ASSERT_TRUE(rf::test::WriteBytes(folder / L"other.txt", "x", 1));
        // A saved PAL project of three titles, the middle one's clip gone.
        ComPtr<CSimEngine> host = CSimEngine::Create();
        rf::sim::CSimProject& p = host->Project();
        p.tvSystem = 1;
        p.discType = 10;
        p.AddTitle(L"Alpha", 0, 30 * kSecond, 2, folder / L"a.mpg");
        p.AddTitle(L"Beta", 0, 40 * kSecond, 1, folder / L"b.mpg");
        p.AddTitle(L"Gamma", 2, 50 * kSecond, 1, folder / L"c.mpg");
        // Index 1 has to exist here, so Alpha is added with 2 where the other titles pass 1.
        p.titles[0].chapters[1].name = L"Cake";
        ProjectDiscSetting record;
        record.dwDiscType = 10;
        ::lstrcpyW(record.wszContentKind, L"EDIT_CONTENT");
        // The setting is kept as raw bytes of the whole structure; the reopened project must hand
        // back 1180 of them.
        const BYTE* bytes = reinterpret_cast<const BYTE*>(&record);
        p.discSetting.assign(bytes, bytes + sizeof(record));
        ProjectStoreEntry entry;
        entry.dwKind = ProjectStoreEntry::kReapply;
        entry.llHandle = -2;
        entry.llValue = 0;
        p.entries.push_back(entry);
        ASSERT_EQ(S_OK, host->SaveProject(project));
    }

    // Members are built in this order and destroyed in reverse: project needs folder, titles needs
    // sim, and the folder goes last, after the engine.
    rf::test::ScratchFolder folder;
    std::wstring project = folder / L"Saved.fws";
    ComPtr<CSimEngine> sim = CSimEngine::Create();
    ComPtr<IOXUTitleList> titles = sim->Get<IOXUTitleList>();
};

TEST_F(SimProjectFile, OpeningAProjectRestoresItsTitlesAndStore) {
    ComPtr<IOXUProjectStore> store = sim->Get<IOXUProjectStore>();
    // Set before the project is opened, so the check further down can tell whether opening
    // replaces it.
    sim->Get<IOXUEngine>()->SetWorkFolder(L"C:\\Work\\");
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), store->OpenProject((folder / L"none.fws").c_str()));
    EXPECT_TRUE(FAILED(store->OpenProject((folder / L"other.txt").c_str()))) << "not a project file";
    ASSERT_EQ(S_OK, store->OpenProject(project.c_str()));

    ASSERT_EQ(3, titles->GetTitleCount());
    wchar_t text[MAX_PATH];
    titles->GetTitleName(2, text, MAX_PATH);
    EXPECT_STREQ(L"Gamma", text);
    EXPECT_EQ(2, titles->GetTitleKind(2));
    sim->Get<IOXUChapterList>()->GetChapterName(0, 1, text, MAX_PATH);
    EXPECT_STREQ(L"Cake", text);
    EXPECT_EQ(10, sim->Get<IOXUEngine>()->GetDiscType());
    EXPECT_EQ(1, sim->Get<IOXUEngine>()->GetTvSystem());
    sim->Get<IOXUEngine>()->GetWorkFolder(text);
    EXPECT_STREQ(L"C:\\Work\\", text) << "the work folder is the engine's, not the project's";

    void* record = nullptr;
    LONG size = 1180;
    ASSERT_EQ(S_OK, store->ReadDiscSetting(-1, &record, &size));
    ASSERT_EQ(1180, size);
    EXPECT_STREQ(L"EDIT_CONTENT", static_cast<const ProjectDiscSetting*>(record)->wszContentKind);
    ASSERT_EQ(1, store->GetEntryCount());
    ProjectStoreEntry entry;
    ASSERT_EQ(S_OK, store->GetEntry(0, &entry));
    EXPECT_EQ(ProjectStoreEntry::kReapply, entry.dwKind);
    EXPECT_EQ(-2, entry.llHandle);

    // Starts at a value neither check expects, so a query that leaves it alone cannot pass.
    LONG mode = -1;
    ASSERT_EQ(S_OK, store->QueryFile(project.c_str(), &mode, 0));
    EXPECT_EQ(2, mode) << "a project loads as titles";
    ASSERT_EQ(S_OK, store->QueryFile((folder / L"a.mpg").c_str(), &mode, 0));
    EXPECT_EQ(1, mode);
}

TEST_F(SimProjectFile, LoadingAsTitlesAsksAboutTheTvSystemAndMissingClips) {
    struct Case {
        const char* what;
        LONG tvAnswer;
        LONG resolveMode;
        HRESULT result;
        std::vector<std::wstring> names;
    };
    // c.mpg is on disk and already Gamma's clip, so after relinking Beta and Gamma share one
    // source.
    const std::wstring relinked = folder / L"c.mpg";
    // Resolve mode -1 gives no answer and keeps the title, 0 relinks it, 1 drops it and 3 ends the
    // load. With 3, Alpha stays in the list: it was added before Beta's clip came up, and giving
    // up does not take it back.
    const Case cases[] = {
        {"TV switch declined", 1, -1, E_ABORT, {L"Old"}},
        {"missing clip kept", 0, -1, S_OK, {L"Old", L"Alpha", L"Beta", L"Gamma"}},
        {"missing clip relinked", 0, 0, S_OK, {L"Old", L"Alpha", L"Beta", L"Gamma"}},
        {"missing clip ignored", 0, 1, S_OK, {L"Old", L"Alpha", L"Gamma"}},
        {"load given up", 0, 3, E_ABORT, {L"Old", L"Alpha"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new engine for each case, so titles from one load cannot show up in the next.
        ComPtr<CSimEngine> engine = CSimEngine::Create();
        engine->Project().tvSystem = 0;  // NTSC, the project is PAL
        // Old takes index 0, which shows that loading appends to the open project and moves the
        // loaded titles' numbers up by one.
        engine->Project().AddTitle(L"Old", 0, kSecond);
        ComPtr<IOXUTitleList> list = engine->Get<IOXUTitleList>();
        ComPtr<IOXUTitleSelection> selection = engine->Get<IOXUTitleSelection>();
        LoadSeen seen;
        seen.tvAnswer = c.tvAnswer;
        seen.resolveMode = c.resolveMode;
        seen.resolvePath = relinked;
        seen.selection = selection.get();
        list->SetLoadCallback(OnLoad, &seen);
        LONG option = 1;
        EXPECT_EQ(c.result, list->LoadFileAsTitles(project.c_str(), &option, 0, 0));
        // seen is destroyed before the engine at the end of the pass, so the callback is removed
        // while its context still exists.
        list->SetLoadCallback(nullptr, nullptr);

        EXPECT_EQ(1, seen.events.front()) << "the project's TV system comes first";
        std::vector<std::wstring> names;
        for (const rf::sim::SimTitle& t : engine->Project().titles) names.push_back(t.Name());
        EXPECT_EQ(c.names, names);
        // A declined switch stops the load before any title is read, so the checks below hold only
        // for answer 0.
        if (c.tvAnswer != 0) continue;
        EXPECT_EQ(1, engine->Project().tvSystem) << "an accepted switch takes the project's TV system";
        ASSERT_EQ(1u, seen.missing.size());
        EXPECT_EQ(folder / L"b.mpg", seen.missing[0]);
        // Counted from zero: Old is 0, Alpha 1, Beta 2, although Beta is number 1 in its own file.
        EXPECT_EQ(2u, seen.missingTitles[0]) << "the number the title takes in the open project";
        if (c.resolveMode == 0) {
            EXPECT_EQ(relinked, engine->Project().titles[2].sourcePath);
        }
        if (c.result == S_OK) {
            EXPECT_EQ(9, seen.events.back()) << "the load ends with event 9";
        }
    }
}

TEST_F(SimProjectFile, ImportingAProjectUsesTheMediaListEvents) {
    struct Seen {
        std::vector<LONG> events;
        std::wstring missing;
    } seen;
    ComPtr<IOXUMediaList> media = sim->Get<IOXUMediaList>();
    // The lambda captures nothing, so it converts to a plain function pointer; seen reaches it
    // through the context argument.
    media->SetProgressCallback(
        [](void* context, LONG event, LONG, LPCWSTR text, void*) -> LONG {
            Seen& s = *static_cast<Seen*>(context);
            s.events.push_back(event);
            if (event == 4) s.missing = text;
            return 1;
        },
        &seen);
    ASSERT_EQ(S_OK, media->ImportFile(project.c_str(), 0, 2));
    // Event 1 comes three times, as many as there are titles, and 4 follows the second one, in
    // Beta's place.
    EXPECT_EQ((std::vector<LONG>{1, 1, 4, 1, 3, 9}), seen.events);
    EXPECT_EQ(folder / L"b.mpg", seen.missing);
    // Beta counts too: returning 1 to event 4 keeps a title whose clip is missing.
    EXPECT_EQ(3, titles->GetTitleCount());
}

}  // namespace
