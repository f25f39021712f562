/*
 * Checks worker threads and locks with real threads. The tests pass a state structure to a worker
 * function, wait on a thread or event handle with a time limit, and then read what the worker
 * recorded. Who deletes the thread object decides how a test waits: with auto-delete off it may
 * use the object after the end, otherwise it waits on a separate event. The last test needs no
 * second thread, because an event blocks its own thread as well.
 */
#include "AfxTestSupport.h"

#include <afxmt.h>

#include <atomic>

namespace {

// Lives on the stack of the test, so the worker must be done with it before the test returns. Only
// the counter is atomic; the other results are read after a wait.
struct WorkerState {
    std::atomic<int> runs{0};
    CWinThread* seenThread = nullptr;
    int seenPriority = 0;
    HANDLE done = nullptr;
};

UINT __cdecl RecordingWorker(LPVOID param) {
    WorkerState* state = static_cast<WorkerState*>(param);
    state->seenThread = AfxGetThread();
    state->seenPriority = ::GetThreadPriority(::GetCurrentThread());
    ++state->runs;
    // Must come last, since a waiting test may read the counter and leave as soon as the event is
    // set.
    if (state->done) ::SetEvent(state->done);
    return 42;
}

TEST(AfxBeginThreadWorker, SuspendedThreadRunsOnlyAfterResumeAndKeepsItsExitCode) {
    WorkerState state;
    // Starting suspended leaves time to turn off auto-delete before the worker can run and end.
    // Otherwise the object and its handle could vanish during the waits below.
    CWinThread* thread = AfxBeginThread(RecordingWorker, &state, THREAD_PRIORITY_BELOW_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(nullptr, thread);
    thread->m_bAutoDelete = FALSE;
    EXPECT_EQ(WAIT_TIMEOUT, ::WaitForSingleObject(thread->m_hThread, 100));
    EXPECT_EQ(0, state.runs.load()) << "ran before ResumeThread";

    // Returns the suspend count from before the call, and 1 means the thread now runs.
    EXPECT_EQ(1u, thread->ResumeThread());
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(thread->m_hThread, 5000));
    EXPECT_EQ(1, state.runs.load());
    EXPECT_EQ(thread, state.seenThread) << "AfxGetThread on the worker is its object";
    EXPECT_EQ(THREAD_PRIORITY_BELOW_NORMAL, state.seenPriority);
    DWORD code = 0;
    EXPECT_TRUE(::GetExitCodeThread(thread->m_hThread, &code));
    EXPECT_EQ(42u, code);
    EXPECT_EQ(::GetThreadId(thread->m_hThread), thread->m_nThreadID);
    delete thread;
}

// Counts its destruction, to see auto-delete happen.
class CCountedThread : public CWinThread {
public:
    CCountedThread(WorkerState* state, HANDLE deleted) : CWinThread(RecordingWorker, state), m_deleted(deleted) {}
    // The event is the only trace of the destruction that the test can look at, as the object
    // itself is gone by then.
    ~CCountedThread() override { ::SetEvent(m_deleted); }

private:
    // Borrowed from the test, which closes it.
    HANDLE m_deleted;
};

TEST(AfxBeginThreadWorker, AutoDeleteObjectGoesAwayWhenTheFunctionReturns) {
    WorkerState state;
    // Manual reset and initially unsignaled, so the signal stays set even if the destructor runs
    // before the wait begins.
    rf::UniqueHandle deleted(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    CCountedThread* thread = new CCountedThread(&state, deleted.get());
    EXPECT_TRUE(thread->m_bAutoDelete);
    ASSERT_TRUE(thread->CreateThread());
    thread = nullptr;   // belongs to the thread now
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(deleted.get(), 5000));
    EXPECT_EQ(1, state.runs.load());

    // The AfxBeginThread form too: the worker signals, and nothing here touches the object.
    WorkerState second;
    rf::UniqueHandle done(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    second.done = done.get();
    ASSERT_NE(nullptr, AfxBeginThread(RecordingWorker, &second));
    EXPECT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(done.get(), 5000));
    EXPECT_EQ(1, second.runs.load());
}

struct LockState {
    CCriticalSection* section;
    std::atomic<int> entered{0};
    // Starts as TRUE so that the FALSE checked later can come only from the timed-out attempt.
    std::atomic<BOOL> timedLock{TRUE};
};

UINT __cdecl LockingWorker(LPVOID param) {
    LockState* state = static_cast<LockState*>(param);
    state->timedLock = state->section->Lock(50);   // held by the test thread: must time out
    // Waits without a limit, so the counter below rises only once the test thread has let go.
    CSingleLock lock(state->section, TRUE);
    ++state->entered;
    return lock.IsLocked() ? 0 : 1;
}

TEST(LocksAcrossThreads, CriticalSectionHeldByOneThreadBlocksTheOther) {
    CCriticalSection section;
    LockState state;
    state.section = &section;
    CWinThread* thread = nullptr;
    {
        CSingleLock held(&section, TRUE);
        ASSERT_TRUE(held.IsLocked());
        thread = AfxBeginThread(LockingWorker, &state, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
        ASSERT_NE(nullptr, thread);
        thread->m_bAutoDelete = FALSE;
        thread->ResumeThread();
        // The wait of 200 ms is longer than the worker's 50 ms attempt, which leaves time for that
        // to fail while the section is still held.
        EXPECT_EQ(WAIT_TIMEOUT, ::WaitForSingleObject(thread->m_hThread, 200));
        EXPECT_EQ(0, state.entered.load()) << "entered a section another thread holds";
    }   // the lock's destructor releases the section
    // Needs the release at the end of the block above; waiting for the thread's end while holding
    // the section would only run into the time limit.
    ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(thread->m_hThread, 5000));
    EXPECT_EQ(1, state.entered.load());
    EXPECT_FALSE(state.timedLock.load());
    DWORD code = 99;
    ::GetExitCodeThread(thread->m_hThread, &code);
    EXPECT_EQ(0u, code);
    delete thread;
}

TEST(LocksAcrossThreads, EventLockWaitsForTheSignal) {
    // Starts unsignaled, with manual reset, so a successful lock does not use up the signal and
    // ResetEvent is needed before the final check fails.
    CEvent event(FALSE, TRUE);
    CSingleLock lock(&event);
    EXPECT_FALSE(lock.Lock(10));
    EXPECT_FALSE(lock.IsLocked());
    event.SetEvent();
    EXPECT_TRUE(lock.Lock(10));
    EXPECT_TRUE(lock.Unlock());
    event.ResetEvent();
    EXPECT_FALSE(event.Lock(0));

    // Starts signaled and resets itself: the first lock consumes the signal, and the second finds
    // none.
    CEvent autoReset(TRUE);
    EXPECT_TRUE(autoReset.Lock(0));
    EXPECT_FALSE(autoReset.Lock(0)) << "an auto-reset event lets one waiter through";
}

}  // namespace
