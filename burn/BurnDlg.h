// CBurnDlg: the burn dialog the burn page opens for its Burn command (template IDD_BURN, 305,
// "burn_dlg.xml"). It offers burning to the recorder, writing the disc structure into a folder
// and, in memory-card mode (Cinebay::IsMemoryCardMode), writing it to a card's PRIVATE folder;
// it picks the recorder or card, and the label, copies, folder and encoder options. The outputs
// are kept in three places in step: the check boxes, the dialog's flags and the engine's burn
// job record (always changed read-modify-write; a failed read skips the write). Opening and
// closing the dialog writes none of its option values: only the Burn command does, and the
// remembered device strings only when a device is chosen. Run modally on the opener's stack, UI
// thread.
//
// The Burn command (BurnDlgRun.cpp) stores the choices, runs the checks (BurnDlgChecks.cpp) and
// then the engine's burn job on the UI thread under a one-pass or two-pass progress dialog whose
// messages its progress callback dispatches; it reports the result, ejects the disc, and shuts
// the machine down (burn/MachineShutdown.h) when the user ticked that and let the countdown run
// out. Afterwards the dialog offers to burn again.
#pragma once

#include "skin/GBaseDlg.h"
#include "platform/base/Unique.h"
#include "project/EngineInterfaces.h"

#include <functional>
#include <memory>

class Cinebay;
class CFadeWnd;
class CGButton;
class CGEdit;
class CBurnProgressDlg;
class CProgress1PassDlg;
class CProgress2PassDlg;

class CBurnDlg : public CGBaseDlg {
    DECLARE_DYNAMIC(CBurnDlg)
public:
    // The texts of the target and disc checks, loaded at the end of OnInitDialog.
    enum MessageText {
        kTextInvalidFolder,
        kTextMenuExceedsSize,
        kTextSlideshowExceedsSize,
        kTextConfirmDelete,
        kTextCreateFolder,
        kTextExceedDiscSpace,
        kTextFailedEmptyFolder,
        kTextFolderSpaceNotEnough,
        kTextHdExceedButtons,
        kTextAllowOverburn,   // empty when the language has no text for it: no overburn question
        kMessageTextCount,
    };

    // The volume-label edit takes this many characters; a stored label is cut to it.
    static constexpr int kVolumeLabelChars = 16;
    static constexpr int kMaxCopies = 99;

    // skinFolder with "burn_dlg.xml" after it (a backslash put between when missing; the caller's
    // text is not written).
    static CString BuildLayoutPath(LPCWSTR lpszSkinFolder);
    // The default output folder of a work folder: without its trailing backslash, then
    // "\My Video".
    static CString BuildDefaultFolder(LPCWSTR workDir);
    // Where folder output goes: folder followed by "\My Video", unless it ends so already (exact
    // case); at most MAX_PATH - 1 characters.
    static CString BuildTargetFolder(LPCWSTR folder);

    // Reads "BurnToFolderPath" for the chosen folder (the default folder when it is empty or no
    // existing folder) and takes the engine's interfaces through the project. dimmer (may be
    // null, not owned) is told at start; project is not owned.
    CBurnDlg(CWnd* pParent, CSkinplan* pParentLayout, LPCWSTR lpszSkinFolder, LPCWSTR lpszResourceHeader,
             CFadeWnd* pDimmer, Cinebay* pProject);
    ~CBurnDlg() override;

    // The job's progress callback during a run; context is the dialog. Types 3 and 4 move the
    // bars, 6 asks for the disc of a further copy; 1 goes on, 0 stops. Once the user confirmed the
    // abort in the progress dialog the job is told to abort and 0 is answered, once.
    static int CALLBACK BurnProgressCallback(void* context, int type, int a, int b, int value);

    // ORs flag into the job record's flags through a burn-job reference of its own.
    HRESULT SetJobFlags(UINT flag);
    // The folder path of the job record (at most MAX_PATH - 1 characters, the last unit 0);
    // E_INVALIDARG without a path.
    HRESULT SetJobFolder(LPCWSTR path);

    // What the dialog holds; for the burn run and the tests.
    const CString& GetChosenFolder() const { return m_strFolder; }
    const CString& GetStoredFolder() const { return m_strStoredFolder; }
    const CString& GetVolumeLabel() const { return m_strVolumeLabel; }
    LPCWSTR GetTargetFolder() const { return m_szTargetFolder; }
    BOOL GetDiscOutput() const { return m_bDiscOutput; }
    BOOL GetFolderOutput() const { return m_bFolderOutput; }
    int GetCopies() const { return m_nCopies; }
    CHAR GetDriveLetter() const { return m_chDrive; }
    const CString& GetMessageText(MessageText text) const { return m_strMessages[text]; }
    // The progress dialog of the run going on (only one exists at a time); null otherwise.
    CProgress1PassDlg* GetProgress1PassDlg() const { return m_pProgress1Pass.get(); }
    CProgress2PassDlg* GetProgress2PassDlg() const { return m_pProgress2Pass.get(); }
    BOOL IsTwoPass() const { return m_bTwoPass; }
    BOOL IsBurning() const { return m_bRunning; }

    // The checks of the Burn command. Each shows its own message (caption "IDS_PRODUCT_NAME")
    // and returns FALSE to stop the command; TRUE lets the run go on.
    //
    // Outside memory-card mode: the project's sizes, the disc (PrepareDisc) when burning to
    // disc, the work folder's drive for a disc-only burn, the output folder and the capacity. It
    // starts a run: the overburn, created-folder and ownership flags and the job's two-pass
    // flag are cleared first.
    BOOL CheckTargetFolder();
    // In memory-card mode instead: the card's PRIVATE folder and its AVCHD entry, then the job
    // record (disc 0, folder 1, flag 16, the PRIVATE folder as the path).
    BOOL CheckMemoryCardTarget();
    // Gets the disc in the selected recorder ready and checks it: lock, ready wait, attach, the
    // disc facts, the disc type, another disc, erasing, then the free space. nextDisc: the burn
    // job asks for the disc of a further copy. The recorder is given back on every path.
    BOOL PrepareDisc(BOOL nextDisc);
    // Whether a disc of the engine's disc type may be burned on this medium with this much free
    // space (decimal megabytes), for the project's capacity code. Needs the disc open.
    BOOL CheckDiscType(int discType, int mediaType, int freeMB);
    // Sets the job's two-pass flag (8) for rewritable media of DVD, HD DVD and BDMV projects;
    // TRUE when it did.
    BOOL ApplyRewritableTwoPass(int discType, int mediaType);
    // TRUE when some title's estimated size is above limitMB.
    BOOL EstimateTitlesExceed(int limitMB);
    // FALSE when a high-definition menu has a page with more than 4 buttons.
    BOOL CheckHdMenuButtons();
    // TRUE when a page of the titles menu (-2) or of a title's chapter menu has more than
    // maxButtons buttons.
    BOOL HasMenuPageOverButtons(int maxButtons);

    // The marks the checks leave for the run.
    BOOL GetOverburn() const { return m_bOverburn; }
    // The checks created the chosen folder.
    BOOL GetCreatedFolder() const { return m_bCreatedFolder; }
    // The output this run may remove again after an abort is the checks': they created the
    // target (or the card's AVCHD folder), or found it empty or emptied it with the user's yes.
    BOOL GetOwnsTarget() const { return m_bOwnsTarget; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void PostNcDestroy() override;
    // Nothing while a run is on: the job still calls back into this dialog.
    void OnCancel() override;

    afx_msg void OnBurn();
    afx_msg void OnCancelButton();
    afx_msg void OnConfigDrive();
    afx_msg void OnErase();
    afx_msg void OnBrowseFolder();
    afx_msg void OnBurnToDisc();
    afx_msg void OnCreateFolder();
    afx_msg void OnFolderKillFocus();
    afx_msg void OnCopiesKillFocus();
    afx_msg void OnXvColor();
    afx_msg void OnHwTranscode();
    DECLARE_MESSAGE_MAP()

    // Both output boxes into the job record's output words and the dialog's flags, the folder
    // controls after them and the Burn button. A failed record read changes nothing.
    void ReadOutputChecks();
    // 4266 and 1370.
    void EnableDiscControls(BOOL enable);
    // The folder edit, browse and the space read-outs; always disabled in memory-card mode.
    void EnableFolderControls(BOOL enable);
    // The chosen folder becomes the default folder (empty in memory-card mode).
    void SetDefaultFolder();
    // The free space of the chosen folder's drive into 1374.
    void UpdateAvailableSpace();
    void LoadMessageTexts();
    // "BurnTargetOpt" from the two output flags (bit 1 disc, bit 4 folder), saved at once.
    void SaveTargetOptions();

    // The remembered recorder, selected in the engine; FALSE without it.
    BOOL SelectStoredRecorder();
    // Finds the memory card at start and sets it up; TRUE only when a reader other than the
    // remembered one was seen.
    BOOL ScanMemoryCards();

private:
    struct DiscFacts;
    class RecorderHold;

    // Step by step of PrepareDisc.
    BOOL ReadDiscFacts(RecorderHold& hold, DiscFacts* facts);
    HRESULT MeasureWithWriter(RecorderHold& hold, REFGUID writerId, LONGLONG* sectors);
    // Ends the access, erases in CBurnEraseDlg and takes the recorder again; FALSE (after its
    // message) when the recorder cannot be had again.
    BOOL EraseAndReopen(RecorderHold& hold);
    // Attaches and opens; FALSE after "IDS_DRIVE_NOT_READY".
    BOOL AttachAndOpen(RecorderHold& hold);
    // The folder checks of CheckTargetFolder (step 8 of folder output); FALSE after a message.
    BOOL CheckOutputFolder(LONGLONG required);
    // TRUE when path is, lies inside or holds "WorkDir" or the engine's work folder.
    BOOL IsWorkFolderConflict(const CString& path);
    int Say(LPCWSTR text, UINT type);

    // The steps of OnBurn (BurnDlgRun.cpp).
    void StoreChoices(BOOL memoryCard);
    void PrepareEngine(LONG discType);
    BOOL ChooseTwoPass(LONG discType, BOOL memoryCard);
    void ShowProgressDialog();
    CBurnProgressDlg* ProgressDialog() const;
    void SetProgressDone();
    // The state of the progress dialog's shut-down box.
    BOOL GetProgressShutdownCheck() const;
    void DestroyProgressDialogs();
    void ReportFailure(HRESULT hr);
    // After an abort: removes the output of this run, and only what the checks marked as its own.
    void CleanUpAbortedRun();
    void EjectDisc();
    void EnterBurnAgainState();
    // One callback of the running job (BurnProgressCallback).
    int OnJobProgress(int type, int value);

    void SetUpControls();
    // The label (a stored one cut to the edit's length) and one copy into the edits; the
    // exchanged strings are shown from then on.
    void ShowLabelAndCopies();
    void InitMemoryCardMode();
    void InitDiscMode();
    void ShowReadouts();
    void SetUpEncoderBoxes();
    // The recorder at start: the remembered one, else the first writer; shown and remembered.
    void ChooseRecorder();
    // Shows the engine's selected recorder in the drive edit and keeps its letter; TRUE when there
    // is one. With remember its inquiry strings become the remembered ones.
    BOOL ShowSelectedRecorder(BOOL remember);
    // The reader of letter becomes the target: flag, edit, chosen folder, job folder and flag 16.
    void SetUpCardReader(WCHAR letter);
    void UpdateBurnButton();
    // The hardware box must stay on: an H.264 project whose titles the software path cannot
    // take while the Windows 7 decoder is on.
    BOOL HardwareEncodingForced();
    // Reads the job record into a zeroed one, lets change alter it and writes it back; a failed
    // read writes nothing. job: a reference of the caller's, else the dialog's. The failure of
    // the read or of the write.
    HRESULT ChangeJobRecord(const std::function<void(BurnSettings&)>& change, IOXUBurnJob* job = nullptr);

    CWnd* Item(int id) const;
    CGButton* Button(int id) const;
    CGEdit* Edit(int id) const;
    BOOL IsChecked(int id) const;
    void SetChecked(int id, BOOL check);
    void EnableItem(int id, BOOL enable);

    CFadeWnd* m_pDimmer;
    Cinebay* m_pProject;

    CGButton* m_pBurnButton;
    CGButton* m_pCancelButton;
    CGButton* m_pDiscCheck;
    CGButton* m_pFolderCheck;
    CGButton* m_pXvColorCheck;
    CGButton* m_pHwTranscodeCheck;
    CGEdit* m_pVolumeEdit;
    CGEdit* m_pCopiesEdit;
    CGEdit* m_pFolderEdit;

    CFont m_font;

    CString m_strVolumeLabel;    // exchanged with 4264
    CString m_strFolder;         // the chosen folder, exchanged with 4274
    CString m_strStoredFolder;   // as last written to "BurnToFolderPath"
    CString m_strRequiredSpace;  // exchanged with 1375
    BOOL m_bExchangeData;
    BOOL m_bCreatedFolder;       // the checks created the chosen folder
    BOOL m_bOwnsTarget;          // see GetOwnsTarget

    rf::ComPtr<IOXUEngine> m_pEngine;
    rf::ComPtr<IOXUBurnJob> m_pBurnJob;
    rf::ComPtr<IOXUBurningEngine> m_pBurningEngine;
    rf::ComPtr<IOXUDiscAccess> m_pDiscAccess;

    WCHAR m_szCaption[MAX_PATH];
    CHAR m_chDrive;              // the recorder's or card reader's letter, 0 none
    int m_nCopies;               // 0 until the copies edit is first left
    BOOL m_bFolderOutput;
    BOOL m_bDiscOutput;
    WCHAR m_szTargetFolder[MAX_PATH];
    BOOL m_bTwoPass;
    BOOL m_bAbort;
    BOOL m_bOverburn;            // the user chose to write beyond the disc's free space
    BOOL m_bHasRecorder;
    std::unique_ptr<CProgress2PassDlg> m_pProgress2Pass;
    std::unique_ptr<CProgress1PassDlg> m_pProgress1Pass;
    // The dimmer a run lays over the application before Windows Vista (the owner's stays the
    // owner's).
    std::unique_ptr<CFadeWnd> m_pRunDimmer;
    BOOL m_bRunning;             // from the progress dialog to the burn-again state
    CString m_strMessages[kMessageTextCount];
};
