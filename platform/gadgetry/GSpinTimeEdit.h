// CGSpinTimeEdit: a time field ("hh:mm:ss:ff", "hh:mm:ss", "mm:ss", any of ':' ';' '.' ',' as
// separators) with two spin parts at its right.
// - The field is a CGEdit child; the control's window text is the field's (SetWindowText and
//   GetWindowText reach it), and the field's EN_CHANGE reaches the parent as the control's.
// - A spin part, or Up/Down in the field, steps the group at the caret by one, carrying into
//   the groups before it (seconds and minutes count to 59, frames to the frame rate less one,
//   the first group as far as its digits go); a text that is not such a time is left alone.
//   A held spin part repeats (after 500 ms, then every 100 ms).
// - Read-only: the field takes no typing and the spin parts are drawn disabled and do nothing.
#pragma once

#include "platform/base/Unique.h"
#include "platform/gadgetry/GControl.h"
#include "platform/gadgetry/GEdit.h"

#include <memory>

class CGSpinTimeEdit : public CGControl {
    DECLARE_DYNAMIC(CGSpinTimeEdit)
public:
    static constexpr UINT kFirstRepeatMs = 500;
    static constexpr UINT kRepeatMs = 100;
    static constexpr UINT kFieldId = 1;

    CGSpinTimeEdit();
    ~CGSpinTimeEdit() override;

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID, LPCWSTR lpszText = nullptr);
    // The spin parts' four-frame strips (normal, hover, pressed, disabled); owned ones are
    // deleted with the control.
    void SetSpinImages(rf::MaybeOwnedBitmap up, rf::MaybeOwnedBitmap down);

    BOOL SetReadOnly(BOOL bReadOnly = TRUE);
    BOOL IsReadOnly() const { return m_readOnly; }
    void SetTextColor(COLORREF colour);
    // Frames a second for the fourth group (30 until set).
    void SetFrameRate(int framesPerSecond);
    // One step up (delta > 0) or down of the group at the caret; FALSE when read-only or the
    // text is not a time.
    BOOL Step(int delta);
    // The tooltip shows over the field too.
    BOOL SetTooltip(LPCWSTR text, BOOL activate = TRUE);
    CGEdit* GetEdit() const { return m_field.get(); }
    // The spin parts, in client coordinates.
    CRect GetUpRect() const;
    CRect GetDownRect() const;

    void Draw(HDC dc) override;

protected:
    void OnSkinFontChanged(BOOL bRedraw) override;
    void OnBackgroundChanged() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg LRESULT OnCaptureChanged(WPARAM wParam, LPARAM lParam);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnEnable(BOOL bEnable);
    DECLARE_MESSAGE_MAP()

private:
    enum SpinPart { kNone = -1, kUp = 0, kDown = 1 };

    int SpinWidth() const;
    int PartAt(CPoint point) const;
    int LookOf(int part) const;
    void Layout();
    void StopRepeat();

    std::unique_ptr<CGEdit> m_field;
    rf::MaybeOwnedBitmap m_spin[2];
    BOOL m_readOnly = FALSE;
    int m_frameRate = 30;
    int m_pressed = kNone;
    int m_hover = kNone;
    BOOL m_tracking = FALSE;
    UINT_PTR m_timer = 0;
};
