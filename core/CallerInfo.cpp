#include "core/CallerInfo.h"

#include "platform/base/Result.h"

HostAccountService* g_pHostAccountService = nullptr;
HostAddressService* g_pHostAddressService = nullptr;

namespace {
CString g_strCallerProductName;
CString g_strCallerProductVersion;
}  // namespace

void SetCallerProductInfo(LPCWSTR name, LPCWSTR version) {
    g_strCallerProductName = name ? name : L"";
    g_strCallerProductVersion = version ? version : L"";
}

CString GetCallerProductName() {
    return g_strCallerProductName;
}

void GetCallerProductInfo(LPWSTR name, LPWSTR version, size_t cch) {
    if (name) rf::CopyBounded(name, cch, g_strCallerProductName);
    if (version) rf::CopyBounded(version, cch, g_strCallerProductVersion);
}
