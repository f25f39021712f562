// One fuzz campaign against one target: the seeds, then mutated inputs, each timed by a watchdog
// thread; a vectored exception handler saves the input that faulted; a memory ceiling stops an
// input that allocates without bound. Findings are printed as they happen and saved as files.
#pragma once

#include "tests/fuzz/Fuzz.h"

#include <cstdint>
#include <string>

namespace rf::fuzz {

struct CampaignOptions {
    size_t inputs = 0;                // mutated inputs after the seeds
    uint64_t seed = 1;
    DWORD slowMs = 1000;              // a finished input slower than this is a finding
    DWORD hangMs = 10000;             // an input still running after this ends the run
    ULONGLONG memoryCeiling = 1536ull << 20;   // committed bytes of the process
    size_t largestAllocation = 256u << 20;     // one C++ allocation larger than this is refused
    std::wstring findings;            // the folder findings are saved in (made when missing)
};

// Exit codes of the program.
enum : int {
    kExitClean = 0,      // no finding
    kExitFindings = 1,   // slow inputs, refused allocations, caught faults, escaped exceptions, leaks
    kExitUsage = 2,
    kExitCrash = 3,      // an exception nobody handled
    kExitHang = 4,
    kExitMemory = 5,
};

// Installs the handlers for the life of the process; call once before the first campaign.
void InstallGuards(const CampaignOptions& options);

int RunCampaign(const Target& target, const Session& session, const CampaignOptions& options);
// Runs one saved input and prints how long it took.
int ReplayInput(const Target& target, const Session& session, const std::wstring& file,
                const CampaignOptions& options);

// The C++ allocation cap (the program's operator new consults it).
bool AllocationAllowed(size_t size);

}  // namespace rf::fuzz
