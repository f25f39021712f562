// CUploadWizardUploading: the wizard's uploading page (index 3, dialog 5805,
// "upload_step4_wizardbase_dlg.xml"), which sends the package with its progress. For now the plain
// page: its resource and layout, the page interface's defaults.
#pragma once

#include "community/UploadWizardPage.h"

class CUploadWizardUploading : public CUploadWizardPage {
    DECLARE_DYNAMIC(CUploadWizardUploading)
public:
    static constexpr UINT kTemplateId = 5805;
    CUploadWizardUploading(CUploadWizardSheet* pSheet, CSkinplan* pParentLayout, LPCWSTR lpszSkinFolder,
                           LPCWSTR lpszResourceHeader);
};
