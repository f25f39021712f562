// Control ids of the default Skinpack's layouts.
//
// One file, two readers: the module compiles it (pages take their controls by these ids), and
// the control library reads it when it creates a layout's controls, giving each <ctrl> the id
// defined for its name. Lines "#define NAME VALUE" (decimal or 0x hex, optionally in
// parentheses, a trailing comment allowed); every other line is ignored; ids lie in 1..65535 and
// the first definition of a name wins. A <ctrl> of a shipped layout whose name is not defined
// here fails the build's layout id check.
//
// Each layout adds its block, in the order of the layouts below.
#pragma once

// Main_Panel.xml, misc_help.xml, DefaultStyle.xml: no controls.

// virtual_room.xml: the rooms' skinned scroll bar (the control library makes it; rooms hand it
// to the room base).
#define ROOMSCROLLBAR                   5240

// confirm_dlg.xml: the skinned yes/no question.
#define IDC_CONFIRM_STATIC_MSG          12020
#define IDC_CONFIRM_BTN_YES             12021
#define IDC_CONFIRM_BTN_NO              12022

// author_panel.xml: the authoring panel's page tabs (CGRadioButton, one group).
#define IDC_BUTTON_IMPORTTITLE          11599
#define IDC_BUTTON_MENU                 11600
#define IDC_BUTTON_DISCSETTING          11601

// burn_progress_dlg.xml and burn_progress_2pass_dlg.xml: the burn progress dialogs (the burning
// label and percent only in the two-pass layout).
#define IDC_BURN_PROGRESS_STATIC_PROGRESS       11825
#define IDC_BURN_PROGRESS_CHK_SHUTDOWN          11827
#define IDC_BURN_PROGRESS_IMAGE_SHUTDOWN        11828
#define IDC_BURN_PROGRESS_STATIC_SHUTDOWN       11830
#define IDC_BURN_PROGRESS_BTN_CANCEL            11831
#define IDC_BURN_PROGRESS_STATIC_PERCENT        12004
#define IDC_BURN_PROGRESS_STATIC_REMAINING_LABEL 12005
#define IDC_BURN_PROGRESS_STATIC_REMAINING      12006
#define IDC_BURN_PROGRESS_STATIC_ELAPSED_LABEL  12012
#define IDC_BURN_PROGRESS_STATIC_ELAPSED        12013
#define IDC_BURN_PROGRESS_STATIC_BURN_PROGRESS  12017
#define IDC_BURN_PROGRESS_STATIC_BURN_PERCENT   12018
#define IDC_BURN_PROGRESS_DECOR_1               12023
#define IDC_BURN_PROGRESS_DECOR_2               12024

// skin_AutoShutDownCountDlg.xml: the shut-down countdown.
#define IDC_SHUTDOWN_STATIC_DESC                11832
#define IDC_SHUTDOWN_STATIC_COUNT               11833
#define IDC_SHUTDOWN_BTN_NOW                    11834
#define IDC_SHUTDOWN_BTN_CANCEL                 11835
#define IDC_SHUTDOWN_STATIC_SECONDS             11836

// burn_cfg_dlg.xml: the recorder configuration.
#define IDC_BURNCFG_STATIC_DRIVE        1362
#define IDC_BURNCFG_STATIC_SPEED        1363
#define IDC_BURNCFG_STATIC_DISCSTATUS   1364
#define IDC_BURNCFG_STATIC_BURNPROOF    1365
#define IDC_BURNCFG_COMBO_DRIVE         4273
#define IDC_BURNCFG_COMBO_SPEED         4275
#define IDC_BURNCFG_STATIC_DISCINFO     4277
#define IDC_BURNCFG_CHECK_BURNPROOF     4279
#define IDC_BURNCFG_BTN_OK              5385
#define IDC_BURNCFG_BTN_CANCEL          5386

// burn_erase_dlg.xml: the erase dialog.
#define IDC_BURNERASE_STATIC_DRIVE      1355
#define IDC_BURNERASE_STATIC_METHOD     1356
#define IDC_BURNERASE_STATIC_DISCINFO   1357
#define IDC_BURNERASE_STATIC_DISCSTATUS 1358
#define IDC_BURNERASE_STATIC_PROGRESS   1359
#define IDC_BURNERASE_STATIC_QUICK      1360
#define IDC_BURNERASE_STATIC_FULL       1361
#define IDC_BURNERASE_BTN_REFRESH       4281
#define IDC_BURNERASE_BTN_EJECT         4282
#define IDC_BURNERASE_CHECK_QUICK       4283
#define IDC_BURNERASE_CHECK_FULL        4284
#define IDC_BURNERASE_SLIDER_PROGRESS   4285
#define IDC_BURNERASE_COMBO_DRIVE       4291
#define IDC_BURNERASE_BTN_ERASE         5381
#define IDC_BURNERASE_BTN_CANCEL        5382
#define IDC_BURNERASE_STATIC_PERCENT    11814

// burn_dlg.xml: the burn dialog.
#define IDC_BURNDLG_STATIC_DRIVE            4299
#define IDC_BURNDLG_EDIT_DRIVE              1366
#define IDC_BURNDLG_BTN_CONFIG              4262
#define IDC_BURNDLG_BTN_ERASE               4263
#define IDC_BURNDLG_STATIC_VOLUME           1367
#define IDC_BURNDLG_EDIT_VOLUME             4264
#define IDC_BURNDLG_STATIC_OUTPUT           1368
#define IDC_BURNDLG_CHECK_DISC              4265
#define IDC_BURNDLG_STATIC_DISC             1369
#define IDC_BURNDLG_STATIC_COPIES           1370
#define IDC_BURNDLG_EDIT_COPIES             4266
#define IDC_BURNDLG_CHECK_FOLDER            4268
#define IDC_BURNDLG_STATIC_FOLDER           1372
#define IDC_BURNDLG_STATIC_FOLDERDIR        1373
#define IDC_BURNDLG_EDIT_FOLDER             4274
#define IDC_BURNDLG_BTN_BROWSE              4276
#define IDC_BURNDLG_STATIC_AVAILABLE        4278
#define IDC_BURNDLG_STATIC_AVAILABLE_VALUE  1374
#define IDC_BURNDLG_STATIC_REQUIRED         4280
#define IDC_BURNDLG_STATIC_REQUIRED_VALUE   1375
#define IDC_BURNDLG_CHECK_XVCOLOR           12026
#define IDC_BURNDLG_STATIC_XVCOLOR          12027
#define IDC_BURNDLG_CHECK_HWTRANSCODE       12002
#define IDC_BURNDLG_STATIC_HWTRANSCODE      12003
#define IDC_BURNDLG_BTN_BURN                5383
#define IDC_BURNDLG_BTN_CANCEL              5384
// discsetting_panel_scroll.xml: the disc-settings page's controls (discsetting_panel.xml has none).
#define IDC_AUTHOR_SETTING_CHECK_QVVS       1330
#define IDS_QVVSSETTINGDLGSTATIC_QVVS       4567
#define IDS_QVVSSETTINGDLGSTATIC_LIVINGROOM 4569
#define IDS_QVVSSETTINGDLGSTATIC_THEATER    4570
#define IDS_QVVSSETTINGDLGSTATIC_STADIUM    4571
#define IDC_QVVSSETTINGDLGRADIO_LIVINGROOM  4572
#define IDC_QVVSSETTINGDLGRADIO_THEATER     4573
#define IDC_QVVSSETTINGDLGRADIO_STADIUM     4574
#define IDS_DISC_FORMAT                     11704
#define IDC_BUTTON_DISC_VCD                 11705
#define IDC_BUTTON_DISC_DVD                 11706
#define IDC_BUTTON_DISC_BD                  11707
#define IDC_BUTTON_DISC_AVCHD               11708
#define IDC_BUTTON_DISC_AVCREC              11709
#define IDC_BUTTON_DISC_DIVX                11710
#define IDS_SS_FORMATSETTING                11711
#define IDS_SS_VIDEORECORDING               11712
#define IDS_SS_VIDEOSETTING                 11713
#define IDS_SS_AUDIOSETTING                 11714
#define IDC_COMBOBOX_VIDEORECORDING         11715
#define IDC_COMBOBOX_VIDEOENCODE            11716
#define IDC_COMBOBOX_VIDEOQUALITY           11717
#define IDC_COMBOBOX_AUDIOENCODE            11718
#define IDC_COMBOBOX_OUTPUTCHANNEL          11719
#define IDC_COMBOBOX_VCD_CAPACITY           11727
#define IDC_COMBOBOX_DVD_CAPACITY           11728
#define IDC_COMBOBOX_BD_CAPACITY            11729
#define IDC_COMBOBOX_AVCHD_CAPACITY         11730
#define IDC_COMBOBOX_AVCREC_CAPACITY        11731
#define IDC_COMBOBOX_DIVX_CAPACITY          11732
#define IDC_QVVSSETTINGDLGSTATIC_IMAGE      11733
#define IDS_SS_FORMATSELECT                 11784
#define IDC_COMBOBOX_ASPECTRATIO            11957

// menu_panel.xml: the menu page's controls (the library view, the room and the tree are the
// page's own windows).
#define IDC_CREATEDISC_BTN_IMPORT           134
#define IDC_CREATEDISC_COMBO_MENU_TOPIC     4190
#define IDC_LIBRARY_BUTTONGOWEB             11173
#define IDC_LIBRARY_BUTTONSHAREWEB          11174
#define IDC_CREATEDISC_BTN_NEW              11189
#define IDC_CREATEDISC_BUTTONMENU           11401
#define IDC_BUT_MENU_STRUCTURE              11749
#define IDC_CREATEDISC_COMBO_BTNPERPAGE     11790
#define IDS_STATIC_BTNPERPAGE               11791
#define IDC_CREATEDISC_SETTHUMBINDEX        11953
#define IDS_CREATEDISC_SETTHUMBINDEX        11954
#define IDC_LIBRARY_BUTTON_QSROOM_BACK      16256

// menu_music_dlg.xml: the menu background-music dialog (the play and pause buttons share a place).
#define IDC_MENUMUSIC_BTN_APPLYALL                  4059
#define IDC_MENUMUSIC_BTN_APPLY                     4056
#define IDC_MENUMUSIC_BTN_CANCEL                    4304
#define IDC_MENUMUSIC_BTN_IMPORT                    4305
#define IDC_MENUMUSIC_STATIC_PATH                   4306
#define IDC_MENUMUSIC_BTN_PLAY                      4307
#define IDC_MENUMUSIC_BTN_PAUSE                     4308
#define IDC_MENUMUSIC_BTN_STOP                      4309
#define IDC_MENUMUSIC_BTN_VOLUME                    4310
#define IDC_MENUMUSIC_SLIDER                        4311
#define IDC_MENUMUSIC_STATIC_FONT                   4313
#define IDC_MENUMUSIC_STATIC_FADEIN                 4314
#define IDC_MENUMUSIC_STATIC_FADEOUT                4315
#define IDC_MENUMUSIC_STATIC_AUTOREPEAT             4316
#define IDC_MENUMUSIC_STATIC_BEGIN                  4317
#define IDC_MENUMUSIC_STATIC_END                    4318
#define IDC_MENUMUSIC_STATIC_DURATION               4319
#define IDC_MENUMUSIC_STATIC_BEGIN_TIME             4320
#define IDC_MENUMUSIC_STATIC_END_TIME               4321
#define IDC_MENUMUSIC_STATIC_DURATION_TIME          4322
#define IDC_MENUMUSIC_STATIC_AUDIO_DURATION         11426
#define IDC_MENUMUSIC_STATIC_AUDIO_DURATION_TIME    11427
#define IDC_MENUMUSIC_CHECK_FADEIN                  1332
#define IDC_MENUMUSIC_CHECK_FADEOUT                 1335
#define IDC_MENUMUSIC_CHECK_AUTOREPEAT              1337

// importtitle_panel.xml: the import page's buttons (the title list is the page's own window); its
// menu-structure button is IDC_BUT_MENU_STRUCTURE above, as the menu page's.
#define IDC_BUTTON_IMPORT_VIDEOS            11724
#define IDC_BUTTON_IMPORT_PROJECTS          11725

// ploom_music_dlg.xml: the automatic-music dialog (the room's bar shares ROOMSCROLLBAR's number).
#define IDC_PLOOMMUSIC_BTN_APPLY_ALL            4059
#define IDC_PLOOMMUSIC_BTN_APPLY                4056
#define IDC_PLOOMMUSIC_BTN_CANCEL               4230
#define IDC_PLOOMMUSIC_BTN_PLAY                 4228
#define IDC_PLOOMMUSIC_BTN_STOP                 4711
#define IDC_PLOOMMUSIC_BTN_PURCHASE             3970
#define IDC_PLOOMMUSIC_BTN_LIBRARY              3953
#define IDC_PLOOMMUSIC_BTN_PROPERTIES           2699
#define IDC_PLOOMMUSIC_STATIC_STEP_STYLE        3940
#define IDC_PLOOMMUSIC_STATIC_STEP_SONG         3941
#define IDC_PLOOMMUSIC_STATIC_STEP_VARIATION    3945
#define IDC_PLOOMMUSIC_COMBO_STYLE              3903
#define IDC_PLOOMMUSIC_SCROLLBAR_ROOM           5240

// display_panel.xml: the display panel (its volume slider 1256, rate tip, font control 11940 and
// preview container 11722 are the panel's own windows).
#define IDC_CHECKBOX_BOLD                       1950
#define IDC_CHECKBOX_ITALIC                     1951
#define IDC_RADIO_ALIGN_LEFT                    1953
#define IDC_RADIO_ALIGN_CENTER                  1954
#define IDC_RADIO_ALIGN_RIGHT                   1955
#define IDC_COMBOBOX_FONT_TYPE                  1968
#define IDC_COMBOBOX_FONT_SIZE                  1969
#define IDC_TITLE_BUTTON_ALIGNALL               4886
#define IDC_CREATEDISC_BUT_NAV_ENTER            11207
#define IDC_CREATEDISC_BUT_NAV_PLAY             4191
#define IDC_CREATEDISC_BUT_NAV_STOP             4192
#define IDC_CREATEDISC_BUT_NAV_PRE_CHAPTER      4193
#define IDC_CREATEDISC_BUT_NAV_NEXT_CHAPTER     4194
#define IDC_CREATEDISC_BUT_NAV_F_FORWARD        4195
#define IDC_CREATEDISC_BUT_NAV_PAUSE            4198
#define IDC_CREATEDISC_BUT_NAV_PRE_PAGE         4199
#define IDC_CREATEDISC_BUT_NAV_NEXT_PAGE        4200
#define IDC_CREATEDISC_BUT_NAV_FIRST_PAGE       4201
#define IDC_CREATEDISC_BUT_NAV_VOLUME           4203
#define IDC_CREATEDISC_BUT_NAV_VOLUME_PB        11823
#define IDC_CREATEDISC_BUT_NAV_SAVEZONE         11785
#define IDC_CREATEDISC_EDIT_PAGE_NUM            11824
#define IDC_PREVIEW_SPINTIMEEDITDURATION        11783
#define IDC_CREATEDISC_STATIC_BG_MUSIC          3717
#define IDC_CREATEDISC_BUT_BG_MUSIC             4004
#define IDC_CREATEDISC_BUT_DEL_MUSIC            3712
#define IDC_CREATEDISC_BUT_PLOOM_MUSIC          3713
#define IDC_CREATEDISC_STATIC_FP_VIDEO          3718
#define IDC_CREATEDISC_STATIC_PLAYBACK_MODE     11734
#define IDC_CREATEDISC_BUT_FIRST_PLAY_VIDEO     4005
#define IDC_CREATEDISC_BUT_DEL_FP_VIDEO         3715
#define IDC_CREATEDISC_BUT_PLAY_FP_VIDEO        3716
#define IDC_CREATEDISC_EDIT_BG_MUSIC            5397
#define IDC_CREATEDISC_EDIT_FP_VIDEO            5396
#define IDC_CREATEDISC_EDIT_PLAYBACK_MODE       11735
#define IDC_CREATEDISC_BUT_PLAYBACK_MODE        11736
// qsm_tooltips.xml: the community room's template tooltip (title, type and count lines, the five
// stars left to right, the link to the template's page).
#define IDC_QS_TOOLTIPS_LINK                16215
#define IDC_QS_TOOLTIPS_STATIC_TYPE         16216
#define IDC_QS_TOOLTIPS_STATIC_TITLE        16266
#define IDC_QS_TOOLTIPS_STATIC_COUNT        16267
#define IDC_QS_TOOLTIPS_STATIC_STAR_1       16271
#define IDC_QS_TOOLTIPS_STATIC_STAR_2       16272
#define IDC_QS_TOOLTIPS_STATIC_STAR_3       16273
#define IDC_QS_TOOLTIPS_STATIC_STAR_4       16274
#define IDC_QS_TOOLTIPS_STATIC_STAR_5       16275

// quillshare_panel.xml: the community room's controls (its scroll bar is ROOMSCROLLBAR, its list
// 16210 is made by the room base).
#define IDC_QSROOM_BUTTON_SEARCH                    16201
#define IDC_QSROOM_EDIT_SEARCH_TAG                  16202
#define IDC_QSROOM_BUTTON_SIGNIN                    16206
#define IDC_QSROOM_BUTTON_SIGNUP                    16207
#define IDC_QSROOM_COMBO_CATEGROY1                  16257
#define IDC_QSROOM_COMBO_CATEGROY2                  16258
#define IDC_QSROOM_COMBO_CATEGROY3                  16259
#define IDC_QSROOM_STATIC_LOGOUT_TABUNDERLINE       16310
#define IDC_QSROOM_STATIC_TABUNDERLINE              16311
#define IDC_QSROOM_STATIC_TABLINE                   16312
#define IDC_QSROOM_STATIC_RANKTOP_MENUS             16313
#define IDC_QSROOM_STATIC_GET_MORE                  16342
#define IDC_QSROOM_STATIC_COMMERCIAL                16820
#define IDC_QSROOM_STATIC_NOTLOGIN_INFORMATION      16821
#define IDC_QSROOM_STATIC_OFFLINE                   16823

// skin_Loading_Page.xml: no controls (the wait animation's frames and rectangle only).
// upload_sheet_wizardbase_dlg.xml: the upload wizard's buttons.
#define IDC_UPLOAD_BTN_NEXT                     5293
#define IDC_UPLOAD_BTN_PREVIOUS                 5294
#define IDC_UPLOAD_BTN_CANCEL                   5295
#define IDC_UPLOAD_BTN_HOME                     5415
// upload_step1_wizardbase_dlg.xml: the wizard's sign-in page.
#define IDC_UPLOAD_LOGIN_STATIC_SUBTITLE1       5773
#define IDC_UPLOAD_LOGIN_STATIC_SUBTITLE2       5774
#define IDC_UPLOAD_LOGIN_STATIC_INSTRUCTION     5775
#define IDC_UPLOAD_LOGIN_STATIC_USERNAME        5776
#define IDC_UPLOAD_LOGIN_STATIC_PASSWORD        5777
#define IDC_UPLOAD_LOGIN_EDIT_USERNAME          5778
#define IDC_UPLOAD_LOGIN_EDIT_PASSWORD          5779
#define IDC_UPLOAD_LOGIN_BTN_GETACCOUNT         11236
#define IDC_UPLOAD_LOGIN_STATIC_FORGETPASSWORD  11237
#define IDC_UPLOAD_LOGIN_CHECK_AUTOLOGIN        11238
// upload_step4_wizardbase_dlg.xml: the wizard's uploading page.
#define IDC_UPLOAD_UPLOADING_STATIC_SUBTITLE1   5795
#define IDC_UPLOAD_UPLOADING_STATIC_PERCENT     5796
#define IDC_UPLOAD_UPLOADING_STATIC_NOTE        5407
// skin_QSLoginPage.xml: the community's sign-in dialog.
#define IDC_QSLOGIN_BTN_GETACCOUNT              11197
#define IDC_QSLOGIN_EDIT_EMAIL                  11198
#define IDC_QSLOGIN_STATIC_WELCOME              11199
#define IDC_QSLOGIN_CHECK_AUTOLOGIN             11200
#define IDC_QSLOGIN_EDIT_PASSWORD               11201
#define IDC_QSLOGIN_STATIC_EMAIL                11202
#define IDC_QSLOGIN_STATIC_PASSWORD             11203
#define IDC_QSLOGIN_CHECK_ALLOWINFO             11204
#define IDC_QSLOGIN_STATIC_ALLOW                11205
#define IDC_QSLOGIN_STATIC_UNCHECK              11206
#define IDC_QSLOGIN_STATIC_SIGNIN               16319
#define IDC_QSLOGIN_STATIC_AUTOLOGIN            16320
#define IDC_QSLOGIN_STATIC_FORGETPASSWORD       16321
#define IDC_QSLOGIN_STATIC_PRIVACY              16322
#define IDC_QSLOGIN_STATIC_GETINFO              16323
#define IDC_QSLOGIN_BTN_OK                      16324
#define IDC_QSLOGIN_BTN_CANCEL                  16325
