/*
 * Shows the current clip in a child window and uses that window's timer to drive playback. Place
 * creates, moves, shows or hides it, and the timer runs while it is shown. On a tick the engine
 * settles its playback state, the window is repainted from that state, and an end that has come
 * due is finished. The window finds its object through GWLP_USERDATA, which is cleared before the
 * object lets go of the window.
 */
#include "host/engine/SimVideoWindow.h"

#include "host/engine/SimEngine.h"

#include <cwchar>
#include <string>

namespace rf::sim {

namespace {

constexpr wchar_t kClassName[] = L"RfSimVideoWindow";
constexpr UINT_PTR kTickTimer = 1;

// hh:mm:ss.ff of a 100-ns time, hundredths as the last field.
std::wstring TimeText(LONGLONG time) {
    if (time < 0) time = 0;
    // One hundredth is 100000 units of 100 ns. A time of 37234500000 gives 372345 hundredths,
    // shown as 01:02:03.45.
    const LONGLONG hundredths = time / 100000;
    wchar_t text[32] = {};
    swprintf(text, 32, L"%02lld:%02lld:%02lld.%02lld", hundredths / 360000, hundredths / 6000 % 60,
             hundredths / 100 % 60, hundredths % 100);
    return text;
}

}  // namespace

CSimVideoWindow::CSimVideoWindow(CSimEngine& engine) : m_engine(engine) {}

CSimVideoWindow::~CSimVideoWindow() { Destroy(); }

void CSimVideoWindow::Destroy() {
    // The user data is cleared before the window is destroyed, so the messages sent during
    // destruction go to the default procedure and do not reach this object, which may be in its
    // destructor.
    if (HWND hwnd = Hwnd()) {
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        ::DestroyWindow(hwnd);
    }
    m_hwnd = nullptr;
    m_parent = nullptr;
}

void CSimVideoWindow::Place(HWND parent, const RECT& rect, bool shown) {
    if (!parent || !::IsWindow(parent)) {
        Destroy();
        return;
    }
    // A new parent means a new window: the old one is destroyed and made again below.
    if (Hwnd() && m_parent != parent) Destroy();
    RECT place = rect;
    if (::IsRectEmpty(&place)) ::GetClientRect(parent, &place);
    if (!Hwnd()) {
        // Registered once per process and the result kept; a class that already exists counts as
        // success.
        static const bool registered = [] {
            WNDCLASSEXW wc = {};
            wc.cbSize = sizeof(wc);
            wc.lpfnWndProc = &WndProc;
            wc.hInstance = ::GetModuleHandleW(nullptr);
            wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
            wc.lpszClassName = kClassName;
            return ::RegisterClassExW(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
        }();
        if (!registered) return;
        m_hwnd = ::CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_CLIPSIBLINGS, place.left, place.top,
                                   place.right - place.left, place.bottom - place.top, parent, nullptr,
                                   ::GetModuleHandleW(nullptr), nullptr);
        if (!m_hwnd) return;
        // Object pointer and parent are set after creation, so messages sent while the window is
        // being created get default handling.
        m_parent = parent;
        ::SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ::SetWindowPos(m_hwnd, HWND_TOP, place.left, place.top, place.right - place.left, place.bottom - place.top,
                   SWP_NOACTIVATE | (shown ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
    // Setting the timer again under the same id restarts it instead of adding a second one, so
    // repeated calls are harmless.
    if (shown) {
        ::SetTimer(m_hwnd, kTickTimer, kTickMs, nullptr);
        ::InvalidateRect(m_hwnd, nullptr, TRUE);
    } else {
        ::KillTimer(m_hwnd, kTickTimer);
    }
}

LRESULT CALLBACK CSimVideoWindow::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<CSimVideoWindow*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self) return ::DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_TIMER:
        if (wParam != kTickTimer) break;
        self->m_engine.SettlePlayback();
        ::InvalidateRect(hwnd, nullptr, FALSE);
        // A tick goes on to the end check, as the engine may just have reached the end while
        // settling.
        [[fallthrough]];
    case kMsgEndDue:
        // The engine may be told to close this window from the callback: nothing of self after it.
        if (self->m_engine.Playback().endDue) self->m_engine.FinishDueEnd();
        return 0;
    // Claims the background as erased, because Paint fills the whole client area; erasing first
    // would flicker.
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(hwnd, &ps);
        RECT client;
        ::GetClientRect(hwnd, &client);
        self->Paint(dc, client);
        ::EndPaint(hwnd, &ps);
        return 0;
    }
    // Reached with the object still attached when the parent takes the window down. The handle is
    // dropped so the next Place makes a new window.
    case WM_DESTROY:
        ::KillTimer(hwnd, kTickTimer);
        if (self->m_hwnd == hwnd) self->m_hwnd = nullptr;
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        break;
    default:
        break;
    }
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

void CSimVideoWindow::Paint(HDC dc, const RECT& client) {
    const SimPlayback& p = m_engine.Playback();
    const LONG title = p.clipTitle;
    const LONGLONG time = p.clipPosition;
    const SimTitle* t = m_engine.Project().Title(title);
    std::wstring name = t ? std::wstring(t->info.wszName, wcsnlen(t->info.wszName, MAX_PATH)) : std::wstring();
    // A colour of the title's own.
    const int k = title < 0 ? 7 : title;
    // Title 2 gives RGB(146, 114, 152); no title counts as 7.
    const COLORREF back = RGB(40 + k * 53 % 160, 60 + k * 97 % 140, 90 + k * 31 % 120);
    HBRUSH brush = ::CreateSolidBrush(back);
    ::FillRect(dc, &client, brush);
    ::DeleteObject(brush);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, RGB(255, 255, 255));
    RECT upper = client, lower = client;
    upper.bottom = (client.top + client.bottom) / 2;
    lower.top = upper.bottom;
    ::DrawTextW(dc, name.c_str(), -1, &upper, DT_CENTER | DT_BOTTOM | DT_SINGLELINE | DT_NOPREFIX);
    const std::wstring clock = TimeText(time);
    ::DrawTextW(dc, clock.c_str(), -1, &lower, DT_CENTER | DT_TOP | DT_SINGLELINE);
}

}  // namespace rf::sim
