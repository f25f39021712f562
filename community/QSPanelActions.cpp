// The community room's user actions: the template preview and the apply menu, applying a template
// (its package downloaded from the service and handed to the menu page), and the room's links:
// sign in, sign up, search and the site's page for more templates. UI thread only; the download
// blocks it until it ends, so the menu page hears of a package only once it is complete.
#include "community/QSPanel.h"

#include "community/LibToolTipWnd.h"
#include "community/QuillshareLoginPage.h"
#include "core/CallerInfo.h"
#include "core/LangStringTable.h"
#include "core/ModuleMessages.h"
#include "core/Paths.h"
#include "core/SystemInfo.h"
#include "core/WebAddress.h"
#include "panels/main/PanelManager.h"
#include "panels/menu/MenuPanel.h"
#include "platform/base/Unique.h"
#include "platform/gadgetry/GEdit.h"
#include "platform/gadgetry/GStatic.h"
#include "project/Cinebay.h"
#include "project/EngineInterfaces.h"
#include "res/resource.h"
#include "skin/BitmapUtils.h"
#include "skin/GMenu.h"
#include "skin/MenuPreviewDlg.h"

#include <windowsx.h>

#include <algorithm>
#include <cwchar>

namespace {

constexpr char kZipLocalFileSignature[4] = {'P', 'K', 3, 4};
// The name of a downloaded package, as the service client allows it.
constexpr size_t kMaxPackageNameChars = 100;

BOOL IsUnderPoint(CWnd* wnd, POINT point) {
    if (!wnd || !wnd->GetSafeHwnd() || !wnd->IsWindowVisible()) return FALSE;
    CRect rect;
    wnd->GetWindowRect(&rect);
    return rect.PtInRect(point);
}

// The last path element of an address as path splitting takes it: after the last separator.
CString LastPathElement(const CString& text) {
    const int slash = std::max(text.ReverseFind(L'/'), text.ReverseFind(L'\\'));
    return slash < 0 ? text : text.Mid(slash + 1);
}

}  // namespace

// ---- Extension and package checks ----

BOOL CQSPanel::HasPackageExtension(LPCWSTR url, int nMode) {
    if (!url) return FALSE;
    const CString element = LastPathElement(CString(url, static_cast<int>(wcsnlen(url, kMaxWebAddressChars))));
    const int dot = element.ReverseFind(L'.');
    if (dot < 0) return FALSE;
    CString extension = element.Mid(dot);
    // Only the current-page mode is lenient about the letter case.
    if (nMode == kApplyCurrentPage) extension.MakeLower();
    return extension == L".qsm";
}

BOOL CQSPanel::IsInstallablePackage(LPCWSTR path, LPCWSTR cacheFolder) {
    if (!path || !*path || !cacheFolder || !*cacheFolder) return FALSE;
    if (!IsPathBelowFolder(path, cacheFolder)) return FALSE;
    // The installer gets the path quoted on its command line: its name is one plain component.
    const CString whole(path);
    if (whole.Find(L'"') >= 0 || !IsSafePathComponent(LastPathElement(whole), kMaxPackageNameChars)) return FALSE;
    rf::UniqueHandle file(::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return FALSE;
    char head[sizeof(kZipLocalFileSignature)] = {};
    DWORD read = 0;
    if (!::ReadFile(file.get(), head, sizeof(head), &read, nullptr) || read != sizeof(head)) return FALSE;
    return memcmp(head, kZipLocalFileSignature, sizeof(head)) == 0;
}

// ---- Engine facts ----

ULONGLONG CQSPanel::GetEngineMenuFlags() {
    rf::ComPtr<IOXUMenuAuthoring> menus;
    if (!m_pCinebay || FAILED(m_pCinebay->QueryEngine(&menus)) || !menus) return 0;
    return menus->GetMenuFlags();
}

BOOL CQSPanel::IsRootMenuCurrent() {
    rf::ComPtr<IOXUMenuAuthoring> menus;
    LONGLONG menu = -1, page = -1;
    if (m_pCinebay && SUCCEEDED(m_pCinebay->QueryEngine(&menus)) && menus) menus->GetCurrentPage(&menu, &page);
    return menu == -1;
}

void CQSPanel::ShowError(LPCWSTR textId) {
    CWnd* const main = GetAppMainWnd();
    ::MessageBoxW(main ? main->GetSafeHwnd() : nullptr, LangText(textId), LangText(L"IDS_MSG_CAPTION_ERROR"),
                  MB_OK | MB_ICONINFORMATION);
}

// ---- The click: preview, then apply ----

void CQSPanel::OnListClick(NMHDR* pNMHDR, LRESULT* pResult) {
    CVirtualRoom::OnListClick(pNMHDR, pResult);
    const int position = GetItemUnderCursor();
    const QuillshareTemplateItem* item = position >= 0 ? TemplateAt(position) : nullptr;
    if (!item) return;
    // The item carries its clip: the list may be sorted otherwise than the client's clips.
    const CString fileUrl = item->clip.m_strFileUrl;

    CMenuPreviewDlg dialog(GetParent());
    dialog.EnableButton(CMenuPreviewDlg::PREVIEW_BUTTON_MODIFY, FALSE);
    if (GetEngineMenuFlags() & 1) dialog.EnableButton(CMenuPreviewDlg::PREVIEW_BUTTON_APPLY, FALSE);
    // The dialog copies the pictures.
    const struct {
        UINT page;
        int preview;
    } pages[] = {{CMenuPreviewDlg::PREVIEW_PAGE_ROOT, 0}, {CMenuPreviewDlg::PREVIEW_PAGE_TITLES, 1}};
    for (const auto& page : pages) {
        const CString& file = item->clip.m_strLocalPreviews[page.preview];
        if (file.IsEmpty() || !IsExistingFile(file)) continue;
        rf::UniqueBitmap picture(LoadImageFile(file));
        if (picture) dialog.SetPageThumbnail(page.page, picture.get());
    }

    if (m_pToolTip && m_pToolTip->GetSafeHwnd()) {
        POINT cursor = {};
        ::GetCursorPos(&cursor);
        if (!IsUnderPoint(m_pToolTip.get(), cursor)) {
            ShowItemTooltip(FALSE);
            KillTimer(kToolTipTimer);
        }
        m_pToolTipItem = nullptr;
    }

    CRect parent;
    if (CWnd* const wnd = GetParent()) wnd->GetWindowRect(&parent);
    int y = parent.bottom - m_rcList.Height();
    if (y > ::GetSystemMetrics(SM_CYSCREEN) - kPreviewHeight) y -= kPreviewHeight;
    dialog.OffsetPosition(parent.left + kPreviewLeftInset, y);
    dialog.SetCurrentPage(IsRootMenuCurrent() ? CMenuPreviewDlg::PREVIEW_PAGE_ROOT : CMenuPreviewDlg::PREVIEW_PAGE_TITLES);

    switch (dialog.DoModal()) {
    case IDOK: ApplyTemplate(fileUrl, kApplyCurrentPage); break;
    case CMenuPreviewDlg::kResultApplyAll: ApplyTemplate(fileUrl, kApplyAllPages); break;
    default: break;
    }
}

// ---- The right click and the apply menu ----

void CQSPanel::OnListRightClick(NMHDR* pNMHDR, LRESULT* pResult) {
    CVirtualRoom::OnListRClick(pNMHDR, pResult);
    ShowApplyMenu(GetItemUnderCursor());
}

LRESULT CQSPanel::OnShowApplyMenu(WPARAM wParam, LPARAM) {
    // A position above 0x7FFFFFFF is no item (the list's -1 among them).
    if (wParam <= 0x7FFFFFFF) ShowApplyMenu(static_cast<int>(wParam));
    return 0;
}

BOOL CQSPanel::ShowApplyMenu(int nPosition) {
    if (nPosition < 0 || !TemplateAt(nPosition)) return FALSE;
    CGMenu menu;
    if (!menu.LoadMenu(IDR_MENU_ALIGNALL)) return FALSE;
    const HMENU commands = ::GetSubMenu(menu.m_hMenu, kApplySubMenu);
    if (!commands) return FALSE;
    const UINT current = (GetEngineMenuFlags() & 1) ? MF_GRAYED | MF_DISABLED : 0;
    ::ModifyMenuW(commands, 0, MF_BYPOSITION | MF_STRING | current, ID_QSROOM_APPLY, LangText(L"IDS_STATIC_APPLY"));
    ::ModifyMenuW(commands, 1, MF_BYPOSITION | MF_STRING, ID_QSROOM_APPLY_ALL, LangText(L"IDS_STATIC_APPLY_ALL_PAGE"));
    menu.MakeOwnerDraw(0);
    // After the conversion the sub-menu's object is its owner-drawing wrapper.
    CMenu* popup = CMenu::FromHandle(commands);
    POINT cursor = {};
    ::GetCursorPos(&cursor);
    popup->TrackPopupMenu(TPM_LEFTALIGN, cursor.x, cursor.y, this);
    return TRUE;
}

void CQSPanel::OnApplyCommand() { ApplyRightClickItem(kApplyCurrentPage); }

void CQSPanel::OnApplyAllCommand() { ApplyRightClickItem(kApplyAllPages); }

void CQSPanel::ApplyRightClickItem(int nMode) {
    if (!m_pList || !m_pList->GetSafeHwnd()) return;
    // Taken once: a second command without a new right click does nothing.
    const QuillshareTemplateItem* item = TemplateAt(m_pList->TakeRightClickItem());
    if (item) ApplyTemplate(item->clip.m_strFileUrl, nMode);
}

// ---- Applying ----

void CQSPanel::ApplyTemplate(const CString& fileUrl, int nMode) {
    // The menu page's install runs a message loop of its own: no second apply meanwhile.
    if (m_bApplying) return;
    m_bApplying = TRUE;
    auto done = rf::MakeScopeExit([this] { m_bApplying = FALSE; });

    if (!HasPackageExtension(fileUrl, nMode)) {
        ShowError(L"IDS_IMPORT_FILEFORMAT_ERROR");
        return;
    }
    if (!IsHostSignedIn() && RunSignInDialog() != IDOK) return;

    CString path;
    CString cache;
    bool failed = false;
    {
        CWaitCursor wait;
        CQuillshareQuery query(this, 0, 0);
        cache = query.GetCacheFolder();
        try {
            DownloadServiceFile(&query, fileUrl, kDownloadFolder, path, 0, L"");
        } catch (CException* e) {
            e->Delete();
            failed = true;
        }
    }
    if (failed || path.IsEmpty() || !IsInstallablePackage(path, cache)) {
        // A page or a broken file in place of the package would be taken again from the cache
        // next time: it goes (only ever inside the cache).
        if (!path.IsEmpty() && IsPathBelowFolder(path, cache) && IsExistingFile(path)) ::DeleteFileW(path);
        ShowError(L"IDS_QSROOM_DOWNLOAD_FAILED");
        return;
    }

    // Sent, not posted: the path text lives only during the call.
    if (g_pPanelManager) {
        g_pPanelManager->RouteSendMessage(kMsgCommunityApplyRequest, reinterpret_cast<WPARAM>(path.GetString()),
                                          nMode, nullptr);
        const HWND page = g_pPanelManager->GetPanelWnd(kMenuPanelName);
        if (CMenuPanel* menuPage = DYNAMIC_DOWNCAST(CMenuPanel, CWnd::FromHandlePermanent(page))) {
            CStringArray packages;
            packages.Add(path);
            menuPage->InstallTemplatePackage(packages, TRUE);
        }
    }
}

// ---- Sign in, sign up, search, more templates ----

INT_PTR CQSPanel::RunSignInDialog() {
    CQuillshareLoginPage dialog(this, m_pParentLayout, m_strSkinFolder, m_strResourceHeader);
    return dialog.DoModal();
}

void CQSPanel::OnSignIn() {
    if (RunSignInDialog() != IDOK) return;
    SetPageKind(IsHostSignedIn(), GetHostToken());
    OnVisibleChange();
}

void CQSPanel::OnSignUp() {
    const CString address = GetHostNewAccountUrl();
    if (address.IsEmpty() || !CheckDefaultBrowser(TRUE)) return;
    OpenWebAddress(m_hWnd, address, AfxGetInstanceHandle());
}

void CQSPanel::OnSearch() {
    if (!m_pSearchEdit || !m_pSearchEdit->GetSafeHwnd()) return;
    CString keyword;
    m_pSearchEdit->GetWindowText(keyword);
    if (keyword.IsEmpty()) return;
    const CString address = GetHostSearchUrl(keyword);
    if (address.IsEmpty() || !CheckDefaultBrowser(TRUE)) return;
    OpenWebAddress(m_hWnd, address, AfxGetInstanceHandle());
}

LRESULT CQSPanel::OnOpenUrl(WPARAM, LPARAM lParam) {
    if (!m_pGetMoreLink || !m_pGetMoreLink->GetSafeHwnd() || reinterpret_cast<HWND>(lParam) != m_pGetMoreLink->GetSafeHwnd())
        return 0;
    // The site's page of this room's kind (disc menus) stands in for the page server's name.
    const CString address = GetHostDiscMenuSiteUrl();
    if (address.IsEmpty() || !CheckDefaultBrowser(TRUE)) return 0;
    OpenWebAddress(m_hWnd, address, AfxGetInstanceHandle());
    return 0;
}

void CQSPanel::OnGetMoreClicked() {
    if (m_pGetMoreLink) OnOpenUrl(0, reinterpret_cast<LPARAM>(m_pGetMoreLink->GetSafeHwnd()));
}

BOOL CQSPanel::OnSearchEditKey(WPARAM id, LPARAM key) {
    if (!m_pSearchEdit || !m_pSearchEdit->GetSafeHwnd() || id != static_cast<WPARAM>(m_pSearchEdit->GetDlgCtrlID()))
        return FALSE;
    if (key != VK_RETURN && key != VK_ESCAPE) return FALSE;
    SetFocus();
    if (key == VK_RETURN) {
        OnSearch();
    } else {
        // The reminder text shows again once the edit repaints without the focus.
        m_pSearchEdit->Invalidate(TRUE);
    }
    return TRUE;
}

BOOL CQSPanel::PreTranslateMessage(MSG* pMsg) {
    if (pMsg && pMsg->message == kGEditKeyNotification && OnSearchEditKey(pMsg->wParam, pMsg->lParam)) return TRUE;
    return CVirtualRoom::PreTranslateMessage(pMsg);
}

// A host whose message loop does not pre-translate delivers the edit's key here.
LRESULT CQSPanel::OnSearchKey(WPARAM wParam, LPARAM lParam) {
    OnSearchEditKey(wParam, lParam);
    return 0;
}

BOOL CQSPanel::OnSetCursor(CWnd*, UINT, UINT) {
    const DWORD position = ::GetMessagePos();
    const POINT point = {GET_X_LPARAM(position), GET_Y_LPARAM(position)};
    LPCWSTR cursor = IDC_ARROW;
    if (IsUnderPoint(m_pSearchEdit, point)) cursor = IDC_IBEAM;
    else if (IsUnderPoint(m_pGetMoreLink, point)) cursor = IDC_HAND;
    ::SetCursor(::LoadCursorW(nullptr, cursor));
    return TRUE;
}
