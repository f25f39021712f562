// The skin images the title list puts together once and keeps (panels/import/TitleListParts.h):
// an image file composed over the list's background, cut into scaled frames, and put together
// from scaled slices, with the sizes the list asks for.
#include "tests/fuzz/Fuzz.h"

#include "panels/import/TitleListParts.h"
#include "platform/base/Unique.h"

#include <string>
#include <vector>

namespace rf::fuzz {
namespace {

std::wstring Path(const Session& session) { return session.scratch + L"image.png"; }

std::vector<Bytes> Seeds(const Session& session) {
    return ReadSeedFiles(session, {"data/Skinpack/Common/template thumbnail.png",
                                   "data/Skinpack/Common/Default_Slider_BK_V.png",
                                   "data/Skinpack/Common/Default_Slider_Thumb_V.png",
                                   "data/Skinpack/ImportTitle/show chapter_arrow.png",
                                   "data/Skinpack/ImportTitle/icon_photo.png"});
}

void Run(const Session& session, const Bytes& input) {
    const std::wstring path = Path(session);
    WriteFileBytes(path, input);
    rf::WindowDC screen(nullptr);
    SIZE size = {};
    rf::UniqueBitmap composed(ComposeImage(screen.get(), path.c_str(), RGB(81, 83, 84), &size));
    int frames = 0;
    rf::UniqueBitmap scaled(ScaleImageFrames(path.c_str(), 101, 88, 100, 115, &frames));
    if (scaled && frames <= 0) throw Violation("ScaleImageFrames gave a picture without frames");
    // The track of a 372-pixel bar and a 124-pixel thumb in its three states, as the list asks.
    const ImageSlice track[] = {{{0, 0, 16, 40}, {0, 0, 16, 40}},
                                {{0, 40, 16, 80}, {0, 40, 16, 332}},
                                {{0, 80, 16, 120}, {0, 332, 16, 372}}};
    rf::UniqueBitmap bar(ComposeSlices(path.c_str(), track, 3, 16, 372));
    const ImageSlice thumb[] = {{{16, 0, 32, 3}, {16, 0, 32, 3}},
                                {{16, 4, 32, 5}, {16, 3, 32, 121}},
                                {{16, 37, 32, 40}, {16, 121, 32, 124}},
                                {{-5, -5, 9000, 9000}, {0, 0, 48, 124}}};
    rf::UniqueBitmap knob(ComposeSlices(path.c_str(), thumb, 4, 48, 124));
}

void TearDown(const Session& session) { ::DeleteFileW(Path(session).c_str()); }

const Registration kTarget({"titlelistimages",
                            "a skin image of the title list: ComposeImage, ScaleImageFrames and ComposeSlices with "
                            "the sizes the list uses",
                            256 * 1024, 200, nullptr, Seeds, Run, TearDown});

}  // namespace
}  // namespace rf::fuzz
