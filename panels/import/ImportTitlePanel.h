// CImportTitlePanel: the title-import page of the authoring panel, registered as
// "IMPORTTITLE_PANEL". It shows the project's titles in the title list (CTitleScroll) under three
// buttons (import videos, import projects, menu structure), can swap the list for the
// menu-structure tree (CMenuTreeView), receives the list's and the tree's notifications and
// follows the module's life cycle (6024 started, 6025 shown, 6026 hidden, 6027 destroyed).
//
// The busy rule: while any page holds the panel manager's lock (this one included, inside a modal
// loop of one of its own actions) most requests wait and a few are dropped. A waiting request is
// kept and retried on a short timer, never re-posted at once: a page that pumps messages while it
// holds the lock would otherwise never see its queue empty.
//
// The page installs menu-template packages with the host's installer (ImportTemplatePackage,
// ImportTemplatePackage.cpp). The flows of the import buttons, the title actions, the title-list
// rebuild, the post-import update and the drop handler are virtual members the page calls at the
// points its life cycle names, each in a file of its own (docs/import-page.md has the table).
#pragma once

#include "panels/import/PackageInstallWait.h"
#include "panels/main/MenuTreeView.h"
#include "skin/GBaseWnd.h"

#include <memory>
#include <vector>

class CAuthorPanel;
class CGButton;
class CProgressDlg;
class CTitleScroll;
class Cinebay;
struct IOXUMediaList;
struct IOXUTitleList;
struct IOXUTitleSelection;

// Posted by the title preview dialog to its owner after it took a new thumbnail for a title:
// wParam the title index, lParam the thumbnail (HBITMAP, the sender's).
constexpr UINT WM_TITLE_THUMBNAIL = 0xA71C;

class CImportTitlePanel : public CGBaseWnd {
    DECLARE_DYNAMIC(CImportTitlePanel)
public:
    // The page's timers: the package wait's tick and the retry of the requests the busy rule
    // keeps back.
    static constexpr UINT_PTR kPackageTimer = CPackageInstallWait::kTimerId;
    static constexpr UINT kPackageTimerMs = CPackageInstallWait::kTimerMs;
    static constexpr UINT_PTR kBusyRetryTimer = 0x4024;
    static constexpr UINT kBusyRetryMs = 50;
    // A package whose completion never comes counts as done after this long.
    static constexpr ULONGLONG kPackageWaitLimitMs = CPackageInstallWait::kDefaultLimitMs;

    // The first seven build the CGBaseWnd; cinebay is the engine holder (may be null). Registers
    // the page, builds its controls and reports its share of "RF_PANELREADY".
    CImportTitlePanel(CSkinplan* pParentLayout, LPCWSTR lpszLayoutPath, LPCWSTR lpszSkinFolder,
                      LPCWSTR lpszResourceHeader, CWnd* pParent, UINT nID, const RECT* pLayoutRect, Cinebay* cinebay);
    ~CImportTitlePanel() override;

    // Finds and styles the buttons and makes the title list; called once by the constructor.
    void CreateControls();
    // 1: the tree in place of the list and its buttons; 0: back. The tree's window is made on
    // first use; when it cannot be made nothing changes.
    void ShowMenuStructure(BOOL bShow);
    // Ends an import's progress run: the engine's callback of the run removed, the dialog
    // deleted; done flag 1, callback mode 0.
    void EndImportProgress();
    // Registers the page's drop handler with the authoring panel, or clears it.
    void EnableFileDrop();
    void DisableFileDrop();

    // Installs the packages one after the other with the host's installer, under a progress
    // dialog whose bars advance with time. S_OK, or E_OUTOFMEMORY when the dialog cannot be made.
    virtual HRESULT ImportTemplatePackage(const std::vector<CString>& packages, BOOL bSilent);

    // The title list and the title preview (ImportTitleActions.cpp).
    virtual void RebuildTitleList();
    virtual HRESULT PreviewTitle(int title, int second);

    // Video clips as titles (ImportVideos.cpp): each path imported into the engine, recordings
    // converted first, under the progress dialog. E_UNEXPECTED without the engine's interfaces or
    // when no title came in, E_OUTOFMEMORY without a dialog, else the last file's result.
    virtual HRESULT AddVideoTitles(const std::vector<CString>& paths);
    // The media list's progress callback while clips come in (context: the page).
    static LONG CALLBACK OnSceneDetectProgress(void* context, LONG event, LONG percent, LPCWSTR text, void* record);
    // The engine's request for a music file's information (event 8): the record's first word is
    // 1 and a path of at most 260 characters, ending within them, follows. TRUE and the path,
    // else FALSE and an empty path.
    static BOOL ReadAudioFileInfoRequest(const void* record, WCHAR (&path)[MAX_PATH]);

    // The updates after an import (UpdateAfterImport.cpp). menuMode 0: the short update after a
    // clip import; any other value the full one. S_OK, or E_FAIL without a progress dialog.
    virtual HRESULT UpdateAfterImport(UINT menuMode, int refresh);
    // The first-play video looked for (only inside the update, callback mode 3).
    HRESULT CheckFirstPlayFile(int startPercent, int endPercent);
    // Every menu page's music looked for, the bar walking from start to end (callback mode 2 or 3).
    HRESULT CheckAllMenuPages(int startPercent, int endPercent);
    // One page's music looked for; the bar then shows percent.
    virtual HRESULT CheckMenuPageMusic(LONGLONG kind, LONGLONG index, int percent);
    // Cinebay's profile progress while the update (or a project load) applies the profile.
    static void OnProfileProgress(void* context, int percent, const wchar_t* text);
    // The authoring panel's drop handler (context: the page): the dropped projects, packages and
    // videos imported in the order the visible page decides. 1 when the drop was taken, 0 when it
    // was refused (no panel manager, another authoring panel, an import's dialog running).
    static int ImportDroppedFiles(CWnd* pAuthorPanel, WPARAM* pDrop, void* context);

    // A host project's titles loaded into the disc through the main panel (6625), its menu kept
    // when the user says so (ImportTitleFlows.cpp). S_OK, E_UNEXPECTED without a path or the
    // engine's interfaces, E_FAIL for a refused file, the title limit, no dialog, no project
    // store or no title list. With notify the page reports the new titles itself.
    virtual HRESULT ImportProject(LPCWSTR path, BOOL notify);
    // The engine's callbacks while a project loads (context: the page).
    static LONG CALLBACK OnLoadMediaProgress(void* context, LONG event, LONG percent, LPCWSTR text, void* record);
    static LONG CALLBACK OnLoadTitleProgress(void* context, LONG event, LONG percent, void* record, LONG value);
    // The title number and the path of the title list's missing-clip record (path at byte 12, at
    // most 260 characters ending within them). FALSE, and an empty path, for a record without a
    // whole path.
    static BOOL ReadMissingClipRecord(const void* record, UINT* title, WCHAR (&path)[MAX_PATH]);
    // A path of at most 260 characters of an engine record that ends within them; FALSE, and an
    // empty path, otherwise.
    static BOOL ReadRecordPath(const BYTE* text, WCHAR (&path)[MAX_PATH]);

    CTitleScroll* GetTitleList() const { return m_pTitleList.get(); }
    CMenuTreeView& GetMenuTreeView() { return m_treeView; }
    CGButton* GetImportVideosButton() const { return m_pImportVideosButton; }
    CGButton* GetImportProjectsButton() const { return m_pImportProjectsButton; }
    CGButton* GetMenuStructureButton() const { return m_pMenuStructureButton; }
    CProgressDlg* GetProgressDialog() const { return m_pProgress.get(); }
    Cinebay* GetCinebay() const { return m_pCinebay; }

    // The page's state, as its life cycle leaves it.
    BOOL IsStarted() const { return m_bStarted; }
    BOOL IsFirstShowPending() const { return m_bFirstShowPending; }
    BOOL IsPageVisible() const { return m_bVisible; }
    BOOL IsMainPanelHidden() const { return m_bMainPanelHidden; }
    BOOL IsRelayoutPending() const { return m_bRelayoutPending; }
    const RECT& GetPendingLayoutRect() const { return m_pendingRect; }
    UINT GetMenuMode() const { return m_nMenuMode; }
    int GetCurrentTitleCache() const { return m_nCurrentTitle; }
    int GetTitleCount() const { return m_nTitleCount; }
    BOOL IsDone() const { return m_bDone; }
    int GetCallbackMode() const { return m_nCallbackMode; }
    BOOL IsSingleClip() const { return m_bSingleClip; }
    UINT_PTR GetPackageTimer() const { return m_nPackageTimer; }
    BOOL IsPackageDone() const { return m_bPackageDone; }
    const CString& GetCurrentFile() const { return m_strCurrentFile; }
    int GetActionDepth() const { return m_nActionDepth; }
    // The progress range of "RF_PANELREADY" the authoring panel gave the page.
    double GetProgressStart() const { return m_dProgressStart; }
    double GetProgressEnd() const { return m_dProgressEnd; }
    // Requests the busy rule keeps for later.
    size_t GetDeferredCount() const { return m_deferred.size(); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    afx_msg void OnImportVideos();
    afx_msg void OnImportProjects();
    afx_msg void OnMenuStructure();
    DECLARE_MESSAGE_MAP()

    // The title actions the window procedure hands on (ImportTitleActions.cpp).
    virtual void OnTitleDelete(int title);
    virtual void OnTitleEdit(int title);
    virtual void OnTitleSetChapter(int title);
    virtual void OnTitleChapters(int title);
    virtual void OnTitleSelect(int title);
    virtual void OnTitleMove(int from, int to);
    virtual void OnTitleRename(int title, LPCWSTR name);
    virtual void OnMenuTreeSelect(WPARAM node, int titleCount);
    virtual void OnChapterSelect(int chapter);
    virtual void OnTitleThumbnail(int title, HBITMAP thumbnail);
    virtual void OnTitleTextChanged(int title, int chapter);
    virtual void OnEditSelectedTitle();
    // The question whether a photo slide show becomes a video: IDOK or IDCANCEL.
    virtual int AskSlideShowConversion(int title);
    // The file dialog of the import-videos button: IDOK with the chosen paths (possibly none),
    // or another answer.
    virtual INT_PTR AskVideoFiles(std::vector<CString>* paths);
    // For a photo slide show: the question, and on OK the conversion. FALSE without the title
    // list or when the user refused.
    BOOL ConvertSlideShow(IOXUTitleSelection* selection, int title);
    // The file dialog of the import-projects button: IDOK with the chosen path, or another answer.
    virtual INT_PTR AskProjectFile(CString* path);
    // The drop handler's page switch: 0 the import page, 1 the menu page.
    virtual void SelectDropPage(CAuthorPanel* panel, int position);

    // The panel lock under the page's name; its answers are not needed.
    static void Lock();
    static void Unlock();
    // A message box owned by owner (none when null).
    static int Box(CWnd* owner, LPCWSTR text, LPCWSTR caption, UINT type);
    // The import dialog's main text for a file ("IDS_STATIC_TITLE_IMPORT_MAIN").
    static CString ImportMainText(const CString& file);
    // The lock for a scope: every exit releases it.
    struct LockScope {
        LockScope() { Lock(); }
        ~LockScope() { Unlock(); }
        LockScope(const LockScope&) = delete;
        LockScope& operator=(const LockScope&) = delete;
    };

    // The page's state the later flows share (Part of the page's data; see the accessors).
    CString m_strCaptionAddVideos;
    CString m_strTooltipImportProjects;
    CString m_strCaptionCheckData;
    CString m_strCaptionInstallPackages;
    int m_nProfileProgressStart = 0;
    int m_nProfileProgressEnd = 0;
    int m_nIgnoreAll = 0;
    int m_nTitleCount = 0;
    Cinebay* m_pCinebay = nullptr;
    std::unique_ptr<CProgressDlg> m_pProgress;
    BOOL m_bDone = TRUE;
    int m_nCallbackMode = 0;
    BOOL m_bSingleClip = FALSE;
    UINT m_nMenuMode = 0;
    CString m_strLastProjectPath;
    CString m_strCurrentFile;
    BOOL m_bSlideShowAsked = FALSE;
    int m_nCurrentTitle = -1;
    CString m_strMissingClipFolder;
    int m_nActionDepth = 0;
    BOOL m_bRelinking = FALSE;
    std::vector<UINT> m_relinkedTitles;

private:
    // A request the busy rule keeps until the lock is free.
    struct Deferred {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };

    bool IsBusy(bool* notRegistered) const;
    void Defer(UINT message, WPARAM wParam, LPARAM lParam);
    void ReplayDeferred();

    void OnShowPage(BOOL bShow);
    void OnModuleShown();
    void OnModuleHidden();
    void EnablePage();
    void DisablePage();
    // FALSE when the page is to answer 0 at once, without the default handling.
    BOOL Relayout(const RECT& rect);
    void ReacquireChapters();
    void EnableMenuStructureButton();
    // The rectangle of the layout's "RECT_CREATEDISC_TITLECONTENT_WINCTRL", in the page's client
    // coordinates; FALSE without the tag.
    BOOL TitleListRect(CRect* rect) const;
    void ReportControlStep(int* counter) const;

    // The package installation (ImportTemplatePackage.cpp).
    void StopPackageTimer();
    void SetPackageTitle(int percent);
    // The time-driven display of the waiting package at percent.
    void ShowPackageWait(int percent, BOOL bMulti);
    void ShowPackageDone(BOOL bMulti);

    // The clip import (ImportVideos.cpp).
    // A message box while the progress dialog is up: the main panel and the dialog disabled
    // around it.
    int ShowFramedMessage(CWnd* owner, LPCWSTR text, LPCWSTR caption, UINT type);
    HRESULT ImportVideoFile(IOXUMediaList* media, const CString& path);
    HRESULT ImportRecording(IOXUMediaList* media, const CString& path);
    void SetImportTitle(int percent);
    BOOL PrepareImportDialog(size_t fileCount);

    // The updates after an import (UpdateAfterImport.cpp).
    BOOL PrepareUpdateDialog();
    void ShowUpdateProgress(int percent);
    // The quality profile applied with the bar from start to end; withClipProgress also hands
    // the media list's events to OnSceneDetectProgress meanwhile.
    void ApplyProfileStep(int startPercent, int endPercent, bool withClipProgress = true);
    // The engine's menu job, the bar at GetJobPercent() * scale / 100 + offset.
    void RunMenuJob(int scale, int offset);
    // What became of a missing file.
    enum MissingFileAction : int {
        kMissingKept = 0,       // Browse gave no existing file: nothing changes
        kMissingFound = 1,      // found in the missing-clip folder
        kMissingBrowsed = 2,    // chosen with Browse
        kMissingIgnore = 3,     // Ignore
        kMissingIgnoreAll = 4,  // Ignore All
        kMissingClosed = 5,     // the dialog closed otherwise
    };
    // The file of the same name in the missing-clip folder, when one lies there.
    BOOL FindInMissingClipFolder(LPCWSTR file, CString* found) const;
    // The missing-clip dialog for file with message; a file chosen with Browse becomes the
    // missing-clip folder's.
    int AskMissingFile(LPCWSTR message, LPCWSTR file, CString* newPath);
    // A missing file of the update: relinked from the missing-clip folder when it lies there,
    // else the missing-clip dialog; Ignore All silences the rest of the update.
    int ResolveMissingUpdateFile(LPCWSTR missing, CString* newPath);
    void EndUpdateDialog();
    CString m_strUpdateStep;

    // The project import (ImportTitleFlows.cpp).
    enum LoadCallback : int { kMediaListCallback, kTitleListCallback };
    BOOL PrepareLoadDialog(const CString& path);
    LONG ShowLoadProgress(LONG percent);
    LONG OnLoadMissingClip(LoadCallback from, LPCWSTR path, UINT title);
    LONG OnTvFormatConflict(LONG projectTvSystem);
    void RefreshRelinkedTitles();
    LONG CompleteLoad(LoadCallback from);
    void AddLoadedTitles(IOXUTitleList* titles, LONG from);

    CGButton* m_pMenuStructureButton = nullptr;
    CGButton* m_pImportVideosButton = nullptr;
    BOOL m_bImportVideosShown = FALSE;
    CGButton* m_pImportProjectsButton = nullptr;
    BOOL m_bImportProjectsShown = FALSE;
    std::unique_ptr<CTitleScroll> m_pTitleList;
    double m_dProgressStart = 0.0;
    double m_dProgressEnd = 0.0;
    double m_dProgressStep = 0.0;
    CMenuTreeView m_treeView;
    BOOL m_bStarted = FALSE;
    BOOL m_bFirstShowPending = TRUE;
    BOOL m_bVisible = FALSE;
    BOOL m_bMainPanelHidden = TRUE;
    BOOL m_bRelayoutPending = FALSE;
    RECT m_pendingRect = {};
    UINT_PTR m_nPackageTimer = 0;
    BOOL m_bPackageDone = FALSE;
    std::vector<Deferred> m_deferred;
    HWND m_hRegistered = nullptr;
};
