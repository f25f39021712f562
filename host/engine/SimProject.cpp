/*
 * Implements the project's rules for titles, menu pages and size estimates. Adding, removing or
 * moving a title ends in SyncMenus, which resizes the page lists to fit the titles, chapters and
 * buttons per page. Page lookups, captions, item counts and menu sizes then read those lists, so
 * they are right only once SyncMenus has run after a change. Menus are addressed by number: fixed
 * negative ids for the root, titles and subtitle menus, and a title's index for its chapter menu.
 */
#include "host/engine/SimProject.h"

#include <algorithm>

namespace rf::sim {

namespace {

// Rounds up, so 9 items at 4 a page need (9 + 3) / 4 = 3 pages, and 0 items need none. A divisor
// of 0 or less gives 0 instead of a division by zero.
LONGLONG CeilDiv(LONGLONG a, LONGLONG b) { return b > 0 ? (a + b - 1) / b : 0; }

// Bit rates of a title: its own format, else the project's, else typical DVD figures.
LONGLONG TitleBitsPerSecond(const VideoFormat& own, const VideoFormat& project) {
    // Video and audio fall back separately, so a title may set one rate and inherit the other.
    DWORD video = own.dwVideoBitRate ? own.dwVideoBitRate : project.dwVideoBitRate;
    DWORD audio = own.dwAudioBitRate ? own.dwAudioBitRate : project.dwAudioBitRate;
    if (!video) video = 6000000;
    if (!audio) audio = 224;
    // Video is in bits and audio in kilobits per second: the defaults give 6000000 + 224 * 1000 =
    // 6224000. Widening first keeps the sum out of 32-bit arithmetic.
    return static_cast<LONGLONG>(video) + static_cast<LONGLONG>(audio) * 1000;
}

// Pages are added and dropped only at the end, so the remaining ones keep their template, music
// and name. Only new pages take the given template.
void ResizePages(std::vector<SimMenuPage>& pages, LONG count, const MenuPageTemplateInfo& fresh) {
    if (count < 0) count = 0;
    while (static_cast<LONG>(pages.size()) > count) pages.pop_back();
    while (static_cast<LONG>(pages.size()) < count) {
        pages.emplace_back();
        pages.back().templateInfo = fresh;
    }
}

}  // namespace

CSimProject::CSimProject() = default;

LONG CSimProject::AddTitle(const std::wstring& name, LONG kind, LONGLONG duration, int chapters,
                           const std::wstring& sourcePath) {
    SimTitle t;
    t.sourcePath = sourcePath;
    ::lstrcpynW(t.info.wszName, name.c_str(), MAX_PATH);
    t.info.dwKind = static_cast<DWORD>(kind);
    t.info.llDuration = duration;
    t.info.dwSourceWidth = 720;
    t.info.dwSourceHeight = tvSystem == 1 ? 576 : 480;
    t.info.dwAspect = 0;
    // At least one chapter, which also keeps the division below from dividing by zero.
    if (chapters < 1) chapters = 1;
    for (int i = 0; i < chapters; ++i) {
        SimChapter c;
        c.name = L"Chapter " + std::to_wstring(i + 1);
        // Dividing first rounds down: a duration of 100 in 3 chapters starts them at 0, 33 and 66,
        // and the last one takes the remainder.
        c.start = duration / chapters * i;
        c.thumbnailPos = c.start;
        t.chapters.push_back(c);
    }
    return AppendTitle(std::move(t));
}

LONG CSimProject::AppendTitle(SimTitle title) {
    // The counter only goes up, so the id of a removed title is not given out again.
    title.id = m_nextTitleId++;
    // Pages brought along are dropped, so SyncMenus builds this title's chapter menu from the
    // project's own template.
    title.chapterMenu.clear();
    titles.push_back(std::move(title));
    if (currentTitle < 0) currentTitle = 0;
    SyncMenus();
    return static_cast<LONG>(titles.size() - 1);
}

bool CSimProject::RemoveTitle(LONG title) {
    if (!IsTitle(title)) return false;
    titles.erase(titles.begin() + title);
    // When the last remaining title goes, this yields -1, the value for no current title.
    if (currentTitle >= static_cast<LONG>(titles.size())) currentTitle = static_cast<LONG>(titles.size()) - 1;
    SyncMenus();
    return true;
}

bool CSimProject::MoveTitle(LONG from, LONG to) {
    const LONG n = static_cast<LONG>(titles.size());
    if (!IsTitle(from) || to < 0 || to > n) return false;
    SimTitle moving = std::move(titles[static_cast<size_t>(from)]);
    titles.erase(titles.begin() + from);
    // The target was counted with the moving title still in place, so it drops by one once that
    // title is gone from before it. Moving A in A, B, C from 0 to 2 inserts at 1 and gives B, A,
    // C.
    if (to > from) --to;
    titles.insert(titles.begin() + to, std::move(moving));
    SyncMenus();
    return true;
}

LONGLONG CSimProject::ProjectDuration() const {
    LONGLONG total = 0;
    for (const SimTitle& t : titles) total += t.info.llDuration;
    return total;
}

std::vector<SimMenuPage>* CSimProject::PageList(LONGLONG menu) {
    // Casting const away is sound because this overload runs only on a non-const project.
    return const_cast<std::vector<SimMenuPage>*>(static_cast<const CSimProject*>(this)->PageList(menu));
}

const std::vector<SimMenuPage>* CSimProject::PageList(LONGLONG menu) const {
    if (menu == kRootMenuId) return &rootMenu;
    if (menu == kTitlesMenuId) return &titlesMenu;
    if (menu == kSubtitleMenuId) return &subtitleMenu;
    // The id is the title's present index, so it means another menu after a move or removal. The
    // pointer likewise lasts only until the titles vector changes.
    if (menu >= 0 && menu < static_cast<LONGLONG>(titles.size())) return &titles[static_cast<size_t>(menu)].chapterMenu;
    return nullptr;
}

LONG CSimProject::PageCount(LONGLONG menu) const {
    const std::vector<SimMenuPage>* pages = PageList(menu);
    // -1 marks an unknown menu, as distinct from a known one with 0 pages.
    return pages ? static_cast<LONG>(pages->size()) : -1;
}

SimMenuPage* CSimProject::Page(LONGLONG menu, LONGLONG page) {
    std::vector<SimMenuPage>* pages = PageList(menu);
    if (!pages || page < 0 || page >= static_cast<LONGLONG>(pages->size())) return nullptr;
    return &(*pages)[static_cast<size_t>(page)];
}

std::wstring CSimProject::PageCaption(LONGLONG menu, LONGLONG page) const {
    const std::vector<SimMenuPage>* pages = PageList(menu);
    // A page's own name wins. Otherwise the default is built with a one-based number, so page 0 of
    // the titles menu is "Titles 1", even if that page does not exist.
    if (pages && page >= 0 && page < static_cast<LONGLONG>(pages->size()) && !(*pages)[static_cast<size_t>(page)].name.empty())
        return (*pages)[static_cast<size_t>(page)].name;
    const std::wstring number = std::to_wstring(page + 1);
    if (menu == kRootMenuId) return L"Main Menu";
    if (menu == kTitlesMenuId) return L"Titles " + number;
    if (menu == kSubtitleMenuId) return L"Subtitles";
    if (menu >= 0 && menu < static_cast<LONGLONG>(titles.size()))
        return titles[static_cast<size_t>(menu)].Name() + L" Chapters " + number;
    return {};
}

LONGLONG CSimProject::PageItemCount(LONGLONG menu, LONGLONG page) const {
    // An unknown menu has a count of -1 and stops here, so the title index used further down is in
    // range.
    if (page < 0 || page >= PageCount(menu)) return 0;
    auto shown = [this](LONG group, LONG last) {
        LONGLONG n = 0;
        for (LONG i = 0; i <= last; ++i) {
            // Looked up with find because this method is const; an entry that was never stored
            // counts as not shown.
            auto it = navigation.find({group, i});
            if (it != navigation.end() && it->second.dwShown) ++n;
        }
        return n;
    };
    if (menu == kRootMenuId) return shown(0, 2);
    if (menu == kSubtitleMenuId) return shown(1, 1);
    const LONGLONG items = menu == kTitlesMenuId ? static_cast<LONGLONG>(titles.size())
                                                 : static_cast<LONGLONG>(titles[static_cast<size_t>(menu)].chapters.size());
    // The last page holds the rest: 9 titles at 4 a page leave 9 - 2 * 4 = 1 on page 2.
    return std::min(buttonsPerPage, items - page * buttonsPerPage);
}

LONG CSimProject::TotalPages() const {
    LONG total = static_cast<LONG>(rootMenu.size() + titlesMenu.size() + subtitleMenu.size());
    for (const SimTitle& t : titles) total += static_cast<LONG>(t.chapterMenu.size());
    return total;
}

void CSimProject::SyncMenus() {
    if (buttonsPerPage < 1) buttonsPerPage = 1;
    // Without menus each list shrinks to nothing, so turning them off discards page edits, and
    // turning them on again starts from the template.
    const bool menus = HasMenus();
    ResizePages(rootMenu, menus ? 1 : 0, allPagesTemplate);
    ResizePages(titlesMenu, menus ? static_cast<LONG>(CeilDiv(static_cast<LONGLONG>(titles.size()), buttonsPerPage)) : 0,
                allPagesTemplate);
    ResizePages(subtitleMenu, menus && subtitleOption ? 1 : 0, allPagesTemplate);
    for (SimTitle& t : titles) {
        const LONGLONG chapters = static_cast<LONGLONG>(t.chapters.size());
        // A title with a single chapter gets no chapter menu; 5 chapters at 4 a page get 2 pages.
        ResizePages(t.chapterMenu, menus && chapters >= 2 ? static_cast<LONG>(CeilDiv(chapters, buttonsPerPage)) : 0,
                    allPagesTemplate);
    }
    // If the current page no longer exists, the view falls back to the root menu.
    if (currentMenu != kRootMenuId && currentPage >= PageCount(currentMenu)) {
        currentMenu = kRootMenuId;
        currentPage = 0;
    }
}

std::vector<std::pair<LONGLONG, LONGLONG>> CSimProject::AllPages() const {
    std::vector<std::pair<LONGLONG, LONGLONG>> pages;
    auto add = [&pages](LONGLONG menu, size_t count) {
        for (size_t j = 0; j < count; ++j) pages.emplace_back(menu, static_cast<LONGLONG>(j));
    };
    add(kRootMenuId, rootMenu.size());
    add(kTitlesMenuId, titlesMenu.size());
    for (size_t t = 0; t < titles.size(); ++t) add(static_cast<LONGLONG>(t), titles[t].chapterMenu.size());
    add(kSubtitleMenuId, subtitleMenu.size());
    return pages;
}

LONGLONG CSimProject::MenuDuration() const {
    return motionDuration > 0 ? motionDuration * TotalPages() : 0;
}

LONGLONG CSimProject::TitleDataSize() const {
    LONGLONG bytes = 0;
    for (const SimTitle& t : titles)
        bytes += t.info.llDuration / kSecond * TitleBitsPerSecond(t.format, videoFormat) / 8;
    // The first-play video has no format of its own, so a default one is passed. As with titles,
    // the length is cut to whole seconds: 90.5 s at 6224000 bits per second counts as 90 s, or
    // 70020000 bytes.
    if (firstPlay) bytes += firstPlay->info.llDuration / kSecond * TitleBitsPerSecond(VideoFormat(), videoFormat) / 8;
    return bytes;
}

// A flat 2 MiB per page, widened before multiplying so that many pages do not overflow 32 bits.
LONGLONG CSimProject::MenuSize() const { return static_cast<LONGLONG>(TotalPages()) * 2 * 1024 * 1024; }

// Counts 512 KiB per slide, for titles of kind 2 only. RequiredSize does not include this figure.
LONGLONG CSimProject::SlideshowSize() const {
    LONGLONG bytes = 0;
    for (const SimTitle& t : titles)
        if (t.Kind() == 2) bytes += static_cast<LONGLONG>(t.slides.size()) * 512 * 1024;
    return bytes;
}

}  // namespace rf::sim
