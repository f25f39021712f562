// CMtItem: one topic of the topic bar (CMtScroll): a display name, a second name that the library
// keeps in its "Menu renamed" list, and the keys of the templates filed under the topic. It draws
// its own 134 x 22 cell through a bitmap made on the first draw and kept.
#pragma once

#include "skin/StripImage.h"

#include <afxcoll.h>
#include <afxwin.h>

class CMtItem : public CObject {
    DECLARE_DYNAMIC(CMtItem)
public:
    static constexpr int kCellWidth = 134;
    static constexpr int kCellHeight = 22;
    // Text buffers, terminator included.
    static constexpr int kTextChars = 260;

    // Loads the font and, from the skin folder, the cell strip (missing without one).
    CMtItem();
    ~CMtItem() override;

    // 0 the name, 1 the second name; other indexes do nothing. Texts are cut to 259 characters;
    // GetText writes a buffer of kTextChars.
    void SetText(int index, LPCWSTR text);
    void GetText(int index, LPWSTR buffer) const;
    LPCWSTR GetName() const { return m_name; }

    // An empty key is ignored; a key is kept once. The count follows the map.
    void AddTemplateKey(LPCWSTR key);
    void RemoveTemplateKey(LPCWSTR key);
    BOOL HasTemplateKey(LPCWSTR key) const;
    const CMapStringToString& GetKeyMap() const { return m_keys; }
    int GetCount() const { return m_nCount; }

    // 0 normal, 1 hover, 2 pressed; TRUE when it changed.
    BOOL SetState(int state);
    int GetState() const { return m_nState; }
    void SetSelected(BOOL selected) { m_bSelected = selected; }
    BOOL IsSelected() const { return m_bSelected; }

    // Paints the cell in its own bitmap (the library's background, the frame of its state, name
    // and count) and copies the clip part (cell coordinates) to the cell's place on pDC.
    void Draw(const RECT& clip, CDC* pDC, const RECT& cell);

private:
    void PaintCell(CDC& dc, const CRect& cell);

    CMapStringToString m_keys;
    CFont m_font;
    WCHAR m_name[kTextChars] = L"";
    WCHAR m_secondName[kTextChars] = L"";
    CStripImage m_cellImage;
    CBitmap m_cellBitmap;
    CSize m_cellSize;
    int m_nState = 0;
    int m_nCount = 0;
    BOOL m_bSelected = FALSE;
};
