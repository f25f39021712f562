// CPreviewDlgBase: what the two full-screen previews share (CDiscPrvwDlg plays the disc,
// CPreviewDlgParent one title): the popup on IDD_FULLSCREEN_PREVIEW covering the screen, the
// control bar (CPlaybackPanel) at the bottom-left, the rate tip (CPrvwTip) near the top-right,
// the host's render bar at the bottom-right, timers 1 and 2 with the refresh words, fast
// forward, seeking, chapter picks, volume and mute, cursor hiding with the bar, power
// broadcasts and the black background. Each derived dialog opens, plays and closes in its own
// way. Engine interfaces are held as the project hands them out; every use tests for them.
#pragma once

#include "panels/display/PlaybackPanel.h"
#include "panels/display/PrvwTip.h"

#include "platform/base/Unique.h"
#include "project/EngineInterfaces.h"

#include <afxwin.h>

class Cinebay;

// Ends either preview at once, without its closing steps. Nothing in the module sends it.
constexpr UINT kMsgEndPreviewAtOnce = 0x120D5;

class CPreviewDlgBase : public CDialog {
public:
    enum { kTimerRefresh = 1, kTimerSeek = 2, kTimerPeriod = 250, kTipSeconds = 3 };
    // The refresh word: idle, the read-out follows playback on timer 1, a seek waits for timer 2.
    enum { kRefreshIdle = 0, kRefreshPosition = 1, kRefreshSeek = 2 };

    ~CPreviewDlgBase() override;

    // The host's render bar (Cinebay::GetHostValue), not owned.
    void SetRenderBar(IHostRenderBar* bar) { m_pRenderBar = bar; }

    // What the dialog holds now, for its openers' tests.
    CPlaybackPanel& Bar() { return m_bar; }
    CPrvwTip& Tip() { return m_tip; }
    int GetRefresh() const { return m_nRefresh; }
    int GetKeepRefreshing() const { return m_nKeepRefreshing; }
    int GetFastForwardStep() const { return m_nFastForward; }
    BOOL IsCursorShown() const { return m_bCursorShown; }
    LONGLONG GetSeekTarget() const { return m_llSeekTarget; }

protected:
    explicit CPreviewDlgBase(CWnd* parent);

    // Keeps the project and asks it for the interfaces both previews use.
    void TakeEngine(Cinebay* cinebay);
    // Caption style off, (0, 0) with the screen's size, which becomes the full-screen rectangle.
    void CoverScreen();
    void StartTimers();
    // The rate tip moved by (screen width - 80, 40) and created hidden.
    void CreateRateTip();
    // The bar moved by (0, screen height - 88), created, in playback mode, with the master mute
    // and volume.
    void CreateBar();
    // The dialog becomes the render bar's owner (the previous one kept) and the bar goes to the
    // bottom-right corner of the dialog's window.
    void PlaceRenderBar();
    // The previous owner back, no background, the bar forgotten.
    void ReturnRenderBar();
    void KillTimers();
    void HideTip();
    // Shows the cursor again when the bar's hiding took it away.
    void RestoreCursor();
    void RepaintBar();

    // Bar focus, tip expiry and the two refresh words. At the end of playback (state 3) the bar
    // goes back to 0 when resetAtEnd, else keeps its last position.
    void TickPlayback(UINT_PTR id, bool resetAtEnd);
    // The messages both previews handle alike; TRUE with *result when the message was one of
    // them and its answer is final (power broadcasts, colours).
    BOOL HandleShared(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    void OnFastForward();

    // Enter does nothing; Esc closes as the close button does.
    void OnOK() override {}
    void OnCancel() override { Close(); }
    // The dialog's closing steps (WM_PLAYBAR_CLOSE).
    virtual void Close() = 0;
    void PreSubclassWindow() override;

    CWnd* m_pParent;
    CPlaybackPanel m_bar;
    CPrvwTip m_tip;
    rf::UniqueGdiObject m_brush;   // black, for WM_CTLCOLOR
    Cinebay* m_pCinebay = nullptr;
    rf::ComPtr<IOXUEngine> m_pEngine;
    rf::ComPtr<IOXUChapterList> m_pChapterList;
    rf::ComPtr<IOXUTitlePlayback> m_pTitlePlayback;
    rf::ComPtr<IOXUMediaList> m_pMediaList;
    rf::ComPtr<IOXUTitleList> m_pTitleList;
    rf::ComPtr<IOXUTimeline> m_pTimeline;
    CRect m_rcFullScreen;
    LONGLONG m_llSeekTarget = 0;
    LONGLONG m_llDuration = 0;
    clock_t m_tipShownAt = 0;
    UINT_PTR m_nTimer1 = 0;
    UINT_PTR m_nTimer2 = 0;
    int m_nFastForward = 0;
    int m_nRefresh = kRefreshIdle;
    int m_nKeepRefreshing = 1;
    BOOL m_bCursorShown = TRUE;
    IHostRenderBar* m_pRenderBar = nullptr;
    HWND m_hRenderBarOwner = nullptr;
};
