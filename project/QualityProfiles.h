// The quality profiles: the encoding figures of every disc format, one registry key per disc
// type, codec variant, audio kind and layer (installed by data/profile.reg), each REG_BINARY value
// of a key one quality level. Cinebay loads them into a ProfileTable once, at construction.
#pragma once

#include <windows.h>

#include <cstddef>

#include "project/EngineRecords.h"

class Cinebay;

// One quality level of one profile key (76 bytes). Words 0 to 15 are the registry value's first
// 64 bytes; Cinebay sets words 16 to 18 when it fills the table.
struct ProfileEntry {
    DWORD dwVideoBitRate;       // 0: bit/s
    DWORD dwEncoderSetting;     // 1: handed to the engine unchanged
    DWORD dwAudioBitRate;       // 2: kbit/s
    DWORD dwResolution;         // 3: ResolutionCode
    DWORD dwMaxVideoBitRate;    // 4: bit/s, 0 = no maximum
    DWORD dwMinVideoBitRate;    // 5: bit/s, 0 = no minimum
    DWORD dwEncoder6[8];        // 6-13: the encoder's own, not read here
    DWORD dwAudioChannels;      // 14: handed to the engine unchanged (2 or 6)
    DWORD dwWord15;             // not read here
    DWORD dwHdFlag;             // 16: 1 for the HD disc types
    DWORD dwVideoCodec;         // 17: VideoCodecCode
    DWORD dwAspect;             // 18: the HD flag once filled; the aspect once selected
};
static_assert(sizeof(ProfileEntry) == 76, "ProfileEntry is 19 words");
static_assert(offsetof(ProfileEntry, dwMinVideoBitRate) == 20 && offsetof(ProfileEntry, dwAudioChannels) == 56 &&
              offsetof(ProfileEntry, dwHdFlag) == 64 && offsetof(ProfileEntry, dwAspect) == 72,
              "ProfileEntry words");

// The registry value's part of an entry (words 0 to 15).
inline constexpr int kProfileItemBytes = 64;
// Quality rows a key can fill; further items are ignored.
inline constexpr int kProfileItemsUsed = 8;

// Where the profile keys live, under HKEY_LOCAL_MACHINE. The fallback is the caller's common key
// followed by a backslash and the key name.
inline constexpr wchar_t kProfileKeyRoot[] = L"SOFTWARE\\Veltrane\\Framewright\\9.0\\Plotdeck\\Profile\\";
inline constexpr wchar_t kProfileFallbackRoot[] = L"SOFTWARE\\Veltrane\\Common\\Plotdeck\\";
// The key whose absence means the profiles were never installed.
inline constexpr wchar_t kStartupProfileKey[] = L"DVDProfileLPCM";

// One profile key and the cells it fills: every codec variant and layer whose bit is set in the
// masks, in one audio column of one disc type.
struct ProfileKey {
    const wchar_t* name;
    int discType;
    int audio;
    unsigned variants;          // bit 0 MPEG-2, bit 1 H.264
    unsigned layers;            // bit 0 single layer, bit 1 double layer
};
inline constexpr int kProfileKeyCount = 63;
// The keys in the order the table is filled.
extern const ProfileKey kProfileKeys[kProfileKeyCount];
// The index of a key name (compared without regard to case) in kProfileKeys, -1 for none.
int FindProfileKey(const wchar_t* name);

// The quality row that item `item` of a key fills for discType; -1 when the item fills none.
int GetProfileItemRow(int discType, int item);
// ProfileEntry word 17 for a disc type and codec variant.
int GetProfileVideoCodec(int discType, int codecVariant);
// 1 for BDAV, HD DVD, BDMV, AVCHD and AVCREC, else 0.
int IsHdDiscType(int discType);

// 13 disc types x 8 qualities x 2 codec variants x 4 audio kinds x 2 layers, all zero until
// filled. Every lookup is bounded: a value outside its range takes its normalised value, so no
// index ever reaches past the table.
class ProfileTable {
public:
    static constexpr int kDiscTypes = 13;
    static constexpr int kQualities = 8;
    static constexpr int kVariants = 2;
    static constexpr int kAudioKinds = 4;
    static constexpr int kLayers = 2;

    ProfileTable() noexcept;

    // Disc type through NormalizeDiscType (type 4, no disc, gives the empty entry), quality
    // through NormalizeVideoQualityCode, a variant other than 1 as 0, an audio kind other than
    // 0 to 3 as LPCM (0), a layer other than 1 as 0.
    const ProfileEntry& Get(int discType, int quality, int codecVariant, int audio, int layer) const;
    // The cell itself for filling; null for any index outside the table and for disc type 4.
    ProfileEntry* Cell(int discType, int quality, int codecVariant, int audio, int layer);
    void Clear() noexcept;

private:
    ProfileEntry m_cells[kDiscTypes][kQualities][kVariants][kAudioKinds][kLayers];
};

// Pixels of a resolution code for the project's disc type and TV system. Full width is 720; on
// the DVD and Blu-ray family types code 0 with the 704-width option becomes code 3, 704 wide.
void GetVideoResolution(const Cinebay& bay, int& code, int& width, int& height);
