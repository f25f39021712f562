/*
 * Runs the sign-in dialog from stored settings to the host's answer. The constructor loads the
 * settings and makes the font; OnInitDialog then looks up the controls, dresses them and fills
 * them from those settings. OnOK reads the controls back, stores the choices and calls the host
 * account service, whose result decides whether the dialog closes. The control pointers are the
 * shared state: they are null before setup, for a control that is missing and again after
 * OnDestroy, so the handlers test them before use.
 */
#include "community/QuillshareLoginPage.h"

#include "community/UploadWizardPage.h"
#include "core/CallerInfo.h"
#include "core/LangStringTable.h"
#include "core/SettingsKey.h"
#include "core/SystemInfo.h"
#include "core/UIFont.h"
#include "core/WebAddress.h"
#include "data/Skinpack/Resource.h"
#include "platform/gadgetry/GButton.h"
#include "platform/gadgetry/GEdit.h"
#include "platform/gadgetry/GStatic.h"
#include "skin/SkinFolder.h"

IMPLEMENT_DYNAMIC(CQuillshareLoginPage, CGBaseDlg)

BEGIN_MESSAGE_MAP(CQuillshareLoginPage, CGBaseDlg)
ON_BN_CLICKED(IDC_QSLOGIN_BTN_OK, OnOK)
ON_BN_CLICKED(IDC_QSLOGIN_BTN_CANCEL, OnCancel)
ON_BN_CLICKED(IDC_QSLOGIN_BTN_GETACCOUNT, OnGetAccount)
ON_CONTROL(STN_CLICKED, IDC_QSLOGIN_STATIC_FORGETPASSWORD, OnLinkStaticClicked)
ON_MESSAGE(WM_LINK_CLICKED, OnLinkClicked)
ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

constexpr wchar_t kLayout[] = L"skin_QSLoginPage.xml";

// The statics and the texts they show.
const struct {
    int id;
    // A key for LangText, not the words that appear on screen.
    LPCWSTR text;
} kStatics[] = {
    {IDC_QSLOGIN_STATIC_WELCOME, L"IDC_STATIC_QUILLSHARE_WELCOME"},
    {IDC_QSLOGIN_STATIC_SIGNIN, L"IDC_STATIC_QUILLSHARE_SIGNIN"},
    {IDC_QSLOGIN_STATIC_AUTOLOGIN, L"IDS_UPLOAD_LOGIN_SUBTITLE2"},
    {IDC_QSLOGIN_STATIC_PRIVACY, L"IDC_STATIC_QUILLSHARE_PRIVACY"},
    {IDC_QSLOGIN_STATIC_GETINFO, L"IDC_STATIC_QUILLSHARE_GETINFO"},
    {IDC_QSLOGIN_STATIC_ALLOW, L"IDC_STATIC_QUILLSHARE_ALLOW"},
    {IDC_QSLOGIN_STATIC_UNCHECK, L"IDC_STATIC_QUILLSHARE_UNCHECK"},
    {IDC_QSLOGIN_STATIC_EMAIL, L"IDS_UPLOAD_LOGIN_USEREMAIL"},
    {IDC_QSLOGIN_STATIC_PASSWORD, L"IDS_UPLOAD_LOGIN_PASSWORD"},
};

// The buttons: each shows its text and has it as its tooltip.
const struct {
    int id;
    LPCWSTR text;
} kButtons[] = {
    {IDC_QSLOGIN_BTN_GETACCOUNT, L"IDC_UPLOAD_BTN_GETACCOUNT"},
    {IDC_QSLOGIN_BTN_OK, L"IDS_OK"},
    {IDC_QSLOGIN_BTN_CANCEL, L"IDS_CANCEL"},
};

}  // namespace

CString CQuillshareLoginPage::GetLayoutPath() { return GetPanelLayoutPath(kLayout); }

// GetLayoutPath is static, so it can be called here while the base class is still being
// constructed.
CQuillshareLoginPage::CQuillshareLoginPage(CWnd* pParent, CSkinplan* pParentLayout, LPCWSTR lpszSkinFolder,
                                           LPCWSTR lpszResourceHeader)
    : CGBaseDlg(pParent, kTemplateId, pParentLayout, GetLayoutPath(), lpszSkinFolder, lpszResourceHeader),
      m_autoLogin(HKEY_CURRENT_USER, GetQuillshareRegistryKey(), upload_wizard::kAutoLoginValue, TRUE),
      m_allowGetInfo(HKEY_CURRENT_USER, GetQuillshareRegistryKey(), L"AllowGetInfo", TRUE),
      m_userName(HKEY_CURRENT_USER, GetQuillshareRegistryKey(), upload_wizard::kUserNameValue, TRUE, TRUE),
      m_password(HKEY_CURRENT_USER, GetQuillshareRegistryKey(), upload_wizard::kPasswordValue, TRUE),
      m_pEmailEdit(nullptr),
      m_pPasswordEdit(nullptr),
      m_pAutoLoginBox(nullptr),
      m_pAllowGetInfoBox(nullptr),
      m_pForgotPasswordLink(nullptr) {
    // A setting that cannot be read gets its default, written at once.
    const BOOL no = FALSE;
    const BOOL yes = TRUE;
    // Set takes the address of a BOOL here. The defaults are automatic sign-in off, information
    // allowed, and both texts empty.
    if (!m_autoLogin.Load()) m_autoLogin.Set(&no);
    if (!m_allowGetInfo.Load()) m_allowGetInfo.Set(&yes);
    if (!m_userName.Load()) m_userName.Set(L"");
    if (!m_password.Load()) m_password.Set(L"");

    // CreatePointFont counts in tenths of a point, so 90 asks for 9-point Segoe UI unless the
    // setting replaces these values.
    UINT size = 90;
    WCHAR face[kUIFontFaceChars] = L"Segoe UI";
    GetUIFontSetting(&size, face);  // without the InterOp reader the prefilled values stay
    m_dialogFont.CreatePointFont(static_cast<int>(size), face);
}

CQuillshareLoginPage::~CQuillshareLoginPage() {
    // Done here rather than left to the base destructor: by then the object is no longer a
    // CQuillshareLoginPage, and its message map, with OnDestroy, would not be reached.
    if (m_hWnd) DestroyWindow();
}

// Null when the font could not be created; the setup methods then leave each control the font it
// has.
CFont* CQuillshareLoginPage::DialogFont() { return m_dialogFont.GetSafeHandle() ? &m_dialogFont : nullptr; }

BOOL CQuillshareLoginPage::OnInitDialog() {
    CGBaseDlg::OnInitDialog();
    SetWindowText(LangText(L"IDS_CAPTION_DLG_QSLOGIN"));
    SetupTexts();
    SetupLink();
    return TRUE;
}

// Works from tables, so a control that is missing or of another class is skipped and the rest are
// still set up. The edit and box pointers found here are the ones OnOK reads later.
void CQuillshareLoginPage::SetupTexts() {
    using namespace upload_wizard;
    CFont* const font = DialogFont();
    for (const auto& entry : kStatics) {
        // DYNAMIC_DOWNCAST gives null both for a missing control and for one that is not a
        // CGStatic.
        CGStatic* label = DYNAMIC_DOWNCAST(CGStatic, GetDlgItem(entry.id));
        if (!label) continue;
        if (font) label->SetFont(font, TRUE);
        label->SetTextColor(kTextColour, kTextColour, kTextColour, kDisabledTextColour);
        label->SetWindowText(LangText(entry.text));
    }
    for (const auto& entry : kButtons) {
        CGButton* button = DYNAMIC_DOWNCAST(CGButton, GetDlgItem(entry.id));
        if (!button) continue;
        if (font) button->SetFont(font);
        button->SetTextColor(ButtonColours());
        const CString text = LangText(entry.text);
        button->SetWindowText(text);
        button->SetTooltip(text);
    }

    m_pEmailEdit = DYNAMIC_DOWNCAST(CGEdit, GetDlgItem(IDC_QSLOGIN_EDIT_EMAIL));
    m_pPasswordEdit = DYNAMIC_DOWNCAST(CGEdit, GetDlgItem(IDC_QSLOGIN_EDIT_PASSWORD));
    // The table copies the pointers as they are now, so both lookups must come before it. The
    // stored user name and password become the starting contents of the fields.
    const struct {
        CGEdit* edit;
        LPCWSTR text;
    } edits[] = {{m_pEmailEdit, m_userName.GetString()}, {m_pPasswordEdit, m_password.GetString()}};
    for (const auto& entry : edits) {
        if (!entry.edit) continue;
        if (font) entry.edit->SetFont(font, TRUE);
        entry.edit->SetTextColor(kTextColour);
        entry.edit->SetWindowText(entry.text);
    }

    m_pAutoLoginBox = DYNAMIC_DOWNCAST(CGButton, GetDlgItem(IDC_QSLOGIN_CHECK_AUTOLOGIN));
    m_pAllowGetInfoBox = DYNAMIC_DOWNCAST(CGButton, GetDlgItem(IDC_QSLOGIN_CHECK_ALLOWINFO));
    // Ties each box to the setting that gives its first state; ticking it later changes nothing
    // stored until OnOK.
    const struct {
        CGButton* box;
        BoolReg* setting;
        LPCWSTR tooltip;
    } boxes[] = {{m_pAutoLoginBox, &m_autoLogin, L"IDS_UPLOAD_LOGIN_SUBTITLE2"},
                 {m_pAllowGetInfoBox, &m_allowGetInfo, L"IDC_STATIC_QUILLSHARE_GETINFO"}};
    for (const auto& entry : boxes) {
        if (!entry.box) continue;
        if (font) entry.box->SetFont(font);
        entry.box->SetTextColor(ButtonColours());
        entry.box->SetCheck(entry.setting->Get() ? BST_CHECKED : BST_UNCHECKED);
        entry.box->SetTooltip(LangText(entry.tooltip));
    }
}

void CQuillshareLoginPage::SetupLink() {
    m_pForgotPasswordLink = DYNAMIC_DOWNCAST(CGStatic, GetDlgItem(IDC_QSLOGIN_STATIC_FORGETPASSWORD));
    if (!m_pForgotPasswordLink) return;
    CFont* const font = DialogFont();
    upload_wizard::SetupLinkStatic(m_pForgotPasswordLink, LangText(L"IDC_UPLOAD_STATIC_FORGETPASSWORD"), font,
                                   m_linkFont, font ? static_cast<HFONT>(font->GetSafeHandle()) : nullptr);
}

// Does not look at which control has the focus, so Enter that arrives here while Cancel is focused
// still signs in.
BOOL CQuillshareLoginPage::PreTranslateMessage(MSG* pMsg) {
    // The dialog's own key handling would send IDOK or IDCANCEL after this: one key, one sign-in.
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) {
        if (pMsg->wParam == VK_RETURN)
            OnOK();
        else
            OnCancel();
        // TRUE marks the key as handled, so it is neither translated nor dispatched any further.
        return TRUE;
    }
    return CGBaseDlg::PreTranslateMessage(pMsg);
}

// Gives an empty text for a null pointer or a control whose window does not exist, so
// GetWindowText is not called without a window.
CString CQuillshareLoginPage::EditText(CWnd* edit) {
    CString text;
    if (edit && edit->GetSafeHwnd()) edit->GetWindowText(text);
    return text;
}

void CQuillshareLoginPage::OnOK() {
    // Without both fields there is nothing to sign in with, and the dialog stays open.
    if (!m_pEmailEdit || !m_pPasswordEdit) return;
    const CString email = EditText(m_pEmailEdit);
    const CString password = EditText(m_pPasswordEdit);
    // Both boxes are needed before anything is stored. If either is missing, the sign-in is still
    // tried, but all four settings keep their old values.
    const bool boxes = m_pAutoLoginBox && m_pAllowGetInfoBox;
    BOOL autoLogin = FALSE;
    if (boxes) {
        autoLogin = m_pAutoLoginBox->GetCheck() == BST_CHECKED;
        const BOOL allow = m_pAllowGetInfoBox->GetCheck() == BST_CHECKED;
        // These three are saved before the host is asked, so a refused sign-in still keeps the
        // choices and the e-mail.
        m_autoLogin.Set(&autoLogin);
        m_allowGetInfo.Set(&allow);
        m_userName.Set(email);
    }
    HostAccountService* const account = g_pHostAccountService;
    // A missing account service counts as a refused sign-in; any nonzero result of Login counts as
    // success.
    const BOOL signedIn = account && account->Login(email, password, kLoginOrigin) != 0;
    if (boxes) {
        // Kept only for the automatic sign-in, and only once the host took it. The old one goes
        // first, so a text that cannot be protected (and is never written) leaves none behind;
        // an empty text stores nothing.
        m_password.Delete();
        // With the box ticked and the host accepting, the password is passed on; ticked but
        // refused, or accepted but unticked, it is the empty text.
        m_password.Set(signedIn && autoLogin ? password : CString());
    }
    // After a failure the dialog stays open with its fields untouched, ready for another try.
    if (signedIn) EndDialog(IDOK);
}

void CQuillshareLoginPage::OnCancel() { EndDialog(IDCANCEL); }

void CQuillshareLoginPage::OnGetAccount() {
    // When the browser check fails, no page is opened and the dialog stays as it was.
    if (!CheckDefaultBrowser(TRUE)) return;
    OpenWebAddress(nullptr, GetHostNewAccountUrl());
}

void CQuillshareLoginPage::OnLinkStaticClicked() {
    // Gives a plain click the form of WM_LINK_CLICKED, with the control's window handle in lParam,
    // so both routes share one handler.
    if (m_pForgotPasswordLink) OnLinkClicked(0, reinterpret_cast<LPARAM>(m_pForgotPasswordLink->GetSafeHwnd()));
}

LRESULT CQuillshareLoginPage::OnLinkClicked(WPARAM, LPARAM lParam) {
    const HWND sender = reinterpret_cast<HWND>(lParam);
    // Only the forgotten-password link is answered. The null tests matter: without the one on the
    // sender, a zero lParam could match a link that has no window.
    if (!sender || !m_pForgotPasswordLink || sender != m_pForgotPasswordLink->GetSafeHwnd()) return 0;
    if (CheckDefaultBrowser(TRUE)) OpenWebAddress(m_hWnd, GetHostForgotPasswordUrl(), AfxGetInstanceHandle());
    return 0;
}

void CQuillshareLoginPage::OnDestroy() {
    // Cleared before the base class handles the message, so a late OnOK or link click finds null
    // and returns instead of using a control that is going away.
    m_pEmailEdit = m_pPasswordEdit = nullptr;
    m_pAutoLoginBox = m_pAllowGetInfoBox = nullptr;
    m_pForgotPasswordLink = nullptr;
    CGBaseDlg::OnDestroy();
}
