// CGControl: what every skinned control of the library keeps for itself: its own copy of its
// font, the cut of its parent's background under it, and its tooltip.
// - Fonts: WM_SETFONT (and so SetFont and CWnd::SetFont) copies the font's description into a
//   font of the control's own, so callers may delete their font right after; WM_GETFONT
//   answers the control's copy.
// - Background: a copy of the part of the parent's background bitmap (in the parent's client
//   coordinates) that lies under the window, drawn first on every paint.
// - Tooltip: one tool over the whole control, kept by the control and destroyed with it. Its
//   window is made when the mouse first moves over the control (or GetTooltipWindow asks): a
//   page sets tooltips on dozens of controls the user may never point at, and each is a window.
#pragma once

#include <afxcmn.h>
#include <afxwin.h>

#include "platform/base/Unique.h"

class CGControl : public CWnd {
    DECLARE_DYNAMIC(CGControl)
public:
    CGControl();
    ~CGControl() override;

    // A copy of the font (null: the library's default font); redraw repaints at once.
    virtual void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
    void SetLogFont(const LOGFONTW& font, BOOL bRedraw = TRUE);
    HFONT GetSkinFont() const { return m_font.get(); }
    const LOGFONTW& GetLogFont() const { return m_logFont; }

    // Takes the part of background (the parent's, in its client coordinates) under the window.
    void SetParentBackground(HBITMAP background);
    HBITMAP GetBackgroundCut() const { return m_background.get(); }

    // Sets the tooltip's text (FALSE without a window); an empty or null text removes nothing but
    // shows nothing. activate switches it on or off.
    BOOL SetTooltip(LPCWSTR text, BOOL activate = TRUE);
    // The tooltip's window, made now if a tooltip was set; null when none was or it cannot be made.
    HWND GetTooltipWindow();

protected:
    // Sends the parent WM_COMMAND with the control's id and code, as system controls do.
    void NotifyParent(UINT code);
    // Copies the background cut to dc at the origin; FALSE without one.
    BOOL DrawBackground(HDC dc) const;
    // The text of the window, for drawing.
    CString GetText() const;
    // The font copy changed: repaints by default (a system edit is given the new font).
    virtual void OnSkinFontChanged(BOOL bRedraw);
    // The background cut changed: repaints by default (a combo hands it to its parts).
    virtual void OnBackgroundChanged();

    // Controls that draw themselves override Draw and put ON_WM_PAINT, ON_WM_ERASEBKGND and
    // ON_MESSAGE(WM_PRINTCLIENT, OnPrintClient) in their maps: these handlers call Draw.
    virtual void Draw(HDC dc);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg LRESULT OnPrintClient(WPARAM wParam, LPARAM lParam);

    afx_msg LRESULT OnSetFontMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetFontMessage(WPARAM wParam, LPARAM lParam);
    afx_msg void OnDestroy();
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

private:
    BOOL MakeTooltip();

    rf::UniqueFont m_font;
    LOGFONTW m_logFont;
    rf::UniqueBitmap m_background;
    CToolTipCtrl m_tooltip;
    // What SetTooltip asked for, kept until the window is made.
    bool m_tipWanted = false;
    BOOL m_tipActive = FALSE;
    CString m_tipText;
};
