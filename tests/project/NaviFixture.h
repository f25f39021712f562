// The project object with a temporary folder of its own: TMP and TEMP point at a scratch folder
// for the test's whole life, so the subtitle folder the test sees is no other program's.
#pragma once

#include "core/Paths.h"
#include "core/FolderTree.h"
#include "tests/support/ProjectFixture.h"

#include <initializer_list>

namespace rf::test {

// Constructed before the project fixture and destroyed after it, so the project object is built
// and torn down under the private temporary folder.
class PrivateTempFolder {
protected:
    PrivateTempFolder() {
        for (LPCWSTR name : {L"TMP", L"TEMP"}) {
            WCHAR value[MAX_PATH] = L"";
            ::GetEnvironmentVariableW(name, value, MAX_PATH);
            m_saved.push_back(value);
            ::SetEnvironmentVariableW(name, m_temp.Path().c_str());
        }
    }
    ~PrivateTempFolder() {
        ::SetEnvironmentVariableW(L"TMP", m_saved[0].empty() ? nullptr : m_saved[0].c_str());
        ::SetEnvironmentVariableW(L"TEMP", m_saved[1].empty() ? nullptr : m_saved[1].c_str());
    }

    ScratchFolder m_temp;
    std::vector<std::wstring> m_saved;
};

class NaviTest : protected PrivateTempFolder, public ProjectTest {
protected:
    // Adds a title with the given number of chapters; the first title becomes current.
    LONG AddTitle(int chapters = 1) {
        return m_sim->Project().AddTitle(L"Title", 0, 60 * sim::kSecond, chapters);
    }
    sim::SimTitle& Title(LONG index) { return *m_sim->Project().Title(index); }

    // The calls of the named operations, in order, as their log text.
    std::vector<std::wstring> CallsOf(std::initializer_list<const wchar_t*> names) const {
        std::vector<std::wstring> calls;
        for (const sim::SimCall& call : m_sim->Log().Calls())
            for (const wchar_t* name : names)
                if (call.Name() == name) calls.push_back(call.Text());
        return calls;
    }

    // The file's bytes; "<missing>" when it cannot be read.
    static std::string FileText(const std::wstring& path) {
        UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        if (!file) return "<missing>";
        char buffer[256];
        DWORD read = 0;
        if (!::ReadFile(file.get(), buffer, sizeof(buffer), &read, nullptr)) return "<missing>";
        return std::string(buffer, read);
    }
};

}  // namespace rf::test
