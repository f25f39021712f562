// The burn dialog's recorder and memory card: which one it takes at start, how it shows and
// remembers it, and the configure-drive button.
#include "burn/BurnDlg.h"

#include "burn/BurnConfigDlg.h"
#include "burn/DriveLists.h"
#include "burn/DriveSystem.h"
#include "core/LangStringTable.h"
#include "core/ModuleMessages.h"
#include "data/Skinpack/Resource.h"
#include "panels/main/PanelManager.h"
#include "platform/base/Result.h"
#include "platform/gadgetry/GEdit.h"
#include "project/Cinebay.h"

#include <cstddef>
#include <vector>

namespace {

constexpr wchar_t kUnknownLabel[] = L"Unknown Label Name";
constexpr UINT kLabelChars = 1024;
constexpr wchar_t kPrivateFolder[] = L"PRIVATE";

// A removable drive that answered its storage descriptor.
struct CardReader {
    WCHAR letter = 0;
    STORAGE_BUS_TYPE bus = BusTypeUnknown;
    DriveIdentity identity;
};

// Asks the reader of letter for its descriptor. A: and B: are floppies and never touched. The
// strings are read by the drive lists' rule (only inside the bytes the device wrote) and the
// volume is closed on every path.
bool ProbeCardReader(WCHAR letter, CardReader* out) {
    if (letter == L'A' || letter == L'B') return false;
    const wchar_t root[] = {letter, L':', L'\\', L'\0'};
    if (g_driveSystemCalls.getDriveType(root) != DRIVE_REMOVABLE) return false;
    DriveVolumeHandle volume = OpenDriveVolume(letter);
    if (!volume) return false;
    // DWORD-aligned, as the descriptor's fields are.
    std::vector<DWORD> storage((kStorageDescriptorBytes + sizeof(DWORD) - 1) / sizeof(DWORD), 0);
    auto* descriptor = reinterpret_cast<STORAGE_DEVICE_DESCRIPTOR*>(storage.data());
    descriptor->Size = kStorageDescriptorBytes;
    DWORD returned = 0;
    if (!QueryStorageDeviceDescriptor(volume.get(), descriptor, &returned)) return false;
    if (returned > kStorageDescriptorBytes) returned = kStorageDescriptorBytes;
    if (returned < offsetof(STORAGE_DEVICE_DESCRIPTOR, BusType) + sizeof(descriptor->BusType)) return false;
    out->letter = letter;
    out->bus = descriptor->BusType;
    out->identity.vendor = GetDescriptorString(descriptor, returned, descriptor->VendorIdOffset);
    out->identity.product = GetDescriptorString(descriptor, returned, descriptor->ProductIdOffset);
    out->identity.revision = GetDescriptorString(descriptor, returned, descriptor->ProductRevisionOffset);
    return true;
}

bool IsCardBus(STORAGE_BUS_TYPE bus) { return bus == BusTypeUsb || bus == BusTypeSd || bus == BusTypeMmc; }

}  // namespace

BOOL CBurnDlg::SelectStoredRecorder() {
    if (!m_pBurningEngine) return FALSE;
    m_pBurningEngine->UpdateDrives(0);  // its result is not used
    LONG count = 0;
    if (FAILED(m_pBurningEngine->GetDriveCount(&count)) || count <= 0) return FALSE;
    if (count > kMaxEngineDrives) count = kMaxEngineDrives;
    const DriveIdentity remembered = GetRememberedRecorder();
    // Nothing remembered matches no drive, even one whose strings are empty too.
    if (remembered.IsEmpty()) return FALSE;
    rf::ComPtr<IOXUDiscManager> manager;
    if (!m_pProject || FAILED(m_pProject->QueryEngine(&manager)) || !manager) return FALSE;
    for (LONG index = 0; index < count; ++index) {
        rf::ComPtr<IOXUDrive> drive;
        if (FAILED(m_pBurningEngine->GetDrive(index, drive.put())) || !drive) continue;
        DriveIdentity identity;
        if (FAILED(ReadDriveInquiry(drive.get(), &identity)) || !(identity == remembered)) continue;
        // A recorder the engine refuses is no choice: the first writer is taken instead.
        return SUCCEEDED(manager->SelectDrive(drive.get())) ? TRUE : FALSE;
    }
    return FALSE;
}

void CBurnDlg::ChooseRecorder() {
    if (!SelectStoredRecorder() && m_pBurningEngine && m_pProject) {
        rf::ComPtr<IOXUDiscManager> manager;
        rf::ComPtr<IOXUDrive> drive;
        if (SUCCEEDED(m_pProject->QueryEngine(&manager)) && manager &&
            GetFirstRecorder(m_pBurningEngine.get(), &drive) == S_OK && drive)
            manager->SelectDrive(drive.get());
    }
    m_bHasRecorder = ShowSelectedRecorder(TRUE);
}

BOOL CBurnDlg::ShowSelectedRecorder(BOOL remember) {
    rf::ComPtr<IOXUDiscManager> manager;
    rf::ComPtr<IOXUDrive> drive;
    if (!m_pProject || FAILED(m_pProject->QueryEngine(&manager)) || !manager ||
        FAILED(manager->GetSelectedDrive(drive.put())) || !drive) {
        if (CWnd* edit = Item(IDC_BURNDLG_EDIT_DRIVE)) edit->SetWindowText(L"");
        return FALSE;
    }
    CHAR letter = 0;
    if (FAILED(drive->GetDriveLetter(&letter))) letter = 0;
    DriveIdentity identity;
    const HRESULT inquiry = ReadDriveInquiry(drive.get(), &identity);
    if (CWnd* edit = Item(IDC_BURNDLG_EDIT_DRIVE)) edit->SetWindowText(FormatRecorderEntry(letter, identity));
    m_chDrive = letter;
    // Strings the drive did not give would forget the recorder remembered before.
    if (remember && SUCCEEDED(inquiry)) RememberRecorder(identity);
    return TRUE;
}

BOOL CBurnDlg::ScanMemoryCards() {
    const DWORD mask = g_driveSystemCalls.getLogicalDrives();
    if (!mask) return FALSE;
    const DriveIdentity remembered = GetRememberedRecorder();
    CardReader first;
    int others = 0;
    for (int drive = 0; drive < 26; ++drive) {
        if (!(mask & (1u << drive))) continue;
        CardReader reader;
        if (!ProbeCardReader(static_cast<WCHAR>(L'A' + drive), &reader) || !IsCardBus(reader.bus)) continue;
        if (!remembered.IsEmpty() && reader.identity == remembered) {
            SetUpCardReader(reader.letter);
            return others > 0 ? TRUE : FALSE;
        }
        if (others++ == 0) first = reader;
    }
    if (others == 0) return FALSE;
    RememberRecorder(first.identity);
    SetUpCardReader(first.letter);
    return TRUE;
}

void CBurnDlg::SetUpCardReader(WCHAR letter) {
    m_bFolderOutput = TRUE;
    m_chDrive = static_cast<CHAR>(letter);
    // The record's create-folder word follows the flag and the box checked below.
    ChangeJobRecord([](BurnSettings& s) { s.dwCreateFolder = 1; });

    const wchar_t root[] = {letter, L':', L'\\', L'\0'};
    WCHAR label[kLabelChars];
    rf::CopyBounded(label, kLabelChars, kUnknownLabel);
    ::GetVolumeLabel(root, label, kLabelChars);
    const CString name = label[0] ? CString(label) : LangText(L"IDS_REMOVABLE_DRIVE_UNDEFINED_LABELNAME");
    CString shown;
    shown.Format(L"%s (%c:)", name.GetString(), letter);
    if (CWnd* edit = Item(IDC_BURNDLG_EDIT_DRIVE)) edit->SetWindowText(shown);

    m_strFolder = root;
    SetJobFolder(root);
    rf::CopyBounded(m_szTargetFolder, MAX_PATH, (CString(root) + kPrivateFolder).GetString());
    if (m_pFolderEdit) m_pFolderEdit->SetWindowText(m_szTargetFolder);
    SetChecked(IDC_BURNDLG_CHECK_FOLDER, TRUE);
    SetJobFlags(BurnSettings::kMemoryCard);
}

void CBurnDlg::OnConfigDrive() {
    const BOOL cards = m_pProject && m_pProject->IsMemoryCardMode();
    INT_PTR result = IDCANCEL;
    ULONGLONG chosen = 0;
    {
        CBurnConfigDlg config(this, GetParentLayout(), m_strSkinFolder, m_strResourceHeader, m_pProject,
                              cards ? CBurnConfigDlg::kMemoryCardMode : CBurnConfigDlg::kRecorderMode);
        result = config.DoModal();
        chosen = config.GetSelectedCardDrive();
    }
    if (result != IDOK) return;

    if (!cards) {
        // The configuration dialog remembered the recorder itself.
        ShowSelectedRecorder(FALSE);
    } else {
        // Only USB readers are taken here: an SD or MMC reader found at start is not.
        CardReader reader;
        if (chosen < 26 && ProbeCardReader(static_cast<WCHAR>(L'A' + chosen), &reader) && reader.bus == BusTypeUsb) {
            SetUpCardReader(reader.letter);
            UpdateAvailableSpace();
            RememberRecorder(reader.identity);
            UpdateBurnButton();
        }
    }
    if (g_pPanelManager) g_pPanelManager->RoutePostMessage(kMsgRefreshBurnPanel, 0, 0, nullptr);
}
