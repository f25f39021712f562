/*
 * Each public call builds a query from the licence and application key, sends one GET, parses the
 * reply as XML and copies credentials from it into the client's two strings. The service host is a
 * global filled at load, while the licence, application key and login host are asked for during
 * the calls. The ticket links the calls: Login and RequestAuthTicket store it, and GetSessionToken
 * sends the stored one. Any failure on the way ends the call with 0.
 */
#include "community/WebStorageClient.h"

#include <afxinet.h>

#include <shellapi.h>
#include <wininet.h>

#include "community/ServiceHelpers.h"
#include "community/URLEncode.h"
#include "core/DebugTrace.h"
#include "platform/base/Com.h"
#include "platform/base/Unique.h"
#include "platform/base/Xml.h"

#include <memory>
#include <string>
#include <vector>

const WCHAR kWebStorageHostValue[] = L"WebStorageHost";
const WCHAR kWebStorageLoginHostValue[] = L"WebStorageLoginHost";
const WCHAR kWebStorageLicenseValue[] = L"WebStorageLicense";
const WCHAR kWebStorageAppKeyValue[] = L"WebStorageAppKey";

WebStorageShell g_webStorageShell = {&::ShellExecuteW};

namespace {

constexpr INTERNET_PORT kServicePort = 80;
constexpr DWORD_PTR kContext = 1;
constexpr UINT kReadChunk = 16 * 1024;
const WCHAR kDefaultAppKey[] = L"Framewright";

CString ReadSetting(LPCWSTR name) { return ReadCommunitySetting(name); }

CString ReadLicence() { return ReadProtectedCommunitySetting(kWebStorageLicenseValue); }

// A setting that is present but empty counts as not set, so the appkey value in the query is not
// blank.
CString ReadAppKey() {
    const CString key = ReadSetting(kWebStorageAppKeyValue);
    return key.IsEmpty() ? CString(kDefaultAppKey) : key;
}

// "license=...&appkey=..." for the configured service; FALSE when host or licence are missing.
bool ServiceQuery(CString* query) {
    if (g_strWebStorageHost.IsEmpty()) {
        DebugTraceW(L"WebStorageClient: no service host configured\n");
        return false;
    }
    const CString licence = ReadLicence();
    if (licence.IsEmpty()) {
        DebugTraceW(L"WebStorageClient: no licence configured\n");
        return false;
    }
    *query = L"license=" + UrlEncodeValue(licence) + L"&appkey=" + UrlEncodeValue(ReadAppKey());
    return true;
}

// One GET of path at the service, read until a read gives nothing. FALSE on any failure of the
// exchange or a reply over the cap; only the method and the error code are traced (the path holds
// credentials).
bool Fetch(const CString& path, LPCWSTR method, std::string* reply) {
    try {
        CInternetSession session(nullptr, kContext, PRE_CONFIG_INTERNET_ACCESS, nullptr, nullptr, 0);
        // The caller owns the objects MFC returns here. Declared after the session, they are
        // destroyed before it, file first and then connection, also when an exception leaves the
        // block.
        std::unique_ptr<CHttpConnection> connection(
            session.GetHttpConnection(g_strWebStorageHost, kServicePort, nullptr, nullptr));
        std::unique_ptr<CHttpFile> file(connection->OpenRequest(CHttpConnection::HTTP_VERB_GET, path, nullptr,
                                                                kContext, nullptr, nullptr,
                                                                INTERNET_FLAG_EXISTING_CONNECT));
        // A failed exchange throws, but an HTTP error status does not: the body of an error page
        // is returned like any other reply, and the caller then has to find its elements in it.
        file->SendRequest();
        std::vector<char> buffer(kReadChunk);
        // Collected locally, so reply stays untouched when a later read throws or the cap is
        // passed.
        std::string text;
        for (UINT read = file->Read(buffer.data(), kReadChunk); read != 0;
             read = file->Read(buffer.data(), kReadChunk)) {
            // Tested before the chunk is appended, so text never exceeds 1,048,576 bytes:
            // 1,040,000 bytes held plus a chunk of 16,384 would make 1,056,384 and fails, while a
            // sum equal to the cap is kept.
            if (text.size() + read > WebStorageClient::kMaxReplyBytes) {
                DebugTraceW(L"WebStorageClient: %s reply too large\n", method);
                return false;
            }
            text.append(buffer.data(), read);
        }
        *reply = std::move(text);
        return true;
    } catch (CInternetException* e) {
        // CInternetException derives from CException, so its handler has to stand first for the
        // WinINet code to be traced.
        DebugTraceW(L"WebStorageClient: %s failed (WinINet error %lu)\n", method, e->m_dwError);
        // MFC exceptions caught by pointer are released with Delete, which knows whether the
        // object was allocated on the heap.
        e->Delete();
    } catch (CException* e) {
        DebugTraceW(L"WebStorageClient: %s failed\n", method);
        e->Delete();
    }
    return false;
}

// The text of the single node at path; FALSE, text untouched, when there is none or its text is
// longer than a credential can be.
bool TakeElement(IXMLDOMDocument* doc, LPCWSTR path, CString* text) {
    rf::UniqueBstr query(::SysAllocString(path));
    if (!query) return false;
    rf::ComPtr<IXMLDOMNode> node;
    // A path without a match gives S_FALSE, which FAILED would let through; hence the comparison
    // with S_OK.
    if (doc->selectSingleNode(query.get(), node.put()) != S_OK || !node) return false;
    BSTR raw = nullptr;
    if (FAILED(node->get_text(&raw))) return false;
    rf::UniqueBstr owned(raw);
    // A null BSTR stands for the empty string, so an element without text is still found and
    // yields an empty value.
    const UINT length = raw ? ::SysStringLen(raw) : 0;
    if (length > static_cast<UINT>(WebStorageClient::kMaxCredentialChars)) return false;
    *text = CString(raw, static_cast<int>(length));
    return true;
}

const WCHAR kSessionTokenPath[] = L"slapi-says/response/sessionToken";
const WCHAR kAuthTicketPath[] = L"slapi-says/response/authTicket";

}  // namespace

// Runs while the module's globals are built; the value name it passes is constant data and is
// already in place then.
CString ReadWebStorageHost() { return ReadSetting(kWebStorageHostValue); }

// Made with the module's globals.
CString g_strWebStorageHost = ReadWebStorageHost();

int WebStorageClient::Login(const CString& userName, const CString& password) {
    CString query;
    if (!ServiceQuery(&query)) return 0;
    const CString path = L"/v1.4/Login.slapi?" + query + L"&user=" + UrlEncodeValue(userName) + L"&pass=" +
                         UrlEncodeValue(password);
    std::string reply;
    if (!Fetch(path, L"Login.slapi", &reply)) return 0;
    // Declared before the document so that the document is released first, while COM is still
    // initialised on this thread. The other two calls keep the same order.
    rf::ScopedCoInit com;
    rf::ComPtr<IXMLDOMDocument> doc;
    if (FAILED(rf::xml::CreateDocument(doc.put()))) return 0;
    // No second try here: an unparsed reply simply has no elements.
    LoadServiceReply(doc.get(), Utf8ReplyText(reply), false);
    if (!TakeElement(doc.get(), kSessionTokenPath, &m_strSessionToken)) return 0;
    return TakeElement(doc.get(), kAuthTicketPath, &m_strAuthTicket) ? 1 : 0;
}

int WebStorageClient::RequestAuthTicket() {
    CString query;
    if (!ServiceQuery(&query)) return 0;
    // Checked before the request, so no ticket is fetched that could not be shown to a login page.
    const CString loginHost = ReadSetting(kWebStorageLoginHostValue);
    if (loginHost.IsEmpty()) {
        DebugTraceW(L"WebStorageClient: no login host configured\n");
        return 0;
    }
    std::string reply;
    if (!Fetch(L"/v1.4/GetAuthTicket.slapi?" + query, L"GetAuthTicket.slapi", &reply)) return 0;
    rf::ScopedCoInit com;
    rf::ComPtr<IXMLDOMDocument> doc;
    // The steps depend on each other and stop at the first failure. TakeElement writes only on
    // success, so a ticket held from before survives a failed call.
    if (FAILED(rf::xml::CreateDocument(doc.put())) || !LoadServiceReply(doc.get(), Utf8ReplyText(reply), true) ||
        !TakeElement(doc.get(), kAuthTicketPath, &m_strAuthTicket))
        return 0;
    // The ticket is the service's text: encoded, it stays one query value of an https address
    // and cannot reach the browser's command line as anything else.
    const CString page =
        L"https://" + loginHost + L"/webservices/Login.aspx?authticket=" + UrlEncodeValue(m_strAuthTicket);
    g_webStorageShell.shellExecute(nullptr, L"open", page, nullptr, nullptr, SW_SHOWNORMAL);
    return 1;
}

// Needs a ticket left by RequestAuthTicket or Login. The ticket is not cleared here and a failure
// leaves the held session token as it was, so the call can be repeated with the same ticket.
int WebStorageClient::GetSessionToken() {
    CString query;
    if (!ServiceQuery(&query)) return 0;
    std::string reply;
    if (!Fetch(L"/v1.4/GetSessionToken.slapi?" + query + L"&authticket=" + UrlEncodeValue(m_strAuthTicket),
               L"GetSessionToken.slapi", &reply))
        return 0;
    rf::ScopedCoInit com;
    rf::ComPtr<IXMLDOMDocument> doc;
    if (FAILED(rf::xml::CreateDocument(doc.put())) || !LoadServiceReply(doc.get(), Utf8ReplyText(reply), true)) return 0;
    return TakeElement(doc.get(), kSessionTokenPath, &m_strSessionToken) ? 1 : 0;
}
