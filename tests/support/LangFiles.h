// Language files for the tests, written as UTF-8.
#pragma once

#include "platform/base/Unique.h"
#include "tests/support/Scratch.h"

#include <windows.h>
#include <string>

namespace rf::test {

// The declaration goes in front here, so body starts at the root element and must already hold
// UTF-8 bytes; nothing here converts it.
inline bool WriteXml(const std::wstring& path, const std::string& body) {
    const std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n" + body;
    return WriteBytes(path, xml.data(), xml.size());
}

// Asks only for attribute access and opens just an existing file, so a missing path gives false
// and no new file.
inline bool GetLastWrite(const std::wstring& path, FILETIME* written) {
    UniqueHandle file(::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return file && ::GetFileTime(file.get(), nullptr, nullptr, written);
}

inline bool SetLastWrite(const std::wstring& path, const FILETIME& written) {
    UniqueHandle file(::CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return file && ::SetFileTime(file.get(), nullptr, nullptr, &written);
}

// Moves a file's last-write time by seconds, as a later edit would.
inline bool ShiftLastWrite(const std::wstring& path, int seconds) {
    FILETIME written;
    if (!GetLastWrite(path, &written)) return false;
    ULARGE_INTEGER t;
    t.LowPart = written.dwLowDateTime;
    t.HighPart = written.dwHighDateTime;
    // FILETIME counts 100 ns steps, 10,000,000 to the second. A negative shift works through
    // unsigned wrap-around: -2 becomes 2^64 - 20,000,000, and adding that takes 20,000,000 off.
    t.QuadPart += static_cast<ULONGLONG>(seconds) * 10000000ULL;
    written.dwLowDateTime = t.LowPart;
    written.dwHighDateTime = t.HighPart;
    return SetLastWrite(path, written);
}

}  // namespace rf::test
