// The SmartSound proxy against the agent stand-in, a copy of which lies in "FWT32Agent" beside
// this program; each test has a scenario file and a call log of its own (docs/smartsound.md).
#include "audio/SmartSoundHelper.h"

#include "platform/base/Unique.h"
#include "tests/support/Scratch.h"
#include "tests/support/StandIns.h"
#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>
#include <tlhelp32.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

constexpr wchar_t kQuickTimeKey[] = L"SOFTWARE\\Apple Computer, Inc.\\QuickTime";
constexpr wchar_t kQuickTimeWowKey[] = L"SOFTWARE\\Wow6432Node\\Apple Computer, Inc.\\QuickTime";
// A cap and not a delay: a wait ends as soon as its condition holds.
constexpr DWORD kLongWaitMs = 20000;

// Upper-case digits without padding, the form in which the agent logs handles, so a window can be
// compared as text. Null gives "0x0".
std::string Hex(const void* value) {
    char text[32];
    snprintf(text, sizeof(text), "0x%llX", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(value)));
    return text;
}

// Keeps the low byte of each character, which is enough for ASCII; other characters would come out
// as different ones.
std::string Narrow(const std::wstring& text) {
    std::string out;
    for (wchar_t ch : text) out.push_back(static_cast<char>(ch));
    return out;
}

// The result has no trailing backslash, so whoever appends to it brings one.
std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH];
    const DWORD n = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, n);
    return folder.substr(0, folder.find_last_of(L'\\'));
}

std::wstring AgentCopy() { return ProgramFolder() + L"\\FWT32Agent\\FWT32Agent.exe"; }

// Matches by class and title alone, whichever process owns the window. StartAgent compares process
// ids for that reason.
HWND FindAgent() { return ::FindWindowW(kSmartSoundAgentClass, kSmartSoundAgentTitle); }

// Waits for a condition of another process (no message tells this thread of it), with a cap.
bool WaitFor(const std::function<bool()>& done, DWORD capMs = kLongWaitMs) {
    // The condition is tested before the clock, so one that already holds returns at once, even
    // with a cap of 0. The loop dispatches no messages, so it suits only conditions that do not
    // need this thread to handle one.
    const ULONGLONG until = ::GetTickCount64() + capMs;
    while (!done()) {
        if (::GetTickCount64() > until) return false;
        ::Sleep(5);
    }
    return true;
}

// The assertions leave only this helper; after a failure the calling test goes on with the version
// unset.
void SetVersion(const wchar_t* key, DWORD version) {
    rf::UniqueHKey opened;
    ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                                               opened.put(), nullptr));
    ASSERT_EQ(ERROR_SUCCESS, ::RegSetValueExW(opened.get(), L"version", 0, REG_DWORD,
                                              reinterpret_cast<const BYTE*>(&version), sizeof(version)));
}

// Removes the keys together with the values, and ignores the results, since a tree that is not
// there is already the wanted state.
void ClearVersions() {
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Apple Computer, Inc.");
    ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Wow6432Node\\Apple Computer, Inc.");
}

// The agents this program started (itself or through the proxy), whether they have a window yet
// or not.
std::vector<DWORD> ChildAgents() {
    std::vector<DWORD> found;
    rf::UniqueHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) return found;
    // The structure must carry its own size before the first call, or Process32FirstW fails.
    PROCESSENTRY32W entry = {sizeof(entry)};
    for (BOOL more = ::Process32FirstW(snapshot.get(), &entry); more; more = ::Process32NextW(snapshot.get(), &entry)) {
        if (entry.th32ParentProcessID == ::GetCurrentProcessId() && _wcsicmp(entry.szExeFile, L"FWT32Agent.exe") == 0)
            found.push_back(entry.th32ProcessID);
    }
    return found;
}

// Gives each test its own scenario and log, and checks on both sides that no proxy or agent is
// left over, because the proxy is shared by the whole program and the agent's window by the whole
// desktop. The agent inherits the scenario's path through the environment when it is started, so
// SetUp sets it before a test can start one.
class SmartSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(rf::test::RegisterMusicEngineForUser()) << "bin\\MusicEngine.dll";
        ASSERT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(AgentCopy().c_str())) << "no agent beside the program";
        // A leftover agent would be found in place of the test's own and would log to another
        // file, so the test stops here.
        ASSERT_EQ(nullptr, FindAgent()) << "an agent is running already";
        ASSERT_FALSE(HasSmartSoundHelper());
        m_scenarioPath = m_scratch / L"scenario.txt";
        m_logPath = m_scratch / L"calls.log";
        WriteScenario("");
        ::SetEnvironmentVariableW(L"RF_AGENT_SCENARIO", m_scenarioPath.c_str());
        ::SetEnvironmentVariableW(L"RF_MUSIC_CAPABILITY", nullptr);
        ClearVersions();
    }

    // The order matters. Releasing the proxy is what asks its agent to quit, so the wait for the
    // window follows it, and only then are the remaining child processes ended by force.
    void TearDown() override {
        if (HasSmartSoundHelper()) GetSmartSoundHelper()->ReleaseInstance();
        EXPECT_FALSE(HasSmartSoundHelper());
        EXPECT_TRUE(WaitFor([] { return FindAgent() == nullptr; })) << "the agent did not quit";
        // Agents that never made their window are ended here.
        for (DWORD pid : ChildAgents()) {
            // SYNCHRONIZE is needed for the two waits below, PROCESS_TERMINATE for ending the
            // process.
            rf::UniqueHandle process(::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid));
            // The process may have ended between the snapshot and this call.
            if (!process) continue;
            // A wait of 0 ms only asks: WAIT_TIMEOUT means the process is still running. The
            // longer wait afterwards lets it be gone before the next test looks for agents.
            if (::WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT) ::TerminateProcess(process.get(), 9);
            ::WaitForSingleObject(process.get(), kLongWaitMs);
        }
        ::SetEnvironmentVariableW(L"RF_AGENT_SCENARIO", nullptr);
        ::SetEnvironmentVariableW(L"RF_MUSIC_CAPABILITY", nullptr);
        ClearVersions();
    }

    // The scenario: the call log first, then the given lines (re-read by the agent per request).
    void WriteScenario(const std::string& lines, const std::wstring& scenario = {}, const std::wstring& log = {}) {
        const std::string text = "log=" + Narrow(log.empty() ? m_logPath : log) + "\n" + lines;
        ASSERT_TRUE(rf::test::WriteBytes(scenario.empty() ? m_scenarioPath : scenario, text.data(), text.size()));
    }

    // A file that does not exist yet reads as no lines and not as a failure, so a log can be read
    // before the agent has written to it.
    static Lines Read(const std::wstring& path) {
        Lines lines;
        std::ifstream in(std::string(path.begin(), path.end()).c_str());
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    Lines Calls() const { return Read(m_logPath); }
    // The requests the agent received, in order ("0x...." lines).
    Lines Requests() const {
        Lines requests;
        for (const std::string& line : Calls()) {
            if (line.compare(0, 2, "0x") == 0) requests.push_back(line);
        }
        return requests;
    }
    // Counts by the start of the line, so "0x8339" finds that request whatever its arguments were.
    // A line shorter than the prefix simply does not match.
    int Count(const std::string& prefix) const {
        const Lines calls = Calls();
        return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const std::string& line) {
            return line.compare(0, prefix.size(), prefix) == 0;
        }));
    }

    // Starts the agent as if it were running already, and waits for its window.
    HWND StartAgent(const std::wstring& exe = AgentCopy()) {
        // The path is quoted because a folder name may hold spaces, and kept in a string of its
        // own because CreateProcessW may write into the command line.
        std::wstring command = L"\"" + exe + L"\"";
        STARTUPINFOW si = {sizeof(si)};
        PROCESS_INFORMATION pi = {};
        if (!::CreateProcessW(exe.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
            ADD_FAILURE() << "cannot start " << Narrow(exe);
            return nullptr;
        }
        // The handle stays open for tests that end the agent themselves.
        m_process.reset(pi.hProcess);
        ::CloseHandle(pi.hThread);
        HWND window = nullptr;
        const DWORD pid = pi.dwProcessId;
        const bool found = WaitFor([&] {
            // Goes through the windows of this class and title one after another and takes the one
            // owned by the new process, as another program may show the same kind of window.
            for (HWND w = nullptr; (w = ::FindWindowExW(nullptr, w, kSmartSoundAgentClass, kSmartSoundAgentTitle));) {
                DWORD owner = 0;
                ::GetWindowThreadProcessId(w, &owner);
                if (owner == pid) window = w;
            }
            return window != nullptr;
        });
        EXPECT_TRUE(found) << "the agent made no window";
        return window;
    }

    // An agent with its window, and the proxy that found it.
    SmartSoundHelper* Connected() {
        if (!StartAgent()) return nullptr;
        SmartSoundHelper* helper = GetSmartSoundHelper();
        EXPECT_TRUE(helper->HasAgent());
        return helper;
    }

    rf::test::ScratchFolder m_scratch;
    std::wstring m_scenarioPath;
    std::wstring m_logPath;
    // Empty when the proxy started the agent, as StartAgent alone fills it.
    rf::UniqueHandle m_process;
};

TEST_F(SmartSoundTest, OneProxyStartsTheAgentOnceInAHiddenTenByTenWindow) {
    SmartSoundHelper* first = GetSmartSoundHelper();
    EXPECT_EQ(first, GetSmartSoundHelper());
    ASSERT_TRUE(first->HasAgent()) << "the agent it started showed no window within two seconds";
    // The agent logs a "start " line when it begins, so the count of these lines is the count of
    // agents started.
    EXPECT_EQ(1, Count("start "));

    const HWND proxy = first->GetSafeHwnd();
    ASSERT_NE(nullptr, proxy);
    EXPECT_FALSE(::IsWindowVisible(proxy));
    // For a pop-up, GetParent gives the owner, so null here together with the missing WS_CHILD
    // below means a top-level window that belongs to no other.
    EXPECT_EQ(nullptr, ::GetParent(proxy));
    EXPECT_EQ(0, ::GetWindowLongW(proxy, GWL_STYLE) & WS_CHILD);
    wchar_t title[64] = L"";
    ::GetWindowTextW(proxy, title, 64);
    EXPECT_STREQ(L"SmartSoundHelper", title);
    RECT rc = {};
    ::GetWindowRect(proxy, &rc);
    EXPECT_EQ(10, rc.right - rc.left);
    EXPECT_EQ(10, rc.bottom - rc.top);

    CString name;
    EXPECT_TRUE(first->GetStyleName(0, &name));
    EXPECT_STREQ(L"Acoustic", name);
    EXPECT_EQ(1, Count("start ")) << "asked again, the proxy started no second agent";
}

TEST_F(SmartSoundTest, ConnectSendsRegistrationAndLanguageOnlyPastTheGate) {
    // The answer is a value other than 0, so it can be told from the 0 that Connect gives when it
    // sends nothing.
    WriteScenario("answer.832A=0x1234\n");
    SmartSoundHelper* helper = Connected();
    ASSERT_TRUE(helper);
    wchar_t className[300] = L"";
    ::GetClassNameW(helper->GetSafeHwnd(), className, 300);

    // An answer of 0 also means that no request may reach the agent; the loop below branches on
    // it.
    struct Case {
        const char* what;
        const wchar_t* key;   // where the version lies, or none
        DWORD version;
        const wchar_t* capability;
        LRESULT answer;
    };
    // 0x05FFFFFF and 0x06000000 are neighbours, so these two versions pin the limit: version 6
    // itself passes. The cases with version 7 and a refused or failing capability show that the
    // version alone is not enough.
    const Case cases[] = {
        {"no QuickTime", nullptr, 0, L"1", 0},
        {"QuickTime below 6", kQuickTimeKey, 0x05FFFFFF, L"1", 0},
        {"no capability", kQuickTimeKey, 0x07000000, L"0", 0},
        {"the capability query fails", kQuickTimeKey, 0x07000000, L"fail", 0},
        {"QuickTime 7 under Wow6432Node only", kQuickTimeWowKey, 0x07000000, L"1", 0x1234},
        {"QuickTime 6 exactly", kQuickTimeKey, 0x06000000, L"1", 0x1234},
    };
    // The same proxy serves all cases, so each Connect must look at the version and the capability
    // anew; a result remembered from the first case would fail the last two.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearVersions();
        if (c.key) SetVersion(c.key, c.version);
        ::SetEnvironmentVariableW(L"RF_MUSIC_CAPABILITY", c.capability);
        // The log grows over the cases. The number of requests so far marks where this case's own
        // begin.
        const size_t before = Requests().size();
        EXPECT_EQ(c.answer, helper->Connect());
        const Lines requests = Requests();
        const Lines sent(requests.begin() + static_cast<std::ptrdiff_t>(before), requests.end());
        if (c.answer == 0) {
            // The message is built only when the check fails, and then there is a first element to
            // show.
            EXPECT_TRUE(sent.empty()) << sent.front();
            continue;
        }
        // Must stop the test on a mismatch, since both elements are read below. Their order is
        // checked too: the registration goes out before the language.
        ASSERT_EQ(2u, sent.size());
        EXPECT_EQ("0x8337 w=" + Hex(helper->GetSafeHwnd()) + " cb=1052 head=0x8337,1 title=SmartSoundHelper class=" +
                      Narrow(className),
                  sent[0]);
        EXPECT_EQ("0x832A w=0x0 cb=520 text=ENU", sent[1]);
    }
}

TEST_F(SmartSoundTest, QueriesCarryTheLibraryAnswersToTheCaller) {
    SmartSoundHelper* helper = Connected();
    ASSERT_TRUE(helper);

    const wchar_t* const styles[] = {L"Acoustic", L"Cinematic", L"Electronic", L"Jazz"};
    for (int i = 0; i < 4; ++i) {
        CString name;
        EXPECT_TRUE(helper->GetStyleName(i, &name));
        EXPECT_STREQ(styles[i], name);
    }
    // A query that fails must leave the caller's string as it was, which an empty string could not
    // show.
    CString untouched = L"untouched";
    EXPECT_FALSE(helper->GetStyleName(4, &untouched)) << "past the last style";
    EXPECT_STREQ(L"untouched", untouched);

    // The user's own songs of a style, then all of them.
    EXPECT_TRUE(helper->SetSongFilter(1));
    // The new filter is followed by Reset and by selecting the style again before the songs are
    // counted. With filter 1 the style has 2 songs, with filter 0 it has 3.
    helper->Reset();
    helper->SelectStyle(0);
    EXPECT_EQ(2, helper->GetSongCount());
    EXPECT_TRUE(helper->SetSongFilter(0));
    helper->Reset();
    helper->SelectStyle(0);
    EXPECT_EQ(3, helper->GetSongCount());
    CString song;
    EXPECT_TRUE(helper->GetSongName(1, &song));
    EXPECT_STREQ(L"Open Road", song);
    // 7 is neither of the expected results, so an output that was not written would show.
    UINT first = 7, second = 7;
    EXPECT_TRUE(helper->GetSongValues(1, &first, &second));
    EXPECT_EQ(0u, first) << "not the user's";
    EXPECT_EQ(1u, second) << "offered for sale";
    // 0 and 1 are the filters used above; 2 is refused.
    EXPECT_FALSE(helper->SetSongFilter(2));

    CString style, title, information;
    int kind = -1;
    ASSERT_TRUE(helper->GetSongInfo(0, &style, &title, &information, &kind));
    EXPECT_STREQ(L"Acoustic", style);
    EXPECT_STREQ(L"Morning Porch", title);
    EXPECT_STREQ(L"Warm guitar and light percussion", information);
    EXPECT_EQ(0, kind);

    // Whole seconds for the variations, milliseconds for the preview position.
    EXPECT_EQ(3, helper->GetVariationCount(30.5f));
    // 30.5 s goes out as 30000 here, the half second dropped before the change to milliseconds,
    // while the preview position below keeps it and goes out as 30500.
    EXPECT_EQ("0x833D w=" + Hex(helper->GetSafeHwnd()) + " l=30000", Requests().back());
    CString variation, key;
    ASSERT_TRUE(helper->GetVariation(1, &variation, &key));
    EXPECT_STREQ(L"Lively", variation);
    // The key repeats the 30000 that was sent for the length and the index 1 that was asked for,
    // so it depends on the GetVariationCount call before it.
    EXPECT_STREQ(L"SSQ-ACO-01/30000/1", key);
    // Three variations have the indexes 0 to 2. The failed call must also leave the key alone,
    // because the next line still uses it.
    EXPECT_FALSE(helper->GetVariation(3, &variation, &key));
    EXPECT_EQ(1, helper->SetRenderSource(key));
    EXPECT_EQ(1, helper->SetPreviewPosition(30.5f));
    EXPECT_EQ("0x832F w=0x0 l=30500", Requests().back());

    float version = 0;
    EXPECT_NE(0, helper->Query8330(&version));
    EXPECT_FLOAT_EQ(5.0f, version);

    // A custom song has no variations but a key of its own.
    ASSERT_TRUE(helper->GetSongInfo(2, &style, &title, &information, &kind));
    EXPECT_EQ(1, kind);
    EXPECT_EQ(0, helper->GetVariationCount(30.0f));
    CString custom;
    EXPECT_TRUE(helper->GetCustomSongKey(&custom));
    EXPECT_STREQ(L"SSQ-ACO-03/custom", custom);

    // A purchase answers 0: the lists changed, and the song is the user's now.
    EXPECT_FALSE(helper->RunPurchase(1));
    // The pair was 0 and 1 before the purchase and is 1 and 0 now, read again under the same
    // index.
    EXPECT_TRUE(helper->GetSongValues(1, &first, &second));
    EXPECT_EQ(1u, first);
    EXPECT_EQ(0u, second);
    // The result is the reverse of what one might expect: true means that nothing changed.
    EXPECT_TRUE(helper->RunPurchase(1)) << "nothing left to buy";
}

TEST_F(SmartSoundTest, RenderingWritesAWaveFileThatTheAgentKnowsAgain) {
    SmartSoundHelper* helper = Connected();
    ASSERT_TRUE(helper);
    // The key asks for 2500 ms, and the sample count below is worked out from that.
    ASSERT_EQ(1, helper->SetRenderSource(L"SSQ-CIN-01/2500/2"));
    const std::wstring wave = m_scratch / L"menu music.wav";
    ASSERT_EQ(1, helper->RenderToFile(wave.c_str()));

    std::ifstream in(std::string(wave.begin(), wave.end()).c_str(), std::ios::binary);
    // The extra parentheses around the first argument keep the line from being read as a function
    // declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // 44 bytes are a plain wave header without samples. The check must stop the test, because the
    // fixed offsets below rely on that length.
    ASSERT_GT(bytes.size(), 44u);
    EXPECT_EQ("RIFF", bytes.substr(0, 4));
    EXPECT_EQ("WAVEfmt ", bytes.substr(8, 8));
    // Puts four bytes together, lowest first, as wave files store numbers. Each goes through
    // uint8_t because char may be signed, and a byte of 0x80 or more would then fill the upper
    // bits with ones.
    auto u32 = [&](size_t at) {
        return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8 |
                                     static_cast<uint8_t>(bytes[at + 2]) << 16 |
                                     static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3])) << 24);
    };
    // The RIFF size leaves out its own field and the tag before it, 8 bytes in all.
    EXPECT_EQ(bytes.size() - 8, u32(4));
    // Two 16-bit fields are read as one number: format 1 in the low half and 1 channel in the high
    // half.
    EXPECT_EQ(0x00010001u, u32(20)) << "PCM, mono";
    EXPECT_EQ(8000u, u32(24));
    const size_t data = bytes.find("data");
    ASSERT_NE(std::string::npos, data);
    // 2500 ms at 8 samples per millisecond and 2 bytes per sample are 40000 bytes.
    EXPECT_EQ(2500u * 16, u32(data + 4)) << "2.5 s of 16-bit samples";
    // Nothing may follow the samples: the file ends at the data tag plus 8 bytes of chunk header
    // plus the data size.
    EXPECT_EQ(bytes.size(), data + 8 + u32(data + 4));

    // The file, and its key, describe the variation; null outputs are skipped.
    CString style, title, name, information;
    ASSERT_TRUE(helper->GetFileInfo(wave.c_str(), &style, &title, &name, &information));
    EXPECT_STREQ(L"Cinematic", style);
    EXPECT_STREQ(L"Rising Tide", title);
    EXPECT_STREQ(L"Calm", name);
    EXPECT_STREQ(L"Strings and horns that build", information);
    EXPECT_TRUE(helper->GetFileInfo(L"SSQ-CIN-01/2500/2", nullptr, nullptr, nullptr, nullptr));
    CString kept = L"kept";
    EXPECT_FALSE(helper->GetFileInfo((m_scratch / L"other.wav").c_str(), &kept, nullptr, nullptr, nullptr));
    EXPECT_STREQ(L"kept", kept);

    // An agent that writes nothing still answers; the module does not count on the file.
    WriteScenario("write_nothing=1\n");
    const std::wstring none = m_scratch / L"none.wav";
    // The answer is still 1, so a caller that needs the file has to look for it.
    EXPECT_EQ(1, helper->RenderToFile(none.c_str()));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(none.c_str()));
    // A source was set above, yet the next render has none: a refused key also drops the one
    // before it.
    EXPECT_EQ(0, helper->SetRenderSource(L"no such key"));
    EXPECT_EQ(0, helper->RenderToFile(none.c_str())) << "without a source";
}

TEST_F(SmartSoundTest, PreviewRunsOnTheAgentsClock) {
    // A minute is far longer than the calls below take, so the preview cannot end by itself before
    // StopPreview is tested.
    WriteScenario("preview_ms=60000\n");
    SmartSoundHelper* helper = Connected();
    ASSERT_TRUE(helper);
    EXPECT_EQ(0, helper->PlayPreview()) << "no source yet";
    ASSERT_EQ(1, helper->SetRenderSource(L"SSQ-ELE-01/30000/0"));
    EXPECT_EQ(1, helper->PlayPreview());
    // 0 means playing and 1 means not playing.
    EXPECT_EQ(0, helper->GetPreviewState());
    EXPECT_EQ(1, helper->StopPreview());
    EXPECT_EQ(1, helper->GetPreviewState());

    // The agent reads the scenario again at the next request, so the running agent takes the
    // shorter length without a restart.
    WriteScenario("preview_ms=100\n");
    EXPECT_EQ(1, helper->PlayPreview());
    EXPECT_TRUE(WaitFor([&] { return helper->GetPreviewState() == 1; })) << "the preview ended";
}

// The probe's messages arrive while the proxy waits for the library window.
struct Probe {
    HWND proxy = nullptr;
    int seen = 0;
    // Counts the messages that arrived while the proxy window was disabled; it must equal the
    // count above.
    int seenDisabled = 0;
    HANDLE allSeen = nullptr;
};
// The window procedure cannot see the test's local variables and reaches them through this
// pointer. It is null outside the test, and messages are then passed on without being counted.
Probe* g_probe = nullptr;

// Runs on the test's own thread, which created the window, and only while that thread dispatches
// messages. The counters therefore need no lock.
LRESULT CALLBACK ProbeProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_APP && g_probe) {
        ++g_probe->seen;
        if (!::IsWindowEnabled(g_probe->proxy)) ++g_probe->seenDisabled;
        // On the third message a quit is posted first and the event set after it, so the quit is
        // already pending when the other thread goes on to close the library window.
        if (g_probe->seen == 3) {
            ::PostQuitMessage(7);   // must reach the caller's loop afterwards
            ::SetEvent(g_probe->allSeen);
        }
        return 0;
    }
    return ::DefWindowProcW(hwnd, msg, wParam, lParam);
}

TEST_F(SmartSoundTest, LibraryWindowRunsOnTheWorkerWhileTheCallerDispatches) {
    WriteScenario("library_window_ms=300\n");   // the request lasts until the window closes
    SmartSoundHelper* helper = Connected();
    ASSERT_TRUE(helper);

    WNDCLASSW wc = {};
    wc.lpfnWndProc = ProbeProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"SmartSoundProbe";
    ::RegisterClassW(&wc);
    rf::UniqueWindow probeWindow(::CreateWindowExW(0, L"SmartSoundProbe", L"", 0, 0, 0, 10, 10, nullptr, nullptr,
                                                   wc.hInstance, nullptr));
    ASSERT_TRUE(probeWindow);
    // Manual reset and not signalled at first: once set it stays set, even if the other thread
    // begins to wait later.
    rf::UniqueHandle allSeen(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    Probe probe;
    probe.proxy = helper->GetSafeHwnd();
    probe.allSeen = allSeen.get();
    g_probe = &probe;

    // Once the library window shows: three messages for the caller's thread, then the user closes
    // the window once they have been dispatched.
    std::atomic<bool> closed{false};
    // Plays the user on a second thread, because the test's thread is held inside
    // RunLibraryWindow. If either wait runs out, the thread returns early and closed stays false,
    // which the test reports.
    std::thread user([&] {
        HWND library = nullptr;
        if (!WaitFor([&] { return (library = ::FindWindowW(nullptr, kSmartSoundLibraryTitle)) != nullptr; })) return;
        for (int i = 0; i < 3; ++i) ::PostMessageW(probeWindow.get(), WM_APP, 0, 0);
        // Closing only after the third message makes sure that all three were dispatched while the
        // request was still open.
        if (::WaitForSingleObject(allSeen.get(), kLongWaitMs) != WAIT_OBJECT_0) return;
        ::PostMessageW(library, WM_CLOSE, 0, 0);
        closed = true;
    });
    // Must run on the thread that created the probe window, since messages posted to that window
    // arrive in this thread's queue.
    const LRESULT answer = helper->RunLibraryWindow();
    // The thread uses the event, the probe window and the flag by reference, so it has to end
    // before they are checked or go out of scope.
    user.join();
    g_probe = nullptr;

    EXPECT_TRUE(closed);
    EXPECT_EQ(kSmartSoundLibraryChanged, answer);
    EXPECT_EQ(1, Count("answer 0x832B 0x40003")) << "answered before the request returned";
    EXPECT_EQ(3, probe.seen);
    EXPECT_EQ(3, probe.seenDisabled) << "the proxy window is disabled while the agent has the request";
    EXPECT_TRUE(::IsWindowEnabled(helper->GetSafeHwnd()));
    EXPECT_EQ(1, Count("zorder topmost")) << "raised once";
    EXPECT_EQ(1, Count("zorder notopmost"));
    MSG quit;
    // Taking the quit out of the queue also keeps it from ending a message loop in a later test.
    ASSERT_TRUE(::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the quit taken on the way is kept";
    EXPECT_EQ(7u, quit.wParam);
    ::DestroyWindow(probeWindow.release());
    ::UnregisterClassW(L"SmartSoundProbe", wc.hInstance);
}

TEST_F(SmartSoundTest, LongRequestEndsWithZeroWhenTheAgentGoesAway) {
    WriteScenario("library_window_ms=0\n");
    SmartSoundHelper* helper = Connected();
    ASSERT_TRUE(helper);
    // A plain copy of the handle for the thread; m_process still owns it, so it stays valid until
    // after the join.
    const HANDLE agent = m_process.get();
    std::thread crash([&] {
        // The library window shows that the agent has taken the request, so the process ends in
        // the middle of it and not before.
        if (WaitFor([] { return ::FindWindowW(nullptr, kSmartSoundLibraryTitle) != nullptr; }))
            ::TerminateProcess(agent, 3);
    });
    EXPECT_EQ(0, helper->RunLibraryWindow());
    crash.join();
    EXPECT_FALSE(helper->HasAgent());
    CString key = L"kept";
    // Once the agent is gone, later queries fail and leave their outputs alone instead of starting
    // another one.
    EXPECT_FALSE(helper->GetCustomSongKey(&key));
    EXPECT_STREQ(L"kept", key);
    EXPECT_EQ(0, helper->Connect());
}

TEST_F(SmartSoundTest, RepliesAreTakenOnlyWholeBoundedAndFromTheAgent) {
    SmartSoundHelper* helper = Connected();
    ASSERT_TRUE(helper);
    const std::wstring replyPath = m_scratch / L"reply.bin";

    // The record starts zeroed, so a name shorter than the field ends with a zero, and a longer
    // one is cut at the field's size. The bytes are copied with an explicit length, because a
    // string built from the pointer alone would stop at the first zero byte.
    auto record = [](DWORD code, const std::wstring& name) {
        SmartSoundAgentRecord r = {};
        r.code = code;
        wmemcpy(r.string1, name.data(), std::min<size_t>(name.size(), kAgentRecordChars));
        return std::string(reinterpret_cast<const char*>(&r), sizeof(r));
    };
    std::string unterminated = record(kAgentStyleName, L"");
    // Writes 300 two-byte characters straight into the record's bytes, low byte first. The caller
    // is then expected to get 99 of them.
    for (size_t i = 0; i < 300; ++i) {
        unterminated[offsetof(SmartSoundAgentRecord, string1) + 2 * i] = 'N';
        unterminated[offsetof(SmartSoundAgentRecord, string1) + 2 * i + 1] = 0;
    }
    struct Case {
        const char* what;
        std::string reply;
        std::wstring name;   // what the caller gets
    };
    // One byte less than a whole record is refused and 100 bytes more are accepted, so the size is
    // a lower limit. A refused reply shows as "Acoustic", the name from the plain request made
    // just before it.
    const Case cases[] = {
        {"a whole record", record(kAgentStyleName, L"Whole"), L"Whole"},
        {"a longer record", record(kAgentStyleName, L"Longer") + std::string(100, 'x'), L"Longer"},
        {"100 bytes", record(kAgentStyleName, L"Short").substr(0, 100), L"Acoustic"},
        {"no data", "", L"Acoustic"},
        {"one byte short", record(kAgentStyleName, L"Cut").substr(0, sizeof(SmartSoundAgentRecord) - 1), L"Acoustic"},
        {"a code between the replies with no entry", record(0x8340, L"Between"), L"Acoustic"},
        {"a code past the replies", record(0x8344, L"Past"), L"Acoustic"},
        {"a name of 300 characters without end", unterminated, std::wstring(99, L'N')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round first gets a good answer, so the proxy holds a known name from which a
        // refused reply can be told.
        WriteScenario("");
        CString name;
        ASSERT_TRUE(helper->GetStyleName(0, &name));
        ASSERT_STREQ(L"Acoustic", name);
        // The reply file is written before the scenario that names it, so the agent finds it
        // complete at the next request.
        ASSERT_TRUE(rf::test::WriteBytes(replyPath, c.reply.data(), c.reply.size()));
        WriteScenario("reply.8339=" + Narrow(replyPath) + "\n");
        // The call succeeds even when the reply is refused, because the result tells only that the
        // agent answered. The name is then the one received earlier, not that of style 1.
        EXPECT_TRUE(helper->GetStyleName(1, &name)) << "the agent answered";
        EXPECT_STREQ(c.name.c_str(), name);
    }

    // A whole record sent by another window changes nothing; the same from the agent's window does.
    WriteScenario("");
    CString name;
    ASSERT_TRUE(helper->GetStyleName(0, &name));
    const std::string forged = record(kAgentStyleName, L"Intruder");
    // COPYDATASTRUCT takes a pointer to data that is not const, hence the cast. The same structure
    // is sent twice, and only the sender's window in wParam differs.
    COPYDATASTRUCT data = {kAgentStyleName, static_cast<DWORD>(forged.size()), const_cast<char*>(forged.data())};
    rf::test::TestWindow other(10, 10, false);
    ::SendMessageW(helper->GetSafeHwnd(), WM_COPYDATA, reinterpret_cast<WPARAM>(other.hwnd()),
                   reinterpret_cast<LPARAM>(&data));
    // With an empty reply file the agent answers without a record, so the next two queries show
    // what the proxy holds from before.
    ASSERT_TRUE(rf::test::WriteBytes(replyPath, "", 0));
    WriteScenario("reply.8339=" + Narrow(replyPath) + "\n");
    ASSERT_TRUE(helper->GetStyleName(0, &name));
    EXPECT_STREQ(L"Acoustic", name);
    ::SendMessageW(helper->GetSafeHwnd(), WM_COPYDATA, reinterpret_cast<WPARAM>(helper->GetAgentWindow()),
                   reinterpret_cast<LPARAM>(&data));
    ASSERT_TRUE(helper->GetStyleName(0, &name));
    EXPECT_STREQ(L"Intruder", name);
}

TEST_F(SmartSoundTest, AgentThatShowsItsWindowTooLateIsNeverFound) {
    // Far beyond the two seconds within which the proxy looks for a window.
    WriteScenario("window_delay_ms=8000\n");
    // QuickTime 7 is in place, so a missing version is not what makes Connect answer 0.
    SetVersion(kQuickTimeKey, 0x07000000);
    SmartSoundHelper* helper = GetSmartSoundHelper();
    // The agent writes its start line before it makes its window, so it is counted although the
    // proxy cannot see it.
    EXPECT_EQ(1, Count("start ")) << "the agent was started";
    EXPECT_FALSE(helper->HasAgent());
    EXPECT_EQ(0, helper->Connect());
    CString name = L"untouched";
    EXPECT_FALSE(helper->GetStyleName(0, &name));
    EXPECT_STREQ(L"untouched", name);
    EXPECT_EQ(0, helper->GetSongCount());
    EXPECT_EQ(0, helper->RunLibraryWindow());
    // Without an agent the state is 0, the same value that a playing preview gives, so HasAgent
    // has to be asked to tell the two apart.
    EXPECT_EQ(0, helper->GetPreviewState());
    // The single line is the start line counted above.
    EXPECT_EQ(1u, Calls().size()) << "nothing reached the agent";
}

TEST_F(SmartSoundTest, WindowOfAnotherProgramIsNoAgent) {
    // The same program in another folder, with a call log of its own.
    const std::wstring impostor = m_scratch / L"FWT32Agent.exe";
    ASSERT_TRUE(::CopyFileW(AgentCopy().c_str(), impostor.c_str(), FALSE));
    const std::wstring impostorScenario = m_scratch / L"impostor.txt", impostorLog = m_scratch / L"impostor.log";
    // The environment is copied when a process starts. The impostor therefore keeps this scenario,
    // although the variable is set back right after its start, and the proxy's own agent gets the
    // usual one.
    WriteScenario("", impostorScenario, impostorLog);
    ::SetEnvironmentVariableW(L"RF_AGENT_SCENARIO", impostorScenario.c_str());
    const HWND other = StartAgent(impostor);
    ASSERT_TRUE(other);
    // Moves the handle out of the fixture, so the test itself can end this process below.
    rf::UniqueHandle otherProcess(m_process.release());
    ::SetEnvironmentVariableW(L"RF_AGENT_SCENARIO", m_scenarioPath.c_str());

    SmartSoundHelper* helper = GetSmartSoundHelper();
    ASSERT_TRUE(helper->HasAgent()) << "its own agent was started and found";
    EXPECT_NE(other, helper->GetAgentWindow());
    CString name;
    EXPECT_TRUE(helper->GetStyleName(0, &name));
    EXPECT_EQ(1, Count("0x8339"));
    // Checks the beginning of the line: a request starts with "0x", while other lines may hold
    // that text further on.
    for (const std::string& line : Read(impostorLog)) EXPECT_NE(0u, line.find("0x")) << "the other program was asked: " << line;

    helper->ReleaseInstance();
    EXPECT_TRUE(WaitFor([&] { return ::FindWindowW(kSmartSoundAgentClass, kSmartSoundAgentTitle) == other; }))
        << "only its own agent was asked to quit";
    // The other program is still running and is ended by the test, as TearDown expects no window
    // of this class and title to remain.
    EXPECT_TRUE(::IsWindow(other));
    ::TerminateProcess(otherProcess.get(), 0);
    ::WaitForSingleObject(otherProcess.get(), kLongWaitMs);
}

TEST(SmartSoundAgentPath, LiesInTheAgentFolderBesideTheHostProgramAndFitsMaxPath) {
    // The drive takes 3 characters and "\FWT32Agent\FWT32Agent.exe" takes 26. With a folder of 230
    // that makes 259, which with the closing zero just fills MAX_PATH; with 231 it is one too
    // many.
    const std::wstring deep = L"C:\\" + std::wstring(230, L'd') + L"\\editor.exe";
    const std::wstring deeper = L"C:\\" + std::wstring(231, L'd') + L"\\editor.exe";
    struct Case {
        const char* what;
        std::wstring host;
        std::wstring agent;
    };
    const Case cases[] = {
        {"beside the program", L"C:\\Program Files\\Framewright\\editor.exe",
         L"C:\\Program Files\\Framewright\\FWT32Agent\\FWT32Agent.exe"},
        {"259 characters fit", deep, L"C:\\" + std::wstring(230, L'd') + L"\\FWT32Agent\\FWT32Agent.exe"},
        {"260 do not", deeper, L""},
        {"no folder", L"editor.exe", L""},
        {"a root alone", L"\\editor.exe", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WCHAR out[MAX_PATH];
        // The buffer is filled with a visible character, so a refused path must write an empty
        // string and cannot pass by leaving the buffer untouched.
        wmemset(out, L'#', MAX_PATH);
        EXPECT_EQ(c.agent.empty() ? FALSE : TRUE, SmartSoundHelper::FormatAgentPath(c.host.c_str(), out));
        EXPECT_STREQ(c.agent.c_str(), out);
    }
}

}  // namespace
