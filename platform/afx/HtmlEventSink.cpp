/*
 * Receives browser events through IDispatch::Invoke and passes them to the view's OnBrowserEvent,
 * turning exceptions into HRESULTs. The object counts its own references and deletes itself at
 * zero, so it can outlive the view, which clears m_pView through Detach.
 */
#include "HtmlEventSink.h"

#include "Exception.h"
#include "HtmlView.h"

#include <exdisp.h>

#include <new>

namespace afx_detail {

STDMETHODIMP CHtmlEventSink::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    // The event interface is a dispinterface, called through IDispatch, so one pointer serves all
    // three ids.
    if (riid != IID_IUnknown && riid != IID_IDispatch && riid != DIID_DWebBrowserEvents2) return E_NOINTERFACE;
    *ppv = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) CHtmlEventSink::AddRef() { return static_cast<ULONG>(::InterlockedIncrement(&m_cRef)); }

STDMETHODIMP_(ULONG) CHtmlEventSink::Release() {
    // The count is kept in a local because m_cRef is gone after the delete.
    const LONG count = ::InterlockedDecrement(&m_cRef);
    if (count == 0) delete this;
    return static_cast<ULONG>(count);
}

STDMETHODIMP CHtmlEventSink::GetTypeInfoCount(UINT* pctinfo) {
    if (!pctinfo) return E_POINTER;
    *pctinfo = 0;
    return S_OK;
}

STDMETHODIMP CHtmlEventSink::GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) {
    if (ppTInfo) *ppTInfo = nullptr;
    return DISP_E_BADINDEX;
}

STDMETHODIMP CHtmlEventSink::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return DISP_E_UNKNOWNNAME; }

STDMETHODIMP CHtmlEventSink::Invoke(DISPID dispIdMember, REFIID riid, LCID, WORD, DISPPARAMS* pDispParams,
                                    VARIANT* pVarResult, EXCEPINFO*, UINT*) {
    // COM reserves this argument and requires IID_NULL.
    if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    if (pVarResult) ::VariantInit(pVarResult);
    if (!m_pView) return S_OK;   // the view is gone: the event has nobody to reach
    // The view may be destroyed by a handler; keep this object alive until the call unwinds.
    AddRef();
    HRESULT hr = E_UNEXPECTED;
    try {
        hr = m_pView->OnBrowserEvent(dispIdMember, pDispParams);
    } catch (CException* e) {
        e->Delete();
        hr = E_FAIL;
    } catch (const std::bad_alloc&) {
        hr = E_OUTOFMEMORY;
    } catch (...) {
        hr = E_UNEXPECTED;
    }
    // This may delete the sink, so only the local hr is used afterwards.
    Release();
    return hr;
}

}  // namespace afx_detail
