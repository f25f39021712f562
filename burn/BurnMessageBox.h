// The message boxes of the burn dialogs: one replaceable call, so tests answer the questions
// without a window. Every box has the language text "IDS_PRODUCT_NAME" as its caption. UI thread.
#pragma once

#include <afxwin.h>

struct BurnMessageCalls {
    // MessageBoxW by default: (owner, text, caption, MB_ type) gives the button that ended it.
    int (*show)(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
};

// The call in use; a test replaces it and puts RealBurnMessageCalls() back.
extern BurnMessageCalls g_burnMessageCalls;
const BurnMessageCalls& RealBurnMessageCalls();

// The text as it stands, owned by owner (may be null).
int ShowBurnMessage(CWnd* owner, LPCWSTR text, UINT type);
// The language text of an IDS name.
int ShowBurnLangMessage(CWnd* owner, LPCWSTR textName, UINT type);
