// CPvSlider: a horizontal slider window with its own tooltip (the display panel's preview
// volume). It shows a window-sized part of a larger background picture, an overlay, a fill up to
// the position and a thumb centred on it, painted double-buffered. Positions are pixels from the
// window's left edge, 0 to its width. The mouse sets the position; each time the parent given to
// Create receives WM_SLIDER_POS (skin/SliderMessages.h) with the control id.
#pragma once

#include "skin/SliderMessages.h"
#include "skin/StripImage.h"

#include <afxcmn.h>
#include <afxwin.h>

class CPvSlider : public CWnd {
    DECLARE_DYNAMIC(CPvSlider)
public:
    enum ImageKind { kBackground = 1, kOverlay = 2, kFill = 3, kThumb = 6 };

    CPvSlider() = default;
    ~CPvSlider() override;

    // Set before Create, which adds it as the window's tool.
    void SetTooltipText(LPCWSTR text);
    // kBackground, kOverlay, kFill, or kThumb (a strip of four frames of which the first is
    // drawn); each read the first time only. Other kinds: nothing.
    void LoadImage(int kind, LPCWSTR path);
    // Where the window's part of the background picture starts, whatever the kind.
    void SetBkImageOffset(int kind, int x, int y);

    // A visible child of parent at rect with the id; parent receives the notifications. FALSE
    // when the window cannot be made (no tooltip then).
    BOOL Create(const RECT& rect, CWnd* parent, UINT id);

    // Kept within 0 to GetRange; repaints nothing by itself.
    void SetPos(int pos);
    int GetPos() const { return m_nPos; }
    // The width of the rectangle given to Create.
    int GetRange() const { return m_clientRect.Width(); }

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg LRESULT OnPrintClient(WPARAM wParam, LPARAM lParam);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    enum { kNotDragging = 0, kDragging = 3 };

    // The whole picture, in client coordinates.
    void Paint(CDC& dc);
    void BeginDrag(CPoint point);
    void NotifyOwner();

    CWnd* m_pOwner = nullptr;
    CToolTipCtrl m_tooltip;
    CStripImage m_background;
    CStripImage m_fill;
    CStripImage m_overlay;
    CStripImage m_thumb;
    CString m_tooltipText;
    CRect m_clientRect;
    CSize m_backgroundOffset;
    CSize m_fillSize;
    CSize m_overlaySize;
    CSize m_thumbSize;
    int m_nPos = 0;
    UINT m_nId = 0;
    int m_nDragging = kNotDragging;
};
