// The community room's template thumbnails (CQSPanel::LoadThumbnailCell): a thumbnail file the
// service sent, cut into a cell of the room's atlas. A cell never holds more than 120 x 90.
#include "tests/fuzz/Fuzz.h"

#include "community/QSPanel.h"

#include <string>
#include <vector>

namespace rf::fuzz {
namespace {

std::wstring Path(const Session& session) { return session.scratch + L"Thumb.png"; }

std::vector<Bytes> Seeds(const Session& session) {
    return ReadSeedFiles(session, {"data/Skinpack/MenuPanel/thumbnail_quillshare.png", "data/Skinpack/Room/room_bk.png",
                                   "data/Skinpack/Common/selthumb.PNG"});
}

void Run(const Session& session, const Bytes& input) {
    const std::wstring path = Path(session);
    WriteFileBytes(path, input);
    CImageMgr atlas;
    atlas.SetCellSize(CQSPanel::kThumbnailWidth, CQSPanel::kThumbnailHeight);
    ImageSlot slot;
    if (!CQSPanel::LoadThumbnailCell(path.c_str(), atlas, &slot)) {
        if (slot.sheetId != -1) throw Violation("a refused thumbnail took a cell");
        return;
    }
    if (!CImageMgr::IsValidSlot(slot) || slot.width > CQSPanel::kThumbnailWidth ||
        slot.height > CQSPanel::kThumbnailHeight)
        throw Violation("a thumbnail's cell is not within 120 x 90");
    if (FAILED(atlas.RemoveImage(&slot))) throw Violation("the thumbnail's cell could not be freed");
}

void TearDown(const Session& session) { ::DeleteFileW(Path(session).c_str()); }

const Registration kTarget({"roomthumbnail", "a community template's thumbnail: CQSPanel::LoadThumbnailCell",
                            256 * 1024, 200, nullptr, Seeds, Run, TearDown});

}  // namespace
}  // namespace rf::fuzz
