// The simulated authoring engine: one COM object answering every engine interface of
// project/EngineInterfaces.h (each also answers IID_IOXUEngine), with the burning engine, its
// drives, the disc access and the format writers as separate objects. It keeps a project in
// memory (CSimProject), logs every call with its arguments, lets a test script the answer of any
// operation, and fails every placeholder slot loudly. Tests and the demo host link it; the module
// never does.
#pragma once

#include "host/engine/SimCallLog.h"
#include "host/engine/SimProject.h"
#include "host/engine/SimTemplateLibrary.h"
#include "platform/base/Unique.h"
#include "project/EngineInterfaces.h"

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// The engine the demo host hands to IReelforge::Create. Its template library is the folder
// "Templates" beside the program, when there is one.
HRESULT CreateSimulatedEngine(IUnknown** engine);

namespace rf::sim {

// A file a burn wrote onto a disc: its path below the disc's root and its size.
struct SimDiscFile {
    std::wstring path;
    ULONGLONG bytes = 0;
};

struct SimMedium {
    bool present = true;
    ULONG type = 32;              // a DVD-group code of IOXUDiscAccess::GetMediaType
    bool blank = true;
    bool erasable = false;
    LONGLONG freeSectors = 2295104;  // 2048-byte sectors of a 4.7 GB disc
    bool cdUsable = true;
    std::vector<float> speeds{4.0f, 8.0f, 16.0f};
    // What a burn left on it (an erase clears them): the volume label, the project's disc type
    // (-1 none) and the files in the order they were written.
    std::wstring label;
    LONG discType = -1;
    std::vector<SimDiscFile> files;
};

struct SimDrive {
    CHAR letter = 'E';
    std::string vendor = "SIMUL";
    std::string product = "DVD-RW Recorder";
    std::string revision = "1.00";
    ULONG writableMedia = 2 | 4 | 32 | 128 | 256 | 512;  // 0 = a reader
    LONG state = 6;               // what GetState answers once settled: 6 ready
    int becomingReadyPolls = 0;   // GetState polls still answered 5 (becoming ready)
    int busyAttaches = 0;         // attaches still answered OXU_E_DRIVE_BUSY
    bool locked = false;
    bool trayOpen = false;        // an open tray: GetState 1, not ready
    SimMedium medium;
    // Closing the opened tray takes the first of these in place of the medium; with none
    // queued the medium stays.
    std::deque<SimMedium> nextMedia;

    // What GetState answers now, without counting a poll.
    LONG ReportedState() const { return trayOpen ? 1 : becomingReadyPolls > 0 ? 5 : state; }
    bool Ready() const { return ReportedState() == 6; }
};

struct SimErase {
    bool running = false;
    int stepsLeft = 0;            // WaitEraseProgress answers "still running" this often
    HRESULT result = S_OK;
    LONG method = 0;
};

// A burn job made to fail: when the pass of this type (3 authoring, 4 burning; 0 none) reaches
// this progress value (tenths of a percent), the job stops with hr, which GetLastError answers
// then. What was written before stays.
struct SimBurnFault {
    int pass = 0;
    int value = 0;
    HRESULT hr = E_FAIL;
};

struct SimBurnState {
    BurnSettings settings = BurnSettings::StartupDefaults();
    bool hasSettings = false;     // SetBurnSettings was called
    BurnJobProgressCallback callback = nullptr;
    void* context = nullptr;
    bool running = false;
    bool abortRequested = false;
    HRESULT lastError = S_OK;
    int runs = 0;
    LONG selectedDrive = -1;      // index into Drives(), -1 none
    std::wstring volumeLabel;
    float writeSpeed = 0.0f;
    SimErase erase;
    // Bytes of each title file the job writes; 0: the file holds only the title's description.
    ULONGLONG titleFileBytes = 0;
    SimBurnFault fault;
    // Called with (type, value) before each progress report (types 3 and 4) and each next-disc
    // request (type 6, value the copy) reaches the callback: a test acts there while Run blocks.
    std::function<void(int type, int value)> onReport;
};

struct SimPlayback {
    LONG state = 0;               // 0 stopped, 1 playing, 2 paused, 3 ended
    LONG title = -1;              // the open title, -1 none
    LONG chapter = -1;
    bool firstPlayOpen = false;
    LONGLONG position = 0;
    float rate = 1.0f;
    BOOL videoShown = FALSE;      // ShowVideo
    HWND window = nullptr;        // SetVideoWindow: the window the video window lives in
    RECT rect = {};
    LONG subtitleMode = 0;
    LONG subtitleStream = 0;
    LONG subtitleExtra = 0;
    // A title opened by PlayChapter after PrepareDiscPlayback: GetPlaybackLocation reports it as
    // domain 4 until it is closed or ends.
    bool discTitle = false;
    LONG clipState = 0;           // IOXUClipPlayback: 0 stopped, 1 playing, 2 paused, 3 ended
    LONG clipTitle = 0;           // clip mode plays the titles one after another
    LONGLONG clipPosition = 0;
    ULONGLONG clockAt = 0;        // the clock's reading when the positions were last moved on
    bool videoShowCalled = false; // ShowVideo was called: it alone shows or hides the video
    bool endDue = false;          // a title (or the last clip) reached its end, not yet reported
};

struct SimMenuView {
    HWND window = nullptr;
    RECT rect = {};
    BOOL shown = FALSE;
    BOOL safeZone = FALSE;
    LONG previewQuality = 0;
    LONG playMode = 0;
    LONG motionState = 0;
    LONG redraws = 0;
    bool fullScreen = false;
    bool discPlaybackPrepared = false;   // PrepareDiscPlayback until CloseView
    LONG playbackDomain = 0;      // 4 = a title plays
    LONG playbackTitle = -1;
    LONG playbackChapter = -1;
    LONG lastAlign = 0;
    LONG fullScreenMode = 0;      // SetupFullScreenView's menu mode: 1 the root menu, 2 clips
    HWND screen = nullptr;        // the disc screen drawn into the view or the video window
};

struct SimCallbacks {
    OXUMediaProgressCallback mediaProgress = nullptr;
    void* mediaProgressContext = nullptr;
    OXUTitleLoadCallback titleLoad = nullptr;
    void* titleLoadContext = nullptr;
    OXUMenuEventCallback menuEvent = nullptr;
    void* menuEventContext = nullptr;
    OXUMenuEventCallback menuEvent2 = nullptr;
    void* menuEvent2Context = nullptr;
    OXUMenuEventCallback menuEvent3 = nullptr;
    void* menuEvent3Context = nullptr;
    OXUPlaybackEventCallback playbackEvent = nullptr;
    void* playbackEventContext = nullptr;
    OXUSnapshotCallback snapshot = nullptr;
    void* snapshotContext = nullptr;
    OXUTemplateCallback templates = nullptr;
    void* templatesContext = nullptr;
};

// What the engine finds out about a media file it imports.
struct SimMediaFacts {
    LONG kind = 0;                // 2 for image files (a one-slide slide show)
    LONGLONG duration = 60 * kSecond;
    int chapters = 1;
    DWORD width = 720;
    DWORD height = 480;
    DWORD wide = 0;               // TitleInfo::dwWide
};

// The module's answer to a missing clip during a load (IOXUTitleSelection::ResolveMissingFile).
struct SimResolution {
    bool given = false;
    LONG mode = 0;                // 0 use path, 1 ignore this clip, 2 ignore all, 3 closed
    std::wstring path;
};

struct SimAspectSource {
    LONG usesSecondAspect = 0;
    LONG active = 0;
    LONG target = -1;
    int resets = 0;
    int stops = 0;
};

class CSimEngineParts;
class CSimViewWindow;
class CSimVideoWindow;

class CSimEngine {
public:
    // A new engine with one reference, an empty project, an empty template library and one
    // recorder with a blank disc.
    static rf::ComPtr<CSimEngine> Create();

    ULONG AddRef();
    ULONG Release();
    // Every engine IID (unless hidden) and IID_IUnknown; one identity for all of them.
    HRESULT QueryInterface(REFIID iid, void** out);
    IUnknown* Unknown();
    template <class I> rf::ComPtr<I> Get() {
        rf::ComPtr<I> p;
        QueryInterface(__uuidof(I), p.put_void());
        return p;
    }
    // QueryInterface answers E_NOINTERFACE for a hidden interface ("interface missing" paths).
    void Hide(REFIID iid, bool hidden = true);

    CSimCallLog& Log() { return m_log; }
    CSimProject& Project() { return m_project; }
    CSimTemplateLibrary& Templates() { return m_templates; }
    std::vector<SimDrive>& Drives() { return m_drives; }
    SimBurnState& Burn() { return m_burn; }
    SimPlayback& Playback() { return m_playback; }
    SimMenuView& View() { return m_view; }
    // The engine's own menu view window (made by SetupView; docs/sim-engine.md).
    CSimViewWindow& ViewWindow() { return *m_viewWindow; }
    SimCallbacks& Callbacks() { return m_callbacks; }
    SimAspectSource& AspectSource() { return m_aspect; }

    // Facts of imported media: per path (case-insensitive), else by extension (images), else the
    // defaults.
    SimMediaFacts& DefaultMediaFacts() { return m_defaultFacts; }
    void SetMediaFacts(const std::wstring& path, const SimMediaFacts& facts);
    SimMediaFacts MediaFacts(const std::wstring& path) const;
    SimResolution& Resolution() { return m_resolution; }

    // The host's project files (docs/sim-engine.md).
    HRESULT SaveProject(const std::wstring& path);
    // Makes the file's project the current one; engine values outside the project stay.
    HRESULT OpenProjectFile(const std::wstring& path);
    bool IsProjectFile(const std::wstring& path) const;
    bool ProjectFileHasMenus(const std::wstring& path) const;
    // Appends the file's titles, calling the title-list load callback (or the media-list
    // progress callback when `mediaEvents`) for TV conflicts, missing clips and progress.
    HRESULT LoadTitlesFrom(const std::wstring& path, bool keepMenu, bool mediaEvents);
    // Imports one media file as a new title, with the media-list progress callback.
    HRESULT ImportMedia(const std::wstring& path);

    // What the engine's own windows would report: the installed callbacks are called with these
    // values; 0 without a callback.
    LONG FireMenuEvent(LONG event, LONG a, LONG b);
    LONG FirePlaybackEvent(LONG event, LONG a, LONG b);
    // Playback reached the end of the open title: state 3 and playback event 1. During disc
    // playback (the full-screen view) the title's end then goes on as a disc player would: the
    // next title in clip mode, else back to the menu (menu event 4, domain 1 or 0).
    void EndPlayback();

    // The player's clock in milliseconds. A new engine's stands still: positions move only when
    // a test calls AdvanceClock. The demo host's engine runs on real time.
    void UseRealTimeClock() { m_realTimeClock = true; }
    ULONGLONG ClockNow() const;
    // Moves the clock on and the playing positions with it; a title that reaches its end is
    // ended through its video window (posted, so on the UI thread), or here when it has none.
    void AdvanceClock(ULONGLONG ms);
    // Moves the playing positions on to the clock's reading (elapsed time x rate), the chapter
    // following; reaching the end marks it due (endDue) and tells the video window.
    void SettlePlayback();
    // Reports a due end: title playback gets EndPlayback, clip playback state 3 and event 1.
    void FinishDueEnd();
    // The engine's windows follow the player: the disc screen in SetVideoWindow's window while
    // the video shows (docs/sim-engine.md), the clips' window in the menu view's window while
    // clip playback runs outside the full-screen view.
    void SyncVideoWindows();
    HWND TitleVideoWindow() const;
    HWND ClipVideoWindow() const;

    // Disc playback (docs/sim-engine.md, "Disc screen"). A title button of the root menu plays
    // its title full screen: domain 4 and menu event 4; a title marked unplayable gives menu
    // event 26 instead.
    HRESULT PlayTitleFromMenu(LONG title);
    // IOXUClipPlayback::Play in the full-screen view: on from a pause; in mode 2 otherwise the
    // titles in turn from the first.
    HRESULT PlayClips();
    // The root menu's button of a title, in the disc screen's client coordinates.
    RECT TitleButtonRect(LONG title) const;
    // The disc screen: a child window of the view's (owner 1) or the video window (owner 2),
    // drawing the menu or the playing title, taking clicks on title buttons and, while
    // it shows, moving playback on with the clock and reporting a title's end.
    void AttachScreen(HWND parent, const RECT& rect, int owner);
    void DetachScreen(int owner);

    // Used by the interface implementations.
    std::optional<LONGLONG> Enter(const wchar_t* interfaceName, int slot, const wchar_t* method, std::wstring args);
    HRESULT Placeholder(const wchar_t* interfaceName, int slot);
    // A bitmap owned by the engine, made once per key.
    HBITMAP Bitmap(const std::wstring& key, int width, int height, COLORREF color);
    // Keeps a copy of the caller's bitmap under the key (replacing one there); NULL when none.
    HRESULT StoreBitmapCopy(const std::wstring& key, HBITMAP bitmap);
    HBITMAP StoredBitmap(const std::wstring& key) const;

private:
    CSimEngine();
    ~CSimEngine();
    CSimEngine(const CSimEngine&) = delete;
    CSimEngine& operator=(const CSimEngine&) = delete;

    std::atomic<ULONG> m_refs{1};
    CSimCallLog m_log;
    CSimProject m_project;
    CSimTemplateLibrary m_templates;
    std::vector<SimDrive> m_drives;
    SimBurnState m_burn;
    SimPlayback m_playback;
    SimMenuView m_view;
    SimCallbacks m_callbacks;
    SimAspectSource m_aspect;
    SimMediaFacts m_defaultFacts;
    std::map<std::wstring, SimMediaFacts> m_facts;
    SimResolution m_resolution;
    std::set<std::wstring> m_hidden;
    std::map<std::wstring, rf::UniqueBitmap> m_bitmaps;
    std::unique_ptr<CSimEngineParts> m_parts;
    std::unique_ptr<CSimViewWindow> m_viewWindow;
    bool m_realTimeClock = false;
    ULONGLONG m_manualClock = 0;
    std::unique_ptr<CSimVideoWindow> m_clipVideo;
    int m_screenOwner = 0;        // 0 none, 1 the menu view, 2 the video window

    static LRESULT CALLBACK ScreenProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void PaintScreen(HWND hwnd);
    void StartTitle(LONG title);
    // The disc screen while it shows (and so ticks): it reports a title's end; null otherwise.
    HWND ShownScreen() const;
    void ReturnToMenu();
};

}  // namespace rf::sim
