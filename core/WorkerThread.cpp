#include "core/WorkerThread.h"

#include <memory>

namespace {

constexpr DWORD kCheckIntervalMs = 10;

// Ended, or its handle can no longer be asked. Asked through the handle rather than the exit
// code, so a worker that happens to return STILL_ACTIVE (259) does not keep the UI waiting.
bool ThreadEnded(const CWinThread* thread) {
    return !thread->m_hThread || ::WaitForSingleObject(thread->m_hThread, 0) != WAIT_TIMEOUT;
}

}  // namespace

CWinThread* BeginWorkerThread(AFX_THREADPROC proc, LPVOID param, DWORD createFlags, int priority) {
    CWinThread* thread = AfxBeginThread(proc, param, priority, 0, createFlags, nullptr);
    if (!thread) return nullptr;
    if (createFlags & CREATE_SUSPENDED) {
        thread->m_bAutoDelete = FALSE;
        thread->ResumeThread();
    }
    return thread;
}

HRESULT WaitForThreadEnd(CWinThread* thread, HANDLE event, BOOL pump, BOOL paintOnly) {
    if (!thread) return E_FAIL;
    // The caller handed the thread object over: it goes when the wait is done.
    std::unique_ptr<CWinThread> owned(thread);
    if (event) ::SetEvent(event);

    bool quit = false;
    WPARAM quitCode = 0;
    const UINT peekFlags = PM_REMOVE | (paintOnly ? PM_QS_PAINT : 0);
    while (!ThreadEnded(thread)) {
        if (pump) {
            MSG msg;
            while (::PeekMessageW(&msg, nullptr, 0, 0, peekFlags)) {
                if (msg.message == WM_QUIT) {
                    // Kept for the host's loop; posting it now would only bring it back here.
                    quit = true;
                    quitCode = msg.wParam;
                    continue;
                }
                ::TranslateMessage(&msg);
                ::DispatchMessageW(&msg);
            }
        }
        ::Sleep(kCheckIntervalMs);
    }
    owned.reset();
    if (quit) ::PostQuitMessage(static_cast<int>(quitCode));
    return S_OK;
}
