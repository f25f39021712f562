// CFadeWnd: the dimmer laid over a window while a modal dialog runs in front of it. A grey,
// half-transparent layered pop-up over the covered window's rectangle, owned by that window's
// top-level window (so it never shows above other programs), and kept directly below the window
// SetShowWnd names. It is made hidden; a dialog posts WM_FADE_SHOW to it as it starts, and it
// shows itself then, placed over the covered window as that window lies at that moment.
// Clicks on it are eaten and bring the shown window to the front. Its owner destroys it
// (DestroyWindow) and deletes it.
#pragma once

#include <afxwin.h>

// Posted by a dialog to the dimmer its creator handed it, as the dialog starts (wParam 0,
// lParam 0).
constexpr UINT WM_FADE_SHOW = WM_USER + 10000;   // 11024

class CFadeWnd : public CWnd {
    DECLARE_DYNAMIC(CFadeWnd)
public:
    // The default opacity, for an alpha of 0: half covered.
    static constexpr BYTE kDefaultAlpha = 0x80;

    // Creates the hidden dimmer over pCover (a top-level or child window) in colour; alpha is
    // its opacity, 0 meaning kDefaultAlpha. Without a cover window nothing is created and the
    // object has no window (every call then does nothing).
    CFadeWnd(CWnd* pCover, COLORREF color, int alpha);
    ~CFadeWnd() override;

    // The window that stays visible above the dimmer. Its window may be made later: it is
    // looked up when the dimmer shows. NULL: none.
    void SetShowWnd(CWnd* pShow);
    CWnd* GetShowWnd() const { return m_pShow; }
    COLORREF GetColor() const { return m_color; }
    BYTE GetAlpha() const { return m_alpha; }

protected:
    afx_msg LRESULT OnFadeShow(WPARAM wParam, LPARAM lParam);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    DECLARE_MESSAGE_MAP()

private:
    HWND m_hCover = nullptr;
    CWnd* m_pShow = nullptr;
    COLORREF m_color;
    BYTE m_alpha;
};
