/*
 * Puts the title list into a controlled setting and turns what it does into values a test can
 * compare. ModuleEnvironment points the two module globals at readers over a scratch interop.ini
 * and the shipped texts, and has to be alive while a ListHarness is in use. The harness builds a
 * page window and a list on it, then sends mouse messages straight to the list's window; the
 * list's notifications arrive in the page's WindowProc, which stores them in order. Painting goes
 * to a memory bitmap, so pixels can be read while the window stays hidden.
 */
#include "tests/panels/import/TitleListFixture.h"

#include "project/EngineRecords.h"
#include "skin/BitmapUtils.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace rf::test {
namespace {

// Wine shows the build machine's root as drive Z:.
std::wstring FromBuildMachine(const char* path) {
    // "/src/Skinpack/" becomes "Z:\src\Skinpack\". Each char is widened by itself, so the path has
    // to be plain ASCII.
    std::wstring out = L"Z:";
    for (const char* p = path; *p; ++p) out += *p == '/' ? L'\\' : static_cast<wchar_t>(*p);
    return out;
}

}  // namespace

// The folders are joined to RF_DATA_DIR by literal concatenation, so the macro has to be a string
// literal ending in a slash.
std::wstring ShippedSkinFolder() { return FromBuildMachine(RF_DATA_DIR "Skinpack/"); }
std::wstring ShippedLanguageFolder() { return FromBuildMachine(RF_DATA_DIR "Language/ENU/"); }

ModuleEnvironment::ModuleEnvironment(const std::wstring& skinFolder) {
    const std::wstring file = m_folder / L"interop.ini";
    // The byte order mark leads the text to mark it as UTF-16. The escape ends before "[", which
    // is no hex digit.
    EXPECT_TRUE(WriteUtf16(file, L"\xFEFF[InterOp]\nSkinFolder=" + skinFolder + L"\n"));
    m_reader = std::make_unique<CInterOpFile>(file.c_str());
    // The globals borrow the readers; the members own them. A second environment overwrites both
    // pointers, and its destructor leaves null rather than the earlier ones.
    g_pInterOpFile = m_reader.get();
    m_texts = std::make_unique<CLangStringTable>(ShippedLanguageFolder().c_str(), 0);
    g_pLangStringTable = m_texts.get();
}

// The body runs before the members are destroyed, so neither global ever points at a deleted
// reader.
ModuleEnvironment::~ModuleEnvironment() {
    g_pLangStringTable = nullptr;
    g_pInterOpFile = nullptr;
}

BOOL RecordingPage::CreatePage(int width, int height, bool visible) {
    // No owner and no activation: the page takes neither the focus nor a taskbar button while
    // tests run.
    if (!CreateEx(WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, AfxRegisterWndClass(0), L"page", WS_POPUP | WS_CLIPCHILDREN,
                  0, 0, width, height, nullptr, nullptr))
        return FALSE;
    if (visible) ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
    return TRUE;
}

std::vector<RecordingPage::Notice> RecordingPage::Of(UINT message) const {
    std::vector<Notice> found;
    for (const Notice& n : notices)
        if (n.message == message) found.push_back(n);
    return found;
}

std::vector<std::pair<UINT, WPARAM>> RecordingPage::Summary() const {
    std::vector<std::pair<UINT, WPARAM>> out;
    for (const Notice& n : notices) out.emplace_back(n.message, n.wParam);
    return out;
}

// Relies on the list's notification numbers lying between WM_TITLE_PLAY and WM_CHAPTER_SELECT;
// whatever is outside that range gets normal window handling.
LRESULT RecordingPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message >= WM_TITLE_PLAY && message <= WM_CHAPTER_SELECT) {
        // A size of (-1, -1) and an empty text mean that the message carried none.
        Notice n{message, wParam, lParam, {}, {-1, -1}};
        // lParam is a pointer in these two messages alone; WM_TITLE_MOVE, for one, carries a plain
        // index there.
        if (message == WM_TITLE_RENAME && lParam) n.text = reinterpret_cast<LPCWSTR>(lParam);
        if (message == WM_TITLE_PLAY && lParam) n.size = *reinterpret_cast<const POINT*>(lParam);
        notices.push_back(n);
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

ListHarness::ListHarness(int width, int height, bool visible) {
    // gtest's ASSERT macros cannot be used in a constructor, so a failure leaves m_ok false for
    // the test to check.
    if (!m_page.CreatePage(width, height, visible)) return;
    if (!m_list.Init(CRect(0, 0, width, height), &m_page)) return;
    const std::wstring skin = ShippedSkinFolder();
    m_list.SetImage(kTitlePartTrack, (skin + L"Common\\Default_Slider_BK_V.png").c_str());
    m_list.SetImage(kTitlePartSpinDown, (skin + L"Common\\Default_Slider_SPIN_D.png").c_str());
    m_list.SetImage(kTitlePartSpinUp, (skin + L"Common\\Default_Slider_SPIN_U.png").c_str());
    m_list.SetImage(kTitlePartThumb, (skin + L"Common\\Default_Slider_Thumb_V.png").c_str());
    m_ok = true;
}

void ListHarness::AddTitle(const wchar_t* name, DWORD kind, LONGLONG duration, int w, int h) {
    TitleInfo info;
    wcsncpy(info.wszName, name, MAX_PATH - 1);
    info.dwKind = kind;
    info.llDuration = duration;
    // A null bitmap stands for "no thumbnail". The duration counts 100-nanosecond units: the
    // default 600000000 is one minute.
    rf::UniqueBitmap thumbnail(w > 0 ? SolidPicture(w, h, RGB(40, 120, 200)) : nullptr);
    m_list.AddTitle(thumbnail.get(), &info);
}

std::vector<std::wstring> ListHarness::Names() {
    std::vector<std::wstring> names;
    for (int i = 0; i < m_list.GetCount(); ++i) names.emplace_back(m_list.GetItem(i)->GetText(kItemTextName));
    return names;
}

LRESULT ListHarness::Send(UINT message, WPARAM wParam, LPARAM lParam) {
    // SendMessage returns after the list has handled the message, so its notices can be checked on
    // the next line.
    return ::SendMessageW(hwnd(), message, wParam, lParam);
}

void ListHarness::Move(int x, int y, bool buttonDown) { Send(WM_MOUSEMOVE, buttonDown ? MK_LBUTTON : 0, MAKELPARAM(x, y)); }
void ListHarness::Press(int x, int y) { Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y)); }
void ListHarness::Release(int x, int y) { Send(WM_LBUTTONUP, 0, MAKELPARAM(x, y)); }
void ListHarness::Click(int x, int y) {
    Press(x, y);
    Release(x, y);
}

Picture ListHarness::Render() {
    Picture picture;
    CRect client;
    ::GetClientRect(hwnd(), &client);
    picture.width = client.Width();
    picture.height = client.Height();
    HBITMAP section = nullptr;
    void* bits = nullptr;
    // The negative height asks for a top-down bitmap, which makes row 0 the top row as Picture::At
    // expects. On failure the picture has its size but no pixels.
    if (!CreateDIB32(picture.width, -picture.height, &section, &bits) || !section) return picture;
    rf::UniqueBitmap owner(section);
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    const HGDIOBJ old = ::SelectObject(memory.GetSafeHdc(), section);
    m_list.Render(memory);
    ::GdiFlush();
    // GDI batches its drawing, hence the flush before the bits are read. Rows of 32-bit pixels
    // have no padding, so one copy takes them all.
    const DWORD* p = static_cast<const DWORD*>(bits);
    picture.pixels.assign(p, p + static_cast<size_t>(picture.width) * picture.height);
    ::SelectObject(memory.GetSafeHdc(), old);
    return picture;
}

HBITMAP SolidPicture(int w, int h, COLORREF colour) { return CreateSolidBitmap(colour, w, h); }

void SavePicturePng(const Picture& picture, const wchar_t* name) {
    Gdiplus::Bitmap bitmap(picture.width, picture.height, PixelFormat32bppRGB);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) bitmap.SetPixel(x, y, Gdiplus::Color(0xFF000000 | picture.At(x, y)));
    CLSID png;
    if (!FindImageEncoder(L"image/png", &png)) return;
    wchar_t folder[MAX_PATH] = L"";
    // A result of 0 means the variable is unset, and the temp folder is used.
    if (!::GetEnvironmentVariableW(L"RF_SCREENSHOT_DIR", folder, MAX_PATH)) ::GetTempPathW(MAX_PATH, folder);
    std::wstring path = folder;
    if (!path.empty() && path.back() != L'\\') path += L'\\';
    path += name;
    if (bitmap.Save(path.c_str(), &png, nullptr) == Gdiplus::Ok) wprintf(L"screenshot: %ls\n", path.c_str());
}

}  // namespace rf::test
