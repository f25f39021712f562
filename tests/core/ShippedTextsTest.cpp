// The English language files the module ships parse and hold the texts the module asks for.
#include "core/LangStringTable.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <regex>
#include <string>

namespace {

// Wine shows the build machine's root as drive Z:.
std::wstring LanguageFolder() {
    // RF_LANGUAGE_DIR comes from the build as a path with forward slashes. Putting the drive in
    // front and turning the slashes round makes a Windows path: /src/lang/ would become
    // Z:\src\lang\.
    std::wstring path = L"Z:";
    // Each char is widened by itself, which keeps the path right as long as it is plain ASCII.
    for (const char* p = RF_LANGUAGE_DIR; *p; ++p) path += *p == '/' ? L'\\' : static_cast<wchar_t>(*p);
    return path;
}

// Loads the table from the shipped folder and looks up each id in turn. An id that comes back as
// its own text counts as missing, so the test proves that an entry exists but says nothing about
// its wording.
TEST(ShippedTexts, EveryTextTheModuleAsksForIsThere) {
    // One table serves both loops: the texts are asked for with GetString and the error texts with
    // GetErrorString.
    CLangStringTable table(LanguageFolder().c_str(), 0);
    // Grouped by the part of the module that shows the text; a new text belongs in the group of
    // its page. Some ids, such as IDS_STATIC_APPLY, stand in two groups because two parts use
    // them, and the second lookup does no harm. The spelling has to match the language files
    // letter for letter, so an odd one such as IDS_FODLER_BURN_ABORT_CONFIRM must not be tidied up
    // here alone: that would ask for a different id.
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
        // The disc-settings page.
        L"IDS_DISCSETTING_DISCFORMAT", L"IDS_DISCSETTING_DISCFORMAT_DESC", L"IDS_TOOLTIP_BTN_VCD",
        L"IDS_TOOLTIP_BTN_DVD", L"IDS_TOOLTIP_BTN_BD", L"IDS_TOOLTIP_BTN_AVCHD", L"IDS_TOOLTIP_BTN_AVREC",
        L"IDS_TOOLTIP_BTN_DIVX", L"IDS_DISCSETTING_AV_SETTINGS", L"IDS_DISCSETTING_RECORD_FORMAT",
        L"IDS_DISCSETTING_ENCODER_QUALITY", L"IDS_DISCSETTING_ENCODER_AUDIO", L"IDS_TOOLTIP_CHECKBOX_QVVS",
        L"IDS_QVVSSETTINGDLGSTATIC_QVVS", L"IDS_QVVSSETTINGDLGSTATIC_LIVINGROOM",
        L"IDS_QVVSSETTINGDLGSTATIC_THEATER", L"IDS_QVVSSETTINGDLGSTATIC_STADIUM", L"IDS_TOOLTIP_RADIO_LIVEINGROOM",
        L"IDS_TOOLTIP_RADIO_THEATER", L"IDS_TOOLTIP_RADIO_STADIUM", L"IDS_ASPECT_NORMAL", L"IDS_ASPECT_WIDE",
        L"IDS_TYPE_MPEG1", L"IDS_TYPE_DIVX", L"IDS_TYPE_MPEG2", L"IDS_TYPE_H264", L"IDS_HQ", L"IDS_SP", L"IDS_LP",
        L"IDS_AUTO", L"IDS_SD_PAL", L"IDS_SD_NTSC", L"IDS_HD_1440", L"IDS_HD", L"IDS_HD_1440_HI_BITRATE",
        L"IDS_HD_HI_BITRATE", L"IDS_HD_1080P", L"IDS_HD_720P", L"IDS_LPCM", L"IDS_AC3", L"IDS_CD_WRITABLE",
        L"IDS_SD_CARD", L"IDS_UNIT_CHANNELS", L"IDS_VCD", L"IDS_SVCD", L"IDS_DIVX_DISC", L"IDS_DVD", L"IDS_DVDPVR",
        L"IDS_DVDMVR", L"IDS_BDAV", L"IDS_BDMV", L"IDS_AVCHD", L"IDS_AVCREC", L"IDS_NA",
        // The disc-settings page's changes.
        L"IDS_WARNING_SELECT_ONLY_NOT_SUPPORT", L"IDS_SUBTITLE_SUPPORT", L"IDS_CHECK_ZEPHRADATA_CAPTION",
        L"IDS_UPDATING_DATA_TITLEPROFILE_CAPTION", L"IDS_UPDATING_MENUPAGES_CAPTION",
        // The template library view.
        L"IDS_TEMPLATE_NAME_ALL", L"IDS_STATIC_NEWTOPIC", L"IDS_INVALID_TOPICNAME", L"IDS_REMOVETOPIC",
        L"IDS_REMOVETEMPLATE", L"IDS_CMD_RENAMEFOLDER", L"IDS_TOOLTIP_CREATEDISC_SHOW_MENUTOPIC",
        L"IDS_TOOLTIP_CREATEDISC_ADD_TOPIC", L"IDS_TOOLTIP_CREATEDISC_DEL_TOPIC",
        // The title list, its items and its chapter strip.
        L"IDS_INDEXED_TITLE_FORMAT", L"IDS_STATIC_EMPTY_CONTENT_TIP", L"IDS_STATIC_SHOW_CHAPTER",
        L"IDS_STATIC_HIDE_CHAPTER", L"IDS_STATIC_BTN_ARRANGE_PHOTO", L"IDS_TOOLTIP_NAV_PLAY", L"IDS_TOOLTIP_DEL",
        L"IDS_TOOLTIP_EDIT", L"IDS_TOOLTIP_SETCHAPTER", L"IDS_TOOLTIP_GOHEAD", L"IDS_TOOLTIP_PREVIOUS",
        L"IDS_TOOLTIP_NEXT", L"IDS_TOOLTIP_GOTAIL", L"IDS_TOOLTIP_SWITCH",
        // The burn dialog.
        L"IDS_CAPTION_BURN_DLG", L"IDS_BUTTON_BURN_START", L"IDS_TOOLTIP_CONFIGURE_DRIVE",
        L"IDS_TOOLTIP_ERASE_DISC", L"IDS_TOOLTIP_BROWSE", L"IDS_TOOLTIP_CHECK_BURN_TO_DISC",
        L"IDS_TOOLTIP_CHECK_BURN_TO_FOLDER", L"IDS_TOOLTIP_X_V_COLOR", L"IDS_TOOLTIP_HW_TRANSCODE",
        L"IDS_STATIC_CUR_DRIVE", L"IDS_STATIC_DISC_VOLUME", L"IDS_STATIC_FINAL_OUTPUT", L"IDS_STATIC_BURN_DISC",
        L"IDS_STATIC_NUM_COPY", L"IDS_STATIC_CREATE_FOLDER", L"IDS_STATIC_FOLDER_DIR",
        L"IDS_STATIC_AVAILABLE_SPACE", L"IDS_STATIC_REQUIRED_SPACE", L"IDS_STATIC_X_V_COLOR",
        L"IDS_STATIC_HW_TRANSCODE", L"IDS_WARN_NOSUPPORT_HWENCODER", L"IDS_INVALID_DVDFOLDER",
        L"IDS_DVDMENU_EXCEEDSIZE", L"IDS_BURN_SLIDESHOWEXCEEDDISCSIZE", L"IDS_BURN_CONFIRMDELETE",
        L"IDS_CREATE_DVDFOLDER_PATH", L"IDS_BURN_EXCEED_DISCSPACE", L"IDS_BURN_FAILED_EMPTY_FOLDER",
        L"IDS_BURN_FOLDER_SPACE_NOT_ENOUGH", L"IDS_BURN_HD_EXCEEDBTNPERPAGE", L"IDS_BURN_ALLOWOVERBURN",
        // The burn checks.
        L"IDS_BURN_EXCEED_FILESYSTEM", L"IDS_BURN_DRIVELOCKED", L"IDS_CHANGE_DISC", L"IDS_DISC_NOT_SUPPORT",
        L"IDS_DISC_NOT_VCD", L"IDS_DISC_NOT_DVD", L"IDS_DISC_NOT_BLANK", L"IDS_DISC_NOT_ERASEABLE",
        L"IDS_FREE_DISCSPACE",
        // The full-screen previews' control bar.
        L"IDS_TOOLTIP_NAV_PAUSE", L"IDS_TOOLTIP_NAV_STOP", L"IDS_TOOLTIP_NAV_PRE_CHAPTER",
        L"IDS_TOOLTIP_NAV_NEXT_CHAPTER", L"IDS_TOOLTIP_NAV_F_FORWARD", L"IDS_TOOLTIP_NAV_VOLUME_MUTE",
        L"IDS_TOOLTIP_NAV_VOLUME_PLAYBACK", L"IDS_TOOLTIP_SET_TITLE_THUMBNAIL", L"IDS_TOOLTIP_CLOSE",
        // The menu page.
        L"IDS_TEMPLATE_NAME_CUSTOM", L"IDS_TEMPLATE_NAME_DOWNLOAD", L"IDS_MENULESS", L"IDS_STATIC_MODIFYMENU",
        L"IDS_RESET_MENULIB", L"IDS_STATIC_APPLY", L"IDS_STATIC_APPLY_ALL_PAGE", L"IDS_CREATE_NEW_MENU",
        L"IDS_TOOLTIP_CREATE_NEW_MENU", L"IDS_TOOLTIP_LIBRARY_BUTTONGOWEB", L"IDS_TOOLTIP_LIBRARY_BUTTONSHAREWEB",
        L"IDS_TOOLTIP_CREATEDISC_IMPORT_MENU", L"IDS_TOOLTIP_CREATEDISC_MENU_OPTION", L"IDS_STATIC_MENU_STRUCTURE",
        L"IDS_TOOLTIP_BTN_MENU_STRUCTURE", L"IDS_TOOLTIP_CREATEDISC_SETTHUMBINDEX", L"IDS_ADD_ThumbIndex",
        L"IDS_STATIC_BTNPERPAGE", L"IDS_TOOLTIP_MENU_BTN_PER_PAGE", L"IDS_MSG_CAPTION_ERROR",
        L"IDS_UPLOADQS_FORMAT_WARN", L"IDC_LIBRARY_BUTTON_QSROOM_BACK",
        // The template lists and the template preview.
        L"IDS_INDEXED_TEMPLATE_FORMAT", L"IDS_STATIC_ROOT_MENU", L"IDS_STATIC_TITLES_CHAPTERS",
        L"IDS_TOOLTIP_APPLY_MENU_TO_ALL", L"IDS_TOOLTIP_MODIFY_MENU", L"IDS_TOOLTIP_APPLY_MENU", L"IDS_TOOLTIP_CANCEL",
        // The burn run.
        L"IDS_BURN_SUCCESS", L"IDS_BURN_ABORT", L"IDS_BUTTON_BURN_AGAIN", L"IDS_CLOSE",
        // The composer room's information tips.
        L"IDS_PLOOMCOMPOSERLIB_NAME", L"IDS_PLOOMCOMPOSERLIB_STYLE", L"IDS_PLOOMCOMPOSERLIB_TITLE",
        // The menu background-music dialog.
        L"IDS_CAPTION_MENUMUSIC_DIALOG", L"IDS_STATIC_APPLY_ALL_MENU", L"IDS_STATIC_APPLY",
        L"IDS_TOOLTIP_BTN_IMPORT_BGMUSIC", L"IDS_TOOLTIP_NAV_PAUSE", L"IDS_TOOLTIP_NAV_STOP", L"IDS_STATIC_FADE_IN",
        L"IDS_STATIC_FADE_OUT", L"IDS_STATIC_AUTO_REPEAT", L"IDS_STATIC_BEGIN", L"IDS_STATIC_END",
        L"IDS_STATIC_DURATION", L"IDS_STATIC_AUDIO_DURATION", L"IDS_AUT_AUDIOEXT", L"IDS_BGM",
        L"IDS_MSG_CAPTION_ERROR",
        // The import page and the installation of template packages.
        L"IDS_ADDVIDEOS", L"IDS_TOOLTIP_BTN_IMPORT_VIDEOS", L"IDS_TOOLTIP_BTN_IMPORT_PROJECTS",
        L"IDS_CHECK_ZEPHRADATA_CAPTION", L"IDS_INSTALL_QSMMENU_CAPTION", L"IDS_EXTRACTING_QSMMENU_CAPTION",
        L"IDS_STATIC_TITLE_IMPORT_SUB",
        // The automatic-music dialog.
        L"IDS_CAPTION_PLOOMMUSIC_DIALOG", L"IDS_PLOOM_MUSIC_STEP_STYLE", L"IDS_PLOOM_MUSIC_STEP_SONG",
        L"IDS_PLOOM_MUSIC_STEP_VARIATION", L"IDC_BUTTON_LIBRARY_PURCHASE", L"IDC_TOOLTIP_SMARTSOUND_PURCHASE",
        L"IDS_PROPERTY_SMARTSOUND", L"IDC_TOOLTIP_SMARTSOUND_PROPERTY", L"IDS_TOOLTIP_PLOOMMUSIC_PROPERTIES",
        L"IDS_SMARTSOUND_PURCHASE_WARNING", L"IDS_PLOOMMUSIC_RENDER_FAILED",
        // The import page's title actions and the title-list rebuild.
        L"IDS_EDITALBUM_TRANSFORM_TO_VIDEO", L"IDS_CAPTION_TRANSFORMATION", L"IDC_TITLENAME_DEFAULT",
    };
    // EXPECT rather than ASSERT inside, so one run lists all the missing ids instead of ending at
    // the first.
    for (const wchar_t* id : ids) {
        // The trace takes narrow text, so the wide id is turned into a printable form first.
        SCOPED_TRACE(::testing::PrintToString(std::wstring(id)));
        // Wrapping the id in a wstring compares the characters; two bare pointers would be
        // compared by address and would differ even for equal text.
        EXPECT_NE(std::wstring(id), table.GetString(id)) << "no text";
    }
    // Error texts have keys of another form, a small e followed by eight hexadecimal digits in
    // capitals, and are looked up by their own method.
    const wchar_t* const keys[] = {L"e8000FFFF", L"eC0030011", L"eC0040007", L"eEB020081", L"eEB020882", L"eEB020A06"};
    for (const wchar_t* key : keys) {
        SCOPED_TRACE(::testing::PrintToString(std::wstring(key)));
        // The same sign of a missing entry as above: the key itself comes back.
        EXPECT_NE(std::wstring(key), table.GetErrorString(key)) << "no error text";
    }
}

// Pages add their texts to the same files side by side: an id given twice keeps only one of its
// texts, and which one depends on the reader, so every id stands once in the whole language.
TEST(ShippedTexts, NoIdStandsTwice) {
    // The search pattern and the file names are appended directly, so this relies on the path
    // ending in a backslash. Without it, "*.xml" would be joined to the folder's name and the
    // search would look in the parent folder.
    const std::wstring folder = LanguageFolder();  // the ENU folder, with its separator
    WIN32_FIND_DATAW found;
    // This call already delivers the first file in found, which is why the loop below tests for
    // the next one at its end and not at its start.
    HANDLE find = ::FindFirstFileW((folder + L"*.xml").c_str(), &found);
    // A folder without a match also gives INVALID_HANDLE_VALUE. The test has to end here then,
    // because the loop body would read a file name that was never filled in.
    ASSERT_NE(INVALID_HANDLE_VALUE, find);
    // Maps each id to the file where it was first seen. It lives outside the loop, so an id is
    // caught whether it comes again in the same file or in another one.
    std::map<std::string, std::wstring> firstFile;
    int files = 0;
    do {
        // Fresh for each file, so the ids of an earlier file are not scanned a second time.
        std::string text;
        // Read as raw bytes with no decoding. The ids are plain ASCII, so they can be matched
        // without knowing how the texts between them read.
        HANDLE file = ::CreateFileW((folder + found.cFileName).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, file) << ::testing::PrintToString(std::wstring(found.cFileName));
        // Files longer than the block are put together piece by piece. At the end of a file
        // ReadFile succeeds with zero bytes, so the loop needs the test on got as well as the one
        // on the result.
        char block[65536];
        DWORD got = 0;
        while (::ReadFile(file, block, sizeof(block), &got, nullptr) && got > 0) text.append(block, got);
        ::CloseHandle(file);
        ++files;
        // Each text is an element "<ID>" opened at the start of a line, its id in capitals.
        const std::regex opening(R"((^|\n)[ \t]*<([A-Z][A-Za-z0-9_]*)>)");
        // The iterator keeps a pointer to the expression and positions inside text, so opening has
        // to be a named object and text must stay unchanged until the loop is done.
        for (auto it = std::sregex_iterator(text.begin(), text.end(), opening); it != std::sregex_iterator(); ++it) {
            // Group 1 is the line start; group 2 is the id without its brackets.
            const std::string id = (*it)[2];
            // emplace does not overwrite: for an id already in the map, fresh is false and place
            // points to the earlier entry, which still names the first file. The name is copied
            // into a wstring, so it stays valid when the search refills found.
            auto [place, fresh] = firstFile.emplace(id, found.cFileName);
            // Goes on after a repeat, so one run shows them all. When both places are in one file,
            // the message names that file twice.
            EXPECT_TRUE(fresh) << id << " stands again in " << ::testing::PrintToString(std::wstring(found.cFileName))
                               << " (first in " << ::testing::PrintToString(place->second) << ")";
        }
    } while (::FindNextFileW(find, &found));
    ::FindClose(find);
    // Guards against passing with nothing checked: a folder with a single file would hardly test
    // ids written side by side in several files.
    EXPECT_GE(files, 2);
    // The map counts different ids, so a pattern that no longer fits the way the files are written
    // fails here, although it would find no repeats.
    EXPECT_GT(firstFile.size(), 100u);
}

}  // namespace
