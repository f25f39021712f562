// Stand-in for the mixer library of Windows Vista and later, "ZAZovezUveriRorev.dll"
// (core/QVVistaAudioLibrary.h). It keeps real playback and recording devices, each with a level
// (0..21), a mute state and lines of their own, hands out one object, and calls the registered
// device notifications from a thread of its own whenever a device's level or mute changes
// (through the object, or from "outside" through StandIn_SetDeviceLevel/StandIn_SetDeviceMute)
// or a test fires a burst of notices.
//
// Loaded without a scene it holds a default one (speakers with four lines, a microphone and a
// line input), so the demo host's volume controls have something to drive.
//
// Every call is logged as one line and handed to the log sink: the one StandIn_SetLogSink set, or
// else a function "RfVistaAudioLogSink" that the program exports (found when the library is
// loaded, so a test's log also holds what happens around a reload):
//   "loaded", "unloaded"                                  the library came into, left the process
//   "GetNumOfDevice(f,13)", "EnumDevice(f,13,i)", "GetDefaultDevice(f)",
//   "GetIQVVistaAudioAPI(*)", "ReleaseIQVVistaAudioAPI(*)"  the exports
//   "P(args)"            position P of the object; device and line ids as text, out-pointers '*',
//                        a notification's context and function "ctx" and "fn"
//   "unexpected slot P"  a position the module never calls
//   "notifyN(device,level,mute)=r"                        notification N (1: position 42, 2: 45)
//                                                          delivered, with its result
#include "host/HiddenExports.h"
#include "host/NoticeThread.h"
#include "host/SceneLog.h"
#include "core/QVVistaAudioLibrary.h"

#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

namespace {

constexpr int kMaxDevices = 32;
constexpr int kMaxLines = 1024;
// A burst waits at most this long between two notices.
constexpr DWORD kMaxSpacingMs = 1000;

struct Line {
    UINT flag = 1;
    std::wstring id;
    std::wstring volumeName;
    std::wstring muteName;
    int level = 0;
    int mute = 0;
};

struct Device {
    UINT playback = 1;
    UINT type = 0;
    std::wstring name;
    std::wstring id;
    int level = 0;
    int mute = 0;
    std::vector<Line> lines;
};

// One registered notification: which of the two, for which device.
struct Registration {
    int which;  // 1 position 42, 2 position 45
    std::wstring device;
    void* context;
    QVVistaNotifyFn fn;
};

struct Notice {
    int which;
    std::wstring device;
    UINT level;
    UINT mute;
    DWORD spacingMs;  // after the notice before it
};

HMODULE g_self;
// Lock order: g_dispatch before g_state, never the other way.
CRITICAL_SECTION g_state;     // devices, results, the queue, the log
CRITICAL_SECTION g_dispatch;  // the registrations; held while one is called, so a removed one never is
std::vector<Device> g_devices;
int g_defaultPlay = -1;
int g_defaultRecord = -1;
std::vector<Registration> g_registrations;
IQVVistaAudioAPI g_object;
int g_objectsHeld;
HRESULT g_results[kVistaAudioTableSlots];
HRESULT g_enumResult = S_OK;
HRESULT g_defaultResult = S_OK;
HRESULT g_getObjectResult = S_OK;
rf::standin::NoticeThread<Notice> g_notices;
rf::standin::SceneLog g_log;
rf::standin::HiddenExports g_hidden;

using rf::standin::Format;

void Log(const std::string& line) { g_log.Write(line); }

std::string Text(LPCWSTR text) {
    if (!text) return "(null)";
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(wcsnlen(text, kVistaTextChars)), nullptr, 0,
                                      nullptr, nullptr);
    std::string out(n > 0 ? n : 0, '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(wcsnlen(text, kVistaTextChars)), out.data(), n, nullptr,
                            nullptr);
    return out;
}

// A field of a record: cut to 259 characters and terminated.
void CopyText(wchar_t (&field)[kVistaTextChars], const std::wstring& text) {
    const size_t n = text.size() < kVistaTextChars - 1 ? text.size() : kVistaTextChars - 1;
    wmemcpy(field, text.data(), n);
    field[n] = L'\0';
}

std::wstring FieldText(const wchar_t* field) { return std::wstring(field, wcsnlen(field, kVistaTextChars)); }

bool IsPlayback(UINT flag) { return flag == kVistaPlaybackFlag; }

// Call with g_state held.
Device* DeviceById(LPCWSTR id) {
    if (!id) return nullptr;
    const std::wstring wanted = FieldText(id);
    for (Device& device : g_devices) {
        if (device.id == wanted) return &device;
    }
    return nullptr;
}

Line* LineById(const MixerLineInfo* info) {
    if (!info) return nullptr;
    const std::wstring wanted = FieldText(info->szLineId);
    for (Device& device : g_devices) {
        for (Line& line : device.lines) {
            if (line.id == wanted) return &line;
        }
    }
    return nullptr;
}

// The index-th device of a kind, or -1.
int NthDevice(UINT flag, UINT index) {
    UINT seen = 0;
    for (size_t i = 0; i < g_devices.size(); ++i) {
        if ((g_devices[i].playback != 0) != IsPlayback(flag)) continue;
        if (seen++ == index) return static_cast<int>(i);
    }
    return -1;
}

void FillDevice(tag_DEVICEParm* out, const Device& device) {
    *out = tag_DEVICEParm{};
    out->nPlayback = device.playback;
    out->nType = device.type;
    out->nState = 1;  // active
    CopyText(out->szName, device.name);
    CopyText(out->szId, device.id);
}

// ---- the notices

// On the notice thread: the registration of the notice's kind and device hears of it.
void Deliver(const Notice& notice, UINT64 sequence) {
    EnterCriticalSection(&g_dispatch);
    for (const Registration& registration : g_registrations) {
        if (registration.which != notice.which || registration.device != notice.device) continue;
        const float scalar = static_cast<float>(notice.level) / static_cast<float>(kVistaLevelScale);
        const BOOL result = registration.fn(registration.context, sequence, notice.level, scalar, notice.mute);
        Log(Format("notify%d(%s,%u,%u)=%d", notice.which, Text(notice.device.c_str()).c_str(), notice.level,
                   notice.mute, result));
        break;
    }
    LeaveCriticalSection(&g_dispatch);
}

// A device's level or mute changed: both notifications hear of it.
void QueueChange(const Device& device) {
    const UINT level = static_cast<UINT>(device.level), mute = static_cast<UINT>(device.mute);
    g_notices.Queue({Notice{1, device.id, level, mute, 0}, Notice{2, device.id, level, mute, 0}});
}

// ---- the object's positions

// Logs a call of position; true (with *hr) when the test forced its result.
bool Forced(int position, const std::string& args, HRESULT* hr) {
    Log(Format("%d(", position) + args + ")");
    EnterCriticalSection(&g_state);
    *hr = g_results[position];
    LeaveCriticalSection(&g_state);
    return FAILED(*hr);
}

template <int N>
HRESULT UnexpectedSlot(IQVVistaAudioAPI*) {
    Log(Format("unexpected slot %d", N));
    return E_NOTIMPL;
}

HRESULT MuteAllLines(IQVVistaAudioAPI*, UINT flag, BOOL mute) {
    HRESULT hr;
    if (Forced(8, Format("%u,%d", flag, mute), &hr)) return hr;
    EnterCriticalSection(&g_state);
    for (Device& device : g_devices) {
        if ((device.playback != 0) != IsPlayback(flag)) continue;
        for (Line& line : device.lines) line.mute = mute ? 1 : 0;
    }
    LeaveCriticalSection(&g_state);
    return S_OK;
}

HRESULT SetDeviceLevel(IQVVistaAudioAPI*, LPCWSTR id, int level) {
    HRESULT hr;
    if (Forced(17, Text(id) + Format(",%d", level), &hr)) return hr;
    EnterCriticalSection(&g_state);
    Device* device = DeviceById(id);
    hr = device && level >= 0 && level <= kVistaLevelScale ? S_OK : E_INVALIDARG;
    const bool changed = hr == S_OK && device->level != level;
    if (changed) device->level = level;
    const Device copy = changed ? *device : Device{};
    LeaveCriticalSection(&g_state);
    if (changed) QueueChange(copy);
    return hr;
}

HRESULT GetDeviceLevel(IQVVistaAudioAPI*, LPCWSTR id, int* level) {
    HRESULT hr;
    if (Forced(18, Text(id) + ",*", &hr)) return hr;
    if (!level) return E_POINTER;
    EnterCriticalSection(&g_state);
    const Device* device = DeviceById(id);
    if (device) *level = device->level;
    LeaveCriticalSection(&g_state);
    return device ? S_OK : E_INVALIDARG;
}

HRESULT SetDeviceMute(IQVVistaAudioAPI*, LPCWSTR id, BOOL mute) {
    HRESULT hr;
    if (Forced(22, Text(id) + Format(",%d", mute), &hr)) return hr;
    EnterCriticalSection(&g_state);
    Device* device = DeviceById(id);
    const int value = mute ? 1 : 0;
    const bool changed = device && device->mute != value;
    if (changed) device->mute = value;
    const Device copy = changed ? *device : Device{};
    LeaveCriticalSection(&g_state);
    if (changed) QueueChange(copy);
    return device ? S_OK : E_INVALIDARG;
}

HRESULT GetDeviceMute(IQVVistaAudioAPI*, LPCWSTR id, int* mute) {
    HRESULT hr;
    if (Forced(23, Text(id) + ",*", &hr)) return hr;
    if (!mute) return E_POINTER;
    EnterCriticalSection(&g_state);
    const Device* device = DeviceById(id);
    if (device) *mute = device->mute;
    LeaveCriticalSection(&g_state);
    return device ? S_OK : E_INVALIDARG;
}

HRESULT SetRecordingDevice(IQVVistaAudioAPI*, LPCWSTR play, LPCWSTR record, UINT zero) {
    HRESULT hr;
    if (Forced(31, Text(play) + "," + Text(record) + Format(",%u", zero), &hr)) return hr;
    EnterCriticalSection(&g_state);
    const Device* p = DeviceById(play);
    const Device* r = DeviceById(record);
    hr = p && r && p->playback && !r->playback ? S_OK : E_INVALIDARG;
    LeaveCriticalSection(&g_state);
    return hr;
}

UINT GetLineCount(IQVVistaAudioAPI*, UINT flag, LPCWSTR id) {
    Log(Format("33(%u,", flag) + Text(id) + ")");
    EnterCriticalSection(&g_state);
    const Device* device = DeviceById(id);
    const UINT n = device && (device->playback != 0) == IsPlayback(flag) ? static_cast<UINT>(device->lines.size()) : 0;
    LeaveCriticalSection(&g_state);
    return n;
}

HRESULT GetLine(IQVVistaAudioAPI*, UINT flag, LPCWSTR id, UINT index, MixerLineInfo* out) {
    HRESULT hr;
    if (Forced(34, Format("%u,", flag) + Text(id) + Format(",%u,*", index), &hr)) return hr;
    if (!out) return E_POINTER;
    EnterCriticalSection(&g_state);
    const Device* device = DeviceById(id);
    hr = !device || (device->playback != 0) != IsPlayback(flag) ? E_INVALIDARG
         : index < device->lines.size()                        ? S_OK
                                                                : E_INVALIDARG;
    if (hr == S_OK) {
        const Line& line = device->lines[index];
        *out = MixerLineInfo{};
        out->nFlag = line.flag;
        CopyText(out->szLineId, line.id);
        CopyText(out->szVolumeName, line.volumeName);
        CopyText(out->szMuteName, line.muteName);
    }
    LeaveCriticalSection(&g_state);
    return hr;
}

std::string LineArg(const MixerLineInfo* info) { return info ? Text(info->szLineId) : "(null)"; }

HRESULT SetLineLevel(IQVVistaAudioAPI*, MixerLineInfo* info, int level) {
    HRESULT hr;
    if (Forced(35, LineArg(info) + Format(",%d", level), &hr)) return hr;
    EnterCriticalSection(&g_state);
    Line* line = LineById(info);
    hr = line && level >= 0 && level <= kVistaLevelScale ? S_OK : E_INVALIDARG;
    if (hr == S_OK) line->level = level;
    LeaveCriticalSection(&g_state);
    return hr;
}

HRESULT SetLineMute(IQVVistaAudioAPI*, MixerLineInfo* info, BOOL mute) {
    HRESULT hr;
    if (Forced(40, LineArg(info) + Format(",%d", mute), &hr)) return hr;
    EnterCriticalSection(&g_state);
    Line* line = LineById(info);
    if (line) line->mute = mute ? 1 : 0;
    LeaveCriticalSection(&g_state);
    return line ? S_OK : E_INVALIDARG;
}

HRESULT GetLineMute(IQVVistaAudioAPI*, MixerLineInfo* info, int* mute) {
    HRESULT hr;
    if (Forced(41, LineArg(info) + ",*", &hr)) return hr;
    if (!mute) return E_POINTER;
    EnterCriticalSection(&g_state);
    const Line* line = LineById(info);
    if (line) *mute = line->mute;
    LeaveCriticalSection(&g_state);
    return line ? S_OK : E_INVALIDARG;
}

// Call with g_dispatch held.
bool AnyRegistration() { return !g_registrations.empty(); }

HRESULT Register(int position, int which, void* context, LPCWSTR id, QVVistaNotifyFn fn) {
    HRESULT hr;
    if (Forced(position, std::string(context ? "ctx," : "0,") + Text(id) + (fn ? ",fn" : ",0"), &hr)) return hr;
    EnterCriticalSection(&g_state);
    const bool known = DeviceById(id) != nullptr;
    LeaveCriticalSection(&g_state);
    if (!known || !fn) return E_INVALIDARG;
    EnterCriticalSection(&g_dispatch);
    const std::wstring device = FieldText(id);
    bool replaced = false;
    for (Registration& registration : g_registrations) {
        if (registration.which == which && registration.device == device) {
            registration.context = context;
            registration.fn = fn;
            replaced = true;
        }
    }
    if (!replaced) g_registrations.push_back(Registration{which, device, context, fn});
    LeaveCriticalSection(&g_dispatch);
    g_notices.Start();
    return S_OK;
}

HRESULT Unregister(int position, int which, LPCWSTR id) {
    HRESULT hr;
    if (Forced(position, Text(id), &hr)) return hr;
    if (!id) return E_INVALIDARG;
    // Taking the lock waits for a notice being delivered: none is called after this returns.
    EnterCriticalSection(&g_dispatch);
    const std::wstring device = FieldText(id);
    bool removed = false;
    for (size_t i = 0; i < g_registrations.size(); ++i) {
        if (g_registrations[i].which == which && g_registrations[i].device == device) {
            g_registrations.erase(g_registrations.begin() + static_cast<std::ptrdiff_t>(i));
            removed = true;
            break;
        }
    }
    const bool any = AnyRegistration();
    LeaveCriticalSection(&g_dispatch);
    if (!any) g_notices.Stop();
    return removed ? S_OK : HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
}

HRESULT RegisterNotify(IQVVistaAudioAPI*, void* context, LPCWSTR id, QVVistaNotifyFn fn) {
    return Register(42, 1, context, id, fn);
}
HRESULT UnregisterNotify(IQVVistaAudioAPI*, LPCWSTR id) { return Unregister(43, 1, id); }
HRESULT RegisterNotify2(IQVVistaAudioAPI*, void* context, LPCWSTR id, QVVistaNotifyFn fn) {
    return Register(45, 2, context, id, fn);
}
HRESULT UnregisterNotify2(IQVVistaAudioAPI*, LPCWSTR id) { return Unregister(46, 2, id); }

const IQVVistaAudioAPITable kTable = {
    UnexpectedSlot<0>,  UnexpectedSlot<1>,  UnexpectedSlot<2>,  UnexpectedSlot<3>,  UnexpectedSlot<4>,
    UnexpectedSlot<5>,  UnexpectedSlot<6>,  UnexpectedSlot<7>,  MuteAllLines,       UnexpectedSlot<9>,
    UnexpectedSlot<10>, UnexpectedSlot<11>, UnexpectedSlot<12>, UnexpectedSlot<13>, UnexpectedSlot<14>,
    UnexpectedSlot<15>, UnexpectedSlot<16>, SetDeviceLevel,     GetDeviceLevel,     UnexpectedSlot<19>,
    UnexpectedSlot<20>, UnexpectedSlot<21>, SetDeviceMute,      GetDeviceMute,      UnexpectedSlot<24>,
    UnexpectedSlot<25>, UnexpectedSlot<26>, UnexpectedSlot<27>, UnexpectedSlot<28>, UnexpectedSlot<29>,
    UnexpectedSlot<30>, SetRecordingDevice, UnexpectedSlot<32>, GetLineCount,       GetLine,
    SetLineLevel,       UnexpectedSlot<36>, UnexpectedSlot<37>, UnexpectedSlot<38>, UnexpectedSlot<39>,
    SetLineMute,        GetLineMute,        RegisterNotify,     UnregisterNotify,   UnexpectedSlot<44>,
    RegisterNotify2,    UnregisterNotify2,
};

// ---- the scene (g_state held)

int AddDevice(UINT playback, UINT type, const std::wstring& name, const std::wstring& id, int level, int mute) {
    if (g_devices.size() >= kMaxDevices) return -1;
    Device device;
    device.playback = playback ? 1 : 0;
    device.type = type;
    device.name = name;
    device.id = id;
    device.level = level < 0 ? 0 : level > kVistaLevelScale ? kVistaLevelScale : level;
    device.mute = mute ? 1 : 0;
    g_devices.push_back(device);
    const int index = static_cast<int>(g_devices.size()) - 1;
    // The first device of a kind is its default.
    int& fallback = device.playback ? g_defaultPlay : g_defaultRecord;
    if (fallback < 0) fallback = index;
    return index;
}

int AddLine(int device, UINT flag, const std::wstring& volumeName, const std::wstring& muteName, int level, int mute) {
    if (device < 0 || device >= static_cast<int>(g_devices.size())) return -1;
    std::vector<Line>& lines = g_devices[device].lines;
    if (lines.size() >= kMaxLines) return -1;
    Line line;
    line.flag = flag;
    line.id = g_devices[device].id + L"#" + std::to_wstring(lines.size());
    line.volumeName = volumeName;
    line.muteName = muteName;
    line.level = level < 0 ? 0 : level > kVistaLevelScale ? kVistaLevelScale : level;
    line.mute = mute ? 1 : 0;
    lines.push_back(line);
    return static_cast<int>(lines.size()) - 1;
}

// What a machine with a plain sound card shows.
void LoadDefaultScene() {
    const int speakers = AddDevice(1, 0, L"Speakers (Reelforge Audio)", L"{0.0.0.00000000}.{speakers}", 14, 0);
    AddLine(speakers, 0, L"Wave", L"Wave Mute", 15, 0);
    AddLine(speakers, 1, L"CD", L"CD Mute", 15, 0);
    AddLine(speakers, 1, L"Line In", L"Line In Mute", 10, 0);
    AddLine(speakers, 1, L"Microphone", L"Microphone Mute", 10, 1);
    const int microphone = AddDevice(0, 4, L"Microphone (Reelforge Audio)", L"{0.0.1.00000000}.{microphone}", 15, 0);
    AddLine(microphone, 1, L"Microphone", L"Microphone Mute", 15, 0);
    const int lineIn = AddDevice(0, 2, L"Line In (Reelforge Audio)", L"{0.0.1.00000000}.{line-in}", 10, 0);
    AddLine(lineIn, 1, L"Line In", L"Line In Mute", 10, 0);
}


Device* SceneDevice(int device) {
    return device >= 0 && device < static_cast<int>(g_devices.size()) ? &g_devices[device] : nullptr;
}

}  // namespace

// ---- the library's exports

extern "C" int GetNumOfDevice(UINT flag, UINT query) {
    Log(Format("GetNumOfDevice(%u,%u)", flag, query));
    EnterCriticalSection(&g_state);
    int n = 0;
    for (const Device& device : g_devices) n += (device.playback != 0) == IsPlayback(flag);
    LeaveCriticalSection(&g_state);
    return n;
}

extern "C" HRESULT EnumDevice(UINT flag, UINT query, UINT index, tag_DEVICEParm* out) {
    Log(Format("EnumDevice(%u,%u,%u)", flag, query, index));
    if (!out) return E_POINTER;
    EnterCriticalSection(&g_state);
    HRESULT hr = g_enumResult;
    const int device = NthDevice(flag, index);
    if (SUCCEEDED(hr)) hr = device >= 0 ? S_OK : E_INVALIDARG;
    if (hr == S_OK) FillDevice(out, g_devices[device]);
    LeaveCriticalSection(&g_state);
    return hr;
}

extern "C" HRESULT GetDefaultDevice(UINT flag, tag_DEVICEParm* out) {
    Log(Format("GetDefaultDevice(%u)", flag));
    if (!out) return E_POINTER;
    EnterCriticalSection(&g_state);
    HRESULT hr = g_defaultResult;
    const int device = IsPlayback(flag) ? g_defaultPlay : g_defaultRecord;
    if (SUCCEEDED(hr)) hr = SceneDevice(device) ? S_OK : HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
    if (hr == S_OK) FillDevice(out, g_devices[device]);
    LeaveCriticalSection(&g_state);
    return hr;
}

extern "C" HRESULT GetIQVVistaAudioAPI(IQVVistaAudioAPI** out) {
    Log("GetIQVVistaAudioAPI(*)");
    if (!out) return E_POINTER;
    EnterCriticalSection(&g_state);
    const HRESULT hr = g_getObjectResult;
    *out = SUCCEEDED(hr) ? &g_object : nullptr;
    if (SUCCEEDED(hr)) ++g_objectsHeld;
    LeaveCriticalSection(&g_state);
    return hr;
}

extern "C" HRESULT ReleaseIQVVistaAudioAPI(IQVVistaAudioAPI** object) {
    Log("ReleaseIQVVistaAudioAPI(*)");
    if (!object || *object != &g_object) return E_INVALIDARG;
    EnterCriticalSection(&g_state);
    if (g_objectsHeld > 0) --g_objectsHeld;
    LeaveCriticalSection(&g_state);
    *object = nullptr;
    return S_OK;
}

// ---- the scene, for tests

// Forgets every device, registration, forced result and hidden export; the log sink stays.
extern "C" void StandIn_Reset() {
    EnterCriticalSection(&g_dispatch);
    g_registrations.clear();
    LeaveCriticalSection(&g_dispatch);
    g_notices.Stop();
    EnterCriticalSection(&g_state);
    g_devices.clear();
    g_defaultPlay = g_defaultRecord = -1;
    for (HRESULT& hr : g_results) hr = S_OK;
    g_enumResult = g_defaultResult = g_getObjectResult = S_OK;
    g_hidden.RestoreAll();
    LeaveCriticalSection(&g_state);
}

// Receives every log line, on the thread that made it (null: none).
extern "C" void StandIn_SetLogSink(void (*sink)(const char* line)) { g_log.SetSink(sink); }

// A playback (playback non-zero) or recording device; the first of each kind is the default.
// Its index, or -1.
extern "C" int StandIn_AddDevice(UINT playback, UINT type, const wchar_t* name, const wchar_t* id, int level, int mute) {
    EnterCriticalSection(&g_state);
    const int index = AddDevice(playback, type, name ? name : L"", id ? id : L"", level, mute);
    LeaveCriticalSection(&g_state);
    return index;
}

// Makes device (-1: none) the default of its kind; FALSE for a device of the other kind.
extern "C" BOOL StandIn_SetDefaultDevice(UINT playback, int device) {
    EnterCriticalSection(&g_state);
    const Device* d = SceneDevice(device);
    const BOOL ok = device == -1 || (d && (d->playback != 0) == (playback != 0));
    if (ok) (playback ? g_defaultPlay : g_defaultRecord) = device;
    LeaveCriticalSection(&g_state);
    return ok;
}

// A line of a device, with the id "<device id>#<index>"; its index, or -1.
extern "C" int StandIn_AddLine(int device, UINT flag, const wchar_t* volumeName, const wchar_t* muteName, int level,
                               int mute) {
    EnterCriticalSection(&g_state);
    const int index = AddLine(device, flag, volumeName ? volumeName : L"", muteName ? muteName : L"", level, mute);
    LeaveCriticalSection(&g_state);
    return index;
}

// The states as the library holds them; -1 when there is no such device or line.
extern "C" int StandIn_GetDeviceLevel(int device) {
    EnterCriticalSection(&g_state);
    const Device* d = SceneDevice(device);
    const int level = d ? d->level : -1;
    LeaveCriticalSection(&g_state);
    return level;
}

extern "C" int StandIn_GetDeviceMute(int device) {
    EnterCriticalSection(&g_state);
    const Device* d = SceneDevice(device);
    const int mute = d ? d->mute : -1;
    LeaveCriticalSection(&g_state);
    return mute;
}

extern "C" int StandIn_GetLineLevel(int device, int line) {
    EnterCriticalSection(&g_state);
    const Device* d = SceneDevice(device);
    const int level = d && line >= 0 && line < static_cast<int>(d->lines.size()) ? d->lines[line].level : -1;
    LeaveCriticalSection(&g_state);
    return level;
}

extern "C" int StandIn_GetLineMute(int device, int line) {
    EnterCriticalSection(&g_state);
    const Device* d = SceneDevice(device);
    const int mute = d && line >= 0 && line < static_cast<int>(d->lines.size()) ? d->lines[line].mute : -1;
    LeaveCriticalSection(&g_state);
    return mute;
}

// A change from outside the module (another program, the keyboard's volume keys): the state
// changes and both notifications hear of it.
extern "C" HRESULT StandIn_SetDeviceLevel(int device, int level) {
    EnterCriticalSection(&g_state);
    Device* d = SceneDevice(device);
    const HRESULT hr = d && level >= 0 && level <= kVistaLevelScale ? S_OK : E_INVALIDARG;
    const bool changed = hr == S_OK && d->level != level;
    if (changed) d->level = level;
    const Device copy = changed ? *d : Device{};
    LeaveCriticalSection(&g_state);
    if (changed) QueueChange(copy);
    return hr;
}

extern "C" HRESULT StandIn_SetDeviceMute(int device, int mute) {
    EnterCriticalSection(&g_state);
    Device* d = SceneDevice(device);
    const bool changed = d && d->mute != (mute ? 1 : 0);
    if (changed) d->mute = mute ? 1 : 0;
    const Device copy = changed ? *d : Device{};
    LeaveCriticalSection(&g_state);
    if (changed) QueueChange(copy);
    return d ? S_OK : E_INVALIDARG;
}

// count notices of notification which (1 or 2) of device, spacingMs apart (at most 1 s), with
// the levels and mutes given, whatever the device's state. FALSE when nobody listens (no
// notification registered) or the arguments make no burst.
extern "C" BOOL StandIn_FireBurst(int device, int which, int count, DWORD spacingMs, const UINT* levels,
                                  const UINT* mutes) {
    if ((which != 1 && which != 2) || count < 1 || !levels || !mutes) return FALSE;
    EnterCriticalSection(&g_state);
    const Device* d = SceneDevice(device);
    const std::wstring id = d ? d->id : std::wstring();
    const bool running = g_notices.Running();
    LeaveCriticalSection(&g_state);
    if (!d || !running) return FALSE;
    std::vector<Notice> notices;
    for (int i = 0; i < count; ++i)
        notices.push_back(Notice{which, id, levels[i], mutes[i], i == 0 ? 0 : (spacingMs < kMaxSpacingMs ? spacingMs : kMaxSpacingMs)});
    g_notices.Queue(notices);
    return TRUE;
}

// TRUE once every queued notice has been delivered, FALSE after timeoutMs.
extern "C" BOOL StandIn_WaitIdle(DWORD timeoutMs) { return g_notices.WaitIdle(timeoutMs); }

// From now on position answers hr without doing anything (S_OK: its real work again). Position
// 33 answers a count and cannot be forced.
extern "C" void StandIn_SetResult(int position, HRESULT hr) {
    if (position < 0 || position >= kVistaAudioTableSlots) return;
    EnterCriticalSection(&g_state);
    g_results[position] = hr;
    LeaveCriticalSection(&g_state);
}

// The same for the exports "EnumDevice", "GetDefaultDevice" and "GetIQVVistaAudioAPI"; FALSE
// for other names.
extern "C" BOOL StandIn_SetExportResult(const char* name, HRESULT hr) {
    if (!name) return FALSE;
    EnterCriticalSection(&g_state);
    BOOL known = TRUE;
    if (strcmp(name, "EnumDevice") == 0) g_enumResult = hr;
    else if (strcmp(name, "GetDefaultDevice") == 0) g_defaultResult = hr;
    else if (strcmp(name, "GetIQVVistaAudioAPI") == 0) g_getObjectResult = hr;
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

// How many objects were handed out and not released.
extern "C" int StandIn_ObjectsHeld() {
    EnterCriticalSection(&g_state);
    const int n = g_objectsHeld;
    LeaveCriticalSection(&g_state);
    return n;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH) {
        g_self = instance;
        DisableThreadLibraryCalls(instance);
        InitializeCriticalSection(&g_state);
        InitializeCriticalSection(&g_dispatch);
        g_log.Init(&g_state);
        g_notices.Init(&g_state, &Deliver);
        g_object.table = &kTable;
        LoadDefaultScene();
        // A test program says where its log goes by exporting the sink.
        g_log.SetSink(reinterpret_cast<void (*)(const char*)>(GetProcAddress(GetModuleHandleW(nullptr), "RfVistaAudioLogSink")));
        Log("loaded");
    } else if (reason == DLL_PROCESS_DETACH && !reserved) {
        // Freed, not the process ending (then the program's sink may be gone already). The
        // notice thread holds a reference, so none runs here.
        Log("unloaded");
        g_notices.Close();
        DeleteCriticalSection(&g_dispatch);
        DeleteCriticalSection(&g_state);
    }
    return TRUE;
}
