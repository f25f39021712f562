/*
 * Encrypts and decrypts whole blocks with Rijndael, for keys and blocks of 16, 24 or 32 bytes in
 * independent combination. MakeKey comes first: it expands the key into one schedule per direction
 * and sets the chain value. Encrypt and Decrypt then walk the data block by block through the
 * shared table-driven Rounds, and in CBC and CFB mode they update m_chain, which carries over from
 * call to call. The lookup tables are computed once and shared by all objects. Wrong arguments and
 * use before MakeKey end in a std::runtime_error.
 */
#include "core/QVAES.h"

#include <cstring>
#include <stdexcept>

namespace {

// Multiplies by 2 in GF(2^8): a bit shifted out at the top is folded back in as 0x1B, so 0x80
// becomes 0x1B.
BYTE XTime(BYTE b) { return static_cast<BYTE>((b << 1) ^ ((b & 0x80) ? 0x1B : 0)); }

// Shift-and-add multiplication in the same field, with XOR as addition; for b = 3 it gives a ^
// XTime(a).
BYTE Mul(BYTE a, BYTE b) {
    BYTE r = 0;
    while (b) {
        if (b & 1) r ^= a;
        a = XTime(a);
        b >>= 1;
    }
    return r;
}

// The first byte lands in the top bits, so row 0 of a column is always reached by >> 24.
UINT Word(BYTE b0, BYTE b1, BYTE b2, BYTE b3) {
    return UINT(b0) << 24 | UINT(b1) << 16 | UINT(b2) << 8 | b3;
}

UINT RotR8(UINT w) { return w >> 8 | w << 24; }

// The S-boxes and round tables are derived from their definition (inverse in GF(2^8), then
// the affine map) once, instead of carrying 5 KB of hand-typed constants.
struct Tables {
    BYTE sbox[256];
    BYTE inv[256];
    UINT te[4][256];  // SubBytes + MixColumns per byte position
    UINT td[4][256];  // InvSubBytes + InvMixColumns per byte position
    UINT rcon[30];

    Tables() {
        // Walk the field with generator 3 to get logarithms, and from them the inverses.
        BYTE pow[255];
        // Zero has no logarithm, and log[0] merely stays 0; the inverse loop handles i = 0
        // separately.
        BYTE log[256] = {};
        BYTE x = 1;
        for (int i = 0; i < 255; ++i) {
            pow[i] = x;
            log[x] = static_cast<BYTE>(i);
            x = static_cast<BYTE>(x ^ XTime(x));
        }
        for (int i = 0; i < 256; ++i) {
            // The modulo matters for i = 1: its logarithm is 0, and index 255 would lie past the
            // end of pow.
            BYTE b = i ? pow[(255 - log[i]) % 255] : 0;
            BYTE s = b;
            // XORs the inverse with its four left rotations. For i = 1 that is 1 ^ 2 ^ 4 ^ 8 ^
            // 0x10 = 0x1F, and 0x63 then makes it 0x7C.
            for (int k = 0; k < 4; ++k) {
                b = static_cast<BYTE>(b << 1 | b >> 7);
                s ^= b;
            }
            s ^= 0x63;
            sbox[i] = s;
            inv[s] = static_cast<BYTE>(i);
        }
        // Needs a second loop, because inv is filled in S-box order and is complete only after the
        // first one.
        for (int i = 0; i < 256; ++i) {
            const BYTE s = sbox[i];
            const BYTE v = inv[i];
            // One lookup yields a byte's contribution to a whole output column: for i = 0, s is
            // 0x63 and the entry is 0xC66363A5. The other three tables are byte rotations of it
            // for rows 1 to 3.
            te[0][i] = Word(Mul(s, 2), s, s, Mul(s, 3));
            td[0][i] = Word(Mul(v, 14), Mul(v, 9), Mul(v, 13), Mul(v, 11));
            for (int t = 1; t < 4; ++t) {
                te[t][i] = RotR8(te[t - 1][i]);
                td[t][i] = RotR8(td[t - 1][i]);
            }
        }
        BYTE r = 1;
        // The longest use is a 16-byte key with 32-byte blocks: 120 words, whose last round
        // constant has index 116 / 4 - 1 = 28.
        for (UINT& c : rcon) {
            c = UINT(r) << 24;
            r = XTime(r);
        }
    }
};

const Tables& T() {
    static const Tables tables;
    return tables;
}

UINT SubWord(const Tables& t, UINT w) {
    return Word(t.sbox[w >> 24], t.sbox[w >> 16 & 0xFF], t.sbox[w >> 8 & 0xFF], t.sbox[w & 0xFF]);
}

[[noreturn]] void Fail(const char* text) { throw std::runtime_error(text); }

void Load(const BYTE* in, UINT* a, int nb) {
    for (int j = 0; j < nb; ++j)
        a[j] = Word(in[4 * j], in[4 * j + 1], in[4 * j + 2], in[4 * j + 3]);
}

void Store(const UINT* a, BYTE* out, int nb) {
    for (int j = 0; j < nb; ++j) {
        out[4 * j] = static_cast<BYTE>(a[j] >> 24);
        out[4 * j + 1] = static_cast<BYTE>(a[j] >> 16);
        out[4 * j + 2] = static_cast<BYTE>(a[j] >> 8);
        out[4 * j + 3] = static_cast<BYTE>(a[j]);
    }
}

// Row shifts of Rijndael: rows 1 to 3 move left by 1, 2, 3 columns, or by 1, 3, 4 with 8 columns;
// the inverse moves them back. Templated on the column count so the 16-byte case compiles to
// fixed indices.
template <int NB, bool Inverse> struct Shift {
    static constexpr int f1 = 1, f2 = NB == 8 ? 3 : 2, f3 = NB == 8 ? 4 : 3;
    // A right shift is written as a left shift by the remainder, so 8 columns use 1, 3, 4 forward
    // and 7, 5, 4 inverse.
    static constexpr int s1 = Inverse ? NB - f1 : f1, s2 = Inverse ? NB - f2 : f2, s3 = Inverse ? NB - f3 : f3;
};

// Encryption with the forward tables and S-box, decryption (the equivalent inverse cipher)
// with the inverse ones: the round shape is the same.
template <int NB, bool Inverse>
void Rounds(const UINT (&tab)[4][256], const BYTE (&box)[256], const UINT (*k)[8], int rounds, const BYTE* in,
            BYTE* out) {
    constexpr int s1 = Shift<NB, Inverse>::s1, s2 = Shift<NB, Inverse>::s2, s3 = Shift<NB, Inverse>::s3;
    UINT a[NB], b[NB];
    // The input is read completely before Store writes anything, so in and out may be the same
    // block.
    Load(in, a, NB);
    for (int j = 0; j < NB; ++j) a[j] ^= k[0][j];
    for (int r = 1; r < rounds; ++r) {
        // Each new column draws on four columns of the old state, so results are collected in b
        // and copied back only when the round is complete.
        for (int j = 0; j < NB; ++j)
            b[j] = tab[0][a[j] >> 24] ^ tab[1][a[(j + s1) % NB] >> 16 & 0xFF] ^
                   tab[2][a[(j + s2) % NB] >> 8 & 0xFF] ^ tab[3][a[(j + s3) % NB] & 0xFF] ^ k[r][j];
        memcpy(a, b, sizeof(a));
    }
    // The last round has no column mixing, so it uses the plain byte box instead of the combined
    // tables.
    for (int j = 0; j < NB; ++j)
        b[j] = Word(box[a[j] >> 24], box[a[(j + s1) % NB] >> 16 & 0xFF], box[a[(j + s2) % NB] >> 8 & 0xFF],
                    box[a[(j + s3) % NB] & 0xFF]) ^ k[rounds][j];
    Store(b, out, NB);
}

template <bool Inverse>
void Cipher(int blockSize, const UINT (*k)[8], int rounds, const BYTE* in, BYTE* out) {
    const Tables& t = T();
    const auto& tab = Inverse ? t.td : t.te;
    const auto& box = Inverse ? t.inv : t.sbox;
    switch (blockSize) {
    case 16: Rounds<4, Inverse>(tab, box, k, rounds, in, out); break;
    case 24: Rounds<6, Inverse>(tab, box, k, rounds, in, out); break;
    // Stands for 32 bytes, the only other size MakeKey accepts.
    default: Rounds<8, Inverse>(tab, box, k, rounds, in, out); break;
    }
}

bool ValidLength(int n) { return n == 16 || n == 24 || n == 32; }

}  // namespace

CQVAES::CQVAES()
    : m_initialized(false), m_encKey(), m_decKey(), m_keyLength(0), m_blockSize(0), m_rounds(0),
      m_initialChain(), m_chain() {}

// SecureZeroMemory is used because a plain memset on memory about to die may be optimized away.
CQVAES::~CQVAES() {
    SecureZeroMemory(m_encKey, sizeof(m_encKey));
    SecureZeroMemory(m_decKey, sizeof(m_decKey));
    SecureZeroMemory(m_initialChain, sizeof(m_initialChain));
    SecureZeroMemory(m_chain, sizeof(m_chain));
}

// Reads keyLength bytes of key and blockSize bytes of chain. All checks come before the first
// change, so a rejected call leaves an earlier key and chain in force.
void CQVAES::MakeKey(const BYTE* key, const BYTE* chain, int keyLength, int blockSize) {
    if (!key || !chain) Fail("Empty key");
    if (!ValidLength(keyLength)) Fail("Incorrect key length");
    if (!ValidLength(blockSize)) Fail("Incorrect block length");

    const Tables& t = T();
    const int nk = keyLength / 4;
    const int nb = blockSize / 4;
    // The larger of the two sizes decides: 16-byte key and block give 10 rounds, a 32-byte key or
    // block gives 14.
    const int rounds = (nk > nb ? nk : nb) + 6;

    // Expanded key words, column after column, round after round.
    UINT w[(kMaxRounds + 1) * 8];
    const int total = (rounds + 1) * nb;
    for (int i = 0; i < nk; ++i)
        w[i] = Word(key[4 * i], key[4 * i + 1], key[4 * i + 2], key[4 * i + 3]);
    for (int i = nk; i < total; ++i) {
        UINT temp = w[i - 1];
        if (i % nk == 0)
            temp = SubWord(t, temp << 8 | temp >> 24) ^ t.rcon[i / nk - 1];
        else if (nk > 6 && i % nk == 4)
            temp = SubWord(t, temp);
        w[i] = w[i - nk] ^ temp;
    }

    // Clears columns that a smaller block leaves unused, so no words of a previous key remain
    // there.
    memset(m_encKey, 0, sizeof(m_encKey));
    memset(m_decKey, 0, sizeof(m_decKey));
    for (int r = 0; r <= rounds; ++r)
        for (int j = 0; j < nb; ++j)
            m_encKey[r][j] = w[r * nb + j];
    // The equivalent inverse cipher: round keys in reverse order, the inner ones passed through
    // InvMixColumns so decryption can use the same table-driven round shape.
    for (int r = 0; r <= rounds; ++r) {
        for (int j = 0; j < nb; ++j) {
            const UINT k = m_encKey[rounds - r][j];
            if (r == 0 || r == rounds) {
                m_decKey[r][j] = k;
            } else {
                // The td tables include the inverse S-box; passing each byte through sbox first
                // cancels it and leaves only InvMixColumns.
                m_decKey[r][j] = t.td[0][t.sbox[k >> 24]] ^ t.td[1][t.sbox[k >> 16 & 0xFF]] ^
                                 t.td[2][t.sbox[k >> 8 & 0xFF]] ^ t.td[3][t.sbox[k & 0xFF]];
            }
        }
    }
    SecureZeroMemory(w, sizeof(w));

    m_keyLength = keyLength;
    m_blockSize = blockSize;
    m_rounds = rounds;
    memset(m_initialChain, 0, sizeof(m_initialChain));
    memcpy(m_initialChain, chain, static_cast<size_t>(blockSize));
    memcpy(m_chain, m_initialChain, sizeof(m_chain));
    m_initialized = true;
}

void CQVAES::CheckReady(const void* in, const void* out) const {
    if (!m_initialized || !in || !out) Fail("Object not Initialized");
}

// Returns the block count: with 16-byte blocks, 48 bytes give 3, while 0 or 40 throw. Call it
// after CheckReady, since m_blockSize is 0 before MakeKey and the modulo would divide by zero.
size_t CQVAES::CheckLength(size_t n) const {
    if (n == 0 || n % static_cast<size_t>(m_blockSize) != 0) Fail("Data not multiple of Block Size");
    return n / static_cast<size_t>(m_blockSize);
}

void CQVAES::Xor(const BYTE* a, const BYTE* b, BYTE* out) const {
    if (!a || !b || !out) Fail("Empty parameter");
    for (int i = 0; i < m_blockSize; ++i)
        out[i] = static_cast<BYTE>(a[i] ^ b[i]);
}

void CQVAES::EncryptBlock(const BYTE* in, BYTE* out) {
    CheckReady(in, out);
    Cipher<false>(m_blockSize, m_encKey, m_rounds, in, out);
}

void CQVAES::DecryptBlock(const BYTE* in, BYTE* out) {
    CheckReady(in, out);
    Cipher<true>(m_blockSize, m_decKey, m_rounds, in, out);
}

// Returns the number of blocks. As the chain persists, two calls of one block each give the same
// output as one call with both; decryption has to start from the chain value that encryption
// started from.
size_t CQVAES::Encrypt(const BYTE* in, BYTE* out, size_t n, int mode) {
    CheckReady(in, out);
    const size_t blocks = CheckLength(n);
    const size_t bs = static_cast<size_t>(m_blockSize);
    BYTE work[kMaxBlock];
    for (size_t i = 0; i < blocks; ++i, in += bs, out += bs) {
        switch (mode) {
        case CBC:
            Xor(m_chain, in, work);
            EncryptBlock(work, out);
            memcpy(m_chain, out, bs);
            break;
        case CFB:
            // Encrypts the previous ciphertext block to get a key stream and XORs the data with
            // it, feeding back a full block at a time.
            EncryptBlock(m_chain, work);
            Xor(work, in, out);
            memcpy(m_chain, out, bs);
            break;
        // Any other mode value treats each block on its own and leaves the chain untouched.
        default:
            EncryptBlock(in, out);
            break;
        }
    }
    SecureZeroMemory(work, sizeof(work));
    return blocks;
}

size_t CQVAES::Decrypt(const BYTE* in, BYTE* out, size_t n, int mode) {
    CheckReady(in, out);
    const size_t blocks = CheckLength(n);
    const size_t bs = static_cast<size_t>(m_blockSize);
    BYTE work[kMaxBlock];
    BYTE cipher[kMaxBlock];  // the input block, kept for the chain when out overwrites in
    for (size_t i = 0; i < blocks; ++i, in += bs, out += bs) {
        switch (mode) {
        case CBC:
            memcpy(cipher, in, bs);
            DecryptBlock(cipher, work);
            Xor(work, m_chain, out);
            memcpy(m_chain, cipher, bs);
            break;
        case CFB:
            memcpy(cipher, in, bs);
            // CFB runs the cipher forward in both directions, since decryption has to reproduce
            // the same key stream.
            EncryptBlock(m_chain, work);
            Xor(work, cipher, out);
            memcpy(m_chain, cipher, bs);
            break;
        default:
            DecryptBlock(in, out);
            break;
        }
    }
    // After CBC this buffer still holds the last block before its XOR with the chain, after CFB
    // the key stream, so it is wiped.
    SecureZeroMemory(work, sizeof(work));
    return blocks;
}
