// The binary contract with the legacy mixer library "QVAuMixer.dll": its three exports, the
// records it fills and the object it hands out per mixer.
//
// The object is a pointer to a table of operations laid out as a Microsoft-built C++ class would
// lay out its virtual table: one deleting destructor at position 0, then 36 operations. Each entry
// is called as fn(object, ...), which on x64 is exactly a virtual call. It is declared here as an
// explicit table, not as a C++ class: g++ gives a class with a virtual destructor two destructor
// entries, which would move every later position by one.
#pragma once

#include <windows.h>

#include <cstddef>

// A mixer, a line or a destination as the library describes it (80 bytes).
struct tag_MIXER_INFO {
    DWORD dwReserved;   // 0: not read by the module
    char szName[64];    // 4: 8-bit text, ends in NUL when shorter than the field
    UINT nType;         // 68: mixers 1 playback, 2 recording, 3 both; lines their line type
    UINT nLineCount;    // 72: destination records: the destination's number of lines
    UINT nReserved;     // 76
};
static_assert(sizeof(tag_MIXER_INFO) == 80 && offsetof(tag_MIXER_INFO, szName) == 4 &&
              offsetof(tag_MIXER_INFO, nType) == 68 && offsetof(tag_MIXER_INFO, nLineCount) == 72,
              "the library's record layout");

// What position 24 fills: the playback line a connection of a type leads to.
struct QVAuMixerConnection {
    UINT nPlayLine;     // 0
    BYTE reserved[64];  // 4
    UINT nType;         // 68
    BYTE tail[12];      // 72
};
static_assert(sizeof(QVAuMixerConnection) == 84 && offsetof(QVAuMixerConnection, nType) == 68,
              "the connection buffer is 84 bytes");

// The change callback the library calls on a thread of its own: (context, a, b, line, a value that
// is not used, new value). a and b are the library's own; the result tells whether it was handled.
using QVAuMixerNotifyFn = BOOL (*)(void* context, UINT a, UINT b, UINT line, UINT_PTR unused, UINT value);

// The master playback line (the playback destination itself).
constexpr UINT kQVAuMasterLine = 0xFFFF;
// Volumes run from 0 (silent) to this value (full).
constexpr UINT kQVAuMaxVolume = 65535;

struct QVAuMixerObject;
using QVAuReservedFn = HRESULT (*)(QVAuMixerObject*);

// Positions of the table. Entries the module never calls are typed QVAuReservedFn.
struct QVAuMixerTable {
    QVAuReservedFn Destroy;                                                          // 0
    QVAuReservedFn Reserved1;                                                        // 1
    QVAuReservedFn Reserved2;                                                        // 2
    void (*SetVolumeNotify)(QVAuMixerObject*, void* context, QVAuMixerNotifyFn fn);  // 3: (0, 0) removes
    QVAuReservedFn Reserved4;                                                        // 4
    HRESULT (*SetMuteNotify)(QVAuMixerObject*, void* context, QVAuMixerNotifyFn fn); // 5: (0, 0) removes
    QVAuReservedFn Reserved6;
    QVAuReservedFn Reserved7;
    QVAuReservedFn Reserved8;
    QVAuReservedFn Reserved9;
    QVAuReservedFn Reserved10;
    HRESULT (*GetPlayDestination)(QVAuMixerObject*, tag_MIXER_INFO* destination);    // 11
    HRESULT (*GetPlayLine)(QVAuMixerObject*, UINT index, tag_MIXER_INFO* line);      // 12
    QVAuReservedFn Reserved13;
    QVAuReservedFn Reserved14;
    HRESULT (*SetVolume)(QVAuMixerObject*, UINT value, UINT line);                   // 15
    HRESULT (*GetVolume)(QVAuMixerObject*, UINT* value, UINT line);                  // 16
    QVAuReservedFn Reserved17;
    QVAuReservedFn Reserved18;
    HRESULT (*SetMute)(QVAuMixerObject*, BOOL mute, UINT line);                      // 19
    HRESULT (*GetMute)(QVAuMixerObject*, int* mute, UINT line);                      // 20
    HRESULT (*SetMuteByType)(QVAuMixerObject*, BOOL mute, UINT type, UINT extra);    // 21
    QVAuReservedFn Reserved22;
    QVAuReservedFn Reserved23;
    HRESULT (*GetConnection)(QVAuMixerObject*, UINT type, UINT index, QVAuMixerConnection* out);  // 24
    HRESULT (*GetRecDestination)(QVAuMixerObject*, tag_MIXER_INFO* destination);     // 25
    HRESULT (*GetRecLine)(QVAuMixerObject*, UINT index, tag_MIXER_INFO* line);       // 26
    HRESULT (*SelectRecLine)(QVAuMixerObject*, UINT line);                           // 27
    HRESULT (*GetSelectedRecLine)(QVAuMixerObject*, UINT* line);                     // 28
    QVAuReservedFn Reserved29;
    QVAuReservedFn Reserved30;
    QVAuReservedFn Reserved31;
    QVAuReservedFn Reserved32;
    QVAuReservedFn Reserved33;
    QVAuReservedFn Reserved34;
    int (*GetConnectionCount)(QVAuMixerObject*, UINT type);                          // 35
    QVAuReservedFn Reserved36;                                                       // 36
};
constexpr int kQVAuMixerTableSlots = 37;
static_assert(sizeof(QVAuMixerTable) == kQVAuMixerTableSlots * sizeof(void*), "one pointer a position");
static_assert(offsetof(QVAuMixerTable, SetVolumeNotify) == 3 * sizeof(void*) &&
              offsetof(QVAuMixerTable, SetMuteNotify) == 5 * sizeof(void*) &&
              offsetof(QVAuMixerTable, GetPlayDestination) == 11 * sizeof(void*) &&
              offsetof(QVAuMixerTable, SetVolume) == 15 * sizeof(void*) &&
              offsetof(QVAuMixerTable, SetMute) == 19 * sizeof(void*) &&
              offsetof(QVAuMixerTable, GetConnection) == 24 * sizeof(void*) &&
              offsetof(QVAuMixerTable, GetSelectedRecLine) == 28 * sizeof(void*) &&
              offsetof(QVAuMixerTable, GetConnectionCount) == 35 * sizeof(void*),
              "positions of the table");

// The object: its first member points to the table; the rest belongs to the library.
struct QVAuMixerObject {
    const QVAuMixerTable* table;
};

// The exports, looked up by these names.
using GetMixerCountFn = int (*)();
using EnumMixerFn = HRESULT (*)(int index, tag_MIXER_INFO* out);
// Fills *object with the object of mixer index; the library owns it until it is unloaded.
using GetQVAuMixerAPIFn = HRESULT (*)(QVAuMixerObject** object, int index);
