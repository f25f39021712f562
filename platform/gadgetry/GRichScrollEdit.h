// CGRichScrollEdit: a rich text view with the library's scroll bar: a rich edit (Msftedit) for
// the text and a skinned vertical CGScrollBar at its right, shown while the text is taller
// than the view.
// - Texts are appended in the control's font with a CSE_FONTFORMAT (bold, italic, underline
//   bits); a line feed starts a paragraph. SetFont changes the face and size of every text and
//   keeps each one's format.
// - The bar and the view follow each other: dragging the bar scrolls the text, and the wheel,
//   the keys and selecting in the text move the bar.
// - The view paints one background colour (SetBkColor; until set, the colour under the
//   control's middle); the text colour is light on a dark background and dark on a light one
//   until SetTextColor.
// - The control's window text is the view's (SetWindowText replaces everything with plain
//   text).
#pragma once

#include "platform/base/Unique.h"
#include "platform/gadgetry/GControl.h"
#include "platform/gadgetry/GScrollBar.h"

#include <memory>

// The format bits of an appended text.
enum CSE_FONTFORMAT : int {
    CSE_FONT_NORMAL = 0,
    CSE_FONT_ITALIC = 1,
    CSE_FONT_UNDERLINE = 2,
    CSE_FONT_BOLD = 4,
};

class CGRichScrollEdit : public CGControl {
    DECLARE_DYNAMIC(CGRichScrollEdit)
public:
    static constexpr UINT kViewId = 1;
    static constexpr UINT kBarId = 2;

    CGRichScrollEdit();
    ~CGRichScrollEdit() override;

    // A read-write view unless dwStyle has ES_READONLY.
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // The bar's pictures, as a layout scroll bar's: the track, the two four-frame arrow strips
    // and the four-frame thumb strip. Owned ones are deleted with the control.
    void SetScrollImages(rf::MaybeOwnedBitmap track, rf::MaybeOwnedBitmap up, rf::MaybeOwnedBitmap down,
                         rf::MaybeOwnedBitmap thumb);

    // Adds text at the end in the control's font with the format's bits; the selection is
    // left at the end. FALSE when the view refused it.
    BOOL AppendText(LPCWSTR text, int format = CSE_FONT_NORMAL);
    BOOL SetReadOnly(BOOL bReadOnly = TRUE);
    // Selects the characters from start to end (-1: the end) and scrolls them into view.
    void SetSel(long start, long end);
    void SetTextColor(COLORREF colour);
    void SetBkColor(COLORREF colour);

    // The first pixel row of the text that is shown, the text's height, and scrolling to a row
    // (clamped to what the text allows).
    int GetScrollPos() const;
    int GetContentHeight() const { return m_contentHeight; }
    void ScrollTo(int y);

    CWnd* GetView() const { return m_view.get(); }
    CGScrollBar* GetScrollBar() const { return m_bar.get(); }
    // Follows the view's scroll position with the bar (the view calls it after it may have
    // scrolled itself).
    void SyncBar();

    void Draw(HDC dc) override;

protected:
    void OnSkinFontChanged(BOOL bRedraw) override;
    void OnBackgroundChanged() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnEnable(BOOL bEnable);
    DECLARE_MESSAGE_MAP()

private:
    int BarWidth() const;
    int LineHeight() const;
    int ViewHeight() const;
    void Layout();
    void CustomizeBar();
    void ApplyColours();
    void ApplyFont();
    void MeasureContent();

    std::unique_ptr<CWnd> m_view;
    std::unique_ptr<CGScrollBar> m_bar;
    rf::MaybeOwnedBitmap m_barImages[4];   // ScrollBarImage order: track, up, down, thumb
    int m_contentHeight = 0;
    BOOL m_textColourSet = FALSE;
    COLORREF m_textColour = 0;
    BOOL m_bkColourSet = FALSE;
    COLORREF m_bkColour = 0;
};
