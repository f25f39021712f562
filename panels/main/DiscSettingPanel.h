// CDiscSettingPanel: the disc-settings page of the authoring panel. Six format buttons (VCD, DVD,
// BD, AVCHD, AVCREC, DivX), each with its capacity combo, and below them the recording format,
// aspect, video encoder, quality, audio encoder, output channels and the virtual speaker with
// its three listening rooms. Every control lives in a scroll window; the combos offer only what
// the project's disc type allows and show the project as the engine and Cinebay hold it.
#pragma once

#include "platform/base/Unique.h"
#include "project/EngineInterfaces.h"
#include "project/EngineRecords.h"
#include "skin/GBaseWnd.h"

#include <array>
#include <memory>
#include <vector>

class CGButton;
class CGComboBox;
class CGRadioButton;
class CGScrollBaseWnd;
class CGStatic;
class CProgressDlg;
class Cinebay;
struct IOXUMenuAuthoring;

class CDiscSettingPanel : public CGBaseWnd {
    DECLARE_DYNAMIC(CDiscSettingPanel)
public:
    // The page's value of the format group when no format is chosen (FormatGroup has 0 to 6).
    static constexpr int kNoFormatGroup = 7;
    // How often a page that was busy when it was shown looks at the lock again.
    static constexpr UINT kBusyRetryMs = 50;
    static constexpr UINT_PTR kBusyRetryTimer = 0x4624;

    // skinFolder ends in a backslash; the controls come from skinFolder +
    // "discsetting_panel_scroll.xml" inside the "SCROLLWND" rectangle of layoutPath. The page
    // registers as "DISCSETTING_PANEL" and starts hidden with its controls disabled.
    CDiscSettingPanel(CSkinplan* pParentLayout, LPCWSTR lpszLayoutPath, LPCWSTR lpszSkinFolder,
                      LPCWSTR lpszResourceHeader, CWnd* pParent, UINT nID, const RECT* pRect, Cinebay* cinebay);
    ~CDiscSettingPanel() override;

    // The engine's VideoFormat into the page's copy, and the project aspect.
    void InitFromProject();
    // The page's own child with that id, else the scroll window's (its content's), else null.
    CWnd* FindDiscSettingCtrl(UINT nID) const;
    // 0: the scroll window's content layout (null without one); any other value: the page's.
    CSkinplan* GetDiscSettingLayout(int which) const;
    void ShowDiscSettingView(LPCWSTR lpszView, int nCmdShow);
    void EnableDiscSettingControls(BOOL bEnable);

    // The virtual speaker.
    void RefreshVirtualSpeaker();
    void ShowRoomControls();
    void PaintRoomImage();
    int GetSelectedRoom() const;

    // The option lists (DiscSettingLists.cpp).
    void FillCapacityCombo(BOOL bForce);
    void FillRecordingFormatCombo();
    void FillAspectCombo();
    void FillVideoEncoderCombo();
    // E_FAIL without Cinebay or without the quality combo, else S_OK.
    HRESULT FillVideoQualityCombo();
    void FillAudioCombos();
    void SelectFormatButton();
    int GetSelectedFormatGroup() const;
    // Checks the group's button and unchecks the others (kNoFormatGroup: none checked).
    void CheckFormatButton(int group);
    int GetSelectedDiscType() const;
    int GetSelectedAspect() const;
    int GetSelectedVideoEncoder() const;
    int GetSelectedVideoQuality() const;
    int GetSelectedAudioType() const;
    int GetSelectedChannelCount() const;
    // The position of code in the current capacity list; 0, or -1 with missingAsMinusOne, when
    // the list lacks it.
    int FindCapacityIndex(int code, BOOL missingAsMinusOne) const;

    // Reads the engine's disc type and format and refills the page; then the burn page is told
    // (5024). Only while the page is shown and holds the engine.
    void RefreshDiscSettings();

    // Synchronisation (DiscSettingSync.cpp). Makes DiscSettings, the page's values and the
    // engine agree after a change, correcting what the disc type does not allow; the engine's
    // VideoFormat is written once when a word of it changed. With bAlignAspect the project aspect
    // follows the disc type first. Only with the engine and Cinebay.
    void SyncDiscRecord(BOOL bAlignAspect);
    // VCD, SVCD, MiniDVD and DivX are CDs: disc dimension 1.
    void SetCdDiscDimension();
    // 4:3 for the CD types, 16:9 for the HD types, DVD's own choice; a new aspect goes to Cinebay
    // and takes back the qualities 16:9 cannot carry.
    void AlignAspectToDiscType();
    // Applies the quality profile again. Without bFull (or with bOnlyWithManyTitles and fewer than
    // kManyTitles titles) that is all, and 0 comes back; otherwise under the progress dialog, then
    // the display page's preview (nPreviewRebuild's low word) and the engine's menu job, and 1.
    // An apply while one runs returns 0 at once.
    int ApplyDiscSettings(BOOL bFull, int nPreviewRebuild, BOOL bOnlyWithManyTitles);
    // The profile progress callback while ApplyDiscSettings runs the profile (context the page):
    // percent of the profile's share of the bar. 0 once the dialog has no window.
    static int OnProfileProgress(void* context, int percent, const wchar_t* text);
    static constexpr LONG kManyTitles = 15;

    // Changes (DiscSettingChanges.cpp): the handlers of the page's controls.
    afx_msg void OnDiscFormatClicked();
    afx_msg void OnRecordingFormatChanged();
    afx_msg void OnAspectChanged();
    afx_msg void OnVideoEncoderChanged();
    afx_msg void OnVideoQualityChanged();
    afx_msg void OnAudioEncoderChanged();
    afx_msg void OnOutputChannelChanged();
    afx_msg void OnCapacityChanged();
    afx_msg void OnVirtualSpeakerClicked();
    afx_msg void OnRoomClicked();
    // The disc type a format group gives, keeping the current type when it belongs to the group.
    static int FormatGroupToDiscType(int group, int currentDiscType);
    // 0-3 and 5-12 stay, anything else is 4 (none).
    static int NormalizePageDiscType(int code);
    // 1 when a change from oldType to newType needs the display page's preview built again.
    static int NeedsPreviewRebuild(int oldType, int newType);

    // The page's view of the project.
    int GetFormatGroup() const { return m_nFormatGroup; }
    int GetDiscType() const { return m_nDiscType; }
    int GetVideoCodec() const { return m_nVideoCodec; }
    int GetAudioCode() const { return m_nAudioCode; }
    int GetQualityCode() const { return m_nQualityCode; }
    int GetChannelCount() const { return m_nChannelCount; }
    int GetAspect() const { return m_nAspect; }
    BOOL IsVirtualSpeakerOn() const { return m_bVirtualSpeaker; }
    int GetRoom() const { return m_nRoom; }
    BOOL IsStarted() const { return m_bStarted; }
    BOOL IsShown() const { return m_bShown; }
    // FALSE while an apply of the settings runs under its progress dialog; the dialog's cancel
    // (WM_PROGRESS_CANCEL) sets it again.
    BOOL IsReady() const { return m_bReady; }
    // The progress dialog while an apply runs under it, else null.
    CProgressDlg* GetProgressDlg() const { return m_pProgressDlg.get(); }
    int GetPreviousFormatGroup() const { return m_nPreviousFormatGroup; }
    const VideoFormat& GetVideoFormatRecord() const { return m_videoFormat; }
    CGScrollBaseWnd* GetScrollWnd() const { return m_pScrollWnd.get(); }
    CGComboBox* GetCurrentCapacityCombo() const { return m_pCurrentCapacity; }
    HBITMAP GetScaledRoomBitmap() const { return m_scaledRoom.get(); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

private:
    // The format buttons and their combos, in the order VCD, DVD, BD, AVCHD, AVCREC, DivX.
    enum FormatSlot { kSlotVcd, kSlotDvd, kSlotBd, kSlotAvchd, kSlotAvcrec, kSlotDivx, kSlotCount };

    // Texts of the combos' entries, read once.
    struct Labels {
        CString aspectNormal, aspectWide;
        CString mpeg1, divx, mpeg2, h264;
        CString hq, sp, lp, autoQuality;
        CString hd1440, hd, hd1440High, hdHigh, hd1080p, hd720p;
        CString mpegAudio, lpcm, ac3;
        CString cdWritable, gb14, gb47, gb85, gb25, gb50, gb100, gb128, dvd47, dvd85, sdCard;
    };

    // A WM_SHOWWINDOW or 6025 that came while the page was busy, handled once the lock is free.
    struct Deferred {
        UINT message;
        WPARAM wParam;
    };

    void LoadDiscSettingLabels();
    void CreateDiscSettingControls();
    void PlaceFormatGrid();
    bool ScrollWindowPlace(RECT* place) const;
    void EnablePage();
    void DisablePage();
    void Relayout(const RECT* pRect);
    CSkinplan* ControlLayout() const;
    CGCtrlHelper* ControlHelper();
    CGComboBox* CapacityComboOf(int group) const;
    int SlotOf(const CGComboBox* combo) const;
    void LoadRoomImage();
    void CheckRoomRadio();

    // The panel lock: busy while any page holds it, this one included.
    bool IsBusy() const;
    void Defer(UINT message, WPARAM wParam);
    void ReplayDeferred();
    // The state change of a WM_SHOWWINDOW or 6025; whether it asks for a refresh under the
    // lock, and for the room controls after it.
    void ApplyShowMessage(UINT message, WPARAM wParam, bool* refresh, bool* rooms);
    void RefreshUnderLock(bool rooms);

    // Changes: the host hears of a change to a project with titles.
    void MarkModified();
    // Sync, apply, refresh and store, the tail of most handlers.
    void ApplyChange(BOOL bFull, int nPreviewRebuild, BOOL bOnlyWithManyTitles);
    // VCD and SVCD cannot play only the selected titles: the behaviour becomes 0 and the menu's
    // playback bits follow, with a warning. TRUE when it did.
    BOOL ApplyPlaybackRule(IOXUMenuAuthoring* menus);
    // A type without a disc menu turns a set-up menu off.
    void TurnMenuOff(IOXUMenuAuthoring* menus);
    // 1 when the disc type's aspect makes the display page build its preview again.
    int AspectNeedsPreviewRebuild();
    // The apply's progress: a text line, the caption with percent, bar 1, a repaint and a pump.
    void ShowProgress(LPCWSTR text, int percent);
    static void ProfileProgressThunk(void* context, int percent, const wchar_t* text);

    CGStatic* m_pFormatHeading = nullptr;
    CGStatic* m_pFormatDescription = nullptr;
    std::array<CGRadioButton*, kSlotCount> m_formatButtons{};
    std::array<CGComboBox*, kSlotCount> m_capacityCombos{};
    CGComboBox* m_pCurrentCapacity = nullptr;
    // The CapacityCode of each entry, per capacity combo; the current combo's is the capacity list.
    std::array<std::vector<int>, kSlotCount> m_capacityLists;
    CGStatic* m_pAvHeading = nullptr;
    CGStatic* m_pRecordingHeading = nullptr;
    CGStatic* m_pVideoHeading = nullptr;
    CGStatic* m_pAudioHeading = nullptr;
    CGComboBox* m_pRecordingCombo = nullptr;
    CGComboBox* m_pAspectCombo = nullptr;
    CGComboBox* m_pEncoderCombo = nullptr;
    std::vector<int> m_encoderList;       // VideoCodecCode per entry
    CGComboBox* m_pQualityCombo = nullptr;
    std::vector<int> m_qualityList;       // VIDEOQUALITY per entry
    CGComboBox* m_pAudioCombo = nullptr;
    std::vector<int> m_audioList;         // the engine's AUDIOTYPE per entry
    CGComboBox* m_pChannelCombo = nullptr;
    CGButton* m_pSpeakerCheck = nullptr;
    CGStatic* m_pSpeakerLabel = nullptr;
    std::array<CGStatic*, 3> m_roomLabels{};
    CGStatic* m_pRoomImageStatic = nullptr;
    HBITMAP m_hRoomImage = nullptr;       // the layout's
    std::array<CGRadioButton*, 3> m_roomRadios{};

    int m_nFormatGroup = kNoFormatGroup;
    int m_nPreviousFormatGroup = kNoFormatGroup;
    int m_nDiscType = 4;
    int m_nVideoCodec = 0;
    int m_nAudioCode = 0;
    int m_nQualityCode = 0;
    int m_nChannelCount = 2;
    int m_nAspect = 1;
    BOOL m_bVirtualSpeaker = FALSE;
    int m_nRoom = 0;
    VideoFormat m_videoFormat;

    Cinebay* m_pCinebay;
    rf::ComPtr<IOXUEngine> m_pEngine;
    BOOL m_bStarted = TRUE;
    BOOL m_bShown = FALSE;
    BOOL m_bReady = TRUE;
    // The apply's progress: the bar's range for the profile, the dialog while it runs, and
    // whether one runs (the ready flag alone can be set by a 4000 from elsewhere meanwhile).
    int m_nProgressStart = 0;
    int m_nProgressEnd = 0;
    std::unique_ptr<CProgressDlg> m_pProgressDlg;
    bool m_bApplying = false;
    CString m_strProfileCaption;
    bool m_bProfileCaptionRead = false;
    Labels m_labels;
    std::vector<Deferred> m_deferred;
    HWND m_hRegistered = nullptr;

    // The room picture the image static shows; it outlives the scroll window (declared after
    // it, so destroyed first) and with it the static.
    rf::UniqueBitmap m_scaledRoom;
    std::unique_ptr<CGScrollBaseWnd> m_pScrollWnd;
};
