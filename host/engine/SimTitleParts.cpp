/*
 * Answers calls about titles, media items, chapters, slides and the current title by reading or
 * changing the project behind P(), leaving files, callbacks and bitmaps to m_engine. A typical
 * call checks its pointers, looks the title up by its index, and reports a failed lookup as an
 * error code, -1, 0 or null. The parts share that project, so a change made through one shows in
 * the others at once. Some calls build on earlier ones: SetItemThumbnail takes the handle that
 * RenderItemThumbnail made, and GetItemInfo gives a title's bitmap after a call has marked its
 * thumbnail as present.
 */
#include "host/engine/SimParts.h"

#include "host/engine/SimFiles.h"
#include "platform/base/Result.h"

#include <cstring>
#include <cwchar>

namespace rf::sim {

namespace {

// Takes in text from a caller: null becomes an empty string, and longer text is cut at MAX_PATH -
// 1 characters, so a string with no terminator within that length is not read past it.
std::wstring InText(LPCWSTR text) { return text ? std::wstring(text, wcsnlen(text, MAX_PATH - 1)) : std::wstring(); }

// Shared way out for strings. A capacity below 1 is refused before the cast, since a negative LONG
// would turn into a huge size_t. S_OK says nothing about whether the text fitted.
HRESULT CopyOut(LPWSTR buffer, LONG capacity, const std::wstring& text) {
    if (!buffer) return E_POINTER;
    if (capacity < 1) return E_INVALIDARG;
    rf::CopyBounded(buffer, static_cast<size_t>(capacity), text.c_str());
    return S_OK;
}

// A thumbnail colour of its own for every title, so a test can tell two apart.
COLORREF TitleColor(int id) { return RGB(40 + (id * 53) % 200, 60 + (id * 97) % 180, 90 + (id * 31) % 160); }

// Gives null for an unknown title as well as for a chapter outside the list, so callers need one
// check for both. The pointer goes into the title's chapter vector and is good until that vector
// changes. It is const, so the setters below fetch the title again to write.
const SimChapter* FindChapter(CSimProject& p, LONG title, LONG chapter) {
    SimTitle* t = p.Title(title);
    if (!t || chapter < 0 || chapter >= static_cast<LONG>(t->chapters.size())) return nullptr;
    return &t->chapters[static_cast<size_t>(chapter)];
}

}  // namespace

// IOXUTitleList

HRESULT CSimTitleListPart::SetFirstPlayFile(LPCWSTR path, LONG mode) {
    SIM_ENTER(3, SetFirstPlayFile, path, mode);
    if (!path) return E_POINTER;
    // The path is cut before the file is looked for, so the path tested is the very one that gets
    // stored.
    const std::wstring file = InText(path);
    if (!FileExists(file)) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    const SimMediaFacts facts = m_engine.MediaFacts(file);
    // Filled in completely before it replaces the old entry: a call that fails above leaves the
    // earlier first-play file as it was. The replacement is whole, so a wide flag that SetItemWide
    // put on the old entry does not carry over.
    SimFirstPlay first;
    first.path = file;
    first.mode = mode;
    ::lstrcpynW(first.info.wszName, BaseName(file).c_str(), MAX_PATH);
    first.info.dwKind = 0;
    first.info.llDuration = facts.duration;
    first.info.dwSourceWidth = facts.width;
    first.info.dwSourceHeight = facts.height;
    first.info.dwWide = facts.wide;
    P().firstPlay = first;
    return S_OK;
}

// With no first-play file set, the buffer is emptied where it has room for a terminator, so a
// caller that ignores the error does not read stale text.
HRESULT CSimTitleListPart::GetFirstPlayFile(LPWSTR buffer, LONG capacity) {
    SIM_ENTER(4, GetFirstPlayFile, buffer, capacity);
    if (!buffer) return E_POINTER;
    if (!P().firstPlay) {
        if (capacity > 0) buffer[0] = L'\0';
        return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
    }
    return CopyOut(buffer, capacity, P().firstPlay->path);
}

HRESULT CSimTitleListPart::ClearFirstPlayFile() {
    SIM_ENTER(5, ClearFirstPlayFile);
    // Read before the reset, which would lose the answer. S_FALSE still passes SUCCEEDED, so
    // clearing twice is no error to the caller.
    const bool had = P().firstPlay.has_value();
    P().firstPlay.reset();
    return had ? S_OK : S_FALSE;
}

LONGLONG CSimTitleListPart::GetFirstPlayDuration() {
    SIM_ENTER(6, GetFirstPlayDuration);
    return P().firstPlay ? P().firstPlay->info.llDuration : 0;
}

HRESULT CSimTitleListPart::RemoveTitle(LONG title) {
    SIM_ENTER(7, RemoveTitle, title);
    return P().RemoveTitle(title) ? S_OK : E_INVALIDARG;
}

LONG CSimTitleListPart::GetTitleCount() {
    SIM_ENTER(8, GetTitleCount);
    return static_cast<LONG>(P().titles.size());
}

// The position last stored by SetItemThumbnail or SetItemThumbnailPos, which write it together
// with thumbnailPos; -1 stands for an unknown title.
LONGLONG CSimTitleListPart::GetThumbnailHint(LONG title) {
    SIM_ENTER(9, GetThumbnailHint, title);
    const SimTitle* t = P().Title(title);
    return t ? t->thumbnailHint : -1;
}

// An empty name is accepted and stored; GetTitleName then reports it as not found.
HRESULT CSimTitleListPart::SetTitleName(LONG title, LPCWSTR name) {
    SIM_ENTER(10, SetTitleName, title, name);
    if (!name) return E_POINTER;
    SimTitle* t = P().Title(title);
    if (!t) return E_INVALIDARG;
    rf::CopyBounded(t->info.wszName, MAX_PATH, InText(name).c_str());
    return S_OK;
}

HRESULT CSimTitleListPart::GetTitleName(LONG title, LPWSTR buffer, LONG capacity) {
    SIM_ENTER(11, GetTitleName, title, buffer, capacity);
    if (!buffer) return E_POINTER;
    const SimTitle* t = P().Title(title);
    if (!t) return E_INVALIDARG;
    // The copy goes first, so a title with an empty name hands back an empty string along with
    // ERROR_NOT_FOUND. A bad capacity is reported ahead of that.
    const HRESULT hr = CopyOut(buffer, capacity, t->Name());
    return FAILED(hr) ? hr : t->Name().empty() ? HRESULT_FROM_WIN32(ERROR_NOT_FOUND) : S_OK;
}

HRESULT CSimTitleListPart::GetTitleInfo(LONG title, TitleInfo* info) {
    SIM_ENTER(12, GetTitleInfo, title, info);
    if (!info) return E_POINTER;
    // The first-play file is not in the title list, so its special handle has to be caught before
    // the lookup by index.
    if (title == kOxuFirstPlay) {
        if (!P().firstPlay) return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
        std::memcpy(info, &P().firstPlay->info, sizeof(TitleInfo));
        return S_OK;
    }
    const SimTitle* t = P().Title(title);
    if (!t) return E_INVALIDARG;
    std::memcpy(info, &t->info, sizeof(TitleInfo));
    return S_OK;
}

HRESULT CSimTitleListPart::SetTitleInfo(LONG title, const TitleInfo* info) {
    SIM_ENTER(13, SetTitleInfo, title, info);
    if (!info) return E_POINTER;
    TitleInfo* target = nullptr;
    // When no first-play file is set, the special handle goes on to the ordinary title lookup, and
    // a miss there ends in E_INVALIDARG.
    if (title == kOxuFirstPlay && P().firstPlay) target = &P().firstPlay->info;
    else if (SimTitle* t = P().Title(title)) target = &t->info;
    if (!target) return E_INVALIDARG;
    std::memcpy(target, info, sizeof(TitleInfo));
    // The caller's struct is copied as raw bytes and its name may fill the whole array, so the
    // last character is forced to be a terminator for later readers.
    target->wszName[MAX_PATH - 1] = L'\0';
    return S_OK;
}

LONG CSimTitleListPart::GetTitleKind(LONG title) {
    SIM_ENTER(14, GetTitleKind, title);
    const SimTitle* t = P().Title(title);
    return t ? t->Kind() : -1;
}

HRESULT CSimTitleListPart::GetTitleVideoFormat(LONG title, VideoFormat* format) {
    SIM_ENTER(15, GetTitleVideoFormat, title, format);
    if (!format) return E_POINTER;
    const SimTitle* t = P().Title(title);
    if (!t) return E_INVALIDARG;
    std::memcpy(format, &t->format, sizeof(VideoFormat));
    return S_OK;
}

// Replaces the whole format and checks none of its fields; GetTitleVideoFormat gives the same
// bytes back.
HRESULT CSimTitleListPart::SetTitleVideoFormat(LONG title, const VideoFormat* format) {
    SIM_ENTER(16, SetTitleVideoFormat, title, format);
    if (!format) return E_POINTER;
    SimTitle* t = P().Title(title);
    if (!t) return E_INVALIDARG;
    std::memcpy(&t->format, format, sizeof(VideoFormat));
    return S_OK;
}

LONG CSimTitleListPart::GetTitle(LONG title, LONG kind) {
    SIM_ENTER(17, GetTitle, title, kind);
    return P().IsTitle(title) ? title : -1;  // the handle is the index
}

HRESULT CSimTitleListPart::MoveTitle(LONG from, LONG to) {
    SIM_ENTER(19, MoveTitle, from, to);
    return P().MoveTitle(from, to) ? S_OK : E_INVALIDARG;
}

// Tells a missing path (E_POINTER) from a path with no file behind it before the engine starts
// loading. ImportFile reaches the same loader for project files, but with fixed arguments.
HRESULT CSimTitleListPart::LoadFileAsTitles(LPCWSTR path, LONG* option, LONG flag, LONG keepMenu) {
    SIM_ENTER(23, LoadFileAsTitles, path, option, flag, keepMenu);
    if (!path) return E_POINTER;
    const std::wstring file = InText(path);
    if (!FileExists(file)) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    return m_engine.LoadTitlesFrom(file, keepMenu != 0, false);
}

// Function and context are stored as a pair for the engine to use later, so the context must stay
// valid for as long as the callback is set.
HRESULT CSimTitleListPart::SetLoadCallback(OXUTitleLoadCallback callback, void* context) {
    SIM_ENTER(24, SetLoadCallback, callback, context);
    m_engine.Callbacks().titleLoad = callback;
    m_engine.Callbacks().titleLoadContext = context;
    return S_OK;
}

// An unknown title gives 0, the same as a title of no length; GetTitleKind tells the two apart,
// giving -1 for the unknown one.
LONGLONG CSimTitleListPart::GetTitleDuration(LONG title) {
    SIM_ENTER(25, GetTitleDuration, title);
    const SimTitle* t = P().Title(title);
    return t ? t->info.llDuration : 0;
}

// IOXUMediaList

HRESULT CSimMediaListPart::ImportFile(LPCWSTR path, LONG flag, LONG mode) {
    SIM_ENTER(4, ImportFile, path, flag, mode);
    if (!path) return E_POINTER;
    const std::wstring file = InText(path);
    // A project file brings in its titles rather than becoming a media item itself, so the test
    // has to come before ImportMedia.
    if (m_engine.IsProjectFile(file)) return m_engine.LoadTitlesFrom(file, true, true);
    return m_engine.ImportMedia(file);
}

// The flag picks the bitmap shape for titles: GetItemInfo makes 128 x 72 instead of 128 x 96, and
// GetChapterThumbnail 96 x 54 instead of 96 x 72.
HRESULT CSimMediaListPart::SetItemWide(LONG item, LONG wide) {
    SIM_ENTER(8, SetItemWide, item, wide);
    if (item == kOxuFirstPlay) {
        if (!P().firstPlay) return E_INVALIDARG;
        P().firstPlay->wide = wide != 0;
        return S_OK;
    }
    SimTitle* t = P().Title(item);
    if (!t) return E_INVALIDARG;
    t->wide = wide ? 1 : 0;
    return S_OK;
}

LONG CSimMediaListPart::GetItemCount() {
    SIM_ENTER(9, GetItemCount);
    return static_cast<LONG>(P().titles.size());
}

// Overwrites the subtitle settings in one go and derives two fields that GetSubtitleInfo reports.
// Mode 3 with a path gives dvdType 1 and first 1; mode 0 with a null path gives 0 and 0. The file
// is not looked for.
HRESULT CSimMediaListPart::SetTitleSubtitle(LONG title, LONG subtitleIndex, LONG mode, LPCWSTR path) {
    SIM_ENTER(21, SetTitleSubtitle, title, subtitleIndex, mode, path);
    SimTitle* t = P().Title(title);
    if (!t) return E_INVALIDARG;
    t->subtitle.index = subtitleIndex;
    t->subtitle.mode = mode;
    t->subtitle.path = InText(path);
    t->subtitle.dvdType = mode == 3 ? 1 : 0;
    t->subtitle.first = t->subtitle.path.empty() ? 0 : 1;
    return S_OK;
}

HRESULT CSimMediaListPart::SetProgressCallback(OXUMediaProgressCallback callback, void* context) {
    SIM_ENTER(23, SetProgressCallback, callback, context);
    m_engine.Callbacks().mediaProgress = callback;
    m_engine.Callbacks().mediaProgressContext = context;
    return S_OK;
}

HRESULT CSimMediaListPart::SetItemThumbnail(LONG title, LONGLONG thumbnail, LONGLONG position) {
    SIM_ENTER(24, SetItemThumbnail, title, thumbnail, position);
    SimTitle* t = P().Title(title);
    if (!t) return E_INVALIDARG;
    // RenderItemThumbnail keeps the title's id above bit 40, so shifting right by 40 brings it
    // back. A handle made for id 3 is refused for a title with id 5. The stored position comes
    // from the argument, not from the handle's low bits.
    if ((thumbnail >> 40) != t->id) return E_INVALIDARG;  // not rendered for this title
    t->thumbnailPos = position;
    t->thumbnailHint = position;
    t->hasThumbnail = true;
    return S_OK;
}

// Marks the thumbnail as present and keeps the stored positions, so GetItemInfo starts returning a
// bitmap at whatever position the title already holds.
HRESULT CSimMediaListPart::ResetItem(LONG item, LONG a, LONG b) {
    SIM_ENTER(25, ResetItem, item, a, b);
    SimTitle* t = P().Title(item);
    if (!t) return E_INVALIDARG;
    t->hasThumbnail = true;
    return S_OK;
}

HBITMAP CSimMediaListPart::GetItemInfo(LONG item, LONGLONG* position) {
    SIM_ENTER(26, GetItemInfo, item, position);
    if (item == kOxuFirstPlay) {
        if (!P().firstPlay) return nullptr;
        if (position) *position = 0;
        return m_engine.Bitmap(L"firstplay", 128, 96, RGB(30, 30, 30));
    }
    SimTitle* t = P().Title(item);
    // A title without a thumbnail looks like an unknown one to the caller: both give null and
    // leave position unwritten.
    if (!t || !t->hasThumbnail) return nullptr;
    if (position) *position = t->thumbnailPos;
    // The bitmap is named by the title's id rather than its index.
    return m_engine.Bitmap(L"title" + std::to_wstring(t->id), 128, t->wide ? 72 : 96, TitleColor(t->id));
}

// Renders nothing: it packs id and position into one number that stands for the picture. Id 3 at
// position 10000000 gives 3 * 2^40 + 10000000 = 3298544883328. Positions from 2^40 up lose their
// high bits to the mask, which keeps them from spilling into the id.
LONGLONG CSimMediaListPart::RenderItemThumbnail(LONG title, LONGLONG position, LONG flag) {
    SIM_ENTER(27, RenderItemThumbnail, title, position, flag);
    const SimTitle* t = P().Title(title);
    if (!t || position < 0) return 0;
    return (static_cast<LONGLONG>(t->id) << 40) | (position & ((1LL << 40) - 1));
}

HRESULT CSimMediaListPart::GetSubtitleInfo(LONG item, LONG* first, LONG* dvdType, LPWSTR path) {
    SIM_ENTER(28, GetSubtitleInfo, item, first, dvdType, path);
    // All outputs are required. The path has no capacity argument, so the caller's buffer must
    // hold MAX_PATH characters.
    if (!first || !dvdType || !path) return E_POINTER;
    const SimTitle* t = P().Title(item);
    if (!t) return E_INVALIDARG;
    *first = t->subtitle.first;
    *dvdType = t->subtitle.dvdType;
    rf::CopyBounded(path, MAX_PATH, t->subtitle.path.c_str());
    return S_OK;
}

HRESULT CSimMediaListPart::ResetTitleSubtitle(LONG title) {
    SIM_ENTER(29, ResetTitleSubtitle, title);
    SimTitle* t = P().Title(title);
    if (!t) return E_INVALIDARG;
    t->subtitle = SimSubtitle();
    return S_OK;
}

// Moves the thumbnail to a position within the title, both ends included. A frame counts as
// rendered when it is the present thumbnail or a chapter's start; another one needs allowRender,
// and is then reported through the snapshot callback as if it were being rendered.
HRESULT CSimMediaListPart::SetItemThumbnailPos(LONG title, LONGLONG position, BOOL allowRender) {
    SIM_ENTER(30, SetItemThumbnailPos, title, position, allowRender);
    SimTitle* t = P().Title(title);
    if (!t) return E_INVALIDARG;
    if (position < 0 || position > t->info.llDuration) return E_INVALIDARG;
    bool rendered = position == t->thumbnailPos;
    for (const SimChapter& c : t->chapters) rendered = rendered || c.start == position;
    if (!rendered) {
        if (!allowRender) return OXU_E_FRAME_NOT_RENDERED;
        // A copy, so a callback that replaces the registered one does not change which function
        // this loop calls.
        const SimCallbacks cb = m_engine.Callbacks();
        // Reports 0, 250, 500, 750 and 1000. A false answer at any of them ends the call with
        // E_ABORT before the title is changed.
        for (LONG value = 0; value <= 1000; value += 250)
            if (cb.snapshot && !cb.snapshot(cb.snapshotContext, 1, value)) return E_ABORT;
    }
    t = P().Title(title);  // the callback may have changed the list
    if (!t) return E_ABORT;
    t->thumbnailPos = position;
    t->thumbnailHint = position;
    t->hasThumbnail = true;
    return S_OK;
}

// A null callback is accepted: SetItemThumbnailPos then skips its progress reports and goes ahead.
HRESULT CSimMediaListPart::SetSnapshotCallback(OXUSnapshotCallback callback, void* context) {
    SIM_ENTER(31, SetSnapshotCallback, callback, context);
    m_engine.Callbacks().snapshot = callback;
    m_engine.Callbacks().snapshotContext = context;
    return S_OK;
}

// IOXUChapterList

LONG CSimChapterListPart::GetChapterCount(LONG title) {
    SIM_ENTER(5, GetChapterCount, title);
    const SimTitle* t = P().Title(title);
    return t ? static_cast<LONG>(t->chapters.size()) : -1;
}

HRESULT CSimChapterListPart::SetChapterName(LONG title, LONG chapter, LPCWSTR name) {
    SIM_ENTER(9, SetChapterName, title, chapter, name);
    if (!name) return E_POINTER;
    if (!FindChapter(P(), title, chapter)) return E_INVALIDARG;
    // The index was checked by FindChapter just above, so neither the title pointer nor the vector
    // access needs a test here.
    P().Title(title)->chapters[static_cast<size_t>(chapter)].name = InText(name);
    return S_OK;
}

HRESULT CSimChapterListPart::GetChapterName(LONG title, LONG chapter, LPWSTR buffer, LONG capacity) {
    SIM_ENTER(10, GetChapterName, title, chapter, buffer, capacity);
    if (!buffer) return E_POINTER;
    const SimChapter* c = FindChapter(P(), title, chapter);
    if (!c) return E_INVALIDARG;
    return CopyOut(buffer, capacity, c->name);
}

LONGLONG CSimChapterListPart::GetChapterTime(LONG title, LONG chapter) {
    SIM_ENTER(11, GetChapterTime, title, chapter);
    const SimChapter* c = FindChapter(P(), title, chapter);
    return c ? c->start : -1;
}

// The position is stored as given, without comparing it with the title's duration or the chapter's
// own start.
HRESULT CSimChapterListPart::SetChapterThumbnail(LONG title, LONG chapter, LONGLONG position) {
    SIM_ENTER(14, SetChapterThumbnail, title, chapter, position);
    if (!FindChapter(P(), title, chapter)) return E_INVALIDARG;
    P().Title(title)->chapters[static_cast<size_t>(chapter)].thumbnailPos = position;
    return S_OK;
}

HBITMAP CSimChapterListPart::GetChapterThumbnail(LONG title, LONG chapter, LONGLONG* position) {
    SIM_ENTER(15, GetChapterThumbnail, title, chapter, position);
    const SimChapter* c = FindChapter(P(), title, chapter);
    if (!c) return nullptr;
    if (position) *position = c->thumbnailPos;
    // FindChapter succeeded, so this title exists and the pointer needs no test.
    const SimTitle* t = P().Title(title);
    // The name joins title id and chapter index, as in "chapter4.0". The colour is offset by
    // chapter + 1 so that the first chapter does not share its title's colour: chapter 0 of id 4
    // takes the colour of id 5.
    return m_engine.Bitmap(L"chapter" + std::to_wstring(t->id) + L"." + std::to_wstring(chapter), 96, t->wide ? 54 : 72,
                           TitleColor(t->id + chapter + 1));
}

// Finds the last chapter that starts at or before the time, counting on starts in ascending order.
// With starts 0, 100 and 250, time 180 gives 1, and any time from 250 on gives 2, even past the
// title's end. A title with no chapters gives 0.
LONG CSimChapterListPart::GetChapterAt(LONG title, LONGLONG time) {
    SIM_ENTER(16, GetChapterAt, title, time);
    const SimTitle* t = P().Title(title);
    if (!t || time < 0) return -1;
    LONG found = 0;
    for (size_t i = 0; i < t->chapters.size(); ++i)
        if (t->chapters[i].start <= time) found = static_cast<LONG>(i);
    return found;
}

HRESULT CSimChapterListPart::RemoveChapter(LONG title, LONG chapter) {
    SIM_ENTER(17, RemoveChapter, title, chapter);
    if (!FindChapter(P(), title, chapter)) return E_INVALIDARG;
    SimTitle* t = P().Title(title);
    if (t->chapters.size() == 1) return E_FAIL;  // a title keeps its first chapter
    t->chapters.erase(t->chapters.begin() + chapter);
    // Removing the first chapter would leave the title's opening outside every chapter, so the new
    // first one is pulled back to 0. Starts 0, 100 and 250 become 0 and 250 when chapter 0 goes.
    t->chapters.front().start = 0;
    // Comes last, when the chapter list has its final length and starts.
    P().SyncMenus();
    return S_OK;
}

// IOXUTimeline

LONG CSimTimelinePart::GetCount() {
    SIM_ENTER(4, GetCount);
    return static_cast<LONG>(P().titles.size());
}

// Gives index 0 for a title with slides; -1 covers both an unknown title and one without slides.
LONG CSimTimelinePart::GetFirstSlide(LONG handle) {
    SIM_ENTER(8, GetFirstSlide, handle);
    const SimTitle* t = P().Title(handle);
    return t && !t->slides.empty() ? 0 : -1;
}

LONG CSimTimelinePart::GetClipCount(LONG handle) {
    SIM_ENTER(12, GetClipCount, handle);
    const SimTitle* t = P().Title(handle);
    if (!t) return -1;
    // Kind 2 is the slide show: its clips are its slides. A title of another kind counts as a
    // single clip, the rule GetClipDuration and SelectClip follow too.
    return t->Kind() == 2 ? static_cast<LONG>(t->slides.size()) : 1;
}

HRESULT CSimTimelinePart::GetSlideSourcePath(LONG handle, LONG slide, LPWSTR buffer, LONG capacity) {
    SIM_ENTER(14, GetSlideSourcePath, handle, slide, buffer, capacity);
    if (!buffer) return E_POINTER;
    const SimTitle* t = P().Title(handle);
    if (!t || slide < 0 || slide >= static_cast<LONG>(t->slides.size())) return E_INVALIDARG;
    return CopyOut(buffer, capacity, t->slides[static_cast<size_t>(slide)].source);
}

// An index outside the clips gives 0 rather than an error. A title that is not a slide show has
// its full duration at clip 0.
LONGLONG CSimTimelinePart::GetClipDuration(LONG handle, LONG clip) {
    SIM_ENTER(18, GetClipDuration, handle, clip);
    const SimTitle* t = P().Title(handle);
    if (!t || clip < 0) return 0;
    if (t->Kind() != 2) return clip == 0 ? t->info.llDuration : 0;
    return clip < static_cast<LONG>(t->slides.size()) ? t->slides[static_cast<size_t>(clip)].duration : 0;
}

HRESULT CSimTimelinePart::SetSlideRotation(LONG handle, LONG slide, LONG code) {
    SIM_ENTER(19, SetSlideRotation, handle, slide, code);
    SimTitle* t = P().Title(handle);
    if (!t || slide < 0 || slide >= static_cast<LONG>(t->slides.size()) || code < 0 || code > 3) return E_INVALIDARG;
    t->slides[static_cast<size_t>(slide)].rotation = code;
    return S_OK;
}

// Changes the working path and leaves the source path alone, so GetSlideSourcePath still gives the
// file the slide came from.
HRESULT CSimTimelinePart::SetSlidePath(LONG handle, LONG slide, LPCWSTR path) {
    SIM_ENTER(24, SetSlidePath, handle, slide, path);
    if (!path) return E_POINTER;
    SimTitle* t = P().Title(handle);
    if (!t || slide < 0 || slide >= static_cast<LONG>(t->slides.size())) return E_INVALIDARG;
    t->slides[static_cast<size_t>(slide)].working = InText(path);
    return S_OK;
}

HRESULT CSimTimelinePart::GetSlidePath(LONG handle, LONG slide, LPWSTR buffer, LONG capacity) {
    SIM_ENTER(25, GetSlidePath, handle, slide, buffer, capacity);
    if (!buffer) return E_POINTER;
    const SimTitle* t = P().Title(handle);
    if (!t || slide < 0 || slide >= static_cast<LONG>(t->slides.size())) return E_INVALIDARG;
    return CopyOut(buffer, capacity, t->slides[static_cast<size_t>(slide)].working);
}

// S_FALSE leaves the three outputs unwritten, and SUCCEEDED lets it pass, so a caller must compare
// with S_OK before using them.
HRESULT CSimTimelinePart::GetTitleTiming(LONG handle, LONGLONG* first, LONGLONG* second, LONGLONG* gap) {
    SIM_ENTER(31, GetTitleTiming, handle, first, second, gap);
    if (!first || !second || !gap) return E_POINTER;
    const SimTitle* t = P().Title(handle);
    if (!t) return E_INVALIDARG;
    if (t->Kind() != 2) return S_FALSE;  // no timing: the presets stay
    *first = 0;
    *second = t->info.llDuration;
    *gap = t->slideGap;
    return S_OK;
}

// Accepts a title of any kind. The bitmap is kept under the title's id, where
// GetSlideShowThumbnail looks first.
HRESULT CSimTimelinePart::SetSlideShowThumbnail(LONG handle, HBITMAP bitmap) {
    SIM_ENTER(40, SetSlideShowThumbnail, handle, bitmap);
    const SimTitle* t = P().Title(handle);
    if (!t) return E_INVALIDARG;
    return m_engine.StoreBitmapCopy(L"slideshow" + std::to_wstring(t->id), bitmap);
}

HBITMAP CSimTimelinePart::GetSlideShowThumbnail(LONG handle) {
    SIM_ENTER(41, GetSlideShowThumbnail, handle);
    const SimTitle* t = P().Title(handle);
    if (!t) return nullptr;
    // A stored bitmap wins over the generated one. The two use different name prefixes,
    // "slideshow" and "slides", which keeps them apart in the engine.
    if (HBITMAP stored = m_engine.StoredBitmap(L"slideshow" + std::to_wstring(t->id))) return stored;
    return t->Kind() == 2 ? m_engine.Bitmap(L"slides" + std::to_wstring(t->id), 128, 96, TitleColor(t->id)) : nullptr;
}

HRESULT CSimTimelinePart::SelectClip(LONG handle, LONG index) {
    SIM_ENTER(42, SelectClip, handle, index);
    const SimTitle* t = P().Title(handle);
    // An unknown title counts as having no clips, so the range test below refuses it along with
    // bad indexes, and the earlier selection stays.
    const LONG clips = t ? (t->Kind() == 2 ? static_cast<LONG>(t->slides.size()) : 1) : 0;
    if (index < 0 || index >= clips) return E_INVALIDARG;
    P().selectedClipTitle = handle;
    P().selectedClip = index;
    return S_OK;
}

// IOXUTitleSelection

HRESULT CSimTitleSelectionPart::ResolveMissingFile(LONG mode, LPCWSTR path) {
    SIM_ENTER(4, ResolveMissingFile, mode, path);
    if (mode < 0 || mode > 3) return E_INVALIDARG;
    SimResolution& r = m_engine.Resolution();
    r.given = true;
    r.mode = mode;
    r.path = InText(path);
    return S_OK;
}

HRESULT CSimTitleSelectionPart::SetCurrentTitle(LONG title) {
    SIM_ENTER(21, SetCurrentTitle, title);
    if (!P().IsTitle(title)) return E_INVALIDARG;
    P().currentTitle = title;
    return S_OK;
}

LONG CSimTitleSelectionPart::GetCurrentTitle() {
    SIM_ENTER(22, GetCurrentTitle);
    // Checked again on reading, since titles may have been removed after SetCurrentTitle accepted
    // the index.
    return P().IsTitle(P().currentTitle) ? P().currentTitle : -1;
}

HRESULT CSimTitleSelectionPart::Prepare() {
    SIM_ENTER(42, Prepare);
    P().selectionPrepared = true;
    return S_OK;
}

// Takes slide shows alone. Afterwards the slide calls refuse every index because the list is
// empty; the title's duration and chapters are kept.
HRESULT CSimTitleSelectionPart::ConvertToVideo(LONG title) {
    SIM_ENTER(46, ConvertToVideo, title);
    SimTitle* t = P().Title(title);
    if (!t || t->Kind() != 2) return E_INVALIDARG;
    t->info.dwKind = 0;
    t->slides.clear();
    return S_OK;
}

}  // namespace rf::sim
