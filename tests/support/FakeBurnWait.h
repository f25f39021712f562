// Counts the burn dialogs' waits (burn/BurnWait.h) instead of sleeping through them: each wait
// is recorded, runs a look (the test may change the recorder meanwhile) and returns at once.
// One object at a time, on the test's thread; it puts the real call back when it goes.
// Header-only for the programs that link the pages.
#pragma once

#include "burn/BurnWait.h"

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <vector>

namespace rf::test {

class FakeBurnWait {
public:
    FakeBurnWait() {
        if (Active()) throw std::logic_error("one FakeBurnWait at a time");
        Active() = this;
        g_burnWaitCalls.sleep = &Sleep;
    }
    ~FakeBurnWait() {
        g_burnWaitCalls = RealBurnWaitCalls();
        Active() = nullptr;
    }
    FakeBurnWait(const FakeBurnWait&) = delete;
    FakeBurnWait& operator=(const FakeBurnWait&) = delete;

    // Runs at every wait from now on, with its length.
    void OnWait(std::function<void(DWORD)> look) { m_look = std::move(look); }

    const std::vector<DWORD>& Waits() const { return m_waits; }
    size_t Count(DWORD milliseconds) const {
        return static_cast<size_t>(std::count(m_waits.begin(), m_waits.end(), milliseconds));
    }
    void Clear() { m_waits.clear(); }

private:
    static FakeBurnWait*& Active() {
        static FakeBurnWait* active = nullptr;
        return active;
    }
    static void Sleep(DWORD milliseconds) {
        FakeBurnWait& self = *Active();
        self.m_waits.push_back(milliseconds);
        if (const auto look = self.m_look) look(milliseconds);
    }

    std::vector<DWORD> m_waits;
    std::function<void(DWORD)> m_look;
};

}  // namespace rf::test
