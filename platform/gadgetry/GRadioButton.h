// CGRadioButton: a skinned radio button. A click checks it and unchecks the other radio
// buttons of its parent that share its group name (the layout's "group" attribute).
#pragma once

#include "platform/gadgetry/GButtonBase.h"

class CGRadioButton : public CGButtonBase {
    DECLARE_DYNAMIC(CGRadioButton)
public:
    CGRadioButton();
    ~CGRadioButton() override;

protected:
    void OnClickCheck() override;
};
