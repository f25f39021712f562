/*
 * Ties an image list handle to a C++ object through a handle map, so that FromHandle can find the
 * object again. Create and Attach fill an empty object, Detach gives the handle up, and
 * DeleteImageList destroys it. The image calls pass the held handle straight to the common
 * controls.
 */
#include "ImageList.h"

#include "HandleMap.h"
#include "SafeHandle.h"

IMPLEMENT_DYNCREATE(CImageList, CObject)

namespace afx_detail {

using ImageListHandles = CHandleMapOf<CImageList, HIMAGELIST, &CImageList::m_hImageList>;

CHandleMap& ImageListMap() { return ImageListHandles::Map(); }

}  // namespace afx_detail

namespace {

HBITMAP BitmapOf(CBitmap* pBitmap) { return static_cast<HBITMAP>(pBitmap->GetSafeHandle()); }

}  // namespace

CImageList::~CImageList() { DeleteImageList(); }

HIMAGELIST CImageList::GetSafeHandle() const { return afx_detail::SafeHandleOf(this, &CImageList::m_hImageList); }

CImageList* PASCAL CImageList::FromHandle(HIMAGELIST hImageList) {
    return afx_detail::ImageListHandles::FromHandle(hImageList);
}

CImageList* PASCAL CImageList::FromHandlePermanent(HIMAGELIST hImageList) {
    return afx_detail::ImageListHandles::FromHandlePermanent(hImageList);
}

BOOL CImageList::Attach(HIMAGELIST hImageList) {
    // Refusing a second handle keeps the list already held from being lost without being
    // destroyed.
    if (!hImageList || m_hImageList) return FALSE;
    afx_detail::ImageListHandles::Attach(this, hImageList);
    return TRUE;
}

HIMAGELIST CImageList::Detach() { return afx_detail::ImageListHandles::Detach(this); }

BOOL CImageList::Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow) {
    // Checked before creating: Attach would refuse the new list, and nobody would then own it. A
    // failed creation gives NULL, which Attach turns into FALSE.
    if (m_hImageList) return FALSE;
    return Attach(::ImageList_Create(cx, cy, nFlags, nInitial, nGrow));
}

BOOL CImageList::DeleteImageList() {
    if (!m_hImageList) return FALSE;
    // Detached first, so the object no longer holds the handle when the list is destroyed.
    return ::ImageList_Destroy(Detach());
}

int CImageList::GetImageCount() const { return ::ImageList_GetImageCount(m_hImageList); }

int CImageList::Add(CBitmap* pbmImage, CBitmap* pbmMask) {
    // One bitmap can hold several images side by side: 64 pixels wide in a list of 16-pixel images
    // adds four.
    return ::ImageList_Add(m_hImageList, BitmapOf(pbmImage), BitmapOf(pbmMask));
}

int CImageList::Add(CBitmap* pbmImage, COLORREF crMask) {
    return ::ImageList_AddMasked(m_hImageList, BitmapOf(pbmImage), crMask);
}

BOOL CImageList::Replace(int nImage, CBitmap* pbmImage, CBitmap* pbmMask) {
    return ::ImageList_Replace(m_hImageList, nImage, BitmapOf(pbmImage), BitmapOf(pbmMask));
}

BOOL CImageList::Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle) {
    return ::ImageList_Draw(m_hImageList, nImage, pDC->GetSafeHdc(), pt.x, pt.y, nStyle);
}
