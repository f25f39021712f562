// A module that only carries resources (MusicJpn.rc): the UI language code of a Japanese host,
// which the tests put in front of the resource chain.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
