// CUploadWizardFinished: the wizard's result page (index 4, dialog 5806,
// "upload_step5_wizardbase_dlg.xml"): a full progress bar and either success (the link to the
// uploaded template and the success mark) or failure (the failure text and its mark), decided
// each time the page starts by whether the sheet holds the template's address. The link opens
// "http://" and the address, only when that is a web address (core/WebAddress.h): the address is
// the service's reply.
#pragma once

#include "community/UploadWizardPage.h"
#include "skin/PvProgressCtrl.h"

class CGStatic;

class CUploadWizardFinished : public CUploadWizardPage {
    DECLARE_DYNAMIC(CUploadWizardFinished)
public:
    static constexpr UINT kTemplateId = 5806;
    CUploadWizardFinished(CUploadWizardSheet* pSheet, CSkinplan* pParentLayout, LPCWSTR lpszSkinFolder,
                          LPCWSTR lpszResourceHeader);
    ~CUploadWizardFinished() override;

    // Success or failure; the sheet's Previous hidden.
    void OnStartPage() override;
    // Previous enabled. Always TRUE.
    BOOL OnValidate(BOOL back) override;

    CGStatic* GetLink() const { return m_pLink; }
    CGStatic* GetFailureText() const { return m_pFailureText; }
    CWnd* GetSuccessMark() const { return m_pSuccessMark; }
    CWnd* GetFailureMark() const { return m_pFailureMark; }
    const CPvProgressCtrl& GetProgressBar() const { return m_progressBar; }

protected:
    BOOL OnInitDialog() override;
    // A skinned static was clicked (lParam its window): the link opens the template's page.
    afx_msg LRESULT OnLinkClicked(WPARAM wParam, LPARAM lParam);
    afx_msg void OnLinkStaticClicked();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    BOOL SetupControls();

    CFont* m_pUIFont;  // the module's shared UI font, not owned
    CGStatic* m_pLink;
    CGStatic* m_pFailureText;
    CWnd* m_pSuccessMark;
    CWnd* m_pFailureMark;
    CWnd* m_pNote;
    CPvProgressCtrl m_progressBar;
    CFont m_pageFont;
    CFont m_boldFont;
    CFont m_linkFont;
};
