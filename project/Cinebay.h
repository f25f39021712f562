// Cinebay: the project and disc-settings object. It keeps the disc settings with their registry
// defaults, holds the host's authoring engine and is the only way a page reaches it
// (QueryEngine) or the host's callback (NotifyHost). Titles, chapters and menus live in the
// engine, never here. One Cinebay per DataManager, on the UI thread only.
#pragma once

#include <afx.h>
#include <windows.h>

#include "core/ArrayReg.h"
#include "core/IReelforge.h"
#include "core/ModuleMessages.h"
#include "core/RegValue.h"
#include "core/StringReg.h"
#include "platform/base/Unique.h"
#include "project/DiscSettings.h"
#include "project/EngineInterfaces.h"
#include "project/QualityProfiles.h"

#include <memory>

class CWnd;
class DataManager;
class ProjectEvents;

// The main window of the calling thread's MFC thread object; NULL without one. The owner of the
// module's message boxes.
CWnd* GetAppMainWnd();

// The profile progress callback: (context, percent, text); its result is not used.
typedef void (*ProfileProgressCallback)(void* context, int percent, const wchar_t* text);

// AVCHD on an SD card at quality 5 or 6 gets fixed video and maximum rates.
void ApplySdCardBitrateCap(int quality, int discType, int capacity, int audioType, VideoFormat* format);

class Cinebay {
public:
    // Runs inside the start-up stage "RF_CREATECINEBAY". engine may be null: construction then
    // completes without a work folder and QueryEngine answers E_POINTER to every request. events
    // receives the object's reports (null: they go nowhere) and must outlive it.
    Cinebay(DataManager* owner, IOXUEngine* engine, ProjectEvents* events = nullptr);
    // Writes the disc settings back to their registry values, flushes the project store, stops
    // the engine's aspect source and removes the subtitle folder.
    ~Cinebay();
    Cinebay(const Cinebay&) = delete;
    Cinebay& operator=(const Cinebay&) = delete;

    // E_POINTER for a null out or without an engine; IOXUEngine is the held engine itself with a
    // reference added; any other id is the engine's own QueryInterface.
    HRESULT QueryEngine(REFIID iid, void** out);
    template <class I> HRESULT QueryEngine(rf::ComPtr<I>* out) {
        return out ? QueryEngine(__uuidof(I), out->put_void()) : E_POINTER;
    }
    // E_INVALIDARG for a null out, E_NOINTERFACE while no burning engine is held.
    HRESULT GetBurningEngine(IOXUBurningEngine** out);

    HRESULT SetHostCallback(ReelforgeHostCallback fn, void* context);
    // Calls the host callback when one is set; nothing otherwise.
    void NotifyHost(UINT code, INT_PTR a, INT_PTR b);
    void NotifyModified();
    HRESULT SetHostValue(ULONG_PTR value);
    ULONG_PTR GetHostValue() const { return m_hostValue; }

    // E_POINTER without an owner; else S_OK when the owner flushed the store, E_FAIL otherwise.
    HRESULT FlushProjectStore();
    // E_POINTER without an owner; else S_OK when the owner wrote the settings into the project
    // store (DataManager::WriteProjectSetting), E_FAIL otherwise.
    HRESULT SaveProjectSetting();

    // The first 92 bytes of record from DiscSettings (the rest untouched); E_POINTER without
    // DiscSettings or record.
    HRESULT FillProjectSetting(ProjectDiscSetting* record);
    // The words the record marks present into DiscSettings; the disc type also goes to the
    // engine. E_POINTER without DiscSettings or record.
    HRESULT ApplyProjectSetting(const ProjectDiscSetting* record);
    // Gives the engine's project (and with applyToTitles every title) the format of the selected
    // quality profile. Nothing happens while DiscSettings does not exist.
    void ApplyProfile(bool applyToTitles);

    // The profiles as loaded at construction; registry changes are seen by a new Cinebay only.
    const ProfileTable& GetProfileTable() const { return m_profileTable; }
    // The slot of a profile key (kProfileKeys), null for an unknown name.
    ArrayReg* GetProfileSlot(LPCWSTR keyName);
    // Loads the "DVDProfileLPCM" slot again: FALSE when neither of its keys exists, that is when
    // the profiles were never installed.
    BOOL LoadStartupProfile();
    // The engine's current format overlaid with the profile of quality for discType, into target;
    // 1 when built, 0 (target untouched) for a quality that discType does not serve.
    int GetProfileVideoFormat(VideoFormat* target, int discType, int quality);
    // A half-D1 DVD title (352 wide, aspect word 1) takes the quality-0 format with aspect 1;
    // every other title leaves target as it is. Always 0.
    static int MatchHalfD1Title(int discType, const TitleInfo* info, VideoFormat* target,
                                const VideoFormat* quality0);

    // Applying the profile and the project aspect (CinebayApplyProfile.cpp, CinebayAspect.cpp).
    // One progress pair for the whole module; (null, null) clears it. Always 0.
    static int SetProfileProgressCallback(ProfileProgressCallback fn, void* context);
    int GetAspectRatio() const;
    int IsWideAspect() const;
    // The second aspect while the engine's aspect source asks for it, else the project aspect.
    int GetEffectiveAspectRatio();
    // The aspect into the engine's format; when the engine took it and it is new: the record
    // committed and saved, a disc type that cannot carry it switched to DVD, the profile applied,
    // every media item told and the menu page too (3626). The engine's answer to the write;
    // E_POINTER without an engine or DiscSettings.
    HRESULT SetProjectAspectRatio(int aspect, bool applyToTitles);

    // Creates (hidden) and opens "FWTMUSIC.TMP\" in the work folder and "DW_SUBTITLE.TMP\" in the
    // temporary folder, holding each open. Always 0: a folder that cannot be had stays unheld.
    int PrepareTempFolders();
    // Closes both; the subtitle folder is removed with its contents, the music folder stays.
    void RemoveTempFolders();

    // The record every page reads and changes; null only while the object is built or torn down.
    DiscSettings* GetDiscSettings() const { return m_pDiscSettings.get(); }
    int GetCapacityCode() const { return m_capacityCode; }
    // "SupportNTSCMpgAudo": an NTSC DVD may carry MPEG audio.
    BOOL IsNtscMpegAudioSupported() { return m_regSupportNTSCMpgAudo.Get(); }
    // Raised by a commit that found no stored record: the first title's aspect is to be adopted.
    BOOL IsFirstTitleAspectPending() const { return m_bAdoptFirstTitleAspect; }
    void SetCapacityCode(int capacity) { m_capacityCode = capacity; }
    // Memory-card mode: an AVCHD disc (the DiscSettings disc type) on a memory card (capacity
    // code 14). The burn page, the burn dialog and the production summary all decide by this.
    BOOL IsMemoryCardMode() const;

    // The valid quality for a disc type: quality itself when valid, else the type's replacement.
    static int NormalizeVideoQuality(int discType, int quality);
    // The capacity for a disc type: capacity itself when valid, else the type's default.
    static int NormalizeCapacity(int capacity, int discType);

    // Kept for the burn configuration.
    BOOL GetBufferUnderRun() const { return m_bBufferUnderRun; }
    void SetBufferUnderRun(BOOL enable) { m_bBufferUnderRun = enable; }
    float GetRecordingSpeed() const { return m_fRecordingSpeed; }   // -1 until a recorder sets it
    void SetRecordingSpeed(float speed) { m_fRecordingSpeed = speed; }
    int GetMenuPreviewQuality() const { return m_nMenuPreviewQuality; }
    void SetMenuPreviewQuality(int quality) { m_nMenuPreviewQuality = quality; }

    // Engine preparation and the menu options (CinebayEngineMenu.cpp).
    // Once, after the main panel exists: the menu view, default template, navigation entries,
    // menu flags, stored settings and titles under "RF_PREPARE_OXUMENU", the burning engine and
    // default burn settings under "RF_PREPARE_BURNSETTING". Without the engine or any of
    // IOXUMenuAuthoring, IOXUTemplateLibrary, IOXUBurnJob and IOXUDiscManager nothing runs, not
    // even the stages. Failing engine calls are passed over.
    void PrepareEngineMenu();
    // Gives a project whose first menu page has no template the "TopicDefault" /
    // "TemplateDefault" / "ButtonsDefault" template. S_FALSE while "IncludeMenu" is 0 or when the
    // page already has one; else the engine's answer to the selection.
    HRESULT ApplyDefaultMenuTemplate();
    // Builds and sets the menu flag word from the options, only when engineFlags (the engine's
    // word) is 0; S_FALSE otherwise.
    HRESULT ApplyMenuOptions(ULONGLONG engineFlags);
    // The word the options give a disc with a menu of discType: playback behaviour, thumbnail
    // index, motion thumbnails, 0x40 and the output flags.
    ULONGLONG BuildMenuFlagWord(LONG discType);
    // ORs the output flags of the engine's disc type into *flags.
    HRESULT GetOutputFlags(ULONGLONG* flags);
    // 2 (clip mode) for the disc types without a disc menu, 1 for every other value.
    static int GetMenuModeForDiscType(int discType);
    // A new project takes its aspect from its first title, once; 1 when it did.
    BOOL AdoptFirstTitleAspect(BOOL reapply);
    // The project aspect (0 4:3, 1 16:9) into the engine's format and DiscSettings, the record
    // saved, the profile re-applied unless skipProfile, the menu page told (3626). 1 when the
    // aspect changed; 0 without the engine, for another value or the current one
    // (CinebayAspect.cpp).
    int SetAspectRatio(int aspect, bool skipProfile);
    // Flushes the store, takes the project's record in and brings the engine's TV system in line.
    HRESULT ReloadProjectSetting();
    // The menu mode the start-up sent to the import page (4025) before the page existed; the
    // page takes it when it is built, which clears it. 0 when none was sent.
    UINT TakeStartupMenuMode() {
        const UINT mode = m_nStartupMenuMode;
        m_nStartupMenuMode = 0;
        return mode;
    }

    // Subtitles, navigation entries, disc-type switch and menu flags (CinebaySubtitles.cpp).
    void SetSubtitleExport(int enable, int index, LPCWSTR name);
    void ApplySubtitleOption();
    void StoreSubtitleAsDVDType();
    void InitDiscNavigation();
    HRESULT SwitchDiscType(int discType);
    static BOOL IsMenuDiscType(int discType);   // 0 for DVD-VR, DivX, BDAV, AVCREC; 1 otherwise
    BOOL UpdateMenuFlags(BOOL withMenu);

    // Host operations and burn checks (CinebayHostOps.cpp).
    HRESULT SetTvSystem(int tvSystem);
    HRESULT AddHostFile(LPCWSTR path);
    HRESULT IsCurrentTitle(int aspect);
    // 0 burnable, 1 too many titles, 3 menu pages collide; message (when given, length > 0) the
    // reason, cut to length.
    int CheckBurnLimits(wchar_t* message, int length);
    BOOL CheckTitleVideoFormats();

private:
    friend class DataManager;

    void PrepareWorkFolder();
    void CreateDiscSettings();
    // Points every profile slot at its primary and fallback key; reads nothing.
    void SetupProfileKeys();
    // Loads slot and copies its first items into the cells of one disc type, variant, audio kind
    // and layer; a slot whose keys are both missing changes nothing.
    void FillProfileTable(ArrayReg& slot, int discType, int codecVariant, int audio, int layer);
    // Every key into the table, reporting the start-up stage after each group.
    void FillProfiles();
    // Fills DiscSettings from the registry defaults and reconciles it with the engine.
    void LoadDiscSettingDefaults();
    void ReconcileWithEngine();
    void WriteDiscSettingDefaults();
    // "BDVideoQuality", "AVCHDVideoQuality" or "VideoQuality", by disc type.
    IntReg& QualityValueFor(int discType);
    void StopAspectSource();

    // The steps of ApplyProfile (CinebayApplyProfile.cpp).
    void SelectProfileEntry(ProfileEntry& out);
    // The quality chosen lives only in the entry: videoQuality stays automatic.
    void FitAutoQuality(ProfileEntry& out);
    void NormalizeProfileAudio();
    void ApplyFormatGroupAspect();
    void ApplyVirtualSpeaker();
    // E_POINTER without an engine or DiscSettings, else the engine's SetVideoFormat result.
    HRESULT ApplyProjectVideoFormat(const ProfileEntry& entry, int width, int height);
    void ApplyTitleProfiles();
    void ApplyTitleProfilesSD();
    void ApplyTitleProfilesPlusVR();
    void ApplyTitleProfilesHD(int discType);
    // A disc type that cannot carry the project aspect becomes DVD (CinebayAspect.cpp).
    void MatchDiscTypeToAspect();
    // Engine preparation (CinebayEngineMenu.cpp).
    HRESULT SyncTvSystem(int tvSystem);
    void PrepareTitles();

    // The subtitle export in progress and the subtitle and menu state around it.
    struct SubtitleState {
        int title = -1;
        int index = -1;
        WCHAR file[MAX_PATH] = L"";
        int fileCounter = 0;           // next "SubTitleFile_%d.xml"; only grows
        bool optionCached = false;     // the first ApplySubtitleOption always tells the engine
        BOOL cachedOption = FALSE;
        BOOL menuTornDown = FALSE;     // switched to a disc type without a menu
    };
    void CopySubtitleFile();

    std::unique_ptr<DiscSettings> m_pDiscSettings;
    ArrayReg m_profileSlots[kProfileKeyCount];

    // Menu defaults, read by the default template; never saved.
    StringReg m_regTopicDefault;
    IntReg m_regTemplateDefault;
    IntReg m_regButtonsDefault;

    // Disc-setting defaults: stored as indexes into the remap lists of CodeSets.h.
    IntReg m_regAudioType;
    IntReg m_regVideoType;
    IntReg m_regCountrySel;
    IntReg m_regDiskDimType;
    IntReg m_regDiskFormat;
    IntReg m_regDiskType;
    IntReg m_regVideoQuality;
    IntReg m_regBDVideoQuality;
    IntReg m_regAVCHDVideoQuality;
    IntReg m_regVQOption;
    BoolReg m_regVirtualSpeaker;    // no stored value: kept in memory only
    IntReg m_regQVVSMode;
    IntReg m_regTVAspectRatio;
    IntReg m_regDiscCapacity;
    BoolReg m_regSupportNTSCMpgAudo;

    BOOL m_bAdoptFirstTitleAspect;  // armed by a commit without a stored record
    BOOL m_bBufferUnderRun;
    float m_fRecordingSpeed;
    int m_nMenuPreviewQuality;
    int m_capacityCode;             // CapacityCode
    ProfileTable m_profileTable;

    ReelforgeHostCallback m_pfnHostCallback;
    void* m_pHostContext;

    BoolReg m_regLastVirtualSpeaker;  // the switch last given to the engine, in memory

    DataManager* m_pOwner;
    ProjectEvents* m_pEvents;   // never null
    rf::ComPtr<IOXUEngine> m_pEngine;
    rf::ComPtr<IOXUBurningEngine> m_pBurningEngine;

    rf::UniqueHandle m_hMusicFolder;
    rf::UniqueHandle m_hSubtitleFolder;
    SubtitleState m_subtitle;
    ULONG_PTR m_hostValue;
    UINT m_nStartupMenuMode = 0;    // the 4025 of PrepareEngineMenu, until the import page takes it
};
