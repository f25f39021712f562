// Repaint cost of the import page's title list: 99 titles (every tenth a slide show, title 0 with
// its chapter strip open) in a visible 500 x 720 list, scrolled from the top to the end and back
// in wheel-sized and spin-sized steps. Each step is one full repaint (invalidate + WM_PAINT +
// copy to the screen); the same picture is also drawn into a memory DC alone. Prints the median,
// the 95th percentile and the worst frame in ms.
//   title_list_bench.exe [rounds]
#include "core/InterOpFile.h"
#include "core/LangStringTable.h"
#include "host/engine/SimEngine.h"
#include "panels/import/TitleScroll.h"
#include "platform/base/Unique.h"
#include "skin/BitmapUtils.h"

#include <gdiplus.h>
#include <shlwapi.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Milliseconds on the performance counter. The frequency is asked for once, in the static's
// initialiser, and reused by later calls.
double Now() {
    static LARGE_INTEGER frequency = [] { LARGE_INTEGER f; ::QueryPerformanceFrequency(&f); return f; }();
    LARGE_INTEGER counter;
    ::QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// Takes the folder of the running program and goes two levels up to data: a program at
// C:\r\build\bench\x.exe gives C:\r\data. The result has no trailing backslash, so callers put one
// before what they append.
std::wstring DataFolder() {
    wchar_t path[MAX_PATH];
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    ::PathRemoveFileSpecW(path);
    ::PathAppendW(path, L"..\\..\\data");
    wchar_t full[MAX_PATH];
    ::GetFullPathNameW(path, MAX_PATH, full, nullptr);
    return full;
}

// Takes the frames by value because it sorts them. With no frames it prints nothing, so a series
// that never ran leaves no line.
void Print(const char* what, std::vector<double> frames) {
    std::sort(frames.begin(), frames.end());
    if (frames.empty()) return;
    // Turns a share into an index of the sorted frames: with 50 frames, 0.5 gives frame 25 and
    // 0.95 gives 47.5, cut to 47. The min keeps a share of 1.0 from reading past the end.
    const auto at = [&](double share) { return frames[std::min(frames.size() - 1, static_cast<size_t>(share * frames.size()))]; };
    printf("  %-28s %6zu frames  median %6.2f  p95 %6.2f  worst %6.2f ms\n", what, frames.size(), at(0.5), at(0.95),
           frames.back());
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    // _wtoi gives 0 for text that is not a number, and max raises that to one round.
    const int rounds = argc > 1 ? std::max(1, _wtoi(argv[1])) : 3;
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);

    const std::wstring data = DataFolder();
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    const std::wstring interOpPath = std::wstring(temp) + L"ReelforgeTitleListBench.ini";
    {
        // The byte order mark comes first because the string goes out as raw UTF-16. The hex
        // escape ends at the bracket, which is not a hex digit.
        const std::wstring text = L"\xFEFF[InterOp]\nSkinFolder=" + data + L"\\Skinpack\\\n";
        // Share mode 0 shuts out other opens while this handle is open, so it lives in a block
        // that ends before CInterOpFile gets the path.
        rf::UniqueHandle file(::CreateFileW(interOpPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        DWORD written = 0;
        ::WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size() * sizeof(wchar_t)), &written, nullptr);
    }
    {
        CInterOpFile interOp(interOpPath.c_str());
        // The global points at a local of this block, as g_pLangStringTable does below; both are
        // set before the list is created and cleared before the block ends.
        g_pInterOpFile = &interOp;
        CLangStringTable texts((data + L"\\Language\\ENU\\").c_str(), 0);
        g_pLangStringTable = &texts;

        auto sim = rf::sim::CSimEngine::Create();
        sim->Project().AddTitle(L"clip", 1, 600000000, 12);

        CWnd page;
        page.CreateEx(0, AfxRegisterWndClass(0), L"title list bench", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                      500, 720, nullptr, nullptr);
        CTitleScroll list;
        list.Init(CRect(0, 0, 500, 720), &page);
        const std::wstring skin = data + L"\\Skinpack\\";
        list.SetImage(kTitlePartTrack, (skin + L"Common\\Default_Slider_BK_V.png").c_str());
        list.SetImage(kTitlePartThumb, (skin + L"Common\\Default_Slider_Thumb_V.png").c_str());
        list.AddChapterItems(sim->Get<IOXUChapterList>().get(), -1);
        for (int i = 0; i < 99; ++i) {
            TitleInfo info;
            swprintf(info.wszName, MAX_PATH, L"Title number %d", i + 1);
            // Kind 2 falls on i = 9, 19 and so on to 89, which is nine of the 99 titles; the rest
            // are kind 1.
            info.dwKind = i % 10 == 9 ? 2 : 1;
            info.llDuration = 600000000LL * (i + 1);
            // Each third picture is 120 wide and the others 160, so the rows don't all draw the
            // same shape. With i at most 98 the colour parts stay within a byte: red ends at 138,
            // blue at 102.
            rf::UniqueBitmap picture(CreateSolidBitmap(RGB(40 + i, 100, 200 - i), i % 3 ? 160 : 120, 90));
            list.AddTitle(picture.get(), &info);
        }
        list.SendMessage(WM_TITLE_CHAPTERS, 0);
        list.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(200, 50));
        // The last scroll position, with 720 the height of the list. It is read after the strip
        // was opened, so that the height counts the list as it will be drawn. If the content were
        // shorter than the list, end would be negative and the scrolling loops would not run.
        const int end = list.GetContentHeight() - 720;
        printf("title list: 99 titles, content %d px, %d round(s)\n", list.GetContentHeight(), rounds);

        // One series for each kind of frame. Each gathers the frames of all rounds, and the
        // figures are taken over the whole series.
        std::vector<double> wheel, spin, render, top;
        CClientDC screen(&list);
        CDC memory;
        memory.CreateCompatibleDC(&screen);
        // Made from the screen DC: a new memory DC holds a monochrome bitmap, and a bitmap
        // compatible with that would be monochrome too.
        rf::UniqueBitmap buffer(::CreateCompatibleBitmap(screen.GetSafeHdc(), 500, 720));
        const HGDIOBJ old = ::SelectObject(memory.GetSafeHdc(), buffer.get());
        for (int round = 0; round < rounds; ++round) {
            // Down by wheel notches (6 thumb pixels each), back up by spin clicks (80 pixels).
            list.SetScrollPos(0);
            while (list.GetScrollPos() < end) {
                // The thumb's place before the notch, compared after the repaint to see whether
                // the notch still moved anything.
                const int before = list.GetThumbRect().top;
                const double start = Now();
                // The wheel delta is the signed high word: -120 goes in as 0xFF88, one notch down.
                // SendMessage returns after the list has handled it, so the scrolling is part of
                // the frame.
                list.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
                // RDW_UPDATENOW paints before the call returns. With invalidation alone the paint
                // would wait for a message loop, which this program does not run, and the clock
                // would miss it.
                list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
                wheel.push_back(Now() - start);
                // A notch that no longer moves the thumb ends the loop, which could otherwise spin
                // for good just short of end. That last frame has already been counted.
                if (list.GetThumbRect().top == before) break;
            }
            while (list.GetScrollPos() > 0) {
                const double start = Now();
                // The last step may ask for a position below zero: from 200 the requests are 120,
                // 40 and -40. The loop stops at zero or less.
                list.SetScrollPos(list.GetScrollPos() - 80);
                list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
                spin.push_back(Now() - start);
            }
            for (int pos = 0; pos <= end; pos += 37) {
                list.SetScrollPos(pos);
                // The clock starts after SetScrollPos, so this series holds the drawing without
                // the scrolling or the copy to the screen.
                const double start = Now();
                list.Render(memory);
                render.push_back(Now() - start);
            }
            // The top: the open strip with a page of eight chapters in view.
            list.SetScrollPos(0);
            for (int i = 0; i < 50; ++i) {
                const double start = Now();
                list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
                top.push_back(Now() - start);
            }
        }
        {
            // A second list without titles, drawn into the same memory DC: what the bar and
            // background cost before any row is added. The height of 3000 is set by hand, since no
            // titles supply one, and exceeds the 720 in view.
            CTitleScroll empty; empty.Init(CRect(0, 0, 500, 720), &page);
            empty.SetImage(kTitlePartTrack, (skin + L"Common\\Default_Slider_BK_V.png").c_str());
            empty.SetImage(kTitlePartThumb, (skin + L"Common\\Default_Slider_Thumb_V.png").c_str());
            empty.SetContentHeight(3000);
            std::vector<double> e;
            for (int i = 0; i < 50; ++i) { const double t = Now(); empty.Render(memory); e.push_back(Now() - t); }
            Print("bar and background", e);
            empty.DestroyWindow();
        }
        ::SelectObject(memory.GetSafeHdc(), old);
        Print("wheel step + repaint", wheel);
        Print("spin step + repaint", spin);
        Print("drawing alone (memory DC)", render);
        Print("repaint with the strip open", top);
        // Teardown runs backwards: the list before its parent page, then the globals, then the
        // locals they point at as the block closes, and GDI+ last.
        list.DestroyWindow();
        page.DestroyWindow();
        g_pLangStringTable = nullptr;
        g_pInterOpFile = nullptr;
    }
    ::DeleteFileW(interOpPath.c_str());
    Gdiplus::GdiplusShutdown(token);
    return 0;
}
