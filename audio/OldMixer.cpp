/*
 * Loads QVAuMixer.dll, lists the system's mixers and drives one playback and one recording mixer
 * object through their function tables. Loading comes first, then enumeration, then selection,
 * which sets m_pPlay and m_pRecord; the line operations check those pointers and fail when they
 * are null. Mute and volume changes travel the other way: the library calls the static handlers
 * with the OldMixer as context, and they tell the windows and then the registered callback. Saved
 * mute states lie on a stack, whose bottom row is put back before the library is unloaded.
 */
#include "audio/OldMixer.h"

#include "core/DebugTrace.h"
#include "platform/base/Result.h"

#include <cstring>
#include <iterator>
#include <string>

namespace {

// Kinds of mixer, compared with nType of an enumerated mixer: 3 counts as both 1 and 2. In a
// line's record nType is the line's own type instead, so kMicrophoneType may also be 3 without a
// clash.
constexpr UINT kPlayback = 1;
constexpr UINT kRecording = 2;
constexpr UINT kBothKinds = 3;
constexpr UINT kMicrophoneType = 3;
// The wave-output lines that MuteAllPlayLineButWaveOut leaves alone.
constexpr UINT kWaveOutTypes[] = {0, 8};
// More mixers than this is a broken library, not a machine.
constexpr int kMaxMixers = 256;

bool IsWaveOut(UINT type) {
    for (UINT t : kWaveOutTypes) {
        if (t == type) return true;
    }
    return false;
}

// Turns a library volume into 0..1. Values above kQVAuMaxVolume count as the maximum, so the
// result does not pass 1.0; half the maximum gives 0.5.
double VolumeOf(UINT value) {
    return (value > kQVAuMaxVolume ? kQVAuMaxVolume : value) / static_cast<double>(kQVAuMaxVolume);
}

}  // namespace

// The order matters: row 0 is taken before the microphone is muted, so it holds the microphone's
// earlier state and the destructor can bring that back.
OldMixer::OldMixer()
    : m_mixers(10) {
    // Without the library the mixer still exists and answers every operation with its failure.
    Init();
    // Row 0: the playback mute states as found; the destructor puts them back.
    KeepPlayLineState();
    // The microphone stays muted on playback while the mixer lives, so it does not feed back.
    int microphone = -1;
    // The search leaves the index alone when no line matches, so -1 still means that there is no
    // microphone line.
    GetPlayDstLineByType(kMicrophoneType, &microphone);
    if (microphone >= 0) MutePlayLine(microphone, TRUE);
    DumpSources();
}

OldMixer::~OldMixer() {
    // The states found at start, whatever was kept since.
    m_states.BackToFirstRow();
    // Must come before the unload, which clears m_pPlay; without that pointer nothing could be
    // restored.
    ResotePlayLineState();
    UnloadMixerDll();
}

// Stops at the first step that fails, leaving what the earlier steps set up. m_pNotifyObject is
// set last, so the selections made here do not yet go through RegisterNotifications.
HRESULT OldMixer::Init() {
    RF_RETURN_IF_FAILED(LoadMixerDll());
    RF_RETURN_IF_FAILED(EnumSystemMixer());
    RF_RETURN_IF_FAILED(SelectDstLine(kPlayback, 0));
    RF_RETURN_IF_FAILED(SelectDstLine(kRecording, 0));
    if (!m_pPlay) return E_FAIL;
    // The mute notice decides the result; the volume notice is asked for only after it succeeded,
    // and its own result is not looked at.
    const HRESULT hr = m_pPlay->table->SetMuteNotify(m_pPlay, this, &OldMixer::OnMuteChanged);
    if (FAILED(hr)) return hr;
    m_pPlay->table->SetVolumeNotify(m_pPlay, this, &OldMixer::OnVolumeChanged);
    m_pNotifyObject = m_pPlay;
    return hr;
}

// Moves the change notices from the object that has them to another. The same object is a no-op,
// and null only detaches. The old object is detached first, so at no time do two objects report to
// this mixer.
void OldMixer::RegisterNotifications(QVAuMixerObject* object) {
    if (m_pNotifyObject == object) return;
    if (m_pNotifyObject) {
        m_pNotifyObject->table->SetMuteNotify(m_pNotifyObject, nullptr, nullptr);
        m_pNotifyObject->table->SetVolumeNotify(m_pNotifyObject, nullptr, nullptr);
        m_pNotifyObject = nullptr;
    }
    if (object && SUCCEEDED(object->table->SetMuteNotify(object, this, &OldMixer::OnMuteChanged))) {
        object->table->SetVolumeNotify(object, this, &OldMixer::OnVolumeChanged);
        m_pNotifyObject = object;
    }
}

// Succeeds only with the module and all three exports present. A module that is already loaded is
// kept, and its exports are looked up again.
HRESULT OldMixer::LoadMixerDll() {
    if (!m_hModule) {
        // A sibling component: from the host program's folder or the system's, never from the
        // current folder.
        m_hModule.reset(::LoadLibraryExW(L"QVAuMixer.dll", nullptr,
                                         LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32));
    }
    if (m_hModule) {
        m_pfnGetMixerCount = reinterpret_cast<GetMixerCountFn>(::GetProcAddress(m_hModule.get(), "GetMixerCount"));
        m_pfnEnumMixer = reinterpret_cast<EnumMixerFn>(::GetProcAddress(m_hModule.get(), "EnumMixer"));
        m_pfnGetQVAuMixerAPI =
            reinterpret_cast<GetQVAuMixerAPIFn>(::GetProcAddress(m_hModule.get(), "GetQVAuMixerAPI"));
    }
    if (m_hModule && m_pfnGetMixerCount && m_pfnEnumMixer && m_pfnGetQVAuMixerAPI) return S_OK;
    // This returns early when no playback object is selected, which is why the fields and the
    // module are cleared again below. When it did run to its end, those lines find everything
    // empty and do nothing.
    UnloadMixerDll();
    // A library without its exports is of no use: let it go at once.
    m_pPlay = m_pRecord = nullptr;
    m_pfnGetMixerCount = nullptr;
    m_pfnEnumMixer = nullptr;
    m_pfnGetQVAuMixerAPI = nullptr;
    m_hModule.reset();
    return E_FAIL;
}

// Detaches the notices, forgets every pointer into the library and then frees it. Without a
// playback object it changes nothing and returns E_NOINTERFACE.
HRESULT OldMixer::UnloadMixerDll() {
    if (!m_pPlay) return E_NOINTERFACE;
    // The notices must come off while the library is loaded, because the object and its function
    // table belong to it.
    m_pPlay->table->SetMuteNotify(m_pPlay, nullptr, nullptr);
    m_pPlay->table->SetVolumeNotify(m_pPlay, nullptr, nullptr);
    if (m_pNotifyObject && m_pNotifyObject != m_pPlay) {
        m_pNotifyObject->table->SetMuteNotify(m_pNotifyObject, nullptr, nullptr);
        m_pNotifyObject->table->SetVolumeNotify(m_pNotifyObject, nullptr, nullptr);
    }
    m_pNotifyObject = nullptr;
    m_pfnGetMixerCount = nullptr;
    m_pfnEnumMixer = nullptr;
    m_pfnGetQVAuMixerAPI = nullptr;
    // The objects belong to the library.
    m_pPlay = m_pRecord = nullptr;
    // release gives up ownership, so the handle's own cleanup does not free the module a second
    // time.
    const HMODULE module = m_hModule.release();
    return module && ::FreeLibrary(module) ? S_OK : E_FAIL;
}

CString OldMixer::RecordName(const tag_MIXER_INFO& record) {
    // The field need not end in NUL: read no further than its 64 bytes.
    const int bytes = static_cast<int>(strnlen(record.szName, sizeof(record.szName)));
    if (bytes == 0) return CString();
    wchar_t wide[sizeof(record.szName)];
    // Each byte yields at most one wide character, so a buffer with as many elements as the field
    // has bytes is enough.
    const int n = ::MultiByteToWideChar(CP_THREAD_ACP, 0, record.szName, bytes, wide, static_cast<int>(std::size(wide)));
    // With an explicit byte count no terminator is written, so the string is built from the
    // returned length. A failed conversion returns 0 and gives an empty name.
    return CString(std::wstring(wide, n > 0 ? n : 0).c_str());
}

// Fills m_mixers in the library's own order, so a position in the list is also the index that
// GetQVAuMixerAPI takes. A record that fails ends the loop; those read before it stay, and the
// failure is returned.
HRESULT OldMixer::EnumSystemMixer() {
    if (!m_hModule || !m_pfnGetMixerCount || !m_pfnEnumMixer) return E_FAIL;
    // A second enumeration starts the tables again.
    m_mixers.RemoveAll();
    m_playNames.RemoveAll();
    m_recordNames.RemoveAll();
    const int count = m_pfnGetMixerCount();
    if (count < 1) return E_FAIL;
    HRESULT hr = S_OK;
    for (int i = 0; i < count && i < kMaxMixers; ++i) {
        tag_MIXER_INFO record{};
        hr = m_pfnEnumMixer(i, &record);
        if (FAILED(hr)) break;
        m_mixers.AddTail(record);
        const CString name = RecordName(record);
        // A mixer of both kinds goes into both name lists: types 1, 3, 2 give two playback names
        // and two recording names.
        if (record.nType == kPlayback || record.nType == kBothKinds) m_playNames.Add(name);
        if (record.nType == kRecording || record.nType == kBothKinds) m_recordNames.Add(name);
    }
    return hr;
}

// Makes the mixer at this index of the whole list the current one of its kind. The index is stored
// before the library is asked, so it changes even if the call fails, and the object is then null.
// Any other kind is ignored with S_OK.
HRESULT OldMixer::SelectIndex(UINT kind, UINT index) {
    if (kind != kPlayback && kind != kRecording) return S_OK;
    if (!m_pfnGetQVAuMixerAPI) return E_FAIL;
    // A reference to the member pointer, so the assignments below change m_pPlay or m_pRecord
    // itself.
    QVAuMixerObject*& object = kind == kPlayback ? m_pPlay : m_pRecord;
    (kind == kPlayback ? m_currentPlay : m_currentRecord) = index;
    object = nullptr;
    const HRESULT hr = m_pfnGetQVAuMixerAPI(&object, static_cast<int>(index));
    if (FAILED(hr)) object = nullptr;
    // Change notices follow the playback mixer, once Init has asked for them: a replaced object
    // must not call back into a mixer that no longer holds it.
    if (kind == kPlayback && m_pNotifyObject) RegisterNotifications(m_pPlay);
    return hr;
}

// Here n counts only mixers of the wanted kind, while index counts all of them. With types 2, 1,
// 3, playback and n = 1, record 0 is skipped, record 1 is number 0 and record 2 matches, so
// SelectIndex gets 2.
HRESULT OldMixer::SelectDstLine(UINT kind, UINT n) {
    UINT index = 0;
    UINT seen = 0;
    for (POSITION pos = m_mixers.GetHeadPosition(); pos; ++index) {
        const tag_MIXER_INFO& record = m_mixers.GetNext(pos);
        if (record.nType != kind && record.nType != kBothKinds) continue;
        if (seen++ == n) return SelectIndex(kind, index);
    }
    return E_FAIL;
}

// Compares names without regard to case; among equal names the first in the list wins.
HRESULT OldMixer::SelectMixer(LPCWSTR name, UINT kind) {
    if (!name) return E_FAIL;
    UINT index = 0;
    for (POSITION pos = m_mixers.GetHeadPosition(); pos; ++index) {
        if (RecordName(m_mixers.GetNext(pos)).CompareNoCase(name) == 0) return SelectIndex(kind, index);
    }
    return E_FAIL;
}

UINT OldMixer::GetMixerTotalCount(UINT kind) {
    if (kind == kPlayback) return static_cast<UINT>(m_playNames.GetSize());
    if (kind == kRecording) return static_cast<UINT>(m_recordNames.GetSize());
    return 0;
}

// The buffer must have room for kMixerNameChars characters. The name comes from the stored index,
// so it can be read even when selecting that mixer's object failed.
HRESULT OldMixer::GetSelectMixer(LPWSTR name, UINT kind) {
    if (!name) return E_POINTER;
    if (kind != kPlayback && kind != kRecording) return E_FAIL;
    const POSITION pos = m_mixers.FindIndex(kind == kPlayback ? m_currentPlay : m_currentRecord);
    if (!pos) return E_FAIL;  // nothing enumerated yet
    rf::CopyBounded(name, kMixerNameChars, RecordName(m_mixers.GetAt(pos)));
    return S_OK;
}

double OldMixer::GetPlayVol() {
    if (!m_pPlay) return 0.0;
    // Starts at 0 so that a call that writes nothing reads as silence.
    UINT value = 0;
    m_pPlay->table->GetVolume(m_pPlay, &value, kQVAuMasterLine);
    return VolumeOf(value);
}

HRESULT OldMixer::SetPlayVol(double volume) {
    if (!m_pPlay) return E_FAIL;
    // Callers divide a slider position by its range; anything outside 0..1 (or NaN) is clamped
    // before it becomes an unsigned value.
    if (!(volume >= 0.0)) volume = 0.0;
    if (volume > 1.0) volume = 1.0;
    // The cast drops the fraction: 1.0 gives exactly kQVAuMaxVolume, and values between may read
    // back slightly lower through GetPlayVol.
    return m_pPlay->table->SetVolume(m_pPlay, static_cast<UINT>(volume * kQVAuMaxVolume), kQVAuMasterLine);
}

HRESULT OldMixer::GetPlayMute(int line, int* mute) {
    if (!m_pPlay) return E_FAIL;
    if (!mute) return E_POINTER;
    return m_pPlay->table->GetMute(m_pPlay, mute, static_cast<UINT>(line));
}

HRESULT OldMixer::MutePlayLine(int line, BOOL mute) {
    if (!m_pPlay) return E_FAIL;
    return m_pPlay->table->SetMute(m_pPlay, mute, static_cast<UINT>(line));
}

// Addresses lines by their type, not by index as MutePlayLine does; extra is handed on unchanged.
HRESULT OldMixer::MutePlayLineByByte(UINT type, BOOL mute, UINT extra) {
    if (!m_pPlay) return E_FAIL;
    return m_pPlay->table->SetMuteByType(m_pPlay, mute, type, extra);
}

HRESULT OldMixer::SetSelectRecordLine(UINT line) {
    if (!m_pRecord) return E_FAIL;
    return m_pRecord->table->SelectRecLine(m_pRecord, line);
}

HRESULT OldMixer::GetSelectRecordLine(UINT* line) {
    if (!m_pRecord) return E_FAIL;
    if (!line) return E_POINTER;
    return m_pRecord->table->GetSelectedRecLine(m_pRecord, line);
}

// Writes *count only on success, so callers start it at 0.
HRESULT OldMixer::LineCount(QVAuMixerObject* object, bool playback, UINT* count) {
    if (!object) return E_FAIL;
    if (!count) return E_POINTER;
    tag_MIXER_INFO destination{};
    const HRESULT hr = playback ? object->table->GetPlayDestination(object, &destination)
                                : object->table->GetRecDestination(object, &destination);
    if (SUCCEEDED(hr)) *count = destination.nLineCount;
    return hr;
}

// The object must not be null; callers check that first. Clearing the record here lets them pass
// an uninitialised one.
HRESULT OldMixer::LineRecord(QVAuMixerObject* object, bool playback, UINT index, tag_MIXER_INFO* record) {
    *record = tag_MIXER_INFO{};
    return playback ? object->table->GetPlayLine(object, index, record) : object->table->GetRecLine(object, index, record);
}

HRESULT OldMixer::GetPlayDstLineCount(UINT* count) { return LineCount(m_pPlay, true, count); }

HRESULT OldMixer::GetRecDstLineCount(UINT* count) { return LineCount(m_pRecord, false, count); }

// On failure the buffer is left as it was, so a caller that uses it regardless must empty it
// first, as DumpSources does.
HRESULT OldMixer::GetPlayDstLineName(UINT index, LPWSTR name) {
    if (!m_pPlay) return E_FAIL;
    if (!name) return E_POINTER;
    tag_MIXER_INFO record;
    const HRESULT hr = LineRecord(m_pPlay, true, index, &record);
    if (SUCCEEDED(hr)) rf::CopyBounded(name, kMixerNameChars, RecordName(record));
    return hr;
}

HRESULT OldMixer::GetRecDstLineName(UINT index, LPWSTR name) {
    if (!m_pRecord) return E_FAIL;
    if (!name) return E_POINTER;
    tag_MIXER_INFO record;
    const HRESULT hr = LineRecord(m_pRecord, false, index, &record);
    if (SUCCEEDED(hr)) rf::CopyBounded(name, kMixerNameChars, RecordName(record));
    return hr;
}

HRESULT OldMixer::GetPlayDstLineType(UINT index, UINT* type) {
    if (!m_pPlay) return E_NOINTERFACE;
    if (!type) return E_POINTER;
    tag_MIXER_INFO record;
    const HRESULT hr = LineRecord(m_pPlay, true, index, &record);
    if (SUCCEEDED(hr)) *type = record.nType;
    return hr;
}

HRESULT OldMixer::GetRecDstLineType(UINT index, UINT* type) {
    if (!m_pRecord) return E_NOINTERFACE;
    if (!type) return E_POINTER;
    tag_MIXER_INFO record;
    const HRESULT hr = LineRecord(m_pRecord, false, index, &record);
    if (SUCCEEDED(hr)) *type = record.nType;
    return hr;
}

// Finds the first line of the type. No match is still a success and leaves *index untouched, so
// callers must preset it, for example to -1. A line that cannot be read ends the search with its
// error.
HRESULT OldMixer::LineByType(QVAuMixerObject* object, bool playback, UINT type, int* index) {
    if (!object) return E_NOINTERFACE;
    if (!index) return E_POINTER;
    UINT count = 0;
    HRESULT hr = LineCount(object, playback, &count);
    if (FAILED(hr)) return hr;
    for (UINT i = 0; i < count; ++i) {
        tag_MIXER_INFO record;
        hr = LineRecord(object, playback, i, &record);
        if (FAILED(hr)) break;
        if (record.nType == type) {
            *index = static_cast<int>(i);
            break;
        }
    }
    return hr;
}

HRESULT OldMixer::GetPlayDstLineByType(UINT type, int* index) { return LineByType(m_pPlay, true, type, index); }

HRESULT OldMixer::GetRecDstLineByType(UINT type, int* index) { return LineByType(m_pRecord, false, type, index); }

HRESULT OldMixer::EnableRecLineAdvanceSetting(int line, BOOL enable) {
    if (!m_pPlay || !m_pRecord || line < 0) return E_FAIL;
    UINT count = 0;
    // An index equal to the count names no line either.
    if (FAILED(GetRecDstLineCount(&count)) || static_cast<UINT>(line) >= count) return E_FAIL;
    tag_MIXER_INFO record;
    HRESULT hr = LineRecord(m_pRecord, false, static_cast<UINT>(line), &record);
    // Without the line's type any line muted below would be a guess.
    if (FAILED(hr)) return hr;
    const UINT type = record.nType;
    // An enable of 0 mutes the playback lines of this type; any other value unmutes them.
    hr |= m_pPlay->table->SetMuteByType(m_pPlay, enable == 0 ? TRUE : FALSE, type, 1);
    // Only the value 1 ends here; otherwise the connections are searched for a playback line to
    // unmute.
    if (enable == 1) return hr;
    QVAuMixerConnection connection{};
    for (int i = 0; i < m_pRecord->table->GetConnectionCount(m_pRecord, type); ++i) {
        const HRESULT step = m_pPlay->table->GetConnection(m_pPlay, type, static_cast<UINT>(i), &connection);
        hr |= step;
        if (SUCCEEDED(step) && connection.nType == type) {
            MutePlayLine(static_cast<int>(connection.nPlayLine), FALSE);
            // The first matching connection settles the result, and errors gathered on the way are
            // dropped.
            return S_OK;
        }
    }
    return hr;
}

// The lock keeps a notice from reading a new function with an old context. The context field is
// shared with SetVolumeCallback, so the last one set serves both callbacks.
void OldMixer::SetMuteCallback(MixerMuteCallback fn, void* context) {
    CSingleLock lock(&m_callbackLock, TRUE);
    m_pfnMuteCallback = fn;
    m_pCallbackContext = context;
}

void OldMixer::SetVolumeCallback(MixerVolumeCallback fn, void* context) {
    CSingleLock lock(&m_callbackLock, TRUE);
    m_pfnVolumeCallback = fn;
    m_pCallbackContext = context;
}

// Fills the free row first and claims it with Push at the end. If the line count cannot be read,
// the stack stays as it was; if single lines fail, the row is pushed all the same and the error is
// returned.
HRESULT OldMixer::KeepPlayLineState() {
    if (!m_pPlay || m_states.IsFull()) return E_FAIL;
    UINT count = 0;
    RF_RETURN_IF_FAILED(GetPlayDstLineCount(&count));
    // Lines past the row's width are not kept (and so never restored).
    const UINT lines = count < kStateLines ? count : kStateLines;
    int* row = m_states.NextRow();
    HRESULT hr = S_OK;
    for (UINT i = 0; i < lines; ++i) {
        int state = 0;
        // Or-ing results keeps the failure bit of any line, but the code may be a blend: E_FAIL
        // and E_POINTER give 0x80004007. Test it with FAILED, not against one code.
        hr |= m_pPlay->table->GetMute(m_pPlay, &state, i);
        row[i] = state;
    }
    m_states.Push(lines);
    return hr;
}

HRESULT OldMixer::ResotePlayLineState() {
    if (!m_pPlay || m_states.IsEmpty()) return E_FAIL;
    UINT count = 0;
    // Asked before the pop, so a failure here leaves the saved row on the stack.
    RF_RETURN_IF_FAILED(GetPlayDstLineCount(&count));
    UINT kept = 0;
    const int* row = m_states.Pop(&kept);
    // Only the lines the row holds: a line that appeared since has no saved state.
    UINT lines = count < kStateLines ? count : kStateLines;
    // With 5 lines kept and 7 present, 5 are restored; with 5 kept and 3 present, 3 are.
    if (lines > kept) lines = kept;
    HRESULT hr = S_OK;
    for (UINT i = 0; i < lines; ++i) hr |= m_pPlay->table->SetMute(m_pPlay, row[i], i);
    return hr;
}

// A line that fails does not stop the others; the result is that of the last line.
HRESULT OldMixer::MuteAllPlayLine(BOOL mute) {
    if (!m_pPlay) return E_FAIL;
    UINT count = 0;
    HRESULT hr = GetPlayDstLineCount(&count);
    if (FAILED(hr)) return hr;
    for (UINT i = 0; i < count; ++i) hr = MutePlayLine(static_cast<int>(i), mute);
    return hr;
}

// Leaves the wave-output lines as they are rather than unmuting them. If a line's record cannot be
// read, the loop stops and the lines muted so far stay muted.
HRESULT OldMixer::MuteAllPlayLineButWaveOut() {
    if (!m_pPlay) return E_NOINTERFACE;
    UINT count = 0;
    HRESULT hr = GetPlayDstLineCount(&count);
    if (FAILED(hr)) return hr;
    for (UINT i = 0; i < count; ++i) {
        tag_MIXER_INFO record;
        hr = LineRecord(m_pPlay, true, i, &record);
        if (FAILED(hr)) break;
        if (!IsWaveOut(record.nType)) MutePlayLine(static_cast<int>(i), TRUE);
    }
    return hr;
}

HRESULT OldMixer::DumpSources() {
    wchar_t name[kMixerNameChars];
    UINT count = 0;
    if (SUCCEEDED(GetPlayDstLineCount(&count))) {
        for (UINT i = 0; i < count && i < kStateLines; ++i) {
            UINT type = 0;
            // Emptied each time round, so a failed read does not trace the previous line's name.
            name[0] = L'\0';
            GetPlayDstLineName(i, name);
            GetPlayDstLineType(i, &type);
            DebugTraceW(L"mixer: playback line %u type %u \"%s\"", i, type, name);
        }
    }
    count = 0;
    if (SUCCEEDED(GetRecDstLineCount(&count))) {
        for (UINT i = 0; i < count && i < kStateLines; ++i) {
            UINT type = 0;
            name[0] = L'\0';
            GetRecDstLineName(i, name);
            GetRecDstLineType(i, &type);
            DebugTraceW(L"mixer: recording line %u type %u \"%s\"", i, type, name);
        }
    }
    return S_OK;
}

BOOL OldMixer::OnMuteChanged(void* context, UINT a, UINT b, UINT line, UINT_PTR, UINT value) {
    auto* mixer = static_cast<OldMixer*>(context);
    if (!mixer) return FALSE;
    // Windows are told first, whether or not a callback is set; the return value says only whether
    // a callback was called.
    mixer->NotifyWindows(WM_MIXER_MUTECHANGED);
    MixerMuteCallback fn;
    void* userContext;
    {
        // The pair is copied under the lock and the call made after it is released, so a slow
        // callback does not hold up the setters. A callback just replaced may therefore still be
        // called once, and its context must last that long.
        CSingleLock lock(&mixer->m_callbackLock, TRUE);
        fn = mixer->m_pfnMuteCallback;
        userContext = mixer->m_pCallbackContext;
    }
    if (!fn) return FALSE;
    fn(a, b, line, value, userContext);
    return TRUE;
}

// Works like OnMuteChanged, but hands the callback the volume as 0..1 instead of the library's
// value.
BOOL OldMixer::OnVolumeChanged(void* context, UINT a, UINT b, UINT line, UINT_PTR, UINT value) {
    auto* mixer = static_cast<OldMixer*>(context);
    if (!mixer) return FALSE;
    mixer->NotifyWindows(WM_MIXER_VOLUMECHANGED);
    MixerVolumeCallback fn;
    void* userContext;
    {
        CSingleLock lock(&mixer->m_callbackLock, TRUE);
        fn = mixer->m_pfnVolumeCallback;
        userContext = mixer->m_pCallbackContext;
    }
    if (!fn) return FALSE;
    fn(a, b, line, VolumeOf(value), userContext);
    return TRUE;
}
