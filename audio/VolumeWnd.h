// CVolumeWnd: what the skinned volume controls over the master playback volume share (the volume
// bar CGVolCtrl and the pop-up's slider CGVolumeAdjust): a child window of a fixed size at a
// position in its parent, a range of positions, a double-buffered paint through Draw, and notices
// posted to the parent with the control's window as lParam.
#pragma once

#include <afxwin.h>

class CQVAuMixer;

class CVolumeWnd : public CWnd {
    DECLARE_DYNAMIC(CVolumeWnd)
public:
    // FALSE, keeping the range, for nMax <= nMin.
    BOOL SetRange(int nMin, int nMax);
    void GetRange(int* pMin, int* pMax) const;
    // Moves the window to position with its size (and keeps the position for a later Create).
    void SetPosition(POINT position);

protected:
    CVolumeWnd() = default;

    // The window of class arrow-cursor, style plus WS_CHILD | WS_CLIPCHILDREN, at m_position
    // with m_size.
    BOOL CreateChild(CWnd* pParentWnd, UINT nID, LPCWSTR lpszWindowName, DWORD dwStyle, DWORD dwExStyle);
    // An existing window becomes a visible child of m_size where it lies (its id stays), with
    // m_position its place; FALSE when it cannot be subclassed.
    BOOL AdoptWindow(HWND hWnd);
    // The master mute as read, written back; 0 without writing when it cannot be read (writing
    // then would unmute the machine).
    int RewriteMasterMute() const;
    void Notify(UINT message, WPARAM wParam) const;
    virtual void Draw(CDC* pDC) const = 0;

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()

    CQVAuMixer* m_pMixer = nullptr;
    CPoint m_position{0, 0};
    CSize m_size{0, 0};
    int m_nMin = 0;
    int m_nMax = 100;
    int m_nRangeWidth = 100;
};
