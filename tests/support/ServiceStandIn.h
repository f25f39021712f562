// The stand-in of the services the module talks to over HTTP (the template service first): the
// test server (HttpTestServer) acting as WinINet's preconfigured proxy. While the object lives,
// HKCU\...\Internet Settings of the prefix has ProxyEnable 1 and ProxyServer "127.0.0.1:<port>",
// so every WinINet session opened with the preconfigured settings sends its requests, for any
// host, to the server, which answers each host's requests from what the test set (Cache-Control:
// no-cache) and logs them as they came. Service hosts are names no resolver knows
// ("templates.test"); requests stay plain HTTP on port 80. The settings it found are put back when
// it goes. The proxy settings are the prefix's: every program using WinINet takes the CTest
// resource lock "wininet" (tests/support/SharedState.h).
#pragma once

#include "tests/support/HttpTestServer.h"
#include "tests/support/WinInetProxy.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

namespace rf::test {

class ServiceStandIn {
public:
    ServiceStandIn();
    ~ServiceStandIn();
    ServiceStandIn(const ServiceStandIn&) = delete;
    ServiceStandIn& operator=(const ServiceStandIn&) = delete;

    // False (with the reason in Error()) when the server or the proxy setting is missing.
    bool Started() const { return m_started; }
    const std::string& Error() const { return m_error.empty() ? m_server.Error() : m_error; }
    const HttpTestServer& Server() const { return m_server; }

    struct Answer {
        int status = 200;
        std::string body;
        std::string type = "text/xml";
        // Only this many bytes of the body are sent, under the whole body's Content-Length; then
        // the connection is closed. Negative: the whole body.
        long cutAfter = -1;
        // The answer comes this many milliseconds late.
        int delayMs = 0;
        // With splitAfter of 1 or more (below the body's size): the first splitAfter bytes of the
        // body go out, then the rest pauseMs later, so the reply comes in two TCP segments.
        long splitAfter = -1;
        int pauseMs = 0;
        // The body is the whole reply as it goes on the wire (status line, headers, body), sent
        // as it is; then the connection is closed.
        bool raw = false;
    };
    // From now on host answers requests for target ("/path": any query; "/path?query": exactly
    // that) with answer. The host is compared without regard to case.
    bool SetAnswer(const std::wstring& host, const std::wstring& target, const Answer& answer);
    bool SetAnswer(const std::wstring& host, const std::wstring& target, const std::string& body,
                   int status = 200, const std::string& type = "text/xml");
    // Forgets every answer and the log.
    bool Reset();

    // HTTPS: WinINet sends CONNECT host:443 to the proxy, which serves the tunnel as TLS with a
    // certificate for that host signed by the server's own test CA. This puts that CA into the
    // local machine's ROOT store (CertAddEncodedCertificateToStore) until the object goes or
    // DistrustTestCa; every program has a CA of its own, so no lock is needed for the store.
    bool TrustTestCa();
    void DistrustTestCa();

    struct Request {
        std::string method;
        std::string host;     // from the Host header, lower case, without ":80"
        int port = 0;         // of the address requested (80 when it names none)
        std::string target;   // path and query, as the service sees them ("/servlet/queryPIP?...")
        std::string raw;      // request line, headers and body as they came
        bool secure = false;  // it came through a TLS tunnel (the CONNECT itself is logged as well)
        std::string Path() const { return target.substr(0, target.find('?')); }
        std::string Line() const { return method + " " + target; }
    };
    // Every request that reached a service, oldest first.
    std::vector<Request> Requests() const;
    // Those for one path ("/servlet/queryPIP").
    std::vector<Request> RequestsFor(const std::string& path) const;

private:
    HttpTestServer m_server;
    std::unique_ptr<WinInetProxy> m_proxy;
    std::string m_trustedCa;   // DER of the CA in the ROOT store; empty when none
    bool m_started = false;
    std::string m_error;
};

}  // namespace rf::test
