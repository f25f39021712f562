// The parts of the running system that tests must be able to replace: the Windows version and the
// screen resolution. Module code asks through CurrentSystemEnv(); it defaults to the real calls.
#pragma once

#include <windows.h>

struct SystemEnv {
    // GetVersionEx with the basic record (dwOSVersionInfoSize set by the caller).
    BOOL (*getVersion)(OSVERSIONINFOW* info);
    // Horizontal logical dots per inch of the screen (GetDeviceCaps LOGPIXELSX on the screen DC);
    // 0 when the screen DC cannot be had.
    int (*screenDpiX)();
};

const SystemEnv& RealSystemEnv();
const SystemEnv& CurrentSystemEnv();
// Replaces the environment; null puts the real one back. The pointer must outlive its use.
void SetSystemEnv(const SystemEnv* env);
