// The protocol between the module and the SmartSound agent process (FWT32Agent.exe): the names by
// which the module finds the agent, the request codes it sends to the agent's window, and the
// WM_COPYDATA records going either way. Both sides lay the records out byte for byte as below;
// every text is UTF-16 in a fixed field that need not end in NUL when it comes from the other side.
#pragma once

#include <windows.h>

#include <cstddef>

constexpr wchar_t kSmartSoundAgentClass[] = L"FWT32AGENT";
constexpr wchar_t kSmartSoundAgentTitle[] = L"FWT32Agent";
// The agent lies in this folder beside the host program.
constexpr wchar_t kSmartSoundAgentFolder[] = L"FWT32Agent";
constexpr wchar_t kSmartSoundAgentFile[] = L"FWT32Agent.exe";
// The library's own window, shown while the agent answers kAgentLibraryWindow.
constexpr wchar_t kSmartSoundLibraryTitle[] = L"SmartSound Quicktracks 5";
// kAgentLibraryWindow's answer when the library changed (the caller reloads its lists).
constexpr LRESULT kSmartSoundLibraryChanged = 0x40003;

// Requests (the message numbers sent to the agent's window). "proxy" means wParam is the window to
// which the agent sends its reply record before it returns.
enum SmartSoundAgentMessage : UINT {
    kAgentLanguage = 0x832A,          // WM_COPYDATA text: the UI language code
    kAgentLibraryWindow = 0x832B,     // shows the library window; may take as long as the user likes
    kAgentPlayPreview = 0x832C,
    kAgentRequest832D = 0x832D,
    kAgentStopPreview = 0x832E,
    kAgentPreviewPosition = 0x832F,   // lParam: milliseconds
    kAgentQuery8330 = 0x8330,         // proxy; reply value F
    kAgentQuery8331 = 0x8331,         // proxy; reply value F
    kAgentRenderSource = 0x8332,      // WM_COPYDATA text: the key to preview and render; proxy
    kAgentPurchase = 0x8333,          // lParam: song index; 0 means the lists changed
    kAgentReset = 0x8334,
    kAgentPreviewState = 0x8335,      // 1 when the preview has ended
    kAgentRequest8336 = 0x8336,
    kAgentRegister = 0x8337,          // WM_COPYDATA SmartSoundRegisterRecord, wParam proxy
    kAgentFileInfo = 0x8338,          // WM_COPYDATA text: a path or key; proxy
    kAgentStyleName = 0x8339,         // lParam: style index; proxy
    kAgentSongName = 0x833A,          // lParam: song index; proxy
    kAgentSelectStyle = 0x833B,       // lParam: style index; proxy (no reply)
    kAgentSongInfo = 0x833C,          // lParam: song index; proxy
    kAgentVariationCount = 0x833D,    // lParam: length in milliseconds; proxy
    kAgentCustomSongKey = 0x833E,     // proxy
    kAgentVariation = 0x833F,         // lParam: variation index; proxy
    kAgentRenderToFile = 0x8341,      // WM_COPYDATA text: the wave file to write; proxy
    kAgentSongCount = 0x8342,         // proxy
    kAgentSongValues = 0x8343,        // lParam: song index; proxy
    kAgentSongFilter = 0x8346,        // lParam: selector 0 or 1; proxy (no reply)
};

// One text in a 520-byte request: at most 259 characters and a NUL.
constexpr size_t kAgentTextChars = 260;
struct SmartSoundTextRecord {
    WCHAR text[kAgentTextChars];
};
static_assert(sizeof(SmartSoundTextRecord) == 520, "a text request is 520 bytes");

constexpr size_t kAgentRecordChars = 261;
struct SmartSoundRegisterRecord {
    DWORD code;                      // kAgentRegister
    DWORD one;                       // 1
    WCHAR title[kAgentRecordChars];       // the proxy window's title
    WCHAR className[kAgentRecordChars];   // the proxy window's class name
};
static_assert(sizeof(SmartSoundRegisterRecord) == 1052 && offsetof(SmartSoundRegisterRecord, className) == 530,
              "the registration record is 1052 bytes");

// What the agent sends back (agent -> proxy, WM_COPYDATA, wParam the agent's window); the code is
// that of the request it answers.
struct SmartSoundAgentRecord {
    DWORD code;
    DWORD valueA;
    DWORD valueB;
    DWORD valueC;   // kind
    DWORD valueD;   // variation count
    DWORD valueE;   // song count
    float valueF;
    WCHAR string1[kAgentRecordChars];   // style or song name
    WCHAR string2[kAgentRecordChars];   // style
    WCHAR string3[kAgentRecordChars];   // title
    WCHAR string4[kAgentRecordChars];   // information
    WCHAR string5[kAgentRecordChars];   // key
    WCHAR string6[kAgentRecordChars];   // variation name
};
static_assert(sizeof(SmartSoundAgentRecord) == 3160 && offsetof(SmartSoundAgentRecord, string1) == 28 &&
              offsetof(SmartSoundAgentRecord, string2) == 550 && offsetof(SmartSoundAgentRecord, string3) == 1072 &&
              offsetof(SmartSoundAgentRecord, string4) == 1594 && offsetof(SmartSoundAgentRecord, string5) == 2116 &&
              offsetof(SmartSoundAgentRecord, string6) == 2638,
              "the agent's reply record is 3,160 bytes");
