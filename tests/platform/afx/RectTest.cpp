/*
 * Checks the arithmetic and the queries of CRect, CPoint and CSize against numbers worked out by
 * hand. The operator test computes all results while its table is built, then a loop compares the
 * four edges of each through a helper that prints both rectangles on a mismatch. The second test
 * works step by step on a few local objects, so its later lines depend on the changes made before
 * them.
 */
#include "WindowTestSupport.h"

namespace {

::testing::AssertionResult Is(const RECT& got, int l, int t, int r, int b) {
    if (got.left == l && got.top == t && got.right == r && got.bottom == b) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << got.left << "," << got.top << "," << got.right << ","
                                         << got.bottom << ") instead of (" << l << "," << t << "," << r << ","
                                         << b << ")";
}

// The result is held as a CRect but the expectation as a plain RECT, so the expected edges are
// bare numbers that no CRect code has touched.
struct RectCase {
    const char* what;
    CRect got;
    RECT want;
};

TEST(CRectArithmetic, OperatorsAndMembers) {
    const CRect base(10, 20, 110, 70);
    // Runs a change on a fresh copy of base and returns the copy, so members that modify in place
    // fit into the table and no case affects another.
    auto with = [&](auto change) {
        CRect r = base;
        change(r);
        return r;
    };
    // Adding a rectangle grows each side by its own amount: left 10-1=9, top 20-2=18, right
    // 110+3=113, bottom 70+4=74. Adding a point moves the whole rectangle instead. A union ignores
    // an empty operand, otherwise the zeros of CRect() would pull the left and top edges to 0.
    // Moving to x=0 keeps the width of 100, so the right edge becomes 100.
    const RectCase cases[] = {
        {"offset by point", base + CPoint(5, -5), {15, 15, 115, 65}},
        {"offset by size", base - CSize(10, 20), {0, 0, 100, 50}},
        {"inflate by rect", base + CRect(1, 2, 3, 4), {9, 18, 113, 74}},
        {"deflate by rect", base - CRect(1, 2, 3, 4), {11, 22, 107, 66}},
        {"intersection", base & CRect(100, 60, 200, 200), {100, 60, 110, 70}},
        {"no overlap is empty", base & CRect(200, 200, 300, 300), {0, 0, 0, 0}},
        {"union", base | CRect(0, 0, 5, 5), {0, 0, 110, 70}},
        {"union with empty", base | CRect(), {10, 20, 110, 70}},
        {"+= point", with([](CRect& r) { r += CPoint(1, 1); }), {11, 21, 111, 71}},
        {"-= size", with([](CRect& r) { r -= CSize(10, 20); }), {0, 0, 100, 50}},
        {"&=", with([](CRect& r) { r &= CRect(0, 0, 50, 50); }), {10, 20, 50, 50}},
        {"|=", with([](CRect& r) { r |= CRect(0, 0, 5, 5); }), {0, 0, 110, 70}},
        {"inflate x y", with([](CRect& r) { r.InflateRect(2, 3); }), {8, 17, 112, 73}},
        {"inflate four sides", with([](CRect& r) { r.InflateRect(1, 2, 3, 4); }), {9, 18, 113, 74}},
        {"deflate size", with([](CRect& r) { r.DeflateRect(CSize(5, 5)); }), {15, 25, 105, 65}},
        {"move to x", with([](CRect& r) { r.MoveToX(0); }), {0, 20, 100, 70}},
        {"move to xy", with([](CRect& r) { r.MoveToXY(CPoint(1, 2)); }), {1, 2, 101, 52}},
        {"normalize", with([](CRect& r) { r.SetRect(10, 10, 0, 0); r.NormalizeRect(); }), {0, 0, 10, 10}},
        {"point and size", CRect(CPoint(3, 4), CSize(5, 6)), {3, 4, 8, 10}},
        {"two points", CRect(CPoint(3, 4), CPoint(5, 6)), {3, 4, 5, 6}},
        {"size plus rect", CSize(1, 2) + &base, {11, 22, 111, 72}},
        {"point minus rect", CPoint(10, 20) - &base, {0, 0, 100, 50}},
    };
    // The trace names the case, since the failure text itself shows only coordinates.
    for (const RectCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(Is(c.got, c.want.left, c.want.top, c.want.right, c.want.bottom));
    }
}

TEST(CRectArithmetic, QueriesAndPointsAndSizes) {
    CRect r(10, 20, 110, 70);
    EXPECT_EQ(100, r.Width());
    EXPECT_EQ(50, r.Height());
    EXPECT_EQ(CSize(100, 50), r.Size());
    // The midpoints are (10+110)/2=60 and (20+70)/2=45.
    EXPECT_EQ(CPoint(60, 45), r.CenterPoint());
    EXPECT_EQ(CPoint(10, 20), r.TopLeft());
    r.BottomRight() = CPoint(30, 40);   // writes through to the rectangle
    EXPECT_TRUE(Is(r, 10, 20, 30, 40));
    EXPECT_TRUE(r.PtInRect(CPoint(10, 20)));
    EXPECT_FALSE(r.PtInRect(CPoint(30, 40))) << "right and bottom edges are outside";
    EXPECT_FALSE(r.IsRectEmpty());
    // Zero width is enough to be empty, while null requires all four edges to be 0.
    EXPECT_TRUE(CRect(5, 5, 5, 10).IsRectEmpty());
    EXPECT_FALSE(CRect(5, 5, 5, 10).IsRectNull());
    EXPECT_TRUE(CRect().IsRectNull());
    EXPECT_TRUE(r == CRect(10, 20, 30, 40));
    EXPECT_TRUE(r != CRect(10, 20, 30, 41));
    EXPECT_TRUE(r.EqualRect(CRect(10, 20, 30, 40)));
    CRect i;
    // Rectangles that do not meet give FALSE from the intersection, but their union spans the gap
    // between them, from 0,0 to 3,3.
    EXPECT_FALSE(i.IntersectRect(CRect(0, 0, 1, 1), CRect(2, 2, 3, 3)));
    EXPECT_TRUE(i.UnionRect(CRect(0, 0, 1, 1), CRect(2, 2, 3, 3)));
    EXPECT_TRUE(Is(i, 0, 0, 3, 3));
    r.SetRectEmpty();
    EXPECT_TRUE(r.IsRectNull());
    // The conversion yields the address of the rectangle itself, not of a copy.
    LPCRECT asPointer = i;
    EXPECT_EQ(static_cast<const RECT*>(&i), asPointer);

    // The steps cancel out: 3,4 becomes 4,5, then 5,6, and subtracting 2,2 leads back to 3,4.
    CPoint p(3, 4);
    p.Offset(1, 1);
    p += CSize(1, 1);
    p -= CPoint(2, 2);
    EXPECT_EQ(CPoint(3, 4), p);
    // The difference of two points is a size, not a point.
    EXPECT_EQ(CSize(2, 2), CPoint(5, 6) - CPoint(3, 4));
    EXPECT_EQ(CPoint(-3, -4), -p);
    EXPECT_EQ(CPoint(-5, 7), CPoint(MAKELPARAM(-5, 7))) << "signed words of a mouse lParam";
    // The packed form carries the width in the low word and the height in the high word. Both must
    // be sign-extended, or -1 would come back as 65535.
    EXPECT_EQ(CSize(-1, 2), CSize(static_cast<DWORD>(MAKELONG(-1, 2))));
    EXPECT_EQ(CPoint(4, 6), CSize(1, 2) + CPoint(3, 4));
    CSize s(1, 2);
    s += CSize(1, 1);
    EXPECT_EQ(CSize(2, 3), s);
    EXPECT_EQ(CSize(-2, -3), -s);
}

}  // namespace
