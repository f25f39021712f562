// CUploadWizardPage: what the five pages of the upload wizard share. Each page is a skinned child
// dialog of the sheet (CGBaseDlg) and implements the sheet's page interface
// (CUploadWizardPageBase). Its layout comes from the panels' skin folder (GetPanelLayoutPath);
// Enter and Escape go on to the sheet, which turns them into Next and Cancel, so a page never
// ends itself as a dialog would. The details, copyright, uploading and result pages are this
// class as it stands until their own work fills them in.
#pragma once

#include "community/UploadWizardPageBase.h"
#include "platform/skinplan/SkinTags.h"
#include "skin/GBaseDlg.h"

class CGStatic;
class CPvProgressCtrl;
class CUploadWizardSheet;

// A skinned link static was clicked: lParam its window. Link statics send their click to the
// page as STN_CLICKED; the pages take this message too, as the other community forms do.
constexpr UINT WM_LINK_CLICKED = 0xB6D;

// Text colours of the wizard: statics white in their three states, the disabled colour below;
// the link's are its own.
namespace upload_wizard {
constexpr COLORREF kTextColour = 0xFFFFFF;
constexpr COLORREF kDisabledTextColour = 0x817874;
constexpr COLORREF kLinkColour = 0x00DDFE;
constexpr COLORREF kLinkDisabledColour = 0xD6D6D6;
// Buttons and check boxes: white in their three states, the disabled colour; the checked group
// keeps its defaults.
inline TEXT_COLOR ButtonColours() {
    TEXT_COLOR colours;
    for (COLORREF& state : colours.crState) state = kTextColour;
    colours.crDisabled = kDisabledTextColour;
    return colours;
}
// The sign-in settings under the community key, which both sign-in forms read and write.
constexpr wchar_t kAutoLoginValue[] = L"AutoLogin";
constexpr wchar_t kUserNameValue[] = L"UserName";
constexpr wchar_t kPasswordValue[] = L"Password";
// A link static of the community's forms: its text, pFont (when given) underlined and made into
// linkFont (which must live as long as the link), the hand cursor, the link colours; then as wide
// as its text measured in measure (the link's skin font when null), as high as it was, keeping
// its left edge, or with centre its middle (moved without a repaint).
void SetupLinkStatic(CGStatic* link, const CString& text, CFont* pFont, CFont& linkFont, HFONT measure,
                     BOOL centre = FALSE);
}  // namespace upload_wizard

class CUploadWizardPage : public CGBaseDlg, public CUploadWizardPageBase {
    DECLARE_DYNAMIC(CUploadWizardPage)
public:
    // layoutFile: the page's layout, looked up in the panels' skin folder.
    CUploadWizardPage(CUploadWizardSheet* pSheet, UINT nIDTemplate, LPCWSTR lpszLayoutFile, CSkinplan* pParentLayout,
                      LPCWSTR lpszSkinFolder, LPCWSTR lpszResourceHeader);

    UINT GetTemplateId() const { return m_nTemplateId; }
    CUploadWizardSheet* GetSheet() const { return m_pSheet; }

    // Every page names the wizard in the sheet's title when it becomes current.
    void OnEnterPage() override;

protected:
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // Enter and Escape belong to the sheet; a page is never ended.
    void OnOK() override {}
    void OnCancel() override {}

    // The wizard's two page fonts: 9-point "Segoe UI" unless the UI font setting says otherwise,
    // and the same bold (weight 700). *normal is null when no font could be made; *strong falls
    // back to it.
    static void CreatePageFonts(CFont& normalFont, CFont& boldFont, CFont** normal, CFont** strong);

    // The uploading and result pages' bar: "Upload\progress_bg.png" and "Upload\progress_unit.png"
    // of the panels' skin folder, at rect in the page. FALSE, no bar made, when that folder does
    // not exist.
    BOOL CreateProgressBar(CPvProgressCtrl& bar, const RECT& rect);

    // The static of that id, when the layout holds it: font, the wizard's static colours, the
    // text of that name from the language table.
    CWnd* SetupStatic(int id, LPCWSTR textName, CFont* pFont);
    // The button or check box of that id: font, the wizard's button colours, the text of that
    // name (none for a check box: null) and tooltipName's text as its tooltip.
    CWnd* SetupButton(int id, LPCWSTR textName, LPCWSTR tooltipName, CFont* pFont);
    // The link static of that id, when the layout holds it, set up by SetupLinkStatic with the
    // text of that name.
    CGStatic* SetupLink(int id, LPCWSTR textName, CFont* pFont, CFont& linkFont, CFont* pMeasureFont, BOOL centre);

    CUploadWizardSheet* m_pSheet;
    UINT m_nTemplateId;
};
