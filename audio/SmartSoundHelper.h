// The module's one proxy to the SmartSound agent process (core/SmartSoundAgent.h): a hidden
// top-level window that sends the agent its requests and takes the agent's reply records, which
// the caller reads as soon as its request returns. Three requests that can take as long as the
// user likes (the library window, a purchase, a custom song's key) run on a worker of the proxy
// while the calling thread keeps dispatching its messages.
//
// The proxy lives from the first GetSmartSoundHelper until the process ends (nothing in the
// module calls ReleaseInstance; tests do). Without an agent every request answers 0. Reply
// records count only when they come from the agent's window, are whole and are read bounded.
#pragma once

#include "core/SmartSoundAgent.h"
#include "platform/base/Unique.h"

#include <afxmt.h>
#include <afxwin.h>

#include <memory>

class SmartSoundHelper : public CWnd {
public:
    // Finds the agent, or starts it and waits up to two seconds for its window, then creates the
    // hidden window. Use GetSmartSoundHelper rather than making another.
    SmartSoundHelper();
    ~SmartSoundHelper() override;
    SmartSoundHelper(const SmartSoundHelper&) = delete;
    SmartSoundHelper& operator=(const SmartSoundHelper&) = delete;

    // Deletes the instance that GetSmartSoundHelper holds (this object) and clears it; the agent
    // is asked to quit. Touch nothing of the object afterwards.
    virtual void ReleaseInstance();

    // The hidden window "SmartSoundHelper", 10 x 10, unless the proxy has its window already.
    BOOL Create();
    // Whether an agent window was found at construction and still exists.
    BOOL HasAgent() const;
    HWND GetAgentWindow() const { return m_hAgentWnd; }

    // The QuickTime (version 6 or later, machine-wide) and capability gate, then registration and
    // the UI language: the agent's answer to the language, 0 when the gate fails or without agent
    // (nothing is sent then).
    LRESULT Connect();

    // Long requests: the caller's thread dispatches its messages until the agent has answered,
    // and gets 0 once the agent's window is gone; the proxy window is disabled meanwhile.
    // The agent's answer (kSmartSoundLibraryChanged when the library changed).
    LRESULT RunLibraryWindow();
    // TRUE when the agent's answer is non-zero (0 means it changed the lists).
    BOOL RunPurchase(int song);
    // TRUE and the key when the agent answered.
    BOOL GetCustomSongKey(CString* key);

    // Index queries: TRUE (or the count) when the agent answered non-zero, and then the reply's
    // fields in the outputs; otherwise FALSE (0) with the outputs untouched. Null outputs are
    // skipped. Texts are taken as they are (never used as a format).
    BOOL GetFileInfo(LPCWSTR pathOrKey, CString* style, CString* title, CString* name, CString* information);
    BOOL GetStyleName(int style, CString* name);
    BOOL GetSongName(int song, CString* name);
    BOOL GetSongInfo(int song, CString* style, CString* title, CString* information, int* kind);
    // Sends the length as whole seconds times 1000 (30.5 s -> 30000).
    int GetVariationCount(float seconds);
    BOOL GetVariation(int variation, CString* name, CString* key);
    BOOL GetSongValues(int song, UINT* first, UINT* second);
    int GetSongCount();
    // Selector 1: the songs the user has; 0: every song of the style.
    BOOL SetSongFilter(int selector);

    // Commands: the agent's answer.
    LRESULT SelectStyle(int style);
    LRESULT PlayPreview();
    LRESULT StopPreview();
    // Sends (int)(seconds * 1000.0) (30.5 s -> 30500).
    LRESULT SetPreviewPosition(float seconds);
    LRESULT SetRenderSource(LPCWSTR key);
    // The agent writes the current source as a wave file at path before it answers.
    LRESULT RenderToFile(LPCWSTR path);
    LRESULT Reset();
    // 1 when the preview has ended.
    LRESULT GetPreviewState();
    LRESULT Send832D();
    LRESULT Send8336();
    // Non-zero: the reply's value in *value.
    LRESULT Query8330(float* value);
    LRESULT Query8331(float* value);

    // "<folder of hostProgram>\FWT32Agent\FWT32Agent.exe" into out; FALSE (out empty) when the
    // host program's path has no folder or the agent's path would not fit MAX_PATH.
    static BOOL FormatAgentPath(LPCWSTR hostProgram, WCHAR (&out)[MAX_PATH]);

protected:
    afx_msg BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct);
    DECLARE_MESSAGE_MAP()

private:
    enum Command { kCommandLibraryWindow = 0, kCommandCustomSongKey = 1, kCommandPurchase = 2, kCommandQuit = 3 };

    static UINT __cdecl WorkerThread(LPVOID param);
    UINT RunWorker();
    LRESULT DoLibraryWindow();
    LRESULT DoCustomSongKey();
    LRESULT DoPurchase();
    LRESULT RunLongRequest(Command command);

    // The first window of the agent's class and title whose process runs the agent's own image.
    HWND FindAgentWindow() const;
    void StartAgent();
    LRESULT SendRequest(UINT code, WPARAM wParam, LPARAM lParam) const;
    LRESULT SendText(UINT code, WPARAM wParam, LPCWSTR text) const;
    WPARAM Self() const { return reinterpret_cast<WPARAM>(m_hWnd); }

    HWND m_hAgentWnd;
    WCHAR m_szAgentClass[100];
    WCHAR m_szAgentTitle[100];
    WCHAR m_szName[100];
    DWORD m_dwValueA;
    DWORD m_dwValueB;
    DWORD m_dwKind;
    DWORD m_dwSongCount;
    DWORD m_dwVariationCount;
    float m_fValue;
    std::unique_ptr<CWinThread> m_pWorker;
    rf::UniqueHandle m_hCommandEvent;
    CCriticalSection m_lock;
    int m_nCommand;            // guarded by m_lock
    LRESULT m_lResult;         // guarded by m_lock
    BOOL m_bDone;              // guarded by m_lock
    int m_nPurchaseSong;
    WCHAR m_szStyle[100];
    WCHAR m_szTitle[100];
    WCHAR m_szInformation[260];
    WCHAR m_szKey[100];
    WCHAR m_szVariationName[100];
    WCHAR m_szAgentPath[MAX_PATH];   // empty when it could not be formed: then there is no agent
};

// The process's one proxy, made on the first call (which may start the agent and wait up to two
// seconds). UI thread.
SmartSoundHelper* GetSmartSoundHelper();
// Whether the proxy exists: the module may not be unloaded while it does (its window and worker
// run the module's code).
BOOL HasSmartSoundHelper();
