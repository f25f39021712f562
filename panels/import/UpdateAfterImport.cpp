// The updates after an import: the quality profile applied to the new titles, the display
// refreshed and the engine's menus regenerated, under the page's progress dialog. The full
// update (after a project load) also looks for the first-play video and every menu page's music
// and offers a missing one in the missing-clip dialog.
#include "panels/import/ImportTitlePanel.h"

#include "panels/main/MainPanel.h"
#include "panels/main/PanelManager.h"

#include "burn/ProgressDlg.h"

#include "core/LangStringTable.h"
#include "core/MediaInfo.h"
#include "core/MessagePump.h"
#include "core/ModuleMessages.h"
#include "core/Paths.h"
#include "core/SafeFormat.h"
#include "platform/base/Com.h"
#include "platform/base/Result.h"
#include "project/Cinebay.h"
#include "res/resource.h"
#include "skin/MissingClipDlg.h"

#include <shlwapi.h>

#include <cwchar>
#include <new>

namespace {

// The wait of the menu job and the last look at a finished bar.
constexpr DWORD kJobPollMs = 200;
constexpr DWORD kFinishedBarMs = 200;
constexpr ULONGLONG kJobShowAfterMs = 1000;
// The disc type whose menus never start with a root menu.
constexpr LONG kDiscTypeWithoutRoot = 5;
// The page group only the post-import update walks.
constexpr LONGLONG kSubtitleMenuKind = -3;

// Lets a negative count from the engine size a vector and enter a sum as 0.
LONG NonNegative(LONG value) { return value < 0 ? 0 : value; }

void RouteSend(UINT message, WPARAM wParam, LPARAM lParam) {
    if (g_pPanelManager) g_pPanelManager->RouteSendMessage(message, wParam, lParam, nullptr);
}

// The drive and folder of path, with the closing backslash.
CString DriveAndFolder(const CString& path) {
    WCHAR folder[MAX_PATH] = L"";
    // A failed copy or a path with nothing to strip gives an empty string, which
    // FindInMissingClipFolder reads as no folder remembered. "D:\Music\a.mp3" gives "D:\Music\".
    if (rf::CopyBounded(folder, MAX_PATH, path) || !::PathRemoveFileSpecW(folder)) return CString();
    return AddBackslash(folder);
}

// The file's duration from the media-duration component, which takes the path in the ANSI code
// page; a path that code page cannot spell exactly is not asked about.
bool ReadMusicDuration(const CString& path, LONGLONG* duration) {
    char ansi[MAX_PATH * 2] = "";
    BOOL lossy = FALSE;
    // Without WC_NO_BEST_FIT_CHARS a letter could quietly become a similar one and the name of
    // another file be asked about. The length -1 converts the closing null too; a result too long
    // for the buffer returns 0 and ends in false.
    const int n = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, path, -1, ansi, sizeof(ansi), nullptr, &lossy);
    if (n <= 0 || lossy) return false;
    rf::ComPtr<IMediaDuration> component;
    if (FAILED(::CoCreateInstance(CLSID_AudioPreviewPlayer, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IMediaDuration),
                                  component.put_void())) ||
        !component)
        return false;
    // The caller's variable is written only after both calls succeed with a value of 0 or more, so
    // on failure it keeps what the caller put there.
    LONGLONG value = 0;
    if (FAILED(component->Open(ansi, 0)) || FAILED(component->GetDuration(&value)) || value < 0) return false;
    *duration = value;
    return true;
}

}  // namespace

// ---- The dialog ----

BOOL CImportTitlePanel::PrepareUpdateDialog() {
    // Needs m_pProgress to exist already. Mode 3 with m_bDone FALSE marks a running update;
    // CheckFirstPlayFile and CheckAllMenuPages refuse to work without it, so both are set only
    // once the dialog's window is there.
    m_bSingleClip = TRUE;
    if (!m_pProgress->Create(IDD_PROGRESS, this)) return FALSE;
    m_pProgress->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    m_pProgress->SetWindowText(FormatString(L"%s [%d%%]", m_strCaptionCheckData, 0));
    m_pProgress->ShowBar(FALSE, SW_SHOW);
    m_pProgress->ShowBar(TRUE, SW_HIDE);
    m_pProgress->EnableCancel(FALSE);
    m_pProgress->SetFocus();
    m_pProgress->CenterWindow();
    m_pProgress->Show(SW_SHOW);
    m_bDone = FALSE;
    m_nCallbackMode = 3;
    m_pProgress->UpdateWindow();
    return TRUE;
}

// Shows the text in m_strUpdateStep, so a step sets that before calling. Without a dialog window
// it does nothing, which lets the steps call it even after the dialog has gone.
void CImportTitlePanel::ShowUpdateProgress(int percent) {
    if (!m_pProgress || !m_pProgress->GetSafeHwnd()) return;
    m_pProgress->SetText(m_strUpdateStep, FALSE);
    m_pProgress->SetWindowText(FormatString(L"%s [%d%%]", m_strCaptionCheckData, percent));
    m_pProgress->SetPos(percent, FALSE);
}

// Undoes BeginWaitCursor and PrepareUpdateDialog. With m_bDone TRUE, a profile callback that still
// comes in unregisters itself instead of touching the destroyed dialog.
void CImportTitlePanel::EndUpdateDialog() {
    EndWaitCursor();
    m_pProgress.reset();
    m_bDone = TRUE;
    m_nCallbackMode = 0;
}

// ---- The steps ----

void CImportTitlePanel::OnProfileProgress(void* context, int percent, const wchar_t*) {
    auto* page = static_cast<CImportTitlePanel*>(context);
    if (!page) return;
    static const CString caption = LangText(L"IDS_UPDATING_DATA_TITLEPROFILE_CAPTION");
    const int start = page->m_nProfileProgressStart;
    const int end = page->m_nProfileProgressEnd;
    // Maps the profile's own 0-100 into the range ApplyProfileStep was given: 50 percent within 10
    // to 50 shows as 30.
    const int p = static_cast<int>(start + (end - start) * static_cast<double>(percent) / 100.0);
    CProgressDlg* dialog = page->m_pProgress.get();
    if (!dialog || !dialog->GetSafeHwnd() || page->m_bDone) {
        // The run is over: nothing is left to show the profile's progress in.
        Cinebay::SetProfileProgressCallback(nullptr, nullptr);
        return;
    }
    if (page->m_nCallbackMode == 3) {
        dialog->SetText(caption, FALSE);
        dialog->SetWindowText(FormatString(L"%s [%d%%]", page->m_strCaptionCheckData, p));
        dialog->SetPos(p, FALSE);
    }
    // Keeps the windows responding while ApplyProfile runs. A handler run here may end the dialog,
    // so the local pointer must not be used after this call.
    PumpQueuedMessages();
}

void CImportTitlePanel::ApplyProfileStep(int startPercent, int endPercent, bool withClipProgress) {
    // The range is stored before the callback is registered, since OnProfileProgress reads it at
    // each call.
    m_nProfileProgressStart = startPercent;
    m_nProfileProgressEnd = endPercent;
    if (!m_pCinebay) return;
    Cinebay::SetProfileProgressCallback(&CImportTitlePanel::OnProfileProgress, this);
    rf::ComPtr<IOXUMediaList> media;
    if (withClipProgress) m_pCinebay->QueryEngine(&media);
    if (media) media->SetProgressCallback(&CImportTitlePanel::OnSceneDetectProgress, this);
    m_pCinebay->ApplyProfile(true);
    // The callbacks hold a bare pointer to this page, so they are taken back as soon as
    // ApplyProfile returns.
    if (media) media->SetProgressCallback(nullptr, nullptr);
    Cinebay::SetProfileProgressCallback(nullptr, nullptr);
}

// Starts the engine's menu job and polls it to its end, showing its percentage as percent * scale
// / 100 + offset. With 49 and 50, a job at 60 percent shows 79 and a finished one 99; the caller
// sets the 100 itself.
void CImportTitlePanel::RunMenuJob(int scale, int offset) {
    rf::ComPtr<IOXUMenuAuthoring> menus;
    if (m_pCinebay) m_pCinebay->QueryEngine(&menus);
    if (!menus) return;
    menus->SuspendUpdates(0);
    menus->StartPendingJob();
    const ULONGLONG start = ::GetTickCount64();
    // The messages pumped in the loop can end the update or destroy the dialog, so these
    // conditions are tested again on each turn, before the dialog is used.
    while (!menus->IsJobDone() && !m_bDone && m_pProgress && m_pProgress->GetSafeHwnd()) {
        if (::GetTickCount64() - start >= kJobShowAfterMs) m_pProgress->ShowWindow(SW_SHOW);
        LONG percent = menus->GetJobPercent();
        percent = percent < 0 ? 0 : (percent > 100 ? 100 : percent);
        ShowUpdateProgress(percent * scale / 100 + offset);
        PumpQueuedMessages();
        ::Sleep(kJobPollMs);
    }
    // The loop may have stopped because the update ended, not the job; the job must not run on
    // without it. SuspendUpdates(1) follows in either case.
    if (!menus->IsJobDone()) menus->CancelJob();
    menus->SuspendUpdates(1);
}

BOOL CImportTitlePanel::FindInMissingClipFolder(LPCWSTR file, CString* found) const {
    // A file of the same name in the folder the user chose last is taken without asking.
    if (m_strMissingClipFolder.IsEmpty() || !IsExistingFolder(m_strMissingClipFolder)) return FALSE;
    const CString candidate = AddBackslash(m_strMissingClipFolder) + ::PathFindFileNameW(file);
    // Paths of MAX_PATH characters or more would not fit the fixed buffers they are copied to
    // later, such as the one in MenuMusicInfo.
    if (candidate.GetLength() >= MAX_PATH || !IsExistingFile(candidate)) return FALSE;
    *found = candidate;
    return TRUE;
}

// Turns the dialog's answer into a kMissing code; newPath is written only with kMissingBrowsed.
// For kMissingKept the callers neither set nor clear anything, so the project keeps its old path.
int CImportTitlePanel::AskMissingFile(LPCWSTR message, LPCWSTR file, CString* newPath) {
    CMissingClipDlg dialog(message, file, this);
    const INT_PTR answer = dialog.DoModal();
    if (answer == IDOK) {
        CString chosen;
        dialog.GetNewPath(&chosen);
        // A path the engine's buffers would cut is no answer.
        if (chosen.IsEmpty() || chosen.GetLength() >= MAX_PATH || !IsExistingFile(chosen)) return kMissingKept;
        // From now on FindInMissingClipFolder tries this folder first, so one choice can settle
        // several files that were moved together.
        m_strMissingClipFolder = DriveAndFolder(chosen);
        *newPath = chosen;
        return kMissingBrowsed;
    }
    if (answer == IDC_BUTTON_IGNOREALL) return kMissingIgnoreAll;
    if (answer == IDC_BUTTON_IGNORE) return kMissingIgnore;
    return kMissingClosed;
}

// Looks in the remembered folder first and asks only if the file is not there. The index after the
// bar is cut off before, as it is not part of the file's name.
int CImportTitlePanel::ResolveMissingUpdateFile(LPCWSTR missing, CString* newPath) {
    const CString file = SplitIndexedPath(missing);
    if (FindInMissingClipFolder(file, newPath)) return kMissingFound;
    CString message;
    message.LoadString(IDS_MISSING_FILE_MESSAGE);
    const int action = AskMissingFile(message, file, newPath);
    // The callers test for 2 before they come here, so no further dialog opens until
    // UpdateAfterImport sets the value back to 0.
    if (action == kMissingIgnoreAll) m_nIgnoreAll = 2;
    // The update treats a closed dialog as Ignore.
    return action == kMissingClosed ? kMissingIgnore : action;
}

HRESULT CImportTitlePanel::CheckFirstPlayFile(int, int endPercent) {
    if (!m_pCinebay) return E_INVALIDARG;
    if (!m_pProgress || m_bDone || m_nCallbackMode != 3) return E_UNEXPECTED;
    rf::ComPtr<IOXUTitleList> titles;
    m_pCinebay->QueryEngine(&titles);
    if (!titles) return E_UNEXPECTED;
    WCHAR firstPlay[MAX_PATH] = L"";
    // A path that does not end within the buffer would be looked for cut: it is left alone.
    if (SUCCEEDED(titles->GetFirstPlayFile(firstPlay, MAX_PATH)) && wcsnlen(firstPlay, MAX_PATH) < MAX_PATH) {
        // "path|index" names the file before the bar.
        if (firstPlay[0] && !IsExistingFile(SplitIndexedPath(firstPlay))) {
            CString newPath;
            // After Ignore All the remembered folder is not searched either; the missing video is
            // cleared at once.
            const int action = m_nIgnoreAll == 2 ? kMissingIgnoreAll : ResolveMissingUpdateFile(firstPlay, &newPath);
            if (action == kMissingFound || action == kMissingBrowsed) titles->SetFirstPlayFile(newPath, 2);
            else if (action == kMissingIgnore || action == kMissingIgnoreAll) titles->ClearFirstPlayFile();
        }
    }
    m_strUpdateStep = LangText(L"IDS_UPDATING_DATA_TITLEPROFILE_CAPTION");
    ShowUpdateProgress(endPercent);
    return S_OK;
}

// The kind is -1 for the root menu, -2 for the titles menu, -3 for the subtitle pages, and from 0
// on the number of a title whose chapter pages are meant. A page that cannot be read is passed
// over with S_OK, and the bar moves on all the same.
HRESULT CImportTitlePanel::CheckMenuPageMusic(LONGLONG kind, LONGLONG index, int percent) {
    rf::ComPtr<IOXUMenuAuthoring> menus;
    if (m_pCinebay) m_pCinebay->QueryEngine(&menus);
    MenuPageInfo page;
    if (menus && SUCCEEDED(menus->GetPageInfo(kind, index, &page, 0))) {
        MenuMusicInfo music;
        menus->GetPageMusic(kind, index, &music);
        // Tested before the path is used as a string: without a null within the buffer, reading
        // would run past its end.
        const bool whole = wcsnlen(music.wszPath, MAX_PATH) < MAX_PATH;
        if (whole && music.wszPath[0] && !IsExistingFile(SplitIndexedPath(music.wszPath))) {
            if (m_nIgnoreAll == 2) {
                menus->ClearPageMusic(kind, index, 0);
            } else {
                CString newPath;
                const int action = ResolveMissingUpdateFile(music.wszPath, &newPath);
                // The new path has to fit into the record before that goes back to the engine; if
                // the copy fails, the page's music stays as it was.
                if ((action == kMissingFound || action == kMissingBrowsed) &&
                    !rf::CopyBounded(music.wszPath, MAX_PATH, newPath)) {
                    // A file the user chose gets its length from the duration component.
                    if (action == kMissingBrowsed) {
                        LONGLONG duration = 0;
                        // The old range belonged to another file, so it is dropped; if the new
                        // length cannot be read, it stays 0. A file found by name in the
                        // remembered folder keeps the old range.
                        music.llBegin = 0;
                        music.llEnd = 0;
                        music.llDuration = 0;
                        if (ReadMusicDuration(newPath, &duration)) music.llEnd = music.llDuration = duration;
                    }
                    menus->SetPageMusic(kind, index, &music, 0);
                } else if (action == kMissingIgnore || action == kMissingIgnoreAll) {
                    menus->ClearPageMusic(kind, index, 0);
                    if (m_pCinebay) m_pCinebay->ApplyDefaultMenuTemplate();
                }
            }
        }
    }
    m_strUpdateStep = LangText(L"IDS_CHECKING_MENUPAGES_CAPTION");
    ShowUpdateProgress(percent);
    return S_OK;
}

// Counts the pages first, then gives each an equal share of the range. From 50 to 70 with a root
// page, one titles page and two titles with 3 and 5 chapter pages, the total is 10 and the step 2:
// the root ends at 52, the titles page at 54, the titles at 60 and 70.
HRESULT CImportTitlePanel::CheckAllMenuPages(int startPercent, int endPercent) {
    if (!m_pCinebay) return E_INVALIDARG;
    if (!m_pProgress || m_bDone || (m_nCallbackMode != 2 && m_nCallbackMode != 3)) return E_UNEXPECTED;
    rf::ComPtr<IOXUTitleList> titles;
    rf::ComPtr<IOXUMenuAuthoring> menus;
    rf::ComPtr<IOXUEngine> engine;
    m_pCinebay->QueryEngine(&titles);
    m_pCinebay->QueryEngine(&menus);
    m_pCinebay->QueryEngine(&engine);
    if (!titles || !menus || !engine) return E_UNEXPECTED;

    MenuPageInfo root;
    const bool withRoot = SUCCEEDED(menus->GetPageInfo(-1, 0, &root, 0)) && root.dwPageFlag == 1 &&
                          engine->GetDiscType() != kDiscTypeWithoutRoot;
    const LONG titleCount = NonNegative(titles->GetTitleCount());
    std::vector<LONG> chapterPages(static_cast<size_t>(titleCount));
    LONGLONG chapterSum = 0;
    // The inner assignment keeps each title's count for the walk below while the sum grows, so the
    // walk covers just the pages the step was worked out from.
    for (LONG t = 0; t < titleCount; ++t) chapterSum += chapterPages[static_cast<size_t>(t)] = NonNegative(menus->GetPageCount(t));
    const LONG extraPages = m_nCallbackMode == 3 ? NonNegative(menus->GetPageCount(kSubtitleMenuKind)) : 0;
    const LONG titlePages = NonNegative(menus->GetPageCount(withRoot ? -2 : -1));
    const LONGLONG total = (withRoot ? 1 : 0) + titlePages + chapterSum + extraPages;
    // Without pages the step is 0, which avoids dividing by zero.
    const float step = total > 0 ? static_cast<float>(endPercent - startPercent) / static_cast<float>(total) : 0.0f;

    int p = startPercent;
    // The pages of one kind, each at its own share; the bar then moves on by the whole group.
    auto walk = [&](LONGLONG kind, LONG count) {
        for (LONG i = 0; i < count; ++i) {
            // The missing-clip dialog runs a message loop of its own, so the progress dialog may
            // be gone by the next page. False makes the whole check end with E_UNEXPECTED.
            if (!m_pProgress) return false;
            CheckMenuPageMusic(kind, i, static_cast<int>(static_cast<float>(p) + step * static_cast<float>(i + 1)));
        }
        p += static_cast<int>(step * static_cast<float>(count));
        return m_pProgress != nullptr;
    };
    bool going = true;
    if (withRoot) {
        p = static_cast<int>(static_cast<float>(startPercent) + step);
        CheckMenuPageMusic(-1, 0, p);
    }
    // Without a root menu the titles-menu pages are counted by the root kind.
    going = m_pProgress && walk(-2, titlePages);
    if (going && chapterSum > 0) {
        for (LONG t = 0; t < titleCount && going; ++t) going = walk(t, chapterPages[static_cast<size_t>(t)]);
    }
    if (going) going = walk(kSubtitleMenuKind, extraPages);
    if (!going) return E_UNEXPECTED;
    // The casts drop a fraction per group, so the bar can stop short: three groups of one page
    // between 50 and 70 have a step of 6.67 and reach 56, 62 and 68. This closes the gap.
    if (p != endPercent) {
        m_strUpdateStep = LangText(L"IDS_CHECKING_MENUPAGES_CAPTION");
        ShowUpdateProgress(endPercent);
    }
    return S_OK;
}

// ---- The update ----

HRESULT CImportTitlePanel::UpdateAfterImport(UINT menuMode, int refresh) {
    m_bSingleClip = FALSE;
    EndImportProgress();
    // An Ignore All holds for one update; the folder chosen for missing files is kept for the
    // next.
    m_nIgnoreAll = 0;
    // Destroys an old dialog before the new one is built; the next line alone would construct the
    // new one first.
    m_pProgress.reset();
    m_pProgress.reset(new (std::nothrow) CProgressDlg(this));
    if (!m_pProgress) return E_FAIL;
    BeginWaitCursor();
    if (!PrepareUpdateDialog()) {
        // EndUpdateDialog is not reached on this path, so the wait cursor is given back here.
        EndWaitCursor();
        m_pProgress.reset();
        return E_FAIL;
    }
    PumpQueuedMessages();
    const CString titleProfileStep = LangText(L"IDS_UPDATING_DATA_TITLEPROFILE_CAPTION");
    m_strUpdateStep = titleProfileStep;
    ShowUpdateProgress(0);
    const LPARAM refreshFlags = static_cast<LPARAM>(refresh & 0xFFFF);

    if (menuMode == 0) {
        PumpQueuedMessages();
        ApplyProfileStep(0, 50);
        PumpDuePaints();
        RouteSend(kMsgRefreshPreview, reinterpret_cast<WPARAM>(m_hWnd), refreshFlags);
        m_strUpdateStep = LangText(L"IDS_UPDATING_MENUPAGES_CAPTION");
        ShowUpdateProgress(50);
        RunMenuJob(49, 50);
        PumpQueuedMessages();
        ShowUpdateProgress(100);
        PumpQueuedMessages();
        ::Sleep(kFinishedBarMs);
        EndUpdateDialog();
        return S_OK;
    }

    m_strUpdateStep = titleProfileStep;
    CheckFirstPlayFile(0, 10);
    ShowUpdateProgress(10);
    ApplyProfileStep(10, 50);
    m_strUpdateStep = LangText(L"IDS_CHECKING_MENUPAGES_CAPTION");
    CheckAllMenuPages(50, 70);
    ShowUpdateProgress(70);
    PumpDuePaints();
    RouteSend(kMsgRefreshPreview, reinterpret_cast<WPARAM>(m_hWnd), refreshFlags);
    m_strUpdateStep = LangText(L"IDS_UPDATING_MENUPAGES_CAPTION");
    ShowUpdateProgress(70);
    RunMenuJob(29, 70);
    RouteSend(kMsgUpdateDisplay, reinterpret_cast<WPARAM>(m_hWnd), 0);
    PumpDuePaints();
    ShowUpdateProgress(100);
    PumpQueuedMessages();
    ::Sleep(kFinishedBarMs);
    EndUpdateDialog();

    // The entries the project marks for it get their page's template again.
    rf::ComPtr<IOXUMenuAuthoring> menus;
    rf::ComPtr<IOXUProjectStore> store;
    rf::ComPtr<IOXUTemplateLibrary> library;
    if (m_pCinebay) {
        m_pCinebay->QueryEngine(&menus);
        m_pCinebay->QueryEngine(&store);
        m_pCinebay->QueryEngine(&library);
    }
    if (store) {
        const LONG entries = store->GetEntryCount();
        for (LONG i = 0; i < entries; ++i) {
            ProjectStoreEntry entry;
            store->GetEntry(i, &entry);
            // Runs after the dialog has closed. ReapplyTemplate is given no page, so
            // SetCurrentPage has to come right before it for each entry; the pages are committed
            // once, after the loop.
            if (entry.dwKind != ProjectStoreEntry::kReapply) continue;
            if (menus) menus->SetCurrentPage(entry.llHandle, entry.llValue);
            if (library) library->ReapplyTemplate(0, 0, 3, 0);
        }
    }
    if (menus) menus->CommitPages(1);
    if (g_pPanelManager)
        g_pPanelManager->RoutePostMessage(kMsgRefreshPreview, reinterpret_cast<WPARAM>(m_hWnd), kRefreshPreviewRunJob,
                                          nullptr);
    if (menus) menus->SuspendUpdates(1);
    return S_OK;
}
