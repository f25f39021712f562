/*
 * Copies and joins path text by whole strings or not at all, so a path is never silently cut
 * short, and takes paths apart by scanning for separators and the last dot.
 */
#include "skin/PathString.h"

#include <cstring>
#include <cwchar>
#include <vector>

PathString::PathString(const wchar_t* text) noexcept {
    m_text[0] = L'\0';
    if (!text) return;
    // Never reads more than one character past the longest text it takes.
    const size_t length = wcsnlen(text, kMaxLength + 1);
    if (length > kMaxLength) return;
    std::memcpy(m_text, text, length * sizeof(wchar_t));
    m_text[length] = L'\0';
}

size_t PathString::Length() const noexcept { return wcsnlen(m_text, kMaxLength); }

PathString& PathString::operator+=(const PathString& other) noexcept {
    const size_t length = Length();
    const size_t more = other.Length();
    // Both lengths are at most 260, so the sum can't overflow: 200 + 60 is taken, 200 + 61
    // refused.
    if (length + more > kMaxLength) return *this;
    // memmove: other may be this very object.
    std::memmove(m_text + length, other.m_text, more * sizeof(wchar_t));
    m_text[length + more] = L'\0';
    return *this;
}

PathString& PathString::operator+=(const wchar_t* text) noexcept { return *this += PathString(text); }

CString GetModuleFilePath() {
    // A zeroed 260-character buffer first; a longer path (a long-path-aware host) gets room.
    for (DWORD capacity = MAX_PATH; capacity <= 32768; capacity *= 2) {
        std::vector<wchar_t> buffer(capacity + 1, L'\0');
        const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), capacity);
        if (length == 0) return CString();
        // A truncated result returns the capacity itself, so only a smaller length is a whole
        // path.
        if (length < capacity) return CString(buffer.data(), static_cast<int>(length));
    }
    return CString();
}

CString GetFileBaseName(const wchar_t* path) {
    if (!path) return CString();
    const wchar_t* name = path;
    for (const wchar_t* p = path; *p; ++p)
        if (*p == L'\\' || *p == L'/') name = p + 1;
    // Searched from the name on, so dots in folders don't count: "a.b\file" gives "file",
    // "x.tar.gz" gives "x.tar".
    const wchar_t* dot = std::wcsrchr(name, L'.');
    return dot ? CString(name, static_cast<int>(dot - name)) : CString(name);
}
