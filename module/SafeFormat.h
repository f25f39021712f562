// Fills a value into a language text. Texts come from files outside the module, so they are
// never handed to printf as a format: only the first conversion that fits the one argument the
// caller has is replaced, "%%" gives '%', and every other '%' stands as written. A "%s" or "%n"
// in a translation of a number text is shown, not executed.
#pragma once

#include <windows.h>
#include <cstddef>
#include <string>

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
