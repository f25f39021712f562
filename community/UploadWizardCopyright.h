// CUploadWizardCopyright: the wizard's copyright page (index 2, dialog 5804,
// "upload_step3_wizardbase_dlg.xml"): the service's disclaimers, confirmed before the template is
// packed. For now the plain page: its resource and layout, the page interface's defaults.
#pragma once

#include "community/UploadWizardPage.h"

class CUploadWizardCopyright : public CUploadWizardPage {
    DECLARE_DYNAMIC(CUploadWizardCopyright)
public:
    static constexpr UINT kTemplateId = 5804;
    CUploadWizardCopyright(CUploadWizardSheet* pSheet, CSkinplan* pParentLayout, LPCWSTR lpszSkinFolder,
                           LPCWSTR lpszResourceHeader);
};
