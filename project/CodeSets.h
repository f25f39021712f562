// The module's code sets for the disc format and every conversion between them and the engine's
// codes. None of these fails: a code outside its set is mapped as each function states, and no
// function reads past one of its tables whatever it is given.
#pragma once

#include <windows.h>

// Disc types; the engine uses the same numbers (IOXUEngine::GetDiscType / SetDiscType).
enum DiscType {
    DISC_VCD = 0,
    DISC_DVD = 1,
    DISC_SVCD = 2,
    DISC_MINIDVD = 3,        // DVD on CD
    DISC_NONE = 4,
    DISC_DVD_PLUS_VR = 5,
    DISC_DVD_MINUS_VR = 6,
    DISC_DIVX = 7,
    DISC_BDAV = 8,
    DISC_HDDVD = 9,
    DISC_BDMV = 10,
    DISC_AVCHD = 11,
    DISC_AVCREC = 12,
    DISC_TYPE_COUNT = 13,
};

// The module's TV system (the engine adds 2, none chosen yet).
enum TvSystem { TV_NTSC = 0, TV_PAL = 1, TV_ENGINE_NONE = 2 };

// Aspect words of DiscSettings, VideoFormat and the title records.
enum AspectCode { ASPECT_4_3 = 0, ASPECT_16_9 = 1 };

// The module's audio type (DiscSettings::audioType).
enum AudioKind {
    AUDIO_LPCM = 0,
    AUDIO_AC3 = 1,
    AUDIO_MPEG = 2,
    AUDIO_AC3_51 = 3,
    AUDIO_ENGINE_FORMAT3 = 4,    // the engine's further formats 3 and 4
    AUDIO_ENGINE_FORMAT4 = 5,
};

// The engine's audio code (VideoFormat::dwAudioType, ProjectDiscSetting::dwAudioType).
enum AUDIOTYPE { AUDIOTYPE_LPCM = 0, AUDIOTYPE_AC3 = 1, AUDIOTYPE_MPEG = 2, AUDIOTYPE_FORMAT3 = 3, AUDIOTYPE_FORMAT4 = 4 };

// Video quality. The same code means an SD level on SD discs and an HD level on HD discs.
enum VIDEOQUALITY {
    VQ_HQ = 0,               // SD: HQ            HD: SD
    VQ_SP = 1,               // SD: SP            HD: 1440 high bit rate
    VQ_LP = 2,               // SD: LP            HD: 720p
    VQ_EP = 3,               // SD: EP            HD: 1080p
    VQ_AUTO = 4,             // SD: fitted to the disc
    VQ_HD_1440 = 5,          //                   HD: 1440
    VQ_HD = 6,               //                   HD: HD
    VQ_HD_HI_BITRATE = 7,    //                   HD: HD high bit rate
};

enum FormatGroup {
    FORMAT_CD = 0,           // VCD, SVCD, MiniDVD, none
    FORMAT_DIVX = 1,
    FORMAT_DVD = 2,          // DVD, DVD+VR, DVD-VR
    FORMAT_BD = 3,           // BDAV, BDMV
    FORMAT_AVCHD = 4,
    FORMAT_AVCREC = 5,
    FORMAT_HDDVD = 6,
};

enum DiscDimension {
    DIM_12CM_DUAL = 0,
    DIM_12CM_SINGLE = 1,
    DIM_SMALL = 2,           // 8-cm single layer or a memory card
    DIM_2600MB = 3,          // no capacity maps to it
    DIM_100GB = 4,
    DIM_128GB = 5,
};

enum CapacityCode {
    CAP_CD = 0,
    CAP_1_4GB = 1,
    CAP_4_7GB = 2,
    CAP_8_5GB = 3,
    CAP_BD_SINGLE_VARIANT = 4,   // no label on the page
    CAP_BD_DUAL_VARIANT = 5,     // no label on the page
    CAP_25GB = 6,
    CAP_50GB = 7,
    CAP_100GB = 8,
    CAP_128GB = 9,
    CAP_HDDVD_SINGLE = 10,
    CAP_HDDVD_DUAL = 11,
    CAP_HDDVD_SINGLE2 = 12,
    CAP_HDDVD_DUAL2 = 13,
    CAP_SD_CARD = 14,
};

// ProfileEntry word 3 and VideoFormat::dwResolution.
enum ResolutionCode {
    RES_FULL_WIDTH = 0,      // 720
    RES_HALF_WIDTH = 1,      // 352
    RES_SIF = 2,             // 352 x 240 NTSC / 288 PAL
    RES_FULL_704 = 3,        // never handed to the engine
    RES_1280X720 = 4,
    RES_1920X1080 = 5,
    RES_1920X1080_B = 6,
    RES_1440X1080 = 7,
};

// ProfileEntry word 17 and VideoFormat::dwVideoCodec.
enum VideoCodecCode { CODEC_NONE = 0, CODEC_MPEG1 = 1, CODEC_MPEG2 = 2, CODEC_H264 = 3 };

int NormalizeDiscType(int discType);          // 0-3 and 5-12 kept, anything else 4
int FromEngineDiscType(int engineDiscType);   // 0, 2, 3 and 5-12 kept, anything else 1
int ToEngineTvSystem(int tvSystem);           // 0, 1 kept, anything else 2
int ToEngineAudioCode(int audioType);
int GetAudioChannelCount(int audioType);      // 6 for AC-3 5.1, else 2
int FromEngineAudioCode(int engineAudioCode);
int GetVideoCodecForDiscType(int discType, int codecVariant);
int GetCodecVariantForDiscType(int discType, int codecVariant);
int NormalizeVideoQualityCode(int quality);   // 1-7 kept, anything else 0
int CapacityToDiscDimension(int capacity);
int DimensionToCapacity(int discType, int dimension);
int NormalizeDiscDimension(int dimension);    // 0, 1, 2, 4, 5 kept, anything else 3
int NormalizeFlag(int value);                 // 1 kept, anything else 0
int NormalizeResolutionCode(int code);        // 1, 2, 4-7 kept, anything else (3 too) 0
int DiscTypeToFormatGroup(int discType);      // FORMAT_CD for a code outside the set
// FALSE for the types without a disc menu (DVD-VR, DivX, BDAV, AVCREC) and outside the set.
bool DiscTypeHasMenu(int discType);

// Audio rules that keep an audio type valid for a disc; an unknown type becomes AC-3.
int AudioRuleAny(int audioType);
int AudioRuleNoMpeg(int audioType);
int AudioRuleNoLpcm(int audioType);

// The audio type a disc type takes: VCD, SVCD and DivX MPEG audio; DVD and HD DVD any audio on
// PAL, and on NTSC MPEG audio only with ntscMpegAudio ("SupportNTSCMpgAudo"); DVD+VR and DVD-VR
// any; BDAV no LPCM with MPEG-2 and no MPEG audio with H.264; BDMV, AVCHD and AVCREC no MPEG
// audio; MiniDVD, none and unknown types keep audioType.
int ApplyDiscAudioRule(int discType, int tvSystem, int codecVariant, BOOL ntscMpegAudio, int audioType);

// Stored registry values are indexes into a remap list of their code set. Both directions are
// bounded: an index outside the list gives fallbackCode, a code the list lacks gives the index of
// fallbackCode (the fallback is always in its list).
struct RemapList {
    const int* codes;
    int count;
};
int RemapStoredIndex(const RemapList& list, int index, int fallbackCode);
int FindStoredIndex(const RemapList& list, int code, int fallbackCode);

// The remap lists of the registry defaults.
extern const RemapList kAudioTypeList;       // "AudioType": 0-5
extern const RemapList kDimensionList;       // "DiskDimType": 0, 1, 2, 4, 5
extern const RemapList kTvSystemList;        // "DiskFormat": 0, 1
extern const RemapList kDiscTypeList;        // "DiskType": 0-12
extern const RemapList kVideoQualityList;    // the three quality values: 0-7
extern const RemapList kCapacityList;        // "DiscCapacity": 0-3, 6-14, 0

// The quality an HD or SD disc type starts with when none is stored: 6 for BDAV, BDMV, AVCHD and
// AVCREC, else 0.
int GetDefaultVideoQuality(int discType);
