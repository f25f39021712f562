// CTitleItem: one title of the import page's title list, 484 x 112 pixels, windowless. The list
// (CTitleScroll) places it in its column, draws it into its off-screen DC and hands it its mouse
// events; the item shows the thumbnail with a kind icon, the index, name and length texts, the
// play, delete, edit and set-chapters buttons and a caption link, and turns clicks on them into
// the notifications of panels/import/TitleListMessages.h. Coordinates are the list's client
// coordinates; the item's own geometry is relative to its top-left corner (x is always 0).
#pragma once

#include "skin/NoButton.h"
#include "skin/StripImage.h"
#include "platform/base/Unique.h"

#include <afxwin.h>

class CTitleScroll;

class CTitleItem : public CObject {
    DECLARE_DYNAMIC(CTitleItem)
public:
    explicit CTitleItem(CTitleScroll* owner);
    ~CTitleItem() override;

    // Fonts, the thumbnail (SetThumbnail) and the images; FALSE, loading nothing, when no skin
    // folder exists.
    BOOL Init(HBITMAP thumbnail);
    // The kind icon, loaded and kept the first time only.
    void SetIcon(LPCWSTR path);
    // kItemTextIndex, kItemTextName, kItemTextLength, kItemTextShowCaption, kItemTextHideCaption;
    // other ids are ignored.
    void SetText(UINT id, LPCWSTR text);
    const CString& GetText(UINT id) const;
    // kItemTextShowCaption / kItemTextHideCaption choose the caption link (value ignored);
    // kItemFlagButtons shows (non-zero) or hides the buttons; a slide show never shows its
    // set-chapters button.
    void SetFlag(UINT id, int value);
    // A scaled copy of thumbnail fitted into (10, 10, 130, 100), aspect kept; the bitmap stays
    // the caller's. NULL or an unreadable bitmap changes nothing.
    void SetThumbnail(HBITMAP thumbnail);
    HBITMAP GetThumbnail() const { return m_thumbnail.get(); }
    // The fitted thumbnail rectangle, relative to the item.
    const CRect& GetThumbnailRect() const { return m_thumbRect; }
    BOOL IsSlideShow() const;

    // Places the buttons and the hit rectangles at the item's top (list coordinates) without
    // drawing: the list calls it before handing the item a mouse event, so the item is hit where
    // it is drawn.
    void Place(int top);
    // Draws at itemRect's top.
    void Draw(CDC* pDC, const RECT* itemRect);

    // Mouse events over this item; TRUE when a repaint is needed.
    BOOL OnMouseMove(UINT flags, POINT point);
    BOOL OnLButtonDown(UINT flags, POINT point);
    // index: the item's place in the list. Sends the notification of the part released on; the
    // item may be deleted inside that call (delete), so nothing of it is touched afterwards.
    BOOL OnLButtonUp(int index, POINT point);
    // The pointer is elsewhere: frame, button and link hover dropped; TRUE when any changed.
    BOOL ClearHover();
    void SetDropMark(BOOL mark) { m_bDropMark = mark; }
    BOOL HasDropMark() const { return m_bDropMark; }
    // The tip of the button under the pointer at the last move; empty elsewhere.
    const CString& GetToolTip() const { return m_tooltip; }
    // The hand over the caption link, else the arrow.
    void SetCursor() const;
    // kTitlePartItem sets the frame state, kItemPartLink the link state; TRUE when it changed.
    BOOL SetPartState(UINT part, int state);
    int GetFrameState() const { return m_nFrameState; }
    int GetLinkState() const { return m_nLinkState; }
    // The button of a part (kItemPartPlay ... kItemPartChapter), else null.
    CNoButton* GetButton(UINT part);

private:
    CRect LinkRect() const;
    BOOL OverLink(POINT point) const;
    HWND PageWindow() const;
    HWND OwnerWindow() const;

    CTitleScroll* m_pOwner;
    CNoButton m_play;
    CNoButton m_delete;
    CNoButton m_edit;
    CNoButton m_chapter;
    CRect m_thumbRect{10, 10, 130, 100};
    CRect m_showCaptionRect{420, 80, 420, 80};
    CRect m_hideCaptionRect{420, 80, 420, 80};
    CRect m_showCaptionDrawn;
    CRect m_hideCaptionDrawn;
    CRect m_nameRect;
    CFont m_linkFont;
    CFont m_textFont;
    CString m_index;
    CString m_name;
    CString m_length;
    CString m_showCaption;
    CString m_hideCaption;
    CString m_iconPath;
    CString m_tooltip;
    CStripImage m_icon;
    rf::UniqueBitmap m_thumbnail;
    int m_nFrameState = 0;
    int m_nLinkState = 0;
    BOOL m_bShowCaption = TRUE;
    BOOL m_bDropMark = FALSE;
    UINT m_nPressedPart = 0;
    UINT m_nHoverPart = 0;
};
