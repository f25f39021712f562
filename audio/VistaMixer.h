// VistaMixer: the mixer of Windows Vista and later, over the library "ZAZovezUveriRorev.dll"
// (core/QVVistaAudioLibrary.h) and its one object. The playback operations act on the default
// playback device (D), the recording ones on the selected recording device (R); several
// operations succeed without effect. docs/audio-mixer.md tells what goes to which position.
//
// The library's device notifications come on its own thread: they post 1124 and 1125 to the
// notification list at once, and hand the user callbacks to a 10-ms one-shot timer on the thread
// that created the mixer, so a burst of notices ends in one pair of callbacks with the last values.
#pragma once

#include "audio/MuteStateStack.h"
#include "audio/QVAuMixer.h"
#include "core/QVTimer.h"
#include "core/QVVistaAudioLibrary.h"
#include "platform/base/Unique.h"

#include <afxcoll.h>

class VistaMixer : public CQVAuMixer {
public:
    VistaMixer();
    ~VistaMixer() override;

    HRESULT Init() override;
    UINT GetMixerTotalCount(UINT kind) override;
    double GetPlayVol() override;
    HRESULT SetPlayVol(double volume) override;
    HRESULT SelectMixer(LPCWSTR name, UINT kind) override;
    HRESULT SelectDstLine(UINT kind, UINT n) override;
    HRESULT GetPlayMute(int line, int* mute) override;
    HRESULT MutePlayLine(int line, BOOL mute) override;
    HRESULT MutePlayLineByByte(UINT type, BOOL mute, UINT extra) override;
    HRESULT SetSelectRecordLine(UINT line) override;
    HRESULT GetSelectRecordLine(UINT* line) override;
    HRESULT GetPlayDstLineCount(UINT* count) override;
    HRESULT GetRecDstLineCount(UINT* count) override;
    HRESULT GetPlayDstLineName(UINT index, LPWSTR name) override;
    HRESULT GetRecDstLineName(UINT index, LPWSTR name) override;
    HRESULT GetRecDstLineType(UINT index, UINT* type) override;
    HRESULT GetRecDstLineByType(UINT type, int* index) override;
    HRESULT GetPlayDstLineType(UINT index, UINT* type) override;
    HRESULT GetPlayDstLineByType(UINT type, int* index) override;
    HRESULT EnableRecLineAdvanceSetting(int line, BOOL enable) override;
    void SetMuteCallback(MixerMuteCallback fn, void* context) override;
    void SetVolumeCallback(MixerVolumeCallback fn, void* context) override;
    HRESULT KeepPlayLineState() override;
    HRESULT ResotePlayLineState() override;
    HRESULT MuteAllPlayLine(BOOL mute) override;
    HRESULT MuteAllPlayLineButWaveOut() override;
    HRESULT GetSelectMixer(LPWSTR name, UINT kind) override;
    HRESULT LoadMixerDll() override;
    HRESULT UnloadMixerDll() override;
    HRESULT EnumSystemMixer() override;
    HRESULT DumpSources() override;

    // The library's two device notifications (position 42 and 45), on the library's thread with
    // context = the mixer. The first posts 1124 and 1125 and stores the mute; the second posts
    // nothing and stores level and mute. Both start the timer; FALSE when no pair of user
    // callbacks, no object or no playback device is there to hear of it.
    static BOOL OnEndpointNotify(void* context, UINT64 value, UINT level, float scalar, UINT mute);
    static BOOL OnEndpointNotify2(void* context, UINT64 value, UINT level, float scalar, UINT mute);
    // The timer's tick, on the thread that created the mixer: the user volume callback with the
    // stored level, then the user mute callback with the stored mute.
    static int OnNotifyTimer(void* context, UINT timerId);

    // The width of a row of the state stack; line walks stop after kStateLines lines too.
    static constexpr UINT kStateLines = MuteStateStack::kLines;

private:
    // Both notifications: stores the mute (and the level, when given) and starts the timer, when
    // a pair of user callbacks, the object and D are there.
    bool TakeNotice(UINT mute, const UINT* level);
    // Removes the two notifications when they are registered, for the device they were
    // registered with.
    void RemoveNotifications();
    bool Guarded() const;
    // D's id (empty without D); R's id, null without R.
    LPCWSTR PlayId() const;
    LPCWSTR RecordId() const;
    // Walks the lines of D (at most kStateLines): the first whose volume-control name contains
    // text (an empty text matches the first line). S_OK with the line and its index, S_FALSE when
    // none does, or the failure of a line lookup.
    HRESULT FindPlayLine(const wchar_t* text, UINT* index, MixerLineInfo* line);
    // What SelectMixer does to the lines of D for a newly selected recording device; result is
    // that of the last library call so far.
    HRESULT SwitchLinesForRecording(const CString& deviceName, HRESULT result);
    // The filled default and selected devices, and whether D is there, under the lock.
    void SetDevices(const tag_DEVICEParm& play, const tag_DEVICEParm& record);

    // The user callbacks and their one context, read on the library's thread too.
    MixerMuteCallback m_pfnMuteCallback = nullptr;
    MixerVolumeCallback m_pfnVolumeCallback = nullptr;
    void* m_pCallbackContext = nullptr;
    rf::UniqueModule m_hModule;
    IQVVistaAudioAPI* m_pAudio = nullptr;
    GetNumOfDeviceFn m_pfnGetNumOfDevice = nullptr;
    EnumDeviceFn m_pfnEnumDevice = nullptr;
    ReleaseIQVVistaAudioAPIFn m_pfnReleaseAudio = nullptr;
    GetIQVVistaAudioAPIFn m_pfnGetAudio = nullptr;
    GetDefaultDeviceFn m_pfnGetDefaultDevice = nullptr;
    tag_DEVICEParm m_defaultPlay{};
    tag_DEVICEParm m_defaultRecord{};
    CStringArray m_playNames;
    CStringArray m_recordNames;
    CList<tag_DEVICEParm, const tag_DEVICEParm&> m_devices;
    MuteStateStack m_states;
    tag_DEVICEParm m_selectedRecord{};
    tag_DEVICEParm m_selectedPlay{};
    QVTimer m_timer;
    // Written by the notifications, read by the tick.
    volatile LONG m_nLevel = 0;
    volatile LONG m_nMute = 0;

    // Guards what the notifications read on the library's thread: the callbacks and their
    // context, whether the object and D are there. Never held while calling the library, which
    // may hold a lock of its own while it delivers a notification.
    CCriticalSection m_notifyLock;
    bool m_bHasAudio = false;
    bool m_bHasPlayDevice = false;
    // The device the notifications were registered for (empty: none registered).
    CString m_notifyDevice;
};
