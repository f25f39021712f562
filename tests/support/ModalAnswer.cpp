#include "tests/support/ModalAnswer.h"

#include <stdexcept>

namespace rf::test {

namespace {

thread_local ModalAnswer* t_active = nullptr;

const UINT kAct = WM_APP + 0x51;
const wchar_t kHelperClass[] = L"RfModalAnswerHelper";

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
        if (code == HCBT_ACTIVATE) self->Noticed(hwnd);
        if (code == HCBT_DESTROYWND) self->m_noticed.erase(hwnd);
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

void ModalAnswer::Noticed(HWND dialog) {
    if (!IsDialogClass(dialog) || m_noticed.count(dialog)) return;
    if (m_skip && m_skip(dialog)) return;
    m_noticed.insert(dialog);
    // Answer from the modal loop, once activation has finished.
    ::PostMessageW(m_helper, kAct, reinterpret_cast<WPARAM>(dialog), 0);
}

LRESULT CALLBACK ModalAnswer::HelperProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == kAct && t_active) {
        t_active->Act(reinterpret_cast<HWND>(wParam));
        return 0;
    }
    return ::DefWindowProcW(hwnd, msg, wParam, lParam);
}

void ModalAnswer::Act(HWND dialog) {
    if (!::IsWindow(dialog)) return;
    Answer answer = {true, IDCANCEL, {}};
    const bool scripted = !m_queue.empty();
    if (scripted) {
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
    if (!::IsWindow(dialog)) return;
    if (answer.press) {
        HWND button = ::GetDlgItem(dialog, answer.value);
        ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(answer.value, BN_CLICKED), reinterpret_cast<LPARAM>(button));
    } else {
        m_ender(dialog, answer.value);
    }
}

}  // namespace rf::test
