/*
 * Checks who owns a GDI handle and how handles lead back to their C++ objects. An object that
 * created or attached a handle frees it and is itself what FromHandle returns; for other handles
 * FromHandle makes a temporary wrapper that never frees the handle. DeleteTempMap ends the
 * wrappers of the calling thread, so a pointer to one must not be used after it. The later tests
 * load, create and select bitmaps and palettes, and put the previous object back into the DC.
 */
#include "AfxGdiTestRes.h"
#include "Canvas.h"

#include <afx.h>

namespace {

// GetObjectType returns 0 for a handle that no longer names an object, which makes it a test for
// freed handles.
bool IsLiveGdiObject(HGDIOBJ h) { return ::GetObjectType(h) != 0; }

TEST(GdiObject, OwnsWhatItCreatesAndFreesItOnDestruction) {
    HGDIOBJ handle;
    {
        CPen pen(PS_SOLID, 1, RGB(1, 2, 3));
        handle = pen.GetSafeHandle();
        ASSERT_TRUE(IsLiveGdiObject(handle));
        EXPECT_EQ(&pen, CPen::FromHandle(pen)) << "the owner comes back, not a wrapper";
        EXPECT_EQ(&pen, CGdiObject::FromHandle(handle));
    }
    EXPECT_FALSE(IsLiveGdiObject(handle)) << "the destructor frees an owned pen";

    CBrush brush;
    EXPECT_FALSE(brush.DeleteObject()) << "nothing to free yet";
    ASSERT_TRUE(brush.CreateSolidBrush(RGB(9, 9, 9)));
    // Copied beforehand, because DeleteObject sets m_hObject to null and the old value is needed
    // to see that the handle died.
    HBRUSH held = brush;
    EXPECT_TRUE(brush.DeleteObject());
    EXPECT_EQ(nullptr, brush.m_hObject);
    EXPECT_FALSE(IsLiveGdiObject(held));
}

TEST(GdiObject, DetachGivesUpOwnershipAndLeavesTheMap) {
    TempMapScope scope;
    HFONT handle;
    {
        CFont font;
        ASSERT_TRUE(font.CreatePointFont(100, L"Arial"));
        handle = font;
        EXPECT_EQ(handle, font.Detach());
        EXPECT_EQ(nullptr, font.m_hObject);
        CFont* wrapper = CFont::FromHandle(handle);
        EXPECT_NE(&font, wrapper) << "a detached handle is no longer the object's";
        EXPECT_EQ(handle, wrapper->m_hObject);
    }
    // After Detach no object is responsible for the font, so the test has to delete the handle
    // itself at the end.
    EXPECT_TRUE(IsLiveGdiObject(handle)) << "the detached font outlives its former owner";
    CGdiObject::DeleteTempMap();
    EXPECT_TRUE(IsLiveGdiObject(handle)) << "freeing the wrappers never frees their handles";
    ::DeleteObject(handle);
}

TEST(GdiObject, AttachOverAnOwnedHandleFreesTheOldOne) {
    CBrush brush(RGB(1, 1, 1));
    HBRUSH first = brush;
    // Attach takes ownership of the new brush and frees the one held before, so a copy such as
    // first is dead from here on.
    ASSERT_TRUE(brush.Attach(::CreateSolidBrush(RGB(2, 2, 2))));
    EXPECT_FALSE(IsLiveGdiObject(first));
    EXPECT_EQ(&brush, CBrush::FromHandle(brush));
    EXPECT_FALSE(brush.Attach(NULL)) << "NULL changes nothing";
    EXPECT_TRUE(IsLiveGdiObject(brush.m_hObject));
    // Without a check for the same handle, Attach would free the brush it is about to keep.
    EXPECT_TRUE(brush.Attach(brush.m_hObject)) << "re-attaching the same handle keeps it";
    EXPECT_TRUE(IsLiveGdiObject(brush.m_hObject));
}

TEST(GdiObject, TemporaryWrappersHaveTheHandlesClassAndAreReusedUntilFreed) {
    TempMapScope scope;
    HDC screen = ::GetDC(NULL);
    HPALETTE palette = ::CreateHalftonePalette(screen);
    ::ReleaseDC(NULL, screen);
    const POINT triangle[] = {{0, 0}, {4, 0}, {0, 4}};
    struct Case { const char* what; HGDIOBJ handle; CRuntimeClass* cls; };
    // A mix of stock objects and new ones, none owned by a C++ object, so each lookup has to make
    // a wrapper of the class that fits the handle's type.
    const Case cases[] = {
        {"pen", ::GetStockObject(BLACK_PEN), RUNTIME_CLASS(CPen)},
        {"brush", ::GetStockObject(GRAY_BRUSH), RUNTIME_CLASS(CBrush)},
        {"font", ::GetStockObject(DEFAULT_GUI_FONT), RUNTIME_CLASS(CFont)},
        {"bitmap", ::CreateBitmap(2, 2, 1, 1, NULL), RUNTIME_CLASS(CBitmap)},
        {"region", ::CreatePolygonRgn(triangle, 3, ALTERNATE), RUNTIME_CLASS(CRgn)},
        {"palette", palette, RUNTIME_CLASS(CPalette)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(nullptr, c.handle);
        CGdiObject* wrapper = CGdiObject::FromHandle(c.handle);
        ASSERT_NE(nullptr, wrapper);
        EXPECT_STREQ(c.cls->m_lpszClassName, wrapper->GetRuntimeClass()->m_lpszClassName);
        EXPECT_EQ(c.handle, wrapper->m_hObject);
        EXPECT_EQ(wrapper, CGdiObject::FromHandle(c.handle)) << "one wrapper per handle";
    }
    EXPECT_EQ(nullptr, CGdiObject::FromHandle(NULL));
    CGdiObject::DeleteTempMap();
    // The wrappers are gone, so this loop uses raw handles only. DeleteObject then frees the
    // bitmap, region and palette made above; on stock objects it does no harm.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(IsLiveGdiObject(c.handle)) << "a wrapper never frees its handle";
        ::DeleteObject(c.handle);
    }
}

TEST(GdiObject, OwnersAreFoundFromEveryThreadAndWrappersFreedByTheirMaker) {
    TempMapScope scope;
    CBrush shared(RGB(4, 5, 6));
    HGDIOBJ foreign = ::GetStockObject(WHITE_PEN);
    // Carries the handles into the thread and the pointers found there back out; the checks are
    // made on the main thread.
    struct Probe { HGDIOBJ owned, foreign; CGdiObject* ownedThere; CGdiObject* foreignThere; } probe = {
        shared.m_hObject, foreign, nullptr, nullptr};
    // A lambda without captures converts to a thread function, so the probe travels through the
    // parameter. It lives on this stack, and the wait below must end before its results are read.
    HANDLE thread = ::CreateThread(
        NULL, 0,
        [](LPVOID p) -> DWORD {
            auto* probe = static_cast<Probe*>(p);
            probe->ownedThere = CGdiObject::FromHandle(probe->owned);
            probe->foreignThere = CGdiObject::FromHandle(probe->foreign);
            return 0;
        },
        &probe, 0, NULL);
    ASSERT_NE(nullptr, thread);
    ::WaitForSingleObject(thread, INFINITE);
    ::CloseHandle(thread);
    EXPECT_EQ(&shared, probe.ownedThere) << "owned objects are in one map for the process";
    ASSERT_NE(nullptr, probe.foreignThere);
    // The wrapper for the white pen was made by the other thread, so this call must pass it over.
    CGdiObject::DeleteTempMap();
    // Had the wrapper been dropped, this lookup would have had to make a new one.
    EXPECT_EQ(probe.foreignThere, CGdiObject::FromHandle(foreign))
        << "this thread's DeleteTempMap leaves the wrapper another thread made";
}

TEST(Bitmap, LoadsFromTheResourcesAndReportsItsSize) {
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.LoadBitmap(IDB_AFXTEST_RGB));
    BITMAP info = {};
    ASSERT_NE(0, bitmap.GetBitmap(&info));
    EXPECT_EQ(3, info.bmWidth);
    EXPECT_EQ(2, info.bmHeight);

    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(NULL));
    // SelectObject returns the bitmap the new DC came with. It goes back in below, so that the
    // loaded bitmap is no longer selected when its destructor frees it.
    CBitmap* old = dc.SelectObject(&bitmap);
    ASSERT_NE(nullptr, old);
    // The picture is 3 x 2, so x = 2 is the last column and y = 1 the second row; the three points
    // would expose a mirrored or flipped load.
    EXPECT_EQ(Rgb{RGB(255, 0, 0)}, Rgb{::GetPixel(dc, 0, 0)});
    EXPECT_EQ(Rgb{RGB(0, 0, 255)}, Rgb{::GetPixel(dc, 2, 0)});
    EXPECT_EQ(Rgb{RGB(255, 255, 255)}, Rgb{::GetPixel(dc, 0, 1)});
    dc.SelectObject(old);

    CBitmap missing;
    EXPECT_FALSE(missing.LoadBitmap(IDB_AFXTEST_MISSING));
    EXPECT_EQ(nullptr, missing.m_hObject);
}

TEST(Bitmap, LoadFallsBackToTheModuleWhenTheResourceHandleLacksIt) {
    // kernel32 holds no bitmaps: the lookup must fall back to this program.
    AfxSetResourceHandle(::GetModuleHandleW(L"kernel32.dll"));
    CBitmap bitmap;
    // The result is kept so that the resource handle is reset before anything is checked; later
    // loads would otherwise still start in kernel32.
    const BOOL loaded = bitmap.LoadBitmap(IDB_AFXTEST_RGB);
    AfxSetResourceHandle(NULL);
    EXPECT_TRUE(loaded);
}

TEST(Bitmap, CreateAndCreateCompatibleGiveTheAskedSize) {
    Canvas canvas(4, 4);
    ASSERT_TRUE(canvas.ok());
    CBitmap compatible;
    ASSERT_TRUE(compatible.CreateCompatibleBitmap(&canvas.dc(), 7, 5));
    BITMAP info = {};
    compatible.GetBitmap(&info);
    EXPECT_EQ(7, info.bmWidth);
    EXPECT_EQ(5, info.bmHeight);
    EXPECT_EQ(32, info.bmBitsPixel) << "the format of the DC's 32-bit DIB";
    // Without a DC there is no format to match, so the call fails.
    EXPECT_FALSE(compatible.CreateCompatibleBitmap(NULL, 1, 1));

    const BYTE bits[] = {0xA0, 0, 0x50, 0};  // two rows of 2 monochrome pixels, word aligned
    CBitmap mono;
    ASSERT_TRUE(mono.CreateBitmap(2, 2, 1, 1, bits));
    // info still holds the figures of the first bitmap, 32 bits and 7 wide, so 1 and 2 show that
    // this call filled it anew.
    mono.GetBitmap(&info);
    EXPECT_EQ(1, info.bmBitsPixel);
    EXPECT_EQ(2, info.bmWidth);
}

TEST(Palette, HalftonePaletteSelectsAndReturnsThePrevious) {
    TempMapScope scope;
    CPalette palette;
    ASSERT_TRUE(palette.CreateHalftonePalette(NULL));
    EXPECT_EQ(static_cast<UINT>(OBJ_PAL), palette.GetObjectType());
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(NULL));
    CPalette* old = dc.SelectPalette(&palette, FALSE);
    ASSERT_NE(nullptr, old);
    // A new memory DC starts with the stock default palette, which no CPalette here owns, so old
    // is a wrapper around it.
    EXPECT_EQ(::GetStockObject(DEFAULT_PALETTE), old->m_hObject);
    dc.RealizePalette();
    // Putting the old palette back returns the CPalette itself, found by its handle, and leaves it
    // unselected before it is destroyed.
    EXPECT_EQ(&palette, dc.SelectPalette(old, FALSE));
}

}  // namespace
