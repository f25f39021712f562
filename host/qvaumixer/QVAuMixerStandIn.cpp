// Stand-in for the legacy mixer library "QVAuMixer.dll" (core/QVAuMixerLibrary.h). It keeps real
// mixers and lines (names, types, volumes, mutes), hands out one object per mixer, and calls the
// registered change callbacks from a thread of its own whenever a state changes (through an object
// or from "outside" through StandIn_SetMute/StandIn_SetVolume) or a test fires a notice.
//
// Every call is logged as one line and handed to the test's log sink:
//   "GetMixerCount()", "EnumMixer(i)", "GetQVAuMixerAPI(i)"        exports
//   "m:P(args)"       position P of mixer m's object; out-pointers show as '*', a set callback
//                     pair as "ctx,fn", a removed one as "0,0"
//   "m:unexpected slot P"                                           a position the module never calls
//   "m:mute(a,b,line,value)=r", "m:volume(...)=r"                  a callback delivered, its result
//   "unloaded"                                                     the library left the process
// The StandIn_* exports set the scene; the module never calls them (docs/audio-mixer.md).
#include "host/HiddenExports.h"
#include "host/NoticeThread.h"
#include "host/SceneLog.h"
#include "core/QVAuMixerLibrary.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kMaxMixers = 16;
constexpr UINT kPlaybackKind = 1;
constexpr UINT kRecordingKind = 2;
// a of a notice is the mixer's index; b tells where the change came from.
constexpr UINT kChangedThroughObject = 1;
constexpr UINT kChangedOutside = 2;

struct Line {
    std::string name;
    UINT type = 0;
    int mute = 0;
    UINT volume = 0;
};

struct Mixer {
    std::string name;
    UINT type = 0;
    int masterMute = 0;
    UINT masterVolume = 0;
    std::vector<Line> play;
    std::vector<Line> record;
    UINT selectedRecord = 0;
};

// The objects stay where they are for the library's lifetime: the module keeps their addresses.
struct StandInObject : QVAuMixerObject {
    int mixer;
    void* muteContext;
    QVAuMixerNotifyFn muteFn;
    void* volumeContext;
    QVAuMixerNotifyFn volumeFn;
};

struct Notice {
    int mixer;
    bool mute;
    UINT a, b, line, value;
    DWORD spacingMs;  // always 0: notices go out as they come
};

HMODULE g_self;
// Lock order: g_dispatch before g_state, never the other way.
CRITICAL_SECTION g_state;     // mixers, results, the queue, the log
CRITICAL_SECTION g_dispatch;  // the callbacks; held while one runs, so a removed one is never called
std::vector<Mixer> g_mixers;
StandInObject g_objects[kMaxMixers];
HRESULT g_results[kQVAuMixerTableSlots];
HRESULT g_enumResult = S_OK;
HRESULT g_getObjectResult = S_OK;
rf::standin::NoticeThread<Notice> g_notices;
rf::standin::SceneLog g_log;
rf::standin::HiddenExports g_hidden;

using rf::standin::Format;

void Log(const std::string& line) { g_log.Write(line); }

StandInObject* Self(QVAuMixerObject* object) { return static_cast<StandInObject*>(object); }

// The mixer of an object, or null when the scene was reset under it. Call with g_state held.
Mixer* MixerOf(StandInObject* object) {
    return object->mixer >= 0 && object->mixer < static_cast<int>(g_mixers.size()) ? &g_mixers[object->mixer] : nullptr;
}

void FillRecord(tag_MIXER_INFO* out, DWORD index, const std::string& name, UINT type, UINT lineCount) {
    *out = tag_MIXER_INFO{};
    out->dwReserved = index;
    // Names of exactly 64 bytes are kept without a terminator, as the field allows.
    memcpy(out->szName, name.data(), name.size() < sizeof(out->szName) ? name.size() : sizeof(out->szName));
    out->nType = type;
    out->nLineCount = lineCount;
}

// ---- the notices

// On the notice thread.
void Deliver(const Notice& notice, UINT64) {
    EnterCriticalSection(&g_dispatch);
    StandInObject& object = g_objects[notice.mixer];
    const QVAuMixerNotifyFn fn = notice.mute ? object.muteFn : object.volumeFn;
    void* context = notice.mute ? object.muteContext : object.volumeContext;
    if (fn) {
        const BOOL result = fn(context, notice.a, notice.b, notice.line, reinterpret_cast<UINT_PTR>(&object), notice.value);
        Log(Format("%d:%s(%u,%u,%u,%u)=%d", notice.mixer, notice.mute ? "mute" : "volume", notice.a, notice.b,
                   notice.line, notice.value, result));
    }
    LeaveCriticalSection(&g_dispatch);
}

// Call with g_dispatch held.
bool AnyCallback() {
    for (const StandInObject& object : g_objects) {
        if (object.muteFn || object.volumeFn) return true;
    }
    return false;
}

void Queue(int mixer, bool mute, UINT a, UINT b, UINT line, UINT value) {
    g_notices.Queue({Notice{mixer, mute, a, b, line, value, 0}});
}

// ---- state helpers (g_state held)

Line* PlayLine(Mixer& mixer, UINT line) { return line < mixer.play.size() ? &mixer.play[line] : nullptr; }

// Sets a mute state; true when it changed.
bool SetMuteState(Mixer& mixer, UINT line, int mute, HRESULT* hr) {
    int* state = line == kQVAuMasterLine ? &mixer.masterMute : (PlayLine(mixer, line) ? &PlayLine(mixer, line)->mute : nullptr);
    if (!state) {
        *hr = E_INVALIDARG;
        return false;
    }
    *hr = S_OK;
    const int value = mute ? 1 : 0;
    if (*state == value) return false;
    *state = value;
    return true;
}

bool SetVolumeState(Mixer& mixer, UINT line, UINT volume, HRESULT* hr) {
    UINT* state = line == kQVAuMasterLine ? &mixer.masterVolume : (PlayLine(mixer, line) ? &PlayLine(mixer, line)->volume : nullptr);
    if (!state || volume > kQVAuMaxVolume) {
        *hr = E_INVALIDARG;
        return false;
    }
    *hr = S_OK;
    if (*state == volume) return false;
    *state = volume;
    return true;
}

// Logs a call of position; true (with *hr) when the test forced its result.
bool Forced(StandInObject* self, int position, const std::string& args, HRESULT* hr) {
    Log(Format("%d:%d(", self->mixer, position) + args + ")");
    EnterCriticalSection(&g_state);
    *hr = g_results[position];
    LeaveCriticalSection(&g_state);
    return FAILED(*hr);
}

// ---- the object's positions

template <int N>
HRESULT UnexpectedSlot(QVAuMixerObject* object) {
    Log(Format("%d:unexpected slot %d", Self(object)->mixer, N));
    return E_NOTIMPL;
}

HRESULT SetCallback(StandInObject* self, bool mute, void* context, QVAuMixerNotifyFn fn) {
    EnterCriticalSection(&g_dispatch);
    (mute ? self->muteContext : self->volumeContext) = context;
    (mute ? self->muteFn : self->volumeFn) = fn;
    const bool any = AnyCallback();
    LeaveCriticalSection(&g_dispatch);
    if (any) g_notices.Start();
    else g_notices.Stop();
    return S_OK;
}

std::string CallbackArgs(void* context, QVAuMixerNotifyFn fn) { return context || fn ? "ctx,fn" : "0,0"; }

void SetVolumeNotify(QVAuMixerObject* object, void* context, QVAuMixerNotifyFn fn) {
    HRESULT hr;
    if (Forced(Self(object), 3, CallbackArgs(context, fn), &hr)) return;
    SetCallback(Self(object), false, context, fn);
}

HRESULT SetMuteNotify(QVAuMixerObject* object, void* context, QVAuMixerNotifyFn fn) {
    HRESULT hr;
    if (Forced(Self(object), 5, CallbackArgs(context, fn), &hr)) return hr;
    return SetCallback(Self(object), true, context, fn);
}

HRESULT GetDestination(QVAuMixerObject* object, int position, tag_MIXER_INFO* out) {
    HRESULT hr;
    if (Forced(Self(object), position, "*", &hr)) return hr;
    if (!out) return E_POINTER;
    EnterCriticalSection(&g_state);
    Mixer* mixer = MixerOf(Self(object));
    if (mixer) {
        const bool play = position == 11;
        FillRecord(out, static_cast<DWORD>(Self(object)->mixer), mixer->name, play ? kPlaybackKind : kRecordingKind,
                   static_cast<UINT>(play ? mixer->play.size() : mixer->record.size()));
    }
    LeaveCriticalSection(&g_state);
    return mixer ? S_OK : E_UNEXPECTED;
}

HRESULT GetLine(QVAuMixerObject* object, int position, UINT index, tag_MIXER_INFO* out) {
    HRESULT hr;
    if (Forced(Self(object), position, std::to_string(index) + ",*", &hr)) return hr;
    if (!out) return E_POINTER;
    EnterCriticalSection(&g_state);
    Mixer* mixer = MixerOf(Self(object));
    const std::vector<Line>* lines = mixer ? (position == 12 ? &mixer->play : &mixer->record) : nullptr;
    hr = !lines ? E_UNEXPECTED : index < lines->size() ? S_OK : E_INVALIDARG;
    if (hr == S_OK) FillRecord(out, index, (*lines)[index].name, (*lines)[index].type, 0);
    LeaveCriticalSection(&g_state);
    return hr;
}

HRESULT GetPlayDestination(QVAuMixerObject* object, tag_MIXER_INFO* out) { return GetDestination(object, 11, out); }
HRESULT GetRecDestination(QVAuMixerObject* object, tag_MIXER_INFO* out) { return GetDestination(object, 25, out); }
HRESULT GetPlayLine(QVAuMixerObject* object, UINT index, tag_MIXER_INFO* out) { return GetLine(object, 12, index, out); }
HRESULT GetRecLine(QVAuMixerObject* object, UINT index, tag_MIXER_INFO* out) { return GetLine(object, 26, index, out); }

HRESULT SetVolume(QVAuMixerObject* object, UINT value, UINT line) {
    HRESULT hr;
    if (Forced(Self(object), 15, Format("%u,%u", value, line), &hr)) return hr;
    EnterCriticalSection(&g_state);
    Mixer* mixer = MixerOf(Self(object));
    const bool changed = mixer && SetVolumeState(*mixer, line, value, &hr);
    if (!mixer) hr = E_UNEXPECTED;
    LeaveCriticalSection(&g_state);
    if (changed) Queue(Self(object)->mixer, false, Self(object)->mixer, kChangedThroughObject, line, value);
    return hr;
}

HRESULT GetVolume(QVAuMixerObject* object, UINT* value, UINT line) {
    HRESULT hr;
    if (Forced(Self(object), 16, Format("*,%u", line), &hr)) return hr;
    if (!value) return E_POINTER;
    EnterCriticalSection(&g_state);
    Mixer* mixer = MixerOf(Self(object));
    const Line* l = mixer ? PlayLine(*mixer, line) : nullptr;
    hr = mixer && (line == kQVAuMasterLine || l) ? S_OK : E_INVALIDARG;
    if (hr == S_OK) *value = line == kQVAuMasterLine ? mixer->masterVolume : l->volume;
    LeaveCriticalSection(&g_state);
    return hr;
}

HRESULT SetMute(QVAuMixerObject* object, BOOL mute, UINT line) {
    HRESULT hr;
    if (Forced(Self(object), 19, Format("%d,%u", mute, line), &hr)) return hr;
    EnterCriticalSection(&g_state);
    Mixer* mixer = MixerOf(Self(object));
    const bool changed = mixer && SetMuteState(*mixer, line, mute, &hr);
    if (!mixer) hr = E_UNEXPECTED;
    LeaveCriticalSection(&g_state);
    if (changed) Queue(Self(object)->mixer, true, Self(object)->mixer, kChangedThroughObject, line, mute ? 1 : 0);
    return hr;
}

HRESULT GetMute(QVAuMixerObject* object, int* mute, UINT line) {
    HRESULT hr;
    if (Forced(Self(object), 20, Format("*,%u", line), &hr)) return hr;
    if (!mute) return E_POINTER;
    EnterCriticalSection(&g_state);
    Mixer* mixer = MixerOf(Self(object));
    const Line* l = mixer ? PlayLine(*mixer, line) : nullptr;
    hr = mixer && (line == kQVAuMasterLine || l) ? S_OK : E_INVALIDARG;
    if (hr == S_OK) *mute = line == kQVAuMasterLine ? mixer->masterMute : l->mute;
    LeaveCriticalSection(&g_state);
    return hr;
}

// The first playback line of the type; extra is only logged.
HRESULT SetMuteByType(QVAuMixerObject* object, BOOL mute, UINT type, UINT extra) {
    HRESULT hr;
    if (Forced(Self(object), 21, Format("%d,%u,%u", mute, type, extra), &hr)) return hr;
    EnterCriticalSection(&g_state);
    Mixer* mixer = MixerOf(Self(object));
    UINT line = 0;
    bool found = false;
    if (mixer) {
        for (; line < mixer->play.size(); ++line) {
            if (mixer->play[line].type == type) {
                found = true;
                break;
            }
        }
    }
    const bool changed = found && SetMuteState(*mixer, line, mute, &hr);
    if (!found) hr = mixer ? E_FAIL : E_UNEXPECTED;
    LeaveCriticalSection(&g_state);
    if (changed) Queue(Self(object)->mixer, true, Self(object)->mixer, kChangedThroughObject, line, mute ? 1 : 0);
    return hr;
}

// Connections of a type: the playback lines of that type, in order.
int CountConnections(const Mixer& mixer, UINT type) {
    int n = 0;
    for (const Line& line : mixer.play) n += line.type == type;
    return n;
}

HRESULT GetConnection(QVAuMixerObject* object, UINT type, UINT index, QVAuMixerConnection* out) {
    HRESULT hr;
    if (Forced(Self(object), 24, Format("%u,%u,*", type, index), &hr)) return hr;
    if (!out) return E_POINTER;
    EnterCriticalSection(&g_state);
    Mixer* mixer = MixerOf(Self(object));
    hr = mixer ? E_INVALIDARG : E_UNEXPECTED;
    if (mixer) {
        UINT seen = 0;
        for (UINT line = 0; line < mixer->play.size(); ++line) {
            if (mixer->play[line].type != type) continue;
            if (seen++ == index) {
                *out = QVAuMixerConnection{};
                out->nPlayLine = line;
                out->nType = type;
                hr = S_OK;
                break;
            }
        }
    }
    LeaveCriticalSection(&g_state);
    return hr;
}

HRESULT SelectRecLine(QVAuMixerObject* object, UINT line) {
    HRESULT hr;
    if (Forced(Self(object), 27, std::to_string(line), &hr)) return hr;
    EnterCriticalSection(&g_state);
    Mixer* mixer = MixerOf(Self(object));
    hr = !mixer ? E_UNEXPECTED : line < mixer->record.size() ? S_OK : E_INVALIDARG;
    if (hr == S_OK) mixer->selectedRecord = line;
    LeaveCriticalSection(&g_state);
    return hr;
}

HRESULT GetSelectedRecLine(QVAuMixerObject* object, UINT* line) {
    HRESULT hr;
    if (Forced(Self(object), 28, "*", &hr)) return hr;
    if (!line) return E_POINTER;
    EnterCriticalSection(&g_state);
    Mixer* mixer = MixerOf(Self(object));
    if (mixer) *line = mixer->selectedRecord;
    LeaveCriticalSection(&g_state);
    return mixer ? S_OK : E_UNEXPECTED;
}

int GetConnectionCount(QVAuMixerObject* object, UINT type) {
    Log(Format("%d:35(%u)", Self(object)->mixer, type));
    EnterCriticalSection(&g_state);
    Mixer* mixer = MixerOf(Self(object));
    const int n = mixer ? CountConnections(*mixer, type) : 0;
    LeaveCriticalSection(&g_state);
    return n;
}

const QVAuMixerTable kTable = {
    UnexpectedSlot<0>,  UnexpectedSlot<1>,  UnexpectedSlot<2>,  SetVolumeNotify,    UnexpectedSlot<4>,
    SetMuteNotify,      UnexpectedSlot<6>,  UnexpectedSlot<7>,  UnexpectedSlot<8>,  UnexpectedSlot<9>,
    UnexpectedSlot<10>, GetPlayDestination, GetPlayLine,        UnexpectedSlot<13>, UnexpectedSlot<14>,
    SetVolume,          GetVolume,          UnexpectedSlot<17>, UnexpectedSlot<18>, SetMute,
    GetMute,            SetMuteByType,      UnexpectedSlot<22>, UnexpectedSlot<23>, GetConnection,
    GetRecDestination,  GetRecLine,         SelectRecLine,      GetSelectedRecLine, UnexpectedSlot<29>,
    UnexpectedSlot<30>, UnexpectedSlot<31>, UnexpectedSlot<32>, UnexpectedSlot<33>, UnexpectedSlot<34>,
    GetConnectionCount, UnexpectedSlot<36>,
};

}  // namespace

// ---- the library's exports

extern "C" int GetMixerCount() {
    Log("GetMixerCount()");
    EnterCriticalSection(&g_state);
    const int n = static_cast<int>(g_mixers.size());
    LeaveCriticalSection(&g_state);
    return n;
}

extern "C" HRESULT EnumMixer(int index, tag_MIXER_INFO* out) {
    Log(Format("EnumMixer(%d)", index));
    if (!out) return E_POINTER;
    EnterCriticalSection(&g_state);
    HRESULT hr = g_enumResult;
    if (SUCCEEDED(hr)) hr = index >= 0 && index < static_cast<int>(g_mixers.size()) ? S_OK : E_INVALIDARG;
    if (hr == S_OK) FillRecord(out, static_cast<DWORD>(index), g_mixers[index].name, g_mixers[index].type, 0);
    LeaveCriticalSection(&g_state);
    return hr;
}

extern "C" HRESULT GetQVAuMixerAPI(QVAuMixerObject** object, int index) {
    Log(Format("GetQVAuMixerAPI(%d)", index));
    if (!object) return E_POINTER;
    EnterCriticalSection(&g_state);
    HRESULT hr = g_getObjectResult;
    if (SUCCEEDED(hr)) hr = index >= 0 && index < static_cast<int>(g_mixers.size()) ? S_OK : E_INVALIDARG;
    *object = hr == S_OK ? &g_objects[index] : nullptr;
    LeaveCriticalSection(&g_state);
    return hr;
}

// ---- the scene, for tests

// Forgets every mixer, forced result and hidden export; the log sink stays.
extern "C" void StandIn_Reset() {
    EnterCriticalSection(&g_dispatch);
    for (StandInObject& object : g_objects) {
        object.muteContext = object.volumeContext = nullptr;
        object.muteFn = object.volumeFn = nullptr;
    }
    LeaveCriticalSection(&g_dispatch);
    g_notices.Stop();
    EnterCriticalSection(&g_state);
    g_mixers.clear();
    for (HRESULT& hr : g_results) hr = S_OK;
    g_enumResult = g_getObjectResult = S_OK;
    g_hidden.RestoreAll();
    LeaveCriticalSection(&g_state);
}

// Receives every log line, on the thread that made it (null: none).
extern "C" void StandIn_SetLogSink(void (*sink)(const char* line)) { g_log.SetSink(sink); }

// A mixer of kind type (1 playback, 2 recording, 3 both, or any other value); its index, or -1.
extern "C" int StandIn_AddMixer(const char* name, UINT type, int masterMute, UINT masterVolume) {
    EnterCriticalSection(&g_state);
    int index = -1;
    if (g_mixers.size() < kMaxMixers) {
        Mixer mixer;
        mixer.name = name ? name : "";
        mixer.type = type;
        mixer.masterMute = masterMute ? 1 : 0;
        mixer.masterVolume = masterVolume > kQVAuMaxVolume ? kQVAuMaxVolume : masterVolume;
        g_mixers.push_back(mixer);
        index = static_cast<int>(g_mixers.size()) - 1;
    }
    LeaveCriticalSection(&g_state);
    return index;
}

// A playback (kind 1) or recording (kind 2) line of a mixer; its index, or -1.
extern "C" int StandIn_AddLine(int mixer, UINT kind, const char* name, UINT type, int mute, UINT volume) {
    EnterCriticalSection(&g_state);
    int index = -1;
    if (mixer >= 0 && mixer < static_cast<int>(g_mixers.size()) && (kind == kPlaybackKind || kind == kRecordingKind)) {
        std::vector<Line>& lines = kind == kPlaybackKind ? g_mixers[mixer].play : g_mixers[mixer].record;
        lines.push_back(Line{name ? name : "", type, mute ? 1 : 0, volume > kQVAuMaxVolume ? kQVAuMaxVolume : volume});
        index = static_cast<int>(lines.size()) - 1;
    }
    LeaveCriticalSection(&g_state);
    return index;
}

// The states as the library holds them (line 0xFFFF: the master line); -1 when there is none.
extern "C" int StandIn_GetMute(int mixer, UINT line) {
    EnterCriticalSection(&g_state);
    int mute = -1;
    if (mixer >= 0 && mixer < static_cast<int>(g_mixers.size())) {
        Mixer& m = g_mixers[mixer];
        if (line == kQVAuMasterLine) mute = m.masterMute;
        else if (Line* l = PlayLine(m, line)) mute = l->mute;
    }
    LeaveCriticalSection(&g_state);
    return mute;
}

extern "C" int StandIn_GetVolume(int mixer, UINT line) {
    EnterCriticalSection(&g_state);
    int volume = -1;
    if (mixer >= 0 && mixer < static_cast<int>(g_mixers.size())) {
        Mixer& m = g_mixers[mixer];
        if (line == kQVAuMasterLine) volume = static_cast<int>(m.masterVolume);
        else if (Line* l = PlayLine(m, line)) volume = static_cast<int>(l->volume);
    }
    LeaveCriticalSection(&g_state);
    return volume;
}

// A change from outside the module (another program, the keyboard's mute key): the state changes
// and the callback hears of it, with b = 2.
extern "C" HRESULT StandIn_SetMute(int mixer, UINT line, int mute) {
    EnterCriticalSection(&g_state);
    HRESULT hr = E_INVALIDARG;
    const bool changed = mixer >= 0 && mixer < static_cast<int>(g_mixers.size()) && SetMuteState(g_mixers[mixer], line, mute, &hr);
    LeaveCriticalSection(&g_state);
    if (changed) Queue(mixer, true, static_cast<UINT>(mixer), kChangedOutside, line, mute ? 1 : 0);
    return hr;
}

extern "C" HRESULT StandIn_SetVolume(int mixer, UINT line, UINT volume) {
    EnterCriticalSection(&g_state);
    HRESULT hr = E_INVALIDARG;
    const bool changed = mixer >= 0 && mixer < static_cast<int>(g_mixers.size()) && SetVolumeState(g_mixers[mixer], line, volume, &hr);
    LeaveCriticalSection(&g_state);
    if (changed) Queue(mixer, false, static_cast<UINT>(mixer), kChangedOutside, line, volume);
    return hr;
}

// A notice with the values given, whatever the state. FALSE when no callback thread runs.
extern "C" BOOL StandIn_FireMute(int mixer, UINT a, UINT b, UINT line, UINT value) {
    if (mixer < 0 || mixer >= kMaxMixers) return FALSE;
    const bool running = g_notices.Running();
    Queue(mixer, true, a, b, line, value);
    return running;
}

extern "C" BOOL StandIn_FireVolume(int mixer, UINT a, UINT b, UINT line, UINT value) {
    if (mixer < 0 || mixer >= kMaxMixers) return FALSE;
    const bool running = g_notices.Running();
    Queue(mixer, false, a, b, line, value);
    return running;
}

// TRUE once every queued notice has been delivered, FALSE after timeoutMs.
extern "C" BOOL StandIn_WaitIdle(DWORD timeoutMs) { return g_notices.WaitIdle(timeoutMs); }

// From now on position answers hr without doing anything (S_OK: its real work again).
extern "C" void StandIn_SetResult(int position, HRESULT hr) {
    if (position < 0 || position >= kQVAuMixerTableSlots) return;
    EnterCriticalSection(&g_state);
    g_results[position] = hr;
    LeaveCriticalSection(&g_state);
}

// The same for the exports "EnumMixer" and "GetQVAuMixerAPI"; FALSE for other names.
extern "C" BOOL StandIn_SetExportResult(const char* name, HRESULT hr) {
    if (!name) return FALSE;
    EnterCriticalSection(&g_state);
    BOOL known = TRUE;
    if (strcmp(name, "EnumMixer") == 0) g_enumResult = hr;
    else if (strcmp(name, "GetQVAuMixerAPI") == 0) g_getObjectResult = hr;
    else known = FALSE;
    LeaveCriticalSection(&g_state);
    return known;
}

// Makes GetProcAddress miss the export until StandIn_Reset; FALSE when there is no such export.
extern "C" BOOL StandIn_HideExport(const char* name) {
    if (!name) return FALSE;
    EnterCriticalSection(&g_state);
    const BOOL hidden = g_hidden.Hide(g_self, name);
    LeaveCriticalSection(&g_state);
    return hidden;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH) {
        g_self = instance;
        DisableThreadLibraryCalls(instance);
        InitializeCriticalSection(&g_state);
        InitializeCriticalSection(&g_dispatch);
        g_log.Init(&g_state);
        g_notices.Init(&g_state, &Deliver);
        for (int i = 0; i < kMaxMixers; ++i) {
            g_objects[i] = StandInObject{};
            g_objects[i].table = &kTable;
            g_objects[i].mixer = i;
        }
    } else if (reason == DLL_PROCESS_DETACH && !reserved) {
        // Freed, not the process ending (then the test's sink may be gone already). The notice
        // thread holds a reference, so none runs here.
        Log("unloaded");
        g_notices.Close();
        DeleteCriticalSection(&g_dispatch);
        DeleteCriticalSection(&g_state);
    }
    return TRUE;
}
