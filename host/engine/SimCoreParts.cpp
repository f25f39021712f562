/*
 * Implements three simulated interfaces as thin methods over shared engine state: the core and
 * project store parts work on the project behind P(), the aspect part on the engine's aspect
 * source record. A call is logged first, then its arguments are checked, and only then is state
 * read or changed. A null required pointer gives E_POINTER and a value out of range E_INVALIDARG,
 * while several notifications do no more than raise a counter that can be inspected later.
 */
#include "host/engine/SimParts.h"

#include "host/engine/SimFiles.h"
#include "platform/base/Result.h"

#include <cstring>
#include <cwchar>

namespace rf::sim {

namespace {

// Texts the module hands in are read at most MAX_PATH characters far.
std::wstring InText(LPCWSTR text) { return text ? std::wstring(text, wcsnlen(text, MAX_PATH - 1)) : std::wstring(); }

// Both limits are fixed at 1,073,741,824 and do not vary with the disc type or the project.
constexpr LONGLONG kSlideshowSizeLimit = 1024LL * 1024 * 1024;
constexpr LONGLONG kMenuSizeLimit = 1024LL * 1024 * 1024;

}  // namespace

// IOXUEngine

HRESULT CSimCorePart::SetFileList(LONG count, LPCWSTR* entries) {
    // SIM_ENTER comes before the checks so that a refused call is logged too, and a scripted
    // answer returns before any state changes.
    SIM_ENTER(7, SetFileList, count, entries);
    if (count < 0 || count > static_cast<LONG>(CSimProject::kMaxFiles)) return E_INVALIDARG;
    // A null array is fine with a count of 0, which empties the list.
    if (count > 0 && !entries) return E_POINTER;
    // The new list is built aside and moved in at the end, so a null entry halfway leaves the
    // project's old list whole.
    std::vector<std::wstring> files;
    for (LONG i = 0; i < count; ++i) {
        if (!entries[i]) return E_INVALIDARG;
        files.push_back(InText(entries[i]));
    }
    P().files = std::move(files);
    return S_OK;
}

LONG CSimCorePart::GetFileCount() {
    SIM_ENTER(8, GetFileCount);
    return static_cast<LONG>(P().files.size());
}

HRESULT CSimCorePart::GetFileEntry(LONG index, LPWSTR buffer, LONG capacity) {
    SIM_ENTER(9, GetFileEntry, index, buffer, capacity);
    if (!buffer) return E_POINTER;
    // With three files the valid indexes are 0 to 2. The sign is tested before the cast to size_t,
    // where a negative index would turn into a huge one.
    if (capacity < 1 || index < 0 || index >= static_cast<LONG>(P().files.size())) return E_INVALIDARG;
    rf::CopyBounded(buffer, static_cast<size_t>(capacity), P().files[static_cast<size_t>(index)].c_str());
    return S_OK;
}

HRESULT CSimCorePart::SetWorkFolder(LPCWSTR folder) {
    SIM_ENTER(13, SetWorkFolder, folder);
    if (!folder) return E_POINTER;
    P().workFolder = InText(folder);
    return S_OK;
}

HRESULT CSimCorePart::GetWorkFolder(LPWSTR folder) {
    SIM_ENTER(14, GetWorkFolder, folder);
    if (!folder) return E_POINTER;
    // The call carries no capacity, so the caller's buffer must hold MAX_PATH characters. A folder
    // stored by SetWorkFolder has at most MAX_PATH - 1, which leaves room for the terminator.
    rf::CopyBounded(folder, MAX_PATH, P().workFolder.c_str());
    return S_OK;
}

HRESULT CSimCorePart::SetDiscType(LONG discType) {
    SIM_ENTER(21, SetDiscType, discType);
    // Types 0 to 12 are accepted; a refused one leaves the previous type in force.
    if (discType < 0 || discType > 12) return E_INVALIDARG;
    P().discType = discType;
    return S_OK;
}

LONG CSimCorePart::GetDiscType() {
    SIM_ENTER(22, GetDiscType);
    return P().discType;
}

HRESULT CSimCorePart::SetTvSystem(LONG tvSystem) {
    SIM_ENTER(23, SetTvSystem, tvSystem);
    if (tvSystem < 0 || tvSystem > 2) return E_INVALIDARG;
    P().tvSystem = tvSystem;
    return S_OK;
}

LONG CSimCorePart::GetTvSystem() {
    SIM_ENTER(24, GetTvSystem);
    return P().tvSystem;
}

HRESULT CSimCorePart::SetVideoFormat(const VideoFormat* format) {
    SIM_ENTER(32, SetVideoFormat, format);
    if (!format) return E_POINTER;
    // The record is copied whole without looking at its fields, so GetVideoFormat hands back the
    // same bytes and the caller's pointer is not kept.
    std::memcpy(&P().videoFormat, format, sizeof(VideoFormat));
    return S_OK;
}

HRESULT CSimCorePart::GetVideoFormat(VideoFormat* format) {
    SIM_ENTER(33, GetVideoFormat, format);
    if (!format) return E_POINTER;
    std::memcpy(format, &P().videoFormat, sizeof(VideoFormat));
    return S_OK;
}

LONGLONG CSimCorePart::GetProjectDuration() {
    SIM_ENTER(34, GetProjectDuration);
    return P().ProjectDuration();
}

LONGLONG CSimCorePart::GetRequiredSize() {
    SIM_ENTER(35, GetRequiredSize);
    return P().RequiredSize();
}

LONGLONG CSimCorePart::GetTitleDataSize() {
    SIM_ENTER(36, GetTitleDataSize);
    return P().TitleDataSize();
}

HRESULT CSimCorePart::FileListChanged() {
    SIM_ENTER(41, FileListChanged);
    // Only the notice is counted; the file list itself changes through SetFileList.
    ++P().fileListChanges;
    return S_OK;
}

HRESULT CSimCorePart::SetSubtitleOption(BOOL enable) {
    SIM_ENTER(51, SetSubtitleOption, enable);
    // Any nonzero BOOL is stored as TRUE, so 5 reads back as 1.
    P().subtitleOption = enable ? TRUE : FALSE;
    // Runs after the option is stored, so the menus are synchronised with the new value in place.
    P().SyncMenus();
    return S_OK;
}

HRESULT CSimCorePart::SetActive(BOOL active) {
    SIM_ENTER(63, SetActive, active);
    P().active = active ? TRUE : FALSE;
    return S_OK;
}

LONGLONG CSimCorePart::GetSlideshowSize() {
    SIM_ENTER(64, GetSlideshowSize);
    return P().SlideshowSize();
}

LONGLONG CSimCorePart::GetSlideshowSizeLimit() {
    SIM_ENTER(65, GetSlideshowSizeLimit);
    return kSlideshowSizeLimit;
}

LONGLONG CSimCorePart::GetMenuSize() {
    SIM_ENTER(66, GetMenuSize);
    return P().MenuSize();
}

LONGLONG CSimCorePart::GetMenuSizeLimit() {
    SIM_ENTER(67, GetMenuSizeLimit);
    return kMenuSizeLimit;
}

LONG CSimCorePart::GetHardwareEncoders(LONG flag) {
    SIM_ENTER(68, GetHardwareEncoders, flag);
    // The flag appears in the log but does not affect the mask returned.
    return P().hardwareEncoders;
}

HRESULT CSimCorePart::SelectHardwareEncoder(LONG encoder, LONG flag) {
    SIM_ENTER(69, SelectHardwareEncoder, encoder, flag);
    // Subtracting 1 and masking clears the lowest set bit: 4 & 3 is 0, so 4 passes, while 6 & 5 is
    // 4, so 6 fails. Testing for a positive value first rules out 0 and negative numbers.
    const bool oneBit = encoder > 0 && (encoder & (encoder - 1)) == 0;
    // With a mask of 5, encoders 1 and 4 are accepted, 2 is refused as not present and 5 as two
    // bits at once. 0 is accepted whatever the mask holds.
    if (encoder != 0 && !(oneBit && (P().hardwareEncoders & encoder))) return E_INVALIDARG;
    P().selectedEncoder = encoder;
    return S_OK;
}

HRESULT CSimCorePart::EnableXvColor(BOOL enable) {
    SIM_ENTER(70, EnableXvColor, enable);
    P().xvColor = enable ? TRUE : FALSE;
    return S_OK;
}

// IOXUProjectStore

HRESULT CSimProjectStorePart::OpenProject(LPCWSTR path) {
    SIM_ENTER(7, OpenProject, path);
    if (!path) return E_POINTER;
    // The engine does the opening, and its result goes back to the caller unchanged.
    return m_engine.OpenProjectFile(InText(path));
}

HRESULT CSimProjectStorePart::NotifyDefaultSetting() {
    SIM_ENTER(8, NotifyDefaultSetting);
    ++P().defaultNotices;
    return S_OK;
}

HRESULT CSimProjectStorePart::Flush(LONG flag) {
    SIM_ENTER(10, Flush, flag);
    // Nothing is written here; the call is only counted.
    ++P().flushes;
    return S_OK;
}

HRESULT CSimProjectStorePart::GetOldDiscSetting(ProjectDiscSettingV1* record) {
    SIM_ENTER(12, GetOldDiscSetting, record);
    if (!record) return E_POINTER;
    // Not found is the normal answer once WriteDiscSetting has stored a current record; the
    // caller's record is then left untouched.
    if (!P().oldDiscSetting) return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
    std::memcpy(record, &*P().oldDiscSetting, sizeof(ProjectDiscSettingV1));
    return S_OK;
}

LONG CSimProjectStorePart::GetEntryCount() {
    SIM_ENTER(16, GetEntryCount);
    return static_cast<LONG>(P().entries.size());
}

HRESULT CSimProjectStorePart::GetEntry(LONG index, ProjectStoreEntry* entry) {
    SIM_ENTER(17, GetEntry, index, entry);
    if (!entry) return E_POINTER;
    if (index < 0 || index >= static_cast<LONG>(P().entries.size())) return E_INVALIDARG;
    std::memcpy(entry, &P().entries[static_cast<size_t>(index)], sizeof(ProjectStoreEntry));
    return S_OK;
}

HRESULT CSimProjectStorePart::SetCallerInfo(LPCWSTR productName, LPCWSTR version) {
    SIM_ENTER(18, SetCallerInfo, productName, version);
    // Null is not an error here: InText turns it into an empty string, which replaces the earlier
    // value.
    P().callerProduct = InText(productName);
    P().callerVersion = InText(version);
    return S_OK;
}

HRESULT CSimProjectStorePart::WriteDiscSetting(LONG id, const ProjectDiscSetting* record, LONG size) {
    SIM_ENTER(19, WriteDiscSetting, id, record, size);
    if (!record) return E_POINTER;
    // The upper bound keeps the copy inside the caller's structure. A smaller size is allowed, and
    // ReadDiscSetting later reports exactly that size.
    if (id != -1 || size <= 0 || size > static_cast<LONG>(sizeof(ProjectDiscSetting))) return E_INVALIDARG;
    const BYTE* bytes = reinterpret_cast<const BYTE*>(record);
    P().discSetting.assign(bytes, bytes + size);
    P().oldDiscSetting.reset();  // the project now holds the current layout
    return S_OK;
}

// Hands out a pointer into the project's own bytes, not a copy. The caller must not free it, and
// must not use it after the next WriteDiscSetting, which may reallocate the storage.
HRESULT CSimProjectStorePart::ReadDiscSetting(LONG id, void** record, LONG* size) {
    SIM_ENTER(20, ReadDiscSetting, id, record, size);
    if (!record || !size) return E_POINTER;
    if (id != -1) return E_INVALIDARG;
    // Having no stored setting counts as success with null and 0, so callers must test the pointer
    // as well as the HRESULT.
    if (P().discSetting.empty()) {
        *record = nullptr;
        *size = 0;
        return S_OK;
    }
    *record = P().discSetting.data();
    *size = static_cast<LONG>(P().discSetting.size());
    return S_OK;
}

LONG CSimProjectStorePart::HasMenuData(LPCWSTR path) {
    SIM_ENTER(21, HasMenuData, path);
    // A null path reaches the engine as an empty string instead of being refused.
    return m_engine.ProjectFileHasMenus(InText(path)) ? 1 : 0;
}

HRESULT CSimProjectStorePart::QueryFile(LPCWSTR path, LONG* mode, LONG flag) {
    SIM_ENTER(22, QueryFile, path, mode, flag);
    if (!path || !mode) return E_POINTER;
    const std::wstring file = InText(path);
    // Existence is settled first, so mode is written only for a file that is there: 2 for a
    // project file, 1 for any other.
    if (!FileExists(file)) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    *mode = m_engine.IsProjectFile(file) ? 2 : 1;
    return S_OK;
}

// IOXUAspectSource

HRESULT CSimAspectSourcePart::SetTarget(LONG target) {
    SIM_ENTER(6, SetTarget, target);
    // Any target value is stored as given, without a range check.
    m_engine.AspectSource().target = target;
    return S_OK;
}

HRESULT CSimAspectSourcePart::Reset() {
    SIM_ENTER(8, Reset);
    ++m_engine.AspectSource().resets;
    return S_OK;
}

LONG CSimAspectSourcePart::UsesSecondAspect() {
    SIM_ENTER(10, UsesSecondAspect);
    return m_engine.AspectSource().usesSecondAspect;
}

HRESULT CSimAspectSourcePart::Stop() {
    SIM_ENTER(13, Stop);
    // IsActive reports 0 from here on until something sets the field again. Stopping an inactive
    // source succeeds too and is still counted.
    m_engine.AspectSource().active = 0;
    ++m_engine.AspectSource().stops;
    return S_OK;
}

LONG CSimAspectSourcePart::IsActive() {
    SIM_ENTER(15, IsActive);
    return m_engine.AspectSource().active;
}

}  // namespace rf::sim
