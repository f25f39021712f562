/*
 * Enables the shut-down privilege in the process token and then asks Windows to shut down, with
 * every step called through the function table in g_machineShutdownCalls. The table starts as a
 * copy of kReal, whose entries are thin wrappers over the Windows calls. ShutDownMachine opens the
 * token, fills in the privilege, applies it, closes the token and makes the request last.
 */
#include "burn/MachineShutdown.h"

#include "burn/BurnMessageBox.h"
#include "platform/base/Unique.h"

namespace {

BOOL RealOpenProcessToken(DWORD access, HANDLE* token) { return ::OpenProcessToken(::GetCurrentProcess(), access, token); }
BOOL RealLookupPrivilegeValue(LPCWSTR name, LUID* luid) { return ::LookupPrivilegeValueW(nullptr, name, luid); }
BOOL RealAdjustTokenPrivileges(HANDLE token, TOKEN_PRIVILEGES* privileges) {
    return ::AdjustTokenPrivileges(token, FALSE, privileges, 0, nullptr, nullptr);
}
void RealCloseToken(HANDLE token) { ::CloseHandle(token); }
BOOL RealExitWindows(UINT flags, DWORD reason) { return ::ExitWindowsEx(flags, reason); }

const MachineShutdownCalls kReal = {&RealOpenProcessToken, &RealLookupPrivilegeValue, &RealAdjustTokenPrivileges,
                                    &RealCloseToken, &RealExitWindows};

// The token is closed through the same table that opened it.
struct TokenTraits {
    using type = HANDLE;
    static type invalid() { return nullptr; }
    static void close(type token) { g_machineShutdownCalls.closeToken(token); }
};
using UniqueToken = rf::Unique<TokenTraits>;

}  // namespace

MachineShutdownCalls g_machineShutdownCalls = kReal;

const MachineShutdownCalls& RealMachineShutdownCalls() { return kReal; }

BOOL ShutDownMachine(CWnd* owner) {
    UniqueToken token;
    // The call has to succeed and also deliver a handle; a replaced table entry could do one
    // without the other.
    if (!g_machineShutdownCalls.openProcessToken(TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, token.put()) || !token) {
        ShowBurnMessage(owner, L"OpenProcessToken failed.", MB_OK);
    } else {
        TOKEN_PRIVILEGES privileges = {};
        privileges.PrivilegeCount = 1;
        privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
        g_machineShutdownCalls.lookupPrivilegeValue(SE_SHUTDOWN_NAME, &privileges.Privileges[0].Luid);
        // A success without the privilege reports ERROR_NOT_ALL_ASSIGNED: the error code decides.
        ::SetLastError(ERROR_SUCCESS);
        // No call may come between this and GetLastError, or the code tested below could belong to
        // something else.
        g_machineShutdownCalls.adjustTokenPrivileges(token.get(), &privileges);
        if (::GetLastError() != ERROR_SUCCESS) ShowBurnMessage(owner, L"AdjustTokenPrivileges enable failed.", MB_OK);
    }
    token.reset();
    // A nonzero answer means the shut-down has started, not finished: ExitWindowsEx returns before
    // the session ends.
    return g_machineShutdownCalls.exitWindows(kMachineShutdownFlags, kMachineShutdownReason);
}
