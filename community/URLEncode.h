// CURLEncode: percent-encoding of narrow text (bytes, usually UTF-8) for URL queries and form
// bodies. Every byte that is not a letter, a digit or one of the marks ' ( ) * - . _ becomes "%"
// and two upper-case hexadecimal digits. The video-sharing and web-storage clients use it.
#pragma once

#include <afx.h>

// The 21 characters always escaped, in their fixed order (besides these, every byte below 0x21
// and from 0x7B on is escaped too).
extern const CStringA g_strUrlUnsafeChars;

class CURLEncode {
public:
    CURLEncode() = default;
    virtual ~CURLEncode() = default;

    // A new string; the text is not changed.
    CStringA Encode(const CStringA& text) const;
    // Whether the byte must be escaped.
    bool NeedsEscape(char c) const;
    // "%" and the byte's two upper-case hexadecimal digits.
    CStringA EscapeChar(char c) const;
    // The byte's value (0 to 255) in that base, most significant digit first, padded to two
    // digits. The class passes 16; a base outside 2 to 16 gives an empty text.
    CStringA ToHexDigits(char c, int base) const;
};

// The UTF-8 form of text, percent-encoded with CURLEncode, as UTF-16 (all of it ASCII): one value
// of a request's query.
CString UrlEncodeValue(const CString& text);
