// CUploadWizardTemplate: the wizard's details page (index 1, dialog 5803,
// "upload_step2_wizardbase_dlg.xml"), where the template's name, tags, comment, category and type
// are entered. For now the plain page: its resource and layout, the page interface's defaults.
#pragma once

#include "community/UploadWizardPage.h"

class CUploadWizardTemplate : public CUploadWizardPage {
    DECLARE_DYNAMIC(CUploadWizardTemplate)
public:
    static constexpr UINT kTemplateId = 5803;
    CUploadWizardTemplate(CUploadWizardSheet* pSheet, CSkinplan* pParentLayout, LPCWSTR lpszSkinFolder,
                          LPCWSTR lpszResourceHeader);
};
