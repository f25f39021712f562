// The host's InterOp file: every key the module reads, the caller's name and registry key, and
// the dialog filters cached from it.
#include "tests/fuzz/Fuzz.h"

#include "core/FileFilters.h"
#include "core/InterOpFile.h"

namespace rf::fuzz {
namespace {

const wchar_t* const kKeys[] = {L"Caller", L"FontName", L"FontSize", L"Langshift", L"Language", L"LanguageFolder",
                                L"SkinFolder", L"AllFormatFilter", L"AudioFormatFilter", L"ImageFormatFilter",
                                L"VideoFormatFilter", L"", L"=", L"Caller=FWT9"};

std::wstring FilePath(const Session& session) { return session.scratch + L"InterOp.ini"; }

std::vector<Bytes> Seeds(const Session&) {
    // The host writes UTF-16LE with a byte-order mark; the seeds vary what it is known to vary.
    const std::wstring typical =
        L"[Header]\r\nVersion=1\r\n[InterOp]\r\nCaller=FWT9\r\nLanguage=ENU\r\nLanguageFolder=C:\\Program "
        L"Files\\Veltrane\\Language\\\r\nSkinFolder=C:\\Program Files\\Veltrane\\Skinpack\\\r\nFontName=Segoe UI\r\n"
        L"FontSize=9\r\nLangshift=C:\\Langshift\\\r\nAllFormatFilter=*.mpg;*.avi;*.wmv;*.jpg\r\n"
        L"AudioFormatFilter=*.wav;*.mp3\r\nImageFormatFilter=*.jpg;*.png;*.bmp\r\nVideoFormatFilter=*.mpg;*.avi\r\n";
    return {
        Utf16Bytes(typical, true),
        Utf16Bytes(L"[InterOp]\nCaller=Plain\n", true),
        Utf16Bytes(L"Caller=..\\..\\Escape\r\nSkinFolder=\\\\?\\C:\\\r\nFontSize=-2147483648", false),
        Utf16Bytes(L"[InterOp]\r\nCaller=" + std::wstring(300, L'x') + L"\r\n", true),
        ToBytes("[InterOp]\r\nCaller=FWT9\r\n"),   // a file written narrow by mistake
    };
}

void Run(const Session& session, const Bytes& input) {
    const std::wstring path = FilePath(session);
    WriteFileBytes(path, input);
    CInterOpFile reader(path.c_str());
    wchar_t value[MAX_PATH + 1];
    for (const wchar_t* key : kKeys) {
        wmemset(value, L'#', MAX_PATH + 1);
        reader.GetValue(key, value, MAX_PATH);
        if (value[MAX_PATH] != L'#') throw Violation("GetValue wrote past its buffer");
    }
    wchar_t tiny[2];
    reader.GetValue(L"Caller", tiny, 2);

    // The module-wide reader, as Create installs it: the caller's name, the registry key, the
    // filters (cached by the file's stamp, so each input reads anew).
    g_pInterOpFile = &reader;
    wchar_t caller[MAX_PATH];
    GetCallerName(caller, MAX_PATH);
    GetRegistryBasePath();
    GetAllFormatFilter();
    GetAudioFormatFilter();
    GetImageFormatFilter();
    GetVideoFormatFilter();
    IsVideoFileByList(L"C:\\clip.mpg");
    g_pInterOpFile = nullptr;
}

const Registration kTarget({"interop", "the host's InterOp file (CInterOpFile, caller name, filters)", 256 * 1024, 300,
                            nullptr, Seeds, Run, nullptr});

}  // namespace
}  // namespace rf::fuzz
