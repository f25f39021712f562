// CDisplayPanel's remote control and disc playback: the twelve buttons and the volume slider, the
// start and end of playback in the preview container, the two control bars, the position
// read-out, the fast-forward rate tip and the mixer's notices.
#include "panels/display/DisplayPanel.h"

#include "panels/main/PanelManager.h"

#include "audio/QVAuMixer.h"
#include "core/MessagePump.h"
#include "core/ModuleMessages.h"
#include "core/OptionValues.h"
#include "core/TimeCode.h"
#include "data/Skinpack/Resource.h"
#include "platform/gadgetry/GButton.h"
#include "platform/gadgetry/GSpinTimeEdit.h"
#include "project/Cinebay.h"

#include <initializer_list>
#include <iterator>

namespace {

// The master playback line of the mixer.
constexpr UINT kMasterLine = 0xFFFF;
// About four ticks a second while the playback bar is up; each one refreshes the position read-out
// and the navigation buttons.
constexpr UINT kPositionTimerMs = 250;
// The rate tip goes 3 s after it was shown (clock ticks are milliseconds).
constexpr clock_t kTipShownTicks = 3 * 1000;

// ShowControlBar hides one of these named control groups and shows the other, so both names must
// match the groups in the panel's layout.
constexpr wchar_t kNavigateBar[] = L"SUBVIEW_CTRLBAR_NAVIGATE";
constexpr wchar_t kPlaybackBar[] = L"SUBVIEW_CTRLBAR_PLAYBACK";

// Highlighted-button kinds and the engine's playback domain of a title.
constexpr LONG kKindTitle = 0;
constexpr LONG kKindObject = 6;
constexpr LONG kKindLinkedObject = 8;
constexpr LONG kKindNavigation = 23;
constexpr LONG kDomainTitle = 4;
// Menu-flag bits: no disc menu, playback may go on after a stop, the page word decides.
constexpr ULONGLONG kNoMenuFlag = 1;
constexpr ULONGLONG kPlayAfterStopFlag = 32;
constexpr ULONGLONG kPageDecidesFlag = 64;

struct FastForwardStep {
    float rate;
    const wchar_t* tip;
};
// OnNavFastForward steps through this table by index and wraps round at its end, so entry 0 has to
// stay the normal speed: the other methods reset the step to 0 to mean "not fast-forwarding".
constexpr FastForwardStep kFastForward[] = {{1.0f, L""}, {2.0f, L"2X"}, {4.0f, L"4X"}, {8.0f, L"8X"}, {16.0f, L"16X"}};

bool IsOneOf(int value, std::initializer_list<int> set) {
    for (int v : set)
        if (v == value) return true;
    return false;
}

bool IsMenulessProjectType(int type) { return IsOneOf(type, {6, 7, 8, 12}); }

// Enabling and showing go together here because Play and Pause take each other's place. The other
// buttons stay visible and go through SetNavButton, which greys them.
void ShowButton(CGButton* button, BOOL enable) {
    if (!button || !button->GetSafeHwnd()) return;
    button->EnableWindow(enable);
    button->ShowWindow(enable ? SW_SHOW : SW_HIDE);
}

}  // namespace

// ---- Predicates ----

int CDisplayPanel::ProjectDiscType() const {
    // -1 stands for "no project" and matches none of the type lists tested in this code, so a
    // missing project never counts as a menuless type.
    const DiscSettings* settings = m_pCinebay ? m_pCinebay->GetDiscSettings() : nullptr;
    return settings ? static_cast<int>(settings->discType) : -1;
}

// The mode decides which player the buttons drive: m_pClipPlayback in clip mode, m_pTitlePlayback
// otherwise. Without a menu engine the answer is title mode.
BOOL CDisplayPanel::IsClipMode() { return m_pMenuAuthoring && m_pMenuAuthoring->GetMenuMode() == 2; }

// Asks the engine for the disc type, while HasDiscMenu goes by the project's settings through
// ProjectDiscType.
BOOL CDisplayPanel::IsMenuDiscKind() {
    return m_pEngine && IsOneOf(m_pEngine->GetDiscType(), {0, 1, 2, 9, 10, 11});
}

BOOL CDisplayPanel::HasDiscMenu() {
    // The project type is tested first and overrules the menu flags: type 7 has no menu whatever
    // the flags say. A missing menu engine also means no menu.
    if (IsMenulessProjectType(ProjectDiscType())) return FALSE;
    return m_pMenuAuthoring && (m_pMenuAuthoring->GetMenuFlags() & kNoMenuFlag) == 0;
}

// TRUE needs both halves. Type 6 has no menu but is not in IsMenuDiscKind's list, so the result is
// FALSE; callers that want such types too must also test IsMenulessProjectType, as
// ShowPausedButtons does.
BOOL CDisplayPanel::IsMenuOffDiscKind() { return IsMenuDiscKind() && !HasDiscMenu(); }

BOOL CDisplayPanel::IsLinkedChapterTitle(LONG title) {
    if (!m_pEngine || !m_pTitleList || title == -1) return FALSE;
    const LONG handle = m_pTitleList->GetTitle(title, 2);
    LONGLONG a = 0, b = 0, c = 0;
    if (m_pTimeline) m_pTimeline->GetTitleTiming(handle, &a, &b, &c);
    // All three conditions must hold: title kind 2, disc type 10 and a third timing value of zero.
    // Without a timeline c keeps its initial 0, so the first two decide alone.
    return m_pTitleList->GetTitleKind(title) == 2 && m_pEngine->GetDiscType() == 10 && c == 0;
}

// Blocked is the default answer. Flag 32 allows playing at once; flag 64 leaves it to the page
// template, where a nonzero page word allows it. With flags 96 both are set and 32 wins, before
// the template library is asked. With flags 0 the answer is TRUE.
BOOL CDisplayPanel::IsPlayBlockedAfterStop() {
    if (!m_pEngine || IsMenuOffDiscKind()) return TRUE;
    if (m_pEngine->GetDiscType() == 5) return TRUE;
    const ULONGLONG flags = m_pMenuAuthoring ? m_pMenuAuthoring->GetMenuFlags() : 0;
    if (flags & kPlayAfterStopFlag) return FALSE;
    if (!m_pTemplateLibrary || !(flags & kPageDecidesFlag)) return TRUE;
    MenuPageTemplateInfo info;
    if (FAILED(m_pTemplateLibrary->GetPageTemplateInfo(&info, 0))) return TRUE;
    return info.dwPageWord == 0;
}

// ---- Buttons ----

void CDisplayPanel::SetNavButton(CGButton* button, BOOL enable) {
    if (!button || !button->GetSafeHwnd()) return;
    // EnableWindow is called just on a real change, since UpdateNavButtons comes through here on
    // every position tick. Both sides are reduced to true or false first, because a BOOL may hold
    // any nonzero value.
    if ((button->IsWindowEnabled() != FALSE) != (enable != FALSE)) button->EnableWindow(enable);
}

// Works out every state first and applies them together at the end, so the buttons agree with one
// reading of the menu and the player. It is called from the handlers and from the position timer,
// and must stay cheap and repeatable.
void CDisplayPanel::UpdateNavButtons() {
    if (!m_pEngine || !m_pMenuAuthoring) return;
    BOOL canEnter = FALSE, linked = FALSE, menuLock = FALSE;
    LONGLONG menu = -1, page = 0;
    const BOOL havePage = SUCCEEDED(m_pMenuAuthoring->GetCurrentPage(&menu, &page));

    // With the menu on screen the highlighted button decides about Enter; with the video on screen
    // the playback location decides whether the menu buttons are locked.
    if (m_bMenuViewShown) {
        LONG kind = 0, title = -1, chapter = -1;
        if (SUCCEEDED(m_pMenuAuthoring->GetHighlightedButton(&kind, &title, &chapter))) {
            DiscNaviSetting entry;
            // The first argument tells the root menu (0) from the other menus (1); OnNavEnter
            // makes the same choice and the two must agree.
            m_pMenuAuthoring->GetDiscNaviSetting(menu != kOxuRootMenu ? 1 : 0, title, &entry);
            if (kind == kKindTitle) canEnter = TRUE;
            else if (kind == kKindNavigation) canEnter = IsOneOf(entry.nAction, {1, 3, 5});
            else if (kind == kKindObject || kind == kKindLinkedObject) canEnter = IsButtonActionable();
            linked = IsLinkedChapterTitle(title);
        }
    } else {
        LONG domain = 0, title = -1, chapter = -1;
        if (SUCCEEDED(m_pMenuAuthoring->GetPlaybackLocation(&domain, &title, &chapter)) && domain == kDomainTitle) {
            if (title != -1) linked = IsLinkedChapterTitle(title);
            // While a title plays, Enter, first page and both page buttons are off. The chapter
            // buttons do not look at this lock.
            menuLock = TRUE;
        }
    }

    // Off on page 0 of the root menu, which is the first page already, and off when the current
    // page cannot be read.
    const BOOL canFirstPage = havePage && !(menu == kOxuRootMenu && page == 0);

    BOOL prevChapter = FALSE, nextChapter = FALSE;
    if (m_pTitleList && m_pChapterList && m_pTitlePlayback && m_pTitlePlayback->IsActive()) {
        const LONG current = m_pTitlePlayback->GetCurrentTitle();
        const LONG handle = m_pTitleList->GetTitle(current, 0);
        // The chapter is found from the playing time, so the buttons change as playback crosses a
        // chapter border.
        const LONG chap = m_pChapterList->GetChapterAt(handle, m_pTitlePlayback->GetTitleTime());
        const LONG count = m_pChapterList->GetChapterCount(handle);
        if (handle >= 0) {
            if (!IsMenuOffDiscKind()) {
                // With 5 chapters, chapter 0 allows next only, chapter 2 both and chapter 4
                // previous only. A linked title allows both whatever its chapter position.
                prevChapter = (0 < chap && chap < count) || linked;
                nextChapter = (0 <= chap && chap < count - 1) || linked;
            } else {
                // On a disc without a menu the link does not count, and a title must really be
                // current.
                prevChapter = 0 < chap && chap < count && current >= 0;
                nextChapter = 0 <= chap && chap < count - 1 && current >= 0;
            }
        }
    }

    const LONG pages = havePage ? m_pMenuAuthoring->GetPageCount(menu) : 0;
    // -1 means there is no page to move from and turns both page buttons off. With 3 pages, page 0
    // allows next, page 1 both and page 2 previous only, because 2 + 1 equals the page count.
    const LONGLONG shownPage = pages == 0 ? -1 : page;
    const BOOL prevPage = shownPage > 0;
    const BOOL nextPage = shownPage == 0 ? pages > 1 : shownPage > 0 ? shownPage + 1 != pages : FALSE;

    PumpMessage(WM_PAINT);

    SetNavButton(m_pNavEnter, canEnter && !menuLock);
    SetNavButton(m_pNavFirstPage, canFirstPage && !menuLock);
    SetNavButton(m_pNavPrevChapter, prevChapter);
    SetNavButton(m_pNavNextChapter, nextChapter);
    SetNavButton(m_pNavPrevPage, prevPage && !menuLock);
    SetNavButton(m_pNavNextPage, nextPage && !menuLock);
    SetNavButton(m_pSafeZone, g_regIncludeMenu.Get() ? TRUE : FALSE);
}

// Sets the buttons for a running player and drops a pending stop request, so that a later pause is
// not mistaken for a stop. The page buttons go off here, but where UpdateNavButtons follows, as in
// SyncPlaybackButtons, it has the last word on them.
void CDisplayPanel::ShowPlayingButtons() {
    m_bStopRequested = FALSE;
    ShowButton(m_pNavPlay, FALSE);
    ShowButton(m_pNavPause, TRUE);
    SetNavButton(m_pNavStop, TRUE);
    // Disc playback through the menus plays a title in domain 4; clip mode has no menu domains
    // and goes by the player's open title. (Taken the other way round, a title started from a
    // menu button, which always has a chapter, could never be fast-forwarded.)
    BOOL fastForward = FALSE;
    if (!IsClipMode()) {
        LONG domain = 0, title = -1, chapter = -1;
        fastForward = m_pMenuAuthoring && SUCCEEDED(m_pMenuAuthoring->GetPlaybackLocation(&domain, &title, &chapter)) &&
                      domain == kDomainTitle;
    } else if (m_pTitlePlayback) {
        // In clip mode a title must be open with no single chapter chosen.
        fastForward = m_pTitlePlayback->GetCurrentTitle() != -1 && m_pTitlePlayback->GetCurrentChapter() == -1;
    }
    SetNavButton(m_pNavFastForward, fastForward);
    SetNavButton(m_pNavPrevPage, FALSE);
    SetNavButton(m_pNavNextPage, FALSE);
}

void CDisplayPanel::ShowPausedButtons() {
    if (!m_pEngine) return;
    ShowButton(m_pNavPlay, TRUE);
    ShowButton(m_pNavPause, FALSE);
    SetNavButton(m_pNavStop, TRUE);
    // OnNavStop leaves m_bStopRequested set. For discs without a menu the first call after that
    // brings the menu view back and uses the request up; a plain pause finds the flag clear and
    // leaves the video on screen.
    if ((IsMenulessProjectType(m_pEngine->GetDiscType()) || IsMenuOffDiscKind()) && m_bStopRequested) {
        m_bStopRequested = FALSE;
        RestoreMenuView();
    }
}

void CDisplayPanel::SyncPlaybackButtons() {
    if (m_pTitlePlayback) {
        // State 1 is handled as playing and 2 as paused, while 0 and 3 both count as nothing
        // playing. The last two also reset the fast-forward step, so that the next playback does
        // not continue from an old one.
        switch (m_pTitlePlayback->GetState()) {
        case 1:
            ShowPlayingButtons();
            UpdateNavButtons();
            break;
        case 2:
            ShowPausedButtons();
            break;
        case 0:
        case 3:
            m_nFastForwardStep = 0;
            RestoreMenuView();
            UpdateNavButtons();
            break;
        default:
            break;
        }
    }
    PumpMessage(WM_PAINT);
}

// Mode 0 is navigation, any other value playback. The bars exclude each other, and the position
// timer runs with the playback bar.
void CDisplayPanel::ShowControlBar(int mode) {
    m_nControlBarMode = mode;
    BOOL mute = FALSE;
    // Each bar has its own mute button, so the state is read afresh from the mixer and set on the
    // button of the bar being shown. Without a mixer it shows as not muted.
    if (CQVAuMixer* mixer = GetMixerSingleton()) mixer->GetPlayMute(kMasterLine, &mute);
    if (mode == 0) {
        EnableCtrlsByName(kNavigateBar, TRUE);
        ShowCtrlsByName(kNavigateBar, SW_SHOW);
        ShowCtrlsByName(kPlaybackBar, SW_HIDE);
        EnableCtrlsByName(kPlaybackBar, FALSE);
        if (m_nPositionTimer) KillTimer(m_nPositionTimer);
        // Cleared together with the timer, so a second switch to navigation does not kill a timer
        // that has already gone.
        m_nPositionTimer = 0;
        // Play and Pause stand outside both bars: back in navigation nothing plays, so Pause
        // gives way to Play again.
        ShowButton(m_pNavPlay, TRUE);
        ShowButton(m_pNavPause, FALSE);
        if (m_pNavVolume) m_pNavVolume->SetCheck(mute ? 1 : 0);
        // One slider serves both bars and is moved to the place that each keeps for it.
        if (m_volumeSlider.GetSafeHwnd()) m_volumeSlider.MoveWindow(&m_rcVolumeNavigate, TRUE);
        UpdateNavButtons();
    } else {
        EnableCtrlsByName(kNavigateBar, FALSE);
        ShowCtrlsByName(kNavigateBar, SW_HIDE);
        ShowCtrlsByName(kPlaybackBar, SW_SHOW);
        EnableCtrlsByName(kPlaybackBar, TRUE);
        // Setting a timer with the same window and id replaces the running one, so entering
        // playback twice still leaves a single timer.
        m_nPositionTimer = SetTimer(kPositionTimer, kPositionTimerMs, nullptr);
        if (m_pNavVolumePlayback) m_pNavVolumePlayback->SetCheck(mute ? 1 : 0);
        if (m_volumeSlider.GetSafeHwnd()) m_volumeSlider.MoveWindow(&m_rcVolumePlayback, TRUE);
    }
}

void CDisplayPanel::HideRateTip() {
    // An empty rectangle puts the tip away while its window stays. OnTimer relies on this: it
    // takes a width above zero to mean that the tip is on screen.
    if (m_rateTip.GetSafeHwnd()) m_rateTip.MoveTo(0, 0, 0, 0);
}

// ---- Playback ----

HRESULT CDisplayPanel::StartPlayback(LONG title, LONG chapter) {
    // Opens the title and swaps the menu view for the video. After a success the callers still
    // have to call Play, set m_bTitlePlaying and show the playback bar.
    if (!m_pTitlePlayback || !m_pMenuAuthoring) return E_UNEXPECTED;
    if (m_pCinebay) m_pCinebay->NotifyHost(kHostEventDiscPlayback, 1, 0);
    m_pMenuAuthoring->PrepareDiscPlayback();
    FitVideoWindow();
    // Whatever is still open is closed before the new title. This also clears m_bTitlePlaying and
    // m_bFirstPlayPreview, which is why callers set the playing flag after this method returns.
    CloseTitlePlayback();
    if (m_pCinebay) m_pCinebay->ApplySubtitleOption();
    // The panel itself is the context that OnPlaybackEvent casts back, so it has to stay alive as
    // long as the player can call.
    m_pTitlePlayback->SetEventCallback(&CDisplayPanel::OnPlaybackEvent, this);
    // A chapter of -1 means that none was chosen, and playback begins at chapter 0.
    const HRESULT hr = m_pTitlePlayback->PlayChapter(title, chapter == -1 ? 0 : chapter, 1, 1);
    // RestoreMenuView does the reverse. Both change m_bMenuViewShown together with the picture,
    // and UpdateNavButtons depends on the flag to know which of the two is visible.
    if (m_bMenuViewShown) {
        m_pMenuAuthoring->ShowView(FALSE);
        m_pTitlePlayback->ShowVideo(TRUE);
        m_bMenuViewShown = FALSE;
    }
    PumpMessages();
    return hr;
}

HRESULT CDisplayPanel::CloseTitlePlayback() {
    if (!m_pTitlePlayback) return E_UNEXPECTED;
    // The chapter is closed before the title. Negative numbers mean nothing is open, so a repeated
    // call just clears the two flags.
    if (m_pTitlePlayback->GetCurrentChapter() >= 0) m_pTitlePlayback->CloseChapter();
    if (m_pTitlePlayback->GetCurrentTitle() >= 0) m_pTitlePlayback->CloseTitle();
    m_bTitlePlaying = FALSE;
    m_bFirstPlayPreview = FALSE;
    return S_OK;
}

HRESULT CDisplayPanel::StopPlayback() {
    HRESULT hr = E_UNEXPECTED;
    // Stops the player that the mode uses and sends the host 0, the counterpart of the 1 from
    // StartPlayback. Closing the title and detaching the video are left to
    // ReleaseActivatedPlayback.
    if (IsClipMode()) {
        if (!m_pClipPlayback) return E_UNEXPECTED;
        hr = m_pClipPlayback->Stop();
    } else {
        if (!m_pTitlePlayback) return E_UNEXPECTED;
        hr = m_pTitlePlayback->Stop();
    }
    m_bTitlePlaying = FALSE;
    if (m_pCinebay) m_pCinebay->NotifyHost(kHostEventDiscPlayback, 0, 0);
    return hr;
}

void CDisplayPanel::RestoreMenuView() {
    if (!m_pTitleList) return;
    // Does nothing when the menu view is already up, so handlers may call it without checking.
    if (!m_pTitlePlayback || m_bMenuViewShown) return;
    CRect client;
    if (m_pContainer && m_pContainer->GetHwnd()) ::GetClientRect(m_pContainer->GetHwnd(), &client);
    // The video is detached from the container and hidden before the menu view is shown there, and
    // the flag changes last.
    m_pTitlePlayback->SetVideoWindow(nullptr, &client);
    m_pTitlePlayback->ShowVideo(FALSE);
    ShowPreviewContainer();
    if (m_pMenuAuthoring) m_pMenuAuthoring->ShowView(TRUE);
    m_bMenuViewShown = TRUE;
}

// Playback started by activation holds the title open and the video window attached: both go.
void CDisplayPanel::ReleaseActivatedPlayback() {
    // ActivateFromPreview sets the flag; playback started with Enter is left as it is. Clearing
    // the flag at the end makes a second call harmless to a later playback.
    if (!m_bStartedByActivation) return;
    CloseTitlePlayback();
    const RECT none = {};
    if (m_pTitlePlayback) m_pTitlePlayback->SetVideoWindow(nullptr, &none);
    m_bStartedByActivation = FALSE;
}

// The pages, the menu settings, the menu view and the navigation bar once playback is over.
void CDisplayPanel::BackToNavigation() {
    // Undoes the kMsgDisablePage that was routed when playback began; EnableMenuSettings is the
    // other half of the same pair.
    if (g_pPanelManager)
        g_pPanelManager->RouteSendMessage(kMsgEnablePage, reinterpret_cast<WPARAM>(m_hWnd), 0, nullptr);
    EnableMenuSettings(TRUE);
    RestoreMenuView();
}

// The event's numbers are ignored: each call from the player is treated as the end of playback.
LONG CALLBACK CDisplayPanel::OnPlaybackEvent(void* context, LONG, LONG, LONG) {
    if (auto* panel = static_cast<CDisplayPanel*>(context)) panel->OnPlaybackEnded();
    return 1;
}

// Follows the same way back as OnNavStop, but does not call Stop, since the player itself has
// reported, and does not select the menu button again.
void CDisplayPanel::OnPlaybackEnded() {
    m_nFastForwardStep = 0;
    HideRateTip();
    if (!m_bStartedByActivation) {
        m_bTitlePlaying = FALSE;
        m_bFirstPlayPreview = FALSE;
    } else {
        // This branch clears the same two flags through CloseTitlePlayback, and also detaches the
        // video window.
        ReleaseActivatedPlayback();
    }
    BackToNavigation();
    UpdateNavButtons();
    ShowControlBar(0);
    if (m_pCinebay) m_pCinebay->NotifyHost(kHostEventDiscPlayback, 0, 0);
}

HRESULT CDisplayPanel::StopFromOutside() {
    // The result is kept for the caller but does not stop the clean-up: the panel goes back to
    // navigation even when StopPlayback finds no player.
    const HRESULT hr = StopPlayback();
    ReleaseActivatedPlayback();
    BackToNavigation();
    ShowControlBar(0);
    return hr;
}

void CDisplayPanel::ActivateFromPreview() {
    if (!m_pMenuAuthoring) return;
    LONGLONG menu = -1, page = 0;
    m_pMenuAuthoring->GetCurrentPage(&menu, &page);
    LONG kind = 0, title = -1, chapter = -1;
    if (FAILED(m_pMenuAuthoring->GetHighlightedButton(&kind, &title, &chapter))) return;
    if (kind == kKindNavigation && title == 0) return;
    // Put the other way round, playback goes on when the disc has no menu, when the shown menu is
    // not the root menu, or when the button stands for title 0. A button for title 2 on the root
    // menu of a disc with a menu is ignored.
    if (!(!HasDiscMenu() || menu != kOxuRootMenu || title == 0)) return;
    // Set before StartPlayback because that call pumps messages: an end event arriving meanwhile
    // must already find the playback marked as activated.
    m_bStartedByActivation = TRUE;
    if (FAILED(StartPlayback(title, chapter))) return;
    if (g_pPanelManager)
        g_pPanelManager->RoutePostMessage(kMsgDisablePage, reinterpret_cast<WPARAM>(m_hWnd), 0, nullptr);
    EnableMenuSettings(FALSE);
    m_pTitlePlayback->Play();
    m_bTitlePlaying = TRUE;
    ShowControlBar(1);
    ShowPlayingButtons();
}

// ---- The buttons' handlers ----

void CDisplayPanel::OnNavEnter() {
    // Enter has two outcomes: it opens another menu page through showMenu, or it starts a title.
    // For navigation buttons the action decides, for the others the title's chapters.
    if (!m_pMenuAuthoring) return;
    LONG kind = 0, title = -1, chapter = -1;
    m_pMenuAuthoring->GetHighlightedButton(&kind, &title, &chapter);
    LONGLONG menu = -1, page = 0;
    m_pMenuAuthoring->GetCurrentPage(&menu, &page);
    DiscNaviSetting entry;
    m_pMenuAuthoring->GetDiscNaviSetting(menu != kOxuRootMenu ? 1 : 0, title, &entry);

    // The read-outs are refreshed by a posted message, not in place, while the buttons are brought
    // up to date at once for the new page.
    auto showMenu = [&](LONGLONG target) {
        m_pMenuAuthoring->SetCurrentPage(target, 0);
        PostMessage(kMsgDisplayUpdateReadouts, 0, 0);
        SyncPlaybackButtons();
        UpdateNavButtons();
    };
    if (kind == kKindNavigation) {
        switch (entry.nAction) {
        case DiscNaviSetting::kActionSceneSelection:
            showMenu(kOxuTitlesMenu);
            return;
        case DiscNaviSetting::kActionSubtitleSetup:
            showMenu(kOxuSubtitleMenu);
            return;
        case DiscNaviSetting::kActionSubtitleChoice:
            m_pMenuAuthoring->SetCurrentPage(kOxuRootMenu, 0);
            return;
        case DiscNaviSetting::kActionPlay:
            title = 0;
            // Play always means title 0. With two or more chapters it starts at chapter 0, and a
            // chosen chapter skips the chapter menu below. With fewer than two, chapter stays -1.
            chapter = m_pChapterList && m_pChapterList->GetChapterCount(0) < 2 ? -1 : 0;
            break;
        default:
            break;
        }
    }

    const LONG handle = m_pTitleList ? m_pTitleList->GetTitle(title, 6) : -1;
    if (title == -1) return;

    if (m_pChapterList && chapter == -1) {
        const int discType = ProjectDiscType();
        // A title with several chapters and none chosen opens its chapter menu instead of playing,
        // and the title number serves as the menu number. The listed disc types and discs without
        // a menu play straight away.
        if (m_pChapterList->GetChapterCount(handle) > 1 && !IsOneOf(discType, {5, 6, 7, 8, 12}) &&
            !IsMenuOffDiscKind()) {
            showMenu(title);
            return;
        }
    }

    // The pages and menu settings are locked after a successful start, not before, so a failure
    // leaves nothing to unlock. BackToNavigation releases both.
    if (SUCCEEDED(StartPlayback(title, chapter))) {
        if (g_pPanelManager)
            g_pPanelManager->RouteSendMessage(kMsgDisablePage, reinterpret_cast<WPARAM>(m_hWnd), 0, nullptr);
        EnableMenuSettings(FALSE);
        m_pTitlePlayback->Play();
        m_bTitlePlaying = TRUE;
        ShowControlBar(1);
    }
    SyncPlaybackButtons();
    UpdateNavButtons();
}

void CDisplayPanel::OnNavPlay() {
    HideRateTip();
    // The next fast-forward press starts again at 2X.
    m_nFastForwardStep = 0;
    if (IsClipMode()) {
        if (m_pClipPlayback) m_pClipPlayback->Play();
    } else if (m_pTitlePlayback) {
        m_pTitlePlayback->Play();
        m_bTitlePlaying = TRUE;
    }
    ShowPlayingButtons();
    UpdateNavButtons();
}

void CDisplayPanel::OnNavPause() {
    if (IsClipMode()) {
        if (m_pClipPlayback) m_pClipPlayback->Pause();
    } else if (m_pTitlePlayback) {
        m_pTitlePlayback->Pause();
    }
    ShowPausedButtons();
    HideRateTip();
}

void CDisplayPanel::OnNavStop() {
    m_nFastForwardStep = 0;
    HideRateTip();
    if (!m_pTitlePlayback) return;
    // Stays set until ShowPlayingButtons clears it or ShowPausedButtons uses it up.
    m_bStopRequested = TRUE;
    StopPlayback();
    BackToNavigation();
    UpdateNavButtons();
    ShowControlBar(0);
    // Kept in a local because ReleaseActivatedPlayback clears the flag and the last step still
    // asks for it.
    const BOOL byActivation = m_bStartedByActivation;
    ReleaseActivatedPlayback();

    // The button that started playback is highlighted again.
    if (m_pMenuAuthoring) {
        LONGLONG menu = -1, page = 0;
        m_pMenuAuthoring->GetCurrentPage(&menu, &page);
        LONG kind = 0, title = -1, chapter = -1;
        m_pMenuAuthoring->GetHighlightedButton(&kind, &title, &chapter);
        MenuPageInfo info;
        m_pMenuAuthoring->GetPageInfo(menu, page, &info, 0);
        // The page's button kind picks the selection: 1 selects kind 6, the value of kKindObject,
        // and anything else kind 0, a title button.
        m_pMenuAuthoring->SelectButton(info.dwButtonKind == 1 ? 6 : 0, title, chapter);
    }

    if (!byActivation && IsClipMode()) {
        const LONG state = m_pTitlePlayback->GetState();
        if (state == 1) ShowPlayingButtons();
        else if (state == 3) SetNavButton(m_pNavPlay, !IsPlayBlockedAfterStop());
    }
}

void CDisplayPanel::OnNavFastForward() {
    if (!m_pTitlePlayback) return;
    // Five entries, so presses give steps 1, 2, 3, 4 and then (4 + 1) % 5 = 0: 2X, 4X, 8X, 16X and
    // back to normal speed.
    m_nFastForwardStep = (m_nFastForwardStep + 1) % static_cast<int>(std::size(kFastForward));
    const FastForwardStep& step = kFastForward[m_nFastForwardStep];
    m_pTitlePlayback->SetRate(step.rate);
    // At a raised rate Play is offered in place of Pause, and pressing it resets the step.
    if (m_nFastForwardStep > 0) ShowPausedButtons();
    else ShowPlayingButtons();
    if (!m_rateTip.GetSafeHwnd()) return;
    if (step.tip[0] == L'\0') {
        HideRateTip();
        return;
    }
    m_rateTip.SetText(step.tip);
    // Each press restarts the tip's 3 seconds; OnTimer compares against this moment.
    m_tipShownAt = g_displayPanelClock.Now();
    m_rateTip.Invalidate();
    PlaceRateTip();
}

void CDisplayPanel::OnNavFirstPage() {
    if (!m_pTitlePlayback || !m_pClipPlayback || !m_pMenuAuthoring) return;
    const LONG state = IsClipMode() ? m_pClipPlayback->GetState() : m_pTitlePlayback->GetState();
    // The stop comes before the page change because OnNavStop selects a button on the current
    // page, which must still be the page that playback started from.
    if (state == 1) OnNavStop();
    m_pMenuAuthoring->FirstPage();
    UpdateNavButtons();
    PostMessage(kMsgDisplayUpdateReadouts, 0, 0);
}

void CDisplayPanel::OnNavPrevPage() {
    if (!m_pMenuAuthoring) return;
    m_pMenuAuthoring->PrevPage();
    // Makes the new page visible if the video was on screen; otherwise it does nothing.
    RestoreMenuView();
    UpdateNavButtons();
    PostMessage(kMsgDisplayUpdateReadouts, 0, 0);
}

void CDisplayPanel::OnNavNextPage() {
    if (!m_pMenuAuthoring) return;
    m_pMenuAuthoring->NextPage();
    RestoreMenuView();
    UpdateNavButtons();
    PostMessage(kMsgDisplayUpdateReadouts, 0, 0);
}

void CDisplayPanel::OnNavPrevChapter() {
    // The buttons are not updated here. While the playback bar is up, the next position tick does
    // it from the new playing time.
    if (m_pTitlePlayback) m_pTitlePlayback->PrevChapter();
}

void CDisplayPanel::OnNavNextChapter() {
    if (m_pTitlePlayback) m_pTitlePlayback->NextChapter();
}

// ---- Volume ----

void CDisplayPanel::OnNavVolume() {
    // Both mute buttons share this handler, and the low word of wParam names the one pressed.
    // Without a message, or with another id, the navigation bar's button is taken.
    const MSG* message = GetCurrentMessage();
    const UINT id = message ? LOWORD(message->wParam) : 0;
    CGButton* button = id == IDC_CREATEDISC_BUT_NAV_VOLUME_PB ? m_pNavVolumePlayback : m_pNavVolume;
    if (!button) return;
    if (CQVAuMixer* mixer = GetMixerSingleton()) mixer->MutePlayLine(kMasterLine, button->GetCheck() ? TRUE : FALSE);
}

void CDisplayPanel::OnVolumeSliderMoved() {
    const int range = m_volumeSlider.GetRange();
    // Guards the division below. The position is passed on as a fraction: 30 in a range of 100
    // gives 0.3, where integer division would give 0.
    if (range <= 0) return;
    if (CQVAuMixer* mixer = GetMixerSingleton())
        mixer->SetPlayVol(static_cast<double>(m_volumeSlider.GetPos()) / static_cast<double>(range));
}

LRESULT CDisplayPanel::OnMuteChanged(WPARAM, LPARAM) {
    BOOL mute = FALSE;
    if (CQVAuMixer* mixer = GetMixerSingleton()) mixer->GetPlayMute(kMasterLine, &mute);
    if (m_pNavVolume) m_pNavVolume->SetCheck(mute ? 1 : 0);
    return 0;
}

LRESULT CDisplayPanel::OnVolumeChanged(WPARAM, LPARAM) {
    if (!m_volumeSlider.GetSafeHwnd()) return 0;
    double volume = 0.0;
    if (CQVAuMixer* mixer = GetMixerSingleton()) volume = mixer->GetPlayVol();
    // Written as a negated test so that a NaN, which fails every comparison, also becomes 0. The
    // value then lies between 0 and 1.
    if (!(volume >= 0.0)) volume = 0.0;
    if (volume > 1.0) volume = 1.0;
    // The cast cuts off the fraction: a volume of 0.456 on a range of 100 sets position 45.
    m_volumeSlider.SetPos(static_cast<int>(volume * m_volumeSlider.GetRange()));
    m_volumeSlider.Invalidate();
    return 0;
}

void CDisplayPanel::SyncMixerControls() {
    // Both handlers ignore their arguments and read the mixer, so they can be called directly with
    // zeros.
    OnMuteChanged(0, 0);
    OnVolumeChanged(0, 0);
    if (m_volumeSlider.GetSafeHwnd())
        m_volumeSlider.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// ---- The position timer and the rate tip's time ----

void CDisplayPanel::OnTimer(UINT_PTR nIDEvent) {
    if (m_rateTip.GetSafeHwnd()) {
        RECT tip = {};
        m_rateTip.GetRect(&tip);
        // Runs for whichever timer fires, so the tip goes at the first tick after its time: shown
        // at 1000, it is put away by the first tick at 4000 or later. A tip that is already empty
        // is left alone.
        if (g_displayPanelClock.Now() - m_tipShownAt >= kTipShownTicks && tip.right > tip.left) HideRateTip();
    }
    if (nIDEvent == kPositionTimer) {
        rf::ComPtr<IOXUTitlePlayback> playback;
        // With no player to ask, the timer stops itself and its id is cleared, so ShowControlBar
        // does not kill it again.
        if (!m_pCinebay || FAILED(m_pCinebay->QueryEngine(&playback)) || !playback) {
            KillTimer(kPositionTimer);
            m_nPositionTimer = 0;
            return;
        }
        if (m_pDuration) m_pDuration->SetWindowText(FormatTimeCode(playback->GetPosition()));
        // Keeps the chapter buttons in step with the playing position.
        UpdateNavButtons();
        return;
    }
    CWnd::OnTimer(nIDEvent);
}
