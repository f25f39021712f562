#include "community/URLEncode.h"

#include <windows.h>

#include <string>

namespace {

const char kDigits[] = "0123456789ABCDEF";

}  // namespace

// Built with the module's globals, before anything can encode.
const CStringA g_strUrlUnsafeChars("\"<>%\\^[]`+$,@:;/!#?=&");

CStringA CURLEncode::Encode(const CStringA& text) const {
    CStringA out;
    const int length = text.GetLength();
    for (int i = 0; i < length; ++i) {
        const char c = text[i];
        if (NeedsEscape(c))
            out += EscapeChar(c);
        else
            out += c;
    }
    return out;
}

bool CURLEncode::NeedsEscape(char c) const {
    // Signed on purpose: every byte from 0x80 on is below 33 and so escaped.
    const signed char value = static_cast<signed char>(c);
    if (value < 33 || value >= 123) return true;
    return g_strUrlUnsafeChars.Find(c) >= 0;
}

CStringA CURLEncode::EscapeChar(char c) const {
    return CStringA("%") + ToHexDigits(c, 16);
}

CStringA CURLEncode::ToHexDigits(char c, int base) const {
    if (base < 2 || base > 16) return CStringA();
    unsigned value = static_cast<unsigned char>(c);
    std::string digits;
    do {
        digits += kDigits[value % static_cast<unsigned>(base)];
        value /= static_cast<unsigned>(base);
    } while (value != 0);
    if (digits.size() < 2) digits += '0';
    return CStringA(std::string(digits.rbegin(), digits.rend()).c_str());
}

CString UrlEncodeValue(const CString& text) {
    const int length = text.GetLength();
    if (length == 0) return CString();
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return CString();
    std::string utf8(static_cast<size_t>(bytes), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, length, &utf8[0], bytes, nullptr, nullptr);
    // A NUL inside the text would end the narrow string: it cannot be part of a value.
    utf8.resize(strlen(utf8.c_str()));
    const CStringA encoded = CURLEncode().Encode(CStringA(utf8.c_str()));
    CString out;
    for (int i = 0; i < encoded.GetLength(); ++i) out += static_cast<wchar_t>(static_cast<unsigned char>(encoded[i]));
    return out;
}
