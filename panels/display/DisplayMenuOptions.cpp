// The display panel's disc-menu options: the page's music (chosen or made automatically), the
// playback mode, the first-play video's removal, the read-outs and the enabling of the option
// controls.
#include "panels/display/DisplayPanel.h"

#include "panels/main/PanelManager.h"

#include "audio/MenuMusicDlg.h"
#include "audio/PloomMusicDlg.h"
#include "panels/display/PlaybackDlg.h"
#include "core/ModuleMessages.h"
#include "core/OptionValues.h"
#include "core/Paths.h"
#include "core/SettingsKey.h"
#include "core/SystemInfo.h"
#include "platform/base/Result.h"
#include "platform/gadgetry/FadeWnd.h"
#include "platform/gadgetry/GButton.h"
#include "platform/gadgetry/GStatic.h"
#include "project/Cinebay.h"
#include "project/EngineRecords.h"

#include <shlwapi.h>

#include <cwchar>
#include <initializer_list>

namespace {

// Compared with GetOSVersionClass: from this class on MakeDimmer returns null.
constexpr int kVistaClass = 10;
constexpr COLORREF kDimmerColour = 0x7F7F7F;
// Engine durations count 100 ns units, so 15 s is 150,000,000.
constexpr LONGLONG kUnitsPerSecond = 10000000;
// GetMenuDuration raises shorter motion-menu settings to this.
constexpr int kMinMotionSeconds = 15;

// Gadgetry buttons enable through their own EnableWindow (it repaints their face).
void Enable(CWnd* control, BOOL enable) {
    // A null control, or one without a window, is passed over, so callers can hand in members the
    // layout does not have. The downcast matters because CWnd::EnableWindow is not virtual: a call
    // through CWnd* would miss the button's own version.
    if (!control || !control->GetSafeHwnd()) return;
    if (auto* button = DYNAMIC_DOWNCAST(CGButtonBase, control)) button->EnableWindow(enable);
    else control->EnableWindow(enable);
}

// The fields the panel compares; the engine's own bytes are left out.
bool MusicChanged(const MenuMusicInfo& a, const MenuMusicInfo& b) {
    // The path comparison is case-sensitive, so a path that differs only in case counts as a
    // change, unlike in the page search of OnBgMusic.
    return a.dwStatus != b.dwStatus || a.dwAutoRepeat != b.dwAutoRepeat || a.dblLevel != b.dblLevel ||
           a.llDuration != b.llDuration || a.llFadeIn != b.llFadeIn || a.llFadeOut != b.llFadeOut ||
           a.llBegin != b.llBegin || a.llEnd != b.llEnd || std::wcscmp(a.wszPath, b.wszPath) != 0;
}

CString PathOf(const MenuMusicInfo& info) {
    // Copies the whole field and then forces a terminator, so that a record without one is not
    // read past its end. A field filled to the last character loses that character.
    WCHAR path[MAX_PATH];
    std::wmemcpy(path, info.wszPath, MAX_PATH);
    path[MAX_PATH - 1] = L'\0';
    return path;
}

}  // namespace

// The dimmer over the main window before Vista; the dialog is remembered while it runs so that a
// relayout centres it.
std::unique_ptr<CFadeWnd> CDisplayPanel::MakeDimmer() {
    // Null is a normal result, also when there is no main window; RunOptionDialog tests for it
    // before using the dimmer.
    if (GetOSVersionClass() >= kVistaClass) return nullptr;
    CWnd* main = GetAppMainWnd();
    if (!main || !main->GetSafeHwnd()) return nullptr;
    return std::make_unique<CFadeWnd>(main, kDimmerColour, 0);
}

INT_PTR CDisplayPanel::RunOptionDialog(CDialog& dialog, CFadeWnd* dimmer) {
    if (dimmer) dimmer->SetShowWnd(&dialog);
    // The dialog is a local variable of the caller, so the pointer is cleared as soon as DoModal
    // returns; otherwise a later relayout would reach a destroyed dialog.
    m_pOpenDialog = &dialog;
    const INT_PTR result = dialog.DoModal();
    m_pOpenDialog = nullptr;
    return result;
}

// Shortens a copy of the path to the read-out's width, so callers keep the full path in their
// members. A null or empty path clears the text.
void CDisplayPanel::PathToReadout(CGStatic* readout, LPCWSTR path) {
    if (!readout || !readout->GetSafeHwnd()) return;
    CString shown = path ? path : L"";
    if (!shown.IsEmpty()) {
        CRect client;
        readout->GetClientRect(&client);
        if (CDC* dc = readout->GetDC()) {
            ::PathCompactPathW(dc->GetSafeHdc(), shown.GetBuffer(MAX_PATH), static_cast<UINT>(client.Width()));
            // The path was shortened in the raw buffer; this takes the string's length from the
            // terminator again.
            shown.ReleaseBuffer();
            readout->ReleaseDC(dc);
        }
    }
    readout->SetWindowText(shown);
}

// A vanished file is never created by holding it: OPEN_EXISTING.
void CDisplayPanel::HoldFile(std::unique_ptr<CFileHandle>& handle, const CString& path) {
    // An empty path lets go of the file held so far.
    if (path.IsEmpty()) {
        handle.reset();
        return;
    }
    if (!IsExistingFile(path)) return;
    // Closed first because make_unique opens the new file before the assignment would drop the old
    // handle.
    handle.reset();
    // Sharing only for reading means that others can open the file to read, but cannot write,
    // rename or delete it while the panel holds it.
    handle = std::make_unique<CFileHandle>(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
}

// Empties m_strMusicPath too, so a caller that keeps a chosen path has to store it after this
// call.
void CDisplayPanel::ForgetAutoMusic() {
    m_llAutoMusicDuration = 0;
    m_strMusicPath.Empty();
    m_strAutoMusicFile.Empty();
    m_strAutoMusicBase.Empty();
}

// All four values are needed. A duration of 0, which OnPloomMusic stores when the page's duration
// cannot be read, makes this false even with the paths set.
BOOL CDisplayPanel::HasAutoMusic() const {
    return m_llAutoMusicDuration >= 1 && !m_strMusicPath.IsEmpty() && !m_strAutoMusicFile.IsEmpty() &&
           !m_strAutoMusicBase.IsEmpty();
}

// Gives 100 ns units, or -1 without the template library or the menu interface. The page
// template's motion duration wins if its flag reads 0 and the duration is at least 1; otherwise
// the setting counts, raised to the minimum: 10 s becomes 15 s, or 150,000,000.
LONGLONG CDisplayPanel::GetMenuDuration() {
    if (!m_pTemplateLibrary || !m_pMenuAuthoring) return -1;
    MenuPageTemplateInfo info;
    // Starts at 1, so that only a flag really read as 0 selects the template's duration.
    LONG flag = 1;
    if (SUCCEEDED(m_pTemplateLibrary->GetPageTemplateInfo(&info, 1)) &&
        SUCCEEDED(m_pTemplateLibrary->GetTemplateFlag(static_cast<LONG>(info.llCategory),
                                                      static_cast<LONG>(info.llTemplate), &flag)) &&
        flag == 0 && info.llMotionDuration >= 1)
        return info.llMotionDuration;
    int seconds = GetIntOption(kSettingMotionMenuDuration);
    if (seconds < kMinMotionSeconds) seconds = kMinMotionSeconds;
    // Needs 64 bits: from 215 s on the product no longer fits a 32-bit int.
    return static_cast<LONGLONG>(seconds) * kUnitsPerSecond;
}

// The page and its music are read before the dialog opens, so the choice goes to the page the
// dialog was opened for. A cancelled dialog changes nothing.
void CDisplayPanel::OnBgMusic() {
    if (!m_pMenuAuthoring) return;
    LONGLONG menu = 0, page = 0;
    if (FAILED(m_pMenuAuthoring->GetCurrentPage(&menu, &page))) return;
    MenuMusicInfo old;
    if (FAILED(m_pMenuAuthoring->GetPageMusic(menu, page, &old))) return;
    std::unique_ptr<CFadeWnd> dimmer = MakeDimmer();
    CMenuMusicDlg dialog(this, m_pSkinplan.get(), m_strSkinFolder, m_strResourceHeader, &old, 0, dimmer.get());
    if (RunOptionDialog(dialog, dimmer.get()) != IDOK) return;
    dimmer.reset();
    const MenuMusicInfo chosen = *dialog.GetMusicInfo();
    const bool changed = MusicChanged(old, chosen);
    if (!dialog.IsApplyToAll()) {
        m_pMenuAuthoring->SetPageMusic(menu, page, &chosen, 0);
        if (changed && m_pCinebay) m_pCinebay->NotifyModified();
        // The details of the automatic music are kept only while a page of this menu still uses
        // its file. The search runs after SetPageMusic, so the current page counts with its new
        // music.
        if (HasAutoMusic()) {
            bool stillUsed = false;
            const LONG pages = m_pMenuAuthoring->GetPageCount(menu);
            for (LONG i = 0; i < pages && !stillUsed; ++i) {
                MenuMusicInfo other;
                // A page whose music cannot be read counts as not using the file.
                if (SUCCEEDED(m_pMenuAuthoring->GetPageMusic(menu, i, &other)))
                    stillUsed = PathOf(other).CompareNoCase(m_strAutoMusicFile) == 0;
            }
            if (!stillUsed) ForgetAutoMusic();
        }
    } else {
        // Applying to all passes -1 for both menu and page, with 1 as the last argument. The
        // automatic music is then forgotten without a search.
        m_pMenuAuthoring->SetPageMusic(-1, -1, &chosen, 1);
        ForgetAutoMusic();
        if (changed && m_pCinebay) m_pCinebay->NotifyModified();
    }
    const CString path = PathOf(chosen);
    PathToReadout(m_pMusicReadout, path);
    // Has to come after ForgetAutoMusic, which empties this path.
    m_strMusicPath = path;
    HoldFile(m_pMusicFile, m_strMusicPath);
    m_strAutoMusicFile = path;
    Enable(m_pDeleteMusic, TRUE);
}

void CDisplayPanel::OnDeleteMusic() {
    if (!m_pMenuAuthoring) return;
    LONGLONG menu = 0, page = 0;
    if (FAILED(m_pMenuAuthoring->GetCurrentPage(&menu, &page))) return;
    // The panel's own state changes only after the engine has cleared the music; a failure leaves
    // the read-out, the held file and the button as they were.
    if (FAILED(m_pMenuAuthoring->ClearPageMusic(menu, page, 0))) return;
    PathToReadout(m_pMusicReadout, L"");
    ForgetAutoMusic();
    Enable(m_pDeleteMusic, FALSE);
    m_pMusicFile.reset();
    if (m_pCinebay) m_pCinebay->NotifyModified();
}

void CDisplayPanel::OnPloomMusic() {
    if (!m_pMenuAuthoring) return;
    LONGLONG menu = 0, page = 0, duration = 0;
    if (FAILED(m_pMenuAuthoring->GetCurrentPage(&menu, &page))) return;
    // A page without a readable duration still opens the dialog, with 0 seconds.
    if (FAILED(m_pMenuAuthoring->GetPageDuration(menu, page, &duration))) duration = 0;
    std::unique_ptr<CFadeWnd> dimmer = MakeDimmer();
    // The cast comes before the division and so keeps the fraction: 155,000,000 becomes 15.5 s.
    CPloomMusicDlg dialog(static_cast<float>(duration) / kUnitsPerSecond, this, m_pSkinplan.get(), m_strSkinFolder,
                          m_strResourceHeader, dimmer.get());
    if (RunOptionDialog(dialog, dimmer.get()) != IDOK) return;
    dimmer.reset();
    m_llAutoMusicDuration = duration;
    m_strMusicPath = dialog.GetMusicDisplayName();
    m_strAutoMusicFile = dialog.GetMusicFilePath();
    m_strAutoMusicBase = dialog.GetMusicBasePath();
    // Asked again because the modal loop dispatches messages, which can change the current page
    // while the dialog is open.
    if (FAILED(m_pMenuAuthoring->GetCurrentPage(&menu, &page))) return;
    MenuMusicInfo info;
    // Read first, so that fields not set below, such as dwStatus, keep the page's values.
    m_pMenuAuthoring->GetPageMusic(menu, page, &info);
    info.llBegin = info.llFadeIn = info.llFadeOut = 0;
    info.dwAutoRepeat = 0;
    info.dblLevel = 1.0;
    // The music is made to span the menu's duration, from 0 to the end, at level 1.0 with neither
    // fades nor repeat.
    info.llEnd = info.llDuration = GetMenuDuration();
    rf::CopyBounded(info.wszPath, MAX_PATH, m_strAutoMusicFile);
    m_pMenuAuthoring->SetPageMusic(menu, page, &info, dialog.IsApplyToAll() ? 1 : 0);
    // The read-out shows the display name, while the handle is on the music file itself.
    PathToReadout(m_pMusicReadout, m_strMusicPath);
    HoldFile(m_pMusicFile, m_strAutoMusicFile);
    if (m_pCinebay) m_pCinebay->NotifyModified();
    Enable(m_pDeleteMusic, TRUE);
}

// The dialog stores the new mode itself; the panel only compares before and after.
void CDisplayPanel::OnPlaybackMode() {
    if (!m_pMenuAuthoring) return;
    std::unique_ptr<CFadeWnd> dimmer = MakeDimmer();
    CPlaybackDlg dialog(this, m_pSkinplan.get(), m_strSkinFolder, m_strResourceHeader, dimmer.get(), m_pCinebay);
    // The request holds for one opening: it is cleared as soon as the dialog has been told.
    if (m_bPlaybackDialogWithOption) {
        dialog.SetUsePageDuration(TRUE);
        m_bPlaybackDialogWithOption = FALSE;
    }
    const int before = g_regOptPlaybackBehavior.Get();
    if (RunOptionDialog(dialog, dimmer.get()) != IDOK) return;
    UpdatePlaybackModeText(g_regOptPlaybackBehavior.Get() != before);
    if (g_pPanelManager) g_pPanelManager->RoutePostMessage(kMsgRefreshBurnPanel, 0, 0, nullptr);
}

void CDisplayPanel::OnDeleteFirstPlayVideo() {
    if (!m_pTitleList) return;
    m_pTitleList->ClearFirstPlayFile();
    m_pFirstPlayFile.reset();
    PathToReadout(m_pFirstPlayReadout, L"");
    m_strFirstPlayPath.Empty();
    Enable(m_pDeleteFirstPlay, FALSE);
    Enable(m_pPlayFirstPlay, FALSE);
    if (g_pPanelManager) g_pPanelManager->RoutePostMessage(kMsgRefreshBurnPanel, 0, 0, nullptr);
    if (m_pCinebay) m_pCinebay->NotifyModified();
}

void CDisplayPanel::OnSafeZone() {
    if (m_pMenuAuthoring && m_pSafeZone) m_pMenuAuthoring->SetSafeZone(m_pSafeZone->GetCheck() ? TRUE : FALSE);
}

// The first-play path from the engine into the read-out; false when the engine has none.
bool CDisplayPanel::ReadFirstPlay() {
    wchar_t path[MAX_PATH] = L"";
    // Read-out, kept path and handle are reset together, so that nothing of an earlier video
    // remains when the engine reports none.
    if (!m_pTitleList || FAILED(m_pTitleList->GetFirstPlayFile(path, MAX_PATH))) {
        PathToReadout(m_pFirstPlayReadout, L"");
        m_strFirstPlayPath.Empty();
        m_pFirstPlayFile.reset();
        return false;
    }
    path[MAX_PATH - 1] = L'\0';
    PathToReadout(m_pFirstPlayReadout, path);
    m_strFirstPlayPath = path;
    HoldFile(m_pFirstPlayFile, m_strFirstPlayPath);
    return true;
}

// Takes the texts from the engine and enables the first-play buttons by whether it returned a
// path. If the page's music cannot be read, its read-out stays as it is.
void CDisplayPanel::UpdateMenuOptions() {
    LONGLONG menu = 0, page = 0;
    MenuMusicInfo info;
    if (m_pMenuAuthoring && SUCCEEDED(m_pMenuAuthoring->GetCurrentPage(&menu, &page)) &&
        SUCCEEDED(m_pMenuAuthoring->GetPageMusic(menu, page, &info)))
        PathToReadout(m_pMusicReadout, PathOf(info));
    const bool has = ReadFirstPlay();
    Enable(m_pDeleteFirstPlay, has);
    Enable(m_pPlayFirstPlay, has);
    if (g_pPanelManager)
        g_pPanelManager->RoutePostMessage(kMsgMenuOptionsLoaded, reinterpret_cast<WPARAM>(m_hWnd), 0, nullptr);
    AttachCallbacks();
}

void CDisplayPanel::UpdateReadouts() {
    if (!m_pMenuAuthoring) return;
    m_bSkipNextFormatRefresh = FALSE;
    // With the menu switched off only the panel's copy of the music is cleared. The engine's page
    // record is not touched, so the music shows again once the menu is back on.
    if (g_regIncludeMenu.Get()) {
        LONGLONG menu = 0, page = 0;
        MenuMusicInfo info;
        if (SUCCEEDED(m_pMenuAuthoring->GetCurrentPage(&menu, &page)))
            m_pMenuAuthoring->GetPageMusic(menu, page, &info);
        m_strMusicPath = PathOf(info);
        PathToReadout(m_pMusicReadout, m_strMusicPath);
        HoldFile(m_pMusicFile, m_strMusicPath);
    } else {
        PathToReadout(m_pMusicReadout, L"");
        m_strMusicPath.Empty();
        m_pMusicFile.reset();
    }
    if (m_pTitleList) ReadFirstPlay();
    UpdatePlaybackModeText(FALSE);
    // Deleting and playing need all three: the menu included, nothing playing, and a path to act
    // on.
    const BOOL enabled = g_regIncludeMenu.Get() && IsIdle();
    Enable(m_pDeleteMusic, enabled && !m_strMusicPath.IsEmpty());
    Enable(m_pDeleteFirstPlay, enabled && !m_strFirstPlayPath.IsEmpty());
    Enable(m_pPlayFirstPlay, enabled && !m_strFirstPlayPath.IsEmpty());
}

// Works in two passes: a sweep sets the children by the idle state, then single controls get their
// own rules. The second pass overrides the first, so the order must stay. Without the template
// library no control is changed.
void CDisplayPanel::UpdateControlStates() {
    if (!m_pTemplateLibrary) return;
    const BOOL idle = IsIdle();
    const BOOL menuOn = g_regIncludeMenu.Get() ? TRUE : FALSE;
    // The sweep leaves these windows alone; entries for controls the layout lacks are null and
    // match nothing.
    const HWND kept[] = {
        m_pNavPlay ? m_pNavPlay->GetSafeHwnd() : nullptr,
        m_pNavPause ? m_pNavPause->GetSafeHwnd() : nullptr,
        m_pNavStop ? m_pNavStop->GetSafeHwnd() : nullptr,
        m_pNavPrevChapter ? m_pNavPrevChapter->GetSafeHwnd() : nullptr,
        m_pNavNextChapter ? m_pNavNextChapter->GetSafeHwnd() : nullptr,
        m_pNavFastForward ? m_pNavFastForward->GetSafeHwnd() : nullptr,
        m_pNavVolume ? m_pNavVolume->GetSafeHwnd() : nullptr,
        m_volumeSlider.GetSafeHwnd(),
        m_pDeleteFirstPlay ? m_pDeleteFirstPlay->GetSafeHwnd() : nullptr,
        m_pPlayFirstPlay ? m_pPlayFirstPlay->GetSafeHwnd() : nullptr,
        m_pMusicLabel ? m_pMusicLabel->GetSafeHwnd() : nullptr,
        m_pFirstPlayLabel ? m_pFirstPlayLabel->GetSafeHwnd() : nullptr,
    };
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        bool skip = false;
        for (HWND k : kept) skip = skip || (k && k == child);
        if (skip) continue;
        // FromHandlePermanent finds only windows that have a lasting MFC object, whose class
        // Enable needs to recognise a button. The others are enabled by handle.
        if (CWnd* wnd = CWnd::FromHandlePermanent(child)) Enable(wnd, idle);
        else ::EnableWindow(child, idle);
    }
    Enable(m_pNavStop, m_bTitlePlaying);
    Enable(m_pNavPrevChapter, FALSE);
    Enable(m_pNavNextChapter, FALSE);
    // Fast forward stays off during the first-play preview even if a title is playing.
    Enable(m_pNavFastForward, m_bTitlePlaying && !m_bFirstPlayPreview);
    // Depends on the menu alone, so the safe zone can still be switched during playback, undoing
    // what the sweep set.
    Enable(m_pSafeZone, menuOn);
    const BOOL on = idle && menuOn;
    // The list turns the button pointers into CWnd*; Enable passes over any that are null.
    for (CWnd* b : std::initializer_list<CWnd*>{m_pBgMusic, m_pPloomMusic, m_pFirstPlayVideo, m_pPlaybackModeButton})
        Enable(b, on);
    // These three also need a path, on top of the idle state and the menu, which matches the rule
    // in UpdateReadouts.
    Enable(m_pDeleteMusic, on && !m_strMusicPath.IsEmpty());
    Enable(m_pDeleteFirstPlay, on && !m_strFirstPlayPath.IsEmpty());
    Enable(m_pPlayFirstPlay, on && !m_strFirstPlayPath.IsEmpty());
}
