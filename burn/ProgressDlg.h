// CProgressDlg: the generic progress dialog of long operations on the UI thread (imports, the
// disc settings, template packages, snapshots). Up to two bars with a text line each, painted
// through one back buffer over the skin's background, and a Cancel button it draws itself.
// It owns no thread and decides nothing: the owner constructs it, creates it modeless
// (Create(IDD_PROGRESS, owner)), sets the caption, shows it, feeds it positions and texts between
// its steps while pumping messages, and deletes it. While visible, enabled and in the foreground
// it holds the mouse capture; Show tells the panel manager (kMsgModalBegin/kMsgModalEnd) when a
// visible dialog is shown again or hidden, and the destructor posts kMsgModalEnd.
// Cancel (the drawn button, or Esc while the button is shown) sets the public cancelled flag,
// posts WM_PROGRESS_CANCEL to the owner, announces the end and hides the dialog; the object stays
// until the owner deletes it. While the button is hidden (EnableCancel(FALSE)) nothing cancels.
#pragma once

#include "platform/base/Unique.h"
#include "skin/NoButton.h"
#include "skin/PvButton.h"
#include "skin/PvProgressCtrl.h"
#include "skin/StripImage.h"

#include <afxwin.h>

// Posted to the owner when the user cancelled (wParam 0, lParam 0): the owner stops at its next
// step.
constexpr UINT WM_PROGRESS_CANCEL = 4000;

// The progress dialogs' skin folder, with a trailing backslash: the InterOp "SkinFolder" when that
// folder exists, else "Skinpack\" one level above the host program's folder; empty when that does
// not exist either.
CString GetProgressSkinFolder();

class CProgressDlg : public CDialog {
    DECLARE_DYNAMIC(CProgressDlg)
public:
    explicit CProgressDlg(CWnd* pOwner);
    ~CProgressDlg() override;

    // ShowWindow; on a window that was visible before, SW_SHOW announces the dialog as shown and
    // SW_HIDE as hidden (NotifyModalState). Returns whether it was visible.
    BOOL Show(int nCmdShow);
    // Shows or hides the drawn Cancel button (seen at the next paint). Hidden, it is neither
    // drawn nor hit, and Esc does not cancel.
    void EnableCancel(BOOL bEnable);
    // Percent (0 to 100) of bar 2 when bSecond, else of bar 1. A changed value repaints at once.
    void SetPos(int nPos, BOOL bSecond);
    // Text 2 (below bar 1 in the compact layout) when bSecond, else text 1 above bar 1. A changed
    // text repaints at once; NULL is ignored.
    void SetText(LPCWSTR lpszText, BOOL bSecond);
    // Shows or hides a bar, then lays the dialog out in its compact form (140 pixels high, text 2
    // as a second line under bar 1). Nothing for a bar that has no window.
    void ShowBar(BOOL bSecond, int nCmdShow);
    // What the dialog shows, for its owners' tests: a bar's percent, a text line, whether the
    // Cancel button is shown and whether a bar is.
    int GetPos(BOOL bSecond) const { return bSecond ? m_nPos2 : m_nPos1; }
    const CString& GetText(BOOL bSecond) const { return bSecond ? m_strText2 : m_strText1; }
    BOOL IsCancelEnabled() const;
    BOOL IsBarShown(BOOL bSecond) const;
    // FALSE: a modal window is up (kMsgModalBegin, mouse captured); TRUE: it is gone
    // (kMsgModalEnd, capture released).
    virtual void NotifyModalState(BOOL bHidden);

    // TRUE once the user cancelled. Owners read it between steps.
    BOOL m_bCancelled;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnCancel() override;

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    // The drawn Cancel's rectangle for the layout's height.
    void PlaceCancel(int bottom);
    void CreateBackBuffer();
    void Repaint();
    BOOL HoldsCapture() const;

    CPvButton m_btnCancel;   // the template's Cancel: zero-sized, it only carries IDCANCEL
    CWnd* m_pOwner;
    CStripImage m_background;
    CRect m_rcLayout;
    int m_nNonClientHeight;
    CFont m_font;
    CString m_strText1;
    CString m_strText2;
    CNoButton m_cancel;
    CPvProgressCtrl m_bar1;
    CPvProgressCtrl m_bar2;
    int m_nPos1;
    int m_nPos2;
    rf::UniqueBitmap m_backBuffer;
    BOOL m_bCompact;
    BOOL m_bCancelPressed;   // the left button went down on the drawn Cancel
};
