// The disc screen: what the engine's full-screen view and its player show. A child window of the
// view's window (SetupFullScreenView) or of the video window (SetVideoWindow) that draws the root
// menu with one button per title, or the title that plays with its time; a click on a title
// button plays that title as a disc player would. While it shows it ticks: the engine's clock
// moves playback on (the demo host's runs on real time, a test's when the test advances it) and a
// title's end is reported from here, on the UI thread.
#include "host/engine/SimEngine.h"
#include "host/engine/SimVideoWindow.h"

#include <algorithm>
#include <string>

namespace rf::sim {

namespace {

constexpr wchar_t kScreenClass[] = L"RfSimDiscScreen";
constexpr UINT_PTR kClockTimer = 1;
constexpr int kButtonWidth = 320;
constexpr int kButtonHeight = 40;
constexpr int kButtonTop = 140;
constexpr int kButtonStep = 56;
constexpr LONG kMenuDomain = 1;
constexpr LONG kTitleDomain = 4;

// Formats a 100-ns time as hh:mm:ss and drops the fraction. 3725.9 seconds gives "01:02:05". Hours
// are not wrapped into days.
std::wstring Clock(LONGLONG time) {
    const LONGLONG seconds = time / kSecond;
    wchar_t text[32];
    swprintf(text, 32, L"%02lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

// DT_NOPREFIX keeps an ampersand in a title name from turning into an underline, and DT_VCENTER
// works only together with DT_SINGLELINE. The rectangle clips the text, so a long name is cut
// rather than wrapped.
void DrawLine(HDC dc, const std::wstring& text, RECT rect, UINT format) {
    ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect, format | DT_SINGLELINE | DT_NOPREFIX);
}

}  // namespace

// PaintScreen draws the buttons and ScreenProc tests clicks with this one calculation, so what is
// seen is what reacts. In a client area 800 wide, title 0 spans x 240 to 560 and y 140 to 180, and
// title 1 starts at y 196.
RECT CSimEngine::TitleButtonRect(LONG title) const {
    RECT client = {};
    if (m_view.screen) ::GetClientRect(m_view.screen, &client);
    const int left = (client.right - kButtonWidth) / 2;
    const int top = kButtonTop + static_cast<int>(title) * kButtonStep;
    return {left, top, left + kButtonWidth, top + kButtonHeight};
}

// Moves the one screen window to where it is needed and records who holds it: 1 gets the root menu
// and its clicks, 2 is the video window of SyncVideoWindows. A later owner simply takes it over
// from the earlier one.
void CSimEngine::AttachScreen(HWND parent, const RECT& at, int owner) {
    if (!parent) return;
    // An empty rectangle: the parent's client area.
    RECT rect = at;
    if (::IsRectEmpty(&rect)) ::GetClientRect(parent, &rect);
    // DestroyWindow sends WM_NCDESTROY before it returns, and that handler clears m_view.screen.
    // The next test therefore finds null and creates the window under the new parent.
    if (m_view.screen && ::GetParent(m_view.screen) != parent) ::DestroyWindow(m_view.screen);
    if (!m_view.screen) {
        // A function-local static, so the class is registered once per process however many
        // engines or screens follow.
        static const ATOM registered = [] {
            WNDCLASSW wc = {};
            wc.lpfnWndProc = &CSimEngine::ScreenProc;
            wc.hInstance = ::GetModuleHandleW(nullptr);
            wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
            wc.lpszClassName = kScreenClass;
            return ::RegisterClassW(&wc);
        }();
        (void)registered;
        ::CreateWindowExW(0, kScreenClass, L"", WS_CHILD | WS_VISIBLE, rect.left, rect.top, rect.right - rect.left,
                          rect.bottom - rect.top, parent, nullptr, ::GetModuleHandleW(nullptr), this);
    } else {
        ::MoveWindow(m_view.screen, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
    }
    // WM_NCCREATE has stored the handle by now. If creation failed there is no window, and so no
    // owner either.
    m_screenOwner = m_view.screen ? owner : 0;
}

// An owner that has lost the screen to the other one must not destroy it, hence the comparison.
// WM_NCDESTROY resets the handle and the owner.
void CSimEngine::DetachScreen(int owner) {
    if (m_view.screen && m_screenOwner == owner) ::DestroyWindow(m_view.screen);
}

// Reads the window's own style bit instead of asking IsWindowVisible, so a screen inside a hidden
// parent still counts as shown.
HWND CSimEngine::ShownScreen() const {
    return m_view.screen && (::GetWindowLongW(m_view.screen, GWL_STYLE) & WS_VISIBLE) ? m_view.screen : nullptr;
}

void CSimEngine::StartTitle(LONG title) {
    // Charges the time up to now to whatever played before and moves the clock mark. Without it
    // the new title would start ahead by that time.
    SettlePlayback();
    const SimTitle* t = m_project.Title(title);
    m_playback.title = title;
    m_playback.chapter = 0;
    m_playback.firstPlayOpen = false;
    // Playback begins at the first chapter's start, which need not be 0.
    m_playback.position = t && !t->chapters.empty() ? t->chapters.front().start : 0;
    m_playback.state = 1;
    m_playback.rate = 1.0f;
    m_playback.clipState = 1;
    // Settling may just have marked the old title's end as due. Clearing the flag drops that end,
    // and a message already posted for it then does nothing.
    m_playback.endDue = false;
    m_view.playbackDomain = kTitleDomain;
    m_view.playbackTitle = title;
    m_view.playbackChapter = 0;
    if (m_view.screen) ::InvalidateRect(m_view.screen, nullptr, TRUE);
}

// The playback state itself is left alone; PaintScreen stops showing the title because the domain
// changed. The event goes out last, so its receiver sees the menu state complete.
void CSimEngine::ReturnToMenu() {
    m_view.playbackDomain = m_view.fullScreenMode == 1 ? kMenuDomain : 0;
    m_view.playbackTitle = -1;
    m_view.playbackChapter = -1;
    m_playback.clipState = 0;
    if (m_view.screen) ::InvalidateRect(m_view.screen, nullptr, TRUE);
    FireMenuEvent(4, -1, 0);
}

HRESULT CSimEngine::PlayTitleFromMenu(LONG title) {
    const SimTitle* t = m_project.Title(title);
    if (!t) return E_INVALIDARG;
    // An unplayable title is refused before StartTitle, so whatever is current stays current and
    // only event 26 tells of the attempt.
    if (t->unplayable) {
        FireMenuEvent(26, title, 0);
        return E_FAIL;
    }
    StartTitle(title);
    FireMenuEvent(4, title, 0);
    return S_OK;
}

HRESULT CSimEngine::PlayClips() {
    SettlePlayback();
    // Resuming from pause: SettlePlayback has just moved the clock mark without advancing the
    // paused clips, so the pause does not count as playing time.
    if (m_playback.clipState == 2) {
        m_playback.clipState = 1;
        if (m_playback.state == 2) m_playback.state = 1;
        return S_OK;
    }
    // The menu's titles are started from their buttons.
    if (m_view.fullScreenMode != 2) return S_FALSE;
    if (m_project.titles.empty()) return E_UNEXPECTED;
    m_playback.clipState = 1;
    const HRESULT hr = PlayTitleFromMenu(0);
    // PlayTitleFromMenu can refuse the first title, and then no clip run may appear to be active.
    if (FAILED(hr)) m_playback.clipState = 0;
    return hr;
}

// Reached from FinishDueEnd once the position has hit the length. The state is final before the
// event is fired, because the callback may query the engine or start something else.
void CSimEngine::EndPlayback() {
    m_playback.state = 3;
    m_playback.endDue = false;
    m_playback.discTitle = false;
    if (const SimTitle* t = m_project.Title(m_playback.title)) m_playback.position = t->info.llDuration;
    FirePlaybackEvent(1, m_playback.title, m_playback.chapter);
    // Read after the callback on purpose: it may have left the full-screen view, and then there is
    // no menu or next title to go to.
    if (!m_view.fullScreen || m_view.playbackDomain != kTitleDomain) return;
    // Title returns null past the last one. With three titles, the end of title 2 looks up title
    // 3, finds none and goes on to ReturnToMenu.
    if (m_view.fullScreenMode == 2 && m_playback.clipState == 1 && m_project.Title(m_playback.title + 1)) {
        // Clip mode plays the titles in turn; an unplayable one ends the run.
        if (SUCCEEDED(PlayTitleFromMenu(m_playback.title + 1))) return;
        m_playback.clipState = 0;
    }
    ReturnToMenu();
}

void CSimEngine::PaintScreen(HWND hwnd) {
    PAINTSTRUCT ps;
    const HDC dc = ::BeginPaint(hwnd, &ps);
    RECT client;
    ::GetClientRect(hwnd, &client);
    ::FillRect(dc, &client, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, RGB(255, 255, 255));
    const HGDIOBJ oldFont = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
    RECT heading = {0, 60, client.right, 100};
    const SimTitle* playing = m_project.Title(m_playback.title);
    // In a video window (owner 2) an open title is shown whatever the view's domain is. In the
    // view it shows only in the title domain, so an ended title gives way to the menu.
    const bool titleShown = m_playback.state != 0 && (playing || m_playback.firstPlayOpen) &&
                            (m_screenOwner == 2 || m_view.playbackDomain == kTitleDomain);
    if (titleShown) {
        const LONGLONG duration = playing ? playing->info.llDuration : m_project.firstPlay ? m_project.firstPlay->info.llDuration : 0;
        DrawLine(dc, playing ? L"Title " + std::to_wstring(m_playback.title + 1) + L": " + playing->Name() : L"First-play video",
                 heading, DT_CENTER);
        RECT time = {0, client.bottom / 2 - 20, client.right, client.bottom / 2 + 20};
        DrawLine(dc, Clock(m_playback.position) + L" / " + Clock(duration) + (m_playback.state == 3 ? L"  (ended)" : L""),
                 time, DT_CENTER);
        RECT bar = {client.right / 6, client.bottom / 2 + 30, client.right * 5 / 6, client.bottom / 2 + 36};
        ::FrameRect(dc, &bar, static_cast<HBRUSH>(::GetStockObject(GRAY_BRUSH)));
        // Guards the division below, since a missing first-play video or an empty title has length
        // 0.
        if (duration > 0) {
            RECT done = bar;
            // In a client area 1200 wide the bar runs from 200 to 1000; a quarter of the way
            // through, the filled part ends at 400. The product is computed in 64 bits because
            // times in 100-ns units are large.
            done.right = bar.left + static_cast<LONG>((bar.right - bar.left) * std::min(m_playback.position, duration) / duration);
            ::FillRect(dc, &done, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        }
    } else if (m_view.fullScreenMode == 1 && m_screenOwner == 1) {
        DrawLine(dc, L"Root menu", heading, DT_CENTER);
        const HBRUSH button = ::CreateSolidBrush(RGB(40, 60, 110));
        for (size_t i = 0; i < m_project.titles.size(); ++i) {
            const RECT r = TitleButtonRect(static_cast<LONG>(i));
            ::FillRect(dc, &r, button);
            DrawLine(dc, m_project.titles[i].Name(), r, DT_CENTER | DT_VCENTER);
        }
        ::DeleteObject(button);
    } else {
        DrawLine(dc, L"Clip playback", heading, DT_CENTER);
    }
    ::SelectObject(dc, oldFont);
    ::EndPaint(hwnd, &ps);
}

LRESULT CALLBACK CSimEngine::ScreenProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // This message carries the engine pointer from CreateWindowExW. Storing it and the handle here
    // lets the messages sent later during creation reach the engine.
    if (message == WM_NCCREATE) {
        auto* engine = static_cast<CSimEngine*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(engine));
        engine->m_view.screen = hwnd;
        ::SetTimer(hwnd, kClockTimer, CSimVideoWindow::kTickMs, nullptr);
    }
    auto* engine = reinterpret_cast<CSimEngine*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!engine) return ::DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_PAINT:
        engine->PaintScreen(hwnd);
        return 0;
    // PaintScreen fills the whole client area itself; erasing first would only flicker.
    case WM_ERASEBKGND:
        return 1;
    case WM_LBUTTONUP: {
        const POINT at = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        // Clicks count only on the root menu, not in a video window or while a title plays.
        if (engine->m_screenOwner != 1 || engine->m_view.fullScreenMode != 1 ||
            engine->m_view.playbackDomain == kTitleDomain)
            break;
        for (size_t i = 0; i < engine->m_project.titles.size(); ++i) {
            const RECT r = engine->TitleButtonRect(static_cast<LONG>(i));
            if (::PtInRect(&r, at)) {
                engine->PlayTitleFromMenu(static_cast<LONG>(i));
                break;
            }
        }
        return 0;
    }
    case WM_TIMER:
        if (wParam != kClockTimer) return 0;
        engine->SettlePlayback();
        ::InvalidateRect(hwnd, nullptr, FALSE);
        // An end that this tick has just marked is finished at once. The message SettlePlayback
        // posted for it arrives later, finds the flag cleared and does nothing.
        [[fallthrough]];
    case CSimVideoWindow::kMsgEndDue:
        // The end may close this window from the callbacks: nothing of hwnd after it.
        if (engine->m_playback.endDue) engine->FinishDueEnd();
        return 0;
    case WM_NCDESTROY:
        // Clears the engine's handle only if it still names this window. With the user data reset
        // as well, later messages go to the default procedure.
        if (engine->m_view.screen == hwnd) {
            engine->m_view.screen = nullptr;
            engine->m_screenOwner = 0;
        }
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        break;
    default:
        break;
    }
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace rf::sim
