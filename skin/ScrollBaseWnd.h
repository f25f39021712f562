// CGScrollBaseWnd: a container for a skinned layout taller than the room it is given. It holds a
// content window (a CGBaseWnd built from its own layout at full height) and a skinned vertical
// scroll bar at its right edge; scrolling moves the content up inside the container. Behind the
// content it paints the part of its parent's background it covers, so it blends into the page.
// Commands, WM_HSCROLL and WM_VSCROLL of the content reach the parent through the container.
#pragma once

#include "platform/base/Unique.h"
#include "skin/GBaseWnd.h"

#include <memory>

class CGScrollBar;

class CGScrollBaseWnd : public CWnd {
    DECLARE_DYNAMIC(CGScrollBaseWnd)
public:
    static constexpr UINT kScrollBarId = 10001;
    static constexpr int kScrollStep = 30;

    // rect: the area the container will take in the parent (the owner then moves it there, and
    // WM_SIZE lays it out). parentBk: the parent's background in its client coordinates, kept (not
    // owned) while the container lives. The bar's images (kept, not owned): the track, the up and
    // down arrows and the thumb; the up arrow and the thumb hold four frames side by side.
    CGScrollBaseWnd(CSkinplan* pParentLayout, LPCWSTR lpszLayoutPath, LPCWSTR lpszSkinFolder,
                    LPCWSTR lpszResourceHeader, CWnd* pParent, UINT nID, const RECT& rect, HBITMAP parentBk,
                    HBITMAP track, HBITMAP upArrow, HBITMAP downArrow, HBITMAP thumb);
    // Destroys a window that is still there while the object is whole.
    ~CGScrollBaseWnd() override;

    // A new parent background: the part under the container is cut again for it and its bar.
    void SetParentBk(HBITMAP parentBk);
    // The container's own child with that id, else the content window's (the scrolled controls).
    CWnd* GetDlgItem(UINT nID) const;
    // The content window's layout; null without content.
    CSkinplan* GetContentLayout() const;
    CGBaseWnd* GetContentWnd() const { return m_pContent.get(); }
    CGScrollBar* GetScrollBar() const { return m_pScrollBar.get(); }

protected:
    // Stores parentBk, cuts the background under the container, makes the bar (once) and skins
    // it for the container's height; range 0 to the content's height, position 0, step 30.
    void CreateScrollBar(HBITMAP parentBk, HBITMAP track, HBITMAP upArrow, HBITMAP downArrow, HBITMAP thumb);
    // Lays the content out over rect's size (without moving its controls' layout again on paint)
    // and moves it to rect, below the bar.
    void RelayoutContent(const CRect& rect);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    afx_msg void OnPaint();
    afx_msg void OnDestroy();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnMove(int x, int y);
    afx_msg LRESULT OnScrollBarNotify(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // bgCut taken again from parentBk under the container's window rectangle.
    void CutBackground();

    std::unique_ptr<CGBaseWnd> m_pContent;
    std::unique_ptr<CGScrollBar> m_pScrollBar;
    HBITMAP m_hParentBk;          // the parent's; not owned
    rf::UniqueBitmap m_bgCut;     // the part of m_hParentBk under the container
    CWnd* m_pParent;
    int m_nContentHeight;         // the content's client height as built
};
