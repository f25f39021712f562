// CDiscBurnPanel: the burn page of the create-disc screen, registered as "DISCBURN_PANEL". It
// shows how much of the disc the project fills (the capacity bar and its read-out), and opens the
// production summary, the full-screen disc preview and the burn dialog, each guarded by the
// title-count check. The main panel makes it once (CMainPanel::CreatePanel) and relays 6035 to it.
// It takes no part in the panel lock.
#pragma once

#include "project/EngineInterfaces.h"
#include "skin/GBaseWnd.h"

#include "platform/base/Unique.h"

#include <memory>

class CDiscPrvwDlg;
class CDlgAuthorSummary;
class CGButton;
class Cinebay;

// What the capacity bar shows, worked out from the project's disc and the bytes it needs.
struct CapacityReadout {
    int capacityMB = 0;   // decimal megabytes the disc holds
    int usedMB = 0;       // decimal megabytes the project needs (truncated)
    double ratio = 0.0;   // fill, at most 1.0
    BOOL over = FALSE;    // needs more than the disc holds
    int fillWidth = 0;    // pixels of the used or over image in a bar barWidth wide
};

// Capacity in MB of the disc type (any code), disc dimension and capacity code; usedMB stands in
// for an AVCHD project on dimension 2 (a memory card holds what it is given).
int DiscCapacityMB(int discType, int dimension, int capacityCode, int usedMB);
// The bar's figures for requiredBytes in a bar barWidth pixels wide.
CapacityReadout ComputeCapacityReadout(int discType, int dimension, int capacityCode, LONGLONG requiredBytes,
                                       int barWidth);

class CDiscBurnPanel : public CGBaseWnd {
    DECLARE_DYNAMIC(CDiscBurnPanel)
public:
    static constexpr UINT kSummaryId = 4007;
    static constexpr UINT kCardSummaryId = 16351;
    static constexpr UINT kPreviewId = 11737;
    static constexpr UINT kBurnId = 4008;
    static constexpr UINT kCapacitySwitchId = 4003;

    // The CGBaseWnd arguments (parent layout, "discburn_panel.xml", skin folder, resource header,
    // parent, id, layout rectangle) and the project (may be null: the page then only shows).
    CDiscBurnPanel(CSkinplan* pParentLayout, LPCWSTR lpszLayoutPath, LPCWSTR lpszSkinFolder, LPCWSTR lpszResourceHeader,
                   CWnd* pParent, UINT nID, const RECT* pRect, Cinebay* project);
    ~CDiscBurnPanel() override;

    // The command dispatcher: the title-count check, then preview or Burn; FALSE when refused.
    BOOL OnButtonCommand(UINT id);
    HRESULT OpenDiscPreview();
    void RedrawPanel(BOOL paintView);
    void DrawCapacityBar(HDC hdc);

    // TRUE when the title count allows the commands (a refusal has shown its message).
    BOOL CheckTitleCount();
    // The Burn command; FALSE when a guard refused it.
    BOOL RunBurn();

    // What the page shows (for its owner and tests).
    CGButton* GetSummaryButton() const { return m_pSummary; }
    int GetReadoutMode() const { return m_nReadoutMode; }
    const CString& GetCapacityText() const { return m_strCapacityText; }
    const CapacityReadout& GetLastReadout() const { return m_lastReadout; }
    // Which bar image the last draw used for the fill: 0 none, 1 used, 2 over.
    int GetLastFillImage() const { return m_nLastFillImage; }
    CDiscPrvwDlg* GetOpenPreview() const { return m_pOpenPreview; }

    // Test seam: runs the burn dialog modally (the real one by default); dimmer may be null.
    static INT_PTR (*s_runBurnDialog)(CDiscBurnPanel* page, CWnd* dimmer);
    // Test seam: runs the production summary (RunSummary by default); dimmer may be null.
    static INT_PTR (*s_runSummary)(CDiscBurnPanel* page, CWnd* dimmer);
    // Test seams: the system facts the Burn command and the dimmer depend on.
    static BOOL (*s_isWin7CodecEnabled)();
    static int (*s_osVersionClass)();
    static INT_PTR RunBurnDialog(CDiscBurnPanel* page, CWnd* dimmer);
    // A new summary held in the open-summary field (one still held is deleted first), run
    // modally; OnSummary deletes it once the dimmer is gone.
    static INT_PTR RunSummary(CDiscBurnPanel* page, CWnd* dimmer);
    CDlgAuthorSummary* GetOpenSummary() const { return m_pOpenSummary.get(); }

    Cinebay* GetProject() const { return m_pProject; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnSummary();
    afx_msg void OnCapacitySwitch();
    DECLARE_MESSAGE_MAP()

private:
    void CreateControls();
    CGButton* TakeButton(LPCWSTR tag, UINT id, LPCWSTR tooltip);
    BOOL HasTag(LPCWSTR tag) const;
    void Refresh();
    void EnableCommands(BOOL enable);
    LONG TitleCount() const;
    void Relayout(const RECT* rect);
    // Puts the background back as the layout rendered it before the bar is drawn into it.
    void RestoreCleanBackground();

    CGButton* m_pSummary = nullptr;
    CGButton* m_pPreview = nullptr;
    CGButton* m_pBurn = nullptr;
    std::unique_ptr<CDlgAuthorSummary> m_pOpenSummary;  // set only while the summary runs
    CDiscPrvwDlg* m_pOpenPreview = nullptr;  // set only while the disc preview runs
    Cinebay* m_pProject = nullptr;
    rf::ComPtr<IOXUEngine> m_pEngine;
    HBITMAP m_hBackground = nullptr;         // the view's, not owned
    rf::UniqueBitmap m_cleanBackground;      // a copy of it before anything was drawn into it
    HBITMAP m_hCleanFor = nullptr;           // the background the copy is of
    BOOL m_bTakeCleanBackground = TRUE;
    HBITMAP m_hBarEmpty = nullptr;           // the layout's, not owned
    HBITMAP m_hBarUsed = nullptr;
    HBITMAP m_hBarOver = nullptr;
    int m_nReadoutMode = 1;                  // 1 sizes, 0 duration
    CString m_strCapacityText;
    CapacityReadout m_lastReadout;
    int m_nLastFillImage = 0;
};
