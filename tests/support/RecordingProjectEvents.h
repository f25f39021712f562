// A ProjectEvents double: records every report of the model in order and answers its message
// boxes with a chosen button, so the model is tested without the pages or the panel manager.
#pragma once

#include "project/ProjectEvents.h"

#include <cwchar>
#include <string>
#include <vector>

namespace rf::test {

class RecordingProjectEvents : public ProjectEvents {
public:
    struct Stage {
        enum Kind { kBegin, kReport, kEnd } kind;
        std::wstring name;
        double fraction;   // kReport only
    };
    struct Message {
        bool sent;   // else posted
        UINT number;
        WPARAM wParam;
        LPARAM lParam;
    };
    struct Box {
        std::wstring text;
        std::wstring caption;
        UINT type;
    };

    void BeginStage(LPCWSTR stage) override { stages.push_back({Stage::kBegin, stage, 0.0}); }
    void ReportStage(LPCWSTR stage, double fraction) override { stages.push_back({Stage::kReport, stage, fraction}); }
    void EndStage(LPCWSTR stage) override { stages.push_back({Stage::kEnd, stage, 0.0}); }
    void SendModuleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
        messages.push_back({true, message, wParam, lParam});
        if (result) *result = sendResult;
    }
    void PostModuleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        messages.push_back({false, message, wParam, lParam});
    }
    int ShowMessage(LPCWSTR text, LPCWSTR caption, UINT type) override {
        boxes.push_back({text ? text : L"", caption ? caption : L"", type});
        return answer;
    }

    // The numbers of the messages sent (sent = true) or posted, in order.
    std::vector<UINT> Numbers(bool sent) const {
        std::vector<UINT> numbers;
        for (const Message& m : messages)
            if (m.sent == sent) numbers.push_back(m.number);
        return numbers;
    }
    // Every stage event in order, as "begin NAME", "NAME 0.30" (two decimals) or "end NAME".
    std::vector<std::wstring> StageLog() const {
        std::vector<std::wstring> log;
        for (const Stage& s : stages) {
            if (s.kind == Stage::kBegin) {
                log.push_back(L"begin " + s.name);
            } else if (s.kind == Stage::kEnd) {
                log.push_back(L"end " + s.name);
            } else {
                wchar_t fraction[16];
                swprintf(fraction, 16, L"%.2f", s.fraction);
                log.push_back(s.name + L" " + fraction);
            }
        }
        return log;
    }
    // The fractions reported for one stage, in order.
    std::vector<double> Fractions(const std::wstring& stage) const {
        std::vector<double> fractions;
        for (const Stage& s : stages)
            if (s.kind == Stage::kReport && s.name == stage) fractions.push_back(s.fraction);
        return fractions;
    }
    void Clear() {
        stages.clear();
        messages.clear();
        boxes.clear();
    }

    std::vector<Stage> stages;
    std::vector<Message> messages;
    std::vector<Box> boxes;
    int answer = IDOK;
    LRESULT sendResult = 0;
};

}  // namespace rf::test
