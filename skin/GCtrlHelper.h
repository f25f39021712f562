// CGCtrlHelper: the second base of every skinned window and dialog. It owns the window's layout
// (a CSkinplan built from its layout XML inside the parent's layout) and its control factory (a
// CGadgetry that creates every control the layout names as a child of the owner window).
#pragma once

#include <afxwin.h>

#include <memory>

class CGadgetry;
class CSkinplan;
struct SubViewTag;

class CGCtrlHelper {
public:
    CGCtrlHelper();
    // Destroys the controls and deletes factory and layout when WM_DESTROY has not done so.
    virtual ~CGCtrlHelper();
    CGCtrlHelper(const CGCtrlHelper&) = delete;
    CGCtrlHelper& operator=(const CGCtrlHelper&) = delete;

    // Stores the settings; builds nothing. parentLayout must outlive the window.
    void Init(CSkinplan* pParentLayout, LPCWSTR lpszLayoutPath, LPCWSTR lpszSkinFolder, LPCWSTR lpszResourceHeader,
              CWnd* pOwner);
    void Init(CSkinplan* pParentLayout, LPCWSTR lpszLayoutPath, CWnd* pOwner);

    // Builds the layout in pRect (or, without one, in the parent view), the factory, the view's
    // background and every control over it with the module's UI font. 1, or E_FAIL when the
    // resource header is missing: the layout then paints its background and has no controls.
    HRESULT CreateCtrls(const CRect* pRect);
    // Destroys the controls and deletes factory and layout; a second call does nothing. TRUE.
    BOOL DestroyCtrls();

    // Every sub-view's buttons, radio buttons, edits, scroll bars, combo boxes, sliders, time
    // and rich edits, hidden sub-views included; statics and placeholders stay as they are. 0.
    int EnableAllCtrls(BOOL bEnable);
    // The same for the first sub-view of that name (without regard to case) that is not hidden.
    // S_OK when the view has no sub-views at all; E_FAIL without a layout or such a sub-view.
    HRESULT EnableCtrlsByName(LPCWSTR lpszSubView, BOOL bEnable);
    // ShowWindow(nCmdShow) on every control of the sub-view, which keeps nCmdShow as its state.
    HRESULT ShowCtrlsByName(LPCWSTR lpszSubView, int nCmdShow);

    // Lays the view out again for rect and moves pWnd to the view, grown by the frame and the
    // caption when pWnd has a caption.
    void RelayoutCtrls(const CRect& rect, CWnd* pWnd);

    CSkinplan* GetParentLayout() const { return m_pParentLayout; }
    // The window's own layout; null before CreateCtrls and after DestroyCtrls.
    CSkinplan* GetLayout() const { return m_pSkinplan.get(); }

protected:
    // Construction steps shared by the skinned windows: CreateCtrls(pRect), the owner moved to
    // the view, "IMAGE_1" painted into "RECT_1" of the background.
    void BuildView(const RECT* pRect);
    // The view painted into pDC (rect: the layout rectangle); TRUE when the layout reports it
    // painted, which is when the controls are to be moved.
    BOOL PaintLayout(CDC* pDC, const CRect& rect);
    // *pFixed when there is one, else pParent's client rectangle; *pRect untouched without
    // either.
    static void FixedOrParentRect(const CRect* pFixed, const CWnd* pParent, CRect* pRect);

    std::unique_ptr<CGadgetry> m_pGadgetry;
    std::unique_ptr<CSkinplan> m_pSkinplan;
    CSkinplan* m_pParentLayout;
    CWnd* m_pOwner;
    CString m_strLayoutPath;
    CString m_strSkinFolder;
    CString m_strResourceHeader;
    int m_nViewState;   // handed to every paint, background and move call; always 0

private:
    SubViewTag* FindSubView(LPCWSTR lpszSubView, HRESULT* pResult) const;
    void EnableSubView(SubViewTag& subView, BOOL bEnable) const;
};
