// CKvnProgressDlg: the one-bar progress dialog of work that cannot be cancelled (template
// application, the engine's jobs, the music library). The owner creates it modeless
// (Create(IDD_KVN_PROGRESS, parent)), sets the caption, centres and shows it, feeds it positions
// while pumping messages, and deletes it. Like CProgressDlg it holds the mouse capture while
// visible in the foreground and announces itself through the panel manager from Show; its
// destructor sends kMsgModalEnd. Esc, Enter and the close command never end it.
#pragma once

#include "skin/PvProgressCtrl.h"
#include "skin/StripImage.h"

#include <afxwin.h>

class CKvnProgressDlg : public CDialog {
public:
    CKvnProgressDlg();
    ~CKvnProgressDlg() override;

    // Moves the bar; a changed value repaints the dialog. Returns the value.
    int SetPos(int nPos);
    // As CProgressDlg::Show.
    BOOL Show(int nCmdShow);
    // As CProgressDlg::NotifyModalState.
    virtual void NotifyModalState(BOOL bHidden);

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    BOOL OnInitDialog() override;
    // The work cannot be stopped: neither ends the dialog.
    void OnOK() override;
    void OnCancel() override;

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

private:
    void TakeCaptureInFront();
    BOOL HoldsCapture() const;

    int m_nLastPos;
    CPvProgressCtrl m_bar;
    CStripImage m_background;
    CRect m_rcLayout;
};
