/*
 * Converts strings between UTF-16 and 8-bit code pages, puts byte counts into units, fits text to
 * a pixel width and edits strings. The two conversions from UTF-16 share one helper, and the byte
 * formatter takes its unit texts through a cache, the only state kept here, which counts as filled
 * only once the language table exists. The width functions measure on the screen DC and still
 * succeed, with unshortened text, when there is none.
 */
#include "core/TextUtils.h"

// Before strsafe.h (through Result.h), which renames the string functions shlwapi declares.
#include <shlwapi.h>

#include "core/LangStringTable.h"
#include "core/UIFont.h"
#include "platform/base/Result.h"
#include "platform/base/Unique.h"

#include <afxwin.h>

#include <algorithm>
#include <cwchar>
#include <memory>
#include <new>
#include <vector>

namespace {

// Measures first, then converts into an array of that size plus spare. The length of -1 makes both
// calls count the terminator, so "" measures 1 and 0 can only mean failure. The spare bytes are
// zeros after the terminator: "ab" with spare 1 gives four bytes, a, b, 0, 0.
BOOL WideToCodePage(UINT codePage, const wchar_t* text, char** out, int spare) {
    if (!out) return FALSE;
    *out = nullptr;
    if (!text) return FALSE;
    const int length = ::WideCharToMultiByte(codePage, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 0) return FALSE;
    std::unique_ptr<char[]> converted(new (std::nothrow) char[length + spare]);
    if (!converted) return FALSE;
    if (::WideCharToMultiByte(codePage, 0, text, -1, converted.get(), length, nullptr, nullptr) <= 0) return FALSE;
    for (int i = 0; i < spare; ++i) converted[length + i] = '\0';
    *out = converted.release();   // the caller's, to delete[]
    return TRUE;
}

// The unit texts come from the language table once; a later language change does not reach them.
struct UnitTexts {
    CString byte, kb, mb, gb;
    bool filled = false;
};
UnitTexts g_unitTexts;

const UnitTexts& GetUnitTexts() {
    if (!g_unitTexts.filled) {
        LPCWSTR ids[] = {L"IDS_UNIT_BYTE", L"IDS_UNIT_KB", L"IDS_UNIT_MB", L"IDS_UNIT_GB"};
        CString* texts[] = {&g_unitTexts.byte, &g_unitTexts.kb, &g_unitTexts.mb, &g_unitTexts.gb};
        // Before the table exists the names stand in, and the texts are asked for again later.
        for (int i = 0; i < 4; ++i) *texts[i] = g_pLangStringTable ? g_pLangStringTable->GetString(ids[i]) : ids[i];
        g_unitTexts.filled = g_pLangStringTable != nullptr;
    }
    return g_unitTexts;
}

}  // namespace

BOOL AnsiToWide(const char* text, wchar_t** out) {
    if (!out) return FALSE;
    *out = nullptr;
    if (!text) return FALSE;
    const int length = ::MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (length <= 0) return FALSE;
    // The array stays owned here until the second call has succeeded, so a failed conversion frees
    // it and leaves *out null.
    std::unique_ptr<wchar_t[]> converted(new (std::nothrow) wchar_t[length]);
    if (!converted) return FALSE;
    if (::MultiByteToWideChar(CP_ACP, 0, text, -1, converted.get(), length) <= 0) return FALSE;
    *out = converted.release();   // the caller's, to delete[]
    return TRUE;
}

BOOL WideToUtf8(const wchar_t* text, char** out) { return WideToCodePage(CP_UTF8, text, out, 1); }

BOOL WideToAnsi(const wchar_t* text, char** out) { return WideToCodePage(CP_ACP, text, out, 0); }

BOOL FormatByteSize(ULONGLONG bytes, double* value, LPWSTR unit, size_t unitChars) {
    if (!unit || unitChars == 0 || !value) return FALSE;
    const UnitTexts& texts = GetUnitTexts();
    const double count = static_cast<double>(bytes);
    const CString* text;
    // The limits are powers of 1,024 but the divisors powers of 1,000: 1,023 stays 1,023 bytes,
    // 1,024 becomes 1.024 KB and 1,048,575 is still 1,048.575 KB.
    if (bytes < 1024ull) {
        *value = count;
        text = &texts.byte;
    } else if (bytes < 1048576ull) {
        *value = count / 1000.0;
        text = &texts.kb;
    } else if (bytes < 1073741824ull) {
        *value = count / 1000000.0;
        text = &texts.mb;
    } else {
        *value = count / 1000000000.0;
        text = &texts.gb;
    }
    rf::CopyBounded(unit, unitChars, text->GetString());
    return TRUE;
}

BOOL CompactFileNameToWidth(LPWSTR out, LPCWSTR path, int width) {
    if (!out || !path) return FALSE;
    // PathCompactPathW shortens in place, so the name has to be in out first, and out needs
    // MAX_PATH characters however small width is.
    rf::CopyBounded(out, MAX_PATH, ::PathFindFileNameW(path));
    rf::WindowDC screen(nullptr);
    if (screen) ::PathCompactPathW(screen.get(), out, static_cast<UINT>(width));
    return TRUE;
}

BOOL MakeEllipsisText(CString* out, LPCWSTR text, int width) {
    if (!out || !text) return FALSE;
    CString line(text);
    line.Replace(L'\n', L' ');
    // DT_MODIFYSTRING writes the shortened text back, with up to four characters more.
    const int length = line.GetLength();
    // Five more: the four characters of growth and the terminator, which the zero fill supplies
    // because only length characters are copied.
    std::vector<WCHAR> buffer(static_cast<size_t>(length) + 5, L'\0');
    wmemcpy(buffer.data(), line.GetString(), static_cast<size_t>(length));

    CFont* font = GetSharedUIFont();
    LOGFONTW logFont = {};
    if (font) font->GetLogFont(&logFont);
    // LOGFONT heights are negative for a character height and positive for a cell height; the
    // rectangle needs the magnitude.
    RECT bounds = {0, 0, width, logFont.lfHeight < 0 ? -logFont.lfHeight : logFont.lfHeight};
    rf::WindowDC screen(nullptr);
    if (screen) {
        HGDIOBJ old = font ? ::SelectObject(screen.get(), font->m_hObject) : nullptr;
        ::DrawTextW(screen.get(), buffer.data(), length, &bounds,
                    DT_CENTER | DT_CALCRECT | DT_PATH_ELLIPSIS | DT_MODIFYSTRING);
        // The shared font outlives this DC, so it is selected out again before the DC goes.
        if (old) ::SelectObject(screen.get(), old);
    }
    *out = buffer.data();
    return TRUE;
}

int ReplaceChar(LPWSTR text, WCHAR from, WCHAR to) {
    if (!text) return 0;
    int length = 0;
    // The end test comes before the write, so to may be L'\0': replacing '|' in "a|b|" by zero
    // still visits all four characters and returns 4.
    for (; text[length]; ++length)
        if (text[length] == from) text[length] = to;
    return length;
}

CString ReplaceTextAll(const CString& text, LPCWSTR find, LPCWSTR replacement) {
    const int findLength = find ? static_cast<int>(wcslen(find)) : 0;
    if (findLength == 0) return text;
    CString result;
    int from = 0;
    for (int at = text.Find(find, from); at >= 0; at = text.Find(find, from)) {
        result += text.Mid(from, at - from);
        if (replacement) result += replacement;
        // Continuing behind the match keeps matches apart: "aaa" with "aa" replaced by "b" gives
        // "ba".
        from = at + findLength;
    }
    result += text.Mid(from);
    return result;
}

INT_PTR SortUniqueStrings(CStringArray& strings) {
    CString* first = strings.GetData();
    if (!first) return 0;
    CString* last = first + strings.GetSize();
    // Sorting has to come first, since std::unique drops only neighbouring repeats: b, a, b, A
    // becomes A, a, b, b and then three strings.
    std::sort(first, last, [](const CString& a, const CString& b) { return wcscmp(a, b) < 0; });
    const INT_PTR count = std::unique(first, last, [](const CString& a, const CString& b) { return wcscmp(a, b) == 0; }) - first;
    // std::unique leaves leftover strings behind the kept ones; shrinking the array removes them.
    strings.SetSize(count);
    return count;
}
