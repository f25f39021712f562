// ZIP archives the tests write: their central directory as written, and the hand-over to the
// native check that runs after the test program (tests/support/check_zip_packages.py, added with
// rf_add_unzip_check), which reads every archive with python3's zipfile and `unzip -t`.
// RF_PACKAGE_CHECK_DIR is the program's compile definition: the check folder, a Unix path.
#pragma once

#include <windows.h>

#include "tests/support/Scratch.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rf::test {

struct ZipDirectoryEntry {
    std::string name;     // as stored (UTF-8 when flagged)
    uint16_t flags = 0;
    uint16_t method = 0;
    uint16_t time = 0;
    uint16_t date = 0;
    uint32_t crc = 0;
    uint32_t packedSize = 0;
    uint32_t size = 0;
    uint32_t attributes = 0;
};

struct ZipDirectory {
    bool read = false;
    uint16_t commentLength = 0xFFFF;
    std::vector<ZipDirectoryEntry> entries;
};

namespace zipcheck_detail {
inline uint16_t Get16(const std::vector<uint8_t>& b, size_t at) {
    return at + 2 <= b.size() ? static_cast<uint16_t>(b[at] | (b[at + 1] << 8)) : 0;
}
inline uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint32_t>(Get16(b, at)) | (static_cast<uint32_t>(Get16(b, at + 2)) << 16);
}
}  // namespace zipcheck_detail

// The central directory of an archive the tests wrote (no comment expected: the end record is
// the last 22 bytes).
inline ZipDirectory ReadZipDirectory(const std::wstring& path) {
    using namespace zipcheck_detail;
    ZipDirectory out;
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return out;
    LARGE_INTEGER size = {};
    ::GetFileSizeEx(file, &size);
    std::vector<uint8_t> bytes(static_cast<size_t>(size.QuadPart));
    DWORD got = 0;
    const BOOL ok = bytes.empty() || ::ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
    ::CloseHandle(file);
    if (!ok || got != bytes.size() || bytes.size() < 22) return out;
    const size_t end = bytes.size() - 22;
    if (Get32(bytes, end) != 0x06054B50) return out;
    out.commentLength = Get16(bytes, end + 20);
    size_t at = Get32(bytes, end + 16);
    for (uint16_t i = 0, n = Get16(bytes, end + 10); i < n; ++i) {
        if (Get32(bytes, at) != 0x02014B50 || at + 46 > bytes.size()) return out;
        ZipDirectoryEntry e;
        e.flags = Get16(bytes, at + 8);
        e.method = Get16(bytes, at + 10);
        e.time = Get16(bytes, at + 12);
        e.date = Get16(bytes, at + 14);
        e.crc = Get32(bytes, at + 16);
        e.packedSize = Get32(bytes, at + 20);
        e.size = Get32(bytes, at + 24);
        e.attributes = Get32(bytes, at + 38);
        const size_t nameLength = Get16(bytes, at + 28);
        if (at + 46 + nameLength > bytes.size()) return out;
        e.name.assign(reinterpret_cast<const char*>(bytes.data() + at + 46), nameLength);
        out.entries.push_back(e);
        at += 46 + nameLength + Get16(bytes, at + 30) + Get16(bytes, at + 32);
    }
    out.read = true;
    return out;
}

// The check folder as this program sees it, emptied when first asked for in a run, with a
// trailing backslash.
inline std::wstring UnzipCheckFolder() {
    static const std::wstring folder = [] {
        std::wstring path = L"Z:";
        for (const char* p = RF_PACKAGE_CHECK_DIR; *p; ++p) path += *p == '/' ? L'\\' : static_cast<wchar_t>(*p);
        RemoveTree(path);
        ::CreateDirectoryW(path.c_str(), nullptr);
        return path + L"\\";
    }();
    return folder;
}

// Hands an archive to the native check under name; contents, when given, is the folder whose
// files and folders the archive must hold exactly, each entry named "./" + its relative path.
inline bool KeepForUnzipCheck(const std::wstring& archive, const std::wstring& name,
                              const std::wstring& contents = std::wstring()) {
    const std::wstring target = UnzipCheckFolder() + name;
    if (!::CopyFileW(archive.c_str(), target.c_str(), FALSE)) return false;
    if (contents.empty()) return true;
    // SHFileOperation wants a double terminator; a plain recursive copy is enough here.
    struct Copier {
        static bool Copy(const std::wstring& from, const std::wstring& to) {
            if (!::CreateDirectoryW(to.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS) return false;
            WIN32_FIND_DATAW found;
            HANDLE find = ::FindFirstFileW((from + L"\\*").c_str(), &found);
            if (find == INVALID_HANDLE_VALUE) return true;
            bool ok = true;
            do {
                const std::wstring item = found.cFileName;
                if (item == L"." || item == L"..") continue;
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    ok = Copy(from + L"\\" + item, to + L"\\" + item) && ok;
                else
                    ok = ::CopyFileW((from + L"\\" + item).c_str(), (to + L"\\" + item).c_str(), FALSE) && ok;
            } while (::FindNextFileW(find, &found));
            ::FindClose(find);
            return ok;
        }
    };
    std::wstring from = contents;
    while (!from.empty() && from.back() == L'\\') from.pop_back();
    return Copier::Copy(from, target + L".tree");
}

}  // namespace rf::test
