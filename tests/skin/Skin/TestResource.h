// Control ids of the test layouts.
#define IDC_TEST_BUTTON 1001
#define IDC_TEST_STATIC 1002
#define IDC_TEST_RIGHT 1003
#define IDC_SV_FREE 1101
#define IDC_SV_NAV_BUTTON 1102
#define IDC_SV_NAV_STATIC 1103
#define IDC_SV_NAV_BAR 1104
#define IDC_SV_PLAY_BUTTON 1105
#define IDC_SV_HIDDEN_BUTTON 1106
// The scrolling container's and the new-style windows' layouts.
#define IDC_SCROLL_TOP 1201
#define IDC_SCROLL_BOTTOM 1202
#define IDC_SCROLL_LABEL_1 1203
#define IDC_SCROLL_LABEL_2 1204
#define IDC_SCROLL_LABEL_3 1205
#define IDC_SCROLL_LABEL_4 1206
#define IDC_SCROLL_LABEL_5 1207
#define IDC_SCROLL_LABEL_6 1208
#define IDC_SCROLL_LABEL_7 1209
#define IDC_SCROLL_SHORT 1210
#define IDC_NEW_BUTTON 1301
// The screenshot layout of the selection slider, the time field and the text view.
#define IDC_SHOT_SLIDER 1401
#define IDC_SHOT_PROGRESS 1402
#define IDC_SHOT_TIME 1403
#define IDC_SHOT_TIME_RO 1404
#define IDC_SHOT_TEXT 1405
