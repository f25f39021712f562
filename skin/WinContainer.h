// CWinContainer: a plain child window that stands in a page for a named view (the display
// panel's "DisplayWindow", into which the authoring engine renders the live menu preview). It
// paints a background colour and, when given one, a bitmap fitted with its aspect ratio kept,
// carries a tooltip, and reports left-button clicks to its owner window as a text command
// "SkinNotify://<first name>/<second name>/<code>,0,0/" sent with WM_SKIN_NOTIFY.
#pragma once

#include "platform/base/Unique.h"

#include <afxcmn.h>
#include <afxwin.h>

// Sent to the owner window: wParam the notification text (valid until the next notification),
// lParam 0.
constexpr UINT WM_SKIN_NOTIFY = WM_USER + 1024;
// The codes of the text.
constexpr long kSkinNotifyButtonUp = 1075;
constexpr long kSkinNotifyDoubleClick = 1083;

class CWinContainer : public CWnd {
    DECLARE_DYNAMIC(CWinContainer)
public:
    // Makes the window at once, hidden, as a child of owner at rect (owner client coordinates)
    // with the id; owner also receives the notifications. firstName may be null.
    CWinContainer(LPCWSTR firstName, LPCWSTR secondName, HWND owner, const RECT* rect, UINT id);
    CWinContainer(LPCWSTR firstName, LPCWSTR secondName, CWnd* owner, const RECT& rect, UINT id);
    ~CWinContainer() override;

    // (Re)creates the window at the stored placement under the owner given to the constructor
    // (the argument is not used), on top of its siblings, hidden, with its tooltip. FALSE when the
    // window cannot be made.
    BOOL Create(CWnd* unused);
    // Background back to black, bitmap freed, tooltip and window destroyed.
    void Destroy();
    HWND GetHwnd() const { return m_hWnd; }

    // Keeps a screen-compatible copy of bitmap (the caller keeps its own); null frees the copy.
    // FALSE when a bitmap was given and no copy could be made.
    BOOL SetBitmap(HBITMAP bitmap);
    BOOL SetBkColor(COLORREF colour);
    // The tooltip's one tool's text.
    void SetTooltipText(LPCWSTR text);
    // Stores the placement and moves the window on top of its siblings with SetWindowPos flags.
    void Move(int x, int y, int cx, int cy, UINT flags);

    // Each S_OK (E_POINTER for a null out value).
    HRESULT IsEnabled(BOOL* enabled) const;
    HRESULT Enable(BOOL enable);
    HRESULT IsVisible(BOOL* visible) const;
    HRESULT Show(BOOL show);

    // Copies the names into the buffers, at most count - 1 characters and always terminated;
    // nothing into a null buffer or one of count 0.
    void GetNames(LPWSTR firstName, UINT firstCount, LPWSTR secondName, UINT secondCount) const;

    // A screen-compatible copy of source and its size; null (size untouched) when source has no
    // size or cannot be copied.
    static HBITMAP CopyBitmap(HBITMAP source, SIZE* size);

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    void Notify(long code);
    // The tooltip's one tool: the window's rectangle (0, 0, width, height), id 0.
    void FillTool(TTTOOLINFOW& tool) const;

    UINT m_nId;
    CString m_firstName;
    CString m_secondName;
    CString m_notifyText;
    HWND m_hOwner;
    rf::UniqueBitmap m_bitmap;
    COLORREF m_bkColor = RGB(0, 0, 0);
    int m_x = 0;
    int m_y = 0;
    int m_cx = 0;
    int m_cy = 0;
    int m_bitmapWidth = 0;
    int m_bitmapHeight = 0;
    CToolTipCtrl m_tooltip;
};
