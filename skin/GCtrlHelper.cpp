/*
 * Builds, paints, enables, shows and tears down the controls that a layout describes for one owner
 * window. Init stores the settings, CreateCtrls turns them into a layout and a factory, and
 * DestroyCtrls undoes that. The operations on controls walk the layout's sub-views and look up
 * each control in the owner by its id, so they hold no control pointers of their own. The painting
 * and layout helpers do nothing without a layout.
 */
#include "skin/GCtrlHelper.h"

#include "core/UIFont.h"
#include "platform/gadgetry/Gadgetry.h"
#include "platform/skinplan/Skinplan.h"

#include <shlwapi.h>

namespace {

// The sub-view lists (0-based) that the enable operations reach: buttons, radio buttons, edits,
// sliders, time edits and rich edits through the plain window; scroll bars (3) and combo boxes
// (4) through their own EnableWindow, which also redraws their parts.
const int kPlainEnableLists[] = {0, 1, 2, 5, 7, 8};
const int kScrollBarList = 3;
const int kComboBoxList = 4;

// Null in, null out: a window without a parent layout hands a null parent view to its own layout
// and factory.
ViewTag* ViewOf(const CSkinplan* pLayout) { return pLayout ? pLayout->GetViewTag() : nullptr; }

}  // namespace

CGCtrlHelper::CGCtrlHelper() : m_pParentLayout(nullptr), m_pOwner(nullptr), m_nViewState(0) {}

CGCtrlHelper::~CGCtrlHelper() { DestroyCtrls(); }

void CGCtrlHelper::Init(CSkinplan* pParentLayout, LPCWSTR lpszLayoutPath, LPCWSTR lpszSkinFolder,
                        LPCWSTR lpszResourceHeader, CWnd* pOwner) {
    m_pParentLayout = pParentLayout;
    m_strLayoutPath = lpszLayoutPath;
    m_strSkinFolder = lpszSkinFolder;
    m_strResourceHeader = lpszResourceHeader;
    m_pOwner = pOwner;
}

// Leaves skin folder and resource header as they were, which is empty unless the longer Init ran
// before.
void CGCtrlHelper::Init(CSkinplan* pParentLayout, LPCWSTR lpszLayoutPath, CWnd* pOwner) {
    m_pParentLayout = pParentLayout;
    m_strLayoutPath = lpszLayoutPath;
    m_pOwner = pOwner;
}

// The order matters: the factory takes a pointer to the new layout, the layout is computed before
// its background is painted, and the controls are created with that background. The resource
// header is checked only after this, so on E_FAIL layout and factory exist and painting still
// works.
HRESULT CGCtrlHelper::CreateCtrls(const CRect* pRect) {
    DestroyCtrls();  // built once; a second call rebuilds instead of leaking the first
    ViewTag* parentView = ViewOf(m_pParentLayout);
    m_pSkinplan = std::make_unique<CSkinplan>(m_strSkinFolder, m_strLayoutPath, parentView, pRect);
    // The factory looks names up from the parent's view, not the new one.
    m_pGadgetry = std::make_unique<CGadgetry>(m_pOwner, m_strSkinFolder, m_pSkinplan.get(), parentView);
    m_pSkinplan->RefreshLayout(pRect, nullptr, nullptr, nullptr, nullptr, 1);
    HBITMAP background = nullptr;
    // Called without a DC, as only the background bitmap is wanted here, for the controls created
    // below.
    m_pSkinplan->SDPaintView(HDC(nullptr), pRect, m_nViewState, &background, nullptr, 0);
    if (!::PathFileExistsW(m_strResourceHeader)) return E_FAIL;

    // Without the shared font (it could not be made) the controls take the library's default.
    LOGFONTW font = {};
    CFont* pFont = GetSharedUIFont();
    const bool haveFont = pFont && pFont->GetLogFont(&font);
    m_pGadgetry->CreateCtrl(haveFont ? &font : nullptr, background, AfxGetResourceHandle(), m_strResourceHeader);
    // Success is 1, not S_OK, so callers should test with SUCCEEDED rather than compare with S_OK.
    return 1;
}

// The factory holds a plain pointer to the layout, so it destroys its controls and goes first; the
// layout follows.
BOOL CGCtrlHelper::DestroyCtrls() {
    if (m_pGadgetry) {
        m_pGadgetry->DestroyCtrl();
        m_pGadgetry.reset();
    }
    m_pSkinplan.reset();
    return TRUE;
}

void CGCtrlHelper::EnableSubView(SubViewTag& subView, BOOL bEnable) const {
    auto each = [&](int list, auto enable) {
        for (CtrlTag* tag : subView.lists[list]) {
            // The layout may name a control the owner does not have, for example after CreateCtrls
            // returned E_FAIL; such entries are skipped.
            CWnd* pCtrl = tag ? m_pOwner->GetDlgItem(tag->id) : nullptr;
            if (!pCtrl) continue;
            enable(pCtrl);
            pCtrl->Invalidate(TRUE);
        }
    };
    for (int list : kPlainEnableLists) each(list, [&](CWnd* pCtrl) { pCtrl->EnableWindow(bEnable); });
    // CWnd::EnableWindow is not virtual, so a call through CWnd* would miss the class's own
    // version. The downcast reaches it, and a control of another class gets the plain call.
    each(kScrollBarList, [&](CWnd* pCtrl) {
        if (CGScrollBar* pBar = DYNAMIC_DOWNCAST(CGScrollBar, pCtrl)) pBar->EnableWindow(bEnable);
        else pCtrl->EnableWindow(bEnable);
    });
    each(kComboBoxList, [&](CWnd* pCtrl) {
        if (CGComboBox* pCombo = DYNAMIC_DOWNCAST(CGComboBox, pCtrl)) pCombo->EnableWindow(bEnable);
        else pCtrl->EnableWindow(bEnable);
    });
}

int CGCtrlHelper::EnableAllCtrls(BOOL bEnable) {
    ViewTag* view = ViewOf(m_pSkinplan.get());
    if (!view || !view->subViews || !m_pOwner) return 0;
    for (SubViewTag* subView : *view->subViews) {
        if (subView) EnableSubView(*subView, bEnable);
    }
    return 0;
}

// Callers must test the pointer, not only the result: a view without a sub-view list gives S_OK
// together with null. A null name matches nothing and ends in E_FAIL.
SubViewTag* CGCtrlHelper::FindSubView(LPCWSTR lpszSubView, HRESULT* pResult) const {
    ViewTag* view = ViewOf(m_pSkinplan.get());
    if (!view) {
        *pResult = E_FAIL;
        return nullptr;
    }
    if (!view->subViews) {
        *pResult = S_OK;
        return nullptr;
    }
    for (SubViewTag* subView : *view->subViews) {
        if (subView && !subView->hidden && lpszSubView && _wcsicmp(subView->name, lpszSubView) == 0) {
            *pResult = S_OK;
            return subView;
        }
    }
    *pResult = E_FAIL;
    return nullptr;
}

HRESULT CGCtrlHelper::EnableCtrlsByName(LPCWSTR lpszSubView, BOOL bEnable) {
    HRESULT hr = E_FAIL;
    SubViewTag* subView = FindSubView(lpszSubView, &hr);
    if (subView && m_pOwner) EnableSubView(*subView, bEnable);
    return hr;
}

HRESULT CGCtrlHelper::ShowCtrlsByName(LPCWSTR lpszSubView, int nCmdShow) {
    HRESULT hr = E_FAIL;
    SubViewTag* subView = FindSubView(lpszSubView, &hr);
    if (!subView || !m_pOwner) return hr;
    // All lists are covered here, not just those the enable operations reach, so statics are shown
    // and hidden too.
    for (const auto& list : subView->lists) {
        for (CtrlTag* tag : list) {
            if (CWnd* pCtrl = tag ? m_pOwner->GetDlgItem(tag->id) : nullptr) pCtrl->ShowWindow(nCmdShow);
        }
    }
    subView->showState = nCmdShow;
    return hr;
}

void CGCtrlHelper::RelayoutCtrls(const CRect& rect, CWnd* pWnd) {
    if (!pWnd || !m_pSkinplan) return;
    m_pSkinplan->RefreshLayout(&rect, nullptr, nullptr, nullptr, nullptr, 1);
    CRect view;
    if (FAILED(m_pSkinplan->GetViewRect(view))) return;
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME. Testing for a nonzero result would also
    // take a window with only a thin border for one with a caption.
    if ((pWnd->GetStyle() & WS_CAPTION) == WS_CAPTION) {
        const int caption =
            ::GetSystemMetrics((pWnd->GetExStyle() & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
        view.InflateRect(::GetSystemMetrics(SM_CXDLGFRAME), caption + ::GetSystemMetrics(SM_CYDLGFRAME),
                         ::GetSystemMetrics(SM_CXDLGFRAME), ::GetSystemMetrics(SM_CYDLGFRAME));
    }
    pWnd->MoveWindow(&view, TRUE);
}

void CGCtrlHelper::BuildView(const RECT* pRect) {
    const CRect rect = pRect ? CRect(*pRect) : CRect();
    CreateCtrls(pRect ? &rect : nullptr);
    CRect view;
    // The layout exists even when CreateCtrls returned E_FAIL, so its result is not needed here
    // and the owner is still moved to the view.
    if (m_pOwner && SUCCEEDED(m_pSkinplan->GetViewRect(view))) m_pOwner->MoveWindow(&view, TRUE);
    HBITMAP background = nullptr;
    m_pSkinplan->SDPaint(L"RECT_1", L"IMAGE_1", background);
}

BOOL CGCtrlHelper::PaintLayout(CDC* pDC, const CRect& rect) {
    if (!m_pSkinplan) return FALSE;
    // Starts at 0, so a call that succeeds without setting it counts as not painted and the
    // controls stay put.
    int painted = 0;
    const HRESULT hr = m_pSkinplan->SDPaintView(pDC, &rect, m_nViewState, nullptr, &painted, 0);
    return SUCCEEDED(hr) && painted != 0;
}

void CGCtrlHelper::FixedOrParentRect(const CRect* pFixed, const CWnd* pParent, CRect* pRect) {
    if (pFixed) *pRect = *pFixed;
    else if (pParent && pParent->GetSafeHwnd()) pParent->GetClientRect(pRect);
}
