#include "core/MessagePump.h"

#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>

namespace {

using rf::test::TestWindow;

constexpr UINT kCountedMessage = WM_APP + 1;

class PumpTest : public ::testing::Test {
protected:
    void SetUp() override { Drain(); }
    void TearDown() override { Drain(); }
    void Drain() {
        rf::test::PumpMessages();
        m_window.ClearLog();
    }
    int Paints() const { return m_window.Count(WM_PAINT); }
    int Counted() const { return m_window.Count(kCountedMessage); }

    // Leaves a paint, a posted message and (optionally) a quit with code 7 waiting.
    void Queue(bool quit) {
        ::InvalidateRect(m_window.hwnd(), nullptr, FALSE);
        ::PostMessageW(m_window.hwnd(), kCountedMessage, 0, 0);
        if (quit) ::PostQuitMessage(7);
    }
    // True when a WM_QUIT with code 7 is waiting; takes it off.
    static bool TakeQuit() {
        MSG msg;
        if (!::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) return false;
        return msg.message == WM_QUIT && msg.wParam == 7;
    }
    static bool TakePosted() {
        MSG msg;
        return ::PeekMessageW(&msg, nullptr, kCountedMessage, kCountedMessage, PM_REMOVE) != FALSE;
    }

    TestWindow m_window;
};

TEST_F(PumpTest, PumpMessagesDispatchesEverything) {
    Queue(false);
    PumpMessages();
    EXPECT_EQ(1, Counted());
    EXPECT_EQ(1, Paints());
}

TEST_F(PumpTest, PaintPumpLeavesOtherMessagesQueued) {
    Queue(false);
    PumpMessage(WM_PAINT);
    EXPECT_EQ(1, Paints());
    EXPECT_EQ(0, Counted());
    EXPECT_TRUE(TakePosted());
}

TEST_F(PumpTest, PaintFilteredWindowPumpLeavesPostedMessages) {
    Queue(false);
    EXPECT_FALSE(PumpWindowMessages(nullptr, PM_REMOVE | PM_QS_PAINT | PM_QS_SENDMESSAGE, L"test"));
    EXPECT_EQ(1, Paints());
    EXPECT_EQ(0, Counted());
    EXPECT_TRUE(TakePosted());
}

TEST_F(PumpTest, UnfilteredWindowPumpDrainsTheQueue) {
    Queue(false);
    EXPECT_FALSE(PumpWindowMessages(nullptr, PM_REMOVE, L"test"));
    EXPECT_EQ(1, Paints());
    EXPECT_EQ(1, Counted());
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
    {"PumpMessagesBounded", [] { PumpMessagesBounded(); }},
    {"PumpMessageBounded(WM_PAINT)", [] { PumpMessageBounded(WM_PAINT); }},
};

TEST_F(PumpTest, EveryPumpLeavesWmQuitWithItsCodeInTheQueue) {
    for (const QuitCase& c : kQuitCases) {
        SCOPED_TRACE(c.what);
        Queue(true);
        c.pump();
        EXPECT_TRUE(TakeQuit()) << "the quit request was swallowed";
        EXPECT_FALSE(TakeQuit()) << "posted more than once";
        Drain();
    }
}

TEST_F(PumpTest, WindowPumpReportsTheQuitStop) {
    ::PostQuitMessage(7);
    EXPECT_TRUE(PumpWindowMessages(nullptr, PM_REMOVE, L"test"));
    EXPECT_TRUE(TakeQuit());
}

// The bounded pumps: a drained queue as the unbounded ones, and an end where they would never end.
TEST_F(PumpTest, BoundedPumpsDrainWhatWaitsAndTellSo) {
    Queue(false);
    EXPECT_TRUE(PumpMessagesBounded());
    EXPECT_EQ(1, Counted());
    EXPECT_EQ(1, Paints());
    Queue(false);
    EXPECT_TRUE(PumpMessageBounded(WM_PAINT));
    EXPECT_EQ(2, Paints());
    EXPECT_TRUE(TakePosted()) << "the paint pump left the posted message alone";
}

// A window that posts itself another message for each one it gets, and never validates a paint.
LRESULT CALLBACK Restless(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == kCountedMessage) {
        ::PostMessageW(hwnd, kCountedMessage, wParam + 1, 0);
        return 0;
    }
    if (msg == WM_PAINT) return 0;
    return ::DefWindowProcW(hwnd, msg, wParam, lParam);
}

TEST_F(PumpTest, BoundedPumpsEndWhereTheQueueNeverEmpties) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = Restless;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"RestlessPumpWindow";
    ::RegisterClassW(&wc);
    HWND restless = ::CreateWindowExW(0, wc.lpszClassName, L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100,
                                      nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_TRUE(restless);
    struct Case {
        const char* what;
        BOOL (*pump)();
    } cases[] = {
        {"every message", [] { return PumpMessagesBounded(); }},
        {"paints only", [] { return PumpMessageBounded(WM_PAINT); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::PostMessageW(restless, kCountedMessage, 0, 0);
        ::InvalidateRect(restless, nullptr, FALSE);
        const ULONGLONG start = ::GetTickCount64();
        EXPECT_FALSE(c.pump());
        EXPECT_LT(::GetTickCount64() - start, 5000u) << "the pump ends within its bounds";
    }
    ::DestroyWindow(restless);
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, kCountedMessage, kCountedMessage, PM_REMOVE)) {
    }
}

}  // namespace
