// CQuillshareLoginPage: the template community's modal sign-in dialog (template 11247, layout
// "skin_QSLoginPage.xml" in the panels' skin folder). It shows the welcome and sign-in texts, the
// e-mail and password fields, the automatic sign-in and allow-information boxes, the new-account
// button and the forgotten-password link. OK stores the entries and asks the host's account
// service to sign in (origin 2); the dialog ends with IDOK only when the host reports success. The
// module never speaks to the service itself here.
//
// The settings ("AutoLogin", "AllowGetInfo", "UserName", "Password" under the community key) save
// themselves on every change. The password is kept, protected for the user, only after a
// successful sign-in with the automatic sign-in box ticked; otherwise the stored one is removed.
// It is never traced.
#pragma once

#include "core/RegValue.h"
#include "core/StringReg.h"
#include "skin/GBaseDlg.h"

class CGButton;
class CGEdit;
class CGStatic;

class CQuillshareLoginPage : public CGBaseDlg {
    DECLARE_DYNAMIC(CQuillshareLoginPage)
public:
    static constexpr UINT kTemplateId = 11247;
    // The host account service's origin code for this dialog.
    static constexpr int kLoginOrigin = 2;

    // Loads the four settings (writing the default of any that cannot be read) and makes the
    // dialog font.
    CQuillshareLoginPage(CWnd* pParent, CSkinplan* pParentLayout, LPCWSTR lpszSkinFolder, LPCWSTR lpszResourceHeader);
    ~CQuillshareLoginPage() override;

    // The layout the dialog is built from.
    static CString GetLayoutPath();

protected:
    BOOL OnInitDialog() override;
    // Enter signs in and Escape cancels, once per key.
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // Stores the entries, signs in through the host; ends with IDOK on success only.
    void OnOK() override;
    // Ends with IDCANCEL; nothing is stored.
    void OnCancel() override;

    afx_msg void OnGetAccount();
    afx_msg void OnLinkStaticClicked();
    afx_msg LRESULT OnLinkClicked(WPARAM wParam, LPARAM lParam);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void SetupTexts();
    void SetupLink();
    CFont* DialogFont();
    static CString EditText(CWnd* edit);

    BoolReg m_autoLogin;
    BoolReg m_allowGetInfo;
    StringReg m_userName;
    StringRegEx m_password;
    CFont m_dialogFont;
    CFont m_linkFont;
    CGEdit* m_pEmailEdit;
    CGEdit* m_pPasswordEdit;
    CGButton* m_pAutoLoginBox;
    CGButton* m_pAllowGetInfoBox;
    CGStatic* m_pForgotPasswordLink;
};
