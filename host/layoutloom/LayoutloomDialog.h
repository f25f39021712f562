// Control ids of the stand-in's dialog.
#pragma once

#define IDD_LAYOUTLOOM 100
#define IDC_LL_NAME 1001
#define IDC_LL_BUTTONS 1002
#define IDC_LL_THUMB_FIRST 1010   // up to eight button pictures, 1010 to 1017
#define IDC_LL_SAVE_PAGE 10528
#define IDC_LL_SAVE_NEW 10530
#define IDC_LL_SAVE_ALL 10531
