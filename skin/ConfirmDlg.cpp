/*
 * Puts a yes/no question in a window that is hidden, not closed, after an answer. OnInitDialog
 * gives the controls their font, colours and texts; later SetMessage swaps the question, and both
 * buttons end in Answer, which reports to the parent and hides the window.
 */
#include "skin/ConfirmDlg.h"

#include "core/LangStringTable.h"
#include "core/Paths.h"
#include "core/UIFont.h"
#include "data/Skinpack/Resource.h"
#include "platform/gadgetry/GButton.h"
#include "platform/gadgetry/GStatic.h"
#include "platform/skinplan/SkinTags.h"
#include "res/resource.h"

IMPLEMENT_DYNCREATE(CConfirmDlg, CGBaseDlg)

BEGIN_MESSAGE_MAP(CConfirmDlg, CGBaseDlg)
    ON_BN_CLICKED(IDC_CONFIRM_BTN_YES, OnOK)
    ON_BN_CLICKED(IDC_CONFIRM_BTN_NO, OnCancel)
END_MESSAGE_MAP()

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;
// COLORREF is 0x00BBGGRR, so this is red 0x74, green 0x78, blue 0x81.
constexpr COLORREF kDisabledText = 0x817874;
constexpr COLORREF kDisabledStatic = 0xD6D6D6;

}  // namespace

CString CConfirmDlg::GetLayoutFile(LPCWSTR lpszSkinFolder) {
    return AddBackslash(lpszSkinFolder ? lpszSkinFolder : L"") + L"confirm_dlg.xml";
}

// IMPLEMENT_DYNCREATE needs a constructor without arguments; the NULL texts become empty strings.
CConfirmDlg::CConfirmDlg() : CConfirmDlg(NULL, NULL, NULL, NULL, NULL, NULL, NULL) {}

CConfirmDlg::CConfirmDlg(CWnd* pParent, CSkinplan* pParentLayout, LPCWSTR lpszLayoutPath, LPCWSTR lpszSkinFolder,
                         LPCWSTR lpszResourceHeader, LPCWSTR lpszMessage, LPCWSTR lpszCaption)
    : CGBaseDlg(pParent, IDD_CONFIRM, pParentLayout, lpszLayoutPath, lpszSkinFolder, lpszResourceHeader, NULL),
      m_strMessage(lpszMessage ? lpszMessage : L""),
      m_strCaption(lpszCaption ? lpszCaption : L""),
      m_nResult(0) {}

void CConfirmDlg::SetMessage(LPCWSTR lpszMessage) {
    m_strMessage = lpszMessage ? lpszMessage : L"";
    // Before the window exists only the member changes; OnInitDialog copies it to the control
    // later.
    if (CWnd* message = m_hWnd ? GetDlgItem(IDC_CONFIRM_STATIC_MSG) : NULL) message->SetWindowText(m_strMessage);
}

BOOL CConfirmDlg::OnInitDialog() {
    CGBaseDlg::OnInitDialog();
    SetWindowText(m_strCaption);

    UINT size = 90;
    WCHAR face[kUIFontFaceChars] = L"Segoe UI";
    GetUIFontSetting(&size, face);
    // The controls copy what they take from the font; it goes when this returns.
    CFont font;
    font.CreatePointFont(static_cast<int>(size), face);
    CFont* pFont = font.GetSafeHandle() ? &font : NULL;

    TEXT_COLOR colors;
    for (COLORREF& state : colors.crState) state = kWhite;
    colors.crDisabled = kDisabledText;
    const struct {
        int id;
        LPCWSTR text;
    } buttons[] = {{IDC_CONFIRM_BTN_YES, L"IDS_YES"}, {IDC_CONFIRM_BTN_NO, L"IDS_NO"}};
    for (const auto& entry : buttons) {
        // A missing control, or one of another class, gives NULL and is passed over.
        CGButton* button = DYNAMIC_DOWNCAST(CGButton, GetDlgItem(entry.id));
        if (!button) continue;
        if (pFont) button->SetFont(pFont);
        button->SetTextColor(colors);
        button->SetWindowText(LangText(entry.text));
    }
    if (CGStatic* message = DYNAMIC_DOWNCAST(CGStatic, GetDlgItem(IDC_CONFIRM_STATIC_MSG))) {
        if (pFont) message->SetFont(pFont, TRUE);
        // The message is no link: it keeps its colour under the mouse and while pressed, where
        // black would hide it on the dark view.
        message->SetTextColor(kWhite, kWhite, kWhite, kDisabledStatic);
        message->SetWindowText(m_strMessage);
    }
    return TRUE;
}

// The parent is enabled before the dialog hides, since Windows could otherwise activate another
// program's window. The reply is posted, not sent, so the parent handles it from its message loop
// and not inside this call.
void CConfirmDlg::Answer(WPARAM answer) {
    HWND parent = m_pParentWnd->GetSafeHwnd();
    if (!parent && m_hWnd) parent = ::GetWindow(m_hWnd, GW_OWNER);
    if (parent) {
        ::EnableWindow(parent, TRUE);
        ::PostMessageW(parent, WM_CONFIRM_REPLY, answer, 0);
    }
    ShowWindow(SW_HIDE);
}

void CConfirmDlg::OnOK() {
    m_nResult = 1;
    Answer(1);
}

// After a yes and then a no the replies are 1 and 0 while GetResult still gives 1, so the current
// answer is in the posted wParam.
void CConfirmDlg::OnCancel() { Answer(0); }
