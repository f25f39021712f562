// Fixed-size records exchanged with the host's authoring engine. They are byte layouts shared
// with the engine: sizes and offsets are pinned by static_asserts, the engine's own areas are
// byte arrays named after their offset, and a record read, changed in its named fields and written
// back keeps every other byte.
//
// Every constructor zero-fills its record before it sets the values it names, so no indeterminate
// byte ever crosses to the engine; callers that read a record from the engine may still zero it
// again, which changes nothing.
#pragma once

#include "platform/skinplan/MenuMusicInfo.h"
#include <windows.h>

#include <cstddef>
#include <cstring>
#include <type_traits>

namespace rf {
// Zeroes a whole record, as callers do before the engine fills one. A plain memset on these
// records draws -Wclass-memaccess, as they have constructors.
template <class T> inline void ZeroRecord(T* record) noexcept {
    static_assert(std::is_trivially_copyable_v<T>, "records only");
    std::memset(static_cast<void*>(record), 0, sizeof(T));
}
}  // namespace rf

// The project's and each title's video format (208 bytes).
struct VideoFormat {
    BYTE engine0[16];
    DWORD dwVideoBitRate;     // bit/s
    DWORD dwMinVideoBitRate;  // bit/s, 0 = none
    DWORD dwMaxVideoBitRate;  // bit/s, 0 = none
    DWORD dwWidth;
    DWORD dwHeight;
    float fltFrameRate;       // 23.976 for the 23.976 formats
    BYTE bFlag40;
    BYTE engine41[95];
    DWORD dwAudioBitRate;     // kbit/s
    DWORD dwEncoderSetting;
    BYTE engine144[24];
    DWORD dwVideoQuality;     // VIDEOQUALITY
    DWORD dwResolution;       // ResolutionCode, never 3 from the module
    DWORD dwAudioType;        // engine AUDIOTYPE
    DWORD dwAudioChannels;    // 2 or 6
    DWORD dwAspect;           // 0 4:3, 1 16:9
    DWORD dwVideoCodec;       // VideoCodecCode
    BYTE engine192[4];
    DWORD dwTitleFlag;        // 1 when the title's TitleInfo::nTitleFlag is 1
    DWORD dwVirtualSpeaker;   // 0 off, else room + 1
    LONG nFormatState;        // -1, or 0 for the 23.976 formats

    VideoFormat() noexcept {
        rf::ZeroRecord(this);
        bFlag40 = 0;
        nFormatState = -1;
    }
};
static_assert(sizeof(VideoFormat) == 208, "VideoFormat");
static_assert(offsetof(VideoFormat, dwVideoBitRate) == 16 && offsetof(VideoFormat, dwMinVideoBitRate) == 20 &&
              offsetof(VideoFormat, dwMaxVideoBitRate) == 24 && offsetof(VideoFormat, dwWidth) == 28 &&
              offsetof(VideoFormat, dwHeight) == 32 && offsetof(VideoFormat, fltFrameRate) == 36 &&
              offsetof(VideoFormat, bFlag40) == 40, "VideoFormat picture words");
static_assert(offsetof(VideoFormat, dwAudioBitRate) == 136 && offsetof(VideoFormat, dwEncoderSetting) == 140 &&
              offsetof(VideoFormat, dwVideoQuality) == 168 && offsetof(VideoFormat, dwResolution) == 172 &&
              offsetof(VideoFormat, dwAudioType) == 176 && offsetof(VideoFormat, dwAudioChannels) == 180 &&
              offsetof(VideoFormat, dwAspect) == 184 && offsetof(VideoFormat, dwVideoCodec) == 188 &&
              offsetof(VideoFormat, dwTitleFlag) == 196 && offsetof(VideoFormat, dwVirtualSpeaker) == 200 &&
              offsetof(VideoFormat, nFormatState) == 204, "VideoFormat coding words");

// A title's description (592 bytes); title -2 is the first-play video.
struct TitleInfo {
    WCHAR wszName[MAX_PATH];
    DWORD dwKind;             // title kind; 2 = photo slide show
    DWORD dwSourceWidth;      // 352 marks a half-D1 title
    DWORD dwSourceHeight;
    BYTE engine532[4];
    LONGLONG llDuration;      // 100-ns units
    BYTE engine544[8];
    BYTE engine552[8];
    DWORD dwEngine560;
    DWORD dwEngine564;
    DWORD dwEngine568;
    DWORD dwEngine572;
    DWORD dwAspect;           // 0 4:3, 1 16:9, written by the title runs
    DWORD dwWide;             // the engine's own: non-zero = the source is 16:9
    LONG nEngine584;
    LONG nTitleFlag;          // copied into VideoFormat::dwTitleFlag when it is 1

    TitleInfo() noexcept {
        rf::ZeroRecord(this);
        dwKind = 5;
        dwEngine572 = 64;
        nEngine584 = -1;
        nTitleFlag = -1;
    }
};
static_assert(sizeof(TitleInfo) == 592, "TitleInfo");
static_assert(offsetof(TitleInfo, dwKind) == 520 && offsetof(TitleInfo, dwSourceWidth) == 524 &&
              offsetof(TitleInfo, dwSourceHeight) == 528 && offsetof(TitleInfo, llDuration) == 536 &&
              offsetof(TitleInfo, engine544) == 544 && offsetof(TitleInfo, dwEngine560) == 560 &&
              offsetof(TitleInfo, dwEngine572) == 572 && offsetof(TitleInfo, dwAspect) == 576 &&
              offsetof(TitleInfo, dwWide) == 580 && offsetof(TitleInfo, nEngine584) == 584 &&
              offsetof(TitleInfo, nTitleFlag) == 588, "TitleInfo words");

// The burn job's record (1596 bytes), always changed read-modify-write.
struct BurnSettings {
    BYTE engine0[4];
    DWORD dwCreateFolder;     // 1 = write the disc structure to wszFolder
    DWORD dwBurnToDisc;       // 1 = burn to the selected recorder
    BYTE engine12[4];
    LONG nEngine16;
    DWORD dwCopies;           // 1 to 99
    WCHAR wszFolder[MAX_PATH];
    WCHAR wszPath544[MAX_PATH];
    WCHAR wszPath1064[MAX_PATH];
    BYTE engine1584[8];
    DWORD dwFlags;            // kTwoPass, kMemoryCard; other bits the engine's

    static constexpr DWORD kTwoPass = 8;      // author first, then burn
    static constexpr DWORD kMemoryCard = 16;  // the target is a memory card

    BurnSettings() noexcept { rf::ZeroRecord(this); }

    // The record the project object hands to the burn job at start-up.
    static BurnSettings StartupDefaults() noexcept {
        BurnSettings s;
        s.dwBurnToDisc = 1;
        s.nEngine16 = -1;
        s.dwCopies = 1;
        s.dwFlags = 4;
        return s;
    }
};
static_assert(sizeof(BurnSettings) == 1596, "BurnSettings");
static_assert(offsetof(BurnSettings, dwCreateFolder) == 4 && offsetof(BurnSettings, dwBurnToDisc) == 8 &&
              offsetof(BurnSettings, nEngine16) == 16 && offsetof(BurnSettings, dwCopies) == 20 &&
              offsetof(BurnSettings, wszFolder) == 24 && offsetof(BurnSettings, wszPath544) == 544 &&
              offsetof(BurnSettings, wszPath1064) == 1064 && offsetof(BurnSettings, dwFlags) == 1592,
              "BurnSettings words");

// The menu text format (88 bytes); also the block at DiscNaviItem +636.
struct TextFormat {
    WCHAR wszFaceName[32];    // at most 31 characters
    BYTE bCharSet;
    BYTE reserved65[3];
    float fltSize;            // points
    LONG nBold;
    LONG nItalic;
    DWORD dwEngine80;
    DWORD dwEngine84;

    TextFormat() noexcept { rf::ZeroRecord(this); }
};
static_assert(sizeof(TextFormat) == 88, "TextFormat");
static_assert(offsetof(TextFormat, bCharSet) == 64 && offsetof(TextFormat, fltSize) == 68 &&
              offsetof(TextFormat, nBold) == 72 && offsetof(TextFormat, nItalic) == 76 &&
              offsetof(TextFormat, dwEngine80) == 80 && offsetof(TextFormat, dwEngine84) == 84, "TextFormat words");

// A text object's paragraph record (24 bytes); also the block at DiscNaviItem +816.
struct ParagraphFormat {
    LONG nAlignment;          // TA_LEFT 0, TA_CENTER 6, TA_RIGHT 2
    float engine4[5];

    ParagraphFormat() noexcept { rf::ZeroRecord(this); }
};
static_assert(sizeof(ParagraphFormat) == 24, "ParagraphFormat");

// The engine's menu-object record (840 bytes), nested in DiscNaviSetting.
struct DiscNaviItem {
    BYTE engine0[92];
    BYTE engine92[16];
    BYTE engine108[8];
    WCHAR wszText[MAX_PATH];
    TextFormat textFormat;
    BYTE engine724[24];
    BYTE engine748[28];
    BYTE engine776[40];
    ParagraphFormat paragraph;

    DiscNaviItem() noexcept { rf::ZeroRecord(this); }
};
static_assert(sizeof(DiscNaviItem) == 840, "DiscNaviItem");
static_assert(offsetof(DiscNaviItem, engine92) == 92 && offsetof(DiscNaviItem, engine108) == 108 &&
              offsetof(DiscNaviItem, wszText) == 116 && offsetof(DiscNaviItem, textFormat) == 636 &&
              offsetof(DiscNaviItem, engine724) == 724 && offsetof(DiscNaviItem, engine748) == 748 &&
              offsetof(DiscNaviItem, engine776) == 776 && offsetof(DiscNaviItem, paragraph) == 816,
              "DiscNaviItem blocks");

// One navigation entry of the disc menus (1372 bytes), addressed by (group, index).
struct DiscNaviSetting {
    DWORD dwShown;            // 1 yes, 0 no
    LONG nAction;             // kActionPlay ... kActionNone
    WCHAR wszText[MAX_PATH];
    DiscNaviItem item;
    LONG nSubtitleStream;     // -1 none, 0 the first

    static constexpr LONG kActionPlay = 0;
    static constexpr LONG kActionSceneSelection = 1;
    static constexpr LONG kActionSubtitleSetup = 3;
    static constexpr LONG kActionSubtitleChoice = 5;
    static constexpr LONG kActionNone = -1;

    DiscNaviSetting() noexcept {
        rf::ZeroRecord(this);  // item included: its constructor zero-fills too
        nAction = kActionNone;
        nSubtitleStream = 0;
    }
};
static_assert(sizeof(DiscNaviSetting) == 1372, "DiscNaviSetting");
static_assert(offsetof(DiscNaviSetting, nAction) == 4 && offsetof(DiscNaviSetting, wszText) == 8 &&
              offsetof(DiscNaviSetting, item) == 528 && offsetof(DiscNaviSetting, nSubtitleStream) == 1368,
              "DiscNaviSetting words");

// What the display panel hands to the font control: DiscNaviItem bytes 636 to 839 (204 bytes).
struct TextStyleRecord {
    TextFormat textFormat;
    BYTE item724[24];
    BYTE item748[28];
    BYTE item776[40];
    ParagraphFormat paragraph;

    TextStyleRecord() noexcept {
        rf::ZeroRecord(this);
        ::lstrcpynW(textFormat.wszFaceName, L"Segoe UI", 32);
        textFormat.bCharSet = 1;
    }
};
static_assert(sizeof(TextStyleRecord) == 204, "TextStyleRecord");
static_assert(offsetof(TextStyleRecord, item724) == 88 && offsetof(TextStyleRecord, item748) == 112 &&
              offsetof(TextStyleRecord, item776) == 140 && offsetof(TextStyleRecord, paragraph) == 180,
              "TextStyleRecord blocks");

// One menu page (72 bytes); the engine writes exactly these 72 bytes.
struct MenuPageInfo {
    BYTE engine0[12];
    DWORD dwCanActivate;      // a highlighted kind-6 object on this page can be activated
    BYTE engine16[8];
    DWORD dwPageFlag;         // for (-1, 0): 1 = the disc has a root menu
    DWORD dwButtonKind;       // 1 = buttons are highlighted with mode 6
    BYTE engine32[8];
    LONGLONG llItemCount;     // buttons on the page
    LONGLONG llFirstItem;     // index of the page's first title or chapter
    BYTE engine56[16];

    MenuPageInfo() noexcept { rf::ZeroRecord(this); }
};
static_assert(sizeof(MenuPageInfo) == 72, "MenuPageInfo");
static_assert(offsetof(MenuPageInfo, dwCanActivate) == 12 && offsetof(MenuPageInfo, dwPageFlag) == 24 &&
              offsetof(MenuPageInfo, dwButtonKind) == 28 && offsetof(MenuPageInfo, llItemCount) == 40 &&
              offsetof(MenuPageInfo, llFirstItem) == 48, "MenuPageInfo words");

// Template settings of a library template or of a menu page (1216 bytes).
struct MenuPageTemplateInfo {
    LONGLONG llCategory;      // -1 = the all-templates list
    LONGLONG llTemplate;      // bytes 0..15 all zero = the page has no template yet
    BYTE engine16[8];
    DWORD dwPageWord;         // 0 = playback stays blocked after a stop
    BYTE engine28[4];
    LONGLONG llMotionDuration;  // 100-ns; 0 or less = none
    BYTE engine40[24];
    LONGLONG llButtonsPerPage;
    BYTE engine72[64];
    WCHAR wszFolder[MAX_PATH];  // absolute; equal texts = the same template
    BYTE engine656[8];
    WCHAR wszText2[MAX_PATH];
    BYTE engine1184[8];
    DWORD dwDeleteKind6;      // deleting selected buttons deletes kind-6 entries
    BYTE engine1196[4];
    DWORD dwNoDesigner;       // may not be opened in the menu designer
    BYTE engine1204[4];
    UINT_PTR engine1208;

    MenuPageTemplateInfo() noexcept { rf::ZeroRecord(this); }
};
static_assert(sizeof(MenuPageTemplateInfo) == 1216, "MenuPageTemplateInfo");
static_assert(offsetof(MenuPageTemplateInfo, llTemplate) == 8 && offsetof(MenuPageTemplateInfo, dwPageWord) == 24 &&
              offsetof(MenuPageTemplateInfo, llMotionDuration) == 32 &&
              offsetof(MenuPageTemplateInfo, llButtonsPerPage) == 64 &&
              offsetof(MenuPageTemplateInfo, wszFolder) == 136 && offsetof(MenuPageTemplateInfo, wszText2) == 664 &&
              offsetof(MenuPageTemplateInfo, dwDeleteKind6) == 1192 &&
              offsetof(MenuPageTemplateInfo, dwNoDesigner) == 1200 && offsetof(MenuPageTemplateInfo, engine1208) == 1208,
              "MenuPageTemplateInfo words");

// The file record of a library template (6244 bytes).
struct MenuTemplateFiles {
    DWORD dwReserved;
    WCHAR wszText[12][MAX_PATH];

    static constexpr int kThumbnail = 0;      // grid tile; root-menu still of the preview
    static constexpr int kTitlesPreview = 1;  // titles-menu preview; its path is the template's key
    static constexpr int kCaption = 9;        // name of a user-made or installed template

    MenuTemplateFiles() noexcept { rf::ZeroRecord(this); }
};
static_assert(sizeof(MenuTemplateFiles) == 6244, "MenuTemplateFiles");
static_assert(offsetof(MenuTemplateFiles, wszText) == 4, "MenuTemplateFiles texts");

// One page entry of a template's media record (5204 bytes).
struct MenuTemplateMediaPage {
    WCHAR wszText[10][MAX_PATH];  // text 1 = the moving preview; 1-4 and 6-9 = media the template carries
    DWORD dwPreviewWord;          // handed unchanged to the moving preview

    static constexpr int kMotionPreview = 1;

    MenuTemplateMediaPage() noexcept {
        rf::ZeroRecord(this);
        dwPreviewWord = 1;
    }
};
static_assert(sizeof(MenuTemplateMediaPage) == 5204, "MenuTemplateMediaPage");
static_assert(offsetof(MenuTemplateMediaPage, dwPreviewWord) == 5200, "MenuTemplateMediaPage word");

// The media record of a library template (15,616 bytes): root menu, titles menu, a third page.
struct MenuTemplateMedia {
    DWORD dwReserved;
    MenuTemplateMediaPage page[3];

    static constexpr int kRootMenu = 0;
    static constexpr int kTitlesMenu = 1;

    MenuTemplateMedia() noexcept : dwReserved(0) {}
};
static_assert(sizeof(MenuTemplateMedia) == 15616, "MenuTemplateMedia");
static_assert(offsetof(MenuTemplateMedia, page) == 4, "MenuTemplateMedia pages");

// A menu page's background music (1640 bytes): platform/skinplan/MenuMusicInfo.h.

// The module's settings record kept in the engine's project store (1180 bytes). A value with a
// present word beside it is valid only when that word is 1.
struct ProjectDiscSetting {
    DWORD dwDiscType;
    DWORD dwDiscTypePresent;
    DWORD dwTvSystem;         // engine code: 0 NTSC, 1 PAL, 2 other
    DWORD dwTvSystemPresent;
    LONG nCountry;            // -1 none
    DWORD dwCountryPresent;
    DWORD dwZero24[2];
    DWORD dwVideoQuality;
    DWORD dwVideoQualityPresent;
    DWORD dwAudioType;        // engine AUDIOTYPE
    DWORD dwAudioTypePresent;
    DWORD dwVideoCodec;       // VideoCodecCode
    DWORD dwVideoCodecPresent;
    DWORD dwDiscDimension;
    DWORD dwDiscDimensionPresent;
    DWORD dwWord64;           // written 0
    DWORD dwWord68;           // written 1
    DWORD dwAspect;           // 1 16:9, else 0
    DWORD dwAltAspect;
    DWORD dwVirtualSpeaker;
    DWORD dwSpeakerRoom;
    DWORD dwAudioChannels;    // 2 or 6
    WCHAR wszOpaque92[4];
    DWORD dwOpaque100[5];
    WCHAR wszOpaque120[MAX_PATH];
    DWORD dwOpaque640[5];
    WCHAR wszContentKind[MAX_PATH];

    ProjectDiscSetting() noexcept { rf::ZeroRecord(this); }
};
static_assert(sizeof(ProjectDiscSetting) == 1180, "ProjectDiscSetting");
static_assert(offsetof(ProjectDiscSetting, dwTvSystem) == 8 && offsetof(ProjectDiscSetting, nCountry) == 16 &&
              offsetof(ProjectDiscSetting, dwZero24) == 24 && offsetof(ProjectDiscSetting, dwVideoQuality) == 32 &&
              offsetof(ProjectDiscSetting, dwAudioType) == 40 && offsetof(ProjectDiscSetting, dwVideoCodec) == 48 &&
              offsetof(ProjectDiscSetting, dwDiscDimension) == 56 && offsetof(ProjectDiscSetting, dwWord64) == 64 &&
              offsetof(ProjectDiscSetting, dwWord68) == 68 && offsetof(ProjectDiscSetting, dwAspect) == 72 &&
              offsetof(ProjectDiscSetting, dwAltAspect) == 76 && offsetof(ProjectDiscSetting, dwVirtualSpeaker) == 80 &&
              offsetof(ProjectDiscSetting, dwSpeakerRoom) == 84 && offsetof(ProjectDiscSetting, dwAudioChannels) == 88 &&
              offsetof(ProjectDiscSetting, wszOpaque92) == 92 && offsetof(ProjectDiscSetting, dwOpaque100) == 100 &&
              offsetof(ProjectDiscSetting, wszOpaque120) == 120 && offsetof(ProjectDiscSetting, dwOpaque640) == 640 &&
              offsetof(ProjectDiscSetting, wszContentKind) == 660, "ProjectDiscSetting words");

// The older, 1168-byte layout: no words at 80, 84, 88; the opaque block and the content kind sit
// 12 bytes earlier.
struct ProjectDiscSettingV1 {
    DWORD dwWord[20];         // bytes 0..79, as in ProjectDiscSetting
    WCHAR wszOpaque80[4];
    DWORD dwOpaque88[5];
    WCHAR wszOpaque108[MAX_PATH];
    DWORD dwOpaque628[5];
    WCHAR wszContentKind[MAX_PATH];

    ProjectDiscSettingV1() noexcept { rf::ZeroRecord(this); }
};
static_assert(sizeof(ProjectDiscSettingV1) == 1168, "ProjectDiscSettingV1");
static_assert(offsetof(ProjectDiscSettingV1, wszOpaque80) == 80 && offsetof(ProjectDiscSettingV1, dwOpaque88) == 88 &&
              offsetof(ProjectDiscSettingV1, wszOpaque108) == 108 && offsetof(ProjectDiscSettingV1, dwOpaque628) == 628 &&
              offsetof(ProjectDiscSettingV1, wszContentKind) == 648, "ProjectDiscSettingV1 words");

// One entry of the project store's list (544 bytes).
struct ProjectStoreEntry {
    LONGLONG llHandle;        // passed to SetCurrentPage as the menu
    DWORD dwKind;             // kReapply = an entry to re-apply
    WCHAR wszText[262];
    LONGLONG llValue;         // passed to SetCurrentPage as the page

    static constexpr DWORD kReapply = 6;

    ProjectStoreEntry() noexcept {
        rf::ZeroRecord(this);
        llHandle = -1;
        llValue = -1;
    }
};
static_assert(sizeof(ProjectStoreEntry) == 544, "ProjectStoreEntry");
static_assert(offsetof(ProjectStoreEntry, dwKind) == 8 && offsetof(ProjectStoreEntry, wszText) == 12 &&
              offsetof(ProjectStoreEntry, llValue) == 536, "ProjectStoreEntry words");

// One element of IOXUMenuAuthoring::GetSelectedButtons (24 bytes).
struct OXUButtonEntry {
    LONGLONG llKind;          // 0, 6, ...
    LONGLONG llTitle;
    LONGLONG llChapter;       // -1 = the button stands for the title
};
static_assert(sizeof(OXUButtonEntry) == 24, "OXUButtonEntry");

// IOXUDrive::GetInquiry fills 31 bytes of ANSI text: vendor, product, revision, each terminated.
struct OXUDriveInquiry {
    CHAR szVendor[9];
    CHAR szProduct[17];
    CHAR szRevision[5];
};
static_assert(sizeof(OXUDriveInquiry) == 31 && offsetof(OXUDriveInquiry, szProduct) == 9 &&
              offsetof(OXUDriveInquiry, szRevision) == 26, "OXUDriveInquiry");

// Title-list load callback, events 3 and 4 (a missing clip): the title and the clip's path.
struct OXUMissingClipRecord {
    DWORD dwTitle;
    BYTE engine4[8];
    WCHAR wszPath[MAX_PATH];  // "path" or "path|index"
};
static_assert(offsetof(OXUMissingClipRecord, wszPath) == 12, "OXUMissingClipRecord");

// Media-list progress callback, event 8: with dwKind 1 the engine asks about an audio file.
struct OXUAudioInfoRequest {
    DWORD dwKind;             // kAudioInfo
    WCHAR wszPath[MAX_PATH];

    static constexpr DWORD kAudioInfo = 1;
};
static_assert(offsetof(OXUAudioInfoRequest, wszPath) == 4, "OXUAudioInfoRequest");

// Records are copied whole with memcpy by both sides.
#define RF_ENGINE_RECORD_IS_PLAIN(T) \
    static_assert(std::is_trivially_copyable_v<T> && std::is_standard_layout_v<T>, #T " must stay a plain layout")
RF_ENGINE_RECORD_IS_PLAIN(VideoFormat);
RF_ENGINE_RECORD_IS_PLAIN(TitleInfo);
RF_ENGINE_RECORD_IS_PLAIN(BurnSettings);
RF_ENGINE_RECORD_IS_PLAIN(DiscNaviItem);
RF_ENGINE_RECORD_IS_PLAIN(DiscNaviSetting);
RF_ENGINE_RECORD_IS_PLAIN(TextStyleRecord);
RF_ENGINE_RECORD_IS_PLAIN(MenuPageInfo);
RF_ENGINE_RECORD_IS_PLAIN(MenuPageTemplateInfo);
RF_ENGINE_RECORD_IS_PLAIN(MenuTemplateFiles);
RF_ENGINE_RECORD_IS_PLAIN(MenuTemplateMedia);
RF_ENGINE_RECORD_IS_PLAIN(MenuMusicInfo);
RF_ENGINE_RECORD_IS_PLAIN(ProjectDiscSetting);
RF_ENGINE_RECORD_IS_PLAIN(ProjectDiscSettingV1);
RF_ENGINE_RECORD_IS_PLAIN(ProjectStoreEntry);
#undef RF_ENGINE_RECORD_IS_PLAIN
