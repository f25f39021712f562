// CPvProgressCtrl: the skinned progress bar of the progress dialogs, a child window that shows a
// background image and, over it, the unit image cropped to the position in percent.
#pragma once

#include "skin/StripImage.h"

#include <afxwin.h>

// Posted to the bar's parent when the position goes down (wParam 0, lParam 0).
constexpr UINT WM_PROGRESS_POS_DOWN = 0x294E;

class CPvProgressCtrl : public CWnd {
    DECLARE_DYNAMIC(CPvProgressCtrl)
public:
    enum ImageKind { kBackground = 1, kUnit = 3 };

    CPvProgressCtrl() = default;
    ~CPvProgressCtrl() override;

    // kBackground or kUnit, each read the first time only; other kinds do nothing. Called before
    // Create, so the default images are not loaded.
    void SetImage(int kind, LPCWSTR path);
    // A visible child at rect (parent client coordinates). Without images set, loads
    // "Common\progress_bg.png" and "Common\progress_unit.png" from the InterOp "SkinFolder" when
    // that folder exists, else from "Skinpack\" one level above the host program's folder; FALSE
    // when the window cannot be made, and FALSE (the window stays, blank) when neither folder
    // exists.
    BOOL Create(const RECT& rect, CWnd* pParentWnd);
    // Percent, kept within 0 to 100 by the callers. A lower value than before also invalidates
    // the parent and posts WM_PROGRESS_POS_DOWN to it.
    void SetPos(int percent);
    // Paints the bar into another DC at origin, the sources taken at the 434 x 24 size of the
    // generic progress dialog's bars.
    void Draw(CDC* pDC, POINT origin);

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

private:
    int FilledWidth() const;

    CStripImage m_background;
    CStripImage m_unit;
    CRect m_rect;
    int m_nPos = 0;
};
