// CBurnConfigDlg: the recorder configuration behind the burn dialog's configure button
// (template IDD_BURN_CONFIG, "burn_cfg_dlg.xml"). Recorder mode: the user picks the recorder, its
// write speed and buffer-underrun protection and sees the state of the disc; OK makes the
// recorder the engine's, remembers it and sets the speed. Memory-card mode: the same dialog
// lists the card readers, and OK only records the one picked (GetSelectedCardDrive). Nothing
// changes on Cancel. Run modally on the opener's stack, UI thread.
#pragma once

#include "skin/GBaseDlg.h"
#include "platform/base/Unique.h"
#include "project/EngineInterfaces.h"

#include <memory>

class Cinebay;
class CGButton;
class CGComboBox;

class CBurnConfigDlg : public CGBaseDlg {
    DECLARE_DYNAMIC(CBurnConfigDlg)
public:
    enum Mode : UINT { kRecorderMode = 1, kMemoryCardMode = 2 };

    // skinFolder with "burn_cfg_dlg.xml" after it (a backslash put between when missing).
    static CString BuildLayoutPath(LPCWSTR lpszSkinFolder);

    // The burning engine is taken through the project's IOXUDiscManager now.
    CBurnConfigDlg(CWnd* pParent, CSkinplan* pParentLayout, LPCWSTR lpszSkinFolder, LPCWSTR lpszResourceHeader,
                   Cinebay* pProject, UINT nMode);
    ~CBurnConfigDlg() override;

    // Memory-card mode: the letter index (0 = A) of the reader OK took; 0 until then.
    ULONGLONG GetSelectedCardDrive() const { return m_nSelectedCardDrive; }

    // The engine index of the n-th recorder (counting from 0) among the engine's drives; n itself
    // when there is no such drive.
    UINT FindRecorderIndex(UINT n);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void PostNcDestroy() override;
    // Enter: what the OK button does, while it is enabled; never an IDOK that skipped it.
    void OnOK() override;

    afx_msg void OnDriveChange();
    afx_msg void OnSpeedChange();
    afx_msg void OnOkButton();
    afx_msg void OnCancelButton();
    afx_msg BOOL OnDeviceChange(UINT nEventType, DWORD_PTR dwData);
    DECLARE_MESSAGE_MAP()

    // Lists the drives of the mode and, for recorders, the disc; at start and on every device
    // change. The controls and the close item are disabled while it runs.
    void FillDriveList();
    // Recorder mode: the status text and speed list of the selected recorder.
    void UpdateDiscInfo();

private:
    void SetUpControls();
    void SelectDriveAndRemember(IOXUDrive* drive);
    void ApplyWriteSpeed(IOXUDrive* drive);

    Cinebay* m_pProject;
    CGButton* m_pOkButton;
    CGButton* m_pCancelButton;
    CGComboBox* m_pDriveCombo;
    CGComboBox* m_pSpeedCombo;
    rf::ComPtr<IOXUBurningEngine> m_pBurningEngine;
    CString m_strDiscInfo;
    std::unique_ptr<float[]> m_pSpeeds;
    int m_nSpeedCount;
    float m_fWriteSpeed;     // -1: none chosen
    UINT m_nMode;
    ULONGLONG m_nSelectedCardDrive;
};
