/*
 * Ties the application object to the module state. The CWinApp constructor registers the object
 * there, AfxDllMain looks it up to run InitInstance and ExitInstance, and the global functions
 * reach the name and main window through it. The object must therefore be constructed before
 * process attach for InitInstance to run.
 */
#include "WinApp.h"

#include "AfxString.h"
#include "HandleMap.h"

#include <algorithm>
#include <cstdlib>
#include <cwchar>

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
END_MESSAGE_MAP()

namespace {

CString DefaultAppName(HINSTANCE instance) {
    CString name;
    if (name.LoadString(instance, AFX_IDS_APP_TITLE) && !name.IsEmpty()) return name;
    WCHAR path[MAX_PATH] = {};
    const DWORD n = ::GetModuleFileNameW(instance, path, MAX_PATH);
    // A result of MAX_PATH means the path was cut off, so no name is taken from it.
    if (n == 0 || n >= MAX_PATH) return name;
    name = path;
    // ReverseFind gives -1 when nothing is found, so a path without a separator is kept from
    // position 0.
    const int slash = std::max(name.ReverseFind(L'\\'), name.ReverseFind(L'/'));
    name = name.Mid(slash + 1);
    const int dot = name.ReverseFind(L'.');
    // A dot in first place is no extension: "Tool.dll" becomes "Tool", but ".dll" stays whole.
    if (dot > 0) name = name.Left(dot);
    return name;
}

}  // namespace

CWinApp::CWinApp(LPCWSTR lpszAppName) : m_pszAppName(NULL), m_hInstance(AfxGetStaticModuleState()->m_hCurrentInstanceHandle) {
    // Keeps CWinThread::Delete from freeing the application object.
    m_bAutoDelete = FALSE;
    m_nThreadID = ::GetCurrentThreadId();
    // The copy is made before the temporary default name is destroyed, and the destructor frees
    // it. DefaultAppName needs m_hInstance, which the initialiser list has already set.
    m_pszAppName = _wcsdup(lpszAppName ? lpszAppName : DefaultAppName(m_hInstance).GetString());
    AfxGetStaticModuleState()->m_pCurrentWinApp = this;
}

CWinApp::~CWinApp() {
    std::free(const_cast<LPWSTR>(m_pszAppName));
    AFX_MODULE_STATE* state = AfxGetStaticModuleState();
    // If another application object has registered since, its entry is left alone.
    if (state->m_pCurrentWinApp == this) state->m_pCurrentWinApp = NULL;
}

BOOL CWinApp::InitInstance() { return TRUE; }
int CWinApp::ExitInstance() { return 0; }

CWinApp* AFXAPI AfxGetApp() { return AfxGetModuleState()->m_pCurrentWinApp; }

LPCWSTR AFXAPI AfxGetAppName() {
    const CWinApp* app = AfxGetApp();
    return app && app->m_pszAppName ? app->m_pszAppName : L"";
}

CWnd* AFXAPI AfxGetMainWnd() {
    CWinThread* thread = AfxGetThread();
    return thread ? thread->GetMainWnd() : NULL;
}

int AFXAPI AfxMessageBox(LPCWSTR lpszText, UINT nType, UINT nIDHelp) {
    (void)nIDHelp;
    HWND owner = ::GetActiveWindow();
    if (owner) owner = ::GetAncestor(owner, GA_ROOT);
    return ::MessageBoxW(owner, lpszText ? lpszText : L"", AfxGetAppName(), nType);
}

int AFXAPI AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp) {
    CString text;
    text.LoadString(nIDPrompt);
    // Without a help id of its own, the prompt's id serves as one.
    return AfxMessageBox(text, nType, nIDHelp == static_cast<UINT>(-1) ? nIDPrompt : nIDHelp);
}

void AFXAPI AfxEnableControlContainer() { AfxGetStaticModuleState()->m_bControlContainer = TRUE; }

BOOL AFXAPI AfxDllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID lpReserved) {
    (void)lpReserved;
    AFX_MODULE_STATE* state = AfxGetStaticModuleState();
    CWinApp* app = state->m_pCurrentWinApp;
    if (dwReason == DLL_PROCESS_ATTACH) {
        state->m_hCurrentInstanceHandle = hInstance;
        if (app) {
            // Replaces the instance the constructor took from the module state, before
            // InitInstance can use it.
            app->m_hInstance = hInstance;
            return app->InitInstance();
        }
    } else if (dwReason == DLL_PROCESS_DETACH) {
        // ExitInstance runs before the temporary objects are deleted, so it can still use them.
        if (app) app->ExitInstance();
        afx_detail::DeleteAllTemporaries();
    }
    return TRUE;
}
