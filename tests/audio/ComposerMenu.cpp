// A module that only carries resources (ComposerMenu.rc): the composer room's context menu, which
// the module itself does not have.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
