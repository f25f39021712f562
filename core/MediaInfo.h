// The outside media-information component: an in-process COM server that opens a media file and
// reports what it holds (media kind, video and audio format codes, duration), tells whether a
// recording is protected, takes the host's registry root, and plays a file into a window for the
// moving template previews. The slot order of every interface is the binary contract; placeholder
// slots keep the numbers of the slots after them. The codes are listed in docs/media-info.md.
#pragma once

#include <windows.h>
#include <unknwn.h>

// {877798C7-30B1-43A0-A87D-5754112DB079}
inline constexpr CLSID CLSID_MediaInfo = {0x877798C7, 0x30B1, 0x43A0, {0xA8, 0x7D, 0x57, 0x54, 0x11, 0x2D, 0xB0, 0x79}};

// What GetInfo answers, by information id.
enum MediaInfoId : UINT {
    kMediaInfoKind = 0,          // LONG: media kind of the first stream (MediaKind)
    kMediaInfoVideoFormat = 2,   // LONG: video format code; IsSupportedMediaType judges it
    kMediaInfoAudioFormat = 3,   // LONG: audio format code
    kMediaInfoDuration = 7,      // LONGLONG: duration in 100-ns units
};

enum MediaKind : LONG {
    kMediaKindUnknown = 0,
    kMediaKindVideo = 1,
    kMediaKindImage = 2,
    kMediaKindAudio = 3,
};

// Private message the component posts to the video window when a playback reaches its end
// (wParam 0, lParam 0), once SetPlaybackFlag(TRUE) asked for it.
constexpr UINT WM_MEDIAPREVIEW_EVENT = 0x800B;

// The main interface. The import page knows it as the probe, the preview dialog as the play object.
MIDL_INTERFACE("21AFBF7F-5BE0-4E3C-A6A2-E631635E584E")
IMediaPlayObject : public IUnknown {
public:
    // [3] An opaque value the caller keeps with the media (a template's preview word); stored.
    virtual HRESULT STDMETHODCALLTYPE SetPlaybackParam(LONG value) = 0;
    // [4] TRUE: post WM_MEDIAPREVIEW_EVENT to the video window when a playback ends.
    virtual HRESULT STDMETHODCALLTYPE SetPlaybackFlag(BOOL notifyEnd) = 0;
    // [5] Opens path; the three further arguments are 0. A second Open closes the first file.
    virtual HRESULT STDMETHODCALLTYPE Open(LPCWSTR path, DWORD reserved1, DWORD reserved2, DWORD reserved3) = 0;
    // [6] Plays the open file from its start at rate (1.0 normal) into the video window.
    virtual HRESULT STDMETHODCALLTYPE Play(float rate) = 0;
    // [7] Stops any playback and closes the file; S_FALSE when none was open.
    virtual HRESULT STDMETHODCALLTYPE Close() = 0;
    // [8] Writes information id of the open file through value (32 or 64 bits, see MediaInfoId).
    // A failure leaves *value untouched: the file is not open, the id is unknown, or the file
    // does not tell.
    virtual HRESULT STDMETHODCALLTYPE GetInfo(UINT id, void* value) = 0;
    // [9] The window to render into and the rectangle in it; a null window detaches.
    virtual HRESULT STDMETHODCALLTYPE SetVideoWindow(HWND window, const RECT* rect) = 0;
    // [10] Shows or hides the picture in the video window.
    virtual HRESULT STDMETHODCALLTYPE SetVideoVisible(BOOL visible) = 0;
};
using IMediaProbe = IMediaPlayObject;

// The option interface.
MIDL_INTERFACE("5137324D-53C4-4E2A-A87F-44C9610A0455")
IMediaModeInfo : public IUnknown {
public:
    virtual HRESULT STDMETHODCALLTYPE Reserved3() = 0;  // placeholder, E_NOTIMPL
    // [4] The component's mode value id. Id 6: the sources it reads (bit 0 WAV headers, bit 1
    // description files). Other ids: E_INVALIDARG, *value untouched.
    virtual HRESULT STDMETHODCALLTYPE GetModeInfo(UINT id, DWORD* value) = 0;
};
constexpr UINT kMediaModeSources = 6;

// The protection query of recorded TV.
MIDL_INTERFACE("EBBD0598-8FC0-4126-AE78-F1F4FB530B66")
IMediaProbeProtection : public IUnknown {
public:
    // [3] Non-zero when the open file is a protected recording; 0 without an open file.
    virtual LONG STDMETHODCALLTYPE IsProtected() = 0;
};

// Where the component keeps its settings in the registry.
MIDL_INTERFACE("EBB44941-AC60-49AD-ACA5-A549475CF185")
IMediaInfoRegistry : public IUnknown {
public:
    // [3] The root and key last set (key cut to capacity characters); S_FALSE and an empty key
    // before any was set.
    virtual HRESULT STDMETHODCALLTYPE GetRegistryRoot(HKEY* root, LPWSTR key, LONG capacity) = 0;
    // [4] The root (passed by pointer) and the first length characters of key; flags 1 (the only
    // value callers pass).
    virtual HRESULT STDMETHODCALLTYPE SetRegistryRoot(const HKEY* root, LPCWSTR key, LONG length, LONG flags) = 0;
};

#ifdef __CRT_UUID_DECL
__CRT_UUID_DECL(IMediaPlayObject, 0x21AFBF7F, 0x5BE0, 0x4E3C, 0xA6, 0xA2, 0xE6, 0x31, 0x63, 0x5E, 0x58, 0x4E)
__CRT_UUID_DECL(IMediaModeInfo, 0x5137324D, 0x53C4, 0x4E2A, 0xA8, 0x7F, 0x44, 0xC9, 0x61, 0x0A, 0x04, 0x55)
__CRT_UUID_DECL(IMediaProbeProtection, 0xEBBD0598, 0x8FC0, 0x4126, 0xAE, 0x78, 0xF1, 0xF4, 0xFB, 0x53, 0x0B, 0x66)
__CRT_UUID_DECL(IMediaInfoRegistry, 0xEBB44941, 0xAC60, 0x49AD, 0xAC, 0xA5, 0xA5, 0x49, 0x47, 0x5C, 0xF1, 0x85)
#endif

// The media-duration component, which is also the audio preview player: one in-process class
// that the music relink asks for a file's length and the background-music dialog plays through.
// {1419288E-551A-4F80-8C7C-16EF61420F12}
inline constexpr CLSID CLSID_AudioPreviewPlayer = {0x1419288E, 0x551A, 0x4F80, {0x8C, 0x7C, 0x16, 0xEF, 0x61, 0x42, 0x0F, 0x12}};

// The player's notice: playing 0 when a playback reached the end of the range. It comes on the
// thread that created the player. The answer is not used.
typedef int (CALLBACK* AudioPreviewNotify)(int playing, void* context);

// Times are 64-bit 100-ns units. The open slot takes a path in either width: callers with
// UTF-16 pass it as it is, the relink passes the ANSI code page's bytes (IMediaDuration below).
MIDL_INTERFACE("F0912AF7-96EE-4F05-99AD-608BD3E4AE60")
IAudioPreviewPlayer : public IUnknown {
public:
    // [3] The callback and its context (null: none).
    virtual HRESULT STDMETHODCALLTYPE SetNotify(AudioPreviewNotify callback, void* context) = 0;
    // [4] Opens path (second argument 0); a second Open closes the first. Negative on failure.
    virtual HRESULT STDMETHODCALLTYPE Open(LPCWSTR path, DWORD reserved) = 0;
    // [5] The open file's full length; a failure leaves *duration untouched.
    virtual HRESULT STDMETHODCALLTYPE GetDuration(LONGLONG* duration) = 0;
    // [6] The part of the file that plays; the end notice comes at stop.
    virtual HRESULT STDMETHODCALLTYPE SetRange(LONGLONG start, LONGLONG stop) = 0;
    // [7] Fade-in and fade-out lengths of the following playback.
    virtual HRESULT STDMETHODCALLTYPE SetFade(LONGLONG fadeIn, LONGLONG fadeOut) = 0;
    // [8] The level, 1.0 as recorded.
    virtual HRESULT STDMETHODCALLTYPE SetVolume(double level) = 0;
    // [9] Plays from the current position.
    virtual HRESULT STDMETHODCALLTYPE Play() = 0;
    // [10] Holds the position.
    virtual HRESULT STDMETHODCALLTYPE Pause() = 0;
    // [11] Ends the playback; the position goes back to the start of the range.
    virtual HRESULT STDMETHODCALLTYPE Stop() = 0;
    // [12] The playing position; a failure leaves *position untouched.
    virtual HRESULT STDMETHODCALLTYPE GetPosition(LONGLONG* position) = 0;
    // [13] Moves the position, playing or not.
    virtual HRESULT STDMETHODCALLTYPE Seek(LONGLONG position) = 0;
};

// The music relink's view of the same interface: the same slots, the path in the ANSI code page.
MIDL_INTERFACE("F0912AF7-96EE-4F05-99AD-608BD3E4AE60")
IMediaDuration : public IUnknown {
public:
    virtual HRESULT STDMETHODCALLTYPE SetNotify(AudioPreviewNotify callback, void* context) = 0;  // [3]
    virtual HRESULT STDMETHODCALLTYPE Open(LPCSTR ansiPath, DWORD reserved) = 0;                 // [4]
    virtual HRESULT STDMETHODCALLTYPE GetDuration(LONGLONG* duration) = 0;                       // [5]
};

#ifdef __CRT_UUID_DECL
__CRT_UUID_DECL(IAudioPreviewPlayer, 0xF0912AF7, 0x96EE, 0x4F05, 0x99, 0xAD, 0x60, 0x8B, 0xD3, 0xE4, 0xAE, 0x60)
__CRT_UUID_DECL(IMediaDuration, 0xF0912AF7, 0x96EE, 0x4F05, 0x99, 0xAD, 0x60, 0x8B, 0xD3, 0xE4, 0xAE, 0x60)
#endif
