#include "core/BitStream.h"

namespace {

// mask[i] holds the top i bits of a 32-bit word.
struct MaskTable {
    UINT mask[32];
    MaskTable() {
        mask[0] = 0;
        for (int i = 1; i < 32; ++i)
            mask[i] = mask[i - 1] | (1u << (32 - i));
    }
};

const UINT* Masks() {
    static const MaskTable table;
    return table.mask;
}

}  // namespace

CBitStream::CBitStream() : m_data() {
    Reset();
}

CBitStream::~CBitStream() = default;

void CBitStream::Reset() {
    m_reserved = 0;
    m_bitOffset = 0;
    m_byteOffset = 0;
    m_length = 0;
}

BOOL CBitStream::SetData(const BYTE* data, int length) {
    if (length < 0)
        length = 0;
    if (length > kCapacity)
        length = kCapacity;
    m_bitOffset = 0;
    m_byteOffset = 0;
    if (data)
        memcpy(m_data, data, static_cast<size_t>(length));
    m_length = length;
    return TRUE;
}

UINT CBitStream::Peek(int n) const {
    if (n <= 0 || n > kMaxPeekBits)
        return 0;
    // The word is assembled byte by byte so that nothing past the data's length is read, not
    // even from the rest of the buffer.
    UINT word = 0;
    for (int i = 0; i < 4; ++i) {
        const int at = m_byteOffset + i;
        word = (word << 8) | (at < m_length ? m_data[at] : 0u);
    }
    return (word & (Masks()[n] >> m_bitOffset)) >> (32 - m_bitOffset - n);
}

void CBitStream::Skip(int n) {
    if (n <= 0)
        return;
    // Once past the end every read gives zeros, so the offset need not grow further (and
    // cannot overflow however often the caller skips).
    if (m_byteOffset >= kCapacity)
        return;
    const long long bits = static_cast<long long>(m_bitOffset) + n;
    const long long bytes = m_byteOffset + bits / 8;
    m_byteOffset = bytes > kCapacity ? static_cast<int>(kCapacity) : static_cast<int>(bytes);
    m_bitOffset = static_cast<int>(bits % 8);
}

UINT CBitStream::Read(int n) {
    if (n <= 0 || n > kMaxPeekBits)
        return 0;
    const UINT bits = Peek(n);
    Skip(n);
    return bits;
}
