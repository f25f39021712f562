/*
 * Answers the browser's questions about where it is hosted: which window, which rectangle, which
 * frame. One reference-counted object plays all the site and frame roles. Activation leads the
 * browser to GetWindow and GetWindowContext, which read the view, while OnPosRectChange and
 * SetActiveObject push changes back to it. Methods that use the view check m_pView first, because
 * the browser may hold the site after Detach.
 */
#include "HtmlSite.h"

#include "HtmlView.h"

namespace afx_detail {

STDMETHODIMP CHtmlSite::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    // IUnknown must give the same pointer at each request, as COM compares it for identity. The
    // casts name one base each because the interfaces have separate vtables, and IOleWindow is
    // inherited twice.
    if (riid == IID_IUnknown || riid == IID_IOleClientSite)
        *ppv = static_cast<IOleClientSite*>(this);
    else if (riid == IID_IOleWindow || riid == IID_IOleInPlaceSite)
        *ppv = static_cast<IOleInPlaceSite*>(this);
    else if (riid == IID_IOleInPlaceUIWindow || riid == IID_IOleInPlaceFrame)
        *ppv = static_cast<IOleInPlaceFrame*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) CHtmlSite::AddRef() { return static_cast<ULONG>(::InterlockedIncrement(&m_cRef)); }

STDMETHODIMP_(ULONG) CHtmlSite::Release() {
    // The result is read from the local, since the object may already be deleted.
    const LONG count = ::InterlockedDecrement(&m_cRef);
    if (count == 0) delete this;
    return static_cast<ULONG>(count);
}

STDMETHODIMP CHtmlSite::SaveObject() { return E_NOTIMPL; }
STDMETHODIMP CHtmlSite::GetMoniker(DWORD, DWORD, IMoniker** ppmk) {
    if (ppmk) *ppmk = nullptr;
    return E_NOTIMPL;
}
STDMETHODIMP CHtmlSite::GetContainer(IOleContainer** ppContainer) {
    if (ppContainer) *ppContainer = nullptr;
    return E_NOINTERFACE;   // a view holds one object: there is no container to enumerate
}
STDMETHODIMP CHtmlSite::ShowObject() { return S_OK; }
STDMETHODIMP CHtmlSite::OnShowWindow(BOOL) { return S_OK; }
STDMETHODIMP CHtmlSite::RequestNewObjectLayout() { return E_NOTIMPL; }

// Without a view or a window the caller gets both a null handle and E_FAIL.
STDMETHODIMP CHtmlSite::GetWindow(HWND* phwnd) {
    if (!phwnd) return E_POINTER;
    *phwnd = m_pView ? m_pView->GetSafeHwnd() : nullptr;
    return *phwnd ? S_OK : E_FAIL;
}
STDMETHODIMP CHtmlSite::ContextSensitiveHelp(BOOL) { return E_NOTIMPL; }

// S_FALSE refuses activation until the view has a window to host the browser.
STDMETHODIMP CHtmlSite::CanInPlaceActivate() { return m_pView && m_pView->GetSafeHwnd() ? S_OK : S_FALSE; }
STDMETHODIMP CHtmlSite::OnInPlaceActivate() { return m_pView ? S_OK : E_UNEXPECTED; }
STDMETHODIMP CHtmlSite::OnUIActivate() { return m_pView ? S_OK : E_UNEXPECTED; }

STDMETHODIMP CHtmlSite::GetWindowContext(IOleInPlaceFrame** ppFrame, IOleInPlaceUIWindow** ppDoc, LPRECT lprcPosRect,
                                         LPRECT lprcClipRect, LPOLEINPLACEFRAMEINFO lpFrameInfo) {
    // The out pointers are cleared before the view is checked, so a failed call leaves no stale
    // interface with the caller.
    if (ppFrame) *ppFrame = nullptr;
    if (ppDoc) *ppDoc = nullptr;   // no document window between the view and its frame
    if (!m_pView || !m_pView->GetSafeHwnd()) return E_UNEXPECTED;
    if (ppFrame) {
        *ppFrame = static_cast<IOleInPlaceFrame*>(this);
        // This reference belongs to the caller, which releases the frame when done.
        AddRef();
    }
    RECT client = {};
    ::GetClientRect(m_pView->GetSafeHwnd(), &client);
    // The position may reach beyond the client area or fall short of it, depending on the view's
    // margins; the clip rectangle is the client area itself.
    if (lprcPosRect) *lprcPosRect = m_pView->BrowserRect();
    if (lprcClipRect) *lprcClipRect = client;
    if (lpFrameInfo) {
        // The caller sets cb; everything else is ours. No accelerators of a frame to offer.
        lpFrameInfo->fMDIApp = FALSE;
        // The view stands in as the frame, so the browser gets the view's own window here.
        lpFrameInfo->hwndFrame = m_pView->GetSafeHwnd();
        lpFrameInfo->haccel = nullptr;
        lpFrameInfo->cAccelEntries = 0;
    }
    return S_OK;
}

STDMETHODIMP CHtmlSite::Scroll(SIZE) { return E_NOTIMPL; }
STDMETHODIMP CHtmlSite::OnUIDeactivate(BOOL) { return S_OK; }
STDMETHODIMP CHtmlSite::OnInPlaceDeactivate() {
    // Dropping the active object stops PreTranslateMessage from offering keys to an object that is
    // no longer active.
    if (m_pView) m_pView->SetActiveObject(nullptr);
    return S_OK;
}
STDMETHODIMP CHtmlSite::DiscardUndoState() { return E_NOTIMPL; }
STDMETHODIMP CHtmlSite::DeactivateAndUndo() { return E_NOTIMPL; }

STDMETHODIMP CHtmlSite::OnPosRectChange(LPCRECT lprcPosRect) {
    if (!lprcPosRect) return E_POINTER;
    if (!m_pView) return E_UNEXPECTED;
    // The browser asks for a new place here, and it takes effect only because MoveBrowser answers
    // with SetObjectRects.
    m_pView->MoveBrowser(*lprcPosRect);
    return S_OK;
}

// Refusing tool space in these three calls keeps the whole client area for the browser's page.
STDMETHODIMP CHtmlSite::GetBorder(LPRECT) { return INPLACE_E_NOTOOLSPACE; }
STDMETHODIMP CHtmlSite::RequestBorderSpace(LPCBORDERWIDTHS) { return INPLACE_E_NOTOOLSPACE; }
STDMETHODIMP CHtmlSite::SetBorderSpace(LPCBORDERWIDTHS) { return INPLACE_E_NOTOOLSPACE; }
STDMETHODIMP CHtmlSite::SetActiveObject(IOleInPlaceActiveObject* pActiveObject, LPCOLESTR) {
    if (m_pView) m_pView->SetActiveObject(pActiveObject);
    return S_OK;
}

STDMETHODIMP CHtmlSite::InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) { return S_OK; }
STDMETHODIMP CHtmlSite::SetMenu(HMENU, HOLEMENU, HWND) { return S_OK; }
STDMETHODIMP CHtmlSite::RemoveMenus(HMENU) { return S_OK; }
STDMETHODIMP CHtmlSite::SetStatusText(LPCOLESTR) { return S_OK; }
STDMETHODIMP CHtmlSite::EnableModeless(BOOL) { return S_OK; }
// S_FALSE says the key was not used, so the browser goes on handling it.
STDMETHODIMP CHtmlSite::TranslateAccelerator(LPMSG, WORD) { return S_FALSE; }

}  // namespace afx_detail
