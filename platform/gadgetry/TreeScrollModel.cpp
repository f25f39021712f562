/*
 * Keeps a scroll position and a thumb place in step, in both directions. PlaceThumb derives the
 * thumb from the position and PositionFromThumb does the reverse. SetPos, Step and SetLengths let
 * the position lead; SetRange, PageToward and the drag methods let the thumb lead. During a drag
 * GetThumbStart reports m_dragStart, while m_thumbStart stays as the fixed base until EndDrag.
 * SetPageSize stores sizes without moving either, so PlaceThumb must follow if the thumb is to
 * match.
 */
#include "platform/gadgetry/TreeScrollModel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

void CTreeScrollModel::SetLengths(int trackStart, int trackLength, int thumbAreaLength) {
    m_trackStart = std::max(0, trackStart);
    m_trackLength = std::max(0, trackLength);
    m_thumbAreaLength = std::max(0, thumbAreaLength);
    PlaceThumb();
}

void CTreeScrollModel::SetRange(int minimum, int maximum) {
    // SetRange(-50, 150) gives offset 50 and range length 200, so outside -50 is internal 0.
    m_offset = -minimum;
    const long long length = std::llabs(static_cast<long long>(maximum) - minimum);
    m_rangeLength = m_internalMax = static_cast<int>(std::min<long long>(length, INT_MAX));
    m_internalMin = 0;
    PositionFromThumb();
}

void CTreeScrollModel::GetRange(int* minimum, int* maximum) const {
    if (minimum) *minimum = m_internalMin;
    if (maximum) *maximum = m_internalMax;
}

BOOL CTreeScrollModel::SetPos(int position) {
    // Added as long long, so extreme positions are refused instead of wrapping round.
    const long long internal = static_cast<long long>(position) + m_offset;
    if (internal < m_internalMin || internal > m_internalMax) return FALSE;
    m_position = static_cast<int>(internal);
    if (!m_dragging) PlaceThumb();
    return TRUE;
}

int CTreeScrollModel::GetPos() const {
    // The clamp is needed because PositionFromThumb may store a position outside the internal
    // range.
    return std::clamp(m_position, m_internalMin, m_internalMax) - m_offset;
}

void CTreeScrollModel::SetPageSize(float total, float visible) {
    m_total = total;
    m_visible = visible;
    if (total == 0.0f) {
        m_fraction = 0.0f;
        return;
    }
    // For a thumb area of 200, a share of 0.1 would be 20 pixels, so it is raised to 33 / 200 =
    // 0.165. In an area shorter than 33 the share exceeds 1, which hides the thumb.
    m_fraction = std::min(visible / total, 1.0f);
    if (m_thumbAreaLength > 0 && m_thumbAreaLength * m_fraction < kMinThumbLength)
        m_fraction = static_cast<float>(kMinThumbLength) / m_thumbAreaLength;
}

int CTreeScrollModel::GetThumbLength() const {
    return static_cast<int>(std::floor(m_thumbAreaLength * static_cast<double>(m_fraction) + 0.5));
}

int CTreeScrollModel::ClampThumbStart(int start) const {
    const int last = m_trackStart + m_trackLength - GetThumbLength();
    // The track start wins when the thumb is longer than the track.
    return std::max(std::min(start, last), m_trackStart);
}

void CTreeScrollModel::PlaceThumb() {
    const int length = GetThumbLength();
    double start = m_trackStart;
    if (m_rangeLength != 0 && m_rangeLength != m_visible) {
        // A thumb held at the minimum is longer than its true share, so positions 0 to range -
        // visible are spread over track - 33. With track 233, range 1000 and visible 100, position
        // 450 puts it 100 pixels in.
        if (length == kMinThumbLength)
            start += std::floor(m_position * (static_cast<double>(m_trackLength - kMinThumbLength) /
                                                   (m_rangeLength - static_cast<double>(m_visible))) +
                                0.5);
        else
            start += std::floor(m_position * (static_cast<double>(m_trackLength) / m_rangeLength) + 0.5);
    }
    const int end = m_trackStart + m_trackLength;
    // With track 200, range 1000 and thumb 50, position 900 asks for 180 and gets 150; the
    // position then becomes 750.
    if (start + length > end) start = end - length;
    m_thumbStart = static_cast<int>(start);
    // At the second arrow the thumb decides: the position is where the thumb can go.
    if (m_thumbStart + length >= end) PositionFromThumb();
}

void CTreeScrollModel::PositionFromThumb() {
    // Inverts the two scalings of PlaceThumb; a change to one must be made in both.
    const bool minimum = GetThumbLength() == kMinThumbLength;
    const double track = minimum ? m_trackLength - kMinThumbLength : m_trackLength;
    const double range = minimum ? m_rangeLength - static_cast<double>(m_visible) : m_rangeLength;
    if (track == 0.0) return;   // nothing to divide by: the position stays
    const double place = (GetThumbStart() - m_trackStart) / track * range;
    if (!std::isfinite(place)) return;
    // Clamped before the cast, since converting a double beyond int's range is undefined.
    m_position = static_cast<int>(std::clamp(place, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

void CTreeScrollModel::Step(int delta) {
    const long long internal = std::clamp(static_cast<long long>(m_position) + delta,
                                          static_cast<long long>(m_internalMin), static_cast<long long>(m_internalMax));
    // SetPos expects an outside position and adds the offset back.
    SetPos(static_cast<int>(internal - m_offset));
}

void CTreeScrollModel::PageToward(int point) {
    if (m_total == 0.0f || m_trackLength == 0) return;   // no pages to move by
    int page = 1;
    if (m_visible != 0.0f) {
        // The visible share of the track: 200 pixels with total 1000 and visible 250 make a page
        // of 50.
        const double pixels = m_trackLength / (static_cast<double>(m_total) / m_visible);
        page = std::isfinite(pixels) ? std::max(1, static_cast<int>(std::min(pixels, 1e9))) : 1;
    }
    if (point < m_thumbStart) m_thumbStart = ClampThumbStart(m_thumbStart - page);
    else if (point >= m_thumbStart + GetThumbLength()) m_thumbStart = ClampThumbStart(m_thumbStart + page);
    else return;
    PositionFromThumb();
}

void CTreeScrollModel::BeginDrag() {
    m_dragging = TRUE;
    // Starts at the thumb's present place, so it does not jump when the drag begins.
    m_dragStart = m_thumbStart;
}

void CTreeScrollModel::DragBy(int travel) {
    if (!m_dragging) return;
    // travel counts from the start of the drag, not from the last call: 5 and then 8 leave the
    // thumb 8 pixels on, not 13.
    m_dragStart = ClampThumbStart(m_thumbStart + travel);
    PositionFromThumb();
}

void CTreeScrollModel::EndDrag() {
    if (!m_dragging) return;
    m_thumbStart = m_dragStart;
    m_dragging = FALSE;
    PositionFromThumb();
}

double CTreeScrollModel::GetThumbFraction(int pressedArrow) {
    if (pressedArrow == 0) Step(-GetEffectiveLineStep());
    else if (pressedArrow == 1) Step(GetEffectiveLineStep());
    // With track 200 and thumb 50 the result runs from 1/150 to 151/150, so it can pass 1. A zero
    // span returns the last stored value.
    const int span = m_trackLength - GetThumbLength();
    if (span == 0) return m_thumbFraction;
    m_thumbFraction = (GetThumbStart() - m_trackStart + 1) / static_cast<double>(span);
    return m_thumbFraction;
}
