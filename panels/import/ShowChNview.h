// CShowChNview: the chapter strip the title list shows under its expanded video title, 484 x 244
// pixels, windowless: pages of eight chapters (two rows of four), first, previous, next and last
// buttons, a page indicator whose number opens an edit to type a page, and a switch between the
// chapters' names and times. The list draws it and hands it its mouse events; a chapter clicked
// sends WM_CHAPTER_SELECT to the import page. Its one window, the page-number edit, is a child
// of the list. Coordinates are the list's; the strip's own geometry is relative to its top-left
// corner (x is always 0).
#pragma once

#include "panels/import/ChapterItem.h"
#include "skin/NoButton.h"
#include "skin/PvEdit.h"
#include "skin/StripImage.h"
#include "platform/base/Unique.h"

#include <afxwin.h>

#include <memory>
#include <vector>

class CTitleScroll;

class CShowChNview {
public:
    CShowChNview();
    virtual ~CShowChNview();
    CShowChNview(const CShowChNview&) = delete;
    CShowChNview& operator=(const CShowChNview&) = delete;

    // Images, buttons and the page-number edit (a hidden child of the owner list); FALSE, loading
    // nothing, when no skin folder exists.
    BOOL Init(CTitleScroll* owner);

    // Takes the item over; the page count follows the chapters and the page text becomes "1".
    void AddItem(std::unique_ptr<CChapterItem> item);
    // Deletes every chapter; the strip is then empty: no pages, no page text, paging off.
    void RemoveAll();
    int GetCount() const { return static_cast<int>(m_chapters.size()); }
    CChapterItem* GetItem(int index) const;

    // Shows the page that holds chapter start (kept within the chapters) and sets the paging
    // buttons; repaints nothing.
    void ShowFrom(int start);
    void GoFirst();
    void GoPrevious();
    void GoNext();
    void GoLast();
    void ToggleLabel();
    UINT GetLabelMode() const { return m_nLabelMode; }
    int GetFirstIndex() const { return m_nFirst; }
    int GetPageCount() const { return m_nPageCount; }
    const CString& GetPageText() const { return m_pageText; }
    int GetSelectedChapter() const { return m_nSelected; }

    // Opens the page-number edit with text over the page number (show 1) or closes it.
    void ShowPageEdit(int show, LPCWSTR text);

    // Places the buttons and hit rectangles at the strip's top without drawing (see
    // CTitleItem::Place).
    void Place(int top);
    void Draw(CDC* pDC, const RECT* stripRect);

    // TRUE when a repaint is needed.
    BOOL OnMouseMove(UINT flags, POINT point);
    BOOL OnLButtonDown(UINT flags, POINT point);
    BOOL OnLButtonUp(UINT flags, POINT point);
    // The pointer left the strip: hover looks dropped (pressed parts keep theirs).
    BOOL ClearHover();
    const CString& GetToolTip() const { return m_tooltip; }
    // The button of a part (kStripPartFirst ... kStripPartSwitch), else null.
    CNoButton* GetButton(UINT part);
    const CRect& GetPageNumberRect() const { return m_pageNumberRect; }

private:
    CRect SlotRect(int slot) const;
    // The index of the shown chapter whose slot holds point, else -1.
    int ChapterAt(POINT point) const;
    HWND PageWindow() const;

    // The background image composed over the list's background, on which the strip lies.
    rf::UniqueBitmap m_background;
    CSize m_backgroundSize;
    // "Common\template thumbnail.png" scaled to the slot's two frame sizes, 100 x 87 and the
    // tall 100 x 115.
    rf::UniqueBitmap m_frames;
    rf::UniqueBitmap m_tallFrames;
    int m_nFrames = 0;
    CNoButton m_first;
    CNoButton m_previous;
    CNoButton m_next;
    CNoButton m_last;
    CNoButton m_switch;
    CPvEdit m_pageEdit;
    CTitleScroll* m_pOwner = nullptr;
    std::vector<std::unique_ptr<CChapterItem>> m_chapters;
    CRect m_pageNumberRect;
    CRect m_stripRect;
    CString m_pageText;
    CString m_tooltip;
    CFont m_font;
    int m_nFirst = 0;
    int m_nPageCount = 0;
    int m_nSelected = -1;
    UINT m_nPressedPart = 0;
    UINT m_nLabelMode;
};
