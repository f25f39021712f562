/*
 * Collects independent helpers that report failure as FALSE, 0 or null and show no message.
 * Several answers are worked out on first use and kept for the life of the process: the unit texts
 * once the language table exists, the image pattern list, the function addresses in the
 * common-controls and theme libraries, and the processor text. DisableWindowTheme relies on
 * GetComCtl32Version and CanCreateWin7AltDecoder on IsWin7DecoderFlagSet, while the text and font
 * helpers borrow the screen DC for measuring. The component probes need COM initialised on the
 * calling thread.
 */
#include "module/SystemUtils.h"

// Before strsafe.h (through Result.h), which renames the string functions shlwapi declares.
#include <shlobj.h>
#include <shlwapi.h>

#include "module/ComSlot.h"
#include "module/LangStringTable.h"
#include "module/Processor.h"
#include "module/SystemHelpers.h"
#include "module/UIFont.h"
#include "platform/base/Result.h"
#include "platform/base/Unique.h"
#include "res/resource.h"

#include <strsafe.h>

#include <cwchar>
#include <vector>

namespace {

// The music engine's class and the interface whose place 14 reports its capability word.
const CLSID kMusicEngineClass = {0xC94AACEF, 0x073B, 0x45C3, {0xAB, 0xD0, 0x66, 0x6B, 0x0B, 0x10, 0x73, 0xF0}};
const IID kMusicEngineInterface = {0x93AD413B, 0x1176, 0x4AD6, {0x97, 0x57, 0x30, 0x69, 0x98, 0x2D, 0x7C, 0x16}};
constexpr size_t kMusicCapabilitySlot = 14;

// The Windows 7 decoders: two classes made with the same interface, and the class whose flag word
// (place 3) has bit 0x20 set when the alternative decoder is not to be used.
const CLSID kWin7DecoderClass = {0x3B5E97E3, 0xBC32, 0x4D5F, {0x9B, 0x84, 0x6E, 0xFD, 0x12, 0x6C, 0xC6, 0xDD}};
const CLSID kWin7AltDecoderClass = {0x3AA3A577, 0xB842, 0x46DC, {0xA5, 0x54, 0xEA, 0x2D, 0x63, 0x05, 0x92, 0xF3}};
const IID kWin7DecoderInterface = {0x086C3FCB, 0x6F40, 0x4E5A, {0xB2, 0x02, 0xF9, 0x2D, 0x0E, 0x08, 0x3D, 0xB1}};
const CLSID kDecoderFlagsClass = {0xADE9F360, 0xDCAD, 0x49B5, {0xB3, 0x62, 0xD0, 0x6A, 0xF2, 0x78, 0xFE, 0x71}};
const IID kDecoderFlagsInterface = {0xADE9F361, 0xDCAD, 0x49B5, {0xB3, 0x62, 0xD0, 0x6A, 0xF2, 0x78, 0xFE, 0x71}};
constexpr size_t kDecoderFlagsSlot = 3;
constexpr DWORD kDecoderFlagBit = 0x20;
constexpr int kWindows7Class = 11;

// The unit texts come from the language table once; a later language change does not reach them.
struct UnitTexts {
    CString byte, kb, mb, gb;
    bool filled = false;
};
UnitTexts g_unitTexts;

const UnitTexts& GetUnitTexts() {
    if (!g_unitTexts.filled) {
        LPCWSTR ids[] = {L"IDS_UNIT_BYTE", L"IDS_UNIT_KB", L"IDS_UNIT_MB", L"IDS_UNIT_GB"};
        // ids and texts run in parallel, so entry i of one must belong to entry i of the other.
        CString* texts[] = {&g_unitTexts.byte, &g_unitTexts.kb, &g_unitTexts.mb, &g_unitTexts.gb};
        // Before the table exists the names stand in, and the texts are asked for again later.
        for (int i = 0; i < 4; ++i) *texts[i] = g_pLangStringTable ? g_pLangStringTable->GetString(ids[i]) : ids[i];
        g_unitTexts.filled = g_pLangStringTable != nullptr;
    }
    return g_unitTexts;
}

// Built on first use and kept.
const CString& ImageExtensionList() {
    static CString list;
    static bool built = false;
    if (!built) {
        const UINT ids[] = {IDS_IMAGE_FILTER_BMP, IDS_IMAGE_FILTER_JPG, IDS_IMAGE_FILTER_GIF,
                            IDS_IMAGE_FILTER_TIF, IDS_IMAGE_FILTER_PNG, IDS_IMAGE_FILTER_EXTRA};
        for (UINT id : ids) {
            CString pattern;
            pattern.LoadString(id);  // the last one is not in the string table and stays empty
            list += pattern;
            list += L';';
        }
        // The search in IsImageFileExtension is case-sensitive and lower-cases its own side, so
        // the list has to be lower case too.
        list.MakeLower();
        built = true;
    }
    return list;
}

using DllGetVersionProc = HRESULT(CALLBACK*)(DLLVERSIONINFO*);

}  // namespace

BOOL FormatByteSize(ULONGLONG bytes, double* value, LPWSTR unit, size_t unitChars) {
    if (!unit || unitChars == 0 || !value) return FALSE;
    const UnitTexts& texts = GetUnitTexts();
    const double count = static_cast<double>(bytes);
    const CString* text;
    // The limits are powers of 1,024 but the divisors are powers of 1,000, so a unit does not
    // start at exactly 1: 1,024 bytes give 1.024 KB, 1,048,575 give 1048.575 KB and 1,048,576 give
    // 1.048576 MB.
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

BOOL GetComCtl32Version(DWORD* version) {
    // Looked up once per process: the library stays loaded as long as the process does.
    static const DllGetVersionProc getVersion = [] {
        // This does not load the library, and a miss is kept as well, so the first call has to
        // come when the library is already loaded.
        const HMODULE comctl = ::GetModuleHandleW(L"COMCTL32");
        return comctl ? reinterpret_cast<DllGetVersionProc>(::GetProcAddress(comctl, "DllGetVersion")) : nullptr;
    }();
    if (!getVersion || !version) return FALSE;
    DLLVERSIONINFO info = {};
    info.cbSize = sizeof(info);
    if (FAILED(getVersion(&info))) return FALSE;
    *version = (info.dwMajorVersion << 16) | (info.dwMinorVersion & 0xFFFF);
    return TRUE;
}

BOOL IsNT6OrLater() { return IsVistaOrLater(); }

BOOL SetScreenSaverActive(BOOL active) {
    // The change is announced to the other windows but not written to the user's profile, which
    // would take SPIF_UPDATEINIFILE as well.
    return ::SystemParametersInfoW(SPI_SETSCREENSAVEACTIVE, active, nullptr, SPIF_SENDWININICHANGE);
}

BOOL IsWin7CodecEnabled() { return FALSE; }

int QueryMusicEngineCapability() {
    rf::ComPtr<IUnknown> engine;
    if (FAILED(::CoCreateInstance(kMusicEngineClass, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER,
                                  kMusicEngineInterface, engine.put_void())) ||
        !engine)
        return 0;
    int capability = 0;
    if (FAILED(CallComSlot<HRESULT>(engine.get(), kMusicCapabilitySlot, &capability))) return 0;
    return capability;
}

BOOL IsImageFileExtension(LPCWSTR path) {
    if (!path) return FALSE;
    WCHAR extension[_MAX_EXT];
    // An extension too long for the buffer makes the split fail, and the file then counts as no
    // image.
    if (_wsplitpath_s(path, nullptr, 0, nullptr, 0, nullptr, 0, extension, _MAX_EXT) != 0) return FALSE;
    CString lowered(extension);
    lowered.MakeLower();
    return ImageExtensionList().Find(lowered) >= 0;
}

BOOL CompactFileNameToWidth(LPWSTR out, LPCWSTR path, int width) {
    if (!out || !path) return FALSE;
    // out has to hold MAX_PATH characters, as its size is not passed in. Without a screen DC the
    // full name stays. The width is measured in the font the DC comes with, not in the shared UI
    // font.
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
    // Four characters of growth and the terminator make the 5; the zero fill ends the text, which
    // is copied without its own terminator.
    std::vector<WCHAR> buffer(static_cast<size_t>(length) + 5, L'\0');
    wmemcpy(buffer.data(), line.GetString(), static_cast<size_t>(length));

    CFont* font = GetSharedUIFont();
    LOGFONTW logFont = {};
    if (font) font->GetLogFont(&logFont);
    // A negative lfHeight is a character height, so -12 gives a rectangle 12 high; without a font
    // the height is 0.
    RECT bounds = {0, 0, width, logFont.lfHeight < 0 ? -logFont.lfHeight : logFont.lfHeight};
    rf::WindowDC screen(nullptr);
    if (screen) {
        HGDIOBJ old = font ? ::SelectObject(screen.get(), font->m_hObject) : nullptr;
        ::DrawTextW(screen.get(), buffer.data(), length, &bounds,
                    DT_CENTER | DT_CALCRECT | DT_PATH_ELLIPSIS | DT_MODIFYSTRING);
        // The shared font must not stay selected when the DC is given back.
        if (old) ::SelectObject(screen.get(), old);
    }
    *out = buffer.data();
    return TRUE;
}

BOOL DisableWindowTheme(HWND window) {
    DWORD version = 0;
    // 5.82 packs to 0x50052 and is refused; 6.0 packs to exactly 0x60000 and passes.
    if (!GetComCtl32Version(&version) || version < 0x60000) return FALSE;
    using SetWindowThemeProc = HRESULT(WINAPI*)(HWND, LPCWSTR, LPCWSTR);
    static const SetWindowThemeProc setTheme = [] {
        HMODULE theme = ::GetModuleHandleW(L"uxtheme.dll");
        // Only the system's copy: a DLL of that name beside the host program is never taken.
        if (!theme) theme = ::LoadLibraryExW(L"uxtheme.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        return theme ? reinterpret_cast<SetWindowThemeProc>(::GetProcAddress(theme, "SetWindowTheme")) : nullptr;
    }();
    if (!setTheme) return FALSE;
    // A blank for both names matches no theme class, so the window is drawn in the classic style;
    // null for both would bring the default theme back.
    return SUCCEEDED(setTheme(window, L" ", L" "));
}

// Not-a-number fails both comparisons and gives 0.
int GetSign(double value) {
    if (value > 0.0) return 1;
    if (value < 0.0) return -1;
    return 0;
}

BOOL GetProductVersion(CString* out, LPCWSTR file) {
    if (!out) return FALSE;
    out->Empty();
    WCHAR program[MAX_PATH];
    if (!file) {
        const DWORD length = ::GetModuleFileNameW(nullptr, program, MAX_PATH);
        // A path cut to the buffer returns MAX_PATH, and a cut path would name another file.
        if (length == 0 || length >= MAX_PATH) return FALSE;
        file = program;
    }
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(file, &ignored);
    if (size == 0) return FALSE;
    std::vector<BYTE> data(size);
    if (!::GetFileVersionInfoW(file, 0, size, data.data())) return FALSE;

    WORD* translation = nullptr;
    UINT translationBytes = 0;
    // The pointers VerQueryValue hands out lie inside data, so the text has to be copied before
    // data goes. One translation is two words, language and code page: 0x0409 and 0x04B0 make the
    // block name 040904b0.
    if (!::VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                          &translationBytes) ||
        translationBytes < 2 * sizeof(WORD))
        return FALSE;
    WCHAR block[64];
    ::StringCchPrintfW(block, ARRAYSIZE(block), L"\\StringFileInfo\\%04x%04x\\ProductVersion", translation[0],
                       translation[1]);
    LPCWSTR text = nullptr;
    UINT chars = 0;
    if (!::VerQueryValueW(data.data(), block, reinterpret_cast<void**>(const_cast<LPWSTR*>(&text)), &chars) ||
        !text || chars == 0)
        return FALSE;
    *out = CString(text, static_cast<int>(wcsnlen(text, chars)));
    return !out->IsEmpty();
}

BOOL CanCreateWin7Decoder() {
    // The version test comes first, so on an older system the class is not tried at all.
    return GetOSVersionClass() >= kWindows7Class && CanCreateInProcess(kWin7DecoderClass, kWin7DecoderInterface);
}

// The answer is FALSE also when the class cannot be made or asked, so a missing flag component
// does not block CanCreateWin7AltDecoder.
BOOL IsWin7DecoderFlagSet() {
    rf::ComPtr<IUnknown> flags;
    if (FAILED(::CoCreateInstance(kDecoderFlagsClass, nullptr, CLSCTX_INPROC_SERVER, kDecoderFlagsInterface,
                                  flags.put_void())) ||
        !flags)
        return FALSE;
    DWORD word = 0;
    if (FAILED(CallComSlot<HRESULT>(flags.get(), kDecoderFlagsSlot, &word))) return FALSE;
    return (word & kDecoderFlagBit) != 0;
}

BOOL CanCreateWin7AltDecoder() {
    if (IsWin7DecoderFlagSet() || GetOSVersionClass() < kWindows7Class) return FALSE;
    return CanCreateInProcess(kWin7AltDecoderClass, kWin7DecoderInterface);
}

BOOL GetCpuFeatureText(CString* out) {
    if (!out) return FALSE;
    static const CString text = [] {
        DetectProcessor();
        CString features;
        const struct {
            int present;
            LPCWSTR name;
        } extensions[] = {{HasSSE(), L"SSE"}, {HasSSE2(), L"SSE2"}, {Has3DNow(), L"3DNow"}, {Has3DNowExt(), L"3DNow Ext"}};
        for (const auto& extension : extensions) {
            if (!extension.present) continue;
            if (!features.IsEmpty()) features += L',';
            features += extension.name;
        }
        if (!HasMMX()) return CString(L"CPU that not support");
        features += features.IsEmpty() ? L"MMX" : L",MMX";
        // With SSE, SSE2, MMX and hyper-threading the result is "SSE,SSE2,MMX, HyperThreading
        // Enabled".
        if (GetProcessorCounts(nullptr, nullptr) == kHtEnabled) features += L", HyperThreading Enabled";
        return features;
    }();
    *out = text;
    return TRUE;
}

CFont* CreateFontFromResources(UINT nameId, UINT sizeId) {
    CString face, size;
    if (!face.LoadString(nameId) || face.IsEmpty() || !size.LoadString(sizeId)) return nullptr;
    wchar_t* end = nullptr;
    const long points = wcstol(size.GetString(), &end, 10);
    // A text without leading digits leaves end at its start. Whatever follows the number is
    // ignored, so "9 pt" reads as 9.
    if (end == size.GetString() || points <= 0 || points > 1000) return nullptr;
    rf::WindowDC screen(nullptr);
    const int dpi = screen ? ::GetDeviceCaps(screen.get(), LOGPIXELSY) : 96;

    LOGFONTW font = {};
    // A point is 1/72 inch: 9 points at 96 dpi give 9 * 96 / 72 = 12. The minus sign asks for the
    // character height instead of the cell height.
    font.lfHeight = -static_cast<LONG>(points * dpi / 72);
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    rf::CopyBounded(font.lfFaceName, LF_FACESIZE, face.GetString());
    rf::UniqueFont handle(::CreateFontIndirectW(&font));
    if (!handle) return nullptr;
    CFont* result = new CFont;
    // The handle changes owner here: the CFont deletes the font when it is itself deleted, so the
    // local handle must let go of it.
    result->Attach(handle.release());
    return result;
}
