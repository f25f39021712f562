/*
 * Implements the engine object: it hands out its COM interfaces, logs and scripts calls, loads
 * projects and media into one project model, and keeps playback time. Playback runs in two steps.
 * SettlePlayback turns elapsed clock time into positions and marks an end as due; FinishDueEnd
 * later reports it through the installed callbacks, which may call back into the engine. Work that
 * depends on the current position must settle first. The bitmaps, callbacks and project belong to
 * the engine and are shared by its interface parts.
 */
#include "host/engine/SimEngine.h"

#include "host/engine/SimFiles.h"
#include "host/engine/SimParts.h"
#include "host/engine/SimProjectFile.h"
#include "host/engine/SimVideoWindow.h"
#include "host/engine/SimViewWindow.h"

#include <windows.h>
#include <shlobj.h>

#include <cwchar>

namespace rf::sim {

namespace {

// Hide and QueryInterface must build the key the same way, or a hidden interface would still be
// found.
std::wstring IidKey(REFIID iid) { return FormatArg(iid); }

// CharLowerBuffW works in place on a counted buffer, so the text keeps its length. The result is
// used as a lookup key that ignores case.
std::wstring Lower(std::wstring text) {
    if (!text.empty()) ::CharLowerBuffW(&text[0], static_cast<DWORD>(text.size()));
    return text;
}

bool IsImageFile(const std::wstring& path) {
    const std::wstring ext = Extension(path);
    return ext == L".jpg" || ext == L".jpeg" || ext == L".png" || ext == L".bmp" || ext == L".gif" || ext == L".tif" ||
           ext == L".tiff";
}

// A clip path may carry "|index"; the file is the text before the bar.
std::wstring ClipFile(const std::wstring& path) { return path.substr(0, path.find(L'|')); }

}  // namespace

rf::ComPtr<CSimEngine> CSimEngine::Create() {
    rf::ComPtr<CSimEngine> engine;
    engine.attach(new CSimEngine());
    return engine;
}

CSimEngine::CSimEngine()
    : m_drives(1), m_parts(std::make_unique<CSimEngineParts>(*this)), m_viewWindow(std::make_unique<CSimViewWindow>(*this)) {}

CSimEngine::~CSimEngine() {
    // Done in the body, while the members are still alive: WM_NCDESTROY reaches back into the
    // engine through the window's stored pointer.
    if (m_view.screen) ::DestroyWindow(m_view.screen);
}

ULONG CSimEngine::AddRef() { return ++m_refs; }

ULONG CSimEngine::Release() {
    // The count is copied because the member is gone after the delete.
    const ULONG n = --m_refs;
    if (n == 0) delete this;
    return n;
}

// The same pointer that QueryInterface returns for IID_IUnknown, as COM identity requires. It is
// not AddRef'd here.
IUnknown* CSimEngine::Unknown() { return &m_parts->core; }

HRESULT CSimEngine::QueryInterface(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // Checked ahead of the table, so hiding an interface makes the engine look like one that never
    // had it. Pointers handed out earlier are not affected.
    if (m_hidden.count(IidKey(iid))) return E_NOINTERFACE;
    CSimEngineParts& p = *m_parts;
    IUnknown* found = nullptr;
    if (iid == IID_IUnknown || iid == IID_IOXUEngine) found = &p.core;
    else if (iid == IID_IOXUProjectStore) found = &p.store;
    else if (iid == IID_IOXUTitleList) found = &p.titles;
    else if (iid == IID_IOXUMediaList) found = &p.media;
    else if (iid == IID_IOXUMenuAuthoring) found = &p.menus;
    else if (iid == IID_IOXUTemplateLibrary) found = &p.templates;
    else if (iid == IID_IOXUChapterList) found = &p.chapters;
    else if (iid == IID_IOXUTimeline) found = &p.timeline;
    else if (iid == IID_IOXUTitlePlayback) found = &p.playback;
    else if (iid == IID_IOXUTitleSelection) found = &p.selection;
    else if (iid == IID_IOXUAspectSource) found = &p.aspect;
    else if (iid == IID_IOXUClipPlayback) found = &p.clips;
    else if (iid == IID_IOXUDiscManager) found = &p.discs;
    else if (iid == IID_IOXUBurnJob) found = &p.burnJob;
    if (!found) return E_NOINTERFACE;
    // The reference is counted on the engine, whichever part is handed out.
    AddRef();
    *out = found;
    return S_OK;
}

void CSimEngine::Hide(REFIID iid, bool hidden) {
    if (hidden) m_hidden.insert(IidKey(iid));
    else m_hidden.erase(IidKey(iid));
}

// Logs one interface call and returns the answer scripted for it, if there is one. An empty result
// means that nothing was scripted.
std::optional<LONGLONG> CSimEngine::Enter(const wchar_t* interfaceName, int slot, const wchar_t* method, std::wstring args) {
    SimCall call;
    call.interfaceName = interfaceName;
    call.slot = slot;
    call.method = method;
    call.args = std::move(args);
    // Taken before Record, which receives the call by move, and so that the log entry can say
    // whether the answer was scripted.
    std::optional<LONGLONG> scripted = m_log.TakeScripted(call.Name());
    call.scripted = scripted.has_value();
    m_log.Record(std::move(call));
    return scripted;
}

HRESULT CSimEngine::Placeholder(const wchar_t* interfaceName, int slot) {
    SimCall call;
    call.interfaceName = interfaceName;
    call.slot = slot;
    call.method = L"Reserved" + std::to_wstring(slot);
    call.placeholder = true;
    // A call here means a caller's slot number is wrong: say so where a debugger or a Wine trace sees it.
    wchar_t text[128];
    std::swprintf(text, 128, L"simulated engine: %ls slot %d is a placeholder\n", interfaceName, slot);
    ::OutputDebugStringW(text);
    m_log.Record(std::move(call));
    return E_NOTIMPL;
}

// Returns a solid-colour bitmap, created on first use and then kept in m_bitmaps; the caller must
// not delete it. The colour is not part of the cache key, so one key must stand for one colour: a
// second call with the same key and size gets the first bitmap.
HBITMAP CSimEngine::Bitmap(const std::wstring& key, int width, int height, COLORREF color) {
    // Key "a" at 720 by 480 is stored as "a@720x480", so each size has its own entry.
    const std::wstring fullKey = key + L"@" + std::to_wstring(width) + L"x" + std::to_wstring(height);
    auto it = m_bitmaps.find(fullKey);
    if (it != m_bitmaps.end()) return static_cast<HBITMAP>(it->second.get());
    if (width <= 0 || height <= 0) return nullptr;
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = width;
    // A negative height makes the rows run from top to bottom.
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    rf::UniqueBitmap bitmap(::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || !bits) return nullptr;
    // COLORREF keeps red in the low byte, a 32-bit DIB keeps blue there. RGB(40, 60, 110) is
    // 0x006E3C28 as a COLORREF and becomes 0x00283C6E as a pixel.
    const DWORD pixel = (static_cast<DWORD>(GetRValue(color)) << 16) | (static_cast<DWORD>(GetGValue(color)) << 8) |
                        GetBValue(color);
    DWORD* p = static_cast<DWORD*>(bits);
    // Rows of 32-bit pixels have no padding, so the image can be filled as one flat array.
    for (int i = 0; i < width * height; ++i) p[i] = pixel;
    HBITMAP handle = bitmap.get();
    m_bitmaps.emplace(fullKey, std::move(bitmap));
    return handle;
}

void CSimEngine::SetMediaFacts(const std::wstring& path, const SimMediaFacts& facts) { m_facts[Lower(path)] = facts; }

// Facts set for this path win and are returned unchanged. Otherwise the defaults apply, adjusted
// for images and then for the TV system.
SimMediaFacts CSimEngine::MediaFacts(const std::wstring& path) const {
    auto it = m_facts.find(Lower(path));
    if (it != m_facts.end()) return it->second;
    SimMediaFacts facts = m_defaultFacts;
    if (IsImageFile(path)) {
        facts.kind = 2;
        facts.duration = SimSlide().duration;
        facts.chapters = 1;
    }
    // The default height follows the project: with TV system 1, a height of 480 becomes 576.
    if (m_project.tvSystem == 1 && facts.height == 480) facts.height = 576;
    return facts;
}

HRESULT CSimEngine::SaveProject(const std::wstring& path) { return SaveSimProject(m_project, path); }

bool CSimEngine::IsProjectFile(const std::wstring& path) const { return IsSimProjectFile(path); }

// Loads the file into a temporary project, so the open one is untouched. A file that fails to load
// counts as having no menus, and bit 0 of the menu flags rules them out even in view mode 1.
bool CSimEngine::ProjectFileHasMenus(const std::wstring& path) const {
    CSimProject loaded;
    return SUCCEEDED(LoadSimProject(path, &loaded)) && loaded.viewMode == 1 && (loaded.menuFlags & 1) == 0;
}

HRESULT CSimEngine::OpenProjectFile(const std::wstring& path) {
    if (!FileExists(path)) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    // Loaded aside first: if the file is bad, the current project survives whole.
    CSimProject loaded;
    const HRESULT hr = LoadSimProject(path, &loaded);
    if (FAILED(hr)) return hr;
    // The work folder, the file list, the switches and the view are the engine's, not the project's.
    const CSimProject& old = m_project;
    loaded.workFolder = old.workFolder;
    loaded.files = old.files;
    loaded.fileListChanges = old.fileListChanges;
    loaded.active = old.active;
    loaded.hardwareEncoders = old.hardwareEncoders;
    loaded.selectedEncoder = old.selectedEncoder;
    loaded.xvColor = old.xvColor;
    loaded.subtitleOption = old.subtitleOption;
    // A view mode already chosen in the engine wins over the file's; 0 lets the file decide.
    if (old.viewMode != 0) loaded.viewMode = old.viewMode;
    // The reference old names m_project, so everything to be kept must have been copied before
    // this move.
    m_project = std::move(loaded);
    m_project.SyncMenus();
    return S_OK;
}

// Appends the titles of a project file to the current ones. The flag mediaEvents selects which
// callback follows the load, mediaProgress or titleLoad, and with it the event numbers.
HRESULT CSimEngine::LoadTitlesFrom(const std::wstring& path, bool keepMenu, bool mediaEvents) {
    CSimProject loaded;
    const HRESULT hr = LoadSimProject(path, &loaded);
    if (FAILED(hr)) return hr;
    SimCallbacks cb = m_callbacks;  // a callback may change the installed ones
    auto progress = [&](LONG event, LONG percent) {
        if (mediaEvents && cb.mediaProgress) cb.mediaProgress(cb.mediaProgressContext, event, percent, nullptr, nullptr);
        if (!mediaEvents && cb.titleLoad) cb.titleLoad(cb.titleLoadContext, event, percent, nullptr, 0);
    };
    // The title list reports the project's TV system first; the module compares it with its own
    // and answers 1 when the user declines the switch.
    if (!mediaEvents && cb.titleLoad && loaded.tvSystem != 2) {
        // A nonzero answer stops here, before the current project has been changed.
        if (cb.titleLoad(cb.titleLoadContext, 1, 0, nullptr, loaded.tvSystem == 0 ? 0 : 1) != 0) return E_ABORT;
    }
    // A file with the value 2 leaves the project's TV system as it is.
    if (loaded.tvSystem != 2) m_project.tvSystem = loaded.tvSystem;

    bool ignoreAll = false;
    const size_t n = loaded.titles.size();
    for (size_t i = 0; i < n; ++i) {
        // Counts the titles already handled: four titles report 0, 25, 50 and 75. With no titles
        // the loop does not run, so n is never 0 here.
        const LONG percent = static_cast<LONG>(i * 100 / n);
        progress(mediaEvents ? 1 : 6, percent);
        SimTitle title = loaded.titles[i];
        if (!title.sourcePath.empty() && !FileExists(ClipFile(title.sourcePath))) {
            if (ignoreAll) continue;
            // Cleared before each question, so an answer to an earlier missing clip is not taken
            // for this one. The answer is read from m_resolution after the callback returns, not
            // from its return value.
            m_resolution = SimResolution();
            if (mediaEvents && cb.mediaProgress) {
                cb.mediaProgress(cb.mediaProgressContext, 4, percent, title.sourcePath.c_str(), nullptr);
            } else if (!mediaEvents && cb.titleLoad) {
                OXUMissingClipRecord record = {};
                record.dwTitle = static_cast<DWORD>(m_project.titles.size());  // the number it will have
                ::lstrcpynW(record.wszPath, title.sourcePath.c_str(), MAX_PATH);
                cb.titleLoad(cb.titleLoadContext, 3, percent, &record, 0);
            }
            if (m_resolution.given) {
                // Mode 0 with a path replaces the source, 1 skips this title, 2 skips this and all
                // later missing ones, 3 aborts. With no answer, or mode 0 without a path, the
                // title is added with the path it had.
                if (m_resolution.mode == 0 && !m_resolution.path.empty()) title.sourcePath = m_resolution.path;
                else if (m_resolution.mode == 1) continue;
                else if (m_resolution.mode == 2) {
                    ignoreAll = true;
                    continue;
                } else if (m_resolution.mode == 3) {
                    return E_ABORT;
                }
            }
        }
        m_project.AppendTitle(std::move(title));
    }
    // The caller can keep its own menu settings and take over only the titles.
    if (!keepMenu) {
        m_project.menuFlags = loaded.menuFlags;
        m_project.buttonsPerPage = loaded.buttonsPerPage;
        m_project.allPagesTemplate = loaded.allPagesTemplate;
    }
    // Run once after the appends and the menu settings, since both can change what the menus must
    // match.
    m_project.SyncMenus();
    progress(mediaEvents ? 3 : 8, 100);
    progress(9, 100);
    return S_OK;
}

// Adds one media file as a new title, with evenly spaced chapters. Only the file part of the path
// is checked and used for the name; the full path with its index is kept as the source.
HRESULT CSimEngine::ImportMedia(const std::wstring& path) {
    if (!FileExists(ClipFile(path))) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    const SimCallbacks cb = m_callbacks;
    // Type detection, timeline, snapshot and title-information configuration.
    for (LONG event = 0; event <= 3; ++event)
        if (cb.mediaProgress) cb.mediaProgress(cb.mediaProgressContext, event, (event + 1) * 25, nullptr, nullptr);
    const SimMediaFacts facts = MediaFacts(path);
    SimTitle title;
    title.sourcePath = path;
    ::lstrcpynW(title.info.wszName, BaseName(ClipFile(path)).c_str(), MAX_PATH);
    title.info.dwKind = static_cast<DWORD>(facts.kind);
    title.info.llDuration = facts.duration;
    title.info.dwSourceWidth = facts.width;
    title.info.dwSourceHeight = facts.height;
    title.info.dwWide = facts.wide;
    // At least one chapter, which also keeps the division below from dividing by 0.
    const int chapters = facts.chapters < 1 ? 1 : facts.chapters;
    for (int i = 0; i < chapters; ++i) {
        SimChapter c;
        c.name = L"Chapter " + std::to_wstring(i + 1);
        // Dividing first rounds each step down, so the last chapter takes the remainder: length
        // 100 in 3 chapters starts at 0, 33 and 66.
        c.start = facts.duration / chapters * i;
        c.thumbnailPos = c.start;
        title.chapters.push_back(c);
    }
    // An image has no running time of its own, so it becomes a title with one slide that lasts the
    // whole duration.
    if (facts.kind == 2) {
        SimSlide slide;
        slide.source = path;
        slide.duration = facts.duration;
        title.slides.push_back(slide);
    }
    m_project.AppendTitle(std::move(title));
    return S_OK;
}

HRESULT CSimEngine::StoreBitmapCopy(const std::wstring& key, HBITMAP bitmap) {
    if (!bitmap) return E_POINTER;
    // The engine keeps a copy, so the caller still owns the bitmap it passed. If copying fails, an
    // entry already under this key stays.
    rf::UniqueBitmap copy(static_cast<HBITMAP>(::CopyImage(bitmap, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    if (!copy) return E_INVALIDARG;
    m_bitmaps[key] = std::move(copy);
    return S_OK;
}

// Looks up the exact key. A bitmap made by Bitmap is found only with its size suffix. The engine
// keeps ownership of the handle.
HBITMAP CSimEngine::StoredBitmap(const std::wstring& key) const {
    auto it = m_bitmaps.find(key);
    return it != m_bitmaps.end() ? static_cast<HBITMAP>(it->second.get()) : nullptr;
}

// Both callbacks get the event if both are installed, and then the second one's answer counts.
// With neither installed the answer is 0.
LONG CSimEngine::FireMenuEvent(LONG event, LONG a, LONG b) {
    LONG answer = 0;
    if (m_callbacks.menuEvent) answer = m_callbacks.menuEvent(m_callbacks.menuEventContext, event, a, b);
    if (m_callbacks.menuEvent2) answer = m_callbacks.menuEvent2(m_callbacks.menuEvent2Context, event, a, b);
    return answer;
}

LONG CSimEngine::FirePlaybackEvent(LONG event, LONG a, LONG b) {
    if (!m_callbacks.playbackEvent) return 0;
    return m_callbacks.playbackEvent(m_callbacks.playbackEventContext, event, a, b);
}

ULONGLONG CSimEngine::ClockNow() const { return m_realTimeClock ? ::GetTickCount64() : m_manualClock; }

void CSimEngine::AdvanceClock(ULONGLONG ms) {
    m_manualClock += ms;
    SettlePlayback();
    // A shown screen or a clip window gets the end as a message and finishes it there. With
    // neither, nobody would receive one, so it is finished here.
    if (m_playback.endDue && !ShownScreen() && !ClipVideoWindow()) FinishDueEnd();
}

namespace {

// The length of what title playback has open; -1 none.
LONGLONG OpenLength(CSimProject& project, const SimPlayback& p) {
    // An open first-play video takes precedence over the title number.
    if (p.firstPlayOpen) return project.firstPlay ? project.firstPlay->info.llDuration : -1;
    const SimTitle* t = project.Title(p.title);
    return t ? t->info.llDuration : -1;
}

}  // namespace

void CSimEngine::SettlePlayback() {
    SimPlayback& p = m_playback;
    const ULONGLONG now = ClockNow();
    // A clock that reads earlier than the last mark counts as no time passed, instead of wrapping
    // to a huge unsigned value.
    const ULONGLONG elapsed = now > p.clockAt ? now - p.clockAt : 0;
    // Moved even when nothing plays, so that paused or stopped time is never charged to playback
    // later.
    p.clockAt = now;
    // While an end waits to be reported, positions stand still.
    if (elapsed == 0 || p.endDue) return;
    const LONGLONG step = static_cast<LONGLONG>(elapsed) * 10000;   // ms to 100-ns
    HWND tell = nullptr;
    if (p.state == 1) {
        const LONGLONG length = OpenLength(m_project, p);
        if (length >= 0) {
            // Half a second at rate 2.0 is 5,000,000 units times 2, so the position moves on by
            // one second.
            p.position += static_cast<LONGLONG>(static_cast<double>(step) * p.rate);
            if (p.position >= length) {
                p.position = length;
                p.endDue = true;
                tell = ShownScreen();
            }
            // Picks the last chapter that starts at or before the position, which relies on
            // ascending starts. With starts at 0, 25 and 50 seconds, position 30 gives chapter 1.
            if (const SimTitle* t = m_project.Title(p.title)) {
                for (size_t i = 0; i < t->chapters.size(); ++i)
                    if (t->chapters[i].start <= p.position) p.chapter = static_cast<LONG>(i);
            }
        }
    }
    // In the full-screen view the disc screen plays the clips as titles (PlayClips).
    const LONG clips = static_cast<LONG>(m_project.titles.size());
    if (p.clipState == 1 && clips > 0 && !m_view.fullScreen) {
        if (p.clipTitle < 0 || p.clipTitle >= clips) p.clipTitle = 0;
        p.clipPosition += step;
        // One step may cross several clips. With clips of 10 and 20 seconds, 5 seconds added at
        // second 9 of the first leave the position at second 4 of the second.
        for (;;) {
            const LONGLONG length = m_project.titles[static_cast<size_t>(p.clipTitle)].info.llDuration;
            if (p.clipPosition < length) break;
            if (p.clipTitle + 1 < clips) {
                p.clipPosition -= length;
                ++p.clipTitle;
                continue;
            }
            // The last clip stops exactly at its end, which FinishDueEnd tests for.
            p.clipPosition = length;
            p.endDue = true;
            if (!tell) tell = ClipVideoWindow();
            break;
        }
    }
    // Posted rather than called, so the callbacks run from the message loop and not in the middle
    // of the method that settled.
    if (tell) ::PostMessageW(tell, CSimVideoWindow::kMsgEndDue, 0, 0);
}

void CSimEngine::FinishDueEnd() {
    SimPlayback& p = m_playback;
    if (!p.endDue) return;
    // Cleared before any callback, so a nested call or a second message cannot report the same end
    // twice.
    p.endDue = false;
    const LONG clips = static_cast<LONG>(m_project.titles.size());
    // Checked again because a seek, stop or project change may have come between marking the end
    // and this call.
    if (p.clipState == 1 && clips > 0 && !m_view.fullScreen && p.clipTitle == clips - 1 &&
        p.clipPosition >= m_project.titles[static_cast<size_t>(p.clipTitle)].info.llDuration) {
        p.clipState = 3;
        SyncVideoWindows();
        FirePlaybackEvent(1, p.clipTitle, -1);
    }
    // Measured only now, since the clip callback above may have changed the project or what is
    // open.
    const LONGLONG length = OpenLength(m_project, p);
    if (p.state == 1 && length >= 0 && p.position >= length) EndPlayback();
}

// Brings the engine's windows in line with the playback state: the disc screen for titles,
// m_clipVideo for clips.
void CSimEngine::SyncVideoWindows() {
    const SimPlayback& p = m_playback;
    // The disc screen is the one engine window in a video window. In the full-screen view's own
    // window it stays the view's: it shows the playing title there itself.
    const bool viewsOwn = m_view.fullScreen && p.window == m_view.window;
    const bool titleOpen = p.title >= 0 || p.firstPlayOpen;
    // An explicit show or hide call decides; until there has been one, the screen shows whenever a
    // title or the first-play video is open.
    const bool shown = p.videoShowCalled ? p.videoShown != FALSE : titleOpen;
    if (p.window && ::IsWindow(p.window) && !viewsOwn) {
        AttachScreen(p.window, p.rect, 2);
        // AttachScreen leaves owner 0 when the window could not be created.
        if (m_screenOwner == 2) {
            // Above the other children of that window (the menu view's among them) while shown.
            ::SetWindowPos(m_view.screen, HWND_TOP, 0, 0, 0, 0,
                           SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | (shown ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
            if (shown) ::InvalidateRect(m_view.screen, nullptr, TRUE);
        }
    } else if (!p.window) {
        DetachScreen(2);
    }
    if (!m_clipVideo) m_clipVideo = std::make_unique<CSimVideoWindow>(*this);
    const bool clipRuns = (p.clipState == 1 || p.clipState == 2) && !m_view.fullScreen;
    // An existing clip window is also updated when no clips run, so that it learns of the stop; a
    // new one is not requested just for that.
    if (clipRuns || m_clipVideo->Hwnd()) m_clipVideo->Place(m_view.window, m_view.rect, clipRuns);
}

HWND CSimEngine::TitleVideoWindow() const { return m_screenOwner == 2 ? m_view.screen : nullptr; }
HWND CSimEngine::ClipVideoWindow() const { return m_clipVideo ? m_clipVideo->Hwnd() : nullptr; }

}  // namespace rf::sim

// Creates an engine that runs on real time, with the templates found beside the program. The
// caller receives its own reference and must release it.
HRESULT CreateSimulatedEngine(IUnknown** engine) {
    if (!engine) return E_POINTER;
    *engine = nullptr;
    rf::ComPtr<rf::sim::CSimEngine> sim = rf::sim::CSimEngine::Create();
    sim->UseRealTimeClock();
    wchar_t program[MAX_PATH] = {};
    const DWORD n = ::GetModuleFileNameW(nullptr, program, MAX_PATH);
    // A result equal to MAX_PATH means the path was cut off. The engine is then still returned,
    // but without templates.
    if (n > 0 && n < MAX_PATH) {
        std::wstring folder(program);
        // Keeps the trailing backslash: "C:\Apps\host.exe" becomes "C:\Apps\", ready for the
        // folder name to be appended.
        folder.resize(folder.find_last_of(L'\\') + 1);
        // The menu designer's saves: the user's custom-menus folder.
        wchar_t documents[MAX_PATH] = {};
        if (::SHGetSpecialFolderPathW(nullptr, documents, CSIDL_PERSONAL, FALSE) && documents[0])
            sim->Templates().SetCustomFolder(std::wstring(documents) + L"\\Veltrane\\Custom Menus\\3.0\\");
        sim->Templates().Load(folder + L"Templates");
    }
    *engine = sim->Unknown();
    (*engine)->AddRef();
    return S_OK;
}
