/*
 * Simulates disc burning for the engine: listing drives, inspecting and erasing discs, and running
 * a burn job that writes filler files. The state sits in the engine, in Burn() and Drives(), and
 * the small objects handed out keep an index into the drive list, so several objects can act on
 * one drive. A job goes from Run to RunJob, which checks the settings, has PlanDisc list folders
 * and files, and sends that plan through RunPass for the folder output and for each copy. RunPass
 * reports through Report, where faults, callbacks and aborts end the job. Disc access and format
 * writer objects need AttachDrive, then Open, before they answer questions about the disc.
 */
#include "host/engine/SimParts.h"

#include "host/engine/SimFiles.h"
#include "platform/base/Result.h"
#include "platform/base/Unique.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>

namespace rf::sim {

namespace {

// The job writes and reports in pieces of this size, so a large title moves the bar while it is
// written and a failure leaves a part of it behind.
constexpr ULONGLONG kWriteChunk = 1024 * 1024;

// Null becomes an empty string. At most MAX_PATH - 1 characters are read, so text without a
// terminator does not run on past that.
std::wstring InText(LPCWSTR text) { return text ? std::wstring(text, wcsnlen(text, MAX_PATH - 1)) : std::wstring(); }

// The pattern must take exactly one unsigned number: "MPEGAV\\AVSEQ%02u.DAT" with 3 gives
// MPEGAV\AVSEQ03.DAT. The result has to fit 64 characters with its terminator.
std::wstring Numbered(const wchar_t* pattern, size_t n) {
    wchar_t text[64];
    std::swprintf(text, 64, pattern, static_cast<unsigned>(n));
    return text;
}

// title counts from 0 and is printed from 1. The division drops fractions, so 90.9 seconds is
// written as 90.
std::wstring Describe(const CSimProject& p, size_t title) {
    const SimTitle& t = p.titles[title];
    return L"simulated stream\r\ntitle " + std::to_wstring(title + 1) + L": " + t.Name() + L"\r\nduration " +
           std::to_wstring(t.info.llDuration / kSecond) + L" s\r\nsource " + t.sourcePath + L"\r\n";
}

// The disc structure of a disc type: the folders a player looks for, the navigation files and
// one file per title.
struct DiscLayout {
    const wchar_t* folders[2];    // made even when empty
    // Unused slots are null here as in folders, and PlanDisc skips them.
    const wchar_t* navFiles[3];
    const wchar_t* titleFile;     // printf pattern of the title number
};

// Returns false and leaves *l alone for a type without a layout, such as 4. The folders named do
// not include deeper ones such as BDMV\STREAM; RunPass makes those from the file paths.
bool LayoutFor(LONG discType, DiscLayout* l) {
    switch (discType) {
    case 0: *l = {{L"MPEGAV", L"VCD"}, {L"VCD\\INFO.VCD", L"VCD\\ENTRIES.VCD", nullptr}, L"MPEGAV\\AVSEQ%02u.DAT"}; return true;
    case 2: *l = {{L"MPEG2", L"SVCD"}, {L"SVCD\\INFO.SVD", L"SVCD\\ENTRIES.SVD", nullptr}, L"MPEG2\\AVSEQ%02u.MPG"}; return true;
    case 1: case 3: case 5: case 6:
        *l = {{L"VIDEO_TS", L"AUDIO_TS"}, {L"VIDEO_TS\\VIDEO_TS.IFO", L"VIDEO_TS\\VIDEO_TS.BUP", nullptr},
              L"VIDEO_TS\\VTS_%02u_1.VOB"};
        return true;
    case 9: *l = {{L"HVDVD_TS", nullptr}, {L"HVDVD_TS\\HV000I01.IFO", nullptr, nullptr}, L"HVDVD_TS\\HV%03uM01.EVO"}; return true;
    case 10:
        *l = {{L"BDMV", nullptr}, {L"BDMV\\index.bdmv", L"BDMV\\MovieObject.bdmv", nullptr}, L"BDMV\\STREAM\\%05u.m2ts"};
        return true;
    case 11:
        *l = {{L"BDMV", nullptr}, {L"BDMV\\INDEX.BDM", L"BDMV\\MOVIEOBJ.BDM", nullptr}, L"BDMV\\STREAM\\%05u.MTS"};
        return true;
    case 8: case 12: *l = {{L"BDAV", nullptr}, {L"BDAV\\info.bdav", nullptr, nullptr}, L"BDAV\\STREAM\\%05u.m2ts"}; return true;
    case 7: *l = {{nullptr, nullptr}, {nullptr, nullptr, nullptr}, L"Title_%02u.divx"}; return true;
    default: return false;  // no disc type chosen
    }
}

template <class T> HRESULT HandOut(T* object, T** out) {
    *out = object;  // the new object's one reference goes to the caller
    return S_OK;
}

// Call it straight after the failing call, before another Win32 call can replace the error.
// HRESULT_FROM_WIN32(0) would be S_OK, so a zero error becomes E_FAIL and a failure stays a
// failure.
HRESULT LastWin32Error() {
    const DWORD error = ::GetLastError();
    return error ? HRESULT_FROM_WIN32(error) : E_FAIL;
}

// Writes bytes of filler into the open file.
bool WriteFiller(HANDLE file, ULONGLONG bytes) {
    // Built once, on the first call, and kWriteChunk long, so bytes must not exceed that; RunPass
    // cuts its pieces to fit. A short write counts as a failure.
    static const std::string filler(kWriteChunk, '\xA5');
    DWORD written = 0;
    return ::WriteFile(file, filler.data(), static_cast<DWORD>(bytes), &written, nullptr) && written == bytes;
}

}  // namespace

// What one pass writes, in the order it writes it; paths below the output folder or the disc.
struct SimDiscPlanFile {
    std::wstring path;
    std::string head;     // the text at the start of the file (UTF-8)
    ULONGLONG bytes = 0;  // the whole file: head, then filler
};

struct SimDiscPlan {
    std::vector<std::wstring> folders;
    std::vector<SimDiscPlanFile> files;
    // The sum of bytes over files; RunPass measures its progress against it.
    ULONGLONG total = 0;
};

namespace {

// The disc structure of the project; with flag 16 (a memory card) it lies under "AVCHD".
HRESULT PlanDisc(const CSimProject& p, bool memoryCard, ULONGLONG titleBytes, SimDiscPlan* plan) {
    DiscLayout l;
    if (!LayoutFor(p.discType, &l)) return E_UNEXPECTED;
    const std::wstring base = memoryCard ? L"AVCHD\\" : L"";
    // The parent goes in first because RunPass creates the folders in list order.
    if (memoryCard) plan->folders.push_back(L"AVCHD");
    for (const wchar_t* folder : l.folders)
        if (folder) plan->folders.push_back(base + folder);
    const size_t n = p.titles.size();
    std::wstring summary = L"simulated disc, type " + std::to_wstring(p.discType) + L", " + std::to_wstring(n) + L" titles\r\n";
    for (size_t i = 0; i < n; ++i) summary += L"title " + std::to_wstring(i + 1) + L": " + p.titles[i].Name() + L"\r\n";
    // With bytes 0 the file is as long as its text. Otherwise bytes is the exact size: an 80-byte
    // text with bytes 10 is cut to 10, with bytes 1000 it is followed by 920 bytes of filler. The
    // cut keeps head within bytes, which RunPass relies on when it subtracts one from the other.
    auto add = [&](const std::wstring& path, const std::wstring& text, ULONGLONG bytes) {
        SimDiscPlanFile f{base + path, ToUtf8(text), 0};
        f.bytes = bytes ? bytes : f.head.size();
        if (f.head.size() > f.bytes) f.head.resize(static_cast<size_t>(f.bytes));
        plan->total += f.bytes;
        plan->files.push_back(std::move(f));
    };
    // The navigation files come before the titles, and each holds the same summary text.
    for (const wchar_t* nav : l.navFiles)
        if (nav) add(nav, summary, 0);
    for (size_t i = 0; i < n; ++i) add(Numbered(l.titleFile, i + 1), Describe(p, i), titleBytes);
    return S_OK;
}

}  // namespace

// IOXUDiscManager

HRESULT CSimDiscManagerPart::GetBurningEngine(IOXUBurningEngine** engine) {
    SIM_ENTER(11, GetBurningEngine, engine);
    if (!engine) return E_POINTER;
    return HandOut<IOXUBurningEngine>(new CSimBurningEngine(m_engine), engine);
}

HRESULT CSimDiscManagerPart::SelectDrive(IOXUDrive* drive) {
    SIM_ENTER(12, SelectDrive, drive);
    if (!drive) return E_POINTER;
    // A drive object of another class makes the cast give null and is refused. The index is
    // checked again because it is used on the engine's list, not on the object.
    const CSimDrive* own = dynamic_cast<const CSimDrive*>(drive);
    if (!own || own->Index() < 0 || own->Index() >= static_cast<LONG>(m_engine.Drives().size())) return E_INVALIDARG;
    if (m_engine.Drives()[static_cast<size_t>(own->Index())].writableMedia == 0) return E_INVALIDARG;  // a reader
    // Just the index is kept, so the caller's drive object need not outlive this call.
    m_engine.Burn().selectedDrive = own->Index();
    return S_OK;
}

HRESULT CSimDiscManagerPart::GetSelectedDrive(IOXUDrive** drive) {
    SIM_ENTER(13, GetSelectedDrive, drive);
    if (!drive) return E_POINTER;
    *drive = nullptr;
    const LONG index = m_engine.Burn().selectedDrive;
    // S_FALSE is a success code, so a caller must look at the pointer too: it is null when no
    // drive is selected.
    if (index < 0 || index >= static_cast<LONG>(m_engine.Drives().size())) return S_FALSE;
    return HandOut<IOXUDrive>(new CSimDrive(m_engine, index), drive);
}

HRESULT CSimDiscManagerPart::SetVolumeLabel(LPCWSTR label) {
    SIM_ENTER(14, SetVolumeLabel, label);
    if (!label) return E_POINTER;
    // Cut to 32 characters. RunJob puts the label on the disc at the start of each copy.
    m_engine.Burn().volumeLabel = InText(label).substr(0, 32);
    return S_OK;
}

// IOXUBurnJob

HRESULT CSimBurnJobPart::SetBurnSettings(const BurnSettings* settings) {
    SIM_ENTER(3, SetBurnSettings, settings);
    if (!settings) return E_POINTER;
    // The values are stored unchecked; RunJob refuses bad ones when the job starts.
    std::memcpy(&m_engine.Burn().settings, settings, sizeof(BurnSettings));
    m_engine.Burn().hasSettings = true;
    return S_OK;
}

HRESULT CSimBurnJobPart::GetSettings(BurnSettings* settings) {
    SIM_ENTER(4, GetSettings, settings);
    if (!settings) return E_POINTER;
    std::memcpy(settings, &m_engine.Burn().settings, sizeof(BurnSettings));
    return S_OK;
}

HRESULT CSimBurnJobPart::SetProgressCallback(BurnJobProgressCallback callback, void* context) {
    SIM_ENTER(5, SetProgressCallback, callback, context);
    // A null callback is allowed and turns the reports to it off.
    m_engine.Burn().callback = callback;
    m_engine.Burn().context = context;
    return S_OK;
}

HRESULT CSimBurnJobPart::Run() {
    SIM_ENTER(6, Run);
    SimBurnState& b = m_engine.Burn();
    // The job runs inside this call, so a progress callback that calls Run again ends here, and
    // lastError is left as it was.
    if (b.running) return E_UNEXPECTED;
    b.running = true;
    // An Abort made before Run does not carry over into the new job.
    b.abortRequested = false;
    ++b.runs;
    // RunJob returns from many places; wrapping it here means each of them clears running and
    // records the result.
    const HRESULT hr = RunJob();
    b.running = false;
    b.lastError = hr;
    return hr;
}

HRESULT CSimBurnJobPart::Abort() {
    SIM_ENTER(7, Abort);
    SimBurnState& b = m_engine.Burn();
    // This sets a flag and stops nothing itself. The job sees it at its next report or before its
    // next copy, so more data may be written first.
    b.abortRequested = true;
    return b.running ? S_OK : S_FALSE;
}

HRESULT CSimBurnJobPart::GetLastError() {
    SIM_ENTER(8, GetLastError);
    return m_engine.Burn().lastError;
}

HRESULT CSimBurnJobPart::Report(int type, int value) {
    SimBurnState& b = m_engine.Burn();
    // The planned fault comes first, so neither hook nor callback sees the value that fails. The
    // test is >= because progress can jump: a fault set at 500 still strikes when the figure goes
    // from 499 to 505.
    if (b.fault.pass == type && value >= b.fault.value) return b.fault.hr;
    // Copies: the test's hook may replace the callback or the hook itself.
    if (const auto hook = b.onReport) hook(type, value);
    const BurnJobProgressCallback callback = b.callback;
    if (callback && callback(b.context, type, 0, 0, value) == 0) return E_ABORT;
    // Tested after the callback, so an Abort called from inside it takes effect at this same
    // report.
    return b.abortRequested ? E_ABORT : S_OK;
}

// Does one pass over the plan. A folder makes it write real files, an empty one writes nothing to
// disk; a medium gets the file list and sizes, and null skips that. Bytes are counted the same way
// in each case, so progress runs alike.
HRESULT CSimBurnJobPart::RunPass(int type, const SimDiscPlan& plan, const std::wstring& folder, SimMedium* medium) {
    ULONGLONG done = 0;
    int shown = 0;
    // Every change of the figure is reported; 1000 only once the pass is complete.
    auto progress = [&]() -> HRESULT {
        // Thousandths of the plan: 1 MiB done of 4 MiB gives 250. The last byte would give 1000,
        // which is held at 999 so that the closing report alone says 1000.
        const int value = plan.total ? static_cast<int>(std::min<ULONGLONG>(done * 1000 / plan.total, 999)) : 0;
        // No report also means no look at the abort flag. With a plan of 10000 MiB the figure
        // moves once in about ten pieces.
        if (value == shown) return S_OK;
        shown = value;
        return Report(type, value);
    };
    // Reported before anything is created, so a refusal here leaves the disk untouched.
    RF_RETURN_IF_FAILED(Report(type, 0));
    const std::wstring root = folder.empty() ? folder : WithSlash(folder);
    if (!root.empty()) {
        if (!CreateFolderTree(root)) return LastWin32Error();
        for (const std::wstring& f : plan.folders)
            if (!CreateFolderTree(root + f)) return LastWin32Error();
    }
    for (const SimDiscPlanFile& f : plan.files) {
        // Listed with 0 bytes before any data, and updated piece by piece, so a pass that fails
        // leaves the part it had reached on the medium.
        if (medium) medium->files.push_back({f.path, 0});
        rf::UniqueHandle file;
        if (!root.empty()) {
            const std::wstring path = root + f.path;
            // Creates folders the layout does not list, such as BDMV\STREAM. root ends with a
            // backslash, so find_last_of finds one.
            if (!CreateFolderTree(path.substr(0, path.find_last_of(L'\\')))) return LastWin32Error();
            // CREATE_ALWAYS empties a file left there by an earlier job.
            file.reset(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
            if (!file) return LastWin32Error();
            DWORD written = 0;
            if (!f.head.empty() &&
                (!::WriteFile(file.get(), f.head.data(), static_cast<DWORD>(f.head.size()), &written, nullptr) ||
                 written != f.head.size()))
                return LastWin32Error();
        }
        ULONGLONG fileDone = f.head.size();
        done += f.head.size();
        if (medium) medium->files.back().bytes = fileDone;
        RF_RETURN_IF_FAILED(progress());
        while (fileDone < f.bytes) {
            // The last piece is what remains: 2500000 bytes with a 100-byte head are filled with
            // 1048576, 1048576 and 402748.
            const ULONGLONG piece = std::min(kWriteChunk, f.bytes - fileDone);
            if (file && !WriteFiller(file.get(), piece)) return LastWin32Error();
            fileDone += piece;
            done += piece;
            if (medium) medium->files.back().bytes = fileDone;
            RF_RETURN_IF_FAILED(progress());
        }
    }
    return Report(type, 1000);
}

// The selected recorder as it must be for a burn: ready, with a blank disc large enough.
static HRESULT UsableRecorder(CSimEngine& engine, ULONGLONG required, SimDrive** out) {
    SimBurnState& b = engine.Burn();
    if (b.selectedDrive < 0 || b.selectedDrive >= static_cast<LONG>(engine.Drives().size()))
        return HRESULT_FROM_WIN32(ERROR_NOT_READY);
    // Points into the engine's vector, so it holds only while the drive list is not resized.
    SimDrive* drive = &engine.Drives()[static_cast<size_t>(b.selectedDrive)];
    if (!drive->Ready() || !drive->medium.present) return HRESULT_FROM_WIN32(ERROR_NOT_READY);
    // The order decides the error: a written disc that is also too small reports
    // ERROR_WRITE_PROTECT, not ERROR_DISK_FULL.
    if (!drive->medium.blank) return HRESULT_FROM_WIN32(ERROR_WRITE_PROTECT);
    // A negative count is raised to 0 before the cast, which would otherwise turn it into a huge
    // size. At 2048 bytes a sector, 1000 free sectors hold 2048000 bytes.
    if (static_cast<ULONGLONG>(std::max<LONGLONG>(drive->medium.freeSectors, 0)) * 2048 < required)
        return HRESULT_FROM_WIN32(ERROR_DISK_FULL);
    *out = drive;
    return S_OK;
}

HRESULT CSimBurnJobPart::RunJob() {
    SimBurnState& b = m_engine.Burn();
    // A copy, so a callback that calls SetBurnSettings during the job changes the next job and not
    // this one.
    const BurnSettings s = b.settings;
    const CSimProject& p = P();
    if (p.titles.empty()) return E_UNEXPECTED;
    if (!s.dwCreateFolder && !s.dwBurnToDisc) return E_INVALIDARG;
    // Checked for folder-only jobs too, although they do not use the copy count.
    if (s.dwCopies < 1 || s.dwCopies > 99) return E_INVALIDARG;
    const bool twoPass = (s.dwFlags & BurnSettings::kTwoPass) != 0;
    const bool memoryCard = (s.dwFlags & BurnSettings::kMemoryCard) != 0;
    const std::wstring folder(s.wszFolder, wcsnlen(s.wszFolder, MAX_PATH - 1));
    if (s.dwCreateFolder && folder.empty()) return E_INVALIDARG;
    SimDiscPlan plan;
    // Planned once: the folder output and all copies are written from the same plan.
    RF_RETURN_IF_FAILED(PlanDisc(p, memoryCard, b.titleFileBytes, &plan));

    const ULONGLONG required = static_cast<ULONGLONG>(std::max<LONGLONG>(p.RequiredSize(), 0));
    SimDrive* drive = nullptr;
    // Checked before the authoring pass, so a wrong disc is refused before time is spent on that
    // pass.
    if (s.dwBurnToDisc) RF_RETURN_IF_FAILED(UsableRecorder(m_engine, required, &drive));

    // The authoring pass: the folder output, or the image a two-pass burn writes from.
    if (s.dwCreateFolder || twoPass)
        RF_RETURN_IF_FAILED(RunPass(3, plan, s.dwCreateFolder ? folder : std::wstring(), nullptr));
    if (!s.dwBurnToDisc) return S_OK;
    for (DWORD copy = 1; copy <= s.dwCopies; ++copy) {
        // The first copy uses the recorder checked above. Later ones announce their number as type
        // 6, giving the callback its chance to change the disc, and only then check the recorder
        // again. These calls go round Report, so a planned fault is not tried on them.
        if (copy > 1) {
            if (const auto hook = b.onReport) hook(6, static_cast<int>(copy));
            const BurnJobProgressCallback callback = b.callback;
            if (callback && callback(b.context, 6, 0, 0, static_cast<int>(copy)) == 0) return E_ABORT;
            if (b.abortRequested) return E_ABORT;
            // Whatever disc the user put in.
            RF_RETURN_IF_FAILED(UsableRecorder(m_engine, required, &drive));
        }
        SimMedium& disc = drive->medium;
        disc.blank = false;  // a disc written in part is no longer blank
        disc.label = b.volumeLabel;
        disc.discType = p.discType;
        disc.files.clear();
        // The empty folder keeps this pass off the file system; the files exist only as entries on
        // the medium.
        RF_RETURN_IF_FAILED(RunPass(4, plan, std::wstring(), &disc));
    }
    return S_OK;
}

// IOXUBurningEngine

HRESULT CSimBurningEngine::QueryInterface(REFIID iid, void** out) {
    // *out is cleared before the id is tested, so a refused query leaves the caller with null and
    // takes no reference.
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid != IID_IUnknown && iid != IID_IOXUBurningEngine) return E_NOINTERFACE;
    AddRef();
    *out = static_cast<IOXUBurningEngine*>(this);
    return S_OK;
}

HRESULT CSimBurningEngine::UpdateDrives(LONG flag) {
    SIM_ENTER(3, UpdateDrives, flag);
    // The drive list is held by the engine and read afresh by the other methods, so there is
    // nothing to refresh, whatever the flag.
    return S_OK;
}

HRESULT CSimBurningEngine::GetDriveCount(LONG* count) {
    SIM_ENTER(4, GetDriveCount, count);
    if (!count) return E_POINTER;
    *count = static_cast<LONG>(m_engine.Drives().size());
    return S_OK;
}

HRESULT CSimBurningEngine::GetDrive(LONG index, IOXUDrive** drive) {
    SIM_ENTER(5, GetDrive, index, drive);
    if (!drive) return E_POINTER;
    *drive = nullptr;
    if (index < 0 || index >= static_cast<LONG>(m_engine.Drives().size())) return E_INVALIDARG;
    // Each call makes a new object; two objects for one index still share the drive's state in the
    // engine.
    return HandOut<IOXUDrive>(new CSimDrive(m_engine, index), drive);
}

HRESULT CSimBurningEngine::GetDriveByLetter(CHAR letter, IOXUDrive** drive) {
    SIM_ENTER(6, GetDriveByLetter, letter, drive);
    if (!drive) return E_POINTER;
    *drive = nullptr;
    const std::vector<SimDrive>& drives = m_engine.Drives();
    // Setting bit 0x20 makes letters lower case, so 'E' (0x45) and 'e' (0x65) both compare as
    // 0x65.
    for (size_t i = 0; i < drives.size(); ++i)
        if ((drives[i].letter | 0x20) == (letter | 0x20))
            return HandOut<IOXUDrive>(new CSimDrive(m_engine, static_cast<LONG>(i)), drive);
    return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
}

HRESULT CSimBurningEngine::GetComponent(REFGUID componentId, IUnknown** component) {
    SIM_ENTER(7, GetComponent, componentId, component);
    if (!component) return E_POINTER;
    *component = nullptr;
    if (componentId == OXUCOMP_DiscAccess)
        return HandOut<IUnknown>(static_cast<IOXUDiscAccess*>(new CSimDiscAccess(m_engine)), component);
    // Both ids give the same class, with the flag telling which was asked for. The cast to
    // IOXUFormatWriter picks one base, since the class also implements IOXUFormatCapacity and a
    // direct conversion to IUnknown would be ambiguous.
    if (componentId == OXUCOMP_BdmvWriter || componentId == OXUCOMP_BdavWriter)
        return HandOut<IUnknown>(static_cast<IOXUFormatWriter*>(new CSimFormatWriter(m_engine, componentId == OXUCOMP_BdmvWriter)),
                                 component);
    return CLASS_E_CLASSNOTAVAILABLE;
}

// IOXUDrive

HRESULT CSimDrive::QueryInterface(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid != IID_IUnknown && iid != IID_IOXUDrive) return E_NOINTERFACE;
    AddRef();
    *out = static_cast<IOXUDrive*>(this);
    return S_OK;
}

// Looks the drive up on each call instead of keeping a pointer, which a resized list would leave
// dangling. Null means the index is outside the list.
SimDrive* CSimDrive::Drive() {
    std::vector<SimDrive>& drives = m_engine.Drives();
    return m_index >= 0 && m_index < static_cast<LONG>(drives.size()) ? &drives[static_cast<size_t>(m_index)] : nullptr;
}

HRESULT CSimDrive::GetWritableMedia(ULONG* media) {
    SIM_ENTER(3, GetWritableMedia, media);
    if (!media) return E_POINTER;
    if (!Drive()) return E_UNEXPECTED;
    *media = Drive()->writableMedia;
    return S_OK;
}

HRESULT CSimDrive::GetDriveLetter(CHAR* letter) {
    SIM_ENTER(4, GetDriveLetter, letter);
    if (!letter) return E_POINTER;
    if (!Drive()) return E_UNEXPECTED;
    *letter = Drive()->letter;
    return S_OK;
}

HRESULT CSimDrive::GetInquiry(CHAR* inquiry) {
    SIM_ENTER(5, GetInquiry, inquiry);
    if (!inquiry) return E_POINTER;
    const SimDrive* d = Drive();
    if (!d) return E_UNEXPECTED;
    // Space-padded to full width, as SCSI inquiry data is.
    OXUDriveInquiry record = {};
    // Each format pads and cuts to its width: "ACME" becomes "ACME" and four spaces.
    std::snprintf(record.szVendor, sizeof record.szVendor, "%-8.8s", d->vendor.c_str());
    std::snprintf(record.szProduct, sizeof record.szProduct, "%-16.16s", d->product.c_str());
    std::snprintf(record.szRevision, sizeof record.szRevision, "%-4.4s", d->revision.c_str());
    // No size is passed, so the caller's buffer must hold a whole OXUDriveInquiry.
    std::memcpy(inquiry, &record, sizeof record);
    return S_OK;
}

HRESULT CSimDrive::GetState(LONG* state) {
    SIM_ENTER(6, GetState, state);
    if (!state) return E_POINTER;
    SimDrive* d = Drive();
    if (!d) return E_UNEXPECTED;
    *state = d->ReportedState();
    // Counted down after the state is read. With 2 polls set, the calls see 2, 1 and then 0; an
    // open tray stops the count.
    if (!d->trayOpen && d->becomingReadyPolls > 0) --d->becomingReadyPolls;
    return S_OK;
}

HRESULT CSimDrive::Lock(LONG lock, LONG flag) {
    SIM_ENTER(7, Lock, lock, flag);
    SimDrive* d = Drive();
    if (!d) return E_UNEXPECTED;
    // The lock belongs to the drive, not to this object: a second lock fails through whichever
    // object it comes, and unlocking succeeds even when nothing was locked.
    if (lock && d->locked) return HRESULT_FROM_WIN32(ERROR_BUSY);
    d->locked = lock != 0;
    return S_OK;
}

HRESULT CSimDrive::EjectTray(LONG open) {
    SIM_ENTER(8, EjectTray, open);
    SimDrive* d = Drive();
    if (!d) return E_UNEXPECTED;
    // Closing an open tray takes the next queued disc. Closing a closed tray, or one with an empty
    // queue, keeps the present disc.
    if (!open && d->trayOpen && !d->nextMedia.empty()) {
        d->medium = d->nextMedia.front();  // the disc the user put in
        d->nextMedia.pop_front();
    }
    d->trayOpen = open != 0;
    return S_OK;
}

// IOXUDiscAccess

HRESULT CSimDiscAccess::QueryInterface(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid != IID_IUnknown && iid != IID_IOXUDiscAccess) return E_NOINTERFACE;
    AddRef();
    *out = static_cast<IOXUDiscAccess*>(this);
    return S_OK;
}

SimDrive* CSimDiscAccess::Attached() {
    std::vector<SimDrive>& drives = m_engine.Drives();
    return m_drive >= 0 && m_drive < static_cast<LONG>(drives.size()) ? &drives[static_cast<size_t>(m_drive)] : nullptr;
}

SimMedium* CSimDiscAccess::OpenMedium() {
    SimDrive* d = Attached();
    return d && m_open ? &d->medium : nullptr;
}

HRESULT CSimDiscAccess::AttachDrive(IOXUDrive* drive) {
    SIM_ENTER(3, AttachDrive, drive);
    if (!drive) return E_POINTER;
    const CSimDrive* own = dynamic_cast<const CSimDrive*>(drive);
    if (!own || own->Index() < 0 || own->Index() >= static_cast<LONG>(m_engine.Drives().size())) return E_INVALIDARG;
    SimDrive& d = m_engine.Drives()[static_cast<size_t>(own->Index())];
    // With 2 set, two attempts fail as busy and the third goes on to the checks below.
    if (d.busyAttaches > 0) {
        --d.busyAttaches;
        return OXU_E_DRIVE_BUSY;
    }
    if (!d.Ready()) return HRESULT_FROM_WIN32(ERROR_NOT_READY);
    // Changed only after the checks pass, so a failed attach keeps the earlier drive and its open
    // state. A successful one needs a new Open.
    m_drive = own->Index();
    m_open = false;
    return S_OK;
}

HRESULT CSimDiscAccess::DetachDrive() {
    SIM_ENTER(4, DetachDrive);
    m_drive = -1;
    m_open = false;
    return S_OK;
}

HRESULT CSimDiscAccess::Open() {
    SIM_ENTER(5, Open);
    const SimDrive* d = Attached();
    if (!d) return E_UNEXPECTED;
    if (!d->medium.present || d->trayOpen) return HRESULT_FROM_WIN32(ERROR_NOT_READY);
    m_open = true;
    return S_OK;
}

HRESULT CSimDiscAccess::EndAccess() {
    SIM_ENTER(6, EndAccess);
    m_open = false;
    return S_OK;
}

HRESULT CSimDiscAccess::GetDiscInfo(BOOL* blank, LONG* reserved1, BOOL* erasable, LONG* reserved2) {
    SIM_ENTER(7, GetDiscInfo, blank, reserved1, erasable, reserved2);
    const SimMedium* m = OpenMedium();
    if (!m) return E_UNEXPECTED;
    // Both results are optional. The two reserved pointers are not written to.
    if (blank) *blank = m->blank ? TRUE : FALSE;
    if (erasable) *erasable = m->erasable ? TRUE : FALSE;
    return S_OK;
}

HRESULT CSimDiscAccess::GetMediaType(ULONG* type, ULONG* second) {
    SIM_ENTER(8, GetMediaType, type, second);
    if (!type) return E_POINTER;
    const SimMedium* m = OpenMedium();
    if (!m) return E_UNEXPECTED;
    *type = m->type;
    if (second) *second = 0;
    return S_OK;
}

HRESULT CSimDiscAccess::GetFreeSectors(LONGLONG* sectors) {
    SIM_ENTER(9, GetFreeSectors, sectors);
    if (!sectors) return E_POINTER;
    const SimMedium* m = OpenMedium();
    if (!m) return E_UNEXPECTED;
    // CSimFormatWriter::GetFreeSectors has no such test and returns the count for this type as
    // well.
    if (m->type == 0x40000) return HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED);  // only a format writer measures it
    *sectors = m->freeSectors;
    return S_OK;
}

HRESULT CSimDiscAccess::GetCdInfo(LONG* o1, LONG* o2, LONG* o3, LONG* o4, LONG* o5, LONG* o6, LONG flag) {
    SIM_ENTER(10, GetCdInfo, o1, o2, o3, o4, o5, o6, flag);
    const SimMedium* m = OpenMedium();
    if (!m) return E_UNEXPECTED;
    // Each pointer may be null. All but o2 get 0; o2 gets 1 when the disc is marked usable and its
    // type is 2 or 4.
    for (LONG* out : {o1, o3, o4, o5, o6})
        if (out) *out = 0;
    if (o2) *o2 = m->cdUsable && (m->type == 2 || m->type == 4) ? 1 : 0;
    return S_OK;
}

// The recorder knows its speeds for the disc in it as soon as it is attached: no Open needed.
const SimMedium* CSimDiscAccess::AttachedMedium() {
    const SimDrive* d = Attached();
    return d && d->medium.present && !d->trayOpen ? &d->medium : nullptr;
}

HRESULT CSimDiscAccess::GetWriteSpeedCount(UINT* count, LONG* second) {
    SIM_ENTER(11, GetWriteSpeedCount, count, second);
    if (!count) return E_POINTER;
    // Two different failures: no drive attached is E_UNEXPECTED, while an attached drive with no
    // disc or an open tray is ERROR_NOT_READY.
    if (!Attached()) return E_UNEXPECTED;
    const SimMedium* m = AttachedMedium();
    if (!m) return HRESULT_FROM_WIN32(ERROR_NOT_READY);
    *count = static_cast<UINT>(m->speeds.size());
    return S_OK;
}

HRESULT CSimDiscAccess::GetWriteSpeed(UINT index, float* speed) {
    SIM_ENTER(12, GetWriteSpeed, index, speed);
    if (!speed) return E_POINTER;
    if (!Attached()) return E_UNEXPECTED;
    const SimMedium* m = AttachedMedium();
    if (!m) return HRESULT_FROM_WIN32(ERROR_NOT_READY);
    if (index >= m->speeds.size()) return E_INVALIDARG;
    *speed = m->speeds[index];
    return S_OK;
}

// The speed the attached recorder writes at next: one of the disc's speeds, for an open disc.
HRESULT CSimDiscAccess::SetWriteSpeed(float speed) {
    SIM_ENTER(13, SetWriteSpeed, speed);
    const SimMedium* m = OpenMedium();
    if (!m) return E_UNEXPECTED;
    bool offered = false;
    // Compared exactly, so pass a value as GetWriteSpeed gave it, not a rounded one. A disc with
    // no speeds refuses them all.
    for (float s : m->speeds) offered = offered || s == speed;
    if (!offered) return E_INVALIDARG;
    m_engine.Burn().writeSpeed = speed;
    return S_OK;
}

HRESULT CSimDiscAccess::Erase(LONG method, LONG a, LONG b) {
    SIM_ENTER(14, Erase, method, a, b);
    const SimDrive* d = Attached();
    if (!d || !d->Ready() || !OpenMedium()) return OXU_E_DRIVE_NOT_READY;
    if (method != 1 && method != 2) return E_INVALIDARG;
    if (!d->medium.erasable) return HRESULT_FROM_WIN32(ERROR_WRITE_PROTECT);
    // Erase only starts the work; the disc keeps its contents until WaitEraseProgress has counted
    // the steps down.
    SimErase& e = m_engine.Burn().erase;
    e.running = true;
    e.method = method;
    e.stepsLeft = method == 1 ? 2 : 5;
    e.result = S_OK;
    return S_OK;
}

HRESULT CSimDiscAccess::WaitEraseProgress(LONG milliseconds, LONG* unused, float* fraction) {
    SIM_ENTER(15, WaitEraseProgress, milliseconds, unused, fraction);
    SimErase& e = m_engine.Burn().erase;
    // With no erase running, the answer is finished, so an extra poll after the end does no harm.
    if (!e.running) {
        if (fraction) *fraction = 1.0f;
        return S_OK;
    }
    // These step counts must match the ones Erase sets, or the fraction goes wrong.
    const int total = e.method == 1 ? 2 : 5;
    // Each call is one step, with no real waiting. Method 1 gives 0.5 with OXU_E_ERASE_RUNNING,
    // then 1.0 with S_OK; method 2 climbs by 0.2 over five calls.
    --e.stepsLeft;
    if (fraction) *fraction = static_cast<float>(total - e.stepsLeft) / static_cast<float>(total);
    if (e.stepsLeft > 0) return OXU_E_ERASE_RUNNING;
    e.running = false;
    // The erase state is shared by the engine, so the disc cleared is the one in the drive this
    // object has attached at the last step. With none attached, the erase ends and no disc
    // changes.
    if (SimDrive* d = Attached()) {
        d->medium.blank = true;
        d->medium.label.clear();
        d->medium.discType = -1;
        d->medium.files.clear();
    }
    return S_OK;
}

HRESULT CSimDiscAccess::GetEraseResult() {
    SIM_ENTER(16, GetEraseResult);
    return m_engine.Burn().erase.result;
}

// IOXUFormatWriter and IOXUFormatCapacity

HRESULT CSimFormatWriter::QueryInterface(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // IUnknown gets the same pointer as IOXUFormatWriter each time, as COM identity requires. The
    // capacity interface is another base with its own pointer, hence the separate cast.
    if (iid == IID_IUnknown || iid == IID_IOXUFormatWriter) *out = static_cast<IOXUFormatWriter*>(this);
    else if (iid == IID_IOXUFormatCapacity) *out = static_cast<IOXUFormatCapacity*>(this);
    else return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

HRESULT CSimFormatWriter::AttachDrive(IOXUDrive* drive) {
    SIM_ENTER(3, AttachDrive, drive);
    if (!drive) return E_POINTER;
    const CSimDrive* own = dynamic_cast<const CSimDrive*>(drive);
    if (!own || own->Index() < 0 || own->Index() >= static_cast<LONG>(m_engine.Drives().size())) return E_INVALIDARG;
    // Unlike CSimDiscAccess::AttachDrive, this refuses a locked drive and does not ask whether it
    // is ready; Open looks at the disc and the tray.
    if (m_engine.Drives()[static_cast<size_t>(own->Index())].locked) return HRESULT_FROM_WIN32(ERROR_BUSY);
    m_drive = own->Index();
    m_open = false;
    return S_OK;
}

HRESULT CSimFormatWriter::DetachDrive() {
    SIM_ENTER(4, DetachDrive);
    m_drive = -1;
    m_open = false;
    return S_OK;
}

HRESULT CSimFormatWriter::Open() {
    SIM_ENTER(5, Open);
    if (m_drive < 0 || m_drive >= static_cast<LONG>(m_engine.Drives().size())) return E_UNEXPECTED;
    const SimDrive& d = m_engine.Drives()[static_cast<size_t>(m_drive)];
    if (!d.medium.present || d.trayOpen) return HRESULT_FROM_WIN32(ERROR_NOT_READY);
    m_open = true;
    return S_OK;
}

HRESULT CSimFormatWriter::EndAccess() {
    SIM_ENTER(6, EndAccess);
    m_open = false;
    return S_OK;
}

HRESULT CSimFormatWriter::GetFreeSectors(LONGLONG* sectors, LONG a, LONG b) {
    SIM_ENTER_AS(IOXUFormatCapacity, 3, GetFreeSectors, sectors, a, b);
    if (!sectors) return E_POINTER;
    // Needs AttachDrive and Open first; a and b do not affect the result.
    if (!m_open || m_drive < 0 || m_drive >= static_cast<LONG>(m_engine.Drives().size())) return E_UNEXPECTED;
    *sectors = m_engine.Drives()[static_cast<size_t>(m_drive)].medium.freeSectors;
    return S_OK;
}

}  // namespace rf::sim
