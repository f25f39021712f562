#include "panels/import/PackageInstallWait.h"

#include "core/Paths.h"
#include "core/SafeFormat.h"
#include "core/SettingsKey.h"
#include "core/StringReg.h"

#include <shellapi.h>

#include <algorithm>

namespace {

ULONGLONG TickNow() { return ::GetTickCount64(); }
void SleepFor(DWORD milliseconds) { ::Sleep(milliseconds); }

CString Cut(const CString& text) { return text.GetLength() > CPackageInstallWait::kLineChars ? text.Left(CPackageInstallWait::kLineChars) : text; }

}  // namespace

PackageInstallClock g_packageInstallClock = {TickNow, SleepFor};

CString CPackageInstallWait::FindInstaller() {
    // The machine's value wins; only a missing or empty one falls back to the shared folder.
    StringReg value(HKEY_LOCAL_MACHINE, GetQuillshareRegistryKey(), L"Fxsieve", FALSE, FALSE);
    if (value.Load() && !value.IsEmpty()) return value.GetString();
    return GetHostProgramFolder() + L"..\\Shared files\\Fxsieve.exe";
}

BOOL CPackageInstallWait::StartInstaller(HWND owner, const CString& installer, const CString& package,
                                         BOOL silentSwitch) {
    // Only a program is started: "Open" on any other file would hand it to whatever the machine
    // opens such files with.
    if (!IsExistingFile(installer) || installer.Right(4).CompareNoCase(L".exe") != 0) return FALSE;
    if (package.IsEmpty() || package.Find(L'"') >= 0) return FALSE;
    CString parameters = L"\"" + package + L"\"";
    if (silentSwitch) parameters += L" /s";
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof(info);
    info.fMask = 0;
    info.hwnd = owner;
    info.lpVerb = L"Open";
    info.lpFile = installer;
    info.lpParameters = parameters;
    info.lpDirectory = L"";
    info.nShow = SW_SHOWNORMAL;
    // Nobody waits for the process or keeps it: the host's import says it is done.
    return ::ShellExecuteExW(&info);
}

CString CPackageInstallWait::FormatPathLine(LPCWSTR text, LPCWSTR path) {
    return Cut(FormatIdsString(text, path ? path : L"").c_str());
}

CString CPackageInstallWait::FormatPercentLine(LPCWSTR text, int percent) {
    return Cut(FormatString(text, percent, L""));
}

CString CPackageInstallWait::FormatCaption(LPCWSTR caption, int percent) {
    return FormatString(L"%s [%d%%]", CString(caption), percent);
}

CPackageInstallWait::Step CPackageInstallWait::TakeMessage(MSG& msg) {
    if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // Sleep until something comes; the pages' package timer brings a message five times a
        // second.
        ::MsgWaitForMultipleObjectsEx(0, nullptr, kTimerMs, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        return kIdle;
    }
    if (msg.message == WM_QUIT) {
        // The host is ending: its loop gets the message back.
        ::PostQuitMessage(static_cast<int>(msg.wParam));
        return kQuit;
    }
    return kMessage;
}

CPackageInstallWait::Step CPackageInstallWait::Pump(const std::function<void(int percent)>& show, BOOL* done) {
    MSG msg;
    const Step taken = TakeMessage(msg);
    if (taken == kQuit) return taken;
    if (taken == kMessage) {
        const int percent = Advance();
        if (show) show(percent);
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    // The host's import may never come (the installer failed or was closed).
    if (done && !*done && Expired()) *done = TRUE;
    return taken;
}

void CPackageInstallWait::Start() {
    m_started = g_packageInstallClock.Now();
    m_seconds = 0;
    m_percent = 0;
}

int CPackageInstallWait::Advance() {
    const ULONGLONG now = (g_packageInstallClock.Now() - m_started) / 1000;
    if (now > m_seconds) {
        const ULONGLONG grown = static_cast<ULONGLONG>(m_percent) + (now - m_seconds) * kPercentPerSecond;
        m_percent = static_cast<int>(std::min<ULONGLONG>(grown, kPercentCap));
        m_seconds = now;
    }
    return m_percent;
}

BOOL CPackageInstallWait::Expired() const {
    return g_packageInstallClock.Now() - m_started >= m_limitMs ? TRUE : FALSE;
}
