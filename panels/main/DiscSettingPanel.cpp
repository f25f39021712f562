/*
 * Builds the disc-settings page and runs it: it creates a scroll window from a second layout,
 * finds the controls in its content, and shows, enables, places and refreshes them as panel
 * messages arrive. Show messages are queued in m_deferred and replayed once the panel's lock is
 * free, ending in one refresh under that lock. The control pointers are borrowed from the scroll
 * window and any of them can be null, so each use tests them. The virtual speaker part compares
 * the project's values with its own copies and redraws the room picture only on a change.
 */
#include "panels/main/DiscSettingPanel.h"

#include "panels/main/PanelManager.h"

#include "burn/ProgressDlg.h"

#include "core/LangStringTable.h"
#include "core/ModuleMessages.h"
#include "core/Paths.h"
#include "core/UIFont.h"
#include "data/Skinpack/Resource.h"
#include "platform/gadgetry/GButton.h"
#include "platform/gadgetry/GComboBox.h"
#include "platform/gadgetry/GRadioButton.h"
#include "platform/gadgetry/GStatic.h"
#include "platform/skinplan/Skinplan.h"
#include "project/Cinebay.h"
#include "project/CodeSets.h"
#include "skin/ScrollBaseWnd.h"

#include <cstdlib>

namespace {

constexpr COLORREF kTextColour = 0xFFFFFF;
// A COLORREF is laid out as 0x00BBGGRR, so this grey has red 0x74, green 0x78 and blue 0x81.
constexpr COLORREF kDisabledTextColour = 0x817874;

// The layout tags, by format slot (VCD, DVD, BD, AVCHD, AVCREC, DivX).
struct FormatControls {
    // The tag is looked up in the layout and the id finds the window; a control needs both. The
    // tooltip is a string id that goes through Text.
    LPCWSTR buttonTag;
    UINT buttonId;
    LPCWSTR comboTag;
    UINT comboId;
    LPCWSTR tooltip;
};
// Indexed by slot in loops that run to kSlotCount, so it needs one row for each slot, in slot
// order. kSlotGroups in the lists source relies on the same order.
const FormatControls kFormatControls[] = {
    {L"IDC_BUTTON_DISC_VCD", IDC_BUTTON_DISC_VCD, L"IDC_COMBOBOX_VCD_CAPACITY", IDC_COMBOBOX_VCD_CAPACITY,
     L"IDS_TOOLTIP_BTN_VCD"},
    {L"IDC_BUTTON_DISC_DVD", IDC_BUTTON_DISC_DVD, L"IDC_COMBOBOX_DVD_CAPACITY", IDC_COMBOBOX_DVD_CAPACITY,
     L"IDS_TOOLTIP_BTN_DVD"},
    {L"IDC_BUTTON_DISC_BD", IDC_BUTTON_DISC_BD, L"IDC_COMBOBOX_BD_CAPACITY", IDC_COMBOBOX_BD_CAPACITY,
     L"IDS_TOOLTIP_BTN_BD"},
    {L"IDC_BUTTON_DISC_AVCHD", IDC_BUTTON_DISC_AVCHD, L"IDC_COMBOBOX_AVCHD_CAPACITY", IDC_COMBOBOX_AVCHD_CAPACITY,
     L"IDS_TOOLTIP_BTN_AVCHD"},
    {L"IDC_BUTTON_DISC_AVCREC", IDC_BUTTON_DISC_AVCREC, L"IDC_COMBOBOX_AVCREC_CAPACITY",
     IDC_COMBOBOX_AVCREC_CAPACITY, L"IDS_TOOLTIP_BTN_AVREC"},
    {L"IDC_BUTTON_DISC_DIVX", IDC_BUTTON_DISC_DIVX, L"IDC_COMBOBOX_DIVX_CAPACITY", IDC_COMBOBOX_DIVX_CAPACITY,
     L"IDS_TOOLTIP_BTN_DIVX"},
};

// The rooms of the virtual speaker: 0 living room, 1 theater, 2 stadium.
struct RoomControls {
    // Used twice: as the layout tag of the label and as the string id of its text.
    LPCWSTR labelTag;
    UINT labelId;
    LPCWSTR radioTag;
    UINT radioId;
    LPCWSTR tooltip;
    // Names a bitmap for LoadImageTag, not a control. The one static that shows it is found
    // separately.
    LPCWSTR imageTag;
};
const RoomControls kRoomControls[] = {
    {L"IDS_QVVSSETTINGDLGSTATIC_LIVINGROOM", IDS_QVVSSETTINGDLGSTATIC_LIVINGROOM, L"IDC_QVVSSETTINGDLGRADIO_LIVINGROOM",
     IDC_QVVSSETTINGDLGRADIO_LIVINGROOM, L"IDS_TOOLTIP_RADIO_LIVEINGROOM", L"IDC_QVVSSETTINGDLGSTATIC_LIVINGROOM"},
    {L"IDS_QVVSSETTINGDLGSTATIC_THEATER", IDS_QVVSSETTINGDLGSTATIC_THEATER, L"IDC_QVVSSETTINGDLGRADIO_THEATER",
     IDC_QVVSSETTINGDLGRADIO_THEATER, L"IDS_TOOLTIP_RADIO_THEATER", L"IDC_QVVSSETTINGDLGSTATIC_THEATER"},
    {L"IDS_QVVSSETTINGDLGSTATIC_STADIUM", IDS_QVVSSETTINGDLGSTATIC_STADIUM, L"IDC_QVVSSETTINGDLGRADIO_STADIUM",
     IDC_QVVSSETTINGDLGRADIO_STADIUM, L"IDS_TOOLTIP_RADIO_STADIUM", L"IDC_QVVSSETTINGDLGSTATIC_STADIUM"},
};

// The view name under which the layout groups the room controls, so they are shown, hidden and
// enabled together by one call.
constexpr wchar_t kRoomView[] = L"Audio_RadSetting";

// A room from the project store may be any number: the rooms beyond the three are the first.
int RoomIndex(int room) { return room >= 0 && room < 3 ? room : 0; }

CString Text(LPCWSTR id) { return g_pLangStringTable ? CString(g_pLangStringTable->GetString(id)) : CString(id); }

// The face colours of combos and the check box: white in the three states, grey when disabled;
// the checked group keeps its defaults.
TEXT_COLOR FaceColours() {
    TEXT_COLOR colours;
    for (COLORREF& c : colours.crState) c = kTextColour;
    colours.crDisabled = kDisabledTextColour;
    return colours;
}

// GetWindowRect answers in screen coordinates, but MoveWindow on a child expects those of its
// parent. The CRect is mapped as two points, its top left and bottom right corners.
CRect RectInParent(CWnd* window) {
    CRect rect;
    window->GetWindowRect(&rect);
    ::MapWindowPoints(nullptr, ::GetParent(window->GetSafeHwnd()), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// A combo with one entry or none stays disabled even when enabling is asked for, as there is
// nothing to choose. This keeps the fixed lists grey when the whole page is enabled.
void EnableCombo(CGComboBox* combo, BOOL enable) {
    if (combo) combo->EnableWindow(enable && combo->GetCount() > 1);
}

}  // namespace

IMPLEMENT_DYNAMIC(CDiscSettingPanel, CGBaseWnd)

CDiscSettingPanel::CDiscSettingPanel(CSkinplan* pParentLayout, LPCWSTR lpszLayoutPath, LPCWSTR lpszSkinFolder,
                                     LPCWSTR lpszResourceHeader, CWnd* pParent, UINT nID, const RECT* pRect,
                                     Cinebay* cinebay)
    : CGBaseWnd(pParentLayout, lpszLayoutPath, lpszSkinFolder, lpszResourceHeader, pParent, nID, pRect),
      m_pCinebay(nullptr) {
    // Without a scroll window ControlLayout is null, so CreateDiscSettingControls finds no
    // controls at all. The page still exists then and its methods pass over the null pointers.
    if (lpszSkinFolder && *lpszSkinFolder && GetSafeHwnd() && m_pSkinplan) {
        const CString scrollLayout = AddBackslash(lpszSkinFolder) + L"discsetting_panel_scroll.xml";
        // A path cut to fit could name another file: a longer one builds no scroll window.
        if (scrollLayout.GetLength() < MAX_PATH) {
            RECT area = {};
            m_pSkinplan->GetRectTag(L"SCROLLWND", area);
            HBITMAP background = nullptr;
            m_pSkinplan->GetViewBKImage(m_nViewState, background);
            const LPCWSTR barTags[4] = {L"DEFAULT_SLIDER_BK_V", L"DEFAULT_SLIDER_USPIN", L"DEFAULT_SLIDER_DSPIN",
                                        L"DEFAULT_SLIDER_THUMB_V"};
            HBITMAP bar[4] = {};
            // The bar images come from the parent's layout when there is one, otherwise from the
            // page's own.
            CSkinplan* imageLayout = pParentLayout ? pParentLayout : m_pSkinplan.get();
            for (int i = 0; i < 4; ++i) imageLayout->LoadImageTag(barTags[i], bar[i]);
            m_pScrollWnd = std::make_unique<CGScrollBaseWnd>(pParentLayout, scrollLayout, lpszSkinFolder,
                                                             lpszResourceHeader, this, nID, area, background, bar[0],
                                                             bar[1], bar[2], bar[3]);
            // An object whose window could not be created is dropped, so later code can take a
            // non-null m_pScrollWnd as a scroll window that was really built.
            if (!m_pScrollWnd->GetSafeHwnd()) m_pScrollWnd.reset();
        }
    }
    if (g_pPanelManager && GetSafeHwnd()) {
        g_pPanelManager->RegisterPanel(kDiscSettingPanelName, m_hWnd, pRect);
        g_pPanelManager->ActivatePanel(kDiscSettingPanelName);
        // Remembered so that the destructor unregisters this page only while the registry still
        // holds this very window, not a newer page under the same name.
        m_hRegistered = m_hWnd;
    }
    // Set after the window is created and registered, so messages handled before this point find
    // no project and the methods that need one return early.
    m_pCinebay = cinebay;
    if (m_pCinebay) m_pCinebay->QueryEngine(&m_pEngine);
    LoadDiscSettingLabels();
    CreateDiscSettingControls();
    // The page starts disabled and hidden. The first refresh after a show message fills the combos
    // and enables what the disc type allows.
    EnableDiscSettingControls(FALSE);
    if (GetSafeHwnd()) ShowWindow(SW_HIDE);
}

CDiscSettingPanel::~CDiscSettingPanel() {
    // The borrowed pointers are cleared before the scroll window destroys the controls, so a
    // message handled during the teardown meets null and not a dead control.
    m_pFormatHeading = m_pFormatDescription = nullptr;
    m_formatButtons.fill(nullptr);
    m_capacityCombos.fill(nullptr);
    m_pCurrentCapacity = nullptr;
    m_pAvHeading = m_pRecordingHeading = m_pVideoHeading = m_pAudioHeading = nullptr;
    m_pRecordingCombo = m_pAspectCombo = m_pEncoderCombo = m_pQualityCombo = m_pAudioCombo = m_pChannelCombo = nullptr;
    m_pSpeakerCheck = nullptr;
    m_pSpeakerLabel = nullptr;
    m_roomLabels.fill(nullptr);
    m_roomRadios.fill(nullptr);
    m_pRoomImageStatic = nullptr;
    // The handle is only dropped, not deleted: it came from the layout. The scaled copy in
    // m_scaledRoom is the bitmap this page owns.
    m_hRoomImage = nullptr;
    // The image static shows the scaled picture until it goes with the scroll window.
    m_pScrollWnd.reset();
    m_scaledRoom.reset();
    m_pEngine.reset();
    // A page deleted without its panel's unregistering leaves no window behind in the registry.
    if (g_pPanelManager && m_hRegistered && g_pPanelManager->GetPanelWnd(kDiscSettingPanelName) == m_hRegistered)
        g_pPanelManager->UnregisterPanel(kDiscSettingPanelName);
}

// Only caches the engine's format and the project's aspect. It touches no control; filling the
// combos is the work of RefreshDiscSettings.
void CDiscSettingPanel::InitFromProject() {
    if (!m_pCinebay) return;
    if (m_pEngine) m_pEngine->GetVideoFormat(&m_videoFormat);
    m_nAspect = m_pCinebay->GetAspectRatio();
}

// Asks the page's direct children first and the scroll window second, so an id used in both gives
// the page's own control. The handle test comes first because GetDlgItem needs a live window.
CWnd* CDiscSettingPanel::FindDiscSettingCtrl(UINT nID) const {
    if (!GetSafeHwnd()) return nullptr;
    if (CWnd* own = CWnd::GetDlgItem(static_cast<int>(nID))) return own;
    return m_pScrollWnd ? m_pScrollWnd->GetDlgItem(nID) : nullptr;
}

// 0 means the layout of the scrolled content, where the controls are, and is null without a scroll
// window. Any other value means the page's own layout.
CSkinplan* CDiscSettingPanel::GetDiscSettingLayout(int which) const {
    if (which == 0) return m_pScrollWnd ? m_pScrollWnd->GetContentLayout() : nullptr;
    return GetLayout();
}

CSkinplan* CDiscSettingPanel::ControlLayout() const { return GetDiscSettingLayout(0); }

// Calls that work on controls by view name must go to the window that holds them, which is the
// scrolled content. The page itself stands in when there is none, so the result is never null.
CGCtrlHelper* CDiscSettingPanel::ControlHelper() {
    if (m_pScrollWnd && m_pScrollWnd->GetContentWnd()) return m_pScrollWnd->GetContentWnd();
    return this;
}

void CDiscSettingPanel::ShowDiscSettingView(LPCWSTR lpszView, int nCmdShow) {
    ControlHelper()->ShowCtrlsByName(lpszView, nCmdShow);
}

// The "SCROLLWND" rectangle, but no taller than the content: a content shorter than the scroll
// window would be stretched over it and paint only its own height, leaving a band below it that
// nothing paints. The page's background shows there instead.
bool CDiscSettingPanel::ScrollWindowPlace(RECT* place) const {
    // On false the caller must not use the rectangle, as it may not have been filled.
    if (!m_pSkinplan || FAILED(m_pSkinplan->GetRectTag(L"SCROLLWND", *place))) return false;
    CRect content;
    CSkinplan* layout = ControlLayout();
    // With a place from 100 to 600 and content 400 high, the bottom becomes 500. Content 700 high
    // leaves 600 and scrolls. When the content's height cannot be read, the full rectangle is
    // kept.
    if (layout && SUCCEEDED(layout->GetViewRect(content)) && content.Height() > 0 &&
        place->bottom - place->top > content.Height())
        place->bottom = place->top + content.Height();
    return true;
}

// The texts are loaded once, from the constructor, and the fill methods use these copies. After a
// change of language this must run again before the next refresh for the combos to show it.
void CDiscSettingPanel::LoadDiscSettingLabels() {
    Labels& l = m_labels;
    l.aspectNormal = Text(L"IDS_ASPECT_NORMAL");
    l.aspectWide = Text(L"IDS_ASPECT_WIDE");
    l.mpeg1 = Text(L"IDS_TYPE_MPEG1");
    l.divx = Text(L"IDS_TYPE_DIVX");
    l.mpeg2 = Text(L"IDS_TYPE_MPEG2");
    l.h264 = Text(L"IDS_TYPE_H264");
    l.hq = Text(L"IDS_HQ");
    l.sp = Text(L"IDS_SP");
    l.lp = Text(L"IDS_LP");
    l.autoQuality = Text(L"IDS_AUTO");
    l.hd1440 = Text(L"IDS_HD_1440");
    l.hd = Text(L"IDS_HD");
    l.hd1440High = Text(L"IDS_HD_1440_HI_BITRATE");
    l.hdHigh = Text(L"IDS_HD_HI_BITRATE");
    l.hd1080p = Text(L"IDS_HD_1080P");
    l.hd720p = Text(L"IDS_HD_720P");
    l.mpegAudio = Text(L"IDS_TYPE_MPEG1");
    l.lpcm = Text(L"IDS_LPCM");
    l.ac3 = Text(L"IDS_AC3");
    l.cdWritable = Text(L"IDS_CD_WRITABLE");
    const CString unit = Text(L"IDS_UNIT_GB");
    l.gb14.Format(L"%.1f %s", 1.4, static_cast<LPCWSTR>(unit));
    l.gb47.Format(L"%.1f %s", 4.7, static_cast<LPCWSTR>(unit));
    l.gb85.Format(L"%.1f %s", 8.5, static_cast<LPCWSTR>(unit));
    l.gb25.Format(L"%d %s", 25, static_cast<LPCWSTR>(unit));
    l.gb50.Format(L"%d %s", 50, static_cast<LPCWSTR>(unit));
    l.gb100.Format(L"%d %s", 100, static_cast<LPCWSTR>(unit));
    l.gb128.Format(L"%d %s", 128, static_cast<LPCWSTR>(unit));
    const CString dvd = Text(L"IDS_TOOLTIP_BTN_DVD");
    // The disc name is the text of the DVD button's tooltip. If that is "DVD" and the unit is
    // "GB", the entry reads "DVD- 4.7 GB".
    l.dvd47.Format(L"%s- %.1f %s", static_cast<LPCWSTR>(dvd), 4.7, static_cast<LPCWSTR>(unit));
    l.dvd85.Format(L"%s- %.1f %s", static_cast<LPCWSTR>(dvd), 8.5, static_cast<LPCWSTR>(unit));
    l.sdCard = Text(L"IDS_SD_CARD");
}

// Finds every control once and stores the pointers. A control that is absent from the layout,
// absent as a window or of another class becomes null, and the page works without it.
void CDiscSettingPanel::CreateDiscSettingControls() {
    RECT area = {};
    if (m_pScrollWnd && ScrollWindowPlace(&area)) m_pScrollWnd->MoveWindow(&area, TRUE);
    // CreatePointFont counts in tenths of a point, so 90 is 9 points. These defaults hold unless
    // GetUIFontSetting replaces them, and when no font can be made pFont is null and the controls
    // keep the one they have.
    UINT size = 90;
    WCHAR face[kUIFontFaceChars] = L"Segoe UI";
    GetUIFontSetting(&size, face);
    CFont font;
    CFont* pFont = font.CreatePointFont(static_cast<int>(size), face) ? &font : nullptr;

    CSkinplan* layout = ControlLayout();
    // A control the layout names and the page finds by its id, of the class the page expects.
    auto find = [&](LPCWSTR tag, UINT id) -> CWnd* {
        // The tag is asked for only to learn whether the layout names the control; the window
        // itself comes from the id.
        BaseTag* found = nullptr;
        if (!layout || FAILED(layout->QueryTag(tag, &found)) || !found) return nullptr;
        return FindDiscSettingCtrl(id);
    };
    auto label = [&](LPCWSTR tag, UINT id, LPCWSTR text) -> CGStatic* {
        // DYNAMIC_DOWNCAST gives null both for a control that was not found and for one of another
        // class, so one test covers the two.
        auto* s = DYNAMIC_DOWNCAST(CGStatic, find(tag, id));
        if (!s) return nullptr;
        s->SetTextColor(kTextColour, kTextColour, kTextColour, kDisabledTextColour);
        if (pFont) s->SetFont(pFont, TRUE);
        s->SetWindowText(Text(text));
        return s;
    };
    auto combo = [&](LPCWSTR tag, UINT id) -> CGComboBox* {
        auto* c = DYNAMIC_DOWNCAST(CGComboBox, find(tag, id));
        if (!c) return nullptr;
        c->GetComboButton()->SetTextColor(FaceColours());
        c->GetComboListBox()->SetTextColor(0);
        if (pFont) {
            c->GetComboButton()->SetFont(pFont);
            c->GetComboListBox()->SetFont(pFont);
        }
        return c;
    };

    m_pFormatHeading = label(L"IDS_DISC_FORMAT", IDS_DISC_FORMAT, L"IDS_DISCSETTING_DISCFORMAT");
    m_pFormatDescription = label(L"IDS_SS_FORMATSELECT", IDS_SS_FORMATSELECT, L"IDS_DISCSETTING_DISCFORMAT_DESC");
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const FormatControls& f = kFormatControls[slot];
        m_formatButtons[slot] = DYNAMIC_DOWNCAST(CGRadioButton, find(f.buttonTag, f.buttonId));
        m_capacityCombos[slot] = combo(f.comboTag, f.comboId);
    }
    // Needs the buttons and combos found in the loop above, and runs before the next loop shows
    // the buttons.
    PlaceFormatGrid();
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (CGRadioButton* button = m_formatButtons[slot]) {
            button->EnableWindow(TRUE);
            button->ShowWindow(SW_SHOW);
            button->SetTooltip(Text(kFormatControls[slot].tooltip), TRUE);
        }
        // All capacity combos start hidden; FillCapacityCombo shows the one that belongs to the
        // project's format.
        if (CGComboBox* c = m_capacityCombos[slot]) c->ShowWindow(SW_HIDE);
    }
    m_pAvHeading = label(L"IDS_SS_FORMATSETTING", IDS_SS_FORMATSETTING, L"IDS_DISCSETTING_AV_SETTINGS");
    m_pRecordingHeading = label(L"IDS_SS_VIDEORECORDING", IDS_SS_VIDEORECORDING, L"IDS_DISCSETTING_RECORD_FORMAT");
    m_pVideoHeading = label(L"IDS_SS_VIDEOSETTING", IDS_SS_VIDEOSETTING, L"IDS_DISCSETTING_ENCODER_QUALITY");
    m_pAudioHeading = label(L"IDS_SS_AUDIOSETTING", IDS_SS_AUDIOSETTING, L"IDS_DISCSETTING_ENCODER_AUDIO");
    m_pRecordingCombo = combo(L"IDC_COMBOBOX_VIDEORECORDING", IDC_COMBOBOX_VIDEORECORDING);
    m_pAspectCombo = combo(L"IDC_COMBOBOX_ASPECTRATIO", IDC_COMBOBOX_ASPECTRATIO);
    m_pEncoderCombo = combo(L"IDC_COMBOBOX_VIDEOENCODE", IDC_COMBOBOX_VIDEOENCODE);
    m_pQualityCombo = combo(L"IDC_COMBOBOX_VIDEOQUALITY", IDC_COMBOBOX_VIDEOQUALITY);
    m_pAudioCombo = combo(L"IDC_COMBOBOX_AUDIOENCODE", IDC_COMBOBOX_AUDIOENCODE);
    m_pChannelCombo = combo(L"IDC_COMBOBOX_OUTPUTCHANNEL", IDC_COMBOBOX_OUTPUTCHANNEL);
    // They have no entries yet. Each fill method enables its own combo when there is a choice to
    // make.
    for (CGComboBox* c : {m_pRecordingCombo, m_pAspectCombo, m_pEncoderCombo, m_pQualityCombo, m_pAudioCombo,
                          m_pChannelCombo})
        if (c) c->EnableWindow(FALSE);

    m_pSpeakerCheck = DYNAMIC_DOWNCAST(CGButton, find(L"IDC_AUTHOR_SETTING_CHECK_QVVS", IDC_AUTHOR_SETTING_CHECK_QVVS));
    if (m_pSpeakerCheck) {
        m_pSpeakerCheck->SetTextColor(FaceColours());
        if (pFont) m_pSpeakerCheck->SetFont(pFont);
        m_pSpeakerCheck->SetTooltip(Text(L"IDS_TOOLTIP_CHECKBOX_QVVS"), TRUE);
    }
    m_pSpeakerLabel =
        label(L"IDS_QVVSSETTINGDLGSTATIC_QVVS", IDS_QVVSSETTINGDLGSTATIC_QVVS, L"IDS_QVVSSETTINGDLGSTATIC_QVVS");
    for (int room = 0; room < 3; ++room) {
        const RoomControls& r = kRoomControls[room];
        m_roomLabels[room] = label(r.labelTag, r.labelId, r.labelTag);
    }
    for (int room = 0; room < 3; ++room) {
        const RoomControls& r = kRoomControls[room];
        m_roomRadios[room] = DYNAMIC_DOWNCAST(CGRadioButton, find(r.radioTag, r.radioId));
        if (CGRadioButton* radio = m_roomRadios[room]) {
            radio->SetTooltip(Text(r.tooltip), TRUE);
            // The room radios and the picture stay hidden until ShowRoomControls finds the virtual
            // speaker switched on.
            radio->ShowWindow(SW_HIDE);
        }
    }
    m_pRoomImageStatic =
        DYNAMIC_DOWNCAST(CGStatic, find(L"IDC_QVVSSETTINGDLGSTATIC_IMAGE", IDC_QVVSSETTINGDLGSTATIC_IMAGE));
    if (m_pRoomImageStatic) m_pRoomImageStatic->ShowWindow(SW_HIDE);

    if (GetSafeHwnd()) InvalidateRect(nullptr, FALSE);
    // The controls keep copies of the font; this one goes with the function.
    if (m_pScrollWnd) m_pScrollWnd->Invalidate(TRUE);
}

// Three columns from the VCD button: its size, its combo's height and the gaps to its combo and
// to the DVD button give every cell. The rectangles are taken in the controls' own parent (the
// scroll window's content), where they are placed again.
void CDiscSettingPanel::PlaceFormatGrid() {
    CGRadioButton* vcd = m_formatButtons[kSlotVcd];
    CGRadioButton* dvd = m_formatButtons[kSlotDvd];
    CGComboBox* vcdCombo = m_capacityCombos[kSlotVcd];
    // The grid is measured from these three controls. If one is missing, nothing moves and the
    // places from the layout stay.
    if (!vcd || !dvd || !vcdCombo) return;
    // All measuring is done before the loop, because the loop moves these same controls.
    const CRect button = RectInParent(vcd);
    const CRect combo = RectInParent(vcdCombo);
    const int w = button.Width(), h = button.Height(), comboHeight = combo.Height();
    const int x0 = button.left, y0 = button.top;
    const int gap = combo.top - button.bottom;
    const int column = RectInParent(dvd).left - x0 - w;
    HBITMAP background = nullptr;
    CSkinplan* layout = ControlLayout();
    if (layout) layout->GetViewBKImage(m_nViewState, background);
    for (int n = 0; n < kSlotCount; ++n) {
        // Say the VCD button is 100 by 40 at (10, 20), its combo 20 high at top 65, and the DVD
        // button at left 120. Then gap is 5 and column 10, so cells are 110 apart across and 40 +
        // 20 + 5 + 3 = 68 down. Slot 4 has column 1 and row 1: its button goes to (120, 88) and
        // its combo to top 133.
        const int left = (n % 3) * (w + column) + x0;
        const int top = (n / 3) * (h + comboHeight + gap + 3) + y0;
        if (CGRadioButton* b = m_formatButtons[n]) {
            b->MoveWindow(left, top, w, h, TRUE);
            b->SetParentBackground(background);
        }
        if (CGComboBox* c = m_capacityCombos[n]) {
            c->MoveWindow(left, top + h + gap, w, comboHeight, TRUE);
            c->SetParentBackground(background);
        }
    }
}

// Works on windows only and changes no selection or stored value. Because EnableCombo looks at the
// entry count, a call with TRUE also disables combos that hold a single entry, so it should come
// after the fills whose counts it relies on.
void CDiscSettingPanel::EnableDiscSettingControls(BOOL bEnable) {
    EnableCombo(m_pCurrentCapacity, bEnable);
    for (int slot : {kSlotVcd, kSlotDvd, kSlotBd, kSlotAvchd})
        if (CGRadioButton* button = m_formatButtons[slot]) button->EnableWindow(bEnable);
    // These two buttons are also shown on each call, whatever bEnable says, unlike the four above.
    for (int slot : {kSlotAvcrec, kSlotDivx}) {
        if (CGRadioButton* button = m_formatButtons[slot]) {
            button->ShowWindow(SW_SHOW);
            button->EnableWindow(bEnable);
        }
        EnableCombo(m_capacityCombos[slot], bEnable);
    }
    for (CGComboBox* c : {m_pRecordingCombo, m_pAspectCombo, m_pEncoderCombo, m_pQualityCombo, m_pAudioCombo,
                          m_pChannelCombo})
        EnableCombo(c, bEnable);
}

// The controls live in the scroll window's content: the helpers that enable by view work there.
void CDiscSettingPanel::EnablePage() {
    // Enables everything first; the later steps then take back what does not apply.
    // EnableDiscSettingControls must stay last, since it disables the one-entry combos that this
    // call has just enabled.
    ControlHelper()->EnableAllCtrls(TRUE);
    for (UINT id : {static_cast<UINT>(IDS_DISC_FORMAT), static_cast<UINT>(IDS_SS_FORMATSELECT)})
        if (CWnd* heading = FindDiscSettingCtrl(id)) heading->EnableWindow(TRUE);
    for (CGStatic* heading : {m_pAvHeading, m_pRecordingHeading, m_pVideoHeading, m_pAudioHeading})
        if (heading) heading->EnableWindow(TRUE);
    for (CGComboBox* c : m_capacityCombos) {
        // WS_VISIBLE is the combo's own flag, which stays set while a parent window is hidden. The
        // test therefore finds the chosen combo even when the page is not on screen.
        if (c && (c->GetStyle() & WS_VISIBLE)) {
            c->EnableWindow(TRUE);
            break;
        }
    }
    const DiscSettings* ds = m_pCinebay ? m_pCinebay->GetDiscSettings() : nullptr;
    // 5.1 sound rules out the virtual speaker, so its check box and label stay grey. Without
    // project settings they are enabled.
    const BOOL speaker = !(ds && ds->audioType == AUDIO_AC3_51);
    if (m_pSpeakerCheck) m_pSpeakerCheck->EnableWindow(speaker);
    if (m_pSpeakerLabel) m_pSpeakerLabel->EnableWindow(speaker);
    ControlHelper()->EnableCtrlsByName(kRoomView, TRUE);
    EnableDiscSettingControls(TRUE);
}

// Greys the controls without changing checks, selections or stored values, so EnablePage can bring
// the page back without a refresh. The current capacity combo is disabled by pointer as well, in
// case it is not the one the visible test finds.
void CDiscSettingPanel::DisablePage() {
    for (CGStatic* s : {m_pFormatHeading, m_pFormatDescription})
        if (s) s->EnableWindow(FALSE);
    for (CGRadioButton* button : m_formatButtons)
        if (button) button->EnableWindow(FALSE);
    for (CGComboBox* c : m_capacityCombos) {
        if (c && (c->GetStyle() & WS_VISIBLE)) {
            c->EnableWindow(FALSE);
            break;
        }
    }
    if (m_pCurrentCapacity) m_pCurrentCapacity->EnableWindow(FALSE);
    for (CGStatic* heading : {m_pAvHeading, m_pRecordingHeading, m_pVideoHeading, m_pAudioHeading})
        if (heading) heading->EnableWindow(FALSE);
    for (CGComboBox* c : {m_pRecordingCombo, m_pAspectCombo, m_pEncoderCombo, m_pQualityCombo, m_pAudioCombo,
                          m_pChannelCombo})
        if (c) c->EnableWindow(FALSE);
    if (m_pSpeakerCheck) m_pSpeakerCheck->EnableWindow(FALSE);
    if (m_pSpeakerLabel) m_pSpeakerLabel->EnableWindow(FALSE);
    ControlHelper()->EnableCtrlsByName(kRoomView, FALSE);
}

// A null rectangle skips the page itself and only places the scroll window again.
void CDiscSettingPanel::Relayout(const RECT* pRect) {
    if (pRect) {
        const CRect rect(*pRect);
        SetLayoutRect(rect);
        // The layout is recalculated before anything is measured from it: the page's view
        // rectangle, the background and the scroll window's place below all come from the new
        // layout.
        if (m_pSkinplan) m_pSkinplan->RefreshLayout(&rect, nullptr, nullptr, nullptr, nullptr, TRUE);
        RefreshLayout();
        CRect view;
        if (m_pSkinplan && SUCCEEDED(m_pSkinplan->GetViewRect(view))) MoveWindow(&view, TRUE);
        Invalidate(TRUE);
    }
    if (m_pScrollWnd && m_pSkinplan) {
        HBITMAP background = nullptr;
        if (SUCCEEDED(m_pSkinplan->GetViewBKImage(m_nViewState, background))) m_pScrollWnd->SetParentBk(background);
        RECT area = {};
        if (ScrollWindowPlace(&area)) m_pScrollWnd->MoveWindow(&area, TRUE);
        m_pScrollWnd->Invalidate(TRUE);
    }
}

// Brings check box, room and picture in line with the project. m_bVirtualSpeaker and m_nRoom hold
// what is shown now, so an unchanged project causes no redraw.
void CDiscSettingPanel::RefreshVirtualSpeaker() {
    const DiscSettings* ds = m_pCinebay ? m_pCinebay->GetDiscSettings() : nullptr;
    if (!ds) return;
    if (ds->audioType == AUDIO_AC3_51) {
        // Clearing the member matters for the way back: if the project still has the speaker on
        // when 5.1 sound is given up, the comparison below sees a change and shows the room
        // controls again.
        m_bVirtualSpeaker = FALSE;
        if (m_pSpeakerCheck) {
            m_pSpeakerCheck->SetCheck(FALSE);
            m_pSpeakerCheck->EnableWindow(FALSE);
        }
        if (m_pSpeakerLabel) m_pSpeakerLabel->EnableWindow(FALSE);
        ShowRoomControls();
        return;
    }
    if (m_pSpeakerCheck) m_pSpeakerCheck->EnableWindow(TRUE);
    if (m_pSpeakerLabel) m_pSpeakerLabel->EnableWindow(TRUE);
    const BOOL on = ds->virtualSpeaker ? TRUE : FALSE;
    const int room = static_cast<int>(ds->speakerRoom);
    if (on != m_bVirtualSpeaker) {
        m_bVirtualSpeaker = on;
        m_nRoom = room;
        if (m_pSpeakerCheck) m_pSpeakerCheck->SetCheck(on);
        CheckRoomRadio();
        ShowRoomControls();
    } else if (room != m_nRoom) {
        // Reached when only the room changed. The number is stored as the project gives it, so the
        // comparison stays true to the project; RoomIndex limits it where it is used. With the
        // speaker off, PaintRoomImage returns at once.
        m_nRoom = room;
        CheckRoomRadio();
        LoadRoomImage();
        PaintRoomImage();
    }
}

void CDiscSettingPanel::ShowRoomControls() {
    if (!m_bVirtualSpeaker) {
        ShowDiscSettingView(kRoomView, SW_HIDE);
        return;
    }
    // The image must be loaded before it is painted, because PaintRoomImage draws from
    // m_hRoomImage and returns when that is null.
    ShowDiscSettingView(kRoomView, SW_SHOW);
    CheckRoomRadio();
    LoadRoomImage();
    PaintRoomImage();
}

// Checking a radio button leaves its group alone: the other two are unchecked here, so one room
// shows as chosen.
void CDiscSettingPanel::CheckRoomRadio() {
    for (int room = 0; room < 3; ++room)
        if (m_roomRadios[room]) m_roomRadios[room]->SetCheck(room == RoomIndex(m_nRoom) ? TRUE : FALSE);
}

void CDiscSettingPanel::LoadRoomImage() {
    HBITMAP image = nullptr;
    CSkinplan* layout = ControlLayout();
    // A failed load stores null instead of keeping the handle of the previous room, so the old
    // room's image is not scaled again under the new number.
    m_hRoomImage = layout && SUCCEEDED(layout->LoadImageTag(kRoomControls[RoomIndex(m_nRoom)].imageTag, image))
                       ? image
                       : nullptr;
}

// Reads the radio buttons, not m_nRoom, so it gives the user's choice before the project has it.
// With none checked it answers room 0.
int CDiscSettingPanel::GetSelectedRoom() const {
    for (int room = 0; room < 3; ++room)
        if (m_roomRadios[room] && m_roomRadios[room]->GetCheck()) return room;
    return 0;
}

void CDiscSettingPanel::PaintRoomImage() {
    if (!m_bVirtualSpeaker || !m_pRoomImageStatic || !m_hRoomImage) return;
    CRect frame;
    m_pRoomImageStatic->GetWindowRect(&frame);
    // The picture takes 80 percent of the static's size, with fractions cut off: a 200 by 150
    // frame gives 160 by 120. A tiny frame can come out as 0, which the test below turns away.
    const int width = static_cast<int>(frame.Width() * 0.8);
    const int height = static_cast<int>(frame.Height() * 0.8);
    BITMAP source = {};
    if (width <= 0 || height <= 0 || !::GetObjectW(m_hRoomImage, sizeof(source), &source)) return;
    rf::WindowDC screen(nullptr);
    // Made for the screen DC and not for the memory DC, since a new memory DC holds a monochrome
    // bitmap and would give a black and white copy.
    rf::UniqueBitmap scaled(::CreateCompatibleBitmap(screen.get(), width, height));
    rf::UniqueMemDC target(::CreateCompatibleDC(screen.get()));
    rf::UniqueMemDC picture(::CreateCompatibleDC(screen.get()));
    if (!scaled || !target || !picture) return;
    {
        // The inner block bounds the selections, so the scaled bitmap is out of the memory DC
        // before the static receives it; a bitmap can be selected into only one DC at a time.
        rf::SelectedObject intoTarget(target.get(), scaled.get());
        rf::SelectedObject fromPicture(picture.get(), m_hRoomImage);
        const RECT all = {0, 0, width, height};
        rf::UniqueGdiObject white(::CreateSolidBrush(0xFFFFFF));
        ::FillRect(target.get(), &all, static_cast<HBRUSH>(white.get()));
        ::SetStretchBltMode(target.get(), HALFTONE);
        ::SetBrushOrgEx(target.get(), 0, 0, nullptr);
        ::StretchBlt(target.get(), 0, 0, width, height, picture.get(), 0, 0, source.bmWidth, std::abs(source.bmHeight),
                     SRCCOPY);
    }
    // The static takes the new picture before the old one goes.
    m_pRoomImageStatic->SetBkHBitmap(scaled.get());
    // The page keeps the bitmap for as long as the static shows it. Left in the local, it would be
    // deleted on return while still on display.
    m_scaledRoom = std::move(scaled);
}

bool CDiscSettingPanel::IsBusy() const {
    if (!g_pPanelManager) return false;
    // Starts as registered, so a query that leaves it untouched does not count as locked. A
    // refused lock counts as busy too, and without a panel manager the page is never busy.
    int state = kPanelRegistered;
    const int answer = g_pPanelManager->QueryPanelState(kDiscSettingPanelName, &state);
    return answer == CMainPanel::CPanelManager::kLockRefused || state == kPanelLocked;
}

// A busy page used to post the message to itself again at once: a page that pumped messages
// while holding the lock never emptied its queue. The page keeps the message (a later one of the
// same number replaces it) and looks again on a timer, which comes only when the queue is empty.
void CDiscSettingPanel::Defer(UINT message, WPARAM wParam) {
    // A replaced message moves to the end. Show, module shown, hide leaves module shown, hide, so
    // the last word on visibility is still the latest one. The loop must stop after erase, which
    // makes the iterator invalid.
    for (auto it = m_deferred.begin(); it != m_deferred.end(); ++it) {
        if (it->message == message) {
            m_deferred.erase(it);
            break;
        }
    }
    m_deferred.push_back({message, wParam});
    // Setting a timer under the same id restarts it, so one timer serves the whole queue.
    if (GetSafeHwnd()) SetTimer(kBusyRetryTimer, kBusyRetryMs, nullptr);
}

void CDiscSettingPanel::ReplayDeferred() {
    KillTimer(kBusyRetryTimer);
    std::vector<Deferred> deferred;
    // The queue is moved to a local first. A message that arrives while the refresh runs then goes
    // into the emptied member with a new timer, and does not disturb this loop.
    deferred.swap(m_deferred);
    bool refresh = false, rooms = false;
    // All messages are applied before the single refresh, so only the final state counts. If a
    // show is followed by a hide after start, refresh is set but m_bShown is false, and
    // RefreshDiscSettings returns at once.
    for (const Deferred& d : deferred) ApplyShowMessage(d.message, d.wParam, &refresh, &rooms);
    if (refresh) RefreshUnderLock(rooms);
}

void CDiscSettingPanel::ApplyShowMessage(UINT message, WPARAM wParam, bool* refresh, bool* rooms) {
    if (message == kMsgModuleShown) {
        m_bShown = TRUE;
        *refresh = true;
        return;
    }
    // Once the panels are started, a hide only clears the flag. Before that, a hide still asks for
    // the room controls to be brought in line.
    if (m_bStarted && !wParam) {
        m_bShown = FALSE;
        return;
    }
    m_bShown = wParam ? TRUE : FALSE;
    *refresh = true;
    *rooms = true;
}

void CDiscSettingPanel::RefreshUnderLock(bool rooms) {
    // While the lock is held IsBusy is true, so show messages handled during the refresh are
    // queued instead of starting a second one inside it. An early return added between lock and
    // unlock would leave the page busy for good.
    if (g_pPanelManager) g_pPanelManager->LockPanel(kDiscSettingPanelName);
    RefreshDiscSettings();
    if (rooms) ShowRoomControls();
    if (g_pPanelManager) g_pPanelManager->UnlockPanel(kDiscSettingPanelName);
}

LRESULT CDiscSettingPanel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Asked once, before the switch, so the answer reflects the state before this message was
    // handled.
    const bool busy = IsBusy();
    switch (message) {
    case WM_SHOWWINDOW:
    case kMsgModuleShown:
        // Kept behind any that wait, so they are handled in the order they came, with one refresh.
        Defer(message, wParam);
        if (!busy) ReplayDeferred();
        break;
    case WM_TIMER:
        // A tick that finds the page busy does nothing and leaves the timer running, so the next
        // tick tries again.
        if (wParam == kBusyRetryTimer && !busy) ReplayDeferred();
        break;
    case WM_PROGRESS_CANCEL:
        m_bReady = TRUE;
        break;
    case kMsgRefreshDiscSettings:
        // Runs at once, without the queue or the lock, and has no effect while the page is hidden.
        RefreshDiscSettings();
        break;
    case kMsgPanelsCreated:
        // From here on a hide is taken as a plain hide. The page counts as hidden until a show
        // message says otherwise.
        m_bStarted = TRUE;
        m_bShown = FALSE;
        break;
    case kMsgModuleHidden:
        m_bShown = FALSE;
        break;
    case kMsgModuleDestroying:
        m_bStarted = FALSE;
        m_bShown = FALSE;
        break;
    case kMsgEnablePage:
        EnablePage();
        break;
    case kMsgDisablePage:
        DisablePage();
        break;
    case kMsgRelayout:
        // wParam carries a pointer to a RECT, so the sender must keep the rectangle alive until
        // the message has been handled.
        Relayout(reinterpret_cast<const RECT*>(wParam));
        break;
    case kMsgReacquireEngine:
        // Only the engine pointer is renewed. The combos keep their contents until the next
        // refresh reads the new engine.
        if (m_pCinebay) m_pCinebay->QueryEngine(&m_pEngine);
        break;
    default:
        break;
    }
    // Handled messages go on to the base class as well, so a case above adds to the base handling
    // and does not replace it.
    return CGBaseWnd::WindowProc(message, wParam, lParam);
}
