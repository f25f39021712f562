// The engine's event-8 record during a clip import (a request for a music file's information):
// a 32-bit tag, then a path of at most 260 characters. The page asks the music agent only about a
// whole path that ends within the record, and never reads past it.
#include "tests/fuzz/Fuzz.h"

#include "panels/import/ImportTitlePanel.h"

#include <cstring>
#include <cwchar>
#include <algorithm>

namespace rf::fuzz {
namespace {

constexpr size_t kRecordBytes = sizeof(DWORD) + MAX_PATH * sizeof(WCHAR);

Bytes Record(DWORD tag, const std::wstring& path) {
    Bytes bytes(kRecordBytes, 0);
    memcpy(bytes.data(), &tag, sizeof(tag));
    memcpy(bytes.data() + sizeof(tag), path.data(), std::min(path.size(), size_t(MAX_PATH)) * sizeof(WCHAR));
    return bytes;
}

std::vector<Bytes> Seeds(const Session&) {
    return {Record(1, L"C:\\Music\\song.wav"), Record(2, L"C:\\a.wav"), Record(1, std::wstring(259, L'x')),
            Record(1, std::wstring(260, L'y')), Record(1, L"")};
}

// The input is the record as the engine hands it: exactly the record's size, the rest of a short
// input filled with a character that never ends a path, so a reader looking past the record
// would run into the next page.
void Run(const Session&, const Bytes& input) {
    Bytes record(kRecordBytes, 0x41);
    memcpy(record.data(), input.data(), std::min(input.size(), kRecordBytes));
    WCHAR path[MAX_PATH];
    const BOOL ok = CImportTitlePanel::ReadAudioFileInfoRequest(record.data(), path);
    DWORD tag = 0;
    memcpy(&tag, record.data(), sizeof(tag));
    std::wstring expected;
    bool whole = false;
    for (size_t i = 0; i < MAX_PATH; ++i) {
        WCHAR ch;
        memcpy(&ch, record.data() + sizeof(DWORD) + i * sizeof(WCHAR), sizeof(ch));
        if (ch == L'\0') {
            whole = true;
            break;
        }
        expected += ch;
    }
    if (ok != (tag == 1 && whole)) throw Violation("answered for a record it should have refused, or the other way");
    if (ok && expected != path) throw Violation("the path is not the record's");
    if (!ok && path[0] != L'\0') throw Violation("a refused record left a path");
}

const Registration kTarget({"audioinforequest", "CImportTitlePanel::ReadAudioFileInfoRequest", kRecordBytes + 64, 300,
                            nullptr, &Seeds, &Run, nullptr});

}  // namespace
}  // namespace rf::fuzz
