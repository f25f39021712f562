#include "community/UploadRequest.h"

#include "community/ServiceHelpers.h"

#include <wininet.h>

namespace {

constexpr DWORD kMaxHostChars = 255;

// Host and path of url when it has the scheme and port given and no user information, query or
// fragment. WinINet points into url (no buffers of ours to outgrow).
bool CrackUrl(UploadRequest* request, LPCWSTR url, LPCWSTR wantedScheme, INTERNET_PORT wantedPort) {
    if (!request || !url) return false;
    URL_COMPONENTSW parts;
    if (!CrackUrlInPlace(url, 0, &parts)) return false;
    const CString scheme(parts.lpszScheme, static_cast<int>(parts.dwSchemeLength));
    if (scheme != wantedScheme || parts.nPort != wantedPort) return false;
    if (parts.dwUserNameLength || parts.dwPasswordLength || parts.dwExtraInfoLength) return false;
    // No server, no post: the connection would fail later with a less telling error.
    if (!parts.lpszHostName || parts.dwHostNameLength == 0) return false;
    // No server has a longer name (DNS names stop at 253 characters).
    if (parts.dwHostNameLength > kMaxHostChars) return false;
    request->m_host = CString(parts.lpszHostName, static_cast<int>(parts.dwHostNameLength));
    // "http://h" names the server's root.
    request->m_path = parts.dwUrlPathLength ? CString(parts.lpszUrlPath, static_cast<int>(parts.dwUrlPathLength))
                                            : CString(L"/");
    return true;
}

}  // namespace

void UploadRequest::AddField(LPCSTR name, LPCSTR value) {
    m_fields.push_back({CStringA(name ? name : ""), CStringA(value ? value : "")});
}

void UploadRequest::AddFile(LPCWSTR fieldName, LPCWSTR path, LPCWSTR contentType) {
    m_files.push_back({CString(fieldName ? fieldName : L""), CString(path ? path : L""),
                       CString(contentType ? contentType : L"")});
}

void UploadRequest::SetHeader(LPCSTR name, LPCSTR value) {
    m_headers[CStringA(name ? name : "")] = CStringA(value ? value : "");
}

CString UploadRequest::GetUrl() const {
    CString url;
    url.Format(L"http://%s%s", m_host, m_path);
    return url;
}

bool CrackUploadUrl(UploadRequest* request, LPCWSTR url) {
    return CrackUrl(request, url, L"http", INTERNET_DEFAULT_HTTP_PORT);
}

bool CrackSecureUploadUrl(UploadRequest* request, LPCWSTR url) {
    return CrackUrl(request, url, L"https", INTERNET_DEFAULT_HTTPS_PORT);
}
