// The automatic answer for message boxes and modal dialogs: a WH_CBT hook on the test's thread
// notices each top-level dialog-class window ("#32770", the class of message boxes and of dialogs
// from templates) as it is created. Once it is shown and its loop is idle (a timer, so nothing
// depends on which process has the focus), its caption and text are recorded and it is ended
// with the next answer the test queued. So code that asks the user runs in a test without a
// person.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace rf::test {

// One box or dialog the hook answered.
struct ModalSeen {
    std::wstring caption;
    // The texts of its static controls, one per line: a message box's message.
    std::wstring text;
    int answer = 0;
    // False when nothing was queued and the fallback (IDCANCEL) ended it.
    bool scripted = false;
};

class ModalAnswer {
public:
    // Ends a dialog with a result. The default is ::EndDialog, which ends message boxes and any
    // dialog run by the system's modal loop; a layer with its own modal loop plugs in its own.
    using Ender = std::function<void(HWND dialog, int result)>;
    // Runs while the box is up, before the answer (to read or change its controls). When it
    // ends or hides the dialog itself, the answer is not given.
    using Look = std::function<void(HWND dialog)>;

    // Hooks the calling thread; one ModalAnswer per thread at a time.
    ModalAnswer();
    ~ModalAnswer();
    ModalAnswer(const ModalAnswer&) = delete;
    ModalAnswer& operator=(const ModalAnswer&) = delete;

    // Queued answers, used in order, one per box or dialog.
    // As if the user clicked the button: WM_COMMAND (id, BN_CLICKED) from it.
    ModalAnswer& Press(int buttonId, Look look = {});
    // The dialog ends with this result whichever buttons it has.
    ModalAnswer& EndWith(int result, Look look = {});

    // Windows for which skip returns true are left alone and not recorded (e.g. a modeless
    // dialog the test drives itself).
    void SetSkip(std::function<bool(HWND)> skip) { m_skip = std::move(skip); }
    void SetEnder(Ender ender) { m_ender = std::move(ender); }

    const std::vector<ModalSeen>& Seen() const { return m_seen; }
    size_t Pending() const { return m_queue.size(); }

private:
    struct Answer {
        bool press;
        int value;
        Look look;
    };

    static LRESULT CALLBACK CbtProc(int code, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK HelperProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void Created(HWND hwnd, const CBT_CREATEWNDW* create);
    void Poll();
    void Act(HWND dialog);

    HHOOK m_hook = nullptr;
    HWND m_helper = nullptr;
    std::deque<Answer> m_queue;
    std::vector<ModalSeen> m_seen;
    std::set<HWND> m_waiting;   // created, not yet shown
    std::function<bool(HWND)> m_skip;
    Ender m_ender;
};

}  // namespace rf::test
