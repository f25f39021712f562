#include "core/SystemInfo.h"

#include "tests/support/Scratch.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using rf::test::ScratchFolder;

// The trailing backslash is kept, so a file name can be appended directly: C:\bin\test.exe gives
// C:\bin\. With no backslash, npos + 1 wraps to 0 and the result is empty.
std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH] = {};
    const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

// A started copy of the stand-in; ended in the destructor if the test did not end it.
class StandIn {
public:
    explicit StandIn(const std::wstring& exe) {
        // The counter keeps event names apart within this process, and the process id keeps them
        // apart between test runs.
        static int s_count = 0;
        const std::string event = "rf-standin-ready-" + std::to_string(::GetCurrentProcessId()) + "-" +
                                  std::to_string(++s_count);
        // The event exists before the child is created, so the child cannot look for the name too
        // early. It is manual-reset and stays set once signalled.
        HANDLE ready = ::CreateEventA(nullptr, TRUE, FALSE, event.c_str());
        // CreateProcessW may write to its command line, so it gets a mutable string. The event
        // name is plain ASCII, which makes the char-by-char widening exact.
        std::wstring command = L"\"" + exe + L"\" " + std::wstring(event.begin(), event.end()) + L" " +
                               std::to_wstring(::GetCurrentProcessId());
        STARTUPINFOW si = {sizeof(si)};
        PROCESS_INFORMATION pi = {};
        if (ready && ::CreateProcessW(exe.c_str(), &command[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                                      nullptr, &si, &pi)) {
            ::CloseHandle(pi.hThread);
            // The process handle is kept even if the ready wait times out, so the destructor can
            // still end a copy that never reported.
            m_process = pi.hProcess;
            m_started = ::WaitForSingleObject(ready, 20000) == WAIT_OBJECT_0;
        }
        if (ready) ::CloseHandle(ready);
    }
    ~StandIn() {
        if (!m_process) return;
        // The wait that follows lets the process go completely, because Windows will not delete
        // the file of a running program.
        if (Running()) ::TerminateProcess(m_process, 1);
        ::WaitForSingleObject(m_process, 20000);
        ::CloseHandle(m_process);
    }
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

    bool Started() const { return m_started; }
    // A zero timeout polls the handle. An exit code test would mistake a process that ended with
    // STILL_ACTIVE for a running one.
    bool Running() const { return m_process && ::WaitForSingleObject(m_process, 0) == WAIT_TIMEOUT; }
    // The exit code once it has ended (within a generous cap), else STILL_ACTIVE.
    DWORD WaitForExitCode() const {
        DWORD code = STILL_ACTIVE;
        if (::WaitForSingleObject(m_process, 20000) == WAIT_OBJECT_0) ::GetExitCodeProcess(m_process, &code);
        return code;
    }

private:
    HANDLE m_process = nullptr;
    bool m_started = false;
};

// The stand-in copied under one name beside this program (the host program's folder) and into
// a folder elsewhere.
class TerminateProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::wstring original = ProgramFolder() + L"rf_process_standin.exe";
        ASSERT_TRUE(::CopyFileW(original.c_str(), m_beside.c_str(), FALSE)) << ::GetLastError();
        ASSERT_TRUE(::CopyFileW(original.c_str(), m_elsewhere.c_str(), FALSE)) << ::GetLastError();
    }
    void TearDown() override {
        // Both copies must have ended before their files are removed, here and when m_folder is
        // destroyed later.
        m_besideRun.reset();
        m_elsewhereRun.reset();
        ::DeleteFileW(m_beside.c_str());
    }
    void StartBoth() {
        m_besideRun.reset(new StandIn(m_beside));
        m_elsewhereRun.reset(new StandIn(m_elsewhere));
        ASSERT_TRUE(m_besideRun->Started());
        ASSERT_TRUE(m_elsewhereRun->Started());
    }

    // Declaration order matters: m_beside and m_elsewhere are built from m_name and m_folder, so
    // those two come first.
    const std::wstring m_name = L"rf-standin-" + std::to_wstring(::GetCurrentProcessId()) + L".exe";
    ScratchFolder m_folder;
    const std::wstring m_beside = ProgramFolder() + m_name;
    const std::wstring m_elsewhere = m_folder / m_name;
    std::unique_ptr<StandIn> m_besideRun;
    std::unique_ptr<StandIn> m_elsewhereRun;
};

TEST_F(TerminateProcessTest, EndsTheProgramInTheHostFolderAndSparesItsNamesakeElsewhere) {
    StartBoth();
    std::wstring upper = m_name;
    for (wchar_t& c : upper) c = static_cast<wchar_t>(::towupper(c));
    EXPECT_EQ(S_OK, TerminateProcessByName(upper.c_str())) << "the name is compared without regard to case";
    EXPECT_EQ(0xFFFFFFFFu, m_besideRun->WaitForExitCode());
    EXPECT_TRUE(m_elsewhereRun->Running());

    EXPECT_EQ(E_FAIL, TerminateProcessByName(m_name.c_str())) << "only the namesake elsewhere is left";
    EXPECT_TRUE(m_elsewhereRun->Running());
}

TEST_F(TerminateProcessTest, ANameWithAFolderIsRefused) {
    StartBoth();
    // Covers full and relative paths, both slash kinds, a drive prefix, a stream suffix, empty and
    // dot names, and a name of MAX_PATH characters, which leaves no room for a terminator.
    const std::wstring cases[] = {
        m_elsewhere, L"..\\" + m_name, L".\\" + m_name, L"sub/" + m_name, L"C:" + m_name, m_name + L":stream",
        L"", L".", L"..", std::wstring(MAX_PATH, L'a'),
    };
    for (const std::wstring& name : cases) {
        SCOPED_TRACE(testing::PrintToString(name));
        EXPECT_EQ(E_INVALIDARG, TerminateProcessByName(name.c_str()));
    }
    EXPECT_EQ(E_INVALIDARG, TerminateProcessByName(nullptr));
    EXPECT_TRUE(m_besideRun->Running());
    EXPECT_TRUE(m_elsewhereRun->Running());
}

TEST(TerminateProcess, NeverEndsItsOwnProcess) {
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    const std::wstring self(path);
    // This process matches by both name and folder, yet the answer is the same E_FAIL as when
    // nothing matches.
    EXPECT_EQ(E_FAIL, TerminateProcessByName(self.substr(self.find_last_of(L'\\') + 1).c_str()));
}

}  // namespace
