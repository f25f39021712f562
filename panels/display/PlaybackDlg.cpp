/*
 * Lets the user pick a start mode and a menu time-out, and writes them to the engine in one go.
 * OnInitDialog reads the current state and keeps it as a baseline; until OK, changes stay in the
 * controls, m_nMode and the pending default duration. OnOkButton makes all its checks before its
 * first write, so a refused OK leaves the project untouched. It then writes the mode, and the
 * time-out settings only where they differ from the baseline, and calls Apply last. Without the
 * engine's menu interface the dialog still opens with defaults, and OK just closes it.
 */
#include "panels/display/PlaybackDlg.h"

#include "core/LangStringTable.h"
#include "core/OptionValues.h"
#include "core/Paths.h"
#include "data/Skinpack/Resource.h"
#include "platform/gadgetry/FadeWnd.h"
#include "platform/gadgetry/GButton.h"
#include "platform/gadgetry/GEdit.h"
#include "platform/gadgetry/GStatic.h"
#include "platform/skinplan/Skinplan.h"
#include "project/Cinebay.h"
#include "res/resource.h"
#include "skin/ControlFont.h"

#include <cwchar>

IMPLEMENT_DYNAMIC(CPlaybackDlg, CGBaseDlg)

BEGIN_MESSAGE_MAP(CPlaybackDlg, CGBaseDlg)
    ON_BN_CLICKED(IDC_PLAYBACK_RADIO_MENUFIRST, OnModeRadio)
    ON_BN_CLICKED(IDC_PLAYBACK_RADIO_TITLEFIRST, OnModeRadio)
    ON_BN_CLICKED(IDC_PLAYBACK_RADIO_SELECTONLY, OnModeRadio)
    ON_BN_CLICKED(IDC_PLAYBACK_BTN_DEFAULT, OnDefault)
    ON_BN_CLICKED(IDC_PLAYBACK_BTN_OK, OnOkButton)
    ON_BN_CLICKED(IDC_PLAYBACK_BTN_CANCEL, OnCancelButton)
END_MESSAGE_MAP()

namespace {

constexpr wchar_t kLayoutName[] = L"playback_dlg.xml";
// Used until the engine gives a duration. In 100-ns units it is 100000000 / 10000000 = 10 seconds,
// the same as kMinTimeout.
constexpr LONGLONG kDefaultDuration = 100000000;   // 10 s
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kDisabledText = 0x817874;
constexpr LONG kDiscVcd = 0;
constexpr LONG kDiscSvcd = 2;
// Stands for the disc type when no engine is at hand. It equals neither of the two types that
// refuse the select-only mode, so the choice is then allowed.
constexpr LONG kNoEngineDiscType = 4;

// In the order of the modes: radio, its label, its picture static and the picture's tag.
const struct {
    int radio;
    int label;
    int picture;
    LPCWSTR imageTag;
    LPCWSTR text;
    LPCWSTR tooltip;
} kModes[] = {
    {IDC_PLAYBACK_RADIO_MENUFIRST, IDC_PLAYBACK_STATIC_MENUFIRST, IDC_PLAYBACK_STATIC_IMAGE_MENUFIRST,
     L"IDC_PLAYBACK_IMAGE_MENU_FIRST", L"IDS_PLAYBACK_DLG_MENUFIRST", L"IDS_TOOLTIP_PLAYBACK_MENUFIRST"},
    {IDC_PLAYBACK_RADIO_TITLEFIRST, IDC_PLAYBACK_STATIC_TITLEFIRST, IDC_PLAYBACK_STATIC_IMAGE_TITLEFIRST,
     L"IDC_PLAYBACK_IMAGE_TITLE_FIRST", L"IDS_PLAYBACK_DLG_TITLEFIRST", L"IDS_TOOLTIP_PLAYBACK_TITLEFIRST"},
    {IDC_PLAYBACK_RADIO_SELECTONLY, IDC_PLAYBACK_STATIC_SELECTONLY, IDC_PLAYBACK_STATIC_IMAGE_SELECTONLY,
     L"IDC_PLAYBACK_IMAGE_SELECT_ONLY", L"IDS_PLAYBACK_DLG_SELECTONLY", L"IDS_TOOLTIP_PLAYBACK_SELECTONLY"},
};
// Indexed by the mode number, so the order must match kModes. Together the three values make up
// kModeBits, and a new mode's bits would have to be added there too, or they would not be cleared
// when another mode is chosen.
constexpr ULONGLONG kModeFlagBits[] = {CPlaybackDlg::kMenuFirstBits, CPlaybackDlg::kTitleFirstBits,
                                       CPlaybackDlg::kSelectOnlyBits};

const struct {
    int id;
    LPCWSTR text;
} kStaticTexts[] = {
    {IDC_PLAYBACK_STATIC_CHOOSE, L"IDS_PLAYBACK_DLG_CHOOSE"},
    {IDC_PLAYBACK_STATIC_TIMEOUT, L"IDS_PLAYBACK_DLG_TIMEOUT"},
    {IDC_PLAYBACK_STATIC_DURATION, L"IDS_PLAYBACK_DLG_DURATION"},
    {IDC_PLAYBACK_STATIC_SECS, L"IDS_PLAYBACK_DLG_SECS"},
};

// Guards the table lookups, because the stored option can hold a number that is no mode.
bool IsMode(int mode) { return mode >= 0 && mode < 3; }

}  // namespace

CPlaybackDlg::CPlaybackDlg(CWnd* pParent, CSkinplan* pParentLayout, LPCWSTR lpszSkinFolder,
                           LPCWSTR lpszResourceHeader, CFadeWnd* pDimmer, Cinebay* pProject)
    : CGBaseDlg(pParent, IDD_PLAYBACK_MODE, pParentLayout, GetLayoutPath(lpszSkinFolder),
                AddBackslash(lpszSkinFolder ? lpszSkinFolder : L""), lpszResourceHeader, nullptr),
      m_pDimmer(pDimmer),
      m_pProject(pProject),
      m_hPictures{},
      m_nMode(0),
      m_nTimeout(kMinTimeout),
      m_llMenuDuration(kDefaultDuration),
      m_bAutoTimeout(TRUE),
      m_bUsePageDuration(FALSE),
      m_llDefaultDuration(-1) {
    CreateControlFont(m_font);
    // With no project the pointer stays null, and the methods that use the interface test it
    // first.
    if (m_pProject) m_pProject->QueryEngine(&m_pMenuAuthoring);
}

CPlaybackDlg::~CPlaybackDlg() = default;

// Static because the constructor calls it for the base class's arguments, before the members of
// this class exist.
CString CPlaybackDlg::GetLayoutPath(LPCWSTR lpszSkinFolder) {
    CString path;
    path.Format(L"%s%s", AddBackslash(lpszSkinFolder ? lpszSkinFolder : L"").GetString(), kLayoutName);
    return path;
}

int CPlaybackDlg::ToSeconds(LONGLONG duration) {
    // Adding half a second before the division rounds: 104999999 gives 10 and 105000000 gives 11.
    return static_cast<int>((duration + kUnitsPerSecond / 2) / kUnitsPerSecond);
}

BOOL CPlaybackDlg::OnInitDialog() {
    CGBaseDlg::OnInitDialog();
    SetWindowText(LangText(L"IDS_CAPTION_PLAYBACK_DLG"));
    CenterWindow();
    // Posted rather than sent, so the dimmer handles it when messages are next dispatched and does
    // not hold up the set-up here.
    if (m_pDimmer && m_pDimmer->GetSafeHwnd()) m_pDimmer->PostMessage(WM_FADE_SHOW, 0, 0);
    SetUpControls();
    SetUpEdit();

    m_nMode = g_regOptPlaybackBehavior.Get();
    for (int i = 0; i < 3; ++i) {
        if (auto* radio = DYNAMIC_DOWNCAST(CGButtonBase, GetDlgItem(kModes[i].radio))) {
            radio->SetCheck(i == m_nMode ? 1 : 0);
            // A stored number outside 0 to 2 leaves all three radios unchecked and disabled.
            // m_nMode keeps that number, and OnOkButton then closes without writing anything.
            radio->EnableWindow(IsMode(m_nMode));
        }
    }

    if (m_pMenuAuthoring) {
        LONG enabled = 0, value = 0;
        m_pMenuAuthoring->GetAutoMenuTimeout(&enabled, &value);
        // Anything but 1 counts as off. The result is the baseline that OK compares the check box
        // with.
        m_bAutoTimeout = enabled == 1;
    }
    if (auto* box = DYNAMIC_DOWNCAST(CGButtonBase, GetDlgItem(IDC_PLAYBACK_CHECK_AUTO_TIMEOUT))) {
        box->SetCheck(m_bAutoTimeout ? 1 : 0);
        box->ShowWindow(SW_SHOW);
    }
    if (CWnd* label = GetDlgItem(IDC_PLAYBACK_STATIC_TIMEOUT)) label->ShowWindow(SW_SHOW);

    m_llMenuDuration = kDefaultDuration;
    HRESULT hr = E_NOINTERFACE;
    if (m_pMenuAuthoring)
        hr = m_bUsePageDuration ? m_pMenuAuthoring->GetPageDuration(-1, 0, &m_llMenuDuration)
                                : m_pMenuAuthoring->GetPageMotionDuration(-1, 0, &m_llMenuDuration);
    // The number shown is rounded, and OK compares the edit with it. A page of 12.4 seconds shows
    // 12, and pressing OK with 12 still there leaves the 12.4 seconds in place. If no duration
    // could be read, kMinTimeout is shown.
    m_nTimeout = SUCCEEDED(hr) ? ToSeconds(m_llMenuDuration) : kMinTimeout;
    ShowSeconds(m_nTimeout);

    // Has to follow SetUpControls, which loads the pictures; one that did not load is still null
    // here.
    for (int i = 0; i < 3; ++i)
        if (auto* picture = DYNAMIC_DOWNCAST(CGStatic, GetDlgItem(kModes[i].picture))) picture->SetBkImage(m_hPictures[i]);
    return TRUE;
}

void CPlaybackDlg::SetUpControls() {
    CFont* font = m_font.GetSafeHandle() ? &m_font : nullptr;
    TEXT_COLOR colors;   // the checked group keeps its defaults
    for (COLORREF& state : colors.crState) state = kWhite;
    colors.crDisabled = kDisabledText;
    const struct {
        int id;
        LPCWSTR text;      // null: no caption
        LPCWSTR tooltip;   // null: none
    } buttons[] = {
        {IDC_PLAYBACK_BTN_OK, L"IDS_OK", nullptr},
        {IDC_PLAYBACK_BTN_CANCEL, L"IDS_CANCEL", nullptr},
        {IDC_PLAYBACK_BTN_DEFAULT, L"IDS_DEFAULT", L"IDS_TOOLTIP_DEFAULT_MENU_TIMEOUT"},
        {IDC_PLAYBACK_CHECK_AUTO_TIMEOUT, nullptr, L"IDS_TOOLTIP_AUTO_MENU_TIMEOUT"},
        {kModes[0].radio, nullptr, kModes[0].tooltip},
        {kModes[1].radio, nullptr, kModes[1].tooltip},
        {kModes[2].radio, nullptr, kModes[2].tooltip},
    };
    for (const auto& entry : buttons) {
        auto* button = DYNAMIC_DOWNCAST(CGButtonBase, GetDlgItem(entry.id));
        // DYNAMIC_DOWNCAST gives null for a missing control or one of another class, and such an
        // entry is skipped.
        if (!button) continue;
        if (font) button->SetFont(font, TRUE);
        button->SetTextColor(colors);
        if (entry.text) button->SetWindowText(LangText(entry.text));
        if (entry.tooltip) button->SetTooltip(LangText(entry.tooltip));
    }

    // Shared by captions, labels and pictures. A null text keeps the window's own text, and
    // without a font the label keeps the one it has.
    auto styleStatic = [font](CWnd* window, LPCWSTR text) {
        auto* label = DYNAMIC_DOWNCAST(CGStatic, window);
        if (!label) return;
        if (font) label->SetFont(font, TRUE);
        label->SetTextColor(kWhite, kWhite, kWhite, kDisabledText);
        if (text) label->SetWindowText(LangText(text));
    };
    for (const auto& entry : kStaticTexts) styleStatic(GetDlgItem(entry.id), entry.text);
    CSkinplan* layout = GetLayout();
    for (int i = 0; i < 3; ++i) {
        styleStatic(GetDlgItem(kModes[i].label), kModes[i].text);
        styleStatic(GetDlgItem(kModes[i].picture), nullptr);
        HBITMAP picture = nullptr;
        if (layout && SUCCEEDED(layout->LoadImageTag(kModes[i].imageTag, picture))) m_hPictures[i] = picture;
    }
}

// The number sits 4 pixels in from the edit's corner, on one line, digits only, in the clear.
void CPlaybackDlg::SetUpEdit() {
    auto* edit = DYNAMIC_DOWNCAST(CGEdit, GetDlgItem(IDC_PLAYBACK_EDIT_TIMEOUT));
    if (!edit) return;
    if (m_font.GetSafeHandle()) edit->SetFont(&m_font, TRUE);
    edit->SetTextColor(kWhite);
    RECT format = {};
    // The rectangle is moved while the edit is still multi-line, since EM_SETRECT is handled only
    // by multi-line edits; the style change therefore comes after it. The offset shifts all four
    // sides, so the size stays the same.
    edit->SendMessage(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    ::OffsetRect(&format, 4, 4);
    edit->SendMessage(EM_SETRECT, 0, reinterpret_cast<LPARAM>(&format));
    edit->ModifyStyle(ES_MULTILINE, ES_NUMBER | ES_AUTOHSCROLL);
    edit->SendMessage(EM_SETPASSWORDCHAR, 0, 0);
}

void CPlaybackDlg::ShowSeconds(int seconds) {
    CString text;
    text.Format(L"%d", seconds);
    if (CWnd* edit = GetDlgItem(IDC_PLAYBACK_EDIT_TIMEOUT)) edit->SetWindowText(text);
}

void CPlaybackDlg::OnModeRadio() {
    // Reads the state of all three radios instead of asking which was clicked, so one handler
    // serves them all. If none is checked, the mode stays as it was.
    for (int i = 0; i < 3; ++i) {
        auto* radio = DYNAMIC_DOWNCAST(CGButtonBase, GetDlgItem(kModes[i].radio));
        if (radio && radio->GetCheck()) m_nMode = i;
    }
}

// Shows the page's duration; it is written only by OK, so Cancel leaves the project as it was.
void CPlaybackDlg::OnDefault() {
    if (!m_pMenuAuthoring) return;
    LONGLONG duration = kDefaultDuration;
    // On failure both the edit and any pending default duration stay as they were.
    if (FAILED(m_pMenuAuthoring->GetPageDuration(-1, 0, &duration))) return;
    ShowSeconds(ToSeconds(duration));
    // Keeps the exact value behind the rounded number. A page duration of 20.3 seconds shows 20,
    // and OK with 20 still in the edit writes 20.3 seconds. A duration equal to the one read at
    // opening needs no write, so nothing is left pending.
    m_llDefaultDuration = duration != m_llMenuDuration ? duration : -1;
}

void CPlaybackDlg::OnOkButton() {
    auto* box = DYNAMIC_DOWNCAST(CGButtonBase, GetDlgItem(IDC_PLAYBACK_CHECK_AUTO_TIMEOUT));
    const BOOL checked = box && box->GetCheck() ? TRUE : FALSE;
    CString text;
    if (CWnd* edit = GetDlgItem(IDC_PLAYBACK_EDIT_TIMEOUT)) edit->GetWindowText(text);
    // Empty or non-numeric text gives 0, which the range check below turns away.
    const int seconds = _wtoi(text);

    if (seconds < kMinTimeout || seconds > kMaxTimeout) {
        MessageBox(LangText(L"IDS_MOTIONTHUMB_TIME_WRONG"), LangText(L"IDS_PRODUCT_NAME"), MB_ICONINFORMATION);
        // Puts the page's duration in place of the refused number, and the dialog stays open for
        // another try.
        OnDefault();
        return;
    }
    if (m_nMode == 2) {
        rf::ComPtr<IOXUEngine> engine;
        const LONG discType =
            m_pProject && SUCCEEDED(m_pProject->QueryEngine(&engine)) && engine ? engine->GetDiscType() : kNoEngineDiscType;
        if (discType == kDiscVcd || discType == kDiscSvcd) {
            MessageBox(LangText(L"IDS_WARNING_SELECT_ONLY_NOT_SUPPORT"), LangText(L"IDS_PRODUCT_NAME"),
                       MB_ICONINFORMATION);
            // Falls back to menu first in both the radios and m_nMode, then returns without
            // closing, so the user sees the new choice and has to press OK again.
            for (int i = 0; i < 3; ++i)
                if (auto* radio = DYNAMIC_DOWNCAST(CGButtonBase, GetDlgItem(kModes[i].radio))) radio->SetCheck(i == 0);
            m_nMode = 0;
            return;
        }
    }

    if (IsMode(m_nMode) && m_pMenuAuthoring) {
        // Clears only the bits the mode owns and keeps the rest. With flags 0x4003 and mode 0,
        // clearing leaves 0x1, and adding 0x2002 gives 0x2003.
        ULONGLONG flags = (m_pMenuAuthoring->GetMenuFlags() & ~kModeBits) | kModeFlagBits[m_nMode];
        const int mode = m_nMode;
        g_regOptPlaybackBehavior.Set(&mode);
        // The project receives the flags by address after the mode bits are in, so whatever it
        // leaves there is what SetMenuFlags passes on.
        if (m_pProject) m_pProject->GetOutputFlags(&flags);
        m_pMenuAuthoring->SetMenuFlags(flags);
        g_regOptPlaybackBehavior.Save();

        if (checked != m_bAutoTimeout) {
            m_bAutoTimeout = checked;
            LONG enabled = 0, value = 0;
            // Read again to get the current value, which is handed back unchanged below so that
            // only the on/off state differs.
            m_pMenuAuthoring->GetAutoMenuTimeout(&enabled, &value);
            g_regAutoMenuTimeout.Set(&checked);
            m_pMenuAuthoring->SetAutoMenuTimeout(checked ? 1 : 0, value);
        }
        // The Default button's exact duration while the number is still the one it showed.
        if (m_llDefaultDuration >= 0 && seconds == ToSeconds(m_llDefaultDuration))
            m_pMenuAuthoring->SetPageMotionDuration(-1, 0, m_llDefaultDuration);
        else if (seconds != m_nTimeout)
            m_pMenuAuthoring->SetPageMotionDuration(-1, 0, static_cast<LONGLONG>(seconds) * kUnitsPerSecond);
        // Comes after the setters above, so the mode and both time-out settings are applied
        // together.
        m_pMenuAuthoring->Apply();
    }
    // Also reached when the mode is not valid or there is no menu interface; the dialog then
    // closes with IDOK and nothing has been written.
    EndDialog(IDOK);
}

void CPlaybackDlg::OnCancelButton() { EndDialog(IDCANCEL); }

// Sends Enter through the same checks and writes as the button, where CDialog's own OnOK would
// simply close the dialog.
void CPlaybackDlg::OnOK() { OnOkButton(); }

void CPlaybackDlg::OnCancel() { OnCancelButton(); }
