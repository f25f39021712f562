/*
 * Builds the tree of menu pages and buttons from the engine's counts and gives each node its row,
 * picture and label. Rebuild runs the steps in a fixed order: clear, read the counts, build the
 * nodes level by level, lay them out, fill them. The nodes are owned by m_nodes and linked by
 * plain child and sibling pointers, so a node pointer is good until the next Clear. The lookups by
 * running number work from the engine's page records; a cache keeps these the same throughout one
 * build.
 */
#include "panels/main/MenuTreeModel.h"

#include "platform/base/Result.h"
#include "project/Cinebay.h"

#include <algorithm>

namespace {

// Box lefts by kind (1 to 5).
const int kIndent[] = {16, 66, 110, 166, 210};
const int kPageBoxWidth = 42;
const int kButtonBoxWidth = 48;
const int kFirstTitleNameCut = 44;
const int kFirstTitleThumbHeight = 20;

// Engine texts go through one buffer of this size.
const int kTextChars = MAX_PATH;

// The scope in which the build asks the engine once per menu and page.
class CacheScope {
public:
    // Tying the flag to a scope switches the cache off on each way out of Rebuild, including the
    // failures. Later calls then ask the engine again.
    explicit CacheScope(bool& active) : m_active(active) { m_active = true; }
    ~CacheScope() { m_active = false; }
    CacheScope(const CacheScope&) = delete;
    CacheScope& operator=(const CacheScope&) = delete;

private:
    bool& m_active;
};

}  // namespace

CMenuTreeModel::CMenuTreeModel(Cinebay* cinebay) : m_pCinebay(cinebay) {
    AcquireInterfaces();
}

CMenuTreeModel::~CMenuTreeModel() {
    Clear();
    m_pCinebay = nullptr;
    ReleaseInterfaces();
    ReleaseTitleThumb();
}

void CMenuTreeModel::ReleaseInterfaces() {
    m_pMenu.reset();
    m_pTitleList.reset();
    m_pMediaList.reset();
    m_pTimeline.reset();
    m_pChapterList.reset();
}

void CMenuTreeModel::AcquireInterfaces() {
    // Without a project the interfaces already held stay as they are.
    if (!m_pCinebay) return;
    // Each slot is replaced, so an interface the engine no longer answers is not kept either.
    rf::ComPtr<IOXUMenuAuthoring> menu;
    rf::ComPtr<IOXUTitleList> titles;
    rf::ComPtr<IOXUMediaList> media;
    rf::ComPtr<IOXUTimeline> timeline;
    rf::ComPtr<IOXUChapterList> chapters;
    m_pCinebay->QueryEngine(&menu);
    m_pCinebay->QueryEngine(&titles);
    m_pCinebay->QueryEngine(&media);
    m_pCinebay->QueryEngine(&timeline);
    m_pCinebay->QueryEngine(&chapters);
    // The old references are let go only once the new ones are held, so an object that both refer
    // to does not lose its last reference in between.
    ReleaseInterfaces();
    m_pMenu = std::move(menu);
    m_pTitleList = std::move(titles);
    m_pMediaList = std::move(media);
    m_pTimeline = std::move(timeline);
    m_pChapterList = std::move(chapters);
}

void CMenuTreeModel::Clear() {
    m_nodes.clear();
    m_pRoot = nullptr;
    m_nLayoutPos = 4;
    m_nBuildCount = 0;
    m_nIdCounter = 0;
    m_nChapterMenuPages = 0;
    // FindNode answers nothing while this is FALSE, which hides a half-built tree after a failed
    // build.
    m_bComplete = FALSE;
}

void CMenuTreeModel::ReleaseTitleThumb() { m_pFirstTitleThumb.reset(); }

BOOL CMenuTreeModel::IsPageNode(const MTNode* node) {
    return node && (node->nKind == kNodeRootMenu || node->nKind == kNodeTitlesPage || node->nKind == kNodeChapterPage);
}

// On failure some nodes may remain in m_nodes, but the tree is not marked complete.
BOOL CMenuTreeModel::Rebuild() {
    Clear();
    if (!m_pTitleList || !m_pMenu) {
        // Nothing to build from: no rows rather than rows of an engine no longer held.
        m_nNodeCount = 0;
        return FALSE;
    }
    // No tree holds more titles or pages than nodes: larger counts fail the build anyway.
    m_nTitleCount = std::clamp<LONG>(m_pTitleList->GetTitleCount(), 0, kMaxNodes);
    // The lower bound counts as well: a negative number would turn into a huge size in the resize
    // calls below.
    m_nTitlesMenuPages = std::clamp<LONG>(m_pMenu->GetPageCount(kOxuTitlesMenu), 0, kMaxNodes);

    // A fresh cache, so nothing from an earlier build is taken for the engine's present state.
    m_cache = BuildCache();
    m_cache.titlesPages.resize(static_cast<size_t>(m_nTitlesMenuPages));
    m_cache.chapterPageCounts.resize(static_cast<size_t>(m_nTitleCount));
    // One list per title, still empty; PageCount gives each its length when it first asks for that
    // title.
    m_cache.chapterPages.resize(m_cache.chapterPageCounts.size());
    CacheScope scope(m_cache.active);

    m_pRoot = NewNode(kNodeRootMenu);
    if (!m_pRoot) return FALSE;
    m_pRoot->nPage = 0;
    if (!BuildNodes()) return FALSE;
    // Needs the finished tree, because positions and ids are given out in the order of the walk.
    LayoutNode(m_pRoot);
    // Comes after the build too, since it finds its nodes through the same lookups by running
    // number.
    FillNodes();
    // The public count is set after all steps have succeeded; m_nBuildCount is the running figure
    // until then.
    m_nNodeCount = m_nBuildCount;
    m_bComplete = TRUE;
    return TRUE;
}

MTNode* CMenuTreeModel::NewNode(int kind) {
    // The bound covers all kinds of node together. A null from here makes the whole build fail.
    if (m_nBuildCount >= kMaxNodes) return nullptr;
    // The vector holds pointers, so its growth moves those and not the nodes; addresses already
    // linked into the tree stay valid.
    m_nodes.push_back(std::make_unique<MTNode>(TRUE));
    MTNode* node = m_nodes.back().get();
    node->nKind = kind;
    ++m_nBuildCount;
    return node;
}

// The siblings continue the first node's page, title or chapter number upwards by one each.
// parent is the node `after` hangs from: the build knows it (it is what FindParent would find).
BOOL CMenuTreeModel::AddSiblings(MTNode* after, LONGLONG count, BOOL expanded, int kind, const MTNode* parent) {
    // Callers make the first node themselves and pass the rest as count. Zero or less adds
    // nothing, so an empty page's -1 does no harm.
    while (count > 0) {
        MTNode* node = NewNode(kind);
        if (!node) return FALSE;
        node->bExpanded = expanded;
        switch (kind) {
        case kNodeTitlesPage:
            // With 5 pages the call comes with a count of 4: 5 - 4 gives page 1, then 2, 3 and 4
            // as the count falls.
            node->nPage = static_cast<int>(m_nTitlesMenuPages - count);
            break;
        case kNodeTitleButton: {
            node->nPage = parent ? parent->nPage : -1;
            const PageRecord record = PageInfo(kOxuTitlesMenu, node->nPage);
            // A page with 6 items from title 12 comes with a count of 5: 6 - 5 + 12 gives 13, and
            // the last gives 17.
            node->nTitle = record.items - count + record.first;
            break;
        }
        case kNodeChapterPage:
            // The previous sibling supplies the title, as all chapter pages in one run belong to
            // the same title.
            node->nTitle = after->nTitle;
            node->nPage = static_cast<int>(PageCount(node->nTitle) - count);
            break;
        case kNodeChapterButton: {
            node->nTitle = parent ? parent->nTitle : -1;
            node->nPage = parent ? parent->nPage : -1;
            const PageRecord record = PageInfo(node->nTitle, node->nPage);
            // Counts like the title buttons: 4 chapters from number 8 give 9, 10 and 11 after the
            // first.
            node->nChapter = record.items - count + record.first;
            break;
        }
        default:
            break;
        }
        after->pNextSibling = node;
        after = node;
        --count;
    }
    return TRUE;
}

// Works level by level, because each level hangs from nodes found by lookup: the title buttons
// need their pages, the chapter pages need the title buttons, and the chapters need the chapter
// pages.
BOOL CMenuTreeModel::BuildNodes() {
    // The kept picture belongs to the first title of the last build, so the next draw must make it
    // anew.
    ReleaseTitleThumb();
    const int pages = m_nTitlesMenuPages;
    if (pages > 0) {
        MTNode* first = NewNode(kNodeTitlesPage);
        if (!first) return FALSE;
        first->nPage = 0;
        m_pRoot->pFirstChild = first;
        if (!AddSiblings(first, pages - 1, TRUE, kNodeTitlesPage, m_pRoot)) return FALSE;
    }
    // Without titles the menu pages stay without children.
    if (m_nTitleCount > 0) {
        for (int i = 0; i < pages; ++i) {
            MTNode* page = GetTitlesMenuPage(i);
            if (!page) return FALSE;
            const PageRecord record = PageInfo(kOxuTitlesMenu, i);
            MTNode* button = NewNode(kNodeTitleButton);
            if (!button) return FALSE;
            button->nPage = page->nPage;
            // The first button takes the page's first item number; AddSiblings counts on from
            // there for the remaining items.
            button->nTitle = record.first;
            page->pFirstChild = button;
            if (!AddSiblings(button, record.items - 1, TRUE, kNodeTitleButton, page)) return FALSE;
        }
        int g = 0;   // the running chapter-menu page
        for (int t = 0; t < m_nTitleCount; ++t) {
            const LONG chapterPages = PageCount(t);
            // A title without a chapter menu adds no nodes, and the running page number stays
            // where it is.
            if (chapterPages <= 0) continue;
            // FindParent uses this sum as its bound when it looks through all the chapter pages.
            m_nChapterMenuPages += chapterPages;
            MTNode* title = GetTitleButton(t);
            if (!title) return FALSE;
            MTNode* first = NewNode(kNodeChapterPage);
            if (!first) return FALSE;
            first->nPage = 0;
            first->nTitle = t;
            title->pFirstChild = first;
            if (!AddSiblings(first, chapterPages - 1, TRUE, kNodeChapterPage, title)) return FALSE;
            // g runs on across titles while j starts again: if title 0 has 2 pages, the pages of
            // title 1 begin at g = 2.
            for (LONG j = 0; j < chapterPages; ++j, ++g) {
                const PageRecord record = PageInfo(t, j);
                MTNode* page = GetChapterMenuPage(g);
                // The page was just made: a lookup that misses it means the engine's counts
                // contradict themselves, and there is nothing to hang the chapters from.
                if (!page) return FALSE;
                MTNode* chapter = NewNode(kNodeChapterButton);
                if (!chapter) return FALSE;
                chapter->nTitle = t;
                chapter->nPage = static_cast<int>(j);
                chapter->nChapter = record.first;
                page->pFirstChild = chapter;
                if (!AddSiblings(chapter, record.items - 1, TRUE, kNodeChapterButton, page)) return FALSE;
            }
        }
    }
    TitleInfo info;
    m_pTitleList->GetTitleInfo(0, &info);
    // The length is measured within MAX_PATH, so a name that fills its field without an end mark
    // is not read beyond it.
    CString name(info.wszName, static_cast<int>(wcsnlen(info.wszName, MAX_PATH)));
    // A name of 50 characters becomes its first 44 and three dots, 47 in all; one of exactly 44 is
    // left whole.
    if (name.GetLength() > kFirstTitleNameCut) name = name.Left(kFirstTitleNameCut) + L"...";
    m_strFirstTitleName = name;
    return TRUE;
}

// Pre-order: the node, its first child with all that child's descendants and following
// siblings, then its own next sibling. Walked with a stack of its own, so a long sibling chain
// costs no call depth.
void CMenuTreeModel::LayoutNode(MTNode* root) {
    std::vector<MTNode*> pending;
    if (root) pending.push_back(root);
    while (!pending.empty()) {
        MTNode* node = pending.back();
        pending.pop_back();
        PlaceNode(node);
        m_nLayoutPos += kRowHeight;
        // The sibling is pushed first so that the child comes off the stack first. At most one
        // sibling waits per level, so the stack stays as shallow as the tree.
        if (node->pNextSibling) pending.push_back(node->pNextSibling);
        if (node->pFirstChild) pending.push_back(node->pFirstChild);
    }
}

void CMenuTreeModel::PlaceNode(MTNode* node) {
    // Keeps the index inside the indent table even for a kind outside 1 to 5.
    const int kind = std::clamp(node->nKind, 1, 5);
    node->rcBox.left = kIndent[kind - 1];
    node->rcBox.right = node->rcBox.left + (IsPageNode(node) ? kPageBoxWidth : kButtonBoxWidth);
    // The walk starts at position 4, so the root's box reaches from 8 to 40; each box is 32 high.
    node->rcBox.top = m_nLayoutPos + 4;
    node->rcBox.bottom = m_nLayoutPos + 36;
    // Ids follow the rows from top to bottom, which lets FindNode pick the topmost match by the
    // smallest id.
    node->nId = m_nIdCounter++;
}

LONG CMenuTreeModel::ChapterCount(LONG title) {
    // No chapter list counts as no chapters, and the upper bound keeps the filling loops short
    // when the engine reports an absurd number.
    return m_pChapterList ? std::clamp<LONG>(m_pChapterList->GetChapterCount(title), 0, kMaxNodes) : 0;
}

CString CMenuTreeModel::PageName(LONGLONG menu, LONGLONG page) {
    // A name the engine does not give leaves whatever it put in the buffer.
    WCHAR text[kTextChars] = L"";
    m_pMenu->GetPageName(menu, page, text, kTextChars);
    // The last place is forced to zero, so text that fills the buffer still ends inside it.
    text[kTextChars - 1] = L'\0';
    return text;
}

void CMenuTreeModel::FillNodes() {
    const DiscSettings* settings = m_pCinebay ? m_pCinebay->GetDiscSettings() : nullptr;
    // The height is 21 when the record's aspect reads 1, otherwise 28, also when there are no
    // settings.
    m_thumbBox = {kThumbWidth, settings && settings->aspect == 1 ? 21 : 28};

    // With the lowest flag bit set the root row stays but shows neither picture nor label.
    if (m_pMenu->GetMenuFlags() & 1) {
        m_pRoot->hThumb = nullptr;
        m_pRoot->strLabel.Empty();
    } else {
        m_pRoot->hThumb = m_pMenu->GetPageThumbnail(kOxuRootMenu, 0, &m_thumbBox);
        m_pRoot->strLabel = PageName(kOxuRootMenu, 0);
    }
    for (int i = 0; i < m_nTitlesMenuPages; ++i) {
        MTNode* page = GetTitlesMenuPage(i);
        // A node that cannot be found is passed over, here and below; filling does not make a
        // build fail.
        if (!page) continue;
        page->hThumb = m_pMenu->GetPageThumbnail(kOxuTitlesMenu, i, &m_thumbBox);
        page->strLabel = PageName(kOxuTitlesMenu, i);
    }

    if (m_nTitleCount == 1) {
        // One title: the titles-menu buttons are that title's chapters.
        const LONG chapters = ChapterCount(0);
        for (LONG c = 0; c < chapters; ++c) {
            // The chapter number serves as the running button number here, counted across all
            // titles-menu pages.
            MTNode* button = GetTitleButton(c);
            if (!button) continue;
            LONGLONG position = 0;
            button->hThumb = m_pChapterList->GetChapterThumbnail(0, c, &position);
            WCHAR text[kTextChars] = L"";
            m_pChapterList->GetChapterName(0, c, text, kTextChars);
            text[kTextChars - 1] = L'\0';
            button->strLabel = text;
        }
        // Chapter pages and chapter buttons are not filled in this case.
        return;
    }

    int g = 0;   // the running chapter-menu page
    int k = 0;   // the running chapter button
    for (int t = 0; t < m_nTitleCount; ++t) {
        MTNode* button = GetTitleButton(t);
        if (!button) continue;
        const LONG kind = m_pTitleList->GetTitleKind(t);
        // The kind decides who has the picture: 0 and 4 the media list, 2 the timeline. Other
        // kinds, or a missing interface, leave the button without one.
        if ((kind == 0 || kind == 4) && m_pMediaList) {
            LONGLONG position = 0;
            button->hThumb = m_pMediaList->GetItemInfo(m_pTitleList->GetTitle(t, kind), &position);
        } else if (kind == 2 && m_pTimeline) {
            button->hThumb = m_pTimeline->GetSlideShowThumbnail(m_pTitleList->GetTitle(t, 2));
        } else {
            button->hThumb = nullptr;
        }
        WCHAR name[kTextChars] = L"";
        const HRESULT hr = m_pTitleList->GetTitleName(t, name, kTextChars);
        name[kTextChars - 1] = L'\0';
        // When the engine reports a failure the label is left empty, whatever the buffer holds.
        button->strLabel = FAILED(hr) ? L"" : name;

        const LONG pages = PageCount(t);
        // Skips the chapters as well, so k does not move. GetChapterButton counts the items on the
        // pages, and this title has none.
        if (pages <= 0) continue;
        for (LONG j = 0; j < pages; ++j, ++g) {
            MTNode* page = GetChapterMenuPage(g);
            if (!page) continue;
            page->hThumb = m_pMenu->GetPageThumbnail(t, j, &m_thumbBox);
            page->strLabel = PageName(t, j);
        }
        const LONG chapters = ChapterCount(t);
        // k also moves on when a node is missing, so the next chapter does not land on the wrong
        // button.
        for (LONG c = 0; c < chapters; ++c, ++k) {
            MTNode* chapter = GetChapterButton(k);
            if (!chapter) continue;
            LONGLONG position = 0;
            chapter->hThumb = m_pChapterList->GetChapterThumbnail(t, c, &position);
            WCHAR text[kTextChars] = L"";
            m_pChapterList->GetChapterName(t, c, text, kTextChars);
            text[kTextChars - 1] = L'\0';
            chapter->strLabel = text;
        }
    }
}

CMenuTreeModel::PageRecord CMenuTreeModel::PageInfo(LONGLONG menu, LONGLONG page) {
    // slot points at the cache entry for this page, or stays null when the cache is off or the
    // page lies outside it. The engine is then asked directly.
    std::optional<PageRecord>* slot = nullptr;
    if (m_cache.active) {
        if (menu == kOxuTitlesMenu && page >= 0 && page < static_cast<LONGLONG>(m_cache.titlesPages.size())) {
            slot = &m_cache.titlesPages[static_cast<size_t>(page)];
        } else if (menu >= 0 && menu < static_cast<LONGLONG>(m_cache.chapterPages.size()) && page >= 0) {
            auto& pages = m_cache.chapterPages[static_cast<size_t>(menu)];
            // The list has its length only after PageCount was called for this title; before that
            // the record is fetched but not kept.
            if (page < static_cast<LONGLONG>(pages.size())) slot = &pages[static_cast<size_t>(page)];
        }
        if (slot && *slot) return **slot;
    }
    // The engine's record is MenuPageInfo, zeroed before every call; a failed call reads as an
    // empty page.
    MenuPageInfo info;
    PageRecord record;
    if (m_pMenu && SUCCEEDED(m_pMenu->GetPageInfo(menu, page, &info, 0))) {
        record.items = info.llItemCount;
        record.first = info.llFirstItem;
    }
    // A failed answer is kept too. The page is asked for once per build, and each step of that
    // build sees the same empty record.
    if (slot) *slot = record;
    return record;
}

LONG CMenuTreeModel::PageCount(LONGLONG menu) {
    std::optional<LONG>* slot = nullptr;
    if (m_cache.active && menu >= 0 && menu < static_cast<LONGLONG>(m_cache.chapterPageCounts.size())) {
        slot = &m_cache.chapterPageCounts[static_cast<size_t>(menu)];
        if (*slot) return **slot;
    }
    // The engine's number is returned unbounded, so it may be zero or negative and the build tests
    // for that. Only the room for the records is clamped.
    const LONG count = m_pMenu ? m_pMenu->GetPageCount(menu) : 0;
    if (slot) {
        *slot = count;
        // Room for the records of this menu's pages, within the node bound.
        m_cache.chapterPages[static_cast<size_t>(menu)].resize(static_cast<size_t>(std::clamp<LONG>(count, 0, kMaxNodes)));
    }
    return count;
}

MTNode* CMenuTreeModel::GetChild(const MTNode* parent, LONGLONG n) const {
    if (!parent || n < 0) return nullptr;
    MTNode* child = parent->pFirstChild;
    // A run shorter than n ends at null, so asking past the last child gives no node.
    for (; child && n > 0; --n) child = child->pNextSibling;
    return child;
}

MTNode* CMenuTreeModel::GetTitlesMenuPage(LONGLONG i) const { return GetChild(m_pRoot, i); }

MTNode* CMenuTreeModel::GetTitleButton(LONGLONG n) {
    if (m_nTitlesMenuPages < 1 || n < 0) return nullptr;
    int i = 0;
    for (; i < m_nTitlesMenuPages; ++i) {
        // Whole pages are taken off n until it falls inside one: with 6, 6 and 3 buttons, n = 8
        // leaves 2 on page 1, its third button.
        const PageRecord record = PageInfo(kOxuTitlesMenu, i);
        if (n < record.items) break;
        n -= record.items;
    }
    if (i == m_nTitlesMenuPages) i = m_nTitlesMenuPages - 1;
    return GetChild(GetTitlesMenuPage(i), n);
}

MTNode* CMenuTreeModel::GetChapterMenuPage(LONGLONG n) {
    int t = 0;
    for (; t < m_nTitleCount; ++t) {
        // The same counting over titles: with 2, 0 and 3 chapter pages, n = 3 passes the first two
        // titles and finds page 1 of title 2.
        const LONG pages = PageCount(t);
        if (n < pages) break;
        n -= pages;
    }
    if (t == m_nTitleCount) t = m_nTitleCount - 1;
    return GetChild(GetTitleButton(t), n);
}

MTNode* CMenuTreeModel::GetChapterButton(LONGLONG n) {
    LONGLONG g = 0;
    for (int t = 0; t < m_nTitleCount; ++t) {
        const LONG pages = PageCount(t);
        for (LONG j = 0; j < pages; ++j, ++g) {
            const PageRecord record = PageInfo(t, j);
            // g counts the pages passed and n what is left: with 4, 4 and 1 chapters, n = 5 gives
            // g = 1 and the second chapter on that page.
            if (n < record.items) return GetChild(GetChapterMenuPage(g), n);
            n -= record.items;
        }
    }
    return GetChild(GetChapterMenuPage(g), n);
}

BOOL CMenuTreeModel::RunHolds(const MTNode* parent, const MTNode* node) {
    // Compares addresses, so a node with equal numbers in another run does not count.
    for (const MTNode* child = parent ? parent->pFirstChild : nullptr; child; child = child->pNextSibling)
        if (child == node) return TRUE;
    return FALSE;
}

// Looks through the children of each node that could be the parent. The root and unknown kinds
// give null. Outside a build the cache is off, so for title buttons and below the engine is asked
// for its counts again.
MTNode* CMenuTreeModel::FindParent(const MTNode* node) {
    if (!node) return nullptr;
    switch (node->nKind) {
    case kNodeTitlesPage:
        return m_pRoot;
    case kNodeTitleButton:
        for (int i = 0; i < m_nTitlesMenuPages; ++i)
            if (MTNode* page = GetTitlesMenuPage(i); RunHolds(page, node)) return page;
        break;
    case kNodeChapterPage:
        for (int t = 0; t < m_nTitleCount; ++t)
            if (MTNode* button = GetTitleButton(t); RunHolds(button, node)) return button;
        break;
    case kNodeChapterButton:
        for (int g = 0; g < m_nChapterMenuPages; ++g)
            if (MTNode* page = GetChapterMenuPage(g); RunHolds(page, node)) return page;
        break;
    default:
        break;
    }
    return nullptr;
}

// kAnyIndex leaves a number out of the comparison, so a search can name just the parts it knows.
const MTNode* CMenuTreeModel::FindNode(int kind, LONGLONG title, LONGLONG chapter, LONGLONG page) const {
    if (!m_bComplete) return nullptr;
    const MTNode* found = nullptr;
    for (const auto& node : m_nodes) {
        if (node->nKind != kind) continue;
        if (title != kAnyIndex && node->nTitle != title) continue;
        if (chapter != kAnyIndex && node->nChapter != chapter) continue;
        if (page != kAnyIndex && node->nPage != page) continue;
        // m_nodes is in order of making, not of rows, so the smallest id is picked instead of the
        // first hit.
        if (!found || node->nId < found->nId) found = node.get();
    }
    return found;
}

void CMenuTreeModel::GetFirstTitleName(WCHAR* out, size_t capacity) const {
    if (!out || capacity == 0) return;
    // The name is held to kFirstTitleNameChars, with one more place for the end mark, even when
    // the caller's buffer is larger.
    rf::CopyBounded(out, std::min<size_t>(capacity, kFirstTitleNameChars + 1), m_strFirstTitleName.GetString());
}

std::unique_ptr<CBitmap> CMenuTreeModel::MakeScaledThumb(HDC dc, HBITMAP picture) {
    BITMAP facts = {};
    // Reading the bitmap's facts also weeds out a handle that is no bitmap, and the width test
    // keeps the division below from zero.
    if (!dc || !picture || !::GetObjectW(picture, sizeof(facts), &facts) || facts.bmWidth <= 0) return nullptr;
    // Keeps the picture's proportions. The product is formed in 64 bits so that it cannot
    // overflow, and the height's sign is dropped.
    const int height = static_cast<int>(static_cast<LONGLONG>(std::abs(facts.bmHeight)) * kThumbWidth / facts.bmWidth);
    // A very wide, flat picture can round down to no height at all, and then there is no
    // thumbnail.
    if (height <= 0) return nullptr;
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
    bmi.bmiHeader.biWidth = kThumbWidth;
    // A negative height makes the bitmap top-down, with its first row in memory at the top.
    bmi.bmiHeader.biHeight = -height;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    rf::UniqueBitmap scaled(::CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!scaled) return nullptr;
    {
        // The inner block ends before the bitmap is handed on, so by then it is no longer selected
        // into a device context.
        rf::UniqueMemDC target(::CreateCompatibleDC(dc));
        rf::UniqueMemDC source(::CreateCompatibleDC(dc));
        if (!target || !source) return nullptr;
        // Declared after both contexts, so these go first at the end of the block, while the
        // contexts still exist.
        rf::SelectedObject intoTarget(target.get(), scaled.get());
        rf::SelectedObject fromSource(source.get(), picture);
        ::SetStretchBltMode(target.get(), HALFTONE);
        ::SetBrushOrgEx(target.get(), 0, 0, nullptr);
        ::StretchBlt(target.get(), 0, 0, kThumbWidth, height, source.get(), 0, 0, facts.bmWidth,
                     std::abs(facts.bmHeight), SRCCOPY);
    }
    auto thumb = std::make_unique<CBitmap>();
    // Ownership passes from the handle wrapper to the CBitmap, which deletes the bitmap in the
    // end.
    thumb->Attach(scaled.release());
    return thumb;
}

void CMenuTreeModel::DrawFirstTitleThumb(CDC* dc, POINT at) {
    if (!dc || !dc->GetSafeHdc()) return;
    // The scaled picture is made at the first draw and kept, so later draws just copy it until a
    // rebuild drops it.
    if (!m_pFirstTitleThumb) {
        if (!m_pTitleList || !m_pMediaList) return;
        LONGLONG position = 0;
        const HBITMAP picture = m_pMediaList->GetItemInfo(m_pTitleList->GetTitle(0, 0), &position);
        m_pFirstTitleThumb = MakeScaledThumb(dc->GetSafeHdc(), picture);
        // Nothing is kept after a failure, so the next draw tries again.
        if (!m_pFirstTitleThumb) return;
    }
    rf::UniqueMemDC source(::CreateCompatibleDC(dc->GetSafeHdc()));
    if (!source) return;
    // Copied at its own size, with kFirstTitleThumbHeight rows taken from the top; any rows below
    // are cut off.
    rf::SelectedObject from(source.get(), static_cast<HBITMAP>(*m_pFirstTitleThumb));
    ::BitBlt(dc->GetSafeHdc(), at.x, at.y, kThumbWidth, kFirstTitleThumbHeight, source.get(), 0, 0, SRCCOPY);
}
