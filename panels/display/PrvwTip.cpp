/*
 * Shows a short text in a small frameless window that its owner moves, fills and toggles. The
 * rectangle is read once, as the dialog initialises, so moving it afterwards has no effect on the
 * window. SetText just stores the string; Show makes it visible.
 */
#include "panels/display/PrvwTip.h"

#include "panels/display/KvnStatic.h"

#include "res/resource.h"
#include "skin/ControlFont.h"
#include "skin/WindowHelpers.h"

BEGIN_MESSAGE_MAP(CPrvwTip, CDialog)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CPrvwTip::CPrvwTip() : CDialog(IDD_KVN_PROGRESS, nullptr), m_rect(0, 0, kWidth, kHeight), m_bShown(FALSE) {}

CPrvwTip::~CPrvwTip() {
    if (m_hWnd) DestroyWindow();
}

BOOL CPrvwTip::Create(CWnd* owner) { return CDialog::Create(IDD_KVN_PROGRESS, owner); }

void CPrvwTip::StripFrame() { StripWindowFrame(this); }

void CPrvwTip::PreSubclassWindow() {
    StripFrame();
    CDialog::PreSubclassWindow();
}

BOOL CPrvwTip::OnInitDialog() {
    // The dialog manager gives a modal-frame template its edges back as it creates the window.
    StripFrame();
    SetWindowPos(nullptr, m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW | SWP_FRAMECHANGED);
    CDialog::OnInitDialog();
    if (!m_font.GetSafeHandle()) CreateControlFont(m_font);
    return TRUE;
}

void CPrvwTip::Show(BOOL show) {
    const BOOL wanted = show ? TRUE : FALSE;
    if (wanted != m_bShown) {
        m_bShown = wanted;
        if (m_hWnd) ShowWindow(wanted ? SW_SHOW : SW_HIDE);
    } else if (m_bShown && m_hWnd) {
        // Showing a tip that is already up means its text may have changed, so it is repainted at
        // once, without waiting for the next paint message.
        Invalidate(FALSE);
        UpdateWindow();
    }
}

// Claiming the background as erased avoids a flash before OnPaint draws the box.
BOOL CPrvwTip::OnEraseBkgnd(CDC*) { return TRUE; }

void CPrvwTip::OnPaint() {
    CPaintDC dc(this);
    PaintRateTip(dc, CSize(kWidth, kHeight), m_font, m_strText);
}
