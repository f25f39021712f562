#include "WinThread.h"

#include "HandleMap.h"
#include "WinApp.h"
#include "Wnd.h"

#include <process.h>

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

namespace {

thread_local CWinThread* t_pThread = nullptr;

unsigned __stdcall ThreadEntry(void* param) {
    CWinThread* thread = static_cast<CWinThread*>(param);
    t_pThread = thread;
    const UINT exitCode = thread->m_pfnThreadProc(thread->m_pThreadParams);
    t_pThread = nullptr;
    thread->Delete();
    return exitCode;
}

}  // namespace

CWinThread::CWinThread() : CWinThread(NULL, NULL) {}

CWinThread::CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam)
    : m_hThread(NULL),
      m_nThreadID(0),
      m_bAutoDelete(TRUE),
      m_pMainWnd(NULL),
      m_pfnThreadProc(pfnThreadProc),
      m_pThreadParams(pParam) {}

CWinThread::~CWinThread() {
    if (m_hThread) ::CloseHandle(m_hThread);
}

BOOL CWinThread::CreateThread(DWORD dwCreateFlags, UINT nStackSize, LPSECURITY_ATTRIBUTES lpSecurityAttrs) {
    if (m_hThread || !m_pfnThreadProc) return FALSE;
    // Always made suspended: a running thread may end and delete this object before
    // _beginthreadex has even returned, and the handle and id would then be written into freed
    // memory (and the handle never closed). They are stored first, then the thread may run.
    unsigned id = 0;
    const uintptr_t h = ::_beginthreadex(lpSecurityAttrs, nStackSize, ThreadEntry, this, CREATE_SUSPENDED, &id);
    if (!h) return FALSE;
    m_hThread = reinterpret_cast<HANDLE>(h);
    m_nThreadID = id;
    if (!(dwCreateFlags & CREATE_SUSPENDED)) {
        // From here an auto-delete object may already be gone: use a copy of the handle.
        const HANDLE thread = m_hThread;
        ::ResumeThread(thread);
    }
    return TRUE;
}

DWORD CWinThread::ResumeThread() { return ::ResumeThread(m_hThread); }
DWORD CWinThread::SuspendThread() { return ::SuspendThread(m_hThread); }
BOOL CWinThread::SetThreadPriority(int nPriority) { return ::SetThreadPriority(m_hThread, nPriority); }
int CWinThread::GetThreadPriority() { return ::GetThreadPriority(m_hThread); }

CWnd* CWinThread::GetMainWnd() { return m_pMainWnd; }

BOOL CWinThread::PreTranslateMessage(MSG* pMsg) {
    afx_detail::DeleteTempGdiMapsIfIdle();
    if (!pMsg || !pMsg->hwnd) return FALSE;
    const HWND hWndMain = m_pMainWnd ? m_pMainWnd->GetSafeHwnd() : NULL;
    if (CWnd::WalkPreTranslateTree(hWndMain, pMsg)) return TRUE;
    // A main window outside the message's chain still gets its turn.
    if (hWndMain && pMsg->hwnd != hWndMain && !::IsChild(hWndMain, pMsg->hwnd))
        return m_pMainWnd->PreTranslateMessage(pMsg);
    return FALSE;
}

void CWinThread::Delete() {
    if (m_bAutoDelete) delete this;
}

CWinThread* AFXAPI AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam, int nPriority, UINT nStackSize,
                                  DWORD dwCreateFlags, LPSECURITY_ATTRIBUTES lpSecurityAttrs) {
    if (!pfnThreadProc) return NULL;
    CWinThread* thread = new CWinThread(pfnThreadProc, pParam);
    if (!thread->CreateThread(CREATE_SUSPENDED, nStackSize, lpSecurityAttrs)) {
        delete thread;
        return NULL;
    }
    thread->SetThreadPriority(nPriority);
    if (!(dwCreateFlags & CREATE_SUSPENDED)) {
        // From here an auto-delete object may already be gone: use a copy of the handle.
        const HANDLE h = thread->m_hThread;
        ::ResumeThread(h);
    }
    return thread;
}

CWinThread* AFXAPI AfxGetThread() {
    return t_pThread ? t_pThread : AfxGetApp();
}
