/*
 * Checks which messages each pump dispatches, which it leaves in the queue, and that a quit
 * request is still there afterwards. The fixture queues a paint, a posted message and, where
 * wanted, a quit; a test then runs one pump, reads the window's log for what was dispatched and
 * peeks at the queue for what stayed. A second kind of window, which keeps posting or does not
 * validate its paints, shows that the bounded pumps return. The tests share the thread's message
 * queue, so the fixture drains it before and after each one.
 */
#include "core/MessagePump.h"

#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>

namespace {

using rf::test::TestWindow;

// From the range set aside for applications, so no system message is counted by mistake.
constexpr UINT kCountedMessage = WM_APP + 1;

class PumpTest : public ::testing::Test {
protected:
    void SetUp() override { Drain(); }
    void TearDown() override { Drain(); }
    // Uses the test library's pump, not the global PumpMessages under test. Creating the window
    // can already log paints, so SetUp needs this too.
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
        // Peeking with PM_REMOVE takes the request off, so a second call tells whether another one
        // is waiting.
        MSG msg;
        if (!::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) return false;
        return msg.message == WM_QUIT && msg.wParam == 7;
    }
    static bool TakePosted() {
        MSG msg;
        // PeekMessage hands out WM_QUIT whatever the filter says, so the answer means something
        // only while no quit is waiting.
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
    // Proves that the message stayed and removes it as well.
    EXPECT_TRUE(TakePosted());
}

TEST_F(PumpTest, PaintFilteredWindowPumpLeavesPostedMessages) {
    Queue(false);
    // FALSE means that the pump was not stopped by a quit.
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

// The filtered pumps are listed too: a filter does not hold WM_QUIT back, so they meet it as well.
const QuitCase kQuitCases[] = {
    {"PumpMessages", [] { PumpMessages(); }},
    {"PumpMessage(WM_PAINT)", [] { PumpMessage(WM_PAINT); }},
    {"PumpWindowMessages(PM_REMOVE)", [] { PumpWindowMessages(nullptr, PM_REMOVE, L"test"); }},
    {"PumpWindowMessages(paint and sent only)",
     [] { PumpWindowMessages(nullptr, PM_REMOVE | PM_QS_PAINT | PM_QS_SENDMESSAGE, L"test"); }},
    {"PumpQueuedMessages()", [] { PumpQueuedMessages(); }},
    {"PumpQueuedMessages(one number)", [] { PumpQueuedMessages(kCountedMessage, kCountedMessage); }},
    {"PumpDuePaints", [] { PumpDuePaints(); }},
};

TEST_F(PumpTest, EveryPumpLeavesWmQuitWithItsCodeInTheQueue) {
    for (const QuitCase& c : kQuitCases) {
        SCOPED_TRACE(c.what);
        Queue(true);
        c.pump();
        EXPECT_TRUE(TakeQuit()) << "the quit request was swallowed";
        EXPECT_FALSE(TakeQuit()) << "posted more than once";
        // A pump with a filter leaves the posted message behind, which would otherwise reach the
        // next case.
        Drain();
    }
}

TEST_F(PumpTest, TheQueuedPumpDispatchesWhatWasQueuedAndPaints) {
    Queue(false);
    ::PostMessageW(m_window.hwnd(), kCountedMessage, 0, 0);
    EXPECT_FALSE(PumpQueuedMessages());
    EXPECT_EQ(2, Counted());
    EXPECT_EQ(1, Paints());
    // One number only: the paint waits.
    Queue(false);
    // The total goes from 2 to 3 while the paints stay at 1.
    PumpQueuedMessages(kCountedMessage, kCountedMessage);
    EXPECT_EQ(3, Counted());
    EXPECT_EQ(1, Paints());
}

// A window that posts itself a message again on every one it receives, and never validates
// its paints: a pump "until the queue is empty" would never return.
class Reposter {
public:
    // The object is attached after the window exists, so messages sent during creation find no
    // object and go to DefWindowProcW. A later Reposter finds the class already registered, which
    // is why the result of the registration is not looked at.
    Reposter() {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"RfPumpReposter";
        ::RegisterClassW(&wc);
        m_hwnd = ::CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                                   wc.hInstance, nullptr);
        ::SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    // Each message received has posted another, so some may still be queued. They are taken out so
    // that they do not turn up in a later peek for the same number.
    ~Reposter() {
        ::DestroyWindow(m_hwnd);
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, kCountedMessage, kCountedMessage, PM_REMOVE)) {
        }
    }
    HWND hwnd() const { return m_hwnd; }
    int received = 0;
    int paints = 0;
    bool validate = true;

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<Reposter*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (self && msg == kCountedMessage) {
            ++self->received;
            ::PostMessageW(hwnd, kCountedMessage, 0, 0);
            return 0;
        }
        if (self && msg == WM_PAINT) {
            ++self->paints;
            // Until the region is validated the system goes on producing WM_PAINT, which is how
            // validate = false makes a paint that does not end.
            if (self->validate) ::ValidateRect(hwnd, nullptr);
            return 0;
        }
        return ::DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    HWND m_hwnd = nullptr;
};

TEST_F(PumpTest, TheQueuedPumpEndsThoughAWindowKeepsPostingOrNeverPaints) {
    Reposter window;
    for (int i = 0; i < 3; ++i) ::PostMessageW(window.hwnd(), kCountedMessage, 0, 0);
    // Three messages are dispatched and each posts one more, so three wait again for the next
    // call: 3, then 6.
    PumpQueuedMessages();
    EXPECT_EQ(3, window.received) << "the three queued, not the ones they posted";
    PumpQueuedMessages();
    EXPECT_EQ(6, window.received);

    window.validate = false;
    ::InvalidateRect(window.hwnd(), nullptr, FALSE);
    const DWORD start = ::GetTickCount();
    PumpQueuedMessages(0, 0, 50);
    // The unsigned difference stays right when the tick count wraps. The limit is far above the
    // cap of 50 to allow for a slow machine, and more than one paint shows that the pump did keep
    // painting.
    EXPECT_LT(::GetTickCount() - start, 2000u) << "the paints stop at the cap";
    EXPECT_GT(window.paints, 1);
    // Lets the last paint be validated, so none is outstanding when the window goes.
    window.validate = true;
    PumpQueuedMessages();
}

// The paint pump: only paints, and an end though a window never validates.
TEST_F(PumpTest, TheDuePaintPumpPaintsOnlyAndEndsAtItsCap) {
    Queue(false);
    EXPECT_FALSE(PumpDuePaints());
    EXPECT_EQ(1, Paints());
    EXPECT_EQ(0, Counted());
    EXPECT_TRUE(TakePosted());

    Reposter window;
    window.validate = false;
    ::InvalidateRect(window.hwnd(), nullptr, FALSE);
    const DWORD start = ::GetTickCount();
    EXPECT_FALSE(PumpDuePaints(50));
    EXPECT_LT(::GetTickCount() - start, 2000u) << "the paints stop at the cap";
    EXPECT_GT(window.paints, 1);
    window.validate = true;
    PumpDuePaints();
}

TEST_F(PumpTest, WindowPumpReportsTheQuitStop) {
    ::PostQuitMessage(7);
    // TRUE tells the caller that a quit ended the pump; the request itself stays in the queue for
    // the outer loop.
    EXPECT_TRUE(PumpWindowMessages(nullptr, PM_REMOVE, L"test"));
    EXPECT_TRUE(TakeQuit());
}

}  // namespace
