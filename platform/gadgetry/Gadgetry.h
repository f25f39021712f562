// CGadgetry: creates, places and destroys the controls of one laid-out view.
// - CreateCtrl makes a window for every control tag of the view whose name "Resource.h"
//   defines, as a child of the owner with that numeric id (written into the tag), in document
//   order: CGButton, CGRadioButton, CGEdit, CGScrollBar, CGComboBox, CGSelectSlider, CGStatic,
//   CGSpinTimeEdit, CGRichScrollEdit and picture statics. Area placeholders, tags of other
//   classes and names the header lacks get no window; pages skip missing controls. Without the
//   header nothing is created (E_FAIL).
// - MoveCtrl runs on every paint: it moves only the controls whose laid-out rectangle changed
//   since they were last placed (S_FALSE when none did), and gives every control a new cut of
//   the view's background when the layout drew it again.
// - The factory owns the control objects; DestroyCtrl (or the destructor) destroys them, the
//   owner not drawing until all are gone.
// The owner and the layout must outlive the factory's controls. docs/gadgetry.md.
#pragma once

#include <afxwin.h>

#include "platform/base/Unique.h"
#include "platform/gadgetry/GButton.h"
#include "platform/gadgetry/GComboBox.h"
#include "platform/gadgetry/GComboListBox.h"
#include "platform/gadgetry/GEdit.h"
#include "platform/gadgetry/GRadioButton.h"
#include "platform/gadgetry/GRichScrollEdit.h"
#include "platform/gadgetry/GScrollBar.h"
#include "platform/gadgetry/GSelectSlider.h"
#include "platform/gadgetry/GSpinTimeEdit.h"
#include "platform/gadgetry/GStatic.h"
#include "platform/gadgetry/ResourceIds.h"
#include "platform/skinplan/Skinplan.h"

#include <memory>
#include <vector>

class CGadgetry {
public:
    // parentView: the view of the parent layout (its images are reached through the layout).
    CGadgetry(CWnd* owner, LPCWSTR skinFolder, CSkinplan* layout, ViewTag* parentView);
    ~CGadgetry();
    CGadgetry(const CGadgetry&) = delete;
    CGadgetry& operator=(const CGadgetry&) = delete;

    // font: null for the library's default (9 pt "Segoe UI"); copied into every control.
    // viewBackground: the view's background bitmap (view-local, as the owner's client area).
    // S_OK; S_FALSE when some control could not be made; E_FAIL without "Resource.h" (or
    // without a layout view or owner window), and then nothing is created.
    HRESULT CreateCtrl(LOGFONTW* font, HBITMAP viewBackground, HINSTANCE resourceInstance,
                       LPCWSTR resourceHeaderPath);
    // viewRect: the view at the origin; viewState as for the layout. flags: 0.
    HRESULT MoveCtrl(const RECT& viewRect, int viewState, UINT flags);
    HRESULT DestroyCtrl();

    // The controls made, in creation order.
    int GetCtrlCount() const { return static_cast<int>(m_made.size()); }
    CWnd* GetCtrl(int index) const;

private:
    struct Made {
        CtrlTag* tag = nullptr;
        std::unique_ptr<CWnd> window;
        CRect placed;
    };

    std::unique_ptr<CWnd> Make(CtrlTag* tag, UINT id, BOOL shown, const LOGFONTW& font, HBITMAP background);
    CString Attribute(const CtrlTag* tag, LPCWSTR name) const;
    BOOL Flag(const CtrlTag* tag, LPCWSTR name) const;
    // SS_CENTER or SS_RIGHT for "align" center or right, with SS_CENTERIMAGE for "vcenter".
    DWORD StaticAlignment(const CtrlTag* tag) const;
    // The attribute's image, or the fallback ("@NAME" or a path) when the tag has none.
    rf::MaybeOwnedBitmap LoadImage(const CtrlTag* tag, LPCWSTR attribute, LPCWSTR fallback = nullptr) const;
    void GiveBackground(Made& made, HBITMAP background) const;

    CWnd* m_owner;
    CString m_skinFolder;
    CSkinplan* m_layout;
    ViewTag* m_parentView;
    HINSTANCE m_resourceInstance = nullptr;
    std::vector<Made> m_made;
    HBITMAP m_background = nullptr;
    UINT m_backgroundStamp = 0;
};

// The parts of a layout scroll bar from its images and rectangle, as CGadgetry fills
// ScrollBarTag::partRects: 0 one arrow, 1 the thumb area, 2 the track (each from (0, 0)).
void FillScrollBarParts(ScrollBarTag* bar);
