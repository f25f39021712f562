// Stand-in for the host's media-information component (MediaInfo.dll). WAV files are read for
// real from their RIFF headers; any other file is described by a text file beside it,
// "<media file>.mediainfo", with lines key=value: kind, video, audio, duration (100-ns units)
// and protected. A key that is missing makes that question fail, as a real probe fails on a file
// it cannot fully read. Playback renders a plain moving bar into the caller's window for the
// file's duration and then posts WM_MEDIAPREVIEW_EVENT. The library's second class is the
// media-duration component and audio preview player (AudioPreviewPlayer.h).
#include "core/MediaInfo.h"
#include "host/ComServer.h"
#include "host/mediainfo/AudioPreviewPlayer.h"
#include "host/mediainfo/MediaFacts.h"

#include "platform/base/Result.h"
#include "platform/base/Unique.h"

#include <cstring>
#include <cwchar>
#include <string>

namespace {

using mediainfo::MediaFacts;

// Set in DllMain on attach; the window classes are registered and looked up under it.
HINSTANCE g_instance = nullptr;
rf::standin::ServerCounts g_server;
// Media objects made since the library was loaded (MediaInfo_CreatedCount).
LONG g_mediaObjectsMade = 0;

constexpr wchar_t kVideoClass[] = L"RfMediaInfoVideo";
constexpr UINT_PTR kPlayTimer = 1;
constexpr UINT kPlayTickMs = 40;
constexpr DWORD kSourceWaveHeaders = 1;
constexpr DWORD kSourceDescriptions = 2;

// The file and the video window are held independently: Close keeps the window, SetVideoWindow
// keeps the file, and either one stops the playback. Play needs both. The window's timer drives
// the moving bar and the end notice, so the thread that set the window has to pump messages.
class CMediaObject final : public IMediaPlayObject,
                           public IMediaModeInfo,
                           public IMediaProbeProtection,
                           public IMediaInfoRegistry {
public:
    CMediaObject() {
        ::InterlockedIncrement(&g_server.objects);
        ::InterlockedIncrement(&g_mediaObjectsMade);
    }
    ~CMediaObject() {
        StopPlayback();
        m_video.reset();
        ::InterlockedDecrement(&g_server.objects);
    }

    // IUnknown (through the main interface; the others forward)
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        // Each interface base has its own address inside the object, so the casts give different
        // pointers. IUnknown is answered through IMediaPlayObject every time, since COM compares
        // that pointer to tell whether two interfaces belong to one object.
        if (iid == IID_IUnknown || iid == __uuidof(IMediaPlayObject)) *out = static_cast<IMediaPlayObject*>(this);
        else if (iid == __uuidof(IMediaModeInfo)) *out = static_cast<IMediaModeInfo*>(this);
        else if (iid == __uuidof(IMediaProbeProtection)) *out = static_cast<IMediaProbeProtection*>(this);
        else if (iid == __uuidof(IMediaInfoRegistry)) *out = static_cast<IMediaInfoRegistry*>(this);
        else return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(::InterlockedIncrement(&m_refs)); }
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG left = ::InterlockedDecrement(&m_refs);
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }

    // IMediaPlayObject
    HRESULT STDMETHODCALLTYPE SetPlaybackParam(LONG value) override {
        m_playbackParam = value;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetPlaybackFlag(BOOL notifyEnd) override {
        m_notifyEnd = notifyEnd != FALSE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Open(LPCWSTR path, DWORD, DWORD, DWORD) override {
        // Whatever was open is closed first, so a failed Open leaves the object without a file and
        // GetInfo then answers E_UNEXPECTED.
        Close();
        MediaFacts facts;
        const HRESULT hr = mediainfo::ReadMediaFacts(path, &facts);
        if (FAILED(hr)) return hr;
        m_facts = facts;
        m_open = true;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Play(float rate) override {
        if (!m_open) return E_UNEXPECTED;
        // Without a window there is no timer to notice the end. A rate of 2.0 moves the position
        // at twice real time; at zero or less it would not reach the end.
        if (!m_video || rate <= 0.0f) return E_INVALIDARG;
        m_rate = rate;
        // The clock is measured from here, so a second Play starts over from the beginning; its
        // SetTimer replaces the running timer, as the id is the same.
        m_started = ::GetTickCount64();
        m_playing = true;
        ::SetTimer(m_video.get(), kPlayTimer, kPlayTickMs, nullptr);
        ::InvalidateRect(m_video.get(), nullptr, FALSE);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Close() override {
        StopPlayback();
        if (!m_open) return S_FALSE;
        m_open = false;
        m_facts = MediaFacts();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetInfo(UINT id, void* value) override {
        if (!value) return E_POINTER;
        if (!m_open) return E_UNEXPECTED;
        switch (id) {
        // The caller's buffer must fit the id: the kind and the formats write a LONG, 4 bytes, the
        // duration a LONGLONG, 8 bytes. Answer cannot check this through a void pointer.
        case kMediaInfoKind: return Answer(m_facts.hasKind, m_facts.kind, value);
        case kMediaInfoVideoFormat: return Answer(m_facts.hasVideo, m_facts.video, value);
        case kMediaInfoAudioFormat: return Answer(m_facts.hasAudio, m_facts.audio, value);
        case kMediaInfoDuration: return Answer(m_facts.hasDuration, m_facts.duration, value);
        default: return E_INVALIDARG;
        }
    }
    HRESULT STDMETHODCALLTYPE SetVideoWindow(HWND window, const RECT* rect) override {
        // The old window is dropped before the new arguments are checked, so a refused call also
        // leaves the object without one. StopPlayback comes before the reset because it needs the
        // window to kill the timer.
        StopPlayback();
        m_video.reset();
        if (!window) return S_OK;
        if (!::IsWindow(window) || !rect) return E_INVALIDARG;
        m_video.reset(::CreateWindowExW(0, kVideoClass, L"", WS_CHILD | WS_CLIPSIBLINGS, rect->left, rect->top,
                                        rect->right - rect->left, rect->bottom - rect->top, window, nullptr, g_instance,
                                        this));
        return m_video ? S_OK : rf::HrFromLastError();
    }
    HRESULT STDMETHODCALLTYPE SetVideoVisible(BOOL visible) override {
        if (!m_video) return E_UNEXPECTED;
        ::ShowWindow(m_video.get(), visible ? SW_SHOWNA : SW_HIDE);
        return S_OK;
    }

    // IMediaModeInfo
    HRESULT STDMETHODCALLTYPE Reserved3() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetModeInfo(UINT id, DWORD* value) override {
        if (!value) return E_POINTER;
        if (id != kMediaModeSources) return E_INVALIDARG;
        *value = kSourceWaveHeaders | kSourceDescriptions;
        return S_OK;
    }

    // IMediaProbeProtection
    LONG STDMETHODCALLTYPE IsProtected() override { return m_open && m_facts.isProtected ? 1 : 0; }

    // IMediaInfoRegistry
    HRESULT STDMETHODCALLTYPE GetRegistryRoot(HKEY* root, LPWSTR key, LONG capacity) override {
        // Either output may be left out. Until SetRegistryRoot has succeeded the root comes back
        // null, with S_FALSE, which is still a success code.
        if (root) *root = m_registryRoot;
        if (key && capacity > 0) rf::CopyBounded(key, static_cast<size_t>(capacity), m_registryKey.c_str());
        return m_registryRoot ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE SetRegistryRoot(const HKEY* root, LPCWSTR key, LONG length, LONG) override {
        if (!root || !*root || !key || length < 0) return E_INVALIDARG;
        // Only the handle's value is kept, not a duplicate, so it is the caller who has to keep
        // the key open while the root is in use.
        m_registryRoot = *root;
        // length is an upper limit: the copy also ends at a terminator before it, so "abc" with
        // length 10 keeps three characters.
        m_registryKey.assign(key, wcsnlen(key, static_cast<size_t>(length)));
        return S_OK;
    }

    // The video window's procedure, for the object that created it.
    static LRESULT CALLBACK VideoProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
        if (msg == WM_NCCREATE) {
            const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lp);
            ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        }
        auto* self = reinterpret_cast<CMediaObject*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (self && msg == WM_TIMER && wp == kPlayTimer) {
            self->OnTick();
            return 0;
        }
        if (self && msg == WM_PAINT) {
            self->Paint(hwnd);
            return 0;
        }
        return ::DefWindowProcW(hwnd, msg, wp, lp);
    }

private:
    // A fact that was not learned fails the question and leaves the buffer as it was, so a default
    // of 0 is not taken for an answer.
    template <class T>
    static HRESULT Answer(bool known, T fact, void* value) {
        if (!known) return E_FAIL;
        *static_cast<T*>(value) = fact;
        return S_OK;
    }

    // Position in 100-ns units of the running playback.
    LONGLONG Position() const {
        // 250 ms at rate 2.0 is 250 * 10,000 * 2 = 5,000,000, half a second of the file.
        return static_cast<LONGLONG>((::GetTickCount64() - m_started) * 10000.0 * m_rate);
    }

    void OnTick() {
        ::InvalidateRect(m_video.get(), nullptr, FALSE);
        // Without a known length there is no end to reach, and playback goes on until something
        // else stops it.
        if (!m_playing || !m_facts.hasDuration || Position() < m_facts.duration) return;
        // Clears m_playing and the timer before the notice, so one playback posts at most one.
        StopPlayback();
        // Posted, not sent: the parent handles it from its message loop and not inside this tick,
        // so it can close or release the object there.
        if (m_notifyEnd) ::PostMessageW(::GetParent(m_video.get()), WM_MEDIAPREVIEW_EVENT, 0, 0);
    }

    void Paint(HWND hwnd) {
        PAINTSTRUCT ps;
        // BeginPaint marks the window as painted; without it WM_PAINT would keep coming.
        HDC dc = ::BeginPaint(hwnd, &ps);
        RECT client;
        ::GetClientRect(hwnd, &client);
        ::FillRect(dc, &client, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
        if (m_playing && m_facts.hasDuration && m_facts.duration > 0) {
            RECT bar = client;
            bar.top = bar.bottom - 4;
            const LONGLONG pos = Position();
            // In a window 200 pixels wide, position 25,000,000 of 100,000,000 gives 200 *
            // 25,000,000 / 100,000,000 = 50 pixels. The product is formed in 64 bits, and the
            // position is capped because a paint can come after the end but before the tick that
            // notices it.
            bar.right = bar.left + static_cast<LONG>((client.right - client.left) *
                                                     (pos < m_facts.duration ? pos : m_facts.duration) /
                                                     m_facts.duration);
            ::FillRect(dc, &bar, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        }
        ::EndPaint(hwnd, &ps);
    }

    // Does no harm with nothing playing or no window, so Close, SetVideoWindow and the destructor
    // call it without asking first.
    void StopPlayback() {
        if (m_playing && m_video) ::KillTimer(m_video.get(), kPlayTimer);
        m_playing = false;
    }

    LONG m_refs = 1;
    bool m_open = false;
    MediaFacts m_facts;
    LONG m_playbackParam = 0;
    bool m_notifyEnd = false;
    rf::UniqueWindow m_video;
    bool m_playing = false;
    float m_rate = 1.0f;
    ULONGLONG m_started = 0;
    HKEY m_registryRoot = nullptr;
    std::wstring m_registryKey;
};

bool RegisterVideoClass() {
    WNDCLASSW wc = {};
    // Media objects share one window class, registered by the first. When two threads both find it
    // missing, the later one's ERROR_CLASS_ALREADY_EXISTS counts as success.
    if (::GetClassInfoW(g_instance, kVideoClass, &wc)) return true;
    wc.lpfnWndProc = CMediaObject::VideoProc;
    wc.hInstance = g_instance;
    wc.lpszClassName = kVideoClass;
    return ::RegisterClassW(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

HRESULT CreateMediaObject(REFIID iid, void** out) {
    if (!RegisterVideoClass()) return rf::HrFromLastError();
    return rf::standin::CreateObject<CMediaObject>(iid, out);
}

HRESULT CreatePlayer(REFIID iid, void** out) {
    // Players go into the same live-object counter as the media objects, but do not raise the
    // number MediaInfo_CreatedCount returns.
    return mediainfo::CreateAudioPreviewPlayer(g_instance, &g_server.objects, iid, out);
}

rf::standin::ClassFactory g_mediaFactory(&CreateMediaObject, &g_server);
rf::standin::ClassFactory g_playerFactory(&CreatePlayer, &g_server);

// The media-duration component and the audio preview player are one class.
const rf::standin::ServerClass kClasses[] = {
    {&CLSID_MediaInfo, &g_mediaFactory},
    {&CLSID_AudioPreviewPlayer, &g_playerFactory},
};

}  // namespace

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        g_instance = instance;
        ::DisableThreadLibraryCalls(instance);
    } else if (reason == DLL_PROCESS_DETACH) {
        ::UnregisterClassW(kVideoClass, instance);
        // The system does not remove a DLL's window classes when it is unloaded; left registered,
        // they would name a window procedure that is no longer in memory.
        mediainfo::UnregisterAudioPreviewClass(instance);
    }
    return TRUE;
}

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
    return rf::standin::GetClassObject(kClasses, clsid, iid, out);
}

STDAPI DllCanUnloadNow() { return g_server.CanUnloadNow(); }

// For tests: how many media objects the library has made since it was loaded, so a caller that
// must not create the component at all can be checked.
extern "C" LONG WINAPI MediaInfo_CreatedCount() { return ::InterlockedCompareExchange(&g_mediaObjectsMade, 0, 0); }
