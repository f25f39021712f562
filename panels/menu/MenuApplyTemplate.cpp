// How a template reaches the disc menu from the grid: the tile click with its preview, the online
// and menuless tiles, the tile's context menu and its commands, and the application with the
// progress dialog and the engine's job.
#include "panels/menu/MenuPanel.h"

#include "panels/main/PanelManager.h"

#include "core/CallerInfo.h"
#include "core/DebugTrace.h"
#include "core/LangStringTable.h"
#include "core/MediaInfo.h"
#include "core/MessagePump.h"
#include "core/ModuleMessages.h"
#include "core/OptionValues.h"
#include "core/Paths.h"
#include "core/SafeFormat.h"
#include "core/SystemInfo.h"
#include "core/WebAddress.h"
#include "platform/base/Com.h"
#include "platform/base/Result.h"
#include "platform/base/Unique.h"
#include "project/Cinebay.h"
#include "project/EngineRecords.h"
#include "skin/MenuPreviewDlg.h"

#include <memory>

namespace {

// The preview is moved up by this much when it would reach below the screen.
constexpr int kPreviewHeight = 385;
constexpr int kPreviewLeftInset = 14;
// The wait for the engine's job sleeps this long between polls, so window messages are also
// handled only about five times a second during it.
constexpr DWORD kJobPollMs = 200;
// Preset for the duration query in TraceMotionDuration; this is what gets traced when the engine
// leaves the value untouched.
constexpr LONGLONG kPresetMotionDuration = 100000000;

// BuildTemplateContextMenu puts these ids into the menu and OnTemplateCommand switches on them, so
// a new command needs an entry in both.
constexpr UINT kCmdApply = 32784;
constexpr UINT kCmdApplyAllPages = 32785;
constexpr UINT kCmdRemoveTemplate = 32786;
constexpr UINT kCmdDeleteTemplate = 32787;
constexpr UINT kCmdModifyTemplate = 32788;

// Without a string table the id itself is shown, so a message or menu entry is not left blank.
CString Text(LPCWSTR id) { return g_pLangStringTable ? CString(g_pLangStringTable->GetString(id)) : CString(id); }

// An engine text that ends within its buffer whatever the engine wrote.
CString EngineText(const WCHAR* text) {
    WCHAR copy[MAX_PATH];
    rf::CopyBounded(copy, MAX_PATH, text);
    return copy;
}

bool IsFile(const CString& path) { return !path.IsEmpty() && IsExistingFile(path); }

rf::ComPtr<IMediaPlayObject> MakeMediaObject() {
    rf::ComPtr<IMediaPlayObject> media;
    if (FAILED(::CoCreateInstance(CLSID_MediaInfo, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IMediaPlayObject),
                                  media.put_void())))
        media.reset();
    // An empty pointer is a normal result: the tile click then shows still pictures instead of
    // video.
    return media;
}

}  // namespace

// ---- Helpers shared by the application's members ----

void CMenuPanel::RouteSend(UINT message, WPARAM wParam, LPARAM lParam) {
    if (g_pPanelManager) g_pPanelManager->RouteSendMessage(message, wParam, lParam, nullptr);
}

void CMenuPanel::RoutePost(UINT message, WPARAM wParam, LPARAM lParam) {
    if (g_pPanelManager) g_pPanelManager->RoutePostMessage(message, wParam, lParam, nullptr);
}

BOOL CMenuPanel::SwitchMenu(BOOL on) {
    // The option is stored even when there is no project; TRUE is returned only if the project
    // also accepted the flag.
    g_regIncludeMenu.Set(&on);
    return m_pCinebay && m_pCinebay->UpdateMenuFlags(on) ? TRUE : FALSE;
}

void CMenuPanel::ReportChange() {
    if (!m_pCinebay) return;
    rf::ComPtr<IOXUTitleList> titles;
    // A project whose engine has no titles yet is not marked as modified by a template change.
    if (SUCCEEDED(m_pCinebay->QueryEngine(&titles)) && titles && titles->GetTitleCount() > 0)
        m_pCinebay->NotifyModified();
}

BOOL CMenuPanel::IsMenulessTile(int tile) const {
    // The count includes the online tile at 0, so with 10 tiles the menuless one is 9. The test
    // for tile > 0 keeps a grid holding just the online tile from matching.
    return m_pMenuView && tile > 0 && tile == m_pMenuView->GetTemplateCount() - 1;
}

int CMenuPanel::GetModifyValue(int tile) {
    CMenuTemplateItem* item = m_pMenuView ? m_pMenuView->GetTemplateItem(tile) : nullptr;
    if (!item || IsMenulessTile(tile)) return 0;
    // Text slot 3 doubles as the mark that the value is already known, so the library is asked
    // once per item.
    if (item->GetTextPtr(3)[0]) return item->GetValue(TEMPLATE_PROP_MODIFIABLE);
    int value = 0;
    if (m_pTemplateLibrary) {
        MenuPageTemplateInfo info;
        // Tile 0 is the online service, so tile 5 asks for template 4. Category -1 is used here
        // and in the other template calls below, and the index has to match it.
        m_pTemplateLibrary->GetTemplateInfo(&info, -1, tile - 1, 0, 0);
        value = info.dwNoDesigner == 0 ? 1 : 0;
    }
    item->SetValue(TEMPLATE_PROP_MODIFIABLE, value);
    // Setting the text completes the cache entry. An empty m_strModifyMenu would leave the item
    // unmarked, and the next call would query the library again.
    item->SetText(3, m_strModifyMenu);
    return value;
}

void CMenuPanel::PlacePreview(CWnd* dialog, int screenY) {
    int y = screenY;
    // On a screen 1080 high the limit is 695: a tile edge at 800 places the preview at 415, while
    // 695 stays as it is.
    if (y > ::GetSystemMetrics(SM_CYSCREEN) - kPreviewHeight) y -= kPreviewHeight;
    CRect page;
    GetWindowRect(&page);
    // The cast is unchecked, so callers must pass a CMenuPreviewDlg.
    static_cast<CMenuPreviewDlg*>(dialog)->OffsetPosition(page.left + kPreviewLeftInset, y);
}

int CMenuPanel::AskUser(LPCWSTR textId, UINT type) {
    return ::MessageBoxW(m_hWnd, Text(textId), m_strCaption.IsEmpty() ? Text(L"IDS_PRODUCT_NAME") : m_strCaption, type);
}

// ---- The tile click (0xA711) ----

void CMenuPanel::OnTemplateClick(int tile, int screenY) {
    // The lock wraps the whole click, including the modal preview, so the many early returns in
    // RunTemplateClick need no unlock of their own. Focus is set only after the unlock.
    LockPage();
    const bool focus = RunTemplateClick(tile, screenY);
    UnlockPage();
    if (focus && m_pMenuView && m_pMenuView->GetSafeHwnd()) m_pMenuView->SetFocus();
}

bool CMenuPanel::RunTemplateClick(int tile, int screenY) {
    // The click is posted, so the grid may have been refilled since; an index that no longer
    // exists is dropped. The return value says whether the grid should take the focus, and is
    // false only when no preview can be shown.
    if (!m_pMenuView || tile < 0 || tile >= m_pMenuView->GetTemplateCount()) return true;
    m_pMenuView->SelectTemplate(tile);
    UpdateUploadButton(tile);
    if (tile == 0) {
        ApplyMenuTemplate(0, FALSE);
        return true;
    }
    if (IsMenulessTile(tile)) {
        // Any other answer leaves the project and the menu option alone, with the tile merely
        // selected.
        if (RunMenulessPreview(screenY) != CMenuPreviewDlg::kResultApplyAll) return true;
        m_pMenuView->SelectTemplate(tile);
        const BOOL off = FALSE;
        g_regIncludeMenu.Set(&off);
        ReportChange();
        // The preview and burn panel are refreshed only if the project accepted the switch; the
        // option and the change report stand either way.
        if (m_pCinebay && m_pCinebay->UpdateMenuFlags(FALSE)) {
            RouteSend(kMsgRefreshPreview, reinterpret_cast<WPARAM>(m_hWnd), kRefreshPreviewRunJob | kRefreshPreviewRebuildView);
            RouteSend(kMsgRefreshBurnPanel, 0, 0);
        }
        return true;
    }

    const int t = tile - 1;
    // The media objects outlive the dialog that borrows them.
    rf::ComPtr<IMediaPlayObject> rootMedia, titlesMedia;
    CMenuPreviewDlg dialog(this);
    // With this flag set a single page cannot be applied to, so Apply is disabled, matching the
    // grey entry in the context menu.
    if (m_pMenuAuthoring && (m_pMenuAuthoring->GetMenuFlags() & 1))
        dialog.EnableButton(CMenuPreviewDlg::PREVIEW_BUTTON_APPLY, FALSE);
    dialog.EnableButton(CMenuPreviewDlg::PREVIEW_BUTTON_MODIFY, GetModifyValue(tile) ? TRUE : FALSE);
    // Starting at -1 makes the root page the default when there is no authoring object or it
    // reports nothing.
    LONGLONG menu = -1, page = -1;
    if (m_pMenuAuthoring) m_pMenuAuthoring->GetCurrentPage(&menu, &page);
    dialog.SetCurrentPage(menu == -1 ? CMenuPreviewDlg::PREVIEW_PAGE_ROOT : CMenuPreviewDlg::PREVIEW_PAGE_TITLES);

    auto media = std::make_unique<MenuTemplateMedia>();
    if (m_pTemplateLibrary) m_pTemplateLibrary->GetTemplateMedia(-1, t, media.get());
    rootMedia = MakeMediaObject();
    titlesMedia = MakeMediaObject();
    const MenuTemplateMediaPage& rootPage = media->page[MenuTemplateMedia::kRootMenu];
    const MenuTemplateMediaPage& titlesPage = media->page[MenuTemplateMedia::kTitlesMenu];
    const CString rootVideo = EngineText(rootPage.wszText[MenuTemplateMediaPage::kMotionPreview]);
    const CString titlesVideo = EngineText(titlesPage.wszText[MenuTemplateMediaPage::kMotionPreview]);
    // Video is used for both pages or for neither: one missing file or media object sends both to
    // the still pictures.
    if (rootMedia && titlesMedia && IsFile(rootVideo) && IsFile(titlesVideo)) {
        dialog.SetPageVideo(CMenuPreviewDlg::PREVIEW_PAGE_ROOT, rootVideo, static_cast<int>(rootPage.dwPreviewWord),
                            rootMedia.get());
        dialog.SetPageVideo(CMenuPreviewDlg::PREVIEW_PAGE_TITLES, titlesVideo,
                            static_cast<int>(titlesPage.dwPreviewWord), titlesMedia.get());
    } else {
        auto files = std::make_unique<MenuTemplateFiles>();
        if (m_pTemplateLibrary) m_pTemplateLibrary->GetTemplateFiles(-1, t, files.get());
        const CString root = EngineText(files->wszText[MenuTemplateFiles::kThumbnail]);
        const CString titles = EngineText(files->wszText[MenuTemplateFiles::kTitlesPreview]);
        // Nothing to show: the click only selected the tile.
        if (!IsFile(root) || !IsFile(titles)) return false;
        rf::UniqueBitmap rootPicture(LoadThumbnail(root));
        rf::UniqueBitmap titlesPicture(LoadThumbnail(titles));
        dialog.SetPageThumbnail(CMenuPreviewDlg::PREVIEW_PAGE_ROOT, rootPicture.get());
        dialog.SetPageThumbnail(CMenuPreviewDlg::PREVIEW_PAGE_TITLES, titlesPicture.get());
    }
    PlacePreview(&dialog, screenY);
    const INT_PTR result = dialog.DoModal();

    if (result == IDOK || result == CMenuPreviewDlg::kResultApplyAll) {
        m_pMenuView->SelectTemplate(tile);
        // The tile index is passed on, not t, because ApplyMenuTemplate does its own subtraction.
        ApplyFromTile(tile, result == CMenuPreviewDlg::kResultApplyAll);
    } else if (result == CMenuPreviewDlg::kResultModify) {
        // The template being edited is recorded before the designer is launched, and the launch
        // depends on the interop file having been written.
        m_nDesignerTemplate = t;
        if (WriteLayoutloomInterop(FALSE)) LaunchLayoutloom(GetLayoutloomInteropPath(), FALSE);
    }
    return true;
}

int CMenuPanel::RunMenulessPreview(int screenY) {
    CMenuPreviewDlg dialog(this);
    if (!m_strSkinFolder.IsEmpty()) {
        rf::UniqueBitmap picture(LoadThumbnail(m_strSkinFolder + L"MenuPanel\\MenulessPrvw.PNG"));
        dialog.SetPageThumbnail(CMenuPreviewDlg::PREVIEW_PAGE_ROOT, picture.get());
        dialog.SetPageThumbnail(CMenuPreviewDlg::PREVIEW_PAGE_TITLES, picture.get());
    }
    // There is no single page to apply and no template to modify, which leaves applying to all
    // pages as the answer the caller looks for.
    dialog.EnableButton(CMenuPreviewDlg::PREVIEW_BUTTON_APPLY, FALSE);
    dialog.EnableButton(CMenuPreviewDlg::PREVIEW_BUTTON_MODIFY, FALSE);
    PlacePreview(&dialog, screenY);
    return static_cast<int>(dialog.DoModal());
}

// Apply or apply to all pages, from the preview or the context menu: the menu comes on first.
void CMenuPanel::ApplyFromTile(int tile, BOOL allPages) {
    // The menu is switched on only when the option is off, and the preview view is recreated only
    // if that switch succeeded. It comes before the application so that the template meets a
    // project that has its menu.
    if (!g_regIncludeMenu.Get() && SwitchMenu(TRUE)) RouteSend(kMsgRecreatePreviewView, reinterpret_cast<WPARAM>(m_hWnd), 0);
    ApplyMenuTemplate(tile, allPages);
    // The result of the application is not consulted: the preview, display and burn panel are
    // updated after a failed one too.
    RouteSend(kMsgRefreshPreview, reinterpret_cast<WPARAM>(m_hWnd), kRefreshPreviewRunJob);
    RoutePost(kMsgUpdateDisplay, reinterpret_cast<WPARAM>(m_hWnd), 0);
    RoutePost(kMsgRefreshBurnPanel, 0, 0);
}

// ---- The context menu (0xA71C) and its commands ----

HMENU CMenuPanel::BuildTemplateContextMenu(int tile) {
    CMenuTemplateItem* item = m_pMenuView ? m_pMenuView->GetTemplateItem(tile) : nullptr;
    if (!item) return nullptr;
    HMENU menu = ::CreatePopupMenu();
    if (!menu) return nullptr;
    // Here the menuless tile is recognised by its text rather than its index; an empty
    // m_strMenuless matches nothing.
    const bool menuless = !m_strMenuless.IsEmpty() && m_strMenuless == item->GetTextPtr(0);
    // Applying to one page needs an existing menu, so this greys Apply alone. Applying to all
    // pages stays available, since ApplyFromTile turns the menu on first.
    const bool noMenu = m_pMenuAuthoring && (m_pMenuAuthoring->GetMenuFlags() & 1);
    const UINT grey = MF_GRAYED | MF_DISABLED;
    const CString remove = Text(L"IDS_CMD_REMOVETEMPLATE");
    const CString erase = Text(L"IDS_CMD_DELETETEMPLATE");
    ::AppendMenuW(menu, MF_STRING | (menuless || noMenu ? grey : 0), kCmdApply, m_strApply);
    ::AppendMenuW(menu, MF_STRING, kCmdApplyAllPages, m_strApplyAllPages);
    ::AppendMenuW(menu, MF_STRING | (menuless ? grey : 0), kCmdRemoveTemplate, remove);
    ::AppendMenuW(menu, MF_STRING | (item->GetFlag() ? grey : 0), kCmdDeleteTemplate, erase);
    ::AppendMenuW(menu, MF_STRING | (GetModifyValue(tile) ? 0 : grey), kCmdModifyTemplate, m_strModifyMenu);
    return menu;
}

void CMenuPanel::OnTemplateContextMenu(const POINT* screenPoint, int tile) {
    if (!screenPoint || tile < 1) return;
    // Copied first, so nothing after the message pump reads through the sender's pointer.
    const POINT at = *screenPoint;
    HMENU menu = BuildTemplateContextMenu(tile);
    if (!menu) return;
    PumpQueuedMessages();
    // The command comes back as WM_COMMAND to the page.
    ::TrackPopupMenu(menu, 0, at.x, at.y, 0, m_hWnd, nullptr);
    ::DestroyMenu(menu);
}

BOOL CMenuPanel::OnTemplateCommand(UINT command) {
    // The command acts on the tile selected now, not on one remembered from the menu. This works
    // because the right click that opens the menu selects its tile; the menu itself is already
    // destroyed when the command arrives.
    const int tile = SelectedTile();
    if (!m_pMenuView || tile < 1) return TRUE;
    switch (command) {
    case kCmdApply:
        LockPage();
        ApplyFromTile(tile, FALSE);
        UnlockPage();
        break;
    case kCmdApplyAllPages:
        LockPage();
        // For the menuless tile, applying to all pages means switching the menu off, so no
        // template is selected. Unlike the tile click, the refresh follows whatever
        // UpdateMenuFlags returns.
        if (IsMenulessTile(tile)) {
            const BOOL off = FALSE;
            g_regIncludeMenu.Set(&off);
            ReportChange();
            if (m_pCinebay) m_pCinebay->UpdateMenuFlags(FALSE);
            RouteSend(kMsgRefreshPreview, reinterpret_cast<WPARAM>(m_hWnd), kRefreshPreviewRunJob | kRefreshPreviewRebuildView);
            RoutePost(kMsgRefreshBurnPanel, 0, 0);
            if (m_pMenuAuthoring) m_pMenuAuthoring->SuspendUpdates(1);
        } else {
            ApplyFromTile(tile, TRUE);
        }
        UnlockPage();
        break;
    case kCmdRemoveTemplate:
        if (AskUser(L"IDS_REMOVETEMPLATE", MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK) {
            // This takes the tile index together with the topic, while IsTemplateInUse and
            // DeleteTemplate take the template index, one lower. Mixing them up would hit the
            // neighbouring template.
            m_pMenuView->RemoveTemplate(m_pMenuView->GetSelectedTopic(), tile);
            m_pMenuView->Invalidate();
        }
        break;
    case kCmdDeleteTemplate:
        // Checked before the user is asked, so a template in use never reaches the confirmation.
        // This is the one path that returns FALSE.
        if (IsTemplateInUse(tile - 1, this)) {
            AskUser(L"IDS_TEMPLATE_USING_CANNOT_DELETE", MB_OK | MB_ICONINFORMATION);
            return FALSE;
        }
        LockPage();
        if (AskUser(L"IDS_DELETETEMPLATE", MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK && m_pTemplateLibrary) {
            m_pTemplateLibrary->DeleteTemplate(-1, tile - 1);
            // Tile positions map directly to template indexes, so the grid is rebuilt after a
            // deletion; old tiles behind the removed one could name the wrong template. Selecting
            // the topic again restores the filter that was active.
            FillTemplateList(kFillGrid);
            m_pMenuView->SelectTopic(m_pMenuView->GetSelectedTopic());
        }
        UnlockPage();
        break;
    case kCmdModifyTemplate:
        m_nDesignerTemplate = tile - 1;
        // The designer run itself is the designer's (WriteLayoutloomInterop, LaunchLayoutloom).
        if (WriteLayoutloomInterop(FALSE)) LaunchLayoutloom(GetLayoutloomInteropPath(), FALSE);
        break;
    default:
        break;
    }
    return TRUE;
}

// ---- The application with progress ----

HRESULT CMenuPanel::ApplyMenuTemplate(int tile, BOOL allPages) {
    RouteSend(kMsgPlaybackUsePageDuration, 0, 0);
    // The online tile needs neither the library nor the authoring object, so it is handled before
    // they are checked.
    if (tile == 0) {
        OpenOnlineTemplateSite();
        return S_OK;
    }
    if (!m_pTemplateLibrary || !m_pMenuAuthoring) return E_UNEXPECTED;
    const LONG t = tile - 1;
    // From here to the matching SuspendUpdates(1) and kMsgModalEnd there must be no early return,
    // or updates and the modal state would stay as set here.
    m_pMenuAuthoring->SuspendUpdates(0);
    RouteSend(kMsgModalBegin, 0, 0);

    // The previous buttons per page stay while they are below the template's own count and allowed.
    MenuPageTemplateInfo current;
    m_pTemplateLibrary->GetPageTemplateInfo(&current, 0);
    const LONGLONG own = m_pTemplateLibrary->GetDefaultButtons(-1, t);
    LONGLONG buttons = 0;
    // If the library cannot give the buttons per page, the value of the current page's template
    // info is used.
    if (FAILED(m_pTemplateLibrary->GetButtonsPerPage(&buttons, 1))) buttons = current.llButtonsPerPage;
    // With a template default of 6, a previous 4 is kept if CheckTemplate allows it, whereas a
    // previous 8 or a refused 4 becomes 6.
    if (buttons >= own || !m_pTemplateLibrary->CheckTemplate(-1, t, buttons)) buttons = own;

    const CString text = allPages ? m_strApplyAllPages : m_strApply;
    if (m_progress.GetSafeHwnd()) {
        m_progress.SetWindowText(FormatString(L"%s [%d%%]", text, 0));
        m_progress.SetPos(0);
        m_progress.Show(SW_SHOW);
    }
    // Lets the progress window paint at 0 % before SelectTemplate occupies this thread.
    PumpQueuedMessages();

    TraceMotionDuration(L"[Debug] Before SelectTemplate(), GetPageMotionDuration() hr = 0x%x, duration = %I64d\n");
    const HRESULT hr = m_pTemplateLibrary->SelectTemplate(-1, t, buttons, allPages ? 3 : 0);
    // The page's record of the current template changes only on success, so after a failure it
    // still names the template in effect before.
    if (SUCCEEDED(hr)) {
        m_nCurrentCategory = -1;
        m_nCurrentTemplate = t;
        m_nButtonsPerPage = static_cast<int>(buttons);
        FillButtonsCombo(-1, t, buttons, FALSE);
        ReportChange();
        UpdateMenuSettingText();
        m_pMenuAuthoring->SetMotionState(1);
        TraceMotionDuration(L"[Debug] After SelectTemplate(), GetPageMotionDuration() hr = 0x%x, duration = %I64d\n");
    }

    // The job the change left runs also after a failed selection, so the display comes back.
    if (m_pMenuAuthoring->HasPendingJob()) m_pMenuAuthoring->StartPendingJob();
    // The wait runs on the window's own thread, and ShowApplyProgress dispatches messages on each
    // round. Handlers can therefore run in the middle of an application; the tile click and the
    // apply commands hold the page lock meanwhile.
    while (!m_pMenuAuthoring->IsJobDone()) {
        ShowApplyProgress(text, static_cast<int>(m_pMenuAuthoring->GetJobPercent()));
        ::Sleep(kJobPollMs);
    }
    // The loop can end without having shown the final percentage, or without a single round if the
    // job was already done.
    ShowApplyProgress(text, 100);
    RouteSend(kMsgModalEnd, 0, 0);
    m_pMenuAuthoring->SuspendUpdates(1);
    if (m_progress.GetSafeHwnd()) m_progress.Show(SW_HIDE);
    RoutePost(kMsgRefreshBurnPanel, 0, 0);
    return hr;
}

void CMenuPanel::ShowApplyProgress(const CString& text, int percent) {
    if (m_progress.GetSafeHwnd()) {
        m_progress.SetPos(percent);
        m_progress.SetWindowText(FormatString(L"%s [%d%%]", text, percent));
    }
    // Messages are pumped even without a progress window, because the wait loop relies on this
    // call to keep the program responding.
    PumpQueuedMessages();
}

void CMenuPanel::TraceMotionDuration(LPCWSTR format) {
    LONGLONG duration = kPresetMotionDuration;
    // The authoring object is not checked here; ApplyMenuTemplate has done so. The format must
    // take the result code first and the 64-bit duration second.
    const HRESULT hr = m_pMenuAuthoring->GetPageMotionDuration(-1, 0, &duration);
    DebugTraceW(format, static_cast<unsigned>(hr), duration);
}

void CMenuPanel::OpenOnlineTemplateSite() {
    // Only a web page opens: a path or another scheme from the service opens nothing.
    const CString address = ToWebAddress(GetHostDiscMenuSiteUrl());
    // The browser check runs only once there is an address to open, so a refused address ends
    // quietly before it.
    if (address.IsEmpty() || !CheckDefaultBrowser(TRUE)) return;
    OpenWebAddress(m_hWnd, address, AfxGetResourceHandle());
}
