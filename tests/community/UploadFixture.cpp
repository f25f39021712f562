/*
 * Gives the upload tests their recorder, clock, trace catcher and server routes. The sink turns
 * the poster's callbacks into text events under a lock, since they may come from a posting thread
 * while the test reads copies. The clock and the trace catcher keep their state in statics because
 * the functions they register carry no object, so only one of each should live at a time. A test
 * usually takes a path from Route, posts the request built on it, then reads what the server
 * logged.
 */
#include "tests/community/UploadFixture.h"

#include <wininet.h>

#include <cstdio>

namespace upload_test {

std::string Hex(HRESULT hr) {
    char text[16];
    snprintf(text, sizeof(text), "%08lX", static_cast<unsigned long>(hr));
    return text;
}

// Works by UTF-16 unit, so a character outside ASCII becomes one question mark, or two if it is a
// surrogate pair.
std::string Narrow(const std::wstring& text) {
    std::string out;
    for (wchar_t ch : text) out.push_back(ch < 0x80 ? static_cast<char>(ch) : '?');
    return out;
}

void RecordingSink::OnFileProgress(LPCWSTR path, DWORD fileSent, DWORD fileSize, DWORD fileTimeLeft, DWORD totalSent,
                                   DWORD totalSize, DWORD totalTimeLeft, DWORD rate) {
    std::lock_guard<std::mutex> hold(m_lock);
    // Kept twice: as text, for its place among the other events, and as numbers, for ProgressOf.
    m_events.push_back("progress " + Narrow(path) + " " + std::to_string(fileSent) + "/" + std::to_string(fileSize));
    m_progress.push_back({path, fileSent, fileSize, fileTimeLeft, totalSent, totalSize, totalTimeLeft, rate});
}

bool RecordingSink::IsCancelled() {
    // Called before the lock is taken, so the callback may read this sink's events; the mutex is
    // not recursive and would deadlock.
    if (onAsk) onAsk();
    std::lock_guard<std::mutex> hold(m_lock);
    ++asks;
    // With cancelAt 3 the first two questions get false, the third and later ones true.
    return cancelAt > 0 && asks >= cancelAt;
}

std::vector<std::string> RecordingSink::Events() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_events;
}

std::vector<std::string> RecordingSink::EventsStarting(const std::string& prefix) const {
    std::vector<std::string> found;
    // Events takes the lock and returns a copy, so this method must not hold the lock itself.
    for (const std::string& event : Events()) {
        if (event.compare(0, prefix.size(), prefix) == 0) found.push_back(event);
    }
    return found;
}

std::vector<Progress> RecordingSink::ProgressOf(const std::wstring& path) const {
    std::lock_guard<std::mutex> hold(m_lock);
    std::vector<Progress> found;
    for (const Progress& p : m_progress) {
        if (p.path == path) found.push_back(p);
    }
    return found;
}

void RecordingSink::Add(const std::string& event) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_events.push_back(event);
}

DWORD ScriptedClock::s_now = 0;
DWORD ScriptedClock::s_step = 0;
bool ScriptedClock::s_armed = false;
int ScriptedClock::s_calls = 0;
DWORD ScriptedClock::s_writeMs = 0;

ScriptedClock::ScriptedClock() : m_clock{&ScriptedClock::Tick, &ScriptedClock::Sleep} {
    // Not at a tick's edge, and far from the wrap of the tick count.
    s_now = 1000000 + 123;
    s_step = 0;
    s_armed = false;
    SetUploadClock(&m_clock);
}

// The clock handed over is a member of this object, so it is withdrawn before the object goes.
ScriptedClock::~ScriptedClock() { SetUploadClock(nullptr); }

void ScriptedClock::ArmWrite(DWORD writeMs) {
    s_armed = true;
    s_calls = 0;
    s_writeMs = writeMs;
}

DWORD ScriptedClock::Tick() {
    s_now += s_step;
    // Calls are counted only while armed. After ArmWrite(500) with a step of 10, the first tick
    // adds 10 and the second 510, then the clock is disarmed and later ticks add 10 again.
    if (s_armed && ++s_calls == 2) {
        s_now += s_writeMs;
        s_armed = false;
    }
    return s_now;
}

void ScriptedClock::Sleep(DWORD ms) { s_now += ms; }

namespace {

std::mutex g_traceLock;
std::vector<std::wstring> g_traces;
TraceCapture* g_capture = nullptr;   // the one that lives, for its onLine
constexpr DWORD kWidePrint = 0x4001000A;   // DBG_PRINTEXCEPTION_WIDE_C

}  // namespace

TraceCapture::TraceCapture() {
    std::lock_guard<std::mutex> hold(g_traceLock);
    g_traces.clear();
    g_capture = this;
    // The 1 puts the handler at the front of the chain. The old lines are cleared before it is
    // registered, so none caught by it are lost.
    m_handler = ::AddVectoredExceptionHandler(1, &TraceCapture::Catch);
}

TraceCapture::~TraceCapture() {
    ::RemoveVectoredExceptionHandler(m_handler);
    std::lock_guard<std::mutex> hold(g_traceLock);
    g_capture = nullptr;
}

std::vector<std::wstring> TraceCapture::Lines() const {
    std::lock_guard<std::mutex> hold(g_traceLock);
    return g_traces;
}

void TraceCapture::Seen(const std::wstring& line) {
    // The callback is copied under the lock and run after its release, so it may call Lines or
    // trace a line of its own without deadlock.
    std::function<void(const std::wstring&)> look;
    {
        std::lock_guard<std::mutex> hold(g_traceLock);
        g_traces.push_back(line);
        if (g_capture) look = g_capture->onLine;
    }
    if (look) look(line);
}

LONG CALLBACK TraceCapture::Catch(EXCEPTION_POINTERS* info) {
    const EXCEPTION_RECORD* record = info->ExceptionRecord;
    // Both print exceptions carry a length and a text pointer; anything with fewer parameters goes
    // on to the other handlers.
    if (record->NumberParameters < 2) return EXCEPTION_CONTINUE_SEARCH;
    if (record->ExceptionCode == kWidePrint) {
        const auto* text = reinterpret_cast<const wchar_t*>(record->ExceptionInformation[1]);
        // The reported length counts the terminator, so the text is cut at the first zero within
        // it.
        Seen(std::wstring(text, wcsnlen(text, record->ExceptionInformation[0])));
        // Marks the line as handled, as a debugger would, so it is not raised again in its ANSI
        // form and recorded twice.
        return EXCEPTION_CONTINUE_EXECUTION;
    }
    if (record->ExceptionCode == DBG_PRINTEXCEPTION_C) {
        const auto* text = reinterpret_cast<const char*>(record->ExceptionInformation[1]);
        const std::string narrow(text, strnlen(text, record->ExceptionInformation[0]));
        // Widens byte by byte without a code page, so only ASCII comes through as written.
        Seen(std::wstring(narrow.begin(), narrow.end()));
        return EXCEPTION_CONTINUE_EXECUTION;
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

rf::test::ServiceStandIn* UploadTest::s_standIn = nullptr;

void UploadTest::SetUpTestSuite() { s_standIn = new rf::test::ServiceStandIn; }

void UploadTest::TearDownTestSuite() {
    delete s_standIn;
    s_standIn = nullptr;
}

void UploadTest::SetUp() { ASSERT_TRUE(s_standIn->Started()) << s_standIn->Error(); }

std::wstring UploadTest::Route(int status, const std::string& reply, size_t keep) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Names of parameterized tests contain slashes, which would split the path, so they become
    // dots. A second call in the same test sets the same path again.
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& ch : name) {
        if (ch == '/') ch = '.';
    }
    const std::wstring path = L"/servlet/uploadTemplate/" + std::wstring(name.begin(), name.end());
    EXPECT_TRUE(Server().SetUploadRoute(path, status, reply, "text/plain", keep));
    return path;
}

UploadRequest UploadTest::Request(const std::wstring& path) const {
    UploadRequest request;
    request.m_host = kHost;
    request.m_path = path.c_str();
    return request;
}

rf::test::HttpTestServer::Upload UploadTest::Logged(const std::wstring& path, size_t index) {
    rf::test::HttpTestServer::Upload upload;
    EXPECT_TRUE(Server().GetUpload(path, index, 20000, &upload)) << "no upload " << index << " logged";
    return upload;
}

std::string UploadTest::BoundaryOf(const rf::test::HttpTestServer::Upload& upload) {
    const std::string key = "Content-Type: multipart/form-data; boundary=";
    const size_t at = upload.head.find(key);
    if (at == std::string::npos) return {};
    const size_t start = at + key.size();
    // If no line end follows, the count is huge and substr stops at the end of the head.
    return upload.head.substr(start, upload.head.find("\r\n", start) - start);
}

std::vector<HINTERNET> ProbeHandleSlots() {
    std::vector<HINTERNET> slots;
    HINTERNET session = ::InternetOpenW(L"probe", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    HINTERNET connection =
        ::InternetConnectW(session, L"probe.test", 80, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
    HINTERNET request = ::HttpOpenRequestW(connection, L"GET", L"/", nullptr, nullptr, nullptr, 0, 0);
    // The values are kept only for comparison; the handles are closed below, children before their
    // parents.
    slots = {session, connection, request};
    if (request) ::InternetCloseHandle(request);
    if (connection) ::InternetCloseHandle(connection);
    if (session) ::InternetCloseHandle(session);
    return slots;
}

bool WriteFileText(const std::wstring& path, const std::string& bytes) {
    return rf::test::WriteBytes(path, bytes.data(), bytes.size());
}

}  // namespace upload_test
