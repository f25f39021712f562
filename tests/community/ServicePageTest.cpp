// The embedded service page over Wine's WebBrowser control, which runs here without an HTML
// engine (no page renders or completes): the navigation handling is driven through the view's
// own handlers and, for a few events, through the sink the view advised on the browser, with a
// parent window that records the view's messages. New windows go to the test browser
// (BrowserRecorder) or, without one, to a message box that the test answers.
#include "community/QSMHtmlCtrl.h"
#include "core/WebAddress.h"
#include "core/SystemInfo.h"
#include "platform/base/Com.h"

#include "tests/support/BrowserRecorder.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/BrowserSink.h"
#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>

#include <exdispid.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// One message the parent received: its number, the text behind wParam (copied during the call)
// or "0" for none, and lParam.
struct Notice {
    UINT message;
    std::wstring text;
    LPARAM lParam;
    // Compares lParam too, so a message that carries the wrong view, or a view where none belongs,
    // counts as a difference.
    bool operator==(const Notice& o) const { return message == o.message && text == o.text && lParam == o.lParam; }
};
// Lets a failed comparison print the messages. The stream is narrow, so characters beyond ASCII
// are shown as '?'.
std::ostream& operator<<(std::ostream& out, const Notice& n) {
    std::string text;
    for (wchar_t c : n.text) text += c < 128 ? static_cast<char>(c) : '?';
    return out << "{" << n.message << ", \"" << text << "\", " << n.lParam << "}";
}

// A parent that records the view's messages 12024 to 12044.
class RecordingParent {
public:
    // Each test makes a parent, so from the second one on the registration finds the class already
    // there. Its result is not looked at, and the class from the first time serves them all.
    RecordingParent() {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = &RecordingParent::Proc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"rf_page_parent";
        ::RegisterClassW(&wc);
        // Messages sent during creation arrive before the object's address is stored in the
        // window; Proc then finds no object and leaves them to the default procedure.
        m_hwnd = ::CreateWindowExW(0, wc.lpszClassName, L"", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 400, 300,
                                   nullptr, nullptr, wc.hInstance, nullptr);
        ::SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    // Destroying the parent also destroys any child windows still in it, so views should go first.
    ~RecordingParent() { ::DestroyWindow(m_hwnd); }
    HWND hwnd() const { return m_hwnd; }
    CWnd* wnd() const { return CWnd::FromHandle(m_hwnd); }
    std::vector<Notice> notices;

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<RecordingParent*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        // Within this range wParam is read as a null-terminated wide string or null. A message
        // added to the range with anything else in wParam would make this read a bad pointer.
        if (self && msg >= kMsgPageAdd && msg <= kMsgPageDocumentComplete) {
            const wchar_t* text = reinterpret_cast<const wchar_t*>(wParam);
            // The text is copied here because the sender's buffer need not outlive the call.
            self->notices.push_back({msg, text ? std::wstring(text) : std::wstring(L"0"), lParam});
            return 0;
        }
        return ::DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    HWND m_hwnd = nullptr;
};

// The view with its browser in reach, as the room makes it (no accelerators).
class CTestPage : public CQSMHtmlCtrl {
public:
    CTestPage() : CQSMHtmlCtrl(FALSE) {}
    // The pointer is handed out without adding a reference, so it is for use only while the view
    // lives.
    IWebBrowser2* Browser() const { return m_pBrowserApp.get(); }
};

// With frame styles, to see CreateView strip them.
class CFramedPage : public CTestPage {
public:
    // Adds the frame before the base class sees the structure, so there is something for
    // CreateView to remove, or to keep when asked.
    BOOL PreCreateWindow(CREATESTRUCTW& cs) override {
        cs.style |= WS_CAPTION;
        cs.dwExStyle |= WS_EX_CLIENTEDGE | WS_EX_STATICEDGE | WS_EX_WINDOWEDGE | WS_EX_DLGMODALFRAME;
        return CQSMHtmlCtrl::PreCreateWindow(cs);
    }
};

class ServicePageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // MFC needs control container support switched on before a window can host the browser
        // control.
        AfxEnableControlContainer();
        ASSERT_TRUE(m_page.CreateView(CRect(0, 0, 300, 200), m_parent.wnd(), TRUE));
        // Messages caused by creating the view are dropped, so each test starts with an empty
        // record.
        m_parent.notices.clear();
    }
    // Navigation as the browser announces it; the cancel answer.
    BOOL Before(const wchar_t* address) {
        // Calls the handler directly with empty post data and headers. The answer starts as FALSE,
        // so a TRUE can only have come from the handler.
        CByteArray post;
        BOOL cancel = FALSE;
        m_page.OnBeforeNavigate2(address, 0, L"", post, L"", &cancel);
        return cancel;
    }


    // The value expected in lParam of the messages that say which view they come from.
    LPARAM View() const { return reinterpret_cast<LPARAM>(&m_page); }

    // The parent is declared before the page, so the page is destroyed first, while its parent
    // window still exists.
    RecordingParent m_parent;
    CTestPage m_page;
};

// The lParam of messages that name no view.
const LPARAM kNone = 0;

TEST_F(ServicePageTest, CreateViewMakesTheHiddenBorderlessPane) {
    EXPECT_TRUE(m_page.IsKindOf(RUNTIME_CLASS(CHtmlView)));
    EXPECT_EQ(0xE900, m_page.GetDlgCtrlID());
    EXPECT_EQ(m_parent.hwnd(), ::GetParent(m_page.m_hWnd));
    EXPECT_FALSE(m_page.GetStyle() & WS_VISIBLE);
    EXPECT_TRUE(m_page.GetStyle() & WS_CHILD);
    // The browser is placed 2 pixels further left than its pane and is 2 + 300 + 2 = 304 wide, so
    // its left and right edges are cut off by the pane.
    EXPECT_EQ(-2, m_page.GetLeft()) << "the browser's border lies outside";
    EXPECT_EQ(304, m_page.GetWidth());
    EXPECT_FALSE(m_page.GetRegisterAsDropTarget());
    EXPECT_FALSE(m_page.HasNavigateError());

    // With the border kept the frame styles stay; a new view starts without the error flag.
    CFramedPage framed;
    // The error is raised before the view has a window, and with no cancel flag to write to. Both
    // must be accepted, and CreateView must then clear the mark.
    framed.OnNavigateError(L"x", L"", 0x800C0002, nullptr);
    ASSERT_TRUE(framed.HasNavigateError());
    ASSERT_TRUE(framed.CreateView(CRect(0, 0, 100, 80), m_parent.wnd(), FALSE));
    // 0x20301 is the sum of the four extended styles that CFramedPage adds: 0x20000, 0x200, 0x100
    // and 0x1.
    EXPECT_EQ(0x20301u, framed.GetExStyle() & 0x20301u);
    // WS_CAPTION consists of two bits, so the whole mask is compared; a test for non-zero would
    // pass with just one of them.
    EXPECT_EQ(DWORD(WS_CAPTION), framed.GetStyle() & WS_CAPTION);
    EXPECT_FALSE(framed.HasNavigateError());
    CFramedPage stripped;
    ASSERT_TRUE(stripped.CreateView(CRect(0, 0, 100, 80), m_parent.wnd(), TRUE));
    EXPECT_EQ(0u, stripped.GetExStyle() & 0x20301u);
    EXPECT_EQ(0u, stripped.GetStyle() & WS_CAPTION);
    EXPECT_EQ(0xE900, stripped.GetDlgCtrlID());
    EXPECT_FALSE(stripped.GetStyle() & WS_VISIBLE);
}

TEST_F(ServicePageTest, EachPrefixSendsItsMessageThenTheAddressAndIsCancelled) {
    // Prefixes match in any case. After "Login:" and "LogOut:" the whole rest must be "success",
    // again in any case, so "successful" counts as failed. These and "download:" pass no text,
    // which is recorded as "0". The others pass what follows the prefix, later colons included,
    // and "add:" passes an empty text, not a null.
    const struct {
        const wchar_t* address;
        UINT message;
        const wchar_t* text;
    } cases[] = {
        {L"add:123", kMsgPageAdd, L"123"},
        {L"ADD:x", kMsgPageAdd, L"x"},
        {L"Frob:f", kMsgPageFrob, L"f"},
        {L"token:abc", kMsgPageToken, L"abc"},
        {L"Login:success", kMsgPageLoginSuccess, L"0"},
        {L"Login:SUCCESS", kMsgPageLoginSuccess, L"0"},
        {L"Login:no", kMsgPageLoginFailed, L"0"},
        {L"Login:successful", kMsgPageLoginFailed, L"0"},
        {L"LogOut:SUCCESS", kMsgPageLogOutSuccess, L"0"},
        {L"logout:x", kMsgPageLogOutFailed, L"0"},
        {L"download:abc", kMsgPageDownload, L"0"},
        {L"UpdateTotalPageInfo:9", kMsgPageUpdateTotalPageInfo, L"9"},
        {L"UpdateCurPageInfo:2", kMsgPageUpdateCurPageInfo, L"2"},
        {L"GoSearch:snow", kMsgPageGoSearch, L"snow"},
        {L"GetTitle:t", kMsgPageGetTitle, L"t"},
        {L"GetPhotoURL:http://h/p.png", kMsgPageGetPhotoUrl, L"http://h/p.png"},
        {L"GetPhotoUser:u", kMsgPageGetPhotoUser, L"u"},
        {L"SearchTag:winter", kMsgPageSearchTag, L"winter"},
        {L"UpdateCurSelectCount:3", kMsgPageUpdateCurSelectCount, L"3"},
        {L"EnableUpLevelButton:1", kMsgPageEnableUpLevelButton, L"1"},
        {L"EnableSelectAllButton:0", kMsgPageEnableSelectAllButton, L"0"},
        {L"trace:t", kMsgPageTrace, L"t"},
        {L"add:", kMsgPageAdd, L""},
    };
    for (const auto& c : cases) {
        m_parent.notices.clear();
        EXPECT_TRUE(Before(c.address)) << c.address;
        // The order is fixed: first the specific message with the shortened text, then the general
        // one with the full address and the view. The second is sent even though the navigation is
        // cancelled.
        const std::vector<Notice> want = {{c.message, c.text, kNone}, {kMsgPageNavigate, c.address, View()}};
        EXPECT_EQ(want, m_parent.notices) << c.address;
    }
    // Two of the messages are pinned to their numbers, so a shift in the constants shows here even
    // though the table would still agree with itself.
    ASSERT_EQ(12035u, UINT(kMsgPageEnableUpLevelButton));
    ASSERT_EQ(12036u, UINT(kMsgPageGetPhotoUser));
}

TEST_F(ServicePageTest, AnyOtherAddressIsOnlyReportedAndGoesOn) {
    // The near misses show that a prefix needs its colon ("add", "Frob"), must stand at the very
    // start ("xadd:1") and must be complete ("logi:n").
    for (const wchar_t* address : {L"http://127.0.0.1/page", L"about:blank", L"add", L"xadd:1", L"Frob", L"", L"logi:n"}) {
        m_parent.notices.clear();
        EXPECT_FALSE(Before(address)) << address;
        const std::vector<Notice> want = {{kMsgPageNavigate, address, View()}};
        EXPECT_EQ(want, m_parent.notices) << address;
    }
    // A null address is reported as an empty one.
    m_parent.notices.clear();
    CByteArray post;
    // The cancel pointer is null as well, so the handler must not write through it. Only the
    // message can be checked.
    m_page.OnBeforeNavigate2(nullptr, 0, nullptr, post, nullptr, nullptr);
    EXPECT_EQ(std::vector<Notice>({{kMsgPageNavigate, L"", View()}}), m_parent.notices);
}

TEST_F(ServicePageTest, ANavigationErrorInItsRangeKeepsThePageFromBeingReported) {
    const LPARAM view = reinterpret_cast<LPARAM>(&m_page);
    // The marking range runs from 0x800C0002 to 0x800C0500 with both ends included; the values
    // just outside each end are tested beside them. Other failure codes and 0 leave the page
    // unmarked.
    const struct {
        DWORD code;
        bool marks;
    } cases[] = {
        {0x800C0002, true}, {0x800C0500, true}, {0x800C0100, true},
        {0x800C0501, false}, {0x800C0001, false}, {0x80004005, false}, {0x80040154, false}, {0, false},
    };
    for (const auto& c : cases) {
        // Navigating clears the mark left by the row before. Without it, a row that must not mark
        // would fail after one that did.
        m_page.NavigatePage(L"about:blank", 0);
        ASSERT_FALSE(m_page.HasNavigateError());
        // Cleared after the navigation, so that messages it may have caused are not counted with
        // those of the error and the completion.
        m_parent.notices.clear();
        BOOL cancel = FALSE;
        m_page.OnNavigateError(L"http://127.0.0.1/p", L"", c.code, &cancel);
        EXPECT_FALSE(cancel) << "the error page is not suppressed";
        EXPECT_EQ(c.marks, bool(m_page.HasNavigateError())) << std::hex << c.code;
        // The completion is raised by hand. It is reported only while the error mark is not set,
        // so a failed page never counts as loaded.
        m_page.OnDocumentComplete(L"http://127.0.0.1/p");
        const std::vector<Notice> want =
            c.marks ? std::vector<Notice>{} : std::vector<Notice>{{kMsgPageDocumentComplete, L"0", view}};
        EXPECT_EQ(want, m_parent.notices) << std::hex << c.code;
    }
    // An empty address changes nothing, not even the flag; the next page clears it.
    m_page.OnNavigateError(L"x", L"", 0x800C0002, nullptr);
    // Neither call starts a navigation, so the mark from the failed page must survive both.
    m_page.NavigatePage(L"", 0);
    m_page.NavigatePage(nullptr, 0);
    EXPECT_TRUE(m_page.HasNavigateError());
    m_page.NavigatePage(L"about:blank", 0);
    EXPECT_FALSE(m_page.HasNavigateError());
}

TEST_F(ServicePageTest, StatusTextAndDownloadsAreReported) {
    m_page.OnStatusTextChange(L"Loading...");
    m_page.OnDownloadComplete();
    // The two differ in what they carry: the status message has a text but no view, the download
    // message has a view but no text.
    const std::vector<Notice> want = {{kMsgPageStatusText, L"Loading...", kNone},
                                      {kMsgPageDownloadComplete, L"0", reinterpret_cast<LPARAM>(&m_page)}};
    EXPECT_EQ(want, m_parent.notices);
}

TEST_F(ServicePageTest, RightClicksAndKeysStayAwayFromTheBrowser) {
    const WPARAM top = reinterpret_cast<WPARAM>(m_parent.hwnd());
    // WM_MOUSEACTIVATE has the hit test in the low word and the mouse message in the high word of
    // lParam. This answer both refuses activation and discards the click, so the right button
    // press never reaches the browser, while a left one activates as usual.
    EXPECT_EQ(MA_NOACTIVATEANDEAT, m_page.SendMessage(WM_MOUSEACTIVATE, top, MAKELPARAM(HTCLIENT, WM_RBUTTONDOWN)));
    EXPECT_EQ(MA_ACTIVATE, m_page.SendMessage(WM_MOUSEACTIVATE, top, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)));
    // FALSE means that the message was not consumed here and goes on to normal dispatch. VK_TAB is
    // just a filler for the messages that carry no key.
    for (const UINT message : {WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_GETDLGCODE, WM_CONTEXTMENU, WM_ENTERMENULOOP,
                               WM_SETCURSOR, WM_INITMENU, WM_INITMENUPOPUP}) {
        MSG msg = {m_page.m_hWnd, message, VK_TAB, 0, 0, {0, 0}};
        EXPECT_FALSE(m_page.PreTranslateMessage(&msg)) << message;
    }
}

// The sink's way in: the browser's events reach the view's handlers, cancel written back.
TEST_F(ServicePageTest, TheBrowsersEventsReachTheHandlersThroughTheSink) {
    rf::ComPtr<IDispatch> sink = rf::test::AdvisedBrowserSink(m_page.Browser());
    ASSERT_TRUE(sink);
    rf::UniqueVariant url;
    // The variant owns this string and frees it. It must outlive the Invoke call, because the
    // argument only points to it.
    url.get()->vt = VT_BSTR;
    url.get()->bstrVal = ::SysAllocString(L"add:7");
    VARIANT_BOOL cancel = VARIANT_FALSE;
    // BeforeNavigate2 (dispatch, URL, flags, target, post, headers, cancel), last first.
    VARIANT args[7];
    // Arguments that are not filled in below stay VT_EMPTY, so the sink has to cope with the
    // missing ones.
    for (VARIANT& v : args) ::VariantInit(&v);
    args[0].vt = VT_BOOL | VT_BYREF;
    args[0].pboolVal = &cancel;
    // With seven arguments in reverse, parameter n sits at index 7 - n: the address is second, so
    // index 5, and cancel is seventh, so index 0.
    args[5].vt = VT_VARIANT | VT_BYREF;
    args[5].pvarVal = url.get();
    DISPPARAMS params = {args, nullptr, 7, 0};
    ASSERT_EQ(S_OK, sink->Invoke(DISPID_BEFORENAVIGATE2, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params,
                                 nullptr, nullptr, nullptr));
    // VARIANT_TRUE is -1 while the handler works with a BOOL, so this also checks that the answer
    // is converted on its way back.
    EXPECT_EQ(VARIANT_TRUE, cancel);
    EXPECT_EQ(std::vector<Notice>({{kMsgPageAdd, L"7", kNone}, {kMsgPageNavigate, L"add:7", View()}}),
              m_parent.notices);

    // NewWindow3 (dispatch reference, cancel, flags, context, address), last first: a file
    // address is cancelled and opens nothing.
    IDispatch* window = nullptr;
    // The first event left this at VARIANT_TRUE. Without the reset the check below would pass even
    // if the handler did nothing.
    cancel = VARIANT_FALSE;
    // The two strings are owned here and only lent to the variants, which therefore must not be
    // cleared, or the strings would be freed twice.
    rf::UniqueBstr context(::SysAllocString(L"http://127.0.0.1/page"));
    rf::UniqueBstr address(::SysAllocString(L"file:///C:/x.exe"));
    VARIANT newWindow[5];
    for (VARIANT& v : newWindow) ::VariantInit(&v);
    newWindow[0].vt = VT_BSTR;
    newWindow[0].bstrVal = address.get();
    newWindow[1].vt = VT_BSTR;
    newWindow[1].bstrVal = context.get();
    newWindow[2].vt = VT_UI4;
    newWindow[2].ulVal = 6;
    newWindow[3].vt = VT_BOOL | VT_BYREF;
    newWindow[3].pboolVal = &cancel;
    newWindow[4].vt = VT_DISPATCH | VT_BYREF;
    newWindow[4].ppdispVal = &window;
    DISPPARAMS newParams = {newWindow, nullptr, 5, 0};
    ASSERT_EQ(S_OK, sink->Invoke(DISPID_NEWWINDOW3, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &newParams,
                                 nullptr, nullptr, nullptr));
    EXPECT_EQ(VARIANT_TRUE, cancel);
}

// The machine's http command taken away for the scope and put back afterwards.
class NoBrowser {
public:
    // Asks for the size first, then reads the value into a buffer of that size. RRF_NOEXPAND keeps
    // environment variables in the command as written, so what goes back later is the same text
    // and type. Only the key's default value is deleted; the key itself stays.
    NoBrowser() {
        DWORD size = 0;
        if (::RegGetValueW(HKEY_LOCAL_MACHINE, kKey, nullptr, RRF_RT_ANY | RRF_NOEXPAND, &m_type, nullptr, &size) ==
            ERROR_SUCCESS) {
            m_data.resize(size);
            m_present = ::RegGetValueW(HKEY_LOCAL_MACHINE, kKey, nullptr, RRF_RT_ANY | RRF_NOEXPAND, &m_type,
                                       m_data.empty() ? nullptr : m_data.data(), &size) == ERROR_SUCCESS;
        }
        ::RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kKey, nullptr);
    }
    // Writes back only what was read. If there was no command before, none is made.
    ~NoBrowser() {
        if (m_present)
            ::RegSetKeyValueW(HKEY_LOCAL_MACHINE, kKey, nullptr, m_type, m_data.data(),
                              static_cast<DWORD>(m_data.size()));
    }

private:
    static constexpr const wchar_t* kKey = L"Software\\Classes\\http\\shell\\open\\command";
    DWORD m_type = 0;
    std::vector<BYTE> m_data;
    bool m_present = false;
};

// What the new-window handler asked of the shell (passed on to the real one).
std::vector<std::wstring> g_opened;
BOOL WINAPI RecordShellExecute(SHELLEXECUTEINFOW* info) {
    g_opened.push_back(std::wstring(info->lpVerb ? info->lpVerb : L"") + L" " + (info->lpFile ? info->lpFile : L"") +
                       (info->lpParameters ? L" +parameters" : L"") +
                       (info->nShow == SW_SHOWNORMAL ? L"" : L" not-normal"));
    // Passes on the shell's own result, so the handler acts on what really happened.
    return ::ShellExecuteExW(info);
}

TEST_F(ServicePageTest, ANewWindowOpensAWebAddressInTheDefaultBrowserOnly) {
    // The shell functions are global, so the whole set is saved here and put back at the end for
    // the tests that follow.
    const WebAddressShell saved = g_webAddressShell;
    g_webAddressShell.Execute = &RecordShellExecute;
    g_opened.clear();
    rf::test::ModalAnswer answers;
    {
        // The inner scope ends the test browser before the second half, which needs a machine
        // without one.
        rf::test::BrowserRecorder browser;
        ASSERT_TRUE(browser.Started());
        for (const wchar_t* address : {L"file:///C:/x.exe", L"\\\\server\\share\\x.exe", L"C:\\x.exe", L"http://127.0.0.1/new"}) {
            IDispatch* window = nullptr;
            BOOL cancel = FALSE;
            // The handler cancels the new window in every case, even for the web address, which
            // opens in the default browser instead of a window of the control.
            EXPECT_TRUE(m_page.OnNewWindow3(&window, &cancel, 0, L"http://127.0.0.1/page", address)) << address;
            EXPECT_TRUE(cancel) << address;
        }
        // The three file addresses come first, so a single entry shows that they never reached the
        // shell.
        EXPECT_EQ(std::vector<std::wstring>({L"Open http://127.0.0.1/new"}), g_opened);
        ASSERT_TRUE(browser.WaitForOpened(1, 20000));
        EXPECT_EQ(std::vector<std::wstring>({L"http://127.0.0.1/new"}), browser.Opened());
    }

    // Without a registered browser the user is told, and nothing opens.
    {
        NoBrowser none;
        // Confirms that removing the command was enough for the lookup to find no browser;
        // otherwise the rest would test nothing.
        ASSERT_FALSE(CheckDefaultBrowser(FALSE));
        // The answer is set up beforehand because the message box is modal: the handler does not
        // return until the box is closed.
        answers.Press(IDOK);
        BOOL cancel = FALSE;
        EXPECT_TRUE(m_page.OnNewWindow3(nullptr, &cancel, 0, L"", L"http://127.0.0.1/other"));
        EXPECT_TRUE(cancel);
        // The record was not cleared since the first half, so 1 is still that half's entry and the
        // shell was not asked again.
        EXPECT_EQ(1u, g_opened.size());
        ASSERT_EQ(1u, answers.Seen().size());
        // Only part of the message is looked for, so the rest of its wording can change without
        // breaking the test.
        EXPECT_NE(std::wstring::npos, answers.Seen()[0].text.find(L"requires a web browser"));
    }
    g_webAddressShell = saved;
}

}  // namespace
