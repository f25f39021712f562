// rf::ZipWriter: writes a ZIP archive file entry by entry, the way the module packs a template
// folder for upload (docs/zip.md). Data is deflated, or stored when deflating would not make it
// smaller; names are UTF-8 and flagged so; every entry carries the DOS time of its source. No
// password, no comment, no ZIP64: what does not fit the format's 32-bit fields (a file of 4 GiB,
// an archive growing past 4 GiB, more than 65,535 entries) is refused, and the archive stays
// whole without it. Not thread-safe: one thread at a time may use an archive.
#pragma once

#include <windows.h>

#include "platform/base/Unique.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rf {

class ZipWriter {
public:
    // The format's limits.
    static constexpr uint64_t kMaxFieldValue = 0xFFFFFFFEu;   // 0xFFFFFFFF marks ZIP64
    static constexpr size_t kMaxEntries = 0xFFFF;
    static constexpr size_t kMaxNameBytes = 0xFFFF;

    ZipWriter();
    // An archive that was not closed is no archive: its file is deleted.
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // Creates the archive file at path (an existing file is replaced). The failed call's
    // HRESULT_FROM_WIN32 when it cannot be created; E_UNEXPECTED when this writer is open already.
    HRESULT Create(LPCWSTR path);
    // Adds the content of the file source under name ('/' between the parts). On failure the
    // archive is as it was before the call: HRESULT_FROM_WIN32 of the failed call (the source
    // cannot be read), HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE) past a limit, E_INVALIDARG for an
    // empty name or one of more than 65,535 UTF-8 bytes.
    HRESULT AddFile(LPCWSTR name, LPCWSTR source);
    // Adds a folder entry; a '/' is added to the name when it has none. lastWrite is the folder's
    // time (null: now).
    HRESULT AddFolder(LPCWSTR name, const FILETIME* lastWrite = nullptr);
    // Writes the central directory and closes the file. After a write failure (the disk full)
    // the file is deleted and the failure returned.
    HRESULT Close();

    bool IsOpen() const { return static_cast<bool>(m_file); }
    size_t GetEntryCount() const { return m_entries.size(); }

private:
    struct Entry {
        std::string name;
        uint16_t method;
        uint16_t time;
        uint16_t date;
        uint32_t crc;
        uint32_t packedSize;
        uint32_t size;
        uint32_t offset;
        uint32_t attributes;
    };
    struct Deflater;

    uint64_t Position() const { return m_written + m_buffer.size(); }
    void Put(const void* data, size_t size);
    bool Flush();
    bool TruncateTo(uint64_t position);
    bool PatchAt(uint64_t position, const void* data, size_t size);
    static void FillSharedFields(const Entry& entry, uint8_t* at);
    static void FillLocalHeader(const Entry& entry, uint8_t* header);
    void PutLocalHeader(const Entry& entry);
    HRESULT Fail(HRESULT hr);
    HRESULT Refuse(uint64_t entryStart, HRESULT hr);
    HRESULT CopyStored(HANDLE source, Entry* entry, uint64_t limit);
    bool LooksIncompressible(const uint8_t* data, size_t size);

    UniqueHandle m_file;
    std::wstring m_path;
    std::vector<uint8_t> m_buffer;   // what is not yet written, from m_written on
    uint64_t m_written = 0;
    HRESULT m_failure = S_OK;        // a write failure leaves the file unusable
    std::vector<Entry> m_entries;
    std::vector<uint8_t> m_input;
    std::vector<uint8_t> m_output;
    std::unique_ptr<Deflater> m_deflater;
    std::unique_ptr<Deflater> m_probe;      // the fastest level, for the look at a file's start
    std::vector<uint8_t> m_probeOutput;
};

}  // namespace rf
