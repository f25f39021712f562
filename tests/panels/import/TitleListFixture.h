// The title list on its own: an import-page stand-in that records the list's notifications, the
// module's InterOp reader naming a skin folder, the shipped English texts, and helpers that drive
// the list with sent mouse messages and paint it into a bitmap of its own.
#pragma once

#include "core/InterOpFile.h"
#include "core/LangStringTable.h"
#include "panels/import/TitleScroll.h"
#include "platform/base/Unique.h"
#include "tests/support/GdiplusFixture.h"
#include "tests/support/Scratch.h"

#include <afxwin.h>

#include <memory>
#include <string>
#include <vector>

namespace rf::test {

// The shipped Skinpack and English texts, as Wine sees the build machine's files (drive Z:).
std::wstring ShippedSkinFolder();
std::wstring ShippedLanguageFolder();

// An InterOp file whose "SkinFolder" is skinFolder, installed as the module's reader, and the
// language table over the shipped texts; both removed afterwards.
class ModuleEnvironment {
public:
    explicit ModuleEnvironment(const std::wstring& skinFolder = ShippedSkinFolder());
    ~ModuleEnvironment();
    ModuleEnvironment(const ModuleEnvironment&) = delete;
    ModuleEnvironment& operator=(const ModuleEnvironment&) = delete;

private:
    ScratchFolder m_folder;
    std::unique_ptr<CInterOpFile> m_reader;
    std::unique_ptr<CLangStringTable> m_texts;
};

// The import page: a hidden pop-up that keeps each notification of the list, with the texts and
// sizes its pointers carry copied while they are valid.
class RecordingPage : public CWnd {
public:
    struct Notice {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        std::wstring text;   // WM_TITLE_RENAME
        POINT size;          // WM_TITLE_PLAY
    };

    BOOL CreatePage(int width, int height, bool visible = false);
    std::vector<Notice> notices;
    std::vector<Notice> Of(UINT message) const;
    // (message, wParam) of every notice, in order.
    std::vector<std::pair<UINT, WPARAM>> Summary() const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// 32-bit pixels of a rendered picture, 0x00RRGGBB, top row first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<DWORD> pixels;
    DWORD At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x] & 0xFFFFFF; }
};
constexpr DWORD Rgb(BYTE r, BYTE g, BYTE b) { return (DWORD(r) << 16) | (DWORD(g) << 8) | b; }

// A page with a list at (0, 0, width, height), the scroll-bar images handed over as the page
// does. ok() is false when something could not be made.
class ListHarness {
public:
    explicit ListHarness(int width = 500, int height = 600, bool visible = false);
    bool ok() const { return m_ok; }

    CTitleScroll& list() { return m_list; }
    RecordingPage& page() { return m_page; }
    HWND hwnd() const { return m_list.GetSafeHwnd(); }

    // A title with a solid thumbnail of w x h (none for w = 0).
    void AddTitle(const wchar_t* name, DWORD kind = 1, LONGLONG duration = 600000000, int w = 160, int h = 90);
    // Names of the items in list order.
    std::vector<std::wstring> Names();

    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    void Move(int x, int y, bool buttonDown = false);
    void Press(int x, int y);
    void Release(int x, int y);
    void Click(int x, int y);
    // Paints the list as WM_PAINT would, laying the items out (buttons shown or hidden).
    Picture Render();

private:
    RecordingPage m_page;
    CTitleScroll m_list;
    bool m_ok = false;
};

// A screen-compatible bitmap of w x h in one colour; the caller owns it.
HBITMAP SolidPicture(int w, int h, COLORREF colour);

// Saves a picture as PNG in RF_SCREENSHOT_DIR (else %TEMP%) and prints where.
void SavePicturePng(const Picture& picture, const wchar_t* name);

}  // namespace rf::test
