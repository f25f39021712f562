// CMenuTreeModel: the disc's menus as the engine will author them, as a tree of MTNode records
// (the root menu, the titles-menu pages with a button per title, each title's chapter-menu pages
// with a button per chapter), one 40-pixel row per node. The authoring panel owns the one model
// and rebuilds it from the engine on request; the menu-structure views only read it.
#pragma once

#include <afxwin.h>

#include "platform/base/Unique.h"
#include "project/EngineInterfaces.h"

#include <climits>
#include <memory>
#include <optional>
#include <vector>

class Cinebay;

// Node kinds; 1, 2 and 4 are page nodes, 3 and 5 button nodes.
enum MTNodeKind : int {
    kNodeRootMenu = 1,
    kNodeTitlesPage = 2,
    kNodeTitleButton = 3,     // on a disc with one title: a chapter button of that title
    kNodeChapterPage = 4,
    kNodeChapterButton = 5,
};

// One node; the model's node list owns it. Pointers to nodes are valid until the next rebuild.
struct MTNode {
    explicit MTNode(BOOL expanded) : bExpanded(expanded) {}
    MTNode(const MTNode&) = delete;
    MTNode& operator=(const MTNode&) = delete;

    MTNode* pFirstChild = nullptr;
    MTNode* pNextSibling = nullptr;
    // The thumbnail frame in tree content coordinates.
    RECT rcBox = {0, 0, 0, 0};
    // Made and drawn by the view; deleted with the node.
    std::unique_ptr<CBitmap> pScaledThumb;
    // The engine's picture (0 when none); the engine keeps it.
    HBITMAP hThumb = nullptr;
    CString strLabel;
    BOOL bExpanded;
    int nKind = 0;
    // The place in a pre-order walk of the whole tree from 0 (the root): the node's row.
    int nId = 0;
    int nState = 0;         // 0 normal, 1 hover, 2 pressed: the view's
    int nLabelRight = 0;    // the view's
    LONGLONG nTitle = -1;   // kinds 3 to 5 (kind 3 on a one-title disc: the chapter)
    LONGLONG nChapter = -1; // kind 5: the chapter within its title
    int nPage = -1;         // kinds 1, 2, 4, 5: the page in its menu; kind 3: its titles-menu page
};

class CMenuTreeModel {
public:
    // Geometry of the rows and boxes.
    static constexpr int kRowHeight = 40;
    static constexpr int kThumbWidth = 38;
    // The first title's name keeps this many characters, "..." included.
    static constexpr int kFirstTitleNameChars = 47;
    // A build that would make more nodes than this fails: the engine's counts are outside input.
    static constexpr int kMaxNodes = 1 << 16;
    // FindNode's wildcard for an index.
    static constexpr LONGLONG kAnyIndex = LLONG_MIN;

    // Takes the engine's menu interface, title list, media list, timeline and chapter list, in
    // that order, through cinebay (which may be null: the model then stays empty).
    explicit CMenuTreeModel(Cinebay* cinebay);
    ~CMenuTreeModel();
    CMenuTreeModel(const CMenuTreeModel&) = delete;
    CMenuTreeModel& operator=(const CMenuTreeModel&) = delete;

    // Fresh pointers to the five interfaces (the engine's objects were replaced).
    void AcquireInterfaces();
    // The whole build; TRUE when it completed. Without the title list or the menu interface the
    // tree is emptied and nothing is built. A failed build leaves the nodes it made unplaced and
    // unfilled, and the node count at its previous value.
    BOOL Rebuild();
    // Deletes every node; root null, build count 0. The node count stays.
    void Clear();

    // 28, or 21 on a 16:9 disc (as of the last build).
    int GetThumbHeight() const { return static_cast<int>(m_thumbBox.cy); }
    // At most kFirstTitleNameChars characters and the terminator, cut to capacity.
    void GetFirstTitleName(WCHAR* out, size_t capacity = kFirstTitleNameChars + 1) const;
    // The top 38 x 20 pixels of the first title's picture at `at`, the picture scaled to 38
    // pixels wide on first use after a build; nothing when the engine has no picture.
    void DrawFirstTitleThumb(CDC* dc, POINT at);
    void ReleaseTitleThumb();
    // A 32-bit copy of picture 38 pixels wide, its height in proportion (HALFTONE stretching),
    // made with dc's device; null without a picture or for one of no width or height.
    static std::unique_ptr<CBitmap> MakeScaledThumb(HDC dc, HBITMAP picture);

    // Read by the views.
    MTNode* GetRoot() const { return m_pRoot; }
    int GetTitleCount() const { return m_nTitleCount; }
    int GetNodeCount() const { return m_nNodeCount; }
    int GetTitlesMenuPageCount() const { return m_nTitlesMenuPages; }
    int GetChapterMenuPageCount() const { return m_nChapterMenuPages; }
    SIZE GetThumbBox() const { return m_thumbBox; }
    // The last build completed: every node is placed and filled.
    BOOL IsComplete() const { return m_bComplete; }
    static BOOL IsPageNode(const MTNode* node);

    // The lookups of the build, also for the pages. Each asks the engine for the page counts and
    // records it walks, except inside a build, which asks once per menu and page.
    MTNode* GetChild(const MTNode* parent, LONGLONG n) const;   // 0 = the first child
    MTNode* GetTitlesMenuPage(LONGLONG i) const;
    MTNode* GetTitleButton(LONGLONG n);
    MTNode* GetChapterMenuPage(LONGLONG n);
    MTNode* GetChapterButton(LONGLONG n);
    // The node's parent; null for the root or a node not in the tree.
    MTNode* FindParent(const MTNode* node);

    // The first node, in row order, of that kind whose indexes match (kAnyIndex matches any);
    // null while the last build did not complete.
    const MTNode* FindNode(int kind, LONGLONG title, LONGLONG chapter, LONGLONG page) const;

private:
    struct PageRecord {
        LONGLONG items = 0;   // buttons on the page
        LONGLONG first = 0;   // the index of its first item in the menu's list
    };
    // Page counts and records asked once per build; empty (and unused) outside a build.
    struct BuildCache {
        bool active = false;
        std::vector<std::optional<PageRecord>> titlesPages;
        std::vector<std::optional<LONG>> chapterPageCounts;
        std::vector<std::vector<std::optional<PageRecord>>> chapterPages;
    };

    void ReleaseInterfaces();
    MTNode* NewNode(int kind);
    BOOL AddSiblings(MTNode* after, LONGLONG count, BOOL expanded, int kind, const MTNode* parent);
    BOOL BuildNodes();
    void LayoutNode(MTNode* root);
    void PlaceNode(MTNode* node);
    void FillNodes();
    PageRecord PageInfo(LONGLONG menu, LONGLONG page);
    LONG PageCount(LONGLONG menu);
    CString PageName(LONGLONG menu, LONGLONG page);
    LONG ChapterCount(LONG title);
    static BOOL RunHolds(const MTNode* parent, const MTNode* node);

    Cinebay* m_pCinebay;
    rf::ComPtr<IOXUMenuAuthoring> m_pMenu;
    rf::ComPtr<IOXUTitleList> m_pTitleList;
    rf::ComPtr<IOXUMediaList> m_pMediaList;
    rf::ComPtr<IOXUTimeline> m_pTimeline;
    rf::ComPtr<IOXUChapterList> m_pChapterList;
    int m_nTitlesMenuPages = 0;
    int m_nTitleCount = 0;
    int m_nChapterMenuPages = 0;
    MTNode* m_pRoot = nullptr;
    std::unique_ptr<CBitmap> m_pFirstTitleThumb;
    CString m_strFirstTitleName;
    int m_nLayoutPos = 4;
    int m_nBuildCount = 0;
    SIZE m_thumbBox = {kThumbWidth, 28};
    int m_nIdCounter = 0;
    int m_nNodeCount = 0;
    std::vector<std::unique_ptr<MTNode>> m_nodes;
    BOOL m_bComplete = FALSE;   // the last build completed: the nodes are placed
    BuildCache m_cache;
};
