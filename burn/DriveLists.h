// The drive lists and disc status of the burn dialogs: the recorders of the engine's burning
// engine, the memory-card readers Windows knows (removable drives on USB, through the
// drive-system table of burn/DriveSystem.h), and the state and write speeds of the disc in a
// recorder. The remembered recorder is the three untrimmed inquiry strings kept as the string
// options "BurnerVendorID", "BurnerProductID" and "BurnerProductVersion". UI thread; nothing here
// pumps messages.
#pragma once

#include <afxwin.h>

#include <windows.h>
#include <winioctl.h>

#include "platform/base/Unique.h"
#include "project/EngineInterfaces.h"

#include <memory>

class CGComboBox;
class CMenu;

// The descriptor buffer of the card-reader list, in bytes.
constexpr DWORD kStorageDescriptorBytes = 551;
// Lists stop at these counts, whatever the engine reports.
constexpr LONG kMaxEngineDrives = 256;
constexpr UINT kMaxWriteSpeeds = 256;

// The three identity strings of a drive, each as it came (not trimmed).
struct DriveIdentity {
    CString vendor;
    CString product;
    CString revision;

    bool IsEmpty() const { return vendor.IsEmpty() && product.IsEmpty() && revision.IsEmpty(); }
    bool operator==(const DriveIdentity& other) const {
        return vendor == other.vendor && product == other.product && revision == other.revision;
    }
};

// The inquiry record of a recorder (vendor 8, product 16, revision 4 characters, each
// terminated), converted with the ANSI code page. Parts the engine left unterminated are cut at
// their field's end. The engine's failure leaves *out empty.
HRESULT ReadDriveInquiry(IOXUDrive* drive, DriveIdentity* out);
// The recorder the configuration dialog remembered; empty strings when none.
DriveIdentity GetRememberedRecorder();
// Stores the three strings as the remembered recorder.
void RememberRecorder(const DriveIdentity& identity);
// The entry text of a recorder: "X: vendor product revision", each part trimmed.
CString FormatRecorderEntry(CHAR letter, const DriveIdentity& identity);

// The engine's disc-access component as IOXUDiscAccess.
HRESULT GetDiscAccess(IOXUBurningEngine* engine, rf::ComPtr<IOXUDiscAccess>* out);

// The first drive in engine order (within kMaxEngineDrives) that writes some medium; S_FALSE and
// *out empty when there is none, the engine's failure when it cannot count.
HRESULT GetFirstRecorder(IOXUBurningEngine* engine, rf::ComPtr<IOXUDrive>* out);
// Attaches drive to access; while the engine answers OXU_E_DRIVE_BUSY the attach is repeated
// after a 2 s wait (BurnSleep), 60 times at most. The last answer.
HRESULT AttachDriveRetryingBusy(IOXUDiscAccess* access, IOXUDrive* drive);
// The free sectors of drive's medium as the format writer writerId (OXUCOMP_BdmvWriter or
// OXUCOMP_BdavWriter) measures them: the writer attaches, opens, measures, ends and detaches.
// The caller's own access and lock must be off the drive meanwhile.
HRESULT MeasureWithFormatWriter(IOXUBurningEngine* engine, REFGUID writerId, IOXUDrive* drive, LONGLONG* sectors);

// Lists the recorders (drives with writable media) into combo, item data the engine index, and
// returns the text of the remembered recorder's entry, else the first recorder's (empty without
// any). *engineIndex (0 without a recorder) is that entry's engine index. The combo selects the
// remembered recorder's position, else 0. result and combo may be null.
CString FillRecorderList(CString* result, CGComboBox* combo, IOXUBurningEngine* engine, UINT* engineIndex);
// The same for a refresh: the combo's selection before the refill is kept when the new list
// still has that position. Result and index as FillRecorderList gives them.
CString RefillRecorderList(CString* result, CGComboBox* combo, IOXUBurningEngine* engine, UINT* engineIndex);
// Lists the memory-card readers (removable drives on the USB bus, A: and B: never) as
// "label (X:)", item data the letter's index (0 = A). An empty label shows the language text
// "IDS_REMOVABLE_DRIVE_UNDEFINED_LABELNAME", an unreadable one "Unknown Label Name". The chosen
// reader is the remembered one, else the first. With a combo it is selected and its entry text
// returned; without one the result is its root "X:\". Empty when there is none.
CString FillCardReaderList(CString* result, CGComboBox* combo);

// The state of the disc in the recorder at driveIndex: "IDS_DRIVE_NOT_READY" when it cannot be
// attached or opened, else "IDS_STATIC_STATUS_BLANK", "..._ERASABLE" or "..._NOT_ERASABLE", with
// the blank (TRUE when not ready) and erasable (FALSE when not ready) flags. With a speed combo it
// also lists the recorder's write speeds ("%.1f", item data the speed index) into a new *speeds
// array of *speedCount entries and selects the speed within 0.1 of *writeSpeed (else the first,
// and *writeSpeed becomes -1). E_FAIL without an engine, outputs untouched; otherwise the result
// of the last engine call, which callers do not use.
HRESULT GetDiscStatusText(IOXUBurningEngine* engine, UINT driveIndex, CString* statusText, CGComboBox* speedCombo,
                          BOOL* blank, BOOL* erasable, std::unique_ptr<float[]>* speeds, int* speedCount,
                          float* writeSpeed);
// The same without the speed list, for the erase dialog.
HRESULT GetEraseDiscStatusText(IOXUBurningEngine* engine, UINT driveIndex, CString* statusText, BOOL* blank,
                               BOOL* erasable);

// IOCTL_STORAGE_QUERY_PROPERTY for the standard device property into buffer, whose Size word
// (set by the caller) is the output size; *returned (may be null) gets the bytes written.
BOOL QueryStorageDeviceDescriptor(HANDLE volume, STORAGE_DEVICE_DESCRIPTOR* buffer, DWORD* returned = nullptr);
// The ANSI string at offset of a descriptor whose device wrote `returned` bytes: "" for offset 0,
// an offset at or past the end, or a string not terminated within those bytes.
CString GetDescriptorString(const STORAGE_DEVICE_DESCRIPTOR* descriptor, DWORD returned, DWORD offset);
// The volume label of root ("X:\") into buffer[length]: S_OK, or E_FAIL with buffer untouched.
HRESULT GetVolumeLabel(LPCWSTR root, LPWSTR buffer, UINT length);
// The window's system menu (GetSystemMenu); the dialogs grey and enable its close item with it.
CMenu* GetWindowSystemMenu(CWnd* window, BOOL revert);
