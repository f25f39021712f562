/*
 * Runs a window-based timer against the test thread's real message queue. RecordTick is the
 * callback handed to Create and appends to g_ticks, which the fixture empties before each test.
 * Ticks arrive only while this thread dispatches messages, so a test creates the timer, starts it,
 * pumps with PumpFor and then looks at g_ticks. Between two pumps nothing is added to the list,
 * which is why it can be cleared and counted without a lock.
 */
#include "core/QVTimer.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

struct Tick {
    // Stored as a bare pointer value and only compared later, so it may point to an object that is
    // already gone.
    void* context;
    UINT id;
    // Taken inside the callback, in milliseconds, so it includes any delay before the message was
    // dispatched.
    ULONGLONG at;
};

// Global because the callback is a plain function, and its context argument is itself under test
// or needed for the timer.
std::vector<Tick> g_ticks;

int RecordTick(void* context, UINT id) {
    g_ticks.push_back({context, id, ::GetTickCount64()});
    return 0;
}

// Dispatches this thread's messages for the given time, or until stop() holds.
template <class Stop>
void PumpFor(DWORD milliseconds, Stop stop) {
    // The deadline is fixed once, so messages that wake the wait early do not lengthen the total
    // time.
    const ULONGLONG end = ::GetTickCount64() + milliseconds;
    for (;;) {
        MSG msg;
        // The queue is drained before stop() is asked, so more than one tick may be recorded by
        // the time the pump returns.
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        const ULONGLONG now = ::GetTickCount64();
        // Returning at now >= end also keeps the unsigned end - now below from wrapping: with end
        // 1050 and now 1060 it would become an enormous wait.
        if (stop() || now >= end)
            return;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
    }
}

void PumpFor(DWORD milliseconds) {
    PumpFor(milliseconds, [] { return false; });
}

class QVTimerTest : public ::testing::Test {
protected:
    void SetUp() override { g_ticks.clear(); }
    int m_context = 0;
};

TEST_F(QVTimerTest, ClosedTimerRefusesToStartAndClosesHarmlessly) {
    QVTimer timer;
    EXPECT_EQ(nullptr, timer.GetSafeHwnd());
    EXPECT_FALSE(timer.Start(10));
    timer.Stop();
    timer.Close();
    timer.Close();
    // Pumping gives a stray tick the chance to show itself; without it the list would be empty in
    // any case.
    PumpFor(50);
    EXPECT_TRUE(g_ticks.empty());
}

TEST_F(QVTimerTest, CreatesHiddenDisabledTopLevelMessageWindow) {
    QVTimer timer;
    ASSERT_TRUE(timer.Create(RecordTick, &m_context));
    const HWND hwnd = timer.GetSafeHwnd();
    ASSERT_TRUE(::IsWindow(hwnd));

    wchar_t title[64] = {};
    ::GetWindowTextW(hwnd, title, 64);
    EXPECT_STREQ(L"Message Window", title);
    const LONG_PTR style = ::GetWindowLongPtrW(hwnd, GWL_STYLE);
    EXPECT_TRUE(style & WS_DISABLED);
    EXPECT_FALSE(style & (WS_VISIBLE | WS_CHILD));
    EXPECT_EQ(nullptr, ::GetParent(hwnd));
    // Asked for at 0,0 with size 0; the system grows a captioned top-level window to its minimum.
    RECT rc;
    ::GetWindowRect(hwnd, &rc);
    EXPECT_EQ(0, rc.left);
    EXPECT_EQ(0, rc.top);
    EXPECT_EQ(0u, ::GetClassLongPtrW(hwnd, GCL_STYLE));
    EXPECT_EQ(0u, ::GetClassLongPtrW(hwnd, GCLP_HCURSOR));
    EXPECT_EQ(0u, ::GetClassLongPtrW(hwnd, GCLP_HBRBACKGROUND));
    EXPECT_EQ(0u, ::GetClassLongPtrW(hwnd, GCLP_HICON));
    EXPECT_EQ(::GetCurrentThreadId(), ::GetWindowThreadProcessId(hwnd, nullptr));
    // The permanent map holds only handles attached to a real object, so a temporary wrapper made
    // for the handle would not pass.
    EXPECT_EQ(&timer, CWnd::FromHandlePermanent(hwnd)) << "a window of our library, like every other";

    // Creating again closes the first window.
    ASSERT_TRUE(timer.Create(RecordTick, &m_context));
    // hwnd still holds the first handle, since the timer object now reports the second one.
    EXPECT_FALSE(::IsWindow(hwnd));
    EXPECT_TRUE(::IsWindow(timer.GetSafeHwnd()));
}

TEST_F(QVTimerTest, TicksCallBackWithContextAndEventIdOne) {
    QVTimer timer;
    ASSERT_TRUE(timer.Create(RecordTick, &m_context));
    ASSERT_TRUE(timer.Start(10));
    // 1000 ms is only the upper limit; the pump ends as soon as three ticks are in.
    PumpFor(1000, [] { return g_ticks.size() >= 3; });
    ASSERT_GE(g_ticks.size(), 3u);
    for (const Tick& t : g_ticks) {
        EXPECT_EQ(&m_context, t.context);
        EXPECT_EQ(1u, t.id);
    }

    timer.Stop();
    // A second Stop with no timer running has to be harmless.
    timer.Stop();
    // Ticks from before Stop are dropped here, so whatever the next 60 ms bring, six periods long,
    // came after it.
    g_ticks.clear();
    PumpFor(60);
    EXPECT_TRUE(g_ticks.empty()) << "a stopped timer still ticked";
}

TEST_F(QVTimerTest, RestartLeavesOneTimerWithTheNewPeriod) {
    QVTimer timer;
    ASSERT_TRUE(timer.Create(RecordTick, &m_context));
    ASSERT_TRUE(timer.Start(10));
    // Read before the second Start, so the measured time cannot come out shorter than the real
    // wait.
    const ULONGLONG started = ::GetTickCount64();
    ASSERT_TRUE(timer.Start(500));

    // 350 ms would hold some 35 ticks of the old period but ends well before the new 500 ms, so
    // any tick here belongs to the first timer.
    PumpFor(350);
    EXPECT_TRUE(g_ticks.empty()) << g_ticks.size() << " ticks of the 10-ms timer arrived";
    PumpFor(1500, [] { return !g_ticks.empty(); });
    ASSERT_EQ(1u, g_ticks.size());
    const ULONGLONG elapsed = g_ticks[0].at - started;
    // The lower bound sits 50 ms under the period because the tick count advances in coarse steps;
    // the upper one leaves room for a busy machine.
    EXPECT_GE(elapsed, 450u);
    EXPECT_LE(elapsed, 1000u);
}

TEST_F(QVTimerTest, NoCallbackAfterCloseEvenForAQueuedTick) {
    QVTimer timer;
    ASSERT_TRUE(timer.Create(RecordTick, &m_context));
    // A posted tick reaches the callback while the timer is open ...
    ASSERT_TRUE(::PostMessageW(timer.GetSafeHwnd(), WM_TIMER, 1, 0));
    PumpFor(50, [] { return !g_ticks.empty(); });
    ASSERT_EQ(1u, g_ticks.size());

    // ... but not once Close has run.
    g_ticks.clear();
    ASSERT_TRUE(timer.Start(10));
    // Kept in a local because the object gives a null handle once it is closed.
    const HWND hwnd = timer.GetSafeHwnd();
    ASSERT_TRUE(::PostMessageW(hwnd, WM_TIMER, 1, 0));
    timer.Close();
    EXPECT_FALSE(::IsWindow(hwnd));
    EXPECT_EQ(nullptr, timer.GetSafeHwnd());
    PumpFor(100);
    EXPECT_TRUE(g_ticks.empty());
    EXPECT_FALSE(timer.Start(10));
}

TEST_F(QVTimerTest, WindowDestroyedFromOutsideClearsCallbackAndStopsTimer) {
    QVTimer timer;
    ASSERT_TRUE(timer.Create(RecordTick, &m_context));
    ASSERT_TRUE(timer.Start(10));
    // This goes round Close, so the object can learn of the loss only from its window's own
    // destruction.
    ASSERT_TRUE(::DestroyWindow(timer.GetSafeHwnd()));
    EXPECT_EQ(nullptr, timer.GetSafeHwnd());
    PumpFor(100);
    EXPECT_TRUE(g_ticks.empty());
    EXPECT_FALSE(timer.Start(10));
    timer.Close();

    // The object opens again after that.
    ASSERT_TRUE(timer.Create(RecordTick, &m_context));
    ASSERT_TRUE(timer.Start(10));
    PumpFor(1000, [] { return !g_ticks.empty(); });
    EXPECT_FALSE(g_ticks.empty());
}

// The context is the timer itself, so the object dies while its tick is still being handled. A
// timer that touched its members after the callback returned would use freed memory.
int DeleteTimerOnTick(void* context, UINT id) {
    RecordTick(context, id);
    delete static_cast<QVTimer*>(context);
    return 0;
}

TEST_F(QVTimerTest, DestructorDestroysTheWindowEvenFromItsOwnTick) {
    // On the heap because the callback deletes it; from the first tick on the test must use only
    // the saved handle.
    auto* timer = new QVTimer;
    ASSERT_TRUE(timer->Create(DeleteTimerOnTick, timer));
    const HWND hwnd = timer->GetSafeHwnd();
    ASSERT_TRUE(timer->Start(10));
    PumpFor(1000, [] { return !g_ticks.empty(); });
    ASSERT_EQ(1u, g_ticks.size());
    EXPECT_FALSE(::IsWindow(hwnd));
    PumpFor(50);
    EXPECT_EQ(1u, g_ticks.size());
}

TEST_F(QVTimerTest, OtherThreadsStartTheTimerThroughItsWindow) {
    QVTimer timer;
    EXPECT_FALSE(timer.PostStart(10)) << "no window yet";
    ASSERT_TRUE(timer.Create(RecordTick, &m_context));
    const HWND hwnd = timer.GetSafeHwnd();

    // Start is refused off the owner's thread, as SetTimer refuses another thread's window on
    // Windows. A burst of posted starts costs one message while this thread does not pump.
    BOOL direct = TRUE;
    int posted = 0;
    std::thread other([&] {
        direct = timer.Start(10);
        for (int i = 0; i < 50; ++i) posted += timer.PostStart(10) ? 1 : 0;
    });
    // Joining first makes direct and posted readable without a lock, and this thread dispatches
    // nothing meanwhile, so the posted starts stay queued.
    other.join();
    EXPECT_FALSE(direct);
    EXPECT_EQ(50, posted);
    MSG msg;
    int queued = 0;
    // The filter takes out only posted starts, and dispatching them here runs the start on the
    // owner's thread.
    while (::PeekMessageW(&msg, hwnd, QVTimer::kMsgPostedStart, QVTimer::kMsgPostedStart, PM_REMOVE)) {
        ++queued;
        ::DispatchMessageW(&msg);
    }
    EXPECT_EQ(1, queued);
    PumpFor(1000, [] { return !g_ticks.empty(); });
    ASSERT_FALSE(g_ticks.empty());
    EXPECT_EQ(&m_context, g_ticks[0].context);

    // Once that start has run, the next call posts again.
    timer.Stop();
    EXPECT_TRUE(timer.PostStart(10));
    // PM_NOREMOVE leaves the message in the queue, so a start is still pending when Close runs
    // below.
    EXPECT_TRUE(::PeekMessageW(&msg, hwnd, QVTimer::kMsgPostedStart, QVTimer::kMsgPostedStart, PM_NOREMOVE));

    // A start still on its way when the window goes dies with it; a new window takes new ones.
    timer.Close();
    EXPECT_FALSE(timer.PostStart(10));
    g_ticks.clear();
    ASSERT_TRUE(timer.Create(RecordTick, &m_context));
    // A true result alone would not do: if the timer still took the lost start as pending, no
    // message would be posted and no tick would follow.
    EXPECT_TRUE(timer.PostStart(10));
    PumpFor(1000, [] { return !g_ticks.empty(); });
    EXPECT_FALSE(g_ticks.empty());
}

}  // namespace
