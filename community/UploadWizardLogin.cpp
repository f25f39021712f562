/*
 * Signs the user in through the host program's account service and passes the session token and
 * account name to the sheet's record. Three registry settings (the auto-login tick, the user name
 * and the password) are loaded in the constructor, shown by SetupControls, refreshed by
 * OnEnterPage and written back by StoreEntries. OnStartPage skips the form when the host is
 * already signed in; otherwise Next follows the two edits. OnValidate does the actual sign-in, and
 * the page is left only when it succeeds.
 */
#include "community/UploadWizardLogin.h"

#include "community/UploadWizardSheet.h"
#include "core/CallerInfo.h"
#include "core/LangStringTable.h"
#include "core/SettingsKey.h"
#include "core/SystemInfo.h"
#include "core/UIFont.h"
#include "data/Skinpack/Resource.h"
#include "platform/gadgetry/GButton.h"
#include "platform/gadgetry/GEdit.h"
#include "platform/gadgetry/GStatic.h"
#include "skin/ControlFont.h"

#include <shellapi.h>

IMPLEMENT_DYNAMIC(CUploadWizardLogin, CUploadWizardPage)

BEGIN_MESSAGE_MAP(CUploadWizardLogin, CUploadWizardPage)
ON_EN_CHANGE(IDC_UPLOAD_LOGIN_EDIT_USERNAME, OnFieldChanged)
ON_EN_CHANGE(IDC_UPLOAD_LOGIN_EDIT_PASSWORD, OnFieldChanged)
ON_BN_CLICKED(IDC_UPLOAD_LOGIN_BTN_GETACCOUNT, OnGetAccount)
ON_BN_CLICKED(IDC_UPLOAD_LOGIN_CHECK_AUTOLOGIN, OnAutoLoginClicked)
ON_CONTROL(STN_CLICKED, IDC_UPLOAD_LOGIN_STATIC_FORGETPASSWORD, OnLinkStaticClicked)
ON_MESSAGE(WM_LINK_CLICKED, OnLinkClicked)
ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

constexpr wchar_t kLayout[] = L"upload_step1_wizardbase_dlg.xml";
// The edits' text starts this much lower in its box.
constexpr int kEditTextOffset = 2;

}  // namespace

CUploadWizardLogin::CUploadWizardLogin(CUploadWizardSheet* pSheet, CSkinplan* pParentLayout, LPCWSTR lpszSkinFolder,
                                       LPCWSTR lpszResourceHeader)
    : CUploadWizardPage(pSheet, kTemplateId, kLayout, pParentLayout, lpszSkinFolder, lpszResourceHeader),
      m_pPageFont(nullptr),
      m_pEmailEdit(nullptr),
      m_pPasswordEdit(nullptr),
      m_pGetAccountButton(nullptr),
      m_pForgotPasswordLink(nullptr),
      m_pAutoLoginBox(nullptr),
      m_autoLogin(HKEY_CURRENT_USER, GetQuillshareRegistryKey(), upload_wizard::kAutoLoginValue, TRUE),
      m_userName(HKEY_CURRENT_USER, GetQuillshareRegistryKey(), upload_wizard::kUserNameValue, TRUE, TRUE),
      m_password(HKEY_CURRENT_USER, GetQuillshareRegistryKey(), upload_wizard::kPasswordValue, TRUE) {
    // A setting that cannot be read gets its default, written at once.
    const BOOL no = FALSE;
    // Loaded before any window exists, because SetupControls later fills the edits and the box
    // from these values.
    if (!m_autoLogin.Load()) m_autoLogin.Set(&no);
    if (!m_userName.Load()) m_userName.Set(L"");
    if (!m_password.Load()) m_password.Set(L"");
    m_pPageFont = GetSharedUIFont();
    // Where even the default could not be written, the page counts the box as ticked.
    if (!m_autoLogin.Load()) {
        // Reached only when the second Load fails too. If the first failed but the default was
        // stored, the second Load succeeds with FALSE and the box opens unticked.
        const BOOL yes = TRUE;
        m_autoLogin.Set(&yes);
    }
}

CUploadWizardLogin::~CUploadWizardLogin() {
    // Destroying the window here, while the object is still of this class, lets its own OnDestroy
    // handle WM_DESTROY.
    if (m_hWnd) DestroyWindow();
}

BOOL CUploadWizardLogin::OnInitDialog() {
    CUploadWizardPage::OnInitDialog();
    SetupControls();
    return TRUE;
}

void CUploadWizardLogin::SetupControls() {
    CFont* normal = nullptr;
    CFont* strong = nullptr;
    CreatePageFonts(m_normalFont, m_boldFont, &normal, &strong);

    SetupStatic(IDC_UPLOAD_LOGIN_STATIC_SUBTITLE1, L"IDS_UPLOAD_LOGIN_SUBTITLE1", strong);
    SetupStatic(IDC_UPLOAD_LOGIN_STATIC_INSTRUCTION, L"IDS_UPLOAD_LOGIN_INSTRUCTION", normal);

    const struct {
        int id;
        CGEdit** member;
        LPCWSTR text;
    } edits[] = {{IDC_UPLOAD_LOGIN_EDIT_USERNAME, &m_pEmailEdit, m_userName.GetString()},
                 {IDC_UPLOAD_LOGIN_EDIT_PASSWORD, &m_pPasswordEdit, m_password.GetString()}};
    // One pass for each edit. An edit that is missing or of another class leaves its member null,
    // and the rest of the page treats that field as empty.
    for (const auto& entry : edits) {
        CGEdit* edit = DYNAMIC_DOWNCAST(CGEdit, GetDlgItem(entry.id));
        *entry.member = edit;
        if (!edit) continue;
        if (m_pPageFont) edit->SetFont(m_pPageFont, TRUE);
        edit->SetWindowText(entry.text);
        edit->SetTextColor(upload_wizard::kTextColour);
        CRect format;
        // Moves the formatting rectangle down without resizing it: top 0 and bottom 20 become 2
        // and 22. Windows obeys EM_SETRECT only in multiline edits, and setting a font can reset
        // the rectangle, so this comes after SetFont.
        edit->SendMessage(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
        format.OffsetRect(0, kEditTextOffset);
        edit->SendMessage(EM_SETRECT, 0, reinterpret_cast<LPARAM>(&format));
    }
    SetupStatic(IDC_UPLOAD_LOGIN_STATIC_USERNAME, L"IDS_UPLOAD_LOGIN_USERNAME", normal);
    SetupStatic(IDC_UPLOAD_LOGIN_STATIC_PASSWORD, L"IDS_UPLOAD_LOGIN_PASSWORD", normal);

    m_pGetAccountButton =
        DYNAMIC_DOWNCAST(CGButton, SetupButton(IDC_UPLOAD_LOGIN_BTN_GETACCOUNT, L"IDC_UPLOAD_BTN_GETACCOUNT",
                                               L"IDC_UPLOAD_BTN_GETACCOUNT", normal));
    SetupLink();
    m_pAutoLoginBox = DYNAMIC_DOWNCAST(
        CGButton, SetupButton(IDC_UPLOAD_LOGIN_CHECK_AUTOLOGIN, nullptr, L"IDS_UPLOAD_LOGIN_SUBTITLE2", normal));
    if (m_pAutoLoginBox) m_pAutoLoginBox->SetCheck(m_autoLogin.Get() ? BST_CHECKED : BST_UNCHECKED);
    SetupStatic(IDC_UPLOAD_LOGIN_STATIC_SUBTITLE2, L"IDS_UPLOAD_LOGIN_SUBTITLE2", normal);

    // Next starts disabled even if both edits were filled from the settings; OnStartPage decides
    // its state afterwards.
    if (CGButton* next = m_pSheet ? m_pSheet->GetNextButton() : nullptr) next->EnableWindow(FALSE);
}

void CUploadWizardLogin::SetupLink() {
    // The font pointer in SetupControls is local to it, so the member font is used here, or null
    // when it holds no font.
    m_pForgotPasswordLink =
        CUploadWizardPage::SetupLink(IDC_UPLOAD_LOGIN_STATIC_FORGETPASSWORD, L"IDC_UPLOAD_STATIC_FORGETPASSWORD",
                                     m_normalFont.GetSafeHandle() ? &m_normalFont : nullptr, m_linkFont, m_pPageFont,
                                     FALSE);
}

CString CUploadWizardLogin::EditText(CWnd* edit) const {
    CString text;
    // A control that is null or has no window reads as an empty text, which keeps Next disabled in
    // UpdateNextButton.
    if (edit && edit->GetSafeHwnd()) edit->GetWindowText(text);
    return text;
}

void CUploadWizardLogin::UpdateNextButton() {
    CGButton* next = m_pSheet ? m_pSheet->GetNextButton() : nullptr;
    if (!next) return;
    // Both fields need at least one character. Nothing is trimmed, so a single space counts as
    // filled in.
    next->EnableWindow(!EditText(m_pEmailEdit).IsEmpty() && !EditText(m_pPasswordEdit).IsEmpty());
}

void CUploadWizardLogin::OnFieldChanged() { UpdateNextButton(); }

void CUploadWizardLogin::OnEnterPage() {
    CUploadWizardPage::OnEnterPage();
    // Read again from the registry on each entry. An empty stored name leaves the edit as it is,
    // so a typed name is not wiped.
    if (m_pEmailEdit && m_userName.Load() && !m_userName.IsEmpty()) m_pEmailEdit->SetWindowText(m_userName.GetString());
    // The box is tested before the password is loaded: unticked, the stored password is neither
    // read nor shown.
    if (m_pPasswordEdit && m_pAutoLoginBox && m_pAutoLoginBox->GetCheck() == BST_CHECKED && m_password.Load() &&
        !m_password.IsEmpty())
        m_pPasswordEdit->SetWindowText(m_password.GetString());
}

void CUploadWizardLogin::OnStartPage() {
    if (IsHostSignedIn()) {
        if (CGButton* next = m_pSheet ? m_pSheet->GetNextButton() : nullptr) next->EnableWindow(TRUE);
        // Next validates once more before it moves on: the host is asked to sign in twice.
        if (OnValidate(FALSE) && m_pSheet) m_pSheet->GoNext();
        // UpdateNextButton must not run on this path: with the edits empty it would disable Next
        // again for a user who is already signed in.
        return;
    }
    UpdateNextButton();
}

// The direction is ignored, so going either way runs the same checks. The order matters: network,
// account service, sign-in, and only then the record and the settings. A failure at any step
// returns FALSE with the record and the stored entries untouched.
BOOL CUploadWizardLogin::OnValidate(BOOL) {
    if (!CheckNetworkAlive()) {
        MessageBox(LangText(L"IDS_STATIC_DETECTNETWORK"), LangText(L"IDS_PRODUCT_NAME"), MB_OK);
        if (m_pSheet && m_pSheet->GetSafeHwnd())
            m_pSheet->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_UPLOAD_BTN_CANCEL, BN_CLICKED), 0);
        // SendMessage returns only after the sheet has handled the simulated click on Cancel, so
        // the cancelling is dealt with before this answer is given.
        return FALSE;
    }
    if (CGButton* previous = m_pSheet ? m_pSheet->GetPreviousButton() : nullptr) previous->EnableWindow(TRUE);
    HostAccountService* const account = g_pHostAccountService;
    if (!account) return FALSE;
    const CString email = EditText(m_pEmailEdit);
    const CString password = EditText(m_pPasswordEdit);
    if (!account->Login(email, password, kLoginOrigin)) return FALSE;
    // Login answers only yes or no; the token and the name are fetched from the host once it has
    // succeeded.
    m_strToken = GetHostToken();
    m_strAccountName = GetHostAccountName();
    if (m_pSheet) {
        UploadTemplateRecord& record = m_pSheet->GetRecord();
        record.token = m_strToken;
        record.templateKey = m_strAccountName;
    }
    // Comes after the sign-in, so entries the service refused are not stored from here.
    StoreEntries();
    return TRUE;
}

void CUploadWizardLogin::StoreEntries() {
    // A missing box counts as unticked, so no password is kept then either. The user name is
    // stored in both cases.
    const BOOL ticked = m_pAutoLoginBox && m_pAutoLoginBox->GetCheck() == BST_CHECKED;
    m_autoLogin.Set(&ticked);
    m_userName.Set(EditText(m_pEmailEdit));
    // An empty text removes the stored value: an unticked box keeps no password.
    m_password.Set(ticked ? EditText(m_pPasswordEdit) : CString());
    m_autoLogin.Save();
    m_userName.Save();
    m_password.Save();
}

// Stores at once, without waiting for a sign-in: unticking the box drops the stored password even
// if the wizard is then cancelled.
void CUploadWizardLogin::OnAutoLoginClicked() { StoreEntries(); }

void CUploadWizardLogin::OpenPage(const CString& address) {
    // The host may have no such page to offer; an empty address opens nothing.
    if (address.IsEmpty()) return;
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof(info);
    info.hwnd = m_hWnd;
    info.lpVerb = L"Open";
    info.lpFile = address;
    info.nShow = SW_SHOWNORMAL;
    info.hInstApp = AfxGetInstanceHandle();
    ::ShellExecuteExW(&info);
}

void CUploadWizardLogin::OnGetAccount() { OpenPage(GetHostNewAccountUrl()); }

void CUploadWizardLogin::OnLinkStaticClicked() {
    if (m_pForgotPasswordLink) OnLinkClicked(0, reinterpret_cast<LPARAM>(m_pForgotPasswordLink->GetSafeHwnd()));
}

LRESULT CUploadWizardLogin::OnLinkClicked(WPARAM, LPARAM lParam) {
    const HWND sender = reinterpret_cast<HWND>(lParam);
    // Comparing handles keeps clicks on other statics from opening the password page.
    if (sender && m_pForgotPasswordLink && sender == m_pForgotPasswordLink->GetSafeHwnd())
        OpenPage(GetHostForgotPasswordUrl());
    return 0;
}

void CUploadWizardLogin::OnDestroy() {
    // From here on EditText gives empty texts and the handlers skip the controls, so a late
    // message does no harm.
    m_pEmailEdit = m_pPasswordEdit = nullptr;
    m_pGetAccountButton = m_pAutoLoginBox = nullptr;
    m_pForgotPasswordLink = nullptr;
    CUploadWizardPage::OnDestroy();
}
