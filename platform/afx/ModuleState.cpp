/*
 * Keeps a per-thread pointer to the current module state and answers instance and resource lookups
 * from it. AFX_MAINTAIN_STATE swaps the pointer for a scope, and a thread that never set one falls
 * back to the static state.
 */
#include "ModuleState.h"

namespace {

// Finds the module from this function's own address; the reference count is left alone, so the
// handle must not be freed.
HINSTANCE ModuleOfThisCode() noexcept {
    HMODULE module = NULL;
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCWSTR>(&ModuleOfThisCode), &module);
    return module;
}

thread_local AFX_MODULE_STATE* t_pCurrentState = nullptr;

}  // namespace

AFX_MODULE_STATE* AFXAPI AfxGetStaticModuleState() {
    // Built on the first call. The resource handle starts NULL, which AfxGetResourceHandle reads
    // as the instance handle.
    static AFX_MODULE_STATE state = {NULL, ModuleOfThisCode(), NULL, FALSE};
    return &state;
}

AFX_MODULE_STATE* AFXAPI AfxGetModuleState() {
    return t_pCurrentState ? t_pCurrentState : AfxGetStaticModuleState();
}

AFX_MAINTAIN_STATE::AFX_MAINTAIN_STATE(AFX_MODULE_STATE* pNewState) noexcept
    : m_pPrevModuleState(t_pCurrentState) {
    t_pCurrentState = pNewState;
}

AFX_MAINTAIN_STATE::~AFX_MAINTAIN_STATE() { t_pCurrentState = m_pPrevModuleState; }

HINSTANCE AFXAPI AfxGetInstanceHandle() { return AfxGetModuleState()->m_hCurrentInstanceHandle; }

HINSTANCE AFXAPI AfxGetResourceHandle() {
    const AFX_MODULE_STATE* state = AfxGetModuleState();
    return state->m_hCurrentResourceHandle ? state->m_hCurrentResourceHandle : state->m_hCurrentInstanceHandle;
}

void AFXAPI AfxSetResourceHandle(HINSTANCE hInstResource) {
    AfxGetModuleState()->m_hCurrentResourceHandle = hInstResource;
}

HINSTANCE AFXAPI AfxFindResourceHandle(LPCWSTR name, LPCWSTR type) {
    const HINSTANCE resources = AfxGetResourceHandle();
    if (::FindResourceW(resources, name, type)) return resources;
    const HINSTANCE self = AfxGetInstanceHandle();
    // The second search is skipped when both handles are the same module.
    if (self != resources && ::FindResourceW(self, name, type)) return self;
    return resources;
}
