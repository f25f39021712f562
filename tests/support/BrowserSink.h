// The event sink an HTML view advised on its WebBrowser control, as the browser sees it: tests
// invoke it to raise the browser's events without a page.
#pragma once

#include "platform/base/Unique.h"

#include <exdisp.h>
#include <ocidl.h>

namespace rf::test {

// The first sink on the browser's DWebBrowserEvents2 point, with a reference for the caller;
// null when there is none.
inline rf::ComPtr<IDispatch> AdvisedBrowserSink(IWebBrowser2* browser) {
    rf::ComPtr<IDispatch> sink;
    rf::ComPtr<IConnectionPointContainer> points;
    rf::ComPtr<IConnectionPoint> events;
    rf::ComPtr<IEnumConnections> connections;
    if (!browser || FAILED(browser->QueryInterface(IID_IConnectionPointContainer, points.put_void())) ||
        FAILED(points->FindConnectionPoint(DIID_DWebBrowserEvents2, events.put())) ||
        FAILED(events->EnumConnections(connections.put())))
        return sink;
    // Wine's enumerator hands out the sink without adding a reference for us (COM says it
    // should): take one of our own and leave pUnk alone.
    CONNECTDATA data = {};
    ULONG fetched = 0;
    if (connections->Next(1, &data, &fetched) == S_OK && fetched == 1 && data.pUnk)
        data.pUnk->QueryInterface(IID_IDispatch, sink.put_void());
    return sink;
}

}  // namespace rf::test
