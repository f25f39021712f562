/*
 * Unpacks a ZIP archive held in memory and writes its files into a template folder below a
 * library. InstallPackage drives the work: ReadPackageFile loads the archive, ReadPackage checks
 * and unpacks the entries into a Package, and writing starts once the whole archive has passed.
 * Entry names go through NormalizeName on the way in, so the writing half can join them to a
 * folder without looking at them again. Failures leave through Fail, which pairs a Status with a
 * text for the caller.
 */
#include "host/fxsieve/QsmPackage.h"

#include "platform/base/Unique.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace rf::fxsieve {
namespace {

// The signatures are written as Read32 yields them, lowest byte first: 0x04034B50 matches the
// bytes 50 4B 03 04, which is "PK" followed by 3 and 4.
constexpr uint32_t kLocalSignature = 0x04034B50;
constexpr uint32_t kCentralSignature = 0x02014B50;
constexpr uint32_t kEndSignature = 0x06054B50;
// These are the fixed parts of the three records. Names, extra fields and comments follow them
// with lengths stored inside the record, so each reader checks the fixed part before it trusts
// those lengths.
constexpr size_t kEndSize = 22;
constexpr size_t kCentralSize = 46;
constexpr size_t kLocalSize = 30;
constexpr size_t kMaxComment = 0xFFFF;
// Counts UTF-16 units of the whole entry name, folders included, not of a single part.
constexpr int kMaxNameChars = 200;

// Both readers go byte by byte, so the address needs no alignment. The caller must already know
// that the 2 or 4 bytes lie inside the buffer.
uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Read32(const uint8_t* p) {
    // Each byte is widened before the shift; a plain p[3] << 24 would work on a signed int and
    // could reach its sign bit.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// [offset, offset + length) lies inside size.
bool Inside(size_t offset, size_t length, size_t size) { return offset <= size && length <= size - offset; }

// Returning the status lets a caller record the text and leave in one statement. A null problem is
// allowed and drops the text.
Status Fail(Status status, std::wstring* problem, const std::wstring& text) {
    if (problem) *problem = text;
    return status;
}

// The entry's name as the archive spells it: UTF-8 when flagged, else code page 437.
bool DecodeName(const uint8_t* bytes, size_t length, bool utf8, std::wstring* out) {
    if (length == 0) return false;
    const UINT codePage = utf8 ? CP_UTF8 : 437;
    // The first call measures and the second converts. For UTF-8 the flag makes a malformed
    // sequence fail instead of being replaced, which could turn different names into the same one.
    const int chars = ::MultiByteToWideChar(codePage, utf8 ? MB_ERR_INVALID_CHARS : 0,
                                            reinterpret_cast<const char*>(bytes), static_cast<int>(length), nullptr, 0);
    if (chars <= 0 || chars > kMaxNameChars) return false;
    out->assign(static_cast<size_t>(chars), L'\0');
    return ::MultiByteToWideChar(codePage, utf8 ? MB_ERR_INVALID_CHARS : 0, reinterpret_cast<const char*>(bytes),
                                 static_cast<int>(length), &(*out)[0], chars) == chars;
}

// A relative path of plain parts: no drive, no root, no "..", no character Windows refuses in a
// name. A "." part names the folder it is in and is dropped: zip tools write "./" before every
// name of an archive made from ".". '/' becomes '\'; a trailing separator marks a folder.
bool NormalizeName(const std::wstring& raw, std::wstring* name, bool* folder) {
    std::wstring path = raw;
    // After this step one separator is left to deal with. For example "./Menu/a.png" becomes
    // ".\Menu\a.png", and the loop below keeps "Menu\a.png".
    std::replace(path.begin(), path.end(), L'/', L'\\');
    *folder = !path.empty() && path.back() == L'\\';
    // One trailing separator is taken off. A second one, as in "a//", leaves an empty last part,
    // which the loop refuses.
    if (*folder) path.pop_back();
    if (path.empty() || path.front() == L'\\') return false;
    std::wstring kept;
    size_t start = 0;
    // The test is <= so that an empty part after a final separator is still seen. On the last part
    // find gives npos, end becomes the path's size, and start then passes it and ends the loop.
    while (start <= path.size()) {
        const size_t end = std::min(path.find(L'\\', start), path.size());
        const std::wstring part = path.substr(start, end - start);
        start = end + 1;
        if (part == L".") continue;
        if (part.empty() || part == L"..") return false;
        for (wchar_t ch : part)
            if (ch < 0x20 || wcschr(L"<>:\"|?*", ch)) return false;
        // Windows drops trailing dots and spaces, which would make two names one.
        if (part.back() == L'.' || part.back() == L' ') return false;
        if (!kept.empty()) kept += L'\\';
        kept += part;
    }
    if (kept.empty()) return false;
    *name = kept;
    return true;
}

// The caller sizes out to the length the archive declares, and success means that the data fills
// exactly that length.
bool Inflate(const uint8_t* in, size_t inSize, std::vector<uint8_t>* out) {
    z_stream stream = {};
    // Negative window bits select raw deflate data, which is how ZIP stores it; with positive bits
    // zlib would expect its own header and fail.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return false;
    stream.next_in = const_cast<Bytef*>(in);
    stream.avail_in = static_cast<uInt>(inSize);
    stream.next_out = out->data();
    stream.avail_out = static_cast<uInt>(out->size());
    // Z_FINISH in a single call suffices because all input and the full output buffer are present.
    // Data longer than declared runs out of room and does not reach Z_STREAM_END; shorter data
    // fails the total_out test.
    const int result = inflate(&stream, Z_FINISH);
    const bool whole = result == Z_STREAM_END && stream.total_out == out->size();
    inflateEnd(&stream);
    return whole;
}

}  // namespace

// The input is borrowed for the call and the entries receive copies. On failure out may hold the
// entries that passed before the bad one, so use it only when kInstalled comes back.
Status ReadPackage(const uint8_t* bytes, size_t size, Package* out, std::wstring* problem) {
    out->entries.clear();
    if (!bytes || size < kEndSize) return Fail(Status::kUnreadable, problem, L"not a ZIP archive");
    if (size > kMaxPackageBytes) return Fail(Status::kUnreadable, problem, L"the package is too large");

    // The end record lies within the last 64 KB and 22 bytes.
    size_t end = size - kEndSize;
    // An archive comment may follow the end record, so the search runs backwards from the last
    // place the record fits. With 70000 bytes it starts at 69978 and stops at 4443; with 100 bytes
    // it starts at 78 and stops at 0.
    const size_t lowest = size - kEndSize > kMaxComment ? size - kEndSize - kMaxComment : 0;
    for (;; --end) {
        if (Read32(bytes + end) == kEndSignature) break;
        // Tested after the signature, so the lowest position is tried too, and before the
        // decrement, so end cannot wrap below 0.
        if (end == lowest) return Fail(Status::kUnreadable, problem, L"not a ZIP archive");
    }
    const uint8_t* e = bytes + end;
    const uint16_t count = Read16(e + 10);
    const uint32_t directorySize = Read32(e + 12);
    const uint32_t directoryOffset = Read32(e + 16);
    if (Read16(e + 4) != 0 || Read16(e + 6) != 0 || Read16(e + 8) != count)
        return Fail(Status::kUnreadable, problem, L"a split archive");
    if (count > kMaxEntries) return Fail(Status::kUnreadable, problem, L"too many entries");
    // The directory has to end at or before the end record.
    if (!Inside(directoryOffset, directorySize, end)) return Fail(Status::kUnreadable, problem, L"a damaged directory");

    uint64_t unpacked = 0;
    size_t at = directoryOffset;
    for (uint16_t i = 0; i < count; ++i) {
        // The fixed part must be inside the buffer before its fields are read; the full record,
        // with its three variable lengths, is checked again below.
        if (!Inside(at, kCentralSize, size) || Read32(bytes + at) != kCentralSignature)
            return Fail(Status::kUnreadable, problem, L"a damaged directory");
        const uint8_t* c = bytes + at;
        const uint16_t flags = Read16(c + 8);
        const uint16_t method = Read16(c + 10);
        const uint32_t crc = Read32(c + 16);
        const uint32_t packedSize = Read32(c + 20);
        const uint32_t size32 = Read32(c + 24);
        const uint16_t nameLength = Read16(c + 28);
        const uint16_t extraLength = Read16(c + 30);
        const uint16_t commentLength = Read16(c + 32);
        const uint32_t localOffset = Read32(c + 42);
        const size_t record = kCentralSize + nameLength + extraLength + commentLength;
        if (!Inside(at, record, size)) return Fail(Status::kUnreadable, problem, L"a damaged directory");

        PackageEntry entry;
        std::wstring raw;
        if (!DecodeName(c + kCentralSize, nameLength, (flags & 0x0800) != 0, &raw) ||
            !NormalizeName(raw, &entry.name, &entry.folder))
            return Fail(Status::kBadEntry, problem, L"an entry name that leaves the template: " + raw);
        if (flags & 0x0001) return Fail(Status::kBadEntry, problem, L"an encrypted entry: " + raw);
        if (method != 0 && method != 8) return Fail(Status::kBadEntry, problem, L"an unknown compression: " + raw);
        // ZIP64 sizes are not for a menu template.
        if (packedSize == 0xFFFFFFFF || size32 == 0xFFFFFFFF || localOffset == 0xFFFFFFFF)
            return Fail(Status::kBadEntry, problem, L"an entry too large: " + raw);
        // The 64-bit sum cannot wrap on 32-bit sizes. It is tested before the entry's buffer is
        // allocated, so declared sizes cannot ask for more memory than the limit.
        unpacked += size32;
        if (unpacked > kMaxUnpackedBytes) return Fail(Status::kBadEntry, problem, L"the package unpacks too large");

        if (!Inside(localOffset, kLocalSize, size) || Read32(bytes + localOffset) != kLocalSignature)
            return Fail(Status::kBadEntry, problem, L"a damaged entry: " + raw);
        // Name and extra lengths come from the local header, since its extra field may differ from
        // the directory's. With a header at 0, an 8-byte name and no extra field, the data starts
        // at 38. Sizes and checksum still come from the directory.
        const size_t data = localOffset + kLocalSize + Read16(bytes + localOffset + 26) + Read16(bytes + localOffset + 28);
        if (!Inside(data, packedSize, size)) return Fail(Status::kBadEntry, problem, L"a damaged entry: " + raw);
        // Stored data is copied by its unpacked size, while the bounds check above used the packed
        // size; this equality makes that check cover the copy.
        if (method == 0 && packedSize != size32) return Fail(Status::kBadEntry, problem, L"a damaged entry: " + raw);

        if (!entry.folder) {
            entry.data.resize(size32);
            if (method == 0) {
                if (size32) std::memcpy(entry.data.data(), bytes + data, size32);
            } else if (size32 && !Inflate(bytes + data, packedSize, &entry.data)) {
                return Fail(Status::kBadEntry, problem, L"a damaged entry: " + raw);
            }
            // An empty entry skips both copying and inflating. crc32 with Z_NULL gives 0, so its
            // directory record must state 0 as well.
            const uLong sum = crc32(0L, entry.data.empty() ? Z_NULL : entry.data.data(), static_cast<uInt>(size32));
            if (sum != crc) return Fail(Status::kBadEntry, problem, L"a damaged entry: " + raw);
        }
        out->entries.push_back(std::move(entry));
        at += record;
    }
    return Status::kInstalled;
}

Status ReadPackageFile(const std::wstring& path, Package* out, std::wstring* problem) {
    rf::UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return Fail(Status::kUnreadable, problem, L"the package cannot be opened: " + path);
    // The size is checked before the buffer is allocated. An empty file passes here, skips the
    // read and is refused by ReadPackage as too short.
    LARGE_INTEGER length = {};
    if (!::GetFileSizeEx(file.get(), &length) || length.QuadPart < 0 ||
        static_cast<unsigned long long>(length.QuadPart) > kMaxPackageBytes)
        return Fail(Status::kUnreadable, problem, L"the package is too large: " + path);
    std::vector<uint8_t> bytes(static_cast<size_t>(length.QuadPart));
    DWORD read = 0;
    if (!bytes.empty() &&
        (!::ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) || read != bytes.size()))
        return Fail(Status::kUnreadable, problem, L"the package cannot be read: " + path);
    return ReadPackage(bytes.data(), bytes.size(), out, problem);
}

namespace {

std::wstring Join(const std::wstring& folder, const std::wstring& name) {
    if (folder.empty() || folder.back() == L'\\') return folder + name;
    return folder + L"\\" + name;
}

bool MakeFolders(const std::wstring& path) {
    // The search starts at index 3 to step over a root such as "C:\". For "C:\a\b" it makes "C:\a"
    // first and then the whole path; folders that already exist are accepted.
    for (size_t at = path.find(L'\\', 3); ; at = path.find(L'\\', at + 1)) {
        const std::wstring part = at == std::wstring::npos ? path : path.substr(0, at);
        if (!::CreateDirectoryW(part.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS) return false;
        if (at == std::wstring::npos) return true;
    }
}

// An existing file is replaced, so installing a package again overwrites the files it brings. For
// size 0 an empty file is left and data is not touched, so it may be null.
bool WriteWhole(const std::wstring& path, const void* data, size_t size) {
    rf::UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                        nullptr));
    if (!file) return false;
    DWORD written = 0;
    return size == 0 || (::WriteFile(file.get(), data, static_cast<DWORD>(size), &written, nullptr) && written == size);
}

// Only the last extension goes: "C:\x\Menu.v2.qsm" gives "Menu.v2". A dot at the start is kept, so
// ".qsm" stays whole.
std::wstring BaseName(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/");
    std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of(L'.');
    if (dot != std::wstring::npos && dot > 0) name.resize(dot);
    return name;
}

bool SameText(const std::wstring& a, const wchar_t* b) { return _wcsicmp(a.c_str(), b) == 0; }

}  // namespace

Status InstallPackage(const std::wstring& packagePath, const std::wstring& library, std::wstring* templateFile,
                      std::wstring* problem) {
    if (packagePath.empty() || library.empty()) return Fail(Status::kBadArguments, problem, L"no package or library");
    Package package;
    const Status read = ReadPackageFile(packagePath, &package, problem);
    if (read != Status::kInstalled) return read;

    // Where the description lies decides the template's folder.
    std::wstring top;
    bool atTop = false;
    for (const PackageEntry& entry : package.entries) {
        if (entry.folder) continue;
        if (SameText(entry.name, kTemplateFile)) atTop = true;
        // Exactly one separator is accepted, so the description must lie directly inside a top
        // folder; the first such folder wins.
        const size_t slash = entry.name.find(L'\\');
        if (slash != std::wstring::npos && entry.name.find(L'\\', slash + 1) == std::wstring::npos &&
            SameText(entry.name.substr(slash + 1), kTemplateFile) && top.empty())
            top = entry.name.substr(0, slash);
    }
    std::wstring templateName;
    std::wstring strip;
    // A description at the top wins over one in a folder. The package's own file name then names
    // the template, and strip stays empty, so all entries are installed.
    if (atTop) {
        templateName = BaseName(packagePath);
    } else if (!top.empty()) {
        templateName = top;
        strip = top + L"\\";
    }
    std::wstring checked;
    bool isFolder = false;
    // A name taken from the package file has not been through NormalizeName yet. "Menu..qsm" gives
    // "Menu.", which is refused for its trailing dot.
    if (templateName.empty() || !NormalizeName(templateName, &checked, &isFolder) || checked.find(L'\\') != std::wstring::npos)
        return Fail(Status::kNoTemplate, problem, L"the package holds no menu template");

    const std::wstring category = Join(library, kDownloadCategory);
    const std::wstring folder = Join(category, templateName);
    // The extra 1 is the terminating null: with MAX_PATH at 260, a path of 258 characters passes
    // and one of 259 does not.
    if (folder.size() + 1 >= MAX_PATH || !MakeFolders(folder))
        return Fail(Status::kCannotWrite, problem, L"the template folder cannot be made: " + folder);
    const std::wstring categoryFile = Join(category, L"category.ini");
    // A category file that is already there is left as it is.
    if (::GetFileAttributesW(categoryFile.c_str()) == INVALID_FILE_ATTRIBUTES) {
        static const char kCategory[] = "[Category]\r\nName=Downloaded\r\nTopic=Downloaded\r\n";
        if (!WriteWhole(categoryFile, kCategory, sizeof(kCategory) - 1))
            return Fail(Status::kCannotWrite, problem, L"the category cannot be written: " + categoryFile);
    }

    for (const PackageEntry& entry : package.entries) {
        std::wstring name = entry.name;
        if (!strip.empty()) {
            // Only the template's own folder is installed; anything beside it stays in the package.
            if (name.size() <= strip.size() || _wcsnicmp(name.c_str(), strip.c_str(), strip.size()) != 0) continue;
            // Entries no longer than the prefix were skipped above, so the remaining name is not
            // empty. With strip "Blue\", "blue\img\a.png" becomes "img\a.png", as the comparison
            // ignores case.
            name = name.substr(strip.size());
        }
        const std::wstring target = Join(folder, name);
        if (target.size() + 1 >= MAX_PATH) return Fail(Status::kCannotWrite, problem, L"a path too long: " + target);
        if (entry.folder) {
            if (!MakeFolders(target)) return Fail(Status::kCannotWrite, problem, L"a folder cannot be made: " + target);
            continue;
        }
        // An archive need not list a folder before its files, or at all, so each file's parent
        // folders are made here.
        const size_t slash = target.find_last_of(L'\\');
        if (slash != std::wstring::npos && !MakeFolders(target.substr(0, slash)))
            return Fail(Status::kCannotWrite, problem, L"a folder cannot be made: " + target);
        if (!WriteWhole(target, entry.data.data(), entry.data.size()))
            return Fail(Status::kCannotWrite, problem, L"a file cannot be written: " + target);
    }
    // Set on success alone. The path uses the constant's spelling even if the archive's differs in
    // case.
    if (templateFile) *templateFile = Join(folder, kTemplateFile);
    return Status::kInstalled;
}

}  // namespace rf::fxsieve
