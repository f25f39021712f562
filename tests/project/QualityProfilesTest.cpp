// The quality profiles: the table's bounded lookups, loading the keys from the registry (the
// shipped data/profile.reg, primary and fallback keys, the item-to-quality rows), the format
// built from a profile and the half-D1 match.
#include "tests/support/ProfileFixture.h"

#include "core/ArrayReg.h"

#include <memory>
#include <set>
#include <tuple>

namespace rf::test {
namespace {

using Cell = std::tuple<int, int, int, int, int>;   // disc type, quality, variant, audio, layer

// Cuts each wide character down to one byte, which keeps the text intact for plain ASCII names
// such as the profile keys it is used on.
std::string Narrow(const wchar_t* text) {
    std::string out;
    for (; *text; ++text) out += static_cast<char>(*text);
    return out;
}

// Compares the whole entry, so a cell in which the module has set no more than a codec word
// already counts as filled.
bool IsZero(const ProfileEntry& entry) {
    const ProfileEntry zero = {};
    return std::memcmp(&entry, &zero, sizeof(entry)) == 0;
}

std::string Describe(const Cell& c) {
    return "cell " + std::to_string(std::get<0>(c)) + "/" + std::to_string(std::get<1>(c)) + "/" +
           std::to_string(std::get<2>(c)) + "/" + std::to_string(std::get<3>(c)) + "/" + std::to_string(std::get<4>(c));
}

// Every cell's own number, for telling cells apart.
DWORD CellMark(int d, int q, int v, int a, int l) {
    // Counts in mixed radix, with 8 qualities, 2 variants, 4 audio columns and 2 layers, so no two
    // cells share a number. Cell 1/2/0/0/0 gives ((1 * 8 + 2) * 2 * 4 * 2) + 1 = 161. The added 1
    // keeps cell 0/0/0/0/0 apart from the empty entry, whose bit rate is 0.
    return 1 + static_cast<DWORD>((((d * 8 + q) * 2 + v) * 4 + a) * 2 + l);
}

TEST(ProfileTableTest, LookupsOutsideTheTableTakeTheirNormalisedCell) {
    auto table = std::make_unique<ProfileTable>();
    // Marks each cell that exists. Cell gives null for disc type 4, so the test on the pointer is
    // needed and that type stays without marks.
    for (int d = 0; d < 13; ++d)
        for (int q = 0; q < 8; ++q)
            for (int v = 0; v < 2; ++v)
                for (int a = 0; a < 4; ++a)
                    for (int l = 0; l < 2; ++l)
                        if (ProfileEntry* cell = table->Cell(d, q, v, a, l)) cell->dwVideoBitRate = CellMark(d, q, v, a, l);

    struct Case {
        const char* what;
        int d, q, v, a, l;
        DWORD want;   // 0: the empty entry
    };
    // An index out of range falls back to 0 in its own dimension and the others are kept: quality
    // 8 on disc type 11 reads 11/0/1/1/0. The disc type is the exception, since a bad one gives
    // the empty entry and not another disc's figures.
    const Case kCases[] = {
        {"inside the table", 10, 7, 1, 3, 1, CellMark(10, 7, 1, 3, 1)},
        {"audio 4 reads LPCM", 1, 2, 0, 4, 0, CellMark(1, 2, 0, 0, 0)},
        {"audio 5 reads LPCM", 1, 2, 0, 5, 1, CellMark(1, 2, 0, 0, 1)},
        {"negative audio reads LPCM", 8, 6, 1, -1, 0, CellMark(8, 6, 1, 0, 0)},
        {"variant 2 reads MPEG-2", 10, 6, 2, 1, 0, CellMark(10, 6, 0, 1, 0)},
        {"variant -1 reads MPEG-2", 10, 6, -1, 1, 0, CellMark(10, 6, 0, 1, 0)},
        {"quality 8 reads quality 0", 11, 8, 1, 1, 0, CellMark(11, 0, 1, 1, 0)},
        {"negative quality reads quality 0", 11, -3, 1, 1, 0, CellMark(11, 0, 1, 1, 0)},
        {"layer 2 reads single layer", 1, 1, 0, 1, 2, CellMark(1, 1, 0, 1, 0)},
        {"disc type 4 is empty", 4, 0, 0, 0, 0, 0},
        {"disc type 13 is empty", 13, 0, 0, 0, 0, 0},
        {"negative disc type is empty", -1, 0, 0, 0, 0, 0},
        {"huge disc type is empty", 0x7FFFFFFF, 0, 0, 0, 0, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.want, table->Get(c.d, c.q, c.v, c.a, c.l).dwVideoBitRate);
    }

    // Cell is the strict way in. The values that Get folds back to 0, such as quality 8 or audio
    // 4, give null here, so a writer cannot land in a neighbouring cell by mistake.
    EXPECT_EQ(nullptr, table->Cell(4, 0, 0, 0, 0)) << "no disc has no profile";
    EXPECT_EQ(nullptr, table->Cell(13, 0, 0, 0, 0));
    EXPECT_EQ(nullptr, table->Cell(1, 8, 0, 0, 0));
    EXPECT_EQ(nullptr, table->Cell(1, 0, 2, 0, 0));
    EXPECT_EQ(nullptr, table->Cell(1, 0, 0, 4, 0));
    EXPECT_EQ(nullptr, table->Cell(1, 0, 0, 0, 2));
    EXPECT_EQ(nullptr, table->Cell(1, -1, 0, 0, 0));
}

// What the module adds to a filled cell: the HD flag in words 16 and 18 and the codec in 17.
struct CellWords {
    DWORD hd;
    DWORD codec;
};
// The variant matters for BDAV and BDMV alone, where variant 0 expects codec 2 and variant 1 codec
// 3. For the other types both variants expect the same words, as with AVCHD, which has codec 3 in
// either.
CellWords ExpectedWords(int discType, int variant) {
    switch (discType) {
    case DISC_VCD: return {0, 1};
    case DISC_DVD: case DISC_SVCD: case DISC_MINIDVD: case DISC_DVD_PLUS_VR: case DISC_DVD_MINUS_VR: return {0, 2};
    case DISC_DIVX: return {0, 0};
    case DISC_BDAV: case DISC_BDMV: return {1, variant == 1 ? 3u : 2u};
    case DISC_HDDVD: return {1, 2};
    case DISC_AVCHD: case DISC_AVCREC: return {1, 3};
    default: return {0, 0};
    }
}

// The quality row of each item, as the table of disc types gives it.
std::vector<int> ExpectedRows(int discType, int items) {
    // The position in a list is the item's number in the registry key and the value there is the
    // quality row it fills. Each list ends by sending its last item to row 0 again.
    std::vector<int> rows;
    const std::vector<int> basic = {0, 5, 6, 0};
    const std::vector<int> bdmv = {0, 5, 6, 2, 3, 1, 7, 0};
    const std::vector<int> avchd = {0, 5, 6, 2, 3, 0};
    const std::vector<int>* list = discType == DISC_BDAV || discType == DISC_HDDVD || discType == DISC_AVCREC ? &basic
                                   : discType == DISC_BDMV                                                  ? &bdmv
                                   : discType == DISC_AVCHD                                                 ? &avchd
                                                                                                            : nullptr;
    // A disc type without a list sends item i to row i. With a list, items past its end get -1,
    // which the caller skips. Thus item 5 of a BDMV key goes to row 1, while item 6 of an AVCHD
    // key is dropped. Eight items are the limit in both cases.
    for (int i = 0; i < items && i < 8; ++i) rows.push_back(list ? (i < static_cast<int>(list->size()) ? (*list)[i] : -1) : i);
    return rows;
}

using ProfileLoadTest = ProfileTest;

// Works in two passes. The first compares every cell the keys should fill and notes it in a set,
// and the second demands that all cells outside the set are empty. An item stored in the wrong row
// therefore fails even if the right row is correct too.
TEST_F(ProfileLoadTest, ShippedProfilesFillEveryListedCellAndNoOther) {
    ASSERT_EQ(0u, ImportProfileReg()) << "reg import " << std::string(RF_PROFILE_REG);
    const ProfileTable& table = Open()->GetProfileTable();

    std::set<Cell> filled;
    for (const ProfileKey& key : kProfileKeys) {
        SCOPED_TRACE(Narrow(key.name));
        // Reads the key straight from the registry, so that the expected bytes do not come from
        // the table under test.
        ArrayReg reader(HKEY_LOCAL_MACHINE, PrimaryProfileKey(key.name).c_str(), L"", sizeof(ProfileEntry));
        ASSERT_TRUE(reader.Load()) << "key missing from profile.reg";
        ASSERT_GT(reader.GetCount(), 0);
        const std::vector<int> rows = ExpectedRows(key.discType, reader.GetCount());
        for (int v = 0; v < 2; ++v) {
            // The variants and layers of a key are bit masks: bit 0 stands for index 0 and bit 1
            // for index 1. A mask of 3 makes one key fill both.
            if (!(key.variants & (1u << v))) continue;
            for (int l = 0; l < 2; ++l) {
                if (!(key.layers & (1u << l))) continue;
                // Two items can name the same row, as items 0 and 3 of the basic list do. Both are
                // compared with the one cell that results, so where a key holds both, they must
                // carry the same bytes.
                for (size_t i = 0; i < rows.size(); ++i) {
                    if (rows[i] < 0) continue;
                    const Cell cell{key.discType, rows[i], v, key.audio, l};
                    SCOPED_TRACE(Describe(cell));
                    ProfileEntry want = {};
                    // The three module words are written after this copy, so they replace whatever
                    // the registry value held in their place. The entry starts out zeroed because
                    // the comparison covers its full size, including bytes that the copy does not
                    // reach.
                    std::memcpy(&want, reader.GetAt(static_cast<int>(i)), kProfileItemBytes);
                    const CellWords words = ExpectedWords(key.discType, v);
                    want.dwHdFlag = words.hd;
                    want.dwVideoCodec = words.codec;
                    want.dwAspect = words.hd;
                    const ProfileEntry& got = table.Get(key.discType, rows[i], v, key.audio, l);
                    EXPECT_EQ(0, std::memcmp(&want, &got, sizeof(want)));
                    filled.insert(cell);

                    // The shipped figures make sense: a rate inside its bounds, some audio.
                    EXPECT_GT(got.dwVideoBitRate, 0u);
                    EXPECT_LE(got.dwVideoBitRate, got.dwMaxVideoBitRate);
                    EXPECT_LE(got.dwMinVideoBitRate, got.dwVideoBitRate);
                    EXPECT_LE(got.dwMaxVideoBitRate, 40000000u) << "above every format's peak";
                    EXPECT_GT(got.dwAudioBitRate, 0u);
                    EXPECT_TRUE(got.dwAudioChannels == 2 || got.dwAudioChannels == 6) << got.dwAudioChannels;
                }
            }
        }
    }

    // The sweep runs over disc type 4 as well, for which Get returns the empty entry, so it needs
    // no special case.
    for (int d = 0; d < 13; ++d)
        for (int q = 0; q < 8; ++q)
            for (int v = 0; v < 2; ++v)
                for (int a = 0; a < 4; ++a)
                    for (int l = 0; l < 2; ++l) {
                        const Cell cell{d, q, v, a, l};
                        if (!filled.count(cell)) {
                            EXPECT_TRUE(IsZero(table.Get(d, q, v, a, l))) << Describe(cell);
                        }
                    }
    // Among the cells no key fills: VCD and SVCD with LPCM or AC-3 audio, DivX with H.264.
    EXPECT_FALSE(filled.count(Cell{DISC_VCD, 0, 0, AUDIO_LPCM, 0}));
    EXPECT_FALSE(filled.count(Cell{DISC_SVCD, 0, 1, AUDIO_AC3, 0}));
    EXPECT_FALSE(filled.count(Cell{DISC_DIVX, 0, 1, AUDIO_LPCM, 0}));
    // A lookup that must succeed is needed too, since the three before it would also pass on an
    // empty set.
    EXPECT_TRUE(filled.count(Cell{DISC_BDMV, 7, 1, AUDIO_AC3_51, 1}));
}

TEST_F(ProfileLoadTest, StartUpCheckFindsThePrimaryOrTheFallbackKey) {
    Cinebay* bay = Open();
    EXPECT_FALSE(bay->LoadStartupProfile()) << "nothing installed";
    EXPECT_EQ(nullptr, bay->GetProfileSlot(L"NoSuchProfile"));
    // The slot is there although the load just failed: slots belong to the known key names and not
    // to what is installed.
    ASSERT_NE(nullptr, bay->GetProfileSlot(L"dvdprofilelpcm")) << "names compare without case";

    // The key is written while the module is already open, so the next LoadStartupProfile has to
    // go back to the registry and cannot answer from the failed attempt.
    WriteProfileKey(FallbackProfileKey(kStartupProfileKey), {MarkedItem(5000, 0)});
    EXPECT_TRUE(bay->LoadStartupProfile()) << "the caller's fallback key";
    EXPECT_EQ(1, bay->GetProfileSlot(kStartupProfileKey)->GetCount());

    ASSERT_EQ(0u, ImportProfileReg());
    EXPECT_TRUE(bay->LoadStartupProfile());
    // The fallback key with its single item is still installed, so the count tells the keys apart.
    // It also shows that a reload replaces the items, because adding to the earlier one would give
    // 6.
    EXPECT_EQ(5, bay->GetProfileSlot(kStartupProfileKey)->GetCount()) << "the primary key wins";
}

// The key covers variant 1 on both layers. Its items follow the BDMV row list, so item 1 lands in
// row 5 and item 2 in row 6, and rows 1 to 4 and 7 stay empty for want of further items.
TEST_F(ProfileLoadTest, ThreeBdmvItemsFillRowsZeroFiveAndSix) {
    WriteProfileKey(PrimaryProfileKey(L"BDMVProfileMP4AC3"),
                    {MarkedItem(100000, 0), MarkedItem(100000, 1), MarkedItem(100000, 2)});
    const ProfileTable& table = Open()->GetProfileTable();
    for (int layer = 0; layer < 2; ++layer) {
        SCOPED_TRACE(layer);
        const int wantRow[8] = {0, -1, -1, -1, -1, 1, 2, -1};   // item filling each row
        for (int row = 0; row < 8; ++row) {
            SCOPED_TRACE(row);
            const ProfileEntry& e = table.Get(DISC_BDMV, row, 1, AUDIO_AC3, layer);
            if (wantRow[row] < 0) {
                EXPECT_TRUE(IsZero(e));
                continue;
            }
            EXPECT_EQ(MarkedItem(100000, wantRow[row])[0], e.dwVideoBitRate);
            // Word 15 is the last one before the module's own words, so together with word 0 it
            // shows that the item was copied from end to end.
            EXPECT_EQ(MarkedItem(100000, wantRow[row])[15], e.dwWord15);
            EXPECT_EQ(1u, e.dwHdFlag);
            EXPECT_EQ(3u, e.dwVideoCodec) << "H.264 for the MP4 key";
            EXPECT_EQ(1u, e.dwAspect);
        }
        EXPECT_TRUE(IsZero(table.Get(DISC_BDMV, 0, 0, AUDIO_AC3, layer))) << "the MPEG-2 key is another one";
    }
}

TEST_F(ProfileLoadTest, NineDvdValuesFillRowsZeroToSevenAndTheNinthIsIgnored) {
    std::vector<ProfileItem> items;
    // Nineteen words of four bytes make 76, so these values do contain words 16 to 18. The checks
    // below show that the module overwrites them even then.
    for (int i = 0; i < 9; ++i) items.push_back(MarkedItem(200000, i, 19));   // 76-byte values
    WriteProfileKey(PrimaryProfileKey(L"DVDProfileAC3DLayer"), items);
    Cinebay* bay = Open();
    const ProfileTable& table = bay->GetProfileTable();
    for (int variant = 0; variant < 2; ++variant) {
        for (int row = 0; row < 8; ++row) {
            SCOPED_TRACE(testing::Message() << "variant " << variant << " row " << row);
            const ProfileEntry& e = table.Get(DISC_DVD, row, variant, AUDIO_AC3, 1);
            EXPECT_EQ(items[row][0], e.dwVideoBitRate);
            EXPECT_EQ(items[row][14], e.dwAudioChannels);
            EXPECT_EQ(0u, e.dwHdFlag) << "words 16 to 18 are the module's, not the value's";
            EXPECT_EQ(2u, e.dwVideoCodec);
            EXPECT_EQ(0u, e.dwAspect);
            // Neighbouring cells are checked as well, because a key loaded into the wrong layer or
            // audio column would leave the filled cells looking right.
            EXPECT_TRUE(IsZero(table.Get(DISC_DVD, row, variant, AUDIO_AC3, 0))) << "single layer has its own key";
            EXPECT_TRUE(IsZero(table.Get(DISC_DVD, row, variant, AUDIO_LPCM, 1)));
        }
    }
    // The slot keeps all nine items. The limit of eight applies when items are placed in the
    // table, not when the key is read.
    EXPECT_EQ(9, bay->GetProfileSlot(L"DVDProfileAC3DLayer")->GetCount());
}

// The middle value has 20 words, or 80 bytes, against the 76 of a full entry. Reading stops there
// and does not skip ahead, so the third item is lost although its own size is fine.
TEST_F(ProfileLoadTest, AValueLongerThanAnEntryEndsTheKeysItems) {
    WriteProfileKey(PrimaryProfileKey(L"DVDProfileMPEG"),
                    {MarkedItem(300000, 0), MarkedItem(300000, 1, 20), MarkedItem(300000, 2)});
    const ProfileTable& table = Open()->GetProfileTable();
    EXPECT_EQ(MarkedItem(300000, 0)[0], table.Get(DISC_DVD, 0, 0, AUDIO_MPEG, 0).dwVideoBitRate);
    EXPECT_TRUE(IsZero(table.Get(DISC_DVD, 1, 0, AUDIO_MPEG, 0)));
    EXPECT_TRUE(IsZero(table.Get(DISC_DVD, 2, 0, AUDIO_MPEG, 0)));
}

// The choice is made for each key by itself: in the first half AVCHD reads its primary key while
// HD DVD, which has none, reads its fallback.
TEST_F(ProfileLoadTest, FallbackKeyIsReadOnlyWithoutThePrimaryKey) {
    WriteProfileKey(PrimaryProfileKey(L"AVCHDProfileLPCM"), {MarkedItem(400000, 0)});
    WriteProfileKey(FallbackProfileKey(L"AVCHDProfileLPCM"), {MarkedItem(500000, 0), MarkedItem(500000, 1)});
    WriteProfileKey(FallbackProfileKey(L"HDDVDProfileAC3"), {MarkedItem(600000, 0)});
    {
        const ProfileTable& table = Open()->GetProfileTable();
        EXPECT_EQ(MarkedItem(400000, 0)[0], table.Get(DISC_AVCHD, 0, 1, AUDIO_LPCM, 1).dwVideoBitRate);
        // The fallback's second item would go to row 5. An empty row 5 shows that the two keys are
        // not merged, even where the primary one has fewer items.
        EXPECT_TRUE(IsZero(table.Get(DISC_AVCHD, 5, 1, AUDIO_LPCM, 1))) << "nothing of the fallback";
        EXPECT_EQ(MarkedItem(600000, 0)[0], table.Get(DISC_HDDVD, 0, 0, AUDIO_AC3, 0).dwVideoBitRate);
    }
    // The table belongs to the open module, so the block above ends the use of its reference
    // before this call. The new module then builds its table from what is left, and the checks
    // below rely on the fallback keys outliving RemoveProfileTree.
    Close();
    RemoveProfileTree();
    const ProfileTable& table = Open()->GetProfileTable();
    EXPECT_EQ(MarkedItem(500000, 0)[0], table.Get(DISC_AVCHD, 0, 0, AUDIO_LPCM, 0).dwVideoBitRate);
    EXPECT_EQ(MarkedItem(500000, 1)[0], table.Get(DISC_AVCHD, 5, 1, AUDIO_LPCM, 1).dwVideoBitRate);
}

// A VideoFormat full of one byte, to see what a call leaves alone.
VideoFormat Sentinel(BYTE fill) {
    VideoFormat format;
    // The fill covers the whole object, so the byte comparison in SameBytes notices a write to any
    // field, even one the test does not name.
    std::memset(static_cast<void*>(&format), fill, sizeof(format));
    return format;
}

bool SameBytes(const VideoFormat& a, const VideoFormat& b) {
    return std::memcmp(&a, &b, sizeof(a)) == 0;
}

class ProfileFormatTest : public ProfileTest {
protected:
    // An item whose figures are known, with a chosen resolution code.
    static ProfileItem Item(DWORD base, DWORD resolution) {
        // Word 0 of such an item is the base number itself, which the tests read back as the video
        // bit rate. Word 3 is the resolution code.
        ProfileItem item = MarkedItem(base, 0);
        item[3] = resolution;
        return item;
    }
    // The engine's project format, with marks where the profile writes nothing.
    void GiveEngineFormat() {
        // The marked fields have no source in a profile item, so finding them in a result proves
        // that the engine's format was the starting point.
        VideoFormat format;
        format.engine0[3] = 0x5A;
        format.fltFrameRate = 29.97f;
        format.dwTitleFlag = 7;
        m_sim->Project().videoFormat = format;
    }
};

TEST_F(ProfileFormatTest, UnservedQualitiesLeaveTheTargetUntouched) {
    // The shipped keys are installed so that a refusal comes from the disc type and quality asked
    // for, and not from a table that was never filled.
    ASSERT_EQ(0u, ImportProfileReg());
    Cinebay* bay = Open();
    struct Case {
        int discType, quality;
    };
    // Which qualities are served depends on the disc type: 4 is refused for MiniDVD but served for
    // DVD-VR below, and 1 is refused for BDAV and AVCHD. The lists are narrower than the table,
    // whose rows run to 7 for every type.
    const Case kRefused[] = {{DISC_DVD_PLUS_VR, 0}, {DISC_DVD, 5},  {DISC_NONE, 0}, {13, 0},    {-1, 0},
                             {DISC_VCD, 1},         {DISC_DIVX, 3}, {DISC_BDAV, 1}, {DISC_AVCHD, 1}, {DISC_BDMV, 4},
                             {DISC_MINIDVD, 4},     {DISC_DVD, -1}, {DISC_DVD, 8}};
    for (const Case& c : kRefused) {
        SCOPED_TRACE(testing::Message() << "disc type " << c.discType << " quality " << c.quality);
        // A fresh target for each case keeps a write in one case from showing up as a failure in
        // the next.
        VideoFormat target = Sentinel(0xCD);
        EXPECT_EQ(0, bay->GetProfileVideoFormat(&target, c.discType, c.quality));
        EXPECT_TRUE(SameBytes(Sentinel(0xCD), target));
    }
    EXPECT_EQ(0, bay->GetProfileVideoFormat(nullptr, DISC_DVD, 0));
    VideoFormat target;
    EXPECT_EQ(1, bay->GetProfileVideoFormat(&target, DISC_BDMV, 7));
    EXPECT_EQ(1, bay->GetProfileVideoFormat(&target, DISC_DVD_MINUS_VR, 4));
}

TEST_F(ProfileFormatTest, DoubleLayerDvdReadsItsOwnKeyOverTheEnginesFormat) {
    std::vector<ProfileItem> items;
    for (int i = 0; i < 3; ++i) items.push_back(MarkedItem(700000, i));
    // Word 3 of the item that VQ_LP reads. Half width is what makes the result 352 wide, and PAL
    // gives it 576 lines.
    items[2][3] = RES_HALF_WIDTH;
    WriteProfileKey(PrimaryProfileKey(L"DVDProfileAC3DLayer"), items);
    // The single-layer key gets the same number of items with another base, so reading the wrong
    // key shows up in the bit rate and not as an empty result.
    WriteProfileKey(PrimaryProfileKey(L"DVDProfileAC3"), {MarkedItem(800000, 0), MarkedItem(800000, 1),
                                                         MarkedItem(800000, 2)});
    GiveEngineFormat();
    Cinebay* bay = Open();
    Settings().discType = DISC_DVD;
    Settings().discDimension = DIM_12CM_DUAL;
    Settings().audioType = AUDIO_AC3;
    // Differs on purpose from the VQ_LP asked for below, because the figures follow the argument
    // while the quality field follows the project.
    Settings().videoQuality = VQ_EP;
    Settings().tvSystem = TV_PAL;

    // Filled with a pattern so that fields left alone by the call would keep 0xCD. The checks at
    // the end find the engine's values there, so the target is overwritten as a whole.
    VideoFormat f = Sentinel(0xCD);
    ASSERT_EQ(1, bay->GetProfileVideoFormat(&f, DISC_DVD, VQ_LP));
    const ProfileItem& want = items[2];
    EXPECT_EQ(want[0], f.dwVideoBitRate);
    EXPECT_EQ(want[1], f.dwEncoderSetting);
    EXPECT_EQ(want[2], f.dwAudioBitRate);
    EXPECT_EQ(want[4], f.dwMaxVideoBitRate);
    EXPECT_EQ(want[5], f.dwMinVideoBitRate);
    EXPECT_EQ(want[14], f.dwAudioChannels);
    EXPECT_EQ(0u, f.dwAspect) << "word 16: not an HD disc";
    EXPECT_EQ(2u, f.dwVideoCodec);
    EXPECT_EQ(static_cast<DWORD>(AUDIOTYPE_AC3), f.dwAudioType);
    EXPECT_EQ(352u, f.dwWidth);
    EXPECT_EQ(576u, f.dwHeight);
    EXPECT_EQ(static_cast<DWORD>(RES_HALF_WIDTH), f.dwResolution);
    EXPECT_EQ(static_cast<DWORD>(VQ_EP), f.dwVideoQuality) << "the project's quality, not the one asked for";
    EXPECT_EQ(0x5A, f.engine0[3]) << "the rest is the engine's format";
    EXPECT_EQ(29.97f, f.fltFrameRate);
    EXPECT_EQ(7u, f.dwTitleFlag);

    // Only the disc dimension changes and the module stays open, so the layer is taken from the
    // settings at each call.
    Settings().discDimension = DIM_12CM_SINGLE;
    ASSERT_EQ(1, bay->GetProfileVideoFormat(&f, DISC_DVD, VQ_LP));
    EXPECT_EQ(MarkedItem(800000, 2)[0], f.dwVideoBitRate) << "single layer";
}

TEST_F(ProfileFormatTest, FullWidthWithThe704OptionIs704WideButCode0ForTheEngine) {
    WriteProfileKey(PrimaryProfileKey(L"DVDProfileLPCM"), {Item(900000, RES_FULL_WIDTH)});
    Cinebay* bay = Open();
    Settings().discType = DISC_DVD;
    Settings().discDimension = DIM_12CM_SINGLE;
    Settings().audioType = AUDIO_LPCM;
    Settings().tvSystem = TV_NTSC;
    Settings().vqOption = 1;
    VideoFormat f;
    ASSERT_EQ(1, bay->GetProfileVideoFormat(&f, DISC_DVD, VQ_HQ));
    EXPECT_EQ(704u, f.dwWidth);
    EXPECT_EQ(480u, f.dwHeight);
    // GetVideoResolution reports code 3 for full width under this option, as ResolutionTest shows.
    // The format still carries 0, so width and code must not be derived from one another here.
    EXPECT_EQ(0u, f.dwResolution);
}

// The three items land in rows 0, 5 and 6, so VQ_HQ reads the first, VQ_HD_1440 the second and
// VQ_HD the third. Each has its own base number, which tells the rows apart.
TEST_F(ProfileFormatTest, HdDiscsTakeTheHdFlagForEveryQualityButTheSdOne) {
    WriteProfileKey(PrimaryProfileKey(L"BDMVProfileMP4AC3_6ch"),
                    {Item(1000000, RES_FULL_WIDTH), Item(1100000, RES_1440X1080), Item(1200000, RES_1920X1080)});
    Cinebay* bay = Open();
    Settings().discType = DISC_BDMV;
    Settings().codecVariant = 1;
    Settings().audioType = AUDIO_AC3_51;
    Settings().discDimension = DIM_12CM_SINGLE;
    VideoFormat f;
    ASSERT_EQ(1, bay->GetProfileVideoFormat(&f, DISC_BDMV, VQ_HD));
    EXPECT_EQ(1200000u, f.dwVideoBitRate);
    EXPECT_EQ(1u, f.dwAspect);
    EXPECT_EQ(3u, f.dwVideoCodec);
    // Six-channel AC-3 has its own column in the table but shares the engine's audio code with
    // plain AC-3.
    EXPECT_EQ(static_cast<DWORD>(AUDIOTYPE_AC3), f.dwAudioType);
    EXPECT_EQ(1920u, f.dwWidth);
    EXPECT_EQ(1080u, f.dwHeight);
    ASSERT_EQ(1, bay->GetProfileVideoFormat(&f, DISC_BDMV, VQ_HD_1440));
    EXPECT_EQ(1440u, f.dwWidth);
    EXPECT_EQ(1u, f.dwAspect);
    ASSERT_EQ(1, bay->GetProfileVideoFormat(&f, DISC_BDMV, VQ_HQ));
    EXPECT_EQ(1000000u, f.dwVideoBitRate);
    // The table cell itself holds 1 in this word for every BDMV row, so the call has to clear it
    // for this quality.
    EXPECT_EQ(0u, f.dwAspect) << "the SD level of an HD disc";
}

TEST_F(ProfileFormatTest, AnAudioTypeBeyondTheColumnsReadsLpcm) {
    WriteProfileKey(PrimaryProfileKey(L"EDVDmVRProfileLPCM"), {Item(1300000, RES_FULL_WIDTH)});
    Cinebay* bay = Open();
    Settings().discType = DISC_DVD_MINUS_VR;
    Settings().discDimension = DIM_12CM_SINGLE;
    // The braces give every element the type DWORD, which a range-for over an initialiser list
    // needs in order to deduce one element type.
    for (DWORD audio : {DWORD{AUDIO_ENGINE_FORMAT3}, DWORD{AUDIO_ENGINE_FORMAT4}, DWORD{77}}) {
        SCOPED_TRACE(audio);
        Settings().audioType = audio;
        VideoFormat f;
        ASSERT_EQ(1, bay->GetProfileVideoFormat(&f, DISC_DVD_MINUS_VR, VQ_HQ));
        EXPECT_EQ(1300000u, f.dwVideoBitRate);
        // The fallback to LPCM applies to the table lookup alone. The audio type in the format is
        // still converted from the code in the settings.
        EXPECT_EQ(static_cast<DWORD>(ToEngineAudioCode(static_cast<int>(audio))), f.dwAudioType);
    }
}

using ResolutionTest = ProjectTest;

// The code is both input and output. Disc type, TV system and the 704 option come from the
// settings, and the option acts on code 0 of a DVD: 0 comes back as 3 with 704 pixels, while a 3
// passed in stays 3 and keeps 720.
TEST_F(ResolutionTest, CodesGivePixelsOnlyForTheTypesThatHaveThem) {
    Cinebay* bay = Open();
    struct Case {
        const char* what;
        int discType, tv, vqOption, code;
        int wantCode, width, height;
    };
    const Case kCases[] = {
        {"DVD full NTSC", DISC_DVD, TV_NTSC, 0, 0, 0, 720, 480},
        {"DVD full PAL", DISC_DVD, TV_PAL, 0, 0, 0, 720, 576},
        {"DVD full, 704 option", DISC_DVD, TV_PAL, 1, 0, 3, 704, 576},
        {"DVD 704 given keeps 720", DISC_DVD, TV_NTSC, 1, 3, 3, 720, 480},
        {"DVD half", DISC_DVD, TV_NTSC, 0, 1, 1, 352, 480},
        {"DVD SIF NTSC", DISC_DVD_MINUS_VR, TV_NTSC, 0, 2, 2, 352, 240},
        {"MiniDVD SIF PAL", DISC_MINIDVD, TV_PAL, 0, 2, 2, 352, 288},
        {"BDMV 720p", DISC_BDMV, TV_NTSC, 0, 4, 4, 1280, 720},
        {"BDAV 1080", DISC_BDAV, TV_NTSC, 0, 5, 5, 1920, 1080},
        {"AVCHD 1080p", DISC_AVCHD, TV_PAL, 0, 6, 6, 1920, 1080},
        {"AVCREC 1440", DISC_AVCREC, TV_NTSC, 1, 7, 7, 1440, 1080},
        {"DVD+VR unknown code", DISC_DVD_PLUS_VR, TV_NTSC, 0, 9, 9, 720, 480},
        {"HD DVD keeps full size", DISC_HDDVD, TV_NTSC, 1, 5, 5, 720, 480},
        {"VCD keeps full size", DISC_VCD, TV_PAL, 0, 2, 2, 720, 576},
        {"DivX, 704 option ignored", DISC_DIVX, TV_NTSC, 1, 0, 0, 720, 480},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        Settings().discType = c.discType;
        Settings().tvSystem = c.tv;
        Settings().vqOption = c.vqOption;
        // The sizes start at -1, so a path that sets neither of them cannot pass by chance.
        int code = c.code, width = -1, height = -1;
        GetVideoResolution(*bay, code, width, height);
        EXPECT_EQ(c.wantCode, code);
        EXPECT_EQ(c.width, width);
        EXPECT_EQ(c.height, height);
    }
}

TEST(HalfD1Test, OnlyAHalfWidthWideDvdTitleTakesTheQualityZeroFormat) {
    VideoFormat quality0;
    quality0.dwVideoBitRate = 8000000;
    // Set to 0 so that the 1 expected in a matched target cannot have come from this format.
    quality0.dwAspect = 0;
    struct Case {
        const char* what;
        int discType;
        DWORD width, aspect;
        bool matched;
    };
    const Case kCases[] = {
        {"half-D1 wide DVD title", DISC_DVD, 352, 1, true},
        {"full-width title", DISC_DVD, 720, 1, false},
        {"4:3 half-D1 title", DISC_DVD, 352, 0, false},
        {"not a DVD", DISC_DVD_MINUS_VR, 352, 1, false},
    };
    // A match needs all three conditions, and each of the last three cases breaks just one of
    // them. The method is static and returns 0 whether it matched or not, so the target's bytes
    // are the sole sign of what happened.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        TitleInfo info;
        info.dwSourceWidth = c.width;
        info.dwAspect = c.aspect;
        VideoFormat target = Sentinel(0x11);
        EXPECT_EQ(0, Cinebay::MatchHalfD1Title(c.discType, &info, &target, &quality0));
        if (c.matched) {
            VideoFormat want = quality0;
            want.dwAspect = 1;
            EXPECT_TRUE(SameBytes(want, target));
        } else {
            EXPECT_TRUE(SameBytes(Sentinel(0x11), target));
        }
    }
    VideoFormat target = Sentinel(0x11);
    // Without a title there is nothing to match, and the call must leave the target alone instead
    // of reading through the pointer.
    EXPECT_EQ(0, Cinebay::MatchHalfD1Title(DISC_DVD, nullptr, &target, &quality0));
    EXPECT_TRUE(SameBytes(Sentinel(0x11), target));
}

}  // namespace
}  // namespace rf::test
