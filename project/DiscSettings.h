// DiscSettings: the format of the disc being authored, as the module keeps it (owned by Cinebay).
// A plain record of 28 32-bit words; the codes are those of project/CodeSets.h. Words without a
// name carry nothing in this module but keep their values as the loading gives them.
#pragma once

#include <windows.h>

#include <cstddef>

struct DiscSettings {
    DWORD discType;          // DiscType
    DWORD tvSystem;          // 0 NTSC, 1 PAL
    LONG country;            // country index, -1 none
    DWORD vqOption;          // 1: full-resolution SD video is 704 pixels wide
    DWORD codecVariant;      // 0 MPEG-2, 1 H.264
    DWORD videoQuality;      // VIDEOQUALITY
    DWORD audioType;         // the module's audio type (AudioKind)
    DWORD discDimension;     // DiscDimension
    DWORD word8;
    DWORD word9;
    LPCWSTR emptyText;       // words 10-11: an empty text once loaded
    DWORD aspect;            // 0 4:3, 1 16:9
    DWORD altAspect;         // the aspect a stored project setting gives the second source
    LONG word14;             // -1 once loaded
    DWORD flagWords[8];      // words 15-22: 1 from creation on
    DWORD word23;            // 0 from creation on
    DWORD word24;
    DWORD virtualSpeaker;    // 0 off
    DWORD speakerRoom;       // 0 living room, 1 theater, 2 stadium
    DWORD word27;

    // A new record: all zero but words 15 to 22, which hold 1.
    DiscSettings() noexcept;
};
static_assert(sizeof(DiscSettings) == 112, "DiscSettings is 28 words");
static_assert(offsetof(DiscSettings, word8) == 32 && offsetof(DiscSettings, emptyText) == 40 &&
              offsetof(DiscSettings, aspect) == 48 && offsetof(DiscSettings, word14) == 56 &&
              offsetof(DiscSettings, flagWords) == 60 && offsetof(DiscSettings, word23) == 92 &&
              offsetof(DiscSettings, virtualSpeaker) == 100 && offsetof(DiscSettings, speakerRoom) == 104,
              "DiscSettings words");
