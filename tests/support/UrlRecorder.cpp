// The recorder registered as the browser by BrowserRecorder: "rf_url_recorder LOG ADDRESS"
// appends the address and a line feed, as UTF-8, to the log file. The file is opened for appending
// under a retry, so two recorders started at once both get their line in.
#include <windows.h>
#include <shellapi.h>

#include <string>

int main() {
    int count = 0;
    LPWSTR* args = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!args || count < 3) return 2;
    std::wstring line = args[2];
    for (int i = 3; i < count; ++i) line += std::wstring(L" ") + args[i];
    line += L"\n";
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), nullptr, 0,
                                            nullptr, nullptr);
    std::string utf8(bytes > 0 ? static_cast<size_t>(bytes) : 0, '\0');
    if (bytes > 0)
        ::WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), &utf8[0], bytes, nullptr,
                              nullptr);
    for (int attempt = 0; attempt < 200; ++attempt) {
        HANDLE file = ::CreateFileW(args[1], FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            DWORD written = 0;
            const BOOL ok = ::WriteFile(file, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
            ::CloseHandle(file);
            ::LocalFree(args);
            return ok && written == utf8.size() ? 0 : 1;
        }
        ::Sleep(10);
    }
    ::LocalFree(args);
    return 1;
}
