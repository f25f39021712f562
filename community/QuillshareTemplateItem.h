// QuillshareTemplateItem: one template of the community room's list: the room base's record with
// the template's thumbnail cell in the room's image atlas and a copy of the service's description.
#pragma once

#include "community/QuillshareInfoClip.h"
#include "skin/ImageMgr.h"
#include "skin/RoomItem.h"

struct QuillshareTemplateItem : RoomItem {
    // The kind of every item of the room: a community template.
    static constexpr UINT kCommunityTemplateKind = 0x1000000;

    ImageSlot thumbnail;        // sheet -1 until the thumbnail is in the atlas
    QuillshareInfoClip clip;
    void* reserved = nullptr;   // unused here
};
