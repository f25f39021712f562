/*
 * Answers the menu-authoring calls of the simulated engine out of two stores: the project data
 * behind P() (pages, navigation records, selection, template job) and the view state in
 * m_engine.View(). SetupView or SetupFullScreenView comes first and CloseView takes the windows
 * down again. Calls that touch the set of menus run SyncMenus before the view window is repainted,
 * so painting finds current pages. A template load only marks a job as pending; StartPendingJob
 * starts it and the caller's own polls carry it to its end, with no thread or timer here.
 */
#include "host/engine/SimParts.h"

#include "host/engine/SimFiles.h"
#include "host/engine/SimViewWindow.h"
#include "platform/base/Result.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

namespace rf::sim {

namespace {

// Null gives an empty string. At most 259 characters are read, so a caller's buffer without a
// terminator is not read beyond that and the result fits a MAX_PATH field with its terminator.
std::wstring InText(LPCWSTR text) { return text ? std::wstring(text, wcsnlen(text, MAX_PATH - 1)) : std::wstring(); }

// A job poll moves the running job on by a quarter, so wait loops see it progress and end.
void AdvanceJob(SimJob& job) {
    // A job that is not running keeps its percent, so polls after the end go on answering 100.
    if (!job.running) return;
    // Four polls finish a job: 25, 50, 75, 100. The fourth also clears running, so that same poll
    // can already report the end.
    job.percent = std::min<LONG>(100, job.percent + 25);
    if (job.percent == 100) job.running = false;
}

}  // namespace

HRESULT CSimMenuAuthoringPart::SetupView(HWND window, const RECT* rect, LONG menuMode, LONG flag) {
    SIM_ENTER(3, SetupView, window, rect, menuMode, flag);
    // The mode is checked before anything is stored, so a refused call leaves the earlier view as
    // it was.
    if (menuMode != 1 && menuMode != 2) return E_INVALIDARG;
    P().viewMode = menuMode;
    P().viewSetUp = true;
    m_engine.View().window = window;
    m_engine.View().rect = rect ? *rect : RECT{};
    m_engine.View().fullScreen = false;
    // A disc screen left from a full-screen set-up is taken away before the page window is placed
    // in the same view.
    m_engine.DetachScreen(1);
    P().SyncMenus();
    // The engine's own window in the caller's, painting the current page.
    if (window) m_engine.ViewWindow().Place(window, m_engine.View().rect);
    m_engine.ViewWindow().Invalidate();
    return S_OK;
}

// Ends the set-up phase only. The view mode stays, so GetMenuMode and SelectView go on working; a
// second call answers S_FALSE.
HRESULT CSimMenuAuthoringPart::EndSetup() {
    SIM_ENTER(4, EndSetup);
    if (!P().viewSetUp) return S_FALSE;
    P().viewSetUp = false;
    return S_OK;
}

HRESULT CSimMenuAuthoringPart::SelectView(LONG mode) {
    SIM_ENTER(7, SelectView, mode);
    // The view mode is 0 until SetupView has stored 1 or 2. SetupFullScreenView does not set it,
    // so it does not satisfy this test. The requested mode itself is not kept.
    return P().viewMode == 0 ? E_UNEXPECTED : S_OK;
}

LONG CSimMenuAuthoringPart::GetMenuMode() {
    SIM_ENTER(12, GetMenuMode);
    return P().viewMode;
}

HRESULT CSimMenuAuthoringPart::SetMenuFlags(ULONGLONG flags) {
    SIM_ENTER(14, SetMenuFlags, flags);
    P().menuFlags = flags;
    // The sync comes after the flags are stored, so that it works from the new value.
    P().SyncMenus();
    return S_OK;
}

ULONGLONG CSimMenuAuthoringPart::GetMenuFlags() {
    SIM_ENTER(15, GetMenuFlags);
    return P().menuFlags;
}

HRESULT CSimMenuAuthoringPart::FindChapterPage(LONG title, LONG chapter, LONGLONG* menu, LONGLONG* page) {
    SIM_ENTER(19, FindChapterPage, title, chapter, menu, page);
    if (!menu || !page) return E_POINTER;
    const SimTitle* t = P().Title(title);
    if (!t || chapter < 0 || chapter >= static_cast<LONG>(t->chapters.size())) return E_INVALIDARG;
    // A valid chapter whose title has no chapter menu is told apart from a bad index by its own
    // error code.
    if (t->chapterMenu.empty()) return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
    *menu = title;
    *page = chapter / P().buttonsPerPage;
    // A chapter menu carries its title's index as its number, and the page is a whole-number
    // division of zero-based values: with 6 buttons per page, chapter 13 lies on page 2.
    // buttonsPerPage must therefore not be 0.
    return S_OK;
}

HRESULT CSimMenuAuthoringPart::GetCurrentPage(LONGLONG* menu, LONGLONG* page) {
    SIM_ENTER(20, GetCurrentPage, menu, page);
    if (!menu || !page) return E_POINTER;
    *menu = P().currentMenu;
    *page = P().currentPage;
    return S_OK;
}

LONG CSimMenuAuthoringPart::GetPageCount(LONGLONG menu) {
    SIM_ENTER(21, GetPageCount, menu);
    return P().PageCount(menu);
}

HRESULT CSimMenuAuthoringPart::GetPageName(LONGLONG menu, LONGLONG page, LPWSTR buffer, LONG capacity) {
    SIM_ENTER(22, GetPageName, menu, page, buffer, capacity);
    if (!buffer) return E_POINTER;
    // A capacity below 1 has to be refused before the cast below, where a negative value would
    // become a huge size.
    if (capacity < 1 || !P().Page(menu, page)) return E_INVALIDARG;
    rf::CopyBounded(buffer, static_cast<size_t>(capacity), P().PageCaption(menu, page).c_str());
    return S_OK;
}

HRESULT CSimMenuAuthoringPart::SetPageName(LONGLONG menu, LONGLONG page, LPCWSTR text, LONG flag) {
    SIM_ENTER(23, SetPageName, menu, page, text, flag);
    if (!text) return E_POINTER;
    SimMenuPage* p = P().Page(menu, page);
    if (!p) return E_INVALIDARG;
    p->name = InText(text);
    return S_OK;
}

HRESULT CSimMenuAuthoringPart::ResetTitleMenus() {
    SIM_ENTER(33, ResetTitleMenus);
    // The page lists are emptied before the sync, so it starts from nothing and whatever was
    // stored on the old pages is dropped.
    P().titlesMenu.clear();
    for (SimTitle& t : P().titles) t.chapterMenu.clear();
    P().SyncMenus();
    return S_OK;
}

HRESULT CSimMenuAuthoringPart::SetCurrentPage(LONGLONG menu, LONGLONG page) {
    SIM_ENTER(35, SetCurrentPage, menu, page);
    // Both numbers are checked together before either is stored, so the current menu and page are
    // not left half changed. Unlike ShowPage, this fires no menu event, because the caller made
    // the change itself.
    if (!P().Page(menu, page)) return E_INVALIDARG;
    P().currentMenu = menu;
    P().currentPage = page;
    m_engine.ViewWindow().Invalidate();
    return S_OK;
}

HRESULT CSimMenuAuthoringPart::SetPageMusic(LONGLONG menu, LONGLONG page, const MenuMusicInfo* music, LONG applyToAll) {
    SIM_ENTER(36, SetPageMusic, menu, page, music, applyToAll);
    if (!music) return E_POINTER;
    auto store = [music](SimMenuPage& p) {
        std::memcpy(&p.music, music, sizeof(MenuMusicInfo));
        // The caller's path may fill the whole field, so the last character is forced to a
        // terminator before the path is used as a string. hasMusic follows from the path: storing
        // an empty one is the same as having no music.
        p.music.wszPath[MAX_PATH - 1] = L'\0';
        p.hasMusic = p.music.wszPath[0] != L'\0';
    };
    // With applyToAll the given menu and page are ignored, so they need not exist, and a project
    // without pages still answers S_OK.
    if (applyToAll) {
        for (const auto& [m, j] : P().AllPages()) store(*P().Page(m, j));
        return S_OK;
    }
    SimMenuPage* p = P().Page(menu, page);
    if (!p) return E_INVALIDARG;
    store(*p);
    return S_OK;
}

HRESULT CSimMenuAuthoringPart::GetPageMusic(LONGLONG menu, LONGLONG page, MenuMusicInfo* music) {
    SIM_ENTER(37, GetPageMusic, menu, page, music);
    if (!music) return E_POINTER;
    const SimMenuPage* p = P().Page(menu, page);
    if (!p) return E_INVALIDARG;
    std::memcpy(music, &p->music, sizeof(MenuMusicInfo));
    // The record is filled in both cases. S_FALSE passes SUCCEEDED, so a caller that wants to know
    // whether there is music must compare with S_OK.
    return p->hasMusic ? S_OK : S_FALSE;
}

HRESULT CSimMenuAuthoringPart::ClearPageMusic(LONGLONG menu, LONGLONG page, LONG flag) {
    SIM_ENTER(38, ClearPageMusic, menu, page, flag);
    SimMenuPage* p = P().Page(menu, page);
    if (!p) return E_INVALIDARG;
    // The whole record goes back to its defaults, so GetPageMusic hands out no leftover path along
    // with its S_FALSE.
    p->music = MenuMusicInfo();
    p->hasMusic = false;
    return S_OK;
}

HRESULT CSimMenuAuthoringPart::SelectButton(LONG mode, LONG title, LONG chapter) {
    SIM_ENTER(43, SelectButton, mode, title, chapter);
    P().highlightKind = mode;
    P().highlightTitle = title;
    P().highlightChapter = chapter;
    // The selection is replaced, not extended: after this call GetSelectedButtons lists exactly
    // the button that GetHighlightedButton reports. The indices are not checked against the
    // titles.
    P().selectedButtons.assign(1, OXUButtonEntry{mode, title, chapter});
    return S_OK;
}

HRESULT CSimMenuAuthoringPart::SyncTitles() {
    SIM_ENTER(45, SyncTitles);
    P().SyncMenus();
    return S_OK;
}

LONGLONG CSimMenuAuthoringPart::GetMenuDuration() {
    SIM_ENTER(48, GetMenuDuration);
    return P().MenuDuration();
}

HRESULT CSimMenuAuthoringPart::CommitPages(LONG flag) {
    SIM_ENTER(49, CommitPages, flag);
    P().SyncMenus();
    return S_OK;
}

HRESULT CSimMenuAuthoringPart::SetAutoMenuTimeout(LONG enabled, LONG value) {
    SIM_ENTER(57, SetAutoMenuTimeout, enabled, value);
    // The flag is reduced to 0 or 1. The value is kept even when the timeout is switched off, so
    // GetAutoMenuTimeout still returns it.
    P().autoTimeoutEnabled = enabled ? 1 : 0;
    P().autoTimeoutValue = value;
    return S_OK;
}

HRESULT CSimMenuAuthoringPart::GetAutoMenuTimeout(LONG* enabled, LONG* value) {
    SIM_ENTER(58, GetAutoMenuTimeout, enabled, value);
    if (!enabled || !value) return E_POINTER;
    *enabled = P().autoTimeoutEnabled;
    *value = P().autoTimeoutValue;
    return S_OK;
}

// Suspends nest: 0 adds a level, any other value takes one away. After two suspends the depth is
// 2; two resumes bring it to 0 and a third answers S_FALSE without going negative.
HRESULT CSimMenuAuthoringPart::SuspendUpdates(LONG resume) {
    SIM_ENTER(61, SuspendUpdates, resume);
    if (!resume) {
        ++P().suspendDepth;
        return S_OK;
    }
    if (P().suspendDepth == 0) return S_FALSE;  // a resume without its suspend
    --P().suspendDepth;
    return S_OK;
}

LONG CSimMenuAuthoringPart::HasPageCollision() {
    SIM_ENTER(66, HasPageCollision);
    return P().pageCollision ? 1 : 0;
}

HRESULT CSimMenuAuthoringPart::GetPageInfo(LONGLONG menu, LONGLONG page, MenuPageInfo* info, LONG flag) {
    SIM_ENTER(67, GetPageInfo, menu, page, info, flag);
    if (!info) return E_POINTER;
    if (!P().Page(menu, page)) return E_INVALIDARG;
    // The answer is built in a local record and copied as a whole, so fields not set here reach
    // the caller with their defaults instead of what its buffer held.
    MenuPageInfo record;
    record.dwPageFlag = 1;
    record.dwButtonKind = P().pageButtonKind;
    record.llItemCount = P().PageItemCount(menu, page);
    record.llFirstItem = P().PageFirstItem(menu, page);
    std::memcpy(info, &record, sizeof(MenuPageInfo));
    return S_OK;
}

HRESULT CSimMenuAuthoringPart::SetDiscNaviSetting(LONG group, LONG index, const DiscNaviSetting* entry) {
    SIM_ENTER(68, SetDiscNaviSetting, group, index, entry);
    if (!entry) return E_POINTER;
    // The key is checked before the map is indexed, because operator[] would add an entry for a
    // pair that does not exist.
    if (!CSimProject::IsNaviEntry(group, index)) return E_INVALIDARG;
    DiscNaviSetting& stored = P().navigation[{group, index}];
    std::memcpy(&stored, entry, sizeof(DiscNaviSetting));
    stored.wszText[MAX_PATH - 1] = L'\0';
    return S_OK;
}

HRESULT CSimMenuAuthoringPart::GetDiscNaviSetting(LONG group, LONG index, DiscNaviSetting* entry) {
    SIM_ENTER(69, GetDiscNaviSetting, group, index, entry);
    if (!entry) return E_POINTER;
    if (!CSimProject::IsNaviEntry(group, index)) return E_INVALIDARG;
    auto it = P().navigation.find({group, index});
    // An entry that was not set yet is answered with a default record, not with an error, and the
    // lookup by find adds nothing to the map.
    const DiscNaviSetting fresh;
    std::memcpy(entry, it != P().navigation.end() ? &it->second : &fresh, sizeof(DiscNaviSetting));
    return S_OK;
}

HBITMAP CSimMenuAuthoringPart::GetPageThumbnail(LONGLONG menu, LONGLONG page, const SIZE* box) {
    SIM_ENTER(73, GetPageThumbnail, menu, page, box);
    if (!box || !P().Page(menu, page)) return nullptr;
    const std::wstring key = L"page" + std::to_wstring(menu) + L"." + std::to_wstring(page);
    // The green part varies with the menu, so that thumbnails of different menus can be told
    // apart: menu 0 gives 40 + 51 = 91, menu 1 gives 40 + 68 = 108. Adding 3 keeps the product
    // from going negative for menu numbers down to -3. The engine owns the bitmap, so the caller
    // must not delete it.
    return m_engine.Bitmap(key, box->cx, box->cy, RGB(20, 40 + static_cast<int>((menu + 3) * 17 % 150), 120));
}

HRESULT CSimMenuAuthoringPart::StartPendingJob() {
    SIM_ENTER(83, StartPendingJob);
    SimJob& job = P().job;
    // Without a pending job nothing changes, so a job that already runs is not started over.
    if (!job.pending) return S_FALSE;
    job.pending = false;
    job.running = true;
    job.percent = 0;
    return S_OK;
}

HRESULT CSimMenuAuthoringPart::CancelJob() {
    SIM_ENTER(84, CancelJob);
    // A running job stops and its percent returns to 0, after which IsJobDone answers 1. The
    // pending mark is left alone, so a load that has not been started can still be started.
    P().job.running = false;
    P().job.percent = 0;
    return S_OK;
}

LONG CSimMenuAuthoringPart::GetJobPercent() {
    SIM_ENTER(85, GetJobPercent);
    AdvanceJob(P().job);
    return P().job.percent;
}

LONG CSimMenuAuthoringPart::IsJobDone() {
    SIM_ENTER(87, IsJobDone);
    // This poll moves the job too, so a loop that asks for both the percent and the end in each
    // round needs only two rounds. A job that is merely pending counts as done, because it is not
    // running.
    AdvanceJob(P().job);
    return P().job.running ? 0 : 1;
}

HRESULT CSimMenuAuthoringPart::SetupFullScreenView(HWND window, const RECT* rect, LONG menuMode) {
    SIM_ENTER(88, SetupFullScreenView, window, rect, menuMode);
    if (menuMode != 1 && menuMode != 2) return E_INVALIDARG;
    SimMenuView& v = m_engine.View();
    v.window = window;
    v.rect = rect ? *rect : RECT{};
    v.fullScreen = true;
    v.fullScreenMode = menuMode;
    // The root menu reports domain 1 and clip mode domain 0, which is what GetPlaybackLocation
    // answers while no disc title is open.
    v.playbackDomain = menuMode == 1 ? 1 : 0;
    // The view's state is stored first, so that the screen finds its mode and domain once it is
    // attached.
    m_engine.AttachScreen(window, v.rect, 1);
    return S_OK;
}

HRESULT CSimMenuAuthoringPart::CloseView() {
    SIM_ENTER(89, CloseView);
    SimMenuView& v = m_engine.View();
    // The view's window is cleared before SyncVideoWindows runs, so that no clip window is placed
    // in the view being closed. The page window is destroyed last.
    v.window = nullptr;
    v.rect = RECT{};
    v.shown = FALSE;
    v.fullScreen = false;
    v.discPlaybackPrepared = false;
    m_engine.DetachScreen(1);
    m_engine.SyncVideoWindows();
    m_engine.ViewWindow().Destroy();
    return S_OK;
}

HRESULT CSimMenuAuthoringPart::SetViewWindow(HWND window, const RECT* rect) {
    SIM_ENTER(90, SetViewWindow, window, rect);
    m_engine.View().window = window;
    m_engine.View().rect = rect ? *rect : RECT{};
    // In full screen the disc screen moves to the new window; otherwise only a page window that
    // already exists moves. Before SetupView has made one, the window and rectangle are just
    // remembered.
    if (m_engine.View().fullScreen) m_engine.AttachScreen(window, m_engine.View().rect, 1);
    else if (m_engine.ViewWindow().Hwnd()) m_engine.ViewWindow().Place(window, m_engine.View().rect);
    return S_OK;
}

HRESULT CSimMenuAuthoringPart::ShowView(BOOL show) {
    SIM_ENTER(91, ShowView, show);
    m_engine.View().shown = show ? TRUE : FALSE;
    m_engine.ViewWindow().Show(show);
    return S_OK;
}

HRESULT CSimMenuAuthoringPart::Redraw(LONG mode) {
    SIM_ENTER(92, Redraw, mode);
    ++m_engine.View().redraws;
    // The test matters: InvalidateRect with a null window would redraw every window on the
    // desktop.
    if (m_engine.View().window) ::InvalidateRect(m_engine.View().window, nullptr, FALSE);
    m_engine.ViewWindow().Invalidate();
    return S_OK;
}

HRESULT CSimMenuAuthoringPart::SetSafeZone(BOOL show) {
    SIM_ENTER(93, SetSafeZone, show);
    m_engine.View().safeZone = show ? TRUE : FALSE;
    m_engine.ViewWindow().Invalidate();
    return S_OK;
}

HRESULT CSimMenuAuthoringPart::SetPreviewQuality(LONG quality) {
    SIM_ENTER(94, SetPreviewQuality, quality);
    m_engine.View().previewQuality = quality;
    return S_OK;
}

HRESULT CSimMenuAuthoringPart::SetPlayMode(LONG mode) {
    SIM_ENTER(95, SetPlayMode, mode);
    m_engine.View().playMode = mode;
    return S_OK;
}

HRESULT CSimMenuAuthoringPart::SetEventCallback(OXUMenuEventCallback callback, void* context) {
    SIM_ENTER(96, SetEventCallback, callback, context);
    // One callback is kept here, so a later call replaces it and null removes it. The context is
    // stored as a bare pointer, and what it points to must live as long as the callback is
    // installed.
    m_engine.Callbacks().menuEvent = callback;
    m_engine.Callbacks().menuEventContext = context;
    return S_OK;
}

HRESULT CSimMenuAuthoringPart::SetCallback2(OXUMenuEventCallback callback, void* context) {
    SIM_ENTER(97, SetCallback2, callback, context);
    m_engine.Callbacks().menuEvent2 = callback;
    m_engine.Callbacks().menuEvent2Context = context;
    return S_OK;
}

HRESULT CSimMenuAuthoringPart::SetCallback3(OXUMenuEventCallback callback, void* context) {
    SIM_ENTER(98, SetCallback3, callback, context);
    m_engine.Callbacks().menuEvent3 = callback;
    m_engine.Callbacks().menuEvent3Context = context;
    return S_OK;
}

HRESULT CSimMenuAuthoringPart::Apply() {
    SIM_ENTER(99, Apply);
    // The sync comes before the repaint, so that the window does not draw pages from before the
    // change.
    P().SyncMenus();
    m_engine.ViewWindow().Invalidate();
    return S_OK;
}

HRESULT CSimMenuAuthoringPart::SetMotionState(LONG state) {
    SIM_ENTER(100, SetMotionState, state);
    m_engine.View().motionState = state;
    return S_OK;
}

LONG CSimMenuAuthoringPart::HasPendingJob() {
    SIM_ENTER(101, HasPendingJob);
    return P().job.pending ? 1 : 0;
}

HRESULT CSimMenuAuthoringPart::GetPageTemplateInfo(MenuPageTemplateInfo* info, LONGLONG menu, LONGLONG page) {
    SIM_ENTER(102, GetPageTemplateInfo, info, menu, page);
    if (!info) return E_POINTER;
    const SimMenuPage* p = P().Page(menu, page);
    if (!p) return E_INVALIDARG;
    std::memcpy(info, &p->templateInfo, sizeof(MenuPageTemplateInfo));
    return S_OK;
}

HRESULT CSimMenuAuthoringPart::LoadTemplateFolder(LPCWSTR folder, LONG templateIndex, LONG layoutIndex, BOOL allPages) {
    SIM_ENTER(103, LoadTemplateFolder, folder, templateIndex, layoutIndex, allPages);
    if (!folder) return E_POINTER;
    // The stored folder ends in a separator, so file names can be appended to it directly. An
    // empty folder stays empty and fails the existence test.
    const std::wstring path = WithSlash(InText(folder));
    if (!FolderExists(path)) return HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
    // Only the template index and the folder are recorded; the layout index does not reach the
    // page. The folder's files are not read here.
    auto load = [&](MenuPageTemplateInfo& info) {
        info.llTemplate = templateIndex;
        rf::CopyBounded(info.wszFolder, MAX_PATH, path.c_str());
    };
    if (allPages) {
        // The shared record is set in addition to the one on each existing page.
        load(P().allPagesTemplate);
        for (const auto& [m, j] : P().AllPages()) load(P().Page(m, j)->templateInfo);
    } else {
        SimMenuPage* p = P().Page(P().currentMenu, P().currentPage);
        // With no current page the call fails before the job is marked, so StartPendingJob finds
        // nothing new to start.
        if (!p) return E_UNEXPECTED;
        load(p->templateInfo);
    }
    // The mark is a single flag: two loads before StartPendingJob lead to one job, not two.
    P().job.pending = true;
    return S_OK;
}

HRESULT CSimMenuAuthoringPart::GetPageDuration(LONGLONG menu, LONGLONG page, LONGLONG* duration) {
    SIM_ENTER(104, GetPageDuration, menu, page, duration);
    if (!duration) return E_POINTER;
    if (!P().Page(menu, page)) return E_INVALIDARG;
    // Without a motion duration the caller's variable is left as it was, although the answer is
    // S_OK. It must therefore be initialised before the call.
    if (P().motionDuration > 0) *duration = P().motionDuration;
    return S_OK;
}

HRESULT CSimMenuAuthoringPart::GetPageMotionDuration(LONGLONG menu, LONGLONG page, LONGLONG* duration) {
    SIM_ENTER(105, GetPageMotionDuration, menu, page, duration);
    if (!duration) return E_POINTER;
    *duration = P().motionDuration;
    return S_OK;
}

// One duration serves the whole project: menu and page are neither checked nor used to store it.
// Zero is allowed and makes GetPageDuration leave its output alone.
HRESULT CSimMenuAuthoringPart::SetPageMotionDuration(LONGLONG menu, LONGLONG page, LONGLONG duration) {
    SIM_ENTER(106, SetPageMotionDuration, menu, page, duration);
    if (duration < 0) return E_INVALIDARG;
    P().motionDuration = duration;
    return S_OK;
}

HRESULT CSimMenuAuthoringPart::GetHighlightedButton(LONG* kind, LONG* title, LONG* chapter) {
    SIM_ENTER(107, GetHighlightedButton, kind, title, chapter);
    if (!kind || !title || !chapter) return E_POINTER;
    *kind = P().highlightKind;
    *title = P().highlightTitle;
    *chapter = P().highlightChapter;
    return S_OK;
}

// Works in two steps: without a buffer it answers how many buttons are selected, and with one,
// count gives the room on the way in and the number copied on the way out.
HRESULT CSimMenuAuthoringPart::GetSelectedButtons(LONG* count, OXUButtonEntry* entries) {
    SIM_ENTER(108, GetSelectedButtons, count, entries);
    if (!count) return E_POINTER;
    const std::vector<OXUButtonEntry>& selected = P().selectedButtons;
    if (!entries) {
        *count = static_cast<LONG>(selected.size());
        return S_OK;
    }
    // Negative room counts as none. With one button selected and room for five, one entry is
    // copied and count becomes 1.
    const LONG n = std::min<LONG>(std::max<LONG>(*count, 0), static_cast<LONG>(selected.size()));
    if (n > 0) std::memcpy(entries, selected.data(), static_cast<size_t>(n) * sizeof(OXUButtonEntry));
    *count = n;
    return S_OK;
}

HRESULT CSimMenuAuthoringPart::GetObjectText(LONG keyA, LONG keyB, LPWSTR text) {
    SIM_ENTER(109, GetObjectText, keyA, keyB, text);
    if (!text) return E_POINTER;
    // Looked up with find, so asking for an unknown object fails instead of creating it.
    auto it = P().objects.find({keyA, keyB});
    if (it == P().objects.end()) return E_INVALIDARG;
    // No capacity is passed in, so the caller's buffer must hold MAX_PATH characters.
    rf::CopyBounded(text, MAX_PATH, it->second.wszText);
    return S_OK;
}

HRESULT CSimMenuAuthoringPart::GetObjectInfo(LONG keyA, LONG keyB, DiscNaviItem* item) {
    SIM_ENTER(110, GetObjectInfo, keyA, keyB, item);
    if (!item) return E_POINTER;
    auto it = P().objects.find({keyA, keyB});
    if (it == P().objects.end()) return E_INVALIDARG;
    std::memcpy(item, &it->second, sizeof(DiscNaviItem));
    return S_OK;
}

HRESULT CSimMenuAuthoringPart::SetObjectInfo(LONG keyA, LONG keyB, const DiscNaviItem* item, LONG flag) {
    SIM_ENTER(111, SetObjectInfo, keyA, keyB, item, flag);
    if (!item) return E_POINTER;
    // Indexing creates the object when the key is new, so this is also how objects come into
    // being; from then on GetObjectText and GetObjectInfo succeed for that key.
    DiscNaviItem& stored = P().objects[{keyA, keyB}];
    std::memcpy(&stored, item, sizeof(DiscNaviItem));
    // The terminator is forced here, so that GetObjectText can treat the stored text as a string.
    stored.wszText[MAX_PATH - 1] = L'\0';
    m_engine.ViewWindow().Invalidate();
    return S_OK;
}

HRESULT CSimMenuAuthoringPart::GetPageObjectInfo(LONGLONG menu, LONGLONG page, DiscNaviItem* item) {
    SIM_ENTER(112, GetPageObjectInfo, menu, page, item);
    if (!item) return E_POINTER;
    const SimMenuPage* p = P().Page(menu, page);
    if (!p) return E_INVALIDARG;
    std::memcpy(item, &p->pageObject, sizeof(DiscNaviItem));
    return S_OK;
}

HRESULT CSimMenuAuthoringPart::SetPageObjectInfo(LONGLONG menu, LONGLONG page, const DiscNaviItem* item, LONG flag) {
    SIM_ENTER(113, SetPageObjectInfo, menu, page, item, flag);
    if (!item) return E_POINTER;
    SimMenuPage* p = P().Page(menu, page);
    // The record lives on the page itself, so the page has to exist; nothing is created as in
    // SetObjectInfo.
    if (!p) return E_INVALIDARG;
    std::memcpy(&p->pageObject, item, sizeof(DiscNaviItem));
    p->pageObject.wszText[MAX_PATH - 1] = L'\0';
    m_engine.ViewWindow().Invalidate();
    return S_OK;
}

HRESULT CSimMenuAuthoringPart::AlignAll(LONG mode) {
    SIM_ENTER(114, AlignAll, mode);
    // Modes 1 to 6 are accepted. The mode is only remembered in the view's state; no object is
    // moved.
    if (mode < 1 || mode > 6) return E_INVALIDARG;
    m_engine.View().lastAlign = mode;
    return S_OK;
}

HRESULT CSimMenuAuthoringPart::GetPlaybackLocation(LONG* domain, LONG* title, LONG* chapter) {
    SIM_ENTER(115, GetPlaybackLocation, domain, title, chapter);
    if (!domain || !title || !chapter) return E_POINTER;
    // The positions are brought up to the clock first, so that the chapter answered is the one
    // playing now and a title that has meanwhile run out is noticed.
    m_engine.SettlePlayback();
    const SimPlayback& p = m_engine.Playback();
    // An open disc title takes precedence over the location stored in the view, which serves while
    // a menu or nothing is showing.
    if (p.discTitle && p.title >= 0) {
        *domain = 4;
        *title = p.title;
        *chapter = p.chapter;
        return S_OK;
    }
    const SimMenuView& v = m_engine.View();
    *domain = v.playbackDomain;
    *title = v.playbackTitle;
    *chapter = v.playbackChapter;
    return S_OK;
}

HRESULT CSimMenuAuthoringPart::PrepareDiscPlayback() {
    SIM_ENTER(116, PrepareDiscPlayback);
    SimMenuView& v = m_engine.View();
    v.discPlaybackPrepared = true;
    // The location of an earlier playback is wiped, so GetPlaybackLocation does not answer with an
    // old title before a new one is opened.
    v.playbackDomain = 0;
    v.playbackTitle = -1;
    v.playbackChapter = -1;
    return S_OK;
}

HRESULT CSimMenuAuthoringPart::FirstPage() {
    SIM_ENTER(117, FirstPage);
    return ShowPage(0);
}

HRESULT CSimMenuAuthoringPart::PrevPage() {
    SIM_ENTER(118, PrevPage);
    // On the first page this answers S_FALSE and fires no event.
    return P().currentPage > 0 ? ShowPage(P().currentPage - 1) : S_FALSE;
}

HRESULT CSimMenuAuthoringPart::NextPage() {
    SIM_ENTER(119, NextPage);
    // Pages count from 0: with three pages, page 1 leads to page 2, and from page 2 the test 3 < 3
    // fails, so the page stays. There is no wrap to the start.
    return P().currentPage + 1 < P().PageCount(P().currentMenu) ? ShowPage(P().currentPage + 1) : S_FALSE;
}

// The remote control changes the page itself, so the engine reports it (menu event 4).
HRESULT CSimMenuAuthoringPart::ShowPage(LONGLONG page) {
    // An empty menu has no page 0, so even FirstPage can end here with S_FALSE.
    if (!P().Page(P().currentMenu, page)) return S_FALSE;
    P().currentPage = page;
    m_engine.ViewWindow().Invalidate();
    // Fired after the new page is stored, so a callback that asks GetCurrentPage already gets it.
    m_engine.FireMenuEvent(4, static_cast<LONG>(P().currentMenu), static_cast<LONG>(page));
    return S_OK;
}

}  // namespace rf::sim
