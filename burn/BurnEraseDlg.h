// CBurnEraseDlg: erases a rewritable disc in a recorder, quickly or fully (template
// IDD_BURN_ERASE, "burn_erase_dlg.xml"). The burn dialog opens it from its erase button, for the
// user to erase by hand, or from its disc checks with auto-erase: then the dialog starts a quick
// erase by itself and ends with IDOK once it succeeded (a failed or refused erase leaves it open
// as a manual one). The erase runs on the UI thread, polling the engine every 100 ms and
// dispatching the thread's messages between polls; Cancel and the close item do nothing while it
// runs. Run modally on the opener's stack, UI thread.
#pragma once

#include "skin/GBaseDlg.h"
#include "platform/base/Unique.h"
#include "project/EngineInterfaces.h"

class Cinebay;
class CGButton;
class CGComboBox;
class CGSelectSlider;

class CBurnEraseDlg : public CGBaseDlg {
    DECLARE_DYNAMIC(CBurnEraseDlg)
public:
    // skinFolder with "burn_erase_dlg.xml" after it (a backslash put between when missing).
    static CString BuildLayoutPath(LPCWSTR lpszSkinFolder);

    // The burning engine is taken through the project's IOXUDiscManager now.
    CBurnEraseDlg(CWnd* pParent, CSkinplan* pParentLayout, LPCWSTR lpszSkinFolder, LPCWSTR lpszResourceHeader,
                  Cinebay* pProject, BOOL bAutoErase);
    ~CBurnEraseDlg() override;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // Enter starts nothing and ends nothing: IDOK comes only from a successful automatic erase.
    void OnOK() override;
    // Esc and WM_CLOSE go where the Cancel button goes.
    void OnCancel() override;

    afx_msg void OnErase();
    afx_msg void OnCancelButton();
    afx_msg void OnEject();
    afx_msg void OnRefresh();
    afx_msg void OnQuickErase();
    afx_msg void OnFullErase();
    afx_msg void OnDriveChange();
    afx_msg BOOL OnDeviceChange(UINT nEventType, DWORD_PTR dwData);
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    // Refills the recorders (keeping the user's pick) and reads the disc; the refresh button and
    // device changes run it too.
    void RefreshDrives();
    // Reads the selected recorder's disc into the status line and the flags; with auto-erase it
    // reads nothing and posts the Erase command instead.
    void UpdateDiscStatus();

private:
    void SetUpControls();
    void SetUpProgress();
    // The engine index of the selected entry; -1 without one.
    LONG SelectedEngineIndex() const;
    // Polls the started erase to its end with the read-out and the bar, then reports it.
    void RunErase(IOXUDiscAccess* access);
    void ShowProgress(int percent);
    void SetReadout(LPCWSTR text);
    void EnableEraseButton();

    Cinebay* m_pProject;
    CGButton* m_pEraseButton;
    CGButton* m_pCancelButton;
    CGComboBox* m_pDriveCombo;
    CGSelectSlider* m_pProgress;
    rf::ComPtr<IOXUBurningEngine> m_pBurningEngine;
    CString m_strStatus;
    BOOL m_bBlank;
    BOOL m_bErasable;
    BOOL m_bAutoErase;
    BOOL m_bDeviceNotice;   // device changes refresh the list while set
    BOOL m_bErasing;
    BOOL m_bEraseQueued;    // an automatic Erase command is posted and not yet handled
};
