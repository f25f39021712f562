/*
 * Checks that AddStyleToChildren adds style bits to a window's direct children and goes no deeper.
 * The fixture builds a three-level window tree for the test, which then reads the styles back from
 * Windows. Only the popup has an owner in the fixture: destroying it destroys the windows below
 * it, so their handles are kept raw.
 */
#include "module/WindowHelpers.h"

#include "platform/base/Unique.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A popup with three children, the first with a child of its own.
class ChildWindows : public ::testing::Test {
protected:
    void SetUp() override {
        m_parent.reset(::CreateWindowExW(0, L"STATIC", L"parent", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr,
                                         nullptr, nullptr));
        ASSERT_TRUE(m_parent);
        for (int i = 0; i < 3; ++i) {
            // For a WS_CHILD window the menu argument is the control id, so the children get ids
            // 100, 101 and 102.
            m_children.push_back(::CreateWindowExW(0, L"STATIC", L"child", WS_CHILD, 0, 0, 10, 10, m_parent.get(),
                                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(100 + i)), nullptr,
                                                   nullptr));
            ASSERT_NE(nullptr, m_children.back());
        }
        m_grandchild = ::CreateWindowExW(0, L"STATIC", L"grandchild", WS_CHILD, 0, 0, 5, 5, m_children[0], nullptr,
                                         nullptr, nullptr);
        ASSERT_NE(nullptr, m_grandchild);
    }
    CWnd* Parent() { return CWnd::FromHandle(m_parent.get()); }

    rf::UniqueWindow m_parent;
    std::vector<HWND> m_children;
    HWND m_grandchild = nullptr;
};

TEST_F(ChildWindows, AddStyleToChildrenReachesEveryDirectChildOnly) {
    AddStyleToChildren(Parent(), WS_CLIPSIBLINGS | WS_TABSTOP);
    for (HWND child : m_children) {
        const LONG_PTR style = ::GetWindowLongPtrW(child, GWL_STYLE);
        EXPECT_EQ(WS_CLIPSIBLINGS | WS_TABSTOP, style & (WS_CLIPSIBLINGS | WS_TABSTOP));
        EXPECT_TRUE(style & WS_CHILD) << "nothing removed";
    }
    EXPECT_EQ(0, ::GetWindowLongPtrW(m_grandchild, GWL_STYLE) & WS_TABSTOP);
    EXPECT_EQ(0, ::GetWindowLongPtrW(m_parent.get(), GWL_STYLE) & WS_TABSTOP);
    // A null parent must simply return; there is no result to compare, so surviving the call is
    // the check.
    AddStyleToChildren(nullptr, WS_TABSTOP);
}

}  // namespace
