// CPvButton: a push button drawn from a strip of four frames of the skin (0 normal, 1 hover,
// 2 pressed, 3 disabled) with an optional caption over it. It is an owner-drawn CButton, created
// with CButton::Create or bound to a dialog button; clicks reach the parent as the ordinary
// BN_CLICKED command of its id. The parent must be a window with an object (a CWnd), which
// reflects WM_DRAWITEM to the button.
#pragma once

#include "skin/StripImage.h"

#include <afxcmn.h>
#include <afxwin.h>

#include <memory>

class CPvButton : public CButton {
    DECLARE_DYNAMIC(CPvButton)
public:
    CPvButton();
    ~CPvButton() override;

    // Reads the strip the first time only; frame width = image width / 4.
    void LoadImage(LPCWSTR path);
    // The caption is set once: while it is still empty.
    void SetText(LPCWSTR text);
    // The fill behind the strip; black until set.
    void SetBkColor(COLORREF colour);
    // The caption colour while enabled (white until set); a disabled caption is 0x817874.
    void SetTextColor(COLORREF colour);
    // Disabled shows frame 3 and swallows presses; the window itself stays enabled. Usable before
    // the window exists; repaints nothing by itself.
    void EnableButton(BOOL enable);

    void PreSubclassWindow() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    DECLARE_MESSAGE_MAP()

private:
    enum { kNormal = 0, kHover = 1, kPressed = 2, kDisabledFrame = 3 };
    // Repaints, erasing, only when the state changes.
    void ChangeState(int state);

    std::unique_ptr<CToolTipCtrl> m_pToolTip;
    CStripImage m_image;
    COLORREF m_bkColor = RGB(0, 0, 0);
    CFont m_font;
    CString m_caption;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nFrameWidth = 0;
    int m_nFrameHeight = 0;
    BOOL m_bDisabled = FALSE;
    BOOL m_bTracking = FALSE;
    int m_nState = kNormal;
    COLORREF m_textColor = RGB(0xFF, 0xFF, 0xFF);
};
