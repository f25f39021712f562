#include "panels/main/AuthorPanel.h"

#include "panels/import/ImportTitlePanel.h"
#include "panels/main/DiscSettingPanel.h"
#include "panels/main/MenuTreeModel.h"
#include "panels/main/PanelManager.h"
#include "panels/menu/MenuPanel.h"

#include "core/LangStringTable.h"
#include "core/ModuleMessages.h"
#include "core/UIFont.h"
#include "data/Skinpack/Resource.h"
#include "platform/gadgetry/GRadioButton.h"
#include "platform/skinplan/Skinplan.h"
#include "project/Cinebay.h"
#include "skin/SkinFolder.h"

#include <algorithm>

namespace {

// What the panel knows of each page, by page number.
struct PageFacts {
    LPCWSTR name;          // panel-manager name and layout tag
    LPCWSTR layoutFile;
    UINT id;
    LPCWSTR buttonTag;
    LPCWSTR caption;
    LPCWSTR tooltip;
};
const PageFacts kPages[] = {
    {kDiscSettingPanelName, L"discsetting_panel.xml", kDiscSettingPageId, L"IDC_BUTTON_DISCSETTING",
     L"IDS_STATIC_DISCSETTING_PAGE", L"IDS_TOOLTIP_DISCSETTING_PAGE"},
    {kImportPanelName, L"importtitle_panel.xml", kImportTitlePageId, L"IDC_BUTTON_IMPORTTITLE",
     L"IDS_STATIC_CONTENT_PAGE", L"IDS_TOOLTIP_CONTENT_PAGE"},
    {kMenuPanelName, L"menu_panel.xml", kMenuPageId, L"IDC_BUTTON_MENU", L"IDS_STATIC_MENU_PAGE",
     L"IDS_TOOLTIP_MENU_PAGE"},
};

bool IsPage(int page) { return page >= 0 && page < static_cast<int>(std::size(kPages)); }

// The page a layout tag names, -1 for any other tag.
int PageOfTag(LPCWSTR tagName) {
    for (int page = 0; page < static_cast<int>(std::size(kPages)); ++page)
        if (tagName && _wcsicmp(tagName, kPages[page].name) == 0) return page;
    return -1;
}

CString LanguageText(LPCWSTR id) {
    return g_pLangStringTable ? CString(g_pLangStringTable->GetString(id)) : CString(id);
}

// The lock is a protocol between the pages; its answers are not needed here.
void LockPage(int page) {
    if (g_pPanelManager && IsPage(page)) g_pPanelManager->LockPanel(kPages[page].name);
}
void UnlockPage(int page) {
    if (g_pPanelManager && IsPage(page)) g_pPanelManager->UnlockPanel(kPages[page].name);
}

// The page tabs' caption colours: white in every state, checked or not; grey when disabled.
TEXT_COLOR TabTextColor() {
    TEXT_COLOR colors;
    for (int i = 0; i < 3; ++i) {
        colors.crState[i] = 0xFFFFFF;
        colors.crCheckedState[i] = 0xFFFFFF;
    }
    colors.crDisabled = 0x817874;
    colors.crCheckedDisabled = 0x817874;
    return colors;
}

}  // namespace

IMPLEMENT_DYNAMIC(CAuthorPanel, CFormWnd)

BEGIN_MESSAGE_MAP(CAuthorPanel, CFormWnd)
    ON_BN_CLICKED(IDC_BUTTON_IMPORTTITLE, OnImportTitleTab)
    ON_BN_CLICKED(IDC_BUTTON_MENU, OnMenuTab)
    ON_BN_CLICKED(IDC_BUTTON_DISCSETTING, OnDiscSettingTab)
    ON_MESSAGE(kMsgHostFilesDropped, FireNotifyCallback)
    ON_MESSAGE(kMsgMenuTreeSelectPosition, OnMenuTreeSelectPosition)
END_MESSAGE_MAP()

CAuthorPanel::CAuthorPanel(CSkinplan* pParentLayout, LPCWSTR lpszLayoutPath, LPCWSTR lpszSkinFolder,
                           LPCWSTR lpszResourceHeader, CWnd* pParent, UINT nID, const RECT* pViewRect, Cinebay* cinebay)
    : CFormWnd(pParentLayout, lpszLayoutPath, lpszSkinFolder, lpszResourceHeader, pParent, nID, pViewRect),
      m_pImportTitleButton(nullptr),
      m_pMenuButton(nullptr),
      m_pDiscSettingButton(nullptr),
      m_dPageProgressStart(0.0),
      m_dPageProgressEnd(0.0),
      m_nCurrentPage(kDiscSettingPage),
      m_bPageButtonsEnabled(TRUE),
      m_pfnNotify(nullptr),
      m_pNotifyContext(nullptr),
      m_pLayoutView(nullptr),
      m_pCinebay(cinebay) {
    m_pLayoutView = m_pSkinplan ? m_pSkinplan->GetViewTag() : nullptr;
    CreateTabButtons();
    m_nPanelsLoaded = 0;
    m_bPageButtonsEnabled = TRUE;
    if (m_pImportTitleButton) {
        m_pImportTitleButton->SetCheck(TRUE);
        m_nCurrentPage = kImportPage;
    }
}

CAuthorPanel::~CAuthorPanel() {
    UnloadPanels();
    m_pTreeModel.reset();
    m_pImportTitleButton = m_pMenuButton = m_pDiscSettingButton = nullptr;
    m_pCinebay = nullptr;
}

LPCWSTR CAuthorPanel::PageName(int page) { return IsPage(page) ? kPages[page].name : nullptr; }

std::unique_ptr<CWnd>& CAuthorPanel::PageSlot(int page) {
    switch (page) {
    case kImportPage: return m_pImportTitlePage;
    case kMenuPage: return m_pMenuPage;
    default: return m_pDiscSettingPage;
    }
}

CWnd* CAuthorPanel::GetPage(int page) const {
    switch (page) {
    case kDiscSettingPage: return m_pDiscSettingPage.get();
    case kImportPage: return m_pImportTitlePage.get();
    case kMenuPage: return m_pMenuPage.get();
    default: return nullptr;
    }
}

CGRadioButton* CAuthorPanel::GetPageButton(int page) const {
    switch (page) {
    case kDiscSettingPage: return m_pDiscSettingButton;
    case kImportPage: return m_pImportTitleButton;
    case kMenuPage: return m_pMenuButton;
    default: return nullptr;
    }
}

void CAuthorPanel::CreateTabButtons() {
    if (!m_pLayoutView) return;
    UINT size = 90;
    WCHAR face[kUIFontFaceChars] = L"Segoe UI";
    GetUIFontSetting(&size, face);
    CFont font;
    font.CreatePointFont(static_cast<int>(size), face);

    const int order[] = {kImportPage, kMenuPage, kDiscSettingPage};
    for (int page : order) {
        BaseTag* tag = nullptr;
        if (FAILED(m_pSkinplan->QueryTag(kPages[page].buttonTag, &tag)) || !tag) continue;
        // The control library made the button and wrote its id into the tag.
        const int id = tag->type == kSkinTagCtrl ? static_cast<const CtrlTag*>(tag)->id : 0;
        auto* button = DYNAMIC_DOWNCAST(CGRadioButton, id ? GetDlgItem(id) : nullptr);
        if (!button) continue;
        if (font.GetSafeHandle()) button->SetFont(&font);
        button->SetTextColor(TabTextColor());
        const RECT textRect = {0, 0, 100, 28};
        button->SetTextRect(&textRect);
        button->SetWindowText(LanguageText(kPages[page].caption));
        button->Invalidate(TRUE);
        button->SetTooltip(LanguageText(kPages[page].tooltip), TRUE);
        switch (page) {
        case kImportPage: m_pImportTitleButton = button; break;
        case kMenuPage: m_pMenuButton = button; break;
        default: m_pDiscSettingButton = button; break;
        }
    }
    // The buttons keep copies of the font; this one goes with the function.
    m_pTreeModel = std::make_unique<CMenuTreeModel>(m_pCinebay);
}

void CAuthorPanel::CreatePage() {
    LockPage(m_nCurrentPage);
    if (GetPage(m_nCurrentPage) || !m_pLayoutView) {
        UnlockPage(m_nCurrentPage);
        return;
    }
    // The layout decides which pages exist and in which order they are made.
    for (const BaseTag* tag : m_pLayoutView->children) {
        const int page = PageOfTag(tag->name);
        if (page < 0 || GetPage(page)) continue;
        CRect rect;
        if (FAILED(m_pSkinplan->GetViewRect(rect))) continue;
        // The disc-settings page scrolls inside its own window: it is at least as tall as the
        // screen.
        if (page == kDiscSettingPage)
            rect.bottom = rect.top + std::max(::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
        PageSlot(page) = MakePage(page, GetPanelLayoutPath(kPages[page].layoutFile), rect);
    }
    Invalidate(TRUE);
    UnlockPage(m_nCurrentPage);
}

std::unique_ptr<CWnd> CAuthorPanel::MakePage(int page, const CString& layoutPath, const CRect& rect) {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    // Each page is built from the panel's parent layout, layoutPath, the skin folder and
    // resource header, this window, kPages[page].id, rect and m_pCinebay, and registers itself
    // with the panel manager. A page whose class is not there yet makes nothing.
    switch (page) {
    case kDiscSettingPage: {
        auto discSettings = std::make_unique<CDiscSettingPanel>(GetParentLayout(), layoutPath, m_strSkinFolder,
                                                                m_strResourceHeader, this, kPages[page].id, &rect,
                                                                m_pCinebay);
        discSettings->InitFromProject();
        discSettings->SyncDiscRecord(TRUE);
        return discSettings;
    }
    case kImportPage:
        return std::make_unique<CImportTitlePanel>(GetParentLayout(), layoutPath, m_strSkinFolder, m_strResourceHeader,
                                                   this, kPages[page].id, &rect, m_pCinebay);
    case kMenuPage:
        return std::make_unique<CMenuPanel>(GetParentLayout(), layoutPath, m_strSkinFolder, m_strResourceHeader, this,
                                            kPages[page].id, &rect, m_pCinebay);
    default:
        break;
    }
    (void)layoutPath;
    (void)rect;
    return nullptr;
}

void CAuthorPanel::ShowCurrentPage(BOOL bShow) {
    LockPage(m_nCurrentPage);
    if (CWnd* page = GetPage(m_nCurrentPage)) {
        page->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
        // On hiding, the import and menu pages put their own lists back in place of the
        // menu-structure tree (their ShowMenuStructure(0)).
        if (!bShow)
            if (auto* import = DYNAMIC_DOWNCAST(CImportTitlePanel, page)) import->ShowMenuStructure(FALSE);
        if (!bShow && m_nCurrentPage == kMenuPage)
            if (auto* menuPage = DYNAMIC_DOWNCAST(CMenuPanel, page)) menuPage->ShowMenuStructure(FALSE);
    }
    UnlockPage(m_nCurrentPage);
}

void CAuthorPanel::SwitchPage(int page) {
    if (!IsPage(page)) return;
    if (!m_pMenuPage) {
        CreatePage();
        if (m_pMenuPage) m_pMenuPage->ShowWindow(SW_HIDE);
    }
    if (m_nPanelsLoaded == 1 && page == m_nCurrentPage) return;
    m_nCurrentPage = page;
    if (g_pPanelManager) g_pPanelManager->ActivatePanel(PageName(page));
    if (GetPage(page)) ShowCurrentPage(TRUE);
    else CreatePage();
    UnlockPage(page);
    m_nPanelsLoaded = 1;
    Invalidate(TRUE);
}

void CAuthorPanel::ShowPage(int page) {
    if (!IsPage(page)) return;
    if (m_nPanelsLoaded == 1 && page == m_nCurrentPage) return;
    if (GetPage(m_nCurrentPage)) {
        ShowCurrentPage(FALSE);
        UnlockPage(m_nCurrentPage);
    }
    m_nCurrentPage = page;
    if (GetPage(page)) ShowCurrentPage(TRUE);
    else CreatePage();
    UnlockPage(page);
    m_nPanelsLoaded = 1;
    Invalidate(TRUE);
    UpdateWindow();
}

void CAuthorPanel::CheckPageButton(int page) {
    for (int other = 0; other < static_cast<int>(std::size(kPages)); ++other)
        if (CGRadioButton* button = GetPageButton(other)) button->SetCheck(other == page ? TRUE : FALSE);
}

void CAuthorPanel::SelectPage(int page) {
    if (m_nPanelsLoaded == 1 && page == m_nCurrentPage) return;
    if (!GetPageButton(page)) return;
    CheckPageButton(page);
    EnablePageButtons(FALSE);
    ShowPage(page);
    m_nCurrentPage = page;
}

void CAuthorPanel::EnablePageButtons(BOOL bEnable) {
    m_bPageButtonsEnabled = bEnable;
    for (int page = 0; page < static_cast<int>(std::size(kPages)); ++page)
        if (CGRadioButton* button = GetPageButton(page)) button->EnableWindow(bEnable);
}

void CAuthorPanel::SetNotifyCallback(AuthorNotifyCallback callback, void* context) {
    m_pfnNotify = callback;
    m_pNotifyContext = context;
}

LRESULT CAuthorPanel::FireNotifyCallback(WPARAM wParam, LPARAM) {
    if (m_pfnNotify) {
        WPARAM copy = wParam;
        m_pfnNotify(this, &copy, m_pNotifyContext);
    }
    return 1;
}

void CAuthorPanel::OnImportTitleTab() { OnPageTab(kImportPage); }
void CAuthorPanel::OnMenuTab() { OnPageTab(kMenuPage); }
void CAuthorPanel::OnDiscSettingTab() { OnPageTab(kDiscSettingPage); }

void CAuthorPanel::OnPageTab(int page) {
    if (!GetPageButton(page)) return;
    int state = kPanelRegistered;
    const int answer = g_pPanelManager ? g_pPanelManager->QueryPanelState(PageName(page), &state)
                                       : CMainPanel::CPanelManager::kLockDone;
    // While a page holds the lock (inside its own action), a click is dropped, not kept for
    // later: the tabs go back to the page that is shown.
    const bool dropped = answer != CMainPanel::CPanelManager::kLockNotRegistered &&
                         (answer == CMainPanel::CPanelManager::kLockRefused || state == kPanelLocked);
    if (!dropped) {
        ShowPage(page);
        if (page != kImportPage) {
            const CWnd* shown = GetPage(page);
            if (!(m_nCurrentPage == page && shown && (shown->GetStyle() & WS_VISIBLE))) ShowPage(kImportPage);
        }
    }
    // The button checked itself when clicked; the tabs show the page that is current.
    CheckPageButton(m_nCurrentPage);
}

void CAuthorPanel::DestroyPages() {
    if (g_pPanelManager) {
        g_pPanelManager->UnregisterPanel(kMenuPanelName);
        g_pPanelManager->UnregisterPanel(kImportPanelName);
        g_pPanelManager->UnregisterPanel(kDiscSettingPanelName);
    }
    for (std::unique_ptr<CWnd>* page : {&m_pMenuPage, &m_pImportTitlePage, &m_pDiscSettingPage}) {
        if (!*page) continue;
        (*page)->DestroyWindow();
        page->reset();
    }
}

void CAuthorPanel::UnloadPanels() {
    if (m_nPanelsLoaded != 1) return;
    DestroyPages();
    m_nPanelsLoaded = 0;
    if (GetSafeHwnd()) Invalidate(TRUE);
}

namespace {

// The import page's menu-structure view while it has a window and is visible, else null.
CMenuTreeView* ShownImportTree(CWnd* page) {
    auto* import = DYNAMIC_DOWNCAST(CImportTitlePanel, page);
    if (!import) return nullptr;
    CMenuTreeView& view = import->GetMenuTreeView();
    return view.GetSafeHwnd() && view.IsWindowVisible() ? &view : nullptr;
}

}  // namespace

void CAuthorPanel::RefreshMenuTree(CWnd* page) {
    if (!m_pTreeModel) return;
    m_pTreeModel->Rebuild();
    // The page's menu-structure view, when it has a window and is visible, gets the model
    // (CMenuTreeView::SetModel): the import page's when page is the import page, else the menu
    // page's when page is the menu page.
    if (page && page == m_pImportTitlePage.get()) {
        if (CMenuTreeView* view = ShownImportTree(page)) view->SetModel(m_pTreeModel.get());
        return;
    }
    if (page && page == GetPage(kMenuPage)) HandModelToMenuPage();
}

// The menu page's tree, when it has a window and is visible, draws the model.
void CAuthorPanel::HandModelToMenuPage() {
    auto* menuPage = DYNAMIC_DOWNCAST(CMenuPanel, GetPage(kMenuPage));
    if (!menuPage || !m_pTreeModel) return;
    CMenuTreeView& tree = menuPage->GetMenuTreeView();
    if (tree.GetSafeHwnd() && tree.IsWindowVisible()) tree.SetModel(m_pTreeModel.get());
}

void CAuthorPanel::HandModelToViews() {
    // CMenuTreeView::SetModel on the import page's view, then on the menu page's, each when that
    // page exists and its view has a window and is visible.
    if (CMenuTreeView* view = ShownImportTree(m_pImportTitlePage.get())) view->SetModel(m_pTreeModel.get());
    HandModelToMenuPage();
}

int CAuthorPanel::FindMenuTreeRow(int menu, int index) {
    if (!m_pTreeModel || !m_pCinebay) return -1;
    rf::ComPtr<IOXUMediaList> media;
    rf::ComPtr<IOXUChapterList> chapters;
    rf::ComPtr<IOXUMenuAuthoring> menus;
    if (FAILED(m_pCinebay->QueryEngine(&media)) || FAILED(m_pCinebay->QueryEngine(&chapters)) ||
        FAILED(m_pCinebay->QueryEngine(&menus)) || !media || !chapters || !menus)
        return -1;
    const LONG items = media->GetItemCount();
    if (items == 1 && menu == kOxuTitlesMenu) return -1;

    // The row is the node's own: found by walking the tree as it is now, so a title on a later
    // titles-menu page, or a chapter on a later chapter-menu page, gets its row.
    m_pTreeModel->Rebuild();
    const LONGLONG any = CMenuTreeModel::kAnyIndex;
    const MTNode* node = nullptr;
    if (menu == kOxuRootMenu) {
        node = m_pTreeModel->FindNode(kNodeRootMenu, any, any, any);
    } else if (menu == kOxuTitlesMenu) {
        if (index >= 0) node = m_pTreeModel->FindNode(kNodeTitlesPage, any, any, index);
        if (!node) node = m_pTreeModel->FindNode(kNodeTitlesPage, any, any, 0);
    } else if (menu >= 0) {
        if (index >= 0) {
            node = m_pTreeModel->FindNode(kNodeChapterButton, menu, index, any);
            // On a one-title disc the titles menu shows the chapters: the title buttons' index
            // is the chapter.
            if (!node && items <= 1) node = m_pTreeModel->FindNode(kNodeTitleButton, index, any, any);
        } else if (items > 1) {
            node = m_pTreeModel->FindNode(kNodeTitleButton, menu, any, any);
        } else {
            node = m_pTreeModel->FindNode(kNodeRootMenu, any, any, any);
        }
    }
    return node ? node->nId : -1;
}

LRESULT CAuthorPanel::OnMenuTreeSelectPosition(WPARAM wParam, LPARAM lParam) {
    const int row = FindMenuTreeRow(static_cast<int>(wParam), static_cast<int>(lParam));
    if (row >= 0) {
        // For the menu page's view, then the import page's, each when the page exists and its
        // view has a window and is visible: CMenuTreeView::SetSelection(row), then the model
        // (just rebuilt) with CMenuTreeView::SetModel.
        if (auto* menuPage = DYNAMIC_DOWNCAST(CMenuPanel, GetPage(kMenuPage))) {
            CMenuTreeView& tree = menuPage->GetMenuTreeView();
            if (tree.GetSafeHwnd() && tree.IsWindowVisible()) {
                tree.SetSelection(row);
                HandModelToMenuPage();
            }
        }
        if (CMenuTreeView* view = ShownImportTree(m_pImportTitlePage.get())) {
            view->SetSelection(row);
            view->SetModel(m_pTreeModel.get());
        }
    }
    return row;
}

void CAuthorPanel::Relayout(const RECT* rect) {
    if (!rect) return;
    const RECT moved = *rect;
    SetViewRect(moved);
    RefreshLayout();
    CRect view;
    if (!m_pSkinplan || FAILED(m_pSkinplan->GetViewRect(view))) return;
    CRect pageRect = view;
    pageRect.OffsetRect(moved.left, moved.top);
    for (CWnd* page : {GetPage(kImportPage), GetPage(kMenuPage), GetPage(kDiscSettingPage)})
        if (page) page->SendMessage(kMsgRelayout, reinterpret_cast<WPARAM>(&pageRect), 0);
    MoveWindow(view, TRUE);
}

LRESULT CAuthorPanel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case kMsgEnablePage:
        EnableAllCtrls(TRUE);
        for (int page = 0; page < static_cast<int>(std::size(kPages)); ++page)
            if (CGRadioButton* button = GetPageButton(page)) button->EnableWindow(TRUE);
        break;
    case kMsgDisablePage:
        // Only the tabs: the page's own controls are the page's.
        for (int page = 0; page < static_cast<int>(std::size(kPages)); ++page)
            if (CGRadioButton* button = GetPageButton(page)) button->EnableWindow(FALSE);
        break;
    case kMsgShowMenuTree:
        RefreshMenuTree(reinterpret_cast<CWnd*>(lParam));
        break;
    case kMsgTitleTextChanged:
        if (m_pTreeModel) {
            m_pTreeModel->Rebuild();
            HandModelToViews();
        }
        break;
    case kMsgTitleStructureChanged:
        if (m_pTreeModel) {
            m_pTreeModel->Rebuild();
            // The import page, when it exists, rebuilds its title list (RebuildTitleList).
            if (auto* import = DYNAMIC_DOWNCAST(CImportTitlePanel, m_pImportTitlePage.get())) import->RebuildTitleList();
            HandModelToViews();
        }
        break;
    case kMsgRelayout:
        Relayout(reinterpret_cast<const RECT*>(wParam));
        break;
    case kMsgReacquireEngine:
        if (m_pTreeModel) m_pTreeModel->AcquireInterfaces();
        break;
    default:
        break;
    }
    return CFormWnd::WindowProc(message, wParam, lParam);
}
