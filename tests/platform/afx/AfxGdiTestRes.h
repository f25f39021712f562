// Ids of the afx GDI and dialog test resources (AfxGdiTest.rc).
#pragma once

#define IDB_AFXTEST_RGB 200      // 3 x 2: red, green, blue over white, black, grey
#define IDB_AFXTEST_MISSING 201

#define IDD_AFXTEST_FORM 300     // caption, static, edit, three buttons; DS_SETFONT 9 pt
#define IDD_AFXTEST_EMPTY 301    // no controls: the dialog makes them in OnInitDialog
#define IDD_AFXTEST_MODELESS 302 // visible, with an edit and Cancel
#define IDD_AFXTEST_MISSING 309

#define IDC_AFXTEST_NAME 1001
#define IDC_AFXTEST_APPLYALL 1002
#define IDC_AFXTEST_CHILD 1003
