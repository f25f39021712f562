/*
 * Writes a ZIP archive front to back through one output buffer: local header, name and data for
 * each entry, then the central directory and end record. Create must come first and Close last;
 * between them AddFile and AddFolder append entries and remember them for the directory. A file's
 * header goes out provisional and is patched once its method, CRC and sizes are known. A rejected
 * entry is cut off again and the archive stays usable, but a failed write to the archive sticks in
 * m_failure and later calls return it. An archive that is never closed, or closes with a failure,
 * is deleted.
 */
#include "platform/zip/ZipWriter.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace rf {
namespace {

constexpr uint32_t kLocalSignature = 0x04034B50;
constexpr uint32_t kCentralSignature = 0x02014B50;
constexpr uint32_t kEndSignature = 0x06054B50;
constexpr size_t kLocalHeaderSize = 30;
constexpr uint16_t kVersion = 20;            // 2.0: deflate and folders; made on MS-DOS attributes
// Flag bit 11 tells readers that names are UTF-8, so it must stay in step with EncodeName.
constexpr uint16_t kUtf8Name = 0x0800;
constexpr uint16_t kStored = 0;
constexpr uint16_t kDeflated = 8;
constexpr size_t kBufferBytes = 1u << 20;    // writes and reads in large pieces: Wine's calls are dear
constexpr size_t kDeflateOutBytes = 256u << 10;
// How much of a file's start tells whether it is worth deflating (at least a piece this large).
constexpr size_t kProbeBytes = 16u << 10;
// The DOS attributes an entry keeps: read-only, hidden, system, folder, archive.
constexpr DWORD kKeptAttributes = 0x37;

// Low byte first, as ZIP fields require, and byte by byte, so p needs no alignment. Put32 of
// 0x04034B50 gives 50 4B 03 04.
void Put16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
    Put16(p, v & 0xFFFF);
    Put16(p + 2, v >> 16);
}

// An error code of 0 becomes E_FAIL, because HRESULT_FROM_WIN32(0) is S_OK and the failure would
// pass for success. Call it before any other API call can replace the error.
HRESULT LastError() {
    const DWORD error = ::GetLastError();
    return error ? HRESULT_FROM_WIN32(error) : E_FAIL;
}

HRESULT TooLarge() { return HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE); }

// The local time of utc in DOS form; a time DOS cannot hold (before 1980) becomes 1980-01-01.
void ToDosTime(const FILETIME& utc, uint16_t* date, uint16_t* time) {
    FILETIME local;
    WORD d = 0, t = 0;
    // The results go through d and t so that the outputs are set only when both conversions
    // succeed. A DOS date holds the year since 1980 from bit 9, the month from bit 5 and the day
    // from bit 0, so the fallback below is 33: year 0, month 1, day 1.
    if (::FileTimeToLocalFileTime(&utc, &local) && ::FileTimeToDosDateTime(&local, &d, &t)) {
        *date = d;
        *time = t;
        return;
    }
    *date = (1 << 5) | 1;
    *time = 0;
}

// Converts an entry name to UTF-8 and gives a folder its closing slash, which marks it as a folder
// to ZIP readers. The limit applies to bytes after the slash is added, not to characters: a folder
// "café" has 4 characters but takes 6 bytes.
HRESULT EncodeName(LPCWSTR name, bool folder, std::string* out) {
    if (!name || !*name) return E_INVALIDARG;
    const int wide = static_cast<int>(wcslen(name));
    // WC_ERR_INVALID_CHARS makes an unpaired surrogate fail with 0 bytes instead of being replaced
    // silently. The explicit length keeps the terminator out of the count.
    const int bytes = ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, name, wide, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return E_INVALIDARG;
    out->assign(static_cast<size_t>(bytes), '\0');
    ::WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, name, wide, &(*out)[0], bytes, nullptr, nullptr);
    if (folder && out->back() != '/') out->push_back('/');
    return out->size() > ZipWriter::kMaxNameBytes ? E_INVALIDARG : S_OK;
}

}  // namespace

// One raw-deflate stream, reset for every entry.
struct ZipWriter::Deflater {
    // zlib's internal state points back to this struct, so it must not be copied or moved once
    // initialised.
    z_stream stream = {};
    bool ready = false;
    ~Deflater() {
        if (ready) deflateEnd(&stream);
    }
    // Made on first use at that level, then reset for each entry.
    bool Start(int level) {
        // The level counts only on the first call; a reset keeps the old one. That is why the
        // probe and the real compression each have a Deflater of their own.
        if (ready) return deflateReset(&stream) == Z_OK;
        // Negative window bits give raw deflate without zlib's header and checksum, the form ZIP
        // entries need.
        ready = deflateInit2(&stream, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK;
        return ready;
    }
};

// Defined here rather than inline because destroying the Deflater members needs the complete type.
ZipWriter::ZipWriter() = default;

ZipWriter::~ZipWriter() {
    if (!m_file) return;
    // The file was opened without sharing, so our own handle must be closed before the delete can
    // succeed.
    m_file.reset();
    ::DeleteFileW(m_path.c_str());
}

HRESULT ZipWriter::Create(LPCWSTR path) {
    if (m_file) return E_UNEXPECTED;
    if (!path || !*path) return E_INVALIDARG;
    UniqueHandle file(::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return LastError();
    m_file = std::move(file);
    m_path = path;
    m_buffer.clear();
    // Put flushes at kBufferBytes, so the buffer is always shorter than that beforehand; the extra
    // room takes one full piece of deflate output without reallocating.
    m_buffer.reserve(kBufferBytes + kDeflateOutBytes);
    m_written = 0;
    m_failure = S_OK;
    m_entries.clear();
    return S_OK;
}

// Reports nothing itself: after a failure it drops the data, and callers check m_failure when it
// matters.
void ZipWriter::Put(const void* data, size_t size) {
    if (FAILED(m_failure) || size == 0) return;
    const auto* bytes = static_cast<const uint8_t*>(data);
    m_buffer.insert(m_buffer.end(), bytes, bytes + size);
    if (m_buffer.size() >= kBufferBytes) Flush();
}

// Always empties the whole buffer on success. Since a header is added by a single Put, it lies
// either entirely in the buffer or entirely in the file, and PatchAt relies on that.
bool ZipWriter::Flush() {
    if (FAILED(m_failure)) return false;
    size_t done = 0;
    while (done < m_buffer.size()) {
        // WriteFile takes a 32-bit count, so a very large buffer goes out in pieces of at most 1
        // GiB.
        const DWORD piece = static_cast<DWORD>(std::min<size_t>(m_buffer.size() - done, 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(m_file.get(), m_buffer.data() + done, piece, &written, nullptr) || written == 0) {
            m_failure = LastError();
            return false;
        }
        done += written;
    }
    m_written += m_buffer.size();
    m_buffer.clear();
    return true;
}

// Drops everything from an archive position on. Positions count the bytes in the file plus those
// buffered: with 1000 written and 300 buffered, cutting to 1100 keeps 100 buffered bytes, while
// cutting to 900 empties the buffer and shortens the file.
bool ZipWriter::TruncateTo(uint64_t position) {
    if (FAILED(m_failure)) return false;
    if (position >= m_written) {
        m_buffer.resize(static_cast<size_t>(position - m_written));
        return true;
    }
    m_buffer.clear();
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(position);
    // SetEndOfFile cuts at the file pointer, so the move comes first; it also leaves the pointer
    // where the next Flush must write.
    if (!::SetFilePointerEx(m_file.get(), at, nullptr, FILE_BEGIN) || !::SetEndOfFile(m_file.get())) {
        m_failure = LastError();
        return false;
    }
    m_written = position;
    return true;
}

// Overwrites bytes that already exist and never extends the archive; position + size must not pass
// its current end.
bool ZipWriter::PatchAt(uint64_t position, const void* data, size_t size) {
    if (FAILED(m_failure)) return false;
    if (position >= m_written) {
        std::memcpy(m_buffer.data() + (position - m_written), data, size);
        return true;
    }
    // Written already: over the old bytes, then back to the end.
    if (!Flush()) return false;
    // On a synchronous handle the OVERLAPPED offset picks where to write, but the file pointer
    // still moves to the end of that write. Without the move back to m_written, the next Flush
    // would overwrite entry data.
    OVERLAPPED at = {};
    at.Offset = static_cast<DWORD>(position);
    at.OffsetHigh = static_cast<DWORD>(position >> 32);
    DWORD written = 0;
    LARGE_INTEGER end;
    end.QuadPart = static_cast<LONGLONG>(m_written);
    if (!::WriteFile(m_file.get(), data, static_cast<DWORD>(size), &written, &at) || written != size ||
        !::SetFilePointerEx(m_file.get(), end, nullptr, FILE_BEGIN)) {
        m_failure = LastError();
        return false;
    }
    return true;
}

// The fields the local header and the central record share, in the same order: version
// needed, flags, method, time, date, CRC, sizes, name length and extra length.
void ZipWriter::FillSharedFields(const Entry& entry, uint8_t* at) {
    Put16(at, kVersion);
    Put16(at + 2, kUtf8Name);
    Put16(at + 4, entry.method);
    Put16(at + 6, entry.time);
    Put16(at + 8, entry.date);
    Put32(at + 10, entry.crc);
    Put32(at + 14, entry.packedSize);
    Put32(at + 18, entry.size);
    Put16(at + 22, static_cast<uint32_t>(entry.name.size()));
    Put16(at + 24, 0);   // no extra field
}

void ZipWriter::FillLocalHeader(const Entry& entry, uint8_t* header) {
    Put32(header, kLocalSignature);
    FillSharedFields(entry, header + 4);
}

void ZipWriter::PutLocalHeader(const Entry& entry) {
    uint8_t header[kLocalHeaderSize];
    FillLocalHeader(entry, header);
    Put(header, sizeof(header));
    Put(entry.name.data(), entry.name.size());
}

// The first failure wins, so the caller learns the cause and not a consequence.
HRESULT ZipWriter::Fail(HRESULT hr) {
    if (SUCCEEDED(m_failure)) m_failure = hr;
    return m_failure;
}

// Undoes a half-written entry by cutting back to its start. If the cut itself fails, the archive
// is broken and that failure is returned instead of hr.
HRESULT ZipWriter::Refuse(uint64_t entryStart, HRESULT hr) {
    if (!TruncateTo(entryStart)) return m_failure;
    return hr;
}

// The stored copy of a source whose deflated form came out no smaller: read again from its start.
HRESULT ZipWriter::CopyStored(HANDLE source, Entry* entry, uint64_t limit) {
    LARGE_INTEGER zero = {};
    if (!::SetFilePointerEx(source, zero, nullptr, FILE_BEGIN)) return LastError();
    uLong crc = crc32(0L, Z_NULL, 0);
    uint64_t copied = 0;
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(source, m_input.data(), static_cast<DWORD>(m_input.size()), &got, nullptr)) return LastError();
        if (got == 0) break;
        copied += got;
        // A file that has grown stops here before the extra piece is written; the size comparison
        // below then rejects it.
        if (copied > limit) break;
        crc = crc32(crc, m_input.data(), got);
        Put(m_input.data(), got);
        if (FAILED(m_failure)) return m_failure;
    }
    // The file changed between the two readings: neither copy is the file.
    if (copied != entry->size || crc != entry->crc) return HRESULT_FROM_WIN32(ERROR_FILE_INVALID);
    return S_OK;
}

// The quick look at a file's start: deflated at the fastest level, it comes out no smaller.
bool ZipWriter::LooksIncompressible(const uint8_t* data, size_t size) {
    if (!m_probe) m_probe = std::make_unique<Deflater>();
    // If the probe cannot start, the answer is false and the file is simply deflated in the normal
    // way.
    if (!m_probe->Start(Z_BEST_SPEED)) return false;
    z_stream& z = m_probe->stream;
    // deflateBound covers the worst case, so the single Z_FINISH call can end the stream. For a
    // 16,384-byte probe, 16,384 or more bytes of output mean storing.
    m_probeOutput.resize(deflateBound(&z, static_cast<uLong>(size)) + 64);
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = static_cast<uInt>(size);
    z.next_out = m_probeOutput.data();
    z.avail_out = static_cast<uInt>(m_probeOutput.size());
    return deflate(&z, Z_FINISH) == Z_STREAM_END && z.total_out >= size;
}

HRESULT ZipWriter::AddFile(LPCWSTR name, LPCWSTR source) {
    if (!m_file) return E_UNEXPECTED;
    if (FAILED(m_failure)) return m_failure;
    Entry entry = {};
    const HRESULT named = EncodeName(name, false, &entry.name);
    if (FAILED(named)) return named;
    if (!source || !*source) return E_INVALIDARG;
    if (m_entries.size() >= kMaxEntries) return TooLarge();

    // Other programs may keep writing to the source while it is read, which is why the size is
    // checked again during the loop and CopyStored compares the CRC.
    UniqueHandle file(::CreateFileW(source, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file) return LastError();
    BY_HANDLE_FILE_INFORMATION info;
    if (!::GetFileInformationByHandle(file.get(), &info)) return LastError();
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return E_INVALIDARG;
    const uint64_t size = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    // Sizes and offsets are cast to 32-bit fields later; this early test spares reading a file
    // that cannot fit.
    if (size > kMaxFieldValue) return TooLarge();
    const uint64_t start = Position();
    if (start > kMaxFieldValue) return TooLarge();

    entry.method = kDeflated;
    ToDosTime(info.ftLastWriteTime, &entry.date, &entry.time);
    entry.offset = static_cast<uint32_t>(start);
    // A read-only, NTFS-compressed file (0x801) is recorded as 0x21: read-only plus archive.
    entry.attributes = (info.dwFileAttributes & kKeptAttributes) | FILE_ATTRIBUTE_ARCHIVE;
    // CRC and sizes are still zero here. The later patch replaces only the 30 fixed bytes, so the
    // name must not change after this.
    PutLocalHeader(entry);
    const uint64_t dataStart = Position();

    if (!m_deflater) m_deflater = std::make_unique<Deflater>();
    if (!m_deflater->Start(Z_DEFAULT_COMPRESSION)) return Refuse(start, E_OUTOFMEMORY);
    z_stream& z = m_deflater->stream;
    m_input.resize(kBufferBytes);
    m_output.resize(kDeflateOutBytes);

    // The file is read to its end, whatever size it had when opened.
    uLong crc = crc32(0L, Z_NULL, 0);
    uint64_t read = 0;
    int pieces = 0;
    bool storing = false;
    for (;;) {
        DWORD got = 0;
        // LastError is evaluated before Refuse runs, so the rollback's own API calls cannot
        // replace the read error.
        if (!::ReadFile(file.get(), m_input.data(), static_cast<DWORD>(m_input.size()), &got, nullptr))
            return Refuse(start, LastError());
        read += got;
        if (read > kMaxFieldValue) return Refuse(start, TooLarge());
        if (got) ++pieces;
        crc = crc32(crc, m_input.data(), got);
        // Decided on the first piece only, before anything has been deflated, so an entry never
        // mixes stored and deflated data. Files shorter than 16 KiB skip the probe.
        if (pieces == 1 && got >= kProbeBytes) storing = LooksIncompressible(m_input.data(), kProbeBytes);
        if (storing) {
            // Judged by its start: a photo or an archive is stored without deflating it whole.
            Put(m_input.data(), got);
            if (FAILED(m_failure)) return m_failure;
            if (got == 0) break;
            continue;
        }
        // The empty read at the end of the file supplies the Z_FINISH call that closes the stream.
        const int mode = got == 0 ? Z_FINISH : Z_NO_FLUSH;
        z.next_in = m_input.data();
        z.avail_in = got;
        for (;;) {
            z.next_out = m_output.data();
            z.avail_out = static_cast<uInt>(m_output.size());
            const int result = deflate(&z, mode);
            if (result == Z_STREAM_ERROR) return Refuse(start, E_FAIL);
            Put(m_output.data(), m_output.size() - z.avail_out);
            if (FAILED(m_failure)) return m_failure;
            // Without finishing, spare output room means all input was consumed. If the output
            // filled exactly, one more call may return Z_BUF_ERROR with nothing produced; that is
            // harmless and ends the loop here. When finishing, only Z_STREAM_END will do.
            if (mode == Z_FINISH ? result == Z_STREAM_END : z.avail_out != 0) break;
        }
        if (got == 0) break;
    }
    entry.crc = static_cast<uint32_t>(crc);
    entry.size = static_cast<uint32_t>(read);
    // Includes bytes still buffered. An empty file deflates to 2 bytes, so 2 >= 0 sends it to the
    // stored branch with no data.
    uint64_t packed = Position() - dataStart;
    if (storing) {
        entry.method = kStored;
    } else if (packed >= read) {
        // Deflate did not help (pictures, archives, an empty file): the bytes as they are.
        if (!TruncateTo(dataStart)) return m_failure;
        entry.method = kStored;
        // The final empty read left m_input untouched, so a file that came in one piece needs no
        // second reading. With more pieces, the earlier ones have been overwritten.
        if (pieces <= 1) {
            // Still in the input buffer from the one reading.
            Put(m_input.data(), static_cast<size_t>(read));
            if (FAILED(m_failure)) return m_failure;
        } else {
            const HRESULT copied = CopyStored(file.get(), &entry, read);
            // A failed archive write is tested first because rollback is pointless then; a source
            // error alone still lets the entry be cut off.
            if (FAILED(m_failure)) return m_failure;
            if (FAILED(copied)) return Refuse(start, copied);
        }
        packed = read;
    }
    // The next entry's offset and the directory's must fit their fields too.
    if (Position() > kMaxFieldValue) return Refuse(start, TooLarge());
    entry.packedSize = static_cast<uint32_t>(packed);

    // The header again, now that the method, the CRC and the sizes are known.
    uint8_t header[kLocalHeaderSize];
    FillLocalHeader(entry, header);
    if (!PatchAt(start, header, sizeof(header))) return m_failure;
    // Listed only once complete, so the central directory never points to a rejected entry.
    m_entries.push_back(std::move(entry));
    return S_OK;
}

HRESULT ZipWriter::AddFolder(LPCWSTR name, const FILETIME* lastWrite) {
    if (!m_file) return E_UNEXPECTED;
    if (FAILED(m_failure)) return m_failure;
    Entry entry = {};
    const HRESULT named = EncodeName(name, true, &entry.name);
    if (FAILED(named)) return named;
    if (m_entries.size() >= kMaxEntries) return TooLarge();
    const uint64_t start = Position();
    // The full size is known beforehand, so the limit is tested before writing and no rollback is
    // needed: "docs/" takes 30 + 5 = 35 bytes.
    if (start + kLocalHeaderSize + entry.name.size() > kMaxFieldValue) return TooLarge();
    FILETIME now;
    if (!lastWrite) {
        ::GetSystemTimeAsFileTime(&now);
        lastWrite = &now;
    }
    ToDosTime(*lastWrite, &entry.date, &entry.time);
    entry.method = kStored;
    entry.offset = static_cast<uint32_t>(start);
    entry.attributes = FILE_ATTRIBUTE_DIRECTORY;
    // Final at once: a folder has no data, so its zero CRC and sizes are already right.
    PutLocalHeader(entry);
    if (FAILED(m_failure)) return m_failure;
    m_entries.push_back(std::move(entry));
    return S_OK;
}

HRESULT ZipWriter::Close() {
    if (!m_file) return E_UNEXPECTED;
    const uint64_t directoryStart = Position();
    // The failure is only recorded; the Puts below then do nothing, and the common exit closes and
    // deletes the file.
    if (directoryStart > kMaxFieldValue) Fail(TooLarge());
    for (const Entry& e : m_entries) {
        if (FAILED(m_failure)) break;
        uint8_t record[46];
        Put32(record, kCentralSignature);
        Put16(record + 4, kVersion);   // made by
        // The record has a version field of its own in front, so the shared fields start at 6
        // here, against 4 in the local header.
        FillSharedFields(e, record + 6);
        Put16(record + 32, 0);   // no comment
        Put16(record + 34, 0);   // disk 0
        Put16(record + 36, 0);   // binary: nothing told
        Put32(record + 38, e.attributes);
        Put32(record + 42, e.offset);
        Put(record, sizeof(record));
        Put(e.name.data(), e.name.size());
    }
    const uint64_t directorySize = Position() - directoryStart;
    if (directorySize > kMaxFieldValue) Fail(TooLarge());
    uint8_t end[22];
    Put32(end, kEndSignature);
    Put16(end + 4, 0);
    Put16(end + 6, 0);
    // The count appears twice, for this disk and for the whole archive; with a single disk they
    // are equal.
    Put16(end + 8, static_cast<uint32_t>(m_entries.size()));
    Put16(end + 10, static_cast<uint32_t>(m_entries.size()));
    Put32(end + 12, static_cast<uint32_t>(directorySize));
    Put32(end + 16, static_cast<uint32_t>(directoryStart));
    Put16(end + 20, 0);   // no archive comment
    Put(end, sizeof(end));
    Flush();
    // Taken after the last Flush, which may be the first real write of a small archive and so the
    // first to fail.
    const HRESULT result = m_failure;
    // Closing comes before the delete for the sharing reason, and an empty m_file also keeps the
    // destructor from deleting a finished archive and lets Create be called again.
    m_file.reset();
    m_entries.clear();
    if (FAILED(result)) ::DeleteFileW(m_path.c_str());
    return result;
}

}  // namespace rf
