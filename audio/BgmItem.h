// CBgmItem: one entry of the music list (CBgmScroll): its text, whether it is selected, and the
// font it is drawn in (the module's UI font setting, 9-point "Segoe UI" without one).
#pragma once

#include <afxwin.h>

class CBgmScroll;

class CBgmItem : public CObject {
    DECLARE_DYNAMIC(CBgmItem)
public:
    static constexpr COLORREF kSelectedFill = 0xFF3300;
    static constexpr COLORREF kTextColour = RGB(0xFF, 0xFF, 0xFF);
    static constexpr COLORREF kDisabledTextColour = 0x817874;
    // The text starts this far in from the row's corner.
    static constexpr int kTextInset = 2;

    explicit CBgmItem(CBgmScroll* pOwner);
    ~CBgmItem() override;

    // The first text sticks: a text is taken only while the item has none.
    void SetText(LPCWSTR text);
    const CString& GetText() const { return m_strText; }
    void Select(BOOL selected) { m_bSelected = selected; }
    BOOL IsSelected() const { return m_bSelected; }
    CBgmScroll* GetOwner() const { return m_pOwner; }

    // Draws the item in the row (the list's width, the row's top): a selected item over a fill of
    // its text height + 4 pixels; white text while the list is enabled or the item is selected,
    // else grey.
    void Draw(CDC* pDC, const CRect& row, BOOL listEnabled);

private:
    CBgmScroll* m_pOwner;
    BOOL m_bSelected = FALSE;
    CFont m_font;
    CString m_strText;
};
