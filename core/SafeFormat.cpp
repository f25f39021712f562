/*
 * Fills values into texts that may carry printf conversions, without letting an unchecked text
 * reach the C runtime as a format. The single-value path walks the text, parses at each '%' until
 * one conversion fits, renders that one from its checked parts and copies the rest as it stands.
 * The other path only judges: it walks a format as the runtime would, pairs its conversions with
 * the argument kinds in order, and answers whether the whole format may be used. Nothing is kept
 * between calls.
 */
#include "core/SafeFormat.h"

#include "platform/base/Result.h"

#include <strsafe.h>
#include <cwchar>

namespace {

enum class ArgKind { Number, Text };

// One parsed conversion. A width or precision of -1 means none was given, which is not the same as
// 0: "%.0s" cuts a text to nothing, "%s" leaves it whole. The fields count only when
// ReadConversion returns true.
struct Conversion {
    size_t length = 0;         // from the '%' through the conversion letter
    std::wstring flags;
    int width = -1;
    int precision = -1;
    wchar_t letter = 0;
};

bool IsDigit(wchar_t ch) { return ch >= L'0' && ch <= L'9'; }

// At most maxDigits digits (two for a language text's one value): a width of thousands would
// only serve to blow the text up.
bool ReadSmallNumber(const wchar_t* p, size_t* i, int* out, int maxDigits = 2) {
    // No digits at all is a success with -1. With maxDigits 2, "12d" gives 12 and leaves *i on the
    // 'd', while "123d" fails on its third digit.
    int value = 0;
    int digits = 0;
    while (IsDigit(p[*i])) {
        if (++digits > maxDigits) return false;
        value = value * 10 + (p[*i] - L'0');
        ++*i;
    }
    *out = digits ? value : -1;
    return true;
}

// p[0] is '%'. True when what follows is a conversion the caller's one argument fits.
bool ReadConversion(const wchar_t* p, ArgKind kind, Conversion* c) {
    const wchar_t* const allowedFlags = kind == ArgKind::Number ? L"-+ 0#" : L"-";
    size_t i = 1;
    // wcschr also finds the terminating NUL, so without the p[i] test the end of the text would
    // pass for a flag and the scan would run on past it.
    while (p[i] && wcschr(allowedFlags, p[i])) {
        if (c->flags.size() >= 5) return false;
        c->flags += p[i++];
    }
    if (!ReadSmallNumber(p, &i, &c->width)) return false;
    if (p[i] == L'.') {
        ++i;
        if (!ReadSmallNumber(p, &i, &c->precision)) return false;
        if (c->precision < 0) c->precision = 0;  // "%.d" means precision 0, as in printf
    }
    // One 'l' changes nothing, as int and long are both 32 bits on Windows. In "%lld" the second
    // 'l' is then taken for the letter and the conversion is refused.
    if (p[i] == L'l') ++i;
    const wchar_t* const letters = kind == ArgKind::Number ? L"diuxX" : L"s";
    if (!p[i] || !wcschr(letters, p[i])) return false;
    c->letter = p[i];
    c->length = i + 1;
    return true;
}

std::wstring RenderNumber(const Conversion& c, int value) {
    // The format is rebuilt here from the checked parts, so the CRT only ever sees a single
    // integer conversion of bounded width.
    std::wstring spec = L"%" + c.flags;
    if (c.width >= 0) spec += std::to_wstring(c.width);
    if (c.precision >= 0) spec += L"." + std::to_wstring(c.precision);
    spec += c.letter;
    wchar_t buffer[256];
    if (FAILED(::StringCchPrintfW(buffer, 256, spec.c_str(), value))) return std::wstring();
    return buffer;
}

std::wstring RenderText(const Conversion& c, LPCWSTR value) {
    std::wstring text = value ? value : L"";
    // Precision cuts first and width pads afterwards, as in printf: "%5.2s" with "abc" gives three
    // spaces and "ab".
    if (c.precision >= 0 && text.size() > static_cast<size_t>(c.precision)) text.resize(c.precision);
    if (c.width > 0 && text.size() < static_cast<size_t>(c.width)) {
        const std::wstring pad(c.width - text.size(), L' ');
        text = c.flags.empty() ? pad + text : text + pad;
    }
    return text;
}

// Replaces the first conversion that fits kind. With the number 3, "%d of %d" becomes "3 of %d"
// and "%s %d" becomes "%s 3". A null text gives an empty result and sets *filledOut to false.
std::wstring FormatOne(LPCWSTR text, ArgKind kind, int number, LPCWSTR string, bool* filledOut = nullptr) {
    std::wstring out;
    if (filledOut) *filledOut = false;
    if (!text) return out;
    bool filled = false;
    for (const wchar_t* p = text; *p;) {
        if (*p != L'%') {
            out += *p++;
            continue;
        }
        // Tested before any conversion, so that "%%d" comes out as the text "%d" and does not use
        // up the value.
        if (p[1] == L'%') {
            out += L'%';
            p += 2;
            continue;
        }
        Conversion c;
        if (!filled && ReadConversion(p, kind, &c)) {
            out += kind == ArgKind::Number ? RenderNumber(c, number) : RenderText(c, string);
            filled = true;
            p += c.length;
            continue;
        }
        // Only the '%' is copied and the scan goes on right after it, so in "%5%d" the "%5" is
        // shown and the "%d" is still filled.
        out += *p++;
    }
    if (filledOut) *filledOut = filled;
    return out;
}

enum class Length { None, Char, Short, Long, LongLong, Int32, Int64, Pointer, Wide, LongDouble };

// The length modifier at p[*i], as the C runtime reads it.
Length ReadLength(const wchar_t* p, size_t* i) {
    const wchar_t* q = p + *i;
    Length length = Length::None;
    size_t n = 0;
    if (q[0] == L'h') { length = q[1] == L'h' ? Length::Char : Length::Short; n = q[1] == L'h' ? 2 : 1; }
    else if (q[0] == L'l') { length = q[1] == L'l' ? Length::LongLong : Length::Long; n = q[1] == L'l' ? 2 : 1; }
    else if (q[0] == L'L') { length = Length::LongDouble; n = 1; }
    else if (q[0] == L'w') { length = Length::Wide; n = 1; }
    else if (q[0] == L'z' || q[0] == L't' || q[0] == L'j') { length = Length::Pointer; n = 1; }
    else if (q[0] == L'I' && q[1] == L'6' && q[2] == L'4') { length = Length::Int64; n = 3; }
    else if (q[0] == L'I' && q[1] == L'3' && q[2] == L'2') { length = Length::Int32; n = 3; }
    else if (q[0] == L'I') { length = Length::Pointer; n = 1; }
    *i += n;
    return length;
}

// The kind of argument that the conversion letter with this length reads; false for anything
// that is not a conversion, or that would write (%n).
bool ArgumentFor(wchar_t letter, Length length, FormatArgKind* kind) {
    const bool none = length == Length::None;
    const bool wide = length == Length::Long || length == Length::Wide;
    switch (letter) {
    case L'd': case L'i': case L'u': case L'o': case L'x': case L'X':
        // h and hh do not shrink the argument, since a char or short is promoted to int when
        // passed through an ellipsis.
        if (none || length == Length::Char || length == Length::Short || length == Length::Long ||
            length == Length::Int32) {
            *kind = FormatArgKind::Int32;
            return true;
        }
        if (length == Length::LongLong || length == Length::Int64 || length == Length::Pointer) {
            *kind = FormatArgKind::Int64;
            return true;
        }
        return false;
    case L'c': case L'C':
        *kind = FormatArgKind::Int32;
        return none || wide || length == Length::Short;
    case L's': case L'S':
        // In a wide format %s is wide and %S narrow; h and l (or w) pin the width.
        if (!none && !wide && length != Length::Short) return false;
        *kind = (letter == L's' ? !(length == Length::Short) : wide) ? FormatArgKind::WideText
                                                                        : FormatArgKind::NarrowText;
        return true;
    case L'e': case L'E': case L'f': case L'F': case L'g': case L'G': case L'a': case L'A':
        *kind = FormatArgKind::Double;
        return none || length == Length::Long;
    case L'p':
        *kind = FormatArgKind::Pointer;
        return none;
    // The NUL after a lone '%' ends up here too, so "50%" is refused and the caller never steps
    // past the end.
    default:
        return false;
    }
}

// The exception runs one way only: a plain pointer, nullptr included, does not fit %s.
bool Fits(FormatArgKind wanted, FormatArgKind given) {
    // A text is a pointer too.
    return wanted == given || (wanted == FormatArgKind::Pointer &&
                               (given == FormatArgKind::WideText || given == FormatArgKind::NarrowText));
}

}  // namespace

BOOL FormatFitsArguments(LPCWSTR format, const FormatArgKind* kinds, size_t count) {
    if (!format) return FALSE;
    size_t next = 0;
    // The count is tested before kinds is read. Each argument tried is used up, even on a
    // mismatch, after which the function returns.
    auto take = [&](FormatArgKind wanted) { return next < count && Fits(wanted, kinds[next++]); };
    for (const wchar_t* p = format; *p; ++p) {
        if (*p != L'%') continue;
        if (p[1] == L'%') {
            ++p;
            continue;
        }
        size_t i = 1;
        while (p[i] && wcschr(L"-+ 0#", p[i])) ++i;
        int unused = 0;
        // A '*' takes an int of its own ahead of the value: "%*.*f" needs Int32, Int32 and Double,
        // in that order.
        if (p[i] == L'*') {
            if (!take(FormatArgKind::Int32)) return FALSE;
            ++i;
        } else if (!ReadSmallNumber(p, &i, &unused, 3)) {
            return FALSE;
        }
        if (p[i] == L'.') {
            ++i;
            if (p[i] == L'*') {
                if (!take(FormatArgKind::Int32)) return FALSE;
                ++i;
            } else if (!ReadSmallNumber(p, &i, &unused, 3)) {
                return FALSE;
            }
        }
        const Length length = ReadLength(p, &i);
        FormatArgKind kind;
        if (!ArgumentFor(p[i], length, &kind) || !take(kind)) return FALSE;
        // Leaves p on the conversion letter; the loop's ++p then steps past it.
        p += i;
    }
    return TRUE;
}

std::wstring FormatIdsNumber(LPCWSTR text, int value) {
    return FormatOne(text, ArgKind::Number, value, nullptr);
}

size_t FormatIdsNumber(LPWSTR out, size_t cch, LPCWSTR text, int value) {
    if (!out || cch == 0) return 0;
    // The result is complete in its own string before out is written, which is what lets out and
    // text be the same buffer.
    const std::wstring formatted = FormatIdsNumber(text, value);
    rf::CopyBounded(out, cch, formatted.c_str());
    return wcslen(out);
}

// "Track" with 3 gives "Track 3"; an empty or null text gives just "3".
std::wstring FormatIdsNumberOrAppend(LPCWSTR text, int value) {
    bool filled = false;
    std::wstring out = FormatOne(text, ArgKind::Number, value, nullptr, &filled);
    if (!filled) {
        if (!out.empty()) out += L' ';
        out += std::to_wstring(value);
    }
    return out;
}

std::wstring FormatIdsString(LPCWSTR text, LPCWSTR value) {
    return FormatOne(text, ArgKind::Text, 0, value);
}
