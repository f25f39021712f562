// CReelforgeApp: the DLL's one application object, built when the module loads and destroyed when
// it unloads. It keeps a DC on the screen and the stock font the display page's font control
// starts from.
#pragma once

#include <afxwin.h>

class CReelforgeApp : public CWinApp {
public:
    CReelforgeApp();
    ~CReelforgeApp() override;
    CReelforgeApp(const CReelforgeApp&) = delete;
    CReelforgeApp& operator=(const CReelforgeApp&) = delete;

    BOOL InitInstance() override;

    // The screen's device context for the whole life of the object.
    CDC m_dcScreen;
    // The stock-object index of the default font: DEFAULT_GUI_FONT on Windows 4 and later, else
    // ANSI_VAR_FONT.
    int m_nDefaultFont;
    // Set when the major version GetVersion reports is 4 or more.
    BOOL m_bWin4;

    DECLARE_MESSAGE_MAP()
};
