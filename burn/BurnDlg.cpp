/*
 * Shows the burn dialog, where the user chooses disc or folder output, volume label, copies,
 * target folder and encoder options. OnInitDialog sets up the controls and then takes one of two
 * paths, for memory cards or for discs, which bring check boxes, member flags and the engine's
 * burn job record to a common start. After that the output handlers change the record through
 * ChangeJobRecord first and follow with m_bDiscOutput or m_bFolderOutput, on which the Burn button
 * depends. The edits are tied to strings through DoDataExchange, which stays idle until those
 * strings have been filled.
 */
#include "burn/BurnDlg.h"

#include "burn/BurnEraseDlg.h"
#include "burn/BurnMessageBox.h"
#include "burn/BurnStyle.h"
#include "burn/DriveLists.h"
#include "burn/Progress1PassDlg.h"
#include "burn/Progress2PassDlg.h"
#include "core/LangStringTable.h"
#include "core/OptionValues.h"
#include "core/Paths.h"
#include "core/SystemInfo.h"
#include "core/TextUtils.h"
#include "data/Skinpack/Resource.h"
#include "platform/base/Result.h"
#include "platform/gadgetry/FadeWnd.h"
#include "platform/gadgetry/GButton.h"
#include "platform/gadgetry/GEdit.h"
#include "platform/gadgetry/GStatic.h"
#include "project/Cinebay.h"
#include "project/CodeSets.h"
#include "res/resource.h"
#include "skin/FolderDialog.h"

#include <algorithm>
#include <cwchar>

IMPLEMENT_DYNAMIC(CBurnDlg, CGBaseDlg)

BEGIN_MESSAGE_MAP(CBurnDlg, CGBaseDlg)
    ON_BN_CLICKED(IDC_BURNDLG_BTN_BURN, OnBurn)
    ON_BN_CLICKED(IDC_BURNDLG_BTN_CANCEL, OnCancelButton)
    ON_BN_CLICKED(IDC_BURNDLG_BTN_CONFIG, OnConfigDrive)
    ON_BN_CLICKED(IDC_BURNDLG_BTN_ERASE, OnErase)
    ON_BN_CLICKED(IDC_BURNDLG_BTN_BROWSE, OnBrowseFolder)
    ON_BN_CLICKED(IDC_BURNDLG_CHECK_DISC, OnBurnToDisc)
    ON_BN_CLICKED(IDC_BURNDLG_CHECK_FOLDER, OnCreateFolder)
    ON_EN_KILLFOCUS(IDC_BURNDLG_EDIT_FOLDER, OnFolderKillFocus)
    ON_EN_KILLFOCUS(IDC_BURNDLG_EDIT_COPIES, OnCopiesKillFocus)
    ON_BN_CLICKED(IDC_BURNDLG_CHECK_XVCOLOR, OnXvColor)
    ON_BN_CLICKED(IDC_BURNDLG_CHECK_HWTRANSCODE, OnHwTranscode)
END_MESSAGE_MAP()

namespace {

// Starts with its own separator, so the folder before it must have lost its trailing backslash.
constexpr wchar_t kMyVideo[] = L"\\My Video";
constexpr wchar_t kDefaultVolumeLabel[] = L"NEW_VOLUME";
// "BurnTargetOpt": bit value 1 the disc output, 4 the folder output.
constexpr DWORD kTargetDisc = 1;
// The values are bits and can be combined: a stored 5 asks for both outputs.
constexpr DWORD kTargetFolder = 4;
constexpr DWORD kDefaultTarget = kTargetDisc;
// The edits' text starts this far right of the field's edge.
constexpr int kEditTextInset = 4;

// Labels and values: the UI font and the white of the burn dialogs.
const struct {
    int id;
    LPCWSTR text;   // null: a value the dialog fills
} kLabels[] = {
    {IDC_BURNDLG_STATIC_DRIVE, L"IDS_STATIC_CUR_DRIVE"},
    {IDC_BURNDLG_STATIC_VOLUME, L"IDS_STATIC_DISC_VOLUME"},
    {IDC_BURNDLG_STATIC_OUTPUT, L"IDS_STATIC_FINAL_OUTPUT"},
    {IDC_BURNDLG_STATIC_DISC, L"IDS_STATIC_BURN_DISC"},
    {IDC_BURNDLG_STATIC_COPIES, L"IDS_STATIC_NUM_COPY"},
    {IDC_BURNDLG_STATIC_FOLDER, L"IDS_STATIC_CREATE_FOLDER"},
    {IDC_BURNDLG_STATIC_FOLDERDIR, L"IDS_STATIC_FOLDER_DIR"},
    {IDC_BURNDLG_STATIC_AVAILABLE, L"IDS_STATIC_AVAILABLE_SPACE"},
    {IDC_BURNDLG_STATIC_AVAILABLE_VALUE, nullptr},
    {IDC_BURNDLG_STATIC_REQUIRED, L"IDS_STATIC_REQUIRED_SPACE"},
    {IDC_BURNDLG_STATIC_REQUIRED_VALUE, nullptr},
    {IDC_BURNDLG_STATIC_XVCOLOR, L"IDS_STATIC_X_V_COLOR"},
    {IDC_BURNDLG_STATIC_HWTRANSCODE, L"IDS_STATIC_HW_TRANSCODE"},
};

const struct {
    int id;
    LPCWSTR tooltip;
} kTooltips[] = {
    {IDC_BURNDLG_BTN_CONFIG, L"IDS_TOOLTIP_CONFIGURE_DRIVE"},
    {IDC_BURNDLG_BTN_ERASE, L"IDS_TOOLTIP_ERASE_DISC"},
    {IDC_BURNDLG_BTN_BROWSE, L"IDS_TOOLTIP_BROWSE"},
    {IDC_BURNDLG_CHECK_DISC, L"IDS_TOOLTIP_CHECK_BURN_TO_DISC"},
    {IDC_BURNDLG_CHECK_FOLDER, L"IDS_TOOLTIP_CHECK_BURN_TO_FOLDER"},
    {IDC_BURNDLG_CHECK_XVCOLOR, L"IDS_TOOLTIP_X_V_COLOR"},
    {IDC_BURNDLG_CHECK_HWTRANSCODE, L"IDS_TOOLTIP_HW_TRANSCODE"},
};

// The edit, button and labels that make sense only with folder output; EnableFolderControls
// switches them as one group.
const int kFolderControls[] = {
    IDC_BURNDLG_EDIT_FOLDER,      IDC_BURNDLG_BTN_BROWSE,        IDC_BURNDLG_STATIC_FOLDERDIR,
    IDC_BURNDLG_STATIC_AVAILABLE, IDC_BURNDLG_STATIC_AVAILABLE_VALUE, IDC_BURNDLG_STATIC_REQUIRED,
    IDC_BURNDLG_STATIC_REQUIRED_VALUE,
};

// In the order of CBurnDlg::MessageText.
const LPCWSTR kMessageTextIds[CBurnDlg::kMessageTextCount] = {
    L"IDS_INVALID_DVDFOLDER",           L"IDS_DVDMENU_EXCEEDSIZE",       L"IDS_BURN_SLIDESHOWEXCEEDDISCSIZE",
    L"IDS_BURN_CONFIRMDELETE",          L"IDS_CREATE_DVDFOLDER_PATH",    L"IDS_BURN_EXCEED_DISCSPACE",
    L"IDS_BURN_FAILED_EMPTY_FOLDER",    L"IDS_BURN_FOLDER_SPACE_NOT_ENOUGH", L"IDS_BURN_HD_EXCEEDBTNPERPAGE",
    L"IDS_BURN_ALLOWOVERBURN",
};

// Removes one backslash at most: "D:\" becomes "D:" and "D:\Work" stays as it is. Null gives an
// empty string.
CString WithoutTrailingBackslash(LPCWSTR path) {
    CString text = path ? path : L"";
    if (!text.IsEmpty() && text[text.GetLength() - 1] == L'\\') text = text.Left(text.GetLength() - 1);
    return text;
}

// "X:..." or "\\server\...": something GetDiskFreeSpaceEx is asked about. A path without a
// drive part would name the current drive.
bool HasDrivePart(const CString& path) {
    // The length is tested before the characters are read, so an empty or one-letter path is
    // simply refused.
    if (path.GetLength() >= 2 && path[1] == L':' && iswalpha(path[0])) return true;
    return path.GetLength() >= 3 && path[0] == L'\\' && path[1] == L'\\';
}

// An option as stored; its default when it cannot be read.
BOOL StoredOr(BoolReg& option, BOOL fallback) { return option.Load() ? option.Get() : fallback; }

bool OffersXvColor(LONG discType) {
    return discType == DISC_BDAV || discType == DISC_BDMV || discType == DISC_AVCHD || discType == DISC_AVCREC;
}

// BDAV and AVCREC discs can have x.v.Color but no folder output, so this list is shorter than the
// one above and also takes in DVD.
bool AllowsFolderOutput(LONG discType) {
    return discType == DISC_DVD || discType == DISC_BDMV || discType == DISC_AVCHD;
}

}  // namespace

CString CBurnDlg::BuildLayoutPath(LPCWSTR lpszSkinFolder) {
    return AddBackslash(lpszSkinFolder ? lpszSkinFolder : L"") + L"burn_dlg.xml";
}

// With "D:\Work\" the result is "D:\Work\My Video".
CString CBurnDlg::BuildDefaultFolder(LPCWSTR workDir) { return WithoutTrailingBackslash(workDir) + kMyVideo; }

CString CBurnDlg::BuildTargetFolder(LPCWSTR folder) {
    // A root ("D:\") or a folder stored with its backslash gets no second separator.
    CString target = WithoutTrailingBackslash(folder);
    // The suffix is added only when missing, so a folder that already went through here is not
    // nested again: "D:\" gives "D:\My Video", and that gives itself.
    const int suffix = static_cast<int>(wcslen(kMyVideo));
    if (target.GetLength() < suffix || target.Right(suffix) != kMyVideo) target += kMyVideo;
    // Cut to 259 characters, which leaves room for the terminator in the MAX_PATH buffers of the
    // dialog and the job record.
    return target.Left(MAX_PATH - 1);
}

// Settles the starting folder and collects the engine interfaces, while no window exists yet.
// SetDefaultFolder asks m_pProject for its mode, so that member has to be set in the initialiser
// list, before the body runs.
CBurnDlg::CBurnDlg(CWnd* pParent, CSkinplan* pParentLayout, LPCWSTR lpszSkinFolder, LPCWSTR lpszResourceHeader,
                   CFadeWnd* pDimmer, Cinebay* pProject)
    : CGBaseDlg(pParent, IDD_BURN, pParentLayout, BuildLayoutPath(lpszSkinFolder),
                AddBackslash(lpszSkinFolder ? lpszSkinFolder : L""), lpszResourceHeader, NULL),
      m_pDimmer(pDimmer),
      m_pProject(pProject),
      m_pBurnButton(NULL),
      m_pCancelButton(NULL),
      m_pDiscCheck(NULL),
      m_pFolderCheck(NULL),
      m_pXvColorCheck(NULL),
      m_pHwTranscodeCheck(NULL),
      m_pVolumeEdit(NULL),
      m_pCopiesEdit(NULL),
      m_pFolderEdit(NULL),
      m_bExchangeData(FALSE),
      m_bCreatedFolder(FALSE),
      m_bOwnsTarget(FALSE),
      m_szCaption(),
      m_chDrive(0),
      m_nCopies(0),
      m_bFolderOutput(FALSE),
      m_bDiscOutput(FALSE),
      m_szTargetFolder(),
      m_bTwoPass(FALSE),
      m_bAbort(FALSE),
      m_bOverburn(FALSE),
      m_bHasRecorder(FALSE),
      m_bRunning(FALSE) {
    // A stored folder that is gone gives way to the default one.
    if (g_regBurnToFolderPath.Load() && !g_regBurnToFolderPath.IsEmpty() &&
        IsExistingFolder(g_regBurnToFolderPath.GetString()))
        m_strFolder = g_regBurnToFolderPath.GetString();
    else
        SetDefaultFolder();
    m_strStoredFolder = m_strFolder;
    rf::CopyBounded(m_szCaption, MAX_PATH, LangText(L"IDS_PRODUCT_NAME"));

    // Without a project the interface pointers stay empty. The methods below allow for that:
    // ChangeJobRecord returns E_POINTER and the disc type falls back to DISC_NONE.
    if (!m_pProject) return;
    m_pProject->QueryEngine(&m_pEngine);
    m_pProject->QueryEngine(&m_pBurnJob);
    rf::ComPtr<IOXUDiscManager> manager;
    if (SUCCEEDED(m_pProject->QueryEngine(&manager)) && manager) manager->GetBurningEngine(m_pBurningEngine.put());
    GetDiscAccess(m_pBurningEngine.get(), &m_pDiscAccess);  // a failure leaves it empty
}

CBurnDlg::~CBurnDlg() = default;

void CBurnDlg::DoDataExchange(CDataExchange* pDX) {
    CGBaseDlg::DoDataExchange(pDX);
    // MFC exchanges data on its own while the dialog starts up. The flag holds that back until
    // ShowLabelAndCopies has filled the label, so the edits and strings do not overwrite each
    // other too early.
    if (!m_bExchangeData) return;
    DDX_Text(pDX, IDC_BURNDLG_EDIT_VOLUME, m_strVolumeLabel);
    DDX_Text(pDX, IDC_BURNDLG_EDIT_FOLDER, m_strFolder);
    DDX_Text(pDX, IDC_BURNDLG_STATIC_REQUIRED_VALUE, m_strRequiredSpace);
}

// Lets go of everything tied to the window as soon as it is gone, without waiting for the
// destructor. The dimmer's window is destroyed before the object that wraps it, and the control
// pointers are cleared because their controls no longer exist.
void CBurnDlg::PostNcDestroy() {
    CGBaseDlg::PostNcDestroy();
    m_pDimmer = NULL;
    m_pProject = NULL;
    m_pProgress2Pass.reset();
    m_pProgress1Pass.reset();
    if (m_pRunDimmer && m_pRunDimmer->GetSafeHwnd()) m_pRunDimmer->DestroyWindow();
    m_pRunDimmer.reset();
    m_pEngine.reset();
    m_pBurnJob.reset();
    m_pDiscAccess.reset();
    m_pBurningEngine.reset();
    if (m_font.GetSafeHandle()) m_font.DeleteObject();
    m_pBurnButton = m_pCancelButton = m_pDiscCheck = m_pFolderCheck = m_pXvColorCheck = m_pHwTranscodeCheck = NULL;
    m_pVolumeEdit = m_pCopiesEdit = m_pFolderEdit = NULL;
}

// Gives NULL while the dialog has no window. Button and Edit pass that on, and also give NULL for
// a control of another class, so their callers test the pointer and need not know the reason.
CWnd* CBurnDlg::Item(int id) const { return GetSafeHwnd() ? GetDlgItem(id) : NULL; }
CGButton* CBurnDlg::Button(int id) const { return DYNAMIC_DOWNCAST(CGButton, Item(id)); }
CGEdit* CBurnDlg::Edit(int id) const { return DYNAMIC_DOWNCAST(CGEdit, Item(id)); }

// A missing box counts as unchecked.
BOOL CBurnDlg::IsChecked(int id) const {
    CGButton* box = Button(id);
    return box && box->GetCheck() ? TRUE : FALSE;
}

void CBurnDlg::SetChecked(int id, BOOL check) {
    if (CGButton* box = Button(id)) box->SetCheck(check ? 1 : 0);
}

void CBurnDlg::EnableItem(int id, BOOL enable) {
    CWnd* item = Item(id);
    if (!item) return;
    // The skinned buttons repaint in their new state only through their own EnableWindow.
    if (CGButton* button = DYNAMIC_DOWNCAST(CGButton, item)) button->EnableWindow(enable);
    else item->EnableWindow(enable);
}

// Reads the whole job record, lets the caller change part of it and writes it back, so fields the
// caller does not touch keep their values. Nothing is written when the read fails. Without a job
// of the caller's the dialog's own is used.
HRESULT CBurnDlg::ChangeJobRecord(const std::function<void(BurnSettings&)>& change, IOXUBurnJob* job) {
    IOXUBurnJob* target = job ? job : m_pBurnJob.get();
    if (!target) return E_POINTER;
    BurnSettings settings;
    const HRESULT hr = target->GetSettings(&settings);
    if (FAILED(hr)) return hr;
    change(settings);
    // Ends the folder text inside its array, whatever the change wrote there.
    settings.wszFolder[MAX_PATH - 1] = L'\0';
    return target->SetBurnSettings(&settings);
}

// Only adds bits; it cannot clear one. The job is taken from the project on each call, so this
// does not depend on m_pBurnJob.
HRESULT CBurnDlg::SetJobFlags(UINT flag) {
    rf::ComPtr<IOXUBurnJob> job;
    const HRESULT hr = m_pProject ? m_pProject->QueryEngine(&job) : E_POINTER;
    if (FAILED(hr)) return hr;
    return ChangeJobRecord([flag](BurnSettings& s) { s.dwFlags |= flag; }, job.get());
}

HRESULT CBurnDlg::SetJobFolder(LPCWSTR path) {
    // A null path is refused before the record is read; an empty string is accepted and clears the
    // folder.
    if (!path) return E_INVALIDARG;
    rf::ComPtr<IOXUBurnJob> job;
    const HRESULT hr = m_pProject ? m_pProject->QueryEngine(&job) : E_POINTER;
    if (FAILED(hr)) return hr;
    return ChangeJobRecord([path](BurnSettings& s) { rf::CopyBounded(s.wszFolder, MAX_PATH, path); }, job.get());
}

BOOL CBurnDlg::OnInitDialog() {
    CGBaseDlg::OnInitDialog();
    SetWindowText(LangText(L"IDS_CAPTION_BURN_DLG"));
    CenterWindow();
    // Posted, not sent, so the dimmer takes the message in its own turn and does not hold up the
    // set-up here.
    if (m_pDimmer && m_pDimmer->GetSafeHwnd()) m_pDimmer->PostMessage(WM_FADE_SHOW, 0, 0);
    SetUpControls();
    if (m_pProject && m_pProject->IsMemoryCardMode()) InitMemoryCardMode();
    else InitDiscMode();
    // Needs the output flags, which both initialisers set. In memory-card mode both are FALSE and
    // the Burn button stays disabled.
    UpdateBurnButton();
    LoadMessageTexts();
    return TRUE;
}

void CBurnDlg::SetUpControls() {
    m_pBurnButton = Button(IDC_BURNDLG_BTN_BURN);
    m_pCancelButton = Button(IDC_BURNDLG_BTN_CANCEL);
    m_pDiscCheck = Button(IDC_BURNDLG_CHECK_DISC);
    m_pFolderCheck = Button(IDC_BURNDLG_CHECK_FOLDER);
    m_pXvColorCheck = Button(IDC_BURNDLG_CHECK_XVCOLOR);
    m_pHwTranscodeCheck = Button(IDC_BURNDLG_CHECK_HWTRANSCODE);
    m_pVolumeEdit = Edit(IDC_BURNDLG_EDIT_VOLUME);
    m_pCopiesEdit = Edit(IDC_BURNDLG_EDIT_COPIES);
    m_pFolderEdit = Edit(IDC_BURNDLG_EDIT_FOLDER);

    // Kept in a member because the controls go on using it; it is deleted in PostNcDestroy, after
    // the window has gone.
    if (!m_font.GetSafeHandle()) CreateBurnDialogFont(&m_font);
    StyleBurnButton(m_pBurnButton, &m_font);
    StyleBurnButton(m_pCancelButton, &m_font);
    StyleBurnButton(m_pHwTranscodeCheck, &m_font);
    for (const auto& entry : kLabels) {
        CGStatic* label = DYNAMIC_DOWNCAST(CGStatic, Item(entry.id));
        StyleBurnStatic(label, &m_font);
        // Labels with a null text are the two space values, which ShowReadouts fills later.
        if (label && entry.text) label->SetWindowText(LangText(entry.text));
    }

    const CString burnText = LangText(L"IDS_BUTTON_BURN_START");
    if (m_pBurnButton) {
        m_pBurnButton->SetWindowText(burnText);
        m_pBurnButton->SetTooltip(burnText);
    }
    const CString cancelText = LangText(L"IDS_CANCEL");
    if (m_pCancelButton) {
        m_pCancelButton->SetWindowText(cancelText);
        m_pCancelButton->SetTooltip(cancelText);
    }
    for (const auto& entry : kTooltips)
        if (CGButton* button = Button(entry.id)) button->SetTooltip(LangText(entry.tooltip));

    for (int id : {IDC_BURNDLG_EDIT_DRIVE, IDC_BURNDLG_EDIT_VOLUME, IDC_BURNDLG_EDIT_COPIES, IDC_BURNDLG_EDIT_FOLDER}) {
        CGEdit* edit = Edit(id);
        if (!edit) continue;
        edit->SetFont(&m_font);
        edit->SetTextColor(0xFFFFFF);
        // A single-line edit has no formatting rectangle to move: the margin gives the text its
        // inset from the left, the layout places the edit below the field's top edge.
        edit->SendMessage(EM_SETMARGINS, EC_LEFTMARGIN, MAKELPARAM(kEditTextInset, 0));
        // The drive field only displays; the other three edits can be typed in.
        edit->SetReadOnly(id == IDC_BURNDLG_EDIT_DRIVE);
    }
    if (m_pFolderEdit) m_pFolderEdit->SetWindowText(m_strFolder);
    if (m_pVolumeEdit) m_pVolumeEdit->SetLimitText(kVolumeLabelChars);
    if (m_pCopiesEdit) m_pCopiesEdit->EnableOnlyNumericalChar(TRUE);
}

// The label and the copies as the edits start; the exchanged strings are shown from here on.
void CBurnDlg::ShowLabelAndCopies() {
    // A stored label longer than the edit takes is cut to what the edit shows, so the label the
    // run hands on is the one the user saw.
    m_strVolumeLabel = kDefaultVolumeLabel;
    if (g_regDiscVolume.Load() && !g_regDiscVolume.IsEmpty()) m_strVolumeLabel = g_regDiscVolume.GetString();
    m_strVolumeLabel = m_strVolumeLabel.Left(kVolumeLabelChars);
    if (m_pCopiesEdit) m_pCopiesEdit->SetWindowText(L"1");
    // Turned on only now that the label is ready; the call after it is the first that really moves
    // strings into the controls.
    m_bExchangeData = TRUE;
    UpdateData(FALSE);
}

// Sets up a run with neither disc nor folder output: the record, the flags and the target path are
// all cleared, so nothing from an earlier disc job is left in them.
void CBurnDlg::InitMemoryCardMode() {
    ShowLabelAndCopies();
    ChangeJobRecord([](BurnSettings& s) {
        s.dwBurnToDisc = 0;
        s.dwCreateFolder = 0;
        s.dwCopies = 1;
        // Clears just these two bits; other flags in the record survive.
        s.dwFlags &= ~(BurnSettings::kTwoPass | BurnSettings::kMemoryCard);
        std::fill(std::begin(s.wszFolder), std::end(s.wszFolder), L'\0');
    });
    m_bDiscOutput = FALSE;
    m_bFolderOutput = FALSE;
    m_szTargetFolder[0] = L'\0';

    for (int id : {IDC_BURNDLG_BTN_ERASE, IDC_BURNDLG_CHECK_DISC, IDC_BURNDLG_CHECK_FOLDER, IDC_BURNDLG_CHECK_XVCOLOR,
                   IDC_BURNDLG_CHECK_HWTRANSCODE, IDC_BURNDLG_BTN_BURN})
        EnableItem(id, FALSE);
    if (m_pFolderEdit) m_pFolderEdit->SetReadOnly(TRUE);

    ScanMemoryCards();  // its result does not matter here
    EnableDiscControls(FALSE);
    EnableFolderControls(FALSE);
    ShowReadouts();
    // Comes last and decides anew whether the two encoder boxes are enabled, by disc type and
    // hardware encoders, over the disabling done above.
    SetUpEncoderBoxes();
}

// Starts from the stored target and takes away what is not possible now, then writes what remains
// to the boxes, the record and the flags. A stored 5 with a recorder but a BDAV project ends as
// disc output alone.
void CBurnDlg::InitDiscMode() {
    ChooseRecorder();
    ShowReadouts();

    DWORD target = kDefaultTarget;
    if (g_regBurnTargetOpt.Load()) target = g_regBurnTargetOpt.Get();
    BOOL disc = (target & kTargetDisc) ? TRUE : FALSE;
    BOOL folder = (target & kTargetFolder) ? TRUE : FALSE;
    SetChecked(IDC_BURNDLG_CHECK_DISC, disc);
    SetChecked(IDC_BURNDLG_CHECK_FOLDER, folder);
    ShowLabelAndCopies();

    const LONG discType = m_pEngine ? m_pEngine->GetDiscType() : static_cast<LONG>(DISC_NONE);
    const BOOL folderAllowed = AllowsFolderOutput(discType) ? TRUE : FALSE;
    EnableItem(IDC_BURNDLG_CHECK_DISC, m_bHasRecorder);
    EnableItem(IDC_BURNDLG_STATIC_DISC, m_bHasRecorder);
    if (!m_bHasRecorder) {
        // The box is cleared along with the local value, because ReadOutputChecks later reads the
        // boxes again and would bring the output back.
        SetChecked(IDC_BURNDLG_CHECK_DISC, FALSE);
        disc = FALSE;
    }
    EnableItem(IDC_BURNDLG_CHECK_FOLDER, folderAllowed);
    EnableItem(IDC_BURNDLG_STATIC_FOLDER, folderAllowed);
    if (!folderAllowed) {
        SetChecked(IDC_BURNDLG_CHECK_FOLDER, FALSE);
        folder = FALSE;
    }

    // The record takes the outputs as the boxes show them, so box, flag and record agree from
    // the start.
    const CString targetFolder = BuildTargetFolder(m_strFolder);
    // The folder path goes into the record even when folder output is off, so ticking the box
    // later has to change only dwCreateFolder.
    ChangeJobRecord([&](BurnSettings& s) {
        s.dwBurnToDisc = disc;
        s.dwCreateFolder = folder;
        s.dwCopies = 1;
        s.dwFlags &= ~(BurnSettings::kTwoPass | BurnSettings::kMemoryCard);
        rf::CopyBounded(s.wszFolder, MAX_PATH, targetFolder);
    });
    m_bDiscOutput = disc;
    m_bFolderOutput = folder;
    rf::CopyBounded(m_szTargetFolder, MAX_PATH, targetFolder);

    EnableDiscControls(disc && m_bHasRecorder);
    EnableFolderControls(folder && folderAllowed);
    SetUpEncoderBoxes();
}

void CBurnDlg::ShowReadouts() {
    UpdateAvailableSpace();
    const LONGLONG required = m_pEngine ? m_pEngine->GetRequiredSize() : 0;
    // Counted in units of 1,000,000 bytes with the fraction dropped: 4,699,999,999 bytes show as
    // 4699. Without an engine the value is 0.
    m_strRequiredSpace.Format(L"%I64d %s", required / 1000000, LangText(L"IDS_UNIT_MB").GetString());
    if (CWnd* value = Item(IDC_BURNDLG_STATIC_REQUIRED_VALUE)) value->SetWindowText(m_strRequiredSpace);
}

// Tells whether the user may not switch hardware encoding off. Only H.264 projects qualify. Below
// resolution code 4 the project must also exist and CheckTitleVideoFormats must return false; from
// 4 up that test is skipped. After this IsWin7CodecEnabled decides.
BOOL CBurnDlg::HardwareEncodingForced() {
    VideoFormat format;
    if (!m_pEngine || FAILED(m_pEngine->GetVideoFormat(&format))) return FALSE;
    // The format kind is the engine's resolution code of the project format.
    if (format.dwVideoCodec != CODEC_H264) return FALSE;
    if (format.dwResolution < 4 && (!m_pProject || m_pProject->CheckTitleVideoFormats())) return FALSE;
    return IsWin7CodecEnabled();
}

// Sets both encoder boxes from what the disc type and the hardware offer and from the stored
// options, and keeps them from being ticked together. If both are stored as on, x.v.Color wins,
// unless hardware encoding is forced, in which case hardware wins.
void CBurnDlg::SetUpEncoderBoxes() {
    const LONG discType = m_pEngine ? m_pEngine->GetDiscType() : static_cast<LONG>(DISC_NONE);
    // A box is handled only together with its label, so a layout that lacks either one leaves that
    // option alone.
    const bool xvColor = m_pXvColorCheck && Item(IDC_BURNDLG_STATIC_XVCOLOR);
    const bool hardware = m_pHwTranscodeCheck && Item(IDC_BURNDLG_STATIC_HWTRANSCODE);
    if (xvColor) {
        const BOOL offered = OffersXvColor(discType) ? TRUE : FALSE;
        EnableItem(IDC_BURNDLG_CHECK_XVCOLOR, offered);
        EnableItem(IDC_BURNDLG_STATIC_XVCOLOR, offered);
        // With nothing stored x.v.Color starts off and hardware encoding starts on. An option that
        // is not offered is shown unticked whatever was stored.
        m_pXvColorCheck->SetCheck(offered && StoredOr(g_regxvColor, FALSE) ? 1 : 0);
    }
    if (hardware) {
        const BOOL offered = m_pEngine && m_pEngine->GetHardwareEncoders(1) != 0 ? TRUE : FALSE;
        EnableItem(IDC_BURNDLG_CHECK_HWTRANSCODE, offered);
        EnableItem(IDC_BURNDLG_STATIC_HWTRANSCODE, offered);
        m_pHwTranscodeCheck->SetCheck(offered && StoredOr(g_regEnableHWTranscode, TRUE) ? 1 : 0);
        if (offered && HardwareEncodingForced()) {
            m_pHwTranscodeCheck->SetCheck(1);
            // Has to happen before the last line of the method, which would otherwise see
            // x.v.Color ticked and clear the forced hardware box.
            if (m_pXvColorCheck) m_pXvColorCheck->SetCheck(0);
        }
    }
    if (m_pXvColorCheck && m_pXvColorCheck->GetCheck() && m_pHwTranscodeCheck) m_pHwTranscodeCheck->SetCheck(0);
}

void CBurnDlg::UpdateBurnButton() {
    // One output is enough to start; with none the button is disabled.
    if (m_pBurnButton) m_pBurnButton->EnableWindow(m_bDiscOutput || m_bFolderOutput);
}

void CBurnDlg::LoadMessageTexts() {
    for (int i = 0; i < kMessageTextCount; ++i) m_strMessages[i] = LangText(kMessageTextIds[i]);
    // Without a text of its own the overburn question is never asked.
    if (m_strMessages[kTextAllowOverburn] == kMessageTextIds[kTextAllowOverburn]) m_strMessages[kTextAllowOverburn].Empty();
}

// Takes both outputs from the boxes in one change of the record. When the record refuses, the
// method leaves early, so the flags still say what the record holds.
void CBurnDlg::ReadOutputChecks() {
    const BOOL disc = IsChecked(IDC_BURNDLG_CHECK_DISC);
    const BOOL folder = IsChecked(IDC_BURNDLG_CHECK_FOLDER);
    if (FAILED(ChangeJobRecord([&](BurnSettings& s) {
            s.dwBurnToDisc = disc;
            s.dwCreateFolder = folder;
        })))
        return;
    m_bDiscOutput = disc;
    m_bFolderOutput = folder;
    EnableFolderControls(m_bFolderOutput);
    UpdateBurnButton();
}

void CBurnDlg::EnableDiscControls(BOOL enable) {
    EnableItem(IDC_BURNDLG_EDIT_COPIES, enable);
    EnableItem(IDC_BURNDLG_STATIC_COPIES, enable);
}

void CBurnDlg::EnableFolderControls(BOOL enable) {
    // Memory-card mode overrules the caller: the folder group is never enabled there.
    if (m_pProject && m_pProject->IsMemoryCardMode()) enable = FALSE;
    for (int id : kFolderControls) EnableItem(id, enable);
}

// Memory-card mode has no target folder, so the string is left empty; otherwise it is "My Video"
// below the work folder.
void CBurnDlg::SetDefaultFolder() {
    if (m_pProject && m_pProject->IsMemoryCardMode()) {
        m_strFolder.Empty();
        return;
    }
    CString workDir;
    GetWorkDir(&workDir);
    m_strFolder = BuildDefaultFolder(workDir);
}

// Works on m_strFolder, not on the edit, so callers bring the typed text in with UpdateData(TRUE)
// first. A folder without a drive part, or a failed query, shows as 0 MB.
void CBurnDlg::UpdateAvailableSpace() {
    CWnd* value = Item(IDC_BURNDLG_STATIC_AVAILABLE_VALUE);
    if (!value) return;
    ULONGLONG available = 0;
    CString text;
    if (HasDrivePart(m_strFolder) && GetDriveFreeSpace(m_strFolder, &available, NULL, NULL)) {
        double amount = 0.0;
        WCHAR unit[64] = L"";
        FormatByteSize(available, &amount, unit, ARRAYSIZE(unit));
        text.Format(L"%.1f %s", amount, unit);
    } else {
        text.Format(L"0 %s", LangText(L"IDS_UNIT_MB").GetString());
    }
    value->SetWindowText(text);
}

void CBurnDlg::OnCancelButton() { OnCancel(); }

// The Cancel button and Escape both arrive here, so the one test of m_bRunning keeps the dialog
// open during a run for either.
void CBurnDlg::OnCancel() {
    if (m_bRunning) return;
    CDialog::OnCancel();
}

void CBurnDlg::OnBurnToDisc() {
    const BOOL disc = IsChecked(IDC_BURNDLG_CHECK_DISC);
    // The record is changed first. On failure the flag, the copies field and the Burn button keep
    // the state that matches the record.
    if (FAILED(ChangeJobRecord([disc](BurnSettings& s) { s.dwBurnToDisc = disc; }))) return;
    m_bDiscOutput = disc;
    EnableDiscControls(m_bDiscOutput);
    UpdateBurnButton();
}

void CBurnDlg::OnCreateFolder() {
    const BOOL folder = IsChecked(IDC_BURNDLG_CHECK_FOLDER);
    // The same order as for the disc box: the flag and the folder group follow only when the
    // record has taken the change.
    if (FAILED(ChangeJobRecord([folder](BurnSettings& s) { s.dwCreateFolder = folder; }))) return;
    m_bFolderOutput = folder;
    EnableFolderControls(m_bFolderOutput);
    UpdateBurnButton();
}

// The typed folder has to reach m_strFolder before its free space is looked up.
void CBurnDlg::OnFolderKillFocus() {
    UpdateData(TRUE);
    UpdateAvailableSpace();
}

void CBurnDlg::OnBrowseFolder() {
    // Fetches what was typed so far. The browser then starts at the typed folder, and the
    // UpdateData(FALSE) further down does not put an old volume label back.
    UpdateData(TRUE);
    // Owned by this dialog, so nothing here can be clicked while the browser is up.
    CFolderDialog picker(m_strFolder, BIF_RETURNONLYFSDIRS, this);
    // Leaving the browser any other way than by OK keeps the folder and the free space as they
    // are.
    if (picker.DoModal() != IDOK) return;
    picker.GetFolderPath(&m_strFolder);
    UpdateAvailableSpace();
    UpdateData(FALSE);
    if (m_pFolderEdit) m_pFolderEdit->SetWindowText(m_strFolder);
}

void CBurnDlg::OnCopiesKillFocus() {
    if (!m_pCopiesEdit) return;
    CString text;
    m_pCopiesEdit->GetWindowText(text);
    // Digits only, but a pasted or very long number still ends up in range.
    const long typed = wcstol(text, nullptr, 10);
    // An empty field reads as 0 and becomes 1. A number too large for a long is capped by wcstol
    // at the largest long and then by kMaxCopies.
    const long copies = std::min<long>(std::max<long>(typed, 1), kMaxCopies);
    m_nCopies = static_cast<int>(copies);
    // The edit is rewritten only when the value was corrected: "0" turns into "1", while "007" is
    // stored as 7 and stays on view as typed.
    if (copies != typed) {
        CString shown;
        shown.Format(L"%d", m_nCopies);
        m_pCopiesEdit->SetWindowText(shown);
    }
}

void CBurnDlg::OnErase() {
    // The eraser gets this dialog as its parent and shares its layout, skin folder and project, so
    // it appears in the same skin.
    CBurnEraseDlg erase(this, GetParentLayout(), m_strSkinFolder, m_strResourceHeader, m_pProject, FALSE);
    erase.DoModal();
}

void CBurnDlg::OnXvColor() {
    if (!m_pHwTranscodeCheck || !m_pXvColorCheck || !m_pXvColorCheck->GetCheck()) return;
    m_pHwTranscodeCheck->SetCheck(0);
    OnHwTranscode();
}

void CBurnDlg::OnHwTranscode() {
    // Checked before the exclusion below, so that a forced tick put back here also clears
    // x.v.Color in the same call.
    if (m_pHwTranscodeCheck && !m_pHwTranscodeCheck->GetCheck() && HardwareEncodingForced()) {
        ShowBurnLangMessage(this, L"IDS_WARN_NOSUPPORT_HWENCODER", MB_ICONINFORMATION);
        m_pHwTranscodeCheck->SetCheck(1);
    }
    if (m_pXvColorCheck && m_pHwTranscodeCheck && m_pHwTranscodeCheck->GetCheck()) m_pXvColorCheck->SetCheck(0);
}
