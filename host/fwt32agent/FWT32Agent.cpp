// Stand-in for the SmartSound agent process FWT32Agent.exe (docs/smartsound.md): a hidden
// top-level window of class "FWT32AGENT" that answers the module's requests from a small library,
// sends each reply record before it returns, renders real PCM wave files and shows a library
// window that blocks its request. It ends on WM_QUIT, and when the program that started it ends.
//
// RF_AGENT_SCENARIO names a scenario file (UTF-8 lines key=value, read at start and again for
// every request) for the tests:
//   log=PATH                 appends one line per request, reply and answer (the call log)
//   window_delay_ms=N        creates the window only after N ms
//   answer.XXXX=N            answers request 0xXXXX with N (after doing what it does)
//   reply.XXXX=PATH          sends the bytes of PATH as the reply record of request 0xXXXX
//   write_nothing=1          renders no file (and still answers)
//   library_window_ms=N      shows the library window N ms into the library request
//   library_ms=N             ends the library request after N ms (else when the window closes)
//   preview_ms=N             a preview lasts N ms (else the source's length)
//   delay.XXXX=N             waits N ms before it handles request 0xXXXX (a slow library)
//   style=NAME, song=...     a scripted library in place of the built-in one (AgentLibrary.h),
//                            applied afresh whenever these lines change
#include "core/SmartSoundAgent.h"
#include "host/fwt32agent/AgentLibrary.h"
#include "platform/base/Unique.h"

#include <windows.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr wchar_t kLibraryClass[] = L"RfSmartSoundLibrary";
// The button's control id, which comes back in the low word of WM_COMMAND.
constexpr int kDoneButton = 1;
// A scenario's reply file is cut at this size, one megabyte.
constexpr DWORD kMaxReplyBytes = 1 << 20;

// One complete reading of the scenario file. LoadScenario starts from these defaults each time, so
// a line taken out of the file loses its effect at the next request. The maps are keyed by request
// code.
struct Scenario {
    std::wstring log;
    DWORD windowDelayMs = 0;
    std::map<UINT, LRESULT> answers;
    std::map<UINT, std::wstring> replies;
    std::map<UINT, DWORD> delays;
    bool writeNothing = false;
    DWORD libraryWindowMs = 0;
    // INFINITE means no time limit: the library request then lasts until its window is gone.
    DWORD libraryMs = INFINITE;
    DWORD previewMs = 0;
    std::vector<std::string> library;   // the "style=" and "song=" lines, in order
};

// The window procedures and the main loop share these on one thread, so there are no locks. A
// nested message can still change them in the middle of a request, wherever the code waits or
// sends.
HWND g_window = nullptr;
agent::Library g_library;
Scenario g_scenario;
// Compared with each new reading, so the library is rebuilt only when the lines differ. Rebuilding
// it for every request would lose the selection, the source and the purchases made in between.
std::vector<std::string> g_scriptedLibrary;   // the library lines in force

std::wstring Widen(const std::string& text) {
    if (text.empty()) return {};
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &wide[0], n);
    return wide;
}

// Sizes are passed explicitly, so no terminator ends up inside the string. A failed conversion
// gives an empty one.
std::string Narrow(const std::wstring& text) {
    if (text.empty()) return {};
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0) ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &narrow[0], n, nullptr, nullptr);
    return narrow;
}

// Gives at most limit bytes. A file that cannot be opened or read looks the same as an empty one.
std::vector<BYTE> ReadBytes(const std::wstring& path, DWORD limit) {
    // Full sharing lets another program rewrite, rename or delete the file while it is open here.
    rf::UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return {};
    LARGE_INTEGER size;
    if (!::GetFileSizeEx(file.get(), &size) || size.QuadPart < 0) return {};
    std::vector<BYTE> bytes(static_cast<size_t>(size.QuadPart < limit ? size.QuadPart : limit));
    DWORD got = 0;
    if (!bytes.empty() && !::ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr)) return {};
    // The file may have shrunk after its size was taken, so only the bytes really read are kept.
    bytes.resize(got);
    return bytes;
}

void LoadScenario() {
    Scenario scenario;
    wchar_t path[MAX_PATH];
    const DWORD n = ::GetEnvironmentVariableW(L"RF_AGENT_SCENARIO", path, MAX_PATH);
    // The call returns 0 for an unset variable and the needed size for a path too long for the
    // buffer. Both leave the defaults in force.
    if (n > 0 && n < MAX_PATH) {
        const std::vector<BYTE> bytes = ReadBytes(path, 64 * 1024);
        const std::string text(bytes.begin(), bytes.end());
        size_t at = 0;
        while (at < text.size()) {
            size_t end = text.find('\n', at);
            // The last line may lack a newline. It then runs to the end of the text, and the next
            // position ends the loop.
            if (end == std::string::npos) end = text.size();
            std::string line = text.substr(at, end - at);
            at = end + 1;
            while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
            const size_t eq = line.find('=');
            if (line.empty() || line[0] == '#' || eq == std::string::npos) continue;
            const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
            // Base 0 takes decimal, 0x for hex and a leading 0 for octal: answer.8330=0x10 answers
            // with 16. It is worked out for every line, and text that is no number gives 0.
            const long long number = strtoll(value.c_str(), nullptr, 0);
            // Keys not named in this chain are ignored. What follows the dot in answer., reply.
            // and delay. is read as a hex request code, so 8330 and 0x8330 mean the same.
            if (key == "log") scenario.log = Widen(value);
            else if (key == "window_delay_ms") scenario.windowDelayMs = static_cast<DWORD>(number);
            else if (key == "write_nothing") scenario.writeNothing = number != 0;
            else if (key == "library_window_ms") scenario.libraryWindowMs = static_cast<DWORD>(number);
            else if (key == "library_ms") scenario.libraryMs = static_cast<DWORD>(number);
            else if (key == "preview_ms") scenario.previewMs = static_cast<DWORD>(number);
            else if (key == "style" || key == "song") scenario.library.push_back(line);
            else if (key.compare(0, 7, "answer.") == 0)
                scenario.answers[static_cast<UINT>(strtoul(key.c_str() + 7, nullptr, 16))] = static_cast<LRESULT>(number);
            else if (key.compare(0, 6, "reply.") == 0)
                scenario.replies[static_cast<UINT>(strtoul(key.c_str() + 6, nullptr, 16))] = Widen(value);
            else if (key.compare(0, 6, "delay.") == 0)
                scenario.delays[static_cast<UINT>(strtoul(key.c_str() + 6, nullptr, 16))] = static_cast<DWORD>(number);
        }
    }
    // Replaced as a whole, so settings of the previous reading do not linger.
    g_scenario = scenario;
    if (g_scenario.library != g_scriptedLibrary) {
        g_library.Script(g_scenario.library);
        g_scriptedLibrary = g_scenario.library;
    }
}

void Log(const std::string& line) {
    if (g_scenario.log.empty()) return;
    // Opened and closed for each line, so others can read the log while the agent runs. Append
    // access puts each line at the end, and OPEN_ALWAYS makes the file when it is not there yet.
    rf::UniqueHandle file(::CreateFileW(g_scenario.log.c_str(), FILE_APPEND_DATA,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return;
    const std::string text = line + "\n";
    DWORD written = 0;
    ::WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

std::string Hex(unsigned long long value) {
    char text[32];
    snprintf(text, sizeof(text), "0x%llX", value);
    return text;
}

std::string Code(UINT code) {
    char text[16];
    snprintf(text, sizeof(text), "0x%04X", code);
    return text;
}

// A text of a field that need not end in NUL, on one line.
std::string FieldText(const WCHAR* field, size_t capacity) {
    // wcsnlen stops at the capacity, so a field filled to the last character is not read past its
    // end.
    std::wstring text(field, wcsnlen(field, capacity));
    for (wchar_t& ch : text) {
        if (ch == L'\r' || ch == L'\n') ch = L' ';
    }
    return Narrow(text);
}

// Taking the array by reference makes the compiler check the field's size. A text too long for it
// is cut to leave room for the NUL.
void PutText(WCHAR (&field)[kAgentRecordChars], const std::wstring& text) {
    const size_t n = text.size() < kAgentRecordChars - 1 ? text.size() : kAgentRecordChars - 1;
    wmemcpy(field, text.data(), n);
    field[n] = L'\0';
}

// The reply goes to the window the request named, before the request returns. A scenario's
// bytes for the code go whatever the request found, in place of the record.
void Reply(HWND to, UINT code, const SmartSoundAgentRecord* record) {
    std::vector<BYTE> bytes;
    const auto replaced = g_scenario.replies.find(code);
    if (replaced != g_scenario.replies.end()) {
        bytes = ReadBytes(replaced->second, kMaxReplyBytes);
    } else if (record) {
        bytes.assign(reinterpret_cast<const BYTE*>(record), reinterpret_cast<const BYTE*>(record) + sizeof(*record));
    } else {
        return;
    }
    // The requester may have named no window or closed it since. The reply is then neither sent
    // nor logged, but the request still gets its answer.
    if (!to || !::IsWindow(to)) return;
    // The bytes can live in this function because SendMessageW returns only after the receiver has
    // handled them. While it waits, a new request sent to the agent can be handled inside the
    // call.
    COPYDATASTRUCT data = {code, static_cast<DWORD>(bytes.size()), bytes.empty() ? nullptr : bytes.data()};
    Log("reply " + Code(code) + " cb=" + std::to_string(bytes.size()));
    ::SendMessageW(to, WM_COPYDATA, reinterpret_cast<WPARAM>(g_window), reinterpret_cast<LPARAM>(&data));
}

// Closing the window must not post a quit message, which would end the whole agent.
// RunLibraryWindow notices the closing through IsWindow instead.
LRESULT CALLBACK LibraryProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CREATE: {
        const HINSTANCE instance = reinterpret_cast<CREATESTRUCTW*>(lParam)->hInstance;
        HWND list = ::CreateWindowExW(WS_EX_CLIENTEDGE, L"LISTBOX", nullptr, WS_CHILD | WS_VISIBLE | WS_VSCROLL,
                                      10, 10, 380, 200, hwnd, nullptr, instance, nullptr);
        // The list is a snapshot taken at creation: songs scripted or purchased later do not
        // appear in an open window.
        for (const std::wstring& line : g_library.Listing())
            ::SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
        ::CreateWindowExW(0, L"BUTTON", L"Done", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 300, 220, 90, 26, hwnd,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(kDoneButton)), instance, nullptr);
        return 0;
    }
    case WM_WINDOWPOSCHANGING: {
        const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
        // With this flag set, hwndInsertAfter carries no meaning and must not be logged. Other
        // changes of order pass without a line.
        if (!(pos->flags & SWP_NOZORDER)) {
            if (pos->hwndInsertAfter == HWND_TOPMOST) Log("zorder topmost");
            else if (pos->hwndInsertAfter == HWND_NOTOPMOST) Log("zorder notopmost");
        }
        break;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == kDoneButton) ::DestroyWindow(hwnd);
        return 0;
    case WM_CLOSE:
        ::DestroyWindow(hwnd);
        return 0;
    }
    return ::DefWindowProcW(hwnd, msg, wParam, lParam);
}

// The library window, shown after the scenario's delay; the request returns when the user closes
// it or the scenario's time is up. The agent keeps answering other requests meanwhile.
LRESULT RunLibraryWindow() {
    const ULONGLONG start = ::GetTickCount64();
    // Copied because a request handled inside the loop loads the scenario again. This one keeps
    // the times it began with.
    const DWORD windowMs = g_scenario.libraryWindowMs, endMs = g_scenario.libraryMs;
    HWND library = nullptr;
    bool shown = false;
    // Each turn waits at most 10 ms, so the time limits are noticed soon after they pass, while
    // messages still get through.
    for (;;) {
        const ULONGLONG elapsed = ::GetTickCount64() - start;
        if (!shown && elapsed >= windowMs) {
            library = ::CreateWindowExW(0, kLibraryClass, kSmartSoundLibraryTitle, WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                        120, 120, 420, 300, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
            // Set even when creation fails, so it is not tried again and the test below ends the
            // wait.
            shown = true;
            Log(library ? "library shown" : "library window failed");
        }
        // Counted from the start of the request, not from when the window appears: with
        // library_window_ms=200 and library_ms=1000 the window stands for about 800 ms.
        if (endMs != INFINITE && elapsed >= endMs) break;
        if (shown && (!library || !::IsWindow(library))) break;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // The quit message is meant for the loop in wWinMain, but it has been taken off the
            // queue here. Unless it is posted again before this returns, the agent would keep
            // running.
            if (msg.message == WM_QUIT) {
                ::PostQuitMessage(static_cast<int>(msg.wParam));
                if (library && ::IsWindow(library)) ::DestroyWindow(library);
                return 0;
            }
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    if (library && ::IsWindow(library)) ::DestroyWindow(library);
    // The user may have added or removed songs there: the caller reloads its lists.
    return kSmartSoundLibraryChanged;
}

// Only the returned number is replaced: what the request did and the reply it sent stand. The log
// shows the number that really goes back.
LRESULT Answer(UINT code, LRESULT natural) {
    const auto set = g_scenario.answers.find(code);
    const LRESULT answer = set != g_scenario.answers.end() ? set->second : natural;
    Log("answer " + Code(code) + " " + Hex(static_cast<unsigned long long>(answer)));
    return answer;
}

// What a plain request does: its natural answer, and its reply record in *record when it has one.
LRESULT Handle(UINT code, LPARAM lParam, SmartSoundAgentRecord* record, bool* replies) {
    // The record must arrive zeroed, since each case fills only the fields of its own reply.
    SmartSoundAgentRecord& r = *record;
    *replies = false;
    std::wstring text;
    switch (code) {
    // Holds up this request alone: others arrive through the message loop inside and are handled
    // before it returns.
    case kAgentLibraryWindow: return RunLibraryWindow();
    case kAgentPlayPreview: return g_library.Play(g_scenario.previewMs) ? 1 : 0;
    case kAgentStopPreview: g_library.Stop(); return 1;
    case kAgentPreviewPosition: g_library.SetPosition(lParam); return 1;
    // Asking also changes state, because this is where a preview that has run out is stopped.
    case kAgentPreviewState: return g_library.PreviewEnded() ? 1 : 0;
    case kAgentQuery8330:
        r.valueF = 5.0f;   // the library's version
        *replies = true;
        return 1;
    case kAgentQuery8331:
        // Seconds since the start of the sound, or 0 when nothing plays. The reply goes out in
        // both cases.
        r.valueF = g_library.PreviewSeconds();
        *replies = true;
        return 1;
    case kAgentPurchase: return g_library.Purchase(static_cast<int>(lParam));
    case kAgentReset: g_library.Reset(); return 1;
    case kAgentRequest832D:
    case kAgentRequest8336: return 1;
    case kAgentStyleName:
        if (!g_library.StyleName(static_cast<int>(lParam), &text)) return 0;
        PutText(r.string1, text);
        *replies = true;
        return 1;
    case kAgentSongName:
        if (!g_library.SongName(static_cast<int>(lParam), &text)) return 0;
        PutText(r.string1, text);
        *replies = true;
        return 1;
    case kAgentSelectStyle: g_library.SelectStyle(static_cast<int>(lParam)); return 1;
    case kAgentSongInfo: {
        agent::SongFacts facts;
        if (!g_library.SongInfo(static_cast<int>(lParam), &facts)) return 0;
        // string5 stays empty here, because the key is known only once a variation or the custom
        // song is asked for.
        PutText(r.string2, facts.style);
        PutText(r.string3, facts.title);
        PutText(r.string4, facts.information);
        PutText(r.string6, facts.variationName);
        r.valueC = facts.kind;
        *replies = true;
        return 1;
    }
    case kAgentVariationCount: {
        const int count = g_library.VariationCount(lParam);
        // None is a plain 0 without a record, for instance for a custom song or before any song
        // was asked about.
        if (count == 0) return 0;
        r.valueD = static_cast<DWORD>(count);
        *replies = true;
        // The count goes back twice, in the record and as the answer, where most cases answer just
        // 1.
        return count;
    }
    case kAgentCustomSongKey:
        if (!g_library.CustomSongKey(&text)) return 0;
        PutText(r.string5, text);
        *replies = true;
        return 1;
    // Expects kAgentSongInfo and then kAgentVariationCount beforehand: the first makes the song
    // current, the second sets the length that goes into the key. Indexes start at 0.
    case kAgentVariation: {
        std::wstring key;
        if (!g_library.Variation(static_cast<int>(lParam), &text, &key)) return 0;
        PutText(r.string5, key);
        PutText(r.string6, text);
        *replies = true;
        return 1;
    }
    case kAgentSongCount: {
        const int count = g_library.SongCount();
        if (count == 0) return 0;
        r.valueE = static_cast<DWORD>(count);
        *replies = true;
        return count;
    }
    case kAgentSongValues: {
        DWORD first = 0, second = 0;
        if (!g_library.SongValues(static_cast<int>(lParam), &first, &second)) return 0;
        // valueA tells whether the song is owned, valueB whether it can still be bought.
        r.valueA = first;
        r.valueB = second;
        *replies = true;
        return 1;
    }
    case kAgentSongFilter: return g_library.SetFilter(static_cast<int>(lParam)) ? 1 : 0;
    // Marks a code that has no case here. A case must not give -1 as its own answer, or its reply
    // and answer would be skipped.
    default: return -1;
    }
}

LRESULT OnMessage(UINT code, WPARAM wParam, LPARAM lParam) {
    SmartSoundAgentRecord record = {};
    bool replies = false;
    const LRESULT natural = Handle(code, lParam, &record, &replies);
    // Leaves before Reply and Answer, so a scenario cannot give an answer or a reply to a code
    // that Handle does not know.
    if (natural == -1) return -1;
    record.code = code;
    // A null record does not mean silence: Reply still sends a scenario's replacement bytes for
    // this code.
    Reply(reinterpret_cast<HWND>(wParam), code, replies ? &record : nullptr);
    return Answer(code, natural);
}

// Handles requests that carry data. The code comes in dwData, and the window in wParam is both the
// sender and the one that gets the reply.
LRESULT OnCopyData(HWND to, const COPYDATASTRUCT* data) {
    const UINT code = static_cast<UINT>(data->dwData);
    std::string line = Code(code) + " w=" + Hex(reinterpret_cast<UINT_PTR>(to)) + " cb=" + std::to_string(data->cbData);
    if (code == kAgentRegister) {
        SmartSoundRegisterRecord registration = {};
        // Copies the smaller of the two sizes: a short record leaves the rest zero, and a long one
        // cannot overrun the local copy.
        if (data->lpData) memcpy(&registration, data->lpData, data->cbData < sizeof(registration) ? data->cbData : sizeof(registration));
        line += " head=" + Code(registration.code) + "," + std::to_string(registration.one) + " title=" +
                FieldText(registration.title, kAgentRecordChars) + " class=" + FieldText(registration.className, kAgentRecordChars);
        Log(line);
        return Answer(code, 1);
    }
    SmartSoundTextRecord request = {};
    // The same bounded copy, so a request without data reads as an empty text.
    if (data->lpData) memcpy(&request, data->lpData, data->cbData < sizeof(request) ? data->cbData : sizeof(request));
    const std::wstring text(request.text, wcsnlen(request.text, kAgentTextChars));
    Log(line + " text=" + FieldText(request.text, kAgentTextChars));
    SmartSoundAgentRecord record = {};
    switch (code) {
    // The text is tested only for being there. It is not stored.
    case kAgentLanguage: return Answer(code, text.empty() ? 0 : 1);
    case kAgentRenderSource: return Answer(code, g_library.SetSource(text) ? 1 : 0);
    // Here the text is the path to write. The sound comes from the last kAgentRenderSource, and
    // without a known source the answer is 0.
    case kAgentRenderToFile: return Answer(code, g_library.Render(text, g_scenario.writeNothing) ? 1 : 0);
    case kAgentFileInfo: {
        agent::SongFacts facts;
        const bool known = g_library.Describe(text, &facts);
        if (known) {
            record.code = code;
            PutText(record.string2, facts.style);
            PutText(record.string3, facts.title);
            PutText(record.string4, facts.information);
            PutText(record.string6, facts.variationName);
            record.valueC = facts.kind;
        }
        // An unknown key or file sends no record of its own, only the answer 0.
        Reply(to, code, known ? &record : nullptr);
        return Answer(code, known ? 1 : 0);
    }
    // Unlike an unknown plain message, which goes on to DefWindowProcW, an unknown data code is
    // answered with 0 here.
    default: return Answer(code, 0);
    }
}

LRESULT CALLBACK AgentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COPYDATA && lParam) {
        LoadScenario();
        return OnCopyData(reinterpret_cast<HWND>(wParam), reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    }
    // Plain requests are recognised by this range alone. A new code outside these two bounds would
    // never reach Handle.
    if (msg >= kAgentLanguage && msg <= kAgentSongFilter) {
        LoadScenario();
        Log(Code(msg) + " w=" + Hex(static_cast<unsigned long long>(wParam)) + " l=" + std::to_string(static_cast<long long>(lParam)));
        const auto delay = g_scenario.delays.find(msg);
        // The request is logged before the wait, so the log shows it while it is still pending.
        // Sleep handles no messages, so the agent is deaf to other requests until it ends.
        if (delay != g_scenario.delays.end()) ::Sleep(delay->second);
        const LRESULT answer = OnMessage(msg, wParam, lParam);
        if (answer != -1) return answer;
    }
    return ::DefWindowProcW(hwnd, msg, wParam, lParam);
}

// The process that started the agent: the agent never outlives it.
HANDLE OpenParent() {
    rf::UniqueHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) return nullptr;
    // The size must be filled in beforehand, or Process32FirstW fails.
    PROCESSENTRY32W entry = {sizeof(entry)};
    const DWORD self = ::GetCurrentProcessId();
    for (BOOL more = ::Process32FirstW(snapshot.get(), &entry); more; more = ::Process32NextW(snapshot.get(), &entry)) {
        // The right to wait is all that is asked for. The result is null when the parent cannot be
        // opened, and the agent then runs without watching it.
        if (entry.th32ProcessID == self) return ::OpenProcess(SYNCHRONIZE, FALSE, entry.th32ParentProcessID);
    }
    return nullptr;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    // Comes first because the log's path and the window delay are read from it.
    LoadScenario();
    Log("start pid=" + std::to_string(::GetCurrentProcessId()));
    // Opened before the delay, so a parent that ends during it is still noticed: its handle is
    // already signalled when the loop first waits.
    const rf::UniqueHandle parent(OpenParent());
    if (g_scenario.windowDelayMs) ::Sleep(g_scenario.windowDelayMs);

    WNDCLASSW wc = {};
    wc.lpfnWndProc = AgentProc;
    wc.hInstance = instance;
    wc.lpszClassName = kSmartSoundAgentClass;
    // Exit code 1 means that the class could not be registered, 2 below that the window could not
    // be made.
    if (!::RegisterClassW(&wc)) return 1;
    WNDCLASSW library = {};
    library.lpfnWndProc = LibraryProc;
    library.hInstance = instance;
    library.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    // A system colour index plus one may stand in for a brush handle, and nothing has to be freed.
    library.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    library.lpszClassName = kLibraryClass;
    ::RegisterClassW(&library);

    // An ordinary top-level window, never shown: FindWindow does not see message-only windows.
    g_window = ::CreateWindowExW(0, kSmartSoundAgentClass, kSmartSoundAgentTitle, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                 CW_USEDEFAULT, 200, 100, nullptr, nullptr, instance, nullptr);
    if (!g_window) return 2;
    Log("window " + Hex(reinterpret_cast<UINT_PTR>(g_window)));

    const HANDLE waits[] = {parent.get()};
    // Without a parent handle the count is 0. The array is then ignored and only messages wake the
    // loop.
    const DWORD waitCount = parent ? 1 : 0;
    for (;;) {
        const DWORD woke = ::MsgWaitForMultipleObjects(waitCount, waits, FALSE, INFINITE, QS_ALLINPUT);
        // Messages are reported as WAIT_OBJECT_0 + waitCount. With a count of 0 that equals
        // WAIT_OBJECT_0, so without the first test any message would pass for the parent's end.
        if (waitCount && woke == WAIT_OBJECT_0) {
            Log("parent ended");
            break;
        }
        MSG msg;
        bool quit = false;
        // The queue has to be emptied each time: the wait wakes only for new input, so a message
        // already seen and left behind would sit there until another came.
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // The break leaves only the inner loop, so the flag carries the decision to the
                // outer one.
                quit = true;
                break;
            }
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        if (quit) break;
    }
    Log("quit");
    ::DestroyWindow(g_window);
    return 0;
}
