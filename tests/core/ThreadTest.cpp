/*
 * Checks starting a worker thread whose object outlives it, and waiting for such a thread from a
 * thread that owns windows. Workers record what they saw in a struct on the test's stack, so each
 * test waits for its worker before that struct goes out of scope. WaitForThreadEnd is tried on
 * ended threads, on a null thread and on a live worker that stops only when its event is set. In
 * the last case paint messages must be handled during the wait while other messages stay queued.
 */
#include "core/WorkerThread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <vector>

namespace {

LONGLONG NowMicroseconds() {
    LARGE_INTEGER count, frequency;
    ::QueryPerformanceCounter(&count);
    ::QueryPerformanceFrequency(&frequency);
    // Multiplying before dividing keeps the part below a second: 5000 counts at 10 MHz give 500
    // microseconds.
    return count.QuadPart * 1000000 / frequency.QuadPart;
}

// The starting values differ from the expected ones, so a worker that recorded nothing fails the
// checks.
struct StartSeen {
    BOOL autoDelete = TRUE;
    int priority = 0;
    std::atomic<bool> ran{false};
};

UINT __cdecl RecordStart(LPVOID param) {
    StartSeen* seen = static_cast<StartSeen*>(param);
    seen->autoDelete = AfxGetThread()->m_bAutoDelete;
    seen->priority = ::GetThreadPriority(::GetCurrentThread());
    // Set last, after the two plain fields have been filled.
    seen->ran = true;
    return 77;
}

TEST(BeginWorkerThread, StartsSuspendedSoTheObjectOutlivesItsThread) {
    // A thread that ends at once: were it running before auto-delete was switched off, it would
    // see the flag set (and its object could already be gone).
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        StartSeen seen;
        CWinThread* thread = BeginWorkerThread(RecordStart, &seen, CREATE_SUSPENDED, THREAD_PRIORITY_BELOW_NORMAL);
        ASSERT_NE(nullptr, thread);
        // The thread was asked for with CREATE_SUSPENDED, so this wait can succeed only if
        // BeginWorkerThread resumed it.
        ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(thread->m_hThread, 5000)) << "resumed";
        EXPECT_TRUE(seen.ran);
        EXPECT_FALSE(seen.autoDelete);
        EXPECT_EQ(THREAD_PRIORITY_BELOW_NORMAL, seen.priority);
        DWORD code = 0;
        EXPECT_TRUE(::GetExitCodeThread(thread->m_hThread, &code)) << "object and handle outlive the thread";
        EXPECT_EQ(77u, code);
        EXPECT_EQ(S_OK, WaitForThreadEnd(thread, nullptr, FALSE, FALSE));
    }
}

// A thread object that reports its deletion.
class WatchedThread : public CWinThread {
public:
    WatchedThread(AFX_THREADPROC proc, LPVOID param, bool* deleted) : CWinThread(proc, param), m_deleted(deleted) {
        // Otherwise MFC would delete the object when the thread ends, and the test could not tell
        // who deleted it.
        m_bAutoDelete = FALSE;
    }
    ~WatchedThread() override { *m_deleted = true; }

private:
    bool* m_deleted;
};

UINT __cdecl EndAtOnce(LPVOID) { return 0; }
// GetExitCodeThread reports this thread as STILL_ACTIVE even after it has ended, so only waiting
// on the handle shows the end.
UINT __cdecl EndStillActive(LPVOID) { return STILL_ACTIVE; }

TEST(WaitForThreadEnd, DeletesTheObjectOfAnEndedThreadAndReturnsAtOnce) {
    for (AFX_THREADPROC proc : {EndAtOnce, EndStillActive}) {
        // A wait that slept takes at least its 10-ms check interval every time; one that did not
        // can still be held up by a loaded machine now and then, so the quickest of a few counts.
        LONGLONG quickest = LLONG_MAX;
        for (int attempt = 0; attempt < 5; ++attempt) {
            bool deleted = false;
            // The test does not delete the object: WaitForThreadEnd takes it over, and the
            // destructor sets the flag.
            auto* thread = new WatchedThread(proc, nullptr, &deleted);
            ASSERT_TRUE(thread->CreateThread());
            ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(thread->m_hThread, 5000));
            const LONGLONG start = NowMicroseconds();
            EXPECT_EQ(S_OK, WaitForThreadEnd(thread, nullptr, TRUE, TRUE));
            quickest = std::min(quickest, NowMicroseconds() - start);
            EXPECT_TRUE(deleted);
        }
        // The limit is 5000 microseconds, half of one 10-ms check interval, so even a single sleep
        // in every attempt would exceed it.
        EXPECT_LT(quickest, 5000) << "no sleep for a thread that has ended";
    }
}

TEST(WaitForThreadEnd, NullThreadFailsAndSignalsNothing) {
    // Manual-reset, so a signal given during the call would still be visible to the zero-timeout
    // wait below.
    HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(nullptr, event);
    EXPECT_EQ(E_FAIL, WaitForThreadEnd(nullptr, event, TRUE, TRUE));
    EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), ::WaitForSingleObject(event, 0));
    ::CloseHandle(event);
}

struct QuitOrder {
    HANDLE event;
    std::atomic<LONGLONG> endedAt{0};
    std::atomic<bool> told{false};
};

UINT __cdecl WaitForQuitOrder(LPVOID param) {
    QuitOrder* order = static_cast<QuitOrder*>(param);
    // The five-second cap lets the worker end even if the event is never set; told then stays
    // false.
    order->told = ::WaitForSingleObject(order->event, 5000) == WAIT_OBJECT_0;
    ::Sleep(120);  // the UI thread goes round its checks meanwhile
    order->endedAt = NowMicroseconds();
    return 0;
}

const UINT kInputLike = WM_APP + 5;
int g_paints = 0;
int g_inputs = 0;

LRESULT CALLBACK CountingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_PAINT) {
        // BeginPaint and EndPaint validate the window. Without them Windows would keep producing
        // WM_PAINT for the same area.
        ++g_paints;
        PAINTSTRUCT ps;
        ::BeginPaint(hwnd, &ps);
        ::EndPaint(hwnd, &ps);
        return 0;
    }
    if (msg == kInputLike) ++g_inputs;
    return ::DefWindowProcW(hwnd, msg, wParam, lParam);
}

TEST(WaitForThreadEnd, SignalsTheWorkerAndPaintsUntilItEndsKeepingInputAndQuit) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = CountingProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"RfWaitTestWindow";
    ::RegisterClassW(&wc);
    HWND window = ::CreateWindowExW(0, wc.lpszClassName, L"wait", WS_POPUP, 0, 0, 200, 120, nullptr,
                                    nullptr, wc.hInstance, nullptr);
    ASSERT_NE(nullptr, window);
    ::ShowWindow(window, SW_SHOWNOACTIVATE);
    ::UpdateWindow(window);
    // Empties the queue of messages left from creating and showing the window, so the ones posted
    // below can be checked on their own.
    MSG pending;
    while (::PeekMessageW(&pending, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&pending);

    QuitOrder order;
    // Auto-reset: the worker's successful wait uses up the signal.
    order.event = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
    CWinThread* thread = BeginWorkerThread(WaitForQuitOrder, &order, CREATE_SUSPENDED, THREAD_PRIORITY_NORMAL);
    ASSERT_NE(nullptr, thread);

    // Reset after the first painting, so the counts cover only the wait. An input-like message, a
    // quit with code 3 and a paint request are then pending together.
    g_paints = g_inputs = 0;
    ::PostMessageW(window, kInputLike, 0, 0);
    ::PostQuitMessage(3);
    ::InvalidateRect(window, nullptr, FALSE);
    EXPECT_EQ(S_OK, WaitForThreadEnd(thread, order.event, TRUE, TRUE));
    const LONGLONG returnedAt = NowMicroseconds();

    EXPECT_TRUE(order.told) << "the event was set for the worker";
    // Still zero would mean the call returned before the worker had finished.
    ASSERT_NE(0, order.endedAt.load());
    EXPECT_LT(returnedAt - order.endedAt, 40000) << "one 10-ms check after the end, with room for a slow host";
    EXPECT_GE(g_paints, 1) << "paint messages go through";
    EXPECT_EQ(0, g_inputs) << "other messages wait";

    std::vector<UINT> left;
    WPARAM quitCode = 0;
    MSG msg;
    // PeekMessageW returns nonzero for WM_QUIT too, unlike GetMessageW, so the loop collects it
    // and goes on until the queue is empty.
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        left.push_back(msg.message);
        if (msg.message == WM_QUIT) quitCode = msg.wParam;
    }
    EXPECT_NE(left.end(), std::find(left.begin(), left.end(), kInputLike));
    EXPECT_NE(left.end(), std::find(left.begin(), left.end(), static_cast<UINT>(WM_QUIT))) << "quit kept for the host";
    EXPECT_EQ(3u, quitCode);

    ::DestroyWindow(window);
    ::CloseHandle(order.event);
}

}  // namespace
