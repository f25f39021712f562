// OldMixer: the mixer used before Windows Vista, over the legacy mixer library "QVAuMixer.dll"
// (core/QVAuMixerLibrary.h). It holds one library object for the current playback mixer and one
// for the current recording mixer. docs/audio-mixer.md tells what it passes to which position.
//
// Construction does all of the start-up at once: Init, a snapshot of the playback mute states,
// the microphone's playback line muted while the mixer lives. Destruction puts the snapshot back
// and unloads the library. Without the library every operation answers its failure value.
#pragma once

#include "audio/MuteStateStack.h"
#include "audio/QVAuMixer.h"
#include "core/QVAuMixerLibrary.h"
#include "platform/base/Unique.h"

#include <afxcoll.h>

class OldMixer : public CQVAuMixer {
public:
    OldMixer();
    ~OldMixer() override;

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

    // The library's change notifications, called on the library's thread with context = the
    // mixer: post 1124 (1125) to the notification list, then hand (a, b, line, value) to the user
    // callback. TRUE when a user callback took it.
    static BOOL OnMuteChanged(void* context, UINT a, UINT b, UINT line, UINT_PTR unused, UINT value);
    static BOOL OnVolumeChanged(void* context, UINT a, UINT b, UINT line, UINT_PTR unused, UINT value);

    // The width of a row of the state stack.
    static constexpr UINT kStateLines = MuteStateStack::kLines;

private:
    // Moves the library's change notifications to object (null: removes them from the current).
    void RegisterNotifications(QVAuMixerObject* object);
    // Replaces the playback (kind 1) or recording (kind 2) object with that of list index.
    HRESULT SelectIndex(UINT kind, UINT index);
    // The converted name of a record, cut at its 64 bytes.
    static CString RecordName(const tag_MIXER_INFO& record);
    HRESULT LineCount(QVAuMixerObject* object, bool playback, UINT* count);
    HRESULT LineRecord(QVAuMixerObject* object, bool playback, UINT index, tag_MIXER_INFO* record);
    HRESULT LineByType(QVAuMixerObject* object, bool playback, UINT type, int* index);

    rf::UniqueModule m_hModule;
    QVAuMixerObject* m_pPlay = nullptr;
    QVAuMixerObject* m_pRecord = nullptr;
    GetMixerCountFn m_pfnGetMixerCount = nullptr;
    EnumMixerFn m_pfnEnumMixer = nullptr;
    GetQVAuMixerAPIFn m_pfnGetQVAuMixerAPI = nullptr;
    // The object that holds this mixer's change notifications, if any.
    QVAuMixerObject* m_pNotifyObject = nullptr;

    // The user callbacks and their one context, read on the library's thread.
    CCriticalSection m_callbackLock;
    MixerMuteCallback m_pfnMuteCallback = nullptr;
    MixerVolumeCallback m_pfnVolumeCallback = nullptr;
    void* m_pCallbackContext = nullptr;

    CStringArray m_playNames;
    CStringArray m_recordNames;
    CList<tag_MIXER_INFO, const tag_MIXER_INFO&> m_mixers;

    MuteStateStack m_states;
    UINT m_currentRecord = 0;
    UINT m_currentPlay = 0;
};
