#include "core/FileCache.h"

// Before strsafe.h (through Result.h), which renames the string functions shlwapi declares.
#include <shlobj.h>
#include <shlwapi.h>

#include "core/Paths.h"
#include "platform/base/Result.h"
#include "platform/base/Unique.h"

#include <strsafe.h>

namespace {

const wchar_t kFolder[] = L"Veltrane\\Discwright\\5.0";
const wchar_t kFileName[] = L"FileCache.txt";
const wchar_t kBackupSuffix[] = L"_";

const wchar_t kHeader[] = L"Header";
const wchar_t kNameList[] = L"FileNameList";
const wchar_t kInformation[] = L"FileInformation";
const wchar_t kTotal[] = L"Total";
const wchar_t kLastRefreshTotal[] = L"LastRefreshTotal";

// The counts come from a file every user of the machine may write: past this they are taken
// as unreadable rather than walked.
const DWORD kMaxCount = 100000;

struct SideKeys {
    const wchar_t* name;
    const wchar_t* lengthHigh;
    const wchar_t* lengthLow;
    const wchar_t* timeHigh;
    const wchar_t* timeLow;
};
const SideKeys kSideKeys[] = {
    {L"SrcFileName", L"SrcFileLengthHigh", L"SrcFileLengthLow", L"SrcFileTimeHigh", L"SrcFileTimeLow"},
    {L"DstFilePathName", L"DstFileLengthHigh", L"DstFileLengthLow", L"DstFileTimeHigh", L"DstFileTimeLow"},
};

struct Key {
    wchar_t text[64];
};

Key EntryKey(UINT entry) {
    Key k;
    ::StringCchPrintfW(k.text, ARRAYSIZE(k.text), L"%u", entry);
    return k;
}

Key CountKey(UINT entry) {
    Key k;
    ::StringCchPrintfW(k.text, ARRAYSIZE(k.text), L"%ux", entry);
    return k;
}

Key FieldKey(UINT entry, UINT record, const wchar_t* field) {
    Key k;
    ::StringCchPrintfW(k.text, ARRAYSIZE(k.text), L"%u_%u%s", entry, record, field);
    return k;
}

bool ParseNumber(const wchar_t* text, DWORD* value) {
    if (!*text)
        return false;
    unsigned long long v = 0;
    for (const wchar_t* p = text; *p; ++p) {
        if (*p < L'0' || *p > L'9')
            return false;
        v = v * 10 + static_cast<unsigned>(*p - L'0');
        if (v > 0xFFFFFFFFull)
            return false;
    }
    *value = static_cast<DWORD>(v);
    return true;
}

void LowerCase(wchar_t* text) {
    ::CharLowerBuffW(text, static_cast<DWORD>(wcslen(text)));
}

}  // namespace

bool CachedFileInfo::SameAs(const CachedFileInfo& other) const {
    return ::CompareStringOrdinal(name, -1, other.name, -1, TRUE) == CSTR_EQUAL && sizeHigh == other.sizeHigh &&
           sizeLow == other.sizeLow && lastWrite.dwLowDateTime == other.lastWrite.dwLowDateTime &&
           lastWrite.dwHighDateTime == other.lastWrite.dwHighDateTime;
}

CFileCache::CFileCache() {
    wchar_t appData[MAX_PATH] = L"";
    if (!::SHGetSpecialFolderPathW(nullptr, appData, CSIDL_COMMON_APPDATA, TRUE))
        return;  // no path: every later step fails on the empty path
    wchar_t folder[MAX_PATH];
    wchar_t file[MAX_PATH];
    if (!::PathCombineW(folder, appData, kFolder) || !::PathCombineW(file, folder, kFileName))
        return;
    m_path = file;
    if (IsExistingFile(file))
        return;
    ::SHCreateDirectoryExW(nullptr, folder, nullptr);
    WriteValue(kHeader, L"Version", L"1.00");
    WriteValue(kHeader, kLastRefreshTotal, L"0");
    WriteValue(kHeader, L"Description", L"None");
}

CFileCache::~CFileCache() = default;

HRESULT CFileCache::ReadValue(LPCWSTR section, LPCWSTR key, LPWSTR out, DWORD cch) const {
    if (!out || cch == 0 || m_path.IsEmpty())
        return E_FAIL;
    out[0] = L'\0';
    ::GetPrivateProfileStringW(section, key, L"", out, cch, m_path);
    return out[0] ? S_OK : E_FAIL;
}

HRESULT CFileCache::WriteValue(LPCWSTR section, LPCWSTR key, LPCWSTR value) const {
    if (m_path.IsEmpty() || !::WritePrivateProfileStringW(section, key, value, m_path))
        return E_FAIL;
    ::SetFileAttributesW(m_path, FILE_ATTRIBUTE_HIDDEN);
    return S_OK;
}

HRESULT CFileCache::ReadNumber(LPCWSTR section, LPCWSTR key, DWORD* value) const {
    wchar_t text[MAX_PATH];
    RF_RETURN_IF_FAILED(ReadValue(section, key, text, ARRAYSIZE(text)));
    return ParseNumber(text, value) ? S_OK : E_FAIL;
}

HRESULT CFileCache::WriteNumber(LPCWSTR section, LPCWSTR key, DWORD value) const {
    wchar_t text[16];
    ::StringCchPrintfW(text, ARRAYSIZE(text), L"%lu", static_cast<unsigned long>(value));
    return WriteValue(section, key, text);
}

UINT CFileCache::ReadTotal() const {
    DWORD total = 0;
    if (FAILED(ReadNumber(kNameList, kTotal, &total)) || total > kMaxCount)
        return 0;
    return total;
}

HRESULT CFileCache::WriteTotal(UINT total) const {
    return WriteNumber(kNameList, kTotal, total);
}

HRESULT CFileCache::FindEntry(LPCWSTR name, UINT* index) const {
    if (!name || !index)
        return E_FAIL;
    const UINT total = ReadTotal();
    wchar_t stored[MAX_PATH];
    for (UINT i = 0; i < total; ++i) {
        if (FAILED(ReadValue(kNameList, EntryKey(i).text, stored, ARRAYSIZE(stored))))
            continue;
        if (::CompareStringOrdinal(stored, -1, name, -1, TRUE) == CSTR_EQUAL) {
            *index = i;
            return S_OK;
        }
    }
    return E_FAIL;
}

HRESULT CFileCache::AddEntry(LPCWSTR name, UINT* index) const {
    if (!name || !index)
        return E_FAIL;
    const UINT total = ReadTotal();
    RF_RETURN_IF_FAILED(WriteTotal(total + 1));
    HRESULT hr = WriteValue(kNameList, EntryKey(total).text, name);
    if (SUCCEEDED(hr))
        hr = WriteValue(kNameList, CountKey(total).text, L"0");
    if (FAILED(hr)) {
        WriteTotal(total);
        return hr;
    }
    *index = total;
    return S_OK;
}

HRESULT CFileCache::ReadRecordCount(UINT entry, UINT* count) const {
    DWORD value = 0;
    RF_RETURN_IF_FAILED(ReadNumber(kNameList, CountKey(entry).text, &value));
    if (value > kMaxCount)
        return E_FAIL;
    *count = value;
    return S_OK;
}

HRESULT CFileCache::IncrementRecordCount(UINT entry, UINT* newCount) const {
    UINT count = 0;
    if (FAILED(ReadRecordCount(entry, &count)))
        count = 0;  // an unreadable count is a missing one
    RF_RETURN_IF_FAILED(WriteNumber(kNameList, CountKey(entry).text, count + 1));
    if (newCount)
        *newCount = count + 1;
    return S_OK;
}

HRESULT CFileCache::ReadRecord(UINT entry, UINT record, Side side, CachedFileInfo* info) const {
    if (!info)
        return E_FAIL;
    const SideKeys& k = kSideKeys[side];
    CachedFileInfo read = {};
    RF_RETURN_IF_FAILED(ReadValue(kInformation, FieldKey(entry, record, k.name).text, read.name, ARRAYSIZE(read.name)));
    RF_RETURN_IF_FAILED(ReadNumber(kInformation, FieldKey(entry, record, k.lengthHigh).text, &read.sizeHigh));
    RF_RETURN_IF_FAILED(ReadNumber(kInformation, FieldKey(entry, record, k.lengthLow).text, &read.sizeLow));
    RF_RETURN_IF_FAILED(
        ReadNumber(kInformation, FieldKey(entry, record, k.timeHigh).text, &read.lastWrite.dwHighDateTime));
    RF_RETURN_IF_FAILED(
        ReadNumber(kInformation, FieldKey(entry, record, k.timeLow).text, &read.lastWrite.dwLowDateTime));
    *info = read;
    return S_OK;
}

HRESULT CFileCache::WriteRecord(UINT entry, UINT record, Side side, const CachedFileInfo& info) const {
    const SideKeys& k = kSideKeys[side];
    RF_RETURN_IF_FAILED(WriteValue(kInformation, FieldKey(entry, record, k.name).text, info.name));
    RF_RETURN_IF_FAILED(WriteNumber(kInformation, FieldKey(entry, record, k.lengthHigh).text, info.sizeHigh));
    RF_RETURN_IF_FAILED(WriteNumber(kInformation, FieldKey(entry, record, k.lengthLow).text, info.sizeLow));
    RF_RETURN_IF_FAILED(
        WriteNumber(kInformation, FieldKey(entry, record, k.timeHigh).text, info.lastWrite.dwHighDateTime));
    return WriteNumber(kInformation, FieldKey(entry, record, k.timeLow).text, info.lastWrite.dwLowDateTime);
}

HRESULT CFileCache::ReadFileInfo(LPCWSTR path, bool fullPath, CachedFileInfo* info) {
    if (!path || !info)
        return E_FAIL;
    CachedFileInfo read = {};
    // A name that does not fit the record is refused rather than cut: a cut path would name
    // another file.
    if (rf::CopyBounded(read.name, ARRAYSIZE(read.name), fullPath ? path : ::PathFindFileNameW(path)))
        return E_FAIL;
    if (fullPath)
        LowerCase(read.name);
    rf::UniqueHandle file(::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return E_FAIL;
    BY_HANDLE_FILE_INFORMATION facts;
    if (!::GetFileInformationByHandle(file.get(), &facts))
        return E_FAIL;
    read.sizeHigh = facts.nFileSizeHigh;
    read.sizeLow = facts.nFileSizeLow;
    read.lastWrite = facts.ftLastWriteTime;
    *info = read;
    return S_OK;
}

HRESULT CFileCache::Lookup(LPCWSTR source, LPWSTR out, UINT length) {
    if (!out || length == 0)
        return E_FAIL;
    out[0] = L'\0';
    if (!source)
        return S_OK;
    UINT entry = 0;
    UINT count = 0;
    CachedFileInfo current;
    if (FAILED(FindEntry(::PathFindFileNameW(source), &entry)) || FAILED(ReadRecordCount(entry, &count)) ||
        FAILED(ReadFileInfo(source, false, &current)))
        return S_OK;
    for (UINT r = 0; r < count; ++r) {
        CachedFileInfo stored, dst, now;
        if (FAILED(ReadRecord(entry, r, Source, &stored)) || !stored.SameAs(current))
            continue;
        if (FAILED(ReadRecord(entry, r, Destination, &dst)) || !IsExistingFile(dst.name) ||
            FAILED(ReadFileInfo(dst.name, true, &now)) || !now.SameAs(dst))
            continue;
        rf::CopyBounded(out, length, dst.name);
    }
    return S_OK;
}

HRESULT CFileCache::Add(LPCWSTR source, LPCWSTR destination) {
    if (!IsExistingFile(source) || !IsExistingFile(destination))
        return E_FAIL;
    CachedFileInfo src, dst;
    RF_RETURN_IF_FAILED(ReadFileInfo(source, true, &src));
    RF_RETURN_IF_FAILED(ReadFileInfo(destination, true, &dst));

    const LPCWSTR name = ::PathFindFileNameW(source);
    UINT entry = 0;
    if (FAILED(FindEntry(name, &entry)))
        RF_RETURN_IF_FAILED(AddEntry(name, &entry));
    UINT count = 0;
    RF_RETURN_IF_FAILED(IncrementRecordCount(entry, &count));

    // The source side keeps only the file name, so the same clip found in another folder
    // still matches.
    rf::CopyBounded(src.name, ARRAYSIZE(src.name), name);
    LowerCase(src.name);
    RF_RETURN_IF_FAILED(WriteRecord(entry, count - 1, Source, src));
    RF_RETURN_IF_FAILED(WriteRecord(entry, count - 1, Destination, dst));

    // Compacted on every addition: the cost is small beside making a destination, and it keeps
    // one often re-made clip from piling up records that only a far-off threshold would clear.
    return Compact();
}

bool CFileCache::StillValid(UINT entry, UINT record) const {
    CachedFileInfo src, dst, now;
    return SUCCEEDED(ReadRecord(entry, record, Source, &src)) &&
           SUCCEEDED(ReadRecord(entry, record, Destination, &dst)) && IsExistingFile(dst.name) &&
           SUCCEEDED(ReadFileInfo(dst.name, true, &now)) && now.SameAs(dst);
}

HRESULT CFileCache::CopyRecord(UINT fromEntry, UINT fromRecord, UINT toEntry, UINT toRecord) const {
    CachedFileInfo src, dst;
    RF_RETURN_IF_FAILED(ReadRecord(fromEntry, fromRecord, Source, &src));
    RF_RETURN_IF_FAILED(ReadRecord(fromEntry, fromRecord, Destination, &dst));
    RF_RETURN_IF_FAILED(WriteRecord(toEntry, toRecord, Source, src));
    return WriteRecord(toEntry, toRecord, Destination, dst);
}

HRESULT CFileCache::CompactRecords(UINT entry, UINT* kept) const {
    UINT count = 0;
    if (FAILED(ReadRecordCount(entry, &count)))
        count = 0;
    // The first record to drop: one that cannot be read or whose destination is gone.
    UINT first = count;
    for (UINT r = 0; r < count && first == count; ++r) {
        CachedFileInfo src, dst, now;
        if (FAILED(ReadRecord(entry, r, Source, &src)) || FAILED(ReadRecord(entry, r, Destination, &dst)) ||
            !IsExistingFile(dst.name) || FAILED(ReadFileInfo(dst.name, true, &now)))
            first = r;
    }
    if (first == count) {
        *kept = count;
        return S_OK;
    }
    UINT to = first;
    for (UINT r = first + 1; r < count; ++r) {
        if (!StillValid(entry, r))
            continue;
        RF_RETURN_IF_FAILED(CopyRecord(entry, r, entry, to));
        ++to;
    }
    wchar_t name[MAX_PATH];
    if (SUCCEEDED(ReadValue(kNameList, EntryKey(entry).text, name, ARRAYSIZE(name))))
        RF_RETURN_IF_FAILED(WriteValue(kNameList, EntryKey(entry).text, name));
    RF_RETURN_IF_FAILED(WriteNumber(kNameList, CountKey(entry).text, to));
    *kept = to;
    return S_OK;
}

HRESULT CFileCache::Compact() const {
    if (m_path.IsEmpty())
        return E_FAIL;
    // CopyFile refuses to replace a hidden file, and the older copy is hidden like its original.
    const CString backup = m_path + kBackupSuffix;
    ::SetFileAttributesW(backup, FILE_ATTRIBUTE_NORMAL);
    if (!::CopyFileW(m_path, backup, FALSE))
        return E_FAIL;

    // Entries left without records are closed up by moving each later entry down, in order,
    // behind the last one still in place.
    const UINT total = ReadTotal();
    UINT placed = 0;
    for (UINT i = 0; i < total; ++i) {
        UINT kept = 0;
        RF_RETURN_IF_FAILED(CompactRecords(i, &kept));
        if (kept == 0)
            continue;
        if (placed != i) {
            wchar_t name[MAX_PATH];
            if (FAILED(ReadValue(kNameList, EntryKey(i).text, name, ARRAYSIZE(name))))
                continue;  // a nameless entry can never be found again
            RF_RETURN_IF_FAILED(WriteValue(kNameList, EntryKey(placed).text, name));
            RF_RETURN_IF_FAILED(WriteNumber(kNameList, CountKey(placed).text, kept));
            for (UINT r = 0; r < kept; ++r)
                RF_RETURN_IF_FAILED(CopyRecord(i, r, placed, r));
        }
        ++placed;
    }
    RF_RETURN_IF_FAILED(WriteTotal(placed));
    return WriteNumber(kHeader, kLastRefreshTotal, placed);
}

CString CFileCache::GetCachedFile(CString source) {
    if (!IsExistingFile(source))
        return CString();
    CFileCache cache;
    wchar_t found[MAX_PATH] = L"";
    if (FAILED(cache.Lookup(source, found, ARRAYSIZE(found))))
        return CString();
    return CString(found);
}

HRESULT CFileCache::AddCachedFile(CString source, CString destination) {
    if (!IsExistingFile(source) || !IsExistingFile(destination))
        return E_FAIL;
    CFileCache cache;
    return cache.Add(source, destination);
}
