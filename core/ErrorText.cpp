#include "core/ErrorText.h"

#include "core/LangStringTable.h"
#include "core/SafeFormat.h"
#include "platform/base/Result.h"
#include "platform/base/Unique.h"

#include <climits>
#include <cwchar>

namespace {

struct FacilityErrorRow {
    DWORD facility;
    WCHAR textId[128];
};

// The general error text of each engine facility; the texts live in the host's language files.
const FacilityErrorRow FacilityErrorTable[] = {
    {0x2000, L"IDS_TOLVEN_E_GENERAL"},  {0x2001, L"IDS_QUARLEN_E_GENERAL"}, {0x2002, L"IDS_PELLICK_E_GENERAL"},
    {0x2003, L"IDS_DROVAN_E_GENERAL"},  {0x2004, L"IDS_MIRKEL_E_GENERAL"},  {0x2005, L"IDS_SOLVIK_E_GENERAL"},
    {0x2006, L"IDS_ZOBBIN_E_GENERAL"},  {0x2007, L"IDS_HESTLE_E_GENERAL"},  {0x2008, L"IDS_WINTOCK_E_GENERAL"},
    {0x2009, L"IDS_CALLOM_E_GENERAL"},  {0x200A, L"IDS_FENDRIL_E_GENERAL"}, {0x200B, L"IDS_GOSTREL_E_GENERAL"},
    {0x200C, L"IDS_NARBECK_E_GENERAL"}, {0x200D, L"IDS_YARROK_E_GENERAL"},
};

const UINT kSystemMessageChars = 1024;
WCHAR g_systemMessage[kSystemMessageChars];

const DWORD kCustomerBit = 0x20000000;
const DWORD kUnexpected = 0x8000FFFF;  // E_UNEXPECTED

// Bits 16 to 28 of the code with the customer bit folded in as 0x2000.
DWORD FacilityValue(DWORD code) {
    return ((code >> 16) & 0x1FFF) | 0x2000;
}

// Engine codes of the customer kind: the engine's facilities and its two private ranges.
bool IsCustomerEngineCode(DWORD code) {
    const DWORD f = FacilityValue(code);
    if ((f >= 0x2000 && f <= 0x2013) || f == 0x2021 || f == 0x20EE || f == 0x2500) return true;
    return (code >> 24) == 0xEB || (code >> 16) == 0xE0FD;
}

bool IsSevereEngineCode(DWORD code) {
    const DWORD high = code >> 16;
    return (high >= 0xC000 && high <= 0xC008) || high == 0xC00B;
}

const FacilityErrorRow* FindFacilityRow(DWORD facility) {
    for (const FacilityErrorRow& row : FacilityErrorTable)
        if (row.facility == facility) return &row;
    return nullptr;
}

int ToMax(UINT length) {
    return length > static_cast<UINT>(INT_MAX) ? INT_MAX : static_cast<int>(length);
}

// A language text by name into buffer; empty without a language table or when the copy fails.
void CopyLanguageText(LPCWSTR id, LPWSTR buffer, UINT length) {
    if (!g_pLangStringTable || FAILED(g_pLangStringTable->CopyString(id, buffer, ToMax(length)))) buffer[0] = L'\0';
}

using AMGetErrorTextWFn = DWORD(WINAPI*)(HRESULT, LPWSTR, DWORD);

UINT GetDirectShowErrorText(HRESULT code, LPWSTR buffer, UINT length) {
    // Only from the system folder: a quartz.dll beside the host must not be picked up.
    rf::UniqueModule quartz(::LoadLibraryExW(L"quartz.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
    if (!quartz) return 0;
    const auto getErrorText =
        reinterpret_cast<AMGetErrorTextWFn>(::GetProcAddress(quartz.get(), "AMGetErrorTextW"));
    if (!getErrorText) return 0;
    // Through a buffer of our own, so a long text is cut rather than refused.
    WCHAR text[kSystemMessageChars] = L"";
    const DWORD n = getErrorText(code, text, kSystemMessageChars);
    text[kSystemMessageChars - 1] = L'\0';
    rf::CopyBounded(buffer, length, n ? text : L"");
    return n;
}

DWORD SystemMessage(HRESULT code, DWORD language, LPWSTR out, DWORD size) {
    const DWORD n = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                     static_cast<DWORD>(code), language, out, size, nullptr);
    if (n == 0) out[0] = L'\0';
    return n;
}

}  // namespace

int GetErrorText(HRESULT code, LPWSTR buffer, UINT length, BOOL appendCode) {
    if (!buffer || length == 0) return 0;
    buffer[0] = L'\0';
    const DWORD value = static_cast<DWORD>(code);
    const DWORD facility = (value >> 16) & 0x1FFF;
    const DWORD low = value & 0xFFFF;
    int reported = 0;
    if (value & kCustomerBit) {
        if (IsCustomerEngineCode(value)) reported = static_cast<int>(GetModuleErrorText(code, buffer, length));
    } else if ((value & 0xF0000000) == 0xC0000000) {
        if (IsSevereEngineCode(value)) reported = static_cast<int>(GetModuleErrorText(code, buffer, length));
    } else if (facility == FACILITY_ITF && low >= 0x200) {
        reported = static_cast<int>(GetDirectShowErrorText(code, buffer, length));
    } else if (facility == 10 && low >= 600) {
        reported = static_cast<int>(FormatSystemMessage(code, buffer, length));
    } else if (value == kUnexpected) {
        // The system's text for E_UNEXPECTED says nothing useful; the engine's own texts do.
        reported = static_cast<int>(GetModuleErrorText(code, buffer, length));
        appendCode = FALSE;
    } else {
        reported = static_cast<int>(CopySystemMessage(code, buffer, length));
    }
    // The user always sees at least the number.
    if (appendCode == TRUE || buffer[0] == L'\0') {
        WCHAR number[16];
        ::StringCchPrintfW(number, 16, L"(%lX)", static_cast<unsigned long>(value));
        ::StringCchCatW(buffer, length, number);
    }
    return reported;
}

UINT GetModuleErrorText(HRESULT code, LPWSTR buffer, UINT length) {
    if (!buffer || length == 0) return 0;
    buffer[0] = L'\0';
    WCHAR key[16];
    ::StringCchPrintfW(key, 16, L"e%X", static_cast<unsigned>(code));
    const bool fromErrorFile = g_pLangStringTable &&
                               SUCCEEDED(g_pLangStringTable->CopyErrorString(key, buffer, ToMax(length))) &&
                               buffer[0] != L'\0';
    if (!fromErrorFile) {
        if (GetFacilityErrorText(code, buffer, length) > 0) {
            // The facility text may show the code; it is a language text, so only the one
            // number conversion is filled and nothing else in it is taken as a format.
            FormatIdsNumber(buffer, length, buffer, static_cast<int>(code));
        } else {
            CopyLanguageText(key, buffer, length);
        }
    }
    buffer[length - 1] = L'\0';
    return static_cast<UINT>(wcslen(buffer));
}

UINT GetFacilityErrorText(HRESULT code, LPWSTR buffer, UINT length) {
    if (!buffer || length == 0) return 0;
    buffer[0] = L'\0';
    const DWORD facility = FacilityValue(static_cast<DWORD>(code));
    const FacilityErrorRow* row = FindFacilityRow(facility);
    if (!row) row = FindFacilityRow(facility & 0xFF00);
    if (row)
        CopyLanguageText(row->textId, buffer, length);
    else
        CopySystemMessage(code, buffer, length);
    return static_cast<UINT>(wcslen(buffer));
}

UINT FormatSystemMessage(HRESULT code, LPWSTR buffer, UINT length) {
    if (!buffer || length == 0) return 0;
    // FormatMessage refuses a text longer than its buffer; ours is large and the copy cuts.
    WCHAR text[kSystemMessageChars];
    SystemMessage(code, 0, text, kSystemMessageChars);
    rf::CopyBounded(buffer, length, text);
    return static_cast<UINT>(wcslen(buffer));
}

UINT CopySystemMessage(HRESULT code, LPWSTR buffer, UINT length) {
    if (!buffer || length == 0) return 0;
    UINT count = 0;
    rf::CopyBounded(buffer, length, GetSystemMessageText(code, &count));
    return count;
}

LPCWSTR GetSystemMessageText(HRESULT code, UINT* count) {
    const DWORD n = SystemMessage(code, LANG_USER_DEFAULT, g_systemMessage, kSystemMessageChars);
    if (count) *count = n;
    return g_systemMessage;
}
