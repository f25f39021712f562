/*
 * Implements the wide and narrow string types from one template: each object owns a separate
 * zero-terminated buffer, or points at a shared empty text while it owns none. Content changes
 * mostly pass through Assign and Append, which size the buffer and finish in SetLengthInPlace, the
 * step that writes length and terminator together. Text of the other width and string-table
 * entries are converted or looked up by the helpers at the top and then assigned. Whether a buffer
 * is owned is decided by comparing m_p with the shared text, so that test must precede a delete or
 * an in-place write.
 */
#include "AfxString.h"

#include "ModuleState.h"
#include "StringFormat.h"

#include <climits>
#include <cstring>
#include <cwctype>
#include <cctype>
#include <string>

namespace {

// One static per character type, so its address serves as the mark for "owns nothing" and default
// construction needs no allocation. It is writable only to fit m_p's type; a write here would show
// in every empty string of that type.
template <class Ch>
Ch* EmptyText() noexcept {
    static Ch empty[1] = {0};
    return empty;
}

// Null counts as an empty text, which lets the pointer overloads accept it without a test of their
// own.
template <class Ch>
int Length(const Ch* p) noexcept {
    if (!p) return 0;
    size_t n = 0;
    while (p[n]) ++n;
    return n > INT_MAX ? INT_MAX : static_cast<int>(n);
}

// The terminator ends the scan, so a zero character is never found in a set, and a null set
// contains nothing.
template <class Ch>
bool Contains(const Ch* set, Ch c) noexcept {
    if (!set) return false;
    for (; *set; ++set) {
        if (*set == c) return true;
    }
    return false;
}

template <class Ch>
bool IsSpace(Ch c) noexcept {
    if constexpr (std::is_same_v<Ch, wchar_t>) return std::iswspace(c) != 0;
    else return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Lower-case folding for the ordinal case-insensitive compare: ASCII by hand, the rest of
// Unicode through the system's case table (narrow strings fold ASCII only).
template <class Ch>
unsigned Fold(Ch c) noexcept {
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned>(c) + 32;
    if constexpr (std::is_same_v<Ch, wchar_t>) {
        // CharLowerW treats an argument whose high part is zero as a single character rather than
        // a pointer, and returns the result in the low 16 bits.
        if (c >= 0x80) return static_cast<unsigned>(reinterpret_cast<ULONG_PTR>(
                                   ::CharLowerW(reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(c)))) & 0xFFFF);
        return static_cast<unsigned>(c);
    } else {
        return static_cast<unsigned char>(c);
    }
}

// Makes narrow characters compare by byte value: 0xE9 in a signed char is -23 and would otherwise
// sort before 'A' (65).
template <class Ch>
unsigned Unsigned(Ch c) noexcept {
    if constexpr (std::is_same_v<Ch, wchar_t>) return static_cast<unsigned>(c);
    else return static_cast<unsigned char>(c);
}

std::wstring Widen(const char* p, int n) {
    std::wstring r;
    if (!p || n <= 0) return r;
    // The first call only measures. Because the length is passed explicitly, no terminator is
    // counted or written; the std::wstring supplies its own.
    const int wn = ::MultiByteToWideChar(CP_ACP, 0, p, n, nullptr, 0);
    if (wn > 0) {
        r.resize(static_cast<size_t>(wn));
        ::MultiByteToWideChar(CP_ACP, 0, p, n, &r[0], wn);
    }
    return r;
}

std::string Narrow(const wchar_t* p, int n) {
    std::string r;
    if (!p || n <= 0) return r;
    const int an = ::WideCharToMultiByte(CP_ACP, 0, p, n, nullptr, 0, nullptr, nullptr);
    if (an > 0) {
        r.resize(static_cast<size_t>(an));
        ::WideCharToMultiByte(CP_ACP, 0, p, n, &r[0], an, nullptr, nullptr);
    }
    return r;
}

// The string-table entry id of instance, without copying: pointer and length, or 0.
int FindStringEntry(HINSTANCE instance, UINT id, const wchar_t** text) {
    if (!instance) return 0;
    *text = nullptr;
    // With a buffer size of 0 LoadStringW stores a pointer to the resource text itself. That text
    // is read-only and not zero-terminated, so callers must use the returned length.
    return ::LoadStringW(instance, id, reinterpret_cast<LPWSTR>(text), 0);
}

}  // namespace

template <class Ch>
CStringT<Ch>::CStringT() noexcept : m_p(EmptyText<Ch>()) {}

// m_p must hold the shared text before Assign runs, since Assign compares and possibly frees it.
// The other constructors that fill the string start the same way.
template <class Ch>
CStringT<Ch>::CStringT(const CStringT& other) : m_p(EmptyText<Ch>()) {
    Assign(other.m_p, other.m_len);
}

template <class Ch>
CStringT<Ch>::CStringT(CStringT&& other) noexcept : m_p(other.m_p), m_len(other.m_len), m_cap(other.m_cap) {
    // The source goes back to the shared text, so its destructor does not free the buffer taken
    // over here and it stays usable as an empty string.
    other.m_p = EmptyText<Ch>();
    other.m_len = other.m_cap = 0;
}

template <class Ch>
CStringT<Ch>::CStringT(PCXSTR psz) : m_p(EmptyText<Ch>()) {
    // A null pointer also passes this test, as id 0, and LoadFromResourceId then leaves the string
    // empty.
    if (IS_INTRESOURCE(psz)) {
        LoadFromResourceId(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(psz)));
    } else {
        Assign(psz, Length(psz));
    }
}

template <class Ch>
CStringT<Ch>::CStringT(PCYSTR psz) : m_p(EmptyText<Ch>()) {
    *this = psz;
}

template <class Ch>
CStringT<Ch>::CStringT(PCXSTR pch, int length) : m_p(EmptyText<Ch>()) {
    if (length < 0) AfxThrowInvalidArgException();
    // A null pointer gives an empty string whatever positive length came with it.
    Assign(pch, pch ? length : 0);
}

template <class Ch>
CStringT<Ch>::CStringT(Ch ch, int repeat) : m_p(EmptyText<Ch>()) {
    if (repeat > 0) {
        Reserve(repeat);
        for (int i = 0; i < repeat; ++i) m_p[i] = ch;
        SetLengthInPlace(repeat);
    }
}

template <class Ch>
CStringT<Ch>::~CStringT() {
    if (m_p != EmptyText<Ch>()) delete[] m_p;
}

template <class Ch>
CStringT<Ch>& CStringT<Ch>::operator=(const CStringT& other) {
    if (this != &other) Assign(other.m_p, other.m_len);
    return *this;
}

template <class Ch>
CStringT<Ch>& CStringT<Ch>::operator=(CStringT&& other) noexcept {
    if (this != &other) {
        // The old buffer is freed before the other one is taken, which is why self-assignment has
        // to be excluded first.
        if (m_p != EmptyText<Ch>()) delete[] m_p;
        m_p = other.m_p;
        m_len = other.m_len;
        m_cap = other.m_cap;
        other.m_p = EmptyText<Ch>();
        other.m_len = other.m_cap = 0;
    }
    return *this;
}

template <class Ch>
CStringT<Ch>& CStringT<Ch>::operator=(PCXSTR psz) {
    Assign(psz, Length(psz));
    return *this;
}

template <class Ch>
CStringT<Ch>& CStringT<Ch>::operator=(PCYSTR psz) {
    if constexpr (std::is_same_v<Ch, wchar_t>) {
        const std::wstring w = Widen(psz, Length(psz));
        Assign(w.data(), static_cast<int>(w.size()));
    } else {
        const std::string a = Narrow(psz, Length(psz));
        Assign(a.data(), static_cast<int>(a.size()));
    }
    return *this;
}

template <class Ch>
CStringT<Ch>& CStringT<Ch>::operator=(Ch ch) {
    Assign(&ch, 1);
    return *this;
}

template <class Ch>
CStringT<Ch>& CStringT<Ch>::operator+=(const CStringT& other) {
    Append(other.m_p, other.m_len);
    return *this;
}

template <class Ch>
CStringT<Ch>& CStringT<Ch>::operator+=(PCXSTR psz) {
    Append(psz, Length(psz));
    return *this;
}

template <class Ch>
CStringT<Ch>& CStringT<Ch>::operator+=(Ch ch) {
    Append(&ch, 1);
    return *this;
}

// Gives the buffer back, whereas assigning an empty text keeps the capacity for reuse.
template <class Ch>
void CStringT<Ch>::Empty() noexcept {
    if (m_p != EmptyText<Ch>()) delete[] m_p;
    m_p = EmptyText<Ch>();
    m_len = m_cap = 0;
}

template <class Ch>
Ch CStringT<Ch>::GetAt(int index) const {
    if (index < 0 || index > m_len) AfxThrowInvalidArgException();
    return m_p[index];
}

template <class Ch>
void CStringT<Ch>::SetAt(int index, Ch ch) {
    // Stricter than GetAt: the terminator may be read but not overwritten, which also keeps writes
    // away from the shared text.
    if (index < 0 || index >= m_len) AfxThrowInvalidArgException();
    m_p[index] = ch;
}

template <class Ch>
CStringT<Ch> CStringT<Ch>::Left(int count) const {
    return Mid(0, count);
}

template <class Ch>
CStringT<Ch> CStringT<Ch>::Mid(int first) const {
    return Mid(first, INT_MAX);
}

// Clamps instead of failing. On "hello", Mid(3, INT_MAX) becomes count 2 and gives "lo"; comparing
// with m_len - first avoids the overflow that first + count would cause.
template <class Ch>
CStringT<Ch> CStringT<Ch>::Mid(int first, int count) const {
    if (first < 0) first = 0;
    if (first > m_len) first = m_len;
    if (count < 0) count = 0;
    if (count > m_len - first) count = m_len - first;
    return CStringT(m_p + first, count);
}

template <class Ch>
CStringT<Ch> CStringT<Ch>::Right(int count) const {
    if (count < 0) count = 0;
    if (count > m_len) count = m_len;
    return CStringT(m_p + m_len - count, count);
}

template <class Ch>
CStringT<Ch> CStringT<Ch>::SpanIncluding(PCXSTR charSet) const {
    int n = 0;
    while (n < m_len && Contains(charSet, m_p[n])) ++n;
    return Left(n);
}

template <class Ch>
CStringT<Ch> CStringT<Ch>::SpanExcluding(PCXSTR charSet) const {
    int n = 0;
    while (n < m_len && !Contains(charSet, m_p[n])) ++n;
    return Left(n);
}

// Runs of delimiters give no empty tokens. "a,,b" with "," from 0 returns "a" and start 2, then
// "b" and start 5, then an empty string and start -1. Passing that -1 in again throws, so loops
// must stop on it.
template <class Ch>
CStringT<Ch> CStringT<Ch>::Tokenize(PCXSTR delimiters, int& start) const {
    if (start < 0) AfxThrowInvalidArgException();
    int i = start;
    if (!delimiters || !*delimiters) {
        // No delimiters: the rest is one token (and the next call ends the walk).
        if (i < m_len) {
            start = m_len + 1;
            return Mid(i);
        }
        start = -1;
        return CStringT();
    }
    while (i < m_len && Contains(delimiters, m_p[i])) ++i;
    if (i >= m_len) {
        start = -1;
        return CStringT();
    }
    int end = i;
    while (end < m_len && !Contains(delimiters, m_p[end])) ++end;
    // Steps over the one delimiter that ended the token; after the last token this is m_len + 1,
    // which the next call recognises as the end.
    start = end + 1;
    return Mid(i, end - i);
}

template <class Ch>
int CStringT<Ch>::Find(Ch ch, int start) const noexcept {
    if (start < 0) start = 0;
    for (int i = start; i < m_len; ++i) {
        if (m_p[i] == ch) return i;
    }
    return -1;
}

// An empty sub matches at once at start, even when start equals the length; a null one is never
// found.
template <class Ch>
int CStringT<Ch>::Find(PCXSTR sub, int start) const noexcept {
    if (!sub) return -1;
    if (start < 0) start = 0;
    if (start > m_len) return -1;
    const int n = Length(sub);
    for (int i = start; i + n <= m_len; ++i) {
        int k = 0;
        while (k < n && m_p[i + k] == sub[k]) ++k;
        if (k == n) return i;
    }
    return -1;
}

template <class Ch>
int CStringT<Ch>::ReverseFind(Ch ch) const noexcept {
    for (int i = m_len - 1; i >= 0; --i) {
        if (m_p[i] == ch) return i;
    }
    return -1;
}

template <class Ch>
int CStringT<Ch>::FindOneOf(PCXSTR charSet) const noexcept {
    for (int i = 0; i < m_len; ++i) {
        if (Contains(charSet, m_p[i])) return i;
    }
    return -1;
}

template <class Ch>
int CStringT<Ch>::Replace(Ch oldCh, Ch newCh) noexcept {
    int count = 0;
    for (int i = 0; i < m_len; ++i) {
        if (m_p[i] == oldCh) {
            m_p[i] = newCh;
            ++count;
        }
    }
    return count;
}

template <class Ch>
int CStringT<Ch>::Replace(PCXSTR oldText, PCXSTR newText) {
    const int oldLen = Length(oldText);
    // An empty search text would match everywhere without moving forward.
    if (oldLen == 0) return 0;
    const int newLen = Length(newText);
    CStringT result;
    int count = 0;
    int from = 0;
    // The search runs on the unchanged source, so inserted text is not searched again and matches
    // do not overlap: replacing "aa" by "b" in "aaa" gives "ba" and returns 1.
    for (int hit = Find(oldText, 0); hit >= 0; hit = Find(oldText, hit + oldLen)) {
        result.Append(m_p + from, hit - from);
        result.Append(newText, newLen);
        from = hit + oldLen;
        ++count;
    }
    if (count) {
        result.Append(m_p + from, m_len - from);
        *this = static_cast<CStringT&&>(result);
    }
    return count;
}

// Compacts in place: out never passes i, so no character is overwritten before it has been read.
template <class Ch>
int CStringT<Ch>::Remove(Ch ch) noexcept {
    int out = 0;
    for (int i = 0; i < m_len; ++i) {
        if (m_p[i] != ch) m_p[out++] = m_p[i];
    }
    const int removed = m_len - out;
    if (removed) SetLengthInPlace(out);
    return removed;
}

template <class Ch>
int CStringT<Ch>::Insert(int index, Ch ch) {
    return Insert(index, CStringT(ch).GetString());
}

template <class Ch>
int CStringT<Ch>::Insert(int index, PCXSTR psz) {
    if (index < 0) index = 0;
    if (index > m_len) index = m_len;
    const int n = Length(psz);
    if (n == 0) return m_len;
    // Built in a separate string, so psz may point into this string's own text.
    CStringT result;
    result.Reserve(m_len + n);
    result.Append(m_p, index);
    result.Append(psz, n);
    result.Append(m_p + index, m_len - index);
    *this = static_cast<CStringT&&>(result);
    return m_len;
}

template <class Ch>
int CStringT<Ch>::Delete(int index, int count) {
    if (index < 0) index = 0;
    if (count < 0) count = 0;
    if (index >= m_len || count == 0) return m_len;
    if (count > m_len - index) count = m_len - index;
    // For Delete(1, 2) on "hello" the 2 characters "lo" move to index 1, giving "hlo". The ranges
    // can overlap, hence memmove; the terminator is rewritten by the next step.
    std::memmove(m_p + index, m_p + index + count, sizeof(Ch) * static_cast<size_t>(m_len - index - count));
    SetLengthInPlace(m_len - count);
    return m_len;
}

template <class Ch>
CStringT<Ch>& CStringT<Ch>::MakeLower() {
    if (m_len) {
        if constexpr (std::is_same_v<Ch, wchar_t>) ::CharLowerBuffW(m_p, static_cast<DWORD>(m_len));
        else ::CharLowerBuffA(m_p, static_cast<DWORD>(m_len));
    }
    return *this;
}

template <class Ch>
CStringT<Ch>& CStringT<Ch>::MakeUpper() {
    if (m_len) {
        if constexpr (std::is_same_v<Ch, wchar_t>) ::CharUpperBuffW(m_p, static_cast<DWORD>(m_len));
        else ::CharUpperBuffA(m_p, static_cast<DWORD>(m_len));
    }
    return *this;
}

// The right end goes first, so TrimLeft has fewer characters to move.
template <class Ch>
CStringT<Ch>& CStringT<Ch>::Trim() { return TrimRight().TrimLeft(); }
template <class Ch>
CStringT<Ch>& CStringT<Ch>::Trim(Ch target) { return TrimRight(target).TrimLeft(target); }
template <class Ch>
CStringT<Ch>& CStringT<Ch>::Trim(PCXSTR targets) { return TrimRight(targets).TrimLeft(targets); }

template <class Ch>
CStringT<Ch>& CStringT<Ch>::TrimLeft() {
    int n = 0;
    while (n < m_len && IsSpace(m_p[n])) ++n;
    return Delete(0, n), *this;
}

template <class Ch>
CStringT<Ch>& CStringT<Ch>::TrimLeft(Ch target) {
    int n = 0;
    while (n < m_len && m_p[n] == target) ++n;
    return Delete(0, n), *this;
}

template <class Ch>
CStringT<Ch>& CStringT<Ch>::TrimLeft(PCXSTR targets) {
    int n = 0;
    while (n < m_len && Contains(targets, m_p[n])) ++n;
    return Delete(0, n), *this;
}

template <class Ch>
CStringT<Ch>& CStringT<Ch>::TrimRight() {
    int n = m_len;
    while (n > 0 && IsSpace(m_p[n - 1])) --n;
    // The test also keeps an empty string from writing to the shared text.
    if (n != m_len) SetLengthInPlace(n);
    return *this;
}

template <class Ch>
CStringT<Ch>& CStringT<Ch>::TrimRight(Ch target) {
    int n = m_len;
    while (n > 0 && m_p[n - 1] == target) --n;
    if (n != m_len) SetLengthInPlace(n);
    return *this;
}

template <class Ch>
CStringT<Ch>& CStringT<Ch>::TrimRight(PCXSTR targets) {
    int n = m_len;
    while (n > 0 && Contains(targets, m_p[n - 1])) --n;
    if (n != m_len) SetLengthInPlace(n);
    return *this;
}

// Compares up to the first zero character, so text behind an embedded zero is ignored. A null
// argument equals an empty string.
template <class Ch>
int CStringT<Ch>::Compare(PCXSTR psz) const noexcept {
    const Ch* a = m_p;
    const Ch* b = psz ? psz : EmptyText<Ch>();
    for (;; ++a, ++b) {
        const unsigned ca = Unsigned(*a), cb = Unsigned(*b);
        if (ca != cb) return ca < cb ? -1 : 1;
        if (!ca) return 0;
    }
}

// Folding to lower case affects the order too: '_' (95) sorts before 'Z', which counts as 122 here
// but is 90 in Compare.
template <class Ch>
int CStringT<Ch>::CompareNoCase(PCXSTR psz) const noexcept {
    const Ch* a = m_p;
    const Ch* b = psz ? psz : EmptyText<Ch>();
    for (;; ++a, ++b) {
        const unsigned ca = Fold(*a), cb = Fold(*b);
        if (ca != cb) return ca < cb ? -1 : 1;
        if (!ca) return 0;
    }
}

template <class Ch>
void CStringT<Ch>::FormatV(PCXSTR format, va_list args) {
    // The result is formatted apart and moved in last, so arguments may point at this string's
    // present text.
    CStringT r;
    r.AppendFormatV(format, args);
    *this = static_cast<CStringT&&>(r);
}

template <class Ch>
void CStringT<Ch>::AppendFormatV(PCXSTR format, va_list args) {
    std::basic_string<Ch> text;
    afx_detail::AppendFormatted(text, format, args);
    // Checked while the size is still a size_t, before the narrowing to int.
    if (text.size() > static_cast<size_t>(INT_MAX / 2)) AfxThrowMemoryException();
    Append(text.data(), static_cast<int>(text.size()));
}

// Reached through the Format templates, which have already turned CString arguments into plain
// pointers that can travel through "...".
template <class Ch>
void CStringT<Ch>::AppendFormatRaw(PCXSTR format, ...) {
    va_list args;
    va_start(args, format);
    AppendFormatV(format, args);
    va_end(args);
}

template <class Ch>
BOOL CStringT<Ch>::LoadString(UINT id) {
    if (LoadString(AfxGetResourceHandle(), id))
        return TRUE;
    // The module's own table is tried only when it is a different handle. The failed first lookup
    // has emptied the string by then.
    return AfxGetInstanceHandle() != AfxGetResourceHandle() && LoadString(AfxGetInstanceHandle(), id);
}

template <class Ch>
BOOL CStringT<Ch>::LoadString(HINSTANCE instance, UINT id) {
    const wchar_t* text = nullptr;
    const int n = FindStringEntry(instance, id, &text);
    // An entry of length 0 cannot be told from a missing one, so both report FALSE.
    if (n <= 0) {
        Empty();
        return FALSE;
    }
    if constexpr (std::is_same_v<Ch, wchar_t>) {
        Assign(text, n);
    } else {
        const std::string a = Narrow(text, n);
        Assign(a.data(), static_cast<int>(a.size()));
    }
    return TRUE;
}

template <class Ch>
typename CStringT<Ch>::PXSTR CStringT<Ch>::GetBuffer() {
    return GetBuffer(0);
}

template <class Ch>
typename CStringT<Ch>::PXSTR CStringT<Ch>::GetBuffer(int minLength) {
    if (minLength < 0) AfxThrowInvalidArgException();
    // Even an empty string gets its own buffer here, so the caller never writes into the shared
    // text.
    Reserve(minLength > m_len ? minLength : m_len);
    return m_p;
}

template <class Ch>
typename CStringT<Ch>::PXSTR CStringT<Ch>::GetBufferSetLength(int length) {
    GetBuffer(length);
    // Characters between the old length and the new one are uninitialised until the caller fills
    // them.
    SetLengthInPlace(length);
    return m_p;
}

template <class Ch>
void CStringT<Ch>::ReleaseBuffer(int newLength) {
    if (m_p == EmptyText<Ch>()) return;
    if (newLength < 0) {
        // The scan stops at the capacity, so it stays inside the buffer even if the caller
        // overwrote the terminator.
        newLength = 0;
        while (newLength < m_cap && m_p[newLength]) ++newLength;
    } else if (newLength > m_cap) {
        newLength = m_cap;
    }
    SetLengthInPlace(newLength);
}

template <class Ch>
BSTR CStringT<Ch>::AllocSysString() const {
    BSTR b;
    if constexpr (std::is_same_v<Ch, wchar_t>) {
        // The explicit length preserves embedded zeros. An empty string still yields a real BSTR,
        // so null can only mean failure.
        b = ::SysAllocStringLen(m_p, static_cast<UINT>(m_len));
    } else {
        const std::wstring w = Widen(m_p, m_len);
        b = ::SysAllocStringLen(w.data(), static_cast<UINT>(w.size()));
    }
    if (!b) AfxThrowMemoryException();
    return b;
}

template <class Ch>
void CStringT<Ch>::Assign(PCXSTR pch, int length) {
    if (length <= 0) {
        if (m_p != EmptyText<Ch>()) SetLengthInPlace(0);
        return;
    }
    if (length <= m_cap && m_p != EmptyText<Ch>()) {
        std::memmove(m_p, pch, sizeof(Ch) * static_cast<size_t>(length));   // pch may lie in our buffer
        SetLengthInPlace(length);
        return;
    }
    // The old buffer lives until the final move, so pch may point into it, and a failed allocation
    // leaves the string unchanged.
    CStringT fresh;
    fresh.Reserve(length);
    std::memcpy(fresh.m_p, pch, sizeof(Ch) * static_cast<size_t>(length));
    fresh.SetLengthInPlace(length);
    *this = static_cast<CStringT&&>(fresh);
}

template <class Ch>
void CStringT<Ch>::Append(PCXSTR pch, int length) {
    if (length <= 0) return;
    // Written as a subtraction so that the sum cannot overflow. It also bounds total, and so the
    // capacity being outgrown, to INT_MAX / 2, which keeps the growth by half within int.
    if (length > INT_MAX / 2 - m_len) AfxThrowMemoryException();
    const int total = m_len + length;
    if (total > m_cap || m_p == EmptyText<Ch>()) {
        // Grow into a new buffer before the old one goes, so pch may point into it.
        int cap = m_cap + m_cap / 2;
        // With capacity 10 and 8 characters in use, adding 3 needs 11 and gets 15; adding 20 needs
        // 28 and gets exactly 28.
        if (cap < total) cap = total;
        PXSTR fresh = new Ch[static_cast<size_t>(cap) + 1];
        std::memcpy(fresh, m_p, sizeof(Ch) * static_cast<size_t>(m_len));
        std::memcpy(fresh + m_len, pch, sizeof(Ch) * static_cast<size_t>(length));
        if (m_p != EmptyText<Ch>()) delete[] m_p;
        m_p = fresh;
        m_cap = cap;
    } else {
        std::memmove(m_p + m_len, pch, sizeof(Ch) * static_cast<size_t>(length));
    }
    SetLengthInPlace(total);
}

template <class Ch>
void CStringT<Ch>::Reserve(int capacity) {
    if (capacity > INT_MAX / 2) AfxThrowMemoryException();
    // Never shrinks. The pointer is tested as well as the capacity because Reserve(0) on an empty
    // string must still allocate, leaving an owned buffer with m_cap 0.
    if (m_p != EmptyText<Ch>() && capacity <= m_cap) return;
    PXSTR fresh = new Ch[static_cast<size_t>(capacity) + 1];
    // The extra character carries the terminator over, so the text is valid without a call to
    // SetLengthInPlace.
    std::memcpy(fresh, m_p, sizeof(Ch) * (static_cast<size_t>(m_len) + 1));
    if (m_p != EmptyText<Ch>()) delete[] m_p;
    m_p = fresh;
    m_cap = capacity;
}

// The caller must have made sure that the buffer is owned and that length is at most m_cap;
// neither is checked here.
template <class Ch>
void CStringT<Ch>::SetLengthInPlace(int length) noexcept {
    m_len = length;
    m_p[length] = 0;
}

template <class Ch>
void CStringT<Ch>::LoadFromResourceId(UINT id) {
    if (id) LoadString(id);
}

// The member bodies exist only in this source, so these two instantiations supply the code that
// the header's extern declarations refer to.
template class CStringT<wchar_t>;
template class CStringT<char>;
