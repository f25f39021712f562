// CChapterItem: one chapter of the chapter strip (CShowChNview), windowless: a scaled copy of
// the engine's chapter picture and a label showing the chapter's name or its time.
#pragma once

#include "platform/base/Unique.h"

#include <afxwin.h>

// One flag for the whole module: set whenever a chapter picture at most as wide as 4:3 was
// fitted, cleared by a wider one. The strip sizes every slot's frame by its current value.
BOOL IsTallChapterThumbnail();
void SetTallChapterThumbnail(BOOL tall);

class CChapterItem : public CObject {
    DECLARE_DYNAMIC(CChapterItem)
public:
    CChapterItem();
    ~CChapterItem() override;

    // Fits picture into (10, 5, 90, 65) of the slot, aspect kept, and keeps a copy compatible
    // with dc; the picture stays its owner's. NULL or an unreadable picture changes nothing.
    void SetThumbnail(CDC* pDC, HBITMAP picture);
    // kChapterLabelName (the name) or kChapterLabelTime (the time text); others ignored.
    void SetText(UINT id, LPCWSTR text);
    const CString& GetText(UINT id) const;
    void SetLabelMode(UINT mode) { m_nLabelMode = mode; }
    UINT GetLabelMode() const { return m_nLabelMode; }
    // 0 normal, 1 hover, 2 pressed; TRUE when it changed.
    BOOL SetState(int state);
    int GetState() const { return m_nState; }
    // The fitted rectangle, relative to the slot.
    const CRect& GetThumbnailRect() const { return m_thumbRect; }
    HBITMAP GetThumbnail() const { return m_thumbnail.get(); }
    // At the slot's left and top.
    void Draw(CDC* pDC, const RECT* slotRect);

private:
    rf::UniqueBitmap m_thumbnail;
    CRect m_thumbRect{10, 5, 90, 65};
    CFont m_font;
    CString m_name;
    CString m_time;
    int m_nState = 0;
    UINT m_nLabelMode;
};
