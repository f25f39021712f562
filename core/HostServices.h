// The host's two community services, handed over through IReelforge::SetHostGlobals and kept in
// g_pHostAccountService and g_pHostAddressService (core/CallerInfo.h). Each is a bare table of
// virtual operations the module calls by position: every operation is declared at its slot, the
// slots in between are placeholders the module never calls (empty here, so a stand-in need not
// write them). No reference counting, no other
// interfaces. Out-texts are caller buffers of kHostServiceTextChars characters that the service
// fills with zero-terminated text; no length is passed, so callers terminate the buffer's last
// character themselves. Results of the text operations mean nothing.
#pragma once

#include <windows.h>

// The size of every out-text buffer the module hands to the services.
inline constexpr size_t kHostServiceTextChars = 4096;

#define RF_HOST_SERVICE_SLOT(slot) virtual void STDMETHODCALLTYPE Unused##slot() {}

struct HostAccountService {
    virtual int STDMETHODCALLTYPE SignOut(int zero) = 0;  // 0
    RF_HOST_SERVICE_SLOT(1) RF_HOST_SERVICE_SLOT(2) RF_HOST_SERVICE_SLOT(3) RF_HOST_SERVICE_SLOT(4)
    RF_HOST_SERVICE_SLOT(5) RF_HOST_SERVICE_SLOT(6) RF_HOST_SERVICE_SLOT(7) RF_HOST_SERVICE_SLOT(8)
    // origin: 2 the community sign-in dialog, 3 the upload wizard; non-zero = signed in.
    virtual int STDMETHODCALLTYPE Login(LPCWSTR email, LPCWSTR password, int origin) = 0;  // 9
    // Non-zero while the user is signed in.
    virtual int STDMETHODCALLTYPE IsSignedIn() = 0;  // 10
    virtual int STDMETHODCALLTYPE GetAccountId(LPWSTR out) = 0;  // 11
    RF_HOST_SERVICE_SLOT(12) RF_HOST_SERVICE_SLOT(13)
    // The session token the template service is asked with.
    virtual int STDMETHODCALLTYPE GetToken(LPWSTR out) = 0;  // 14
    RF_HOST_SERVICE_SLOT(15) RF_HOST_SERVICE_SLOT(16) RF_HOST_SERVICE_SLOT(17) RF_HOST_SERVICE_SLOT(18)
    virtual int STDMETHODCALLTYPE GetAccountName(LPWSTR out) = 0;  // 19

protected:
    ~HostAccountService() = default;   // the host owns the object
};

struct HostAddressService {
    // kind: 0 the template service's request host, 1 the host of its web pages.
    virtual int STDMETHODCALLTYPE GetServerName(LPWSTR out, int kind) = 0;  // 0
    virtual int STDMETHODCALLTYPE GetMemberServerName(LPWSTR out) = 0;  // 1
    virtual int STDMETHODCALLTYPE GetDiscMenuSiteUrl(LPWSTR out, int one) = 0;  // 2
    virtual int STDMETHODCALLTYPE GetTitleSiteUrl(LPWSTR out, int one) = 0;  // 3
    virtual int STDMETHODCALLTYPE GetPipSiteUrl(LPWSTR out, int one) = 0;  // 4
    RF_HOST_SERVICE_SLOT(5) RF_HOST_SERVICE_SLOT(6)
    virtual int STDMETHODCALLTYPE GetParticleSiteUrl(LPWSTR out, int one) = 0;  // 7
    virtual int STDMETHODCALLTYPE GetSearchUrl(LPWSTR out, LPCWSTR keyword, int three, int one) = 0;  // 8
    virtual int STDMETHODCALLTYPE GetNewAccountUrl(LPWSTR out) = 0;  // 9
    virtual int STDMETHODCALLTYPE GetForgotPasswordUrl(LPWSTR out) = 0;  // 10

protected:
    ~HostAddressService() = default;
};

#undef RF_HOST_SERVICE_SLOT
