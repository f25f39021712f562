// CLibrarySlider: the vertical slider of the template library, shared by the topic bar (CMtScroll)
// and the template grid (CTemplateScroll). It lies in the rightmost 16 pixels of its view: a spin
// button in the top 14 pixels, one in the bottom 14 and the track between them. The thumb's
// height and place stand for the part of the content in view; the scroll offset follows from the
// thumb's place. All quantities are whole pixels and every division truncates, so the owner's
// geometry is reproducible to the pixel.
//
// The owning list forwards its mouse handling here first and deals with its own items when the
// slider did not take the point; it keeps one pressed part for both (kPartItem for its items).
#pragma once

#include "skin/NoButton.h"
#include "skin/StripImage.h"

#include <afxwin.h>

// The skin folder of the library's images, with a trailing backslash: the InterOp "SkinFolder"
// when that folder exists, else "Skinpack\" one level above the host program's folder; empty when
// neither exists.
CString GetLibrarySkinFolder();

class CLibrarySlider {
public:
    // Pressed parts (and the hover code of a topic row).
    enum Part { kPartNone = 0, kPartTrack = 4097, kPartSpinUp = 8194, kPartSpinDown = 8195, kPartThumb = 8198,
                kPartItem = 12289 };
    static constexpr int kColumnWidth = 16;
    static constexpr int kSpinHeight = 14;
    // The thumb is drawn only from this height.
    static constexpr int kMinDrawnThumb = 6;

    CLibrarySlider();
    virtual ~CLibrarySlider();
    CLibrarySlider(const CLibrarySlider&) = delete;
    CLibrarySlider& operator=(const CLibrarySlider&) = delete;

    // The track, thumb and spin-button images from the skin folder (trailing backslash); each
    // read once.
    void LoadImages(const CString& folder);

    // A new view: track and spin buttons placed in its right column, the thumb moved into it.
    // The content height is not touched: SetContentHeight follows.
    void Place(const RECT& view);
    // The content height H: with H above the view's height a thumb of track x view / H whose top
    // follows the scroll offset (pulled back to the track's bottom when it would pass it); else no
    // thumb and offset 0.
    void SetContentHeight(int height);
    // The thumb's top clamped to the track; the scroll offset follows. FALSE (nothing moved) while
    // there is no thumb.
    BOOL SetThumbTop(int y);
    // No thumb, offset 0, content height 0.
    void Reset();

    int GetThumbTop() const { return m_thumb.top; }
    int GetScrollOffset() const { return m_nScrollOffset; }
    int GetContentHeight() const { return m_nContentHeight; }
    const CRect& GetView() const { return m_view; }
    const CRect& GetTrackRect() const { return m_track; }
    const CRect& GetThumbRect() const { return m_thumb; }
    const CNoButton& GetSpinUp() const { return m_spinUp; }
    const CNoButton& GetSpinDown() const { return m_spinDown; }
    int GetThumbState() const { return m_nThumbState; }

    int GetPressedPart() const { return m_nPressedPart; }
    void SetPressedPart(int part) { m_nPressedPart = part; }

    // A press: TRUE when it fell on a spin button, the thumb or the track (which then is the
    // pressed part; a press on the track pages by the thumb's height). *changed is set when
    // something visible changed.
    BOOL OnLButtonDown(POINT point, BOOL* changed);
    // A move while a spin button or the thumb is pressed: the button shows pressed while the
    // pointer is over it; the thumb follows the pointer. TRUE when something visible changed.
    BOOL TrackPressed(POINT point);
    // A move with nothing pressed: spin buttons and thumb show hover under the pointer, normal
    // elsewhere. TRUE when something visible changed.
    BOOL Hover(POINT point);
    // A release: TRUE when it fell on a spin button or the thumb, which show hover; a spin button
    // that was the pressed part steps the thumb by one pixel. A pressed button or thumb released
    // elsewhere goes back to normal. *changed as for a press.
    BOOL OnLButtonUp(POINT point, BOOL* changed);
    // Spin buttons and thumb normal, no pressed part. TRUE when something visible changed.
    BOOL ResetHover();

    // Track, spin buttons, thumb.
    void Draw(CDC* pDC);

private:
    BOOL SetThumbState(int state);
    void DrawTrack(HDC dc) const;
    void DrawThumb(HDC dc) const;

    CNoButton m_spinUp;
    CNoButton m_spinDown;
    CStripImage m_trackImage;
    CStripImage m_thumbImage;
    CRect m_view;
    CRect m_track;
    CRect m_thumb;
    int m_nThumbState = 0;
    int m_nPressedPart = kPartNone;
    int m_nDragOffset = 0;
    int m_nScrollOffset = 0;
    int m_nContentHeight = 0;
};
