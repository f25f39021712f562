/*
 * Construction binds the registry values, settles a work folder with the engine, creates the disc
 * settings, activates the engine and opens the temporary folders, in that order. The destructor
 * saves the settings and flushes the store while owner and engine are still in place, then lets go
 * of the engine and the settings. Between the two, pages reach the engine, the owner and the host
 * callback through short forwarding methods that check for a missing target first. The owner and
 * the events object are held as plain pointers, so both must outlive this object.
 */
#include "project/Cinebay.h"

#include "core/SystemInfo.h"
#include "core/Paths.h"

#include <afxwin.h>

#include "core/CallerInfo.h"
#include "core/FolderTree.h"
#include "core/TextUtils.h"
#include "core/InterOpFile.h"
#include "core/LangStringTable.h"
#include "core/OptionValues.h"
#include "core/SettingsKey.h"
#include "project/ProjectEvents.h"
#include "platform/base/Result.h"
#include "project/CodeSets.h"
#include "project/DataManager.h"
#include "project/SubtitleFolder.h"

#include <shlobj.h>
#include <versionhelpers.h>

CWnd* GetAppMainWnd() {
    return AfxGetMainWnd();
}

namespace {

constexpr wchar_t kMusicFolderName[] = L"FWTMUSIC.TMP\\";

// Empties folder (with its trailing backslash) and removes it, as far as that goes: attributes
// are cleared on the way and what cannot be deleted stays. Links are removed as links, never
// followed, so nothing outside the folder is touched; a folder that is itself a link stays.
void RemoveFolderAndContents(const CString& folder) {
    if (IsLinkPath(folder))
        return;
    // The walk enters a folder first and removes it through the second callback, because
    // RemoveDirectoryW takes only empty folders. Attributes are reset beforehand since DeleteFileW
    // refuses a read-only file.
    WalkFolder(
        folder,
        [](const CString& path, const WIN32_FIND_DATAW& entry) {
            if (IsLinkEntry(entry)) {
                RemoveLinkEntry(path, entry);
                // Next rather than Enter keeps the walk out of the link's target, even when the
                // link itself could not be removed.
                return WalkStep::Next;
            }
            ::SetFileAttributesW(path, FILE_ATTRIBUTE_NORMAL);
            if (IsFolderEntry(entry))
                return WalkStep::Enter;
            ::DeleteFileW(path);
            return WalkStep::Next;
        },
        [](const CString& path, const WIN32_FIND_DATAW&) {
            ::RemoveDirectoryW(path);
            return WalkStep::Next;
        });
    ::SetFileAttributesW(folder, FILE_ATTRIBUTE_NORMAL);
    ::RemoveDirectoryW(folder);
}

// Creates folder (hidden) when missing and holds it open in handle. A folder that cannot be had,
// or whose path would not fit MAX_PATH, leaves the handle empty.
void OpenTempFolder(const CString& folder, rf::UniqueHandle* handle) {
    // Closing the old handle first means that each early return below leaves the handle empty.
    handle->reset();
    // MAX_PATH (260) counts the terminating null, so 259 characters still pass and 260 do not.
    if (folder.IsEmpty() || folder.GetLength() >= MAX_PATH)
        return;
    // Only a folder created here is hidden; one that already exists keeps its attributes.
    if (!IsExistingFolder(folder) && ::CreateDirectoryW(folder, nullptr))
        ::SetFileAttributesW(folder, FILE_ATTRIBUTE_HIDDEN);
    // CreateFileW opens a directory only with FILE_FLAG_BACKUP_SEMANTICS. FILE_SHARE_DELETE is
    // left out, so nobody can delete or rename the folder while the handle is open, this module
    // included.
    handle->reset(::CreateFileW(folder, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

// The profile folder (My Documents before Vista) + "Veltrane\" + the caller's name and a
// backslash; empty when the base folder cannot be had or the path would not fit MAX_PATH.
CString BuildDefaultWorkFolder() {
    WCHAR base[MAX_PATH] = L"";
    const int place = ::IsWindowsVistaOrGreater() ? CSIDL_PROFILE : CSIDL_PERSONAL;
    if (FAILED(::SHGetFolderPathW(nullptr, place | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, base)) || !base[0])
        return CString();
    WCHAR caller[MAX_PATH] = L"";
    GetCallerName(caller, MAX_PATH);
    // With base "D:\Home" and caller "App" the result is "D:\Home\Veltrane\App\".
    CString folder = AddBackslash(base) + L"Veltrane\\";
    // Without a caller the folder is "Veltrane\" itself, not one with a doubled backslash.
    if (caller[0]) {
        folder += caller;
        folder += L'\\';
    }
    return folder.GetLength() < MAX_PATH ? folder : CString();
}

}  // namespace

Cinebay::Cinebay(DataManager* owner, IOXUEngine* engine, ProjectEvents* events)
    : m_bAdoptFirstTitleAspect(FALSE),
      m_bBufferUnderRun(TRUE),
      m_fRecordingSpeed(-1.0f),
      m_nMenuPreviewQuality(5),
      m_capacityCode(CAP_4_7GB),
      m_pfnHostCallback(nullptr),
      m_pHostContext(nullptr),
      m_pOwner(nullptr),
      m_pEvents(events ? events : &ProjectEvents::None()),
      m_hostValue(0) {
    WCHAR key[MAX_PATH];
    rf::CopyBounded(key, MAX_PATH, GetRegistryBasePath());
    m_regTopicDefault = StringReg(HKEY_CURRENT_USER, key, L"TopicDefault", FALSE, TRUE);
    m_regTemplateDefault = IntReg(HKEY_CURRENT_USER, key, L"TemplateDefault", FALSE);
    m_regButtonsDefault = IntReg(HKEY_CURRENT_USER, key, L"ButtonsDefault", FALSE);
    m_regAudioType = IntReg(HKEY_CURRENT_USER, key, L"AudioType", TRUE);
    m_regVideoType = IntReg(HKEY_CURRENT_USER, key, L"VideoType", TRUE);
    m_regCountrySel = IntReg(HKEY_CURRENT_USER, key, L"CountrySel", TRUE);
    m_regDiskDimType = IntReg(HKEY_CURRENT_USER, key, L"DiskDimType", TRUE);
    m_regDiskFormat = IntReg(HKEY_CURRENT_USER, key, L"DiskFormat", TRUE);
    m_regDiskType = IntReg(HKEY_CURRENT_USER, key, L"DiskType", TRUE);
    m_regVideoQuality = IntReg(HKEY_CURRENT_USER, key, L"VideoQuality", TRUE);
    m_regBDVideoQuality = IntReg(HKEY_CURRENT_USER, key, L"BDVideoQuality", TRUE);
    m_regAVCHDVideoQuality = IntReg(HKEY_CURRENT_USER, key, L"AVCHDVideoQuality", TRUE);
    m_regVQOption = IntReg(HKEY_CURRENT_USER, key, L"VQOption", TRUE);
    m_regQVVSMode = IntReg(HKEY_CURRENT_USER, key, L"QVVSMode", FALSE);
    m_regTVAspectRatio = IntReg(HKEY_CURRENT_USER, key, L"TVAspectRatio", FALSE);
    m_regDiscCapacity = IntReg(HKEY_CURRENT_USER, key, L"DiscCapacity", TRUE);
    // Unlike the values above, this one sits under HKEY_LOCAL_MACHINE and so holds for every user
    // of the machine.
    m_regSupportNTSCMpgAudo = BoolReg(HKEY_LOCAL_MACHINE, key, L"SupportNTSCMpgAudo", FALSE);
    SetupProfileKeys();

    // Owner and engine have to be set before the steps below, which reach both through the members
    // and not the parameters.
    m_pOwner = owner;
    m_pEngine = engine;

    // Without an engine QueryEngine fails, so this block needs no check of its own.
    rf::ComPtr<IOXUProjectStore> store;
    if (SUCCEEDED(QueryEngine(&store)) && store) {
        WCHAR product[MAX_PATH];
        WCHAR version[MAX_PATH];
        GetCallerProductInfo(product, version, MAX_PATH);
        store->SetCallerInfo(product, version);
    }

    // A stored choice wins. Without one the option is switched on and written back, so the next
    // start finds a value.
    if (g_regEnableBufferUnderRun.Load()) {
        m_bBufferUnderRun = g_regEnableBufferUnderRun.Get();
    } else {
        const BOOL on = TRUE;
        m_bBufferUnderRun = on;
        g_regEnableBufferUnderRun.Set(&on);
        g_regEnableBufferUnderRun.Save();
    }

    if (m_pEngine)
        PrepareWorkFolder();
    m_pEvents->ReportStage(kCinebayStage, 0.1);

    CreateDiscSettings();

    if (m_pEngine)
        m_pEngine->SetActive(TRUE);
    m_pfnHostCallback = nullptr;
    m_pHostContext = nullptr;
    PrepareTempFolders();
}

// The settings are written before the flush and before their object is destroyed. The aspect
// source is stopped while the engine is still held, and the burning engine is released ahead of
// the engine.
Cinebay::~Cinebay() {
    WriteDiscSettingDefaults();
    FlushProjectStore();
    if (m_pEngine)
        StopAspectSource();
    m_pBurningEngine.reset();
    RemoveTempFolders();
    m_pDiscSettings.reset();
    m_pEngine.reset();
}

// The engine's own folder wins when it exists; otherwise the default folder is used, created if
// need be, and handed to the engine. If both fail, the user gets a message, the stored work folder
// stays as it was and construction goes on. Needs an engine.
void Cinebay::PrepareWorkFolder() {
    WCHAR engineFolder[MAX_PATH] = L"";
    m_pEngine->GetWorkFolder(engineFolder);
    // GetWorkFolder's result is not checked: an untouched buffer stays empty and leads to the
    // default folder, and this line guarantees a terminator.
    engineFolder[MAX_PATH - 1] = L'\0';
    if (engineFolder[0] && IsExistingFolder(engineFolder)) {
        g_regWorkDir.Set(engineFolder);
        return;
    }
    const CString folder = BuildDefaultWorkFolder();
    if (!folder.IsEmpty() && (IsExistingFolder(folder) || CreateDirectoryTree(folder))) {
        g_regWorkDir.Set(folder);
        m_pEngine->SetWorkFolder(folder);
        return;
    }
    m_pEvents->ShowMessage(LangText(L"IDS_INVALID_DVDFOLDER"), LangText(L"IDS_MSG_CAPTION_ERROR"), MB_OK);
}

// Expects an engine; the caller checks. An inactive source is still reset and loses its target.
void Cinebay::StopAspectSource() {
    rf::ComPtr<IOXUAspectSource> source;
    if (FAILED(m_pEngine->QueryInterface(IID_IOXUAspectSource, source.put_void())) || !source)
        return;
    if (source->IsActive())
        source->Stop();
    source->Reset();
    source->SetTarget(0);
}

HRESULT Cinebay::QueryEngine(REFIID iid, void** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!m_pEngine)
        return E_POINTER;
    if (IsEqualIID(iid, IID_IOXUEngine)) {
        // The caller owns this reference and must release it, just as with one from
        // QueryInterface.
        m_pEngine->AddRef();
        *out = m_pEngine.get();
        return S_OK;
    }
    return m_pEngine->QueryInterface(iid, out);
}

HRESULT Cinebay::GetBurningEngine(IOXUBurningEngine** out) {
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    if (!m_pBurningEngine)
        return E_NOINTERFACE;
    m_pBurningEngine->AddRef();
    *out = m_pBurningEngine.get();
    return S_OK;
}

// The context is kept as given and passed back on each call, so it must stay valid until replaced.
// A null fn turns notifications off.
HRESULT Cinebay::SetHostCallback(ReelforgeHostCallback fn, void* context) {
    m_pfnHostCallback = fn;
    m_pHostContext = context;
    return S_OK;
}

// The casts keep the bits: -1 reaches the host as the largest ULONG_PTR.
void Cinebay::NotifyHost(UINT code, INT_PTR a, INT_PTR b) {
    if (m_pfnHostCallback)
        m_pfnHostCallback(m_pHostContext, code, static_cast<ULONG_PTR>(a), static_cast<ULONG_PTR>(b));
}

void Cinebay::NotifyModified() {
    NotifyHost(kHostEventProjectModified, 0, 0);
}

HRESULT Cinebay::SetHostValue(ULONG_PTR value) {
    m_hostValue = value;
    return S_OK;
}

HRESULT Cinebay::FlushProjectStore() {
    if (!m_pOwner)
        return E_POINTER;
    return m_pOwner->FlushProjectStore() ? S_OK : E_FAIL;
}

HRESULT Cinebay::SaveProjectSetting() {
    if (!m_pOwner)
        return E_POINTER;
    return m_pOwner->WriteProjectSetting() ? S_OK : E_FAIL;
}

int Cinebay::PrepareTempFolders() {
    CString work;
    GetWorkDir(&work);
    // An empty work folder is passed on as empty; appending the name would create the folder
    // relative to the current directory. The name is joined directly, so work must end in a
    // backslash.
    OpenTempFolder(work.IsEmpty() ? CString() : work + kMusicFolderName, &m_hMusicFolder);
    OpenTempFolder(GetSubtitleFolder(), &m_hSubtitleFolder);
    return 0;
}

void Cinebay::RemoveTempFolders() {
    // Both handles are closed first, since the open subtitle handle would block the removal below.
    m_hMusicFolder.reset();
    m_hSubtitleFolder.reset();
    const CString subtitles = GetSubtitleFolder();
    if (!subtitles.IsEmpty() && IsExistingFolder(subtitles))
        RemoveFolderAndContents(subtitles);
}
