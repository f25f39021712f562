// The menu designer host "LayoutloomHost.dll" as the tests and the demo host use it. DoModal reads
// the interop file (refusing one without its header), shows the template's name and its buttons'
// thumbnails, and saves: to this page or to all pages in place in the work folder ("MenuFolder"),
// or as a new custom menu below the user's custom-menus folder. "Save as new" keeps the dialog
// open (the user may go on and save in place or close); each written file goes to the callback.
#include "core/LayoutloomHost.h"
#include "host/layoutloom/LayoutloomDialog.h"
#include "host/layoutloom/LayoutloomInterop.h"

#include <new>
#include <string>
#include <vector>

namespace {

using namespace rf::layoutloom;

HINSTANCE g_instance = nullptr;
// The dimmer is told through a posted message, so opening the dialog never waits for it.
constexpr UINT kFadeShow = WM_USER + 10000;   // the dimmer's "show yourself"
// Checked against the file's size before a picture is decoded, so a huge file named in the interop
// text is turned down early.
constexpr size_t kMaxPictureBytes = 4 << 20;
constexpr int kPictureSlots = 8;

// One object serves one dialog at a time: DoModal fills the members from the interop file, and the
// dialog handlers read them back through the pointer kept in the window. SetNewMenu has to come
// before DoModal, which uses the flag for the fallback name and for the buttons that may be
// pressed.
class Host final : public ILayoutloomHost {
public:
    explicit Host(std::wstring runtime) : m_runtime(std::move(runtime)) {}

    void STDMETHODCALLTYPE Reserved0() override {}
    void STDMETHODCALLTYPE Reserved2() override {}
    void STDMETHODCALLTYPE SetNewMenu(int newMenu) override { m_newMenu = newMenu != 0; }
    void STDMETHODCALLTYPE SetFileCallback(LayoutloomFileCallback callback, void* context) override {
        m_callback = callback;
        m_context = context;
    }

    // Returns 1 when something was written, even if the result's message says cancelled, as it
    // does after "save as new" alone. The result is reset and marked cancelled first, so an
    // unreadable interop file or a plain close leaves a valid answer. The call blocks until the
    // dialog ends.
    int STDMETHODCALLTYPE DoModal(HWND owner, HWND dimmer, LPCWSTR interopPath, LayoutloomResult* result) override {
        if (!result) return 0;
        *result = LayoutloomResult();
        result->messageId = kLayoutloomCancel;
        if (!interopPath || !ReadInteropFile(interopPath, &m_interop)) return 0;
        m_result = result;
        m_dimmer = dimmer;
        std::wstring work = m_interop.Value(L"MenuFolder");
        // ReadTemplateFacts and WriteTemplateFolder append file names directly, so the folder must
        // end in a backslash. An empty value stays empty, because a lone backslash would mean the
        // root of the current drive.
        if (!work.empty() && work.back() != L'\\') work += L'\\';
        m_work = work;
        m_facts = ReadTemplateFacts(m_work, m_newMenu ? L"New menu" : L"Menu");
        // A missing key yields an empty string, which these conversions turn into 0.
        m_duration = _wtoi64(m_interop.Value(L"MenuDuration").c_str());
        result->templateIndex = _wtoi(m_interop.Value(L"TemplateIndex").c_str());
        result->layoutIndex = _wtoi(m_interop.Value(L"LayoutIndex").c_str());
        ::DialogBoxParamW(g_instance, MAKEINTRESOURCEW(IDD_LAYOUTLOOM), owner, &Host::Proc,
                          reinterpret_cast<LPARAM>(this));
        // The static controls only borrow the bitmaps, so they are deleted here, after the dialog
        // and its controls are gone.
        for (HBITMAP bitmap : m_pictures) ::DeleteObject(bitmap);
        m_pictures.clear();
        m_result = nullptr;
        return result->saved ? 1 : 0;
    }

private:
    static INT_PTR CALLBACK Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
        // The object's pointer arrives with WM_INITDIALOG. Messages sent earlier, such as
        // WM_SETFONT, find no pointer and are left to the default handling.
        if (message == WM_INITDIALOG) ::SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        auto* self = reinterpret_cast<Host*>(::GetWindowLongPtrW(dialog, DWLP_USER));
        if (!self) return FALSE;
        switch (message) {
        case WM_INITDIALOG:
            self->Init(dialog);
            return TRUE;
        case WM_COMMAND:
            self->Command(dialog, LOWORD(wParam));
            return TRUE;
        case WM_CLOSE:
            ::EndDialog(dialog, IDCANCEL);
            return TRUE;
        default:
            return FALSE;
        }
    }

    void Init(HWND dialog) {
        if (m_dimmer) ::PostMessageW(m_dimmer, kFadeShow, 0, 0);
        ::SetDlgItemTextW(dialog, IDC_LL_NAME, (L"Template: " + m_facts.name).c_str());
        const std::wstring buttons = std::to_wstring(m_interop.thumbnails.size()) + L" button(s) on this page";
        ::SetDlgItemTextW(dialog, IDC_LL_BUTTONS, buttons.c_str());
        // Hides the slots without a button: three thumbnails hide slots 3 to 7. With eight or more
        // the loop does nothing, and the next one stops at the eighth.
        for (size_t i = m_interop.thumbnails.size(); i < kPictureSlots; ++i)
            ::ShowWindow(::GetDlgItem(dialog, IDC_LL_THUMB_FIRST + static_cast<int>(i)), SW_HIDE);
        for (size_t i = 0; i < m_interop.thumbnails.size() && i < kPictureSlots; ++i) {
            HBITMAP bitmap = LoadPicture(m_interop.thumbnails[i]);
            // A picture that fails to load leaves its slot visible but blank, so the later
            // pictures keep their own button's position.
            if (!bitmap) continue;
            m_pictures.push_back(bitmap);
            ::SendDlgItemMessageW(dialog, IDC_LL_THUMB_FIRST + static_cast<int>(i), STM_SETIMAGE, IMAGE_BITMAP,
                                  reinterpret_cast<LPARAM>(bitmap));
        }
        // A new menu has no template in place to change.
        const BOOL inPlace = !m_newMenu && !m_work.empty();
        ::EnableWindow(::GetDlgItem(dialog, IDC_LL_SAVE_PAGE), inPlace);
        ::EnableWindow(::GetDlgItem(dialog, IDC_LL_SAVE_ALL), inPlace);
    }

    // Returns null for an empty path, a folder, a missing file or one above the limit. Any other
    // file is scaled to 48 by 36, and the caller owns the bitmap.
    static HBITMAP LoadPicture(const std::wstring& path) {
        WIN32_FILE_ATTRIBUTE_DATA data = {};
        if (path.empty() || !::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) ||
            (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || data.nFileSizeHigh || data.nFileSizeLow > kMaxPictureBytes)
            return nullptr;
        return static_cast<HBITMAP>(::LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 48, 36, LR_LOADFROMFILE));
    }

    // Runs on the dialog's thread while the dialog is open. Each path points into Save's local
    // list, so a callback that wants to keep it must copy it.
    void Report(const std::vector<std::wstring>& files) {
        for (const std::wstring& file : files)
            if (m_callback) m_callback(file.c_str(), m_context);
    }

    void Save(const std::wstring& folder, INT32 messageId) {
        std::vector<std::wstring> files;
        // The list, not the return value, decides what follows: one file written is enough for the
        // folder to count as saved, and none leaves the earlier result untouched.
        WriteTemplateFolder(folder, m_facts, m_duration, &files);
        Report(files);
        if (files.empty()) return;
        // Cuts the path to MAX_PATH - 1 characters and always terminates it. A later save replaces
        // the path of an earlier one.
        lstrcpynW(m_result->path, folder.c_str(), MAX_PATH);
        m_result->saved = 1;
        m_result->messageId = messageId;
    }

    void Command(HWND dialog, UINT id) {
        switch (id) {
        case IDC_LL_SAVE_PAGE:
        case IDC_LL_SAVE_ALL:
            // Init disables both buttons in this case; the test here also covers a command that
            // arrives some other way.
            if (m_newMenu || m_work.empty()) return;
            Save(m_work, id == IDC_LL_SAVE_PAGE ? kLayoutloomModify : kLayoutloomModifyAll);
            ::EndDialog(dialog, IDOK);
            return;
        case IDC_LL_SAVE_NEW: {
            const std::wstring folder = NewTemplateFolder(CustomMenusFolder(), L"Custom menu");
            if (folder.empty()) return;
            TemplateFacts facts = m_facts;
            // The folder ends in a backslash, which is dropped before the last part is taken:
            // "...\Custom menu 3\" gives the name "Custom menu 3".
            facts.name = folder.substr(0, folder.size() - 1);
            facts.name = facts.name.substr(facts.name.find_last_of(L'\\') + 1);
            // Save writes from m_facts, so the new name is lent to it for this one call. The
            // second swap restores the template's own name, which a later save in place must
            // write.
            std::swap(facts, m_facts);
            // Reported as cancelled because the open template itself has not changed; the saved
            // flag and the path still tell the caller about the new menu.
            Save(folder, kLayoutloomCancel);
            std::swap(facts, m_facts);
            return;
        }
        case IDCANCEL:
            // A menu saved as new stays saved: the result keeps its folder, marked cancelled.
            m_result->messageId = kLayoutloomCancel;
            ::EndDialog(dialog, IDCANCEL);
            return;
        default:
            return;
        }
    }

    std::wstring m_runtime;
    bool m_newMenu = false;
    LayoutloomFileCallback m_callback = nullptr;
    void* m_context = nullptr;
    Interop m_interop;
    // The caller's structure, set only while DoModal shows the dialog.
    LayoutloomResult* m_result = nullptr;
    HWND m_dimmer = nullptr;
    // Empty or ending in a backslash.
    std::wstring m_work;
    TemplateFacts m_facts;
    LONGLONG m_duration = 0;
    std::vector<HBITMAP> m_pictures;
};

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    // The dialog template is a resource of this DLL, so its own instance handle is needed to find
    // it.
    if (reason == DLL_PROCESS_ATTACH) g_instance = instance;
    return TRUE;
}

// The caller owns the object and gives it back through ReleaseLayoutloomHost. A null folder is
// taken as an empty one.
extern "C" __declspec(dllexport) ILayoutloomHost* WINAPI GetLayoutloomHost(LPCWSTR runtimeFolder) {
    return new (std::nothrow) Host(runtimeFolder ? runtimeFolder : L"");
}

extern "C" __declspec(dllexport) void WINAPI ReleaseLayoutloomHost(ILayoutloomHost* host) {
    // The cast holds only for objects made by GetLayoutloomHost; null does nothing.
    delete static_cast<Host*>(host);
}
