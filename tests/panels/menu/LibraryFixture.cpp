/*
 * Sets the stage for tests that draw with a skin: it writes solid-colour PNG strips, an XML text
 * file and an ini file into a scratch folder, and supplies two message-logging windows and a
 * readable memory bitmap. SetUp writes the files before it creates the objects that are given
 * their paths, then publishes these through the globals g_pLangStringTable and g_pInterOpFile. The
 * fixture's members own the objects, so TearDown destroys the windows and clears both globals
 * before the members go. WriteStrip and WriteImage turn a pixel position into a colour from the
 * tables here, and Canvas::At turns a drawn pixel back into such a colour for comparison.
 */
#include "tests/panels/menu/LibraryFixture.h"

#include "tests/support/LangFiles.h"
#include "tests/support/Skinpack.h"

#include <gtest/gtest.h>

namespace rf::test {

const COLORREF kRowFrames[8] = {RGB(0x10, 0x20, 0x80), RGB(0x10, 0x80, 0x20), RGB(0x80, 0x10, 0x20),
                                RGB(0x44, 0x44, 0x44), RGB(0x30, 0x40, 0xC0), RGB(0x30, 0xC0, 0x40),
                                RGB(0xC0, 0x30, 0x40), RGB(0x66, 0x66, 0x66)};
const COLORREF kTileFrames[8] = {RGB(0x20, 0x20, 0x90), RGB(0x20, 0x90, 0x20), RGB(0x90, 0x20, 0x20),
                                 RGB(0x50, 0x50, 0x50), RGB(0x40, 0x40, 0xD0), RGB(0x40, 0xD0, 0x40),
                                 RGB(0xD0, 0x40, 0x40), RGB(0x70, 0x70, 0x70)};
const COLORREF kTrackSlices[3] = {RGB(0xA0, 0x00, 0xA0), RGB(0x00, 0xA0, 0xA0), RGB(0xA0, 0xA0, 0x00)};
const COLORREF kThumbBodies[4] = {RGB(0xF0, 0x80, 0x00), RGB(0xF0, 0xC0, 0x00), RGB(0xF0, 0x00, 0x80),
                                  RGB(0x80, 0x80, 0x80)};
const COLORREF kThumbCap = RGB(0xE0, 0xE0, 0xE0);
const COLORREF kSpinUpFrames[4] = {RGB(0x01, 0x50, 0x50), RGB(0x02, 0x60, 0x60), RGB(0x03, 0x70, 0x70),
                                   RGB(0x04, 0x80, 0x80)};
const COLORREF kSpinDownFrames[4] = {RGB(0x50, 0x50, 0x01), RGB(0x60, 0x60, 0x02), RGB(0x70, 0x70, 0x03),
                                     RGB(0x80, 0x80, 0x04)};
const wchar_t kDownloadTip[] = L"More templates online";

namespace {

// A COLORREF keeps red in its lowest byte, a 32-bit bitmap pixel keeps blue there, so the two are
// swapped and alpha is set to opaque. RGB(0x10, 0x20, 0x80) becomes 0xFF102080.
DWORD Argb(COLORREF c) { return 0xFF000000 | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

bool WriteStrip(const std::wstring& path, int width, int height, const COLORREF* frames, int count) {
    // The integer division picks the frame: at width 134, x = 267 is still in frame 1 and x = 268
    // starts frame 2. frames needs at least count entries.
    return WriteImage(path, width * count, height, [&](int x, int) { return frames[x / width]; });
}

}  // namespace

BOOL Recorder::Make(CWnd* parent, const RECT& rect) {
    // Only a child gets WS_VISIBLE; under a hidden pop-up it has the style but still does not
    // appear on the screen.
    const DWORD style = parent ? WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN : WS_POPUP | WS_CLIPCHILDREN;
    return CreateEx(0, AfxRegisterWndClass(0), L"recorder", style, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, parent ? parent->GetSafeHwnd() : nullptr, nullptr);
}

std::vector<Recorder::Received> Recorder::Of(UINT message) const {
    std::vector<Received> found;
    for (const Received& r : log)
        if (r.message == message) found.push_back(r);
    return found;
}

LRESULT Recorder::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Noted before it is handled, so messages sent from inside the handling stand after the one
    // that caused them.
    log.push_back({message, wParam, lParam});
    return CWnd::WindowProc(message, wParam, lParam);
}

Canvas::Canvas(int width, int height, COLORREF fill) : m_width(width), m_height(height) {
    BITMAPINFO info = {};
    // The negative height makes row 0 the top row, which lets At compute its index as y * width +
    // x.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB};
    void* bits = nullptr;
    m_section.reset(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    m_bits = static_cast<DWORD*>(bits);
    m_dc.Attach(::CreateCompatibleDC(nullptr));
    // The DC's own bitmap is kept because the destructor has to put it back.
    m_previous = ::SelectObject(m_dc.GetSafeHdc(), m_section.get());
    m_dc.FillSolidRect(0, 0, width, height, fill);
}

Canvas::~Canvas() {
    // GDI does not delete a bitmap that is still selected into a DC, so the section is taken out
    // before m_section frees it.
    if (m_previous) ::SelectObject(m_dc.GetSafeHdc(), m_previous);
    m_dc.DeleteDC();
}

COLORREF Canvas::At(int x, int y) const {
    // A COLORREF made by RGB() has a zero top byte, so this value differs from every such colour
    // and Solid fails for an area that reaches outside the canvas.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height || !m_bits) return 0xFFFFFFFF;
    ::GdiFlush();
    // GDI may batch its drawing; the flush just before makes this direct read see the finished
    // pixels.
    const DWORD p = m_bits[static_cast<size_t>(y) * m_width + x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

bool Canvas::Solid(const RECT& area, COLORREF colour) const {
    // Right and bottom are exclusive, as in any RECT, and an empty area counts as solid.
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (At(x, y) != colour) return false;
    return true;
}

bool Canvas::Save(const std::wstring& path) const {
    ::GdiFlush();
    std::vector<DWORD> pixels(m_bits, m_bits + static_cast<size_t>(m_width) * m_height);
    // Plain GDI drawing leaves the fourth byte at zero, which a PNG would show as transparent.
    for (DWORD& p : pixels) p |= 0xFF000000;
    return WritePng(path, m_width, m_height, pixels);
}

bool WriteImage(const std::wstring& path, int width, int height, const std::function<COLORREF(int, int)>& colour) {
    std::vector<DWORD> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels[static_cast<size_t>(y) * width + x] = Argb(colour(x, y));
    return WritePng(path, width, height, pixels);
}

HBITMAP MakePicture(int width, int height, COLORREF colour) {
    BITMAPINFO info = {};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB};
    void* bits = nullptr;
    // The caller owns the returned bitmap and has to delete it. It is a section, so GetObject
    // gives access to its pixels.
    HBITMAP picture = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!picture) return nullptr;
    auto* p = static_cast<DWORD*>(bits);
    for (int i = 0; i < width * height; ++i) p[i] = Argb(colour);
    return picture;
}

void LibraryTest::SetUp() {
    GdiplusFixture::SetUp();
    m_skin = m_scratch.Path() + L"skin\\";
    ASSERT_TRUE(::CreateDirectoryW(m_skin.c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW((m_skin + L"Common").c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW((m_skin + L"MenuPanel").c_str(), nullptr));
    ASSERT_TRUE(WriteStrip(m_skin + L"MenuPanel\\btn_folder_content_s.png", 134, 22, kRowFrames, 8));
    ASSERT_TRUE(WriteStrip(m_skin + L"Common\\template thumbnail.png", 101, 88, kTileFrames, 8));
    ASSERT_TRUE(WriteStrip(m_skin + L"Common\\Default_Slider_SPIN_U.png", 16, 14, kSpinUpFrames, 4));
    ASSERT_TRUE(WriteStrip(m_skin + L"Common\\Default_Slider_SPIN_D.png", 16, 14, kSpinDownFrames, 4));
    // The 120 rows fall into three slices of 40: row 39 has the first colour, row 40 the second.
    ASSERT_TRUE(WriteImage(m_skin + L"Common\\Default_Slider_BK_V.png", 16, 120,
                           [](int, int y) { return kTrackSlices[y / 40]; }));
    // Caps of three rows at both ends of each frame; row 3 and rows 5 to 36 never show.
    ASSERT_TRUE(WriteImage(m_skin + L"Common\\Default_Slider_Thumb_V.png", 64, 40, [](int x, int y) {
        // x / 16 picks one of the four frames, so x = 33 on row 4 gets kThumbBodies[2]. The
        // remaining rows have a colour found in none of the tables, which makes a wrongly sampled
        // row stand out.
        if (y < 3 || y >= 37) return kThumbCap;
        return y == 4 ? kThumbBodies[x / 16] : RGB(0x12, 0x34, 0x56);
    }));
    const std::wstring language = m_scratch.Path() + L"lang\\";
    ASSERT_TRUE(::CreateDirectoryW(language.c_str(), nullptr));
    ASSERT_TRUE(WriteXml(language + L"Reelforge.xml",
                         "<content><IDS_TOOLTIP_TEMPLATEITEM_DOWNLOAD>More templates online"
                         "</IDS_TOOLTIP_TEMPLATEITEM_DOWNLOAD></content>"));
    m_texts = std::make_unique<CLangStringTable>(language.c_str(), 0);
    g_pLangStringTable = m_texts.get();
    UseSkinFolder(m_skin);
}

void LibraryTest::TearDown() {
    // The child goes first, since destroying the page would destroy it too. Both handles are null
    // in a test that never called MakeWindows.
    if (m_owner.GetSafeHwnd()) m_owner.DestroyWindow();
    if (m_page.GetSafeHwnd()) m_page.DestroyWindow();
    g_pInterOpFile = nullptr;
    g_pLangStringTable = nullptr;
}

void LibraryTest::UseSkinFolder(const std::wstring& folder, const std::wstring& caller) {
    // The global is cleared before the object behind it is freed, and it stays null when neither
    // value is given.
    g_pInterOpFile = nullptr;
    m_interOp.reset();
    if (folder.empty() && caller.empty()) return;
    const std::wstring file = m_scratch.Path() + L"InterOp.ini";
    std::wstring lines;
    if (!folder.empty()) lines += L"SkinFolder=" + folder + L"\n";
    if (!caller.empty()) lines += L"Caller=" + caller + L"\n";
    ASSERT_TRUE(WriteUtf16(file, lines));
    m_interOp = std::make_unique<CInterOpFile>(file.c_str());
    g_pInterOpFile = m_interOp.get();
}

void LibraryTest::MakeWindows() {
    ASSERT_TRUE(m_page.Make(nullptr, CRect(100, 80, 740, 540)));
    // The page has to exist by now because its handle becomes the parent. Its 640 by 460 area
    // leaves room for the owner's 600 by 420.
    ASSERT_TRUE(m_owner.Make(&m_page, CRect(0, 0, 600, 420)));
}

}  // namespace rf::test
