// What a service page can hand the module: the address of a navigation (CQSMHtmlCtrl's prefix
// protocol, to a parent that checks every message), an address to open in the browser
// (IsWebAddress, OpenWebAddress through a recording shell: only web addresses reach it) and
// script source (CWebPage::FindNextFunction and SplitNextToken until the source is used up).
#include "tests/fuzz/Fuzz.h"

#include "community/QSMHtmlCtrl.h"
#include "core/WebAddress.h"
#include "community/WebPage.h"

#include <cwchar>
#include <memory>
#include <string>
#include <vector>

namespace rf::fuzz {
namespace {

struct Sent {
    UINT message;
    std::wstring text;
    bool hasText;
};
std::vector<Sent> g_sent;
HWND g_parent = nullptr;
std::unique_ptr<CQSMHtmlCtrl> g_view;
std::vector<std::wstring> g_opened;

LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg >= kMsgPageAdd && msg <= kMsgPageDocumentComplete) {
        const auto* text = reinterpret_cast<const wchar_t*>(wParam);
        g_sent.push_back({msg, text ? std::wstring(text) : std::wstring(), text != nullptr});
        return 0;
    }
    return ::DefWindowProcW(hwnd, msg, wParam, lParam);
}

BOOL WINAPI RecordShell(SHELLEXECUTEINFOW* info) {
    g_opened.push_back(info->lpFile ? info->lpFile : L"");
    return TRUE;
}

void SetUp(const Session&) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = &ParentProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"rf_fuzz_page_parent";
    ::RegisterClassW(&wc);
    g_parent = ::CreateWindowExW(0, wc.lpszClassName, L"", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                                 wc.hInstance, nullptr);
    AfxEnableControlContainer();
    g_view = std::make_unique<CQSMHtmlCtrl>(FALSE);
    if (!g_view->CreateView(CRect(0, 0, 100, 50), CWnd::FromHandle(g_parent), TRUE))
        throw Violation("the view cannot be made");
    g_webAddressShell.Execute = &RecordShell;
}

void TearDown(const Session&) {
    g_view.reset();
    if (g_parent) ::DestroyWindow(g_parent);
    g_parent = nullptr;
    g_webAddressShell.Execute = &::ShellExecuteExW;
}

std::vector<Bytes> Seeds(const Session&) {
    std::vector<Bytes> seeds;
    for (const wchar_t* text :
         {L"add:123", L"Login:SUCCESS", L"LogOut:x", L"download:abc", L"EnableUpLevelButton:1", L"trace:t",
          L"http://127.0.0.1/page?x=1", L"https://example.com/a#b", L"file:///C:/x.exe", L"\\\\server\\share\\x.exe",
          L"http://a/\" --flag", L"javascript:alert(1)",
          L"/* function x */ function f(a, b) { return a; } function g(,) {}", L"function", L"/*"})
        seeds.push_back(Utf16Bytes(text, false));
    return seeds;
}

void CheckNavigation(const std::wstring& address) {
    g_sent.clear();
    CByteArray post;
    BOOL cancel = FALSE;
    g_view->OnBeforeNavigate2(address.c_str(), 0, L"", post, L"", &cancel);
    // At most one prefix message, then the whole address.
    if (g_sent.empty() || g_sent.size() > 2) throw Violation("not one or two messages for a navigation");
    const Sent& last = g_sent.back();
    if (last.message != kMsgPageNavigate || !last.hasText || last.text != address.c_str())
        throw Violation("the navigation message does not carry the address");
    if ((g_sent.size() == 2) != bool(cancel)) throw Violation("cancelled without a prefix message, or not after one");
    if (g_sent.size() == 2) {
        const Sent& first = g_sent.front();
        if (first.message == kMsgPageNavigate) throw Violation("the address reported twice");
        if (first.hasText) {
            const size_t n = first.text.size();
            if (n > address.size() || address.compare(address.size() - n, n, first.text) != 0)
                throw Violation("a prefix message's text is not the rest of the address");
        }
    }
}

void CheckOpening(const std::wstring& address) {
    g_opened.clear();
    // What opens is the completed address, and only a web address: never a path or another scheme.
    const std::wstring url(ToWebAddress(address.c_str()).GetString());
    const bool web = !url.empty();
    const BOOL opened = OpenWebAddress(nullptr, address.c_str());
    if (bool(opened) != web || g_opened.size() != (web ? 1u : 0u)) throw Violation("opened other than a web address");
    if (!web) return;
    if (!IsWebAddress(url.c_str())) throw Violation("a completed address that is no web address");
    if (_wcsnicmp(url.c_str(), L"http://", 7) != 0 && _wcsnicmp(url.c_str(), L"https://", 8) != 0)
        throw Violation("a web address of another scheme");
    for (const wchar_t c : url)
        if (c <= L' ' || c == L'"' || c == 0x7F) throw Violation("a web address with a blank, control or quote");
}

void CheckScript(const std::wstring& text) {
    CWebPage page;
    CString source(text.c_str(), static_cast<int>(text.size()));
    std::vector<CString> args;
    // Each found function shortens the source; an empty name leaves it as it was. Every call
    // copies what is left, as its callers take it: a few rounds tell all.
    for (int round = 0; round < 64; ++round) {
        const int before = source.GetLength();
        const CString rest = source;
        const CString name = page.FindNextFunction(source, args);
        if (name.IsEmpty() && source != rest && source.GetLength() >= before)
            throw Violation("the source did not shrink");
        if (source.GetLength() > before) throw Violation("the source grew");
        if (name.IsEmpty() && source == rest) break;
    }
    // SplitNextToken hands back the rest as a copy each time: its start is enough.
    CString tokens(text.c_str(), static_cast<int>(text.size() < 4096 ? text.size() : 4096)), token;
    for (int length = tokens.GetLength(); length > 0; length = tokens.GetLength()) {
        SplitNextToken(token, tokens, length % 3 == 0 ? L"::" : L",;", TRUE, length % 2 == 0);
        if (tokens.GetLength() >= length) throw Violation("a token took nothing from the text");
    }
}

// The input: UTF-16 text (a NUL ends what an address can carry).
void Run(const Session&, const Bytes& input) {
    std::wstring text;
    for (size_t i = 0; i + 1 < input.size(); i += 2) text += static_cast<wchar_t>(input[i] | (input[i + 1] << 8));
    const std::wstring address(text.c_str());
    CheckNavigation(address);
    CheckOpening(address);
    CheckScript(text);
}

const Registration kTarget({"servicepage",
                            "CQSMHtmlCtrl::OnBeforeNavigate2, IsWebAddress, OpenWebAddress, "
                            "CWebPage::FindNextFunction, SplitNextToken",
                            256 * 1024, 300, &SetUp, &Seeds, &Run, &TearDown});

}  // namespace
}  // namespace rf::fuzz
