// Applying the selected quality profile: the entry for the project's disc format (or the one fitted
// to the disc for the automatic quality) becomes the engine's project VideoFormat, and then every
// title's own format, with reports to the module's profile progress callback.
#include "project/Cinebay.h"

#include "core/OptionValues.h"
#include "project/AutoQuality.h"
#include "project/CodeSets.h"
#include "project/QualityProfiles.h"

#include <climits>

namespace {

// The pointers belong to the module, not to one Cinebay object, so a newly set callback replaces
// the earlier one for all projects.
ProfileProgressCallback g_pfnProfileProgress = nullptr;
void* g_pProfileProgressContext = nullptr;

constexpr float kFilmFrameRate = 23.976f;
// Engine durations count in units of 100 nanoseconds, so this many make one second.
constexpr LONGLONG kTicksPerSecond = 10000000;

int Word(DWORD word) {
    return static_cast<int>(word);
}

// Nothing is sent unless both pointers are set, so a callback registered with a null context stays
// silent.
void ReportProfileProgress(int percent, const wchar_t* text) {
    if (g_pfnProfileProgress && g_pProfileProgressContext)
        g_pfnProfileProgress(g_pProfileProgressContext, percent, text);
}

bool IsDvdOrBluRayFamily(int discType) {
    switch (discType) {
    case DISC_DVD:
    case DISC_MINIDVD:
    case DISC_DVD_PLUS_VR:
    case DISC_DVD_MINUS_VR:
    case DISC_BDAV:
    case DISC_BDMV:
    case DISC_AVCHD:
    case DISC_AVCREC:
        return true;
    default:
        return false;
    }
}

// These two resolution codes get 23.976 frames per second in the project format and in the HD
// title run. The SD title run tests for RES_SIF instead.
bool IsFilmResolution(DWORD code) {
    return code == RES_1280X720 || code == RES_1920X1080_B;
}

// The engine's durations and sizes are combined without wrapping: an absurd figure counts as very
// large, never as a negative one.
LONGLONG AddHeld(LONGLONG a, LONGLONG b) {
    // Two addends overflow only when they share a sign, so the sign of b alone tells which limit
    // to return. LLONG_MAX plus 1 gives LLONG_MAX.
    LONGLONG sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? LLONG_MAX : LLONG_MIN;
    return sum;
}

LONGLONG SubtractHeld(LONGLONG a, LONGLONG b) {
    // A difference overflows only when the signs differ. Taking away a negative b runs past the
    // top and gives LLONG_MAX, and a positive b runs past the bottom and gives LLONG_MIN.
    LONGLONG difference = 0;
    if (__builtin_sub_overflow(a, b, &difference))
        return b < 0 ? LLONG_MAX : LLONG_MIN;
    return difference;
}

// The title runs' progress: from 36 to an end that grows with the number of titles.
class TitleProgress {
public:
    // The end value is 45 plus two for each title up to 21 titles, and 89 beyond that, which stays
    // below the 90 that ApplyProfile reports next. Three titles give an end of 51 and a step of 5,
    // so the reports are 41, 46 and 51. With no titles TitleDone is not called, so the constructor
    // reports 45 itself.
    explicit TitleProgress(LONG count) {
        if (count < 1)
            m_end = 45;
        else if (count <= 21)
            m_end = 2 * count + 45;
        else
            m_end = 89;
        m_step = count < 1 ? m_end - kStart : static_cast<double>(m_end - kStart) / count;
        if (count < 1)
            ReportProfileProgress(m_end, L"Adjust title profile");
    }
    // After title i, so the last title ends at the end value.
    void TitleDone(LONG i) const {
        ReportProfileProgress(static_cast<int>(kStart + m_step * (i + 1)), L"Adjust title profile");
    }

private:
    static constexpr int kStart = 36;
    int m_end;
    double m_step;
};

}  // namespace

// Sets fixed rates for an AVCHD project on an SD card at one of the two HD qualities. The rates
// replace what the format holds instead of being compared with it, so callers must run this after
// filling in the profile's bit rates. Audio types other than LPCM and the two AC3 codes leave the
// format untouched, including its maximum rate.
void ApplySdCardBitrateCap(int quality, int discType, int capacity, int audioType, VideoFormat* format) {
    if (!format || (quality != VQ_HD_1440 && quality != VQ_HD) || discType != DISC_AVCHD || capacity != CAP_SD_CARD)
        return;
    if (audioType == AUDIO_LPCM)
        format->dwVideoBitRate = 22000000;
    else if (audioType == AUDIO_AC3 || audioType == AUDIO_AC3_51)
        format->dwVideoBitRate = 22500000;
    else
        return;
    format->dwMaxVideoBitRate = 23300000;
}

// Passing null for either argument turns the reports off.
int Cinebay::SetProfileProgressCallback(ProfileProgressCallback fn, void* context) {
    g_pfnProfileProgress = fn;
    g_pProfileProgressContext = context;
    return 0;
}

// The order matters, because the steps pass results through the disc settings and the engine's
// format. Audio is normalized before ApplyVirtualSpeaker tests the audio type, and the project
// format is written before the title runs, since the SD and +VR runs read it back from the engine.
// Without titles the reports start at 10 instead of 0, as there is no title stage to fill the
// range from 35 to 89.
void Cinebay::ApplyProfile(bool applyToTitles) {
    DiscSettings* ds = m_pDiscSettings.get();
    if (!ds)
        return;
    ReportProfileProgress(applyToTitles ? 0 : 10, L"Adjust profile setting");

    ProfileEntry entry = {};
    if (ds->videoQuality == VQ_AUTO)
        FitAutoQuality(entry);
    else
        SelectProfileEntry(entry);

    NormalizeProfileAudio();
    ApplyFormatGroupAspect();
    ApplyVirtualSpeaker();

    // The code goes through a local int and back into the entry, so the resolution later stored in
    // the format is the one that the width and height were obtained with.
    int code = Word(entry.dwResolution);
    int width = 0;
    int height = 0;
    GetVideoResolution(*this, code, width, height);
    entry.dwResolution = static_cast<DWORD>(code);

    if (m_pEngine)
        m_pEngine->SetTvSystem(ToEngineTvSystem(Word(ds->tvSystem)));
    ReportProfileProgress(applyToTitles ? 15 : 25, L"Adjust project profile");
    ApplyProjectVideoFormat(entry, width, height);
    if (applyToTitles)
        ApplyTitleProfiles();
    ReportProfileProgress(90, L"Ready to complete");
    ReportProfileProgress(100, L"Ready to complete");
}

// Looks up the table entry for the current disc type and settings. A quality outside the accepted
// codes, such as 4, is replaced by VQ_HQ in the settings themselves, so later steps that read
// videoQuality see the replacement too. ApplyProfile sends VQ_AUTO to FitAutoQuality and does not
// bring it here.
void Cinebay::SelectProfileEntry(ProfileEntry& out) {
    DiscSettings* ds = m_pDiscSettings.get();
    if (!ds)
        return;
    switch (ds->videoQuality) {
    case 0: case 1: case 2: case 3: case 5: case 6: case 7:
        break;
    default:
        ds->videoQuality = VQ_HQ;
        break;
    }
    const int discType = Word(ds->discType);
    const int quality = Word(ds->videoQuality);
    // DivX entries are looked up by quality alone, with the codec, audio and layer keys held at 0.
    if (discType == DISC_DIVX) {
        out = m_profileTable.Get(DISC_DIVX, quality, 0, 0, 0);
    } else {
        // Only a dual-layer 12 cm disc selects layer 1; other dimensions use the layer 0 entry.
        const int layer = ds->discDimension == DIM_12CM_DUAL ? 1 : 0;
        out = m_profileTable.Get(discType, quality, Word(ds->codecVariant), Word(ds->audioType), layer);
    }
    // The aspect comes from the project and replaces whatever the table entry carries.
    out.dwAspect = ds->aspect;
}

// Gathers what ChooseAutoQuality needs: the disc settings, the total play time and the size of the
// menus. Unlike SelectProfileEntry it leaves the settings unchanged, so videoQuality remains
// VQ_AUTO for the title runs to see.
void Cinebay::FitAutoQuality(ProfileEntry& out) {
    const DiscSettings* ds = m_pDiscSettings.get();
    if (!ds)
        return;
    AutoQualityInput input;
    input.discType = Word(ds->discType);
    input.discDimension = Word(ds->discDimension);
    input.codecVariant = Word(ds->codecVariant);
    input.audioType = Word(ds->audioType);
    input.aspect = ds->aspect;

    rf::ComPtr<IOXUTitleList> titles;
    rf::ComPtr<IOXUMenuAuthoring> menus;
    rf::ComPtr<IOXUAspectSource> aspectSource;
    QueryEngine(&titles);
    QueryEngine(&menus);
    QueryEngine(&aspectSource);
    // Without the title list or the menus the play time stays unknown (0).
    if (titles && menus) {
        // The play time is the project, the first play and the menus added together. The division
        // drops the fraction, so 25999999 ticks count as 2 seconds.
        LONGLONG ticks = AddHeld(m_pEngine->GetProjectDuration(), titles->GetFirstPlayDuration());
        ticks = AddHeld(ticks, menus->GetMenuDuration());
        input.playSeconds = ticks / kTicksPerSecond;
        // The aspect source's answer also tells whether the menus are built; without one they are.
        const LONG menuFlag = aspectSource ? aspectSource->UsesSecondAspect() : 1;
        // A flag of 0 means no menus. Any other value counts them in, but only exactly 1 also
        // measures their size, as the required size less the title data.
        input.withMenus = menuFlag != 0;
        if (menuFlag == 1)
            input.menuBytes = SubtractHeld(m_pEngine->GetRequiredSize(), m_pEngine->GetTitleDataSize());
    }
    out = ChooseAutoQuality(input, m_profileTable).entry;
}

// An audio code above AUDIO_AC3_51 becomes LPCM in the settings, for the DVD and Blu-ray family
// only. Other disc types keep their code.
void Cinebay::NormalizeProfileAudio() {
    DiscSettings* ds = m_pDiscSettings.get();
    if (ds && IsDvdOrBluRayFamily(Word(ds->discType)) && ds->audioType > AUDIO_AC3_51)
        ds->audioType = AUDIO_LPCM;
}

// CD formats are held to 4:3, and the BD and AVCHD groups to 16:9. Other groups keep the aspect
// the user chose. The settings are changed in memory and are not saved here.
void Cinebay::ApplyFormatGroupAspect() {
    DiscSettings* ds = m_pDiscSettings.get();
    if (!ds)
        return;
    const int group = DiscTypeToFormatGroup(Word(ds->discType));
    if (group == FORMAT_CD)
        ds->aspect = ASPECT_4_3;
    else if (group == FORMAT_BD || group == FORMAT_AVCHD)
        ds->aspect = ASPECT_16_9;
}

// The last applied switch and room are kept in registry values, and nothing is written while both
// still match. ApplyProjectVideoFormat later starts from the engine's format and does not touch
// dwVirtualSpeaker, so the value set here survives it.
void Cinebay::ApplyVirtualSpeaker() {
    DiscSettings* ds = m_pDiscSettings.get();
    if (!ds)
        return;
    const BOOL speaker = ds->virtualSpeaker;
    const int room = Word(ds->speakerRoom);
    if (speaker == m_regLastVirtualSpeaker.Get() && room == m_regQVVSMode.Get())
        return;
    if (m_pEngine) {
        VideoFormat format;
        rf::ZeroRecord(&format);
        // A format the engine could not give is not written back over its own.
        if (FAILED(m_pEngine->GetVideoFormat(&format)))
            return;
        // The engine field holds the room plus one, since 0 means off: rooms 0, 1 and 2 are stored
        // as 1, 2 and 3. 5.1 audio or a room outside that range switches the effect off.
        const bool on = speaker && ds->audioType != AUDIO_AC3_51 && room >= 0 && room <= 2;
        format.dwVirtualSpeaker = on ? static_cast<DWORD>(room + 1) : 0;
        m_pEngine->SetVideoFormat(&format);
    }
    m_regLastVirtualSpeaker.Set(&speaker);
    m_regQVVSMode.Set(&room);
}

// Starts from the engine's current format and overwrites only the profile's fields, so settings
// such as the virtual speaker are kept. The result is that of the final SetVideoFormat, or
// E_POINTER without settings or an engine.
HRESULT Cinebay::ApplyProjectVideoFormat(const ProfileEntry& entry, int width, int height) {
    const DiscSettings* ds = m_pDiscSettings.get();
    if (!ds || !m_pEngine)
        return E_POINTER;
    VideoFormat format;
    rf::ZeroRecord(&format);
    // The record is cleared again after a failed read, so nothing the call may have partly written
    // gets through.
    if (FAILED(m_pEngine->GetVideoFormat(&format)))
        rf::ZeroRecord(&format);
    format.dwVideoBitRate = entry.dwVideoBitRate;
    // With block reduction checked, 8 takes the place of the profile's encoder setting. The HD
    // title run makes the same replacement.
    format.dwEncoderSetting = g_regBlockReduceChecked.Get() == 1 ? 8 : entry.dwEncoderSetting;
    format.dwAudioBitRate = entry.dwAudioBitRate;
    format.dwMaxVideoBitRate = entry.dwMaxVideoBitRate;
    format.dwMinVideoBitRate = entry.dwMinVideoBitRate;
    format.dwAudioType = static_cast<DWORD>(ToEngineAudioCode(Word(ds->audioType)));
    format.dwAudioChannels = entry.dwAudioChannels;
    format.dwVideoCodec = entry.dwVideoCodec;
    format.dwWidth = static_cast<DWORD>(width);
    format.dwHeight = static_cast<DWORD>(height);
    format.dwResolution = static_cast<DWORD>(NormalizeResolutionCode(Word(entry.dwResolution)));
    format.dwVideoQuality = static_cast<DWORD>(NormalizeVideoQualityCode(Word(ds->videoQuality)));
    // For a +VR disc the aspect may be the project's alternative one, which
    // ApplyTitleProfilesPlusVR also uses for its titles.
    format.dwAspect = m_pEngine->GetDiscType() == DISC_DVD_PLUS_VR ? static_cast<DWORD>(GetEffectiveAspectRatio())
                                                                    : entry.dwAspect;
    // This must follow the bit rate assignments above, which would otherwise overwrite the SD card
    // rates.
    ApplySdCardBitrateCap(Word(ds->videoQuality), Word(ds->discType), m_capacityCode, Word(ds->audioType), &format);
    // The test uses the normalized code stored above, not the entry's own. For other resolutions
    // the frame rate and state remain as the engine gave them.
    if (IsFilmResolution(format.dwResolution)) {
        format.fltFrameRate = kFilmFrameRate;
        format.nFormatState = 0;
    }
    return m_pEngine->SetVideoFormat(&format);
}

// The run is picked by the disc type the engine holds, not the one in the settings. +VR is tested
// first, then the HD types, and the rest take the SD run.
void Cinebay::ApplyTitleProfiles() {
    if (!m_pEngine)
        return;
    const LONG discType = m_pEngine->GetDiscType();
    if (discType == DISC_DVD_PLUS_VR)
        ApplyTitleProfilesPlusVR();
    else if (IsHdDiscType(discType))
        ApplyTitleProfilesHD(discType);
    else
        ApplyTitleProfilesSD();
}

// Builds one base format for the run, then gives each title a copy adjusted by its kind. A DVD at
// a fixed quality starts from that quality's record; other disc types and automatic quality start
// from the project format just written.
void Cinebay::ApplyTitleProfilesSD() {
    const DiscSettings* ds = m_pDiscSettings.get();
    rf::ComPtr<IOXUTitleList> titles;
    rf::ComPtr<IOXUMediaList> media;
    rf::ComPtr<IOXUTimeline> timeline;
    if (!ds || FAILED(QueryEngine(&titles)) || FAILED(QueryEngine(&media)) || FAILED(QueryEngine(&timeline)) ||
        !titles || !media || !timeline)
        return;

    VideoFormat project;
    rf::ZeroRecord(&project);
    if (FAILED(m_pEngine->GetVideoFormat(&project)))
        rf::ZeroRecord(&project);
    const int discType = Word(ds->discType);
    VideoFormat profiles[4];
    for (int q = 0; q < 4; ++q) GetProfileVideoFormat(&profiles[q], discType, q);

    const int quality = Word(ds->videoQuality);
    // When true, titles of kind 0 or 1 are also compared one by one through MatchHalfD1Title, with
    // the quality 0 record at hand.
    const bool perTitle = discType != DISC_DVD || quality == VQ_AUTO;
    VideoFormat base = project;
    if (discType == DISC_DVD) {
        if (!perTitle) {
            // A quality outside 1 to 3 falls back to record 0, which also keeps the index inside
            // the four records: 2 takes profiles[2], while 6 takes profiles[0].
            base = profiles[quality >= 1 && quality <= 3 ? quality : 0];
            ReportProfileProgress(35, L"Adjust firstplay profile");
        } else {
            TitleInfo firstPlay;
            if (SUCCEEDED(titles->GetTitleInfo(kOxuFirstPlay, &firstPlay)))
                ReportProfileProgress(35, L"Adjust firstplay profile");
        }
    }

    const LONG count = titles->GetTitleCount();
    const TitleProgress progress(count);
    // Both fields are set in either branch, so no frame rate or state from the project format or
    // the profile record carries over to the titles.
    if (base.dwResolution == RES_SIF) {
        base.nFormatState = 0;
        base.fltFrameRate = kFilmFrameRate;
    } else {
        base.nFormatState = -1;
        base.fltFrameRate = 0;
    }

    for (LONG i = 0; i < count; ++i) {
        // Every title starts from the run's format: a half-D1 title's quality-0 record stays its own.
        VideoFormat work = base;
        const LONG kind = titles->GetTitleKind(i);
        if (kind == 0 || kind == 1) {
            TitleInfo info;
            if (SUCCEEDED(titles->GetTitleInfo(i, &info))) {
                // Titles of kind 0 or 1 keep their own aspect. If their info cannot be read, they
                // take the aspect of the base format.
                work.dwAspect = info.dwAspect;
                if (perTitle)
                    MatchHalfD1Title(discType, &info, &work, &profiles[0]);
            }
            titles->SetTitleVideoFormat(i, &work);
        } else if (kind == 2) {
            const DWORD aspect = static_cast<DWORD>(GetEffectiveAspectRatio());
            work.dwAspect = aspect;
            titles->GetTitle(i, 2);
            titles->SetTitleVideoFormat(i, &work);
            TitleInfo info;
            if (SUCCEEDED(titles->GetTitleInfo(i, &info))) {
                // The aspect is written to the title's info as well as its format, so that the two
                // agree.
                info.dwAspect = aspect;
                titles->SetTitleInfo(i, &info);
            }
        } else if (kind == 4) {
            work.dwAspect = static_cast<DWORD>(GetEffectiveAspectRatio());
            titles->GetTitle(i, 6);
            titles->SetTitleVideoFormat(i, &work);
        }
        // Titles of other kinds are left alone but still count as done, which keeps the progress
        // in step with the title count.
        progress.TitleDone(i);
    }
}

// Gives the project format to titles of kinds 0, 1, 2 and 4, all with the effective aspect; unlike
// the SD run, kinds 0 and 1 do not keep their own. It sends no progress reports.
void Cinebay::ApplyTitleProfilesPlusVR() {
    rf::ComPtr<IOXUTitleList> titles;
    rf::ComPtr<IOXUMediaList> media;
    rf::ComPtr<IOXUTimeline> timeline;
    if (FAILED(QueryEngine(&titles)) || FAILED(QueryEngine(&media)) || FAILED(QueryEngine(&timeline)) || !titles ||
        !media || !timeline)
        return;
    VideoFormat project;
    rf::ZeroRecord(&project);
    if (FAILED(m_pEngine->GetVideoFormat(&project)))
        rf::ZeroRecord(&project);
    const LONG count = titles->GetTitleCount();
    for (LONG i = 0; i < count; ++i) {
        const LONG kind = titles->GetTitleKind(i);
        if (kind != 0 && kind != 1 && kind != 2 && kind != 4)
            continue;
        VideoFormat work = project;
        const DWORD aspect = static_cast<DWORD>(GetEffectiveAspectRatio());
        work.dwAspect = aspect;
        titles->GetTitle(i, kind == 2 ? 2 : 6);
        titles->SetTitleVideoFormat(i, &work);
        if (kind == 2) {
            TitleInfo info;
            if (SUCCEEDED(titles->GetTitleInfo(i, &info))) {
                info.dwAspect = aspect;
                titles->SetTitleInfo(i, &info);
            }
        }
    }
}

// Builds the quality records that the disc type offers, chooses one for the whole run, and gives
// each title a copy with its own flag, aspect and rates.
void Cinebay::ApplyTitleProfilesHD(int discType) {
    const DiscSettings* ds = m_pDiscSettings.get();
    rf::ComPtr<IOXUTitleList> titles;
    rf::ComPtr<IOXUMediaList> media;
    rf::ComPtr<IOXUTimeline> timeline;
    if (!ds || FAILED(QueryEngine(&titles)) || FAILED(QueryEngine(&media)) || FAILED(QueryEngine(&timeline)) ||
        !titles || !media || !timeline)
        return;

    const int quality = Word(ds->videoQuality);
    const DWORD effectiveAspect = static_cast<DWORD>(GetEffectiveAspectRatio());

    // Records by quality; one a disc type does not have falls back to the HD record.
    VideoFormat profiles[ProfileTable::kQualities];
    bool built[ProfileTable::kQualities] = {};
    // The slot is the project's quality code, while fromQuality names the record that fills it.
    // The two can differ: on BDAV, slot 7 is filled from VQ_HD.
    auto build = [&](int slot, int fromQuality) {
        built[slot] = GetProfileVideoFormat(&profiles[slot], discType, fromQuality) == 1;
    };
    build(0, VQ_HQ);
    build(5, VQ_HD_1440);
    build(6, VQ_HD);
    if (discType == DISC_AVCHD || discType == DISC_BDMV) {
        build(2, VQ_LP);
        build(3, VQ_EP);
    }
    if (discType == DISC_BDMV) {
        build(1, VQ_SP);
        build(7, VQ_HD_HI_BITRATE);
    } else if (discType == DISC_BDAV || discType == DISC_HDDVD || discType == DISC_AVCREC) {
        build(1, VQ_HD_1440);
        build(7, VQ_HD);
    }
    // Checked before built is read, so a quality code outside the array never becomes an index.
    // AVCHD at quality 1 has no record in that slot and so takes profiles[6].
    const bool ownRecord = quality == 0 || quality == 1 || quality == 2 || quality == 3 || quality == 5 || quality == 7;
    const VideoFormat& chosen = ownRecord && built[quality] ? profiles[quality] : profiles[6];

    TitleInfo firstPlay;
    if (SUCCEEDED(titles->GetTitleInfo(kOxuFirstPlay, &firstPlay)))
        ReportProfileProgress(35, L"Adjust firstplay profile");

    const LONG count = titles->GetTitleCount();
    const TitleProgress progress(count);
    const bool blockReduce = g_regBlockReduceChecked.Get() == 1;
    for (LONG i = 0; i < count; ++i) {
        TitleInfo info;
        // Cleared first because nTitleFlag is read below even when the info could not be obtained.
        rf::ZeroRecord(&info);
        const bool haveInfo = SUCCEEDED(titles->GetTitleInfo(i, &info));
        VideoFormat work = chosen;
        work.dwTitleFlag = info.nTitleFlag == 1 ? 1 : 0;
        const LONG kind = titles->GetTitleKind(i);
        // Only kinds 2 and 4 take the effective aspect; the rest keep the aspect of the chosen
        // record.
        if (kind == 2) {
            work.dwAspect = effectiveAspect;
            titles->GetTitle(i, 2);
            if (haveInfo) {
                info.dwAspect = effectiveAspect;
                titles->SetTitleInfo(i, &info);
            }
        } else if (kind == 4) {
            work.dwAspect = effectiveAspect;
        }
        if (blockReduce)
            work.dwEncoderSetting = 8;
        // Applied to each copy because the profile records are built afresh and do not inherit the
        // rates set in the project format.
        ApplySdCardBitrateCap(quality, discType, m_capacityCode, Word(ds->audioType), &work);
        if (IsFilmResolution(work.dwResolution)) {
            work.nFormatState = 0;
            work.fltFrameRate = kFilmFrameRate;
        } else {
            work.nFormatState = -1;
            work.fltFrameRate = 0;
        }
        titles->SetTitleVideoFormat(i, &work);
        progress.TitleDone(i);
    }
}
