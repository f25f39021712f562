// CPackageInstallWait: what the import page and the menu page share when they install template
// packages (".qsm") with the host's installer, Fxsieve: finding and starting the installer, the
// dialog lines, and the wait for the host's import of one package with its time-driven percent.
// Each page keeps its own loop, switch rule and texts around these steps.
#pragma once

#include <windows.h>

#include <afx.h>

#include <functional>

// Where the package installation reads the time (milliseconds) and sleeps; tests replace both to
// drive the time-driven progress without waiting.
struct PackageInstallClock {
    ULONGLONG (*Now)();
    void (*Sleep)(DWORD milliseconds);
};
extern PackageInstallClock g_packageInstallClock;

class CPackageInstallWait {
public:
    // The pages' tick while a package waits, and how long a package waits at most for the host.
    static constexpr UINT_PTR kTimerId = 4026;
    static constexpr UINT kTimerMs = 200;
    static constexpr ULONGLONG kDefaultLimitMs = 120000;
    // The time-driven percent grows by this much a second and stops below the finished value.
    static constexpr int kPercentPerSecond = 20;
    static constexpr int kPercentCap = 89;
    // A dialog line holds at most this many characters.
    static constexpr int kLineChars = 259;

    // The machine's "Fxsieve" value under the Quillshare key; when it is missing or empty,
    // "<host program's folder>..\Shared files\Fxsieve.exe" (not written back).
    static CString FindInstaller();
    // Starts installer ("Open", the package in double quotes, " /s" when silentSwitch) for owner.
    // FALSE, with nothing started, for an installer that is missing or no ".exe", an empty package
    // path or one with a double quote (it would end the quoted parameter), or a failed start.
    static BOOL StartInstaller(HWND owner, const CString& installer, const CString& package, BOOL silentSwitch);
    // A language text with one %s filled with path; a text with one %d and a %s filled with
    // percent and nothing. Both cut to kLineChars.
    static CString FormatPathLine(LPCWSTR text, LPCWSTR path);
    static CString FormatPercentLine(LPCWSTR text, int percent);
    // The dialog caption "<caption> [<percent>%]".
    static CString FormatCaption(LPCWSTR caption, int percent);

    // What one step of a wait took from the thread's queue.
    enum Step {
        kIdle,      // nothing came within a tick
        kMessage,   // msg is to be dispatched
        kQuit,      // WM_QUIT: posted again for the host's loop; the run ends
    };
    static Step TakeMessage(MSG& msg);
    // One step of the wait: the next message of the thread's queue (after up to a tick's sleep
    // when there is none) is dispatched, show getting the percent for the time that passed just
    // before; then *done is set when the limit has passed without it.
    Step Pump(const std::function<void(int percent)>& show, BOOL* done);

    explicit CPackageInstallWait(ULONGLONG limitMs = kDefaultLimitMs) : m_limitMs(limitMs) {}

    // A package was handed to the installer now: the percent goes back to 0.
    void Start();
    // The percent for the time since Start: kPercentPerSecond for every whole second that passed
    // since the last call, at most kPercentCap.
    int Advance();
    int Percent() const { return m_percent; }
    // The host's import did not come within the limit.
    BOOL Expired() const;

private:
    ULONGLONG m_limitMs;
    ULONGLONG m_started = 0;
    ULONGLONG m_seconds = 0;
    int m_percent = 0;
};
