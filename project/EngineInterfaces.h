// The host's authoring engine as the module calls it: every interface slot-exact. Slot numbers
// count the virtual table from QueryInterface = 0 and are the binary contract with the host, so
// each operation is declared at its slot and every unused slot in between is a placeholder
// Reserved<slot>. No interface declares an overload: GCC and MSVC order overloads differently.
//
// windows.h defines SetVolumeLabel as SetVolumeLabelW; it is included first here, so the
// declaration and every call are renamed alike and the slot is unaffected.
#pragma once

#include <windows.h>
#include <unknwn.h>

#include "project/EngineRecords.h"

#ifndef __CRT_UUID_DECL
#error "the engine interfaces use MinGW's __CRT_UUID_DECL for __uuidof"
#endif

// One IID object per interface, and __uuidof(itf) answering the same value.
#define RF_OXU_INTERFACE_ID(itf, l, w1, w2, b1, b2, b3, b4, b5, b6, b7, b8) \
    __CRT_UUID_DECL(itf, l, w1, w2, b1, b2, b3, b4, b5, b6, b7, b8)         \
    inline constexpr IID IID_##itf = {l, w1, w2, {b1, b2, b3, b4, b5, b6, b7, b8}};

// A slot the module never calls; the engine answers E_NOTIMPL.
#define OXU_RESERVED(slot) virtual HRESULT STDMETHODCALLTYPE Reserved##slot() = 0;

// IOXUDiscManager names this type and IOXUDrive in its parameters before either is defined.
// Pointers to incomplete types are enough for those declarations, and the definitions further down
// are needed only where a method is called through such a pointer.
struct IOXUBurningEngine;
struct IOXUDrive;

// Callbacks: installed as (function, context), removed with (NULL, NULL), always called on the
// UI thread inside the engine call doing the work or while the engine's windows run.
typedef LONG (CALLBACK* OXUMediaProgressCallback)(void* context, LONG event, LONG percent, LPCWSTR text, void* record);
// The tail differs from the media callback: record comes fourth and a LONG value fifth, where the
// media callback has text and then record. A handler written for one cannot be installed for the
// other without a cast, and a cast would make it read a number as a pointer.
typedef LONG (CALLBACK* OXUTitleLoadCallback)(void* context, LONG event, LONG percent, void* record, LONG value);
// This typedef, the playback one and the template one name the same C++ type. The compiler
// therefore accepts a menu handler where a playback or template handler belongs, and the event
// codes would be misread without any diagnostic.
typedef LONG (CALLBACK* OXUMenuEventCallback)(void* context, LONG event, LONG a, LONG b);
typedef LONG (CALLBACK* OXUPlaybackEventCallback)(void* context, LONG event, LONG a, LONG b);
// Has four parameters and returns BOOL. CALLBACK means __stdcall, where on 32-bit x86 the called
// function removes its own arguments, so a handler with another parameter count leaves the stack
// pointer wrong on return.
typedef BOOL (CALLBACK* OXUSnapshotCallback)(void* context, LONG type, LONG value);
typedef LONG (CALLBACK* OXUTemplateCallback)(void* context, LONG event, LONG a, LONG b);
// type 3 authoring pass and 4 burning pass (value in tenths of a percent), 6 next disc; 1 = go on.
typedef int (CALLBACK* BurnJobProgressCallback)(void* context, int type, int a, int b, int value);

// Menu ids of IOXUMenuAuthoring, and the first-play video's title index.
constexpr LONGLONG kOxuRootMenu = -1;
// The special menu ids are negative so that they cannot meet a chapter menu, whose id is a title
// index from 0. They are LONGLONG like the menu parameters. Going through an unsigned 32-bit
// variable breaks them: -2 becomes 4294967294 and widens to that positive number.
constexpr LONGLONG kOxuTitlesMenu = -2;
constexpr LONGLONG kOxuSubtitleMenu = -3;
// Has the same numeric value as kOxuTitlesMenu but a different meaning and type: this one goes
// where a LONG title index is expected, the other where a LONGLONG menu id is expected. Since the
// compiler converts between them silently, the parameter decides which constant is right.
constexpr LONG kOxuFirstPlay = -2;

// Engine results the module tests for.
constexpr HRESULT OXU_E_DRIVE_BUSY = static_cast<HRESULT>(0xEB020081);         // attach while busy
// The literal does not fit a signed 32-bit type, hence the cast. The top bit is set, so FAILED()
// is true for it, and telling this case from other failures takes a comparison with the exact
// value.
constexpr HRESULT OXU_E_DRIVE_NOT_READY = static_cast<HRESULT>(0xEB020882);    // erase, drive not ready
// A progress value in the shape of a failure: FAILED() is true although the erase is simply going
// on. A polling loop has to compare with this constant before its general failure test, otherwise
// it gives up on a running erase.
constexpr HRESULT OXU_E_ERASE_RUNNING = static_cast<HRESULT>(0xEB020A06);      // erase still running
constexpr HRESULT OXU_E_FRAME_NOT_RENDERED = static_cast<HRESULT>(0xC0040007); // render the frame first
constexpr HRESULT OXU_E_PLAYBACK_FAILED = static_cast<HRESULT>(0xC0030011);    // shown, never returned

// The engine object: file list, work folder, disc type, TV system, project VideoFormat, sizes.
struct IOXUEngine : public IUnknown {
    // IUnknown fills slots 0 to 2, so the first slot an interface here can declare is 3. These
    // four placeholders put SetFileList at 7, which is byte offset 28 in a 32-bit table and 56 in
    // a 64-bit one. Removing one placeholder would make each later call in this interface reach
    // its neighbour.
    OXU_RESERVED(3) OXU_RESERVED(4) OXU_RESERVED(5) OXU_RESERVED(6)
    virtual HRESULT STDMETHODCALLTYPE SetFileList(LONG count, LPCWSTR* entries) = 0;  // 7
    // Returns the number itself and not an HRESULT, so SUCCEEDED and FAILED say nothing useful
    // about it: a count of 0 would pass as S_OK.
    virtual LONG STDMETHODCALLTYPE GetFileCount() = 0;  // 8
    virtual HRESULT STDMETHODCALLTYPE GetFileEntry(LONG index, LPWSTR buffer, LONG capacity) = 0;  // 9
    OXU_RESERVED(10) OXU_RESERVED(11) OXU_RESERVED(12)
    virtual HRESULT STDMETHODCALLTYPE SetWorkFolder(LPCWSTR folder) = 0;  // 13
    // Unlike GetFileEntry, this call passes no capacity. The engine cannot learn the size of the
    // buffer from it, so the caller must provide room for the longest folder path the engine can
    // write, with its terminator.
    virtual HRESULT STDMETHODCALLTYPE GetWorkFolder(LPWSTR folder) = 0;  // 14
    OXU_RESERVED(15) OXU_RESERVED(16) OXU_RESERVED(17) OXU_RESERVED(18) OXU_RESERVED(19) OXU_RESERVED(20)
    virtual HRESULT STDMETHODCALLTYPE SetDiscType(LONG discType) = 0;  // 21
    virtual LONG STDMETHODCALLTYPE GetDiscType() = 0;  // 22
    virtual HRESULT STDMETHODCALLTYPE SetTvSystem(LONG tvSystem) = 0;  // 23
    virtual LONG STDMETHODCALLTYPE GetTvSystem() = 0;  // 24
    OXU_RESERVED(25) OXU_RESERVED(26) OXU_RESERVED(27) OXU_RESERVED(28) OXU_RESERVED(29) OXU_RESERVED(30)
    OXU_RESERVED(31)
    virtual HRESULT STDMETHODCALLTYPE SetVideoFormat(const VideoFormat* format) = 0;  // 32
    // Fills a record that the caller provides, while SetVideoFormat reads one through a const
    // pointer. Both sides must agree on the exact layout of VideoFormat, because no size travels
    // with either call.
    virtual HRESULT STDMETHODCALLTYPE GetVideoFormat(VideoFormat* format) = 0;  // 33
    // This getter and the size getters after it return 64 bits. Storing a result in a LONG cuts it
    // off above 2147483647, and changing the declared return type would drop the upper half on the
    // way back from the engine.
    virtual LONGLONG STDMETHODCALLTYPE GetProjectDuration() = 0;  // 34
    virtual LONGLONG STDMETHODCALLTYPE GetRequiredSize() = 0;  // 35
    virtual LONGLONG STDMETHODCALLTYPE GetTitleDataSize() = 0;  // 36
    OXU_RESERVED(37) OXU_RESERVED(38) OXU_RESERVED(39) OXU_RESERVED(40)
    virtual HRESULT STDMETHODCALLTYPE FileListChanged() = 0;  // 41
    OXU_RESERVED(42) OXU_RESERVED(43) OXU_RESERVED(44) OXU_RESERVED(45) OXU_RESERVED(46) OXU_RESERVED(47)
    OXU_RESERVED(48) OXU_RESERVED(49) OXU_RESERVED(50)
    virtual HRESULT STDMETHODCALLTYPE SetSubtitleOption(BOOL enable) = 0;  // 51
    OXU_RESERVED(52) OXU_RESERVED(53) OXU_RESERVED(54) OXU_RESERVED(55) OXU_RESERVED(56) OXU_RESERVED(57)
    OXU_RESERVED(58) OXU_RESERVED(59) OXU_RESERVED(60) OXU_RESERVED(61) OXU_RESERVED(62)
    virtual HRESULT STDMETHODCALLTYPE SetActive(BOOL active) = 0;  // 63
    // The slide show and the menus each have a size getter followed by a limit getter. The
    // interface only reports the two numbers; comparing them is left to the caller, in 64-bit
    // arithmetic.
    virtual LONGLONG STDMETHODCALLTYPE GetSlideshowSize() = 0;  // 64
    virtual LONGLONG STDMETHODCALLTYPE GetSlideshowSizeLimit() = 0;  // 65
    virtual LONGLONG STDMETHODCALLTYPE GetMenuSize() = 0;  // 66
    virtual LONGLONG STDMETHODCALLTYPE GetMenuSizeLimit() = 0;  // 67
    virtual LONG STDMETHODCALLTYPE GetHardwareEncoders(LONG flag) = 0;  // 68
    // The flag stands second here but is the sole argument of GetHardwareEncoders. Both parameters
    // are LONG, so swapping encoder and flag compiles without a warning.
    virtual HRESULT STDMETHODCALLTYPE SelectHardwareEncoder(LONG encoder, LONG flag) = 0;  // 69
    // Slot 70 ends the table as declared here. An operation known at a higher slot has to be
    // appended below this line with placeholders for the gap; inserting it further up would move
    // the slots that follow.
    virtual HRESULT STDMETHODCALLTYPE EnableXvColor(BOOL enable) = 0;  // 70
};
// Builds IID_IOXUEngine and the answer of __uuidof(IOXUEngine) from the same eleven numbers, so
// the two cannot drift apart. QueryInterface picks an interface by this value alone: an altered
// digit still compiles and shows up only at run time, as an interface that is not found.
RF_OXU_INTERFACE_ID(IOXUEngine, 0x1A25BBA9, 0x464E, 0x42A8, 0xB7, 0x8D, 0x56, 0xC4, 0x8E, 0x6E, 0x8A, 0x7C)

// The project store: host project files, the module's ProjectDiscSetting, the entry list.
struct IOXUProjectStore : public IUnknown {
    OXU_RESERVED(3) OXU_RESERVED(4) OXU_RESERVED(5) OXU_RESERVED(6)
    virtual HRESULT STDMETHODCALLTYPE OpenProject(LPCWSTR path) = 0;  // 7
    virtual HRESULT STDMETHODCALLTYPE NotifyDefaultSetting() = 0;  // 8
    OXU_RESERVED(9)
    virtual HRESULT STDMETHODCALLTYPE Flush(LONG flag) = 0;  // 10
    OXU_RESERVED(11)
    virtual HRESULT STDMETHODCALLTYPE GetOldDiscSetting(ProjectDiscSettingV1* record) = 0;  // 12
    // GetOldDiscSetting above takes the V1 record, while WriteDiscSetting and ReadDiscSetting
    // below deal with the current one. The two record types are not interchangeable, so a stored
    // setting in the old form needs its own path in the caller.
    OXU_RESERVED(13) OXU_RESERVED(14) OXU_RESERVED(15)
    virtual LONG STDMETHODCALLTYPE GetEntryCount() = 0;  // 16
    virtual HRESULT STDMETHODCALLTYPE GetEntry(LONG index, ProjectStoreEntry* entry) = 0;  // 17
    virtual HRESULT STDMETHODCALLTYPE SetCallerInfo(LPCWSTR productName, LPCWSTR version) = 0;  // 18
    // The size goes along with the record, so the stored length is whatever the caller states. It
    // has to be the size of ProjectDiscSetting itself; sizeof applied to the pointer would give 4
    // or 8.
    virtual HRESULT STDMETHODCALLTYPE WriteDiscSetting(LONG id, const ProjectDiscSetting* record, LONG size) = 0;  // 19
    // Here the engine supplies the address, in contrast to the getters that fill a caller's
    // record. The result is untyped, so the returned size is the only hint of what it points to
    // and should be compared with the expected record size before the pointer is cast and read.
    virtual HRESULT STDMETHODCALLTYPE ReadDiscSetting(LONG id, void** record, LONG* size) = 0;  // 20
    // A plain LONG answer in which 0 means no. Testing it with SUCCEEDED would turn the answer
    // round, because 0 is also S_OK.
    virtual LONG STDMETHODCALLTYPE HasMenuData(LPCWSTR path) = 0;  // 21
    // Two separate results come back: the HRESULT tells whether the query worked, and mode carries
    // the answer. Initialise mode before the call, since a failing call need not have written it.
    virtual HRESULT STDMETHODCALLTYPE QueryFile(LPCWSTR path, LONG* mode, LONG flag) = 0;  // 22
};
RF_OXU_INTERFACE_ID(IOXUProjectStore, 0x70BABEBB, 0x9209, 0x4F3D, 0x8D, 0xAB, 0x3B, 0xCF, 0x96, 0xB2, 0xA6, 0xF8)

// The titles (from 0) and the first-play video (-2 where stated).
struct IOXUTitleList : public IUnknown {
    // No placeholders are needed here, because the operations start at slot 3, directly behind
    // IUnknown. Anything added in front of this line would shift the complete interface.
    virtual HRESULT STDMETHODCALLTYPE SetFirstPlayFile(LPCWSTR path, LONG mode) = 0;  // 3
    virtual HRESULT STDMETHODCALLTYPE GetFirstPlayFile(LPWSTR buffer, LONG capacity) = 0;  // 4
    virtual HRESULT STDMETHODCALLTYPE ClearFirstPlayFile() = 0;  // 5
    virtual LONGLONG STDMETHODCALLTYPE GetFirstPlayDuration() = 0;  // 6
    virtual HRESULT STDMETHODCALLTYPE RemoveTitle(LONG title) = 0;  // 7
    // Titles count from 0, so with a result of 3 the valid indexes are 0, 1 and 2. The first-play
    // video is addressed by -2 and lies outside that range, so a loop over the titles does not
    // visit it.
    virtual LONG STDMETHODCALLTYPE GetTitleCount() = 0;  // 8
    virtual LONGLONG STDMETHODCALLTYPE GetThumbnailHint(LONG title) = 0;  // 9
    virtual HRESULT STDMETHODCALLTYPE SetTitleName(LONG title, LPCWSTR name) = 0;  // 10
    virtual HRESULT STDMETHODCALLTYPE GetTitleName(LONG title, LPWSTR buffer, LONG capacity) = 0;  // 11
    virtual HRESULT STDMETHODCALLTYPE GetTitleInfo(LONG title, TitleInfo* info) = 0;  // 12
    // Takes the whole record. To change one field, fill the record with GetTitleInfo, alter the
    // field and hand it back; a record built from nothing would pass its other fields to the
    // engine as well.
    virtual HRESULT STDMETHODCALLTYPE SetTitleInfo(LONG title, const TitleInfo* info) = 0;  // 13
    virtual LONG STDMETHODCALLTYPE GetTitleKind(LONG title) = 0;  // 14
    virtual HRESULT STDMETHODCALLTYPE GetTitleVideoFormat(LONG title, VideoFormat* format) = 0;  // 15
    virtual HRESULT STDMETHODCALLTYPE SetTitleVideoFormat(LONG title, const VideoFormat* format) = 0;  // 16
    virtual LONG STDMETHODCALLTYPE GetTitle(LONG title, LONG kind) = 0;  // 17
    OXU_RESERVED(18)
    virtual HRESULT STDMETHODCALLTYPE MoveTitle(LONG from, LONG to) = 0;  // 19
    OXU_RESERVED(20) OXU_RESERVED(21) OXU_RESERVED(22)
    virtual HRESULT STDMETHODCALLTYPE LoadFileAsTitles(LPCWSTR path, LONG* option, LONG flag, LONG keepMenu) = 0;  // 23
    // The load reports while LoadFileAsTitles is still on the stack, so the callback must be
    // installed before that call. The context has to stay valid until (NULL, NULL) is set, because
    // the engine holds nothing but the raw pointer.
    virtual HRESULT STDMETHODCALLTYPE SetLoadCallback(OXUTitleLoadCallback callback, void* context) = 0;  // 24
    virtual LONGLONG STDMETHODCALLTYPE GetTitleDuration(LONG title) = 0;  // 25
};
RF_OXU_INTERFACE_ID(IOXUTitleList, 0x843C647A, 0x2030, 0x4492, 0x8E, 0xC6, 0x8F, 0x63, 0xCD, 0x23, 0x0C, 0x0E)

// The imported media items behind the titles: import, thumbnails, wide flag, subtitles.
struct IOXUMediaList : public IUnknown {
    OXU_RESERVED(3)
    virtual HRESULT STDMETHODCALLTYPE ImportFile(LPCWSTR path, LONG flag, LONG mode) = 0;  // 4
    OXU_RESERVED(5) OXU_RESERVED(6) OXU_RESERVED(7)
    virtual HRESULT STDMETHODCALLTYPE SetItemWide(LONG item, LONG wide) = 0;  // 8
    virtual LONG STDMETHODCALLTYPE GetItemCount() = 0;  // 9
    OXU_RESERVED(10) OXU_RESERVED(11) OXU_RESERVED(12) OXU_RESERVED(13) OXU_RESERVED(14) OXU_RESERVED(15)
    OXU_RESERVED(16) OXU_RESERVED(17) OXU_RESERVED(18) OXU_RESERVED(19) OXU_RESERVED(20)
    virtual HRESULT STDMETHODCALLTYPE SetTitleSubtitle(LONG title, LONG subtitleIndex, LONG mode, LPCWSTR path) = 0;  // 21
    OXU_RESERVED(22)
    virtual HRESULT STDMETHODCALLTYPE SetProgressCallback(OXUMediaProgressCallback callback, void* context) = 0;  // 23
    // The thumbnail and the position are both LONGLONG and stand side by side, so the compiler
    // cannot notice when they are swapped.
    virtual HRESULT STDMETHODCALLTYPE SetItemThumbnail(LONG title, LONGLONG thumbnail, LONGLONG position) = 0;  // 24
    virtual HRESULT STDMETHODCALLTYPE ResetItem(LONG item, LONG a, LONG b) = 0;  // 25
    // Gives two results at once: the bitmap as the return value and the position through the
    // pointer. There is no HRESULT, so a NULL handle is the one sign that no bitmap came back.
    virtual HBITMAP STDMETHODCALLTYPE GetItemInfo(LONG item, LONGLONG* position) = 0;  // 26
    virtual LONGLONG STDMETHODCALLTYPE RenderItemThumbnail(LONG title, LONGLONG position, LONG flag) = 0;  // 27
    // The path buffer comes without a capacity, so it must be large enough for whatever path the
    // engine can write. The two LONG pointers before it have the same type and depend on their
    // order alone.
    virtual HRESULT STDMETHODCALLTYPE GetSubtitleInfo(LONG item, LONG* first, LONG* dvdType, LPWSTR path) = 0;  // 28
    virtual HRESULT STDMETHODCALLTYPE ResetTitleSubtitle(LONG title) = 0;  // 29
    virtual HRESULT STDMETHODCALLTYPE SetItemThumbnailPos(LONG title, LONGLONG position, BOOL allowRender) = 0;  // 30
    // Separate from SetProgressCallback, with its own function type and context. Removing one of
    // the two leaves the other installed, so an owner that goes away has to clear both.
    virtual HRESULT STDMETHODCALLTYPE SetSnapshotCallback(OXUSnapshotCallback callback, void* context) = 0;  // 31
};
RF_OXU_INTERFACE_ID(IOXUMediaList, 0xD6B6BA96, 0x6DCA, 0x45F7, 0xAF, 0xE7, 0xC9, 0x35, 0x69, 0xD7, 0x59, 0x7F)

// The disc menus. Menu ids: -1 root, -2 titles, -3 subtitle, t >= 0 the chapter menu of title t.
struct IOXUMenuAuthoring : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE SetupView(HWND window, const RECT* rect, LONG menuMode, LONG flag) = 0;  // 3
    virtual HRESULT STDMETHODCALLTYPE EndSetup() = 0;  // 4
    OXU_RESERVED(5) OXU_RESERVED(6)
    virtual HRESULT STDMETHODCALLTYPE SelectView(LONG mode) = 0;  // 7
    OXU_RESERVED(8) OXU_RESERVED(9) OXU_RESERVED(10) OXU_RESERVED(11)
    virtual LONG STDMETHODCALLTYPE GetMenuMode() = 0;  // 12
    OXU_RESERVED(13)
    virtual HRESULT STDMETHODCALLTYPE SetMenuFlags(ULONGLONG flags) = 0;  // 14
    // To change one flag, read this value, alter the bit and write the whole back with
    // SetMenuFlags. Use 64-bit masks: with a 32-bit unsigned mask of 1, ~mask is 0xFFFFFFFE, which
    // widens with zeros, so the AND would also clear bits 32 to 63.
    virtual ULONGLONG STDMETHODCALLTYPE GetMenuFlags() = 0;  // 15
    OXU_RESERVED(16) OXU_RESERVED(17) OXU_RESERVED(18)
    virtual HRESULT STDMETHODCALLTYPE FindChapterPage(LONG title, LONG chapter, LONGLONG* menu, LONGLONG* page) = 0;  // 19
    // Menu and page come back together as a pair. A page number has no meaning without its menu,
    // so both values should be kept when the position is to be restored later with SetCurrentPage.
    virtual HRESULT STDMETHODCALLTYPE GetCurrentPage(LONGLONG* menu, LONGLONG* page) = 0;  // 20
    // Pages are counted per menu, so the argument is a menu id such as kOxuRootMenu or a title
    // index for a chapter menu. A count taken for one menu says nothing about another.
    virtual LONG STDMETHODCALLTYPE GetPageCount(LONGLONG menu) = 0;  // 21
    virtual HRESULT STDMETHODCALLTYPE GetPageName(LONGLONG menu, LONGLONG page, LPWSTR buffer, LONG capacity) = 0;  // 22
    virtual HRESULT STDMETHODCALLTYPE SetPageName(LONGLONG menu, LONGLONG page, LPCWSTR text, LONG flag) = 0;  // 23
    OXU_RESERVED(24) OXU_RESERVED(25) OXU_RESERVED(26) OXU_RESERVED(27) OXU_RESERVED(28) OXU_RESERVED(29)
    OXU_RESERVED(30) OXU_RESERVED(31) OXU_RESERVED(32)
    virtual HRESULT STDMETHODCALLTYPE ResetTitleMenus() = 0;  // 33
    OXU_RESERVED(34)
    virtual HRESULT STDMETHODCALLTYPE SetCurrentPage(LONGLONG menu, LONGLONG page) = 0;  // 35
    // The last argument widens the effect from the addressed page to others. As a plain LONG it is
    // easily confused with the flag of ClearPageMusic, which stands in a different position.
    virtual HRESULT STDMETHODCALLTYPE SetPageMusic(LONGLONG menu, LONGLONG page, const MenuMusicInfo* music, LONG applyToAll) = 0;  // 36
    virtual HRESULT STDMETHODCALLTYPE GetPageMusic(LONGLONG menu, LONGLONG page, MenuMusicInfo* music) = 0;  // 37
    virtual HRESULT STDMETHODCALLTYPE ClearPageMusic(LONGLONG menu, LONGLONG page, LONG flag) = 0;  // 38
    OXU_RESERVED(39) OXU_RESERVED(40) OXU_RESERVED(41) OXU_RESERVED(42)
    virtual HRESULT STDMETHODCALLTYPE SelectButton(LONG mode, LONG title, LONG chapter) = 0;  // 43
    OXU_RESERVED(44)
    virtual HRESULT STDMETHODCALLTYPE SyncTitles() = 0;  // 45
    OXU_RESERVED(46) OXU_RESERVED(47)
    virtual LONGLONG STDMETHODCALLTYPE GetMenuDuration() = 0;  // 48
    virtual HRESULT STDMETHODCALLTYPE CommitPages(LONG flag) = 0;  // 49
    OXU_RESERVED(50) OXU_RESERVED(51) OXU_RESERVED(52) OXU_RESERVED(53) OXU_RESERVED(54) OXU_RESERVED(55)
    OXU_RESERVED(56)
    virtual HRESULT STDMETHODCALLTYPE SetAutoMenuTimeout(LONG enabled, LONG value) = 0;  // 57
    // Reads back the same two values that SetAutoMenuTimeout takes, in the same order. Both are
    // LONG, so exchanging the pointers would store the timeout as the switch and the switch as the
    // timeout.
    virtual HRESULT STDMETHODCALLTYPE GetAutoMenuTimeout(LONG* enabled, LONG* value) = 0;  // 58
    OXU_RESERVED(59) OXU_RESERVED(60)
    virtual HRESULT STDMETHODCALLTYPE SuspendUpdates(LONG resume) = 0;  // 61
    OXU_RESERVED(62) OXU_RESERVED(63) OXU_RESERVED(64) OXU_RESERVED(65)
    virtual LONG STDMETHODCALLTYPE HasPageCollision() = 0;  // 66
    virtual HRESULT STDMETHODCALLTYPE GetPageInfo(LONGLONG menu, LONGLONG page, MenuPageInfo* info, LONG flag) = 0;  // 67
    virtual HRESULT STDMETHODCALLTYPE SetDiscNaviSetting(LONG group, LONG index, const DiscNaviSetting* entry) = 0;  // 68
    // An entry is addressed by group and index together, both LONG. The record is the caller's own
    // storage, which allows the usual read, change and write back through SetDiscNaviSetting.
    virtual HRESULT STDMETHODCALLTYPE GetDiscNaviSetting(LONG group, LONG index, DiscNaviSetting* entry) = 0;  // 69
    OXU_RESERVED(70) OXU_RESERVED(71) OXU_RESERVED(72)
    virtual HBITMAP STDMETHODCALLTYPE GetPageThumbnail(LONGLONG menu, LONGLONG page, const SIZE* box) = 0;  // 73
    OXU_RESERVED(74) OXU_RESERVED(75) OXU_RESERVED(76) OXU_RESERVED(77) OXU_RESERVED(78) OXU_RESERVED(79)
    OXU_RESERVED(80) OXU_RESERVED(81) OXU_RESERVED(82)
    virtual HRESULT STDMETHODCALLTYPE StartPendingJob() = 0;  // 83
    virtual HRESULT STDMETHODCALLTYPE CancelJob() = 0;  // 84
    // Percentage and completion are separate questions: this call reports progress, IsJobDone
    // reports the end. Both return plain numbers, so a failed job has to be recognised by other
    // means than an HRESULT test.
    virtual LONG STDMETHODCALLTYPE GetJobPercent() = 0;  // 85
    OXU_RESERVED(86)
    virtual LONG STDMETHODCALLTYPE IsJobDone() = 0;  // 87
    // Takes the same window, rectangle and menu mode as SetupView but no trailing flag. It has its
    // own name and not an overload, because two functions called SetupView could land in either
    // order in the table.
    virtual HRESULT STDMETHODCALLTYPE SetupFullScreenView(HWND window, const RECT* rect, LONG menuMode) = 0;  // 88
    virtual HRESULT STDMETHODCALLTYPE CloseView() = 0;  // 89
    virtual HRESULT STDMETHODCALLTYPE SetViewWindow(HWND window, const RECT* rect) = 0;  // 90
    virtual HRESULT STDMETHODCALLTYPE ShowView(BOOL show) = 0;  // 91
    virtual HRESULT STDMETHODCALLTYPE Redraw(LONG mode) = 0;  // 92
    virtual HRESULT STDMETHODCALLTYPE SetSafeZone(BOOL show) = 0;  // 93
    virtual HRESULT STDMETHODCALLTYPE SetPreviewQuality(LONG quality) = 0;  // 94
    virtual HRESULT STDMETHODCALLTYPE SetPlayMode(LONG mode) = 0;  // 95
    // Three callbacks with one function type are installed through this slot and the next two,
    // each with its own context. Clearing one does not clear the others, so a context may be
    // destroyed only after each slot that received it has been reset.
    virtual HRESULT STDMETHODCALLTYPE SetEventCallback(OXUMenuEventCallback callback, void* context) = 0;  // 96
    virtual HRESULT STDMETHODCALLTYPE SetCallback2(OXUMenuEventCallback callback, void* context) = 0;  // 97
    virtual HRESULT STDMETHODCALLTYPE SetCallback3(OXUMenuEventCallback callback, void* context) = 0;  // 98
    virtual HRESULT STDMETHODCALLTYPE Apply() = 0;  // 99
    virtual HRESULT STDMETHODCALLTYPE SetMotionState(LONG state) = 0;  // 100
    virtual LONG STDMETHODCALLTYPE HasPendingJob() = 0;  // 101
    // The record comes first here and menu and page follow, whereas GetPageInfo takes menu and
    // page first. The template library has a method of the same name with a single selector; it
    // belongs to another interface and therefore another table.
    virtual HRESULT STDMETHODCALLTYPE GetPageTemplateInfo(MenuPageTemplateInfo* info, LONGLONG menu, LONGLONG page) = 0;  // 102
    virtual HRESULT STDMETHODCALLTYPE LoadTemplateFolder(LPCWSTR folder, LONG templateIndex, LONG layoutIndex, BOOL allPages) = 0;  // 103
    virtual HRESULT STDMETHODCALLTYPE GetPageDuration(LONGLONG menu, LONGLONG page, LONGLONG* duration) = 0;  // 104
    // The motion duration is a value of its own beside GetPageDuration, and it alone has a setter.
    // Both getters deliver the time through the pointer, so the HRESULT has to be checked before
    // the time is used.
    virtual HRESULT STDMETHODCALLTYPE GetPageMotionDuration(LONGLONG menu, LONGLONG page, LONGLONG* duration) = 0;  // 105
    virtual HRESULT STDMETHODCALLTYPE SetPageMotionDuration(LONGLONG menu, LONGLONG page, LONGLONG duration) = 0;  // 106
    virtual HRESULT STDMETHODCALLTYPE GetHighlightedButton(LONG* kind, LONG* title, LONG* chapter) = 0;  // 107
    // No capacity is passed beside the two pointers. The entries array must have room for as many
    // buttons as can be selected, and only the first count entries are meaningful afterwards.
    virtual HRESULT STDMETHODCALLTYPE GetSelectedButtons(LONG* count, OXUButtonEntry* entries) = 0;  // 108
    virtual HRESULT STDMETHODCALLTYPE GetObjectText(LONG keyA, LONG keyB, LPWSTR text) = 0;  // 109
    // Objects are addressed by a pair of LONG keys, pages by a LONGLONG menu and page as in
    // GetPageObjectInfo. Passing a menu id here would compile, being narrowed silently, but would
    // address something else.
    virtual HRESULT STDMETHODCALLTYPE GetObjectInfo(LONG keyA, LONG keyB, DiscNaviItem* item) = 0;  // 110
    virtual HRESULT STDMETHODCALLTYPE SetObjectInfo(LONG keyA, LONG keyB, const DiscNaviItem* item, LONG flag) = 0;  // 111
    virtual HRESULT STDMETHODCALLTYPE GetPageObjectInfo(LONGLONG menu, LONGLONG page, DiscNaviItem* item) = 0;  // 112
    virtual HRESULT STDMETHODCALLTYPE SetPageObjectInfo(LONGLONG menu, LONGLONG page, const DiscNaviItem* item, LONG flag) = 0;  // 113
    virtual HRESULT STDMETHODCALLTYPE AlignAll(LONG mode) = 0;  // 114
    // All three results are LONG and are told apart by position alone. The domain has to be looked
    // at first, because it decides how title and chapter are to be read.
    virtual HRESULT STDMETHODCALLTYPE GetPlaybackLocation(LONG* domain, LONG* title, LONG* chapter) = 0;  // 115
    virtual HRESULT STDMETHODCALLTYPE PrepareDiscPlayback() = 0;  // 116
    virtual HRESULT STDMETHODCALLTYPE FirstPage() = 0;  // 117
    virtual HRESULT STDMETHODCALLTYPE PrevPage() = 0;  // 118
    virtual HRESULT STDMETHODCALLTYPE NextPage() = 0;  // 119
};
RF_OXU_INTERFACE_ID(IOXUMenuAuthoring, 0x6AAD21A0, 0x7CCB, 0x48F6, 0x9B, 0x29, 0xE0, 0x44, 0xD8, 0x79, 0x14, 0x0B)

// The menu template library; category -1 is the list of all templates.
struct IOXUTemplateLibrary : public IUnknown {
    virtual LONG STDMETHODCALLTYPE GetCategoryCount() = 0;  // 3
    virtual HRESULT STDMETHODCALLTYPE GetCategoryName(LONG category, LPWSTR buffer, LONG capacity, LONG variant) = 0;  // 4
    OXU_RESERVED(5) OXU_RESERVED(6)
    virtual LONG STDMETHODCALLTYPE GetTemplateCount(LONG category) = 0;  // 7
    virtual LONGLONG STDMETHODCALLTYPE GetDefaultButtons(LONG category, LONG index) = 0;  // 8
    OXU_RESERVED(9) OXU_RESERVED(10) OXU_RESERVED(11)
    virtual HRESULT STDMETHODCALLTYPE GetPageTemplateInfo(MenuPageTemplateInfo* info, LONG selector) = 0;  // 12
    // The buttons value is LONGLONG, the type that GetDefaultButtons returns for the same category
    // and index, so that result can be handed on without conversion. Keeping it in a LONG in
    // between could lose its upper half.
    virtual HRESULT STDMETHODCALLTYPE SelectTemplate(LONG category, LONG index, LONGLONG buttons, LONG mode) = 0;  // 13
    OXU_RESERVED(14) OXU_RESERVED(15) OXU_RESERVED(16) OXU_RESERVED(17)
    virtual LONG STDMETHODCALLTYPE CheckTemplate(LONG category, LONG index, LONGLONG buttons) = 0;  // 18
    OXU_RESERVED(19) OXU_RESERVED(20) OXU_RESERVED(21) OXU_RESERVED(22)
    virtual HRESULT STDMETHODCALLTYPE ReapplyTemplate(LONG a, LONG b, LONG mode, LONG c) = 0;  // 23
    // Writes text without being told a capacity, unlike GetCategoryName. The buffer must therefore
    // fit the longest key that can occur; GetTemplatePath below has the same requirement.
    virtual HRESULT STDMETHODCALLTYPE GetCategoryKey(LONG category, LPWSTR buffer) = 0;  // 24
    virtual HRESULT STDMETHODCALLTYPE GetTemplateFiles(LONG category, LONG index, MenuTemplateFiles* files) = 0;  // 25
    virtual HRESULT STDMETHODCALLTYPE GetTemplateMedia(LONG category, LONG index, MenuTemplateMedia* media) = 0;  // 26
    virtual HRESULT STDMETHODCALLTYPE GetTemplateFlag(LONG category, LONG index, LONG* flag) = 0;  // 27
    // A template is chosen here by category and index, in GetPageTemplateInfo by one selector. The
    // record comes first in both. The names differ because two overloads would have no reliable
    // slot order.
    virtual HRESULT STDMETHODCALLTYPE GetTemplateInfo(MenuPageTemplateInfo* info, LONG category, LONG index, LONG a, LONG b) = 0;  // 28
    virtual HRESULT STDMETHODCALLTYPE GetTemplatePath(LONG category, LONG index, LPWSTR buffer) = 0;  // 29
    virtual HRESULT STDMETHODCALLTYPE GetButtonsPerPage(LONGLONG* count, LONG flag) = 0;  // 30
    virtual HRESULT STDMETHODCALLTYPE RefreshCategory(LONG category) = 0;  // 31
    // An index is only meaningful within its category's current list. Indexes and counts fetched
    // before a deletion should be fetched again, since the list they described has changed.
    virtual HRESULT STDMETHODCALLTYPE DeleteTemplate(LONG category, LONG index) = 0;  // 32
    virtual HRESULT STDMETHODCALLTYPE SaveTemplateToFolder(LONG category, LONG index, LPCWSTR folder) = 0;  // 33
    virtual HRESULT STDMETHODCALLTYPE SetCallback(OXUTemplateCallback callback, void* context) = 0;  // 34
};
RF_OXU_INTERFACE_ID(IOXUTemplateLibrary, 0xA44D7BD4, 0x8A04, 0x4328, 0x84, 0x54, 0xFF, 0x7B, 0x8D, 0xB6, 0xD0, 0x6B)

// Chapters of the titles; "title" is the item handle, which equals the index.
struct IOXUChapterList : public IUnknown {
    OXU_RESERVED(3) OXU_RESERVED(4)
    virtual LONG STDMETHODCALLTYPE GetChapterCount(LONG title) = 0;  // 5
    OXU_RESERVED(6) OXU_RESERVED(7) OXU_RESERVED(8)
    virtual HRESULT STDMETHODCALLTYPE SetChapterName(LONG title, LONG chapter, LPCWSTR name) = 0;  // 9
    virtual HRESULT STDMETHODCALLTYPE GetChapterName(LONG title, LONG chapter, LPWSTR buffer, LONG capacity) = 0;  // 10
    // Maps a chapter to its time, and GetChapterAt goes the other way, from a time to a chapter.
    // Chapter and time are both integers, so a time passed here by mistake is narrowed to LONG
    // without an error.
    virtual LONGLONG STDMETHODCALLTYPE GetChapterTime(LONG title, LONG chapter) = 0;  // 11
    OXU_RESERVED(12) OXU_RESERVED(13)
    virtual HRESULT STDMETHODCALLTYPE SetChapterThumbnail(LONG title, LONG chapter, LONGLONG position) = 0;  // 14
    // The bitmap is the return value and its position comes through the pointer.
    // SetChapterThumbnail accepts only the position, so the image itself cannot be handed in
    // through this interface.
    virtual HBITMAP STDMETHODCALLTYPE GetChapterThumbnail(LONG title, LONG chapter, LONGLONG* position) = 0;  // 15
    virtual LONG STDMETHODCALLTYPE GetChapterAt(LONG title, LONGLONG time) = 0;  // 16
    virtual HRESULT STDMETHODCALLTYPE RemoveChapter(LONG title, LONG chapter) = 0;  // 17
};
RF_OXU_INTERFACE_ID(IOXUChapterList, 0x411EDCE7, 0x8CB1, 0x4C70, 0xB6, 0xC2, 0x3D, 0xB4, 0x9A, 0x86, 0x56, 0xD1)

// The clips of a timeline title, in particular the slides of a photo slide show.
struct IOXUTimeline : public IUnknown {
    OXU_RESERVED(3)
    virtual LONG STDMETHODCALLTYPE GetCount() = 0;  // 4
    OXU_RESERVED(5) OXU_RESERVED(6) OXU_RESERVED(7)
    virtual LONG STDMETHODCALLTYPE GetFirstSlide(LONG handle) = 0;  // 8
    OXU_RESERVED(9) OXU_RESERVED(10) OXU_RESERVED(11)
    virtual LONG STDMETHODCALLTYPE GetClipCount(LONG handle) = 0;  // 12
    OXU_RESERVED(13)
    virtual HRESULT STDMETHODCALLTYPE GetSlideSourcePath(LONG handle, LONG slide, LPWSTR buffer, LONG capacity) = 0;  // 14
    OXU_RESERVED(15) OXU_RESERVED(16) OXU_RESERVED(17)
    virtual LONGLONG STDMETHODCALLTYPE GetClipDuration(LONG handle, LONG clip) = 0;  // 18
    virtual HRESULT STDMETHODCALLTYPE SetSlideRotation(LONG handle, LONG slide, LONG code) = 0;  // 19
    OXU_RESERVED(20) OXU_RESERVED(21) OXU_RESERVED(22) OXU_RESERVED(23)
    virtual HRESULT STDMETHODCALLTYPE SetSlidePath(LONG handle, LONG slide, LPCWSTR path) = 0;  // 24
    // Slides have two path getters: this one matches SetSlidePath, while GetSlideSourcePath at
    // slot 14 has no setter here. Code that changes a slide's path must use the pair at 24 and 25.
    virtual HRESULT STDMETHODCALLTYPE GetSlidePath(LONG handle, LONG slide, LPWSTR buffer, LONG capacity) = 0;  // 25
    OXU_RESERVED(26) OXU_RESERVED(27) OXU_RESERVED(28) OXU_RESERVED(29) OXU_RESERVED(30)
    virtual HRESULT STDMETHODCALLTYPE GetTitleTiming(LONG handle, LONGLONG* first, LONGLONG* second, LONGLONG* gap) = 0;  // 31
    OXU_RESERVED(32) OXU_RESERVED(33) OXU_RESERVED(34) OXU_RESERVED(35) OXU_RESERVED(36) OXU_RESERVED(37)
    OXU_RESERVED(38) OXU_RESERVED(39)
    virtual HRESULT STDMETHODCALLTYPE SetSlideShowThumbnail(LONG handle, HBITMAP bitmap) = 0;  // 40
    // Works on the slide show as a whole, so there is no slide index. The result is a GDI handle,
    // for which NULL means that there is no bitmap.
    virtual HBITMAP STDMETHODCALLTYPE GetSlideShowThumbnail(LONG handle) = 0;  // 41
    virtual HRESULT STDMETHODCALLTYPE SelectClip(LONG handle, LONG index) = 0;  // 42
};
RF_OXU_INTERFACE_ID(IOXUTimeline, 0xAE389440, 0xF2CD, 0x4674, 0x9B, 0x5D, 0x00, 0xF5, 0x68, 0xCE, 0x16, 0x58)

// Playback of titles, chapters and the first-play video; the subtitle mode.
struct IOXUTitlePlayback : public IUnknown {
    // Slots 3 to 30, 28 in all, are placeholders, so the first operation of this interface is at
    // 31. When one of them is put to use, its placeholder has to be replaced in place and not
    // added to.
    OXU_RESERVED(3) OXU_RESERVED(4) OXU_RESERVED(5) OXU_RESERVED(6) OXU_RESERVED(7) OXU_RESERVED(8)
    OXU_RESERVED(9) OXU_RESERVED(10) OXU_RESERVED(11) OXU_RESERVED(12) OXU_RESERVED(13) OXU_RESERVED(14)
    OXU_RESERVED(15) OXU_RESERVED(16) OXU_RESERVED(17) OXU_RESERVED(18) OXU_RESERVED(19) OXU_RESERVED(20)
    OXU_RESERVED(21) OXU_RESERVED(22) OXU_RESERVED(23) OXU_RESERVED(24) OXU_RESERVED(25) OXU_RESERVED(26)
    OXU_RESERVED(27) OXU_RESERVED(28) OXU_RESERVED(29) OXU_RESERVED(30)
    virtual HRESULT STDMETHODCALLTYPE SetSubtitleMode(LONG mode, LONG stream = 0, LONG extra = 0) = 0;  // 31
    virtual HRESULT STDMETHODCALLTYPE Play() = 0;  // 32
    virtual HRESULT STDMETHODCALLTYPE Pause() = 0;  // 33
    virtual HRESULT STDMETHODCALLTYPE Stop() = 0;  // 34
    virtual HRESULT STDMETHODCALLTYPE PlayChapter(LONG title, LONG chapter, LONG a, LONG b) = 0;  // 35
    // Takes no title index, because the first-play video is the only possible target. It also has
    // its own close call, CloseFirstPlay, apart from CloseTitle and CloseChapter.
    virtual HRESULT STDMETHODCALLTYPE PlayFirstPlay(LONG a, LONG b) = 0;  // 36
    virtual HRESULT STDMETHODCALLTYPE CloseTitle() = 0;  // 37
    virtual HRESULT STDMETHODCALLTYPE CloseChapter() = 0;  // 38
    virtual HRESULT STDMETHODCALLTYPE CloseFirstPlay() = 0;  // 39
    // The rate must stay a float. A double takes 8 bytes instead of 4 on the 32-bit stack and has
    // another bit pattern in a 64-bit register, so the engine would read a wrong rate.
    virtual HRESULT STDMETHODCALLTYPE SetRate(float rate) = 0;  // 40
    virtual HRESULT STDMETHODCALLTYPE Seek(LONGLONG position) = 0;  // 41
    virtual HRESULT STDMETHODCALLTYPE PrevChapter() = 0;  // 42
    virtual HRESULT STDMETHODCALLTYPE NextChapter() = 0;  // 43
    virtual LONG STDMETHODCALLTYPE GetState() = 0;  // 44
    virtual LONGLONG STDMETHODCALLTYPE GetPosition() = 0;  // 45
    virtual LONGLONG STDMETHODCALLTYPE GetDuration() = 0;  // 46
    virtual LONGLONG STDMETHODCALLTYPE GetTitleTime() = 0;  // 47
    // IOXUTitleSelection declares a method with the same name and signature. In a class that
    // derives from both interfaces, one override would serve both tables, although the playing
    // title and the selected title are separate notions; two answers would need intermediate
    // classes.
    virtual LONG STDMETHODCALLTYPE GetCurrentTitle() = 0;  // 48
    virtual LONG STDMETHODCALLTYPE GetCurrentChapter() = 0;  // 49
    virtual LONG STDMETHODCALLTYPE IsActive() = 0;  // 50
    virtual HRESULT STDMETHODCALLTYPE ShowVideo(BOOL show) = 0;  // 51
    virtual HRESULT STDMETHODCALLTYPE SetVideoWindow(HWND window, const RECT* rect) = 0;  // 52
    // Events can arrive during an engine call made by the module itself, on the same thread. A
    // handler must therefore expect to be entered while its caller is only halfway through
    // changing state.
    virtual HRESULT STDMETHODCALLTYPE SetEventCallback(OXUPlaybackEventCallback callback, void* context) = 0;  // 53
};
RF_OXU_INTERFACE_ID(IOXUTitlePlayback, 0x13BF6DCF, 0xBDD7, 0x48C6, 0xB9, 0x14, 0x36, 0xC0, 0xA0, 0x35, 0x2A, 0x22)

// The current (selected) title and title-level actions.
struct IOXUTitleSelection : public IUnknown {
    OXU_RESERVED(3)
    virtual HRESULT STDMETHODCALLTYPE ResolveMissingFile(LONG mode, LPCWSTR path) = 0;  // 4
    OXU_RESERVED(5) OXU_RESERVED(6) OXU_RESERVED(7) OXU_RESERVED(8) OXU_RESERVED(9) OXU_RESERVED(10)
    OXU_RESERVED(11) OXU_RESERVED(12) OXU_RESERVED(13) OXU_RESERVED(14) OXU_RESERVED(15) OXU_RESERVED(16)
    OXU_RESERVED(17) OXU_RESERVED(18) OXU_RESERVED(19) OXU_RESERVED(20)
    virtual HRESULT STDMETHODCALLTYPE SetCurrentTitle(LONG title) = 0;  // 21
    // Reports the selection and not what is playing, for which IOXUTitlePlayback has its own
    // GetCurrentTitle at slot 48. Although the names agree, the slots differ, so a pointer to one
    // interface must not be cast to the other.
    virtual LONG STDMETHODCALLTYPE GetCurrentTitle() = 0;  // 22
    OXU_RESERVED(23) OXU_RESERVED(24) OXU_RESERVED(25) OXU_RESERVED(26) OXU_RESERVED(27) OXU_RESERVED(28)
    OXU_RESERVED(29) OXU_RESERVED(30) OXU_RESERVED(31) OXU_RESERVED(32) OXU_RESERVED(33) OXU_RESERVED(34)
    OXU_RESERVED(35) OXU_RESERVED(36) OXU_RESERVED(37) OXU_RESERVED(38) OXU_RESERVED(39) OXU_RESERVED(40)
    OXU_RESERVED(41)
    virtual HRESULT STDMETHODCALLTYPE Prepare() = 0;  // 42
    OXU_RESERVED(43) OXU_RESERVED(44) OXU_RESERVED(45)
    virtual HRESULT STDMETHODCALLTYPE ConvertToVideo(LONG title) = 0;  // 46
};
RF_OXU_INTERFACE_ID(IOXUTitleSelection, 0x956E0836, 0x0659, 0x48E2, 0x94, 0x00, 0xDC, 0x19, 0xE6, 0xB7, 0x18, 0x31)

// The source of the project's second aspect value.
struct IOXUAspectSource : public IUnknown {
    OXU_RESERVED(3) OXU_RESERVED(4) OXU_RESERVED(5)
    virtual HRESULT STDMETHODCALLTYPE SetTarget(LONG target) = 0;  // 6
    OXU_RESERVED(7)
    virtual HRESULT STDMETHODCALLTYPE Reset() = 0;  // 8
    OXU_RESERVED(9)
    virtual LONG STDMETHODCALLTYPE UsesSecondAspect() = 0;  // 10
    OXU_RESERVED(11) OXU_RESERVED(12)
    virtual HRESULT STDMETHODCALLTYPE Stop() = 0;  // 13
    OXU_RESERVED(14)
    virtual LONG STDMETHODCALLTYPE IsActive() = 0;  // 15
};
RF_OXU_INTERFACE_ID(IOXUAspectSource, 0x5915A532, 0x1790, 0x497E, 0xB9, 0xB3, 0x38, 0x2A, 0x6E, 0x50, 0x16, 0x63)

// Clip playback, used instead of title playback when the disc has no menu.
struct IOXUClipPlayback : public IUnknown {
    // Play is slot 3 here and slot 32 in IOXUTitlePlayback. The two are unrelated types in spite
    // of the shared method names, so a caller that switches between them needs a separate pointer
    // and a separate branch for each.
    virtual HRESULT STDMETHODCALLTYPE Play() = 0;  // 3
    virtual HRESULT STDMETHODCALLTYPE Pause() = 0;  // 4
    virtual HRESULT STDMETHODCALLTYPE Stop() = 0;  // 5
    virtual LONG STDMETHODCALLTYPE GetState() = 0;  // 6
};
RF_OXU_INTERFACE_ID(IOXUClipPlayback, 0x3E4CF348, 0xBCDE, 0x4118, 0x8E, 0x92, 0x71, 0x06, 0x9F, 0x4D, 0x53, 0xC8)

// Recorders and the burning engine.
struct IOXUDiscManager : public IUnknown {
    OXU_RESERVED(3) OXU_RESERVED(4) OXU_RESERVED(5) OXU_RESERVED(6) OXU_RESERVED(7) OXU_RESERVED(8)
    OXU_RESERVED(9) OXU_RESERVED(10)
    virtual HRESULT STDMETHODCALLTYPE GetBurningEngine(IOXUBurningEngine** engine) = 0;  // 11
    virtual HRESULT STDMETHODCALLTYPE SelectDrive(IOXUDrive* drive) = 0;  // 12
    // Under the COM rule for out parameters, the interface pointer comes with a reference that the
    // caller has to release. Set the variable to NULL beforehand, so that a failed call leaves
    // nothing that looks like a drive.
    virtual HRESULT STDMETHODCALLTYPE GetSelectedDrive(IOXUDrive** drive) = 0;  // 13
    virtual HRESULT STDMETHODCALLTYPE SetVolumeLabel(LPCWSTR label) = 0;  // 14
};
RF_OXU_INTERFACE_ID(IOXUDiscManager, 0x3E8905D7, 0xD142, 0x425D, 0x8C, 0x73, 0x81, 0xD4, 0xE6, 0x41, 0x5D, 0xBA)

// The burn job and its BurnSettings record.
struct IOXUBurnJob : public IUnknown {
    // The settings and the callback have to be in place before Run, because the callback is called
    // while the job is working. The settings go in as one whole record, so a partial change starts
    // from GetSettings.
    virtual HRESULT STDMETHODCALLTYPE SetBurnSettings(const BurnSettings* settings) = 0;  // 3
    virtual HRESULT STDMETHODCALLTYPE GetSettings(BurnSettings* settings) = 0;  // 4
    virtual HRESULT STDMETHODCALLTYPE SetProgressCallback(BurnJobProgressCallback callback, void* context) = 0;  // 5
    virtual HRESULT STDMETHODCALLTYPE Run() = 0;  // 6
    virtual HRESULT STDMETHODCALLTYPE Abort() = 0;  // 7
    // Hides the Win32 function of the same name inside a class derived from this interface: an
    // unqualified call there finds this method. Write ::GetLastError() for the system's code,
    // which is a DWORD and not an HRESULT.
    virtual HRESULT STDMETHODCALLTYPE GetLastError() = 0;  // 8
};
RF_OXU_INTERFACE_ID(IOXUBurnJob, 0xE4F807AE, 0x371E, 0x461D, 0x8B, 0x6A, 0x42, 0x9F, 0xCA, 0x30, 0xA6, 0xF5)

// The drive list and the burn-side components (a separate object).
struct IOXUBurningEngine : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE UpdateDrives(LONG flag) = 0;  // 3
    // The count comes through the pointer and the return value is an HRESULT, unlike the engine's
    // GetFileCount, which returns the number directly. Taking the return value for the count would
    // give 0 on success.
    virtual HRESULT STDMETHODCALLTYPE GetDriveCount(LONG* count) = 0;  // 4
    virtual HRESULT STDMETHODCALLTYPE GetDrive(LONG index, IOXUDrive** drive) = 0;  // 5
    // The letter is a narrow CHAR, as in IOXUDrive::GetDriveLetter. A letter taken from a wide
    // path such as L"D:\\" has to be narrowed first.
    virtual HRESULT STDMETHODCALLTYPE GetDriveByLetter(CHAR letter, IOXUDrive** drive) = 0;  // 6
    // The id selects a component, not an interface, and the result is a bare IUnknown. The caller
    // still has to ask it through QueryInterface for IOXUDiscAccess or IOXUFormatWriter; casting
    // the pointer instead would call through the wrong table.
    virtual HRESULT STDMETHODCALLTYPE GetComponent(REFGUID componentId, IUnknown** component) = 0;  // 7
};
RF_OXU_INTERFACE_ID(IOXUBurningEngine, 0x1E5EAFC4, 0x85EA, 0x48A2, 0x8D, 0x45, 0xEC, 0x4B, 0x9F, 0x86, 0xAE, 0x9F)

// One drive, recorder or reader (a separate object per drive).
struct IOXUDrive : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetWritableMedia(ULONG* media) = 0;  // 3
    virtual HRESULT STDMETHODCALLTYPE GetDriveLetter(CHAR* letter) = 0;  // 4
    // Writes narrow text and receives no capacity, so the caller's buffer must hold the longest
    // inquiry text with its terminator. The text has to be converted before it is used with the
    // wide-character calls elsewhere.
    virtual HRESULT STDMETHODCALLTYPE GetInquiry(CHAR* inquiry) = 0;  // 5
    virtual HRESULT STDMETHODCALLTYPE GetState(LONG* state) = 0;  // 6
    virtual HRESULT STDMETHODCALLTYPE Lock(LONG lock, LONG flag) = 0;  // 7
    virtual HRESULT STDMETHODCALLTYPE EjectTray(LONG open) = 0;  // 8
};
RF_OXU_INTERFACE_ID(IOXUDrive, 0xB2F1CEEB, 0xDAFA, 0x4102, 0xAF, 0x0B, 0xA4, 0x12, 0xD7, 0xAE, 0x0C, 0xAB)

// The medium in a recorder: disc facts, write speeds, erasing.
struct IOXUDiscAccess : public IUnknown {
    // Attaching comes before Open, and EndAccess before DetachDrive, so that each step is undone
    // in reverse order. An early return between them would leave the drive attached, and a later
    // attach can then meet OXU_E_DRIVE_BUSY.
    virtual HRESULT STDMETHODCALLTYPE AttachDrive(IOXUDrive* drive) = 0;  // 3
    virtual HRESULT STDMETHODCALLTYPE DetachDrive() = 0;  // 4
    virtual HRESULT STDMETHODCALLTYPE Open() = 0;  // 5
    virtual HRESULT STDMETHODCALLTYPE EndAccess() = 0;  // 6
    // BOOL is an int and LONG a long, so the compiler rejects exchanging one of each even though
    // both have 32 bits. It does not notice blank and erasable being swapped. All four pointers
    // are part of the call, including the two reserved ones.
    virtual HRESULT STDMETHODCALLTYPE GetDiscInfo(BOOL* blank, LONG* reserved1, BOOL* erasable, LONG* reserved2) = 0;  // 7
    virtual HRESULT STDMETHODCALLTYPE GetMediaType(ULONG* type, ULONG* second) = 0;  // 8
    // Sectors, not bytes, so any conversion must be done in 64 bits. With the usual data sector of
    // 2048 bytes, 2097152 sectors already make 4294967296 bytes, one more than an unsigned 32-bit
    // number can hold.
    virtual HRESULT STDMETHODCALLTYPE GetFreeSectors(LONGLONG* sectors) = 0;  // 9
    virtual HRESULT STDMETHODCALLTYPE GetCdInfo(LONG* o1, LONG* o2, LONG* o3, LONG* o4, LONG* o5, LONG* o6, LONG flag) = 0;  // 10
    virtual HRESULT STDMETHODCALLTYPE GetWriteSpeedCount(UINT* count, LONG* second) = 0;  // 11
    // The index is unsigned and runs from 0 to the count minus 1. With a count of 0, an expression
    // such as count - 1 wraps to 4294967295, so the empty list has to be handled before the last
    // speed is asked for.
    virtual HRESULT STDMETHODCALLTYPE GetWriteSpeed(UINT index, float* speed) = 0;  // 12
    // Takes a float, the type that GetWriteSpeed delivers, so a listed speed can be passed back
    // exactly. Recomputing it from rounded display text could give a value that equals none of the
    // listed ones.
    virtual HRESULT STDMETHODCALLTYPE SetWriteSpeed(float speed) = 0;  // 13
    virtual HRESULT STDMETHODCALLTYPE Erase(LONG method, LONG a, LONG b) = 0;  // 14
    // Waits for a stretch of the erase and reports how far it has come as a fraction, not as a
    // percentage: 0.25 stands for 25 percent. The wait is bounded by the first argument, so the
    // caller repeats it and can keep its window responsive in between.
    virtual HRESULT STDMETHODCALLTYPE WaitEraseProgress(LONG milliseconds, LONG* unused, float* fraction) = 0;  // 15
    // Separates the outcome of the erase from its progress. It is meaningful once the waiting has
    // ended, because reaching the end of the progress does not by itself say that the erase
    // succeeded.
    virtual HRESULT STDMETHODCALLTYPE GetEraseResult() = 0;  // 16
};
RF_OXU_INTERFACE_ID(IOXUDiscAccess, 0x16F98865, 0x15DF, 0x4586, 0xB5, 0x03, 0x7E, 0x2A, 0x1D, 0x46, 0x50, 0x54)

// A BDMV or BDAV format writer, used only to measure a medium of type 0x40000.
struct IOXUFormatWriter : public IUnknown {
    // Slots 3 to 6 have the same signatures as the first four of IOXUDiscAccess, but this is a
    // different interface with its own IID. Only those four match: there is no disc information
    // behind them, so the pointers must not be exchanged.
    virtual HRESULT STDMETHODCALLTYPE AttachDrive(IOXUDrive* drive) = 0;  // 3
    virtual HRESULT STDMETHODCALLTYPE DetachDrive() = 0;  // 4
    virtual HRESULT STDMETHODCALLTYPE Open() = 0;  // 5
    virtual HRESULT STDMETHODCALLTYPE EndAccess() = 0;  // 6
};
RF_OXU_INTERFACE_ID(IOXUFormatWriter, 0xA9A0CAF4, 0xBFD5, 0x46D1, 0x95, 0x7A, 0x29, 0x29, 0xAA, 0x5F, 0xC1, 0x26)

// Free space as a format writer sees it.
struct IOXUFormatCapacity : public IUnknown {
    // Derives from IUnknown and not from IOXUFormatWriter, so it is reached through QueryInterface
    // and not by a cast. The two extra LONG arguments set it apart from the GetFreeSectors of
    // IOXUDiscAccess.
    virtual HRESULT STDMETHODCALLTYPE GetFreeSectors(LONGLONG* sectors, LONG a, LONG b) = 0;  // 3
};
RF_OXU_INTERFACE_ID(IOXUFormatCapacity, 0x318DF127, 0x8973, 0x4525, 0x9F, 0x2A, 0x2B, 0x85, 0xA8, 0x4C, 0xC7, 0x7D)
// Burn-side components handed out by IOXUBurningEngine::GetComponent.
inline constexpr GUID OXUCOMP_DiscAccess = {0xF920FB0C, 0x55BD, 0x4063, {0x9C, 0x9D, 0x2A, 0x9E, 0x4A, 0x01, 0x56, 0x2C}};
// These component ids are plain GUIDs for GetComponent and do not belong to a type, which is why
// they are written out instead of going through the interface macro. Passing one to QueryInterface
// would ask for an interface that does not exist.
inline constexpr GUID OXUCOMP_BdmvWriter = {0xFCD883FE, 0x4A04, 0x4FBA, {0xB7, 0x9B, 0x70, 0x24, 0xCF, 0xD7, 0x26, 0x01}};
inline constexpr GUID OXUCOMP_BdavWriter = {0xEC24DAF4, 0x9863, 0x4AD6, {0xB3, 0x6E, 0x33, 0xE0, 0x39, 0xFA, 0x1C, 0x17}};

// The host's render bar, handed in through IReelforge::SetHostValue: a plain abstract class, not
// reference-counted and not owned by the module, slots counted from 0.
struct IHostRenderBar {
    // Slot 0, because there is no IUnknown in front. A virtual destructor must not be added: it
    // would take slots of its own and shift the methods, by a different amount under GCC and MSVC.
    // Without AddRef, the module can use the pointer only as long as the host keeps the object
    // alive.
    virtual int STDMETHODCALLTYPE GetWidth() = 0;                         // 0
    virtual int STDMETHODCALLTYPE GetHeight() = 0;                        // 1
    virtual void STDMETHODCALLTYPE MoveTo(int x, int y) = 0;              // 2
    // Keep the returned handle and pass it back when the bar is given up, so that the earlier
    // owner is restored. With owner A in place, SetOwner(B) returns A, and a later SetOwner(A)
    // undoes the change.
    virtual HWND STDMETHODCALLTYPE SetOwner(HWND owner) = 0;              // 3: returns the previous owner
    // Returns nothing, so the caller cannot learn of a failure. Pass NULL before the bitmap is
    // deleted, so that the bar is not left with a handle that no longer exists.
    virtual void STDMETHODCALLTYPE SetBackground(HBITMAP background) = 0; // 4: NULL = none
};

#undef OXU_RESERVED
#undef RF_OXU_INTERFACE_ID
