// Numeric ids of the module's own resources (string table, dialogs, bitmaps, menus).
#pragma once

// Default UI font texts (res/uifont.rc): size in points and face, before and from Windows Vista.
#define IDS_UIFONT_FACE_PREVISTA        115
#define IDS_UIFONT_SIZE_PREVISTA        116
#define IDS_UIFONT_SIZE                 11157
#define IDS_UIFONT_FACE                 11158

// Shared helpers (res/helpers.rc). IDS_IMAGE_FILTER_EXTRA has no entry: it reads as empty.
#define IDS_IMAGE_FILTER_BMP            2879
#define IDS_IMAGE_FILTER_JPG            2880
#define IDS_IMAGE_FILTER_GIF            2881
#define IDS_IMAGE_FILTER_TIF            2882
#define IDS_IMAGE_FILTER_PNG            3930
#define IDS_IMAGE_FILTER_EXTRA          10530
#define IDS_NEED_WEB_BROWSER            16729

// Image-file patterns (res/fileutil.rc), one string each, in the order the extension list takes
// them; IDS_IMAGE_PATTERN_LAST has no entry.
#define IDS_IMAGE_PATTERN_BMP           2879
#define IDS_IMAGE_PATTERN_JPEG          2880
#define IDS_IMAGE_PATTERN_GIF           2881
#define IDS_IMAGE_PATTERN_TIFF          2882
#define IDS_IMAGE_PATTERN_PNG           3930
#define IDS_IMAGE_PATTERN_LAST          10530

// The skinned column header's sort triangles (res/listheader.rc): 9 x 5, 16 colours, black on
// white.
#define IDB_SORT_DOWN                   1253
#define IDB_SORT_UP                     1254

// Shared dialogs (res/shareddlgs.rc): file properties, missing clip, the skinned confirm question
// (its controls come from "confirm_dlg.xml"). Browse in the missing-clip dialog is IDOK.
#define IDD_CONFIRM                     320
#define IDD_FILE_PROPERTY               1222
#define IDD_MISSING_CLIP                1250
#define IDC_STATIC_PROPERTY_CAPTION1    2507
#define IDC_EDIT_PROPERTY_VALUE1        2478
#define IDC_STATIC_PROPERTY_CAPTION2    2511
#define IDC_EDIT_PROPERTY_VALUE2        2482
#define IDC_STATIC_PROPERTY_CAPTION3    2518
#define IDC_EDIT_PROPERTY_VALUE3        2480
#define IDC_STATIC_MISSING_CLIP         2497
#define IDC_BUTTON_IGNOREALL            4
#define IDC_BUTTON_IGNORE               5

// Progress dialogs (res/progressdlgs.rc): the generic one (its controls other than Cancel are
// hidden and drawn over), the one-bar one, the burn progress dialogs (controls from their
// layouts) and the shut-down countdown (controls from "skin_AutoShutDownCountDlg.xml").
#define IDD_PROGRESS                    302
#define IDD_KVN_PROGRESS                312
#define IDD_BURN_PROGRESS               318
#define IDD_AUTO_SHUTDOWN_COUNT         319
#define IDC_PROGRESS_BAR1               2009
#define IDC_PROGRESS_BAR2               2010
#define IDC_PROGRESS_TEXT1              2011
#define IDC_PROGRESS_TEXT2              2012
// The burn dialogs (res/burn.rc): recorder configuration and erasing; their controls come from
// "burn_cfg_dlg.xml" and "burn_erase_dlg.xml". IDS_ERASE_PROGRESS_LABEL has no entry: the erase
// read-out's label reads as empty.
#define IDD_BURN_CONFIG                 306
#define IDD_BURN_ERASE                  307
#define IDS_ERASE_PROGRESS_LABEL        11814
// The burn dialog (res/burndlg.rc); its controls come from "burn_dlg.xml".
#define IDD_BURN                        305

// The production summary (res/summary.rc); its controls come from "skin_AuthorSummaryDlg.xml".
// The strings carry the numbers of the labels they name (data/Skinpack/Resource.h), the caption's
// the dialog's.
#define IDD_AUTHOR_SUMMARY              4063
#define IDS_SUMMARY_CAPTION             4063
#define IDS_SUMMARY_SYS_INFO            4064
#define IDS_SUMMARY_USED_SPACE          4065
#define IDS_SUMMARY_FREE_SPACE          4067
#define IDS_SUMMARY_DRIVE               4069
#define IDS_SUMMARY_SPEED               4071
#define IDS_SUMMARY_WORK_DIR            4073
#define IDS_SUMMARY_CAPACITY            4077
#define IDS_SUMMARY_PRODUCT_INFO        4079
#define IDS_SUMMARY_PROFILE             4080
#define IDS_SUMMARY_SIZE                4082
#define IDS_SUMMARY_DURATION            4084
#define IDS_SUMMARY_NUM_CHAPTER         4088
#define IDS_SUMMARY_NUM_PAGE            4090
#define IDS_SUMMARY_BITRATE             1380
#define IDS_SUMMARY_RESOLUTION          1382

// The SmartSound proxy (res/audio.rc): the UI language code it hands the agent.
#define IDS_SMARTSOUND_LANGUAGE         3927

// The volume pop-up (res/audio.rc); its slider is made by the dialog.
#define IDD_VOLUME_POPUP                1256

// The full-screen previews' control bar (panels/display/PlaybackPanel.h) is made on the one-bar
// progress dialog's template, a popup without controls, and strips its caption and frame.
#define IDD_PLAYBACK_PANEL              IDD_KVN_PROGRESS
// The composer room (res/composer.rc): the picture of a report-view row (80 x 20). The column
// heading's string has no entry: the column is headed by nothing.
#define IDB_COMPOSER_REPORT_ICON        15
#define IDS_COMPOSER_COLUMN_HEADING     3909

// The menu background-music dialog (res/menumusic.rc); its controls come from "menu_music_dlg.xml".
#define IDD_MENU_MUSIC                  4286

// The automatic-music dialog (res/ploommusic.rc); its controls come from "ploom_music_dlg.xml".
// The captions of a variation's properties.
#define IDD_PLOOM_MUSIC                       4231
#define IDS_PLOOMMUSIC_PROPERTY_STYLE         3922
#define IDS_PLOOMMUSIC_PROPERTY_TITLE         3923
#define IDS_PLOOMMUSIC_PROPERTY_LIBRARY       3924
#define IDS_PLOOMMUSIC_PROPERTY_INFORMATION   3925

// The template community (res/community.rc): the picture-in-picture template types (the upload
// wizard's type list and the tooltip's type line; three distinct texts, so the list and its
// PIPtype mapping agree) and the particle kind.
#define IDS_PIPTYPE_1                   11310
#define IDS_PIPTYPE_2                   11311
#define IDS_PIPTYPE_3                   11312
#define IDS_TEMPLATE_KIND_PARTICLE      16123
// The upload wizard (res/upload.rc): the sheet (5374; 5108 the stand-alone run's) and its five
// pages; every control comes from the layouts "upload_sheet_wizardbase_dlg.xml" and
// "upload_step1_wizardbase_dlg.xml" to "upload_step5_wizardbase_dlg.xml".
#define IDD_UPLOAD_SHEET                5374
#define IDD_UPLOAD_SHEET_STANDALONE     5108
#define IDD_UPLOAD_LOGIN                5802
#define IDD_UPLOAD_TEMPLATE             5803
#define IDD_UPLOAD_COPYRIGHT            5804
#define IDD_UPLOAD_UPLOADING            5805
#define IDD_UPLOAD_FINISHED             5806
// The uploading page's statics start with these texts (res/upload.rc), under their control ids.
#define IDS_UPLOAD_UPLOADING_STEP       5795
#define IDS_UPLOAD_UPLOADING_CONNECTING 5796
// The import page's updates after an import (res/importvideos.rc): the missing-clip dialog's
// message for a missing first-play video or menu music.
#define IDS_MISSING_FILE_MESSAGE        2671

// The display panel's align-all popup (res/displaypanel.rc): sub-menu 2 holds the commands
// 32796 to 32801 at positions 0, 1, 2, 4, 5, 6; the panel puts in the language texts.
#define IDR_MENU_ALIGNALL               10565
// Sub-menu 1 of the same menu is the community room's apply menu: apply to the current menu page
// and apply to all pages; the room puts in the language texts.
#define ID_QSROOM_APPLY                 1000
#define ID_QSROOM_APPLY_ALL             1001
// The full-screen title and disc previews (res/previews.rc): a popup without caption or controls.
#define IDD_FULLSCREEN_PREVIEW          317
// The community's sign-in dialog (res/qslogin.rc): a pop-up whose controls come from the layout
// "skin_QSLoginPage.xml".
#define IDD_QSLOGIN                     11247
// The playback-mode dialog (res/playback.rc); its controls come from "playback_dlg.xml".
#define IDD_PLAYBACK_MODE               311
