// The DWebBrowserEvents2 sink a CHtmlView advises on its browser's connection point. Invoke
// hands every event to the view (its sink map, then its event virtuals); no layer exception or
// C++ exception goes back into the browser. The view detaches the sink before letting it go.
#pragma once

#include <oaidl.h>

class CHtmlView;

namespace afx_detail {

class CHtmlEventSink final : public IDispatch {
public:
    explicit CHtmlEventSink(CHtmlView* pView) : m_pView(pView) {}
    CHtmlEventSink(const CHtmlEventSink&) = delete;
    CHtmlEventSink& operator=(const CHtmlEventSink&) = delete;

    void Detach() { m_pView = nullptr; }

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;

    // No type information: the events are known by their dispatch ids.
    STDMETHODIMP GetTypeInfoCount(UINT* pctinfo) override;
    STDMETHODIMP GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
    STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) override;
    STDMETHODIMP Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                        VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

private:
    ~CHtmlEventSink() = default;

    LONG m_cRef = 1;
    CHtmlView* m_pView;   // not owned; NULL once detached
};

}  // namespace afx_detail
