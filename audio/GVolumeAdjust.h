// CGVolumeAdjust: the volume pop-up's skinned vertical slider over the master playback volume,
// with the mute button below it. It reads volume and mute through the mixer singleton when it is
// made and writes them as the user moves the thumb or presses the button.
//
// Geometry (pixels, client coordinates): window 33 x 103; thumb 20 x 7 at x 6, its top travelling
// from 6 (maximum) to 71 (minimum); the fill 10 x 72 at x 12, its foot at 78, revealed upwards by
// the level; the mute button (id 200) at (5, 82), 23 x 18. Range 0 to 20 unless set otherwise.
//
// The slider keeps the mouse capture while the mouse is over it (it hands it to the mute button
// over the button, which gives it back), so a press outside it reaches it: the slider then hides
// itself and posts WM_VOLUMEPOPUP_CLOSE to its parent.
//
// Notices to the parent: WM_VOLUMEPOPUP_CLOSE (posted, wParam the slider's id), WM_VOLUMEPOPUP_MUTE
// (sent, wParam 1 now muted, 0 now unmuted), WM_VSCROLL SB_THUMBTRACK / SB_ENDSCROLL and WM_COMMAND
// MAKEWPARAM(id, 8) (posted, lParam the slider's window).
#pragma once

#include "audio/VolumeWnd.h"
#include "platform/gadgetry/GButton.h"

enum VolumePopupMessage : UINT {
    WM_VOLUMEPOPUP_CLOSE = WM_USER + 5014,  // 6038
    WM_VOLUMEPOPUP_MUTE = WM_USER + 5020,   // 6044
};

// The slider's pictures; they stay the caller's (its layout's).
struct VolumeSliderImages {
    HBITMAP background = nullptr;  // 33 x 103
    HBITMAP fill = nullptr;        // 10 x 72
    HBITMAP thumb = nullptr;       // four 20 x 7 frames: normal, hover, pressed, disabled
    HBITMAP button = nullptr;      // the mute button's strip of 23 x 18 frames (four, or eight with the checked look)
};

class CGVolumeAdjust : public CVolumeWnd {
    DECLARE_DYNAMIC(CGVolumeAdjust)
public:
    static constexpr UINT kMuteButtonId = 200;
    static constexpr int kWidth = 33;
    static constexpr int kHeight = 103;
    static constexpr int kThumbX = 6;
    static constexpr int kThumbWidth = 20;
    static constexpr int kThumbHeight = 7;
    static constexpr int kThumbTopMost = 6;
    // The travel of the thumb's top: the window less the thumb and the 31 pixels of the button.
    static constexpr int kTravel = kHeight - kThumbHeight - 31;  // 65
    static constexpr int kThumbBottomMost = kThumbTopMost + kTravel;  // 71
    static constexpr int kFillX = 12;
    static constexpr int kFillTop = 6;
    static constexpr int kFillWidth = 10;
    static constexpr int kFillHeight = 72;
    static constexpr int kSteps = 50;
    static constexpr POINT kButtonPos = {5, 82};
    static constexpr SIZE kButtonSize = {23, 18};
    static constexpr COLORREF kThumbKey = RGB(0xFF, 0x00, 0xFF);
    // The notification code of the WM_COMMAND posted when a drag ends.
    static constexpr WORD kDragEndCode = 8;

    CGVolumeAdjust();
    ~CGVolumeAdjust() override;

    // A visible child of 33 x 103 at position, range 0 to 20 unless given otherwise; reads the
    // master volume and mute (and writes the mute back). FALSE when the window cannot be made.
    BOOL Create(CWnd* pParentWnd, UINT nID, POINT position, const VolumeSliderImages& images, int nMin = 0,
                int nMax = 20);
    // The same over an existing window, which becomes a visible child of 33 x 103 where it lies.
    BOOL SubclassSlider(HWND hWnd, const VolumeSliderImages& images, int nMin = 0, int nMax = 20);

    // SetRange, GetRange and SetPosition: CVolumeWnd. The thumb stays where it is after a
    // SetRange until the next SetThumbPos.
    // Ignored outside the range; moves the thumb to the position and repaints. The mixer is not
    // written.
    void SetThumbPos(int nPos);
    // The position, clamped into the range.
    int GetPos() const;
    // The mute button's check state.
    void SetCheck(int nCheck);
    int GetCheck() const;

    // The thumb in client coordinates.
    CRect GetThumbRect() const { return m_thumbRect; }
    // The thumb frame shown: 0 normal, 1 hover, 2 pressed, 3 disabled.
    int GetThumbFrame() const { return m_nThumbFrame; }

    // Shaped like the mixer's user callbacks (the pop-up does not register them); the master line
    // only. Call them on the window's thread.
    void OnMuteCallback(UINT a, UINT b, UINT line, UINT mute);
    void OnVolumeCallback(UINT a, UINT b, UINT line, double volume);

protected:
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnEnable(BOOL bEnable);
    afx_msg void OnMuteButton();
    DECLARE_MESSAGE_MAP()

private:
    BOOL SetUp(const VolumeSliderImages& images, int nMin, int nMax);
    void MoveThumbTop(int top);
    // The position the thumb's top stands for (nearest whole position).
    int PositionFromTop(int top) const;
    // The press point's distance from the drag origin, kept so that the thumb stays in its travel.
    int ClampedShift(int y) const;
    void EndDrag();
    void ToggleMute();
    void ShowMixerMute();
    void Draw(CDC* pDC) const override;

    CGButton m_btnMute;
    CPoint m_thumbPos{kThumbX, kThumbTopMost};
    CPoint m_current{0, 0};
    CPoint m_origin{0, 0};
    CSize m_thumbSize{kThumbWidth, kThumbHeight};
    CSize m_fillSize{kFillWidth, kFillHeight};
    VolumeSliderImages m_images;
    BOOL m_bDragging = FALSE;
    // A press began here and its release has not come yet.
    BOOL m_bPressed = FALSE;
    CRgn m_rgnThumb;
    CRgn m_rgnWindow;
    CRgn m_rgnButton;
    CRect m_thumbRect;
    BOOL m_bCreated = FALSE;
    int m_nPos = 0;
    int m_nSteps = kSteps;
    int m_nThumbFrame = 0;
};
