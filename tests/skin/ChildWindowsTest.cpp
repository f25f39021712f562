/*
 * Exercises two helpers that walk the children of a window, using real windows that are never
 * shown. One test adds style bits and checks which levels of a small window tree they reach. The
 * other switches a mixed set of controls off and on and reads back each one's own state. Both
 * finish with a null parent, where returning normally is all that is asked.
 */
#include "skin/WindowHelpers.h"

#include "platform/base/Unique.h"
#include "platform/gadgetry/GButton.h"
#include "platform/gadgetry/GComboBox.h"
#include "platform/gadgetry/GEdit.h"
#include "platform/gadgetry/GRadioButton.h"
#include "platform/gadgetry/GStatic.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A popup with three children, the first with a child of its own.
class ChildWindows : public ::testing::Test {
protected:
    // Only the parent has an owner. Windows destroys the children and the grandchild along with
    // it, so the plain handles need no clean-up.
    void SetUp() override {
        m_parent.reset(::CreateWindowExW(0, L"STATIC", L"parent", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr,
                                         nullptr, nullptr));
        ASSERT_TRUE(m_parent);
        for (int i = 0; i < 3; ++i) {
            // For a child window the menu argument carries the control id, here 100 to 102.
            m_children.push_back(::CreateWindowExW(0, L"STATIC", L"child", WS_CHILD, 0, 0, 10, 10, m_parent.get(),
                                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(100 + i)), nullptr,
                                                   nullptr));
            ASSERT_NE(nullptr, m_children.back());
        }
        // Sits under the first child to reveal a helper that descends more than one level.
        m_grandchild = ::CreateWindowExW(0, L"STATIC", L"grandchild", WS_CHILD, 0, 0, 5, 5, m_children[0], nullptr,
                                         nullptr, nullptr);
        ASSERT_NE(nullptr, m_grandchild);
    }
    // FromHandle may return a temporary object that MFC later discards, so it is fetched at each
    // use instead of being stored.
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
    AddStyleToChildren(nullptr, WS_TABSTOP);
}

TEST(EnableChildControls, TellsTheControlsApartByTheirRunTimeClass) {
    // Declared before the controls, so they are destroyed while their parent still exists.
    rf::UniqueWindow parentWindow(
        ::CreateWindowExW(0, L"STATIC", L"parent", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr));
    ASSERT_TRUE(parentWindow);
    CWnd* parent = CWnd::FromHandle(parentWindow.get());
    const CRect place(0, 0, 60, 20);
    CGButton button;
    CGRadioButton radio;
    CGEdit edit;
    CGComboBox combo;
    CGStatic label;
    ASSERT_TRUE(button.Create(L"OK", WS_VISIBLE, place, parent, 11));
    ASSERT_TRUE(radio.Create(L"One", WS_VISIBLE, place, parent, 12));
    ASSERT_TRUE(edit.Create(WS_VISIBLE, place, parent, 13, L"text"));
    ASSERT_TRUE(combo.Create(WS_VISIBLE, place, parent, 14, ::CreateBitmap(8, 2, 1, 32, nullptr), TRUE, nullptr,
                             FALSE, FALSE));
    ASSERT_TRUE(label.Create(L"Label", WS_VISIBLE, place, parent, 15));
    // A bare system button that no C++ object is attached to; it must still follow the switch.
    const HWND plain = ::CreateWindowExW(0, L"BUTTON", L"plain", WS_CHILD, 0, 0, 10, 10, parentWindow.get(),
                                         reinterpret_cast<HMENU>(16), nullptr, nullptr);
    ASSERT_NE(nullptr, plain);

    // New windows start enabled, so disabling comes first; the second pass then has something to
    // undo.
    for (BOOL enable : {FALSE, TRUE}) {
        SCOPED_TRACE(enable ? "enable" : "disable");
        EnableChildControls(parent, enable);
        EXPECT_EQ(enable, button.IsWindowEnabled());
        EXPECT_EQ(enable ? 0 : 3, button.GetFrameIndex()) << "drawn in its disabled frame";
        EXPECT_EQ(enable, radio.IsWindowEnabled());
        EXPECT_EQ(enable, edit.IsWindowEnabled());
        EXPECT_EQ(enable, combo.IsWindowEnabled());
        EXPECT_EQ(enable, combo.GetComboButton()->IsWindowEnabled()) << "the combo's own EnableWindow reaches its face";
        // The label was created enabled, so the disabling pass is the one that proves it was
        // skipped.
        EXPECT_TRUE(label.IsWindowEnabled()) << "statics are left as they are";
        EXPECT_EQ(enable, ::IsWindowEnabled(plain));
    }
    EnableChildControls(nullptr, FALSE);
}

}  // namespace
