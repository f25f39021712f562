// Entry point of Reelforge.dll.
#include <afx.h>

#include "module/ReelforgeApp.h"

// The application object, constructed with the module's globals before DllMain runs.
CReelforgeApp theApp;

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH)
        ::DisableThreadLibraryCalls(instance);
    // The application object's start-up and end run here.
    return AfxDllMain(instance, reason, reserved);
}
