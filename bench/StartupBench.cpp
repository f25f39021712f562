// Start-up cost: runs Create and Destroy on one object a number of times against the simulated
// engine and the shipped skin, and prints the median time of each start-up stage and of Create.
//   startup_bench.exe [runs]   (the profiles must be installed: scripts/with-profiles does it)
#include "module/ReelforgeImpl.h"
#include "panels/main/PanelManager.h"
#include "host/engine/SimEngine.h"
#include "platform/base/Unique.h"

#include <gdiplus.h>
#include <shlwapi.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Stage boundaries in percent, as the weights give them.
struct Stage {
    const char* name;
    UINT from;
    UINT to;
};
const Stage kStages[] = {
    {"RF_PREREQUISITE", 0, 9},       {"RF_CREATECINEBAY", 9, 18},      {"RF_PREPARE_OXUMENU", 25, 53},
    {"RF_PREPARE_BURNSETTING", 53, 62}, {"RF_PANELREADY", 62, 100},
};

double Now() {
    static LARGE_INTEGER frequency = [] { LARGE_INTEGER f; ::QueryPerformanceFrequency(&f); return f; }();
    LARGE_INTEGER counter;
    ::QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// The last time each percent was reported in this run.
std::vector<double> g_reported(101, -1.0);
void CALLBACK OnProgress(void*, UINT percent, LPCWSTR) {
    if (percent <= 100) g_reported[percent] = Now();
}

// No report is throttled: every reading of the clock is a second after the last.
clock_t SteppingClock() {
    static clock_t now = 0;
    return now += 1000;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

std::wstring DataFolder() {
    wchar_t path[MAX_PATH];
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    ::PathRemoveFileSpecW(path);
    ::PathAppendW(path, L"..\\..\\data");
    wchar_t full[MAX_PATH];
    ::GetFullPathNameW(path, MAX_PATH, full, nullptr);
    return full;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const int runs = argc > 1 ? std::max(1, _wtoi(argv[1])) : 15;
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
    g_progressClock.Now = &SteppingClock;

    const std::wstring data = DataFolder();
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    const std::wstring interOp = std::wstring(temp) + L"ReelforgeBench_InterOp.ini";
    {
        const std::wstring text = L"\xFEFF[InterOp]\nSkinFolder=" + data + L"\\Skinpack\nLanguageFolder=" + data +
                                  L"\\Language\\ENU\\\nLanguage=ENU\nCaller=FWT9\n";
        rf::UniqueHandle file(::CreateFileW(interOp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        DWORD written = 0;
        ::WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size() * sizeof(wchar_t)), &written, nullptr);
    }
    HWND host = ::CreateWindowExW(0, L"STATIC", L"bench host", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 1040,
                                  800, nullptr, nullptr, nullptr, nullptr);
    rf::ComPtr<IUnknown> engine;
    CreateSimulatedEngine(engine.put());

    CReelforgeImpl* object = new CReelforgeImpl();
    object->SetProgressCallback(&OnProgress, nullptr);
    std::vector<double> creates;
    std::vector<std::vector<double>> stages(sizeof(kStages) / sizeof(kStages[0]));
    const RECT rect = {0, 0, 1024, 768};
    for (int run = 0; run < runs; ++run) {
        std::fill(g_reported.begin(), g_reported.end(), -1.0);
        const double start = Now();
        const HRESULT hr = object->Create(host, &rect, engine.get(), interOp.c_str());
        creates.push_back(Now() - start);
        if (FAILED(hr)) {
            wprintf(L"Create failed: 0x%08lX (are the profiles installed?)\n", static_cast<unsigned long>(hr));
            return 1;
        }
        for (size_t i = 0; i < stages.size(); ++i) {
            const double from = g_reported[kStages[i].from], to = g_reported[kStages[i].to];
            if (from >= 0 && to >= from) stages[i].push_back(to - from);
        }
        object->Destroy();
    }
    object->Release();
    printf("startup over %d runs (median ms)\n", runs);
    for (size_t i = 0; i < stages.size(); ++i)
        printf("  %-24s %8.2f\n", kStages[i].name, Median(stages[i]));
    printf("  %-24s %8.2f\n", "Create", Median(creates));
    ::DestroyWindow(host);
    Gdiplus::GdiplusShutdown(token);
    return 0;
}
