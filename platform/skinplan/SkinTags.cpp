/*
 * Copies tag records field by field into an existing tag and handles the bitmap ownership of
 * scroll bar images. The control copy builds on the base and placement copies. Copying a
 * ScrollBarTag carries its control fields but not its images.
 */
#include "platform/skinplan/SkinTags.h"

#include "platform/skinplan/MenuMusicInfo.h"

#include <cstring>
#include <cwchar>

void RectTag::CopyTo(RectTag* dst) const {
    if (!dst) return;
    dst->left = left;
    dst->top = top;
    dst->right = right;
    dst->bottom = bottom;
    dst->width = width;
    dst->height = height;
}

void BaseTag::CopyTo(BaseTag* dst) const {
    if (!dst || dst == this) return;
    dst->type = type;
    wmemcpy(dst->name, name, kSkinNameChars);
    // A source that fills all 100 characters is cut to 99 and the terminator.
    dst->name[kSkinNameChars - 1] = L'\0';
}

void ImageTag::CopyTo(ImageTag* dst) const {
    if (!dst || dst == this) return;
    // Must be read before reset changes dst: a dst that owns the very bitmap this tag borrows
    // remains its owner.
    const bool keepsOwnership = dst->bitmap.get() == bitmap.get() && dst->bitmap.owns();
    dst->bitmap.reset(bitmap.get(), keepsOwnership);
    wmemcpy(dst->path, path, kSkinPathChars);
    dst->path[kSkinPathChars - 1] = L'\0';
    dst->source = source;
    dst->loadFlag = loadFlag;
    dst->extra[0] = extra[0];
    dst->extra[1] = extra[1];
    dst->margins = margins;
}

void CtrlTag::CopyTo(CtrlTag* dst) const {
    if (!dst || dst == this) return;
    BaseTag::CopyTo(dst);
    dst->kind = kind;
    dst->id = id;
    wmemcpy(dst->className, className, kSkinNameChars);
    dst->className[kSkinNameChars - 1] = L'\0';
    dst->visible = visible;
    placement.CopyTo(&dst->placement);
    dst->placement.rect = placement.rect;
    dst->frames = frames;
    dst->enabled = enabled;
}

// HasOwnedImages is FALSE afterwards, and deleting the bitmaps falls to whoever took them over.
void ScrollBarTag::DetachImages() {
    for (ImageTag& image : images) image.bitmap.disown();
}

BOOL ScrollBarTag::HasOwnedImages() const {
    for (const ImageTag& image : images)
        if (image.bitmap.owns()) return TRUE;
    return FALSE;
}

