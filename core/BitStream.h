// Big-endian bit reader over a copy of at most 256 bytes: bits are taken from the most
// significant end of each byte first.
#pragma once

#include <windows.h>

class CBitStream {
public:
    enum { kCapacity = 256, kMaxPeekBits = 25 };

    CBitStream();
    virtual ~CBitStream();

    void Reset();

    // Rewinds to the first bit and copies data in when it is not null (a null data keeps the
    // bytes already held). The length is clamped to 0..256. Always TRUE.
    BOOL SetData(const BYTE* data, int length);

    // The next n bits (0 to 25), most significant first, without moving. Bits past the length
    // given to SetData read as zero; any other n gives 0.
    UINT Peek(int n) const;
    // Moves n bits on (n <= 0 does nothing).
    void Skip(int n);
    // Peek then Skip; n outside 1..25 gives 0 and does not move.
    UINT Read(int n);

private:
    BYTE m_data[kCapacity];
    DWORD m_reserved;
    int m_bitOffset;   // next bit within the current byte, 0 = most significant
    int m_byteOffset;
    int m_length;
};
