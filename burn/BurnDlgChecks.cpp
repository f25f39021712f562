// The checks between the burn dialog's Burn command and the engine's burn job: the project's
// sizes, the output folder or the memory card, and the disc in the recorder. They keep from the
// job what would fail late or harm the user's files; each refusal is one message box and FALSE.
#include "burn/BurnDlg.h"

#include "burn/BurnEraseDlg.h"
#include "burn/BurnMessageBox.h"
#include "burn/BurnWait.h"
#include "burn/DriveLists.h"
#include "burn/DriveSystem.h"
#include "core/FolderTree.h"
#include "core/LangStringTable.h"
#include "core/MessagePump.h"
#include "core/OptionValues.h"
#include "core/Paths.h"
#include "core/Processor.h"
#include "core/SafeFormat.h"
#include "platform/base/Result.h"
#include "project/Cinebay.h"
#include "project/CodeSets.h"

#include <algorithm>
#include <climits>
#include <cwchar>
#include <cwctype>

namespace {

// IOXUDrive::GetState answers.
constexpr LONG kDriveReady = 6;
constexpr LONG kDriveBecomingReady = 5;
// The ready wait: polls 500 ms apart, the same bound while the drive reports "becoming ready".
constexpr int kReadyPolls = 10;
constexpr DWORD kReadyPollMs = 500;

// Media type codes of IOXUDiscAccess::GetMediaType.
constexpr ULONG kMediaCdR = 2;
constexpr ULONG kMediaBdWriter = 0x40000;   // measured by a format writer only
constexpr ULONG kCdGroup[] = {2, 4};
constexpr ULONG kDvdGroup[] = {32, 128, 256, 512, 1024, 2048, 4096, 8192};
constexpr ULONG kBdGroup[] = {0x40000, 0x100000};
constexpr ULONG kHdDvdGroup[] = {0x1000000, 0x2000000, 0x4000000, 0x8000000};
// The DVD group member no DVD-Video, HD DVD or BDMV project is burned on.
constexpr ULONG kDvdExcluded = 2048;
// Rewritable media that take the two-pass burn.
constexpr ULONG kRewritableMedia[] = {0x100, 0x1000, 0x2000000};

// A CD needs more than this much free space for any CD project.
constexpr int kMinCdFreeMB = 150;
// A disc-only burn needs this beside the menus on the work folder's drive (270 MiB).
constexpr LONGLONG kWorkFolderReserve = 283115520;
constexpr LONGLONG kBytesPerMB = 1000000;
constexpr LONGLONG kSectorBytes = 2048;
// File-system limits of the estimated title size, in MB.
constexpr int kFat32LimitMB = 3800;
constexpr int kFatLimitMB = 1900;
// A high-definition menu page holds at most this many buttons.
constexpr int kHdMaxButtons = 4;
constexpr DWORD kHdWidth = 1920;
// Engine counts are the host's: bounded so a wrong answer cannot hold the UI thread for long.
constexpr LONG kMaxTitles = 10000;
constexpr LONG kMaxMenuPages = 10000;

constexpr wchar_t kAvchdFolder[] = L"\\AVCHD";

template <size_t N>
bool IsIn(ULONG media, const ULONG (&group)[N]) {
    return std::find(std::begin(group), std::end(group), media) != std::end(group);
}

bool IsDvdWithout2048(ULONG media) { return media != kDvdExcluded && IsIn(media, kDvdGroup); }

CString WithoutTrailingBackslash(const CString& path) {
    CString text = path;
    while (text.GetLength() > 0 && text[text.GetLength() - 1] == L'\\') text = text.Left(text.GetLength() - 1);
    return text;
}

// "X:\..." or "\\server\share\...": a path with a root of its own. "X:folder", "\folder" and
// "folder" depend on the current drive or folder.
bool IsAbsolutePath(const CString& path) {
    if (path.GetLength() >= 3 && iswalpha(path[0]) && path[1] == L':' && path[2] == L'\\') return true;
    return path.GetLength() > 2 && path[0] == L'\\' && path[1] == L'\\' && path[2] != L'\\';
}

// GetDriveFreeSpace asks the path's drive letter; without one it would answer for the current
// drive.
bool HasDriveLetter(const CString& path) { return path.GetLength() >= 2 && iswalpha(path[0]) && path[1] == L':'; }

// "X:\" or "\\server\share\" of an absolute path.
CString RootOf(const CString& path) {
    if (path.GetLength() >= 2 && path[1] == L':') return path.Left(2) + L"\\";
    int slash = path.Find(L'\\', 2);  // after the server
    if (slash > 0) slash = path.Find(L'\\', slash + 1);  // after the share
    return slash > 0 ? path.Left(slash + 1) : path + L"\\";
}

// The full path without a trailing backslash and in lower case, for comparing folders.
CString ComparablePath(const CString& path) {
    WCHAR full[MAX_PATH] = L"";
    const DWORD length = ::GetFullPathNameW(path, MAX_PATH, full, nullptr);
    CString text = (length > 0 && length < MAX_PATH) ? CString(full) : path;
    text = WithoutTrailingBackslash(text);
    text.MakeLower();
    return text;
}

// a equals b or lies below it.
bool IsSameOrInside(const CString& a, const CString& b) {
    if (b.IsEmpty()) return false;
    if (a == b) return true;
    return a.GetLength() > b.GetLength() && a.Left(b.GetLength()) == b && a[b.GetLength()] == L'\\';
}

LONGLONG SaturatingAdd(LONGLONG a, LONGLONG b) {
    if (b > 0 && a > LLONG_MAX - b) return LLONG_MAX;
    if (b < 0 && a < LLONG_MIN - b) return LLONG_MIN;
    return a + b;
}

// Whether the project of this capacity code fits: required bytes and required MB.
bool FitsCapacity(int capacity, LONGLONG required, LONGLONG requiredMB) {
    switch (capacity) {
    case CAP_CD: return required <= 734003200;
    case CAP_1_4GB: return requiredMB <= 1400;
    case CAP_4_7GB: case CAP_BD_SINGLE_VARIANT: case CAP_HDDVD_SINGLE: return requiredMB <= 4700;
    case CAP_8_5GB: case CAP_BD_DUAL_VARIANT: case CAP_HDDVD_DUAL: return requiredMB <= 8500;
    case CAP_25GB: return requiredMB <= 24202;
    case CAP_HDDVD_SINGLE2: return requiredMB <= 15000;
    case CAP_HDDVD_DUAL2: return requiredMB <= 30000;
    default: return true;  // 50 GB and larger, the memory card, and codes nobody knows
    }
}

// The ready wait: polls until the drive reports ready. It polls again, after 500 ms with the
// thread's messages dispatched, while the query fails or the drive is becoming ready, 10 polls
// in all.
bool WaitUntilReady(IOXUDrive* drive) {
    for (int poll = 1;; ++poll) {
        LONG state = 0;
        const HRESULT hr = drive->GetState(&state);
        if (SUCCEEDED(hr) && state == kDriveReady) return true;
        if (poll >= kReadyPolls || (SUCCEEDED(hr) && state != kDriveBecomingReady)) return false;
        BurnSleep(kReadyPollMs);
        PumpMessages();
    }
}

}  // namespace

// What step 7 of PrepareDisc learns about the disc.
struct CBurnDlg::DiscFacts {
    LONG discType = DISC_NONE;
    BOOL blank = FALSE;
    BOOL erasable = FALSE;
    ULONG media = 0;
    LONGLONG freeSectors = 0;

    int FreeMB() const {
        const LONGLONG mb = llMulDiv(std::max<LONGLONG>(freeSectors, 0), kSectorBytes, kBytesPerMB, 0);
        return static_cast<int>(std::min<LONGLONG>(mb, INT_MAX));
    }
};

// The recorder PrepareDisc works on: the engine's selected drive, locked, attached and opened
// through the dialog's disc access. Release gives back what it holds in reverse order, and so
// does its destructor, on every path out of the checks.
class CBurnDlg::RecorderHold {
public:
    RecorderHold(IOXUDiscManager* manager, IOXUDiscAccess* access) : m_manager(manager), m_access(access) {}
    ~RecorderHold() { Release(); }
    RecorderHold(const RecorderHold&) = delete;
    RecorderHold& operator=(const RecorderHold&) = delete;

    bool Take() {
        m_drive.reset();
        return m_manager && SUCCEEDED(m_manager->GetSelectedDrive(m_drive.put())) && m_drive;
    }
    IOXUDrive* Drive() const { return m_drive.get(); }
    IOXUDiscAccess* Access() const { return m_access; }

    // Negative: the drive is in use elsewhere.
    bool Lock() {
        if (!m_locked) m_locked = m_drive && SUCCEEDED(m_drive->Lock(1, 0));
        return m_locked;
    }
    void Unlock() {
        if (m_locked) m_drive->Lock(0, 0);
        m_locked = false;
    }

    // Retried every 2 s while the drive answers busy, at most 60 times.
    HRESULT Attach() {
        if (!m_access || !m_drive) return E_POINTER;
        const HRESULT hr = AttachDriveRetryingBusy(m_access, m_drive.get());
        m_attached = SUCCEEDED(hr);
        return hr;
    }
    HRESULT Open() {
        const HRESULT hr = m_attached ? m_access->Open() : E_UNEXPECTED;
        m_open = SUCCEEDED(hr);
        return hr;
    }
    // Ends the access and detaches.
    void Close() {
        if (m_open) m_access->EndAccess();
        if (m_attached) m_access->DetachDrive();
        m_open = m_attached = false;
    }
    void Release() {
        Close();
        Unlock();
        m_drive.reset();
    }

private:
    IOXUDiscManager* m_manager;
    IOXUDiscAccess* m_access;
    rf::ComPtr<IOXUDrive> m_drive;
    bool m_locked = false;
    bool m_attached = false;
    bool m_open = false;
};

int CBurnDlg::Say(LPCWSTR text, UINT type) { return ShowBurnMessage(this, text, type); }

BOOL CBurnDlg::CheckTargetFolder() {
    // A run starts here: what an earlier, refused or finished run decided does not carry over.
    m_bOverburn = FALSE;
    m_bCreatedFolder = FALSE;
    m_bOwnsTarget = FALSE;
    // The two-pass flag belongs to this run's disc: one a refused run set for a rewritable disc
    // would size the work-folder test and choose the progress dialog for another disc.
    ChangeJobRecord([](BurnSettings& s) { s.dwFlags &= ~BurnSettings::kTwoPass; });

    const LONGLONG required = m_pEngine ? m_pEngine->GetRequiredSize() : 0;
    if (!CheckHdMenuButtons()) {
        Say(m_strMessages[kTextHdExceedButtons], MB_ICONINFORMATION);
        return FALSE;
    }
    if (m_bDiscOutput && !PrepareDisc(FALSE)) return FALSE;
    if (m_pEngine && m_pEngine->GetSlideshowSize() > m_pEngine->GetSlideshowSizeLimit()) {
        Say(m_strMessages[kTextSlideshowExceedsSize], MB_ICONINFORMATION);
        return FALSE;
    }
    const LONG discType = m_pEngine ? m_pEngine->GetDiscType() : static_cast<LONG>(DISC_NONE);
    if ((discType == DISC_DVD || discType == DISC_MINIDVD) && m_pEngine &&
        m_pEngine->GetMenuSize() > m_pEngine->GetMenuSizeLimit()) {
        Say(m_strMessages[kTextMenuExceedsSize], MB_ICONINFORMATION);
        return FALSE;
    }

    if (m_pFolderEdit && !m_bFolderOutput) {
        // A disc-only burn still writes through the work folder.
        WCHAR workFolder[MAX_PATH] = L"";
        if (m_pEngine) m_pEngine->GetWorkFolder(workFolder);
        workFolder[MAX_PATH - 1] = L'\0';
        const CString work = workFolder;
        ULONGLONG free = 0;
        if (HasDriveLetter(work) && GetDriveFreeSpace(work, nullptr, nullptr, &free)) {
            BurnSettings settings;
            const BOOL readFlags = m_pBurnJob && SUCCEEDED(m_pBurnJob->GetSettings(&settings));
            const LONGLONG onePass = SaturatingAdd(m_pEngine ? m_pEngine->GetMenuSize() : 0, kWorkFolderReserve);
            // Without the record the larger need counts.
            LONGLONG need = std::max(onePass, required);
            if (readFlags) need = (settings.dwFlags & BurnSettings::kTwoPass) ? required : onePass;
            if (need > 0 && free < static_cast<ULONGLONG>(need)) {
                Say(m_strMessages[kTextFolderSpaceNotEnough], MB_ICONINFORMATION);
                return FALSE;
            }
        }
    } else if (m_pFolderEdit && !CheckOutputFolder(required)) {
        return FALSE;
    }

    const LONGLONG requiredMB = required / kBytesPerMB + 1;
    if (m_pProject && !FitsCapacity(m_pProject->GetCapacityCode(), required, requiredMB) && !m_bOverburn) {
        Say(m_strMessages[kTextExceedDiscSpace], MB_ICONWARNING);
        return FALSE;
    }
    return TRUE;
}

BOOL CBurnDlg::CheckOutputFolder(LONGLONG required) {
    const CString target = BuildTargetFolder(m_strFolder);
    rf::CopyBounded(m_szTargetFolder, MAX_PATH, target.GetString());
    const LONG discType = m_pEngine ? m_pEngine->GetDiscType() : static_cast<LONG>(DISC_NONE);
    switch (discType) {
    case DISC_DVD: case DISC_MINIDVD: case DISC_BDAV: case DISC_HDDVD: case DISC_BDMV: case DISC_AVCHD:
    case DISC_AVCREC:
        break;
    default:
        return TRUE;  // no folder structure of these kinds is checked
    }

    const CString path = WithoutTrailingBackslash(m_szTargetFolder);
    if (!IsAbsolutePath(path)) {
        Say(m_strMessages[kTextInvalidFolder], MB_ICONINFORMATION);
        return FALSE;
    }
    const CString root = RootOf(path);
    const UINT driveType = g_driveSystemCalls.getDriveType(root);
    if (driveType == DRIVE_UNKNOWN || driveType == DRIVE_CDROM) {
        Say(m_strMessages[kTextInvalidFolder], MB_ICONINFORMATION);
        return FALSE;
    }

    // The disc structure of an HD project holds files larger than FAT can take. exFAT has no
    // such limit, so only the FAT names themselves count.
    WCHAR fileSystem[MAX_PATH + 1] = L"";
    if (!g_driveSystemCalls.getVolumeInformation(root, nullptr, 0, nullptr, nullptr, nullptr, fileSystem,
                                                 MAX_PATH + 1))
        fileSystem[0] = L'\0';
    CString name = fileSystem;
    name.MakeLower();
    if (name.Find(L"ntfs") < 0 && discType != DISC_DVD) {
        const int limit = name == L"fat32" ? kFat32LimitMB : name == L"fat" ? kFatLimitMB : 0;
        if (limit > 0 && EstimateTitlesExceed(limit)) {
            Say(LangText(L"IDS_BURN_EXCEED_FILESYSTEM"), MB_ICONWARNING);
            return FALSE;
        }
    }

    // Emptying a folder that is, holds or lies in a work folder would delete the engine's files.
    if (IsWorkFolderConflict(path)) {
        Say(m_strMessages[kTextInvalidFolder], MB_ICONINFORMATION);
        return FALSE;
    }

    ULONGLONG free = 0;
    if (HasDriveLetter(path) && GetDriveFreeSpace(path, nullptr, nullptr, &free) && required > 0 &&
        free < static_cast<ULONGLONG>(required)) {
        Say(m_strMessages[kTextFolderSpaceNotEnough], MB_ICONINFORMATION);
        return FALSE;
    }

    if (!IsExistingFolder(path)) {
        const BOOL chosenMissing = !PathExists(m_strFolder);
        if (chosenMissing && Say(m_strMessages[kTextCreateFolder], MB_YESNO | MB_ICONQUESTION) != IDYES) return FALSE;
        CreateDirectoryTree(path);
        if (!IsExistingFolder(path)) {
            Say(m_strMessages[kTextInvalidFolder], MB_ICONINFORMATION);
            return FALSE;
        }
        if (chosenMissing) m_bCreatedFolder = TRUE;
    } else if (!IsFolderEmpty(path)) {
        if (Say(m_strMessages[kTextConfirmDelete], MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES) return FALSE;
        DeleteFolderContents(path, FALSE);
        if (!IsFolderEmpty(path)) {
            Say(m_strMessages[kTextFailedEmptyFolder], MB_ICONWARNING);
            return FALSE;
        }
    }
    // Created, found empty or emptied with the user's yes: what the run writes here is its own.
    m_bOwnsTarget = TRUE;
    SetJobFolder(path);
    return TRUE;
}

BOOL CBurnDlg::IsWorkFolderConflict(const CString& path) {
    CString folders[2];
    g_regWorkDir.Load();  // live: a failed read keeps the value in memory
    folders[0] = g_regWorkDir.GetString();
    WCHAR engineFolder[MAX_PATH] = L"";
    if (m_pEngine && SUCCEEDED(m_pEngine->GetWorkFolder(engineFolder))) {
        engineFolder[MAX_PATH - 1] = L'\0';
        folders[1] = engineFolder;
    }
    const CString target = ComparablePath(path);
    for (const CString& folder : folders) {
        if (folder.IsEmpty() || !IsAbsolutePath(folder)) continue;
        const CString work = ComparablePath(folder);
        if (IsSameOrInside(target, work) || IsSameOrInside(work, target)) return TRUE;
    }
    return FALSE;
}

BOOL CBurnDlg::CheckMemoryCardTarget() {
    m_bOverburn = FALSE;
    m_bCreatedFolder = FALSE;
    m_bOwnsTarget = FALSE;

    const CString path = WithoutTrailingBackslash(m_szTargetFolder);
    if (!IsExistingFolder(path)) CreateDirectoryTree(path);
    if (path.IsEmpty() || !IsExistingFolder(path)) {
        Say(m_strMessages[kTextInvalidFolder], MB_ICONINFORMATION);
        return FALSE;
    }

    const CString avchd = path + kAvchdFolder;
    if (IsWorkFolderConflict(avchd)) {
        Say(m_strMessages[kTextInvalidFolder], MB_ICONINFORMATION);
        return FALSE;
    }
    const BOOL isFolder = IsExistingFolder(avchd);
    if (PathExists(avchd) && !(isFolder && IsFolderEmpty(avchd))) {
        if (Say(m_strMessages[kTextConfirmDelete], MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES) return FALSE;
        if (isFolder) DeleteFolderContents(avchd, FALSE);
        else ::DeleteFileW(avchd);
        if (isFolder ? !IsFolderEmpty(avchd) : PathExists(avchd)) {
            Say(m_strMessages[kTextFailedEmptyFolder], MB_ICONWARNING);
            return FALSE;
        }
    }
    m_bOwnsTarget = TRUE;

    ChangeJobRecord([&path](BurnSettings& s) {
        s.dwBurnToDisc = 0;
        s.dwCreateFolder = 1;
        s.dwFlags |= BurnSettings::kMemoryCard;
        rf::CopyBounded(s.wszFolder, MAX_PATH, path.GetString());
    });
    return TRUE;
}

BOOL CBurnDlg::AttachAndOpen(RecorderHold& hold) {
    if (SUCCEEDED(hold.Attach()) && SUCCEEDED(hold.Open())) return TRUE;
    Say(LangText(L"IDS_DRIVE_NOT_READY"), MB_ICONINFORMATION);
    return FALSE;
}

HRESULT CBurnDlg::MeasureWithWriter(RecorderHold& hold, REFGUID writerId, LONGLONG* sectors) {
    // The writer takes the drive for itself: no access of ours and no lock while it measures.
    hold.Close();
    hold.Unlock();
    HRESULT hr = MeasureWithFormatWriter(m_pBurningEngine.get(), writerId, hold.Drive(), sectors);
    // BDAV as BDMV: the recorder stays the checks' until they end.
    if (!hold.Lock() && SUCCEEDED(hr)) hr = HRESULT_FROM_WIN32(ERROR_BUSY);
    if (SUCCEEDED(hr)) hr = hold.Attach();
    if (SUCCEEDED(hr)) hr = hold.Open();
    return hr;
}

BOOL CBurnDlg::ReadDiscFacts(RecorderHold& hold, DiscFacts* facts) {
    IOXUDiscAccess* access = hold.Access();
    *facts = DiscFacts();
    facts->discType = m_pEngine ? m_pEngine->GetDiscType() : static_cast<LONG>(DISC_NONE);
    HRESULT hr = access->GetDiscInfo(&facts->blank, nullptr, &facts->erasable, nullptr);
    ULONG second = 0;
    if (SUCCEEDED(hr)) hr = access->GetMediaType(&facts->media, &second);
    if (SUCCEEDED(hr) && facts->media == kMediaBdWriter) {
        if (facts->discType == DISC_BDMV) hr = MeasureWithWriter(hold, OXUCOMP_BdmvWriter, &facts->freeSectors);
        else if (facts->discType == DISC_BDAV) hr = MeasureWithWriter(hold, OXUCOMP_BdavWriter, &facts->freeSectors);
    } else if (SUCCEEDED(hr)) {
        hr = access->GetFreeSectors(&facts->freeSectors);
    }
    ULONG writable = 0;
    if (SUCCEEDED(hr)) hr = hold.Drive()->GetWritableMedia(&writable);
    if (SUCCEEDED(hr) && (writable & facts->media) != 0 && facts->media != 0) return TRUE;
    Say(LangText(L"IDS_DISC_NOT_SUPPORT"), MB_ICONINFORMATION);
    return FALSE;
}

BOOL CBurnDlg::EraseAndReopen(RecorderHold& hold) {
    hold.Release();
    {
        CBurnEraseDlg erase(this, GetParentLayout(), m_strSkinFolder, m_strResourceHeader, m_pProject, TRUE);
        erase.DoModal();
    }
    if (!hold.Take()) return FALSE;
    if (!hold.Lock()) {
        Say(LangText(L"IDS_BURN_DRIVELOCKED"), MB_ICONINFORMATION);
        return FALSE;
    }
    return AttachAndOpen(hold);
}

BOOL CBurnDlg::PrepareDisc(BOOL nextDisc) {
    rf::ComPtr<IOXUDiscManager> manager;
    if (m_pProject) m_pProject->QueryEngine(&manager);
    RecorderHold hold(manager.get(), m_pDiscAccess.get());
    if (!hold.Take()) return FALSE;
    if (!hold.Lock()) {
        Say(LangText(L"IDS_BURN_DRIVELOCKED"), MB_ICONINFORMATION);
        return FALSE;
    }

    if (!WaitUntilReady(hold.Drive())) {
        if (!nextDisc) {
            Say(LangText(L"IDS_DRIVE_NOT_READY"), MB_ICONINFORMATION);
            return FALSE;
        }
        // The burn job waits for the next disc: an empty drive asks for it.
        if (Say(LangText(L"IDS_CHANGE_DISC"), MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return FALSE;
        hold.Drive()->EjectTray(0);
    }
    if (!AttachAndOpen(hold)) return FALSE;

    DiscFacts facts;
    if (!ReadDiscFacts(hold, &facts)) return FALSE;
    BOOL ok = CheckDiscType(facts.discType, static_cast<int>(facts.media), facts.FreeMB());

    // Another disc, read afresh from the attach on: it may be a medium the drive cannot write.
    while (!ok) {
        hold.Drive()->EjectTray(1);
        if (Say(LangText(L"IDS_CHANGE_DISC"), MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return FALSE;
        hold.Drive()->EjectTray(0);
        hold.Close();
        if (!WaitUntilReady(hold.Drive())) {
            Say(LangText(L"IDS_DRIVE_NOT_READY"), MB_ICONINFORMATION);
            return FALSE;
        }
        if (!AttachAndOpen(hold) || !ReadDiscFacts(hold, &facts)) return FALSE;
        ok = CheckDiscType(facts.discType, static_cast<int>(facts.media), facts.FreeMB());
    }

    if (!nextDisc) ApplyRewritableTwoPass(facts.discType, static_cast<int>(facts.media));

    // A used disc is erased before its space is judged: erasing is what frees it.
    while (!facts.blank) {
        if (!facts.erasable) {
            Say(LangText(L"IDS_DISC_NOT_ERASEABLE"), MB_ICONINFORMATION);
            return FALSE;
        }
        if (Say(LangText(L"IDS_DISC_NOT_BLANK"), MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return FALSE;
        if (!EraseAndReopen(hold) || !ReadDiscFacts(hold, &facts)) return FALSE;
    }

    const LONGLONG required = m_pEngine ? m_pEngine->GetRequiredSize() : 0;
    const LONGLONG requiredMB = required / kBytesPerMB + 1;
    const int freeMB = facts.FreeMB();
    if (freeMB < requiredMB) {
        const int neededMB = static_cast<int>(std::min<LONGLONG>(requiredMB, INT_MAX));
        // Language texts are never printf formats: a text whose conversions do not fit shows
        // as it stands.
        if (!m_strMessages[kTextAllowOverburn].IsEmpty()) {
            const CString question = FormatString(m_strMessages[kTextAllowOverburn], freeMB, neededMB);
            m_bOverburn = Say(question, MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
            ok = m_bOverburn;
        } else {
            const CString freeText = FormatString(LangText(L"IDS_FREE_DISCSPACE"), freeMB);
            CString text;
            text.Format(L"%s\r %s", LangText(L"IDS_BURN_EXCEED_DISCSPACE").GetString(), freeText.GetString());
            Say(text, MB_ICONINFORMATION);
            m_bOverburn = FALSE;
            ok = FALSE;
        }
    }
    return ok;
}

BOOL CBurnDlg::CheckDiscType(int discType, int mediaType, int freeMB) {
    const ULONG media = static_cast<ULONG>(mediaType);
    const int capacity = m_pProject ? m_pProject->GetCapacityCode() : -1;
    LPCWSTR refusal = nullptr;
    switch (discType) {
    case DISC_VCD: case DISC_SVCD: case DISC_MINIDVD: case DISC_DIVX:
        if (!IsIn(media, kCdGroup)) {
            refusal = L"IDS_DISC_NOT_VCD";
        } else if (media == kMediaCdR) {
            LONG o1 = 0, usable = 0, o3 = 0, o4 = 0, o5 = 0, o6 = 0;
            if (!m_pDiscAccess || FAILED(m_pDiscAccess->GetCdInfo(&o1, &usable, &o3, &o4, &o5, &o6, 0)) || !usable)
                refusal = L"IDS_DISC_NOT_SUPPORT";
        }
        if (!refusal && freeMB <= kMinCdFreeMB) refusal = L"IDS_DISC_NOT_SUPPORT";
        break;
    case DISC_DVD:
        if (!IsDvdWithout2048(media)) refusal = L"IDS_DISC_NOT_SUPPORT";
        break;
    case DISC_DVD_PLUS_VR:
        if (media != 512 && media != 1024) refusal = L"IDS_DISC_NOT_SUPPORT";
        break;
    case DISC_DVD_MINUS_VR:
        if (media != 32 && media != 128 && media != 512 && media != 2048 && media != 8192)
            refusal = L"IDS_DISC_NOT_SUPPORT";
        break;
    case DISC_BDAV:
        if (!IsIn(media, kBdGroup)) refusal = L"IDS_DISC_NOT_SUPPORT";
        break;
    case DISC_HDDVD:
        if (!IsIn(media, kHdDvdGroup) && !IsDvdWithout2048(media)) refusal = L"IDS_DISC_NOT_SUPPORT";
        // A DVD-sized HD DVD project goes on DVD media, a full-sized one on HD DVD media.
        else if (IsIn(media, kHdDvdGroup) && (capacity == CAP_HDDVD_SINGLE || capacity == CAP_HDDVD_DUAL))
            refusal = L"IDS_DISC_NOT_SUPPORT";
        else if (IsIn(media, kDvdGroup) && (capacity == CAP_HDDVD_SINGLE2 || capacity == CAP_HDDVD_DUAL2))
            refusal = L"IDS_DISC_NOT_SUPPORT";
        break;
    case DISC_BDMV:
        if (!IsIn(media, kBdGroup) && !IsDvdWithout2048(media)) refusal = L"IDS_DISC_NOT_SUPPORT";
        else if (IsIn(media, kBdGroup) && (capacity == CAP_BD_SINGLE_VARIANT || capacity == CAP_BD_DUAL_VARIANT))
            refusal = L"IDS_DISC_NOT_SUPPORT";
        else if (IsIn(media, kDvdGroup) && capacity >= CAP_25GB && capacity <= CAP_128GB)
            refusal = L"IDS_DISC_NOT_SUPPORT";
        break;
    case DISC_AVCHD: case DISC_AVCREC:
        if (!IsIn(media, kDvdGroup)) refusal = L"IDS_DISC_NOT_SUPPORT";
        break;
    default:
        refusal = L"IDS_DISC_NOT_DVD";
        break;
    }
    if (!refusal) return TRUE;
    Say(LangText(refusal), MB_ICONINFORMATION);
    return FALSE;
}

BOOL CBurnDlg::ApplyRewritableTwoPass(int discType, int mediaType) {
    const bool kind = discType == DISC_DVD || discType == DISC_HDDVD || discType == DISC_BDMV;
    BOOL twoPass = kind && (IsIn(static_cast<ULONG>(mediaType), kRewritableMedia) || discType == DISC_BDMV);
    if (!m_bDiscOutput && m_bFolderOutput) twoPass = FALSE;
    if (twoPass) SetJobFlags(BurnSettings::kTwoPass);
    return twoPass;
}

BOOL CBurnDlg::EstimateTitlesExceed(int limitMB) {
    rf::ComPtr<IOXUTitleList> titles;
    if (!m_pProject || FAILED(m_pProject->QueryEngine(&titles)) || !titles) return FALSE;
    const LONG count = std::min(titles->GetTitleCount(), kMaxTitles);
    constexpr LONGLONG kMiB8 = 8388608;  // bits of a MiB
    for (LONG title = 0; title < count; ++title) {
        const LONGLONG seconds = titles->GetTitleDuration(title) / 10000000;
        VideoFormat format;
        if (FAILED(titles->GetTitleVideoFormat(title, &format))) continue;
        const LONGLONG video = llMulDiv(seconds, format.dwVideoBitRate, kMiB8, 0);
        const LONGLONG audio = llMulDiv(seconds, static_cast<LONGLONG>(format.dwAudioBitRate) * 1000, kMiB8, 0);
        if (SaturatingAdd(video, audio) > limitMB) return TRUE;
    }
    return FALSE;
}

BOOL CBurnDlg::CheckHdMenuButtons() {
    if (!m_pEngine) return TRUE;
    const LONG discType = m_pEngine->GetDiscType();
    if (discType != DISC_HDDVD && discType != DISC_BDMV && discType != DISC_AVCHD) return TRUE;
    VideoFormat format;
    if (FAILED(m_pEngine->GetVideoFormat(&format)) || format.dwWidth < kHdWidth) return TRUE;
    return HasMenuPageOverButtons(kHdMaxButtons) ? FALSE : TRUE;
}

BOOL CBurnDlg::HasMenuPageOverButtons(int maxButtons) {
    rf::ComPtr<IOXUMenuAuthoring> menus;
    rf::ComPtr<IOXUTitleList> titles;
    if (!m_pProject || FAILED(m_pProject->QueryEngine(&menus)) || !menus || FAILED(m_pProject->QueryEngine(&titles)) ||
        !titles)
        return FALSE;
    auto over = [&](LONGLONG menu) {
        const LONG pages = std::min(menus->GetPageCount(menu), kMaxMenuPages);
        for (LONG page = 0; page < pages; ++page) {
            MenuPageTemplateInfo info;
            // The page's button count is the low 32-bit word of the record's word at byte 64.
            if (SUCCEEDED(menus->GetPageTemplateInfo(&info, menu, page)) &&
                static_cast<LONG>(info.llButtonsPerPage & 0xFFFFFFFF) > maxButtons)
                return true;
        }
        return false;
    };
    // The titles menu first, then each title's chapter menu, titles from 0 as the engine counts.
    if (over(kOxuTitlesMenu)) return TRUE;
    const LONG count = std::min(titles->GetTitleCount(), kMaxTitles);
    for (LONG title = 0; title < count; ++title)
        if (over(title)) return TRUE;
    return FALSE;
}
