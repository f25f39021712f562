// Answers the burn dialogs' message boxes (burn/BurnMessageBox.h) without a window: each box is
// recorded with its owner, text, caption and type and answered with the next queued button (IDOK
// when none is queued). A look runs while the box is "up", with the dialog still inside the call
// that asked. One object at a time, on the test's thread; it puts the real call back when it
// goes. Header-only for the programs that link the pages.
#pragma once

#include "burn/BurnMessageBox.h"

#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace rf::test {

class BurnMessageAnswer {
public:
    struct Shown {
        HWND owner;
        std::wstring text;
        std::wstring caption;
        UINT type;
    };
    using Look = std::function<void(const Shown&)>;

    BurnMessageAnswer() {
        if (Active()) throw std::logic_error("one BurnMessageAnswer at a time");
        Active() = this;
        g_burnMessageCalls.show = &Show;
    }
    ~BurnMessageAnswer() {
        g_burnMessageCalls = RealBurnMessageCalls();
        Active() = nullptr;
    }
    BurnMessageAnswer(const BurnMessageAnswer&) = delete;
    BurnMessageAnswer& operator=(const BurnMessageAnswer&) = delete;

    BurnMessageAnswer& Answer(int button) {
        m_answers.push_back(button);
        return *this;
    }
    // Runs for every box from now on.
    void OnShow(Look look) { m_look = std::move(look); }

    const std::vector<Shown>& Seen() const { return m_seen; }
    std::vector<std::wstring> Texts() const {
        std::vector<std::wstring> texts;
        for (const Shown& s : m_seen) texts.push_back(s.text);
        return texts;
    }

private:
    static BurnMessageAnswer*& Active() {
        static BurnMessageAnswer* active = nullptr;
        return active;
    }
    static int Show(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
        BurnMessageAnswer& self = *Active();
        self.m_seen.push_back({owner, text ? text : L"", caption ? caption : L"", type});
        // Copies: a look may show a further box.
        if (const Look look = self.m_look) {
            const Shown shown = self.m_seen.back();
            look(shown);
        }
        int answer = IDOK;
        if (!self.m_answers.empty()) {
            answer = self.m_answers.front();
            self.m_answers.pop_front();
        }
        return answer;
    }

    std::deque<int> m_answers;
    std::vector<Shown> m_seen;
    Look m_look;
};

}  // namespace rf::test
