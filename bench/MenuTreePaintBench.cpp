// The menu-structure view's paint over the simulated engine's tree in the default Skinpack: for
// discs of 99 and 999 titles (three chapters each), the first paint after a model is handed over
// (which measures every label) and the median repaint, scrolled to the top and to the middle;
// and, for the smaller disc, what asking the model's FindParent once for every row costs.
//   menutree_paint_bench.exe [runs]
#include "panels/main/MenuTreeModel.h"
#include "panels/main/MenuTreeView.h"

#include "core/InterOpFile.h"
#include "core/OptionValues.h"
#include "host/engine/SimEngine.h"
#include "project/DataManager.h"
#include "skin/GdiplusStartup.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

double Now() {
    static LARGE_INTEGER frequency = [] { LARGE_INTEGER f; ::QueryPerformanceFrequency(&f); return f; }();
    LARGE_INTEGER counter;
    ::QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

double Paint(CMenuTreeView& view, HDC dc) {
    const double start = Now();
    ::SendMessageW(view.GetSafeHwnd(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    ::GdiFlush();
    return Now() - start;
}

void Measure(int titles, int runs, CWnd& page, HDC dc) {
    rf::ComPtr<rf::sim::CSimEngine> sim = rf::sim::CSimEngine::Create();
    rf::sim::CSimProject& project = sim->Project();
    project.viewMode = 1;
    for (int t = 0; t < titles; ++t)
        project.AddTitle(L"Title " + std::to_wstring(t + 1), 0, 60 * rf::sim::kSecond, 3);
    project.SyncMenus();
    rf::ComPtr<IOXUEngine> engine = sim->Get<IOXUEngine>();
    DataManager data(engine.get());
    CMenuTreeModel model(data.GetCinebay());
    model.Rebuild();

    CMenuTreeView view;
    if (!view.Create(CRect(0, 3, 480, 603), &page)) {
        std::printf("  no view: page %p, skin folder \"%ls\"\n", static_cast<void*>(page.GetSafeHwnd()),
                    GetMenuTreeSkinFolder().GetString());
        return;
    }
    view.SetModel(&model);
    const double first = Paint(view, dc);
    std::vector<double> top, middle;
    for (int i = 0; i < runs; ++i) top.push_back(Paint(view, dc));
    CMenuTreeScroll& tree = view.GetTree();
    tree.ScrollTo(CMenuTreeScroll::kPartVThumb, (tree.GetVTrack().top + tree.GetVTrack().bottom) / 2);
    for (int i = 0; i < runs; ++i) middle.push_back(Paint(view, dc));

    // Drawing the lines from FindParent would ask it once a row, every paint.
    std::vector<MTNode*> nodes;
    for (std::vector<MTNode*> pending = {model.GetRoot()}; !pending.empty();) {
        MTNode* node = pending.back();
        pending.pop_back();
        nodes.push_back(node);
        if (node->pNextSibling) pending.push_back(node->pNextSibling);
        if (node->pFirstChild) pending.push_back(node->pFirstChild);
    }
    std::printf("%4d titles: %5d rows, first paint %7.2f ms, repaint %6.2f ms at the top and %6.2f ms in the middle "
                "(median of %d)\n",
                titles, model.GetNodeCount(), first, Median(top), Median(middle), runs);
    // Quadratic in the rows: measured on the smaller disc only.
    if (titles > 100) return;
    sim->Log().Clear();
    const double start = Now();
    for (MTNode* node : nodes) model.FindParent(node);
    std::printf("             FindParent once for every row (what one paint would ask): %.1f ms, %zu engine calls\n",
                Now() - start, sim->Log().Calls().size());
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const int runs = argc > 1 ? std::max(1, _wtoi(argv[1])) : 9;
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    StartGdiplus();
    CreateOptionValues();
    // The default Skinpack through the InterOp "SkinFolder", as the demo host names it.
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    const std::wstring interOp = std::wstring(temp) + L"menutree_paint_bench.ini";
    {
        std::wstring skin = L"Z:";
        for (const char* p = RF_SKINPACK_DIR; *p; ++p) skin += *p == '/' ? L'\\' : static_cast<wchar_t>(*p);
        const std::wstring text = L"SkinFolder=" + skin + L"\n";
        rf::UniqueHandle out(::CreateFileW(interOp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        DWORD written = 0;
        ::WriteFile(out.get(), text.data(), static_cast<DWORD>(text.size() * sizeof(wchar_t)), &written, nullptr);
    }
    {
        CInterOpFile file(interOp.c_str());
        g_pInterOpFile = &file;
        CWnd page;
        page.CreateEx(0, AfxRegisterWndClass(0), L"page", WS_POPUP, 0, 0, 500, 620, nullptr, nullptr);
        BITMAPINFO info = {};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), 480, -600, 1, 32, BI_RGB};
        void* bits = nullptr;
        rf::UniqueBitmap section(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        rf::UniqueMemDC dc(::CreateCompatibleDC(nullptr));
        {
            rf::SelectedObject selected(dc.get(), section.get());
            Measure(99, runs, page, dc.get());
            Measure(999, runs, page, dc.get());
        }
        page.DestroyWindow();
        g_pInterOpFile = nullptr;
    }
    ::DeleteFileW(interOp.c_str());
    StopGdiplus();
    ::CoUninitialize();
    return 0;
}
