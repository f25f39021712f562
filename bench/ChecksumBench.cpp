// Throughput of CQVCRC32 and CQVAES beside zlib's crc32 over the same buffer. Prints figures
// only; the ratio to zlib is what to compare between machines and builds.
#include "core/QVAES.h"
#include "core/QVCRC32.h"

#include <windows.h>
#include <zlib.h>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

const size_t kBufferSize = 8u << 20;
const int kRepeats = 5;

// Best of kRepeats runs, in MB/s (1 MB = 2^20 bytes).
double Throughput(const std::function<void()>& run) {
    LARGE_INTEGER freq, a, b;
    ::QueryPerformanceFrequency(&freq);
    // The fastest run is the one least disturbed by other work on the machine.
    double best = 0;
    for (int i = 0; i < kRepeats; ++i) {
        ::QueryPerformanceCounter(&a);
        run();
        ::QueryPerformanceCounter(&b);
        const double seconds = double(b.QuadPart - a.QuadPart) / double(freq.QuadPart);
        // 8 MB in 0.004 s gives 2000 MB/s. An interval too short for the counter gives 0 and so
        // cannot become the best.
        const double mbps = seconds > 0 ? double(kBufferSize) / (1 << 20) / seconds : 0;
        if (mbps > best) best = mbps;
    }
    return best;
}

}  // namespace

int main() {
    std::vector<BYTE> data(kBufferSize), out(kBufferSize);
    // A xorshift generator with a fixed seed fills the buffer, so each run of the program hashes
    // the same bytes. The seed must not be 0, because the shifts and XORs would then yield 0
    // forever.
    UINT x = 2463534242u;
    for (BYTE& v : data) {
        x ^= x << 13; x ^= x >> 17; x ^= x << 5;
        v = static_cast<BYTE>(x);
    }
    const UINT length = static_cast<UINT>(data.size());

    // Writes to a volatile must be carried out, so the compiler cannot drop the checksum calls as
    // unused.
    volatile UINT sink = 0;
    uLong zCrc = 0;
    const double zlibMbps = Throughput([&] { zCrc = crc32(0, data.data(), length); sink = sink + zCrc; });

    CQVCRC32 crc;
    UINT ours = 0;
    const double crcMbps = Throughput([&] { ours = crc.Compute(data.data(), length); sink = sink + ours; });

    std::printf("buffer: %zu MB, best of %d runs\n", kBufferSize >> 20, kRepeats);
    std::printf("%-22s %9.1f MB/s  (crc %08lX)\n", "zlib crc32", zlibMbps, static_cast<unsigned long>(zCrc));
    // A checksum that differs from zlib's is marked on this line and also makes the exit code 1.
    std::printf("%-22s %9.1f MB/s  (crc %08X)  ratio to zlib %.2f%s\n", "CQVCRC32::Compute", crcMbps, ours,
                zlibMbps > 0 ? crcMbps / zlibMbps : 0.0, ours == zCrc ? "" : "  MISMATCH");

    BYTE key[32], chain[16];
    for (int i = 0; i < 32; ++i) key[i] = static_cast<BYTE>(i);
    for (int i = 0; i < 16; ++i) chain[i] = static_cast<BYTE>(0xF0 + i);
    const struct { const char* name; int mode; } modes[] = {
        {"ECB", CQVAES::ECB}, {"CBC", CQVAES::CBC}, {"CFB", CQVAES::CFB}};
    for (int keyLength : {16, 32}) {
        for (const auto& m : modes) {
            // A new object for each mode, so no chaining state passes from one mode to the next.
            CQVAES aes;
            aes.MakeKey(key, chain, keyLength, 16);
            const double enc = Throughput([&] { aes.Encrypt(data.data(), out.data(), data.size(), m.mode); });
            // Decrypts in place, so each repeat after the first works on the output of the one
            // before; just the time is used.
            const double dec = Throughput([&] { aes.Decrypt(out.data(), out.data(), out.size(), m.mode); });
            for (int pass = 0; pass < 2; ++pass) {
                char name[32];
                // The key length is in bytes: 16 prints as AES-128, 32 as AES-256.
                std::snprintf(name, sizeof(name), "AES-%d %s %s", keyLength * 8, m.name, pass ? "decrypt" : "encrypt");
                const double mbps = pass ? dec : enc;
                std::printf("%-22s %9.1f MB/s  ratio to zlib crc32 %.3f\n", name, mbps,
                            zlibMbps > 0 ? mbps / zlibMbps : 0.0);
            }
        }
    }
    return ours == zCrc ? 0 : 1;
}
