// CMediaPreviewWnd: the child window of the menu preview dialog in which the media component
// plays one moving preview. It draws nothing itself; it relays the component's
// WM_MEDIAPREVIEW_EVENT to its parent and keeps Escape and Enter aimed at it from the dialog.
#pragma once

#include <afxwin.h>

class CMediaPreviewWnd : public CWnd {
    DECLARE_DYNAMIC(CMediaPreviewWnd)
public:
    CMediaPreviewWnd() = default;
    ~CMediaPreviewWnd() override;

    // A hidden child (WS_CHILD only) of parent at rect, in the parent's client coordinates.
    BOOL CreatePreview(CWnd* parent, const RECT& rect);
    const CRect& GetPlacement() const { return m_placement; }

    void PreSubclassWindow() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    afx_msg LRESULT OnMediaEvent(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    CRect m_placement;
};
