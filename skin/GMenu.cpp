// OBM_CHECK, the system check mark.
#define OEMRESOURCE

#include "skin/GMenu.h"

#include "core/UIFont.h"
#include "platform/base/Unique.h"

#include <cstddef>
#include <cwchar>

namespace {

constexpr COLORREF kBackground = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF kHighlight = RGB(0x31, 0x6A, 0xC5);   // 0xC56A31
constexpr COLORREF kHighlightText = RGB(0xFF, 0xFF, 0xFF);
constexpr int kTextIndent = 20;
constexpr int kSeparatorHeight = 3;
// Menus nest only a few levels; a menu that holds itself stops here.
constexpr int kMaxDepth = 16;
// What an item keeps of its state and kind through the conversion.
constexpr UINT kKeptStateFlags = MFS_GRAYED | MFS_CHECKED;
constexpr UINT kKeptTypeFlags = MFT_MENUBREAK | MFT_MENUBARBREAK;

LPCWSTR TextOf(ULONG_PTR itemData) {
    const auto* text = reinterpret_cast<LPCWSTR>(itemData);
    return text ? text : L"";
}

bool IsSeparator(UINT id, LPCWSTR text) { return id == 0 && *text == L'\0'; }

// The menu font of the non-client metrics, read with the structure as it was before the padded
// border field, which every Windows version accepts.
rf::UniqueFont CreateMenuFont() {
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = offsetof(NONCLIENTMETRICSW, lfMessageFont) + sizeof(metrics.lfMessageFont);
    if (!::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0)) return rf::UniqueFont();
    return rf::UniqueFont(::CreateFontIndirectW(&metrics.lfMenuFont));
}

}  // namespace

CGMenu::CGMenu(CFont* font) : m_pFont(font ? font : GetSharedUIFont()) {}

CGMenu::~CGMenu() {
    m_itemTexts.clear();
    for (std::unique_ptr<CGMenu>& sub : m_subMenus) {
        // A sub-menu still in this menu goes with it; one taken out is destroyed by its wrapper.
        bool held = false;
        const int count = m_hMenu ? ::GetMenuItemCount(m_hMenu) : 0;
        for (int i = 0; i < count && !held; ++i) held = ::GetSubMenu(m_hMenu, i) == sub->m_hMenu;
        if (held) sub->Detach();
        sub.reset();
    }
    m_subMenus.clear();
    DestroyMenu();
}

void CGMenu::MakeOwnerDraw(UINT flags) { Convert(flags, 0); }

CGMenu* CGMenu::GetOwnedSubMenu(int index) const {
    if (index < 0 || index >= GetSubMenuCount()) return nullptr;
    return m_subMenus[static_cast<size_t>(index)].get();
}

CGMenu* CGMenu::WrapperOf(HMENU subMenu) const {
    for (const auto& sub : m_subMenus)
        if (sub->m_hMenu == subMenu) return sub.get();
    return nullptr;
}

void CGMenu::Convert(UINT flags, int depth) {
    if (!m_hMenu || depth > kMaxDepth) return;
    const int count = GetMenuItemCount();
    for (int pos = 0; pos < count; ++pos) {
        const UINT position = static_cast<UINT>(pos);
        // Not GetMenuState: for a sub-menu its high byte is the item count, which reads as flags.
        MENUITEMINFOW info = {sizeof(info)};
        info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_SUBMENU;
        if (!::GetMenuItemInfoW(m_hMenu, position, TRUE, &info)) continue;
        const HMENU subMenu = info.hSubMenu;
        if (info.fType & MFT_OWNERDRAW) {
            // Converted before: only a sub-menu of ours may have gained items.
            if (CGMenu* wrapper = subMenu ? WrapperOf(subMenu) : nullptr) wrapper->Convert(flags, depth + 1);
            continue;
        }

        CString text;
        GetMenuString(position, text, MF_BYPOSITION);
        const size_t length = static_cast<size_t>(text.GetLength());
        auto copy = std::make_unique<wchar_t[]>(length + 1);
        wmemcpy(copy.get(), text.GetString(), length);
        copy[length] = L'\0';
        const LPCWSTR data = copy.get();
        m_itemTexts.push_back(std::move(copy));

        // The flags of ModifyMenu share their values with the item's state and type bits.
        const UINT kept = (info.fState & kKeptStateFlags) | (info.fType & kKeptTypeFlags);
        if (subMenu) {
            // Named as the sub-menu again, so the item opens it on every system.
            ModifyMenu(position, MF_BYPOSITION | MF_OWNERDRAW | MF_POPUP | kept, reinterpret_cast<UINT_PTR>(subMenu),
                       data);
            CGMenu* wrapper = WrapperOf(subMenu);
            if (!wrapper) {
                m_subMenus.push_back(std::make_unique<CGMenu>(m_pFont));
                wrapper = m_subMenus.back().get();
                wrapper->Attach(subMenu);
            }
            wrapper->Convert(flags, depth + 1);
        } else if (info.fType & MFT_SEPARATOR) {
            // Still a separator, so the mouse and the keys pass over it.
            ModifyMenu(position, MF_BYPOSITION | MF_OWNERDRAW | MF_SEPARATOR | kept, 0, data);
        } else {
            ModifyMenu(position, MF_BYPOSITION | MF_OWNERDRAW | kept, GetMenuItemID(pos), data);
        }
    }
}

void CGMenu::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
    if (!lpMeasureItemStruct) return;
    const LPCWSTR text = TextOf(lpMeasureItemStruct->itemData);
    if (IsSeparator(lpMeasureItemStruct->itemID, text)) {
        lpMeasureItemStruct->itemWidth = 0;
        lpMeasureItemStruct->itemHeight = kSeparatorHeight;
        return;
    }
    lpMeasureItemStruct->itemHeight = static_cast<UINT>(::GetSystemMetrics(SM_CYMENU));
    SIZE extent = {};
    const HDC screen = ::GetDC(nullptr);
    if (screen) {
        const rf::UniqueFont font = CreateMenuFont();
        const HGDIOBJ previous = font ? ::SelectObject(screen, font.get()) : nullptr;
        ::GetTextExtentPoint32W(screen, text, static_cast<int>(wcslen(text)), &extent);
        if (previous) ::SelectObject(screen, previous);
        ::ReleaseDC(nullptr, screen);
    }
    lpMeasureItemStruct->itemWidth = static_cast<UINT>(extent.cx + kTextIndent);
}

void CGMenu::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    if (!lpDrawItemStruct || !lpDrawItemStruct->hDC) return;
    const HDC dc = lpDrawItemStruct->hDC;
    const CRect item = lpDrawItemStruct->rcItem;
    const UINT state = lpDrawItemStruct->itemState;
    const LPCWSTR text = TextOf(lpDrawItemStruct->itemData);
    const int saved = ::SaveDC(dc);

    COLORREF back = kBackground;
    ::SetBkColor(dc, back);
    ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &item, nullptr, 0, nullptr);
    if (IsSeparator(lpDrawItemStruct->itemID, text)) {
        // One pixel across the middle: at the measured height of 3, one pixel below the top.
        const int y = item.top + item.Height() / 2;
        const CRect line(item.left + 17, y, item.right - 3, y + 1);
        ::SetBkColor(dc, ::GetSysColor(COLOR_GRAYTEXT));
        ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &line, nullptr, 0, nullptr);
        ::RestoreDC(dc, saved);
        return;
    }

    COLORREF colour = ::GetSysColor(COLOR_MENUTEXT);
    if (state & ODS_GRAYED) {
        colour = ::GetSysColor(COLOR_GRAYTEXT);
    } else if (state & ODS_SELECTED) {
        colour = kHighlightText;
        back = kHighlight;
        ::SetBkColor(dc, back);
        ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &item, nullptr, 0, nullptr);
    }
    ::SetTextColor(dc, colour);

    if (state & ODS_CHECKED) {
        // A monochrome mark: the text colour on the item's own background.
        const rf::UniqueBitmap check(::LoadBitmapW(nullptr, MAKEINTRESOURCEW(OBM_CHECK)));
        if (check)
            ::DrawStateW(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(check.get()), 0, item.left + 2, item.top + 3, 0,
                         0, DST_BITMAP);
    }

    CRect textRect = item;
    textRect.left += kTextIndent;
    ::SetBkMode(dc, TRANSPARENT);
    ::DrawTextW(dc, text, -1, &textRect, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
    ::RestoreDC(dc, saved);
}
