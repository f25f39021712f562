// Processor facts gathered by DetectProcessor (CPUID, time-stamp counter, performance counter),
// and the exact 64-bit multiply-add-divide.
#pragma once

#include <afx.h>
#include <windows.h>

// Hyper-threading status returned by GetProcessorCounts.
enum {
    kHtNotCapable = 0,      // no capability reported, or 0 logical processors per package
    kHtEnabled = 1,         // a processor of the process has a non-zero logical APIC id part
    kHtSingleLogical = 2,   // capable, but one logical processor per package
    kHtNotSeen = 3,         // capable, but no non-zero logical APIC id part seen
    kHtUnknown = 4,         // the process affinity mask differs from the system's
};

// Measures anew and overwrites every fact; returns 0. Takes a few milliseconds at raised thread
// priority, and pins the calling thread (only it) to each processor in turn.
int DetectProcessor();

int HasMMX();
int HasSSE();
int HasSSE2();
int Has3DNow();
int Has3DNowExt();
// Measured clock in MHz (truncated); 0 without a performance counter.
UINT GetProcessorSpeed();
// Writes logical processors per package and the processor count (-1 when it cannot be
// determined); either pointer may be null. Returns the hyper-threading status.
int GetProcessorCounts(UINT* logical, UINT* count);

// (a * b + d) / c through a 128-bit intermediate, truncated toward zero. Quotients outside the
// signed 64-bit range (c = 0 included) saturate to LLONG_MIN or LLONG_MAX by sign.
LONGLONG llMulDiv(LONGLONG a, LONGLONG b, LONGLONG c, LONGLONG d);

// What DetectProcessor reads from the machine. Defaults to the real calls.
struct ProcessorEnv {
    void (*cpuid)(unsigned leaf, unsigned regs[4]);   // EAX, EBX, ECX, EDX
    DWORD (*readTimeStamp)();                          // low 32 bits of the time-stamp counter
    BOOL (*queryFrequency)(LARGE_INTEGER* frequency);
    BOOL (*queryCounter)(LARGE_INTEGER* counter);
    DWORD (*processorCount)();
    BOOL (*getProcessAffinity)(DWORD_PTR* process, DWORD_PTR* system);
    DWORD_PTR (*setThreadAffinity)(DWORD_PTR mask);   // previous mask, 0 on failure
};

const ProcessorEnv& RealProcessorEnv();
// Replaces the environment; null puts the real one back.
void SetProcessorEnv(const ProcessorEnv* env);

// The processor's instruction-set extensions as a text, built once: "SSE", "SSE2", "3DNow",
// "3DNow Ext" as present, joined by commas, then "MMX" and ", HyperThreading Enabled" when
// hyper-threading is on; "CPU that not support" without MMX. FALSE for a null out.
BOOL GetCpuFeatureText(CString* out);
// 1, -1 or 0.
int GetSign(double value);
