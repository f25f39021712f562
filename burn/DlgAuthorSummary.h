// CDlgAuthorSummary: the production summary the burn page's summary button opens (template
// IDD_AUTHOR_SUMMARY, "skin_AuthorSummaryDlg.xml"). It lists, once while it initialises, the work
// folder and the space on its drive, the recorder with its speed and the capacity of the medium
// in it (or of the memory card), and the project's profile, bit rates, resolution, size,
// duration, chapters and menu pages. OK (or the close item) ends it. A busy recorder is attached
// again every 2 s for up to 2 minutes, on the UI thread (burn/BurnWait.h). Run modally, UI thread.
#pragma once

#include "platform/base/Unique.h"
#include "project/EngineInterfaces.h"
#include "skin/GBaseDlg.h"

class CFadeWnd;
class CGButton;
class CGStatic;
class Cinebay;
struct DiscSettings;

// A byte count as the summary shows it: KB up to 1024 KB, then MB, GB only past 32 bits of MB.
CString FormatSummarySize(ULONGLONG bytes);
// The profile line: the disc kind by the engine's disc type, the quality, audio, codec (HD kinds)
// and TV system from the project's settings, joined by ", ".
CString BuildSummaryProfileText(LONG engineDiscType, const DiscSettings& settings);
// Megabytes of a medium with freeSectors 2048-byte sectors: binary megabytes for the CD media
// types 1, 2 and 4, decimal (rounded) for the others.
int SummaryCapacityMB(ULONG mediaType, LONGLONG freeSectors);

class CDlgAuthorSummary : public CGBaseDlg {
    DECLARE_DYNAMIC(CDlgAuthorSummary)
public:
    static constexpr UINT kOkId = 5380;

    // skinFolder with "skin_AuthorSummaryDlg.xml" after it (a backslash put between when missing).
    static CString BuildLayoutPath(LPCWSTR lpszSkinFolder);

    // engine is the burn page's (not released here); dimmer and project may be null.
    CDlgAuthorSummary(IOXUEngine* engine, CWnd* pParent, CSkinplan* pParentLayout, LPCWSTR lpszSkinFolder,
                      LPCWSTR lpszResourceHeader, CFadeWnd* dimmer, Cinebay* project);
    ~CDlgAuthorSummary() override;

    // The recorder's letter found while initialising; ' ' when none.
    CHAR GetDriveLetter() const { return m_cDriveLetter; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnOkButton();
    DECLARE_MESSAGE_MAP()

    void FillDriveInfo();
    // The burning engine and its disc access; FALSE (both released) when either is missing.
    BOOL InitBurningEngine();
    // TRUE when a drive matched the remembered recorder, attached or not.
    BOOL FindRememberedRecorder();
    // FALSE when the project, the engine, its DiscSettings or the profile value is missing.
    BOOL FillProfileInfo();
    // notAvailable: size, duration, chapters and menu pages end as "N/A".
    void FillSizeInfo(BOOL notAvailable);
    HRESULT AttachDriveWithRetry(IOXUDrive* drive);

private:
    void SetUpControls();
    void FillWorkFolder();
    // The attached recorder's letter shown, and its speed.
    void ShowAttachedDrive(IOXUDrive* drive);
    void ShowSpeed();
    // The capacity of the disc in the recorder by the stored letter; FALSE leaves it as it was.
    BOOL ReadDiscCapacity(int* megabytes);
    void FillCounts();
    static void SetValue(CGStatic* value, LPCWSTR text);

    CFadeWnd* m_pDimmer;
    Cinebay* m_pProject;
    rf::ComPtr<IOXUBurningEngine> m_pBurningEngine;
    rf::ComPtr<IOXUDiscAccess> m_pDiscAccess;
    IOXUEngine* m_pEngine;
    CHAR m_cDriveLetter = ' ';
    CString m_strCardRoot;                   // the memory card's root, in card mode
    CGStatic* m_pWorkDir = nullptr;
    CGStatic* m_pFreeSpace = nullptr;
    CGStatic* m_pUsedSpace = nullptr;
    CGStatic* m_pDrive = nullptr;
    CGStatic* m_pSpeed = nullptr;
    CGStatic* m_pCapacity = nullptr;
    CGStatic* m_pProfile = nullptr;
    CGStatic* m_pBitrate = nullptr;
    CGStatic* m_pResolution = nullptr;
    CGStatic* m_pSize = nullptr;
    CGStatic* m_pDuration = nullptr;
    CGStatic* m_pChapters = nullptr;
    CGStatic* m_pPages = nullptr;
    CGButton* m_pOk = nullptr;
};
