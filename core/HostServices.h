// The host's two community services, as the module calls them: tables of operations called by
// position with the object first, no reference counting and no other interfaces asked for. The
// host hands both over through IReelforge::SetHostGlobals before it builds the pages; they stay
// valid until the module is destroyed. An out-text argument is a buffer of the caller that the
// service fills with zero-terminated text (no length is passed); the module passes 4,096
// characters (core/CallerInfo.h). Only the answers of Login and IsSignedIn mean anything; the
// text operations' results are ignored. Positions marked "not called" exist in the host's tables
// but the module never calls them.
#pragma once

#include <windows.h>

struct HostAccountService {
    virtual int STDMETHODCALLTYPE SignOut(int zero) = 0;                      // 0: 0 always
    virtual int STDMETHODCALLTYPE NotCalled1() = 0;                           // 1
    virtual int STDMETHODCALLTYPE NotCalled2() = 0;                           // 2
    virtual int STDMETHODCALLTYPE NotCalled3() = 0;                           // 3
    virtual int STDMETHODCALLTYPE NotCalled4() = 0;                           // 4
    virtual int STDMETHODCALLTYPE NotCalled5() = 0;                           // 5
    virtual int STDMETHODCALLTYPE NotCalled6() = 0;                           // 6
    virtual int STDMETHODCALLTYPE NotCalled7() = 0;                           // 7
    virtual int STDMETHODCALLTYPE NotCalled8() = 0;                           // 8
    // origin: 2 the community sign-in dialog, 3 the upload wizard. Non-zero: signed in.
    virtual int STDMETHODCALLTYPE Login(LPCWSTR email, LPCWSTR password, int origin) = 0;  // 9
    virtual int STDMETHODCALLTYPE IsSignedIn() = 0;                           // 10: non-zero: signed in
    virtual int STDMETHODCALLTYPE GetAccountId(LPWSTR out) = 0;               // 11
    virtual int STDMETHODCALLTYPE NotCalled12() = 0;                          // 12
    virtual int STDMETHODCALLTYPE NotCalled13() = 0;                          // 13
    virtual int STDMETHODCALLTYPE GetToken(LPWSTR out) = 0;                   // 14: the session token
    virtual int STDMETHODCALLTYPE NotCalled15() = 0;                          // 15
    virtual int STDMETHODCALLTYPE NotCalled16() = 0;                          // 16
    virtual int STDMETHODCALLTYPE NotCalled17() = 0;                          // 17
    virtual int STDMETHODCALLTYPE NotCalled18() = 0;                          // 18
    virtual int STDMETHODCALLTYPE GetAccountName(LPWSTR out) = 0;             // 19
};

// What GetServerName's kind asks for.
enum HostServerKind : int {
    kHostServerRequests = 0,   // the template service's request host
    kHostServerPages = 1,      // the host of its web pages
};

struct HostAddressService {
    virtual int STDMETHODCALLTYPE GetServerName(LPWSTR out, int kind) = 0;    // 0: a bare host name
    virtual int STDMETHODCALLTYPE GetMemberServerName(LPWSTR out) = 0;        // 1: upload host
    virtual int STDMETHODCALLTYPE GetDiscMenuSiteUrl(LPWSTR out, int one) = 0;    // 2
    virtual int STDMETHODCALLTYPE GetTitleSiteUrl(LPWSTR out, int one) = 0;       // 3
    virtual int STDMETHODCALLTYPE GetPipSiteUrl(LPWSTR out, int one) = 0;         // 4
    virtual int STDMETHODCALLTYPE NotCalled5() = 0;                           // 5
    virtual int STDMETHODCALLTYPE NotCalled6() = 0;                           // 6
    virtual int STDMETHODCALLTYPE GetParticleSiteUrl(LPWSTR out, int one) = 0;    // 7
    // The module passes 3 and 1; an empty answer opens nothing.
    virtual int STDMETHODCALLTYPE GetSearchUrl(LPWSTR out, LPCWSTR keyword, int three, int one) = 0;  // 8
    virtual int STDMETHODCALLTYPE GetNewAccountUrl(LPWSTR out) = 0;           // 9
    virtual int STDMETHODCALLTYPE GetForgotPasswordUrl(LPWSTR out) = 0;       // 10
};

// The number of positions of each table.
inline constexpr int kHostAccountSlots = 20;
inline constexpr int kHostAddressSlots = 11;
