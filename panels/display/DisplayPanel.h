// CDisplayPanel: the centre of the create-disc screen, registered as "DISPLAY_PANEL". It holds the
// live picture of the current menu page (the container "DisplayWindow" the engine renders into),
// the text-format bar over the font control, the simulated remote control with its volume slider
// and rate tip, and the disc-menu options; and, while the module is shown, the host's render bar.
// The main panel makes it once (CMainPanel::CreatePanel) and relays 6035 to it.
//
// This file pair is the window: members, construction and destruction, the controls of
// "display_panel.xml", the message map, the window procedure's table of module messages, the
// relayout, the render bar and the automation's hook. The work behind the messages lives in the
// members grouped below by what they serve (the live preview and engine jobs, the remote control,
// the text-format bar, the menu options); those not built yet are marked so where they stand.
#pragma once

#include "panels/display/FontSetCtrl.h"
#include "panels/display/KvnStatic.h"

#include "burn/KvnProgressDlg.h"
#include "core/FileHandle.h"
#include "platform/base/Unique.h"
#include "project/EngineInterfaces.h"
#include "skin/GBaseWnd.h"
#include "skin/PvSlider.h"
#include "skin/WinContainer.h"

#include <ctime>
#include <functional>
#include <memory>

class CGButton;
class CGButtonBase;
class CGRadioButton;
class CGComboBox;
class CGSpinTimeEdit;
class CGStatic;
class Cinebay;

// The display panel's own messages (posted to it by the engine's event callback and the panel
// itself; no other page sends them).
enum DisplayPanelMessage : UINT {
    kMsgDisplayRefreshTextFormat = WM_USER + 3976,   // 5000: the bar from the selected object
    kMsgDisplayUpdateReadouts = WM_USER + 3977,      // 5001: the menu-option read-outs
    kMsgDisplayEngineEvent = WM_USER + 3978,         // 5002: wParam the event kind
    kMsgDisplayForwardToPages = WM_USER + 3979,      // 5003: sent on to the pages as 6036
};

// The align-all button's popup commands.
inline constexpr UINT kAlignAllCommandFirst = 32796;
inline constexpr UINT kAlignAllCommandLast = 32801;

// Where the panel reads the rate tip's clock (clock() ticks, CLOCKS_PER_SEC 1000 here); tests
// replace Now.
struct DisplayPanelClock {
    clock_t (*Now)();
};
extern DisplayPanelClock g_displayPanelClock;

// Set while a highlight change in the live preview still has to update the remote-control buttons.
extern BOOL g_navUpdatePending;

// A text-format bar callback (bold, italic, alignment): value and the shared context; TRUE when
// the change was taken.
typedef BOOL (*TextFormatCallback)(UINT value, void* context);

class CDisplayPanel : public CGBaseWnd {
    DECLARE_DYNAMIC(CDisplayPanel)
public:
    // Window ids of the panel's own children.
    static constexpr UINT kFontControlId = 11940;
    static constexpr UINT kContainerId = 11722;
    static constexpr UINT kVolumeSliderId = 1256;
    // The accepted command no control carries.
    static constexpr UINT kUnusedCommand = 11720;
    // The position timer of the remote control.
    static constexpr UINT_PTR kPositionTimer = 1048;

    // The CGBaseWnd arguments (parent layout, "display_panel.xml", skin folder, resource header,
    // parent, id, layout rectangle) and the project. Without cinebay only the window and the
    // embedded members are built.
    CDisplayPanel(CSkinplan* pParentLayout, LPCWSTR lpszLayoutPath, LPCWSTR lpszSkinFolder, LPCWSTR lpszResourceHeader,
                  CWnd* pParent, UINT nID, const RECT* pRect, Cinebay* cinebay);
    ~CDisplayPanel() override;

    BOOL DestroyWindow() override;
    void MoveCtrl(const CRect& rect, UINT nFlags) override;

    // The host's render bar: taken when the module is shown, given back when it is hidden.
    void AttachRenderBar();
    void DetachRenderBar();
    void PlaceRenderBar();

    // What the panel shows and keeps (for its owner and its tests).
    IHostRenderBar* GetRenderBar() const { return m_pRenderBar; }
    CFontSetCtrl& GetFontControl() { return m_fontSet; }
    CKvnStatic& GetRateTip() { return m_rateTip; }
    CPvSlider& GetVolumeSlider() { return m_volumeSlider; }
    const CRect& GetNavigateSliderRect() const { return m_rcVolumeNavigate; }
    const CRect& GetPlaybackSliderRect() const { return m_rcVolumePlayback; }
    CWinContainer* GetContainer() const { return m_pContainer.get(); }
    const CString& GetJobCaption() const { return m_strJobCaption; }
    BOOL IsMenuSettingViewWord() const { return m_bMenuSettingView; }
    BOOL IsRefreshedWord() const { return m_bRefreshed; }
    int GetRebuildPreviewWord() const { return m_nRebuildPreview; }
    BOOL IsPlaybackDialogWithOption() const { return m_bPlaybackDialogWithOption; }
    int GetControlBarMode() const { return m_nControlBarMode; }
    int GetFastForwardStep() const { return m_nFastForwardStep; }
    BOOL IsTitlePlaying() const { return m_bTitlePlaying; }
    BOOL IsMenuViewShown() const { return m_bMenuViewShown; }
    BOOL IsStartedByActivation() const { return m_bStartedByActivation; }

    // The live preview: the picture's rectangle inside source for a 4:3 (or, wide, 16:9) disc,
    // centred; E_INVALIDARG without source or out.
    static HRESULT FitAspectRect(const RECT* source, RECT* out, BOOL wide);
    // The engine's menu event callback (context: the panel).
    static LONG CALLBACK OnEngineMenuEvent(void* context, LONG event, LONG a, LONG b);
    // The container fitted to the disc's aspect and the title player's video window over all of
    // it (before disc playback).
    HRESULT FitVideoWindow();
    const CRect& GetFittedRect() const { return m_rcContainerFitted; }
    // The selection of the live preview, which the text-format bar and the remote control use.
    BOOL IsObjectSelected() const { return m_bObjectSelected; }
    BOOL IsPageObjectSelected() const { return m_bPageObjectSelected; }
    LONGLONG GetObjectKeyA() const { return m_llObjectKeyA; }
    LONGLONG GetObjectKeyB() const { return m_llObjectKeyB; }
    const CString& GetLastRenamedName() const { return m_strLastRenamed; }
    BOOL IsSkipNextFormatRefresh() const { return m_bSkipNextFormatRefresh; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The message map. Handlers of the remote control, the text-format bar and the menu options
    // are the entry points of that work; see each group.
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg LRESULT OnAutoTest(WPARAM wParam, LPARAM lParam);
    afx_msg void OnUnusedCommand() {}

    // Text-format bar.
    afx_msg void OnFontFaceChanged();
    afx_msg void OnFontSizeChanged();
    afx_msg void OnAlignRadio(UINT nID);
    afx_msg void OnBoldCheck();
    afx_msg void OnItalicCheck();
    afx_msg void OnAlignAll();
    afx_msg void OnAlignAllCommand(UINT nID);

    // Remote control.
    afx_msg void OnNavEnter();
    afx_msg void OnNavPlay();
    afx_msg void OnNavPause();
    afx_msg void OnNavStop();
    afx_msg void OnNavFastForward();
    afx_msg void OnNavFirstPage();
    afx_msg void OnNavPrevPage();
    afx_msg void OnNavNextPage();
    afx_msg void OnNavPrevChapter();
    afx_msg void OnNavNextChapter();
    afx_msg void OnNavVolume();
    afx_msg LRESULT OnMuteChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnVolumeChanged(WPARAM wParam, LPARAM lParam);

    // Menu options.
    afx_msg void OnSafeZone();
    afx_msg void OnBgMusic();
    afx_msg void OnDeleteMusic();
    afx_msg void OnPloomMusic();
    afx_msg void OnFirstPlayVideo();
    afx_msg void OnDeleteFirstPlayVideo();
    afx_msg void OnPlayFirstPlayVideo();
    afx_msg void OnPlaybackMode();
    DECLARE_MESSAGE_MAP()

private:
    // Construction and controls.
    void QueryInterfaces();
    void ReleaseInterfaces();
    void CreateControls();
    void StyleTextFormatBar(CFont* font);
    void CreateVolumeSlider();
    void ForgetControls();
    BOOL HasTag(LPCWSTR tag) const;
    CWnd* TakeControl(LPCWSTR tag, UINT id, LPCWSTR tooltip);

    // The module messages (the window procedure's table); false: not one of them.
    bool HandleModuleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    void Relayout(const RECT& rect);
    void PlaceRateTip();

    // The live preview and the engine's jobs (DisplayPreview.cpp).
    HRESULT CreatePreviewView();
    HRESULT SetupPreviewView(HWND window, const RECT& rect);
    HRESULT ClosePreviewView();
    HRESULT RefreshPreview(BOOL runJob);
    HRESULT RunPendingJob();
    void RunOneJob();
    HRESULT LayoutDisplayWindow();
    void RelayoutPreview();
    void FitContainer();
    void ShowPreviewContainer();
    HRESULT HandleMenuEvent(LONG event, LONG a, LONG b);
    void UpdateHighlightButtons(LONG a, LONG b);
    BOOL IsButtonActionable();
    void ShowPageLabel();
    void DeleteSelectedButtons();
    CString ReadObjectName(LONG a, LONG b);

    // The remote control and disc playback (DisplayRemote.cpp).
    void UpdateNavButtons();
    void SyncPlaybackButtons();
    void SyncMixerControls();
    void OnVolumeSliderMoved();
    HRESULT StopFromOutside();
    HRESULT StartPlayback(LONG title, LONG chapter);
    HRESULT StopPlayback();
    HRESULT CloseTitlePlayback();
    void RestoreMenuView();
    void ShowControlBar(int mode);
    void ShowPlayingButtons();
    void ShowPausedButtons();
    void HideRateTip();
    void BackToNavigation();
    void ReleaseActivatedPlayback();
    // The engine's end-of-playback callback (context: the panel); returns 1.
    static LONG CALLBACK OnPlaybackEvent(void* context, LONG event, LONG a, LONG b);
    void OnPlaybackEnded();
    BOOL IsClipMode();
    int ProjectDiscType() const;
    BOOL IsMenuDiscKind();
    BOOL HasDiscMenu();
    BOOL IsMenuOffDiscKind();
    BOOL IsLinkedChapterTitle(LONG title);
    BOOL IsPlayBlockedAfterStop();
    void SetNavButton(CGButton* button, BOOL enable);
    // Engine event 28: disc playback from the highlighted button of the preview.
    void ActivateFromPreview();

    // The text-format bar (DisplayTextFormat.cpp; EnableTextFormatBar is built here).
    void RefreshTextFormatBar();
    void ApplyBold();
    void ApplyItalic();
    void ApplyAlignment();
    // The font control took a change of bold, italic or alignment: it goes into the object.
    void ApplyFormatChange(const std::function<void(DiscNaviItem&)>& change);
    void EnableTextFormatBar(BOOL enable);
    int GetAlignRadio() const;
    void AttachCallbacks();
    bool ReadSelectedObject(DiscNaviItem* item, LONGLONG* menu, LONGLONG* page);
    void WriteSelectedObject(const DiscNaviItem& item, LONGLONG menu, LONGLONG page, bool formatWrite);

    // The menu options (UpdateMenuOptions, UpdateReadouts, UpdatePlaybackModeText and
    // UpdateControlStates come with the menu options; EnableMenuSettings is built here).
    void UpdateMenuOptions();
    void UpdateReadouts();
    void UpdatePlaybackModeText(BOOL changed);
    void UpdateControlStates();
    void EnableMenuSettings(BOOL show);
    BOOL IsIdle() const { return !m_bTitlePlaying && !m_bFirstPlayPreview; }

    Cinebay* m_pCinebay;
    CFont* m_pSharedFont;   // the module's UI font, not owned

    // Embedded controls.
    CKvnStatic m_rateTip;
    CPvSlider m_volumeSlider;
    CFontSetCtrl m_fontSet;

    // The preview container and its rectangles.
    std::unique_ptr<CWinContainer> m_pContainer;
    CRect m_rcContainerLayout;
    CRect m_rcContainerFitted;

    // The layout's controls (the control library's); null where the layout has none.
    CGButton* m_pNavEnter = nullptr;
    CGButton* m_pNavPlay = nullptr;
    CGButton* m_pNavPause = nullptr;
    CGButton* m_pNavStop = nullptr;
    CGButton* m_pNavPrevChapter = nullptr;
    CGButton* m_pNavNextChapter = nullptr;
    CGButton* m_pNavFastForward = nullptr;
    CGButton* m_pNavFirstPage = nullptr;
    CGButton* m_pNavPrevPage = nullptr;
    CGButton* m_pNavNextPage = nullptr;
    CGButton* m_pNavVolume = nullptr;
    CGButton* m_pNavVolumePlayback = nullptr;
    CGButton* m_pSafeZone = nullptr;
    CGButton* m_pBgMusic = nullptr;
    CGButton* m_pDeleteMusic = nullptr;
    CGButton* m_pPloomMusic = nullptr;
    CGButton* m_pFirstPlayVideo = nullptr;
    CGButton* m_pDeleteFirstPlay = nullptr;
    CGButton* m_pPlayFirstPlay = nullptr;
    CGButton* m_pPlaybackModeButton = nullptr;
    CGStatic* m_pMusicLabel = nullptr;
    CGStatic* m_pMusicReadout = nullptr;
    CGStatic* m_pFirstPlayLabel = nullptr;
    CGStatic* m_pFirstPlayReadout = nullptr;
    CGStatic* m_pPlaybackModeLabel = nullptr;
    CGStatic* m_pPlaybackModeValue = nullptr;
    CGStatic* m_pPageNumber = nullptr;
    CGSpinTimeEdit* m_pDuration = nullptr;
    CGComboBox* m_pFaceCombo = nullptr;
    CGComboBox* m_pSizeCombo = nullptr;
    CGButton* m_pAlignAll = nullptr;
    CGRadioButton* m_pAlignLeft = nullptr;
    CGRadioButton* m_pAlignCenter = nullptr;
    CGRadioButton* m_pAlignRight = nullptr;
    CGButton* m_pBold = nullptr;
    CGButton* m_pItalic = nullptr;

    // Engine interfaces, taken at construction and again on 7024.
    rf::ComPtr<IOXUEngine> m_pEngine;
    rf::ComPtr<IOXUMenuAuthoring> m_pMenuAuthoring;
    rf::ComPtr<IOXUTemplateLibrary> m_pTemplateLibrary;
    rf::ComPtr<IOXUTitleList> m_pTitleList;
    rf::ComPtr<IOXUChapterList> m_pChapterList;
    rf::ComPtr<IOXUTimeline> m_pTimeline;
    rf::ComPtr<IOXUMediaList> m_pMediaList;
    rf::ComPtr<IOXUTitlePlayback> m_pTitlePlayback;
    rf::ComPtr<IOXUClipPlayback> m_pClipPlayback;

    // Volume slider places.
    CRect m_rcVolumeNavigate;
    CRect m_rcVolumePlayback;

    // Playback state.
    int m_nFastForwardStep = 0;
    clock_t m_tipShownAt = 0;
    BOOL m_bMenuSettingView = FALSE;   // 6024 to 6027: the menu-setting-view word
    BOOL m_bRefreshed = FALSE;         // and the refreshed word
    BOOL m_bStopRequested = FALSE;
    BOOL m_bMenuViewShown = TRUE;
    BOOL m_bStartedByActivation = FALSE;
    BOOL m_bPlaybackDialogWithOption = FALSE;   // 3628
    BOOL m_bTitlePlaying = FALSE;
    BOOL m_bFirstPlayPreview = FALSE;
    int m_nControlBarMode = 0;          // 0 navigation, 1 playback
    // Text-format bar.
    BOOL m_bSkipNextFormatRefresh = FALSE;
    int m_nAlignIndex = -1;
    BOOL m_bPageObjectSelected = FALSE;
    BOOL m_bObjectSelected = FALSE;
    TextFormatCallback m_pfnBoldChanged = nullptr;
    TextFormatCallback m_pfnItalicChanged = nullptr;
    TextFormatCallback m_pfnAlignChanged = nullptr;
    void* m_pFormatContext = nullptr;
    // The live preview.
    int m_nRebuildPreview = 0;
    LONGLONG m_llObjectKeyA = -2;
    LONGLONG m_llObjectKeyB = -1;
    CString m_strLastRenamed;
    // Modal dialogs while they run (centred by a relayout); none opened yet.
    CWnd* m_pOpenDialog = nullptr;
    // Long engine jobs.
    std::unique_ptr<CKvnProgressDlg> m_pJobProgress;
    CString m_strJobCaption;
    BOOL m_bJobRunning = FALSE;
    BOOL m_bJobRequestedAgain = FALSE;
    // Read handles on the menu music and the first-play video.
    std::unique_ptr<CFileHandle> m_pMusicFile;
    std::unique_ptr<CFileHandle> m_pFirstPlayFile;
    CString m_strMusicPath;
    CString m_strFirstPlayPath;
    // The host's render bar (not owned) and the owner it had before the panel.
    IHostRenderBar* m_pRenderBar = nullptr;
    HWND m_hRenderBarOwner = nullptr;
    UINT_PTR m_nPositionTimer = 0;
    BOOL m_bMixerRegistered = FALSE;
};
