// What the burn dialog adds to a folder burn: the simulated engine writes a DVD project of four
// 128 MiB titles (about 512 MB) into a fresh folder through CBurnDlg::OnBurn (the checks, the
// one-pass progress dialog, a callback with a message pump at every megabyte), beside the same
// job run alone (a callback that only answers 1) and a plain CopyFile copy of the tree that
// burn produced. Prints the times, MB/s and the callbacks.
//   burn_bench.exe [rounds]
#include "burn/BurnDlg.h"

#include "burn/BurnMessageBox.h"
#include "burn/MachineShutdown.h"
#include "core/FolderTree.h"
#include "core/OptionValues.h"
#include "data/Skinpack/Resource.h"
#include "host/engine/SimEngine.h"
#include "platform/base/Unique.h"
#include "platform/skinplan/Skinplan.h"
#include "project/Cinebay.h"
#include "project/CodeSets.h"
#include "project/DataManager.h"

#include <gdiplus.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr ULONGLONG kTitleBytes = 128ull * 1024 * 1024;
constexpr int kTitles = 4;

// Milliseconds from the performance counter. The frequency is fixed while the system runs, so it
// is read once.
double Now() {
    static LARGE_INTEGER frequency = [] { LARGE_INTEGER f; ::QueryPerformanceFrequency(&f); return f; }();
    LARGE_INTEGER counter;
    ::QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// Sorts its own copy, so the caller's order stays. With an even count it takes the upper of the
// two middle values: for four it is v[2]. An empty list gives 0.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// Questions are answered yes, everything else OK; nothing shows.
int AnswerBox(HWND, LPCWSTR, LPCWSTR, UINT type) { return (type & 0xF) == MB_YESNO ? IDYES : IDOK; }

// Nothing here may shut the machine down.
BOOL NoToken(DWORD, HANDLE*) { return FALSE; }
BOOL NoLookup(LPCWSTR, LUID*) { return FALSE; }
BOOL NoAdjust(HANDLE, TOKEN_PRIVILEGES*) { return FALSE; }
void NoClose(HANDLE) {}
BOOL NoExit(UINT, DWORD) { return FALSE; }

// Does no work of its own, so the lone job's time holds no dialog or message pump.
int CALLBACK GoOn(void*, int, int, int, int) { return 1; }

// Copies a folder with its subfolders and returns the bytes of the files that were copied; a file
// that fails adds nothing, and a source that cannot be listed gives 0.
ULONGLONG CopyTree(const std::wstring& from, const std::wstring& to) {
    ::CreateDirectoryW(to.c_str(), nullptr);
    ULONGLONG bytes = 0;
    WIN32_FIND_DATAW fd;
    rf::UniqueFind find(::FindFirstFileW((from + L"\\*").c_str(), &fd));
    if (!find) return 0;
    do {
        const std::wstring name = fd.cFileName;
        // Following these two entries would recurse into the same folder or its parent without
        // end.
        if (name == L"." || name == L"..") continue;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            bytes += CopyTree(from + L"\\" + name, to + L"\\" + name);
        } else if (::CopyFileW((from + L"\\" + name).c_str(), (to + L"\\" + name).c_str(), FALSE)) {
            // The size comes in two 32-bit halves. The cast has to come before the shift, since a
            // 32-bit value cannot be shifted by 32; high 1 and low 0 give 4,294,967,296.
            bytes += (static_cast<ULONGLONG>(fd.nFileSizeHigh) << 32) | fd.nFileSizeLow;
        }
    } while (::FindNextFileW(find.get(), &fd));
    return bytes;
}

void RemoveFolder(const std::wstring& folder) {
    // The contents go first, because RemoveDirectoryW takes only an empty folder.
    DeleteDirectoryTree(folder.c_str());
    ::RemoveDirectoryW(folder.c_str());
}

struct BurnRun {
    CBurnDlg* dialog = nullptr;
    std::wstring folder;
    double ms = 0;
};
// A timer callback gets no pointer of the caller's, so the current run is handed over here. It
// points at a local of the round and is set just around DoModal.
BurnRun* g_run = nullptr;

// In the dialog's own loop: the folder, then Burn (the whole run happens inside), then Close.
void CALLBACK ClickBurn(HWND, UINT, UINT_PTR timer, DWORD) {
    ::KillTimer(nullptr, timer);
    // With the timer already gone, the message pump inside the burn cannot start this callback a
    // second time.
    const HWND dialog = g_run->dialog->GetSafeHwnd();
    ::SetDlgItemTextW(dialog, IDC_BURNDLG_EDIT_FOLDER, g_run->folder.c_str());
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_BURNDLG_EDIT_FOLDER, EN_KILLFOCUS),
                   reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDC_BURNDLG_EDIT_FOLDER)));
    // SendMessageW returns after the handler has finished, so the interval covers the whole burn
    // but not the entry of the folder above.
    const double start = Now();
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_BURNDLG_BTN_BURN, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDC_BURNDLG_BTN_BURN)));
    // Close is posted below, so the dialog handles it in its own loop once this callback has
    // returned.
    g_run->ms = Now() - start;
    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_BURNDLG_BTN_CANCEL, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDC_BURNDLG_BTN_CANCEL)));
}

// Turns the build's slash path into one on drive Z:, so "/a/skin/" becomes "Z:\a\skin\". File
// names are appended directly, so the path has to end in a slash.
std::wstring SkinFolder() {
    std::wstring skin = L"Z:";
    for (const char* p = RF_SKINPACK_DIR; *p; ++p) skin += *p == '/' ? L'\\' : static_cast<wchar_t>(*p);
    return skin;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    // Text that is no number reads as 0 and is raised to one round; without an argument there are
    // three.
    const int rounds = argc > 1 ? std::max(1, _wtoi(argv[1])) : 3;
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
    CreateOptionValues();
    // Both sets of calls are replaced before the first dialog exists, since a real message box
    // would wait for a user and stall the run. They are put back at the end.
    g_burnMessageCalls.show = &AnswerBox;
    g_machineShutdownCalls = {&NoToken, &NoLookup, &NoAdjust, &NoClose, &NoExit};
    DWORD folderOnly = 4;
    g_regBurnTargetOpt.Set(&folderOnly);
    g_regBurnTargetOpt.Save();

    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    const std::wstring root = std::wstring(temp) + L"rf_burn_bench";
    // Clears what an interrupted earlier run may have left.
    RemoveFolder(root);
    ::CreateDirectoryW(root.c_str(), nullptr);

    rf::ComPtr<rf::sim::CSimEngine> sim = rf::sim::CSimEngine::Create();
    for (int t = 0; t < kTitles; ++t) sim->Project().AddTitle(L"Title " + std::to_wstring(t + 1), 0, 60 * rf::sim::kSecond);
    sim->Project().workFolder = root + L"\\engine";
    ::CreateDirectoryW(sim->Project().workFolder.c_str(), nullptr);
    sim->Burn().titleFileBytes = kTitleBytes;
    int callbacks = 0;
    sim->Burn().onReport = [&callbacks](int, int) { ++callbacks; };
    rf::ComPtr<IOXUEngine> engine = sim->Get<IOXUEngine>();
    {
        // This inner block destroys the project data and the style before GDI+ is shut down.
        DataManager data(engine.get());
        Cinebay* project = data.GetCinebay();
        project->SetCapacityCode(CAP_4_7GB);
        const std::wstring skin = SkinFolder();
        CSkinplan style(skin.c_str(), (skin + L"DefaultStyle.xml").c_str(), nullptr, nullptr);

        std::vector<double> burns, alone, copies;
        ULONGLONG bytes = 0;
        for (int round = 0; round < rounds; ++round) {
            const std::wstring out = root + L"\\out";
            const std::wstring copy = root + L"\\copy";
            RemoveFolder(out);
            RemoveFolder(copy);
            // Both runs of a round report into this one counter, so the dialog's figure is saved
            // before the lone job starts.
            callbacks = 0;
            CBurnDlg dialog(nullptr, &style, skin.c_str(), (skin + L"Resource.h").c_str(), nullptr, project);
            BurnRun run;
            run.dialog = &dialog;
            run.folder = out;
            g_run = &run;
            ::SetTimer(nullptr, 0, 50, &ClickBurn);
            // The 50 ms timer has no window, so this modal loop dispatches it to ClickBurn. The
            // call returns after the posted Close has been handled.
            dialog.DoModal();
            g_run = nullptr;
            burns.push_back(run.ms);

            double start = Now();
            // Has to come before the output folder is removed for the lone job, as it reads what
            // the dialog's burn wrote.
            bytes = CopyTree(out + L"\\My Video", copy);
            copies.push_back(Now() - start);

            // The job alone, into the folder the dialog's run left in the record.
            const int dialogCallbacks = callbacks;
            // Removed so that the lone job, like the dialog's burn, does not write over existing
            // files.
            RemoveFolder(out);
            rf::ComPtr<IOXUBurnJob> job = sim->Get<IOXUBurnJob>();
            job->SetProgressCallback(&GoOn, nullptr);
            start = Now();
            const HRESULT hr = job->Run();
            alone.push_back(Now() - start);
            job->SetProgressCallback(nullptr, nullptr);
            std::printf("round %d: OnBurn %8.1f ms (%d callbacks), job alone %8.1f ms (0x%08lX), plain copy %8.1f ms\n",
                        round + 1, run.ms, dialogCallbacks, alone.back(), static_cast<unsigned long>(hr), copies.back());
        }
        // Decimal megabytes: the four titles alone, 536,870,912 bytes, count as about 537 MB.
        const double mb = static_cast<double>(bytes) / 1e6;
        const double burn = Median(burns), job = Median(alone), plain = Median(copies);
        // 500 MB in 250 ms gives 2000 MB/s; a time of 0 gives 0 instead of a division by zero.
        auto rate = [mb](double ms) { return ms > 0 ? mb * 1000.0 / ms : 0.0; };
        std::printf("%.0f MB in %d files, median of %d: through OnBurn %.1f ms (%.1f MB/s), the job alone %.1f ms "
                    "(%.1f MB/s), plain copy %.1f ms (%.1f MB/s)\n",
                    mb, kTitles + 2, rounds, burn, rate(burn), job, rate(job), plain, rate(plain));
    }
    RemoveFolder(root);
    g_burnMessageCalls = RealBurnMessageCalls();
    g_machineShutdownCalls = RealMachineShutdownCalls();
    Gdiplus::GdiplusShutdown(token);
    ::CoUninitialize();
    return 0;
}
