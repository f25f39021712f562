// The title list's missing-clip record during a project load: a 32-bit title number, engine
// bytes, then at byte 12 a path of at most 260 characters. The page looks only for a whole path
// that ends within the record, and never reads past it.
#include "tests/fuzz/Fuzz.h"

#include "panels/import/ImportTitlePanel.h"
#include "project/EngineRecords.h"

#include <algorithm>
#include <cstring>

namespace rf::fuzz {
namespace {

constexpr size_t kRecordBytes = sizeof(OXUMissingClipRecord);
constexpr size_t kPathOffset = offsetof(OXUMissingClipRecord, wszPath);

Bytes Record(DWORD title, const std::wstring& path) {
    Bytes bytes(kRecordBytes, 0);
    memcpy(bytes.data(), &title, sizeof(title));
    memcpy(bytes.data() + kPathOffset, path.data(), std::min(path.size(), size_t(MAX_PATH)) * sizeof(WCHAR));
    return bytes;
}

std::vector<Bytes> Seeds(const Session&) {
    return {Record(0, L"C:\\Clips\\a.mpg"), Record(7, L"D:\\b.mpg|0003"), Record(2, std::wstring(259, L'x')),
            Record(1, std::wstring(260, L'y')), Record(0xFFFFFFFF, L"")};
}

// The record as the engine hands it, exactly its size; the rest of a short input is a character
// that never ends a path, so a reader looking past the record would run into the next page.
void Run(const Session&, const Bytes& input) {
    Bytes record(kRecordBytes, 0x41);
    memcpy(record.data(), input.data(), std::min(input.size(), kRecordBytes));
    UINT title = 0;
    WCHAR path[MAX_PATH];
    const BOOL ok = CImportTitlePanel::ReadMissingClipRecord(record.data(), &title, path);
    DWORD number = 0;
    memcpy(&number, record.data(), sizeof(number));
    std::wstring expected;
    bool whole = false;
    for (size_t i = 0; i < MAX_PATH && !whole; ++i) {
        WCHAR ch;
        memcpy(&ch, record.data() + kPathOffset + i * sizeof(WCHAR), sizeof(ch));
        if (ch == L'\0') whole = true;
        else expected += ch;
    }
    if (title != number) throw Violation("the title number is not the record's");
    if (ok != whole) throw Violation("answered for a record it should have refused, or the other way");
    if (ok && expected != path) throw Violation("the path is not the record's");
    if (!ok && path[0] != L'\0') throw Violation("a refused record left a path");
}

const Registration kTarget({"missingcliprecord", "CImportTitlePanel::ReadMissingClipRecord", kRecordBytes + 64, 300,
                            nullptr, &Seeds, &Run, nullptr});

}  // namespace
}  // namespace rf::fuzz
