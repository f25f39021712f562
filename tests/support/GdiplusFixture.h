// GDI+ for tests: the host starts GDI+ before the module draws, so a test does the same.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <gtest/gtest.h>

namespace rf::test {

class GdiplusSession {
public:
    GdiplusSession() {
        Gdiplus::GdiplusStartupInput input;
        m_ok = Gdiplus::GdiplusStartup(&m_token, &input, nullptr) == Gdiplus::Ok;
    }
    ~GdiplusSession() {
        if (m_ok) Gdiplus::GdiplusShutdown(m_token);
    }
    GdiplusSession(const GdiplusSession&) = delete;
    GdiplusSession& operator=(const GdiplusSession&) = delete;
    bool ok() const { return m_ok; }

private:
    ULONG_PTR m_token = 0;
    bool m_ok = false;
};

// GDI+ running for the whole of each test.
class GdiplusFixture : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_gdiplus.ok()) << "GdiplusStartup failed"; }

private:
    GdiplusSession m_gdiplus;
};

}  // namespace rf::test
