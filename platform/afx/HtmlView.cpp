/*
 * Hosts the WebBrowser object inside a window. Create makes the window and then the browser, joins
 * them through a site and an event sink, and activates the browser in place; DestroyBrowser undoes
 * this from OnDestroy, from the destructor or after a failed start. Placement is kept as
 * m_rcMargins, the distance of each browser edge from the same client edge, which BrowserRect and
 * MoveBrowser convert to and from rectangles. Events come back through the sink to OnBrowserEvent,
 * which tries the event sink map and then the On... virtuals. Handlers can destroy the view during
 * a browser call, so Navigate2 and Refresh hold their own reference.
 */
#include "HtmlView.h"

#include "HtmlEventSink.h"
#include "HtmlSite.h"
#include "ModuleState.h"
#include "WndMsgMap.h"

#include "platform/base/Com.h"

#include <exdispid.h>

#include <cstring>

IMPLEMENT_DYNAMIC(CHtmlView, CWnd)

BEGIN_MESSAGE_MAP(CHtmlView, CWnd)
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_WM_SETFOCUS()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

namespace {

// A missing browser and a failed query both read as READYSTATE_UNINITIALIZED, so callers cannot
// tell the two apart.
READYSTATE RealReadyState(const CHtmlView&, IWebBrowser2* browser) {
    READYSTATE state = READYSTATE_UNINITIALIZED;
    if (!browser || FAILED(browser->get_ReadyState(&state))) return READYSTATE_UNINITIALIZED;
    return state;
}

const HtmlViewEnv kRealEnv = {RealReadyState};
// GetReadyState goes through this pointer, which is never null: it starts at kRealEnv and
// AfxSetHtmlViewEnv replaces null with the same.
const HtmlViewEnv* g_env = &kRealEnv;

// The posted bytes of a navigation: a byte array, directly or behind one or two VARIANT
// references (the browser passes a reference to a VARIANT that holds the array).
void ReadPostData(const VARIANT* v, CByteArray& out) {
    // Cleared first, so each early return below leaves an empty array, meaning no post data.
    out.RemoveAll();
    v = afx_detail::EventArgValue(v);
    if (v && v->vt == (VT_VARIANT | VT_BYREF)) v = v->pvarVal;
    if (!v) return;
    SAFEARRAY* array = nullptr;
    // With the reference flag removed, one test covers an array held directly and one held by
    // pointer; the flag then picks parray or pparray.
    const VARTYPE type = v->vt & ~VT_BYREF;
    if (type == (VT_ARRAY | VT_UI1) || type == (VT_ARRAY | VT_I1))
        array = (v->vt & VT_BYREF) ? (v->pparray ? *v->pparray : nullptr) : v->parray;
    // One dimension of one-byte elements is required because the element count is used as a byte
    // count for the copy.
    if (!array || ::SafeArrayGetDim(array) != 1 || ::SafeArrayGetElemsize(array) != 1) return;
    LONG lower = 0;
    LONG upper = -1;
    if (FAILED(::SafeArrayGetLBound(array, 1, &lower)) || FAILED(::SafeArrayGetUBound(array, 1, &upper)) ||
        upper < lower)
        return;
    // Both bounds are inclusive, so 0 and 9 give 10 bytes. The sum is done in 64 bits because the
    // difference of two LONGs can overflow a LONG.
    const LONGLONG count = static_cast<LONGLONG>(upper) - lower + 1;
    void* data = nullptr;
    if (FAILED(::SafeArrayAccessData(array, &data))) return;
    out.SetSize(static_cast<INT_PTR>(count));
    std::memcpy(out.GetData(), data, static_cast<size_t>(count));
    ::SafeArrayUnaccessData(array);
}

}  // namespace

const HtmlViewEnv& AfxRealHtmlViewEnv() { return kRealEnv; }

// The pointer is stored, not the structure, so env must stay valid until another one is set. Null
// restores the real environment.
void AFXAPI AfxSetHtmlViewEnv(const HtmlViewEnv* env) { g_env = env ? env : &kRealEnv; }

CHtmlView::CHtmlView() : m_dwSinkCookie(0), m_rcMargins{0, 0, 0, 0}, m_bOleInitialized(FALSE) {}

CHtmlView::~CHtmlView() {
    // While this object is still a CHtmlView: its OnDestroy lets the browser go.
    if (m_hWnd) DestroyWindow();
    // Covers a view whose window is already gone or was never made. A second run does nothing, as
    // the first one cleared the members it tests.
    DestroyBrowser();
}

BOOL CHtmlView::Create(LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, UINT nID, CCreateContext* pContext) {
    if (!AfxGetModuleState()->m_bControlContainer) {
        TRACE(L"CHtmlView::Create: AfxEnableControlContainer was not called\n");
        return FALSE;
    }
    // WS_CLIPCHILDREN keeps the view's own painting off the browser's child window.
    if (!CWnd::Create(lpszClassName, lpszWindowName, dwStyle | WS_CLIPCHILDREN, rect, pParentWnd, nID, pContext))
        return FALSE;
    if (!CreateBrowser()) {
        // A view without its browser is a failed Create, so the window goes too.
        DestroyWindow();
        return FALSE;
    }
    return TRUE;
}

BOOL CHtmlView::CreateBrowser() {
    // The browser needs OLE on this thread (a single-threaded apartment); held while it lives.
    if (FAILED(::OleInitialize(nullptr))) return FALSE;
    // Records that one OleUninitialize is owed. OleInitialize also succeeds, and must be balanced,
    // when OLE was already initialized on the thread.
    m_bOleInitialized = TRUE;
    // Zero margins make the browser fill the client area at first.
    m_rcMargins = RECT{0, 0, 0, 0};

    HRESULT hr = ::CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                                    m_pOleObject.put_void());
    if (SUCCEEDED(hr)) {
        // Site and sink start with a reference count of 1, which is the view's own reference; the
        // browser adds its own when it is given them.
        m_pSite.attach(new afx_detail::CHtmlSite(this));
        m_pSink.attach(new afx_detail::CHtmlEventSink(this));
        // The site must be set before activation, which calls back into it for the window and the
        // rectangles.
        hr = m_pOleObject->SetClientSite(m_pSite.get());
    }
    if (SUCCEEDED(hr)) {
        RECT position = BrowserRect();
        hr = m_pOleObject->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, m_pSite.get(), 0, m_hWnd, &position);
    }
    // Each step from here runs only if the one before succeeded, so hr keeps the first failure for
    // the trace.
    if (SUCCEEDED(hr)) hr = m_pOleObject.As(&m_pInPlaceObject);
    if (SUCCEEDED(hr)) hr = m_pOleObject.As(&m_pBrowserApp);
    rf::ComPtr<IConnectionPointContainer> points;
    rf::ComPtr<IConnectionPoint> events;
    if (SUCCEEDED(hr)) hr = m_pOleObject.As(&points);
    if (SUCCEEDED(hr)) hr = points->FindConnectionPoint(DIID_DWebBrowserEvents2, events.put());
    // The cookie is needed later to end this connection; events raised before this point do not
    // reach the sink.
    if (SUCCEEDED(hr)) hr = events->Advise(m_pSink.get(), &m_dwSinkCookie);
    if (FAILED(hr)) {
        TRACE(L"CHtmlView: no browser (0x%08lX)\n", static_cast<unsigned long>(hr));
        // Works from any partly built state, since it tests each piece before using it.
        DestroyBrowser();
        return FALSE;
    }
    return TRUE;
}

void CHtmlView::DestroyBrowser() {
    // Events and site calls that still arrive find no view.
    if (m_pSink) m_pSink->Detach();
    if (m_pSite) m_pSite->Detach();
    // A zero cookie means Advise never succeeded. The connection point was not kept, so it is
    // looked up again.
    if (m_dwSinkCookie && m_pOleObject) {
        rf::ComPtr<IConnectionPointContainer> points;
        rf::ComPtr<IConnectionPoint> events;
        if (SUCCEEDED(m_pOleObject.As(&points)) &&
            SUCCEEDED(points->FindConnectionPoint(DIID_DWebBrowserEvents2, events.put())))
            events->Unadvise(m_dwSinkCookie);
    }
    m_dwSinkCookie = 0;
    m_pActiveObject.reset();
    // Deactivation can call the site's OnInPlaceDeactivate, which by now has no view to touch.
    if (m_pInPlaceObject) m_pInPlaceObject->InPlaceDeactivate();
    if (m_pOleObject) {
        m_pOleObject->Close(OLECLOSE_NOSAVE);
        // Clearing the client site makes the browser give up its reference to it.
        m_pOleObject->SetClientSite(nullptr);
    }
    // The browser's interfaces must be released before OleUninitialize, which may unload the code
    // behind them.
    m_pBrowserApp.reset();
    m_pInPlaceObject.reset();
    m_pOleObject.reset();
    m_pSite.reset();
    m_pSink.reset();
    if (m_bOleInitialized) {
        ::OleUninitialize();
        m_bOleInitialized = FALSE;
    }
}

void CHtmlView::OnInitialUpdate() {}

// Nothing is deleted here, so the C++ object outlives its window and remains its owner's to free.
void CHtmlView::PostNcDestroy() {}

void CHtmlView::OnDestroy() {
    // Done before the base handler, while m_hWnd is still a valid window for the browser to shut
    // down in.
    DestroyBrowser();
    CWnd::OnDestroy();
}

void CHtmlView::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    // A size message can arrive while the window is being created, before there is a browser to
    // place.
    if (!m_pInPlaceObject) return;
    RECT client = {};
    ::GetClientRect(m_hWnd, &client);
    // The margins stay fixed during a resize, so the browser's edges follow the client edges.
    const RECT position = BrowserRect();
    m_pInPlaceObject->SetObjectRects(&position, &client);
}

void CHtmlView::OnSetFocus(CWnd* pOldWnd) {
    HWND browser = nullptr;
    // Focus is passed on only to a window really inside this view; otherwise the view handles it
    // as a plain window.
    if (m_pInPlaceObject && SUCCEEDED(m_pInPlaceObject->GetWindow(&browser)) && browser && ::IsChild(m_hWnd, browser)) {
        ::SetFocus(browser);
        return;
    }
    CWnd::OnSetFocus(pOldWnd);
}

BOOL CHtmlView::OnEraseBkgnd(CDC* pDC) {
    // Nothing of the view shows while the browser covers it.
    const bool covered = m_rcMargins.left <= 0 && m_rcMargins.top <= 0 && m_rcMargins.right >= 0 &&
                         m_rcMargins.bottom >= 0;
    if (m_pInPlaceObject && covered) return TRUE;
    return CWnd::OnEraseBkgnd(pDC);
}

// Adds each margin to its client edge. With an 800 by 600 client area and margins 10, 20, 10, 20
// the result is 10, 20, 810, 620; after a resize to 1000 by 700 it is 10, 20, 1010, 720. Without a
// window the client area counts as empty.
RECT CHtmlView::BrowserRect() const {
    RECT client = {};
    if (m_hWnd) ::GetClientRect(m_hWnd, &client);
    return RECT{client.left + m_rcMargins.left, client.top + m_rcMargins.top, client.right + m_rcMargins.right,
                client.bottom + m_rcMargins.bottom};
}

// The inverse of BrowserRect: it stores the margins that give rect for the current client area, so
// a later OnSize keeps the placement. A rect 500 wide at the left of an 800 wide client area
// stores a right margin of -300, and widening the client area to 1000 makes the browser 700 wide.
void CHtmlView::MoveBrowser(const RECT& rect) {
    RECT client = {};
    if (m_hWnd) ::GetClientRect(m_hWnd, &client);
    m_rcMargins = RECT{rect.left - client.left, rect.top - client.top, rect.right - client.right,
                       rect.bottom - client.bottom};
    if (m_pInPlaceObject) m_pInPlaceObject->SetObjectRects(&rect, &client);
}

void CHtmlView::SetActiveObject(IOleInPlaceActiveObject* pActiveObject) { m_pActiveObject = pActiveObject; }

void CHtmlView::Navigate2(LPCWSTR lpszURL, DWORD dwFlags, LPCWSTR lpszTargetFrameName, LPCWSTR lpszHeaders,
                          LPVOID lpvPostData, DWORD dwPostDataLen) {
    if (!m_pBrowserApp || !lpszURL) return;
    rf::UniqueVariant url, flags, target, post, headers;
    url.get()->vt = VT_BSTR;
    url.get()->bstrVal = ::SysAllocString(lpszURL);
    // Without its URL string there is nothing to navigate to, so the call ends here.
    if (!url.get()->bstrVal) return;
    flags.get()->vt = VT_I4;
    flags.get()->lVal = static_cast<LONG>(dwFlags);
    if (lpszTargetFrameName) {
        target.get()->vt = VT_BSTR;
        target.get()->bstrVal = ::SysAllocString(lpszTargetFrameName);
    }
    if (lpszHeaders) {
        headers.get()->vt = VT_BSTR;
        headers.get()->bstrVal = ::SysAllocString(lpszHeaders);
    }
    // Both a pointer and a length are needed to send a body; without post data the browser issues
    // a GET.
    if (lpvPostData && dwPostDataLen) {
        // Lower bound 0 with dwPostDataLen elements: 10 bytes give the bounds 0 and 9.
        SAFEARRAY* array = ::SafeArrayCreateVector(VT_UI1, 0, dwPostDataLen);
        if (!array) return;
        void* data = nullptr;
        if (SUCCEEDED(::SafeArrayAccessData(array, &data))) {
            // The bytes are copied, so the caller's buffer need not outlive this call.
            std::memcpy(data, lpvPostData, dwPostDataLen);
            ::SafeArrayUnaccessData(array);
        }
        post.get()->vt = VT_ARRAY | VT_UI1;
        post.get()->parray = array;
    }
    // The browser raises BeforeNavigate2 from inside this call; keep it alive through that.
    rf::ComPtr<IWebBrowser2> browser = m_pBrowserApp;
    // The browser takes post data before headers, the opposite of this method's own parameter
    // order.
    browser->Navigate2(url.get(), flags.get(), target.get(), post.get(), headers.get());
}

void CHtmlView::Refresh() {
    rf::ComPtr<IWebBrowser2> browser = m_pBrowserApp;
    if (browser) browser->Refresh();
}

READYSTATE CHtmlView::GetReadyState() const { return g_env->readyState(*this, m_pBrowserApp.get()); }

// A returned document carries a reference that the caller must release; NULL means no browser or a
// failed query.
LPDISPATCH CHtmlView::GetHtmlDocument() const {
    IDispatch* document = nullptr;
    if (m_pBrowserApp && FAILED(m_pBrowserApp->get_Document(&document))) document = nullptr;
    return document;
}

void CHtmlView::SetRegisterAsDropTarget(BOOL bNewValue) {
    // VARIANT_TRUE is -1, not 1, so the BOOL is translated rather than cast.
    if (m_pBrowserApp) m_pBrowserApp->put_RegisterAsDropTarget(bNewValue ? VARIANT_TRUE : VARIANT_FALSE);
}

BOOL CHtmlView::GetRegisterAsDropTarget() const {
    VARIANT_BOOL value = VARIANT_FALSE;
    if (!m_pBrowserApp || FAILED(m_pBrowserApp->get_RegisterAsDropTarget(&value))) return FALSE;
    return value != VARIANT_FALSE;
}

// The getters ask the browser where it is; the setters place it the way the WebBrowser object
// documents its properties (Left and Top move it, Width and Height size it) through the
// container's own call, SetObjectRects, rather than the browser's put_ members, which under
// Wine move one edge only.
long CHtmlView::GetLeft() const {
    LONG value = 0;
    if (m_pBrowserApp && SUCCEEDED(m_pBrowserApp->get_Left(&value))) return value;
    // Used when the browser is absent or refuses the query: the place the view would give it.
    return BrowserRect().left;
}

long CHtmlView::GetTop() const {
    LONG value = 0;
    if (m_pBrowserApp && SUCCEEDED(m_pBrowserApp->get_Top(&value))) return value;
    return BrowserRect().top;
}

long CHtmlView::GetWidth() const {
    LONG value = 0;
    if (m_pBrowserApp && SUCCEEDED(m_pBrowserApp->get_Width(&value))) return value;
    const RECT r = BrowserRect();
    return r.right - r.left;
}

long CHtmlView::GetHeight() const {
    LONG value = 0;
    if (m_pBrowserApp && SUCCEEDED(m_pBrowserApp->get_Height(&value))) return value;
    const RECT r = BrowserRect();
    return r.bottom - r.top;
}

// Moves without resizing: going from left 10 to 30 shifts both side edges by 20. Like the other
// setters it does nothing before the browser is active in place.
void CHtmlView::SetLeft(long nNewValue) {
    if (!m_pInPlaceObject) return;
    RECT r = BrowserRect();
    ::OffsetRect(&r, nNewValue - r.left, 0);
    MoveBrowser(r);
}

void CHtmlView::SetTop(long nNewValue) {
    if (!m_pInPlaceObject) return;
    RECT r = BrowserRect();
    ::OffsetRect(&r, 0, nNewValue - r.top);
    MoveBrowser(r);
}

void CHtmlView::SetWidth(long nNewValue) {
    if (!m_pInPlaceObject) return;
    RECT r = BrowserRect();
    // The left edge stays and the right one moves, so the new width ends up in the right margin.
    r.right = r.left + nNewValue;
    MoveBrowser(r);
}

void CHtmlView::SetHeight(long nNewValue) {
    if (!m_pInPlaceObject) return;
    RECT r = BrowserRect();
    r.bottom = r.top + nNewValue;
    MoveBrowser(r);
}

BOOL CHtmlView::PreTranslateMessage(MSG* pMsg) {
    if (pMsg && pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) {
        // The local reference keeps the object alive if handling the key makes the site replace or
        // clear m_pActiveObject.
        rf::ComPtr<IOleInPlaceActiveObject> active = m_pActiveObject;
        // Before the browser has reported an active object, it is asked for the interface
        // directly.
        if (!active && m_pOleObject) m_pOleObject.As(&active);
        // Only S_OK means the key was consumed; any other result lets the base class try the
        // message.
        if (active && active->TranslateAccelerator(pMsg) == S_OK) return TRUE;
    }
    return CWnd::PreTranslateMessage(pMsg);
}

// These defaults ignore their events; leaving the cancel flag alone lets navigation go on.
void CHtmlView::OnBeforeNavigate2(LPCWSTR, DWORD, LPCWSTR, CByteArray&, LPCWSTR, BOOL*) {}
void CHtmlView::OnStatusTextChange(LPCWSTR) {}
void CHtmlView::OnDownloadComplete() {}
void CHtmlView::OnDocumentComplete(LPCWSTR) {}
void CHtmlView::OnNavigateError(LPCWSTR, LPCWSTR, DWORD, BOOL*) {}

const AFX_EVENTSINKMAP* CHtmlView::GetEventSinkMap() const { return GetThisEventSinkMap(); }

const AFX_EVENTSINKMAP* PASCAL CHtmlView::GetThisEventSinkMap() {
    // A single zero entry marks the end of the table, so this map matches no event itself.
    static const AFX_EVENTSINKMAP_ENTRY entries[] = {{0, 0, nullptr, nullptr}};
    static const AFX_EVENTSINKMAP map = {nullptr, entries};
    return &map;
}

HRESULT CHtmlView::OnBrowserEvent(DISPID dispid, DISPPARAMS* pParams) {
    using afx_detail::EventArgAt;
    using afx_detail::EventArgNumber;
    using afx_detail::EventArgString;
    if (const AFX_EVENTSINKMAP_ENTRY* entry =
            afx_detail::FindEventSinkEntry(GetEventSinkMap(), AFX_IDW_PANE_FIRST, dispid)) {
        BOOL handled = FALSE;
        const HRESULT hr = entry->pfnInvoke(this, entry->pfn, pParams, &handled);
        // An entry that succeeds without setting handled does not end the search: the event still
        // goes on to the virtual below.
        if (FAILED(hr) || handled) return hr;
    }
    // A null parameter block counts as no arguments, so the checks below reject events that need
    // some.
    const UINT count = pParams ? pParams->cArgs : 0;
    switch (dispid) {
    case DISPID_BEFORENAVIGATE2: {
        // (pDisp, URL, Flags, TargetFrameName, PostData, Headers, Cancel)
        if (count < 7) return DISP_E_BADPARAMCOUNT;
        CByteArray posted;
        // Arguments are numbered in the order listed above, from 0: PostData is 4 and Cancel is 6.
        // The handler receives a copy of the posted bytes, so changing it does not change the
        // request.
        ReadPostData(EventArgAt(pParams, 4), posted);
        afx_detail::EventArg<BOOL*> cancel(EventArgAt(pParams, 6));
        OnBeforeNavigate2(EventArgString(EventArgAt(pParams, 1)), EventArgNumber(EventArgAt(pParams, 2)),
                          EventArgString(EventArgAt(pParams, 3)), posted, EventArgString(EventArgAt(pParams, 5)),
                          cancel.get());
        return S_OK;
    }
    case DISPID_STATUSTEXTCHANGE:   // (Text)
        if (count < 1) return DISP_E_BADPARAMCOUNT;
        OnStatusTextChange(EventArgString(EventArgAt(pParams, 0)));
        return S_OK;
    case DISPID_DOWNLOADCOMPLETE:
        OnDownloadComplete();
        return S_OK;
    case DISPID_DOCUMENTCOMPLETE:   // (pDisp, URL)
        if (count < 2) return DISP_E_BADPARAMCOUNT;
        OnDocumentComplete(EventArgString(EventArgAt(pParams, 1)));
        return S_OK;
    case DISPID_NAVIGATEERROR: {   // (pDisp, URL, Frame, StatusCode, Cancel)
        if (count < 5) return DISP_E_BADPARAMCOUNT;
        afx_detail::EventArg<BOOL*> cancel(EventArgAt(pParams, 4));
        OnNavigateError(EventArgString(EventArgAt(pParams, 1)), EventArgString(EventArgAt(pParams, 2)),
                        EventArgNumber(EventArgAt(pParams, 3)), cancel.get());
        return S_OK;
    }
    default:
        // Also the answer for an event whose map entry left it unhandled and that has no virtual
        // here.
        return DISP_E_MEMBERNOTFOUND;
    }
}
