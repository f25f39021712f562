#include "CtlHelpers.h"

namespace afx_detail {

void InitCommonControlsOnce(DWORD icc) {
    static LONG registered = 0;
    // Each class set is registered once; a failed registration is tried again next time.
    const LONG wanted = static_cast<LONG>(icc);
    if ((::InterlockedCompareExchange(&registered, 0, 0) & wanted) == wanted) return;
    INITCOMMONCONTROLSEX init = {sizeof(init), icc};
    if (::InitCommonControlsEx(&init)) ::InterlockedOr(&registered, wanted);
}

}  // namespace afx_detail
