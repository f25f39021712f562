// Per-test scratch resources: a folder under %TEMP% and a key under HKCU, both removed afterwards.
#pragma once

#include <windows.h>
#include <string>

namespace rf::test {

class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // The folder with a trailing backslash.
    const std::wstring& Path() const { return m_path; }
    std::wstring operator/(const std::wstring& name) const { return m_path + name; }

private:
    std::wstring m_path;
};

class ScratchRegKey {
public:
    ScratchRegKey();
    ~ScratchRegKey();
    ScratchRegKey(const ScratchRegKey&) = delete;
    ScratchRegKey& operator=(const ScratchRegKey&) = delete;

    HKEY Root() const { return HKEY_CURRENT_USER; }
    // Key path relative to HKCU, without a trailing backslash.
    const std::wstring& Path() const { return m_path; }

private:
    std::wstring m_path;
};

// Writes raw bytes to a file; returns false on failure.
bool WriteBytes(const std::wstring& path, const void* data, size_t size);
// Writes text as UTF-16LE code units exactly as given (no BOM unless the text starts with one).
bool WriteUtf16(const std::wstring& path, const std::wstring& text);
// Removes a folder and everything under it (links are removed, never followed).
void RemoveTree(const std::wstring& path);

}  // namespace rf::test
