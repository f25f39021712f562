/*
 * Swaps the machine-wide open commands of two URL schemes for a recorder program and reads back
 * what it logged. The constructor saves each scheme's default value before overwriting it, and the
 * destructor restores from those copies. In between, Opened parses the log afresh on each call,
 * and WaitForOpened polls it.
 */
#include "tests/support/BrowserRecorder.h"

namespace rf::test {

// m_log is built from m_folder, so m_folder must stay declared before it.
BrowserRecorder::BrowserRecorder() : m_log(m_folder / L"opened.txt") {
    const std::wstring command = std::wstring(L"\"") + RF_URL_RECORDER + L"\" \"" + m_log + L"\" \"%1\"";
    m_started = true;
    for (const wchar_t* scheme : {L"http", L"https"}) {
        Saved saved;
        saved.key = std::wstring(L"Software\\Classes\\") + scheme + L"\\shell\\open\\command";
        DWORD size = 0;
        // Asks only for type and size. RRF_NOEXPAND keeps environment variables in the text as
        // written, so the restored value matches the saved one.
        if (::RegGetValueW(HKEY_LOCAL_MACHINE, saved.key.c_str(), nullptr, RRF_RT_ANY | RRF_NOEXPAND, &saved.type,
                           nullptr, &size) == ERROR_SUCCESS) {
            saved.data.resize(size);
            if (::RegGetValueW(HKEY_LOCAL_MACHINE, saved.key.c_str(), nullptr, RRF_RT_ANY | RRF_NOEXPAND,
                               &saved.type, saved.data.empty() ? nullptr : saved.data.data(),
                               &size) == ERROR_SUCCESS) {
                // The first call may report more bytes than the second one copies, so the surplus
                // is cut off.
                saved.data.resize(size);
                saved.present = true;
            }
        }
        // Saved even when nothing was read: present is then false, and the destructor deletes the
        // value instead of writing one.
        m_saved.push_back(saved);
        if (::RegSetKeyValueW(HKEY_LOCAL_MACHINE, saved.key.c_str(), nullptr, REG_SZ, command.c_str(),
                              static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t))) != ERROR_SUCCESS)
            m_started = false;
    }
}

BrowserRecorder::~BrowserRecorder() {
    for (const Saved& saved : m_saved) {
        if (saved.present)
            ::RegSetKeyValueW(HKEY_LOCAL_MACHINE, saved.key.c_str(), nullptr, saved.type,
                              saved.data.empty() ? nullptr : saved.data.data(), static_cast<DWORD>(saved.data.size()));
        else
            ::RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, saved.key.c_str(), nullptr);
    }
}

std::vector<std::wstring> BrowserRecorder::Opened() const {
    std::vector<std::wstring> opened;
    // Sharing write access lets this open succeed while another process has the log open for
    // writing.
    HANDLE file = ::CreateFileW(m_log.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    // Without a log file the answer is an empty list, not an error.
    if (file == INVALID_HANDLE_VALUE) return opened;
    std::string text;
    char buffer[4096];
    DWORD read = 0;
    while (::ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read != 0) text.append(buffer, read);
    ::CloseHandle(file);
    size_t at = 0;
    // Takes only lines that end in a newline, so an address still being written waits for a later
    // call: "a\nb" yields just "a".
    for (size_t end = text.find('\n'); end != std::string::npos; at = end + 1, end = text.find('\n', at)) {
        const std::string line = text.substr(at, end - at);
        const int chars =
            ::MultiByteToWideChar(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), nullptr, 0);
        // An empty line, or one that can't be converted, still adds an empty string and so counts
        // as an entry.
        std::wstring wide(chars > 0 ? static_cast<size_t>(chars) : 0, L'\0');
        if (chars > 0)
            ::MultiByteToWideChar(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), &wide[0], chars);
        opened.push_back(wide);
    }
    return opened;
}

bool BrowserRecorder::WaitForOpened(size_t count, DWORD capMs) const {
    const ULONGLONG end = ::GetTickCount64() + capMs;
    for (;;) {
        // Looked at before the deadline, so a capMs of 0 still checks once.
        if (Opened().size() >= count) return true;
        if (::GetTickCount64() >= end) return false;
        ::Sleep(10);
    }
}

}  // namespace rf::test
