/*
 * Draws through CDC into small bitmaps in memory and checks the result by reading pixels back, one
 * at a time or counted over a rectangle. The first two tests deal with handles instead: which
 * object a selection returns, and who deletes a DC. The others follow a common path: make a
 * canvas, take its CDC, select tools or set modes, draw, then compare. Pens, brushes and fonts are
 * locals that die before the DC they were selected into, so the tests put the previous object back
 * at the end.
 */
#include "Canvas.h"

namespace {

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kBlue = RGB(0, 0, 255);
const COLORREF kGreen = RGB(0, 128, 0);

TEST(DC, SelectObjectReturnsThePreviousObjectAsItsOwnerOrAWrapper) {
    TempMapScope scope;
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(NULL));
    CBitmap first, second;
    ASSERT_TRUE(first.CreateCompatibleBitmap(&dc, 4, 4));
    ASSERT_TRUE(second.CreateCompatibleBitmap(&dc, 4, 4));
    // The DC came with this bitmap and no C++ object was made for it, so SelectObject has to
    // supply a wrapper. The pointer is kept because the bitmap must go back in at the end.
    CBitmap* original = dc.SelectObject(&first);
    ASSERT_NE(nullptr, original) << "the memory DC's own 1x1 bitmap";
    EXPECT_TRUE(original->IsKindOf(RUNTIME_CLASS(CBitmap)));
    // The previous handle belongs to a living CBitmap, so the lookup finds that object and makes
    // no new wrapper.
    EXPECT_EQ(&first, dc.SelectObject(&second)) << "an owned object comes back as itself";

    CPen pen(PS_SOLID, 1, kRed);
    CPen* oldPen = dc.SelectObject(&pen);
    ASSERT_NE(nullptr, oldPen);
    // A new DC starts with the stock black pen and white brush. The wrappers are compared by
    // handle, since their own addresses say nothing.
    EXPECT_EQ(::GetStockObject(BLACK_PEN), oldPen->m_hObject);
    CBrush brush(kBlue);
    CBrush* oldBrush = dc.SelectObject(&brush);
    ASSERT_NE(nullptr, oldBrush);
    EXPECT_EQ(::GetStockObject(WHITE_BRUSH), oldBrush->m_hObject);
    CFont font;
    ASSERT_TRUE(font.CreatePointFont(90, L"Tahoma"));
    CFont* oldFont = dc.SelectObject(&font);
    ASSERT_NE(nullptr, oldFont);
    // One call checks two things: the base class form returns the same owner, and the original
    // font goes back so that the local one is free to be deleted.
    EXPECT_EQ(&font, dc.SelectObject(static_cast<CGdiObject*>(oldFont))) << "the CGdiObject form too";
    CGdiObject* stock = dc.SelectStockObject(NULL_PEN);
    // The red pen was still selected, so it comes back as the previous object and is out of the DC
    // from here on.
    EXPECT_EQ(&pen, stock);
    EXPECT_EQ(nullptr, dc.SelectObject(static_cast<CPen*>(nullptr)));

    // Locals are destroyed in reverse order, so the brush and bitmaps go before the DC. GDI does
    // not delete a bitmap that is still selected, and a DC must not be left holding a deleted
    // brush.
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
    dc.SelectObject(original);
}

TEST(DC, OwnsCreatedAndAttachedDCsAndWrapsForeignOnes) {
    TempMapScope scope;
    HDC created;
    {
        CDC dc;
        ASSERT_TRUE(dc.CreateDC(L"DISPLAY", NULL, NULL, NULL));
        // The raw handle outlives the CDC, so its state can be asked for after the destructor has
        // run.
        created = dc;
        EXPECT_EQ(&dc, CDC::FromHandle(created));
        EXPECT_EQ(OBJ_DC, static_cast<int>(::GetObjectType(created)));
    }
    EXPECT_EQ(0u, ::GetObjectType(created)) << "the destructor deletes the DC";

    HDC foreign = ::CreateCompatibleDC(NULL);
    CDC* wrapper = CDC::FromHandle(foreign);
    ASSERT_NE(nullptr, wrapper);
    EXPECT_EQ(foreign, wrapper->GetSafeHdc());
    // Asking twice gives the same wrapper, because it stays in the temporary map until that map is
    // emptied.
    EXPECT_EQ(wrapper, CDC::FromHandle(foreign));
    // The wrapper is gone after this call, so from here on only the raw handle may be used.
    CDC::DeleteTempMap();
    EXPECT_EQ(OBJ_MEMDC, static_cast<int>(::GetObjectType(foreign))) << "a wrapper never deletes its DC";

    CDC owner;
    // Attach makes the object the registered owner of the handle, so FromHandle now returns it in
    // place of a temporary wrapper.
    ASSERT_TRUE(owner.Attach(foreign));
    EXPECT_EQ(&owner, CDC::FromHandle(foreign));
    // Detach gives up ownership, which leaves the test to delete the DC. Without it the destructor
    // of the CDC would delete the same handle again.
    EXPECT_EQ(foreign, owner.Detach());
    EXPECT_NE(&owner, CDC::FromHandle(foreign));
    ::DeleteDC(foreign);
}

TEST(DC, FillsFramesAndShadesRectanglesToThePixel) {
    Canvas canvas(20, 20);
    ASSERT_TRUE(canvas.ok());
    CDC& dc = canvas.dc();

    const RECT solid = {2, 2, 6, 5};
    dc.FillSolidRect(&solid, kRed);
    // Right and bottom are exclusive: columns 2 to 5 and rows 2 to 4 make 4 * 3 = 12 pixels.
    EXPECT_EQ(12, canvas.Count(solid, kRed));
    EXPECT_EQ(Rgb{kWhite}, Rgb{canvas.At(6, 2)}) << "right edge is exclusive";
    EXPECT_EQ(Rgb{kRed}, Rgb{::GetBkColor(dc)}) << "FillSolidRect leaves the background colour set";

    CBrush blue(kBlue);
    const RECT filled = {10, 2, 14, 6};
    dc.FillRect(&filled, &blue);
    EXPECT_EQ(16, canvas.Count(filled, kBlue));
    CBrush green(kGreen);
    const RECT framed = {10, 10, 15, 15};
    dc.FrameRect(&framed, &green);
    // 25 pixels less the 3x3 inside leave 16.
    EXPECT_EQ(16, canvas.Count(framed, kGreen)) << "a one-pixel ring of a 5x5 square";
    EXPECT_EQ(Rgb{kWhite}, Rgb{canvas.At(12, 12)});

    // The rectangle covers columns 2 to 6 and rows 10 to 13. The second colour takes the whole
    // right column and bottom row, including the corners (6, 10) and (2, 13) that they share with
    // the top and left edges; the cases pin down that order.
    dc.Draw3dRect(2, 10, 5, 4, kRed, kBlue);
    struct Case { const char* what; int x, y; COLORREF want; };
    const Case cases[] = {
        {"top-left corner", 2, 10, kRed},  {"top edge", 5, 10, kRed},
        {"top-right corner", 6, 10, kBlue}, {"left edge", 2, 12, kRed},
        {"bottom-left corner", 2, 13, kBlue}, {"bottom edge", 4, 13, kBlue},
        {"right edge", 6, 12, kBlue},       {"inside untouched", 4, 11, kWhite},
        {"outside untouched", 7, 10, kWhite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Rgb{c.want}, Rgb{canvas.At(c.x, c.y)});
    }
}

TEST(DC, DrawsLinesAndShapesWithTheSelectedPenAndBrush) {
    Canvas canvas(30, 30);
    ASSERT_TRUE(canvas.ok());
    CDC& dc = canvas.dc();
    CPen red(PS_SOLID, 1, kRed);
    CBrush blue(kBlue);
    CPen* oldPen = dc.SelectObject(&red);
    CBrush* oldBrush = dc.SelectObject(&blue);

    const POINT origin = dc.MoveTo(1, 1);
    EXPECT_EQ(0, origin.x);
    EXPECT_TRUE(dc.LineTo(8, 1));
    // A line from x = 1 to x = 8 colours columns 1 to 7. The counted rectangle reaches one column
    // further, so a drawn end point would make it 8.
    EXPECT_EQ(7, canvas.Count({1, 1, 9, 2}, kRed)) << "the end point is not drawn";
    const POINT at = dc.MoveTo(POINT{0, 0});
    EXPECT_EQ(8, at.x) << "MoveTo returns the previous position";

    ASSERT_TRUE(dc.Rectangle(2, 4, 8, 10));
    EXPECT_EQ(Rgb{kRed}, Rgb{canvas.At(2, 4)}) << "outline in the pen";
    EXPECT_EQ(Rgb{kBlue}, Rgb{canvas.At(5, 7)}) << "inside in the brush";
    // The right edge of 8 is exclusive as well, so the outline's last column is 7.
    EXPECT_EQ(Rgb{kWhite}, Rgb{canvas.At(8, 7)});

    const RECT round = {12, 2, 28, 18};
    ASSERT_TRUE(dc.Ellipse(&round));
    EXPECT_EQ(Rgb{kBlue}, Rgb{canvas.At(20, 10)}) << "centre";
    // The ellipse has a radius of about 8 around (20, 10), and (13, 3) lies 7 away in both
    // directions, nearly 10 in all.
    EXPECT_EQ(Rgb{kWhite}, Rgb{canvas.At(13, 3)}) << "corner outside the ellipse";

    // Polygon joins the last point to the first. The slanted side runs from (12, 20) to (2, 29),
    // which puts (4, 22) inside and (11, 28) well outside.
    const POINT triangle[] = {{2, 20}, {12, 20}, {2, 29}};
    ASSERT_TRUE(dc.Polygon(triangle, 3));
    EXPECT_EQ(Rgb{kBlue}, Rgb{canvas.At(4, 22)});
    EXPECT_EQ(Rgb{kWhite}, Rgb{canvas.At(11, 28)});

    RECT edge = {20, 20, 28, 28};
    EXPECT_TRUE(dc.DrawEdge(&edge, EDGE_SUNKEN, BF_RECT));
    EXPECT_NE(Rgb{kWhite}, Rgb{canvas.At(20, 24)}) << "the edge paints the border";

    // The local brush and pen are destroyed before the canvas, so they must be out of its DC by
    // then.
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
}

TEST(DC, BlitsStretchesAndBlendsFromAnotherDC) {
    Canvas source(4, 4, kBlue);
    Canvas target(16, 16);
    ASSERT_TRUE(source.ok() && target.ok());
    source.dc().FillSolidRect(0, 0, 2, 2, kRed);

    // The copy is shifted by one: source (0, 0) lands on (1, 1), source (3, 3) on (4, 4), and (5,
    // 5) is just past the end.
    ASSERT_TRUE(target.dc().BitBlt(1, 1, 4, 4, &source.dc(), 0, 0, SRCCOPY));
    EXPECT_EQ(Rgb{kRed}, Rgb{target.At(1, 1)});
    EXPECT_EQ(Rgb{kBlue}, Rgb{target.At(4, 4)});
    EXPECT_EQ(Rgb{kWhite}, Rgb{target.At(5, 5)});

    // This mode repeats pixels without mixing neighbours, so the enlarged quarter keeps its pure
    // colour and can be counted exactly.
    target.dc().SetStretchBltMode(COLORONCOLOR);
    ASSERT_TRUE(target.dc().StretchBlt(8, 8, 8, 8, &source.dc(), 0, 0, 4, 4, SRCCOPY));
    EXPECT_EQ(4 * 4, target.Count({8, 8, 12, 12}, kRed)) << "the red quarter doubled";
    EXPECT_EQ(Rgb{kBlue}, Rgb{target.At(15, 15)});

    ASSERT_TRUE(target.dc().BitBlt(0, 12, 4, 4, NULL, 0, 0, BLACKNESS)) << "no source needed";
    EXPECT_EQ(Rgb{RGB(0, 0, 0)}, Rgb{target.At(0, 12)});

    Canvas blendTarget(4, 4, RGB(0, 0, 0));
    // The constant alpha is 128 of 255 and the last 0 means the source's own alpha is ignored: 255
    // * 128 / 255 = 128 for red. The tolerance of 2 allows for rounding.
    const BLENDFUNCTION half = {AC_SRC_OVER, 0, 128, 0};
    ASSERT_TRUE(blendTarget.dc().AlphaBlend(0, 0, 4, 4, &source.dc(), 0, 0, 4, 4, half));
    const COLORREF blended = blendTarget.At(0, 0);
    EXPECT_NEAR(128, GetRValue(blended), 2) << "half of red over black";
    EXPECT_EQ(0, GetBValue(blended));
}

TEST(DC, WritesTextInTheSelectedFontAndColour) {
    Canvas canvas(200, 40);
    ASSERT_TRUE(canvas.ok());
    CDC& dc = canvas.dc();
    CFont font;
    ASSERT_TRUE(font.CreatePointFont(120, L"Tahoma"));
    CFont* old = dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    EXPECT_EQ(RGB(0, 0, 0), dc.SetTextColor(kRed)) << "the previous colour";

    const CString text(L"Reelforge");
    const SIZE extent = dc.GetTextExtent(text);
    EXPECT_GT(extent.cx, 0);
    TEXTMETRICW metrics = {};
    ASSERT_TRUE(dc.GetTextMetrics(&metrics));
    EXPECT_EQ(metrics.tmHeight, extent.cy);
    EXPECT_EQ(extent.cx, dc.GetTextExtent(L"Reelforge", 9).cx);

    RECT measured = {0, 0, 0, 0};
    // With DT_CALCRECT the call only widens the empty rectangle to fit the text, so its right edge
    // equals the measured width.
    const int height = dc.DrawText(text, &measured, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(extent.cy, height);
    EXPECT_EQ(extent.cx, measured.right);
    EXPECT_EQ(0, canvas.Count({0, 0, 200, 40}, kRed)) << "DT_CALCRECT draws nothing";

    RECT box = {10, 5, 190, 35};
    dc.DrawText(text, &box, DT_SINGLELINE | DT_LEFT | DT_TOP);
    // The text starts at (10, 5), the corner of the box, and one extra column is allowed on the
    // right. Finding the same count over the whole canvas proves that no red lies elsewhere.
    const int inside = canvas.Count({10, 5, 10 + extent.cx + 1, 5 + extent.cy}, kRed);
    EXPECT_GT(inside, 20) << "the glyphs are drawn in the text colour";
    EXPECT_EQ(inside, canvas.Count({0, 0, 200, 40}, kRed)) << "and only inside the text's box";

    // The CString form never writes to the string, even when told it may.
    CString longText(L"A rather long caption that cannot fit");
    RECT narrow = {0, 0, 40, 20};
    // DT_MODIFYSTRING lets the system write the shortened text back into the buffer. At 40 pixels
    // wide the caption has to be shortened, so a call on the string's own buffer would change it.
    dc.DrawText(longText, &narrow, DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING);
    EXPECT_STREQ(L"A rather long caption that cannot fit", longText.GetString());

    EXPECT_TRUE(dc.TextOut(0, 0, CString(L"x")));
    dc.SelectObject(old);
}

TEST(DC, MapModesOriginsAndExtentsConvertCoordinates) {
    Canvas canvas(40, 40);
    ASSERT_TRUE(canvas.ok());
    CDC& dc = canvas.dc();
    // The mode has to come first, because the extents cannot be changed in MM_TEXT.
    EXPECT_EQ(MM_TEXT, dc.SetMapMode(MM_ANISOTROPIC));
    EXPECT_EQ(MM_ANISOTROPIC, dc.GetMapMode());
    const SIZE oldWindowExt = dc.SetWindowExt(10, 10);
    EXPECT_EQ(1, oldWindowExt.cx);
    // A viewport of 20 over a window of 10 gives the factor 2 used below.
    dc.SetViewportExt(SIZE{20, 20});
    EXPECT_EQ(20, dc.GetViewportExt().cx);
    EXPECT_EQ(10, dc.GetWindowExt().cy);
    EXPECT_EQ(0, dc.SetViewportOrg(4, 4).x);
    EXPECT_EQ(4, dc.GetViewportOrg().y);
    EXPECT_EQ(0, dc.SetWindowOrg(POINT{1, 1}).x);
    EXPECT_EQ(1, dc.GetWindowOrg().x);

    // device = (logical - window origin) * 2 + viewport origin
    POINT pts[2] = {{1, 1}, {6, 3}};
    dc.LPtoDP(pts, 2);
    EXPECT_EQ(4, pts[0].x);
    // (6 - 1) * 2 + 4 = 14, and for y (3 - 1) * 2 + 4 = 8.
    EXPECT_EQ(14, pts[1].x);
    EXPECT_EQ(8, pts[1].y);
    dc.DPtoLP(pts, 2);
    EXPECT_EQ(6, pts[1].x);
    RECT r = {1, 1, 3, 2};
    dc.LPtoDP(&r);
    EXPECT_EQ(8, r.right);
    EXPECT_EQ(6, r.bottom);
    dc.DPtoLP(&r);
    EXPECT_EQ(3, r.right);

    dc.FillSolidRect(2, 2, 2, 2, kRed);  // logical (2,2)-(4,4) is device (6,6)-(10,10)
    EXPECT_EQ(16, canvas.Count({6, 6, 10, 10}, kRed));
    // The count over the whole canvas is the same 16, so nothing was painted outside the converted
    // rectangle.
    EXPECT_EQ(16, canvas.Count({0, 0, 40, 40}, kRed));
}

TEST(DC, ClipRegionLimitsDrawingAndSaveDCRestoresIt) {
    Canvas canvas(20, 20);
    ASSERT_TRUE(canvas.ok());
    CDC& dc = canvas.dc();
    RECT box = {};
    EXPECT_EQ(SIMPLEREGION, dc.GetClipBox(&box));
    EXPECT_EQ(20, box.right) << "unclipped: the whole bitmap";

    // Saved before the region is selected, so the saved state has no clipping.
    const int saved = dc.SaveDC();
    ASSERT_NE(0, saved);
    CRgn clip;
    ASSERT_TRUE(clip.CreateRectRgn(5, 5, 10, 10));
    EXPECT_EQ(SIMPLEREGION, dc.SelectObject(&clip));
    EXPECT_EQ(SIMPLEREGION, dc.GetClipBox(&box));
    EXPECT_EQ(5, box.left);
    EXPECT_EQ(10, box.bottom);
    clip.OffsetRgn(5, 5);
    dc.GetClipBox(&box);
    EXPECT_EQ(5, box.left) << "the DC clips to a copy, not the region itself";

    dc.FillSolidRect(0, 0, 20, 20, kRed);
    EXPECT_EQ(25, canvas.Count({0, 0, 20, 20}, kRed)) << "only the 5x5 clip area";

    EXPECT_TRUE(dc.RestoreDC(saved));
    dc.GetClipBox(&box);
    EXPECT_EQ(0, box.left) << "RestoreDC brings the unclipped state back";
    // The region was moved to (10, 10)-(15, 15) above, so the right edge would stay at 15 if the
    // null selection did not remove it.
    dc.SelectObject(&clip);
    EXPECT_NE(ERROR, dc.SelectObject(static_cast<CRgn*>(nullptr))) << "NULL removes clipping";
    dc.GetClipBox(&box);
    EXPECT_EQ(20, box.right);
}

}  // namespace
