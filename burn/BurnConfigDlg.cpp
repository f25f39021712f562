/*
 * Lets the user pick a recorder with its write speed, or a card reader, and applies the choice
 * only on OK. FillDriveList lists the drives for m_nMode at the start and again on a device
 * change; for recorders it goes on to UpdateDiscInfo, which fills the disc text, the speed combo
 * and m_pSpeeds. The items of the speed combo carry indexes into m_pSpeeds, so combo, array and
 * m_nSpeedCount belong together. OnOkButton hands the choice to the engine, the project and the
 * stored options, in that order for the drive and before the dialog closes.
 */
#include "burn/BurnConfigDlg.h"

#include "burn/BurnStyle.h"
#include "burn/DriveLists.h"
#include "core/LangStringTable.h"
#include "core/OptionValues.h"
#include "core/Paths.h"
#include "data/Skinpack/Resource.h"
#include "platform/gadgetry/GButton.h"
#include "platform/gadgetry/GComboBox.h"
#include "platform/gadgetry/GStatic.h"
#include "project/Cinebay.h"
#include "res/resource.h"
#include "skin/WindowHelpers.h"

IMPLEMENT_DYNAMIC(CBurnConfigDlg, CGBaseDlg)

BEGIN_MESSAGE_MAP(CBurnConfigDlg, CGBaseDlg)
    ON_CBN_SELCHANGE(IDC_BURNCFG_COMBO_DRIVE, OnDriveChange)
    ON_CBN_SELCHANGE(IDC_BURNCFG_COMBO_SPEED, OnSpeedChange)
    ON_BN_CLICKED(IDC_BURNCFG_BTN_OK, OnOkButton)
    ON_BN_CLICKED(IDC_BURNCFG_BTN_CANCEL, OnCancelButton)
    ON_WM_DEVICECHANGE()
END_MESSAGE_MAP()

namespace {

// The drop-down list style bit the speed list goes without (LBS_NOINTEGRALHEIGHT for a list box;
// the control library's list sizes itself by whole rows either way).
constexpr DWORD kListStyleBit = 0x100;

const struct {
    int id;
    LPCWSTR text;
} kStaticTexts[] = {
    {IDC_BURNCFG_STATIC_DRIVE, L"IDS_STATIC_REC_DRIVE"},
    {IDC_BURNCFG_STATIC_SPEED, L"IDS_STATIC_REC_SPEED"},
    {IDC_BURNCFG_STATIC_DISCINFO, L"IDS_STATIC_DISC_INFO"},
    {IDC_BURNCFG_STATIC_DISCSTATUS, nullptr},  // the disc information text
    {IDC_BURNCFG_STATIC_BURNPROOF, L"IDS_STATIC_BURNPROOF"},
};

// Greys or frees the Close item of the window's system menu; a window without such a menu is left
// alone.
void GreyCloseItem(CWnd* window, bool grey) {
    if (CMenu* menu = GetWindowSystemMenu(window, FALSE))
        menu->EnableMenuItem(SC_CLOSE, MF_BYCOMMAND | (grey ? MF_GRAYED : MF_ENABLED));
}

}  // namespace

// A null folder counts as an empty one. The method is static because the constructor needs the
// path for its base class, before this object's own members exist.
CString CBurnConfigDlg::BuildLayoutPath(LPCWSTR lpszSkinFolder) {
    return AddBackslash(lpszSkinFolder ? lpszSkinFolder : L"") + L"burn_cfg_dlg.xml";
}

CBurnConfigDlg::CBurnConfigDlg(CWnd* pParent, CSkinplan* pParentLayout, LPCWSTR lpszSkinFolder,
                               LPCWSTR lpszResourceHeader, Cinebay* pProject, UINT nMode)
    : CGBaseDlg(pParent, IDD_BURN_CONFIG, pParentLayout, BuildLayoutPath(lpszSkinFolder),
                AddBackslash(lpszSkinFolder ? lpszSkinFolder : L""), lpszResourceHeader, NULL),
      m_pProject(pProject),
      m_pOkButton(NULL),
      m_pCancelButton(NULL),
      m_pDriveCombo(NULL),
      m_pSpeedCombo(NULL),
      m_nSpeedCount(0),
      m_fWriteSpeed(-1.0f),
      m_nMode(nMode),
      m_nSelectedCardDrive(0) {
    // The manager is needed only to reach the burning engine and is released at the end of the
    // constructor. Without a project or manager m_pBurningEngine stays empty, which
    // FindRecorderIndex and OnOkButton test for.
    rf::ComPtr<IOXUDiscManager> manager;
    if (m_pProject && SUCCEEDED(m_pProject->QueryEngine(&manager)) && manager)
        manager->GetBurningEngine(m_pBurningEngine.put());
}

CBurnConfigDlg::~CBurnConfigDlg() = default;

void CBurnConfigDlg::DoDataExchange(CDataExchange* pDX) { CGBaseDlg::DoDataExchange(pDX); }

void CBurnConfigDlg::PostNcDestroy() {
    CGBaseDlg::PostNcDestroy();
    // The array and its count go together: the count is the bound checked before m_pSpeeds is
    // indexed.
    m_pSpeeds.reset();
    m_nSpeedCount = 0;
}

BOOL CBurnConfigDlg::OnInitDialog() {
    CGBaseDlg::OnInitDialog();
    SetWindowText(LangText(L"IDS_CAPTION_BURN_CONFIG_DLG"));
    SetUpControls();
    if (CGButton* burnProof = DYNAMIC_DOWNCAST(CGButton, GetDlgItem(IDC_BURNCFG_CHECK_BURNPROOF)))
        burnProof->SetCheck(m_pProject && m_pProject->GetBufferUnderRun() ? 1 : 0);
    // Read before FillDriveList, because UpdateDiscInfo passes m_fWriteSpeed by address to
    // GetDiscStatusText along with the speed list.
    m_fWriteSpeed = m_pProject ? m_pProject->GetRecordingSpeed() : -1.0f;
    FillDriveList();
    return TRUE;
}

// Looks up the controls and gives them their font, texts and tooltip. FillDriveList works through
// the combo and button pointers set here, so this has to run before it.
void CBurnConfigDlg::SetUpControls() {
    m_pOkButton = DYNAMIC_DOWNCAST(CGButton, GetDlgItem(IDC_BURNCFG_BTN_OK));
    m_pCancelButton = DYNAMIC_DOWNCAST(CGButton, GetDlgItem(IDC_BURNCFG_BTN_CANCEL));
    m_pDriveCombo = DYNAMIC_DOWNCAST(CGComboBox, GetDlgItem(IDC_BURNCFG_COMBO_DRIVE));
    m_pSpeedCombo = DYNAMIC_DOWNCAST(CGComboBox, GetDlgItem(IDC_BURNCFG_COMBO_SPEED));

    // The controls copy what they take from the font; it goes when this returns.
    CFont font;
    CreateBurnDialogFont(&font);
    StyleBurnButton(m_pOkButton, &font);
    StyleBurnButton(m_pCancelButton, &font);
    StyleBurnCombo(m_pDriveCombo, &font);
    StyleBurnCombo(m_pSpeedCombo, &font);
    for (const auto& entry : kStaticTexts) {
        CGStatic* label = DYNAMIC_DOWNCAST(CGStatic, GetDlgItem(entry.id));
        StyleBurnStatic(label, &font);
        // The row with a null text is the disc status: it takes m_strDiscInfo, which is still
        // empty here and is filled by UpdateDiscInfo.
        if (label) label->SetWindowText(entry.text ? LangText(entry.text) : m_strDiscInfo);
    }
    if (m_pOkButton) m_pOkButton->SetWindowText(LangText(L"IDS_OK"));
    if (m_pCancelButton) m_pCancelButton->SetWindowText(LangText(L"IDS_CANCEL"));
    if (CGButton* burnProof = DYNAMIC_DOWNCAST(CGButton, GetDlgItem(IDC_BURNCFG_CHECK_BURNPROOF)))
        burnProof->SetTooltip(LangText(L"IDS_TOOLTIP_CHECK_BURNPROOF"));
    if (m_pSpeedCombo && m_pSpeedCombo->GetComboListBox()->GetSafeHwnd())
        m_pSpeedCombo->GetComboListBox()->ModifyStyle(kListStyleBit, 0);
}

void CBurnConfigDlg::FillDriveList() {
    // This disables Cancel too, which is why the last line of the method enables it again in both
    // modes, whatever was found.
    EnableChildControls(this, FALSE);
    GreyCloseItem(this, true);
    if (m_nMode == kMemoryCardMode) {
        // With a reader found, only the drive combo, its label and OK come back; speed and
        // burn-proof controls stay disabled, as they have no part in this mode. With none found,
        // Cancel alone is usable.
        if (!FillCardReaderList(NULL, m_pDriveCombo).IsEmpty()) {
            if (m_pDriveCombo) m_pDriveCombo->EnableWindow(TRUE);
            if (CGStatic* label = DYNAMIC_DOWNCAST(CGStatic, GetDlgItem(IDC_BURNCFG_STATIC_DRIVE)))
                label->EnableWindow(TRUE);
            if (m_pOkButton) m_pOkButton->EnableWindow(TRUE);
        }
        // The close item stays greyed: Cancel is the way out.
    } else {
        const CString first = FillRecorderList(NULL, m_pDriveCombo, m_pBurningEngine.get(), NULL);
        UpdateDiscInfo();
        GreyCloseItem(this, false);
        // Without a recorder the controls stay disabled, and the disabled OK button also makes
        // OnOK ignore Enter.
        if (!first.IsEmpty()) EnableChildControls(this, TRUE);
    }
    if (m_pCancelButton) m_pCancelButton->EnableWindow(TRUE);
}

void CBurnConfigDlg::UpdateDiscInfo() {
    if (m_nMode == kMemoryCardMode) return;
    // No selection gives no engine index: the recorder is not ready.
    const int selected = m_pDriveCombo ? m_pDriveCombo->GetCurSel() : CB_ERR;
    // The item data of a drive row is the drive's index in the engine. With no row selected the
    // index is the largest UINT, which matches no drive.
    const UINT engineIndex =
        selected >= 0 ? static_cast<UINT>(m_pDriveCombo->GetItemData(selected)) : static_cast<UINT>(-1);
    GetDiscStatusText(m_pBurningEngine.get(), engineIndex, &m_strDiscInfo, m_pSpeedCombo, NULL, NULL, &m_pSpeeds,
                      &m_nSpeedCount, &m_fWriteSpeed);
    if (CWnd* text = GetDlgItem(IDC_BURNCFG_STATIC_DISCSTATUS)) text->SetWindowText(m_strDiscInfo);
}

void CBurnConfigDlg::OnDriveChange() {
    RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    if (m_nMode != kMemoryCardMode) UpdateDiscInfo();
}

// Only notes the speed in m_fWriteSpeed; the engine and the project learn of it in OnOkButton, so
// Cancel leaves both as they were.
void CBurnConfigDlg::OnSpeedChange() {
    if (!m_pSpeeds || !m_pSpeedCombo) return;
    const int selected = m_pSpeedCombo->GetCurSel();
    if (selected < 0) return;
    const DWORD_PTR index = m_pSpeedCombo->GetItemData(selected);
    // The unsigned comparison also turns away an item data of -1, which becomes the largest
    // DWORD_PTR and so lies beyond any count.
    if (index < static_cast<DWORD_PTR>(m_nSpeedCount)) m_fWriteSpeed = m_pSpeeds[index];
}

// Counts the drives that report some writable media and returns the engine index at which the
// count reaches n. With a read-only drive at 0 and recorders at 1 and 2, n = 0 gives 1 and n = 1
// gives 2. A drive that cannot be opened or queried is passed over without being counted.
UINT CBurnConfigDlg::FindRecorderIndex(UINT n) {
    LONG count = 0;
    if (!m_pBurningEngine || FAILED(m_pBurningEngine->GetDriveCount(&count))) return n;
    if (count > kMaxEngineDrives) count = kMaxEngineDrives;
    UINT recorders = 0;
    for (LONG index = 0; index < count; ++index) {
        rf::ComPtr<IOXUDrive> drive;
        if (FAILED(m_pBurningEngine->GetDrive(index, drive.put())) || !drive) continue;
        ULONG media = 0;
        if (FAILED(drive->GetWritableMedia(&media)) || media == 0) continue;
        if (recorders++ == n) return static_cast<UINT>(index);
    }
    return n;
}

void CBurnConfigDlg::OnOkButton() {
    UpdateData(TRUE);
    if (m_nMode == kMemoryCardMode) {
        // CB_ERR stands for an empty list or no selection, and the result is then 0, the same
        // value as for drive A.
        const int selected = m_pDriveCombo && m_pDriveCombo->GetCount() > 0 ? m_pDriveCombo->GetCurSel() : CB_ERR;
        m_nSelectedCardDrive = selected >= 0 ? m_pDriveCombo->GetItemData(selected) : 0;
        // The base version is called by name: this class's OnOK would come back to OnOkButton and
        // never end.
        CDialog::OnOK();
        return;
    }

    const bool hasDrives = m_pDriveCombo && m_pDriveCombo->GetCount() > 0;
    rf::ComPtr<IOXUDrive> drive;
    if (hasDrives && m_pBurningEngine) {
        const int selected = m_pDriveCombo->GetCurSel();
        // The row number is taken as the recorder's rank, which FindRecorderIndex turns into an
        // engine index. The rows therefore have to list the recorders in the engine's order. On
        // failure drive stays empty and the steps that need it are skipped.
        if (selected >= 0 &&
            SUCCEEDED(m_pBurningEngine->GetDrive(static_cast<LONG>(FindRecorderIndex(static_cast<UINT>(selected))),
                                                 drive.put())) &&
            drive)
            SelectDriveAndRemember(drive.get());
    }

    // Buffer-underrun protection, also without a recorder.
    CGButton* burnProof = DYNAMIC_DOWNCAST(CGButton, GetDlgItem(IDC_BURNCFG_CHECK_BURNPROOF));
    // Without the check box protection counts as on. The BOOL is normalised to TRUE or FALSE
    // before it goes to both the project and the stored option.
    const BOOL underrun = burnProof ? (burnProof->GetCheck() ? TRUE : FALSE) : TRUE;
    if (m_pProject) m_pProject->SetBufferUnderRun(underrun);
    g_regEnableBufferUnderRun.Set(&underrun);
    g_regEnableBufferUnderRun.Save();

    // A non-empty drive implies a burning engine, since it was obtained from it, so
    // ApplyWriteSpeed can use the engine without a test of its own.
    if (hasDrives && drive && m_pSpeeds && m_pSpeedCombo && m_pSpeedCombo->GetCurSel() >= 0)
        ApplyWriteSpeed(drive.get());
    // The project is written only when the speed differs from the one it holds, and not at all
    // when the drive list is empty.
    if (hasDrives && m_pProject && m_pProject->GetRecordingSpeed() != m_fWriteSpeed)
        m_pProject->SetRecordingSpeed(m_fWriteSpeed);
    CDialog::OnOK();
}

// The engine's selection comes first and the remembered identity follows only on success, so a
// recorder the engine refused is not remembered.
void CBurnConfigDlg::SelectDriveAndRemember(IOXUDrive* drive) {
    rf::ComPtr<IOXUDiscManager> manager;
    if (!m_pProject || FAILED(m_pProject->QueryEngine(&manager)) || !manager) return;
    if (FAILED(manager->SelectDrive(drive))) return;  // the remembered recorder stays
    DriveIdentity identity;
    if (SUCCEEDED(ReadDriveInquiry(drive, &identity))) RememberRecorder(identity);
}

// The engine is told the speed the combo shows, whether or not the user changed it. The drive is
// detached whenever it was attached, and the access ended only after it was opened.
void CBurnConfigDlg::ApplyWriteSpeed(IOXUDrive* drive) {
    rf::ComPtr<IOXUDiscAccess> access;
    if (FAILED(GetDiscAccess(m_pBurningEngine.get(), &access)) || FAILED(access->AttachDrive(drive))) return;
    if (SUCCEEDED(access->Open())) {
        // The caller has checked that a row is selected; the bound on the index is still tested
        // here, as in OnSpeedChange.
        const DWORD_PTR index = m_pSpeedCombo->GetItemData(m_pSpeedCombo->GetCurSel());
        if (index < static_cast<DWORD_PTR>(m_nSpeedCount)) access->SetWriteSpeed(m_pSpeeds[index]);
        access->EndAccess();
    }
    access->DetachDrive();
}

// Enter reaches a dialog's OnOK even while its OK button is disabled, so the button's state is
// asked first.
void CBurnConfigDlg::OnOK() {
    if (m_pOkButton && m_pOkButton->IsWindowEnabled()) OnOkButton();
}

void CBurnConfigDlg::OnCancelButton() { CDialog::OnCancel(); }

// The kind of event is not looked at: any device change lists the drives afresh, and for recorders
// reads the disc again.
BOOL CBurnConfigDlg::OnDeviceChange(UINT, DWORD_PTR) {
    FillDriveList();
    return TRUE;
}
