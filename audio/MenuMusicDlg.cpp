/*
 * Lets the user pick an audio file, mark a stretch of it on a slider, preview it and hand the
 * choice back in a record. OnInitDialog makes the player, opens the file the record names, then
 * binds and fills the controls. The transport handlers and the player's notices keep
 * m_nPlayerState and the buttons in step, while a timer moves the slider's thumb during playback.
 * The working record keeps the caller's values until Accept writes the choice, unless no player
 * can be made, which clears it. Player and timer are released before the dialog ends.
 */
#include "audio/MenuMusicDlg.h"

#include "audio/GVolumeControl.h"
#include "audio/QVAuMixer.h"
#include "core/FileFilters.h"
#include "core/LangStringTable.h"
#include "core/MediaProbe.h"
#include "core/MessagePump.h"
#include "core/Paths.h"
#include "core/QVTimer.h"
#include "core/UIFont.h"
#include "data/Skinpack/Resource.h"
#include "platform/base/Result.h"
#include "platform/gadgetry/FadeWnd.h"
#include "platform/gadgetry/GButton.h"
#include "platform/gadgetry/GSelectSlider.h"
#include "platform/gadgetry/GStatic.h"
#include "res/resource.h"
#include "skin/ImportFileDialog.h"

#include <shlwapi.h>

#include <cwchar>

IMPLEMENT_DYNAMIC(CMenuMusicDlg, CGBaseDlg)

BEGIN_MESSAGE_MAP(CMenuMusicDlg, CGBaseDlg)
    ON_WM_HSCROLL()
    ON_BN_CLICKED(IDC_MENUMUSIC_BTN_APPLYALL, OnApplyAll)
    ON_BN_CLICKED(IDC_MENUMUSIC_BTN_APPLY, OnApply)
    ON_BN_CLICKED(IDC_MENUMUSIC_BTN_CANCEL, OnCancelButton)
    ON_BN_CLICKED(IDC_MENUMUSIC_BTN_IMPORT, OnImportAudio)
    ON_BN_CLICKED(IDC_MENUMUSIC_BTN_PLAY, OnPlay)
    ON_BN_CLICKED(IDC_MENUMUSIC_BTN_PAUSE, OnPause)
    ON_BN_CLICKED(IDC_MENUMUSIC_BTN_STOP, OnStop)
    ON_BN_CLICKED(IDC_MENUMUSIC_BTN_VOLUME, OnVolume)
END_MESSAGE_MAP()

namespace {

constexpr WCHAR kLayoutFile[] = L"menu_music_dlg.xml";
constexpr COLORREF kWhite = 0xFFFFFF;
// A COLORREF is laid out as 0x00BBGGRR, so this is red 0x74, green 0x78, blue 0x81.
constexpr COLORREF kDisabledText = 0x817874;
constexpr int kMasterLine = 0xFFFF;
// With these flags PeekMessage takes out paint and sent messages and leaves mouse, key and posted
// messages in the queue.
constexpr UINT kDoEventFlags = PM_REMOVE | PM_QS_PAINT | PM_QS_SENDMESSAGE;  // 0x600001

// The statics that take the dialog's font; all but the font-only one take its colours too.
constexpr int kFontStatics[] = {
    IDC_MENUMUSIC_STATIC_PATH,          IDC_MENUMUSIC_STATIC_FONT,          IDC_MENUMUSIC_STATIC_FADEIN,
    IDC_MENUMUSIC_STATIC_FADEOUT,       IDC_MENUMUSIC_STATIC_AUTOREPEAT,    IDC_MENUMUSIC_STATIC_BEGIN,
    IDC_MENUMUSIC_STATIC_END,           IDC_MENUMUSIC_STATIC_DURATION,      IDC_MENUMUSIC_STATIC_BEGIN_TIME,
    IDC_MENUMUSIC_STATIC_END_TIME,      IDC_MENUMUSIC_STATIC_DURATION_TIME, IDC_MENUMUSIC_STATIC_AUDIO_DURATION,
    IDC_MENUMUSIC_STATIC_AUDIO_DURATION_TIME,
};
constexpr int kTextButtons[] = {IDC_MENUMUSIC_BTN_APPLYALL, IDC_MENUMUSIC_BTN_APPLY, IDC_MENUMUSIC_BTN_CANCEL,
                                IDC_MENUMUSIC_BTN_IMPORT};

const struct {
    int id;
    LPCWSTR text;
} kLabels[] = {
    {IDC_MENUMUSIC_STATIC_FADEIN, L"IDS_STATIC_FADE_IN"},
    {IDC_MENUMUSIC_STATIC_FADEOUT, L"IDS_STATIC_FADE_OUT"},
    {IDC_MENUMUSIC_STATIC_AUTOREPEAT, L"IDS_STATIC_AUTO_REPEAT"},
    {IDC_MENUMUSIC_STATIC_BEGIN, L"IDS_STATIC_BEGIN"},
    {IDC_MENUMUSIC_STATIC_END, L"IDS_STATIC_END"},
    {IDC_MENUMUSIC_STATIC_DURATION, L"IDS_STATIC_DURATION"},
    {IDC_MENUMUSIC_STATIC_AUDIO_DURATION, L"IDS_STATIC_AUDIO_DURATION"},
};

const struct {
    int id;
    LPCWSTR text;      // null: the button has no text
    LPCWSTR tooltip;
} kButtons[] = {
    {IDC_MENUMUSIC_BTN_APPLYALL, L"IDS_STATIC_APPLY_ALL_MENU", L"IDS_STATIC_APPLY_ALL_MENU"},
    {IDC_MENUMUSIC_BTN_APPLY, L"IDS_STATIC_APPLY", L"IDS_STATIC_APPLY"},
    {IDC_MENUMUSIC_BTN_CANCEL, L"IDS_CANCEL", L"IDS_CANCEL"},
    {IDC_MENUMUSIC_BTN_IMPORT, nullptr, L"IDS_TOOLTIP_BTN_IMPORT_BGMUSIC"},
    {IDC_MENUMUSIC_BTN_PLAY, nullptr, L"IDS_TOOLTIP_NAV_PLAY"},
    {IDC_MENUMUSIC_BTN_PAUSE, nullptr, L"IDS_TOOLTIP_NAV_PAUSE"},
    {IDC_MENUMUSIC_BTN_STOP, nullptr, L"IDS_TOOLTIP_NAV_STOP"},
};

TEXT_COLOR ButtonColours() {
    TEXT_COLOR colours;
    for (COLORREF& state : colours.crState) state = kWhite;
    colours.crDisabled = kDisabledText;
    return colours;
}

// The control library's buttons repaint in their new state through their own EnableWindow.
void Enable(CWnd* control, BOOL enable) {
    if (!control) return;
    // CWnd::EnableWindow is not virtual, so a call through the CWnd pointer would miss the control
    // library's version. The casts find the class first, and a plain window takes the last branch.
    if (CGButtonBase* button = DYNAMIC_DOWNCAST(CGButtonBase, control)) button->EnableWindow(enable);
    else if (CGStatic* label = DYNAMIC_DOWNCAST(CGStatic, control)) label->EnableWindow(enable);
    else control->EnableWindow(enable);
}

void Show(CWnd* control, BOOL show) {
    if (control) control->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void SetText(CWnd* control, LPCWSTR text) {
    if (control) control->SetWindowText(text);
}

// Half the length, at most a second: the fade a ticked box gives.
LONGLONG HalfCapped(LONGLONG length) {
    // A length of 1.5 s gives 0.75 s; from 2 s on the result is one second. Two such fades
    // together are no longer than the length itself, so a fade-in and a fade-out do not overlap.
    const LONGLONG half = length / 2;
    return half < CMenuMusicDlg::kOneSecond ? half : CMenuMusicDlg::kOneSecond;
}

}  // namespace

CString CMenuMusicDlg::BuildLayoutPath(LPCWSTR lpszSkinFolder) {
    return AddBackslash(lpszSkinFolder ? lpszSkinFolder : L"") + kLayoutFile;
}

CString CMenuMusicDlg::FormatTime(LONGLONG time) {
    // The fraction of a second is cut, not rounded: 3725.9 s shows as 01:02:05.
    const LONGLONG s = time / kOneSecond;
    CString text;
    text.Format(L"%02d:%02d:%02d", static_cast<int>(s / 3600), static_cast<int>((s / 60) % 60),
                static_cast<int>(s % 60));
    return text;
}

CString CMenuMusicDlg::FormatSelectionLength(LONGLONG begin, LONGLONG end) {
    // Both ends are cut to whole seconds before the subtraction, so the length agrees with the two
    // times on show. From 1.6 s to 3.4 s the readouts are 1 and 3 and the length is 2, where 1.8 s
    // cut afterwards would show 1.
    return FormatTime((end / kOneSecond - begin / kOneSecond) * kOneSecond);
}

CMenuMusicDlg::CMenuMusicDlg(CWnd* pParent, CSkinplan* pParentLayout, LPCWSTR lpszSkinFolder,
                             LPCWSTR lpszResourceHeader, const MenuMusicInfo* pInfo, LONGLONG llDuration,
                             CWnd* pDimmer)
    : CGBaseDlg(pParent, IDD_MENU_MUSIC, pParentLayout, BuildLayoutPath(lpszSkinFolder),
                AddBackslash(lpszSkinFolder ? lpszSkinFolder : L""), lpszResourceHeader, NULL),
      m_bOpenImport(FALSE),
      m_pDimmer(pDimmer),
      m_strDefaultExt(LangText(L"IDS_AUT_AUDIOEXT")),
      m_nPlayerState(kStateNone),
      m_pApplyAllButton(NULL),
      m_pApplyButton(NULL),
      m_pCancelButton(NULL),
      m_pImportButton(NULL),
      m_pPathStatic(NULL),
      m_pPlayButton(NULL),
      m_pPauseButton(NULL),
      m_pStopButton(NULL),
      m_pVolumeButton(NULL),
      m_pSlider(NULL),
      m_pBeginReadout(NULL),
      m_pEndReadout(NULL),
      m_pLengthReadout(NULL),
      m_pFileLengthReadout(NULL),
      m_pFadeInBox(NULL),
      m_pFadeOutBox(NULL),
      m_pRepeatBox(NULL),
      m_llFileDuration(llDuration),
      m_llBegin(0),
      m_llEnd(0),
      m_bApplyToAll(FALSE) {
    if (pInfo) m_info = *pInfo;
    m_strCurrentFile = RecordPath();
    m_szChosenPath[0] = L'\0';
}

CMenuMusicDlg::~CMenuMusicDlg() { ReleasePlayer(); }

CString CMenuMusicDlg::RecordPath() const {
    // The engine's record is outside input: a path that fills the field without a terminator
    // would be read past it, and cut it would name another file.
    const size_t length = wcsnlen(m_info.wszPath, MAX_PATH);
    // wcsnlen gives MAX_PATH when it meets no terminator, so a path of up to 259 characters passes
    // and a field without an end counts as no file.
    if (length >= MAX_PATH) return CString();
    return CString(m_info.wszPath, static_cast<int>(length));
}

BOOL CMenuMusicDlg::IsChecked(const CGButton* box) const { return box && box->GetCheck() ? TRUE : FALSE; }

// The order matters: the player and the file length are settled before SetUpSlider reads them, and
// the control pointers are taken before the steps that use them. OpenRecordFile may start the
// timer while m_pSlider is still null, which OnTimerTick checks for.
BOOL CMenuMusicDlg::OnInitDialog() {
    CGBaseDlg::OnInitDialog();
    if (m_pDimmer && m_pDimmer->GetSafeHwnd()) m_pDimmer->PostMessage(WM_FADE_SHOW, 0, 0);
    SetWindowText(LangText(L"IDS_CAPTION_MENUMUSIC_DIALOG"));

    if (FAILED(::CoCreateInstance(CLSID_AudioPreviewPlayer, NULL, CLSCTX_INPROC_SERVER, __uuidof(IAudioPreviewPlayer),
                                  m_pPlayer.put_void())) ||
        !m_pPlayer) {
        m_pPlayer.reset();
        m_nPlayerState = kStateNone;
        // With no player, SetUpSlider disables both Apply buttons and OnOK answers IDCANCEL, so
        // the cleared record is not handed back as a choice.
        m_info = MenuMusicInfo();
    } else {
        m_pPlayer->SetNotify(&CMenuMusicDlg::OnPlayerNotify, this);
        if (HasCurrentFile()) OpenRecordFile();
        else m_bOpenImport = TRUE;
    }

    CenterWindow();
    TakeControls();
    StyleControls();
    SetUpSlider();
    ModifyStyle(0, WS_CLIPCHILDREN);
    return TRUE;
}

void CMenuMusicDlg::OpenRecordFile() {
    // A file that does not open leaves the length at 0, which SetUpSlider turns into disabled
    // transport buttons. The player stays, so another file can still be imported.
    if (FAILED(m_pPlayer->Open(m_strCurrentFile, 0))) {
        m_llFileDuration = 0;
        m_nPlayerState = kStateNone;
        return;
    }
    LONGLONG duration = 0;
    m_pPlayer->GetDuration(&duration);
    m_llFileDuration = duration;
    m_llBegin = m_info.llBegin;
    m_llEnd = m_info.llEnd;
    // A selection that runs backwards or is longer than the file becomes the whole file: 10 s to
    // 80 s in a file of 60 s is 70 s long, so it turns into 0 to 60 s.
    if (m_llEnd < m_llBegin || m_llEnd - m_llBegin > m_llFileDuration) {
        m_llBegin = 0;
        m_llEnd = m_llFileDuration;
    }
    m_pPlayer->SetRange(0, m_llFileDuration);
    m_pPlayer->SetVolume(m_info.dblLevel);
    m_pPlayer->SetFade(m_info.llFadeIn, m_info.llFadeOut);
    RestartTimer();
    m_nPlayerState = kStateStopped;
}

void CMenuMusicDlg::TakeControls() {
    // DYNAMIC_DOWNCAST gives null for a control that is missing or of another class, so the code
    // that uses these pointers tests them first.
    m_pApplyAllButton = DYNAMIC_DOWNCAST(CGButton, GetDlgItem(IDC_MENUMUSIC_BTN_APPLYALL));
    m_pApplyButton = DYNAMIC_DOWNCAST(CGButton, GetDlgItem(IDC_MENUMUSIC_BTN_APPLY));
    m_pCancelButton = DYNAMIC_DOWNCAST(CGButton, GetDlgItem(IDC_MENUMUSIC_BTN_CANCEL));
    m_pImportButton = DYNAMIC_DOWNCAST(CGButton, GetDlgItem(IDC_MENUMUSIC_BTN_IMPORT));
    m_pPathStatic = DYNAMIC_DOWNCAST(CGStatic, GetDlgItem(IDC_MENUMUSIC_STATIC_PATH));
    m_pPlayButton = DYNAMIC_DOWNCAST(CGButton, GetDlgItem(IDC_MENUMUSIC_BTN_PLAY));
    m_pPauseButton = DYNAMIC_DOWNCAST(CGButton, GetDlgItem(IDC_MENUMUSIC_BTN_PAUSE));
    m_pStopButton = DYNAMIC_DOWNCAST(CGButton, GetDlgItem(IDC_MENUMUSIC_BTN_STOP));
    m_pVolumeButton = DYNAMIC_DOWNCAST(CGButton, GetDlgItem(IDC_MENUMUSIC_BTN_VOLUME));
    m_pSlider = DYNAMIC_DOWNCAST(CGSelectSlider, GetDlgItem(IDC_MENUMUSIC_SLIDER));
    m_pBeginReadout = DYNAMIC_DOWNCAST(CGStatic, GetDlgItem(IDC_MENUMUSIC_STATIC_BEGIN_TIME));
    m_pEndReadout = DYNAMIC_DOWNCAST(CGStatic, GetDlgItem(IDC_MENUMUSIC_STATIC_END_TIME));
    m_pLengthReadout = DYNAMIC_DOWNCAST(CGStatic, GetDlgItem(IDC_MENUMUSIC_STATIC_DURATION_TIME));
    m_pFileLengthReadout = DYNAMIC_DOWNCAST(CGStatic, GetDlgItem(IDC_MENUMUSIC_STATIC_AUDIO_DURATION_TIME));
    m_pFadeInBox = DYNAMIC_DOWNCAST(CGButton, GetDlgItem(IDC_MENUMUSIC_CHECK_FADEIN));
    m_pFadeOutBox = DYNAMIC_DOWNCAST(CGButton, GetDlgItem(IDC_MENUMUSIC_CHECK_FADEOUT));
    m_pRepeatBox = DYNAMIC_DOWNCAST(CGButton, GetDlgItem(IDC_MENUMUSIC_CHECK_AUTOREPEAT));
}

void CMenuMusicDlg::StyleControls() {
    // Tenths of a point, as CreatePointFont wants them: 90 is 9 points.
    UINT size = 90;
    WCHAR face[kUIFontFaceChars] = L"Segoe UI";
    GetUIFontSetting(&size, face);  // without the InterOp reader the prefilled values stay
    m_font.CreatePointFont(static_cast<int>(size), face);
    CFont* font = m_font.GetSafeHandle() ? &m_font : NULL;

    for (int id : kFontStatics) {
        CGStatic* label = DYNAMIC_DOWNCAST(CGStatic, GetDlgItem(id));
        if (!label) continue;
        if (font) label->SetFont(font, TRUE);
        if (id != IDC_MENUMUSIC_STATIC_FONT) label->SetTextColor(kWhite, kWhite, kWhite, kDisabledText);
    }
    for (int id : kTextButtons) {
        CGButton* button = DYNAMIC_DOWNCAST(CGButton, GetDlgItem(id));
        if (!button) continue;
        if (font) button->SetFont(font);
        button->SetTextColor(ButtonColours());
    }
    // A path shows its '&' as it is.
    if (m_pPathStatic) m_pPathStatic->ModifyStyle(0, SS_NOPREFIX);
    Show(m_pPauseButton, FALSE);

    for (const auto& entry : kLabels) SetText(GetDlgItem(entry.id), LangText(entry.text));
    for (const auto& entry : kButtons) {
        CGButton* button = DYNAMIC_DOWNCAST(CGButton, GetDlgItem(entry.id));
        if (!button) continue;
        if (entry.text) button->SetWindowText(LangText(entry.text));
        button->SetTooltip(LangText(entry.tooltip));
    }
    SetText(m_pFileLengthReadout, FormatTime(m_llFileDuration));
}

// Three cases: no player gives a disabled slider over 0 to 1 and no Apply; a player without a
// usable file fills the controls but leaves play, pause and stop disabled; a file with a length
// enables what SetPlayingUI allows at rest.
void CMenuMusicDlg::SetUpSlider() {
    const BOOL hasLength = m_llFileDuration > 0;
    if (m_pSlider) {
        m_pSlider->EnableMarkInOutThumb(hasLength);
        m_pSlider->EnableMove(FALSE);
    }
    if (!m_pPlayer) {
        m_info = MenuMusicInfo();
        m_llBegin = 0;
        m_llEnd = 1;
        if (m_pSlider) {
            m_pSlider->SetRange(0, 1, FALSE);
            m_pSlider->EnableWindow(FALSE);
        }
        Enable(m_pApplyAllButton, FALSE);
        Enable(m_pApplyButton, FALSE);
    } else {
        if (m_pSlider) {
            m_pSlider->SetRange(0, m_llFileDuration, FALSE);
            m_pSlider->EnableInterThumb(hasLength);
            m_pSlider->EnableOuterThumb(hasLength);
            m_pSlider->SetThumbPosSyncInOutPoint(hasLength);
            m_pSlider->EnableResize(hasLength);
        }
        // The record's path is the starting choice, so an Accept without an import finds both
        // equal and leaves dwStatus alone.
        rf::CopyBounded(m_szChosenPath, MAX_PATH, RecordPath());
        ShowChosenPath();
        if (m_pRepeatBox) m_pRepeatBox->SetCheck(m_info.dwAutoRepeat ? 1 : 0);
        if (m_pFadeInBox) m_pFadeInBox->SetCheck(m_info.llFadeIn > 0 ? 1 : 0);
        if (m_pFadeOutBox) m_pFadeOutBox->SetCheck(m_info.llFadeOut > 0 ? 1 : 0);
        ShowReadouts();
    }
    if (m_pSlider) {
        m_pSlider->SetSelPos(0, m_llBegin, m_llEnd, TRUE);
        m_pSlider->SetFixLength(kOneSecond, -1);
    }
    EnableTransport(hasLength);
    // EnableTransport switches the three buttons together; SetPlayingUI then disables pause and
    // stop again, since nothing plays yet.
    if (hasLength) SetPlayingUI(FALSE);
}

void CMenuMusicDlg::EnableTransport(BOOL enable) {
    Enable(m_pPlayButton, enable);
    Enable(m_pPauseButton, enable);
    Enable(m_pStopButton, enable);
}

void CMenuMusicDlg::ShowReadouts() {
    SetText(m_pBeginReadout, FormatTime(m_llBegin));
    SetText(m_pEndReadout, FormatTime(m_llEnd));
    SetText(m_pLengthReadout, FormatSelectionLength(m_llBegin, m_llEnd));
}

void CMenuMusicDlg::ShowChosenPath() {
    if (!m_pPathStatic) return;
    WCHAR shown[MAX_PATH];
    // PathCompactPath shortens the text in place with an ellipsis, so it gets a copy;
    // m_szChosenPath must stay whole for Accept.
    rf::CopyBounded(shown, MAX_PATH, m_szChosenPath);
    CRect client;
    m_pPathStatic->GetClientRect(&client);
    if (HDC dc = ::GetDC(m_pPathStatic->GetSafeHwnd())) {
        // Measured in the font the static draws with.
        const HGDIOBJ old = m_font.GetSafeHandle() ? ::SelectObject(dc, m_font.GetSafeHandle()) : NULL;
        ::PathCompactPathW(dc, shown, static_cast<UINT>(client.Width()));
        if (old) ::SelectObject(dc, old);
        ::ReleaseDC(m_pPathStatic->GetSafeHwnd(), dc);
    }
    m_pPathStatic->SetWindowText(shown);
}

void CMenuMusicDlg::RestartTimer() {
    // The old timer is dropped before the new one is made, so the dialog holds one at a time. If
    // Create fails the preview can still play, but the slider's thumb does not follow it.
    m_pTimer.reset();
    m_pTimer = std::make_unique<QVTimer>();
    if (m_pTimer->Create(&CMenuMusicDlg::OnTimerTick, this)) m_pTimer->Start(kTimerMs);
}

void CMenuMusicDlg::ReleasePlayer() {
    // Both pointers are reset on the way, so a second call does nothing; the ways out rely on
    // this, since DoModal destroys the window after EndDialog and the destructor calls here again.
    // The timer is closed before the player is let go, because its tick reads the player.
    if (m_pPlayer) {
        m_pPlayer->Stop();
        m_nPlayerState = kStateStopped;
    }
    if (m_pTimer) {
        m_pTimer->Stop();
        m_pTimer->Close();
        m_pTimer.reset();
    }
    if (m_pPlayer) {
        // No notice may reach a dialog that is going.
        m_pPlayer->SetNotify(NULL, NULL);
        m_pPlayer.reset();
    }
}

LRESULT CMenuMusicDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The import is posted, so it starts after this message is handled; clearing the flag keeps a
    // later show from starting it again.
    if (message == WM_SHOWWINDOW && m_bOpenImport) {
        // A menu without music opens the import at once.
        PostMessage(WM_COMMAND, MAKEWPARAM(IDC_MENUMUSIC_BTN_IMPORT, BN_CLICKED), reinterpret_cast<LPARAM>(m_hWnd));
        m_bOpenImport = FALSE;
    }
    return CGBaseDlg::WindowProc(message, wParam, lParam);
}

BOOL CMenuMusicDlg::DestroyWindow() {
    // The player goes while the window still exists, since its notices and the timer touch the
    // controls.
    ReleasePlayer();
    m_pDimmer = NULL;
    return CGBaseDlg::DestroyWindow();
}

// Changes the controls alone: m_nPlayerState is left to the caller. The slider, the import button
// and the option boxes are locked during playback, so the file, the selection and the options stay
// as they were when OnPlay read them.
void CMenuMusicDlg::SetPlayingUI(BOOL playing) {
    Show(m_pPauseButton, playing);
    Show(m_pPlayButton, !playing);
    Enable(m_pPauseButton, playing);
    Enable(m_pStopButton, playing);
    Enable(m_pImportButton, !playing);
    Enable(m_pFadeInBox, !playing);
    Enable(m_pFadeOutBox, !playing);
    Enable(m_pRepeatBox, !playing);
    Enable(m_pSlider, !playing);
}

void CMenuMusicDlg::ApplyPreviewFades() {
    // A selection of 1.2 s gives 0.6 s for each ticked box, and an unticked box gives 0. OnPlay
    // calls this before it starts, so the result replaces the fades set when the file was opened.
    const LONGLONG half = HalfCapped(m_llEnd - m_llBegin);
    m_pPlayer->SetFade(IsChecked(m_pFadeInBox) ? half : 0, IsChecked(m_pFadeOutBox) ? half : 0);
}

void CMenuMusicDlg::OnPlay() {
    // A command can arrive while the button is disabled (posted): without a file nothing plays.
    if (!m_pSlider || !m_pPlayer || m_llFileDuration <= 0) return;
    ApplyPreviewFades();
    // Playback starts where the index thumb stands, which serves a first play and a resume after a
    // pause alike. State and buttons change only once Play has succeeded.
    m_pPlayer->Seek(m_pSlider->GetIndexThumbPos());
    if (FAILED(m_pPlayer->Play())) return;
    m_nPlayerState = kStatePlaying;
    SetPlayingUI(TRUE);
}

void CMenuMusicDlg::OnPause() {
    // Does nothing unless a preview is playing, so OnImportAudio and OnHScroll can call it without
    // testing the state.
    if (m_nPlayerState != kStatePlaying || !m_pPlayer) return;
    SetPlayingUI(FALSE);
    m_pPlayer->Pause();
    m_nPlayerState = kStatePaused;
}

void CMenuMusicDlg::OnStop() {
    // A paused preview can be stopped too; in other states the player is left alone. The thumb
    // returns to the start of the file, not of the selection.
    if ((m_nPlayerState != kStatePlaying && m_nPlayerState != kStatePaused) || !m_pPlayer) return;
    SetPlayingUI(FALSE);
    m_pPlayer->Stop();
    m_nPlayerState = kStateStopped;
    if (m_pSlider) m_pSlider->SetIndexThumbPos(0);
}

LRESULT CMenuMusicDlg::OnStopRequest(WPARAM, LPARAM) {
    OnStop();
    return 0;
}

int CMenuMusicDlg::OnTimerTick(void* context, UINT) {
    CMenuMusicDlg* self = static_cast<CMenuMusicDlg*>(context);
    if (!self || !self->m_pSlider) return 0;
    if (self->m_llFileDuration <= 0) {
        self->m_pSlider->SetPos(0);
        return 0;
    }
    if (!self->m_pPlayer || self->m_nPlayerState != kStatePlaying) return 0;
    LONGLONG position = 0;
    // A failed or zero reading leaves the thumb where it is rather than throwing it back to the
    // start.
    if (SUCCEEDED(self->m_pPlayer->GetPosition(&position)) && position >= 1) self->m_pSlider->SetIndexThumbPos(position);
    return 0;
}

int CALLBACK CMenuMusicDlg::OnPlayerNotify(int playing, void* context) {
    CMenuMusicDlg* self = static_cast<CMenuMusicDlg*>(context);
    if (!self || !self->GetSafeHwnd()) return 1;
    // A notice of playing changes just the buttons, as OnPlay sets the state itself. A notice of 0
    // does what OnStop does, without its test of the state.
    self->SetPlayingUI(playing ? TRUE : FALSE);
    if (playing == 0) {
        if (self->m_pPlayer) self->m_pPlayer->Stop();
        self->m_nPlayerState = kStateStopped;
        if (self->m_pSlider) self->m_pSlider->SetIndexThumbPos(0);
    }
    return 1;
}

void CMenuMusicDlg::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    if (m_pSlider && pScrollBar && pScrollBar->GetSafeHwnd() == m_pSlider->GetSafeHwnd()) {
        if (nSBCode == GSSN_MARKIN_MOVED || nSBCode == GSSN_MARKOUT_MOVED) {
            if (nSBCode == GSSN_MARKIN_MOVED) {
                m_llBegin = m_pSlider->GetSelLPos();
                SetText(m_pBeginReadout, FormatTime(m_llBegin));
            } else {
                m_llEnd = m_pSlider->GetSelRPos();
                SetText(m_pEndReadout, FormatTime(m_llEnd));
            }
            // A preview of the old selection would mislead: it is held.
            OnPause();
            SetText(m_pLengthReadout, FormatSelectionLength(m_llBegin, m_llEnd));
        } else if (m_pPlayer) {
            // Any other notice of the slider counts as a move of the index thumb and takes the
            // player along.
            m_pPlayer->Seek(m_pSlider->GetIndexThumbPos());
        }
    }
    CGBaseDlg::OnHScroll(nSBCode, nPos, pScrollBar);
}

void CMenuMusicDlg::OnVolume() {
    CSkinplan* layout = GetLayout() ? GetLayout() : GetParentLayout();
    {
        CGVolumeControl popup(this, layout);
        popup.DoModal();
    }
    // The pop-up may have changed the mute, so the button is set from the mixer; when the reading
    // fails it keeps its look.
    int mute = 0;
    if (CQVAuMixer* mixer = GetMixerSingleton())
        if (SUCCEEDED(mixer->GetPlayMute(kMasterLine, &mute)) && m_pVolumeButton) m_pVolumeButton->SetCheck(mute ? 1 : 0);
    DoEvent();
}

void CMenuMusicDlg::DoEvent() { PumpWindowMessages(NULL, kDoEventFlags, L"CMenuMusicDlg::DoEvent"); }

void CMenuMusicDlg::OnImportAudio() {
    if (!m_pPlayer) return;
    CString filter = GetAudioFormatFilter();
    filter += GetAllFormatFilter();
    const CString title = LangText(L"IDS_BGM");
    // A running preview is held while the file dialog is open; it stays paused if the user cancels
    // with a file already loaded.
    OnPause();

    CString chosen;
    // The loop turns again only when the chosen file is refused and there is no current file: the
    // user then picks another or cancels. With a current file a refusal ends the import and the
    // old file stays.
    for (;;) {
        CImportFileDialog dialog(TRUE, m_strDefaultExt, m_strCurrentFile, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                                 filter.IsEmpty() ? NULL : filter.GetString(), CWnd::GetActiveWindow());
        // lpstrTitle is a bare pointer, so the title is held outside the loop and outlives each
        // dialog.
        dialog.m_ofn.lpstrTitle = title;
        if (dialog.DoModal() != IDOK) {
            if (!HasCurrentFile()) {
                OnStop();
                // Without music there is nothing to edit, so a cancelled import cancels this
                // dialog too, by a posted command.
                PostMessage(WM_COMMAND, MAKEWPARAM(IDC_MENUMUSIC_BTN_CANCEL, BN_CLICKED), 0);
            }
            return;
        }
        chosen = dialog.GetPathName();
        LONGLONG length = 0;
        // The record holds 259 characters: a longer path would be stored cut, naming another file.
        if (chosen.GetLength() < MAX_PATH && SUCCEEDED(CheckAudioFile(chosen, &length))) break;
        CString text = LangText(L"IDS_IMPORT_FILEFORMAT_ERROR");
        text += L"\n";
        text += chosen;
        MessageBox(text, LangText(L"IDS_MSG_CAPTION_ERROR"), MB_OK);
        if (HasCurrentFile()) return;
    }

    OnStop();
    // If the new file fails to open, the old one is opened again, so that m_strCurrentFile still
    // names the file the player was last given.
    if (FAILED(m_pPlayer->Open(chosen, 0))) {
        if (!HasCurrentFile()) PostMessage(WM_COMMAND, MAKEWPARAM(IDC_MENUMUSIC_BTN_CANCEL, BN_CLICKED), 0);
        else m_pPlayer->Open(m_strCurrentFile, 0);
        return;
    }

    m_strCurrentFile = chosen;
    rf::CopyBounded(m_szChosenPath, MAX_PATH, chosen);
    LONGLONG duration = 0;
    m_pPlayer->GetDuration(&duration);
    m_llFileDuration = duration;
    const BOOL hasLength = m_llFileDuration > 0;
    if (hasLength) EnableTransport(TRUE);
    // The working record is left as it came: only Apply writes the selection into it, so Enter
    // still hands back the caller's values.
    m_llBegin = 0;
    m_llEnd = m_llFileDuration;
    m_pPlayer->SetRange(0, m_llFileDuration);
    m_pPlayer->SetVolume(m_info.dblLevel);
    // These are the record's fades; the boxes take over at the next OnPlay.
    m_pPlayer->SetFade(m_info.llFadeIn, m_info.llFadeOut);

    if (m_pSlider) {
        m_pSlider->SetRange(m_llBegin, m_llEnd, TRUE);
        m_pSlider->SetIndexThumbPos(0);
        m_pSlider->EnableMarkInOutThumb(hasLength);
        m_pSlider->EnableInterThumb(hasLength);
        m_pSlider->EnableOuterThumb(hasLength);
        m_pSlider->SetThumbPosSyncInOutPoint(hasLength);
        m_pSlider->EnableResize(hasLength);
        m_pSlider->EnableWindow(TRUE);
    }
    RestartTimer();
    m_nPlayerState = kStateStopped;

    SetText(m_pLengthReadout, FormatTime(m_llFileDuration));
    SetText(m_pFileLengthReadout, FormatTime(m_llFileDuration));
    SetText(m_pBeginReadout, FormatTime(0));
    SetText(m_pEndReadout, FormatTime(m_llFileDuration));
    ShowChosenPath();
    Show(m_pPlayButton, TRUE);
    Show(m_pPauseButton, FALSE);
    Enable(m_pStopButton, FALSE);
    Enable(m_pApplyAllButton, TRUE);
    Enable(m_pApplyButton, TRUE);
    if (m_pSlider) {
        m_pSlider->SetSelPos(0, m_llBegin, m_llEnd, TRUE);
        m_pSlider->SetFixLength(kOneSecond, -1);
    }
    EnableTransport(hasLength);
    if (hasLength) SetPlayingUI(FALSE);
    Invalidate(FALSE);
}

void CMenuMusicDlg::Accept(BOOL applyToAll) {
    // The buttons are disabled without a player; a command that comes anyway must not hand the
    // caller a record without music.
    if (!m_pPlayer) return;
    // Compared before the next line overwrites the old path. A different file clears dwStatus; the
    // same file keeps it.
    if (RecordPath() != m_szChosenPath) m_info.dwStatus = 0;
    rf::CopyBounded(m_info.wszPath, MAX_PATH, m_szChosenPath);
    m_info.dwAutoRepeat = IsChecked(m_pRepeatBox);
    // The level becomes 1.0 whatever the record held; the volume pop-up works on the mixer and
    // puts nothing into the record.
    m_info.dblLevel = 1.0;
    m_info.llBegin = m_llBegin;
    m_info.llEnd = m_llEnd;
    m_info.llDuration = m_llFileDuration;
    const LONGLONG half = HalfCapped(m_info.llDuration);
    m_info.llFadeIn = IsChecked(m_pFadeInBox) ? half : 0;
    m_info.llFadeOut = IsChecked(m_pFadeOutBox) ? half : 0;
    m_bApplyToAll = applyToAll;
    ReleasePlayer();
    EndDialog(IDOK);
}

void CMenuMusicDlg::OnApply() { Accept(FALSE); }

void CMenuMusicDlg::OnApplyAll() { Accept(TRUE); }

void CMenuMusicDlg::OnOK() {
    // Without a player the working record was cleared: IDOK would make the caller store it and
    // remove the menu's music.
    const int result = m_pPlayer ? IDOK : IDCANCEL;
    // The result is settled first, because ReleasePlayer resets m_pPlayer. Nothing is collected
    // from the controls here, so a selection that was not applied is dropped.
    ReleasePlayer();
    EndDialog(result);
}

// Writes nothing to the working record, so an imported file or a moved selection is dropped with
// the dialog.
void CMenuMusicDlg::OnCancel() {
    ReleasePlayer();
    EndDialog(IDCANCEL);
}

void CMenuMusicDlg::OnCancelButton() {
    ReleasePlayer();
    EndDialog(IDCANCEL);
}
