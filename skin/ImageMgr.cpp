/*
 * Packs small images into shared bitmaps and finds them again by sheet id, column and row. Adding
 * picks a free cell and fills in the caller's slot; drawing, extracting and removing start from
 * that slot and look its sheet up by id. Cell positions are computed from the current cell size on
 * each call, so the size has to stay fixed while slots are in use. The private helpers take no
 * lock and rely on the caller holding it.
 */
#include "skin/ImageMgr.h"

#include "skin/BitmapUtils.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

ImageSheet* SheetAt(const CPtrList& sheets, POSITION position) {
    return static_cast<ImageSheet*>(sheets.GetAt(position));
}

// A slot's cell must lie in the grid: the caller keeps slots, and a wrong column or row would
// reach outside the sheet's cell table.
bool InGrid(const ImageSlot& slot) { return slot.column < ImageSheet::kColumns && slot.row < ImageSheet::kRows; }

// Column 2, row 3 gives 2 * 5 + 3 = 13; the last cell, column 4, row 4, gives 24.
int CellIndex(int column, int row) { return column * ImageSheet::kRows + row; }

}  // namespace

CImageMgr::CImageMgr() = default;

CImageMgr::~CImageMgr() {
    CSingleLock lock(&m_lock, TRUE);
    // The marker owns nothing; the list does, and each sheet removed below is deleted at the end
    // of its loop pass.
    m_current = nullptr;
    while (!m_sheets.IsEmpty()) std::unique_ptr<ImageSheet> sheet(static_cast<ImageSheet*>(m_sheets.RemoveHead()));
}

// A negative size becomes 0, which AddImage treats as not set.
void CImageMgr::SetCellSize(int cx, int cy) {
    m_cellWidth = std::max(0, cx);
    m_cellHeight = std::max(0, cy);
}

// Tests only for the -1 markers: a 0 x 0 slot counts as valid, and the column and row are left to
// InGrid.
BOOL CImageMgr::IsValidSlot(const ImageSlot& slot) {
    return slot.sheetId != -1 && slot.width != -1 && slot.height != -1;
}

ImageSheet* CImageMgr::FindSheet(int id) const {
    for (POSITION at = m_sheets.GetHeadPosition(); at;) {
        ImageSheet* sheet = static_cast<ImageSheet*>(m_sheets.GetNext(at));
        if (sheet->id == id) return sheet;
    }
    return nullptr;
}

// An empty list also counts as full, which is how the first AddImage comes to make a sheet.
BOOL CImageMgr::IsFull() const {
    for (POSITION at = m_sheets.GetHeadPosition(); at;) {
        const ImageSheet* sheet = static_cast<const ImageSheet*>(m_sheets.GetNext(at));
        if (std::find(std::begin(sheet->cells), std::end(sheet->cells), 0) != std::end(sheet->cells)) return FALSE;
    }
    return TRUE;
}

HBITMAP CImageMgr::CreateSheetBitmap(int width, int height) const {
    rf::WindowDC display(nullptr);
    HBITMAP bitmap = nullptr;
    if (!display || !CreateDIB32(width, height, &bitmap, nullptr)) return nullptr;
    return bitmap;
}

ImageSheet* CImageMgr::NewSheet(int width, int height) {
    auto sheet = std::make_unique<ImageSheet>();
    // If this fails, the unfinished sheet is deleted on return and the list is unchanged.
    sheet->bitmap.reset(CreateSheetBitmap(width, height));
    if (!sheet->bitmap) return nullptr;
    while (FindSheet(sheet->id)) ++sheet->id;
    // Added only after the id is settled: were the sheet already in the list, the search would
    // find it under its own id and never end. Ownership passes to the list with the release below.
    m_sheets.AddTail(sheet.get());
    return sheet.release();
}

void CImageMgr::CopyToCell(ImageSheet* sheet, int column, int row, HBITMAP image, int width, int height) const {
    // An unreadable image arrives here as 0 x 0; its cell is taken but no pixels are written.
    if (width <= 0 || height <= 0) return;
    rf::WindowDC display(nullptr);
    rf::UniqueMemDC source(display ? ::CreateCompatibleDC(display.get()) : nullptr);
    rf::UniqueMemDC target(display ? ::CreateCompatibleDC(display.get()) : nullptr);
    if (!source || !target) return;
    // Declared after the two device contexts, so both bitmaps are deselected before the contexts
    // are deleted.
    rf::SelectedObject heldSource(source.get(), image);
    rf::SelectedObject heldTarget(target.get(), sheet->bitmap.get());
    ::BitBlt(target.get(), column * m_cellWidth, row * m_cellHeight, width, height, source.get(), 0, 0, SRCCOPY);
    ::GdiFlush();
}

HRESULT CImageMgr::AddImage(HBITMAP image, ImageSlot* slot) {
    CSingleLock lock(&m_lock, TRUE);
    if (m_cellWidth == 0 || m_cellHeight == 0 || !slot) return E_FAIL;
    BITMAP info = {};
    int width = 0, height = 0;
    if (image && ::GetObjectW(image, sizeof(info), &info) == sizeof(info)) {
        // Cut to the cell: a larger image would run into the neighbouring cells.
        width = std::min<int>(info.bmWidth, m_cellWidth);
        // The height may be negative, as in a top-down bitmap, so its absolute value is used.
        height = std::min<int>(std::abs(info.bmHeight), m_cellHeight);
    }

    // Clearing the marker is what makes the next step create a sheet. With 25 images in one sheet,
    // the 26th gets a new one and lands in its column 0, row 0.
    if (IsFull()) m_current = nullptr;
    if (!m_current) {
        m_current = NewSheet(ImageSheet::kColumns * m_cellWidth, ImageSheet::kRows * m_cellHeight);
        if (!m_current) return E_OUTOFMEMORY;
    }
    // The search starts at the head and not at m_current, so cells freed in older sheets are
    // filled again first.
    for (POSITION at = m_sheets.GetHeadPosition(); at;) {
        ImageSheet* sheet = static_cast<ImageSheet*>(m_sheets.GetNext(at));
        for (int column = 0; column < ImageSheet::kColumns; ++column) {
            for (int row = 0; row < ImageSheet::kRows; ++row) {
                BYTE& cell = sheet->cells[CellIndex(column, row)];
                if (cell) continue;
                slot->sheetId = sheet->id;
                slot->column = static_cast<BYTE>(column);
                slot->row = static_cast<BYTE>(row);
                slot->width = width;
                slot->height = height;
                CopyToCell(sheet, column, row, image, width, height);
                cell = 1;
                return S_OK;
            }
        }
    }
    return E_FAIL;   // not reached: a sheet with room exists by now
}

void CImageMgr::FreeSheet(POSITION position) {
    // Takes ownership back from the list; the sheet is deleted on return, after it has left the
    // list and the marker has moved off it.
    std::unique_ptr<ImageSheet> sheet(SheetAt(m_sheets, position));
    m_sheets.RemoveAt(position);
    // The marker must never outlive its sheet; any live sheet will do, the search runs from the
    // head anyway.
    if (m_current == sheet.get())
        m_current = m_sheets.IsEmpty() ? nullptr : static_cast<ImageSheet*>(m_sheets.GetHead());
}

HRESULT CImageMgr::RemoveImage(ImageSlot* slot) {
    CSingleLock lock(&m_lock, TRUE);
    if (!slot || !IsValidSlot(*slot) || !InGrid(*slot)) return E_FAIL;
    for (POSITION at = m_sheets.GetHeadPosition(); at;) {
        // GetNext moves on to the following entry, so this sheet's own position is kept for
        // FreeSheet.
        const POSITION here = at;
        ImageSheet* sheet = static_cast<ImageSheet*>(m_sheets.GetNext(at));
        if (sheet->id != slot->sheetId) continue;
        sheet->cells[CellIndex(slot->column, slot->row)] = 0;
        // Only the caller's slot is marked as removed. A copy of it still names the cell, which
        // may later hold another image.
        slot->sheetId = -1;
        if (std::find(std::begin(sheet->cells), std::end(sheet->cells), 1) == std::end(sheet->cells)) FreeSheet(here);
        return S_OK;
    }
    return E_FAIL;
}

HRESULT CImageMgr::DrawImage(HDC dc, int x, int y, int cx, int cy, const ImageSlot& slot) {
    CSingleLock lock(&m_lock, TRUE);
    // A slot of size 0 x 0 passes these checks: the call then draws nothing and returns S_OK.
    if (slot.sheetId == -1 || !InGrid(slot)) return E_FAIL;
    const ImageSheet* sheet = FindSheet(slot.sheetId);
    if (!sheet) return E_FAIL;
    // An empty source would make the helper draw the whole sheet.
    if (slot.width > 0 && slot.height > 0)
        DrawBitmapScaled(dc, sheet->bitmap.get(), x, y, cx, cy, slot.column * m_cellWidth, slot.row * m_cellHeight,
                         std::min<int>(slot.width, m_cellWidth), std::min<int>(slot.height, m_cellHeight));
    return S_OK;
}

HRESULT CImageMgr::GetImage(HBITMAP* image, const ImageSlot* slot, BOOL alpha) {
    CSingleLock lock(&m_lock, TRUE);
    if (!image || !slot || !IsValidSlot(*slot) || !InGrid(*slot)) return E_FAIL;
    const ImageSheet* sheet = FindSheet(slot->sheetId);
    if (!sheet) return E_FAIL;
    // With cells of 96 x 96, an image of 60 x 40 yields a 60 x 40 bitmap, not a whole cell.
    const int width = std::min<int>(slot->width, m_cellWidth), height = std::min<int>(slot->height, m_cellHeight);
    HBITMAP made = nullptr;
    if (!CreateDIB32(width, height, &made, nullptr)) return E_FAIL;
    // Owns the new bitmap until the end, so each early return deletes it and leaves *image
    // untouched.
    rf::UniqueBitmap copy(made);
    {
        // The inner block ends the selection before the bitmap is handed out, since a bitmap can
        // be selected into only one device context at a time.
        rf::UniqueMemDC target(::CreateCompatibleDC(nullptr));
        if (!target) return E_FAIL;
        rf::SelectedObject held(target.get(), copy.get());
        const int left = slot->column * m_cellWidth, top = slot->row * m_cellHeight;
        // A blend that fails falls back to the plain copy.
        if (!alpha || !AlphaBlendBitmap(target.get(), 0, 0, width, height, sheet->bitmap.get(), left, top))
            BltBitmap(target.get(), 0, 0, width, height, sheet->bitmap.get(), left, top, SRCCOPY);
    }
    ::GdiFlush();
    *image = copy.release();
    return S_OK;
}

BOOL CImageMgr::HasUniformAlpha(HBITMAP bitmap) {
    if (!bitmap) return FALSE;
    BITMAP info = {};
    if (::GetObjectW(bitmap, sizeof(info), &info) != sizeof(info) || !info.bmBits || info.bmBitsPixel != 32)
        return TRUE;
    const int rows = std::abs(info.bmHeight);
    const auto* base = static_cast<const BYTE*>(info.bmBits);
    // A 32-bit pixel is stored blue, green, red, alpha, so alpha is the byte at offset 3.
    const BYTE first = base[3];
    for (int y = 0; y < rows; ++y) {
        // Rows are stepped by the bitmap's stated row width in bytes. The order of the rows does
        // not matter, as each pixel is compared with the same first one.
        const BYTE* row = base + static_cast<size_t>(y) * info.bmWidthBytes;
        for (int x = 0; x < info.bmWidth; ++x)
            if (row[x * 4 + 3] != first) return FALSE;
    }
    return TRUE;
}

int CImageMgr::GetSheetCount() {
    CSingleLock lock(&m_lock, TRUE);
    return static_cast<int>(m_sheets.GetCount());
}

// The handle outlasts the lock but not the sheet: removing the sheet's last image deletes the
// bitmap.
HBITMAP CImageMgr::GetSheetBitmap(int sheetId) {
    CSingleLock lock(&m_lock, TRUE);
    const ImageSheet* sheet = FindSheet(sheetId);
    return sheet ? sheet->bitmap.get() : nullptr;
}
