// The burn side: the job record, the burn job writing a folder with its progress callback, the
// drives, the disc access and erasing.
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

// Runs the simulated engine's burn job, drive, disc access and erase calls and checks the return
// codes, progress reports, files and disc state that follow. The SimBurn fixture starts each test
// with two titles; Run hands the settings and a Progress record to the job, and OnBurnProgress
// stores each report there and gives the scripted answer. Folder tests then look for files with
// Exists, while disc tests read the medium in sim->Drives(). Order matters throughout: a recorder
// is selected before burning, and a drive is attached and opened before its disc is erased or its
// speed set.
bool Exists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Holds both the script for a run and the record of it. The reports only grow, so a record passed
// to two runs would hold the reports of both.
struct Progress {
    std::vector<std::pair<int, int>> reports;  // (type, value)
    // A zero-based position in reports, not a progress figure. The default -1 never matches,
    // because at least one report is stored before the comparison.
    int stopAt = -1;                           // answer 0 at this report
    int nextDisc = 1;                          // answer to type 6
    // Borrowed, not owned: the fixture's job outlives the run that uses it.
    IOXUBurnJob* abortWith = nullptr;          // calls Abort at stopAt instead
};

int CALLBACK OnBurnProgress(void* context, int type, int, int, int value) {
    Progress& p = *static_cast<Progress*>(context);
    p.reports.emplace_back(type, value);
    // The report is stored before this check, so stopAt 3 stops at the fourth report and leaves
    // four entries.
    if (static_cast<int>(p.reports.size()) - 1 == p.stopAt) {
        if (!p.abortWith) return 0;
        // Called while the job is still inside Run. The function then goes on to its usual answer
        // of 1, so a stop in this case can come only from Abort and not from the answer.
        p.abortWith->Abort();
    }
    return type == 6 ? p.nextDisc : 1;
}

class SimBurn : public testing::Test {
protected:
    // Later checks rest on there being exactly two titles: the names VTS_01 and VTS_02, and the
    // four files expected on a burned DVD.
    void SetUp() override {
        sim->Project().AddTitle(L"Party", 0, 120 * kSecond);
        sim->Project().AddTitle(L"Garden", 0, 60 * kSecond);
    }

    // Takes the callback off again before returning, because the Progress record usually lives on
    // the test's stack and the job lives longer.
    HRESULT Run(const BurnSettings& s, Progress* progress) {
        job->SetBurnSettings(&s);
        job->SetProgressCallback(OnBurnProgress, progress);
        const HRESULT hr = job->Run();
        job->SetProgressCallback(nullptr, nullptr);
        return hr;
    }

    // Starts from the defaults so that only the destination differs. The folder need not exist,
    // and callers pass it both with and without a closing backslash. A path of MAX_PATH characters
    // or more would be cut to 259 and terminated.
    BurnSettings ToFolder(const std::wstring& path) {
        BurnSettings s = BurnSettings::StartupDefaults();
        s.dwCreateFolder = 1;
        s.dwBurnToDisc = 0;
        ::lstrcpynW(s.wszFolder, path.c_str(), MAX_PATH);
        return s;
    }

    // Returns nothing because the ASSERT macros need a void function; when one fails, it leaves
    // this helper and not the calling test. The local drive reference ends here, while later runs
    // count on the selection still standing.
    void SelectRecorder() {
        ComPtr<IOXUBurningEngine> burning;
        ASSERT_EQ(S_OK, sim->Get<IOXUDiscManager>()->GetBurningEngine(burning.put()));
        ComPtr<IOXUDrive> drive;
        ASSERT_EQ(S_OK, burning->GetDriveByLetter('e', drive.put()));
        ASSERT_EQ(S_OK, sim->Get<IOXUDiscManager>()->SelectDrive(drive.get()));
    }

    rf::test::ScratchFolder folder;
    ComPtr<CSimEngine> sim = CSimEngine::Create();
    // Must stay below sim, since members are initialised in the order they are declared and this
    // one calls into the engine.
    ComPtr<IOXUBurnJob> job = sim->Get<IOXUBurnJob>();
};

TEST_F(SimBurn, TheJobRecordIsKeptWhole) {
    BurnSettings s = BurnSettings::StartupDefaults();
    s.dwCopies = 3;
    // Puts marks into fields that the other tests leave alone, so the comparison of the whole
    // record also covers them.
    s.engine1584[5] = 0x42;
    ::lstrcpyW(s.wszPath1064, L"engine's own");
    ASSERT_EQ(S_OK, job->SetBurnSettings(&s));
    BurnSettings read;
    // Clears the target first, so a mark that GetSettings failed to copy would show up as a
    // difference.
    rf::ZeroRecord(&read);
    ASSERT_EQ(S_OK, job->GetSettings(&read));
    EXPECT_EQ(0, std::memcmp(&s, &read, sizeof(BurnSettings)));
}

TEST_F(SimBurn, WritesTheDiscStructureOfTheDiscTypeIntoTheFolderFileByFile) {
    struct Case {
        const char* what;
        LONG discType;
        DWORD flags;
        // Paths relative to the target folder that must exist afterwards. It is no full listing:
        // the AVCHD rows name just the second title's stream.
        std::vector<const wchar_t*> files;
    };
    const Case cases[] = {
        {"DVD", 1, 0, {L"VIDEO_TS\\VIDEO_TS.IFO", L"VIDEO_TS\\VTS_01_1.VOB", L"VIDEO_TS\\VTS_02_1.VOB", L"AUDIO_TS"}},
        {"BDMV", 10, 0, {L"BDMV\\index.bdmv", L"BDMV\\STREAM\\00001.m2ts", L"BDMV\\STREAM\\00002.m2ts"}},
        {"AVCHD", 11, 0, {L"BDMV\\INDEX.BDM", L"BDMV\\STREAM\\00002.MTS"}},
        {"AVCHD on a card", 11, BurnSettings::kMemoryCard, {L"AVCHD\\BDMV\\INDEX.BDM", L"AVCHD\\BDMV\\STREAM\\00002.MTS"}},
        {"VCD", 0, 0, {L"VCD\\INFO.VCD", L"MPEGAV\\AVSEQ01.DAT"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim->Project().discType = c.discType;
        // Type and flags together keep the two type 11 rows apart: without flags the folder is
        // Disc110. In a shared folder, the BDMV left by the plain AVCHD row would break the check
        // that a card has none at its top level.
        const std::wstring target = folder.Path() + L"Disc" + std::to_wstring(c.discType) + std::to_wstring(c.flags) + L"\\";
        BurnSettings s = ToFolder(target);
        s.dwFlags = c.flags;
        Progress progress;
        ASSERT_EQ(S_OK, Run(s, &progress));
        for (const wchar_t* f : c.files) EXPECT_TRUE(Exists(target + f)) << std::string(f, f + wcslen(f));
        if (c.flags) {
            EXPECT_FALSE(Exists(target + L"BDMV")) << "a card's structure lies under AVCHD";
        }
        // One authoring pass from 0 to 1000, a report for every file written.
        ASSERT_GE(progress.reports.size(), 3u);
        EXPECT_EQ(std::make_pair(3, 0), progress.reports.front());
        EXPECT_EQ(std::make_pair(3, 1000), progress.reports.back());
        // Each figure must be greater than the one before, so even a repeated one, such as 250
        // followed by 250, fails.
        for (size_t i = 1; i < progress.reports.size(); ++i) {
            EXPECT_EQ(3, progress.reports[i].first);
            EXPECT_LT(progress.reports[i - 1].second, progress.reports[i].second);
        }
        EXPECT_EQ(S_OK, job->GetLastError());
    }
}

TEST_F(SimBurn, TitleFilesTakeTheirSizeAndTheBarMovesWhileOneIsWritten) {
    sim->Project().discType = 1;
    // Five bytes more than three whole megabytes, 3145733 in total, so a writer that works in
    // megabyte blocks must also write the short remainder.
    sim->Burn().titleFileBytes = 3 * 1024 * 1024 + 5;
    Progress progress;
    const std::wstring target = folder.Path() + L"Big\\";
    ASSERT_EQ(S_OK, Run(ToFolder(target), &progress));
    for (const wchar_t* title : {L"VIDEO_TS\\VTS_01_1.VOB", L"VIDEO_TS\\VTS_02_1.VOB"}) {
        WIN32_FILE_ATTRIBUTE_DATA data;
        ASSERT_TRUE(::GetFileAttributesExW((target + title).c_str(), GetFileExInfoStandard, &data));
        // Windows returns the size in two 32-bit halves. The high half is widened before the
        // shift, since shifting a 32-bit value by 32 is undefined.
        EXPECT_EQ(3u * 1024 * 1024 + 5, (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
    }
    EXPECT_GE(progress.reports.size(), 8u) << "a report for every megabyte";
}

TEST_F(SimBurn, AFaultOrAStopEndsTheRunAndLeavesWhatWasWritten) {
    sim->Project().discType = 1;
    // Large titles bring reports while a file is being written, so a run can end between the first
    // file and the last title.
    sim->Burn().titleFileBytes = 4 * 1024 * 1024;
    struct Case {
        const char* what;
        // The first row faults in pass 3 at figure 500 with the given result. Empty braces leave
        // the pass at 0, which the checks below take as no fault.
        rf::sim::SimBurnFault fault;
        int stopAt;            // answer 0 at this report, -1 never
        bool useAbort;
        HRESULT expected;
    };
    const Case cases[] = {
        {"a fault at 500", {3, 500, static_cast<HRESULT>(0x80004005)}, -1, false, static_cast<HRESULT>(0x80004005)},
        {"the callback answers 0", {}, 3, false, E_ABORT},
        {"Abort from the callback", {}, 3, true, E_ABORT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set in each round because the engine is shared by the rows: the empty value clears the
        // fault of the first row.
        sim->Burn().fault = c.fault;
        // A folder for each case, named after its text, so files left by an earlier run cannot
        // decide the checks below.
        const std::wstring target = folder.Path() + std::wstring(c.what, c.what + strlen(c.what));
        Progress progress;
        progress.stopAt = c.stopAt;
        progress.abortWith = c.useAbort ? job.get() : nullptr;
        EXPECT_EQ(c.expected, Run(ToFolder(target), &progress));
        EXPECT_EQ(c.expected, job->GetLastError());
        EXPECT_TRUE(Exists(target + L"\\VIDEO_TS\\VIDEO_TS.IFO")) << "what was written stays";
        EXPECT_FALSE(Exists(target + L"\\VIDEO_TS\\VTS_02_1.VOB")) << "the run stopped before the last title";
        if (c.fault.pass) {
            EXPECT_LT(progress.reports.back().second, 500) << "the faulty figure never reaches the callback";
        } else {
            // With stopAt 3 exactly four reports may exist: none follows the refusal or the Abort.
            EXPECT_EQ(static_cast<size_t>(c.stopAt) + 1, progress.reports.size());
        }
    }
}

TEST_F(SimBurn, BurningNeedsARecorderWithABlankDiscAndAsksForEveryFurtherCopy) {
    sim->Project().discType = 1;
    BurnSettings s = BurnSettings::StartupDefaults();
    s.dwCopies = 2;
    Progress progress;
    // The run fails before its first report, which is why the same Progress can serve the next
    // run.
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_NOT_READY), Run(s, &progress)) << "no recorder selected";
    EXPECT_TRUE(progress.reports.empty());

    SelectRecorder();
    ASSERT_EQ(S_OK, sim->Get<IOXUDiscManager>()->SetVolumeLabel(L"HOLIDAY"));
    // The user puts a second blank disc in when the job asks for it.
    rf::sim::SimMedium first;
    // Copies the burned disc out before replacing it, as the drive holds one medium at a time. It
    // acts on report type 6, before the second copy needs a blank disc. The lambda refers to local
    // variables, so it is taken off later in this test.
    sim->Burn().onReport = [&](int type, int) {
        if (type != 6) return;
        first = sim->Drives()[0].medium;
        sim->Drives()[0].medium = rf::sim::SimMedium();
    };
    ASSERT_EQ(S_OK, Run(s, &progress));
    // Folds neighbouring reports of the same type into one: 4, 4, 6, 4, 4 becomes 4, 6, 4.
    std::vector<int> types;
    for (const auto& r : progress.reports)
        if (types.empty() || types.back() != r.first) types.push_back(r.first);
    EXPECT_EQ((std::vector<int>{4, 6, 4}), types) << "one pass per copy, the next disc asked for between them";
    for (const rf::sim::SimMedium* disc : {&first, &sim->Drives()[0].medium}) {
        EXPECT_FALSE(disc->blank);
        EXPECT_EQ(L"HOLIDAY", disc->label);
        EXPECT_EQ(1, disc->discType);
        ASSERT_EQ(4u, disc->files.size());
        EXPECT_EQ(L"VIDEO_TS\\VIDEO_TS.IFO", disc->files[0].path);
        EXPECT_EQ(L"VIDEO_TS\\VTS_02_1.VOB", disc->files[3].path);
        EXPECT_GT(disc->files[3].bytes, 0u);
    }

    // No second disc: the further copy finds the burned one and fails.
    sim->Burn().onReport = nullptr;
    // The run before left a burned disc in the drive, so each new run here needs a blank one. The
    // callback still answers 1 to the request for a disc, although nobody changes it now.
    sim->Drives()[0].medium = rf::sim::SimMedium();
    Progress written;
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_WRITE_PROTECT), Run(s, &written));
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_WRITE_PROTECT), job->GetLastError());
    // The last report being the request shows that the first copy was finished and the failure
    // belongs to the second.
    EXPECT_EQ(6, written.reports.back().first);

    sim->Drives()[0].medium = rf::sim::SimMedium();
    s.dwFlags |= BurnSettings::kTwoPass;
    Progress declined;
    // Answering 0 to type 6 refuses the next disc, which ends the run as an abort.
    declined.nextDisc = 0;
    EXPECT_EQ(E_ABORT, Run(s, &declined));
    EXPECT_EQ(3, declined.reports.front().first) << "two passes: authoring first";
    EXPECT_EQ(6, declined.reports.back().first);

    // A fault in the burning pass leaves a disc written in part.
    sim->Drives()[0].medium = rf::sim::SimMedium();
    // Drops the two-pass flag and the second copy from before, leaving one burning pass for the
    // fault to hit.
    s.dwFlags = 0;
    s.dwCopies = 1;
    sim->Burn().fault = {4, 1, static_cast<HRESULT>(0x80070015)};
    Progress faulty;
    EXPECT_EQ(static_cast<HRESULT>(0x80070015), Run(s, &faulty));
    EXPECT_FALSE(sim->Drives()[0].medium.blank);
    EXPECT_LT(sim->Drives()[0].medium.files.size(), 4u);
}

TEST_F(SimBurn, DrivesDiscAccessAndEraseBehaveLikeARecorder) {
    // The first two attach calls answer busy and the third succeeds. The disc is made erasable and
    // not blank so that erasing has something to change.
    sim->Drives()[0].busyAttaches = 2;
    sim->Drives()[0].medium.erasable = true;
    sim->Drives()[0].medium.blank = false;
    ComPtr<IOXUBurningEngine> burning;
    ASSERT_EQ(S_OK, sim->Get<IOXUDiscManager>()->GetBurningEngine(burning.put()));
    LONG count = 0;
    ASSERT_EQ(S_OK, burning->GetDriveCount(&count));
    EXPECT_EQ(1, count);
    ComPtr<IOXUDrive> drive;
    ASSERT_EQ(S_OK, burning->GetDrive(0, drive.put()));
    // Three terminated strings in a row: 8 characters at 0, 16 at 9 and 4 at 26. With their
    // terminators that is 9 + 17 + 5 = 31 bytes.
    char inquiry[31] = {};
    ASSERT_EQ(S_OK, drive->GetInquiry(inquiry));
    EXPECT_STREQ("SIMUL   ", inquiry);
    EXPECT_STREQ("DVD-RW Recorder ", inquiry + 9);
    EXPECT_STREQ("1.00", inquiry + 26);
    EXPECT_EQ(S_OK, drive->Lock(1, 0));
    EXPECT_TRUE(FAILED(drive->Lock(1, 0))) << "in use";
    EXPECT_EQ(S_OK, drive->Lock(0, 0));

    ComPtr<IUnknown> component;
    ASSERT_EQ(S_OK, burning->GetComponent(OXUCOMP_DiscAccess, component.put()));
    ComPtr<IOXUDiscAccess> access;
    ASSERT_EQ(S_OK, component->QueryInterface(IID_IOXUDiscAccess, access.put_void()));
    EXPECT_EQ(OXU_E_DRIVE_BUSY, access->AttachDrive(drive.get()));
    EXPECT_EQ(OXU_E_DRIVE_BUSY, access->AttachDrive(drive.get()));
    ASSERT_EQ(S_OK, access->AttachDrive(drive.get()));
    EXPECT_EQ(OXU_E_DRIVE_NOT_READY, access->Erase(1, 0, 0)) << "the medium is not open";
    ASSERT_EQ(S_OK, access->Open());
    // Both start as the opposite of what is expected, so a value that was not written fails the
    // check. The outputs that are not wanted may be null.
    BOOL blank = TRUE, erasable = FALSE;
    ASSERT_EQ(S_OK, access->GetDiscInfo(&blank, nullptr, &erasable, nullptr));
    EXPECT_FALSE(blank);
    EXPECT_TRUE(erasable);
    ASSERT_EQ(S_OK, access->Erase(1, 0, 0));
    // Starts outside the range 0 to 1. The erase then takes two polls: the first reports it
    // running at half, the second finished at 1.
    float fraction = -1;
    EXPECT_EQ(OXU_E_ERASE_RUNNING, access->WaitEraseProgress(100, nullptr, &fraction));
    EXPECT_FLOAT_EQ(0.5f, fraction);
    EXPECT_EQ(S_OK, access->WaitEraseProgress(100, nullptr, &fraction));
    EXPECT_FLOAT_EQ(1.0f, fraction);
    EXPECT_EQ(S_OK, access->GetEraseResult());
    EXPECT_TRUE(sim->Drives()[0].medium.blank);

    ComPtr<IUnknown> writer;
    ASSERT_EQ(S_OK, burning->GetComponent(OXUCOMP_BdavWriter, writer.put()));
    ComPtr<IOXUFormatWriter> format;
    ComPtr<IOXUFormatCapacity> capacity;
    // Both interfaces come from the same component, so attaching and opening through one makes the
    // free sectors available through the other.
    ASSERT_EQ(S_OK, writer->QueryInterface(IID_IOXUFormatWriter, format.put_void()));
    ASSERT_EQ(S_OK, writer->QueryInterface(IID_IOXUFormatCapacity, capacity.put_void()));
    LONGLONG sectors = 0;
    EXPECT_TRUE(FAILED(capacity->GetFreeSectors(&sectors, 0, 0))) << "not attached yet";
    ASSERT_EQ(S_OK, format->AttachDrive(drive.get()));
    ASSERT_EQ(S_OK, format->Open());
    ASSERT_EQ(S_OK, capacity->GetFreeSectors(&sectors, 0, 0));
    EXPECT_EQ(2295104, sectors);
    // Looks at the newest log entry, so no other engine call may come between it and the query.
    // Pointers are logged as the word ptr.
    EXPECT_EQ(L"IOXUFormatCapacity::GetFreeSectors(ptr, 0, 0)", sim->Log().Calls().back().Text());
}

// What the burn checks wait for and change: a drive becoming ready over a scripted number of
// polls, an open tray, the next disc put in when the tray closes, speeds known once attached.
TEST_F(SimBurn, ADriveBecomesReadyTakesDiscsThroughItsTrayAndKnowsItsSpeedsOnceAttached) {
    // A reference into the engine, so later reads of d see the disc change as the tray moves.
    rf::sim::SimDrive& d = sim->Drives()[0];
    d.becomingReadyPolls = 2;
    rf::sim::SimMedium rewritable;
    rewritable.blank = false;
    rewritable.erasable = true;
    rewritable.speeds = {2.0f, 4.0f};
    d.nextMedia.push_back(rewritable);

    ComPtr<IOXUBurningEngine> burning;
    ASSERT_EQ(S_OK, sim->Get<IOXUDiscManager>()->GetBurningEngine(burning.put()));
    ComPtr<IOXUDrive> drive;
    ASSERT_EQ(S_OK, burning->GetDrive(0, drive.put()));
    ComPtr<IUnknown> component;
    ASSERT_EQ(S_OK, burning->GetComponent(OXUCOMP_DiscAccess, component.put()));
    ComPtr<IOXUDiscAccess> access;
    ASSERT_EQ(S_OK, component->QueryInterface(IID_IOXUDiscAccess, access.put_void()));

    LONG state = 0;
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_NOT_READY), access->AttachDrive(drive.get())) << "still becoming ready";
    std::vector<LONG> states;
    // The refused attach above used up none of the two polls: state 5 still comes twice before 6.
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(S_OK, drive->GetState(&state));
        states.push_back(state);
    }
    EXPECT_EQ((std::vector<LONG>{5, 5, 6}), states);

    UINT count = 0;
    float speed = 0;
    EXPECT_EQ(E_UNEXPECTED, access->GetWriteSpeedCount(&count, nullptr)) << "not attached";
    ASSERT_EQ(S_OK, access->AttachDrive(drive.get()));
    ASSERT_EQ(S_OK, access->GetWriteSpeedCount(&count, nullptr)) << "known before Open";
    EXPECT_EQ(3u, count);
    // Speed indexes start at 0, so 2 is the last of the three.
    ASSERT_EQ(S_OK, access->GetWriteSpeed(2, &speed));
    EXPECT_FLOAT_EQ(16.0f, speed);
    EXPECT_EQ(E_UNEXPECTED, access->SetWriteSpeed(8.0f)) << "the disc is not open";
    ASSERT_EQ(S_OK, access->Open());
    EXPECT_EQ(E_INVALIDARG, access->SetWriteSpeed(6.0f)) << "not a speed of this disc";
    ASSERT_EQ(S_OK, access->SetWriteSpeed(8.0f));
    EXPECT_FLOAT_EQ(8.0f, sim->Burn().writeSpeed);
    // Undoes Open and then AttachDrive, in reverse order, before the tray is moved.
    ASSERT_EQ(S_OK, access->EndAccess());
    ASSERT_EQ(S_OK, access->DetachDrive());

    ASSERT_EQ(S_OK, drive->EjectTray(1));
    ASSERT_EQ(S_OK, drive->GetState(&state));
    EXPECT_EQ(1, state) << "an open tray is not ready";
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_NOT_READY), access->AttachDrive(drive.get()));
    EXPECT_TRUE(d.medium.blank) << "the disc stays in until the tray closes";
    ASSERT_EQ(S_OK, drive->EjectTray(0));
    ASSERT_EQ(S_OK, drive->GetState(&state));
    EXPECT_EQ(6, state);
    EXPECT_FALSE(d.medium.blank) << "the queued disc went in";
    EXPECT_TRUE(d.medium.erasable);
    EXPECT_TRUE(d.nextMedia.empty());
    ASSERT_EQ(S_OK, drive->EjectTray(1));
    ASSERT_EQ(S_OK, drive->EjectTray(0));
    EXPECT_TRUE(d.medium.erasable) << "nothing queued: the disc stays";
    // The drive is attached again after the change of disc, and the count now comes from the two
    // speeds queued above.
    ASSERT_EQ(S_OK, access->AttachDrive(drive.get()));
    ASSERT_EQ(S_OK, access->GetWriteSpeedCount(&count, nullptr));
    EXPECT_EQ(2u, count) << "the new disc's speeds";
}

TEST_F(SimBurn, AnObserverSeesEveryCallAsItIsMade) {
    std::vector<std::wstring> seen;
    sim->Log().SetObserver([&](const rf::sim::SimCall& call) {
        seen.push_back(call.Text());
        // The inner call reaches this observer too. By then seen holds two entries, so the
        // condition stops it from calling itself without end.
        if (seen.size() == 1) sim->Get<IOXUEngine>()->GetDiscType();  // a call from inside the observer
    });
    sim->Get<IOXUEngine>()->GetTvSystem();
    // The observer refers to a local vector. Once it is off, the next call must leave that vector
    // unchanged.
    sim->Log().SetObserver(nullptr);
    sim->Get<IOXUEngine>()->GetTvSystem();
    EXPECT_EQ((std::vector<std::wstring>{L"IOXUEngine::GetTvSystem()", L"IOXUEngine::GetDiscType()"}), seen);
}

}  // namespace
