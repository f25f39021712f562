#include "core/RecordedTvConverter.h"

#include "core/Langshift.h"
#include "platform/base/Result.h"

#include <shlwapi.h>

namespace {

// Loaded once and kept: a converter's code must stay while anything it handed out may be in use.
HMODULE g_hConverterLibrary = nullptr;

HMODULE OwnModule() {
    HMODULE module = nullptr;
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCWSTR>(&OwnModule), &module);
    return module;
}

HMODULE LoadConverterLibrary() {
    if (g_hConverterLibrary) return g_hConverterLibrary;
    // Never by the bare name: the search path would find a library of that name anywhere,
    // the current folder included.
    const CString path = GetConverterLibraryPath();
    if (path.IsEmpty()) return nullptr;
    g_hConverterLibrary = ::LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    return g_hConverterLibrary;
}

// The length of the file at path; false when it cannot be opened.
bool FileLength(LPCWSTR path, ULONGLONG* length) {
    const HANDLE file = ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size = {};
    const BOOL ok = ::GetFileSizeEx(file, &size);
    ::CloseHandle(file);
    if (!ok || size.QuadPart < 0) return false;
    *length = static_cast<ULONGLONG>(size.QuadPart);
    return true;
}

}  // namespace

CString GetConverterLibraryPath() {
    WCHAR folder[MAX_PATH] = L"";
    const HMODULE module = OwnModule();
    if (!module || !GetModuleFolder(module, folder, MAX_PATH)[0]) return CString();
    WCHAR path[MAX_PATH] = L"";
    if (rf::CopyBounded(path, MAX_PATH, folder) || FAILED(::StringCchCatW(path, MAX_PATH, kConverterLibraryName)))
        return CString();
    return path;
}

HRESULT ConvertRecording(LPCWSTR path, void* layout, LPCWSTR skinFolder, std::vector<CString>* outputs) {
    if (outputs) outputs->clear();
    if (!path || !*path || !outputs) return E_INVALIDARG;
    const HMODULE library = LoadConverterLibrary();
    if (!library) return E_FAIL;
    const auto create =
        reinterpret_cast<CreateWTVConverterFn>(::GetProcAddress(library, "CreateWTVConverterExport"));
    const auto release =
        reinterpret_cast<ReleaseWTVConverterFn>(::GetProcAddress(library, "ReleaseWTVConverterExport"));
    if (!create || !release) return E_FAIL;
    WCHAR skin[MAX_PATH] = L"";
    rf::CopyBounded(skin, MAX_PATH, skinFolder);
    WtvConverterObject* converter = create(0, layout, skin);
    if (!converter || !converter->table) {
        if (converter) release(converter);
        return E_FAIL;
    }

    HRESULT hr = E_FAIL;
    WtvConverterString input = {::SysAllocString(path)};
    if (input.text && converter->table->Convert && converter->table->Convert(converter, &input, 0) == 1) {
        hr = S_OK;
        const UINT count = converter->table->GetOutputCount ? converter->table->GetOutputCount(converter) : 0;
        for (UINT i = 0; i < count && converter->table->GetOutputPath; ++i) {
            WtvConverterString out = {nullptr};
            const WtvConverterString* answer = converter->table->GetOutputPath(converter, &out, i);
            const BSTR text = answer ? answer->text : nullptr;
            // An output path that does not fit a path buffer whole is not taken cut.
            WCHAR output[MAX_PATH] = L"";
            const bool fits = text && ::SysStringLen(text) > 0 && ::SysStringLen(text) < MAX_PATH &&
                              !rf::CopyBoundedN(output, MAX_PATH, text, ::SysStringLen(text)) &&
                              wcslen(output) == ::SysStringLen(text);
            // The text written into out is the module's to free; one the converter answers
            // from elsewhere stays the converter's.
            if (out.text) ::SysFreeString(out.text);
            ULONGLONG length = 0;
            if (fits && FileLength(output, &length) && length > kMinConvertedBytes) outputs->push_back(output);
        }
    }
    ::SysFreeString(input.text);
    release(converter);
    return hr;
}

bool IsRecordingPath(LPCWSTR path) {
    if (!path) return false;
    const LPCWSTR extension = ::PathFindExtensionW(path);
    return _wcsicmp(extension, L".dvr-ms") == 0 || _wcsicmp(extension, L".wtv") == 0;
}
