// CGEdit: a skinned edit over the system edit class. It draws on the parent's background under
// it (no border), in its own text colour, can refuse anything but digits, and shows a reminder
// text (in a colour and font of its own) while it is empty.
#pragma once

#include "platform/gadgetry/GControl.h"

// Posted to the parent when Enter or Esc is typed with the key notification on: wParam the
// edit's id, lParam the key code (13 or 27). Posted, so the parent's pre-translation sees it.
constexpr UINT kGEditKeyNotification = WM_USER + 1101;   // 2125

class CGEdit : public CGControl {
    DECLARE_DYNAMIC(CGEdit)
public:
    CGEdit();
    ~CGEdit() override;

    // A child edit of the system class with the given style (ES_ and WS_ bits) and first text
    // (given here, the parent hears no EN_CHANGE for it).
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID, LPCWSTR lpszText = nullptr);

    void SetTextColor(COLORREF colour);
    COLORREF GetTextColor() const { return m_textColour; }
    // Only digits (and editing keys) can be typed.
    void EnableOnlyNumericalChar(BOOL enable);
    // Shown while the edit is empty; the font is copied (null: the edit's own).
    void SetRemindingText(LPCWSTR text, COLORREF colour, CFont* pFont = nullptr);
    const CString& GetRemindingText() const { return m_reminder; }
    BOOL SetReadOnly(BOOL bReadOnly = TRUE);
    void SetLimitText(UINT nMax);
    // Enter sends the parent WM_COMMAND with this code (0: Enter does nothing special).
    void SetEnterNotification(UINT code) { m_enterCode = code; }
    // Enter and Esc post kGEditKeyNotification to the parent instead of reaching the edit.
    void EnableKeyNotification(BOOL enable) { m_keyNotification = enable; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnSkinFontChanged(BOOL bRedraw) override;
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    afx_msg void OnPaint();
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    void DrawReminder();
    void RefreshBrush();

    COLORREF m_textColour = 0;
    BOOL m_digitsOnly = FALSE;
    CString m_reminder;
    COLORREF m_reminderColour = 0x808080;
    rf::UniqueFont m_reminderFont;
    rf::UniqueGdiObject m_brush;   // a pattern of the background cut
    HBITMAP m_brushSource = nullptr;
    UINT m_enterCode = 0;
    BOOL m_keyNotification = FALSE;
};
