// CString (wide) and CStringA (narrow): value-semantic strings with the MFC members the module
// uses. Copies are always independent (no shared buffers). Format follows the Microsoft C
// runtime's conventions for its character type: in a wide format %s is wide and %S narrow, in a
// narrow format the other way round; %hs/%ls and %hc/%lc pin the width; %I64d, %I64u, %I64x are
// 64-bit and %ld/%lu/%lx 32-bit. %n is refused (written as nothing).
#pragma once

#include "AfxDefs.h"

#include <type_traits>

template <class Ch> class CStringT;
using CStringW = CStringT<wchar_t>;
using CStringA = CStringT<char>;
using CString = CStringW;

// Format arguments: CString objects become their text pointers; any other class type is refused
// at compile time, because it must never travel through "...".
template <class T>
auto AfxFormatArg(const T& value) {
    if constexpr (std::is_same_v<T, CStringW> || std::is_same_v<T, CStringA>) {
        return value.GetString();
    } else {
        static_assert(std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_pointer_v<T> ||
                          std::is_array_v<T> || std::is_null_pointer_v<T>,
                      "only numbers, pointers and CString objects can be formatted");
        if constexpr (std::is_array_v<T>) {
            return static_cast<const std::remove_extent_t<T>*>(value);
        } else {
            return value;
        }
    }
}

template <class Ch>
class CStringT {
public:
    using XCHAR = Ch;
    using PXSTR = Ch*;
    using PCXSTR = const Ch*;
    using YCHAR = std::conditional_t<std::is_same_v<Ch, wchar_t>, char, wchar_t>;
    using PCYSTR = const YCHAR*;

    CStringT() noexcept;
    CStringT(const CStringT& other);
    CStringT(CStringT&& other) noexcept;
    // A resource id in place of the pointer (MAKEINTRESOURCE) loads that string-table entry.
    CStringT(PCXSTR psz);
    // Text of the other width, converted through the ANSI code page.
    CStringT(PCYSTR psz);
    CStringT(PCXSTR pch, int length);
    explicit CStringT(Ch ch, int repeat = 1);
    ~CStringT();

    CStringT& operator=(const CStringT& other);
    CStringT& operator=(CStringT&& other) noexcept;
    CStringT& operator=(PCXSTR psz);
    CStringT& operator=(PCYSTR psz);
    CStringT& operator=(Ch ch);

    CStringT& operator+=(const CStringT& other);
    CStringT& operator+=(PCXSTR psz);
    CStringT& operator+=(Ch ch);

    friend CStringT operator+(const CStringT& a, const CStringT& b) { CStringT r(a); r += b; return r; }
    friend CStringT operator+(const CStringT& a, PCXSTR b) { CStringT r(a); r += b; return r; }
    friend CStringT operator+(PCXSTR a, const CStringT& b) { CStringT r(a); r += b; return r; }
    friend CStringT operator+(const CStringT& a, Ch b) { CStringT r(a); r += b; return r; }
    friend CStringT operator+(Ch a, const CStringT& b) { CStringT r(a); r += b; return r; }

    friend bool operator==(const CStringT& a, const CStringT& b) { return a.Compare(b) == 0; }
    friend bool operator==(const CStringT& a, PCXSTR b) { return a.Compare(b) == 0; }
    friend bool operator==(PCXSTR a, const CStringT& b) { return b.Compare(a) == 0; }
    friend bool operator!=(const CStringT& a, const CStringT& b) { return a.Compare(b) != 0; }
    friend bool operator!=(const CStringT& a, PCXSTR b) { return a.Compare(b) != 0; }
    friend bool operator!=(PCXSTR a, const CStringT& b) { return b.Compare(a) != 0; }
    friend bool operator<(const CStringT& a, const CStringT& b) { return a.Compare(b) < 0; }
    friend bool operator<(const CStringT& a, PCXSTR b) { return a.Compare(b) < 0; }
    friend bool operator<(PCXSTR a, const CStringT& b) { return b.Compare(a) > 0; }
    friend bool operator>(const CStringT& a, const CStringT& b) { return a.Compare(b) > 0; }

    operator PCXSTR() const noexcept { return m_p; }
    PCXSTR GetString() const noexcept { return m_p; }
    int GetLength() const noexcept { return m_len; }
    bool IsEmpty() const noexcept { return m_len == 0; }
    void Empty() noexcept;

    // index may equal the length (the terminator); beyond that throws CInvalidArgException.
    Ch GetAt(int index) const;
    void SetAt(int index, Ch ch);
    template <class I, class = std::enable_if_t<std::is_integral_v<I>>>
    Ch operator[](I index) const { return GetAt(static_cast<int>(index)); }

    CStringT Left(int count) const;
    CStringT Mid(int first) const;
    CStringT Mid(int first, int count) const;
    CStringT Right(int count) const;
    CStringT SpanIncluding(PCXSTR charSet) const;
    CStringT SpanExcluding(PCXSTR charSet) const;
    // The next token after start, skipping leading delimiters; start moves past the token, or
    // becomes -1 (with an empty result) when no token is left.
    CStringT Tokenize(PCXSTR delimiters, int& start) const;

    int Find(Ch ch, int start = 0) const noexcept;
    int Find(PCXSTR sub, int start = 0) const noexcept;
    int ReverseFind(Ch ch) const noexcept;
    int FindOneOf(PCXSTR charSet) const noexcept;

    int Replace(Ch oldCh, Ch newCh) noexcept;
    int Replace(PCXSTR oldText, PCXSTR newText);
    int Remove(Ch ch) noexcept;
    int Insert(int index, Ch ch);
    int Insert(int index, PCXSTR psz);
    int Delete(int index, int count = 1);

    CStringT& MakeLower();
    CStringT& MakeUpper();
    CStringT& Trim();
    CStringT& Trim(Ch target);
    CStringT& Trim(PCXSTR targets);
    CStringT& TrimLeft();
    CStringT& TrimLeft(Ch target);
    CStringT& TrimLeft(PCXSTR targets);
    CStringT& TrimRight();
    CStringT& TrimRight(Ch target);
    CStringT& TrimRight(PCXSTR targets);

    // Ordinal comparisons: <0, 0 or >0.
    int Compare(PCXSTR psz) const noexcept;
    int CompareNoCase(PCXSTR psz) const noexcept;

    template <class... Args>
    void Format(PCXSTR format, const Args&... args) {
        CStringT r;
        r.AppendFormatRaw(format, AfxFormatArg(args)...);
        *this = static_cast<CStringT&&>(r);
    }
    template <class... Args>
    void AppendFormat(PCXSTR format, const Args&... args) {
        AppendFormatRaw(format, AfxFormatArg(args)...);
    }
    void FormatV(PCXSTR format, va_list args);
    void AppendFormatV(PCXSTR format, va_list args);

    // FALSE (and an empty string) when the id is not in the string table of the resource
    // handle or of the module itself.
    BOOL LoadString(UINT id);
    BOOL LoadString(HINSTANCE instance, UINT id);

    // A writable buffer of at least minLength + 1 characters that still holds the text. No other
    // member may be used until ReleaseBuffer: -1 takes the length from the terminator, n sets it.
    PXSTR GetBuffer();
    PXSTR GetBuffer(int minLength);
    PXSTR GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);

    // A new BSTR the caller frees with SysFreeString; throws CMemoryException when out of memory.
    BSTR AllocSysString() const;

private:
    void AppendFormatRaw(PCXSTR format, ...);
    void Assign(PCXSTR pch, int length);
    void Append(PCXSTR pch, int length);
    void Reserve(int capacity);
    void SetLengthInPlace(int length) noexcept;
    void LoadFromResourceId(UINT id);

    PXSTR m_p;
    int m_len = 0;
    int m_cap = 0;     // characters available without the terminator; 0 means m_p is the shared empty text
};

extern template class CStringT<wchar_t>;
extern template class CStringT<char>;

// TRACE's formatting form, with the same argument rules as CString::Format.
template <class... Args>
void AfxTrace(LPCWSTR format, const Args&... args) {
    CString text;
    text.Format(format, args...);
    ::OutputDebugStringW(text);
}
