// CTitleScroll: the import page's owner-drawn list of the disc's titles. A child window of the
// page that draws everything itself through one cached off-screen bitmap: a column of title items
// (CTitleItem, 484 x 112 each), the chapter strip (CShowChNview, 484 x 244) under the one title
// whose chapters are shown, and its own vertical scroll bar in the rightmost 16 pixels. The user
// scrolls (bar, spin parts, wheel), drags titles to a new place, deletes the selected title with
// the Delete key, renames a title in place and clicks the items' and the strip's buttons; every
// change that concerns the project goes to the page as a notification of
// panels/import/TitleListMessages.h. The list never changes the project itself.
#pragma once

#include "panels/import/ShowChNview.h"
#include "panels/import/TitleItem.h"
#include "panels/import/TitleListMessages.h"
#include "platform/base/Unique.h"
#include "project/EngineInterfaces.h"
#include "skin/NoButton.h"
#include "skin/NoEdit.h"
#include "skin/StripImage.h"

#include <afxcmn.h>
#include <afxwin.h>

#include <memory>
#include <vector>

class CTitleScroll : public CWnd {
    DECLARE_DYNAMIC(CTitleScroll)
public:
    CTitleScroll();
    ~CTitleScroll() override;

    // Creates the list as a visible child of page at rect (the page's client coordinates) with
    // its images, rename edit, chapter strip and tooltip. Always TRUE once the window exists;
    // images that are missing are simply not drawn.
    BOOL Init(const RECT& rect, CWnd* page);
    // kTitlePartThumb and kTitlePartTrack load the bar's images (once each); other parts are
    // ignored (the list loads its spin parts itself).
    void SetImage(UINT part, LPCWSTR path);
    // Used to sum the clips of a slide show without a duration. A reference is kept.
    void SetEngine(IOXUEngine* engine);

    // Appends an item for the engine's title record; thumbnail stays the caller's. Nothing is
    // added without a skin folder or when a slide show's timing cannot be read.
    void AddTitle(HBITMAP thumbnail, const TitleInfo* info);
    void RemoveAllTitles();
    int GetCount() const { return static_cast<int>(m_items.size()); }
    CTitleItem* GetItem(int index) const;
    int GetSelectedIndex() const { return m_nSelected; }
    int GetExpandedIndex() const { return m_nExpanded; }
    // Stores the value only.
    void SetExpandedIndex(int index) { m_nExpanded = index; }
    // Off: mouse presses, moves and releases do nothing, nor does the Delete key.
    void SetEnabled(BOOL enabled) { m_bEnabled = enabled; }
    BOOL IsEnabled() const { return m_bEnabled; }
    // A non-null chapter interface is kept first (a reference is held); title -1 then ends the
    // call, any other title refills the strip with its chapters.
    void AddChapterItems(IOXUChapterList* chapters, int title);
    // New client rectangle (the page moves the window itself).
    void Relayout(const RECT& rect);

    // The scroll bar.
    void SetContentHeight(int height);
    void SetThumbTop(int top);
    void SetScrollPos(int pos);
    // kTitlePartThumb: the thumb's state, repainting when it changed.
    void SetPartState(UINT part, int state);
    int GetContentHeight() const { return m_nContentHeight; }
    int GetScrollPos() const { return m_nScrollPos; }
    const CRect& GetThumbRect() const { return m_thumbRect; }
    int GetThumbState() const { return m_nThumbState; }
    CNoButton& GetSpinPart(UINT part) { return part == kTitlePartSpinUp ? m_spinUp : m_spinDown; }

    void DeleteItem(int index);
    // Moves item from to right behind the item now at after (-1: to the head).
    void MoveItem(int from, int after);

    // "ImportTitle\content_nf.png" composed over the list's background, shared by every item
    // (null when the image is missing).
    HBITMAP GetContentFrames() const { return m_contentFrames.get(); }
    CSize GetContentFrameSize() const { return m_contentFrameSize; }

    CShowChNview& GetStrip() { return m_strip; }
    const CNoEdit& GetRenameEdit() const { return m_renameEdit; }
    int GetHoverIndex() const { return m_nHover; }
    int GetDragIndex() const { return m_nDragIndex; }
    const CString& GetTipText() const { return m_tip; }
    CToolTipCtrl& GetToolTip() { return m_tooltip; }

    // The whole picture as WM_PAINT shows it, into dc (the client's size).
    void Render(CDC& dc);

    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg void OnMouseLeave();
    DECLARE_MESSAGE_MAP()

private:
    int Width() const { return m_clientRect.Width(); }
    int Height() const { return m_clientRect.Height(); }
    int ContentHeightNow() const;
    void PlaceScrollParts();
    // The item rectangle of index and, for the expanded title, the strip's, as painting lays
    // them out (moved by the scroll position).
    CRect ItemRect(int index) const;
    CRect StripRect() const;
    void Repaint();

    // The scroll bar's share of the mouse handlers.
    // Press and release: TRUE when they fell on the bar (the list's handlers stop there).
    BOOL BarPress(CPoint point, BOOL* changed);
    void BarDrag(CPoint point, BOOL* changed);
    BOOL BarHover(CPoint point);
    BOOL BarRelease(CPoint point, BOOL* changed);
    void DrawBar(CDC& dc);

    void DragMove(CPoint point);
    void UpdateTip();
    void ToggleChapters(int index);
    void OpenRename(LPCWSTR name);
    void CommitRename(LPCWSTR text);
    void CommitPageNumber(LPCWSTR text);
    void DrawGhost(CDC& dc);

    rf::ComPtr<IOXUEngine> m_engine;
    CWnd* m_pPage = nullptr;
    CShowChNview m_strip;
    CNoButton m_spinUp;
    CNoButton m_spinDown;
    CToolTipCtrl m_tooltip;
    rf::ComPtr<IOXUChapterList> m_chapters;
    CRect m_thumbRect;
    CRect m_trackRect;
    CRect m_clientRect;
    CSize m_bufferSize;
    CPoint m_dragPoint{-1, -1};
    CPoint m_thumbOrigin;
    CPoint m_pressPoint;
    int m_nThumbState = 0;
    int m_nScrollPos = 0;
    int m_nDragIndex = -1;
    int m_nExpanded = -1;
    int m_nSelected = -1;
    int m_nHover = -1;
    int m_nContentHeight = 0;
    UINT m_nPressedPart = 0;
    UINT m_nHoverArea = 0;
    UINT m_nStripPress = 0;
    std::vector<std::unique_ptr<CTitleItem>> m_items;
    CTitleItem* m_pPressedItem = nullptr;
    CNoEdit m_renameEdit;
    CFont m_font;
    // The bar's images and, built from them for the sizes in use, the track (16 x track height)
    // and the thumb in its three states (48 x thumb height).
    CString m_thumbPath;
    CString m_trackPath;
    rf::UniqueBitmap m_trackPicture;
    rf::UniqueBitmap m_thumbPicture;
    int m_nTrackPictureHeight = 0;
    int m_nThumbPictureHeight = 0;
    CStripImage m_arrowImage;
    rf::UniqueBitmap m_contentFrames;
    CSize m_contentFrameSize;
    rf::UniqueBitmap m_buffer;
    Gdiplus::ColorMatrix m_ghostMatrix;
    std::unique_ptr<Gdiplus::ImageAttributes> m_ghostAttributes;
    CString m_indexFormat;
    CString m_emptyTip;
    CString m_tip;
    BOOL m_bEnabled = TRUE;
};
