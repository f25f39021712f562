#include "community/UploadWizardFinished.h"

IMPLEMENT_DYNAMIC(CUploadWizardFinished, CUploadWizardPage)

CUploadWizardFinished::CUploadWizardFinished(CUploadWizardSheet* pSheet, CSkinplan* pParentLayout,
                                             LPCWSTR lpszSkinFolder, LPCWSTR lpszResourceHeader)
    : CUploadWizardPage(pSheet, kTemplateId, L"upload_step5_wizardbase_dlg.xml", pParentLayout, lpszSkinFolder,
                        lpszResourceHeader) {}
