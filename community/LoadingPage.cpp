/*
 * Plays a looping wait animation in a child window, driven by a timer. Each tick advances the
 * frame index, picks that frame's bitmap and invalidates the animation's place; the paint handler
 * then redraws the background and the frame through a memory buffer. The rectangle read from the
 * layout supplies the frame's size, while its position is worked out afresh from the client area
 * at every paint.
 */
#include "community/LoadingPage.h"

#include "platform/gadgetry/Painting.h"
#include "platform/skinplan/Skinplan.h"
#include "skin/BitmapExtras.h"

IMPLEMENT_DYNAMIC(CLoadingPage, CGNewBaseWnd)

BEGIN_MESSAGE_MAP(CLoadingPage, CGNewBaseWnd)
    ON_WM_PAINT()
    ON_WM_TIMER()
END_MESSAGE_MAP()

namespace {

const wchar_t kLayoutName[] = L"skin_Loading_Page.xml";

}  // namespace

CLoadingPage::CLoadingPage(CWnd* pParent, CSkinplan* pParentLayout, const RECT* pRect)
    : CGNewBaseWnd(pParentLayout, kLayoutName, pParent, kWindowId, pRect, TRUE, 0,
                   WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0) {
    if (!m_hWnd) return;
    if (CSkinplan* layout = GetLayout()) {
        for (int i = 0; i < kFrameCount; ++i) {
            CString tag;
            tag.Format(L"IDC_WAIT_%d", i + 1);
            if (FAILED(layout->LoadImageTag(tag, m_hFrames[i]))) m_hFrames[i] = nullptr;
        }
        RECT rect = {};
        if (SUCCEEDED(layout->GetRectTag(L"IDC_ICON_ANIMATION", rect))) m_rcAnimation = rect;
    }
    m_hCurrentFrame = m_hFrames[0];
    SetTimer(kFrameTimerId, kFrameMs, nullptr);
}

CLoadingPage::~CLoadingPage() {
    if (m_hWnd) {
        KillTimer(kFrameTimerId);
        DestroyCtrls();
        DestroyWindow();
    }
}

void CLoadingPage::Animate(BOOL bOn) {
    if (!m_hWnd) return;
    // The running timer is stopped in both cases. The frame index is kept, so a restart continues
    // from the frame last shown.
    KillTimer(kFrameTimerId);
    if (bOn) SetTimer(kFrameTimerId, kFrameMs, nullptr);
}

void CLoadingPage::DrawFrame(HDC target, const RECT& place, HBITMAP frame) {
    if (frame)
        TransparentBltKeyed(target, place.left, place.top, place.right - place.left, place.bottom - place.top, frame,
                            0, 0, kFrameKey);
}

void CLoadingPage::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    if (client.IsRectEmpty()) return;
    rf::gadgetry::PaintBuffered(dc.GetSafeHdc(), client, [&](HDC memory) {
        PaintView(CDC::FromHandle(memory), TRUE, 0);
        // Stored so that the next tick invalidates the place this paint really drew to.
        m_rcAnimation = CentredAnimationRect();
        DrawFrame(memory, m_rcAnimation, m_hCurrentFrame);
    });
}

CRect CLoadingPage::CentredAnimationRect() const {
    CRect client;
    GetClientRect(&client);
    CRect rect = m_rcAnimation;
    // With a 400 by 300 client area and a 40 by 40 rectangle at (10, 10), the offsets are 170 and
    // 120, giving (180, 130). A rectangle already centred moves by 0.
    rect.OffsetRect((client.Width() - rect.Width()) / 2 - rect.left, (client.Height() - rect.Height()) / 2 - rect.top);
    return rect;
}

void CLoadingPage::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == kFrameTimerId) {
        m_nFrame = m_nFrame >= kFrameCount - 1 ? 0 : m_nFrame + 1;
        m_hCurrentFrame = m_hFrames[m_nFrame];
        InvalidateRect(&m_rcAnimation, TRUE);
        // A page resized since its last paint draws the frame elsewhere: that place too.
        const CRect next = CentredAnimationRect();
        if (next != m_rcAnimation) InvalidateRect(&next, TRUE);
    }
    CGNewBaseWnd::OnTimer(nIDEvent);
}
