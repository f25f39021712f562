// Scripted removable drives behind the burn pages' drive-system table (burn/DriveSystem.h): the
// drive mask, drive types, volume handles, storage descriptors, labels and file systems come
// from the drives a test lists, so memory-card readers exist under Wine and no real drive is
// ever opened. One object at a time, on the test's thread; it puts the real calls back when it
// goes. Header-only for the programs that link the pages.
#pragma once

#include "burn/DriveSystem.h"

#include <windows.h>
#include <winioctl.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace rf::test {

struct FakeDrive {
    wchar_t letter = L'F';
    UINT type = DRIVE_REMOVABLE;
    bool opens = true;                    // the volume "\\?\X:" can be opened
    bool answersDescriptor = true;        // IOCTL_STORAGE_QUERY_PROPERTY succeeds
    STORAGE_BUS_TYPE bus = BusTypeUsb;
    std::string vendor = "ACME";          // the descriptor's strings, as the device gives them
    std::string product = "Card Reader";
    std::string revision = "1.0";
    bool labelReadable = true;            // GetVolumeInformation succeeds
    std::wstring label;
    std::wstring fileSystem = L"FAT32";
    // Runs over the descriptor bytes (header, then the strings) before they are copied out.
    std::function<void(std::vector<BYTE>& bytes)> tamper;
};

class FakeDriveSystem {
public:
    FakeDriveSystem() {
        if (Active()) throw std::logic_error("one FakeDriveSystem at a time");
        Active() = this;
        g_driveSystemCalls = {&LogicalDrives, &DriveType, &CreateVolume, &IoControl, &VolumeInformation, &Close};
    }
    ~FakeDriveSystem() {
        g_driveSystemCalls = RealDriveSystemCalls();
        Active() = nullptr;
    }
    FakeDriveSystem(const FakeDriveSystem&) = delete;
    FakeDriveSystem& operator=(const FakeDriveSystem&) = delete;

    FakeDrive& Add(const FakeDrive& drive) {
        drives.push_back(drive);
        return drives.back();
    }

    std::vector<FakeDrive> drives;
    std::vector<wchar_t> opened;          // letters whose volume was asked for, in order
    int strayCloses = 0;                  // closes of a handle that was not open

    size_t OpenHandles() const { return m_open.size(); }

    // The descriptor a drive answers: the header, then vendor, product, revision and an empty
    // serial number, each terminated, with the offsets pointing at them.
    static std::vector<BYTE> Descriptor(const FakeDrive& d) {
        const std::string serialNumber;
        const std::string* parts[] = {&d.vendor, &d.product, &d.revision, &serialNumber};
        size_t total = sizeof(STORAGE_DEVICE_DESCRIPTOR);
        for (const std::string* part : parts) total += part->size() + 1;
        std::vector<BYTE> bytes(total, 0);
        DWORD offsets[4] = {};
        DWORD at = sizeof(STORAGE_DEVICE_DESCRIPTOR);
        for (size_t i = 0; i < 4; ++i) {
            offsets[i] = at;
            std::memcpy(bytes.data() + at, parts[i]->data(), parts[i]->size());
            at += static_cast<DWORD>(parts[i]->size() + 1);
        }
        const DWORD vendor = offsets[0], product = offsets[1], revision = offsets[2], serial = offsets[3];
        auto* header = reinterpret_cast<STORAGE_DEVICE_DESCRIPTOR*>(bytes.data());
        header->Version = sizeof(STORAGE_DEVICE_DESCRIPTOR);
        header->Size = static_cast<DWORD>(bytes.size());
        header->RemovableMedia = TRUE;
        header->VendorIdOffset = vendor;
        header->ProductIdOffset = product;
        header->ProductRevisionOffset = revision;
        header->SerialNumberOffset = serial;
        header->BusType = d.bus;
        if (d.tamper) d.tamper(bytes);
        return bytes;
    }

private:
    static FakeDriveSystem*& Active() {
        static FakeDriveSystem* active = nullptr;
        return active;
    }
    static FakeDriveSystem& Self() { return *Active(); }

    const FakeDrive* Find(wchar_t letter) const {
        for (const FakeDrive& d : drives)
            if (towupper(d.letter) == towupper(letter)) return &d;
        return nullptr;
    }
    static HANDLE HandleOf(wchar_t letter) { return reinterpret_cast<HANDLE>(static_cast<INT_PTR>(0x7000 + towupper(letter))); }

    static DWORD WINAPI LogicalDrives() {
        DWORD mask = 0;
        for (const FakeDrive& d : Self().drives) mask |= 1u << (towupper(d.letter) - L'A');
        return mask;
    }
    static UINT WINAPI DriveType(LPCWSTR root) {
        const FakeDrive* d = root ? Self().Find(root[0]) : nullptr;
        return d ? d->type : DRIVE_NO_ROOT_DIR;
    }
    static HANDLE WINAPI CreateVolume(LPCWSTR path, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE) {
        // "\\?\X:" only: anything else is no volume of these drives.
        if (!path || wcslen(path) != 6 || wcsncmp(path, L"\\\\?\\", 4) != 0 || path[5] != L':') {
            ::SetLastError(ERROR_FILE_NOT_FOUND);
            return INVALID_HANDLE_VALUE;
        }
        Self().opened.push_back(static_cast<wchar_t>(towupper(path[4])));
        const FakeDrive* d = Self().Find(path[4]);
        if (!d || !d->opens) {
            ::SetLastError(ERROR_ACCESS_DENIED);
            return INVALID_HANDLE_VALUE;
        }
        const HANDLE handle = HandleOf(path[4]);
        Self().m_open.insert(handle);
        return handle;
    }
    static BOOL WINAPI IoControl(HANDLE handle, DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize,
                                 LPDWORD returned, LPOVERLAPPED) {
        if (returned) *returned = 0;
        const FakeDrive* drive = nullptr;
        for (const FakeDrive& d : Self().drives)
            if (HandleOf(d.letter) == handle && Self().m_open.count(handle)) drive = &d;
        const auto* query = static_cast<const STORAGE_PROPERTY_QUERY*>(in);
        if (!drive || code != IOCTL_STORAGE_QUERY_PROPERTY || !query || inSize < sizeof(STORAGE_PROPERTY_QUERY) ||
            query->PropertyId != StorageDeviceProperty || query->QueryType != PropertyStandardQuery || !out ||
            !drive->answersDescriptor) {
            ::SetLastError(ERROR_INVALID_FUNCTION);
            return FALSE;
        }
        const std::vector<BYTE> bytes = Descriptor(*drive);
        const DWORD n = std::min<DWORD>(outSize, static_cast<DWORD>(bytes.size()));
        std::memcpy(out, bytes.data(), n);
        if (returned) *returned = n;
        return TRUE;
    }
    static BOOL WINAPI VolumeInformation(LPCWSTR root, LPWSTR label, DWORD labelChars, LPDWORD serial, LPDWORD maxLength,
                                         LPDWORD flags, LPWSTR fileSystem, DWORD fileSystemChars) {
        const FakeDrive* d = root ? Self().Find(root[0]) : nullptr;
        if (!d || !d->labelReadable) {
            ::SetLastError(ERROR_NOT_READY);
            return FALSE;
        }
        auto copy = [](LPWSTR to, DWORD chars, const std::wstring& from) {
            if (!to || chars == 0) return;
            const size_t n = std::min<size_t>(chars - 1, from.size());
            std::copy(from.begin(), from.begin() + static_cast<std::ptrdiff_t>(n), to);
            to[n] = L'\0';
        };
        copy(label, labelChars, d->label);
        copy(fileSystem, fileSystemChars, d->fileSystem);
        if (serial) *serial = 0x1234ABCD;
        if (maxLength) *maxLength = 255;
        if (flags) *flags = 0;
        return TRUE;
    }
    static BOOL WINAPI Close(HANDLE handle) {
        if (Self().m_open.erase(handle)) return TRUE;
        ++Self().strayCloses;
        ::SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }

    std::set<HANDLE> m_open;
};

}  // namespace rf::test
