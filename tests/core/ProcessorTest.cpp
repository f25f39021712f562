/*
 * Tests a multiply-and-divide helper with a 128-bit intermediate, and processor detection on a
 * machine made up by the test. The fixture resets the global g_fake and installs kFakeEnv, whose
 * functions answer from g_fake. A test fills in g_fake, calls DetectProcessor, and only then reads
 * the getters, which report what that detection found. The fakes also record the affinity masks
 * set and the counter reads, so tests can check how an answer was reached. One last test runs the
 * detection on the real processor with no fake installed.
 */
#include "core/Processor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// A machine whose CPUID, counters and affinity masks the test chooses. Leaf 1 EBX carries the
// APIC id of the processor the (fake) thread affinity points at.
struct FakeMachine {
    // Twelve characters and a terminator. Tests copy over the first twelve only.
    char vendor[13] = "GenuineIntel";
    unsigned leaf1Eax = 0;
    unsigned leaf1Edx = 0;
    unsigned logicalPerPackage = 0;
    unsigned maxExtendedLeaf = 0;
    unsigned ext1Edx = 0;
    DWORD cpuCount = 4;
    DWORD_PTR processMask = 0xF;
    DWORD_PTR systemMask = 0xF;
    // FakeCpuid looks at processors 0 to 31 at most, which matches this size.
    unsigned apicIds[32] = {};
    DWORD_PTR threadMask = 0xF;
    // Holds each mask asked for, in order, including those that were refused.
    std::vector<DWORD_PTR> threadMasksSet;

    bool hasCounter = false;
    LONGLONG frequency = 0;
    // This is both the counter's current value and the number of reads so far, from which
    // FakeReadTimeStamp works out the pass.
    LONGLONG counterReads = 0;
    std::vector<DWORD> cyclesPerRead;   // time-stamp advance per read, one entry per pass
    DWORD timeStamp = 0;
};

FakeMachine g_fake;

// One measuring pass reads the counter 1051 times. This must match the reads made by the code
// under test: the fake time stamp divides by it to find the pass, and the clock test multiplies by
// it to check the number of passes.
constexpr LONGLONG kCounterReadsPerPass = 1 + 50 + 1000;

void FakeCpuid(unsigned leaf, unsigned r[4]) {
    // The registers are in the order EAX, EBX, ECX, EDX. Clearing them first makes a leaf not
    // listed below answer with zeros.
    r[0] = r[1] = r[2] = r[3] = 0;
    switch (leaf) {
    case 0:
        // CPUID gives the vendor text in the order EBX, EDX, ECX: Genu goes to r[1], ineI to r[3]
        // and ntel to r[2].
        std::memcpy(&r[1], g_fake.vendor + 0, 4);
        std::memcpy(&r[3], g_fake.vendor + 4, 4);
        std::memcpy(&r[2], g_fake.vendor + 8, 4);
        break;
    case 1: {
        unsigned cpu = 0;
        // Finds the lowest processor in the thread's mask: 0x8 gives 3. With an empty mask the
        // search ends at 31, still inside apicIds.
        while (cpu < 31 && !(g_fake.threadMask & (static_cast<DWORD_PTR>(1) << cpu)))
            ++cpu;
        r[0] = g_fake.leaf1Eax;
        // Bits 16 to 23 hold the logical count and bits 24 to 31 the APIC id. A count of 2 and id
        // 3 give 0x03020000.
        r[1] = (g_fake.logicalPerPackage << 16) | (g_fake.apicIds[cpu] << 24);
        r[3] = g_fake.leaf1Edx;
        break;
    }
    case 0x80000000u:
        r[0] = g_fake.maxExtendedLeaf;
        break;
    case 0x80000001u:
        r[3] = g_fake.ext1Edx;
        break;
    }
}

DWORD FakeReadTimeStamp() {
    if (!g_fake.cyclesPerRead.empty()) {
        // Counts 0 to 1050 use the first entry, 1051 to 2101 the second, and so on. After the last
        // entry its value is used again, so one entry describes a clock that does not change.
        size_t pass = static_cast<size_t>(g_fake.counterReads / kCounterReadsPerPass);
        if (pass >= g_fake.cyclesPerRead.size())
            pass = g_fake.cyclesPerRead.size() - 1;
        g_fake.timeStamp += g_fake.cyclesPerRead[pass];
    }
    return g_fake.timeStamp;
}

BOOL FakeQueryFrequency(LARGE_INTEGER* f) {
    f->QuadPart = g_fake.hasCounter ? g_fake.frequency : 0;
    return g_fake.hasCounter;
}

// Advances one tick per read, so every pass takes the same number of reads.
BOOL FakeQueryCounter(LARGE_INTEGER* c) {
    c->QuadPart = ++g_fake.counterReads;
    return TRUE;
}

DWORD FakeProcessorCount() { return g_fake.cpuCount; }

BOOL FakeGetProcessAffinity(DWORD_PTR* process, DWORD_PTR* system) {
    *process = g_fake.processMask;
    *system = g_fake.systemMask;
    return TRUE;
}

DWORD_PTR FakeSetThreadAffinity(DWORD_PTR mask) {
    // Recorded before the check, so that a refused request shows up in the list too.
    g_fake.threadMasksSet.push_back(mask);
    // Returns 0 and leaves the thread's mask alone, as SetThreadAffinityMask does when it fails.
    // On success the result is the previous mask.
    if (!(mask & g_fake.processMask))
        return 0;
    const DWORD_PTR previous = g_fake.threadMask;
    g_fake.threadMask = mask;
    return previous;
}

// The functions are matched to the members of ProcessorEnv by position, so their order here must
// follow that type.
const ProcessorEnv kFakeEnv = {
    FakeCpuid, FakeReadTimeStamp, FakeQueryFrequency, FakeQueryCounter,
    FakeProcessorCount, FakeGetProcessAffinity, FakeSetThreadAffinity,
};

// The state is global, so every test starts from a new FakeMachine. The fake environment is taken
// out again afterwards, or later tests such as ProcessorReal would still be asking the made-up
// machine.
class ProcessorFake : public ::testing::Test {
protected:
    void SetUp() override {
        g_fake = FakeMachine();
        SetProcessorEnv(&kFakeEnv);
    }
    void TearDown() override { SetProcessorEnv(nullptr); }
};

// Feature bits as CPUID leaf 1 reports them in EDX.
constexpr unsigned kEdxMmx = 1u << 23, kEdxSse = 1u << 25, kEdxSse2 = 1u << 26, kEdxHtt = 1u << 28;
// The family number sits in bits 8 to 11 of leaf 1 EAX. The extended family field starts at bit
// 20, so kExtFamilyBit sets it to 1.
constexpr unsigned kFamily15 = 15u << 8, kFamily6 = 6u << 8, kFamily5 = 5u << 8, kFamily4 = 4u << 8;
constexpr unsigned kExtFamilyBit = 1u << 20;

TEST(LlMulDiv, MatchesTableIncludingLimitsAndSaturation) {
    const LONGLONG kMax = INT64_MAX, kMin = INT64_MIN;
    struct Case { const char* what; LONGLONG a, b, c, d, want; };
    // The expected value is (a * b + d) / c, with the addend last in the row: 10 * 3 + 2 = 32, and
    // 32 / 4 = 8. The product must keep all 128 bits, since kMax * kMax / kMax has to come back
    // exact. A quotient that does not fit goes to the nearer limit, and for a zero divisor the
    // sign of the numerator picks the limit, with zero counting as positive.
    const Case cases[] = {
        {"addend before the division", 10, 3, 4, 2, 8},
        {"addend against a negative product", -10, 3, 4, 2, -7},
        {"truncates toward zero", 7, 1, 2, 0, 3},
        {"truncates toward zero when negative", -7, 1, 2, 0, -3},
        {"negative divisor flips the sign", 7, 1, -2, 0, -3},
        {"two negative factors", -7, -1, 2, 0, 3},
        {"addend larger than the product flips the sign", 1, 1, 1, -5, -4},
        {"negative product plus larger addend", -1, 1, 1, 5, 4},
        {"division by zero saturates up", 1, 1, 0, 0, kMax},
        {"division by zero saturates down", -1, 1, 0, 0, kMin},
        {"zero over zero saturates up", 0, 5, 0, 0, kMax},
        {"quotient of 2^64 saturates", LONGLONG(1) << 62, 4, 1, 0, kMax},
        {"product of 2^126 divided back exactly", kMax, kMax, kMax, 0, kMax},
        {"largest square over the smallest value", kMax, kMax, kMin, 0, -(kMax - 1)},
        {"smallest value times one", kMin, 1, 1, 0, kMin},
        {"smallest value times minus one", kMin, -1, 1, 0, kMax},
        {"smallest value squared back down", kMin, kMin, kMin, 0, kMin},
        {"exact 128-bit intermediate", kMax, 3, 7, 0, LONGLONG(3952873730080618203)},
        {"2^63 - 1 reached through the addend", kMax - 1, 1, 1, 1, kMax},
        {"2^63 through the addend saturates", kMax, 1, 1, 1, kMax},
        {"-2^63 through the addend is exact", kMin + 1, 1, 1, -1, kMin},
        {"-2^63 - 1 through the addend saturates", kMin, 1, 1, -1, kMin},
        {"quotient between 2^63 and 2^64 saturates", LONGLONG(1) << 62, 3, 1, 0, kMax},
        {"negative quotient between 2^63 and 2^64 saturates", -(LONGLONG(1) << 62), 3, 1, 0, kMin},
        {"burn-size use: bits over 8 MiB", 3600, 9800000, 8388608, 0, 4205},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.want, llMulDiv(c.a, c.b, c.c, c.d));
    }
}

TEST_F(ProcessorFake, FeatureFlagsFollowVendorAndFamily) {
    struct Case {
        const char* what;
        const char* vendor;
        unsigned eax, edx, maxExt, ext1Edx;
        int mmx, sse, sse2, now, nowExt;
    };
    // In leaf 0x80000001 EDX, bit 31 means 3DNow! and bit 30 its extensions.
    const unsigned both3DNow = (1u << 31) | (1u << 30);
    // Several rows set the 3DNow! bits and still expect 0. They show that the vendor, the family
    // and the highest extended leaf are considered before those bits are believed: a maximum of
    // 0x80000000 means that leaf 0x80000001 does not exist.
    const Case cases[] = {
        {"AMD with 3DNow!", "AuthenticAMD", kFamily5, kEdxMmx, 0x80000001u, both3DNow, 1, 0, 0, 1, 1},
        {"AMD, only extended 3DNow!", "AuthenticAMD", kFamily15, kEdxSse, 0x80000008u, 1u << 30, 0, 1, 0, 0, 1},
        {"Intel never reports 3DNow!", "GenuineIntel", kFamily15, kEdxMmx | kEdxSse | kEdxSse2, 0x80000008u,
         both3DNow, 1, 1, 1, 0, 0},
        {"family below 5 asks no extended leaf", "AuthenticAMD", kFamily4, kEdxSse2, 0x80000001u, both3DNow,
         0, 0, 1, 0, 0},
        {"no extended leaf 0x80000001", "AuthenticAMD", kFamily15, 0, 0x80000000u, both3DNow, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::memcpy(g_fake.vendor, c.vendor, 12);
        g_fake.leaf1Eax = c.eax;
        g_fake.leaf1Edx = c.edx;
        g_fake.maxExtendedLeaf = c.maxExt;
        g_fake.ext1Edx = c.ext1Edx;
        EXPECT_EQ(0, DetectProcessor());
        EXPECT_EQ(c.mmx, HasMMX());
        EXPECT_EQ(c.sse, HasSSE());
        EXPECT_EQ(c.sse2, HasSSE2());
        EXPECT_EQ(c.now, Has3DNow());
        EXPECT_EQ(c.nowExt, Has3DNowExt());
    }
}

TEST_F(ProcessorFake, CountsProcessorsAndHyperThreading) {
    struct Case {
        const char* what;
        const char* vendor;
        unsigned eax, edx, logical;
        DWORD_PTR processMask, systemMask;
        unsigned apic[4];
        int status;
        UINT wantLogical, wantCount;
    };
    // With 2 logical processors one id bit tells them apart. Ids 0 to 3 include odd ones, so the
    // status is enabled and the count is 4 / 2 = 2; ids 0, 2, 4, 6 have that bit clear, so no
    // second logical processor is seen. With 3, two bits are needed: id 2 shows it, and 4 / 3 is
    // cut to 1. If the process may not use all of the system's processors the count cannot be
    // known, and is -1 as a UINT.
    const Case cases[] = {
        {"other vendor is never capable", "AuthenticAMD", kFamily15, kEdxHtt, 2, 0xF, 0xF, {0, 1, 2, 3},
         kHtNotCapable, 1, 4},
        {"Intel without the HTT flag", "GenuineIntel", kFamily15, 0, 2, 0xF, 0xF, {0, 1, 2, 3}, kHtNotCapable, 1, 4},
        {"Intel family 6 without extended family", "GenuineIntel", kFamily6, kEdxHtt, 2, 0xF, 0xF, {0, 1, 2, 3},
         kHtNotCapable, 1, 4},
        {"enabled: count per package", "GenuineIntel", kFamily15, kEdxHtt, 2, 0xF, 0xF, {0, 1, 2, 3},
         kHtEnabled, 2, 2},
        {"extended family makes it capable", "GenuineIntel", kFamily6 | kExtFamilyBit, kEdxHtt, 2, 0xF, 0xF,
         {0, 2, 4, 6}, kHtNotSeen, 2, 4},
        {"three logical take two id bits", "GenuineIntel", kFamily15, kEdxHtt, 3, 0xF, 0xF, {0, 4, 8, 2},
         kHtEnabled, 3, 1},
        {"single logical per package", "GenuineIntel", kFamily15, kEdxHtt, 1, 0xF, 0xF, {0, 1, 2, 3},
         kHtSingleLogical, 1, 4},
        {"zero logical per package", "GenuineIntel", kFamily15, kEdxHtt, 0, 0xF, 0xF, {0, 1, 2, 3},
         kHtNotCapable, 0, 4},
        {"narrowed process mask", "GenuineIntel", kFamily15, kEdxHtt, 2, 0x3, 0xF, {0, 1, 2, 3}, kHtUnknown, 2,
         static_cast<UINT>(-1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_fake = FakeMachine();
        std::memcpy(g_fake.vendor, c.vendor, 12);
        g_fake.leaf1Eax = c.eax;
        g_fake.leaf1Edx = c.edx;
        g_fake.logicalPerPackage = c.logical;
        g_fake.processMask = c.processMask;
        g_fake.systemMask = c.systemMask;
        // The thread starts with the whole process mask, the value that must be back after
        // detection.
        g_fake.threadMask = c.processMask;
        std::memcpy(g_fake.apicIds, c.apic, sizeof(c.apic));
        DetectProcessor();
        // Both outputs start with a value that no row expects, so one left unwritten is noticed.
        UINT logical = 0xDEAD, count = 0xDEAD;
        EXPECT_EQ(c.status, GetProcessorCounts(&logical, &count));
        EXPECT_EQ(c.wantLogical, logical);
        EXPECT_EQ(c.wantCount, count);
        EXPECT_EQ(c.processMask, g_fake.threadMask) << "thread affinity not restored";
    }
}

TEST_F(ProcessorFake, PinsOnlyTheCallingThreadAndRestoresItsMask) {
    g_fake.leaf1Eax = kFamily15;
    g_fake.leaf1Edx = kEdxHtt;
    g_fake.logicalPerPackage = 2;
    g_fake.processMask = g_fake.systemMask = 0xB;   // processors 0, 1 and 3
    g_fake.threadMask = 0x2;                        // the caller had narrowed its own thread
    DetectProcessor();
    // Mask 0xB has no bit 2, so 0x4 is not tried. The final 0x2 is the caller's own mask. The
    // environment has no call that reads a thread's mask, so it can only come from the result of
    // the first pin.
    const std::vector<DWORD_PTR> want = {0x1, 0x2, 0x8, 0x2};
    EXPECT_EQ(want, g_fake.threadMasksSet);
}

TEST_F(ProcessorFake, ClockStopsWhenThreePassesAgree) {
    struct Case {
        const char* what;
        std::vector<DWORD> cyclesPerRead;   // with 1,000 ticks of a 1-MHz counter: the pass's MHz
        LONGLONG passes;
        UINT wantMHz;
    };
    const std::vector<DWORD> unsettled = {1000, 2000};
    std::vector<DWORD> alternating;
    // Ten pairs make twenty passes, and three in a row of 1000 and 2000 never agree.
    for (int i = 0; i < 10; ++i)
        alternating.insert(alternating.end(), unsettled.begin(), unsettled.end());
    // In the second row the first three average 3001.33, with 3003 too far off, but 3001, 3003 and
    // 3002 lie within 1 of 3002. The result is the mean of all four passes, 3001.5 cut to 3001.
    // The third row likewise counts its two early outliers: 12000 / 5 = 2400.
    const Case cases[] = {
        {"three within 1 of their mean", {3000, 3001, 3002}, 3, 3001},
        {"first triple off by 4/3, second agrees", {3000, 3001, 3003, 3002}, 4, 3001},
        {"mean of all passes, not the last three", {1000, 2000, 3000, 3000, 3000}, 5, 2400},
        {"never settles: twenty passes", alternating, 20, 1500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The read count must start at 0 again, since it selects the entry for each pass and is
        // compared below.
        g_fake = FakeMachine();
        g_fake.hasCounter = true;
        g_fake.frequency = 1000000;
        g_fake.cyclesPerRead = c.cyclesPerRead;
        DetectProcessor();
        EXPECT_EQ(c.wantMHz, GetProcessorSpeed());
        // The number of passes is not reported anywhere, so it is taken from the reads: three
        // passes make 3153.
        EXPECT_EQ(c.passes * kCounterReadsPerPass, g_fake.counterReads);
    }
}

TEST_F(ProcessorFake, NoPerformanceCounterGivesZeroClock) {
    g_fake.hasCounter = false;
    // A clock rate is on offer, so the zero below comes from the lacking counter and not from a
    // time stamp that stands still.
    g_fake.cyclesPerRead = {3000};
    DetectProcessor();
    EXPECT_EQ(0u, GetProcessorSpeed());
    EXPECT_EQ(0, g_fake.counterReads);
}

TEST(ProcessorReal, DetectsThisMachineWithoutTouchingTheProcessMask) {
    DWORD_PTR processBefore = 0, systemBefore = 0;
    ASSERT_TRUE(::GetProcessAffinityMask(::GetCurrentProcess(), &processBefore, &systemBefore));
    // Windows has no call that reads a thread's mask, but setting one returns the old. This widens
    // the thread to the whole process mask and keeps the old mask for the end.
    const DWORD_PTR threadBefore = ::SetThreadAffinityMask(::GetCurrentThread(), processBefore);
    ASSERT_NE(0u, threadBefore);

    EXPECT_EQ(0, DetectProcessor());

    DWORD_PTR processAfter = 0, systemAfter = 0;
    ASSERT_TRUE(::GetProcessAffinityMask(::GetCurrentProcess(), &processAfter, &systemAfter));
    EXPECT_EQ(processBefore, processAfter);
    // One call does two things: it gives the thread its first mask back, and its result shows that
    // detection left the thread on the mask set above.
    EXPECT_EQ(processBefore, ::SetThreadAffinityMask(::GetCurrentThread(), threadBefore));

    // Every x86-64 processor has MMX and SSE2, and Wine's performance counter always runs.
    EXPECT_EQ(1, HasMMX());
    EXPECT_EQ(1, HasSSE2());
    // A wide range in MHz, since the test must hold on whatever machine runs it. It catches a
    // wrong unit or a failed measurement, not a small error.
    EXPECT_GT(GetProcessorSpeed(), 100u);
    EXPECT_LT(GetProcessorSpeed(), 20000u);
    UINT logical = 0, count = 0;
    const int status = GetProcessorCounts(&logical, &count);
    // The two range checks rely on kHtNotCapable being the lowest status value and kHtUnknown the
    // highest.
    EXPECT_GE(status, kHtNotCapable);
    EXPECT_LE(status, kHtUnknown);
    // In these three states the count is the plain number of processors. When enabled it is
    // divided by the logical count, and when unknown it is -1, so neither could be compared with
    // the system's number.
    if (status == kHtNotCapable || status == kHtSingleLogical || status == kHtNotSeen) {
        SYSTEM_INFO info;
        ::GetSystemInfo(&info);
        EXPECT_EQ(info.dwNumberOfProcessors, count);
    }
}

}  // namespace
