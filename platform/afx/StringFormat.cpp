/*
 * Expands a printf-style format in one pass, with the same templates serving narrow and wide
 * strings. Run copies plain characters, parses each % conversion into a Spec, takes its argument
 * from the va_list and hands both to an Emit function, which appends the padded result to the
 * output. Arguments are read in format order, with the type that the size prefix and conversion
 * letter name, so one mismatch can also misplace the arguments after it. Only the output and the
 * va_list carry over from one conversion to the next.
 */
#include "StringFormat.h"

#include <windows.h>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <type_traits>

namespace afx_detail {
namespace {

enum class Size { None, Short, Char, Long, LongLong, Int32, Int64, Pointer, Wide, LongDouble };

// One parsed conversion. A width or precision of -1 means it was not given, which differs from 0:
// "%.0d" prints nothing for 0, while "%d" prints "0".
struct Spec {
    bool minus = false, plus = false, space = false, zero = false, hash = false;
    int width = -1;
    int precision = -1;
    Size size = Size::None;
};

// Long is left out because a Windows long has 32 bits, so %ld is read as an int. Pointer, set by
// z, t, j and a bare I, is read as 64 bits.
bool Is64(Size s) { return s == Size::LongLong || s == Size::Int64 || s == Size::Pointer; }

// A count of zero or less adds nothing, so callers can pass width minus length unchecked, even
// with no width given. Without the test a negative count would turn into a huge size_t.
template <class Ch>
void Pad(std::basic_string<Ch>& out, int count, Ch fill) {
    if (count > 0) out.append(static_cast<size_t>(count), fill);
}

// Sign or radix prefix, then digits, padded to the field width as the flags say.
template <class Ch>
void EmitNumber(std::basic_string<Ch>& out, const Spec& spec, const char* prefix, const char* digits) {
    const int prefixLen = static_cast<int>(strlen(prefix));
    const int digitLen = static_cast<int>(strlen(digits));
    const int fill = spec.width - prefixLen - digitLen;
    // The minus flag and an explicit precision both cancel zero filling. "%08.3d" of 5 therefore
    // gives five spaces and "005".
    const bool zeroFill = spec.zero && !spec.minus && spec.precision < 0;
    if (!spec.minus && !zeroFill) Pad(out, fill, Ch(' '));
    for (const char* p = prefix; *p; ++p) out.push_back(Ch(*p));
    // Zeros go between prefix and digits, spaces outside both. "%08d" of -42 has a fill of 8 - 1 -
    // 2 = 5 and gives "-0000042".
    if (zeroFill) Pad(out, fill, Ch('0'));
    for (const char* p = digits; *p; ++p) out.push_back(Ch(*p));
    if (spec.minus) Pad(out, fill, Ch(' '));
}

// Takes sign and magnitude apart, so one unsigned loop serves all bases. For %#o a leading 0 is
// added only if the digits don't already start with one: 8 gives "010", and "%#.0o" of 0 still
// gives "0" although its digit string is empty.
template <class Ch>
void EmitInteger(std::basic_string<Ch>& out, const Spec& spec, Ch conv, unsigned long long magnitude,
                 bool negative) {
    const unsigned base = (conv == 'x' || conv == 'X') ? 16 : conv == 'o' ? 8 : 10;
    const char* const set = conv == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
    // Digits are written backwards from the end. At most 64 digits, one octal 0 and the terminator
    // are needed, so the cap on precision below must stay in step with this size.
    char digits[96];
    char* end = digits + sizeof(digits) - 1;
    char* p = end;
    *p = '\0';
    // Zero yields no digits here; the default precision of 1 then supplies its single "0".
    for (unsigned long long v = magnitude; v; v /= base) *--p = set[v % base];
    const int precision = spec.precision < 0 ? 1 : (spec.precision > 64 ? 64 : spec.precision);
    while (end - p < precision) *--p = '0';
    char prefix[4] = {};
    // Only the signed conversions get a sign, and minus wins over plus, which wins over space.
    if (conv == 'd' || conv == 'i') {
        if (negative) prefix[0] = '-';
        else if (spec.plus) prefix[0] = '+';
        else if (spec.space) prefix[0] = ' ';
    } else if (spec.hash && base == 16 && magnitude) {
        // Zero never gets this prefix, so "%#x" of 0 is "0". The letter follows the conversion's
        // case: 255 gives "0xff" or "0XFF".
        prefix[0] = '0';
        prefix[1] = static_cast<char>(conv);
    } else if (spec.hash && base == 8 && *p != '0') {
        *--p = '0';
    }
    EmitNumber(out, spec, prefix, p);
}

// One narrow or wide text, converted to the output width through the ANSI code page.
template <class Ch>
void EmitText(std::basic_string<Ch>& out, const Spec& spec, const void* text, bool wideArg) {
    std::basic_string<Ch> piece;
    if (!text) {
        for (const char* p = "(null)"; *p; ++p) piece.push_back(Ch(*p));
    } else if (wideArg == std::is_same_v<Ch, wchar_t>) {
        const Ch* s = static_cast<const Ch*>(text);
        size_t n = 0;
        while (s[n] && (spec.precision < 0 || n < static_cast<size_t>(spec.precision))) ++n;
        piece.assign(s, n);
    } else if (wideArg) {
        const wchar_t* s = static_cast<const wchar_t*>(text);
        // With a length of -1 the count includes the terminator, so 1 means empty text and 0 a
        // failed conversion. Both leave the piece empty; otherwise the terminator is trimmed off
        // again after the conversion.
        const int n = ::WideCharToMultiByte(CP_ACP, 0, s, -1, nullptr, 0, nullptr, nullptr);
        if (n > 1) {
            std::string narrow(static_cast<size_t>(n), '\0');
            ::WideCharToMultiByte(CP_ACP, 0, s, -1, &narrow[0], n, nullptr, nullptr);
            narrow.resize(static_cast<size_t>(n - 1));
            for (char c : narrow) piece.push_back(static_cast<Ch>(c));
        }
    } else {
        const char* s = static_cast<const char*>(text);
        const int n = ::MultiByteToWideChar(CP_ACP, 0, s, -1, nullptr, 0);
        if (n > 1) {
            std::wstring wide(static_cast<size_t>(n), L'\0');
            ::MultiByteToWideChar(CP_ACP, 0, s, -1, &wide[0], n);
            wide.resize(static_cast<size_t>(n - 1));
            for (wchar_t c : wide) piece.push_back(static_cast<Ch>(c));
        }
    }
    // Converted text is cut only now, so the precision counts characters of the output width, not
    // of the argument. Text that needed no conversion was already limited while it was measured.
    if (text && wideArg != std::is_same_v<Ch, wchar_t> && spec.precision >= 0 &&
        piece.size() > static_cast<size_t>(spec.precision)) {
        piece.resize(static_cast<size_t>(spec.precision));
    }
    const int fill = spec.width - static_cast<int>(piece.size());
    if (!spec.minus) Pad(out, fill, Ch(' '));
    out += piece;
    if (spec.minus) Pad(out, fill, Ch(' '));
}

// Appends exactly one character, even for a value of 0, which puts a NUL into the string. The
// padding is therefore the width minus 1.
template <class Ch>
void EmitChar(std::basic_string<Ch>& out, const Spec& spec, int value, bool wideArg) {
    Ch c;
    if (wideArg == std::is_same_v<Ch, wchar_t>) {
        c = static_cast<Ch>(value);
    } else if (wideArg) {
        const wchar_t w = static_cast<wchar_t>(value);
        char n[8] = {};
        ::WideCharToMultiByte(CP_ACP, 0, &w, 1, n, sizeof(n), nullptr, nullptr);
        c = static_cast<Ch>(n[0]);
    } else {
        const char n = static_cast<char>(value);
        wchar_t w = 0;
        ::MultiByteToWideChar(CP_ACP, 0, &n, 1, &w, 1);
        c = static_cast<Ch>(w);
    }
    if (!spec.minus) Pad(out, spec.width - 1, Ch(' '));
    out.push_back(c);
    if (spec.minus) Pad(out, spec.width - 1, Ch(' '));
}

// Floating point goes through the C library one conversion at a time: the digits are the same
// in every runtime.
template <class Ch>
void EmitFloat(std::basic_string<Ch>& out, const Spec& spec, Ch conv, double value) {
    // Rebuilds the conversion as a narrow format, at most "%-+ 0#*.*" plus the letter and
    // terminator, which fits easily. Width and precision are passed as arguments rather than
    // printed into it.
    char format[32];
    char* f = format;
    *f++ = '%';
    if (spec.minus) *f++ = '-';
    if (spec.plus) *f++ = '+';
    if (spec.space) *f++ = ' ';
    if (spec.zero) *f++ = '0';
    if (spec.hash) *f++ = '#';
    *f++ = '*';
    *f++ = '.';
    *f++ = '*';
    *f++ = static_cast<char>(conv);
    *f = '\0';
    const int width = spec.width < 0 ? 0 : spec.width;
    // Six is the C default precision; it has to be filled in because the rebuilt format always
    // carries one.
    const int precision = spec.precision < 0 ? 6 : spec.precision;
    // The first call only measures and the second writes. The buffer has one extra place for the
    // terminator, which the copy loop leaves out. An error adds nothing to the output.
    const int n = std::snprintf(nullptr, 0, format, width, precision, value);
    if (n <= 0) return;
    std::string text(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(&text[0], text.size(), format, width, precision, value);
    for (int i = 0; i < n; ++i) out.push_back(static_cast<Ch>(text[static_cast<size_t>(i)]));
}

// Parses in the fixed order flags, width, precision, size, conversion letter. The va_list is used
// up on the way, so the caller must not read further arguments from it afterwards.
template <class Ch>
void Run(std::basic_string<Ch>& out, const Ch* format, va_list args) {
    constexpr bool kWide = std::is_same_v<Ch, wchar_t>;
    if (!format) return;
    for (const Ch* p = format; *p;) {
        if (*p != '%') {
            out.push_back(*p++);
            continue;
        }
        ++p;
        Spec spec;
        // Flags may come in any order and repeat. A 0 counts as a flag only here, before the
        // width: "%010d" means zero fill with width 10.
        for (;; ++p) {
            if (*p == '-') spec.minus = true;
            else if (*p == '+') spec.plus = true;
            else if (*p == ' ') spec.space = true;
            else if (*p == '0') spec.zero = true;
            else if (*p == '#') spec.hash = true;
            else break;
        }
        if (*p == '*') {
            spec.width = va_arg(args, int);
            // A negative width argument means left alignment: "%*d" with -6 and 42 gives "42" and
            // four spaces.
            if (spec.width < 0) {
                spec.minus = true;
                spec.width = -spec.width;
            }
            ++p;
        } else {
            while (*p >= '0' && *p <= '9') {
                spec.width = (spec.width < 0 ? 0 : spec.width) * 10 + (*p++ - '0');
                // Capping after every digit keeps the next multiplication by ten within int,
                // however long the digit run is.
                if (spec.width > 100000) spec.width = 100000;
            }
        }
        if (*p == '.') {
            ++p;
            // A dot without digits means precision 0, not the default.
            spec.precision = 0;
            if (*p == '*') {
                spec.precision = va_arg(args, int);
                // A negative precision argument counts as none given, so the defaults apply again.
                if (spec.precision < 0) spec.precision = -1;
                ++p;
            } else {
                while (*p >= '0' && *p <= '9') {
                    spec.precision = spec.precision * 10 + (*p++ - '0');
                    if (spec.precision > 100000) spec.precision = 100000;
                }
            }
        }
        if (*p == 'h') {
            ++p;
            spec.size = Size::Short;
            if (*p == 'h') { spec.size = Size::Char; ++p; }
        } else if (*p == 'l') {
            ++p;
            spec.size = Size::Long;
            if (*p == 'l') { spec.size = Size::LongLong; ++p; }
        } else if (*p == 'L') {
            spec.size = Size::LongDouble;
            ++p;
        } else if (*p == 'w') {
            spec.size = Size::Wide;
            ++p;
        } else if (*p == 'z' || *p == 't' || *p == 'j') {
            spec.size = Size::Pointer;
            ++p;
        } else if (*p == 'I') {
            ++p;
            if (p[0] == '6' && p[1] == '4') { spec.size = Size::Int64; p += 2; }
            else if (p[0] == '3' && p[1] == '2') { spec.size = Size::Int32; p += 2; }
            else spec.size = Size::Pointer;
        }
        const Ch conv = *p;
        // A format that ends inside a conversion stops here and drops the unfinished part: "abc%5"
        // gives "abc".
        if (!conv) break;
        ++p;
        // Which width a %s/%c argument has: the string's own for s/c, the other for S/C, unless
        // h (narrow) or l/w (wide) says so explicitly.
        const bool explicitNarrow = spec.size == Size::Short;
        const bool explicitWide = spec.size == Size::Long || spec.size == Size::Wide;
        auto argIsWide = [&](bool upper) {
            if (explicitNarrow) return false;
            if (explicitWide) return true;
            return upper ? !kWide : kWide;
        };
        switch (conv) {
        case 'd':
        case 'i': {
            long long v;
            // Arguments shorter than int arrive promoted to int, so they are read as int and cut
            // back: "%hd" of 65535 gives -1.
            if (Is64(spec.size)) v = va_arg(args, long long);
            else if (spec.size == Size::Short) v = static_cast<short>(va_arg(args, int));
            else if (spec.size == Size::Char) v = static_cast<signed char>(va_arg(args, int));
            else v = va_arg(args, int);
            // Negating in unsigned arithmetic also works for the smallest long long, whose
            // positive value doesn't fit the signed type. For -5 this gives 5.
            const unsigned long long mag =
                v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
            EmitInteger(out, spec, conv, mag, v < 0);
            break;
        }
        case 'u':
        case 'o':
        case 'x':
        case 'X': {
            unsigned long long v;
            if (Is64(spec.size)) v = va_arg(args, unsigned long long);
            else if (spec.size == Size::Short) v = static_cast<unsigned short>(va_arg(args, unsigned));
            else if (spec.size == Size::Char) v = static_cast<unsigned char>(va_arg(args, unsigned));
            else v = va_arg(args, unsigned);
            EmitInteger(out, spec, conv, v, false);
            break;
        }
        case 'p': {
            char digits[20];
            std::snprintf(digits, sizeof(digits), "%016llX",
                          static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(va_arg(args, void*))));
            Spec plain = spec;
            // The address already has all 16 digits, so a wider field is filled with spaces, even
            // with the 0 flag.
            plain.zero = false;
            EmitNumber(out, plain, "", digits);
            break;
        }
        case 'c':
        case 'C':
            EmitChar(out, spec, va_arg(args, int), argIsWide(conv == 'C'));
            break;
        case 's':
        case 'S':
            EmitText(out, spec, va_arg(args, const void*), argIsWide(conv == 'S'));
            break;
        case 'e':
        case 'E':
        case 'f':
        case 'F':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
            EmitFloat(out, spec, conv, va_arg(args, double));
            break;
        case 'n':
            (void)va_arg(args, void*);   // never write through a pointer taken from the argument list
            break;
        default:
            out.push_back(conv);   // "%%" and anything unknown stand for themselves
            break;
        }
    }
}

}  // namespace

// Both forms append, so what the string held before stays in front.
void AppendFormatted(std::wstring& out, const wchar_t* format, va_list args) { Run(out, format, args); }
void AppendFormatted(std::string& out, const char* format, va_list args) { Run(out, format, args); }

}  // namespace afx_detail
