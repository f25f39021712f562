// The disc settings at start-up and at teardown: the registry defaults read into DiscSettings and
// reconciled with the engine, the values written back, and settings surviving a close and reopen.
#include "tests/support/ProjectFixture.h"

#include <set>

namespace rf::test {
namespace {

struct Preset {
    const wchar_t* name;     // null ends the list
    int value;
};

// Plain ints let the settings be compared whole and printed readably, whatever types the fields
// have in DiscSettings. The order of the members matters, since the tables fill them by position.
struct Observed {
    int discType, tvSystem, codecVariant, quality, audioType, dimension, capacity, aspect;
};

bool operator==(const Observed& a, const Observed& b) {
    return a.discType == b.discType && a.tvSystem == b.tvSystem && a.codecVariant == b.codecVariant &&
           a.quality == b.quality && a.audioType == b.audioType && a.dimension == b.dimension &&
           a.capacity == b.capacity && a.aspect == b.aspect;
}

// GoogleTest finds this operator through the namespace of Observed. Without it a failed comparison
// would print the bytes of the struct.
std::ostream& operator<<(std::ostream& os, const Observed& o) {
    return os << "{type " << o.discType << ", tv " << o.tvSystem << ", variant " << o.codecVariant << ", quality "
              << o.quality << ", audio " << o.audioType << ", dimension " << o.dimension << ", capacity "
              << o.capacity << ", aspect " << o.aspect << "}";
}

// The state the simulated engine's project has before the settings are opened. A non-zero
// menuFlags marks a prepared project, which keeps its own disc type; with 0 the engine takes over
// the type from the settings.
struct EngineState {
    ULONGLONG menuFlags;
    LONG discType;
    DWORD aspect;
    DWORD codec;
};
constexpr EngineState kFreshEngine = {0, DISC_DVD, 0, 0};

struct DefaultsCase {
    const char* what;
    // Slots a row does not fill are zero-initialised and so carry a null name.
    Preset stored[6];
    bool ntscMpegAudio;      // "SupportNTSCMpgAudo" 1 for the machine
    EngineState engine;
    Observed want;
};

// The AVCHD rows without a stored variant differ only in the engine's codec word: with 0 the
// variant ends as 1, with 3, which is H.264 already, it stays 0. Both still give the H.264 codec,
// as AVCHD has no other. A DiscCapacity of 4 is the list index of 25 GB; a DVD does not take that
// capacity, so 4.7 GB is expected.
const DefaultsCase kDefaultsCases[] = {
    {"empty registry", {{}}, false, kFreshEngine, {DISC_DVD, TV_NTSC, 0, VQ_HQ, AUDIO_AC3, 1, CAP_4_7GB, 1}},
    {"AVCHD with a stored MPEG-2 variant is H.264", {{L"DiskType", 11}, {L"VideoType", 0}}, false, kFreshEngine,
     {DISC_AVCHD, TV_NTSC, 1, VQ_HD, AUDIO_AC3, 1, CAP_4_7GB, 1}},
    {"AVCHD without a variant takes H.264 from the codec word", {{L"DiskType", 11}}, false, kFreshEngine,
     {DISC_AVCHD, TV_NTSC, 1, VQ_HD, AUDIO_AC3, 1, CAP_4_7GB, 1}},
    {"AVCHD without a variant on an engine already at H.264", {{L"DiskType", 11}}, false, {0, DISC_DVD, 0, 3},
     {DISC_AVCHD, TV_NTSC, 0, VQ_HD, AUDIO_AC3, 1, CAP_4_7GB, 1}},
    {"AVCHD 1080p on 16:9 falls back", {{L"DiskType", 11}, {L"AVCHDVideoQuality", 3}}, false, kFreshEngine,
     {DISC_AVCHD, TV_NTSC, 1, VQ_HQ, AUDIO_AC3, 1, CAP_4_7GB, 1}},
    {"NTSC DVD refuses MPEG audio", {{L"AudioType", 2}}, false, kFreshEngine,
     {DISC_DVD, TV_NTSC, 0, VQ_HQ, AUDIO_AC3, 1, CAP_4_7GB, 1}},
    {"NTSC DVD keeps MPEG audio when the machine allows it", {{L"AudioType", 2}}, true, kFreshEngine,
     {DISC_DVD, TV_NTSC, 0, VQ_HQ, AUDIO_MPEG, 1, CAP_4_7GB, 1}},
    {"PAL DVD keeps MPEG audio", {{L"AudioType", 2}, {L"DiskFormat", 1}}, false, kFreshEngine,
     {DISC_DVD, TV_PAL, 0, VQ_HQ, AUDIO_MPEG, 1, CAP_4_7GB, 1}},
    {"further audio on a DVD is AC-3", {{L"AudioType", 5}}, false, kFreshEngine,
     {DISC_DVD, TV_NTSC, 0, VQ_HQ, AUDIO_AC3, 1, CAP_4_7GB, 1}},
    {"25 GB on a DVD becomes 4.7 GB", {{L"DiscCapacity", 4}}, false, kFreshEngine,
     {DISC_DVD, TV_NTSC, 0, VQ_HQ, AUDIO_AC3, 1, CAP_4_7GB, 1}},
    {"8.5 GB makes the dual-layer dimension", {{L"DiscCapacity", 3}, {L"DiskDimType", 1}}, false, kFreshEngine,
     {DISC_DVD, TV_NTSC, 0, VQ_HQ, AUDIO_AC3, 0, CAP_8_5GB, 1}},
    {"16:9 SP with LPCM falls back", {{L"AudioType", 0}, {L"VideoQuality", 1}}, false, kFreshEngine,
     {DISC_DVD, TV_NTSC, 0, VQ_HQ, AUDIO_LPCM, 1, CAP_4_7GB, 1}},
    {"VCD is 4:3 with MPEG audio on a CD", {{L"DiskType", 0}, {L"VideoQuality", 2}}, false, kFreshEngine,
     {DISC_VCD, TV_NTSC, 0, VQ_HQ, AUDIO_MPEG, 1, CAP_CD, 0}},
    {"BDMV keeps quality 7", {{L"DiskType", 10}, {L"BDVideoQuality", 7}}, false, kFreshEngine,
     {DISC_BDMV, TV_NTSC, 0, VQ_HD_HI_BITRATE, AUDIO_AC3, 1, CAP_25GB, 1}},
    {"a prepared engine project with type none is a DVD", {}, false, {1, DISC_NONE, 0, 2},
     {DISC_DVD, TV_NTSC, 0, VQ_HQ, AUDIO_AC3, 1, CAP_4_7GB, 0}},
    // The quality was read for the stored type (a DVD) before the engine's type was known.
    {"a prepared BDMV project with a 4:3 record is 16:9", {}, false, {1, DISC_BDMV, 0, 2},
     {DISC_BDMV, TV_NTSC, 0, VQ_HQ, AUDIO_AC3, 1, CAP_25GB, 1}},
};

class DiscDefaultsTest : public ProjectTest {
protected:
    // The capacity comes from the Cinebay object and the other seven values from DiscSettings, so
    // the manager has to be open when this is called.
    Observed Observe() {
        const DiscSettings& ds = Settings();
        return {static_cast<int>(ds.discType), static_cast<int>(ds.tvSystem), static_cast<int>(ds.codecVariant),
                static_cast<int>(ds.videoQuality), static_cast<int>(ds.audioType),
                static_cast<int>(ds.discDimension), m_manager->GetCinebay()->GetCapacityCode(),
                static_cast<int>(ds.aspect)};
    }
    // Both roots are emptied, because the permission for MPEG audio is stored under the machine
    // root and the other values under the user root. The results are ignored, since a key that
    // does not exist yet is as good as a deleted one.
    void Clear() {
        ::RegDeleteTreeW(HKEY_CURRENT_USER, m_key.Path().c_str());
        ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, m_key.Path().c_str());
    }
    // A key that cannot be opened gives an empty set, so a missing key and a key without values
    // look the same to the caller. Subkeys are not listed.
    std::set<std::wstring> StoredNames(HKEY root = HKEY_CURRENT_USER) const {
        std::set<std::wstring> names;
        HKEY key = nullptr;
        if (::RegOpenKeyExW(root, m_key.Path().c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return names;
        wchar_t name[256];
        for (DWORD i = 0;; ++i) {
            // The length goes in as the buffer size and comes out as the length of the name. It
            // has to be set anew for each value, or a short name would leave too little room for a
            // longer one after it.
            DWORD length = ARRAYSIZE(name);
            if (::RegEnumValueW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
            names.insert(name);
        }
        ::RegCloseKey(key);
        return names;
    }
};

TEST_F(DiscDefaultsTest, RegistryAndEngineGiveTheStartingSettings) {
    for (const DefaultsCase& c : kDefaultsCases) {
        SCOPED_TRACE(c.what);
        // Closing writes the settings back, so the values of one row would otherwise be read as
        // the stored defaults of the next.
        Clear();
        for (const Preset& p : c.stored) {
            if (p.name) Store(p.name, p.value);
        }
        if (c.ntscMpegAudio) Store(L"SupportNTSCMpgAudo", 1, HKEY_LOCAL_MACHINE);
        // Each row gets an engine of its own, so nothing from the project of the row before can
        // carry over. The interface has to be fetched again with it, and the project state set
        // before Open, which reads it.
        m_sim = sim::CSimEngine::Create();
        m_engine = m_sim->Get<IOXUEngine>();
        m_sim->Project().workFolder = m_engineWork.Path();
        m_sim->Project().menuFlags = c.engine.menuFlags;
        m_sim->Project().discType = c.engine.discType;
        m_sim->Project().videoFormat.dwAspect = c.engine.aspect;
        m_sim->Project().videoFormat.dwVideoCodec = c.engine.codec;
        Open();
        EXPECT_EQ(c.want, Observe());
        const VideoFormat& format = m_sim->Project().videoFormat;
        // The settings must also have reached the engine, in the engine's own codes. The codec is
        // derived from the disc type and the variant, so both AVCHD variants expect the same word.
        EXPECT_EQ(GetVideoCodecForDiscType(c.want.discType, c.want.codecVariant), static_cast<int>(format.dwVideoCodec));
        EXPECT_EQ(ToEngineAudioCode(c.want.audioType), static_cast<int>(format.dwAudioType));
        EXPECT_EQ(static_cast<DWORD>(c.want.quality), format.dwVideoQuality);
        // In the row with a prepared project of type none, the settings end as a DVD while the
        // engine keeps DISC_NONE. A fresh engine must agree with the settings.
        if (c.engine.menuFlags == 0)
            EXPECT_EQ(c.want.discType, m_sim->Project().discType) << "a fresh engine takes the disc type";
        else
            EXPECT_EQ(c.engine.discType, m_sim->Project().discType) << "a prepared project keeps its own";
        Close();
    }
}

TEST_F(DiscDefaultsTest, EmptyRegistryStartsAsDvdAndWritesTheQualitiesItMissed) {
    // The engine starts with another type, so the DVD set later can only come from Open.
    m_sim->Project().discType = DISC_DVD_PLUS_VR;
    Open();
    const DiscSettings& ds = Settings();
    EXPECT_EQ((Observed{DISC_DVD, TV_NTSC, 0, VQ_HQ, AUDIO_AC3, 1, CAP_4_7GB, 1}), Observe());
    EXPECT_EQ(-1, ds.country);
    EXPECT_EQ(0u, ds.virtualSpeaker);
    EXPECT_EQ(0u, ds.vqOption);
    EXPECT_EQ(-1, ds.word14);
    for (DWORD word : ds.flagWords) EXPECT_EQ(1u, word);
    EXPECT_EQ(0u, ds.word23);
    ASSERT_NE(nullptr, ds.emptyText);
    EXPECT_STREQ(L"", ds.emptyText);
    EXPECT_EQ(L"IOXUEngine::SetDiscType(1)", m_sim->Log().LastText(L"IOXUEngine::SetDiscType"));
    // A missing value reads as -1 here. None of the expected values is -1, so a value that was not
    // written cannot pass for a correct one.
    EXPECT_EQ(0, Stored(L"VideoQuality").value_or(-1));
    EXPECT_EQ(6, Stored(L"BDVideoQuality").value_or(-1));
    EXPECT_EQ(6, Stored(L"AVCHDVideoQuality").value_or(-1));
    EXPECT_FALSE(Stored(L"DiskType")) << "nothing else is written before the teardown";

    Close();
    const std::pair<const wchar_t*, int> want[] = {
        {L"DiskType", 1}, {L"DiskFormat", 0}, {L"AudioType", 1}, {L"VideoType", 0}, {L"DiskDimType", 1},
        {L"DiscCapacity", 2}, {L"VideoQuality", 0}, {L"BDVideoQuality", 6}, {L"AVCHDVideoQuality", 6},
        {L"QVVSMode", 0},
    };
    for (const auto& [name, value] : want)
        EXPECT_EQ(value, Stored(name).value_or(-1)) << std::string(name, name + wcslen(name));
    // Only these and the two options are written: not the country, the 704 option, the aspect,
    // and no value for the virtual speaker, which lives in memory.
    std::set<std::wstring> names;
    // The whole set of names is compared, so an additional value written at the teardown fails the
    // test just as a missing one does.
    for (const auto& entry : want) names.insert(entry.first);
    names.insert(L"EnableBufferUnderRun");
    names.insert(L"WorkDir");
    EXPECT_EQ(names, StoredNames());
    EXPECT_TRUE(StoredNames(HKEY_LOCAL_MACHINE).empty());
}

// The two stored qualities differ, 7 and 3, so the value read shows which name was used. After the
// change to 5 the SD quality must still be 3, and the AVCHD quality, which was not stored at all,
// must have its default of 6.
TEST_F(DiscDefaultsTest, BdmvQualityIsStoredUnderItsOwnName) {
    Store(L"DiskType", DISC_BDMV);
    Store(L"BDVideoQuality", 7);
    Store(L"VideoQuality", 3);
    Open();
    EXPECT_EQ(7u, Settings().videoQuality);
    Settings().videoQuality = VQ_HD_1440;
    Close();
    EXPECT_EQ(5, Stored(L"BDVideoQuality").value_or(-1));
    EXPECT_EQ(3, Stored(L"VideoQuality").value_or(-1)) << "the SD quality was overwritten";
    EXPECT_EQ(6, Stored(L"AVCHDVideoQuality").value_or(-1));
}

TEST_F(DiscDefaultsTest, SettingsSurviveACloseAndReopen) {
    Store(L"DiskType", DISC_BDMV);
    Store(L"DiscCapacity", 4);
    Store(L"BDVideoQuality", 7);
    Store(L"AudioType", 3);
    Open();
    const Observed first = Observe();
    EXPECT_EQ((Observed{DISC_BDMV, TV_NTSC, 0, VQ_HD_HI_BITRATE, AUDIO_AC3_51, 1, CAP_25GB, 1}), first);
    Close();
    EXPECT_EQ(4, Stored(L"DiscCapacity").value_or(-1)) << "25 GB is stored as its list index";
    Open();
    EXPECT_EQ(first, Observe());

    // 100 GB with its own dimension, and PAL.
    m_manager->GetCinebay()->SetCapacityCode(CAP_100GB);
    Settings().discDimension = DIM_100GB;
    Settings().tvSystem = TV_PAL;
    Close();
    EXPECT_EQ(3, Stored(L"DiskDimType").value_or(-1));
    Open();
    EXPECT_EQ((Observed{DISC_BDMV, TV_PAL, 0, VQ_HD_HI_BITRATE, AUDIO_AC3_51, DIM_100GB, CAP_100GB, 1}), Observe());
    Close();
}

// Index 4 is read as DIM_128GB and written back as 4. No capacity is stored, and the dimension
// still stays, whereas with an engine the row for 8.5 GB above shows the capacity replacing a
// stored dimension.
TEST_F(DiscDefaultsTest, StoredDimensionSurvivesWithoutAnEngine) {
    Store(L"DiskDimType", 4);
    Open(false);
    EXPECT_EQ(static_cast<DWORD>(DIM_128GB), Settings().discDimension);
    Close();
    EXPECT_EQ(4, Stored(L"DiskDimType").value_or(-1));
    Open(false);
    EXPECT_EQ(static_cast<DWORD>(DIM_128GB), Settings().discDimension);
}

TEST_F(DiscDefaultsTest, ValuesBeyondTheirListsTakeTheDefaults) {
    // Most of these lie one step beyond the end of their list, the audio type below its start. All
    // six fall back on their own, so one bad value does not depend on another.
    const Preset beyond[] = {{L"DiskType", 13}, {L"AudioType", -3}, {L"DiskDimType", 7},
                             {L"DiscCapacity", 14}, {L"DiskFormat", 2}, {L"VideoQuality", 8}};
    for (const Preset& p : beyond) Store(p.name, p.value);
    Open(false);
    EXPECT_EQ((Observed{DISC_DVD, TV_NTSC, 0, VQ_HQ, AUDIO_AC3, 1, CAP_4_7GB, 0}), Observe());
    Close();

    // The quality is out of range again, but the fallback follows the disc type: BDAV gets VQ_HD
    // where the DVD above got VQ_HQ.
    Store(L"DiskType", DISC_BDAV);
    Store(L"BDVideoQuality", 1000000);
    Open(false);
    EXPECT_EQ(static_cast<DWORD>(VQ_HD), Settings().videoQuality);
}

// The stored variant decides which audio is refused. With variant 1 MPEG audio becomes AC-3 and
// LPCM stays; with variant 0 LPCM becomes AC-3.
TEST_F(DiscDefaultsTest, BdavKeepsH264AcrossAReload) {
    Store(L"DiskType", DISC_BDAV);
    Store(L"VideoType", 1);
    Store(L"AudioType", 2);
    Open();
    EXPECT_EQ((Observed{DISC_BDAV, TV_NTSC, 1, VQ_HD, AUDIO_AC3, 1, CAP_25GB, 1}), Observe())
        << "H.264 on BDAV takes no MPEG audio";
    EXPECT_EQ(static_cast<DWORD>(CODEC_H264), m_sim->Project().videoFormat.dwVideoCodec);
    Close();
    EXPECT_EQ(1, Stored(L"VideoType").value_or(-1));

    // The first engine already holds H.264 in its video format. A new one shows that the codec
    // comes from the stored variant and not from what the last session left behind.
    m_sim = sim::CSimEngine::Create();
    m_engine = m_sim->Get<IOXUEngine>();
    m_sim->Project().workFolder = m_engineWork.Path();
    Store(L"AudioType", 0);
    Open();
    EXPECT_EQ(1u, Settings().codecVariant);
    EXPECT_EQ(static_cast<DWORD>(AUDIO_LPCM), Settings().audioType) << "H.264 BDAV allows LPCM";
    EXPECT_EQ(static_cast<DWORD>(CODEC_H264), m_sim->Project().videoFormat.dwVideoCodec);
    Close();

    Store(L"VideoType", 0);
    Open();
    EXPECT_EQ(0u, Settings().codecVariant);
    EXPECT_EQ(static_cast<DWORD>(AUDIO_AC3), Settings().audioType) << "MPEG-2 BDAV takes no LPCM";
}

TEST_F(DiscDefaultsTest, AMenuDiscSwitchesTheMenuOnUnlessThePlaybackChoiceIsUnknown) {
    struct Row {
        const char* what;
        int discType;
        int behavior;
        BOOL want;
    } rows[] = {
        {"DVD", DISC_DVD, 0, TRUE},
        {"DVD with playback 2", DISC_DVD, 2, TRUE},
        {"DVD with an unknown playback", DISC_DVD, 3, FALSE},
        {"DVD-VR has no menu", DISC_DVD_MINUS_VR, 0, FALSE},
        {"BDAV has no menu", DISC_BDAV, 1, FALSE},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Store(L"DiskType", r.discType);
        // The menu option is switched off before each Open, so TRUE afterwards proves that Open
        // switched it on. Playback choices 0 and 2 count as known, while 3 leaves the option as it
        // was.
        const BOOL off = FALSE;
        g_regIncludeMenu.Set(&off);
        g_regOptPlaybackBehavior.Set(&r.behavior);
        Open();
        EXPECT_EQ(r.want, g_regIncludeMenu.Get());
        Close();
    }
}

}  // namespace
}  // namespace rf::test
