/*
 * Runs a borderless control bar over a full-screen preview: mouse input is hit-tested against
 * windowless buttons and sliders, resolved to an item id and passed to the owner window as a
 * message. A press is remembered in m_nPressed, and the release acts only when it lands on the
 * same item. Calls from the owner and notifications from the mixer change the same controls, then
 * invalidate the window so that OnPaint redraws the whole back buffer. A timer shrinks the idle
 * window to nothing while it holds the mouse capture, and OnMouseMove restores it. OnInitDialog
 * must find the skin folder first, since it creates the buffer, timer and mixer registration the
 * rest relies on.
 */
#include "panels/display/PlaybackPanel.h"

#include "audio/QVAuMixer.h"
#include "core/LangStringTable.h"
#include "core/TimeCode.h"
#include "res/resource.h"
#include "skin/ControlFont.h"
#include "skin/WindowHelpers.h"
#include "skin/SkinFolder.h"

#include <shlwapi.h>

#include <algorithm>
#include <cmath>

// ShowAgain and OnTimer both read time through this pointer. They subtract each other's values, so
// the two must keep using the same clock.
PlaybackPanelClock g_playbackPanelClock = {&clock};

IMPLEMENT_DYNAMIC(CPlaybackPanel, CDialog)

BEGIN_MESSAGE_MAP(CPlaybackPanel, CDialog)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_TIMER()
    ON_WM_SYSCOMMAND()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_MIXER_MUTECHANGED, OnMixerMuteChanged)
    ON_MESSAGE(WM_MIXER_VOLUMECHANGED, OnMixerVolumeChanged)
END_MESSAGE_MAP()

const CPlaybackPanel::ButtonSpec CPlaybackPanel::kButtons[kButtonCount] = {
    {kPlay, L"Common\\playbackbtn\\Btn_Play.png", {7, 32, 59, 84}, L"IDS_TOOLTIP_NAV_PLAY"},
    {kPause, L"Common\\playbackbtn\\Btn_Pause.PNG", {7, 32, 59, 84}, L"IDS_TOOLTIP_NAV_PAUSE"},
    {kStop, L"Common\\playbackbtn\\Btn_Stop.PNG", {61, 43, 91, 73}, L"IDS_TOOLTIP_NAV_STOP"},
    {kPrevChapter, L"FullScreenPreview\\btn_seek_chapterL.png", {96, 43, 126, 73}, L"IDS_TOOLTIP_NAV_PRE_CHAPTER"},
    {kNextChapter, L"FullScreenPreview\\btn_seek_chapterR.png", {131, 43, 161, 73}, L"IDS_TOOLTIP_NAV_NEXT_CHAPTER"},
    {kFastForward, L"FullScreenPreview\\Btn_FF.PNG", {166, 43, 196, 73}, L"IDS_TOOLTIP_NAV_F_FORWARD"},
    {kSetThumbnail, L"FullScreenPreview\\AuthorBtnSetThumb.png", {201, 43, 231, 73}, L"IDS_TOOLTIP_SET_TITLE_THUMBNAIL"},
    {kClose, L"FullScreenPreview\\btn_close.png", {481, 43, 511, 73}, L"IDS_TOOLTIP_CLOSE"},
};

namespace {

// All rectangles here are in the bar's client pixels, with right and bottom exclusive as usual for
// RECT.
constexpr RECT kSeekRect = {0, 6, 519, 26};
// The track is 494 pixels wide (506 - 12) and lies inside kSeekRect, 12 pixels from its left edge
// and 13 from its right.
constexpr RECT kSeekTrack = {12, 13, 506, 19};
constexpr RECT kVolumeBoxRect = {236, 43, 266, 73};
constexpr RECT kVolumeRect = {269, 46, 351, 70};
constexpr RECT kTimeRect = {356, 49, 476, 67};
// One tooltip tool covers the whole bar, and its text is swapped as the pointer moves from item to
// item.
constexpr UINT_PTR kToolId = 1;

enum ButtonState { kNormal = 0, kHover = 1, kPressed = 2 };

// The bar's skin folder, with a trailing backslash: the InterOp "SkinFolder" when that folder
// exists, else "Skinpack\" one level above the host program's folder; empty when neither exists.
CString PlaybackSkinFolder() {
    // A folder that is named but does not exist is turned into the empty string, which
    // OnInitDialog takes as "no skin".
    const CString folder = GetPanelSkinFolder();
    return !folder.IsEmpty() && ::PathIsDirectoryW(folder) ? folder : CString();
}

// range x value / total within 0 to range; total > 0. Wide enough for any 64-bit value.
int ScaleToRange(int range, LONGLONG value, LONGLONG total) {
    // The product is formed before the division to keep precision, and can exceed 64 bits. With
    // range 100 and total 200, value 50 gives 25, value 300 gives 150 held to 100, and a negative
    // value ends at 0. The max keeps the upper bound from falling below the lower one, which
    // std::clamp does not allow.
    const __int128 scaled = static_cast<__int128>(range) * value / total;
    return static_cast<int>(std::clamp<__int128>(scaled, 0, std::max(range, 0)));
}

// range x fraction, truncated; a fraction outside 0 to 1 (or not a number) is held to it first.
int VolumeToRange(int range, double fraction) {
    // The test is negated because a comparison with NaN is false, so NaN becomes 0 here together
    // with the negative values. With range 80, 0.999 gives 79 and 1.7 gives 80.
    if (!(fraction >= 0.0)) fraction = 0.0;
    return static_cast<int>(range * std::min(fraction, 1.0));
}

}  // namespace

CPlaybackPanel::CPlaybackPanel() : CDialog(IDD_PLAYBACK_PANEL, nullptr), m_strTime(FormatFrameTimeCode(0)) {}

CPlaybackPanel::~CPlaybackPanel() {
    // While the object is whole: WM_DESTROY leaves the mixer's list and stops the timer.
    if (m_hWnd) DestroyWindow();
}

void CPlaybackPanel::StripFrame() { StripWindowFrame(this); }

void CPlaybackPanel::PreSubclassWindow() {
    // The template is a framed popup; the bar has no frame at all.
    StripFrame();
    CDialog::PreSubclassWindow();
}

BOOL CPlaybackPanel::OnInitDialog() {
    // The dialog manager gives a modal-frame template its edges back as it creates the window.
    StripFrame();
    // Windows keeps using the old frame metrics after a style change until SWP_FRAMECHANGED makes
    // it recalculate them. The other flags leave position, size, order and activation alone.
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    m_strVolumeTip = LangText(L"IDS_TOOLTIP_NAV_VOLUME_PLAYBACK");
    const CString folder = PlaybackSkinFolder();
    // The other methods tolerate this early exit: OnPaint stops without a back buffer, and
    // OnDestroy skips the timer, tooltip and mixer because their members are still unset.
    if (folder.IsEmpty()) return FALSE;
    // The owner must have moved m_barRect before this point. A later OffsetBarRect changes only
    // the stored rectangle, not the window.
    SetWindowPos(nullptr, m_barRect.left, m_barRect.top, m_barRect.Width(), m_barRect.Height(),
                 SWP_NOZORDER | SWP_SHOWWINDOW);
    CDialog::OnInitDialog();

    m_background.Load(folder + L"FullScreenPreview\\bg_full_play.png");
    // kButtons and m_buttons run in parallel: index i ties id, picture, place and tip to one
    // control. Reordering the table also changes the hit-test order and must keep the close button
    // at kCloseIndex.
    for (int i = 0; i < kButtonCount; ++i) {
        CNoButton& button = m_buttons[static_cast<size_t>(i)];
        button.SetRect(kButtons[i].rect);
        button.LoadImage(folder + kButtons[i].image);
        // A missing picture leaves the button undrawn, not without its place.
        if (button.GetRect().IsRectEmpty()) button.SetRect(kButtons[i].rect);
        m_buttonTips[static_cast<size_t>(i)] = LangText(kButtons[i].tooltip);
    }
    m_volumeBox.LoadImage(folder + L"FullScreenPreview\\Btn_Volume.png");
    m_strMuteTip = LangText(L"IDS_TOOLTIP_NAV_VOLUME_MUTE");

    CWnd* owner = GetOwner();
    m_seekSlider.SetOwner(owner, kSeekSlider);
    m_seekSlider.SetRect(CNoSlider::kSliderRect, kSeekRect);
    m_seekSlider.SetRect(CNoSlider::kTrackRect, kSeekTrack);
    const CSize thumb = m_seekSlider.LoadImage(CNoSlider::kThumb, folder + L"Common\\selthumb.PNG");
    m_seekSlider.SetImageOffset(CNoSlider::kThumb, thumb.cx / 2);
    // The fill is loaded before the offset of the marks is set, because that offset needs the
    // heights of both pictures: a mark 10 high and a fill 6 high give 4.
    const CSize fill = m_seekSlider.LoadImage(CNoSlider::kFill, folder + L"Common\\selslider_sel_2.PNG");
    const CSize mark = m_seekSlider.LoadImage(CNoSlider::kMark, folder + L"FullScreenPreview\\slider_marker.png");
    // The marks stand on the track's lower edge.
    m_seekSlider.SetImageOffset(CNoSlider::kMark, mark.cy - fill.cy);
    m_seekSlider.LoadImage(CNoSlider::kCurrentMark, folder + L"FullScreenPreview\\slider_marker_setthumb.png");

    m_volumeSlider.SetOwner(owner, kVolumeSlider);
    m_volumeSlider.LoadImage(CNoSlider::kBackground, folder + L"FullScreenPreview\\fullsreen_vol_bg.PNG");
    m_volumeSlider.LoadImage(CNoSlider::kFill, folder + L"FullScreenPreview\\fullsreen_vol_unit.PNG");
    m_volumeSlider.LoadImage(CNoSlider::kIndicator, folder + L"Common\\Default_Volume_Thumb2.PNG");

    // Gives the volume box and volume slider their rectangles, and leaves Pause shown and Play
    // hidden, so the bar opens as if playback is already running.
    SetMode(kModePlayback);

    // The bitmap is made from a screen DC because one made from a fresh memory DC would be
    // monochrome. It is kept for later paints, so OnPaint need not allocate it each time.
    rf::WindowDC screen(nullptr);
    m_backBuffer.reset(::CreateCompatibleBitmap(screen.get(), kWidth, kHeight));
    CreateControlFont(m_font);

    // The tool starts with no text and inactive until SetTooltipText has something to show. If
    // creation fails the bar works without tips, as later uses test the tooltip's handle.
    if (m_tooltip.Create(this, TTS_ALWAYSTIP | TTS_NOPREFIX)) {
        const CRect all(0, 0, kWidth, kHeight);
        m_tooltip.AddTool(this, L"", &all, kToolId);
        m_tooltip.Activate(FALSE);
    }
    m_nTimer = SetTimer(kTimerId, kTimerPeriod);
    // Zero makes the first timer tick start the countdown, so the time spent loading pictures does
    // not count towards hiding.
    m_hideClockStart = 0;
    CQVAuMixer* mixer = GetMixerSingleton();
    // The mixer is remembered only when it accepted the window, so OnDestroy removes only a
    // registration that was made.
    if (mixer && mixer->AddNotifyWindow(m_hWnd)) m_pRegisteredMixer = mixer;
    return TRUE;
}

// OnOK and OnCancel are empty because the base versions call EndDialog, which would end the bar
// without telling the owner. Close does both.
void CPlaybackPanel::OnOK() {}

void CPlaybackPanel::OnCancel() {}

CQVAuMixer* CPlaybackPanel::ListeningMixer() const {
    // A mixer deleted meanwhile (DestroyMixerSingleton) is never touched.
    return m_pRegisteredMixer && m_pRegisteredMixer == g_pMixerSingleton ? m_pRegisteredMixer : nullptr;
}

void CPlaybackPanel::OnDestroy() {
    // The window leaves the mixer's list while its handle is still valid, so that no later
    // notification is aimed at a destroyed window.
    if (CQVAuMixer* mixer = ListeningMixer()) mixer->RemoveNotifyWindow(m_hWnd);
    m_pRegisteredMixer = nullptr;
    if (m_nTimer) KillTimer(kTimerId);
    m_nTimer = 0;
    ReleaseOwnCapture();
    if (m_tooltip.GetSafeHwnd()) m_tooltip.DestroyWindow();
    CDialog::OnDestroy();
}

BOOL CPlaybackPanel::PreTranslateMessage(MSG* pMsg) {
    // The tool does not subclass the bar, so the tooltip learns of mouse movement only through
    // this relay.
    if (m_tooltip.GetSafeHwnd()) m_tooltip.RelayEvent(pMsg);
    if (pMsg->message == WM_KEYDOWN) {
        // Esc is caught before the dialog manager turns it into a cancel command, which would end
        // in the empty OnCancel and do nothing.
        if (pMsg->wParam == VK_ESCAPE) {
            Close();
            return TRUE;
        }
        // Enter is swallowed so that dialog key handling does not act on it.
        if (pMsg->wParam == VK_RETURN) return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

void CPlaybackPanel::OnSysCommand(UINT nID, LPARAM lParam) {
    // Windows uses the low four bits of nID internally, so they are masked off before comparing:
    // 0xF063 becomes 0xF060, which is SC_CLOSE. This also stops Alt+F4 from closing the bar.
    if ((nID & 0xFFF0) == SC_CLOSE) return;
    CDialog::OnSysCommand(nID, lParam);
}

// --- the operations the preview dialogs call ------------------------------------------------

CNoButton* CPlaybackPanel::Button(UINT id) {
    for (int i = 0; i < kButtonCount; ++i)
        if (kButtons[i].id == id) return &m_buttons[static_cast<size_t>(i)];
    return nullptr;
}

const CNoButton* CPlaybackPanel::Button(UINT id) const { return const_cast<CPlaybackPanel*>(this)->Button(id); }

void CPlaybackPanel::Repaint() {
    // The owner may set state before the window exists; the values are kept and show at the first
    // paint.
    if (m_hWnd) Invalidate(FALSE);
}

void CPlaybackPanel::SetMode(UINT mode) {
    if (mode != kModePlayback) return;
    // This overrides any earlier choice between Play and Pause.
    for (int i = 0; i < kButtonCount; ++i) m_buttons[static_cast<size_t>(i)].SetVisible(kButtons[i].id != kPlay);
    m_volumeBox.SetRect(kVolumeBoxRect);
    m_volumeBox.SetVisible(TRUE);
    m_volumeSlider.SetRect(CNoSlider::kSliderRect, kVolumeRect);
    m_volumeSlider.SetRect(CNoSlider::kTrackRect, kVolumeRect);
    m_volumeSlider.SetVisible(TRUE);
    m_seekSlider.SetVisible(TRUE);
    Repaint();
}

void CPlaybackPanel::SetItemState(UINT id, BOOL value) {
    switch (id) {
    case kPlay:
    case kPause: {
        // Both ids reduce to one question, whether Play is shown: kPlay with TRUE and kPause with
        // FALSE give the same result. The two buttons share a rectangle, so exactly one of them
        // may be visible.
        const BOOL playShown = id == kPlay ? value : !value;
        Button(kPlay)->SetVisible(playShown);
        Button(kPause)->SetVisible(!playShown);
        break;
    }
    case kSeekSlider:
        m_seekSlider.SetVisible(value);
        break;
    default:
        return;
    }
    Repaint();
}

void CPlaybackPanel::EnableItem(UINT id, BOOL enable) {
    // The four accepted ids are all in kButtons, so the lookup below cannot return null. For the
    // two chapter buttons the setting lasts only until the next effective SetPosition.
    if (id != kPrevChapter && id != kNextChapter && id != kFastForward && id != kSetThumbnail) return;
    Button(id)->EnableButton(enable);
    Repaint();
}

void CPlaybackPanel::SetVolume(BOOL mute, double fraction) {
    m_volumeBox.SetCheck(mute);
    m_volumeSlider.SetPos(VolumeToRange(m_volumeSlider.GetRange(), fraction));
    Repaint();
}

void CPlaybackPanel::SetPosition(LONGLONG position, LONGLONG total) {
    if (total < 1) return;
    m_seekSlider.SetPos(ScaleToRange(m_seekSlider.GetRange(), position, total));
    const int pos = m_seekSlider.GetPos();
    // Marks and position are compared in slider units, with the last index taken as the furthest
    // mark. With marks at 0, 100 and 300, Previous is enabled from 101 upwards and Next up to 299.
    // With fewer than two marks both are disabled.
    const int marks = m_seekSlider.GetMarkCount();
    // "Beyond mark 1" is beyond the mark with index 1: in the first chapter and at the start of
    // the second there is nothing to go back to.
    const BOOL previous = marks > 1 && pos > m_seekSlider.GetMark(1)->GetPos();
    const BOOL next = marks > 1 && pos < m_seekSlider.GetMark(marks - 1)->GetPos();
    Button(kPrevChapter)->EnableButton(previous);
    Button(kNextChapter)->EnableButton(next);
    Repaint();
}

void CPlaybackPanel::SetCurrentMarkAt(LONGLONG position, LONGLONG total) {
    if (total < 1 || position < 0) return;
    // The scaled value is kept here as well, because GetCurrentMark answers from this member and
    // not from the slider.
    m_nCurrentMark = ScaleToRange(m_seekSlider.GetRange(), position, total);
    m_seekSlider.SetCurrentMark(m_nCurrentMark);
    Repaint();
}

void CPlaybackPanel::MarkCurrentPosition() {
    m_nCurrentMark = m_seekSlider.GetPos();
    m_seekSlider.SetCurrentMark(m_nCurrentMark);
    Repaint();
}

void CPlaybackPanel::AddChapterMark(int position, int total) {
    if (total <= 0) return;
    auto mark = std::make_unique<CFlagObj>();
    mark->SetPos(ScaleToRange(m_seekSlider.GetRange(), position, total));
    // release() ends the unique_ptr's ownership, so from this call on the mark belongs to the
    // slider.
    m_seekSlider.AddMark(mark.release());
    Repaint();
}

void CPlaybackPanel::RemoveAllChapterMarks() {
    m_seekSlider.RemoveAllMarks();
    Repaint();
}

void CPlaybackPanel::SetText(UINT id, LPCWSTR text) {
    if (id != kTimeText) return;
    // A null pointer clears the read-out.
    m_strTime = text ? text : L"";
    Repaint();
}

void CPlaybackPanel::TakeFocus() {
    if (m_hWnd) SetFocus();
}

void CPlaybackPanel::DoPlay() {
    // The buttons change before the message is sent. The send is synchronous, so whatever the
    // owner sets while handling it is not overwritten afterwards.
    Button(kPlay)->SetVisible(FALSE);
    Button(kPause)->SetVisible(TRUE);
    Repaint();
    SendToOwner(WM_PLAYBAR_PLAY, 0);
}

// An owner that calls this directly also receives WM_PLAYBAR_STOP before the call returns, so its
// handler must not call back into DoStop.
void CPlaybackPanel::DoStop() {
    Button(kPlay)->SetVisible(TRUE);
    Button(kPause)->SetVisible(FALSE);
    m_seekSlider.SetPos(0);
    m_strTime = FormatFrameTimeCode(0);
    Repaint();
    SendToOwner(WM_PLAYBAR_STOP, 0);
}

BOOL CPlaybackPanel::IsItemVisible(UINT id) const {
    if (const CNoButton* button = Button(id)) return button->IsVisible();
    if (id == kVolumeBox) return m_volumeBox.IsVisible();
    // For the sliders, a hit at the top-left corner of their own rectangle stands for being shown.
    if (id == kSeekSlider) return m_seekSlider.HitTest(CPoint(kSeekRect.left, kSeekRect.top));
    if (id == kVolumeSlider) return m_volumeSlider.HitTest(CPoint(kVolumeRect.left, kVolumeRect.top));
    return FALSE;
}

BOOL CPlaybackPanel::IsItemEnabled(UINT id) const {
    const CNoButton* button = Button(id);
    // Items other than buttons have no separate enabled state here, so they count as enabled while
    // visible. An unknown id gives FALSE.
    return button ? button->IsEnabled() : IsItemVisible(id);
}

// --- talking to the owner ----------------------------------------------------------------------

void CPlaybackPanel::SendToOwner(UINT message, WPARAM wParam) {
    if (!m_hWnd) return;
    // The target is the Win32 owner window. The call returns only after the owner has handled the
    // message; without an owner the message is dropped.
    if (const HWND owner = ::GetWindow(m_hWnd, GW_OWNER)) ::SendMessageW(owner, message, wParam, 0);
}

void CPlaybackPanel::Close() {
    // Posted rather than sent, so the owner handles it after this call has unwound and can then
    // destroy the bar without pulling it from under a running handler.
    if (const HWND owner = m_hWnd ? ::GetWindow(m_hWnd, GW_OWNER) : nullptr)
        ::PostMessageW(owner, WM_PLAYBAR_CLOSE, 0, 0);
    ReleaseOwnCapture();
    // For a modeless dialog EndDialog only hides the window. The timer keeps running until the
    // owner destroys the bar, which is why OnTimer checks visibility.
    EndDialog(IDCANCEL);
}

void CPlaybackPanel::NavigateChapter(bool forwards) {
    const int n = m_seekSlider.GetMarkCount();
    const int pos = m_seekSlider.GetPos();
    int current = 0;
    for (int i = 0; i < n; ++i) {
        // A chapter runs from its mark up to but not including the next one, and the last runs to
        // the end of the range. With marks at 0, 100 and 300, position 100 already belongs to
        // index 1.
        const int end = i + 1 < n ? m_seekSlider.GetMark(i + 1)->GetPos() : m_seekSlider.GetRange();
        if (m_seekSlider.GetMark(i)->GetPos() <= pos && pos < end) {
            current = i;
            break;
        }
    }
    int target;
    // Both directions wrap around. With three marks and current 1, forwards gives 2 and backwards
    // 0; from 2 forwards gives 0, and from 0 backwards gives 2.
    if (forwards)
        target = current < n - 1 ? current + 1 : 0;
    else
        target = current > 0 ? current - 1 : n - 1;
    // Without marks the target lies outside them, and the slider sends nothing.
    if (n > 0) m_seekSlider.NotifyMarkClicked(target);
}

void CPlaybackPanel::RunAction(UINT id) {
    switch (id) {
    case kPlay:
        DoPlay();
        break;
    case kPause:
        Button(kPlay)->SetVisible(TRUE);
        Button(kPause)->SetVisible(FALSE);
        Repaint();
        SendToOwner(WM_PLAYBAR_PAUSE, 0);
        break;
    case kStop:
        DoStop();
        break;
    case kPrevChapter:
        NavigateChapter(false);
        break;
    case kNextChapter:
        NavigateChapter(true);
        break;
    case kFastForward:
        SendToOwner(WM_PLAYBAR_FASTFORWARD, 0);
        break;
    case kSetThumbnail:
        SendToOwner(WM_PLAYBAR_SETTHUMBNAIL, 0);
        break;
    case kClose:
        Close();
        break;
    case kVolumeBox: {
        // The check is toggled on the completed click rather than on the press, so a press that is
        // dragged off the box leaves the mute state alone.
        const BOOL mute = !m_volumeBox.GetCheck();
        m_volumeBox.SetCheck(mute);
        Repaint();
        SendToOwner(WM_PLAYBAR_MUTE, mute ? 0 : 1);
        break;
    }
    // A click on a slider ends here without effect, because the sliders report to the owner
    // themselves.
    default:
        break;
    }
}

// --- mouse ---------------------------------------------------------------------------------------

int CPlaybackPanel::ButtonAt(POINT point) const {
    for (int i = 0; i < kButtonCount; ++i)
        if (m_buttons[static_cast<size_t>(i)].HitTest(point)) return i;
    return -1;
}

void CPlaybackPanel::ReleaseOwnCapture() {
    // Capture is released only when this window holds it, so another window's capture is not
    // broken. Without the m_hWnd test, a missing window would match a missing capture, since both
    // are null.
    if (m_hWnd && ::GetCapture() == m_hWnd) ::ReleaseCapture();
}

void CPlaybackPanel::OnLButtonDown(UINT nFlags, CPoint point) {
    m_nPressed = 0;
    BOOL changed = FALSE;
    // Index 0 is a valid button, hence the test against 0 rather than for non-zero. OnLButtonUp
    // tests items in the same order, so both resolve a point to the same item.
    if (const int i = ButtonAt(point); i >= 0) {
        CNoButton& button = m_buttons[static_cast<size_t>(i)];
        // A disabled button shows the press, but its release does nothing.
        if (button.IsEnabled()) m_nPressed = kButtons[i].id;
        changed = button.SetState(kPressed);
    } else if (m_seekSlider.HitTest(point)) {
        m_nPressed = kSeekSlider;
        changed = m_seekSlider.OnLButtonDown(nFlags, point);
    } else if (m_volumeBox.HitTest(point)) {
        m_nPressed = kVolumeBox;
        changed = m_volumeBox.SetState(kPressed);
    } else if (m_volumeSlider.HitTest(point)) {
        m_nPressed = kVolumeSlider;
        changed = m_volumeSlider.OnLButtonDown(nFlags, point);
    }
    if (changed) Repaint();
}

void CPlaybackPanel::OnMouseMove(UINT nFlags, CPoint point) {
    BOOL changed = FALSE;
    // The button may have been released where the bar did not see it. The flag shows it is up, so
    // the stale press is forgotten and cannot trigger an action later.
    if (!(nFlags & MK_LBUTTON)) m_nPressed = 0;
    m_nHoverSlider = 0;
    CString tip;

    // While an item is pressed only that item follows the mouse; the others show no hover and no
    // tip. m_nPressed survives leaving the item, so returning to it and releasing there still
    // counts as a click.
    if (m_nPressed != 0) {
        if (CNoButton* button = Button(m_nPressed)) {
            changed |= button->SetState(button->HitTest(point) ? kPressed : kNormal);
        } else if (m_nPressed == kVolumeBox) {
            changed |= m_volumeBox.SetState(m_volumeBox.HitTest(point) ? kPressed : kNormal);
        } else if (m_nPressed == kSeekSlider) {
            changed |= m_seekSlider.OnMouseMove(nFlags, point);
        } else if (m_nPressed == kVolumeSlider) {
            changed |= m_volumeSlider.OnMouseMove(nFlags, point);
        }
    } else {
        // The loop visits every button without stopping at a hit, so the one the pointer has just
        // left drops its hover look.
        for (int i = 0; i < kButtonCount; ++i) {
            CNoButton& button = m_buttons[static_cast<size_t>(i)];
            const BOOL over = button.HitTest(point);
            changed |= button.SetState(over ? kHover : kNormal);
            if (over && tip.IsEmpty()) tip = m_buttonTips[static_cast<size_t>(i)];
        }
        const BOOL overBox = m_volumeBox.HitTest(point);
        changed |= m_volumeBox.SetState(overBox ? kHover : kNormal);
        if (overBox && tip.IsEmpty()) tip = m_strMuteTip;
        if (m_seekSlider.HitTest(point)) {
            m_nHoverSlider = kSeekSlider;
            changed |= m_seekSlider.OnMouseMove(nFlags, point);
        } else {
            changed |= m_seekSlider.OnMouseLeave();
        }
        if (m_volumeSlider.HitTest(point)) {
            m_nHoverSlider = kVolumeSlider;
            tip = m_strVolumeTip;
        }
    }

    // Coming back takes two different points in a row: a single event (a window appearing over
    // a still mouse) never shows the bar.
    if (m_lastMouse == CPoint(-1, -1)) {
        m_lastMouse = point;
    } else if (m_lastMouse != point) {
        // For example, (10, 5) is stored, a repeat of it does nothing, and (11, 5) clears the
        // memory and shows the bar. This also runs while the bar is visible, where it restarts the
        // hide countdown and notifies the owner again.
        m_lastMouse = CPoint(-1, -1);
        ShowAgain();
    }

    // The capture brings the bar every move, also the one that leaves it, and the hidden bar the
    // one that should bring it back.
    if (::GetCapture() != m_hWnd) SetCapture();
    // The window has no frame, so adding the bar's origin to a client point gives screen
    // coordinates. With the bar at (0, 992), client point (40, -10) becomes (40, 982), which lies
    // above it.
    const CPoint onScreen(point.x + m_barRect.left, point.y + m_barRect.top);
    // The flag also keeps OnTimer from hiding the bar under a resting pointer.
    m_bOverBar = m_barRect.PtInRect(onScreen);
    if (!m_bOverBar) ReleaseOwnCapture();

    if (changed) Repaint();
    SetTooltipText(tip);

    // Windows sends no WM_SETCURSOR while the mouse is captured, so the cursor is set by hand on
    // each move. A pressed slider takes precedence over whatever the pointer is above.
    if (m_nPressed == kVolumeSlider || (m_nPressed == 0 && m_nHoverSlider == kVolumeSlider))
        ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
    else if (m_nPressed == kSeekSlider || (m_nPressed == 0 && m_nHoverSlider == kSeekSlider))
        m_seekSlider.SetCursor();
    else
        ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
}

void CPlaybackPanel::SetTooltipText(const CString& text) {
    if (!m_tooltip.GetSafeHwnd()) return;
    // Mouse moves arrive in quick succession; an unchanged text leaves the tip untouched instead
    // of setting it again each time.
    if (text == m_strTooltip) return;
    m_strTooltip = text;
    // The tool covers the whole bar, so it has to be switched off over places that have no tip.
    if (text.IsEmpty()) {
        m_tooltip.Activate(FALSE);
        return;
    }
    m_tooltip.UpdateTipText(text, this, kToolId);
    m_tooltip.Activate(TRUE);
}

void CPlaybackPanel::OnLButtonUp(UINT nFlags, CPoint point) {
    BOOL changed = FALSE;
    UINT released = 0;
    if (const int i = ButtonAt(point); i >= 0) {
        released = kButtons[i].id;
        // The pointer is still over the button after the release, so it returns to the hover look
        // and not to normal.
        changed |= m_buttons[static_cast<size_t>(i)].SetState(kHover);
    } else if (m_seekSlider.HitTest(point)) {
        released = kSeekSlider;
    } else if (m_volumeBox.HitTest(point)) {
        released = kVolumeBox;
        changed |= m_volumeBox.SetState(kHover);
    } else if (m_volumeSlider.HitTest(point)) {
        released = kVolumeSlider;
    }
    // A pressed slider always hears of the release, so that its drag ends wherever it ends.
    if (released == kSeekSlider || m_nPressed == kSeekSlider) changed |= m_seekSlider.OnLButtonUp(nFlags, point);
    if (released == kVolumeSlider || m_nPressed == kVolumeSlider)
        changed |= m_volumeSlider.OnLButtonUp(nFlags, point);

    // The press is copied and cleared before the action runs, because actions send messages
    // synchronously and the owner may call back into the bar.
    const UINT pressed = m_nPressed;
    m_nPressed = 0;
    if (changed) Repaint();
    // A press on a disabled button left m_nPressed at 0, so its release never matches here.
    if (released != 0 && released == pressed) RunAction(released);
}

// --- showing and hiding ------------------------------------------------------------------------

void CPlaybackPanel::ShowAgain() {
    // The place is worked out from the current screen height, not from m_barRect: a height of 1080
    // puts the top at 992. SWP_NOACTIVATE leaves the active window as it is.
    SetWindowPos(nullptr, 0, ::GetSystemMetrics(SM_CYSCREEN) - kHeight, kWidth, kHeight,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    // Restarts the countdown, so the bar stays at least the full hide time after coming back.
    m_hideClockStart = g_playbackPanelClock.Now();
    SendToOwner(WM_PLAYBAR_SHOWHIDE, 1);
}

void CPlaybackPanel::Hide() {
    // The window shrinks to zero size instead of being hidden with SW_HIDE. It still counts as
    // visible, so OnTimer goes on working and the window can keep the capture.
    SetWindowPos(nullptr, 0, ::GetSystemMetrics(SM_CYSCREEN) - kHeight, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE);
    // The next movement anywhere reaches the bar.
    SetCapture();
    // Hide runs again on later ticks while the mouse rests, so the owner can receive this message
    // repeatedly and must accept that.
    SendToOwner(WM_PLAYBAR_SHOWHIDE, 0);
}

void CPlaybackPanel::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kTimerId) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    // A bar that has ended (hidden until its owner destroys it) takes no capture.
    if (!IsWindowVisible()) return;
    const clock_t now = g_playbackPanelClock.Now();
    // The division below truncates to whole seconds: a start of 5000 with now at 7999 gives 2 and
    // the bar stays, while 8000 gives 3 and it hides.
    if (m_hideClockStart == 0) m_hideClockStart = now;
    // The start is kept: the bar hides again on every tick until the mouse moves.
    if ((now - m_hideClockStart) / 1000 >= kHideAfterSeconds && !m_bOverBar) Hide();
}

// --- the mixer ---------------------------------------------------------------------------------

LRESULT CPlaybackPanel::OnMixerMuteChanged(WPARAM, LPARAM) {
    // The message's parameters are ignored and the present state is read from the mixer. If that
    // read fails, the box keeps its last state.
    int mute = 0;
    CQVAuMixer* mixer = ListeningMixer();
    if (mixer && SUCCEEDED(mixer->GetPlayMute(kMixerMasterLine, &mute))) {
        m_volumeBox.SetCheck(mute != 0);
        Repaint();
    }
    return 0;
}

LRESULT CPlaybackPanel::OnMixerVolumeChanged(WPARAM, LPARAM) {
    // The slider takes the mixer's current level, held to the range by VolumeToRange. No playbar
    // message is sent, since the change did not come from the bar.
    if (CQVAuMixer* mixer = ListeningMixer()) {
        m_volumeSlider.SetPos(VolumeToRange(m_volumeSlider.GetRange(), mixer->GetPlayVol()));
        Repaint();
    }
    return 0;
}

// --- painting ----------------------------------------------------------------------------------

BOOL CPlaybackPanel::OnEraseBkgnd(CDC*) { return TRUE; }

void CPlaybackPanel::OnPaint() {
    // Constructed before any early return, because it validates the update region; otherwise
    // Windows would send WM_PAINT over and over.
    CPaintDC dc(this);
    if (!m_backBuffer) return;
    CDC memory;
    if (!memory.CreateCompatibleDC(&dc)) return;
    // Declared after memory, so it goes out of scope first, while the DC still exists.
    rf::SelectedObject buffer(memory.GetSafeHdc(), m_backBuffer.get());

    // The back buffer keeps the last frame, so it is covered completely before drawing. The colour
    // also shows where the background picture is missing or transparent.
    memory.FillSolidRect(0, 0, kWidth, kHeight, kFillColour);
    m_background.Draw(memory.GetSafeHdc(), 0, 0, kWidth, kHeight, 0, 0, static_cast<int>(m_background.Width()),
                      static_cast<int>(m_background.Height()));
    for (int i = 0; i < kCloseIndex; ++i) m_buttons[static_cast<size_t>(i)].Draw(&memory);
    m_seekSlider.Draw(&memory);

    // Saving and restoring the DC takes m_font out of it again and keeps the text colour and mode
    // from affecting the items drawn afterwards.
    const int saved = memory.SaveDC();
    if (m_font.GetSafeHandle()) memory.SelectObject(&m_font);
    memory.SetBkMode(TRANSPARENT);
    memory.SetTextColor(RGB(0xFF, 0xFF, 0xFF));
    CRect time = kTimeRect;
    memory.DrawText(m_strTime, &time, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
    memory.RestoreDC(saved);

    m_buttons[kCloseIndex].Draw(&memory);
    m_volumeBox.Draw(&memory);
    m_volumeSlider.Draw(&memory);

    // The finished picture reaches the screen in one copy. Together with OnEraseBkgnd, which
    // erases nothing, this avoids flicker.
    dc.BitBlt(0, 0, kWidth, kHeight, &memory, 0, 0, SRCCOPY);
}
