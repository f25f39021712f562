// The simulated engine's project, kept in memory: the engine values, the titles with their
// chapters, slides and subtitles, the first-play video, the menus with their pages, templates,
// music and navigation entries, and the project store. Plain data with the domain rules the
// interfaces share (page counts, sizes, title moves); the COM side only logs and forwards.
#pragma once

#include "project/EngineRecords.h"

#include <windows.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace rf::sim {

constexpr LONGLONG kSecond = 10000000;  // 100-ns units

struct SimChapter {
    std::wstring name;
    LONGLONG start = 0;           // 100-ns from the title's start
    LONGLONG thumbnailPos = 0;
};

struct SimSlide {
    std::wstring source;          // the original image
    std::wstring working;         // its rotated working copy, empty when none
    LONG rotation = 0;            // 0..3 quarter turns
    LONGLONG duration = 5 * kSecond;
};

struct SimSubtitle {
    LONG first = 0;
    LONG dvdType = 0;
    LONG index = -1;
    LONG mode = 0;                // 0 the host's own path, 3 a prepared copy
    std::wstring path;
};

struct SimMenuPage {
    MenuPageTemplateInfo templateInfo;
    MenuMusicInfo music;
    bool hasMusic = false;
    std::wstring name;            // empty: the default caption
    DiscNaviItem pageObject;
};

struct SimTitle {
    int id = 0;                   // stable across moves (thumbnail cache key)
    std::wstring sourcePath;
    TitleInfo info;               // name, kind, duration, aspect words as last written
    VideoFormat format;
    std::vector<SimChapter> chapters;
    std::vector<SimSlide> slides;
    LONGLONG slideGap = 0;        // transition time between two slides
    LONGLONG thumbnailPos = 0;
    LONGLONG thumbnailHint = 0;
    bool hasThumbnail = true;
    LONG wide = 0;
    SimSubtitle subtitle;
    std::vector<SimMenuPage> chapterMenu;  // pages of this title's chapter menu
    bool unplayable = false;      // disc playback of it fails (menu event 26)

    std::wstring Name() const { return info.wszName; }
    LONG Kind() const { return static_cast<LONG>(info.dwKind); }
};

struct SimFirstPlay {
    std::wstring path;
    LONG mode = 0;
    TitleInfo info;
    bool wide = false;
};

struct SimJob {
    bool pending = false;         // waits for StartPendingJob
    bool running = false;
    LONG percent = 0;
};

class CSimProject {
public:
    CSimProject();

    // Engine values.
    LONG discType = 1;            // DVD
    LONG tvSystem = 2;            // none chosen yet
    VideoFormat videoFormat;
    std::wstring workFolder;
    std::vector<std::wstring> files;
    BOOL active = FALSE;
    BOOL subtitleOption = FALSE;
    LONG hardwareEncoders = 0;    // bit set offered by GetHardwareEncoders
    LONG selectedEncoder = 0;
    BOOL xvColor = FALSE;
    int fileListChanges = 0;

    // Titles.
    std::vector<SimTitle> titles;
    std::optional<SimFirstPlay> firstPlay;
    LONG currentTitle = -1;
    bool selectionPrepared = false;
    LONG selectedClipTitle = -1;  // IOXUTimeline::SelectClip
    LONG selectedClip = -1;

    // Menus.
    ULONGLONG menuFlags = 0;      // 0 = the menu was never set up
    LONG viewMode = 0;            // 0 no view, 1 menus, 2 clip mode
    bool viewSetUp = false;       // between SetupView and EndSetup
    LONGLONG buttonsPerPage = 4;
    std::vector<SimMenuPage> rootMenu;      // one page while the disc has menus
    std::vector<SimMenuPage> titlesMenu;
    std::vector<SimMenuPage> subtitleMenu;  // one page while the subtitle option is on
    MenuPageTemplateInfo allPagesTemplate;  // what new pages take
    LONGLONG currentMenu = kRootMenuId;
    LONGLONG currentPage = 0;
    LONG autoTimeoutEnabled = 0;
    LONG autoTimeoutValue = 0;
    LONGLONG motionDuration = 0;
    LONGLONG pageDuration = 0;    // a page's own length (GetPageDuration); 0: the motion duration
    int suspendDepth = 0;
    std::map<std::pair<LONG, LONG>, DiscNaviSetting> navigation;
    std::map<std::pair<LONG, LONG>, DiscNaviItem> objects;
    std::vector<OXUButtonEntry> selectedButtons;
    LONG highlightKind = 0;
    LONG highlightTitle = -1;
    LONG highlightChapter = -1;
    SimJob job;
    bool pageCollision = false;
    // GetPageInfo's button kind of every page (1: buttons are highlighted with mode 6).
    DWORD pageButtonKind = 0;

    // Project store.
    std::wstring projectPath;
    std::vector<BYTE> discSetting;  // the module's record as written; empty = none
    std::optional<ProjectDiscSettingV1> oldDiscSetting;
    std::vector<ProjectStoreEntry> entries;
    std::wstring callerProduct;
    std::wstring callerVersion;
    int defaultNotices = 0;
    int flushes = 0;

    static constexpr LONGLONG kRootMenuId = -1;
    static constexpr LONGLONG kTitlesMenuId = -2;
    static constexpr LONGLONG kSubtitleMenuId = -3;
    static constexpr size_t kMaxFiles = 256;

    // Titles. AddTitle spreads `chapters` chapters evenly over the duration and returns the
    // new title's index.
    LONG AddTitle(const std::wstring& name, LONG kind, LONGLONG duration, int chapters = 1,
                  const std::wstring& sourcePath = std::wstring());
    // Appends a title made elsewhere (a loaded project's), giving it a new id.
    LONG AppendTitle(SimTitle title);
    bool IsTitle(LONG title) const { return title >= 0 && title < static_cast<LONG>(titles.size()); }
    SimTitle* Title(LONG title) { return IsTitle(title) ? &titles[static_cast<size_t>(title)] : nullptr; }
    bool RemoveTitle(LONG title);
    // Moves title `from` before the title now at `to` (to may be the count: to the end).
    bool MoveTitle(LONG from, LONG to);
    LONGLONG ProjectDuration() const;

    // Menus.
    bool HasMenus() const { return viewMode == 1 && (menuFlags & 1) == 0; }
    LONG PageCount(LONGLONG menu) const;
    SimMenuPage* Page(LONGLONG menu, LONGLONG page);
    std::wstring PageCaption(LONGLONG menu, LONGLONG page) const;
    // Items (buttons) on a page and the index of its first item.
    LONGLONG PageItemCount(LONGLONG menu, LONGLONG page) const;
    LONGLONG PageFirstItem(LONGLONG menu, LONGLONG page) const { return page * buttonsPerPage; }
    LONG TotalPages() const;
    // Brings the page lists in line with the titles, chapters and buttons per page.
    void SyncMenus();
    // Every existing page, in tree order.
    std::vector<std::pair<LONGLONG, LONGLONG>> AllPages() const;
    LONGLONG MenuDuration() const;
    static bool IsNaviEntry(LONG group, LONG index) { return (group == 0 && index >= 0 && index <= 2) || (group == 1 && index >= 0 && index <= 1); }

    // Sizes in bytes.
    LONGLONG TitleDataSize() const;
    LONGLONG MenuSize() const;
    LONGLONG SlideshowSize() const;
    LONGLONG RequiredSize() const { return TitleDataSize() + MenuSize(); }

private:
    std::vector<SimMenuPage>* PageList(LONGLONG menu);
    const std::vector<SimMenuPage>* PageList(LONGLONG menu) const;
    int m_nextTitleId = 1;
};

}  // namespace rf::sim
