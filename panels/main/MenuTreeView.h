// CMenuTreeView: the menu-structure view that the import page and the menu page show in place of
// their own lists. A child window with the skin's background, a close button in its top-right
// corner and the tree part (CMenuTreeScroll); every paint goes through one full-size memory
// bitmap and ends in one blit, and nothing is ever erased. The view never captures the mouse.
//
// The hosting page receives, by SendMessage:
//   WM_MENUTREE_CLOSE (0, 0): the close button was clicked, or the view got WM_COMMAND IDCANCEL;
//   WM_MENUTREE_SELECT (node, title count): a click on the selected row; the MTNode* of the row
//     in tree mode (valid during the call only), 0 in the disc-only and two-row modes.
#pragma once

#include "panels/main/MenuTreeScroll.h"
#include "skin/NoButton.h"
#include "skin/StripImage.h"

#include "platform/base/Unique.h"

#include <afxwin.h>

#include <memory>

class CMenuTreeModel;

constexpr UINT WM_MENUTREE_CLOSE = 0xA719;
constexpr UINT WM_MENUTREE_SELECT = 0xA71A;

class CMenuTreeView : public CWnd {
    DECLARE_DYNAMIC(CMenuTreeView)
public:
    // The part codes of the view itself (the tree part's are CMenuTreeScroll's).
    static constexpr int kPartClose = 0x2001;
    static constexpr int kPartTree = 0x6001;
    // The view's background colour where no image covers it.
    static constexpr COLORREF kBackColour = RGB(50, 53, 58);

    CMenuTreeView();
    ~CMenuTreeView() override;

    // A visible child of parent at rect (parent's client coordinates) with its images, tree part
    // and close button. FALSE when the window cannot be made, or when no skin folder exists (the
    // window then stays, without images).
    BOOL Create(const RECT& rect, CWnd* parent);
    // Moves the window to rect and lays the tree area and the close button out anew.
    void Resize(const RECT& rect);
    // Draws model from now on, while the option "IncludeMenu" is on; otherwise nothing happens.
    void SetModel(CMenuTreeModel* model);
    // The selected row; the caller hands the model over right after, which repaints.
    void SetSelection(int id);

    CMenuTreeScroll& GetTree() { return m_tree; }
    const CNoButton& GetCloseButton() const { return m_close; }
    // The window's parent, which receives the notifications.
    void NotifyParent(UINT message, WPARAM wParam, LPARAM lParam);

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg LRESULT OnPrintClient(WPARAM wParam, LPARAM lParam);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    // The window class turns a quick second press into a double click: it presses all the same.
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnCancel();
    DECLARE_MESSAGE_MAP()

private:
    // The whole view into target through the paint bitmap, in one blit.
    void Render(HDC target);
    // The fill colour with the background picture stretched over it, width x height at (0, 0).
    void DrawBackground(HDC target, int width, int height);
    void PlaceParts();

    CMenuTreeScroll m_tree;
    CNoButton m_close;
    std::unique_ptr<CBitmap> m_pPaintBitmap;
    CStripImage m_background;
    int m_nPressedPart = 0;
    CRect m_viewRect;
    CSize m_paintSize;
    // The background picture stretched to the view's size, kept while the size stays.
    rf::UniqueBitmap m_backgroundCache;
    CSize m_backgroundSize;
    // Create found the skin: the tree part and the close button are laid out.
    BOOL m_bSkinned = FALSE;
};
