#include "module/CBase32.h"

namespace {

const char kAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";

BYTE SymbolValue(char c) {
    for (BYTE v = 0; v < 32; ++v)
        if (kAlphabet[v] == c)
            return v;
    return 0;
}

// Symbols s[0..7] of one group to its five bytes.
void GroupToBytes(const BYTE s[8], BYTE b[5]) {
    b[0] = static_cast<BYTE>(s[0] << 3 | s[1] >> 2);
    b[1] = static_cast<BYTE>(s[1] << 6 | s[2] << 1 | s[3] >> 4);
    b[2] = static_cast<BYTE>(s[3] << 4 | s[4] >> 1);
    b[3] = static_cast<BYTE>(s[4] << 7 | s[5] << 2 | s[6] >> 3);
    b[4] = static_cast<BYTE>(s[6] << 5 | s[7]);
}

// Reads up to 8 symbols, never beyond count; the ones not there stay 0.
void LoadGroup(const char* text, int count, BYTE s[8]) {
    for (int i = 0; i < 8; ++i)
        s[i] = i < count ? SymbolValue(text[i]) : 0;
}

// Decodes the whole groups of 8 symbols into out and loads the symbols left over into last
// (the missing ones as 0). Returns where the final group's bytes go; *rest is its symbol count.
BYTE* DecodeGroups(const char* text, BYTE* out, int symbolCount, BYTE last[8], int* rest) {
    if (symbolCount < 0)
        symbolCount = 0;
    int at = 0;
    for (; symbolCount - at >= 8; at += 8, out += 5) {
        LoadGroup(text + at, 8, last);
        GroupToBytes(last, out);
    }
    *rest = symbolCount - at;
    LoadGroup(text + at, *rest, last);
    return out;
}

}  // namespace

CCBase32::CCBase32() = default;
CCBase32::~CCBase32() = default;

BOOL CCBase32::EncodeSymbols(const BYTE* data, char* out, int bitCount, int symbols) {
    if (!out || bitCount < 0)
        return FALSE;
    if (bitCount / 8 > CBitStream::kCapacity)
        return FALSE;
    const int bytes = bitCount / 8;
    if (!data && bytes > 0)
        return FALSE;
    m_stream.SetData(data, bytes);
    for (int i = 0; i < symbols; ++i)
        out[i] = kAlphabet[m_stream.Read(5)];
    return TRUE;
}

BOOL CCBase32::Encode(const BYTE* data, char* out, int bitCount) {
    return EncodeSymbols(data, out, bitCount, bitCount / 5);
}

BOOL CCBase32::EncodeTrimmed(const BYTE* data, char* out, int bitCount) {
    const int symbols = bitCount / 5 - 4;
    return EncodeSymbols(data, out, bitCount, symbols > 0 ? symbols : 0);
}

BOOL CCBase32::Decode(const char* text, BYTE* out, int symbolCount) {
    if (!text || !out)
        return FALSE;
    BYTE s[8], b[5];
    int rest = 0;
    out = DecodeGroups(text, out, symbolCount, s, &rest);
    GroupToBytes(s, b);
    // Only the bytes whose 8 bits all come from given symbols.
    memcpy(out, b, static_cast<size_t>(rest * 5 / 8));
    return TRUE;
}

BOOL CCBase32::DecodePartial(const char* text, BYTE* out, int symbolCount) {
    if (!text || !out)
        return FALSE;
    BYTE s[8], b[5];
    int rest = 0;
    out = DecodeGroups(text, out, symbolCount, s, &rest);
    GroupToBytes(s, b);
    b[2] = static_cast<BYTE>(s[3] << 4);
    memcpy(out, b, 3);
    return TRUE;
}
