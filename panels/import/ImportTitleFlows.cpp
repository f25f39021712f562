// Host projects and dropped files. The import-projects button (OnImportProjects) asks for a
// project file and ImportProject has the main panel load it into the open disc (6625) while the
// engine reports through OnLoadMediaProgress and OnLoadTitleProgress: progress, missing clips,
// a TV-format conflict and the end of the load, which runs the completion (profile, menu pages,
// display, menu job). The drop handler (ImportDroppedFiles) sorts the host's dropped files into
// projects, template packages and videos and runs their imports on the page that does each. The
// title actions: ImportTitleActions.cpp; the clip import: ImportVideos.cpp; the post-import
// update, the profile progress and the menu job: UpdateAfterImport.cpp.
#include "panels/import/ImportTitlePanel.h"

#include "panels/import/TitleScroll.h"
#include "panels/main/AuthorPanel.h"
#include "panels/main/MainPanel.h"
#include "panels/main/PanelManager.h"

#include "audio/SmartSoundHelper.h"
#include "burn/ProgressDlg.h"

#include "core/FileFilters.h"
#include "core/LangStringTable.h"
#include "core/MessagePump.h"
#include "core/ModuleMessages.h"
#include "core/OptionValues.h"
#include "core/Paths.h"
#include "core/RegValue.h"
#include "core/SafeFormat.h"
#include "core/SettingsKey.h"
#include "platform/base/Com.h"
#include "platform/base/Result.h"
#include "project/Cinebay.h"
#include "project/EngineRecords.h"
#include "project/TitleLimits.h"
#include "res/resource.h"
#include "skin/GFileDialog.h"

#include <shellapi.h>
#include <shlwapi.h>

#include <cstring>
#include <cwchar>
#include <new>

namespace {

// Pauses in milliseconds, in the order a project import meets them from outside in: after the load
// message returns, between dropped projects, before the profile step, on the title list's 51%
// caption, and before the final 100%.
constexpr DWORD kAfterLoadMs = 50;
constexpr DWORD kAfterProjectMs = 50;
constexpr DWORD kBeforeProfileMs = 100;
constexpr DWORD kTitleProfileMs = 300;
constexpr DWORD kFinishedLoadMs = 200;
// The engine's load events.
constexpr LONG kEventTvFormat = 1;
// The two load callbacks number their events separately. They share 9 for the end of the load, but
// a missing clip is 4 or 5 from the media list and 3 or 4 from the title list, so a case cannot be
// copied from one switch to the other.
constexpr LONG kEventAudioFileInfo = 8;
constexpr LONG kEventLoadDone = 9;
// The engine's answers to ResolveMissingFile: use this path, ignore this clip, ignore all, the
// dialog closed.
constexpr LONG kResolveUse = 0;
constexpr LONG kResolveIgnore = 1;
constexpr LONG kResolveIgnoreAll = 2;
constexpr LONG kResolveClosed = 3;
// The title kinds with a media-list thumbnail, and the slide show's.
constexpr LONG kSlideShowKind = 2;
// The drop handler's page positions.
constexpr int kImportPosition = 0;
constexpr int kMenuPosition = 1;
// Stands for the disc-setting page and also for the case that none of the three known pages shows.
constexpr int kOtherPosition = 2;
// Byte offset of the path in the title list's missing-clip record. The title number fills the
// first four bytes; the bytes between are not read.
constexpr size_t kMissingClipPathOffset = 12;

void RouteSend(UINT message, WPARAM wParam, LPARAM lParam) {
    if (g_pPanelManager) g_pPanelManager->RouteSendMessage(message, wParam, lParam, nullptr);
}

void RoutePost(UINT message, WPARAM wParam, LPARAM lParam) {
    if (g_pPanelManager) g_pPanelManager->RoutePostMessage(message, wParam, lParam, nullptr);
}

// The same kinds as IsMediaKind in the title actions. Both decide which titles take their picture
// from the media list, so a new kind has to go into both.
bool IsMediaTitleKind(LONG kind) { return kind == 0 || kind == 1 || kind == 4 || kind == 6; }

bool IsShown(LPCWSTR name) {
    const HWND page = g_pPanelManager ? g_pPanelManager->GetPanelWnd(name) : nullptr;
    return page && ::IsWindowVisible(page);
}

// FromHandlePermanent finds just the windows MFC already wraps and makes no temporary object, so a
// missing panel, or a window of another class, comes back as null.
CAuthorPanel* RegisteredAuthorPanel() {
    const HWND author = g_pPanelManager ? g_pPanelManager->GetPanelWnd(kAuthorPanelName) : nullptr;
    return DYNAMIC_DOWNCAST(CAuthorPanel, author ? CWnd::FromHandlePermanent(author) : nullptr);
}

// The kinds of dropped file.
enum class DropKind { kProject, kPackage, kVideo, kRefused };

// By the extension with its dot, lower-cased: ".fws" a project, ".qsm" a package, any other that
// the video filter holds (a plain substring search) a video. A folder, or a name without an
// extension, is no video: an empty extension is found in any filter.
DropKind SortDroppedFile(const WCHAR* path, const CString& videoFilter) {
    WCHAR extension[_MAX_EXT] = L"";
    // The split fails when the extension does not fit the buffer, and the file is then refused.
    if (_wsplitpath_s(path, nullptr, 0, nullptr, 0, nullptr, 0, extension, _MAX_EXT) != 0) return DropKind::kRefused;
    CString lower = extension;
    lower.MakeLower();
    if (lower == L".fws") return DropKind::kProject;
    if (lower == L".qsm") return DropKind::kPackage;
    // Find is case-sensitive, so the lower-cased extension matches entries the filter holds in
    // lower case. The length test drops a name that ends in a bare dot. The folder test comes
    // last, so the disk is asked just for names that passed the filter.
    if (lower.GetLength() > 1 && videoFilter.Find(lower) >= 0 && !IsExistingFolder(path)) return DropKind::kVideo;
    return DropKind::kRefused;
}

}  // namespace

// ---- The import-projects button ----

INT_PTR CImportTitlePanel::AskProjectFile(CString* path) {
    // The dialog wants the default extension without its dot ("x..fws" otherwise).
    CString extension = L"fws";
    if (!m_strLastProjectPath.IsEmpty()) {
        // For a path without an extension this yields an empty string, and the dialog then gets no
        // default extension at all.
        extension = ::PathFindExtensionW(m_strLastProjectPath);
        extension.TrimLeft(L'.');
    }
    CGFileDialog dialog(TRUE, extension.IsEmpty() ? nullptr : static_cast<LPCWSTR>(extension), m_strLastProjectPath,
                        OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, LangText(L"IDS_PROJECT_TIPS"), nullptr);
    const INT_PTR answer = dialog.DoModal();
    // The caller's string is written on OK alone; after Cancel it is as it was.
    if (answer == IDOK) *path = dialog.GetPathName();
    return answer;
}

void CImportTitlePanel::OnImportProjects() {
    if (!m_pCinebay) return;
    LockScope lock;
    // An Ignore All answered in an earlier run must not silence the questions of this one.
    m_nIgnoreAll = 0;
    CString path;
    if (AskProjectFile(&path) != IDOK) return;
    // Remembered before the import is tried, so the next dialog starts from this file even when
    // the load is refused.
    m_strLastProjectPath = path;
    if (path.IsEmpty()) {
        Box(this, L"The path name is invalid. Please check!", L"Error", MB_OK);
        return;
    }
    rf::ComPtr<IOXUTitleList> titles;
    m_pCinebay->QueryEngine(&titles);
    // The engine's count is preferred, with the page's cached one as the fallback. ImportProject
    // re-reads m_nTitleCount near its end, after the load, so a refused file does not raise it and
    // the host hears nothing.
    const int before = titles ? titles->GetTitleCount() : m_nTitleCount;
    ImportProject(path, TRUE);
    if (m_nTitleCount > before) {
        RoutePost(kMsgRefreshBurnPanel, 0, 0);
        m_pCinebay->NotifyHost(kHostEventTitleCount, m_nTitleCount, 0);
        m_pCinebay->NotifyModified();
    }
}

// ---- The project import ----

BOOL CImportTitlePanel::PrepareLoadDialog(const CString& path) {
    // m_pProgress must already hold a dialog object; this creates its window. On failure the file
    // name and m_bSingleClip are already set, and the caller puts the flag back.
    m_strCurrentFile = path;
    m_bSingleClip = TRUE;
    if (!m_pProgress->Create(IDD_PROGRESS, this)) return FALSE;
    m_pProgress->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    m_pProgress->SetWindowText(m_strTooltipImportProjects);
    m_pProgress->Show(SW_SHOW);
    m_pProgress->ShowBar(FALSE, SW_SHOW);
    // A project load has one bar and no Cancel, so the second bar is hidden and the button
    // disabled.
    m_pProgress->ShowBar(TRUE, SW_HIDE);
    m_pProgress->EnableCancel(FALSE);
    m_pProgress->SetFocus();
    m_pProgress->CenterWindow();
    m_bDone = FALSE;
    // 2 marks a project load, as 1 marks a package run. With m_bDone FALSE, a nonzero mode and a
    // live dialog make ImportDroppedFiles refuse a drop.
    m_nCallbackMode = 2;
    return TRUE;
}

// Checks the file and the room on the disc, asks about the project's menu, then has the main panel
// load it while the callbacks drive the dialog. Titles the load added are those from the old count
// up, and they are appended to the list. With notify FALSE the caller must report the new count to
// the host itself.
HRESULT CImportTitlePanel::ImportProject(LPCWSTR path, BOOL notify) {
    if (!path) return E_UNEXPECTED;
    rf::ComPtr<IOXUMenuAuthoring> menus;
    rf::ComPtr<IOXUMediaList> media;
    if (m_pCinebay) {
        m_pCinebay->QueryEngine(&menus);
        m_pCinebay->QueryEngine(&media);
    }
    if (!menus || !media) return E_UNEXPECTED;

    // The last extension, its dots dropped, in lower case.
    CString extension = ::PathFindExtensionW(path);
    extension.Remove(L'.');
    extension.MakeLower();
    // The "dwp" extension is accepted here too, although the drop handler sorts just ".fws" files
    // into projects.
    if (extension != L"fws" && extension != L"dwp") {
        Box(GetAppMainWnd(), FormatString(L"%s\n\n%s", path, LangText(L"IDS_IMPORT_FILEFORMAT_ERROR")),
            LangText(L"IDS_MSG_CAPTION_ERROR"), MB_OK);
        return E_FAIL;
    }

    rf::ComPtr<IOXUTitleList> titles;
    m_pCinebay->QueryEngine(&titles);
    const int limit = GetDiscItemLimit(menus.get());
    const int count = titles ? titles->GetTitleCount() : 0;
    // There must be room for at least one more title. With a limit of 99, a disc of 98 passes (99
    // > 99 is false) and a disc of 99 is refused.
    if (count + 1 > limit) {
        Box(this, FormatIdsNumber(LangText(L"IDS_BURN_EXCEED_TITLE_COUNT"), limit).c_str(),
            LangText(L"IDS_PRODUCT_NAME"), MB_ICONEXCLAMATION);
        return E_FAIL;
    }
    if (!*path) return S_OK;

    EndImportProgress();
    m_bSingleClip = FALSE;
    m_pProgress.reset(new (std::nothrow) CProgressDlg(this));
    if (!m_pProgress) return E_FAIL;

    rf::ComPtr<IOXUProjectStore> store;
    m_pCinebay->QueryEngine(&store);
    if (!store) {
        m_pProgress.reset();
        return E_FAIL;
    }
    // Travels in the low word of the load message, with keepMenu in the high word: mode 2 with the
    // menu kept gives 0x10002. If the store leaves the mode unset, -1 goes out as 0xFFFF.
    LONG mode = -1;
    store->QueryFile(path, &mode, 0);
    LONG keepMenu = 0;
    // The question comes up when the project has menu data and the include-menu option is on;
    // otherwise its menu is not kept.
    if (store->HasMenuData(path) && g_regIncludeMenu.Get()) {
        if (Box(GetAppMainWnd(), LangText(L"IDS_KEEP_IMPORTPRJ_MENUDATA"), LangText(L"IDS_CAPTION_KEEPMENUSETTING"),
                MB_YESNO | MB_ICONQUESTION) == IDYES)
            keepMenu = 1;
    }

    // The question above can dispatch messages, so the dialog object is tested again before its
    // window is created.
    if (!m_pProgress || !PrepareLoadDialog(path)) {
        m_pProgress.reset();
        m_bSingleClip = FALSE;
        return E_FAIL;
    }

    BeginWaitCursor();
    titles.reset();
    m_pCinebay->QueryEngine(&titles);
    const bool titleListMissing = !titles;
    // The engine gets this page as a bare pointer. Both callbacks have to be taken back before the
    // method returns, which is why no return stands between here and that point.
    media->SetProgressCallback(&CImportTitlePanel::OnLoadMediaProgress, this);
    LONG start = 0;
    if (titles) {
        titles->SetLoadCallback(&CImportTitlePanel::OnLoadTitleProgress, this);
        // The index of the first title the project will add, taken before the load changes the
        // count.
        start = titles->GetTitleCount();
    }

    // The main panel loads the file while the callbacks run.
    RouteSend(kMsgLoadProjectFile, reinterpret_cast<WPARAM>(path),
              static_cast<LPARAM>((static_cast<DWORD>(mode) & 0xFFFF) | (static_cast<DWORD>(keepMenu) << 16)));
    PumpQueuedMessages();
    ::Sleep(kAfterLoadMs);
    EndWaitCursor();

    // A missing title list does not hold back the load message. It is reported here, and the
    // method returns E_FAIL after the callbacks, dialog and flags have been cleaned up.
    if (titleListMissing) ShowFramedMessage(this, L"IOXUProject::LoadProject fail!", L"Error", MB_OK);

    media->SetProgressCallback(nullptr, nullptr);
    // CompleteLoad has already removed this callback when event 9 came; this covers a load that
    // ended without it.
    if (titles) titles->SetLoadCallback(nullptr, nullptr);
    m_pProgress.reset();
    m_bSingleClip = FALSE;
    m_bDone = TRUE;
    m_nCallbackMode = 0;
    if (titleListMissing) return E_FAIL;

    rf::ComPtr<IOXUTimeline> timeline;
    m_pCinebay->QueryEngine(&timeline);
    if (!timeline) return E_FAIL;
    // Has to precede AddLoadedTitles, which uses m_nTitleCount as its upper bound. With 3 titles
    // before and 5 now, it adds indexes 3 and 4.
    m_nTitleCount = titles->GetTitleCount();
    AddLoadedTitles(titles.get(), start);

    if (notify) {
        RoutePost(kMsgRefreshBurnPanel, 0, 0);
        m_pCinebay->NotifyHost(kHostEventTitleCount, m_nTitleCount, 0);
        m_pCinebay->NotifyModified();
    }
    return S_OK;
}

// Appends the titles from index "from" on and leaves the earlier items alone, where
// RebuildTitleList empties the list first. A slide show gets the picture the engine already holds;
// none is rendered from its first slide here.
void CImportTitlePanel::AddLoadedTitles(IOXUTitleList* titles, LONG from) {
    rf::ComPtr<IOXUMediaList> media;
    rf::ComPtr<IOXUTimeline> timeline;
    m_pCinebay->QueryEngine(&media);
    m_pCinebay->QueryEngine(&timeline);
    const CString defaultName = LangText(L"IDC_TITLENAME_DEFAULT");
    for (LONG i = from; i < m_nTitleCount; ++i) {
        const LONG kind = titles->GetTitleKind(i);
        const LONG handle = titles->GetTitle(i, kind);
        HBITMAP thumbnail = nullptr;
        if (kind == kSlideShowKind && timeline) {
            thumbnail = timeline->GetSlideShowThumbnail(handle);
        } else if (IsMediaTitleKind(kind) && media) {
            LONGLONG position = 0;
            thumbnail = media->GetItemInfo(handle, &position);
        }
        // A title without a picture stays out of the list.
        if (!thumbnail) continue;
        TitleInfo info;
        rf::ZeroRecord(&info);
        titles->GetTitleInfo(i, &info);
        info.wszName[MAX_PATH - 1] = L'\0';
        if (!m_pTitleList) continue;
        if (!info.wszName[0]) {
            // The default name goes into the engine as well as the item, so the two agree.
            rf::CopyBounded(info.wszName, MAX_PATH, defaultName);
            titles->SetTitleName(i, info.wszName);
        }
        m_pTitleList->AddTitle(thumbnail, &info);
    }
}

// ---- The load callbacks ----

BOOL CImportTitlePanel::ReadRecordPath(const BYTE* text, WCHAR (&path)[MAX_PATH]) {
    // Unit by unit: the record need not keep the path's alignment, and nothing past its 260
    // characters is touched.
    for (size_t i = 0; i < MAX_PATH; ++i) {
        WCHAR ch;
        memcpy(&ch, text + i * sizeof(WCHAR), sizeof(ch));
        path[i] = ch;
        if (ch == L'\0') return TRUE;
    }
    // No terminator within 260 characters: the path is emptied rather than handed on cut, and the
    // caller answers the event with 0.
    path[0] = L'\0';
    return FALSE;
}

// Both outputs are reset first, so a null record gives title 0 and an empty path. The number is
// copied bytewise, like the path, because the record's alignment is not assumed.
BOOL CImportTitlePanel::ReadMissingClipRecord(const void* record, UINT* title, WCHAR (&path)[MAX_PATH]) {
    path[0] = L'\0';
    *title = 0;
    if (!record) return FALSE;
    DWORD number = 0;
    memcpy(&number, record, sizeof(number));
    *title = number;
    return ReadRecordPath(static_cast<const BYTE*>(record) + kMissingClipPathOffset, path);
}

LONG CImportTitlePanel::ShowLoadProgress(LONG percent) {
    // Values outside 0 to 100 are clamped, then halved for the bar: 80 shows as 40 and 99 as 49.
    // CompleteLoad takes over at 50.
    percent = percent < 0 ? 0 : (percent > 100 ? 100 : percent);
    // The load fills the first half of the bar; its end shows nothing.
    if (percent != 100 && m_pProgress && m_pProgress->GetSafeHwnd()) {
        const int shown = static_cast<int>(percent / 2);
        m_pProgress->SetText(ImportMainText(m_strCurrentFile), FALSE);
        m_pProgress->SetWindowText(FormatString(L"%s [%d%%]", m_strTooltipImportProjects, shown));
        m_pProgress->SetPos(shown, FALSE);
    }
    PumpQueuedMessages();
    return 1;
}

// Settles one missing clip in a fixed order: an earlier Ignore All, then the missing-clip folder,
// then the user. It returns 1 when the clip is found, browsed or kept and 0 when it is ignored or
// the path is unusable. The title number matters for title-list events; the media list passes 0.
LONG CImportTitlePanel::OnLoadMissingClip(LoadCallback from, LPCWSTR path, UINT title) {
    // A path the engine would have cut is not looked for.
    if (!path || !path[0] || wcsnlen(path, MAX_PATH) >= MAX_PATH) return 0;
    rf::ComPtr<IOXUTitleSelection> selection;
    if (m_pCinebay) m_pCinebay->QueryEngine(&selection);
    auto resolve = [&](LONG mode, LPCWSTR file) {
        if (selection) selection->ResolveMissingFile(mode, file);
    };
    const CString file = SplitIndexedPath(path);
    // Stands before the folder search, so after Ignore All a clip is not looked for even if the
    // folder holds it.
    if (from == kTitleListCallback && m_nIgnoreAll == 2) {
        resolve(kResolveIgnoreAll, file);
        return 0;
    }
    CString found;
    if (FindInMissingClipFolder(file, &found)) {
        resolve(kResolveUse, found);
        return 1;
    }
    CString message;
    if (from == kTitleListCallback) {
        // Noted before the question is put, so the title is refreshed at the end of the load
        // whatever the answer. A title with several missing clips is entered more than once, which
        // merely repeats its refresh.
        m_bRelinking = TRUE;
        m_relinkedTitles.push_back(title);
        message = LangText(L"IDS_ERR_SB_MEDIA_LOADFAIL");
    } else {
        message.LoadString(IDS_MISSING_FILE_MESSAGE);
    }
    CString chosen;
    switch (AskMissingFile(message, file, &chosen)) {
    case kMissingBrowsed:
        resolve(kResolveUse, chosen);
        return 1;
    // The one answer that tells the engine nothing through ResolveMissingFile; it just gets the 1.
    case kMissingKept:
        return 1;
    case kMissingIgnoreAll:
        // Only the title list's Ignore All covers the rest of the run.
        if (from == kTitleListCallback) m_nIgnoreAll = 2;
        resolve(kResolveIgnoreAll, file);
        return 0;
    case kMissingIgnore:
        resolve(kResolveIgnore, file);
        return 0;
    default:
        // The dialog was closed without a choice. For a title that counts as ignoring this clip,
        // while the media list is told that the dialog was closed.
        resolve(from == kTitleListCallback ? kResolveIgnore : kResolveClosed, file);
        return 0;
    }
}

// Returns 0 when the formats agree or the user lets the host switch, and 1 when the user declines.
// Example: a nonzero projectTvSystem gives project 0 (PAL); against a host value of 1 the question
// appears, and Yes saves 0 and tells the host.
LONG CImportTitlePanel::OnTvFormatConflict(LONG projectTvSystem) {
    // "DisplayCurFrame": 1 NTSC, 0 PAL; missing counts as NTSC.
    const LONG project = projectTvSystem == 0 ? 1 : 0;
    IntReg frame(HKEY_CURRENT_USER, GetHostRegistryKey(), L"DisplayCurFrame", FALSE);
    const int host = frame.Load() ? frame.Get() : 1;
    if (project == host) return 0;
    if (Box(GetAppMainWnd(), LangText(L"IDS_PROJECT_TVFORMAT_CONFLICT"), LangText(L"IDS_PRODUCT_NAME"), MB_YESNO) !=
        IDYES)
        return 1;
    int value = static_cast<int>(project);
    frame.Set(&value);
    frame.Save();
    if (m_pCinebay) m_pCinebay->NotifyHost(kHostEventDisplayFrameMode, project, 0);
    return 0;
}

// Renders the picture of each noted title again at the position it already had, then does the same
// for its chapters, so that positions survive the relinking.
void CImportTitlePanel::RefreshRelinkedTitles() {
    rf::ComPtr<IOXUMediaList> media;
    rf::ComPtr<IOXUChapterList> chapters;
    if (m_pCinebay) {
        m_pCinebay->QueryEngine(&media);
        m_pCinebay->QueryEngine(&chapters);
    }
    if (media) {
        for (const UINT number : m_relinkedTitles) {
            const LONG t = static_cast<LONG>(number);
            LONGLONG position = 0;
            media->GetItemInfo(t, &position);
            media->SetItemThumbnail(t, media->RenderItemThumbnail(t, position, 0), position);
            // Without a chapter list the count is 0, which also keeps the loop below from touching
            // the null pointer.
            const LONG count = chapters ? chapters->GetChapterCount(t) : 0;
            for (LONG k = 0; k < count; ++k) {
                LONGLONG chapterPosition = 0;
                chapters->GetChapterThumbnail(t, k, &chapterPosition);
                media->RenderItemThumbnail(t, chapterPosition, 0);
                chapters->SetChapterThumbnail(t, k, chapterPosition);
            }
        }
    }
    m_bRelinking = FALSE;
}

// Runs the second half of the bar: profile from 50 or 51 to 60, menu pages to 70, menu job to 99,
// then 100. It is still inside the engine's callback, so ImportProject continues after it has
// returned.
LONG CImportTitlePanel::CompleteLoad(LoadCallback from) {
    rf::ComPtr<IOXUTitleList> titles;
    if (m_pCinebay) m_pCinebay->QueryEngine(&titles);
    // Taken off first, because the steps below pump messages and work on the engine and should not
    // bring further title events in here.
    if (titles) titles->SetLoadCallback(nullptr, nullptr);
    if (m_pProgress && m_pProgress->GetSafeHwnd()) {
        m_pProgress->SetText(ImportMainText(m_strCurrentFile), FALSE);
        m_pProgress->SetWindowText(FormatString(L"%s [%d%%]", m_strTooltipImportProjects, 50));
        m_pProgress->SetPos(50, FALSE);
    }
    PumpQueuedMessages();
    ::Sleep(kBeforeProfileMs);

    // Tested again after the pump. Without a dialog the profile, menu check and menu job are all
    // skipped, not just their display.
    if (m_pProgress) {
        int start = 50;
        if (from == kTitleListCallback) {
            start = 51;
            if (m_pProgress->GetSafeHwnd())
                m_pProgress->SetWindowText(FormatString(L"%s [%d%%]", m_strCaptionCheckData, 51));
            ::Sleep(kTitleProfileMs);
        }
        ApplyProfileStep(start, 60, false);

        m_strUpdateStep = LangText(L"IDS_CHECKING_MENUPAGES_CAPTION");
        ShowUpdateProgress(60);
        CheckAllMenuPages(60, 70);
        ShowUpdateProgress(70);
        // A zero lParam leaves out the flag for the engine's pending job, since RunMenuJob below
        // runs the menu job under this dialog's progress.
        RouteSend(kMsgRefreshPreview, reinterpret_cast<WPARAM>(m_hWnd), 0);
        m_strUpdateStep = LangText(L"IDS_UPDATING_MENUPAGES_CAPTION");
        ShowUpdateProgress(70);
        // The arguments are not a start and end pair like those of CheckAllMenuPages: 29 and 70
        // add up to the 99 shown next.
        RunMenuJob(29, 70);
        ShowUpdateProgress(99);
    }

    ::Sleep(kFinishedLoadMs);
    if (from == kMediaListCallback) PumpQueuedMessages();
    if (m_pProgress && m_pProgress->GetSafeHwnd()) {
        m_pProgress->SetText(from == kMediaListCallback ? ImportMainText(m_strCurrentFile)
                                                        : CString(LangText(L"IDS_CHECKING_MENUPAGES_CAPTION")),
                             FALSE);
        m_pProgress->SetWindowText(FormatString(L"%s [%d%%]", m_strCaptionCheckData, 100));
        m_pProgress->SetPos(100, FALSE);
    }
    PumpQueuedMessages();
    return 1;
}

// Entry point for the media list's events; the context is the page given to SetProgressCallback.
// Without a progress dialog every event is answered with 0.
LONG CALLBACK CImportTitlePanel::OnLoadMediaProgress(void* context, LONG event, LONG percent, LPCWSTR text,
                                                     void* record) {
    auto* page = static_cast<CImportTitlePanel*>(context);
    if (!page || !page->m_pProgress) return 0;
    switch (event) {
    case 4:
    case 5:
        return page->OnLoadMissingClip(kMediaListCallback, text, 0);
    case 6:
        return 1;
    case kEventAudioFileInfo: {
        DWORD tag = 0;
        if (record) memcpy(&tag, record, sizeof(tag));
        // Event 8 has two uses. A record that starts with the audio-info tag asks for a file's
        // details; without that tag the event is plain progress.
        if (tag != OXUAudioInfoRequest::kAudioInfo) return page->ShowLoadProgress(percent);
        WCHAR file[MAX_PATH];
        if (!ReadAudioFileInfoRequest(record, file)) return 0;
        SmartSoundHelper* helper = GetSmartSoundHelper();
        // No details are fetched, hence the null outputs: the engine just learns whether the
        // helper can read the file.
        return helper && helper->GetFileInfo(file, nullptr, nullptr, nullptr, nullptr) ? 1 : 0;
    }
    case kEventLoadDone:
        return page->CompleteLoad(kMediaListCallback);
    default:
        return page->ShowLoadProgress(percent);
    }
}

// The title list's counterpart. Here a missing clip arrives as a packed record instead of a text,
// and the TV system comes in value.
LONG CALLBACK CImportTitlePanel::OnLoadTitleProgress(void* context, LONG event, LONG percent, void* record,
                                                     LONG value) {
    auto* page = static_cast<CImportTitlePanel*>(context);
    if (!page || !page->m_pProgress) return 0;
    switch (event) {
    case kEventTvFormat:
        return page->OnTvFormatConflict(value);
    case 3:
    case 4: {
        UINT title = 0;
        WCHAR path[MAX_PATH];
        if (!ReadMissingClipRecord(record, &title, path)) return 0;
        return page->OnLoadMissingClip(kTitleListCallback, path, title);
    }
    case 5:
        return 1;
    case kEventLoadDone:
        // Has to run before CompleteLoad, so the pictures are renewed before the profile and menu
        // steps start.
        if (page->m_bRelinking) page->RefreshRelinkedTitles();
        return page->CompleteLoad(kTitleListCallback);
    default:
        return page->ShowLoadProgress(percent);
    }
}

// ---- Dropped files ----

void CImportTitlePanel::SelectDropPage(CAuthorPanel* panel, int position) {
    BeginWaitCursor();
    // Any position other than the import page's selects the menu page.
    panel->SelectPage(position == kImportPosition ? CAuthorPanel::kImportPage : CAuthorPanel::kMenuPage);
    EndWaitCursor();
}

// Sorts the files first, then imports titles on the import page and packages on the menu page,
// switching pages as needed. It returns 0 when the drop is not taken up and 1 once it is dealt
// with, even if every file was refused.
int CImportTitlePanel::ImportDroppedFiles(CWnd* pAuthorPanel, WPARAM* pDrop, void* context) {
    auto* page = static_cast<CImportTitlePanel*>(context);
    if (!g_pPanelManager || !pAuthorPanel || !page || !pDrop) return 0;
    if (!pAuthorPanel->GetSafeHwnd() || pAuthorPanel->GetSafeHwnd() != g_pPanelManager->GetPanelWnd(kAuthorPanelName))
        return 0;
    // A drop while an import shows its dialog would start a second run inside the first.
    if (page->m_pProgress && !page->m_bDone && page->m_nCallbackMode != 0) return 0;
    // The handle is just read here. DragFinish is not called, so releasing it stays with the
    // caller.
    const HDROP drop = reinterpret_cast<HDROP>(*pDrop);

    page->BeginWaitCursor();
    // Brackets the sorting, during which refused files bring up message boxes. There is no return
    // before the matching kMsgModalEnd, and a new one would have to send it.
    RouteSend(kMsgModalBegin, 1, 0);
    const CString filter = GetVideoFormatFilter();
    std::vector<CString> projects, packages, videos;
    const UINT count = drop ? ::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0) : 0;
    const CString formatError = LangText(L"IDS_IMPORT_FILEFORMAT_ERROR");
    const CString errorCaption = LangText(L"IDS_MSG_CAPTION_ERROR");
    for (UINT i = 0; i < count; ++i) {
        WCHAR path[MAX_PATH] = L"";
        // A path of 260 characters or more would be cut to another file's: it is refused (and
        // named as far as it fits).
        const UINT length = ::DragQueryFileW(drop, i, nullptr, 0);
        const UINT copied = ::DragQueryFileW(drop, i, path, MAX_PATH);
        // A path of 300 characters reports length 300 and fails the test, though its first 259
        // were copied; the message below shows those.
        const bool whole = length > 0 && length < MAX_PATH && copied == length;
        const DropKind kind = whole ? SortDroppedFile(path, filter) : DropKind::kRefused;
        if (kind == DropKind::kProject) {
            projects.push_back(path);
        } else if (kind == DropKind::kPackage) {
            packages.push_back(path);
        } else if (kind == DropKind::kVideo) {
            videos.push_back(path);
        } else {
            CProgressDlg* dialog = page->m_pProgress.get();
            // The progress dialog takes no input while the message is up. It is fetched again
            // afterwards, since the message box can dispatch something that ends it.
            if (dialog && dialog->GetSafeHwnd()) dialog->EnableWindow(FALSE);
            Box(GetAppMainWnd(), FormatString(L"%s\n\n%s", path, formatError), errorCaption, MB_OK);
            dialog = page->m_pProgress.get();
            if (dialog && dialog->GetSafeHwnd()) dialog->EnableWindow(TRUE);
        }
    }
    RouteSend(kMsgModalEnd, 0, 0);
    page->EndWaitCursor();

    bool titlesWait = !videos.empty() || !projects.empty();
    bool packagesWait = !packages.empty();
    if (!titlesWait && !packagesWait) return 1;
    CAuthorPanel* author = RegisteredAuthorPanel();
    if (!author) return 0;
    // The user must not change pages during the run. From here on the loop is left by break alone,
    // so the buttons are enabled again at the end.
    author->EnablePageButtons(FALSE);

    int position = kOtherPosition;
    if (IsShown(kDiscSettingPanelName)) position = kOtherPosition;
    else if (IsShown(kImportPanelName)) position = kImportPosition;
    else if (IsShown(kMenuPanelName)) position = kMenuPosition;

    // Titles go first unless the menu page shows and packages wait too.
    if (titlesWait && (position == kOtherPosition || (position == kMenuPosition && !packagesWait))) {
        page->SelectDropPage(author, kImportPosition);
        position = kImportPosition;
    } else if (!titlesWait && position != kMenuPosition) {
        page->SelectDropPage(author, kMenuPosition);
        position = kMenuPosition;
    }

    Cinebay* cinebay = page->m_pCinebay;
    // At most two passes, as each clears one flag and moves to the other's page. Titles and
    // packages dropped on the menu page install the packages first, then go to the import page;
    // dropped on the import page, the order is reversed.
    while (titlesWait || packagesWait) {
        if (titlesWait && position == kImportPosition) {
            rf::ComPtr<IOXUTitleList> titles;
            rf::ComPtr<IOXUMenuAuthoring> menus;
            if (cinebay) {
                cinebay->QueryEngine(&titles);
                cinebay->QueryEngine(&menus);
            }
            // Paired with the call passing 1 after the update, so the whole batch lies between the
            // two. An early exit in this branch would have to make that second call.
            if (menus) menus->SuspendUpdates(0);
            const int before = titles ? titles->GetTitleCount() : 0;
            if (titles) {
                for (const CString& project : projects) {
                    // FALSE, because the host is told once for the whole batch below. The result
                    // is not looked at: a project that fails does not stop the next.
                    page->ImportProject(project, FALSE);
                    PumpQueuedMessages();
                    ::Sleep(kAfterProjectMs);
                }
                if (!videos.empty()) page->AddVideoTitles(videos);
                page->m_nTitleCount = titles->GetTitleCount();
            }
            // One update and one report cover projects and videos together, and neither happens
            // when no title was added.
            if (titles && page->m_nTitleCount > before) {
                page->BeginWaitCursor();
                page->UpdateAfterImport(0, 0);
                RoutePost(kMsgRefreshBurnPanel, 0, 0);
                if (cinebay) {
                    cinebay->NotifyHost(kHostEventTitleCount, page->m_nTitleCount, 0);
                    cinebay->NotifyModified();
                }
                PumpDuePaints();
                page->EndWaitCursor();
            }
            if (menus) menus->SuspendUpdates(1);
            titlesWait = false;
            if (!packagesWait) break;
            page->SelectDropPage(author, kMenuPosition);
            position = kMenuPosition;
        } else if (packagesWait && position == kMenuPosition) {
            // TRUE asks for a silent install, which ImportTemplatePackage passes on to the
            // installer with the last package alone.
            page->ImportTemplatePackage(packages, TRUE);
            packagesWait = false;
            if (!titlesWait) break;
            page->SelectDropPage(author, kImportPosition);
            position = kImportPosition;
        } else {
            break;
        }
    }
    author->EnablePageButtons(TRUE);
    return 1;
}
