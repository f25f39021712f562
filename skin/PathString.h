// PathString: one path text of at most 260 characters in a fixed buffer of its own (no heap),
// and the two path functions that go with it.
#pragma once

#include <windows.h>

#include <afx.h>

#include <cstddef>

class PathString {
public:
    static constexpr size_t kMaxLength = MAX_PATH;        // characters, the terminator not counted
    static constexpr size_t kCapacity = MAX_PATH + 1;     // characters of the buffer

    PathString() noexcept { m_text[0] = L'\0'; }
    // Copies text when it is not NULL and at most 260 characters long; otherwise empty.
    explicit PathString(const wchar_t* text) noexcept;
    ~PathString() {}

    operator const wchar_t*() const noexcept { return m_text; }
    // The buffer itself, kCapacity characters; whoever writes keeps the text terminated in it.
    wchar_t* Buffer() noexcept { return m_text; }
    // Characters before the terminator, at most 260.
    size_t Length() const noexcept;

    // Appends other's text; an append that would pass 260 characters is refused and leaves the
    // text as it was.
    PathString& operator+=(const PathString& other) noexcept;
    // Appends text as a PathString made from it: a NULL or over-long text appends nothing.
    PathString& operator+=(const wchar_t* text) noexcept;

private:
    wchar_t m_text[kCapacity];
};

// The full path of the process's executable (the host program), however long.
CString GetModuleFilePath();

// The file name of a path without its folder ('\\' or '/') and its extension (from the name's
// last '.'); empty for NULL.
CString GetFileBaseName(const wchar_t* path);
