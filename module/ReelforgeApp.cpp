#include "module/ReelforgeApp.h"

namespace {

BOOL IsWindows4OrLater() {
    // GetVersion is deprecated in the SDK; its low byte is the major version the host's manifest
    // lets the module see, which is what the font choice is made on.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif
    return LOBYTE(LOWORD(::GetVersion())) >= 4;
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
}

}  // namespace

BEGIN_MESSAGE_MAP(CReelforgeApp, CWinApp)
END_MESSAGE_MAP()

CReelforgeApp::CReelforgeApp() : m_nDefaultFont(ANSI_VAR_FONT), m_bWin4(IsWindows4OrLater()) {
    m_dcScreen.Attach(::GetDC(nullptr));
    if (m_bWin4) m_nDefaultFont = DEFAULT_GUI_FONT;
}

CReelforgeApp::~CReelforgeApp() {
    if (HDC screen = m_dcScreen.Detach()) ::ReleaseDC(nullptr, screen);
}

BOOL CReelforgeApp::InitInstance() {
    AfxEnableControlContainer();
    CWinApp::InitInstance();
    return TRUE;
}
