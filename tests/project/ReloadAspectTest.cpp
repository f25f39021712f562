// Reloading the project's stored setting with its TV-system check, and a new project taking its
// aspect from its first title, against the simulated engine's store.
#include "tests/support/ProjectFixture.h"


#include <cstring>

namespace rf::test {
namespace {

// The helpers go around the module and read or write the stored record as raw bytes in the
// simulated project. That lets a test place a record of a chosen size and see what the module
// saved.
class ReloadAspectTest : public ProjectTest {
protected:
    // A record of the current layout whose TV word is not marked present, so taking it in leaves
    // the module's TV system as it is.
    void StoreRecord(DWORD tvSystem, size_t size = sizeof(ProjectDiscSetting)) {
        ProjectDiscSetting record;
        record.dwDiscType = DISC_DVD;
        record.dwTvSystem = tvSystem;
        const BYTE* bytes = reinterpret_cast<const BYTE*>(&record);
        // The size may be smaller than the record, which stores a truncated one, but not larger,
        // as the copy would then run past the end of the local object.
        m_sim->Project().discSetting.assign(bytes, bytes + size);
    }
    ProjectDiscSetting StoredRecord() const {
        ProjectDiscSetting record;
        const std::vector<BYTE>& bytes = m_sim->Project().discSetting;
        // Copies no more than is stored. With a shorter record the remaining fields keep the
        // values the constructor gave them.
        std::memcpy(static_cast<void*>(&record), bytes.data(), std::min(bytes.size(), sizeof(record)));
        return record;
    }
    size_t Count(const wchar_t* name) const { return m_sim->Log().Count(name); }
};

// The module's TV system wins over the stored one. The engine, the settings and the stored record
// must all agree with it after one reload, and the audio type changes only where the new system
// does not keep it.
TEST_F(ReloadAspectTest, AStoredTvSystemOtherThanTheModulesIsBroughtInLine) {
    struct Case {
        const char* what;
        int moduleTv;        // the "DiskFormat" index
        DWORD storedTv;
        int audioBefore;
        int audioAfter;
        DWORD engineAudioAfter;
    };
    const Case cases[] = {
        {"stored PAL, module NTSC: MPEG audio becomes AC-3", TV_NTSC, TV_PAL, AUDIO_MPEG, AUDIO_AC3, AUDIOTYPE_AC3},
        // An audio type the rule keeps leaves the engine's code as it was (77).
        {"stored NTSC, module PAL: LPCM stays", TV_PAL, TV_NTSC, AUDIO_LPCM, AUDIO_LPCM, 77},
        {"stored 2 counts as NTSC", TV_PAL, 2, AUDIO_AC3_51, AUDIO_AC3_51, 77},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new engine so that no record, format or logged call is carried over.
        // The work folder has to be set again because it belongs to the project inside that
        // engine.
        m_sim = sim::CSimEngine::Create();
        m_engine = m_sim->Get<IOXUEngine>();
        m_sim->Project().workFolder = m_engineWork.Path();
        // Stored before Open, so that the module starts out with this TV system.
        Store(L"DiskFormat", c.moduleTv);
        Cinebay* bay = Open();
        Settings().audioType = static_cast<DWORD>(c.audioBefore);
        // An arbitrary mark that no case expects from a conversion. If it is still there
        // afterwards, the engine's audio code was not written.
        m_sim->Project().videoFormat.dwAudioType = 77;
        StoreRecord(c.storedTv);
        bay->ReloadProjectSetting();
        EXPECT_EQ(c.moduleTv, m_sim->Project().tvSystem) << "the engine takes the module's TV system";
        EXPECT_EQ(static_cast<DWORD>(c.moduleTv), Settings().tvSystem);
        EXPECT_EQ(c.moduleTv, Stored(L"DiskFormat").value_or(-1));
        EXPECT_EQ(static_cast<DWORD>(c.moduleTv), StoredRecord().dwTvSystem) << "the stored record is rewritten";
        EXPECT_EQ(static_cast<DWORD>(c.audioAfter), Settings().audioType);
        EXPECT_EQ(c.engineAudioAfter, m_sim->Project().videoFormat.dwAudioType);
        EXPECT_EQ(1u, Count(L"IOXUProjectStore::Flush"));
        Close();
    }
}

TEST_F(ReloadAspectTest, TheSameTvSystemOrNoWholeRecordLeavesTheEngineAlone) {
    struct Case {
        const char* what;
        bool record;
        DWORD storedTv;
        size_t size;
    };
    // The second case would need a change by its PAL word, but its size is not that of the current
    // record, so the word is not acted on.
    const Case cases[] = {
        {"the same TV system", true, TV_NTSC, sizeof(ProjectDiscSetting)},
        {"a record of another size", true, TV_PAL, 1168},
        {"no record", false, TV_PAL, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_sim = sim::CSimEngine::Create();
        m_engine = m_sim->Get<IOXUEngine>();
        m_sim->Project().workFolder = m_engineWork.Path();
        Cinebay* bay = Open();
        if (c.record) StoreRecord(c.storedTv, c.size);
        // Cleared after Open, because opening the module may call the engine too and those calls
        // are not meant here.
        m_sim->Log().Clear();
        // Reading is made to report success although nothing is stored. A good result alone must
        // not pass for a record that was read.
        if (!c.record) m_sim->Log().Script(L"IOXUProjectStore::ReadDiscSetting", S_OK, sim::CSimCallLog::kAlways);
        bay->ReloadProjectSetting();
        EXPECT_EQ(0u, Count(L"IOXUEngine::SetTvSystem"));
        EXPECT_EQ(0u, Count(L"IOXUEngine::SetVideoFormat"));
        EXPECT_EQ(static_cast<DWORD>(TV_NTSC), Settings().tvSystem);
        Close();
    }
}

TEST_F(ReloadAspectTest, WithoutItsOwnerTheReloadIsRefused) {
    // The owner is built on a null pointer and still hands out its Cinebay, so the refusal has to
    // come from the reload itself.
    DataManager owner(nullptr);
    EXPECT_EQ(E_POINTER, owner.GetCinebay()->ReloadProjectSetting());
}

TEST_F(ReloadAspectTest, ANewProjectTakesItsAspectFromItsFirstTitleOnce) {
    struct Case {
        const char* what;
        int discType;
        DWORD aspectBefore;
        DWORD titleWide;
        int qualityBefore;
        int audio;
        BOOL want;
        DWORD aspectAfter;
        int qualityAfter;
    };
    // BDMV and VCD have a fixed aspect whatever the title says, while DVD follows the title. For
    // wide video LP is raised to HQ, and SP is raised only together with LPCM. The last case keeps
    // LP because an unchanged aspect ends the matter before the quality is looked at.
    const Case cases[] = {
        {"BDMV with a 4:3 title becomes 16:9", DISC_BDMV, ASPECT_4_3, 0, VQ_HD, AUDIO_AC3, TRUE, ASPECT_16_9, VQ_HD},
        {"VCD with a 16:9 title stays 4:3", DISC_VCD, ASPECT_16_9, 1, VQ_HQ, AUDIO_MPEG, TRUE, ASPECT_4_3, VQ_HQ},
        {"DVD LP turns HQ for wide video", DISC_DVD, ASPECT_4_3, 1, VQ_LP, AUDIO_AC3, TRUE, ASPECT_16_9, VQ_HQ},
        {"DVD SP with LPCM turns HQ", DISC_DVD, ASPECT_4_3, 1, VQ_SP, AUDIO_LPCM, TRUE, ASPECT_16_9, VQ_HQ},
        {"DVD SP with AC-3 stays", DISC_DVD, ASPECT_4_3, 1, VQ_SP, AUDIO_AC3, TRUE, ASPECT_16_9, VQ_SP},
        {"an aspect it already has changes nothing", DISC_DVD, ASPECT_16_9, 1, VQ_LP, AUDIO_AC3, FALSE, ASPECT_16_9,
         VQ_LP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_sim = sim::CSimEngine::Create();
        m_engine = m_sim->Get<IOXUEngine>();
        m_sim->Project().workFolder = m_engineWork.Path();
        Store(L"DiskType", c.discType);
        Cinebay* bay = Open();
        bay->ReloadProjectSetting();   // no stored record: the first title's aspect is to be taken
        // A call without titles does not use up the one chance, since the same call succeeds below
        // once a title exists.
        EXPECT_FALSE(bay->AdoptFirstTitleAspect(FALSE)) << "no title yet";
        m_sim->Project().AddTitle(L"Clip", 0, 60 * sim::kSecond);
        m_sim->Project().titles[0].info.dwWide = c.titleWide;
        Settings().aspect = c.aspectBefore;
        Settings().videoQuality = static_cast<DWORD>(c.qualityBefore);
        Settings().audioType = static_cast<DWORD>(c.audio);
        // The engine's format starts with the same aspect as the settings, so a difference
        // afterwards is the work of the call.
        m_sim->Project().videoFormat.dwAspect = c.aspectBefore;

        EXPECT_EQ(c.want, bay->AdoptFirstTitleAspect(FALSE));
        EXPECT_EQ(c.aspectAfter, Settings().aspect);
        EXPECT_EQ(c.aspectAfter, m_sim->Project().videoFormat.dwAspect);
        EXPECT_EQ(static_cast<DWORD>(c.qualityAfter), Settings().videoQuality);
        if (c.want) {
            EXPECT_EQ(c.aspectAfter, StoredRecord().dwAspect) << "the record is saved";
        }

        // Turns the title's flag round and puts the old aspect back, so that a second adoption
        // would have something to change. In the last case this shows that even a call which
        // changed nothing has used up the chance.
        m_sim->Project().titles[0].info.dwWide = 1 - c.titleWide;
        Settings().aspect = c.aspectBefore;
        EXPECT_FALSE(bay->AdoptFirstTitleAspect(FALSE)) << "only once";
        EXPECT_EQ(c.aspectBefore, Settings().aspect);
        Close();
    }
}

TEST_F(ReloadAspectTest, AProjectWithAStoredSettingKeepsItsAspect) {
    StoreRecord(TV_NTSC);
    Cinebay* bay = Open();
    bay->ReloadProjectSetting();
    m_sim->Project().AddTitle(L"Clip", 0, 60 * sim::kSecond);
    m_sim->Project().titles[0].info.dwWide = 1;
    Settings().aspect = ASPECT_4_3;
    // A wide title on a 4:3 DVD project would be adopted if no record were stored. The TRUE passed
    // here does not override the stored setting either.
    EXPECT_FALSE(bay->AdoptFirstTitleAspect(TRUE));
    EXPECT_EQ(static_cast<DWORD>(ASPECT_4_3), Settings().aspect);
}

TEST_F(ReloadAspectTest, SettingTheAspectWritesItAndTellsTheMenuPage) {
    Cinebay* bay = Open();
    Settings().aspect = ASPECT_4_3;
    EXPECT_EQ(1, bay->SetAspectRatio(ASPECT_16_9, true));
    EXPECT_EQ(static_cast<DWORD>(ASPECT_16_9), m_sim->Project().videoFormat.dwAspect);
    EXPECT_EQ(static_cast<DWORD>(ASPECT_16_9), StoredRecord().dwAspect);
    EXPECT_EQ(0, bay->SetAspectRatio(ASPECT_16_9, true)) << "the aspect it has";
    // A value that is neither of the two aspects is refused with the same 0 as an aspect already
    // set.
    EXPECT_EQ(0, bay->SetAspectRatio(2, true));
    // Three calls have been made but one message was posted, so a call that returns 0 tells the
    // menu page nothing.
    EXPECT_EQ(std::vector<UINT>{kMsgRefreshCommunity}, m_events.Numbers(false)) << "posted once";
    EXPECT_TRUE(m_events.Numbers(true).empty());

    // A format the engine cannot give is not overwritten with a default one.
    m_sim->Project().videoFormat.dwVideoBitRate = 5000;
    m_sim->Log().Clear();
    m_sim->Log().Script(L"IOXUEngine::GetVideoFormat", E_FAIL);
    // The call still succeeds and the module's own setting changes. What it leaves out is the
    // write to the engine, so the bit rate of 5000 survives.
    EXPECT_EQ(1, bay->SetAspectRatio(ASPECT_4_3, true));
    EXPECT_EQ(0u, Count(L"IOXUEngine::SetVideoFormat"));
    EXPECT_EQ(5000u, m_sim->Project().videoFormat.dwVideoBitRate);
    EXPECT_EQ(static_cast<DWORD>(ASPECT_4_3), Settings().aspect);
    Close();
}

}  // namespace
}  // namespace rf::test
