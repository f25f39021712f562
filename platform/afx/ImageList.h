// CImageList: an image list handle and its C++ object; the destructor destroys the list it
// still holds. FromHandle gives the attached object or a temporary wrapper that never destroys
// its list. Added images are copied: the caller keeps its bitmaps.
#pragma once

#include "Bitmap.h"
#include "DC.h"

#include <commctrl.h>

class CImageList : public CObject {
    DECLARE_DYNCREATE(CImageList)
public:
    CImageList() noexcept : m_hImageList(NULL) {}
    ~CImageList() override;

    operator HIMAGELIST() const noexcept { return m_hImageList; }
    // NULL when called on a NULL pointer.
    HIMAGELIST GetSafeHandle() const;
    static CImageList* PASCAL FromHandle(HIMAGELIST hImageList);
    static CImageList* PASCAL FromHandlePermanent(HIMAGELIST hImageList);
    // FALSE when already holding a list or given NULL.
    BOOL Attach(HIMAGELIST hImageList);
    HIMAGELIST Detach();

    // Images of cx by cy; nFlags ILC_COLOR* and ILC_MASK. FALSE when already holding a list.
    BOOL Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow);
    BOOL DeleteImageList();
    int GetImageCount() const;

    // The index of the first new image, or -1. A mask bitmap may be NULL.
    int Add(CBitmap* pbmImage, CBitmap* pbmMask);
    // The pixels of colour crMask become transparent.
    int Add(CBitmap* pbmImage, COLORREF crMask);
    BOOL Replace(int nImage, CBitmap* pbmImage, CBitmap* pbmMask);
    // nStyle: ILD_NORMAL, ILD_TRANSPARENT, ILD_SELECTED...
    BOOL Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle);

    HIMAGELIST m_hImageList;
};
