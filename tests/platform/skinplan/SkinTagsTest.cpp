/*
 * Pins the defaults of the skin records, what their copies take along, and who deletes a bitmap.
 * An image tag deletes a bitmap given to it with own(), CopyTo only lends the handle to another
 * tag, and DetachImages gives ownership up. The tests keep raw handles outside the scopes of the
 * tags, then ask GDI whether each bitmap outlived its tag. The last test checks the bytes of a
 * MenuMusicInfo directly.
 */
#include "platform/skinplan/MenuMusicInfo.h"
#include "platform/skinplan/SkinTags.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>

namespace {

// GetObjectType returns 0 for a deleted handle, so this tells whether the bitmap still exists. GDI
// may reuse handle values: ask before creating another object.
bool IsBitmap(HBITMAP bitmap) { return ::GetObjectType(bitmap) == OBJ_BITMAP; }
// The caller owns the result and must give it to a tag or delete it.
HBITMAP NewBitmap() { return ::CreateBitmap(2, 2, 1, 32, nullptr); }

TEST(SkinTags, DefaultsAreTheRecordDefaults) {
    CtrlTag ctrl;
    EXPECT_EQ(kSkinTagCtrl, ctrl.type);
    EXPECT_STREQ(L"", ctrl.name);
    EXPECT_EQ(0, ctrl.kind);
    EXPECT_EQ(0, ctrl.id);
    EXPECT_EQ(1, ctrl.visible);
    EXPECT_EQ(0, ctrl.frames);
    EXPECT_EQ(1, ctrl.enabled);
    EXPECT_EQ(0.0, ctrl.placement.left);
    EXPECT_EQ(0.0, ctrl.placement.top);
    EXPECT_EQ(-1.0, ctrl.placement.right);
    EXPECT_EQ(-1.0, ctrl.placement.bottom);
    EXPECT_EQ(-1.0, ctrl.placement.width);
    EXPECT_EQ(-1.0, ctrl.placement.height);
    EXPECT_EQ(0, ctrl.placement.rect.right);

    ImageTag image;
    EXPECT_EQ(nullptr, image.bitmap.get());
    EXPECT_FALSE(image.bitmap.owns());
    EXPECT_EQ(0, image.loadFlag);
    EXPECT_EQ(0, image.extra[0].value);
    EXPECT_EQ(20, image.extra[0].size);
    EXPECT_EQ(20, image.extra[1].size);
    EXPECT_EQ(-1, image.margins.left);
    EXPECT_EQ(-1, image.margins.bottom);

    BaseTag base;
    EXPECT_EQ(0, base.type);
    ViewTag view;
    EXPECT_EQ(kSkinTagView, view.type);
    EXPECT_EQ(nullptr, view.subViews);

    const TEXT_COLOR text;
    const COLORREF wantText[8] = {0, 0, 0, 0xD6D6D6, 0, 0, 0, 0xD6D6D6};
    // Comparing raw memory also pins the layout: the colours must lie one after another from the
    // start of the struct, with 0xD6D6D6 fourth and eighth.
    EXPECT_EQ(0, std::memcmp(wantText, &text, sizeof(wantText)));
    const STATIC_TEXT_COLOR stat;
    const COLORREF wantStatic[4] = {0, 0, 0, 0xD6D6D6};
    EXPECT_EQ(0, std::memcmp(wantStatic, &stat, sizeof(wantStatic)));
}

TEST(SkinTags, CopyOperationsCopyWhatTheyOwn) {
    RectTag placement;
    placement.left = 1; placement.top = 2; placement.right = 3;
    placement.bottom = 4; placement.width = 0.5; placement.height = 6;
    placement.rect = {10, 20, 30, 40};
    RectTag placementCopy;
    placement.CopyTo(&placementCopy);
    EXPECT_EQ(0.5, placementCopy.width);
    EXPECT_EQ(6.0, placementCopy.height);
    EXPECT_EQ(0, placementCopy.rect.left) << "RectTag::CopyTo leaves the pixel rectangle";

    ScrollBarTag ctrl;
    wcscpy(ctrl.name, L"IDC_X");
    wcscpy(ctrl.className, L"CGScrollBar");
    ctrl.kind = 4; ctrl.id = 1234; ctrl.visible = 0; ctrl.frames = 4; ctrl.enabled = 0;
    // Plain assignment takes the pixel rectangle along, unlike RectTag::CopyTo, so the 30 expected
    // below shows that CtrlTag::CopyTo carries it over.
    ctrl.placement = placement;
    ctrl.vertical = 1;
    CtrlTag ctrlCopy;
    ctrl.CopyTo(&ctrlCopy);
    EXPECT_STREQ(L"IDC_X", ctrlCopy.name);
    EXPECT_STREQ(L"CGScrollBar", ctrlCopy.className);
    EXPECT_EQ(kSkinTagCtrl, ctrlCopy.type);
    EXPECT_EQ(4, ctrlCopy.kind);
    EXPECT_EQ(1234, ctrlCopy.id);
    EXPECT_EQ(0, ctrlCopy.visible);
    EXPECT_EQ(4, ctrlCopy.frames);
    EXPECT_EQ(0, ctrlCopy.enabled);
    EXPECT_EQ(0.5, ctrlCopy.placement.width);
    EXPECT_EQ(30, ctrlCopy.placement.rect.right) << "CtrlTag::CopyTo takes the pixel rectangle too";

    BaseTag marker;
    // BaseTag starts with type 0, so a copy that skipped the type would show.
    marker.type = kSkinTagMarker;
    wcscpy(marker.name, L"DISPLAY_PANEL");
    BaseTag markerCopy;
    marker.CopyTo(&markerCopy);
    EXPECT_EQ(kSkinTagMarker, markerCopy.type);
    EXPECT_STREQ(L"DISPLAY_PANEL", markerCopy.name);
}

TEST(SkinTags, ACopiedImageTagNeverOwnsItsBitmap) {
    const HBITMAP shared = NewBitmap();
    {
        ImageTag source;
        source.bitmap.own(shared);
        wcscpy(source.path, L"C:\\Skin\\Common\\a.png");
        source.source = {1, 2, 3, 4};
        source.loadFlag = 7;
        {
            // The copy dies first, while the source still holds the bitmap; a copy that took
            // ownership would delete it here.
            ImageTag copy;
            source.CopyTo(&copy);
            EXPECT_EQ(shared, copy.bitmap.get());
            EXPECT_FALSE(copy.bitmap.owns());
            EXPECT_STREQ(source.path, copy.path);
            EXPECT_EQ(3, copy.source.right);
            EXPECT_EQ(7, copy.loadFlag);
        }
        EXPECT_TRUE(IsBitmap(shared)) << "destroying the copy deleted the bitmap";
        // Freeing the old bitmap and then borrowing the new one would go wrong here, since both
        // are the same handle.
        source.CopyTo(&source);
        EXPECT_TRUE(source.bitmap.owns()) << "a copy onto itself gave up ownership";
    }
    EXPECT_FALSE(IsBitmap(shared)) << "the owning tag kept its bitmap alive";
}

TEST(SkinTags, CopyingOverAnOwningImageTagFreesWhatItOwned) {
    const HBITMAP old = NewBitmap();
    ImageTag dst;
    dst.bitmap.own(old);
    ImageTag src;   // owns nothing
    // The destination was the sole owner, so the old bitmap must be deleted before the empty
    // handle replaces it, or it would leak.
    src.CopyTo(&dst);
    EXPECT_FALSE(IsBitmap(old));
    EXPECT_EQ(nullptr, dst.bitmap.get());
}

TEST(SkinTags, CopyingAnOwnersBitmapBackOntoItKeepsItOwned) {
    const HBITMAP shared = NewBitmap();
    {
        ImageTag owner;
        owner.bitmap.own(shared);
        ImageTag borrower;
        owner.CopyTo(&borrower);
        // Two different tags share one handle, so a check for copying onto itself is not enough:
        // CopyTo has to notice that the destination already owns this very bitmap and leave the
        // ownership there.
        borrower.CopyTo(&owner);
        EXPECT_TRUE(IsBitmap(shared));
        EXPECT_TRUE(owner.bitmap.owns()) << "the bitmap would be left to nobody";
        EXPECT_FALSE(borrower.bitmap.owns());
    }
    EXPECT_FALSE(IsBitmap(shared)) << "the owner did not delete its bitmap";
}

TEST(SkinTags, DetachImagesKeepsTheScrollBarBitmaps) {
    HBITMAP bitmaps[4];
    {
        ScrollBarTag bar;
        for (int i = 0; i < 4; ++i) {
            bitmaps[i] = NewBitmap();
            bar.images[i].bitmap.own(bitmaps[i]);
        }
        EXPECT_TRUE(bar.HasOwnedImages());
        // The images belong to the derived ScrollBarTag, so the call through CtrlTag has to
        // dispatch to the derived version; otherwise the destructor would delete all four.
        CtrlTag& asCtrl = bar;
        asCtrl.DetachImages();   // reached through the base, as the room base class does
        EXPECT_FALSE(bar.HasOwnedImages());
    }
    for (HBITMAP bitmap : bitmaps) {
        // After the detach no tag owns these bitmaps, so the test deletes them itself.
        EXPECT_TRUE(IsBitmap(bitmap));
        ::DeleteObject(bitmap);
    }

    HBITMAP owned;
    {
        ScrollBarTag bar;
        owned = NewBitmap();
        bar.images[kScrollThumb].bitmap.own(owned);
    }
    EXPECT_FALSE(IsBitmap(owned)) << "without DetachImages the tag deletes its images";
}

TEST(MenuMusicInfo, InitialiserClearsThePathAndBytes584To1635) {
    alignas(MenuMusicInfo) unsigned char raw[sizeof(MenuMusicInfo)];
    // A byte the initialiser leaves alone keeps 0xAB and fails the check; fresh memory might
    // happen to be zero and hide it.
    std::memset(raw, 0xAB, sizeof(raw));
    new (raw) MenuMusicInfo();
    struct Range { size_t first, last; unsigned char want; };
    // Both ends are inclusive and the ranges join up, covering bytes 0 to 1639, so the type must
    // be at least 1640 bytes long. Moving or resizing a member changes what these offsets mean.
    const Range ranges[] = {
        {0, 1, 0x00},         // the first wide character of the path
        {2, 583, 0x00},       // rest of the path and the words: cleared as well
        {584, 1635, 0x00},
        {1636, 1639, 0x00},
    };
    for (const Range& r : ranges)
        for (size_t i = r.first; i <= r.last; ++i)
            ASSERT_EQ(r.want, raw[i]) << "byte " << i;
}

}  // namespace
