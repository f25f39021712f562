// QSPageArea: what the community room uses of one of its four page areas (create, navigate,
// ready state, error flag, move, show). The module's areas are CQSMHtmlCtrl views; Wine has no
// HTML engine, so tests put recording areas in their place through SetQSRoomPages.
// QSBannerSource: the banner addresses the room rotates. The module has none: its addresses are
// empty and the room shows its placeholders. docs/community-room.md.
#pragma once

#include <afxwin.h>

#include <functional>
#include <memory>

class QSPageArea {
public:
    virtual ~QSPageArea() = default;
    // A child of pParent without border at rect; FALSE when it could not be made.
    virtual BOOL Create(const RECT& rect, CWnd* pParent) = 0;
    // An empty address is not navigated and clears nothing.
    virtual void Navigate(LPCWSTR lpszUrl, DWORD dwFlags) = 0;
    // The document's ready state is READYSTATE_COMPLETE.
    virtual BOOL IsComplete() const = 0;
    virtual BOOL HasNavigateError() const = 0;
    // The area's window (null before Create): moves, shows and regions go to it; the lParam of
    // 0x2F0C names it.
    virtual CWnd* Window() = 0;
};

class QSBannerSource {
public:
    virtual ~QSBannerSource() = default;
    virtual int GetCount() const = 0;
    // The address at 0 .. GetCount() - 1.
    virtual CString GetUrl(int index) const = 0;
    // The start addresses of the commercial and the signed-out information areas.
    virtual CString GetStartUrl() const = 0;
    virtual CString GetSignedOutStartUrl() const = 0;
};

struct QSRoomPages {
    // Makes each of the four areas; empty: CQSMHtmlCtrl views.
    std::function<std::unique_ptr<QSPageArea>()> makeArea;
    // Not owned; null: no banners.
    const QSBannerSource* banners = nullptr;
};

// The pages rooms made from now on use; null: the module's (HTML views, no banners). Not owned.
void SetQSRoomPages(const QSRoomPages* pages);
const QSRoomPages& CurrentQSRoomPages();
std::unique_ptr<QSPageArea> MakeQSPageArea();
