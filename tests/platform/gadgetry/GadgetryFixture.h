// The control tests' Skinpack (tests/gadgetry/Skinpack) in a scratch folder with its images, an
// owner window that records what its controls tell it, and helpers to look at controls.
#pragma once

#include <afxwin.h>

#include "platform/gadgetry/Gadgetry.h"
#include "tests/support/TestWindow.h"
#include "tests/support/Skinpack.h"
#include "tests/support/GdiplusFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace rf::test {

// Straight 0xAARRGGBB colours of the button frames (button.png: the first four; check.png: all).
constexpr DWORD kFrameColours[8] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF,
                                    0xFF800000, 0xFF008000, 0xFF000080, 0xFF808080};
// The view's background (#203040) as GetDIBits reads it.
constexpr DWORD kViewBackground = 0xFF203040;
// track.png and selection.png.
constexpr DWORD kTrackColour = 0xFF556677;
constexpr DWORD kSelectionColour = 0xFF00C0C0;

// The layouts and Resource.h of the program's Skinpack folder, with the images written beside
// them: button.png (four 4 x 4 frames), check.png (eight), arrow.png (four 14 x 14), thumb.png
// (four 14 x 35), track.png (14 x 20), and the slider's selection.png (30 x 16 of
// kSelectionColour), index.png (four 8 x 16 frames) and mark.png (four 6 x 16).
class ControlsSkinpack : public TestSkinpack {
public:
    ControlsSkinpack();
    std::wstring Header() const { return Folder() + L"Resource.h"; }
};

// One message a control sent its owner.
struct Notice {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    int position;   // GetPos of the scroll bar with id wParam, for WM_GSCROLL_NOTIFY
};

class COwnerWnd : public CWnd {
public:
    BOOL CreateOwner(int width, int height);
    std::vector<Notice> notices;
    // The WM_COMMAND notices as "id:code", the scroll notices as "979:id:code@pos" and
    // WM_HSCROLL as "H:code".
    std::string Log() const;
    void Clear() { notices.clear(); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// What a control draws (WM_PRINTCLIENT into a 32-bit bitmap of its client size), at (x, y),
// as 0xAARRGGBB with the alpha byte set.
DWORD DrawnPixel(CWnd* control, int x, int y);
// A pixel of what a window shows on the screen after painting itself again.
DWORD ScreenPixel(CWnd* window, int x, int y);
// How many pixels of that colour a window shows on the screen after painting itself again.
int ScreenPixelsOf(CWnd* window, DWORD colour);
// How many of the drawn pixels have that 0xAARRGGBB colour (alpha ignored).
int DrawnPixelsOf(CWnd* control, DWORD colour);
// A left click at a client point of a window, as the mouse would make it.
void Click(CWnd* window, CPoint point);
CRect ClientRect(CWnd* window);
// The window's rectangle in its parent's client coordinates.
CRect PlacedRect(CWnd* window);

// The controls.xml layout built inside the shared style, with an owner and a factory.
class GadgetryTest : public GdiplusFixture {
protected:
    void SetUp() override;
    void TearDown() override;
    // Builds the layout in (0, 0, width, height) and the factory's controls; false on failure.
    bool Build(int width = 300, int height = 200);
    template <class T>
    T* Control(UINT id) {
        CWnd* window = owner.GetDlgItem(static_cast<int>(id));
        return window ? dynamic_cast<T*>(window) : nullptr;
    }
    CtrlTag* Tag(const wchar_t* name);

    ControlsSkinpack skin;
    COwnerWnd owner;
    std::unique_ptr<CSkinplan> style;
    std::unique_ptr<CSkinplan> layout;
    std::unique_ptr<CGadgetry> factory;
    HBITMAP background = nullptr;
};

}  // namespace rf::test
