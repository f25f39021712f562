// The code sets and their converters: every table row, the codes just outside each set, and the
// remap lists of the registry defaults read and written in both directions.
#include "project/Cinebay.h"
#include "project/CodeSets.h"

#include <gtest/gtest.h>

namespace {

// Inputs -1, 0, 1, ..., 15.
constexpr int kFirstInput = -1;
// Slot i of a row holds the result for input i - 1, so slot 0 belongs to -1 and slot 16 to 15. The
// same count sizes the rows and drives the loop. A row with too few values would still compile:
// its missing slots become 0 and are then checked as expected zeros.
constexpr int kInputCount = 17;

// The converter is held as a plain function pointer, so the table takes functions with one int in
// and one int out. Converters that also need the disc type or a variant have their own tables
// further down.
struct UnaryCase {
    const char* what;
    int (*convert)(int);
    int want[kInputCount];
};

// NormalizeDiscType turns -1, 13, 14 and 15 into 4 and leaves 0 to 12 as they are, while
// FromEngineDiscType turns those outsiders into 1 and 4 as well. The audio pair is no full
// inverse: 4 goes out as 3 and comes back as 4, but 3 goes out as 1 and comes back as 1.
const UnaryCase kUnaryCases[] = {
    {"NormalizeDiscType", NormalizeDiscType, {4, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 4, 4, 4}},
    {"FromEngineDiscType", FromEngineDiscType, {1, 0, 1, 2, 3, 1, 5, 6, 7, 8, 9, 10, 11, 12, 1, 1, 1}},
    {"ToEngineTvSystem", ToEngineTvSystem, {2, 0, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}},
    {"ToEngineAudioCode", ToEngineAudioCode, {0, 0, 1, 2, 1, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"GetAudioChannelCount", GetAudioChannelCount, {2, 2, 2, 2, 6, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}},
    {"FromEngineAudioCode", FromEngineAudioCode, {0, 0, 1, 2, 4, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"NormalizeVideoQualityCode", NormalizeVideoQualityCode, {0, 0, 1, 2, 3, 4, 5, 6, 7, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"CapacityToDiscDimension", CapacityToDiscDimension, {1, 1, 2, 1, 0, 1, 0, 1, 0, 4, 5, 1, 0, 1, 0, 2, 1}},
    {"NormalizeDiscDimension", NormalizeDiscDimension, {3, 0, 1, 2, 3, 4, 5, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}},
    {"NormalizeFlag", NormalizeFlag, {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"NormalizeResolutionCode", NormalizeResolutionCode, {0, 0, 1, 2, 0, 4, 5, 6, 7, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"DiscTypeToFormatGroup", DiscTypeToFormatGroup, {0, 0, 2, 0, 0, 0, 2, 2, 1, 3, 6, 3, 4, 5, 0, 0, 0}},
    {"AudioRuleAny", AudioRuleAny, {1, 0, 1, 2, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    {"AudioRuleNoMpeg", AudioRuleNoMpeg, {1, 0, 1, 1, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    {"AudioRuleNoLpcm", AudioRuleNoLpcm, {1, 1, 1, 2, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
};

TEST(CodeSets, UnaryConvertersMapEveryCodeAndTheCodesAround) {
    for (const UnaryCase& c : kUnaryCases) {
        // The expectations do not stop the test at the first mismatch, so one run reports all
        // wrong inputs. The trace adds the converter's name, without which the message would show
        // the input alone.
        SCOPED_TRACE(c.what);
        for (int i = 0; i < kInputCount; ++i) {
            // The table is indexed from 0 but the inputs start at -1. For i = 5 the converter gets
            // 4, and the message prints that 4 and not the slot.
            const int input = kFirstInput + i;
            EXPECT_EQ(c.want[i], c.convert(input)) << "input " << input;
        }
    }
}

// Per disc type -1, 0 ... 12, 13.
struct DiscTypeCase {
    // The codes -1 and 13 lie just outside the set and pin down what an unknown type gives.
    int discType;
    int codec[2];              // GetVideoCodecForDiscType with variant 0 / 1
    int variant[2];            // GetCodecVariantForDiscType with variant 0 / 1
    int quality[9];            // NormalizeVideoQuality of qualities 0 ... 8
    int capacity[16];          // NormalizeCapacity of capacities 0 ... 15
    int capacityOfDimension[7];  // DimensionToCapacity of dimensions 0 ... 5 and 7
};

// In the row of type 1, capacities 1, 2 and 3 stay and the other inputs from 0 to 15 become 2.
// Types -1, 3, 4 and 13 hand the capacity back unchanged, while 0, 2 and 7 turn all sixteen into
// 0. In the row of type 10, qualities 4 and 8 become 6 but 7 stays, whereas type 11 turns 7 into 6
// too.
const DiscTypeCase kDiscTypeCases[] = {
    {-1, {0, 0}, {0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
     {2, 2, 2, 2, 2, 2, 2}},
    {0, {1, 1}, {0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     {0, 0, 0, 0, 0, 0, 0}},
    {1, {2, 2}, {0, 0}, {0, 1, 2, 3, 4, 0, 0, 0, 0}, {2, 1, 2, 3, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2},
     {3, 2, 1, 2, 2, 2, 2}},
    {2, {2, 2}, {0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     {0, 0, 0, 0, 0, 0, 0}},
    {3, {1, 1}, {0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
     {0, 0, 0, 0, 0, 0, 0}},
    {4, {0, 0}, {0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
     {2, 2, 2, 2, 2, 2, 2}},
    {5, {2, 2}, {0, 0}, {0, 1, 0, 0, 4, 0, 0, 0, 0}, {2, 1, 2, 3, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2},
     {2, 2, 2, 2, 2, 2, 2}},
    {6, {2, 2}, {0, 0}, {0, 1, 2, 3, 4, 0, 0, 0, 0}, {2, 1, 2, 3, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2},
     {2, 2, 2, 2, 2, 2, 2}},
    {7, {0, 0}, {0, 0}, {0, 1, 2, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     {0, 0, 0, 0, 0, 0, 0}},
    // BDAV keeps H.264 as BDMV does.
    {8, {2, 3}, {0, 1}, {0, 6, 6, 6, 6, 5, 6, 6, 6}, {6, 6, 6, 6, 4, 5, 6, 7, 8, 9, 6, 6, 6, 6, 6, 6},
     {7, 6, 6, 6, 6, 6, 6}},
    {9, {2, 2}, {0, 0}, {0, 6, 6, 6, 6, 5, 6, 6, 6}, {12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 10, 11, 12, 13, 12, 12},
     {13, 12, 12, 12, 12, 12, 12}},
    {10, {2, 3}, {0, 1}, {0, 1, 2, 3, 6, 5, 6, 7, 6}, {6, 6, 6, 6, 4, 5, 6, 7, 8, 9, 6, 6, 6, 6, 6, 6},
     {7, 6, 6, 6, 8, 9, 6}},
    {11, {3, 3}, {1, 1}, {0, 6, 2, 3, 6, 5, 6, 6, 6}, {2, 2, 2, 3, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 14, 2},
     {3, 2, 14, 2, 2, 2, 2}},
    {12, {3, 3}, {1, 1}, {0, 6, 6, 6, 6, 5, 6, 6, 6}, {2, 2, 2, 3, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2},
     {3, 2, 2, 2, 2, 2, 2}},
    {13, {0, 0}, {0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
     {2, 2, 2, 2, 2, 2, 2}},
};

TEST(CodeSets, PerDiscTypeCodecQualityAndCapacity) {
    for (const DiscTypeCase& c : kDiscTypeCases) {
        SCOPED_TRACE(testing::Message() << "disc type " << c.discType);
        // The variant changes the codec for types 8 and 10 alone: 0 gives codec 2 and 1 gives
        // codec 3. Types 11 and 12 answer with variant 1 whatever was asked for, which is why
        // their two columns are equal.
        for (int variant = 0; variant < 2; ++variant) {
            EXPECT_EQ(c.codec[variant], GetVideoCodecForDiscType(c.discType, variant)) << "variant " << variant;
            EXPECT_EQ(c.variant[variant], GetCodecVariantForDiscType(c.discType, variant)) << "variant " << variant;
        }
        for (int quality = 0; quality < 9; ++quality)
            EXPECT_EQ(c.quality[quality], Cinebay::NormalizeVideoQuality(c.discType, quality)) << "quality " << quality;
        // The capacity comes first here and the disc type second, the reverse of
        // NormalizeVideoQuality above. Both are ints, so swapped arguments would compile and show
        // up as wrong values at most.
        for (int capacity = 0; capacity < 16; ++capacity)
            EXPECT_EQ(c.capacity[capacity], Cinebay::NormalizeCapacity(capacity, c.discType)) << "capacity " << capacity;
        // The dimension 6 is left out, so slot 6 of the row belongs to 7, a code outside the set.
        // The failure message therefore prints the dimension and not the slot.
        const int dimensions[7] = {0, 1, 2, 3, 4, 5, 7};
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(c.capacityOfDimension[i], DimensionToCapacity(c.discType, dimensions[i]))
                << "dimension " << dimensions[i];
    }
}

// The table above asks for variants 0 and 1 only. The values 7 and -1 show that the choice is made
// on zero against non-zero, and the DVD line that a type without the choice ignores the variant.
TEST(CodeSets, AnyVariantButZeroIsH264) {
    EXPECT_EQ(CODEC_H264, GetVideoCodecForDiscType(DISC_BDMV, 7));
    EXPECT_EQ(CODEC_H264, GetVideoCodecForDiscType(DISC_BDAV, -1));
    EXPECT_EQ(CODEC_MPEG2, GetVideoCodecForDiscType(DISC_DVD, 5));
}

struct AudioRuleCase {
    const char* what;
    int discType;
    int tvSystem;
    int codecVariant;
    // TRUE lets an NTSC DVD keep audio type 2, which otherwise becomes 1. The BDMV, AVCHD and
    // AVCREC rows pass TRUE as well and still expect 1 for type 2, so the permission does not
    // reach them.
    BOOL ntscMpeg;
    int want[7];               // for audio types 0 ... 6
};

// A refused type is replaced by 1, except on VCD, SVCD and DivX, where all seven become 2. BDAV
// depends on the variant: with 0 it turns type 0 into 1 and keeps 2, with 1 it keeps 0 and turns 2
// into 1. The last three rows have no rule, so even 4, 5 and 6 pass through.
const AudioRuleCase kAudioRuleCases[] = {
    {"VCD takes MPEG audio", DISC_VCD, TV_PAL, 0, FALSE, {2, 2, 2, 2, 2, 2, 2}},
    {"SVCD takes MPEG audio", DISC_SVCD, TV_NTSC, 0, FALSE, {2, 2, 2, 2, 2, 2, 2}},
    {"DivX takes MPEG audio", DISC_DIVX, TV_NTSC, 0, FALSE, {2, 2, 2, 2, 2, 2, 2}},
    {"NTSC DVD refuses MPEG audio", DISC_DVD, TV_NTSC, 0, FALSE, {0, 1, 1, 3, 1, 1, 1}},
    {"NTSC DVD allowed MPEG audio", DISC_DVD, TV_NTSC, 0, TRUE, {0, 1, 2, 3, 1, 1, 1}},
    {"PAL DVD", DISC_DVD, TV_PAL, 0, FALSE, {0, 1, 2, 3, 1, 1, 1}},
    {"NTSC HD DVD refuses MPEG audio", DISC_HDDVD, TV_NTSC, 0, FALSE, {0, 1, 1, 3, 1, 1, 1}},
    {"PAL HD DVD", DISC_HDDVD, TV_PAL, 0, FALSE, {0, 1, 2, 3, 1, 1, 1}},
    {"DVD+VR", DISC_DVD_PLUS_VR, TV_NTSC, 0, FALSE, {0, 1, 2, 3, 1, 1, 1}},
    {"DVD-VR", DISC_DVD_MINUS_VR, TV_NTSC, 0, FALSE, {0, 1, 2, 3, 1, 1, 1}},
    {"BDAV MPEG-2 refuses LPCM", DISC_BDAV, TV_NTSC, 0, FALSE, {1, 1, 2, 3, 1, 1, 1}},
    {"BDAV H.264 refuses MPEG audio", DISC_BDAV, TV_NTSC, 1, FALSE, {0, 1, 1, 3, 1, 1, 1}},
    {"BDMV", DISC_BDMV, TV_PAL, 1, TRUE, {0, 1, 1, 3, 1, 1, 1}},
    {"AVCHD", DISC_AVCHD, TV_PAL, 1, TRUE, {0, 1, 1, 3, 1, 1, 1}},
    {"AVCREC", DISC_AVCREC, TV_PAL, 1, TRUE, {0, 1, 1, 3, 1, 1, 1}},
    {"MiniDVD keeps its audio", DISC_MINIDVD, TV_NTSC, 0, FALSE, {0, 1, 2, 3, 4, 5, 6}},
    {"none keeps its audio", DISC_NONE, TV_NTSC, 0, FALSE, {0, 1, 2, 3, 4, 5, 6}},
    {"an unknown type keeps its audio", 13, TV_NTSC, 0, FALSE, {0, 1, 2, 3, 4, 5, 6}},
};

TEST(CodeSets, AudioRuleOfEachDiscType) {
    for (const AudioRuleCase& c : kAudioRuleCases) {
        SCOPED_TRACE(c.what);
        for (int audio = 0; audio < 7; ++audio)
            EXPECT_EQ(c.want[audio], ApplyDiscAudioRule(c.discType, c.tvSystem, c.codecVariant, c.ntscMpeg, audio))
                << "audio type " << audio;
    }
}

TEST(CodeSets, OnlyTheTypesWithoutMenuSayNo) {
    // The loop asks for the codes from 0 up to the last one before DISC_TYPE_COUNT. A type added
    // to the set is expected to have a menu until it is named in the list below.
    for (int type = 0; type < DISC_TYPE_COUNT; ++type) {
        const bool noMenu = type == DISC_DVD_MINUS_VR || type == DISC_DIVX || type == DISC_BDAV || type == DISC_AVCREC;
        EXPECT_EQ(!noMenu, DiscTypeHasMenu(type)) << "disc type " << type;
    }
}

// A row holds two separate lookups that share the list and the fallback. Reading turns index into
// wantCode, writing turns code into wantIndex, and the two need not belong together: the row for
// capacity index 14 reads beyond the list and writes a code that is not in it.
struct RemapCase {
    const char* what;
    const RemapList* list;
    // This is a code and not an index. A read outside the list returns it directly, while a write
    // of an unlisted code returns its position: quality 12 is unlisted, the fallback is VQ_HD, and
    // the index written is 6.
    int fallback;
    int index;
    int wantCode;              // read: the code of index
    int code;
    int wantIndex;             // written: the index of code
};

// The CD code can be read from index 13 but is written as 0, since the search settles on the
// earlier of its two places. A stored 13 thus turns into 0 after one round without a change of
// meaning.
const RemapCase kRemapCases[] = {
    {"capacity index 4 is 25 GB", &kCapacityList, CAP_4_7GB, 4, CAP_25GB, CAP_25GB, 4},
    {"capacity index 6 is 100 GB", &kCapacityList, CAP_4_7GB, 6, CAP_100GB, CAP_100GB, 6},
    {"capacity index 12 is the SD card", &kCapacityList, CAP_4_7GB, 12, CAP_SD_CARD, CAP_SD_CARD, 12},
    {"capacity index 13 is a CD, written as 0", &kCapacityList, CAP_4_7GB, 13, CAP_CD, CAP_CD, 0},
    {"capacity beyond the list, unlisted BD variant", &kCapacityList, CAP_4_7GB, 14, CAP_4_7GB,
     CAP_BD_SINGLE_VARIANT, 2},
    {"capacity below the list", &kCapacityList, CAP_4_7GB, -1, CAP_4_7GB, 99, 2},
    {"dimension index 3 is 100 GB", &kDimensionList, DIM_12CM_SINGLE, 3, DIM_100GB, DIM_100GB, 3},
    {"dimension index 4 is 128 GB", &kDimensionList, DIM_12CM_SINGLE, 4, DIM_128GB, DIM_128GB, 4},
    {"dimension beyond, and the unlisted 2600 MB", &kDimensionList, DIM_12CM_SINGLE, 5, DIM_12CM_SINGLE,
     DIM_2600MB, 1},
    {"quality 7 is its own index", &kVideoQualityList, VQ_HD, 7, VQ_HD_HI_BITRATE, VQ_HD_HI_BITRATE, 7},
    {"quality beyond takes the fallback", &kVideoQualityList, VQ_HD, 8, VQ_HD, 12, 6},
    {"disc type 12", &kDiscTypeList, DISC_DVD, 12, DISC_AVCREC, DISC_AVCREC, 12},
    {"disc type beyond", &kDiscTypeList, DISC_DVD, 13, DISC_DVD, 13, 1},
    {"audio type 5", &kAudioTypeList, AUDIO_AC3, 5, 5, 5, 5},
    {"audio type beyond", &kAudioTypeList, AUDIO_AC3, 6, AUDIO_AC3, 6, 1},
    {"TV system PAL", &kTvSystemList, TV_NTSC, 1, TV_PAL, TV_PAL, 1},
    {"TV system none", &kTvSystemList, TV_NTSC, 2, TV_NTSC, TV_ENGINE_NONE, 0},
};

TEST(CodeSets, StoredIndexesReadAndWriteWithinTheirLists) {
    for (const RemapCase& c : kRemapCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.wantCode, RemapStoredIndex(*c.list, c.index, c.fallback));
        EXPECT_EQ(c.wantIndex, FindStoredIndex(*c.list, c.code, c.fallback));
    }
}

TEST(CodeSets, EveryListedCodeSurvivesAWriteAndARead) {
    const RemapList* lists[] = {&kAudioTypeList, &kDimensionList, &kTvSystemList,
                                &kDiscTypeList, &kVideoQualityList, &kCapacityList};
    for (const RemapList* list : lists) {
        for (int i = 0; i < list->count; ++i) {
            const int code = list->codes[i];
            // Codes are compared and not indexes, because a code listed twice comes back through
            // its first index. The read falls back to -1, so an index outside the list shows as a
            // mismatch. The write falls back to the first code, so an entry that could not be
            // found would read back as that code and differ.
            EXPECT_EQ(code, RemapStoredIndex(*list, FindStoredIndex(*list, code, list->codes[0]), -1))
                << "code " << code;
        }
    }
}

TEST(CodeSets, DefaultQualityFollowsTheDiscFamily) {
    // The loop runs from -1 up to and including DISC_TYPE_COUNT, one code beyond each end. Both
    // outsiders are expected to get VQ_HQ, as is HD DVD, which is not among the four types below.
    for (int type = -1; type <= DISC_TYPE_COUNT; ++type) {
        const bool hd = type == DISC_BDAV || type == DISC_BDMV || type == DISC_AVCHD || type == DISC_AVCREC;
        EXPECT_EQ(hd ? VQ_HD : VQ_HQ, GetDefaultVideoQuality(type)) << "disc type " << type;
    }
}

}  // namespace
