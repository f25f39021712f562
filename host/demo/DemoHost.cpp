// The demo host: does what the editor does with the module. It writes an InterOp file, imports
// the quality profiles, registers the music library and the media components, loads
// Reelforge.dll through DllGetClassObject, hands it its community services (signed out), the
// simulated authoring engine, a parent window and its render bar, and drives IReelforge from its
// own message loop.
//   ReelforgeDemo.exe [--titles N] [--press ID]... [--click X,Y]... [--pick CLIP]... [--drop FILE]...
//                     [--screenshot FILE.png]
// --titles has the engine import N generated clips (0 to 99, default 3) before Create, so the
// project the module starts with has titles and the live menu preview shows their buttons.
// --press clicks the module's control of that id once the page has painted, as a user would
// (mouse over it, button down, button up); --click does the same at a point of the host window's
// client area (a tile of the template grid, which is no control); one after another in the order
// given. The screenshot follows the last click, also while a dialog the click opened is up.
// --drop drops the files (names of bin\DemoClips, or full paths) on the host window once the
// clicks are done, as Explorer would; the window accepts drops and hands each to the module as
// the editor does (command 7028 with the drop handle).
#include <windows.h>
#include <initguid.h>  // defines CLSID_Reelforge and IID_IReelforge here
#include "core/IReelforge.h"
#include "host/community/HostServicesStandIn.h"
#include "host/demo/DemoRenderBar.h"
#include "host/demo/DropFiles.h"
#include "host/engine/SimEngine.h"
#include "host/fxsieve/QsmPackage.h"
#include "platform/base/Result.h"
#include "platform/base/Unique.h"

#include <gdiplus.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <cstdio>
#include <memory>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The package installer finds this window by its class (rf::fxsieve::kHostWindowClass).
const wchar_t* const kWindowClass = rf::fxsieve::kHostWindowClass;
const UINT_PTR kScreenshotTimer = 1;
const UINT_PTR kPressTimer = 2;
const UINT kSettleMs = 1500;  // let the page paint before the screenshot
const UINT kPressMs = 400;    // between two clicks, and after the last before the screenshot
// --pick: the file dialog a click opened is answered with clips of bin\DemoClips\.
const UINT_PTR kPickTimer = 3;
const UINT kPickMs = 500;
// The template service's host: a name no resolver knows, so without a stand-in behind WinINet's
// proxy every request fails as it would offline.
const wchar_t kServiceHost[] = L"templates.test";
// The disc-menu site the online tile opens: a local address, so the demo reaches no real service.
const wchar_t kDiscMenuSiteUrl[] = L"http://localhost/disc-menus/";

struct DemoState {
    IReelforge* module = nullptr;
    rf::host::StandInAccountService account;   // signed out
    rf::host::StandInAddressService address;
    HMODULE dll = nullptr;
    std::wstring screenshot;
    std::vector<int> presses;   // control ids still to click, in order; -1 - n: clicks[n]
    std::vector<POINT> clicks;  // --click points, host client coordinates
    std::vector<std::wstring> picks;   // clip names for the file dialog (--pick)
    std::vector<std::wstring> drops;   // files dropped on the window after the clicks (--drop)
    int pickStage = 0;          // 0 open the folder, 1 choose the names, 2 wait for the run's end
    int quietTicks = 0;         // ticks without any dialog of the module
    int titles = 3;             // generated clips the engine imports before Create (--titles)
    bool created = false;
    std::unique_ptr<DemoRenderBar> renderBar;   // handed to the module after Create
};
DemoState g_demo;

std::wstring ExeFolder() {
    wchar_t path[MAX_PATH];
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    ::PathRemoveFileSpecW(path);
    return path;
}

// build/bin/ReelforgeDemo.exe -> <repository>\data, unless RF_DATA names another folder.
std::wstring DataFolder() {
    wchar_t env[MAX_PATH];
    if (::GetEnvironmentVariableW(L"RF_DATA", env, MAX_PATH) > 0) return env;
    wchar_t path[MAX_PATH];
    ::PathCombineW(path, ExeFolder().c_str(), L"..\\..\\data");
    return path;
}

void CALLBACK OnProgress(void*, UINT percent, LPCWSTR text) {
    wprintf(L"progress %3u%% %ls\n", percent, text ? text : L"");
    fflush(stdout);
}

void CALLBACK OnHostEvent(void*, UINT code, ULONG_PTR a, ULONG_PTR b) {
    wprintf(L"host event %u (%llu, %llu)\n", code, static_cast<unsigned long long>(a),
            static_cast<unsigned long long>(b));
    fflush(stdout);
}

// A shell folder with a trailing backslash, empty without one.
std::wstring ShellFolder(int csidl) {
    wchar_t folder[MAX_PATH] = L"";
    if (!::SHGetSpecialFolderPathW(nullptr, folder, csidl, TRUE) || !folder[0]) return std::wstring();
    return std::wstring(folder) + L"\\";
}

bool WriteInterOpFile(const std::wstring& path, const std::wstring& data) {
    // The menu designer's work folder lies below the user's application data (the module clears
    // it before every run); its custom menus go to the documents.
    const std::wstring appData = ShellFolder(CSIDL_APPDATA);
    const std::wstring documents = ShellFolder(CSIDL_PERSONAL);
    const std::wstring lines[] = {
        L"[InterOp]",
        L"MenuFolder=" + (appData.empty() ? std::wstring() : appData + L"Veltrane\\Framewright\\LayoutloomWork\\"),
        L"CustomFolder=" + (documents.empty() ? std::wstring() : documents + L"Veltrane\\Custom Menus\\3.0\\"),
        L"CustomMenuNameString=Custom Menus",
        L"FrameRate=0",
        L"SkinFolder=" + data + L"\\Skinpack",
        L"LanguageFolder=" + data + L"\\Language\\ENU\\",
        L"Language=ENU",
        L"Caller=FWT9",
        L"AllFormatFilter=*.mpg;*.mpeg;*.avi;*.wmv;*.mp4;*.m2ts;*.mts;*.mov;*.wav;*.mp3;*.jpg;*.png;*.bmp",
        L"AudioFormatFilter=*.wav;*.mp3;*.wma;*.m4a",
        L"ImageFormatFilter=*.jpg;*.jpeg;*.png;*.bmp;*.gif;*.tif",
        L"VideoFormatFilter=*.mpg;*.mpeg;*.avi;*.wmv;*.mp4;*.m2ts;*.mts;*.mov;*.wtv;*.dvr-ms",
    };
    std::wstring text = L"\xFEFF";
    for (const std::wstring& line : lines) text += line + L"\n";
    rf::UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    std::vector<BYTE> bytes;
    for (wchar_t ch : text) {
        bytes.push_back(static_cast<BYTE>(ch & 0xFF));
        bytes.push_back(static_cast<BYTE>(ch >> 8));
    }
    DWORD written = 0;
    return ::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

// As the editor's installer does: the quality profiles go into the machine's registry.
void ImportProfiles(const std::wstring& data) {
    const std::wstring reg = data + L"\\profile.reg";
    if (!::PathFileExistsW(reg.c_str())) {
        wprintf(L"demo: %ls not found, profiles not imported\n", reg.c_str());
        return;
    }
    std::wstring cmd = L"regedit.exe /S \"" + reg + L"\"";
    STARTUPINFOW si = {sizeof(si)};
    PROCESS_INFORMATION pi = {};
    if (::CreateProcessW(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        const rf::UniqueHandle process(pi.hProcess), thread(pi.hThread);
        ::WaitForSingleObject(process.get(), 30000);
    }
}

bool WriteValue(HKEY root, const wchar_t* key, const wchar_t* name, DWORD type, const void* data, DWORD size) {
    rf::UniqueHKey opened;
    return ::RegCreateKeyExW(root, key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, opened.put(), nullptr) == ERROR_SUCCESS &&
           ::RegSetValueExW(opened.get(), name, 0, type, static_cast<const BYTE*>(data), size) == ERROR_SUCCESS;
}

// As a machine with the music library has it: QuickTime 7 and the library's capability object
// (bin\MusicEngine.dll) registered; the music agent lies in bin\FWT32Agent\.
void RegisterMusicLibrary() {
    const DWORD quickTime = 0x07798000;
    if (!WriteValue(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Apple Computer, Inc.\\QuickTime", L"version", REG_DWORD, &quickTime,
                    sizeof(quickTime)))
        wprintf(L"demo: cannot write the QuickTime version\n");
    const std::wstring dll = ExeFolder() + L"\\MusicEngine.dll";
    const wchar_t key[] = L"Software\\Classes\\CLSID\\{C94AACEF-073B-45C3-ABD0-666B0B1073F0}\\InprocServer32";
    const wchar_t model[] = L"Apartment";
    // Wine 8's COM reads the machine-wide classes only; Windows merges the user's into them.
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        WriteValue(root, key, nullptr, REG_SZ, dll.c_str(), static_cast<DWORD>((dll.size() + 1) * sizeof(wchar_t)));
        WriteValue(root, key, L"ThreadingModel", REG_SZ, model, sizeof(model));
    }
}

// As a machine with the host's media components has them: the media-information component and
// the media-duration component (the audio preview player), both classes of bin\MediaInfo.dll.
void RegisterMediaComponents() {
    const std::wstring dll = ExeFolder() + L"\\MediaInfo.dll";
    const wchar_t* const keys[] = {
        L"Software\\Classes\\CLSID\\{877798C7-30B1-43A0-A87D-5754112DB079}\\InprocServer32",
        L"Software\\Classes\\CLSID\\{1419288E-551A-4F80-8C7C-16EF61420F12}\\InprocServer32",
    };
    const wchar_t model[] = L"Apartment";
    for (const wchar_t* key : keys)
        for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
            WriteValue(root, key, nullptr, REG_SZ, dll.c_str(), static_cast<DWORD>((dll.size() + 1) * sizeof(wchar_t)));
            WriteValue(root, key, L"ThreadingModel", REG_SZ, model, sizeof(model));
        }
}

// Clips to import with the import-videos button: bin\DemoClips\ holds a few files that the
// media-information stand-in describes (beside each a ".mediainfo"), one of them a recording of
// the TV that the converter stand-in (bin\Sundrydlg.dll) turns into an MPEG file.
void WriteDemoFile(const std::wstring& path, const char* text) {
    rf::UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                        nullptr));
    DWORD written = 0;
    if (!file || !::WriteFile(file.get(), text, static_cast<DWORD>(strlen(text)), &written, nullptr))
        wprintf(L"demo: cannot write %ls\n", path.c_str());
}

void WriteDemoClips() {
    const std::wstring folder = ExeFolder() + L"\\DemoClips";
    ::CreateDirectoryW(folder.c_str(), nullptr);
    struct Clip {
        const wchar_t* name;
        const char* description;
    };
    const Clip clips[] = {
        {L"Beach.mpg", "kind=1\nvideo=2\naudio=1\nduration=1200000000\n"},
        {L"Garden party.wmv", "kind=1\nvideo=6\naudio=8\nduration=900000000\n"},
        {L"Evening news.wtv", "kind=1\nvideo=2\naudio=1\nduration=1800000000\n"},
    };
    for (const Clip& clip : clips) {
        const std::wstring path = folder + L"\\" + clip.name;
        // A recording needs more than 1024 bytes for its converted copy to count.
        std::string body(4096, 'v');
        WriteDemoFile(path, body.c_str());
        WriteDemoFile(path + L".mediainfo", clip.description);
    }
    // A project of the host editor with two of the clips, written as the engine writes its files.
    rf::ComPtr<rf::sim::CSimEngine> editor = rf::sim::CSimEngine::Create();
    editor->Project().AddTitle(L"Beach", 0, 120 * rf::sim::kSecond, 2, folder + L"\\Beach.mpg");
    editor->Project().AddTitle(L"Garden party", 0, 90 * rf::sim::kSecond, 1, folder + L"\\Garden party.wmv");
    if (FAILED(editor->SaveProject(folder + L"\\Holiday.fws"))) wprintf(L"demo: cannot write Holiday.fws\n");
}

// --drop: the files, as Explorer drops them on the window (a name alone is one of bin\DemoClips).
void DropFiles(HWND hwnd) {
    std::vector<std::wstring> paths;
    for (const std::wstring& name : g_demo.drops)
        paths.push_back(name.find(L'\\') == std::wstring::npos ? ExeFolder() + L"\\DemoClips\\" + name : name);
    g_demo.drops.clear();
    HGLOBAL drop = rf::demo::MakeDropFiles(paths);
    if (!drop || !::PostMessageW(hwnd, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0)) {
        if (drop) ::GlobalFree(drop);
        wprintf(L"demo: cannot drop the files\n");
        return;
    }
    wprintf(L"demo: dropped %zu files\n", paths.size());
    fflush(stdout);
}

// A drop on the window goes to the module as the editor hands it over; the window frees it.
void OnDropFiles(HDROP drop) {
    if (g_demo.module && g_demo.created) {
        const HRESULT hr = g_demo.module->SendCommand(7028, reinterpret_cast<WPARAM>(drop), 0);
        wprintf(L"demo: drop handed over = 0x%08lX\n", static_cast<unsigned long>(hr));
        fflush(stdout);
    }
    ::DragFinish(drop);
}

// As the host's installer leaves it: the template-package installer, bin\Fxsieve.exe, named under
// the Quillshare key. It unpacks into bin\Templates, the simulated engine's library, and hands the
// template back to this window (WM_COPYDATA), which imports it.
void RegisterPackageInstaller() {
    const std::wstring installer = ExeFolder() + L"\\Fxsieve.exe";
    if (!WriteValue(HKEY_LOCAL_MACHINE, L"Software\\Veltrane\\Framewright\\9.0\\Quillshare", L"Fxsieve", REG_SZ,
                    installer.c_str(), static_cast<DWORD>((installer.size() + 1) * sizeof(wchar_t))))
        wprintf(L"demo: cannot name the package installer\n");
}

// The installer's report: the installed template's description, imported as the editor does.
LRESULT OnPackageInstalled(const COPYDATASTRUCT* data) {
    if (!data || data->dwData != rf::fxsieve::kImportedCode || !data->lpData || data->cbData < sizeof(wchar_t) ||
        data->cbData > MAX_PATH * sizeof(wchar_t) || data->cbData % sizeof(wchar_t) != 0)
        return FALSE;
    const std::wstring path(static_cast<const wchar_t*>(data->lpData), data->cbData / sizeof(wchar_t) - 1);
    if (path.find(L'\0') != std::wstring::npos || !g_demo.module || !g_demo.created) return FALSE;
    const HRESULT hr = g_demo.module->ImportFile(path.c_str());
    wprintf(L"demo: imported %ls = 0x%08lX\n", path.c_str(), static_cast<unsigned long>(hr));
    fflush(stdout);
    return TRUE;
}

int GetEncoderClsid(const wchar_t* mime, CLSID* clsid) {
    UINT count = 0, size = 0;
    Gdiplus::GetImageEncodersSize(&count, &size);
    if (size == 0) return -1;
    std::vector<BYTE> buffer(size);
    auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    Gdiplus::GetImageEncoders(count, size, codecs);
    for (UINT i = 0; i < count; ++i) {
        if (wcscmp(codecs[i].MimeType, mime) == 0) {
            *clsid = codecs[i].Clsid;
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Copies the window's client area from the screen and saves it as PNG.
bool SaveScreenshot(HWND hwnd, const std::wstring& path) {
    RECT rc;
    ::GetClientRect(hwnd, &rc);
    POINT origin = {0, 0};
    ::ClientToScreen(hwnd, &origin);
    const int w = rc.right, h = rc.bottom;
    if (w <= 0 || h <= 0) return false;
    rf::WindowDC screen(nullptr);
    rf::UniqueMemDC mem(::CreateCompatibleDC(screen.get()));
    rf::UniqueBitmap bmp(::CreateCompatibleBitmap(screen.get(), w, h));
    {
        rf::SelectedObject sel(mem.get(), bmp.get());
        ::BitBlt(mem.get(), 0, 0, w, h, screen.get(), origin.x, origin.y, SRCCOPY);
    }
    CLSID png;
    if (GetEncoderClsid(L"image/png", &png) < 0) return false;
    Gdiplus::Bitmap image(bmp.get(), nullptr);
    return image.Save(path.c_str(), &png, nullptr) == Gdiplus::Ok;
}

struct ControlSearch {
    int id;
    HWND found;
};

BOOL CALLBACK FindControl(HWND hwnd, LPARAM lParam) {
    auto* search = reinterpret_cast<ControlSearch*>(lParam);
    if (::GetDlgCtrlID(hwnd) != search->id || !::IsWindowVisible(hwnd)) return TRUE;
    search->found = hwnd;
    return FALSE;
}

// A user's click in the middle of the control: the mouse comes over it, the left button goes
// down and up again. Posted, so the control sees them from the message loop as real input.
void PressControl(HWND host, int id) {
    ControlSearch search = {id, nullptr};
    ::EnumChildWindows(host, FindControl, reinterpret_cast<LPARAM>(&search));
    if (!search.found) {
        wprintf(L"demo: no visible control %d to press\n", id);
        return;
    }
    RECT rc;
    ::GetClientRect(search.found, &rc);
    const LPARAM at = MAKELPARAM(rc.right / 2, rc.bottom / 2);
    ::PostMessageW(search.found, WM_MOUSEMOVE, 0, at);
    ::PostMessageW(search.found, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::PostMessageW(search.found, WM_LBUTTONUP, 0, at);
    wprintf(L"demo: pressed control %d\n", id);
    fflush(stdout);
}

// The same click at a point of the host's client area, to the window the user would hit there
// (a dialog above the host included).
void ClickAt(HWND host, POINT at) {
    POINT screen = at;
    ::ClientToScreen(host, &screen);
    HWND target = ::WindowFromPoint(screen);
    if (!target) return;
    POINT local = screen;
    ::ScreenToClient(target, &local);
    const LPARAM where = MAKELPARAM(local.x, local.y);
    ::PostMessageW(target, WM_MOUSEMOVE, 0, where);
    ::PostMessageW(target, WM_LBUTTONDOWN, MK_LBUTTON, where);
    ::PostMessageW(target, WM_LBUTTONUP, 0, where);
    wprintf(L"demo: clicked at %ld,%ld\n", at.x, at.y);
    fflush(stdout);
}

// A dialog a click left open ends as Cancel before the module goes: its modal loop runs in the
// module's code, which must not be unloaded under it.
BOOL CALLBACK CancelDialog(HWND hwnd, LPARAM) {
    wchar_t cls[16] = L"";
    ::GetClassNameW(hwnd, cls, 16);
    if (::IsWindowVisible(hwnd) && wcscmp(cls, L"#32770") == 0) ::PostMessageW(hwnd, WM_COMMAND, IDCANCEL, 0);
    return TRUE;
}

// --pick: a dialog-class window of this thread that is shown (the file dialog, a message box or
// a progress dialog of the module).
BOOL CALLBACK FindShownDialog(HWND hwnd, LPARAM lParam) {
    wchar_t name[16] = L"";
    ::GetClassNameW(hwnd, name, 16);
    if (wcscmp(name, L"#32770") != 0 || !::IsWindowVisible(hwnd)) return TRUE;
    *reinterpret_cast<HWND*>(lParam) = hwnd;
    return FALSE;
}

HWND ShownDialog() {
    HWND found = nullptr;
    ::EnumThreadWindows(::GetCurrentThreadId(), FindShownDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

// Types into the file dialog's name box and presses OK, as a user would: first the clip folder
// (the dialog opens it), then the quoted names. Then waits until no dialog of the module has been
// up for two ticks (the import and its update are over) before the screenshot.
void PickTick(HWND hwnd) {
    HWND dialog = ShownDialog();
    if (g_demo.pickStage < 2) {
        if (!dialog) return;
        const int kFileNameCombo = 0x47C, kFileNameEdit = 0x480;
        std::wstring text = ExeFolder() + L"\\DemoClips";
        if (g_demo.pickStage == 1) {
            // One name as it stands (a dialog for one file takes no quotes), several quoted.
            text.clear();
            if (g_demo.picks.size() == 1) text = g_demo.picks[0];
            else
                for (const std::wstring& name : g_demo.picks) text += L"\"" + name + L"\" ";
        }
        ::SetDlgItemTextW(dialog, kFileNameCombo, text.c_str());
        ::SetDlgItemTextW(dialog, kFileNameEdit, text.c_str());
        ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        wprintf(L"demo: file dialog given %ls\n", text.c_str());
        fflush(stdout);
        ++g_demo.pickStage;
        return;
    }
    g_demo.quietTicks = dialog ? 0 : g_demo.quietTicks + 1;
    if (g_demo.quietTicks < 2) return;
    ::KillTimer(hwnd, kPickTimer);
    g_demo.picks.clear();
    if (!g_demo.screenshot.empty()) ::SetTimer(hwnd, kScreenshotTimer, kPressMs, nullptr);
}

void ShutDownModule() {
    if (g_demo.module) {
        if (g_demo.created) g_demo.module->Show(0);
        g_demo.module->Destroy();
        g_demo.module->Release();
        g_demo.module = nullptr;
    }
    if (g_demo.dll) {
        auto canUnload = reinterpret_cast<HRESULT(STDAPICALLTYPE*)()>(::GetProcAddress(g_demo.dll, "DllCanUnloadNow"));
        if (canUnload) wprintf(L"demo: DllCanUnloadNow = 0x%08lX\n", static_cast<unsigned long>(canUnload()));
        ::FreeLibrary(g_demo.dll);
        g_demo.dll = nullptr;
    }
}

LRESULT CALLBACK HostWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_COPYDATA:
        return OnPackageInstalled(reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    case WM_DROPFILES:
        OnDropFiles(reinterpret_cast<HDROP>(wParam));
        return 0;
    case WM_SIZE:
        if (g_demo.module && g_demo.created) g_demo.module->Resize(LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_TIMER:
        if (wParam == kPressTimer) {
            if (!g_demo.presses.empty()) {
                const int next = g_demo.presses.front();
                if (next > 0) PressControl(hwnd, next);
                else ClickAt(hwnd, g_demo.clicks[static_cast<size_t>(-1 - next)]);
                g_demo.presses.erase(g_demo.presses.begin());
                ::SetTimer(hwnd, kPressTimer, kPressMs, nullptr);
                return 0;
            }
            ::KillTimer(hwnd, kPressTimer);
            if (!g_demo.drops.empty()) {
                // The drop's imports run under their dialogs; the screenshot waits for their end.
                DropFiles(hwnd);
                g_demo.pickStage = 2;
                ::SetTimer(hwnd, kPickTimer, kPickMs, nullptr);
            } else if (!g_demo.picks.empty()) ::SetTimer(hwnd, kPickTimer, kPickMs, nullptr);
            else if (!g_demo.screenshot.empty()) ::SetTimer(hwnd, kScreenshotTimer, kPressMs, nullptr);
            return 0;
        }
        if (wParam == kPickTimer) {
            PickTick(hwnd);
            return 0;
        }
        if (wParam == kScreenshotTimer) {
            ::KillTimer(hwnd, kScreenshotTimer);
            const bool ok = SaveScreenshot(hwnd, g_demo.screenshot);
            wprintf(L"demo: screenshot %ls %ls\n", g_demo.screenshot.c_str(), ok ? L"saved" : L"FAILED");
            ::EnumThreadWindows(::GetCurrentThreadId(), CancelDialog, 0);
            ::PostMessageW(hwnd, WM_CLOSE, 0, 0);
        }
        return 0;
    case WM_CLOSE:
        ShutDownModule();
        ::DestroyWindow(hwnd);
        return 0;
    case WM_DESTROY:
        ::PostQuitMessage(0);
        return 0;
    }
    return ::DefWindowProcW(hwnd, msg, wParam, lParam);
}

// N small clip files in a folder of the temporary folder, imported one after the other as the
// host's own import does; each becomes a title named after its file.
void ImportGeneratedClips(IUnknown* engine, int count) {
    rf::ComPtr<IOXUMediaList> media;
    if (!engine || FAILED(engine->QueryInterface(__uuidof(IOXUMediaList), media.put_void())) || !media) return;
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + L"ReelforgeDemoClips\\";
    ::CreateDirectoryW(folder.c_str(), nullptr);
    for (int i = 1; i <= count; ++i) {
        wchar_t name[32];
        swprintf(name, 32, L"Clip %02d.mpg", i);
        const std::wstring path = folder + name;
        {
            rf::UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                                FILE_ATTRIBUTE_NORMAL, nullptr));
            const char header[] = "\x00\x00\x01\xBA demo clip";
            DWORD written = 0;
            if (file) ::WriteFile(file.get(), header, sizeof(header), &written, nullptr);
        }
        const HRESULT hr = media->ImportFile(path.c_str(), 0, 0);
        if (FAILED(hr)) wprintf(L"demo: cannot import %ls: 0x%08lX\n", path.c_str(), static_cast<unsigned long>(hr));
    }
    wprintf(L"demo: %d clips imported\n", count);
    fflush(stdout);
}

HRESULT LoadModule(IReelforge** out) {
    const std::wstring dllPath = ExeFolder() + L"\\Reelforge.dll";
    g_demo.dll = ::LoadLibraryW(dllPath.c_str());
    if (!g_demo.dll) return HRESULT_FROM_WIN32(::GetLastError());
    auto getClassObject = reinterpret_cast<HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**)>(
        ::GetProcAddress(g_demo.dll, "DllGetClassObject"));
    if (!getClassObject) return HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
    rf::ComPtr<IClassFactory> factory;
    RF_RETURN_IF_FAILED(getClassObject(CLSID_Reelforge, IID_IClassFactory, factory.put_void()));
    return factory->CreateInstance(nullptr, IID_IReelforge, reinterpret_cast<void**>(out));
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    for (int i = 1; i < argc; ++i) {
        if (wcscmp(argv[i], L"--screenshot") == 0 && i + 1 < argc) {
            g_demo.screenshot = argv[++i];
        } else if (wcscmp(argv[i], L"--press") == 0 && i + 1 < argc) {
            wchar_t* end = nullptr;
            const long id = wcstol(argv[++i], &end, 10);
            if (end && *end == L'\0' && id > 0 && id <= 0xFFFF) g_demo.presses.push_back(static_cast<int>(id));
            else wprintf(L"demo: --press wants a control id, not %ls\n", argv[i]);
        } else if (wcscmp(argv[i], L"--click") == 0 && i + 1 < argc) {
            POINT at = {};
            if (swscanf(argv[++i], L"%ld,%ld", &at.x, &at.y) == 2) {
                g_demo.clicks.push_back(at);
                g_demo.presses.push_back(-static_cast<int>(g_demo.clicks.size()));
            } else {
                wprintf(L"demo: --click wants X,Y, not %ls\n", argv[i]);
            }
        } else if (wcscmp(argv[i], L"--pick") == 0 && i + 1 < argc) {
            g_demo.picks.push_back(argv[++i]);
        } else if (wcscmp(argv[i], L"--drop") == 0 && i + 1 < argc) {
            g_demo.drops.push_back(argv[++i]);
        } else if (wcscmp(argv[i], L"--titles") == 0 && i + 1 < argc) {
            wchar_t* end = nullptr;
            const long n = wcstol(argv[++i], &end, 10);
            if (end && *end == L'\0' && n >= 0 && n <= 99) g_demo.titles = static_cast<int>(n);
            else wprintf(L"demo: --titles wants 0 to 99, not %ls\n", argv[i]);
        }
    }
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    Gdiplus::GdiplusStartupInput gdiplusInput;
    ULONG_PTR gdiplusToken = 0;
    Gdiplus::GdiplusStartup(&gdiplusToken, &gdiplusInput, nullptr);  // the host starts GDI+

    const std::wstring data = DataFolder();
    ImportProfiles(data);
    RegisterMusicLibrary();
    RegisterMediaComponents();
    RegisterPackageInstaller();
    WriteDemoClips();
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    const std::wstring interOp = std::wstring(temp) + L"ReelforgeDemo_InterOp.ini";
    if (!WriteInterOpFile(interOp, data)) wprintf(L"demo: cannot write %ls\n", interOp.c_str());

    WNDCLASSEXW wc = {sizeof(wc)};
    wc.lpfnWndProc = HostWndProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
    wc.lpszClassName = kWindowClass;
    ::RegisterClassExW(&wc);
    RECT frame = {0, 0, 1024, 768};
    ::AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
    HWND hwnd = ::CreateWindowExW(0, kWindowClass, L"Framewright - Create Disc (demo host)",
                                  WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 20, 20, frame.right - frame.left,
                                  frame.bottom - frame.top, nullptr, nullptr, wc.hInstance, nullptr);
    ::DragAcceptFiles(hwnd, TRUE);
    ::ShowWindow(hwnd, SW_SHOW);
    ::UpdateWindow(hwnd);

    int rc = 0;
    HRESULT hr = LoadModule(&g_demo.module);
    if (FAILED(hr)) {
        wprintf(L"demo: cannot load the module: 0x%08lX\n", static_cast<unsigned long>(hr));
        rc = 2;
    } else {
        rf::ComPtr<IUnknown> engine;
        hr = CreateSimulatedEngine(engine.put());
        if (FAILED(hr)) wprintf(L"demo: no simulated engine: 0x%08lX\n", static_cast<unsigned long>(hr));
        else if (g_demo.titles > 0) ImportGeneratedClips(engine.get(), g_demo.titles);
        g_demo.module->SetProgressCallback(OnProgress, nullptr);
        g_demo.module->SetHostCallback(OnHostEvent, nullptr);
        g_demo.address.SetServerName(kHostServerRequests, kServiceHost);
        g_demo.address.SetServerName(kHostServerPages, kServiceHost);
        g_demo.address.SetMemberServerName(kServiceHost);
        g_demo.address.SetUrl(2, kDiscMenuSiteUrl);
        g_demo.module->SetHostGlobals(&g_demo.account, &g_demo.address);
        RECT client;
        ::GetClientRect(hwnd, &client);
        hr = g_demo.module->Create(hwnd, &client, engine.get(), interOp.c_str());
        wprintf(L"demo: Create = 0x%08lX\n", static_cast<unsigned long>(hr));
        g_demo.created = SUCCEEDED(hr);
        if (g_demo.created) {
            // The module takes the bar when it is shown and gives it back when it is hidden.
            g_demo.renderBar = std::make_unique<DemoRenderBar>(hwnd);
            g_demo.module->SetHostValue(reinterpret_cast<ULONG_PTR>(static_cast<IHostRenderBar*>(g_demo.renderBar.get())));
            g_demo.module->Show(1);
        }
        else rc = 3;
    }
    // The clicks, then the screenshot, once the page has painted.
    if (!g_demo.presses.empty() || !g_demo.drops.empty()) ::SetTimer(hwnd, kPressTimer, kSettleMs, nullptr);
    else if (!g_demo.screenshot.empty()) ::SetTimer(hwnd, kScreenshotTimer, kSettleMs, nullptr);

    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (g_demo.module && g_demo.module->PreTranslateMessage(&msg) == S_OK) continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    ShutDownModule();
    g_demo.renderBar.reset();
    Gdiplus::GdiplusShutdown(gdiplusToken);
    ::CoUninitialize();
    return rc;
}
