/*
 * Runs the community room: account controls, embedded web pages and a list of templates offered by
 * a service. Showing the room takes over the host's sign-in state, navigates the pages and hides
 * the controls behind a loading page until a poll timer finds the pages ready; signed in, it also
 * starts a query. The query's notice then turns its clips into items, which m_allItems owns and
 * m_shownItems only points at, and the list asks for its pictures row by row through a callback.
 * Teardown stops the query client first, so that no notice meets a half-destroyed room.
 */
#include "community/QSPanel.h"

#include "community/LibToolTipWnd.h"
#include "community/LoadingPage.h"
#include "community/QSMHtmlCtrl.h"
#include "community/UploadWizardPage.h"
#include "core/CallerInfo.h"
#include "core/InterOpFile.h"
#include "core/Langshift.h"
#include "core/SystemInfo.h"
#include "core/LangStringTable.h"
#include "core/UIFont.h"
#include "core/WebAddress.h"
#include "data/Skinpack/Resource.h"
#include "platform/gadgetry/GButton.h"
#include "platform/gadgetry/GComboBox.h"
#include "platform/gadgetry/GEdit.h"
#include "platform/gadgetry/GScrollBar.h"
#include "platform/gadgetry/GStatic.h"
#include "platform/base/Result.h"
#include "platform/skinplan/Skinplan.h"
#include "res/resource.h"
#include "skin/BitmapUtils.h"

#include <shlwapi.h>

#include <algorithm>
#include <cwchar>

IMPLEMENT_DYNAMIC(CQSPanel, CVirtualRoom)

BEGIN_MESSAGE_MAP(CQSPanel, CVirtualRoom)
    ON_MESSAGE(WM_QUERY_DONE, OnQueryDone)
    ON_CONTROL_RANGE(CBN_SELCHANGE, CQSPanel::kFirstCategoryComboId,
                     CQSPanel::kFirstCategoryComboId + CQSPanel::kCategoryComboCount - 1, OnCategoryChange)
    ON_CONTROL_RANGE(GCBN_CHECKCLICKED, CQSPanel::kFirstCategoryComboId,
                     CQSPanel::kFirstCategoryComboId + CQSPanel::kCategoryComboCount - 1, OnCategoryCheck)
    ON_NOTIFY(LVN_COLUMNCLICK, CQSPanel::kListId, OnListColumnClick)
    ON_NOTIFY(LVN_GETDISPINFOW, CQSPanel::kListId, OnListGetDispInfo)
    ON_NOTIFY(LVN_BEGINLABELEDITW, CQSPanel::kListId, OnListBeginLabelEdit)
    ON_NOTIFY(LVN_GETINFOTIPW, CQSPanel::kListId, OnGetInfoTip)
    ON_WM_TIMER()
    ON_MESSAGE(CQSPanel::kMsgPageNavigate, OnPageNavigate)
    ON_MESSAGE(CQSPanel::kMsgPageReady, OnPageReady)
    ON_NOTIFY(NM_CLICK, CQSPanel::kListId, OnListClick)
    ON_NOTIFY(NM_RCLICK, CQSPanel::kListId, OnListRightClick)
    ON_MESSAGE(kMsgLibListRightClick, OnShowApplyMenu)
    ON_COMMAND(ID_QSROOM_APPLY, OnApplyCommand)
    ON_COMMAND(ID_QSROOM_APPLY_ALL, OnApplyAllCommand)
    ON_BN_CLICKED(IDC_QSROOM_BUTTON_SIGNIN, OnSignIn)
    ON_BN_CLICKED(IDC_QSROOM_BUTTON_SIGNUP, OnSignUp)
    ON_BN_CLICKED(IDC_QSROOM_BUTTON_SEARCH, OnSearch)
    ON_MESSAGE(WM_LINK_CLICKED, OnOpenUrl)
    ON_CONTROL(STN_CLICKED, IDC_QSROOM_STATIC_GET_MORE, OnGetMoreClicked)
    ON_MESSAGE(kGEditKeyNotification, OnSearchKey)
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CQSPanel* g_pQSPanel = nullptr;

namespace {

// The tags go to the layout exactly as spelled here. One the layout does not know leaves that
// combo null, and the code below skips it.
const wchar_t* const kComboTags[CQSPanel::kCategoryComboCount] = {
    L"IDC_QSROOM_COMBO_CATEGROY1", L"IDC_QSROOM_COMBO_CATEGROY2", L"IDC_QSROOM_COMBO_CATEGROY3"};
// Captions set at creation, before any category names have been fetched.
const wchar_t* const kComboCaptions[CQSPanel::kCategoryComboCount] = {L"General", L"Graduation", L"Party"};

constexpr int kLabelHeightPixels = 14;
constexpr COLORREF kNameColour = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF kLabelColour = RGB(0xE6, 0xE8, 0xEB);
constexpr COLORREF kLinkColour = RGB(0x6F, 0xA0, 0xCA);
constexpr COLORREF kDisabledColour = RGB(0x74, 0x78, 0x81);
// The name row: from 3 to 23 pixels below the poster, one line, centred, ellipsis at the end.
constexpr int kNameTop = 3;
constexpr int kNameBottom = 23;
constexpr UINT kNameFormat = DT_CENTER | DT_NOPREFIX | DT_END_ELLIPSIS | DT_SINGLELINE;
// A thumbnail is outside input: a picture larger than this is no thumbnail.
constexpr UINT64 kMaxThumbnailPixels = 16u * 1024u * 1024u;

// Button and combo faces: white in the three states, grey when disabled.
TEXT_COLOR FaceTextColours() {
    TEXT_COLOR colours;
    for (COLORREF& state : colours.crState) state = kNameColour;
    colours.crDisabled = kDisabledColour;
    return colours;
}

// Accepts null and windows not yet created, so callers can pass a control the layout may lack.
void Show(CWnd* wnd, BOOL show) {
    if (wnd && wnd->GetSafeHwnd()) wnd->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

// Null for a missing area as well as for one without a window, so the result can go straight into
// a list of windows to show or hide.
CWnd* AreaWindow(QSPageArea* area) { return area ? area->Window() : nullptr; }

void Show(QSPageArea* area, BOOL show) { Show(AreaWindow(area), show); }

// The module names of the page kinds 0 to 3 in the embedded page's address.
const wchar_t* const kPageModules[] = {L"PIP", L"Title", L"CreateDisc", L"Particle"};
// The text colour of the search edit's hint: red 90, green 93, blue 99.
constexpr COLORREF kSearchHintColour = RGB(0x5A, 0x5D, 0x63);
// The offline page shows at most this many pixels of its height.
constexpr int kOfflineShownHeight = 300;

}  // namespace

// The base class makes the window; the rest is built only if that and CreateRoomList succeeded, so
// a failed room still exists but with its controls null. CreateRoomList must come first because
// CreateControls uses m_pList unchecked, and CreateHtmlAreas comes after CreateControls because it
// shows and places controls found there.
CQSPanel::CQSPanel(CSkinplan* pParentLayout, LPCWSTR lpszLayoutPath, LPCWSTR lpszSkinFolder,
                   LPCWSTR lpszResourceHeader, CWnd* pParent, UINT nID, UINT /*nListID*/, const RECT* pRect,
                   Cinebay* pCinebay)
    : CVirtualRoom(pParent, pParentLayout, lpszLayoutPath, lpszSkinFolder, lpszResourceHeader, pRect, nID),
      m_pParentLayout(pParentLayout),
      m_pCinebay(pCinebay) {
    if (pRect) m_rcRoom = *pRect;
    m_pUIFont = GetSharedUIFont();
    if (GetSafeHwnd() && CreateRoomList(nullptr, nullptr, 0, CRect(), pParent, nID, 0, nullptr, 0, FALSE)) {
        m_pToolTip = std::make_unique<CLibToolTipWnd>(m_pParentLayout, this, 0, &m_rcRoom, TRUE, 0, 0);
        m_pToolTip->EnableFadeOnMove(TRUE);
        CreateControls();
        CreateHtmlAreas();
        InitCategoryCombos();
        m_pList->SetRedraw(TRUE);
        m_pList->Invalidate(FALSE);
        m_pList->SetWindowPos(&wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    g_pQSPanel = this;
}

// The window goes first, then the query client, the items and only then the image manager, because
// DeleteItem hands each item's thumbnail slot back to it. The resets also cover a room whose
// window was never made or is already gone; what DestroyWindow has cleared is simply empty here.
CQSPanel::~CQSPanel() {
    // While this class's DestroyWindow and DeleteItem are still reachable.
    if (m_hWnd) DestroyWindow();
    m_pQuery.reset();
    ClearTemplateItems();
    m_pImageMgr.reset();
    m_pInformationArea.reset();
    m_pCommercialArea.reset();
    m_pSignedOutInformationArea.reset();
    m_pOfflineArea.reset();
    m_pToolTip.reset();
    m_pLoadingPage.reset();
    // A newer room may have taken the global pointer, so it is cleared only while it still names
    // this one.
    if (g_pQSPanel == this) g_pQSPanel = nullptr;
}

BOOL CQSPanel::DestroyWindow() {
    // The client's destructor waits for its worker and dispatches what the worker sends, so no
    // notice reaches the room after this and the worker never outlives the client.
    m_pQuery.reset();
    // The items go while the list window still exists, so that its rows are removed before the
    // items behind them are freed.
    ClearTemplateItems();
    if (m_pToolTip && m_pToolTip->GetSafeHwnd()) m_pToolTip->DestroyWindow();
    if (m_pLoadingPage && m_pLoadingPage->GetSafeHwnd()) m_pLoadingPage->DestroyWindow();
    if (GetSafeHwnd())
        for (UINT_PTR timer : {kBannerTimer, kToolTipTimer, kPollTimer}) KillTimer(timer);
    m_nBannerTimer = 0;
    m_bPolling = FALSE;
    m_pToolTipItem = nullptr;
    const BOOL destroyed = CVirtualRoom::DestroyWindow();
    // The controls were children of the window just destroyed, so their pointers must not survive
    // it.
    ForgetControls();
    return destroyed;
}

// Resets only the pointers the room borrows. Members it owns, such as the list, the tooltip and
// the loading page, are left alone. A control newly bound in CreateControls needs its reset here
// as well.
void CQSPanel::ForgetControls() {
    for (CGComboBox*& combo : m_pCombos) combo = nullptr;
    m_pRankTopLabel = nullptr;
    m_pTabLine = m_pTabUnderline = m_pSignedOutTabUnderline = nullptr;
    m_pGetMoreLink = nullptr;
    m_pCommercialPlaceholder = m_pNotSignedInPlaceholder = m_pOfflineLabel = nullptr;
    m_pSearchEdit = nullptr;
    m_pSearchButton = m_pSignInButton = m_pSignUpButton = nullptr;
    m_pScrollBar = nullptr;
}

// Resolves a layout tag in two steps: the tag gives a control id, the id gives the child window.
// The type check must come before the cast, since only a control tag is a CtrlTag. The result is
// null for a missing layout, an unknown tag, another tag type or id 0; DYNAMIC_DOWNCAST passes
// such a null on.
CWnd* CQSPanel::FindControl(LPCWSTR tag) const {
    BaseTag* found = nullptr;
    if (!m_pSkinplan || FAILED(m_pSkinplan->QueryTag(tag, &found)) || !found || found->type != kSkinTagCtrl)
        return nullptr;
    const int id = static_cast<const CtrlTag*>(found)->id;
    return id ? GetDlgItem(id) : nullptr;
}

// Binds the layout's controls to the members, gives them fonts, colours and texts, then prepares
// the list: tile images, item boxes, background, column and picture callback. A control that is
// missing or of another class stays null and is skipped. The fonts are members and so remain valid
// after this function returns.
void CQSPanel::CreateControls() {
    // The room font: a point font of the module's UI font setting.
    UINT size = 90;
    WCHAR face[kUIFontFaceChars] = L"Segoe UI";
    GetUIFontSetting(&size, face);
    // CreatePointFont counts in tenths of a point: the initial 90 means 9 points.
    m_roomFont.CreatePointFont(static_cast<int>(size), face);
    LOGFONTW logFont = {};
    m_roomFont.GetLogFont(&logFont);
    // A negative lfHeight asks for a character height instead of a cell height, so these labels
    // come out at 14 pixels whatever the point size of the room font. The face is carried over
    // from it.
    logFont.lfHeight = -kLabelHeightPixels;
    m_rankTopFont.CreateFontIndirect(&logFont);
    logFont.lfWeight = FW_BOLD;
    logFont.lfItalic = TRUE;
    m_getMoreFont.CreateFontIndirect(&logFont);

    m_pNotSignedInPlaceholder = FindControl(L"IDC_QSROOM_STATIC_NOTLOGIN_INFORMATION");
    m_pOfflineLabel = FindControl(L"IDC_QSROOM_STATIC_OFFLINE");
    m_pCommercialPlaceholder = FindControl(L"IDC_QSROOM_STATIC_COMMERCIAL");
    // The layout names no colours, and a skinned static's default text colour is black.
    for (CWnd* label : {m_pNotSignedInPlaceholder, m_pOfflineLabel})
        if (CGStatic* text = DYNAMIC_DOWNCAST(CGStatic, label)) {
            text->SetFont(&m_roomFont);
            text->SetTextColor(kLabelColour, kLabelColour, kLabelColour, kDisabledColour);
        }
    for (int i = 0; i < kCategoryComboCount; ++i) {
        m_pCombos[i] = DYNAMIC_DOWNCAST(CGComboBox, FindControl(kComboTags[i]));
        if (!m_pCombos[i]) continue;
        m_pCombos[i]->GetComboButton()->SetFont(&m_roomFont);
        m_pCombos[i]->GetComboButton()->SetTextColor(FaceTextColours());
        m_pCombos[i]->GetComboListBox()->SetFont(&m_roomFont);
    }
    if ((m_pRankTopLabel = DYNAMIC_DOWNCAST(CGStatic, FindControl(L"IDC_QSROOM_STATIC_RANKTOP_MENUS"))) != nullptr) {
        m_pRankTopLabel->SetFont(&m_rankTopFont);
        m_pRankTopLabel->SetTextColor(kLabelColour, kLabelColour, kLabelColour, kDisabledColour);
    }
    m_pTabLine = FindControl(L"IDC_QSROOM_STATIC_TABLINE");
    m_pTabUnderline = FindControl(L"IDC_QSROOM_STATIC_TABUNDERLINE");
    m_pSignedOutTabUnderline = FindControl(L"IDC_QSROOM_STATIC_LOGOUT_TABUNDERLINE");
    if ((m_pGetMoreLink = DYNAMIC_DOWNCAST(CGStatic, FindControl(L"IDC_QSROOM_STATIC_GET_MORE"))) != nullptr) {
        m_pGetMoreLink->ShowHanderCursor(TRUE);
        m_pGetMoreLink->SetWindowText(LangText(L"IDC_QSROOM_STATIC_GET_MORE"));
        m_pGetMoreLink->SetFont(&m_getMoreFont);
        m_pGetMoreLink->SetTextColor(kLinkColour, kLinkColour, kLinkColour, kDisabledColour);
    }
    // The tag of each button is also the key of its text, which serves as both caption and
    // tooltip.
    const struct {
        CGButton** button;
        LPCWSTR tag;
    } accountButtons[] = {{&m_pSignInButton, L"IDC_QSROOM_BUTTON_SIGNIN"}, {&m_pSignUpButton, L"IDC_QSROOM_BUTTON_SIGNUP"}};
    for (const auto& entry : accountButtons) {
        *entry.button = DYNAMIC_DOWNCAST(CGButton, FindControl(entry.tag));
        if (!*entry.button) continue;
        const CString text = LangText(entry.tag);
        (*entry.button)->SetFont(&m_roomFont);
        (*entry.button)->SetTextColor(FaceTextColours());
        (*entry.button)->SetWindowText(text);
        (*entry.button)->SetTooltip(text);
    }
    if ((m_pSearchButton = DYNAMIC_DOWNCAST(CGButton, FindControl(L"IDC_QSROOM_BUTTON_SEARCH"))) != nullptr)
        m_pSearchButton->SetTooltip(LangText(L"IDC_QSROOM_EDIT_SEARCH_TAG"));
    if ((m_pSearchEdit = DYNAMIC_DOWNCAST(CGEdit, FindControl(L"IDC_QSROOM_EDIT_SEARCH_TAG"))) != nullptr) {
        if (m_pUIFont) m_pSearchEdit->SetFont(m_pUIFont);
        RECT text = {};
        // Moves the text's formatting rectangle down by two pixels; EM_SETRECTNP sets it without
        // redrawing the edit.
        m_pSearchEdit->SendMessage(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&text));
        ::OffsetRect(&text, 0, 2);
        m_pSearchEdit->SendMessage(EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&text));
        // Enter searches, Esc gives the focus back (kGEditKeyNotification).
        m_pSearchEdit->EnableKeyNotification(TRUE);
    }

    // The strip images: SetItemImages copies them (the layout keeps its own).
    const wchar_t* const strips[kTileImageCount] = {L"ROOM_STRIPBITMAP_BASE", L"ROOM_STRIPBITMAP_SHINE",
                                                    L"ROOM_STRIPBITMAP_SELECT", L"ROOM_STRIPBITMAP_SHADOW4_3",
                                                    L"ROOM_STRIPBITMAP_SHADOW16_9"};
    // An image that fails to load is passed on as null. The order of the table above is the order
    // of SetItemImages' parameters, so the two must change together.
    HBITMAP images[kTileImageCount] = {};
    for (int i = 0; i < kTileImageCount; ++i)
        if (m_pSkinplan && FAILED(m_pSkinplan->LoadImageTag(strips[i], images[i]))) images[i] = nullptr;
    SetItemImages(images[0], images[1], images[2], images[3], images[4]);

    RECT box = {}, small = {}, poster = {};
    if (m_pSkinplan) {
        m_pSkinplan->GetRectTag(L"IDC_LIBRARY_ICONVIEW_ICON", box);
        m_pSkinplan->GetRectTag(L"IDC_LIBRARY_REPORTVIEW_ICON", small);
        m_pSkinplan->GetRectTag(L"IDC_LIBRARY_POSTER", poster);
        RECT shift = {};
        if (SUCCEEDED(m_pSkinplan->GetRectTag(L"IDC_LIBRARY_TOOLTIPS_SHIFT_RECT", shift))) m_rcToolTipShift = shift;
    }
    const CRect iconBox(box), reportBox(small);
    SetItemBoxes(iconBox.Size(), reportBox.Size(), &poster);
    // The flag selects the view: FALSE sets the icon box, TRUE the report box.
    m_pList->SetItemRect(CRect(0, 0, iconBox.Width(), iconBox.Height()), FALSE);
    m_pList->SetItemRect(CRect(0, 0, reportBox.Width(), reportBox.Height()), TRUE);

    // m_rcList has to be known before the column is inserted and CreateList is called below, as
    // both take their size from it.
    RECT list = {};
    if (m_pSkinplan && SUCCEEDED(m_pSkinplan->GetRectTag(L"ROOMMCLIST", list))) {
        m_rcList = list;
        // The list owns the bitmap it is given.
        if (HBITMAP background = LoadBackground(m_rcList.Width(), m_rcList.Height())) m_pList->SetBkBitmap(background);
        SetHideScrollBarWhenFits(TRUE);
    }
    if (m_pSkinplan && SUCCEEDED(m_pSkinplan->LoadImageTag(L"ROOM_BK", m_hRoomBackground)))
        SetBackgroundImage(m_hRoomBackground);
    SetScrollBar(GetLayoutScrollBar());
    // With this style the list asks before a label edit, and OnListBeginLabelEdit refuses each
    // request.
    m_pList->ModifyStyle(0, LVS_EDITLABELS);
    // From here on the list gets its row pictures from ItemPicture, with this room as the context.
    m_pList->SetItemCallback(ItemPicture, this);
    m_pList->InsertColumn(0, L"Name", LVCFMT_LEFT, m_rcList.Width());

    m_pLoadingPage = std::make_unique<CLoadingPage>(this, m_pSkinplan.get());
    if (m_pLoadingPage->GetSafeHwnd()) m_pLoadingPage->Animate(FALSE);
    CreateList(&m_rcList);
    m_pImageMgr = std::make_unique<CImageMgr>();
    // A thumbnail takes one cell of this fixed size; LoadThumbnailCell crops larger pictures to
    // it.
    m_pImageMgr->SetCellSize(kThumbnailWidth, kThumbnailHeight);
}

void CQSPanel::InitCategoryCombos() {
    for (int i = 0; i < kCategoryComboCount; ++i)
        if (m_pCombos[i]) m_pCombos[i]->SetWindowText(kComboCaptions[i]);
}

// Takes the banner source, creates the four areas and starts the first pages. An area that cannot
// be created leaves its member null and is passed over later. If that is one of the first three,
// ArePagesReady stays FALSE and the poll runs until it times out.
void CQSPanel::CreateHtmlAreas() {
    SetViewMode(0);
    m_pBanners = CurrentQSRoomPages().banners;
    if (m_pBanners) {
        m_strBannerUrl = m_pBanners->GetStartUrl();
        m_strSignedOutBannerUrl = m_pBanners->GetSignedOutStartUrl();
    }
    const struct {
        std::unique_ptr<QSPageArea>* area;
        LPCWSTR tag;
    } areas[] = {{&m_pInformationArea, L"IDC_QSROOM_HTMLCTRL_INFORMATION"},
                 {&m_pCommercialArea, L"IDC_QSROOM_HTMLCTRL_COMMERCIAL"},
                 {&m_pSignedOutInformationArea, L"IDC_QSROOM_HTMLCTRL_LOGOUT_INFORMATION"},
                 {&m_pOfflineArea, nullptr}};
    for (const auto& entry : areas) {
        RECT rect = m_rcRoom;
        // The offline area has no tag and keeps the room's rectangle. An area whose tag the layout
        // lacks is still created, but with an empty rectangle.
        if (entry.tag && (!m_pSkinplan || FAILED(m_pSkinplan->GetRectTag(entry.tag, rect)))) ::SetRectEmpty(&rect);
        std::unique_ptr<QSPageArea> area = MakeQSPageArea();
        if (area && area->Create(rect, this)) *entry.area = std::move(area);
    }
    m_strOfflinePage = GetOfflinePagePath();
    if (m_pOfflineArea) m_pOfflineArea->Navigate(m_strOfflinePage, 0);
    SetSearchHint();
    // Does nothing while the room is invisible; OnVisibleChange comes back to it through
    // SetPageKind.
    ShowHtmlAreas(m_bSignedIn);
}

// The page lies in a folder beside the resource DLL, or in the language folder when no DLL path is
// known. For example, D:\Res\Text.dll gives D:\Res\Offline Pages\OfflinePage\480X485.html.
CString CQSPanel::GetOfflinePagePath() {
    WCHAR folder[MAX_PATH] = L"";
    const CString library = GetResourceDllPath();
    if (!library.IsEmpty()) {
        rf::CopyBounded(folder, MAX_PATH, library);
        ::PathRemoveFileSpecW(folder);
    } else {
        GetLanguageFolder(folder);
    }
    CString path(folder);
    if (!path.IsEmpty() && path[path.GetLength() - 1] != L'\\') path += L'\\';
    path += L"Offline Pages\\OfflinePage\\480X485.html";
    return path;
}

// Moves an area and its optional placeholder to the same layout rectangle, so that either can
// stand in for the other. If the layout lacks the tag, both stay where they are.
void CQSPanel::PlaceArea(QSPageArea* area, LPCWSTR tag, CWnd* placeholder) {
    RECT rect = {};
    if (!m_pSkinplan || FAILED(m_pSkinplan->GetRectTag(tag, rect))) return;
    for (CWnd* wnd : {AreaWindow(area), placeholder}) {
        if (!wnd || !wnd->GetSafeHwnd()) continue;
        wnd->MoveWindow(&rect, TRUE);
        wnd->Invalidate(TRUE);
    }
}

// Restarts the pages for one sign-in state. Without a network it shows the offline page and stops
// there. Otherwise it hides the controls behind the loading page, starts the poll that will reveal
// them, navigates the areas and moves them to the places for that state. An invisible room returns
// at once, without storing bSignedIn.
void CQSPanel::ShowHtmlAreas(BOOL bSignedIn) {
    if (!GetSafeHwnd() || !IsWindowVisible()) return;
    if (!CheckNetworkAlive()) {
        ShowOffline();
        return;
    }
    Show(m_pOfflineArea.get(), FALSE);
    Show(m_pOfflineLabel, FALSE);
    m_bSignedIn = bSignedIn;
    ShowStateControls(TRUE);
    // A restart waits its full time again: the old timer is stopped and the count cleared, so
    // ticks of an earlier show do not shorten it.
    KillTimer(kPollTimer);
    m_nPollCount = 0;
    m_bPolling = SetTimer(kPollTimer, kPollPeriod, nullptr) != 0;

    if (m_pCommercialArea) m_pCommercialArea->Navigate(m_strBannerUrl, 0);
    // Counts the banner just navigated. The index may run past the end here, because OnBannerTick
    // reduces it before use: with 3 banners, 3 becomes 0.
    ++m_nBannerIndex;
    // One banner has nothing to rotate to. Setting a timer whose id is already in use on this
    // window replaces it, so repeated shows do not pile up timers.
    if (m_pBanners && m_pBanners->GetCount() > 1) m_nBannerTimer = SetTimer(kBannerTimer, kBannerPeriod, nullptr);

    if (!m_bSignedIn) {
        PlaceArea(m_pCommercialArea.get(), L"IDC_QSROOM_HTMLCTRL_COMMERCIAL_LOGOUT", m_pCommercialPlaceholder);
        // The signed-out information page is the same service page asked for with an empty token.
        m_strSignedOutInformationUrl = BuildEmbeddedPageUrl(CString());
        if (m_pInformationArea) m_pInformationArea->Navigate(m_strSignedOutInformationUrl, 0);
        PlaceArea(m_pInformationArea.get(), L"IDC_QSROOM_HTMLCTRL_INFORMATION_LOGOUT");
        PlaceArea(m_pSignedOutInformationArea.get(), L"IDC_QSROOM_HTMLCTRL_LOGOUT_INFORMATION");
        if (m_pSignedOutInformationArea) m_pSignedOutInformationArea->Navigate(m_strSignedOutBannerUrl, 0);
    } else {
        PlaceArea(m_pCommercialArea.get(), L"IDC_QSROOM_HTMLCTRL_COMMERCIAL", m_pCommercialPlaceholder);
        m_strSignedInInformationUrl = BuildEmbeddedPageUrl(m_strToken);
        // The flag keeps the browser from answering with a cached copy of the page; the signed-out
        // page above is navigated without it.
        if (m_pInformationArea) m_pInformationArea->Navigate(m_strSignedInInformationUrl, navNoReadFromCache);
        PlaceArea(m_pInformationArea.get(), L"IDC_QSROOM_HTMLCTRL_INFORMATION");
    }
}

// Leaves only the offline page and its label visible. The list may hold nulls, since Show skips
// them; a control added to the room has to be added here and in ShowStateControls.
void CQSPanel::ShowOffline() {
    if (m_pLoadingPage && m_pLoadingPage->GetSafeHwnd()) {
        m_pLoadingPage->Animate(FALSE);
        Show(m_pLoadingPage.get(), FALSE);
    }
    for (CWnd* wnd : {m_pNotSignedInPlaceholder, m_pCommercialPlaceholder, AreaWindow(m_pSignedOutInformationArea.get()),
                      AreaWindow(m_pInformationArea.get()), AreaWindow(m_pCommercialArea.get()),
                      static_cast<CWnd*>(m_pSignInButton), static_cast<CWnd*>(m_pSignUpButton),
                      static_cast<CWnd*>(m_pSearchButton), static_cast<CWnd*>(m_pSearchEdit),
                      static_cast<CWnd*>(m_pCombos[0]), static_cast<CWnd*>(m_pCombos[1]),
                      static_cast<CWnd*>(m_pCombos[2]), static_cast<CWnd*>(m_pRankTopLabel), m_pTabLine,
                      m_pTabUnderline, m_pSignedOutTabUnderline, static_cast<CWnd*>(m_pGetMoreLink),
                      static_cast<CWnd*>(m_pList.get()), static_cast<CWnd*>(m_pScrollBar)})
        Show(wnd, FALSE);
    CWnd* const offline = AreaWindow(m_pOfflineArea.get());
    if (offline) {
        // The page starts 3 pixels below the top, with 2 pixels free at each side and 5 at the
        // bottom. A room rectangle of (0, 40, 480, 525) is first shifted to (0, 3, 480, 488) and
        // then shrunk to (2, 3, 478, 483).
        CRect rect = m_rcRoom;
        rect.OffsetRect(0, 3 - rect.top);
        rect.DeflateRect(2, 0, 2, 5);
        offline->MoveWindow(&rect, TRUE);
        // The region is in the window's own coordinates: its top 300 pixels.
        HRGN region = ::CreateRectRgn(0, 0, rect.Width(), std::min<int>(rect.Height(), kOfflineShownHeight));
        // Once SetWindowRgn succeeds the system owns the region; only a refused one is deleted
        // here.
        if (region && !offline->SetWindowRgn(region, TRUE)) ::DeleteObject(region);
        Show(offline, TRUE);
        m_pOfflineArea->Navigate(m_strOfflinePage, 0);
    }
    Show(m_pOfflineLabel, TRUE);
}

// Builds the service address from server, page kind, language, token, product version and account.
// Page kind 1 with language ENU and token T gives module=Title&lang=ENU&token=T, followed by the
// version, when it is known, and the account.
CString CQSPanel::BuildEmbeddedPageUrl(CString strToken) {
    CString server = GetHostServerName(kHostServerPages);
    // A bare host name is taken as a web server (the host's page server answers on http).
    if (!server.IsEmpty() && server.Find(L"://") < 0) server = L"http://" + server;
    // Kinds 0 to 3 index the table; any other kind falls back to the name of kind 2.
    const wchar_t* module = m_nPageKind >= 0 && m_nPageKind <= 3 ? kPageModules[m_nPageKind] : L"CreateDisc";
    // Three sources in turn, each asked only while the buffer is still empty: the Language value
    // of g_pInterOpFile, the current language, then ENU. A failed GetCurrentLanguage clears the
    // buffer, so that nothing it may have left there is used.
    WCHAR language[MAX_PATH] = L"";
    if (g_pInterOpFile) g_pInterOpFile->GetValue(L"Language", language, MAX_PATH);
    if (language[0] == L'\0' && FAILED(GetCurrentLanguage(language))) language[0] = L'\0';
    if (language[0] == L'\0') rf::CopyBounded(language, MAX_PATH, L"ENU");
    CString url;
    url.Format(L"%s/servlet/GetEmbeddedPageForFWT?module=%s&lang=%s&token=%s", server.GetString(), module, language,
               strToken.GetString());
    CString version;
    if (GetProductVersion(&version, nullptr) && !version.IsEmpty()) url += L"&versionInfo=" + version;
    url += L"&account=" + GetHostAccountId();
    return url;
}

// The leading :: selects the free function; without it the method would call itself.
BOOL CQSPanel::GetProductVersion(CString* out, LPCWSTR lpszModule) { return ::GetProductVersion(out, lpszModule); }

// TRUE once each page with something to load has finished without an error. A failed page counts
// as not ready, so a failure ends in the poll's timeout rather than in half-shown controls. Signed
// in and without a banner address, only the information area is waited for.
BOOL CQSPanel::ArePagesReady() {
    if (!m_pInformationArea || !m_pCommercialArea || !m_pSignedOutInformationArea) return FALSE;
    // The signed-out information area is not navigated signed in, and an area with an empty
    // address never is: neither has anything to wait for.
    const struct {
        QSPageArea* area;
        BOOL navigated;
    } pages[] = {{m_pInformationArea.get(), TRUE},
                 {m_pCommercialArea.get(), !m_strBannerUrl.IsEmpty()},
                 {m_pSignedOutInformationArea.get(), !m_bSignedIn && !m_strSignedOutBannerUrl.IsEmpty()}};
    for (const auto& page : pages)
        if (page.navigated && (!page.area->IsComplete() || page.area->HasNavigateError())) return FALSE;
    return TRUE;
}

void CQSPanel::OnTimer(UINT_PTR nIDEvent) {
    switch (nIDEvent) {
    case kPollTimer: OnPollTick(); break;
    case kBannerTimer: OnBannerTick(); break;
    case kToolTipTimer: OnToolTipTick(); break;
    default: CVirtualRoom::OnTimer(nIDEvent); break;
    }
}

// Each tick stops the timer and starts it again only if there is more to wait for. The wait ends
// in one of three ways: the room has become invisible, the pages are ready and the controls
// appear, or the limit is reached and the window two levels up is told.
void CQSPanel::OnPollTick() {
    KillTimer(kPollTimer);
    // A tick left in the queue after the poll ended (or an offline show) changes nothing.
    if (!m_bPolling) return;
    m_bPolling = FALSE;
    if (!IsWindowVisible()) {
        m_nPollCount = 0;
        return;
    }
    // The last tick gives up without looking at the pages: with a limit of 10, ticks 1 to 9 check
    // them and the tenth reports the timeout.
    if (++m_nPollCount >= kMaxPollTicks) {
        // Cleared before the notice, because SendMessage runs the receiver at once and it may
        // start the pages again.
        m_nPollCount = 0;
        CWnd* const host = GetParent();
        CWnd* const page = host ? host->GetParent() : nullptr;
        if (page && page->GetSafeHwnd())
            page->SendMessage(kMsgPagesTimedOut, GetDlgCtrlID(), reinterpret_cast<LPARAM>(this));
        return;
    }
    if (ArePagesReady()) {
        ShowStateControls(FALSE);
        return;
    }
    m_bPolling = SetTimer(kPollTimer, kPollPeriod, nullptr) != 0;
}

// Moves the commercial area on to the next banner. The area is hidden behind its placeholder while
// the new page loads, and OnPageReady swaps them back. An address equal to the current one is not
// loaded again, but the index still advances.
void CQSPanel::OnBannerTick() {
    if (!m_pCommercialArea || !m_pBanners) return;
    const int count = m_pBanners->GetCount();
    if (count <= 0) return;
    // The source may have a different count than at the last tick, so the index is brought into 0
    // .. count - 1 each time.
    m_nBannerIndex %= count;
    const CString url = m_pBanners->GetUrl(m_nBannerIndex);
    if (url != m_strBannerUrl) {
        m_pCommercialArea->Navigate(url, 0);
        Show(m_pCommercialArea.get(), FALSE);
        Show(m_pCommercialPlaceholder, TRUE);
        m_strBannerUrl = url;
    }
    ++m_nBannerIndex;
}

// The list's request for a tip text only starts the timer. No text is given back; the room's own
// tooltip window is shown from OnToolTipTick.
void CQSPanel::OnGetInfoTip(NMHDR*, LRESULT* pResult) {
    SetTimer(kToolTipTimer, kToolTipPeriod, nullptr);
    if (pResult) *pResult = 0;
}

// Follows the cursor for as long as the timer runs. A new item under it fills and shows the
// tooltip, the same item changes nothing, and away from the items and the tooltip the tooltip is
// hidden and the timer stopped.
void CQSPanel::OnToolTipTick() {
    const int position = GetItemUnderCursor();
    if (position < 0) {
        POINT cursor = {};
        ::GetCursorPos(&cursor);
        CRect tip;
        if (m_pToolTip && m_pToolTip->GetSafeHwnd()) m_pToolTip->GetWindowRect(&tip);
        // The tooltip stays while the cursor is over it, so that its link can be clicked.
        if (!tip.PtInRect(cursor)) {
            ShowItemTooltip(FALSE);
            KillTimer(kToolTipTimer);
        }
        // Forgotten even while the tooltip stays up, so that going back to the same item fills and
        // places it anew.
        m_pToolTipItem = nullptr;
        return;
    }
    RoomItem* item = nullptr;
    if (GetItem(position, &item, TRUE) && item && item != m_pToolTipItem) {
        ShowItemTooltip(TRUE);
        m_pToolTipItem = item;
    }
}

// Finds the hovered item itself instead of being told which: GetHoverItemRect gives both the row
// and the rectangle to place the tooltip by. With no item there, the tooltip is left as it is. An
// item whose left is 10 and bottom 200, with a shift rectangle 20 wide, puts the tooltip at (30,
// 200).
void CQSPanel::ShowItemTooltip(BOOL bShow) {
    if (!m_pToolTip || !m_pToolTip->GetSafeHwnd()) return;
    if (!bShow) {
        m_pToolTip->ShowWindow(SW_HIDE);
        return;
    }
    RECT itemRect = {};
    const int position = GetHoverItemRect(&itemRect);
    QuillshareTemplateItem* const item = position >= 0 ? TemplateAt(position) : nullptr;
    if (!item) return;
    const QuillshareInfoClip& clip = item->clip;
    m_pToolTip->SetLinkUrl(clip.m_strPipUrl);
    m_pToolTip->SetTypeText(clip.m_strPipType);
    m_pToolTip->SetTitle(clip.m_strTitle);
    m_pToolTip->SetDownloadCount(clip.m_nDownloadCount);
    m_pToolTip->SetRating(clip.m_fRatingScore);
    // Its own size, its top at the item's bottom, shifted right by the layout's shift rectangle.
    m_pToolTip->SetWindowPos(nullptr, itemRect.left + m_rcToolTipShift.Width(), itemRect.bottom, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_pToolTip->Invalidate(TRUE);
    // Shown without being activated, so the focus stays where the user was working.
    m_pToolTip->ShowWindow(SW_SHOWNOACTIVATE);
}

// Hears of the navigations of the page areas and acts on one kind only: an address containing the
// sign-out word in any letter case. The word is sought in a lower-case copy, while the host check
// gets the address as it was sent.
LRESULT CQSPanel::OnPageNavigate(WPARAM wParam, LPARAM lParam) {
    const LPCWSTR text = reinterpret_cast<LPCWSTR>(wParam);
    if (!text) return 0;
    CString url(text);
    url.MakeLower();
    if (url.Find(L"quillsharesignout") < 0) return 0;
    // Only the service's own information pages may sign the user out: a banner or a page of
    // another host could otherwise end the session with a link.
    CWnd* const sender = reinterpret_cast<CWnd*>(lParam);
    // The null test must come first: AreaWindow gives null for a missing area, and a null sender
    // would match it.
    const BOOL fromInformation = sender && (sender == AreaWindow(m_pInformationArea.get()) ||
                                            sender == AreaWindow(m_pSignedOutInformationArea.get()));
    if (fromInformation && IsAddressOnHost(text, GetHostServerName(kHostServerPages))) HostSignOut();
    return 0;
}

// Ends the swap begun in OnBannerTick: once the commercial page has loaded, it replaces its
// placeholder. Notices from the other areas are ignored here.
LRESULT CQSPanel::OnPageReady(WPARAM, LPARAM lParam) {
    CWnd* const commercial = AreaWindow(m_pCommercialArea.get());
    if (commercial && reinterpret_cast<CWnd*>(lParam) == commercial) {
        Show(m_pCommercialPlaceholder, FALSE);
        Show(commercial, TRUE);
    }
    return 0;
}

void CQSPanel::SetSearchHint() {
    if (!m_pSearchEdit || !m_pSearchEdit->GetSafeHwnd()) return;
    // The italic copy of the UI font is made once and kept for later calls. If there is no UI font
    // to copy, the edit is given no hint font.
    if (!m_searchHintFont.GetSafeHandle() && m_pUIFont && m_pUIFont->GetSafeHandle()) {
        LOGFONTW font = {};
        m_pUIFont->GetLogFont(&font);
        font.lfItalic = TRUE;
        m_searchHintFont.CreateFontIndirect(&font);
    }
    m_pSearchEdit->SetRemindingText(LangText(L"IDC_STATIC_INPUT_SEARCH_KEYWORD"), kSearchHintColour,
                                    m_searchHintFont.GetSafeHandle() ? &m_searchHintFont : nullptr);
}

// Works in two phases. With bLoading it hides the room's controls and shows the loading page;
// without it, it reveals the set that belongs to m_bSignedIn and removes the loading page. Both
// sign-in branches show and hide controls explicitly, so the result does not depend on which state
// was shown before.
void CQSPanel::ShowStateControls(BOOL bLoading) {
    CWnd* const list = m_pList.get();
    if (bLoading) {
        for (CWnd* wnd : {m_pNotSignedInPlaceholder, m_pCommercialPlaceholder,
                          AreaWindow(m_pSignedOutInformationArea.get()), AreaWindow(m_pInformationArea.get()),
                          AreaWindow(m_pCommercialArea.get()), static_cast<CWnd*>(m_pSignInButton),
                          static_cast<CWnd*>(m_pSignUpButton), static_cast<CWnd*>(m_pSearchButton),
                          static_cast<CWnd*>(m_pSearchEdit), static_cast<CWnd*>(m_pCombos[0]),
                          static_cast<CWnd*>(m_pCombos[1]), static_cast<CWnd*>(m_pCombos[2]),
                          static_cast<CWnd*>(m_pRankTopLabel), m_pTabLine, m_pTabUnderline, m_pSignedOutTabUnderline,
                          static_cast<CWnd*>(m_pGetMoreLink), list})
            Show(wnd, FALSE);
        Show(m_pScrollBar, FALSE);
        if (m_pLoadingPage && m_pLoadingPage->GetSafeHwnd()) {
            m_pLoadingPage->Animate(TRUE);
            Show(m_pLoadingPage.get(), TRUE);
        }
        return;
    }
    // The commercial area, or its placeholder while there is no banner.
    const BOOL banner = !m_strBannerUrl.IsEmpty();
    Show(m_pCommercialArea.get(), banner);
    Show(m_pCommercialPlaceholder, !banner);
    if (m_bSignedIn) {
        Show(m_pSignedOutInformationArea.get(), FALSE);
        Show(m_pNotSignedInPlaceholder, FALSE);
        Show(m_pInformationArea.get(), TRUE);
        Show(m_pSignInButton, FALSE);
        Show(m_pSignUpButton, FALSE);
        for (CWnd* wnd : {static_cast<CWnd*>(m_pSearchButton), static_cast<CWnd*>(m_pSearchEdit),
                          static_cast<CWnd*>(m_pCombos[0]), static_cast<CWnd*>(m_pCombos[1]),
                          static_cast<CWnd*>(m_pCombos[2])})
            Show(wnd, TRUE);
        if (m_pRankTopLabel && m_pRankTopLabel->GetSafeHwnd())
            m_pRankTopLabel->SetWindowText(LangText(L"IDC_QSROOM_STATIC_RANKTOP_MENUS"));
        Show(m_pRankTopLabel, TRUE);
        Show(m_pTabLine, TRUE);
        Show(m_pTabUnderline, TRUE);
        Show(m_pSignedOutTabUnderline, FALSE);
        Show(m_pGetMoreLink, TRUE);
        Show(list, TRUE);
    } else {
        // The signed-out page and its placeholder exclude each other: without a start address the
        // placeholder is shown.
        const BOOL signedOutBanner = !m_strSignedOutBannerUrl.IsEmpty();
        Show(m_pSignedOutInformationArea.get(), signedOutBanner);
        Show(m_pNotSignedInPlaceholder, !signedOutBanner);
        Show(m_pInformationArea.get(), TRUE);
        Show(m_pSignInButton, TRUE);
        Show(m_pSignUpButton, TRUE);
        for (CWnd* wnd : {static_cast<CWnd*>(m_pSearchButton), static_cast<CWnd*>(m_pSearchEdit),
                          static_cast<CWnd*>(m_pCombos[0]), static_cast<CWnd*>(m_pCombos[1]),
                          static_cast<CWnd*>(m_pCombos[2]), static_cast<CWnd*>(m_pRankTopLabel), m_pTabLine,
                          m_pTabUnderline})
            Show(wnd, FALSE);
        Show(m_pSignedOutTabUnderline, TRUE);
        Show(m_pGetMoreLink, FALSE);
        Show(list, FALSE);
    }
    Show(m_pScrollBar, FALSE);
    if (m_pLoadingPage && m_pLoadingPage->GetSafeHwnd()) {
        m_pLoadingPage->Animate(FALSE);
        Show(m_pLoadingPage.get(), FALSE);
    }
}

// Stores state and token first, because ShowHtmlAreas reads the token for the page address and
// returns early in an invisible room. m_nPageKind is not changed here.
void CQSPanel::SetPageKind(BOOL bSignedIn, CString strToken) {
    m_bSignedIn = bSignedIn;
    m_strToken = strToken;
    ShowHtmlAreas(bSignedIn);
}

// The layout is recalculated for the new rectangle before the list's rectangle is read from it;
// the other way round the list would keep its old place. The last call navigates the pages again,
// so in a visible room a resize also brings back the loading page and restarts the poll.
void CQSPanel::SetLayoutRect(const RECT& rect) {
    m_rcRoom = rect;
    CGBaseWnd::SetLayoutRect(rect);
    if (m_pSkinplan) m_pSkinplan->RefreshLayout(&rect, nullptr, nullptr, nullptr, nullptr, 1);
    CGBaseWnd::RefreshLayout();
    RECT list = {};
    if (m_pSkinplan && SUCCEEDED(m_pSkinplan->GetRectTag(L"ROOMMCLIST", list))) m_rcList = list;
    CreateList(&m_rcList);
    ShowHtmlAreas(m_bSignedIn);
}

void CQSPanel::EnsureQueryClient() {
    if (!m_pQuery) m_pQuery = std::make_unique<CQuillshareQuery>(this, m_nPageKind, 0);
}

// Loads the room anew when it becomes visible. m_bIdle is the gate: it is cleared here and set
// again by OnQueryDone, so another call while the query is running does nothing.
void CQSPanel::OnVisibleChange() {
    if (!GetSafeHwnd() || !IsWindowVisible() || !m_bIdle) return;
    m_bIdle = FALSE;
    SetPageKind(IsHostSignedIn(), GetHostToken());
    ClearTemplateItems();
    // A new client gets the page kind from its constructor; an existing one has to be told, as the
    // kind may have changed since.
    if (!m_pQuery) EnsureQueryClient();
    else m_pQuery->SetRequestKind(m_nPageKind, 0);
    // Signed out, no query is started and no notice will follow, so the gate is opened again here;
    // otherwise the next show would be ignored.
    if (!m_bSignedIn) {
        m_bIdle = TRUE;
        return;
    }
    CString name;
    // Category 0 serves as the test for whether the names have been fetched; they are queried only
    // when it is unknown.
    if (!m_pQuery->LookupCategory(0, name)) m_pQuery->QueryCategories();
    std::vector<CString> names;
    const int count = m_pQuery->GetCategoryCount();
    for (int id = 0; id < count; ++id)
        if (m_pQuery->LookupCategory(id, name)) names.push_back(name);
    FillCategoryCombos(names);
    m_pQuery->StartQuery(GetSelectedCategory());
}

// The combos share one list but start at different entries: the first at name 0, the second at
// name 1, the third at name 2. Only the first is ticked, and the tick decides whose selection
// GetSelectedCategory returns.
void CQSPanel::FillCategoryCombos(const std::vector<CString>& names) {
    for (int i = 0; i < kCategoryComboCount; ++i) {
        CGComboBox* combo = m_pCombos[i];
        if (!combo) continue;
        combo->ResetContent();
        for (const CString& name : names) combo->AddString(name);
        combo->SetCurSel(i);
        combo->SetCheck(i == 0 ? BST_CHECKED : BST_UNCHECKED);
    }
}

// The selection of the first ticked combo, or category 0 when none is ticked.
int CQSPanel::GetSelectedCategory() {
    for (CGComboBox* combo : m_pCombos)
        if (combo && combo->GetCheck()) return combo->GetCurSel();
    return 0;
}

// Makes the combos act like radio buttons: ticking one clears the others.
void CQSPanel::TickCombo(int index) {
    for (int i = 0; i < kCategoryComboCount; ++i)
        if (m_pCombos[i]) m_pCombos[i]->SetCheck(i == index ? BST_CHECKED : BST_UNCHECKED);
}

// The control id gives the combo: kFirstCategoryComboId + 2 is index 2. A click on the combo that
// is already ticked is ignored, since its category is the one in use.
void CQSPanel::OnCategoryCheck(UINT nID) {
    const int index = static_cast<int>(nID - kFirstCategoryComboId);
    CGComboBox* combo = GetCategoryCombo(index);
    if (!combo || combo->GetCheck()) return;
    TickCombo(index);
    Requery(combo->GetCurSel());
}

// Has no early return for a ticked combo, unlike OnCategoryCheck: another entry chosen in the same
// combo is another category and needs a query.
void CQSPanel::OnCategoryChange(UINT nID) {
    const int index = static_cast<int>(nID - kFirstCategoryComboId);
    CGComboBox* combo = GetCategoryCombo(index);
    if (!combo) return;
    TickCombo(index);
    Requery(combo->GetCurSel());
}

// The items go before the query starts, so the list stands empty until its result arrives. The
// client is made here if there is none yet.
void CQSPanel::Requery(int nCategory) {
    ClearTemplateItems();
    EnsureQueryClient();
    // A query still running is given up for this one: only the newest reaches the room.
    m_pQuery->StartQuery(nCategory);
}

LRESULT CQSPanel::OnQueryDone(WPARAM, LPARAM) {
    // Must be set before FillList, which refuses to work while a load is under way.
    m_bIdle = TRUE;
    FillList();
    return 0;
}

// Rebuilds the items from the client's clips, taking at most kMaxClips and leaving the rest.
// Because the old items are cleared first, a repeated notice does not produce duplicates.
BOOL CQSPanel::FillList() {
    if (!m_pQuery || !m_bIdle) return FALSE;
    ClearTemplateItems();
    const auto& clips = m_pQuery->GetClips();
    int taken = 0;
    for (POSITION at = clips.GetHeadPosition(); at && taken < CQuillshareQuery::kMaxClips; ++taken)
        m_allItems.push_back(NewTemplateItem(clips.GetNext(at)));
    RefreshList();
    return TRUE;
}

// The caller owns the result, and DeleteItem frees it. A thumbnail that fails to load does not
// stop the item: the result is ignored here, and DrawItemTile checks the slot before drawing.
QuillshareTemplateItem* CQSPanel::NewTemplateItem(const QuillshareInfoClip& clip) {
    auto item = std::make_unique<QuillshareTemplateItem>();
    item->clip = clip;
    if (m_nPageKind == kPageKindDiscMenu) item->kind = QuillshareTemplateItem::kCommunityTemplateKind;
    item->SetName(clip.m_strTitle);
    if (m_pImageMgr) LoadThumbnailCell(clip.m_strLocalThumbnail, *m_pImageMgr, &item->thumbnail);
    return item.release();
}

BOOL CQSPanel::LoadThumbnailCell(LPCWSTR path, CImageMgr& atlas, ImageSlot* slot) {
    UINT cx = 0, cy = 0;
    // The size is read before the picture is loaded, so an oversized one is refused without being
    // loaded: 4096 by 4096 is just accepted, 4097 by 4096 is not. The 64-bit product matters, as
    // 65536 by 65536 would wrap to 0 in 32 bits.
    if (!slot || !path || !path[0] || !GetImageFileSize(path, &cx, &cy) || cx == 0 || cy == 0 ||
        static_cast<UINT64>(cx) * cy > kMaxThumbnailPixels)
        return FALSE;
    rf::UniqueBitmap picture(LoadImageFile(path));
    if (!picture) return FALSE;
    // Crops instead of scaling: the top left corner is kept, up to the size of a cell, and a
    // smaller picture keeps its own size.
    rf::UniqueBitmap cell(CopyBitmapRect(picture.get(), 0, 0, static_cast<int>(std::min<UINT>(kThumbnailWidth, cx)),
                                         static_cast<int>(std::min<UINT>(kThumbnailHeight, cy))));
    return cell && SUCCEEDED(atlas.AddImage(cell.get(), slot));
}

// Goes from users to owner: first the list's rows, then the borrowed pointers in m_shownItems,
// last the items themselves.
void CQSPanel::ClearTemplateItems() {
    if (m_pList && m_pList->GetSafeHwnd() && m_pList->GetItemCount() > 0) m_pList->DeleteAllItems();
    m_shownItems.clear();
    while (!m_allItems.empty()) {
        RoomItem* item = m_allItems.front();
        // Taken out of the vector before it is deleted, so m_allItems never holds a pointer to a
        // freed item.
        m_allItems.erase(m_allItems.begin());
        DeleteItem(item);
    }
}

// Gives the thumbnail's slot back before the item is freed, since the slot is stored in the item.
// Null or an item of another class is refused with FALSE and not deleted.
BOOL CQSPanel::DeleteItem(RoomItem* pItem) {
    auto* item = dynamic_cast<QuillshareTemplateItem*>(pItem);
    if (!item) return FALSE;
    if (m_pImageMgr && CImageMgr::IsValidSlot(item->thumbnail)) m_pImageMgr->RemoveImage(&item->thumbnail);
    delete item;
    return TRUE;
}

// Shows all items, with no filter. m_shownItems is filled before the current sort mode is applied
// again and the base class refreshes, so both work on the new items.
void CQSPanel::RefreshList() {
    const int count = static_cast<int>(m_allItems.size());
    SetItemCount(count);
    m_shownItems = m_allItems;
    SetItemCount(static_cast<int>(m_shownItems.size()));
    SetSortMode(GetSortColumn(), GetSortOrder());
    CVirtualRoom::RefreshList();
}

// Only column 0, the name, is sorted here. The list is told the order first because
// CompareTemplateNames takes the direction from the list and not from nOrder.
int CQSPanel::SetSortMode(int nColumn, int nOrder) {
    if (nColumn == 0 && m_pList && m_pList->GetSafeHwnd()) {
        m_pList->SetSortArrow(0, nOrder);
        SortItems(CompareTemplateNames, this);
    }
    return CVirtualRoom::SetSortMode(nColumn, nOrder);
}

// Compares names without regard to case, so "bass" comes before "Cello"; a descending list turns
// the result round. A null item counts as equal, and without a room or list the order is
// ascending.
int CQSPanel::CompareTemplateNames(RoomItem* a, RoomItem* b, void* context) {
    if (!a || !b) return 0;
    const int order = _wcsicmp(a->name, b->name);
    const auto* room = static_cast<CQSPanel*>(context);
    const BOOL ascending = !room || !room->m_pList || room->m_pList->IsSortAscending();
    return ascending ? order : -order;
}

// The parent hears of a click on any column, but only the name column sorts. Coming from another
// column the order starts at 1; further clicks switch between 0 and 1.
void CQSPanel::OnListColumnClick(NMHDR* pNMHDR, LRESULT* pResult) {
    NotifyParent(kRoomNoticeColumnClick, 0);
    const NMLISTVIEW* click = reinterpret_cast<const NMLISTVIEW*>(pNMHDR);
    if (click->iSubItem == 0) {
        if (GetSortColumn() != 0) SetSortMode(0, 1);
        else SetSortMode(0, GetSortOrder() ? 0 : 1);
    }
    if (pResult) *pResult = 0;
}

// Writes the name into the list's own buffer, cut to cchTextMax characters. A row without an item
// leaves the buffer untouched.
void CQSPanel::OnListGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult) {
    auto* info = reinterpret_cast<NMLVDISPINFOW*>(pNMHDR);
    const QuillshareTemplateItem* item = TemplateAt(info->item.iItem);
    if (item && (info->item.mask & LVIF_TEXT) && info->item.pszText && info->item.cchTextMax > 0)
        rf::CopyBounded(info->item.pszText, static_cast<size_t>(info->item.cchTextMax), item->name);
    if (pResult) *pResult = 0;
}

void CQSPanel::OnListBeginLabelEdit(NMHDR*, LRESULT* pResult) {
    // A template's name is the service's: nothing would take an edited one.
    if (pResult) *pResult = TRUE;
}

// Null for a row outside m_shownItems or an item of another class. The pointer is borrowed and
// ends with the next ClearTemplateItems.
QuillshareTemplateItem* CQSPanel::TemplateAt(int nIndex) const {
    if (nIndex < 0 || nIndex >= static_cast<int>(m_shownItems.size())) return nullptr;
    return dynamic_cast<QuillshareTemplateItem*>(m_shownItems[static_cast<size_t>(nIndex)]);
}

// Leads from the list's plain callback to the room given as context. A bitmap handed out through
// image no longer belongs to the room.
BOOL CQSPanel::ItemPicture(int item, HBITMAP* image, void* context) {
    auto* room = static_cast<CQSPanel*>(context);
    if (!room || !image) return FALSE;
    *image = room->CreateItemBitmap(item);
    return *image != nullptr;
}

// Checks the row against the list's count; the drawing functions check it again against
// m_shownItems, as the two can differ while the list is being rebuilt. View 0 draws tiles, view 1
// report icons, and other views have no picture.
HBITMAP CQSPanel::CreateItemBitmap(int nRow) {
    if (!m_pList || !m_pList->GetSafeHwnd() || nRow < 0 || nRow >= m_pList->GetItemCount()) return nullptr;
    switch (GetViewMode()) {
    case 0: return DrawItemTile(nRow);
    case 1: return DrawReportIcon(nRow);
    default: return nullptr;
    }
}

// Scales the layout's one report icon to the small item box. Each template gets the same icon, so
// the item is only checked for existence. The caller owns the bitmap returned, while the icon is
// not freed here.
HBITMAP CQSPanel::DrawReportIcon(int nIndex) {
    if (!TemplateAt(nIndex) || !m_pParentLayout) return nullptr;
    HBITMAP icon = nullptr;
    if (FAILED(m_pParentLayout->LoadImageTag(L"ROOM_REPORT_ICON_PIP", icon)) || !icon) return nullptr;
    const int cx = m_szSmallBox.cx, cy = m_szSmallBox.cy;
    if (cx <= 0 || cy <= 0) return nullptr;
    HBITMAP section = nullptr;
    if (!CreateDIB32(cx, cy, &section, nullptr) || !section) return nullptr;
    rf::UniqueBitmap picture(section);
    rf::UniqueMemDC dc(::CreateCompatibleDC(nullptr));
    if (!dc) return nullptr;
    BITMAP info = {};
    if (!::GetObjectW(icon, sizeof(info), &info)) return nullptr;
    {
        // The inner scope takes the bitmap out of the DC before it is handed out, since a bitmap
        // still selected there could not be used freely by the caller.
        rf::SelectedObject selected(dc.get(), picture.get());
        DrawBitmapScaled(dc.get(), icon, 0, 0, cx, cy, 0, 0, info.bmWidth, info.bmHeight);
    }
    return picture.release();
}

// Paints in layers onto the strip: the thumbnail if there is one, the name below it, then a raised
// edge along the poster's right and bottom. The caller owns the bitmap; null means there was no
// item, canvas or DC.
HBITMAP CQSPanel::DrawItemTile(int nIndex) {
    const QuillshareTemplateItem* item = TemplateAt(nIndex);
    if (!item) return nullptr;
    // The strip of the item's state: selected, under the cursor, else the base.
    rf::UniqueBitmap tile(CreateTileCanvas(nIndex));
    // Without a canvas no DC is made either, so the one check below covers both failures.
    rf::UniqueMemDC dc(tile ? ::CreateCompatibleDC(nullptr) : nullptr);
    if (!dc) return nullptr;
    {
        rf::SelectedObject selected(dc.get(), tile.get());
        CRect poster(m_rcThumbnail);
        if (m_pImageMgr && CImageMgr::IsValidSlot(item->thumbnail))
            m_pImageMgr->DrawImage(dc.get(), poster.left, poster.top, poster.Width(), poster.Height(), item->thumbnail);

        // A copy of the UI font: the tile's DC must not hold the shared one.
        LOGFONTW logFont = {};
        rf::UniqueFont font;
        if (m_pUIFont && m_pUIFont->GetSafeHandle() && m_pUIFont->GetLogFont(&logFont))
            font.reset(::CreateFontIndirectW(&logFont));
        HGDIOBJ oldFont = font ? ::SelectObject(dc.get(), font.get()) : nullptr;
        ::SetTextColor(dc.get(), kNameColour);
        ::SetBkMode(dc.get(), TRANSPARENT);
        // For a poster from y = 10 to y = 106 the name row runs from 109 to 129, as wide as the
        // poster.
        RECT name = {poster.left, poster.bottom + kNameTop, poster.right, poster.bottom + kNameBottom};
        ::DrawTextW(dc.get(), item->name, -1, &name, kNameFormat);
        // The font has to leave the DC before its owner deletes it at the end of this scope.
        if (oldFont) ::SelectObject(dc.get(), oldFont);
        RECT edge = poster;
        ::DrawEdge(dc.get(), &edge, EDGE_RAISED, BF_RIGHT | BF_BOTTOM);
    }
    return tile.release();
}
