// What the template service's tests share: one service stand-in per program (WinINet's
// preconfigured proxy pointed at the test server, which plays "templates.test"), the host's
// stand-in account (signed out, token "TK") and address services handed over, the template cache
// emptied before and after each test, and a wait that pumps this thread's messages.
#pragma once

#include "core/CallerInfo.h"
#include "core/FolderTree.h"
#include "core/Paths.h"
#include "host/community/HostServicesStandIn.h"
#include "tests/support/ServiceStandIn.h"
#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>

#include <functional>

namespace rf::test {

inline constexpr wchar_t kTemplateHost[] = L"templates.test";
inline constexpr DWORD kTemplateWaitMs = 20000;

// Pumps until done(), looking every few milliseconds: the states waited for (a worker's end, a
// request at the stand-in) come with no message of their own.
inline bool WaitPumping(const std::function<bool()>& done, DWORD capMs = kTemplateWaitMs) {
    const ULONGLONG end = ::GetTickCount64() + capMs;
    for (;;) {
        PumpMessages();
        if (done()) return true;
        if (::GetTickCount64() >= end) return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

template <class Base = ::testing::Test>
class TemplateServiceFixture : public Base {
protected:
    static void SetUpTestSuite() { s_service = new ServiceStandIn; }
    static void TearDownTestSuite() {
        delete s_service;
        s_service = nullptr;
    }

    void SetUp() override {
        Base::SetUp();
        ASSERT_TRUE(s_service->Started()) << s_service->Error();
        ASSERT_TRUE(s_service->Reset());
        m_address.SetServerName(kHostServerRequests, kTemplateHost);
        m_account.SetToken(L"TK");
        g_pHostAccountService = &m_account;
        g_pHostAddressService = &m_address;
        WCHAR appData[MAX_PATH] = {};
        ASSERT_TRUE(GetUserAppDataFolder(appData));
        m_cache = CString(appData) + L"Veltrane\\Quillshare Download\\";
        DeleteDirectoryTree(m_cache);
    }
    void TearDown() override {
        g_pHostAccountService = nullptr;
        g_pHostAddressService = nullptr;
        DeleteDirectoryTree(m_cache);
        Base::TearDown();
    }

    ServiceStandIn& Service() { return *s_service; }

    static inline ServiceStandIn* s_service = nullptr;
    host::StandInAccountService m_account;
    host::StandInAddressService m_address;
    CString m_cache;
};

}  // namespace rf::test
