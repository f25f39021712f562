// What the clients of outside services share: their configuration under the community key, the
// reading of a service's XML reply, and taking an address apart.
#pragma once

#include <afx.h>
#include <windows.h>
#include <msxml2.h>
#include <wininet.h>

#include <string>

// A REG_SZ under the community key (GetQuillshareRegistryKey): the user's, else the machine's;
// empty when neither has it.
CString ReadCommunitySetting(LPCWSTR name);
// A protected value (StringRegEx) under the same key; a value in the clear is not taken.
CString ReadProtectedCommunitySetting(LPCWSTR name);

// A reply's bytes as the narrow text they are (up to a NUL), read as UTF-8.
CString Utf8ReplyText(const std::string& reply);
// Parses text into doc; with retry, a text the parser refuses is parsed once more from behind
// its first '>' (an XML declaration it does not take). False when neither parse took.
bool LoadServiceReply(IXMLDOMDocument* doc, const CString& text, bool retry);

// InternetCrackUrlW asked for pointers into url (length characters, 0: up to its NUL) for every
// part, so no buffer of the caller's limits a part; each part's pointer is null and its length 0
// when the address has none.
bool CrackUrlInPlace(LPCWSTR url, DWORD length, URL_COMPONENTSW* parts);
