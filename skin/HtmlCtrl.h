// CHtmlCtrl: the HTML view as an ordinary borderless child control at a rectangle of a layout,
// without the browser's own border, drop target or right-button activation, and with the keys
// kept from the browser. The owner creates it with new and deletes it: destroying its window
// leaves the object alive.
#pragma once

#include <afxhtml.h>

class CHtmlCtrl : public CHtmlView {
    DECLARE_DYNAMIC(CHtmlCtrl)
public:
    CHtmlCtrl();
    ~CHtmlCtrl() override;

    // The hidden child window (id AFX_IDW_PANE_FIRST) with the browser's 2-pixel border pushed
    // outside it; bNoBorder also strips the frame styles. The view's creation result.
    BOOL CreateCtrl(const RECT& rect, CWnd* pParent, BOOL bNoBorder);

    // FALSE for the keyboard, menu and cursor messages the browser must not translate; the
    // view's pre-translation for the rest.
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void PostNcDestroy() override;

    // A right-button press neither activates nor reaches the browser; others get the default.
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);

    DECLARE_MESSAGE_MAP()
};
