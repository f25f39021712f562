// CUploadWizardLogin: the upload wizard's sign-in page (index 0, dialog 5802,
// "upload_step1_wizardbase_dlg.xml"). It asks for the community e-mail and password, checks the
// network, signs in through the host's account service (origin 3) and hands the token and the
// account name to the wizard's record. With the host already signed in it signs in by itself
// and moves the wizard on. The entries are the community sign-in settings ("AutoLogin",
// "UserName", "Password" under the community key); the password is kept only while the
// automatic sign-in box is ticked, protected for the user, and never traced.
#pragma once

#include "community/UploadWizardPage.h"
#include "core/RegValue.h"
#include "core/StringReg.h"

class CGButton;
class CGEdit;
class CGStatic;

class CUploadWizardLogin : public CUploadWizardPage {
    DECLARE_DYNAMIC(CUploadWizardLogin)
public:
    static constexpr UINT kTemplateId = 5802;
    // The host account service's origin code for this page.
    static constexpr int kLoginOrigin = 3;

    CUploadWizardLogin(CUploadWizardSheet* pSheet, CSkinplan* pParentLayout, LPCWSTR lpszSkinFolder,
                       LPCWSTR lpszResourceHeader);
    ~CUploadWizardLogin() override;

    void OnStartPage() override;
    // Network test, then the host's sign-in with the entries; the argument is not looked at.
    BOOL OnValidate(BOOL back) override;
    BOOL OnLeavePage() override { return TRUE; }
    void OnEnterPage() override;

    // The last sign-in's token and account name, whole.
    const CString& GetToken() const { return m_strToken; }
    const CString& GetAccountName() const { return m_strAccountName; }

protected:
    BOOL OnInitDialog() override;

    afx_msg void OnFieldChanged();
    afx_msg void OnGetAccount();
    afx_msg void OnAutoLoginClicked();
    afx_msg void OnLinkStaticClicked();
    afx_msg LRESULT OnLinkClicked(WPARAM wParam, LPARAM lParam);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void SetupControls();
    void SetupLink();
    // Next only while both entries hold text.
    void UpdateNextButton();
    // The entries into the settings: the box's state, the e-mail, and the password while the box
    // is ticked (unticked: the stored password is removed).
    void StoreEntries();
    void OpenPage(const CString& address);
    CString EditText(CWnd* edit) const;

    CFont* m_pPageFont;  // the module's shared UI font, not owned
    CString m_strToken;
    CString m_strAccountName;
    CGEdit* m_pEmailEdit;
    CGEdit* m_pPasswordEdit;
    CGButton* m_pGetAccountButton;
    CGStatic* m_pForgotPasswordLink;
    CGButton* m_pAutoLoginBox;
    BoolReg m_autoLogin;
    StringReg m_userName;
    StringRegEx m_password;
    CFont m_normalFont;
    CFont m_boldFont;
    CFont m_linkFont;
};
