/*
 * Keeps the timeline of a preview for one media file at a time, as a clock measured from the
 * system tick count. Open reads the file's length and makes all of it the range; the transport
 * calls then move an anchor, a position with the tick at which it held, from which the current
 * position is worked out on demand. After each move a timer on a hidden message window is set
 * again for the end of the range, and its tick stops the clock and calls the notice callback.
 * Calls that need a file fail until an Open has succeeded.
 */
#include "host/mediainfo/AudioPreviewPlayer.h"

#include "core/MediaInfo.h"
#include "host/mediainfo/MediaFacts.h"
#include "platform/base/Unique.h"

#include <cmath>
#include <cstdio>
#include <cwchar>
#include <new>
#include <string>

namespace {

constexpr wchar_t kWindowClass[] = L"RfAudioPreviewPlayer";
constexpr UINT_PTR kEndTimer = 1;
constexpr LONGLONG kUnitsPerMs = 10000;
// Paths longer than the system's longest are no path either width could name.
constexpr size_t kMaxPathChars = 32767;

void (*g_sink)(const wchar_t* line) = nullptr;

void Log(const std::wstring& line) {
    ::OutputDebugStringW((L"AudioPreviewPlayer: " + line + L"\n").c_str());
    if (g_sink) g_sink(line.c_str());
}

std::wstring Hex(HRESULT hr) {
    wchar_t text[16];
    swprintf(text, 16, L"0x%08X", static_cast<unsigned>(hr));
    return text;
}

std::wstring Number(LONGLONG value) { return std::to_wstring(value); }

// The relink hands the open slot ANSI bytes, the music dialog UTF-16: both name full paths, which
// begin with an ASCII character (a drive letter or a backslash). In UTF-16 that character's high
// byte, the path's second byte, is 0; in ANSI the second byte is the path's second character, so
// never 0 for a path of two characters or more. A one-character ANSI name counts as UTF-16 and,
// having no terminator in its second code unit, mostly names nothing.
bool IsWidePath(const void* path) {
    const BYTE* bytes = static_cast<const BYTE*>(path);
    return bytes[0] != 0 && bytes[1] == 0;
}

// The path as UTF-16; false when it is empty, too long or not valid in the ANSI code page.
bool ReadPath(const void* path, bool wide, std::wstring* out) {
    if (wide) {
        const wchar_t* text = static_cast<const wchar_t*>(path);
        // Scanning one character past the limit tells a path of exactly 32767 characters, which is
        // accepted, from a longer one.
        const size_t length = wcsnlen(text, kMaxPathChars + 1);
        if (length == 0 || length > kMaxPathChars) return false;
        out->assign(text, length);
        return true;
    }
    const char* text = static_cast<const char*>(path);
    const size_t length = strnlen(text, kMaxPathChars + 1);
    if (length == 0 || length > kMaxPathChars) return false;
    // The first call only measures. The length is passed without the terminator, so the result
    // counts none either and fits the string exactly.
    const int chars = ::MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text, static_cast<int>(length), nullptr, 0);
    if (chars <= 0) return false;
    out->resize(static_cast<size_t>(chars));
    return ::MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text, static_cast<int>(length), &(*out)[0], chars) ==
           chars;
}

// SetTimer works only for a window of the calling thread, so the methods belong on the thread that
// created the object. That thread must also pump messages, or the end of the range goes unnoticed
// and the callback is not called.
class CAudioPreviewPlayer final : public IAudioPreviewPlayer {
public:
    CAudioPreviewPlayer(HINSTANCE module, LONG* liveObjects) : m_liveObjects(liveObjects) {
        ::InterlockedIncrement(m_liveObjects);
        // A failed creation leaves m_window empty, which CreateAudioPreviewPlayer finds out
        // through HasWindow, as a constructor returns nothing.
        m_window.reset(::CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, module, this));
        Log(L"create");
    }
    ~CAudioPreviewPlayer() {
        m_window.reset();
        Log(L"destroy");
        ::InterlockedDecrement(m_liveObjects);
    }
    bool HasWindow() const { return static_cast<bool>(m_window); }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (iid != IID_IUnknown && iid != __uuidof(IAudioPreviewPlayer)) return E_NOINTERFACE;
        *out = static_cast<IAudioPreviewPlayer*>(this);
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(::InterlockedIncrement(&m_refs)); }
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG left = ::InterlockedDecrement(&m_refs);
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }

    // The callback and context outlast Open and CloseFile, so context must stay valid until
    // another SetNotify or the end of the object. With a null callback playback still ends,
    // without a notice.
    HRESULT STDMETHODCALLTYPE SetNotify(AudioPreviewNotify callback, void* context) override {
        m_notify = callback;
        m_context = context;
        Log(std::wstring(L"SetNotify(") + (callback ? L"set" : L"none") + L"): " + Hex(S_OK));
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE Open(LPCWSTR path, DWORD reserved) override {
        // The previous file goes first, so an Open that fails for whatever reason leaves nothing
        // open, not the old file.
        CloseFile();
        if (!path) return Logged(L"Open(null)", E_POINTER);
        const bool wide = IsWidePath(path);
        std::wstring name;
        if (!ReadPath(path, wide, &name))
            return Logged(std::wstring(L"Open(") + (wide ? L"wide" : L"ansi") + L", ?)", E_INVALIDARG);
        const std::wstring call =
            std::wstring(L"Open(") + (wide ? L"wide, " : L"ansi, ") + name + L", " + Number(reserved) + L")";
        mediainfo::MediaFacts facts;
        HRESULT hr = mediainfo::ReadMediaFacts(name.c_str(), &facts);
        // A length is what this component is for: a file that does not tell it cannot be opened.
        if (SUCCEEDED(hr) && (!facts.hasDuration || facts.duration < 0)) hr = E_FAIL;
        if (FAILED(hr)) return Logged(call, hr);
        m_open = true;
        m_duration = facts.duration;
        m_start = 0;
        m_stop = m_duration;
        m_position = 0;
        return Logged(call, S_OK);
    }

    HRESULT STDMETHODCALLTYPE GetDuration(LONGLONG* duration) override {
        if (!duration) return Logged(L"GetDuration(null)", E_POINTER);
        if (!m_open) return Logged(L"GetDuration()", E_UNEXPECTED);
        *duration = m_duration;
        Log(L"GetDuration(): " + Hex(S_OK) + L" " + Number(m_duration));
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE SetRange(LONGLONG start, LONGLONG stop) override {
        const std::wstring call = L"SetRange(" + Number(start) + L", " + Number(stop) + L")";
        if (!m_open) return Logged(call, E_UNEXPECTED);
        if (start < 0 || stop < start || stop > m_duration) return Logged(call, E_INVALIDARG);
        // Position caps at m_stop, so it is read under the old range and then clamped into the new
        // one. Playing at 30,000,000, SetRange(40,000,000, 60,000,000) jumps to 40,000,000;
        // SetRange(0, 20,000,000) lands on the new stop, and the next timer tick reports the end.
        const LONGLONG at = Position();
        m_start = start;
        m_stop = stop;
        Anchor(Clamp(at));
        ArmEndTimer();
        return Logged(call, S_OK);
    }

    HRESULT STDMETHODCALLTYPE SetFade(LONGLONG fadeIn, LONGLONG fadeOut) override {
        const std::wstring call = L"SetFade(" + Number(fadeIn) + L", " + Number(fadeOut) + L")";
        if (fadeIn < 0 || fadeOut < 0) return Logged(call, E_INVALIDARG);
        m_fadeIn = fadeIn;
        m_fadeOut = fadeOut;
        return Logged(call, S_OK);
    }

    HRESULT STDMETHODCALLTYPE SetVolume(double level) override {
        wchar_t text[48];
        swprintf(text, 48, L"SetVolume(%.3f)", level);
        if (!std::isfinite(level) || level < 0.0) return Logged(text, E_INVALIDARG);
        m_level = level;
        return Logged(text, S_OK);
    }

    HRESULT STDMETHODCALLTYPE Play() override {
        if (!m_open) return Logged(L"Play()", E_UNEXPECTED);
        LONGLONG at = Position();
        // At the end (or outside the range) a new playback begins at the start.
        if (at >= m_stop || at < m_start) at = m_start;
        // Set only after Position was read: with m_playing already true, the time spent paused
        // would be added to the position.
        m_playing = true;
        Anchor(at);
        ArmEndTimer();
        return Logged(L"Play()", S_OK);
    }

    HRESULT STDMETHODCALLTYPE Pause() override {
        if (!m_open) return Logged(L"Pause()", E_UNEXPECTED);
        // Read while still playing; afterwards Position would return the old anchor and lose what
        // was played since.
        const LONGLONG at = Position();
        m_playing = false;
        Anchor(at);
        ArmEndTimer();
        return Logged(L"Pause()", S_OK);
    }

    // Goes back to the start of the range, not of the file, and gives no end notice.
    HRESULT STDMETHODCALLTYPE Stop() override {
        if (!m_open) return Logged(L"Stop()", E_UNEXPECTED);
        m_playing = false;
        Anchor(m_start);
        ArmEndTimer();
        return Logged(L"Stop()", S_OK);
    }

    HRESULT STDMETHODCALLTYPE GetPosition(LONGLONG* position) override {
        if (!position) return Logged(L"GetPosition(null)", E_POINTER);
        if (!m_open) return Logged(L"GetPosition()", E_UNEXPECTED);
        *position = Position();
        Log(L"GetPosition(): " + Hex(S_OK) + L" " + Number(*position));
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE Seek(LONGLONG position) override {
        const std::wstring call = L"Seek(" + Number(position) + L")";
        if (!m_open) return Logged(call, E_UNEXPECTED);
        // A target outside the range is moved to its nearer end, not refused. Seeking to the stop
        // while playing brings the end notice soon after.
        Anchor(Clamp(position));
        ArmEndTimer();
        return Logged(call, S_OK);
    }

    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
        if (msg == WM_NCCREATE) {
            const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lp);
            ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        }
        auto* self = reinterpret_cast<CAudioPreviewPlayer*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (self && msg == WM_TIMER && wp == kEndTimer) {
            self->OnEndTimer();
            return 0;
        }
        if (msg == WM_NCDESTROY) ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        return ::DefWindowProcW(hwnd, msg, wp, lp);
    }

private:
    HRESULT Logged(const std::wstring& call, HRESULT hr) {
        Log(call + L": " + Hex(hr));
        return hr;
    }

    static LONGLONG Now() { return static_cast<LONGLONG>(::GetTickCount64()); }

    // The clock: the position at the anchor, plus the time since while playing, up to the stop.
    LONGLONG Position() const {
        if (!m_playing) return m_position;
        // Ticks are milliseconds and positions 100-ns units: 500 ms after an anchor at 10,000,000
        // this gives 15,000,000, or 12,000,000 if the range stops there.
        const LONGLONG at = m_position + (Now() - m_anchorMs) * kUnitsPerMs;
        return at < m_stop ? at : m_stop;
    }
    void Anchor(LONGLONG position) {
        m_position = position;
        m_anchorMs = Now();
    }
    LONGLONG Clamp(LONGLONG position) const {
        if (position < m_start) return m_start;
        return position > m_stop ? m_stop : position;
    }

    // While playing, a timer for the moment the range ends; none otherwise.
    void ArmEndTimer() {
        if (!m_window) return;
        if (!m_playing) {
            ::KillTimer(m_window.get(), kEndTimer);
            return;
        }
        // Rounded up to whole milliseconds, so the timer is not set for a moment before the end:
        // 15,001 units left give (15,001 + 9,999) / 10,000 = 2 ms, where plain division would give
        // 1.
        const LONGLONG left = (m_stop - Position() + kUnitsPerMs - 1) / kUnitsPerMs;
        // The upper limit is about 24.8 days; after a longer wait was cut to it, OnEndTimer arms
        // the rest. Setting the same timer id again replaces the running timer.
        const UINT wait = left < 1 ? 1 : left > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<UINT>(left);
        ::SetTimer(m_window.get(), kEndTimer, wait, nullptr);
    }

    void OnEndTimer() {
        // KillTimer does not remove a WM_TIMER already in the queue, so a tick can also arrive
        // after Pause or Stop and must not count as an end.
        if (!m_playing || Position() < m_stop) {
            // A tick can come early: the system's timer is coarser than the clock.
            ArmEndTimer();
            return;
        }
        // The object is at rest at the stop before the callback runs, so the callback may call
        // Play, Seek or Open on it; nothing after the callback overwrites what it set.
        m_playing = false;
        Anchor(m_stop);
        ::KillTimer(m_window.get(), kEndTimer);
        Log(L"notify(0) on thread " + Number(::GetCurrentThreadId()));
        if (!m_notify) return;
        // The callback may release the caller's reference; this object stays until it returns.
        AddRef();
        m_notify(0, m_context);
        Release();
    }

    void CloseFile() {
        // File, range and clock are cleared, while the callback stays for the next file. The old
        // file's timer goes too, so its end is not reported later.
        m_open = false;
        m_playing = false;
        m_duration = m_start = m_stop = m_position = 0;
        if (m_window) ::KillTimer(m_window.get(), kEndTimer);
    }

    LONG m_refs = 1;
    LONG* m_liveObjects;
    rf::UniqueWindow m_window;
    AudioPreviewNotify m_notify = nullptr;
    void* m_context = nullptr;
    bool m_open = false;
    bool m_playing = false;
    // While a file is open, 0 <= m_start <= m_stop <= m_duration holds, and m_position lies
    // between m_start and m_stop.
    LONGLONG m_duration = 0;
    LONGLONG m_start = 0;
    LONGLONG m_stop = 0;
    LONGLONG m_position = 0;
    LONGLONG m_anchorMs = 0;
    LONGLONG m_fadeIn = 0;
    LONGLONG m_fadeOut = 0;
    double m_level = 1.0;
};

bool RegisterWindowClass(HINSTANCE module) {
    WNDCLASSW wc = {};
    // Players of one module share the class. Two threads can both find it missing; the later one's
    // ERROR_CLASS_ALREADY_EXISTS counts as success.
    if (::GetClassInfoW(module, kWindowClass, &wc)) return true;
    wc.lpfnWndProc = CAudioPreviewPlayer::WindowProc;
    wc.hInstance = module;
    wc.lpszClassName = kWindowClass;
    return ::RegisterClassW(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

namespace mediainfo {

HRESULT CreateAudioPreviewPlayer(HINSTANCE module, LONG* liveObjects, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!RegisterWindowClass(module)) return HRESULT_FROM_WIN32(::GetLastError());
    CAudioPreviewPlayer* player = new (std::nothrow) CAudioPreviewPlayer(module, liveObjects);
    if (!player) return E_OUTOFMEMORY;
    // QueryInterface adds the caller's reference, so the Release below drops only the one the
    // object was made with. Without a window or with an unknown iid, that Release deletes the
    // player.
    HRESULT hr = player->HasWindow() ? player->QueryInterface(iid, out) : E_FAIL;
    player->Release();
    return hr;
}

void UnregisterAudioPreviewClass(HINSTANCE module) { ::UnregisterClassW(kWindowClass, module); }

}  // namespace mediainfo

extern "C" void AudioPreview_SetLogSink(void (*sink)(const wchar_t* line)) { g_sink = sink; }
