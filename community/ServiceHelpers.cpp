/*
 * Reads per-user settings, decodes UTF-8 replies, loads them as XML and splits addresses. Failures
 * come back as an empty string or false, so an unreadable setting looks like an empty one.
 */
#include "community/ServiceHelpers.h"

#include "core/SettingsKey.h"
#include "core/StringReg.h"
#include "platform/base/Xml.h"

CString ReadCommunitySetting(LPCWSTR name) {
    StringReg value(HKEY_CURRENT_USER, GetQuillshareRegistryKey(), name, FALSE, TRUE);
    return value.Load() ? CString(value.GetString()) : CString();
}

CString ReadProtectedCommunitySetting(LPCWSTR name) {
    StringRegEx value(HKEY_CURRENT_USER, GetQuillshareRegistryKey(), name, FALSE);
    return value.Load() ? CString(value.GetString()) : CString();
}

CString Utf8ReplyText(const std::string& reply) {
    // Text ends at the first zero byte, if the reply holds one.
    const int length = static_cast<int>(strnlen(reply.c_str(), reply.size()));
    if (length == 0) return CString();
    const int chars = ::MultiByteToWideChar(CP_UTF8, 0, reply.data(), length, nullptr, 0);
    if (chars <= 0) return CString();
    // The explicit length keeps a terminator out of the count: bytes C3 A9 give chars 1.
    std::wstring wide(static_cast<size_t>(chars), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, reply.data(), length, &wide[0], chars);
    return CString(wide.c_str(), chars);
}

bool LoadServiceReply(IXMLDOMDocument* doc, const CString& text, bool retry) {
    if (rf::xml::LoadText(doc, text, static_cast<size_t>(text.GetLength())) == S_OK) return true;
    if (!retry) return false;
    // The second attempt drops everything through the first ">": "<?xml?><a/>" is retried as
    // "<a/>".
    const int close = text.Find(L'>');
    if (close < 0) return false;
    const CString rest = text.Mid(close + 1);
    return rf::xml::LoadText(doc, rest, static_cast<size_t>(rest.GetLength())) == S_OK;
}

bool CrackUrlInPlace(LPCWSTR url, DWORD length, URL_COMPONENTSW* parts) {
    *parts = {};
    parts->dwStructSize = sizeof(*parts);
    // A null pointer with a nonzero length makes WinINet point into url, unterminated, so url must
    // outlive parts.
    parts->dwSchemeLength = 1;
    parts->dwHostNameLength = 1;
    parts->dwUserNameLength = 1;
    parts->dwPasswordLength = 1;
    parts->dwUrlPathLength = 1;
    parts->dwExtraInfoLength = 1;
    return ::InternetCrackUrlW(url, length, 0, parts) != FALSE;
}
