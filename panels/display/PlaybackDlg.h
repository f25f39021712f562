// CPlaybackDlg: how the finished disc starts (its menu first, its first title first, or titles
// only from the menu) and how long a motion menu runs before it times out, on template
// IDD_PLAYBACK_MODE with "playback_dlg.xml". The display panel runs it modally from its
// playback-mode button. OK writes the engine's menu flag word, "OptPlaybackBehavior", the
// automatic time-out ("AutoMenuTimeout") and the page's motion duration; Cancel writes nothing.
// docs/display-panel.md.
#pragma once

#include "skin/GBaseDlg.h"
#include "platform/base/Unique.h"
#include "project/EngineInterfaces.h"

class CFadeWnd;
class Cinebay;

class CPlaybackDlg : public CGBaseDlg {
    DECLARE_DYNAMIC(CPlaybackDlg)
public:
    static constexpr LONGLONG kUnitsPerSecond = 10000000;
    static constexpr int kMinTimeout = 10;
    static constexpr int kMaxTimeout = 99;
    // The menu flag bits the mode owns, and each mode's own.
    static constexpr ULONGLONG kModeBits = 0x26002;
    static constexpr ULONGLONG kMenuFirstBits = 0x2002;
    static constexpr ULONGLONG kTitleFirstBits = 0x4002;
    static constexpr ULONGLONG kSelectOnlyBits = 0x20000;

    // pDimmer: the grey window behind the dialog, told to show itself as the dialog starts (may
    // be null; not owned). pProject: not owned; its IOXUMenuAuthoring is taken now.
    CPlaybackDlg(CWnd* pParent, CSkinplan* pParentLayout, LPCWSTR lpszSkinFolder, LPCWSTR lpszResourceHeader,
                 CFadeWnd* pDimmer, Cinebay* pProject);
    ~CPlaybackDlg() override;

    // The skin folder, a backslash, "playback_dlg.xml".
    static CString GetLayoutPath(LPCWSTR lpszSkinFolder);
    // 100-ns units to whole seconds, half up.
    static int ToSeconds(LONGLONG duration);

    // Before DoModal: TRUE shows the page's duration at opening instead of its motion duration.
    void SetUsePageDuration(BOOL bUse) { m_bUsePageDuration = bUse; }

    // 0 menu first, 1 title first, 2 select only; another value while no radio is enabled.
    int GetMode() const { return m_nMode; }

protected:
    BOOL OnInitDialog() override;
    // Enter does what the OK button does, Esc what Cancel does.
    void OnOK() override;
    void OnCancel() override;

    afx_msg void OnModeRadio();
    afx_msg void OnDefault();
    afx_msg void OnOkButton();
    afx_msg void OnCancelButton();
    DECLARE_MESSAGE_MAP()

private:
    void SetUpControls();
    void SetUpEdit();
    void ShowSeconds(int seconds);

    CFadeWnd* m_pDimmer;
    Cinebay* m_pProject;
    rf::ComPtr<IOXUMenuAuthoring> m_pMenuAuthoring;
    HBITMAP m_hPictures[3];   // the layout's
    CFont m_font;
    int m_nMode;
    int m_nTimeout;                 // whole seconds, as shown at opening
    LONGLONG m_llMenuDuration;      // as read at opening
    BOOL m_bAutoTimeout;            // as read at opening
    BOOL m_bUsePageDuration;
    // The page's duration the Default button showed, written on OK; -1 while none is pending.
    LONGLONG m_llDefaultDuration;
};
