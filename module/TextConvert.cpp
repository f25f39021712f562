/*
 * Converts zero-terminated text between wide characters and the ANSI code page or UTF-8 in two
 * passes, one to measure and one to fill a new[] array that the caller frees with delete[]. On
 * failure a non-null out receives null.
 */
#include "module/TextConvert.h"

#include <new>

namespace {

BOOL WideToCodePage(UINT codePage, const wchar_t* text, char** out, int spare) {
    if (!out) return FALSE;
    *out = nullptr;
    if (!text) return FALSE;
    const int length = ::WideCharToMultiByte(codePage, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 0) return FALSE;
    char* converted = new (std::nothrow) char[length + spare];
    if (!converted) return FALSE;
    if (::WideCharToMultiByte(codePage, 0, text, -1, converted, length, nullptr, nullptr) <= 0) {
        delete[] converted;
        return FALSE;
    }
    // The measured length already counts the terminator, so "abc" has length 4; WideToUtf8 asks
    // for one spare and gets 5 bytes, the last two zero.
    for (int i = 0; i < spare; ++i) converted[length + i] = '\0';
    *out = converted;
    return TRUE;
}

}  // namespace

BOOL AnsiToWide(const char* text, wchar_t** out) {
    if (!out) return FALSE;
    *out = nullptr;
    if (!text) return FALSE;
    const int length = ::MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (length <= 0) return FALSE;
    wchar_t* converted = new (std::nothrow) wchar_t[length];
    if (!converted) return FALSE;
    if (::MultiByteToWideChar(CP_ACP, 0, text, -1, converted, length) <= 0) {
        delete[] converted;
        return FALSE;
    }
    *out = converted;
    return TRUE;
}

BOOL WideToUtf8(const wchar_t* text, char** out) { return WideToCodePage(CP_UTF8, text, out, 1); }

BOOL WideToAnsi(const wchar_t* text, char** out) { return WideToCodePage(CP_ACP, text, out, 0); }
