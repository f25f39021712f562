/*
 * Draws the current disc menu page and turns mouse and key input on it into changes of the project
 * and menu events. Buttons works out the layout from the project and the window size, and both
 * Paint and Click use it, so what is drawn and what can be hit stay the same. Input handlers
 * change the project first, ask for a repaint, and then fire the event, so a listener sees the new
 * state. Painting fills in default formats on copies, while a click writes them into the project.
 * Template stills are cached for the life of the view.
 */
#include "host/engine/SimViewWindow.h"

#include "host/engine/SimEngine.h"
#include "platform/base/Result.h"

#include <objidl.h>
#include <gdiplus.h>

#include <algorithm>
#include <cstring>
#include <cwchar>

namespace rf::sim {

namespace {

constexpr wchar_t kViewClass[] = L"RfSimMenuView";
constexpr COLORREF kPlainBackground = RGB(28, 44, 86);
constexpr COLORREF kTextColour = RGB(255, 255, 255);
constexpr COLORREF kHighlightColour = RGB(255, 214, 0);
constexpr COLORREF kSelectedColour = RGB(120, 200, 255);
constexpr COLORREF kSafeZoneColour = RGB(255, 80, 80);
constexpr int kButtonColumns = 2;

// What a button's or the page's text looks like before anyone formatted it.
void DefaultFormat(DiscNaviItem& item, float size, LONG bold) {
    rf::CopyBounded(item.textFormat.wszFaceName, 32, L"Arial");
    item.textFormat.bCharSet = DEFAULT_CHARSET;
    item.textFormat.fltSize = size;
    item.textFormat.nBold = bold;
    item.paragraph.nAlignment = TA_CENTER;
}

// An empty face name marks an object that nobody has formatted yet; Paint and Click both rely on
// this to decide when the defaults apply.
bool HasFormat(const DiscNaviItem& item) { return item.textFormat.wszFaceName[0] != L'\0'; }

// The text format at the view's scale: its points are those of a 480-line picture.
rf::UniqueFont FontOf(const TextFormat& format, int viewHeight) {
    LOGFONTW font = {};
    const float size = format.fltSize < 0 ? -format.fltSize : format.fltSize;
    // Points become pixels at 96 per inch, then scale with the view: 18 points are 24 pixels at
    // height 480 and 36 at 720. The floor of 6 keeps text from vanishing in a tiny view. The minus
    // sign asks for character height rather than cell height.
    font.lfHeight = -std::max(6, static_cast<int>(size * 96.0f / 72.0f * static_cast<float>(viewHeight) / 480.0f));
    font.lfWeight = format.nBold ? FW_BOLD : FW_NORMAL;
    font.lfItalic = format.nItalic ? TRUE : FALSE;
    font.lfCharSet = format.bCharSet;
    rf::CopyBounded(font.lfFaceName, LF_FACESIZE, format.wszFaceName[0] ? format.wszFaceName : L"Arial");
    return rf::UniqueFont(::CreateFontIndirectW(&font));
}

UINT AlignmentOf(const ParagraphFormat& paragraph) {
    switch (paragraph.nAlignment) {
    case TA_RIGHT: return DT_RIGHT;
    case TA_CENTER: return DT_CENTER;
    default: return DT_LEFT;
    }
}

void Frame(HDC dc, const RECT& r, COLORREF colour, int width, int style = PS_SOLID) {
    rf::UniqueGdiObject pen(::CreatePen(style, width, colour));
    const HGDIOBJ oldPen = ::SelectObject(dc, pen.get());
    // The hollow brush leaves the inside of the rectangle as it is, so a frame can go over text
    // already drawn.
    const HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
    ::Rectangle(dc, r.left, r.top, r.right, r.bottom);
    ::SelectObject(dc, oldBrush);
    ::SelectObject(dc, oldPen);
}

// The box is a copy, so DrawTextW cannot alter the caller's rectangle. DT_NOPREFIX shows an
// ampersand in a name as it is, and vertical centring needs the single-line flag.
void DrawObjectText(HDC dc, const DiscNaviItem& item, const std::wstring& text, RECT box, int viewHeight) {
    rf::UniqueFont font = FontOf(item.textFormat, viewHeight);
    const HGDIOBJ old = ::SelectObject(dc, font.get());
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, kTextColour);
    ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box,
                AlignmentOf(item.paragraph) | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    ::SelectObject(dc, old);
}

}  // namespace

CSimViewWindow::CSimViewWindow(CSimEngine& engine) : m_engine(engine) {}

CSimViewWindow::~CSimViewWindow() {
    Destroy();
    // The cached bitmaps go before GDI+ is shut down; the shutdown is skipped when no still ever
    // started it.
    m_stills.clear();
    if (m_gdiplus) Gdiplus::GdiplusShutdown(m_gdiplus);
}

// Keeps a living window and moves it, changing its parent if needed, so its handle stays the same.
// A new window is created hidden; Show makes it visible. False means there is no window to use.
bool CSimViewWindow::Place(HWND parent, const RECT& rect) {
    if (!parent || !::IsWindow(parent)) {
        Destroy();
        return false;
    }
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    if (m_window && ::IsWindow(m_window.get())) {
        if (::GetParent(m_window.get()) != parent) ::SetParent(m_window.get(), parent);
        ::MoveWindow(m_window.get(), rect.left, rect.top, width, height, TRUE);
        return true;
    }
    // The handle, if there is one, belongs to a window that is already gone, so it is let go
    // rather than destroyed.
    m_window.release();
    WNDCLASSEXW wc = {sizeof(wc)};
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    // A view made earlier in this process may have registered the class, so registration is done
    // just when the lookup fails.
    if (!::GetClassInfoExW(instance, kViewClass, &wc)) {
        wc = WNDCLASSEXW{sizeof(wc)};
        // Without this style the window would get no WM_LBUTTONDBLCLK, and Click would not see a
        // double click.
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = &CSimViewWindow::WindowProc;
        wc.hInstance = instance;
        wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = kViewClass;
        if (!::RegisterClassExW(&wc)) return false;
    }
    // The object travels as the creation parameter, and WindowProc stores it on WM_NCCREATE.
    m_window.reset(::CreateWindowExW(0, kViewClass, L"", WS_CHILD | WS_CLIPSIBLINGS, rect.left, rect.top, width,
                                     height, parent, nullptr, instance, this));
    return static_cast<bool>(m_window);
}

void CSimViewWindow::Show(BOOL show) {
    // SW_SHOWNA shows the view without activating it, so the focus stays where it was.
    if (m_window && ::IsWindow(m_window.get())) ::ShowWindow(m_window.get(), show ? SW_SHOWNA : SW_HIDE);
}

void CSimViewWindow::Invalidate() {
    if (m_window && ::IsWindow(m_window.get())) ::InvalidateRect(m_window.get(), nullptr, FALSE);
}

void CSimViewWindow::Destroy() {
    // A parent destroyed first took the view with it.
    if (m_window && !::IsWindow(m_window.get())) m_window.release();
    m_window.reset();
}

// Without a window this is an empty rectangle, and the layout worked out from it is empty too.
RECT CSimViewWindow::Client() const {
    RECT client = {};
    if (m_window) ::GetClientRect(m_window.get(), &client);
    return client;
}

RECT CSimViewWindow::PageTextRect() const {
    const RECT c = Client();
    const int w = c.right, h = c.bottom;
    // Percentages of the client area: a 640 x 480 view gives left 64, top 38, right 576 and bottom
    // 105, above the button area that starts at 30 percent.
    return RECT{w / 10, h * 8 / 100, w * 9 / 10, h * 22 / 100};
}

// Lays out the current page's buttons in two columns, filled row by row. The list is built anew on
// every call, so it follows changes in the project and the window size. No menus, an unknown menu
// or a page past the end gives an empty list.
std::vector<SimViewButton> CSimViewWindow::Buttons() const {
    std::vector<SimViewButton> buttons;
    const CSimProject& p = m_engine.Project();
    if (!p.HasMenus()) return buttons;
    const LONGLONG menu = p.currentMenu;
    const LONGLONG first = p.currentPage * p.buttonsPerPage;
    LONGLONG count = 0;
    // The root menu lists the first page of titles.
    if (menu == CSimProject::kRootMenuId || menu == CSimProject::kTitlesMenuId) {
        // The last page may be short: with 6 buttons per page and 8 titles, page 1 starts at title
        // 6 and holds 2. A page beyond the titles makes the count negative, which the test below
        // catches.
        count = std::min<LONGLONG>(p.buttonsPerPage, static_cast<LONGLONG>(p.titles.size()) -
                                                         (menu == CSimProject::kRootMenuId ? 0 : first));
    } else if (menu >= 0 && menu < static_cast<LONGLONG>(p.titles.size())) {
        count = p.PageItemCount(menu, p.currentPage);
    }
    if (count <= 0) return buttons;
    const RECT c = Client();
    const int w = c.right, h = c.bottom;
    // Rounded up, so an odd last button gets a row of its own: 5 buttons take 3 rows.
    const LONGLONG rows = (count + kButtonColumns - 1) / kButtonColumns;
    const int top = h * 30 / 100, bottom = h * 88 / 100;
    const int rowHeight = static_cast<int>((bottom - top) / std::max<LONGLONG>(rows, 1));
    const int columnWidth = (w * 8 / 10) / kButtonColumns;
    for (LONGLONG i = 0; i < count; ++i) {
        const int row = static_cast<int>(i / kButtonColumns), column = static_cast<int>(i % kButtonColumns);
        RECT r;
        // Gaps are cut from the cell. In a 640 x 480 view with 4 buttons a cell is 256 x 139, and
        // the first button runs from 85 to 299 across and from 161 to 266 down.
        r.left = w / 10 + column * columnWidth + columnWidth / 12;
        r.right = r.left + columnWidth - columnWidth / 6;
        r.top = top + row * rowHeight + rowHeight / 8;
        r.bottom = r.top + rowHeight - rowHeight / 4;
        const LONGLONG index = (menu == CSimProject::kRootMenuId ? 0 : first) + i;
        // A negative menu id lists titles, marked by chapter -1. Otherwise the menu id is itself
        // the title's index, and the button stands for one of its chapters.
        if (menu < 0) buttons.push_back({r, 0, static_cast<LONG>(index), -1});
        else buttons.push_back({r, 0, static_cast<LONG>(menu), static_cast<LONG>(index)});
    }
    return buttons;
}

// Returns a bitmap that the cache owns, so callers must not delete it. A file that cannot be read
// is cached as null and not tried again; a file that changes on disk keeps its first picture.
HBITMAP CSimViewWindow::Still(const std::wstring& path) {
    auto it = m_stills.find(path);
    if (it != m_stills.end()) return it->second.get();
    HBITMAP bitmap = nullptr;
    if (!m_gdiplus) {
        // Started the first time a still is read, for as long as the view lives.
        Gdiplus::GdiplusStartupInput input;
        if (Gdiplus::GdiplusStartup(&m_gdiplus, &input, nullptr) != Gdiplus::Ok) m_gdiplus = 0;
    }
    if (m_gdiplus) {
        Gdiplus::Bitmap image(path.c_str());
        if (image.GetLastStatus() != Gdiplus::Ok || image.GetHBITMAP(Gdiplus::Color(0, 0, 0), &bitmap) != Gdiplus::Ok)
            bitmap = nullptr;
    }
    return m_stills.emplace(path, rf::UniqueBitmap(bitmap)).first->second.get();
}

void CSimViewWindow::PaintBackground(HDC dc, const RECT& client) {
    CSimProject& p = m_engine.Project();
    std::wstring still;
    if (const SimMenuPage* page = p.Page(p.currentMenu, p.currentPage)) {
        // The still of the page's template, found in the library by the template's folder.
        const int text = p.currentMenu == CSimProject::kRootMenuId ? MenuTemplateFiles::kThumbnail
                                                                   : MenuTemplateFiles::kTitlesPreview;
        const CSimTemplateLibrary& library = m_engine.Templates();
        // The search runs on until a matching template yields a path that is not empty, so a match
        // without a still does not end it.
        for (LONG i = 0; still.empty() && i < library.TemplateCount(-1); ++i)
            if (const SimTemplate* t = library.Template(-1, i))
                if (!t->folder.empty() && _wcsicmp(t->folder.c_str(), page->templateInfo.wszFolder) == 0)
                    still = t->files.wszText[text];
    }
    const HBITMAP bitmap = still.empty() ? nullptr : Still(still);
    BITMAP info = {};
    // A still is stretched over the whole client area, whatever its own proportions. With no page,
    // no path or an unreadable picture, the plain colour below is used.
    if (bitmap && ::GetObjectW(bitmap, sizeof(info), &info)) {
        rf::UniqueMemDC source(::CreateCompatibleDC(dc));
        const HGDIOBJ old = ::SelectObject(source.get(), bitmap);
        ::SetStretchBltMode(dc, HALFTONE);
        ::StretchBlt(dc, 0, 0, client.right, client.bottom, source.get(), 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
        ::SelectObject(source.get(), old);
        return;
    }
    rf::UniqueGdiObject brush(::CreateSolidBrush(kPlainBackground));
    ::FillRect(dc, &client, static_cast<HBRUSH>(brush.get()));
}

// Draws from back to front: background, page text, buttons with their frames, and last the safe
// zone, so the zone's outline lies over everything else.
void CSimViewWindow::Paint(HDC dc, const RECT& client) {
    PaintBackground(dc, client);
    CSimProject& p = m_engine.Project();
    const int h = client.bottom;
    if (SimMenuPage* page = p.Page(p.currentMenu, p.currentPage)) {
        // A copy, so the default format is used for drawing without marking the project's object
        // as formatted.
        DiscNaviItem item = page->pageObject;
        if (!HasFormat(item)) DefaultFormat(item, 28.0f, 1);
        const std::wstring text = item.wszText[0] ? std::wstring(item.wszText) : p.PageCaption(p.currentMenu, p.currentPage);
        DrawObjectText(dc, item, text, PageTextRect(), h);
    }
    for (const SimViewButton& b : Buttons()) {
        // Looked up with find, since indexing the map would add an entry for every button that
        // gets painted.
        auto it = p.objects.find({b.title, b.chapter});
        DiscNaviItem item;
        if (it != p.objects.end() && HasFormat(it->second)) item = it->second;
        else DefaultFormat(item, 18.0f, 0);
        std::wstring name;
        if (const SimTitle* t = p.Title(b.title)) {
            // The text comes from the title or chapter, not from the button's object. A chapter
            // index past the list gives no text.
            name = b.chapter < 0 ? t->Name()
                   : b.chapter < static_cast<LONG>(t->chapters.size()) ? t->chapters[static_cast<size_t>(b.chapter)].name
                                                                       : std::wstring();
        }
        DrawObjectText(dc, item, name, b.rect, h);
        const bool selected = std::any_of(p.selectedButtons.begin(), p.selectedButtons.end(), [&](const OXUButtonEntry& e) {
            return e.llTitle == b.title && e.llChapter == b.chapter;
        });
        // The highlight takes precedence: a button that is both highlighted and selected gets the
        // highlight frame.
        if (p.highlightTitle == b.title && p.highlightChapter == b.chapter) Frame(dc, b.rect, kHighlightColour, 3);
        else if (selected) Frame(dc, b.rect, kSelectedColour, 2);
    }
    if (m_engine.View().safeZone) {
        // Leaves a tenth free on each side: 64, 48, 576 and 432 in a 640 x 480 view.
        const RECT zone = {client.right / 10, client.bottom / 10, client.right * 9 / 10, client.bottom * 9 / 10};
        Frame(dc, zone, kSafeZoneColour, 1, PS_DOT);
    }
}

// Tries the buttons first, then the page text, and takes the rest as empty space. A double click
// reports the button it hits and changes no selection; elsewhere it does nothing.
void CSimViewWindow::Click(POINT point, bool addToSelection, bool doubleClick) {
    CSimProject& p = m_engine.Project();
    for (const SimViewButton& b : Buttons()) {
        if (!::PtInRect(&b.rect, point)) continue;
        if (doubleClick) {
            m_engine.FireMenuEvent(28, b.title, b.chapter);
            return;
        }
        // The engine's text object of the button, made the first time it is selected.
        DiscNaviItem& object = p.objects[{b.title, b.chapter}];
        if (!HasFormat(object)) {
            DefaultFormat(object, 18.0f, 0);
            if (const SimTitle* t = p.Title(b.title))
                rf::CopyBounded(object.wszText, MAX_PATH,
                                b.chapter < 0 ? t->Name().c_str()
                                : b.chapter < static_cast<LONG>(t->chapters.size())
                                    ? t->chapters[static_cast<size_t>(b.chapter)].name.c_str()
                                    : L"");
        }
        const OXUButtonEntry entry{b.kind, b.title, b.chapter};
        // A plain click starts a new selection with this button; with Ctrl the button joins the
        // others. One already listed stays listed, so Ctrl does not take it out again, and the
        // check keeps duplicates away.
        if (!addToSelection) p.selectedButtons.clear();
        const bool listed = std::any_of(p.selectedButtons.begin(), p.selectedButtons.end(), [&](const OXUButtonEntry& e) {
            return e.llTitle == b.title && e.llChapter == b.chapter;
        });
        if (!listed) p.selectedButtons.push_back(entry);
        p.highlightKind = b.kind;
        p.highlightTitle = b.title;
        p.highlightChapter = b.chapter;
        Invalidate();
        // Fired when selection and highlight are in place. The loop ends right after it, so
        // nothing here depends on what a listener does to the project.
        m_engine.FireMenuEvent(6, b.title, b.chapter);
        return;
    }
    if (doubleClick) return;
    const RECT text = PageTextRect();
    if (::PtInRect(&text, point)) {
        if (SimMenuPage* page = p.Page(p.currentMenu, p.currentPage)) {
            // The first click gives the page text a real object with the caption as its text,
            // which Paint then prefers over the computed caption. The button selection is left
            // alone.
            if (!HasFormat(page->pageObject)) {
                DefaultFormat(page->pageObject, 28.0f, 1);
                rf::CopyBounded(page->pageObject.wszText, MAX_PATH, p.PageCaption(p.currentMenu, p.currentPage).c_str());
            }
            m_engine.FireMenuEvent(5, static_cast<LONG>(p.currentMenu), static_cast<LONG>(p.currentPage));
        }
        return;
    }
    p.selectedButtons.clear();
    Invalidate();
    m_engine.FireMenuEvent(7, 0, 0);
}

// Delete removes nothing here: it reports the highlighted button and leaves the rest to the
// listener. Page Down and Page Up turn the page, and other keys are ignored.
void CSimViewWindow::Key(UINT key) {
    CSimProject& p = m_engine.Project();
    if (key == VK_DELETE) {
        m_engine.FireMenuEvent(12, p.highlightTitle, p.highlightChapter);
        return;
    }
    LONGLONG page = p.currentPage;
    if (key == VK_NEXT) ++page;
    else if (key == VK_PRIOR) --page;
    else return;
    // The new page is tested before it is stored, so turning past either end changes nothing and
    // fires no event.
    if (!p.Page(p.currentMenu, page)) return;
    p.currentPage = page;
    Invalidate();
    m_engine.FireMenuEvent(4, static_cast<LONG>(p.currentMenu), static_cast<LONG>(page));
}

LRESULT CALLBACK CSimViewWindow::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    // Null for messages that arrive before WM_NCCREATE or after WM_NCDESTROY, which go to the
    // default procedure.
    auto* view = reinterpret_cast<CSimViewWindow*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!view) return ::DefWindowProcW(hwnd, message, wParam, lParam);
    // The casts through short keep the sign, as mouse coordinates can be negative. Messages other
    // than mouse clicks do not use the point.
    const POINT point = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    switch (message) {
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        const HDC dc = ::BeginPaint(hwnd, &ps);
        RECT client;
        ::GetClientRect(hwnd, &client);
        // Drawn off the screen first, so a repaint does not flicker.
        rf::UniqueMemDC memory(::CreateCompatibleDC(dc));
        // Made to match the window's DC, because a fresh memory DC would give a monochrome bitmap.
        // At least 1 x 1, so an empty client area still yields a bitmap to select.
        rf::UniqueBitmap buffer(::CreateCompatibleBitmap(dc, std::max<LONG>(client.right, 1), std::max<LONG>(client.bottom, 1)));
        const HGDIOBJ old = ::SelectObject(memory.get(), buffer.get());
        view->Paint(memory.get(), client);
        ::BitBlt(dc, 0, 0, client.right, client.bottom, memory.get(), 0, 0, SRCCOPY);
        ::SelectObject(memory.get(), old);
        ::EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_GETDLGCODE:
        // In a dialog this keeps keys such as Page Up, Page Down and Delete coming to Key.
        return DLGC_WANTALLKEYS;
    // Takes the focus first, so key presses after a click arrive here.
    case WM_LBUTTONDOWN:
        ::SetFocus(hwnd);
        view->Click(point, (wParam & MK_CONTROL) != 0, false);
        return 0;
    case WM_LBUTTONDBLCLK:
        view->Click(point, false, true);
        return 0;
    case WM_KEYDOWN:
        view->Key(static_cast<UINT>(wParam));
        return 0;
    // The last message a window gets. The view keeps its old handle, which Destroy and Place find
    // dead through IsWindow.
    case WM_NCDESTROY:
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        break;
    default:
        break;
    }
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace rf::sim
