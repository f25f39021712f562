#include "community/UploadWizardTemplate.h"

IMPLEMENT_DYNAMIC(CUploadWizardTemplate, CUploadWizardPage)

CUploadWizardTemplate::CUploadWizardTemplate(CUploadWizardSheet* pSheet, CSkinplan* pParentLayout,
                                             LPCWSTR lpszSkinFolder, LPCWSTR lpszResourceHeader)
    : CUploadWizardPage(pSheet, kTemplateId, L"upload_step2_wizardbase_dlg.xml", pParentLayout, lpszSkinFolder,
                        lpszResourceHeader) {}
