/*
 * Builds the DiscSettings at start-up from registry defaults, squares them with the engine's video
 * format and writes them back as new defaults. CreateDiscSettings reads the capacity first, then
 * LoadDiscSettingDefaults fills the other fields and, given an engine, calls ReconcileWithEngine,
 * which corrects both sides. WriteDiscSettingDefaults is the reverse path. Most registry values
 * hold an index into a remap list, not the code itself, so reads and writes must use the same list
 * and fallback.
 */
#include "project/DiscSettings.h"

#include "core/OptionValues.h"
#include "project/Cinebay.h"
#include "project/CodeSets.h"
#include "project/ProjectEvents.h"

#include <new>

DiscSettings::DiscSettings() noexcept
    : discType(0), tvSystem(0), country(0), vqOption(0), codecVariant(0), videoQuality(0), audioType(0),
      discDimension(0), word8(0), word9(0), emptyText(nullptr), aspect(0), altAspect(0), word14(0), flagWords{},
      word23(0), word24(0), virtualSpeaker(0), speakerRoom(0), word27(0) {
    // LoadDiscSettingDefaults carries these words across its wipe, so the ones set here outlast
    // the loading of the defaults.
    for (DWORD& word : flagWords) word = 1;
}

namespace {

// A stored index read through its remap list; absent (or beyond the list) gives fallbackCode.
int ReadStoredCode(IntReg& value, const RemapList& list, int fallbackCode) {
    // With kDimensionList (0, 1, 2, 4, 5) a stored 3 gives code 4, DIM_100GB, while a stored 5
    // lies beyond the list and gives the fallback.
    return value.Load() ? RemapStoredIndex(list, value.Get(), fallbackCode) : fallbackCode;
}

void StoreAndSave(IntReg& value, int stored) {
    // Set must come first: Save takes no value and writes what the object holds.
    value.Set(&stored);
    value.Save();
}

int Word(DWORD word) {
    return static_cast<int>(word);
}

}  // namespace

void Cinebay::CreateDiscSettings() {
    m_pDiscSettings.reset(new (std::nothrow) DiscSettings);
    // Read before the defaults are loaded, because ReconcileWithEngine fits this code to the disc
    // type and derives the dimension from it.
    m_capacityCode = ReadStoredCode(m_regDiscCapacity, kCapacityList, CAP_4_7GB);
    if (m_pDiscSettings)
        LoadDiscSettingDefaults();
    m_pEvents->ReportStage(kCinebayStage, 0.15);
    FillProfiles();
}

void Cinebay::LoadDiscSettingDefaults() {
    DiscSettings& ds = *m_pDiscSettings;
    DWORD kept[9];
    // The eight flag words and word23 (slot 8) must survive the ZeroRecord below; they are put
    // back at the end.
    for (int i = 0; i < 8; ++i) kept[i] = ds.flagWords[i];
    kept[8] = ds.word23;

    rf::ZeroRecord(&ds);
    ds.word8 = 0;
    ds.emptyText = L"";

    ds.audioType = ReadStoredCode(m_regAudioType, kAudioTypeList, AUDIO_AC3);
    // -1 marks that no country is stored, since 0 could be a stored selection.
    ds.country = m_regCountrySel.Load() ? m_regCountrySel.Get() : -1;
    ds.discDimension = ReadStoredCode(m_regDiskDimType, kDimensionList, DIM_12CM_SINGLE);
    ds.tvSystem = ReadStoredCode(m_regDiskFormat, kTvSystemList, TV_NTSC);
    ds.discType = ReadStoredCode(m_regDiskType, kDiscTypeList, DISC_DVD);
    const int discType = Word(ds.discType);

    // Disc types with a menu switch the menu on, unless the user's playback choice is unknown.
    const int behavior = g_regOptPlaybackBehavior.Get();
    if (DiscTypeHasMenu(NormalizeDiscType(discType)) && g_regIncludeMenu.Get() != 1 && behavior >= 0 &&
        behavior <= 2) {
        const BOOL on = TRUE;
        g_regIncludeMenu.Set(&on);
    }

    // Any stored variant but 0 means H.264, as the codec for a variant reads it. Without a stored
    // variant AVCHD and AVCREC get theirs from the engine's codec below.
    if (m_regVideoType.Load()) {
        ds.codecVariant = m_regVideoType.Get() != 0 ? 1 : 0;
        // For these two types a stored 0 is overridden: once a variant is stored at all, it reads
        // as 1.
        if (discType == DISC_AVCHD || discType == DISC_AVCREC)
            ds.codecVariant = 1;
    }

    // A missing quality of either family is written with its default, so the next start finds it.
    const int hdIndex = FindStoredIndex(kVideoQualityList, VQ_HD, VQ_HD);
    // All three values are loaded whatever the disc type, since QualityValueFor picks one of them
    // below and Get needs it loaded. With nothing stored, a BDMV disc gets the index of VQ_HD
    // written here and reads code 6 back.
    if (!m_regBDVideoQuality.Load()) StoreAndSave(m_regBDVideoQuality, hdIndex);
    if (!m_regAVCHDVideoQuality.Load()) StoreAndSave(m_regAVCHDVideoQuality, hdIndex);
    if (!m_regVideoQuality.Load()) StoreAndSave(m_regVideoQuality, FindStoredIndex(kVideoQualityList, VQ_HQ, VQ_HQ));
    ds.videoQuality = RemapStoredIndex(kVideoQualityList, QualityValueFor(discType).Get(), GetDefaultVideoQuality(discType));

    ds.vqOption = m_regVQOption.Load() ? m_regVQOption.Get() : 0;
    ds.virtualSpeaker = 0;
    const BOOL off = FALSE;
    m_regLastVirtualSpeaker.Set(&off);
    ds.speakerRoom = m_regQVVSMode.Load() ? m_regQVVSMode.Get() : 0;
    // Must be settled before ReconcileWithEngine, whose audio rule reads it: without the option,
    // an NTSC DVD does not keep MPEG audio.
    if (!m_regSupportNTSCMpgAudo.Load())
        m_regSupportNTSCMpgAudo.Set(&off);

    // Runs after the stored values are in, because it compares them with the engine's format and
    // may replace disc type, quality, audio type, dimension and variant.
    if (m_pEngine)
        ReconcileWithEngine();

    ds.word14 = -1;
    for (int i = 0; i < 8; ++i) ds.flagWords[i] = kept[i];
    ds.word23 = kept[8];
    ds.word24 = 0;
}

void Cinebay::ReconcileWithEngine() {
    DiscSettings& ds = *m_pDiscSettings;
    VideoFormat format;
    // Zeroed first, so a field the engine does not fill reads as 0 in the comparisons below.
    rf::ZeroRecord(&format);
    m_pEngine->GetVideoFormat(&format);

    rf::ComPtr<IOXUMenuAuthoring> menus;
    if (SUCCEEDED(QueryEngine(&menus)) && menus) {
        if (menus->GetMenuFlags() != 0) {
            // The engine already carries a prepared project: its disc type and aspect stand.
            ds.discType = FromEngineDiscType(m_pEngine->GetDiscType());
            ds.aspect = format.dwAspect;
            if (ds.discType == DISC_VCD || ds.discType == DISC_SVCD)
                ds.aspect = ASPECT_4_3;
            else if (ds.discType == DISC_BDMV || ds.discType == DISC_AVCHD)
                ds.aspect = ASPECT_16_9;
            m_bAdoptFirstTitleAspect = FALSE;
        } else {
            const int wanted = NormalizeDiscType(Word(ds.discType));
            // The engine is told only when its type differs, which spares it a needless change.
            if (m_pEngine->GetDiscType() != wanted)
                m_pEngine->SetDiscType(wanted);
            // Without the menu interface neither branch runs, and the aspect stays at the 0 of the
            // wipe, ASPECT_4_3.
            ds.aspect = wanted == DISC_VCD || wanted == DISC_SVCD ? ASPECT_4_3 : ASPECT_16_9;
        }
    }

    const int type = NormalizeDiscType(Word(ds.discType));
    int quality = Word(ds.videoQuality);
    // On 16:9 the LP and EP codes fall back to HQ, and SP does too when the audio is LPCM. A DVD
    // stored with EP (3) thus continues with 0. The audio type tested is the stored one, as the
    // audio rule runs only afterwards.
    if (ds.aspect == ASPECT_16_9 &&
        (quality == VQ_LP || quality == VQ_EP || (quality == VQ_SP && ds.audioType == AUDIO_LPCM)))
        quality = VQ_HQ;
    ds.videoQuality = NormalizeVideoQuality(type, quality);
    ds.audioType = ApplyDiscAudioRule(type, Word(ds.tvSystem), Word(ds.codecVariant), m_regSupportNTSCMpgAudo.Get(),
                                      Word(ds.audioType));

    bool changed = false;
    m_capacityCode = NormalizeCapacity(m_capacityCode, type);
    // The dimension follows from the capacity, so with an engine present it replaces the one read
    // from DiskDimType.
    ds.discDimension = CapacityToDiscDimension(m_capacityCode);
    // A memory card has the format handed to the engine even when none of its fields differs.
    if (m_capacityCode == CAP_SD_CARD)
        changed = true;
    if (ds.audioType == AUDIO_AC3_51)
        ds.virtualSpeaker = 0;

    const int codec = GetVideoCodecForDiscType(Word(ds.discType), Word(ds.codecVariant));
    if (codec != Word(format.dwVideoCodec)) {
        format.dwVideoCodec = codec;
        ds.codecVariant = GetCodecVariantForDiscType(Word(ds.discType), Word(ds.codecVariant));
        changed = true;
    }

    const int audioType = Word(ds.audioType);
    // The two code sets diverge from 3 on: AUDIO_ENGINE_FORMAT3 is 4 here but 3 in the engine, so
    // codes are compared only after conversion. The engine's set has no entry for 5.1, which shows
    // in a channel count of 6 instead.
    if (audioType != FromEngineAudioCode(Word(format.dwAudioType))) {
        if (audioType != AUDIO_AC3_51) {
            format.dwAudioType = ToEngineAudioCode(audioType);
            format.dwAudioChannels = 2;
            changed = true;
        } else if (format.dwAudioChannels != 6) {
            format.dwAudioChannels = 6;
            changed = true;
        }
    }

    // The engine's code is normalised before comparing: an engine value of 9 counts as 0 and
    // causes no write when the module holds 0 too.
    if (Word(ds.videoQuality) != NormalizeVideoQualityCode(Word(format.dwVideoQuality))) {
        ds.videoQuality = NormalizeVideoQuality(type, Word(ds.videoQuality));
        format.dwVideoQuality = NormalizeVideoQualityCode(Word(ds.videoQuality));
        changed = true;
    }

    // The differences are gathered in one copy of the engine's own format and sent in a single
    // call, so fields not corrected above go back as they came.
    if (changed)
        m_pEngine->SetVideoFormat(&format);
}

// Returns the registry object itself, so the same choice serves reading and writing. BDAV and BDMV
// share one value, AVCHD and AVCREC another; everything else, HD DVD included, uses the general
// one.
IntReg& Cinebay::QualityValueFor(int discType) {
    if (discType == DISC_BDAV || discType == DISC_BDMV)
        return m_regBDVideoQuality;
    if (discType == DISC_AVCHD || discType == DISC_AVCREC)
        return m_regAVCHDVideoQuality;
    return m_regVideoQuality;
}

void Cinebay::WriteDiscSettingDefaults() {
    const DiscSettings* ds = m_pDiscSettings.get();
    if (!ds)
        return;
    const int discType = Word(ds->discType);
    StoreAndSave(m_regAudioType, FindStoredIndex(kAudioTypeList, Word(ds->audioType), AUDIO_AC3));
    StoreAndSave(m_regVideoType, Word(ds->codecVariant));
    // Codes are turned back into list indexes: DIM_100GB (4) is stored as 3, while DIM_2600MB (3)
    // is not in the list and is stored as 1, the index of DIM_12CM_SINGLE.
    StoreAndSave(m_regDiskDimType, FindStoredIndex(kDimensionList, Word(ds->discDimension), DIM_12CM_SINGLE));
    // The capacity lives in Cinebay, not in DiscSettings. CAP_25GB (6) is stored as 4, because the
    // list leaves out codes 4 and 5.
    StoreAndSave(m_regDiscCapacity, FindStoredIndex(kCapacityList, m_capacityCode, CAP_4_7GB));
    StoreAndSave(m_regDiskType, FindStoredIndex(kDiscTypeList, discType, DISC_DVD));
    // Only the quality value of the current disc type's family is written; the other two keep what
    // they hold.
    StoreAndSave(QualityValueFor(discType),
                 FindStoredIndex(kVideoQualityList, Word(ds->videoQuality), GetDefaultVideoQuality(discType)));
    const BOOL speaker = ds->virtualSpeaker != 0;
    m_regVirtualSpeaker.Set(&speaker);
    StoreAndSave(m_regQVVSMode, Word(ds->speakerRoom));
    StoreAndSave(m_regDiskFormat, FindStoredIndex(kTvSystemList, Word(ds->tvSystem), TV_NTSC));
}
