// CQVAuMixer: the process-wide audio mixer over the system's mixer libraries. Every volume control
// of the module goes through it, always on the master line. The singleton is made on first use and
// deleted with the module's COM object.
//
// Units: volume 0.0 (silent) to 1.0 (full); line 0xFFFF is the master playback line, other values
// index the lines of the current playback destination; mute non-zero = muted; kind 1 playback,
// 2 recording; name buffers hold 260 characters.
#pragma once

#include <afx.h>
#include <afxmt.h>
#include <afxtempl.h>

// Posted (wParam 0, lParam 0) to every window of the notification list when the library reports a
// change: receivers read GetPlayMute(0xFFFF, ...) or GetPlayVol() again.
enum MixerNotice : UINT {
    WM_MIXER_MUTECHANGED = WM_USER + 100,    // 1124
    WM_MIXER_VOLUMECHANGED = WM_USER + 101,  // 1125
};

// Optional user callbacks, called where the library reports the change. a and b are values the
// library passes on; line is 0xFFFF for the master line.
using MixerMuteCallback = void (*)(UINT a, UINT b, UINT line, UINT mute, void* context);
using MixerVolumeCallback = void (*)(UINT a, UINT b, UINT line, double volume, void* context);

// Name buffers of the operations hold this many characters, terminator included.
constexpr int kMixerNameChars = 260;
constexpr UINT kMixerMasterLine = 0xFFFF;

class CQVAuMixer {
public:
    CQVAuMixer();
    CQVAuMixer(const CQVAuMixer&) = delete;
    CQVAuMixer& operator=(const CQVAuMixer&) = delete;
    // The concrete destructor restores the playback line states saved at construction and
    // unloads the library.
    virtual ~CQVAuMixer();

    // The 31 operations, in this order. Failures answer with their failure value and leave the
    // outputs untouched (the concrete mixers give the details).
    virtual HRESULT Init() = 0;
    virtual UINT GetMixerTotalCount(UINT kind) = 0;
    virtual double GetPlayVol() = 0;
    virtual HRESULT SetPlayVol(double volume) = 0;
    virtual HRESULT SelectMixer(LPCWSTR name, UINT kind) = 0;
    virtual HRESULT SelectDstLine(UINT kind, UINT n) = 0;
    virtual HRESULT GetPlayMute(int line, int* mute) = 0;
    virtual HRESULT MutePlayLine(int line, BOOL mute) = 0;
    virtual HRESULT MutePlayLineByByte(UINT type, BOOL mute, UINT extra) = 0;
    virtual HRESULT SetSelectRecordLine(UINT line) = 0;
    virtual HRESULT GetSelectRecordLine(UINT* line) = 0;
    virtual HRESULT GetPlayDstLineCount(UINT* count) = 0;
    virtual HRESULT GetRecDstLineCount(UINT* count) = 0;
    virtual HRESULT GetPlayDstLineName(UINT index, LPWSTR name) = 0;
    virtual HRESULT GetRecDstLineName(UINT index, LPWSTR name) = 0;
    virtual HRESULT GetRecDstLineType(UINT index, UINT* type) = 0;
    virtual HRESULT GetRecDstLineByType(UINT type, int* index) = 0;
    virtual HRESULT GetPlayDstLineType(UINT index, UINT* type) = 0;
    virtual HRESULT GetPlayDstLineByType(UINT type, int* index) = 0;
    virtual HRESULT EnableRecLineAdvanceSetting(int line, BOOL enable) = 0;
    virtual void SetMuteCallback(MixerMuteCallback fn, void* context) = 0;
    virtual void SetVolumeCallback(MixerVolumeCallback fn, void* context) = 0;
    virtual HRESULT KeepPlayLineState() = 0;
    virtual HRESULT ResotePlayLineState() = 0;
    virtual HRESULT MuteAllPlayLine(BOOL mute) = 0;
    virtual HRESULT MuteAllPlayLineButWaveOut() = 0;
    virtual HRESULT GetSelectMixer(LPWSTR name, UINT kind) = 0;
    virtual HRESULT LoadMixerDll() = 0;
    virtual HRESULT UnloadMixerDll() = 0;
    virtual HRESULT EnumSystemMixer() = 0;
    virtual HRESULT DumpSources() = 0;

    // The notification list, in registration order, each window at most once. Windows remove
    // themselves before they are destroyed.
    // FALSE when the window is already in the list (or null).
    BOOL AddNotifyWindow(HWND hwnd);
    // FALSE when the window is not in the list.
    BOOL RemoveNotifyWindow(HWND hwnd);
    // Posts message (0, 0) to every window of the list, front to back; a failed post is ignored.
    // Safe on any thread: the libraries call it from their own.
    void NotifyWindows(UINT message);

private:
    CCriticalSection m_notifyLock;
    CList<HWND, HWND> m_notifyWindows;
};

// Null while no mixer exists.
extern CQVAuMixer* g_pMixerSingleton;

// The process-wide mixer, made on first use: a VistaMixer from Windows Vista on, an OldMixer
// before. Never null; UI thread.
CQVAuMixer* GetMixerSingleton();
// Deletes the mixer through its virtual destructor when one exists; a later first use makes a
// new one.
void DestroyMixerSingleton();
