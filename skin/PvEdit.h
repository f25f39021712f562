// CPvEdit: the single-line in-place text entry of the owner-drawn lists, white text on the skin's
// background. Leaving it reports its text to the parent exactly once: Enter, Escape or the loss
// of the focus, whichever comes first, sends WM_EDIT_COMMIT. The parent must be a window with an
// object (a CWnd), which reflects WM_CTLCOLOR to the edit.
#pragma once

#include <afxwin.h>

// Sent to the edit's parent: wParam the text (a buffer of 260 characters, valid during the call
// only: copy it), lParam the edit's control id.
constexpr UINT WM_EDIT_COMMIT = 0xA711;
// The commit buffer, terminator included: a longer text is sent cut to its first 259 characters.
constexpr int kEditCommitChars = 260;

class CPvEdit : public CEdit {
    DECLARE_DYNAMIC(CPvEdit)
public:
    CPvEdit() = default;
    ~CPvEdit() override;

    // A visible child edit at rect (WS_CLIPSIBLINGS, WS_CLIPCHILDREN, ES_WANTRETURN,
    // ES_AUTOHSCROLL, plus extraStyle such as ES_CENTER, which an edit takes only at creation)
    // in the controls' font, with its background brush; FALSE, making neither font nor brush,
    // when the window cannot be created.
    BOOL Create(const RECT& rect, CWnd* pParentWnd, UINT nID, DWORD extraStyle = 0);
    // 0x2A2422 until set. The brush takes the colour current at Create: set it before.
    void SetBkColor(COLORREF colour);

    // The reflected WM_CTLCOLOR: background colour, transparent mode and white text on dc; the
    // background brush.
    virtual HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    DECLARE_MESSAGE_MAP()

private:
    // Sends the text as it is now; FALSE when the parent destroyed the edit meanwhile.
    BOOL Commit();

    CFont m_font;
    CBrush m_bkBrush;
    COLORREF m_bkColor = RGB(0x22, 0x24, 0x2A);
    CRect m_rect;
    UINT m_nID = 0;
    BOOL m_bCommitOnKillFocus = TRUE;
};
