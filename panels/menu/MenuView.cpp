/*
 * Shows the template library as a folding column of topics beside a grid of template tiles. A
 * mouse press records its area in m_nPressState, and moves and the release are judged by that
 * area, so an action runs when press and release agree. Topics hold template keys; SelectTopic
 * filters the grid by them and tells the parent page. The last clicked list, kept in m_nFocusArea,
 * decides where wheel and Delete key go. InitMenuView must run before the view is used, and the
 * destructor writes topics and keys to the registry.
 */
#include "panels/menu/MenuView.h"

#include "core/ArrayReg.h"
#include "core/InterOpFile.h"
#include "core/LangStringTable.h"
#include "panels/menu/LibraryMessages.h"
#include "platform/base/Result.h"
#include "skin/GMenu.h"
#include "skin/PvEdit.h"

#include <algorithm>

namespace {

constexpr int kColumnRight = 150;
constexpr int kTopicBarTop = 56;
// The strip has this width until the folder bar is first toggled; from then on a closed strip is 7
// wide.
constexpr int kFirstStripRight = 10;
constexpr int kClosedStripRight = 7;
constexpr int kOpenStripLeft = 151;
constexpr int kOpenStripRight = 158;
constexpr int kOpenGridLeft = 159;
const RECT kAddButtonRect = {10, 30, 34, 46};
const RECT kDeleteButtonRect = {40, 30, 64, 46};
const RECT kAllBoxRect = {0, 0, kColumnRight, 22};

// The folder bar image: the splitter's columns (of which the strip shows 7 from x 3) over
// rows 0-431, and the arrow cells, 10 pixels apart in rows 185-234.
constexpr int kStripSourceX = 3;
constexpr int kStripDrawnWidth = 7;
constexpr int kStripSourceHeight = 432;
constexpr int kArrowCellWidth = 10;
constexpr int kArrowSourceTop = 185;
constexpr int kArrowSourceHeight = 50;
constexpr int kArrowDrawnHeight = 60;
constexpr int kArrowOpenCells = 4;
// The dragged thumbnail is drawn this far up and left of the pointer.
constexpr int kDragOffsetX = 40;
constexpr int kDragOffsetY = 30;
constexpr int kWheelStep = 6;
// A registry key name has at most 255 characters.
constexpr int kMaxKeyNameChars = 255;
// The question boxes: OK and Cancel with the type value the page's other questions use.
constexpr UINT kRemoveTopicBoxType = 113;

const wchar_t kAllTemplateName[] = L"All Template";
const wchar_t kNoMoreTopics[] = L"No more topics.";

// An ordinal comparison does not depend on the user's locale. Registry key names ignore case as
// well, so two topics that differ just in case would share one sub-key.
bool SameNameIgnoringCase(LPCWSTR a, LPCWSTR b) {
    return ::CompareStringOrdinal(a ? a : L"", -1, b ? b : L"", -1, TRUE) == CSTR_EQUAL;
}

BOOL IsOver(const CRect& rect, CPoint point) { return rect.PtInRect(point); }

}  // namespace

// Builds the path below HKEY_CURRENT_USER for one list. On failure the output is an empty string,
// which SaveLists takes as the sign to write nothing.
BOOL BuildLibraryListKey(LPCWSTR list, LPWSTR out, size_t cchOut) {
    if (!out || cchOut == 0) return FALSE;
    out[0] = L'\0';
    CString path = GetRegistryBasePath();
    // The module key may end with a backslash; the parts are joined by exactly one.
    path.TrimRight(L'\\');
    WCHAR caller[MAX_PATH] = L"";
    GetCallerName(caller, MAX_PATH);
    if (caller[0]) {
        path += L'\\';
        path += caller;
    }
    path += L'\\';
    path += list ? list : L"";
    // The length must stay below the buffer size to leave room for the terminator. A path that
    // does not fit is refused whole, since a shortened one would name a different key.
    if (static_cast<size_t>(path.GetLength()) >= cchOut) return FALSE;
    rf::CopyBounded(out, cchOut, path);
    return TRUE;
}

// Tells whether a topic's name can serve as a single registry key name. OnEditCommit refuses names
// that fail, and SaveLists gives them no sub-key.
BOOL IsStorableTopicName(LPCWSTR name) {
    if (!name || !name[0]) return FALSE;
    const size_t length = wcslen(name);
    if (length > static_cast<size_t>(kMaxKeyNameChars)) return FALSE;
    // A backslash would split the name into nested keys.
    if (wcschr(name, L'\\')) return FALSE;
    // This name is taken by the sub-key that holds the keys of all templates.
    return !SameNameIgnoringCase(name, kAllTemplateName);
}

BEGIN_MESSAGE_MAP(CMenuView, CWnd)
    ON_WM_PAINT()
    ON_WM_DESTROY()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_MOUSEWHEEL()
    ON_WM_SETCURSOR()
    ON_WM_KEYDOWN()
    ON_WM_MOUSELEAVE()
    ON_MESSAGE(WM_TOPIC_CLICK, OnTopicClick)
    ON_MESSAGE(WM_EDIT_COMMIT, OnEditCommit)
    ON_COMMAND(CMenuView::kCmdRenameTopic, OnRenameTopic)
    ON_COMMAND(CMenuView::kCmdDeleteTopic, OnDeleteTopic)
END_MESSAGE_MAP()

CMenuView::CMenuView() {
    m_addButton.SetRect(kAddButtonRect);
    m_deleteButton.SetRect(kDeleteButtonRect);
    m_allBox.SetRect(kAllBoxRect);
    // The column's controls start hidden and appear when ToggleFolderBar opens it. The delete
    // button is also disabled until SelectTopic gets a real row.
    m_addButton.SetVisible(FALSE);
    m_deleteButton.SetVisible(FALSE);
    m_deleteButton.EnableButton(FALSE);
    m_allBox.SetVisible(FALSE);
    m_allBox.SetCheck(TRUE);
    m_topicBar.SetProperty(CMtScroll::kPropVisible, FALSE);
}

CMenuView::~CMenuView() {
    // Set before the window goes, so that an edit closing with it is ignored by OnEditCommit.
    // SaveLists has to run before m_allTemplates is emptied below, because it writes that map.
    m_bClosing = TRUE;
    SaveLists();
    if (GetSafeHwnd()) DestroyWindow();
    m_backBuffer.DeleteObject();
    m_allTemplates.RemoveAll();
}

// FALSE has two meanings: there is no window, or the window exists and works but no skin folder
// was found. The registry keys are built just after the window was created, so a failed creation
// gives SaveLists no paths from here.
BOOL CMenuView::InitMenuView(CWnd* parent, LPCWSTR windowName, DWORD style, DWORD, const RECT& rect, UINT) {
    m_clientRect = rect;
    const int height = ClientHeight();
    m_stripRect = CRect(0, 0, kFirstStripRight, height);
    m_gridRect = CRect(kFirstStripRight, 0, ClientWidth(), height);
    if (!parent || !parent->GetSafeHwnd()) return FALSE;
    if (!Create(nullptr, windowName, style, rect, parent, 0)) return FALSE;

    const CString folder = GetLibrarySkinFolder();
    // Without a skin the view still works, only without images: the page's topics are kept and
    // written back as they are.
    if (!folder.IsEmpty()) {
        m_folderBarImage.Load(folder + L"MenuPanel\\Folderbar.png");
        m_addButton.LoadImage(folder + L"MenuPanel\\btn_folder_add.png");
        m_deleteButton.LoadImage(folder + L"MenuPanel\\btn_folder_del.png");
        m_allBox.LoadImage(folder + L"MenuPanel\\btn_folder_content.png");
        m_allBox.LoadIcon(folder + L"MenuPanel\\folder_icon_all media.png");
    }
    // A missing image leaves a button its first rectangle, so it can still be pressed.
    if (m_addButton.GetRect().IsRectEmpty()) m_addButton.SetRect(kAddButtonRect);
    if (m_deleteButton.GetRect().IsRectEmpty()) m_deleteButton.SetRect(kDeleteButtonRect);
    m_allTemplatesText = LangText(L"IDS_TEMPLATE_NAME_ALL");
    m_allBox.SetText(m_allTemplatesText);
    m_topicBar.Init(this);
    m_topicBar.Move(CRect(0, kTopicBarTop, kColumnRight, height));
    m_grid.Init(m_gridRect, this);

    // The results need no check: a path that is too long leaves its key empty, and SaveLists then
    // leaves the registry alone.
    BuildLibraryListKey(L"Menu folders", m_szFoldersKey, MAX_PATH);
    BuildLibraryListKey(L"Menu renamed", m_szRenamedKey, MAX_PATH);
    BuildLibraryListKey(L"Menu templates", m_szTemplatesKey, MAX_PATH);

    m_invalidTopicText = LangText(L"IDS_INVALID_TOPICNAME");
    m_removeTopicText = LangText(L"IDS_REMOVETOPIC");
    m_stripTip = LangText(L"IDS_TOOLTIP_CREATEDISC_SHOW_MENUTOPIC");
    m_addTopicTip = LangText(L"IDS_TOOLTIP_CREATEDISC_ADD_TOPIC");
    m_deleteTopicTip = LangText(L"IDS_TOOLTIP_CREATEDISC_DEL_TOPIC");
    m_productName = LangText(L"IDS_PRODUCT_NAME");
    m_newTopicText = LangText(L"IDS_STATIC_NEWTOPIC");
    m_renameTopicText = LangText(L"IDS_CMD_RENAMEFOLDER");
    m_removeTemplateText = LangText(L"IDS_REMOVETEMPLATE");
    m_tooltipText.Empty();
    if (m_tooltip.Create(this, TTS_ALWAYSTIP | TTS_NOPREFIX)) {
        // The whole view is one tool with an empty text. SetTooltipText changes that text and
        // activates the tip as the pointer moves over different parts.
        m_tooltip.AddTool(this, L"");
        m_tooltip.Activate(FALSE);
    }

    // Identity with half the alpha: the dragged tile shows what lies under it.
    for (int i = 0; i < 5; ++i) m_dragMatrix.m[i][i] = 1.0f;
    m_dragMatrix.m[3][3] = 0.5f;
    m_dragAttributes = std::make_unique<Gdiplus::ImageAttributes>();
    m_dragAttributes->SetColorMatrix(&m_dragMatrix, Gdiplus::ColorMatrixFlagsDefault, Gdiplus::ColorAdjustTypeBitmap);
    SetFocus();
    return folder.IsEmpty() ? FALSE : TRUE;
}

// Takes just the top and bottom of the rectangle; left and right stay as InitMenuView got them.
void CMenuView::Resize(const RECT& rect) {
    m_clientRect.top = rect.top;
    m_clientRect.bottom = rect.bottom;
    if (GetSafeHwnd()) MoveWindow(m_clientRect, TRUE);
    // A buffer that has become too small is dropped here, and the next OnPaint makes one of the
    // right size.
    if (m_backBuffer.GetSafeHandle() && (ClientWidth() > m_bufferSize.cx || ClientHeight() > m_bufferSize.cy)) {
        m_backBuffer.DeleteObject();
        m_bufferSize = CSize();
    }
    LayOut();
    Repaint();
}

void CMenuView::LayOut() {
    const int height = ClientHeight();
    // After the first toggle, open means the strip at 151 to 158 and the grid from 159, closed
    // means the strip at 0 to 7 and the grid from 7. Before that, just the heights and the grid's
    // right edge follow the window.
    if (m_bLaidOutOnce) {
        m_stripRect = m_bFolderBarOpen ? CRect(kOpenStripLeft, 0, kOpenStripRight, height)
                                       : CRect(0, 0, kClosedStripRight, height);
        m_gridRect = CRect(m_bFolderBarOpen ? kOpenGridLeft : kClosedStripRight, 0, ClientWidth(), height);
    } else {
        m_stripRect.top = m_gridRect.top = 0;
        m_stripRect.bottom = m_gridRect.bottom = height;
        m_gridRect.right = ClientWidth();
    }
    m_grid.Move(m_gridRect);
    m_topicBar.Move(CRect(0, kTopicBarTop, kColumnRight, height));
}

// Opens or closes the topic column without telling the page; OnLButtonUp sends WM_LIBRARY_LAYOUT
// itself after a click on the strip.
void CMenuView::ToggleFolderBar(BOOL open) {
    // Reduced to TRUE or FALSE so that the comparison with the stored state holds for any nonzero
    // argument.
    open = open ? TRUE : FALSE;
    if (open == m_bFolderBarOpen) return;
    m_bFolderBarOpen = open;
    // Has to be set before LayOut, which otherwise keeps the first layout's strip and grid
    // positions.
    m_bLaidOutOnce = TRUE;
    m_addButton.SetVisible(open);
    m_deleteButton.SetVisible(open);
    m_allBox.SetVisible(open);
    // An edit left open would float over the grid.
    if (!open) CloseEdits();
    m_topicBar.SetProperty(CMtScroll::kPropVisible, open);
    LayOut();
    Repaint();
}

// Refuses a null item and a name already in the bar. On FALSE the bar has not taken the item, so
// it is still the caller's.
BOOL CMenuView::AddTopic(CMtItem* item) {
    if (!item || m_topicBar.FindByName(item->GetName())) return FALSE;
    m_topicBar.AddItem(item);
    Repaint();
    return TRUE;
}

// Puts the tile into the grid alone. Its key has to be added with AddToAllTemplates as well, or
// the filter for all templates will not find it.
void CMenuView::AddTemplate(CMenuTemplateItem* item) {
    if (!item) return;
    m_grid.AddItem(item);
    Repaint();
}

void CMenuView::AddToAllTemplates(LPCWSTR key) {
    // The map serves as a set: the values are empty, a repeated key changes nothing, and an empty
    // key is left out.
    if (key && key[0]) m_allTemplates.SetAt(key, L"");
}

// Also forgets the keys of all templates, so they must be added again along with the topics. The
// tiles stay in the grid, and the page gets no WM_TOPIC_SELECT.
void CMenuView::RemoveAllTopics() {
    m_allTemplates.RemoveAll();
    m_topicBar.RemoveAll();
    m_nSelectedTopic = -1;
    m_nContextTopic = -1;
    m_allBox.SetCheck(TRUE);
    m_deleteButton.EnableButton(FALSE);
    Repaint();
}

void CMenuView::RemoveAllTemplates() {
    m_grid.RemoveAll();
    // A drag in progress has lost its tile, so its position is forgotten too.
    m_dragPoint = CPoint(-1, -1);
    Repaint();
}

// The common path for clicks on a topic or the box for all templates, right clicks in the bar, and
// removals. A negative row means all templates and reaches the page as -1.
void CMenuView::SelectTopic(int row) {
    if (row >= 0) {
        m_nSelectedTopic = row;
        m_topicBar.SetSelected(row);
        m_allBox.SetCheck(FALSE);
        const CMtItem* item = m_topicBar.GetItem(row);
        if (!item) return;
        // The grid is filtered by the topic's own key map, so a removed or changed key shows after
        // the topic is selected again.
        m_grid.FilterByKeys(&item->GetKeyMap());
    } else {
        row = -1;
        m_nSelectedTopic = -1;
        m_topicBar.SetSelected(-1);
        m_allBox.SetCheck(TRUE);
        m_grid.FilterByKeys(&m_allTemplates);
    }
    m_deleteButton.EnableButton(row >= 0);
    Repaint();
    SendToPage(WM_TOPIC_SELECT, static_cast<WPARAM>(row), 0);
}

int CMenuView::GetSelectedTopic() const {
    // The view and the bar each keep a selected row. When they disagree, -1 is returned, so a
    // deletion cannot hit a row that just one of them believes selected.
    return m_nSelectedTopic == m_topicBar.GetSelected() ? m_nSelectedTopic : -1;
}

void CMenuView::RemoveTemplate(int topicRow, int tile) {
    const CMenuTemplateItem* item = m_grid.GetItem(tile);
    if (!item) return;
    // The key identifies the template in the map of all templates and in the topics. It is removed
    // from these, while the tile itself stays in the grid and disappears through the filter that
    // SelectTopic applies again.
    const CString key = item->GetTextPtr(1);
    m_allTemplates.RemoveKey(key);
    for (int row = 0; row < m_topicBar.GetCount(); ++row) m_topicBar.GetItem(row)->RemoveTemplateKey(key);
    SelectTopic(topicRow);
}

void CMenuView::Repaint() {
    // No background erase is asked for, because Render fills the whole client area itself.
    if (GetSafeHwnd()) Invalidate(FALSE);
}

void CMenuView::SendToPage(UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* page = GetSafeHwnd() ? GetParent() : nullptr;
    // Sent and not posted: the call returns after the page has handled the message, so a pointer
    // to a local variable may travel in it, as OnRButtonUp does with the menu position.
    if (page && page->GetSafeHwnd()) ::SendMessageW(page->GetSafeHwnd(), message, wParam, lParam);
}

int CMenuView::Ask(LPCWSTR text, UINT type) { return ::MessageBoxW(GetSafeHwnd(), text, m_productName, type); }

// Painting.

void CMenuView::Render(CDC* pDC) {
    if (!pDC || !pDC->GetSafeHdc()) return;
    // Without a window the stored rectangle gives the size, so rendering into a DC does not depend
    // on the window.
    CRect client(0, 0, ClientWidth(), ClientHeight());
    if (GetSafeHwnd()) GetClientRect(&client);
    pDC->FillSolidRect(&client, kBackground);
    DrawStrip(pDC);
    m_addButton.Draw(pDC);
    m_deleteButton.Draw(pDC);
    m_allBox.Draw(pDC);
    m_grid.Draw(pDC);
    m_topicBar.Draw(pDC);
    // Drawn after the grid and the bar so that the tile floats over both. It shows just while the
    // column is open, as the topics are where it can be dropped.
    if (m_bFolderBarOpen && m_dragPoint.x != -1 && m_dragPoint.y != -1) DrawDraggedTile(pDC);
    pDC->FillSolidRect(client.left, client.top, 1, client.Height(), kEdgeLine);
}

void CMenuView::DrawStrip(CDC* pDC) {
    if (!m_folderBarImage.IsLoaded()) return;
    const HDC dc = pDC->GetSafeHdc();
    const CRect& strip = m_stripRect;
    m_folderBarImage.Draw(dc, strip.left, strip.top, kStripDrawnWidth, strip.Height(), kStripSourceX, 0,
                          kStripDrawnWidth, kStripSourceHeight);
    // The strip state 0 to 2 picks the cell, and an open bar adds 4. Open and hovered gives cell
    // 5, whose source starts at x 5 * 10 + 3 = 53.
    const int cell = m_nStripState + (m_bFolderBarOpen ? kArrowOpenCells : 0);
    // The arrow is centred on the strip: with a height of 400 the middle is 200 and the arrow
    // covers y 170 to 230, its 50 source rows stretched to 60.
    const int middle = strip.top + strip.Height() / 2;
    m_folderBarImage.Draw(dc, strip.left, middle - kArrowDrawnHeight / 2, kStripDrawnWidth, kArrowDrawnHeight,
                          cell * kArrowCellWidth + kStripSourceX, kArrowSourceTop, kStripDrawnWidth,
                          kArrowSourceHeight);
}

void CMenuView::DrawDraggedTile(CDC* pDC) {
    const CMenuTemplateItem* item = m_grid.GetItem(m_grid.GetDragIndex());
    if (!item || !item->GetThumbnailBitmap() || !m_dragAttributes) return;
    const CRect& place = item->GetThumbnailRect();
    const int width = place.Width(), height = place.Height();
    if (width <= 0 || height <= 0) return;
    Gdiplus::Bitmap picture(item->GetThumbnailBitmap(), nullptr);
    if (picture.GetLastStatus() != Gdiplus::Ok) return;
    Gdiplus::Graphics graphics(pDC->GetSafeHdc());
    // Drawn at its own size. The offset of 40 and 30 puts the middle of a full 80 x 60 picture
    // under the pointer.
    graphics.DrawImage(&picture, Gdiplus::Rect(m_dragPoint.x - kDragOffsetX, m_dragPoint.y - kDragOffsetY, width, height),
                       0, 0, width, height, Gdiplus::UnitPixel, m_dragAttributes.get());
}

void CMenuView::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    if (client.IsRectEmpty()) return;
    // The buffer only grows: a view that grew past it (however it was moved) gets a new one.
    if (m_backBuffer.GetSafeHandle() && (client.Width() > m_bufferSize.cx || client.Height() > m_bufferSize.cy))
        m_backBuffer.DeleteObject();
    if (!m_backBuffer.GetSafeHandle()) {
        if (!m_backBuffer.CreateCompatibleBitmap(&dc, client.Width(), client.Height())) return;
        m_bufferSize = client.Size();
    }
    CDC memory;
    if (!memory.CreateCompatibleDC(&dc)) return;
    // The earlier bitmap is selected back at the end, because m_backBuffer cannot be deleted while
    // a DC holds it.
    CBitmap* previous = memory.SelectObject(&m_backBuffer);
    Render(&memory);
    dc.BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
    memory.SelectObject(previous);
}

void CMenuView::OnDestroy() {
    // The edits commit as they go away: nothing is renamed or asked any more.
    m_bClosing = TRUE;
    CWnd::OnDestroy();
}

// Left button.

void CMenuView::OnLButtonDown(UINT, CPoint point) {
    // Cleared first, so a press that hits none of the areas leaves no old one for the moves and
    // the release to act on.
    m_nPressState = kAreaNone;
    SetFocus();
    m_dragPoint = CPoint(-1, -1);
    BOOL changed = FALSE;
    // The first area hit wins, with the buttons tested ahead of the lists and the strip. A
    // disabled button is passed over, and the press is offered to the areas after it.
    if (m_addButton.HitTest(point) && m_addButton.IsEnabled()) {
        m_nPressState = kAreaAddTopic;
        changed = m_addButton.SetState(2);
    } else if (m_deleteButton.HitTest(point) && m_deleteButton.IsEnabled()) {
        m_nPressState = kAreaDeleteTopic;
        changed = m_deleteButton.SetState(2);
    } else if (m_allBox.HitTest(point)) {
        m_nPressState = kAreaAllTemplates;
        changed = m_allBox.SetState(2);
    } else if (m_topicBar.HitTest(point)) {
        // Just the bar and the grid set m_nFocusArea, so a press on a button leaves the wheel and
        // the Delete key with the list clicked before.
        m_nFocusArea = m_nPressState = kAreaTopicBar;
        changed = m_topicBar.OnLButtonDown(point);
    } else if (m_grid.HitTest(point)) {
        m_nFocusArea = m_nPressState = kAreaGrid;
        changed = m_grid.OnLButtonDown(point);
    } else if (IsOver(m_stripRect, point)) {
        m_nPressState = kAreaStrip;
        changed = m_nStripState != 2;
        m_nStripState = 2;
    }
    // With the capture a release outside the window still arrives, so no area stays pressed.
    SetCapture();
    if (changed) Repaint();
}

void CMenuView::OnLButtonUp(UINT nFlags, CPoint point) {
    // Copied because m_nPressState can change during the work below: a message box lets mouse
    // moves in, and MoveWithoutButton resets it.
    const int pressed = m_nPressState;
    // Released first: what follows may ask the user.
    if (GetCapture() == this) ReleaseCapture();
    BOOL changed = FALSE;
    switch (pressed) {
    case kAreaAddTopic: {
        // Sliding off before letting go cancels the action; the button just returns to its normal
        // state.
        const BOOL over = m_addButton.HitTest(point);
        changed = m_addButton.SetState(over ? 1 : 0);
        if (over) NewTopic();
        break;
    }
    case kAreaDeleteTopic: {
        const BOOL over = m_deleteButton.HitTest(point);
        changed = m_deleteButton.SetState(over ? 1 : 0);
        if (over && m_deleteButton.IsEnabled()) DeleteSelectedTopic();
        break;
    }
    case kAreaAllTemplates: {
        const BOOL over = m_allBox.HitTest(point);
        changed = m_allBox.SetState(over ? 1 : 0);
        if (over) SelectTopic(-1);
        break;
    }
    case kAreaTopicBar:
        // A press let go outside the bar leaves nothing of it pressed.
        changed = m_topicBar.HitTest(point) ? m_topicBar.OnLButtonUp(point) : m_topicBar.ResetHover();
        break;
    case kAreaGrid:
        // A drag begins in the grid and ends over the bar, so the pressed area is still the grid
        // when the tile is dropped on a topic.
        if (m_grid.GetDragIndex() >= 0 && m_topicBar.HitTest(point)) {
            DropOnTopic(point);
            changed = m_grid.ResetHover();
        } else if (m_grid.HitTest(point)) {
            changed = m_grid.OnLButtonUp(point);
        } else {
            changed = m_grid.ResetHover();
        }
        break;
    case kAreaStrip: {
        const BOOL over = IsOver(m_stripRect, point);
        m_nStripState = over ? 1 : 0;
        changed = TRUE;
        if (over) {
            // Toggled first, so that the message carries the new state to the page.
            ToggleFolderBar(!m_bFolderBarOpen);
            SendToPage(WM_LIBRARY_LAYOUT, static_cast<WPARAM>(m_bFolderBarOpen), 0);
        }
        break;
    }
    default:
        break;
    }
    (void)nFlags;
    m_nPressState = kAreaNone;
    // A dragged tile may still be on screen and has to be painted away even if no control changed.
    if (m_dragPoint.x != -1 || m_dragPoint.y != -1) changed = TRUE;
    m_grid.SetPressedIndex(-1);
    m_dragPoint = CPoint(-1, -1);
    if (changed) Repaint();
}

void CMenuView::DropOnTopic(CPoint point) {
    const CMenuTemplateItem* tile = m_grid.GetItem(m_grid.GetDragIndex());
    const int row = m_topicBar.HitTestItem(MK_LBUTTON, point);
    CMtItem* topic = m_topicBar.GetItem(row);
    if (!tile || !topic) return;
    const LPCWSTR key = tile->GetTextPtr(1);
    // The topic gains the key and no other topic loses it, so a drop copies the template into the
    // topic and does not move it.
    if (key && key[0]) topic->AddTemplateKey(key);
}

// Moves.

void CMenuView::OnMouseMove(UINT nFlags, CPoint point) {
    BOOL changed = FALSE;
    // A button held down from a press that began outside any of the areas counts as plain
    // hovering.
    if ((nFlags & MK_LBUTTON) && m_nPressState != kAreaNone)
        MoveWithButton(nFlags, point, &changed);
    else
        MoveWithoutButton(nFlags, point, &changed);
    if (changed) Repaint();
}

void CMenuView::MoveWithButton(UINT flags, CPoint point, BOOL* changed) {
    switch (m_nPressState) {
    case kAreaAddTopic:
        *changed |= m_addButton.SetState(m_addButton.HitTest(point) ? 2 : 0);
        break;
    case kAreaDeleteTopic:
        *changed |= m_deleteButton.SetState(m_deleteButton.HitTest(point) ? 2 : 0);
        break;
    case kAreaAllTemplates:
        *changed |= m_allBox.SetState(m_allBox.HitTest(point) ? 2 : 0);
        break;
    case kAreaStrip: {
        // The pressed look follows the pointer: it goes when the pointer leaves the strip and
        // returns with it while the button is held.
        const int state = IsOver(m_stripRect, point) ? 2 : 0;
        *changed |= state != m_nStripState;
        m_nStripState = state;
        break;
    }
    // Both lists get the move whichever was pressed, since a tile dragged out of the grid passes
    // over the topics.
    case kAreaTopicBar:
    case kAreaGrid:
        *changed |= m_topicBar.OnMouseMove(flags, point);
        *changed |= m_grid.OnMouseMove(flags, point);
        // The position is kept even while the column is closed, but a repaint is then not asked
        // for, because Render shows the dragged tile just with the column open.
        if (m_grid.GetDragIndex() >= 0) {
            m_dragPoint = point;
            *changed |= m_bFolderBarOpen;
        }
        break;
    default:
        break;
    }
}

void CMenuView::MoveWithoutButton(UINT flags, CPoint point, BOOL* changed) {
    // No button is down any more, so a release that did not arrive here must not leave an area
    // pressed or the mouse captured.
    m_nPressState = kAreaNone;
    if (GetCapture() == this) ReleaseCapture();
    // The change flags are gathered with |=, which evaluates its right side each time; each
    // control is updated even after an earlier one has changed.
    const BOOL overStrip = IsOver(m_stripRect, point);
    const int stripState = overStrip ? 1 : 0;
    *changed |= stripState != m_nStripState;
    m_nStripState = stripState;
    *changed |= m_addButton.SetState(m_addButton.HitTest(point) ? 1 : 0);
    *changed |= m_deleteButton.SetState(m_deleteButton.HitTest(point) ? 1 : 0);
    *changed |= m_allBox.SetState(m_allBox.HitTest(point) ? 1 : 0);
    const BOOL overBar = m_topicBar.HitTest(point);
    const BOOL overGrid = m_grid.HitTest(point);
    *changed |= overBar ? m_topicBar.OnMouseMove(flags, point) : m_topicBar.ResetHover();
    *changed |= overGrid ? m_grid.OnMouseMove(flags, point) : m_grid.ResetHover();
    // Kept for OnSetCursor, which chooses the pointer's shape from it.
    m_nHoverArea = m_allBox.HitTest(point) ? kAreaAllTemplates : overBar ? kAreaTopicBar : kAreaNone;

    CString tip;
    // The order matches the importance of the areas: the first one under the pointer gives the
    // text, and over none of them the text stays empty, which turns the tip off.
    if (overStrip) {
        tip = m_stripTip;
    } else if (m_addButton.HitTest(point)) {
        tip = m_addTopicTip;
    } else if (m_deleteButton.HitTest(point)) {
        tip = m_deleteTopicTip;
    } else if (m_allBox.HitTest(point)) {
        tip = m_allTemplatesText;
    } else if (overBar) {
        WCHAR name[CMtScroll::kTextChars] = L"";
        m_topicBar.GetHoverName(name);
        tip = name;
    } else if (overGrid) {
        WCHAR text[CTemplateScroll::kTextChars] = L"";
        m_grid.GetTooltipText(text);
        tip = text;
    }
    SetTooltipText(tip);
}

void CMenuView::SetTooltipText(const CString& text) {
    // Moves within one item bring the same text again; returning here keeps a visible tip from
    // being hidden and restarted at each move.
    if (text == m_tooltipText) return;
    m_tooltipText = text;
    if (!m_tooltip.GetSafeHwnd()) return;
    // Switched off before the text changes, so the tip for the previous item disappears. An empty
    // text leaves it off.
    m_tooltip.Activate(FALSE);
    if (text.IsEmpty()) return;
    m_tooltip.UpdateTipText(text, this);
    m_tooltip.Activate(TRUE);
}

BOOL CMenuView::PreTranslateMessage(MSG* pMsg) {
    // The tool was added without subclassing, so the tip control learns of mouse messages just
    // through this relay.
    if (pMsg && m_tooltip.GetSafeHwnd()) m_tooltip.RelayEvent(pMsg);
    return CWnd::PreTranslateMessage(pMsg);
}

// Right button, keys, wheel, cursor.

void CMenuView::OnRButtonDown(UINT nFlags, CPoint point) {
    SetFocus();
    CWnd::OnRButtonDown(nFlags, point);
}

void CMenuView::OnRButtonUp(UINT nFlags, CPoint point) {
    CWnd::OnRButtonUp(nFlags, point);
    CPoint screen = point;
    ClientToScreen(&screen);
    if (m_topicBar.HitTest(point)) {
        const int row = m_topicBar.HitTestItem(nFlags, point);
        // Remembered for OnRenameTopic and OnDeleteTopic, which run from the menu's commands and
        // get no row of their own.
        m_nContextTopic = row;
        // A right click selects too, so the menu refers to the row shown as selected. Below the
        // last topic it selects all templates and no menu appears.
        SelectTopic(row >= 0 ? row : -1);
        if (row < 0) return;
        CGMenu menu;
        if (!menu.CreatePopupMenu()) return;
        menu.AppendMenu(MF_STRING, kCmdDeleteTopic, m_deleteTopicTip);
        menu.AppendMenu(MF_STRING, kCmdRenameTopic, m_renameTopicText);
        menu.MakeOwnerDraw(0);
        menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, this);
    } else if (m_grid.HitTest(point)) {
        const int tile = m_grid.HitTestTile(point);
        if (m_grid.SelectAt(nFlags, point)) Repaint();
        // Tile 0 gets no context menu. The address of the local point is valid because SendToPage
        // waits for the page's answer.
        if (tile >= 1) SendToPage(WM_TEMPLATE_CONTEXTMENU, reinterpret_cast<WPARAM>(&screen), tile);
    }
}

void CMenuView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (nChar != VK_DELETE) {
        CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    if (m_nFocusArea == kAreaTopicBar) {
        // With the column closed the selected topic cannot be seen, so the key does nothing.
        if (m_bFolderBarOpen && m_topicBar.GetItem(GetSelectedTopic())) DeleteSelectedTopic();
    } else if (m_nFocusArea == kAreaGrid) {
        const int tile = m_grid.GetSelected();
        // The online tile and the menuless tile are no templates of the library.
        if (tile >= 1 && tile < m_grid.GetCount() - 1 &&
            Ask(m_removeTemplateText, MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK) {
            RemoveTemplate(GetSelectedTopic(), tile);
            Repaint();
        }
    }
}

BOOL CMenuView::OnMouseWheel(UINT, short zDelta, CPoint) {
    // Just the direction of the wheel counts: each message moves the scroll thumb by 6, however
    // large the delta is.
    const int step = zDelta > 0 ? -kWheelStep : kWheelStep;
    BOOL moved = FALSE;
    if (m_nFocusArea == kAreaTopicBar)
        moved = m_topicBar.SetThumbTop(m_topicBar.GetThumbTop() + step);
    else if (m_nFocusArea == kAreaGrid)
        moved = m_grid.SetThumbTop(m_grid.GetThumbTop() + step);
    if (moved) Repaint();
    return TRUE;
}

BOOL CMenuView::OnSetCursor(CWnd* pWnd, UINT, UINT) {
    // The message also arrives for the edit windows inside the view, which are recognised by their
    // control id. The view itself counts as id 0.
    const UINT id = pWnd && pWnd != this && pWnd->GetSafeHwnd() ? static_cast<UINT>(pWnd->GetDlgCtrlID()) : 0;
    if (id == CMtScroll::kNewTopicEditId || id == CMtScroll::kRenameEditId)
        ::SetCursor(::LoadCursorW(nullptr, IDC_IBEAM));
    else if (m_nHoverArea == kAreaTopicBar)
        m_topicBar.OnSetCursor();
    else if (m_nHoverArea == kAreaAllTemplates)
        ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
    else
        ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
    return TRUE;
}

void CMenuView::OnMouseLeave() {}

// Topics.

LRESULT CMenuView::OnTopicClick(WPARAM wParam, LPARAM) {
    // The cast brings a negative row back out of the unsigned parameter, which then selects all
    // templates.
    SelectTopic(static_cast<int>(wParam));
    return 0;
}

// Adds an empty topic at the end and opens an edit over it; the topic gets its name in
// OnEditCommit.
void CMenuView::NewTopic() {
    const int count = m_topicBar.GetCount();
    if (count >= kMaxTopics) {
        ::MessageBoxW(GetSafeHwnd(), kNoMoreTopics, m_productName, MB_OK);
        return;
    }
    // The first free name of T, T_0, T_1 ... T_997: with at most 998 other topics one is free.
    CString name = m_newTopicText;
    // With T and T_0 present, the first pass tries T_0 and the second finds T_1 free.
    for (int n = 0; m_topicBar.FindByName(name) && n < kMaxTopics - 1; ++n) name.Format(L"%s_%d", m_newTopicText.GetString(), n);
    // Nameless until the edit commits, so that the proposed name is not one a topic holds.
    m_topicBar.AddItem(new CMtItem);
    const int row = m_topicBar.GetCount() - 1;
    m_topicBar.SetEditText(name);
    m_topicBar.ShowEdit(CMtScroll::kNewTopicEditId, row);
    // Tells OnEditCommit which row the edit belongs to, as the commit message carries just the
    // text and the edit's id.
    m_nContextTopic = row;
    Repaint();
}

// Takes the text of the new-topic or rename edit, checks it and either names the topic or opens
// the edit again. If the row no longer exists, the edit is simply closed.
LRESULT CMenuView::OnEditCommit(WPARAM wParam, LPARAM lParam) {
    const UINT id = static_cast<UINT>(lParam);
    // Closing the edit or showing the message box can make the edit commit once more; m_bInCommit
    // stops that second run. While the view is closing no name is taken.
    if (m_bInCommit || m_bClosing || (id != CMtScroll::kNewTopicEditId && id != CMtScroll::kRenameEditId)) return 0;
    m_bInCommit = TRUE;
    WCHAR text[kEditCommitChars] = L"";
    rf::CopyBounded(text, kEditCommitChars, wParam ? reinterpret_cast<LPCWSTR>(wParam) : L"");
    // An empty commit falls back on the edit text that the bar holds.
    if (!text[0]) m_topicBar.GetEditText(text);
    const int row = m_nContextTopic;
    const CMtItem* topic = m_topicBar.GetItem(row);
    BOOL accepted = TRUE;
    // A rename that leaves the name as it was, or changes just its case, skips the checks. A topic
    // whose name IsStorableTopicName would refuse can therefore keep it.
    if (topic && !(id == CMtScroll::kRenameEditId && SameNameIgnoringCase(text, topic->GetName()))) {
        BOOL taken = FALSE;
        // The topic's own row is left out, so it does not collide with itself.
        for (int other = 0; other < m_topicBar.GetCount() && !taken; ++other)
            taken = other != row && SameNameIgnoringCase(m_topicBar.GetItem(other)->GetName(), text);
        accepted = !taken && IsStorableTopicName(text);
    }
    if (accepted) {
        if (topic) m_topicBar.RenameItem(row, text);
        m_topicBar.SetProperty(id, FALSE);
    } else {
        ::MessageBoxW(GetSafeHwnd(), m_invalidTopicText, m_productName, MB_OK);
        // Reopened with its opening text, so that leaving it again always ends the edit.
        if (m_bFolderBarOpen && !m_bClosing)
            m_topicBar.ShowEdit(id, row);
        else
            m_topicBar.SetProperty(id, FALSE);
    }
    m_bInCommit = FALSE;
    Repaint();
    return 0;
}

// Both edits are closed without asking which of them is open.
void CMenuView::CloseEdits() {
    m_topicBar.SetProperty(CMtScroll::kNewTopicEditId, FALSE);
    m_topicBar.SetProperty(CMtScroll::kRenameEditId, FALSE);
}

void CMenuView::OnRenameTopic() {
    const CMtItem* topic = m_topicBar.GetItem(m_nContextTopic);
    if (!topic) return;
    // The edit opens with the present name, so leaving it unchanged is accepted by OnEditCommit.
    m_topicBar.SetEditText(topic->GetName());
    m_topicBar.ShowEdit(CMtScroll::kRenameEditId, m_nContextTopic);
    Repaint();
}

void CMenuView::OnDeleteTopic() {
    // Checked before the question, so a command without a valid row asks nothing.
    if (!m_topicBar.GetItem(m_nContextTopic)) return;
    if (Ask(m_removeTopicText, kRemoveTopicBoxType) != IDOK) return;
    m_topicBar.RemoveItem(m_nContextTopic);
    m_nContextTopic = -1;
    // The removed topic may have been the grid's filter, so the view goes back to all templates.
    SelectTopic(-1);
}

void CMenuView::DeleteSelectedTopic() {
    // The row is fixed before the question, and the item is looked up again after the answer,
    // because messages are handled while the box is open.
    const int row = GetSelectedTopic();
    if (Ask(m_removeTopicText, kRemoveTopicBoxType) == IDOK && m_topicBar.GetItem(row)) {
        m_topicBar.RemoveItem(row);
        // Rows behind the removed one move up: with the context topic at 5 and row 3 removed, it
        // becomes 4.
        if (m_nContextTopic == row)
            m_nContextTopic = -1;
        else if (m_nContextTopic > row)
            --m_nContextTopic;
        SelectTopic(-1);
    }
    // The message box took the focus; the view needs it back for the next Delete key.
    SetFocus();
}

// The registry lists.

void CMenuView::SaveLists() {
    // Never a delete below an empty path: that would be HKEY_CURRENT_USER itself.
    if (!m_szFoldersKey[0] || !m_szRenamedKey[0] || !m_szTemplatesKey[0]) return;
    ::RegDeleteTreeW(HKEY_CURRENT_USER, m_szFoldersKey);
    ::RegDeleteKeyW(HKEY_CURRENT_USER, m_szFoldersKey);
    ::RegDeleteTreeW(HKEY_CURRENT_USER, m_szTemplatesKey);
    ::RegDeleteKeyW(HKEY_CURRENT_USER, m_szTemplatesKey);

    // Only tiles in the grid now count: a member or map key without one is not written.
    auto keysOfTiles = [this](const CMapStringToString& keys, ArrayStringReg* list) {
        CString value;
        // Walking the tiles and not the map writes the keys in grid order, which a hash map would
        // not keep.
        for (int i = 0; i < m_grid.GetCount(); ++i) {
            const LPCWSTR key = m_grid.GetItem(i)->GetTextPtr(1);
            if (keys.Lookup(key, value)) list->Add(key);
        }
    };

    ArrayStringReg templates(HKEY_CURRENT_USER, m_szTemplatesKey, kKeyItemBytes);
    for (int i = 0; i < m_grid.GetCount(); ++i) templates.Add(m_grid.GetItem(i)->GetTextPtr(1));
    templates.Save();

    ArrayStringReg folders(HKEY_CURRENT_USER, m_szFoldersKey, kNameItemBytes);
    ArrayStringReg renamed(HKEY_CURRENT_USER, m_szRenamedKey, kNameItemBytes);
    // Both lists begin with this name, so topic row n stands at place n + 1 in each and the two
    // stay parallel.
    folders.Add(kAllTemplateName);
    renamed.Add(kAllTemplateName);
    WCHAR second[CMtItem::kTextChars];
    for (int row = 0; row < m_topicBar.GetCount(); ++row) {
        const CMtItem* topic = m_topicBar.GetItem(row);
        folders.Add(topic->GetName());
        topic->GetText(1, second);
        renamed.Add(second);
    }
    folders.Save();
    renamed.Save();

    const CString foldersKey = m_szFoldersKey;
    // The members go into sub-keys of the folders key. They have to be written after the tree was
    // deleted at the top, which clears the sub-keys of topics that were renamed or removed.
    ArrayStringReg all(HKEY_CURRENT_USER, foldersKey + L"\\" + kAllTemplateName, kKeyItemBytes);
    keysOfTiles(m_allTemplates, &all);
    all.Save();
    for (int row = 0; row < m_topicBar.GetCount(); ++row) {
        const CMtItem* topic = m_topicBar.GetItem(row);
        // A name that is no single key name (one the page took from the engine, or a topic
        // still unnamed) keeps its place in the lists but gets no sub-key: it would land
        // elsewhere or replace "All Template".
        if (!IsStorableTopicName(topic->GetName())) continue;
        const CString path = foldersKey + L"\\" + topic->GetName();
        // ArrayStringReg keeps keys of up to 511 characters.
        if (path.GetLength() >= 512) continue;
        ArrayStringReg members(HKEY_CURRENT_USER, path, kKeyItemBytes);
        keysOfTiles(topic->GetKeyMap(), &members);
        members.Save();
    }
}
