// Every number the pages, the model and the host exchange, named once: the module messages the
// panel manager routes (above WM_USER, in one block per owner), the commands the host sends
// through IReelforge::SendCommand, the host events of the host callback, the start-up stages and
// the states of the panel registry and the stage table. Code and tests use the names.
#pragma once

#include <windows.h>

// Module messages. Each page owns a block of numbers; a number without an owner goes to every
// page but the one whose window is in wParam (a sender passes its own window to skip itself).
enum ModuleMessage : UINT {
    // The display page (3024 and 3025 are also posted to the menu page).
    kMsgRefreshPreview = WM_USER + 2000,        // 3024: wParam sender, lParam flags below
    kMsgRecreatePreviewView = WM_USER + 2001,   // 3025: close and make the preview view again
    kMsgUpdateDisplay = WM_USER + 2002,         // 3026: read-outs, menu settings, remote buttons
    kMsgRunEngineJob = WM_USER + 2003,          // 3027: the engine's pending job under progress
    // The menu page.
    kMsgReloadTemplateLibrary = WM_USER + 2600, // 3624: wParam reload mode, lParam template path
    kMsgTemplateFileImported = WM_USER + 2601,  // 3625: wParam the imported file
    kMsgRefreshCommunity = WM_USER + 2602,      // 3626: sign-in state, token, aspect changed
    kMsgRefillButtonsPerPage = WM_USER + 2603,  // 3627
    // Sent: the display page only; posted: every page.
    kMsgPlaybackUsePageDuration = WM_USER + 2604,   // 3628
    // The import page (4026 then the menu page, unless the import page answered 0).
    kMsgRebuildTitleList = WM_USER + 3000,      // 4024
    kMsgSetPostImportMenuMode = WM_USER + 3001, // 4025: wParam the menu mode
    kMsgFileImported = WM_USER + 3002,          // 4026: wParam the path
    // The disc-settings page.
    kMsgRefreshDiscSettings = WM_USER + 3600,   // 4624: wParam sender
    // The burn page.
    kMsgRefreshBurnPanel = WM_USER + 4000,      // 5024: the project changed
    // The authoring panel (5625 then the display panel).
    kMsgMenuOptionsLoaded = WM_USER + 4600,     // 5624: wParam the display page
    kMsgHostFilesDropped = WM_USER + 4601,      // 5625: wParam the host's drop handle
    // Every page.
    kMsgPanelsCreated = WM_USER + 5000,         // 6024: the end of Create
    kMsgModuleShown = WM_USER + 5001,           // 6025
    kMsgModuleHidden = WM_USER + 5002,          // 6026
    kMsgModuleDestroying = WM_USER + 5003,      // 6027
    kMsgEnablePage = WM_USER + 5004,            // 6028: wParam sender
    kMsgDisablePage = WM_USER + 5005,           // 6029: wParam sender
    kMsgShowMenuTree = WM_USER + 5006,          // 6030: straight to the authoring panel
    kMsgRebuildPreview = WM_USER + 5007,        // 6031
    // Sent: the import page, then the authoring panel; posted: every page.
    kMsgTitleTextChanged = WM_USER + 5008,      // 6032: wParam title, lParam chapter (< 0: name)
    // Sent: the authoring panel; posted: every page.
    kMsgTitleStructureChanged = WM_USER + 5009, // 6033
    kMsgSyncMixerControls = WM_USER + 5010,     // 6034
    kMsgRelayout = WM_USER + 5011,              // 6035: wParam RECT* (the main panel)
    kMsgMenuTreeSelectPosition = WM_USER + 5012,// 6036: wParam menu id, lParam index
    // The main panel.
    kMsgOpenProjectFile = WM_USER + 5600,       // 6624: wParam the path
    kMsgLoadProjectFile = WM_USER + 5601,       // 6625: wParam path, lParam mode | keepMenu << 16
    kMsgModalBegin = WM_USER + 5603,            // 6627: wParam non-zero also disables the host
    kMsgModalEnd = WM_USER + 5604,              // 6628
    kMsgRelayHostEvent = WM_USER + 9500,        // 10524: host event 5 with wParam
    // Every page.
    kMsgReacquireEngine = WM_USER + 6000,       // 7024: the engine's objects were replaced
    kMsgEditSelectedTitle = WM_USER + 6001,     // 7025: refused while the manager is busy
    // The menu page: the community room's apply request (posted to the menu page only) and the
    // automation's tile count (to every page).
    kMsgCommunityApplyRequest = WM_USER + 18200,   // 19224: wParam package path, lParam 1 page / 2 all
    kMsgAutoTestTemplateCount = WM_USER + 30000,   // 31024: "ResultDWORD" := the tile count
    // The display page: the automation's refresh of the titles menu ("ResultDWORD" := 1).
    kMsgAutoTestRefreshMenu = WM_USER + 30001,     // 31025 (0x7931)
};

// kMsgRefreshPreview's lParam: rebuild the preview view (low word), run the engine's pending job
// (high word).
inline constexpr LPARAM kRefreshPreviewRebuildView = 0x0001;
inline constexpr LPARAM kRefreshPreviewRunJob = 0x10000;

// kMsgLoadProjectFile's lParam low word.
enum ProjectLoadMode : WORD {
    kLoadAsMedia = 1,
    kLoadAsTitles = 2,
};

// Commands the host sends through IReelforge::SendCommand; any other number is posted through
// the router as it stands.
enum HostCommand : UINT {
    kCmdEditSelectedTitle = 7025,   // sent as kMsgEditSelectedTitle; E_FAIL while busy
    kCmdRefreshCommunity = 7026,    // posts kMsgRefreshCommunity
    kCmdIsCurrentTitle = 7027,      // Cinebay::IsCurrentTitle
    kCmdDropFiles = 7028,           // sends kMsgHostFilesDropped
    kCmdSetPostImportMenuMode = 7029,   // sends kMsgSetPostImportMenuMode
};

// Codes of the host callback (Cinebay::NotifyHost); its two arguments carry sign-extended integers.
enum HostEventCode : UINT {
    kHostEventCurrentTitleChanged = 1,  // a title index, b 1 when not the page's current title
    kHostEventEditTitle = 2,            // a title index, b as for 1
    kHostEventEditChapters = 3,         // a title index
    kHostEventTitleCount = 4,           // a the new number of titles
    kHostEventRelayed = 5,              // a the wParam of kMsgRelayHostEvent
    kHostEventTitleStructureChanged = 6,// a 1 after a move, 0 after a removal
    kHostEventProjectModified = 7,
    kHostEventDiscPlayback = 8,         // a 1 started, 0 ended or stopped
    kHostEventDisplayFrameMode = 10,    // a the display frame mode: 1 NTSC, 0 PAL
    kHostEventExternalModalRun = 11,    // a 0 before, 1 after a modal external run
};

// The start-up stages, in their order, with the weights Create registers them with.
inline constexpr wchar_t kPrerequisiteStage[] = L"RF_PREREQUISITE";
inline constexpr wchar_t kCinebayStage[] = L"RF_CREATECINEBAY";      // DataManager and Cinebay
inline constexpr wchar_t kLoginStage[] = L"RF_LOGININQSM";           // registered; nothing reports it
inline constexpr wchar_t kPrepareMenuStage[] = L"RF_PREPARE_OXUMENU";
inline constexpr wchar_t kPrepareBurnStage[] = L"RF_PREPARE_BURNSETTING";
inline constexpr wchar_t kPanelReadyStage[] = L"RF_PANELREADY";

// One stage record of the stage table.
enum InitStageState : int {
    kStageEmpty = 0,
    kStageAdded = 1,
    kStageRunning = 2,
    kStageDone = 3,
};

// The stage table as a whole.
enum InitStagePhase : int {
    kStagePhaseReset = 0,
    kStagePhaseNormalised = 1,
    kStagePhaseRunning = 2,
    kStagePhaseEnded = 3,
};

// One page of the panel registry.
enum PanelState : int {
    kPanelRegistered = 0,
    kPanelReleased = 1,   // has held the lock and given it back (stays so)
    kPanelLocked = 2,     // holds the lock
};
