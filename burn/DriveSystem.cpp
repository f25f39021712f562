/*
 * Supplies the real Windows calls and opens and closes volume handles through the replaceable
 * table.
 */
#include "burn/DriveSystem.h"

#include <cwchar>

namespace {

// Positional, so the order must follow the members of DriveSystemCalls.
const DriveSystemCalls kReal = {&::GetLogicalDrives, &::GetDriveTypeW, &::CreateFileW, &::DeviceIoControl,
                                &::GetVolumeInformationW, &::CloseHandle};

}  // namespace

DriveSystemCalls g_driveSystemCalls = kReal;

const DriveSystemCalls& RealDriveSystemCalls() { return kReal; }

void DriveVolumeHandle::Close() {
    if (*this) g_driveSystemCalls.closeHandle(m_handle);
    m_handle = INVALID_HANDLE_VALUE;
}

DriveVolumeHandle OpenDriveVolume(WCHAR letter) {
    WCHAR path[8];
    // No backslash after the colon: that would name the root directory instead of the volume.
    std::swprintf(path, 8, L"\\\\?\\%c:", letter);
    return DriveVolumeHandle(g_driveSystemCalls.createFile(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                           nullptr, OPEN_EXISTING, 0, nullptr));
}
