/*
 * Gives the wizard's pages their common behaviour: the shared window title, the way Enter and
 * Escape pass through, and helpers that dress statics, buttons and links. The helpers look
 * controls up in the page's window, so they can run only once the controls exist. Fonts are the
 * caller's objects, which CreatePageFonts fills and the other helpers hand on to the controls. A
 * control that is not found is passed over and the page goes on without it.
 */
#include "community/UploadWizardPage.h"

#include "community/UploadWizardSheet.h"
#include "core/LangStringTable.h"
#include "platform/gadgetry/GButton.h"
#include "platform/base/Unique.h"
#include "platform/gadgetry/GStatic.h"
#include "skin/ControlFont.h"

IMPLEMENT_DYNAMIC(CUploadWizardPage, CGBaseDlg)

CUploadWizardPage::CUploadWizardPage(CUploadWizardSheet* pSheet, UINT nIDTemplate, LPCWSTR lpszLayoutFile,
                                     CSkinplan* pParentLayout, LPCWSTR lpszSkinFolder, LPCWSTR lpszResourceHeader)
    : CGBaseDlg(pSheet, nIDTemplate, pParentLayout, CUploadWizardSheet::GetLayoutPath(lpszLayoutFile), lpszSkinFolder,
                lpszResourceHeader),
      m_pSheet(pSheet),
      m_nTemplateId(nIDTemplate) {}

BOOL CUploadWizardPage::OnInitDialog() {
    CGBaseDlg::OnInitDialog();
    SetWindowText(LangText(L"IDS_UPLOAD_WINDOW_TITLE"));
    return TRUE;
}

void CUploadWizardPage::OnEnterPage() {
    if (m_pSheet && m_pSheet->GetSafeHwnd()) m_pSheet->SetWindowText(LangText(L"IDS_UPLOAD_WINDOW_TITLE"));
}

BOOL CUploadWizardPage::PreTranslateMessage(MSG* pMsg) {
    // The sheet further up the chain makes Next of Enter and Cancel of Escape.
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) return FALSE;
    return CGBaseDlg::PreTranslateMessage(pMsg);
}

CWnd* CUploadWizardPage::SetupStatic(int id, LPCWSTR textName, CFont* pFont) {
    // The cast yields null both when the layout has no such control and when it is of another
    // class, so a missing label is skipped quietly.
    CGStatic* label = DYNAMIC_DOWNCAST(CGStatic, GetDlgItem(id));
    if (!label) return nullptr;
    if (pFont) label->SetFont(pFont, TRUE);
    using namespace upload_wizard;
    label->SetTextColor(kTextColour, kTextColour, kTextColour, kDisabledTextColour);
    label->SetWindowText(LangText(textName));
    return label;
}

CWnd* CUploadWizardPage::SetupButton(int id, LPCWSTR textName, LPCWSTR tooltipName, CFont* pFont) {
    CGButton* button = DYNAMIC_DOWNCAST(CGButton, GetDlgItem(id));
    if (!button) return nullptr;
    if (textName) button->SetWindowText(LangText(textName));
    if (pFont) button->SetFont(pFont);
    button->SetTextColor(upload_wizard::ButtonColours());
    if (tooltipName) button->SetTooltip(LangText(tooltipName));
    return button;
}

void CUploadWizardPage::CreatePageFonts(CFont& normalFont, CFont& boldFont, CFont** normal, CFont** strong) {
    constexpr LONG kBoldWeight = 700;
    // CreateFontIndirect needs an empty font object; deleting first lets a page call this again.
    normalFont.DeleteObject();
    boldFont.DeleteObject();
    CreateControlFont(normalFont);
    LOGFONTW bold = {};
    // The bold font starts from the normal one's description, so face and height agree and the
    // weight alone differs.
    if (normalFont.GetSafeHandle() && normalFont.GetLogFont(&bold)) {
        bold.lfWeight = kBoldWeight;
        boldFont.CreateFontIndirect(&bold);
    }
    *normal = normalFont.GetSafeHandle() ? &normalFont : nullptr;
    *strong = boldFont.GetSafeHandle() ? &boldFont : *normal;
}

void upload_wizard::SetupLinkStatic(CGStatic* link, const CString& text, CFont& linkFont, HFONT measure) {
    if (!link) return;
    link->SetWindowText(text);
    link->ShowHanderCursor(TRUE);
    link->SetTextColor(kLinkColour, 0, 0, kLinkDisabledColour);
    // The underline is added to the font the link has now, so a font of its own must be set before
    // this call.
    LOGFONTW underlined = link->GetLogFont();
    underlined.lfUnderline = TRUE;
    linkFont.DeleteObject();
    if (linkFont.CreateFontIndirect(&underlined)) link->SetFont(&linkFont, TRUE);

    rf::WindowDC dc(link->GetSafeHwnd());
    if (!dc) return;
    // The text must be measured with its font selected; the DC's default font would give another
    // width.
    rf::SelectedObject selected(dc.get(), measure ? measure : link->GetSkinFont());
    SIZE extent = {};
    if (!::GetTextExtentPoint32W(dc.get(), text, text.GetLength(), &extent)) return;
    CRect window;
    link->GetWindowRect(&window);
    // SWP_NOMOVE makes the two zeros count for nothing, so the left edge stays; a text 84 pixels
    // wide makes the link 84 wide.
    link->SetWindowPos(nullptr, 0, 0, extent.cx, window.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}
