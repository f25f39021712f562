/*
 * Starts the Python server script as a Unix process, learns its port from a file the script
 * writes, and keeps one connection open for as long as the object lives. The port is stored only
 * once that connection has been answered, and until then Control refuses every request. SetReply,
 * SetUploadRoute, TestCaCertificate and GetUpload all go through Control, which opens a fresh
 * socket for each call. RefusingPort shares only the Winsock start. winsock2.h has to precede
 * windows.h, which may otherwise bring in the older, clashing winsock.h.
 */
#include <winsock2.h>
#include <ws2tcpip.h>

#include "tests/support/HttpTestServer.h"

#include "platform/base/Unique.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#ifndef RF_TEST_SUPPORT_DIR
#error "RF_TEST_SUPPORT_DIR names the folder of http_test_server.py (a Unix path)"
#endif

namespace rf::test {
namespace {

// Upper bounds, not fixed delays: WaitFor returns as soon as its condition holds.
const DWORD kStartCapMs = 20000;
const DWORD kStopCapMs = 10000;

// The static local runs WSAStartup once per process, even when several threads arrive together,
// and keeps its result, so a failure is not retried. Winsock then stays up until the process ends,
// so no object depends on another's lifetime.
bool StartWinsock() {
    static const bool started = [] {
        WSADATA data;
        return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}

// Wine's own path mapping, between the Windows and the Unix side of the machine.
std::string UnixPathOf(const std::wstring& windowsPath) {
    using Fn = char*(CDECL*)(LPCWSTR);
    const auto fn = reinterpret_cast<Fn>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    // The export is Wine's own. Elsewhere the lookup gives null, and the empty result becomes the
    // constructor's "no Wine path mapping" error.
    if (!fn) return {};
    char* unixPath = fn(windowsPath.c_str());
    if (!unixPath) return {};
    std::string result(unixPath);
    ::HeapFree(::GetProcessHeap(), 0, unixPath);
    return result;
}

std::wstring WindowsPathOf(const char* unixPath) {
    using Fn = WCHAR*(CDECL*)(LPCSTR);
    const auto fn = reinterpret_cast<Fn>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name")));
    if (!fn) return {};
    // Wine allocates the returned string on the process heap, so it is copied and then released
    // with HeapFree, not with free or delete.
    WCHAR* dosPath = fn(unixPath);
    if (!dosPath) return {};
    std::wstring result(dosPath);
    ::HeapFree(::GetProcessHeap(), 0, dosPath);
    return result;
}

// Only makes up a name; the file itself is left to the server. The process id separates programs
// running together, the counter separates servers within one program, and the tick value separates
// this run from a leftover file of an earlier process with the same id, whose old port would
// otherwise be read as the new one.
std::wstring UniquePortFile() {
    static LONG counter = 0;
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    LARGE_INTEGER now = {};
    ::QueryPerformanceCounter(&now);
    wchar_t name[96];
    swprintf(name, 96, L"rf-http-%lu-%ld-%llx.port", ::GetCurrentProcessId(), ::InterlockedIncrement(&counter),
             static_cast<unsigned long long>(now.QuadPart));
    return std::wstring(temp) + name;
}

bool FileExists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Gives 0 for "no port yet", whether the file is missing, still empty or holds no number, so the
// caller can simply poll. "8123\n" gives 8123, as strtoul stops at the line end; "70000" is out of
// range and gives 0.
unsigned short ReadPort(const std::wstring& path) {
    UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, 0, nullptr));
    if (!file) return 0;
    char text[16] = {};
    DWORD read = 0;
    // One byte less than the zeroed buffer is read, so the text stays terminated for strtoul.
    if (!::ReadFile(file.get(), text, sizeof(text) - 1, &read, nullptr)) return 0;
    const unsigned long port = strtoul(text, nullptr, 10);
    return port > 0 && port < 65536 ? static_cast<unsigned short>(port) : 0;
}

// Waits for done() with a cap, checking every few milliseconds.
template <class F>
bool WaitFor(F done, DWORD capMs) {
    const ULONGLONG end = ::GetTickCount64() + capMs;
    while (!done()) {
        // The condition is tried again after the deadline, so one that came true during the last
        // sleep is not reported as a time-out.
        if (::GetTickCount64() >= end) return done();
        ::Sleep(10);
    }
    return true;
}

// Works on the UTF-8 bytes: a space becomes "%20" and U+00E9 becomes "%C3%A9". '&', '=' and '%'
// are encoded too, so a path used as a query value cannot end that value early. '/' stays as it
// is.
std::wstring PercentEncoded(const std::wstring& text) {
    std::wstring out;
    char utf8[8];
    for (wchar_t ch : text) {
        const bool plain = (ch >= L'a' && ch <= L'z') || (ch >= L'A' && ch <= L'Z') || (ch >= L'0' && ch <= L'9') ||
                           ch == L'/' || ch == L'-' || ch == L'_' || ch == L'.' || ch == L'~';
        if (plain) {
            out.push_back(ch);
            continue;
        }
        const int n = ::WideCharToMultiByte(CP_UTF8, 0, &ch, 1, utf8, sizeof(utf8), nullptr, nullptr);
        for (int i = 0; i < n; ++i) {
            // Room for '%', two hex digits and the terminating null.
            wchar_t hex[4];
            swprintf(hex, 4, L"%%%02X", static_cast<unsigned char>(utf8[i]));
            out += hex;
        }
    }
    return out;
}

}  // namespace

// Each early return leaves m_port at 0, which is what Started() tests, and puts the reason in
// m_error. The destructor still runs after such a return, so whatever was set up by then is
// released there.
HttpTestServer::HttpTestServer() {
    if (!StartWinsock()) {
        m_error = "Winsock did not start";
        return;
    }
    const std::wstring python = WindowsPathOf("/usr/bin/python3");
    m_portFile = UniquePortFile();
    const std::string portFile = UnixPathOf(m_portFile);
    if (python.empty() || portFile.empty()) {
        m_error = "no Wine path mapping (wine_get_dos_file_name / wine_get_unix_file_name)";
        return;
    }
    const std::string script = RF_TEST_SUPPORT_DIR "/http_test_server.py";
    // A Unix program gets its arguments as they stand: the Unix paths go through unchanged.
    std::wstring command = L"\"" + python + L"\" \"" + std::wstring(script.begin(), script.end()) +
                           L"\" --port-file \"" + std::wstring(portFile.begin(), portFile.end()) + L"\"";
    STARTUPINFOW si = {sizeof(si)};
    PROCESS_INFORMATION pi = {};
    // CreateProcessW may write to its command line, so it gets the string's own buffer and not a
    // constant.
    if (!::CreateProcessW(python.c_str(), &command[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                          &si, &pi)) {
        m_error = "python3 did not start, error " + std::to_string(::GetLastError());
        return;
    }
    // Wine gives no waitable handle of a Unix process: the port file and the lifeline say all.
    if (pi.hThread) ::CloseHandle(pi.hThread);
    if (pi.hProcess) ::CloseHandle(pi.hProcess);
    unsigned short port = 0;
    // The lambda stores what it read, so the port used below is the very value that ended the
    // wait.
    if (!WaitFor([&] { return (port = ReadPort(m_portFile)) != 0; }, kStartCapMs)) {
        m_error = "the server wrote no port within " + std::to_string(kStartCapMs) + " ms";
        return;
    }

    SOCKET lifeline = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (lifeline == INVALID_SOCKET ||
        ::connect(lifeline, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        m_error = "no lifeline connection, error " + std::to_string(::WSAGetLastError());
        if (lifeline != INVALID_SOCKET) ::closesocket(lifeline);
        return;
    }
    // From here the destructor owns the socket. The failure returns below therefore do not close
    // it, and the destructor also waits for the server to end.
    m_lifeline = lifeline;
    const std::string request = "GET /__lifeline HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    std::string reply;
    if (::send(lifeline, request.data(), static_cast<int>(request.size()), 0) == static_cast<int>(request.size())) {
        char buffer[512];
        // TCP may deliver the reply in pieces, so it is collected up to the blank line that ends
        // the headers. The size limit stops a reply that never gets there.
        while (reply.find("\r\n\r\n") == std::string::npos && reply.size() < 4096) {
            const int n = ::recv(lifeline, buffer, sizeof(buffer), 0);
            if (n <= 0) break;
            reply.append(buffer, static_cast<size_t>(n));
        }
    }
    if (reply.compare(0, 12, "HTTP/1.1 200") != 0) {
        m_error = "the lifeline was not answered";
        return;
    }
    // Set last: a non-zero port tells Started() and Control that the server has answered.
    m_port = port;
}

// The order matters: closing the lifeline is what makes the server end, and the vanished port file
// is the only sign that it has, there being no process handle to wait on.
HttpTestServer::~HttpTestServer() {
    if (m_lifeline != INVALID_SOCKET) {
        ::closesocket(m_lifeline);
        // The server removes its port file as it ends.
        WaitFor([&] { return !FileExists(m_portFile); }, kStopCapMs);
    }
    // For a server that outlived the cap, or a start that failed before the lifeline; after a
    // normal end the file is already gone.
    if (!m_portFile.empty()) ::DeleteFileW(m_portFile.c_str());
}

std::wstring HttpTestServer::Url(const std::wstring& path) const {
    return L"http://127.0.0.1:" + std::to_wstring(m_port) + path;
}

bool HttpTestServer::SetReply(const std::wstring& path, int status, const std::string& body,
                              const std::string& contentType) {
    const std::wstring headers = L"X-Reply-Status: " + std::to_wstring(status) + L"\r\nX-Reply-Type: " +
                                 std::wstring(contentType.begin(), contentType.end()) + L"\r\n";
    DWORD code = 0;
    // Control is true for any answered request, so the server's 204 must be checked as well before
    // the reply counts as set.
    return Control(L"PUT", L"/__reply?path=" + PercentEncoded(path), headers, body, &code) && code == 204;
}

// True means a well-formed answer came, whatever its status: a 404 is true with *status at 404.
// *status and *reply are written only on success.
bool HttpTestServer::Control(const wchar_t* verb, const std::wstring& object, const std::wstring& headers,
                             const std::string& body, DWORD* status, std::string* reply) const {
    if (!Started() || !verb) return false;
    // A socket of its own, never WinINet's: WinINet keeps connections to the server (the proxy
    // of the programs' requests) open for reuse, and one the server has just closed after a raw
    // answer would take this request and lose it.
    SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) return false;
    const auto closer = MakeScopeExit([s] { ::closesocket(s); });
    // The server holds an upload-log answer back for a few seconds at a time.
    const DWORD timeout = 30000;
    ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof(timeout));
    ::setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&timeout), sizeof(timeout));
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(m_port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) return false;
    // "Connection: close" lets the receive loop below take the end of the stream as the end of the
    // answer. Content-Length is needed because the body follows as raw bytes. Each line in headers
    // must bring its own CRLF, since the final one here is the blank line that ends the head.
    const std::wstring head = std::wstring(verb) + L" " + object + L" HTTP/1.1\r\nHost: 127.0.0.1:" +
                              std::to_wstring(m_port) + L"\r\nConnection: close\r\nContent-Length: " +
                              std::to_wstring(body.size()) + L"\r\n" + headers + L"\r\n";
    std::string request(head.begin(), head.end());   // ASCII: the object is percent-encoded
    request += body;
    for (size_t at = 0; at < request.size();) {
        // send may take less than it is offered, so the loop advances by what it reports. Pieces
        // of at most 1 MiB keep the length within an int.
        const int n = ::send(s, request.data() + at, static_cast<int>(std::min<size_t>(request.size() - at, 1 << 20)), 0);
        if (n <= 0) return false;
        at += static_cast<size_t>(n);
    }
    std::string answer;
    char buffer[16384];
    for (;;) {
        const int n = ::recv(s, buffer, sizeof(buffer), 0);
        // An error here includes the 30-second receive time-out; what has arrived so far is then
        // dropped.
        if (n < 0) return false;
        if (n == 0) break;
        answer.append(buffer, static_cast<size_t>(n));
    }
    const size_t end = answer.find("\r\n\r\n");
    if (answer.compare(0, 5, "HTTP/") != 0 || end == std::string::npos) return false;
    const size_t space = answer.find(' ');
    // In "HTTP/1.1 204 No Content" the first space is at 8, so the number is read from 9 and gives
    // 204. A space found only past the head, or none, gives 0 and fails.
    const DWORD code = space < end ? static_cast<DWORD>(strtoul(answer.c_str() + space + 1, nullptr, 10)) : 0;
    if (code == 0) return false;
    if (status) *status = code;
    if (reply) {
        std::string content = answer.substr(end + 4);
        // Header names are case-insensitive, so the search runs on a lower-cased copy of the head.
        const std::string lower = [&] {
            std::string text = answer.substr(0, end);
            for (char& ch : text)
                if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
            return text;
        }();
        const size_t length = lower.find("\r\ncontent-length:");
        if (length != std::string::npos) {
            // 17 is the length of "\r\ncontent-length:"; strtoull skips the blank after it. Bytes
            // beyond the declared length are cut off, while a body shorter than declared is passed
            // on as it came.
            const size_t declared = strtoull(lower.c_str() + length + 17, nullptr, 10);
            if (declared < content.size()) content.resize(declared);
        }
        *reply = std::move(content);
    }
    return true;
}

std::wstring HttpTestServer::Encode(const std::wstring& text) { return PercentEncoded(text); }

bool HttpTestServer::SetUploadRoute(const std::wstring& path, int status, const std::string& body,
                                    const std::string& contentType, size_t keep, unsigned long readRate) const {
    const std::wstring headers = L"X-Reply-Status: " + std::to_wstring(status) + L"\r\nX-Reply-Type: " +
                                 std::wstring(contentType.begin(), contentType.end()) + L"\r\nX-Keep: " +
                                 std::to_wstring(keep) + L"\r\nX-Read-Rate: " + std::to_wstring(readRate) + L"\r\n";
    DWORD code = 0;
    // As in SetReply, only 204 confirms the route.
    return Control(L"PUT", L"/__upload?path=" + PercentEncoded(path), headers, body, &code) && code == 204;
}

// DER is binary and may contain zero bytes; the std::string carries them by length, so callers
// must use size() and not c_str() alone.
std::string HttpTestServer::TestCaCertificate() const {
    DWORD code = 0;
    std::string der;
    if (!Control(L"GET", L"/__tls-ca", L"", "", &code, &der) || code != 200) return {};
    return der;
}

// Polls the server's log for one upload, then takes the answer apart into *out. On false *out may
// already be partly filled, so its content counts only after true.
bool HttpTestServer::GetUpload(const std::wstring& path, size_t index, DWORD waitMs, Upload* out) const {
    if (!out) return false;
    // The server holds its answer back until the upload has ended, a few seconds at a time (well
    // inside WinINet's receive time-out).
    const DWORD kSliceMs = 5000;
    const ULONGLONG end = ::GetTickCount64() + waitMs;
    std::string log;
    for (;;) {
        const ULONGLONG now = ::GetTickCount64();
        // With waitMs 12000 and no upload, the requests ask for 5000, 5000 and about 2000 ms. With
        // waitMs 0 one request is still made, with wait=0, which fetches an upload that has
        // already ended.
        const DWORD slice = now >= end ? 0 : end - now < kSliceMs ? static_cast<DWORD>(end - now) : kSliceMs;
        DWORD code = 0;
        if (!Control(L"GET", L"/__upload-log?path=" + PercentEncoded(path) + L"&index=" + std::to_wstring(index) +
                                 L"&wait=" + std::to_wstring(slice),
                     L"", "", &code, &log))
            return false;
        if (code == 200) break;
        // 404 means "not there yet" and is asked again until the deadline; any other status ends
        // the wait at once.
        if (code != 404 || ::GetTickCount64() >= end) return false;
    }
    // "name value" lines, an empty line, then the head and the kept body bytes.
    const size_t blank = log.find("\n\n");
    if (blank == std::string::npos) return false;
    size_t headLength = 0;
    // npos marks an answer without a "body" line: everything after the head is then taken as the
    // body, and no parts are read.
    size_t bodyLength = std::string::npos;
    size_t partCount = 0;
    size_t at = 0;
    // The last line's end is at blank itself, so at becomes blank + 1 and the loop stops. Names
    // not listed below are skipped.
    while (at < blank) {
        const size_t eol = log.find('\n', at);
        const std::string line = log.substr(at, eol - at);
        const size_t space = line.find(' ');
        const std::string name = line.substr(0, space);
        const std::string value = space == std::string::npos ? std::string() : line.substr(space + 1);
        if (name == "received") out->received = strtoull(value.c_str(), nullptr, 10);
        else if (name == "declared") out->declared = strtoull(value.c_str(), nullptr, 10);
        else if (name == "short") out->endedShort = value == "1";
        else if (name == "sha256") out->sha256 = value;
        else if (name == "seconds") out->seconds = strtod(value.c_str(), nullptr);
        else if (name == "tls") out->secure = value == "1";
        else if (name == "head") headLength = strtoull(value.c_str(), nullptr, 10);
        else if (name == "body") bodyLength = strtoull(value.c_str(), nullptr, 10);
        else if (name == "parts") partCount = strtoull(value.c_str(), nullptr, 10);
        else if (name == "closed") out->closed = value == "1";
        at = eol + 1;
    }
    const std::string rest = log.substr(blank + 2);
    // Must come before the body check, whose rest.size() - headLength would wrap around if the
    // head were longer than the rest.
    if (headLength > rest.size()) return false;
    out->head = rest.substr(0, headLength);
    if (bodyLength == std::string::npos || bodyLength > rest.size() - headLength) {
        out->body = rest.substr(headLength);
        return true;
    }
    out->body = rest.substr(headLength, bodyLength);
    // The parts: "name-length filename-length type-length size kept-length" LF, then the bytes.
    size_t next = headLength + bodyLength;
    // Lets a caller reuse one Upload without parts of an earlier call staying in it.
    out->parts.clear();
    for (size_t i = 0; i < partCount; ++i) {
        const size_t eol = rest.find('\n', next);
        if (eol == std::string::npos) return false;
        unsigned long long n[5] = {};
        // For example "5 0 0 3 3" followed by "titleabc" is a form field: name "title", no file
        // name, no type, size 3 and data "abc". next then stands 8 bytes further, at the following
        // part's line.
        if (sscanf(rest.substr(next, eol - next).c_str(), "%llu %llu %llu %llu %llu", &n[0], &n[1], &n[2], &n[3],
                   &n[4]) != 5)
            return false;
        next = eol + 1;
        // n[3], the part's full size, is left out: only the n[4] kept bytes are in the log, and
        // they may be fewer.
        if (n[0] + n[1] + n[2] + n[4] > rest.size() - next) return false;
        Upload::Part part;
        part.name = rest.substr(next, n[0]);
        next += n[0];
        part.fileName = rest.substr(next, n[1]);
        next += n[1];
        part.contentType = rest.substr(next, n[2]);
        next += n[2];
        part.size = n[3];
        part.data = rest.substr(next, n[4]);
        next += n[4];
        out->parts.push_back(std::move(part));
    }
    return true;
}

// Binds to port 0, so the system picks a free port, and getsockname then tells which. There is
// deliberately no listen call: that is what gets connections refused. If a step fails, Port()
// stays 0 and the destructor has nothing to close.
RefusingPort::RefusingPort() {
    if (!StartWinsock()) return;
    SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) return;
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof(address);
    if (::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::closesocket(s);
        return;
    }
    m_socket = s;
    m_port = ntohs(address.sin_port);
}

// Closing the socket gives the port back, so the refusal is assured only while the object lives.
RefusingPort::~RefusingPort() {
    if (m_socket != INVALID_SOCKET) ::closesocket(m_socket);
}

}  // namespace rf::test
