// CMenuPanel: the menu page of the authoring panel, on which the disc menus are designed. It holds
// the template library view (CMenuView) with its combos and buttons, the menu-structure tree
// (CMenuTreeView) that can take the library's place, and the community room that shares the
// lower pane with the library (through panels/menu/MenuCommunity.h). It registers as
// "MENU_PANEL", takes the panel lock around what it changes, keeps the requests that come while
// any page holds the lock until the lock is free, and tells the display panel through module
// messages when the menu changed; it never draws the menu itself.
//
// The template lists, the application of templates, the menu options, the menu designer run and
// the package installation are members of their own files (MenuPanelLists.cpp and its
// neighbours); this file pair is the window: construction, controls, messages, enabling, the
// deferred relayout, the lower pane, the upload request and the tree navigation.
#pragma once

#include "panels/main/MenuTreeView.h"
#include "panels/menu/MenuCommunity.h"
#include "panels/menu/MenuView.h"
#include "panels/menu/MessangeBase.h"

#include "burn/KvnProgressDlg.h"
#include "core/LayoutloomHost.h"
#include "core/StringReg.h"
#include "platform/base/Unique.h"
#include "project/EngineInterfaces.h"
#include "skin/GBaseWnd.h"

#include <afxcoll.h>

#include <memory>
#include <vector>

class CGButton;
class CGComboBox;
class CProgressDlg;
class CGStatic;
class CMtItem;
class Cinebay;
struct MTNode;

class CMenuPanel : public CGBaseWnd, public CMessangeBase {
    DECLARE_DYNAMIC(CMenuPanel)
public:
    // Lower-pane modes.
    enum LowerPane : int {
        kPaneRoom = 1,              // the community room is shown
        kPaneLibrary = 2,           // the template library is shown
        kPaneRoomBehindTree = 3,    // the room waits behind the menu-structure tree
    };
    // LayoutLowerPane's modes.
    static constexpr int kToggleLowerPane = 0;
    static constexpr int kFollowMenuStructure = 3;
    // FillTemplateList's modes.
    static constexpr UINT kFillTopics = 36865;
    static constexpr UINT kFillGrid = 36866;
    // The upload request: WM_NOTIFY from this control id with this code, the folder's path right
    // after the header. No window of the module sends it.
    static constexpr WPARAM kUploadRequestId = 20000;
    static constexpr UINT kUploadRequestCode = 0x401;
    // The room's window and list ids, the wizard's dialog and its template type.
    static constexpr UINT kRoomId = 16210;
    static constexpr UINT kRoomListId = 16211;
    static constexpr UINT kUploadWizardDialog = 5374;
    static constexpr int kMenuTemplateType = 2;
    // How often a page that kept requests while busy looks at the lock again.
    static constexpr UINT_PTR kBusyRetryTimer = 0x3624;
    static constexpr UINT kBusyRetryMs = 50;

    // Built by the authoring panel with "menu_panel.xml", id 16739 and the page rectangle.
    CMenuPanel(CSkinplan* pParentLayout, LPCWSTR lpszLayoutPath, LPCWSTR lpszSkinFolder, LPCWSTR lpszResourceHeader,
               CWnd* pParent, UINT nID, const RECT* pRect, Cinebay* cinebay);
    ~CMenuPanel() override;

    // CMessangeBase: nothing to do.
    void OnMessange(UINT) override {}

    // The lower pane (MenuPanelLowerPane.cpp). mode kToggleLowerPane switches between library and
    // room; kFollowMenuStructure follows the tree (ShowMenuStructure). Nothing without the room.
    void LayoutLowerPane(int mode, BOOL show);
    // TRUE: the tree in place of the library and every library control; FALSE: the library back.
    void ShowMenuStructure(BOOL show);
    // "All templates", then the view's topics in bar order; the view's topic selected.
    void FillTopicCombo();
    // Whether template `index` of the all-templates list is the template of a menu page of the
    // project (root menu, titles menu, every chapter menu). FALSE without page or interfaces.
    static BOOL IsTemplateInUse(int index, CMenuPanel* page);
    // The picture of an image file, every pixel opaque, on black; owned by the caller. Null when
    // the file cannot be read as an image.
    static HBITMAP LoadThumbnail(LPCWSTR path);

    // Whether the selected tile's template names an existing media file. E_UNEXPECTED without a
    // result pointer, the template library, the library view, a template tile or its media.
    HRESULT TemplateHasMediaFiles(int* result);

    // The template lists (MenuPanelLists.cpp).
    void FillTemplateList(UINT mode);
    void InitSelections();
    HRESULT ValidateCategory();
    // E_FAIL without the template library; else stores and validates the category.
    HRESULT SetCategory(int category);
    // The category the topic combo names: -1 for all templates or a topic beyond the engine's
    // categories (the combo then goes back to entry 0).
    int GetCategoryFromTopicCombo();
    HRESULT GetCategoryCount(int* count);
    // Whether the topics of the registry lists were loaded at construction.
    BOOL AreTopicsLoaded() const { return m_bTopicsLoaded; }
    // The "Menu topics" list, written at destruction.
    void SaveTopicList();
    // Template application (MenuApplyTemplate.cpp: the tile click, the context menu and its
    // commands, the application with progress; MenuPanelTemplates.cpp: the quiet application,
    // buttons per page, the imported template, the saved custom menu, the motion duration).
    // Tile 0 opens the online service's page; any other applies template tile - 1 of the
    // all-templates list, with the progress dialog. Callers ignore the result.
    HRESULT ApplyMenuTemplate(int tile, BOOL allPages);
    // Without preview or progress; E_UNEXPECTED without the template library.
    HRESULT ApplyTemplateQuiet(int category, int templateIndex, LONGLONG buttons, BOOL allPages);
    HRESULT FillButtonsPerPageCombo();
    // Not on the root menu or the subtitle menu.
    BOOL CanSetButtonsPerPage();
    // A grid tile was clicked (0xA711): preview and apply.
    void OnTemplateClick(int tile, int screenY);
    // A tile's context menu (0xA71C) and its commands (32784 to 32788).
    void OnTemplateContextMenu(const POINT* screenPoint, int tile);
    // The pop-up menu of tile `tile` with its items enabled or greyed; the caller destroys it.
    HMENU BuildTemplateContextMenu(int tile);
    // FALSE for a refused command (deleting a template in use); TRUE: the base handles it next.
    BOOL OnTemplateCommand(UINT command);
    // 3625: the file the host imported for a pending community request. 0 when it was applied,
    // E_FAIL when nothing was.
    LRESULT OnTemplateFileImported(LPCWSTR path);
    // After the menu designer saved a new custom menu: its template on the current page.
    void SelectSavedCustomTemplate();
    // The current page's motion duration in 100-ns units, and handing it to the engine.
    LONGLONG GetTemplateMotionDuration();
    void SetMotionDuration(BOOL changed, BOOL refresh);
    // The page flag of the engine's current menu page; 0 when it cannot be read.
    int GetCurrentPageFlag();
    // Menu options and navigation texts (MenuPanelOptions.cpp).
    void UpdateOptionControls();
    // The engine's five navigation entries follow the titles, chapters and subtitles.
    void UpdateMenuSettingText();

    // The template in force as the page knows it.
    int GetCurrentTemplate() const { return m_nCurrentTemplate; }
    int GetButtonsPerPage() const { return m_nButtonsPerPage; }
    int GetTemplateButtons() const { return m_nTemplateButtons; }
    const CString& GetCategoryName() const { return m_strCategoryName; }
    BOOL IsApplying() const { return m_bApplying; }
    // The menu designer (MenuPanelDesigner.cpp). TRUE when "Layoutloom.ini" was written; its
    // path (possibly empty) is kept for GetLayoutloomInteropPath either way.
    BOOL WriteLayoutloomInterop(BOOL newMenu);
    // Runs the designer host modally; TRUE when the run finished and its files were filed.
    BOOL LaunchLayoutloom(LPCWSTR interopPath, BOOL newMenu);
    CString GetLayoutloomInteropPath() const { return m_strInteropPath; }
    // Takes what a saved (or cancelled) designer run left: the in-place edit or the new menu.
    void ReloadCustomTemplate(const LayoutloomResult& result);
    // Documents + "Veltrane\Custom Menus\3.0\" (made to exist) into out[MAX_PATH]; untouched
    // when the shell gives no documents folder.
    static void GetCustomMenusFolder(LPWSTR out);
    // The designer's file callback: 0 without a page; else the path is listed and 1.
    static BOOL CALLBACK OnLayoutloomFilePath(LPCWSTR filePath, void* context);
    // GDI+ status (0 success); format 6 is the only one: "image/bmp".
    static int SaveBitmapAsImage(HDC dc, HBITMAP bitmap, LPCWSTR path, int format);
    // Index of the GDI+ encoder of that MIME type (its class id to out), or -1.
    static int GetEncoderClsid(LPCWSTR mimeType, CLSID* out);
    const CStringArray& GetDesignerFiles() const { return m_designerFiles; }
    const CString& GetInplaceEditFolder() const { return m_strInplaceFolder; }
    int GetLastDesignerIndex(int which) const { return m_lastDesignerIndex[which ? 1 : 0]; }
    BOOL IsPageCustomised(int page) const { return page >= 0 && page < 99 && m_customisedPages[page]; }
    void SetDesignerTemplate(int index) { m_nDesignerTemplate = index; }
    // Package installation (MenuPanelPackages.cpp): the packages, one after another, each through
    // the host's installer and back as the host's import (4026). S_OK when every package is done
    // or the user cancelled; E_OUTOFMEMORY without a progress dialog; E_PENDING while a run is
    // going on (the running one goes on).
    HRESULT InstallTemplatePackage(const CStringArray& paths, BOOL silent);
    // What the installation shows and keeps, for tests; the wait limit (default 120 s) for tests.
    CProgressDlg* GetPackageProgress() const { return m_pPackageProgress; }
    UINT_PTR GetPackageTimer() const { return m_nPackageTimer; }
    BOOL IsPackageStopped() const { return m_bPackageStop; }
    const CString& GetCurrentPackage() const { return m_strCurrentPackage; }
    void SetPackageWaitLimit(ULONGLONG milliseconds) { m_packageWaitLimitMs = milliseconds; }

    // What the page shows and keeps.
    int GetLowerPaneMode() const { return m_nLowerPaneMode; }
    // The module-wide flag: the library (not the room) was shown last, on any menu page.
    static BOOL IsLibraryShownLast();
    int GetCurrentCategory() const { return m_nCurrentCategory; }
    int GetDesignerTemplate() const { return m_nDesignerTemplate; }
    BOOL IsCreated() const { return m_bCreated; }
    BOOL IsShown() const { return m_bShown; }
    BOOL IsHidden() const { return m_bHidden; }
    BOOL IsRelayoutPending() const { return m_bRelayoutPending; }
    const CRect& GetPendingRect() const { return m_pendingRect; }
    const CString& GetImportedTemplatePath() const { return m_strImportedTemplatePath; }
    BOOL HasCommunityRequest() const { return m_bCommunityRequest; }
    int GetCommunityRequestMode() const { return m_nCommunityRequestMode; }
    const CString& GetCommunityRequestPath() const { return m_strCommunityRequestPath; }
    CMenuView* GetMenuView() const { return m_pMenuView.get(); }
    CMenuTreeView& GetMenuTreeView() { return m_tree; }
    CWnd* GetRoomHost() const { return m_pRoomHost.get(); }
    CMenuRoom* GetRoom() const { return m_pRoom.get(); }
    CKvnProgressDlg& GetProgressDialog() { return m_progress; }
    const CString& GetSkinFolder() const { return m_strSkinFolder; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    afx_msg void OnCreateNewMenu();
    afx_msg void OnTopicComboChanged();
    afx_msg void OnButtonsPerPageChanged();
    afx_msg void OnToggleLowerPane();
    afx_msg void OnUploadTemplate();
    afx_msg void OnImportTemplatePackage();
    afx_msg void OnResetMenuLibrary();
    afx_msg void OnMenuStructure();
    afx_msg void OnThumbnailIndexCheck();
    DECLARE_MESSAGE_MAP()

private:
    // A request kept while the lock was held; replayed in order once it is free.
    struct Kept {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };

    void QueryInterfaces();
    void InitTexts();
    void CreateMenuPanelControls();
    void CreateLibraryView();
    void CreateCommunityRoom();
    // TRUE when the lists gave the topics.
    BOOL LoadTopicsFromRegistry();
    void FillTemplateGrid();
    void FillTopicsFromEngine();

    // The page's own handling of a message; false when it goes on to the default processing
    // (which releases the lock). replayed: a kept request, run once the lock was free.
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, bool replayed, LRESULT* result);
    bool IsBusy() const;
    static bool IsKeptWhileBusy(UINT message);
    void Keep(UINT message, WPARAM wParam, LPARAM lParam);
    void ReplayKept();
    void LockPage();
    void UnlockPage();

    void StoreReloadRequest(WPARAM mode, LPARAM path);
    void ReloadTemplateLibrary();
    void OnShowWindowMessage(BOOL show);
    void RefreshCommunityRoom();
    void EnablePage();
    void DisablePage();
    void ActivatePage();
    // false: the relayout ended at once (the procedure answers 0 without default processing).
    bool Relayout(const RECT& rect);
    void RecordCommunityRequest(WPARAM path, LPARAM mode);
    void WriteTemplateCount();
    // The upload request; TRUE when it was taken (the procedure answers 1).
    BOOL OnUploadRequest(const NMHDR* header);
    void RunUploadWizard(const CString& folder);
    void OnMenuTreeSelect(const MTNode* node, LPARAM clickKind);

    // Whether the upload button may be enabled for the template of a tile (the upload-state rule).
    BOOL IsUploadableTile(int tile);
    void UpdateUploadButton(int tile);
    int SelectedTile() const;
    void ShowLibraryControls(int nCmdShow);
    void LayOutRoomPane(BOOL notifyRoom);
    void ShowMessage(LPCWSTR textId, LPCWSTR captionId, UINT type);

    // Template application's helpers (MenuApplyTemplate.cpp, MenuPanelTemplates.cpp).
    // A module message through the panel manager (nothing without one).
    static void RouteSend(UINT message, WPARAM wParam, LPARAM lParam);
    static void RoutePost(UINT message, WPARAM wParam, LPARAM lParam);
    // Switches the disc menu on or off; the answer of Cinebay::UpdateMenuFlags (0 without Cinebay).
    BOOL SwitchMenu(BOOL on);
    // With titles in the project the change goes to the host as a modification.
    void ReportChange();
    // Whether the tile's template may be opened in the menu designer (cached on the tile).
    int GetModifyValue(int tile);
    BOOL IsMenulessTile(int tile) const;
    // Runs the click; false when the library view is not to get the focus.
    bool RunTemplateClick(int tile, int screenY);
    int RunMenulessPreview(int screenY);
    void PlacePreview(CWnd* dialog, int screenY);
    // The apply commands of the preview and of the context menu.
    void ApplyFromTile(int tile, BOOL allPages);
    void OpenOnlineTemplateSite();
    void ShowApplyProgress(const CString& text, int percent);
    void TraceMotionDuration(LPCWSTR format);
    void FillButtonsCombo(int category, int templateIndex, LONGLONG selected, BOOL firstWhenAbsent);
    int AskUser(LPCWSTR textId, UINT type);

    Cinebay* m_pCinebay;
    rf::ComPtr<IOXUEngine> m_pEngine;
    rf::ComPtr<IOXUMenuAuthoring> m_pMenuAuthoring;
    rf::ComPtr<IOXUTitleList> m_pTitleList;
    rf::ComPtr<IOXUTemplateLibrary> m_pTemplateLibrary;
    rf::ComPtr<IOXUMediaList> m_pMediaList;
    rf::ComPtr<IOXUTimeline> m_pTimeline;
    rf::ComPtr<IOXUChapterList> m_pChapterList;

    // Controls of the layout; null where it has none.
    CGButton* m_pRoomBackButton = nullptr;      // 16256
    CGButton* m_pNewMenuButton = nullptr;       // 11189
    CGComboBox* m_pTopicCombo = nullptr;        // 4190
    CGButton* m_pGoWebButton = nullptr;         // 11173
    CGButton* m_pShareButton = nullptr;         // 11174
    CGButton* m_pImportButton = nullptr;        // 134
    CGButton* m_pResetButton = nullptr;         // 11401
    CGButton* m_pMenuStructureButton = nullptr; // 11749
    CGButton* m_pThumbIndexCheck = nullptr;     // 11953
    CGStatic* m_pThumbIndexLabel = nullptr;     // 11954
    CGStatic* m_pButtonsPerPageLabel = nullptr; // 11791
    CGComboBox* m_pButtonsPerPageCombo = nullptr;  // 11790

    std::unique_ptr<CMenuView> m_pMenuView;
    CMenuTreeView m_tree;
    std::unique_ptr<CWnd> m_pRoomHost;
    std::unique_ptr<CMenuRoom> m_pRoom;
    CKvnProgressDlg m_progress;
    CFont m_font;

    StringReg m_curMenuTopic;

    // Template state.
    int m_nCurrentCategory = -1;
    int m_nCurrentTemplate = -1;
    CString m_strCategoryName;
    int m_nButtonsPerPage = -1;
    int m_nTemplateButtons = 1;
    int m_nDesignerTemplate = -1;
    BOOL m_bTopicsLoaded = FALSE;
    BOOL m_bApplying = FALSE;

    // Texts.
    CString m_strCaption;
    CString m_strAllTemplates;
    CString m_strCustomTemplates;
    CString m_strDownloadedTemplates;
    CString m_strMenuless;
    CString m_strModifyMenu;
    CString m_strResetLibrary;
    CString m_strApply;
    CString m_strApplyAllPages;

    // The topic lists' keys ("Menu folders", "Menu renamed", "Menu templates", "Menu topics").
    WCHAR m_szFoldersKey[MAX_PATH] = L"";
    WCHAR m_szRenamedKey[MAX_PATH] = L"";
    WCHAR m_szTemplatesKey[MAX_PATH] = L"";
    WCHAR m_szTopicsKey[MAX_PATH] = L"";
    CString m_strSkinFolder;

    int m_nLowerPaneMode = kPaneLibrary;

    // The community room's pending apply request (19224).
    BOOL m_bCommunityRequest = FALSE;
    int m_nCommunityRequestMode = 0;
    CString m_strCommunityRequestPath;
    // 3624's and 3625's file.
    CString m_strImportedTemplatePath;

    // Visibility words and the deferred relayout.
    BOOL m_bCreated = TRUE;
    BOOL m_bShown = FALSE;
    BOOL m_bHidden = TRUE;
    BOOL m_bRelayoutPending = FALSE;
    CRect m_pendingRect;

    int m_nSubtitle = 0;

    // Kept by other files' members: the designer's file list; the installer's progress dialog,
    // stop word, wait timer and done word.
    CStringArray m_designerFiles;
    // The designer's own (MenuPanelDesigner.cpp).
    CString m_strInteropPath;
    CString m_strInplaceFolder;
    int m_lastDesignerIndex[2] = {-1, -1};
    int m_customisedPages[99] = {};
    // Whether the menu folder may be cleared: strictly below the user's application data or the
    // temporary folder.
    static BOOL IsClearableWorkFolder(LPCWSTR folder);
    CString BuildThumbnailKeys();
    void DeleteThumbnailFiles();
    std::vector<CString> m_thumbnailFiles;
    HBITMAP ButtonThumbnail(LONGLONG menu, LONG index);
    void FileDesignerTemplates(CMtItem* topic);
    CProgressDlg* m_pPackageProgress = nullptr;
    BOOL m_bPackageStop = TRUE;
    UINT_PTR m_nPackageTimer = 0;
    BOOL m_bPackageDone = FALSE;
    // The package installation's own (MenuPanelPackages.cpp).
    CString m_strCurrentPackage;
    BOOL m_bPackageSingle = FALSE;
    ULONGLONG m_packageWaitLimitMs = 120000;
    void StopPackageTimer();
    void ShowPackageLine(const CString& text, int percent);

    std::vector<Kept> m_kept;
    HWND m_hRegistered = nullptr;
};
