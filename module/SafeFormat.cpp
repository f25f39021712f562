/*
 * Fills one number or one string into a text that may hold a printf-style conversion, without
 * handing that text to the CRT as a format. FormatOne walks the text, ReadConversion checks what
 * follows a '%', and RenderNumber or RenderText produces the replacement. Only the first fitting
 * conversion is filled; what does not fit is copied as it stands.
 */
#include "module/SafeFormat.h"

#include "platform/base/Result.h"

#include <strsafe.h>
#include <cwchar>

namespace {

enum class ArgKind { Number, Text };

struct Conversion {
    size_t length = 0;         // from the '%' through the conversion letter
    std::wstring flags;
    // For width and precision, -1 means not given, which differs from a precision of 0.
    int width = -1;
    int precision = -1;
    wchar_t letter = 0;
};

bool IsDigit(wchar_t ch) { return ch >= L'0' && ch <= L'9'; }

// At most two digits: a width of thousands would only serve to blow the text up.
bool ReadSmallNumber(const wchar_t* p, size_t* i, int* out) {
    int value = 0;
    int digits = 0;
    while (IsDigit(p[*i])) {
        // A third digit rejects the whole conversion, so "%100d" stays in the text as written.
        if (++digits > 2) return false;
        value = value * 10 + (p[*i] - L'0');
        ++*i;
    }
    *out = digits ? value : -1;
    return true;
}

// p[0] is '%'. True when what follows is a conversion the caller's one argument fits.
bool ReadConversion(const wchar_t* p, ArgKind kind, Conversion* c) {
    // A leading zero is taken as a flag, not as part of the width: "%05d" gives the flag 0 and the
    // width 5.
    const wchar_t* const allowedFlags = kind == ArgKind::Number ? L"-+ 0#" : L"-";
    size_t i = 1;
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
    // The 'l' counts towards the length but is not stored, because the value is an int: "%ld" is
    // rendered as "%d".
    if (p[i] == L'l') ++i;
    const wchar_t* const letters = kind == ArgKind::Number ? L"diuxX" : L"s";
    // The end of the text is tested first, since wcschr would also find the terminator.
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
    // Cutting comes before padding: "%5.2s" with "abcd" gives three spaces and "ab".
    if (c.precision >= 0 && text.size() > static_cast<size_t>(c.precision)) text.resize(c.precision);
    if (c.width > 0 && text.size() < static_cast<size_t>(c.width)) {
        const std::wstring pad(c.width - text.size(), L' ');
        text = c.flags.empty() ? pad + text : text + pad;
    }
    return text;
}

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
        // Copies only the '%'; the rest follows as ordinary characters. "%d of %d" with 3 becomes
        // "3 of %d".
        out += *p++;
    }
    if (filledOut) *filledOut = filled;
    return out;
}

}  // namespace

std::wstring FormatIdsNumber(LPCWSTR text, int value) {
    return FormatOne(text, ArgKind::Number, value, nullptr);
}

size_t FormatIdsNumber(LPWSTR out, size_t cch, LPCWSTR text, int value) {
    if (!out || cch == 0) return 0;
    const std::wstring formatted = FormatIdsNumber(text, value);
    rf::CopyBounded(out, cch, formatted.c_str());
    // The length counts what fitted into out, not the full text.
    return wcslen(out);
}

std::wstring FormatIdsNumberOrAppend(LPCWSTR text, int value) {
    bool filled = false;
    std::wstring out = FormatOne(text, ArgKind::Number, value, nullptr, &filled);
    // "Page" with 3 gives "Page 3"; an empty or null text gives just "3".
    if (!filled) {
        if (!out.empty()) out += L' ';
        out += std::to_wstring(value);
    }
    return out;
}

std::wstring FormatIdsString(LPCWSTR text, LPCWSTR value) {
    return FormatOne(text, ArgKind::Text, 0, value);
}
