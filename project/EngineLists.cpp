#include "project/EngineLists.h"

#include "platform/base/Result.h"

#include <new>
#include <vector>

namespace {

// The engine's contract speaks of a table of 256 places; a longer list gets as many as it needs.
constexpr size_t kMinTableEntries = 256;

}  // namespace

int GetCurrentItemRecordFlag(IOXUMenuAuthoring* menu) {
    if (!menu) return 0;
    LONGLONG current = -1;
    LONGLONG page = -1;
    if (FAILED(menu->GetCurrentPage(&current, &page))) return 0;
    MenuPageInfo info;
    menu->GetPageInfo(current, page, &info, 0);
    return static_cast<int>(info.dwPageFlag);
}

BOOL AppendEngineFileList(IOXUEngine* engine, LPCWSTR path) {
    if (!engine) return FALSE;
    const LONG count = engine->GetFileCount();
    // With no count to trust, a new list would replace entries nobody read.
    if (count < 0) return FALSE;

    const size_t n = static_cast<size_t>(count);
    std::vector<WCHAR> buffers;
    std::vector<LPCWSTR> table;
    try {
        buffers.assign((n + 1) * MAX_PATH, L'\0');
        table.assign(n + 1 > kMinTableEntries ? n + 1 : kMinTableEntries, nullptr);
    } catch (const std::bad_alloc&) {
        return FALSE;  // an absurd count
    }
    for (size_t i = 0; i < n; ++i) {
        LPWSTR entry = &buffers[i * MAX_PATH];
        engine->GetFileEntry(static_cast<LONG>(i), entry, MAX_PATH);
        table[i] = entry;
    }
    LPWSTR added = &buffers[n * MAX_PATH];
    rf::CopyBounded(added, MAX_PATH, path);
    table[n] = added;
    return SUCCEEDED(engine->SetFileList(count + 1, table.data())) ? TRUE : FALSE;
}
