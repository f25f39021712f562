// The local HTTP server of the tests (tests/support/http_test_server.py, Python's standard
// library): started by the constructor on 127.0.0.1 at a port the system picks, stopped by the
// destructor. The server holds a lifeline connection to this object's process, so it also ends
// when a test program dies. See the script for what it answers.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace rf::test {

class HttpTestServer {
public:
    HttpTestServer();
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    // False (with the reason in Error()) when the server could not be started.
    bool Started() const { return m_port != 0; }
    const std::string& Error() const { return m_error; }

    const wchar_t* Host() const { return L"127.0.0.1"; }
    unsigned short Port() const { return m_port; }
    // "http://127.0.0.1:PORT" followed by path.
    std::wstring Url(const std::wstring& path) const;

    // From now on every request for path (its query ignored) gets this reply.
    bool SetReply(const std::wstring& path, int status, const std::string& body,
                  const std::string& contentType = "text/plain");

    // One request to the server itself on a socket of its own (no proxy, and none of WinINet's
    // kept connections): verb, object (path and query), extra headers ("Name: value\r\n" lines)
    // and body. True when it was answered; the status and the body come back where asked.
    bool Control(const wchar_t* verb, const std::wstring& object, const std::wstring& headers,
                 const std::string& body, DWORD* status = nullptr, std::string* reply = nullptr) const;
    // text with everything but letters, digits and "/-_.~" percent-encoded (UTF-8), for a query
    // value of Control.
    static std::wstring Encode(const std::wstring& text);

    // Upload routes (the multipart posts): from now on every request for path, whatever its
    // host, is read by its Content-Length and logged raw, and a complete one gets this reply.
    // keep: how many body bytes the log holds (the count and the digest cover all of them);
    // readRate: bytes a second the body is read at most (0: no limit), a slow link.
    bool SetUploadRoute(const std::wstring& path, int status, const std::string& body,
                        const std::string& contentType = "text/plain", size_t keep = 1 << 20,
                        unsigned long readRate = 0) const;
    struct Upload {
        std::string head;              // request line and header lines as they came, CRLF each
        std::string body;              // the first keep bytes of the body
        unsigned long long received = 0;
        unsigned long long declared = 0;   // its Content-Length
        bool endedShort = false;       // the connection ended before the declared length
        std::string sha256;            // of all bytes received, lower-case hex
        double seconds = 0;            // from the head to the last body byte
        bool secure = false;           // it came through a TLS tunnel (CONNECT)
        // A multipart/form-data body taken apart by the server as it came: every part that
        // began, in order, and whether the closing boundary came.
        struct Part {
            std::string name;
            std::string fileName;      // empty for a form field
            std::string contentType;   // empty when the part named none
            unsigned long long size = 0;
            std::string data;          // the first keep bytes
        };
        std::vector<Part> parts;
        bool closed = false;
        // The part of that name; null when none came.
        const Part* FindPart(const std::string& partName) const {
            for (const Part& part : parts)
                if (part.name == partName) return &part;
            return nullptr;
        }
    };
    // The test CA's certificate (DER) that signs the server's TLS certificates, one per host a
    // CONNECT names; made on first use. Empty when it could not be made.
    std::string TestCaCertificate() const;
    // Upload index (from 0) of path, waiting up to waitMs for it to end; false when none did.
    bool GetUpload(const std::wstring& path, size_t index, DWORD waitMs, Upload* out) const;

private:
    std::wstring m_portFile;   // Windows path
    std::string m_error;
    unsigned short m_port = 0;
    UINT_PTR m_lifeline = ~static_cast<UINT_PTR>(0);   // SOCKET
};

// A port on 127.0.0.1 that is bound but never listens, so a connection to it is refused for as
// long as the object lives (nobody else can take the port meanwhile).
class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    unsigned short Port() const { return m_port; }

private:
    UINT_PTR m_socket = ~static_cast<UINT_PTR>(0);
    unsigned short m_port = 0;
};

}  // namespace rf::test
