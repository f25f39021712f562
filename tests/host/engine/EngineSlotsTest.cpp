// Every named slot of every engine interface, called through the raw virtual table at the slot
// number the host fixes, reaches the operation of that name in the simulated engine and nothing
// else; every other slot is a placeholder that fails loudly.
#include "host/engine/SimEngine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <type_traits>

namespace {

using rf::ComPtr;
using rf::sim::CSimEngine;

// Zero for values, null for pointers, GUID_NULL for the one reference argument (REFGUID).
template <class A> A Zero() {
    // A reference argument needs an object to bind to, and one made inside this function would be
    // gone on return, so a static is used. There is one for each type A, and it is shared by all
    // calls with that type. Stripping const lets it bind to const and non-const references alike.
    if constexpr (std::is_reference_v<A>) {
        static std::remove_cv_t<std::remove_reference_t<A>> zero{};
        return zero;
    } else {
        return A{};
    }
}

// Calls the function at `slot` of the object's table as a COM client does, with the argument
// types of `method` and zero arguments.
template <class I, class R, class... A>
void CallSlot(IUnknown* object, int slot, R (STDMETHODCALLTYPE I::*)(A...)) {
    // The member pointer parameter has no name: it is there only so that the compiler deduces R
    // and A, and the call itself goes by number. QueryInterface yields the pointer whose table
    // belongs to I. It must not add to the log, because the tests expect one entry for the whole
    // of CallSlot.
    ComPtr<I> itf;
    // A failed ASSERT only leaves this function; the calling test then finds the log empty and
    // stops there.
    ASSERT_EQ(S_OK, object->QueryInterface(__uuidof(I), itf.put_void()));
    using Fn = R(STDMETHODCALLTYPE*)(I*, A...);
    void** table = *reinterpret_cast<void***>(itf.get());
    // The object goes in as an explicit first argument, where a COM method expects this. The
    // argument types must be the method's own: under 32-bit stdcall the callee pops them, so a
    // wrong list would unbalance the stack. The result is dropped, since an operation may well
    // refuse zero arguments.
    reinterpret_cast<Fn>(table[slot])(itf.get(), Zero<A>()...);
}

// The slot the compiler gave a virtual member: a GCC pointer to a virtual member holds one plus
// its byte offset in the table.
template <class PMF> ptrdiff_t CompiledSlot(PMF method) {
    struct Rep {
        uintptr_t ptr;
        ptrdiff_t adj;
    };
    // The memcpy below relies on this two-word form; a compiler whose member pointers have another
    // size fails here instead of producing wrong slots.
    static_assert(sizeof(PMF) == sizeof(Rep), "unexpected member-pointer layout");
    Rep rep;
    std::memcpy(&rep, &method, sizeof rep);
    // An even value is the address of a non-virtual function; -1 matches no slot in kSlots, so the
    // comparison fails for it.
    return (rep.ptr & 1) ? static_cast<ptrdiff_t>((rep.ptr - 1) / sizeof(void*)) : -1;
}

// One named operation seen from two sides: slot is the number the host fixes, compiled the one
// that the order of declarations in the interface produces.
struct SlotCase {
    const wchar_t* itf;
    int slot;
    const wchar_t* method;
    ptrdiff_t compiled;
    // Calls by slot and not by method, so a declaration in the wrong place reaches a different
    // operation and shows in the log.
    std::function<void(IUnknown*)> call;
};

#define SLOT(I, n, M) \
    SlotCase { L"" #I, n, L"" #M, CompiledSlot(&I::M), [](IUnknown* o) { CallSlot<I>(o, n, &I::M); } }

// Rows start at slot 3 because 0 to 2 hold QueryInterface, AddRef and Release. A gap, such as 10
// to 12 in IOXUEngine, is a placeholder and is checked as one by the last test. Turning a
// placeholder into a named operation takes a row here and lowers the count of 257 at the end by
// one. The strings also serve as keys into m_objects and as the expected names in the log.
const SlotCase kSlots[] = {
    SLOT(IOXUEngine, 7, SetFileList),
    SLOT(IOXUEngine, 8, GetFileCount),
    SLOT(IOXUEngine, 9, GetFileEntry),
    SLOT(IOXUEngine, 13, SetWorkFolder),
    SLOT(IOXUEngine, 14, GetWorkFolder),
    SLOT(IOXUEngine, 21, SetDiscType),
    SLOT(IOXUEngine, 22, GetDiscType),
    SLOT(IOXUEngine, 23, SetTvSystem),
    SLOT(IOXUEngine, 24, GetTvSystem),
    SLOT(IOXUEngine, 32, SetVideoFormat),
    SLOT(IOXUEngine, 33, GetVideoFormat),
    SLOT(IOXUEngine, 34, GetProjectDuration),
    SLOT(IOXUEngine, 35, GetRequiredSize),
    SLOT(IOXUEngine, 36, GetTitleDataSize),
    SLOT(IOXUEngine, 41, FileListChanged),
    SLOT(IOXUEngine, 51, SetSubtitleOption),
    SLOT(IOXUEngine, 63, SetActive),
    SLOT(IOXUEngine, 64, GetSlideshowSize),
    SLOT(IOXUEngine, 65, GetSlideshowSizeLimit),
    SLOT(IOXUEngine, 66, GetMenuSize),
    SLOT(IOXUEngine, 67, GetMenuSizeLimit),
    SLOT(IOXUEngine, 68, GetHardwareEncoders),
    SLOT(IOXUEngine, 69, SelectHardwareEncoder),
    SLOT(IOXUEngine, 70, EnableXvColor),
    SLOT(IOXUProjectStore, 7, OpenProject),
    SLOT(IOXUProjectStore, 8, NotifyDefaultSetting),
    SLOT(IOXUProjectStore, 10, Flush),
    SLOT(IOXUProjectStore, 12, GetOldDiscSetting),
    SLOT(IOXUProjectStore, 16, GetEntryCount),
    SLOT(IOXUProjectStore, 17, GetEntry),
    SLOT(IOXUProjectStore, 18, SetCallerInfo),
    SLOT(IOXUProjectStore, 19, WriteDiscSetting),
    SLOT(IOXUProjectStore, 20, ReadDiscSetting),
    SLOT(IOXUProjectStore, 21, HasMenuData),
    SLOT(IOXUProjectStore, 22, QueryFile),
    SLOT(IOXUTitleList, 3, SetFirstPlayFile),
    SLOT(IOXUTitleList, 4, GetFirstPlayFile),
    SLOT(IOXUTitleList, 5, ClearFirstPlayFile),
    SLOT(IOXUTitleList, 6, GetFirstPlayDuration),
    SLOT(IOXUTitleList, 7, RemoveTitle),
    SLOT(IOXUTitleList, 8, GetTitleCount),
    SLOT(IOXUTitleList, 9, GetThumbnailHint),
    SLOT(IOXUTitleList, 10, SetTitleName),
    SLOT(IOXUTitleList, 11, GetTitleName),
    SLOT(IOXUTitleList, 12, GetTitleInfo),
    SLOT(IOXUTitleList, 13, SetTitleInfo),
    SLOT(IOXUTitleList, 14, GetTitleKind),
    SLOT(IOXUTitleList, 15, GetTitleVideoFormat),
    SLOT(IOXUTitleList, 16, SetTitleVideoFormat),
    SLOT(IOXUTitleList, 17, GetTitle),
    SLOT(IOXUTitleList, 19, MoveTitle),
    SLOT(IOXUTitleList, 23, LoadFileAsTitles),
    SLOT(IOXUTitleList, 24, SetLoadCallback),
    SLOT(IOXUTitleList, 25, GetTitleDuration),
    SLOT(IOXUMediaList, 4, ImportFile),
    SLOT(IOXUMediaList, 8, SetItemWide),
    SLOT(IOXUMediaList, 9, GetItemCount),
    SLOT(IOXUMediaList, 21, SetTitleSubtitle),
    SLOT(IOXUMediaList, 23, SetProgressCallback),
    SLOT(IOXUMediaList, 24, SetItemThumbnail),
    SLOT(IOXUMediaList, 25, ResetItem),
    SLOT(IOXUMediaList, 26, GetItemInfo),
    SLOT(IOXUMediaList, 27, RenderItemThumbnail),
    SLOT(IOXUMediaList, 28, GetSubtitleInfo),
    SLOT(IOXUMediaList, 29, ResetTitleSubtitle),
    SLOT(IOXUMediaList, 30, SetItemThumbnailPos),
    SLOT(IOXUMediaList, 31, SetSnapshotCallback),
    SLOT(IOXUMenuAuthoring, 3, SetupView),
    SLOT(IOXUMenuAuthoring, 4, EndSetup),
    SLOT(IOXUMenuAuthoring, 7, SelectView),
    SLOT(IOXUMenuAuthoring, 12, GetMenuMode),
    SLOT(IOXUMenuAuthoring, 14, SetMenuFlags),
    SLOT(IOXUMenuAuthoring, 15, GetMenuFlags),
    SLOT(IOXUMenuAuthoring, 19, FindChapterPage),
    SLOT(IOXUMenuAuthoring, 20, GetCurrentPage),
    SLOT(IOXUMenuAuthoring, 21, GetPageCount),
    SLOT(IOXUMenuAuthoring, 22, GetPageName),
    SLOT(IOXUMenuAuthoring, 23, SetPageName),
    SLOT(IOXUMenuAuthoring, 33, ResetTitleMenus),
    SLOT(IOXUMenuAuthoring, 35, SetCurrentPage),
    SLOT(IOXUMenuAuthoring, 36, SetPageMusic),
    SLOT(IOXUMenuAuthoring, 37, GetPageMusic),
    SLOT(IOXUMenuAuthoring, 38, ClearPageMusic),
    SLOT(IOXUMenuAuthoring, 43, SelectButton),
    SLOT(IOXUMenuAuthoring, 45, SyncTitles),
    SLOT(IOXUMenuAuthoring, 48, GetMenuDuration),
    SLOT(IOXUMenuAuthoring, 49, CommitPages),
    SLOT(IOXUMenuAuthoring, 57, SetAutoMenuTimeout),
    SLOT(IOXUMenuAuthoring, 58, GetAutoMenuTimeout),
    SLOT(IOXUMenuAuthoring, 61, SuspendUpdates),
    SLOT(IOXUMenuAuthoring, 66, HasPageCollision),
    SLOT(IOXUMenuAuthoring, 67, GetPageInfo),
    SLOT(IOXUMenuAuthoring, 68, SetDiscNaviSetting),
    SLOT(IOXUMenuAuthoring, 69, GetDiscNaviSetting),
    SLOT(IOXUMenuAuthoring, 73, GetPageThumbnail),
    SLOT(IOXUMenuAuthoring, 83, StartPendingJob),
    SLOT(IOXUMenuAuthoring, 84, CancelJob),
    SLOT(IOXUMenuAuthoring, 85, GetJobPercent),
    SLOT(IOXUMenuAuthoring, 87, IsJobDone),
    SLOT(IOXUMenuAuthoring, 88, SetupFullScreenView),
    SLOT(IOXUMenuAuthoring, 89, CloseView),
    SLOT(IOXUMenuAuthoring, 90, SetViewWindow),
    SLOT(IOXUMenuAuthoring, 91, ShowView),
    SLOT(IOXUMenuAuthoring, 92, Redraw),
    SLOT(IOXUMenuAuthoring, 93, SetSafeZone),
    SLOT(IOXUMenuAuthoring, 94, SetPreviewQuality),
    SLOT(IOXUMenuAuthoring, 95, SetPlayMode),
    SLOT(IOXUMenuAuthoring, 96, SetEventCallback),
    SLOT(IOXUMenuAuthoring, 97, SetCallback2),
    SLOT(IOXUMenuAuthoring, 98, SetCallback3),
    SLOT(IOXUMenuAuthoring, 99, Apply),
    SLOT(IOXUMenuAuthoring, 100, SetMotionState),
    SLOT(IOXUMenuAuthoring, 101, HasPendingJob),
    SLOT(IOXUMenuAuthoring, 102, GetPageTemplateInfo),
    SLOT(IOXUMenuAuthoring, 103, LoadTemplateFolder),
    SLOT(IOXUMenuAuthoring, 104, GetPageDuration),
    SLOT(IOXUMenuAuthoring, 105, GetPageMotionDuration),
    SLOT(IOXUMenuAuthoring, 106, SetPageMotionDuration),
    SLOT(IOXUMenuAuthoring, 107, GetHighlightedButton),
    SLOT(IOXUMenuAuthoring, 108, GetSelectedButtons),
    SLOT(IOXUMenuAuthoring, 109, GetObjectText),
    SLOT(IOXUMenuAuthoring, 110, GetObjectInfo),
    SLOT(IOXUMenuAuthoring, 111, SetObjectInfo),
    SLOT(IOXUMenuAuthoring, 112, GetPageObjectInfo),
    SLOT(IOXUMenuAuthoring, 113, SetPageObjectInfo),
    SLOT(IOXUMenuAuthoring, 114, AlignAll),
    SLOT(IOXUMenuAuthoring, 115, GetPlaybackLocation),
    SLOT(IOXUMenuAuthoring, 116, PrepareDiscPlayback),
    SLOT(IOXUMenuAuthoring, 117, FirstPage),
    SLOT(IOXUMenuAuthoring, 118, PrevPage),
    SLOT(IOXUMenuAuthoring, 119, NextPage),
    SLOT(IOXUTemplateLibrary, 3, GetCategoryCount),
    SLOT(IOXUTemplateLibrary, 4, GetCategoryName),
    SLOT(IOXUTemplateLibrary, 7, GetTemplateCount),
    SLOT(IOXUTemplateLibrary, 8, GetDefaultButtons),
    SLOT(IOXUTemplateLibrary, 12, GetPageTemplateInfo),
    SLOT(IOXUTemplateLibrary, 13, SelectTemplate),
    SLOT(IOXUTemplateLibrary, 18, CheckTemplate),
    SLOT(IOXUTemplateLibrary, 23, ReapplyTemplate),
    SLOT(IOXUTemplateLibrary, 24, GetCategoryKey),
    SLOT(IOXUTemplateLibrary, 25, GetTemplateFiles),
    SLOT(IOXUTemplateLibrary, 26, GetTemplateMedia),
    SLOT(IOXUTemplateLibrary, 27, GetTemplateFlag),
    SLOT(IOXUTemplateLibrary, 28, GetTemplateInfo),
    SLOT(IOXUTemplateLibrary, 29, GetTemplatePath),
    SLOT(IOXUTemplateLibrary, 30, GetButtonsPerPage),
    SLOT(IOXUTemplateLibrary, 31, RefreshCategory),
    SLOT(IOXUTemplateLibrary, 32, DeleteTemplate),
    SLOT(IOXUTemplateLibrary, 33, SaveTemplateToFolder),
    SLOT(IOXUTemplateLibrary, 34, SetCallback),
    SLOT(IOXUChapterList, 5, GetChapterCount),
    SLOT(IOXUChapterList, 9, SetChapterName),
    SLOT(IOXUChapterList, 10, GetChapterName),
    SLOT(IOXUChapterList, 11, GetChapterTime),
    SLOT(IOXUChapterList, 14, SetChapterThumbnail),
    SLOT(IOXUChapterList, 15, GetChapterThumbnail),
    SLOT(IOXUChapterList, 16, GetChapterAt),
    SLOT(IOXUChapterList, 17, RemoveChapter),
    SLOT(IOXUTimeline, 4, GetCount),
    SLOT(IOXUTimeline, 8, GetFirstSlide),
    SLOT(IOXUTimeline, 12, GetClipCount),
    SLOT(IOXUTimeline, 14, GetSlideSourcePath),
    SLOT(IOXUTimeline, 18, GetClipDuration),
    SLOT(IOXUTimeline, 19, SetSlideRotation),
    SLOT(IOXUTimeline, 24, SetSlidePath),
    SLOT(IOXUTimeline, 25, GetSlidePath),
    SLOT(IOXUTimeline, 31, GetTitleTiming),
    SLOT(IOXUTimeline, 40, SetSlideShowThumbnail),
    SLOT(IOXUTimeline, 41, GetSlideShowThumbnail),
    SLOT(IOXUTimeline, 42, SelectClip),
    SLOT(IOXUTitlePlayback, 31, SetSubtitleMode),
    SLOT(IOXUTitlePlayback, 32, Play),
    SLOT(IOXUTitlePlayback, 33, Pause),
    SLOT(IOXUTitlePlayback, 34, Stop),
    SLOT(IOXUTitlePlayback, 35, PlayChapter),
    SLOT(IOXUTitlePlayback, 36, PlayFirstPlay),
    SLOT(IOXUTitlePlayback, 37, CloseTitle),
    SLOT(IOXUTitlePlayback, 38, CloseChapter),
    SLOT(IOXUTitlePlayback, 39, CloseFirstPlay),
    SLOT(IOXUTitlePlayback, 40, SetRate),
    SLOT(IOXUTitlePlayback, 41, Seek),
    SLOT(IOXUTitlePlayback, 42, PrevChapter),
    SLOT(IOXUTitlePlayback, 43, NextChapter),
    SLOT(IOXUTitlePlayback, 44, GetState),
    SLOT(IOXUTitlePlayback, 45, GetPosition),
    SLOT(IOXUTitlePlayback, 46, GetDuration),
    SLOT(IOXUTitlePlayback, 47, GetTitleTime),
    SLOT(IOXUTitlePlayback, 48, GetCurrentTitle),
    SLOT(IOXUTitlePlayback, 49, GetCurrentChapter),
    SLOT(IOXUTitlePlayback, 50, IsActive),
    SLOT(IOXUTitlePlayback, 51, ShowVideo),
    SLOT(IOXUTitlePlayback, 52, SetVideoWindow),
    SLOT(IOXUTitlePlayback, 53, SetEventCallback),
    SLOT(IOXUTitleSelection, 4, ResolveMissingFile),
    SLOT(IOXUTitleSelection, 21, SetCurrentTitle),
    SLOT(IOXUTitleSelection, 22, GetCurrentTitle),
    SLOT(IOXUTitleSelection, 42, Prepare),
    SLOT(IOXUTitleSelection, 46, ConvertToVideo),
    SLOT(IOXUAspectSource, 6, SetTarget),
    SLOT(IOXUAspectSource, 8, Reset),
    SLOT(IOXUAspectSource, 10, UsesSecondAspect),
    SLOT(IOXUAspectSource, 13, Stop),
    SLOT(IOXUAspectSource, 15, IsActive),
    SLOT(IOXUClipPlayback, 3, Play),
    SLOT(IOXUClipPlayback, 4, Pause),
    SLOT(IOXUClipPlayback, 5, Stop),
    SLOT(IOXUClipPlayback, 6, GetState),
    SLOT(IOXUDiscManager, 11, GetBurningEngine),
    SLOT(IOXUDiscManager, 12, SelectDrive),
    SLOT(IOXUDiscManager, 13, GetSelectedDrive),
    SLOT(IOXUDiscManager, 14, SetVolumeLabel),
    SLOT(IOXUBurnJob, 3, SetBurnSettings),
    SLOT(IOXUBurnJob, 4, GetSettings),
    SLOT(IOXUBurnJob, 5, SetProgressCallback),
    SLOT(IOXUBurnJob, 6, Run),
    SLOT(IOXUBurnJob, 7, Abort),
    SLOT(IOXUBurnJob, 8, GetLastError),
    SLOT(IOXUBurningEngine, 3, UpdateDrives),
    SLOT(IOXUBurningEngine, 4, GetDriveCount),
    SLOT(IOXUBurningEngine, 5, GetDrive),
    SLOT(IOXUBurningEngine, 6, GetDriveByLetter),
    SLOT(IOXUBurningEngine, 7, GetComponent),
    SLOT(IOXUDrive, 3, GetWritableMedia),
    SLOT(IOXUDrive, 4, GetDriveLetter),
    SLOT(IOXUDrive, 5, GetInquiry),
    SLOT(IOXUDrive, 6, GetState),
    SLOT(IOXUDrive, 7, Lock),
    SLOT(IOXUDrive, 8, EjectTray),
    SLOT(IOXUDiscAccess, 3, AttachDrive),
    SLOT(IOXUDiscAccess, 4, DetachDrive),
    SLOT(IOXUDiscAccess, 5, Open),
    SLOT(IOXUDiscAccess, 6, EndAccess),
    SLOT(IOXUDiscAccess, 7, GetDiscInfo),
    SLOT(IOXUDiscAccess, 8, GetMediaType),
    SLOT(IOXUDiscAccess, 9, GetFreeSectors),
    SLOT(IOXUDiscAccess, 10, GetCdInfo),
    SLOT(IOXUDiscAccess, 11, GetWriteSpeedCount),
    SLOT(IOXUDiscAccess, 12, GetWriteSpeed),
    SLOT(IOXUDiscAccess, 13, SetWriteSpeed),
    SLOT(IOXUDiscAccess, 14, Erase),
    SLOT(IOXUDiscAccess, 15, WaitEraseProgress),
    SLOT(IOXUDiscAccess, 16, GetEraseResult),
    SLOT(IOXUFormatWriter, 3, AttachDrive),
    SLOT(IOXUFormatWriter, 4, DetachDrive),
    SLOT(IOXUFormatWriter, 5, Open),
    SLOT(IOXUFormatWriter, 6, EndAccess),
    SLOT(IOXUFormatCapacity, 3, GetFreeSectors),
};

struct TableSize {
    const wchar_t* itf;
    const IID& iid;
    int slots;  // QueryInterface to the last slot
};

// In each row the count is one more than the highest slot in kSlots, so these tables all end with
// a named operation: IOXUEngine ends at EnableXvColor, slot 70, and counts 71. A count must not be
// too large, because the placeholder test would then call through whatever lies behind the table.
const TableSize kTables[] = {
    {L"IOXUEngine", IID_IOXUEngine, 71},
    {L"IOXUProjectStore", IID_IOXUProjectStore, 23},
    {L"IOXUTitleList", IID_IOXUTitleList, 26},
    {L"IOXUMediaList", IID_IOXUMediaList, 32},
    {L"IOXUMenuAuthoring", IID_IOXUMenuAuthoring, 120},
    {L"IOXUTemplateLibrary", IID_IOXUTemplateLibrary, 35},
    {L"IOXUChapterList", IID_IOXUChapterList, 18},
    {L"IOXUTimeline", IID_IOXUTimeline, 43},
    {L"IOXUTitlePlayback", IID_IOXUTitlePlayback, 54},
    {L"IOXUTitleSelection", IID_IOXUTitleSelection, 47},
    {L"IOXUAspectSource", IID_IOXUAspectSource, 16},
    {L"IOXUClipPlayback", IID_IOXUClipPlayback, 7},
    {L"IOXUDiscManager", IID_IOXUDiscManager, 15},
    {L"IOXUBurnJob", IID_IOXUBurnJob, 9},
    {L"IOXUBurningEngine", IID_IOXUBurningEngine, 8},
    {L"IOXUDrive", IID_IOXUDrive, 9},
    {L"IOXUDiscAccess", IID_IOXUDiscAccess, 17},
    {L"IOXUFormatWriter", IID_IOXUFormatWriter, 7},
    {L"IOXUFormatCapacity", IID_IOXUFormatCapacity, 4},
};

// Cuts each wide character to one byte, which is enough for the ASCII names in these tables; the
// result is used in messages only.
std::string Narrow(const std::wstring& s) { return std::string(s.begin(), s.end()); }

// Gives each test a new simulated engine, together with the objects that have to be fetched
// separately: the burning engine, a drive, disc access and a writer, reached step by step from the
// disc manager.
class EngineSlots : public testing::Test {
protected:
    void SetUp() override {
        m_sim = CSimEngine::Create();
        ComPtr<IOXUDiscManager> discs = m_sim->Get<IOXUDiscManager>();
        ComPtr<IOXUBurningEngine> burning;
        ASSERT_EQ(S_OK, discs->GetBurningEngine(burning.put()));
        ComPtr<IOXUDrive> drive;
        // Drive 0 has to exist in a newly created engine, or the set-up fails here.
        ASSERT_EQ(S_OK, burning->GetDrive(0, drive.put()));
        ComPtr<IUnknown> access, writer;
        ASSERT_EQ(S_OK, burning->GetComponent(OXUCOMP_DiscAccess, access.put()));
        ASSERT_EQ(S_OK, burning->GetComponent(OXUCOMP_BdmvWriter, writer.put()));
        // Stored as IUnknown under the interface's name, which is how Object() finds it; the map
        // keeps the objects after these locals are gone.
        m_objects[L"IOXUBurningEngine"] = ComPtr<IUnknown>(burning.get());
        m_objects[L"IOXUDrive"] = ComPtr<IUnknown>(drive.get());
        m_objects[L"IOXUDiscAccess"] = access;
        m_objects[L"IOXUFormatWriter"] = writer;
        // The capacity interface is queried from the same writer object, so the two names share
        // it.
        m_objects[L"IOXUFormatCapacity"] = writer;
        // The set-up's own engine calls are logged as well, so the log is emptied before the test
        // begins.
        m_sim->Log().Clear();
    }

    IUnknown* Object(const std::wstring& itf) {
        auto it = m_objects.find(itf);
        // A name that is not in the map, IOXUTitleList for example, is left to the engine object
        // itself. The pointer is borrowed, so the caller must not release it.
        return it != m_objects.end() ? it->second.get() : m_sim->Unknown();
    }

    ComPtr<CSimEngine> m_sim;
    // Declared after m_sim and therefore destroyed before it.
    std::map<std::wstring, ComPtr<IUnknown>> m_objects;
};

// Needs no call at all: a method added to or removed from an interface shifts the compiled slots
// behind it, and the trace names each row that no longer fits.
TEST_F(EngineSlots, EveryNamedOperationSitsAtItsSlot) {
    for (const SlotCase& c : kSlots) {
        SCOPED_TRACE(Narrow(std::wstring(c.itf) + L"::" + c.method));
        EXPECT_EQ(c.slot, c.compiled);
    }
}

// One engine serves all rows in table order, so an operation runs on whatever state the earlier
// ones left, with zero or null arguments. It has to cope with that and log itself exactly once.
TEST_F(EngineSlots, ACallThroughEachSlotReachesThatOperationOnly) {
    for (const SlotCase& c : kSlots) {
        const std::wstring name = std::wstring(c.itf) + L"::" + c.method;
        SCOPED_TRACE(Narrow(name));
        m_sim->Log().Clear();
        c.call(Object(c.itf));
        const auto& calls = m_sim->Log().Calls();
        // Also guards calls[0] below. Two entries would mean that the operation went through
        // another logged one on its way.
        ASSERT_EQ(1u, calls.size()) << Narrow(m_sim->Log().Dump());
        EXPECT_EQ(name, calls[0].Name());
        EXPECT_EQ(c.slot, calls[0].slot);
        EXPECT_FALSE(calls[0].placeholder);
    }
}

TEST_F(EngineSlots, EveryOtherSlotIsAPlaceholderThatFailsLoudly) {
    // The slots taken by named operations, grouped by interface; the others up to the table's size
    // must be placeholders.
    std::map<std::wstring, std::set<int>> named;
    for (const SlotCase& c : kSlots) named[c.itf].insert(c.slot);
    int placeholders = 0;
    for (const TableSize& t : kTables) {
        // Slots 0 to 2 are IUnknown's own and are real in every table.
        for (int slot = 3; slot < t.slots; ++slot) {
            if (named[t.itf].count(slot)) continue;
            SCOPED_TRACE(Narrow(std::wstring(t.itf) + L" slot " + std::to_wstring(slot)));
            ++placeholders;
            m_sim->Log().Clear();
            // Despite its type this holds the pointer for t.iid, since that is what QueryInterface
            // writes through put_void. Reading the table from another pointer to the same object
            // could give the table of another interface.
            ComPtr<IUnknown> itf;
            ASSERT_EQ(S_OK, Object(t.itf)->QueryInterface(t.iid, itf.put_void()));
            using Fn = HRESULT(STDMETHODCALLTYPE*)(IUnknown*);
            void** table = *reinterpret_cast<void***>(itf.get());
            // A placeholder takes the object and nothing else, so Fn has no further arguments.
            EXPECT_EQ(E_NOTIMPL, reinterpret_cast<Fn>(table[slot])(itf.get()));
            const auto& calls = m_sim->Log().Calls();
            ASSERT_EQ(1u, calls.size());
            EXPECT_TRUE(calls[0].placeholder);
            // For instance, slot 10 of IOXUEngine logs IOXUEngine::Reserved10.
            EXPECT_EQ(std::wstring(t.itf) + L"::Reserved" + std::to_wstring(slot), calls[0].Name());
        }
    }
    // The 19 tables hold 561 slots. Taking off 3 * 19 = 57 for IUnknown leaves 504, and the 247
    // rows of kSlots bring that down to 257. A different total means that a row of kSlots or a
    // size in kTables has changed, even if the loop above accepted every slot it tried.
    EXPECT_EQ(257, placeholders);
}

}  // namespace
