#include "tests/fuzz/Campaign.h"

#include "tests/fuzz/Mutator.h"

#include <psapi.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <exception>
#include <new>
#include <string>

#include <afx.h>

namespace rf::fuzz {
namespace {

// What the watchdog, the exception handler and the allocation cap know about the input running
// now. Written by the main thread around each input; read from any thread.
struct Current {
    std::atomic<const Bytes*> input{nullptr};
    std::atomic<LONGLONG> started{0};   // performance counter at the start, 0 between inputs
    std::atomic<size_t> index{0};
    std::atomic<LONG> faults{0};
    DWORD faultCode = 0;
    void* faultAddress = nullptr;
    char faultModule[MAX_PATH] = "";
    std::atomic<size_t> refused{0};     // the first refused allocation of this input
};

struct Totals {
    size_t inputs = 0;
    size_t crashes = 0;
    size_t slow = 0;
    size_t memory = 0;
    size_t exceptions = 0;
    size_t leaks = 0;
    double slowestMs = -1;
    size_t slowestIndex = 0;
    std::string slowestHow;
    Bytes slowestInput;
    ULONGLONG peakCommit = 0;
    size_t Findings() const { return crashes + slow + memory + exceptions + leaks; }
};

Current g_current;
Totals g_totals;
CampaignOptions g_options;
const Target* g_target = nullptr;
wchar_t g_folder[MAX_PATH] = L"";      // the target's findings folder, with a trailing backslash
LONGLONG g_frequency = 1;
LONGLONG g_campaignStart = 0;
HANDLE g_stop = nullptr;
HANDLE g_watchdog = nullptr;

LONGLONG Now() {
    LARGE_INTEGER t;
    ::QueryPerformanceCounter(&t);
    return t.QuadPart;
}

double Millis(LONGLONG ticks) { return 1000.0 * static_cast<double>(ticks) / static_cast<double>(g_frequency); }

// Output that works from an exception handler: formatted by user32 (no C-runtime locks), written
// straight to the handle, so it is out before the process ends.
void SayRaw(const char* text) {
    DWORD written = 0;
    ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), text, static_cast<DWORD>(lstrlenA(text)), &written, nullptr);
}

void Say(const char* format, ...) {
    char line[2048];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    fflush(stdout);
    SayRaw(line);
}

// Saves the input under the findings folder as "<kind>-<index>.bin"; path receives the file.
bool SaveInput(const char* kind, size_t index, const Bytes& input, wchar_t (&path)[MAX_PATH]) {
    wsprintfW(path, L"%s%S-%lu.bin", g_folder, kind, static_cast<unsigned long>(index));
    HANDLE file = ::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const BOOL ok =
        input.empty() || ::WriteFile(file, input.data(), static_cast<DWORD>(input.size()), &written, nullptr);
    ::CloseHandle(file);
    return ok != FALSE;
}

void Summary() {
    const double seconds = Millis(Now() - g_campaignStart) / 1000.0;
    Say("%s: %lu inputs (seed %llu) in %.1f s; findings %lu (crashes %lu, slow %lu, memory %lu, exceptions %lu, "
        "leaks %lu)\n",
        g_target->name, static_cast<unsigned long>(g_totals.inputs), static_cast<unsigned long long>(g_options.seed),
        seconds, static_cast<unsigned long>(g_totals.Findings()), static_cast<unsigned long>(g_totals.crashes),
        static_cast<unsigned long>(g_totals.slow), static_cast<unsigned long>(g_totals.memory),
        static_cast<unsigned long>(g_totals.exceptions), static_cast<unsigned long>(g_totals.leaks));
    if (g_totals.slowestMs >= 0)
        Say("%s: slowest input %.1f ms: #%lu (%s), saved as %lsslowest.bin\n", g_target->name, g_totals.slowestMs,
            static_cast<unsigned long>(g_totals.slowestIndex),
            g_totals.slowestHow.empty() ? "seed" : g_totals.slowestHow.c_str(), g_folder);
}

ULONGLONG Commit() {
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof(counters);
    if (!::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof(counters))) return 0;
    // Wine reports no private bytes; the page-file figure is the commit charge on both.
    return counters.PagefileUsage;
}

bool IsFatal(DWORD code) {
    switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_STACK_OVERFLOW:
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_PRIV_INSTRUCTION:
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    case EXCEPTION_INT_OVERFLOW:
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
    case EXCEPTION_IN_PAGE_ERROR:
    case EXCEPTION_DATATYPE_MISALIGNMENT:
    case 0xC0000374:   // heap corruption
    case 0xC0000409:   // stack buffer overrun, fail-fast
        return true;
    default:
        return false;
    }
}

// First chance: every fatal exception during an input is a finding, even one that some handler
// later swallows (a catch-all would hide a read past a buffer). The input is saved at once: a
// stack overflow or a corrupt heap may not give a second chance.
LONG CALLBACK OnException(EXCEPTION_POINTERS* info) {
    const DWORD code = info->ExceptionRecord->ExceptionCode;
    const Bytes* input = g_current.input.load();
    if (!IsFatal(code) || !input) return EXCEPTION_CONTINUE_SEARCH;
    if (g_current.faults.fetch_add(1) == 0) {
        g_current.faultCode = code;
        g_current.faultAddress = info->ExceptionRecord->ExceptionAddress;
        HMODULE module = nullptr;
        g_current.faultModule[0] = '\0';
        if (::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                 static_cast<LPCSTR>(g_current.faultAddress), &module))
            ::GetModuleFileNameA(module, g_current.faultModule, MAX_PATH);
        static wchar_t path[MAX_PATH];
        SaveInput("crash", g_current.index.load(), *input, path);
        char line[MAX_PATH * 3];
        const ULONG_PTR at = reinterpret_cast<ULONG_PTR>(g_current.faultAddress);
        wsprintfA(line, "%s: input #%lu faulted: exception %08lX at %08lX%08lX in %s, saved as %S\n", g_target->name,
                  static_cast<unsigned long>(g_current.index.load()), code, static_cast<unsigned long>(at >> 32),
                  static_cast<unsigned long>(at & 0xFFFFFFFFu),
                  g_current.faultModule[0] ? g_current.faultModule : "?", path);
        SayRaw(line);
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

LONG WINAPI OnUnhandled(EXCEPTION_POINTERS* info) {
    char line[256];
    wsprintfA(line, "%s: the exception %08lX was not handled: the run ends\n", g_target ? g_target->name : "fuzz",
              info->ExceptionRecord->ExceptionCode);
    SayRaw(line);
    if (g_target) {
        ++g_totals.crashes;
        Summary();
    }
    ::TerminateProcess(::GetCurrentProcess(), kExitCrash);
    return EXCEPTION_EXECUTE_HANDLER;
}

void OnTerminate() {
    if (const Bytes* input = g_current.input.load()) {
        wchar_t path[MAX_PATH];
        SaveInput("terminate", g_current.index.load(), *input, path);
        Say("%s: input #%lu ended the program (std::terminate), saved as %ls\n", g_target->name,
            static_cast<unsigned long>(g_current.index.load()), path);
    }
    ++g_totals.crashes;
    if (g_target) Summary();
    ::TerminateProcess(::GetCurrentProcess(), kExitCrash);
}

// The watchdog: every 10 ms it looks at the input running now and at the process's commit.
DWORD WINAPI Watch(void*) {
    while (::WaitForSingleObject(g_stop, 10) == WAIT_TIMEOUT) {
        const LONGLONG started = g_current.started.load();
        const Bytes* input = g_current.input.load();
        const ULONGLONG commit = Commit();
        if (commit > g_totals.peakCommit) g_totals.peakCommit = commit;
        if (input && commit > g_options.memoryCeiling) {
            wchar_t path[MAX_PATH];
            SaveInput("memory", g_current.index.load(), *input, path);
            Say("%s: input #%lu took the process past its memory ceiling (%llu MB committed), saved as %ls\n",
                g_target->name, static_cast<unsigned long>(g_current.index.load()),
                static_cast<unsigned long long>(commit >> 20), path);
            ++g_totals.memory;
            Summary();
            ::TerminateProcess(::GetCurrentProcess(), kExitMemory);
        }
        if (input && started && Millis(Now() - started) > g_options.hangMs) {
            wchar_t path[MAX_PATH];
            SaveInput("hang", g_current.index.load(), *input, path);
            Say("%s: input #%lu still runs after %lu ms: a hang, saved as %ls\n", g_target->name,
                static_cast<unsigned long>(g_current.index.load()), g_options.hangMs, path);
            ++g_totals.slow;
            Summary();
            ::TerminateProcess(::GetCurrentProcess(), kExitHang);
        }
    }
    return 0;
}

std::wstring WithSlash(std::wstring folder) {
    if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
    return folder;
}

void MakeFolders(const std::wstring& path) {
    for (size_t at = path.find(L'\\', 3); at != std::wstring::npos; at = path.find(L'\\', at + 1))
        ::CreateDirectoryW(path.substr(0, at).c_str(), nullptr);
}

enum class Outcome { Done, Exception, OutOfMemory };

// The processor time this thread has used, in milliseconds (user and kernel).
double ThreadCpuMillis() {
    FILETIME created, exited, kernel, user;
    if (!::GetThreadTimes(::GetCurrentThread(), &created, &exited, &kernel, &user)) return 0;
    const auto ticks = [](const FILETIME& t) {
        return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    return static_cast<double>(ticks(kernel) + ticks(user)) / 10000.0;   // 100-ns units
}

// How long one run took: on the clock, and of this thread's own processor time.
struct RunTime {
    double wall = 0;
    double cpu = 0;
};

// Slow is slow of the reader's own doing: its processor time over the limit, or its clock time
// over four times the limit even at its fastest (time spent waiting on the wineserver, which
// counts in no processor time of ours). A loaded machine stretches the clock, not the reader's
// processor time.
bool IsSlow(const RunTime& t, DWORD slowMs) { return t.cpu > slowMs || t.wall > 4.0 * slowMs; }

// One run of the input; C++ exceptions that leave the reader are findings, never the end.
Outcome RunOnce(const Target& target, const Session& session, const Bytes& input, size_t index, RunTime* time,
                std::string* what) {
    g_current.index = index;
    g_current.input = &input;
    const double cpuStart = ThreadCpuMillis();
    const LONGLONG start = Now();
    g_current.started = start;
    Outcome outcome = Outcome::Done;
    try {
        target.run(session, input);
    } catch (const std::bad_alloc&) {
        outcome = Outcome::OutOfMemory;
        *what = "std::bad_alloc";
    } catch (const std::exception& e) {
        outcome = Outcome::Exception;
        *what = e.what();
    } catch (CException* e) {
        outcome = Outcome::Exception;
        *what = "CException";
        e->Delete();
    } catch (...) {
        outcome = Outcome::Exception;
        *what = "an unknown exception";
    }
    time->wall = Millis(Now() - start);
    time->cpu = ThreadCpuMillis() - cpuStart;
    g_current.started = 0;
    g_current.input = nullptr;
    return outcome;
}

// One input: run, and when it was slow run it up to four times more, each after a pause, and take
// the fastest times, so a stall of the machine (the wineserver writing the registry out, a loaded
// suite beside) is not taken for a slow input while a slow input stays slow every time.
void RunInput(const Target& target, const Session& session, const Bytes& input, size_t index, const std::string& how) {
    g_current.faults = 0;
    g_current.refused = 0;
    RunTime time;
    std::string what;
    Outcome outcome = RunOnce(target, session, input, index, &time, &what);
    for (int again = 0;
         again < 4 && outcome == Outcome::Done && g_current.faults == 0 && IsSlow(time, g_options.slowMs); ++again) {
        ::Sleep(200);   // not a wait for a condition: time for a stall to pass before timing again
        RunTime retry;
        outcome = RunOnce(target, session, input, index, &retry, &what);
        if (retry.wall < time.wall) time.wall = retry.wall;
        if (retry.cpu < time.cpu) time.cpu = retry.cpu;
    }
    const double ms = time.wall;
    ++g_totals.inputs;
    const char* name = target.name;
    const unsigned long n = static_cast<unsigned long>(index);
    const char* described = how.empty() ? "seed" : how.c_str();
    wchar_t path[MAX_PATH];

    if (g_current.faults > 0) {
        ++g_totals.crashes;   // saved and reported by the handler; the process went on
        Say("%s: input #%lu (%s) faulted and the run went on\n", name, n, described);
    }
    if (outcome == Outcome::Exception) {
        ++g_totals.exceptions;
        SaveInput("exception", index, input, path);
        Say("%s: input #%lu (%s) let %s out of the reader, saved as %ls\n", name, n, described, what.c_str(), path);
    }
    if (outcome == Outcome::OutOfMemory || g_current.refused > 0) {
        ++g_totals.memory;
        SaveInput("memory", index, input, path);
        Say("%s: input #%lu (%s) asked for %lu MB at once%s, saved as %ls\n", name, n, described,
            static_cast<unsigned long>(g_current.refused.load() >> 20),
            outcome == Outcome::OutOfMemory ? " and the reader let std::bad_alloc out" : "", path);
    }
    if (IsSlow(time, g_options.slowMs)) {
        ++g_totals.slow;
        SaveInput("slow", index, input, path);
        Say("%s: input #%lu (%s) took %.0f ms (%.0f ms of processor time), over %lu ms, saved as %ls\n", name, n,
            described, ms, time.cpu, g_options.slowMs, path);
    }
    if (ms > g_totals.slowestMs) {
        g_totals.slowestMs = ms;
        g_totals.slowestIndex = index;
        g_totals.slowestHow = how;
        g_totals.slowestInput = input;
    }
}

struct Resources {
    DWORD gdi = 0;
    DWORD user = 0;
    DWORD handles = 0;
};

Resources CountResources() {
    Resources r;
    r.gdi = ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS);
    r.user = ::GetGuiResources(::GetCurrentProcess(), GR_USEROBJECTS);
    ::GetProcessHandleCount(::GetCurrentProcess(), &r.handles);
    return r;
}

// Every handle a reader forgets adds up over a campaign; a few hundred are caches warming.
void CheckLeaks(const Resources& before, const Resources& after) {
    constexpr DWORD kLeakMargin = 500;
    struct Row {
        const char* what;
        DWORD before, after;
    };
    const Row rows[] = {{"GDI objects", before.gdi, after.gdi},
                        {"user objects", before.user, after.user},
                        {"kernel handles", before.handles, after.handles}};
    for (const Row& row : rows) {
        if (row.after > row.before + kLeakMargin) {
            ++g_totals.leaks;
            Say("%s: %s grew from %lu to %lu over the run: a leak\n", g_target->name, row.what, row.before, row.after);
        }
    }
    Say("%s: GDI objects %lu -> %lu, user objects %lu -> %lu, handles %lu -> %lu, peak commit %llu MB\n",
        g_target->name, before.gdi, after.gdi, before.user, after.user, before.handles, after.handles,
        static_cast<unsigned long long>(g_totals.peakCommit >> 20));
}

uint64_t Hash(const char* text) {
    uint64_t h = 1469598103934665603ull;
    for (; *text; ++text) h = (h ^ static_cast<unsigned char>(*text)) * 1099511628211ull;
    return h;
}

void Begin(const Target& target, const CampaignOptions& options) {
    g_target = &target;
    g_options = options;
    g_totals = Totals();
    const std::wstring name(target.name, target.name + strlen(target.name));
    const std::wstring folder = WithSlash(options.findings) + name + L"\\";
    MakeFolders(folder);
    lstrcpynW(g_folder, folder.c_str(), MAX_PATH);
    LARGE_INTEGER f;
    ::QueryPerformanceFrequency(&f);
    g_frequency = f.QuadPart;
    g_campaignStart = Now();
}

}  // namespace

bool AllocationAllowed(size_t size) {
    if (size <= g_options.largestAllocation || g_options.largestAllocation == 0) return true;
    size_t none = 0;
    g_current.refused.compare_exchange_strong(none, size);
    return false;
}

void InstallGuards(const CampaignOptions& options) {
    g_options = options;
    ::AddVectoredExceptionHandler(1, OnException);
    ::SetUnhandledExceptionFilter(OnUnhandled);
    std::set_terminate(OnTerminate);
    ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);

    // The ceiling as Windows enforces it: a job that refuses commit past it. Wine accepts the
    // limit without enforcing it, so the watchdog also measures the commit itself.
    HANDLE job = ::CreateJobObjectW(nullptr, nullptr);
    if (job) {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limit = {};
        limit.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_PROCESS_MEMORY;
        limit.ProcessMemoryLimit = static_cast<SIZE_T>(options.memoryCeiling + (256ull << 20));
        if (!::SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limit, sizeof(limit)) ||
            !::AssignProcessToJobObject(job, ::GetCurrentProcess()))
            ::CloseHandle(job);   // already in a job that allows no nesting: the watchdog alone
        // Otherwise the handle stays open for the life of the process, as the job must.
    }

    g_stop = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    g_watchdog = ::CreateThread(nullptr, 0, Watch, nullptr, 0, nullptr);
}

namespace {

// Stops the watchdog before the program ends: exit destroys the globals it reads while it would
// still run.
void End() {
    if (g_watchdog) {
        ::SetEvent(g_stop);
        ::WaitForSingleObject(g_watchdog, INFINITE);
        ::CloseHandle(g_watchdog);
        g_watchdog = nullptr;
    }
    if (g_stop) {
        ::CloseHandle(g_stop);
        g_stop = nullptr;
    }
}

}  // namespace

int RunCampaign(const Target& target, const Session& session, const CampaignOptions& options) {
    Begin(target, options);
    if (target.setUp) target.setUp(session);
    std::vector<Bytes> corpus = target.seeds(session);
    for (Bytes& seed : corpus)
        if (seed.size() > target.maxInput) seed.resize(target.maxInput);
    Say("%s: %s; %lu seeds, %lu mutated inputs, seed %llu\n", target.name, target.reader,
        static_cast<unsigned long>(corpus.size()), static_cast<unsigned long>(options.inputs),
        static_cast<unsigned long long>(options.seed));

    // Two inputs first so every reader's one-time set-up (COM classes, fonts, caches) is done
    // before the resources are counted.
    size_t index = 0;
    for (; index < corpus.size() && index < 2; ++index) RunInput(target, session, corpus[index], index, std::string());
    const Resources before = CountResources();
    for (; index < corpus.size(); ++index) RunInput(target, session, corpus[index], index, std::string());

    Mutator mutator(options.seed ^ Hash(target.name), target.maxInput);
    const size_t end = corpus.size() + options.inputs;
    for (; index < end; ++index) {
        std::string how;
        const Bytes input = mutator.Mutate(corpus, &how);
        RunInput(target, session, input, index, how);
        if ((index + 1) % 5000 == 0)
            Say("%s: %lu inputs, %lu findings so far\n", target.name, static_cast<unsigned long>(index + 1),
                static_cast<unsigned long>(g_totals.Findings()));
    }
    if (target.tearDown) target.tearDown(session);
    CheckLeaks(before, CountResources());

    wchar_t path[MAX_PATH];
    if (g_totals.slowestMs >= 0) SaveInput("slowest", 0, g_totals.slowestInput, path);
    // "slowest-0.bin" is the name SaveInput gives; keep one fixed name for the report.
    const std::wstring from = std::wstring(g_folder) + L"slowest-0.bin";
    const std::wstring to = std::wstring(g_folder) + L"slowest.bin";
    ::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING);
    Summary();
    End();
    return g_totals.Findings() ? kExitFindings : kExitClean;
}

int ReplayInput(const Target& target, const Session& session, const std::wstring& file,
                const CampaignOptions& options) {
    Begin(target, options);
    const Bytes input = ReadFileBytes(file);
    if (target.setUp) target.setUp(session);
    RunInput(target, session, input, 0, "replay");
    if (target.tearDown) target.tearDown(session);
    Say("%s: %lu bytes in %.1f ms\n", target.name, static_cast<unsigned long>(input.size()), g_totals.slowestMs);
    End();
    return g_totals.Findings() ? kExitFindings : kExitClean;
}

}  // namespace rf::fuzz
