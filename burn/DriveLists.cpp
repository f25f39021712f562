/*
 * Builds the recorder list, the card-reader list and the disc status texts of the burn dialogs.
 * Recorders come from the burning engine, card readers from Windows through the table
 * g_driveSystemCalls. Both lists compare a drive's three identity strings with the remembered ones
 * to choose an entry, and store the drive's index as item data, because a row's position says
 * nothing about skipped drives. Status reads share one routine with a fixed order: attach, list
 * speeds, open, read, end access, detach. No state is kept here between calls.
 */
#include "burn/DriveLists.h"

#include "burn/BurnWait.h"
#include "burn/DriveSystem.h"
#include "core/LangStringTable.h"
#include "core/SettingsKey.h"
#include "core/TextUtils.h"
#include "platform/base/Result.h"
#include "platform/gadgetry/GComboBox.h"

#include <cstddef>
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace {

// OXUDriveInquiry: vendor at 0 (8 + NUL), product at 9 (16 + NUL), revision at 26 (4 + NUL).
constexpr size_t kInquiryBytes = 31;
// An offset is the one before plus its length plus the NUL: 0 + 8 + 1 = 9, then 9 + 16 + 1 = 26,
// and 26 + 4 + 1 makes the 31 bytes of the record.
constexpr size_t kVendorAt = 0, kVendorChars = 8;
constexpr size_t kProductAt = 9, kProductChars = 16;
constexpr size_t kRevisionAt = 26, kRevisionChars = 4;

// A busy drive is attached again every 2 s, 60 times at most.
constexpr int kBusyRetries = 60;
constexpr DWORD kBusyRetryMs = 2000;

constexpr wchar_t kUnknownLabel[] = L"Unknown Label Name";
constexpr UINT kLabelChars = 1024;

static_assert(sizeof(STORAGE_PROPERTY_QUERY) == 12, "the query the drivers expect");

// A terminated ANSI text, wide; empty when it cannot be converted.
CString AnsiText(const char* text) {
    wchar_t* converted = nullptr;
    if (!AnsiToWide(text, &converted)) return CString();
    // The converted buffer belongs to this function; it is freed once the CString has made its
    // copy.
    const std::unique_ptr<wchar_t[]> wide(converted);
    return CString(wide.get());
}

// At most `chars` characters of an ANSI field, wide.
CString AnsiField(const char* field, size_t chars) {
    // Sized for the longest field, so chars must not exceed kProductChars. The zero fill supplies
    // the terminator: a full vendor field of 8 characters leaves text[8] as NUL.
    char text[kProductChars + 1] = {};
    std::memcpy(text, field, chars);
    return AnsiText(text);
}

bool AnyOf(const DriveIdentity& identity) { return !identity.IsEmpty(); }

// The write speeds of the attached recorder into the combo and a new array (the caller's old one
// goes first). E_OUTOFMEMORY when the array cannot be had.
HRESULT FillSpeedList(IOXUDiscAccess* access, CGComboBox* combo, std::unique_ptr<float[]>* speeds, int* speedCount,
                      float* writeSpeed) {
    combo->ResetContent();
    std::unique_ptr<float[]> local;
    // A caller without an array still gets its combo filled; the speeds then go into local and are
    // dropped on return.
    std::unique_ptr<float[]>& array = speeds ? *speeds : local;
    // Array and count are cleared together before the engine is asked, so a failure below leaves
    // null and 0 instead of the last recorder's speeds. A failed count still returns S_OK with an
    // empty list, and the caller goes on to open the disc.
    array.reset();
    if (speedCount) *speedCount = 0;
    int select = -1;
    UINT count = 0;
    LONG second = 0;
    if (SUCCEEDED(access->GetWriteSpeedCount(&count, &second))) {
        const float wanted = writeSpeed ? *writeSpeed : -1.0f;
        if (count > kMaxWriteSpeeds) count = kMaxWriteSpeeds;
        std::unique_ptr<float[]> list(new (std::nothrow) float[count]());
        if (!list) return E_OUTOFMEMORY;
        for (UINT i = 0; i < count; ++i) {
            float speed = 0.0f;
            // A speed that cannot be read gets no row, but its array slot stays, holding 0. With
            // three speeds and index 1 failing, rows 0 and 1 carry the item data 0 and 2, so the
            // array must be indexed by item data and not by row.
            if (FAILED(access->GetWriteSpeed(i, &speed))) continue;
            CString text;
            text.Format(L"%.1f", static_cast<double>(speed));
            const int position = combo->AddString(text);
            if (position < 0) continue;
            combo->SetItemData(position, i);
            list[i] = speed;
            // Compared with a tolerance, since floats seldom match exactly: a wanted 8.0 accepts a
            // reported 8.05 (difference -0.05) but not 8.2.
            const float difference = wanted - speed;
            if (difference > -0.1f && difference < 0.1f) select = position;  // the last such speed wins
        }
        if (select < 0 && writeSpeed) *writeSpeed = -1.0f;
        array = std::move(list);
        // The count includes the speeds that failed, so the largest item data is still a valid
        // index.
        if (speedCount) *speedCount = static_cast<int>(count);
    }
    combo->SetCurSel(select >= 0 ? select : 0);
    return S_OK;
}

// GetDiscStatusText and GetEraseDiscStatusText: the erase dialog asks for no speed list.
HRESULT ReadDiscStatus(IOXUBurningEngine* engine, UINT driveIndex, CString* statusText, CGComboBox* speedCombo,
                       BOOL* blank, BOOL* erasable, std::unique_ptr<float[]>* speeds, int* speedCount,
                       float* writeSpeed) {
    if (!engine) return E_FAIL;
    // A recorder that cannot be attached shows an empty speed list, not the last recorder's.
    if (speedCombo) {
        speedCombo->ResetContent();
        if (speeds) speeds->reset();
        if (speedCount) *speedCount = 0;
    }
    // These values and the text below are the not-ready answer. They are replaced only after Open
    // succeeds, so a failure at an earlier step needs no handling of its own.
    BOOL isBlank = TRUE, isErasable = FALSE;
    LPCWSTR textName = L"IDS_DRIVE_NOT_READY";
    rf::ComPtr<IOXUDiscAccess> access;
    rf::ComPtr<IOXUDrive> drive;
    HRESULT hr = GetDiscAccess(engine, &access);
    if (SUCCEEDED(hr)) hr = engine->GetDrive(static_cast<LONG>(driveIndex), drive.put());
    // A success without a drive object is turned into a failure, so that AttachDrive is not given
    // null.
    if (SUCCEEDED(hr) && !drive) hr = E_POINTER;
    // hr is overwritten by later steps, so these two flags record what has to be undone at the
    // end.
    bool attached = false, opened = false;
    if (SUCCEEDED(hr)) {
        hr = access->AttachDrive(drive.get());
        attached = SUCCEEDED(hr);
    }
    // Speeds are listed before the disc is opened, so a recorder without a readable disc still
    // shows them. If the list runs out of memory, the disc is not opened and the status stays not
    // ready, but the drive is still detached.
    if (attached && speedCombo) hr = FillSpeedList(access.get(), speedCombo, speeds, speedCount, writeSpeed);
    if (attached && SUCCEEDED(hr)) {
        hr = access->Open();
        opened = SUCCEEDED(hr);
    }
    if (opened) {
        // Both start as FALSE, unlike the not-ready defaults: if GetDiscInfo writes nothing, the
        // opened disc shows as not erasable instead of blank.
        BOOL discBlank = FALSE, discErasable = FALSE;
        access->GetDiscInfo(&discBlank, nullptr, &discErasable, nullptr);  // its result is not used
        isBlank = discBlank;
        isErasable = discErasable;
        // Blank is tested first, so an empty rewritable disc reads as blank while both flags come
        // back TRUE.
        textName = isBlank ? L"IDS_STATIC_STATUS_BLANK"
                           : isErasable ? L"IDS_STATIC_STATUS_ERASABLE" : L"IDS_STATIC_STATUS_NOT_ERASABLE";
    }
    if (statusText) *statusText = LangText(textName);
    if (blank) *blank = isBlank;
    if (erasable) *erasable = isErasable;
    // Undone in reverse order. The result of a clean-up call replaces an earlier error, so a
    // success here does not mean that the disc could be read; the text and the flags tell that.
    if (opened) hr = access->EndAccess();
    if (attached) hr = access->DetachDrive();
    return hr;
}

}  // namespace

HRESULT ReadDriveInquiry(IOXUDrive* drive, DriveIdentity* out) {
    if (!out) return E_POINTER;
    *out = DriveIdentity();
    if (!drive) return E_POINTER;
    // GetInquiry is given no length, so this buffer must hold the whole record. The zero fill
    // makes parts that the engine does not write read as empty.
    char inquiry[kInquiryBytes] = {};
    const HRESULT hr = drive->GetInquiry(inquiry);
    if (FAILED(hr)) return hr;
    out->vendor = AnsiField(inquiry + kVendorAt, kVendorChars);
    out->product = AnsiField(inquiry + kProductAt, kProductChars);
    out->revision = AnsiField(inquiry + kRevisionAt, kRevisionChars);
    return hr;
}

DriveIdentity GetRememberedRecorder() {
    DriveIdentity identity;
    GetStringOption(&identity.vendor, kSettingBurnerVendorID);
    GetStringOption(&identity.product, kSettingBurnerProductID);
    GetStringOption(&identity.revision, kSettingBurnerProductVersion);
    return identity;
}

// Stores the strings exactly as the inquiry gave them. The later comparison is exact, so trimming
// here would stop a padded vendor such as "ABC     " from matching its own drive.
void RememberRecorder(const DriveIdentity& identity) {
    SetStringOption(kSettingBurnerVendorID, identity.vendor);
    SetStringOption(kSettingBurnerProductID, identity.product);
    SetStringOption(kSettingBurnerProductVersion, identity.revision);
}

CString FormatRecorderEntry(CHAR letter, const DriveIdentity& identity) {
    // Trimmed on copies, because the caller still compares the untrimmed identity with the
    // remembered one.
    CString vendor = identity.vendor, product = identity.product, revision = identity.revision;
    vendor.Trim();
    product.Trim();
    revision.Trim();
    // A letter the engine did not give would end the text early.
    const wchar_t shown = letter > ' ' ? static_cast<wchar_t>(static_cast<unsigned char>(letter)) : L'?';
    CString entry;
    entry.Format(L"%c: %s %s %s", shown, vendor, product, revision);
    return entry;
}

HRESULT GetDiscAccess(IOXUBurningEngine* engine, rf::ComPtr<IOXUDiscAccess>* out) {
    if (!out) return E_POINTER;
    out->reset();
    if (!engine) return E_POINTER;
    rf::ComPtr<IUnknown> component;
    HRESULT hr = engine->GetComponent(OXUCOMP_DiscAccess, component.put());
    if (FAILED(hr)) return hr;
    // A success without an object becomes an error, so callers may rely on the result alone.
    if (!component) return E_NOINTERFACE;
    return component.As(out);
}

HRESULT GetFirstRecorder(IOXUBurningEngine* engine, rf::ComPtr<IOXUDrive>* out) {
    if (!out) return E_POINTER;
    out->reset();
    if (!engine) return E_POINTER;
    LONG count = 0;
    const HRESULT hr = engine->GetDriveCount(&count);
    if (FAILED(hr)) return hr;
    if (count > kMaxEngineDrives) count = kMaxEngineDrives;
    for (LONG index = 0; index < count; ++index) {
        rf::ComPtr<IOXUDrive> drive;
        // A drive that cannot be fetched is passed over and the search goes on.
        if (FAILED(engine->GetDrive(index, drive.put())) || !drive) continue;
        ULONG media = 0;
        if (FAILED(drive->GetWritableMedia(&media)) || media == 0) continue;  // a reader
        *out = std::move(drive);
        return S_OK;
    }
    // S_FALSE passes SUCCEEDED, so a caller has to test the pointer or compare with S_OK.
    return S_FALSE;
}

HRESULT AttachDriveRetryingBusy(IOXUDiscAccess* access, IOXUDrive* drive) {
    if (!access || !drive) return E_POINTER;
    HRESULT hr = access->AttachDrive(drive);
    // Up to 61 attaches in all: the first one and 60 repeats, with 120 s of waiting between them.
    // An answer other than busy, success or failure, ends the loop at once.
    for (int retry = 0; hr == OXU_E_DRIVE_BUSY && retry < kBusyRetries; ++retry) {
        BurnSleep(kBusyRetryMs);
        hr = access->AttachDrive(drive);
    }
    return hr;
}

HRESULT MeasureWithFormatWriter(IOXUBurningEngine* engine, REFGUID writerId, IOXUDrive* drive, LONGLONG* sectors) {
    if (!engine || !drive || !sectors) return E_POINTER;
    rf::ComPtr<IUnknown> component;
    rf::ComPtr<IOXUFormatWriter> writer;
    rf::ComPtr<IOXUFormatCapacity> capacity;
    HRESULT hr = engine->GetComponent(writerId, component.put());
    if (SUCCEEDED(hr)) hr = component ? component.As(&writer) : E_NOINTERFACE;
    // The capacity interface is asked for before the attach, so a writer without it leaves the
    // drive alone and the early return below has nothing to undo.
    if (SUCCEEDED(hr)) hr = writer.As(&capacity);
    if (SUCCEEDED(hr)) hr = writer->AttachDrive(drive);
    if (FAILED(hr)) return hr;
    hr = writer->Open();
    if (SUCCEEDED(hr)) {
        hr = capacity->GetFreeSectors(sectors, 0, 0);
        // The results of ending and detaching are dropped, so the caller gets the outcome of Open
        // or of the measurement itself.
        writer->EndAccess();
    }
    writer->DetachDrive();
    return hr;
}

CString FillRecorderList(CString* result, CGComboBox* combo, IOXUBurningEngine* engine, UINT* engineIndex) {
    CString text;
    if (engineIndex) *engineIndex = 0;
    if (combo) combo->ResetContent();
    LONG count = 0;
    if (engine) {
        // Comes before the count and the GetDrive calls, so the indexes stored below belong to the
        // updated list.
        engine->UpdateDrives(0);  // its result is not used
        if (FAILED(engine->GetDriveCount(&count))) count = 0;
    }
    if (count > kMaxEngineDrives) count = kMaxEngineDrives;
    const DriveIdentity remembered = count > 0 ? GetRememberedRecorder() : DriveIdentity();
    // position counts listed recorders, index counts engine drives; they part once a drive is
    // skipped. With a reader at index 0 and recorders at 1 and 2, a remembered drive at 2 gives
    // selected 1 and *engineIndex 2.
    int position = 0, selected = 0;
    bool found = false;
    for (LONG index = 0; index < count; ++index) {
        rf::ComPtr<IOXUDrive> drive;
        if (FAILED(engine->GetDrive(index, drive.put())) || !drive) continue;
        ULONG media = 0;
        if (FAILED(drive->GetWritableMedia(&media)) || media == 0) continue;  // a reader
        CHAR letter = 0;
        if (FAILED(drive->GetDriveLetter(&letter))) letter = 0;
        DriveIdentity identity;
        // A failed inquiry leaves the identity empty: the drive is still listed by its letter, but
        // cannot match the remembered one.
        ReadDriveInquiry(drive.get(), &identity);
        const CString entry = FormatRecorderEntry(letter, identity);
        if (combo) {
            const int added = combo->AddString(entry);
            if (added >= 0) combo->SetItemData(added, static_cast<DWORD_PTR>(index));
        }
        // Nothing remembered matches no drive, even one whose strings are empty too.
        const bool matches = AnyOf(remembered) && identity == remembered;
        // The first recorder is a fallback that a match replaces. Of two identical drives the
        // later one wins, for the text and the index here and for the selection below.
        if (!found || matches) {
            text = entry;
            if (engineIndex) *engineIndex = static_cast<UINT>(index);
            found = true;
        }
        if (matches) selected = position;
        ++position;
    }
    // selected was counted in the order of adding, so this relies on the combo keeping its rows in
    // that order.
    if (combo) combo->SetCurSel(selected);
    if (result) *result = text;
    return text;
}

CString RefillRecorderList(CString* result, CGComboBox* combo, IOXUBurningEngine* engine, UINT* engineIndex) {
    // Read before the refill, which empties the combo and loses the selection.
    const int previous = combo ? combo->GetCurSel() : -1;
    const CString text = FillRecorderList(result, combo, engine, engineIndex);
    // Keeps the row, not the drive. If row 1 was selected and the remembered recorder is row 0,
    // the combo shows row 1 while the text and *engineIndex describe row 0.
    if (combo && previous >= 0 && previous < combo->GetCount()) combo->SetCurSel(previous);
    return text;
}

CString FillCardReaderList(CString* result, CGComboBox* combo) {
    CString text;
    if (combo) combo->ResetContent();
    const DWORD mask = g_driveSystemCalls.getLogicalDrives();
    const DriveIdentity remembered = mask ? GetRememberedRecorder() : DriveIdentity();
    int chosenEntry = -1, entries = 0;
    wchar_t chosenLetter = 0;
    // DWORD-aligned, as the descriptor's fields are.
    std::vector<DWORD> storage((kStorageDescriptorBytes + sizeof(DWORD) - 1) / sizeof(DWORD));
    for (int drive = 2; drive < 26 && mask; ++drive) {  // A: and B: are floppies: never touched
        // Bit 0 stands for A:, so drive 4 tests 0x10 and becomes letter E.
        if (!(mask & (1u << drive))) continue;
        const wchar_t letter = static_cast<wchar_t>(L'A' + drive);
        const wchar_t root[] = {letter, L':', L'\\', L'\0'};
        // Tested before the volume is opened, so fixed, network and optical drives are not opened
        // at all.
        if (g_driveSystemCalls.getDriveType(root) != DRIVE_REMOVABLE) continue;
        DriveVolumeHandle volume = OpenDriveVolume(letter);
        if (!volume) continue;
        // The buffer, (551 + 3) / 4 = 138 DWORDs, is shared by the loop; clearing it keeps one
        // drive's strings from showing up under the next.
        std::fill(storage.begin(), storage.end(), 0);
        auto* descriptor = reinterpret_cast<STORAGE_DEVICE_DESCRIPTOR*>(storage.data());
        // Set after the clearing, since the query takes its output size from this field.
        descriptor->Size = kStorageDescriptorBytes;
        DWORD returned = 0;
        if (!QueryStorageDeviceDescriptor(volume.get(), descriptor, &returned)) continue;
        // The clamp keeps later string reads inside the buffer; the next test makes sure that the
        // device's answer reaches as far as BusType before it is read.
        if (returned > kStorageDescriptorBytes) returned = kStorageDescriptorBytes;
        if (returned < offsetof(STORAGE_DEVICE_DESCRIPTOR, BusType) + sizeof(descriptor->BusType)) continue;
        if (descriptor->BusType != BusTypeUsb) continue;
        if (chosenEntry < 0) {
            chosenEntry = entries;
            chosenLetter = letter;
        }
        DriveIdentity identity;
        identity.vendor = GetDescriptorString(descriptor, returned, descriptor->VendorIdOffset);
        identity.product = GetDescriptorString(descriptor, returned, descriptor->ProductIdOffset);
        identity.revision = GetDescriptorString(descriptor, returned, descriptor->ProductRevisionOffset);
        // The strings have been copied, so the volume is closed before its label is read. Drives
        // skipped above are closed by the destructor.
        volume.Close();

        wchar_t label[kLabelChars];
        // Preset because GetVolumeLabel leaves the buffer alone on failure: this text then
        // survives, while an empty label that was read successfully gives an empty string.
        rf::CopyBounded(label, kLabelChars, kUnknownLabel);
        GetVolumeLabel(root, label, kLabelChars);
        const CString name = label[0] ? CString(label) : LangText(L"IDS_REMOVABLE_DRIVE_UNDEFINED_LABELNAME");
        CString entry;
        entry.Format(L"%s (%c:)", name, letter);
        if (AnyOf(remembered) && identity == remembered) {
            chosenEntry = entries;
            chosenLetter = letter;
        }
        if (combo) {
            const int added = combo->AddString(entry);
            if (added >= 0) combo->SetItemData(added, static_cast<DWORD_PTR>(drive));
        }
        ++entries;
    }
    if (!combo) {
        if (chosenLetter) text.Format(L"%c:\\", chosenLetter);
    } else {
        // Without a reader chosenEntry is -1, which clears the selection, and the text stays
        // empty.
        combo->SetCurSel(chosenEntry);
        if (chosenEntry >= 0) combo->GetLBText(chosenEntry, text);
    }
    if (result) *result = text;
    return text;
}

HRESULT GetDiscStatusText(IOXUBurningEngine* engine, UINT driveIndex, CString* statusText, CGComboBox* speedCombo,
                          BOOL* blank, BOOL* erasable, std::unique_ptr<float[]>* speeds, int* speedCount,
                          float* writeSpeed) {
    return ReadDiscStatus(engine, driveIndex, statusText, speedCombo, blank, erasable, speeds, speedCount, writeSpeed);
}

HRESULT GetEraseDiscStatusText(IOXUBurningEngine* engine, UINT driveIndex, CString* statusText, BOOL* blank,
                               BOOL* erasable) {
    // Without a combo the speed list is skipped, so the null speed arguments are not used.
    return ReadDiscStatus(engine, driveIndex, statusText, nullptr, blank, erasable, nullptr, nullptr, nullptr);
}

BOOL QueryStorageDeviceDescriptor(HANDLE volume, STORAGE_DEVICE_DESCRIPTOR* buffer, DWORD* returned) {
    if (returned) *returned = 0;
    if (!buffer) return FALSE;
    STORAGE_PROPERTY_QUERY query = {};
    query.PropertyId = StorageDeviceProperty;
    query.QueryType = PropertyStandardQuery;
    DWORD written = 0;
    // buffer->Size is read before the call. The device's answer overwrites it, so a buffer used
    // again needs its Size set again.
    const BOOL ok = g_driveSystemCalls.deviceIoControl(volume, IOCTL_STORAGE_QUERY_PROPERTY, &query, sizeof query,
                                                       buffer, buffer->Size, &written, nullptr);
    if (returned) *returned = written;
    return ok;
}

CString GetDescriptorString(const STORAGE_DEVICE_DESCRIPTOR* descriptor, DWORD returned, DWORD offset) {
    // The test against returned also keeps the unsigned subtraction below from wrapping.
    if (!descriptor || offset == 0 || offset >= returned) return CString();
    const char* bytes = reinterpret_cast<const char*>(descriptor);
    // Searches only what the device wrote: with 100 bytes returned and offset 90, 10 bytes.
    // AnsiText needs a terminator, so it must be found first.
    const void* end = std::memchr(bytes + offset, '\0', returned - offset);
    if (!end) return CString();
    return AnsiText(bytes + offset);
}

HRESULT GetVolumeLabel(LPCWSTR root, LPWSTR buffer, UINT length) {
    if (!root || !buffer || length == 0) return E_FAIL;
    // Read into a copy, so a failed call cannot disturb the text the caller has preset.
    std::vector<wchar_t> label(length, L'\0');
    wchar_t fileSystem[MAX_PATH] = L"";
    DWORD serial = 0, maxComponent = 0, flags = 0;
    if (!g_driveSystemCalls.getVolumeInformation(root, label.data(), length, &serial, &maxComponent, &flags,
                                                 fileSystem, MAX_PATH))
        return E_FAIL;
    label[length - 1] = L'\0';
    rf::CopyBounded(buffer, length, label.data());
    return S_OK;
}

CMenu* GetWindowSystemMenu(CWnd* window, BOOL revert) { return window ? window->GetSystemMenu(revert) : nullptr; }
