// The import page as the authoring panel makes it, over the simulated engine, the shipped skin and
// texts: an authoring panel (without its own pages) registered as the main panel registers it,
// and the page built beside it as CAuthorPanel::MakePage builds it. The page records what its
// later flows would do (the rebuild, the post-import update, the set-chapters action) and hands
// its ticks to the test.
#pragma once

#include "panels/import/ImportTitlePanel.h"
#include "tests/panels/import/TitleListFixture.h"
#include "panels/main/AuthorPanel.h"
#include "panels/main/MainPanel.h"
#include "panels/main/PanelManager.h"
#include "platform/skinplan/Skinplan.h"
#include "tests/support/GdiplusFixture.h"
#include "tests/support/ModalAnswer.h"
#include "core/InterOpFile.h"
#include "tests/support/ProjectFixture.h"
#include "tests/support/Scratch.h"
#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rf::test {

// The user's file dialog: the chosen file typed into the name box (then the answer's OK).
inline ModalAnswer::Look TypeFileName(const std::wstring& path) {
    return [path](HWND explorer) {
        ::SetDlgItemTextW(explorer, 0x47C, path.c_str());
        ::SetDlgItemTextW(explorer, 0x480, path.c_str());
    };
}

// What the page's lock looks like from the panel manager now.
inline int ImportPageState() {
    int state = -1;
    if (g_pPanelManager) g_pPanelManager->QueryPanelState(kImportPanelName, &state);
    return state;
}

class RecordingImportPage : public CImportTitlePanel {
public:
    using CImportTitlePanel::CImportTitlePanel;

    void RebuildTitleList() override {
        ++rebuilds;
        rebuildState = ImportPageState();
        if (onRebuild) onRebuild();
        if (realRebuild) CImportTitlePanel::RebuildTitleList();
    }
    HRESULT UpdateAfterImport(UINT menuMode, int refresh) override {
        updates.push_back({menuMode, refresh});
        if (onUpdate) onUpdate();
        return S_OK;
    }
    void OnTitleSetChapter(int) override { ++setChapters; }

    struct Update {
        UINT mode;
        int refresh;
    };
    // The title actions' tests: the rebuild fills the list from the engine, after being counted.
    bool realRebuild = false;
    void SetCurrentTitleCache(int title) { m_nCurrentTitle = title; }
    int rebuilds = 0;
    int rebuildState = -1;
    int setChapters = 0;
    std::vector<Update> updates;
    std::function<void()> onRebuild;
    std::function<void()> onUpdate;
    // Every WM_TIMER the page gets, with its id, before the page handles it.
    std::function<void(UINT_PTR)> onTimer;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_TIMER && onTimer) onTimer(wParam);
        return CImportTitlePanel::WindowProc(message, wParam, lParam);
    }
};

// A page as the panel manager knows it: a message-only window under a page's name that keeps
// the module messages it gets.
class FakePage {
public:
    explicit FakePage(LPCWSTR name);
    ~FakePage();
    FakePage(const FakePage&) = delete;
    FakePage& operator=(const FakePage&) = delete;
    HWND hwnd() const { return m_hwnd; }
    // Whether message waits in the queue for this window (posted, not yet dispatched).
    bool Queued(UINT message) const;

private:
    LPCWSTR m_name;
    HWND m_hwnd = nullptr;
};

class ImportPageTest : public ProjectTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The page of the shipped layout, made with the panel's parent layout in the panel's view.
    RecordingImportPage* MakePage(Cinebay* cinebay);
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) { return m_page->SendMessage(message, wParam, lParam); }

    // The module's InterOp file with the skin and the host's clip filter ("*.mpg;*.wmv"), in use
    // until the test ends (or the next call).
    void UseVideoFilter(const std::wstring& filter);

    static void CALLBACK OnHostEvent(void* context, UINT code, ULONG_PTR a, ULONG_PTR b);
    struct HostEvent {
        UINT code;
        INT_PTR a;
        INT_PTR b;
    };

    GdiplusSession m_gdiplus;
    std::unique_ptr<ModuleEnvironment> m_environment;
    std::unique_ptr<CSkinplan> m_style;
    std::unique_ptr<TestWindow> m_host;
    std::unique_ptr<CAuthorPanel> m_author;
    std::unique_ptr<RecordingImportPage> m_page;
    std::vector<HostEvent> m_hostEvents;
    std::wstring m_skin;
    ScratchFolder m_interop;
    std::unique_ptr<CInterOpFile> m_reader;
    CInterOpFile* m_previousInterOp = nullptr;
    bool m_interOpChanged = false;
};

}  // namespace rf::test
