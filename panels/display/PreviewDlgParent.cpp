/*
 * Plays a title on a child window and carries the user's choice of thumbnail back to the engine.
 * SetSource must run before the dialog opens; OnInitDialog then builds the window and starts the
 * timers, and the first tick starts playback. Bar messages steer the engine and the refresh word
 * together, and choosing a thumbnail merely records a position. Close detaches the engine from the
 * dialog and ends it, after which WM_DESTROY reaches OnDestroyWindow, where the recorded position
 * is stored and the parent and panels are told.
 */
#include "panels/display/PreviewDlgParent.h"

#include "burn/ProgressDlg.h"
#include "core/ModuleMessages.h"
#include "core/SystemInfo.h"
#include "panels/main/PanelManager.h"
#include "project/Cinebay.h"
#include "res/resource.h"

namespace {

constexpr LONG kSlideShowKind = 2;
constexpr LONG kSlideShowHandleKind = 5;
// Dividing by this brings 64-bit times into the int range of the marks: two hours, 72000000000
// units of 100 ns, become 720000.
constexpr LONGLONG kMarkUnit = 100000;   // chapter marks in units of 10 ms
constexpr UINT kVideoWindowId = 1;
// The snapshot callback's report types: 2 done (the dialog hides), 3 nothing to wait for.
constexpr LONG kSnapshotDone = 2;
constexpr LONG kSnapshotQuiet = 3;
// The mouse messages the snapshot callback lets through, so the drawn Cancel works.
constexpr UINT kFirstMouseMessage = 0x200;
constexpr UINT kLastMouseMessage = 0x20D;

void RoutePost(UINT message, WPARAM wParam, LPARAM lParam) {
    if (g_pPanelManager) g_pPanelManager->RoutePostMessage(message, wParam, lParam, nullptr);
}

}  // namespace

CPreviewDlgParent::CPreviewDlgParent(CWnd* parent)
    : CPreviewDlgBase(parent), m_pSnapshot(std::make_unique<CProgressDlg>(this)) {
    // Made now, before the preview has a window, and hidden until a snapshot needs it.
    m_pSnapshot->Create(IDD_PROGRESS, this);
}

CPreviewDlgParent::~CPreviewDlgParent() {
    // Destroying the window here lets WM_DESTROY still reach this class's WindowProc. In the base
    // destructor this part of the object would already be gone and OnDestroyWindow would not run.
    if (m_hWnd) DestroyWindow();
    // The progress dialog goes after the window, because OnDestroyWindow uses m_pSnapshot without
    // testing the pointer.
    m_pSnapshot.reset();
}

void CPreviewDlgParent::SetSource(Cinebay* cinebay, int title, int chapter) {
    TakeEngine(cinebay);
    m_nTitle = title;
    m_nChapter = chapter;
}

BOOL CPreviewDlgParent::OnInitDialog() {
    // The dialog stays hidden while it is resized and filled, and appears once its parts and the
    // black brush are ready.
    ShowWindow(SW_HIDE);
    CoverScreen();
    // The video window takes its size from m_rcFullScreen, which CoverScreen has just set.
    m_video.Create(AfxRegisterWndClass(0), L"", WS_CHILD | WS_VISIBLE, m_rcFullScreen, this, kVideoWindowId);
    StartTimers();
    CreateRateTip();
    CreateBar();
    // The first-play video is not in the title list, so its kind stays -1 and it is never taken
    // for a slide show.
    if (m_pTitleList && m_nTitle != kOxuFirstPlay) m_nTitleKind = m_pTitleList->GetTitleKind(m_nTitle);
    m_brush.reset(::CreateSolidBrush(RGB(0, 0, 0)));
    CPreviewDlgBase::OnInitDialog();
    ShowWindow(SW_SHOW);
    PlaceRenderBar();
    SetScreenSaverActive(FALSE);
    return TRUE;
}

void CPreviewDlgParent::StartPlayback() {
    // A filled rectangle marks playback as started. It is set before the interface test, so a
    // preview that cannot play is not started again on each tick.
    m_rcVideo = m_rcFullScreen;
    if (!m_pTitlePlayback) return;   // nothing plays; the bar still closes the dialog
    m_pTitlePlayback->SetVideoWindow(m_video.GetSafeHwnd(), &m_rcVideo);
    // The engine now holds a raw pointer to this dialog, which Close takes back.
    m_pTitlePlayback->SetEventCallback(&CPreviewDlgParent::OnPlaybackEvent, this);
    if (m_nTitle != kOxuFirstPlay) {
        m_pTitlePlayback->CloseTitle();
        m_pTitlePlayback->PlayChapter(m_nTitle, 0, 1, 1);
        LONG chapters = m_pChapterList ? m_pChapterList->GetChapterCount(m_nTitle) : 0;
        // A single chapter would put one mark on the bar that divides nothing, so it gets none.
        if (chapters <= 1) chapters = 0;
        m_llDuration = m_pTitlePlayback->GetDuration();
        for (LONG i = 0; i < chapters; ++i)
            m_bar.AddChapterMark(static_cast<int>(m_pChapterList->GetChapterTime(m_nTitle, i) / kMarkUnit),
                                 static_cast<int>(m_llDuration / kMarkUnit));
        if (m_nTitleKind != kSlideShowKind && m_pMediaList) {
            // Stays -1 if GetItemInfo writes no position.
            LONGLONG position = -1;
            m_pMediaList->GetItemInfo(m_nTitle, &position);
            m_bar.SetCurrentMarkAt(position, m_llDuration);
        }
    } else {
        m_pTitlePlayback->CloseFirstPlay();
        m_pTitlePlayback->PlayFirstPlay(1, 1);
        // Matches the test in WM_PLAYBAR_SETTHUMBNAIL, which ignores the first-play video too.
        m_bar.EnableItem(CPlaybackPanel::kSetThumbnail, FALSE);
    }
    m_pTitlePlayback->Play();
    RepaintBar();
}

void CPreviewDlgParent::Close() {
    m_nKeepRefreshing = 0;
    // Timers run on until the window is destroyed; the idle word keeps their ticks away from the
    // title closed below.
    m_nRefresh = kRefreshIdle;
    if (m_pTitlePlayback) {
        // A negative number means that none is open, so there is nothing to close. The chapter is
        // closed before the title that holds it.
        if (m_pTitlePlayback->GetCurrentChapter() >= 0) m_pTitlePlayback->CloseChapter();
        if (m_pTitlePlayback->GetCurrentTitle() >= 0) m_pTitlePlayback->CloseTitle();
        if (m_nTitle == kOxuFirstPlay) m_pTitlePlayback->CloseFirstPlay();
        m_pTitlePlayback->SetEventCallback(nullptr, nullptr);
        const RECT none = {};
        m_pTitlePlayback->SetVideoWindow(nullptr, &none);
    }
    RoutePost(kMsgRefreshPreview, 0, kRefreshPreviewRebuildView | kRefreshPreviewRunJob);
    RestoreCursor();
    // Ending the modal loop leads to WM_DESTROY, and the thumbnail is stored there, not here.
    EndDialog(IDCANCEL);
}

void CPreviewDlgParent::TakeSlideThumbnail() {
    if (!m_pTitleList || !m_pTimeline) return;
    const LONG handle = m_pTitleList->GetTitle(m_nTitle, kSlideShowHandleKind);
    // The first clip's duration stands for every slide, so the arithmetic below assumes slides of
    // equal length.
    const LONGLONG slide = m_pTimeline->GetClipDuration(handle, 0);
    LONGLONG first = 0, second = 0, gap = 0;
    m_pTimeline->GetTitleTiming(handle, &first, &second, &gap);
    LONGLONG index = 0;
    if (first != -1 && gap != 0) {
        // Slides overlap by their transitions: each one owns the time up to the middle of the next.
        const LONGLONG middle = slide + gap / 2;
        const LONGLONG step = slide + gap;
        // With slide 50 and gap -10, middle is 45 and step 40. Position 30 stays on slide 0,
        // position 45 gives 1, and position 90 gives (90 - 45) / 40 + 1 = 2.
        if (m_llThumbnailPos >= middle && step > 0) index = (m_llThumbnailPos - middle) / step + 1;
    } else if (slide > 0) {
        // Without transitions the slides lie end to end, so 120 over slides of 50 gives 2. A zero
        // duration leaves index 0.
        index = m_llThumbnailPos / slide;
    }
    const LONG clip = static_cast<LONG>(index);
    m_pTimeline->SelectClip(handle, clip);
    wchar_t path[MAX_PATH] = L"";
    m_pTimeline->GetSlidePath(handle, clip, path, MAX_PATH);
    path[MAX_PATH - 1] = L'\0';
    // Without a path for the slide itself, its source picture is used; with neither, the slide
    // show keeps its thumbnail.
    if (!path[0]) {
        m_pTimeline->GetSlideSourcePath(handle, clip, path, MAX_PATH);
        path[MAX_PATH - 1] = L'\0';
    }
    if (!path[0]) return;
    // The engine keeps a copy of what it is handed.
    rf::UniqueBitmap bitmap(static_cast<HBITMAP>(::LoadImageW(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE)));
    if (bitmap) m_pTimeline->SetSlideShowThumbnail(handle, bitmap.get());
}

void CPreviewDlgParent::StoreThumbnail() {
    if (!m_pMediaList) return;
    // A local copy, since GetItemInfo below writes into it and the chosen position must stay as it
    // was.
    LONGLONG position = m_llThumbnailPos;
    // The first try passes FALSE and succeeds when the frame is at hand. If the engine answers
    // that it is not rendered, the same position is set again with TRUE, with the progress dialog
    // up and OnSnapshot reporting.
    if (m_pMediaList->SetItemThumbnailPos(m_nTitle, position, FALSE) == OXU_E_FRAME_NOT_RENDERED) {
        m_pMediaList->SetSnapshotCallback(&CPreviewDlgParent::OnSnapshot, this);
        if (m_pSnapshot->GetSafeHwnd()) {
            m_pSnapshot->Show(SW_HIDE);
            m_pSnapshot->ShowBar(FALSE, SW_SHOWNORMAL);
            m_pSnapshot->ShowBar(TRUE, SW_HIDE);
            m_pSnapshot->CenterWindow();
            m_pSnapshot->UpdateData(TRUE);
            m_pSnapshot->Show(SW_SHOW);
        }
        m_pMediaList->SetItemThumbnailPos(m_nTitle, position, TRUE);
        // The callback's context goes with this dialog.
        m_pMediaList->SetSnapshotCallback(nullptr, nullptr);
    }
    HBITMAP thumbnail = m_pMediaList->GetItemInfo(m_nTitle, &position);
    // GetSafeHwnd accepts a null pointer, so a preview opened without a parent posts nothing. The
    // bitmap remains the engine's, so the receiver must not delete it.
    if (m_pParent->GetSafeHwnd())
        m_pParent->PostMessage(WM_PREVIEW_THUMBNAIL, static_cast<WPARAM>(m_nTitle), reinterpret_cast<LPARAM>(thumbnail));
    RoutePost(kMsgRefreshPreview, static_cast<WPARAM>(m_nTitle), 0);
}

// Runs from WM_DESTROY while the window handle is still valid. The render bar goes back first,
// before its temporary owner disappears, and the snapshot window goes last, because StoreThumbnail
// may still show it.
void CPreviewDlgParent::OnDestroyWindow() {
    ReturnRenderBar();
    // Position 0 is a valid choice, the very first frame; -1 means none was made.
    const bool chosen = m_llThumbnailPos >= 0 && m_nTitle != kOxuFirstPlay;
    if (chosen && m_nTitleKind == kSlideShowKind) TakeSlideThumbnail();
    KillTimers();
    SetScreenSaverActive(TRUE);
    if (chosen) StoreThumbnail();
    if (m_pCinebay) m_pCinebay->NotifyModified();
    if (m_pSnapshot->GetSafeHwnd()) m_pSnapshot->DestroyWindow();
}

BOOL CALLBACK CPreviewDlgParent::OnSnapshot(void* context, LONG type, LONG value) {
    auto* dialog = static_cast<CPreviewDlgParent*>(context);
    if (!dialog || !dialog->m_pSnapshot) return TRUE;
    CProgressDlg& progress = *dialog->m_pSnapshot;
    if (!progress.GetSafeHwnd()) return TRUE;
    // The value is in tenths of a percent, so 455 shows as 45.
    progress.SetPos(value / 10, FALSE);
    CString text;
    text.Format(L"Snapshot progress  %d%% ", static_cast<int>(value / 10));
    progress.SetWindowText(text);
    if (type == kSnapshotQuiet) return TRUE;
    if (type == kSnapshotDone) progress.Show(SW_HIDE);
    MSG msg;
    // The engine calls this in the middle of its work, when the dialog's own message loop is not
    // running. Taking mouse messages for any window of the thread lets a click reach Cancel, while
    // posted messages outside the range stay queued.
    while (::PeekMessageW(&msg, nullptr, kFirstMouseMessage, kLastMouseMessage, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
        // Tested after each dispatched message, so the click that cancels ends the loop at once
        // and FALSE tells the engine to stop.
        if (progress.m_bCancelled) {
            progress.Show(SW_HIDE);
            return FALSE;
        }
    }
    return TRUE;
}

LONG CALLBACK CPreviewDlgParent::OnPlaybackEvent(void* context, LONG, LONG, LONG) {
    auto* dialog = static_cast<CPreviewDlgParent*>(context);
    if (!dialog) return 0;
    // Back at step 0, the next press of fast forward starts again at 2X.
    dialog->m_nFastForward = 0;
    dialog->HideTip();
    return 1;
}

LRESULT CPreviewDlgParent::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    switch (message) {
    case WM_PLAYBAR_PLAY:
        // Set together with the word, so that a seek made while playing returns to refreshing
        // instead of idling.
        m_nKeepRefreshing = 1;
        m_nRefresh = kRefreshPosition;
        if (m_pTitlePlayback) m_pTitlePlayback->Play();
        HideTip();
        m_nFastForward = 0;
        break;
    case WM_PLAYBAR_PAUSE:
        // Pause keeps the fast-forward step, unlike play and stop, so the next press goes on from
        // there.
        m_nKeepRefreshing = 0;
        m_nRefresh = kRefreshIdle;
        HideTip();
        if (m_pTitlePlayback) m_pTitlePlayback->Pause();
        break;
    case WM_PLAYBAR_STOP:
        m_nKeepRefreshing = 0;
        m_nRefresh = kRefreshIdle;
        HideTip();
        if (m_pTitlePlayback) m_pTitlePlayback->Stop();
        m_nFastForward = 0;
        break;
    case WM_PLAYBAR_SETTHUMBNAIL:
        if (m_pTitlePlayback && m_nTitle != kOxuFirstPlay) {
            // A later pick replaces this one, since nothing is written to the engine until the
            // window is destroyed.
            m_llThumbnailPos = m_pTitlePlayback->GetPosition();
            m_bar.MarkCurrentPosition();
            if (m_pCinebay) m_pCinebay->NotifyModified();
            RepaintBar();
        }
        break;
    case WM_DESTROY:
        OnDestroyWindow();
        break;
    case WM_TIMER:
        if (wParam == kTimerRefresh || wParam == kTimerSeek) {
            // Playback waits for the first tick, when the dialog and its video window are already
            // up. An empty rectangle means it has not started yet.
            if (m_rcVideo.IsRectEmpty() && m_video.GetSafeHwnd()) StartPlayback();
            TickPlayback(wParam, false);
            return 0;
        }
        break;
    default:
        if (HandleShared(message, wParam, lParam, &result)) return result;
        break;
    }
    return CPreviewDlgBase::WindowProc(message, wParam, lParam);
}

void RunTitlePreview(CWnd* parent, Cinebay* cinebay, int title, int chapter) {
    if (!cinebay) return;
    CPreviewDlgParent dialog(parent);
    dialog.SetSource(cinebay, title, chapter);
    // The render bar must be known before DoModal, because OnInitDialog places it.
    dialog.SetRenderBar(reinterpret_cast<IHostRenderBar*>(cinebay->GetHostValue()));
    dialog.DoModal();
}
