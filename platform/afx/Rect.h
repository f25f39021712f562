// The CRect family: CSize, CPoint and CRect over the Win32 SIZE, POINT and RECT records, with
// MFC's members and operators. Emptiness, hit tests, intersections and unions follow the Win32
// rectangle functions (right and bottom edges are outside).
#pragma once

#include <windows.h>

// CSize's operators return these types by value, which a declaration may do while they are
// incomplete; the bodies follow at the end, once all three classes are defined.
class CPoint;
class CRect;

class CSize : public SIZE {
public:
    // A plain SIZE starts with indeterminate members; this one starts at 0, 0.
    CSize() noexcept { cx = cy = 0; }
    CSize(int initCX, int initCY) noexcept { cx = initCX; cy = initCY; }
    CSize(SIZE initSize) noexcept { cx = initSize.cx; cy = initSize.cy; }
    CSize(POINT initPt) noexcept { cx = initPt.x; cy = initPt.y; }
    // Low word cx, high word cy, both signed.
    CSize(DWORD dwSize) noexcept { cx = static_cast<short>(LOWORD(dwSize)); cy = static_cast<short>(HIWORD(dwSize)); }

    void SetSize(int CX, int CY) noexcept { cx = CX; cy = CY; }

    bool operator==(SIZE s) const noexcept { return cx == s.cx && cy == s.cy; }
    bool operator!=(SIZE s) const noexcept { return !(*this == s); }
    void operator+=(SIZE s) noexcept { cx += s.cx; cy += s.cy; }
    void operator-=(SIZE s) noexcept { cx -= s.cx; cy -= s.cy; }
    CSize operator+(SIZE s) const noexcept { return CSize(cx + s.cx, cy + s.cy); }
    // Nothing is clamped, so a difference can be negative: (3, 4) - (5, 1) gives (-2, 3).
    CSize operator-(SIZE s) const noexcept { return CSize(cx - s.cx, cy - s.cy); }
    CSize operator-() const noexcept { return CSize(-cx, -cy); }
    inline CPoint operator+(POINT p) const noexcept;
    inline CPoint operator-(POINT p) const noexcept;
    inline CRect operator+(const RECT* r) const noexcept;
    inline CRect operator-(const RECT* r) const noexcept;
};

// Must add no data members or virtual functions to POINT: CRect::TopLeft and BottomRight view
// pairs of RECT edges as a CPoint.
class CPoint : public POINT {
public:
    CPoint() noexcept { x = y = 0; }
    CPoint(int initX, int initY) noexcept { x = initX; y = initY; }
    CPoint(POINT initPt) noexcept { x = initPt.x; y = initPt.y; }
    CPoint(SIZE initSize) noexcept { x = initSize.cx; y = initSize.cy; }
    // A mouse message's lParam: low word x, high word y, both signed.
    CPoint(LPARAM dwPoint) noexcept {
        // The cast to short keeps the sign of coordinates left of or above the origin: a low word
        // of 0xFFF6 becomes -10, not 65526.
        x = static_cast<short>(LOWORD(dwPoint));
        y = static_cast<short>(HIWORD(dwPoint));
    }

    void Offset(int xOffset, int yOffset) noexcept { x += xOffset; y += yOffset; }
    void Offset(POINT p) noexcept { Offset(p.x, p.y); }
    void Offset(SIZE s) noexcept { Offset(s.cx, s.cy); }
    void SetPoint(int X, int Y) noexcept { x = X; y = Y; }

    bool operator==(POINT p) const noexcept { return x == p.x && y == p.y; }
    bool operator!=(POINT p) const noexcept { return !(*this == p); }
    void operator+=(SIZE s) noexcept { Offset(s); }
    void operator-=(SIZE s) noexcept { Offset(-s.cx, -s.cy); }
    void operator+=(POINT p) noexcept { Offset(p); }
    void operator-=(POINT p) noexcept { Offset(-p.x, -p.y); }
    CPoint operator+(SIZE s) const noexcept { return CPoint(x + s.cx, y + s.cy); }
    CPoint operator-(SIZE s) const noexcept { return CPoint(x - s.cx, y - s.cy); }
    CPoint operator+(POINT p) const noexcept { return CPoint(x + p.x, y + p.y); }
    // The distance between two points is a CSize, while subtracting a SIZE above gives a moved
    // CPoint. For example, (10, 10) - (4, 7) is the size (6, 3).
    CSize operator-(POINT p) const noexcept { return CSize(x - p.x, y - p.y); }
    CPoint operator-() const noexcept { return CPoint(-x, -y); }
    inline CRect operator+(const RECT* r) const noexcept;
    inline CRect operator-(const RECT* r) const noexcept;
};

// Adds only functions to RECT, so a CRect can be passed wherever Win32 takes a RECT pointer. Edges
// are stored as given, and none of the constructors reorders them.
class CRect : public RECT {
public:
    CRect() noexcept { left = top = right = bottom = 0; }
    CRect(int l, int t, int r, int b) noexcept { left = l; top = t; right = r; bottom = b; }
    CRect(const RECT& src) noexcept { ::CopyRect(this, &src); }
    CRect(LPCRECT src) noexcept { ::CopyRect(this, src); }
    // The far corner is the point plus the size: point (10, 20) with size (30, 40) gives the edges
    // 10, 20, 40, 60.
    CRect(POINT point, SIZE size) noexcept {
        left = point.x; top = point.y; right = point.x + size.cx; bottom = point.y + size.cy;
    }
    CRect(POINT topLeft, POINT bottomRight) noexcept {
        left = topLeft.x; top = topLeft.y; right = bottomRight.x; bottom = bottomRight.y;
    }

    // Negative when the edges are reversed; call NormalizeRect first where that can happen.
    int Width() const noexcept { return right - left; }
    int Height() const noexcept { return bottom - top; }
    CSize Size() const noexcept { return CSize(Width(), Height()); }
    // References into the rectangle itself, so they can be written and passed as LPPOINT.
    CPoint& TopLeft() noexcept { return *reinterpret_cast<CPoint*>(this); }
    // Relies on RECT storing left, top, right, bottom in that order, so that right and bottom lie
    // together like a POINT's x and y. The reference lives only as long as the rectangle.
    CPoint& BottomRight() noexcept { return *reinterpret_cast<CPoint*>(&right); }
    const CPoint& TopLeft() const noexcept { return *reinterpret_cast<const CPoint*>(this); }
    const CPoint& BottomRight() const noexcept { return *reinterpret_cast<const CPoint*>(&right); }
    // Integer division rounds toward zero: edges 0 and 5 give 2, edges -5 and 0 give -2.
    CPoint CenterPoint() const noexcept { return CPoint((left + right) / 2, (top + bottom) / 2); }

    operator LPRECT() noexcept { return this; }
    operator LPCRECT() const noexcept { return this; }

    // TRUE for a width or height of zero or less, wherever the rectangle lies; IsRectNull asks for
    // all four edges to be 0. Edges 5, 5, 5, 9 are empty but not null.
    BOOL IsRectEmpty() const noexcept { return ::IsRectEmpty(this); }
    BOOL IsRectNull() const noexcept { return left == 0 && right == 0 && top == 0 && bottom == 0; }
    // Reversed edges contain no point, so normalise a rectangle dragged out backwards before
    // testing it.
    BOOL PtInRect(POINT point) const noexcept { return ::PtInRect(this, point); }

    void SetRect(int x1, int y1, int x2, int y2) noexcept { ::SetRect(this, x1, y1, x2, y2); }
    void SetRect(POINT topLeft, POINT bottomRight) noexcept { SetRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y); }
    void SetRectEmpty() noexcept { ::SetRectEmpty(this); }
    void CopyRect(LPCRECT src) noexcept { ::CopyRect(this, src); }
    // Compares the four edges, so two empty rectangles at different positions are not equal.
    BOOL EqualRect(LPCRECT r) const noexcept { return ::EqualRect(this, r); }

    void InflateRect(int x, int y) noexcept { ::InflateRect(this, x, y); }
    void InflateRect(SIZE s) noexcept { InflateRect(s.cx, s.cy); }
    // The members of r are amounts for each side, not coordinates: 10, 10, 20, 20 inflated by 1,
    // 2, 3, 4 becomes 9, 8, 23, 24.
    void InflateRect(LPCRECT r) noexcept { left -= r->left; top -= r->top; right += r->right; bottom += r->bottom; }
    void InflateRect(int l, int t, int r, int b) noexcept { left -= l; top -= t; right += r; bottom += b; }
    void DeflateRect(int x, int y) noexcept { ::InflateRect(this, -x, -y); }
    void DeflateRect(SIZE s) noexcept { DeflateRect(s.cx, s.cy); }
    void DeflateRect(LPCRECT r) noexcept { left += r->left; top += r->top; right -= r->right; bottom -= r->bottom; }
    // Does not stop at zero size: 0, 0, 10, 10 deflated by 6 on each side becomes 6, 6, 4, 4,
    // which IsRectEmpty reports as empty.
    void DeflateRect(int l, int t, int r, int b) noexcept { left += l; top += t; right -= r; bottom -= b; }

    void OffsetRect(int x, int y) noexcept { ::OffsetRect(this, x, y); }
    void OffsetRect(POINT p) noexcept { OffsetRect(p.x, p.y); }
    void OffsetRect(SIZE s) noexcept { OffsetRect(s.cx, s.cy); }
    // right is set first because Width() still needs the old left: edges 10 and 30 moved to 5 give
    // right 25, then left 5. The other order would lose the width.
    void MoveToX(int x) noexcept { right = Width() + x; left = x; }
    void MoveToY(int y) noexcept { bottom = Height() + y; top = y; }
    void MoveToXY(int x, int y) noexcept { MoveToX(x); MoveToY(y); }
    void MoveToXY(POINT p) noexcept { MoveToXY(p.x, p.y); }
    // Swaps edges so that left <= right and top <= bottom.
    void NormalizeRect() noexcept {
        // Each axis is swapped on its own: 30, 5, 10, 20 becomes 10, 5, 30, 20.
        if (left > right) { const LONG t = left; left = right; right = t; }
        if (top > bottom) { const LONG t = top; top = bottom; bottom = t; }
    }
    // FALSE (and an empty rectangle) when they do not overlap.
    BOOL IntersectRect(LPCRECT r1, LPCRECT r2) noexcept { return ::IntersectRect(this, r1, r2); }
    // An empty source rectangle is ignored, so its position does not stretch the union; FALSE when
    // the result is empty.
    BOOL UnionRect(LPCRECT r1, LPCRECT r2) noexcept { return ::UnionRect(this, r1, r2); }

    void operator=(const RECT& src) noexcept { ::CopyRect(this, &src); }
    bool operator==(const RECT& r) const noexcept { return ::EqualRect(this, &r) != FALSE; }
    bool operator!=(const RECT& r) const noexcept { return !(*this == r); }
    void operator+=(POINT p) noexcept { OffsetRect(p); }
    void operator+=(SIZE s) noexcept { OffsetRect(s); }
    // With a rectangle pointer, += and -= resize by per-side amounts; with a POINT or SIZE they
    // move the rectangle and keep its size.
    void operator+=(LPCRECT r) noexcept { InflateRect(r); }
    void operator-=(POINT p) noexcept { OffsetRect(-p.x, -p.y); }
    void operator-=(SIZE s) noexcept { OffsetRect(-s.cx, -s.cy); }
    void operator-=(LPCRECT r) noexcept { DeflateRect(r); }
    // Without an overlap this rectangle becomes all zeros, and its old position is lost.
    void operator&=(const RECT& r) noexcept { ::IntersectRect(this, this, &r); }
    // Starting from an empty rectangle, repeated |= gathers a bounding box, since the empty start
    // adds nothing.
    void operator|=(const RECT& r) noexcept { ::UnionRect(this, this, &r); }
    CRect operator+(POINT p) const noexcept { CRect c(*this); c.OffsetRect(p); return c; }
    CRect operator-(POINT p) const noexcept { CRect c(*this); c.OffsetRect(-p.x, -p.y); return c; }
    CRect operator+(SIZE s) const noexcept { CRect c(*this); c.OffsetRect(s); return c; }
    CRect operator-(SIZE s) const noexcept { CRect c(*this); c.OffsetRect(-s.cx, -s.cy); return c; }
    CRect operator+(LPCRECT r) const noexcept { CRect c(*this); c.InflateRect(r); return c; }
    CRect operator-(LPCRECT r) const noexcept { CRect c(*this); c.DeflateRect(r); return c; }
    // Works into a fresh rectangle, so both operands stay as they were. Edges 0 to 10 and 10 to 20
    // only touch, which gives an empty result.
    CRect operator&(const RECT& r) const noexcept { CRect c; ::IntersectRect(&c, this, &r); return c; }
    CRect operator|(const RECT& r) const noexcept { CRect c; ::UnionRect(&c, this, &r); return c; }
};

inline CPoint CSize::operator+(POINT p) const noexcept { return CPoint(cx + p.x, cy + p.y); }
inline CPoint CSize::operator-(POINT p) const noexcept { return CPoint(cx - p.x, cy - p.y); }
// Moves a copy of *r by this size: CRect(r) + *this picks the SIZE overload, not the one that
// inflates.
inline CRect CSize::operator+(const RECT* r) const noexcept { return CRect(r) + *this; }
// The rectangle is the left operand despite the written order: size (1, 2) minus 10, 10, 20, 20
// gives 9, 8, 19, 18.
inline CRect CSize::operator-(const RECT* r) const noexcept { return CRect(r) - *this; }
inline CRect CPoint::operator+(const RECT* r) const noexcept { return CRect(r) + *this; }
inline CRect CPoint::operator-(const RECT* r) const noexcept { return CRect(r) - *this; }
