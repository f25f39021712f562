#include "community/UploadWizardUploading.h"

IMPLEMENT_DYNAMIC(CUploadWizardUploading, CUploadWizardPage)

CUploadWizardUploading::CUploadWizardUploading(CUploadWizardSheet* pSheet, CSkinplan* pParentLayout,
                                               LPCWSTR lpszSkinFolder, LPCWSTR lpszResourceHeader)
    : CUploadWizardPage(pSheet, kTemplateId, L"upload_step4_wizardbase_dlg.xml", pParentLayout, lpszSkinFolder,
                        lpszResourceHeader) {}
