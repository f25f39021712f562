// The machine's shut-down at the end of a burn the user asked to end so: the shut-down privilege
// of the process token, then ExitWindowsEx. Every system call goes through one replaceable table,
// so tests record what would have been done and no test ever shuts a machine down; the countdown
// dialog only counts. UI thread.
#pragma once

#include <afxwin.h>

struct MachineShutdownCalls {
    // OpenProcessToken of the current process with access.
    BOOL (*openProcessToken)(DWORD access, HANDLE* token);
    // LookupPrivilegeValue on the local machine.
    BOOL (*lookupPrivilegeValue)(LPCWSTR name, LUID* luid);
    // AdjustTokenPrivileges without a previous state; sets the last error as the real call does
    // (ERROR_NOT_ALL_ASSIGNED on success without the privilege).
    BOOL (*adjustTokenPrivileges)(HANDLE token, TOKEN_PRIVILEGES* privileges);
    // CloseHandle of a token from openProcessToken.
    void (*closeToken)(HANDLE token);
    BOOL (*exitWindows)(UINT flags, DWORD reason);
};

// The table in use; a test replaces it and puts RealMachineShutdownCalls() back.
extern MachineShutdownCalls g_machineShutdownCalls;
const MachineShutdownCalls& RealMachineShutdownCalls();

// A forced shut-down, for a planned reason of the operating system's (the user chose it and let
// the countdown run out).
constexpr UINT kMachineShutdownFlags = EWX_SHUTDOWN | EWX_FORCE;
constexpr DWORD kMachineShutdownReason = 0x80020003;

// Enables "SeShutdownPrivilege" and asks Windows to shut down. A failed token or privilege step
// shows its plain message box (owned by owner, caption "IDS_PRODUCT_NAME"); the shut-down is
// asked for in every case. The answer of the shut-down call.
BOOL ShutDownMachine(CWnd* owner);
