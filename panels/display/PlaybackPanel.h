// CPlaybackPanel: the drawn remote-control bar (519 x 88) at the bottom-left corner of the screen
// in the two full-screen previews. A borderless popup dialog owned by its preview dialog; every
// item is a windowless control the bar hit-tests and draws into one back buffer. The bar reports
// the user's actions to its owner (WM_PLAYBAR_*), the two sliders report positions and chapter
// clicks straight to the owner (WM_SLIDER_POS, WM_SLIDER_MARK). It hides itself after 3 seconds
// without mouse movement, comes back on movement, and follows the master mute and volume of the
// process-wide mixer (GetMixerSingleton).
//
// The owner moves the bar rectangle (OffsetBarRect (0, screen height - 88)), creates it modeless
// on IDD_PLAYBACK_PANEL owned by itself, and calls SetMode (kModePlayback).
#pragma once

#include "skin/NoButton.h"
#include "skin/NoChkBox.h"
#include "skin/NoSlider.h"
#include "skin/StripImage.h"

#include "platform/base/Unique.h"

#include <afxcmn.h>
#include <afxwin.h>

#include <array>
#include <ctime>

class CQVAuMixer;

// What the bar tells its owner; lParam is 0 in all of them. The same numbers mean other things
// to the menu page's library windows: these names belong to the bar and its owners only.
enum PlaybarMessage : UINT {
    WM_PLAYBAR_CLOSE = 0xA711,          // posted: the close button or Esc; the bar then ends itself
    WM_PLAYBAR_MUTE = 0xA712,           // wParam 0: the click checked the volume box, 1: cleared it
    WM_PLAYBAR_PLAY = 0xA713,
    WM_PLAYBAR_PAUSE = 0xA714,
    WM_PLAYBAR_STOP = 0xA715,
    WM_PLAYBAR_FASTFORWARD = 0xA716,
    WM_PLAYBAR_SETTHUMBNAIL = 0xA717,
    WM_PLAYBAR_SHOWHIDE = 0xA718,       // wParam 1: the bar came back, 0: it hid
};

// Where the bar reads the auto-hide clock (clock() ticks, milliseconds with this run-time).
// Tests replace Now so that nothing waits three seconds.
struct PlaybackPanelClock {
    clock_t (*Now)();
};
extern PlaybackPanelClock g_playbackPanelClock;

class CPlaybackPanel : public CDialog {
    DECLARE_DYNAMIC(CPlaybackPanel)
public:
    // Item ids; they double as the pressed item.
    enum ItemId : UINT {
        kClose = 8193,
        kPlay = 8205,
        kPause = 8206,
        kStop = 8207,
        kPrevChapter = 8208,
        kNextChapter = 8209,
        kFastForward = 8210,
        kSetThumbnail = 8215,
        kVolumeBox = 8216,
        kSeekSlider = 0x7001,     // also the seek slider's id towards the owner
        kVolumeSlider = 0x7002,   // also the volume slider's id towards the owner
        kTimeText = 0x5002,       // the time read-out (SetText)
    };
    // The one layout: transport buttons, seek slider, read-out, volume box and slider, close.
    enum { kModePlayback = 0x8002 };
    enum { kWidth = 519, kHeight = 88 };
    enum { kTimerId = 1, kTimerPeriod = 250, kHideAfterSeconds = 3 };
    // What the bar fills before it draws anything else.
    static constexpr COLORREF kFillColour = 0x3A3532;

    CPlaybackPanel();
    ~CPlaybackPanel() override;

    // Moves the bar rectangle (screen coordinates, initially (0, 0)-(519, 88)).
    void OffsetBarRect(int dx, int dy) { m_barRect.OffsetRect(dx, dy); }
    const CRect& GetBarRect() const { return m_barRect; }

    // Only kModePlayback does anything.
    void SetMode(UINT mode);
    // kPlay: play shown = value, pause = !value; kPause: the reverse; kSeekSlider: seek slider
    // shown = value. Other ids nothing.
    void SetItemState(UINT id, BOOL value);
    // Only previous and next chapter, fast forward and set thumbnail.
    void EnableItem(UINT id, BOOL enable);
    // The volume box's check becomes mute; the volume slider goes to range x fraction (0 to 1),
    // truncated.
    void SetVolume(BOOL mute, double fraction);
    // The seek slider goes to range x position / total, and the chapter buttons follow it.
    // Nothing when total < 1.
    void SetPosition(LONGLONG position, LONGLONG total);
    // The current-position (thumbnail) mark at range x position / total; nothing unless
    // total >= 1 and position >= 0.
    void SetCurrentMarkAt(LONGLONG position, LONGLONG total);
    // The current-position mark at the seek slider's present position.
    void MarkCurrentPosition();
    // A chapter mark at range x position / total; nothing unless total > 0.
    void AddChapterMark(int position, int total);
    void RemoveAllChapterMarks();
    // Only kTimeText: the time read-out.
    void SetText(UINT id, LPCWSTR text);
    void TakeFocus();
    // The release actions of the play and stop buttons; the owners call them too.
    void DoPlay();
    void DoStop();

    // What the bar shows now.
    BOOL IsItemVisible(UINT id) const;
    BOOL IsItemEnabled(UINT id) const;
    BOOL IsMuteChecked() const { return m_volumeBox.GetCheck(); }
    int GetSeekPos() const { return m_seekSlider.GetPos(); }
    int GetVolumePos() const { return m_volumeSlider.GetPos(); }
    int GetCurrentMark() const { return m_nCurrentMark; }
    const CString& GetTimeText() const { return m_strTime; }

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    // FALSE, and the bar stays hidden without images, timer or mixer, when there is no skin
    // folder.
    BOOL OnInitDialog() override;
    // The bar ends only through its close action.
    void OnOK() override;
    void OnCancel() override;
    void PreSubclassWindow() override;

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnDestroy();
    afx_msg LRESULT OnMixerMuteChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMixerVolumeChanged(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // The eight buttons in hit-test order: play, pause, stop, previous and next chapter, fast
    // forward, set thumbnail, close.
    enum { kButtonCount = 8, kCloseIndex = 7 };
    struct ButtonSpec {
        UINT id;
        LPCWSTR image;
        RECT rect;
        LPCWSTR tooltip;
    };
    static const ButtonSpec kButtons[kButtonCount];

    // No caption, frame, system menu or edge.
    void StripFrame();
    CNoButton* Button(UINT id);
    const CNoButton* Button(UINT id) const;
    // The first button under the point (visible only), or -1.
    int ButtonAt(POINT point) const;
    void SendToOwner(UINT message, WPARAM wParam);
    void Repaint();
    // The close action: WM_PLAYBAR_CLOSE posted, the bar ends with IDCANCEL.
    void Close();
    void NavigateChapter(bool forwards);
    // The action of a released item.
    void RunAction(UINT id);
    void ShowAgain();
    void Hide();
    void ReleaseOwnCapture();
    void SetTooltipText(const CString& text);
    // The mixer whose list the window joined, while it is still the process-wide one.
    CQVAuMixer* ListeningMixer() const;

    CToolTipCtrl m_tooltip;
    std::array<CNoButton, kButtonCount> m_buttons;
    std::array<CString, kButtonCount> m_buttonTips;
    CNoChkBox m_volumeBox;
    CNoSlider m_seekSlider;
    CNoSlider m_volumeSlider;
    CStripImage m_background;
    rf::UniqueBitmap m_backBuffer;
    clock_t m_hideClockStart = 0;   // 0 = not started
    CRect m_barRect{0, 0, kWidth, kHeight};
    CPoint m_lastMouse{-1, -1};     // (-1, -1) = none
    CFont m_font;
    CString m_strTime;
    CString m_strVolumeTip;
    CString m_strMuteTip;
    CString m_strTooltip;           // the text the tooltip shows now
    UINT m_nPressed = 0;            // 0 = none
    UINT m_nHoverSlider = 0;        // 0 = none
    UINT_PTR m_nTimer = 0;
    BOOL m_bOverBar = FALSE;
    int m_nCurrentMark = -1;        // the thumbnail mark's position, -1 = none
    CQVAuMixer* m_pRegisteredMixer = nullptr;   // the list the window joined
};
