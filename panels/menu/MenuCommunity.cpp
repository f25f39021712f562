#include "panels/menu/MenuCommunity.h"

#include "core/CallerInfo.h"
#include "core/HostServices.h"

#include <vector>

MenuCommunity g_menuCommunity = {nullptr, nullptr};

void ReadHostAccount(int* signedIn, CString* accountText) {
    int state = 0;
    CString text;
    if (HostAccountService* account = g_pHostAccountService) {
        state = account->IsSignedIn();
        // The service is told no length: the buffer is the agreed size and its end is ours.
        std::vector<WCHAR> buffer(kHostServiceTextChars, L'\0');
        account->GetToken(buffer.data());
        buffer.back() = L'\0';
        text = buffer.data();
    }
    if (signedIn) *signedIn = state;
    if (accountText) *accountText = text;
}
