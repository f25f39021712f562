// The thread on which a scene-setting stand-in library delivers its change notices, one at a time
// and in order. It runs while anybody listens: the library starts it when the first callback is
// registered and stops it when the last one goes; notices queued while it does not run are
// dropped, as nobody would hear them.
//
// The queue lives under the library's state lock (handed to Init), so the library's own state and
// the queue change together. Delivery runs without that lock: the library's deliver function takes
// whatever lock guards its callbacks. A notice with spacingMs waits until that long has passed
// since the delivery before it (bursts of notices spaced as a real device sends them).
#pragma once

#include <windows.h>

#include <deque>
#include <vector>

namespace rf::standin {

template <class Notice>
class NoticeThread {
public:
    // Called on the thread for each notice, with no lock of the library held; sequence counts the
    // notices taken from the queue since the library was loaded (from 1).
    using DeliverFn = void (*)(const Notice& notice, UINT64 sequence);

    // At DLL_PROCESS_ATTACH, with the library's state lock (already initialised).
    void Init(CRITICAL_SECTION* state, DeliverFn deliver) {
        m_state = state;
        m_deliver = deliver;
        m_idle = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    }
    // When the library is freed; no thread runs then (each holds a reference to the library).
    void Close() { CloseHandle(m_idle); }

    void Start() {
        EnterCriticalSection(m_state);
        if (!m_worker) {
            // The thread's own reference: the library stays mapped until the thread is out of it.
            HMODULE reference = nullptr;
            GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&Run), &reference);
            auto* worker = new Worker{CreateEventW(nullptr, FALSE, FALSE, nullptr), false, this, reference};
            HANDLE thread = CreateThread(nullptr, 0, Run, worker, 0, nullptr);
            if (thread) {
                m_worker = worker;
                m_thread = thread;
                if (!m_queue.empty()) SetEvent(worker->wake);
            } else {
                CloseHandle(worker->wake);
                delete worker;
                FreeLibrary(reference);
            }
        }
        LeaveCriticalSection(m_state);
    }

    // Ends the thread and waits for it, unless called from it (it then ends after the notice it
    // is delivering). What waits is dropped.
    void Stop() {
        EnterCriticalSection(m_state);
        HANDLE thread = m_thread;
        if (m_worker) {
            m_worker->stop = true;
            SetEvent(m_worker->wake);
        }
        m_worker = nullptr;
        m_thread = nullptr;
        // Nobody is left to hear what waits.
        m_queue.clear();
        SetEvent(m_idle);
        LeaveCriticalSection(m_state);
        if (!thread) return;
        if (GetThreadId(thread) != GetCurrentThreadId()) WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    }

    bool Running() {
        EnterCriticalSection(m_state);
        const bool running = m_worker != nullptr;
        LeaveCriticalSection(m_state);
        return running;
    }

    // Queues the notices while the thread runs. Call without the library's locks.
    void Queue(const std::vector<Notice>& notices) {
        EnterCriticalSection(m_state);
        if (m_worker) {
            for (const Notice& notice : notices) m_queue.push_back(notice);
            ResetEvent(m_idle);
            SetEvent(m_worker->wake);
        }
        LeaveCriticalSection(m_state);
    }

    // TRUE once every queued notice has been delivered, FALSE after timeoutMs.
    BOOL WaitIdle(DWORD timeoutMs) {
        for (;;) {
            if (WaitForSingleObject(m_idle, timeoutMs) != WAIT_OBJECT_0) return FALSE;
            EnterCriticalSection(m_state);
            const bool idle = m_queue.empty() && !m_delivering;
            LeaveCriticalSection(m_state);
            if (idle) return TRUE;
        }
    }

private:
    struct Worker {
        HANDLE wake;
        volatile bool stop;
        NoticeThread* owner;
        HMODULE reference;
    };

    // Waits until spacing has passed since the last delivery; false when told to stop meanwhile.
    static bool WaitSpacing(Worker* worker, const LARGE_INTEGER& last, DWORD spacingMs) {
        LARGE_INTEGER frequency, now;
        QueryPerformanceFrequency(&frequency);
        const LONGLONG due = last.QuadPart + frequency.QuadPart * spacingMs / 1000;
        for (;;) {
            if (worker->stop) return false;
            QueryPerformanceCounter(&now);
            if (now.QuadPart >= due) return true;
            // Sleep(1) may take a whole scheduler tick: short gaps are kept by yielding instead.
            const LONGLONG leftMs = (due - now.QuadPart) * 1000 / frequency.QuadPart;
            if (leftMs > 2) Sleep(1);
            else SwitchToThread();
        }
    }

    void Delivered() {
        EnterCriticalSection(m_state);
        m_delivering = false;
        LeaveCriticalSection(m_state);
    }

    static DWORD WINAPI Run(void* parameter) {
        auto* worker = static_cast<Worker*>(parameter);
        NoticeThread& self = *worker->owner;
        LARGE_INTEGER last{};
        for (;;) {
            WaitForSingleObject(worker->wake, INFINITE);
            for (;;) {
                EnterCriticalSection(self.m_state);
                if (worker->stop || self.m_queue.empty()) {
                    const bool stop = worker->stop;
                    if (self.m_queue.empty() && !stop) SetEvent(self.m_idle);
                    LeaveCriticalSection(self.m_state);
                    if (stop) {
                        const HMODULE reference = worker->reference;
                        CloseHandle(worker->wake);
                        delete worker;
                        FreeLibraryAndExitThread(reference, 0);
                    }
                    break;
                }
                const Notice notice = self.m_queue.front();
                self.m_queue.pop_front();
                self.m_delivering = true;
                const UINT64 sequence = ++self.m_sequence;
                LeaveCriticalSection(self.m_state);

                if (notice.spacingMs && !WaitSpacing(worker, last, notice.spacingMs)) {
                    self.Delivered();
                    continue;
                }
                QueryPerformanceCounter(&last);
                self.m_deliver(notice, sequence);
                self.Delivered();
            }
        }
    }

    CRITICAL_SECTION* m_state = nullptr;
    DeliverFn m_deliver = nullptr;
    std::deque<Notice> m_queue;
    bool m_delivering = false;
    UINT64 m_sequence = 0;
    HANDLE m_idle = nullptr;  // manual reset: set while no notice waits or runs
    Worker* m_worker = nullptr;
    HANDLE m_thread = nullptr;
};

}  // namespace rf::standin
