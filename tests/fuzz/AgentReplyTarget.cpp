// The SmartSound agent's reply records, which another process writes: the agent stand-in (a copy
// in "FWT32Agent" beside this program) sends the input as its reply to whichever request the first
// byte names, and the proxy unpacks it as it unpacks every reply.
#include "tests/fuzz/Fuzz.h"

#include "audio/SmartSoundHelper.h"
#include "platform/base/Unique.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace rf::fuzz {
namespace {

// The agent's process handle. It stays empty if the agent could not be started, which TearDown
// checks before it waits.
rf::UniqueHandle g_agent;

// Lengths are counted without the terminator. A text over its limit means that the proxy read on
// past the end of the field it was unpacking.
void Check(const CString& text, int longest, const char* what) {
    if (text.GetLength() > longest) throw Violation(std::string(what) + " is longer than its field");
}

// Pairs a request code with the helper call that sends it. The lambdas capture nothing, so they
// convert to plain function pointers.
struct Query {
    UINT code;
    void (*ask)(SmartSoundHelper*);
};

// The position in this table is part of the input format, because the first input byte selects by
// index. Seeds relies on 0, 2 and 3 being the style name, song information and file information,
// so new entries belong at the end.
const Query kQueries[] = {
    {kAgentStyleName, [](SmartSoundHelper* h) {
         CString name;
         h->GetStyleName(0, &name);
         Check(name, 99, "a style name");
     }},
    {kAgentSongName, [](SmartSoundHelper* h) {
         CString name;
         h->GetSongName(0, &name);
         Check(name, 99, "a song name");
     }},
    {kAgentSongInfo, [](SmartSoundHelper* h) {
         CString style, title, information;
         int kind = 0;
         h->GetSongInfo(0, &style, &title, &information, &kind);
         Check(style, 99, "a style");
         Check(title, 99, "a title");
         Check(information, 259, "the information");
     }},
    {kAgentFileInfo, [](SmartSoundHelper* h) {
         CString style, title, name, information;
         h->GetFileInfo(L"SSQ-ACO-01/30000/0", &style, &title, &name, &information);
         Check(style, 99, "a style");
         Check(title, 99, "a title");
         Check(name, 99, "a variation name");
         Check(information, 259, "the information");
     }},
    {kAgentVariationCount, [](SmartSoundHelper* h) { h->GetVariationCount(30.0f); }},
    {kAgentVariation, [](SmartSoundHelper* h) {
         CString name, key;
         h->GetVariation(0, &name, &key);
         Check(name, 99, "a variation name");
         Check(key, 99, "a key");
     }},
    {kAgentCustomSongKey, [](SmartSoundHelper* h) {
         CString key;
         h->GetCustomSongKey(&key);
         Check(key, 99, "a key");
     }},
    {kAgentSongCount, [](SmartSoundHelper* h) { h->GetSongCount(); }},
    {kAgentSongValues, [](SmartSoundHelper* h) {
         // The numbers are not checked, since any value may arrive. The query only has to unpack
         // the reply and return.
         UINT first = 0, second = 0;
         h->GetSongValues(0, &first, &second);
     }},
    {kAgentQuery8330, [](SmartSoundHelper* h) {
         float value = 0;
         h->Query8330(&value);
     }},
    {kAgentQuery8331, [](SmartSoundHelper* h) {
         float value = 0;
         h->Query8331(&value);
     }},
};
constexpr size_t kQueryCount = sizeof(kQueries) / sizeof(kQueries[0]);

// SetUp names this file in the scenario and Run fills it, so both must get the same path from
// here. The scratch path is joined without a separator and has to end in one.
std::wstring ReplyFile(const Session& session) { return session.scratch + L"agent-reply.bin"; }

std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH];
    const DWORD n = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    const std::wstring exe(path, n);
    return exe.substr(0, exe.find_last_of(L'\\'));
}

// Every reply-bearing request answers non-zero and replies with the input, whatever the
// library would have said; the agent reads the scenario anew for each request.
void SetUp(const Session& session) {
    const std::wstring replyFile = ReplyFile(session);
    // A UTF-16 unit takes at most three bytes in UTF-8, so four per unit leave room for a path of
    // MAX_PATH characters.
    char reply[4 * MAX_PATH] = "";
    ::WideCharToMultiByte(CP_UTF8, 0, replyFile.c_str(), -1, reply, sizeof(reply), nullptr, nullptr);
    std::string scenario;
    char line[32];
    for (const Query& q : kQueries) {
        // Both lines for a request use its code as four upper-case hexadecimal digits: one names
        // the reply file, the other sets the answer to 1.
        snprintf(line, sizeof(line), "%04X", q.code);
        scenario += std::string("reply.") + line + "=" + reply + "\nanswer." + line + "=1\n";
    }
    const std::wstring scenarioPath = session.scratch + L"agent-scenario.txt";
    // The scenario and the environment variable must be in place before the process is created,
    // because a child gets its copy of the environment at that moment.
    WriteFileBytes(scenarioPath, scenario.data(), scenario.size());
    ::SetEnvironmentVariableW(L"RF_AGENT_SCENARIO", scenarioPath.c_str());

    // Started here, where the proxy looks for it, so the proxy finds it running.
    std::wstring exe = ProgramFolder() + L"\\FWT32Agent\\FWT32Agent.exe";
    // CreateProcessW may write into the command line, so it needs a buffer of its own that can be
    // changed. The quotes keep a path with spaces in one piece.
    std::wstring command = L"\"" + exe + L"\"";
    STARTUPINFOW si = {sizeof(si)};
    PROCESS_INFORMATION pi = {};
    // A failed start is not reported here; Run finds no agent and throws.
    if (!::CreateProcessW(exe.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return;
    g_agent.reset(pi.hProcess);
    ::CloseHandle(pi.hThread);
    // Waits for the agent's window in steps of 10 ms, 30 seconds at most, so that the helper is
    // not asked for while the agent is still starting.
    for (int i = 0; i < 3000 && !::FindWindowW(kSmartSoundAgentClass, kSmartSoundAgentTitle); ++i) ::Sleep(10);
    GetSmartSoundHelper();
}

void TearDown(const Session& session) {
    if (HasSmartSoundHelper()) GetSmartSoundHelper()->ReleaseInstance();
    // The helper has been released by now, so the agent gets ten seconds to end by itself before
    // it is terminated.
    if (g_agent && ::WaitForSingleObject(g_agent.get(), 10000) != WAIT_OBJECT_0) ::TerminateProcess(g_agent.get(), 9);
    g_agent.reset();
    ::SetEnvironmentVariableW(L"RF_AGENT_SCENARIO", nullptr);
    ::DeleteFileW(ReplyFile(session).c_str());
}

// Builds one input: byte 0 selects the query and the rest is the record exactly as it lies in
// memory.
Bytes Record(uint8_t query, DWORD code, const std::wstring& text, const std::wstring& information) {
    SmartSoundAgentRecord r = {};
    r.code = code;
    r.valueA = 1;
    r.valueB = 1;
    r.valueC = 1;
    r.valueD = 3;
    r.valueE = 2;
    r.valueF = 5.0f;
    // The record starts out as zeros and at most kAgentRecordChars - 1 characters are copied, so
    // each text keeps a terminator however long the source is.
    for (WCHAR* field : {r.string1, r.string2, r.string3, r.string5, r.string6})
        wcsncpy(field, text.c_str(), kAgentRecordChars - 1);
    wcsncpy(r.string4, information.c_str(), kAgentRecordChars - 1);
    Bytes bytes(1 + sizeof(r));
    bytes[0] = query;
    memcpy(&bytes[1], &r, sizeof(r));
    return bytes;
}

// What the agent sends for each request, and the shapes that broke readers of such records:
// short records, none at all, texts that fill their fields without an end.
std::vector<Bytes> Seeds(const Session&) {
    std::vector<Bytes> seeds;
    for (size_t i = 0; i < kQueryCount; ++i)
        seeds.push_back(Record(static_cast<uint8_t>(i), kQueries[i].code, L"Morning Porch", L"Warm guitar"));
    Bytes full = Record(2, kAgentSongInfo, std::wstring(300, L'N'), std::wstring(300, L'I'));
    // Record always terminates its texts, so the terminators are overwritten afterwards. From
    // string1 to the end of the record each pair of bytes becomes the letter N in UTF-16. The
    // extra 1 steps over the query byte.
    for (size_t at = 1 + offsetof(SmartSoundAgentRecord, string1); at < full.size(); at += 2) {
        full[at] = 'N';
        full[at + 1] = 0;
    }
    seeds.push_back(full);
    Bytes shortRecord = Record(0, kAgentStyleName, L"Short", L"");
    // Leaves the query byte and the first 100 bytes of the record.
    shortRecord.resize(101);
    seeds.push_back(shortRecord);
    // One byte with the value 3: the file information request, answered with an empty reply.
    seeds.push_back(Bytes(1, 3));
    return seeds;
}

void Run(const Session& session, const Bytes& input) {
    // Without a first byte there is no query to choose, and size() - 1 below would wrap round.
    if (input.empty()) return;
    SmartSoundHelper* helper = GetSmartSoundHelper();
    // Thrown so that a run in which no reply is ever unpacked does not pass for a good one.
    if (!helper->HasAgent()) throw Violation("no agent: nothing reaches the proxy");
    // The reply has to be in the file before the request goes out, because the agent answers from
    // it.
    if (!WriteFileBytes(ReplyFile(session), input.data() + 1, input.size() - 1))
        throw Violation("the reply could not be written");
    // The remainder maps every byte value to a query. With the eleven entries above, 14 gives 14 %
    // 11 = 3, the file information.
    kQueries[input[0] % kQueryCount].ask(helper);
}

// An object at namespace scope, so the target is registered while the program starts, without a
// call from elsewhere.
const Registration kTarget({"agentreply", "SmartSoundHelper::OnCopyData through every request with a reply", 4096, 300,
                            SetUp, Seeds, Run, TearDown});

}  // namespace
}  // namespace rf::fuzz
