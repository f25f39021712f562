// The host's settings key and the module's fixed key and folder names. The settings accessors
// read named values under HKEY_CURRENT_USER\<GetPlotdeckRegistryKey()> anew on every call; a
// missing value gives the built-in default of its name (0 or the empty text for other names).
#pragma once

#include <afx.h>
#include <windows.h>

// Fixed keys and relative paths, module-wide constants of MAX_PATH characters.
LPCWSTR GetHostRegistryKey();           // "Software\Veltrane\Framewright\9.0"
LPCWSTR GetPlotdeckRegistryKey();       // the settings key, below the host key
LPCWSTR GetQuillshareRegistryKey();
LPCWSTR GetVersionValueName();          // "Version", read under the host key
LPCWSTR GetDefaultMenuFile();           // relative path of the default favourite-menu file
LPCWSTR GetQuillshareDownloadFolder();  // relative folder, with a trailing backslash
LPCWSTR GetSharedFilesFolderName();     // relative folder

// Names of the values under the settings key (case-sensitive).
extern const WCHAR kSettingDiscFormat[];
extern const WCHAR kSettingDiscCapacity[];
extern const WCHAR kSettingVideoFormat[];
extern const WCHAR kSettingVideoQuality[];
extern const WCHAR kSettingAudioQuality[];
extern const WCHAR kSettingProfileTypeName[];
extern const WCHAR kSettingAddThumbnailIndex[];
extern const WCHAR kSettingAutoMenuTimeout[];
extern const WCHAR kSettingEnableVideoThumb[];
extern const WCHAR kSettingMotionMenuDuration[];
extern const WCHAR kSettingDefaultMenuStyle[];
extern const WCHAR kSettingInstantPreviewQuality[];
extern const WCHAR kSettingEnableBackMenu[];
extern const WCHAR kSettingMenuType[];
extern const WCHAR kSettingIsMenuless[];
extern const WCHAR kSettingDefaultMenuTopicName[];
extern const WCHAR kSettingDefaultMenuTemplateID[];
extern const WCHAR kSettingUseDD51[];
extern const WCHAR kSettingUseQVVS[];
extern const WCHAR kSettingQVVSMode[];
extern const WCHAR kSettingMenuMusicApplyAll[];
extern const WCHAR kSettingBurnerVendorID[];
extern const WCHAR kSettingBurnerProductID[];
extern const WCHAR kSettingBurnerProductVersion[];
extern const WCHAR kSettingBurnDiscLabel[];
extern const WCHAR kSettingBurnToFolderPath[];
extern const WCHAR kSettingBurnToFolder[];
extern const WCHAR kSettingBurnToImage[];
extern const WCHAR kSettingBurnToDisc[];
extern const WCHAR kSettingEnableBufferUnderRun[];

// Read the named value; when it is missing the built-in default is returned (nothing written).
BOOL GetBoolOption(const CString& name);
int GetIntOption(const CString& name);
// out receives the text, found for the user or else for the machine; the empty text when missing.
CString* GetStringOption(CString* out, const CString& name);
// Write the value at once. A text is stored as StringReg stores it (2048 bytes, cut to fit).
void SetBoolOption(const CString& name, const BOOL* value);
void SetIntOption(const CString& name, const int* value);
void SetStringOption(const CString& name, LPCWSTR value);

// Mode 0 turns the media player's format detection ("SPVWServ_DetFmt") off, remembering the value
// it had; mode 1 puts the remembered value back when mode 0 changed it. Always 0.
int SetPlayerFormatDetection(int mode);

// "RANGE_CHANGED{2E7439A4-12DB-42a2-BB95-3462B3EC39CE}CSlidesScroll", registered at module load.
extern const UINT g_nRangeChangedMessage;
