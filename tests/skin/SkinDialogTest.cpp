// The skinned dialog: built in WM_INITDIALOG from its layout and sized to the view plus frame
// and caption.
#include "skin/GBaseDlg.h"

#include "platform/gadgetry/Gadgetry.h"
#include "platform/skinplan/Skinplan.h"
#include "tests/skin/SkinbaseTestRes.h"
#include "tests/skin/Skin/TestResource.h"
#include "tests/support/GdiplusFixture.h"
#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using rf::test::PumpMessages;
using rf::test::TestWindow;

constexpr COLORREF kDialogColour = RGB(0x40, 0x20, 0x60);  // dialog.xml

std::wstring Folder() {
    wchar_t path[MAX_PATH];
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    return folder.substr(0, folder.find_last_of(L'\\') + 1) + L"Skin\\";
}

// The window size of a dialog whose view is width x height.
CSize Framed(int width, int height) {
    const int fx = ::GetSystemMetrics(SM_CXDLGFRAME), fy = ::GetSystemMetrics(SM_CYDLGFRAME);
    // The frame counts on both sides of each axis, the caption only once, at the top.
    return CSize(width + 2 * fx, height + ::GetSystemMetrics(SM_CYCAPTION) + 2 * fy);
}

CSize WindowSize(const CWnd& wnd) {
    CRect rect;
    wnd.GetWindowRect(&rect);
    return rect.Size();
}

// Half a length as the layout rounds it: floor(v / 2 + 0.5).
int Half(int v) { return (v + 1) / 2; }

std::string Text(CSize s) { return std::to_string(s.cx) + " x " + std::to_string(s.cy); }

// The order of the members matters: m_style is declared after m_gdiplus, so it is destroyed first,
// while the GDI+ session is still open.
class SkinDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_gdiplus.ok());
        m_style = std::make_unique<CSkinplan>(Folder().c_str(), (Folder() + L"DefaultStyle.xml").c_str(), nullptr,
                                              nullptr);
        ASSERT_NE(nullptr, m_style->GetViewTag());
    }
    // Creation is checked with EXPECT because ASSERT cannot be used in a function that returns a
    // value. The dialog comes back even after a failed Create, and the caller owns it.
    std::unique_ptr<CGBaseDlg> Dialog(CWnd* parent, const RECT* layoutRect = nullptr) {
        auto dlg = std::make_unique<CGBaseDlg>(parent, IDD_SKINBASE_DIALOG, m_style.get(),
                                               (Folder() + L"dialog.xml").c_str(), Folder().c_str(),
                                               (Folder() + L"TestResource.h").c_str(), layoutRect);
        EXPECT_TRUE(dlg->Create(IDD_SKINBASE_DIALOG, parent));
        return dlg;
    }

    rf::test::GdiplusSession m_gdiplus;
    std::unique_ptr<CSkinplan> m_style;
};

TEST_F(SkinDialogTest, SizesItselfToTheViewInTheParentPlusFrameAndCaption) {
    TestWindow host(480, 320);
    CWnd* parent = CWnd::FromHandle(host.hwnd());
    auto dlg = Dialog(parent);
    CRect client;
    parent->GetClientRect(&client);
    // dialog.xml is half as wide and high as the rectangle it is laid out in.
    EXPECT_EQ(Text(Framed(Half(client.Width()), Half(client.Height()))), Text(WindowSize(*dlg)));

    CWnd* button = dlg->GetDlgItem(IDC_TEST_BUTTON);
    ASSERT_NE(nullptr, button);
    EXPECT_TRUE(button->IsKindOf(RUNTIME_CLASS(CGButton)));

    // The window is shown and painted before its DC is read, since the colour exists only once the
    // view has been drawn.
    dlg->ShowWindow(SW_SHOWNOACTIVATE);
    dlg->UpdateWindow();
    PumpMessages();
    HDC dc = ::GetDC(dlg->GetSafeHwnd());
    EXPECT_EQ(kDialogColour, ::GetPixel(dc, 3, 3));
    ::ReleaseDC(dlg->GetSafeHwnd(), dc);
}

TEST_F(SkinDialogTest, FixedLayoutRectangleComesBeforeTheParent) {
    TestWindow host(480, 320);
    // The layout takes half of each side, so 300 x 160 gives a view of 150 x 80, whatever the size
    // of the host.
    const RECT fixed = {0, 0, 300, 160};
    auto dlg = Dialog(CWnd::FromHandle(host.hwnd()), &fixed);
    EXPECT_EQ(Text(Framed(150, 80)), Text(WindowSize(*dlg)));
    // The odd start values make a call that writes nothing show up as a mismatch.
    CRect got(1, 2, 3, 4);
    dlg->GetLayoutRect(&got);
    EXPECT_EQ(CRect(fixed), got);
    dlg->DestroyWindow();
    EXPECT_EQ(nullptr, dlg->GetDlgItem(IDC_TEST_BUTTON));
}

TEST_F(SkinDialogTest, WithNeitherRectangleNorParentItLaysOutInTheWorkArea) {
    auto dlg = Dialog(nullptr);
    CRect work;
    ASSERT_TRUE(::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_EQ(Text(Framed(Half(work.Width()), Half(work.Height()))), Text(WindowSize(*dlg)));
    // Here the start values are the expected result: without a fixed rectangle or a parent,
    // GetLayoutRect must leave its argument alone.
    CRect untouched(1, 2, 3, 4);
    dlg->GetLayoutRect(&untouched);
    EXPECT_EQ(CRect(1, 2, 3, 4), untouched) << "no rectangle to give";
}

}  // namespace
