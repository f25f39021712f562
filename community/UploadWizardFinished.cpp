/*
 * Shows how the upload ended. SetupControls prepares both outcomes when the dialog opens, and
 * OnStartPage picks one by looking at the template address in the sheet, the only thing that
 * decides it. A click on the link can arrive as a static's notification or as WM_LINK_CLICKED;
 * both end in OnLinkClicked, which checks the sender before it opens anything.
 */
#include "community/UploadWizardFinished.h"

#include "community/UploadWizardSheet.h"
#include "core/LangStringTable.h"
#include "core/UIFont.h"
#include "core/WebAddress.h"
#include "data/Skinpack/Resource.h"
#include "platform/gadgetry/GButton.h"
#include "platform/gadgetry/GStatic.h"

IMPLEMENT_DYNAMIC(CUploadWizardFinished, CUploadWizardPage)

BEGIN_MESSAGE_MAP(CUploadWizardFinished, CUploadWizardPage)
ON_CONTROL(STN_CLICKED, IDC_UPLOAD_FINISHED_STATIC_LINK, OnLinkStaticClicked)
ON_MESSAGE(WM_LINK_CLICKED, OnLinkClicked)
ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

// The bar is always full here, where the uploading page's was.
constexpr RECT kProgressBarRect = {0, 134, 334, 158};
constexpr int kFullBar = 100;

// Takes null and windows not yet created or already destroyed, so callers can pass a control the
// dialog may lack.
void Show(CWnd* window, bool show) {
    if (window && window->GetSafeHwnd()) window->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

}  // namespace

CUploadWizardFinished::CUploadWizardFinished(CUploadWizardSheet* pSheet, CSkinplan* pParentLayout,
                                             LPCWSTR lpszSkinFolder, LPCWSTR lpszResourceHeader)
    : CUploadWizardPage(pSheet, kTemplateId, L"upload_step5_wizardbase_dlg.xml", pParentLayout, lpszSkinFolder,
                        lpszResourceHeader),
      m_pUIFont(GetSharedUIFont()),
      m_pLink(nullptr),
      m_pFailureText(nullptr),
      m_pSuccessMark(nullptr),
      m_pFailureMark(nullptr),
      m_pNote(nullptr) {}

CUploadWizardFinished::~CUploadWizardFinished() {
    if (m_hWnd) DestroyWindow();
}

BOOL CUploadWizardFinished::OnInitDialog() {
    CUploadWizardPage::OnInitDialog();
    // Windows reads this answer as a focus choice: TRUE lets it set the default focus, FALSE does
    // not. A missing progress bar therefore does not stop the page from opening.
    return SetupControls();
}

BOOL CUploadWizardFinished::SetupControls() {
    CFont* normal = nullptr;
    CFont* strong = nullptr;
    CreatePageFonts(m_pageFont, m_boldFont, &normal, &strong);

    SetupStatic(IDC_UPLOAD_FINISHED_STATIC_SUBTITLE1, L"IDS_UPLOAD_FINISHED_SUBTITLE1", strong);
    m_pFailureText = DYNAMIC_DOWNCAST(
        CGStatic, SetupStatic(IDC_UPLOAD_FINISHED_STATIC_FAIL, L"IDC_UPLOAD_FINISHED_FAIL", normal));
    // Hidden until OnStartPage knows the outcome, so the page does not open with a failure text on
    // it.
    Show(m_pFailureText, false);
    m_pLink = SetupLink(IDC_UPLOAD_FINISHED_STATIC_LINK, L"IDS_UPLOAD_FINISHED_SEETEMPLATE", normal, m_linkFont,
                        m_pUIFont, TRUE);

    m_pSuccessMark = GetDlgItem(IDC_UPLOAD_FINISHED_PICTURE_SUCCESS);
    m_pFailureMark = GetDlgItem(IDC_UPLOAD_FINISHED_PICTURE_FAIL);
    m_pNote = GetDlgItem(IDC_UPLOAD_UPLOADING_STATIC_NOTE);
    // Nothing on this page shows the note again.
    Show(m_pNote, false);

    // Without a skin the page shows its result without the bar.
    if (!CreateProgressBar(m_progressBar, kProgressBarRect)) return FALSE;
    m_progressBar.SetPos(kFullBar);
    return TRUE;
}

void CUploadWizardFinished::OnStartPage() {
    // No sheet counts as failure, just like an empty address. Both pairs of controls are set on
    // every start, so a page shown a second time keeps nothing from the earlier outcome.
    const bool success = m_pSheet && !m_pSheet->GetTemplateAddress().IsEmpty();
    Show(m_pLink, success);
    Show(m_pSuccessMark, success);
    Show(m_pFailureText, !success);
    Show(m_pFailureMark, !success);
    if (CGButton* previous = m_pSheet ? m_pSheet->GetPreviousButton() : nullptr) previous->ShowWindow(SW_HIDE);
}

BOOL CUploadWizardFinished::OnValidate(BOOL) {
    if (CGButton* previous = m_pSheet ? m_pSheet->GetPreviousButton() : nullptr) previous->EnableWindow(TRUE);
    return TRUE;
}

void CUploadWizardFinished::OnLinkStaticClicked() {
    // Passes the link's own window handle as lParam, the form in which WM_LINK_CLICKED names its
    // sender, so one handler serves both messages.
    if (m_pLink) OnLinkClicked(0, reinterpret_cast<LPARAM>(m_pLink->GetSafeHwnd()));
}

LRESULT CUploadWizardFinished::OnLinkClicked(WPARAM, LPARAM lParam) {
    const HWND sender = reinterpret_cast<HWND>(lParam);
    // The message does not say which static was clicked except by its handle; a click from any
    // other one is ignored.
    if (!sender || !m_pLink || sender != m_pLink->GetSafeHwnd() || !m_pSheet) return 0;
    // The service's address for the template, written without its scheme. Only a web address
    // is opened: "http://" before a path or an odd text forms none.
    const CString address = L"http://" + m_pSheet->GetTemplateAddress();
    if (IsWebAddress(address)) OpenWebAddress(m_hWnd, address, AfxGetInstanceHandle());
    return 0;
}

void CUploadWizardFinished::OnDestroy() {
    // The base class runs last, when no pointer to a control is left for the getters to hand out.
    m_pLink = m_pFailureText = nullptr;
    m_pSuccessMark = m_pFailureMark = m_pNote = nullptr;
    CUploadWizardPage::OnDestroy();
}
