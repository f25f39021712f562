// Stand-in for the host's template-package installer (docs/fxsieve.md):
//   Fxsieve.exe "<package.qsm>" [/s]
// unpacks the package into the simulated engine's template library (the folder "Templates"
// beside this program, or the one RF_FXSIEVE_TEMPLATES names) and tells the host, which imports
// the template through IReelforge::ImportFile. Without /s a failure is shown in a message box;
// with it the installer shows nothing. The exit code is the Status of QsmPackage.h.
// RF_FXSIEVE_LOG names a file each run appends its parameters to, one line each (UTF-8).
#include "host/fxsieve/QsmPackage.h"

#include "platform/base/Unique.h"

#include <shellapi.h>

#include <string>

namespace {

using rf::fxsieve::Status;

std::wstring Environment(const wchar_t* name) {
    wchar_t value[MAX_PATH] = L"";
    const DWORD n = ::GetEnvironmentVariableW(name, value, MAX_PATH);
    return n > 0 && n < MAX_PATH ? value : L"";
}

std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH] = L"";
    const DWORD n = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return L"";
    std::wstring folder(path);
    folder.resize(folder.find_last_of(L'\\') + 1);
    return folder;
}

// What follows the program's name on the command line, as the caller wrote it.
std::wstring Parameters() {
    const wchar_t* line = ::GetCommandLineW();
    if (*line == L'"') {
        ++line;
        while (*line && *line != L'"') ++line;
        if (*line) ++line;
    } else {
        while (*line && *line != L' ' && *line != L'\t') ++line;
    }
    while (*line == L' ' || *line == L'\t') ++line;
    return line;
}

void AppendLog(const std::wstring& parameters) {
    const std::wstring log = Environment(L"RF_FXSIEVE_LOG");
    if (log.empty()) return;
    rf::UniqueHandle file(::CreateFileW(log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return;
    const std::wstring line = parameters + L"\r\n";
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), nullptr, 0,
                                            nullptr, nullptr);
    if (bytes <= 0) return;
    std::string utf8(static_cast<size_t>(bytes), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), &utf8[0], bytes, nullptr, nullptr);
    DWORD written = 0;
    ::WriteFile(file.get(), utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
}

// The host takes the template from here: WM_COPYDATA with the description's path.
bool TellHost(const std::wstring& templateFile) {
    const HWND host = ::FindWindowW(rf::fxsieve::kHostWindowClass, nullptr);
    if (!host) return false;
    COPYDATASTRUCT data = {};
    data.dwData = rf::fxsieve::kImportedCode;
    data.cbData = static_cast<DWORD>((templateFile.size() + 1) * sizeof(wchar_t));
    data.lpData = const_cast<wchar_t*>(templateFile.c_str());
    DWORD_PTR answer = 0;
    return ::SendMessageTimeoutW(host, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG, 30000,
                                 &answer) != 0;
}

int Finish(Status status, const std::wstring& problem, bool silent) {
    if (status != Status::kInstalled && !silent)
        ::MessageBoxW(nullptr, problem.c_str(), L"Fxsieve", MB_OK | MB_ICONERROR);
    return static_cast<int>(status);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    const std::wstring parameters = Parameters();
    AppendLog(parameters);

    int argc = 0;
    rf::UniqueLocal argvMemory(::CommandLineToArgvW(::GetCommandLineW(), &argc));
    wchar_t** argv = static_cast<wchar_t**>(argvMemory.get());
    std::wstring package;
    bool silent = false;
    bool extra = false;
    for (int i = 1; argv && i < argc; ++i) {
        if (_wcsicmp(argv[i], L"/s") == 0) silent = true;
        else if (package.empty()) package = argv[i];
        else extra = true;
    }
    if (package.empty() || extra) return Finish(Status::kBadArguments, L"Usage: Fxsieve.exe \"package.qsm\" [/s]", silent);

    std::wstring library = Environment(L"RF_FXSIEVE_TEMPLATES");
    if (library.empty()) library = ProgramFolder() + L"Templates";
    std::wstring templateFile;
    std::wstring problem;
    const Status status = rf::fxsieve::InstallPackage(package, library, &templateFile, &problem);
    if (status != Status::kInstalled) return Finish(status, problem, silent);
    if (!TellHost(templateFile)) return Finish(Status::kNoHost, L"The template was installed, but no host took it.", silent);
    return Finish(Status::kInstalled, L"", silent);
}
