/*
 * Runs a local HTTP server as WinINet's proxy, tells it what to answer and reads back what it
 * received. The server must be up first, since the proxy setting carries its port. Answers, resets
 * and log reads all go through the server's control paths, /__service and /__log, and Parse turns
 * each logged request into a Request. Trust in the test CA is separate: m_trustedCa remembers the
 * certificate added, so that the same one can be found and removed later.
 */
#include "tests/support/ServiceStandIn.h"

#include "tests/support/SharedState.h"

#include <wincrypt.h>

#include <cstdlib>

namespace rf::test {

namespace {

// Widens byte for byte without decoding, which suits ASCII text only.
std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

std::string Lower(std::string text) {
    for (char& ch : text)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return text;
}

// The value of the first header of that name (compared without regard to case) in raw.
std::string HeaderOf(const std::string& raw, const std::string& name) {
    // The colon is part of the match, so "Host" does not find a "Hostname:" line.
    const std::string wanted = Lower(name) + ":";
    // Starting at the first line break skips the request line.
    size_t at = raw.find("\r\n");
    while (at != std::string::npos) {
        const size_t start = at + 2;
        const size_t end = raw.find("\r\n", start);
        // An empty line ends the headers, so body text that looks like a header is never matched.
        if (end == std::string::npos || end == start) break;
        const std::string line = raw.substr(start, end - start);
        if (Lower(line.substr(0, wanted.size())) == wanted) {
            std::string value = line.substr(wanted.size());
            while (!value.empty() && value.front() == ' ') value.erase(value.begin());
            return value;
        }
        // The break that ends this line also opens the next one.
        at = end;
    }
    return {};
}

ServiceStandIn::Request Parse(const std::string& raw) {
    ServiceStandIn::Request request;
    request.raw = raw;
    const std::string line = raw.substr(0, raw.find("\r\n"));
    const size_t space = line.find(' ');
    const size_t last = line.rfind(' ');
    request.method = line.substr(0, space);
    // The target lies between the first and last space; a line with fewer than two spaces gives an
    // empty one.
    std::string target =
        space == std::string::npos || last <= space ? std::string() : line.substr(space + 1, last - space - 1);
    request.port = 80;
    // Through a proxy the target is the whole address: keep what the service itself would see.
    if (Lower(target.substr(0, 7)) == "http://") {
        const size_t slash = target.find('/', 7);
        const std::string authority = target.substr(7, slash == std::string::npos ? std::string::npos : slash - 7);
        const size_t colon = authority.find(':');
        if (colon != std::string::npos) request.port = std::atoi(authority.c_str() + colon + 1);
        target = slash == std::string::npos ? "/" : target.substr(slash);
    }
    request.target = target;
    std::string host = Lower(HeaderOf(raw, "Host"));
    // Only the default port is cut: "a.test:80" becomes "a.test", while "a.test:8080" stays whole.
    if (host.size() > 3 && host.compare(host.size() - 3, 3, ":80") == 0) host.resize(host.size() - 3);
    request.host = host;
    return request;
}

}  // namespace

ServiceStandIn::ServiceStandIn() {
    // m_error stays empty here, so Error() passes on the server's own reason.
    if (!m_server.Started()) return;
    m_proxy = std::make_unique<WinInetProxy>(m_server.Port());
    if (!m_proxy->IsSet()) {
        m_error = "the proxy settings could not be written";
        return;
    }
    m_started = true;
}

// The body runs before the members go, and these go in reverse order: the proxy object before the
// server it points at.
ServiceStandIn::~ServiceStandIn() { DistrustTestCa(); }

namespace {

// The local machine's ROOT store, where the chain engine looks for trusted roots.
HCERTSTORE OpenRootStore() {
    return ::CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_LOCAL_MACHINE, L"ROOT");
}

}  // namespace

// A repeated call returns true at once, without touching the store again.
bool ServiceStandIn::TrustTestCa() {
    if (!m_trustedCa.empty()) return true;
    const std::string der = m_server.TestCaCertificate();
    if (der.empty()) {
        m_error = "the stand-in made no test CA (is openssl installed?)";
        return false;
    }
    HCERTSTORE store = OpenRootStore();
    if (!store) {
        m_error = "the ROOT store did not open";
        return false;
    }
    const BOOL added = ::CertAddEncodedCertificateToStore(store, X509_ASN_ENCODING,
                                                          reinterpret_cast<const BYTE*>(der.data()),
                                                          static_cast<DWORD>(der.size()),
                                                          CERT_STORE_ADD_REPLACE_EXISTING, nullptr);
    ::CertCloseStore(store, 0);
    if (!added) {
        m_error = "the test CA was not added to the ROOT store";
        return false;
    }
    // Set only once the store has taken the certificate, so DistrustTestCa looks only for one that
    // was added.
    m_trustedCa = der;
    return true;
}

void ServiceStandIn::DistrustTestCa() {
    // Makes a second call harmless, such as the destructor's after a test's own.
    if (m_trustedCa.empty()) return;
    HCERTSTORE store = OpenRootStore();
    if (store) {
        // This context serves only as the pattern to search by and is freed separately from the
        // store's copy.
        PCCERT_CONTEXT cert = ::CertCreateCertificateContext(
            X509_ASN_ENCODING, reinterpret_cast<const BYTE*>(m_trustedCa.data()), static_cast<DWORD>(m_trustedCa.size()));
        if (cert) {
            // The store's own copy is the one to delete (CertDeleteCertificateFromStore frees it).
            PCCERT_CONTEXT found = ::CertFindCertificateInStore(store, X509_ASN_ENCODING, 0, CERT_FIND_EXISTING, cert,
                                                                nullptr);
            if (found) ::CertDeleteCertificateFromStore(found);
            ::CertFreeCertificateContext(cert);
        }
        ::CertCloseStore(store, 0);
    }
    // Cleared whatever the store answered, so a later TrustTestCa adds the certificate again.
    m_trustedCa.clear();
}

bool ServiceStandIn::SetAnswer(const std::wstring& host, const std::wstring& target, const Answer& answer) {
    // The settings travel as X-Reply headers, which leaves the request body free to carry the
    // answer's body unchanged.
    std::wstring headers = L"X-Reply-Status: " + std::to_wstring(answer.status) + L"\r\nX-Reply-Type: " +
                           Wide(answer.type) + L"\r\n";
    // Zero counts as a cut, sending none of the body; only a negative value leaves the header out.
    if (answer.cutAfter >= 0) headers += L"X-Reply-Cut: " + std::to_wstring(answer.cutAfter) + L"\r\n";
    if (answer.delayMs > 0) headers += L"X-Reply-Delay: " + std::to_wstring(answer.delayMs) + L"\r\n";
    if (answer.raw) headers += L"X-Reply-Raw: 1\r\n";
    if (answer.splitAfter >= 0)
        headers += L"X-Reply-Split: " + std::to_wstring(answer.splitAfter) + L"\r\nX-Reply-Pause: " +
                   std::to_wstring(answer.pauseMs) + L"\r\n";
    DWORD status = 0;
    // Both values are encoded because a target such as "/a?b=1&c=2" would otherwise break up the
    // control query. Success needs the exchange to work and the server to reply 204.
    return m_server.Control(L"PUT",
                            L"/__service?host=" + HttpTestServer::Encode(host) +
                                L"&target=" + HttpTestServer::Encode(target),
                            headers, answer.body, &status) &&
           status == 204;
}

bool ServiceStandIn::SetAnswer(const std::wstring& host, const std::wstring& target, const std::string& body,
                               int status, const std::string& type) {
    // The fields not set here keep their defaults: the whole body, with no delay or split.
    Answer answer;
    answer.status = status;
    answer.body = body;
    answer.type = type;
    return SetAnswer(host, target, answer);
}

bool ServiceStandIn::Reset() {
    DWORD first = 0;
    DWORD second = 0;
    // The log is cleared only if the answers were; a failure at the first step leaves it as it
    // was.
    return m_server.Control(L"DELETE", L"/__service", L"", "", &first) && first == 204 &&
           m_server.Control(L"DELETE", L"/__log", L"", "", &second) && second == 204;
}

std::vector<ServiceStandIn::Request> ServiceStandIn::Requests() const {
    std::vector<Request> requests;
    std::string log;
    DWORD status = 0;
    // A failed fetch gives an empty list, just as an empty log does.
    if (!m_server.Control(L"GET", L"/__log", L"", "", &status, &log) || status != 200) return requests;
    size_t at = 0;
    while (at < log.size()) {
        const size_t newline = log.find('\n', at);
        if (newline == std::string::npos) break;
        char* after = nullptr;
        // strtoull stops at the first non-digit, so after points at " tls" or at the line break.
        const size_t length = static_cast<size_t>(std::strtoull(log.c_str() + at, &after, 10));
        // The length marks a record's end because requests contain line breaks themselves. For
        // "5\nhello" the next record starts at 1 + 1 + 5 = 7. A record cut short ends the reading
        // and keeps the earlier ones.
        if (newline + 1 + length > log.size()) break;
        requests.push_back(Parse(log.substr(newline + 1, length)));
        // "LENGTH tls": the request came through a TLS tunnel.
        requests.back().secure = after && log.compare(static_cast<size_t>(after - log.c_str()), 4, " tls") == 0;
        // Inside a tunnel the request line holds just the path, so Parse has left the port at 80.
        if (requests.back().secure) requests.back().port = 443;
        at = newline + 1 + length;
    }
    return requests;
}

std::vector<ServiceStandIn::Request> ServiceStandIn::RequestsFor(const std::string& path) const {
    std::vector<Request> found;
    // Each call fetches the log anew, and the loop owns that list, so its entries can be moved
    // out. The query is ignored: "/a?x=1" matches "/a".
    for (Request& request : Requests())
        if (request.Path() == path) found.push_back(std::move(request));
    return found;
}

}  // namespace rf::test
