/*
 * On a click, unchecks the radio buttons of the same group under the same parent, then checks the
 * clicked one.
 */
#include "platform/gadgetry/GRadioButton.h"

IMPLEMENT_DYNAMIC(CGRadioButton, CGButtonBase)

CGRadioButton::CGRadioButton() = default;
CGRadioButton::~CGRadioButton() = default;

void CGRadioButton::OnClickCheck() {
    const HWND parent = ::GetParent(m_hWnd);
    for (HWND child = parent ? ::GetWindow(parent, GW_CHILD) : nullptr; child;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        CWnd* sibling = CWnd::FromHandlePermanent(child);
        // FromHandlePermanent gives null for a window without a lasting MFC object; the class
        // check makes the cast below valid.
        if (sibling == this || !sibling || !sibling->IsKindOf(RUNTIME_CLASS(CGRadioButton))) continue;
        auto* radio = static_cast<CGRadioButton*>(sibling);
        if (radio->GetGroupName().CompareNoCase(GetGroupName()) == 0) radio->SetCheck(0);
    }
    SetCheck(1);
}
