// The project aspect (4:3 or 16:9): reading it, setting it from a page or from the host, and
// leaving a disc type that cannot carry it.
#include "project/Cinebay.h"

#include "project/CodeSets.h"
#include "project/DataManager.h"
#include "project/ProjectEvents.h"

// Gives the stored project aspect without asking the engine, and 4:3 when there are no settings.
int Cinebay::GetAspectRatio() const {
    const DiscSettings* ds = m_pDiscSettings.get();
    return ds ? static_cast<int>(ds->aspect) : ASPECT_4_3;
}

int Cinebay::IsWideAspect() const {
    return GetAspectRatio() != ASPECT_4_3 ? 1 : 0;
}

// The alternative aspect applies only when the engine's aspect source answers exactly 1. A missing
// source falls back to the project's aspect.
int Cinebay::GetEffectiveAspectRatio() {
    const DiscSettings* ds = m_pDiscSettings.get();
    if (!ds)
        return ASPECT_4_3;
    rf::ComPtr<IOXUAspectSource> source;
    if (SUCCEEDED(QueryEngine(&source)) && source && source->UsesSecondAspect() == 1)
        return static_cast<int>(ds->altAspect);
    return static_cast<int>(ds->aspect);
}

// Returns 0 when nothing changes: no engine or settings, an aspect other than the two known ones,
// or the one already set. A return of 1 means the project setting changed, even if the engine call
// failed; the profile is then not applied.
int Cinebay::SetAspectRatio(int aspect, bool skipProfile) {
    DiscSettings* ds = m_pDiscSettings.get();
    if (!m_pEngine || !ds || (aspect != ASPECT_4_3 && aspect != ASPECT_16_9) ||
        static_cast<DWORD>(aspect) == ds->aspect)
        return 0;
    VideoFormat format;
    rf::ZeroRecord(&format);
    // Only a format read from the engine goes back with the new aspect, never a blank one.
    HRESULT hr = m_pEngine->GetVideoFormat(&format);
    if (SUCCEEDED(hr)) {
        format.dwAspect = static_cast<DWORD>(aspect);
        hr = m_pEngine->SetVideoFormat(&format);
    }
    // Stored before ApplyProfile, which takes the aspect from the settings.
    ds->aspect = static_cast<DWORD>(aspect);
    SaveProjectSetting();
    if (SUCCEEDED(hr) && !skipProfile)
        ApplyProfile(true);
    m_pEvents->PostModuleMessage(kMsgRefreshCommunity, 0, 0);
    return 1;
}

// The engine's format is written first, and a failure there leaves the project setting as it was.
// If the project already has this aspect, the work ends after that write.
HRESULT Cinebay::SetProjectAspectRatio(int aspect, bool applyToTitles) {
    DiscSettings* ds = m_pDiscSettings.get();
    if (!m_pEngine || !ds)
        return E_POINTER;
    VideoFormat format;
    rf::ZeroRecord(&format);
    HRESULT hr = m_pEngine->GetVideoFormat(&format);
    if (FAILED(hr))
        return hr;
    format.dwAspect = static_cast<DWORD>(aspect);
    hr = m_pEngine->SetVideoFormat(&format);
    if (FAILED(hr) || static_cast<DWORD>(aspect) == ds->aspect)
        return hr;

    if (m_pOwner)
        m_pOwner->CommitProjectSetting();
    ds->aspect = static_cast<DWORD>(aspect);
    SaveProjectSetting();
    // Must come before ApplyProfile, whose ApplyFormatGroupAspect forces 16:9 on the BD and AVCHD
    // groups. Choosing 4:3 on a BDMV project first moves it to DVD, so the profile is applied for
    // the new disc type.
    MatchDiscTypeToAspect();
    ApplyProfile(applyToTitles);
    rf::ComPtr<IOXUMediaList> media;
    if (SUCCEEDED(QueryEngine(&media)) && media) {
        const LONG wide = aspect != ASPECT_4_3 ? 1 : 0;
        // All media items are marked wide or not to follow the new project aspect.
        for (LONG i = media->GetItemCount() - 1; i >= 0; --i)
            media->SetItemWide(i, wide);
    }
    m_pEvents->PostModuleMessage(kMsgRefreshCommunity, 0, 0);
    return hr;
}

// VCD, SVCD, mini DVD and DivX give way at 16:9, and the Blu-ray family at 4:3. Both cases move to
// DVD, and other disc types stay as they are.
void Cinebay::MatchDiscTypeToAspect() {
    DiscSettings* ds = m_pDiscSettings.get();
    if (!ds)
        return;
    bool unsuited = false;
    switch (ds->discType) {
    case DISC_VCD:
    case DISC_SVCD:
    case DISC_MINIDVD:
    case DISC_DIVX:
        unsuited = ds->aspect == ASPECT_16_9;
        break;
    case DISC_BDAV:
    case DISC_BDMV:
    case DISC_AVCHD:
    case DISC_AVCREC:
        unsuited = ds->aspect == ASPECT_4_3;
        break;
    default:
        break;
    }
    if (!unsuited)
        return;
    ds->discType = DISC_DVD;
    SwitchDiscType(DISC_DVD);
}
