// Importing video clips as titles: the import-videos button (OnImportVideos) checks the title
// limit and the TV system, asks for files and probes each with the media-information component;
// AddVideoTitles (also the drop handler's) imports them one by one under the progress dialog,
// converting recorded TV first, and the engine reports each clip's progress through
// OnSceneDetectProgress. Everything runs on the UI thread, pumping the queue itself.
#include "panels/import/ImportTitlePanel.h"

#include "panels/import/TitleScroll.h"
#include "panels/main/MainPanel.h"
#include "panels/main/PanelManager.h"

#include "audio/SmartSoundHelper.h"
#include "burn/ProgressDlg.h"

#include "core/FileFilters.h"
#include "core/LangStringTable.h"
#include "core/MediaInfo.h"
#include "core/MessagePump.h"
#include "core/ModuleMessages.h"
#include "core/Paths.h"
#include "core/RecordedTvConverter.h"
#include "core/SafeFormat.h"
#include "core/SystemInfo.h"
#include "platform/base/Com.h"
#include "platform/base/Result.h"
#include "project/Cinebay.h"
#include "project/TitleLimits.h"
#include "res/resource.h"
#include "skin/GFileDialog.h"
#include "skin/SkinFolder.h"

#include <shlwapi.h>

#include <cstring>
#include <new>

namespace {

// The path shown in the dialog's main text.
constexpr int kShownPathChars = 259;
// The engine's event asking for a music file's information (its record: OXUAudioInfoRequest).
constexpr LONG kEventAudioFileInfo = 8;
constexpr LONG kMaxTitlesVcd = 98;
constexpr LONG kMaxTitlesDvd = 99;

// The file's extension with its dot, lower-cased; empty for none, and for a name that ends in a
// dot, so that an empty extension is never found in a filter.
CString LowerExtension(const CString& path) {
    CString extension = ::PathFindExtensionW(path);
    if (extension.GetLength() <= 1) return CString();
    extension.MakeLower();
    return extension;
}

LONG ClampPercent(LONG percent) { return percent < 0 ? 0 : (percent > 100 ? 100 : percent); }

}  // namespace

// ---- The dialogs' texts ----

int CImportTitlePanel::Box(CWnd* owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    return ::MessageBoxW(owner ? owner->GetSafeHwnd() : nullptr, text, caption, type);
}

CString CImportTitlePanel::ImportMainText(const CString& file) {
    return FormatIdsString(LangText(L"IDS_STATIC_TITLE_IMPORT_MAIN"), file.Left(kShownPathChars)).c_str();
}

// ---- The button ----

INT_PTR CImportTitlePanel::AskVideoFiles(std::vector<CString>* paths) {
    const CString filter = GetVideoFormatFilter() + GetAllFormatFilter();
    CGFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST, filter,
                        this);
    const INT_PTR answer = dialog.DoModal();
    if (answer != IDOK) return answer;
    POSITION position = dialog.GetStartPosition();
    while (position) paths->push_back(dialog.GetNextPathName(position));
    return IDOK;
}

void CImportTitlePanel::OnImportVideos() {
    rf::ComPtr<IOXUEngine> engine;
    if (m_pCinebay) m_pCinebay->QueryEngine(&engine);
    if (engine) {
        // VCD, DVD and SVCD count a first-play video as a title before anything else is asked.
        const LONG discType = engine->GetDiscType();
        if (discType == 0 || discType == 1 || discType == 2) {
            rf::ComPtr<IOXUTitleList> titles;
            m_pCinebay->QueryEngine(&titles);
            LONG count = titles ? titles->GetTitleCount() : 0;
            WCHAR firstPlay[MAX_PATH] = L"";
            if (titles && SUCCEEDED(titles->GetFirstPlayFile(firstPlay, MAX_PATH)) &&
                wcsnlen(firstPlay, MAX_PATH) < MAX_PATH && firstPlay[0] && IsExistingFile(firstPlay))
                ++count;
            if (count >= (discType == 1 ? kMaxTitlesDvd : kMaxTitlesVcd)) {
                Box(this, LangText(L"IDS_TITLE_NUM_OVER"), LangText(L"IDS_PRODUCT_NAME"), MB_ICONINFORMATION);
                return;
            }
        }
    }

    LockScope lock;
    rf::ComPtr<IOXUMenuAuthoring> menus;
    rf::ComPtr<IOXUTitleList> titles;
    if (m_pCinebay) {
        m_pCinebay->QueryEngine(&menus);
        m_pCinebay->QueryEngine(&titles);
    }
    if (!engine || !menus || !titles) return;
    if (engine->GetTvSystem() == 2) {
        Box(this, L"Please select the TVSystem value before add video clip.", L"Warning", MB_OK);
        return;
    }
    if (IsTitleLimitReached(titles.get())) {
        Box(this, LangText(L"IDS_TITLE_NUM_OVER"), LangText(L"IDS_PRODUCT_NAME"), MB_ICONINFORMATION);
        return;
    }
    std::vector<CString> chosen;
    if (AskVideoFiles(&chosen) != IDOK) return;
    if (chosen.empty()) {
        Box(this, LangText(L"IDS_FAILDED_GET_PATH"), LangText(L"IDS_MSG_CAPTION_ERROR"), MB_OK);
        return;
    }

    rf::ComPtr<IMediaProbe> probe;
    if (SUCCEEDED(::CoCreateInstance(CLSID_MediaInfo, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IMediaProbe),
                                     probe.put_void())) &&
        probe)
        SetMediaInfoRegistryRoot(probe.get());
    const CString errorCaption = LangText(L"IDS_MSG_CAPTION_ERROR");
    std::vector<CString> accepted;
    for (const CString& path : chosen) {
        if (!probe || FAILED(probe->Open(path, 0, 0, 0))) {
            Box(this, FormatString(L"%s \n%s", LangText(L"IDS_LOADMEDIAFAIL"), path), errorCaption, MB_ICONINFORMATION);
            continue;
        }
        BOOL isProtected = FALSE;
        if (IsRecordingPath(path)) {
            rf::ComPtr<IMediaProbeProtection> protection;
            if (SUCCEEDED(probe->QueryInterface(__uuidof(IMediaProbeProtection), protection.put_void())) && protection)
                isProtected = protection->IsProtected() != 0;
        }
        LONG mediaType = 0;
        probe->GetInfo(kMediaInfoVideoFormat, &mediaType);
        probe->Close();
        if (!IsSupportedMediaType(mediaType) || isProtected) {
            Box(this, FormatString(L"%s \n%s", LangText(L"IDS_IMPORT_FILEFORMAT_ERROR"), path), errorCaption,
                MB_ICONINFORMATION);
            continue;
        }
        accepted.push_back(path);
    }
    probe.reset();

    m_bSingleClip = FALSE;
    menus->SuspendUpdates(0);
    const HRESULT hr = AddVideoTitles(accepted);
    if (m_nTitleCount >= 1 && SUCCEEDED(hr)) UpdateAfterImport(0, 0);
    menus->SuspendUpdates(1);
    if (g_pPanelManager) g_pPanelManager->RoutePostMessage(kMsgRefreshBurnPanel, 0, 0, nullptr);
    if (m_pCinebay) {
        m_pCinebay->NotifyHost(kHostEventTitleCount, m_nTitleCount, 0);
        m_pCinebay->NotifyModified();
    }
}

// ---- The import run ----

int CImportTitlePanel::ShowFramedMessage(CWnd* owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    if (g_pPanelManager) g_pPanelManager->RouteSendMessage(kMsgModalBegin, 1, 0, nullptr);
    if (m_pProgress && m_pProgress->GetSafeHwnd()) m_pProgress->EnableWindow(FALSE);
    const int answer = Box(owner, text, caption, type);
    // The box's loop may have ended the run and its dialog.
    if (m_pProgress && m_pProgress->GetSafeHwnd()) m_pProgress->EnableWindow(TRUE);
    if (g_pPanelManager) g_pPanelManager->RouteSendMessage(kMsgModalEnd, 0, 0, nullptr);
    return answer;
}

void CImportTitlePanel::SetImportTitle(int percent) {
    if (m_pProgress && m_pProgress->GetSafeHwnd())
        m_pProgress->SetWindowText(FormatString(L"%s [%d%%]", m_strCaptionAddVideos, percent));
}

BOOL CImportTitlePanel::PrepareImportDialog(size_t fileCount) {
    m_bSingleClip = FALSE;
    if (!m_pProgress->Create(IDD_PROGRESS, this)) return FALSE;
    m_pProgress->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetImportTitle(0);
    if (fileCount <= 1) {
        // One clip: the engine's progress drives the one bar, and there is nothing to cancel.
        m_pProgress->ShowBar(FALSE, SW_SHOW);
        m_pProgress->ShowBar(TRUE, SW_HIDE);
        m_pProgress->EnableCancel(FALSE);
        m_pProgress->CenterWindow();
        m_bSingleClip = TRUE;
    }
    m_pProgress->SetFocus();
    m_bDone = FALSE;
    m_nCallbackMode = 1;
    return TRUE;
}

HRESULT CImportTitlePanel::ImportRecording(IOXUMediaList* media, const CString& path) {
    WCHAR skin[MAX_PATH] = L"";
    GetSkinFolder(skin);
    std::vector<CString> outputs;
    if (FAILED(ConvertRecording(path, GetParentLayout(), skin, &outputs))) return E_FAIL;
    // A recording of which nothing came in failed: the import-failed message names it.
    HRESULT hr = E_FAIL;
    for (const CString& output : outputs) hr = media->ImportFile(output, 0, 2);
    return hr;
}

HRESULT CImportTitlePanel::ImportVideoFile(IOXUMediaList* media, const CString& path) {
    // A path the engine's buffers would cut is refused rather than imported as another file.
    if (path.GetLength() >= MAX_PATH || !IsExistingFile(path)) return E_FAIL;
    if (!IsRecordingPath(path)) return media->ImportFile(path, 0, 2);
    return ImportRecording(media, path);
}

HRESULT CImportTitlePanel::AddVideoTitles(const std::vector<CString>& paths) {
    rf::ComPtr<IOXUEngine> engine;
    rf::ComPtr<IOXUMediaList> media;
    rf::ComPtr<IOXUTitleList> titles;
    rf::ComPtr<IOXUChapterList> chapters;
    if (m_pCinebay) {
        m_pCinebay->QueryEngine(&engine);
        m_pCinebay->QueryEngine(&media);
        m_pCinebay->QueryEngine(&titles);
        m_pCinebay->QueryEngine(&chapters);
    }
    if (!engine || !media || !titles || !chapters) return E_UNEXPECTED;
    const LONG startCount = titles->GetTitleCount();

    m_pProgress.reset();
    m_pProgress.reset(new (std::nothrow) CProgressDlg(this));
    if (!m_pProgress) return E_OUTOFMEMORY;
    m_nTitleCount = startCount;
    if (!PrepareImportDialog(paths.size())) {
        m_pProgress.reset();
        return E_OUTOFMEMORY;
    }
    media->SetProgressCallback(&CImportTitlePanel::OnSceneDetectProgress, this);

    PumpQueuedMessages();
    CString filter = GetVideoFormatFilter();
    filter.MakeLower();
    if (m_pProgress) m_pProgress->Show(SW_SHOW);

    const CString errorCaption = LangText(L"IDS_MSG_CAPTION_ERROR");
    const CString formatError = LangText(L"IDS_IMPORT_FILEFORMAT_ERROR");
    HRESULT last = S_OK;
    LONG running = m_nTitleCount;
    for (size_t i = 0; i < paths.size() && !m_bDone; ++i) {
        if (IsTitleLimitReached(titles.get())) {
            ShowFramedMessage(this, LangText(L"IDS_TITLE_NUM_OVER"), LangText(L"IDS_PRODUCT_NAME"),
                              MB_ICONINFORMATION);
            break;
        }
        if (!m_pProgress) {
            m_bDone = TRUE;
            m_nCallbackMode = 0;
            break;
        }
        const CString& path = paths[i];
        m_strCurrentFile = path;
        const int percent = static_cast<int>((i + 1) * 100 / paths.size());
        m_pProgress->SetText(ImportMainText(path), FALSE);
        SetImportTitle(percent);
        m_pProgress->SetPos(percent, FALSE);

        // A folder, or a name without an extension, is no video whatever the filter lists.
        const CString extension = LowerExtension(path);
        if (extension.IsEmpty() || filter.Find(extension) < 0 || IsExistingFolder(path)) {
            ShowFramedMessage(GetAppMainWnd(), FormatString(L"%s\n\n%s", path, formatError), errorCaption, MB_OK);
            PumpQueuedMessages();
            continue;
        }
        const HRESULT hr = ImportVideoFile(media.get(), path);
        last = hr;
        if (FAILED(hr)) ShowFramedMessage(this, FormatString(L"%s\n\n%s", path, formatError), errorCaption, MB_OK);
        // Every title the file brought (a recording may give more than one, and one of its
        // outputs may have failed after another came in) joins the list with its first chapter
        // named.
        const CString chapterName = FormatIdsNumber(LangText(L"IDS_INDEXED_CHAPTER_FORMAT"), 1).c_str();
        for (const LONG now = titles->GetTitleCount(); running < now; ++running) {
            const LONG handle = titles->GetTitle(running, 0);
            LONGLONG scratch = 0;
            const HBITMAP thumbnail = media->GetItemInfo(handle, &scratch);
            TitleInfo info;
            titles->GetTitleInfo(running, &info);
            info.wszName[MAX_PATH - 1] = L'\0';
            if (m_pTitleList) m_pTitleList->AddTitle(thumbnail, &info);
            chapters->SetChapterName(handle, 0, chapterName);
        }
        // A Cancel pressed meanwhile reaches the page here and ends the loop.
        PumpQueuedMessages();
    }

    media->SetProgressCallback(nullptr, nullptr);
    m_pProgress.reset();
    m_bDone = TRUE;
    m_nCallbackMode = 0;
    m_nTitleCount = titles->GetTitleCount();
    return m_nTitleCount == startCount ? E_UNEXPECTED : last;
}

// ---- The engine's progress ----

BOOL CImportTitlePanel::ReadAudioFileInfoRequest(const void* record, WCHAR (&path)[MAX_PATH]) {
    path[0] = L'\0';
    if (!record) return FALSE;
    DWORD tag = 0;
    memcpy(&tag, record, sizeof(tag));
    if (tag != OXUAudioInfoRequest::kAudioInfo) return FALSE;
    // A path that does not end within the record would be a cut one: not asked about.
    return ReadRecordPath(static_cast<const BYTE*>(record) + sizeof(DWORD), path);
}

LONG CALLBACK CImportTitlePanel::OnSceneDetectProgress(void* context, LONG event, LONG percent, LPCWSTR,
                                                       void* record) {
    auto* page = static_cast<CImportTitlePanel*>(context);
    if (!page) return 1;
    percent = ClampPercent(percent);
    CProgressDlg* dialog = page->m_pProgress.get();
    if (page->m_bSingleClip) {
        if (dialog && dialog->GetSafeHwnd()) {
            dialog->SetPos(percent, FALSE);
            page->SetImportTitle(percent);
            dialog->SetText(ImportMainText(page->m_strCurrentFile), FALSE);
        }
        PumpQueuedMessages();
        return 1;
    }
    DWORD tag = 0;
    if (record) memcpy(&tag, record, sizeof(tag));
    if (event == kEventAudioFileInfo && tag == OXUAudioInfoRequest::kAudioInfo) {
        WCHAR file[MAX_PATH];
        if (!ReadAudioFileInfoRequest(record, file)) return 0;
        SmartSoundHelper* helper = GetSmartSoundHelper();
        return helper && helper->GetFileInfo(file, nullptr, nullptr, nullptr, nullptr) ? 1 : 0;
    }
    static const wchar_t* const kEventNames[] = {L"IDS_MADD_EVENT_TYPE_DETECT", L"IDS_MADD_EVENT_CONFIG_TIMELINE",
                                                 L"IDS_MADD_EVENT_CONFIG_SNAPSHOT",
                                                 L"IDS_MADD_EVENT_CONFIG_TITLE_INFO"};
    CString detail;
    if (event >= 0 && event < static_cast<LONG>(ARRAYSIZE(kEventNames)))
        detail = FormatString(L"(%s)", LangText(kEventNames[event]));
    if (dialog && dialog->GetSafeHwnd()) {
        dialog->SetPos(percent, TRUE);
        dialog->SetText(FormatString(LangText(L"IDS_STATIC_TITLE_IMPORT_SUB"), static_cast<int>(percent), detail), TRUE);
    }
    PumpQueuedMessages();
    return 1;
}
