/*
 * Opens the path once, during construction, and gives the handle to m_hFile to own.
 */
#include "core/FileHandle.h"

CFileHandle::CFileHandle(LPCWSTR path, DWORD access, DWORD shareMode, DWORD disposition, DWORD flagsAndAttributes) {
    if (path)
        m_hFile.reset(::CreateFileW(path, access, shareMode, nullptr, disposition, flagsAndAttributes, nullptr));
}
