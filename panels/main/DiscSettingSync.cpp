// The disc-settings page keeping DiscSettings, its own values and the engine's VideoFormat in
// step after a change, and applying the quality profile again, for larger changes under the
// progress dialog while the engine makes the disc menus again.
#include "panels/main/DiscSettingPanel.h"

#include "panels/main/PanelManager.h"

#include "burn/ProgressDlg.h"
#include "core/LangStringTable.h"
#include "core/MessagePump.h"
#include "core/ModuleMessages.h"
#include "core/SafeFormat.h"
#include "project/Cinebay.h"
#include "project/CodeSets.h"
#include "res/resource.h"

#include <algorithm>
#include <ctime>

namespace {

// The apply's bar: the profile takes 0 to 65 per cent, the menu job 65 to 99.
constexpr int kProfileStart = 0;
constexpr int kProfileEnd = 65;
constexpr int kMenuJobStart = 65;
constexpr int kMenuJobShare = 34;
// ShowProgress has already pumped the queue before each of these pauses, so the windows stand
// still for about a fifth of a second at a time.
constexpr DWORD kStepSleepMs = 200;

// Without a string table the id itself is returned, so the caller still has some text to show.
CString Text(LPCWSTR id) { return g_pLangStringTable ? CString(g_pLangStringTable->GetString(id)) : CString(id); }

// "<caption> [<percent>%]": the language text goes in as a value, never as the format.
CString ProgressCaption(int percent) {
    // The doubled percent sign prints as one: 42 gives "caption [42%]".
    return FormatString(L"%s [%d%%]", Text(L"IDS_CHECK_ZEPHRADATA_CAPTION"), percent);
}

bool IsCdType(int discType) {
    switch (NormalizeDiscType(discType)) {
    case DISC_VCD: case DISC_SVCD: case DISC_MINIDVD: case DISC_DIVX: return true;
    default: return false;
    }
}

}  // namespace

// The record leads and the page's format follows. Each step compares one field, writes the
// difference to m_videoFormat and sets `changed`. The order matters: the disc type decides the
// codec, the audio rule reads the codec variant, and the quality and capacity are then fitted to
// the disc type.
void CDiscSettingPanel::SyncDiscRecord(BOOL bAlignAspect) {
    if (!m_pEngine || !m_pCinebay) return;
    DiscSettings* ds = m_pCinebay->GetDiscSettings();
    if (!ds) return;
    bool changed = false;

    m_nDiscType = NormalizeDiscType(static_cast<int>(ds->discType));
    if (m_pEngine->GetDiscType() != m_nDiscType) m_pEngine->SetDiscType(m_nDiscType);

    m_nFormatGroup = DiscTypeToFormatGroup(m_nDiscType);
    // Read before the record's variant can be rewritten, so both codec lookups below work from the
    // same old value.
    const int variant = static_cast<int>(ds->codecVariant);
    m_nVideoCodec = GetVideoCodecForDiscType(m_nDiscType, variant);
    if (static_cast<int>(m_videoFormat.dwVideoCodec) != m_nVideoCodec) {
        m_videoFormat.dwVideoCodec = static_cast<DWORD>(m_nVideoCodec);
        ds->codecVariant = static_cast<DWORD>(GetCodecVariantForDiscType(m_nDiscType, variant));
        changed = true;
    }

    // 16:9 DVD video at SP leaves no room for LPCM audio.
    if ((m_nDiscType == DISC_DVD || m_nDiscType == DISC_DVD_MINUS_VR) && ds->aspect == ASPECT_16_9 &&
        ds->audioType == AUDIO_LPCM && ds->videoQuality == VQ_SP)
        ds->videoQuality = VQ_HQ;

    // Must follow the codec step, since it reads codecVariant back from the record and that step
    // may just have replaced it.
    ds->audioType = static_cast<DWORD>(ApplyDiscAudioRule(NormalizeDiscType(static_cast<int>(ds->discType)),
                                                          static_cast<int>(ds->tvSystem),
                                                          static_cast<int>(ds->codecVariant),
                                                          m_pCinebay->IsNtscMpegAudioSupported(),
                                                          static_cast<int>(ds->audioType)));

    const int audioType = static_cast<int>(ds->audioType);
    // The page holds the engine's audio code and the record its own numbering, so the code is
    // translated before the two are compared.
    if (audioType != FromEngineAudioCode(m_nAudioCode)) {
        if (audioType != AUDIO_AC3_51) {
            m_videoFormat.dwAudioType = static_cast<DWORD>(ToEngineAudioCode(audioType));
            m_videoFormat.dwAudioChannels = 2;
            changed = true;
        } else {
            // AC-3 5.1 is AC-3 in the record: six channels of LPCM or MPEG audio are no format.
            if (m_nAudioCode != AUDIOTYPE_AC3) {
                m_videoFormat.dwAudioType = AUDIOTYPE_AC3;
                changed = true;
            }
            // Type and channel count are tested apart: going from two-channel AC-3 to 5.1 leaves
            // the type alone and changes just the channels.
            if (GetAudioChannelCount(audioType) != m_nChannelCount) {
                m_videoFormat.dwAudioChannels = static_cast<DWORD>(GetAudioChannelCount(audioType));
                changed = true;
            }
        }
    }
    // Stands outside the comparison, so the virtual speaker is cleared for 5.1 even when the audio
    // itself did not change.
    if (audioType == AUDIO_AC3_51) ds->virtualSpeaker = 0;

    // Comes after the raise to HQ for 16:9 with LPCM, so a raised quality is fitted to the disc
    // type as well.
    ds->videoQuality = static_cast<DWORD>(
        Cinebay::NormalizeVideoQuality(m_nDiscType, static_cast<int>(ds->videoQuality)));
    if (static_cast<int>(ds->videoQuality) != NormalizeVideoQualityCode(m_nQualityCode)) {
        m_videoFormat.dwVideoQuality = static_cast<DWORD>(NormalizeVideoQualityCode(static_cast<int>(ds->videoQuality)));
        changed = true;
    }

    const int capacity = Cinebay::NormalizeCapacity(m_pCinebay->GetCapacityCode(), m_nDiscType);
    m_pCinebay->SetCapacityCode(capacity);
    // The SD card caps the rates the record carries: it is written every time.
    if (capacity == CAP_SD_CARD) changed = true;
    ds->discDimension = static_cast<DWORD>(CapacityToDiscDimension(capacity));

    // Must come after the dimension derived from the capacity, which would otherwise replace the
    // fixed value for the CD types.
    SetCdDiscDimension();

    if (bAlignAspect) {
        AlignAspectToDiscType();
        // Read back from the project after the alignment, which may have changed the ratio there.
        m_videoFormat.dwAspect = static_cast<DWORD>(m_pCinebay->GetEffectiveAspectRatio());
    }

    // The fields gathered above reach the engine in one call, which is left out when no step
    // flagged a change.
    if (changed) m_pEngine->SetVideoFormat(&m_videoFormat);
}

void CDiscSettingPanel::SetCdDiscDimension() {
    // Relies on m_nDiscType, which SyncDiscRecord refreshes before calling here. Other disc types
    // keep the dimension they have.
    DiscSettings* ds = m_pCinebay ? m_pCinebay->GetDiscSettings() : nullptr;
    if (ds && IsCdType(m_nDiscType)) ds->discDimension = DIM_12CM_SINGLE;
}

// The CD types and unknown codes are held to 4:3, the Blu-ray and AVCHD family to 16:9. A DVD may
// carry either, so the page's own choice stands.
void CDiscSettingPanel::AlignAspectToDiscType() {
    if (!m_pCinebay) return;
    switch (m_nDiscType) {
    case DISC_VCD: case DISC_SVCD: case DISC_MINIDVD: case DISC_DIVX:
        m_nAspect = ASPECT_4_3;
        break;
    case DISC_BDAV: case DISC_BDMV: case DISC_AVCHD: case DISC_AVCREC:
        m_nAspect = ASPECT_16_9;
        break;
    case DISC_DVD: case DISC_DVD_PLUS_VR: case DISC_DVD_MINUS_VR:
        break;
    default:
        m_nAspect = ASPECT_4_3;
        break;
    }
    if (m_nAspect == m_pCinebay->GetEffectiveAspectRatio()) return;
    m_pCinebay->SetAspectRatio(m_nAspect, true);
    DiscSettings* ds = m_pCinebay->GetDiscSettings();
    // The record is asked what ratio it holds after the set, so the quality is touched just when
    // 16:9 has arrived there.
    if (!ds || ds->aspect != ASPECT_16_9) return;
    // At 16:9, LP and EP are raised with any audio, SP only beside LPCM: SP with AC-3 stays SP.
    if (ds->videoQuality == VQ_LP || ds->videoQuality == VQ_EP ||
        (ds->videoQuality == VQ_SP && ds->audioType == AUDIO_LPCM))
        ds->videoQuality = VQ_HQ;
}

// The queue is pumped even when there is no dialog. Handlers can run inside this call, so a caller
// must test m_pProgressDlg again afterwards.
void CDiscSettingPanel::ShowProgress(LPCWSTR text, int percent) {
    CProgressDlg* dlg = m_pProgressDlg.get();
    if (dlg && dlg->GetSafeHwnd()) {
        dlg->SetText(text, FALSE);
        dlg->SetWindowText(ProgressCaption(percent));
        dlg->SetPos(percent, FALSE);
        dlg->Invalidate();
    }
    PumpQueuedMessages();
}

// The result is 1 only after the full route with the dialog. A refused call and the short route,
// which does apply the profile, both give 0.
int CDiscSettingPanel::ApplyDiscSettings(BOOL bFull, int nPreviewRebuild, BOOL bOnlyWithManyTitles) {
    // A handler run from the progress path's pumps changes the settings but applies nothing; a
    // 4000 from elsewhere may have set the ready flag meanwhile, so the running apply counts too.
    if (m_bReady != TRUE || m_bApplying) return 0;

    // Stays 0 when the engine or its title list cannot be had.
    LONG titleCount = 0;
    if (m_pEngine) {
        rf::ComPtr<IOXUTitleList> titles;
        if (SUCCEEDED(m_pEngine->QueryInterface(__uuidof(IOXUTitleList), titles.put_void())) && titles)
            titleCount = titles->GetTitleCount();
    }
    if (bOnlyWithManyTitles && titleCount < kManyTitles) bFull = FALSE;
    if (!bFull) {
        if (m_pCinebay) m_pCinebay->ApplyProfile(true);
        return 0;
    }

    m_pProgressDlg.reset();
    m_bReady = TRUE;
    if (!m_pCinebay) return 0;
    m_pProgressDlg = std::make_unique<CProgressDlg>(this);
    // Set before the dialog is created, because the pumps from here on can bring a handler back
    // into this method.
    m_bApplying = true;

    {
        CWaitCursor wait;
        CProgressDlg* dlg = m_pProgressDlg.get();
        // A failed creation does not stop the apply. The profile callback then removes itself at
        // its first tick, and the menu loop is not entered.
        if (dlg->Create(IDD_PROGRESS, this)) {
            // This is the page's own SetWindowPos: it puts the page behind the dialog in the
            // window order without moving, sizing or activating it.
            SetWindowPos(dlg, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            dlg->SetWindowText(ProgressCaption(0));
            dlg->ShowBar(FALSE, SW_SHOW);
            dlg->ShowBar(TRUE, SW_HIDE);
            dlg->EnableCancel(FALSE);
            dlg->SetFocus();
            dlg->UpdateData(TRUE);
            dlg->CenterWindow();
            dlg->Show(SW_SHOW);
        }
        // Also the stop sign for the menu loop: a handler that sets it back to TRUE ends the wait.
        m_bReady = FALSE;
        if (dlg->GetSafeHwnd()) dlg->Invalidate();
        PumpQueuedMessages();

        ShowProgress(Text(L"IDS_UPDATING_DATA_TITLEPROFILE_CAPTION"), 0);

        m_nProgressStart = kProfileStart;
        m_nProgressEnd = kProfileEnd;
        Cinebay::SetProfileProgressCallback(&CDiscSettingPanel::ProfileProgressThunk, this);
        m_pCinebay->ApplyProfile(true);
        // The callback holds a bare pointer to this page, so it is removed as soon as the profile
        // is done.
        Cinebay::SetProfileProgressCallback(nullptr, nullptr);
        PumpQueuedMessages();

        // The display page rebuilds its preview; the engine's job is waited for here.
        if (g_pPanelManager)
            g_pPanelManager->RouteSendMessage(kMsgRefreshPreview, reinterpret_cast<WPARAM>(m_hWnd),
                                              static_cast<LPARAM>(nPreviewRebuild & 0xFFFF), nullptr);
        const CString menuPages = Text(L"IDS_UPDATING_MENUPAGES_CAPTION");
        rf::ComPtr<IOXUMenuAuthoring> menus;
        if (SUCCEEDED(m_pCinebay->QueryEngine(&menus)) && menus) {
            menus->SuspendUpdates(0);
            menus->StartPendingJob();
            const clock_t t0 = clock();
            while (!menus->IsJobDone() && !m_bReady && m_pProgressDlg && m_pProgressDlg->GetSafeHwnd()) {
                // After a whole second the dialog announces itself, so the main window waits.
                if ((clock() - t0) / CLOCKS_PER_SEC > 0) m_pProgressDlg->Show(SW_SHOW);
                const LONG jobPercent = std::clamp<LONG>(menus->GetJobPercent(), 0, 100);
                // A job at 50 per cent gives 50 * 34 * 0.01 + 65 = 82. A finished job gives 99, so
                // 100 is left for the step after the loop.
                ShowProgress(menuPages, static_cast<int>(jobPercent * kMenuJobShare * 0.01 + kMenuJobStart));
                ::Sleep(kStepSleepMs);
            }
            // The loop also ends when the dialog goes or the page turns ready. A job still running
            // then is cancelled instead of going on unattended.
            if (!menus->IsJobDone()) menus->CancelJob();
            menus->SuspendUpdates(1);
        }

        ::Sleep(kStepSleepMs);
        ShowProgress(menuPages, 100);

        // The dialog goes first and both flags are put back before the pump, so a handler run by
        // it finds the page ready again.
        m_pProgressDlg.reset();
        m_bReady = TRUE;
        m_bApplying = false;
        // The dialog's end (6628, posted as it went) enables the main panel and the host again.
        PumpQueuedMessages(kMsgModalEnd, kMsgModalEnd);
    }
    return 1;
}

int CDiscSettingPanel::OnProfileProgress(void* context, int percent, const wchar_t* /*text*/) {
    auto* page = static_cast<CDiscSettingPanel*>(context);
    CProgressDlg* dlg = page ? page->m_pProgressDlg.get() : nullptr;
    if (!dlg || !dlg->GetSafeHwnd()) {
        // With the dialog gone there is nothing to report to, so the callback takes itself off.
        Cinebay::SetProfileProgressCallback(nullptr, nullptr);
        return 0;
    }
    // The caption is looked up once and kept by the page, as ticks may come often.
    if (!page->m_bProfileCaptionRead) {
        page->m_strProfileCaption = Text(L"IDS_UPDATING_DATA_TITLEPROFILE_CAPTION");
        page->m_bProfileCaptionRead = true;
    }
    const int start = page->m_nProgressStart, end = page->m_nProgressEnd;
    // Maps the profile's own percentage into the page's range: with 0 to 65, 40 gives 26, and 50
    // gives 32.5, cut to 32.
    const int pos = static_cast<int>(start + (end - start) * static_cast<double>(percent) / 100);
    page->ShowProgress(page->m_strProfileCaption, pos);
    return 1;
}

// Fits the callback's signature, which has no result, and drops the one OnProfileProgress gives.
void CDiscSettingPanel::ProfileProgressThunk(void* context, int percent, const wchar_t* text) {
    OnProfileProgress(context, percent, text);
}
