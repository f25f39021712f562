#include "skin/PvProgressCtrl.h"

#include "skin/SkinFolder.h"

#include <shlwapi.h>

namespace {

// The size of the bars of the generic progress dialog, which paints them with Draw.
constexpr int kDrawSourceWidth = 434;
constexpr int kDrawSourceHeight = 24;

}  // namespace

IMPLEMENT_DYNAMIC(CPvProgressCtrl, CWnd)

BEGIN_MESSAGE_MAP(CPvProgressCtrl, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CPvProgressCtrl::~CPvProgressCtrl() {
    if (m_hWnd) DestroyWindow();
}

void CPvProgressCtrl::SetImage(int kind, LPCWSTR path) {
    if (kind == kBackground)
        m_background.Load(path);
    else if (kind == kUnit)
        m_unit.Load(path);
}

BOOL CPvProgressCtrl::Create(const RECT& rect, CWnd* pParentWnd) {
    m_rect = rect;
    if (!CWnd::CreateEx(0, nullptr, L"", WS_CHILD | WS_VISIBLE, rect, pParentWnd, 0)) return FALSE;
    if (m_background.IsLoaded() || m_unit.IsLoaded()) return TRUE;
    // Not the skin folder's usual fallbacks: only the InterOp folder or the one above the program.
    const CString folder = GetPanelSkinFolder();
    if (folder.IsEmpty() || !::PathIsDirectoryW(folder)) return FALSE;
    m_background.Load(folder + L"Common\\progress_bg.png");
    m_unit.Load(folder + L"Common\\progress_unit.png");
    return TRUE;
}

void CPvProgressCtrl::SetPos(int percent) {
    if (percent == m_nPos) return;
    if (percent < m_nPos) {
        // The parent repaints what lay under the longer bar it may have drawn itself.
        if (CWnd* parent = GetParent()) {
            parent->Invalidate(TRUE);
            parent->PostMessage(WM_PROGRESS_POS_DOWN, 0, 0);
        }
    }
    m_nPos = percent;
    if (m_hWnd) Invalidate(FALSE);
}

int CPvProgressCtrl::FilledWidth() const {
    const int w = m_rect.Width();
    const int filled = static_cast<int>(static_cast<double>(w) * m_nPos / 100.0);
    // A position outside 0 to 100 never paints beyond the bar.
    return filled < 0 ? 0 : (filled > w ? w : filled);
}

void CPvProgressCtrl::OnPaint() {
    CPaintDC dc(this);
    const int w = m_rect.Width(), h = m_rect.Height();
    // Unscaled: the unit image is cropped, so one as large as the bar fills it from the left.
    m_background.Draw(dc, 0, 0, w, h, 0, 0, w, h);
    const int filled = FilledWidth();
    m_unit.Draw(dc, 0, 0, filled, h, 0, 0, filled, h);
}

BOOL CPvProgressCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

void CPvProgressCtrl::Draw(CDC* pDC, POINT origin) {
    if (!pDC || !pDC->GetSafeHdc()) return;
    const HDC dc = pDC->GetSafeHdc();
    const int w = m_rect.Width(), h = m_rect.Height();
    const int filled = FilledWidth();
    m_background.Draw(dc, origin.x, origin.y, w, h, 0, 0, kDrawSourceWidth, kDrawSourceHeight);
    m_unit.Draw(dc, origin.x, origin.y, filled, h, 0, 0, filled, kDrawSourceHeight);
}
