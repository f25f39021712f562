// CHtmlView hosting the real WebBrowser control of Wine, which runs here without an HTML engine
// (mshtml disabled): the browser exists and navigates, but no page ever completes.
#include "WindowTestSupport.h"

#include <afxhtml.h>

#include "tests/support/HttpTestServer.h"
#include "tests/support/BrowserSink.h"
#include "tests/support/TestWindow.h"

#include <exdispid.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Records what reaches the event virtuals and the sink map.
class CRecordingView : public CHtmlView {
public:
    CallLog log;
    BOOL cancelBefore = FALSE;
    BOOL cancelError = FALSE;
    BOOL documentEntryHandles = FALSE;   // the sink map's DocumentComplete entry answers this
    std::string lastPost;

    IWebBrowser2* Browser() const { return m_pBrowserApp.get(); }

    void OnBeforeNavigate2(LPCWSTR url, DWORD flags, LPCWSTR target, CByteArray& post, LPCWSTR headers,
                           BOOL* cancel) override {
        lastPost.assign(reinterpret_cast<const char*>(post.GetData()), static_cast<size_t>(post.GetSize()));
        log.Add("before %ls %lu [%ls] %d [%ls]", url, flags, target, static_cast<int>(post.GetSize()), headers);
        *cancel = cancelBefore;
    }
    void OnStatusTextChange(LPCWSTR text) override { log.Add("status %ls", text); }
    void OnDownloadComplete() override { log.Add("download"); }
    void OnDocumentComplete(LPCWSTR url) override { log.Add("complete %ls", url); }
    void OnNavigateError(LPCWSTR url, LPCWSTR frame, DWORD code, BOOL* cancel) override {
        log.Add("error %ls [%ls] %08lx", url, frame, code);
        *cancel = cancelError;
    }

    BOOL OnNewWindow3(IDispatch** ppDisp, BOOL* cancel, unsigned long flags, LPCWSTR context, LPCWSTR url) {
        log.Add("new-window %ls <- %ls %lu %d", url, context, flags, *ppDisp == nullptr);
        *cancel = TRUE;
        return TRUE;
    }
    void OnDownloadCompleteEntry() { log.Add("download-entry"); }
    BOOL OnDocumentCompleteEntry(IDispatch*, VARIANT* url) {
        log.Add("entry %d", url->vt);
        return documentEntryHandles;
    }

    DECLARE_EVENTSINK_MAP()
};

BEGIN_EVENTSINK_MAP(CRecordingView, CHtmlView)
    ON_EVENT(CRecordingView, AFX_IDW_PANE_FIRST, DISPID_NEWWINDOW3, OnNewWindow3,
             VTS_PDISPATCH VTS_PBOOL VTS_UI4 VTS_BSTR VTS_BSTR)
    ON_EVENT(CRecordingView, AFX_IDW_PANE_FIRST, DISPID_DOCUMENTCOMPLETE, OnDocumentCompleteEntry,
             VTS_DISPATCH VTS_PVARIANT)
    ON_EVENT(CRecordingView, AFX_IDW_PANE_FIRST, DISPID_DOWNLOADCOMPLETE, OnDownloadCompleteEntry, VTS_NONE)
END_EVENTSINK_MAP()

class HtmlViewTest : public ::testing::Test {
protected:
    void SetUp() override { AfxEnableControlContainer(); }

    // A view of 200 x 100 at (10, 10) of the test window.
    bool CreateView(CHtmlView& view, DWORD style = WS_CHILD | WS_VISIBLE) {
        return view.Create(NULL, NULL, style, CRect(10, 10, 210, 110), CWnd::FromHandle(m_parent),
                           AFX_IDW_PANE_FIRST) != FALSE;
    }

    // The browser's window inside the view, in the view's client coordinates.
    static CRect BrowserWindowRect(const CWnd& view) {
        HWND browser = ::GetWindow(view.m_hWnd, GW_CHILD);
        CRect r;
        if (!browser) return r;
        ::GetWindowRect(browser, &r);
        ::MapWindowPoints(nullptr, view.m_hWnd, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }

    rf::test::TestWindow m_parent{400, 300};
};

// Arguments of one event, written first to last; Invoke gets them last first, as a browser
// passes them.
class EventArgs {
public:
    EventArgs& Add(const VARIANT& v) {
        m_args.insert(m_args.begin(), v);
        return *this;
    }
    EventArgs& Null() {
        VARIANT v;
        ::VariantInit(&v);
        v.vt = VT_DISPATCH;
        v.pdispVal = nullptr;
        return Add(v);
    }
    // A VARIANT reference to a VARIANT of ours, as the browser passes URLs and frames.
    EventArgs& Ref(VARIANT* inner) {
        VARIANT v;
        ::VariantInit(&v);
        v.vt = VT_VARIANT | VT_BYREF;
        v.pvarVal = inner;
        return Add(v);
    }
    EventArgs& BoolRef(VARIANT_BOOL* flag) {
        VARIANT v;
        ::VariantInit(&v);
        v.vt = VT_BOOL | VT_BYREF;
        v.pboolVal = flag;
        return Add(v);
    }
    HRESULT InvokeOn(IDispatch* sink, DISPID dispid) {
        DISPPARAMS params = {m_args.empty() ? nullptr : m_args.data(), nullptr, static_cast<UINT>(m_args.size()), 0};
        return sink->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr,
                            nullptr);
    }

private:
    std::vector<VARIANT> m_args;   // shallow: the values belong to the test
};

struct OwnedBstr {
    VARIANT v;
    explicit OwnedBstr(const wchar_t* text) {
        ::VariantInit(&v);
        v.vt = VT_BSTR;
        v.bstrVal = ::SysAllocString(text);
    }
    ~OwnedBstr() { ::VariantClear(&v); }
};

VARIANT I4(LONG value) {
    VARIANT v;
    ::VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = value;
    return v;
}

// A VARIANT_BOOL with a guard beside it, to see that a write-back stays inside its two bytes.
struct GuardedBool {
    VARIANT_BOOL value = VARIANT_FALSE;
    SHORT guard = 0x5A5A;
};

TEST_F(HtmlViewTest, WithoutAnHtmlEngineTheBrowserNavigatesButNoPageEverCompletes) {
    rf::test::HttpTestServer server;
    ASSERT_TRUE(server.Started()) << server.Error();
    CRecordingView view;
    // Wine makes the browser without its HTML engine; only loading a page needs the engine.
    ASSERT_TRUE(CreateView(view));
    ASSERT_NE(nullptr, view.Browser());
    EXPECT_EQ(READYSTATE_UNINITIALIZED, view.GetReadyState());

    const std::wstring url = server.Url(L"/echo");
    char body[] = "q=1";
    view.Navigate2(url.c_str(), 0, NULL, L"X-Extra: 1\r\n", body, 3);
    ASSERT_FALSE(view.log.Lines().empty()) << "BeforeNavigate2 comes from inside Navigate2";
    // The headers and the size of the posted bytes come back; Wine 8 fills the bytes of its event
    // from the wrong place, so their content is not the browser's to check here.
    char expected[200];
    std::snprintf(expected, sizeof(expected), "before %ls 0 [] 3 [X-Extra: 1\r\n]", url.c_str());
    EXPECT_EQ(expected, view.log.Lines()[0]);

    // The load fails where the document would be made; that is the end of it.
    const bool failed = PumpUntil([&] { return view.log.Joined().find("error ") != std::string::npos; }, 10000);
    EXPECT_TRUE(failed) << view.log.Joined();
    EXPECT_NE(READYSTATE_COMPLETE, view.GetReadyState());
    EXPECT_EQ(std::string::npos, view.log.Joined().find("complete ")) << view.log.Joined();
    IDispatch* document = view.GetHtmlDocument();
    EXPECT_EQ(nullptr, document);
    if (document) document->Release();

    // The seam lets a test say the page is there.
    static const HtmlViewEnv complete = {[](const CHtmlView&, IWebBrowser2*) { return READYSTATE_COMPLETE; }};
    AfxSetHtmlViewEnv(&complete);
    EXPECT_EQ(READYSTATE_COMPLETE, view.GetReadyState());
    AfxSetHtmlViewEnv(nullptr);
    EXPECT_NE(READYSTATE_COMPLETE, view.GetReadyState());
}

TEST_F(HtmlViewTest, CreationNeedsTheControlContainerAndLeavesNoWindowWhenRefused) {
    AfxGetModuleState()->m_bControlContainer = FALSE;
    CHtmlView view;
    EXPECT_FALSE(CreateView(view));
    AfxEnableControlContainer();
    EXPECT_EQ(nullptr, view.m_hWnd);
    EXPECT_EQ(nullptr, ::GetWindow(m_parent, GW_CHILD));
    EXPECT_EQ(READYSTATE_UNINITIALIZED, view.GetReadyState());
    view.Navigate2(L"about:blank");   // nothing to navigate: nothing happens
}

TEST_F(HtmlViewTest, TheSinkPassesEachEventWithItsArguments) {
    CRecordingView view;
    ASSERT_TRUE(CreateView(view));
    rf::ComPtr<IDispatch> sink = rf::test::AdvisedBrowserSink(view.Browser());
    ASSERT_TRUE(sink) << "the view advises a sink on the browser's DWebBrowserEvents2 point";
    view.log.Clear();

    {   // BeforeNavigate2 (250): the posted bytes arrive, and the cancel answer goes back.
        OwnedBstr url(L"http://pages.test/a"), target(L"frame1"), headers(L"X-H: 1\r\n");
        VARIANT flags = I4(0x40);
        SAFEARRAY* bytes = ::SafeArrayCreateVector(VT_UI1, 0, 3);
        BYTE* data = nullptr;
        ::SafeArrayAccessData(bytes, reinterpret_cast<void**>(&data));
        data[0] = 'a';
        data[1] = 0;
        data[2] = 'z';
        ::SafeArrayUnaccessData(bytes);
        VARIANT post;
        ::VariantInit(&post);
        post.vt = VT_ARRAY | VT_UI1;
        post.parray = bytes;
        VARIANT postRef;   // the browser's post data: a reference to a VARIANT holding the array
        ::VariantInit(&postRef);
        postRef.vt = VT_VARIANT | VT_BYREF;
        postRef.pvarVal = &post;
        GuardedBool cancel;
        view.cancelBefore = TRUE;
        EXPECT_EQ(S_OK, EventArgs()
                            .Null()
                            .Ref(&url.v)
                            .Ref(&flags)
                            .Ref(&target.v)
                            .Ref(&postRef)
                            .Ref(&headers.v)
                            .BoolRef(&cancel.value)
                            .InvokeOn(sink.get(), DISPID_BEFORENAVIGATE2));
        EXPECT_EQ("before http://pages.test/a 64 [frame1] 3 [X-H: 1\r\n]", view.log.Joined());
        EXPECT_EQ(std::string("a\0z", 3), view.lastPost);
        EXPECT_EQ(VARIANT_TRUE, cancel.value);
        EXPECT_EQ(0x5A5A, cancel.guard);
        ::VariantClear(&post);
        view.log.Clear();
    }
    {   // DocumentComplete (259): the sink map's entry first; FALSE lets the virtual have it too.
        OwnedBstr url(L"http://pages.test/done");
        EXPECT_EQ(S_OK, EventArgs().Null().Ref(&url.v).InvokeOn(sink.get(), DISPID_DOCUMENTCOMPLETE));
        EXPECT_EQ("entry 8 | complete http://pages.test/done", view.log.Joined());
        view.log.Clear();
        view.documentEntryHandles = TRUE;
        EXPECT_EQ(S_OK, EventArgs().Null().Ref(&url.v).InvokeOn(sink.get(), DISPID_DOCUMENTCOMPLETE));
        EXPECT_EQ("entry 8", view.log.Joined()) << "TRUE from the entry ends the event";
        view.log.Clear();
    }
    {   // NavigateError (271): a status code with its top bit set keeps its bits.
        OwnedBstr url(L"http://pages.test/missing"), frame(L"main");
        VARIANT status = I4(static_cast<LONG>(0x800C0005));
        GuardedBool cancel;
        view.cancelError = TRUE;
        EXPECT_EQ(S_OK, EventArgs()
                            .Null()
                            .Ref(&url.v)
                            .Ref(&frame.v)
                            .Ref(&status)
                            .BoolRef(&cancel.value)
                            .InvokeOn(sink.get(), DISPID_NAVIGATEERROR));
        EXPECT_EQ("error http://pages.test/missing [main] 800c0005", view.log.Joined());
        EXPECT_EQ(VARIANT_TRUE, cancel.value);
        EXPECT_EQ(0x5A5A, cancel.guard);
        view.log.Clear();
    }
    {   // NewWindow3 (273), through the sink map only.
        IDispatch* newWindow = nullptr;
        VARIANT ppDisp;
        ::VariantInit(&ppDisp);
        ppDisp.vt = VT_DISPATCH | VT_BYREF;
        ppDisp.ppdispVal = &newWindow;
        GuardedBool cancel;
        OwnedBstr context(L"http://pages.test/a"), url(L"http://elsewhere.test/");
        EXPECT_EQ(S_OK, EventArgs()
                            .Add(ppDisp)
                            .BoolRef(&cancel.value)
                            .Add(I4(6))
                            .Add(context.v)
                            .Add(url.v)
                            .InvokeOn(sink.get(), DISPID_NEWWINDOW3));
        EXPECT_EQ("new-window http://elsewhere.test/ <- http://pages.test/a 6 1", view.log.Joined());
        EXPECT_EQ(VARIANT_TRUE, cancel.value);
        EXPECT_EQ(0x5A5A, cancel.guard);
        view.log.Clear();
    }
    {   // StatusTextChange (102) takes its text by value; DownloadComplete (104) has none, and a
        // void entry of the map has it all to itself.
        OwnedBstr text(L"Done");
        EXPECT_EQ(S_OK, EventArgs().Add(text.v).InvokeOn(sink.get(), DISPID_STATUSTEXTCHANGE));
        EXPECT_EQ(S_OK, EventArgs().InvokeOn(sink.get(), DISPID_DOWNLOADCOMPLETE));
        EXPECT_EQ("status Done | download-entry", view.log.Joined());
    }
}

TEST_F(HtmlViewTest, MalformedEventsReachNoHandlerOrArriveEmpty) {
    CRecordingView view;
    ASSERT_TRUE(CreateView(view));
    rf::ComPtr<IDispatch> sink = rf::test::AdvisedBrowserSink(view.Browser());
    ASSERT_TRUE(sink);
    view.log.Clear();

    VARIANT_BOOL* nowhere = nullptr;
    struct Case {
        const char* what;
        DISPID dispid;
        EventArgs args;
        HRESULT result;
        const char* log;
    };
    Case cases[] = {
        {"too few for BeforeNavigate2", DISPID_BEFORENAVIGATE2, EventArgs().Null().Add(I4(1)), DISP_E_BADPARAMCOUNT,
         ""},
        {"too few for NewWindow3", DISPID_NEWWINDOW3, EventArgs(), DISP_E_BADPARAMCOUNT, ""},
        {"a number where the URL goes", DISPID_NAVIGATEERROR,
         EventArgs().Null().Add(I4(7)).Add(I4(8)).Add(I4(9)).BoolRef(nowhere), S_OK, "error  [] 00000009"},
        {"an unknown event", 999, EventArgs(), DISP_E_MEMBERNOTFOUND, ""},
    };
    for (Case& c : cases) {
        view.log.Clear();
        EXPECT_EQ(c.result, c.args.InvokeOn(sink.get(), c.dispid)) << c.what;
        EXPECT_EQ(c.log, view.log.Joined()) << c.what;
    }
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    EXPECT_EQ(DISP_E_UNKNOWNINTERFACE, sink->Invoke(DISPID_DOWNLOADCOMPLETE, IID_IDispatch, 0, DISPATCH_METHOD,
                                                    &none, nullptr, nullptr, nullptr));
    EXPECT_EQ(DISP_E_BADPARAMCOUNT,
              sink->Invoke(DISPID_DOCUMENTCOMPLETE, IID_NULL, 0, DISPATCH_METHOD, nullptr, nullptr, nullptr, nullptr));
}

TEST_F(HtmlViewTest, ThePositionPropertiesMoveAndSizeTheBrowserAndItsMarginsSurviveAResize) {
    CRecordingView view;
    ASSERT_TRUE(CreateView(view));
    EXPECT_EQ(CRect(0, 0, 200, 100), BrowserWindowRect(view)) << "the browser fills the view";
    view.SetLeft(-3);
    view.SetTop(-1);
    EXPECT_EQ(CRect(-3, -1, 197, 99), BrowserWindowRect(view)) << "moved, same size";
    view.SetWidth(210);
    view.SetHeight(90);
    EXPECT_EQ(CRect(-3, -1, 207, 89), BrowserWindowRect(view)) << "sized, same place";
    EXPECT_EQ(-3, view.GetLeft());
    EXPECT_EQ(-1, view.GetTop());
    EXPECT_EQ(210, view.GetWidth());
    EXPECT_EQ(90, view.GetHeight());

    view.MoveWindow(10, 10, 300, 150);
    EXPECT_EQ(CRect(-3, -1, 307, 139), BrowserWindowRect(view)) << "each edge keeps its distance";
    EXPECT_EQ(310, view.GetWidth());
}

TEST_F(HtmlViewTest, TheViewOutlivesItsWindowAndLateEventsFindNobody) {
    auto view = std::make_unique<CRecordingView>();
    ASSERT_TRUE(CreateView(*view));
    rf::ComPtr<IDispatch> sink = rf::test::AdvisedBrowserSink(view->Browser());
    ASSERT_TRUE(sink);

    const HWND hwnd = view->m_hWnd;
    EXPECT_TRUE(view->DestroyWindow());
    EXPECT_FALSE(::IsWindow(hwnd));
    EXPECT_EQ(nullptr, view->m_hWnd) << "PostNcDestroy did not delete the object";
    EXPECT_EQ(nullptr, view->Browser()) << "the browser went with the window";
    EXPECT_EQ(READYSTATE_UNINITIALIZED, view->GetReadyState());
    view->log.Clear();
    EXPECT_EQ(S_OK, EventArgs().InvokeOn(sink.get(), DISPID_DOWNLOADCOMPLETE));
    EXPECT_EQ("", view->log.Joined()) << "a late event reaches no view";
    view.reset();   // the owner deletes it: nothing is freed twice
    EXPECT_EQ(S_OK, EventArgs().InvokeOn(sink.get(), DISPID_DOWNLOADCOMPLETE));

    // Deleting a view whose window is still there destroys the window.
    auto second = std::make_unique<CHtmlView>();
    ASSERT_TRUE(CreateView(*second));
    const HWND secondWindow = second->m_hWnd;
    second.reset();
    EXPECT_FALSE(::IsWindow(secondWindow));
}

}  // namespace
