// CGVolumeControl: the volume pop-up. A borderless modal dialog (template 1256) of 33 x 103 that
// holds one CGVolumeAdjust (id 201) and opens with the slider's thumb under the mouse cursor, clear
// of the taskbar. It ends with IDOK when the slider reports a press outside it, and with IDCANCEL
// on Esc. Mute changes of the slider are sent on to the owner as WM_VOLUMEPOPUP_MUTE (lParam 0).
//
// The caller makes it with itself as owner and its layout (which, or whose parents, holds the
// images "DEFAULT_VOLUMECTRL_BK", "..._ADJUST", "..._THUMB" and "..._BTN"), runs DoModal, reads
// the master mute afterwards and deletes it.
#pragma once

#include <afxwin.h>

#include <shellapi.h>

#include "audio/GVolumeAdjust.h"

class CSkinplan;

// Where the taskbar is, as SHAppBarMessage tells it.
struct TaskbarPlace {
    BOOL present = FALSE;   // a "Shell_TrayWnd" window exists
    BOOL autoHide = FALSE;
    UINT edge = ABE_BOTTOM;
    RECT rect = {0, 0, 0, 0};
};

// The taskbar of this session: ABM_GETSTATE and ABM_GETTASKBARPOS.
TaskbarPlace ReadTaskbarPlace();

// The pop-up's top-left corner (screen coordinates) for a pop-up of popupSize without frame:
// the thumb's centre (thumbCentre, client coordinates) under the cursor, lowered by the owner's
// frame height; right of a taskbar on the left edge; no lower than the screen height less a
// visible bottom taskbar; never above 0. Horizontally it is also kept on the screen, left of a
// visible taskbar on the right edge.
POINT PlaceVolumePopup(POINT cursor, POINT thumbCentre, int ownerFrameHeight, SIZE screen, SIZE popupSize,
                       const TaskbarPlace& taskbar);

class CGVolumeControl : public CDialog {
    DECLARE_DYNAMIC(CGVolumeControl)
public:
    static constexpr UINT kDialogId = 1256;
    static constexpr UINT kSliderId = 201;

    // Nothing is shown until DoModal; pLayout (the caller's, not owned) supplies the images.
    CGVolumeControl(CWnd* pOwner, CSkinplan* pLayout);
    ~CGVolumeControl() override;

    // TRUE when there is no window.
    BOOL DestroyWindow() override;

    // Forwarded to the slider, for callers that hold only the dialog.
    BOOL SetRange(int nMin, int nMax) { return m_slider.SetRange(nMin, nMax); }
    void GetRange(int* pMin, int* pMax) const { m_slider.GetRange(pMin, pMax); }
    void SetThumbPos(int nPos) { m_slider.SetThumbPos(nPos); }
    int GetPos() const { return m_slider.GetPos(); }
    void SetCheck(int nCheck) { m_slider.SetCheck(nCheck); }
    int GetCheck() const { return m_slider.GetCheck(); }
    CGVolumeAdjust& Slider() { return m_slider; }

    // The dialog's own id (a pop-up's GWLP_ID is its menu handle, so the id is kept here).
    int GetDialogId() const { return m_nDialogId; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    afx_msg LRESULT OnPopupClose(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPopupMute(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    CSkinplan* m_pLayout;
    CGVolumeAdjust m_slider;
    CRect m_rcPlace;
    CWnd* m_pOwner;
    int m_nDialogId = 0;
};
