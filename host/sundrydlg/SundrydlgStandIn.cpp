// The recorded-TV converter of "Sundrydlg.dll" as the tests and the demo host use it. It writes
// real output files beside the recording:
// - without a description, one output: the recording copied under the extension ".mpg", with the
//   recording's media-information description ("<recording>.mediainfo") copied beside it, so the
//   media-information stand-in reads the output as it reads the recording;
// - "<recording>.sundry" beside it (at most 4096 bytes of text, one instruction a line, '#' starts
//   a comment) names the outputs instead: "output=<suffix> <bytes>" writes
//   "<recording without its extension><suffix>" with that many bytes (at most 64 MiB), and a line
//   "fail" makes the conversion report failure, writing nothing.
#include "core/SundrydlgLibrary.h"

#include <oleauto.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace {

constexpr size_t kDescriptionLimit = 4096;
constexpr unsigned long long kOutputLimit = 64ull << 20;

struct Converter : WtvConverterObject {
    std::vector<std::wstring> outputs;
};

std::wstring WithoutExtension(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/");
    const size_t dot = path.find_last_of(L'.');
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)) return path;
    return path.substr(0, dot);
}

bool ReadDescription(const std::wstring& path, std::string* text) {
    const HANDLE file = ::CreateFileW((path + L".sundry").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    char buffer[kDescriptionLimit];
    DWORD read = 0;
    const BOOL ok = ::ReadFile(file, buffer, sizeof(buffer), &read, nullptr);
    ::CloseHandle(file);
    if (!ok) return false;
    text->assign(buffer, read);
    return true;
}

bool WriteFilled(const std::wstring& path, unsigned long long bytes) {
    const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                      nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    std::vector<char> block(64 * 1024, 'R');
    bool ok = true;
    while (ok && bytes > 0) {
        const DWORD n = static_cast<DWORD>(bytes < block.size() ? bytes : block.size());
        DWORD written = 0;
        ok = ::WriteFile(file, block.data(), n, &written, nullptr) && written == n;
        bytes -= n;
    }
    ::CloseHandle(file);
    return ok;
}

std::wstring Widen(const std::string& text) {
    std::wstring out;
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (n <= 0) return out;
    out.resize(static_cast<size_t>(n));
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], n);
    return out;
}

int Convert(WtvConverterObject* object, const WtvConverterString* path, int) {
    auto* self = static_cast<Converter*>(object);
    self->outputs.clear();
    if (!path || !path->text || !*path->text) return 0;
    const std::wstring recording(path->text, ::SysStringLen(path->text));
    if (::GetFileAttributesW(recording.c_str()) == INVALID_FILE_ATTRIBUTES) return 0;
    const std::wstring stem = WithoutExtension(recording);

    std::string description;
    if (!ReadDescription(recording, &description)) {
        const std::wstring output = stem + L".mpg";
        if (!::CopyFileW(recording.c_str(), output.c_str(), FALSE)) return 0;
        const std::wstring facts = recording + L".mediainfo";
        if (::GetFileAttributesW(facts.c_str()) != INVALID_FILE_ATTRIBUTES)
            ::CopyFileW(facts.c_str(), (output + L".mediainfo").c_str(), FALSE);
        self->outputs.push_back(output);
        return 1;
    }
    size_t start = 0;
    while (start < description.size()) {
        size_t end = description.find('\n', start);
        if (end == std::string::npos) end = description.size();
        std::string line = description.substr(start, end - start);
        start = end + 1;
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
        if (line == "fail") {
            self->outputs.clear();
            return 0;
        }
        if (line.compare(0, 7, "output=") != 0) continue;
        const size_t space = line.find(' ', 7);
        if (space == std::string::npos) continue;
        const std::wstring suffix = Widen(line.substr(7, space - 7));
        const unsigned long long bytes = std::strtoull(line.c_str() + space + 1, nullptr, 10);
        // A suffix names a file beside the recording, never another folder.
        if (suffix.empty() || suffix.find_first_of(L"\\/:") != std::wstring::npos || bytes > kOutputLimit) continue;
        const std::wstring output = stem + suffix;
        if (!WriteFilled(output, bytes)) return 0;
        self->outputs.push_back(output);
    }
    return 1;
}

WtvConverterString* GetOutputPath(WtvConverterObject* object, WtvConverterString* out, UINT index) {
    auto* self = static_cast<Converter*>(object);
    if (!out) return nullptr;
    out->text = index < self->outputs.size() ? ::SysAllocString(self->outputs[index].c_str()) : nullptr;
    return out;
}

UINT GetOutputCount(WtvConverterObject* object) {
    return static_cast<UINT>(static_cast<Converter*>(object)->outputs.size());
}

void Destroy(WtvConverterObject* object) { delete static_cast<Converter*>(object); }

const WtvConverterTable kTable = {Destroy, Convert, GetOutputPath, GetOutputCount};

}  // namespace

extern "C" WtvConverterObject* CreateWTVConverterExport(int, void*, LPCWSTR) {
    auto* converter = new (std::nothrow) Converter;
    if (converter) converter->table = &kTable;
    return converter;
}

extern "C" void ReleaseWTVConverterExport(WtvConverterObject* converter) {
    if (converter) Destroy(converter);
}
