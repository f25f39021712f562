/*
 * Decides what stands behind a page area of the room: an area from the factory of the registered
 * page set, or an HTML view when there is none. The registered pointer is kept as given and read
 * at each call, so the set must outlive its use.
 */
#include "community/QSPageArea.h"

#include "community/QSMHtmlCtrl.h"

namespace {

class HtmlPageArea : public QSPageArea {
public:
    HtmlPageArea() : m_view(FALSE) {}
    BOOL Create(const RECT& rect, CWnd* pParent) override { return m_view.CreateView(rect, pParent, TRUE); }
    void Navigate(LPCWSTR lpszUrl, DWORD dwFlags) override {
        // Before CreateView has made the window there is no browser to navigate, so the request is
        // dropped.
        if (m_view.GetSafeHwnd()) m_view.NavigatePage(lpszUrl, dwFlags);
    }
    BOOL IsComplete() const override { return m_view.GetSafeHwnd() && m_view.GetReadyState() == READYSTATE_COMPLETE; }
    BOOL HasNavigateError() const override { return m_view.HasNavigateError(); }
    CWnd* Window() override { return m_view.GetSafeHwnd() ? &m_view : nullptr; }

private:
    CQSMHtmlCtrl m_view;
};

const QSRoomPages kModulePages;
const QSRoomPages* g_pRoomPages = nullptr;

}  // namespace

void SetQSRoomPages(const QSRoomPages* pages) { g_pRoomPages = pages; }

const QSRoomPages& CurrentQSRoomPages() { return g_pRoomPages ? *g_pRoomPages : kModulePages; }

std::unique_ptr<QSPageArea> MakeQSPageArea() {
    const QSRoomPages& pages = CurrentQSRoomPages();
    if (pages.makeArea) return pages.makeArea();
    return std::make_unique<HtmlPageArea>();
}
