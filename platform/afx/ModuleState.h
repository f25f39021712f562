// The module's state: its instance, the resource handle that lookups try first, and its
// application object. One module holds the afx code, so there is one state; AFX_MANAGE_STATE
// still makes it current for the scope and puts back the previous one, and it nests.
#pragma once

#include "AfxDefs.h"

class CWinApp;

struct AFX_MODULE_STATE {
    CWinApp* m_pCurrentWinApp;
    HINSTANCE m_hCurrentInstanceHandle;
    HINSTANCE m_hCurrentResourceHandle;    // NULL: the module itself
    BOOL m_bControlContainer;              // AfxEnableControlContainer was called
};

// The state current on this thread (the module's own unless a scope says otherwise).
AFX_MODULE_STATE* AFXAPI AfxGetModuleState();
// The module's own state. Its instance is the module holding this code: Reelforge.dll in the
// DLL, the program itself in the test programs.
AFX_MODULE_STATE* AFXAPI AfxGetStaticModuleState();

class AFX_MAINTAIN_STATE {
public:
    explicit AFX_MAINTAIN_STATE(AFX_MODULE_STATE* pNewState) noexcept;
    ~AFX_MAINTAIN_STATE();
    AFX_MAINTAIN_STATE(const AFX_MAINTAIN_STATE&) = delete;
    AFX_MAINTAIN_STATE& operator=(const AFX_MAINTAIN_STATE&) = delete;

private:
    AFX_MODULE_STATE* m_pPrevModuleState;
};

#define AFX_MANAGE_STATE(p) AFX_MAINTAIN_STATE afxManageStateScope_(p);

HINSTANCE AFXAPI AfxGetInstanceHandle();
// Where resources are looked up first; the module itself when none was set.
HINSTANCE AFXAPI AfxGetResourceHandle();
// NULL puts the module itself back in front.
void AFXAPI AfxSetResourceHandle(HINSTANCE hInstResource);
// The module that holds the resource: the resource handle, else the module itself; the
// resource handle when neither has it.
HINSTANCE AFXAPI AfxFindResourceHandle(LPCWSTR name, LPCWSTR type);
