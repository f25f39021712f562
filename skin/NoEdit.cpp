/*
 * Pairs a real edit window with a painted surround. The rectangle, colours and visible flag are
 * kept here even while no edit window exists, and calls meant for the window are then skipped.
 */
#include "skin/NoEdit.h"

CNoEdit::~CNoEdit() = default;

CRect CNoEdit::Inside(const RECT& rect) {
    CRect inside = rect;
    // The inset leaves room for the frame: (10, 10, 110, 30) puts the edit at (11, 11, 109, 29).
    inside.DeflateRect(1, 1);
    return inside;
}

BOOL CNoEdit::Create(const RECT& rect, CWnd* pParentWnd, UINT nID) {
    m_rect = rect;
    if (!m_edit.Create(Inside(rect), pParentWnd, nID)) return FALSE;
    m_nID = nID;
    // A brush object can hold just one handle, so a repeated Create keeps the first brush.
    if (!m_frameBrush.GetSafeHandle()) m_frameBrush.CreateSolidBrush(m_frameColor);
    return TRUE;
}

void CNoEdit::SetBkColor(COLORREF colour) {
    m_fillColor = colour;
    m_edit.SetBkColor(colour);
}

void CNoEdit::SetFrameColor(COLORREF colour) { m_frameColor = colour; }

void CNoEdit::SetLimitText(UINT nMax) {
    if (m_edit.GetSafeHwnd()) m_edit.SetLimitText(nMax);
}

void CNoEdit::SetWindowText(LPCWSTR text) {
    if (m_edit.GetSafeHwnd()) m_edit.SetWindowText(text);
}

void CNoEdit::Show(BOOL show) {
    m_bVisible = show;
    if (!m_edit.GetSafeHwnd()) return;
    if (show) {
        m_edit.ShowWindow(SW_SHOW);
        m_edit.SetSel(0, -1, FALSE);
        m_edit.SetFocus();
    } else {
        m_edit.ShowWindow(SW_HIDE);
    }
}

void CNoEdit::MoveWindow(const RECT& rect) {
    m_rect = rect;
    if (m_edit.GetSafeHwnd()) m_edit.MoveWindow(Inside(rect), TRUE);
}

void CNoEdit::Draw(CDC* pDC) {
    if (!m_bVisible || !pDC || !pDC->GetSafeHdc()) return;
    pDC->FillSolidRect(&m_rect, m_fillColor);
    // Drawn after the fill, which would otherwise cover it.
    if (m_frameBrush.GetSafeHandle()) pDC->FrameRect(&m_rect, &m_frameBrush);
}
