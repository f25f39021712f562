// CWinApp: the module's one application object, plus the global functions that reach it
// (app name, main window, message boxes) and the start-up glue a DLL entry point calls.
#pragma once

#include "ModuleState.h"
#include "WinThread.h"

// String-table id of the application's title (the default app name).
#define AFX_IDS_APP_TITLE 0xE000

class CWinApp : public CWinThread {
    DECLARE_DYNAMIC(CWinApp)
public:
    // The name: lpszAppName; without it the AFX_IDS_APP_TITLE string; without that the module's
    // file name without its extension.
    explicit CWinApp(LPCWSTR lpszAppName = NULL);
    ~CWinApp() override;

    virtual BOOL InitInstance();
    virtual int ExitInstance();

    DECLARE_MESSAGE_MAP()

public:
    // Owned through malloc: to replace it, free() the old text and store a _wcsdup'd one.
    LPCWSTR m_pszAppName;
    HINSTANCE m_hInstance;
};

CWinApp* AFXAPI AfxGetApp();
// The application's name, or "" when there is no application object.
LPCWSTR AFXAPI AfxGetAppName();
// The running thread's main window; NULL in this DLL, which has none.
CWnd* AFXAPI AfxGetMainWnd();

// MessageBoxW with the app name as caption and the thread's active top-level window (if any) as
// owner; returns the button id. The id form shows that string-table entry.
int AFXAPI AfxMessageBox(LPCWSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
int AFXAPI AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = (UINT)-1);

// Allows ActiveX hosting; OLE is initialised on the UI thread when the first control is hosted.
void AFXAPI AfxEnableControlContainer();

// For the DLL's entry point: records the instance and runs the application object's
// InitInstance at process attach (FALSE fails the load) and ExitInstance at detach.
BOOL AFXAPI AfxDllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID lpReserved);
