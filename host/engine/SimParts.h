// The interface implementations of the simulated engine. Each engine interface is its own small
// part object delegating its IUnknown to the engine, so that operations of the same name on two
// interfaces (GetCurrentTitle, GetState, the placeholders) stay apart and log under their own
// interface. The burn-side objects are separate COM objects holding a reference to the engine.
#pragma once

#include "host/engine/SimEngine.h"

namespace rf::sim {

// A name is enough here, because RunPass takes the plan by const reference and a reference needs
// no complete type. Code that reads the plan's fields needs the full definition.
struct SimDiscPlan;  // SimBurnParts.cpp

// Common ground of the two kinds of object below: parts that share the engine's identity and
// burn-side objects that count their own references. It counts nothing itself, so how the engine
// is kept alive is left to the derived template or class. Both inherit it protected, which keeps
// these helpers out of reach of a caller holding the object.
class CSimPartBase {
protected:
    // Only the pointer to the name is stored, so the text must outlive the object. The
    // constructors in this header pass string literals, which last as long as the program.
    CSimPartBase(CSimEngine& engine, const wchar_t* interfaceName) : m_engine(engine), m_interface(interfaceName) {}

    // The arguments become text before the engine is asked, so they are formatted even when a
    // scripted answer follows. An empty result means the operation should go on; a filled one is
    // the answer to return. Test for presence and not for the value, since a scripted 0 (S_OK for
    // an HRESULT) is an answer too.
    template <class... Args> std::optional<LONGLONG> Enter(int slot, const wchar_t* method, const Args&... args) {
        return m_engine.Enter(m_interface, slot, method, FormatArgs(args...));
    }
    // Same as Enter, but with the interface name given per call. An object that implements two
    // interfaces has just one m_interface, so a method of its second interface would otherwise be
    // logged under the name of the first.
    template <class... Args>
    std::optional<LONGLONG> EnterAs(const wchar_t* interfaceName, int slot, const wchar_t* method, const Args&... args) {
        return m_engine.Enter(interfaceName, slot, method, FormatArgs(args...));
    }
    // The slot number alone is ambiguous, because slot 3 is a placeholder on several interfaces.
    // The interface name passed along tells them apart.
    HRESULT Placeholder(int slot) { return m_engine.Placeholder(m_interface, slot); }
    // Asks the engine on each call and keeps no reference to the project, so the parts work on the
    // project the engine holds at that moment.
    CSimProject& P() { return m_engine.Project(); }

    // A plain reference that adds nothing to the engine's count. CSimObject pairs it with AddRef
    // and Release; CSimPart does not, so a part must not be used once the engine is gone.
    CSimEngine& m_engine;
    const wchar_t* m_interface;
};

// An interface of the engine object: its IUnknown is the engine's.
template <class I> class CSimPart : public I, protected CSimPartBase {
public:
    // Takes no reference on the engine, unlike CSimObject. A part stored inside the engine that
    // held one would keep the engine's count from ever reaching zero. The constructor calls
    // nothing on the engine either, so a part can be built while the engine itself is still under
    // construction.
    CSimPart(CSimEngine& engine, const wchar_t* interfaceName) : CSimPartBase(engine, interfaceName) {}
    // COM expects a query for IUnknown to give the same pointer whichever interface of an object
    // is asked. Sending the query to the engine from every part keeps that rule and gives all
    // parts the same set of reachable interfaces.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return m_engine.QueryInterface(iid, out); }
    // Counts the engine and not the part. A client holding one counted pointer to the title list
    // and one to the chapter list holds two references on a single count, and both must be
    // released.
    ULONG STDMETHODCALLTYPE AddRef() override { return m_engine.AddRef(); }
    // Can end the engine's life when it drops the last reference, and with it the life of a part
    // the engine owns. Nothing in a part may be touched after such a call.
    ULONG STDMETHODCALLTYPE Release() override { return m_engine.Release(); }
};

// Reference counting of the separate burn-side objects; each keeps the engine alive.
class CSimObject : protected CSimPartBase {
protected:
    // The reference taken here is given back in the destructor, so a client may release its engine
    // pointers first and still use a drive or writer it holds. The object starts with its own
    // count at 1, and that first reference belongs to whoever created it.
    CSimObject(CSimEngine& engine, const wchar_t* interfaceName) : CSimPartBase(engine, interfaceName) { engine.AddRef(); }
    // Virtual because DoRelease deletes through this base class, and the derived object has to be
    // destroyed in full. Being protected, it also stops outside code from deleting a counted
    // object directly. Releasing the engine may destroy it, so m_engine must not be used after
    // this call.
    virtual ~CSimObject() { m_engine.Release(); }
    // Returns the count after the increment. A new object stands at 1, so the first call gives 2.
    ULONG DoAddRef() { return ++m_refs; }
    ULONG DoRelease() {
        // The new count is kept in a local because m_refs no longer exists after the delete below.
        // The atomic decrement also makes sure that just one of several releasing threads sees 0.
        const ULONG n = --m_refs;
        // Requires that the object was created with new. For example, creation gives 1, AddRef 2,
        // one Release 1 and the next Release 0, which deletes it here. Derived Release methods
        // must do nothing with the object after DoRelease returns.
        if (n == 0) delete this;
        return n;
    }

private:
    // Starts at 1 and not 0, so code that creates an object and hands it straight to a client
    // needs no further AddRef. Code that gets the client's pointer through QueryInterface has to
    // release this first reference afterwards.
    std::atomic<ULONG> m_refs{1};
};

// The number is used twice: pasted into the method name and passed as the slot, so SIM_RESERVED(3)
// defines Reserved3 and reports slot 3. Slots 0 to 2 are the three IUnknown methods, which is why
// numbering starts at 3. Because of override, a number the interface doesn't reserve fails to
// compile. Named methods fill the gaps: in CSimCorePart three of them stand between 6 and 10 and
// take slots 7, 8 and 9.
#define SIM_RESERVED(slot) \
    HRESULT STDMETHODCALLTYPE Reserved##slot() override { return Placeholder(slot); }

// Logs the call; a scripted answer returns at once, before the operation does anything.
#define SIM_ENTER(slot, method, ...)                                          \
    if (auto rf_scripted_ = Enter(slot, L"" #method, ##__VA_ARGS__)) \
    return ::rf::sim::ScriptedValue { *rf_scripted_ }
// Like SIM_ENTER, it belongs at the very top of a method, because work done before it would also
// happen for a scripted call. Interface and method are written as bare names and made into wide
// strings by the macro. ScriptedValue has to convert to whatever the method returns, be it an
// HRESULT, a count or a bitmap handle. The macro ends in an open return statement, so the caller
// supplies the semicolon, and an else written after it would attach to the hidden if.
#define SIM_ENTER_AS(itf, slot, method, ...)                                               \
    if (auto rf_scripted_ = EnterAs(L"" #itf, slot, L"" #method, ##__VA_ARGS__)) \
    return ::rf::sim::ScriptedValue { *rf_scripted_ }

// Covers settings of the project as a whole: file list, work folder, disc type, TV system, video
// format and size figures. Like the other parts it has no fields, so whatever a setter is given
// must be kept outside the part for the matching getter to find it.
class CSimCorePart final : public CSimPart<IOXUEngine> {
public:
    explicit CSimCorePart(CSimEngine& engine) : CSimPart(engine, L"IOXUEngine") {}
    SIM_RESERVED(3) SIM_RESERVED(4) SIM_RESERVED(5) SIM_RESERVED(6)
    HRESULT STDMETHODCALLTYPE SetFileList(LONG count, LPCWSTR* entries) override;
    // Returns the count itself and not an HRESULT, so a scripted answer for this method is read as
    // a number of files. The same holds for the other LONG and LONGLONG getters here, such as
    // GetDiscType and GetRequiredSize.
    LONG STDMETHODCALLTYPE GetFileCount() override;
    HRESULT STDMETHODCALLTYPE GetFileEntry(LONG index, LPWSTR buffer, LONG capacity) override;
    SIM_RESERVED(10) SIM_RESERVED(11) SIM_RESERVED(12)
    HRESULT STDMETHODCALLTYPE SetWorkFolder(LPCWSTR folder) override;
    HRESULT STDMETHODCALLTYPE GetWorkFolder(LPWSTR folder) override;
    SIM_RESERVED(15) SIM_RESERVED(16) SIM_RESERVED(17) SIM_RESERVED(18) SIM_RESERVED(19) SIM_RESERVED(20)
    HRESULT STDMETHODCALLTYPE SetDiscType(LONG discType) override;
    // Hands the value back directly, while GetVideoFormat fills a caller's structure and uses its
    // return value for the status. Scripting this getter therefore replaces the value, whereas
    // scripting GetVideoFormat returns a status and leaves the structure as the caller passed it.
    LONG STDMETHODCALLTYPE GetDiscType() override;
    HRESULT STDMETHODCALLTYPE SetTvSystem(LONG tvSystem) override;
    LONG STDMETHODCALLTYPE GetTvSystem() override;
    SIM_RESERVED(25) SIM_RESERVED(26) SIM_RESERVED(27) SIM_RESERVED(28) SIM_RESERVED(29) SIM_RESERVED(30)
    SIM_RESERVED(31)
    HRESULT STDMETHODCALLTYPE SetVideoFormat(const VideoFormat* format) override;
    HRESULT STDMETHODCALLTYPE GetVideoFormat(VideoFormat* format) override;
    LONGLONG STDMETHODCALLTYPE GetProjectDuration() override;
    LONGLONG STDMETHODCALLTYPE GetRequiredSize() override;
    LONGLONG STDMETHODCALLTYPE GetTitleDataSize() override;
    SIM_RESERVED(37) SIM_RESERVED(38) SIM_RESERVED(39) SIM_RESERVED(40)
    HRESULT STDMETHODCALLTYPE FileListChanged() override;
    SIM_RESERVED(42) SIM_RESERVED(43) SIM_RESERVED(44) SIM_RESERVED(45) SIM_RESERVED(46) SIM_RESERVED(47)
    SIM_RESERVED(48) SIM_RESERVED(49) SIM_RESERVED(50)
    HRESULT STDMETHODCALLTYPE SetSubtitleOption(BOOL enable) override;
    SIM_RESERVED(52) SIM_RESERVED(53) SIM_RESERVED(54) SIM_RESERVED(55) SIM_RESERVED(56) SIM_RESERVED(57)
    SIM_RESERVED(58) SIM_RESERVED(59) SIM_RESERVED(60) SIM_RESERVED(61) SIM_RESERVED(62)
    HRESULT STDMETHODCALLTYPE SetActive(BOOL active) override;
    LONGLONG STDMETHODCALLTYPE GetSlideshowSize() override;
    LONGLONG STDMETHODCALLTYPE GetSlideshowSizeLimit() override;
    LONGLONG STDMETHODCALLTYPE GetMenuSize() override;
    LONGLONG STDMETHODCALLTYPE GetMenuSizeLimit() override;
    LONG STDMETHODCALLTYPE GetHardwareEncoders(LONG flag) override;
    HRESULT STDMETHODCALLTYPE SelectHardwareEncoder(LONG encoder, LONG flag) override;
    HRESULT STDMETHODCALLTYPE EnableXvColor(BOOL enable) override;
};

// Opens projects and exchanges setting records. GetOldDiscSetting fills a ProjectDiscSettingV1,
// while WriteDiscSetting and ReadDiscSetting work by id, so the two record types must not be
// mixed.
class CSimProjectStorePart final : public CSimPart<IOXUProjectStore> {
public:
    explicit CSimProjectStorePart(CSimEngine& engine) : CSimPart(engine, L"IOXUProjectStore") {}
    SIM_RESERVED(3) SIM_RESERVED(4) SIM_RESERVED(5) SIM_RESERVED(6)
    HRESULT STDMETHODCALLTYPE OpenProject(LPCWSTR path) override;
    HRESULT STDMETHODCALLTYPE NotifyDefaultSetting() override;
    SIM_RESERVED(9)
    HRESULT STDMETHODCALLTYPE Flush(LONG flag) override;
    SIM_RESERVED(11)
    HRESULT STDMETHODCALLTYPE GetOldDiscSetting(ProjectDiscSettingV1* record) override;
    SIM_RESERVED(13) SIM_RESERVED(14) SIM_RESERVED(15)
    LONG STDMETHODCALLTYPE GetEntryCount() override;
    HRESULT STDMETHODCALLTYPE GetEntry(LONG index, ProjectStoreEntry* entry) override;
    HRESULT STDMETHODCALLTYPE SetCallerInfo(LPCWSTR productName, LPCWSTR version) override;
    // The size travels with the record, and ReadDiscSetting gives a size back in the same way. A
    // change to the layout of ProjectDiscSetting therefore also changes the size that callers pass
    // and expect.
    HRESULT STDMETHODCALLTYPE WriteDiscSetting(LONG id, const ProjectDiscSetting* record, LONG size) override;
    // Gives back a pointer through record instead of filling a structure of the caller's, unlike
    // GetOldDiscSetting. A scripted answer returns before either output is written, so a script
    // that answers S_OK leaves both as the caller set them.
    HRESULT STDMETHODCALLTYPE ReadDiscSetting(LONG id, void** record, LONG* size) override;
    LONG STDMETHODCALLTYPE HasMenuData(LPCWSTR path) override;
    HRESULT STDMETHODCALLTYPE QueryFile(LPCWSTR path, LONG* mode, LONG flag) override;
};

// Addresses titles by number, while the first-play file has calls of its own that take no title
// number. Since titles are named by number, a caller that keeps one across RemoveTitle or
// MoveTitle has to check that it still means the same title.
class CSimTitleListPart final : public CSimPart<IOXUTitleList> {
public:
    explicit CSimTitleListPart(CSimEngine& engine) : CSimPart(engine, L"IOXUTitleList") {}
    HRESULT STDMETHODCALLTYPE SetFirstPlayFile(LPCWSTR path, LONG mode) override;
    HRESULT STDMETHODCALLTYPE GetFirstPlayFile(LPWSTR buffer, LONG capacity) override;
    HRESULT STDMETHODCALLTYPE ClearFirstPlayFile() override;
    LONGLONG STDMETHODCALLTYPE GetFirstPlayDuration() override;
    HRESULT STDMETHODCALLTYPE RemoveTitle(LONG title) override;
    LONG STDMETHODCALLTYPE GetTitleCount() override;
    LONGLONG STDMETHODCALLTYPE GetThumbnailHint(LONG title) override;
    HRESULT STDMETHODCALLTYPE SetTitleName(LONG title, LPCWSTR name) override;
    HRESULT STDMETHODCALLTYPE GetTitleName(LONG title, LPWSTR buffer, LONG capacity) override;
    HRESULT STDMETHODCALLTYPE GetTitleInfo(LONG title, TitleInfo* info) override;
    HRESULT STDMETHODCALLTYPE SetTitleInfo(LONG title, const TitleInfo* info) override;
    LONG STDMETHODCALLTYPE GetTitleKind(LONG title) override;
    HRESULT STDMETHODCALLTYPE GetTitleVideoFormat(LONG title, VideoFormat* format) override;
    HRESULT STDMETHODCALLTYPE SetTitleVideoFormat(LONG title, const VideoFormat* format) override;
    LONG STDMETHODCALLTYPE GetTitle(LONG title, LONG kind) override;
    SIM_RESERVED(18)
    HRESULT STDMETHODCALLTYPE MoveTitle(LONG from, LONG to) override;
    SIM_RESERVED(20) SIM_RESERVED(21) SIM_RESERVED(22)
    HRESULT STDMETHODCALLTYPE LoadFileAsTitles(LPCWSTR path, LONG* option, LONG flag, LONG keepMenu) override;
    // The context pointer is handed over along with the function so that the callback can find its
    // owner. The part has no field for either, so the pair has to be stored together outside it.
    HRESULT STDMETHODCALLTYPE SetLoadCallback(OXUTitleLoadCallback callback, void* context) override;
    LONGLONG STDMETHODCALLTYPE GetTitleDuration(LONG title) override;
};

// Imports files and handles the thumbnails and subtitles of the items. Progress and snapshots have
// separate callbacks with different function types, so one can't be registered in place of the
// other.
class CSimMediaListPart final : public CSimPart<IOXUMediaList> {
public:
    explicit CSimMediaListPart(CSimEngine& engine) : CSimPart(engine, L"IOXUMediaList") {}
    SIM_RESERVED(3)
    HRESULT STDMETHODCALLTYPE ImportFile(LPCWSTR path, LONG flag, LONG mode) override;
    SIM_RESERVED(5) SIM_RESERVED(6) SIM_RESERVED(7)
    HRESULT STDMETHODCALLTYPE SetItemWide(LONG item, LONG wide) override;
    LONG STDMETHODCALLTYPE GetItemCount() override;
    SIM_RESERVED(10) SIM_RESERVED(11) SIM_RESERVED(12) SIM_RESERVED(13) SIM_RESERVED(14) SIM_RESERVED(15)
    SIM_RESERVED(16) SIM_RESERVED(17) SIM_RESERVED(18) SIM_RESERVED(19) SIM_RESERVED(20)
    HRESULT STDMETHODCALLTYPE SetTitleSubtitle(LONG title, LONG subtitleIndex, LONG mode, LPCWSTR path) override;
    SIM_RESERVED(22)
    HRESULT STDMETHODCALLTYPE SetProgressCallback(OXUMediaProgressCallback callback, void* context) override;
    HRESULT STDMETHODCALLTYPE SetItemThumbnail(LONG title, LONGLONG thumbnail, LONGLONG position) override;
    HRESULT STDMETHODCALLTYPE ResetItem(LONG item, LONG a, LONG b) override;
    // Has two results: the bitmap as the return value and the position through the pointer. A
    // scripted answer supplies just the first, as a handle value, and leaves the position
    // unwritten.
    HBITMAP STDMETHODCALLTYPE GetItemInfo(LONG item, LONGLONG* position) override;
    LONGLONG STDMETHODCALLTYPE RenderItemThumbnail(LONG title, LONGLONG position, LONG flag) override;
    HRESULT STDMETHODCALLTYPE GetSubtitleInfo(LONG item, LONG* first, LONG* dvdType, LPWSTR path) override;
    HRESULT STDMETHODCALLTYPE ResetTitleSubtitle(LONG title) override;
    HRESULT STDMETHODCALLTYPE SetItemThumbnailPos(LONG title, LONGLONG position, BOOL allowRender) override;
    HRESULT STDMETHODCALLTYPE SetSnapshotCallback(OXUSnapshotCallback callback, void* context) override;
};

// The largest of the parts, joining view setup, page editing, background jobs and page navigation.
// Pages are addressed by a menu and page pair of 64-bit values, both of which GetCurrentPage and
// FindChapterPage return through pointers. Keep the two in that order, since both are LONGLONG and
// the compiler accepts them swapped.
class CSimMenuAuthoringPart final : public CSimPart<IOXUMenuAuthoring> {
public:
    explicit CSimMenuAuthoringPart(CSimEngine& engine) : CSimPart(engine, L"IOXUMenuAuthoring") {}
    HRESULT STDMETHODCALLTYPE SetupView(HWND window, const RECT* rect, LONG menuMode, LONG flag) override;
    HRESULT STDMETHODCALLTYPE EndSetup() override;
    SIM_RESERVED(5) SIM_RESERVED(6)
    HRESULT STDMETHODCALLTYPE SelectView(LONG mode) override;
    SIM_RESERVED(8) SIM_RESERVED(9) SIM_RESERVED(10) SIM_RESERVED(11)
    LONG STDMETHODCALLTYPE GetMenuMode() override;
    SIM_RESERVED(13)
    HRESULT STDMETHODCALLTYPE SetMenuFlags(ULONGLONG flags) override;
    ULONGLONG STDMETHODCALLTYPE GetMenuFlags() override;
    SIM_RESERVED(16) SIM_RESERVED(17) SIM_RESERVED(18)
    HRESULT STDMETHODCALLTYPE FindChapterPage(LONG title, LONG chapter, LONGLONG* menu, LONGLONG* page) override;
    HRESULT STDMETHODCALLTYPE GetCurrentPage(LONGLONG* menu, LONGLONG* page) override;
    LONG STDMETHODCALLTYPE GetPageCount(LONGLONG menu) override;
    HRESULT STDMETHODCALLTYPE GetPageName(LONGLONG menu, LONGLONG page, LPWSTR buffer, LONG capacity) override;
    HRESULT STDMETHODCALLTYPE SetPageName(LONGLONG menu, LONGLONG page, LPCWSTR text, LONG flag) override;
    SIM_RESERVED(24) SIM_RESERVED(25) SIM_RESERVED(26) SIM_RESERVED(27) SIM_RESERVED(28) SIM_RESERVED(29)
    SIM_RESERVED(30) SIM_RESERVED(31) SIM_RESERVED(32)
    HRESULT STDMETHODCALLTYPE ResetTitleMenus() override;
    SIM_RESERVED(34)
    HRESULT STDMETHODCALLTYPE SetCurrentPage(LONGLONG menu, LONGLONG page) override;
    HRESULT STDMETHODCALLTYPE SetPageMusic(LONGLONG menu, LONGLONG page, const MenuMusicInfo* music, LONG applyToAll) override;
    HRESULT STDMETHODCALLTYPE GetPageMusic(LONGLONG menu, LONGLONG page, MenuMusicInfo* music) override;
    HRESULT STDMETHODCALLTYPE ClearPageMusic(LONGLONG menu, LONGLONG page, LONG flag) override;
    SIM_RESERVED(39) SIM_RESERVED(40) SIM_RESERVED(41) SIM_RESERVED(42)
    HRESULT STDMETHODCALLTYPE SelectButton(LONG mode, LONG title, LONG chapter) override;
    SIM_RESERVED(44)
    HRESULT STDMETHODCALLTYPE SyncTitles() override;
    SIM_RESERVED(46) SIM_RESERVED(47)
    LONGLONG STDMETHODCALLTYPE GetMenuDuration() override;
    HRESULT STDMETHODCALLTYPE CommitPages(LONG flag) override;
    SIM_RESERVED(50) SIM_RESERVED(51) SIM_RESERVED(52) SIM_RESERVED(53) SIM_RESERVED(54) SIM_RESERVED(55)
    SIM_RESERVED(56)
    HRESULT STDMETHODCALLTYPE SetAutoMenuTimeout(LONG enabled, LONG value) override;
    HRESULT STDMETHODCALLTYPE GetAutoMenuTimeout(LONG* enabled, LONG* value) override;
    SIM_RESERVED(59) SIM_RESERVED(60)
    HRESULT STDMETHODCALLTYPE SuspendUpdates(LONG resume) override;
    SIM_RESERVED(62) SIM_RESERVED(63) SIM_RESERVED(64) SIM_RESERVED(65)
    LONG STDMETHODCALLTYPE HasPageCollision() override;
    HRESULT STDMETHODCALLTYPE GetPageInfo(LONGLONG menu, LONGLONG page, MenuPageInfo* info, LONG flag) override;
    HRESULT STDMETHODCALLTYPE SetDiscNaviSetting(LONG group, LONG index, const DiscNaviSetting* entry) override;
    HRESULT STDMETHODCALLTYPE GetDiscNaviSetting(LONG group, LONG index, DiscNaviSetting* entry) override;
    SIM_RESERVED(70) SIM_RESERVED(71) SIM_RESERVED(72)
    HBITMAP STDMETHODCALLTYPE GetPageThumbnail(LONGLONG menu, LONGLONG page, const SIZE* box) override;
    SIM_RESERVED(74) SIM_RESERVED(75) SIM_RESERVED(76) SIM_RESERVED(77) SIM_RESERVED(78) SIM_RESERVED(79)
    SIM_RESERVED(80) SIM_RESERVED(81) SIM_RESERVED(82)
    HRESULT STDMETHODCALLTYPE StartPendingJob() override;
    // Work is started by one call and followed by others: GetJobPercent and IsJobDone answer with
    // plain LONG values. A script that fakes progress thus has to answer these queries separately,
    // as an answer to one has no effect on the other.
    HRESULT STDMETHODCALLTYPE CancelJob() override;
    LONG STDMETHODCALLTYPE GetJobPercent() override;
    SIM_RESERVED(86)
    LONG STDMETHODCALLTYPE IsJobDone() override;
    HRESULT STDMETHODCALLTYPE SetupFullScreenView(HWND window, const RECT* rect, LONG menuMode) override;
    HRESULT STDMETHODCALLTYPE CloseView() override;
    HRESULT STDMETHODCALLTYPE SetViewWindow(HWND window, const RECT* rect) override;
    HRESULT STDMETHODCALLTYPE ShowView(BOOL show) override;
    HRESULT STDMETHODCALLTYPE Redraw(LONG mode) override;
    HRESULT STDMETHODCALLTYPE SetSafeZone(BOOL show) override;
    HRESULT STDMETHODCALLTYPE SetPreviewQuality(LONG quality) override;
    HRESULT STDMETHODCALLTYPE SetPlayMode(LONG mode) override;
    HRESULT STDMETHODCALLTYPE SetEventCallback(OXUMenuEventCallback callback, void* context) override;
    HRESULT STDMETHODCALLTYPE SetCallback2(OXUMenuEventCallback callback, void* context) override;
    HRESULT STDMETHODCALLTYPE SetCallback3(OXUMenuEventCallback callback, void* context) override;
    HRESULT STDMETHODCALLTYPE Apply() override;
    HRESULT STDMETHODCALLTYPE SetMotionState(LONG state) override;
    LONG STDMETHODCALLTYPE HasPendingJob() override;
    // The structure comes first and the page pair after it, the reverse of GetPageInfo.
    // IOXUTemplateLibrary has a method of the same name that takes a selector instead of a page.
    HRESULT STDMETHODCALLTYPE GetPageTemplateInfo(MenuPageTemplateInfo* info, LONGLONG menu, LONGLONG page) override;
    HRESULT STDMETHODCALLTYPE LoadTemplateFolder(LPCWSTR folder, LONG templateIndex, LONG layoutIndex, BOOL allPages) override;
    HRESULT STDMETHODCALLTYPE GetPageDuration(LONGLONG menu, LONGLONG page, LONGLONG* duration) override;
    HRESULT STDMETHODCALLTYPE GetPageMotionDuration(LONGLONG menu, LONGLONG page, LONGLONG* duration) override;
    HRESULT STDMETHODCALLTYPE SetPageMotionDuration(LONGLONG menu, LONGLONG page, LONGLONG duration) override;
    HRESULT STDMETHODCALLTYPE GetHighlightedButton(LONG* kind, LONG* title, LONG* chapter) override;
    HRESULT STDMETHODCALLTYPE GetSelectedButtons(LONG* count, OXUButtonEntry* entries) override;
    HRESULT STDMETHODCALLTYPE GetObjectText(LONG keyA, LONG keyB, LPWSTR text) override;
    HRESULT STDMETHODCALLTYPE GetObjectInfo(LONG keyA, LONG keyB, DiscNaviItem* item) override;
    HRESULT STDMETHODCALLTYPE SetObjectInfo(LONG keyA, LONG keyB, const DiscNaviItem* item, LONG flag) override;
    HRESULT STDMETHODCALLTYPE GetPageObjectInfo(LONGLONG menu, LONGLONG page, DiscNaviItem* item) override;
    HRESULT STDMETHODCALLTYPE SetPageObjectInfo(LONGLONG menu, LONGLONG page, const DiscNaviItem* item, LONG flag) override;
    HRESULT STDMETHODCALLTYPE AlignAll(LONG mode) override;
    HRESULT STDMETHODCALLTYPE GetPlaybackLocation(LONG* domain, LONG* title, LONG* chapter) override;
    HRESULT STDMETHODCALLTYPE PrepareDiscPlayback() override;
    HRESULT STDMETHODCALLTYPE FirstPage() override;
    HRESULT STDMETHODCALLTYPE PrevPage() override;
    HRESULT STDMETHODCALLTYPE NextPage() override;

private:
    // Not part of the interface, so it has no slot and clients can't call it. It takes a page
    // without a menu, unlike SetCurrentPage, so the menu has to come from somewhere other than its
    // argument.
    HRESULT ShowPage(LONGLONG page);
};

// Addresses templates by a category and an index within it, so an index means nothing without its
// category. Code walking the library asks for GetCategoryCount first and then GetTemplateCount for
// each category.
class CSimTemplateLibraryPart final : public CSimPart<IOXUTemplateLibrary> {
public:
    explicit CSimTemplateLibraryPart(CSimEngine& engine) : CSimPart(engine, L"IOXUTemplateLibrary") {}
    LONG STDMETHODCALLTYPE GetCategoryCount() override;
    HRESULT STDMETHODCALLTYPE GetCategoryName(LONG category, LPWSTR buffer, LONG capacity, LONG variant) override;
    SIM_RESERVED(5) SIM_RESERVED(6)
    LONG STDMETHODCALLTYPE GetTemplateCount(LONG category) override;
    LONGLONG STDMETHODCALLTYPE GetDefaultButtons(LONG category, LONG index) override;
    SIM_RESERVED(9) SIM_RESERVED(10) SIM_RESERVED(11)
    HRESULT STDMETHODCALLTYPE GetPageTemplateInfo(MenuPageTemplateInfo* info, LONG selector) override;
    HRESULT STDMETHODCALLTYPE SelectTemplate(LONG category, LONG index, LONGLONG buttons, LONG mode) override;
    SIM_RESERVED(14) SIM_RESERVED(15) SIM_RESERVED(16) SIM_RESERVED(17)
    LONG STDMETHODCALLTYPE CheckTemplate(LONG category, LONG index, LONGLONG buttons) override;
    SIM_RESERVED(19) SIM_RESERVED(20) SIM_RESERVED(21) SIM_RESERVED(22)
    HRESULT STDMETHODCALLTYPE ReapplyTemplate(LONG a, LONG b, LONG mode, LONG c) override;
    HRESULT STDMETHODCALLTYPE GetCategoryKey(LONG category, LPWSTR buffer) override;
    HRESULT STDMETHODCALLTYPE GetTemplateFiles(LONG category, LONG index, MenuTemplateFiles* files) override;
    HRESULT STDMETHODCALLTYPE GetTemplateMedia(LONG category, LONG index, MenuTemplateMedia* media) override;
    HRESULT STDMETHODCALLTYPE GetTemplateFlag(LONG category, LONG index, LONG* flag) override;
    HRESULT STDMETHODCALLTYPE GetTemplateInfo(MenuPageTemplateInfo* info, LONG category, LONG index, LONG a, LONG b) override;
    HRESULT STDMETHODCALLTYPE GetTemplatePath(LONG category, LONG index, LPWSTR buffer) override;
    HRESULT STDMETHODCALLTYPE GetButtonsPerPage(LONGLONG* count, LONG flag) override;
    HRESULT STDMETHODCALLTYPE RefreshCategory(LONG category) override;
    HRESULT STDMETHODCALLTYPE DeleteTemplate(LONG category, LONG index) override;
    HRESULT STDMETHODCALLTYPE SaveTemplateToFolder(LONG category, LONG index, LPCWSTR folder) override;
    HRESULT STDMETHODCALLTYPE SetCallback(OXUTemplateCallback callback, void* context) override;
};

// Chapters are addressed by title and chapter number together. GetChapterTime and GetChapterAt go
// in opposite directions, from chapter to time and from time to chapter, so a change to how one
// treats chapter boundaries has to be matched in the other.
class CSimChapterListPart final : public CSimPart<IOXUChapterList> {
public:
    explicit CSimChapterListPart(CSimEngine& engine) : CSimPart(engine, L"IOXUChapterList") {}
    SIM_RESERVED(3) SIM_RESERVED(4)
    LONG STDMETHODCALLTYPE GetChapterCount(LONG title) override;
    SIM_RESERVED(6) SIM_RESERVED(7) SIM_RESERVED(8)
    HRESULT STDMETHODCALLTYPE SetChapterName(LONG title, LONG chapter, LPCWSTR name) override;
    HRESULT STDMETHODCALLTYPE GetChapterName(LONG title, LONG chapter, LPWSTR buffer, LONG capacity) override;
    LONGLONG STDMETHODCALLTYPE GetChapterTime(LONG title, LONG chapter) override;
    SIM_RESERVED(12) SIM_RESERVED(13)
    HRESULT STDMETHODCALLTYPE SetChapterThumbnail(LONG title, LONG chapter, LONGLONG position) override;
    HBITMAP STDMETHODCALLTYPE GetChapterThumbnail(LONG title, LONG chapter, LONGLONG* position) override;
    LONG STDMETHODCALLTYPE GetChapterAt(LONG title, LONGLONG time) override;
    HRESULT STDMETHODCALLTYPE RemoveChapter(LONG title, LONG chapter) override;
};

// Works through a handle that its calls take as first argument, except for GetCount and the
// placeholders. Slides and clips are numbered within that handle.
class CSimTimelinePart final : public CSimPart<IOXUTimeline> {
public:
    explicit CSimTimelinePart(CSimEngine& engine) : CSimPart(engine, L"IOXUTimeline") {}
    SIM_RESERVED(3)
    LONG STDMETHODCALLTYPE GetCount() override;
    SIM_RESERVED(5) SIM_RESERVED(6) SIM_RESERVED(7)
    LONG STDMETHODCALLTYPE GetFirstSlide(LONG handle) override;
    SIM_RESERVED(9) SIM_RESERVED(10) SIM_RESERVED(11)
    LONG STDMETHODCALLTYPE GetClipCount(LONG handle) override;
    SIM_RESERVED(13)
    HRESULT STDMETHODCALLTYPE GetSlideSourcePath(LONG handle, LONG slide, LPWSTR buffer, LONG capacity) override;
    SIM_RESERVED(15) SIM_RESERVED(16) SIM_RESERVED(17)
    LONGLONG STDMETHODCALLTYPE GetClipDuration(LONG handle, LONG clip) override;
    HRESULT STDMETHODCALLTYPE SetSlideRotation(LONG handle, LONG slide, LONG code) override;
    SIM_RESERVED(20) SIM_RESERVED(21) SIM_RESERVED(22) SIM_RESERVED(23)
    HRESULT STDMETHODCALLTYPE SetSlidePath(LONG handle, LONG slide, LPCWSTR path) override;
    // Separate from GetSlideSourcePath, which has the same parameters in another slot. The two are
    // logged under their own names, so a script for one doesn't answer the other.
    HRESULT STDMETHODCALLTYPE GetSlidePath(LONG handle, LONG slide, LPWSTR buffer, LONG capacity) override;
    SIM_RESERVED(26) SIM_RESERVED(27) SIM_RESERVED(28) SIM_RESERVED(29) SIM_RESERVED(30)
    HRESULT STDMETHODCALLTYPE GetTitleTiming(LONG handle, LONGLONG* first, LONGLONG* second, LONGLONG* gap) override;
    SIM_RESERVED(32) SIM_RESERVED(33) SIM_RESERVED(34) SIM_RESERVED(35) SIM_RESERVED(36) SIM_RESERVED(37)
    SIM_RESERVED(38) SIM_RESERVED(39)
    HRESULT STDMETHODCALLTYPE SetSlideShowThumbnail(LONG handle, HBITMAP bitmap) override;
    HBITMAP STDMETHODCALLTYPE GetSlideShowThumbnail(LONG handle) override;
    HRESULT STDMETHODCALLTYPE SelectClip(LONG handle, LONG index) override;
};

// Slots 3 to 30 are placeholders, so the first named method, SetSubtitleMode, is slot 31. Its
// GetCurrentTitle has the same signature as the one in IOXUTitleSelection. In a class derived from
// both interfaces a single override would serve both, and the log could not tell which was called.
class CSimTitlePlaybackPart final : public CSimPart<IOXUTitlePlayback> {
public:
    explicit CSimTitlePlaybackPart(CSimEngine& engine) : CSimPart(engine, L"IOXUTitlePlayback") {}
    SIM_RESERVED(3) SIM_RESERVED(4) SIM_RESERVED(5) SIM_RESERVED(6) SIM_RESERVED(7) SIM_RESERVED(8)
    SIM_RESERVED(9) SIM_RESERVED(10) SIM_RESERVED(11) SIM_RESERVED(12) SIM_RESERVED(13) SIM_RESERVED(14)
    SIM_RESERVED(15) SIM_RESERVED(16) SIM_RESERVED(17) SIM_RESERVED(18) SIM_RESERVED(19) SIM_RESERVED(20)
    SIM_RESERVED(21) SIM_RESERVED(22) SIM_RESERVED(23) SIM_RESERVED(24) SIM_RESERVED(25) SIM_RESERVED(26)
    SIM_RESERVED(27) SIM_RESERVED(28) SIM_RESERVED(29) SIM_RESERVED(30)
    HRESULT STDMETHODCALLTYPE SetSubtitleMode(LONG mode, LONG stream, LONG extra) override;
    HRESULT STDMETHODCALLTYPE Play() override;
    HRESULT STDMETHODCALLTYPE Pause() override;
    HRESULT STDMETHODCALLTYPE Stop() override;
    HRESULT STDMETHODCALLTYPE PlayChapter(LONG title, LONG chapter, LONG a, LONG b) override;
    HRESULT STDMETHODCALLTYPE PlayFirstPlay(LONG a, LONG b) override;
    HRESULT STDMETHODCALLTYPE CloseTitle() override;
    HRESULT STDMETHODCALLTYPE CloseChapter() override;
    HRESULT STDMETHODCALLTYPE CloseFirstPlay() override;
    HRESULT STDMETHODCALLTYPE SetRate(float rate) override;
    HRESULT STDMETHODCALLTYPE Seek(LONGLONG position) override;
    HRESULT STDMETHODCALLTYPE PrevChapter() override;
    HRESULT STDMETHODCALLTYPE NextChapter() override;
    LONG STDMETHODCALLTYPE GetState() override;
    LONGLONG STDMETHODCALLTYPE GetPosition() override;
    LONGLONG STDMETHODCALLTYPE GetDuration() override;
    LONGLONG STDMETHODCALLTYPE GetTitleTime() override;
    LONG STDMETHODCALLTYPE GetCurrentTitle() override;
    LONG STDMETHODCALLTYPE GetCurrentChapter() override;
    LONG STDMETHODCALLTYPE IsActive() override;
    HRESULT STDMETHODCALLTYPE ShowVideo(BOOL show) override;
    HRESULT STDMETHODCALLTYPE SetVideoWindow(HWND window, const RECT* rect) override;
    HRESULT STDMETHODCALLTYPE SetEventCallback(OXUPlaybackEventCallback callback, void* context) override;
};

// Nearly all placeholders. Counting the gaps gives slot 4 for ResolveMissingFile, 21 and 22 for
// the current-title pair, 42 for Prepare and 46 for ConvertToVideo.
class CSimTitleSelectionPart final : public CSimPart<IOXUTitleSelection> {
public:
    explicit CSimTitleSelectionPart(CSimEngine& engine) : CSimPart(engine, L"IOXUTitleSelection") {}
    SIM_RESERVED(3)
    HRESULT STDMETHODCALLTYPE ResolveMissingFile(LONG mode, LPCWSTR path) override;
    SIM_RESERVED(5) SIM_RESERVED(6) SIM_RESERVED(7) SIM_RESERVED(8) SIM_RESERVED(9) SIM_RESERVED(10)
    SIM_RESERVED(11) SIM_RESERVED(12) SIM_RESERVED(13) SIM_RESERVED(14) SIM_RESERVED(15) SIM_RESERVED(16)
    SIM_RESERVED(17) SIM_RESERVED(18) SIM_RESERVED(19) SIM_RESERVED(20)
    HRESULT STDMETHODCALLTYPE SetCurrentTitle(LONG title) override;
    LONG STDMETHODCALLTYPE GetCurrentTitle() override;
    SIM_RESERVED(23) SIM_RESERVED(24) SIM_RESERVED(25) SIM_RESERVED(26) SIM_RESERVED(27) SIM_RESERVED(28)
    SIM_RESERVED(29) SIM_RESERVED(30) SIM_RESERVED(31) SIM_RESERVED(32) SIM_RESERVED(33) SIM_RESERVED(34)
    SIM_RESERVED(35) SIM_RESERVED(36) SIM_RESERVED(37) SIM_RESERVED(38) SIM_RESERVED(39) SIM_RESERVED(40)
    SIM_RESERVED(41)
    HRESULT STDMETHODCALLTYPE Prepare() override;
    SIM_RESERVED(43) SIM_RESERVED(44) SIM_RESERVED(45)
    HRESULT STDMETHODCALLTYPE ConvertToVideo(LONG title) override;
};

// Shares the names Stop and IsActive with IOXUTitlePlayback. Being a class of its own, it can
// answer them independently and log them under IOXUAspectSource.
class CSimAspectSourcePart final : public CSimPart<IOXUAspectSource> {
public:
    explicit CSimAspectSourcePart(CSimEngine& engine) : CSimPart(engine, L"IOXUAspectSource") {}
    SIM_RESERVED(3) SIM_RESERVED(4) SIM_RESERVED(5)
    HRESULT STDMETHODCALLTYPE SetTarget(LONG target) override;
    SIM_RESERVED(7)
    HRESULT STDMETHODCALLTYPE Reset() override;
    SIM_RESERVED(9)
    LONG STDMETHODCALLTYPE UsesSecondAspect() override;
    SIM_RESERVED(11) SIM_RESERVED(12)
    HRESULT STDMETHODCALLTYPE Stop() override;
    SIM_RESERVED(14)
    LONG STDMETHODCALLTYPE IsActive() override;
};

// Has no placeholders, so its four methods take slots 3 to 6 directly after IUnknown. Play, Pause,
// Stop and GetState also exist on IOXUTitlePlayback, at other slots.
class CSimClipPlaybackPart final : public CSimPart<IOXUClipPlayback> {
public:
    explicit CSimClipPlaybackPart(CSimEngine& engine) : CSimPart(engine, L"IOXUClipPlayback") {}
    HRESULT STDMETHODCALLTYPE Play() override;
    HRESULT STDMETHODCALLTYPE Pause() override;
    HRESULT STDMETHODCALLTYPE Stop() override;
    LONG STDMETHODCALLTYPE GetState() override;
};

// The bridge from the engine's own interfaces to the burn-side objects. The interfaces it gives
// out through pointers follow the COM rule that the caller releases what it receives, and their
// counts are separate from the engine's.
class CSimDiscManagerPart final : public CSimPart<IOXUDiscManager> {
public:
    explicit CSimDiscManagerPart(CSimEngine& engine) : CSimPart(engine, L"IOXUDiscManager") {}
    SIM_RESERVED(3) SIM_RESERVED(4) SIM_RESERVED(5) SIM_RESERVED(6) SIM_RESERVED(7) SIM_RESERVED(8)
    SIM_RESERVED(9) SIM_RESERVED(10)
    HRESULT STDMETHODCALLTYPE GetBurningEngine(IOXUBurningEngine** engine) override;
    HRESULT STDMETHODCALLTYPE SelectDrive(IOXUDrive* drive) override;
    HRESULT STDMETHODCALLTYPE GetSelectedDrive(IOXUDrive** drive) override;
    HRESULT STDMETHODCALLTYPE SetVolumeLabel(LPCWSTR label) override;
};

// Run is the public entry, with RunJob, RunPass and Report as the private steps behind it. The
// class has no fields, so settings, callback, abort request and last error have to be kept outside
// it to survive from one call to the next.
class CSimBurnJobPart final : public CSimPart<IOXUBurnJob> {
public:
    explicit CSimBurnJobPart(CSimEngine& engine) : CSimPart(engine, L"IOXUBurnJob") {}
    HRESULT STDMETHODCALLTYPE SetBurnSettings(const BurnSettings* settings) override;
    HRESULT STDMETHODCALLTYPE GetSettings(BurnSettings* settings) override;
    HRESULT STDMETHODCALLTYPE SetProgressCallback(BurnJobProgressCallback callback, void* context) override;
    HRESULT STDMETHODCALLTYPE Run() override;
    // Takes effect through Report, which turns an abort into the failure that ends the job. A
    // running pass therefore stops at its next report and not at the moment of this call.
    HRESULT STDMETHODCALLTYPE Abort() override;
    // Hides the Windows function of the same name inside this class. Code in these methods that
    // wants the system error has to write ::GetLastError().
    HRESULT STDMETHODCALLTYPE GetLastError() override;

private:
    // S_OK to go on; the failure that ends the job (a fault, an answer of 0, an Abort).
    HRESULT Report(int type, int value);
    // Report signals the end of the job just by its return value, so a failure has to be handed up
    // through RunPass and this method without starting another pass.
    HRESULT RunJob();
    // One pass over the disc structure: written into folder (when not empty) or onto medium
    // (when not null), or only counted, with the progress of the pass type.
    HRESULT RunPass(int type, const SimDiscPlan& plan, const std::wstring& folder, SimMedium* medium);
};
// A COM object with an identity of its own: QueryInterface is implemented here and not forwarded
// to the engine, as it is in the parts.
class CSimBurningEngine final : public IOXUBurningEngine, private CSimObject {
public:
    explicit CSimBurningEngine(CSimEngine& engine) : CSimObject(engine, L"IOXUBurningEngine") {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    // CSimObject doesn't derive from the interface, so its counting can't override AddRef by
    // itself. Each burn-side class forwards to it in this way.
    ULONG STDMETHODCALLTYPE AddRef() override { return DoAddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return DoRelease(); }
    HRESULT STDMETHODCALLTYPE UpdateDrives(LONG flag) override;
    HRESULT STDMETHODCALLTYPE GetDriveCount(LONG* count) override;
    HRESULT STDMETHODCALLTYPE GetDrive(LONG index, IOXUDrive** drive) override;
    HRESULT STDMETHODCALLTYPE GetDriveByLetter(CHAR letter, IOXUDrive** drive) override;
    // Chooses the object by GUID but returns it as IUnknown, so the caller has to query for the
    // interface it wants and release this pointer as well.
    HRESULT STDMETHODCALLTYPE GetComponent(REFGUID componentId, IUnknown** component) override;
};

// One drive of CSimEngine::Drives(), by index.
class CSimDrive final : public IOXUDrive, private CSimObject {
public:
    // Stores the index and no pointer to the drive's data. Two objects made with the same index
    // stand for the same drive, so compare drives by Index() and not by address.
    CSimDrive(CSimEngine& engine, LONG index) : CSimObject(engine, L"IOXUDrive"), m_index(index) {}
    LONG Index() const { return m_index; }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return DoAddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return DoRelease(); }
    HRESULT STDMETHODCALLTYPE GetWritableMedia(ULONG* media) override;
    HRESULT STDMETHODCALLTYPE GetDriveLetter(CHAR* letter) override;
    HRESULT STDMETHODCALLTYPE GetInquiry(CHAR* inquiry) override;
    HRESULT STDMETHODCALLTYPE GetState(LONG* state) override;
    HRESULT STDMETHODCALLTYPE Lock(LONG lock, LONG flag) override;
    HRESULT STDMETHODCALLTYPE EjectTray(LONG open) override;

private:
    // Finds the drive's data from m_index, so no pointer is cached that a change to the engine's
    // drive list could leave dangling.
    SimDrive* Drive();
    LONG m_index;
};

// The disc-access component: the medium of the attached drive.
class CSimDiscAccess final : public IOXUDiscAccess, private CSimObject {
public:
    // Starts with no drive attached and not open. The order of use is AttachDrive, Open, the
    // queries or the erase, then EndAccess and DetachDrive.
    explicit CSimDiscAccess(CSimEngine& engine) : CSimObject(engine, L"IOXUDiscAccess") {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return DoAddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return DoRelease(); }
    HRESULT STDMETHODCALLTYPE AttachDrive(IOXUDrive* drive) override;
    HRESULT STDMETHODCALLTYPE DetachDrive() override;
    HRESULT STDMETHODCALLTYPE Open() override;
    HRESULT STDMETHODCALLTYPE EndAccess() override;
    HRESULT STDMETHODCALLTYPE GetDiscInfo(BOOL* blank, LONG* reserved1, BOOL* erasable, LONG* reserved2) override;
    HRESULT STDMETHODCALLTYPE GetMediaType(ULONG* type, ULONG* second) override;
    HRESULT STDMETHODCALLTYPE GetFreeSectors(LONGLONG* sectors) override;
    HRESULT STDMETHODCALLTYPE GetCdInfo(LONG* o1, LONG* o2, LONG* o3, LONG* o4, LONG* o5, LONG* o6, LONG flag) override;
    HRESULT STDMETHODCALLTYPE GetWriteSpeedCount(UINT* count, LONG* second) override;
    HRESULT STDMETHODCALLTYPE GetWriteSpeed(UINT index, float* speed) override;
    HRESULT STDMETHODCALLTYPE SetWriteSpeed(float speed) override;
    HRESULT STDMETHODCALLTYPE Erase(LONG method, LONG a, LONG b) override;
    // Reports progress through fraction, while the outcome of the erase comes from GetEraseResult.
    // The return value of this call should therefore not be taken for the result of the erase.
    HRESULT STDMETHODCALLTYPE WaitEraseProgress(LONG milliseconds, LONG* unused, float* fraction) override;
    HRESULT STDMETHODCALLTYPE GetEraseResult() override;

private:
    SimDrive* Attached();
    SimMedium* OpenMedium();
    // Returns a const medium, so code using it can read but not change the disc. Changes need the
    // non-const pointer from OpenMedium.
    const SimMedium* AttachedMedium();
    // An index and not a pointer to the client's drive object. The value -1 means no drive,
    // because 0 is a possible index.
    LONG m_drive = -1;
    bool m_open = false;
};

// A BDMV or BDAV format writer with its capacity interface.
class CSimFormatWriter final : public IOXUFormatWriter, public IOXUFormatCapacity, private CSimObject {
public:
    // Both interfaces bring their own IUnknown base, so a plain conversion to IUnknown is
    // ambiguous and QueryInterface has to pick the same one each time. The single AddRef and
    // Release serve both, giving one count. The logged name set here is IOXUFormatWriter, so calls
    // on the capacity interface need SIM_ENTER_AS.
    CSimFormatWriter(CSimEngine& engine, bool bdmv) : CSimObject(engine, L"IOXUFormatWriter"), m_bdmv(bdmv) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return DoAddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return DoRelease(); }
    HRESULT STDMETHODCALLTYPE AttachDrive(IOXUDrive* drive) override;
    HRESULT STDMETHODCALLTYPE DetachDrive() override;
    HRESULT STDMETHODCALLTYPE Open() override;
    HRESULT STDMETHODCALLTYPE EndAccess() override;
    HRESULT STDMETHODCALLTYPE GetFreeSectors(LONGLONG* sectors, LONG a, LONG b) override;

private:
    // True for BDMV and false for BDAV, chosen by the creator of the writer.
    bool m_bdmv;
    // Separate from the drive of CSimDiscAccess: attaching a drive to one object leaves the other
    // at -1.
    LONG m_drive = -1;
    bool m_open = false;
};

// Every interface of the engine object.
class CSimEngineParts {
public:
    // Hands the same engine to all fourteen parts, which is how they come to share one project and
    // one reference count. A new interface needs a member below, an entry in this list and an
    // answer in the engine's QueryInterface, as the parts forward their queries there.
    explicit CSimEngineParts(CSimEngine& engine)
        : core(engine), store(engine), titles(engine), media(engine), menus(engine), templates(engine),
          chapters(engine), timeline(engine), playback(engine), selection(engine), aspect(engine), clips(engine),
          discs(engine), burnJob(engine) {}

    // The parts are held by value, so an interface pointer given to a client points into this
    // object. It must stay at one address for as long as clients hold such pointers; a copy would
    // have parts at other addresses.
    CSimCorePart core;
    CSimProjectStorePart store;
    CSimTitleListPart titles;
    CSimMediaListPart media;
    CSimMenuAuthoringPart menus;
    CSimTemplateLibraryPart templates;
    CSimChapterListPart chapters;
    CSimTimelinePart timeline;
    CSimTitlePlaybackPart playback;
    CSimTitleSelectionPart selection;
    CSimAspectSourcePart aspect;
    CSimClipPlaybackPart clips;
    CSimDiscManagerPart discs;
    CSimBurnJobPart burnJob;
};

}  // namespace rf::sim
