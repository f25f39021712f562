// Layouts with their images: a layout XML read below the shipped style (its "@NAME" images in
// reach), laid out, rendered, painted, queried and switched to a language as the windows do; or
// an image file drawn by a fixed layout in every mode.
#include "tests/fuzz/Fuzz.h"

#include "platform/base/Unique.h"
#include "platform/gadgetry/Gadgetry.h"
#include "platform/skinplan/Skinplan.h"

#include <cstring>
#include <memory>
#include <string>

namespace rf::fuzz {
namespace {

std::unique_ptr<CSkinplan> g_style;   // the shipped DefaultStyle.xml, parent of every input

std::wstring Skin(const Session& session) { return session.scratch + L"Skin\\"; }

void CopyFolder(const std::wstring& from, const std::wstring& to) {
    ::CreateDirectoryW(to.c_str(), nullptr);
    WIN32_FIND_DATAW found;
    rf::UniqueFind find(::FindFirstFileW((from + L"*").c_str(), &found));
    if (!find) return;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) CopyFolder(from + name + L"\\", to + name + L"\\");
        else ::CopyFileW((from + name).c_str(), (to + name).c_str(), FALSE);
    } while (::FindNextFileW(find.get(), &found));
}

// The image inputs are drawn by this layout: every mode, a part, a placement beyond the view.
const char kImageLayout[] =
    "<view name=\"IMAGES\" width=\"96\" height=\"64\" bkcolor=\"#102030\">"
    "<image name=\"S\" path=\"Fuzz\\image.png\" left=\"0\" top=\"0\" width=\"48\" height=\"32\"/>"
    "<image name=\"T\" path=\"Fuzz\\image.png\" mode=\"tile\" left=\"48\" top=\"0\" right=\"0\" bottom=\"32\"/>"
    "<image name=\"C\" path=\"Fuzz\\image.png\" mode=\"center\" left=\"0\" top=\"32\" width=\"48\" height=\"32\"/>"
    "<image name=\"P\" path=\"Fuzz\\image.png\" src=\"1,1,3,3\" left=\"-20\" top=\"-20\" right=\"-20\" bottom=\"-20\"/>"
    "<image name=\"R\" path=\"@T\"/>"
    "<ctrl name=\"IDC_BAR\" class=\"CGScrollBar\" right=\"0\" top=\"0\" width=\"14\" bottom=\"0\" track=\"@R\" "
    "up=\"Fuzz\\image.png\" down=\"@S\" thumb=\"@C\"/>"
    "</view>";

void SetUp(const Session& session) {
    const std::wstring skin = Skin(session);
    CopyFolder(session.root + L"data\\Skinpack\\", skin);
    ::CreateDirectoryW((skin + L"Fuzz").c_str(), nullptr);
    WriteFileBytes(skin + L"Images.xml", kImageLayout, sizeof(kImageLayout) - 1);
    g_style = std::make_unique<CSkinplan>(skin.c_str(), (skin + L"DefaultStyle.xml").c_str(), nullptr, nullptr);
}

void TearDown(const Session& session) {
    g_style.reset();
    RemoveTree(Skin(session));
}

std::vector<Bytes> Seeds(const Session& session) {
    std::vector<Bytes> seeds = ReadSeedFiles(
        session, {"data/Skinpack/*.xml", "tests/platform/skinplan/Skinpack/*.xml", "tests/platform/gadgetry/Skinpack/*.xml",
                  "tests/skin/Skin/*.xml", "data/Skinpack/Common/*.png", "data/Skinpack/ImportTitle/*.png"});
    // Sizes far past any screen, in every place a size is given.
    seeds.push_back(ToBytes("<view name=\"BIG\" width=\"20000\" height=\"20000\"><image name=\"I\" "
                            "path=\"Common\\close.png\" mode=\"tile\" left=\"0\" top=\"0\" width=\"16\" "
                            "height=\"2147483647\"/><image name=\"J\" path=\"@DEFAULT_VIEW_BK\" left=\"-1e9\" "
                            "top=\"-1e9\" width=\"4294967295\" height=\"4294967295\"/></view>"));
    // Hundreds of image tags of one picture over the whole view (once 300 ms: a copy of the
    // picture for each tag, each blended in every render), and a stack of translucent ones, which
    // every render blends up to its budget.
    for (const char* path : {"Burn\\erase_bk.png", "Common\\shadow.png"}) {
        std::string stack = "<view name=\"STACK\" width=\"420\" height=\"248\" bkcolor=\"#1B1E24\">";
        for (int i = 0; i < 300; ++i)
            stack += std::string("<image name=\"IMAGE_1\" path=\"") + path +
                     "\" left=\"0\" top=\"0\" right=\"0\" bottom=\"0\"/>";
        seeds.push_back(ToBytes(stack + "</view>"));
    }
    return seeds;
}

bool IsImage(const Bytes& input) {
    struct Magic {
        const char* bytes;
        size_t size;
    };
    static const Magic kMagic[] = {{"\x89PNG", 4}, {"BM", 2},  {"GIF8", 4},
                                   {"\xFF\xD8\xFF", 3}, {"II*", 3}, {"MM\0*", 4}};
    for (const Magic& magic : kMagic)
        if (input.size() >= magic.size && memcmp(input.data(), magic.bytes, magic.size) == 0) return true;
    return false;
}

// Everything a window does with its layout, in the order the windows do it.
void UseLayout(CSkinplan& layout) {
    ViewTag* view = layout.GetViewTag();
    if (!view) return;
    RECT rect = {0, 0, 800, 600};
    layout.RefreshLayout(&rect, nullptr, nullptr, nullptr, nullptr, 1);
    HBITMAP background = nullptr;
    layout.GetViewBKImage(0, background);

    rf::UniqueMemDC dc(::CreateCompatibleDC(nullptr));
    rf::UniqueBitmap surface(::CreateBitmap(64, 64, 1, 32, nullptr));
    if (dc && surface) {
        rf::SelectedObject selected(dc.get(), surface.get());
        int painted = 0;
        layout.SDPaintView(dc.get(), nullptr, 0, &background, &painted, 0);
    }

    const wchar_t* rectName = nullptr;
    const wchar_t* imageName = nullptr;
    for (BaseTag* tag : view->children) {
        BaseTag* found = nullptr;
        RECT placed;
        HBITMAP image = nullptr;
        LPCWSTR text = nullptr;
        layout.QueryTag(tag->name, &found);
        layout.GetRectTag(tag->name, placed);
        layout.LoadImageTag(tag->name, image);
        layout.GetTagAttribute(tag, L"text", &text);
        if (tag->type == kSkinTagRect && !rectName) rectName = tag->name;
        if (tag->type == kSkinTagImage && !imageName) imageName = tag->name;
        if (tag->type == kSkinTagCtrl) {
            auto* ctrl = static_cast<CtrlTag*>(tag);
            // A control's own image, as the control library loads it (the caller owns it).
            LPCWSTR path = nullptr;
            if (SUCCEEDED(layout.GetTagAttribute(tag, L"image", &path)) && path && path[0] != L'@') {
                HBITMAP own = nullptr;
                if (SUCCEEDED(layout.LoadImageW(path, own, 0))) ::DeleteObject(own);
            }
            // List 4 holds the CGScrollBar controls, always ScrollBarTags.
            if (ctrl->kind == 4) FillScrollBarParts(static_cast<ScrollBarTag*>(ctrl));
        }
    }
    HBITMAP painted = nullptr;
    if (rectName && imageName) layout.SDPaint(rectName, imageName, painted);
    layout.SDPaint(view->name, L"@DEFAULT_VIEW_BK", painted);
    layout.SetLangRef(L"DEU");
    layout.SetLangRef(L"");
    // The view's own size, as a window without a parent rectangle lays it out.
    layout.RefreshLayout(nullptr, nullptr, nullptr, nullptr, nullptr, 1);
}

void Run(const Session& session, const Bytes& input) {
    const std::wstring skin = Skin(session);
    std::wstring layoutPath = skin + L"Fuzz.xml";
    if (IsImage(input)) {
        WriteFileBytes(skin + L"Fuzz\\image.png", input);
        layoutPath = skin + L"Images.xml";
    } else {
        WriteFileBytes(layoutPath, input);
    }
    CSkinplan layout(skin.c_str(), layoutPath.c_str(), g_style ? g_style->GetViewTag() : nullptr, nullptr);
    UseLayout(layout);
}

// Layouts are a few kilobytes; inputs up to 256 KiB hold thousands of elements.
const Registration kTarget({"layout", "layouts with their images (CSkinplan: read, lay out, render, paint, query)",
                            256 * 1024, 200, SetUp, Seeds, Run, TearDown});

}  // namespace
}  // namespace rf::fuzz
