/*
 * Shows a menu template's root and titles pages side by side, as still pictures or playing media,
 * and ends with the code of the button pressed. The setters are meant to run before the window
 * exists: they store the pictures, media pointers, button states and page boxes that OnInitDialog
 * turns into windows. OnPaint draws background, frame, stills and captions in that order, leaving
 * pages with media to their child windows. Media events restart playback, and OnDestroy detaches
 * the media from the windows.
 */
#include "skin/MenuPreviewDlg.h"

#include "core/LangStringTable.h"
#include "core/Paths.h"
#include "core/UIFont.h"
#include "platform/base/Unique.h"
#include "res/resource.h"
#include "skin/SkinFolder.h"

namespace {

constexpr int kPageWidth = 192;
// Page boxes in client coordinates. Both shapes are kPageWidth wide: the wide ones are 192 by 108
// (16:9), the tall ones 192 by 144 (4:3). SetPageThumbnail makes its copies in exactly these
// sizes, so change both together.
const CRect kWideRoot(27, 37, 219, 145);
const CRect kWideTitles(231, 37, 423, 145);
const CRect kTallRoot(27, 16, 219, 160);
const CRect kTallTitles(231, 16, 423, 160);
const CRect kRootCaptionBox(24, 165, 216, 202);
constexpr int kTitlesCaptionShift = 211;

struct ButtonSpec {
    CRect rect;
    UINT id;
    LPCWSTR image;
    LPCWSTR caption;  // null: none
    LPCWSTR tooltip;
};
// The order matters: kModifyButton and kApplyButton below index this table, and m_buttons runs
// parallel to it. The close icon and the cancel button share IDCANCEL and so end the dialog alike.
const ButtonSpec kButtons[5] = {
    {CRect(428, 8, 444, 24), IDCANCEL, L"Common\\close.png", nullptr, L"IDS_TOOLTIP_CLOSE"},
    {CRect(145, 203, 307, 229), CMenuPreviewDlg::kResultApplyAll, L"Common\\btn_text.png", L"IDS_STATIC_APPLY_ALL_PAGE",
     L"IDS_TOOLTIP_APPLY_MENU_TO_ALL"},
    {CRect(33, 255, 155, 281), CMenuPreviewDlg::kResultModify, L"Common\\btn_text.png", L"IDS_STATIC_MODIFYMENU",
     L"IDS_TOOLTIP_MODIFY_MENU"},
    {CRect(165, 255, 287, 281), IDOK, L"Common\\btn_text.png", L"IDS_STATIC_APPLY", L"IDS_TOOLTIP_APPLY_MENU"},
    {CRect(297, 255, 419, 281), IDCANCEL, L"Common\\btn_text.png", L"IDS_CANCEL", L"IDS_TOOLTIP_CANCEL"},
};
constexpr int kModifyButton = 2;
constexpr int kApplyButton = 3;

// Without a string table the id itself is shown as the text.
CString Text(LPCWSTR id) { return g_pLangStringTable ? CString(g_pLangStringTable->GetString(id)) : CString(id); }

// The InterOp "SkinFolder" when it exists, else "Skinpack\" above the host program; empty when
// neither exists.
CString FindSkinFolder() {
    CString folder = GetPanelSkinFolder();
    if (folder.IsEmpty() || folder.GetLength() >= MAX_PATH || !IsExistingFolder(folder)) return CString();
    // Callers append relative image paths directly, so the folder has to end in a backslash.
    if (folder[folder.GetLength() - 1] != L'\\') folder += L'\\';
    return folder;
}

// True when height / width is at least 11/16 (0.6875), a limit between 9/16 and 3/4. 640 by 480
// gives 7680 >= 7040, so tall; 1920 by 1080 gives 17280 < 21120, so wide. The 64-bit products
// cannot overflow.
bool IsFourByThree(LONG width, LONG height) {
    return static_cast<LONGLONG>(height) * 16 >= static_cast<LONGLONG>(width) * 11;
}

}  // namespace

IMPLEMENT_DYNAMIC(CMenuPreviewDlg, CDialog)

BEGIN_MESSAGE_MAP(CMenuPreviewDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_DESTROY()
    ON_MESSAGE(WM_MEDIAPREVIEW_EVENT, OnMediaEvent)
END_MESSAGE_MAP()

CMenuPreviewDlg::CMenuPreviewDlg(CWnd* parent) : CDialog(IDD_KVN_PROGRESS, parent), m_pParent(parent) {
    // In tenths of a point, as CreatePointFont expects: 90 is 9 pt. Size and face are defaults
    // that GetUIFontSetting may replace.
    UINT size = 90;
    WCHAR face[kUIFontFaceChars] = L"Segoe UI";
    GetUIFontSetting(&size, face);
    m_font.CreatePointFont(static_cast<int>(size), face);
}

CMenuPreviewDlg::~CMenuPreviewDlg() {
    // Destroying the window here, while the object is still a CMenuPreviewDlg, lets WM_DESTROY
    // reach OnDestroy through this class's message map.
    if (m_hWnd) DestroyWindow();
}

void CMenuPreviewDlg::EnableButton(UINT id, BOOL enable) {
    int index = -1;
    if (id == PREVIEW_BUTTON_APPLY) {
        // The flag is kept besides the button's own state because this may be called before the
        // buttons exist; OnInitDialog applies it then, and OnOK checks it.
        m_bApplyEnabled = enable ? TRUE : FALSE;
        index = kApplyButton;
    } else if (id == PREVIEW_BUTTON_MODIFY) {
        m_bModifyEnabled = enable ? TRUE : FALSE;
        index = kModifyButton;
    } else {
        return;
    }
    m_buttons[index].EnableButton(enable);
    if (m_buttons[index].GetSafeHwnd()) m_buttons[index].Invalidate();
}

// Both pages share one shape, so the last accepted picture or video decides it for the two of
// them.
void CMenuPreviewDlg::PlacePages(bool fourByThree) {
    m_rootRect = fourByThree ? kTallRoot : kWideRoot;
    m_titlesRect = fourByThree ? kTallTitles : kWideTitles;
}

void CMenuPreviewDlg::SetPageThumbnail(UINT page, HBITMAP picture) {
    if (page != PREVIEW_PAGE_ROOT && page != PREVIEW_PAGE_TITLES) return;
    CBitmap& copy = page == PREVIEW_PAGE_ROOT ? m_rootBitmap : m_titlesBitmap;
    // The first picture for a page stays; later ones are ignored.
    if (copy.GetSafeHandle() || !picture) return;
    BITMAP info = {};
    if (!::GetObjectW(picture, sizeof(info), &info) || info.bmWidth <= 0 || info.bmHeight == 0) return;
    const LONG height = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
    const bool tall = IsFourByThree(info.bmWidth, height);
    // 192 * 3 / 4 = 144 and 192 * 9 / 16 = 108, the heights of the page boxes.
    const int copyHeight = tall ? 144 : 108;

    rf::WindowDC screen(nullptr);
    rf::UniqueMemDC source(::CreateCompatibleDC(screen.get()));
    rf::UniqueMemDC target(::CreateCompatibleDC(screen.get()));
    if (!source || !target) return;
    rf::UniqueBitmap stretched(::CreateCompatibleBitmap(screen.get(), kPageWidth, copyHeight));
    if (!stretched) return;
    {
        // The inner scope ends both selections before the new bitmap is handed over, since a
        // bitmap should not change owner while a DC still holds it. The caller's picture is only
        // read and remains the caller's.
        rf::SelectedObject from(source.get(), picture);
        rf::SelectedObject to(target.get(), stretched.get());
        ::SetStretchBltMode(target.get(), HALFTONE);
        ::SetBrushOrgEx(target.get(), 0, 0, nullptr);
        ::StretchBlt(target.get(), 0, 0, kPageWidth, copyHeight, source.get(), 0, 0, info.bmWidth, height, SRCCOPY);
    }
    copy.Attach(stretched.release());
    PlacePages(tall);
}

void CMenuPreviewDlg::SetPageVideo(UINT page, LPCWSTR path, int value, IMediaPlayObject* media) {
    if (page != PREVIEW_PAGE_ROOT && page != PREVIEW_PAGE_TITLES) return;
    IMediaPlayObject*& kept = page == PREVIEW_PAGE_ROOT ? m_pRootMedia : m_pTitlesMedia;
    if (kept || !media) return;
    // The pointer is stored without taking a reference, so the media object has to live until
    // OnDestroy has closed it.
    kept = media;
    media->Open(path, 0, 0, 0);
    media->SetPlaybackParam(value);
    // A video gets the 16:9 boxes whatever its real proportions.
    PlacePages(false);
}

// Moves the stored rectangle, not the window, so it takes effect only when called before
// OnInitDialog.
void CMenuPreviewDlg::OffsetPosition(int x, int y) { m_dialogRect.OffsetRect(x, y); }

void CMenuPreviewDlg::SetCurrentPage(UINT page) { m_nCurrentPage = page; }

HBITMAP CMenuPreviewDlg::GetPageBitmap(UINT page) const {
    // Any page number other than the titles page yields the root picture; the handle is NULL if
    // none was set.
    const CBitmap& bitmap = page == PREVIEW_PAGE_TITLES ? m_titlesBitmap : m_rootBitmap;
    return static_cast<HBITMAP>(bitmap.GetSafeHandle());
}

void CMenuPreviewDlg::PreSubclassWindow() {
    // No frame: the background image is the whole dialog.
    ModifyStyle(WS_CAPTION | WS_SYSMENU | WS_BORDER | WS_DLGFRAME | WS_THICKFRAME | DS_MODALFRAME, 0);
    ModifyStyleEx(WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE | WS_EX_STATICEDGE, 0);
    CDialog::PreSubclassWindow();
}

BOOL CMenuPreviewDlg::OnInitDialog() {
    SetWindowText(L"CMenuPreviewDlg");
    const CString skin = FindSkinFolder();
    if (skin.IsEmpty()) return FALSE;

    for (int i = 0; i < 5; ++i) {
        const ButtonSpec& spec = kButtons[i];
        CPvButton& button = m_buttons[i];
        // A button that cannot be created is skipped, and the tooltip loop below leaves it out
        // through its handle test.
        if (!button.Create(L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | BS_OWNERDRAW, spec.rect, this,
                           spec.id))
            continue;
        button.LoadImage(skin + spec.image);
        if (spec.caption) button.SetText(Text(spec.caption));
    }
    m_bButtonsMade = TRUE;
    m_buttons[kApplyButton].EnableButton(m_bApplyEnabled);
    m_buttons[kModifyButton].EnableButton(m_bModifyEnabled);
    if (m_tooltip.Create(this)) {
        m_bTooltip = TRUE;
        for (int i = 0; i < 5; ++i)
            if (m_buttons[i].GetSafeHwnd()) m_tooltip.AddTool(&m_buttons[i], Text(kButtons[i].tooltip));
        m_tooltip.Activate(TRUE);
    }

    m_background.Load(skin + L"MenuPreview\\select mwnu_16v9_bg.png");
    for (CPvButton& button : m_buttons) button.SetTextColor(kButtonTextColour);

    // A top-left corner of (0, 0) means no position was chosen. The size is then set first,
    // because CenterWindow works from the window's current size. SWP_FRAMECHANGED makes the frame
    // styles removed in PreSubclassWindow take effect.
    if (m_dialogRect.TopLeft() == CPoint(0, 0)) {
        SetWindowPos(nullptr, 0, 0, m_dialogRect.Width(), m_dialogRect.Height(),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        CenterWindow(m_pParent);
    } else {
        SetWindowPos(nullptr, m_dialogRect.left, m_dialogRect.top, m_dialogRect.Width(), m_dialogRect.Height(),
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }

    m_rootWnd.CreatePreview(this, m_rootRect);
    m_titlesWnd.CreatePreview(this, m_titlesRect);
    // The media pointers are used below without a null test, so this condition must hold only when
    // both are set. Otherwise the two child windows stay hidden.
    if (BothPagesPlay()) {
        for (UINT page : {PREVIEW_PAGE_ROOT, PREVIEW_PAGE_TITLES}) {
            IMediaPlayObject* media = page == PREVIEW_PAGE_ROOT ? m_pRootMedia : m_pTitlesMedia;
            CMediaPreviewWnd& window = GetPreviewWindow(page);
            const CRect& rect = GetPageRect(page);
            // The video rectangle is relative to the child window, not the dialog, hence the
            // origin at 0, 0: a wide page gives (0, 0, 192, 108).
            const RECT inWindow = {0, 0, rect.Width(), rect.Height()};
            media->SetVideoWindow(window.GetSafeHwnd(), &inWindow);
            media->SetVideoVisible(TRUE);
            media->SetPlaybackFlag(TRUE);
            media->Play(1.0f);
            window.ShowWindow(SW_SHOW);
        }
    }

    m_rootCaption = Text(L"IDS_STATIC_ROOT_MENU");
    m_titlesCaption = Text(L"IDS_STATIC_TITLES_CHAPTERS");
    return CDialog::OnInitDialog();
}

void CMenuPreviewDlg::OnOK() {
    // The caller disabled the apply button because the template may not be applied here; the
    // dialog manager's Enter must not apply it either.
    if (!m_bApplyEnabled) return;
    EndDialog(IDOK);
}

BOOL CMenuPreviewDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED) {
        const UINT id = LOWORD(wParam);
        // These ids become the dialog's result. IDOK and IDCANCEL go on to the base class, which
        // leads to OnOK for the first.
        if (id == kResultApplyAll || (id == kResultModify && m_bModifyEnabled)) {
            EndDialog(static_cast<int>(id));
            return TRUE;
        }
        // A click on the disabled modify button is swallowed, so the dialog stays open.
        if (id == kResultModify) return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CMenuPreviewDlg::PreTranslateMessage(MSG* pMsg) {
    // The tooltip has to see mouse messages before they are dispatched to the buttons, or it would
    // not notice the cursor over them.
    if (m_bTooltip && m_tooltip.GetSafeHwnd()) m_tooltip.RelayEvent(pMsg);
    return CDialog::PreTranslateMessage(pMsg);
}

void CMenuPreviewDlg::PaintPage(CDC& dc, UINT page) {
    // A page with media belongs to its child window; painting here would draw in the same place.
    if (page == PREVIEW_PAGE_ROOT ? m_pRootMedia != nullptr : m_pTitlesMedia != nullptr) return;
    const CRect& rect = GetPageRect(page);
    if (rect.IsRectEmpty()) return;
    const HBITMAP bitmap = GetPageBitmap(page);
    if (!bitmap) {
        dc.FillSolidRect(&rect, RGB(0, 0, 0));
        return;
    }
    // Copied one to one without stretching, because SetPageThumbnail has already scaled the
    // picture.
    rf::UniqueMemDC source(::CreateCompatibleDC(dc.GetSafeHdc()));
    if (!source) return;
    rf::SelectedObject selected(source.get(), bitmap);
    ::BitBlt(dc.GetSafeHdc(), rect.left, rect.top, rect.Width(), rect.Height(), source.get(), 0, 0, SRCCOPY);
}

void CMenuPreviewDlg::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    const int height = client.Height();
    // Fills the strips left of, below and right of the tall page boxes; the background image is
    // then drawn over them at its own size.
    dc.FillSolidRect(CRect(0, 0, 27, height), kFillColour);
    dc.FillSolidRect(CRect(0, 160, kWidth, height), kFillColour);
    dc.FillSolidRect(CRect(423, 0, kWidth, height), kFillColour);
    if (m_background.IsLoaded())
        m_background.Draw(dc.GetSafeHdc(), 0, 0, static_cast<int>(m_background.Width()),
                          static_cast<int>(m_background.Height()), 0, 0, static_cast<int>(m_background.Width()),
                          static_cast<int>(m_background.Height()));

    if (m_nCurrentPage == PREVIEW_PAGE_ROOT || m_nCurrentPage == PREVIEW_PAGE_TITLES) {
        CRect frame = GetPageRect(m_nCurrentPage);
        if (!frame.IsRectEmpty()) {
            CBrush brush(kFrameColour);
            // Two one-pixel rings just outside the page make a two-pixel frame that covers none of
            // it: (27, 37, 219, 145) gives (26, 36, 220, 146) and (25, 35, 221, 147).
            for (int grow = 1; grow <= 2; ++grow) {
                CRect ring = frame;
                ring.InflateRect(grow, grow);
                dc.FrameRect(&ring, &brush);
            }
        }
    }
    PaintPage(dc, PREVIEW_PAGE_ROOT);
    PaintPage(dc, PREVIEW_PAGE_TITLES);

    CFont* old = m_font.GetSafeHandle() ? dc.SelectObject(&m_font) : nullptr;
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(0xFF, 0xFF, 0xFF));
    CRect box = kRootCaptionBox;
    dc.DrawText(m_rootCaption, &box, DT_CENTER | DT_WORDBREAK);
    // Moves the box from 24..216 to 235..427, under the titles page.
    box.OffsetRect(kTitlesCaptionShift, 0);
    dc.DrawText(m_titlesCaption, &box, DT_CENTER | DT_WORDBREAK);
    if (old) dc.SelectObject(old);
}

void CMenuPreviewDlg::OnDestroy() {
    for (IMediaPlayObject* media : {m_pRootMedia, m_pTitlesMedia}) {
        if (!media) continue;
        // WM_DESTROY reaches the dialog before its children are destroyed, so the media let go of
        // their video windows while these still exist.
        media->Close();
        media->SetVideoVisible(FALSE);
        media->SetVideoWindow(nullptr, nullptr);
    }
    CDialog::OnDestroy();
}

LRESULT CMenuPreviewDlg::OnMediaEvent(WPARAM, LPARAM) {
    // The relayed event carries no page, so Play is called on both media.
    for (IMediaPlayObject* media : {m_pRootMedia, m_pTitlesMedia})
        if (media) media->Play(1.0f);
    return 0;
}
