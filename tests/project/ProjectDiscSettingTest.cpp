// The module's settings record in the engine's project store: filling and applying it, opening
// projects in both layouts, commit, write and reset, content kinds, short records, loading a file
// into the open project, and the menu state taken from the engine.
#include "tests/support/ProjectFixture.h"

#include "project/ProjectDiscSetting.h"

#include <cstring>

namespace rf::test {
namespace {

// Casts each character down to char, which keeps only ASCII text intact. That is enough here,
// because it just labels trace messages with the ASCII literals of the case tables.
std::string Narrow(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) out += static_cast<char>(c);
    return out;
}

// A test fills the simulated engine's store, lets the module act through Manager() or the Cinebay
// that Open() returns, then compares the store's bytes, Settings() and the call log. Projects that
// a test opens from disk are usually saved before Open(), so the module meets them first as files.
class DiscRecordTest : public ProjectTest {
protected:
    // The record the engine holds, as the module wrote it.
    ProjectDiscSetting Stored() {
        ProjectDiscSetting record;
        const std::vector<BYTE>& bytes = m_sim->Project().discSetting;
        // A size mismatch is reported without stopping the test, so the copy below is limited to
        // the smaller of the two sizes and can't read past the stored bytes or write past the
        // record.
        EXPECT_EQ(sizeof(ProjectDiscSetting), bytes.size());
        std::memcpy(static_cast<void*>(&record), bytes.data(), bytes.size() < sizeof(record) ? bytes.size() : sizeof(record));
        return record;
    }
    // Puts raw bytes in the store without going through the module. A size below the full record
    // stores just its beginning, as a short record; a larger one would read past the record.
    void Store(const ProjectDiscSetting& record, size_t size = sizeof(ProjectDiscSetting)) {
        const BYTE* bytes = reinterpret_cast<const BYTE*>(&record);
        m_sim->Project().discSetting.assign(bytes, bytes + size);
    }
    // Saves the engine's project as a file and leaves the engine with an empty store.
    std::wstring SaveProjectFile(const std::wstring& name) {
        // The save comes first because the file takes its content from the store. Clearing both
        // layouts afterwards means that a record seen later must have come from opening the file
        // or from a new write.
        const std::wstring path = m_files / name;
        EXPECT_EQ(S_OK, m_sim->SaveProject(path));
        m_sim->Project().discSetting.clear();
        m_sim->Project().oldDiscSetting.reset();
        return path;
    }
    // Counts the calls logged under this name. Tests clear the log just before the step they
    // measure, so that earlier setup calls don't count.
    size_t Calls(const wchar_t* name) { return m_sim->Log().Count(name); }
    DataManager& Manager() { return *m_manager; }

    // A record as a BDMV project stores it.
    static ProjectDiscSetting BdmvRecord() {
        // The TV system is left without its present word, and the values differ from what a DVD
        // setup would give, so a test can tell whether the record was applied. Tests that need
        // other values change the returned copy.
        ProjectDiscSetting r;
        r.dwDiscType = DISC_BDMV;
        r.dwDiscTypePresent = 1;
        r.nCountry = 12;
        r.dwCountryPresent = 1;
        r.dwVideoQuality = VQ_HD_HI_BITRATE;
        r.dwVideoQualityPresent = 1;
        r.dwAudioType = AUDIOTYPE_AC3;
        r.dwAudioTypePresent = 1;
        r.dwVideoCodec = CODEC_H264;
        r.dwVideoCodecPresent = 1;
        r.dwDiscDimension = DIM_12CM_DUAL;
        r.dwDiscDimensionPresent = 1;
        r.dwAspect = 1;
        r.dwAudioChannels = 2;
        return r;
    }

    ScratchFolder m_files;
};

// Compares byte by byte, so padding and unnamed fields are covered too. An offset at or beyond the
// end checks nothing and gives true.
bool ZeroFrom(const ProjectDiscSetting& record, size_t offset) {
    const BYTE* bytes = reinterpret_cast<const BYTE*>(&record);
    for (size_t i = offset; i < sizeof(record); ++i)
        if (bytes[i] != 0) return false;
    return true;
}

TEST_F(DiscRecordTest, WrittenRecordCarriesTheSettingsAndZerosFrom92On) {
    Cinebay* bay = Open();
    DiscSettings& ds = Settings();
    ds.discType = DISC_BDMV;
    ds.tvSystem = TV_PAL;
    ds.country = 7;
    ds.codecVariant = 1;
    ds.videoQuality = VQ_HD_HI_BITRATE;
    ds.audioType = AUDIO_AC3_51;
    ds.discDimension = DIM_100GB;
    ds.aspect = 1;
    // Neither 0 nor 1, to show that the write doesn't copy the value: anything other than 1 is
    // stored as 0.
    ds.altAspect = 5;
    ds.virtualSpeaker = 1;
    ds.speakerRoom = 2;
    // The store starts out full of nonzero bytes, so the zeros found from offset 92 on must come
    // from the new write and can't be left over.
    m_sim->Project().discSetting.assign(sizeof(ProjectDiscSetting), 0xEE);   // an earlier record

    ASSERT_EQ(S_OK, bay->SaveProjectSetting());
    // The last logged argument is the byte count. 1180 is the full record: the content kind begins
    // at 660 and takes 260 two-byte characters, 520 bytes.
    EXPECT_EQ(L"IOXUProjectStore::WriteDiscSetting(-1, ptr, 1180)",
              m_sim->Log().LastText(L"IOXUProjectStore::WriteDiscSetting"));
    const ProjectDiscSetting r = Stored();
    EXPECT_EQ(10u, r.dwDiscType);
    EXPECT_EQ(1u, r.dwTvSystem);
    EXPECT_EQ(7, r.nCountry);
    EXPECT_EQ(0u, r.dwZero24[0]);
    EXPECT_EQ(0u, r.dwZero24[1]);
    EXPECT_EQ(7u, r.dwVideoQuality);
    // One setting becomes two words here: AUDIO_AC3_51 is stored as the plain AC-3 type plus a
    // channel count of 6. Applying a record joins them again, so the two directions must agree.
    EXPECT_EQ(static_cast<DWORD>(AUDIOTYPE_AC3), r.dwAudioType) << "AC-3 5.1 is AC-3 with six channels";
    EXPECT_EQ(6u, r.dwAudioChannels);
    EXPECT_EQ(3u, r.dwVideoCodec);
    EXPECT_EQ(4u, r.dwDiscDimension);
    EXPECT_EQ(0u, r.dwWord64);
    EXPECT_EQ(1u, r.dwWord68);
    EXPECT_EQ(1u, r.dwAspect);
    EXPECT_EQ(0u, r.dwAltAspect) << "only 1 means 16:9";
    EXPECT_EQ(1u, r.dwVirtualSpeaker);
    EXPECT_EQ(2u, r.dwSpeakerRoom);
    for (DWORD present : {r.dwDiscTypePresent, r.dwTvSystemPresent, r.dwCountryPresent, r.dwVideoQualityPresent,
                          r.dwAudioTypePresent, r.dwVideoCodecPresent, r.dwDiscDimensionPresent})
        EXPECT_EQ(1u, present);
    EXPECT_TRUE(ZeroFrom(r, 92)) << "the opaque block and the content kind are written as zeros";

    // The second write goes through the manager instead of the Cinebay. A disc type the module
    // doesn't know is stored as DISC_NONE, and DIM_2600MB is stored as 3, where DIM_100GB gave 4
    // above.
    ds.discType = 99;
    ds.discDimension = DIM_2600MB;
    ASSERT_TRUE(Manager().WriteProjectSetting());
    EXPECT_EQ(static_cast<DWORD>(DISC_NONE), Stored().dwDiscType);
    EXPECT_EQ(3u, Stored().dwDiscDimension);
}

TEST_F(DiscRecordTest, FillingTouchesOnlyTheFirst92Bytes) {
    Cinebay* bay = Open();
    ProjectDiscSetting record;
    // The marker byte shows what the fill leaves alone. Bytes below 92 must lose it where a
    // setting is written, while those from 92 on must keep it, so a caller that wants zeros there
    // has to clear them itself.
    std::memset(static_cast<void*>(&record), 0xEE, sizeof(record));
    ASSERT_EQ(S_OK, bay->FillProjectSetting(&record));
    EXPECT_EQ(1u, record.dwDiscType);
    EXPECT_EQ(0u, record.dwZero24[1]);
    const BYTE* bytes = reinterpret_cast<const BYTE*>(&record);
    for (size_t i = 92; i < sizeof(record); ++i) ASSERT_EQ(0xEE, bytes[i]) << i;
    EXPECT_EQ(E_POINTER, bay->FillProjectSetting(nullptr));
    EXPECT_EQ(E_POINTER, bay->ApplyProjectSetting(nullptr));
}

// Present words decide which fields are taken over. The table covers how disc type and codec
// together give the variant; the second half keeps the values but removes the present words.
TEST_F(DiscRecordTest, ApplyingARecordSetsWhatItMarksPresent) {
    Cinebay* bay = Open();
    struct Case {
        const char* what;
        DWORD discType, codec;
        DWORD wantType, wantVariant;
    };
    // The codec counts for BDMV, BDAV and AVCREC, where the table gives variant 1 for H.264 and 0
    // for MPEG-2. AVCHD is fixed at 1 and DVD at 0, and a type that isn't recognised is handled as
    // DVD.
    const Case kCases[] = {
        {"BDMV with H.264", DISC_BDMV, CODEC_H264, DISC_BDMV, 1},
        {"BDMV with MPEG-2", DISC_BDMV, CODEC_MPEG2, DISC_BDMV, 0},
        {"BDAV with H.264", DISC_BDAV, CODEC_H264, DISC_BDAV, 1},
        {"AVCREC with MPEG-2", DISC_AVCREC, CODEC_MPEG2, DISC_AVCREC, 0},
        {"AVCHD whatever the codec", DISC_AVCHD, CODEC_MPEG2, DISC_AVCHD, 1},
        {"DVD", DISC_DVD, CODEC_H264, DISC_DVD, 0},
        {"no disc reads as DVD", DISC_NONE, CODEC_H264, DISC_DVD, 0},
        {"an unknown type reads as DVD", 77, CODEC_H264, DISC_DVD, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // Both start from nonzero values in each round, so an expected 0 proves that the call
        // wrote it and doesn't merely repeat the previous case's result.
        Settings().codecVariant = 1;
        Settings().word24 = 5;
        ProjectDiscSetting r;
        r.dwDiscType = c.discType;
        r.dwDiscTypePresent = 1;
        r.dwVideoCodec = c.codec;
        ASSERT_EQ(S_OK, bay->ApplyProjectSetting(&r));
        EXPECT_EQ(c.wantType, Settings().discType);
        EXPECT_EQ(c.wantVariant, Settings().codecVariant);
        EXPECT_EQ(0u, Settings().word24);
        EXPECT_EQ(static_cast<LONG>(c.wantType), m_sim->Project().discType) << "the engine is told";
    }

    // Nothing marked present: disc type, variant, word 24, country, quality, audio stay.
    DiscSettings before = Settings();
    // The last case left DVD with variant 0. The record below still says BDMV with H.264, so
    // reading its values in spite of the missing present words would change the type and the
    // variant, and would clear this 9.
    before.word24 = 9;
    Settings() = before;
    // The video codec keeps its present word. The variant must stay as it is all the same, because
    // it is worked out only along with a disc type that is marked present.
    ProjectDiscSetting absent = BdmvRecord();
    absent.dwDiscTypePresent = absent.dwCountryPresent = absent.dwVideoQualityPresent = 0;
    absent.dwAudioTypePresent = absent.dwDiscDimensionPresent = 0;
    absent.dwAspect = 1;
    absent.dwAltAspect = 1;
    m_sim->Log().Clear();
    ASSERT_EQ(S_OK, bay->ApplyProjectSetting(&absent));
    EXPECT_EQ(before.discType, Settings().discType);
    EXPECT_EQ(before.codecVariant, Settings().codecVariant);
    EXPECT_EQ(9u, Settings().word24);
    EXPECT_EQ(before.country, Settings().country);
    EXPECT_EQ(before.videoQuality, Settings().videoQuality);
    EXPECT_EQ(before.audioType, Settings().audioType);
    EXPECT_EQ(before.discDimension, Settings().discDimension);
    EXPECT_EQ(0u, Calls(L"IOXUEngine::SetDiscType"));
    EXPECT_EQ(1u, Settings().aspect) << "the aspects have no present words";
    EXPECT_EQ(1u, Settings().altAspect);
}

// Out-of-range values and combinations that don't fit are corrected while applying. Quality 9 and
// aspect 2 both become 0, and 5.1 audio switches the virtual speaker off but leaves the speaker
// room as given.
TEST_F(DiscRecordTest, ApplyingNormalisesAudioQualityDimensionAndSpeaker) {
    Cinebay* bay = Open();
    ProjectDiscSetting r = BdmvRecord();
    r.dwAudioChannels = 6;
    r.dwVirtualSpeaker = 1;
    r.dwSpeakerRoom = 2;
    r.dwVideoQuality = 9;
    r.dwAspect = 2;
    r.dwTvSystem = 1;
    r.dwTvSystemPresent = 1;
    Settings().tvSystem = TV_NTSC;
    ASSERT_EQ(S_OK, bay->ApplyProjectSetting(&r));
    EXPECT_EQ(static_cast<DWORD>(AUDIO_AC3_51), Settings().audioType);
    EXPECT_EQ(0u, Settings().virtualSpeaker) << "no virtual speaker with 5.1 audio";
    EXPECT_EQ(2u, Settings().speakerRoom);
    EXPECT_EQ(0u, Settings().videoQuality);
    EXPECT_EQ(0u, Settings().aspect);
    EXPECT_EQ(12, Settings().country);
    EXPECT_EQ(static_cast<DWORD>(TV_NTSC), Settings().tvSystem) << "the TV system is not applied";
    EXPECT_EQ(static_cast<DWORD>(DIM_12CM_DUAL), Settings().discDimension);
    EXPECT_EQ(CAP_50GB, bay->GetCapacityCode()) << "capacity follows the dimension";

    // The same record is applied again with two channels. Its virtual speaker word is still 1, so
    // the speaker comes on now that the audio is stereo. Dimension 7 is unknown and falls back to
    // DIM_2600MB, which brings the capacity code down to 25 GB.
    r.dwAudioChannels = 2;
    r.dwDiscDimension = 7;
    ASSERT_EQ(S_OK, bay->ApplyProjectSetting(&r));
    EXPECT_EQ(static_cast<DWORD>(AUDIO_AC3), Settings().audioType);
    EXPECT_EQ(1u, Settings().virtualSpeaker);
    EXPECT_EQ(static_cast<DWORD>(DIM_2600MB), Settings().discDimension);
    EXPECT_EQ(CAP_25GB, bay->GetCapacityCode());
}

// Builds a record in the older layout. Its first 80 bytes match the newer one; there the newer
// record inserts three words (virtual speaker, speaker room, channels), which moves everything
// after them by 12 bytes. The opaque fields get distinct values so that a misplaced one shows up.
ProjectDiscSettingV1 OldRecord(const wchar_t* kind) {
    ProjectDiscSettingV1 old;
    old.dwWord[0] = DISC_BDMV;
    old.dwWord[1] = 1;
    old.dwWord[4] = 3;       // country
    old.dwWord[5] = 1;
    old.dwWord[8] = VQ_HD_1440;
    old.dwWord[9] = 1;
    old.dwWord[12] = CODEC_H264;
    old.dwWord[13] = 1;
    old.dwWord[17] = 1;
    old.dwWord[18] = 1;      // aspect
    old.dwWord[19] = 1;
    // Three characters and the terminator fill this field exactly, so it is the longest text that
    // survives the merge uncut.
    wcscpy(old.wszOpaque80, L"abc");
    for (int i = 0; i < 5; ++i) old.dwOpaque88[i] = 11 + i;
    wcscpy(old.wszOpaque108, L"opaque text");
    for (int i = 0; i < 5; ++i) old.dwOpaque628[i] = 21 + i;
    wcscpy(old.wszContentKind, kind);
    return old;
}

// An older record is handled in two steps: the open only keeps it and returns false, and the
// commit merges, writes and applies it. Code that needs the settings between the two still sees
// the previous ones.
TEST_F(DiscRecordTest, OldProjectWaitsForTheCommitWhichMergesAndWritesIt) {
    const ProjectDiscSettingV1 old = OldRecord(L"video_capture");
    m_sim->Project().oldDiscSetting = old;
    const std::wstring path = SaveProjectFile(L"old.fws");
    Open();
    // Taken after Open() and before the file is opened, so the byte comparison below shows that a
    // pending record has no effect on the settings yet.
    const DiscSettings before = Settings();

    EXPECT_FALSE(Manager().OpenProjectFile(path.c_str()));
    EXPECT_EQ(0, std::memcmp(&before, &Settings(), sizeof(before))) << "DiscSettings keeps its values";
    EXPECT_TRUE(m_sim->Project().discSetting.empty()) << "nothing written yet";
    // The older layout is looked for first. Once it is found, the newer record isn't read during
    // the open.
    EXPECT_EQ(0u, Calls(L"IOXUProjectStore::ReadDiscSetting"));

    ASSERT_TRUE(Manager().CommitProjectSetting());
    const ProjectDiscSetting r = Stored();
    // 80 bytes are words 0 to 19, present words included, copied without any correction.
    EXPECT_EQ(0, std::memcmp(&r, old.dwWord, 80)) << "words 0 to 79 as they were";
    EXPECT_EQ(0u, r.dwVirtualSpeaker);
    EXPECT_EQ(0u, r.dwSpeakerRoom);
    // The older layout has no channel word, so the merge fills in stereo. Virtual speaker and
    // speaker room, which it lacks as well, become 0.
    EXPECT_EQ(2u, r.dwAudioChannels);
    EXPECT_STREQ(L"abc", r.wszOpaque92);
    EXPECT_EQ(11u, r.dwOpaque100[0]);
    EXPECT_EQ(15u, r.dwOpaque100[4]);
    EXPECT_STREQ(L"opaque text", r.wszOpaque120);
    EXPECT_EQ(21u, r.dwOpaque640[0]);
    EXPECT_EQ(25u, r.dwOpaque640[4]);
    EXPECT_STREQ(L"video_capture", r.wszContentKind) << "moved from 648 to 660 as it stood";
    // The stored text keeps its spelling, while the kind held by the manager is the normalised
    // one. The two may differ for the same record.
    EXPECT_STREQ(L"VIDEO_CONTENT", Manager().GetContentKind());
    EXPECT_EQ(static_cast<DWORD>(DISC_BDMV), Settings().discType) << "applied at the commit";
    EXPECT_EQ(1u, Settings().codecVariant);
    EXPECT_EQ(static_cast<DWORD>(VQ_HD_1440), Settings().videoQuality);
    EXPECT_EQ(1u, Settings().aspect);

    // The first commit must end the pending state. If it didn't, this one would merge the old
    // record again and overwrite whatever had been stored since.
    m_sim->Log().Clear();
    ASSERT_TRUE(Manager().CommitProjectSetting());
    EXPECT_EQ(1u, Calls(L"IOXUProjectStore::ReadDiscSetting")) << "no longer pending: the record is read";
    EXPECT_EQ(0u, Calls(L"IOXUProjectStore::WriteDiscSetting"));
}

TEST_F(DiscRecordTest, MergeKeepsTextsInsideTheirFields) {
    Open();
    ProjectDiscSettingV1 old = OldRecord(L"");
    // With all 4 characters used, a plain string copy would run on into the next field. The merge
    // must cut the text to 3 characters and a terminator; the content kind below is cut from 260
    // to 259 in the same way.
    for (WCHAR& c : old.wszOpaque80) c = L'x';            // no terminator in its 4 characters
    for (WCHAR& c : old.wszContentKind) c = L'k';
    ProjectDiscSetting merged;
    // Marker bytes in the target show that the merge clears the whole record first: the character
    // after a copied text's terminator must be 0, not part of the old filling.
    std::memset(static_cast<void*>(&merged), 0xEE, sizeof(merged));
    ASSERT_EQ(S_OK, Manager().MergeOldProjectSetting(&old, &merged));
    EXPECT_STREQ(L"xxx", merged.wszOpaque92);
    EXPECT_EQ(static_cast<size_t>(MAX_PATH - 1), wcslen(merged.wszContentKind));
    EXPECT_EQ(0, merged.wszOpaque120[wcslen(L"opaque text") + 1]) << "no bytes of the earlier record remain";
    EXPECT_EQ(E_INVALIDARG, Manager().MergeOldProjectSetting(&old, nullptr));
    EXPECT_EQ(E_INVALIDARG, Manager().MergeOldProjectSetting(nullptr, &merged));
}

// The pending record belongs to the project it came from. Opening the second project has to forget
// it, or the next commit would merge it over a record that is already in the newer layout.
TEST_F(DiscRecordTest, AnOldRecordIsDroppedWhenAnotherProjectOpens) {
    m_sim->Project().oldDiscSetting = OldRecord(L"EDIT_CONTENT");
    const std::wstring oldPath = SaveProjectFile(L"old.fws");
    ProjectDiscSetting current = BdmvRecord();
    wcscpy(current.wszContentKind, L"EDIT_DONE");
    Store(current);
    const std::wstring newPath = SaveProjectFile(L"new.fws");
    Open();

    EXPECT_FALSE(Manager().OpenProjectFile(oldPath.c_str()));
    EXPECT_TRUE(Manager().OpenProjectFile(newPath.c_str()));
    EXPECT_STREQ(L"EDIT_BURN", Manager().GetContentKind());
    m_sim->Log().Clear();
    ASSERT_TRUE(Manager().CommitProjectSetting());
    EXPECT_EQ(0u, Calls(L"IOXUProjectStore::WriteDiscSetting")) << "no blank merge over the new project's record";
    EXPECT_EQ(0, std::memcmp(&current, m_sim->Project().discSetting.data(), sizeof(current)));
}

// Capture and preview kinds become the CONTENT kind, done and fail become the BURN kind, in any
// mix of case, each keeping its VIDEO or EDIT prefix. Other texts pass through unchanged.
TEST_F(DiscRecordTest, ContentKindsAreNormalisedAndCarriedByDefaultRecords) {
    Open();
    struct Case {
        const wchar_t* stored;
        const wchar_t* kept;
    };
    // The empty entry follows VIDEO_CONTENT, so it also shows that an empty text replaces the kind
    // held before and isn't skipped.
    const Case kCases[] = {
        {L"video_capture", L"VIDEO_CONTENT"}, {L"VIDEO_PREVIEW", L"VIDEO_CONTENT"},
        {L"Edit_Preview", L"EDIT_CONTENT"},   {L"EDIT_CAPTURE", L"EDIT_CONTENT"},
        {L"VIDEO_DONE", L"VIDEO_BURN"},       {L"video_fail", L"VIDEO_BURN"},
        {L"EDIT_DONE", L"EDIT_BURN"},         {L"EDIT_FAIL", L"EDIT_BURN"},
        {L"VIDEO_CONTENT", L"VIDEO_CONTENT"}, {L"", L""},
        {L"Something else", L"Something else"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(Narrow(c.stored));
        ProjectDiscSetting record = BdmvRecord();
        wcscpy(record.wszContentKind, c.stored);
        ASSERT_EQ(S_OK, Manager().NormalizeContentKind(&record));
        EXPECT_STREQ(c.kept, Manager().GetContentKind());
        EXPECT_STREQ(c.stored, record.wszContentKind) << "the record keeps its own text";

        // A reset builds a new record, whose content kind comes from the manager and not from the
        // local record, so the normalised text is what gets stored.
        ASSERT_TRUE(Manager().ResetProjectSetting());
        EXPECT_STREQ(c.kept, Stored().wszContentKind);
    }
    // Each round makes one reset and each reset sends one notice, so the total equals the number
    // of cases.
    EXPECT_EQ(static_cast<int>(sizeof(kCases) / sizeof(kCases[0])), m_sim->Project().defaultNotices);
    EXPECT_EQ(E_POINTER, Manager().NormalizeContentKind(nullptr));
}

// The file holds neither layout. Opening it writes a record made from the current settings and the
// kind held by the manager, so what is set up before the open shows up in the store.
TEST_F(DiscRecordTest, AProjectWithoutARecordGetsADefaultOne) {
    const std::wstring path = SaveProjectFile(L"plain.fws");
    Open();
    ProjectDiscSetting kind;
    wcscpy(kind.wszContentKind, L"EDIT_PREVIEW");
    ASSERT_EQ(S_OK, Manager().NormalizeContentKind(&kind));
    Settings().discType = DISC_DVD;
    Settings().aspect = 1;

    EXPECT_TRUE(Manager().OpenProjectFile(path.c_str()));
    ProjectDiscSetting r = Stored();
    EXPECT_EQ(1u, r.dwDiscType);
    EXPECT_EQ(1u, r.dwAspect);
    EXPECT_STREQ(L"EDIT_CONTENT", r.wszContentKind);
    EXPECT_EQ(1, m_sim->Project().defaultNotices);
    EXPECT_FALSE(m_manager->GetCinebay()->IsFirstTitleAspectPending()) << "only a commit raises it";

    // Takes away the record that the open has just written, so the commit has to make its own
    // default. Unlike the open, it raises the first-title aspect flag and sends no notice.
    m_sim->Project().discSetting.clear();
    ASSERT_TRUE(Manager().CommitProjectSetting());
    EXPECT_TRUE(m_manager->GetCinebay()->IsFirstTitleAspectPending());
    r = Stored();
    EXPECT_EQ(1u, r.dwDiscTypePresent);
    EXPECT_STREQ(L"EDIT_CONTENT", r.wszContentKind);
    EXPECT_EQ(1, m_sim->Project().defaultNotices) << "a commit's default record is not announced";
}

TEST_F(DiscRecordTest, AShortRecordFromTheEngineIsZeroFilled) {
    Open();
    Settings().aspect = 1;
    // The module now holds a full record with aspect 1. If the short record were copied over it
    // without clearing the rest, that old value would come through.
    ASSERT_TRUE(Manager().WriteProjectSetting());   // the current record now says 16:9
    Settings().discDimension = DIM_SMALL;
    const ProjectDiscSetting full = BdmvRecord();
    // The dimension value at offset 56 is still inside the 60 bytes, but its present word at 60
    // isn't and reads as 0, so DIM_SMALL stays. The aspect, at offset 72, has no present word and
    // is applied as 0.
    Store(full, 60);                                // ends before the dimension's present word

    ASSERT_TRUE(Manager().CommitProjectSetting());
    EXPECT_EQ(static_cast<DWORD>(DISC_BDMV), Settings().discType);
    EXPECT_EQ(12, Settings().country);
    EXPECT_EQ(static_cast<DWORD>(VQ_HD_HI_BITRATE), Settings().videoQuality);
    EXPECT_EQ(static_cast<DWORD>(DIM_SMALL), Settings().discDimension) << "its present word was not in the record";
    EXPECT_EQ(0u, Settings().aspect) << "bytes past the record read as zero";
    EXPECT_FALSE(m_manager->GetCinebay()->IsFirstTitleAspectPending());

    // An answer without a record pointer counts as no record.
    m_sim->Log().Script(L"IOXUProjectStore::ReadDiscSetting", S_OK);
    ASSERT_TRUE(Manager().CommitProjectSetting());
    EXPECT_TRUE(m_manager->GetCinebay()->IsFirstTitleAspectPending());
    EXPECT_EQ(sizeof(ProjectDiscSetting), m_sim->Project().discSetting.size()) << "a default record was written";
}

TEST_F(DiscRecordTest, OpeningAStoredRecordAppliesItAndTheMenuState) {
    ProjectDiscSetting record = BdmvRecord();
    wcscpy(record.wszContentKind, L"VIDEO_FAIL");
    Store(record);
    m_sim->Project().discType = DISC_BDMV;
    m_sim->Project().menuFlags = 1;          // no menu
    const std::wstring path = SaveProjectFile(L"stored.fws");
    Open();
    // The option starts as TRUE, so the FALSE expected below can only come from the engine's flag,
    // which says there is no menu.
    const BOOL on = TRUE;
    g_regIncludeMenu.Set(&on);

    EXPECT_TRUE(Manager().OpenProjectFile(path.c_str()));
    EXPECT_EQ(static_cast<DWORD>(DISC_BDMV), Settings().discType);
    EXPECT_EQ(1u, Settings().codecVariant);
    EXPECT_EQ(static_cast<DWORD>(VQ_HD_HI_BITRATE), Settings().videoQuality);
    EXPECT_EQ(CAP_50GB, m_manager->GetCinebay()->GetCapacityCode());
    EXPECT_STREQ(L"VIDEO_BURN", Manager().GetContentKind());
    EXPECT_FALSE(g_regIncludeMenu.Get());
    EXPECT_EQ(L"IOXUMenuAuthoring::SetMenuFlags(1)", m_sim->Log().LastText(L"IOXUMenuAuthoring::SetMenuFlags"));
    EXPECT_EQ(0u, Calls(L"IOXUProjectStore::WriteDiscSetting")) << "an open leaves the stored record alone";
}

// Both ways of opening share this refusal, which is made from the path's text before any engine
// call. Windows drops trailing dots and spaces from file names, so those spellings would reach the
// same .ini file and are refused too.
TEST_F(DiscRecordTest, IniFilesAreNeverOpened) {
    const std::wstring path = SaveProjectFile(L"real.fws");
    Open();
    struct Case {
        const wchar_t* path;
        bool refused;
    };
    // What counts is the end of the last path part: a folder called a.ini doesn't matter, and
    // neither does a name that is just ini without a dot.
    const Case kCases[] = {
        {L"C:\\projects\\setup.ini", true},   {L"C:\\projects\\SETUP.INI", true}, {L"C:\\projects\\setup.Ini", true},
        {L"C:\\projects\\setup.ini.", true},  {L"C:\\projects\\setup.ini  ", true}, {L".ini", true},
        {L"C:\\a.ini\\project.fws", false},   {L"C:\\projects\\setup.inix", false}, {L"C:\\projects\\ini", false},
        {L"C:\\projects\\setup.in", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(Narrow(c.path));
        m_sim->Log().Clear();
        EXPECT_FALSE(Manager().OpenProjectFile(c.path));
        const HRESULT loaded = Manager().OpenProjectFileEx(c.path, 2, 0);
        if (c.refused) {
            EXPECT_EQ(E_INVALIDARG, loaded) << "a refusal is a failure, not the S_OK of 0";
        } else {
            EXPECT_TRUE(FAILED(loaded)) << "the engine found no such file";
        }
        // Both kinds of path fail to open, since the accepted ones name no existing file. The call
        // count is what tells a refusal from a failure in the engine.
        EXPECT_EQ(c.refused ? 0u : 1u, Calls(L"IOXUProjectStore::OpenProject"));
        EXPECT_EQ(c.refused ? 0u : 1u, Calls(L"IOXUTitleList::LoadFileAsTitles"));
    }
    m_sim->Log().Clear();
    EXPECT_FALSE(Manager().OpenProjectFile(nullptr));
    EXPECT_EQ(E_INVALIDARG, Manager().OpenProjectFileEx(nullptr, 2, 0));
    EXPECT_TRUE(m_sim->Log().Calls().empty());
    EXPECT_TRUE(Manager().OpenProjectFile(path.c_str())) << "a project file of any other extension opens";
}

// Mode 2 loads the file's titles; modes 0, 1 and 3 import the file into the media list with the
// same arguments each time.
TEST_F(DiscRecordTest, LoadingIntoTheProjectTakesModeAndKeepMenu) {
    ScratchFolder clips;
    const std::wstring clip = clips / L"clip.mpg";
    ASSERT_TRUE(WriteBytes(clip, "clip", 4));
    for (const wchar_t* name : {L"First", L"Second"}) {
        sim::SimTitle title;
        wcscpy(title.info.wszName, name);
        title.sourcePath = clip;
        m_sim->Project().titles.push_back(title);
    }
    const std::wstring path = SaveProjectFile(L"two.fws");
    // The two titles are now only in the file, so finding two again after the call shows that they
    // were loaded from it.
    m_sim->Project().titles.clear();
    Open();

    m_sim->Log().Clear();
    EXPECT_EQ(S_OK, Manager().OpenProjectFileEx(path.c_str(), 2, 1));
    // The mode isn't passed on to the engine; it just picks the call. The 1 given as the last
    // argument arrives as the last one here.
    EXPECT_EQ(L"IOXUTitleList::LoadFileAsTitles(\"" + path + L"\", ptr, 0, 1)",
              m_sim->Log().LastText(L"IOXUTitleList::LoadFileAsTitles"));
    EXPECT_EQ(2u, m_sim->Project().titles.size()) << "the file's titles were loaded";
    EXPECT_EQ(0u, Calls(L"IOXUMediaList::ImportFile"));

    for (int mode : {0, 1, 3}) {
        SCOPED_TRACE(mode);
        m_sim->Log().Clear();
        EXPECT_EQ(S_OK, Manager().OpenProjectFileEx(path.c_str(), mode, 1));
        EXPECT_EQ(L"IOXUMediaList::ImportFile(\"" + path + L"\", 0, 2)", m_sim->Log().LastText(L"IOXUMediaList::ImportFile"));
        EXPECT_EQ(0u, Calls(L"IOXUTitleList::LoadFileAsTitles"));
    }
    const std::wstring missing = m_files / L"missing.fws";
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), Manager().OpenProjectFileEx(missing.c_str(), 2, 0))
        << "the engine's result";

    // Mode 2 doesn't use the media list, yet the call fails without it. The interfaces are fetched
    // before the mode is looked at, so a missing one leaves the project unchanged.
    m_sim->Hide(IID_IOXUMediaList);
    m_sim->Log().Clear();
    EXPECT_EQ(E_NOINTERFACE, Manager().OpenProjectFileEx(path.c_str(), 2, 1));
    EXPECT_EQ(0u, Calls(L"IOXUTitleList::LoadFileAsTitles")) << "every interface is needed first";
}

TEST_F(DiscRecordTest, MissingInterfacesAndFailingStepsEndTheOperations) {
    // In this state the operations fail before reaching the engine, which the empty log confirms.
    // They report it differently: FALSE, E_NOINTERFACE, or E_FAIL from the Cinebay.
    Open(false);
    EXPECT_FALSE(Manager().OpenProjectFile(L"C:\\p.fws"));
    EXPECT_EQ(E_NOINTERFACE, Manager().OpenProjectFileEx(L"C:\\p.fws", 2, 0));
    EXPECT_FALSE(Manager().CommitProjectSetting());
    EXPECT_FALSE(Manager().WriteProjectSetting());
    EXPECT_FALSE(Manager().ResetProjectSetting());
    EXPECT_EQ(E_FAIL, m_manager->GetCinebay()->SaveProjectSetting());
    EXPECT_TRUE(m_sim->Log().Calls().empty());
    Close();

    Open();
    m_sim->Hide(IID_IOXUProjectStore);
    m_sim->Log().Clear();
    EXPECT_FALSE(Manager().CommitProjectSetting());
    EXPECT_FALSE(Manager().ResetProjectSetting());
    EXPECT_EQ(E_FAIL, m_manager->GetCinebay()->SaveProjectSetting());
    EXPECT_EQ(0u, Calls(L"IOXUProjectStore::WriteDiscSetting"));
    m_sim->Hide(IID_IOXUProjectStore, false);

    // The reset writes first and notifies afterwards, so a failed write means that no default
    // record is announced. The result is scripted again before the commit below.
    m_sim->Log().Script(L"IOXUProjectStore::WriteDiscSetting", E_FAIL);
    EXPECT_FALSE(Manager().ResetProjectSetting());
    EXPECT_EQ(0u, Calls(L"IOXUProjectStore::NotifyDefaultSetting")) << "the failed write ended it";

    m_sim->Log().Script(L"IOXUProjectStore::WriteDiscSetting", E_FAIL);
    // The store holds no record, so the commit tries to write a default one. The aspect flag is
    // raised only after that write succeeds.
    EXPECT_FALSE(Manager().CommitProjectSetting());
    EXPECT_FALSE(m_manager->GetCinebay()->IsFirstTitleAspectPending());

    // A read that fails on open still leaves the project a default record.
    const std::wstring path = SaveProjectFile(L"p.fws");
    m_sim->Log().Script(L"IOXUProjectStore::ReadDiscSetting", E_FAIL);
    // The open reports the failed read, but still writes and announces a default record. A caller
    // can't take FALSE to mean that the store was left untouched.
    EXPECT_FALSE(Manager().OpenProjectFile(path.c_str()));
    EXPECT_EQ(1, m_sim->Project().defaultNotices);

    // Clearing the log after scripting is deliberate in order: the failure expected below relies
    // on the scripted result outlasting the clear. A failed open ends before either record layout
    // is asked for.
    m_sim->Log().Script(L"IOXUProjectStore::OpenProject", E_FAIL);
    m_sim->Log().Clear();
    EXPECT_FALSE(Manager().OpenProjectFile(path.c_str()));
    EXPECT_EQ(0u, Calls(L"IOXUProjectStore::GetOldDiscSetting"));
}

// Bit 0 of the engine's flags means no menu: 2 keeps the option on, while 1 and 3 turn it off. DVD
// and BDMV also write the flags back, DVD+VR only changes the option, and DVD-VR and BDAV leave it
// alone.
TEST_F(DiscRecordTest, MenuStateFollowsTheEnginesFlagForTheMenuDiscTypes) {
    Open();
    struct Case {
        const char* what;
        LONG discType;
        ULONGLONG flags;
        BOOL includeMenu;           // after the call, starting from TRUE
        const wchar_t* setFlags;    // the flag word written back, or none
    };
    const Case kCases[] = {
        {"DVD with a menu", DISC_DVD, 2, TRUE, nullptr},
        {"DVD without a menu", DISC_DVD, 3, FALSE, L"IOXUMenuAuthoring::SetMenuFlags(3)"},
        {"BDMV without a menu", DISC_BDMV, 1, FALSE, L"IOXUMenuAuthoring::SetMenuFlags(1)"},
        {"DVD+VR is not written back", DISC_DVD_PLUS_VR, 1, FALSE, nullptr},
        {"DVD-VR keeps the option", DISC_DVD_MINUS_VR, 1, TRUE, nullptr},
        {"BDAV keeps the option", DISC_BDAV, 1, TRUE, nullptr},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        m_sim->Project().discType = c.discType;
        m_sim->Project().menuFlags = c.flags;
        // Varies the timeout along with the flags so that both values occur. It is taken over for
        // the DVD-VR and BDAV cases as well, where the menu option itself stays as it was.
        m_sim->Project().autoTimeoutEnabled = c.flags == 1 ? 1 : 0;
        const BOOL on = TRUE;
        g_regIncludeMenu.Set(&on);
        m_sim->Log().Clear();
        EXPECT_EQ(S_OK, Manager().SyncMenuStateFromEngine());
        EXPECT_EQ(c.includeMenu, g_regIncludeMenu.Get());
        // An empty text stands for no such call since the log was cleared. The null pointer is
        // turned into an empty string first, because a wstring can't be built from null.
        EXPECT_EQ(c.setFlags ? std::wstring(c.setFlags) : std::wstring(),
                  m_sim->Log().LastText(L"IOXUMenuAuthoring::SetMenuFlags"));
        EXPECT_EQ(c.flags == 1 ? TRUE : FALSE, g_regAutoMenuTimeout.Get());
    }
    // Without the menu interface there is nothing to take over. This counts as success, and the
    // call ends before it asks for the disc type.
    m_sim->Hide(IID_IOXUMenuAuthoring);
    m_sim->Log().Clear();
    EXPECT_EQ(S_OK, Manager().SyncMenuStateFromEngine());
    EXPECT_EQ(0u, Calls(L"IOXUEngine::GetDiscType"));
}

}  // namespace
}  // namespace rf::test
