#include "panels/menu/MenuCommunity.h"

#include "core/CallerInfo.h"

MenuCommunity g_menuCommunity = {nullptr, nullptr};

void ReadHostAccount(int* signedIn, CString* accountText) {
    // Without the service both helpers answer signed out and an empty text.
    if (signedIn) *signedIn = IsHostSignedIn() ? 1 : 0;
    if (accountText) *accountText = GetHostToken();
}
