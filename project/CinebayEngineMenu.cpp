// Cinebay: the engine's preparation at start-up (menu view, default template, navigation entries,
// menu flags, stored settings, titles, burn settings) and the menu-option helpers the pages use.
#include "project/Cinebay.h"

#include "core/OptionValues.h"
#include "core/Paths.h"
#include "platform/base/Result.h"
#include "project/CodeSets.h"
#include "project/DataManager.h"
#include "project/ProjectEvents.h"

#include <shlobj.h>

#include <cstring>

namespace {

// Menu flag bits (IOXUMenuAuthoring::GetMenuFlags / SetMenuFlags).
constexpr ULONGLONG kMenuPlaybackBehavior0 = 0x2002;
// Bit 0x2 is in both numbered playback words, so test 0x2000 or 0x4000 to tell behaviour 0 from
// behaviour 1.
constexpr ULONGLONG kMenuPlaybackBehavior1 = 0x4002;
constexpr ULONGLONG kMenuPlaybackOther = 0x20000;
constexpr ULONGLONG kMenuThumbIndex = 0x4;
constexpr ULONGLONG kMenuMotionThumb = 0x20;
constexpr ULONGLONG kMenuAlways = 0x40;
constexpr ULONGLONG kOutputPlusVR = 0x100;
// This contains bit 0x100, which is also the whole of kOutputPlusVR. Only 0x8000 tells a menu disc
// from DVD+VR in a finished flag word.
constexpr ULONGLONG kOutputMenuDisc = 0x8100;


// The path is relative and has no leading backslash, because FavoriteMenuPath adds the separator
// after the application-data folder.
constexpr wchar_t kFavoriteMenuFile[] = L"Veltrane\\Framewright\\9.0\\MyMenu\\Default.fl";

// BoolReg::Set takes an address, so a constant such as TRUE has to pass through a variable first.
void SetOption(BoolReg& option, BOOL value) {
    option.Set(&value);
}

// The favourite-menu file in the user's application-data folder; empty when that folder cannot
// be had or the path would not fit MAX_PATH.
CString FavoriteMenuPath() {
    WCHAR appData[MAX_PATH] = L"";
    if (FAILED(::SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData)) || !appData[0])
        return CString();
    const CString path = AddBackslash(appData) + kFavoriteMenuFile;
    // A length of 259 is the longest that still leaves room for the terminating null in a MAX_PATH
    // buffer; 260 already gives an empty string.
    return path.GetLength() < MAX_PATH ? path : CString();
}

}  // namespace

// Runs the start-up steps in a fixed order and reports them as two stages, menu and burn. It gives
// up silently when one of the four engine interfaces is not there. After that point the results of
// the single steps are mostly ignored, so a failed menu set-up does not keep the titles or burn
// settings from being prepared.
void Cinebay::PrepareEngineMenu() {
    rf::ComPtr<IOXUMenuAuthoring> menus;
    rf::ComPtr<IOXUTemplateLibrary> templates;
    rf::ComPtr<IOXUBurnJob> burnJob;
    rf::ComPtr<IOXUDiscManager> discs;
    if (FAILED(QueryEngine(&menus)) || FAILED(QueryEngine(&templates)) || FAILED(QueryEngine(&burnJob)) ||
        FAILED(QueryEngine(&discs)) || !menus || !templates || !burnJob || !discs)
        return;

    // The stage begins only once all four interfaces are in hand, because the early return above
    // it has no matching EndStage.
    m_pEvents->BeginStage(kPrepareMenuStage);

    // Read before the set-up calls touch the menu, so that ApplyMenuOptions judges the word as it
    // stood on entry: zero means that no menu flags were set yet.
    const ULONGLONG engineFlags = menus->GetMenuFlags();
    SetOption(g_regIncludeMenu, TRUE);
    const RECT noArea = {};
    if (SUCCEEDED(menus->SetupView(nullptr, &noArea, 1, 1)) && SUCCEEDED(menus->SelectView(1))) {
        // ApplyDefaultMenuTemplate leaves at once while this option is off, so it has to be on
        // before the call.
        SetOption(g_regIncludeMenu, TRUE);
        ApplyDefaultMenuTemplate();
        InitDiscNavigation();
        ApplyMenuOptions(engineFlags);
        menus->EndSetup();
    }

    rf::ComPtr<IOXUTitleSelection> selection;
    if (SUCCEEDED(QueryEngine(&selection)) && selection)
        selection->Prepare();

    rf::ComPtr<IOXUProjectStore> store;
    if (SUCCEEDED(QueryEngine(&store)) && store) {
        void* record = nullptr;
        LONG size = static_cast<LONG>(sizeof(ProjectDiscSetting));
        // Only the presence of a record counts here, so any size above zero will do. SyncTvSystem
        // reads the same record but insists on the exact size, because it looks inside.
        if (SUCCEEDED(store->ReadDiscSetting(-1, &record, &size)) && record && size > 0) {
            // No page is there yet to hear it: the import page takes the mode when it is built.
            m_nStartupMenuMode = 1;
            m_pEvents->SendModuleMessage(kMsgSetPostImportMenuMode, 1, 0, nullptr);
        }
    }

    // Its result is not needed: S_FALSE only says that the TV system already agrees or that there
    // is no usable record, and the start-up goes on either way.
    ReloadProjectSetting();

    m_pEvents->ReportStage(kPrepareMenuStage, 0.3);
    PrepareTitles();
    m_pEvents->EndStage(kPrepareMenuStage);

    m_pEvents->BeginStage(kPrepareBurnStage);
    rf::ComPtr<IOXUBurningEngine> burner;
    // The member is replaced only by an engine that was really obtained; on failure it keeps what
    // it held.
    if (SUCCEEDED(discs->GetBurningEngine(burner.put())) && burner)
        m_pBurningEngine = burner;
    const BurnSettings defaults = BurnSettings::StartupDefaults();
    // The defaults go to the burn job, a separate interface, so they are set even when no burning
    // engine was found.
    burnJob->SetBurnSettings(&defaults);
    m_pEvents->EndStage(kPrepareBurnStage);
}

// Walks all titles, resets the media items that need it and moves the menu stage from 0.31 up to
// 0.95. The caller must have begun that stage and must end it, since the early returns here report
// nothing.
void Cinebay::PrepareTitles() {
    rf::ComPtr<IOXUTitleList> titles;
    rf::ComPtr<IOXUMediaList> media;
    if (FAILED(QueryEngine(&titles)) || FAILED(QueryEngine(&media)) || !titles || !media)
        return;
    const LONG count = titles->GetTitleCount();
    if (count < 1)
        return;
    // The loop shares out 0.64, the distance from 0.31 to 0.95. With 4 titles a step is 0.16, so
    // title 0 reports 0.31, title 3 reports 0.79 and the line after the loop reports 0.95.
    const double step = 0.64 / count;
    for (LONG i = 0; i < count; ++i) {
        const LONG kind = titles->GetTitleKind(i);
        // The kind just read is passed back in, so the handle belongs to the title's own kind.
        const LONG item = titles->GetTitle(i, kind);
        if (kind == 0 || kind == 1 || kind == 4 || kind == 6) {
            // An item without its picture is made ready again.
            LONGLONG position = 0;
            if (!media->GetItemInfo(item, &position))
                media->ResetItem(item, 0, 0);
        }
        // Every third title is enough for the progress display and spares the listeners a message
        // for each one.
        if (i % 3 == 0)
            m_pEvents->ReportStage(kPrepareMenuStage, 0.31 + i * step);
    }
    m_pEvents->ReportStage(kPrepareMenuStage, 0.95);
}

// Picks category, template and button count from the stored defaults, has the engine check them,
// and selects them for the first menu page. S_FALSE means that nothing was selected, either
// because menus are off or because the page already has a template. Callers set up and select the
// view first.
HRESULT Cinebay::ApplyDefaultMenuTemplate() {
    if (!g_regIncludeMenu.Get())
        return S_FALSE;
    rf::ComPtr<IOXUTemplateLibrary> templates;
    rf::ComPtr<IOXUMenuAuthoring> menus;
    RF_RETURN_IF_FAILED(QueryEngine(&templates));
    RF_RETURN_IF_FAILED(QueryEngine(&menus));
    if (!templates || !menus)
        return E_NOINTERFACE;

    LONG category = 0;
    LONG index = 0;
    LONGLONG buttons = 4;
    // Without a stored topic the other two defaults are not read at all, and category 0, template
    // 0 with 4 buttons stands.
    if (m_regTopicDefault.Load()) {
        const LPCWSTR topic = m_regTopicDefault.GetString();
        bool found = false;
        const LONG categories = templates->GetCategoryCount();
        for (LONG i = 0; i < categories; ++i) {
            WCHAR name[MAX_PATH] = L"";
            // The comparison ignores case, and the first category with the name wins.
            if (SUCCEEDED(templates->GetCategoryName(i, name, MAX_PATH, 0)) && ::lstrcmpiW(name, topic) == 0) {
                category = i;
                found = true;
                break;
            }
        }
        // "ALL" stands for every category: the engine's list of all templates.
        if (::lstrcmpiW(topic, L"ALL") == 0) {
            category = -1;
            found = true;
        }
        // A template index means something only within its own category, so it is dropped when the
        // stored topic was not found.
        if (found && m_regTemplateDefault.Load()) {
            index = m_regTemplateDefault.Get();
            // The list may be shorter than when the index was stored: with 10 templates a stored
            // 14 becomes 9.
            const LONG last = templates->GetTemplateCount(category) - 1;
            if (index > last)
                index = last;
        }
        if (m_regButtonsDefault.Load()) {
            buttons = m_regButtonsDefault.Get();
            if (buttons < 1)
                buttons = 4;
        }
    }

    // A zero answer rejects this button count for the template, so the template's own default
    // count replaces it.
    if (templates->CheckTemplate(category, index, buttons) == 0)
        buttons = templates->GetDefaultButtons(category, index);

    // Bytes 0-15 all zero: the first menu page has no template yet.
    MenuPageTemplateInfo info;
    templates->GetPageTemplateInfo(&info, 0);
    if (info.llCategory != 0 || info.llTemplate != 0)
        return S_FALSE;
    HRESULT hr = templates->SelectTemplate(category, index, buttons, 1);
    // The fallback is the first template of the first category with its own button count. The
    // second result replaces the first, so a fallback that works is reported as success.
    if (FAILED(hr)) {
        buttons = templates->GetDefaultButtons(0, 0);
        hr = templates->SelectTemplate(0, 0, buttons, 1);
    }
    return hr;
}

// Builds the whole flag word from the stored options and the disc type; ApplyMenuOptions and
// UpdateMenuFlags both use it. For a DVD with playback behaviour 0, thumbnail index on and motion
// off, it joins 0x2002, 0x4, 0x40 and 0x8100 to 0xA146.
ULONGLONG Cinebay::BuildMenuFlagWord(LONG discType) {
    ULONGLONG flags = 0;
    switch (g_regOptPlaybackBehavior.Get()) {
    case 0: flags |= kMenuPlaybackBehavior0; break;
    case 1: flags |= kMenuPlaybackBehavior1; break;
    default: flags |= kMenuPlaybackOther; break;
    }
    // A VCD gets the thumbnail index whatever the stored option says.
    if (g_regThumbIndex.Get() == 1 || discType == DISC_VCD)
        flags |= kMenuThumbIndex;
    if (g_regMotionThumb.Get() == 1)
        flags |= kMenuMotionThumb;
    // This bit also keeps the word from being zero, which ApplyMenuOptions reads as a project
    // without flags.
    flags |= kMenuAlways;
    GetOutputFlags(&flags);
    return flags;
}

// Gives a project its first flag word, favourite-menu path and menu timeout. engineFlags must be
// the word read before the menu set-up; if it is not zero, nothing is written and S_FALSE comes
// back.
HRESULT Cinebay::ApplyMenuOptions(ULONGLONG engineFlags) {
    rf::ComPtr<IOXUMenuAuthoring> menus;
    rf::ComPtr<IOXUTemplateLibrary> templates;
    RF_RETURN_IF_FAILED(QueryEngine(&menus));
    RF_RETURN_IF_FAILED(QueryEngine(&templates));
    if (!menus || !templates)
        return E_NOINTERFACE;
    const LONG discType = m_pEngine->GetDiscType();
    // A word of its own means the project was prepared before: its menu settings stand.
    if (engineFlags != 0)
        return S_FALSE;

    // The result is kept for the return value, but the remaining options are stored even if the
    // engine refused the word.
    const HRESULT hr = menus->SetMenuFlags(BuildMenuFlagWord(discType));
    SetOption(g_regIncludeMenu, TRUE);

    // The user's favourite-menu file is kept as it is: only its place is remembered.
    if (g_regMenuFavoriteFile.GetLength() == 0) {
        const CString favorite = FavoriteMenuPath();
        if (!favorite.IsEmpty())
            g_regMenuFavoriteFile.Set(favorite);
    }

    menus->SetAutoMenuTimeout(g_regAutoMenuTimeout.Get(), 0);
    return hr;
}

// Adds the output bits to the caller's word by OR and clears nothing, so the word must be
// initialised beforehand. S_FALSE leaves it unchanged.
HRESULT Cinebay::GetOutputFlags(ULONGLONG* flags) {
    if (!flags || !m_pEngine)
        return E_POINTER;
    switch (m_pEngine->GetDiscType()) {
    case DISC_VCD:
    case DISC_DVD:
    case DISC_SVCD:
    case DISC_BDMV:
    case DISC_AVCHD:
        *flags |= kOutputMenuDisc;
        return S_OK;
    case DISC_DVD_PLUS_VR:
        *flags |= kOutputPlusVR;
        return S_OK;
    default:
        return S_FALSE;   // a negative answer too: nothing to add
    }
}

int Cinebay::GetMenuModeForDiscType(int discType) {
    return IsMenuDiscType(discType) ? 1 : 2;
}

// The owner flushes and commits first, so that SyncTvSystem then compares the current setting with
// an up-to-date store.
HRESULT Cinebay::ReloadProjectSetting() {
    if (!m_pOwner)
        return E_POINTER;
    m_pOwner->FlushProjectStore();
    m_pOwner->CommitProjectSetting();
    if (!m_pDiscSettings)
        return E_POINTER;
    return SyncTvSystem(static_cast<int>(m_pDiscSettings->tvSystem));
}

// Brings engine, settings and stored default into line when the project's record names another TV
// system than tvSystem. S_FALSE means nothing was changed. Unlike SetTvSystem it does not apply a
// profile.
HRESULT Cinebay::SyncTvSystem(int tvSystem) {
    rf::ComPtr<IOXUProjectStore> store;
    RF_RETURN_IF_FAILED(QueryEngine(&store));
    if (!store || !m_pDiscSettings)
        return E_POINTER;
    // Only a whole record of the current layout says which TV system the project was made for.
    void* record = nullptr;
    LONG size = static_cast<LONG>(sizeof(ProjectDiscSetting));
    if (FAILED(store->ReadDiscSetting(-1, &record, &size)) || !record || size != static_cast<LONG>(sizeof(ProjectDiscSetting)))
        return S_FALSE;
    ProjectDiscSetting stored;
    // The exact size test above makes this copy stay within the record.
    std::memcpy(static_cast<void*>(&stored), record, sizeof(stored));
    // Every stored value except PAL counts as NTSC, so an odd value cannot look like a third
    // system.
    const int storedTv = stored.dwTvSystem == TV_PAL ? TV_PAL : TV_NTSC;
    if (storedTv == tvSystem)
        return S_FALSE;

    DiscSettings& ds = *m_pDiscSettings;
    m_pEngine->SetTvSystem(ToEngineTvSystem(tvSystem));
    ds.tvSystem = static_cast<DWORD>(tvSystem);
    // The registry holds the position in kTvSystemList, not the code itself.
    const int storedIndex = FindStoredIndex(kTvSystemList, tvSystem, TV_NTSC);
    m_regDiskFormat.Set(&storedIndex);

    VideoFormat format;
    // Fetched after the TV system was set, so the format written back below belongs to the new
    // system and differs only in its audio type.
    m_pEngine->GetVideoFormat(&format);
    const int audioType = ApplyDiscAudioRule(NormalizeDiscType(static_cast<int>(ds.discType)), tvSystem,
                                             static_cast<int>(ds.codecVariant), m_regSupportNTSCMpgAudo.Get(),
                                             static_cast<int>(ds.audioType));
    if (audioType != static_cast<int>(ds.audioType)) {
        ds.audioType = static_cast<DWORD>(audioType);
        // AC-3 5.1 keeps the engine's code: only its channel count tells it apart.
        if (audioType != AUDIO_AC3_51)
            format.dwAudioType = static_cast<DWORD>(ToEngineAudioCode(audioType));
    }
    const HRESULT hr = m_pEngine->SetVideoFormat(&format);
    SaveProjectSetting();
    return hr;
}

// Takes the aspect ratio from the first title, once for each time m_bAdoptFirstTitleAspect is set.
// TRUE means that SetAspectRatio accepted it.
BOOL Cinebay::AdoptFirstTitleAspect(BOOL reapply) {
    rf::ComPtr<IOXUTitleList> titles;
    rf::ComPtr<IOXUMediaList> media;
    if (!m_pEngine || !m_pDiscSettings || FAILED(QueryEngine(&titles)) || FAILED(QueryEngine(&media)) || !titles ||
        !media)
        return FALSE;
    const LONG count = titles->GetTitleCount();
    // With no titles yet the flag stays set, so a later call can still adopt the first one that
    // arrives.
    if (!m_bAdoptFirstTitleAspect || count <= 0)
        return FALSE;
    m_bAdoptFirstTitleAspect = FALSE;

    const LONG discType = m_pEngine->GetDiscType();
    TitleInfo first;
    titles->GetTitleInfo(0, &first);
    int wide = first.dwWide != 0 ? ASPECT_16_9 : ASPECT_4_3;
    // These disc types fix the shape themselves: BDMV and AVCHD are wide, VCD and SVCD are 4:3,
    // and only the others follow the title.
    if (discType == DISC_BDMV || discType == DISC_AVCHD)
        wide = ASPECT_16_9;
    else if (discType == DISC_VCD || discType == DISC_SVCD)
        wide = ASPECT_4_3;
    if (!SetAspectRatio(wide, false))
        return FALSE;

    SaveProjectSetting();
    DiscSettings& ds = *m_pDiscSettings;
    if (ds.aspect == ASPECT_16_9) {
        // Qualities that cannot carry wide video go back to HQ.
        if (ds.videoQuality == VQ_LP || ds.videoQuality == VQ_EP ||
            (ds.videoQuality == VQ_SP && ds.audioType == AUDIO_LPCM))
            ds.videoQuality = VQ_HQ;
    }
    if (reapply)
        ApplyProfile(true);
    return TRUE;
}
