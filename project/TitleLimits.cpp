/*
 * Asks the given object for the interface each check needs and reads the engine's state afresh on
 * every call, so no limit is cached.
 */
#include "project/TitleLimits.h"

#include "platform/base/Unique.h"
#include "project/CodeSets.h"
#include "project/EngineInterfaces.h"

namespace {

int LimitForDiscType(LONG discType) {
    switch (discType) {
    case DISC_VCD:
    case DISC_SVCD:
        return 98;
    case DISC_DVD_PLUS_VR:
        return 48;
    case DISC_DIVX:
        return 70;
    case DISC_BDAV:
    case DISC_AVCREC:
        return 200;
    case DISC_BDMV:
    case DISC_AVCHD:
        return 999;
    default:
        return 99;
    }
}

template <class I>
rf::ComPtr<I> Query(IUnknown* object) {
    rf::ComPtr<I> result;
    if (object) object->QueryInterface(__uuidof(I), result.put_void());
    return result;
}

}  // namespace

int GetDiscItemLimit(IUnknown* engine) {
    const rf::ComPtr<IOXUEngine> main = Query<IOXUEngine>(engine);
    return main ? LimitForDiscType(main->GetDiscType()) : 0;
}

BOOL IsTitleLimitReached(IOXUTitleList* titles) {
    if (!titles) return TRUE;
    int limit = GetDiscItemLimit(titles);
    WCHAR firstPlay[MAX_PATH] = L"";
    if (SUCCEEDED(titles->GetFirstPlayFile(firstPlay, MAX_PATH))) {
        // Ends the text even if the engine filled the whole buffer.
        firstPlay[MAX_PATH - 1] = L'\0';
        // A BDMV project with a first-play file is full at 998 titles.
        if (firstPlay[0]) --limit;
    }
    // Without IOXUEngine the limit is 0, or -1 after the step above, so even an empty list counts
    // as full.
    return titles->GetTitleCount() >= limit;
}

BOOL HasSubtitleFile(IUnknown* engine) {
    const rf::ComPtr<IOXUMediaList> media = Query<IOXUMediaList>(engine);
    if (!media) return FALSE;
    const LONG count = media->GetItemCount();
    for (LONG item = 0; item < count; ++item) {
        LONG first = 0;
        LONG dvdType = 0;
        // Cleared for each item, so an earlier path cannot be taken for this item's.
        WCHAR path[MAX_PATH] = L"";
        if (SUCCEEDED(media->GetSubtitleInfo(item, &first, &dvdType, path)) && path[0]) return TRUE;
    }
    return FALSE;
}
