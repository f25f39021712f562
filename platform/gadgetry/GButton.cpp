/*
 * Gives strips of eight or more frames a check that clicks toggle.
 */
#include "platform/gadgetry/GButton.h"

IMPLEMENT_DYNAMIC(CGButton, CGButtonBase)

CGButton::CGButton() = default;
CGButton::~CGButton() = default;

void CGButton::OnClickCheck() {
    if (IsCheckBox()) SetCheck(GetCheck() ? 0 : 1);
}
