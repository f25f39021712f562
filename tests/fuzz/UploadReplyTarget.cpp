// The service's reply to a multipart upload: whatever bytes come back on the connection (status
// line, headers, body), read by MultipartPoster::Post (status code, raw headers, reply text).
// A responder in this process plays the service behind WinINet's preconfigured proxy: it reads
// each request by its Content-Length, writes the input as the whole reply and closes.
#include <winsock2.h>

#include "tests/fuzz/Fuzz.h"

#include "community/MultipartPoster.h"
#include "community/UploadRequest.h"
#include "tests/support/WinInetProxy.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace rf::fuzz {
namespace {

constexpr size_t kMaxHead = 64 * 1024;
constexpr DWORD kSocketTimeoutMs = 5000;

class Responder {
public:
    Responder() {
        WSADATA data;
        if (::WSAStartup(MAKEWORD(2, 2), &data) != 0) return;
        m_listener = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        if (m_listener == INVALID_SOCKET) return;
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int length = sizeof(address);
        if (::bind(m_listener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
            ::listen(m_listener, 8) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    ~Responder() {
        m_stop = true;
        if (m_listener != INVALID_SOCKET) ::closesocket(m_listener);   // ends the accept
        if (m_thread.joinable()) m_thread.join();
    }
    unsigned short Port() const { return m_port; }
    void SetReply(const Bytes& reply) {
        std::lock_guard<std::mutex> hold(m_lock);
        m_reply.assign(reply.begin(), reply.end());
    }

private:
    void Serve() {
        while (!m_stop) {
            SOCKET client = ::accept(m_listener, nullptr, nullptr);
            if (client == INVALID_SOCKET) return;
            const DWORD timeout = kSocketTimeoutMs;
            ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof(timeout));
            ::setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&timeout), sizeof(timeout));
            if (ReadRequest(client)) {
                std::string reply;
                {
                    std::lock_guard<std::mutex> hold(m_lock);
                    reply = m_reply;
                }
                for (size_t at = 0; at < reply.size();) {
                    const int n = ::send(client, reply.data() + at, static_cast<int>(reply.size() - at), 0);
                    if (n <= 0) break;
                    at += static_cast<size_t>(n);
                }
            }
            ::shutdown(client, SD_SEND);
            ::closesocket(client);
        }
    }
    // The head up to its empty line, then as many body bytes as it declares.
    static bool ReadRequest(SOCKET client) {
        std::string head;
        char buffer[16384];
        size_t end = std::string::npos;
        while ((end = head.find("\r\n\r\n")) == std::string::npos) {
            if (head.size() > kMaxHead) return false;
            const int n = ::recv(client, buffer, sizeof(buffer), 0);
            if (n <= 0) return false;
            head.append(buffer, static_cast<size_t>(n));
        }
        size_t body = head.size() - (end + 4);
        size_t declared = 0;
        const size_t at = head.find("\r\nContent-Length: ");
        if (at != std::string::npos && at < end) declared = strtoul(head.c_str() + at + 18, nullptr, 10);
        while (body < declared) {
            const int n = ::recv(client, buffer, sizeof(buffer), 0);
            if (n <= 0) return false;
            body += static_cast<size_t>(n);
        }
        return true;
    }

    SOCKET m_listener = INVALID_SOCKET;
    unsigned short m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::mutex m_lock;
    std::string m_reply;
};

std::unique_ptr<Responder> g_responder;
std::unique_ptr<rf::test::WinInetProxy> g_proxy;

std::wstring FilePath(const Session& session) { return session.scratch + L"Upload\\menu.qsm"; }

void SetUp(const Session& session) {
    ::CreateDirectoryW((session.scratch + L"Upload").c_str(), nullptr);
    const std::string menu(3000, 'm');
    WriteFileBytes(FilePath(session), menu.data(), menu.size());
    g_responder = std::make_unique<Responder>();
    if (g_responder->Port()) g_proxy = std::make_unique<rf::test::WinInetProxy>(g_responder->Port());
}

void TearDown(const Session& session) {
    g_proxy.reset();
    g_responder.reset();
    RemoveTree(session.scratch + L"Upload");
}

// What the service answers: its XML reply, an error page, the framings HTTP allows; a redirect
// to itself (followed, it never ended).
std::vector<Bytes> Seeds(const Session&) {
    using namespace std::string_literals;
    const std::string replies[] = {
        "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: 51\r\n\r\n"
        "<?xml version=\"1.0\"?><result code=\"0\">done</result>"s,
        "HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/html\r\nContent-Length: 4\r\n\r\noops"s,
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nWiki\r\n5\r\npedia\r\n0\r\n\r\n"s,
        "HTTP/1.0 200 OK\r\nConnection: close\r\n\r\nbody until the connection ends"s,
        "HTTP/1.1 204 No Content\r\n\r\n"s,
        "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"s,
        "HTTP/1.1 302 Found\r\nLocation: http://upload.test/elsewhere\r\nContent-Length: 0\r\n\r\n"s,
        "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nshorter than it says"s,
        "HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: 10\r\n\r\n\xC3\xA9t\xC3\xA9\x00 \xFF\xFE!"s,
        "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"service\"\r\nContent-Length: 6\r\n\r\ndenied"s,
        "HTTP/1.1 200 OK\r\nSet-Cookie: session=1; path=/\r\nContent-Length: 2\r\n\r\nok"s,
        "garbage without a status line"s,
    };
    std::vector<Bytes> seeds;
    for (const std::string& reply : replies) seeds.push_back(ToBytes(reply));
    // A reply larger than the poster keeps.
    std::string big = "HTTP/1.1 200 OK\r\nContent-Length: 1200000\r\n\r\n";
    big.append(1200000, 'x');
    seeds.push_back(ToBytes(big));
    return seeds;
}

// A field and a file, as the upload wizard sends them; the reply is read as the poster reads it.
void Run(const Session& session, const Bytes& input) {
    if (!g_proxy || !g_proxy->IsSet()) throw Violation("no responder behind the proxy");
    if (HeadersTooCostlyForWine(input)) return;
    g_responder->SetReply(input);
    UploadRequest request;
    request.m_host = L"upload.test";
    request.m_path = L"/servlet/uploadTemplate";
    request.AddField("token", "TK");
    request.AddFile(L"file", FilePath(session).c_str(), L"application/octet-stream");
    UploadResponse response;
    MultipartPoster poster(nullptr);
    poster.Post(&request, &response);
    if (static_cast<DWORD>(poster.GetReplyText().GetLength()) > MultipartPoster::kMaxReplyBytes)
        throw Violation("the reply text is longer than the poster keeps");
}

// Each input is a whole post over a new connection: fewer inputs than the file readers take.
const Registration kTarget({"uploadreply", "the service's reply to a multipart upload (MultipartPoster::Post)",
                            2 * 1024 * 1024, 150, SetUp, Seeds, Run, TearDown});

}  // namespace
}  // namespace rf::fuzz
