/*
 * Exercises an atlas that packs thumbnails into sheets of 5 x 5 cells and names each one by a slot
 * of sheet, column and row. AddImage fills in the slot, and drawing, copying and removing take it
 * back to find the pixels. A cell size has to be set before the first add, which the fixture does.
 * A sheet is made when no existing one has room and freed with its last image, so a copied slot
 * can outlive its sheet. The last test runs adds and removes from two threads on one atlas.
 */
#include "skin/ImageMgr.h"

#include "tests/skin/Pixels.h"
#include "tests/support/GdiplusFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <tuple>
#include <vector>

namespace rf::test {
namespace {

// Five cells each way give the 600 x 450 sheet expected below.
constexpr int kCellWidth = 120;
constexpr int kCellHeight = 90;

// A cell-sized thumbnail of one opaque colour.
UniqueBitmap Thumb(DWORD colour, int width = kCellWidth, int height = kCellHeight) {
    return UniqueBitmap(MakeSection32(width, height, std::vector<DWORD>(size_t(width) * height, colour)));
}

class ImageMgrTest : public GdiplusFixture {
protected:
    void SetUp() override {
        // This override replaces the base SetUp, so the base has to be called by hand, before any
        // bitmap work.
        GdiplusFixture::SetUp();
        atlas.SetCellSize(kCellWidth, kCellHeight);
        thumb = Thumb(0xFF336699);
    }
    // Adds n thumbnails, returning their slots.
    std::vector<ImageSlot> Add(int n) {
        std::vector<ImageSlot> slots(n);
        // EXPECT and not ASSERT: a fatal assertion returns from the function without a value,
        // which a function returning a vector cannot do.
        for (ImageSlot& slot : slots) EXPECT_EQ(S_OK, atlas.AddImage(thumb.get(), &slot));
        return slots;
    }
    // A new atlas for each test, so sheet ids start from 0 every time.
    CImageMgr atlas;
    UniqueBitmap thumb;
};

std::tuple<int, int, int> Where(const ImageSlot& slot) { return {slot.sheetId, slot.column, slot.row}; }

TEST_F(ImageMgrTest, ImagesFillSheetsColumnByColumn) {
    // One more than the 25 cells of a sheet, so the last image must open a second one.
    const std::vector<ImageSlot> slots = Add(26);
    const struct {
        int index;
        // Image i lands in sheet i / 25, column i % 25 / 5, row i % 5. Index 5 is the top of
        // column 1, index 24 the last cell, and index 25 starts sheet 1.
        std::tuple<int, int, int> where;   // sheet, column, row
    } cases[] = {{0, {0, 0, 0}}, {1, {0, 0, 1}}, {4, {0, 0, 4}}, {5, {0, 1, 0}}, {24, {0, 4, 4}}, {25, {1, 0, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index + 1);
        EXPECT_EQ(c.where, Where(slots[c.index]));
        EXPECT_EQ(kCellWidth, slots[c.index].width);
        EXPECT_EQ(kCellHeight, slots[c.index].height);
        EXPECT_TRUE(CImageMgr::IsValidSlot(slots[c.index]));
    }
    EXPECT_EQ(2, atlas.GetSheetCount());
    BITMAP sheet = {};
    ASSERT_EQ(sizeof(sheet), size_t(::GetObjectW(atlas.GetSheetBitmap(0), sizeof(sheet), &sheet)));
    EXPECT_EQ(600, sheet.bmWidth);
    EXPECT_EQ(450, std::abs(sheet.bmHeight));
    EXPECT_EQ(32, sheet.bmBitsPixel);
    EXPECT_NE(nullptr, sheet.bmBits) << "a DIB section";

    // A freed cell is found again before any later one.
    ImageSlot third = slots[2];
    ASSERT_EQ(S_OK, atlas.RemoveImage(&third));
    ImageSlot again;
    ASSERT_EQ(S_OK, atlas.AddImage(thumb.get(), &again));
    EXPECT_EQ(Where(slots[2]), Where(again));
}

TEST_F(ImageMgrTest, AnEmptySheetIsFreedAndNewSheetsTakeTheSmallestFreeId) {
    std::vector<ImageSlot> slots = Add(26);
    // The first 25 slots are the whole of sheet 0; the 26th keeps sheet 1 alive.
    for (int i = 0; i < 25; ++i) ASSERT_EQ(S_OK, atlas.RemoveImage(&slots[i]));
    EXPECT_EQ(1, atlas.GetSheetCount());
    EXPECT_EQ(nullptr, atlas.GetSheetBitmap(0)) << "sheet 0 is gone";
    // Sheet 1 keeps its id when sheet 0 goes. Renumbering would break the slots already handed
    // out.
    ASSERT_NE(nullptr, atlas.GetSheetBitmap(1));

    // One image is left in sheet 1, and 24 more fill its 25 cells. The next add therefore needs a
    // new sheet.
    const std::vector<ImageSlot> rest = Add(24);   // sheet 1 is full again
    EXPECT_EQ(1, rest.back().sheetId);
    ImageSlot next;
    ASSERT_EQ(S_OK, atlas.AddImage(thumb.get(), &next));
    EXPECT_EQ(std::make_tuple(0, 0, 0), Where(next)) << "id 0 is free again";
    // Together with the image just added this fills sheet 0, so ids 0 and 1 are both taken and the
    // next sheet gets 2.
    Add(24);
    ImageSlot third;
    ASSERT_EQ(S_OK, atlas.AddImage(thumb.get(), &third));
    EXPECT_EQ(2, third.sheetId) << "sheets 1 and 0 exist";
    EXPECT_EQ(3, atlas.GetSheetCount());
}

TEST_F(ImageMgrTest, RemovedSlotsAreRefused) {
    ImageSlot slot;
    EXPECT_FALSE(CImageMgr::IsValidSlot(slot)) << "a fresh slot holds nothing";
    EXPECT_EQ(E_FAIL, atlas.RemoveImage(&slot));
    ASSERT_EQ(S_OK, atlas.AddImage(thumb.get(), &slot));
    Canvas canvas(10, 10, std::vector<DWORD>(100, 0));
    // RemoveImage marks only the slot passed to it. This copy still names sheet 0, which is freed
    // with its only image, so the draw must fail on the missing sheet and not on the id -1.
    ImageSlot copy = slot;
    EXPECT_EQ(S_OK, atlas.RemoveImage(&slot));
    EXPECT_EQ(-1, slot.sheetId);
    EXPECT_EQ(E_FAIL, atlas.RemoveImage(&slot)) << "the same slot again";
    EXPECT_EQ(E_FAIL, atlas.DrawImage(canvas.dc(), 0, 0, 10, 10, slot));
    EXPECT_EQ(E_FAIL, atlas.DrawImage(canvas.dc(), 0, 0, 10, 10, copy)) << "its sheet went with it";

    ImageSlot outside;
    ASSERT_EQ(S_OK, atlas.AddImage(thumb.get(), &outside));
    // Columns run from 0 to 4. The sheet exists, so the refusal has to come from the range check.
    outside.column = 9;
    EXPECT_EQ(E_FAIL, atlas.RemoveImage(&outside)) << "a cell outside the grid";
}

TEST_F(ImageMgrTest, WithoutCellSizeNothingIsAdded) {
    CImageMgr unsized;
    ImageSlot slot;
    EXPECT_EQ(E_FAIL, unsized.AddImage(thumb.get(), &slot));
    EXPECT_EQ(-1, slot.sheetId);
    EXPECT_EQ(0, unsized.GetSheetCount());

    // An image that cannot be read still takes a cell.
    ImageSlot unread, after;
    // S_OK means that a cell was taken, not that there is a picture: the width and height of 0 are
    // the only sign. The cell is (0, 0), so the next image goes to row 1.
    ASSERT_EQ(S_OK, atlas.AddImage(nullptr, &unread));
    EXPECT_EQ(0, unread.width);
    EXPECT_EQ(0, unread.height);
    ASSERT_EQ(S_OK, atlas.AddImage(thumb.get(), &after));
    EXPECT_EQ(std::make_tuple(0, 0, 1), Where(after));
}

TEST_F(ImageMgrTest, AnOversizeImageStaysInItsCell) {
    const UniqueBitmap green = Thumb(0xFF00FF00);
    ImageSlot first, below, right;
    ASSERT_EQ(S_OK, atlas.AddImage(thumb.get(), &first));
    ASSERT_EQ(S_OK, atlas.AddImage(green.get(), &below));   // (0, 1)
    // Three fillers take rows 2 to 4 of column 0, so the next image opens column 1, directly right
    // of the first cell.
    for (int i = 0; i < 3; ++i) Add(1);
    ASSERT_EQ(S_OK, atlas.AddImage(green.get(), &right));   // (1, 0)
    ASSERT_EQ(S_OK, atlas.RemoveImage(&first));

    // 80 pixels too wide and 60 too high for a 120 x 90 cell. Copied uncut into (0, 0) it would
    // run over the green cells below and to the right.
    const UniqueBitmap big = Thumb(0xFFFF0000, 200, 150);
    ImageSlot oversize;
    ASSERT_EQ(S_OK, atlas.AddImage(big.get(), &oversize));
    EXPECT_EQ(std::make_tuple(0, 0, 0), Where(oversize));
    EXPECT_EQ(kCellWidth, oversize.width) << "cut to the cell";
    EXPECT_EQ(kCellHeight, oversize.height);
    for (const ImageSlot* neighbour : {&below, &right}) {
        HBITMAP copy = nullptr;
        ASSERT_EQ(S_OK, atlas.GetImage(&copy, neighbour, FALSE));
        // The bitmap from GetImage belongs to the caller, so it is wrapped at once and freed even
        // if an assertion leaves the test.
        UniqueBitmap owned(copy);
        for (DWORD pixel : ReadPixels(copy)) ASSERT_EQ(0xFF00FF00u, pixel) << "a neighbour keeps its pixels";
    }
}

TEST_F(ImageMgrTest, AddingAfterTheCurrentSheetWasFreedUsesALiveSheet) {
    std::vector<ImageSlot> slots = Add(26);   // the current sheet is sheet 1
    // Index 7 is column 1, row 2 of sheet 0. It becomes the only free cell once sheet 1 is gone.
    ASSERT_EQ(S_OK, atlas.RemoveImage(&slots[7]));
    ASSERT_EQ(S_OK, atlas.RemoveImage(&slots[25]));   // sheet 1 goes
    ASSERT_EQ(1, atlas.GetSheetCount());
    ImageSlot slot;
    ASSERT_EQ(S_OK, atlas.AddImage(thumb.get(), &slot));
    EXPECT_EQ(std::make_tuple(0, 1, 2), Where(slot)) << "the freed cell of sheet 0";
    EXPECT_EQ(1, atlas.GetSheetCount()) << "no sheet is made while one has room";
    Canvas canvas(4, 4, std::vector<DWORD>(16, 0));
    // A slot that named the freed sheet would make this draw fail.
    EXPECT_EQ(S_OK, atlas.DrawImage(canvas.dc(), 0, 0, 4, 4, slot));
    ImageSlot next;
    ASSERT_EQ(S_OK, atlas.AddImage(thumb.get(), &next));
    EXPECT_EQ(1, next.sheetId) << "sheet 0 is full: a new sheet";
}

TEST_F(ImageMgrTest, DrawingScalesTheThumbnail) {
    // Left half blue, right half yellow: scaled to twice the size, each half lands in its half.
    std::vector<DWORD> pixels(size_t(kCellWidth) * kCellHeight);
    for (int y = 0; y < kCellHeight; ++y)
        for (int x = 0; x < kCellWidth; ++x) pixels[size_t(y) * kCellWidth + x] = x < kCellWidth / 2 ? 0xFF0000FF : 0xFFFFFF00;
    UniqueBitmap halves(MakeSection32(kCellWidth, kCellHeight, pixels));
    ImageSlot other, slot;
    // The image under test then sits at (0, 1), so drawing must start 90 pixels down the sheet and
    // not at its origin.
    ASSERT_EQ(S_OK, atlas.AddImage(thumb.get(), &other));   // something in the cell before
    ASSERT_EQ(S_OK, atlas.AddImage(halves.get(), &slot));
    Canvas canvas(2 * kCellWidth, 2 * kCellHeight, std::vector<DWORD>(size_t(4) * kCellWidth * kCellHeight, 0));
    ASSERT_EQ(S_OK, atlas.DrawImage(canvas.dc(), 0, 0, 2 * kCellWidth, 2 * kCellHeight, slot));
    // The seam moves from x = 60 to x = 120. The points are kept 10 pixels from it, because
    // scaling mixes colours there.
    EXPECT_TRUE(Near(0xFF0000FF, canvas.At(10, 10), 8)) << Hex(canvas.At(10, 10));
    EXPECT_TRUE(Near(0xFF0000FF, canvas.At(kCellWidth - 10, 2 * kCellHeight - 10), 8));
    EXPECT_TRUE(Near(0xFFFFFF00, canvas.At(2 * kCellWidth - 3, 2 * kCellHeight - 3), 8))
        << "the far corner: the image filled the whole rectangle " << Hex(canvas.At(2 * kCellWidth - 3, 2 * kCellHeight - 3));
}

TEST_F(ImageMgrTest, UniformAlpha) {
    UniqueBitmap same(MakeSection32(3, 2, std::vector<DWORD>(6, 0x80101010)));
    // Only the sixth of six pixels differs, so a scan that stops early would wrongly report a
    // uniform alpha.
    UniqueBitmap differs(MakeSection32(3, 2, {0x80101010, 0x80101010, 0x80101010, 0x80101010, 0x80101010, 0xFF101010}));
    // Rows of 3 pixels take 9 bytes and are padded to 12, so the padding must not be mistaken for
    // pixels.
    UniqueBitmap rgb(MakeSection24(3, 2, std::vector<DWORD>(6, 0x101010)));
    EXPECT_FALSE(CImageMgr::HasUniformAlpha(nullptr));
    EXPECT_TRUE(CImageMgr::HasUniformAlpha(same.get()));
    EXPECT_FALSE(CImageMgr::HasUniformAlpha(differs.get())) << "the last pixel differs";
    EXPECT_TRUE(CImageMgr::HasUniformAlpha(rgb.get())) << "no alpha to differ";

    // GetImage hands out the cell's premultiplied pixels as they are, blended or copied.
    UniqueBitmap half(MakeSection32(kCellWidth, kCellHeight, std::vector<DWORD>(size_t(kCellWidth) * kCellHeight, 0x80400000)));
    ImageSlot slot;
    ASSERT_EQ(S_OK, atlas.AddImage(half.get(), &slot));
    for (BOOL alpha : {TRUE, FALSE}) {
        HBITMAP image = nullptr;
        ASSERT_EQ(S_OK, atlas.GetImage(&image, &slot, alpha));
        UniqueBitmap owned(image);
        EXPECT_EQ(kCellWidth, SizeOf(image).cx);
        EXPECT_TRUE(Near(0x80400000, ReadPixels(image)[0], 1)) << alpha << " " << Hex(ReadPixels(image)[0]);
    }
}

TEST_F(ImageMgrTest, ThreadsAddAndRemoveThroughTheLock) {
    // Two threads add and remove at once; every slot they keep names a cell of its own.
    constexpr int kEach = 60;
    std::vector<ImageSlot> a(kEach), b(kEach);
    auto work = [this](std::vector<ImageSlot>* slots) {
        for (ImageSlot& slot : *slots) {
            // Added before the kept image and removed after it, so cells are being freed while the
            // other thread looks for one.
            ImageSlot passing;
            atlas.AddImage(thumb.get(), &passing);
            atlas.AddImage(thumb.get(), &slot);
            atlas.RemoveImage(&passing);
        }
    };
    std::thread first(work, &a), second(work, &b);
    // Both threads must have ended before the vectors are read: each thread writes its own without
    // a lock.
    first.join();
    second.join();
    // The set merges equal positions, so a size of 120 proves that no cell was given out twice.
    std::set<std::tuple<int, int, int>> cells;
    for (const auto* slots : {&a, &b})
        for (const ImageSlot& slot : *slots) {
            EXPECT_NE(nullptr, atlas.GetSheetBitmap(slot.sheetId));
            cells.insert(Where(slot));
        }
    EXPECT_EQ(size_t(2 * kEach), cells.size());
}

}  // namespace
}  // namespace rf::test
