// Resource ids of AfxCtlTest.rc.
#pragma once

#define IDM_AFXCTL_APPLY 200
#define IDM_AFXCTL_MISSING 201
#define IDS_AFXCTL_TIP 300
#define IDS_AFXCTL_TIP2 301
