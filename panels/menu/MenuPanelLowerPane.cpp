// The menu page's lower pane (library, community room, menu-structure tree) and the small
// utilities of its library: the topic combo, whether a template is in use, tile pictures.
#include "panels/menu/MenuPanel.h"

#include "core/LangStringTable.h"
#include "platform/gadgetry/GButton.h"
#include "platform/gadgetry/GComboBox.h"
#include "platform/gadgetry/GStatic.h"

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <algorithm>
#include <cwchar>
#include <memory>

namespace {

// Which of library and room was shown last, for every menu page of the module.
BOOL g_libraryShown = TRUE;

// A picture larger than this is no thumbnail: decoding it would only cost memory.
constexpr UINT64 kMaxThumbnailPixels = 16u * 1024u * 1024u;

// Page counts come from the engine; beyond this many pages a menu is not believed.
constexpr LONG kMaxPagesAsked = 65536;

void Show(CWnd* control, int nCmdShow) {
    if (control && control->GetSafeHwnd()) control->ShowWindow(nCmdShow);
}

template <class T> void ShowAndEnable(T* control, BOOL enable) {
    if (!control || !control->GetSafeHwnd()) return;
    control->ShowWindow(SW_SHOW);
    control->EnableWindow(enable);
}

LONG Bounded(LONG count) { return std::clamp<LONG>(count, 0, kMaxPagesAsked); }

}  // namespace

BOOL CMenuPanel::IsLibraryShownLast() { return g_libraryShown; }

// Step 1 of the toggle: the room in place of the library.
void CMenuPanel::LayOutRoomPane(BOOL notifyRoom) {
    m_nLowerPaneMode = kPaneRoom;
    Show(m_pMenuView.get(), SW_HIDE);
    ShowCtrlsByName(L"MENU_LOWER", SW_HIDE);
    Show(m_pRoomBackButton, SW_SHOW);
    Show(m_pGoWebButton, SW_HIDE);
    ShowAndEnable(m_pShareButton, FALSE);
    ShowAndEnable(m_pTopicCombo, FALSE);
    ShowAndEnable(m_pResetButton, FALSE);
    ShowAndEnable(m_pImportButton, FALSE);
    m_pRoomHost->ShowWindow(SW_SHOW);
    if (notifyRoom) m_pRoom->OnVisibleChange();
    g_libraryShown = FALSE;
}

void CMenuPanel::LayoutLowerPane(int mode, BOOL show) {
    if (!m_pRoomHost || !m_pRoomHost->GetSafeHwnd() || !m_pRoom) return;
    if (mode == kToggleLowerPane) {
        if (g_libraryShown) {
            LayOutRoomPane(TRUE);
            return;
        }
        m_nLowerPaneMode = kPaneLibrary;
        Show(m_pRoomBackButton, SW_HIDE);
        ShowAndEnable(m_pGoWebButton, TRUE);
        ShowAndEnable(m_pShareButton, m_pTemplateLibrary && IsUploadableTile(SelectedTile()));
        ShowAndEnable(m_pTopicCombo, TRUE);
        ShowAndEnable(m_pResetButton, TRUE);
        ShowAndEnable(m_pImportButton, TRUE);
        m_pRoomHost->ShowWindow(SW_HIDE);
        Show(m_pMenuView.get(), SW_SHOW);
        ShowCtrlsByName(L"MENU_LOWER", SW_SHOW);
        g_libraryShown = TRUE;
        return;
    }
    if (mode != kFollowMenuStructure) return;
    if (m_nLowerPaneMode == kPaneRoom && show) {
        m_nLowerPaneMode = kPaneRoomBehindTree;
        m_pRoomHost->ShowWindow(SW_HIDE);
        g_libraryShown = TRUE;
        if (m_pShareButton) m_pShareButton->SetCheck(FALSE);
    } else if (m_nLowerPaneMode == kPaneRoom || m_nLowerPaneMode == kPaneRoomBehindTree) {
        CWaitCursor wait;
        LayOutRoomPane(FALSE);
        if (m_pShareButton) m_pShareButton->SetCheck(TRUE);
    }
}

// Everything the tree covers but the room's back button.
void CMenuPanel::ShowLibraryControls(int nCmdShow) {
    for (CWnd* control : {static_cast<CWnd*>(m_pGoWebButton), static_cast<CWnd*>(m_pShareButton),
                          static_cast<CWnd*>(m_pImportButton), static_cast<CWnd*>(m_pTopicCombo),
                          static_cast<CWnd*>(m_pMenuView.get()), static_cast<CWnd*>(m_pButtonsPerPageCombo),
                          static_cast<CWnd*>(m_pMenuStructureButton), static_cast<CWnd*>(m_pNewMenuButton),
                          static_cast<CWnd*>(m_pResetButton), static_cast<CWnd*>(m_pThumbIndexCheck),
                          static_cast<CWnd*>(m_pThumbIndexLabel), static_cast<CWnd*>(m_pButtonsPerPageLabel)})
        Show(control, nCmdShow);
}

void CMenuPanel::ShowMenuStructure(BOOL show) {
    if (show) {
        LayoutLowerPane(kFollowMenuStructure, TRUE);
        Show(m_pRoomBackButton, SW_HIDE);
        ShowLibraryControls(SW_HIDE);
        Show(&m_tree, SW_SHOW);
        return;
    }
    Show(&m_tree, SW_HIDE);
    Show(m_pRoomBackButton, SW_HIDE);
    ShowLibraryControls(SW_SHOW);
    LayoutLowerPane(kFollowMenuStructure, FALSE);
}

void CMenuPanel::FillTopicCombo() {
    if (!m_pTopicCombo) return;
    m_pTopicCombo->ResetContent();
    m_pTopicCombo->AddString(m_strAllTemplates);
    int selected = 0;
    if (m_pMenuView) {
        for (int row = 0; row < m_pMenuView->GetTopicCount(); ++row)
            if (const CMtItem* topic = m_pMenuView->GetTopicItem(row)) m_pTopicCombo->AddString(topic->GetName());
        selected = std::max(0, m_pMenuView->GetSelectedTopic() + 1);
    }
    m_pTopicCombo->SetCurSel(selected);
}

// The pages are asked whatever the menu switch says: a template is still the pages' while the
// menu is off, and switching the menu on again brings it back.
BOOL CMenuPanel::IsTemplateInUse(int index, CMenuPanel* page) {
    if (!page || !page->m_pMenuAuthoring || !page->m_pTemplateLibrary) return FALSE;
    IOXUMenuAuthoring* menus = page->m_pMenuAuthoring.get();
    MenuPageTemplateInfo wanted;
    page->m_pTemplateLibrary->GetTemplateInfo(&wanted, -1, index, 0, 0);
    wanted.wszFolder[MAX_PATH - 1] = L'\0';

    auto uses = [&](LONGLONG menu, LONGLONG pageIndex) {
        MenuPageTemplateInfo info;
        menus->GetPageTemplateInfo(&info, menu, pageIndex);
        info.wszFolder[MAX_PATH - 1] = L'\0';
        return wcscmp(info.wszFolder, wanted.wszFolder) == 0;
    };
    if (uses(kOxuRootMenu, 0)) return TRUE;
    for (LONG p = 0, n = Bounded(menus->GetPageCount(kOxuTitlesMenu)); p < n; ++p)
        if (uses(kOxuTitlesMenu, p)) return TRUE;
    const LONG titles = page->m_pTitleList ? Bounded(page->m_pTitleList->GetTitleCount()) : 0;
    for (LONG t = 0; t < titles; ++t)
        for (LONG p = 0, n = Bounded(menus->GetPageCount(t)); p < n; ++p)
            if (uses(t, p)) return TRUE;
    return FALSE;
}

HBITMAP CMenuPanel::LoadThumbnail(LPCWSTR path) {
    if (!path || !*path) return nullptr;
    std::unique_ptr<Gdiplus::Bitmap> image(Gdiplus::Bitmap::FromFile(path, FALSE));
    if (!image || image->GetLastStatus() != Gdiplus::Ok) return nullptr;
    const UINT width = image->GetWidth(), height = image->GetHeight();
    if (!width || !height || static_cast<UINT64>(width) * height > kMaxThumbnailPixels) return nullptr;

    // Every pixel opaque: the template's picture shows as drawn, never the black behind it.
    Gdiplus::Rect all(0, 0, static_cast<INT>(width), static_cast<INT>(height));
    Gdiplus::BitmapData data = {};
    if (image->LockBits(&all, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeWrite, PixelFormat32bppARGB,
                        &data) != Gdiplus::Ok)
        return nullptr;
    auto* row = static_cast<BYTE*>(data.Scan0);
    for (UINT y = 0; y < height; ++y, row += data.Stride) {
        auto* pixel = reinterpret_cast<UINT32*>(row);
        for (UINT x = 0; x < width; ++x) pixel[x] |= 0xFF000000u;
    }
    image->UnlockBits(&data);
    HBITMAP bitmap = nullptr;
    if (image->GetHBITMAP(Gdiplus::Color(255, 0, 0, 0), &bitmap) != Gdiplus::Ok) return nullptr;
    return bitmap;
}
