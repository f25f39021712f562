// CMenuView: the template library inside the menu page, a child window holding the user's topic
// folders (CMtScroll) beside the grid of template tiles (CTemplateScroll). It paints its own
// frame and the small controls of the folder column, hands mouse input to the bar and the grid,
// files a tile dragged onto a topic, makes, renames and deletes topics, and reports selections to
// its parent, the menu page (WM_TOPIC_SELECT, WM_LIBRARY_LAYOUT, WM_TEMPLATE_CONTEXTMENU in
// panels/menu/LibraryMessages.h). When it is destroyed it writes the library's lists to the
// registry, where the page reads them back on the next run.
//
// Layout, in client coordinates: closed, the splitter strip at x 0-7 and the grid from x 7; open,
// the folder column at x 0-150 (the all-templates box at the top, the two buttons at y 30-46, the
// topic bar from y 56), the strip at x 151-158 and the grid from x 159. Until the column state
// first changes the strip is x 0-10 and the grid starts at x 10. Every part runs the full height.
#pragma once

#include "panels/menu/MenuTemplateItem.h"
#include "panels/menu/MtItem.h"
#include "panels/menu/MtScroll.h"
#include "panels/menu/TemplateScroll.h"
#include "skin/NoButton.h"
#include "skin/NoChkBox.h"
#include "skin/StripImage.h"

#include <afxcmn.h>
#include <afxcoll.h>
#include <afxwin.h>

#include <memory>

// The registry key (under HKEY_CURRENT_USER) of one of the library's lists ("Menu folders",
// "Menu renamed", "Menu templates", "Menu topics"): the module key, the caller's name (as
// GetCallerName gives it; none when empty) and the list name as path components. A caller that
// already ends the module key stands twice. FALSE, out empty, when the path does not fit.
BOOL BuildLibraryListKey(LPCWSTR list, LPWSTR out, size_t cchOut);

// Whether a name can be a topic: the registry keeps each topic's members under a sub-key of
// "Menu folders" named by it, so it must be one key name (1 to 255 characters, no '\') and not
// the name of the all-templates sub-key, "All Template" in any letter case.
BOOL IsStorableTopicName(LPCWSTR name);

class CMenuView : public CWnd {
public:
    // Commands of the topic menu.
    static constexpr UINT kCmdRenameTopic = 32776;
    static constexpr UINT kCmdDeleteTopic = 32804;
    // Press, focus and hover areas.
    enum Area {
        kAreaNone = 0,
        kAreaStrip = 45060,
        kAreaAddTopic = 45061,
        kAreaDeleteTopic = 45062,
        kAreaAllTemplates = 45063,
        kAreaTopicBar = 36865,
        kAreaGrid = 36866,
    };
    static constexpr int kMaxTopics = 999;
    static constexpr COLORREF kBackground = 0x545351;
    static constexpr COLORREF kEdgeLine = RGB(28, 29, 29);
    // Item sizes of the registry lists.
    static constexpr int kKeyItemBytes = 1024;
    static constexpr int kNameItemBytes = 260;

    // The members as the page first sees them: buttons, box and topic bar hidden, the box
    // checked, nothing selected or dragged, the column closed.
    CMenuView();
    // Writes the registry lists, then frees everything.
    ~CMenuView() override;
    CMenuView(const CMenuView&) = delete;
    CMenuView& operator=(const CMenuView&) = delete;

    // Creates the view as a child of parent at rect (the page's coordinates) with style, then
    // loads the images, places the parts, builds the list keys, reads the texts and makes the
    // tooltip. FALSE when the window cannot be created; FALSE also without a skin folder, the view
    // then working without images.
    BOOL InitMenuView(CWnd* parent, LPCWSTR windowName, DWORD style, DWORD unusedStyle, const RECT& rect,
                      UINT unusedId);

    // New top and bottom (left and right stay); strip, grid and topic bar follow.
    void Resize(const RECT& rect);
    // Opens (TRUE) or closes the folder column when that changes its state.
    void ToggleFolderBar(BOOL open);

    // TRUE, taking ownership, unless a topic of that name (any letter case) exists; the caller
    // keeps a refused item.
    BOOL AddTopic(CMtItem* item);
    // Takes ownership (null ignored).
    void AddTemplate(CMenuTemplateItem* item);
    // A key of the templates shown when no topic is selected (an empty key is ignored).
    void AddToAllTemplates(LPCWSTR key);
    void RemoveAllTopics();
    void RemoveAllTemplates();
    // Shows topic row's templates (-1 or below: all templates) and sends WM_TOPIC_SELECT.
    void SelectTopic(int row);
    // The selected topic when the topic bar agrees, else -1.
    int GetSelectedTopic() const;
    int GetTopicCount() const { return m_topicBar.GetCount(); }
    CMtItem* GetTopicItem(int row) const { return m_topicBar.GetItem(row); }
    int GetTemplateCount() const { return m_grid.GetCount(); }
    CMenuTemplateItem* GetTemplateItem(int index) const { return m_grid.GetItem(index); }
    int GetSelectedTemplate() const { return m_grid.GetSelected(); }
    void SelectTemplate(int index) { m_grid.SetSelected(index); }
    // Takes the tile's key out of the all-templates map and every topic, then shows topicRow's
    // templates (all for -1).
    void RemoveTemplate(int topicRow, int tile);

    // Draws the view as its paint does (the back buffer's content) into pDC, client coordinates.
    void Render(CDC* pDC);
    // Relays every message to the tooltip first.
    BOOL PreTranslateMessage(MSG* pMsg) override;

    BOOL IsFolderBarOpen() const { return m_bFolderBarOpen; }
    const CRect& GetStripRect() const { return m_stripRect; }
    const CRect& GetGridRect() const { return m_gridRect; }
    int GetPressState() const { return m_nPressState; }
    int GetFocusArea() const { return m_nFocusArea; }
    int GetHoverArea() const { return m_nHoverArea; }
    int GetStripState() const { return m_nStripState; }
    int GetContextTopic() const { return m_nContextTopic; }
    const CPoint& GetDragPoint() const { return m_dragPoint; }
    const CString& GetTooltipText() const { return m_tooltipText; }
    const CMapStringToString& GetAllTemplates() const { return m_allTemplates; }
    CMtScroll& GetTopicBar() { return m_topicBar; }
    CTemplateScroll& GetGrid() { return m_grid; }
    const CNoButton& GetAddTopicButton() const { return m_addButton; }
    const CNoButton& GetDeleteTopicButton() const { return m_deleteButton; }
    const CNoChkBox& GetAllTemplatesBox() const { return m_allBox; }
    // The registry keys of "Menu folders", "Menu renamed" and "Menu templates" (empty before
    // InitMenuView).
    LPCWSTR GetFoldersKey() const { return m_szFoldersKey; }
    LPCWSTR GetRenamedKey() const { return m_szRenamedKey; }
    LPCWSTR GetTemplatesKey() const { return m_szTemplatesKey; }

protected:
    afx_msg void OnPaint();
    afx_msg void OnDestroy();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnMouseLeave();
    afx_msg LRESULT OnTopicClick(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnEditCommit(WPARAM wParam, LPARAM lParam);
    afx_msg void OnRenameTopic();
    afx_msg void OnDeleteTopic();
    DECLARE_MESSAGE_MAP()

private:
    int ClientWidth() const { return m_clientRect.Width(); }
    int ClientHeight() const { return m_clientRect.Height(); }
    // Strip, grid and topic bar for the column state; the strip's x extent is kept before the
    // first change.
    void LayOut();
    void Repaint();
    void SendToPage(UINT message, WPARAM wParam, LPARAM lParam);
    int Ask(LPCWSTR text, UINT type);

    void MoveWithButton(UINT flags, CPoint point, BOOL* changed);
    void MoveWithoutButton(UINT flags, CPoint point, BOOL* changed);
    void SetTooltipText(const CString& text);
    void DropOnTopic(CPoint point);

    void NewTopic();
    // The question, then the selected topic removed and all templates shown.
    void DeleteSelectedTopic();
    void CloseEdits();

    void DrawStrip(CDC* pDC);
    void DrawDraggedTile(CDC* pDC);
    void SaveLists();

    CMtScroll m_topicBar;
    CTemplateScroll m_grid;
    CNoButton m_addButton;
    CNoButton m_deleteButton;
    CNoChkBox m_allBox;
    CToolTipCtrl m_tooltip;
    CBitmap m_backBuffer;
    CStripImage m_folderBarImage;
    Gdiplus::ColorMatrix m_dragMatrix = {};
    std::unique_ptr<Gdiplus::ImageAttributes> m_dragAttributes;
    CMapStringToString m_allTemplates;

    CString m_invalidTopicText;
    CString m_removeTopicText;
    CString m_allTemplatesText;
    CString m_stripTip;
    CString m_addTopicTip;
    CString m_deleteTopicTip;
    CString m_tooltipText;
    CString m_productName;
    CString m_newTopicText;
    CString m_renameTopicText;
    CString m_removeTemplateText;

    CRect m_clientRect;
    CRect m_stripRect;
    CRect m_gridRect;
    CSize m_bufferSize;
    CPoint m_dragPoint{-1, -1};
    WCHAR m_szFoldersKey[MAX_PATH] = L"";
    WCHAR m_szRenamedKey[MAX_PATH] = L"";
    WCHAR m_szTemplatesKey[MAX_PATH] = L"";
    int m_nPressState = kAreaNone;
    int m_nFocusArea = kAreaNone;
    int m_nHoverArea = kAreaNone;
    int m_nSelectedTopic = -1;
    int m_nContextTopic = -1;
    int m_nStripState = 0;
    BOOL m_bFolderBarOpen = FALSE;
    BOOL m_bLaidOutOnce = FALSE;
    // A commit being handled (the box it may show, or hiding the edit, makes the edit lose the
    // focus and commit again) or the window going away: further commits are not acted on.
    BOOL m_bInCommit = FALSE;
    BOOL m_bClosing = FALSE;
};
