// The menu-structure tree's rebuild against the simulated engine: for discs of 99 and 999
// titles (three chapters each, four buttons a page), the median build time and the engine calls
// one build makes for page counts and page records.
//   menutree_bench.exe [runs]
#include "panels/main/MenuTreeModel.h"

#include "core/OptionValues.h"
#include "host/engine/SimEngine.h"
#include "project/DataManager.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

// Wall-clock milliseconds; just differences between two readings mean anything.
double Now() {
    static LARGE_INTEGER frequency = [] { LARGE_INTEGER f; ::QueryPerformanceFrequency(&f); return f; }();
    LARGE_INTEGER counter;
    ::QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// With the default five runs this is the third smallest time.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// Builds its own engine and project, so the titles of one disc size do not carry over to the next.
void Measure(int titles, int runs) {
    rf::ComPtr<rf::sim::CSimEngine> sim = rf::sim::CSimEngine::Create();
    rf::sim::CSimProject& project = sim->Project();
    project.viewMode = 1;
    for (int t = 0; t < titles; ++t)
        project.AddTitle(L"Title " + std::to_wstring(t + 1), 0, 60 * rf::sim::kSecond, 3);
    // Called once all titles are in and before the model is made, so the first build already works
    // on the finished disc.
    project.SyncMenus();
    rf::ComPtr<IOXUEngine> engine = sim->Get<IOXUEngine>();
    DataManager data(engine.get());
    CMenuTreeModel model(data.GetCinebay());

    std::vector<double> times;
    size_t infos = 0, counts = 0;
    for (int i = 0; i < runs; ++i) {
        // Emptied before each build, so the counts describe a single build and not the sum of the
        // runs.
        sim->Log().Clear();
        const double start = Now();
        const BOOL built = model.Rebuild();
        times.push_back(Now() - start);
        if (!built) std::printf("  build %d failed\n", i);
        // Searching the log happens after the clock has stopped. Each run overwrites the counts,
        // so those of the last build are printed.
        infos = sim->Log().Count(L"IOXUMenuAuthoring::GetPageInfo");
        counts = sim->Log().Count(L"IOXUMenuAuthoring::GetPageCount");
    }
    // The time is a median over the runs, while the node count and the call counts come from the
    // last one.
    std::printf("%4d titles: %6d nodes, median build %8.2f ms (of %d), %zu GetPageInfo and %zu GetPageCount "
                "calls a build, %zu engine calls in all\n",
                titles, model.GetNodeCount(), Median(times), runs, infos, counts, sim->Log().Calls().size());
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const int runs = argc > 1 ? std::max(1, _wtoi(argv[1])) : 5;
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    CreateOptionValues();
    Measure(99, runs);
    // About ten times the titles of the first disc, so a time that grows much more than tenfold
    // shows a cost rising faster than the disc.
    Measure(999, runs);
    ::CoUninitialize();
    return 0;
}
