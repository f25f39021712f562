/*
 * Turns the registry's profile keys into a lookup table and answers format requests from it.
 * SetupProfileKeys has to come first: it gives each slot in m_profileSlots its registry names, at
 * the same index as in kProfileKeys. FillProfiles then loads the slots group by group and copies
 * their items into the cells of m_profileTable, reporting progress as it goes. Afterwards
 * GetProfileVideoFormat reads one entry by the project's settings, works out its pixel size and
 * lays the figures over the engine's own format.
 */
#include "project/QualityProfiles.h"

#include "core/ArrayReg.h"
#include "core/InterOpFile.h"
#include "project/Cinebay.h"
#include "project/CodeSets.h"
#include "project/ProjectEvents.h"

#include <cstring>

namespace {

// Masks over a two-value index, tested in FillProfiles as 1u << index: 1 selects index 0, 2
// selects index 1 and 3 selects both.
constexpr unsigned kBoth = 3;
constexpr unsigned kFirst = 1;
constexpr unsigned kSecond = 2;

}  // namespace

// A row's position is also its slot number in m_profileSlots and is what the endKey values count,
// so an inserted row means changing kProfileKeyCount and each later endKey. Rows sharing a disc
// type and audio kind must differ in a mask, or the later key overwrites the earlier one's cells:
// DVDProfileLPCM fills layer 0 and DVDProfileLPCMDLayer layer 1.
const ProfileKey kProfileKeys[kProfileKeyCount] = {
    {L"DVDProfileLPCM", DISC_DVD, AUDIO_LPCM, kBoth, kFirst},
    {L"DVDProfileAC3", DISC_DVD, AUDIO_AC3, kBoth, kFirst},
    {L"DVDProfileMPEG", DISC_DVD, AUDIO_MPEG, kBoth, kFirst},
    {L"DVDProfileAC3_6ch", DISC_DVD, AUDIO_AC3_51, kBoth, kFirst},
    {L"DVDProfileLPCMDLayer", DISC_DVD, AUDIO_LPCM, kBoth, kSecond},
    {L"DVDProfileAC3DLayer", DISC_DVD, AUDIO_AC3, kBoth, kSecond},
    {L"DVDProfileMPEGDLayer", DISC_DVD, AUDIO_MPEG, kBoth, kSecond},
    {L"DVDProfileAC3_6chDLayer", DISC_DVD, AUDIO_AC3_51, kBoth, kSecond},
    {L"VCDProfileMPEG", DISC_VCD, AUDIO_MPEG, kBoth, kFirst},
    {L"SVCDProfileMPEG", DISC_SVCD, AUDIO_MPEG, kBoth, kFirst},
    {L"CDVDProfileLPCM", DISC_MINIDVD, AUDIO_LPCM, kBoth, kFirst},
    {L"CDVDProfileAC3", DISC_MINIDVD, AUDIO_AC3, kBoth, kFirst},
    {L"CDVDProfileMPEG", DISC_MINIDVD, AUDIO_MPEG, kBoth, kFirst},
    {L"CDVDProfileAC3_6ch", DISC_MINIDVD, AUDIO_AC3_51, kBoth, kFirst},
    {L"EDVDpVRProfileLPCM", DISC_DVD_PLUS_VR, AUDIO_LPCM, kBoth, kFirst},
    {L"EDVDpVRProfileAC3", DISC_DVD_PLUS_VR, AUDIO_AC3, kBoth, kFirst},
    {L"EDVDpVRProfileMPEG", DISC_DVD_PLUS_VR, AUDIO_MPEG, kBoth, kFirst},
    {L"EDVDpVRProfileAC3_6ch", DISC_DVD_PLUS_VR, AUDIO_AC3_51, kBoth, kFirst},
    {L"EDVDpVRProfileLPCMDLayer", DISC_DVD_PLUS_VR, AUDIO_LPCM, kBoth, kSecond},
    {L"EDVDpVRProfileAC3DLayer", DISC_DVD_PLUS_VR, AUDIO_AC3, kBoth, kSecond},
    {L"EDVDpVRProfileMPEGDLayer", DISC_DVD_PLUS_VR, AUDIO_MPEG, kBoth, kSecond},
    {L"EDVDpVRProfileAC3_6chDLayer", DISC_DVD_PLUS_VR, AUDIO_AC3_51, kBoth, kSecond},
    {L"EDVDmVRProfileLPCM", DISC_DVD_MINUS_VR, AUDIO_LPCM, kBoth, kFirst},
    {L"EDVDmVRProfileAC3", DISC_DVD_MINUS_VR, AUDIO_AC3, kBoth, kFirst},
    {L"EDVDmVRProfileMPEG", DISC_DVD_MINUS_VR, AUDIO_MPEG, kBoth, kFirst},
    {L"EDVDmVRProfileAC3_6ch", DISC_DVD_MINUS_VR, AUDIO_AC3_51, kBoth, kFirst},
    {L"EDVDmVRProfileLPCMDLayer", DISC_DVD_MINUS_VR, AUDIO_LPCM, kBoth, kSecond},
    {L"EDVDmVRProfileAC3DLayer", DISC_DVD_MINUS_VR, AUDIO_AC3, kBoth, kSecond},
    {L"EDVDmVRProfileMPEGDLayer", DISC_DVD_MINUS_VR, AUDIO_MPEG, kBoth, kSecond},
    {L"EDVDmVRProfileAC3_6chDLayer", DISC_DVD_MINUS_VR, AUDIO_AC3_51, kBoth, kSecond},
    {L"DivXProfile", DISC_DIVX, AUDIO_LPCM, kFirst, kFirst},
    {L"BDAVProfileMP2LPCM", DISC_BDAV, AUDIO_LPCM, kFirst, kBoth},
    {L"BDAVProfileMP2AC3", DISC_BDAV, AUDIO_AC3, kFirst, kBoth},
    {L"BDAVProfileMP2MPEG", DISC_BDAV, AUDIO_MPEG, kFirst, kBoth},
    {L"BDAVProfileMP2AC3_6ch", DISC_BDAV, AUDIO_AC3_51, kFirst, kBoth},
    {L"BDAVProfileMP4LPCM", DISC_BDAV, AUDIO_LPCM, kSecond, kBoth},
    {L"BDAVProfileMP4AC3", DISC_BDAV, AUDIO_AC3, kSecond, kBoth},
    {L"BDAVProfileMP4MPEG", DISC_BDAV, AUDIO_MPEG, kSecond, kBoth},
    {L"BDAVProfileMP4AC3_6ch", DISC_BDAV, AUDIO_AC3_51, kSecond, kBoth},
    {L"HDDVDProfileLPCM", DISC_HDDVD, AUDIO_LPCM, kBoth, kBoth},
    {L"HDDVDProfileAC3", DISC_HDDVD, AUDIO_AC3, kBoth, kBoth},
    {L"HDDVDProfileMPEG", DISC_HDDVD, AUDIO_MPEG, kBoth, kBoth},
    {L"HDDVDProfileAC3_6ch", DISC_HDDVD, AUDIO_AC3_51, kBoth, kBoth},
    {L"BDMVProfileMP2LPCM", DISC_BDMV, AUDIO_LPCM, kFirst, kBoth},
    {L"BDMVProfileMP2AC3", DISC_BDMV, AUDIO_AC3, kFirst, kBoth},
    {L"BDMVProfileMP2MPEG", DISC_BDMV, AUDIO_MPEG, kFirst, kBoth},
    {L"BDMVProfileMP2AC3_6ch", DISC_BDMV, AUDIO_AC3_51, kFirst, kBoth},
    {L"BDMVProfileMP4LPCM", DISC_BDMV, AUDIO_LPCM, kSecond, kBoth},
    {L"BDMVProfileMP4AC3", DISC_BDMV, AUDIO_AC3, kSecond, kBoth},
    {L"BDMVProfileMP4MPEG", DISC_BDMV, AUDIO_MPEG, kSecond, kBoth},
    {L"BDMVProfileMP4AC3_6ch", DISC_BDMV, AUDIO_AC3_51, kSecond, kBoth},
    {L"AVCHDProfileLPCM", DISC_AVCHD, AUDIO_LPCM, kBoth, kBoth},
    {L"AVCHDProfileAC3", DISC_AVCHD, AUDIO_AC3, kBoth, kBoth},
    {L"AVCHDProfileMPEG", DISC_AVCHD, AUDIO_MPEG, kBoth, kBoth},
    {L"AVCHDProfileAC3_6ch", DISC_AVCHD, AUDIO_AC3_51, kBoth, kBoth},
    {L"AVCRECProfileLPCM", DISC_AVCREC, AUDIO_LPCM, kFirst, kBoth},
    {L"AVCRECProfileAC3", DISC_AVCREC, AUDIO_AC3, kFirst, kBoth},
    {L"AVCRECProfileMPEG", DISC_AVCREC, AUDIO_MPEG, kFirst, kBoth},
    {L"AVCRECProfileAC3_6ch", DISC_AVCREC, AUDIO_AC3_51, kFirst, kBoth},
    {L"AVCRECProfileMP4LPCM", DISC_AVCREC, AUDIO_LPCM, kSecond, kBoth},
    {L"AVCRECProfileMP4AC3", DISC_AVCREC, AUDIO_AC3, kSecond, kBoth},
    {L"AVCRECProfileMP4MPEG", DISC_AVCREC, AUDIO_MPEG, kSecond, kBoth},
    {L"AVCRECProfileMP4AC3_6ch", DISC_AVCREC, AUDIO_AC3_51, kSecond, kBoth},
};

namespace {

// The start-up fraction of "RF_CREATECINEBAY" reported once a group of keys is in the table:
// the key that ends the group and the fraction.
struct FillGroup {
    // Exclusive: 8 covers keys 0 to 7, and the next group starts at key 8.
    int endKey;
    double fraction;
};
// The endKey values must rise, and the last must equal kProfileKeyCount, because FillProfiles
// loads no key beyond it.
const FillGroup kFillGroups[] = {
    {8, 0.2},     // DVD
    {10, 0.24},   // VCD, SVCD
    {14, 0.3},    // MiniDVD
    {22, 0.38},   // DVD+VR
    {30, 0.44},   // DVD-VR
    {39, 0.53},   // DivX, BDAV
    {43, 0.6},    // HD DVD
    {51, 0.67},   // BDMV
    {55, 0.75},   // AVCHD
    {63, 0.9},    // AVCREC
};
// Checks only how many groups there are; the endKey values have to be kept in step with
// kProfileKeys by hand.
static_assert(sizeof(kFillGroups) / sizeof(kFillGroups[0]) == 10, "ten fill groups");

// Quality rows of the items of a key for the HD types; a later item that reaches no row, or the
// item after a list's end, fills nothing.
const int kRowsBasicHd[] = {0, 5, 6, 0};
// Row 4 does not occur here, so a BDMV key leaves that row untouched; item 5 fills row 1 and item
// 6 fills row 7.
const int kRowsBdmv[] = {0, 5, 6, 2, 3, 1, 7, 0};
const int kRowsAvchd[] = {0, 5, 6, 2, 3, 0};

// The bound comes from the list's own length, so lists can differ in size: with the six AVCHD rows
// item 3 gives 2, while item 6 gives -1.
template <size_t N>
int RowFrom(const int (&rows)[N], int item) {
    return item >= 0 && static_cast<size_t>(item) < N ? rows[item] : -1;
}

// A word above 0x7FFFFFFF becomes negative, which the range checks and switches taking these codes
// treat like any other unknown value.
int Word(DWORD word) {
    return static_cast<int>(word);
}

// The qualities GetProfileVideoFormat builds a format for.
bool IsServedQuality(int discType, int quality) {
    switch (discType) {
    case DISC_VCD: case DISC_SVCD: case DISC_MINIDVD:
        return quality == VQ_HQ;
    case DISC_DVD: case DISC_DVD_MINUS_VR:
        return quality >= VQ_HQ && quality <= VQ_AUTO;
    case DISC_DIVX:
        return quality >= VQ_HQ && quality <= VQ_LP;
    case DISC_BDAV: case DISC_HDDVD: case DISC_AVCREC:
        return quality == VQ_HQ || quality == VQ_HD_1440 || quality == VQ_HD;
    case DISC_BDMV:
        return quality >= VQ_HQ && quality <= VQ_HD_HI_BITRATE && quality != VQ_AUTO;
    case DISC_AVCHD:
        return quality == VQ_HQ || quality == VQ_LP || quality == VQ_EP || quality == VQ_HD_1440 || quality == VQ_HD;
    default:
        return false;
    }
}

// The types whose resolution codes give their own sizes; the others are always full size.
bool HasResolutionCodes(int discType) {
    // Adding a type here makes GetVideoResolution honour its codes and also opens the 704-width
    // option to it.
    switch (discType) {
    case DISC_DVD: case DISC_MINIDVD: case DISC_DVD_PLUS_VR: case DISC_DVD_MINUS_VR:
    case DISC_BDAV: case DISC_BDMV: case DISC_AVCHD: case DISC_AVCREC:
        return true;
    default:
        return false;
    }
}

}  // namespace

int FindProfileKey(const wchar_t* name) {
    if (!name)
        return -1;
    for (int i = 0; i < kProfileKeyCount; ++i)
        if (_wcsicmp(kProfileKeys[i].name, name) == 0)
            return i;
    return -1;
}

int GetProfileItemRow(int discType, int item) {
    // Item numbers are limited to the table's eight quality rows, so the default branch below can
    // hand the item back as its own row.
    if (item < 0 || item >= kProfileItemsUsed)
        return -1;
    switch (discType) {
    case DISC_BDAV: case DISC_HDDVD: case DISC_AVCREC:
        return RowFrom(kRowsBasicHd, item);
    case DISC_BDMV:
        return RowFrom(kRowsBdmv, item);
    case DISC_AVCHD:
        return RowFrom(kRowsAvchd, item);
    default:
        return item;
    }
}

int GetProfileVideoCodec(int discType, int codecVariant) {
    switch (discType) {
    case DISC_VCD:
        return CODEC_MPEG1;
    case DISC_DVD: case DISC_SVCD: case DISC_MINIDVD: case DISC_DVD_PLUS_VR: case DISC_DVD_MINUS_VR: case DISC_HDDVD:
        return CODEC_MPEG2;
    case DISC_BDAV: case DISC_BDMV:
        // Variant 1 is the index that kSecond selects, so the BDAV and BDMV keys with MP4 in their
        // names end up as H.264.
        return codecVariant == 1 ? CODEC_H264 : CODEC_MPEG2;
    case DISC_AVCHD: case DISC_AVCREC:
        // The variant makes no difference to these two types: both of their variant columns carry
        // H.264.
        return CODEC_H264;
    default:
        return CODEC_NONE;
    }
}

int IsHdDiscType(int discType) {
    // A range test: a disc type numbered between these two counts as HD, so a new code that is not
    // HD must stay outside.
    return discType >= DISC_BDAV && discType <= DISC_AVCREC ? 1 : 0;
}

ProfileTable::ProfileTable() noexcept {
    Clear();
}

void ProfileTable::Clear() noexcept {
    std::memset(m_cells, 0, sizeof(m_cells));
}

const ProfileEntry& ProfileTable::Get(int discType, int quality, int codecVariant, int audio, int layer) const {
    // Static because Get returns a reference, which must outlive the call.
    static const ProfileEntry kEmpty = {};
    const int type = NormalizeDiscType(discType);
    if (type == DISC_NONE)
        return kEmpty;
    // Out-of-range arguments still land on a real cell: variant 5, audio 7 and layer 2 read
    // variant 0, LPCM, layer 0.
    return m_cells[type][NormalizeVideoQualityCode(quality)][codecVariant == 1 ? 1 : 0]
                  [audio >= AUDIO_LPCM && audio <= AUDIO_AC3_51 ? audio : AUDIO_LPCM][layer == 1 ? 1 : 0];
}

ProfileEntry* ProfileTable::Cell(int discType, int quality, int codecVariant, int audio, int layer) {
    // Refuses where Get would normalise. A fill with row -1 must be dropped, not moved to another
    // quality's cell.
    if (discType < 0 || discType >= kDiscTypes || discType == DISC_NONE || quality < 0 || quality >= kQualities ||
        codecVariant < 0 || codecVariant >= kVariants || audio < 0 || audio >= kAudioKinds || layer < 0 ||
        layer >= kLayers)
        return nullptr;
    return &m_cells[discType][quality][codecVariant][audio][layer];
}

void GetVideoResolution(const Cinebay& bay, int& code, int& width, int& height) {
    const DiscSettings* ds = bay.GetDiscSettings();
    // Without settings the size is the non-PAL one, 720 by 480.
    const bool pal = ds && ds->tvSystem == TV_PAL;
    width = 720;
    height = pal ? 576 : 480;
    // Leaves with the full size and the code untouched, so a PAL VCD project gets 720 by 576
    // whatever its code.
    if (!ds || !HasResolutionCodes(Word(ds->discType)))
        return;
    switch (code) {
    case RES_HALF_WIDTH:
        width = 352;
        break;
    case RES_SIF:
        width = 352;
        height = pal ? 288 : 240;
        break;
    case RES_1280X720:
        width = 1280;
        height = 720;
        break;
    case RES_1920X1080:
    // Both codes give the same pixels, and code keeps its value, so the caller can still tell them
    // apart.
    case RES_1920X1080_B:
        width = 1920;
        height = 1080;
        break;
    case RES_1440X1080:
        width = 1440;
        height = 1080;
        break;
    default:
        break;
    }
    // Only the width and code change; the height stays 480 or 576. The caller's code is rewritten
    // too, so it must be read after this call.
    if (code == RES_FULL_WIDTH && ds->vqOption == 1) {
        code = RES_FULL_704;
        width = 704;
    }
}

void Cinebay::SetupProfileKeys() {
    // Starts empty, so if no name is written the fallback is built without a caller part.
    WCHAR caller[MAX_PATH] = L"";
    GetCallerName(caller, MAX_PATH);
    for (int i = 0; i < kProfileKeyCount; ++i) {
        const CString primary = CString(kProfileKeyRoot) + kProfileKeys[i].name;
        // Without a caller the name follows the common key directly, not after a doubled backslash.
        CString fallback = kProfileFallbackRoot;
        if (caller[0]) {
            fallback += caller;
            fallback += L'\\';
        }
        fallback += kProfileKeys[i].name;
        // The item size is the whole 76-byte entry, although FillProfileTable takes only the first
        // 64 bytes of an item.
        const ArrayReg keys(HKEY_LOCAL_MACHINE, primary, fallback, sizeof(ProfileEntry));
        CopyArrayRegKeys(&m_profileSlots[i], keys);
    }
}

void Cinebay::FillProfileTable(ArrayReg& slot, int discType, int codecVariant, int audio, int layer) {
    // A key that does not load is no error: its cells keep what they had, which is zero on a first
    // fill.
    if (!slot.Load())
        return;
    const int count = slot.GetCount() < kProfileItemsUsed ? slot.GetCount() : kProfileItemsUsed;
    for (int i = 0; i < count; ++i) {
        ProfileEntry* cell = m_profileTable.Cell(discType, GetProfileItemRow(discType, i), codecVariant, audio, layer);
        const BYTE* item = slot.GetAt(i);
        // An item without a row or without data is skipped, and the items after it are still
        // tried.
        if (!cell || !item)
            continue;
        std::memset(cell, 0, sizeof(*cell));
        // Words 0 to 15 come from the registry. Words 16 to 18 are computed below, so whatever an
        // item holds past byte 64 never reaches the table.
        std::memcpy(cell, item, kProfileItemBytes);
        cell->dwHdFlag = IsHdDiscType(discType);
        cell->dwVideoCodec = GetProfileVideoCodec(discType, codecVariant);
        cell->dwAspect = cell->dwHdFlag;
    }
}

void Cinebay::FillProfiles() {
    int key = 0;
    for (const FillGroup& group : kFillGroups) {
        // The key counter lives outside the group loop, so each group goes on where the last one
        // ended.
        for (; key < group.endKey; ++key) {
            const ProfileKey& k = kProfileKeys[key];
            for (int variant = 0; variant < ProfileTable::kVariants; ++variant) {
                // A key is expanded over its masks: an HD DVD key with both bits set twice is
                // filled into four places, DivXProfile into one.
                if (!(k.variants & (1u << variant)))
                    continue;
                for (int layer = 0; layer < ProfileTable::kLayers; ++layer)
                    if (k.layers & (1u << layer))
                        FillProfileTable(m_profileSlots[key], k.discType, variant, k.audio, layer);
            }
        }
        // Reported once per group whether or not its keys loaded. m_pEvents is used unchecked and
        // must be set before this runs.
        m_pEvents->ReportStage(kCinebayStage, group.fraction);
    }
}

ArrayReg* Cinebay::GetProfileSlot(LPCWSTR keyName) {
    // The pointer leads into m_profileSlots, so it stays owned by this object and must not be
    // deleted.
    const int index = FindProfileKey(keyName);
    return index >= 0 ? &m_profileSlots[index] : nullptr;
}

BOOL Cinebay::LoadStartupProfile() {
    ArrayReg* slot = GetProfileSlot(kStartupProfileKey);
    return slot && slot->Load();
}

int Cinebay::GetProfileVideoFormat(VideoFormat* target, int discType, int quality) {
    const DiscSettings* ds = m_pDiscSettings.get();
    // A refusal comes before the first write, so target is unchanged when 0 is returned.
    if (!target || !ds || !IsServedQuality(discType, quality))
        return 0;
    const int audioType = Word(ds->audioType);
    const int layer = ds->discDimension == DIM_12CM_DUAL ? 1 : 0;
    // A copy, so the adjustments below do not alter the table.
    ProfileEntry entry = m_profileTable.Get(discType, quality, Word(ds->codecVariant), audioType, layer);
    if (discType == DISC_VCD || discType == DISC_SVCD || discType == DISC_MINIDVD || discType == DISC_DIVX) {
        entry.dwAspect = 0;
    } else if (IsHdDiscType(discType)) {
        entry.dwAspect = 1;
        entry.dwHdFlag = quality != VQ_HQ ? 1 : 0;
    }
    int code = Word(entry.dwResolution);
    int width = 0;
    int height = 0;
    // Has to run before the code is stored: code 0 with the 704-width option comes back as code 3,
    // and width and code must agree.
    GetVideoResolution(*this, code, width, height);

    rf::ZeroRecord(target);
    // The engine's format supplies the fields not set below. If the call fails the record is
    // zeroed again, so nothing half written remains; without an engine those fields are simply
    // zero.
    if (m_pEngine && FAILED(m_pEngine->GetVideoFormat(target)))
        rf::ZeroRecord(target);
    target->dwVideoBitRate = entry.dwVideoBitRate;
    target->dwEncoderSetting = entry.dwEncoderSetting;
    target->dwAudioBitRate = entry.dwAudioBitRate;
    target->dwMaxVideoBitRate = entry.dwMaxVideoBitRate;
    target->dwMinVideoBitRate = entry.dwMinVideoBitRate;
    target->dwAudioChannels = entry.dwAudioChannels;
    target->dwAspect = entry.dwHdFlag;
    target->dwVideoCodec = entry.dwVideoCodec;
    target->dwAudioType = ToEngineAudioCode(audioType);
    target->dwWidth = width;
    target->dwHeight = height;
    target->dwResolution = NormalizeResolutionCode(code);
    target->dwVideoQuality = NormalizeVideoQualityCode(Word(ds->videoQuality));
    return 1;
}

int Cinebay::MatchHalfD1Title(int discType, const TitleInfo* info, VideoFormat* target, const VideoFormat* quality0) {
    // Applies only to a DVD title whose source is 352 wide with aspect 1; otherwise, or with a
    // null pointer, target is left alone.
    if (discType == DISC_DVD && info && target && quality0 && info->dwSourceWidth == 352 && info->dwAspect == 1) {
        *target = *quality0;
        // Must follow the copy, which replaces the whole record including its aspect.
        target->dwAspect = 1;
    }
    return 0;
}
