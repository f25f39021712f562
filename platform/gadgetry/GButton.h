// CGButton: the skinned push button of the control library, and its check box (a strip of
// eight frames: a click toggles the check before the parent hears of it).
#pragma once

#include "platform/gadgetry/GButtonBase.h"

class CGButton : public CGButtonBase {
    DECLARE_DYNAMIC(CGButton)
public:
    CGButton();
    ~CGButton() override;

    BOOL IsCheckBox() const { return GetFrameCount() >= 8; }

protected:
    void OnClickCheck() override;
};
