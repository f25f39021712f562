// The Rijndael block cipher with keys and blocks of 16, 24 or 32 bytes; with 16-byte blocks it
// is AES. Modes ECB, CBC and CFB over whole blocks, the chain carrying over between calls.
// Errors are thrown as std::runtime_error with a fixed text (see QVAES.cpp).
#pragma once

#include <windows.h>
#include <cstddef>

class CQVAES {
public:
    enum { kMaxBlock = 32, kMaxRounds = 14 };
    enum Mode { ECB = 0, CBC = 1, CFB = 2 };

    CQVAES();
    virtual ~CQVAES();
    CQVAES(const CQVAES&) = delete;
    CQVAES& operator=(const CQVAES&) = delete;

    // Expands key (keyLength bytes) and takes chain (blockSize bytes) as the initial and the
    // working chain block. Both lengths are 16, 24 or 32.
    void MakeKey(const BYTE* key, const BYTE* chain, int keyLength = 16, int blockSize = 16);

    // One block of blockSize bytes; in and out may be the same buffer.
    void EncryptBlock(const BYTE* in, BYTE* out);
    void DecryptBlock(const BYTE* in, BYTE* out);

    // n bytes, a non-zero multiple of the block size; mode CBC (1), CFB (2), anything else ECB.
    // in and out may be the same buffer. Returns the number of blocks.
    size_t Encrypt(const BYTE* in, BYTE* out, size_t n, int mode = ECB);
    size_t Decrypt(const BYTE* in, BYTE* out, size_t n, int mode = ECB);

private:
    void CheckReady(const void* in, const void* out) const;
    size_t CheckLength(size_t n) const;
    void Xor(const BYTE* a, const BYTE* b, BYTE* out) const;

    bool m_initialized;
    UINT m_encKey[kMaxRounds + 1][8];
    UINT m_decKey[kMaxRounds + 1][8];
    int m_keyLength;
    int m_blockSize;
    int m_rounds;
    BYTE m_initialChain[kMaxBlock];
    BYTE m_chain[kMaxBlock];
};
