// Base32 in the bit order of RFC 4648, without padding, over an alphabet of 32 symbols that
// leaves out I and O (easily taken for 1 and 0): "ABCDEFGHJKLMNPQRSTUVWXYZ23456789".
#pragma once

#include "core/BitStream.h"

class CCBase32 {
public:
    CCBase32();
    virtual ~CCBase32();

    // Writes bitCount / 5 symbols (no terminator) for the first bitCount bits of data; bits
    // after the last whole group of 5 are not encoded. FALSE for a null out or data, or for
    // more bits than the stream holds (2048).
    BOOL Encode(const BYTE* data, char* out, int bitCount);
    // The same, writing bitCount / 5 - 4 symbols.
    BOOL EncodeTrimmed(const BYTE* data, char* out, int bitCount);

    // Decodes symbolCount symbols into out, which must hold symbolCount * 5 / 8 bytes: each
    // whole group of 8 symbols gives 5 bytes, the symbols left over give the whole bytes their
    // bits fill. A symbol outside the alphabet counts as 0. FALSE for a null text or out.
    BOOL Decode(const char* text, BYTE* out, int symbolCount);
    // Like Decode, but the final group (the symbols left after the whole groups, possibly
    // none) always gives three bytes from its first four symbols, the third holding only the
    // fourth symbol's low four bits; missing symbols count as 0. out must hold
    // symbolCount / 8 * 5 + 3 bytes.
    BOOL DecodePartial(const char* text, BYTE* out, int symbolCount);

private:
    BOOL EncodeSymbols(const BYTE* data, char* out, int bitCount, int symbols);

    CBitStream m_stream;
};
