// CGButtonBase: the image-strip button behind CGButton and CGRadioButton.
// - The strip holds four frames side by side (normal, hover, pressed, disabled), stretched to
//   the button; a strip of eight frames adds four for the checked state. A check box is a
//   CGButton with eight frames: a click toggles it. A radio button shows its checked state with
//   its second four frames, or with the pressed frame when it has only four.
// - The text is drawn over the frame in the text rectangle (the whole button until one is set),
//   centred on one line, in the TEXT_COLOR colour of the state (the second group when checked).
// - A click (button down and up inside) sends WM_COMMAND with BN_CLICKED to the parent; BM_CLICK,
//   BM_GETCHECK and BM_SETCHECK work as for a system button.
#pragma once

#include "platform/base/Unique.h"
#include "platform/gadgetry/GControl.h"
#include "platform/skinplan/SkinTags.h"

class CGButtonBase : public CGControl {
    DECLARE_DYNAMIC(CGButtonBase)
public:
    CGButtonBase();
    ~CGButtonBase() override;

    // A button made by a page (the factory makes the others): a child with the given style.
    BOOL Create(LPCWSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // Places the button at position with size and draws it from strip (kept, not owned).
    void Customize(POINT position, HBITMAP strip, SIZE size, int frames = 4);
    // The strip and its frame count (0: four); owns: the button deletes it. The strip held before
    // is deleted when the button owned it, unless it is the one given again.
    void SetStrip(HBITMAP strip, BOOL owns, int frames);
    void SetStrip(rf::MaybeOwnedBitmap strip, int frames);

    void SetTextColor(TEXT_COLOR colors);
    const TEXT_COLOR& GetTextColor() const { return m_colors; }
    // In client coordinates; null goes back to the whole button.
    void SetTextRect(const RECT* rect);
    void GetTextRect(RECT* rect) const;
    int GetCheck() const { return m_checked; }
    void SetCheck(int nCheck);
    // As CWnd's; the button repaints in its new state.
    BOOL EnableWindow(BOOL bEnable = TRUE);
    // A new parent background: the part under the button is taken again and drawn.
    void UpdateParentBk(HBITMAP background);
    // When set, the button hands the mouse capture it was given back to its parent as soon as
    // the mouse leaves it.
    void EnableGiveBackCapture(BOOL enable) { m_giveBackCapture = enable; }
    // Radio buttons of one parent and one group name check one at a time.
    void SetGroupName(LPCWSTR group) { m_group = group ? group : L""; }
    const CString& GetGroupName() const { return m_group; }

    // The strip frame the button shows now.
    int GetFrameIndex() const;
    // Draws the whole button into dc (what WM_PAINT and WM_PRINTCLIENT show).
    void Draw(HDC dc) override;

protected:
    // What a click does to the check state before the parent is told.
    virtual void OnClickCheck();
    int GetFrameCount() const { return m_frames > 0 ? m_frames : 4; }

    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnEnable(BOOL bEnable);
    afx_msg LRESULT OnCaptureChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetCheckMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetCheckMessage(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnClickMessage(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void Click();
    void SetHover(BOOL hover);

    rf::MaybeOwnedBitmap m_strip;
    int m_frames = 0;
    TEXT_COLOR m_colors;
    CRect m_textRect;
    BOOL m_hasTextRect = FALSE;
    int m_checked = 0;
    BOOL m_hover = FALSE;
    BOOL m_pressed = FALSE;      // the left button went down here and is still down
    BOOL m_pressedInside = FALSE;
    BOOL m_trackingLeave = FALSE;
    BOOL m_giveBackCapture = FALSE;
    CString m_group;
};
