// Menu-template packages for the tests: ZIP archives written here with zlib (stored or raw
// deflate entries), so a test says exactly what a package holds, damaged parts included.
// Link /usr/x86_64-w64-mingw32/lib/libz.a.
#pragma once

#include <windows.h>

#include "tests/support/Scratch.h"

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace rf::test {

// MakeQsm takes an entry's kind from its name alone: a name ending in '/' is stored whatever
// deflate says, and data given with it is still written.
struct QsmEntry {
    std::string name;     // as the archive spells it ('/' between parts); a trailing '/' is a folder
    std::string data;
    bool deflate = true;
};

namespace qsm_detail {
// Low byte first, as ZIP fields are; bits above the sixteenth are dropped, so 0x12345 is written
// as 45 23.
inline void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
// Low half first: 0x04034B50 becomes 50 4B 03 04, the "PK" mark a reader looks for.
inline void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
inline std::string Deflate(const std::string& data) {
    z_stream stream = {};
    // Negative window bits make zlib write raw deflate without its own header and checksum, which
    // is the form ZIP method 8 holds.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound needs the initialised stream and gives the worst case, so one Z_FINISH call has
    // room for everything. The extra bytes also keep the buffer non-empty.
    std::string out(deflateBound(&stream, static_cast<uLong>(data.size())) + 16, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}
}  // namespace qsm_detail

// The archive's bytes: local records, then the central directory and its end record.
inline std::vector<uint8_t> MakeQsm(const std::vector<QsmEntry>& entries) {
    using namespace qsm_detail;
    std::vector<uint8_t> out;
    // Grows beside the local records and is appended once they are all written, because it must
    // follow them.
    std::vector<uint8_t> directory;
    for (const QsmEntry& e : entries) {
        const bool folder = !e.name.empty() && e.name.back() == '/';
        const bool packed = e.deflate && !folder;
        const std::string body = packed ? Deflate(e.data) : e.data;
        // The checksum covers the unpacked data even for packed entries, since a reader checks it
        // after inflating.
        const uint32_t crc = static_cast<uint32_t>(
            crc32(0L, reinterpret_cast<const Bytef*>(e.data.data()), static_cast<uInt>(e.data.size())));
        // Taken before the header is written, so it points at the signature. A first entry "a/"
        // without data takes 30 + 2 bytes, so the second starts at 32.
        const uint32_t offset = static_cast<uint32_t>(out.size());
        Put32(out, 0x04034B50);
        Put16(out, 20);
        // No flags: the checksum and sizes stand in this header, so no descriptor follows the
        // data.
        Put16(out, 0);
        Put16(out, packed ? 8 : 0);
        Put32(out, 0);
        Put32(out, crc);
        Put32(out, static_cast<uint32_t>(body.size()));
        Put32(out, static_cast<uint32_t>(e.data.size()));
        Put16(out, static_cast<uint32_t>(e.name.size()));
        Put16(out, 0);
        out.insert(out.end(), e.name.begin(), e.name.end());
        out.insert(out.end(), body.begin(), body.end());

        Put32(directory, 0x02014B50);
        Put16(directory, 20);
        Put16(directory, 20);
        Put16(directory, 0);
        Put16(directory, packed ? 8 : 0);
        Put32(directory, 0);
        Put32(directory, crc);
        Put32(directory, static_cast<uint32_t>(body.size()));
        Put32(directory, static_cast<uint32_t>(e.data.size()));
        Put16(directory, static_cast<uint32_t>(e.name.size()));
        Put16(directory, 0);
        Put16(directory, 0);
        Put16(directory, 0);
        Put16(directory, 0);
        // 0x10 is the DOS directory attribute.
        Put32(directory, folder ? 0x10 : 0);
        Put32(directory, offset);
        directory.insert(directory.end(), e.name.begin(), e.name.end());
    }
    // Must be read before the directory is appended, while the size still marks its start.
    const uint32_t directoryOffset = static_cast<uint32_t>(out.size());
    out.insert(out.end(), directory.begin(), directory.end());
    Put32(out, 0x06054B50);
    Put16(out, 0);
    Put16(out, 0);
    // Entries on this disk, then entries in total: equal, as the archive is a single volume.
    Put16(out, static_cast<uint32_t>(entries.size()));
    Put16(out, static_cast<uint32_t>(entries.size()));
    Put32(out, static_cast<uint32_t>(directory.size()));
    Put32(out, directoryOffset);
    Put16(out, 0);
    return out;
}

inline bool WriteQsm(const std::wstring& path, const std::vector<QsmEntry>& entries) {
    const std::vector<uint8_t> bytes = MakeQsm(entries);
    return WriteBytes(path, bytes.data(), bytes.size());
}

// A package of one template in its own folder, as the template-sharing service hands them out.
inline std::vector<QsmEntry> TemplatePackage(const std::string& name) {
    // The thumbnail is 300 equal bytes, not a decodable image. Both files are packed by default;
    // the folder entry is stored.
    return {
        {name + "/", ""},
        {name + "/template.ini", "[Template]\r\nName=" + name + "\r\nButtons=4\r\n[Files]\r\nThumbnail=thumb.png\r\n"},
        {name + "/thumb.png", std::string(300, '\x5A')},
    };
}

}  // namespace rf::test
