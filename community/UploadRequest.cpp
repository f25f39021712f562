#include "community/UploadRequest.h"

#include <wininet.h>

#include <cwchar>

namespace {

constexpr DWORD kPartChars = 260;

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
    if (!request || !url) return false;
    wchar_t scheme[kPartChars] = {}, host[kPartChars] = {}, user[kPartChars] = {}, password[kPartChars] = {},
            path[kPartChars] = {}, extra[kPartChars] = {};
    URL_COMPONENTSW parts = {};
    parts.dwStructSize = sizeof(parts);
    parts.lpszScheme = scheme;
    parts.dwSchemeLength = kPartChars;
    parts.lpszHostName = host;
    parts.dwHostNameLength = kPartChars;
    parts.lpszUserName = user;
    parts.dwUserNameLength = kPartChars;
    parts.lpszPassword = password;
    parts.dwPasswordLength = kPartChars;
    parts.lpszUrlPath = path;
    parts.dwUrlPathLength = kPartChars;
    parts.lpszExtraInfo = extra;
    parts.dwExtraInfoLength = kPartChars;
    if (!::InternetCrackUrlW(url, 0, 0, &parts)) return false;
    if (wcscmp(scheme, L"http") != 0 || parts.nPort != INTERNET_DEFAULT_HTTP_PORT) return false;
    if (user[0] || password[0] || extra[0]) return false;
    // No server, no post: the connection would fail later with a less telling error.
    if (!host[0]) return false;
    request->m_host = host;
    // "http://h" names the server's root.
    request->m_path = path[0] ? path : L"/";
    return true;
}
