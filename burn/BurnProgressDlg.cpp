/*
 * Runs the shared part of a burn's progress display. OnInitDialog sets up the bars, controls,
 * texts and the confirm pop-up; StartTimer then notes the start, and each tick of its timer runs
 * Tick, which rewrites a time only when its text has changed. Cancel shows the pop-up and disables
 * the dialog; a reply message follows, but the result stored in the pop-up decides. That result
 * and a suspend set one flag that is never cleared, which callers read through IsAbortConfirmed.
 */
#include "burn/BurnProgressDlg.h"

#include "core/LangStringTable.h"
#include "core/SystemInfo.h"
#include "data/Skinpack/Resource.h"
#include "platform/base/Unique.h"
#include "platform/gadgetry/FadeWnd.h"
#include "platform/gadgetry/GButton.h"
#include "platform/gadgetry/GStatic.h"
#include "platform/skinplan/Skinplan.h"
#include "res/resource.h"
#include "skin/ControlFont.h"

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kDisabledButtonText = 0x817874;
constexpr COLORREF kDisabledStatic = 0xD6D6D6;

// Every label and read-out of the layouts, in the order of the controls table.
constexpr int kTextIds[] = {
    IDC_BURN_PROGRESS_STATIC_PROGRESS,  IDC_BURN_PROGRESS_STATIC_BURN_PROGRESS, IDC_BURN_PROGRESS_STATIC_PERCENT,
    IDC_BURN_PROGRESS_STATIC_BURN_PERCENT, IDC_BURN_PROGRESS_STATIC_REMAINING_LABEL,
    IDC_BURN_PROGRESS_STATIC_REMAINING, IDC_BURN_PROGRESS_STATIC_ELAPSED_LABEL, IDC_BURN_PROGRESS_STATIC_ELAPSED,
    IDC_BURN_PROGRESS_STATIC_SHUTDOWN,
};

// Stands in both time read-outs until the first tick or estimate replaces it.
constexpr wchar_t kNoTime[] = L"--";

LPCWSTR AbortQuestion(BOOL burnToDisc) {
    return burnToDisc ? L"IDS_BURN_ABORT_CONFIRM" : L"IDS_FODLER_BURN_ABORT_CONFIRM";
}

// The backslash is added only where it is missing, so "Skin" and "Skin\" both give "Skin\file". An
// empty or null folder leaves the bare file name, without a leading backslash.
CString LayoutPath(LPCWSTR skinFolder, LPCWSTR file) {
    CString path(skinFolder ? skinFolder : L"");
    if (!path.IsEmpty() && path.Right(1) != L"\\") path += L'\\';
    return path + file;
}

clock_t RealClock() { return ::clock(); }

}  // namespace

BurnProgressClock g_burnProgressClock = {RealClock};

// 3725 seconds give 01:02:05: 3725 / 3600 = 1, 3725 / 60 % 60 = 62 % 60 = 2 and 3725 % 60 = 5.
CString FormatBurnTime(int seconds) {
    CString text;
    text.Format(L"%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

IMPLEMENT_DYNAMIC(CBurnProgressDlg, CGBaseDlg)

BEGIN_MESSAGE_MAP(CBurnProgressDlg, CGBaseDlg)
    ON_BN_CLICKED(IDC_BURN_PROGRESS_BTN_CANCEL, OnCancelClicked)
    ON_BN_CLICKED(IDC_BURN_PROGRESS_CHK_SHUTDOWN, OnShutdownClicked)
    ON_WM_TIMER()
    ON_MESSAGE(WM_CONFIRM_REPLY, OnConfirmReply)
    ON_WM_POWERBROADCAST()
END_MESSAGE_MAP()

CBurnProgressDlg::CBurnProgressDlg(CWnd* pParent, CSkinplan* pParentLayout, LPCWSTR lpszSkinFolder,
                                   LPCWSTR lpszLayoutFile, LPCWSTR lpszResourceHeader, CFadeWnd* pFadeWnd,
                                   Cinebay* pCinebay)
    : CGBaseDlg(pParent, IDD_BURN_PROGRESS, pParentLayout, LayoutPath(lpszSkinFolder, lpszLayoutFile),
                lpszSkinFolder, lpszResourceHeader, nullptr),
      m_bShutdownWhenDone(FALSE),
      m_pFadeWnd(pFadeWnd),
      m_pCinebay(pCinebay),
      m_nEstimatedTotal(0),
      m_pCancel(nullptr),
      m_pShutdownCheck(nullptr),
      m_pShutdownImage(nullptr),
      m_pRemaining(nullptr),
      m_pElapsed(nullptr),
      m_hCheckOff(nullptr),
      m_hCheckOn(nullptr),
      m_start(0),
      m_nTimer(0),
      m_bBurnToDisc(FALSE),
      m_bAbortConfirmed(FALSE) {}

CBurnProgressDlg::~CBurnProgressDlg() {
    // The timer belongs to the window, so it can be killed only while there is one.
    if (m_nTimer && m_hWnd) KillTimer(m_nTimer);
    m_nTimer = 0;
    m_pConfirm.reset();
    m_pFadeWnd = nullptr;
    m_pCinebay = nullptr;
}

void CBurnProgressDlg::SetCinebay(Cinebay* pCinebay) {
    if (pCinebay) m_pCinebay = pCinebay;
}

// The order matters: the bars come before the lookups, the lookups before the styling and texts,
// and the texts before the shut-down label is measured.
BOOL CBurnProgressDlg::OnInitDialog() {
    CGBaseDlg::OnInitDialog();
    CenterWindow();
    SetWindowText(LangText(L"IDS_CAPTION_BURN_PROGRESS_DLG"));
    // Posted, not sent: the fade window gets it when messages are next pumped, and this handler
    // does not wait for it.
    if (m_pFadeWnd && m_pFadeWnd->GetSafeHwnd()) m_pFadeWnd->PostMessage(WM_FADE_SHOW, 0, 0);

    CreateBars();

    // A missing control, or one of another class, gives null here. Later code tests each pointer,
    // so a layout may leave controls out.
    m_pCancel = DYNAMIC_DOWNCAST(CGButton, GetDlgItem(IDC_BURN_PROGRESS_BTN_CANCEL));
    m_pShutdownCheck = DYNAMIC_DOWNCAST(CGButton, GetDlgItem(IDC_BURN_PROGRESS_CHK_SHUTDOWN));
    m_pShutdownImage = DYNAMIC_DOWNCAST(CGStatic, GetDlgItem(IDC_BURN_PROGRESS_IMAGE_SHUTDOWN));
    m_pRemaining = DYNAMIC_DOWNCAST(CGStatic, GetDlgItem(IDC_BURN_PROGRESS_STATIC_REMAINING));
    m_pElapsed = DYNAMIC_DOWNCAST(CGStatic, GetDlgItem(IDC_BURN_PROGRESS_STATIC_ELAPSED));

    // The controls copy the font; it goes when this returns.
    CFont font;
    CreateControlFont(font);
    // Null when the font could not be made; the controls then keep the font they have.
    CFont* pFont = font.GetSafeHandle() ? &font : nullptr;
    if (m_pCancel) {
        if (pFont) m_pCancel->SetFont(pFont);
        // White in every state: black on the pressed face would hide the caption.
        TEXT_COLOR colors;
        for (COLORREF& state : colors.crState) state = kWhite;
        colors.crDisabled = kDisabledButtonText;
        m_pCancel->SetTextColor(colors);
    }
    for (int id : kTextIds) {
        CGStatic* label = DYNAMIC_DOWNCAST(CGStatic, GetDlgItem(id));
        if (!label) continue;
        if (pFont) label->SetFont(pFont, TRUE);
        // No label is a link: it keeps its colour under the mouse and while pressed, where black
        // would vanish on the dark view.
        label->SetTextColor(kWhite, kWhite, kWhite, kDisabledStatic);
    }

    InitTexts();
    // Measures the text InitTexts has just set, in the font the label was given above.
    if (pFont) FitShutdownLabel(font);

    if (CSkinplan* layout = GetLayout()) {
        layout->LoadImageTag(L"IDC_BRUN_PROGRESS_IMAGE_GREEN", m_hCheckOff);
        layout->LoadImageTag(L"IDC_BRUN_PROGRESS_IMAGE_GREEN_HL", m_hCheckOn);
    }
    // Flag, box and picture start out together as off; OnShutdownClicked keeps them in step.
    m_bShutdownWhenDone = FALSE;
    if (m_pShutdownCheck) m_pShutdownCheck->SetCheck(0);
    if (m_pShutdownImage && m_hCheckOff) m_pShutdownImage->SetBkImage(m_hCheckOff);

    for (int id : {IDC_BURN_PROGRESS_DECOR_1, IDC_BURN_PROGRESS_DECOR_2})
        if (CWnd* decoration = GetDlgItem(id)) decoration->ShowWindow(SW_SHOW);

    // Made once and kept, so OnCancelClicked only has to show it. The question is worded by
    // m_bBurnToDisc as it stands now; a later SetBurnTarget rewords it.
    m_pConfirm = std::make_unique<CConfirmDlg>(this, GetParentLayout(), CConfirmDlg::GetLayoutFile(m_strSkinFolder),
                                               m_strSkinFolder, m_strResourceHeader,
                                               LangText(AbortQuestion(m_bBurnToDisc)), LangText(L"IDS_PRODUCT_NAME"));
    if (!m_pConfirm->Create(IDD_CONFIRM, this)) m_pConfirm.reset();
    return TRUE;
}

void CBurnProgressDlg::InitTexts() {
    const struct {
        int id;
        LPCWSTR text;
    } labels[] = {
        {IDC_BURN_PROGRESS_BTN_CANCEL, L"IDS_CANCEL"},
        {IDC_BURN_PROGRESS_STATIC_PROGRESS, FirstBarLabel()},
        {IDC_BURN_PROGRESS_STATIC_BURN_PROGRESS, L"IDS_STATIC_BURN_PROGRESS"},
        {IDC_BURN_PROGRESS_STATIC_REMAINING_LABEL, L"IDS_STATIC_REMAINING_TIME"},
        {IDC_BURN_PROGRESS_STATIC_ELAPSED_LABEL, L"IDS_STATIC_ELAPSED_TIME"},
        {IDC_BURN_PROGRESS_STATIC_SHUTDOWN, L"IDS_STATIC_CHECK_SHUTDOWN"},
    };
    for (const auto& label : labels)
        if (CWnd* wnd = GetDlgItem(label.id)) wnd->SetWindowText(LangText(label.text));
    ShowPercent(IDC_BURN_PROGRESS_STATIC_PERCENT, 0);
    ShowPercent(IDC_BURN_PROGRESS_STATIC_BURN_PERCENT, 0);
    // The stored strings must match what the read-outs show, because Tick and ShowRemaining skip a
    // text equal to the stored one.
    m_strRemaining = kNoTime;
    m_strElapsed = kNoTime;
    if (m_pRemaining) m_pRemaining->SetWindowText(m_strRemaining);
    if (m_pElapsed) m_pElapsed->SetWindowText(m_strElapsed);
}

// A text as wide as the label already counts as too wide: 120 pixels of text in a 120-pixel label
// wrap.
void CBurnProgressDlg::FitShutdownLabel(CFont& font) {
    CGStatic* label = DYNAMIC_DOWNCAST(CGStatic, GetDlgItem(IDC_BURN_PROGRESS_STATIC_SHUTDOWN));
    if (!label) return;
    CString text;
    label->GetWindowText(text);
    CRect client;
    label->GetClientRect(&client);
    rf::WindowDC dc(label->GetSafeHwnd());
    if (!dc) return;
    // A fresh DC does not carry the label's font; without this selection the width would be
    // measured in the DC's default font.
    rf::SelectedObject selected(dc.get(), font.GetSafeHandle());
    SIZE extent = {};
    ::GetTextExtentPoint32W(dc.get(), text, text.GetLength(), &extent);
    // A text that does not fit one line wraps from the top; one that fits is centred upright.
    if (extent.cx >= client.Width()) label->ModifyStyle(SS_CENTERIMAGE, 0);
    else label->ModifyStyle(0, SS_CENTERIMAGE);
    label->Invalidate(FALSE);
}

void CBurnProgressDlg::ShowPercent(int id, int percent) {
    CWnd* readout = GetDlgItem(id);
    if (!readout) return;
    CString text;
    // The doubled sign prints one: 42 gives "42 %". The value is shown as passed, without a range
    // check.
    text.Format(L"%d %%", percent);
    readout->SetWindowText(text);
}

int CBurnProgressDlg::ElapsedSeconds() const {
    // Whole seconds, cut down: 2999 ticks give 2. A clock behind m_start makes the difference
    // negative, and that reads as 0.
    const long elapsed = static_cast<long>(g_burnProgressClock.Now() - m_start) / 1000;
    return elapsed > 0 ? static_cast<int>(elapsed) : 0;
}

void CBurnProgressDlg::StartTimer() {
    m_start = g_burnProgressClock.Now();
    // A timer that is already running is replaced, so a second call restarts both the count and
    // the one-second rhythm.
    if (m_nTimer && m_hWnd) KillTimer(m_nTimer);
    m_nTimer = m_hWnd ? SetTimer(kTimerId, kTimerPeriod) : 0;
}

void CBurnProgressDlg::StopTimer() {
    if (m_nTimer && m_hWnd) KillTimer(m_nTimer);
    // Zero also makes OnTimer ignore a tick that is still queued, since KillTimer does not take
    // waiting WM_TIMER messages out of the queue.
    m_nTimer = 0;
    ShowRemaining(0);
}

void CBurnProgressDlg::ShowRemaining(int seconds) {
    const CString text = FormatBurnTime(seconds);
    // Skipping an unchanged text spares the control a needless repaint.
    if (text == m_strRemaining) return;
    m_strRemaining = text;
    if (m_pRemaining) m_pRemaining->SetWindowText(text);
}

// May be called before or after the window exists. Without a pop-up only the flag is kept, and
// OnInitDialog words the first question from it.
void CBurnProgressDlg::SetBurnTarget(BOOL bBurnToDisc) {
    m_bBurnToDisc = bBurnToDisc;
    if (m_pConfirm) m_pConfirm->SetMessage(LangText(AbortQuestion(bBurnToDisc)));
}

BOOL CBurnProgressDlg::IsAbortConfirmed() {
    if (m_bAbortConfirmed) return TRUE;
    // A result of 1 counts as yes. It is copied into the flag, so a later change of the pop-up's
    // result cannot take the abort back.
    if (m_pConfirm && m_pConfirm->GetResult() == 1) m_bAbortConfirmed = TRUE;
    return m_bAbortConfirmed;
}

void CBurnProgressDlg::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == kTimerId && m_nTimer) Tick();
    CGBaseDlg::OnTimer(nIDEvent);
}

void CBurnProgressDlg::Tick() {
    const int elapsed = ElapsedSeconds();
    const CString text = FormatBurnTime(elapsed);
    if (text != m_strElapsed) {
        m_strElapsed = text;
        if (m_pElapsed) m_pElapsed->SetWindowText(text);
    }
    // While no estimate stands, the remaining time keeps its last text; the elapsed time above
    // runs on.
    if (!ShowsRemaining()) return;
    // With an estimate of 90 seconds, 30 seconds in reads 60. At exactly 90 it reads 1, even when
    // nearly done; at 95 it reads 0 when nearly done and 1 otherwise.
    int remaining = m_nEstimatedTotal - elapsed;
    // Never 00:00:00 before the job is nearly done: an overrun then reads one second.
    if (remaining < 0) remaining = IsNearlyDone() ? 0 : 1;
    else if (remaining == 0) remaining = 1;
    ShowRemaining(remaining);
}

void CBurnProgressDlg::OnCancelClicked() {
    if (!m_pCinebay) return;
    // Showing the pop-up does not wait for an answer: this handler returns at once, and the reply
    // arrives later in OnConfirmReply.
    if (m_pConfirm && m_pConfirm->GetSafeHwnd()) {
        m_pConfirm->CenterWindow();
        m_pConfirm->ShowWindow(SW_SHOW);
    }
    // Keeps the question from being asked twice; OnConfirmReply enables the button again unless
    // the answer was yes.
    if (m_pCancel) m_pCancel->EnableWindow(FALSE);
    EnableWindow(FALSE);
}

// After a yes Cancel stays disabled, since the abort cannot be withdrawn.
LRESULT CBurnProgressDlg::OnConfirmReply(WPARAM, LPARAM) {
    // The pop-up's stored answer decides, not the message.
    if (!IsAbortConfirmed() && m_pCancel) m_pCancel->EnableWindow(TRUE);
    return 0;
}

void CBurnProgressDlg::OnShutdownClicked() {
    if (!m_pShutdownCheck) return;
    m_bShutdownWhenDone = m_pShutdownCheck->GetCheck() != 0;
    // The picture changes only when both bitmaps were loaded; otherwise it could switch one way
    // and not back. The flag follows the box in either case.
    if (m_pShutdownImage && m_hCheckOff && m_hCheckOn)
        m_pShutdownImage->SetBkImage(m_bShutdownWhenDone ? m_hCheckOn : m_hCheckOff);
}

UINT CBurnProgressDlg::OnPowerBroadcast(UINT nPowerEvent, LPARAM) {
    if (IsNT6OrLater()) {
        // From Vista on a suspend cannot be refused: the burn stops at its next callback.
        if (nPowerEvent == PBT_APMSUSPEND) m_bAbortConfirmed = TRUE;
        return TRUE;
    }
    // Before Vista the system asks first, and this answer refuses the suspend, so the burn goes on
    // and no abort is raised.
    if (nPowerEvent == PBT_APMQUERYSUSPEND) {
        SetForegroundWindow();
        return BROADCAST_QUERY_DENY;
    }
    return TRUE;
}
