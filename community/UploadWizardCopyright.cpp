#include "community/UploadWizardCopyright.h"

IMPLEMENT_DYNAMIC(CUploadWizardCopyright, CUploadWizardPage)

CUploadWizardCopyright::CUploadWizardCopyright(CUploadWizardSheet* pSheet, CSkinplan* pParentLayout,
                                               LPCWSTR lpszSkinFolder, LPCWSTR lpszResourceHeader)
    : CUploadWizardPage(pSheet, kTemplateId, L"upload_step3_wizardbase_dlg.xml", pParentLayout, lpszSkinFolder,
                        lpszResourceHeader) {}
