#include "audio/VistaMixer.h"

#include "core/DebugTrace.h"
#include "platform/base/Result.h"

#include <cwchar>

namespace {

constexpr UINT kPlayback = 1;
constexpr UINT kRecording = 2;
// The level SelectMixer gives the line inputs of a newly selected line-in device.
constexpr int kLineInLevel = 10;
constexpr UINT kTimerMilliseconds = 10;
// More devices than this is a broken library, not a machine.
constexpr int kMaxDevices = 256;
// Recording device types and the line types GetRecDstLineType maps them to.
constexpr UINT kLineInputDevice = 2;
constexpr UINT kMicrophoneDevice = 4;
constexpr UINT kLineInputType = 2;
constexpr UINT kMicrophoneType = 3;
constexpr UINT kOtherType = 10;

const wchar_t kLibraryName[] = L"ZAZovezUveriRorev.dll";

// The library's text fields need not end in a terminator: read no further than the field.
CString FieldText(const wchar_t (&field)[kVistaTextChars]) {
    return CString(field, static_cast<int>(wcsnlen(field, kVistaTextChars)));
}

// Our copy of a record is passed back to the library as text: make sure its texts end.
void TerminateTexts(tag_DEVICEParm* device) {
    device->szName[kVistaTextChars - 1] = L'\0';
    device->szId[kVistaTextChars - 1] = L'\0';
}

bool Contains(const CString& text, const CString& part) { return text.Find(part) >= 0; }

int ClampLevel(int level) { return level < 0 ? 0 : level > kVistaLevelScale ? kVistaLevelScale : level; }

// The volume-control name that a line type stands for; empty matches the first line.
const wchar_t* SearchTextOfType(UINT type) {
    if (type == kLineInputType) return L"In";
    if (type == kMicrophoneType) return L"Microphone";
    return L"";
}

}  // namespace

VistaMixer::VistaMixer() : m_devices(10) {
    // Without the library or its devices the mixer still exists and answers with its failures.
    Init();
    // Row 0: the playback mute states as found; the destructor puts them back.
    KeepPlayLineState();
    DumpSources();
    m_timer.Create(&VistaMixer::OnNotifyTimer, this);
}

VistaMixer::~VistaMixer() {
    RemoveNotifications();
    // The states found at start, whatever was kept since.
    m_states.BackToFirstRow();
    m_timer.Close();
    ResotePlayLineState();
    UnloadMixerDll();
}

bool VistaMixer::Guarded() const { return m_pAudio && m_defaultPlay.szId[0]; }

LPCWSTR VistaMixer::PlayId() const { return m_defaultPlay.szId; }

LPCWSTR VistaMixer::RecordId() const { return m_selectedRecord.szId[0] ? m_selectedRecord.szId : nullptr; }

HRESULT VistaMixer::Init() {
    HRESULT hr = LoadMixerDll();
    if (SUCCEEDED(hr)) hr = EnumSystemMixer();
    if (!Guarded()) return hr;
    // A second Init moves the notifications rather than doubling them.
    RemoveNotifications();
    const HRESULT first = m_pAudio->table->RegisterNotify(m_pAudio, this, PlayId(), &VistaMixer::OnEndpointNotify);
    const HRESULT second = m_pAudio->table->RegisterNotify2(m_pAudio, this, PlayId(), &VistaMixer::OnEndpointNotify2);
    m_notifyDevice = PlayId();
    return first | second;
}

void VistaMixer::RemoveNotifications() {
    if (m_notifyDevice.IsEmpty()) return;
    if (m_pAudio) {
        // With the id they were registered for: a later enumeration may have moved D.
        m_pAudio->table->UnregisterNotify(m_pAudio, m_notifyDevice);
        m_pAudio->table->UnregisterNotify2(m_pAudio, m_notifyDevice);
    }
    m_notifyDevice.Empty();
}

HRESULT VistaMixer::LoadMixerDll() {
    if (!m_hModule) {
        // A sibling component: from the host program's folder or the system's, never from the
        // current folder.
        m_hModule.reset(::LoadLibraryExW(kLibraryName, nullptr,
                                         LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32));
    }
    if (m_hModule) {
        const HMODULE module = m_hModule.get();
        m_pfnGetNumOfDevice = reinterpret_cast<GetNumOfDeviceFn>(::GetProcAddress(module, "GetNumOfDevice"));
        m_pfnEnumDevice = reinterpret_cast<EnumDeviceFn>(::GetProcAddress(module, "EnumDevice"));
        m_pfnGetAudio = reinterpret_cast<GetIQVVistaAudioAPIFn>(::GetProcAddress(module, "GetIQVVistaAudioAPI"));
        m_pfnReleaseAudio = reinterpret_cast<ReleaseIQVVistaAudioAPIFn>(::GetProcAddress(module, "ReleaseIQVVistaAudioAPI"));
        m_pfnGetDefaultDevice = reinterpret_cast<GetDefaultDeviceFn>(::GetProcAddress(module, "GetDefaultDevice"));
    }
    if (!m_hModule || !m_pfnGetNumOfDevice || !m_pfnEnumDevice || !m_pfnGetAudio || !m_pfnReleaseAudio ||
        !m_pfnGetDefaultDevice) {
        // A library without its exports is of no use: let it go at once (UnloadMixerDll would keep
        // it without the release export). An object held from before belongs to the same library.
        if (m_pAudio && m_pfnReleaseAudio) UnloadMixerDll();
        m_pfnGetNumOfDevice = nullptr;
        m_pfnEnumDevice = nullptr;
        m_pfnGetAudio = nullptr;
        m_pfnReleaseAudio = nullptr;
        m_pfnGetDefaultDevice = nullptr;
        m_hModule.reset();
        return E_FAIL;
    }
    // One object per load: asking again would lose the one held.
    if (m_pAudio) return S_OK;
    IQVVistaAudioAPI* audio = nullptr;
    HRESULT hr = m_pfnGetAudio(&audio);
    if (SUCCEEDED(hr) && !audio) hr = E_FAIL;
    if (FAILED(hr)) {
        UnloadMixerDll();
        return hr;
    }
    m_pAudio = audio;
    CSingleLock lock(&m_notifyLock, TRUE);
    m_bHasAudio = true;
    return S_OK;
}

HRESULT VistaMixer::UnloadMixerDll() {
    if (!m_pfnReleaseAudio) return E_NOINTERFACE;
    m_pfnGetNumOfDevice = nullptr;
    m_pfnEnumDevice = nullptr;
    m_pfnGetAudio = nullptr;
    m_pfnGetDefaultDevice = nullptr;
    if (m_pAudio) {
        {
            CSingleLock lock(&m_notifyLock, TRUE);
            m_bHasAudio = false;
        }
        RemoveNotifications();
        IQVVistaAudioAPI* audio = m_pAudio;
        m_pfnReleaseAudio(&audio);
        m_pAudio = nullptr;
    }
    // Nothing may call into the library once it is gone.
    m_pfnReleaseAudio = nullptr;
    const HMODULE module = m_hModule.release();
    return module && ::FreeLibrary(module) ? S_OK : E_FAIL;
}

void VistaMixer::SetDevices(const tag_DEVICEParm& play, const tag_DEVICEParm& record) {
    m_defaultPlay = play;
    m_defaultRecord = record;
    m_selectedPlay = play;
    m_selectedRecord = record;
    CSingleLock lock(&m_notifyLock, TRUE);
    m_bHasPlayDevice = play.szId[0] != L'\0';
}

HRESULT VistaMixer::EnumSystemMixer() {
    if (!m_hModule || !m_pfnGetNumOfDevice || !m_pfnEnumDevice) return E_FAIL;
    // A second enumeration starts the tables again, the devices with them.
    m_devices.RemoveAll();
    m_playNames.RemoveAll();
    m_recordNames.RemoveAll();
    SetDevices(tag_DEVICEParm{}, tag_DEVICEParm{});

    HRESULT result = S_OK;
    for (const UINT flag : {kVistaPlaybackFlag, kVistaRecordingFlag}) {
        const int count = m_pfnGetNumOfDevice(flag, kVistaDeviceQuery);
        if (count < 1) {
            // Without playback devices there is nothing to drive.
            if (flag == kVistaPlaybackFlag) return E_FAIL;
            // Without recording devices playback still works: the default playback device is
            // taken below all the same.
            result = E_FAIL;
            continue;
        }
        CStringArray& names = flag == kVistaPlaybackFlag ? m_playNames : m_recordNames;
        for (int i = 0; i < count && i < kMaxDevices; ++i) {
            tag_DEVICEParm device{};
            if (FAILED(m_pfnEnumDevice(flag, kVistaDeviceQuery, static_cast<UINT>(i), &device))) break;
            TerminateTexts(&device);
            // The list it was enumerated from decides the kind, whatever the record says.
            device.nPlayback = flag;
            m_devices.AddTail(device);
            names.Add(FieldText(device.szName));
        }
    }

    tag_DEVICEParm play{}, record{};
    if (m_pfnGetDefaultDevice) {
        // Its result is not relied on; a failed call leaves no half-filled device behind.
        if (FAILED(m_pfnGetDefaultDevice(kVistaPlaybackFlag, &play))) play = tag_DEVICEParm{};
        if (FAILED(m_pfnGetDefaultDevice(kVistaRecordingFlag, &record))) record = tag_DEVICEParm{};
    }
    TerminateTexts(&play);
    TerminateTexts(&record);
    SetDevices(play, record);
    return result;
}

UINT VistaMixer::GetMixerTotalCount(UINT kind) {
    if (!m_pAudio) return 0;
    if (kind == kPlayback) return static_cast<UINT>(m_playNames.GetSize());
    if (kind == kRecording) return static_cast<UINT>(m_recordNames.GetSize());
    return 0;
}

double VistaMixer::GetPlayVol() {
    if (!Guarded()) return 0.0;
    int level = 0;
    m_pAudio->table->GetDeviceLevel(m_pAudio, PlayId(), &level);
    return ClampLevel(level) / static_cast<double>(kVistaLevelScale);
}

HRESULT VistaMixer::SetPlayVol(double volume) {
    if (!Guarded()) return E_FAIL;
    // Callers divide a slider position by its range; anything outside 0..1 (or NaN) is clamped.
    if (!(volume >= 0.0)) volume = 0.0;
    if (volume > 1.0) volume = 1.0;
    return m_pAudio->table->SetDeviceLevel(m_pAudio, PlayId(), static_cast<int>(volume * kVistaLevelScale));
}

HRESULT VistaMixer::SelectMixer(LPCWSTR name, UINT kind) {
    if (!Guarded() || !name) return E_FAIL;
    const size_t length = wcslen(name);
    for (POSITION pos = m_devices.GetHeadPosition(); pos;) {
        const tag_DEVICEParm& device = m_devices.GetNext(pos);
        // A playback device is never taken for the recording one, nor the other way round.
        if (kind == kPlayback && device.nPlayback != kVistaPlaybackFlag) continue;
        if (kind == kRecording && device.nPlayback != kVistaRecordingFlag) continue;
        if (wcsncmp(device.szName, name, length) != 0) continue;
        if (kind == kPlayback) {
            // Kept only: the playback operations stay on the default device.
            m_selectedPlay = device;
            return S_OK;
        }
        if (kind != kRecording) return S_OK;
        m_selectedRecord = device;
        const HRESULT hr = m_pAudio->table->SetRecordingDevice(m_pAudio, PlayId(), m_selectedRecord.szId, 0);
        return SwitchLinesForRecording(FieldText(m_selectedRecord.szName), hr);
    }
    return E_FAIL;
}

HRESULT VistaMixer::SwitchLinesForRecording(const CString& deviceName, HRESULT result) {
    const bool cd = Contains(deviceName, L"CD");
    const bool lineIn = !cd && Contains(deviceName, L"Line In");
    // Stereo mix and microphones need no playback line.
    if (!cd && !lineIn && (Contains(deviceName, L"stereo") || Contains(deviceName, L"Mic"))) return result;
    const UINT count = m_pAudio->table->GetLineCount(m_pAudio, kVistaPlaybackFlag, PlayId());
    for (UINT i = 0; i < count && i < kStateLines; ++i) {
        MixerLineInfo line{};
        result = m_pAudio->table->GetLine(m_pAudio, kVistaPlaybackFlag, PlayId(), i, &line);
        if (FAILED(result)) return result;
        const CString volumeName = FieldText(line.szVolumeName);
        if (cd) {
            if (Contains(deviceName, volumeName)) return m_pAudio->table->SetLineMute(m_pAudio, &line, FALSE);
        } else if (lineIn) {
            if (Contains(volumeName, L" In")) {
                result = m_pAudio->table->SetLineMute(m_pAudio, &line, FALSE);
                result |= m_pAudio->table->SetLineLevel(m_pAudio, &line, kLineInLevel);
            }
        } else {
            result = m_pAudio->table->SetLineMute(m_pAudio, &line, FALSE);
        }
    }
    return result;
}

HRESULT VistaMixer::SelectDstLine(UINT, UINT) { return S_OK; }

HRESULT VistaMixer::GetPlayMute(int line, int* mute) {
    if (!Guarded() || line < 0) return E_FAIL;
    if (!mute) return E_POINTER;
    // Only the master line has a mute state to read here.
    if (static_cast<UINT>(line) != kMixerMasterLine) return E_NOTIMPL;
    int state = *mute;
    const HRESULT hr = m_pAudio->table->GetDeviceMute(m_pAudio, PlayId(), &state);
    if (SUCCEEDED(hr)) *mute = state;
    return hr;
}

HRESULT VistaMixer::MutePlayLine(int line, BOOL mute) {
    if (!Guarded() || line < 0) return E_FAIL;
    if (static_cast<UINT>(line) == kMixerMasterLine) return m_pAudio->table->SetDeviceMute(m_pAudio, PlayId(), mute);
    MixerLineInfo info{};
    const HRESULT hr = m_pAudio->table->GetLine(m_pAudio, kVistaPlaybackFlag, PlayId(), static_cast<UINT>(line), &info);
    if (FAILED(hr)) return E_FAIL;
    return hr | m_pAudio->table->SetLineMute(m_pAudio, &info, mute);
}

HRESULT VistaMixer::FindPlayLine(const wchar_t* text, UINT* index, MixerLineInfo* line) {
    const UINT count = m_pAudio->table->GetLineCount(m_pAudio, kVistaPlaybackFlag, PlayId());
    for (UINT i = 0; i < count && i < kStateLines; ++i) {
        *line = MixerLineInfo{};
        const HRESULT hr = m_pAudio->table->GetLine(m_pAudio, kVistaPlaybackFlag, PlayId(), i, line);
        if (FAILED(hr)) return hr;
        if (Contains(FieldText(line->szVolumeName), text)) {
            *index = i;
            return S_OK;
        }
    }
    return S_FALSE;
}

HRESULT VistaMixer::MutePlayLineByByte(UINT type, BOOL mute, UINT) {
    if (!Guarded()) return E_FAIL;
    UINT index = 0;
    MixerLineInfo line;
    const HRESULT hr = FindPlayLine(SearchTextOfType(type), &index, &line);
    if (hr == S_OK) return m_pAudio->table->SetLineMute(m_pAudio, &line, mute);
    return hr == S_FALSE ? S_OK : hr;
}

HRESULT VistaMixer::GetPlayDstLineByType(UINT type, int* index) {
    if (!Guarded() || static_cast<int>(type) < 0) return E_FAIL;
    if (!index) return E_POINTER;
    UINT found = 0;
    MixerLineInfo line;
    if (FindPlayLine(SearchTextOfType(type), &found, &line) != S_OK) return E_FAIL;
    *index = static_cast<int>(found);
    return S_OK;
}

// The operations this library has no counterpart for succeed without effect.
HRESULT VistaMixer::SetSelectRecordLine(UINT) { return m_pAudio ? S_OK : E_FAIL; }
HRESULT VistaMixer::GetSelectRecordLine(UINT*) { return m_pAudio ? S_OK : E_FAIL; }
HRESULT VistaMixer::GetPlayDstLineName(UINT, LPWSTR) { return m_pAudio ? S_OK : E_FAIL; }
HRESULT VistaMixer::GetPlayDstLineType(UINT, UINT*) { return m_pAudio ? S_OK : E_FAIL; }
HRESULT VistaMixer::GetRecDstLineByType(UINT, int*) { return m_pAudio ? S_OK : E_FAIL; }
HRESULT VistaMixer::EnableRecLineAdvanceSetting(int, BOOL) { return m_pAudio ? S_OK : E_FAIL; }

HRESULT VistaMixer::GetPlayDstLineCount(UINT* count) {
    if (!Guarded()) return E_FAIL;
    if (!count) return E_POINTER;
    *count = m_pAudio->table->GetLineCount(m_pAudio, kVistaPlaybackFlag, PlayId());
    return S_OK;
}

HRESULT VistaMixer::GetRecDstLineCount(UINT* count) {
    if (!m_pAudio || !RecordId()) return E_FAIL;
    if (!count) return E_POINTER;
    *count = m_pAudio->table->GetLineCount(m_pAudio, kVistaRecordingFlag, RecordId());
    return S_OK;
}

HRESULT VistaMixer::GetRecDstLineName(UINT index, LPWSTR name) {
    if (!m_pAudio || !RecordId()) return E_FAIL;
    if (!name) return E_POINTER;
    MixerLineInfo line{};
    const HRESULT hr = m_pAudio->table->GetLine(m_pAudio, kVistaRecordingFlag, RecordId(), index, &line);
    if (SUCCEEDED(hr)) rf::CopyBounded(name, kMixerNameChars, FieldText(line.szVolumeName));
    return hr;
}

HRESULT VistaMixer::GetRecDstLineType(UINT, UINT* type) {
    if (!m_pAudio || !RecordId()) return E_FAIL;
    if (!type) return E_POINTER;
    const UINT device = m_selectedRecord.nType;
    *type = device == kLineInputDevice ? kLineInputType : device == kMicrophoneDevice ? kMicrophoneType : kOtherType;
    return S_OK;
}

HRESULT VistaMixer::MuteAllPlayLine(BOOL mute) {
    if (!Guarded()) return E_FAIL;
    return m_pAudio->table->MuteAllLines(m_pAudio, kVistaPlaybackFlag, mute);
}

HRESULT VistaMixer::MuteAllPlayLineButWaveOut() {
    if (!Guarded()) return E_FAIL;
    const UINT count = m_pAudio->table->GetLineCount(m_pAudio, kVistaPlaybackFlag, PlayId());
    HRESULT hr = S_OK;
    for (UINT i = 0; i < count && i < kStateLines; ++i) {
        MixerLineInfo line{};
        hr = m_pAudio->table->GetLine(m_pAudio, kVistaPlaybackFlag, PlayId(), i, &line);
        if (FAILED(hr)) return hr;
        // Flag 0 is the wave output, which keeps playing.
        if (line.nFlag != 0) m_pAudio->table->SetLineMute(m_pAudio, &line, TRUE);
    }
    return hr;
}

HRESULT VistaMixer::GetSelectMixer(LPWSTR, UINT) { return E_FAIL; }

void VistaMixer::SetMuteCallback(MixerMuteCallback fn, void* context) {
    CSingleLock lock(&m_notifyLock, TRUE);
    m_pfnMuteCallback = fn;
    m_pCallbackContext = context;
}

void VistaMixer::SetVolumeCallback(MixerVolumeCallback fn, void* context) {
    CSingleLock lock(&m_notifyLock, TRUE);
    m_pfnVolumeCallback = fn;
    m_pCallbackContext = context;
}

HRESULT VistaMixer::KeepPlayLineState() {
    if (!Guarded() || m_states.IsFull()) return E_FAIL;
    int* row = m_states.NextRow();
    HRESULT hr = S_OK;
    UINT lines = 0;
    // The count is asked again before each line; lines past the row's width are not kept.
    for (; lines < kStateLines && lines < m_pAudio->table->GetLineCount(m_pAudio, kVistaPlaybackFlag, PlayId());
         ++lines) {
        MixerLineInfo line{};
        if (FAILED(m_pAudio->table->GetLine(m_pAudio, kVistaPlaybackFlag, PlayId(), lines, &line))) return E_FAIL;
        int state = 0;
        hr = m_pAudio->table->GetLineMute(m_pAudio, &line, &state);
        row[lines] = state;
    }
    m_states.Push(lines);
    return hr;
}

HRESULT VistaMixer::ResotePlayLineState() {
    if (!Guarded() || m_states.IsEmpty()) return E_FAIL;
    UINT kept = 0;
    const int* row = m_states.Pop(&kept);
    // Only the lines the row holds: a line that appeared since has no saved state.
    HRESULT hr = S_OK;
    for (UINT i = 0; i < kept && i < m_pAudio->table->GetLineCount(m_pAudio, kVistaPlaybackFlag, PlayId()); ++i) {
        MixerLineInfo line{};
        if (FAILED(m_pAudio->table->GetLine(m_pAudio, kVistaPlaybackFlag, PlayId(), i, &line))) return E_FAIL;
        hr = m_pAudio->table->SetLineMute(m_pAudio, &line, row[i]);
    }
    return hr;
}

HRESULT VistaMixer::DumpSources() {
    if (!m_pAudio) return E_FAIL;
    for (POSITION pos = m_devices.GetHeadPosition(); pos;) {
        const tag_DEVICEParm& device = m_devices.GetNext(pos);
        const UINT count = m_pAudio->table->GetLineCount(m_pAudio, device.nPlayback, device.szId);
        for (UINT i = 0; i < count && i < kStateLines; ++i) {
            MixerLineInfo line{};
            if (FAILED(m_pAudio->table->GetLine(m_pAudio, device.nPlayback, device.szId, i, &line))) break;
            DebugTraceW(L"mixer: \"%s\" line %u flag %u \"%s\"", static_cast<LPCWSTR>(FieldText(device.szName)), i,
                        line.nFlag, static_cast<LPCWSTR>(FieldText(line.szVolumeName)));
        }
    }
    return S_OK;
}

bool VistaMixer::TakeNotice(UINT mute, const UINT* level) {
    CSingleLock lock(&m_notifyLock, TRUE);
    if (!m_pfnMuteCallback || !m_pfnVolumeCallback || !m_bHasAudio || !m_bHasPlayDevice) return false;
    if (level) ::InterlockedExchange(&m_nLevel, static_cast<LONG>(*level));
    ::InterlockedExchange(&m_nMute, static_cast<LONG>(mute));
    // SetTimer refuses a window of another thread: the start is posted to the timer's own.
    m_timer.PostStart(kTimerMilliseconds);
    return true;
}

BOOL VistaMixer::OnEndpointNotify(void* context, UINT64, UINT, float, UINT mute) {
    auto* mixer = static_cast<VistaMixer*>(context);
    if (!mixer) return FALSE;
    mixer->NotifyWindows(WM_MIXER_MUTECHANGED);
    mixer->NotifyWindows(WM_MIXER_VOLUMECHANGED);
    // The level of this notice is not taken: the tick reports that of the last second notice.
    return mixer->TakeNotice(mute, nullptr) ? TRUE : FALSE;
}

BOOL VistaMixer::OnEndpointNotify2(void* context, UINT64, UINT level, float, UINT mute) {
    auto* mixer = static_cast<VistaMixer*>(context);
    if (!mixer) return FALSE;
    return mixer->TakeNotice(mute, &level) ? TRUE : FALSE;
}

int VistaMixer::OnNotifyTimer(void* context, UINT) {
    auto* mixer = static_cast<VistaMixer*>(context);
    if (!mixer) return 0;
    MixerVolumeCallback volumeCallback;
    MixerMuteCallback muteCallback;
    void* userContext;
    {
        CSingleLock lock(&mixer->m_notifyLock, TRUE);
        volumeCallback = mixer->m_pfnVolumeCallback;
        muteCallback = mixer->m_pfnMuteCallback;
        userContext = mixer->m_pCallbackContext;
    }
    if (!volumeCallback || !muteCallback) return 0;
    // One shot.
    mixer->m_timer.Stop();
    const auto level = static_cast<UINT>(ClampLevel(::InterlockedCompareExchange(&mixer->m_nLevel, 0, 0)));
    const auto mute = static_cast<UINT>(::InterlockedCompareExchange(&mixer->m_nMute, 0, 0));
    // Nothing of the mixer is touched after the first call: a callback may delete it.
    volumeCallback(0, 0, kMixerMasterLine, static_cast<float>(level) / static_cast<float>(kVistaLevelScale), userContext);
    muteCallback(0, 0, kMixerMasterLine, mute, userContext);
    return 0;
}
