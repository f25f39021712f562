#include "platform/base/Paths.h"

#include <windows.h>

#include <vector>

namespace rf {
namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// "\\?\", "\\.\" and "\??\" (in either separator) skip the system's path rules altogether.
bool IsDevicePath(const std::wstring& path) {
    if (path.size() < 4 || !IsSeparator(path[0]) || !IsSeparator(path[3])) return false;
    const wchar_t a = path[1], b = path[2];
    return (IsSeparator(a) && (b == L'?' || b == L'.')) || (a == L'?' && b == L'?');
}

bool EqualNoCase(const wchar_t* a, const wchar_t* b, size_t count) {
    if (count == 0) return true;
    // The file system's own comparison: ordinal, upper-cased per character.
    return ::CompareStringOrdinal(a, static_cast<int>(count), b, static_cast<int>(count), TRUE) == CSTR_EQUAL;
}

}  // namespace

std::wstring WithTrailingSeparator(std::wstring path) {
    if (!path.empty() && !IsSeparator(path.back())) path += L'\\';
    return path;
}

bool FullPath(const std::wstring& path, std::wstring* full) {
    if (!full || path.empty() || IsDevicePath(path) || path.find(L'\0') != std::wstring::npos) return false;
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
        if (length == 0) return false;
        if (length < buffer.size()) {
            std::wstring result(buffer.data(), length);
            // A drive's colon is the only one a file path may hold; any other names a stream.
            const size_t colon = result.find(L':');
            if (colon != std::wstring::npos && (colon != 1 || result.find(L':', 2) != std::wstring::npos))
                return false;
            if (IsDevicePath(result)) return false;
            *full = std::move(result);
            return true;
        }
        if (length > 32768) return false;
        buffer.resize(length);
    }
}

bool IsPathInside(const std::wstring& folder, const std::wstring& path) {
    std::wstring base, target;
    if (!FullPath(folder, &base) || !FullPath(path, &target)) return false;
    // Compare the folder without its separator ("C:\" keeps nothing but "C:"), then demand that
    // the path ends there or goes on with a separator.
    while (!base.empty() && base.back() == L'\\') base.pop_back();
    while (target.size() > base.size() && target.back() == L'\\') target.pop_back();
    if (base.empty() || target.size() < base.size()) return false;
    if (!EqualNoCase(base.c_str(), target.c_str(), base.size())) return false;
    return target.size() == base.size() || target[base.size()] == L'\\';
}

bool JoinInside(const std::wstring& folder, const std::wstring& relative, std::wstring* full) {
    if (!full || folder.empty() || relative.empty() || IsSeparator(relative[0]) ||
        relative.find(L':') != std::wstring::npos)
        return false;
    std::wstring joined;
    if (!FullPath(WithTrailingSeparator(folder) + relative, &joined) || !IsPathInside(folder, joined)) return false;
    *full = std::move(joined);
    return true;
}

}  // namespace rf
