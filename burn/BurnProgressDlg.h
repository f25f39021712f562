// CBurnProgressDlg: what the one-pass and two-pass burn progress dialogs share. A skinned
// modeless dialog (template IDD_BURN_PROGRESS) over its layout, shown while the engine's burn job
// runs on the UI thread: percent read-outs, the elapsed and remaining time on a one-second timer,
// a shut-down box the burn run reads afterwards, and a Cancel guarded by a yes/no question. It
// never ends or stops anything itself: Enter and Esc do nothing, and Cancel with yes, or a
// suspend from Windows Vista on, only raises the abort state the burn run polls at every
// progress callback. The two dialogs differ in their bars and in when an estimate stands.
#pragma once

#include "skin/ConfirmDlg.h"
#include "skin/GBaseDlg.h"

#include <ctime>
#include <memory>

class CFadeWnd;
class CGButton;
class CGStatic;
class Cinebay;

// Where the burn progress dialogs read the time (clock() ticks, milliseconds with this run-time).
// Tests replace Now to drive the estimates without waiting.
struct BurnProgressClock {
    clock_t (*Now)();
};
extern BurnProgressClock g_burnProgressClock;

// "%02d:%02d:%02d" of hours (not wrapped at 24), minutes and seconds.
CString FormatBurnTime(int seconds);

class CBurnProgressDlg : public CGBaseDlg {
    DECLARE_DYNAMIC(CBurnProgressDlg)
public:
    enum { kTimerId = 101, kTimerPeriod = 1000 };

    ~CBurnProgressDlg() override;

    // Stored when not null. Cancel does nothing while there is no project.
    void SetCinebay(Cinebay* pCinebay);
    // The elapsed time counts from now; timer 101 ticks every second.
    void StartTimer();
    // The timer stops and the remaining time reads 00:00:00; the elapsed time stays.
    void StopTimer();
    // TRUE for a disc, FALSE for a folder: the wording of the abort question.
    void SetBurnTarget(BOOL bBurnToDisc);
    // TRUE once the user answered yes to the abort question or a suspend came (from Vista on);
    // stays TRUE.
    BOOL IsAbortConfirmed();

    // The shut-down box: TRUE when the user wants the computer shut down after the burn.
    BOOL m_bShutdownWhenDone;

protected:
    CBurnProgressDlg(CWnd* pParent, CSkinplan* pParentLayout, LPCWSTR lpszSkinFolder, LPCWSTR lpszLayoutFile,
                     LPCWSTR lpszResourceHeader, CFadeWnd* pFadeWnd, Cinebay* pCinebay);

    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}

    // The bars, in OnInitDialog before the controls are looked up.
    virtual void CreateBars() = 0;
    // The text of the first bar's label.
    virtual LPCWSTR FirstBarLabel() const = 0;
    // Whether the timer shows the estimate, and whether an overrun may read 00:00:00.
    virtual BOOL ShowsRemaining() const = 0;
    virtual BOOL IsNearlyDone() const = 0;

    // Seconds since StartTimer, never below 0.
    int ElapsedSeconds() const;
    // "%d %%" of a percent into a read-out.
    void ShowPercent(int id, int percent);

    afx_msg void OnCancelClicked();
    afx_msg void OnShutdownClicked();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg LRESULT OnConfirmReply(WPARAM wParam, LPARAM lParam);
    afx_msg UINT OnPowerBroadcast(UINT nPowerEvent, LPARAM nEventData);
    DECLARE_MESSAGE_MAP()

    CFadeWnd* m_pFadeWnd;
    Cinebay* m_pCinebay;
    int m_nEstimatedTotal;   // seconds

private:
    void Tick();
    void ShowRemaining(int seconds);
    void InitTexts();
    void FitShutdownLabel(CFont& font);

    CGButton* m_pCancel;
    CGButton* m_pShutdownCheck;
    CGStatic* m_pShutdownImage;
    CGStatic* m_pRemaining;
    CGStatic* m_pElapsed;
    std::unique_ptr<CConfirmDlg> m_pConfirm;
    HBITMAP m_hCheckOff;   // both owned by the layout
    HBITMAP m_hCheckOn;
    clock_t m_start;
    UINT_PTR m_nTimer;
    BOOL m_bBurnToDisc;
    BOOL m_bAbortConfirmed;
    CString m_strRemaining;
    CString m_strElapsed;
};
