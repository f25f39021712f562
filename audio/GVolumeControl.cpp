/*
 * Opens the volume slider as a modal pop-up at the mouse. OnInitDialog makes the slider first,
 * because the place depends on where its thumb ended up; it then works out a corner from the
 * cursor, the owner's frame and the taskbar and moves the window there. The slider reports to the
 * dialog by message: a close message ends it, and a mute message is passed on to the owner.
 */
#include "audio/GVolumeControl.h"

#include "platform/skinplan/Skinplan.h"
#include "res/resource.h"

#include <algorithm>

static_assert(IDD_VOLUME_POPUP == CGVolumeControl::kDialogId, "the pop-up's template");

namespace {

// Without a layout the handle stays null, and the slider then draws a black background and no fill
// or thumb.
HBITMAP ImageOf(const CSkinplan* layout, LPCWSTR tag) {
    HBITMAP bitmap = nullptr;
    if (layout) layout->LoadImageTag(tag, bitmap);
    return bitmap;
}

}  // namespace

TaskbarPlace ReadTaskbarPlace() {
    TaskbarPlace place;
    if (!::FindWindowW(L"Shell_TrayWnd", nullptr)) return place;
    place.present = TRUE;
    APPBARDATA data = {};
    data.cbSize = sizeof(data);
    place.autoHide = (::SHAppBarMessage(ABM_GETSTATE, &data) & ABS_AUTOHIDE) != 0;
    // The structure is cleared between the two calls, so that nothing of the first answer is read
    // as part of the second.
    data = {};
    data.cbSize = sizeof(data);
    if (::SHAppBarMessage(ABM_GETTASKBARPOS, &data)) {
        place.edge = data.uEdge;
        place.rect = data.rc;
    } else {
        // Without a position the taskbar cannot be kept clear of.
        place.present = FALSE;
    }
    return place;
}

POINT PlaceVolumePopup(POINT cursor, POINT thumbCentre, int ownerFrameHeight, SIZE screen, SIZE popupSize,
                       const TaskbarPlace& taskbar) {
    POINT p = {cursor.x - thumbCentre.x, cursor.y - thumbCentre.y + ownerFrameHeight};
    const BOOL visible = taskbar.present && !taskbar.autoHide;
    LONG left = 0, right = screen.cx;
    int bottomInset = 0;
    if (visible) {
        switch (taskbar.edge) {
        case ABE_LEFT:
            left = taskbar.rect.right;
            break;
        case ABE_BOTTOM:
            bottomInset = screen.cy - taskbar.rect.top;
            break;
        case ABE_RIGHT:
            right = std::min<LONG>(right, taskbar.rect.left);
            break;
        default:
            break;
        }
    }
    // On the screen horizontally, clear of a taskbar at either side; the left limit wins on a
    // screen narrower than the pop-up.
    if (p.x + popupSize.cx > right) p.x = right - popupSize.cx;
    if (p.x < left) p.x = left;
    // Take a cursor at y 1060, a thumb centre at 9, no frame, and a screen 1080 high with a
    // taskbar from 1040: y starts at 1051, the foot would be at 1154, so y becomes 1040 - 103 =
    // 937. The test against 0 comes last and wins on a screen too low for the pop-up.
    if (p.y + popupSize.cy > screen.cy - bottomInset) p.y = screen.cy - bottomInset - popupSize.cy;
    if (p.y < 0) p.y = 0;
    return p;
}

IMPLEMENT_DYNAMIC(CGVolumeControl, CDialog)

BEGIN_MESSAGE_MAP(CGVolumeControl, CDialog)
    ON_MESSAGE(WM_VOLUMEPOPUP_CLOSE, OnPopupClose)
    ON_MESSAGE(WM_VOLUMEPOPUP_MUTE, OnPopupMute)
END_MESSAGE_MAP()

CGVolumeControl::CGVolumeControl(CWnd* pOwner, CSkinplan* pLayout)
    : CDialog(kDialogId, pOwner), m_pLayout(pLayout), m_pOwner(pOwner) {}

CGVolumeControl::~CGVolumeControl() = default;

BOOL CGVolumeControl::DestroyWindow() {
    // CWnd::DestroyWindow answers FALSE when there is no window; here that counts as already done.
    if (!m_hWnd) return TRUE;
    return CDialog::DestroyWindow();
}

void CGVolumeControl::DoDataExchange(CDataExchange* pDX) { CDialog::DoDataExchange(pDX); }

BOOL CGVolumeControl::OnInitDialog() {
    CDialog::OnInitDialog();
    m_nDialogId = kDialogId;

    VolumeSliderImages images;
    images.background = ImageOf(m_pLayout, L"DEFAULT_VOLUMECTRL_BK");
    images.fill = ImageOf(m_pLayout, L"DEFAULT_VOLUMECTRL_ADJUST");
    images.thumb = ImageOf(m_pLayout, L"DEFAULT_VOLUMECTRL_THUMB");
    images.button = ImageOf(m_pLayout, L"DEFAULT_VOLUMECTRL_BTN");
    if (m_slider.Create(this, kSliderId, POINT{0, 0}, images, 0, 20))
        m_slider.MoveWindow(0, 0, CGVolumeAdjust::kWidth, CGVolumeAdjust::kHeight);

    // The thumb's centre under the cursor, lowered by the owner's frame.
    const CPoint centre = m_slider.GetThumbRect().CenterPoint();
    int frame = 0;
    if (m_pOwner && m_pOwner->GetSafeHwnd()) {
        CRect window, client;
        m_pOwner->GetWindowRect(&window);
        m_pOwner->GetClientRect(&client);
        // The difference is what the title bar and borders take up; without an owner window it
        // stays 0.
        frame = window.Height() - client.Height();
    }
    POINT cursor = {0, 0};
    ::GetCursorPos(&cursor);
    const SIZE screen = {::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    const SIZE size = {CGVolumeAdjust::kWidth, CGVolumeAdjust::kHeight};
    const POINT place = PlaceVolumePopup(cursor, centre, frame, screen, size, ReadTaskbarPlace());
    m_rcPlace = CRect(place, size);
    SetWindowPos(nullptr, m_rcPlace.left, m_rcPlace.top, m_rcPlace.Width(), m_rcPlace.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);

    // The keys (Ctrl with plus, minus or Backspace) go to the slider.
    if (m_slider.m_hWnd) m_slider.SetFocus();
    // FALSE tells the dialog manager that the focus is already set; TRUE would let it move the
    // focus to a control of its own choice.
    return FALSE;
}

LRESULT CGVolumeControl::OnPopupClose(WPARAM, LPARAM) {
    EndDialog(IDOK);
    return 0;
}

LRESULT CGVolumeControl::OnPopupMute(WPARAM wParam, LPARAM) {
    if (m_pOwner && m_pOwner->GetSafeHwnd()) m_pOwner->SendMessage(WM_VOLUMEPOPUP_MUTE, wParam, 0);
    return 0;
}
