// The pictures of the menu page's template tiles (CMenuPanel::LoadThumbnail): a template's
// thumbnail file, made opaque on black. A picture too large for a thumbnail gives none.
#include "tests/fuzz/Fuzz.h"

#include "panels/menu/MenuPanel.h"
#include "platform/base/Unique.h"

#include <string>
#include <vector>

namespace rf::fuzz {
namespace {

std::wstring Path(const Session& session) { return session.scratch + L"thumb.png"; }

std::vector<Bytes> Seeds(const Session& session) {
    return ReadSeedFiles(session, {"host/engine/Templates/Basic/Classic/thumb.png",
                                   "data/Skinpack/MenuPanel/thumbnail_quillshare.png", "data/Skinpack/Common/selthumb.PNG"});
}

void Run(const Session& session, const Bytes& input) {
    const std::wstring path = Path(session);
    WriteFileBytes(path, input);
    rf::UniqueBitmap picture(CMenuPanel::LoadThumbnail(path.c_str()));
    if (!picture) return;
    BITMAP info = {};
    if (::GetObjectW(picture.get(), sizeof(info), &info) != sizeof(info) || info.bmWidth <= 0 || info.bmHeight == 0)
        throw Violation("LoadThumbnail gave a bitmap without a size");
}

void TearDown(const Session& session) { ::DeleteFileW(Path(session).c_str()); }

const Registration kTarget({"menuthumbnail", "a template tile's picture: CMenuPanel::LoadThumbnail", 256 * 1024, 200,
                            nullptr, Seeds, Run, TearDown});

}  // namespace
}  // namespace rf::fuzz
