// What the user does to a title in the list, to a chapter in the strip or to a node of the
// menu-structure tree, the host's edit command, and the rebuild of the list from the engine. The
// engine's titles are the truth: every change made in the list reaches the engine here, and the
// list only shows what the engine holds.
#include "panels/import/ImportTitlePanel.h"

#include "panels/display/PreviewDlgParent.h"
#include "panels/import/TitleImages.h"
#include "panels/import/TitleScroll.h"
#include "panels/main/MenuTreeModel.h"
#include "panels/main/PanelManager.h"

#include "core/LangStringTable.h"
#include "core/ModuleMessages.h"
#include "core/OptionValues.h"
#include "platform/base/Result.h"
#include "project/Cinebay.h"
#include "project/EngineRecords.h"
#include "project/TitleLimits.h"

namespace {

constexpr int kNameChars = MAX_PATH;
// The slide-show title kind, and the kinds whose thumbnail comes from the media list.
constexpr LONG kKindSlideShow = 2;
bool IsMediaKind(LONG kind) { return kind == 0 || kind == 1 || kind == 4 || kind == 6; }

// 3024's flags: rebuild the preview (low word) and run the engine's pending job (high word).
constexpr LPARAM kPreviewRebuildAndJob = 0x10000;
// GetPageInfo's button kind that highlights buttons with mode 6.
constexpr DWORD kButtonKindMode6 = 1;
// The engine's menu ids of the main menu and the titles menu.
constexpr LONGLONG kMainMenu = -1;
constexpr LONGLONG kTitlesMenu = -2;

template <class I> rf::ComPtr<I> Engine(Cinebay* cinebay) {
    rf::ComPtr<I> p;
    if (cinebay) cinebay->QueryEngine(&p);
    return p;
}

void RoutePost(UINT message, WPARAM wParam, LPARAM lParam) {
    if (g_pPanelManager) g_pPanelManager->RoutePostMessage(message, wParam, lParam, nullptr);
}

// Makes t the engine's current title (-1 means the first) when it is not already.
void MakeCurrent(Cinebay* cinebay, IOXUTitleSelection* selection, int t) {
    if (!selection || t == selection->GetCurrentTitle()) return;
    selection->SetCurrentTitle(t == -1 ? 0 : t);
    cinebay->StoreSubtitleAsDVDType();
}

// The button highlight that goes with a menu page record.
LONG ButtonMode(const MenuPageInfo& record) { return record.dwButtonKind == kButtonKindMode6 ? 6 : 0; }

}  // namespace

// ---- The title list from the engine ----

void CImportTitlePanel::RebuildTitleList() {
    RoutePost(kMsgRefreshBurnPanel, 0, 0);
    m_nTitleCount = 0;
    if (!m_pTitleList) return;
    m_pTitleList->RemoveAllTitles();
    m_pTitleList->SetEngine(Engine<IOXUEngine>(m_pCinebay).get());

    const rf::ComPtr<IOXUTitleList> titles = Engine<IOXUTitleList>(m_pCinebay);
    if (titles) m_nTitleCount = titles->GetTitleCount();
    const rf::ComPtr<IOXUMediaList> media = Engine<IOXUMediaList>(m_pCinebay);
    const rf::ComPtr<IOXUTimeline> timeline = Engine<IOXUTimeline>(m_pCinebay);
    if (!titles || !media || !timeline) return;

    for (int i = 0; i < m_nTitleCount; ++i) {
        HBITMAP thumbnail = nullptr;
        const LONG kind = titles->GetTitleKind(i);
        LONGLONG hint = titles->GetThumbnailHint(i);
        const LONG handle = titles->GetTitle(i, kind);
        if (kind == kKindSlideShow) {
            // The slide show's picture is its first slide's, as the engine keeps it for the list.
            const LONG slide = timeline->GetFirstSlide(handle);
            WCHAR path[MAX_PATH] = L"";
            if (FAILED(timeline->GetSlidePath(handle, slide, path, MAX_PATH))) return;
            path[MAX_PATH - 1] = L'\0';
            if (!path[0]) {
                timeline->GetSlideSourcePath(handle, slide, path, MAX_PATH);
                path[MAX_PATH - 1] = L'\0';
            }
            VideoFormat format;
            const BOOL wide = SUCCEEDED(titles->GetTitleVideoFormat(i, &format)) && format.dwAspect != 0;
            const rf::UniqueBitmap large(CreateImageThumbnail(path, wide));
            if (large) timeline->SetSlideShowThumbnail(handle, large.get());
            thumbnail = timeline->GetSlideShowThumbnail(handle);
        } else if (IsMediaKind(kind)) {
            const rf::ComPtr<IOXUChapterList> chapters = Engine<IOXUChapterList>(m_pCinebay);
            thumbnail = media->GetItemInfo(handle, &hint);
            if (hint == 0 && chapters) thumbnail = chapters->GetChapterThumbnail(handle, 0, &hint);
        }

        TitleInfo info;
        rf::ZeroRecord(&info);
        titles->GetTitleInfo(i, &info);
        info.wszName[kNameChars - 1] = L'\0';
        if (!info.wszName[0]) {
            // A title without a name gets the default one, in the engine too.
            rf::CopyBounded(info.wszName, kNameChars, LangText(L"IDC_TITLENAME_DEFAULT"));
            titles->SetTitleName(i, info.wszName);
        }
        m_pTitleList->AddTitle(thumbnail, &info);
    }
    if (m_pTitleList->GetCount() > 0) RoutePost(kMsgRefreshBurnPanel, 0, 0);
}

// The title preview, with subtitles exactly when the project has a subtitle file; the pages
// re-read the mixer after it.
HRESULT CImportTitlePanel::PreviewTitle(int title, int second) {
    if (!m_pCinebay) return E_UNEXPECTED;
    if (const rf::ComPtr<IOXUEngine> engine = Engine<IOXUEngine>(m_pCinebay)) {
        // The preview shows subtitles exactly when the project has a subtitle file.
        const BOOL subtitle = HasSubtitleFile(engine.get());
        g_regOptEnableDVDSubtitle.Set(&subtitle);
    }
    m_pCinebay->ApplySubtitleOption();
    RunTitlePreview(this, m_pCinebay, title, second);
    if (g_pPanelManager) g_pPanelManager->RouteSendMessage(kMsgSyncMixerControls, 0, 0, nullptr);
    return S_OK;
}

// ---- The list's notifications ----

void CImportTitlePanel::OnTitleDelete(int title) {
    Lock();
    if (const rf::ComPtr<IOXUTitleList> titles = Engine<IOXUTitleList>(m_pCinebay)) {
        titles->RemoveTitle(title);
        if (titles->GetTitleCount() == 0) {
            if (const rf::ComPtr<IOXUMenuAuthoring> menus = Engine<IOXUMenuAuthoring>(m_pCinebay))
                menus->ResetTitleMenus();
        }
    }
    --m_nTitleCount;
    // The display page rebuilds its preview and runs the engine's job; the menu page refreshes.
    RoutePost(kMsgRefreshPreview, reinterpret_cast<WPARAM>(m_hWnd), kPreviewRebuildAndJob);
    RoutePost(kMsgRefreshBurnPanel, 0, 0);
    if (m_pCinebay) {
        m_pCinebay->NotifyHost(kHostEventTitleCount, m_nTitleCount, 0);
        m_pCinebay->NotifyHost(kHostEventTitleStructureChanged, 0, 0);
        m_pCinebay->NotifyModified();
    }
    Unlock();
}

BOOL CImportTitlePanel::ConvertSlideShow(IOXUTitleSelection* selection, int title) {
    const rf::ComPtr<IOXUTitleList> titles = Engine<IOXUTitleList>(m_pCinebay);
    if (!titles) return FALSE;
    if (titles->GetTitleKind(title) != kKindSlideShow) return TRUE;
    m_bSlideShowAsked = TRUE;
    if (AskSlideShowConversion(title) == IDCANCEL) return FALSE;
    selection->ConvertToVideo(title);
    return TRUE;
}

int CImportTitlePanel::AskSlideShowConversion(int) {
    return ::MessageBoxW(GetSafeHwnd(), LangText(L"IDS_EDITALBUM_TRANSFORM_TO_VIDEO"),
                         LangText(L"IDS_CAPTION_TRANSFORMATION"), MB_OKCANCEL | MB_ICONINFORMATION);
}

// The host opens its editor on host event 2 and shows the main panel again afterwards (6025),
// which turns the list's mouse handling on again.
void CImportTitlePanel::OnTitleEdit(int title) {
    if (m_pTitleList) m_pTitleList->SetEnabled(FALSE);
    Lock();
    ++m_nActionDepth;
    BOOL report = TRUE;
    if (const rf::ComPtr<IOXUTitleSelection> selection = Engine<IOXUTitleSelection>(m_pCinebay)) {
        if (title < 0) {
            selection->SetCurrentTitle(0);
            m_pCinebay->StoreSubtitleAsDVDType();
        } else {
            MakeCurrent(m_pCinebay, selection.get(), title);
            report = ConvertSlideShow(selection.get(), title);
        }
    }
    if (report) {
        if (m_pCinebay) m_pCinebay->NotifyHost(kHostEventEditTitle, title, title != m_nCurrentTitle ? 1 : 0);
    } else if (m_pTitleList) {
        // No editor opens, so no 6025 follows: the list must not stay dead to the mouse.
        m_pTitleList->SetEnabled(TRUE);
    }
    Unlock();
    --m_nActionDepth;
}

void CImportTitlePanel::OnEditSelectedTitle() {
    // Inside an edit or set-chapters action the page holds the lock already.
    const bool lock = m_nActionDepth == 0;
    if (lock) Lock();
    const int selected = m_pTitleList ? m_pTitleList->GetSelectedIndex() : -1;
    if (const rf::ComPtr<IOXUTitleSelection> selection = Engine<IOXUTitleSelection>(m_pCinebay)) {
        if (selected < 0) {
            selection->SetCurrentTitle(0);
            m_pCinebay->StoreSubtitleAsDVDType();
        } else {
            MakeCurrent(m_pCinebay, selection.get(), selected);
            ConvertSlideShow(selection.get(), selected);
        }
    }
    if (lock) Unlock();
}

void CImportTitlePanel::OnTitleSetChapter(int title) {
    Lock();
    ++m_nActionDepth;
    int t = title;
    if (const rf::ComPtr<IOXUTitleSelection> selection = Engine<IOXUTitleSelection>(m_pCinebay)) {
        if (t != selection->GetCurrentTitle()) {
            if (t == -1) t = 0;
            selection->SetCurrentTitle(t);
            m_pCinebay->StoreSubtitleAsDVDType();
            m_pCinebay->NotifyHost(kHostEventCurrentTitleChanged, t, t != m_nCurrentTitle ? 1 : 0);
        }
    }
    if (m_pCinebay) m_pCinebay->NotifyHost(kHostEventEditChapters, t, 0);
    Unlock();
    --m_nActionDepth;
}

// The caption link of a photo slide show: the engine is asked for the title's slide show.
void CImportTitlePanel::OnTitleChapters(int title) {
    Lock();
    if (const rf::ComPtr<IOXUTitleList> titles = Engine<IOXUTitleList>(m_pCinebay)) titles->GetTitle(title, 2);
    Unlock();
}

void CImportTitlePanel::OnTitleSelect(int title) {
    Lock();
    MakeCurrent(m_pCinebay, Engine<IOXUTitleSelection>(m_pCinebay).get(), title);
    Unlock();
}

// from: the old index; to: the title was dropped after the title at to, counted before the move
// (-1: to the head). The engine's current title goes where the moved title lands; the page's
// cache follows the title it held.
void CImportTitlePanel::OnTitleMove(int from, int to) {
    Lock();
    const rf::ComPtr<IOXUTitleSelection> selection = Engine<IOXUTitleSelection>(m_pCinebay);
    if (!selection) {
        Unlock();
        return;
    }
    const LONG current = selection->GetCurrentTitle();
    if (const rf::ComPtr<IOXUTitleList> titles = Engine<IOXUTitleList>(m_pCinebay)) {
        const int cached = m_nCurrentTitle;
        int newCache = 0;
        LONG target = current;
        bool follow = cached == from;
        // A title dropped where it was moves nothing, and nothing follows it.
        HRESULT hr = E_FAIL;
        if (from > to) {
            hr = titles->MoveTitle(from, to + 1);
            target = to + 1;
            if (follow) newCache = to + 1;
        } else if (from < to) {
            hr = titles->MoveTitle(from, to + 1);
            target = to;
            if (follow) newCache = to;
        }
        if (cached != from) {
            if (from > cached && cached > to) {
                newCache = cached + 1;
                follow = true;
            } else if (from < cached && cached <= to) {
                newCache = cached - 1;
                follow = true;
            }
        }
        if (follow && SUCCEEDED(hr)) {
            if (current != target) {
                selection->SetCurrentTitle(target);
                m_pCinebay->StoreSubtitleAsDVDType();
            }
            m_nCurrentTitle = newCache;
        }
    }
    if (const rf::ComPtr<IOXUMenuAuthoring> menus = Engine<IOXUMenuAuthoring>(m_pCinebay)) {
        menus->SyncTitles();
        menus->CommitPages(1);
        RoutePost(kMsgRunEngineJob, 1, 0);
    }
    m_pCinebay->NotifyHost(kHostEventTitleStructureChanged, 1, 0);
    m_pCinebay->NotifyModified();
    Unlock();
}

void CImportTitlePanel::OnTitleRename(int title, LPCWSTR name) {
    Lock();
    if (const rf::ComPtr<IOXUTitleList> titles = Engine<IOXUTitleList>(m_pCinebay)) {
        if (name) titles->SetTitleName(title, name);
    }
    if (m_pCinebay) m_pCinebay->NotifyModified();
    if (const rf::ComPtr<IOXUMenuAuthoring> menus = Engine<IOXUMenuAuthoring>(m_pCinebay)) menus->SyncTitles();
    Unlock();
}

// 6032: another page changed a title's name (chapter < 0) or one of its chapters.
void CImportTitlePanel::OnTitleTextChanged(int title, int chapter) {
    Lock();
    if (m_pTitleList) {
        if (chapter < 0) {
            WCHAR name[kNameChars] = L"";
            if (const rf::ComPtr<IOXUTitleList> titles = Engine<IOXUTitleList>(m_pCinebay))
                titles->GetTitleName(title, name, kNameChars);
            name[kNameChars - 1] = L'\0';
            if (CTitleItem* item = m_pTitleList->GetItem(title)) item->SetText(kItemTextName, name);
        } else if (title == m_pTitleList->GetExpandedIndex()) {
            m_pTitleList->AddChapterItems(nullptr, title);
        }
        if (m_pTitleList->GetSafeHwnd()) m_pTitleList->Invalidate(FALSE);
    }
    Unlock();
}

// The preview dialog took a new thumbnail for the title; the item keeps a copy.
void CImportTitlePanel::OnTitleThumbnail(int title, HBITMAP thumbnail) {
    Lock();
    if (m_pTitleList) {
        if (CTitleItem* item = m_pTitleList->GetItem(title)) item->SetThumbnail(thumbnail);
        if (m_pTitleList->GetSafeHwnd()) m_pTitleList->Invalidate(FALSE);
    }
    Unlock();
}

// ---- The tree and the chapter strip ----

// node: the clicked MTNode, valid during the call, or 0 when the tree shows no nodes (then the
// main menu's first page).
void CImportTitlePanel::OnMenuTreeSelect(WPARAM node, int titleCount) {
    Lock();
    LONG kind = kNodeRootMenu, title = 0, chapter = -1, page = 0;
    if (const auto* n = reinterpret_cast<const MTNode*>(node)) {
        kind = n->nKind;
        title = static_cast<LONG>(n->nTitle);
        chapter = static_cast<LONG>(n->nChapter);
        page = n->nPage;
    }
    if (const rf::ComPtr<IOXUMenuAuthoring> menus = Engine<IOXUMenuAuthoring>(m_pCinebay)) {
        LONGLONG shownMenu = 0, shownPage = 0;
        menus->GetCurrentPage(&shownMenu, &shownPage);
        // Every record handed to the engine starts zeroed.
        MenuPageInfo record;
        auto show = [&](LONGLONG menu) {
            if (shownMenu != menu || shownPage != page) menus->SetCurrentPage(menu, page);
        };
        switch (kind) {
        case kNodeRootMenu:
            show(kMainMenu);
            break;
        case kNodeTitlesPage:
        case kNodeTitleButton:
            show(kTitlesMenu);
            menus->GetPageInfo(kTitlesMenu, page, &record, 0);
            break;
        case kNodeChapterPage:
        case kNodeChapterButton:
            show(title);
            menus->GetPageInfo(title, page, &record, 0);
            break;
        default:
            break;
        }
        if (kind == kNodeTitleButton || kind == kNodeChapterButton) {
            // On a one-title disc the title's chapters are the titles menu's buttons.
            if (titleCount == 1) menus->SelectButton(6, 0, title);
            else menus->SelectButton(ButtonMode(record), title, chapter);
        }
    }
    RoutePost(kMsgUpdateDisplay, reinterpret_cast<WPARAM>(m_hWnd), 0);
    Unlock();
}

// A chapter of the strip: its button on the expanded title's chapter menu.
void CImportTitlePanel::OnChapterSelect(int chapter) {
    Lock();
    const int title = m_pTitleList ? m_pTitleList->GetExpandedIndex() : -1;
    if (const rf::ComPtr<IOXUMenuAuthoring> menus = Engine<IOXUMenuAuthoring>(m_pCinebay)) {
        menus->SyncTitles();
        LONGLONG menu = 0, page = 0;
        menus->FindChapterPage(title, chapter, &menu, &page);
        menus->SetCurrentPage(menu, page);
        MenuPageInfo record;
        menus->GetPageInfo(title, page, &record, 0);
        menus->SelectButton(ButtonMode(record), title, chapter);
    }
    Unlock();
}
