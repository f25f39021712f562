// Cost of one language-table lookup with the parsed files kept, against a lookup that has to
// parse them (a fresh table), for language files of 2,000 entries each.
#include "core/LangStringTable.h"

#include "platform/base/Unique.h"

#include <objbase.h>

#include <cstdio>
#include <string>

namespace {

const int kEntries = 2000;

// Writes ids numbered 0000 to 1999 under the prefix and returns false if the file cannot be
// created or is written short. Each text begins with "Text", which the checks in main count on.
bool WriteLanguageFile(const std::wstring& path, const char* prefix) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<content>\r\n";
    char line[160];
    for (int i = 0; i < kEntries; ++i) {
        snprintf(line, sizeof(line), "  <IDS_%s_%04d>Text number %d of the %s language file.</IDS_%s_%04d>\r\n", prefix,
                 i, i, prefix, prefix, i);
        xml += line;
    }
    xml += "</content>\r\n";
    // Opened without sharing, so the handle has to close, as it does on return, before a table can
    // read the file.
    rf::UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                      nullptr));
    DWORD written = 0;
    return file && ::WriteFile(file.get(), xml.data(), static_cast<DWORD>(xml.size()), &written, nullptr) &&
           written == xml.size();
}

double Seconds(LARGE_INTEGER from, LARGE_INTEGER to) {
    LARGE_INTEGER frequency;
    ::QueryPerformanceFrequency(&frequency);
    return static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Ids of both files in turn, so half the lookups pass common.xml to reach Reelforge.xml.
std::wstring IdFor(int i) {
    wchar_t id[32];
    // 7919 has no factor in common with 2000, so 2000 successive values of i reach each number
    // once, in scattered order. For example, i = 1 gives IDS_RF_1919 and i = 2 gives
    // IDS_COMMON_1838.
    swprintf(id, 32, i % 2 ? L"IDS_RF_%04d" : L"IDS_COMMON_%04d", (i * 7919) % kEntries);
    return id;
}

}  // namespace

int main() {
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + L"rf-lang-bench\\";
    ::CreateDirectoryW(folder.c_str(), nullptr);
    if (!WriteLanguageFile(folder + L"common.xml", "COMMON") || !WriteLanguageFile(folder + L"Reelforge.xml", "RF")) {
        fprintf(stderr, "cannot write the language files\n");
        return 1;
    }

    const int cachedRuns = 20000;
    CLangStringTable table(folder.c_str(), 0);
    table.GetString(L"IDS_RF_0000");  // parses both files once
    LARGE_INTEGER t0, t1;
    ::QueryPerformanceCounter(&t0);
    // Counts texts that start with T across both loops, which proves the lookups really found
    // their entries.
    size_t found = 0;
    for (int i = 0; i < cachedRuns; ++i) found += table.GetString(IdFor(i).c_str())[0] == L'T';
    ::QueryPerformanceCounter(&t1);
    // The average includes building the id, which both loops do alike.
    const double cached = Seconds(t0, t1) / cachedRuns;

    // Far fewer runs are enough here, as each one parses 4,000 entries.
    const int freshRuns = 40;
    ::QueryPerformanceCounter(&t0);
    for (int i = 0; i < freshRuns; ++i) {
        // Built and destroyed inside the timed loop, so its setup and cleanup count too.
        CLangStringTable fresh(folder.c_str(), 0);
        found += fresh.GetString(IdFor(i).c_str())[0] == L'T';
    }
    ::QueryPerformanceCounter(&t1);
    const double parsed = Seconds(t0, t1) / freshRuns;

    printf("language files: 2 x %d entries\n", kEntries);
    printf("lookup with the cache:  %10.2f us (%d lookups)\n", cached * 1e6, cachedRuns);
    printf("lookup with a parse:    %10.2f us (%d lookups)\n", parsed * 1e6, freshRuns);
    printf("the cache is %.0f times cheaper\n", parsed / cached);
    // Both loops together must have found 20,040 texts; otherwise the times printed above do not
    // describe successful lookups.
    if (found != static_cast<size_t>(cachedRuns + freshRuns)) {
        fprintf(stderr, "some texts were not found\n");
        return 1;
    }

    ::DeleteFileW((folder + L"common.xml").c_str());
    ::DeleteFileW((folder + L"Reelforge.xml").c_str());
    ::RemoveDirectoryW(folder.c_str());
    ::CoUninitialize();
    return 0;
}
