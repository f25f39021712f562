// CLibToolTipWnd: the community room's template tooltip, a layered pop-up ("qsm_tooltips.xml")
// beside the list item under the mouse: the template's title, type and download count, five
// stars for its rating and a link to its page on the service's site. The room fills, places,
// shows and hides it; it keeps its texts between showings.
#pragma once

#include "skin/LayerBaseWnd.h"

class CGStatic;

class CLibToolTipWnd : public CGLayerBaseWnd {
    DECLARE_DYNAMIC(CLibToolTipWnd)
public:
    static constexpr int kStarCount = 5;
    // What a star shows (GetStarState); kStarNone before any image was set on it.
    enum StarState { kStarNone = -1, kStarEmpty = 0, kStarHalf = 1, kStarFull = 2 };

    // The layout "qsm_tooltips.xml" in the room's rectangle; the room passes 0 as id and as
    // colour key (black is see-through) and TRUE to create the controls.
    CLibToolTipWnd(CSkinplan* pParentLayout, CWnd* pOwner, UINT nID, const RECT* pRect, BOOL bCreateCtrls,
                   UINT nClassStyle, COLORREF crColorKey);
    ~CLibToolTipWnd() override;

    void SetTitle(const CString& title);
    void SetTypeText(const CString& text);
    // The page the link opens; only an absolute http or https address is ever opened.
    void SetLinkUrl(const CString& url);
    // Writes the count line only when n differs from the count written last (0 at first, so a
    // first 0 leaves the layout's text).
    void SetDownloadCount(int n);
    // 0 to 5 (anything else changes nothing): whole stars full, a half star when the rating
    // rounds up past them, the rest empty.
    void SetRating(float rating);
    // The type line from a template kind: 0 title templates, 1 to 3 the picture-in-picture
    // types, 4 particles, anything else empty.
    void SetKindCaption(int kind);

    const CString& GetLinkUrl() const { return m_strLinkUrl; }
    float GetRating() const { return m_fRating; }
    StarState GetStarState(int star) const;

protected:
    afx_msg void OnOpenLink();
    DECLARE_MESSAGE_MAP()

private:
    void ShowStar(int star, StarState state);

    CGStatic* m_pTitle = nullptr;
    CGStatic* m_pType = nullptr;
    CGStatic* m_pCount = nullptr;
    CString m_strLinkUrl;
    int m_nLastCount = 0;
    float m_fRating = 0.0f;
    HBITMAP m_starImages[3] = {};   // empty, half, full; owned by the layout
    CGStatic* m_pStars[kStarCount] = {};
    StarState m_starStates[kStarCount] = {kStarNone, kStarNone, kStarNone, kStarNone, kStarNone};
    CFont m_font;   // the three lines' copy of the UI font
};
