/*
 * Drives a separate agent program from a hidden proxy window, using window messages for requests
 * and WM_COPYDATA records for texts and replies. Construction finds the agent or starts it and
 * makes the window; Connect then checks the prerequisites and registers that window. A request
 * blocks until the agent answers, and the reply record is expected during that wait: OnCopyData
 * stores it in member fields, and the getter copies them out after a non-zero answer. Requests
 * that may last as long as the user likes run on a worker thread while the calling thread keeps
 * handling messages. Both threads share the command, the result and the done flag under one lock.
 */
#include "audio/SmartSoundHelper.h"

#include "core/RegValue.h"
#include "core/SystemInfo.h"
#include "core/WorkerThread.h"
#include "platform/base/Result.h"
#include "res/resource.h"

#include <shellapi.h>
#include <shlwapi.h>

#include <cmath>
#include <climits>
#include <cstring>
#include <cwchar>

namespace {

constexpr wchar_t kProxyTitle[] = L"SmartSoundHelper";
constexpr wchar_t kQuickTimeKey[] = L"SOFTWARE\\Apple Computer, Inc.\\QuickTime";
constexpr wchar_t kQuickTimeWowKey[] = L"SOFTWARE\\Wow6432Node\\Apple Computer, Inc.\\QuickTime";
// Compared as a plain number: 0x05FFFFFF is refused, 0x06000000 is accepted.
constexpr DWORD kQuickTime6 = 0x06000000;
// 20 polls with 100 ms between them give a started agent about two seconds to show its window.
constexpr int kAgentPolls = 20;
constexpr DWORD kAgentPollMs = 100;
constexpr DWORD kWaitStepMs = 10;

// The process's proxy. Never destroyed at unload: the proxy, its window and its worker live until
// the process ends, and tearing a worker down under the loader lock would hang; ReleaseInstance
// is the only way the proxy goes.
std::unique_ptr<SmartSoundHelper>& Instance() {
    static auto* instance = new std::unique_ptr<SmartSoundHelper>();
    return *instance;
}

// A reply text: up to the first NUL of its field, cut to fit ours, always terminated.
template <size_t N>
void TakeReplyText(WCHAR (&field)[N], const WCHAR (&reply)[kAgentRecordChars]) {
    // wcsnlen stops at kAgentRecordChars, so a reply field without a terminator is not read past
    // its end.
    rf::CopyBoundedN(field, N, reply, wcsnlen(reply, kAgentRecordChars));
}

// A null out means that the caller does not want this value.
void Put(CString* out, const WCHAR* text) {
    if (out) *out = text;
}

// Milliseconds as the agent takes them; NaN, negative and huge lengths are clamped.
LPARAM Milliseconds(double ms) {
    // Written as a negated comparison so that NaN, for which every comparison is false, also ends
    // up here.
    if (!(ms > 0.0)) return 0;
    // Tested before the cast, because converting a double outside the range of int is undefined.
    // An ordinary value loses its fraction: 2500.7 becomes 2500.
    if (ms >= static_cast<double>(INT_MAX)) return INT_MAX;
    return static_cast<LPARAM>(static_cast<int>(ms));
}

// The worker's requests may wait on the library window for as long as the user likes, so no
// fixed time-out; an agent that has stopped answering its messages fails the request at once.
LRESULT SendToAgent(HWND agent, UINT code, WPARAM wParam, LPARAM lParam) {
    DWORD_PTR answer = 0;
    // Without SMTO_BLOCK the waiting thread still receives messages sent to its own windows, so
    // the agent's WM_COPYDATA can reach OnCopyData before this call returns. A failed send gives
    // 0, which callers cannot tell from an agent that answered 0.
    if (!::SendMessageTimeoutW(agent, code, wParam, lParam, SMTO_ABORTIFHUNG, INFINITE, &answer)) return 0;
    return static_cast<LRESULT>(answer);
}

}  // namespace

BEGIN_MESSAGE_MAP(SmartSoundHelper, CWnd)
    ON_WM_COPYDATA()
END_MESSAGE_MAP()

SmartSoundHelper::SmartSoundHelper()
    : m_hAgentWnd(nullptr),
      m_szAgentClass(),
      m_szAgentTitle(),
      m_szName(),
      m_dwValueA(0),
      m_dwValueB(0),
      m_dwKind(0),
      m_dwSongCount(0),
      m_dwVariationCount(0),
      m_fValue(0.0f),
      m_nCommand(kCommandLibraryWindow),
      m_lResult(0),
      m_bDone(FALSE),
      m_nPurchaseSong(0),
      m_szStyle(),
      m_szTitle(),
      m_szInformation(),
      m_szKey(),
      m_szVariationName(),
      m_szAgentPath() {
    rf::CopyBounded(m_szAgentClass, 100, kSmartSoundAgentClass);
    rf::CopyBounded(m_szAgentTitle, 100, kSmartSoundAgentTitle);

    WCHAR host[MAX_PATH];
    const DWORD n = ::GetModuleFileNameW(nullptr, host, MAX_PATH);
    // A path that filled the buffer was cut: no agent path can be made from it.
    if (n > 0 && n < MAX_PATH) FormatAgentPath(host, m_szAgentPath);

    // Needs the class, title and agent path set above; with an empty path both FindAgentWindow and
    // StartAgent give up at once.
    m_hAgentWnd = FindAgentWindow();
    if (!m_hAgentWnd) StartAgent();
    Create();
    // No name: nothing else ever opens it, and a name would let another process signal it.
    m_hCommandEvent.reset(::CreateEventW(nullptr, FALSE, FALSE, nullptr));
}

SmartSoundHelper::~SmartSoundHelper() {
    {
        CSingleLock lock(&m_lock, TRUE);
        // Set before the event is handed on below, because RunWorker reads the command as soon as
        // it wakes.
        m_nCommand = kCommandQuit;
    }
    // The worker pointer is null when no long request was ever run. The event is closed only after
    // this call, since RunWorker waits on it.
    WaitForThreadEnd(m_pWorker.release(), m_hCommandEvent.get(), TRUE, TRUE);
    m_hCommandEvent.reset();
    // Only our own agent: another program's window of that class and title is left alone.
    const HWND agent = FindAgentWindow();
    if (agent) ::PostMessageW(agent, WM_QUIT, 0, 0);
}

// Deletes the object it is called on, so the caller must not touch the pointer afterwards. An
// object that is not the process's proxy is left alone.
void SmartSoundHelper::ReleaseInstance() {
    if (Instance().get() == this) Instance().reset();
}

// Replaces the host's file name with the agent's folder and file. For C:\App\host.exe the last
// backslash is at index 6, so the first 6 characters, C:\App, are kept. A path with no backslash,
// or with its only one at the start, is refused, and out is then empty.
BOOL SmartSoundHelper::FormatAgentPath(LPCWSTR hostProgram, WCHAR (&out)[MAX_PATH]) {
    out[0] = L'\0';
    if (!hostProgram) return FALSE;
    const wchar_t* slash = wcsrchr(hostProgram, L'\\');
    if (!slash || slash == hostProgram) return FALSE;
    const int folderLength = static_cast<int>(slash - hostProgram);
    const HRESULT hr = ::StringCchPrintfW(out, MAX_PATH, L"%.*s\\%s\\%s", folderLength, hostProgram,
                                          kSmartSoundAgentFolder, kSmartSoundAgentFile);
    if (FAILED(hr)) {
        // A result that is too long leaves a cut path in the buffer; it is emptied because an
        // empty path is the sign for "no agent" elsewhere.
        out[0] = L'\0';
        return FALSE;
    }
    return TRUE;
}

// Class and title only pick the candidates; a window counts as the agent when its process runs
// from exactly the expected path.
HWND SmartSoundHelper::FindAgentWindow() const {
    if (m_szAgentPath[0] == L'\0') return nullptr;
    // Each search continues behind the previous candidate, so a foreign window with the same class
    // and title does not hide the real one.
    for (HWND candidate = nullptr;
         (candidate = ::FindWindowExW(nullptr, candidate, m_szAgentClass, m_szAgentTitle)) != nullptr;) {
        DWORD pid = 0;
        ::GetWindowThreadProcessId(candidate, &pid);
        rf::UniqueHandle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
        // A process that cannot be opened or named cannot be matched, so the search moves on to
        // the next window.
        if (!process) continue;
        WCHAR image[MAX_PATH];
        DWORD length = MAX_PATH;
        if (!::QueryFullProcessImageNameW(process.get(), 0, image, &length)) continue;
        // The queried length excludes the terminator, while -1 lets the call measure our own
        // terminated path. Case is ignored, as in Windows file names.
        if (::CompareStringOrdinal(image, static_cast<int>(length), m_szAgentPath, -1, TRUE) == CSTR_EQUAL)
            return candidate;
    }
    return nullptr;
}

void SmartSoundHelper::StartAgent() {
    if (m_szAgentPath[0] == L'\0') return;
    const HINSTANCE started = ::ShellExecuteW(nullptr, L"Open", m_szAgentPath, nullptr, nullptr, SW_HIDE);
    // ShellExecute reports success with a value above 32; smaller values are error codes, not
    // handles.
    if (reinterpret_cast<INT_PTR>(started) <= 32) return;
    // Blocks the calling thread while it polls. If no window turns up, m_hAgentWnd stays null and
    // requests answer 0.
    for (int poll = 0; poll < kAgentPolls; ++poll) {
        m_hAgentWnd = FindAgentWindow();
        if (m_hAgentWnd) return;
        ::Sleep(kAgentPollMs);
    }
}

BOOL SmartSoundHelper::Create() {
    // A second call keeps the existing window.
    if (m_hWnd) return TRUE;
    LPCWSTR windowClass = nullptr;
    try {
        // MFC throws when the class cannot be registered; the exception is turned into FALSE here.
        windowClass = AfxRegisterWndClass(0);
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    // A hidden top-level window that FindWindow and other processes see. A pop-up, because an
    // overlapped window is never made smaller than its caption's minimum size.
    return CreateEx(0, windowClass, kProxyTitle, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
}

// The handle is kept after the agent exits, so it is checked again before each request.
BOOL SmartSoundHelper::HasAgent() const { return m_hAgentWnd && ::IsWindow(m_hAgentWnd); }

LRESULT SmartSoundHelper::SendRequest(UINT code, WPARAM wParam, LPARAM lParam) const {
    if (!HasAgent()) return 0;
    return SendToAgent(m_hAgentWnd, code, wParam, lParam);
}

LRESULT SmartSoundHelper::SendText(UINT code, WPARAM wParam, LPCWSTR text) const {
    SmartSoundTextRecord record = {};
    // A longer text is cut to fit the record.
    rf::CopyBounded(record.text, kAgentTextChars, text);
    // The request code travels in dwData, and the whole fixed-size record is sent however short
    // the text is.
    COPYDATASTRUCT data = {code, sizeof(record), &record};
    return SendRequest(WM_COPYDATA, wParam, reinterpret_cast<LPARAM>(&data));
}

// Answers 0 without contacting the agent when neither registry key has a version, the version is
// too old or the music engine capability is 0. Otherwise the answer is that of the language text;
// the registration's own answer is not looked at.
LRESULT SmartSoundHelper::Connect() {
    DwordReg version(HKEY_LOCAL_MACHINE, kQuickTimeKey, L"version", FALSE);
    if (!version.Load()) {
        version = DwordReg(HKEY_LOCAL_MACHINE, kQuickTimeWowKey, L"version", FALSE);
        if (!version.Load()) return 0;
    }
    if (version.Get() < kQuickTime6 || QueryMusicEngineCapability() == 0) return 0;

    SmartSoundRegisterRecord registration = {};
    registration.code = kAgentRegister;
    registration.one = 1;
    // Registration is skipped when there is no window or its class or title cannot be read; the
    // language is still sent.
    if (m_hWnd && ::GetClassNameW(m_hWnd, registration.className, kAgentRecordChars) > 0 &&
        ::GetWindowTextW(m_hWnd, registration.title, kAgentRecordChars) > 0) {
        COPYDATASTRUCT data = {kAgentRegister, sizeof(registration), &registration};
        SendRequest(WM_COPYDATA, Self(), reinterpret_cast<LPARAM>(&data));
    }

    CString language;
    language.LoadString(IDS_SMARTSOUND_LANGUAGE);
    return SendText(kAgentLanguage, 0, language);
}

// Stores only the fields that belong to the reply's code; the others keep their earlier values.
// Several codes share a field, for example m_szName for style and song names, so a getter has to
// copy its value out before the next request.
BOOL SmartSoundHelper::OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct) {
    // The agent's records only, and only whole ones: anyone can send this window a record.
    if (!pWnd || !m_hAgentWnd || pWnd->GetSafeHwnd() != m_hAgentWnd || !pCopyDataStruct ||
        !pCopyDataStruct->lpData || pCopyDataStruct->cbData < sizeof(SmartSoundAgentRecord))
        return FALSE;
    // Copied out first: the sender's buffer need not be aligned for the record.
    SmartSoundAgentRecord reply;
    memcpy(&reply, pCopyDataStruct->lpData, sizeof(reply));
    switch (reply.code) {
    case kAgentQuery8330:
    case kAgentQuery8331:
        m_fValue = reply.valueF;
        break;
    case kAgentFileInfo:
    case kAgentSongInfo:
        TakeReplyText(m_szStyle, reply.string2);
        TakeReplyText(m_szTitle, reply.string3);
        TakeReplyText(m_szInformation, reply.string4);
        TakeReplyText(m_szVariationName, reply.string6);
        m_dwKind = reply.valueC;
        break;
    case kAgentStyleName:
    case kAgentSongName:
        TakeReplyText(m_szName, reply.string1);
        break;
    case kAgentVariationCount:
        m_dwVariationCount = reply.valueD;
        break;
    case kAgentCustomSongKey:
        TakeReplyText(m_szKey, reply.string5);
        break;
    case kAgentVariation:
        TakeReplyText(m_szKey, reply.string5);
        TakeReplyText(m_szVariationName, reply.string6);
        break;
    case kAgentSongCount:
        m_dwSongCount = reply.valueE;
        break;
    case kAgentSongValues:
        m_dwValueA = reply.valueA;
        m_dwValueB = reply.valueB;
        break;
    default:
        break;
    }
    return FALSE;
}

// Like the other getters, leaves the outputs untouched when the answer is 0. The name comes from
// m_szVariationName, not from m_szName.
BOOL SmartSoundHelper::GetFileInfo(LPCWSTR pathOrKey, CString* style, CString* title, CString* name,
                                   CString* information) {
    if (!SendText(kAgentFileInfo, Self(), pathOrKey)) return FALSE;
    Put(style, m_szStyle);
    Put(title, m_szTitle);
    Put(name, m_szVariationName);
    Put(information, m_szInformation);
    return TRUE;
}

BOOL SmartSoundHelper::GetStyleName(int style, CString* name) {
    if (!SendRequest(kAgentStyleName, Self(), style)) return FALSE;
    Put(name, m_szName);
    return TRUE;
}

BOOL SmartSoundHelper::GetSongName(int song, CString* name) {
    if (!SendRequest(kAgentSongName, Self(), song)) return FALSE;
    Put(name, m_szName);
    return TRUE;
}

BOOL SmartSoundHelper::GetSongInfo(int song, CString* style, CString* title, CString* information, int* kind) {
    if (!SendRequest(kAgentSongInfo, Self(), song)) return FALSE;
    Put(style, m_szStyle);
    Put(title, m_szTitle);
    Put(information, m_szInformation);
    if (kind) *kind = static_cast<int>(m_dwKind);
    return TRUE;
}

// 12.5 seconds is sent as 12000 ms; NaN and infinity are sent as 0. A result of 0 can also mean
// that the request failed.
int SmartSoundHelper::GetVariationCount(float seconds) {
    // Whole seconds, unlike the preview position.
    const double whole = std::isfinite(seconds) ? std::trunc(static_cast<double>(seconds)) : 0.0;
    if (!SendRequest(kAgentVariationCount, Self(), Milliseconds(whole * 1000.0))) return 0;
    return static_cast<int>(m_dwVariationCount);
}

BOOL SmartSoundHelper::GetVariation(int variation, CString* name, CString* key) {
    if (!SendRequest(kAgentVariation, Self(), variation)) return FALSE;
    Put(name, m_szVariationName);
    Put(key, m_szKey);
    return TRUE;
}

BOOL SmartSoundHelper::GetSongValues(int song, UINT* first, UINT* second) {
    if (!SendRequest(kAgentSongValues, Self(), song)) return FALSE;
    if (first) *first = m_dwValueA;
    if (second) *second = m_dwValueB;
    return TRUE;
}

int SmartSoundHelper::GetSongCount() {
    if (!SendRequest(kAgentSongCount, Self(), 0)) return 0;
    return static_cast<int>(m_dwSongCount);
}

BOOL SmartSoundHelper::SetSongFilter(int selector) {
    return SendRequest(kAgentSongFilter, Self(), selector) != 0;
}

LRESULT SmartSoundHelper::SelectStyle(int style) { return SendRequest(kAgentSelectStyle, Self(), style); }
LRESULT SmartSoundHelper::PlayPreview() { return SendRequest(kAgentPlayPreview, 0, 0); }
LRESULT SmartSoundHelper::StopPreview() { return SendRequest(kAgentStopPreview, 0, 0); }

// Keeps the fraction: 12.5 seconds is sent as 12500 ms, and a negative position as 0.
LRESULT SmartSoundHelper::SetPreviewPosition(float seconds) {
    return SendRequest(kAgentPreviewPosition, 0, Milliseconds(static_cast<double>(seconds) * 1000.0));
}

LRESULT SmartSoundHelper::SetRenderSource(LPCWSTR key) { return SendText(kAgentRenderSource, Self(), key); }
LRESULT SmartSoundHelper::RenderToFile(LPCWSTR path) { return SendText(kAgentRenderToFile, Self(), path); }
LRESULT SmartSoundHelper::Reset() { return SendRequest(kAgentReset, 0, 0); }
LRESULT SmartSoundHelper::GetPreviewState() { return SendRequest(kAgentPreviewState, 0, 0); }
LRESULT SmartSoundHelper::Send832D() { return SendRequest(kAgentRequest832D, 0, 0); }
LRESULT SmartSoundHelper::Send8336() { return SendRequest(kAgentRequest8336, 0, 0); }

LRESULT SmartSoundHelper::Query8330(float* value) {
    const LRESULT answer = SendRequest(kAgentQuery8330, Self(), 0);
    if (answer && value) *value = m_fValue;
    return answer;
}

LRESULT SmartSoundHelper::Query8331(float* value) {
    const LRESULT answer = SendRequest(kAgentQuery8331, Self(), 0);
    if (answer && value) *value = m_fValue;
    return answer;
}

LRESULT SmartSoundHelper::RunLibraryWindow() { return RunLongRequest(kCommandLibraryWindow); }

BOOL SmartSoundHelper::RunPurchase(int song) {
    // Stored before the command is published, because DoPurchase reads it on the worker thread.
    m_nPurchaseSong = song;
    return RunLongRequest(kCommandPurchase) != 0;
}

BOOL SmartSoundHelper::GetCustomSongKey(CString* key) {
    if (!RunLongRequest(kCommandCustomSongKey)) return FALSE;
    // OnCopyData filled m_szKey on the window's thread while RunLongRequest was handling messages.
    Put(key, m_szKey);
    return TRUE;
}

// Hands the command to the worker and handles messages until the worker reports done, so the
// program's windows stay alive meanwhile. Must run on the thread that owns the proxy window.
// Answers 0 without an agent or an event; the worker is made on the first long request and kept
// for later ones.
LRESULT SmartSoundHelper::RunLongRequest(Command command) {
    if (!HasAgent() || !m_hCommandEvent) return 0;
    if (!m_pWorker) {
        m_pWorker.reset(BeginWorkerThread(&SmartSoundHelper::WorkerThread, this, CREATE_SUSPENDED, THREAD_PRIORITY_NORMAL));
        if (!m_pWorker) return 0;
    }
    {
        // The flag and result are cleared together with the new command and before the event is
        // set; otherwise the loop below could take the previous request's result for this one.
        CSingleLock lock(&m_lock, TRUE);
        m_nCommand = command;
        m_bDone = FALSE;
        m_lResult = 0;
    }
    // Disabled by this thread, which owns the window, for as long as the agent has the request.
    const BOOL wasDisabled = m_hWnd ? ::EnableWindow(m_hWnd, FALSE) : FALSE;
    ::SetEvent(m_hCommandEvent.get());

    const bool raise = command == kCommandLibraryWindow;
    bool raised = false;
    bool quit = false;
    WPARAM quitCode = 0;
    LRESULT result = 0;
    for (;;) {
        {
            // Held only for this look: the worker needs the same lock to publish its result, and
            // dispatching a message can run arbitrary code.
            CSingleLock lock(&m_lock, TRUE);
            if (m_bDone) {
                result = m_lResult;
                break;
            }
        }
        // An agent that went away will never answer.
        if (!::IsWindow(m_hAgentWnd)) break;
        MSG msg;
        // Takes at most one posted message per turn. The call also delivers messages sent from
        // other threads, which is how the agent's reply records arrive here during a long request.
        if (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // The wait goes on after a quit message. It is posted again only after the loop, since
            // inside it the next peek would fetch it once more.
            if (msg.message == WM_QUIT) {
                // Kept for the caller's loop.
                quit = true;
                quitCode = msg.wParam;
            } else {
                ::TranslateMessage(&msg);
                ::DispatchMessageW(&msg);
                if (raise && !raised) {
                    const HWND library = ::FindWindowW(nullptr, kSmartSoundLibraryTitle);
                    // Making the window topmost and then ordinary again puts it in front of the
                    // other ordinary windows without keeping it there. Done once, so the user can
                    // move it behind others later.
                    if (library) {
                        ::SetWindowPos(library, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
                        ::SetWindowPos(library, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
                        raised = true;
                    }
                }
            }
        }
        ::Sleep(kWaitStepMs);
    }
    // EnableWindow reported whether the window was disabled before; one that already was stays so.
    if (m_hWnd && !wasDisabled) ::EnableWindow(m_hWnd, TRUE);
    if (quit) ::PostQuitMessage(static_cast<int>(quitCode));
    return result;
}

UINT __cdecl SmartSoundHelper::WorkerThread(LPVOID param) {
    return static_cast<SmartSoundHelper*>(param)->RunWorker();
}

// The event resets itself, so each signal gives one pass. The quit command leaves the loop without
// setting the done flag.
UINT SmartSoundHelper::RunWorker() {
    for (;;) {
        ::WaitForSingleObject(m_hCommandEvent.get(), INFINITE);
        int command;
        {
            // The command is copied out so that the lock is free during the request; holding it
            // would block the waiting thread's check of m_bDone.
            CSingleLock lock(&m_lock, TRUE);
            command = m_nCommand;
        }
        if (command == kCommandQuit) break;
        LRESULT result = 0;
        switch (command) {
        case kCommandLibraryWindow: result = DoLibraryWindow(); break;
        case kCommandCustomSongKey: result = DoCustomSongKey(); break;
        case kCommandPurchase: result = DoPurchase(); break;
        default: break;
        }
        // Result and flag change under one lock, so a waiter that sees m_bDone also sees the
        // matching result.
        CSingleLock lock(&m_lock, TRUE);
        m_lResult = result;
        m_bDone = TRUE;
    }
    return 0;
}

LRESULT SmartSoundHelper::DoLibraryWindow() { return SendRequest(kAgentLibraryWindow, 0, 0); }
// Passes the proxy along, unlike its two neighbours, because the key comes back in a reply record.
LRESULT SmartSoundHelper::DoCustomSongKey() { return SendRequest(kAgentCustomSongKey, Self(), 0); }
LRESULT SmartSoundHelper::DoPurchase() { return SendRequest(kAgentPurchase, 0, m_nPurchaseSong); }

SmartSoundHelper* GetSmartSoundHelper() {
    std::unique_ptr<SmartSoundHelper>& instance = Instance();
    // The first call runs the whole constructor and can block for about two seconds while the
    // agent starts. After ReleaseInstance the next call makes a new proxy, so an older pointer
    // must not be kept.
    if (!instance) instance = std::make_unique<SmartSoundHelper>();
    return instance.get();
}

// Only looks: asking does not create the proxy or start the agent.
BOOL HasSmartSoundHelper() { return Instance() != nullptr; }
