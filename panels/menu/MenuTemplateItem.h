// CMenuTemplateItem: one tile of the template grid (CTemplateScroll): the template's picture
// fitted into at most 80 x 60 pixels centred in the 101 x 88 tile, its caption, its key, and the
// values the menu page caches on it.
#pragma once

#include <afxwin.h>

// Whether the preview dialog's modify-menu button is enabled for the template (the menu page's
// cache, read back with GetValue).
constexpr UINT TEMPLATE_PROP_MODIFIABLE = 8204;

class CMenuTemplateItem : public CObject {
    DECLARE_DYNAMIC(CMenuTemplateItem)
public:
    static constexpr int kTileWidth = 101;
    static constexpr int kTileHeight = 88;
    static constexpr int kTextChars = 260;
    static constexpr int kTextCount = 4;

    CMenuTemplateItem();
    ~CMenuTemplateItem() override;

    // A copy of picture stretched (HALFTONE) into a bitmap compatible with pDC of the fitted
    // size, black without a picture; the caller keeps its bitmap. FALSE without a surface.
    BOOL SetThumbnail(CDC* pDC, HBITMAP picture);
    HBITMAP GetThumbnailBitmap() const { return static_cast<HBITMAP>(m_thumbnail.GetSafeHandle()); }
    // Where the picture lies in tile coordinates.
    const CRect& GetThumbnailRect() const { return m_thumbRect; }
    // The place of a w x h picture in the tile (4 x 3 for a picture of no size).
    static CRect FitThumbnail(int width, int height);

    // 0 caption, 1 template key, 2 free, 3 the page's cache marker; other indexes do nothing.
    // Texts are cut to 259 characters; GetText writes a buffer of kTextChars.
    void SetText(int index, LPCWSTR text);
    void GetText(int index, LPWSTR buffer) const;
    LPCWSTR GetTextPtr(int index) const;

    // Only TEMPLATE_PROP_MODIFIABLE is kept; GetValue gives 0 for any other id.
    void SetValue(UINT id, int value);
    int GetValue(UINT id) const;
    void SetFlag(BOOL flag) { m_bFlag = flag; }
    BOOL GetFlag() const { return m_bFlag; }
    void SetVisible(BOOL visible) { m_bVisible = visible; }
    BOOL IsVisible() const { return m_bVisible; }
    // 0 normal, 1 hover, 2 pressed; TRUE when it changed.
    BOOL SetState(int state);
    int GetState() const { return m_nState; }

    // The caption (white, one line, centred, end ellipsis) and the thumbnail, unscaled, at the
    // tile's place.
    void Draw(CDC* pDC, const RECT& tile);

private:
    CBitmap m_thumbnail;
    CRect m_thumbRect;
    CFont m_font;
    WCHAR m_texts[kTextCount][kTextChars] = {};
    int m_nModifiable = 0;
    int m_nState = 0;
    BOOL m_bVisible = TRUE;
    BOOL m_bFlag = TRUE;
};
