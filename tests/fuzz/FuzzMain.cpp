// reelforge_fuzz: the fuzz program (docs/fuzzing.md).
//
//   reelforge_fuzz --list
//   reelforge_fuzz TARGET [--inputs N] [--seed S] [--slow-ms MS] [--hang-ms MS] [--findings DIR]
//   reelforge_fuzz TARGET --brief      the suite's run: the target's few hundred inputs, seed 1,
//                                      no input over 250 ms
//   reelforge_fuzz TARGET --replay FILE
//
// Paths may be given in Unix form (/work/...): they are taken as Wine's Z: drive.
#include "tests/fuzz/Campaign.h"

#include <objbase.h>
#include <objidl.h>
#include <gdiplus.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

// The checked allocation cap: one C++ allocation past the campaign's limit is refused (and
// reported) instead of taking the machine's memory.
void* operator new(size_t size) {
    // The cap is checked before malloc, so a refused request never reaches the heap. The array
    // form forwards here and is capped too.
    if (!rf::fuzz::AllocationAllowed(size)) throw std::bad_alloc();
    // malloc(0) may return null, but operator new must return a usable pointer, so a request for 0
    // bytes takes 1.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t size) { return ::operator new(size); }
// Reports a refusal or a failed malloc as null, since this form must not throw.
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    if (!rf::fuzz::AllocationAllowed(size)) return nullptr;
    return std::malloc(size ? size : 1);
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept { return ::operator new(size, tag); }
// Memory from the operators above comes from malloc, so each replaced form of delete must end in
// free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

using rf::fuzz::CampaignOptions;
using rf::fuzz::Session;
using rf::fuzz::Target;

// Turns slashes into backslashes and puts Z: before a path that starts with one: /work/a becomes
// Z:\work\a, while out/a becomes out\a and stays relative.
std::wstring WindowsPath(const char* text) {
    std::wstring path;
    if (text[0] == '/') path = L"Z:";
    for (const char* c = text; *c; ++c)
        path += *c == '/' ? L'\\' : static_cast<wchar_t>(static_cast<unsigned char>(*c));
    return path;
}

// An empty folder stays empty, because a lone backslash would mean the root of the current drive.
std::wstring WithSlash(std::wstring folder) {
    if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
    return folder;
}

int Usage() {
    std::printf("usage: reelforge_fuzz --list | TARGET [--brief] [--inputs N] [--seed S] [--slow-ms MS] "
                "[--hang-ms MS] [--findings DIR] [--root DIR] [--replay FILE]\n");
    return rf::fuzz::kExitUsage;
}

// Matches the name exactly, case included. The pointer leads into the shared target list and holds
// as long as no further target is registered.
const Target* FindTarget(const char* name) {
    for (const Target& t : rf::fuzz::Targets())
        if (std::strcmp(t.name, name) == 0) return &t;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    // Unbuffered output, so findings already printed are not lost in a buffer when a crash or hang
    // ends the process.
    setvbuf(stdout, nullptr, _IONBF, 0);
    if (argc < 2) return Usage();
    if (std::strcmp(argv[1], "--list") == 0) {
        for (const Target& t : rf::fuzz::Targets()) std::printf("%-12s %s\n", t.name, t.reader);
        return rf::fuzz::kExitClean;
    }
    const Target* target = FindTarget(argv[1]);
    if (!target) {
        std::printf("no target \"%s\" (--list names them)\n", argv[1]);
        return rf::fuzz::kExitUsage;
    }

    CampaignOptions options;
    options.inputs = 20000;
    std::wstring root = WindowsPath(RF_FUZZ_SOURCE_ROOT);
    std::wstring replay;
    options.findings = L"fuzz-findings";
    // Options apply from left to right and later ones win: --brief --inputs 50 runs 50 inputs,
    // while --inputs 50 --brief runs the target's brief count.
    for (int i = 2; i < argc; ++i) {
        const char* arg = argv[i];
        // Null for the last argument, so an option that lacks its value matches no branch and ends
        // in the usage text.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (std::strcmp(arg, "--brief") == 0) {
            options.inputs = static_cast<size_t>(target->briefInputs);
            options.seed = 1;
            options.slowMs = 250;
        } else if (value && std::strcmp(arg, "--inputs") == 0) {
            // The extra ++i steps over the value just used. Text that is not a number reads as 0.
            options.inputs = std::strtoul(value, nullptr, 10), ++i;
        } else if (value && std::strcmp(arg, "--seed") == 0) {
            options.seed = std::strtoull(value, nullptr, 10), ++i;
        } else if (value && std::strcmp(arg, "--slow-ms") == 0) {
            options.slowMs = std::strtoul(value, nullptr, 10), ++i;
        } else if (value && std::strcmp(arg, "--hang-ms") == 0) {
            options.hangMs = std::strtoul(value, nullptr, 10), ++i;
        } else if (value && std::strcmp(arg, "--findings") == 0) {
            options.findings = WindowsPath(value), ++i;
        } else if (value && std::strcmp(arg, "--root") == 0) {
            root = WindowsPath(value), ++i;
        } else if (value && std::strcmp(arg, "--replay") == 0) {
            replay = WindowsPath(value), ++i;
        } else {
            return Usage();
        }
    }

    // COM is started before GDI+ and closed after it, so the shutdown at the end runs in reverse
    // order.
    if (FAILED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return rf::fuzz::kExitUsage;
    // The host starts GDI+ before the module draws; the layout and image readers need it.
    ULONG_PTR gdiplus = 0;
    Gdiplus::GdiplusStartupInput gdiplusInput;
    if (Gdiplus::GdiplusStartup(&gdiplus, &gdiplusInput, nullptr) != Gdiplus::Ok) return rf::fuzz::kExitUsage;

    Session session;
    session.root = WithSlash(root);
    wchar_t temp[MAX_PATH] = L"";
    ::GetTempPathW(MAX_PATH, temp);
    // The process id in the folder and key names keeps runs at the same time from reading or
    // deleting each other's data.
    const std::wstring pid = std::to_wstring(::GetCurrentProcessId());
    session.scratch = WithSlash(temp) + L"rf-fuzz-" + pid + L"\\";
    ::CreateDirectoryW(session.scratch.c_str(), nullptr);
    session.regKey = L"Software\\ReelforgeFuzz\\" + pid;

    // The guards are installed once, after the options are final and before either kind of run, so
    // a replayed input is guarded as well.
    rf::fuzz::InstallGuards(options);
    const int code = replay.empty() ? rf::fuzz::RunCampaign(*target, session, options)
                                    : rf::fuzz::ReplayInput(*target, session, replay, options);

    // Removes the run's files and registry key after the target has finished with them. The exit
    // code was taken earlier, so a failed cleanup does not change it.
    rf::fuzz::RemoveTree(session.scratch);
    ::RegDeleteTreeW(HKEY_CURRENT_USER, session.regKey.c_str());
    ::RegDeleteKeyW(HKEY_CURRENT_USER, session.regKey.c_str());
    Gdiplus::GdiplusShutdown(gdiplus);
    ::CoUninitialize();
    return code;
}
