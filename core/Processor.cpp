/*
 * Reads CPUID, the time-stamp counter, the performance counter and thread affinity to fill one
 * shared record, g_facts, whose values the small getters return without measuring again. These
 * reads go through the function table g_env, so a table set by SetProcessorEnv feeds the
 * detection, while thread priority changes call Windows directly. DetectProcessor has to run
 * before the getters, which report zeros until then; GetCpuFeatureText runs it itself, once.
 * llMulDiv and GetSign are plain arithmetic and touch none of this state.
 */
#include "core/Processor.h"

#include <cpuid.h>
#include <x86intrin.h>

#include <cstdint>
#include <cstring>

namespace {

struct ProcessorFacts {
    int mmx;
    int sse;
    int sse2;
    int amd3DNow;
    int amd3DNowExt;
    UINT clockMHz;
    int logicalPerPackage;
    // Starts as the system's count, is divided by logicalPerPackage when hyper-threading is found
    // enabled, and becomes -1 when the affinity masks differ.
    int processorCount;
    int hyperThreading;
};

ProcessorFacts g_facts;

void RealCpuid(unsigned leaf, unsigned regs[4]) {
    __cpuid(leaf, regs[0], regs[1], regs[2], regs[3]);
}

DWORD RealReadTimeStamp() {
    return static_cast<DWORD>(__rdtsc());
}

BOOL RealQueryFrequency(LARGE_INTEGER* frequency) {
    return ::QueryPerformanceFrequency(frequency);
}

BOOL RealQueryCounter(LARGE_INTEGER* counter) {
    return ::QueryPerformanceCounter(counter);
}

DWORD RealProcessorCount() {
    SYSTEM_INFO info;
    ::GetSystemInfo(&info);
    return info.dwNumberOfProcessors;
}

BOOL RealGetProcessAffinity(DWORD_PTR* process, DWORD_PTR* system) {
    return ::GetProcessAffinityMask(::GetCurrentProcess(), process, system);
}

DWORD_PTR RealSetThreadAffinity(DWORD_PTR mask) {
    return ::SetThreadAffinityMask(::GetCurrentThread(), mask);
}

// Entries are matched by position, so their order has to follow the fields of ProcessorEnv.
const ProcessorEnv kRealEnv = {
    RealCpuid, RealReadTimeStamp, RealQueryFrequency, RealQueryCounter,
    RealProcessorCount, RealGetProcessAffinity, RealSetThreadAffinity,
};

const ProcessorEnv* g_env = &kRealEnv;

struct CpuidLeaf1 {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
};

CpuidLeaf1 ReadLeaf1() {
    unsigned r[4];
    g_env->cpuid(1, r);
    return {r[0], r[1], r[2], r[3]};
}

// Raises the calling thread to time-critical for one measuring pass, when its priority is known.
class TimeCriticalPass {
public:
    TimeCriticalPass() : m_old(::GetThreadPriority(::GetCurrentThread())) {
        if (m_old != THREAD_PRIORITY_ERROR_RETURN)
            ::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
    }
    ~TimeCriticalPass() {
        if (m_old != THREAD_PRIORITY_ERROR_RETURN)
            ::SetThreadPriority(::GetCurrentThread(), m_old);
    }
    // Not copyable, because a copy's destructor would restore the old priority while the pass is
    // still measuring.
    TimeCriticalPass(const TimeCriticalPass&) = delete;
    TimeCriticalPass& operator=(const TimeCriticalPass&) = delete;

private:
    int m_old;
};

// Starts from 0, so a query that writes nothing yields 0 rather than an undefined value.
LONGLONG ReadCounter() {
    LARGE_INTEGER now;
    now.QuadPart = 0;
    g_env->queryCounter(&now);
    return now.QuadPart;
}

// Counts time-stamp cycles over at least 1000 counter ticks per pass, and repeats until three
// passes in a row agree or 20 have run. The result is the mean over all passes, early ones
// included.
UINT MeasureClockMHz() {
    LARGE_INTEGER frequency;
    frequency.QuadPart = 0;
    // Below 10 ticks per second, tenth would be 0 and the conversion to microseconds would divide
    // by zero.
    if (!g_env->queryFrequency(&frequency) || frequency.QuadPart < 10)
        return 0;
    const LONGLONG tenth = frequency.QuadPart / 10;

    const int kMinPasses = 3;
    const int kMaxPasses = 20;
    DWORD passMHz[kMaxPasses] = {};
    // 64-bit total: a 32-bit one would wrap on a slow counter and give a wrong mean.
    ULONGLONG totalCycles = 0;
    double totalMicroseconds = 0.0;
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        DWORD stamp0 = 0;
        DWORD stamp1 = 0;
        LONGLONG ticks = 0;
        {
            TimeCriticalPass priority;
            // Start on a fresh counter edge so the pass does not begin mid-tick.
            LONGLONG start = ReadCounter();
            LONGLONG now;
            do {
                // Both loops read the stamp just before the counter, so the delay between the two
                // reads largely cancels out in the difference.
                stamp0 = g_env->readTimeStamp();
                now = ReadCounter();
            } while (now - start < 50);
            start = now;
            do {
                stamp1 = g_env->readTimeStamp();
                now = ReadCounter();
            } while (now - start < 1000);
            ticks = now - start;
        }
        // Unsigned 32-bit subtraction survives one wrap of the stamp: 0x00000100 - 0xFFFFFF00
        // gives 0x200, which is 512 cycles.
        const DWORD cycles = stamp1 - stamp0;
        // With a frequency of 10,000,000, tenth is 1,000,000 and 1000 ticks make 100 microseconds;
        // 300,000 cycles in that time are 3000 MHz.
        const double microseconds = static_cast<double>(ticks) * 100000.0 / static_cast<double>(tenth);
        passMHz[pass] = static_cast<DWORD>(cycles / microseconds);
        totalCycles += cycles;
        totalMicroseconds += microseconds;

        if (pass + 1 >= kMinPasses) {
            const LONGLONG a = passMHz[pass - 2], b = passMHz[pass - 1], c = passMHz[pass];
            const LONGLONG sum = a + b + c;
            // Tests that v is within 1 MHz of the mean without dividing: for 2999, 3000 and 3001
            // the sum is 9000, and 2999 * 3 differs from it by exactly 3, which still agrees.
            auto agrees = [sum](LONGLONG v) { return v * 3 - sum <= 3 && sum - v * 3 <= 3; };
            if (agrees(a) && agrees(b) && agrees(c))
                break;
        }
    }
    return static_cast<UINT>(static_cast<double>(totalCycles) / totalMicroseconds);
}

bool IsGenuineIntel() {
    unsigned r[4];
    g_env->cpuid(0, r);
    char vendor[12];
    std::memcpy(vendor + 0, &r[1], 4);   // EBX
    std::memcpy(vendor + 4, &r[3], 4);   // EDX
    // The vendor text is spread over EBX, EDX, ECX in that order and has no terminator, hence
    // memcmp over 12 bytes.
    std::memcpy(vendor + 8, &r[2], 4);   // ECX
    return std::memcmp(vendor, "GenuineIntel", 12) == 0;
}

// Fills the three count fields of g_facts. It visits the processors one by one and looks for an
// APIC id whose low part, the logical number inside a package, is not zero.
void CountProcessors(bool intel, const CpuidLeaf1& leaf1) {
    g_facts.processorCount = static_cast<int>(g_env->processorCount());
    g_facts.hyperThreading = kHtNotCapable;

    const unsigned family = (leaf1.eax >> 8) & 0xF;
    const bool capable = intel && (family == 15 || ((leaf1.eax >> 20) & 0xF) != 0) &&
                         (leaf1.edx & (1u << 28)) != 0;
    if (!capable) {
        g_facts.logicalPerPackage = 1;
        return;
    }
    const int logical = static_cast<int>((leaf1.ebx >> 16) & 0xFF);
    g_facts.logicalPerPackage = logical;
    if (logical == 0)
        return;

    // Finds how many low APIC id bits number the logical processors, rounding up to a power of
    // two: 2 logical processors give 1 bit and mask 1, 6 give 3 bits and mask 7.
    int bits = 0;
    while ((1 << bits) < logical)
        ++bits;
    const unsigned logicalMask = (1u << bits) - 1;

    DWORD_PTR processMask = 0;
    DWORD_PTR systemMask = 0;
    // A process confined to some processors could miss the very ones that carry a non-zero logical
    // part, so no verdict is given unless both masks are equal.
    if (!g_env->getProcessAffinity(&processMask, &systemMask) || processMask != systemMask) {
        g_facts.processorCount = -1;
        g_facts.hyperThreading = kHtUnknown;
        return;
    }

    // Only this thread is moved from processor to processor; the host's other threads keep
    // running wherever they were allowed to.
    bool seen = false;
    DWORD_PTR formerThreadMask = 0;
    for (int cpu = 0; cpu < 32; ++cpu) {
        const DWORD_PTR one = static_cast<DWORD_PTR>(1) << cpu;
        if (!(processMask & one))
            continue;
        const DWORD_PTR previous = g_env->setThreadAffinity(one);
        if (previous == 0)
            continue;
        // Only the first successful call returns the thread's own mask; later ones return the
        // single-processor mask set in the previous step, which must not be restored at the end.
        if (formerThreadMask == 0)
            formerThreadMask = previous;
        ::SwitchToThread();   // let the scheduler move us before the id is read
        // CPUID answers for the processor it runs on, so leaf 1 is read again after each move.
        // With mask 1, APIC id 5 counts as a logical sibling and id 4 does not.
        const unsigned apicId = (ReadLeaf1().ebx >> 24) & 0xFF;
        if (apicId & logicalMask)
            seen = true;
    }
    if (formerThreadMask != 0)
        g_env->setThreadAffinity(formerThreadMask);

    if (logical == 1) {
        g_facts.hyperThreading = kHtSingleLogical;
    } else if (seen) {
        g_facts.hyperThreading = kHtEnabled;
        // Turns logical processors into packages: 8 processors with 2 per package become 4.
        g_facts.processorCount /= logical;
    } else {
        g_facts.hyperThreading = kHtNotSeen;
    }
}

uint64_t Magnitude(LONGLONG v) {
    // Unsigned negation, so LLONG_MIN has a magnitude too.
    return v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
}

}  // namespace

// Clears the record first, so extension flags that are skipped below stay 0 instead of keeping an
// earlier result.
int DetectProcessor() {
    g_facts = ProcessorFacts();

    const bool intel = IsGenuineIntel();
    const CpuidLeaf1 leaf1 = ReadLeaf1();
    g_facts.mmx = (leaf1.edx >> 23) & 1;
    g_facts.sse = (leaf1.edx >> 25) & 1;
    g_facts.sse2 = (leaf1.edx >> 26) & 1;

    const unsigned family = (leaf1.eax >> 8) & 0xF;
    if (!intel && family >= 5) {
        unsigned r[4];
        g_env->cpuid(0x80000000u, r);
        // Leaf 0x80000000 returns the highest extended leaf in EAX; the feature leaf is read only
        // if the processor has it.
        if (r[0] >= 0x80000001u) {
            g_env->cpuid(0x80000001u, r);
            g_facts.amd3DNow = (r[3] >> 31) & 1;
            g_facts.amd3DNowExt = (r[3] >> 30) & 1;
        }
    }

    g_facts.clockMHz = MeasureClockMHz();
    CountProcessors(intel, leaf1);
    return 0;
}

int HasMMX() { return g_facts.mmx; }
int HasSSE() { return g_facts.sse; }
int HasSSE2() { return g_facts.sse2; }
int Has3DNow() { return g_facts.amd3DNow; }
int Has3DNowExt() { return g_facts.amd3DNowExt; }
UINT GetProcessorSpeed() { return g_facts.clockMHz; }

int GetProcessorCounts(UINT* logical, UINT* count) {
    if (logical)
        *logical = static_cast<UINT>(g_facts.logicalPerPackage);
    if (count)
        *count = static_cast<UINT>(g_facts.processorCount);
    return g_facts.hyperThreading;
}

// Works on magnitudes and carries the sign separately. For a = 7, b = -3, d = 1, c = 2 the product
// is 21 and negative, adding d leaves 20, and the result is -10.
LONGLONG llMulDiv(LONGLONG a, LONGLONG b, LONGLONG c, LONGLONG d) {
    using u128 = unsigned __int128;
    using s128 = __int128;

    bool negative = (a < 0) != (b < 0);
    u128 p = static_cast<u128>(Magnitude(a)) * Magnitude(b);
    if (d != 0) {
        // The product is below 2^126, so the signed 128-bit sum cannot overflow.
        s128 sum = static_cast<s128>(p) + (negative ? -static_cast<s128>(d) : static_cast<s128>(d));
        // An addend of opposite sign that outweighs the product flips the result's sign: -2 * 3 +
        // 10 gives 6 - 10 = -4 here, which becomes a positive 4.
        if (sum < 0) {
            sum = -sum;
            negative = !negative;
        }
        p = static_cast<u128>(sum);
    }
    if (c < 0)
        negative = !negative;

    const uint64_t divisor = Magnitude(c);
    // The quotient needs more than 64 bits exactly when the high half reaches the divisor. A
    // divisor of 0 meets this test too, so the division below is never by zero.
    if (static_cast<uint64_t>(p >> 64) >= divisor)
        return negative ? INT64_MIN : INT64_MAX;
    const uint64_t q = static_cast<uint64_t>(p / divisor);
    // A quotient that fits 64 unsigned bits may still be out of the signed range.
    if (negative)
        return q >= (static_cast<uint64_t>(1) << 63) ? INT64_MIN : -static_cast<LONGLONG>(q);
    return q > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<LONGLONG>(q);
}

const ProcessorEnv& RealProcessorEnv() {
    return kRealEnv;
}

// Stores the pointer, not a copy, so the table has to stay alive for as long as it is set.
void SetProcessorEnv(const ProcessorEnv* env) {
    g_env = env ? env : &kRealEnv;
}

BOOL GetCpuFeatureText(CString* out) {
    if (!out) return FALSE;
    // Built on the first call with a non-null out; later changes of g_env or g_facts do not alter
    // the text. With SSE, SSE2 and MMX present it reads "SSE,SSE2,MMX".
    static const CString text = [] {
        DetectProcessor();
        CString features;
        const struct {
            int present;
            LPCWSTR name;
        } extensions[] = {{HasSSE(), L"SSE"}, {HasSSE2(), L"SSE2"}, {Has3DNow(), L"3DNow"}, {Has3DNowExt(), L"3DNow Ext"}};
        for (const auto& extension : extensions) {
            if (!extension.present) continue;
            if (!features.IsEmpty()) features += L',';
            features += extension.name;
        }
        if (!HasMMX()) return CString(L"CPU that not support");
        features += features.IsEmpty() ? L"MMX" : L",MMX";
        if (GetProcessorCounts(nullptr, nullptr) == kHtEnabled) features += L", HyperThreading Enabled";
        return features;
    }();
    *out = text;
    return TRUE;
}

// A NaN fails both comparisons and gives 0, as does negative zero.
int GetSign(double value) {
    if (value > 0.0) return 1;
    if (value < 0.0) return -1;
    return 0;
}

