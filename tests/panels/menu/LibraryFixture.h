// Fixtures of the template library's tests: a scratch skin of solid-colour strips named as the
// library loads them (found through the InterOp "SkinFolder"), a language table with the
// download tooltip, the owner window with the parent page that both record what they receive, and
// a memory canvas to draw into.
#pragma once

#include "core/InterOpFile.h"
#include "core/LangStringTable.h"
#include "platform/base/Unique.h"
#include "tests/support/GdiplusFixture.h"
#include "tests/support/Scratch.h"

#include <afxwin.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rf::test {

// Colours of the scratch skin (COLORREF). The strips' frames are solid, so the frame drawn at a
// place tells which state it showed.
extern const COLORREF kRowFrames[8];
extern const COLORREF kTileFrames[8];
extern const COLORREF kTrackSlices[3];
extern const COLORREF kThumbBodies[4];
extern const COLORREF kThumbCap;
extern const COLORREF kSpinUpFrames[4];
extern const COLORREF kSpinDownFrames[4];
extern const wchar_t kDownloadTip[];

// A window that notes every message it receives, then handles it as any CWnd.
class Recorder : public CWnd {
public:
    struct Received {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    // A hidden pop-up (parent null) or child at rect.
    BOOL Make(CWnd* parent, const RECT& rect);
    std::vector<Received> Of(UINT message) const;
    void Clear() { log.clear(); }
    std::vector<Received> log;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// A top-down 32-bit section in a memory DC, filled with one colour.
class Canvas {
public:
    Canvas(int width, int height, COLORREF fill);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    CDC* dc() { return &m_dc; }
    // 0x00RRGGBB as a COLORREF (RGB order of the macro).
    COLORREF At(int x, int y) const;
    // Every pixel of the area has this colour.
    bool Solid(const RECT& area, COLORREF colour) const;
    // Saves the canvas as a PNG.
    bool Save(const std::wstring& path) const;
    int Width() const { return m_width; }
    int Height() const { return m_height; }

private:
    int m_width;
    int m_height;
    UniqueBitmap m_section;
    CDC m_dc;
    HGDIOBJ m_previous = nullptr;
    DWORD* m_bits = nullptr;
};

// A PNG of width x height whose pixel (x, y) is colour(x, y), opaque.
bool WriteImage(const std::wstring& path, int width, int height, const std::function<COLORREF(int, int)>& colour);
// A 32-bit bitmap of one colour, for tile pictures.
HBITMAP MakePicture(int width, int height, COLORREF colour);

class LibraryTest : public GdiplusFixture {
protected:
    void SetUp() override;
    void TearDown() override;
    // Points the InterOp "SkinFolder" at folder (with a trailing backslash), or at nothing; a
    // non-empty caller becomes the InterOp "Caller".
    void UseSkinFolder(const std::wstring& folder, const std::wstring& caller = L"");
    // The owner (a child of the page) at (0, 0, 600, 420) of a page placed at (100, 80).
    void MakeWindows();

    ScratchFolder m_scratch;
    std::wstring m_skin;
    std::unique_ptr<CInterOpFile> m_interOp;
    std::unique_ptr<CLangStringTable> m_texts;
    Recorder m_page;
    Recorder m_owner;
};

}  // namespace rf::test
