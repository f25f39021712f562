// CHtmlView: a child window hosting the system WebBrowser control in place.
// - Create makes the view window and, inside it, the browser (OLE is initialised on the calling
//   thread for as long as the view holds a browser). It needs AfxEnableControlContainer first;
//   a browser that cannot be made fails Create with FALSE and leaves no window.
// - The browser fills the view; the position properties (SetLeft, SetTop, SetWidth, SetHeight)
//   move or size it inside the view, and the view keeps those margins when it is resized.
// - Browser events (DWebBrowserEvents2) go first to the view's event sink map
//   (DECLARE_EVENTSINK_MAP, control id AFX_IDW_PANE_FIRST), then to the event virtuals.
// - Keyboard messages are offered to the browser's in-place active object in
//   PreTranslateMessage.
// - PostNcDestroy does nothing: the owner deletes its view (after or instead of destroying it).
// - Without an HTML engine (Wine without Gecko) the browser exists but never completes a page:
//   the ready state goes through a seam (HtmlViewEnv) so that tests can say a page completed.
#pragma once

#include "Collections.h"
#include "EventSinkMap.h"
#include "Wnd.h"

#include "platform/base/Unique.h"

#include <exdisp.h>
#include <ole2.h>

// The id of a frame's first pane, which a view and its browser control carry.
#ifndef AFX_IDW_PANE_FIRST
#define AFX_IDW_PANE_FIRST 0xE900
#endif

namespace afx_detail {
class CHtmlSite;
class CHtmlEventSink;
}  // namespace afx_detail

class CHtmlView;

// What the views ask of the world that tests must be able to replace.
struct HtmlViewEnv {
    // The browser's ready state (READYSTATE_UNINITIALIZED without a browser).
    READYSTATE (*readyState)(const CHtmlView& view, IWebBrowser2* browser);
};
const HtmlViewEnv& AfxRealHtmlViewEnv();
// Replaces the environment; NULL puts the real one back. The pointer must outlive its use.
void AFXAPI AfxSetHtmlViewEnv(const HtmlViewEnv* env);

class CHtmlView : public CWnd {
    DECLARE_DYNAMIC(CHtmlView)
public:
    CHtmlView();
    // Destroys the window (and so the browser) when it is still there.
    ~CHtmlView() override;

    // The view window (WS_CLIPCHILDREN is added) with the browser in place. FALSE when either
    // cannot be made; no window is left then.
    BOOL Create(LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                UINT nID, CCreateContext* pContext = NULL) override;
    // Called by the view's owner once it is set up; does nothing here (no document, no home
    // page: a view shows what it is told to show).
    virtual void OnInitialUpdate();

    // Navigation. Without a browser these do nothing.
    void Navigate2(LPCWSTR lpszURL, DWORD dwFlags = 0, LPCWSTR lpszTargetFrameName = NULL, LPCWSTR lpszHeaders = NULL,
                   LPVOID lpvPostData = NULL, DWORD dwPostDataLen = 0);
    void Refresh();
    // READYSTATE_COMPLETE (4) once a page has loaded; through the seam.
    READYSTATE GetReadyState() const;
    // The document's dispatch interface with a reference for the caller, or NULL.
    LPDISPATCH GetHtmlDocument() const;

    // Browser properties.
    void SetRegisterAsDropTarget(BOOL bNewValue);
    BOOL GetRegisterAsDropTarget() const;
    // The browser's place in the view's client area. SetLeft/SetTop move it (its size stays),
    // SetWidth/SetHeight size it (its top-left stays).
    long GetLeft() const;
    void SetLeft(long nNewValue);
    long GetTop() const;
    void SetTop(long nNewValue);
    long GetWidth() const;
    void SetWidth(long nNewValue);
    long GetHeight() const;
    void SetHeight(long nNewValue);

    BOOL PreTranslateMessage(MSG* pMsg) override;

    // Browser events; the defaults do nothing (the browser goes on).
    virtual void OnBeforeNavigate2(LPCWSTR lpszURL, DWORD nFlags, LPCWSTR lpszTargetFrameName,
                                   CByteArray& baPostedData, LPCWSTR lpszHeaders, BOOL* pbCancel);
    virtual void OnStatusTextChange(LPCWSTR lpszText);
    virtual void OnDownloadComplete();
    virtual void OnDocumentComplete(LPCWSTR lpszURL);
    virtual void OnNavigateError(LPCWSTR lpszURL, LPCWSTR lpszFrame, DWORD dwError, BOOL* pbCancel);

    virtual const AFX_EVENTSINKMAP* GetEventSinkMap() const;

protected:
    static const AFX_EVENTSINKMAP* PASCAL GetThisEventSinkMap();

    void PostNcDestroy() override;

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);

    rf::ComPtr<IWebBrowser2> m_pBrowserApp;   // NULL without a browser

    DECLARE_MESSAGE_MAP()

private:
    friend class afx_detail::CHtmlSite;
    friend class afx_detail::CHtmlEventSink;

    BOOL CreateBrowser();
    void DestroyBrowser();
    // Where the browser goes for the current client area (the client area moved by the margins).
    RECT BrowserRect() const;
    // Places the browser (view client coordinates) and keeps its margins for later resizes.
    void MoveBrowser(const RECT& rect);
    void SetActiveObject(IOleInPlaceActiveObject* pActiveObject);
    // One event of the browser: the sink map first, then the virtuals.
    HRESULT OnBrowserEvent(DISPID dispid, DISPPARAMS* pParams);

    rf::ComPtr<IOleObject> m_pOleObject;
    rf::ComPtr<IOleInPlaceObject> m_pInPlaceObject;
    rf::ComPtr<IOleInPlaceActiveObject> m_pActiveObject;
    rf::ComPtr<afx_detail::CHtmlSite> m_pSite;
    rf::ComPtr<afx_detail::CHtmlEventSink> m_pSink;
    DWORD m_dwSinkCookie;
    // How far each edge of the browser lies from the same edge of the client area.
    RECT m_rcMargins;
    BOOL m_bOleInitialized;
};
