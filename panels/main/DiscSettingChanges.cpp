// The disc-settings page's handlers: each turns the user's choice into DiscSettings, Cinebay's
// capacity, the page's VideoFormat and, for a new format, the engine's disc type and menu flags,
// then syncs, applies the profile, refreshes and stores the project's settings. "IncludeMenu"
// and "OptPlaybackBehavior" change in memory only; the page writes nothing to the registry.
#include "panels/main/DiscSettingPanel.h"

#include "core/LangStringTable.h"
#include "core/OptionValues.h"
#include "data/Skinpack/Resource.h"
#include "platform/gadgetry/GButton.h"
#include "platform/gadgetry/GComboBox.h"
#include "platform/gadgetry/GStatic.h"
#include "project/Cinebay.h"
#include "project/CodeSets.h"
#include "project/TitleLimits.h"

#include <cstring>

namespace {

// Menu flag bits (IOXUMenuAuthoring::GetMenuFlags / SetMenuFlags).
constexpr ULONGLONG kMenuOff = 0x1;
constexpr ULONGLONG kMenuThumbIndex = 0x4;
// Covers the two bits of kMenuPlaybackAllTitles plus 0x20000 and 0x4000. A playback choice has to
// clear this whole mask before setting its own bits, or bits of the previous choice stay mixed
// into the new one.
constexpr ULONGLONG kMenuPlaybackBits = 0x26002;
constexpr ULONGLONG kMenuPlaybackAllTitles = 0x2002;

// "OptPlaybackBehavior" 2 plays only the selected titles, which VCD and SVCD cannot.
constexpr int kPlaySelectedOnly = 2;

// Without a language table the id itself is the text, so a message still shows something.
CString Text(LPCWSTR id) { return g_pLangStringTable ? CString(g_pLangStringTable->GetString(id)) : CString(id); }

// The types without a disc menu (DVD-VR, DivX, BDAV, AVCREC).
bool IsMenulessType(int discType) {
    // These types take the other branch in both format handlers: TurnMenuOff runs instead of the
    // playback and thumbnail rules, and NeedsPreviewRebuild answers 1 for any change from or to
    // them.
    return discType == DISC_DVD_MINUS_VR || discType == DISC_DIVX || discType == DISC_BDAV || discType == DISC_AVCREC;
}

void Warn(LPCWSTR textId) {
    // The message box is modal, so callers write their settings and flags before they call this.
    CWnd* owner = GetAppMainWnd();
    ::MessageBoxW(owner ? owner->GetSafeHwnd() : nullptr, Text(textId), Text(L"IDS_PRODUCT_NAME"),
                  MB_OK | MB_ICONEXCLAMATION);
}

template <class I>
rf::ComPtr<I> Ask(IOXUEngine* engine) {
    // A null engine and a refused interface both come back as an empty pointer, so callers test
    // only the result. OnDiscFormatClicked relies on this: it asks before it has checked
    // m_pEngine.
    rf::ComPtr<I> itf;
    if (!engine || FAILED(engine->QueryInterface(__uuidof(I), itf.put_void()))) itf.reset();
    return itf;
}

}  // namespace

// The six format buttons share one handler, which asks GetSelectedFormatGroup what is chosen. The
// six capacity lists also share one, which works on m_pCurrentCapacity. Neither looks at the id
// that sent the message.
BEGIN_MESSAGE_MAP(CDiscSettingPanel, CGBaseWnd)
    ON_BN_CLICKED(IDC_BUTTON_DISC_VCD, OnDiscFormatClicked)
    ON_BN_CLICKED(IDC_BUTTON_DISC_DVD, OnDiscFormatClicked)
    ON_BN_CLICKED(IDC_BUTTON_DISC_BD, OnDiscFormatClicked)
    ON_BN_CLICKED(IDC_BUTTON_DISC_AVCHD, OnDiscFormatClicked)
    ON_BN_CLICKED(IDC_BUTTON_DISC_AVCREC, OnDiscFormatClicked)
    ON_BN_CLICKED(IDC_BUTTON_DISC_DIVX, OnDiscFormatClicked)
    ON_CBN_SELCHANGE(IDC_COMBOBOX_VCD_CAPACITY, OnCapacityChanged)
    ON_CBN_SELCHANGE(IDC_COMBOBOX_DVD_CAPACITY, OnCapacityChanged)
    ON_CBN_SELCHANGE(IDC_COMBOBOX_BD_CAPACITY, OnCapacityChanged)
    ON_CBN_SELCHANGE(IDC_COMBOBOX_AVCHD_CAPACITY, OnCapacityChanged)
    ON_CBN_SELCHANGE(IDC_COMBOBOX_AVCREC_CAPACITY, OnCapacityChanged)
    ON_CBN_SELCHANGE(IDC_COMBOBOX_DIVX_CAPACITY, OnCapacityChanged)
    ON_CBN_SELCHANGE(IDC_COMBOBOX_VIDEORECORDING, OnRecordingFormatChanged)
    ON_CBN_SELCHANGE(IDC_COMBOBOX_ASPECTRATIO, OnAspectChanged)
    ON_CBN_SELCHANGE(IDC_COMBOBOX_VIDEOENCODE, OnVideoEncoderChanged)
    ON_CBN_SELCHANGE(IDC_COMBOBOX_VIDEOQUALITY, OnVideoQualityChanged)
    ON_CBN_SELCHANGE(IDC_COMBOBOX_AUDIOENCODE, OnAudioEncoderChanged)
    ON_CBN_SELCHANGE(IDC_COMBOBOX_OUTPUTCHANNEL, OnOutputChannelChanged)
    ON_BN_CLICKED(IDC_AUTHOR_SETTING_CHECK_QVVS, OnVirtualSpeakerClicked)
    ON_BN_CLICKED(IDC_QVVSSETTINGDLGRADIO_LIVINGROOM, OnRoomClicked)
    ON_BN_CLICKED(IDC_QVVSSETTINGDLGRADIO_THEATER, OnRoomClicked)
    ON_BN_CLICKED(IDC_QVVSSETTINGDLGRADIO_STADIUM, OnRoomClicked)
END_MESSAGE_MAP()

int CDiscSettingPanel::FormatGroupToDiscType(int group, int currentDiscType) {
    // A type that already belongs to the group is kept, otherwise the group's default is taken:
    // FORMAT_CD keeps DISC_SVCD but turns DISC_DVD into DISC_VCD. The default for FORMAT_BD is
    // DISC_BDAV, one of the types without a menu. An unknown group leaves the type as it is.
    switch (group) {
    case FORMAT_CD:
        return currentDiscType == DISC_VCD || currentDiscType == DISC_SVCD || currentDiscType == DISC_MINIDVD
                   ? currentDiscType
                   : DISC_VCD;
    case FORMAT_DIVX: return DISC_DIVX;
    case FORMAT_DVD:
        return currentDiscType == DISC_DVD || currentDiscType == DISC_DVD_PLUS_VR ||
                       currentDiscType == DISC_DVD_MINUS_VR
                   ? currentDiscType
                   : DISC_DVD;
    case FORMAT_BD: return currentDiscType == DISC_BDAV || currentDiscType == DISC_BDMV ? currentDiscType : DISC_BDAV;
    case FORMAT_AVCHD: return DISC_AVCHD;
    case FORMAT_AVCREC: return DISC_AVCREC;
    case FORMAT_HDDVD: return DISC_HDDVD;
    default: return currentDiscType;
    }
}

int CDiscSettingPanel::NormalizePageDiscType(int code) {
    // Accepts codes from DISC_VCD up to DISC_TYPE_COUNT - 1; anything outside becomes DISC_NONE,
    // so the result is fit to store in DiscSettings.
    return code >= DISC_VCD && code < DISC_TYPE_COUNT && code != DISC_NONE ? code : DISC_NONE;
}

int CDiscSettingPanel::NeedsPreviewRebuild(int oldType, int newType) {
    // The answer is 0 or 1 so that callers can OR it into their own rebuild value. The order of
    // the two types does not matter. From DVD to VCD it depends on "IncludeMenu": 0 when menus are
    // on, 1 when they are off. From DVD to DVD+VR it is 1 in both cases.
    if (IsMenulessType(oldType) || IsMenulessType(newType)) return 1;
    if ((oldType == DISC_DVD_PLUS_VR) != (newType == DISC_DVD_PLUS_VR)) return 1;
    return g_regIncludeMenu.Get() ? 0 : 1;
}

void CDiscSettingPanel::MarkModified() {
    if (!m_pCinebay) return;
    // A project without titles is not marked as modified, whatever the user changes on this page.
    rf::ComPtr<IOXUTitleList> titles;
    if (SUCCEEDED(m_pCinebay->QueryEngine(&titles)) && titles && titles->GetTitleCount() > 0)
        m_pCinebay->NotifyModified();
}

void CDiscSettingPanel::ApplyChange(BOOL bFull, int nPreviewRebuild, BOOL bOnlyWithManyTitles) {
    // The common ending of the smaller changes. Callers must have updated DiscSettings and
    // m_videoFormat by now, and saving comes last so that it follows the sync and the refresh. The
    // format and aspect handlers spell out their own sequence because they sync with TRUE or not
    // at all.
    SyncDiscRecord(FALSE);
    ApplyDiscSettings(bFull, nPreviewRebuild, bOnlyWithManyTitles);
    RefreshDiscSettings();
    if (m_pCinebay) m_pCinebay->SaveProjectSetting();
}

BOOL CDiscSettingPanel::ApplyPlaybackRule(IOXUMenuAuthoring* menus) {
    // Tests m_nDiscType, so the new type must be set before the call. TRUE means the option was
    // changed: OnRecordingFormatChanged then remakes the menus, while OnDiscFormatClicked ignores
    // the answer because it applies everything in full anyway.
    if ((m_nDiscType != DISC_VCD && m_nDiscType != DISC_SVCD) || g_regOptPlaybackBehavior.Get() != kPlaySelectedOnly)
        return FALSE;
    const int allTitles = 0;
    g_regOptPlaybackBehavior.Set(&allTitles);
    // The engine's flags follow only while menus are included. For example 0x24004 loses the
    // playback bits and becomes 0x4, then 0x2006 with the all-titles bits; the thumbnail bit 0x4
    // survives.
    if (menus && g_regIncludeMenu.Get())
        menus->SetMenuFlags((menus->GetMenuFlags() & ~kMenuPlaybackBits) | kMenuPlaybackAllTitles);
    Warn(L"IDS_WARNING_SELECT_ONLY_NOT_SUPPORT");
    return TRUE;
}

void CDiscSettingPanel::TurnMenuOff(IOXUMenuAuthoring* menus) {
    if (!menus || !m_pCinebay) return;
    ULONGLONG flags = menus->GetMenuFlags();
    // A word of 0 is a menu that was never set up: nothing to turn off.
    if (flags == 0 || (flags & kMenuOff)) return;
    const BOOL off = FALSE;
    g_regIncludeMenu.Set(&off);
    flags |= kMenuOff;
    // The word is passed by address, so what is stored next is whatever this call leaves in it.
    m_pCinebay->GetOutputFlags(&flags);
    menus->SetMenuFlags(flags);
}

int CDiscSettingPanel::AspectNeedsPreviewRebuild() {
    // Asks whether the picture shape is at odds with the disc: 4:3 on BDMV or AVCHD, 16:9 on VCD
    // or SVCD. It reads m_nDiscType, so it is called after the new type is set. Without a Cinebay
    // the shape counts as 4:3.
    const int aspect = m_pCinebay ? m_pCinebay->GetEffectiveAspectRatio() : ASPECT_4_3;
    if (aspect == ASPECT_4_3) return m_nDiscType == DISC_BDMV || m_nDiscType == DISC_AVCHD ? 1 : 0;
    if (aspect == ASPECT_16_9) return m_nDiscType == DISC_VCD || m_nDiscType == DISC_SVCD ? 1 : 0;
    return 0;
}

void CDiscSettingPanel::OnCapacityChanged() {
    const int slot = SlotOf(m_pCurrentCapacity);
    if (slot < 0 || !m_pCinebay) return;
    // The list runs parallel to the combo box: the entry at position n stands for the code
    // list[n]. The range check below also catches the -1 of an empty selection.
    const std::vector<int>& list = m_capacityLists[slot];
    const int selected = m_pCurrentCapacity->GetCurSel();
    if (selected < 0 || selected >= static_cast<int>(list.size())) return;
    const int code = list[selected];
    // Compared before the new code is stored; afterwards the two would be equal and the change
    // would go unnoticed.
    const bool differed = code != m_pCinebay->GetCapacityCode();
    m_pCinebay->SetCapacityCode(code);
    if (DiscSettings* ds = m_pCinebay->GetDiscSettings()) ds->discDimension = static_cast<DWORD>(CapacityToDiscDimension(code));
    if (!differed || !m_pEngine) return;
    MarkModified();
    ApplyChange(FALSE, 0, FALSE);
}

void CDiscSettingPanel::OnVideoQualityChanged() {
    // Also the last step of OnVideoEncoderChanged and OnAspectChanged, which refill the quality
    // list first because the selection is read from it here.
    DiscSettings* ds = m_pCinebay ? m_pCinebay->GetDiscSettings() : nullptr;
    if (!m_pQualityCombo || !m_pEngine || !ds) return;
    // Also for the same quality: the user asked for it to be applied.
    MarkModified();
    m_nQualityCode = GetSelectedVideoQuality();
    // The engine's format gets the code as selected, DiscSettings the normalized one; the two
    // fields need not hold the same number.
    m_videoFormat.dwVideoQuality = static_cast<DWORD>(m_nQualityCode);
    ds->videoQuality = static_cast<DWORD>(NormalizeVideoQualityCode(m_nQualityCode));
    m_pEngine->SetVideoFormat(&m_videoFormat);
    ApplyChange(TRUE, 0, TRUE);
}

void CDiscSettingPanel::OnAudioEncoderChanged() {
    DiscSettings* ds = m_pCinebay ? m_pCinebay->GetDiscSettings() : nullptr;
    if (!m_pAudioCombo || !m_pEngine || !ds) return;
    const int code = GetSelectedAudioType();
    // Stopping here for the same type also keeps the channel count, which a new type sets back to
    // 2.
    if (code == m_nAudioCode) return;
    MarkModified();
    m_nAudioCode = code;
    m_videoFormat.dwAudioType = static_cast<DWORD>(code);
    m_nChannelCount = 2;
    m_videoFormat.dwAudioChannels = 2;
    ds->audioType = static_cast<DWORD>(FromEngineAudioCode(code));
    m_pEngine->SetVideoFormat(&m_videoFormat);
    ApplyChange(TRUE, 0, TRUE);
}

void CDiscSettingPanel::OnOutputChannelChanged() {
    DiscSettings* ds = m_pCinebay ? m_pCinebay->GetDiscSettings() : nullptr;
    if (!m_pChannelCombo || !m_pEngine || !ds) return;
    const int channels = GetSelectedChannelCount();
    if (channels == m_nChannelCount) return;
    MarkModified();
    // With more than one audio entry, the channel count also picks the stored audio type: 6 gives
    // AUDIO_AC3_51, any other count AUDIO_AC3.
    m_nChannelCount = channels;
    m_videoFormat.dwAudioChannels = static_cast<DWORD>(channels);
    // A single audio entry is no AC-3 choice: the channels alone change.
    if (m_pAudioCombo && m_pAudioCombo->GetCount() > 1) ds->audioType = channels == 6 ? AUDIO_AC3_51 : AUDIO_AC3;
    m_pEngine->SetVideoFormat(&m_videoFormat);
    ApplyChange(TRUE, 0, TRUE);
}

void CDiscSettingPanel::OnVirtualSpeakerClicked() {
    DiscSettings* ds = m_pCinebay ? m_pCinebay->GetDiscSettings() : nullptr;
    if (!m_pSpeakerCheck || !ds) return;
    const BOOL on = m_pSpeakerCheck->GetCheck() ? TRUE : FALSE;
    // Both sides are reduced to TRUE or FALSE, so a stored value such as 2 still equals a checked
    // box.
    if (on == (ds->virtualSpeaker ? TRUE : FALSE)) return;
    m_bVirtualSpeaker = on;
    ds->virtualSpeaker = static_cast<DWORD>(on);
    // Turning the effect on stores the room last chosen on the page; turning it off leaves the
    // stored room alone.
    if (on) ds->speakerRoom = static_cast<DWORD>(m_nRoom);
    if (m_pEngine) {
        MarkModified();
        ApplyChange(FALSE, 0, FALSE);
    }
    ShowRoomControls();
}

void CDiscSettingPanel::OnRoomClicked() {
    const int room = GetSelectedRoom();
    if (room == m_nRoom) return;
    MarkModified();
    m_nRoom = room;
    LoadRoomImage();
    PaintRoomImage();
    if (m_pRoomImageStatic) m_pRoomImageStatic->ShowWindow(SW_SHOW);
    DiscSettings* ds = m_pCinebay ? m_pCinebay->GetDiscSettings() : nullptr;
    if (ds) ds->speakerRoom = static_cast<DWORD>(room);
    if (m_pEngine) ApplyChange(FALSE, 0, FALSE);
}

void CDiscSettingPanel::OnVideoEncoderChanged() {
    if (!m_pEncoderCombo) return;
    const int code = GetSelectedVideoEncoder();
    DiscSettings* ds = m_pCinebay ? m_pCinebay->GetDiscSettings() : nullptr;
    if (!m_pEngine || !ds || code == m_nVideoCodec) return;
    MarkModified();
    m_nVideoCodec = code;
    // Nothing is applied here. The codec goes into m_videoFormat, and OnVideoQualityChanged sends
    // that to the engine and applies it together with the quality from the refilled list.
    ds->codecVariant = code == CODEC_H264 ? 1 : 0;
    m_videoFormat.dwVideoCodec = static_cast<DWORD>(code);
    FillVideoQualityCombo();
    OnVideoQualityChanged();
}

void CDiscSettingPanel::OnAspectChanged() {
    DiscSettings* ds = m_pCinebay ? m_pCinebay->GetDiscSettings() : nullptr;
    if (!m_pAspectCombo || !m_pEngine || !ds) return;
    m_nAspect = GetSelectedAspect();
    if (m_nAspect != m_pCinebay->GetEffectiveAspectRatio()) {
        MarkModified();
        m_pCinebay->SetAspectRatio(m_nAspect, true);
        // Widescreen does not keep the low qualities: LP and EP become HQ, and so does SP when the
        // audio is LPCM. SP with another audio type stays.
        if (ds->aspect == ASPECT_16_9 &&
            (ds->videoQuality == VQ_LP || ds->videoQuality == VQ_EP ||
             (ds->videoQuality == VQ_SP && ds->audioType == AUDIO_LPCM)))
            ds->videoQuality = VQ_HQ;
        if (rf::ComPtr<IOXUMediaList> media = Ask<IOXUMediaList>(m_pEngine.get()))
            media->SetItemWide(kOxuFirstPlay, ds->aspect == ASPECT_16_9 ? 1 : 0);
        ApplyDiscSettings(TRUE, 1, FALSE);
        RefreshDiscSettings();
        m_pCinebay->SaveProjectSetting();
    }
    // Runs even when the aspect did not change, so choosing the same entry again still applies the
    // quality.
    FillVideoQualityCombo();
    OnVideoQualityChanged();
}

void CDiscSettingPanel::OnRecordingFormatChanged() {
    DiscSettings* ds = m_pCinebay ? m_pCinebay->GetDiscSettings() : nullptr;
    if (!m_pRecordingCombo) return;
    // Taken before m_nDiscType is overwritten; the rebuild test further down needs the type the
    // page is leaving.
    const int old = NormalizePageDiscType(m_nDiscType);
    const int selected = GetSelectedDiscType();
    if (!m_pEngine || !ds || selected == m_nDiscType) return;
    MarkModified();
    ds->discType = static_cast<DWORD>(NormalizePageDiscType(selected));
    m_nDiscType = NormalizeDiscType(static_cast<int>(ds->discType));

    rf::ComPtr<IOXUMenuAuthoring> menus = Ask<IOXUMenuAuthoring>(m_pEngine.get());
    // Paired with SuspendUpdates(1) at the end. A return added in between would leave the menus
    // suspended.
    if (menus) menus->SuspendUpdates(0);

    // F: the menus are to be made again.
    BOOL remakeMenus = FALSE;
    // Must be read before SetDiscType, since the tests below compare the new type with the one the
    // engine still has.
    const LONG engineType = m_pEngine->GetDiscType();
    if (menus && Cinebay::GetMenuModeForDiscType(engineType) != menus->GetMenuMode()) remakeMenus = TRUE;
    if (m_nDiscType != engineType && !IsMenulessType(m_nDiscType)) {
        if (m_nDiscType == DISC_DVD_PLUS_VR || engineType == DISC_DVD_PLUS_VR) remakeMenus = TRUE;
        if (!g_regIncludeMenu.Get()) remakeMenus = TRUE;
        if (ApplyPlaybackRule(menus.get())) remakeMenus = TRUE;
        // DVD and BDMV show the navigation entry that the other types leave out.
        DiscNaviSetting navigation;
        // Zeroed because it is read even when there is no menu interface. The entry then counts as
        // not shown, which asks for new menus on DVD and BDMV and not on the others.
        std::memset(static_cast<void*>(&navigation), 0, sizeof(navigation));
        if (menus) menus->GetDiscNaviSetting(0, 2, &navigation);
        const bool wantsEntry = m_nDiscType == DISC_DVD || m_nDiscType == DISC_BDMV;
        // Going from DVD with the entry shown to SVCD compares true with false and remakes the
        // menus; from DVD to BDMV the entry can stay.
        if ((navigation.dwShown == 1) != wantsEntry) remakeMenus = TRUE;
    } else {
        // Reached when the engine already has this type or the type has no menu.
        remakeMenus = TRUE;
        if (IsMenulessType(m_nDiscType)) TurnMenuOff(menus.get());
    }

    m_pEngine->SetDiscType(m_nDiscType);
    int rebuild = AspectNeedsPreviewRebuild();
    SyncDiscRecord(TRUE);
    // The stored type is read again after the sync, and either reason is enough: 0 | 1 gives 1.
    if (old != static_cast<int>(ds->discType)) rebuild |= NeedsPreviewRebuild(old, static_cast<int>(ds->discType));
    ApplyDiscSettings(remakeMenus || rebuild, rebuild, FALSE);
    RefreshDiscSettings();
    m_pCinebay->SaveProjectSetting();

    if (menus) menus->SuspendUpdates(1);
}

void CDiscSettingPanel::OnDiscFormatClicked() {
    const int group = GetSelectedFormatGroup();
    if (group == kNoFormatGroup || group == m_nFormatGroup) return;
    DiscSettings* ds = m_pCinebay ? m_pCinebay->GetDiscSettings() : nullptr;
    if (!ds) return;
    MarkModified();
    rf::ComPtr<IOXUMenuAuthoring> menus = Ask<IOXUMenuAuthoring>(m_pEngine.get());
    if (menus) menus->SuspendUpdates(0);

    // Kept for the quality rule below, which depends on the group being left.
    m_nPreviousFormatGroup = m_nFormatGroup;
    m_nFormatGroup = group;
    const int old = static_cast<int>(ds->discType);
    ds->discType = static_cast<DWORD>(NormalizePageDiscType(FormatGroupToDiscType(group, NormalizeDiscType(old))));
    m_nDiscType = NormalizeDiscType(static_cast<int>(ds->discType));

    if (m_pEngine) {
        if (m_nDiscType != m_pEngine->GetDiscType() && !IsMenulessType(m_nDiscType)) {
            ApplyPlaybackRule(menus.get());
            // The thumbnail index: VCD and SVCD have it unless the user asked for one; the other
            // types follow "ThumbIndex".
            if (menus) {
                // Read after ApplyPlaybackRule, which may have just rewritten the flags; an
                // earlier copy would undo its change.
                ULONGLONG flags = menus->GetMenuFlags();
                const bool thumbIndex = g_regThumbIndex.Get() != FALSE;
                if (m_nDiscType == DISC_VCD || m_nDiscType == DISC_SVCD) {
                    // With "ThumbIndex" off, a VCD turns 0x2002 into 0x2006. With it on, the flags
                    // stay as they are. For a DVD the bit simply copies the option, so off turns
                    // 0x2006 back into 0x2002.
                    if (!thumbIndex) menus->SetMenuFlags(flags | kMenuThumbIndex);
                } else if (((flags & kMenuThumbIndex) != 0) != thumbIndex) {
                    flags = thumbIndex ? flags | kMenuThumbIndex : flags & ~kMenuThumbIndex;
                    menus->SetMenuFlags(flags);
                }
            }
        } else if (IsMenulessType(m_nDiscType)) {
            TurnMenuOff(menus.get());
        }

        m_pEngine->SetDiscType(m_nDiscType);
        const int discType = static_cast<int>(ds->discType);
        // Only DVD, HD DVD, BDMV and AVCHD pass without the subtitle warning. It informs the user
        // and does not stop the change.
        if (HasSubtitleFile(m_pEngine.get()) && discType != DISC_DVD && discType != DISC_HDDVD &&
            discType != DISC_BDMV && discType != DISC_AVCHD)
            Warn(L"IDS_SUBTITLE_SUPPORT");
        int rebuild = AspectNeedsPreviewRebuild();
        // The quality the previous group had, where the new disc cannot keep it.
        const int previous = m_nPreviousFormatGroup;
        // Leaving BD or AVCHD for DVD raises LP and EP to HQ; going from CD or DVD to BDMV or
        // AVCHD sets HD whatever the quality was. This comes before the sync so that the sync and
        // the profile work with the corrected value.
        if ((previous == FORMAT_AVCHD || previous == FORMAT_BD) && m_nDiscType == DISC_DVD) {
            if (ds->videoQuality == VQ_LP || ds->videoQuality == VQ_EP) ds->videoQuality = VQ_HQ;
        } else if ((previous == FORMAT_CD || previous == FORMAT_DVD) &&
                   (m_nDiscType == DISC_BDMV || m_nDiscType == DISC_AVCHD)) {
            ds->videoQuality = VQ_HD;
        }
        SyncDiscRecord(TRUE);
        if (old != static_cast<int>(ds->discType)) rebuild |= NeedsPreviewRebuild(old, static_cast<int>(ds->discType));
        ApplyDiscSettings(TRUE, rebuild, FALSE);
        RefreshDiscSettings();
        // The refresh may leave another encoder selected than m_nVideoCodec. This takes it over,
        // and does nothing when the codec is the same.
        OnVideoEncoderChanged();
        m_pCinebay->SaveProjectSetting();
    }

    // Without an engine there is no menu interface either, and the new type stays in DiscSettings
    // and the page's members without being applied or saved here.
    if (menus) menus->SuspendUpdates(1);
}
