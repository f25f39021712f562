// The menu designer run from the menu page: "Layoutloom.ini", the designer host DLL run modally,
// the reload of what it saved and the filing of its files under the custom topic.
#include "panels/menu/MenuPanel.h"

#include "panels/menu/MtItem.h"
#include "panels/menu/MenuTemplateItem.h"

#include "core/DebugTrace.h"
#include "core/FileFilters.h"
#include "core/FolderTree.h"
#include "core/InterOpFile.h"
#include "core/LangStringTable.h"
#include "core/Langshift.h"
#include "core/Paths.h"
#include "core/SettingsKey.h"
#include "core/SystemInfo.h"
#include "platform/base/Result.h"
#include "platform/base/Unique.h"
#include "platform/gadgetry/FadeWnd.h"
#include "project/Cinebay.h"
#include "project/DiscSettings.h"
#include "project/EngineRecords.h"

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr wchar_t kThumbPrefix[] = L"PLOT_DECK_LL";
constexpr int kBmpFormat = 6;
// Durations are counted in 100-ns units, so one second is 10,000,000 of them.
constexpr LONGLONG kSecond = 10000000;
constexpr int kMinMenuSeconds = 15;
// Real chapter menus use numbers of their own, passed on as the menu number; these two negative
// values stand for the menus above them and are tested first in ButtonThumbnail.
constexpr LONGLONG kRootMenu = -1;
constexpr LONGLONG kTitlesMenu = -2;
// Equals the length of m_customisedPages, so a page index tested against it (0 to 98) can be used
// as a subscript there.
constexpr int kMaxPages = 99;

// The InterOp keys the interop file passes on as they stand.
CString InterOp(LPCWSTR key) {
    // Starts empty, so without the interop file the result is an empty string and the key is still
    // written, with nothing after its equals sign.
    WCHAR value[MAX_PATH] = L"";
    if (g_pInterOpFile) g_pInterOpFile->GetValue(key, value, MAX_PATH);
    return value;
}

// Returns the folder with whatever ending `sub` has; callers append names straight to it, so `sub`
// must end in a backslash. Empty when the shell names no documents folder, and then nothing is
// created.
CString DocumentsSubfolder(LPCWSTR sub) {
    WCHAR documents[MAX_PATH] = L"";
    if (!::SHGetSpecialFolderPathW(nullptr, documents, CSIDL_PERSONAL, FALSE) || !documents[0]) return CString();
    CString folder = AddBackslash(documents) + sub;
    EnsureFolderExists(folder);
    return folder;
}

// The break comes before the key, not after the value, so the text never ends in a break and
// blocks built elsewhere, such as those of BuildThumbnailKeys, can simply be appended.
void Line(CString* text, LPCWSTR key, LPCWSTR value) {
    *text += L'\n';
    *text += key;
    *text += L'=';
    *text += value;
}

}  // namespace

// ---- The interop file ----

BOOL CMenuPanel::IsClearableWorkFolder(LPCWSTR folder) {
    // A failed lookup of the application data folder does not refuse by itself; the temporary
    // folder is still tried. WriteLayoutloomInterop asks this before it empties the work folder,
    // and ReloadCustomTemplate before it deletes an in-place folder.
    WCHAR appData[MAX_PATH] = L"";
    if (::SHGetSpecialFolderPathW(nullptr, appData, CSIDL_APPDATA, FALSE) && IsPathBelowFolder(folder, appData))
        return TRUE;
    CString temp;
    GetTempDir(&temp);
    return !temp.IsEmpty() && IsPathBelowFolder(folder, temp);
}

// Finds the picture behind one button. `index` counts across all pages of the menu, not within the
// current page. Null when the interface needed for that kind of button is absent.
HBITMAP CMenuPanel::ButtonThumbnail(LONGLONG menu, LONG index) {
    LONGLONG position = 0;
    if (menu == kRootMenu || menu == kTitlesMenu) {
        if (!m_pTitleList) return nullptr;
        // The root menu shows the first title's picture on whichever button is asked for; on the
        // titles menu the button index is the title index.
        const LONG title = menu == kRootMenu ? 0 : index;
        const LONG kind = m_pTitleList->GetTitleKind(title);
        const LONG handle = menu == kRootMenu ? 0 : m_pTitleList->GetTitle(title, kind);
        // Kind 0 is looked up in the media list; any other kind is treated as a slide show on the
        // timeline.
        if (kind == 0) return m_pMediaList ? m_pMediaList->GetItemInfo(handle, &position) : nullptr;
        return m_pTimeline ? m_pTimeline->GetSlideShowThumbnail(handle) : nullptr;
    }
    return m_pChapterList ? m_pChapterList->GetChapterThumbnail(static_cast<LONG>(menu), index, &position) : nullptr;
}

// Builds one block of five lines per button of the current page and leaves the picture files in
// m_thumbnailFiles. They have to outlive this call because the designer reads them by path, so
// whoever ends the run must call DeleteThumbnailFiles.
CString CMenuPanel::BuildThumbnailKeys() {
    CString text;
    DeleteThumbnailFiles();
    LONGLONG menu = 0, page = 0;
    // Without a readable current page there are no buttons to describe; the empty text leaves the
    // rest of the interop file usable.
    if (!m_pMenuAuthoring || FAILED(m_pMenuAuthoring->GetCurrentPage(&menu, &page)) || page < 0) return text;
    MenuPageInfo info;
    m_pMenuAuthoring->GetPageInfo(menu, page, &info, 0);
    const LONGLONG buttons = info.llItemCount;
    // Buttons are numbered through the whole menu, so the items on the pages before this one are
    // added up. With 6 and 4 items on pages 0 and 1, the first button of page 2 has index 10.
    // Negative counts are ignored so that they cannot pull the index back.
    LONGLONG first = 0;
    for (LONGLONG p = 0; p < page && p < kMaxPages; ++p) {
        MenuPageInfo before;
        m_pMenuAuthoring->GetPageInfo(menu, p, &before, 0);
        if (before.llItemCount > 0) first += before.llItemCount;
    }
    const CString video = GetVideoFormatFilter(), image = GetImageFormatFilter(), audio = GetAudioFormatFilter(),
                  all = GetAllFormatFilter();
    // A page holds at most 99 buttons whatever the engine says.
    for (LONGLONG i = 0; i < buttons && i < 99; ++i) {
        WCHAR file[MAX_PATH] = L"";
        CString value;
        if (CreateTempFileName(kThumbPrefix, 0, file)) {
            HBITMAP bitmap = ButtonThumbnail(menu, static_cast<LONG>(first + i));
            if (bitmap) {
                // The memory DC serves only to derive a palette for the save. The path becomes the
                // key's value only after a save with status 0, so the file never names a picture
                // that failed to be written.
                rf::UniqueMemDC screen(::CreateCompatibleDC(nullptr));
                if (screen && SaveBitmapAsImage(screen.get(), bitmap, file, kBmpFormat) == 0) value = file;
            }
            // Listed even when no picture was saved, so that the temporary name is cleaned up in
            // either case.
            m_thumbnailFiles.push_back(file);
        }
        // Written for a button without a picture too, with an empty value. The keys repeat from
        // button to button and only their order tells which button a block belongs to, so skipping
        // one would shift all that follow.
        Line(&text, L"ChapterThumb", value);
        Line(&text, L"VideoFormatFilter", video);
        Line(&text, L"ImageFormatFilter", image);
        Line(&text, L"AudioFormatFilter", audio);
        Line(&text, L"AllFormatFilter", all);
    }
    return text;
}

// Gathers what the designer needs in a fixed order: interop path, emptied work folder, template
// files, then the text. The path is set first, so it is kept even when a later step answers FALSE.
BOOL CMenuPanel::WriteLayoutloomInterop(BOOL newMenu) {
    m_strInteropPath.Empty();
    WCHAR userData[MAX_PATH] = L"";
    if (GetUserAppDataFolder(userData)) {
        EnsureFolderExists(userData);
        m_strInteropPath = AddBackslash(userData) + kLayoutloomInteropName;
    }

    // Mend: the work folder is emptied only where the module's own scratch lives.
    const CString work = InterOp(L"MenuFolder");
    if (!IsClearableWorkFolder(work)) {
        DebugTraceW(L"CreateDisc-> menu folder refused: %s", static_cast<LPCWSTR>(work));
        return FALSE;
    }
    const CString workFolder = AddBackslash(work);
    // Has to come before SaveTemplateToFolder, which writes into this same folder; clearing later
    // would remove the template just saved, and not clearing would mix it with an earlier run's
    // files.
    DeleteFolderContents(workFolder, TRUE);
    EnsureFolderExists(workFolder);
    DebugTraceW(L"CreateDisc-> CD save inplace to MD: %s", static_cast<LPCWSTR>(workFolder));

    CString menuFolder;
    if (newMenu) {
        // A new menu starts from the template in the program folder, which is only read from here;
        // the work folder stays empty for it.
        menuFolder = GetHostProgramFolder() + L"Template\\New\\";
        if (!IsExistingFolder(menuFolder)) return FALSE;
    } else {
        // Category -1 means the all-templates list, so m_nDesignerTemplate is an index into that
        // list.
        if (!m_pTemplateLibrary || FAILED(m_pTemplateLibrary->SaveTemplateToFolder(-1, m_nDesignerTemplate, workFolder)))
            return FALSE;
        menuFolder = workFolder;
    }
    if (m_strInteropPath.IsEmpty()) return FALSE;

    LONGLONG duration = 0;
    if (!newMenu && m_pTemplateLibrary) {
        MenuPageTemplateInfo info;
        if (SUCCEEDED(m_pTemplateLibrary->GetTemplateInfo(&info, m_nCurrentCategory, m_nDesignerTemplate, 0, 0)))
            duration = info.llMotionDuration;
    }
    // Reached with zero for a new menu, or when the template gives no duration. The user's option
    // then applies, but not below 15 seconds: an option of 10 becomes 15 and is written as
    // 150000000.
    if (duration <= 0) {
        int seconds = GetIntOption(kSettingMotionMenuDuration);
        if (seconds < kMinMenuSeconds) seconds = kMinMenuSeconds;
        duration = static_cast<LONGLONG>(seconds) * kSecond;
    }
    const DiscSettings* disc = m_pCinebay ? m_pCinebay->GetDiscSettings() : nullptr;
    WCHAR durationText[32];
    swprintf_s(durationText, L"%lld", duration);

    CString text(kLayoutloomHeader);
    text.Delete(text.GetLength() - 1);  // Line() puts each break before its key
    Line(&text, L"MenuFolder", menuFolder);
    for (LPCWSTR key : {L"CustomFolder", L"CustomFolder2", L"KTACacheImageFilePath"}) Line(&text, key, InterOp(key));
    Line(&text, L"Category", L"");
    Line(&text, L"TemplateIndex", L"2");
    Line(&text, L"LayoutIndex", L"1");
    Line(&text, L"TemplateMode", L"1");
    Line(&text, L"IsPreset", L"0");
    // Without disc settings the answer is "0", the same as for any aspect value other than 1.
    Line(&text, L"AspectRatio", disc && disc->aspect == 1 ? L"1" : L"0");
    Line(&text, L"InplaceEdit", L"1");
    Line(&text, L"MenuDuration", durationText);
    Line(&text, L"Language", InterOp(L"Language"));
    Line(&text, L"LayoutloomMUIRC", InterOp(L"LayoutloomMUIRC"));
    // Reduced to the two values "1" and "0"; an empty or unreadable setting converts to 0 and is
    // written as "0".
    Line(&text, L"FrameRate", _wtoi(InterOp(L"FrameRate")) == 1 ? L"1" : L"0");
    for (LPCWSTR key : {L"PlugInHostPath", L"DSPAccessLevel", L"PlugInFolder", L"TemplatePath", L"CharPresetFolder"})
        Line(&text, key, InterOp(key));
    Line(&text, L"CharCustomFolder", DocumentsSubfolder(L"Veltrane\\Custom Menus\\2.5\\") + L"CharTemplate");
    for (LPCWSTR key : {L"MenuTemplateIOPath", L"ROIMotionPath", L"SundrydlgPath", L"QVDCRawWrapperPath"})
        Line(&text, key, InterOp(key));
    Line(&text, L"MediaObjectGUID", L"877798C730B143a0A87D5754112DB079");
    Line(&text, L"MediaOBJXGUID", L"21AFBF7F5BE04e3cA6A2E631635E584E");
    Line(&text, L"MOModeInfoGUID", L"5137324D53C44e2aA87F44C9610A0455");
    Line(&text, L"ModifyMessageID", L"10528");
    Line(&text, L"CancelMessageID", L"10529");
    Line(&text, L"ModifyAllMessageID", L"10531");
    Line(&text, L"LayoutloomID", L"10530");
    Line(&text, L"CustomMenuNameString", InterOp(L"CustomMenuNameString"));
    // Bit 2 of the menu flags decides: flags of 5 give TRUE, flags of 3 give FALSE, and a missing
    // authoring interface counts as no flags.
    const ULONGLONG flags = m_pMenuAuthoring ? m_pMenuAuthoring->GetMenuFlags() : 0;
    Line(&text, L"EnableThumbnailIndex", (flags & 4) ? L"TRUE" : L"FALSE");
    // Comes last because its keys repeat per button, and because it creates files on disk that
    // each later failure must remove.
    text += BuildThumbnailKeys();

    rf::UniqueHandle file(::CreateFileW(m_strInteropPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    // The thumbnails exist by now but no designer run will follow to delete them, so they go here.
    if (!file) {
        DeleteThumbnailFiles();
        return FALSE;
    }
    // The byte order mark of little-endian UTF-16, which is how a wide string lies in memory on
    // Windows; the text can then be written as it is, without conversion.
    static const BYTE kBom[2] = {0xFF, 0xFE};
    DWORD written = 0;
    // WriteFile counts bytes while GetLength counts characters: 1,000 characters make 2,000 bytes.
    // The terminating null is left out.
    const DWORD bytes = static_cast<DWORD>(text.GetLength()) * sizeof(WCHAR);
    ::WriteFile(file.get(), kBom, sizeof(kBom), &written, nullptr);
    ::WriteFile(file.get(), static_cast<LPCWSTR>(text), bytes, &written, nullptr);
    return TRUE;
}

// May be called at any time and repeatedly: the list is emptied, so a second call does nothing,
// and a file already gone is ignored.
void CMenuPanel::DeleteThumbnailFiles() {
    for (const CString& path : m_thumbnailFiles) ::DeleteFileW(path);
    m_thumbnailFiles.clear();
}

// ---- The run ----

BOOL CALLBACK CMenuPanel::OnLayoutloomFilePath(LPCWSTR filePath, void* context) {
    // Runs while the designer is open, with the page as `context`. It only collects; the tiles are
    // dealt with later by FileDesignerTemplates. A null path adds an empty entry, which is skipped
    // there, and a long one is cut to MAX_PATH - 1 characters.
    if (!context) return FALSE;
    static_cast<CMenuPanel*>(context)->m_designerFiles.Add(
        filePath ? CString(filePath, static_cast<int>(wcsnlen(filePath, MAX_PATH - 1))) : CString());
    return TRUE;
}

// Expects the file that WriteLayoutloomInterop made. Every way out before the designer opens
// deletes the thumbnails, and every way out after the directory change restores the old current
// directory.
BOOL CMenuPanel::LaunchLayoutloom(LPCWSTR interopPath, BOOL newMenu) {
    WCHAR savedDir[MAX_PATH] = L"";
    ::GetCurrentDirectoryW(MAX_PATH, savedDir);

    // The host DLL is looked for below the program folder first and below the working folder
    // second; only when both lack it is the user told.
    CString runtime = GetHostProgramFolder() + kLayoutloomRuntimeFolder;
    if (!IsExistingFile(runtime + kLayoutloomHostDll)) {
        WCHAR working[MAX_PATH] = L"";
        rf::CopyBounded(working, MAX_PATH, GetHostProgramFolder());
        GetWorkingFolder(working, MAX_PATH);
        runtime = AddBackslash(working) + kLayoutloomRuntimeFolder;
        if (!IsExistingFile(runtime + kLayoutloomHostDll)) {
            DeleteThumbnailFiles();
            ShowMessage(L"IDS_CREATEDISC_ERR_NO_LLHDLL", L"IDS_MSG_CAPTION_ERROR", MB_OK);
            return FALSE;
        }
    }

    ::SetCurrentDirectoryW(runtime);
    rf::UniqueModule dll(::LoadLibraryW(runtime + kLayoutloomHostDll));
    auto getHost = dll ? reinterpret_cast<GetLayoutloomHostFn>(::GetProcAddress(dll.get(), "GetLayoutloomHost")) : nullptr;
    auto releaseHost =
        dll ? reinterpret_cast<ReleaseLayoutloomHostFn>(::GetProcAddress(dll.get(), "ReleaseLayoutloomHost")) : nullptr;
    // Both exports are required before a host is requested, since one obtained without the release
    // function could not be given back.
    ILayoutloomHost* host = getHost && releaseHost ? getHost(runtime) : nullptr;
    if (!host) {
        DeleteThumbnailFiles();
        dll.reset();
        ::SetCurrentDirectoryW(savedDir);
        return FALSE;
    }

    std::unique_ptr<CFadeWnd> dimmer;
    if (GetOSVersionClass() < 10) dimmer = std::make_unique<CFadeWnd>(GetAppMainWnd(), RGB(0x7F, 0x7F, 0x7F), 0);
    if (newMenu) host->SetNewMenu(1);
    // Paired with the call with 1 after the run; the host is told of the start and the end of the
    // modal run, so no return may be placed between them.
    if (m_pCinebay) m_pCinebay->NotifyHost(kHostEventExternalModalRun, 0, 0);
    host->SetFileCallback(&CMenuPanel::OnLayoutloomFilePath, this);
    LayoutloomResult result = {};
    int answer = 0;
    answer = host->DoModal(m_hWnd, dimmer && dimmer->GetSafeHwnd() ? dimmer->GetSafeHwnd() : nullptr, interopPath,
                           &result);
    // Mend: the thumbnails are the run's; they go once the designer returned.
    DeleteThumbnailFiles();
    // The dimming window must go before the host is notified of the end, and it exists only on
    // system versions below class 10.
    if (dimmer && dimmer->GetSafeHwnd()) dimmer->DestroyWindow();
    dimmer.reset();
    if (m_pCinebay) m_pCinebay->NotifyHost(kHostEventExternalModalRun, 1, 0);
    // The host object's code lives in the DLL, so it is released first and the DLL unloaded after
    // it.
    releaseHost(host);
    dll.reset();
    ::SetCurrentDirectoryW(savedDir);
    // The path was filled in by the DLL; ending the buffer here keeps the string functions in
    // ReloadCustomTemplate within it.
    result.path[MAX_PATH - 1] = L'\0';

    // Only answer 1 takes over the result. The filing below runs for any answer, because files may
    // have been reported through the callback in either case.
    if (answer == 1) ReloadCustomTemplate(result);

    // FileDesignerTemplates compares against the tiles of the view, so the grid is refilled before
    // it runs.
    FillTemplateList(kFillGrid);
    if (!m_pMenuView) return FALSE;
    auto topic = std::make_unique<CMtItem>();
    topic->SetText(0, m_strCustomTemplates);
    // The view owns the item only when AddTopic accepts it. A refused item is freed by the
    // unique_ptr, which is why the topic is then searched by name instead of using this pointer.
    if (m_pMenuView->AddTopic(topic.get())) topic.release();
    CMtItem* custom = nullptr;
    for (int row = 0; row < m_pMenuView->GetTopicCount() && !custom; ++row) {
        CMtItem* item = m_pMenuView->GetTopicItem(row);
        WCHAR name[CMtItem::kTextChars] = L"";
        if (item) item->GetText(0, name);
        if (item && m_strCustomTemplates.CompareNoCase(name) == 0) custom = item;
    }
    if (!custom) return FALSE;
    FileDesignerTemplates(custom);
    m_designerFiles.RemoveAll();
    m_pMenuView->SelectTopic(-1);
    return TRUE;
}

void CMenuPanel::FileDesignerTemplates(CMtItem* topic) {
    // Mend: a file goes to the tile whose key is that file, or whose key's folder is the saved
    // folder; a key merely containing the path would file a longer neighbour's name.
    for (INT_PTR f = 0; f < m_designerFiles.GetSize(); ++f) {
        const CString& path = m_designerFiles[f];
        if (path.IsEmpty()) continue;
        // For a saved file "C:\Menus\Blue\one.dat" the folder is "C:\Menus\Blue": a tile with the
        // key "C:\Menus\Blue\two.dat" matches, one with "C:\Menus\Blue2\one.dat" does not.
        const CString savedFolder = RemoveBackslash(GetParentFolder(path));
        for (int tile = 0; tile < m_pMenuView->GetTemplateCount(); ++tile) {
            CMenuTemplateItem* item = m_pMenuView->GetTemplateItem(tile);
            const LPCWSTR key = item ? item->GetTextPtr(1) : L"";
            if (!key[0]) continue;
            if (path.CompareNoCase(key) == 0 || savedFolder.CompareNoCase(RemoveBackslash(GetParentFolder(key))) == 0) {
                // Guards against listing a template twice when several reported files lie in one
                // folder. The search stops at the first matching tile even if its key was already
                // there.
                if (!topic->HasTemplateKey(key)) {
                    topic->AddTemplateKey(key);
                    m_pMenuView->AddToAllTemplates(key);
                }
                break;
            }
        }
    }
}

// ---- After the run ----

void CMenuPanel::GetCustomMenusFolder(LPWSTR out) {
    const CString folder = DocumentsSubfolder(L"Veltrane\\Custom Menus\\3.0\\");
    // `out` is left as it was on failure, so callers must set it to an empty string beforehand to
    // recognise that case.
    if (!folder.IsEmpty()) rf::CopyBounded(out, MAX_PATH, folder);
}

// Where the result lies and which message id it carries decide what happens: a menu in the custom
// folder is a saved template, anything else an in-place edit to load into the project. A cancel
// outside the custom folder changes nothing on the page.
void CMenuPanel::ReloadCustomTemplate(const LayoutloomResult& result) {
    if (!m_pEngine || !m_pMenuAuthoring) return;
    if (result.saved) {
        m_pEngine->FileListChanged();
        if (m_pTemplateLibrary)
            for (LONG c = 0, n = m_pTemplateLibrary->GetCategoryCount(); c < n; ++c) {
                // Categories are refreshed only after a modify, and only those whose first
                // template carries a nonzero flag.
                LONG flag = 0;
                if (SUCCEEDED(m_pTemplateLibrary->GetTemplateFlag(c, 0, &flag)) && flag &&
                    result.messageId == kLayoutloomModify)
                    m_pTemplateLibrary->RefreshCategory(c);
            }
    }
    WCHAR customFolder[MAX_PATH] = L"";
    GetCustomMenusFolder(customFolder);
    const bool inCustom = customFolder[0] && IsPathBelowFolder(result.path, customFolder);
    // Ends the in-place edit: the last indexes return to -1 and the folder is forgotten in every
    // case, but its contents are deleted only if it is the work folder or lies below it.
    auto forgetInplace = [this] {
        m_lastDesignerIndex[0] = m_lastDesignerIndex[1] = -1;
        // Mend: only a folder inside the designer's work folder is ever deleted.
        const CString work = InterOp(L"MenuFolder");
        if (!m_strInplaceFolder.IsEmpty() && IsClearableWorkFolder(work) &&
            (IsPathBelowFolder(m_strInplaceFolder, work) ||
             RemoveBackslash(m_strInplaceFolder).CompareNoCase(RemoveBackslash(work)) == 0))
            DeleteFolderContents(m_strInplaceFolder, TRUE);
        m_strInplaceFolder.Empty();
    };

    if (result.messageId == kLayoutloomCancel) {
        // A cancel can still follow a save: the user stored a new custom menu and then closed the
        // designer, so the new template is selected on the page.
        if (inCustom) {
            DebugTraceW(L"CreateDisc-> Reload newly saved custom template");
            SelectSavedCustomTemplate();
            ReportChange();
            forgetInplace();
        }
    } else if (inCustom) {
        // Nothing is loaded into the page here; the edit now lives as a custom template, so the
        // in-place copy is dropped.
        forgetInplace();
        ReportChange();
    } else {
        HCURSOR old = ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
        DebugTraceW(L"CreateDisc-> load inplace edit folder from %s", result.path);
        const BOOL allPages = result.messageId == kLayoutloomModifyAll;
        // A page with a nonzero flag loads template and layout 0; otherwise the indexes chosen in
        // the designer are used.
        if (GetCurrentPageFlag())
            m_pMenuAuthoring->LoadTemplateFolder(result.path, 0, 0, allPages);
        else
            m_pMenuAuthoring->LoadTemplateFolder(result.path, result.templateIndex, result.layoutIndex, allPages);
        m_pMenuAuthoring->SetCurrentPage(-1, 0);   // the engine's RefreshMenu
        m_pMenuAuthoring->Apply();
        UpdateMenuSettingText();
        m_pMenuAuthoring->SetMotionState(0);
        m_pMenuAuthoring->SuspendUpdates(1);
        LONGLONG menu = 0, page = -1;
        // The range test protects m_customisedPages. An edit applied to all pages marks none of
        // them individually.
        if (!allPages && SUCCEEDED(m_pMenuAuthoring->GetCurrentPage(&menu, &page)) && page >= 0 && page < kMaxPages)
            m_customisedPages[page] = 1;
        SetMotionDuration(1, 1);
        m_lastDesignerIndex[0] = result.templateIndex;
        m_lastDesignerIndex[1] = result.layoutIndex;
        // Both sides are compared without the trailing backslash, so "C:\Work" and "C:\Work\"
        // count as the same folder; the stored form has the backslash.
        if (RemoveBackslash(result.path).CompareNoCase(RemoveBackslash(m_strInplaceFolder)) != 0)
            m_strInplaceFolder = AddBackslash(result.path);
        ::SetCursor(old);
    }
    if (result.messageId != kLayoutloomCancel) SetMotionDuration(0, 1);
}

// ---- Pictures ----

int CMenuPanel::GetEncoderClsid(LPCWSTR mimeType, CLSID* out) {
    UINT count = 0, size = 0;
    if (Gdiplus::GetImageEncodersSize(&count, &size) != Gdiplus::Ok || count == 0 || size == 0) return -1;
    // `size` is in bytes and exceeds `count` records, because GDI+ puts the strings the records
    // point to behind them; a vector of `count` records would be too small.
    std::vector<BYTE> buffer(size);
    auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    if (Gdiplus::GetImageEncoders(count, size, codecs) != Gdiplus::Ok) return -1;
    for (UINT i = 0; i < count; ++i)
        if (codecs[i].MimeType && wcscmp(codecs[i].MimeType, mimeType) == 0) {
            // Copied out because the records vanish with the buffer on return.
            if (out) *out = codecs[i].Clsid;
            return static_cast<int>(i);
        }
    return -1;
}

int CMenuPanel::SaveBitmapAsImage(HDC dc, HBITMAP bitmap, LPCWSTR path, int format) {
    if (format != kBmpFormat || !bitmap || !path) return Gdiplus::InvalidParameter;
    CLSID encoder;
    if (GetEncoderClsid(L"image/bmp", &encoder) < 0) return Gdiplus::UnknownImageFormat;
    HPALETTE palette = dc ? ::CreateHalftonePalette(dc) : nullptr;
    // Stays the answer when no usable image could be made from the bitmap.
    Gdiplus::Status status = Gdiplus::GenericError;
    {
        // The inner block destroys the image before the palette is deleted; GDI+ requires the
        // palette to outlive a bitmap made from it.
        std::unique_ptr<Gdiplus::Bitmap> image(Gdiplus::Bitmap::FromHBITMAP(bitmap, palette));
        if (image && image->GetLastStatus() == Gdiplus::Ok) status = image->Save(path, &encoder, nullptr);
    }
    if (palette) ::DeleteObject(palette);
    return status;
}
