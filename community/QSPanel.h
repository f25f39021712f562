// CQSPanel: the community room, the pane of the menu page that shows the template service's disc
// menu templates. It is a room (CVirtualRoom, docs/rooms.md) over the layout
// "quillshare_panel.xml": three category combos (exactly one ticked: the category queried), the
// template list of at most five tiles from the newest query, and the controls of its states
// (signed in, signed out; loading while its pages load). It owns the service client
// (CQuillshareQuery), whose worker reports the end of a query with WM_QUERY_DONE (1124), sent to
// the room. The room never joins the audio mixer's notice list: 1124 is also the mixer's mute
// notice. docs/community-room.md.
#pragma once

#include "community/QSPageArea.h"
#include "community/QuillshareQuery.h"
#include "community/QuillshareTemplateItem.h"
#include "skin/ImageMgr.h"
#include "skin/VirtualRoom.h"

#include <afxwin.h>

#include <memory>
#include <vector>

class CGButton;
class CGComboBox;
class CGEdit;
class CGStatic;
class CLibToolTipWnd;
class CLoadingPage;
class CQSMHtmlCtrl;
class CSkinplan;
class Cinebay;

// The room's notice to its owner when the list's header is clicked (SendMessage(owner, 2075,
// room id, 0)).
constexpr UINT kRoomNoticeColumnClick = 2075;

class CQSPanel : public CVirtualRoom {
    DECLARE_DYNAMIC(CQSPanel)
public:
    static constexpr int kCategoryComboCount = 3;
    static constexpr UINT kListId = 16210;
    static constexpr UINT kFirstCategoryComboId = 16257;   // 16257 to 16259
    static constexpr int kThumbnailWidth = 120;
    static constexpr int kThumbnailHeight = 90;
    // The page kind of this module: disc menus.
    static constexpr int kPageKindDiscMenu = 2;

    // The menu page passes its layout, "quillshare_panel.xml", its skin folder and resource
    // header, the room's host window, 16210, 16211, the host-local rectangle and its project.
    // The list keeps the first id (the handlers listen to it); the second is accepted unused.
    CQSPanel(CSkinplan* pParentLayout, LPCWSTR lpszLayoutPath, LPCWSTR lpszSkinFolder, LPCWSTR lpszResourceHeader,
             CWnd* pParent, UINT nID, UINT nListID, const RECT* pRect, Cinebay* pCinebay);
    ~CQSPanel() override;

    // Waits for the query worker (dispatching what it sends; the room hears nothing more), frees
    // the items, then the base's destruction.
    BOOL DestroyWindow() override;

    // Called whenever the room's pane is shown: when the room is visible and idle, it takes the
    // host's sign-in state and token, empties the list and, signed in, fills the combos from the
    // service's categories and queries the ticked combo's category.
    void OnVisibleChange() override;
    // The sign-in state and token the room shows; then ShowHtmlAreas.
    void SetPageKind(BOOL bSignedIn, CString strToken);
    // A new rectangle (host-local): the layout and the list follow, then ShowHtmlAreas.
    void SetLayoutRect(const RECT& rect);

    // The room's timers and their periods (banner rotation, item tooltip, load poll).
    static constexpr UINT_PTR kBannerTimer = 1;
    static constexpr UINT kBannerPeriod = 60000;
    static constexpr UINT_PTR kToolTipTimer = 4;
    static constexpr UINT kToolTipPeriod = 600;
    static constexpr UINT_PTR kPollTimer = 200;
    static constexpr UINT kPollPeriod = 200;
    static constexpr int kMaxPollTicks = 25;
    // Sent to the menu page when the load poll gives up (wParam the room's id, lParam the room).
    static constexpr UINT kMsgPagesTimedOut = 2131;
    static constexpr UINT kMsgPageNavigate = 0x2F0B;
    static constexpr UINT kMsgPageReady = 0x2F0C;

    // The four page areas (QSPageArea, made through SetQSRoomPages' seam), the offline page and
    // the search hint; then ShowHtmlAreas.
    void CreateHtmlAreas();
    // Online: the loading page, the state's pages navigated and placed, the load poll and the
    // banner rotation started; offline: the offline page alone. Nothing while hidden.
    void ShowHtmlAreas(BOOL bSignedIn);
    void ShowStateControls(BOOL bLoading);
    // The service's embedded page for this room, with the token (empty signed out).
    CString BuildEmbeddedPageUrl(CString strToken);
    // The product version of the file's version resource (null: the host program's).
    static BOOL GetProductVersion(CString* out, LPCWSTR lpszModule = nullptr);
    // The three service and banner pages are loaded without error (an area with nothing to load
    // counts as loaded).
    BOOL ArePagesReady();
    void ShowItemTooltip(BOOL bShow);
    void SetSearchHint();
    // "Offline Pages\OfflinePage\480X485.html" below the resource library's folder, else the
    // language folder.
    static CString GetOfflinePagePath();

    void FillCategoryCombos(const std::vector<CString>& names);
    // The selection of the first ticked combo (its position is the category id sent); 0 when
    // none is ticked.
    int GetSelectedCategory();
    void Requery(int nCategory);
    // The first five of the client's templates, as items; FALSE without a client or while busy.
    BOOL FillList();
    QuillshareTemplateItem* NewTemplateItem(const QuillshareInfoClip& clip);
    void ClearTemplateItems();
    HBITMAP DrawItemTile(int nIndex);

    int SetSortMode(int nColumn, int nOrder) override;
    void RefreshList() override;
    // The picture of a list row (the room base's item picture): the tile in icon view, the
    // report icon in report view; the caller's.
    HBITMAP CreateItemBitmap(int nRow) override;
    BOOL DeleteItem(RoomItem* pItem) override;

    static int CompareTemplateNames(RoomItem* a, RoomItem* b, void* context);
    // A template's thumbnail file (outside input) into a cell of the atlas: its top-left
    // 120 x 90 pixels, a smaller picture whole. FALSE, the slot untouched, for a file that is no
    // picture or larger than a thumbnail can be (16 megapixels).
    static BOOL LoadThumbnailCell(LPCWSTR path, CImageMgr& atlas, ImageSlot* slot);

    // ---- Template actions (QSPanelActions.cpp) ----
    // The apply modes announced to the menu page with 19224.
    static constexpr int kApplyCurrentPage = 1;
    static constexpr int kApplyAllPages = 2;
    // The apply menu: sub-menu 1 of the menu resource 10565.
    static constexpr int kApplySubMenu = 1;
    // A preview opened lower than this above the screen's bottom goes this far up.
    static constexpr int kPreviewHeight = 385;
    static constexpr int kPreviewLeftInset = 10;
    // The folder of the cache that downloaded packages go to.
    static constexpr const wchar_t* kDownloadFolder = L"DownloadTemp";

    // Downloads the template package at fileUrl (after the extension check of the mode and, when
    // signed out, the sign-in), announces it to the menu page (19224) and has the page install
    // it. A download that fails or brings no package inside the cache is reported to the user
    // and goes no further.
    void ApplyTemplate(const CString& fileUrl, int nMode);
    // Opens the apply menu at the cursor for the list item at that position; FALSE (no menu)
    // when it names no template.
    BOOL ShowApplyMenu(int nPosition);
    // Whether the address's extension (from the last point of its last path element) is
    // ".qsm": in mode 1 in any letter case, in mode 2 exactly.
    static BOOL HasPackageExtension(LPCWSTR url, int nMode);
    // Whether path is a file for the menu page's installer: strictly below cacheFolder, its name
    // one plain path component, its content starting with a ZIP local-file signature.
    static BOOL IsInstallablePackage(LPCWSTR path, LPCWSTR cacheFolder);
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // What tests and the later pieces look at.
    BOOL IsIdle() const { return m_bIdle; }
    BOOL IsSignedIn() const { return m_bSignedIn; }
    const CString& GetToken() const { return m_strToken; }
    int GetPageKind() const { return m_nPageKind; }
    CGComboBox* GetCategoryCombo(int n) const { return n >= 0 && n < kCategoryComboCount ? m_pCombos[n] : nullptr; }
    CQuillshareQuery* GetQueryClient() const { return m_pQuery.get(); }
    CLoadingPage* GetLoadingPage() const { return m_pLoadingPage.get(); }
    CLibToolTipWnd* GetToolTip() const { return m_pToolTip.get(); }
    const RECT& GetListRect() const { return m_rcList; }
    QSPageArea* GetInformationArea() const { return m_pInformationArea.get(); }
    QSPageArea* GetCommercialArea() const { return m_pCommercialArea.get(); }
    QSPageArea* GetSignedOutInformationArea() const { return m_pSignedOutInformationArea.get(); }
    QSPageArea* GetOfflineArea() const { return m_pOfflineArea.get(); }
    const CString& GetBannerUrl() const { return m_strBannerUrl; }
    int GetPollCount() const { return m_nPollCount; }
    UINT_PTR GetBannerTimer() const { return m_nBannerTimer; }
    int GetTemplateCount() const { return static_cast<int>(m_allItems.size()); }

protected:
    afx_msg LRESULT OnQueryDone(WPARAM wParam, LPARAM lParam);
    afx_msg void OnCategoryChange(UINT nID);
    afx_msg void OnCategoryCheck(UINT nID);
    afx_msg void OnListColumnClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnListGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnListBeginLabelEdit(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnGetInfoTip(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg LRESULT OnPageNavigate(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPageReady(WPARAM wParam, LPARAM lParam);
    afx_msg void OnListClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnListRightClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg LRESULT OnShowApplyMenu(WPARAM wParam, LPARAM lParam);
    afx_msg void OnApplyCommand();
    afx_msg void OnApplyAllCommand();
    afx_msg void OnSignIn();
    afx_msg void OnSignUp();
    afx_msg void OnSearch();
    afx_msg LRESULT OnOpenUrl(WPARAM wParam, LPARAM lParam);
    afx_msg void OnGetMoreClicked();
    afx_msg LRESULT OnSearchKey(WPARAM wParam, LPARAM lParam);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    DECLARE_MESSAGE_MAP()

private:
    void CreateControls();
    // The layout's controls go with the window: every pointer to them is forgotten.
    void ForgetControls();
    void InitCategoryCombos();
    // The layout's control of that tag (null when the tag or the window is missing).
    CWnd* FindControl(LPCWSTR tag) const;
    static BOOL ItemPicture(int item, HBITMAP* image, void* context);
    void EnsureQueryClient();
    void TickCombo(int index);
    HBITMAP DrawReportIcon(int nIndex);
    QuillshareTemplateItem* TemplateAt(int nIndex) const;
    void OnPollTick();
    void OnBannerTick();
    void OnToolTipTick();
    // The area moved to the layout's rectangle of that tag and repainted (with the placeholder).
    void PlaceArea(QSPageArea* area, LPCWSTR tag, CWnd* placeholder = nullptr);
    void ShowOffline();
    // The apply command of a mode on the list's remembered right-click item.
    void ApplyRightClickItem(int nMode);
    // Enter (search) or Esc in the search edit; FALSE for another sender or key.
    BOOL OnSearchEditKey(WPARAM id, LPARAM key);
    // The sign-in dialog, run modally.
    INT_PTR RunSignInDialog();
    // The engine's menu flag word (bit 0: applying to the current page is not offered) and
    // whether the root menu is the current page.
    ULONGLONG GetEngineMenuFlags();
    BOOL IsRootMenuCurrent();
    void ShowError(LPCWSTR textId);

    CSkinplan* m_pParentLayout;
    HBITMAP m_hRoomBackground = nullptr;   // the layout's "ROOM_BK", not owned
    CFont* m_pUIFont = nullptr;            // the module's shared UI font, not owned
    Cinebay* m_pCinebay;
    CRect m_rcRoom;
    std::unique_ptr<CQuillshareQuery> m_pQuery;
    BOOL m_bIdle = TRUE;
    int m_nPageKind = kPageKindDiscMenu;
    CGComboBox* m_pCombos[kCategoryComboCount] = {};
    // The labels and decorations.
    CGStatic* m_pRankTopLabel = nullptr;
    CWnd* m_pTabLine = nullptr;
    CWnd* m_pTabUnderline = nullptr;
    CWnd* m_pSignedOutTabUnderline = nullptr;
    CGStatic* m_pGetMoreLink = nullptr;
    CWnd* m_pCommercialPlaceholder = nullptr;
    CWnd* m_pNotSignedInPlaceholder = nullptr;
    CWnd* m_pOfflineLabel = nullptr;
    // The page areas: information, commercial, signed-out information, offline.
    std::unique_ptr<QSPageArea> m_pInformationArea;
    std::unique_ptr<QSPageArea> m_pCommercialArea;
    std::unique_ptr<QSPageArea> m_pSignedOutInformationArea;
    std::unique_ptr<QSPageArea> m_pOfflineArea;
    const QSBannerSource* m_pBanners = nullptr;   // not owned; null: no banners
    int m_nBannerIndex = 0;
    UINT_PTR m_nBannerTimer = 0;
    int m_nPollCount = 0;
    BOOL m_bPolling = FALSE;   // timer 200 armed by ShowHtmlAreas or the last tick
    CString m_strSignedInInformationUrl;
    CString m_strSignedOutInformationUrl;
    CString m_strOfflinePage;
    RoomItem* m_pToolTipItem = nullptr;
    CFont m_searchHintFont;
    std::unique_ptr<CLibToolTipWnd> m_pToolTip;
    CGEdit* m_pSearchEdit = nullptr;
    CGButton* m_pSearchButton = nullptr;
    CGButton* m_pSignInButton = nullptr;
    CGButton* m_pSignUpButton = nullptr;
    CRect m_rcList;
    std::unique_ptr<CImageMgr> m_pImageMgr;
    std::unique_ptr<CLoadingPage> m_pLoadingPage;
    // The current banner and the signed-out banner; empty without a banner source.
    CString m_strBannerUrl;
    CString m_strSignedOutBannerUrl;
    CString m_strToken;
    CRect m_rcToolTipShift;
    BOOL m_bSignedIn = FALSE;
    // An apply runs (its download, then the menu page's install with its own message loop).
    BOOL m_bApplying = FALSE;
    CFont m_roomFont;
    CFont m_rankTopFont;
    CFont m_getMoreFont;
};

// The one room of the module: set by its constructor, cleared by its destructor.
extern CQSPanel* g_pQSPanel;
