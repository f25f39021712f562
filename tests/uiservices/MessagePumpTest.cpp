/*
 * Exercises the message pumps against a real window by leaving a paint, a posted message and
 * sometimes a quit in the thread's queue, running one pump, then checking what was dispatched and
 * what still waits. The window procedure records dispatches in two file-level counters, and tests
 * take leftovers off the queue themselves. The fixture creates a child window for each test and
 * empties the queue around it, so the counts start from zero and nothing carries over to the next
 * test.
 */
#include "module/MessagePump.h"

#include "platform/base/Unique.h"

#include <gtest/gtest.h>

namespace {

constexpr UINT kPosted = WM_APP + 1;

int g_paints = 0;
int g_posted = 0;

LRESULT CALLBACK CountingProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_PAINT) {
        ++g_paints;
        // BeginPaint clears the update region. Without it Windows would keep producing WM_PAINT,
        // and a loop that pumps until the queue is empty would not end.
        PAINTSTRUCT ps;
        ::BeginPaint(hwnd, &ps);
        ::EndPaint(hwnd, &ps);
        return 0;
    }
    if (msg == kPosted) {
        ++g_posted;
        return 0;
    }
    return ::DefWindowProcW(hwnd, msg, wp, lp);
}

// A visible top-level window costs Wine two seconds to destroy without a window manager, so the
// suite keeps one for the whole run (the process end takes it) and gives each test a child.
HWND SharedTopWindow() {
    // The initializer runs once, so the class is registered before the first child is created from
    // it. The parent shares CountingProc, so its paints would count too.
    static HWND top = [] {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = CountingProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"RfPumpTest";
        ::RegisterClassW(&wc);
        return ::CreateWindowExW(WS_EX_TOOLWINDOW, L"RfPumpTest", L"", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50,
                                 nullptr, nullptr, wc.hInstance, nullptr);
    }();
    return top;
}

// A small visible window that counts its paints and one posted message.
class PumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        HWND top = SharedTopWindow();
        ASSERT_NE(nullptr, top);
        m_window.reset(::CreateWindowExW(0, L"RfPumpTest", L"", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, top, nullptr,
                                         ::GetModuleHandleW(nullptr), nullptr));
        ASSERT_TRUE(m_window);
        Drain();
        // Zeroed only after draining, because the drain dispatches the new window's first paint
        // through CountingProc.
        g_paints = g_posted = 0;
    }
    void TearDown() override {
        m_window.reset();
        Drain();
    }
    // Validating the parent drops its pending paint. The loop also removes a waiting WM_QUIT,
    // which has no window to be dispatched to.
    static void Drain() {
        ::ValidateRect(SharedTopWindow(), nullptr);
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
    }
    // Leaves a paint, a posted message and (optionally) a quit with code 7 waiting.
    void Queue(bool quit) {
        ::InvalidateRect(m_window.get(), nullptr, FALSE);
        ::PostMessageW(m_window.get(), kPosted, 0, 0);
        if (quit) ::PostQuitMessage(7);
    }
    // True when a WM_QUIT with code 7 is waiting; takes it off.
    static bool TakeQuit() {
        MSG msg;
        // The quit comes off the queue even when its code is not 7 and the result is false.
        if (!::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) return false;
        return msg.message == WM_QUIT && msg.wParam == 7;
    }
    // Use only when no quit is pending: PeekMessage returns WM_QUIT whatever the filter range.
    static bool TakePosted() {
        MSG msg;
        return ::PeekMessageW(&msg, nullptr, kPosted, kPosted, PM_REMOVE) != FALSE;
    }

    rf::UniqueWindow m_window;
};

TEST_F(PumpTest, PumpMessagesDispatchesEverything) {
    Queue(false);
    PumpMessages();
    EXPECT_EQ(1, g_posted);
    EXPECT_EQ(1, g_paints);
}

TEST_F(PumpTest, PaintPumpLeavesOtherMessagesQueued) {
    Queue(false);
    PumpMessage(WM_PAINT);
    EXPECT_EQ(1, g_paints);
    EXPECT_EQ(0, g_posted);
    EXPECT_TRUE(TakePosted());
}

TEST_F(PumpTest, PaintFilteredWindowPumpLeavesPostedMessages) {
    Queue(false);
    // False means the pump ended without meeting a quit; the PM_QS flags limit it to paints and
    // sent messages.
    EXPECT_FALSE(PumpWindowMessages(nullptr, PM_REMOVE | PM_QS_PAINT | PM_QS_SENDMESSAGE, L"test"));
    EXPECT_EQ(1, g_paints);
    EXPECT_EQ(0, g_posted);
    EXPECT_TRUE(TakePosted());
}

TEST_F(PumpTest, UnfilteredWindowPumpDrainsTheQueue) {
    Queue(false);
    EXPECT_FALSE(PumpWindowMessages(nullptr, PM_REMOVE, L"test"));
    EXPECT_EQ(1, g_paints);
    EXPECT_EQ(1, g_posted);
}

struct QuitCase {
    const char* what;
    void (*pump)();
};

const QuitCase kQuitCases[] = {
    {"PumpMessages", [] { PumpMessages(); }},
    {"PumpMessage(WM_PAINT)", [] { PumpMessage(WM_PAINT); }},
    {"PumpWindowMessages(PM_REMOVE)", [] { PumpWindowMessages(nullptr, PM_REMOVE, L"test"); }},
    {"PumpWindowMessages(paint and sent only)",
     [] { PumpWindowMessages(nullptr, PM_REMOVE | PM_QS_PAINT | PM_QS_SENDMESSAGE, L"test"); }},
};

TEST_F(PumpTest, EveryPumpLeavesWmQuitWithItsCodeInTheQueue) {
    for (const QuitCase& c : kQuitCases) {
        SCOPED_TRACE(c.what);
        Queue(true);
        c.pump();
        EXPECT_TRUE(TakeQuit()) << "the quit request was swallowed";
        EXPECT_FALSE(TakeQuit()) << "posted more than once";
        // The paint-only cases leave kPosted queued, so it is cleared before the next case.
        Drain();
    }
}

TEST_F(PumpTest, WindowPumpReportsTheQuitStop) {
    ::PostQuitMessage(7);
    EXPECT_TRUE(PumpWindowMessages(nullptr, PM_REMOVE, L"test"));
    EXPECT_TRUE(TakeQuit());
}

}  // namespace
