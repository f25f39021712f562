// What the community room's tests share: page areas that record what the room asks of them
// (Wine has no HTML engine), a network that is always there, and both put in place.
#pragma once

#include "community/QSPageArea.h"
#include "core/SystemInfo.h"

#include <afxwin.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace rf::test {

// A page area that records what the room asks of it; its ready state and error flag are the
// test's. Its window is a plain child window.
struct RecordingArea : QSPageArea {
    struct Shared {
        bool complete = true;
        bool error = false;
        std::vector<RecordingArea*> made;
    };
    explicit RecordingArea(Shared* shared) : shared(shared) { shared->made.push_back(this); }
    ~RecordingArea() override {
        if (wnd.GetSafeHwnd()) wnd.DestroyWindow();
        auto& made = shared->made;
        made.erase(std::remove(made.begin(), made.end(), this), made.end());
    }
    BOOL Create(const RECT& rect, CWnd* parent) override {
        created = rect;
        return wnd.CreateEx(0, L"STATIC", L"", WS_CHILD, rect, parent, 0);
    }
    void Navigate(LPCWSTR url, DWORD flags) override {
        if (url && *url) navigations.push_back({url, flags});
    }
    BOOL IsComplete() const override { return shared->complete; }
    BOOL HasNavigateError() const override { return error || shared->error; }
    CWnd* Window() override { return wnd.GetSafeHwnd() ? &wnd : nullptr; }
    bool Visible() const { return wnd.GetSafeHwnd() && (wnd.GetStyle() & WS_VISIBLE); }
    std::vector<std::wstring> Urls() const {
        std::vector<std::wstring> urls;
        for (const auto& n : navigations) urls.push_back(n.first);
        return urls;
    }

    Shared* shared;
    CWnd wnd;
    RECT created = {};
    bool error = false;
    std::vector<std::pair<std::wstring, DWORD>> navigations;
};

inline BOOL AlwaysOnline() { return TRUE; }

// The room's seams as its tests set them: recording page areas for the rooms made from Install
// on, and a network that is always there; Remove puts the module's own back.
struct RoomTestSeams {
    SystemEnv online{};
    RecordingArea::Shared areas;
    QSRoomPages pages;

    void Install() {
        online = RealSystemEnv();
        online.networkAlive = AlwaysOnline;
        SetSystemEnv(&online);
        pages.makeArea = [this] { return std::make_unique<RecordingArea>(&areas); };
        SetQSRoomPages(&pages);
    }
    void Remove() {
        SetQSRoomPages(nullptr);
        SetSystemEnv(nullptr);
    }
};

}  // namespace rf::test
