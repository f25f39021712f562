// The menu page's template library over the simulated engine with 300 templates (ten categories
// of 30, each with an 80 x 60 PNG thumbnail) in the default Skinpack: the median time of a grid
// fill (every import rebuilds the grid: all tiles, their thumbnails and captions) and of one
// repaint of the library view into a memory DC.
//   menu_library_bench.exe [runs]
#include "panels/menu/MenuPanel.h"

#include "core/InterOpFile.h"
#include "core/LangStringTable.h"
#include "core/OptionValues.h"
#include "host/engine/SimEngine.h"
#include "platform/skinplan/Skinplan.h"
#include "project/DataManager.h"
#include "skin/GdiplusStartup.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Milliseconds as a double, so intervals well below one millisecond still show.
double Now() {
    static LARGE_INTEGER frequency = [] { LARGE_INTEGER f; ::QueryPerformanceFrequency(&f); return f; }();
    LARGE_INTEGER counter;
    ::QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// Takes the vector by value and sorts that copy; nine runs give the fifth smallest time, so one
// slow run hardly shifts the result.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// Makes "Z:\a\b\" of "/a/b/". A closing slash is kept, and the callers rely on it when they append
// file names. Characters are widened one by one, which suits plain ASCII paths.
std::wstring Widen(const char* text) {
    std::wstring out = L"Z:";
    for (const char* p = text; *p; ++p) out += *p == '/' ? L'\\' : static_cast<wchar_t>(*p);
    return out;
}

bool WriteText(const std::wstring& path, const std::wstring& text) {
    rf::UniqueHandle out(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    if (!out) return false;
    // The byte-order mark at the front tells readers that the file is UTF-16.
    const std::wstring bom = L"\xFEFF" + text;
    DWORD written = 0;
    // The length is given in bytes, so the character count is multiplied by the size of wchar_t.
    return ::WriteFile(out.get(), bom.data(), static_cast<DWORD>(bom.size() * sizeof(wchar_t)), &written, nullptr) != FALSE;
}

// Ten categories of 30 templates below folder.
void MakeLibrary(const std::wstring& folder, const std::wstring& thumbnail) {
    ::CreateDirectoryW(folder.c_str(), nullptr);
    for (int c = 0; c < 10; ++c) {
        const std::wstring category = folder + L"Category " + std::to_wstring(c) + L"\\";
        ::CreateDirectoryW(category.c_str(), nullptr);
        for (int t = 0; t < 30; ++t) {
            // Each template has a folder of its own, and each folder path here ends in a backslash
            // so the next name can follow directly.
            const std::wstring item = category + L"t" + std::to_wstring(t) + L"\\";
            ::CreateDirectoryW(item.c_str(), nullptr);
            WriteText(item + L"template.ini", L"[Template]\n[Files]\nThumbnail=thumb.png\nTitlesPreview=titles.png\n");
            ::CopyFileW(thumbnail.c_str(), (item + L"thumb.png").c_str(), FALSE);
        }
    }
}

// Deletes a folder and everything below it. The path has to end in a backslash, because the search
// pattern and the names are appended to it as they are.
void RemoveTree(const std::wstring& folder) {
    WIN32_FIND_DATAW found;
    rf::UniqueFind find(::FindFirstFileW((folder + L"*").c_str(), &found));
    if (find) {
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..") continue;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveTree(folder + name + L"\\");
            else ::DeleteFileW((folder + name).c_str());
        } while (::FindNextFileW(find.get(), &found));
    }
    // An open search keeps the folder in use, so the handle is closed before the folder itself is
    // removed.
    find.reset();
    ::RemoveDirectoryW(folder.c_str());
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    // A count below 1, or text that is no number, becomes one run.
    const int runs = argc > 1 ? std::max(1, _wtoi(argv[1])) : 9;
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    StartGdiplus();
    CreateOptionValues();
    const std::wstring skin = Widen(RF_SKINPACK_DIR);
    const std::wstring texts = Widen(RF_LANGUAGE_DIR);
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    const std::wstring interOp = std::wstring(temp) + L"menu_library_bench.ini";
    const std::wstring library = std::wstring(temp) + L"menu_library_bench\\";
    // Written before the CInterOpFile below is built from it; it carries the skin folder.
    WriteText(interOp, L"[InterOp]\nCaller=MenuLibraryBench\nSkinFolder=" + skin + L"\n");
    MakeLibrary(library, skin + L"MenuPanel\\thumbnail_quillshare.png");
    {
        CInterOpFile file(interOp.c_str());
        // The globals point at locals of this block, so they are set before the page is built and
        // cleared before the block ends.
        g_pInterOpFile = &file;
        CLangStringTable table(texts.c_str(), 0);
        g_pLangStringTable = &table;
        rf::ComPtr<rf::sim::CSimEngine> sim = rf::sim::CSimEngine::Create();
        // The library folder has to be complete by now, since the engine loads its templates from
        // it.
        sim->Templates().Load(library);
        std::printf("%d templates in %d categories\n", static_cast<int>(sim->Templates().TemplateCount(-1)),
                    static_cast<int>(sim->Templates().CategoryCount()));
        rf::ComPtr<IOXUEngine> engine = sim->Get<IOXUEngine>();
        DataManager data(engine.get());
        CSkinplan style(skin.c_str(), (skin + L"DefaultStyle.xml").c_str(), nullptr, nullptr);
        CWnd host;
        // Created without WS_VISIBLE, so the page gets a real parent window while nothing appears
        // on the screen.
        host.CreateEx(0, AfxRegisterWndClass(0), L"host", WS_POPUP, 0, 0, 540, 820, nullptr, nullptr);
        const RECT rect = {0, 0, 520, 800};
        {
            // The page lives in a block of its own, so it is destroyed before its parent window
            // is.
            CMenuPanel page(&style, (skin + L"menu_panel.xml").c_str(), skin.c_str(), (skin + L"Resource.h").c_str(),
                            &host, 16739, &rect, data.GetCinebay());
            CMenuView* view = page.GetMenuView();
            if (!view) {
                std::printf("no library view\n");
            } else {
                std::vector<double> fills, paints;
                for (int i = 0; i < runs; ++i) {
                    const double start = Now();
                    page.FillTemplateList(CMenuPanel::kFillGrid);
                    fills.push_back(Now() - start);
                }
                // The engine's own part of a fill: re-reading its library folder.
                rf::ComPtr<IOXUTemplateLibrary> templates = sim->Get<IOXUTemplateLibrary>();
                // Timed apart from the fills, so a reader can tell how much of a fill is the
                // engine's work and how much is the page's.
                std::vector<double> refreshes;
                for (int i = 0; i < runs; ++i) {
                    const double start = Now();
                    templates->RefreshCategory(-1);
                    refreshes.push_back(Now() - start);
                }
                std::printf("the simulated engine's RefreshCategory(-1) alone: %.2f ms\n", Median(refreshes));
                CRect client;
                view->GetClientRect(&client);
                CClientDC screen(view);
                CDC dc;
                dc.CreateCompatibleDC(&screen);
                CBitmap bitmap;
                // Made to match the screen DC, not the memory DC: a new memory DC holds a
                // one-pixel monochrome bitmap, and a bitmap matching that would have no colors.
                bitmap.CreateCompatibleBitmap(&screen, client.Width(), client.Height());
                // The DC's first bitmap is kept to be selected again after the loop, because a
                // bitmap cannot be deleted while a DC holds it, and bitmap is destroyed before dc.
                CBitmap* old = dc.SelectObject(&bitmap);
                for (int i = 0; i < runs; ++i) {
                    const double start = Now();
                    view->Render(&dc);
                    ::GdiFlush();
                    // GDI may batch drawing calls; the flush above makes the drawing part of the
                    // measured time.
                    paints.push_back(Now() - start);
                }
                dc.SelectObject(old);
                std::printf("%d tiles: grid fill %.2f ms, library repaint %.2f ms (median of %d)\n",
                            view->GetTemplateCount(), Median(fills), Median(paints), runs);
            }
        }
        host.DestroyWindow();
        // Cleared while both objects still exist, so nothing destroyed at the end of the block can
        // reach a dead one through them.
        g_pLangStringTable = nullptr;
        g_pInterOpFile = nullptr;
    }
    // Runs after the block, when the page and the data that used these files are gone.
    RemoveTree(library);
    ::DeleteFileW(interOp.c_str());
    // GDI+ stops last, after the page and the style have been destroyed.
    StopGdiplus();
    ::CoUninitialize();
    return 0;
}
