#include "burn/ProgressDlg.h"

#include "core/LangStringTable.h"
#include "core/ModuleMessages.h"
#include "panels/main/PanelManager.h"
#include "res/resource.h"
#include "skin/BitmapUtils.h"
#include "skin/ControlFont.h"
#include "skin/SkinFolder.h"

#include <commctrl.h>
#include <shlwapi.h>

namespace {

constexpr int kLayoutWidth = 460;
constexpr int kFullHeight = 190;
constexpr int kCompactHeight = 140;
// Bars and text lines (client coordinates): bar 2 and text 2 lie 70 pixels below bar 1 and text 1.
constexpr RECT kBar1Rect = {13, 31, 447, 55};
constexpr int kBarSpacing = 70;
constexpr RECT kText1Rect = {13, 8, 447, 26};
constexpr RECT kText2Rect = {13, 72, 447, 90};
// The drawn Cancel: 122 x 26, its right edge at 448, 4 pixels above the layout's bottom.
constexpr int kCancelLeft = 326;
constexpr int kCancelRight = 448;
constexpr int kCancelHeight = 26;
constexpr int kCancelBottomGap = 4;
// Text 2 keeps this much room before a Cancel button beside it.
constexpr int kTextGap = 6;

constexpr COLORREF kTextColour = RGB(0xFF, 0xFF, 0xFF);

void RouteModal(UINT msg, BOOL post) {
    if (!g_pPanelManager) return;
    if (post) g_pPanelManager->RoutePostMessage(msg, 0, 0, nullptr);
    else g_pPanelManager->RouteSendMessage(msg, 0, 0, nullptr);
}

}  // namespace

CString GetProgressSkinFolder() {
    // Not the skin folder's usual fallbacks: only the InterOp folder or the one above the program.
    const CString folder = GetPanelSkinFolder();
    return !folder.IsEmpty() && ::PathIsDirectoryW(folder) ? folder : CString();
}

IMPLEMENT_DYNAMIC(CProgressDlg, CDialog)

BEGIN_MESSAGE_MAP(CProgressDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CProgressDlg::CProgressDlg(CWnd* pOwner)
    : CDialog(IDD_PROGRESS, pOwner),
      m_bCancelled(FALSE),
      m_pOwner(pOwner),
      m_rcLayout(0, 0, kLayoutWidth, kFullHeight),
      m_nNonClientHeight(0),
      m_nPos1(0),
      m_nPos2(0),
      m_bCompact(FALSE),
      m_bCancelPressed(FALSE) {
    // The template's two bars are system progress controls: their class must exist before the
    // dialog is made, though the dialog hides them and draws its own.
    INITCOMMONCONTROLSEX init = {sizeof(init), ICC_PROGRESS_CLASS};
    ::InitCommonControlsEx(&init);
    CreateControlFont(m_font);
}

CProgressDlg::~CProgressDlg() {
    RouteModal(kMsgModalEnd, TRUE);
    if (HoldsCapture()) ::ReleaseCapture();
    if (m_hWnd) DestroyWindow();
}

void CProgressDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CProgressDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    for (int id : {IDC_PROGRESS_BAR1, IDC_PROGRESS_BAR2})
        if (CWnd* bar = GetDlgItem(id)) bar->ShowWindow(SW_HIDE);

    CRect bar(kBar1Rect);
    m_bar1.Create(bar, this);
    bar.OffsetRect(0, kBarSpacing);
    m_bar2.Create(bar, this);

    CRect window, client;
    GetWindowRect(&window);
    GetClientRect(&client);
    m_nNonClientHeight = window.Height() - client.Height();
    SetWindowPos(nullptr, 0, 0, kLayoutWidth, kFullHeight + m_nNonClientHeight, SWP_NOMOVE | SWP_NOZORDER);
    CenterWindow(m_pOwner);

    const CString folder = GetProgressSkinFolder();
    if (folder.IsEmpty()) return FALSE;
    m_background.Load(folder + L"Common\\add photo_progress_bg.png");

    m_btnCancel.MoveWindow(0, 0, 0, 0);
    m_cancel.LoadImage(folder + L"Common\\btn_text.png");
    PlaceCancel(m_rcLayout.Height());
    m_cancel.SetText(LangText(L"IDS_CANCEL"));

    for (int id : {IDC_PROGRESS_TEXT1, IDC_PROGRESS_TEXT2})
        if (CWnd* text = GetDlgItem(id)) text->ShowWindow(SW_HIDE);
    m_strText1.Empty();
    m_strText2.Empty();

    m_bCancelled = FALSE;
    m_bar1.MoveWindow(0, 0, 0, 0);
    m_bar2.MoveWindow(0, 0, 0, 0);
    CreateBackBuffer();
    return TRUE;
}

void CProgressDlg::PlaceCancel(int bottom) {
    m_cancel.SetRect(CRect(kCancelLeft, bottom - kCancelBottomGap - kCancelHeight, kCancelRight,
                           bottom - kCancelBottomGap));
}

void CProgressDlg::CreateBackBuffer() {
    HBITMAP section = nullptr;
    // Top-down, as the screen reads it.
    CreateDIB32(m_rcLayout.Width(), -m_rcLayout.Height(), &section, nullptr);
    m_backBuffer.reset(section);
}

BOOL CProgressDlg::HoldsCapture() const { return m_hWnd && ::GetCapture() == m_hWnd; }

BOOL CProgressDlg::Show(int nCmdShow) {
    const BOOL wasVisible = ShowWindow(nCmdShow);
    if (wasVisible) {
        if (nCmdShow == SW_SHOW) NotifyModalState(FALSE);
        else if (nCmdShow == SW_HIDE) NotifyModalState(TRUE);
    }
    return wasVisible;
}

void CProgressDlg::NotifyModalState(BOOL bHidden) {
    if (!bHidden) {
        RouteModal(kMsgModalBegin, FALSE);
        if (m_hWnd) SetCapture();
    } else {
        RouteModal(kMsgModalEnd, FALSE);
        // Only its own: another window's capture is not this dialog's to end.
        if (HoldsCapture()) ::ReleaseCapture();
    }
}

void CProgressDlg::EnableCancel(BOOL bEnable) {
    m_cancel.SetVisible(bEnable);
    if (!bEnable) m_bCancelPressed = FALSE;
}

BOOL CProgressDlg::IsCancelEnabled() const { return m_cancel.IsVisible(); }

BOOL CProgressDlg::IsBarShown(BOOL bSecond) const {
    const CPvProgressCtrl& bar = bSecond ? m_bar2 : m_bar1;
    return bar.GetSafeHwnd() && (bar.GetStyle() & WS_VISIBLE) ? TRUE : FALSE;
}

void CProgressDlg::Repaint() {
    if (!m_hWnd) return;
    // At once: owners often run their next step before they pump any message.
    Invalidate(FALSE);
    UpdateWindow();
}

void CProgressDlg::SetPos(int nPos, BOOL bSecond) {
    int& stored = bSecond ? m_nPos2 : m_nPos1;
    if (stored == nPos) return;
    stored = nPos;
    (bSecond ? m_bar2 : m_bar1).SetPos(nPos);
    Repaint();
}

void CProgressDlg::SetText(LPCWSTR lpszText, BOOL bSecond) {
    if (!lpszText) return;
    CString& stored = bSecond ? m_strText2 : m_strText1;
    if (stored == lpszText) return;
    stored = lpszText;
    Repaint();
}

void CProgressDlg::ShowBar(BOOL bSecond, int nCmdShow) {
    CPvProgressCtrl& bar = bSecond ? m_bar2 : m_bar1;
    if (!bar.GetSafeHwnd()) return;
    bar.ShowWindow(nCmdShow);
    m_bCompact = TRUE;
    m_rcLayout.SetRect(0, 0, kLayoutWidth, kCompactHeight);
    // The window is 140 pixels high outside, so the button keeps its gap above the client's
    // bottom, not the layout's.
    PlaceCancel(kCompactHeight - m_nNonClientHeight);
    SetWindowPos(nullptr, 0, 0, kLayoutWidth, kCompactHeight, SWP_NOMOVE | SWP_NOZORDER);
    CenterWindow(m_pOwner);
    CreateBackBuffer();
    Invalidate(FALSE);
}

void CProgressDlg::OnPaint() {
    CPaintDC dc(this);
    if (IsWindowVisible() && IsWindowEnabled() && ::GetForegroundWindow() == m_hWnd) SetCapture();
    if (!m_backBuffer) {
        // No skin: an empty client area.
        CRect client;
        GetClientRect(&client);
        ::FillRect(dc.GetSafeHdc(), &client, ::GetSysColorBrush(COLOR_BTNFACE));
        return;
    }
    CDC memory;
    if (!memory.CreateCompatibleDC(&dc)) return;
    rf::SelectedObject buffer(memory.GetSafeHdc(), m_backBuffer.get());
    const int w = m_rcLayout.Width(), h = m_rcLayout.Height();
    // What the background does not cover stays dark rather than showing the last frame.
    memory.FillSolidRect(0, 0, w, h, RGB(0, 0, 0));
    m_background.Draw(memory.GetSafeHdc(), 0, 0, w, h, 0, 0, w, h);

    {
        rf::SelectedObject font(memory.GetSafeHdc(), m_font.GetSafeHandle());
        memory.SetTextColor(kTextColour);
        memory.SetBkMode(TRANSPARENT);
        const UINT format = DT_SINGLELINE | DT_LEFT | DT_END_ELLIPSIS | DT_NOPREFIX;
        CRect text1(kText1Rect), text2(kText2Rect);
        // In the compact layout the Cancel button sits beside text 2: the text ends before it.
        const CRect& cancel = m_cancel.GetRect();
        if (m_cancel.IsVisible() && !cancel.IsRectEmpty() && cancel.top < text2.bottom && cancel.bottom > text2.top &&
            cancel.left - kTextGap < text2.right)
            text2.right = cancel.left - kTextGap;
        ::DrawTextW(memory.GetSafeHdc(), m_strText1, m_strText1.GetLength(), &text1, format);
        ::DrawTextW(memory.GetSafeHdc(), m_strText2, m_strText2.GetLength(), &text2, format);
    }

    m_bar1.Draw(&memory, CPoint(kBar1Rect.left, kBar1Rect.top));
    if (m_bar2.GetSafeHwnd() && (m_bar2.GetStyle() & WS_VISIBLE))
        m_bar2.Draw(&memory, CPoint(kBar1Rect.left, kBar1Rect.top + kBarSpacing));
    m_cancel.Draw(&memory);

    dc.BitBlt(0, 0, w, h, &memory, 0, 0, SRCCOPY);
}

BOOL CProgressDlg::OnEraseBkgnd(CDC*) { return FALSE; }

void CProgressDlg::OnMouseMove(UINT nFlags, CPoint point) {
    if (m_cancel.SetState(m_cancel.HitTest(point) ? (m_bCancelPressed ? 2 : 1) : 0)) Invalidate(FALSE);
    CDialog::OnMouseMove(nFlags, point);
}

void CProgressDlg::OnLButtonDown(UINT nFlags, CPoint point) {
    if (m_cancel.HitTest(point)) {
        m_bCancelPressed = TRUE;
        if (m_cancel.SetState(2)) Invalidate(FALSE);
    }
    CDialog::OnLButtonDown(nFlags, point);
}

void CProgressDlg::OnLButtonUp(UINT nFlags, CPoint point) {
    // A click is a press and a release on the button: with the capture held, a press anywhere
    // in the module's windows comes here, and a drag ending over Cancel must not cancel the work.
    const BOOL pressed = m_bCancelPressed;
    m_bCancelPressed = FALSE;
    if (m_cancel.HitTest(point)) {
        if (m_cancel.SetState(1)) Invalidate(FALSE);
        if (pressed) OnCancel();
    }
    CDialog::OnLButtonUp(nFlags, point);
}

void CProgressDlg::OnCancel() {
    // Nothing cancels work that cannot be cancelled: ending the dialog would enable the main
    // panel and the host again while the work goes on.
    if (!m_cancel.IsVisible()) return;
    m_bCancelled = TRUE;
    if (m_pOwner && m_pOwner->GetSafeHwnd()) m_pOwner->PostMessage(WM_PROGRESS_CANCEL, 0, 0);
    RouteModal(kMsgModalEnd, FALSE);
    if (HoldsCapture()) ::ReleaseCapture();
    CDialog::OnCancel();
}
