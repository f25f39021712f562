/*
 * Lets the user choose a style, a song and a variation and renders the choice to a new wave file,
 * whose path is kept in members before the dialog ends with IDOK. A worker thread reads styles and
 * songs from the helper and sends its window work to the UI thread through RunOnUiThread; after a
 * purchase the same methods run on the UI thread directly. A style change refills the song list,
 * the selected song fills the room, and the selected variation decides which buttons work.
 * OnDestroy must stop the thread before the windows and records it uses go.
 */
#include "audio/PloomMusicDlg.h"

#include "audio/ComposerSongItem.h"
#include "audio/PloomComposer.h"
#include "audio/PloomComposerTitleListCtrl.h"
#include "audio/SmartSoundHelper.h"
#include "burn/KvnProgressDlg.h"
#include "core/LangStringTable.h"
#include "core/MessagePump.h"
#include "core/Paths.h"
#include "core/SafeFormat.h"
#include "core/UIFont.h"
#include "core/WorkerThread.h"
#include "data/Skinpack/Resource.h"
#include "platform/gadgetry/FadeWnd.h"
#include "platform/gadgetry/GButton.h"
#include "platform/gadgetry/GComboBox.h"
#include "platform/gadgetry/GScrollBar.h"
#include "platform/gadgetry/GStatic.h"
#include "platform/skinplan/Skinplan.h"
#include "project/Cinebay.h"
#include "res/resource.h"
#include "skin/FilePropertyDlg.h"
#include "skin/WindowHelpers.h"

#include <algorithm>
#include <climits>

IMPLEMENT_DYNAMIC(CPloomMusicDlg, CGBaseDlg)

BEGIN_MESSAGE_MAP(CPloomMusicDlg, CGBaseDlg)
    ON_WM_DESTROY()
    ON_WM_TIMER()
    ON_CBN_SELCHANGE(IDC_PLOOMMUSIC_COMBO_STYLE, OnStyleChange)
    ON_MESSAGE(kMsgTitleListSelChanged, OnTitleListSelChange)
    ON_MESSAGE(kComposerNoticeDoubleClick, OnRoomDoubleClick)
    ON_MESSAGE(kRoomNoticeSelectionClick, OnRoomSelChange)
    ON_MESSAGE(WM_GSCROLL_NOTIFY, OnScrollBarNotify)
    ON_MESSAGE(kMsgRunLibraryStep, OnRunLibraryStep)
    ON_BN_CLICKED(IDC_PLOOMMUSIC_BTN_PLAY, OnPreviewPlay)
    ON_BN_CLICKED(IDC_PLOOMMUSIC_BTN_STOP, OnPreviewStop)
    ON_BN_CLICKED(IDC_PLOOMMUSIC_BTN_LIBRARY, OnSmartSoundProperties)
    ON_BN_CLICKED(IDC_PLOOMMUSIC_BTN_PURCHASE, OnLibraryPurchase)
    ON_BN_CLICKED(IDC_PLOOMMUSIC_BTN_APPLY_ALL, OnApplyAll)
    ON_BN_CLICKED(IDC_PLOOMMUSIC_BTN_APPLY, OnApply)
    ON_BN_CLICKED(IDC_PLOOMMUSIC_BTN_CANCEL, OnCancelButton)
    ON_BN_CLICKED(IDC_PLOOMMUSIC_BTN_PROPERTIES, OnShowProperties)
END_MESSAGE_MAP()

namespace {

constexpr wchar_t kLayoutName[] = L"ploom_music_dlg.xml";
constexpr wchar_t kMusicFolderName[] = L"FWTMUSIC.TMP\\";
constexpr wchar_t kWaveExtension[] = L".wav";
// "_" and the longest counter an int gives, then the extension: what a candidate adds to the base.
constexpr int kCandidateTail = 1 + 10 + 4;

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlack = 0x000000;
// A COLORREF holds blue in its high byte, so 0x817874 is red 116, green 120, blue 129.
constexpr COLORREF kDisabledButtonText = 0x817874;
constexpr COLORREF kDisabledStaticText = 0xD6D6D6;

// The tags of the dialog's layout.
constexpr wchar_t kIconViewBox[] = L"IDC_LIBRARY_ICONVIEW_ICON";
constexpr wchar_t kReportViewBox[] = L"IDC_LIBRARY_REPORTVIEW_ICON";
constexpr wchar_t kPosterRect[] = L"IDC_LIBRARY_POSTER";
constexpr wchar_t kRoomRect[] = L"IDC_PLOOM_COMPOSER_ROOM";
constexpr wchar_t kTitleListRect[] = L"ROOMPLCTLIST";
constexpr wchar_t kTitleListBar[] = L"PLCTSCROLLBAR";
constexpr wchar_t kRoomBackground[] = L"ROOM_BK";
// In the order the room takes them: base, shine, select, shadow 4:3, shadow 16:9.
constexpr const wchar_t* kStripImages[5] = {L"ROOM_STRIPBITMAP_BASE", L"ROOM_STRIPBITMAP_SHINE",
                                            L"ROOM_STRIPBITMAP_SELECT", L"ROOM_STRIPBITMAP_SHADOW4_3",
                                            L"ROOM_STRIPBITMAP_SHADOW16_9"};

// Covers the control characters, 0x7F to 0x9F and the nine characters Windows forbids in file
// names.
BOOL IsFileNameMark(wchar_t ch) {
    return ch < 0x20 || (ch >= 0x7F && ch <= 0x9F) || wcschr(L"\\/:*?\"<>|", ch) != nullptr;
}

CString ResourceText(UINT id) {
    CString text;
    // A text that cannot be loaded leaves the string empty.
    text.LoadString(id);
    return text;
}

// A file the agent wrote: there, a file, and not empty.
BOOL HasContent(LPCWSTR path) {
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    if (!::GetFileAttributesExW(path, GetFileExInfoStandard, &data)) return FALSE;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return FALSE;
    // The size comes in two halves and both count: a file of exactly 4 GiB has a low half of 0 and
    // a high half of 1.
    return data.nFileSizeHigh != 0 || data.nFileSizeLow != 0;
}

CSize SizeOf(const RECT& rect) { return CSize(rect.right - rect.left, rect.bottom - rect.top); }

}  // namespace

// One row of the title list as the library thread found it.
struct CPloomMusicDlg::SongRow {
    CString name;
    BOOL owned;   // also in the list of the user's own songs
    int index;    // in the list of every song of the style
};

// The control pointers start null because the controls exist only once the dialog window does;
// InitControls fills them.
CPloomMusicDlg::CPloomMusicDlg(float fMenuLength, CWnd* pParent, CSkinplan* pParentLayout, LPCWSTR lpszSkinFolder,
                               LPCWSTR lpszResourceHeader, CWnd* pDimmer)
    : CGBaseDlg(pParent, IDD_PLOOM_MUSIC, pParentLayout, BuildLayoutPath(lpszSkinFolder), lpszSkinFolder,
                lpszResourceHeader, nullptr),
      m_pDimmer(pDimmer),
      m_pProgress(std::make_unique<CKvnProgressDlg>()),
      m_nFillPercent(0),
      m_bApplyToAll(FALSE),
      m_pApplyAll(nullptr),
      m_pApply(nullptr),
      m_pCancel(nullptr),
      m_pPlay(nullptr),
      m_pStop(nullptr),
      m_pPurchase(nullptr),
      m_pLibrary(nullptr),
      m_pProperties(nullptr),
      m_pStepStyle(nullptr),
      m_pStepSong(nullptr),
      m_pStepVariation(nullptr),
      m_nPreviewTimer(0),
      m_fMenuLength(fMenuLength),
      m_hStripImages{},
      m_hRoomBackground(nullptr),
      m_pStyleCombo(nullptr),
      m_pHelper(nullptr),
      m_dwUiThreadId(0),
      m_bClosing(false) {}

CPloomMusicDlg::~CPloomMusicDlg() {
    // A window still there goes first, so OnDestroy has waited for the thread and taken the room.
    if (m_hWnd) DestroyWindow();
    if (m_pLibraryThread) {
        // Set before the wait, so that the thread's loops end early instead of reading the rest of
        // the library. release gives the thread object up to WaitForThreadEnd, so m_pLibraryThread
        // must not be used afterwards.
        m_bClosing = true;
        WaitForThreadEnd(m_pLibraryThread.release(), nullptr, TRUE, TRUE);
    }
}

CString CPloomMusicDlg::BuildLayoutPath(LPCWSTR lpszSkinFolder) {
    // Called while the base class is being initialised, before the members exist, so it may use
    // nothing but its argument. The folder "skin" gives "skin\ploom_music_dlg.xml"; a null or
    // empty folder gives the bare file name.
    CString path(lpszSkinFolder ? lpszSkinFolder : L"");
    if (!path.IsEmpty() && path.Right(1) != L"\\") path += L'\\';
    return path + kLayoutName;
}

BOOL CPloomMusicDlg::IsRefreshingLibrary() const {
    // A wait of zero length only asks: a thread handle is signalled once the thread has ended, so
    // a timeout means it has not.
    return m_pLibraryThread && m_pLibraryThread->m_hThread &&
           ::WaitForSingleObject(m_pLibraryThread->m_hThread, 0) == WAIT_TIMEOUT;
}

// --- start ------------------------------------------------------------------------------------

BOOL CPloomMusicDlg::OnInitDialog() {
    CGBaseDlg::OnInitDialog();
    // Must be known before CreateComposerRoom starts the library thread, because RunOnUiThread
    // compares against it.
    m_dwUiThreadId = ::GetCurrentThreadId();
    m_pHelper = GetSmartSoundHelper();
    // Posted, so the start of the dialog does not wait for the fade.
    if (m_pDimmer && m_pDimmer->GetSafeHwnd()) m_pDimmer->PostMessage(WM_FADE_SHOW, 0, 0);
    SetWindowText(LangText(L"IDS_CAPTION_PLOOMMUSIC_DIALOG"));
    CenterWindow();

    // Made now rather than with the object: it belongs to this window, which exists only now.
    if (m_pProgress->Create(IDD_KVN_PROGRESS, this)) {
        m_pProgress->SetWindowText(LangText(L"IDS_CAPTION_PLOOMMUSIC_DIALOG"));
        m_pProgress->CenterWindow();
        m_pProgress->SetPos(0);
    } else {
        // The later uses test this pointer, so without a progress window the library is still
        // read, just without a display.
        m_pProgress.reset();
    }

    // Must run before the room is made: the room takes the strip images and the title list the
    // font that are loaded here.
    InitControls();
    CreateComposerRoom();
    // Comes last so that the room and the title list get the style too. The dialog's scroll bar
    // overlaps the room, and overlapping siblings paint over each other without it.
    AddStyleToChildren(this, WS_CLIPSIBLINGS);
    return TRUE;
}

void CPloomMusicDlg::InitControls() {
    // The cast gives null when the control is absent or of another class, so each of these
    // pointers is tested before use.
    m_pApplyAll = DYNAMIC_DOWNCAST(CGButton, GetDlgItem(IDC_PLOOMMUSIC_BTN_APPLY_ALL));
    m_pApply = DYNAMIC_DOWNCAST(CGButton, GetDlgItem(IDC_PLOOMMUSIC_BTN_APPLY));
    m_pCancel = DYNAMIC_DOWNCAST(CGButton, GetDlgItem(IDC_PLOOMMUSIC_BTN_CANCEL));
    m_pPlay = DYNAMIC_DOWNCAST(CGButton, GetDlgItem(IDC_PLOOMMUSIC_BTN_PLAY));
    m_pStop = DYNAMIC_DOWNCAST(CGButton, GetDlgItem(IDC_PLOOMMUSIC_BTN_STOP));
    m_pPurchase = DYNAMIC_DOWNCAST(CGButton, GetDlgItem(IDC_PLOOMMUSIC_BTN_PURCHASE));
    m_pLibrary = DYNAMIC_DOWNCAST(CGButton, GetDlgItem(IDC_PLOOMMUSIC_BTN_LIBRARY));
    m_pProperties = DYNAMIC_DOWNCAST(CGButton, GetDlgItem(IDC_PLOOMMUSIC_BTN_PROPERTIES));
    m_pStepStyle = DYNAMIC_DOWNCAST(CGStatic, GetDlgItem(IDC_PLOOMMUSIC_STATIC_STEP_STYLE));
    m_pStepSong = DYNAMIC_DOWNCAST(CGStatic, GetDlgItem(IDC_PLOOMMUSIC_STATIC_STEP_SONG));
    m_pStepVariation = DYNAMIC_DOWNCAST(CGStatic, GetDlgItem(IDC_PLOOMMUSIC_STATIC_STEP_VARIATION));
    m_pStyleCombo = DYNAMIC_DOWNCAST(CGComboBox, GetDlgItem(IDC_PLOOMMUSIC_COMBO_STYLE));

    // Sizes are in tenths of a point, so 90 is 9 points. These defaults stand unless the setting
    // replaces them.
    UINT size = 90;
    WCHAR face[kUIFontFaceChars] = L"Segoe UI";
    GetUIFontSetting(&size, face);
    if (!m_font.CreatePointFont(static_cast<int>(size), face)) m_font.CreatePointFont(90, L"Segoe UI");
    // If even the fallback font fails, the controls keep the font they have.
    CFont* font = m_font.GetSafeHandle() ? &m_font : nullptr;

    const struct {
        CGStatic* label;
        LPCWSTR text;
    } steps[] = {{m_pStepStyle, L"IDS_PLOOM_MUSIC_STEP_STYLE"},
                 {m_pStepSong, L"IDS_PLOOM_MUSIC_STEP_SONG"},
                 {m_pStepVariation, L"IDS_PLOOM_MUSIC_STEP_VARIATION"}};
    for (const auto& step : steps) {
        if (!step.label) continue;
        // White under the mouse and pressed too: the control library shows those colours on
        // hover, and black would vanish on the dark view.
        step.label->SetTextColor(kWhite, kWhite, kWhite, kDisabledStaticText);
        if (font) step.label->SetFont(font, TRUE);
        step.label->SetWindowText(LangText(step.text));
    }

    TEXT_COLOR colors = {};
    for (COLORREF& state : colors.crState) state = kWhite;
    colors.crDisabled = kDisabledButtonText;
    for (COLORREF& state : colors.crCheckedState) state = kWhite;
    colors.crCheckedDisabled = kDisabledButtonText;
    const struct {
        CGButton* button;
        LPCWSTR text;      // null: a picture button
        LPCWSTR tooltip;
    } buttons[] = {
        {m_pApplyAll, L"IDS_STATIC_APPLY_ALL_MENU", L"IDS_STATIC_APPLY_ALL_MENU"},
        {m_pApply, L"IDS_STATIC_APPLY", L"IDS_STATIC_APPLY"},
        {m_pCancel, L"IDS_CANCEL", L"IDS_CANCEL"},
        {m_pPurchase, L"IDC_BUTTON_LIBRARY_PURCHASE", L"IDC_TOOLTIP_SMARTSOUND_PURCHASE"},
        {m_pLibrary, L"IDS_PROPERTY_SMARTSOUND", L"IDC_TOOLTIP_SMARTSOUND_PROPERTY"},
        {m_pPlay, nullptr, L"IDS_TOOLTIP_NAV_PLAY"},
        {m_pStop, nullptr, L"IDS_TOOLTIP_NAV_STOP"},
        {m_pProperties, nullptr, L"IDS_TOOLTIP_PLOOMMUSIC_PROPERTIES"},
    };
    for (const auto& entry : buttons) {
        if (!entry.button) continue;
        // Picture buttons have no caption, so they skip font, colour and text and get a tooltip
        // alone.
        if (entry.text) {
            if (font) entry.button->SetFont(font, TRUE);
            entry.button->SetTextColor(colors);
            entry.button->SetWindowText(LangText(entry.text));
        }
        entry.button->SetTooltip(LangText(entry.tooltip));
    }
    if (m_pStyleCombo) {
        CGButton* face = m_pStyleCombo->GetComboButton();
        if (font) {
            face->SetFont(font, TRUE);
            m_pStyleCombo->GetComboListBox()->SetFont(font, TRUE);
        }
        face->SetTextColor(colors);
        m_pStyleCombo->GetComboListBox()->SetTextColor(kBlack);
    }
    ShowPlayButton(TRUE);

    if (CSkinplan* layout = GetLayout()) {
        for (int i = 0; i < 5; ++i) {
            HBITMAP image = nullptr;
            // Loaded through a local, so a failed load leaves the slot null whatever the call
            // wrote.
            if (SUCCEEDED(layout->LoadImageTag(kStripImages[i], image))) m_hStripImages[i] = image;
        }
    }
    // Playing and applying need a variation, and none is selected yet.
    EnableButton(m_pPlay, FALSE);
    EnableButton(m_pApply, FALSE);
    EnableButton(m_pApplyAll, FALSE);
    // Nothing is chosen yet: neither can be bought nor shown.
    EnableButton(m_pPurchase, FALSE);
}

void CPloomMusicDlg::CreateComposerRoom() {
    CSkinplan* layout = GetLayout();
    if (!layout) return;
    // Zeroed first, so a rectangle tag the layout lacks gives an empty size instead of random
    // numbers.
    RECT iconBox = {}, reportBox = {}, poster = {}, roomRect = {};
    layout->GetRectTag(kIconViewBox, iconBox);
    layout->GetRectTag(kReportViewBox, reportBox);
    layout->GetRectTag(kPosterRect, poster);
    layout->GetRectTag(kRoomRect, roomRect);

    CRect client;
    GetClientRect(&client);
    m_pRoom = std::make_unique<CPloomComposer>(this, m_pParentLayout, m_strSkinFolder, m_strResourceHeader, client,
                                               kRoomId);
    // A constructor has no result, so the window handle tells whether the room came up.
    if (!m_pRoom->GetSafeHwnd()) {
        m_pRoom.reset();
        return;
    }
    // Registration and language; the dialog asks the agent whatever the answer.
    m_pHelper->Connect();

    const CSize icon = SizeOf(iconBox), report = SizeOf(reportBox);
    m_pRoom->SetItemBoxes(SIZE{icon.cx, icon.cy}, SIZE{report.cx, report.cy}, &poster);
    m_pRoom->SetMenuOptionEnabled(FALSE);
    if (!m_pRoom->Create(&roomRect, this, layout)) {
        // Without a room neither the title list nor the library thread is started; the dialog
        // stays open with Play and both Apply buttons disabled.
        m_pRoom->DestroyWindow();
        m_pRoom.reset();
        return;
    }
    if (SUCCEEDED(layout->LoadImageTag(kRoomBackground, m_hRoomBackground))) m_pRoom->SetBackgroundImage(m_hRoomBackground);
    if (CGScrollBar* bar = DYNAMIC_DOWNCAST(CGScrollBar, GetDlgItem(IDC_PLOOMMUSIC_SCROLLBAR_ROOM))) {
        // The dialog's bar lies over the room's right edge, where the room's own bar would be:
        // that one stays hidden, so only the bar kept in step is seen and takes the mouse.
        CWnd* own = m_pRoom->GetScrollBar();
        if (own && own != bar) own->ShowWindow(SW_HIDE);
        m_pRoom->SetScrollBar(bar);
        bar->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    // The strip images are null where loading failed in InitControls.
    m_pRoom->SetItemImages(m_hStripImages[0], m_hStripImages[1], m_hStripImages[2], m_hStripImages[3],
                           m_hStripImages[4]);
    m_pRoom->DragAcceptFiles(FALSE);
    m_pRoom->FillList();
    m_pRoom->MoveWindow(roomRect, TRUE);
    m_pRoom->ShowWindow(SW_SHOW);

    // Needs the room background loaded above, which the title list uses for its own background.
    CreateTitleList();
    SetRoomLength();
    // Must stay the last step: the thread reads the pointers to the room, the title list and the
    // combo without a lock, so they have to be set before it starts.
    StartLibraryThread();
}

void CPloomMusicDlg::CreateTitleList() {
    CSkinplan* layout = GetLayout();
    BaseTag* tag = nullptr;
    RECT listRect = {}, barTagRect = {};
    // All three tags are needed. If one fails there is no title list, and the methods that use it
    // test for null.
    if (!layout || FAILED(layout->GetRectTag(kTitleListRect, listRect)) || FAILED(layout->QueryTag(kTitleListBar, &tag)) ||
        FAILED(layout->GetRectTag(kTitleListBar, barTagRect)))
        return;
    // The cast is unchecked, so the layout must define this name as a scroll bar tag.
    auto* barTag = static_cast<ScrollBarTag*>(tag);
    const int barWidth = barTagRect.right - barTagRect.left;
    const CSize list = SizeOf(listRect);
    // The window holds the list and the bar side by side: a list from 10 to 210 with a bar of 16
    // gives a window from 10 to 226.
    const CRect window(listRect.left, listRect.top, listRect.right + barWidth, listRect.bottom);

    m_pTitleList = std::make_unique<CPloomComposerTitleListCtrl>();
    if (!m_pTitleList->Create(window, this, CPloomComposerTitleListCtrl::kDialogCtrlId)) {
        m_pTitleList.reset();
        return;
    }
    // The list is one pixel taller than the window around it, so its last pixel row is clipped.
    const CRect listArea(0, 0, list.cx, list.cy + 1);
    m_pTitleList->CreateList(&listArea);
    m_pTitleList->SetLayoutValues(3, 2, 80, 80);
    // The layout loaded the tag's four pictures and the control library measured its parts.
    const CRect bar(list.cx, 0, list.cx + barWidth, list.cy);
    m_pTitleList->CreateScrollBar(barTag, &bar);
    // Must follow CreateList, because the background is handed to the list at once.
    m_pTitleList->SetBackgroundImage(m_hRoomBackground);
    // CreateList gives the list the shared UI font, so the dialog's own font has to be set after
    // it.
    if (m_font.GetSafeHandle()) m_pTitleList->SetFont(&m_font, TRUE);
    m_pTitleList->SetTextColors(kWhite, kDisabledButtonText);
    m_pTitleList->ShowWindow(SW_SHOW);
    // Posted, so the list is aligned with the bar once the messages of the start have been
    // handled.
    m_pTitleList->PostMessage(WM_GSCROLL_NOTIFY, 0, 0);
}

void CPloomMusicDlg::SetRoomLength() {
    if (!m_pRoom) return;
    m_pRoom->SetLength(m_fMenuLength);
    m_pRoom->FillList();
}

void CPloomMusicDlg::StartLibraryThread() {
    // Suspended, so the thread object outlives the thread: OnDestroy waits for it.
    m_pLibraryThread.reset(BeginWorkerThread(&CPloomMusicDlg::LibraryThread, this, CREATE_SUSPENDED,
                                             THREAD_PRIORITY_NORMAL));
}

// --- the library thread -------------------------------------------------------------------------

UINT __cdecl CPloomMusicDlg::LibraryThread(LPVOID pParam) {
    auto* dialog = static_cast<CPloomMusicDlg*>(pParam);
    if (!dialog) return 1;
    // The application's main window is the UI thread's to disable and enable: both run there.
    // Only a window this disabled is enabled again: the main window may be the dialog's modal
    // owner, which must stay disabled while the dialog is up.
    HWND main = nullptr;
    // The local may be captured by reference because RunOnUiThread returns only after the step has
    // run or been refused.
    dialog->RunOnUiThread([&main] {
        CWnd* window = GetAppMainWnd();
        const HWND hwnd = window ? window->GetSafeHwnd() : nullptr;
        if (hwnd && ::IsWindowEnabled(hwnd)) {
            ::EnableWindow(hwnd, FALSE);
            main = hwnd;
        }
    });
    dialog->RefreshLibrary();
    // Passes TRUE so that this step also runs while the dialog closes; otherwise the main window
    // would stay disabled after it.
    if (main) dialog->RunOnUiThread([main] { ::EnableWindow(main, TRUE); }, TRUE);
    return 0;
}

BOOL CPloomMusicDlg::RunOnUiThread(const std::function<void()>& step, BOOL bEvenWhenClosing) {
    // On the UI thread the step is called directly, which lets the same methods serve the library
    // thread and the button handlers.
    if (::GetCurrentThreadId() == m_dwUiThreadId) {
        step();
        return TRUE;
    }
    if (IsClosing() && !bEvenWhenClosing) return FALSE;
    // SendMessage waits for the answer, so the step and the locals it refers to stay alive while
    // it runs. A result of 0 means the step did not run, which callers take as the sign to stop.
    return ::SendMessageW(m_hWnd, kMsgRunLibraryStep, bEvenWhenClosing, reinterpret_cast<LPARAM>(&step)) != 0;
}

LRESULT CPloomMusicDlg::OnRunLibraryStep(WPARAM wParam, LPARAM lParam) {
    const auto* step = reinterpret_cast<const std::function<void()>*>(lParam);
    // Tested again here because closing may begin between the send and its handling. wParam
    // carries the exception for steps that must run even then.
    if (!step || (IsClosing() && !wParam)) return 0;
    (*step)();
    return 1;
}

HRESULT CPloomMusicDlg::RefreshLibrary() {
    // The thread never sets or kills a timer itself: timer 1 is the dialog's, on its thread.
    if (!RunOnUiThread([this] {
            // Keeps the user from starting anything in the dialog while the lists are being
            // rebuilt.
            EnableWindow(FALSE);
            if (m_pProgress) {
                // The timer fetches the percentage, so the worker only has to store a number.
                SetTimer(kProgressTimer, kProgressPeriod, nullptr);
                m_pProgress->Show(SW_SHOW);
                m_pProgress->BringWindowToTop();
            }
        }))
        return E_ABORT;

    // Undoes the first step and serves both the failure and the success exit. It is not needed
    // when that first step was refused, since nothing was changed then.
    auto finish = [this](BOOL toTop) {
        RunOnUiThread([this, toTop] {
            KillTimer(kProgressTimer);
            if (toTop) BringWindowToTop();
            if (m_pProgress) m_pProgress->Show(SW_HIDE);
            EnableWindow(TRUE);
        });
    };
    const HRESULT hr = UpdatePLCStyleFilter();
    if (FAILED(hr)) {
        finish(FALSE);
        return hr;
    }
    if (!RunOnUiThread([this] {
            // Chosen by code and not by the user, so the style change is run by hand below.
            if (m_pStyleCombo) m_pStyleCombo->SetCurSel(0);
        }))
        return E_ABORT;
    // Runs on this worker thread; its window steps go through RunOnUiThread.
    OnStyleChange();
    RunOnUiThread([this] {
        if (m_pTitleList) m_pTitleList->PostMessage(WM_GSCROLL_NOTIFY, 0, 0);
    });
    finish(TRUE);
    // Steps refused during closing return without effect, so the closing flag decides the result.
    return IsClosing() ? E_ABORT : S_OK;
}

HRESULT CPloomMusicDlg::UpdatePLCStyleFilter() {
    if (!m_pStyleCombo) return E_FAIL;
    if (!RunOnUiThread([this] { m_pStyleCombo->ResetContent(); })) return E_ABORT;
    // Ends at the first index without a name, at kMaxStyles, when the room is gone or when the
    // dialog closes.
    for (int index = 0; m_pRoom && index < kMaxStyles && !IsClosing(); ++index) {
        CString name;
        if (!m_pHelper->GetStyleName(index, &name)) break;
        // Keeps the dialog painted when this runs on its own thread (after a purchase).
        PumpWindowMessages(nullptr, PM_REMOVE | PM_QS_PAINT | PM_QS_SENDMESSAGE, L"UpdatePLCStyleFilter");
        if (!RunOnUiThread([this, index, &name] {
                // Styles are inserted in index order, so the position in the combo is the style's
                // index; FillSongList passes GetCurSel to the helper on that ground.
                const int at = m_pStyleCombo->InsertString(index, name);
                if (at >= 0) m_pStyleCombo->SetItemData(at, static_cast<DWORD_PTR>(index));
            }))
            return E_ABORT;
    }
    if (IsClosing()) return E_ABORT;
    return m_pRoom ? S_OK : E_FAIL;
}

// --- styles and songs ---------------------------------------------------------------------------

void CPloomMusicDlg::OnStyleChange() {
    if (!m_pStyleCombo) return;
    if (!RunOnUiThread([this] {
            if (m_pRoom) m_pRoom->SetFilter(m_pStyleCombo->GetCurSel());
        }))
        return;
    // Called outside the steps, so on the library thread the slow helper queries do not hold up
    // the UI thread.
    FillSongList();
    RunOnUiThread([this] {
        UpdateVariationButtons();
        if (m_pTitleList) m_pTitleList->PostMessage(WM_GSCROLL_NOTIFY, 0, 0);
    });
}

void CPloomMusicDlg::FillSongList() {
    if (!m_pTitleList) return;
    // Stays -1 without a combo.
    int style = -1;
    if (!RunOnUiThread([this, &style] {
            if (m_pStyleCombo) style = m_pStyleCombo->GetCurSel();
            // The rows point at the records: the rows go first.
            m_pTitleList->DeleteAllItems();
            m_records.clear();
            // Drawing stays off while the songs are read and inserted; ShowSongs turns it on
            // again.
            m_pTitleList->List().SetRedraw(FALSE);
        }))
        return;

    // The user's own songs of the style, then every song of it; a song of both is marked.
    std::vector<CString> owned;
    // Filter 1 gives the user's own songs, filter 0 all of them. Each pass sets the filter, resets
    // the helper and selects the style again before it counts.
    m_pHelper->SetSongFilter(1);
    m_pHelper->Reset();
    m_pHelper->SelectStyle(style);
    const int ownedCount = std::min(m_pHelper->GetSongCount(), kMaxSongs);
    for (int i = 0; i < ownedCount && !IsClosing(); ++i) {
        CString name;
        m_pHelper->GetSongName(i, &name);
        owned.push_back(name);
    }
    std::vector<SongRow> rows;
    // This pass comes second so that the helper is left on the full list, the one that the
    // songIndex of each record counts in.
    m_pHelper->SetSongFilter(0);
    m_pHelper->Reset();
    m_pHelper->SelectStyle(style);
    const int count = std::min(m_pHelper->GetSongCount(), kMaxSongs);
    for (int i = 0; i < count && !IsClosing(); ++i) {
        CString name;
        m_pHelper->GetSongName(i, &name);
        // Matched by name, because an index counts within one filter and says nothing in the other
        // list.
        const BOOL mine = std::find(owned.begin(), owned.end(), name) != owned.end();
        rows.push_back({name, mine, i});
        // Song 50 of 200 gives 25 percent. The value stays below 100, since i ends at count - 1,
        // and count is above 0 inside the loop. The UI thread reads it in OnTimer.
        m_nFillPercent = static_cast<int>((i * 100.0) / count);
    }
    // If the dialog is closing the step is refused and the rows are simply dropped.
    RunOnUiThread([this, &rows] { ShowSongs(std::move(rows)); });
}

void CPloomMusicDlg::ShowSongs(std::vector<SongRow> rows) {
    if (!m_pTitleList) return;
    for (size_t i = 0; i < rows.size(); ++i) {
        // Each record is allocated by itself, so its address holds when m_records grows; the rows
        // keep that address as item data.
        auto record = std::make_unique<TitleListRecord>();
        record->flag = rows[i].owned ? 1 : 0;
        record->unused = 0;
        record->songIndex = rows[i].index;
        LVITEMW item = {};
        item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_STATE;
        item.iItem = static_cast<int>(i);
        item.iSubItem = 0;
        item.state = 0;
        item.pszText = const_cast<LPWSTR>(rows[i].name.GetString());
        item.iImage = 0;
        item.lParam = reinterpret_cast<LPARAM>(record.get());
        // A record is kept only when a row points at it; otherwise it is freed at the end of this
        // pass.
        if (m_pTitleList->InsertItem(&item)) m_records.push_back(std::move(record));
    }
    // Sorting must come before the selection, because row 0 is to be the first row after it. If
    // song 0 is not owned and song 1 is, song 1 moves to row 0 and its record still says index 1.
    m_pTitleList->SortItems();
    m_pTitleList->SelectOnly(0);
    m_pTitleList->List().SetRedraw(TRUE);
    if (m_pRoom) {
        // Stays -1 when the list is empty, which tells the room that there is no song.
        int song = -1;
        m_pTitleList->GetSelectedValue(&song);
        m_pRoom->SetSongIndex(song);
    }
    // Each insertion scrolled to the new row, so the view is brought back to the top; the call
    // also updates the bar.
    m_pTitleList->EnsureVisible(0);
}

BOOL CPloomMusicDlg::IsSelectedSongPurchasable(int nSong) const {
    UINT first = 0, second = 0;
    // Without values for the song it is treated as not for sale.
    if (!m_pHelper->GetSongValues(nSong, &first, &second)) return FALSE;
    // Only the lowest bit of the second value counts: 0 and 3 give TRUE, 0 and 2 give FALSE, and a
    // first value of 1 gives FALSE whatever the second is.
    return first == 0 && (second & 1) != 0;
}

void CPloomMusicDlg::UpdateVariationButtons() {
    if (!m_pTitleList || !m_pRoom) return;
    int last = -1, count = 0, song = -1;
    m_pTitleList->GetSelection(&last, &count);
    m_pTitleList->GetSelectedValue(&song);
    // All four go off first, so the early returns below leave off whatever they do not turn on.
    EnableButton(m_pPurchase, FALSE);
    EnableButton(m_pPlay, FALSE);
    EnableButton(m_pApply, FALSE);
    EnableButton(m_pApplyAll, FALSE);
    if (count != 1 || song < 0) {
        // No song, no variations: the room must not keep showing those of a song no longer listed.
        m_pRoom->RemoveAllItems();
        m_pRoom->SetSongIndex(-1);
        return;
    }
    // Another song's variations go at once instead of staying until the refill.
    if (m_pRoom->GetSongIndex() != song) m_pRoom->RemoveAllItems();
    const BOOL purchasable = IsSelectedSongPurchasable(song);
    m_pRoom->SetSongIndex(song);
    m_pRoom->FillList();
    if (!GetSelectedVariation()) {
        // Buying needs only a song, so this button may work before a variation is selected.
        EnableButton(m_pPurchase, purchasable);
        return;
    }
    EnableButton(m_pPurchase, purchasable);
    // A song that has yet to be bought cannot be applied. Play is left off here; OnRoomSelChange
    // turns it on.
    EnableButton(m_pApply, !purchasable);
    EnableButton(m_pApplyAll, !purchasable);
}

LRESULT CPloomMusicDlg::OnTitleListSelChange(WPARAM, LPARAM) {
    if (!m_pTitleList || !m_pRoom) return E_FAIL;
    // The preview belongs to the previous song, so sound, position, button and timer are reset
    // before the room changes.
    m_pHelper->StopPreview();
    m_pHelper->SetPreviewPosition(0.0f);
    ShowPlayButton(TRUE);
    KillPreviewTimer();
    UpdateVariationButtons();
    return 0;
}

// --- variations and preview ---------------------------------------------------------------------

ComposerSongItem* CPloomMusicDlg::GetSelectedVariation() const {
    if (!m_pRoom) return nullptr;
    RoomItem* item = nullptr;
    // Starting from -1 finds the first selected entry.
    if (m_pRoom->GetNextSelected(-1, &item) < 0) return nullptr;
    // Null for an entry of another kind. The result points to the room's own entry, so it must not
    // be kept across a refill; Accept copies the key for that reason.
    return dynamic_cast<ComposerSongItem*>(item);
}

LRESULT CPloomMusicDlg::OnRoomSelChange(WPARAM, LPARAM) {
    if (m_pRoom) m_pRoom->StopPreview();
    ShowPlayButton(TRUE);
    KillPreviewTimer();
    const ComposerSongItem* variation = GetSelectedVariation();
    if (!variation) {
        // The purchase button is left as it is, because buying depends on the song and not on the
        // variation.
        EnableButton(m_pPlay, FALSE);
        EnableButton(m_pApply, FALSE);
        EnableButton(m_pApplyAll, FALSE);
        return 0;
    }
    // Preset to -1, which stands when there is no title list or not exactly one song is selected.
    int last = -1, count = 0, song = -1;
    if (m_pTitleList) {
        m_pTitleList->GetSelection(&last, &count);
        m_pTitleList->GetSelectedValue(&song);
    }
    const BOOL purchasable = IsSelectedSongPurchasable(song);
    EnableButton(m_pPurchase, FALSE);
    EnableButton(m_pPlay, FALSE);
    EnableButton(m_pApply, FALSE);
    EnableButton(m_pApplyAll, FALSE);
    if (count != 1 || song < 0) return 0;
    EnableButton(m_pPurchase, purchasable);
    EnableButton(m_pApply, !purchasable);
    EnableButton(m_pApplyAll, !purchasable);
    // Playing is allowed for a song that is still to be bought, so it can be heard first.
    EnableButton(m_pPlay, TRUE);
    // Tells the helper which variation is meant as soon as it is selected; OnPreviewPlay passes no
    // key.
    m_pHelper->SetRenderSource(variation->key);
    return 0;
}

LRESULT CPloomMusicDlg::OnRoomDoubleClick(WPARAM, LPARAM) {
    // With nothing selected this stops a running preview instead of starting one.
    OnPreviewPlay();
    return 0;
}

LRESULT CPloomMusicDlg::OnScrollBarNotify(WPARAM wParam, LPARAM lParam) {
    // The room's bar is a child of this dialog, so its notices arrive here and are passed on. The
    // title list's bar reports to the title list itself.
    if (m_pRoom && m_pRoom->GetSafeHwnd()) m_pRoom->PostMessage(WM_GSCROLL_NOTIFY, wParam, lParam);
    return 0;
}

void CPloomMusicDlg::OnPreviewPlay() {
    if (m_pRoom && GetSelectedVariation()) {
        m_pRoom->PlayPreview();
        ShowPlayButton(FALSE);
        KillPreviewTimer();
        // The timer watches for the end of the preview, which OnTimer turns into a stop.
        m_nPreviewTimer = SetTimer(kPreviewTimer, kPreviewPeriod, nullptr);
        return;
    }
    if (m_pRoom) m_pRoom->StopPreview();
    ShowPlayButton(TRUE);
}

void CPloomMusicDlg::OnPreviewStop() {
    // Reached from the Stop button and from OnTimer when a preview has ended.
    if (m_pRoom) m_pRoom->StopPreview();
    ShowPlayButton(TRUE);
    KillPreviewTimer();
}

void CPloomMusicDlg::KillPreviewTimer() {
    if (m_nPreviewTimer) KillTimer(m_nPreviewTimer);
    // Cleared so that a second call does nothing.
    m_nPreviewTimer = 0;
}

void CPloomMusicDlg::ShowPlayButton(BOOL bPlay) {
    // The two buttons are switched together, so one is shown while the other is hidden.
    if (m_pPlay) m_pPlay->ShowWindow(bPlay ? SW_SHOW : SW_HIDE);
    if (m_pStop) m_pStop->ShowWindow(bPlay ? SW_HIDE : SW_SHOW);
}

void CPloomMusicDlg::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == kProgressTimer) {
        // Fetched on the UI thread, so the worker does not touch the progress window.
        if (m_pProgress) m_pProgress->SetPos(m_nFillPercent.load());
    } else if (nIDEvent == kPreviewTimer) {
        // State 1 is handled like a press on Stop: the Play button returns and the timer ends.
        if (m_pRoom && m_pRoom->GetPreviewState() == 1) OnPreviewStop();
    }
    CGBaseDlg::OnTimer(nIDEvent);
}

// --- the library, purchases and properties -----------------------------------------------------

void CPloomMusicDlg::OnSmartSoundProperties() {
    // The window is the library's and may stay up as long as the user likes; nothing here may be
    // started meanwhile.
    EnableWindow(FALSE);
    const LRESULT answer = m_pHelper->RunLibraryWindow();
    EnableWindow(TRUE);
    // Any other answer leaves the lists and the selection as they are.
    if (answer != kSmartSoundLibraryChanged) return;
    if (m_pStyleCombo) m_pStyleCombo->SetCurSel(0);
    // On this thread the songs are read before the call returns.
    FillSongList();
    UpdateVariationButtons();
}

void CPloomMusicDlg::OnLibraryPurchase() {
    if (!m_pTitleList || !m_pStyleCombo) return;
    // The loaded language text decides whether the warning is shown; anything but OK ends the
    // purchase before it starts.
    if (ResourceText(IDS_SMARTSOUND_LANGUAGE) == L"JPN") {
        const CString text = LangText(L"IDS_SMARTSOUND_PURCHASE_WARNING");
        const CString caption = LangText(L"IDS_PRODUCT_NAME");
        if (::MessageBoxW(m_hWnd, text, caption, MB_OKCANCEL | MB_ICONINFORMATION) != IDOK) return;
    }
    int song = -1;
    if (!m_pTitleList->GetSelectedValue(&song)) return;
    // Read now, because UpdatePLCStyleFilter empties the combo and the choice is set again after
    // it.
    const int style = m_pStyleCombo->GetCurSel();
    EnableWindow(FALSE);
    // TRUE means that nothing was changed, so the lists are reread only on FALSE.
    const BOOL unchanged = m_pHelper->RunPurchase(song);
    EnableWindow(TRUE);
    if (unchanged) return;
    m_pHelper->Reset();
    if (FAILED(UpdatePLCStyleFilter())) return;
    if (m_pStyleCombo->GetCount() > 0) m_pStyleCombo->SetCurSel(style);
    // Refills the songs so that the marks for owned songs and the buttons follow the purchase.
    OnStyleChange();
}

void CPloomMusicDlg::OnShowProperties() {
    const ComposerSongItem* variation = GetSelectedVariation();
    if (!variation) return;
    CString style, title, name, information;
    // Without information from the helper no window is shown.
    if (!m_pHelper->GetFileInfo(variation->key, &style, &title, &name, &information)) return;
    // The agent's texts are only ever arguments of these constant formats.
    const CString styleLabel = ResourceText(IDS_PLOOMMUSIC_PROPERTY_STYLE);
    const CString titleLabel = ResourceText(IDS_PLOOMMUSIC_PROPERTY_TITLE);
    const CString text = FormatString(L"%s: %s\r\n", styleLabel, style) + FormatString(L"%s: %s\r\n", titleLabel, title);
    const CString library = ResourceText(IDS_PLOOMMUSIC_PROPERTY_LIBRARY);
    const CString informationLabel = ResourceText(IDS_PLOOMMUSIC_PROPERTY_INFORMATION);
    CFilePropertyDlg dialog(library, text, informationLabel, information, L"", L"", this, IDD_FILE_PROPERTY);
    dialog.DoModal();
}

// --- accepting ----------------------------------------------------------------------------------

CString CPloomMusicDlg::MakeFileNamePart(LPCWSTR lpszText) {
    CString part(lpszText ? lpszText : L"");
    // Each replacement is one character for one, so the length holds for the whole loop.
    const int length = part.GetLength();
    for (int i = 0; i < length; ++i) {
        const wchar_t ch = part[i];
        if (IS_HIGH_SURROGATE(ch) && i + 1 < length && IS_LOW_SURROGATE(part[i + 1])) {
            // A complete pair is kept, and the extra step passes its second half, which would be
            // replaced if looked at alone.
            ++i;
            continue;
        }
        // Half a pair is no character: not every file system takes it in a name.
        if (IsFileNameMark(ch) || IS_HIGH_SURROGATE(ch) || IS_LOW_SURROGATE(ch)) part.SetAt(i, L'_');
    }
    // Windows drops dots and spaces at the end of a name, so the file would not bear the name
    // asked for. "Slow/Fast: 1. " becomes "Slow_Fast_ 1".
    part.TrimRight(L". ");
    return part;
}

BOOL CPloomMusicDlg::BuildMusicBasePath(const CString& strFolder, LPCWSTR lpszStyle, LPCWSTR lpszTitle,
                                        LPCWSTR lpszVariation, CString* pBase) {
    if (!pBase) return FALSE;
    CString name = MakeFileNamePart(lpszStyle) + L"_" + MakeFileNamePart(lpszTitle) + L"_" +
                   MakeFileNamePart(lpszVariation);
    // Keeps space for the longest counter and the extension. With a limit of 200 and a folder of
    // 150 characters, 200 - 150 - 15 leaves 35 for the name.
    const int room = kMaxMusicPath - strFolder.GetLength() - kCandidateTail;
    if (room < 1) return FALSE;
    if (name.GetLength() > room) {
        int keep = room;
        // Never half of a surrogate pair.
        if (IS_HIGH_SURROGATE(name[keep - 1])) --keep;
        name = name.Left(keep);
    }
    // The two underscores keep the name from being empty, except when a single place is left and
    // the cut falls on a pair.
    if (name.IsEmpty()) return FALSE;
    *pBase = strFolder + name;
    return TRUE;
}

void CPloomMusicDlg::OnApplyAll() { Accept(TRUE); }

void CPloomMusicDlg::OnApply() { Accept(FALSE); }

void CPloomMusicDlg::ClearResults() {
    // The results go together, so a caller does not find a path left from an earlier attempt.
    m_strFilePath.Empty();
    m_strBasePath.Empty();
    m_strSourceKey.Empty();
    m_bApplyToAll = FALSE;
}

void CPloomMusicDlg::Accept(BOOL bApplyToAll) {
    m_strFilePath.Empty();
    // The preview is stopped before the same variation is rendered to a file.
    if (m_pRoom) m_pRoom->StopPreview();
    ShowPlayButton(TRUE);
    KillPreviewTimer();
    const ComposerSongItem* variation = GetSelectedVariation();
    // Without a selected variation the dialog stays open and shows no message.
    if (!m_pRoom || !variation) return;

    CString folder;
    GetWorkDir(&folder);
    // No separator is added, so the work folder has to end in a backslash.
    folder += kMusicFolderName;
    // The attribute is set only on a folder made here. A failed creation is not reported at this
    // point; it shows below as a file without content.
    if (!PathExists(folder) && ::CreateDirectoryW(folder, nullptr)) ::SetFileAttributesW(folder, FILE_ATTRIBUTE_HIDDEN);

    CString base;
    BOOL made = BuildMusicBasePath(folder, variation->style, variation->title, variation->variation, &base);
    CString candidate;
    if (made) {
        candidate = base + kWaveExtension;
        // Names already taken are passed over: after name.wav come name_0.wav, name_1.wav and so
        // on.
        for (int n = 0; PathExists(candidate) && n < INT_MAX; ++n) candidate = FormatString(L"%s_%d%s", base, n, kWaveExtension);
        // The entry stays copied: the room may be refilled while the agent works.
        const CString key = variation->key;
        RenderMusic(key, candidate);
        // Rendering returns no result, so the file itself is the proof of success.
        made = HasContent(candidate);
        if (made) {
            // The base path is kept without counter and extension, while the file path is the one
            // actually written. These are set only once the file has content.
            m_strBasePath = base;
            m_strFilePath = candidate;
            m_strSourceKey = key;
        } else if (IsExistingFile(candidate)) {
            // An empty file the agent left would only take the name from the next try.
            ::DeleteFileW(candidate);
        }
    }
    if (!made) {
        // Reached when no path fits the limit and when rendering gave no content. The dialog stays
        // open, so another variation can be tried.
        ClearResults();
        ::MessageBoxW(m_hWnd, LangText(L"IDS_PLOOMMUSIC_RENDER_FAILED"), LangText(L"IDS_PRODUCT_NAME"),
                      MB_OK | MB_ICONERROR);
        return;
    }
    // Stored before the dialog ends, so the caller finds it together with the paths.
    m_bApplyToAll = bApplyToAll;
    EndDialog(IDOK);
}

void CPloomMusicDlg::RenderMusic(const CString& strKey, const CString& strPath) {
    if (m_pRoom) m_pRoom->Render(strKey, strPath);
}

// --- leaving ------------------------------------------------------------------------------------

void CPloomMusicDlg::OnCancelButton() {
    if (m_pRoom) m_pRoom->StopPreview();
    EndDialog(IDCANCEL);
}

void CPloomMusicDlg::OnCancel() { EndDialog(IDCANCEL); }

// The Enter key may arrive here without a rendered file, so it ends the dialog as cancelled; IDOK
// comes from Accept alone.
void CPloomMusicDlg::OnOK() { EndDialog(IDCANCEL); }

void CPloomMusicDlg::OnDestroy() {
    // The thread stops at its next step; the steps it sends meanwhile are answered (and skipped)
    // while this waits, so it never touches a window that is gone.
    m_bClosing = true;
    // The wait must come before anything below, since the thread uses the room, the title list and
    // the combo.
    if (m_pLibraryThread) WaitForThreadEnd(m_pLibraryThread.release(), nullptr, TRUE, TRUE);
    KillTimer(kProgressTimer);
    KillPreviewTimer();
    // A preview may still be running when the dialog was left through OnCancel, which does not
    // stop it.
    if (m_pRoom) m_pRoom->StopPreview();
    // The title list's rows point at the records, and the room at the dialog's bar: both go
    // before what they point at.
    if (m_pTitleList) {
        if (m_pTitleList->GetSafeHwnd()) m_pTitleList->DestroyWindow();
        m_pTitleList.reset();
    }
    m_records.clear();
    if (m_pRoom) {
        if (m_pRoom->GetSafeHwnd()) m_pRoom->DestroyWindow();
        m_pRoom.reset();
    }
    // Only the window goes here; the object itself is freed with the dialog object.
    if (m_pProgress && m_pProgress->GetSafeHwnd()) m_pProgress->DestroyWindow();
    m_pDimmer = nullptr;
    CGBaseDlg::OnDestroy();
}

// --- the room's other operations ----------------------------------------------------------------

void CPloomMusicDlg::RelayoutRooms(const RECT& rect) {
    // Comes first, because the rectangles read from the layout below are to be those of the new
    // size.
    RelayoutCtrls(CRect(rect), this);
    CSkinplan* layout = GetLayout();
    if (!layout) return;
    BaseTag* tag = nullptr;
    RECT listRect = {}, barTagRect = {}, roomRect = {};
    if (m_pTitleList && SUCCEEDED(layout->QueryTag(kTitleListBar, &tag)) &&
        SUCCEEDED(layout->GetRectTag(kTitleListRect, listRect)) && SUCCEEDED(layout->GetRectTag(kTitleListBar, barTagRect))) {
        const int barWidth = barTagRect.right - barTagRect.left;
        const CSize list = SizeOf(listRect);
        // The window is moved before Resize, which takes the list's size from the window's client
        // area.
        m_pTitleList->MoveWindow(listRect.left, listRect.top, list.cx + barWidth, list.cy);
        const CRect bar(list.cx, 0, list.cx + barWidth, list.cy);
        m_pTitleList->Resize(static_cast<ScrollBarTag*>(tag), &bar);
    }
    if (m_pRoom && SUCCEEDED(layout->GetRectTag(kRoomRect, roomRect))) m_pRoom->MoveWindow(roomRect, TRUE);
}

void CPloomMusicDlg::SelectRoomRange(int nFirst, int nLast, BOOL bKeep) {
    if (m_pRoom) m_pRoom->SelectRange(nFirst, nLast, bKeep);
}

void CPloomMusicDlg::EnableButton(CGButton* pButton, BOOL bEnable) {
    // Accepts null, so callers need not test for a control that InitControls did not find.
    if (pButton) pButton->EnableWindow(bEnable);
}
