// Ids of the afx GDI and dialog test resources (AfxGdiTest.rc).
#pragma once

#define IDB_AFXTEST_RGB 200      // 3 x 2: red, green, blue over white, black, grey
#define IDB_AFXTEST_MISSING 201
