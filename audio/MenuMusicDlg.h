// CMenuMusicDlg: the modal dialog that gives one disc menu, or every menu, background music from
// an audio file (template IDD_MENU_MUSIC, "menu_music_dlg.xml"). The user imports a file (after
// CheckAudioFile), trims it with the selection slider's marks, ticks fade-in, fade-out and
// repeat, previews it through the outside audio preview player (IAudioPreviewPlayer) and opens
// the volume pop-up. The dialog works on its own copy of the caller's MenuMusicInfo: Apply and
// Apply to All Menus write the choices into it and end with IDOK; the caller then reads
// GetMusicInfo and IsApplyToAll. Enter ends with IDOK and the copy as it came (IDCANCEL when
// there is no player, whose copy is cleared); Esc and Cancel end with IDCANCEL.
// UI thread; the player's end notice comes on this thread too.
#pragma once

#include "core/MediaInfo.h"
#include "platform/base/Unique.h"
#include "platform/skinplan/MenuMusicInfo.h"
#include "skin/GBaseDlg.h"

#include <memory>

class CGButton;
class CGSelectSlider;
class CGStatic;
class QVTimer;

class CMenuMusicDlg : public CGBaseDlg {
    DECLARE_DYNAMIC(CMenuMusicDlg)
public:
    // Player states.
    enum { kStateNone = 0, kStatePlaying = 1, kStatePaused = 2, kStateStopped = 3 };
    static constexpr UINT kTimerMs = 500;
    // The shortest selection, and the longest fade: one second.
    static constexpr LONGLONG kOneSecond = 10000000;

    // skinFolder with "menu_music_dlg.xml" after it (a backslash put between when missing).
    static CString BuildLayoutPath(LPCWSTR lpszSkinFolder);
    // "hh:mm:ss" of a time in 100-ns units, each part truncated.
    static CString FormatTime(LONGLONG time);
    // The selection's length as "hh:mm:ss", from its ends' whole seconds.
    static CString FormatSelectionLength(LONGLONG begin, LONGLONG end);

    // pInfo: the caller's record, copied whole (null: a cleared one). llDuration: the file's
    // length, until the player reads it. pDimmer (not owned, may be null) gets WM_FADE_SHOW as
    // the dialog starts.
    CMenuMusicDlg(CWnd* pParent, CSkinplan* pParentLayout, LPCWSTR lpszSkinFolder, LPCWSTR lpszResourceHeader,
                  const MenuMusicInfo* pInfo, LONGLONG llDuration, CWnd* pDimmer);
    ~CMenuMusicDlg() override;

    // The working record: after IDOK from Apply or Apply to All Menus, the user's choices.
    MenuMusicInfo* GetMusicInfo() { return &m_info; }
    BOOL IsApplyToAll() const { return m_bApplyToAll; }
    int GetPlayerState() const { return m_nPlayerState; }
    // The file's length and the selection the dialog holds.
    LONGLONG GetFileDuration() const { return m_llFileDuration; }
    LONGLONG GetSelectionBegin() const { return m_llBegin; }
    LONGLONG GetSelectionEnd() const { return m_llEnd; }

    // Stops and releases the player, deletes the timer, forgets the dimmer, destroys the window.
    BOOL DestroyWindow() override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnInitDialog() override;
    // Enter: IDOK with the record unchanged; IDCANCEL without a player.
    void OnOK() override;
    void OnCancel() override;

    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnApplyAll();
    afx_msg void OnApply();
    afx_msg void OnCancelButton();
    afx_msg void OnImportAudio();
    afx_msg void OnPlay();
    afx_msg void OnPause();
    afx_msg void OnStop();
    afx_msg void OnVolume();
    // Stops the preview; no message is routed to it. 0.
    afx_msg LRESULT OnStopRequest(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    static int CALLBACK OnPlayerNotify(int playing, void* context);
    static int OnTimerTick(void* context, UINT timerId);
    void SetPlayingUI(BOOL playing);
    void ApplyPreviewFades();
    // Dispatches the thread's pending paint and sent messages.
    void DoEvent();

private:
    void TakeControls();
    void StyleControls();
    void OpenRecordFile();
    void SetUpSlider();
    void EnableTransport(BOOL enable);
    void ShowReadouts();
    void ShowChosenPath();
    void RestartTimer();
    // Stops the preview (state 3), deletes the timer and releases the player.
    void ReleasePlayer();
    void Accept(BOOL applyToAll);
    BOOL HasCurrentFile() const { return !m_strCurrentFile.IsEmpty(); }
    // The record's path; empty when it fills all 260 characters without a terminator.
    CString RecordPath() const;
    BOOL IsChecked(const CGButton* box) const;

    BOOL m_bOpenImport;
    CWnd* m_pDimmer;
    rf::ComPtr<IAudioPreviewPlayer> m_pPlayer;
    CString m_strCurrentFile;
    CString m_strDefaultExt;
    std::unique_ptr<QVTimer> m_pTimer;
    int m_nPlayerState;

    CGButton* m_pApplyAllButton;
    CGButton* m_pApplyButton;
    CGButton* m_pCancelButton;
    CGButton* m_pImportButton;
    CGStatic* m_pPathStatic;
    CGButton* m_pPlayButton;
    CGButton* m_pPauseButton;
    CGButton* m_pStopButton;
    CGButton* m_pVolumeButton;
    CGSelectSlider* m_pSlider;
    CGStatic* m_pBeginReadout;
    CGStatic* m_pEndReadout;
    CGStatic* m_pLengthReadout;
    CGStatic* m_pFileLengthReadout;
    CGButton* m_pFadeInBox;
    CGButton* m_pFadeOutBox;
    CGButton* m_pRepeatBox;

    LONGLONG m_llFileDuration;
    LONGLONG m_llBegin;
    LONGLONG m_llEnd;
    MenuMusicInfo m_info;
    BOOL m_bApplyToAll;
    WCHAR m_szChosenPath[MAX_PATH];
    CFont m_font;
};
