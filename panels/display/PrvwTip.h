// CPrvwTip: the full-screen previews' fast-forward rate tip, a borderless popup dialog on the
// progress dialogs' template (IDD_KVN_PROGRESS) that paints one centred line of green text on a
// 36 x 24 black box. The owner moves the rectangle (OffsetTipRect), creates it modeless with
// itself as owner, sets the text and shows or hides it.
#pragma once

#include <afxwin.h>

class CPrvwTip : public CDialog {
public:
    static constexpr int kWidth = 36;
    static constexpr int kHeight = 24;

    CPrvwTip();
    ~CPrvwTip() override;

    // Modeless on the template, owned by owner; hidden until Show (TRUE).
    BOOL Create(CWnd* owner);
    // Moves the rectangle (before Create).
    void OffsetTipRect(int dx, int dy) { m_rect.OffsetRect(dx, dy); }
    const CRect& GetTipRect() const { return m_rect; }
    // A change shows (SW_SHOW) or hides (SW_HIDE) the window; TRUE again while shown repaints it.
    void Show(BOOL show);
    BOOL IsShown() const { return m_bShown; }
    void SetText(LPCWSTR text) { m_strText = text ? text : L""; }
    const CString& GetText() const { return m_strText; }

protected:
    void PreSubclassWindow() override;
    BOOL OnInitDialog() override;
    // A tip never ends itself on Enter or Esc.
    void OnOK() override {}
    void OnCancel() override {}

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

private:
    void StripFrame();

    CRect m_rect;
    CFont m_font;
    CString m_strText;
    BOOL m_bShown;
};
