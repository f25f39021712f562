#include "skin/NewCtrlHelper.h"

#include "core/Langshift.h"
#include "platform/base/Paths.h"
#include "platform/gadgetry/Gadgetry.h"
#include "platform/skinplan/Skinplan.h"
#include "skin/SkinFolder.h"

#include <string>

namespace {

// A window built after the shared layout failed, or over the help layout, has no parent layout:
// its layout and factory then have no parent view.
ViewTag* ViewOf(const CSkinplan* pLayout) { return pLayout ? pLayout->GetViewTag() : nullptr; }

// The folder, or an empty string when it cannot be found.
template <class Resolve>
CString Folder(Resolve resolve) {
    WCHAR folder[MAX_PATH] = L"";
    return SUCCEEDED(resolve(folder)) ? CString(folder) : CString();
}

}  // namespace

CGNewCtrlHelper::CGNewCtrlHelper() : m_pParentLayout(nullptr), m_pOwner(nullptr), m_nViewState(0) {}

CGNewCtrlHelper::~CGNewCtrlHelper() { DestroyCtrls(); }

void CGNewCtrlHelper::Init(CSkinplan* pParentLayout, LPCWSTR lpszLayoutName, CWnd* pOwner) {
    m_pParentLayout = pParentLayout;
    m_strLayoutName = lpszLayoutName;
    m_pOwner = pOwner;
}

int CGNewCtrlHelper::CreateLayout(const CRect* pRect) {
    DestroyCtrls();
    // Without a layout folder the name alone would be read from the current folder: the layout
    // stays empty instead.
    const CString folder = Folder(GetNewLayoutFolder);
    const std::wstring path =
        folder.IsEmpty() ? std::wstring() : rf::WithTrailingSeparator(folder.GetString()) + m_strLayoutName.GetString();
    m_pSkinplan = std::make_unique<CSkinplan>(Folder(GetNewSkinFolder), path.c_str(), ViewOf(m_pParentLayout), pRect);
    WCHAR language[MAX_PATH] = L"";
    if (SUCCEEDED(GetCurrentLanguage(language))) m_pSkinplan->SetLangRef(language);
    return 1;
}

int CGNewCtrlHelper::CreateCtrls(const CRect* pRect) {
    if (!m_pSkinplan) return E_FAIL;
    if (m_pGadgetry) {
        m_pGadgetry->DestroyCtrl();
        m_pGadgetry.reset();
    }
    const CString skinFolder = Folder(GetNewSkinFolder);
    const CString header = Folder(GetNewResourceHeaderPath);
    // The factory looks names up from the parent's view, not the new one.
    m_pGadgetry = std::make_unique<CGadgetry>(m_pOwner, skinFolder, m_pSkinplan.get(), ViewOf(m_pParentLayout));
    m_pSkinplan->RefreshLayout(pRect, nullptr, nullptr, nullptr, nullptr, 1);
    HBITMAP background = nullptr;
    m_pSkinplan->SDPaintView(HDC(nullptr), pRect, m_nViewState, &background, nullptr, 0);
    m_pGadgetry->CreateCtrl(nullptr, background, AfxGetResourceHandle(), header);
    return 1;
}

BOOL CGNewCtrlHelper::DestroyCtrls() {
    if (m_pGadgetry) {
        m_pGadgetry->DestroyCtrl();
        m_pGadgetry.reset();
    }
    m_pSkinplan.reset();
    return TRUE;
}

void CGNewCtrlHelper::RelayoutCtrls(const CRect* pRect, CWnd* pWnd) {
    if (!pWnd || !m_pSkinplan) return;
    m_pSkinplan->RefreshLayout(pRect, nullptr, nullptr, nullptr, nullptr, 1);
    CRect view;
    if (SUCCEEDED(m_pSkinplan->GetViewRect(view))) pWnd->MoveWindow(&view, TRUE);
}

BOOL CGNewCtrlHelper::PaintLayout(CDC* pDC, const CRect& rect) {
    if (!m_pSkinplan) return FALSE;
    int painted = 0;
    const HRESULT hr = m_pSkinplan->SDPaintView(pDC, &rect, m_nViewState, nullptr, &painted, 0);
    return SUCCEEDED(hr) && painted != 0;
}
