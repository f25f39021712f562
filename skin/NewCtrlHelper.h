// CGNewCtrlHelper: the second base of the new-style windows (CGNewBaseWnd). Like CGCtrlHelper it
// owns the window's layout and control factory, but it is given only the layout's file name: it
// finds the layout folder, the skin folder and "Resource.h" itself (GetNewLayoutFolder and its
// siblings, skin/SkinFolder.h), gives the layout the user-interface language and leaves the
// controls the control library's default font.
#pragma once

#include <afxwin.h>

#include <memory>

class CGadgetry;
class CSkinplan;

class CGNewCtrlHelper {
public:
    CGNewCtrlHelper();
    // Destroys the controls and deletes factory and layout when WM_DESTROY has not done so.
    virtual ~CGNewCtrlHelper();
    CGNewCtrlHelper(const CGNewCtrlHelper&) = delete;
    CGNewCtrlHelper& operator=(const CGNewCtrlHelper&) = delete;

    // Stores the settings; builds nothing. pParentLayout (may be null) must outlive the window.
    void Init(CSkinplan* pParentLayout, LPCWSTR lpszLayoutName, CWnd* pOwner);

    // Builds the layout alone (what an earlier call built goes first): the file of that name in
    // the layout folder, laid out in pRect (or, without one, in the parent view), inside the
    // parent layout's view when there is a parent layout, with the language reference of the
    // user-interface language when the language-transfer library names one. Without a layout
    // folder the layout is empty. 1.
    int CreateLayout(const CRect* pRect);
    // Lays the layout out in pRect and creates the factory and every control over the view's
    // background, with the library's default font and the "Resource.h" found (none: no
    // controls). 1; E_FAIL, creating nothing, before CreateLayout.
    int CreateCtrls(const CRect* pRect);
    // Destroys the controls and deletes factory and layout; a second call does nothing. TRUE.
    BOOL DestroyCtrls();
    // Lays the view out again for pRect and moves pWnd to it (no frame or caption is added).
    void RelayoutCtrls(const CRect* pRect, CWnd* pWnd);

    CSkinplan* GetParentLayout() const { return m_pParentLayout; }
    // The window's own layout; null before CreateLayout, after DestroyCtrls and for a window
    // built without controls.
    CSkinplan* GetLayout() const { return m_pSkinplan.get(); }

protected:
    // The view painted into pDC; TRUE when the layout reports it painted (the controls are then
    // to be moved).
    BOOL PaintLayout(CDC* pDC, const CRect& rect);

    std::unique_ptr<CGadgetry> m_pGadgetry;
    std::unique_ptr<CSkinplan> m_pSkinplan;
    CSkinplan* m_pParentLayout;
    CWnd* m_pOwner;
    CString m_strLayoutName;   // relative to the layout folder
    int m_nViewState;          // handed to every paint, background and move call; always 0
};
