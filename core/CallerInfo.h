// The calling product's name and version ("Framewright", "9.0" once Create has run) and the
// host's two community service objects (core/HostServices.h), kept without reference counting,
// with the calls the module makes on them.
#pragma once

#include <afx.h>

#include "core/HostServices.h"
#include "core/IReelforge.h"

void SetCallerProductInfo(LPCWSTR name, LPCWSTR version);
CString GetCallerProductName();
// Copies both into name[cch] and version[cch], cut to fit.
void GetCallerProductInfo(LPWSTR name, LPWSTR version, size_t cch = MAX_PATH);

extern HostAccountService* g_pHostAccountService;
extern HostAddressService* g_pHostAddressService;

// Every text the services give is read into a zero-filled buffer of this many characters whose
// last one is forced to NUL afterwards, so a service that writes no terminator cannot run the
// read past the buffer.
inline constexpr size_t kHostTextChars = 4096;

// The address service's server name of that kind (HostServerKind); empty without the service.
// The template-query worker calls it from its own thread.
CString GetHostServerName(int kind);
// The address service's address of the template service's disc-menu page (asked with the
// argument 1); empty without the service.
CString GetHostDiscMenuSiteUrl();
// The account service's session token; empty without the service. Never traced: it is the
// user's credential. Called from the template-query worker's thread too.
CString GetHostToken();
// The account service's answer, FALSE without the service.
BOOL IsHostSignedIn();
// The account service's account name; empty without the service.
CString GetHostAccountName();
// The account service's account id; empty without the service.
CString GetHostAccountId();
// Asks the account service to sign the user out (SignOut(0)); nothing without the service.
void HostSignOut();
// The address service's member server (the upload host) and its new-account and
// forgotten-password pages; empty without the service.
CString GetHostMemberServerName();
CString GetHostNewAccountUrl();
CString GetHostForgotPasswordUrl();
// The address service's search page for keyword (asked with 3 and 1); empty without the service.
CString GetHostSearchUrl(LPCWSTR keyword);
