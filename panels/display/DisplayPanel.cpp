/*
 * Builds the display panel's window, collects the controls its layout describes, and turns module
 * messages into refreshes, enabling and relayouts. The constructor works in a fixed order: engine
 * interfaces, controls, preview, then mixer registration; the destructor takes the window down
 * first and gives the interfaces back last. Messages reach HandleModuleMessage before the ordinary
 * dispatch, and the rows that end in break are still passed to the base class and so to the
 * message map. The control pointers are borrowed and may be null, so the helpers that enable,
 * style and label them test them first. Playback state, the include-menu option and the stored
 * file paths together decide which menu controls are enabled.
 */
#include "panels/display/DisplayPanel.h"

#include "panels/main/PanelManager.h"

#include "audio/QVAuMixer.h"
#include "core/LangStringTable.h"
#include "core/ModuleMessages.h"
#include "core/OptionValues.h"
#include "core/Paths.h"
#include "core/RegValue.h"
#include "core/SafeFormat.h"
#include "core/SettingsKey.h"
#include "core/UIFont.h"
#include "data/Skinpack/Resource.h"
#include "platform/gadgetry/GButton.h"
#include "platform/gadgetry/GComboBox.h"
#include "platform/gadgetry/GRadioButton.h"
#include "platform/gadgetry/GSpinTimeEdit.h"
#include "platform/gadgetry/GStatic.h"
#include "platform/skinplan/Skinplan.h"
#include "project/Cinebay.h"
#include "skin/SkinFolder.h"
#include "skin/SliderMessages.h"

#include <cwchar>
#include <initializer_list>

DisplayPanelClock g_displayPanelClock = {&clock};

namespace {

constexpr COLORREF kTextColour = 0xFFFFFF;
// COLORREF keeps red in the low byte, so this value is red 0x74, green 0x78, blue 0x81.
constexpr COLORREF kDisabledTextColour = 0x817874;
// The size combo's edit takes at most two digits.
constexpr UINT kSizeDigits = 2;
// The rate tip: 3 s after it was shown, 36 x 24, 100 from the fitted preview's right, 50 below
// its top.
constexpr clock_t kTipSeconds = 3;
constexpr int kTipWidth = 36;
constexpr int kTipHeight = 24;
// The volume slider's places, from the window's height.
constexpr int kSliderTopFromBottom = 168;
constexpr int kSliderHeight = 24;

// One name for the group of menu-option controls: shown as a group on kMsgPanelsCreated and
// enabled as a group in EnableMenuSettings.
constexpr wchar_t kMenuSettingView[] = L"SUBVIEW_RECT_MENU_SETTING";
constexpr wchar_t kRenderBarTag[] = L"RENDERBAR_POS";
constexpr wchar_t kContainerTag[] = L"DisplayWindow";
// The two slider tags are only tested for presence. The slider's rectangles come from the numbers
// in CreateVolumeSlider and Relayout, so moving these tags in the layout does not move the slider.
constexpr wchar_t kNavigateSliderTag[] = L"RECT_DISPLAYPANEL_VOLCTRL_NAVIGATE";
constexpr wchar_t kPlaybackSliderTag[] = L"RECT_DISPLAYPANEL_VOLCTRL_PLAYBACK";

// The loop fills every state with the normal colour and the disabled entry is overwritten
// afterwards; in the other order the grey would be lost.
TEXT_COLOR FaceColours() {
    TEXT_COLOR colours;
    for (COLORREF& c : colours.crState) c = kTextColour;
    colours.crDisabled = kDisabledTextColour;
    return colours;
}

// Accepts null and a button whose window does not exist, so callers can pass layout members
// without testing them.
void EnableButton(CGButtonBase* button, BOOL enable) {
    if (button && button->GetSafeHwnd()) button->EnableWindow(enable);
}

// The same rule as EnableButton, for labels and read-outs.
void EnableStatic(CGStatic* label, BOOL enable) {
    if (label && label->GetSafeHwnd()) label->EnableWindow(enable);
}

// The child tag of that name (without regard to case) of the layout's view.
const BaseTag* FindViewChild(CSkinplan* layout, LPCWSTR name) {
    // The result points into the layout's own tag list and is borrowed. With duplicate names the
    // first one wins; null means no layout, no view or no such child.
    const ViewTag* view = layout ? layout->GetViewTag() : nullptr;
    if (!view) return nullptr;
    for (const BaseTag* tag : view->children)
        if (_wcsicmp(tag->name, name) == 0) return tag;
    return nullptr;
}

}  // namespace

IMPLEMENT_DYNAMIC(CDisplayPanel, CGBaseWnd)

BEGIN_MESSAGE_MAP(CDisplayPanel, CGBaseWnd)
    ON_WM_TIMER()
    ON_WM_SETCURSOR()
    ON_CBN_SELCHANGE(IDC_COMBOBOX_FONT_TYPE, OnFontFaceChanged)
    ON_CBN_SELCHANGE(IDC_COMBOBOX_FONT_SIZE, OnFontSizeChanged)
    ON_COMMAND_RANGE(IDC_RADIO_ALIGN_LEFT, IDC_RADIO_ALIGN_RIGHT, OnAlignRadio)
    ON_BN_CLICKED(IDC_CHECKBOX_BOLD, OnBoldCheck)
    ON_BN_CLICKED(IDC_CHECKBOX_ITALIC, OnItalicCheck)
    ON_BN_CLICKED(CDisplayPanel::kUnusedCommand, OnUnusedCommand)
    ON_BN_CLICKED(IDC_CREATEDISC_BUT_NAV_ENTER, OnNavEnter)
    ON_BN_CLICKED(IDC_CREATEDISC_BUT_NAV_PLAY, OnNavPlay)
    ON_BN_CLICKED(IDC_CREATEDISC_BUT_NAV_PAUSE, OnNavPause)
    ON_BN_CLICKED(IDC_CREATEDISC_BUT_NAV_STOP, OnNavStop)
    ON_BN_CLICKED(IDC_CREATEDISC_BUT_NAV_F_FORWARD, OnNavFastForward)
    ON_BN_CLICKED(IDC_CREATEDISC_BUT_NAV_FIRST_PAGE, OnNavFirstPage)
    ON_BN_CLICKED(IDC_CREATEDISC_BUT_NAV_PRE_PAGE, OnNavPrevPage)
    ON_BN_CLICKED(IDC_CREATEDISC_BUT_NAV_NEXT_PAGE, OnNavNextPage)
    ON_BN_CLICKED(IDC_CREATEDISC_BUT_NAV_PRE_CHAPTER, OnNavPrevChapter)
    ON_BN_CLICKED(IDC_CREATEDISC_BUT_NAV_NEXT_CHAPTER, OnNavNextChapter)
    ON_BN_CLICKED(IDC_CREATEDISC_BUT_NAV_VOLUME, OnNavVolume)
    ON_BN_CLICKED(IDC_CREATEDISC_BUT_NAV_VOLUME_PB, OnNavVolume)
    ON_BN_CLICKED(IDC_CREATEDISC_BUT_NAV_SAVEZONE, OnSafeZone)
    ON_BN_CLICKED(IDC_CREATEDISC_BUT_BG_MUSIC, OnBgMusic)
    ON_BN_CLICKED(IDC_CREATEDISC_BUT_DEL_MUSIC, OnDeleteMusic)
    ON_BN_CLICKED(IDC_CREATEDISC_BUT_PLOOM_MUSIC, OnPloomMusic)
    ON_BN_CLICKED(IDC_CREATEDISC_BUT_FIRST_PLAY_VIDEO, OnFirstPlayVideo)
    ON_BN_CLICKED(IDC_CREATEDISC_BUT_DEL_FP_VIDEO, OnDeleteFirstPlayVideo)
    ON_BN_CLICKED(IDC_CREATEDISC_BUT_PLAY_FP_VIDEO, OnPlayFirstPlayVideo)
    ON_BN_CLICKED(IDC_CREATEDISC_BUT_PLAYBACK_MODE, OnPlaybackMode)
    ON_BN_CLICKED(IDC_TITLE_BUTTON_ALIGNALL, OnAlignAll)
    ON_COMMAND_RANGE(kAlignAllCommandFirst, kAlignAllCommandLast, OnAlignAllCommand)
    ON_MESSAGE(WM_MIXER_MUTECHANGED, OnMuteChanged)
    ON_MESSAGE(WM_MIXER_VOLUMECHANGED, OnVolumeChanged)
    ON_MESSAGE(kMsgAutoTestRefreshMenu, OnAutoTest)
END_MESSAGE_MAP()

CDisplayPanel::CDisplayPanel(CSkinplan* pParentLayout, LPCWSTR lpszLayoutPath, LPCWSTR lpszSkinFolder,
                             LPCWSTR lpszResourceHeader, CWnd* pParent, UINT nID, const RECT* pRect,
                             Cinebay* cinebay)
    : CGBaseWnd(pParentLayout, lpszLayoutPath, lpszSkinFolder, lpszResourceHeader, pParent, nID, pRect),
      m_pCinebay(cinebay),
      m_pSharedFont(nullptr),
      m_fontSet(nullptr, this, kFontControlId) {
    // Without a project the object stays a bare window: interfaces and control pointers remain
    // null and the mixer is not told about it.
    if (!m_pCinebay) return;
    m_pSharedFont = GetSharedUIFont();
    // Taken before the window test and before any control exists, so the steps below find the
    // engine interfaces in place.
    QueryInterfaces();
    if (!GetSafeHwnd()) return;
    CreateControls();
    UpdateMenuOptions();
    // Enter is missing from this list because CreateControls has already disabled it. Play and
    // pause are left as the layout made them.
    for (CGButton* button : {m_pNavStop, m_pNavPrevChapter, m_pNavNextChapter, m_pNavFastForward, m_pNavFirstPage,
                             m_pNavPrevPage, m_pNavNextPage})
        EnableButton(button, FALSE);
    // Has to follow CreateControls, which makes the container window the picture is shown in.
    CreatePreviewView();
    m_pCinebay->InitDiscNavigation();
    if (CQVAuMixer* mixer = GetMixerSingleton()) {
        // The mixer now holds this window handle. The flag makes DestroyWindow take it back
        // exactly once.
        mixer->AddNotifyWindow(m_hWnd);
        m_bMixerRegistered = TRUE;
    }
}

CDisplayPanel::~CDisplayPanel() {
    // While the object is whole, so that the panel's own DestroyWindow runs.
    if (m_hWnd) DestroyWindow();
    // The preview is closed while the engine interfaces are still held; ReleaseInterfaces further
    // down would leave nothing to close it with.
    ClosePreviewView();
    m_pMusicFile.reset();
    m_pFirstPlayFile.reset();
    m_pContainer.reset();
    // The pointers are only cleared, as the panel does not own these controls.
    ForgetControls();
    ReleaseInterfaces();
    m_pCinebay = nullptr;
}

// Everything that needs a live window handle happens before the final call. Both this call and a
// later one from the destructor are allowed, since each step tests whether it still has something
// to undo.
BOOL CDisplayPanel::DestroyWindow() {
    if (m_bMixerRegistered && m_hWnd) {
        // The handle must be removed while m_hWnd is still valid; after the window is gone the
        // mixer would be left with a dead handle to notify.
        if (CQVAuMixer* mixer = g_pMixerSingleton) mixer->RemoveNotifyWindow(m_hWnd);
        m_bMixerRegistered = FALSE;
    }
    // The font control is an embedded member with a window of its own, so that window is ended
    // here, before its parent's.
    if (m_fontSet.GetSafeHwnd()) m_fontSet.DestroyWindow();
    m_pJobProgress.reset();
    return CWnd::DestroyWindow();
}

void CDisplayPanel::MoveCtrl(const CRect& rect, UINT nFlags) { CGBaseWnd::MoveCtrl(rect, nFlags); }

// The results of the queries are not examined. Code that uses an interface tests the pointer
// instead, as EnableMenuSettings and EnableTextFormatBar do.
void CDisplayPanel::QueryInterfaces() {
    if (!m_pCinebay) return;
    m_pCinebay->QueryEngine(&m_pEngine);
    m_pCinebay->QueryEngine(&m_pMenuAuthoring);
    m_pCinebay->QueryEngine(&m_pTemplateLibrary);
    m_pCinebay->QueryEngine(&m_pTitleList);
    m_pCinebay->QueryEngine(&m_pChapterList);
    m_pCinebay->QueryEngine(&m_pTimeline);
    m_pCinebay->QueryEngine(&m_pMediaList);
    m_pCinebay->QueryEngine(&m_pTitlePlayback);
    m_pCinebay->QueryEngine(&m_pClipPlayback);
}

// Also used on kMsgReacquireEngine, before the interfaces are queried afresh. Resetting an empty
// pointer does nothing, so repeated calls are harmless.
void CDisplayPanel::ReleaseInterfaces() {
    m_pEngine.reset();
    m_pMenuAuthoring.reset();
    m_pTemplateLibrary.reset();
    m_pTitleList.reset();
    m_pChapterList.reset();
    m_pTimeline.reset();
    m_pMediaList.reset();
    m_pTitlePlayback.reset();
    m_pClipPlayback.reset();
}

// ---- Controls ----

BOOL CDisplayPanel::HasTag(LPCWSTR tag) const {
    // Both the result code and the pointer are tested: a successful query that yields no tag
    // counts as absent.
    BaseTag* found = nullptr;
    return m_pSkinplan && SUCCEEDED(m_pSkinplan->QueryTag(tag, &found)) && found;
}

// Looks a control up rather than making one: the child must already exist under this id. Null
// comes back when the layout lacks the tag or the child window is missing. A null tooltip name
// means the control gets no tooltip.
CWnd* CDisplayPanel::TakeControl(LPCWSTR tag, UINT id, LPCWSTR tooltip) {
    if (!HasTag(tag)) return nullptr;
    CWnd* control = GetDlgItem(static_cast<int>(id));
    if (!control || !tooltip) return control;
    // Combo boxes are tried first because their SetTooltip takes one argument more than that of
    // the other controls.
    if (auto* combo = DYNAMIC_DOWNCAST(CGComboBox, control)) combo->SetTooltip(LangText(tooltip), TRUE, TRUE);
    else if (auto* gadget = DYNAMIC_DOWNCAST(CGControl, control)) gadget->SetTooltip(LangText(tooltip), TRUE);
    return control;
}

void CDisplayPanel::CreateControls() {
    CSkinplan* layout = m_pSkinplan.get();
    if (!layout) return;
    // The downcast gives null when the child is of another class. A button member is therefore
    // null in three cases: no tag, no window, or a window of the wrong type.
    auto button = [&](LPCWSTR tag, UINT id, LPCWSTR tooltip) {
        return DYNAMIC_DOWNCAST(CGButton, TakeControl(tag, id, tooltip));
    };
    auto radio = [&](LPCWSTR tag, UINT id, LPCWSTR tooltip) {
        return DYNAMIC_DOWNCAST(CGRadioButton, TakeControl(tag, id, tooltip));
    };
    auto label = [&](LPCWSTR tag, UINT id) { return DYNAMIC_DOWNCAST(CGStatic, TakeControl(tag, id, nullptr)); };

    // The text-format bar: the font control fills the face list and keeps the size list.
    m_pFaceCombo = DYNAMIC_DOWNCAST(CGComboBox, TakeControl(L"IDC_COMBOBOX_FONT_TYPE", IDC_COMBOBOX_FONT_TYPE, nullptr));
    if (m_pFaceCombo) m_fontSet.AttachFaceCombo(m_pFaceCombo);
    m_pSizeCombo = DYNAMIC_DOWNCAST(CGComboBox, TakeControl(L"IDC_COMBOBOX_FONT_SIZE", IDC_COMBOBOX_FONT_SIZE, nullptr));
    if (m_pSizeCombo) m_fontSet.AttachSizeCombo(m_pSizeCombo);
    m_pAlignAll = button(L"IDC_TITLE_BUTTON_ALIGNALL", IDC_TITLE_BUTTON_ALIGNALL, L"IDS_TOOLTIP_ALIGN_ALL");
    m_pAlignLeft = radio(L"IDC_RADIO_ALIGN_LEFT", IDC_RADIO_ALIGN_LEFT, L"IDS_TOOLTIP_ALIGN_LEFT");
    m_pAlignCenter = radio(L"IDC_RADIO_ALIGN_CENTER", IDC_RADIO_ALIGN_CENTER, L"IDS_TOOLTIP_ALIGN_CENTER");
    m_pAlignRight = radio(L"IDC_RADIO_ALIGN_RIGHT", IDC_RADIO_ALIGN_RIGHT, L"IDS_TOOLTIP_ALIGN_RIGHT");
    m_pBold = button(L"IDC_CHECKBOX_BOLD", IDC_CHECKBOX_BOLD, L"IDS_TOOLTIP_FONT_BOLD");
    m_pItalic = button(L"IDC_CHECKBOX_ITALIC", IDC_CHECKBOX_ITALIC, L"IDS_TOOLTIP_FONT_ITALIC");

    // The remote control.
    m_pNavEnter = button(L"IDC_CREATEDISC_BUT_NAV_ENTER", IDC_CREATEDISC_BUT_NAV_ENTER, L"IDS_TOOLTIP_NAV_ENTER");
    // Enter stays off until something finds a highlighted button to act on; the constructor's own
    // disabling loop relies on this line.
    EnableButton(m_pNavEnter, FALSE);
    m_pNavPlay = button(L"IDC_CREATEDISC_BUT_NAV_PLAY", IDC_CREATEDISC_BUT_NAV_PLAY, L"IDS_TOOLTIP_NAV_PLAY");
    m_pNavPause = button(L"IDC_CREATEDISC_BUT_NAV_PAUSE", IDC_CREATEDISC_BUT_NAV_PAUSE, L"IDS_TOOLTIP_NAV_PAUSE");
    m_pNavStop = button(L"IDC_CREATEDISC_BUT_NAV_STOP", IDC_CREATEDISC_BUT_NAV_STOP, L"IDS_TOOLTIP_NAV_STOP");
    m_pNavPrevChapter =
        button(L"IDC_CREATEDISC_BUT_NAV_PRE_CHAPTER", IDC_CREATEDISC_BUT_NAV_PRE_CHAPTER, L"IDS_TOOLTIP_NAV_PRE_CHAPTER");
    m_pNavNextChapter = button(L"IDC_CREATEDISC_BUT_NAV_NEXT_CHAPTER", IDC_CREATEDISC_BUT_NAV_NEXT_CHAPTER,
                               L"IDS_TOOLTIP_NAV_NEXT_CHAPTER");
    m_pNavFastForward =
        button(L"IDC_CREATEDISC_BUT_NAV_F_FORWARD", IDC_CREATEDISC_BUT_NAV_F_FORWARD, L"IDS_TOOLTIP_NAV_F_FORWARD");
    m_pNavFirstPage =
        button(L"IDC_CREATEDISC_BUT_NAV_FIRST_PAGE", IDC_CREATEDISC_BUT_NAV_FIRST_PAGE, L"IDS_TOOLTIP_NAV_FIRST_PAGE");
    m_pNavPrevPage = button(L"IDC_CREATEDISC_BUT_NAV_PRE_PAGE", IDC_CREATEDISC_BUT_NAV_PRE_PAGE, L"IDS_TOOLTIP_NAV_PRE_PAGE");
    m_pNavNextPage =
        button(L"IDC_CREATEDISC_BUT_NAV_NEXT_PAGE", IDC_CREATEDISC_BUT_NAV_NEXT_PAGE, L"IDS_TOOLTIP_NAV_NEXT_PAGE");
    // The navigation and playback bars each have a volume button. Both commands lead to
    // OnNavVolume in the message map.
    m_pNavVolume = button(L"IDC_CREATEDISC_BUT_NAV_VOLUME", IDC_CREATEDISC_BUT_NAV_VOLUME, L"IDS_TOOLTIP_NAV_VOLUME_MUTE");
    m_pNavVolumePlayback =
        button(L"IDC_CREATEDISC_BUT_NAV_VOLUME_PB", IDC_CREATEDISC_BUT_NAV_VOLUME_PB, L"IDS_TOOLTIP_NAV_VOLUME_MUTE");

    // The folder test hangs on this tag. A layout without the slider skips both the test and the
    // slider and goes on to build the remaining controls.
    if (HasTag(kNavigateSliderTag)) {
        // Without a skin folder nothing from here on is made: the slider's pictures, the rows
        // after it, the job caption and the rate tip.
        const CString folder = GetPanelSkinFolder();
        if (folder.IsEmpty() || folder.GetLength() >= MAX_PATH || !IsExistingFolder(folder)) return;
        CreateVolumeSlider();
    }

    m_pSafeZone = button(L"IDC_CREATEDISC_BUT_NAV_SAVEZONE", IDC_CREATEDISC_BUT_NAV_SAVEZONE, L"IDS_TOOLTIP_SAFEZONE");
    m_pPageNumber = label(L"IDC_CREATEDISC_EDIT_PAGE_NUM", IDC_CREATEDISC_EDIT_PAGE_NUM);
    if (m_pPageNumber) {
        // SS_CENTER centres the text horizontally and SS_CENTERIMAGE vertically; the latter also
        // keeps a static on one line.
        m_pPageNumber->ModifyStyle(0, SS_CENTER | SS_CENTERIMAGE);
        m_pPageNumber->SetWindowText(LangText(L"IDS_LABEL_ROOT_MENU"));
    }
    m_pDuration = DYNAMIC_DOWNCAST(CGSpinTimeEdit,
                                   TakeControl(L"IDC_PREVIEW_SPINTIMEEDITDURATION", IDC_PREVIEW_SPINTIMEEDITDURATION, nullptr));
    // The duration is only displayed, so typing and spinning are turned off.
    if (m_pDuration) m_pDuration->SetReadOnly(TRUE);

    // The preview container, once.
    if (!m_pContainer) {
        // The search ignores case, and the rectangle is then asked for under the name found, so
        // the layout's own spelling is used for the second lookup.
        const BaseTag* tag = FindViewChild(layout, kContainerTag);
        RECT rect = {};
        if (tag && SUCCEEDED(layout->GetRectTag(tag->name, rect))) {
            auto container = std::make_unique<CWinContainer>(kContainerTag, kContainerTag, this, rect, kContainerId);
            // The container is kept only if its window came into being. Otherwise the local
            // pointer frees it and m_pContainer stays null.
            if (container->GetHwnd()) {
                container->ShowWindow(SW_SHOW);
                // Both rectangles start equal. The layout one is the full area given by the skin;
                // the fitted one is where the picture sits, and PlaceRateTip measures from it.
                m_rcContainerLayout = rect;
                m_rcContainerFitted = rect;
                m_pContainer = std::move(container);
            }
        }
    }

    // The menu options.
    m_pMusicLabel = label(L"IDC_CREATEDISC_STATIC_BG_MUSIC", IDC_CREATEDISC_STATIC_BG_MUSIC);
    // The translated text is passed as an argument and not as the format, so a percent sign in a
    // translation is shown as it is.
    if (m_pMusicLabel) m_pMusicLabel->SetWindowText(FormatString(L"%s", static_cast<LPCWSTR>(LangText(L"IDS_BGM_STATIC"))));
    m_pBgMusic = button(L"IDC_CREATEDISC_BUT_BG_MUSIC", IDC_CREATEDISC_BUT_BG_MUSIC, L"IDS_TOOLTIP_BTN_SET_BGM");
    m_pDeleteMusic = button(L"IDC_CREATEDISC_BUT_DEL_MUSIC", IDC_CREATEDISC_BUT_DEL_MUSIC, L"IDS_TOOLTIP_BTN_DEL_BGM");
    m_pPloomMusic = button(L"IDC_CREATEDISC_BUT_PLOOM_MUSIC", IDC_CREATEDISC_BUT_PLOOM_MUSIC, L"IDS_TOOLTIP_BTN_PLOOM_MUSIC");
    m_pFirstPlayLabel = label(L"IDC_CREATEDISC_STATIC_FP_VIDEO", IDC_CREATEDISC_STATIC_FP_VIDEO);
    if (m_pFirstPlayLabel)
        m_pFirstPlayLabel->SetWindowText(FormatString(L"%s", static_cast<LPCWSTR>(LangText(L"IDS_FIRSTPLAY_VIDEO"))));
    m_pPlaybackModeLabel = label(L"IDC_CREATEDISC_STATIC_PLAYBACK_MODE", IDC_CREATEDISC_STATIC_PLAYBACK_MODE);
    if (m_pPlaybackModeLabel)
        m_pPlaybackModeLabel->SetWindowText(
            FormatString(L"%s", static_cast<LPCWSTR>(LangText(L"IDS_STATIC_MOVE_PLAYBACK_MODE"))));
    m_pFirstPlayVideo =
        button(L"IDC_CREATEDISC_BUT_FIRST_PLAY_VIDEO", IDC_CREATEDISC_BUT_FIRST_PLAY_VIDEO, L"IDS_TOOLTIP_BTN_SET_FIRSTPLAY");
    m_pDeleteFirstPlay =
        button(L"IDC_CREATEDISC_BUT_DEL_FP_VIDEO", IDC_CREATEDISC_BUT_DEL_FP_VIDEO, L"IDS_TOOLTIP_BTN_DEL_FIRSTPLAY");
    m_pPlayFirstPlay =
        button(L"IDC_CREATEDISC_BUT_PLAY_FP_VIDEO", IDC_CREATEDISC_BUT_PLAY_FP_VIDEO, L"IDS_TOOLTIP_BTN_PLAY_FIRSTPLAY");
    m_pMusicReadout = label(L"IDC_CREATEDISC_EDIT_BG_MUSIC", IDC_CREATEDISC_EDIT_BG_MUSIC);
    m_pFirstPlayReadout = label(L"IDC_CREATEDISC_EDIT_FP_VIDEO", IDC_CREATEDISC_EDIT_FP_VIDEO);
    // An empty path is the mark for no first-play video: EnableMenuSettings keeps the delete and
    // play buttons off while it is empty.
    if (m_pFirstPlayReadout) m_strFirstPlayPath.Empty();
    m_pPlaybackModeValue = label(L"IDC_CREATEDISC_EDIT_PLAYBACK_MODE", IDC_CREATEDISC_EDIT_PLAYBACK_MODE);
    // FALSE because this only displays the stored option; TRUE would report the project as
    // modified merely by opening the panel.
    if (m_pPlaybackModeValue) UpdatePlaybackModeText(FALSE);
    m_pPlaybackModeButton =
        button(L"IDC_CREATEDISC_BUT_PLAYBACK_MODE", IDC_CREATEDISC_BUT_PLAYBACK_MODE, L"IDS_TOOLTIP_BTN_PLAYBACK_MODE");

    // A temporary point font of the UI setting for the bar and the read-outs.
    UINT size = 90;
    // Size and face are set before the call so that defaults stand ready. CreatePointFont counts
    // in tenths of a point, so 90 means 9 points.
    WCHAR face[kUIFontFaceChars] = L"Segoe UI";
    GetUIFontSetting(&size, face);
    CFont font;
    font.CreatePointFont(static_cast<int>(size), face);
    // If the font could not be created, null is passed and the controls get their colours but keep
    // the fonts they have.
    StyleTextFormatBar(font.GetSafeHandle() ? &font : nullptr);

    m_strJobCaption = LangText(L"IDS_CAPTION_UPDATING_MENU_BKG");
    // Created empty and without a place; PlaceRateTip gives it size and position while a
    // fast-forward step is active.
    m_rateTip.Create(CRect(0, 0, 0, 0), this);
}

// Styles more than the bar: the menu-option labels, their read-outs and the page number are
// treated here too. A null font means colours only.
void CDisplayPanel::StyleTextFormatBar(CFont* font) {
    const TEXT_COLOR colours = FaceColours();
    for (CGComboBox* combo : {m_pFaceCombo, m_pSizeCombo}) {
        if (!combo) continue;
        combo->GetComboButton()->SetTextColor(colours);
        // The list takes a single colour, whereas the button part takes one for each state.
        combo->GetComboListBox()->SetTextColor(kTextColour);
        if (font) {
            combo->GetComboButton()->SetFont(font);
            combo->GetComboListBox()->SetFont(font);
        }
    }
    if (m_pSizeCombo) {
        // The edit part may be absent, for instance if the combo is a pure drop-down list. It
        // takes the shared UI font and not the temporary one passed in.
        if (CGEdit* edit = m_pSizeCombo->GetComboEdit()) {
            if (m_pSharedFont) edit->SetFont(m_pSharedFont);
            edit->SetTextColor(kTextColour);
            edit->SetReadOnly(FALSE);
            // Together with the two-digit limit this keeps typed sizes between 0 and 99. Letters
            // and signs never reach the code that reads the size.
            edit->EnableOnlyNumericalChar(TRUE);
            edit->SetLimitText(kSizeDigits);
        }
    }
    STATIC_TEXT_COLOR statics;
    statics.crNormal = statics.crHover = statics.crPressed = kTextColour;
    statics.crDisabled = kDisabledTextColour;
    for (CGStatic* label : {m_pMusicLabel, m_pMusicReadout, m_pFirstPlayLabel, m_pFirstPlayReadout, m_pPlaybackModeLabel,
                            m_pPlaybackModeValue, m_pPageNumber}) {
        if (!label) continue;
        label->SetTextColor(statics.crNormal, statics.crHover, statics.crPressed, statics.crDisabled);
        if (font) label->SetFont(font);
    }
}

// Works out both places of the slider, loads its pictures, and sets it to the mixer's present
// volume. One slider window serves both control bars and is moved between the two rectangles.
void CDisplayPanel::CreateVolumeSlider() {
    const CString folder = GetPanelSkinFolder();
    CRect window;
    GetWindowRect(&window);
    // Only the height is used, so it does not matter that GetWindowRect answers in screen
    // coordinates. A window 600 high gives top 432 and bottom 456.
    const int top = window.Height() - kSliderTopFromBottom;
    m_rcVolumeNavigate.SetRect(212, top, 294, top + kSliderHeight);
    // The playback place lies 27 to the right of the navigation one at the same width of 82. Left
    // and right are set only in this method; Relayout changes just top and bottom.
    if (HasTag(kPlaybackSliderTag)) m_rcVolumePlayback.SetRect(239, top, 321, top + kSliderHeight);
    m_volumeSlider.LoadImage(CPvSlider::kBackground, folder + L"DisplayPanel\\Videowindow.PNG");
    m_volumeSlider.SetBkImageOffset(CPvSlider::kBackground, 239, 443);
    m_volumeSlider.LoadImage(CPvSlider::kOverlay, folder + L"DisplayPanel\\fullsreen_vol_bg.PNG");
    m_volumeSlider.LoadImage(CPvSlider::kFill, folder + L"DisplayPanel\\fullsreen_vol_unit.PNG");
    m_volumeSlider.LoadImage(CPvSlider::kThumb, folder + L"Common\\Default_Volume_Thumb2.PNG");
    m_volumeSlider.SetTooltipText(LangText(L"IDS_TOOLTIP_NAV_VOLUME_PLAYBACK"));
    // When creation fails the rectangles remain filled, but the slider has no window. Relayout
    // tests for that before moving it.
    if (!m_volumeSlider.Create(m_rcVolumeNavigate, this, kVolumeSliderId)) return;
    if (CQVAuMixer* mixer = GetMixerSingleton()) {
        double volume = mixer->GetPlayVol();
        // Written as a negated comparison so that a NaN, for which every ordering test is false,
        // also becomes 0.
        if (!(volume >= 0.0)) volume = 0.0;
        if (volume > 1.0) volume = 1.0;
        // The volume is a fraction of the range and the cast drops the remainder: with a range of
        // 100, 0.756 gives position 75.
        m_volumeSlider.SetPos(static_cast<int>(volume * m_volumeSlider.GetRange()));
    }
}

// Clears the borrowed control pointers without destroying anything. A control member added to the
// class has to be added here as well.
void CDisplayPanel::ForgetControls() {
    m_pNavEnter = m_pNavPlay = m_pNavPause = m_pNavStop = m_pNavPrevChapter = m_pNavNextChapter = m_pNavFastForward =
        nullptr;
    m_pNavFirstPage = m_pNavPrevPage = m_pNavNextPage = m_pNavVolume = m_pNavVolumePlayback = m_pSafeZone = nullptr;
    m_pBgMusic = m_pDeleteMusic = m_pPloomMusic = m_pFirstPlayVideo = m_pDeleteFirstPlay = m_pPlayFirstPlay =
        m_pPlaybackModeButton = nullptr;
    m_pMusicLabel = m_pMusicReadout = m_pFirstPlayLabel = m_pFirstPlayReadout = m_pPlaybackModeLabel =
        m_pPlaybackModeValue = m_pPageNumber = nullptr;
    m_pDuration = nullptr;
    m_pFaceCombo = m_pSizeCombo = nullptr;
    m_pAlignAll = m_pBold = m_pItalic = nullptr;
    m_pAlignLeft = m_pAlignCenter = m_pAlignRight = nullptr;
}

// ---- Messages ----

BOOL CDisplayPanel::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
    // The id alone is not enough, since ids are unique only among the children of one parent; the
    // parent test rules out a nested window with the same number.
    const bool overSlider = pWnd && pWnd->GetDlgCtrlID() == static_cast<int>(kVolumeSliderId) &&
                            pWnd->GetParent() == this;
    // Over the slider the hand stays: answered here, the slider's own class cursor (the arrow)
    // would replace it as soon as the default processing returned.
    if (overSlider) {
        ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
        return TRUE;
    }
    ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

// Refreshes the panel and then records completion in the registry. The page change is skipped
// without the authoring interface, but the result is written all the same.
LRESULT CDisplayPanel::OnAutoTest(WPARAM, LPARAM) {
    if (m_pMenuAuthoring) m_pMenuAuthoring->SetCurrentPage(-2, 0);
    SyncPlaybackButtons();
    UpdateNavButtons();
    // Sent and not posted, so the read-outs have been handled before the result value is written.
    SendMessage(kMsgDisplayUpdateReadouts, 0, 0);
    const CString key = CString(GetHostRegistryKey()) + L"\\AutoTesting";
    DwordReg result(HKEY_CURRENT_USER, key, L"ResultDWORD", TRUE);
    const DWORD one = 1;
    // Written last: whoever watches ResultDWORD for 1 may take the steps above as done.
    result.Set(&one);
    return 0;
}

// The module table comes first. When it answers false the message has not been passed on yet, so
// the base class is called here; in the other case the table has already done so where needed.
// Either way the base class sees a message at most once.
LRESULT CDisplayPanel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (HandleModuleMessage(message, wParam, lParam, &result)) return result;
    return CGBaseWnd::WindowProc(message, wParam, lParam);
}

// True means that result holds the final answer. A case that ends in break still gets base
// processing at the bottom, after the panel's own reaction; a case that returns true itself keeps
// the message from the base class.
bool CDisplayPanel::HandleModuleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    switch (message) {
    case WM_DESTROY:
        // When the panel goes down together with its parent, its own DestroyWindow is not called,
        // so the font control can still have a window at this point.
        if (m_fontSet.GetSafeHwnd()) m_fontSet.SendMessage(WM_DESTROY, 0, 0);
        break;
    case WM_FONTSET_BOLD:
        ApplyBold();
        break;
    case WM_FONTSET_ITALIC:
        ApplyItalic();
        break;
    case WM_FONTSET_ALIGN:
        ApplyAlignment();
        break;
    case kMsgRefreshPreview:
        // lParam carries two values: the low word is the rebuild word, the high word says whether
        // to run the job. 0x00010001 stores 1 and passes TRUE; 2 stores 2 and passes FALSE. The
        // word is stored first so that RefreshPreview finds it set.
        m_nRebuildPreview = LOWORD(lParam);
        RefreshPreview(HIWORD(lParam) != 0);
        UpdatePlaybackModeText(FALSE);
        UpdateReadouts();
        UpdateNavButtons();
        EnableMenuSettings(TRUE);
        break;
    case kMsgRecreatePreviewView:
        if (m_pEngine && m_pMenuAuthoring) {
            // The old view is closed before a new one is made, and the redraw waits until the new
            // view exists.
            m_pMenuAuthoring->CloseView();
            CreatePreviewView();
            m_pMenuAuthoring->Redraw(1);
        }
        // Cleared even when the interfaces are missing, so no rebuild request outlives this
        // message.
        m_nRebuildPreview = 0;
        break;
    case kMsgUpdateDisplay:
        UpdateReadouts();
        EnableMenuSettings(TRUE);
        UpdateNavButtons();
        break;
    case kMsgRunEngineJob:
        RunPendingJob();
        *result = 0;
        return true;
    case kMsgPlaybackUsePageDuration:
        m_bPlaybackDialogWithOption = TRUE;
        break;
    case kMsgDisplayRefreshTextFormat:
        // The flag is cleared only after the refresh, so a skip requested earlier is still visible
        // to this one call and affects no later one.
        RefreshTextFormatBar();
        m_bSkipNextFormatRefresh = FALSE;
        break;
    case kMsgDisplayUpdateReadouts:
        UpdateReadouts();
        break;
    case kMsgDisplayEngineEvent:
        UpdateNavButtons();
        // Comes after UpdateNavButtons on purpose: for these three event kinds Enter ends up
        // disabled whatever that call decided.
        if (wParam == 7 || wParam == 10 || wParam == 24) EnableButton(m_pNavEnter, FALSE);
        break;
    case kMsgDisplayForwardToPages:
        // Goes out under another message number with both parameters unchanged, and is posted, so
        // the pages handle it after this call has returned.
        if (g_pPanelManager) g_pPanelManager->RoutePostMessage(kMsgMenuTreeSelectPosition, wParam, lParam, nullptr);
        break;
    case kMsgHostFilesDropped:
        OnNavStop();
        break;
    case kMsgPanelsCreated:
        // With both words set here, the first kMsgModuleShown that follows finds nothing to
        // refresh.
        m_bMenuSettingView = TRUE;
        m_bRefreshed = TRUE;
        ShowCtrlsByName(kMenuSettingView, SW_SHOWNORMAL);
        break;
    case kMsgModuleShown:
        // Skipped only when both words are set. Hiding clears m_bRefreshed, so the next showing
        // runs the full refresh, while a second show message without a hide between them does
        // nothing once the menu-setting word is set.
        if (!(m_bMenuSettingView && m_bRefreshed)) {
            m_bRefreshed = TRUE;
            RefreshPreview(TRUE);
            UpdateReadouts();
            UpdateControlStates();
            UpdateNavButtons();
            EnableMenuSettings(TRUE);
        }
        break;
    case kMsgModuleHidden:
        m_bRefreshed = FALSE;
        break;
    case kMsgModuleDestroying:
        m_bMenuSettingView = FALSE;
        m_bRefreshed = FALSE;
        break;
    case kMsgEnablePage:
        EnableWindow(TRUE);
        EnableMenuSettings(TRUE);
        // The host hears 0 when the page is enabled and 1 when it is disabled, so the two cases
        // must keep being sent as a pair.
        if (m_pCinebay) m_pCinebay->NotifyHost(kHostEventDiscPlayback, 0, 0);
        break;
    case kMsgDisablePage:
        // The lock is taken here and given back by nothing of this panel.
        EnableMenuSettings(FALSE);
        if (m_pCinebay) m_pCinebay->NotifyHost(kHostEventDiscPlayback, 1, 0);
        if (g_pPanelManager) g_pPanelManager->LockPanel(kDisplayPanelName);
        break;
    // These three need no reaction of the panel and just go on to the base class.
    case kMsgShowMenuTree:
    case kMsgTitleTextChanged:
    case kMsgTitleStructureChanged:
        break;
    case kMsgRebuildPreview:
        // Has the same effect on the preview as kMsgRefreshPreview with 1 in both words, but
        // leaves read-outs and buttons alone.
        m_nRebuildPreview = 1;
        RefreshPreview(TRUE);
        break;
    case kMsgSyncMixerControls:
        SyncMixerControls();
        break;
    case kMsgRelayout:
        // wParam is the address of the sender's rectangle, so the message has to be sent and not
        // posted: the rectangle must live until the handling ends. Zero is ignored.
        if (wParam) Relayout(*reinterpret_cast<const RECT*>(wParam));
        break;
    case kMsgReacquireEngine:
        if (m_pCinebay) {
            // The old interfaces are let go before the new ones are fetched, and the display is
            // laid out last so that it works with the new set.
            ReleaseInterfaces();
            QueryInterfaces();
            LayoutDisplayWindow();
        }
        break;
    case kMsgEditSelectedTitle:
        // To the display panel 7025 means: stop whatever plays, from outside.
        *result = (!m_pClipPlayback || !m_pTitlePlayback || !g_pPanelManager) ? static_cast<LRESULT>(E_UNEXPECTED)
                                                                              : static_cast<LRESULT>(StopFromOutside());
        return true;
    case WM_SLIDER_POS:
        // The pointer in lParam is only compared by address, never followed, so messages from
        // other sliders are passed over.
        if (reinterpret_cast<CWnd*>(lParam) == &m_volumeSlider) OnVolumeSliderMoved();
        break;
    default:
        return false;
    }
    *result = CGBaseWnd::WindowProc(message, wParam, lParam);
    return true;
}

// Brings the window and its parts to a new rectangle. The order matters: the layout is
// recalculated first, and the preview is laid out before the rate tip, whose position comes from
// the fitted rectangle.
void CDisplayPanel::Relayout(const RECT& rect) {
    SetLayoutRect(rect);
    if (m_pSkinplan) m_pSkinplan->RefreshLayout(&rect, nullptr, nullptr, nullptr, nullptr, 1);
    RefreshLayout();

    // The slider keeps its place over the remote control at the new height.
    const int top = CRect(rect).Height() - kSliderTopFromBottom;
    // Both places are updated although only one is in use, so a later change of control bar finds
    // the other already right for this height.
    for (CRect* place : {&m_rcVolumeNavigate, &m_rcVolumePlayback}) {
        place->top = top;
        place->bottom = top + kSliderHeight;
    }
    if (m_volumeSlider.GetSafeHwnd())
        m_volumeSlider.MoveWindow(m_nControlBarMode == 1 ? &m_rcVolumePlayback : &m_rcVolumeNavigate, TRUE);

    // An open dialog is centred again because its parent has just moved or changed size.
    if (m_pOpenDialog && m_pOpenDialog->GetSafeHwnd()) m_pOpenDialog->CenterWindow(m_pOpenDialog->GetParent());
    if (GetSafeHwnd()) LayoutDisplayWindow();
    PlaceRateTip();
    PlaceRenderBar();
}

// Moves a tip that is still due; it neither shows nor hides one. Step 0 means no fast forward is
// running and hence no tip.
void CDisplayPanel::PlaceRateTip() {
    if (m_nFastForwardStep == 0 || !m_rateTip.GetSafeHwnd()) return;
    // The division drops the fraction: 2999 ticks count as 2 seconds and the tip is still moved,
    // 3000 count as 3 and it is left alone.
    if ((g_displayPanelClock.Now() - m_tipShownAt) / 1000 >= kTipSeconds) return;
    // With a fitted rectangle whose right is 700 and top is 80, the tip goes to 600, 130. It is
    // then raised, as it overlaps the preview container.
    m_rateTip.MoveTo(m_rcContainerFitted.right - 100, m_rcContainerFitted.top + 50, kTipWidth, kTipHeight);
    m_rateTip.BringWindowToTop();
}

// ---- The host's render bar ----

void CDisplayPanel::AttachRenderBar() {
    // A bar already held makes this a no-op. Taking it twice would store the panel itself as the
    // previous owner, and DetachRenderBar could no longer restore the real one.
    if (!m_pCinebay || m_pRenderBar) return;
    auto* bar = reinterpret_cast<IHostRenderBar*>(m_pCinebay->GetHostValue());
    if (!bar) return;
    m_pRenderBar = bar;
    // SetOwner hands back the owner it replaces, which is kept for DetachRenderBar.
    m_hRenderBarOwner = bar->SetOwner(m_hWnd);
    HBITMAP background = nullptr;
    // A failed query may leave the handle in any state, so it is set to null again and the bar
    // then gets no background.
    if (!m_pSkinplan || FAILED(m_pSkinplan->GetViewBKImage(m_nViewState, background))) background = nullptr;
    bar->SetBackground(background);
    PlaceRenderBar();
}

void CDisplayPanel::DetachRenderBar() {
    if (!m_pRenderBar) return;
    // The previous owner returns first and the panel's background is taken off after that.
    // Clearing the pointer last allows AttachRenderBar to take the bar again.
    m_pRenderBar->SetOwner(m_hRenderBarOwner);
    m_hRenderBarOwner = nullptr;
    m_pRenderBar->SetBackground(nullptr);
    m_pRenderBar = nullptr;
}

void CDisplayPanel::PlaceRenderBar() {
    RECT place = {};
    if (!m_pRenderBar || !m_pSkinplan || FAILED(m_pSkinplan->GetRectTag(kRenderBarTag, place))) return;
    const int width = m_pRenderBar->GetWidth();
    // Aligns the bar to the right edge of its place, with the bar's own width as the lower bound
    // for x: right 900 and width 200 give 700.
    const int x = width > place.right - width ? width : place.right - width;
    m_pRenderBar->MoveTo(x, place.top);
}

// ---- The menu options ----

void CDisplayPanel::EnableMenuSettings(BOOL show) {
    if (!m_pMenuAuthoring || !m_pEngine) return;
    CGButton* const buttons[] = {m_pBgMusic, m_pDeleteMusic, m_pPloomMusic, m_pFirstPlayVideo, m_pDeleteFirstPlay,
                                 m_pPlayFirstPlay, m_pPlaybackModeButton};
    CGStatic* const statics[] = {m_pMusicLabel, m_pMusicReadout, m_pFirstPlayLabel, m_pFirstPlayReadout,
                                 m_pPlaybackModeLabel, m_pPlaybackModeValue};
    const BOOL menuOn = g_regIncludeMenu.Get() ? TRUE : FALSE;
    if (!m_pCinebay || !show) {
        for (CGButton* b : buttons) EnableButton(b, FALSE);
        for (CGStatic* s : statics) EnableStatic(s, FALSE);
    } else if (menuOn) {
        const BOOL idle = IsIdle();
        // Enables the whole group first; the lines after it then switch single controls off again.
        // In the other order this call would undo them.
        EnableCtrlsByName(kMenuSettingView, TRUE);
        for (CGStatic* s : statics) EnableStatic(s, idle);
        for (CGButton* b : {m_pBgMusic, m_pPloomMusic, m_pFirstPlayVideo, m_pPlaybackModeButton}) EnableButton(b, idle);
        // Delete needs something to delete. While idle with no music chosen, the set button is on
        // and this one is off.
        EnableButton(m_pDeleteMusic, idle && !m_strMusicPath.IsEmpty());
        EnableButton(m_pDeleteFirstPlay, idle && !m_strFirstPlayPath.IsEmpty());
        EnableButton(m_pPlayFirstPlay, idle && !m_strFirstPlayPath.IsEmpty());
    } else {
        for (CGButton* b : buttons) EnableButton(b, FALSE);
        for (CGStatic* s : statics) EnableStatic(s, FALSE);
    }
    // Formatting needs a selected object, on the page or otherwise, while align-all in the next
    // line needs only a menu.
    const BOOL formatOn = show && menuOn && (m_bObjectSelected || m_bPageObjectSelected);
    EnableButton(m_pAlignAll, show && menuOn);
    EnableTextFormatBar(formatOn);
}

// Shows the stored playback option as text. TRUE additionally tells the project that it was
// modified.
void CDisplayPanel::UpdatePlaybackModeText(BOOL changed) {
    static const wchar_t* const kModeTexts[] = {L"IDS_PLAYBACK_DLG_MENUFIRST", L"IDS_PLAYBACK_DLG_TITLEFIRST",
                                                L"IDS_PLAYBACK_DLG_SELECTONLY"};
    const int mode = g_regOptPlaybackBehavior.Get();
    // The option value is the index into the table, so the table's order must match the stored
    // values: 1 shows the title-first text. A value outside 0 to 2 leaves the old text standing.
    if (m_pPlaybackModeValue && mode >= 0 && mode < 3) m_pPlaybackModeValue->SetWindowText(LangText(kModeTexts[mode]));
    if (changed && m_pCinebay) m_pCinebay->NotifyModified();
}

// The tests can only turn the request down, never up: a call with TRUE still disables the bar when
// the menu is excluded or the title player is in a state other than 0 or 3. Without a title player
// the state is not considered.
void CDisplayPanel::EnableTextFormatBar(BOOL enable) {
    if (!g_regIncludeMenu.Get()) enable = FALSE;
    if (m_pTitlePlayback) {
        const LONG state = m_pTitlePlayback->GetState();
        if (state != 0 && state != 3) enable = FALSE;
    }
    if (m_pFaceCombo) m_pFaceCombo->EnableWindow(enable);
    if (m_pSizeCombo) m_pSizeCombo->EnableWindow(enable);
    // The element type is spelled out because radio buttons and plain buttons are mixed here, and
    // a bare list of different pointer types has no deducible common type. Align-all is missing
    // because EnableMenuSettings handles it separately.
    for (CGButtonBase* b : std::initializer_list<CGButtonBase*>{m_pAlignLeft, m_pAlignCenter, m_pAlignRight, m_pBold,
                                                                m_pItalic})
        EnableButton(b, enable);
}

// ---- Work that comes with the live preview, the remote control, the text-format bar and the
// menu options. Each entry point is here so that the message map and the window procedure
// dispatch every row; none does anything yet. ----

// The read-outs come with the menu options; the bar's callbacks are its last step.
void CDisplayPanel::UpdateMenuOptions() { AttachCallbacks(); }
void CDisplayPanel::UpdateReadouts() {}
void CDisplayPanel::UpdateControlStates() {}
void CDisplayPanel::OnSafeZone() {}
void CDisplayPanel::OnBgMusic() {}
void CDisplayPanel::OnDeleteMusic() {}
void CDisplayPanel::OnPloomMusic() {}
void CDisplayPanel::OnFirstPlayVideo() {}
void CDisplayPanel::OnDeleteFirstPlayVideo() {}
void CDisplayPanel::OnPlaybackMode() {}
