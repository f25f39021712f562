/*
 * Holds the module's fixed registry and folder names and reads and writes the settings stored
 * under the settings key. A getter builds a short-lived registry object without auto-save, loads
 * it and, when that fails, puts in a fallback in memory only. A setter builds the same kind of
 * object with auto-save, so that its Set writes at once. The player's format detection has its own
 * key, and two globals carry its old value from the call that turns it off to the call that puts
 * it back.
 */
#include "core/SettingsKey.h"

#include "core/RegValue.h"
#include "core/StringReg.h"

#include <cwchar>

namespace {

const WCHAR g_szHostRegistryKey[MAX_PATH] = L"Software\\Veltrane\\Framewright\\9.0";
const WCHAR g_szPlotdeckRegistryKey[MAX_PATH] = L"Software\\Veltrane\\Framewright\\9.0\\Plotdeck";
const WCHAR g_szQuillshareRegistryKey[MAX_PATH] = L"Software\\Veltrane\\Framewright\\9.0\\Quillshare";
const WCHAR g_szVersionValueName[MAX_PATH] = L"Version";
const WCHAR g_szDefaultMenuFile[MAX_PATH] = L"Veltrane\\Framewright\\9.0\\MyMenu\\Default.fl";
const WCHAR g_szQuillshareDownloadFolder[MAX_PATH] = L"Veltrane\\Quillshare Download\\";
const WCHAR g_szSharedFilesFolderName[MAX_PATH] = L"Veltrane\\Shared Files";

const WCHAR kPlayerKey[] = L"Software\\Veltrane\\Spinview";
const WCHAR kPlayerFormatDetection[] = L"SPVWServ_DetFmt";

}  // namespace

// The accessors return pointers to constant arrays that live as long as the module, so callers may
// keep them but must not free or write them.
LPCWSTR GetHostRegistryKey() { return g_szHostRegistryKey; }
LPCWSTR GetPlotdeckRegistryKey() { return g_szPlotdeckRegistryKey; }
LPCWSTR GetQuillshareRegistryKey() { return g_szQuillshareRegistryKey; }
LPCWSTR GetVersionValueName() { return g_szVersionValueName; }
LPCWSTR GetDefaultMenuFile() { return g_szDefaultMenuFile; }
LPCWSTR GetQuillshareDownloadFolder() { return g_szQuillshareDownloadFolder; }
LPCWSTR GetSharedFilesFolderName() { return g_szSharedFilesFolderName; }

// These texts are the stored value names themselves: after changing one, values saved under the
// old name are no longer found and the setting falls back to its default.
const WCHAR kSettingDiscFormat[] = L"DiscFormat";
const WCHAR kSettingDiscCapacity[] = L"DiscCapacity";
const WCHAR kSettingVideoFormat[] = L"VideoFormat";
const WCHAR kSettingVideoQuality[] = L"VideoQuality";
const WCHAR kSettingAudioQuality[] = L"AudioQuality";
const WCHAR kSettingProfileTypeName[] = L"ProfileTypeName";
const WCHAR kSettingAddThumbnailIndex[] = L"AddThumbnailIndex";
const WCHAR kSettingAutoMenuTimeout[] = L"AutoMenuTimeout";
const WCHAR kSettingEnableVideoThumb[] = L"EnableVideoThumb";
const WCHAR kSettingMotionMenuDuration[] = L"MotionMenuDuration";
const WCHAR kSettingDefaultMenuStyle[] = L"DefaultMenuStyle";
const WCHAR kSettingInstantPreviewQuality[] = L"InstantPreviewQuality";
const WCHAR kSettingEnableBackMenu[] = L"EnableBackMenu";
const WCHAR kSettingMenuType[] = L"MenuType";
const WCHAR kSettingIsMenuless[] = L"IsMenuless";
const WCHAR kSettingDefaultMenuTopicName[] = L"DefaultMenuTopicName";
const WCHAR kSettingDefaultMenuTemplateID[] = L"DefaultMenuTemplateID";
const WCHAR kSettingUseDD51[] = L"UseDD51";
const WCHAR kSettingUseQVVS[] = L"UseQVVS";
const WCHAR kSettingQVVSMode[] = L"QVVSMode";
const WCHAR kSettingMenuMusicApplyAll[] = L"MenuMusicApplyAll";
const WCHAR kSettingBurnerVendorID[] = L"BurnerVendorID";
const WCHAR kSettingBurnerProductID[] = L"BurnerProductID";
const WCHAR kSettingBurnerProductVersion[] = L"BurnerProductVersion";
const WCHAR kSettingBurnDiscLabel[] = L"BurnDiscLabel";
const WCHAR kSettingBurnToFolderPath[] = L"BurnToFolderPath";
const WCHAR kSettingBurnToFolder[] = L"BurnToFolder";
const WCHAR kSettingBurnToImage[] = L"BurnToImage";
const WCHAR kSettingBurnToDisc[] = L"BurnToDisc";
const WCHAR kSettingEnableBufferUnderRun[] = L"EnableBufferUnderRun";

// Windows gives the same number for the same string throughout a session, but it is known only at
// run time, so it cannot serve as a case label.
const UINT g_nRangeChangedMessage =
    ::RegisterWindowMessageW(L"RANGE_CHANGED{2E7439A4-12DB-42a2-BB95-3462B3EC39CE}CSlidesScroll");

namespace {

struct SettingDefault {
    LPCWSTR name;
    int value;
};

// Defaults of the settings a missing value falls back to; any other name gives 0.
const SettingDefault kBoolDefaults[] = {
    {kSettingAddThumbnailIndex, TRUE}, {kSettingEnableVideoThumb, TRUE},      {kSettingAutoMenuTimeout, FALSE},
    {kSettingBurnToImage, FALSE},      {kSettingUseQVVS, FALSE},              {kSettingUseDD51, FALSE},
    {kSettingEnableBufferUnderRun, TRUE}, {kSettingMenuMusicApplyAll, TRUE},
};

const SettingDefault kIntDefaults[] = {
    {kSettingDiscFormat, 1},    {kSettingDiscCapacity, 1},           {kSettingVideoQuality, 0},
    {kSettingAudioQuality, 1},  {kSettingMotionMenuDuration, 15},    {kSettingQVVSMode, 1},
    {kSettingMenuType, 2},      {kSettingInstantPreviewQuality, 1},
};

template <size_t N>
int DefaultOf(const SettingDefault (&table)[N], const CString& name) {
    // The comparison is case-sensitive. In kIntDefaults "MotionMenuDuration" gives 15, while
    // "VideoFormat" has no row and gives 0.
    for (const SettingDefault& row : table) {
        if (name == row.name)
            return row.value;
    }
    return 0;
}

// The player's value that SetPlayerFormatDetection turned off, while it is off.
DWORD g_dwPlayerValue = 0;
bool g_bPlayerDetectionCleared = false;

}  // namespace

BOOL GetBoolOption(const CString& name) {
    // Auto-save stays FALSE here: with TRUE, Set would write the default into the user's key and
    // Get would load once more.
    BoolReg reg(HKEY_CURRENT_USER, g_szPlotdeckRegistryKey, name, FALSE);
    // Load tries the user's key and then the machine's, so the default applies only when both
    // reads fail.
    if (!reg.Load()) {
        const BOOL fallback = DefaultOf(kBoolDefaults, name);
        reg.Set(&fallback);
    }
    return reg.Get();
}

int GetIntOption(const CString& name) {
    // The object starts at 0 and a shorter stored value overwrites only its own bytes, so a single
    // byte 05 reads as 5.
    IntReg reg(HKEY_CURRENT_USER, g_szPlotdeckRegistryKey, name, FALSE);
    if (!reg.Load()) {
        const int fallback = DefaultOf(kIntDefaults, name);
        reg.Set(&fallback);
    }
    return reg.Get();
}

CString* GetStringOption(CString* out, const CString& name) {
    StringReg reg(HKEY_CURRENT_USER, g_szPlotdeckRegistryKey, name, FALSE, TRUE);
    if (!reg.Load())
        reg.Set(L"");
    if (out)
        *out = reg.GetString();
    return out;
}

void SetBoolOption(const CString& name, const BOOL* value) {
    // The temporary lives until the end of the statement, and Set writes before that. A null value
    // writes nothing.
    BoolReg(HKEY_CURRENT_USER, g_szPlotdeckRegistryKey, name, TRUE).Set(value);
}

void SetIntOption(const CString& name, const int* value) {
    IntReg(HKEY_CURRENT_USER, g_szPlotdeckRegistryKey, name, TRUE).Set(value);
}

void SetStringOption(const CString& name, LPCWSTR value) {
    StringReg(HKEY_CURRENT_USER, g_szPlotdeckRegistryKey, name, TRUE, TRUE).Set(value);
}

int SetPlayerFormatDetection(int mode) {
    DwordReg reg(HKEY_CURRENT_USER, kPlayerKey, kPlayerFormatDetection, FALSE);
    if (!reg.Load())
        return 0;
    // From a stored 1, mode 0 remembers 1 and writes 0, and a later mode 1 writes 1 again. If the
    // value was 0 from the start, the flag stays false and mode 1 writes nothing.
    if (mode == 0 && reg.Get() != 0) {
        // Remember the value we turn off, not one seen earlier: a value that was 0 on an earlier
        // call and set since must be the one put back.
        if (!g_bPlayerDetectionCleared)
            g_dwPlayerValue = reg.Get();
        const DWORD off = 0;
        reg.Set(&off);
        // With auto-save off, Set changes only the object's copy. Save writes under
        // HKEY_CURRENT_USER even when Load found the value under the machine, whose own value
        // stays untouched.
        reg.Save();
        g_bPlayerDetectionCleared = true;
    } else if (mode == 1 && g_bPlayerDetectionCleared) {
        reg.Set(&g_dwPlayerValue);
        reg.Save();
        // Makes a repeated mode 1 do nothing, so it cannot overwrite a value set in the meantime.
        g_bPlayerDetectionCleared = false;
    }
    return 0;
}
