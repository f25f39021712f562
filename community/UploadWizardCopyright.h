// CUploadWizardCopyright: the wizard's copyright page (index 2, dialog 5804,
// "upload_step3_wizardbase_dlg.xml"): the service's terms in a read-only rich view and the box
// that confirms them. Next is enabled exactly while the box is ticked; leaving the page forward
// packs the template (CUploadWizardSheet::PrepareTemplate) with Previous, Next and Cancel
// disabled meanwhile, since the packing dispatches messages while it works.
#pragma once

#include "community/UploadWizardPage.h"

class CGButton;
class CGRichScrollEdit;

class CUploadWizardCopyright : public CUploadWizardPage {
    DECLARE_DYNAMIC(CUploadWizardCopyright)
public:
    static constexpr UINT kTemplateId = 5804;
    CUploadWizardCopyright(CUploadWizardSheet* pSheet, CSkinplan* pParentLayout, LPCWSTR lpszSkinFolder,
                           LPCWSTR lpszResourceHeader);
    ~CUploadWizardCopyright() override;

    // Next by the box.
    void OnStartPage() override;
    // Previous, Next and Cancel off; forward, the packing; then Previous and Cancel on again
    // (Next stays off). Always TRUE.
    BOOL OnValidate(BOOL back) override;

    CGButton* GetConfirmBox() const { return m_pConfirmBox; }
    CGRichScrollEdit* GetDisclaimerView() const { return m_pDisclaimerView; }

protected:
    // FALSE: no control takes the focus when the page opens.
    BOOL OnInitDialog() override;
    afx_msg void OnConfirmClicked();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void SetupControls();
    void UpdateNextButton();

    CGButton* m_pConfirmBox;
    CGRichScrollEdit* m_pDisclaimerView;
    CFont m_pageFont;
    CFont m_boldFont;
    CFont* m_pNormal;
    CFont* m_pStrong;
};
