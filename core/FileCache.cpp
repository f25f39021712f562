#include "core/FileCache.h"

// Before strsafe.h (through Result.h), which renames the string functions shlwapi declares.
#include <shlobj.h>
#include <shlwapi.h>

#include "core/Paths.h"
#include "platform/base/Result.h"
#include "platform/base/Unique.h"

#include <strsafe.h>

#include <algorithm>
#include <cwchar>
#include <unordered_map>
#include <string>
#include <utility>
#include <vector>

namespace {

const wchar_t kFolder[] = L"Veltrane\\Discwright\\5.0";
const wchar_t kFileName[] = L"FileCache.txt";
const wchar_t kBackupSuffix[] = L"_";

const wchar_t kHeader[] = L"Header";
const wchar_t kNameList[] = L"FileNameList";
const wchar_t kInformation[] = L"FileInformation";
const wchar_t kTotal[] = L"Total";
const wchar_t kLastRefreshTotal[] = L"LastRefreshTotal";

// The counts come from a file every user of the machine may write. A count past these is taken
// as unreadable rather than walked: no cache of ours holds more, since additions drop the oldest
// entry and the oldest record once there are this many.
const UINT kMaxEntries = 4096;
const UINT kMaxRecords = 64;
// The profile functions give at most MAX_PATH - 1 characters of a value; a longer one is not ours.
const size_t kMaxValueChars = MAX_PATH - 1;
// One section read; a section past this (a file of many megabytes) is read only this far.
const DWORD kMaxSectionChars = 8u << 20;
// A file past these is no cache of ours and is left alone. Under Wine every profile call parses
// the whole file again, at a cost per line: 256,000 line ends made each call take 0.15 s. A cache
// at its caps of short records is a few megabytes; 3,000 entries of real paths are 1 MiB and
// 35,000 lines.
const ULONGLONG kMaxFileBytes = 4u << 20;
const size_t kMaxLineEnds = 65536;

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

bool SameName(const std::wstring& a, const std::wstring& b) {
    return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()),
                                  TRUE) == CSTR_EQUAL;
}

// The profile functions keep a parsed copy of the file and trust it while the file's write time
// stays the same, so a write by another program within one tick would go unseen. Writing
// nothing with no section, key or value makes them drop the copy.
void FlushProfileCopy(const CString& path) {
    ::WritePrivateProfileStringW(nullptr, nullptr, nullptr, path);
}

// Whether the file is small enough to hand to the profile functions: its size and its line ends
// (CR and LF both end a line for them) are counted in one read.
bool WithinFileLimits(const CString& path) {
    rf::UniqueHandle file(::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file)
        return true;   // a missing file reads as an empty cache
    LARGE_INTEGER size = {};
    if (!::GetFileSizeEx(file.get(), &size) || static_cast<ULONGLONG>(size.QuadPart) > kMaxFileBytes)
        return false;
    std::vector<char> chunk(64 * 1024);
    size_t lineEnds = 0;
    char previous = 0;
    DWORD got = 0;
    while (::ReadFile(file.get(), chunk.data(), static_cast<DWORD>(chunk.size()), &got, nullptr) && got) {
        for (DWORD i = 0; i < got; ++i) {
            const char c = chunk[i];
            // LF, CR LF and a CR on its own each end one line.
            if (c == '\n' || (previous == '\r' && c != '\n')) ++lineEnds;
            previous = c;
        }
        if (lineEnds > kMaxLineEnds)
            return false;
    }
    return lineEnds + (previous == '\r') <= kMaxLineEnds;
}

// A decimal number as key part: digits only, no leading zero (the profile functions would not
// find "01" under "1"). Advances p past it.
bool ParseKeyNumber(const wchar_t*& p, UINT* value) {
    if (*p < L'0' || *p > L'9' || (p[0] == L'0' && p[1] >= L'0' && p[1] <= L'9'))
        return false;
    unsigned long long v = 0;
    for (; *p >= L'0' && *p <= L'9'; ++p) {
        v = v * 10 + static_cast<unsigned>(*p - L'0');
        if (v > 0xFFFFFFFFull)
            return false;
    }
    *value = static_cast<UINT>(v);
    return true;
}

// One line of a section as GetPrivateProfileSection gives it.
struct Line {
    std::wstring key;
    std::wstring value;   // as GetPrivateProfileString gives it
    std::wstring raw;     // as the file holds it, for writing back keys that are not ours
};

// One section read whole in one call (the file is parsed once, not once per key). The buffer
// starts as large as the file, which no section of it outgrows: under Wine every call parses the
// whole file again.
std::vector<Line> ReadSection(const CString& path, LPCWSTR section) {
    std::vector<Line> lines;
    WIN32_FILE_ATTRIBUTE_DATA facts = {};
    size_t start = 64 * 1024;
    if (::GetFileAttributesExW(path, GetFileExInfoStandard, &facts) && !facts.nFileSizeHigh)
        start = std::max<size_t>(start, facts.nFileSizeLow + 16);
    std::vector<wchar_t> buffer(std::min<size_t>(start, kMaxSectionChars));
    DWORD got = 0;
    for (;;) {
        got = ::GetPrivateProfileSectionW(section, buffer.data(), static_cast<DWORD>(buffer.size()), path);
        // A section that does not fit is answered with the buffer's size less two.
        if (got + 2 < buffer.size() || buffer.size() >= kMaxSectionChars)
            break;
        buffer.assign(std::min<size_t>(buffer.size() * 4, kMaxSectionChars), L'\0');
    }
    buffer.resize(std::min<size_t>(got, buffer.size() - 1) + 1, L'\0');
    for (size_t at = 0; at < buffer.size() && buffer[at];) {
        const wchar_t* text = &buffer[at];
        const size_t length = wcslen(text);
        at += length + 1;
        Line line;
        const wchar_t* equals = wcschr(text, L'=');
        line.key.assign(text, equals ? static_cast<size_t>(equals - text) : length);
        if (equals) {
            line.raw = equals + 1;
            line.value = line.raw;
            // GetPrivateProfileString takes the value without one pair of surrounding quotes.
            if (line.value.size() >= 2 && (line.value.front() == L'"' || line.value.front() == L'\'') &&
                line.value.back() == line.value.front())
                line.value = line.value.substr(1, line.value.size() - 2);
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

// What one side of a record holds once read; readable only when all five values are.
struct StoredSide {
    bool readable = false;
    CachedFileInfo info = {};
};

struct StoredRecord {
    StoredSide side[2];
};

struct StoredEntry {
    std::wstring name;
    std::vector<StoredRecord> records;
};

// The values of one record as the FileInformation section holds them (indices into its lines;
// the first of a key wins, as for the profile functions).
struct RecordLines {
    size_t field[2][5] = {{SIZE_MAX, SIZE_MAX, SIZE_MAX, SIZE_MAX, SIZE_MAX},
                          {SIZE_MAX, SIZE_MAX, SIZE_MAX, SIZE_MAX, SIZE_MAX}};
};

// Key names are ASCII; the profile functions compare them without regard to case.
bool SameAsciiKey(const wchar_t* a, const wchar_t* b) {
    for (;; ++a, ++b) {
        const wchar_t x = (*a >= L'A' && *a <= L'Z') ? *a + 32 : *a;
        const wchar_t y = (*b >= L'A' && *b <= L'Z') ? *b + 32 : *b;
        if (x != y) return false;
        if (!x) return true;
    }
}

bool FieldOf(const wchar_t* rest, int* side, int* field) {
    for (int s = 0; s < 2; ++s) {
        const wchar_t* const names[5] = {kSideKeys[s].name, kSideKeys[s].lengthHigh, kSideKeys[s].lengthLow,
                                         kSideKeys[s].timeHigh, kSideKeys[s].timeLow};
        for (int f = 0; f < 5; ++f) {
            if (SameAsciiKey(rest, names[f])) {
                *side = s;
                *field = f;
                return true;
            }
        }
    }
    return false;
}

const std::wstring* Usable(const std::vector<Line>& lines, size_t index) {
    if (index == SIZE_MAX)
        return nullptr;
    const std::wstring& value = lines[index].value;
    return value.empty() || value.size() > kMaxValueChars ? nullptr : &value;
}

bool ReadSide(const std::vector<Line>& lines, const RecordLines& record, int side, CachedFileInfo* info) {
    const std::wstring* name = Usable(lines, record.field[side][0]);
    if (!name)
        return false;
    DWORD* const numbers[4] = {&info->sizeHigh, &info->sizeLow, &info->lastWrite.dwHighDateTime,
                               &info->lastWrite.dwLowDateTime};
    for (int f = 1; f < 5; ++f) {
        const std::wstring* text = Usable(lines, record.field[side][f]);
        if (!text || !ParseNumber(text->c_str(), numbers[f - 1]))
            return false;
    }
    rf::CopyBounded(info->name, ARRAYSIZE(info->name), name->c_str());
    return true;
}

}  // namespace

// The cache as one operation sees it: read once, worked on in memory, written back whole.
struct CFileCache::Snapshot {
    std::vector<StoredEntry> entries;
    // Keys the sibling product may keep in the two sections beside ours: written back as found.
    std::vector<Line> otherNames;
    std::vector<Line> otherInformation;
};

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

HRESULT CFileCache::Load(Snapshot* snapshot, bool wantRecords) const {
    if (m_path.IsEmpty() || !WithinFileLimits(m_path))
        return E_FAIL;
    FlushProfileCopy(m_path);

    // FileNameList: Total, then the names and counts, up to the first entry without a name.
    std::vector<Line> names = ReadSection(m_path, kNameList);
    std::vector<size_t> nameLines(kMaxEntries, SIZE_MAX), countLines(kMaxEntries, SIZE_MAX);
    size_t totalLine = SIZE_MAX;
    for (size_t i = 0; i < names.size(); ++i) {
        const wchar_t* p = names[i].key.c_str();
        UINT n = 0;
        std::vector<size_t>* into = nullptr;
        if (SameAsciiKey(p, kTotal)) {
            if (totalLine == SIZE_MAX) totalLine = i;
            continue;
        }
        if (ParseKeyNumber(p, &n)) {
            if (*p == L'\0') into = &nameLines;
            else if ((*p == L'x' || *p == L'X') && p[1] == L'\0') into = &countLines;
        }
        if (!into) {
            snapshot->otherNames.push_back(names[i]);
        } else if (n < kMaxEntries && (*into)[n] == SIZE_MAX) {
            (*into)[n] = i;   // the first of a key wins; keys past the caps are never read
        }
    }
    DWORD total = 0;
    const std::wstring* totalText = Usable(names, totalLine);
    if (!totalText || !ParseNumber(totalText->c_str(), &total) || total > kMaxEntries)
        total = 0;
    for (UINT i = 0; i < total; ++i) {
        if (!Usable(names, nameLines[i]))
            break;  // the first gap ends the list: nothing behind it is ever reached
        StoredEntry entry;
        entry.name = names[nameLines[i]].value;
        snapshot->entries.push_back(std::move(entry));
    }
    if (!wantRecords)
        return S_OK;

    // FileInformation: every record of the entries found, up to each entry's first gap.
    std::vector<Line> information = ReadSection(m_path, kInformation);
    std::unordered_map<UINT, RecordLines> records;   // entry * kMaxRecords + record
    for (size_t i = 0; i < information.size(); ++i) {
        const wchar_t* p = information[i].key.c_str();
        UINT entry = 0, record = 0;
        int side = 0, field = 0;
        if (!ParseKeyNumber(p, &entry) || *p++ != L'_' || !ParseKeyNumber(p, &record) || !FieldOf(p, &side, &field)) {
            snapshot->otherInformation.push_back(information[i]);
        } else if (entry < kMaxEntries && record < kMaxRecords) {
            size_t& slot = records[entry * kMaxRecords + record].field[side][field];
            if (slot == SIZE_MAX) slot = i;
        }
    }
    for (UINT i = 0; i < snapshot->entries.size(); ++i) {
        DWORD count = 0;
        const std::wstring* countText = Usable(names, countLines[i]);
        if (!countText || !ParseNumber(countText->c_str(), &count) || count > kMaxRecords)
            count = 0;
        for (UINT r = 0; r < count; ++r) {
            const auto lines = records.find(i * kMaxRecords + r);
            if (lines == records.end())
                break;
            StoredRecord stored;
            for (int side = 0; side < 2; ++side)
                stored.side[side].readable = ReadSide(information, lines->second, side, &stored.side[side].info);
            snapshot->entries[i].records.push_back(stored);
        }
    }
    return S_OK;
}

// Records whose destination is gone or cannot be read go, and so do the entries left without
// records. Before the first record that goes, a record stays as long as its destination exists;
// from there on it must also be unchanged.
void CFileCache::Prune(Snapshot* snapshot) const {
    for (StoredEntry& entry : snapshot->entries) {
        std::vector<StoredRecord> kept;
        bool dropping = false;
        for (const StoredRecord& record : entry.records) {
            const CachedFileInfo& dst = record.side[Destination].info;
            CachedFileInfo now;
            const bool there = record.side[Source].readable && record.side[Destination].readable &&
                               IsExistingFile(dst.name) && SUCCEEDED(ReadFileInfo(dst.name, true, &now));
            if (there && (!dropping || now.SameAs(dst)))
                kept.push_back(record);
            else if (!there)
                dropping = true;
        }
        entry.records = std::move(kept);
    }
    auto& entries = snapshot->entries;
    entries.erase(
        std::remove_if(entries.begin(), entries.end(), [](const StoredEntry& e) { return e.records.empty(); }),
        entries.end());
}

// Writes both sections whole (one write each; information first, so an interrupted write leaves
// names whose records are missing, which the next compaction drops) and the header's count.
HRESULT CFileCache::Store(const Snapshot& snapshot) const {
    std::wstring information;
    auto add = [](std::wstring& text, const std::wstring& key, const std::wstring& value) {
        text += key;
        text += L'=';
        text += value;
        text += L'\0';
    };
    for (UINT i = 0; i < snapshot.entries.size(); ++i) {
        const StoredEntry& entry = snapshot.entries[i];
        for (UINT r = 0; r < entry.records.size(); ++r) {
            for (int side = 0; side < 2; ++side) {
                const SideKeys& k = kSideKeys[side];
                const CachedFileInfo& info = entry.records[r].side[side].info;
                const std::pair<const wchar_t*, DWORD> numbers[4] = {{k.lengthHigh, info.sizeHigh},
                                                                    {k.lengthLow, info.sizeLow},
                                                                    {k.timeHigh, info.lastWrite.dwHighDateTime},
                                                                    {k.timeLow, info.lastWrite.dwLowDateTime}};
                add(information, FieldKey(i, r, k.name).text, info.name);
                for (const auto& [field, value] : numbers)
                    add(information, FieldKey(i, r, field).text, std::to_wstring(value));
            }
        }
    }
    for (const Line& line : snapshot.otherInformation)
        add(information, line.key, line.raw);
    std::wstring names;
    add(names, kTotal, std::to_wstring(snapshot.entries.size()));
    for (UINT i = 0; i < snapshot.entries.size(); ++i) {
        add(names, EntryKey(i).text, snapshot.entries[i].name);
        add(names, CountKey(i).text, std::to_wstring(snapshot.entries[i].records.size()));
    }
    for (const Line& line : snapshot.otherNames)
        add(names, line.key, line.raw);

    const BOOL written = information.empty()
                             ? ::WritePrivateProfileStringW(kInformation, nullptr, nullptr, m_path)
                             : ::WritePrivateProfileSectionW(kInformation, information.c_str(), m_path);
    if (!written || !::WritePrivateProfileSectionW(kNameList, names.c_str(), m_path))
        return E_FAIL;
    ::SetFileAttributesW(m_path, FILE_ATTRIBUTE_HIDDEN);
    return WriteNumber(kHeader, kLastRefreshTotal, static_cast<DWORD>(snapshot.entries.size()));
}

HRESULT CFileCache::Backup() const {
    // CopyFile refuses to replace a hidden file, and the older copy is hidden like its original.
    const CString backup = m_path + kBackupSuffix;
    ::SetFileAttributesW(backup, FILE_ATTRIBUTE_NORMAL);
    return ::CopyFileW(m_path, backup, FALSE) ? S_OK : E_FAIL;
}

HRESULT CFileCache::ReadValue(LPCWSTR section, LPCWSTR key, LPWSTR out, DWORD cch) const {
    if (!out || cch == 0 || m_path.IsEmpty())
        return E_FAIL;
    out[0] = L'\0';
    FlushProfileCopy(m_path);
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
    if (FAILED(ReadNumber(kNameList, kTotal, &total)) || total > kMaxEntries)
        return 0;
    return total;
}

HRESULT CFileCache::WriteTotal(UINT total) const {
    return WriteNumber(kNameList, kTotal, total);
}

HRESULT CFileCache::FindEntry(LPCWSTR name, UINT* index) const {
    if (!name || !index)
        return E_FAIL;
    Snapshot snapshot;
    RF_RETURN_IF_FAILED(Load(&snapshot, false));
    for (UINT i = 0; i < snapshot.entries.size(); ++i) {
        if (SameName(snapshot.entries[i].name, name)) {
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
    if (value > kMaxRecords)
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
    CachedFileInfo current;
    if (!source || FAILED(ReadFileInfo(source, false, &current)))
        return S_OK;
    Snapshot snapshot;
    if (FAILED(Load(&snapshot, true)))
        return S_OK;
    const std::wstring name = ::PathFindFileNameW(source);
    for (const StoredEntry& entry : snapshot.entries) {
        if (!SameName(entry.name, name))
            continue;
        for (const StoredRecord& record : entry.records) {
            const CachedFileInfo& dst = record.side[Destination].info;
            CachedFileInfo now;
            if (!record.side[Source].readable || !record.side[Source].info.SameAs(current) ||
                !record.side[Destination].readable || !IsExistingFile(dst.name) ||
                FAILED(ReadFileInfo(dst.name, true, &now)) || !now.SameAs(dst))
                continue;
            rf::CopyBounded(out, length, dst.name);   // a later match replaces an earlier one
        }
        break;   // only the first entry of a name is ever found
    }
    return S_OK;
}

HRESULT CFileCache::Add(LPCWSTR source, LPCWSTR destination) {
    if (!IsExistingFile(source) || !IsExistingFile(destination))
        return E_FAIL;
    StoredRecord added;
    RF_RETURN_IF_FAILED(ReadFileInfo(source, true, &added.side[Source].info));
    RF_RETURN_IF_FAILED(ReadFileInfo(destination, true, &added.side[Destination].info));
    added.side[Source].readable = added.side[Destination].readable = true;
    // The source side keeps only the file name, so the same clip found in another folder
    // still matches.
    const LPCWSTR name = ::PathFindFileNameW(source);
    rf::CopyBounded(added.side[Source].info.name, ARRAYSIZE(added.side[Source].info.name), name);
    LowerCase(added.side[Source].info.name);

    Snapshot snapshot;
    RF_RETURN_IF_FAILED(Load(&snapshot, true));
    auto& entries = snapshot.entries;
    auto entry =
        std::find_if(entries.begin(), entries.end(), [name](const StoredEntry& e) { return SameName(e.name, name); });
    if (entry == entries.end()) {
        if (entries.size() >= kMaxEntries)
            entries.erase(entries.begin());   // the oldest clip makes room
        StoredEntry fresh;
        fresh.name = name;
        entries.push_back(std::move(fresh));
        entry = entries.end() - 1;
    }
    // One destination holds one thing: a record of the same destination is replaced, so making
    // the same clip again never piles up records.
    auto& records = entry->records;
    const CachedFileInfo& dst = added.side[Destination].info;
    auto same = std::find_if(records.begin(), records.end(), [&dst](const StoredRecord& r) {
        return r.side[Destination].readable &&
               ::CompareStringOrdinal(r.side[Destination].info.name, -1, dst.name, -1, TRUE) == CSTR_EQUAL;
    });
    if (same != records.end()) {
        records.erase(same);
    } else if (records.size() >= kMaxRecords) {
        records.erase(records.begin());
    }
    records.push_back(added);

    // Compacted on every addition: the cost is small beside making a destination, and it keeps
    // gone destinations from piling up.
    Prune(&snapshot);
    RF_RETURN_IF_FAILED(Backup());
    return Store(snapshot);
}

HRESULT CFileCache::Compact() const {
    if (m_path.IsEmpty())
        return E_FAIL;
    Snapshot snapshot;
    RF_RETURN_IF_FAILED(Load(&snapshot, true));
    RF_RETURN_IF_FAILED(Backup());
    Prune(&snapshot);
    return Store(snapshot);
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
