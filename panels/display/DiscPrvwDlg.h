// CDiscPrvwDlg: the burn page's full-screen disc preview. The engine renders the disc into the
// dialog as a disc player would: the root menu in menu mode 1 (the user clicks a title into
// playback), the titles one after another through clip playback in menu mode 2 (discs without
// menus). Closing puts the engine's view back to the menu page that was current before.
//
// The opener: construct with itself as parent, SetEngine (project), SetRenderBar
// (Cinebay::GetHostValue), DoModal (always IDCANCEL), delete; then send kMsgSyncMixerControls.
#pragma once

#include "panels/display/PreviewDlgBase.h"

class CDiscPrvwDlg : public CPreviewDlgBase {
public:
    explicit CDiscPrvwDlg(CWnd* parent);
    ~CDiscPrvwDlg() override;

    // Keeps the project and asks it for the eight interfaces.
    void SetEngine(Cinebay* cinebay);

    // 1 a disc with a menu, 2 without (known once the dialog opened).
    LONG GetMenuMode() const { return m_nMenuMode; }

    // The engine's event callback (SetCallback2): 4 a title started or ended, 21 playing,
    // 26 playback failed, 27 a subtitle stream; 1, or 0 without a dialog.
    static LONG CALLBACK OnEngineEvent(void* context, LONG event, LONG a, LONG b);

protected:
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Close() override;

private:
    // The menu-mode set-up of opening and of a restart after the end (after the video window).
    void SetUpMenuPlayback();
    void ClearVideoWindow();
    void OnPlay();
    void OnStop(bool pause);
    void OnRelayout();
    void OnTitleEvent();
    void OnPlaybackFailed();

    rf::ComPtr<IOXUMenuAuthoring> m_pMenuAuthoring;
    rf::ComPtr<IOXUClipPlayback> m_pClipPlayback;
    LONG m_nMenuMode = 1;
    int m_nPreviewQuality = 0;
    LONGLONG m_llKeptMenu = -1;
    LONGLONG m_llKeptPage = -1;
};
