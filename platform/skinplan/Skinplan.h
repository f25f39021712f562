// CSkinplan: one layout XML of the skin folder, laid out in a rectangle inside a parent view and
// painted from its images. Every skinned window owns one; docs/skin-format.md gives the format.
//
// Contract shared by every operation: HRESULTs, negative on failure, nothing throws. A layout
// whose file is missing or malformed is empty: GetViewTag answers null and every other
// operation except LoadImageW fails. Out-parameters are written only on success. Tags, image
// bitmaps and the background bitmap handed out stay owned by the layout and live as long as it
// does. Rectangles are RECTs (a CRect binds to them); the view's rectangle is in the parent
// window's client coordinates, every other tag's is view-local.
#pragma once

#include "platform/skinplan/SkinTags.h"

#include <windows.h>

#include <memory>

class CSkinplan {
public:
    // skinFolder: the folder images are taken from (a trailing backslash is optional).
    // parentView: the view this one lies in (its layout must outlive this one), or null.
    // rect: the rectangle to lay out in, or null (see RefreshLayout).
    CSkinplan(LPCWSTR skinFolder, LPCWSTR layoutPath, ViewTag* parentView, const RECT* rect);
    ~CSkinplan();
    CSkinplan(const CSkinplan&) = delete;
    CSkinplan& operator=(const CSkinplan&) = delete;

    ViewTag* GetViewTag() const;

    // The tag of a name (without regard to case; the first in document order), the view's
    // own name included.
    HRESULT QueryTag(LPCWSTR name, BaseTag** tag) const;
    // The pixel rectangle of any named tag with a placement (rectangles, controls, images
    // drawn into the background, the view).
    HRESULT GetRectTag(LPCWSTR name, RECT& rect) const;
    HRESULT GetViewRect(RECT& rect) const;
    // The view's background bitmap (owned by the layout; the same handle while the view's
    // size is unchanged). viewState is always 0.
    HRESULT GetViewBKImage(int viewState, HBITMAP& bitmap);
    // The bitmap of an image tag of this layout or, failing that, of the parent view chain.
    // A leading '@' is allowed. Owned by the layout that holds the tag.
    HRESULT LoadImageTag(LPCWSTR name, HBITMAP& bitmap) const;
    // A new bitmap (owned by the caller) from an image file: a path relative to the skin
    // folder (it may not leave it) or a full path. The second form takes the part
    // (x, y, cx, cy), clipped to the image; an empty part fails. flags: 0.
    HRESULT LoadImageW(LPCWSTR path, HBITMAP& bitmap, int flags) const;
    HRESULT LoadImageW(LPCWSTR path, int x, int y, int cx, int cy, HBITMAP& bitmap, int flags) const;

    // Lays the view out. The enclosing rectangle is (x, y, x + width, y + height) when all four
    // values are given, else rect, else the parent view's rectangle, else (0, 0) and the view's
    // own pixel width and height. redraw nonzero renders the background now; zero leaves it to
    // the next call that needs it.
    HRESULT RefreshLayout(const RECT* rect, float* x, float* y, float* width, float* height, int redraw);
    // Paints the background of the last RefreshLayout at the DC's origin (rect is not laid out
    // again) and/or hands out the background bitmap. painted is 1 when there is a background.
    // viewState and flags: 0.
    HRESULT SDPaintView(HDC dc, const RECT* rect, int viewState, HBITMAP* bitmap, int* painted, int flags);
    // The same for a framework DC object (a CDC* or a CPaintDC*): anything with GetSafeHdc.
    template <class Dc>
    HRESULT SDPaintView(Dc* dc, const RECT* rect, int viewState, HBITMAP* bitmap, int* painted, int flags) {
        return SDPaintView(dc ? dc->GetSafeHdc() : HDC(nullptr), rect, viewState, bitmap, painted, flags);
    }
    // Draws an image (this layout or the parent chain) into a named rectangle of the background
    // and keeps the pair, so every later rendering repeats it. bitmap: the background.
    HRESULT SDPaint(LPCWSTR rectName, LPCWSTR imageName, HBITMAP& bitmap);
    // Chooses the attributes "NAME.<code>" over "NAME" (e.g. text.DEU) and lays the view out
    // again; an empty code goes back to the plain attributes. Codes: up to 15 letters, digits,
    // '-' and '_'.
    HRESULT SetLangRef(LPCWSTR languageCode);

    // For the control library: an attribute of a tag of this layout in the chosen language
    // (the text stays valid until the next SetLangRef or the layout's end).
    HRESULT GetTagAttribute(const BaseTag* tag, LPCWSTR attribute, LPCWSTR* value) const;
    // Changes whenever the background's pixels are drawn again: cuts of it are stale then.
    UINT GetBackgroundStamp() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
