// CCommonDialog: the base of the system's common dialogs (the file dialog). The system makes,
// runs and ends those dialogs itself; the object stands for a window of the running dialog only
// while it is up, so the layer's own modal loop, template and OK/Cancel ending are not used.
#pragma once

#include "Dialog.h"

class CCommonDialog : public CDialog {
    DECLARE_DYNAMIC(CCommonDialog)
public:
    explicit CCommonDialog(CWnd* pParentWnd);

protected:
    // The system's dialog ends itself: its buttons never end the object's window.
    void OnOK() override;
    void OnCancel() override;
};
