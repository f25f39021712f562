/*
 * Shows message boxes through a replaceable function pointer. The form that takes a name looks its
 * text up and then goes through the plain form, so both share one caption and one call.
 */
#include "burn/BurnMessageBox.h"

#include "core/LangStringTable.h"

namespace {

int RealShow(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) { return ::MessageBoxW(owner, text, caption, type); }

const BurnMessageCalls kReal = {&RealShow};

}  // namespace

BurnMessageCalls g_burnMessageCalls = kReal;

const BurnMessageCalls& RealBurnMessageCalls() { return kReal; }

int ShowBurnMessage(CWnd* owner, LPCWSTR text, UINT type) {
    const CString caption = LangText(L"IDS_PRODUCT_NAME");
    // A null owner gives an unowned box, a null text an empty one.
    return g_burnMessageCalls.show(owner ? owner->GetSafeHwnd() : NULL, text ? text : L"", caption, type);
}

int ShowBurnLangMessage(CWnd* owner, LPCWSTR textName, UINT type) {
    const CString text = LangText(textName ? textName : L"");
    return ShowBurnMessage(owner, text, type);
}
