// CMenuPreviewDlg: the borderless modal dialog that shows a menu template before it is applied:
// its root menu and its titles/chapters menu side by side, as still pictures or as moving
// previews the media component plays (CMediaPreviewWnd), the engine's current page framed. It
// returns the choice: IDOK (1) apply, kResultApplyAll (12), kResultModify (13), IDCANCEL (2).
// The caller decides which buttons are enabled and what the choice does; the media objects are
// lent by the caller, which releases them after the run.
#pragma once

#include "core/MediaInfo.h"
#include "skin/MediaPreviewWnd.h"
#include "skin/PvButton.h"
#include "skin/StripImage.h"

#include <afxcmn.h>
#include <afxwin.h>

class CMenuPreviewDlg : public CDialog {
    DECLARE_DYNAMIC(CMenuPreviewDlg)
public:
    static constexpr UINT PREVIEW_BUTTON_APPLY = 8202;
    static constexpr UINT PREVIEW_BUTTON_MODIFY = 8204;
    static constexpr UINT PREVIEW_PAGE_ROOT = 49153;
    static constexpr UINT PREVIEW_PAGE_TITLES = 49154;
    static constexpr int kResultApplyAll = 12;
    static constexpr int kResultModify = 13;
    static constexpr int kWidth = 452;
    static constexpr int kHeight = 297;
    static constexpr COLORREF kFillColour = RGB(0x32, 0x35, 0x3A);
    static constexpr COLORREF kFrameColour = RGB(0xFD, 0x7A, 0x15);
    static constexpr COLORREF kButtonTextColour = 0x454442;

    // For the progress dialogs' resource 312; nothing is shown.
    explicit CMenuPreviewDlg(CWnd* parent);
    ~CMenuPreviewDlg() override;
    CMenuPreviewDlg(const CMenuPreviewDlg&) = delete;
    CMenuPreviewDlg& operator=(const CMenuPreviewDlg&) = delete;

    // PREVIEW_BUTTON_APPLY or PREVIEW_BUTTON_MODIFY; other ids are ignored. Before or during the run.
    void EnableButton(UINT id, BOOL enable);
    // A 192-pixel-wide copy of picture (the caller keeps its bitmap); the first per page counts.
    void SetPageThumbnail(UINT page, HBITMAP picture);
    // Keeps the page's first media object and opens path on it with the value.
    void SetPageVideo(UINT page, LPCWSTR path, int value, IMediaPlayObject* media);
    void OffsetPosition(int x, int y);
    void SetCurrentPage(UINT page);

    const CRect& GetDialogRect() const { return m_dialogRect; }
    const CRect& GetPageRect(UINT page) const { return page == PREVIEW_PAGE_TITLES ? m_titlesRect : m_rootRect; }
    HBITMAP GetPageBitmap(UINT page) const;
    UINT GetCurrentPage() const { return m_nCurrentPage; }
    CMediaPreviewWnd& GetPreviewWindow(UINT page) { return page == PREVIEW_PAGE_TITLES ? m_titlesWnd : m_rootWnd; }
    // The five buttons: 0 close, 1 apply to all, 2 modify, 3 apply, 4 cancel.
    CPvButton& GetButton(int index) { return m_buttons[index]; }
    BOOL HasButtons() const { return m_bButtonsMade; }
    BOOL IsApplyEnabled() const { return m_bApplyEnabled; }

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void PreSubclassWindow() override;
    BOOL OnInitDialog() override;
    // Enter ends nothing while the apply button is disabled.
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    afx_msg void OnPaint();
    afx_msg void OnDestroy();
    afx_msg LRESULT OnMediaEvent(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // Both page rectangles for a picture's shape (16:9 unless height x 16 >= width x 11).
    void PlacePages(bool fourByThree);
    void PaintPage(CDC& dc, UINT page);
    bool BothPagesPlay() const { return m_pRootMedia && m_pTitlesMedia; }

    CWnd* m_pParent;
    CMediaPreviewWnd m_rootWnd;
    CMediaPreviewWnd m_titlesWnd;
    CPvButton m_buttons[5];
    CToolTipCtrl m_tooltip;
    IMediaPlayObject* m_pRootMedia = nullptr;    // lent
    IMediaPlayObject* m_pTitlesMedia = nullptr;  // lent
    CStripImage m_background;
    CBitmap m_rootBitmap;
    CBitmap m_titlesBitmap;
    CFont m_font;
    CRect m_dialogRect{0, 0, kWidth, kHeight};
    CRect m_rootRect;
    CRect m_titlesRect;
    UINT m_nCurrentPage = 0;
    CString m_rootCaption;
    CString m_titlesCaption;
    BOOL m_bApplyEnabled = TRUE;
    BOOL m_bModifyEnabled = TRUE;
    BOOL m_bButtonsMade = FALSE;
    BOOL m_bTooltip = FALSE;
};
