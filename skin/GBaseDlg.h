// CGBaseDlg: a skinned dialog, the base of the module's skinned dialogs. WM_INITDIALOG builds
// its layout and controls and sizes the dialog to the view plus frame and caption; every
// WM_PAINT paints the view and moves the controls; the background is never erased.
#pragma once

#include "skin/GCtrlHelper.h"

#include <memory>

class CGBaseDlg : public CDialog, public CGCtrlHelper {
    DECLARE_DYNAMIC(CGBaseDlg)
public:
    // pLayoutRect: a fixed rectangle to lay out in, or NULL for the parent's client rectangle.
    CGBaseDlg(CWnd* pParent, UINT nIDTemplate, CSkinplan* pParentLayout, LPCWSTR lpszLayoutPath,
              LPCWSTR lpszSkinFolder, LPCWSTR lpszResourceHeader, const RECT* pLayoutRect = NULL);
    ~CGBaseDlg() override;

    // Replaces the fixed rectangle; nothing for a dialog built without one.
    void SetLayoutRect(const RECT& rect);
    // The fixed rectangle, else the parent's client rectangle; *pRect untouched without either.
    void GetLayoutRect(CRect* pRect) const;
    // Lays out in the dialog's client rectangle, moves the dialog to the view and repaints.
    void RefreshLayout();
    // Paints the view into a caller's DC and moves the controls, as WM_PAINT does.
    void PaintView(CDC* pDC);
    void MoveCtrls(const CRect& rect);

protected:
    BOOL OnInitDialog() override;

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    CWnd* m_pParent;
    std::unique_ptr<CRect> m_pFixedLayoutRect;

private:
    // What a rectangle starts as before the layout or parent gives it: the desktop work area,
    // for a dialog with neither a fixed rectangle nor a parent.
    static CRect WorkArea();
};
