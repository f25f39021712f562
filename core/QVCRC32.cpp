#include "core/QVCRC32.h"

namespace {
const UINT kPolynomial = 0x04C11DB7u;
}

CQVCRC32::CQVCRC32() {
    // Built the slow, MSB-first way and reflected afterwards, so the table equals the one of
    // the reflected polynomial 0xEDB88320 that zlib uses.
    for (UINT i = 0; i < 256; ++i) {
        UINT crc = Reflect(i, 8) << 24;
        for (int step = 0; step < 8; ++step)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ kPolynomial : crc << 1;
        m_table[i] = Reflect(crc, 32);
    }
}

CQVCRC32::~CQVCRC32() = default;

UINT CQVCRC32::Reflect(UINT value, BYTE bits) const {
    const int count = bits > 32 ? 32 : bits;
    UINT result = 0;
    for (int i = 0; i < count; ++i) {
        result = (result << 1) | (value & 1u);
        value >>= 1;
    }
    return result;
}

UINT CQVCRC32::Compute(const BYTE* data, UINT length) const {
    UINT crc = 0xFFFFFFFFu;
    if (!data)
        return crc;
    for (UINT i = 0; i < length; ++i)
        crc = (crc >> 8) ^ m_table[(crc & 0xFFu) ^ data[i]];
    return ~crc;
}
