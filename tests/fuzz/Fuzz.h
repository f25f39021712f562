// The fuzz program's side that targets see: one target per reader of outside input, its seeds,
// and what it does with one input. docs/fuzzing.md says how to add a target.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

namespace rf::fuzz {

using Bytes = std::vector<uint8_t>;

// What the program offers a target: where the sources are, a scratch folder and key of this run.
struct Session {
    std::wstring root;      // the source tree, with a trailing backslash (Windows form)
    std::wstring scratch;   // a folder of this run, with a trailing backslash
    std::wstring regKey;    // a key of this run under HKEY_CURRENT_USER, no trailing backslash
};

struct Target {
    const char* name;        // the command-line name
    const char* reader;      // what is fuzzed, for the listing
    size_t maxInput;         // mutations never grow an input past this many bytes
    int briefInputs;         // inputs of the suite's brief run
    // Once before the first input (may be null): state the inputs share, such as GDI+.
    void (*setUp)(const Session&);
    // The starting inputs: files from data/ and tests/, and what the writers of the format make.
    std::vector<Bytes> (*seeds)(const Session&);
    // Hands one input to the reader the way outside data reaches it (a file, a registry value,
    // an engine reply) and drives every operation that reads it. Must leave nothing behind that
    // changes how the next input is read.
    void (*run)(const Session&, const Bytes& input);
    // Once after the last input (may be null).
    void (*tearDown)(const Session&);
};

// Registers a target at start-up; one static object per target file.
class Registration {
public:
    explicit Registration(const Target& target);
};
const std::vector<Target>& Targets();

// A reader broke its contract on a valid call (wrote past a buffer, answered nonsense): thrown
// by a target, reported as a finding with its text.
struct Violation : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Helpers for targets.
Bytes ReadFileBytes(const std::wstring& path);
// The files of root-relative pattern ("data/Skinpack/*.xml"), sorted by name; none when the
// folder is missing.
std::vector<Bytes> ReadSeedFiles(const Session& session, const char* pattern);
// The files of each pattern in turn.
std::vector<Bytes> ReadSeedFiles(const Session& session, std::initializer_list<const char*> patterns);
bool WriteFileBytes(const std::wstring& path, const void* data, size_t size);
inline bool WriteFileBytes(const std::wstring& path, const Bytes& bytes) {
    return WriteFileBytes(path, bytes.data(), bytes.size());
}
Bytes ToBytes(const std::string& text);
// UTF-16LE code units, a byte-order mark first when asked.
Bytes Utf16Bytes(const std::wstring& text, bool bom);
void RemoveTree(const std::wstring& folder);
// Wine's WinINet takes time in proportion to an HTTP reply's header lines times their bytes, in
// its own parse inside HttpEndRequest and again whenever the headers are asked for: 15,000 lines
// of 165 KB take 4.4 s of processor time. That is Wine's cost, not a reader's, so the targets
// that hand a whole reply to WinINet leave out replies past 16 Mi of this product (about 30 ms).
bool HeadersTooCostlyForWine(const Bytes& reply);

// A REG_SZ under the user's community key (the service clients' configuration); the values
// removed again.
bool SetCommunityValue(const wchar_t* name, const wchar_t* text);
void DeleteCommunityValues(std::initializer_list<const wchar_t*> names);

// Registry values packed into one input: records of a type byte, a 16-bit little-endian length
// and the data; the value names are "0", "1", ... in order.
struct RegRecord {
    DWORD type;
    Bytes data;
};
std::vector<RegRecord> UnpackRegRecords(const Bytes& input, size_t first, size_t maxRecords);
void PackRegRecord(Bytes* out, DWORD type, const void* data, size_t size);
// Writes the records as values of the key (made when missing), after deleting its values.
void WriteRegRecords(HKEY root, const std::wstring& key, const std::vector<RegRecord>& records);

}  // namespace rf::fuzz
