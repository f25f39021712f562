// The owner of one WinINet handle (session, connection or request), for the Internet classes.
#pragma once

#include "platform/base/Unique.h"

#include <wininet.h>

namespace afx_detail {

struct InternetHandleTraits {
    using type = HINTERNET;
    static type invalid() { return nullptr; }
    static void close(type h) { ::InternetCloseHandle(h); }
};
using UniqueInternet = rf::Unique<InternetHandleTraits>;

}  // namespace afx_detail
