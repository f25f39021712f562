/*
 * Holds the caller's product name and version, and wraps calls on two host service pointers that
 * start out null. Each wrapper copies its global pointer once into a local, so the null test and
 * the call use the same value; the copy does not keep the object alive. Text answers pass through
 * ReadHostText, so a missing service and a service that writes nothing both come back as an empty
 * string.
 */
#include "core/CallerInfo.h"

#include "platform/base/Result.h"

#include <vector>

HostAccountService* g_pHostAccountService = nullptr;
HostAddressService* g_pHostAddressService = nullptr;

namespace {
CString g_strCallerProductName;
CString g_strCallerProductVersion;

// Runs fill on a fresh zero-filled buffer and takes what it left, whatever it wrote at the end.
template <class Fill>
CString ReadHostText(Fill fill) {
    // A new buffer for each call means that calls from different threads share no text storage.
    std::vector<wchar_t> buffer(kHostTextChars, L'\0');
    fill(buffer.data());
    // With 4096 characters the last index is 4095, so at most 4095 characters are returned;
    // CString stops at the first NUL.
    buffer[kHostTextChars - 1] = L'\0';
    return CString(buffer.data());
}
}  // namespace

void SetCallerProductInfo(LPCWSTR name, LPCWSTR version) {
    g_strCallerProductName = name ? name : L"";
    g_strCallerProductVersion = version ? version : L"";
}

CString GetCallerProductName() {
    return g_strCallerProductName;
}

void GetCallerProductInfo(LPWSTR name, LPWSTR version, size_t cch) {
    // Either pointer may be null to skip that text, but cch applies to both, so each buffer given
    // must hold cch characters.
    if (name) rf::CopyBounded(name, cch, g_strCallerProductName);
    if (version) rf::CopyBounded(version, cch, g_strCallerProductVersion);
}

CString GetHostServerName(int kind) {
    HostAddressService* const service = g_pHostAddressService;
    if (!service) return CString();
    // Capturing by reference is enough because ReadHostText runs the lambda before it returns.
    return ReadHostText([&](LPWSTR out) { service->GetServerName(out, kind); });
}

CString GetHostDiscMenuSiteUrl() {
    HostAddressService* const service = g_pHostAddressService;
    if (!service) return CString();
    return ReadHostText([&](LPWSTR out) { service->GetDiscMenuSiteUrl(out, 1); });
}

CString GetHostToken() {
    HostAccountService* const service = g_pHostAccountService;
    if (!service) return CString();
    return ReadHostText([&](LPWSTR out) { service->GetToken(out); });
}

BOOL IsHostSignedIn() {
    HostAccountService* const service = g_pHostAccountService;
    // The conditional binds last: a null service gives FALSE without a call, and an answer such as
    // 2 becomes TRUE.
    return service && service->IsSignedIn() != 0 ? TRUE : FALSE;
}

CString GetHostAccountName() {
    HostAccountService* const service = g_pHostAccountService;
    if (!service) return CString();
    return ReadHostText([&](LPWSTR out) { service->GetAccountName(out); });
}

CString GetHostAccountId() {
    HostAccountService* const service = g_pHostAccountService;
    if (!service) return CString();
    return ReadHostText([&](LPWSTR out) { service->GetAccountId(out); });
}

void HostSignOut() {
    if (HostAccountService* const service = g_pHostAccountService) service->SignOut(0);
}

CString GetHostMemberServerName() {
    HostAddressService* const service = g_pHostAddressService;
    if (!service) return CString();
    return ReadHostText([&](LPWSTR out) { service->GetMemberServerName(out); });
}

CString GetHostNewAccountUrl() {
    HostAddressService* const service = g_pHostAddressService;
    if (!service) return CString();
    return ReadHostText([&](LPWSTR out) { service->GetNewAccountUrl(out); });
}

CString GetHostForgotPasswordUrl() {
    HostAddressService* const service = g_pHostAddressService;
    if (!service) return CString();
    return ReadHostText([&](LPWSTR out) { service->GetForgotPasswordUrl(out); });
}

CString GetHostSearchUrl(LPCWSTR keyword) {
    HostAddressService* const service = g_pHostAddressService;
    if (!service) return CString();
    return ReadHostText([&](LPWSTR out) { service->GetSearchUrl(out, keyword ? keyword : L"", 3, 1); });
}
