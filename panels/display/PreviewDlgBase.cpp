/*
 * Moves the playback state of a full-screen preview along on two timers. Bar messages enter
 * through HandleShared, where a slider move or chapter pick stores a target and sets the refresh
 * word instead of seeking there and then. TickPlayback acts on that word: one timer copies the
 * engine's position to the bar, the other carries out the waiting seek. The interfaces come from
 * TakeEngine; without a playback interface a tick just keeps the bar's focus and expires the tip.
 */
#include "panels/display/PreviewDlgBase.h"

#include "audio/QVAuMixer.h"
#include "core/TimeCode.h"
#include "project/Cinebay.h"
#include "res/resource.h"
#include "skin/NoSlider.h"

namespace {

constexpr UINT kMasterLine = 0xFFFF;

struct FastForwardStep {
    float rate;
    LPCWSTR tip;   // null: normal speed, the tip hidden
};
constexpr FastForwardStep kFastForward[] = {
    {1.0f, nullptr}, {2.0f, L"2X"}, {4.0f, L"4X"}, {8.0f, L"8X"}, {16.0f, L"16X"},
};
constexpr int kFastForwardSteps = static_cast<int>(sizeof(kFastForward) / sizeof(kFastForward[0]));

// position x numerator / denominator in 128 bits, 0 for a denominator below 1.
LONGLONG Scale(LONGLONG position, LONGLONG numerator, LONGLONG denominator) {
    if (denominator < 1) return 0;
    // The widening comes before the multiplication, so a product beyond 64 bits survives until the
    // division brings it back. Position 250 of a range of 1000 over a duration of 36000000000
    // gives 9000000000; fractions are cut off.
    return static_cast<LONGLONG>(static_cast<__int128>(position) * numerator / denominator);
}

}  // namespace

CPreviewDlgBase::CPreviewDlgBase(CWnd* parent) : CDialog(IDD_FULLSCREEN_PREVIEW, parent), m_pParent(parent) {}

CPreviewDlgBase::~CPreviewDlgBase() {
    if (m_hWnd) DestroyWindow();
}

void CPreviewDlgBase::TakeEngine(Cinebay* cinebay) {
    m_pCinebay = cinebay;
    // A null project is stored, but the interfaces taken earlier stay as they are.
    if (!cinebay) return;
    cinebay->QueryEngine(&m_pEngine);
    cinebay->QueryEngine(&m_pChapterList);
    cinebay->QueryEngine(&m_pTitlePlayback);
    cinebay->QueryEngine(&m_pMediaList);
    cinebay->QueryEngine(&m_pTitleList);
    cinebay->QueryEngine(&m_pTimeline);
}

void CPreviewDlgBase::PreSubclassWindow() {
    ModifyStyle(WS_CAPTION, 0);
    CDialog::PreSubclassWindow();
}

void CPreviewDlgBase::CoverScreen() {
    ModifyStyle(WS_CAPTION, 0);
    m_rcFullScreen.SetRect(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
    // SWP_FRAMECHANGED makes Windows work out the frame again; without it the style change above
    // would not show in the window's borders.
    SetWindowPos(nullptr, 0, 0, m_rcFullScreen.Width(), m_rcFullScreen.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void CPreviewDlgBase::StartTimers() {
    m_nTimer1 = SetTimer(kTimerRefresh, kTimerPeriod, nullptr);
    m_nTimer2 = SetTimer(kTimerSeek, kTimerPeriod, nullptr);
    m_nKeepRefreshing = 1;
    m_nRefresh = kRefreshPosition;
}

void CPreviewDlgBase::KillTimers() {
    if (m_nTimer1) KillTimer(m_nTimer1);
    if (m_nTimer2) KillTimer(m_nTimer2);
    // Zeroed ids make a second call do nothing.
    m_nTimer1 = m_nTimer2 = 0;
}

void CPreviewDlgBase::CreateRateTip() {
    // The offset has to come before Create, because the tip places its window from the rectangle
    // while it initialises. On a screen 1920 wide the tip spans x 1840 to 1876.
    m_tip.OffsetTipRect(::GetSystemMetrics(SM_CXSCREEN) - 80, 40);
    m_tip.Create(this);
}

void CPreviewDlgBase::CreateBar() {
    m_bar.OffsetBarRect(0, ::GetSystemMetrics(SM_CYSCREEN) - CPlaybackPanel::kHeight);
    m_bar.Create(IDD_PLAYBACK_PANEL, this);
    m_bar.SetMode(CPlaybackPanel::kModePlayback);
    // Without a mixer the bar keeps the volume and mute it was created with.
    if (CQVAuMixer* mixer = GetMixerSingleton()) {
        int mute = 0;
        mixer->GetPlayMute(kMasterLine, &mute);
        m_bar.SetVolume(mute ? TRUE : FALSE, mixer->GetPlayVol());
    }
}

void CPreviewDlgBase::PlaceRenderBar() {
    if (!m_pRenderBar) return;
    // SetOwner hands back the owner before this one, which ReturnRenderBar needs to undo the
    // change.
    m_hRenderBarOwner = m_pRenderBar->SetOwner(m_hWnd);
    CRect window;
    GetWindowRect(&window);
    // The corner is taken from the window's present rectangle, so CoverScreen must have sized the
    // dialog first.
    m_pRenderBar->MoveTo(window.right - m_pRenderBar->GetWidth(), window.bottom - m_pRenderBar->GetHeight());
}

void CPreviewDlgBase::ReturnRenderBar() {
    if (!m_pRenderBar) return;
    m_pRenderBar->SetOwner(m_hRenderBarOwner);
    m_pRenderBar->SetBackground(nullptr);
    // Forgetting the bar turns a second call into a no-op, so the saved owner is restored once.
    m_pRenderBar = nullptr;
    m_hRenderBarOwner = nullptr;
}

void CPreviewDlgBase::HideTip() {
    if (m_tip.IsShown()) m_tip.Show(FALSE);
}

void CPreviewDlgBase::RestoreCursor() {
    // ShowCursor works on a counter, not a switch. The flag pairs one show with one hide; an extra
    // show would leave the counter too high for the next hide to take effect.
    if (m_bCursorShown) return;
    ::ShowCursor(TRUE);
    m_bCursorShown = TRUE;
}

void CPreviewDlgBase::RepaintBar() {
    if (m_bar.GetSafeHwnd()) m_bar.Invalidate(FALSE);
}

void CPreviewDlgBase::TickPlayback(UINT_PTR id, bool resetAtEnd) {
    if (m_bar.GetSafeHwnd()) m_bar.TakeFocus();
    // The division drops the remainder: 2999 clock counts still give 2 and keep the tip, 3000 give
    // 3 and hide it. The test runs on ticks, so the tip can outlast its time by about one timer
    // period.
    if (m_tip.IsShown() && (g_playbackPanelClock.Now() - m_tipShownAt) / 1000 >= kTipSeconds) m_tip.Show(FALSE);
    if (!m_pTitlePlayback) return;
    // The word and the timer id must both match, so a tick does a refresh, a seek or neither, and
    // a waiting seek holds back the read-out until it is done.
    if (m_nRefresh == kRefreshPosition && id == kTimerRefresh) {
        m_llDuration = m_pTitlePlayback->GetDuration();
        LONGLONG position = 0;
        // With no duration there is nothing to scale the slider by, so it is switched off and the
        // time reads as position 0.
        if (m_llDuration != 0) {
            position = m_pTitlePlayback->GetPosition();
            m_bar.SetItemState(CPlaybackPanel::kSeekSlider, TRUE);
            m_bar.SetPosition(position, m_llDuration);
        } else {
            m_bar.SetItemState(CPlaybackPanel::kSeekSlider, FALSE);
        }
        m_bar.SetText(CPlaybackPanel::kTimeText, FormatTimeCode(position));
        if (m_pTitlePlayback->GetState() == 3) {
            if (resetAtEnd) m_bar.SetPosition(0, m_llDuration);
            m_bar.SetItemState(CPlaybackPanel::kPlay, TRUE);
            // Going idle at the end stops later ticks from moving the bar again until play, fast
            // forward or a seek changes the word.
            m_nRefresh = kRefreshIdle;
        }
        RepaintBar();
    } else if (m_nRefresh == kRefreshSeek && id == kTimerSeek) {
        // Seeking here, not in the slider message, folds a fast drag into one seek per tick, to
        // the latest target.
        m_pTitlePlayback->Seek(m_llSeekTarget);
        const LONGLONG position = m_pTitlePlayback->GetPosition();
        m_bar.SetText(CPlaybackPanel::kTimeText, FormatTimeCode(position));
        // Pause and stop clear m_nKeepRefreshing. A seek made then shows its new place once and
        // goes back to idle; during playback the read-out takes over again.
        if (m_nKeepRefreshing == 0) {
            m_nRefresh = kRefreshIdle;
            m_bar.SetItemState(CPlaybackPanel::kSeekSlider, m_llDuration != 0);
            if (m_llDuration != 0) m_bar.SetPosition(position, m_llDuration);
        } else {
            m_nRefresh = kRefreshPosition;
        }
        RepaintBar();
    }
}

void CPreviewDlgBase::OnFastForward() {
    m_nKeepRefreshing = 1;
    m_nRefresh = kRefreshPosition;
    // Steps run from 0 to 4 and wrap, so a press at 16X returns to normal speed.
    m_nFastForward = (m_nFastForward + 1) % kFastForwardSteps;
    const FastForwardStep& step = kFastForward[m_nFastForward];
    if (m_pTitlePlayback) m_pTitlePlayback->SetRate(step.rate);
    if (step.tip) {
        m_tipShownAt = g_playbackPanelClock.Now();
        m_tip.SetText(step.tip);
        m_tip.Show(TRUE);
        m_bar.SetItemState(CPlaybackPanel::kPlay, TRUE);
    } else {
        HideTip();
        m_bar.SetItemState(CPlaybackPanel::kPlay, FALSE);
    }
}

// Cases that break return FALSE, so the caller still passes the message on to the default
// handling; *result is written just before a TRUE return.
BOOL CPreviewDlgBase::HandleShared(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    switch (message) {
    case WM_PLAYBAR_CLOSE:
        Close();
        break;
    case WM_PLAYBAR_MUTE:
        // wParam tells whether sound is on, so 0 mutes.
        if (CQVAuMixer* mixer = GetMixerSingleton()) mixer->MutePlayLine(kMasterLine, wParam == 0);
        break;
    case WM_PLAYBAR_FASTFORWARD:
        OnFastForward();
        break;
    case WM_PLAYBAR_SHOWHIDE:
        // A repeated hide is ignored here and a repeated show in RestoreCursor, which keeps the
        // cursor counter balanced.
        if (wParam == 0 && m_bCursorShown) {
            ::ShowCursor(FALSE);
            m_bCursorShown = FALSE;
        } else if (wParam != 0) {
            RestoreCursor();
        }
        break;
    case WM_SLIDER_POS: {
        const auto* slider = reinterpret_cast<const CNoSlider*>(lParam);
        if (!slider) break;
        if (wParam == CPlaybackPanel::kSeekSlider) {
            if (m_pTitlePlayback) {
                // The slider's own range is scaled to the title's duration; the seek itself waits
                // for the seek timer.
                m_llSeekTarget = Scale(slider->GetPos(), m_pTitlePlayback->GetDuration(), slider->GetRange());
                m_nRefresh = kRefreshSeek;
            }
        } else if (wParam == CPlaybackPanel::kVolumeSlider && slider->GetRange() > 0) {
            if (CQVAuMixer* mixer = GetMixerSingleton())
                mixer->SetPlayVol(static_cast<double>(slider->GetPos()) / slider->GetRange());
        }
        break;
    }
    case WM_SLIDER_MARK:
        if (wParam == CPlaybackPanel::kSeekSlider && m_pChapterList && m_pTitlePlayback) {
            // lParam is the index of the picked chapter, turned into a time that takes the same
            // path as a slider move.
            m_llSeekTarget = m_pChapterList->GetChapterTime(m_pTitlePlayback->GetCurrentTitle(), static_cast<LONG>(lParam));
            m_nRefresh = kRefreshSeek;
        }
        break;
    case kMsgEndPreviewAtOnce:
        EndDialog(IDCANCEL);
        break;
    case WM_POWERBROADCAST:
        // A suspend stops playback through the bar, which tells the dialog to stop.
        if ((wParam == PBT_APMQUERYSUSPEND || wParam == PBT_APMSUSPEND) && m_bar.GetSafeHwnd()) m_bar.DoStop();
        *result = 0;
        return TRUE;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        // Before the brush is made, the colour messages fall through to the default colours.
        if (!m_brush) break;
        *result = reinterpret_cast<LRESULT>(m_brush.get());
        return TRUE;
    default:
        break;
    }
    return FALSE;
}
