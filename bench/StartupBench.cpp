// Start-up cost: runs Create and Destroy on one object a number of times against the simulated
// engine and the shipped skin, and prints the median time of each start-up stage and of Create.
// Then the floor: every layout and image one Create reads, each parsed or decoded once in this
// process (what no start-up can go below while it reads them), and Create / floor.
//   startup_bench.exe [runs]   (the profiles must be installed: scripts/with-profiles does it)
#include "module/ReelforgeImpl.h"
#include "panels/main/PanelManager.h"
#include "host/engine/SimEngine.h"
#include "platform/base/Unique.h"
#include "platform/skinplan/SkinImage.h"
#include "platform/skinplan/SkinXml.h"

#include <gdiplus.h>
#include <shlwapi.h>

#include <algorithm>
#include <cstdio>
#include <cwctype>
#include <map>
#include <set>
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

// The files one Create reads, each once (paths compared without case).
std::set<std::wstring> g_layouts, g_images;
size_t g_layoutReads = 0, g_imageReads = 0;
std::map<std::wstring, int> g_readCount;
void OnSkinFile(rf::skin::SkinFile kind, const wchar_t* path) {
    ++(kind == rf::skin::SkinFile::Layout ? g_layoutReads : g_imageReads);
    ++g_readCount[path];
    std::wstring key = path;
    for (wchar_t& c : key) c = static_cast<wchar_t>(std::towlower(c));
    (kind == rf::skin::SkinFile::Layout ? g_layouts : g_images).insert(key);
}

// Parses every layout and decodes every image once; milliseconds.
double ReadFloorOnce() {
    rf::skin::ClearDecodedImages();   // each image decoded, not copied from the loader's cache
    const double start = Now();
    for (const std::wstring& layout : g_layouts) {
        rf::skin::XmlElement root;
        rf::skin::ReadXmlFile(layout.c_str(), 3, &root);
    }
    for (const std::wstring& image : g_images) {
        rf::UniqueBitmap bitmap(rf::skin::DecodeImage(image.c_str(), nullptr));
    }
    return Now() - start;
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
        // The first run lists what Create reads (listening costs a set insert a file).
        rf::skin::g_skinFileObserver = run == 0 ? &OnSkinFile : nullptr;
        const double start = Now();
        const HRESULT hr = object->Create(host, &rect, engine.get(), interOp.c_str());
        creates.push_back(Now() - start);
        if (FAILED(hr)) {
            wprintf(L"Create failed: 0x%08lX (are the profiles installed?)\n", static_cast<unsigned long>(hr));
            return 1;
        }
        if (run == runs - 1 && getenv("RF_BENCH_LIST"))
            for (int p = 0, last = -1; p <= 100; ++p)
                if (g_reported[p] >= 0) {
                    if (last >= 0) printf("  %3d%% after %3d%%: %8.2f ms\n", p, last, g_reported[p] - g_reported[last]);
                    last = p;
                }
        for (size_t i = 0; i < stages.size(); ++i) {
            const double from = g_reported[kStages[i].from], to = g_reported[kStages[i].to];
            if (from >= 0 && to >= from) stages[i].push_back(to - from);
        }
        object->Destroy();
    }
    rf::skin::g_skinFileObserver = nullptr;
    object->Release();
    std::vector<double> floors;
    for (int run = 0; run < runs; ++run) floors.push_back(ReadFloorOnce());
    printf("startup over %d runs (median ms)\n", runs);
    for (size_t i = 0; i < stages.size(); ++i)
        printf("  %-24s %8.2f\n", kStages[i].name, Median(stages[i]));
    printf("  %-24s %8.2f\n", "Create", Median(creates));
    const double floor = Median(floors);
    printf("  %-24s %8.2f  (%zu layouts, %zu images read once; Create reads them %zu and %zu times)\n", "floor",
           floor, g_layouts.size(), g_images.size(), g_layoutReads, g_imageReads);
    if (getenv("RF_BENCH_LIST")) for (auto& e : g_readCount) wprintf(L"%d %ls\n", e.second, e.first.c_str());
    printf("  %-24s %8.2f  (goal: 1.5 at most)\n", "Create / floor", floor > 0 ? Median(creates) / floor : 0.0);
    ::DestroyWindow(host);
    Gdiplus::GdiplusShutdown(token);
    return 0;
}
