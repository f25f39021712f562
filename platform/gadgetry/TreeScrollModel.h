// Range, position and thumb of the skinned scroll bar CGTreeScroll, along the bar's length.
// Offsets are pixels from the bar's start; the thumb runs over the track, which begins at the
// track start (the first arrow's length when the arrows sit at both ends). The outside position
// is the internal one (0 to the range length) minus the offset (the outside minimum, negated).
// Nothing here divides by a zero track or range: such a move leaves the position as it is.
#pragma once

#include <windows.h>

class CTreeScrollModel {
public:
    static constexpr int kMinThumbLength = 33;

    // Where the track begins, its length, and the length the thumb's share is taken of.
    void SetLengths(int trackStart, int trackLength, int thumbAreaLength);
    int GetTrackStart() const { return m_trackStart; }
    int GetTrackLength() const { return m_trackLength; }
    int GetThumbAreaLength() const { return m_thumbAreaLength; }

    // offset = -minimum, range length = |maximum - minimum|; the position then follows the thumb.
    void SetRange(int minimum, int maximum);
    // Internal range: 0 to the range length.
    void GetRange(int* minimum, int* maximum) const;
    int GetRangeLength() const { return m_rangeLength; }
    int GetOffset() const { return m_offset; }
    // FALSE (nothing changes) unless position + offset lies in the internal range; the thumb
    // follows unless it is being dragged.
    BOOL SetPos(int position);
    // The internal position clamped into the internal range, minus the offset.
    int GetPos() const;
    // Total and visible sizes: the thumb's share of the thumb area, never under 33 pixels.
    void SetPageSize(float total, float visible);
    float GetVisibleFraction() const { return m_fraction; }
    void SetLineStep(int step) { m_lineStep = step; }
    int GetLineStep() const { return m_lineStep; }
    // At least 1: what an arrow, a key or the wheel moves.
    int GetEffectiveLineStep() const { return m_lineStep > 0 ? m_lineStep : 1; }

    // The thumb: its length, where it starts (the dragged place during a drag) and ends.
    int GetThumbLength() const;
    int GetThumbStart() const { return m_dragging ? m_dragStart : m_thumbStart; }
    int GetThumbEnd() const { return GetThumbStart() + GetThumbLength(); }
    // Shown only while the visible fraction lies strictly between 0 and 1.
    BOOL IsThumbShown() const { return m_fraction > 0.0f && m_fraction < 1.0f; }
    // Places the thumb from the internal position (the bar's length changed, for example).
    void PlaceThumb();

    // Moves the position by delta (clamped into the range); the thumb follows.
    void Step(int delta);
    // A press on the track at `point`: the thumb moves one page toward it and the position
    // follows the thumb.
    void PageToward(int point);
    // A thumb drag: the thumb follows the mouse's travel along the bar, clamped to the track,
    // and the position follows; EndDrag leaves the thumb at the dragged place.
    void BeginDrag();
    void DragBy(int travel);
    void EndDrag();
    BOOL IsDragging() const { return m_dragging; }
    // The position from the thumb's place (the dragged one during a drag).
    void PositionFromThumb();

    // (thumb start - track start + 1) / (track length - thumb length), stored and returned;
    // arrow 0 or 1 first steps the position back or forward as a press on that arrow does.
    double GetThumbFraction(int pressedArrow);
    double GetLastThumbFraction() const { return m_thumbFraction; }

private:
    int ClampThumbStart(int start) const;

    int m_trackStart = 0;
    int m_trackLength = 0;
    int m_thumbAreaLength = 0;
    int m_rangeLength = 100;
    int m_internalMin = 0;
    int m_internalMax = 100;
    int m_offset = 0;
    int m_lineStep = 0;
    int m_position = 0;
    float m_fraction = 0.0f;
    float m_total = 0.0f;
    float m_visible = 0.0f;
    double m_thumbFraction = 0.0;
    int m_thumbStart = 0;
    BOOL m_dragging = FALSE;
    int m_dragStart = 0;
};
