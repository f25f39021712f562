/*
 * Runs a disc preview over the whole screen, driven from three sides: play-bar messages reach
 * WindowProc, the engine reports through OnEngineEvent, and two timers go to TickPlayback.
 * OnInitDialog settles the menu mode, hands the engine this window and registers the dialog as
 * callback context; Close withdraws the callbacks and puts back the page noted at opening.
 * SetEngine has to come before the dialog opens, since the set-up works on the interfaces it
 * fetches. m_nKeepRefreshing and m_nRefresh change together: play and title events set them, while
 * stop, failure and Close reset them.
 */
#include "panels/display/DiscPrvwDlg.h"

#include "core/ErrorText.h"
#include "core/LangStringTable.h"
#include "core/ModuleMessages.h"
#include "core/SystemInfo.h"
#include "panels/main/PanelManager.h"
#include "project/Cinebay.h"

namespace {

// Menu flag bits: 0 the disc has no menu; 5 and 6 are what disc playback adds to the word.
constexpr ULONGLONG kNoMenuFlag = 0x1;
constexpr ULONGLONG kDiscPlaybackFlags = 0x60;
constexpr LONG kTitleDomain = 4;
constexpr LONGLONG kMarkUnit = 100000;   // chapter marks in units of 10 ms

// The engine's third menu callback during disc playback: nothing to do.
LONG CALLBACK IgnoreMenuEvent(void*, LONG, LONG, LONG) { return 0; }

// Disc types without disc menus: DVD-VR, DivX, BDAV, AVCREC.
bool IsMenulessDiscType(LONG type) { return type == 6 || type == 7 || type == 8 || type == 12; }

}  // namespace

CDiscPrvwDlg::CDiscPrvwDlg(CWnd* parent) : CPreviewDlgBase(parent) {}

// Destroys the window while WindowProc is still this class's, so that WM_DESTROY gives back the
// render bar, stops the timers and turns the screen saver on again.
CDiscPrvwDlg::~CDiscPrvwDlg() {
    if (m_hWnd) DestroyWindow();
}

void CDiscPrvwDlg::SetEngine(Cinebay* cinebay) {
    TakeEngine(cinebay);
    if (!cinebay) return;
    cinebay->QueryEngine(&m_pMenuAuthoring);
    cinebay->QueryEngine(&m_pClipPlayback);
}

// Comes before the menu view is set up, at opening and at a restart, so that the title player no
// longer has a window when the menu is drawn.
void CDiscPrvwDlg::ClearVideoWindow() {
    if (!m_pTitlePlayback) return;
    const RECT none = {};
    m_pTitlePlayback->SetVideoWindow(nullptr, &none);
}

void CDiscPrvwDlg::SetUpMenuPlayback() {
    if (!m_pMenuAuthoring) return;
    m_pMenuAuthoring->SetCallback3(&IgnoreMenuEvent, nullptr);
    // The bits are ORed in, so the rest of the word stays and a restart adds nothing more: 0x08
    // becomes 0x68 and then remains 0x68.
    m_pMenuAuthoring->SetMenuFlags(m_pMenuAuthoring->GetMenuFlags() | kDiscPlaybackFlags);
    m_pMenuAuthoring->SetPlayMode(1);
}

BOOL CDiscPrvwDlg::OnInitDialog() {
    BeginWaitCursor();
    // Read before any set-up touches the engine's view; Close sets this page again.
    if (m_pMenuAuthoring) m_pMenuAuthoring->GetCurrentPage(&m_llKeptMenu, &m_llKeptPage);
    CoverScreen();

    // The no-menu flag decides first, the disc type only when that flag is clear. With neither
    // interface present the mode stays 1.
    m_nMenuMode = 1;
    if (m_pMenuAuthoring && (m_pMenuAuthoring->GetMenuFlags() & kNoMenuFlag)) m_nMenuMode = 2;
    else if (m_pEngine && IsMenulessDiscType(m_pEngine->GetDiscType())) m_nMenuMode = 2;

    if (m_pMenuAuthoring) {
        m_nPreviewQuality = m_pCinebay ? m_pCinebay->GetMenuPreviewQuality() : 0;
        m_pMenuAuthoring->SetPreviewQuality(m_nPreviewQuality);
        m_pMenuAuthoring->SetupFullScreenView(m_hWnd, &m_rcFullScreen, m_nMenuMode);
        // The engine is given a bare pointer to the dialog, so Close has to clear the callback
        // before the dialog goes.
        m_pMenuAuthoring->SetCallback2(&CDiscPrvwDlg::OnEngineEvent, this);
        if (m_nMenuMode == 1) {
            ClearVideoWindow();
            SetUpMenuPlayback();
        }
        m_pMenuAuthoring->ShowView(TRUE);
        m_pMenuAuthoring->Redraw(2);
        m_pMenuAuthoring->SuspendUpdates(1);
    }
    EndWaitCursor();

    StartTimers();
    CreateRateTip();
    // The thumbnail is the title preview's business.
    m_bar.EnableItem(CPlaybackPanel::kSetThumbnail, FALSE);
    m_bar.SetItemState(CPlaybackPanel::kPlay, FALSE);
    CreateBar();

    m_brush.reset(::CreateSolidBrush(RGB(0, 0, 0)));
    // WM_DESTROY switches it on again, whichever way the window goes.
    SetScreenSaverActive(FALSE);
    PlaceRenderBar();
    return CPreviewDlgBase::OnInitDialog();
}

// State 3 in menu mode sets the menu up afresh without a call to Play; otherwise clip playback is
// told to play. Either way a fast forward in progress ends and the rate returns to 1.0.
void CDiscPrvwDlg::OnPlay() {
    m_nKeepRefreshing = 1;
    m_nRefresh = kRefreshPosition;
    if (m_pTitlePlayback && m_pTitlePlayback->GetState() == 3 && m_nMenuMode == 1) {
        // The disc ended: it starts again from its menu.
        BeginWaitCursor();
        ClearVideoWindow();
        if (m_pMenuAuthoring) {
            m_pMenuAuthoring->SetViewWindow(m_hWnd, &m_rcFullScreen);
            SetUpMenuPlayback();
            m_pMenuAuthoring->ShowView(TRUE);
            m_pMenuAuthoring->Redraw(2);
            m_pMenuAuthoring->SuspendUpdates(1);
        }
        EndWaitCursor();
    } else if (m_pClipPlayback) {
        m_pClipPlayback->Play();
    }
    HideTip();
    m_nFastForward = 0;
    if (m_pTitlePlayback) m_pTitlePlayback->SetRate(1.0f);
}

void CDiscPrvwDlg::OnStop(bool pause) {
    m_nKeepRefreshing = 0;
    m_nRefresh = kRefreshIdle;
    HideTip();
    if (!m_pClipPlayback) return;
    if (pause) m_pClipPlayback->Pause();
    else m_pClipPlayback->Stop();
}

// The engine gets the new rectangle before playback restarts. Stop and play go through the bar,
// not straight to OnStop and OnPlay, and are left out while the bar has no window.
void CDiscPrvwDlg::OnRelayout() {
    CoverScreen();
    if (m_pMenuAuthoring) m_pMenuAuthoring->SetViewWindow(m_hWnd, &m_rcFullScreen);
    if (m_bar.GetSafeHwnd()) {
        m_bar.DoStop();
        m_bar.DoPlay();
    }
}

void CDiscPrvwDlg::Close() {
    m_nKeepRefreshing = 0;
    m_nRefresh = kRefreshIdle;
    if (m_pTitlePlayback) {
        // The chapter is closed before its title; a negative index means that none is open.
        if (m_pTitlePlayback->GetCurrentChapter() >= 0) m_pTitlePlayback->CloseChapter();
        if (m_pTitlePlayback->GetCurrentTitle() >= 0) m_pTitlePlayback->CloseTitle();
        m_pTitlePlayback->SetEventCallback(nullptr, nullptr);
        ClearVideoWindow();
    }
    if (m_pMenuAuthoring) {
        m_pMenuAuthoring->SetCallback3(nullptr, nullptr);
        m_pMenuAuthoring->SetCallback2(nullptr, nullptr);
        m_pMenuAuthoring->PrepareDiscPlayback();
        m_pMenuAuthoring->Redraw(1);
        if (g_pPanelManager)
            g_pPanelManager->RouteSendMessage(kMsgRefreshPreview, 0, kRefreshPreviewRebuildView | kRefreshPreviewRunJob, nullptr);
        // Set after the rebuild message, so that the page kept at opening is the one left current.
        m_pMenuAuthoring->SetCurrentPage(m_llKeptMenu, m_llKeptPage);
    }
    RestoreCursor();
    EndDialog(IDCANCEL);
}

// Fits the bar to where playback now is. Without the menu interface the domain stays 0, which is
// not a title, so the title controls go off.
void CDiscPrvwDlg::OnTitleEvent() {
    m_nFastForward = 0;
    LONG domain = 0, title = -1, chapter = -1;
    if (m_pMenuAuthoring) m_pMenuAuthoring->GetPlaybackLocation(&domain, &title, &chapter);
    if (domain != kTitleDomain) {
        m_bar.EnableItem(CPlaybackPanel::kFastForward, FALSE);
        m_bar.EnableItem(CPlaybackPanel::kPrevChapter, FALSE);
        m_bar.EnableItem(CPlaybackPanel::kNextChapter, FALSE);
        m_bar.SetItemState(CPlaybackPanel::kSeekSlider, FALSE);
    } else {
        m_nKeepRefreshing = 1;
        m_nRefresh = kRefreshPosition;
        m_bar.EnableItem(CPlaybackPanel::kFastForward, TRUE);
        m_bar.SetItemState(CPlaybackPanel::kSeekSlider, TRUE);
        m_bar.RemoveAllChapterMarks();
        const LONG chapters = m_pChapterList ? m_pChapterList->GetChapterCount(title) : 0;
        // A single chapter gets no marks. Position and total are divided by the same unit, which
        // keeps their ratio: a chapter at 12.5 s of a 60 s title becomes 1250 of 6000.
        if (chapters >= 2 && m_pTitlePlayback) {
            const LONGLONG total = m_pTitlePlayback->GetDuration() / kMarkUnit;
            for (LONG i = 0; i < chapters; ++i)
                m_bar.AddChapterMark(static_cast<int>(m_pChapterList->GetChapterTime(title, i) / kMarkUnit),
                                     static_cast<int>(total));
        }
    }
    if (m_pClipPlayback && m_pClipPlayback->GetState() == 1) m_bar.SetItemState(CPlaybackPanel::kPause, TRUE);
    RepaintBar();
}

void CDiscPrvwDlg::OnPlaybackFailed() {
    // Refreshing ends before the message box opens, because its modal loop goes on delivering
    // timer messages.
    m_nKeepRefreshing = 0;
    m_nRefresh = kRefreshIdle;
    HideTip();
    if (m_pClipPlayback) m_pClipPlayback->Stop();
    wchar_t text[512] = L"";
    GetErrorText(OXU_E_PLAYBACK_FAILED, text, static_cast<UINT>(std::size(text)), FALSE);
    ::MessageBoxW(m_hWnd, text, LangText(L"IDS_PRODUCT_NAME"), MB_ICONEXCLAMATION);
}

LONG CALLBACK CDiscPrvwDlg::OnEngineEvent(void* context, LONG event, LONG a, LONG b) {
    auto* dialog = static_cast<CDiscPrvwDlg*>(context);
    if (!dialog) return 0;
    switch (event) {
    case 4:
        dialog->OnTitleEvent();
        break;
    case 21:
        dialog->m_bar.SetItemState(CPlaybackPanel::kPause, TRUE);
        dialog->RepaintBar();
        break;
    case 26:
        dialog->OnPlaybackFailed();
        break;
    case 27:
        // Stream -1 selects mode 0, any other stream mode 3: a = 2 gives (3, 2, b).
        if (dialog->m_pTitlePlayback) dialog->m_pTitlePlayback->SetSubtitleMode(a != -1 ? 3 : 0, a, b);
        break;
    default:
        break;
    }
    return 1;
}

LRESULT CDiscPrvwDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    switch (message) {
    case WM_PLAYBAR_PLAY:
        OnPlay();
        break;
    case WM_PLAYBAR_PAUSE:
        OnStop(true);
        break;
    case WM_PLAYBAR_STOP:
        OnStop(false);
        break;
    // Listed so that it does not fall through to HandleShared.
    case WM_PLAYBAR_SETTHUMBNAIL:
        break;
    case kMsgRelayout:
        OnRelayout();
        break;
    case WM_DESTROY:
        ReturnRenderBar();
        KillTimers();
        SetScreenSaverActive(TRUE);
        break;
    case WM_TIMER:
        // These two timers are consumed here; any other goes on to the base class.
        if (wParam == kTimerRefresh || wParam == kTimerSeek) {
            TickPlayback(wParam, true);
            return 0;
        }
        break;
    default:
        if (HandleShared(message, wParam, lParam, &result)) return result;
        break;
    }
    return CPreviewDlgBase::WindowProc(message, wParam, lParam);
}
