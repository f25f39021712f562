/*
 * Runs the disc page: its summary, preview and burn buttons, and a capacity bar drawn into the
 * layout's background bitmap. The constructor takes the engine from the project and then looks up
 * the buttons; from there on WindowProc acts on the module's messages and passes them to CWnd,
 * whose message map runs the summary and the read-out switch. RedrawPanel fetches the background,
 * puts its clean copy back, draws the bar and text on it and repaints. The open summary and
 * preview are remembered while they run, so a relayout can reach them.
 */
#include "burn/DiscBurnPanel.h"

#include "burn/BurnDlg.h"
#include "burn/BurnMessageBox.h"
#include "burn/DlgAuthorSummary.h"
#include "core/LangStringTable.h"
#include "core/ModuleMessages.h"
#include "core/OptionValues.h"
#include "core/Paths.h"
#include "core/SystemInfo.h"
#include "core/TimeCode.h"
#include "core/UIFont.h"
#include "panels/display/DiscPrvwDlg.h"
#include "panels/main/PanelManager.h"
#include "platform/gadgetry/FadeWnd.h"
#include "platform/gadgetry/GButton.h"
#include "platform/skinplan/SkinImage.h"
#include "platform/skinplan/Skinplan.h"
#include "project/Cinebay.h"
#include "project/CodeSets.h"
#include "project/DiscSettings.h"
#include "project/EngineRecords.h"
#include "project/TitleLimits.h"
#include "skin/BitmapUtils.h"

#include <memory>

namespace {

constexpr COLORREF kTextColour = RGB(255, 255, 255);
constexpr COLORREF kDisabledTextColour = 0x817874;
constexpr COLORREF kDimmerColour = 0x7F7F7F;
constexpr UINT kReadoutFlags = DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX | DT_END_ELLIPSIS;

constexpr wchar_t kBarEmptyTag[] = L"ID_CREATEDISC_CAPACITY_SLIDER_EMPTY";
constexpr wchar_t kBarUsedTag[] = L"ID_CREATEDISC_CAPACITY_SLIDER_USED";
constexpr wchar_t kBarOverTag[] = L"ID_CREATEDISC_CAPACITY_SLIDER_OVER";
constexpr wchar_t kReadoutTag[] = L"ID_CREATEDISC_CAPACITY_TEXT";

// The last memory-card mode the refresh saw; module-wide, as the summary buttons' swap is.
BOOL g_lastCardMode = FALSE;

// Megabytes of 1,000,000 bytes, the unit ComputeCapacityReadout uses. A dimension outside 0 to 3
// gives 0, which makes any project of 1 MB or more count as too large.
int DvdCapacityMB(int dimension) {
    switch (dimension) {
    case 0: return 8500;
    case 1: return 4700;
    case 2: return 1400;
    case 3: return 2600;
    default: return 0;
    }
}

// 798 MB of a Blu-ray disc go to the file system.
int BdmvCapacityMB(int capacityCode) {
    // So 25000 - 798 = 24202 and 50000 - 798 = 49202. Codes 4 and 5 give the plain DVD sizes
    // without that deduction, and a code not listed is taken as the 24202 MB disc.
    switch (capacityCode) {
    case 4: return 4700;
    case 5: return 8500;
    case 7: return 49202;
    case 8: return 99202;
    case 9: return 127202;
    default: return 24202;
    }
}

// A code not listed gives 15000 MB, so this never returns 0.
int HdDvdCapacityMB(int capacityCode) {
    switch (capacityCode) {
    case 10: return 4700;
    case 11: return 8500;
    case 13: return 30000;
    default: return 15000;
    }
}

CString Lang(LPCWSTR id) { return LangText(id); }

TEXT_COLOR FaceColours() {
    TEXT_COLOR colours;
    for (COLORREF& c : colours.crState) c = kTextColour;
    colours.crDisabled = kDisabledTextColour;
    return colours;
}

// A point font of the shared UI font setting (9 pt "Segoe UI" when there is none).
void MakeUIPointFont(CFont& font) {
    // Tenths of a point, the unit of CreatePointFont.
    UINT size = 90;
    WCHAR face[kUIFontFaceChars] = L"Segoe UI";
    GetUIFontSetting(&size, face);
    font.CreatePointFont(static_cast<int>(size), face);
}

}  // namespace

int DiscCapacityMB(int discType, int dimension, int capacityCode, int usedMB) {
    // The type is normalized first, so the cases have to cover normalized values only.
    switch (NormalizeDiscType(discType)) {
    case DISC_VCD:
    case DISC_SVCD:
    case DISC_MINIDVD:
    case DISC_DIVX:
        return 700;
    case DISC_AVCHD:
        // The small dimension has no fixed size here: the capacity is whatever the project needs.
        // From 1 MB up the bar is then full but never over.
        if (dimension == DIM_SMALL) return usedMB;
        return DvdCapacityMB(dimension);
    case DISC_DVD:
    case DISC_DVD_PLUS_VR:
    case DISC_DVD_MINUS_VR:
    case DISC_AVCREC:
        return DvdCapacityMB(dimension);
    case DISC_BDAV:
        return capacityCode == CAP_50GB ? 49202 : 24202;
    case DISC_HDDVD:
        return HdDvdCapacityMB(capacityCode);
    case DISC_BDMV:
        return BdmvCapacityMB(capacityCode);
    default:
        return 0;
    }
}

CapacityReadout ComputeCapacityReadout(int discType, int dimension, int capacityCode, LONGLONG requiredBytes,
                                       int barWidth) {
    CapacityReadout r;
    // The division comes before the cast, so a byte count beyond the int range is not cut off. The
    // result is rounded down: 4,699,999,999 bytes give 4699 MB.
    r.usedMB = static_cast<int>(requiredBytes / 1000000);
    r.capacityMB = DiscCapacityMB(discType, dimension, capacityCode, r.usedMB);
    if (r.capacityMB > 0) {
        // The cast makes this a floating-point division: 2350 of 4700 MB gives 0.5, where integers
        // would give 0.
        r.ratio = static_cast<double>(r.usedMB) / r.capacityMB;
        // Only the ratio is capped, to keep the fill inside the bar; the next line compares the
        // uncapped amounts. 4700 of 4700 MB is full but not over, 4701 is over.
        if (r.ratio > 1.0) r.ratio = 1.0;
        r.over = r.usedMB > r.capacityMB;
    } else if (r.usedMB > 0) {
        // A capacity of 0 with something to store counts as over, with a full bar, and avoids a
        // division by zero.
        r.ratio = 1.0;
        r.over = TRUE;
    }
    // Nothing to fill for a project under 1 MB on a disc of 0 MB (a small card project): no
    // division of 0 by 0.
    const BOOL noBar = r.capacityMB <= 0 && r.usedMB <= 0;
    // Three pixels are the least fill, so a project under 1 MB on a 4700 MB disc still shows. With
    // a bar of 203 pixels, a ratio of 0.5 gives 0.5 * 200 + 3 = 103 and a ratio of 1.0 gives the
    // whole 203.
    if (requiredBytes > 0 && !noBar) r.fillWidth = static_cast<int>(r.ratio * (barWidth - 3)) + 3;
    return r;
}

// The modal dialogs and the system queries are called through these pointers, so they can be
// exchanged without touching RunBurn or OnSummary.
INT_PTR (*CDiscBurnPanel::s_runBurnDialog)(CDiscBurnPanel*, CWnd*) = &CDiscBurnPanel::RunBurnDialog;
INT_PTR (*CDiscBurnPanel::s_runSummary)(CDiscBurnPanel*, CWnd*) = &CDiscBurnPanel::RunSummary;
BOOL (*CDiscBurnPanel::s_isWin7CodecEnabled)() = &IsWin7CodecEnabled;
int (*CDiscBurnPanel::s_osVersionClass)() = &GetOSVersionClass;

// Preview and Burn have no entry in the map below: WindowProc hands their clicks to
// OnButtonCommand. Both summary buttons share one handler.
IMPLEMENT_DYNAMIC(CDiscBurnPanel, CGBaseWnd)

BEGIN_MESSAGE_MAP(CDiscBurnPanel, CGBaseWnd)
    ON_BN_CLICKED(CDiscBurnPanel::kCapacitySwitchId, OnCapacitySwitch)
    ON_BN_CLICKED(CDiscBurnPanel::kSummaryId, OnSummary)
    ON_BN_CLICKED(CDiscBurnPanel::kCardSummaryId, OnSummary)
END_MESSAGE_MAP()

CDiscBurnPanel::CDiscBurnPanel(CSkinplan* pParentLayout, LPCWSTR lpszLayoutPath, LPCWSTR lpszSkinFolder,
                               LPCWSTR lpszResourceHeader, CWnd* pParent, UINT nID, const RECT* pRect, Cinebay* project)
    : CGBaseWnd(pParentLayout, lpszLayoutPath, lpszSkinFolder, lpszResourceHeader, pParent, nID, pRect),
      m_pProject(project) {
    // Takes the engine as it is now; kMsgReacquireEngine makes WindowProc fetch it again.
    if (m_pProject) m_pProject->QueryEngine(&m_pEngine);
    CreateControls();
}

CDiscBurnPanel::~CDiscBurnPanel() {
    m_pSummary = m_pPreview = m_pBurn = nullptr;
    m_pProject = nullptr;
}

// No layout, a failed query and an empty result all count as a missing tag.
BOOL CDiscBurnPanel::HasTag(LPCWSTR tag) const {
    BaseTag* found = nullptr;
    return m_pSkinplan && SUCCEEDED(m_pSkinplan->QueryTag(tag, &found)) && found;
}

// Null when the layout lacks the tag or the window has no CGButton of that id, so callers must
// test the result. The tooltip is a language text name and may be null.
CGButton* CDiscBurnPanel::TakeButton(LPCWSTR tag, UINT id, LPCWSTR tooltip) {
    if (!HasTag(tag)) return nullptr;
    auto* button = DYNAMIC_DOWNCAST(CGButton, GetDlgItem(static_cast<int>(id)));
    if (button && tooltip) button->SetTooltip(Lang(tooltip), TRUE);
    return button;
}

void CDiscBurnPanel::CreateControls() {
    CFont font;
    MakeUIPointFont(font);
    if (m_pSkinplan) {
        m_pSkinplan->LoadImageTag(kBarEmptyTag, m_hBarEmpty);
        m_pSkinplan->LoadImageTag(kBarUsedTag, m_hBarUsed);
        m_pSkinplan->LoadImageTag(kBarOverTag, m_hBarOver);
    }
    // The card button is taken first and hidden, and the normal button then replaces it in
    // m_pSummary. The card button stays there only when the layout has no normal one; Refresh
    // swaps the two when the mode changes.
    if (CGButton* card = TakeButton(L"IDC_CREATEDISC_BUT_SUMMARY_SDCARD", kCardSummaryId, L"IDS_TOOLTIP_BTN_SUMMARY")) {
        card->ShowWindow(SW_HIDE);
        m_pSummary = card;
    }
    if (CGButton* summary = TakeButton(L"IDC_CREATEDISC_BUT_SUMMARY", kSummaryId, L"IDS_TOOLTIP_BTN_SUMMARY"))
        m_pSummary = summary;
    // The summary buttons take Preview's and Burn's font and colours: with the layout's default
    // text colour an enabled summary looked disabled beside them.
    for (UINT id : {kSummaryId, kCardSummaryId}) {
        auto* button = DYNAMIC_DOWNCAST(CGButton, GetDlgItem(static_cast<int>(id)));
        if (!button) continue;
        if (font.GetSafeHandle()) button->SetFont(&font);
        button->SetTextColor(FaceColours());
    }
    auto faced = [&](LPCWSTR tag, UINT id, LPCWSTR text, LPCWSTR tooltip) {
        // The cast gives this return the same type as the others; with a bare nullptr the lambda's
        // return type could not be deduced.
        if (!HasTag(tag)) return static_cast<CGButton*>(nullptr);
        auto* button = DYNAMIC_DOWNCAST(CGButton, GetDlgItem(static_cast<int>(id)));
        if (!button) return button;
        if (font.GetSafeHandle()) button->SetFont(&font);   // the button keeps its own copy
        button->SetTextColor(FaceColours());
        RECT textRect;
        button->GetTextRect(&textRect);
        // Takes an eighth off the top of the text area: 0 to 40 becomes 5 to 40, which lowers a
        // caption centred in it.
        textRect.top += (textRect.bottom - textRect.top) / 8;
        button->SetTextRect(&textRect);
        button->SetWindowText(Lang(text));
        button->Invalidate();
        button->SetTooltip(Lang(tooltip), TRUE);
        return button;
    };
    m_pPreview = faced(L"IDC_CREATEDISC_BUT_PREVIEW", kPreviewId, L"IDS_PREVIEW", L"IDS_TOOLTIP_BTN_DISCPREVIEW");
    m_pBurn = faced(L"IDC_CREATEDISC_BUT_BURN", kBurnId, L"IDS_BURN", L"IDS_TOOLTIP_BTN_BURN");
    // Called for the tooltip alone; the switch is looked up by its id wherever it is needed.
    TakeButton(L"IDC_CREATEDISC_BUT_CAPACITY_SWITCH", kCapacitySwitchId, L"IDS_TOOLTIP_BTN_CAPACITY_SWITCH");
}

// The cases act first, and the message still goes on to CWnd. A button click therefore passes
// through OnButtonCommand and then through the message map.
LRESULT CDiscBurnPanel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case kMsgRefreshBurnPanel:
        Refresh();
        break;
    case kMsgEnablePage:
        // Comes before EnableCommands, which must have the last word: in a project without titles
        // Preview and Burn end up disabled.
        EnableAllCtrls(TRUE);
        if (m_pSummary) m_pSummary->EnableWindow(TRUE);
        if (CWnd* sw = GetDlgItem(kCapacitySwitchId)) sw->EnableWindow(TRUE);
        EnableCommands(TitleCount() > 0);
        break;
    case kMsgDisablePage:
        if (m_pSummary) m_pSummary->EnableWindow(FALSE);
        EnableCommands(FALSE);
        if (CWnd* sw = GetDlgItem(kCapacitySwitchId)) sw->EnableWindow(FALSE);
        break;
    case kMsgRelayout:
        // wParam carries a pointer, so the rectangle must stay valid until the message has been
        // handled. Null is allowed and means that the size stays.
        Relayout(reinterpret_cast<const RECT*>(wParam));
        break;
    case kMsgReacquireEngine:
        if (m_pProject) m_pProject->QueryEngine(&m_pEngine);
        break;
    case WM_COMMAND:
        // Code 0 is BN_CLICKED; other notifications of the controls are left to the message map.
        if (HIWORD(wParam) == 0) OnButtonCommand(LOWORD(wParam));
        break;
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void CDiscBurnPanel::Relayout(const RECT* rect) {
    if (rect) {
        SetLayoutRect(*rect);
        // The layout may render its background anew under the same handle. The flag makes
        // RestoreCleanBackground take a fresh copy instead of putting the old picture back.
        m_bTakeCleanBackground = TRUE;
        if (m_pSkinplan) m_pSkinplan->RefreshLayout(rect, nullptr, nullptr, nullptr, nullptr, 1);
        RefreshLayout();
        if (m_pOpenSummary && m_pOpenSummary->GetSafeHwnd()) m_pOpenSummary->CenterWindow(m_pOpenSummary->GetParent());
    }
    // Outside the test above, so an open preview is told even when no rectangle came.
    if (m_pOpenPreview && m_pOpenPreview->GetSafeHwnd()) m_pOpenPreview->SendMessage(kMsgRelayout, 0, 0);
    RedrawPanel(FALSE);
}

void CDiscBurnPanel::EnableCommands(BOOL enable) {
    for (CGButton* button : {m_pPreview, m_pBurn})
        if (button && button->GetSafeHwnd()) button->EnableWindow(enable);
}

// No engine, or one without a title list, counts as 0 titles, which keeps Preview and Burn
// disabled.
LONG CDiscBurnPanel::TitleCount() const {
    rf::ComPtr<IOXUTitleList> titles;
    if (!m_pEngine || FAILED(m_pEngine->QueryInterface(IID_IOXUTitleList, titles.put_void())) || !titles) return 0;
    return titles->GetTitleCount();
}

void CDiscBurnPanel::Refresh() {
    const BOOL card = m_pProject && m_pProject->IsMemoryCardMode();
    // The buttons are swapped only when the mode changes; a refresh in the same mode leaves their
    // visibility alone.
    if (card != g_lastCardMode) {
        g_lastCardMode = card;
        CWnd* normal = GetDlgItem(kSummaryId);
        CWnd* sd = GetDlgItem(kCardSummaryId);
        if (normal) normal->ShowWindow(card ? SW_HIDE : SW_SHOW);
        if (sd) sd->ShowWindow(card ? SW_SHOW : SW_HIDE);
        CWnd* shown = card ? sd : normal;
        // m_pSummary must follow the visible button, because the enable messages and RedrawPanel
        // below act through it. If the layout lacks that button, the old pointer stays.
        if (auto* button = DYNAMIC_DOWNCAST(CGButton, shown)) m_pSummary = button;
    }
    RedrawPanel(TRUE);
    EnableCommands(TitleCount() > 0);
}

BOOL CDiscBurnPanel::CheckTitleCount() {
    if (!m_pEngine) return TRUE;
    const LONG disc = m_pEngine->GetDiscType();
    // Other disc types have no title limit here and pass at once, as does a panel without an
    // engine.
    if (disc != DISC_VCD && disc != DISC_DVD && disc != DISC_SVCD) return TRUE;
    LONG count = 0;
    {
        rf::ComPtr<IOXUTitleList> titles;
        if (SUCCEEDED(m_pEngine->QueryInterface(IID_IOXUTitleList, titles.put_void())) && titles) {
            count = titles->GetTitleCount();
            wchar_t firstPlay[MAX_PATH] = {};
            if (SUCCEEDED(titles->GetFirstPlayFile(firstPlay, MAX_PATH))) {
                // Ends the text inside the array whatever the call wrote, before it is read as a
                // path.
                firstPlay[MAX_PATH - 1] = L'\0';
                // A first-play clip takes up one title, but only when its file exists.
                if (firstPlay[0] && IsExistingFile(firstPlay)) ++count;
            }
        }
    }
    // The count must stay below the limit. A DVD passes with 99 and is refused at 100, so 99
    // titles plus a first-play file are too many; VCD and SVCD pass with 98 and are refused at 99.
    const LONG limit = disc == DISC_DVD ? 100 : 99;
    if (count < limit) return TRUE;
    ShowBurnLangMessage(this, L"IDS_TITLE_NUM_OVER", MB_ICONINFORMATION);
    return FALSE;
}

BOOL CDiscBurnPanel::OnButtonCommand(UINT id) {
    // The message map still runs after a refusal: the summary and the switch go on.
    if (!CheckTitleCount()) return FALSE;
    CWnd* control = GetDlgItem(static_cast<int>(id));
    if (!control) return TRUE;
    // Buttons are told apart by pointer, not by id. One that the layout lacks is null and matches
    // nothing, since control is not null here.
    if (control == m_pPreview) OpenDiscPreview();
    else if (control == m_pBurn) RunBurn();
    return TRUE;
}

// Checks the video format, then the burn limits, and only then opens the dialog. TRUE means the
// dialog step was reached, not that a disc was burnt: the dialog's own result is dropped.
BOOL CDiscBurnPanel::RunBurn() {
    if (!m_pEngine || !m_pProject) return FALSE;
    const LONG disc = m_pEngine->GetDiscType();
    VideoFormat format = {};
    m_pEngine->GetVideoFormat(&format);
    const BOOL hwCheck = (disc == DISC_BDMV && format.dwVideoCodec == 3) || disc == DISC_AVCHD;
    if (hwCheck) {
        const BOOL passes = format.dwResolution < 4 && m_pProject->CheckTitleVideoFormats();
        // A failed format check stops the burn only while the Windows 7 codec is enabled; without
        // it the burn goes on.
        if (!passes && s_isWin7CodecEnabled()) {
            ShowBurnLangMessage(this, L"IDS_WARN_NOSUPPORT_HWENCODER", MB_ICONINFORMATION);
            return FALSE;
        }
    }
    wchar_t limits[MAX_PATH] = {};
    // Any result but 0 refuses the burn, and the text in the buffer is shown as the reason.
    if (m_pProject->CheckBurnLimits(limits, MAX_PATH) != 0) {
        limits[MAX_PATH - 1] = L'\0';
        ShowBurnMessage(this, limits, MB_ICONEXCLAMATION);
        return FALSE;
    }
    std::unique_ptr<CFadeWnd> dimmer;
    // From version class 10 on no dimmer is made, and the dialog gets a null in its place.
    if (s_osVersionClass() < 10) dimmer = std::make_unique<CFadeWnd>(GetAppMainWnd(), kDimmerColour, 0);
    // The two notices enclose the modal run, 0 before it and 1 after it. A return added between
    // them would leave the host without the second.
    m_pProject->NotifyHost(kHostEventExternalModalRun, 0, 0);
    if (s_runBurnDialog) s_runBurnDialog(this, dimmer.get());
    m_pProject->NotifyHost(kHostEventExternalModalRun, 1, 0);
    // Only after the dialog has ended, since the dialog was given a pointer to the dimmer.
    if (dimmer && dimmer->GetSafeHwnd()) dimmer->DestroyWindow();
    return TRUE;
}

INT_PTR CDiscBurnPanel::RunBurnDialog(CDiscBurnPanel* page, CWnd* dimmer) {
    // An unchecked cast: a caller must pass a CFadeWnd or null.
    auto* fade = static_cast<CFadeWnd*>(dimmer);
    CBurnDlg dialog(page, page->GetParentLayout(), page->m_strSkinFolder, page->m_strResourceHeader, fade,
                    page->m_pProject);
    // Has to come before DoModal, which does not return until the dialog is closed.
    if (fade) fade->SetShowWnd(&dialog);
    return dialog.DoModal();
}

INT_PTR CDiscBurnPanel::RunSummary(CDiscBurnPanel* page, CWnd* dimmer) {
    auto* fade = static_cast<CFadeWnd*>(dimmer);
    page->m_pOpenSummary.reset();
    // Held in a member, not on the stack, so that Relayout can centre the dialog again while
    // DoModal runs. It outlives this call; OnSummary releases it.
    page->m_pOpenSummary = std::make_unique<CDlgAuthorSummary>(page->m_pEngine.get(), page, page->GetParentLayout(),
                                                               page->m_strSkinFolder, page->m_strResourceHeader, fade,
                                                               page->m_pProject);
    if (fade) fade->SetShowWnd(page->m_pOpenSummary.get());
    return page->m_pOpenSummary->DoModal();
}

void CDiscBurnPanel::OnSummary() {
    std::unique_ptr<CFadeWnd> dimmer;
    if (s_osVersionClass() < 10) dimmer = std::make_unique<CFadeWnd>(GetAppMainWnd(), kDimmerColour, 0);
    if (s_runSummary) s_runSummary(this, dimmer.get());
    if (dimmer && dimmer->GetSafeHwnd()) dimmer->DestroyWindow();
    // The dimmer was given the dialog as its show window, so it goes before the dialog does.
    dimmer.reset();
    m_pOpenSummary.reset();
}

void CDiscBurnPanel::OnCapacitySwitch() {
    // Mode 1 reads in megabytes, any other mode shows the project's duration. A value other than 1
    // turns into 1.
    m_nReadoutMode = m_nReadoutMode == 1 ? 0 : 1;
    RedrawPanel(TRUE);
}

HRESULT CDiscBurnPanel::OpenDiscPreview() {
    if (!m_pProject) return E_UNEXPECTED;
    if (m_pEngine) {
        // The option is set from the engine's state before it is applied; it is applied once more
        // after the preview has closed.
        BOOL subtitle = HasSubtitleFile(m_pEngine.get());
        g_regOptEnableDVDSubtitle.Set(&subtitle);
    }
    m_pProject->ApplySubtitleOption();
    {
        auto dialog = std::make_unique<CDiscPrvwDlg>(this);
        // A plain pointer that Relayout uses while DoModal runs. It is cleared before the dialog
        // is destroyed at the end of the block, so it never dangles.
        m_pOpenPreview = dialog.get();
        dialog->SetEngine(m_pProject);
        dialog->SetRenderBar(reinterpret_cast<IHostRenderBar*>(m_pProject->GetHostValue()));
        dialog->DoModal();
        m_pOpenPreview = nullptr;
    }
    if (g_pPanelManager) g_pPanelManager->RouteSendMessage(kMsgSyncMixerControls, 0, 0, nullptr);
    m_pProject->ApplySubtitleOption();
    return S_OK;
}

// With paintView the layout paints its view first and the controls are moved to fit; without it
// only the bar and the read-out are drawn again.
void CDiscBurnPanel::RedrawPanel(BOOL paintView) {
    if (!GetSafeHwnd()) return;
    CClientDC dc(this);
    if (paintView && m_pSkinplan) {
        CRect client;
        GetClientRect(&client);
        int painted = 0;
        if (SUCCEEDED(m_pSkinplan->SDPaintView(dc.GetSafeHdc(), &client, 0, nullptr, &painted, 0)) && painted) {
            CRect view;
            if (SUCCEEDED(m_pSkinplan->GetViewRect(view))) {
                // Keeps the size and drops the offset: a view from (100, 50) to (400, 250) becomes
                // (0, 0) to (300, 200).
                view.MoveToXY(0, 0);
                MoveCtrl(view, 0);
            }
        }
    }
    // Cleared first, so that a failed fetch leaves null and nothing is drawn, instead of drawing
    // into a handle from an earlier call.
    m_hBackground = nullptr;
    if (m_pSkinplan) m_pSkinplan->GetViewBKImage(0, m_hBackground);
    if (m_hBackground) {
        // Must come before the bitmap is selected below: a bitmap can be in only one DC at a time,
        // and the restore selects it into a DC of its own.
        RestoreCleanBackground();
        HDC memory = ::CreateCompatibleDC(dc.GetSafeHdc());
        if (memory) {
            HGDIOBJ old = ::SelectObject(memory, m_hBackground);
            DrawCapacityBar(memory);
            ::SelectObject(memory, old);
            ::DeleteDC(memory);
        }
    }
    // The drawing so far went into the bitmap only; this brings it to the screen, without erasing
    // first.
    Invalidate(FALSE);
    UpdateWindow();
    if (m_pSummary && m_pSummary->GetSafeHwnd()) {
        // The summary button is handed the redrawn background and repainted at once, so that it
        // does not keep the old one.
        m_pSummary->UpdateParentBk(m_hBackground);
        m_pSummary->Invalidate();
        m_pSummary->UpdateWindow();
    }
}

void CDiscBurnPanel::RestoreCleanBackground() {
    // The bar and the read-out are drawn into the view's own background, which the layout renders
    // only when it changes: drawn over themselves, the blended bar and the anti-aliased text would
    // thicken with every redraw. The background as the layout rendered it is kept and put back
    // first; a new background (a relayout, another bitmap) is taken as it comes.
    if (m_bTakeCleanBackground || m_hBackground != m_hCleanFor || !m_cleanBackground) {
        // The bitmap is still undrawn at this point, so there is nothing to put back. If no copy
        // results, the next redraw tries again.
        m_cleanBackground.reset(rf::skin::CopyDib32(m_hBackground));
        m_hCleanFor = m_hBackground;
        m_bTakeCleanBackground = FALSE;
        return;
    }
    SIZE size = {};
    if (!rf::skin::GetBitmapSize(m_hBackground, &size)) return;
    HDC screen = ::GetDC(nullptr);
    HDC from = ::CreateCompatibleDC(screen);
    HDC to = ::CreateCompatibleDC(screen);
    if (from && to) {
        // Both old bitmaps are selected back after the copy, which frees m_hBackground for the DC
        // that RedrawPanel uses next.
        HGDIOBJ oldFrom = ::SelectObject(from, m_cleanBackground.get());
        HGDIOBJ oldTo = ::SelectObject(to, m_hBackground);
        ::BitBlt(to, 0, 0, size.cx, size.cy, from, 0, 0, SRCCOPY);
        ::GdiFlush();
        ::SelectObject(from, oldFrom);
        ::SelectObject(to, oldTo);
    }
    if (from) ::DeleteDC(from);
    if (to) ::DeleteDC(to);
    ::ReleaseDC(nullptr, screen);
}

void CDiscBurnPanel::DrawCapacityBar(HDC hdc) {
    if (!m_pEngine || !hdc || !m_pSkinplan) return;
    DiscSettings* settings = m_pProject ? m_pProject->GetDiscSettings() : nullptr;
    // Without settings the dimension is 0, which for a DVD means 8500 MB.
    const int dimension = settings ? static_cast<int>(settings->discDimension) : 0;
    const int capacityCode = m_pProject ? m_pProject->GetCapacityCode() : 0;
    const BOOL pal = settings && settings->tvSystem == 1;
    const BOOL card = m_pProject && m_pProject->IsMemoryCardMode();

    RECT empty = {}, used = {}, text = {};
    const BOOL hasEmpty = SUCCEEDED(m_pSkinplan->GetRectTag(kBarEmptyTag, empty));
    const BOOL hasUsed = SUCCEEDED(m_pSkinplan->GetRectTag(kBarUsedTag, used));
    const LONGLONG required = m_pEngine->GetRequiredSize();
    // Kept in a member because the fill and the text below both read it. Without a bar in the
    // layout the width passed is 0, and the fill is skipped further down.
    m_lastReadout = ComputeCapacityReadout(m_pEngine->GetDiscType(), dimension, capacityCode, required,
                                           hasUsed ? used.right - used.left : 0);
    if (hasEmpty && m_hBarEmpty)
        AlphaBlendBitmap(hdc, empty.left, empty.top, empty.right - empty.left, empty.bottom - empty.top, m_hBarEmpty, 0, 0);
    // 0 for no fill, 1 for the normal one, 2 for the over one. It records the choice even when the
    // bitmap itself is missing.
    m_nLastFillImage = 0;
    if (hasUsed && m_lastReadout.fillWidth > 0) {
        HBITMAP fill = m_lastReadout.over ? m_hBarOver : m_hBarUsed;
        m_nLastFillImage = m_lastReadout.over ? 2 : 1;
        if (fill) AlphaBlendBitmap(hdc, used.left, used.top, m_lastReadout.fillWidth, used.bottom - used.top, fill, 0, 0);
    }

    const CString unit = Lang(L"IDS_UNIT_MB");
    // In mode 1 a memory card shows the needed amount alone, as in "2350 MB"; other discs add the
    // capacity, as in "2350 MB / 4700 MB".
    if (m_nReadoutMode == 1 && card)
        m_strCapacityText.Format(L"%d %s", m_lastReadout.usedMB, unit.GetString());
    else if (m_nReadoutMode == 1)
        m_strCapacityText.Format(L"%d %s / %d %s", m_lastReadout.usedMB, unit.GetString(), m_lastReadout.capacityMB,
                                 unit.GetString());
    else
        m_strCapacityText = FormatTimeCodeForTvSystem(m_pEngine->GetProjectDuration(), pal);
    // A layout without the read-out tag gets the bar alone; the text has been stored by then.
    if (FAILED(m_pSkinplan->GetRectTag(kReadoutTag, text))) return;
    // The matching RestoreDC puts back font, colour and mode. It also takes the local font out of
    // the DC before its destructor runs, since a font must not be deleted while selected.
    const int saved = ::SaveDC(hdc);
    ::SetBkMode(hdc, TRANSPARENT);
    CFont font;
    MakeUIPointFont(font);
    if (font.GetSafeHandle()) ::SelectObject(hdc, font.GetSafeHandle());
    ::SetTextColor(hdc, kTextColour);
    ::DrawTextW(hdc, m_strCapacityText, m_strCapacityText.GetLength(), &text, kReadoutFlags);
    ::RestoreDC(hdc, saved);
}
