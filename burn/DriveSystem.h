// The Windows calls through which the burn dialogs learn about removable drives: the drive mask,
// the drive type, the volume handle ("\\?\X:"), its storage descriptor, its label and file
// system. One replaceable table: real calls by default; tests install scripted memory-card
// readers (Wine has no USB readers, descriptors or volume labels). UI thread.
#pragma once

#include <windows.h>

struct DriveSystemCalls {
    decltype(&::GetLogicalDrives) getLogicalDrives;
    decltype(&::GetDriveTypeW) getDriveType;
    decltype(&::CreateFileW) createFile;
    decltype(&::DeviceIoControl) deviceIoControl;
    decltype(&::GetVolumeInformationW) getVolumeInformation;
    decltype(&::CloseHandle) closeHandle;
};

// The calls in use; a test replaces the whole table and puts RealDriveSystemCalls() back.
extern DriveSystemCalls g_driveSystemCalls;
const DriveSystemCalls& RealDriveSystemCalls();

// A handle from g_driveSystemCalls.createFile, closed through the same table on every path.
class DriveVolumeHandle {
public:
    DriveVolumeHandle() = default;
    explicit DriveVolumeHandle(HANDLE handle) : m_handle(handle) {}
    ~DriveVolumeHandle() { Close(); }
    DriveVolumeHandle(DriveVolumeHandle&& other) noexcept : m_handle(other.m_handle) {
        other.m_handle = INVALID_HANDLE_VALUE;
    }
    DriveVolumeHandle(const DriveVolumeHandle&) = delete;
    DriveVolumeHandle& operator=(const DriveVolumeHandle&) = delete;

    HANDLE get() const { return m_handle; }
    explicit operator bool() const { return m_handle != nullptr && m_handle != INVALID_HANDLE_VALUE; }
    void Close();

private:
    HANDLE m_handle = INVALID_HANDLE_VALUE;
};

// Opens the volume of a drive letter ("\\?\X:") for reading, shared for reading and writing.
DriveVolumeHandle OpenDriveVolume(WCHAR letter);
