/*
 * Writes a scratch Skinpack of flat-coloured images, builds controls from its layout inside a real
 * pop-up window, and reads back what they draw and what they report. Building has a fixed order:
 * the style comes first because the layout takes its view tag, then the layout is refreshed and
 * painted to get the background bitmap, and last the factory creates the windows from the layout
 * and that bitmap. The owner window keeps each notice of interest in a list that tests read
 * directly or as text. Pixels are read in two ways, from an off-screen drawing and from the
 * window's own DC.
 */
#include "tests/platform/gadgetry/GadgetryFixture.h"

#include "platform/gadgetry/Painting.h"

#include <cstdio>

namespace rf::test {
namespace {

// Lays the frames side by side in one strip, each in one flat colour. x / width picks the frame:
// with width 4, columns 4 to 7 take kFrameColours[1]. The table has eight entries, so frames must
// not exceed 8.
std::vector<DWORD> Frames(int frames, int width, int height) {
    std::vector<DWORD> pixels(static_cast<size_t>(frames) * width * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < frames * width; ++x) pixels[static_cast<size_t>(y) * frames * width + x] = kFrameColours[x / width];
    return pixels;
}

std::wstring ProgramSkinpack() {
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    return folder.substr(0, folder.find_last_of(L'\\') + 1) + L"Skinpack\\";
}

}  // namespace

ControlsSkinpack::ControlsSkinpack() {
    if (!ok()) return;
    const std::wstring common = Folder() + L"Common\\";
    // The chain stops at the first step that fails. Each strip is frames times frame width across,
    // so check.png is 8 x 4 = 32 wide, and the sizes passed must match the vector's.
    const bool written = ::CopyFileW((ProgramSkinpack() + L"Resource.h").c_str(), Header().c_str(), FALSE) &&
                         WritePng(common + L"button.png", 16, 4, Frames(4, 4, 4)) &&
                         WritePng(common + L"check.png", 32, 4, Frames(8, 4, 4)) &&
                         WritePng(common + L"arrow.png", 56, 14, Frames(4, 14, 14)) &&
                         WritePng(common + L"thumb.png", 56, 35, Frames(4, 14, 35)) &&
                         WritePng(common + L"track.png", 14, 20, std::vector<DWORD>(14 * 20, kTrackColour)) &&
                         WritePng(common + L"selection.png", 30, 16, std::vector<DWORD>(30 * 16, kSelectionColour)) &&
                         WritePng(common + L"index.png", 32, 16, Frames(4, 8, 16)) &&
                         WritePng(common + L"mark.png", 24, 16, Frames(4, 6, 16));
    // A constructor cannot hold a fatal ASSERT, which returns from its function, so this records
    // the failure and construction goes on.
    if (!written) ADD_FAILURE() << "cannot write the control images, error " << ::GetLastError();
}

// A borderless WS_POPUP has no frame, so its client area is exactly width x height.
BOOL COwnerWnd::CreateOwner(int width, int height) {
    // Topmost and away from the corner where other test programs put their windows: the tests
    // read what the controls show on the screen.
    return CreateEx(WS_EX_TOPMOST, AfxRegisterWndClass(0), L"owner", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 1000,
                    700, width, height, nullptr, nullptr);
}

LRESULT COwnerWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND || message == WM_GSCROLL_NOTIFY || message == WM_GSCROLL_RELEASED ||
        message == WM_GSCROLL_KILLFOCUS || message == WM_HSCROLL) {
        // The position is read while the notice is being handled, since the bar may have moved on
        // by the time a test looks. It stays 0 if the id is not a CGTreeScroll.
        int position = 0;
        if (message == WM_GSCROLL_NOTIFY)
            if (auto* bar = dynamic_cast<CGTreeScroll*>(GetDlgItem(static_cast<int>(wParam)))) position = bar->GetPos();
        notices.push_back({message, wParam, lParam, position});
        // These two end here; the scroll bar's own messages are recorded and still go on to CWnd.
        if (message == WM_COMMAND || message == WM_HSCROLL) return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// Joins the notices oldest first with single spaces, or gives "" when there are none. A click on
// button 2001 reads "2001:0", BN_CLICKED being 0.
std::string COwnerWnd::Log() const {
    std::string log;
    char item[64];
    for (const Notice& n : notices) {
        if (n.message == WM_COMMAND)
            std::snprintf(item, sizeof(item), "%u:%u", LOWORD(n.wParam), HIWORD(n.wParam));
        else if (n.message == WM_HSCROLL)
            std::snprintf(item, sizeof(item), "H:%u", LOWORD(n.wParam));
        else if (n.message == WM_GSCROLL_NOTIFY)
            std::snprintf(item, sizeof(item), "979:%u:%ld@%d", static_cast<unsigned>(n.wParam),
                          static_cast<long>(n.lParam), n.position);
        else
            std::snprintf(item, sizeof(item), "%X:%u", n.message, static_cast<unsigned>(n.wParam));
        if (!log.empty()) log += ' ';
        log += item;
    }
    return log;
}

namespace {

// Draws off screen, so hidden or covered controls can be examined too. The result is empty if the
// bitmap or the DC cannot be made.
std::vector<DWORD> Drawn(CWnd* control) {
    const CRect client = ClientRect(control);
    void* bits = nullptr;
    UniqueBitmap target(gadgetry::CreateDib32(client.Width(), client.Height(), &bits));
    UniqueMemDC dc(::CreateCompatibleDC(nullptr));
    if (!target || !dc) return {};
    {
        SelectedObject held(dc.get(), target.get());
        control->SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc.get()), PRF_CLIENT);
    }
    ::GdiFlush();
    // GDI batches its calls, so the flush above must come before the bits are read directly.
    const auto* pixels = static_cast<const DWORD*>(bits);
    std::vector<DWORD> out(pixels, pixels + client.Width() * client.Height());
    // GDI drawing does not keep the alpha byte meaningful; setting it lets pixels be compared with
    // the opaque colour constants.
    for (DWORD& p : out) p |= 0xFF000000u;
    return out;
}

}  // namespace

DWORD DrawnPixel(CWnd* control, int x, int y) {
    const CRect client = ClientRect(control);
    // 0x12345678 means "no pixel". Its top byte is not FF, so it can never equal a drawn one.
    if (x < 0 || y < 0 || x >= client.Width() || y >= client.Height()) return 0x12345678;
    const std::vector<DWORD> pixels = Drawn(control);
    return pixels.empty() ? 0x12345678 : pixels[y * client.Width() + x];
}

int DrawnPixelsOf(CWnd* control, DWORD colour) {
    int count = 0;
    for (DWORD p : Drawn(control)) count += p == (colour | 0xFF000000u);
    return count;
}

DWORD ScreenPixel(CWnd* window, int x, int y) {
    window->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    WindowDC dc(window->GetSafeHwnd());
    const COLORREF c = ::GetPixel(dc.get(), x, y);
    if (c == CLR_INVALID) return 0x12345678;
    // A COLORREF is 0x00BBGGRR, so red and blue change places: 0x403020 becomes 0xFF203040.
    return 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

int ScreenPixelsOf(CWnd* window, DWORD colour) {
    window->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    const CRect client = ClientRect(window);
    void* bits = nullptr;
    UniqueBitmap copy(gadgetry::CreateDib32(client.Width(), client.Height(), &bits));
    UniqueMemDC memory(::CreateCompatibleDC(nullptr));
    WindowDC screen(window->GetSafeHwnd());
    // -1 keeps a failed copy apart from a true count of 0.
    if (!copy || !memory || !screen) return -1;
    {
        SelectedObject held(memory.get(), copy.get());
        ::BitBlt(memory.get(), 0, 0, client.Width(), client.Height(), screen.get(), 0, 0, SRCCOPY);
    }
    ::GdiFlush();
    int count = 0;
    const auto* pixels = static_cast<const DWORD*>(bits);
    for (int i = 0; i < client.Width() * client.Height(); ++i) count += (pixels[i] | 0xFF000000u) == (colour | 0xFF000000u);
    return count;
}

// Both messages are sent, not posted, so their handlers have finished when this returns.
void Click(CWnd* window, CPoint point) {
    window->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(point.x, point.y));
    window->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
}

CRect ClientRect(CWnd* window) {
    CRect rect;
    window->GetClientRect(&rect);
    return rect;
}

CRect PlacedRect(CWnd* window) {
    CRect rect;
    window->GetWindowRect(&rect);
    ::MapWindowPoints(nullptr, ::GetParent(window->GetSafeHwnd()), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// After a fatal failure here the test body is skipped but TearDown still runs, which is why that
// checks the owner's handle.
void GadgetryTest::SetUp() {
    GdiplusFixture::SetUp();
    ASSERT_TRUE(skin.ok());
    ASSERT_TRUE(owner.CreateOwner(300, 200));
}

void GadgetryTest::TearDown() {
    // Released in reverse order of building: the factory was given the layout and the owner, and
    // the layout the style's view tag.
    factory.reset();
    layout.reset();
    style.reset();
    if (owner.GetSafeHwnd()) owner.DestroyWindow();
}

bool GadgetryTest::Build(int width, int height) {
    style = std::make_unique<CSkinplan>(skin.Folder().c_str(), skin.Layout(L"DefaultStyle.xml").c_str(), nullptr,
                                        nullptr);
    const RECT rect = {0, 0, width, height};
    layout = std::make_unique<CSkinplan>(skin.Folder().c_str(), skin.Layout(L"controls.xml").c_str(),
                                         style->GetViewTag(), &rect);
    if (FAILED(layout->RefreshLayout(&rect, nullptr, nullptr, nullptr, nullptr, 1))) return false;
    if (FAILED(layout->SDPaintView(HDC(nullptr), &rect, 0, &background, nullptr, 0))) return false;
    factory = std::make_unique<CGadgetry>(&owner, skin.Folder().c_str(), layout.get(), style->GetViewTag());
    return factory->CreateCtrl(nullptr, background, AfxGetInstanceHandle(), skin.Header().c_str()) == S_OK;
}

// Null for an unknown name or a tag that is no control; the type check is what makes the downcast
// valid.
CtrlTag* GadgetryTest::Tag(const wchar_t* name) {
    BaseTag* tag = nullptr;
    if (FAILED(layout->QueryTag(name, &tag)) || tag->type != kSkinTagCtrl) return nullptr;
    return static_cast<CtrlTag*>(tag);
}

}  // namespace rf::test
