/*
 * Shows the state of the disc in a chosen recorder and erases it, either on the user's command or
 * unattended. RefreshDrives refills the drive list and ends in UpdateDiscStatus, which reads the
 * disc to decide whether Erase is enabled or, in an automatic run, posts the Erase command.
 * OnErase then attaches and opens the drive, starts the erase and leaves the waiting to RunErase.
 * Because RunErase pumps messages, other handlers can run in the middle of it; m_bErasing makes
 * them refuse a second erase or a close. If m_bAutoErase is still set after the erase, the dialog
 * closes with IDOK.
 */
#include "burn/BurnEraseDlg.h"

#include "burn/BurnMessageBox.h"
#include "burn/BurnStyle.h"
#include "burn/DriveLists.h"
#include "core/LangStringTable.h"
#include "core/MessagePump.h"
#include "core/Paths.h"
#include "data/Skinpack/Resource.h"
#include "platform/gadgetry/GButton.h"
#include "platform/gadgetry/GComboBox.h"
#include "platform/gadgetry/GSelectSlider.h"
#include "platform/gadgetry/GStatic.h"
#include "project/Cinebay.h"
#include "res/resource.h"
#include "skin/WindowHelpers.h"

IMPLEMENT_DYNAMIC(CBurnEraseDlg, CGBaseDlg)

BEGIN_MESSAGE_MAP(CBurnEraseDlg, CGBaseDlg)
    ON_BN_CLICKED(IDC_BURNERASE_BTN_ERASE, OnErase)
    ON_BN_CLICKED(IDC_BURNERASE_BTN_CANCEL, OnCancelButton)
    ON_BN_CLICKED(IDC_BURNERASE_BTN_EJECT, OnEject)
    ON_BN_CLICKED(IDC_BURNERASE_BTN_REFRESH, OnRefresh)
    ON_BN_CLICKED(IDC_BURNERASE_CHECK_QUICK, OnQuickErase)
    ON_BN_CLICKED(IDC_BURNERASE_CHECK_FULL, OnFullErase)
    ON_CBN_SELCHANGE(IDC_BURNERASE_COMBO_DRIVE, OnDriveChange)
    ON_WM_DEVICECHANGE()
    ON_WM_SYSCOMMAND()
END_MESSAGE_MAP()

namespace {

constexpr LONG kQuickErase = 1;
constexpr LONG kFullErase = 2;
constexpr LONG kPollMilliseconds = 100;

// SetUpControls styles each control listed here. The two with a null text get theirs at run time:
// the progress label for the read-out, m_strStatus for the disc status.
const struct {
    int id;
    LPCWSTR text;
} kStaticTexts[] = {
    {IDC_BURNERASE_STATIC_DRIVE, L"IDS_STATIC_REC_DRIVE"},
    {IDC_BURNERASE_STATIC_METHOD, L"IDS_STATIC_ERASE_METHOD"},
    {IDC_BURNERASE_STATIC_QUICK, L"IDS_ERASE_QUICK"},
    {IDC_BURNERASE_STATIC_FULL, L"IDS_ERASE_FULL"},
    {IDC_BURNERASE_STATIC_DISCINFO, L"IDS_STATIC_DISC_INFO"},
    {IDC_BURNERASE_STATIC_DISCSTATUS, nullptr},  // the status text
    {IDC_BURNERASE_STATIC_PROGRESS, L"IDS_STATIC_PROGRESS"},
    {IDC_BURNERASE_STATIC_PERCENT, nullptr},     // the progress read-out
};

const struct {
    int id;
    LPCWSTR tooltip;
} kButtonTooltips[] = {
    {IDC_BURNERASE_BTN_REFRESH, L"IDS_TOOLTIP_BTN_REFRESH_DISC"},
    {IDC_BURNERASE_BTN_EJECT, L"IDS_TOOLTIP_BTN_EJECT"},
    {IDC_BURNERASE_CHECK_QUICK, L"IDS_TOOLTIP_QUICK_ERASE"},
    {IDC_BURNERASE_CHECK_FULL, L"IDS_TOOLTIP_FULL_ERASE"},
};

// SC_CLOSE in the system menu also governs the close box in the caption, so greying it turns off
// both.
void GreyCloseItem(CWnd* window, bool grey) {
    if (CMenu* menu = GetWindowSystemMenu(window, FALSE))
        menu->EnableMenuItem(SC_CLOSE, MF_BYCOMMAND | (grey ? MF_GRAYED : MF_ENABLED));
}

// The label of the read-out: the module's string 11814, which its string table leaves out.
CString ProgressLabel() {
    CString label;
    label.LoadString(IDS_ERASE_PROGRESS_LABEL);
    return label;
}

// The engine's fraction as a whole percentage, truncated; whatever it reports stays in 0..100.
int PercentOf(float fraction) {
    if (!(fraction > 0.0f)) return 0;  // also NaN
    if (fraction >= 1.0f) return 100;
    // The tests above leave only values between 0 and 1, so the cast cannot overflow. Truncation
    // keeps 0.999 at 99; 100 needs a full 1.0.
    return static_cast<int>(fraction * 100.0);
}

}  // namespace

// Static because the constructor calls it for a base class argument, before this object's own
// members exist.
CString CBurnEraseDlg::BuildLayoutPath(LPCWSTR lpszSkinFolder) {
    return AddBackslash(lpszSkinFolder ? lpszSkinFolder : L"") + L"burn_erase_dlg.xml";
}

CBurnEraseDlg::CBurnEraseDlg(CWnd* pParent, CSkinplan* pParentLayout, LPCWSTR lpszSkinFolder,
                             LPCWSTR lpszResourceHeader, Cinebay* pProject, BOOL bAutoErase)
    : CGBaseDlg(pParent, IDD_BURN_ERASE, pParentLayout, BuildLayoutPath(lpszSkinFolder),
                AddBackslash(lpszSkinFolder ? lpszSkinFolder : L""), lpszResourceHeader, NULL),
      m_pProject(pProject),
      m_pEraseButton(NULL),
      m_pCancelButton(NULL),
      m_pDriveCombo(NULL),
      m_pProgress(NULL),
      m_bBlank(TRUE),
      m_bErasable(FALSE),
      m_bAutoErase(bAutoErase),
      m_bDeviceNotice(TRUE),
      m_bErasing(FALSE),
      m_bEraseQueued(FALSE) {
    // If the project or its disc manager is missing, the engine pointer stays null, and OnEject
    // and OnErase then return at once.
    rf::ComPtr<IOXUDiscManager> manager;
    if (m_pProject && SUCCEEDED(m_pProject->QueryEngine(&manager)) && manager)
        manager->GetBurningEngine(m_pBurningEngine.put());
}

CBurnEraseDlg::~CBurnEraseDlg() = default;

void CBurnEraseDlg::DoDataExchange(CDataExchange* pDX) { CGBaseDlg::DoDataExchange(pDX); }

BOOL CBurnEraseDlg::OnInitDialog() {
    CGBaseDlg::OnInitDialog();
    AddStyleToChildren(this, WS_CLIPSIBLINGS);
    SetWindowText(LangText(L"IDS_CAPTION_ERASE_DLG"));
    SetUpControls();
    SetUpProgress();
    ModifyStyle(0, WS_CLIPCHILDREN);
    // The window is shown and painted before the drives are read, so the user does not wait in
    // front of nothing while the recorders answer.
    ShowWindow(SW_SHOW);
    UpdateWindow();
    RefreshDrives();
    // Comes after RefreshDrives, yet in time for an automatic run: the Erase command is only
    // posted there and is handled later, when it finds the quick method ticked.
    if (CGButton* quick = DYNAMIC_DOWNCAST(CGButton, GetDlgItem(IDC_BURNERASE_CHECK_QUICK))) quick->SetCheck(1);
    return TRUE;
}

void CBurnEraseDlg::SetUpControls() {
    // DYNAMIC_DOWNCAST gives null for a missing control or one of another class, so the users of
    // these pointers test them first.
    m_pEraseButton = DYNAMIC_DOWNCAST(CGButton, GetDlgItem(IDC_BURNERASE_BTN_ERASE));
    m_pCancelButton = DYNAMIC_DOWNCAST(CGButton, GetDlgItem(IDC_BURNERASE_BTN_CANCEL));
    m_pDriveCombo = DYNAMIC_DOWNCAST(CGComboBox, GetDlgItem(IDC_BURNERASE_COMBO_DRIVE));
    m_pProgress = DYNAMIC_DOWNCAST(CGSelectSlider, GetDlgItem(IDC_BURNERASE_SLIDER_PROGRESS));

    // The controls copy what they take from the font; it goes when this returns.
    CFont font;
    CreateBurnDialogFont(&font);
    StyleBurnButton(m_pEraseButton, &font);
    StyleBurnButton(m_pCancelButton, &font);
    StyleBurnCombo(m_pDriveCombo, &font);
    const CString label = ProgressLabel();
    for (const auto& entry : kStaticTexts) {
        CGStatic* text = DYNAMIC_DOWNCAST(CGStatic, GetDlgItem(entry.id));
        StyleBurnStatic(text, &font);
        if (!text) continue;
        if (entry.text) text->SetWindowText(LangText(entry.text));
        else text->SetWindowText(entry.id == IDC_BURNERASE_STATIC_PERCENT ? label : m_strStatus);
    }
    if (m_pEraseButton) m_pEraseButton->SetWindowText(LangText(L"IDS_OK"));
    if (m_pCancelButton) m_pCancelButton->SetWindowText(LangText(L"IDS_CANCEL"));
    for (const auto& entry : kButtonTooltips)
        if (CGButton* button = DYNAMIC_DOWNCAST(CGButton, GetDlgItem(entry.id)))
            button->SetTooltip(LangText(entry.tooltip));
}

// A bare progress bar: no thumbs, marks or lines, nothing the user can move, one selection.
void CBurnEraseDlg::SetUpProgress() {
    if (!m_pProgress) return;
    m_pProgress->EnableWindow(FALSE);
    m_pProgress->EnableIndexThumb(FALSE);
    m_pProgress->EnableMagnifyThumb(FALSE);
    m_pProgress->SetRange(0, 100);
    m_pProgress->DrawMarkInOutLine(FALSE);
    m_pProgress->EnableMarkInOutThumb(FALSE);
    m_pProgress->EnableMove(FALSE);
    m_pProgress->SetThumbPosSyncInOutPoint(TRUE);
    m_pProgress->SetSelNum(1);
    // Selection 0 is the filled part of the bar. It starts at 0 and ShowProgress moves its end, so
    // 0 to 0 is an empty bar.
    m_pProgress->SetSelPos(0, 0, 0);
}

// The position in the list is not the engine's drive number; that is kept in the item data. A
// missing combo box counts as no selection.
LONG CBurnEraseDlg::SelectedEngineIndex() const {
    const int selected = m_pDriveCombo ? m_pDriveCombo->GetCurSel() : CB_ERR;
    return selected >= 0 ? static_cast<LONG>(m_pDriveCombo->GetItemData(selected)) : -1;
}

void CBurnEraseDlg::EnableEraseButton() {
    if (m_pEraseButton) m_pEraseButton->EnableWindow(m_bErasable);
}

void CBurnEraseDlg::RefreshDrives() {
    // Nothing can be clicked or closed while the list is refilled and the disc is read.
    EnableChildControls(this, FALSE);
    GreyCloseItem(this, true);
    RefillRecorderList(NULL, m_pDriveCombo, m_pBurningEngine.get(), NULL);
    UpdateDiscStatus();
    GreyCloseItem(this, false);
    EnableChildControls(this, TRUE);
    // EnableChildControls has just enabled the Erase button along with the rest, so m_bErasable
    // has to be applied again afterwards.
    EnableEraseButton();
}

void CBurnEraseDlg::UpdateDiscStatus() {
    if (m_bAutoErase) {
        // Handled once the current message is done; the posted command reaches OnErase although
        // the Erase button is disabled (a posted command carries no control). One at a time: a
        // device change before it is handled starts no second erase.
        if (!m_bEraseQueued) PostMessage(WM_COMMAND, MAKEWPARAM(IDC_BURNERASE_BTN_ERASE, BN_CLICKED), 0);
        m_bEraseQueued = TRUE;
        return;
    }
    // Set before the query, so that without a usable answer the disc counts as not erasable and
    // Erase stays disabled.
    m_bBlank = TRUE;
    m_bErasable = FALSE;
    const LONG engineIndex = SelectedEngineIndex();
    // With no recorder selected, the -1 reaches this call as the largest UINT, 0xFFFFFFFF.
    GetEraseDiscStatusText(m_pBurningEngine.get(), static_cast<UINT>(engineIndex), &m_strStatus, &m_bBlank,
                           &m_bErasable);
    if (CWnd* status = GetDlgItem(IDC_BURNERASE_STATIC_DISCSTATUS)) status->SetWindowText(m_strStatus);
    EnableEraseButton();
}

// The two check boxes act as a radio pair: each handler sets both, so a click on the box already
// ticked leaves it ticked and one method is always chosen.
void CBurnEraseDlg::OnQuickErase() {
    if (CGButton* quick = DYNAMIC_DOWNCAST(CGButton, GetDlgItem(IDC_BURNERASE_CHECK_QUICK))) quick->SetCheck(1);
    if (CGButton* full = DYNAMIC_DOWNCAST(CGButton, GetDlgItem(IDC_BURNERASE_CHECK_FULL))) full->SetCheck(0);
}

void CBurnEraseDlg::OnFullErase() {
    if (CGButton* quick = DYNAMIC_DOWNCAST(CGButton, GetDlgItem(IDC_BURNERASE_CHECK_QUICK))) quick->SetCheck(0);
    if (CGButton* full = DYNAMIC_DOWNCAST(CGButton, GetDlgItem(IDC_BURNERASE_CHECK_FULL))) full->SetCheck(1);
}

void CBurnEraseDlg::OnEject() {
    if (!m_pBurningEngine) return;
    {
        // The inner block releases the drive before the disc status is read again below.
        rf::ComPtr<IOXUDrive> drive;
        if (SUCCEEDED(m_pBurningEngine->GetDrive(SelectedEngineIndex(), drive.put())) && drive) drive->EjectTray(1);
    }
    UpdateDiscStatus();
}

void CBurnEraseDlg::OnRefresh() { RefreshDrives(); }

void CBurnEraseDlg::OnDriveChange() { UpdateDiscStatus(); }

void CBurnEraseDlg::SetReadout(LPCWSTR text) {
    if (CWnd* readout = GetDlgItem(IDC_BURNERASE_STATIC_PERCENT)) readout->SetWindowText(text);
}

void CBurnEraseDlg::ShowProgress(int percent) {
    if (!m_pProgress) return;
    m_pProgress->SetIndexThumbPos(percent);
    m_pProgress->SetSelPos(0, 0, percent);
}

void CBurnEraseDlg::OnErase() {
    // Cleared ahead of the early returns; otherwise a command that ends here would keep
    // UpdateDiscStatus from posting another.
    m_bEraseQueued = FALSE;
    // A command while an erase runs (a posted one passes the disabled button) starts nothing.
    if (!m_pBurningEngine || m_bErasing) return;
    UpdateData(TRUE);
    {
        // The status line already says "not ready" for a drive that cannot be attached or opened,
        // so the command ends silently. An automatic run has read no status: it turns manual and
        // reads it, rather than waiting with nothing shown and the Erase button disabled.
        auto giveUp = [this] {
            if (!m_bAutoErase) return;
            m_bAutoErase = FALSE;
            UpdateDiscStatus();
        };
        rf::ComPtr<IOXUDiscAccess> access;
        rf::ComPtr<IOXUDrive> drive;
        // The steps run in order and stop at the first failure. AttachDrive is the last of them,
        // so on this path there is nothing to detach.
        if (FAILED(GetDiscAccess(m_pBurningEngine.get(), &access)) ||
            FAILED(m_pBurningEngine->GetDrive(SelectedEngineIndex(), drive.put())) || !drive ||
            FAILED(access->AttachDrive(drive.get()))) {
            giveUp();
            return;
        }
        if (FAILED(access->Open())) {
            // The drive is attached by now, so a failed Open has to detach it before leaving.
            access->DetachDrive();
            giveUp();
            return;
        }
        CGButton* quick = DYNAMIC_DOWNCAST(CGButton, GetDlgItem(IDC_BURNERASE_CHECK_QUICK));
        // Only the quick box is read, as the handlers keep the two opposite; if that control is
        // missing, the full method is used.
        const LONG method = quick && quick->GetCheck() ? kQuickErase : kFullErase;
        const HRESULT started = access->Erase(method, 0, 0);
        if (started == OXU_E_DRIVE_NOT_READY) {
            ShowBurnLangMessage(this, L"IDS_DRIVE_NOT_READY", MB_OK);
            m_bAutoErase = FALSE;  // nothing was erased: no IDOK, and no endless retry
        } else if (FAILED(started)) {
            // A start refused otherwise has nothing to poll: the erase failed.
            ShowBurnLangMessage(this, L"IDS_ERASE_FAIL", MB_OK);
            m_bAutoErase = FALSE;
        } else {
            // RunErase only borrows the pointer; the access object is ended and released here.
            RunErase(access.get());
        }
        // Runs after a refused start as well as after a finished erase, undoing the steps in
        // reverse: first the access, then the attachment.
        access->EndAccess();
        access->DetachDrive();
        // The releases may bring device notices of their own: they refresh nothing.
        m_bDeviceNotice = FALSE;
        access.reset();
        drive.reset();
    }
    // OnDeviceChange ignores notices only across the releases above; from here on a changed drive
    // refreshes the list again.
    m_bDeviceNotice = TRUE;
    if (!m_bAutoErase) UpdateWindow();
    // The disc has changed, so a manual run reads it afresh; this also sets the m_bErasable that
    // EnableEraseButton applies below.
    UpdateDiscStatus();
    ShowProgress(0);
    GreyCloseItem(this, false);
    EnableChildControls(this, TRUE);
    EnableEraseButton();
    // Cleared only after the controls are restored, so the dialog refuses a close or a second
    // erase until then.
    m_bErasing = FALSE;
    // Still set only after a successful erase; the Erase command it posted again goes unhandled.
    if (m_bAutoErase) CDialog::OnOK();
}

void CBurnEraseDlg::RunErase(IOXUDiscAccess* access) {
    // The controls and the close item stay off when this method returns, on success and on
    // failure; OnErase turns them back on.
    EnableChildControls(this, FALSE);
    GreyCloseItem(this, true);
    // Must be set before the first pump below: Esc or a posted Erase command can be dispatched
    // there, and the handlers check this flag to turn them away.
    m_bErasing = TRUE;
    if (CWnd* status = GetDlgItem(IDC_BURNERASE_STATIC_DISCSTATUS))
        status->SetWindowText(LangText(L"IDS_STATIC_STATUS_ERASING"));
    const CString label = ProgressLabel();
    LONG unused = 0;
    float fraction = 0.0f;
    // Each call waits up to 100 ms. Any answer other than "running", good or bad, ends the loop,
    // and the outcome is then taken from GetEraseResult.
    while (access->WaitEraseProgress(kPollMilliseconds, &unused, &fraction) == OXU_E_ERASE_RUNNING) {
        const int percent = PercentOf(fraction);
        CString readout;
        // A fraction of 0.456 shows as the label followed by "45 %".
        readout.Format(L"%s %d %%", label, percent);
        SetReadout(readout);
        ShowProgress(percent);
        // Keeps the window painting during an erase that may take many minutes.
        PumpWindowMessages(NULL, PM_REMOVE, L"CBurnEraseDlg::OnErase");
    }
    if (FAILED(access->GetEraseResult())) {
        ShowBurnLangMessage(this, L"IDS_ERASE_FAIL", MB_OK);
        m_bAutoErase = FALSE;  // the dialog stays open as a manual one
        return;
    }
    CString done;
    // The loop ends without showing its last figure, and a quick finish may never have entered it,
    // so the full 100 is written here.
    done.Format(L"%s 100 %%", label);
    SetReadout(done);
    if (m_pProgress) m_pProgress->SetSelPos(0, 0, 100);
    // An automatic run shows no message, which would wait for a user; OnErase closes the dialog
    // instead.
    if (!m_bAutoErase) ShowBurnLangMessage(this, L"IDS_ERASE_SUCCESS", MB_ICONINFORMATION);
    // Back to the bare label, ready for another disc; OnErase empties the bar.
    SetReadout(label);
}

void CBurnEraseDlg::OnOK() {}

void CBurnEraseDlg::OnCancel() { OnCancelButton(); }

void CBurnEraseDlg::OnCancelButton() {
    // Closing now would take the dialog away while RunErase is still polling further up the stack.
    if (m_bErasing) return;
    // Calls the base class directly, since this class's own OnCancel leads back here and would
    // recurse without end.
    CDialog::OnCancel();
}

void CBurnEraseDlg::OnSysCommand(UINT nID, LPARAM lParam) {
    // Windows uses the low four bits of the command internally, so they are masked off before
    // comparing: 0xF063 still counts as SC_CLOSE, 0xF060.
    if ((nID & 0xFFF0) == SC_CLOSE) {
        OnCancelButton();
        return;
    }
    CGBaseDlg::OnSysCommand(nID, lParam);
}

BOOL CBurnEraseDlg::OnDeviceChange(UINT, DWORD_PTR) {
    // The kind of event is not looked at: any device change rebuilds the list and reads the disc,
    // unless OnErase has switched notices off.
    if (m_bDeviceNotice) RefreshDrives();
    // TRUE also grants the system's requests, such as a query to remove a device.
    return TRUE;
}
