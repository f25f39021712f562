// CPloomMusicDlg: the automatic-music dialog ("ploom_music_dlg.xml" on template
// IDD_PLOOM_MUSIC). The user picks a style of the SmartSound library, a song of that style and
// one of the variations the library fits to the menu's length, may preview it, buy the song,
// open the library's own window or show a variation's properties, and accepts it: the variation
// is rendered through the agent into a wave file in "FWTMUSIC.TMP\" of the work folder, which
// the display panel then makes the menu's (or every menu's) background music.
//
// The dialog owns the composer room (the variations), the song title list and a one-bar
// progress dialog shown while a library thread refills the lists. That thread only asks the
// agent; every window operation of a refill is sent to the dialog's own thread as a step
// (kMsgRunLibraryStep), which runs it while the thread waits. docs/ploom-music-dialog.md.
#pragma once

#include "skin/GBaseDlg.h"

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class CGButton;
class CGComboBox;
class CGScrollBar;
class CGStatic;
class CKvnProgressDlg;
class CPloomComposer;
class CPloomComposerTitleListCtrl;
class CWinThread;
class SmartSoundHelper;
struct ComposerSongItem;
struct TitleListRecord;

// Sent by the library thread to the dialog: run the step (a std::function<void()>*, lParam) on
// the dialog's thread; wParam non-zero runs it also once the dialog is closing.
constexpr UINT kMsgRunLibraryStep = WM_APP + 0x163;

class CPloomMusicDlg : public CGBaseDlg {
    DECLARE_DYNAMIC(CPloomMusicDlg)
public:
    static constexpr UINT kRoomId = 1451;
    static constexpr UINT kProgressTimer = 1;
    static constexpr UINT kProgressPeriod = 100;
    static constexpr UINT kPreviewTimer = 1048;
    static constexpr UINT kPreviewPeriod = 250;
    // An agent is outside input: beyond these the lists are not asked further.
    static constexpr int kMaxStyles = 1024;
    static constexpr int kMaxSongs = 4096;
    // The rendered file's full path, terminator excluded.
    static constexpr int kMaxMusicPath = MAX_PATH - 1;

    // fMenuLength: the menu's length in seconds. pDimmer: a grey window behind the dialog, told
    // to show itself as the dialog starts (may be null; not owned). The layout is
    // "ploom_music_dlg.xml" in the skin folder (a backslash put between when missing).
    CPloomMusicDlg(float fMenuLength, CWnd* pParent, CSkinplan* pParentLayout, LPCWSTR lpszSkinFolder,
                   LPCWSTR lpszResourceHeader, CWnd* pDimmer);
    ~CPloomMusicDlg() override;

    static CString BuildLayoutPath(LPCWSTR lpszSkinFolder);

    // The results, set only when a variation was accepted (IDOK): the rendered wave file, the
    // same path without counter and extension, the variation's key, and whether it is for every
    // menu.
    const CString& GetMusicFilePath() const { return m_strFilePath; }
    const CString& GetMusicBasePath() const { return m_strBasePath; }
    const CString& GetMusicDisplayName() const { return m_strSourceKey; }
    BOOL IsApplyToAll() const { return m_bApplyToAll; }

    // A style, title or variation as one part of a file name: \ / : * ? " < > |, control
    // characters and halves of surrogate pairs become '_', trailing dots and spaces are dropped.
    static CString MakeFileNamePart(LPCWSTR lpszText);
    // folder + style + "_" + title + "_" + variation, the parts made safe, the name cut so that
    // the base with "_<counter>" and ".wav" fits kMaxMusicPath. FALSE when even an empty name
    // would not fit.
    static BOOL BuildMusicBasePath(const CString& strFolder, LPCWSTR lpszStyle, LPCWSTR lpszTitle,
                                   LPCWSTR lpszVariation, CString* pBase);

    // The dialog's layout laid out in rect, then the title list and the room after it.
    void RelayoutRooms(const RECT& rect);
    // Passes the range on to the room's selection.
    void SelectRoomRange(int nFirst, int nLast, BOOL bKeep);

    // What the dialog is made of, for its owner's tests and its own pages.
    CPloomComposer* GetRoom() const { return m_pRoom.get(); }
    CPloomComposerTitleListCtrl* GetTitleList() const { return m_pTitleList.get(); }
    CGComboBox* GetStyleCombo() const { return m_pStyleCombo; }
    CKvnProgressDlg* GetProgressDlg() const { return m_pProgress.get(); }
    int GetFillPercentage() const { return m_nFillPercent.load(); }
    // TRUE while the library thread refills the lists.
    BOOL IsRefreshingLibrary() const;
    // The room's first selected variation; null without room or selection.
    ComposerSongItem* GetSelectedVariation() const;

protected:
    BOOL OnInitDialog() override;
    // Enter ends the dialog as Cancel does: an IDOK without a rendered file would make the
    // display panel drop the menu's music.
    void OnOK() override;
    void OnCancel() override;

    afx_msg void OnDestroy();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnStyleChange();
    afx_msg LRESULT OnTitleListSelChange(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnRoomDoubleClick(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnRoomSelChange(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnScrollBarNotify(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnRunLibraryStep(WPARAM wParam, LPARAM lParam);
    afx_msg void OnPreviewPlay();
    afx_msg void OnPreviewStop();
    afx_msg void OnSmartSoundProperties();
    afx_msg void OnLibraryPurchase();
    afx_msg void OnApplyAll();
    afx_msg void OnApply();
    afx_msg void OnCancelButton();
    afx_msg void OnShowProperties();
    DECLARE_MESSAGE_MAP()

private:
    struct SongRow;

    static UINT __cdecl LibraryThread(LPVOID pParam);
    HRESULT RefreshLibrary();
    // Runs step on the dialog's thread: at once there, else sent from the library thread. FALSE
    // (and nothing run) once the dialog is closing, unless bEvenWhenClosing.
    BOOL RunOnUiThread(const std::function<void()>& step, BOOL bEvenWhenClosing = FALSE);
    BOOL IsClosing() const { return m_bClosing.load(); }

    void InitControls();
    void CreateComposerRoom();
    void CreateTitleList();
    void SetRoomLength();
    void StartLibraryThread();
    HRESULT UpdatePLCStyleFilter();
    void FillSongList();
    void ShowSongs(std::vector<SongRow> rows);
    void UpdateVariationButtons();
    // The selected song's purchase state: TRUE when the library offers it for sale and the user
    // does not own it.
    BOOL IsSelectedSongPurchasable(int nSong) const;
    void ShowPlayButton(BOOL bPlay);
    void KillPreviewTimer();
    void Accept(BOOL bApplyToAll);
    void RenderMusic(const CString& strKey, const CString& strPath);
    void ClearResults();
    void EnableButton(CGButton* pButton, BOOL bEnable);

    CWnd* m_pDimmer;
    std::unique_ptr<CPloomComposer> m_pRoom;
    std::unique_ptr<CPloomComposerTitleListCtrl> m_pTitleList;
    std::unique_ptr<CKvnProgressDlg> m_pProgress;
    std::atomic<int> m_nFillPercent;
    BOOL m_bApplyToAll;
    CString m_strBasePath;
    CString m_strFilePath;
    CString m_strSourceKey;
    CGButton* m_pApplyAll;
    CGButton* m_pApply;
    CGButton* m_pCancel;
    CGButton* m_pPlay;
    CGButton* m_pStop;
    CGButton* m_pPurchase;
    CGButton* m_pLibrary;
    CGButton* m_pProperties;
    CGStatic* m_pStepStyle;
    CGStatic* m_pStepSong;
    CGStatic* m_pStepVariation;
    UINT_PTR m_nPreviewTimer;
    float m_fMenuLength;
    HBITMAP m_hStripImages[5];   // the layout's: base, shine, select, shadow 4:3, shadow 16:9
    HBITMAP m_hRoomBackground;   // the layout's
    CGComboBox* m_pStyleCombo;
    std::vector<std::unique_ptr<TitleListRecord>> m_records;
    SmartSoundHelper* m_pHelper;   // the process's proxy, taken on the dialog's thread
    CFont m_font;
    DWORD m_dwUiThreadId;
    std::atomic<bool> m_bClosing;
    std::unique_ptr<CWinThread> m_pLibraryThread;   // until WaitForThreadEnd takes it
};
