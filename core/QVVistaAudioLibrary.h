// The binary contract with the mixer library of Windows Vista and later, "ZAZovezUveriRorev.dll":
// its five exports, the device and line records it fills, and the one object it hands out.
//
// As with the legacy library (core/QVAuMixerLibrary.h) the object is a pointer to a table of
// operations laid out as a Microsoft-built C++ class lays out its virtual table, declared here as
// an explicit table of function pointers, each called as fn(object, ...): g++'s own layout of a
// class with a virtual destructor would move every position after the destructor by one.
#pragma once

#include <windows.h>

#include <cstddef>

// Characters of every text field of the records (the last one is not always a terminator).
constexpr int kVistaTextChars = 260;
// Levels run from 0 (silent) to this value (full).
constexpr int kVistaLevelScale = 21;
// The second argument of "GetNumOfDevice" and "EnumDevice"; the library wants it, the module
// gives it no meaning.
constexpr UINT kVistaDeviceQuery = 13;
// The flag of the exports and of positions 33 and 34.
constexpr UINT kVistaPlaybackFlag = 1;
constexpr UINT kVistaRecordingFlag = 0;

// An audio device as the library describes it (1052 bytes).
struct tag_DEVICEParm {
    UINT nPlayback;                    // 0: 1 playback device, 0 recording device
    UINT nType;                        // 4: recording devices: 2 line input, 4 microphone
    UINT nState;                       // 8
    wchar_t szName[kVistaTextChars];   // 12
    wchar_t szId[kVistaTextChars];     // 532: empty = no device
};
static_assert(sizeof(tag_DEVICEParm) == 1052 && offsetof(tag_DEVICEParm, szName) == 12 &&
              offsetof(tag_DEVICEParm, szId) == 532, "the library's device record");

// One line of a device (1572 bytes), handed back to the library exactly as it filled it.
struct MixerLineInfo {
    UINT nFlag;                              // 0: 0 marks the wave output
    wchar_t szLineId[kVistaTextChars];       // 4
    wchar_t szVolumeName[kVistaTextChars];   // 524: name of the line's volume control
    wchar_t szMuteName[kVistaTextChars];     // 1044: name of the line's mute control
    DWORD reserved[2];                       // 1564
};
static_assert(sizeof(MixerLineInfo) == 1572 && offsetof(MixerLineInfo, szVolumeName) == 524 &&
              offsetof(MixerLineInfo, szMuteName) == 1044 && offsetof(MixerLineInfo, reserved) == 1564,
              "the library's line record");

// A device notification, called on a thread of the library's: (context, a 64-bit value of the
// library's, the device's level 0..21, the same as a fraction, the mute state).
using QVVistaNotifyFn = BOOL (*)(void* context, UINT64 value, UINT level, float scalar, UINT mute);

struct IQVVistaAudioAPI;
using QVVistaReservedFn = HRESULT (*)(IQVVistaAudioAPI*);

// Positions of the table. Entries the module never calls are typed QVVistaReservedFn.
struct IQVVistaAudioAPITable {
    QVVistaReservedFn Reserved0;
    QVVistaReservedFn Reserved1;
    QVVistaReservedFn Reserved2;
    QVVistaReservedFn Reserved3;
    QVVistaReservedFn Reserved4;
    QVVistaReservedFn Reserved5;
    QVVistaReservedFn Reserved6;
    QVVistaReservedFn Reserved7;
    HRESULT (*MuteAllLines)(IQVVistaAudioAPI*, UINT flag, BOOL mute);                         // 8
    QVVistaReservedFn Reserved9;
    QVVistaReservedFn Reserved10;
    QVVistaReservedFn Reserved11;
    QVVistaReservedFn Reserved12;
    QVVistaReservedFn Reserved13;
    QVVistaReservedFn Reserved14;
    QVVistaReservedFn Reserved15;
    QVVistaReservedFn Reserved16;
    HRESULT (*SetDeviceLevel)(IQVVistaAudioAPI*, LPCWSTR device, int level);                  // 17
    HRESULT (*GetDeviceLevel)(IQVVistaAudioAPI*, LPCWSTR device, int* level);                 // 18
    QVVistaReservedFn Reserved19;
    QVVistaReservedFn Reserved20;
    QVVistaReservedFn Reserved21;
    HRESULT (*SetDeviceMute)(IQVVistaAudioAPI*, LPCWSTR device, BOOL mute);                   // 22
    HRESULT (*GetDeviceMute)(IQVVistaAudioAPI*, LPCWSTR device, int* mute);                   // 23
    QVVistaReservedFn Reserved24;
    QVVistaReservedFn Reserved25;
    QVVistaReservedFn Reserved26;
    QVVistaReservedFn Reserved27;
    QVVistaReservedFn Reserved28;
    QVVistaReservedFn Reserved29;
    QVVistaReservedFn Reserved30;
    HRESULT (*SetRecordingDevice)(IQVVistaAudioAPI*, LPCWSTR playback, LPCWSTR recording, UINT zero);  // 31
    QVVistaReservedFn Reserved32;
    UINT (*GetLineCount)(IQVVistaAudioAPI*, UINT flag, LPCWSTR device);                       // 33
    HRESULT (*GetLine)(IQVVistaAudioAPI*, UINT flag, LPCWSTR device, UINT index, MixerLineInfo* out);  // 34
    HRESULT (*SetLineLevel)(IQVVistaAudioAPI*, MixerLineInfo* line, int level);               // 35
    QVVistaReservedFn Reserved36;
    QVVistaReservedFn Reserved37;
    QVVistaReservedFn Reserved38;
    QVVistaReservedFn Reserved39;
    HRESULT (*SetLineMute)(IQVVistaAudioAPI*, MixerLineInfo* line, BOOL mute);                // 40
    HRESULT (*GetLineMute)(IQVVistaAudioAPI*, MixerLineInfo* line, int* mute);                // 41
    HRESULT (*RegisterNotify)(IQVVistaAudioAPI*, void* context, LPCWSTR device, QVVistaNotifyFn fn);   // 42
    HRESULT (*UnregisterNotify)(IQVVistaAudioAPI*, LPCWSTR device);                           // 43
    QVVistaReservedFn Reserved44;
    HRESULT (*RegisterNotify2)(IQVVistaAudioAPI*, void* context, LPCWSTR device, QVVistaNotifyFn fn);  // 45
    HRESULT (*UnregisterNotify2)(IQVVistaAudioAPI*, LPCWSTR device);                          // 46
};
constexpr int kVistaAudioTableSlots = 47;
static_assert(sizeof(IQVVistaAudioAPITable) == kVistaAudioTableSlots * sizeof(void*), "one pointer a position");
static_assert(offsetof(IQVVistaAudioAPITable, MuteAllLines) == 8 * sizeof(void*) &&
              offsetof(IQVVistaAudioAPITable, SetDeviceLevel) == 17 * sizeof(void*) &&
              offsetof(IQVVistaAudioAPITable, SetDeviceMute) == 22 * sizeof(void*) &&
              offsetof(IQVVistaAudioAPITable, SetRecordingDevice) == 31 * sizeof(void*) &&
              offsetof(IQVVistaAudioAPITable, GetLineCount) == 33 * sizeof(void*) &&
              offsetof(IQVVistaAudioAPITable, SetLineLevel) == 35 * sizeof(void*) &&
              offsetof(IQVVistaAudioAPITable, SetLineMute) == 40 * sizeof(void*) &&
              offsetof(IQVVistaAudioAPITable, RegisterNotify) == 42 * sizeof(void*) &&
              offsetof(IQVVistaAudioAPITable, RegisterNotify2) == 45 * sizeof(void*) &&
              offsetof(IQVVistaAudioAPITable, UnregisterNotify2) == 46 * sizeof(void*),
              "positions of the table");

// The object: its first member points to the table; the rest belongs to the library.
struct IQVVistaAudioAPI {
    const IQVVistaAudioAPITable* table;
};

// The exports, looked up by these names. flag: 1 playback, 0 recording; query: always 13.
using GetNumOfDeviceFn = int (*)(UINT flag, UINT query);
using EnumDeviceFn = HRESULT (*)(UINT flag, UINT query, UINT index, tag_DEVICEParm* out);
using GetDefaultDeviceFn = HRESULT (*)(UINT flag, tag_DEVICEParm* out);
using GetIQVVistaAudioAPIFn = HRESULT (*)(IQVVistaAudioAPI** out);
// Releases the object and clears *object; its result is not relied on.
using ReleaseIQVVistaAudioAPIFn = HRESULT (*)(IQVVistaAudioAPI** object);
