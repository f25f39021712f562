/*
 * Runs the upload wizard as a modal dialog whose pages are child dialogs, one shown at a time.
 * OnInitDialog turns away templates that hold video, then makes the pages and starts the first;
 * from there Next, Previous, Cancel and Home call the page interface in a fixed order, and the
 * first two move m_nCurrentPage, an index into m_pages. The sheet and its packing step share one
 * record. Packing output goes to a temporary folder made on demand, which the destructor clears
 * after the window and the pages are gone.
 */
#include "community/UploadWizardSheet.h"

#include "community/UploadWizardCopyright.h"
#include "community/UploadWizardFinished.h"
#include "community/UploadWizardLogin.h"
#include "community/UploadWizardTemplate.h"
#include "community/UploadWizardUploading.h"
#include "core/CallerInfo.h"
#include "core/FolderTree.h"
#include "core/LangStringTable.h"
#include "core/MediaInfo.h"
#include "core/Paths.h"
#include "core/SystemInfo.h"
#include "data/Skinpack/Resource.h"
#include "platform/base/Paths.h"
#include "platform/base/Unique.h"
#include "platform/gadgetry/GButton.h"
#include "platform/skinplan/Skinplan.h"
#include "skin/ControlFont.h"
#include "skin/SkinFolder.h"

#include <cwctype>
#include <vector>

IMPLEMENT_DYNAMIC(CUploadWizardSheet, CGBaseDlg)

BEGIN_MESSAGE_MAP(CUploadWizardSheet, CGBaseDlg)
ON_BN_CLICKED(IDC_UPLOAD_BTN_PREVIOUS, OnPrevious)
ON_BN_CLICKED(IDC_UPLOAD_BTN_NEXT, OnNext)
ON_BN_CLICKED(IDC_UPLOAD_BTN_CANCEL, OnCancelButton)
ON_BN_CLICKED(IDC_UPLOAD_BTN_HOME, OnHome)
ON_WM_CLOSE()
ON_WM_DESTROY()
ON_MESSAGE(0x471, OnMinimisedMessage)
ON_MESSAGE(kMsgFadeStep, OnFadeStep)
END_MESSAGE_MAP()

namespace {

constexpr wchar_t kSheetLayout[] = L"upload_sheet_wizardbase_dlg.xml";
constexpr wchar_t kUploadPath[] = L"/servlet/uploadTemplate";
// Files of these kinds are the template's own descriptions and caches: never asked about.
constexpr wchar_t kNonMediaExtensions[] = L".xml|.cpt|.clt|.tmp|.thl|.msk|.db";
// Ten steps of 100 ms make a fade of about one second. FadeThreadProc counts 10 percent a step, so
// this number and that factor must change together.
constexpr int kFadeSteps = 10;
constexpr DWORD kFadeStepMs = 100;

// Never null: SetPageMaker puts the standard maker back when given null, so CreatePages can call
// it untested.
UploadWizardPageMaker g_pageMaker = &MakeUploadWizardPage;

CString WithoutTrailingBackslash(CString path) {
    while (path.GetLength() > 0 && path[path.GetLength() - 1] == L'\\') path = path.Left(path.GetLength() - 1);
    return path;
}

// The media component's answer for one file: TRUE only for a readable kind of 1 (video). A
// component that cannot be made, a file it cannot open or a kind it cannot tell: no media.
BOOL IsVideoFile(const CString& path) {
    // Needs COM on the calling thread; without it the creation fails and the file counts as no
    // media.
    rf::ComPtr<IMediaPlayObject> media;
    if (FAILED(::CoCreateInstance(CLSID_MediaInfo, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IMediaPlayObject),
                                  media.put_void())))
        return FALSE;
    rf::ComPtr<IMediaModeInfo> mode;
    if (SUCCEEDED(media.As(&mode))) {
        DWORD value = 0;
        mode->GetModeInfo(kMediaModeSources, &value);
    }
    if (FAILED(media->Open(path, 0, 0, 0))) return FALSE;
    LONG kind = kMediaKindUnknown;
    const BOOL read = SUCCEEDED(media->GetInfo(kMediaInfoKind, &kind));
    media->Close();
    return read && kind == kMediaKindVideo;
}

BOOL IsDescriptionFile(LPCWSTR name) {
    LPCWSTR dot = wcsrchr(name, L'.');
    // "Thumb.XML" gives ".xml" and is skipped; "clip.mp4" gives ".mp4", which is not in the list,
    // and goes on to the media test.
    CString extension = dot ? dot : L"";
    extension.MakeLower();
    // A substring test, as the list always was: no extension, or a part of one (".xm"), counts too.
    return wcsstr(kNonMediaExtensions, extension) != nullptr;
}

}  // namespace

CString CUploadWizardSheet::GetLayoutPath(LPCWSTR layoutFile) { return GetPanelLayoutPath(layoutFile); }

// The record exists before the body runs, which writes the version into it. Pages and buttons wait
// for OnInitDialog, as they need the sheet's window.
CUploadWizardSheet::CUploadWizardSheet(UINT, CWnd* pParent, CSkinplan* pParentLayout, LPCWSTR lpszSkinFolder,
                                       LPCWSTR lpszResourceHeader, Cinebay* pCinebay)
    : CGBaseDlg(pParent, kDialogId, pParentLayout, GetLayoutPath(kSheetLayout), lpszSkinFolder, lpszResourceHeader),
      m_strUploadPath(kUploadPath),
      m_pRecord(std::make_unique<UploadTemplateRecord>()),
      m_pCinebay(pCinebay),
      m_pParentLayoutOfPages(pParentLayout),
      m_nCurrentPage(0),
      m_nTemplateType(kTitle),
      m_pPreviousButton(nullptr),
      m_pNextButton(nullptr),
      m_pCancelButton(nullptr),
      m_pHomeButton(nullptr),
      m_bFadeIn(FALSE) {
    CString version;
    if (GetModuleVersion(version)) m_pRecord->versionInfo = version;
    m_strServerName = GetHostMemberServerName();
}

CUploadWizardSheet::~CUploadWizardSheet() {
    // The window first, while the pages and the record are whole.
    if (m_hWnd) DestroyWindow();
    RemovePackingOutput();
    m_pRecord->pictureList.clear();
}

// Deletes just what this run packed: a package path or working copy that lies outside the packing
// folder is left alone, whatever the record says. With no packing folder made there is nothing to
// do.
void CUploadWizardSheet::RemovePackingOutput() {
    if (m_strPackingFolder.IsEmpty()) return;
    const std::wstring folder(m_strPackingFolder);
    const CString package = m_pRecord->packagePath;
    if (!package.IsEmpty() && rf::IsPathInside(folder, std::wstring(package)) && IsExistingFile(package))
        ::DeleteFileW(package);
    const CString copy = WithoutTrailingBackslash(m_strWorkingCopy);
    if (!copy.IsEmpty() && rf::IsPathInside(folder, std::wstring(copy)) && IsExistingFolder(copy))
        DeleteFolderContents(copy, TRUE);
    // Only when nothing else was left in it.
    ::RemoveDirectoryW(WithoutTrailingBackslash(m_strPackingFolder));
}

BOOL CUploadWizardSheet::CreatePackingFolder() {
    if (!m_strPackingFolder.IsEmpty()) return TRUE;
    CString temp;
    GetTempDir(&temp);
    if (temp.IsEmpty()) return FALSE;
    temp = AddBackslash(temp);
    // A name no other run holds: created here, so it cannot be one that existed before.
    for (int attempt = 0; attempt < 100; ++attempt) {
        GUID guid;
        if (FAILED(::CoCreateGuid(&guid))) return FALSE;
        CString folder;
        // Sixteen hex digits of a fresh GUID form the name: Data1 0x1A2B, Data2 0x3C and Data3
        // 0x4D give "RfUpload_00001A2B003C004D". The closing backslash stays in
        // m_strPackingFolder, and PrepareTemplate appends names directly to it.
        folder.Format(L"%sRfUpload_%08lX%04X%04X\\", static_cast<LPCWSTR>(temp), guid.Data1, guid.Data2, guid.Data3);
        if (::CreateDirectoryW(folder, nullptr)) {
            m_strPackingFolder = folder;
            return TRUE;
        }
        // Another name is tried just when this one is taken; after an error such as denied access
        // a new name would not help.
        if (::GetLastError() != ERROR_ALREADY_EXISTS) return FALSE;
    }
    return FALSE;
}

// Sets the sheet's number and the record's texts together: kind 0 gives "pip" with "1", kind 2
// "menu" with "0". A kind outside 0 to 3 is stored, but the record keeps its earlier texts.
void CUploadWizardSheet::SetTemplateType(int kind) {
    m_nTemplateType = kind;
    static const struct {
        LPCWSTR templateType;
        LPCWSTR pipType;
    } kinds[] = {{L"pip", L"1"}, {L"title", L"0"}, {L"menu", L"0"}, {L"pfx", L"0"}};
    if (kind < 0 || kind >= static_cast<int>(ARRAYSIZE(kinds))) return;
    m_pRecord->templateType = kinds[kind].templateType;
    m_pRecord->pipType = kinds[kind].pipType;
}

BOOL CUploadWizardSheet::GetModuleVersion(CString& out, LPCWSTR file) { return GetProductVersion(&out, file); }

// Searches depth first and stops at the first video, so a template without one costs a full walk.
BOOL CUploadWizardSheet::TemplateHasMediaFiles(const CString& folder) {
    const CString base = WithoutTrailingBackslash(folder);
    WIN32_FIND_DATAW found;
    rf::UniqueFind find(::FindFirstFileW(base + L"\\*.*", &found));
    if (!find) return FALSE;
    do {
        if (wcscmp(found.cFileName, L".") == 0 || wcscmp(found.cFileName, L"..") == 0) continue;
        const CString path = base + L"\\" + found.cFileName;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // A link to a folder may lead back up the tree; the template's own folders are real.
            if (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) continue;
            if (TemplateHasMediaFiles(path)) return TRUE;
            continue;
        }
        // Tested before the media component, which is created anew for each file asked about.
        if (IsDescriptionFile(found.cFileName)) continue;
        if (IsVideoFile(path)) return TRUE;
    } while (::FindNextFileW(find.get(), &found));
    return FALSE;
}

BOOL CUploadWizardSheet::OnInitDialog() {
    // Comes before the base's set-up: a refused template ends the dialog with no pages or buttons
    // made.
    if (TemplateHasMediaFiles(m_strTemplateFolder)) {
        MessageBox(LangText(L"IDS_UPLOADQS_FORMAT_WARN"), LangText(L"IDS_PRODUCT_NAME"), MB_ICONINFORMATION);
        EndDialog(IDCANCEL);
        return FALSE;
    }
    const BOOL result = CGBaseDlg::OnInitDialog();
    SetWindowText(LangText(L"IDS_UPLOAD_WINDOW_TITLE"));
    // The buttons come before the pages, so their pointers are set by the time a page's
    // OnEnterPage or OnStartPage runs.
    SetupButtons();
    CreatePages();
    if (m_pPreviousButton) m_pPreviousButton->EnableWindow(FALSE);
    if (CUploadWizardPage* page = CurrentPage()) {
        ShowPage(m_nCurrentPage, SW_SHOW);
        page->OnEnterPage();
        page->OnStartPage();
    }
    if (m_pHomeButton) m_pHomeButton->ShowWindow(SW_HIDE);
    return result;
}

void CUploadWizardSheet::SetupButtons() {
    m_pPreviousButton = DYNAMIC_DOWNCAST(CGButton, GetDlgItem(IDC_UPLOAD_BTN_PREVIOUS));
    m_pNextButton = DYNAMIC_DOWNCAST(CGButton, GetDlgItem(IDC_UPLOAD_BTN_NEXT));
    m_pCancelButton = DYNAMIC_DOWNCAST(CGButton, GetDlgItem(IDC_UPLOAD_BTN_CANCEL));
    m_pHomeButton = DYNAMIC_DOWNCAST(CGButton, GetDlgItem(IDC_UPLOAD_BTN_HOME));

    // 9-point "Segoe UI" unless the UI font setting says otherwise. The buttons copy the font;
    // it goes when this returns.
    CFont font;
    CFont* pFont = CreateControlFont(font) ? &font : nullptr;
    const TEXT_COLOR colors = upload_wizard::ButtonColours();
    const struct {
        CGButton* button;
        LPCWSTR text;
        LPCWSTR tooltip;
    } buttons[] = {
        {m_pPreviousButton, L"IDS_PREVIOUS", L"IDS_TOOLTIP_PREVIOUS"},
        {m_pNextButton, L"IDS_NEXT", L"IDS_TOOLTIP_NEXT"},
        {m_pCancelButton, L"IDS_CANCEL", L"IDS_TOOLTIP_CANCEL"},
        {m_pHomeButton, L"IDS_HOME", L"IDC_TOOLTIP_UPLOADING_BACK"},
    };
    for (const auto& entry : buttons) {
        if (!entry.button) continue;
        if (pFont) entry.button->SetFont(pFont);
        entry.button->SetTextColor(colors);
        entry.button->SetWindowText(LangText(entry.text));
        entry.button->SetTooltip(LangText(entry.tooltip));
    }
}

std::unique_ptr<CUploadWizardPage> MakeUploadWizardPage(int index, CUploadWizardSheet* sheet, CSkinplan* parentLayout,
                                                        LPCWSTR skinFolder, LPCWSTR resourceHeader) {
    switch (index) {
        case 0: return std::make_unique<CUploadWizardLogin>(sheet, parentLayout, skinFolder, resourceHeader);
        case 1: return std::make_unique<CUploadWizardTemplate>(sheet, parentLayout, skinFolder, resourceHeader);
        case 2: return std::make_unique<CUploadWizardCopyright>(sheet, parentLayout, skinFolder, resourceHeader);
        case 3: return std::make_unique<CUploadWizardUploading>(sheet, parentLayout, skinFolder, resourceHeader);
        case 4: return std::make_unique<CUploadWizardFinished>(sheet, parentLayout, skinFolder, resourceHeader);
        default: return nullptr;
    }
}

// Takes effect for sheets opened afterwards, as a sheet makes its pages once, in OnInitDialog.
void CUploadWizardSheet::SetPageMaker(UploadWizardPageMaker maker) {
    g_pageMaker = maker ? maker : &MakeUploadWizardPage;
}

void CUploadWizardSheet::CreatePages() {
    for (int index = 0; index < kPageCount; ++index) {
        std::unique_ptr<CUploadWizardPage> page =
            g_pageMaker(index, this, m_pParentLayoutOfPages, m_strSkinFolder, m_strResourceHeader);
        // A page that cannot be made is dropped and those after it move up one place, so m_pages
        // has no null entries and its size gives the last index.
        if (!page || !page->Create(page->GetTemplateId(), this)) continue;
        CRect view;
        if (CSkinplan* own = page->GetLayout(); own && SUCCEEDED(own->GetViewRect(view))) page->MoveWindow(&view, TRUE);
        page->ShowWindow(SW_HIDE);
        m_pages.push_back(std::move(page));
    }
}

// Outside the range, and after OnDestroy has emptied the list, the answer is null; callers test
// for that.
CUploadWizardPage* CUploadWizardSheet::GetPage(int index) const {
    return index >= 0 && index < static_cast<int>(m_pages.size()) ? m_pages[index].get() : nullptr;
}

CUploadWizardPage* CUploadWizardSheet::CurrentPage() const { return GetPage(m_nCurrentPage); }

void CUploadWizardSheet::ShowPage(int index, int nCmdShow) {
    if (CUploadWizardPage* page = GetPage(index)) page->ShowWindow(nCmdShow);
}

BOOL CUploadWizardSheet::PreTranslateMessage(MSG* pMsg) {
    // Enter anywhere in the wizard: Next, posted, so it runs after the key has gone its way.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN && m_hWnd &&
        (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd)))
        PostMessage(WM_COMMAND, MAKEWPARAM(IDC_UPLOAD_BTN_NEXT, BN_CLICKED), 0);
    return CGBaseDlg::PreTranslateMessage(pMsg);
}

// The order is fixed: validate, adjust the buttons, leave, hide, move the index, show, enter,
// start. A page that refuses in OnValidate stops it before the sheet has changed anything.
void CUploadWizardSheet::OnNext() {
    // Enter is posted as a click even while the button is disabled, so the state is tested here.
    if (!m_pNextButton || !m_pNextButton->IsWindowEnabled()) return;
    const int last = static_cast<int>(m_pages.size()) - 1;
    if (m_nCurrentPage >= last) {
        EndDialog(0);
        return;
    }
    CUploadWizardPage* page = CurrentPage();
    if (!page || !page->OnValidate(FALSE)) return;
    // With five pages last is 4: Next on page 3 swaps Next and Cancel for Home, the button that
    // ends the wizard with IDOK.
    if (m_nCurrentPage + 1 == last) {
        m_pNextButton->ShowWindow(SW_HIDE);
        if (m_pHomeButton) m_pHomeButton->ShowWindow(SW_SHOW);
        if (m_pCancelButton) m_pCancelButton->ShowWindow(SW_HIDE);
    }
    page->OnLeavePage();
    page->ShowWindow(SW_HIDE);
    ++m_nCurrentPage;
    if (CUploadWizardPage* next = CurrentPage()) {
        next->ShowWindow(SW_SHOW);
        next->OnEnterPage();
        next->OnStartPage();
    }
}

void CUploadWizardSheet::OnPrevious() {
    if (m_nCurrentPage <= 0) {
        EndDialog(0);
        return;
    }
    if (m_pNextButton) m_pNextButton->ShowWindow(SW_SHOW);
    if (m_pHomeButton) m_pHomeButton->ShowWindow(SW_HIDE);
    CUploadWizardPage* page = CurrentPage();
    if (page) {
        page->OnValidate(TRUE);
        page->OnLeavePage();
    }
    // Enabled before the earlier page is entered, so that its OnEnterPage can still disable it.
    if (m_pNextButton) m_pNextButton->EnableWindow(TRUE);
    if (page) page->ShowWindow(SW_HIDE);
    --m_nCurrentPage;
    if (CUploadWizardPage* previous = CurrentPage()) {
        previous->ShowWindow(SW_SHOW);
        previous->OnEnterPage();
    }
    if (m_nCurrentPage == 0 && m_pPreviousButton) m_pPreviousButton->EnableWindow(FALSE);
}

// The close box comes here too through OnClose, so a disabled Cancel also keeps the window from
// being closed that way.
void CUploadWizardSheet::OnCancelButton() {
    if (!m_pCancelButton || !m_pCancelButton->IsWindowEnabled()) return;
    CUploadWizardPage* page = CurrentPage();
    if (page && !page->OnLeavePage()) return;
    EndDialog(IDCANCEL);
}

void CUploadWizardSheet::OnHome() {
    // The page is told that it is left, but unlike with Cancel its answer cannot keep the wizard
    // open.
    if (CUploadWizardPage* page = CurrentPage()) page->OnLeavePage();
    EndDialog(IDOK);
}

// The window's close box and Alt+F4 follow the Cancel rule; the default would end the dialog.
void CUploadWizardSheet::OnClose() { OnCancelButton(); }

void CUploadWizardSheet::OnDestroy() {
    // The page windows go first, then the page objects, so no window outlives the object that
    // handles its messages. With the list empty and the button pointers null, a late call finds
    // nothing to act on.
    for (std::unique_ptr<CUploadWizardPage>& page : m_pages)
        if (page->GetSafeHwnd()) page->DestroyWindow();
    m_pages.clear();
    m_pPreviousButton = m_pNextButton = m_pCancelButton = m_pHomeButton = nullptr;
    CGBaseDlg::OnDestroy();
}

LRESULT CUploadWizardSheet::OnMinimisedMessage(WPARAM wParam, LPARAM lParam) {
    if (::IsIconic(m_hWnd)) return 0;
    return DefWindowProc(0x471, wParam, lParam);
}

// Returns when the wizard has ended; the sheet is a local, so its destructor then removes the
// packing output.
INT_PTR CUploadWizardSheet::RunStandAlone() {
    CUploadWizardSheet sheet(kStandAloneDialogId, nullptr, nullptr, nullptr, nullptr, nullptr);
    return sheet.DoModal();
}

UINT __cdecl CUploadWizardSheet::FadeThreadProc(LPVOID param) {
    auto* sheet = static_cast<CUploadWizardSheet*>(param);
    // The handle and the direction are read once at the start, and the sheet must exist until
    // then. Afterwards the thread uses the handle alone, so the object may go meanwhile.
    const HWND window = sheet ? sheet->GetSafeHwnd() : nullptr;
    if (!window) return 0;
    ::SetThreadPriority(::GetCurrentThread(), ::GetThreadPriority(::GetCurrentThread()) - 1);
    const BOOL fadeIn = sheet->m_bFadeIn;
    // The thread only paces the fade; the sheet's own thread changes its window.
    for (int step = 1; step <= kFadeSteps; ++step) {
        // A fade in runs 10, 20 and so on to 100 percent, a fade out 90 down to 0. Step 1 of a
        // fade in posts 255 * 10 / 100 = 25.
        const int percent = fadeIn ? step * 10 : 100 - step * 10;
        // Fails once the window is gone, which ends the thread early.
        if (!::PostMessageW(window, kMsgFadeStep, static_cast<WPARAM>(255 * percent / 100), 0)) return 0;
        ::Sleep(kFadeStepMs);
    }
    ::PostMessageW(window, kMsgFadeStep, 0, 1);
    return 0;
}

LRESULT CUploadWizardSheet::OnFadeStep(WPARAM alpha, LPARAM done) {
    // The last message carries alpha 0 with done 1, so that alpha is not applied; the layered
    // style is taken off instead.
    if (done)
        ModifyStyleEx(WS_EX_LAYERED, 0);
    else
        ::SetLayeredWindowAttributes(m_hWnd, 0, static_cast<BYTE>(alpha), LWA_ALPHA);
    return 0;
}

void CUploadWizardSheet::SnapshotWindow() {
    if (!m_hWnd) return;
    CRect rect;
    GetClientRect(&rect);
    rf::WindowDC window(m_hWnd);
    rf::WindowDC screen(nullptr);
    if (!window || !screen) return;
    rf::UniqueMemDC memory(::CreateCompatibleDC(window.get()));
    rf::UniqueBitmap picture(::CreateCompatibleBitmap(window.get(), rect.Width(), rect.Height()));
    if (!memory || !picture) return;
    // Declared after the bitmap, so it is undone first: a bitmap still selected into a DC cannot
    // be deleted.
    rf::SelectedObject selected(memory.get(), picture.get());
    ::BitBlt(memory.get(), 0, 0, rect.Width(), rect.Height(), window.get(), 0, 0, SRCCOPY);
    ::BitBlt(screen.get(), 0, 0, rect.Width(), rect.Height(), memory.get(), 0, 0, SRCCOPY);
}
