// The boundary's one guard: what escapes a slot's work becomes the slot's failure, and the module
// state is the module's own while the work runs when the slot asks for it.
#include "module/ComGuard.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

enum class Throw { kNothing, kMfc, kBadAlloc, kStd, kInt };

void Raise(Throw what) {
    switch (what) {
    case Throw::kNothing: return;
    case Throw::kMfc: throw new CInvalidArgException();
    case Throw::kBadAlloc: throw std::bad_alloc();
    case Throw::kStd: throw std::runtime_error("slot failed");
    case Throw::kInt: throw 42;
    }
}

TEST(ComGuard, MapsWhatEscapesToTheSlotsFailure) {
    const struct {
        const char* what;
        Throw thrown;
        HRESULT hr;
        BOOL flag;
    } cases[] = {
        {"nothing thrown", Throw::kNothing, S_FALSE, TRUE},
        {"an MFC exception", Throw::kMfc, E_FAIL, FALSE},
        {"out of memory", Throw::kBadAlloc, E_OUTOFMEMORY, FALSE},
        {"a standard exception", Throw::kStd, E_UNEXPECTED, FALSE},
        {"anything else", Throw::kInt, E_UNEXPECTED, FALSE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (ComState state : {ComState::kCallerState, ComState::kModuleState}) {
            EXPECT_EQ(c.hr, ComGuard(state, [&]() -> HRESULT {
                          Raise(c.thrown);
                          return S_FALSE;
                      }));
            EXPECT_EQ(c.flag, ComGuard(state, [&]() -> BOOL {
                          Raise(c.thrown);
                          return TRUE;
                      }));
        }
    }
}

}  // namespace
