// The service stand-in of a fuzz target that talks to a service (tests/support/ServiceStandIn.h).
// The test server ends itself ten minutes after it started (lost lifeline or not); a campaign runs
// longer, so the target gets a new stand-in every five minutes, its test CA trusted when asked.
// Header-only.
#pragma once

#include "tests/fuzz/Fuzz.h"
#include "tests/support/ServiceStandIn.h"

#include <memory>

namespace rf::fuzz {

class RenewedStandIn {
public:
    static constexpr ULONGLONG kLifeMs = 5 * 60 * 1000;

    explicit RenewedStandIn(bool trustTestCa) : m_trustTestCa(trustTestCa) { Start(); }

    // The stand-in for the next input: renewed when due, its answers and its log forgotten.
    rf::test::ServiceStandIn& ForInput() {
        if (::GetTickCount64() - m_since > kLifeMs) Start();
        if (!m_service->Reset()) throw Violation("the stand-in does not answer");
        return *m_service;
    }

private:
    void Start() {
        m_service.reset();
        m_service = std::make_unique<rf::test::ServiceStandIn>();
        m_since = ::GetTickCount64();
        if (!m_service->Started()) throw Violation("no service stand-in: " + m_service->Error());
        if (m_trustTestCa && !m_service->TrustTestCa())
            throw Violation("the stand-in's test CA: " + m_service->Error());
    }

    bool m_trustTestCa;
    std::unique_ptr<rf::test::ServiceStandIn> m_service;
    ULONGLONG m_since = 0;
};

}  // namespace rf::fuzz
