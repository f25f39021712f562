/*
 * Translates and checks the codes for disc type, capacity, dimension, quality, audio and TV
 * system. Most disc-type rules come from one table, kDiscTypes, which LookupDiscType reads with
 * the disc type as index; out-of-range types get a fallback chosen by each function. Small arrays
 * map the audio and dimension codes, and MapOr guards their bounds. The exported RemapList tables
 * turn codes into stored positions and back through FindStoredIndex and RemapStoredIndex. Nothing
 * here keeps state, so results depend only on the arguments.
 */
#include "project/CodeSets.h"

#include "project/Cinebay.h"

#include <initializer_list>

namespace {

// Says whether the codec variant is forced to 0, forced to 1 or left as the caller gave it.
enum VariantRule { VARIANT_ZERO, VARIANT_ONE, VARIANT_KEEP };

enum AudioRule {
    RULE_KEEP,               // MiniDVD, none
    RULE_MPEG,               // always MPEG audio
    RULE_ANY,
    RULE_BY_TV_SYSTEM,       // any on PAL; on NTSC no MPEG unless the machine allows it
    RULE_BY_CODEC,           // no LPCM with MPEG-2, no MPEG audio with H.264
    RULE_NO_MPEG,
};

// Sets one bit for each capacity code: Caps({1, 2, 3}) is 2 + 4 + 8 = 14. Codes must stay below 32
// to fit the mask.
constexpr UINT Caps(std::initializer_list<int> codes) {
    UINT mask = 0;
    for (int code : codes) mask |= 1u << code;
    return mask;
}

// These lists hold the quality codes a disc type accepts. Their order does not matter, because
// NormalizeVideoQuality only looks for a match.
const int kQualitiesSdFull[] = {0, 1, 2, 3, 4};
const int kQualitiesPlusVr[] = {0, 1, 4};
const int kQualitiesDivX[] = {0, 1, 2};
const int kQualitiesSingle[] = {0};
const int kQualitiesHdBasic[] = {0, 5, 6};
const int kQualitiesBdmv[] = {0, 5, 6, 2, 3, 1, 7};
const int kQualitiesAvchd[] = {0, 5, 6, 2, 3};

// Fills three neighbouring fields of DiscTypeRow at once, so the count cannot drift from the list.
// The field order in the struct must stay as it is.
#define RF_QUALITIES(list, replacement) list, static_cast<int>(ARRAYSIZE(list)), replacement

// One row holds the rules for one disc type. Rows are filled by position, so a new or moved field
// means changing each row.
struct DiscTypeRow {
    int formatGroup;
    bool hasMenu;
    int codec[2];            // by codec variant 0 / any other
    VariantRule variant;
    AudioRule audio;
    int capacityDefault;
    UINT validCapacities;    // 0: every capacity is kept
    const int* qualities;
    int qualityCount;
    int qualityReplacement;
    // For DVD, dimension 0 gives capacity 3, dimension 1 gives 2 and dimension 2 gives 1.
    int capacityByDimension[6];  // dimensions 0..5; any other dimension takes entry 1
};

// The row order is the disc type's number, from VCD at 0 to AVCREC at 12. A row inserted in the
// middle would shift the rules of all types after it.
const DiscTypeRow kDiscTypes[DISC_TYPE_COUNT] = {
    // VCD
    {FORMAT_CD, true, {CODEC_MPEG1, CODEC_MPEG1}, VARIANT_ZERO, RULE_MPEG, CAP_CD, Caps({0}),
     RF_QUALITIES(kQualitiesSingle, 0), {0, 0, 0, 0, 0, 0}},
    // DVD
    {FORMAT_DVD, true, {CODEC_MPEG2, CODEC_MPEG2}, VARIANT_ZERO, RULE_BY_TV_SYSTEM, CAP_4_7GB, Caps({1, 2, 3}),
     RF_QUALITIES(kQualitiesSdFull, 0), {3, 2, 1, 2, 2, 2}},
    // SVCD
    {FORMAT_CD, true, {CODEC_MPEG2, CODEC_MPEG2}, VARIANT_ZERO, RULE_MPEG, CAP_CD, Caps({0}),
     RF_QUALITIES(kQualitiesSingle, 0), {0, 0, 0, 0, 0, 0}},
    // MiniDVD
    {FORMAT_CD, true, {CODEC_MPEG1, CODEC_MPEG1}, VARIANT_ZERO, RULE_KEEP, CAP_CD, 0,
     RF_QUALITIES(kQualitiesSingle, 0), {0, 0, 0, 0, 0, 0}},
    // none
    {FORMAT_CD, true, {CODEC_NONE, CODEC_NONE}, VARIANT_ZERO, RULE_KEEP, CAP_CD, 0,
     RF_QUALITIES(kQualitiesSingle, 0), {2, 2, 2, 2, 2, 2}},
    // DVD+VR
    {FORMAT_DVD, true, {CODEC_MPEG2, CODEC_MPEG2}, VARIANT_ZERO, RULE_ANY, CAP_4_7GB, Caps({1, 2, 3}),
     RF_QUALITIES(kQualitiesPlusVr, 0), {2, 2, 2, 2, 2, 2}},
    // DVD-VR
    {FORMAT_DVD, false, {CODEC_MPEG2, CODEC_MPEG2}, VARIANT_ZERO, RULE_ANY, CAP_4_7GB, Caps({1, 2, 3}),
     RF_QUALITIES(kQualitiesSdFull, 0), {2, 2, 2, 2, 2, 2}},
    // DivX
    {FORMAT_DIVX, false, {CODEC_NONE, CODEC_NONE}, VARIANT_ZERO, RULE_MPEG, CAP_CD, Caps({0}),
     RF_QUALITIES(kQualitiesDivX, 0), {0, 0, 0, 0, 0, 0}},
    // BDAV: keeps H.264 like BDMV, as its profiles and audio rule have both codecs
    {FORMAT_BD, false, {CODEC_MPEG2, CODEC_H264}, VARIANT_KEEP, RULE_BY_CODEC, CAP_25GB, Caps({4, 5, 6, 7, 8, 9}),
     RF_QUALITIES(kQualitiesHdBasic, 6), {7, 6, 6, 6, 6, 6}},
    // HD DVD
    {FORMAT_HDDVD, true, {CODEC_MPEG2, CODEC_MPEG2}, VARIANT_ZERO, RULE_BY_TV_SYSTEM, CAP_HDDVD_SINGLE2,
     Caps({10, 11, 12, 13}), RF_QUALITIES(kQualitiesHdBasic, 6), {13, 12, 12, 12, 12, 12}},
    // BDMV
    {FORMAT_BD, true, {CODEC_MPEG2, CODEC_H264}, VARIANT_KEEP, RULE_NO_MPEG, CAP_25GB, Caps({4, 5, 6, 7, 8, 9}),
     RF_QUALITIES(kQualitiesBdmv, 6), {7, 6, 6, 6, 8, 9}},
    // AVCHD
    {FORMAT_AVCHD, true, {CODEC_H264, CODEC_H264}, VARIANT_ONE, RULE_NO_MPEG, CAP_4_7GB, Caps({2, 3, 14}),
     RF_QUALITIES(kQualitiesAvchd, 6), {3, 2, 14, 2, 2, 2}},
    // AVCREC
    {FORMAT_AVCREC, false, {CODEC_H264, CODEC_H264}, VARIANT_ONE, RULE_NO_MPEG, CAP_4_7GB, Caps({2, 3}),
     RF_QUALITIES(kQualitiesHdBasic, 6), {3, 2, 2, 2, 2, 2}},
};

#undef RF_QUALITIES

// The bounds check for the table; callers must handle the null pointer for an unknown type.
const DiscTypeRow* LookupDiscType(int discType) {
    return discType >= 0 && discType < DISC_TYPE_COUNT ? &kDiscTypes[discType] : nullptr;
}

// Dimension of each capacity code 0..14.
const int kCapacityDimension[] = {1, 2, 1, 0, 1, 0, 1, 0, 4, 5, 1, 0, 1, 0, 2};

// Audio codes 1 and 3 share engine code 1, so the way back through kFromEngineAudio turns 3 into
// 1. The channel count has to carry the difference.
const int kToEngineAudio[] = {0, 1, 2, 1, 3, 4};
const int kFromEngineAudio[] = {0, 1, 2, 4, 5};
const int kRuleAny[] = {0, 1, 2, 3};
// Index is the audio type asked for, value the one allowed: here 2 becomes 1, and in kRuleNoLpcm 0
// becomes 1. Types 4 and 5 lie outside these tables and become AC-3 through MapOr.
const int kRuleNoMpeg[] = {0, 1, 1, 3};
const int kRuleNoLpcm[] = {1, 1, 2, 3};

// Looks a code up in a table whose size the compiler supplies; negative codes and those past the
// end give otherwise.
template <size_t N>
int MapOr(const int (&table)[N], int code, int otherwise) {
    return code >= 0 && static_cast<size_t>(code) < N ? table[code] : otherwise;
}

const int kAudioTypeCodes[] = {0, 1, 2, 3, 4, 5};
const int kDimensionCodes[] = {0, 1, 2, 4, 5};
const int kTvSystemCodes[] = {0, 1};
const int kDiscTypeCodes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
const int kVideoQualityCodes[] = {0, 1, 2, 3, 4, 5, 6, 7};
// Code 0 appears at both ends. A search finds position 0 first, while a stored position 13 also
// reads back as 0.
const int kCapacityCodes[] = {0, 1, 2, 3, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0};

}  // namespace

// Settings hold positions in these lists, so reordering or removing codes would change the meaning
// of values already stored; new codes belong at the end.
const RemapList kAudioTypeList = {kAudioTypeCodes, static_cast<int>(ARRAYSIZE(kAudioTypeCodes))};
const RemapList kDimensionList = {kDimensionCodes, static_cast<int>(ARRAYSIZE(kDimensionCodes))};
const RemapList kTvSystemList = {kTvSystemCodes, static_cast<int>(ARRAYSIZE(kTvSystemCodes))};
const RemapList kDiscTypeList = {kDiscTypeCodes, static_cast<int>(ARRAYSIZE(kDiscTypeCodes))};
const RemapList kVideoQualityList = {kVideoQualityCodes, static_cast<int>(ARRAYSIZE(kVideoQualityCodes))};
const RemapList kCapacityList = {kCapacityCodes, static_cast<int>(ARRAYSIZE(kCapacityCodes))};

int NormalizeDiscType(int discType) {
    return discType >= 0 && discType < DISC_TYPE_COUNT ? discType : DISC_NONE;
}

// "None" and unknown engine types become DVD here, whereas NormalizeDiscType turns unknown types
// into DISC_NONE.
int FromEngineDiscType(int engineDiscType) {
    if (engineDiscType == DISC_NONE) return DISC_DVD;
    return engineDiscType >= 0 && engineDiscType < DISC_TYPE_COUNT ? engineDiscType : DISC_DVD;
}

int ToEngineTvSystem(int tvSystem) {
    return tvSystem == TV_NTSC || tvSystem == TV_PAL ? tvSystem : TV_ENGINE_NONE;
}

int ToEngineAudioCode(int audioType) {
    return MapOr(kToEngineAudio, audioType, AUDIOTYPE_LPCM);
}

int GetAudioChannelCount(int audioType) {
    return audioType == AUDIO_AC3_51 ? 6 : 2;
}

int FromEngineAudioCode(int engineAudioCode) {
    return MapOr(kFromEngineAudio, engineAudioCode, AUDIO_LPCM);
}

// Any variant other than 0 takes the second codec. It makes a difference only for BDAV and BDMV,
// as the other rows hold the same codec twice.
int GetVideoCodecForDiscType(int discType, int codecVariant) {
    const DiscTypeRow* row = LookupDiscType(discType);
    return row ? row->codec[codecVariant == 0 ? 0 : 1] : CODEC_NONE;
}

int GetCodecVariantForDiscType(int discType, int codecVariant) {
    const DiscTypeRow* row = LookupDiscType(discType);
    if (!row) return 0;
    switch (row->variant) {
    case VARIANT_ONE: return 1;
    case VARIANT_KEEP: return codecVariant;
    default: return 0;
    }
}

int NormalizeVideoQualityCode(int quality) {
    return quality >= VQ_SP && quality <= VQ_HD_HI_BITRATE ? quality : VQ_HQ;
}

int CapacityToDiscDimension(int capacity) {
    return MapOr(kCapacityDimension, capacity, DIM_12CM_SINGLE);
}

// Reverses CapacityToDiscDimension with the disc type's help, as several capacities share a
// dimension. Capacity 8 has dimension 4, and BDMV turns 4 back into 8.
int DimensionToCapacity(int discType, int dimension) {
    const DiscTypeRow* row = LookupDiscType(discType);
    if (!row) return CAP_4_7GB;
    return dimension >= 0 && dimension < 6 ? row->capacityByDimension[dimension] : row->capacityByDimension[1];
}

int NormalizeDiscDimension(int dimension) {
    switch (dimension) {
    case DIM_12CM_DUAL: case DIM_12CM_SINGLE: case DIM_SMALL: case DIM_100GB: case DIM_128GB:
        return dimension;
    default:
        return DIM_2600MB;
    }
}

int NormalizeFlag(int value) {
    return value == 1 ? 1 : 0;
}

int NormalizeResolutionCode(int code) {
    // The 704 width lies inside the accepted range but is excluded, so it becomes full width like
    // any unknown code.
    return code >= RES_HALF_WIDTH && code <= RES_1440X1080 && code != RES_FULL_704 ? code : RES_FULL_WIDTH;
}

int DiscTypeToFormatGroup(int discType) {
    const DiscTypeRow* row = LookupDiscType(discType);
    return row ? row->formatGroup : FORMAT_CD;
}

int AudioRuleAny(int audioType) {
    return MapOr(kRuleAny, audioType, AUDIO_AC3);
}

int AudioRuleNoMpeg(int audioType) {
    return MapOr(kRuleNoMpeg, audioType, AUDIO_AC3);
}

int AudioRuleNoLpcm(int audioType) {
    return MapOr(kRuleNoLpcm, audioType, AUDIO_AC3);
}

// Returns the audio type a disc may carry, given the one asked for. On an NTSC DVD with
// ntscMpegAudio at 0, type 2 becomes 1; on PAL it stays 2. An unknown disc type leaves the audio
// type unchanged.
int ApplyDiscAudioRule(int discType, int tvSystem, int codecVariant, BOOL ntscMpegAudio, int audioType) {
    const DiscTypeRow* row = LookupDiscType(discType);
    if (!row) return audioType;
    switch (row->audio) {
    case RULE_MPEG: return AUDIO_MPEG;
    case RULE_ANY: return AudioRuleAny(audioType);
    case RULE_BY_TV_SYSTEM:
        // Only the exact value 1 allows MPEG audio on NTSC; another non-zero number does not.
        return tvSystem == TV_PAL || ntscMpegAudio == 1 ? AudioRuleAny(audioType) : AudioRuleNoMpeg(audioType);
    case RULE_BY_CODEC: return codecVariant == 1 ? AudioRuleNoMpeg(audioType) : AudioRuleNoLpcm(audioType);
    case RULE_NO_MPEG: return AudioRuleNoMpeg(audioType);
    default: return audioType;
    }
}

bool DiscTypeHasMenu(int discType) {
    const DiscTypeRow* row = LookupDiscType(discType);
    return row && row->hasMenu;
}

// Turns a stored position back into its code; a position outside the list, such as a damaged
// setting, gives fallbackCode.
int RemapStoredIndex(const RemapList& list, int index, int fallbackCode) {
    return index >= 0 && index < list.count ? list.codes[index] : fallbackCode;
}

// Finds the position to store for a code: in kDimensionList code 4 is at position 3. An unlisted
// code gives the position of fallbackCode, and 0 if that is not listed either.
int FindStoredIndex(const RemapList& list, int code, int fallbackCode) {
    int fallbackIndex = -1;
    for (int i = 0; i < list.count; ++i) {
        if (list.codes[i] == code) return i;
        // Only the first place of the fallback is kept, and the search goes on because the wanted
        // code may still follow.
        if (fallbackIndex < 0 && list.codes[i] == fallbackCode) fallbackIndex = i;
    }
    return fallbackIndex < 0 ? 0 : fallbackIndex;
}

int GetDefaultVideoQuality(int discType) {
    switch (discType) {
    case DISC_BDAV: case DISC_BDMV: case DISC_AVCHD: case DISC_AVCREC:
        return VQ_HD;
    default:
        return VQ_HQ;
    }
}

// Keeps a quality the disc type accepts and replaces any other. DVD+VR takes 0, 1 and 4, so 2
// becomes 0; on BDMV 4 becomes 6.
int Cinebay::NormalizeVideoQuality(int discType, int quality) {
    const DiscTypeRow* row = LookupDiscType(discType);
    if (!row) return VQ_HQ;
    for (int i = 0; i < row->qualityCount; ++i) {
        if (row->qualities[i] == quality) return quality;
    }
    return row->qualityReplacement;
}

int Cinebay::NormalizeCapacity(int capacity, int discType) {
    const DiscTypeRow* row = LookupDiscType(discType);
    // An empty mask means no restriction, as for MiniDVD and none, so the capacity passes
    // unchanged.
    if (!row || row->validCapacities == 0) return capacity;
    // The range test comes before the shift, because shifting by a negative count or by 32 and
    // more is undefined. For DVD the mask is 14, so capacity 7 has no bit there and becomes
    // CAP_4_7GB.
    const bool valid = capacity >= 0 && capacity < 32 && (row->validCapacities & (1u << capacity));
    return valid ? capacity : row->capacityDefault;
}
