#include "core/CBase32.h"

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

// Each whole group of 8 symbols gives 5 bytes. The final group (the symbols left over, the
// missing ones as 0) gives the whole bytes its symbols fill or, for the partial form, always
// three bytes, the third holding only the fourth symbol's low bits.
BOOL DecodeSymbols(const char* text, BYTE* out, int symbolCount, bool partial) {
    if (!text || !out)
        return FALSE;
    if (symbolCount < 0)
        symbolCount = 0;
    BYTE s[8], b[5];
    int at = 0;
    for (; symbolCount - at >= 8; at += 8, out += 5) {
        LoadGroup(text + at, 8, s);
        GroupToBytes(s, out);
    }
    const int rest = symbolCount - at;
    LoadGroup(text + at, rest, s);
    GroupToBytes(s, b);
    if (partial)
        b[2] = static_cast<BYTE>(s[3] << 4);
    memcpy(out, b, partial ? 3 : static_cast<size_t>(rest * 5 / 8));
    return TRUE;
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
    return DecodeSymbols(text, out, symbolCount, false);
}

BOOL CCBase32::DecodePartial(const char* text, BYTE* out, int symbolCount) {
    return DecodeSymbols(text, out, symbolCount, true);
}
