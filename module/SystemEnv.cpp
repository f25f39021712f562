#include "module/SystemEnv.h"

#include "platform/base/Unique.h"

namespace {

BOOL RealGetVersion(OSVERSIONINFOW* info) {
    // GetVersionEx is deprecated in the SDK but is the call whose answer the module's version
    // rules are written against (a manifest-less DLL sees what the host's manifest allows).
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif
    return ::GetVersionExW(info);
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
}

int RealScreenDpiX() {
    rf::WindowDC screen(nullptr);
    return screen ? ::GetDeviceCaps(screen.get(), LOGPIXELSX) : 0;
}

const SystemEnv kRealEnv = {RealGetVersion, RealScreenDpiX};
const SystemEnv* g_env = &kRealEnv;

}  // namespace

const SystemEnv& RealSystemEnv() { return kRealEnv; }

const SystemEnv& CurrentSystemEnv() { return *g_env; }

void SetSystemEnv(const SystemEnv* env) { g_env = env ? env : &kRealEnv; }
