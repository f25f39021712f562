/*
 * Checks CRgn by probing points instead of comparing region data. Each test creates regions,
 * combines, copies or moves them, and passes them to a shared helper with a list of points and
 * expected answers. The return values of the combining calls are checked as well, since they tell
 * an empty, a simple and a complex region apart. Objects without a region behind them are used to
 * check the failure results.
 */
#include "Canvas.h"

namespace {

struct Hit { int x, y; BOOL inside; };

// Asks both overloads, coordinates and POINT, for every hit, so they cannot drift apart unnoticed.
void ExpectHits(const CRgn& rgn, std::initializer_list<Hit> hits) {
    for (const Hit& h : hits) {
        EXPECT_EQ(h.inside, rgn.PtInRegion(h.x, h.y)) << "at (" << h.x << ", " << h.y << ")";
        EXPECT_EQ(h.inside, rgn.PtInRegion(POINT{h.x, h.y}));
    }
}

TEST(Rgn, HitTestsRectanglesEllipsesAndPolygons) {
    {
        SCOPED_TRACE("rectangle");
        CRgn rect;
        ASSERT_TRUE(rect.CreateRectRgn(10, 10, 20, 20));
        // Left and top edges belong to the region, right and bottom do not: 19 is inside and 20 is
        // outside.
        ExpectHits(rect, {{10, 10, TRUE}, {19, 19, TRUE}, {20, 15, FALSE}, {15, 20, FALSE}, {9, 15, FALSE}});
        const RECT r = {0, 0, 5, 5};
        CRgn indirect;
        ASSERT_TRUE(indirect.CreateRectRgnIndirect(&r));
        ExpectHits(indirect, {{4, 4, TRUE}, {5, 5, FALSE}});
    }
    {
        SCOPED_TRACE("ellipse");
        CRgn ellipse;
        ASSERT_TRUE(ellipse.CreateEllipticRgn(0, 0, 40, 20));
        // Points 1,1 and 38,18 lie in the bounding box but outside the curve. For 1,1 the sum is
        // (19/20)² + (9/10)², about 1.71, which exceeds 1.
        ExpectHits(ellipse, {{20, 10, TRUE}, {2, 10, TRUE}, {1, 1, FALSE}, {38, 18, FALSE}});
        const RECT r = {0, 0, 40, 20};
        CRgn indirect;
        ASSERT_TRUE(indirect.CreateEllipticRgnIndirect(&r));
        ExpectHits(indirect, {{20, 10, TRUE}, {1, 1, FALSE}});
    }
    {
        SCOPED_TRACE("polygon");
        const POINT triangle[] = {{0, 0}, {20, 0}, {0, 20}};
        CRgn polygon;
        ASSERT_TRUE(polygon.CreatePolygonRgn(triangle, 3, ALTERNATE));
        // The slanted side is the line x+y=20. Point 8,8 sums to 16 and is inside, 15,15 is beyond
        // the line, and 19,1 lies exactly on it and counts as outside.
        ExpectHits(polygon, {{2, 2, TRUE}, {8, 8, TRUE}, {15, 15, FALSE}, {19, 1, FALSE}});
        CRgn none;
        // A polygon without points and a null rectangle must both fail to create a region.
        EXPECT_FALSE(none.CreatePolygonRgn(triangle, 0, ALTERNATE));
        EXPECT_FALSE(none.CreateRectRgnIndirect(NULL));
    }
    CRgn empty;
    EXPECT_FALSE(empty.PtInRegion(0, 0)) << "no region, no hit";
}

TEST(Rgn, CombineRgnFollowsTheMode) {
    CRgn left, right;
    ASSERT_TRUE(left.CreateRectRgn(0, 0, 20, 10));
    ASSERT_TRUE(right.CreateRectRgn(10, 0, 30, 10));
    // The three flags are the answers at x=5 (left only), x=15 (the overlap) and x=25 (right
    // only).
    struct Case { const char* what; int mode; int type; BOOL at5, at15, at25; };
    const Case cases[] = {
        {"or", RGN_OR, SIMPLEREGION, TRUE, TRUE, TRUE},
        {"and", RGN_AND, SIMPLEREGION, FALSE, TRUE, FALSE},
        {"diff", RGN_DIFF, SIMPLEREGION, TRUE, FALSE, FALSE},
        {"xor", RGN_XOR, COMPLEXREGION, TRUE, FALSE, TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CRgn result;
        // The target needs an existing region before it can receive a result; an empty rectangle
        // will do, as its content is replaced.
        ASSERT_TRUE(result.CreateRectRgn(0, 0, 0, 0));
        // Only xor leaves two separate pieces, 0 to 10 and 20 to 30, so it alone is complex. The
        // other modes give one rectangle.
        EXPECT_EQ(c.type, result.CombineRgn(&left, &right, c.mode));
        ExpectHits(result, {{5, 5, c.at5}, {15, 5, c.at15}, {25, 5, c.at25}});
    }
    CRgn disjoint;
    ASSERT_TRUE(disjoint.CreateRectRgn(100, 100, 110, 110));
    CRgn nothing;
    ASSERT_TRUE(nothing.CreateRectRgn(0, 0, 0, 0));
    // An empty intersection is a successful result with its own code, distinct from ERROR.
    EXPECT_EQ(NULLREGION, nothing.CombineRgn(&left, &disjoint, RGN_AND));

    CRgn unmade;
    EXPECT_EQ(ERROR, unmade.CombineRgn(&left, &right, RGN_OR)) << "the target must exist, as in Win32";
    // The failed call must not have created a region on the side.
    EXPECT_EQ(nullptr, unmade.m_hObject);
    EXPECT_EQ(ERROR, nothing.CombineRgn(&left, NULL, RGN_OR));
}

TEST(Rgn, CopyRgnIsIndependentAndOffsetMovesOnlyItsRegion) {
    CRgn original, copy;
    ASSERT_TRUE(original.CreateEllipticRgn(0, 0, 20, 20));
    ASSERT_TRUE(copy.CreateRectRgn(0, 0, 0, 0));
    EXPECT_EQ(COMPLEXREGION, copy.CopyRgn(&original));
    EXPECT_EQ(COMPLEXREGION, copy.OffsetRgn(100, 0));
    // The centre moved from 10 to 110 in the copy only. Had the two objects shared one region, the
    // original would have moved too.
    ExpectHits(copy, {{110, 10, TRUE}, {10, 10, FALSE}});
    ExpectHits(original, {{10, 10, TRUE}, {110, 10, FALSE}});
    EXPECT_EQ(COMPLEXREGION, original.OffsetRgn(POINT{0, 50}));
    ExpectHits(original, {{10, 60, TRUE}, {10, 10, FALSE}});

    CRgn unmade;
    // Copying needs an existing target just like combining, and an object without a region cannot
    // be moved.
    EXPECT_EQ(ERROR, unmade.CopyRgn(&original));
    EXPECT_EQ(ERROR, unmade.OffsetRgn(1, 1));
}

}  // namespace
