/*
 * Holds the list of fuzz targets and the file, registry and text helpers they build inputs with.
 * Each target's static Registration adds a copy to one shared list during start-up, and the
 * program looks targets up there afterwards. The readers return empty results on failure, while
 * the file writer and the community value setter report success as a bool. UnpackRegRecords and
 * PackRegRecord share one byte format, so their type tables must agree, and WriteRegRecords puts
 * the unpacked records into a key under numbered names.
 */
#include "tests/fuzz/Fuzz.h"

#include "core/SettingsKey.h"
#include "platform/base/Unique.h"

#include <algorithm>
#include <cwchar>
#include <string>

namespace rf::fuzz {
namespace {

// A local static is built on first use. Registrations run while other source files' statics are
// still being initialised, in no fixed order, so a plain global might not exist yet.
std::vector<Target>& Registry() {
    static std::vector<Target> targets;
    return targets;
}

std::wstring Widen(const char* text) {
    std::wstring out;
    // Going through unsigned char stops sign extension: byte 0xE9 becomes 0x00E9, not 0xFFE9.
    for (; *text; ++text) out += static_cast<wchar_t>(static_cast<unsigned char>(*text));
    return out;
}

}  // namespace

Registration::Registration(const Target& target) {
    Registry().push_back(target);
}

// The order follows static initialisation across source files, so callers should find a target by
// name and not by position.
const std::vector<Target>& Targets() {
    return Registry();
}

// Reads a whole file into memory. A missing file, an empty one, one over 64 MiB and a failed or
// short read all give an empty result, so the caller cannot tell them apart.
Bytes ReadFileBytes(const std::wstring& path) {
    Bytes bytes;
    rf::UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, 0, nullptr));
    if (!file) return bytes;
    LARGE_INTEGER size = {};
    if (!::GetFileSizeEx(file.get(), &size) || size.QuadPart > (64 << 20)) return bytes;
    bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD got = 0;
    if (!bytes.empty() && (!::ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) ||
                           got != bytes.size()))
        bytes.clear();
    return bytes;
}

std::vector<Bytes> ReadSeedFiles(const Session& session, const char* pattern) {
    std::wstring relative = Widen(pattern);
    std::replace(relative.begin(), relative.end(), L'/', L'\\');
    const std::wstring full = session.root + relative;
    // The search returns bare file names, so the folder part is kept to rebuild full paths; the +1
    // keeps its backslash.
    const std::wstring folder = full.substr(0, full.rfind(L'\\') + 1);
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    rf::UniqueFind find(::FindFirstFileW(full.c_str(), &found));
    if (find) {
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
        } while (::FindNextFileW(find.get(), &found));
    }
    // The search promises no order, and sorting gives the seeds the same order on each machine.
    std::sort(names.begin(), names.end());
    std::vector<Bytes> seeds;
    for (const std::wstring& name : names) {
        Bytes bytes = ReadFileBytes(folder + name);
        // Empty and unreadable files are left out of the seeds without a message.
        if (!bytes.empty()) seeds.push_back(std::move(bytes));
    }
    return seeds;
}

// Keeps the order of the patterns; a file that matches two of them appears twice.
std::vector<Bytes> ReadSeedFiles(const Session& session, std::initializer_list<const char*> patterns) {
    std::vector<Bytes> seeds;
    for (const char* pattern : patterns)
        for (Bytes& b : ReadSeedFiles(session, pattern)) seeds.push_back(std::move(b));
    return seeds;
}

// Replaces any existing file. Size 0 leaves an empty file and counts as success without a write,
// so data may then be null. The handle closes on return, before a reader opens the path.
bool WriteFileBytes(const std::wstring& path, const void* data, size_t size) {
    rf::UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    DWORD written = 0;
    return size == 0 || (::WriteFile(file.get(), data, static_cast<DWORD>(size), &written, nullptr) && written == size);
}

Bytes ToBytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// Writes the low byte first, so L'A' becomes 41 00. No terminator is added.
Bytes Utf16Bytes(const std::wstring& text, bool bom) {
    Bytes out;
    if (bom) out = {0xFF, 0xFE};
    for (wchar_t c : text) {
        out.push_back(static_cast<uint8_t>(c & 0xFF));
        out.push_back(static_cast<uint8_t>(c >> 8));
    }
    return out;
}

// Deletes depth first, because a folder must be empty before it can be removed. Failures are
// ignored, and whatever could not be deleted stays.
void RemoveTree(const std::wstring& folder) {
    std::wstring base = folder;
    if (!base.empty() && base.back() != L'\\') base += L'\\';
    WIN32_FIND_DATAW found;
    rf::UniqueFind find(::FindFirstFileW((base + L"*").c_str(), &found));
    if (find) {
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..") continue;
            const std::wstring path = base + name;
            ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            // A link is removed as a link, never followed.
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                !(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                RemoveTree(path);
            else if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                ::RemoveDirectoryW(path.c_str());
            else
                ::DeleteFileW(path.c_str());
        } while (::FindNextFileW(find.get(), &found));
    }
    // An open search handle can keep the folder from being removed, so it is closed first.
    find.reset();
    ::RemoveDirectoryW(base.c_str());
}

// Decodes records from offset first until fewer than three header bytes remain or maxRecords is
// reached. Bytes 0B 02 00 41 00 give one REG_SZ record holding 41 00, since type byte 11 modulo
// the ten table entries is 1.
std::vector<RegRecord> UnpackRegRecords(const Bytes& input, size_t first, size_t maxRecords) {
    std::vector<RegRecord> records;
    size_t at = first;
    while (at + 3 <= input.size() && records.size() < maxRecords) {
        RegRecord record;
        // The registry's own types and a few beyond them: readers meet whatever another program
        // stored.
        static const DWORD kTypes[] = {REG_BINARY, REG_SZ, REG_DWORD, REG_EXPAND_SZ, REG_MULTI_SZ, REG_QWORD,
                                       REG_NONE, REG_DWORD_BIG_ENDIAN, REG_LINK, 0x12345678};
        record.type = kTypes[input[at] % (sizeof(kTypes) / sizeof(kTypes[0]))];
        const size_t length = input[at + 1] | (static_cast<size_t>(input[at + 2]) << 8);
        at += 3;
        // A length past the end is cut to the bytes that remain, so a mutated length still yields
        // a record.
        const size_t take = std::min(length, input.size() - at);
        record.data.assign(input.begin() + at, input.begin() + at + take);
        at += take;
        records.push_back(std::move(record));
    }
    return records;
}

// Appends one record in the form UnpackRegRecords reads. The type is stored as its table index, so
// this table must match the first entries of the table there. A type not listed is stored as index
// 0, REG_BINARY.
void PackRegRecord(Bytes* out, DWORD type, const void* data, size_t size) {
    static const DWORD kTypes[] = {REG_BINARY, REG_SZ, REG_DWORD, REG_EXPAND_SZ, REG_MULTI_SZ, REG_QWORD};
    uint8_t code = 0;
    for (uint8_t i = 0; i < sizeof(kTypes) / sizeof(kTypes[0]); ++i)
        if (kTypes[i] == type) code = i;
    // The length field has 16 bits, so longer data is cut to 65,535 bytes.
    size = std::min<size_t>(size, 0xFFFF);
    out->push_back(code);
    out->push_back(static_cast<uint8_t>(size & 0xFF));
    out->push_back(static_cast<uint8_t>(size >> 8));
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

void WriteRegRecords(HKEY root, const std::wstring& key, const std::vector<RegRecord>& records) {
    rf::UniqueHKey hkey;
    if (::RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, hkey.put(), nullptr) !=
        ERROR_SUCCESS)
        return;
    // Values first gone, so the previous input leaves nothing.
    for (;;) {
        wchar_t name[256];
        // RegEnumValueW overwrites this with the name's length, so it is set again on each pass.
        DWORD chars = 256;
        // Index 0 is asked for each time because a deletion moves the remaining values down. A
        // failed deletion ends the loop, which would otherwise meet the same value forever.
        if (::RegEnumValueW(hkey.get(), 0, name, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        if (::RegDeleteValueW(hkey.get(), name) != ERROR_SUCCESS) break;
    }
    for (size_t i = 0; i < records.size(); ++i) {
        const std::wstring name = std::to_wstring(i);
        ::RegSetValueExW(hkey.get(), name.c_str(), 0, records[i].type, records[i].data.data(),
                         static_cast<DWORD>(records[i].data.size()));
    }
}

bool SetCommunityValue(const wchar_t* name, const wchar_t* text) {
    // The size counts the terminator: L"ab" is stored as 6 bytes.
    return ::RegSetKeyValueW(HKEY_CURRENT_USER, GetQuillshareRegistryKey(), name, REG_SZ, text,
                             static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

void DeleteCommunityValues(std::initializer_list<const wchar_t*> names) {
    for (const wchar_t* name : names) ::RegDeleteKeyValueW(HKEY_CURRENT_USER, GetQuillshareRegistryKey(), name);
}

// Multiplies the header's line count by its byte count and compares the product with 16,777,216. A
// header of 16,384 bytes passes with 1,000 lines (16,384,000) and is too costly with 1,100
// (18,022,400).
bool HeadersTooCostlyForWine(const Bytes& input) {
    constexpr unsigned long long kMaxHeaderLinesTimesBytes = 16ull << 20;
    // Without a blank line the whole reply counts as header.
    size_t end = input.size();
    for (size_t i = 0; i + 1 < input.size(); ++i) {
        if (input[i] == '\n' && (input[i + 1] == '\n' || (input[i + 1] == '\r' && i + 2 < input.size() &&
                                                         input[i + 2] == '\n'))) {
            // Stops at the newline that ends the last header line. That newline is not counted
            // below, which is why lines starts at 1: "A\r\nB\r\n\r\n" gives end 5 and two lines.
            end = i;
            break;
        }
    }
    unsigned long long lines = 1;
    for (size_t i = 0; i < end; ++i) lines += input[i] == '\n';
    return lines * end > kMaxHeaderLinesTimesBytes;
}

}  // namespace rf::fuzz
