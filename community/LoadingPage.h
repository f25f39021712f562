// CLoadingPage: the community room's wait animation, a child window ("skin_Loading_Page.xml", id
// 16819) that draws twelve frames in turn, one every 100 ms, in the middle of its client area
// while the room's pages load. The room starts and stops it with Animate.
#pragma once

#include "skin/NewBaseWnd.h"

class CLoadingPage : public CGNewBaseWnd {
    DECLARE_DYNAMIC(CLoadingPage)
public:
    static constexpr UINT kWindowId = 16819;
    static constexpr UINT_PTR kFrameTimerId = 1;
    static constexpr UINT kFrameMs = 100;
    static constexpr int kFrameCount = 12;
    // The frames' transparent colour.
    static constexpr COLORREF kFrameKey = RGB(0xFF, 0x00, 0xFF);
    // Draws one wait frame into place. The frames are 32-bit layout images with opaque magenta
    // around the picture: the key is taken out by colour, where a blend by alpha would show it.
    // Also the upload wizard's wait animation.
    static void DrawFrame(HDC target, const RECT& place, HBITMAP frame);

    // Laid out in pRect, or without one in the parent's client area; the animation runs at once.
    CLoadingPage(CWnd* pParent, CSkinplan* pParentLayout, const RECT* pRect = nullptr);
    ~CLoadingPage() override;

    // TRUE starts the animation again (the timer restarts), FALSE stops it.
    void Animate(BOOL bOn);

    int GetFrameIndex() const { return m_nFrame; }
    HBITMAP GetCurrentFrame() const { return m_hCurrentFrame; }
    // Where the last paint drew the frame, in client coordinates.
    const CRect& GetAnimationRect() const { return m_rcAnimation; }

protected:
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()

private:
    // The animation rectangle, its size kept, in the middle of the client area.
    CRect CentredAnimationRect() const;

    HBITMAP m_hFrames[kFrameCount] = {};   // owned by the layout
    HBITMAP m_hCurrentFrame = nullptr;
    CRect m_rcAnimation;
    int m_nFrame = 0;
};
