/*
 * Runs the menu page: it builds the page's controls from a skin layout, fills the template library
 * view, and answers the module's messages. Each message enters through WindowProc, which either
 * puts a few kinds aside while the panel is locked or hands them to HandleMessage, whose return
 * value decides whether the base class still sees them. The engine interfaces are fetched before
 * the controls are built, because the view and the combos read from them. The lower pane mode, the
 * selected tile and the flags for created, shown, hidden and pending relayout are shared state
 * that decides which controls are enabled and when a layout is repeated. Controls, view, room and
 * tree can each be missing, so the methods test for them before use.
 */
#include "panels/menu/MenuPanel.h"

#include "panels/main/MenuTreeModel.h"
#include "panels/main/PanelManager.h"
#include "panels/menu/LibraryMessages.h"

#include "burn/ProgressDlg.h"
#include "core/InterOpFile.h"
#include "core/LangStringTable.h"
#include "core/MessagePump.h"
#include "core/ModuleMessages.h"
#include "core/OptionValues.h"
#include "core/Paths.h"
#include "core/RegValue.h"
#include "core/SafeFormat.h"
#include "core/SettingsKey.h"
#include "core/UIFont.h"
#include "data/Skinpack/Resource.h"
#include "platform/base/Result.h"
#include "platform/gadgetry/GButton.h"
#include "platform/gadgetry/GComboBox.h"
#include "platform/gadgetry/GStatic.h"
#include "platform/skinplan/Skinplan.h"
#include "project/Cinebay.h"
#include "res/resource.h"
#include "skin/ImportFileDialog.h"
#include "skin/SkinFolder.h"

#include <algorithm>
#include <cwchar>

namespace {

// A COLORREF is laid out as 0x00BBGGRR, so the disabled grey 0x817874 is red 0x74, green 0x78 and
// blue 0x81.
constexpr COLORREF kTextColour = 0xFFFFFF;
constexpr COLORREF kDisabledTextColour = 0x817874;

// The remembered reload mode of 3624: kept for every page of the module, never cleared.
WPARAM g_reloadMode = 0;

// Without a string table the id itself becomes the text, so a caption then reads like
// "IDS_PRODUCT_NAME" instead of being empty.
CString Text(LPCWSTR id) { return g_pLangStringTable ? CString(g_pLangStringTable->GetString(id)) : CString(id); }

// Buttons and combo faces: white in the three states, grey when disabled; checked as the library
// draws it by default.
TEXT_COLOR ButtonColours() {
    TEXT_COLOR colours;
    for (COLORREF& c : colours.crState) c = kTextColour;
    colours.crDisabled = kDisabledTextColour;
    return colours;
}

// A control of the layout: its tag must be there, then the window of its id.
CWnd* FindControl(CSkinplan* layout, CWnd* page, LPCWSTR tag, UINT id) {
    // Null comes back when the layout is missing, the tag is unknown or no child window has the
    // id. Callers pass the answer straight to DYNAMIC_DOWNCAST, which accepts null and also gives
    // null for a control of another class.
    BaseTag* found = nullptr;
    if (!layout || FAILED(layout->QueryTag(tag, &found)) || !found) return nullptr;
    return page->GetDlgItem(static_cast<int>(id));
}

// Up to MAX_PATH - 1 characters of a text another part of the module handed over by pointer.
CString BoundedText(LPCWSTR text) {
    // A null pointer gives an empty text. The scan stops after 259 characters, so a longer text is
    // cut there and no terminator is needed within that range.
    if (!text) return CString();
    return CString(text, static_cast<int>(wcsnlen(text, MAX_PATH - 1)));
}

void ShowControl(CWnd* control, int nCmdShow) {
    // The handle is tested as well as the pointer, because a CWnd object can outlive its window.
    if (control && control->GetSafeHwnd()) control->ShowWindow(nCmdShow);
}

// Position is ignored: (0,0)-(100,50) and (10,10)-(110,60) count as the same size. Relayout relies
// on this to tell a resize from a mere move.
bool SameSize(const CRect& a, const CRect& b) { return a.Width() == b.Width() && a.Height() == b.Height(); }

}  // namespace

IMPLEMENT_DYNAMIC(CMenuPanel, CGBaseWnd)

BEGIN_MESSAGE_MAP(CMenuPanel, CGBaseWnd)
    ON_BN_CLICKED(IDC_CREATEDISC_BTN_NEW, OnCreateNewMenu)
    ON_CBN_SELCHANGE(IDC_CREATEDISC_COMBO_MENU_TOPIC, OnTopicComboChanged)
    ON_CBN_SELCHANGE(IDC_CREATEDISC_COMBO_BTNPERPAGE, OnButtonsPerPageChanged)
    ON_BN_CLICKED(IDC_LIBRARY_BUTTON_QSROOM_BACK, OnToggleLowerPane)
    ON_BN_CLICKED(IDC_LIBRARY_BUTTONGOWEB, OnToggleLowerPane)
    ON_BN_CLICKED(IDC_LIBRARY_BUTTONSHAREWEB, OnUploadTemplate)
    ON_BN_CLICKED(IDC_CREATEDISC_BTN_IMPORT, OnImportTemplatePackage)
    ON_BN_CLICKED(IDC_CREATEDISC_BUTTONMENU, OnResetMenuLibrary)
    ON_BN_CLICKED(IDC_BUT_MENU_STRUCTURE, OnMenuStructure)
    ON_BN_CLICKED(IDC_CREATEDISC_SETTHUMBINDEX, OnThumbnailIndexCheck)
END_MESSAGE_MAP()

CMenuPanel::CMenuPanel(CSkinplan* pParentLayout, LPCWSTR lpszLayoutPath, LPCWSTR lpszSkinFolder,
                       LPCWSTR lpszResourceHeader, CWnd* pParent, UINT nID, const RECT* pRect, Cinebay* cinebay)
    : CGBaseWnd(pParentLayout, lpszLayoutPath, lpszSkinFolder, lpszResourceHeader, pParent, nID, pRect),
      m_pCinebay(cinebay),
      m_curMenuTopic(HKEY_CURRENT_USER, GetRegistryBasePath(), L"CurMenuTopic", TRUE, TRUE) {
    // The page registers only if the base class made a window. The handle is remembered so that
    // the destructor can tell whether the registry entry under this name is still its own.
    if (g_pPanelManager && GetSafeHwnd()) {
        g_pPanelManager->RegisterPanel(kMenuPanelName, m_hWnd, pRect);
        g_pPanelManager->ActivatePanel(kMenuPanelName);
        m_hRegistered = m_hWnd;
    }
    // This has to come before the controls: the library view and the buttons-per-page combo use
    // the template library while they are being built.
    QueryInterfaces();
    // When no topic can be loaded, the value becomes "ALL".
    if (!m_curMenuTopic.Load()) m_curMenuTopic.Set(L"ALL");
    InitTexts();
    // A page without a window stops here with all its control pointers unset; its methods have to
    // cope with that.
    if (!GetSafeHwnd()) return;
    CreateMenuPanelControls();
    InitSelections();
}

CMenuPanel::~CMenuPanel() {
    // The topic list is saved first, while the view and the engine interfaces still exist.
    SaveTopicList();
    DeleteThumbnailFiles();
    if (m_nPackageTimer && GetSafeHwnd()) KillTimer(m_nPackageTimer);
    m_nPackageTimer = 0;
    if (GetSafeHwnd()) KillTimer(kBusyRetryTimer);
    // The callback is taken back before the reference is dropped, since the library object can
    // live on through other references and would otherwise call into a deleted page.
    if (m_pTemplateLibrary) m_pTemplateLibrary->SetCallback(nullptr, nullptr);
    m_pEngine.reset();
    m_pMenuAuthoring.reset();
    m_pTitleList.reset();
    m_pTemplateLibrary.reset();
    m_pMediaList.reset();
    m_pTimeline.reset();
    m_pChapterList.reset();
    // These pointers were borrowed from the window's children through FindControl, so they are
    // cleared and not deleted.
    m_pRoomBackButton = m_pNewMenuButton = m_pGoWebButton = m_pShareButton = m_pImportButton = m_pResetButton =
        m_pMenuStructureButton = m_pThumbIndexCheck = nullptr;
    m_pTopicCombo = m_pButtonsPerPageCombo = nullptr;
    m_pThumbIndexLabel = m_pButtonsPerPageLabel = nullptr;
    m_pPackageProgress = nullptr;

    // The view writes the library's lists as its window goes.
    if (m_pMenuView && m_pMenuView->GetSafeHwnd()) m_pMenuView->DestroyWindow();
    m_pMenuView.reset();
    // The room goes before its host: deleting it destroys its window, which lives inside the host
    // window.
    m_pRoom.reset();
    if (m_pRoomHost && m_pRoomHost->GetSafeHwnd()) m_pRoomHost->DestroyWindow();
    m_pRoomHost.reset();
    if (m_tree.GetSafeHwnd()) m_tree.DestroyWindow();
    // A page deleted without its panel's unregistering leaves no window behind in the registry.
    if (g_pPanelManager && m_hRegistered && g_pPanelManager->GetPanelWnd(kMenuPanelName) == m_hRegistered)
        g_pPanelManager->UnregisterPanel(kMenuPanelName);
}

void CMenuPanel::QueryInterfaces() {
    // Without a project object the interfaces stay null, which is why their users test them. The
    // method runs again on kMsgReacquireEngine to replace the pointers.
    if (!m_pCinebay) return;
    m_pCinebay->QueryEngine(&m_pEngine);
    m_pCinebay->QueryEngine(&m_pMenuAuthoring);
    m_pCinebay->QueryEngine(&m_pTitleList);
    m_pCinebay->QueryEngine(&m_pTemplateLibrary);
    m_pCinebay->QueryEngine(&m_pMediaList);
    m_pCinebay->QueryEngine(&m_pTimeline);
    m_pCinebay->QueryEngine(&m_pChapterList);
}

// Kept apart from the other texts because the constructor calls it even when the page has no
// window.
void CMenuPanel::InitTexts() { m_strAllTemplates = Text(L"IDS_TEMPLATE_NAME_ALL"); }

void CMenuPanel::CreateMenuPanelControls() {
    m_strCaption = Text(L"IDS_PRODUCT_NAME");
    m_strCustomTemplates = Text(L"IDS_TEMPLATE_NAME_CUSTOM");
    m_strDownloadedTemplates = Text(L"IDS_TEMPLATE_NAME_DOWNLOAD");
    m_strMenuless = Text(L"IDS_MENULESS");
    m_strModifyMenu = Text(L"IDS_STATIC_MODIFYMENU");
    m_strResetLibrary = Text(L"IDS_RESET_MENULIB");
    m_strApply = Text(L"IDS_STATIC_APPLY");
    m_strApplyAllPages = Text(L"IDS_STATIC_APPLY_ALL_PAGE");
    if (m_progress.Create(IDD_KVN_PROGRESS, this)) m_progress.CenterWindow(CWnd::FromHandle(::GetDesktopWindow()));

    // A folder too long for the page's 260 characters is no skin folder.
    m_strSkinFolder = GetPanelSkinFolder();
    // With MAX_PATH at 260, a path of 259 characters still leaves room for the terminator and 260
    // does not. The emptied string is what the room and the upload wizard later receive as their
    // skin folder.
    if (m_strSkinFolder.GetLength() >= MAX_PATH) m_strSkinFolder.Empty();

    // CreatePointFont counts in tenths of a point, so 90 means 9 points. Size and face are
    // defaults that GetUIFontSetting may overwrite.
    UINT size = 90;
    WCHAR face[kUIFontFaceChars] = L"Segoe UI";
    GetUIFontSetting(&size, face);
    m_font.CreatePointFont(static_cast<int>(size), face);
    // If the font could not be made the pointer is null, and the helpers below leave each control
    // with the font it already has.
    CFont* font = m_font.GetSafeHandle() ? &m_font : nullptr;
    CSkinplan* layout = m_pSkinplan.get();
    const TEXT_COLOR colours = ButtonColours();

    // Sets up a button with a caption. The text area loses its top third: in a button 60 pixels
    // high it begins at 20, which leaves the upper part free of text.
    auto captioned = [&](CGButton* button, LPCWSTR caption, LPCWSTR tooltip) {
        if (!button) return;
        if (font) button->SetFont(font);
        button->SetTextColor(colours);
        CRect text;
        button->GetClientRect(&text);
        text.top += text.Height() / 3;
        button->SetTextRect(&text);
        button->SetWindowText(Text(caption));
        button->SetTooltip(Text(tooltip), TRUE);
    };
    // Prepares a combo with an empty list and a text on its face. The text is set after the list
    // is emptied, so it shows although no item is selected yet.
    auto combo = [&](CGComboBox* c, const CString& text) {
        if (!c) return;
        c->GetComboButton()->SetTextColor(colours);
        c->GetComboListBox()->SetTextColor(0);
        if (font) {
            c->GetComboButton()->SetFont(font);
            c->GetComboListBox()->SetFont(font);
        }
        c->ResetContent();
        c->SetWindowText(text);
        c->ShowWindow(SW_SHOW);
    };
    auto label = [&](CGStatic* s, LPCWSTR text) {
        if (!s) return;
        s->SetTextColor(kTextColour, 0, 0, kDisabledTextColour);
        if (font) s->SetFont(font);
        s->SetWindowText(Text(text));
    };
    // For buttons without a caption; a button the layout lacks is skipped.
    auto tooltip = [&](CGButton* button, LPCWSTR text) {
        if (button) button->SetTooltip(Text(text), TRUE);
    };

    // The layout tag and the numeric control id are separate keys, and both must match. For this
    // button the tag's name also serves as the string id of the tooltip.
    m_pRoomBackButton = DYNAMIC_DOWNCAST(CGButton, FindControl(layout, this, L"IDC_LIBRARY_BUTTON_QSROOM_BACK",
                                              IDC_LIBRARY_BUTTON_QSROOM_BACK));
    tooltip(m_pRoomBackButton, L"IDC_LIBRARY_BUTTON_QSROOM_BACK");
    // Hidden at the start because the lower pane opens on the library, not on the room.
    ShowControl(m_pRoomBackButton, SW_HIDE);

    m_pNewMenuButton = DYNAMIC_DOWNCAST(CGButton, FindControl(layout, this, L"IDC_CREATEDISC_BTN_NEW", IDC_CREATEDISC_BTN_NEW));
    captioned(m_pNewMenuButton, L"IDS_CREATE_NEW_MENU", L"IDS_TOOLTIP_CREATE_NEW_MENU");

    m_pTopicCombo = DYNAMIC_DOWNCAST(CGComboBox, FindControl(layout, this, L"IDC_CREATEDISC_COMBO_MENU_TOPIC",
                                            IDC_CREATEDISC_COMBO_MENU_TOPIC));
    combo(m_pTopicCombo, Text(L"IDS_TEMPLATE_NAME_ALL"));

    m_pGoWebButton = DYNAMIC_DOWNCAST(CGButton, FindControl(layout, this, L"IDC_LIBRARY_BUTTONGOWEB", IDC_LIBRARY_BUTTONGOWEB));
    tooltip(m_pGoWebButton, L"IDS_TOOLTIP_LIBRARY_BUTTONGOWEB");
    m_pShareButton = DYNAMIC_DOWNCAST(CGButton, FindControl(layout, this, L"IDC_LIBRARY_BUTTONSHAREWEB", IDC_LIBRARY_BUTTONSHAREWEB));
    tooltip(m_pShareButton, L"IDS_TOOLTIP_LIBRARY_BUTTONSHAREWEB");
    m_pImportButton = DYNAMIC_DOWNCAST(CGButton, FindControl(layout, this, L"IDC_CREATEDISC_BTN_IMPORT", IDC_CREATEDISC_BTN_IMPORT));
    tooltip(m_pImportButton, L"IDS_TOOLTIP_CREATEDISC_IMPORT_MENU");
    m_pResetButton = DYNAMIC_DOWNCAST(CGButton, FindControl(layout, this, L"IDC_CREATEDISC_BUTTONMENU", IDC_CREATEDISC_BUTTONMENU));
    tooltip(m_pResetButton, L"IDS_TOOLTIP_CREATEDISC_MENU_OPTION");

    // Needs the template library interface, which the constructor has already fetched.
    CreateLibraryView();

    m_pMenuStructureButton = DYNAMIC_DOWNCAST(CGButton, FindControl(layout, this, L"IDC_BUT_MENU_STRUCTURE", IDC_BUT_MENU_STRUCTURE));
    captioned(m_pMenuStructureButton, L"IDS_STATIC_MENU_STRUCTURE", L"IDS_TOOLTIP_BTN_MENU_STRUCTURE");
    m_pThumbIndexCheck = DYNAMIC_DOWNCAST(CGButton, FindControl(layout, this, L"IDC_CREATEDISC_SETTHUMBINDEX",
                                               IDC_CREATEDISC_SETTHUMBINDEX));
    tooltip(m_pThumbIndexCheck, L"IDS_TOOLTIP_CREATEDISC_SETTHUMBINDEX");
    m_pThumbIndexLabel = DYNAMIC_DOWNCAST(CGStatic, FindControl(layout, this, L"IDS_CREATEDISC_SETTHUMBINDEX",
                                               IDS_CREATEDISC_SETTHUMBINDEX));
    label(m_pThumbIndexLabel, L"IDS_ADD_ThumbIndex");
    m_pButtonsPerPageLabel = DYNAMIC_DOWNCAST(CGStatic, FindControl(layout, this, L"IDS_STATIC_BTNPERPAGE", IDS_STATIC_BTNPERPAGE));
    label(m_pButtonsPerPageLabel, L"IDS_STATIC_BTNPERPAGE");
    m_pButtonsPerPageCombo = DYNAMIC_DOWNCAST(CGComboBox, FindControl(layout, this, L"IDC_CREATEDISC_COMBO_BTNPERPAGE",
                                                     IDC_CREATEDISC_COMBO_BTNPERPAGE));
    if (m_pButtonsPerPageCombo) {
        // The count stays 0 without a library, and the combo then shows "0" until it is filled.
        LONGLONG count = 0;
        if (m_pTemplateLibrary) m_pTemplateLibrary->GetButtonsPerPage(&count, 1);
        combo(m_pButtonsPerPageCombo, FormatString(L"%d", static_cast<int>(count)));
        m_pButtonsPerPageCombo->SetTooltip(Text(L"IDS_TOOLTIP_MENU_BTN_PER_PAGE"), TRUE, TRUE);
    }

    // The tree takes the library's place and the rows below it.
    RECT library = {};
    // If the tag is missing the rectangle stays zero and the tree ends at 55. With a library
    // bottom of 400 it spans from 3 to 455. Relayout later fits it to the client area.
    if (layout) layout->GetRectTag(L"RECT_CREATEDISC_MENU_TEMPLATE", library);
    // The handle is tested too, so the tree is hidden even if Create reports failure after making
    // a window.
    if (m_tree.Create(CRect(0, 3, 500, library.bottom + 55), this) || m_tree.GetSafeHwnd()) m_tree.ShowWindow(SW_HIDE);

    // Comes after the skin folder was read and checked, because the room is given that path.
    CreateCommunityRoom();
}

void CMenuPanel::CreateLibraryView() {
    RECT rect = {};
    // Without the rectangle no view is made and m_pMenuView stays null; SelectedTile then answers
    // -1.
    if (!m_pSkinplan || FAILED(m_pSkinplan->GetRectTag(L"RECT_CREATEDISC_MENU_TEMPLATE", rect))) return;
    // The view is held locally until its window exists, so a non-null m_pMenuView means that its
    // window was created.
    auto view = std::make_unique<CMenuView>();
    // Without a skin the view works without images; without a window there is none.
    view->InitMenuView(this, L"", WS_CHILD | WS_VISIBLE, 0, rect, 0);
    if (!view->GetSafeHwnd()) return;
    m_pMenuView = std::move(view);
    BuildLibraryListKey(L"Menu folders", m_szFoldersKey, MAX_PATH);
    BuildLibraryListKey(L"Menu renamed", m_szRenamedKey, MAX_PATH);
    BuildLibraryListKey(L"Menu templates", m_szTemplatesKey, MAX_PATH);
    BuildLibraryListKey(L"Menu topics", m_szTopicsKey, MAX_PATH);
    FillTemplateList(kFillGrid);
    // Topics are read from the registry first, and the library is searched for them only when that
    // fails. The flag records which of the two happened.
    m_bTopicsLoaded = LoadTopicsFromRegistry();
    if (!m_bTopicsLoaded) FillTemplateList(kFillTopics);
}

void CMenuPanel::CreateCommunityRoom() {
    // An existing host ends the call, so a second call cannot build another room.
    if (m_pRoomHost || !m_pSkinplan || !g_menuCommunity.CreateRoom) return;
    RECT rect = {};
    if (FAILED(m_pSkinplan->GetRectTag(L"RECT_QUILSHARE_PANEL", rect))) return;
    const CString layoutPath = GetPanelLayoutPath(L"quillshare_panel.xml");
    if (layoutPath.GetLength() >= MAX_PATH) return;

    // Host and room are both kept in locals and become members together at the end, so the page
    // does not end up with a host but no room.
    auto host = std::make_unique<CWnd>();
    LPCWSTR hostClass = AfxRegisterWndClass(0, ::LoadCursorW(nullptr, IDC_ARROW), nullptr, nullptr);
    if (!host->CreateEx(0, hostClass, L"", WS_CHILD | WS_VISIBLE, rect, this, 0)) return;
    // The window is created visible and hidden at once, in step with a pane that starts on the
    // library.
    host->ShowWindow(SW_HIDE);
    std::unique_ptr<CMenuRoom> room;
    {
        // Switches MFC to this module's state while the room is built, so that its resources are
        // looked up here. The enclosing braces restore the earlier state right after the call.
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        // The structure holds plain pointers to local strings and to the host window, so the path
        // and header pointers are good only during the factory call unless the room copies them.
        const MenuRoomArgs args = {GetParentLayout(), layoutPath,  m_strSkinFolder, m_strResourceHeader, host.get(),
                                   kRoomId,           kRoomListId, rect,            m_pCinebay};
        room = g_menuCommunity.CreateRoom(args);
    }
    // No room, no host: the lower pane stays on the library.
    if (!room) {
        host->DestroyWindow();
        return;
    }
    m_pRoomHost = std::move(host);
    m_pRoom = std::move(room);
    m_nLowerPaneMode = kPaneLibrary;
}

// ---- The panel lock and the busy rule ----

bool CMenuPanel::IsBusy() const {
    // Without a panel manager there are no locks and the page is never busy. Otherwise either sign
    // is enough: a refused query or a state reported as locked.
    if (!g_pPanelManager) return false;
    int state = kPanelRegistered;
    const int answer = g_pPanelManager->QueryPanelState(kMenuPanelName, &state);
    return answer == CMainPanel::CPanelManager::kLockRefused || state == kPanelLocked;
}

bool CMenuPanel::IsKeptWhileBusy(UINT message) {
    // These requests must not be lost when they arrive under a lock. Everything else is handled at
    // once, locked or not.
    switch (message) {
    case kMsgReloadTemplateLibrary:
    case kMsgTemplateFileImported:
    case kMsgModuleShown:
    case WM_SHOWWINDOW:
    case WM_TOPICS_CHANGED:
        return true;
    default:
        return false;
    }
}

// Posting a request to itself at once would keep any pump that runs while the lock is held from
// ever emptying its queue. The request is kept instead (a later one of the same number replaces
// it) and a timer, which comes only when the queue is empty, looks at the lock again.
void CMenuPanel::Keep(UINT message, WPARAM wParam, LPARAM lParam) {
    // Removing the old entry and appending the new one also changes the order: with A and B kept,
    // another A leaves B, A.
    for (auto it = m_kept.begin(); it != m_kept.end(); ++it) {
        if (it->message == message) {
            m_kept.erase(it);
            break;
        }
    }
    m_kept.push_back({message, wParam, lParam});
    // Setting a timer with an id already in use restarts it, so repeated requests share a single
    // timer.
    if (GetSafeHwnd()) SetTimer(kBusyRetryTimer, kBusyRetryMs, nullptr);
}

void CMenuPanel::ReplayKept() {
    // The timer would otherwise keep firing. It is stopped before the replay, so a request kept
    // during the replay can start it again.
    KillTimer(kBusyRetryTimer);
    std::vector<Kept> kept;
    // The list is swapped out first: handling a request can lead to another Keep, which would
    // invalidate the iterators of a loop over m_kept itself.
    kept.swap(m_kept);
    for (const Kept& k : kept) {
        // The result is dropped, because the sender already got its answer from the base class
        // when the request was put aside.
        LRESULT result = 0;
        HandleMessage(k.message, k.wParam, k.lParam, true, &result);
        UnlockPage();
    }
}

void CMenuPanel::LockPage() {
    if (g_pPanelManager) g_pPanelManager->LockPanel(kMenuPanelName);
}

void CMenuPanel::UnlockPage() {
    if (g_pPanelManager) g_pPanelManager->UnlockPanel(kMenuPanelName);
}

LRESULT CMenuPanel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The retry timer is consumed here and reaches neither HandleMessage nor the base class. While
    // the page is still busy it simply keeps running.
    if (message == WM_TIMER && wParam == kBusyRetryTimer) {
        if (!IsBusy()) ReplayKept();
        return 0;
    }
    if (IsKeptWhileBusy(message) && IsBusy()) {
        // What the request carries is taken now; it runs once the lock is free.
        switch (message) {
        // The path arrives as a pointer that may be invalid by the time of the replay, so its text
        // is copied now. Zeros are kept in place of the parameters, and the replay reads the
        // stored members.
        case kMsgReloadTemplateLibrary:
            StoreReloadRequest(wParam, lParam);
            Keep(message, 0, 0);
            break;
        case kMsgTemplateFileImported:
            m_strImportedTemplatePath = BoundedText(reinterpret_cast<LPCWSTR>(wParam));
            Keep(message, 0, 0);
            break;
        case kMsgModuleShown:
            // The flag changes immediately, so a relayout arriving before the replay already
            // treats the page as not hidden. The activation itself waits.
            m_bHidden = FALSE;
            Keep(message, wParam, lParam);
            break;
        default:
            Keep(message, wParam, lParam);
            break;
        }
        // The base class sees the message now and not again at the replay, which calls only
        // HandleMessage.
        return CGBaseWnd::WindowProc(message, wParam, lParam);
    }
    LRESULT result = 0;
    if (HandleMessage(message, wParam, lParam, false, &result)) return result;
    // The panel is unlocked after each message that goes on to the base class; one that was
    // answered in full has returned above.
    UnlockPage();
    return CGBaseWnd::WindowProc(message, wParam, lParam);
}

// True means that the message is answered with *result and goes no further; false lets the base
// class have it too. With replayed set, the parameters of reload and import requests are ignored,
// because their contents were stored when they arrived.
bool CMenuPanel::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, bool replayed, LRESULT* result) {
    switch (message) {
    case kMsgRefreshPreview:
    case kMsgRecreatePreviewView:
        UpdateOptionControls();
        return false;
    case kMsgReloadTemplateLibrary:
        if (!replayed) StoreReloadRequest(wParam, lParam);
        ReloadTemplateLibrary();
        return false;
    case kMsgTemplateFileImported:
        if (!replayed) m_strImportedTemplatePath = BoundedText(reinterpret_cast<LPCWSTR>(wParam));
        *result = OnTemplateFileImported(m_strImportedTemplatePath);
        return true;
    case kMsgRefreshCommunity:
        RefreshCommunityRoom();
        return false;
    case kMsgRefillButtonsPerPage:
        FillButtonsPerPageCombo();
        return false;
    case WM_PROGRESS_CANCEL:
        // Only raises a flag; the running package wait has to look at it.
        m_bPackageStop = TRUE;
        return false;
    case kMsgFileImported:
        // Only a running package wait takes the file; otherwise the router asks no further.
        if (!m_nPackageTimer) {
            *result = static_cast<LRESULT>(E_UNEXPECTED);
            return true;
        }
        // Marks the package as finished for the wait whose timer is running, and the answer 0
        // tells the sender that the file was taken.
        m_bPackageDone = TRUE;
        *result = 0;
        return true;
    case kMsgPanelsCreated:
        // From here on hiding the window and relayouts are tracked. The other flags and the
        // remembered rectangle start afresh.
        m_bCreated = TRUE;
        m_bShown = m_bHidden = m_bRelayoutPending = FALSE;
        m_pendingRect.SetRectEmpty();
        return false;
    case kMsgModuleShown:
        m_bHidden = FALSE;
        ActivatePage();
        return false;
    case kMsgModuleHidden:
        m_bHidden = TRUE;
        ShowMenuStructure(FALSE);
        return false;
    case kMsgModuleDestroying:
        // Clearing the created flag stops Relayout from marking new layouts as pending during the
        // teardown.
        m_bCreated = m_bShown = m_bRelayoutPending = FALSE;
        m_bHidden = TRUE;
        m_pendingRect.SetRectEmpty();
        return false;
    case kMsgEnablePage:
        EnablePage();
        return false;
    case kMsgDisablePage:
        DisablePage();
        return false;
    case kMsgRelayout:
        // A null rectangle is passed on without a relayout. When Relayout declines, the message
        // ends here with 0.
        if (wParam && !Relayout(*reinterpret_cast<const RECT*>(wParam))) {
            *result = 0;
            return true;
        }
        return false;
    case kMsgReacquireEngine:
        if (m_pCinebay) QueryInterfaces();
        return false;
    case kMsgCommunityApplyRequest:
        RecordCommunityRequest(wParam, lParam);
        return false;
    case kMsgAutoTestTemplateCount:
        WriteTemplateCount();
        return false;
    case WM_SHOWWINDOW:
        OnShowWindowMessage(wParam ? TRUE : FALSE);
        return false;
    case WM_NOTIFY:
        // The id and the code are compared before the record is treated as an upload request. One
        // that OnUploadRequest turns down goes on as an ordinary notification.
        if (wParam == kUploadRequestId && lParam &&
            reinterpret_cast<const NMHDR*>(lParam)->code == kUploadRequestCode &&
            OnUploadRequest(reinterpret_cast<const NMHDR*>(lParam))) {
            *result = 1;
            return true;
        }
        return false;
    case WM_TEMPLATE_CLICK:
        OnTemplateClick(static_cast<int>(wParam), static_cast<int>(lParam));
        return false;
    // The combo has one entry ahead of the topics, so topic 0 is item 1 and topic 4 is item 5.
    case WM_TOPIC_SELECT:
        // The combo shows the topic; the category stays.
        if (m_pTopicCombo) m_pTopicCombo->SetCurSel(static_cast<int>(wParam) + 1);
        return false;
    case WM_TOPICS_CHANGED:
        LockPage();
        FillTopicCombo();
        UnlockPage();
        return false;
    case WM_MENUTREE_CLOSE:
        ShowMenuStructure(FALSE);
        return false;
    case WM_MENUTREE_SELECT:
        OnMenuTreeSelect(reinterpret_cast<const MTNode*>(wParam), lParam);
        return false;
    case WM_TEMPLATE_CONTEXTMENU:
        OnTemplateContextMenu(reinterpret_cast<const POINT*>(wParam), static_cast<int>(lParam));
        return false;
    case WM_TEMPLATE_RELEASE:
        // A released tile cannot be uploaded, so the button goes off without asking the library.
        if (m_pShareButton) m_pShareButton->EnableWindow(FALSE);
        return false;
    default:
        return false;
    }
}

BOOL CMenuPanel::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT command = LOWORD(wParam);
    // A zero lParam marks a menu or accelerator command; notifications from controls carry their
    // window there and skip this test. Thanks to the short circuit, OnTemplateCommand runs only
    // for the five ids 32784 to 32788, and FALSE from it ends the command here.
    if (lParam == 0 && command >= 32784 && command <= 32788 && !OnTemplateCommand(command)) return FALSE;
    return CGBaseWnd::OnCommand(wParam, lParam);
}

// ---- Module messages ----

void CMenuPanel::StoreReloadRequest(WPARAM mode, LPARAM path) {
    m_strImportedTemplatePath = BoundedText(reinterpret_cast<LPCWSTR>(path));
    // Mode 0 means no change: after a request with mode 1, one with mode 0 still reloads in mode
    // 1. The path is replaced each time, and a null one empties it.
    if (mode) g_reloadMode = mode;
}

void CMenuPanel::ReloadTemplateLibrary() {
    LockPage();
    // Since the mode is remembered, this block also runs for later requests that carry 0. The two
    // SuspendUpdates calls, with 0 and then 1, bracket the category check and the engine job.
    if (g_reloadMode == 1) {
        if (m_pMenuAuthoring) m_pMenuAuthoring->SuspendUpdates(0);
        ValidateCategory();
        if (m_pMenuAuthoring) m_pMenuAuthoring->SetMotionState(0);
        if (g_pPanelManager) g_pPanelManager->RouteSendMessage(kMsgRunEngineJob, 1, 0, nullptr);
        if (m_pMenuAuthoring) m_pMenuAuthoring->SuspendUpdates(1);
    }
    // The combo is filled last, after the topics have been gathered anew.
    FillTemplateList(kFillGrid);
    FillTemplateList(kFillTopics);
    FillTopicCombo();
    UnlockPage();
}

void CMenuPanel::OnShowWindowMessage(BOOL show) {
    // Once the panels are created, hiding only records the state. Before that, a hide also goes on
    // to the enabling below.
    if (m_bCreated && !show) {
        m_bShown = FALSE;
        return;
    }
    m_bShown = show;
    // WM_SHOWWINDOW arrives before the window is really visible, and RefreshCommunityRoom does
    // nothing for an invisible page. Posting the request lets the showing finish first.
    if (show && g_pPanelManager) g_pPanelManager->RoutePostMessage(kMsgRefreshCommunity, 0, 0, nullptr);
    SendMessage(kMsgEnablePage, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

void CMenuPanel::RefreshCommunityRoom() {
    // Both the host window and the room are required, and a page out of sight is left alone; its
    // next showing asks again.
    if (!m_pRoomHost || !m_pRoomHost->GetSafeHwnd() || !IsWindowVisible() || !m_pRoom) return;
    int signedIn = 0;
    CString account;
    ReadHostAccount(&signedIn, &account);
    m_pRoom->SetPageKind(signedIn, account);
    m_pRoom->OnVisibleChange();
}

void CMenuPanel::RecordCommunityRequest(WPARAM path, LPARAM mode) {
    // Nothing is applied here. The mode and a copy of the path are stored, and the flag says that
    // a request is waiting.
    m_bCommunityRequest = TRUE;
    m_nCommunityRequestMode = static_cast<int>(mode);
    m_strCommunityRequestPath = BoundedText(reinterpret_cast<LPCWSTR>(path));
}

// A negative count from the view is written as 0, because the registry value is unsigned and -1
// would become 4294967295.
void CMenuPanel::WriteTemplateCount() {
    // Without a library view there are no tiles to count.
    DWORD count = m_pMenuView ? static_cast<DWORD>(std::max(0, m_pMenuView->GetTemplateCount())) : 0;
    const CString key = CString(GetHostRegistryKey()) + L"\\AutoTesting";
    DwordReg result(HKEY_CURRENT_USER, key, L"ResultDWORD", TRUE);
    result.Set(&count);
}

// ---- Enabling, activation, relayout ----

void CMenuPanel::EnablePage() {
    LockPage();
    // Everything is enabled first, and the steps below then switch off what the current state
    // forbids. The other order would undo those rules.
    EnableAllCtrls(TRUE);
    for (CGButton* button : {m_pRoomBackButton, m_pNewMenuButton, m_pGoWebButton})
        if (button) button->EnableWindow(TRUE);
    if (m_pMenuStructureButton) {
        // The structure button follows the include-menu setting. It is touched only when its state
        // differs, with both sides reduced to TRUE or FALSE so that the comparison holds.
        const BOOL include = g_regIncludeMenu.Get() ? TRUE : FALSE;
        if ((m_pMenuStructureButton->IsWindowEnabled() ? TRUE : FALSE) != include)
            m_pMenuStructureButton->EnableWindow(include);
    }
    UpdateUploadButton(SelectedTile());
    // While the room covers the library, the topic combo, reset and import have nothing visible to
    // act on and stay off.
    const BOOL libraryControls = m_nLowerPaneMode != kPaneRoom;
    if (m_pTopicCombo) m_pTopicCombo->EnableWindow(libraryControls);
    for (CGButton* button : {m_pResetButton, m_pImportButton})
        if (button) button->EnableWindow(libraryControls);
    UpdateOptionControls();
    if (m_pMenuView) m_pMenuView->EnableWindow(TRUE);
    if (m_pRoom && m_pRoom->GetWindow() && m_pRoom->GetWindow()->GetSafeHwnd()) m_pRoom->GetWindow()->EnableWindow(TRUE);
    if (m_tree.GetSafeHwnd()) m_tree.EnableWindow(TRUE);
    UnlockPage();
}

void CMenuPanel::DisablePage() {
    // Switches everything off without looking at any rule; EnablePage works out the right states
    // again from the current settings, so nothing is saved here.
    if (m_tree.GetSafeHwnd()) m_tree.EnableWindow(FALSE);
    if (m_pRoom && m_pRoom->GetWindow() && m_pRoom->GetWindow()->GetSafeHwnd()) m_pRoom->GetWindow()->EnableWindow(FALSE);
    for (CGButton* button : {m_pRoomBackButton, m_pNewMenuButton, m_pMenuStructureButton, m_pGoWebButton, m_pShareButton,
                             m_pThumbIndexCheck, m_pResetButton, m_pImportButton})
        if (button) button->EnableWindow(FALSE);
    for (CGComboBox* combo : {m_pTopicCombo, m_pButtonsPerPageCombo})
        if (combo) combo->EnableWindow(FALSE);
    for (CGStatic* label : {m_pThumbIndexLabel, m_pButtonsPerPageLabel})
        if (label) label->EnableWindow(FALSE);
    if (m_pMenuView) m_pMenuView->EnableWindow(FALSE);
}

void CMenuPanel::ActivatePage() {
    // A layout made while the page was out of sight is repeated before the lock is taken. A copy
    // is sent because Relayout writes to m_pendingRect while reading the rectangle it was given.
    if (m_bRelayoutPending) {
        CRect pending = m_pendingRect;
        SendMessage(kMsgRelayout, reinterpret_cast<WPARAM>(&pending), 0);
    }
    LockPage();
    // Tiles count from 1 and the library from 0, so tile 3 is template 2.
    if (m_pMenuView) m_nDesignerTemplate = SelectedTile() - 1;
    UpdateUploadButton(SelectedTile());
    if (m_pRoomHost && m_pRoomHost->GetSafeHwnd() && m_pRoom) {
        int signedIn = 0;
        CString account;
        ReadHostAccount(&signedIn, &account);
        // Only the sign-in state is handed over here; the notice that the room was shown again
        // comes from RefreshCommunityRoom.
        m_pRoom->SetPageKind(signedIn, account);
    }
    EnableWindow(TRUE);
    UnlockPage();
}

bool CMenuPanel::Relayout(const RECT& rect) {
    m_pendingRect = rect;
    CRect before, after;
    // The old view rectangle has to be read before the new one is set, since the comparison of the
    // two decides whether anything was resized.
    if (m_pSkinplan) m_pSkinplan->GetViewRect(before);
    SetLayoutRect(rect);
    if (m_pSkinplan) m_pSkinplan->RefreshLayout(&rect, nullptr, nullptr, nullptr, nullptr, 1);
    RefreshLayout();
    // The window takes the rectangle the layout worked out, which need not be the one asked for.
    if (m_pSkinplan && SUCCEEDED(m_pSkinplan->GetViewRect(after))) MoveWindow(&after, TRUE);
    const BOOL visible = IsWindowVisible();
    const bool sizeChanged = !SameSize(before, after);

    // Settles a repeated layout. If the view already had the requested size, the wait is over. If
    // the size differs, the layout did not change and the page is invisible, false is returned
    // before any child window is moved.
    if (m_bRelayoutPending) {
        if (SameSize(before, m_pendingRect)) {
            if (visible) m_bHidden = FALSE;
            m_bRelayoutPending = FALSE;
        } else if (!sizeChanged) {
            if (!visible) return false;
            m_bHidden = FALSE;
        } else if (visible) {
            m_bHidden = FALSE;
        }
    }
    // A size change on a page that is invisible but not marked hidden is noted for repetition.
    // Going from 800x600 to 1000x700 sets the flag; when ActivatePage sends 1000x700 again, the
    // old size already matches and the flag is cleared.
    if (m_bCreated) {
        if (m_bHidden) m_bRelayoutPending = FALSE;
        else if (visible) m_bRelayoutPending = FALSE;
        else if (sizeChanged) m_bRelayoutPending = TRUE;
    }

    if (m_pSkinplan) {
        RECT room = {};
        if (m_pRoomHost && m_pRoomHost->GetSafeHwnd() && SUCCEEDED(m_pSkinplan->GetRectTag(L"RECT_QUILSHARE_PANEL", room))) {
            // The host window and the room inside it are given the same rectangle, in the page's
            // coordinates.
            m_pRoomHost->MoveWindow(&room, TRUE);
            if (m_pRoom) m_pRoom->SetLayoutRect(room);
        }
        RECT library = {};
        if (m_pMenuView && SUCCEEDED(m_pSkinplan->GetRectTag(L"RECT_CREATEDISC_MENU_TEMPLATE", library)))
            m_pMenuView->Resize(library);
    }
    if (m_tree.GetSafeHwnd()) {
        CRect client;
        GetClientRect(&client);
        // The tree covers the whole client area except 3 pixels at the top: a client of 500x400
        // gives a tree 397 high.
        m_tree.Resize(CRect(0, 3, client.Width(), client.Height()));
    }
    return true;
}

// ---- Buttons ----

void CMenuPanel::OnCreateNewMenu() {
    // The other program is started only when its exchange file was written, since that file is
    // what it is given to read.
    if (WriteLayoutloomInterop(TRUE)) LaunchLayoutloom(GetLayoutloomInteropPath(), TRUE);
}

void CMenuPanel::OnToggleLowerPane() {
    LayoutLowerPane(kToggleLowerPane, FALSE);
    // Paints at once instead of waiting for the queue, so the switched pane appears without delay.
    UpdateWindow();
}

void CMenuPanel::OnMenuStructure() {
    // A tree already on screen makes the click a no-op, and the parent is not told twice.
    if (m_tree.GetSafeHwnd() && m_tree.IsWindowVisible()) return;
    if (CWnd* parent = GetParent()) parent->PostMessage(kMsgShowMenuTree, 1, reinterpret_cast<LPARAM>(this));
    ShowMenuStructure(TRUE);
}

void CMenuPanel::OnImportTemplatePackage() {
    const CString filter = FormatString(L"%s (%s)|%s|", L"QSM Files", L"*.qsm", L"*.qsm");
    CImportFileDialog dialog(TRUE, nullptr, nullptr, OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, filter, this);
    if (dialog.DoModal() != IDOK) return;
    // The filter does not stop a user from typing another name, so the extension is checked again.
    // Case does not matter: "QSM" passes.
    if (dialog.GetFileExt().CompareNoCase(L"qsm") != 0) {
        ShowMessage(L"IDS_IMPORT_FILEFORMAT_ERROR", L"IDS_MSG_CAPTION_ERROR", MB_OK);
        return;
    }
    CStringArray packages;
    packages.Add(dialog.GetPathName());
    // After a failed installation the library is unchanged as far as this method goes, so no
    // reload is asked for.
    if (FAILED(InstallTemplatePackage(packages, TRUE))) return;
    CWaitCursor wait;
    // Mode 0 keeps the remembered reload mode, and the null path clears any stored import path.
    // Being sent and not posted, the reload is done before the paint messages are pumped.
    if (g_pPanelManager) g_pPanelManager->RouteSendMessage(kMsgReloadTemplateLibrary, 0, 0, nullptr);
    PumpMessage(WM_PAINT);
}

void CMenuPanel::OnUploadTemplate() {
    if (!m_pTemplateLibrary) return;
    int hasMedia = 0;
    // A check that fails counts like found media: with no tile selected the method reports an
    // error and the user sees the same warning.
    if (FAILED(TemplateHasMediaFiles(&hasMedia)) || hasMedia) {
        ShowMessage(L"IDS_UPLOADQS_FORMAT_WARN", L"IDS_PRODUCT_NAME", MB_OK);
        return;
    }
    m_nDesignerTemplate = SelectedTile() - 1;
    MenuPageTemplateInfo info;
    m_pTemplateLibrary->GetTemplateInfo(&info, m_nCurrentCategory, m_nDesignerTemplate, 0, 0);
    // The last character is forced to zero so that a completely filled buffer still ends as a
    // string.
    info.wszFolder[MAX_PATH - 1] = L'\0';
    if (!info.wszFolder[0] || !IsExistingFolder(info.wszFolder)) return;
    RunUploadWizard(info.wszFolder);
}

HRESULT CMenuPanel::TemplateHasMediaFiles(int* result) {
    // Failure and "no media" are kept apart: errors return E_UNEXPECTED, while S_OK with 0 in
    // *result means that every examined path was checked.
    if (!result || !m_pTemplateLibrary || !m_pMenuView) return E_UNEXPECTED;
    *result = 0;
    const int index = SelectedTile() - 1;
    if (index < 0) return E_UNEXPECTED;
    // Taken from the heap because of its size: with ten texts of 260 wide characters, one page
    // alone needs 5,200 bytes.
    auto media = std::make_unique<MenuTemplateMedia>();
    if (FAILED(m_pTemplateLibrary->GetTemplateMedia(m_pMenuView->GetSelectedTopic(), index, media.get())))
        return E_UNEXPECTED;
    for (MenuTemplateMediaPage& page : media->page) {
        // Texts 0 and 5 are not examined. The first path naming an existing file settles the
        // answer, and the remaining pages are skipped.
        for (int text : {1, 2, 3, 4, 6, 7, 8, 9}) {
            WCHAR* path = page.wszText[text];
            path[MAX_PATH - 1] = L'\0';
            if (path[0] && IsExistingFile(path)) {
                *result = 1;
                return S_OK;
            }
        }
    }
    return S_OK;
}

// ---- The upload request and the wizard ----

BOOL CMenuPanel::OnUploadRequest(const NMHDR* header) {
    // On 64-bit Windows the header is two 8-byte fields, a 4-byte code and 4 bytes of padding. The
    // path is read at header + 1, so a different size would shift it.
    static_assert(sizeof(NMHDR) == 24, "the path follows a 24-byte header");
    // Only a window of this thread may ask, and only from this thread: the record is read in
    // place, and a sender elsewhere could change or free it while the wizard runs.
    if (::InSendMessage()) return FALSE;
    if (!header->hwndFrom || !::IsWindow(header->hwndFrom) ||
        ::GetWindowThreadProcessId(header->hwndFrom, nullptr) != ::GetCurrentThreadId())
        return FALSE;
    const auto* path = reinterpret_cast<const WCHAR*>(header + 1);
    // An empty path is refused, and so is one with no terminator within 260 characters; the
    // longest accepted path has 259.
    const size_t length = wcsnlen(path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return FALSE;
    // The copy makes the wizard independent of the sender's buffer for the whole modal run.
    const CString folder(path, static_cast<int>(length));
    if (!IsExistingFolder(folder)) return FALSE;
    RunUploadWizard(folder);
    // The main window is left disabled after the wizard closes, and TRUE makes HandleMessage
    // answer the sender with 1.
    if (CWnd* main = GetAppMainWnd()) main->EnableWindow(FALSE);
    return TRUE;
}

void CMenuPanel::RunUploadWizard(const CString& folder) {
    // Shared by the share button and the upload request. Without a factory, or when it makes
    // nothing, the call ends silently.
    if (!g_menuCommunity.CreateUploadWizard) return;
    const MenuUploadWizardArgs args = {kUploadWizardDialog, this, GetParentLayout(), m_strSkinFolder,
                                       m_strResourceHeader, m_pCinebay};
    std::unique_ptr<CMenuUploadWizard> wizard = g_menuCommunity.CreateUploadWizard(args);
    if (!wizard) return;
    // Type and folder must be set before DoModal, which returns only when the wizard is closed.
    // The wizard is deleted at the end of this method.
    wizard->SetTemplateType(kMenuTemplateType);
    wizard->SetTemplateFolder(folder);
    wizard->DoModal();
}

// ---- The upload-state rule ----

int CMenuPanel::SelectedTile() const { return m_pMenuView ? m_pMenuView->GetSelectedTemplate() : -1; }

// A tile qualifies only if its library flag is set and its folder exists on disk. The flag starts
// at 0, so a call that leaves it untouched gives FALSE. The category is the current one, and tile
// 1 asks for template 0.
BOOL CMenuPanel::IsUploadableTile(int tile) {
    if (!m_pTemplateLibrary) return FALSE;
    LONG flag = 0;
    m_pTemplateLibrary->GetTemplateFlag(m_nCurrentCategory, tile - 1, &flag);
    MenuPageTemplateInfo info;
    m_pTemplateLibrary->GetTemplateInfo(&info, m_nCurrentCategory, tile - 1, 0, 0);
    info.wszFolder[MAX_PATH - 1] = L'\0';
    return flag != 0 && info.wszFolder[0] && IsExistingFolder(info.wszFolder);
}

// The one rule for the upload button, with the room's: while the room is shown it stays off.
void CMenuPanel::UpdateUploadButton(int tile) {
    if (!m_pShareButton) return;
    // The tests run from left to right, so the library and the disk are not consulted while the
    // room is shown.
    m_pShareButton->EnableWindow(m_pTemplateLibrary && m_nLowerPaneMode != kPaneRoom && IsUploadableTile(tile));
}

// ---- Tree navigation ----

void CMenuPanel::OnMenuTreeSelect(const MTNode* node, LPARAM clickKind) {
    LockPage();
    // These defaults serve a call without a node: menu 0, page 0 and button -1.
    LONGLONG menuId = 0, button = -1;
    LONGLONG page = 0;
    int kind = 3;
    if (node) {
        menuId = node->nTitle;
        button = node->nChapter;
        page = node->nPage;
        kind = node->nKind;
    }
    rf::ComPtr<IOXUMenuAuthoring> menus;
    if (m_pCinebay) m_pCinebay->QueryEngine(&menus);
    if (menus) {
        LONGLONG currentMenu = 0, currentPage = 0;
        menus->GetCurrentPage(&currentMenu, &currentPage);
        MenuPageInfo info;
        // Changes the page only when it differs: from menu 5, page 2, a click on the same page
        // does nothing, while page 3 triggers the call. With readPage set it also fills info,
        // whose button kind is needed for the selection below.
        auto show = [&](LONGLONG menu, bool readPage) {
            if (currentMenu != menu || currentPage != page) menus->SetCurrentPage(menu, page);
            if (readPage) menus->GetPageInfo(menu, page, &info, 0);
        };
        switch (kind) {
        // The root menu skips reading the page info, which is only used for the two button kinds,
        // and both of those read it.
        case kNodeRootMenu: show(kOxuRootMenu, false); break;
        case kNodeTitlesPage:
        case kNodeTitleButton: show(kOxuTitlesMenu, true); break;
        case kNodeChapterPage:
        case kNodeChapterButton: show(menuId, true); break;
        default: break;
        }
        // Page nodes only change the page. A button node is also selected, provided the click kind
        // is not 0.
        if ((kind == kNodeTitleButton || kind == kNodeChapterButton) && clickKind != 0) {
            if (clickKind == 1) {
                if (node) menus->SelectButton(6, 0, static_cast<LONG>(menuId));
                else menus->SelectButton(23, 0, 0);
            } else {
                // The first argument depends on the page just read: 6 when its button kind is 1,
                // otherwise 0. Menu id and button both come from the node.
                menus->SelectButton(info.dwButtonKind == 1 ? 6 : 0, static_cast<LONG>(menuId), static_cast<LONG>(button));
            }
        }
    }
    // Sent to the queue and not called directly, so the display is updated after the lock below is
    // released.
    if (g_pPanelManager)
        g_pPanelManager->RoutePostMessage(kMsgUpdateDisplay, reinterpret_cast<WPARAM>(m_hWnd), 0, nullptr);
    UnlockPage();
}

void CMenuPanel::ShowMessage(LPCWSTR textId, LPCWSTR captionId, UINT type) {
    // Both parameters are string ids, not finished texts; without a string table the box shows the
    // ids themselves.
    const CString text = Text(textId);
    const CString caption = Text(captionId);
    ::MessageBoxW(m_hWnd, text, caption, type);
}
