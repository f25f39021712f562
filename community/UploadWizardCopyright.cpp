/*
 * Ties the sheet's Next button to the confirm box: the start of the page and each click on the box
 * both end in UpdateNextButton, which reads the box afresh. SetupControls fills the control
 * pointers when the dialog opens and OnDestroy clears them, so the code in between tests them for
 * null. When the page is left, OnValidate locks the sheet's buttons around the packing.
 */
#include "community/UploadWizardCopyright.h"

#include "community/UploadWizardSheet.h"
#include "core/LangStringTable.h"
#include "core/TextUtils.h"
#include "data/Skinpack/Resource.h"
#include "platform/gadgetry/GButton.h"
#include "platform/gadgetry/GRichScrollEdit.h"

IMPLEMENT_DYNAMIC(CUploadWizardCopyright, CUploadWizardPage)

BEGIN_MESSAGE_MAP(CUploadWizardCopyright, CUploadWizardPage)
ON_BN_CLICKED(IDC_UPLOAD_COPYRIGHT_CHECK_CONFIRM, OnConfirmClicked)
ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

// The terms in order, headings bold. The language file writes their line breaks as "\n".
const struct {
    // Key into the language table; the text behind it is looked up when the page is set up.
    LPCWSTR name;
    int format;
} kDisclaimers[] = {{L"IDS_UPLOAD_COPYRIGHT_DISCLAIMER1", CSE_FONT_BOLD},
                    {L"IDS_UPLOAD_COPYRIGHT_DISCLAIMER2", CSE_FONT_NORMAL},
                    {L"IDS_UPLOAD_COPYRIGHT_DISCLAIMER3", CSE_FONT_BOLD},
                    {L"IDS_UPLOAD_COPYRIGHT_DISCLAIMER4", CSE_FONT_NORMAL}};

void EnableButton(CGButton* button, BOOL enable) {
    if (button) button->EnableWindow(enable);
}

}  // namespace

CUploadWizardCopyright::CUploadWizardCopyright(CUploadWizardSheet* pSheet, CSkinplan* pParentLayout,
                                               LPCWSTR lpszSkinFolder, LPCWSTR lpszResourceHeader)
    : CUploadWizardPage(pSheet, kTemplateId, L"upload_step3_wizardbase_dlg.xml", pParentLayout, lpszSkinFolder,
                        lpszResourceHeader),
      m_pConfirmBox(nullptr),
      m_pDisclaimerView(nullptr),
      m_pNormal(nullptr),
      m_pStrong(nullptr) {
    CreatePageFonts(m_pageFont, m_boldFont, &m_pNormal, &m_pStrong);
}

CUploadWizardCopyright::~CUploadWizardCopyright() {
    // Done here rather than left to a base destructor: while this body runs the object still has
    // its own message map, so WM_DESTROY reaches this class's OnDestroy.
    if (m_hWnd) DestroyWindow();
}

BOOL CUploadWizardCopyright::OnInitDialog() {
    CUploadWizardPage::OnInitDialog();
    SetupControls();
    return FALSE;
}

void CUploadWizardCopyright::SetupControls() {
    SetupStatic(IDC_UPLOAD_COPYRIGHT_STATIC_SUBTITLE1, L"IDS_UPLOAD_COPYRIGHT_SUBTITLE1", m_pStrong);
    SetupStatic(IDC_UPLOAD_COPYRIGHT_STATIC_CONFIRM, L"IDS_UPLOAD_COPYRIGHT_CONFIRM", m_pNormal);

    m_pDisclaimerView = DYNAMIC_DOWNCAST(CGRichScrollEdit, GetDlgItem(IDC_UPLOAD_COPYRIGHT_EDIT_DISCLAIMER));
    if (m_pDisclaimerView) {
        if (m_pNormal) m_pDisclaimerView->SetFont(m_pNormal, FALSE);
        m_pDisclaimerView->SetReadOnly(TRUE);
        for (const auto& part : kDisclaimers)
            m_pDisclaimerView->AppendText(ReplaceTextAll(LangText(part.name), L"\\n", L"\n"), part.format);
        // The appends leave the view at the end of the terms; an empty selection at position 0
        // puts the caret back at their start.
        m_pDisclaimerView->SetSel(0, 0);
    }

    m_pConfirmBox = DYNAMIC_DOWNCAST(
        CGButton, SetupButton(IDC_UPLOAD_COPYRIGHT_CHECK_CONFIRM, nullptr, L"IDS_UPLOAD_COPYRIGHT_CONFIRM", m_pNormal));
    if (m_pConfirmBox) m_pConfirmBox->ModifyStyle(0, WS_TABSTOP);
}

void CUploadWizardCopyright::UpdateNextButton() {
    // A missing box counts as not ticked, so Next stays disabled when the control could not be
    // found.
    if (m_pSheet) EnableButton(m_pSheet->GetNextButton(), m_pConfirmBox && m_pConfirmBox->GetCheck() == BST_CHECKED);
}

void CUploadWizardCopyright::OnStartPage() { UpdateNextButton(); }

void CUploadWizardCopyright::OnConfirmClicked() { UpdateNextButton(); }

BOOL CUploadWizardCopyright::OnValidate(BOOL back) {
    if (!m_pSheet) return TRUE;
    // Packing dispatches messages: no second Next, no Previous and no Cancel meanwhile.
    EnableButton(m_pSheet->GetPreviousButton(), FALSE);
    EnableButton(m_pSheet->GetNextButton(), FALSE);
    EnableButton(m_pSheet->GetCancelButton(), FALSE);
    if (!back) m_pSheet->PrepareTemplate();
    // Next is not switched back on here. If the user returns to this page, OnStartPage sets it
    // from the box again.
    EnableButton(m_pSheet->GetPreviousButton(), TRUE);
    EnableButton(m_pSheet->GetCancelButton(), TRUE);
    return TRUE;
}

void CUploadWizardCopyright::OnDestroy() {
    // Cleared before the base class handles the message, so a later UpdateNextButton finds no box
    // and does not touch a destroyed control.
    m_pConfirmBox = nullptr;
    m_pDisclaimerView = nullptr;
    CUploadWizardPage::OnDestroy();
}
