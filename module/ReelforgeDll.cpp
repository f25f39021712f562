// Entry point of Reelforge.dll.
#include <afx.h>

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH)
        ::DisableThreadLibraryCalls(instance);
    // The application object (constructed with the module's globals) starts and ends here.
    return AfxDllMain(instance, reason, reserved);
}
