// CRC-32 of ISO HDLC / IEEE 802.3 (reflected polynomial 0x04C11DB7), the same value zlib's crc32
// gives for the same bytes.
#pragma once

#include <windows.h>

class CQVCRC32 {
public:
    CQVCRC32();
    virtual ~CQVCRC32();

    // The low `bits` bits of value in reverse order (bits above 32 count as 32).
    UINT Reflect(UINT value, BYTE bits) const;

    // CRC of length bytes at data; a null data gives 0xFFFFFFFF, zero bytes give 0.
    UINT Compute(const BYTE* data, UINT length) const;

private:
    UINT m_table[256];
};
