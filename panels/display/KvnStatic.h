// CKvnStatic: the display panel's fast-forward rate tip ("2X" to "16X"), a small owner-drawn child
// window over the preview: one centred line of green text on black. Its owner moves it into place
// (MoveTo), sets the text and hides it again by giving it a zero size.
#pragma once

#include <afxwin.h>

class CKvnStatic : public CWnd {
public:
    CKvnStatic() = default;
    ~CKvnStatic() override;

    // A visible child of parent at rect (id 0, no text), then the font; TRUE.
    BOOL Create(const RECT& rect, CWnd* parent);
    // The rectangle becomes (x, y)-(x + width, y + height); the window moves there and repaints.
    void MoveTo(int x, int y, int width, int height);
    void GetRect(RECT* out) const;
    void SetText(LPCWSTR text);
    const CString& GetText() const { return m_strText; }

protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    CFont m_font;
    CString m_strText;
    CRect m_rect;   // in the parent's client coordinates
};

// What both rate tips paint: the box of size filled black, the text in green, 2 pixels below the
// top, centred on one line.
void PaintRateTip(CDC& dc, const CSize& size, CFont& font, const CString& text);
