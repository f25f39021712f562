// CWinThread: a worker thread started by AfxBeginThread, and the base of the application object.
#pragma once

#include "CmdTarget.h"

class CWnd;

typedef UINT(__cdecl* AFX_THREADPROC)(LPVOID);

class CWinThread : public CCmdTarget {
    DECLARE_DYNAMIC(CWinThread)
public:
    CWinThread();
    CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam);
    // Closes the thread handle (the thread itself keeps running).
    ~CWinThread() override;

    // Starts the thread function given to the constructor.
    BOOL CreateThread(DWORD dwCreateFlags = 0, UINT nStackSize = 0, LPSECURITY_ATTRIBUTES lpSecurityAttrs = NULL);
    DWORD ResumeThread();
    DWORD SuspendThread();
    BOOL SetThreadPriority(int nPriority);
    int GetThreadPriority();
    operator HANDLE() const noexcept { return m_hThread; }

    virtual CWnd* GetMainWnd();
    // The walk from pMsg's window up through its parents: each window with an object gets
    // PreTranslateMessage and the first TRUE ends it. Also the point where this thread's GDI
    // temporaries of earlier messages are freed.
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    // Frees the object when m_bAutoDelete is set; runs when the thread function returns.
    virtual void Delete();

    HANDLE m_hThread;
    DWORD m_nThreadID;
    BOOL m_bAutoDelete;
    CWnd* m_pMainWnd;
    AFX_THREADPROC m_pfnThreadProc;
    LPVOID m_pThreadParams;
};

// Starts pfnThreadProc(pParam) on a new thread with the given priority. With CREATE_SUSPENDED
// the thread waits for ResumeThread. By default the object deletes itself when the function
// returns: touch it after the start only when it was created suspended and m_bAutoDelete was
// cleared before resuming. NULL when the thread could not be made.
CWinThread* AFXAPI AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam,
                                  int nPriority = THREAD_PRIORITY_NORMAL, UINT nStackSize = 0,
                                  DWORD dwCreateFlags = 0, LPSECURITY_ATTRIBUTES lpSecurityAttrs = NULL);

// The running thread's object: the one AfxBeginThread made, else the application object.
CWinThread* AFXAPI AfxGetThread();
