// The display panel's first-play video (4005): checked against the disc's title limit, probed by
// the media-information component, recorded-TV files converted first.
#include "panels/display/DisplayPanel.h"

#include "panels/main/PanelManager.h"

#include "core/FileFilters.h"
#include "core/LangStringTable.h"
#include "core/MediaInfo.h"
#include "core/ModuleMessages.h"
#include "core/Paths.h"
#include "core/RecordedTvConverter.h"
#include "core/SystemInfo.h"
#include "platform/gadgetry/GButton.h"
#include "project/Cinebay.h"
#include "project/CodeSets.h"
#include "project/DiscSettings.h"
#include "project/TitleLimits.h"
#include "skin/GFileDialog.h"
#include "skin/SkinFolder.h"

#include <algorithm>
#include <vector>

namespace {

constexpr DWORD kFileNameChars = 65535;
constexpr LONG kVcdTitles = 98;   // VCD and SVCD, the first-play video counted
constexpr LONG kDvdTitles = 99;

// Only listed formats pass, so the -1 that RefusedByProbe starts from is refused.
bool AcceptedVideo(LONG format) {
    static const LONG kFormats[] = {1, 2, 3, 4, 6, 7, 8, 9, 11};
    return std::find(std::begin(kFormats), std::end(kFormats), format) != std::end(kFormats);
}

// Works as for video, except that 0 and 255 pass as well; -1 is still refused.
bool AcceptedAudio(LONG format) {
    static const LONG kFormats[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 13, 14, 255};
    return std::find(std::begin(kFormats), std::end(kFormats), format) != std::end(kFormats);
}

// What the media-information component says of the file; a component that cannot be had or
// cannot open the file refuses nothing.
bool RefusedByProbe(const CString& path) {
    rf::ComPtr<IMediaProbe> probe;
    if (FAILED(::CoCreateInstance(CLSID_MediaInfo, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IMediaProbe),
                                  probe.put_void())) ||
        !probe)
        return false;
    SetMediaInfoRegistryRoot(probe.get());
    if (FAILED(probe->Open(path, 0, 0, 0))) return false;
    // These defaults decide when GetInfo writes nothing: an unknown kind skips both format checks
    // and the file passes, while a known kind with format -1 is refused.
    LONG kind = kMediaKindUnknown, audio = -1, video = -1;
    probe->GetInfo(kMediaInfoKind, &kind);
    probe->GetInfo(kMediaInfoAudioFormat, &audio);
    probe->GetInfo(kMediaInfoVideoFormat, &video);
    bool refused = false;
    if (kind == kMediaKindVideo) {
        refused = !AcceptedVideo(video);
        // Protection is asked about only for recordings whose video format has already passed. A
        // probe without the protection interface leaves the file accepted.
        if (!refused && IsRecordingPath(path)) {
            rf::ComPtr<IMediaProbeProtection> protection;
            if (SUCCEEDED(probe->QueryInterface(__uuidof(IMediaProbeProtection), protection.put_void())) && protection)
                refused = protection->IsProtected() != 0;
        }
    } else if (kind == kMediaKindAudio) {
        refused = !AcceptedAudio(audio);
    }
    // Every path after a successful Open comes through here.
    probe->Close();
    return refused;
}

}  // namespace

// Replacing an existing first-play video adds no title, so a full disc still takes it.
BOOL CDisplayPanel::FirstPlayFitsTitleLimit() {
    wchar_t current[MAX_PATH] = L"";
    if (SUCCEEDED(m_pTitleList->GetFirstPlayFile(current, MAX_PATH))) {
        current[MAX_PATH - 1] = L'\0';
        // A path whose file has vanished does not count as a replacement and goes through the
        // limit checks below.
        if (current[0] && IsExistingFile(current)) return TRUE;
    }
    if (IsTitleLimitReached(m_pTitleList.get())) return FALSE;
    const LONG type = m_pEngine ? m_pEngine->GetDiscType() : -1;
    // Only types 0 to 2 have a count limit here; without an engine the type is -1 and the count is
    // not checked. The comparison is strict, leaving one place for the first-play video: type 1
    // accepts it at 98 titles (98 < 99) but not at 99, types 0 and 2 at 97 but not at 98.
    if (type < 0 || type > 2) return TRUE;
    return m_pTitleList->GetTitleCount() < (type == 1 ? kDvdTitles : kVcdTitles);
}

// A recording is converted and its outputs handed on; every way the conversion can fail is a
// failure of the choice (the old first-play video is set again by the caller).
HRESULT CDisplayPanel::SetFirstPlayRecording(CString* path) {
    WCHAR skin[MAX_PATH] = L"";
    GetSkinFolder(skin);
    std::vector<CString> outputs;
    if (FAILED(ConvertRecording(*path, m_pSkinplan.get(), skin, &outputs)) || outputs.empty()) return E_FAIL;
    HRESULT hr = E_FAIL;
    // Each output is set in turn, so *path and the returned result are those of the last one.
    for (const CString& output : outputs) {
        *path = output;
        hr = m_pTitleList->SetFirstPlayFile(output, 2);
    }
    return hr;
}

void CDisplayPanel::OnFirstPlayVideo() {
    if (!m_pTitleList) return;
    if (!FirstPlayFitsTitleLimit()) {
        ::MessageBoxW(m_hWnd, LangText(L"IDS_TITLE_NUM_OVER"), LangText(L"IDS_PRODUCT_NAME"), MB_ICONINFORMATION);
        return;
    }
    const CString filter = GetVideoFormatFilter() + GetAllFormatFilter();
    CGFileDialog dialog(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, filter, this);
    // One character longer than nMaxFile and zeroed, so the dialog starts with an empty name. The
    // vector must live as long as the dialog uses lpstrFile.
    std::vector<WCHAR> name(kFileNameChars + 1, L'\0');
    dialog.m_ofn.lpstrFile = name.data();
    dialog.m_ofn.nMaxFile = kFileNameChars;
    if (dialog.DoModal() != IDOK) return;
    CString path = dialog.GetPathName();
    CWaitCursor wait;
    // Kept because a failed attempt may already have changed the engine's first-play file.
    const CString previous = m_strFirstPlayPath;
    HRESULT hr = E_FAIL;
    // Longer paths fail before the probe runs, as the panel reads the path back through MAX_PATH
    // buffers: 259 characters is the longest accepted.
    if (path.GetLength() < MAX_PATH && !RefusedByProbe(path))
        hr = IsRecordingPath(path) ? SetFirstPlayRecording(&path) : m_pTitleList->SetFirstPlayFile(path, 2);
    if (SUCCEEDED(hr)) {
        m_strFirstPlayPath = path;
        if (m_pCinebay) m_pCinebay->NotifyModified();
    } else {
        ::MessageBoxW(m_hWnd, LangText(L"IDS_IMPORT_FILEFORMAT_ERROR"), LangText(L"IDS_MSG_CAPTION_ERROR"),
                      MB_ICONINFORMATION);
        // With no previous video there is nothing to put back.
        if (!previous.IsEmpty()) m_pTitleList->SetFirstPlayFile(previous, 2);
    }
    // After a failure m_strFirstPlayPath still names the previous video, so the read-out, the held
    // file and the delete button stay with it.
    PathToReadout(m_pFirstPlayReadout, m_strFirstPlayPath);
    HoldFile(m_pFirstPlayFile, m_strFirstPlayPath);
    if (m_pDeleteFirstPlay) m_pDeleteFirstPlay->EnableWindow(!m_strFirstPlayPath.IsEmpty());
    if (m_pPlayFirstPlay) m_pPlayFirstPlay->EnableWindow(SUCCEEDED(hr));
    if (g_pPanelManager) g_pPanelManager->RoutePostMessage(kMsgRefreshBurnPanel, 0, 0, nullptr);
    // The wide flag follows the project's aspect setting, not the picture shape of the chosen
    // file.
    if (m_pMediaList && m_pCinebay)
        m_pMediaList->SetItemWide(kOxuFirstPlay, m_pCinebay->GetDiscSettings()->aspect == ASPECT_16_9 ? 1 : 0);
}
