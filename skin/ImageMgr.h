// CImageMgr: an atlas of many thumbnails of one size kept in a few large bitmaps.
// - A sheet is a 32-bit DIB section of 5 x 5 cells of the cell size; AddImage copies an image
//   into the first free cell (sheets in the order made, each column by column, each column
//   top to bottom) and hands back the ImageSlot that names it. A new sheet is made exactly when
//   no sheet has a free cell; it takes the smallest id no live sheet has.
// - An image larger than a cell is cut to the cell (its slot records the cut size), so it never
//   covers a neighbour.
// - RemoveImage frees the slot's cell; a sheet whose cells are all free goes at once.
// - Every operation on the sheets holds the atlas's lock, so a worker may add while the UI
//   thread draws.
#pragma once

#include <windows.h>

#include <afxcoll.h>
#include <afxmt.h>

#include "platform/base/Unique.h"

// One sheet of the atlas, made and deleted by it.
struct ImageSheet {
    static constexpr int kColumns = 5;
    static constexpr int kRows = 5;
    static constexpr int kCells = kColumns * kRows;

    int id = 0;
    // 1 occupied, 0 free; column c, row r at c * kRows + r.
    BYTE cells[kCells] = {};
    rf::UniqueBitmap bitmap;
};

// Where an added image lives; kept by the caller. sheetId -1: no image.
struct ImageSlot {
    INT32 sheetId = -1;
    BYTE column = 0;
    BYTE row = 0;
    INT32 width = -1;
    INT32 height = -1;
};

class CImageMgr {
public:
    CImageMgr();
    virtual ~CImageMgr();
    CImageMgr(const CImageMgr&) = delete;
    CImageMgr& operator=(const CImageMgr&) = delete;

    // Once, before the first image.
    void SetCellSize(int cx, int cy);

    // E_FAIL while the cell size is not set (nothing changes) or without a slot to fill;
    // E_OUTOFMEMORY when a new sheet cannot be made. An image that cannot be read takes a cell
    // with a slot of size 0 x 0.
    HRESULT AddImage(HBITMAP image, ImageSlot* slot);
    // E_FAIL for an invalid slot or one whose sheet is gone; S_OK with the slot's sheet id -1.
    HRESULT RemoveImage(ImageSlot* slot);
    // The slot's image scaled into (x, y, cx, cy) of dc (GDI+, bicubic). E_FAIL for a removed
    // slot or one whose sheet is gone.
    HRESULT DrawImage(HDC dc, int x, int y, int cx, int cy, const ImageSlot& slot);
    // A new 32-bit bitmap of the slot's image, the caller's: blended over transparent black
    // when alpha is set (its premultiplied pixels as they are), else copied.
    HRESULT GetImage(HBITMAP* image, const ImageSlot* slot, BOOL alpha);

    // FALSE for null; TRUE for a bitmap without pixel memory or not of 32 bits, else whether
    // every pixel has the first pixel's alpha.
    static BOOL HasUniformAlpha(HBITMAP bitmap);
    static BOOL IsValidSlot(const ImageSlot& slot);

    // What the atlas holds: the number of sheets, and the bitmap of the sheet with an id (the
    // atlas's; null when there is none).
    int GetSheetCount();
    HBITMAP GetSheetBitmap(int sheetId);

private:
    ImageSheet* FindSheet(int id) const;
    BOOL IsFull() const;
    ImageSheet* NewSheet(int width, int height);
    HBITMAP CreateSheetBitmap(int width, int height) const;
    void CopyToCell(ImageSheet* sheet, int column, int row, HBITMAP image, int width, int height) const;
    void FreeSheet(POSITION position);

    CPtrList m_sheets{10};   // ImageSheet*, owned, in the order made
    ImageSheet* m_current = nullptr;
    int m_cellWidth = 0;
    int m_cellHeight = 0;
    CCriticalSection m_lock;
};
