#include "ImageList.h"

#include "HandleMap.h"

#pragma GCC diagnostic ignored "-Wnonnull-compare"

IMPLEMENT_DYNCREATE(CImageList, CObject)

namespace afx_detail {

CHandleMap& ImageListMap() {
    static CHandleMap* map = new CHandleMap(
        [](void* h) -> CObject* {
            CImageList* list = new CImageList;
            list->m_hImageList = static_cast<HIMAGELIST>(h);
            return list;
        },
        [](CObject* o) { static_cast<CImageList*>(o)->m_hImageList = NULL; });
    return *map;
}

}  // namespace afx_detail

namespace {

HBITMAP BitmapOf(CBitmap* pBitmap) { return static_cast<HBITMAP>(pBitmap->GetSafeHandle()); }

}  // namespace

CImageList::~CImageList() { DeleteImageList(); }

HIMAGELIST CImageList::GetSafeHandle() const { return this ? m_hImageList : NULL; }

CImageList* PASCAL CImageList::FromHandle(HIMAGELIST hImageList) {
    return static_cast<CImageList*>(afx_detail::ImageListMap().FromHandle(hImageList));
}

CImageList* PASCAL CImageList::FromHandlePermanent(HIMAGELIST hImageList) {
    return static_cast<CImageList*>(afx_detail::ImageListMap().LookupPermanent(hImageList));
}

BOOL CImageList::Attach(HIMAGELIST hImageList) {
    if (!hImageList || m_hImageList) return FALSE;
    m_hImageList = hImageList;
    afx_detail::ImageListMap().SetPermanent(hImageList, this);
    return TRUE;
}

HIMAGELIST CImageList::Detach() {
    const HIMAGELIST h = m_hImageList;
    if (h) afx_detail::ImageListMap().RemovePermanent(h, this);
    m_hImageList = NULL;
    return h;
}

BOOL CImageList::Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow) {
    if (m_hImageList) return FALSE;
    return Attach(::ImageList_Create(cx, cy, nFlags, nInitial, nGrow));
}

BOOL CImageList::DeleteImageList() {
    if (!m_hImageList) return FALSE;
    return ::ImageList_Destroy(Detach());
}

int CImageList::GetImageCount() const { return ::ImageList_GetImageCount(m_hImageList); }

int CImageList::Add(CBitmap* pbmImage, CBitmap* pbmMask) {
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
