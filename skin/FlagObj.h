// CFlagObj: one mark along a CNoSlider (a chapter of the playback bar's seek slider), at a
// position in the slider's units: pixels from the track's left edge.
#pragma once

#include <afxwin.h>

class CFlagObj : public CObject {
    DECLARE_DYNAMIC(CFlagObj)
public:
    CFlagObj() = default;

    void SetPos(int pos) { m_nPos = pos; }
    int GetPos() const { return m_nPos; }
    // Kept for the mark's owner; the slider hit-tests and draws from the position alone.
    void SetRect(const RECT& rect) { m_rect = rect; }
    const CRect& GetRect() const { return m_rect; }

private:
    CRect m_rect;
    int m_nPos = 0;
};
