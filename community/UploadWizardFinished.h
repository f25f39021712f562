// CUploadWizardFinished: the wizard's result page (index 4, dialog 5806,
// "upload_step5_wizardbase_dlg.xml"): whether the upload worked, with a link to the template. For
// now the plain page: its resource and layout, the page interface's defaults.
#pragma once

#include "community/UploadWizardPage.h"

class CUploadWizardFinished : public CUploadWizardPage {
    DECLARE_DYNAMIC(CUploadWizardFinished)
public:
    static constexpr UINT kTemplateId = 5806;
    CUploadWizardFinished(CUploadWizardSheet* pSheet, CSkinplan* pParentLayout, LPCWSTR lpszSkinFolder,
                          LPCWSTR lpszResourceHeader);
};
