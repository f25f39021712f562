/*
 * Answers dialogs from inside the thread that shows them. The hook procedure notes each new
 * top-level dialog window in a waiting set and starts a timer on a message-only helper window. The
 * dialog's own message loop then delivers that timer, and the poll records and answers the dialogs
 * that have become visible. Both callbacks are static and find their object through a thread-local
 * pointer, so the object has to be created and destroyed on the thread whose dialogs it answers.
 */
#include "tests/support/ModalAnswer.h"

#include <stdexcept>

namespace rf::test {

namespace {

thread_local ModalAnswer* t_active = nullptr;

// Timers come only when the queue is empty: the dialog's loop is idle and has shown it.
const UINT_PTR kPollTimer = 0x51;
const UINT kPollMs = 10;
const wchar_t kHelperClass[] = L"RfModalAnswerHelper";

// The extra character is room for the terminator; the second resize cuts the string to the count
// really copied, since the reported length may be larger.
std::wstring TextOf(HWND hwnd) {
    std::wstring text(static_cast<size_t>(::GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(static_cast<size_t>(::GetWindowTextW(hwnd, &text[0], static_cast<int>(text.size()))));
    return text;
}

bool IsDialogClass(HWND hwnd) {
    wchar_t name[16] = {};
    ::GetClassNameW(hwnd, name, 16);
    return wcscmp(name, L"#32770") == 0;
}

// EnumChildWindows also walks nested children, so the texts of pages inside the dialog are
// included.
std::wstring StaticTexts(HWND dialog) {
    std::wstring all;
    ::EnumChildWindows(
        dialog,
        [](HWND child, LPARAM param) -> BOOL {
            wchar_t name[16] = {};
            ::GetClassNameW(child, name, 16);
            if (_wcsicmp(name, L"Static") != 0) return TRUE;
            const std::wstring text = TextOf(child);
            if (text.empty()) return TRUE;
            auto* out = reinterpret_cast<std::wstring*>(param);
            if (!out->empty()) *out += L'\n';
            *out += text;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&all));
    return all;
}

}  // namespace

ModalAnswer::ModalAnswer() {
    if (t_active) throw std::logic_error("one ModalAnswer per thread");
    WNDCLASSW wc = {};
    wc.lpfnWndProc = HelperProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = kHelperClass;
    ::RegisterClassW(&wc);  // fails harmlessly when a previous instance registered it
    m_helper = ::CreateWindowExW(0, kHelperClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    m_hook = ::SetWindowsHookExW(WH_CBT, CbtProc, nullptr, ::GetCurrentThreadId());
    if (!m_helper || !m_hook) throw std::runtime_error("ModalAnswer: no hook");
    m_ender = [](HWND dialog, int result) { ::EndDialog(dialog, result); };
    t_active = this;
}

ModalAnswer::~ModalAnswer() {
    ::UnhookWindowsHookEx(m_hook);
    ::DestroyWindow(m_helper);
    t_active = nullptr;
}

ModalAnswer& ModalAnswer::Press(int buttonId, Look look) {
    m_queue.push_back({true, buttonId, std::move(look)});
    return *this;
}

ModalAnswer& ModalAnswer::EndWith(int result, Look look) {
    m_queue.push_back({false, result, std::move(look)});
    return *this;
}

LRESULT CALLBACK ModalAnswer::CbtProc(int code, WPARAM wParam, LPARAM lParam) {
    ModalAnswer* self = t_active;
    if (self) {
        HWND hwnd = reinterpret_cast<HWND>(wParam);
        if (code == HCBT_CREATEWND) self->Created(hwnd, reinterpret_cast<const CBT_CREATEWNDW*>(lParam));
        if (code == HCBT_DESTROYWND) self->m_waiting.erase(hwnd);
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

void ModalAnswer::Created(HWND hwnd, const CBT_CREATEWNDW* create) {
    // Child dialogs (pages inside another dialog) are part of their parent.
    if ((create->lpcs->style & WS_CHILD) || !IsDialogClass(hwnd)) return;
    // The window has no controls yet at this point, so it is only noted. Setting the timer again
    // under the same id restarts it and adds no second one.
    m_waiting.insert(hwnd);
    ::SetTimer(m_helper, kPollTimer, kPollMs, nullptr);
}

void ModalAnswer::Poll() {
    std::vector<HWND> shown;
    // Handles leave the set before one is acted on, because a look may open or destroy dialogs and
    // so change the set through the hook.
    for (auto it = m_waiting.begin(); it != m_waiting.end();) {
        if (!::IsWindow(*it)) {
            it = m_waiting.erase(it);
        } else if (::IsWindowVisible(*it)) {
            shown.push_back(*it);
            it = m_waiting.erase(it);
        } else {
            ++it;
        }
    }
    // Stopped before answering: a dialog opened during Act starts the timer anew, and stopping it
    // afterwards would leave that one unnoticed.
    if (m_waiting.empty()) ::KillTimer(m_helper, kPollTimer);
    for (HWND dialog : shown) {
        if (!m_skip || !m_skip(dialog)) Act(dialog);
    }
}

LRESULT CALLBACK ModalAnswer::HelperProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_TIMER && wParam == kPollTimer && t_active) {
        t_active->Poll();
        return 0;
    }
    return ::DefWindowProcW(hwnd, msg, wParam, lParam);
}

void ModalAnswer::Act(HWND dialog) {
    // Answering an earlier dialog of the same pass may have destroyed this one.
    if (!::IsWindow(dialog)) return;
    Answer answer = {true, IDCANCEL, {}};
    const bool scripted = !m_queue.empty();
    if (scripted) {
        // Taken off before the look runs, so a dialog that the look itself opens gets the next
        // answer.
        answer = std::move(m_queue.front());
        m_queue.pop_front();
    }
    ModalSeen seen;
    seen.caption = TextOf(dialog);
    seen.text = StaticTexts(dialog);
    seen.answer = answer.value;
    seen.scripted = scripted;
    m_seen.push_back(seen);
    if (answer.look) answer.look(dialog);
    // A look may end the dialog itself; then there is nothing left to answer.
    if (!::IsWindow(dialog) || !::IsWindowVisible(dialog)) return;
    // The click is posted, so the dialog handles it from its message loop once Act has returned.
    if (answer.press) {
        HWND button = ::GetDlgItem(dialog, answer.value);
        ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(answer.value, BN_CLICKED), reinterpret_cast<LPARAM>(button));
    } else {
        m_ender(dialog, answer.value);
    }
}

}  // namespace rf::test
