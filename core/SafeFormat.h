// Fills a value into a language text. Texts come from files outside the module, so they are
// never handed to printf as a format: only the first conversion that fits the one argument the
// caller has is replaced, "%%" gives '%', and every other '%' stands as written. A "%s" or "%n"
// in a translation of a number text is shown, not executed. FormatString, for texts with several
// values, formats only a format whose every conversion fits its arguments.
#pragma once

#include <windows.h>

#include <afx.h>

#include <cstddef>
#include <string>
#include <type_traits>

// Replaces the first %d, %i, %u, %x or %X (flags "-+ 0#", a width and a precision of up to two
// digits, an optional 'l') with value, as printf would for a 32-bit int.
std::wstring FormatIdsNumber(LPCWSTR text, int value);
// The same into out[cch], cut to fit and always terminated; returns the length written. out may
// be text itself.
size_t FormatIdsNumber(LPWSTR out, size_t cch, LPCWSTR text, int value);

// FormatIdsNumber; a text without such a conversion shows the value after it, after a space,
// so a translation that lost its conversion still tells the number.
std::wstring FormatIdsNumberOrAppend(LPCWSTR text, int value);

// Replaces the first %s (or %ls; flag '-', width and precision as above) with value.
std::wstring FormatIdsString(LPCWSTR text, LPCWSTR value);

// What one argument of FormatString can feed: the kinds a printf conversion reads.
enum class FormatArgKind : unsigned char { Int32, Int64, Double, WideText, NarrowText, Pointer };

template <class T>
constexpr FormatArgKind FormatArgKindOf() {
    using U = std::decay_t<T>;
    if constexpr (std::is_same_v<U, CStringW>) {
        return FormatArgKind::WideText;
    } else if constexpr (std::is_same_v<U, CStringA>) {
        return FormatArgKind::NarrowText;
    } else if constexpr (std::is_integral_v<U> || std::is_enum_v<U>) {
        return sizeof(U) <= 4 ? FormatArgKind::Int32 : FormatArgKind::Int64;
    } else if constexpr (std::is_floating_point_v<U>) {
        static_assert(sizeof(U) <= sizeof(double), "long double cannot be formatted");
        return FormatArgKind::Double;
    } else if constexpr (std::is_pointer_v<U>) {
        using Pointee = std::remove_cv_t<std::remove_pointer_t<U>>;
        if constexpr (std::is_same_v<Pointee, wchar_t>) return FormatArgKind::WideText;
        else if constexpr (std::is_same_v<Pointee, char>) return FormatArgKind::NarrowText;
        else return FormatArgKind::Pointer;
    } else {
        static_assert(std::is_null_pointer_v<U>, "only numbers, pointers and CString objects can be formatted");
        return FormatArgKind::Pointer;
    }
}

// TRUE when every conversion of format reads, in order, an argument of the kinds given (fewer
// conversions than arguments are fine). Refused: %n, a conversion without an argument or with
// one of another kind or size, widths and precisions of more than three digits, and anything
// that is no conversion of the C runtime.
BOOL FormatFitsArguments(LPCWSTR format, const FormatArgKind* kinds, size_t count);

// printf-style formatting by the C runtime's conventions (in this wide format %s is wide, %S
// narrow; %d and %ld take 32 bits, %lld, %I64d and %zd 64). Formats may come from the language
// files, so a format whose conversions do not fit the arguments is not formatted at all: the
// text comes back as it stands, and no missing argument is ever read.
template <class... Args>
CString FormatString(LPCWSTR format, const Args&... args) {
    if (!format) return CString();
    constexpr size_t kCount = sizeof...(Args);
    const FormatArgKind kinds[kCount + 1] = {FormatArgKindOf<Args>()..., FormatArgKind::Int32};
    if (!FormatFitsArguments(format, kinds, kCount)) return CString(format);
    CString text;
    text.Format(format, args...);
    return text;
}
