// CQVAuMixerAPI: the mixer interface class Reelforge.dll exports for other modules. It has the
// shape of the object the legacy mixer library hands out (core/QVAuMixerLibrary.h): a deleting
// destructor followed by 36 operations, each operation at the position it has in the library's
// table. The class holds no data; nothing in the module derives from it, makes one or calls
// through it.
//
// The exports are the names g++ gives (constructors, assignment, destructors, virtual table and
// type information), so only modules built with MinGW's g++ can link against them; g++ also gives
// the class two destructor entries at the head of its table (docs/audio-mixer.md).
#pragma once

#include "core/QVAuMixerLibrary.h"

class CQVAuMixerAPI {
public:
    CQVAuMixerAPI();
    CQVAuMixerAPI(const CQVAuMixerAPI& other);
    CQVAuMixerAPI& operator=(const CQVAuMixerAPI& other);
    virtual ~CQVAuMixerAPI();

    virtual HRESULT Reserved1() = 0;                                                // 1
    virtual HRESULT Reserved2() = 0;                                                // 2
    virtual void SetVolumeNotify(void* context, QVAuMixerNotifyFn fn) = 0;          // 3
    virtual HRESULT Reserved4() = 0;                                                // 4
    virtual HRESULT SetMuteNotify(void* context, QVAuMixerNotifyFn fn) = 0;         // 5
    virtual HRESULT Reserved6() = 0;
    virtual HRESULT Reserved7() = 0;
    virtual HRESULT Reserved8() = 0;
    virtual HRESULT Reserved9() = 0;
    virtual HRESULT Reserved10() = 0;
    virtual HRESULT GetPlayDestination(tag_MIXER_INFO* destination) = 0;           // 11
    virtual HRESULT GetPlayLine(UINT index, tag_MIXER_INFO* line) = 0;             // 12
    virtual HRESULT Reserved13() = 0;
    virtual HRESULT Reserved14() = 0;
    virtual HRESULT SetVolume(UINT value, UINT line) = 0;                          // 15
    virtual HRESULT GetVolume(UINT* value, UINT line) = 0;                         // 16
    virtual HRESULT Reserved17() = 0;
    virtual HRESULT Reserved18() = 0;
    virtual HRESULT SetMute(BOOL mute, UINT line) = 0;                             // 19
    virtual HRESULT GetMute(int* mute, UINT line) = 0;                             // 20
    virtual HRESULT SetMuteByType(BOOL mute, UINT type, UINT extra) = 0;           // 21
    virtual HRESULT Reserved22() = 0;
    virtual HRESULT Reserved23() = 0;
    virtual HRESULT GetConnection(UINT type, UINT index, QVAuMixerConnection* out) = 0;  // 24
    virtual HRESULT GetRecDestination(tag_MIXER_INFO* destination) = 0;            // 25
    virtual HRESULT GetRecLine(UINT index, tag_MIXER_INFO* line) = 0;              // 26
    virtual HRESULT SelectRecLine(UINT line) = 0;                                  // 27
    virtual HRESULT GetSelectedRecLine(UINT* line) = 0;                            // 28
    virtual HRESULT Reserved29() = 0;
    virtual HRESULT Reserved30() = 0;
    virtual HRESULT Reserved31() = 0;
    virtual HRESULT Reserved32() = 0;
    virtual HRESULT Reserved33() = 0;
    virtual HRESULT Reserved34() = 0;
    virtual int GetConnectionCount(UINT type) = 0;                                 // 35
    virtual HRESULT Reserved36() = 0;                                              // 36
};
