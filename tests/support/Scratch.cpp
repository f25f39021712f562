/*
 * Makes throwaway folders and registry keys for tests, writes files and removes whole trees. Both
 * constructors draw names from the process id and one shared counter, and accept a name only when
 * Windows reports it as newly created. If none can be made, the test is marked failed but goes on.
 * The destructors delete whatever m_path names.
 */
#include "tests/support/Scratch.h"

#include "platform/base/Unique.h"

#include <gtest/gtest.h>

namespace rf::test {
namespace {

LONG g_counter = 0;

// The first call in process 1234 gives "1234-1". The interlocked increment keeps names distinct
// across threads.
std::wstring UniqueSuffix() {
    wchar_t buf[64];
    swprintf(buf, 64, L"%lu-%ld", ::GetCurrentProcessId(), ::InterlockedIncrement(&g_counter));
    return buf;
}

}  // namespace

ScratchFolder::ScratchFolder() {
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    // Process ids come round again, and a process that ended without its destructors (a death
    // test's child) leaves its folders behind: a name that is taken is passed over, never shared.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        m_path = std::wstring(temp) + L"rftest-" + UniqueSuffix() + L"\\";
        if (::CreateDirectoryW(m_path.c_str(), nullptr)) return;
        // Only a taken name is worth another try; other errors would just repeat.
        if (::GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
    ADD_FAILURE() << "cannot create scratch folder, error " << ::GetLastError();
}

ScratchFolder::~ScratchFolder() {
    RemoveTree(m_path);
}

ScratchRegKey::ScratchRegKey() {
    // As for folders: a key left by an earlier process of the same id is passed over.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        m_path = L"Software\\ReelforgeTest\\" + UniqueSuffix();
        HKEY key = nullptr;
        DWORD disposition = 0;
        if (::RegCreateKeyExW(HKEY_CURRENT_USER, m_path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              &disposition) != ERROR_SUCCESS)
            break;
        ::RegCloseKey(key);
        // RegCreateKeyExW also succeeds by opening an existing key, so only the disposition shows
        // that this one is new.
        if (disposition == REG_CREATED_NEW_KEY) return;
    }
    ADD_FAILURE() << "cannot create scratch key";
}

ScratchRegKey::~ScratchRegKey() {
    ::RegDeleteTreeW(HKEY_CURRENT_USER, m_path.c_str());
    ::RegDeleteKeyW(HKEY_CURRENT_USER, m_path.c_str());
}

bool WriteBytes(const std::wstring& path, const void* data, size_t size) {
    UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                  nullptr));
    if (!file) return false;
    DWORD written = 0;
    // A short write counts as failure. So does a size of 4 GB or more, which the 32-bit count
    // cannot equal.
    return ::WriteFile(file.get(), data, static_cast<DWORD>(size), &written, nullptr) && written == size;
}

bool WriteUtf16(const std::wstring& path, const std::wstring& text) {
    std::string bytes;
    bytes.reserve(text.size() * 2);
    for (wchar_t ch : text) {
        // Low byte first: U+20AC is written as AC 20.
        bytes.push_back(static_cast<char>(ch & 0xFF));
        bytes.push_back(static_cast<char>((ch >> 8) & 0xFF));
    }
    return WriteBytes(path, bytes.data(), bytes.size());
}

void RemoveTree(const std::wstring& path) {
    std::wstring dir = path;
    while (!dir.empty() && dir.back() == L'\\') dir.pop_back();
    // Without this, an empty path would search "\*", the root of the current drive.
    if (dir.empty()) return;
    WIN32_FIND_DATAW fd;
    UniqueFind find(::FindFirstFileW((dir + L"\\*").c_str(), &fd));
    if (find) {
        do {
            const std::wstring name = fd.cFileName;
            if (name == L"." || name == L"..") continue;
            // Attributes are reset next because DeleteFileW refuses read-only files; fd keeps the
            // ones found.
            const std::wstring full = dir + L"\\" + name;
            ::SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
            // Must come before the directory test: a folder link has both attributes, and
            // recursing would empty its target.
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
                // A link goes, its target stays.
                if (!::RemoveDirectoryW(full.c_str())) ::DeleteFileW(full.c_str());
            } else if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(full);
            } else {
                ::DeleteFileW(full.c_str());
            }
        } while (::FindNextFileW(find.get(), &fd));
    }
    // The open search holds the folder, so it is closed before the removal.
    find.reset();
    ::RemoveDirectoryW(dir.c_str());
}

}  // namespace rf::test
