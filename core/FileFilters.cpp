#include "core/FileFilters.h"

#include "core/InterOpFile.h"
#include "core/LangStringTable.h"
#include "res/resource.h"

#include <objidl.h>
#include <gdiplus.h>
#include <shlwapi.h>

#include <cwchar>

namespace {

constexpr size_t kFilterLength = 2048;

// One filter value and the state of the InterOp file it was read from.
struct FilterCache {
    LPCWSTR key;
    CString value;
    CString source;
    FILETIME written;
    ULONGLONG size;
};

FilterCache g_allFilter = {L"AllFormatFilter"};
FilterCache g_audioFilter = {L"AudioFormatFilter"};
FilterCache g_imageFilter = {L"ImageFormatFilter"};
FilterCache g_videoFilter = {L"VideoFormatFilter"};

bool SameStamp(const FilterCache& cache, LPCWSTR path, const WIN32_FILE_ATTRIBUTE_DATA& data, ULONGLONG size) {
    return cache.source.CompareNoCase(path) == 0 && ::CompareFileTime(&cache.written, &data.ftLastWriteTime) == 0 &&
           cache.size == size;
}

// The host may hand over another InterOp file at the next Create, or rewrite the one it gave:
// the value is read again whenever the file is not the one it came from.
CString GetFilter(FilterCache& cache) {
    if (!g_pInterOpFile) return cache.value;
    const LPCWSTR path = g_pInterOpFile->GetPath();
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExW(path, GetFileExInfoStandard, &data)) return cache.value;
    const ULONGLONG size = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    if (!cache.value.IsEmpty() && SameStamp(cache, path, data, size)) return cache.value;
    WCHAR value[kFilterLength] = {};
    if (!g_pInterOpFile->GetValue(cache.key, value, kFilterLength)) return cache.value;
    cache.value = value;
    cache.source = path;
    cache.written = data.ftLastWriteTime;
    cache.size = size;
    return cache.value;
}

// A language text, lower-cased; empty while the table has none (it answers a missing text with
// the id itself, which is no list of extensions).
CString LowerText(LPCWSTR id) {
    if (!g_pLangStringTable) return CString();
    CString text = g_pLangStringTable->GetString(id);
    if (text.CompareNoCase(id) == 0) return CString();
    text.MakeLower();
    return text;
}

// text is fetched into cache while the cache is empty.
bool ExtensionInText(LPCWSTR path, bool withDot, LPCWSTR id, CString& cache) {
    if (!path) return false;
    LPCWSTR extension = ::PathFindExtensionW(path);
    if (!*extension) return false;
    if (!withDot) ++extension;
    if (!*extension) return false;
    if (cache.IsEmpty()) cache = LowerText(id);
    CString lower(extension);
    lower.MakeLower();
    return cache.Find(lower) >= 0;
}

CString g_imageFiles;
CString g_videoFiles;

}  // namespace

BOOL IsSupportedMediaType(int mediaType) {
    switch (mediaType) {
    case 1: case 2: case 3: case 4: case 6: case 7: case 8: case 9: case 11:
        return TRUE;
    default:
        return FALSE;
    }
}

CString GetAllFormatFilter() { return GetFilter(g_allFilter); }
CString GetAudioFormatFilter() { return GetFilter(g_audioFilter); }
CString GetImageFormatFilter() { return GetFilter(g_imageFilter); }
CString GetVideoFormatFilter() { return GetFilter(g_videoFilter); }

BOOL IsImageFileByList(LPCWSTR path) { return ExtensionInText(path, true, L"IDS_IMAGEFILES", g_imageFiles); }

BOOL IsDecodableImageFile(LPCWSTR path) {
    if (!ExtensionInText(path, false, L"IDS_IMAGEFILES", g_imageFiles)) return FALSE;
    Gdiplus::Image image(path, FALSE);
    if (image.GetLastStatus() != Gdiplus::Ok) return FALSE;
    const Gdiplus::ImageType type = image.GetType();
    return type == Gdiplus::ImageTypeBitmap || type == Gdiplus::ImageTypeMetafile;
}

BOOL IsVideoFileByList(LPCWSTR path) { return ExtensionInText(path, false, L"IDS_VIDEOFILES", g_videoFiles); }

namespace {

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
        list.MakeLower();
        built = true;
    }
    return list;
}

}  // namespace

BOOL IsImageFileExtension(LPCWSTR path) {
    if (!path) return FALSE;
    WCHAR extension[_MAX_EXT];
    if (_wsplitpath_s(path, nullptr, 0, nullptr, 0, nullptr, 0, extension, _MAX_EXT) != 0) return FALSE;
    CString lowered(extension);
    lowered.MakeLower();
    return ImageExtensionList().Find(lowered) >= 0;
}

