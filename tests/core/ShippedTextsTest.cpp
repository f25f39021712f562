// The English language files the module ships parse and hold the texts the module asks for.
#include "core/LangStringTable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Wine shows the build machine's root as drive Z:.
std::wstring LanguageFolder() {
    std::wstring path = L"Z:";
    for (const char* p = RF_LANGUAGE_DIR; *p; ++p) path += *p == '/' ? L'\\' : static_cast<wchar_t>(*p);
    return path;
}

TEST(ShippedTexts, EveryTextTheModuleAsksForIsThere) {
    CLangStringTable table(LanguageFolder().c_str(), 0);
    const wchar_t* const ids[] = {
        L"IDS_YES", L"IDS_NO", L"IDS_UNIT_BYTE", L"IDS_UNIT_KB", L"IDS_UNIT_MB", L"IDS_UNIT_GB",
        L"IDS_IMAGEFILES", L"IDS_VIDEOFILES",
        L"IDS_TOLVEN_E_GENERAL", L"IDS_QUARLEN_E_GENERAL", L"IDS_PELLICK_E_GENERAL", L"IDS_DROVAN_E_GENERAL",
        L"IDS_MIRKEL_E_GENERAL", L"IDS_SOLVIK_E_GENERAL", L"IDS_ZOBBIN_E_GENERAL", L"IDS_HESTLE_E_GENERAL",
        L"IDS_WINTOCK_E_GENERAL", L"IDS_CALLOM_E_GENERAL", L"IDS_FENDRIL_E_GENERAL", L"IDS_GOSTREL_E_GENERAL",
        L"IDS_NARBECK_E_GENERAL", L"IDS_YARROK_E_GENERAL",
        L"IDS_INITKvn_WAIT_WNDREADY", L"IDS_INITKvn_WAIT_DATAREADY", L"IDS_BURN_FAIL",
        L"IDS_IMPORT_FILEFORMAT_ERROR", L"IDS_STATIC_NAME", L"IDS_STATIC_LENGTH", L"IDS_STATIC_TYPE",
        L"IDS_TYPE_VIDEO", L"IDS_TYPE_DISC", L"IDS_TYPE_SLIDESHOW",
        L"IDC_BUTTON_IGNORE", L"IDC_BUTTON_BROWSE", L"IDC_BUTTON_IGNOREALL",
        // The authoring panel's page tabs.
        L"IDS_STATIC_CONTENT_PAGE", L"IDS_TOOLTIP_CONTENT_PAGE", L"IDS_STATIC_MENU_PAGE", L"IDS_TOOLTIP_MENU_PAGE",
        L"IDS_STATIC_DISCSETTING_PAGE", L"IDS_TOOLTIP_DISCSETTING_PAGE",
        // The template library.
        L"IDS_TOOLTIP_TEMPLATEITEM_DOWNLOAD",
        // The progress dialogs, the burn progress dialogs and the shut-down countdown.
        L"IDS_CAPTION_BURN_PROGRESS_DLG", L"IDS_STATIC_AUTHOR_PROGRESS", L"IDS_STATIC_BURN_PROGRESS",
        L"IDS_STATIC_REMAINING_TIME", L"IDS_STATIC_ELAPSED_TIME", L"IDS_STATIC_CHECK_SHUTDOWN", L"IDS_BURN_ABORT_CONFIRM",
        L"IDS_FODLER_BURN_ABORT_CONFIRM", L"IDS_CAPTION_AUTO_SHUTDOWN_COUNTDOWN_DLG", L"IDS_SHUTDOWN_DLG_DESC",
        L"IDS_STATIC_SECONDS", L"IDS_SHUTDOWN_DLG_SHUTDOWN_NOW", L"IDS_SHUTDOWN_DLG_SHUTDOWN_CANCEL",
        // The recorder configuration and the erase dialog.
        L"IDS_OK", L"IDS_CANCEL", L"IDS_PRODUCT_NAME", L"IDS_CAPTION_BURN_CONFIG_DLG", L"IDS_CAPTION_ERASE_DLG",
        L"IDS_STATIC_REC_DRIVE", L"IDS_STATIC_REC_SPEED", L"IDS_STATIC_DISC_INFO", L"IDS_STATIC_BURNPROOF",
        L"IDS_TOOLTIP_CHECK_BURNPROOF", L"IDS_STATIC_ERASE_METHOD", L"IDS_ERASE_QUICK", L"IDS_ERASE_FULL",
        L"IDS_TOOLTIP_QUICK_ERASE", L"IDS_TOOLTIP_FULL_ERASE", L"IDS_TOOLTIP_BTN_REFRESH_DISC",
        L"IDS_TOOLTIP_BTN_EJECT", L"IDS_STATIC_PROGRESS", L"IDS_DRIVE_NOT_READY", L"IDS_STATIC_STATUS_BLANK",
        L"IDS_STATIC_STATUS_ERASABLE", L"IDS_STATIC_STATUS_NOT_ERASABLE", L"IDS_STATIC_STATUS_ERASING",
        L"IDS_ERASE_SUCCESS", L"IDS_ERASE_FAIL", L"IDS_REMOVABLE_DRIVE_UNDEFINED_LABELNAME",
        // The template library view.
        L"IDS_TEMPLATE_NAME_ALL", L"IDS_STATIC_NEWTOPIC", L"IDS_INVALID_TOPICNAME", L"IDS_REMOVETOPIC",
        L"IDS_REMOVETEMPLATE", L"IDS_CMD_RENAMEFOLDER", L"IDS_TOOLTIP_CREATEDISC_SHOW_MENUTOPIC",
        L"IDS_TOOLTIP_CREATEDISC_ADD_TOPIC", L"IDS_TOOLTIP_CREATEDISC_DEL_TOPIC",
        // The title list, its items and its chapter strip.
        L"IDS_INDEXED_TITLE_FORMAT", L"IDS_STATIC_EMPTY_CONTENT_TIP", L"IDS_STATIC_SHOW_CHAPTER",
        L"IDS_STATIC_HIDE_CHAPTER", L"IDS_STATIC_BTN_ARRANGE_PHOTO", L"IDS_TOOLTIP_NAV_PLAY", L"IDS_TOOLTIP_DEL",
        L"IDS_TOOLTIP_EDIT", L"IDS_TOOLTIP_SETCHAPTER", L"IDS_TOOLTIP_GOHEAD", L"IDS_TOOLTIP_PREVIOUS",
        L"IDS_TOOLTIP_NEXT", L"IDS_TOOLTIP_GOTAIL", L"IDS_TOOLTIP_SWITCH",
    };
    for (const wchar_t* id : ids) {
        SCOPED_TRACE(::testing::PrintToString(std::wstring(id)));
        EXPECT_NE(std::wstring(id), table.GetString(id)) << "no text";
    }
    const wchar_t* const keys[] = {L"e8000FFFF", L"eC0030011", L"eC0040007", L"eEB020081", L"eEB020882", L"eEB020A06"};
    for (const wchar_t* key : keys) {
        SCOPED_TRACE(::testing::PrintToString(std::wstring(key)));
        EXPECT_NE(std::wstring(key), table.GetErrorString(key)) << "no error text";
    }
}

}  // namespace
