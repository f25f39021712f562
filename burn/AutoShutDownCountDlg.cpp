/*
 * Runs a modal countdown on a one-second timer and closes itself with IDOK when the count is used
 * up. OnInitDialog fills the controls before it starts the timer, so the first OnTimer finds the
 * count set and the number control looked up. m_nSecondsLeft is what the methods share:
 * InitControls sets it, OnTimer lowers it and ShowSeconds displays it. Either button ends the
 * dialog earlier through EndDialog.
 */
#include "burn/AutoShutDownCountDlg.h"

#include "core/LangStringTable.h"
#include "core/UIFont.h"
#include "data/Skinpack/Resource.h"
#include "platform/base/Result.h"
#include "platform/gadgetry/GButton.h"
#include "platform/gadgetry/GStatic.h"
#include "res/resource.h"
#include "skin/ControlFont.h"

namespace {

// A COLORREF holds blue, green and red from the high byte down: 0x00FFFF is full green and red, so
// yellow, and 0x817874 is red 0x74, green 0x78, blue 0x81.
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kYellow = 0x00FFFF;
constexpr COLORREF kDisabledText = 0x817874;
constexpr COLORREF kDisabledStatic = 0xD6D6D6;
// The figures: 40 pixels of character height.
constexpr LONG kNumberHeight = -40;

}  // namespace

// The buttons go straight to the virtual OnOK and OnCancel, so a click ends the dialog the same
// way as Enter or Escape.
BEGIN_MESSAGE_MAP(CAutoShutDownCountDlg, CGBaseDlg)
    ON_BN_CLICKED(IDC_SHUTDOWN_BTN_NOW, OnOK)
    ON_BN_CLICKED(IDC_SHUTDOWN_BTN_CANCEL, OnCancel)
    ON_WM_TIMER()
END_MESSAGE_MAP()

CString CAutoShutDownCountDlg::BuildLayoutPath(LPCWSTR lpszSkinFolder) {
    // A null folder gives the bare file name; "C:\Skin" and "C:\Skin\" give the same path.
    CString path(lpszSkinFolder ? lpszSkinFolder : L"");
    if (!path.IsEmpty() && path.Right(1) != L"\\") path += L'\\';
    return path + L"skin_AutoShutDownCountDlg.xml";
}

CAutoShutDownCountDlg::CAutoShutDownCountDlg(CWnd* pParent, CSkinplan* pParentLayout, LPCWSTR lpszSkinFolder,
                                             LPCWSTR lpszResourceHeader)
    : CGBaseDlg(pParent, IDD_AUTO_SHUTDOWN_COUNT, pParentLayout, BuildLayoutPath(lpszSkinFolder), lpszSkinFolder,
                lpszResourceHeader, nullptr),
      m_nSecondsLeft(0),
      m_pDescription(nullptr),
      m_pShutDownNow(nullptr),
      m_pCancel(nullptr),
      m_pNumber(nullptr) {}

BOOL CAutoShutDownCountDlg::OnInitDialog() {
    // The base comes first: the casts in InitControls succeed only for controls already attached
    // to their CGStatic or CGButton objects.
    CGBaseDlg::OnInitDialog();
    InitControls();
    SetTimer(kTimerId, kTimerPeriod);
    return TRUE;
}

// A control that is absent or of another class comes back null and its part is skipped, so the
// countdown also works without it.
void CAutoShutDownCountDlg::InitControls() {
    SetWindowText(LangText(L"IDS_CAPTION_AUTO_SHUTDOWN_COUNTDOWN_DLG"));
    m_pDescription = DYNAMIC_DOWNCAST(CGStatic, GetDlgItem(IDC_SHUTDOWN_STATIC_DESC));
    m_pShutDownNow = DYNAMIC_DOWNCAST(CGButton, GetDlgItem(IDC_SHUTDOWN_BTN_NOW));
    m_pCancel = DYNAMIC_DOWNCAST(CGButton, GetDlgItem(IDC_SHUTDOWN_BTN_CANCEL));
    m_pNumber = DYNAMIC_DOWNCAST(CGStatic, GetDlgItem(IDC_SHUTDOWN_STATIC_COUNT));
    CGStatic* seconds = DYNAMIC_DOWNCAST(CGStatic, GetDlgItem(IDC_SHUTDOWN_STATIC_SECONDS));

    // The controls copy both fonts; they go when this returns.
    CFont font;
    CreateControlFont(font);
    // Without a font handle pFont is null and the controls keep the font they have.
    CFont* pFont = font.GetSafeHandle() ? &font : nullptr;
    for (CGStatic* label : {m_pDescription, seconds}) {
        if (!label) continue;
        if (pFont) label->SetFont(pFont, TRUE);
    }
    TEXT_COLOR colors;
    for (COLORREF& state : colors.crState) state = kWhite;
    colors.crDisabled = kDisabledText;
    const struct {
        CGButton* button;
        LPCWSTR text;
    } buttons[] = {{m_pShutDownNow, L"IDS_SHUTDOWN_DLG_SHUTDOWN_NOW"}, {m_pCancel, L"IDS_SHUTDOWN_DLG_SHUTDOWN_CANCEL"}};
    for (const auto& entry : buttons) {
        if (!entry.button) continue;
        if (pFont) entry.button->SetFont(pFont);
        entry.button->SetTextColor(colors);
        entry.button->SetWindowText(LangText(entry.text));
    }
    if (m_pDescription) {
        m_pDescription->SetTextColor(kWhite, kWhite, kWhite, kDisabledText);
        m_pDescription->SetWindowText(LangText(L"IDS_SHUTDOWN_DLG_DESC"));
    }
    if (seconds) {
        // The static types are values of one field, not separate bits, so the whole SS_TYPEMASK is
        // cleared before SS_CENTER goes in.
        seconds->ModifyStyle(SS_TYPEMASK, SS_CENTER | SS_CENTERIMAGE);
        seconds->SetTextColor(kWhite, kWhite, kWhite, kDisabledText);
        seconds->SetWindowText(LangText(L"IDS_STATIC_SECONDS"));
    }
    if (m_pNumber) {
        // Yellow in every state: the figures are no link, and black would vanish on the view.
        m_pNumber->SetTextColor(kYellow, kYellow, kYellow, kDisabledStatic);
    }
    // Set before the timer starts, so the full count is on view during the first second.
    m_nSecondsLeft = kStartSeconds;
    ShowSeconds();

    if (m_pNumber) {
        UINT size = 90;
        // This face stands unless GetUIFontSetting writes another; the height comes from
        // kNumberHeight.
        WCHAR face[kUIFontFaceChars] = L"Segoe UI";
        GetUIFontSetting(&size, face);
        LOGFONTW logFont = {};
        logFont.lfHeight = kNumberHeight;
        logFont.lfWeight = FW_NORMAL;
        logFont.lfCharSet = DEFAULT_CHARSET;
        rf::CopyBounded(logFont.lfFaceName, LF_FACESIZE, face);
        CFont figures;
        if (figures.CreateFontIndirect(&logFont)) m_pNumber->SetFont(&figures, TRUE);
    }
    // Above the host, which may be in front after the burn.
    SetForegroundWindow();
}

void CAutoShutDownCountDlg::ShowSeconds() {
    if (!m_pNumber) return;
    CString text;
    text.Format(L"%d", m_nSecondsLeft);
    m_pNumber->SetWindowText(text);
}

// From 30, the first tick shows 29 and the thirtieth shows 0 and ends the dialog with IDOK.
void CAutoShutDownCountDlg::OnTimer(UINT_PTR nIDEvent) {
    // Every tick of the dialog counts, whatever its id.
    --m_nSecondsLeft;
    ShowSeconds();
    if (m_nSecondsLeft <= 0) {
        // Stopped before the dialog ends, so no later tick takes the count below 0 or calls
        // EndDialog again.
        KillTimer(kTimerId);
        EndDialog(IDOK);
    }
    CGBaseDlg::OnTimer(nIDEvent);
}

void CAutoShutDownCountDlg::OnOK() { EndDialog(IDOK); }

void CAutoShutDownCountDlg::OnCancel() { EndDialog(IDCANCEL); }
