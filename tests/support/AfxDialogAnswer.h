// For tests of layer dialogs (link afx): ModalAnswer's EndWith ends a CDialog through its own
// EndDialog, which its modal loop waits for; other dialogs keep ::EndDialog.
#pragma once

#include <afxwin.h>

#include "tests/support/ModalAnswer.h"

namespace rf::test {

inline void EndLayerDialogsToo(ModalAnswer& answer) {
    answer.SetEnder([](HWND dialog, int result) {
        if (CDialog* layer = DYNAMIC_DOWNCAST(CDialog, CWnd::FromHandlePermanent(dialog)))
            layer->EndDialog(result);
        else
            ::EndDialog(dialog, result);
    });
}

}  // namespace rf::test
