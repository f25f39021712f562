/*
 * Checks the paint, client and window device contexts against real windows on the screen. The
 * paint handler of the test window records its call count, the rectangle it was given and whether
 * the handle map leads back to the paint object. A test therefore invalidates a rectangle, forces
 * the paint at once with UpdateWindow, and compares those records and single pixels.
 */
#include <afxwin.h>

#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>

namespace {

class CPaintedWnd : public CWnd {
public:
    BOOL CreatePainted() {
        return CreateEx(0, AfxRegisterWndClass(0), L"painted", WS_POPUP | WS_VISIBLE, 40, 40, 120, 80, nullptr,
                        nullptr);
    }
    int m_paints = 0;
    RECT m_painted = {};
    bool m_dcIsTheObject = false;
    COLORREF m_colour = RGB(255, 255, 255);

protected:
    afx_msg void OnPaint() {
        CPaintDC dc(this);
        ++m_paints;
        m_painted = dc.m_ps.rcPaint;
        m_dcIsTheObject = CDC::FromHandle(dc.m_hDC) == &dc;
        // The colour is read at paint time, so a test sets it before it invalidates.
        dc.FillSolidRect(&dc.m_ps.rcPaint, m_colour);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPaintedWnd, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

TEST(WindowDCs, PaintDCPaintsTheUpdateRegionAndValidatesIt) {
    CPaintedWnd wnd;
    ASSERT_TRUE(wnd.CreatePainted());
    wnd.UpdateWindow();
    rf::test::PumpMessages();
    // The window's first paint is over by now, so the next one is due to the invalidation alone.
    const int before = wnd.m_paints;
    wnd.m_colour = RGB(255, 0, 0);
    const RECT dirty = {10, 10, 30, 20};
    wnd.InvalidateRect(&dirty, FALSE);
    wnd.UpdateWindow();
    EXPECT_EQ(before + 1, wnd.m_paints);
    EXPECT_TRUE(::EqualRect(&dirty, &wnd.m_painted));
    EXPECT_TRUE(wnd.m_dcIsTheObject) << "FromHandle of the paint DC is the CPaintDC";
    EXPECT_FALSE(::GetUpdateRect(wnd, nullptr, FALSE)) << "EndPaint validated the region";

    CClientDC client(&wnd);
    EXPECT_EQ(RGB(255, 0, 0), ::GetPixel(client, 15, 15));
    // The point lies right of the dirty rectangle, which ends at x = 30, so it keeps the first
    // paint's white.
    EXPECT_NE(RGB(255, 0, 0), ::GetPixel(client, 40, 15)) << "only the update region was painted";
    wnd.DestroyWindow();
}

TEST(WindowDCs, ClientAndWindowDCsCoverTheirAreasAndGoBack) {
    CPaintedWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), L"framed", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 200,
                             150, nullptr, nullptr));
    CRect client, window, box;
    wnd.GetClientRect(&client);
    wnd.GetWindowRect(&window);
    // Outlives the block so that the handle can be offered to ReleaseDC once more after the
    // wrapper is gone.
    HDC held = nullptr;
    {
        CClientDC dc(&wnd);
        held = dc.m_hDC;
        EXPECT_EQ(wnd.m_hWnd, ::WindowFromDC(dc));
        EXPECT_EQ(&dc, CDC::FromHandle(held));
        dc.GetClipBox(&box);
        EXPECT_EQ(client.Size(), box.Size());
    }
    EXPECT_EQ(0, ::ReleaseDC(wnd, held)) << "the destructor already gave the DC back";
    {
        CWindowDC dc(&wnd);
        dc.GetClipBox(&box);
        EXPECT_EQ(window.Size(), box.Size()) << "the frame is included";
    }
    {
        CClientDC screen(nullptr);
        EXPECT_EQ(::GetSystemMetrics(SM_CXSCREEN), screen.GetDeviceCaps(HORZRES));
    }
    wnd.DestroyWindow();
}

}  // namespace
