/*
 * Attaches subtitle files to titles, keeps the subtitle option in step, and builds the disc menu's
 * navigation entries. SetSubtitleExport records a request in m_subtitle, and CopySubtitleFile then
 * prepares the file, hands it to the engine and clears the request. Whether a subtitle file exists
 * decides the stored option, which ApplySubtitleOption passes on to playback and engine.
 * InitDiscNavigation reads the same fact to show or hide the subtitle entries, and it must run
 * between the menu's SetupView/SelectView and EndSetup, as SwitchDiscType does.
 */
#include "project/Cinebay.h"

#include "project/TitleLimits.h"

#include "core/DebugTrace.h"
#include "core/LangStringTable.h"
#include "core/OptionValues.h"
#include "core/SettingsKey.h"
#include "core/SystemInfo.h"
#include "core/Paths.h"
#include "platform/base/Result.h"
#include "project/CodeSets.h"
#include "project/SubtitleFolder.h"

#include <climits>
#include <cwchar>
#include <string>

namespace {

constexpr wchar_t kHostFileWhenUnnamed[] = L"TempName";

std::wstring FullPath(LPCWSTR path) {
    WCHAR full[MAX_PATH] = L"";
    const DWORD length = ::GetFullPathNameW(path, MAX_PATH, full, nullptr);
    // For a buffer that is too small GetFullPathNameW returns the size it needs, which is at least
    // MAX_PATH, so both failure and a long path give an empty string.
    return length > 0 && length < MAX_PATH ? std::wstring(full) : std::wstring();
}

// Compares full paths without regard to case, so a relative and an absolute spelling of one file
// match. Empty or unresolvable paths are not the same as anything.
bool IsSamePath(LPCWSTR a, LPCWSTR b) {
    if (!a[0] || !b[0])
        return false;
    const std::wstring fullA = FullPath(a);
    const std::wstring fullB = FullPath(b);
    return !fullA.empty() && _wcsicmp(fullA.c_str(), fullB.c_str()) == 0;
}

// True for a file directly inside folder (a full path with its trailing backslash).
bool IsFileInFolder(LPCWSTR path, const std::wstring& folder) {
    if (folder.empty() || !path[0])
        return false;
    const std::wstring full = FullPath(path);
    // A path no longer than the folder cannot name a file inside it.
    if (full.size() <= folder.size() || _wcsnicmp(full.c_str(), folder.c_str(), folder.size()) != 0)
        return false;
    return full.find_first_of(L"\\/", folder.size()) == std::wstring::npos;
}

// Copies source to the next free "SubTitleFile_<n>.xml" of the subtitle folder, creating the
// folder (hidden) when missing. The copy's path, or empty when there is none afterwards.
std::wstring CopyToNewSubtitleFile(LPCWSTR source, int* counter) {
    const std::wstring folder = GetSubtitleFolder().GetString();
    if (folder.empty())
        return std::wstring();
    if (!IsExistingFolder(folder.c_str()) && ::CreateDirectoryW(folder.c_str(), nullptr))
        ::SetFileAttributesW(folder.c_str(), FILE_ATTRIBUTE_HIDDEN);
    std::wstring target;
    do {
        // The counter is stepped after use, so it must stop here before the increment would
        // overflow.
        if (*counter == INT_MAX)
            return std::wstring();
        // The counter belongs to the caller and moves on with each try. Starting at 4 with file 4
        // already there, the loop settles on 5 and leaves 6 for the next call.
        target = folder + L"SubTitleFile_" + std::to_wstring((*counter)++) + L".xml";
        if (target.size() >= MAX_PATH)
            return std::wstring();
    } while (::GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES);
    ::CopyFileW(source, target.c_str(), FALSE);
    // The file on disk decides, not the result of the copy call.
    return IsExistingFile(target.c_str()) ? target : std::wstring();
}

// The entry is cleared and its text terminated, so a failed read gives an empty entry and
// SetDefaultText can rely on the string.
void ReadNaviEntry(IOXUMenuAuthoring* menus, LONG group, LONG index, DiscNaviSetting* entry) {
    rf::ZeroRecord(entry);
    menus->GetDiscNaviSetting(group, index, entry);
    entry->wszText[ARRAYSIZE(entry->wszText) - 1] = L'\0';
}

// The language text only goes into an entry the user has not named.
void SetDefaultText(DiscNaviSetting* entry, LPCWSTR id) {
    if (entry->wszText[0])
        return;
    // Without a language table the identifier itself becomes the text, so the entry is not left
    // blank.
    rf::CopyBounded(entry->wszText, ARRAYSIZE(entry->wszText), g_pLangStringTable ? g_pLangStringTable->GetString(id) : id);
}

}  // namespace

// Stores the request for the title that is current now and carries it out at once. With enable at
// 0, no current title or an overlong name, the request holds an empty file and index -1.
void Cinebay::SetSubtitleExport(int enable, int index, LPCWSTR name) {
    rf::ComPtr<IOXUTitleSelection> selection;
    rf::ComPtr<IOXUMediaList> media;
    if (!m_pEngine || FAILED(QueryEngine(&selection)) || !selection || FAILED(QueryEngine(&media)) || !media)
        return;
    m_subtitle.title = selection->GetCurrentTitle();
    // A null name is replaced by a placeholder and so still counts as a name; only an empty field
    // stands for no file.
    const LPCWSTR file = name ? name : kHostFileWhenUnnamed;
    // A name cut to the field would be the name of another file: it counts as none.
    if (m_subtitle.title < 0 || !enable || wcsnlen(file, MAX_PATH) >= MAX_PATH) {
        m_subtitle.file[0] = L'\0';
        m_subtitle.index = -1;
    } else {
        rf::CopyBounded(m_subtitle.file, MAX_PATH, file);
        m_subtitle.index = index;
    }
    CopySubtitleFile();
}

// Prepares the requested file, sets it on the title and refreshes the subtitle option. The request
// must be for the current title, otherwise the method returns and leaves it in place.
void Cinebay::CopySubtitleFile() {
    rf::ComPtr<IOXUTitleSelection> selection;
    if (!m_pEngine || FAILED(QueryEngine(&selection)) || !selection)
        return;
    HRESULT result = S_OK;
    rf::ComPtr<IOXUMediaList> media;
    rf::ComPtr<IOXUTitlePlayback> playback;
    // A failed query does not stop the work. It only marks the result, and that mark later
    // prevents the reset of the title's old subtitle.
    for (const HRESULT hr : {QueryEngine(&media), QueryEngine(&playback)})
        if (FAILED(hr))
            result = hr;

    const LONG title = m_subtitle.title;
    if (selection->GetCurrentTitle() != title)
        return;

    WCHAR enginePath[MAX_PATH] = L"";
    if (media) {
        LONG first = 0;
        LONG dvdType = 0;
        const HRESULT hr = media->GetSubtitleInfo(title, &first, &dvdType, enginePath);
        if (FAILED(hr))
            result = hr;
        enginePath[MAX_PATH - 1] = L'\0';
    }

    // The engine's path is overwritten only when it is one of our own copies: any other path may
    // be a file of the user's, so the host's file then gets a fresh copy of its own.
    std::wstring prepared;
    const LPCWSTR file = m_subtitle.file;
    if (IsExistingFile(file)) {
        const std::wstring folder = GetSubtitleFolder().GetString();
        // A file cannot be copied onto itself, so a host file that already is the engine's path
        // also gets a new numbered copy. If the engine has no path at all, neither branch runs and
        // the host's file is passed on directly below.
        if (IsSamePath(file, enginePath) || (enginePath[0] && !IsFileInFolder(enginePath, folder)))
            prepared = CopyToNewSubtitleFile(file, &m_subtitle.fileCounter);
        else if (enginePath[0] && ::CopyFileW(file, enginePath, FALSE))
            prepared = enginePath;
    }

    if (media) {
        // The old subtitle is cleared before the new one is set, and only if everything so far
        // succeeded.
        if (SUCCEEDED(result) && title >= 0)
            media->ResetTitleSubtitle(title);
        // A prepared copy is set with 3, while the host's own name, which may be empty or missing
        // on disk, is set with 0.
        if (IsExistingFile(prepared.c_str()))
            media->SetTitleSubtitle(title, m_subtitle.index, 3, prepared.c_str());
        else
            media->SetTitleSubtitle(title, m_subtitle.index, 0, file);
    }

    // The request is used up here, but the file counter stays so that later copies continue the
    // numbering.
    m_subtitle.title = -1;
    m_subtitle.file[0] = L'\0';
    // Asked again after the change, so the option follows what the engine now holds and not what
    // was requested.
    const BOOL hasSubtitle = HasSubtitleFile(m_pEngine.get());
    g_regOptEnableDVDSubtitle.Set(&hasSubtitle);
    ApplySubtitleOption();
}

// Passes the stored option to playback on each call, but to the engine only when it differs from
// the cached value.
void Cinebay::ApplySubtitleOption() {
    if (!m_pEngine)
        return;
    // Reduced to plain TRUE or FALSE, so that the comparison with the cached value below is not
    // upset by another non-zero number.
    const BOOL option = g_regOptEnableDVDSubtitle.Get() ? TRUE : FALSE;
    rf::ComPtr<IOXUTitlePlayback> playback;
    if (SUCCEEDED(QueryEngine(&playback)) && playback) {
        const LONG type = m_pEngine->GetDiscType();
        const bool dvdSubtitles = type == DISC_DVD || type == DISC_HDDVD || type == DISC_BDMV;
        // Playback gets mode 3 only on DVD, HD DVD and BDMV; on other discs it gets 0 even with
        // the option on.
        playback->SetSubtitleMode(option && dvdSubtitles ? 3 : 0, 0, 0);
    }
    if (!m_subtitle.optionCached || option != m_subtitle.cachedOption) {
        m_pEngine->SetSubtitleOption(option);
        m_subtitle.cachedOption = option;
        m_subtitle.optionCached = true;
    }
}

// Records in the host's registry key whether the current title has an existing subtitle file with
// a non-zero DVD type. A missing file stores FALSE.
void Cinebay::StoreSubtitleAsDVDType() {
    rf::ComPtr<IOXUTitleSelection> selection;
    rf::ComPtr<IOXUMediaList> media;
    if (!m_pEngine || FAILED(QueryEngine(&selection)) || !selection || FAILED(QueryEngine(&media)) || !media)
        return;
    LONG title = selection->GetCurrentTitle();
    // With no title selected, the first one is looked at instead.
    if (title < 0)
        title = 0;
    LONG first = 0;
    LONG dvdType = 0;
    WCHAR path[MAX_PATH] = L"";
    media->GetSubtitleInfo(title, &first, &dvdType, path);
    path[MAX_PATH - 1] = L'\0';
    const BOOL asDvdType = IsExistingFile(path) && dvdType != 0;
    BoolReg value(HKEY_CURRENT_USER, GetHostRegistryKey(), L"SubtitleAsDVDType", TRUE);
    value.Set(&asDvdType);
}

// Fills the menu's navigation entries from the titles, chapters and subtitles present. Group 0
// holds play, scene selection and subtitle set-up; group 1 holds the choices behind subtitle
// set-up. Texts already in an entry are kept.
void Cinebay::InitDiscNavigation() {
    rf::ComPtr<IOXUMenuAuthoring> menus;
    if (FAILED(QueryEngine(&menus)) || !menus)
        return;
    MenuPageInfo root;
    rf::ZeroRecord(&root);
    menus->GetPageInfo(kOxuRootMenu, 0, &root, 0);
    // Without a root menu page there is nothing to navigate, and no entry or option is touched.
    if (root.dwPageFlag == 0)
        return;

    LONG titles = 0;
    LONG chapters = 0;
    rf::ComPtr<IOXUTitleList> titleList;
    if (SUCCEEDED(QueryEngine(&titleList)) && titleList) {
        titles = titleList->GetTitleCount();
        rf::ComPtr<IOXUChapterList> chapterList;
        // Chapters matter only for a single title, because two titles already give scene selection
        // something to offer.
        if (titles == 1 && SUCCEEDED(QueryEngine(&chapterList)) && chapterList) {
            const LONG handle = titleList->GetTitle(0, 6);
            if (handle >= 0)
                chapters = chapterList->GetChapterCount(handle);
        }
    }
    // One chapter offers no choice. Without this line one title with one chapter would add up to 2
    // and show scene selection; now it gives 1, while one title with two chapters gives 3.
    if (chapters < 2)
        chapters = 0;

    DiscNaviSetting entry;
    ReadNaviEntry(menus.get(), 0, 0, &entry);
    entry.dwShown = titles > 0 ? 1 : 0;
    entry.nAction = DiscNaviSetting::kActionPlay;
    SetDefaultText(&entry, L"IDS_MUTILAYER_ACTIONPLAY");
    menus->SetDiscNaviSetting(0, 0, &entry);

    // Scene selection needs something to choose between: two titles or two chapters.
    ReadNaviEntry(menus.get(), 0, 1, &entry);
    const bool scenes = titles + chapters >= 2;
    // The entry is written only when its visibility has to change, so one that is already right
    // keeps its action and text.
    if (!scenes && entry.dwShown) {
        entry.dwShown = 0;
        entry.nAction = DiscNaviSetting::kActionNone;
        menus->SetDiscNaviSetting(0, 1, &entry);
    } else if (scenes && !entry.dwShown) {
        entry.dwShown = 1;
        entry.nAction = DiscNaviSetting::kActionSceneSelection;
        SetDefaultText(&entry, L"IDS_MUTILAYER_ACTIONSCENE");
        menus->SetDiscNaviSetting(0, 1, &entry);
    }

    const BOOL hasSubtitle = HasSubtitleFile(m_pEngine.get());
    g_regOptEnableDVDSubtitle.Set(&hasSubtitle);
    const LONG type = m_pEngine->GetDiscType();
    const bool subtitleDisc = type == DISC_DVD || type == DISC_BDMV || type == DISC_HDDVD || type == DISC_AVCHD;
    // The subtitle entry is hidden unless there is a file and the disc type can carry it. The
    // early return leaves group 1 as it was, since its choices are reached through this entry.
    if (!hasSubtitle || !subtitleDisc) {
        m_pEngine->SetSubtitleOption(FALSE);
        ReadNaviEntry(menus.get(), 0, 2, &entry);
        entry.dwShown = 0;
        entry.nAction = DiscNaviSetting::kActionSubtitleSetup;
        menus->SetDiscNaviSetting(0, 2, &entry);
        return;
    }

    m_pEngine->SetSubtitleOption(TRUE);
    menus->SyncTitles();
    ReadNaviEntry(menus.get(), 0, 2, &entry);
    entry.dwShown = 1;
    entry.nAction = DiscNaviSetting::kActionSubtitleSetup;
    DebugTraceW(L"Cinebay, rDiscNaviSetting.wszText %s", entry.wszText);
    SetDefaultText(&entry, L"IDS_CREATEDISC_SETTING");
    menus->SetDiscNaviSetting(0, 2, &entry);

    ReadNaviEntry(menus.get(), 1, 0, &entry);
    entry.dwShown = 1;
    entry.nAction = DiscNaviSetting::kActionSubtitleChoice;
    // Stream -1 is the choice without subtitles; the next entry uses 0 for the first stream.
    entry.nSubtitleStream = -1;
    SetDefaultText(&entry, L"IDS_CREATEDISC_NONE");
    menus->SetDiscNaviSetting(1, 0, &entry);

    ReadNaviEntry(menus.get(), 1, 1, &entry);
    entry.dwShown = 1;
    entry.nAction = DiscNaviSetting::kActionSubtitleChoice;
    entry.nSubtitleStream = 0;
    SetDefaultText(&entry, L"IDS_CREATEDISC_SUBTITLE1");
    menus->SetDiscNaviSetting(1, 1, &entry);
}

// Sets the engine's disc type and rebuilds the menu only where needed. S_FALSE means that the type
// was set but no menu was built, which is not a failure.
HRESULT Cinebay::SwitchDiscType(int discType) {
    if (!m_pEngine)
        return E_FAIL;
    // The old type must be read before SetDiscType replaces it, because leaving DVD+VR also calls
    // for a rebuild.
    const LONG oldType = m_pEngine->GetDiscType();
    m_pEngine->SetDiscType(discType);
    if (!IsMenuDiscType(discType)) {
        // Remembers that the menu was left behind, so that the next switch to a type with a menu
        // builds it again. DVD to DivX and back to DVD takes this path.
        m_subtitle.menuTornDown = TRUE;
        return S_FALSE;
    }
    // DVD+VR keeps its own menu set-up, so a switch to or from it builds the set-up again.
    if (!m_subtitle.menuTornDown && oldType != DISC_DVD_PLUS_VR && discType != DISC_DVD_PLUS_VR)
        return S_FALSE;

    m_subtitle.menuTornDown = FALSE;
    rf::ComPtr<IOXUMenuAuthoring> menus;
    if (FAILED(QueryEngine(&menus)) || !menus)
        return E_NOINTERFACE;
    const RECT none = {};
    RF_RETURN_IF_FAILED(menus->SetupView(nullptr, &none, 1, 1));
    RF_RETURN_IF_FAILED(menus->SelectView(1));
    // The view must be set up and selected first. The result is ignored, since S_FALSE for a page
    // that has its template already is normal here.
    ApplyDefaultMenuTemplate();
    InitDiscNavigation();
    return menus->EndSetup();
}

// Lists the types without a menu, so every other code, even an unknown one, counts as having one.
BOOL Cinebay::IsMenuDiscType(int discType) {
    switch (discType) {
    case DISC_DVD_MINUS_VR:
    case DISC_DIVX:
    case DISC_BDAV:
    case DISC_AVCREC:
        return FALSE;
    default:
        return TRUE;
    }
}

// Replaces the engine's whole flag word, unlike ApplyMenuOptions, which leaves an existing word
// alone.
BOOL Cinebay::UpdateMenuFlags(BOOL withMenu) {
    rf::ComPtr<IOXUMenuAuthoring> menus;
    if (!m_pEngine || FAILED(QueryEngine(&menus)) || !menus)
        return FALSE;
    // Bit 0 alone: the disc has no menu.
    const ULONGLONG flags = withMenu ? BuildMenuFlagWord(m_pEngine->GetDiscType()) : 0x1;
    return SUCCEEDED(menus->SetMenuFlags(flags)) ? TRUE : FALSE;
}
