// Simple mutations of an input: bit flips, cuts, inserted runs and repeated chunks, huge and odd
// numbers, deep nesting, odd encodings and line ends, splices with other seeds. No coverage
// feedback: the seeds carry the structure and the mutations break it in the ways readers meet.
#pragma once

#include "tests/fuzz/Fuzz.h"

#include <cstdint>

namespace rf::fuzz {

// splitmix64: small, fast and the same on every machine, so a seed names one run.
class Random {
public:
    explicit Random(uint64_t seed) : m_state(seed) {}
    uint64_t Next() {
        uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // [0, n); 0 when n is 0.
    size_t Below(size_t n) { return n ? static_cast<size_t>(Next() % n) : 0; }
    bool OneIn(size_t n) { return Below(n) == 0; }
    // Mostly small, now and then large: lengths of runs and cuts.
    size_t Length(size_t max);

private:
    uint64_t m_state;
};

class Mutator {
public:
    Mutator(uint64_t seed, size_t maxInput) : m_random(seed), m_maxInput(maxInput) {}

    // A new input from one of the corpus entries: one to four mutations stacked. The name of
    // each mutation applied is appended to *how (space-separated) when how is given.
    Bytes Mutate(const std::vector<Bytes>& corpus, std::string* how);

    Random& Rng() { return m_random; }

private:
    void Apply(Bytes& data, const std::vector<Bytes>& corpus, std::string* how);

    Random m_random;
    size_t m_maxInput;
};

}  // namespace rf::fuzz
