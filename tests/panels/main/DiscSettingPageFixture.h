// The disc-settings page under test: built as the authoring panel builds it from the shipped
// layouts, texts and skin, over the simulated engine and a project object, with the helpers its
// tests share.
#pragma once

#include "panels/main/DiscSettingPanel.h"

#include "core/LangStringTable.h"
#include "data/Skinpack/Resource.h"
#include "panels/main/AuthorPanel.h"
#include "panels/main/MainPanel.h"
#include "panels/main/PanelManager.h"
#include "platform/gadgetry/GComboBox.h"
#include "platform/gadgetry/GRadioButton.h"
#include "platform/skinplan/Skinplan.h"
#include "tests/support/GdiplusFixture.h"
#include "tests/support/ProjectFixture.h"
#include "tests/support/ShippedSkin.h"
#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace rf::test {

inline std::wstring RectText(const RECT& r) {
    return L"(" + std::to_wstring(r.left) + L", " + std::to_wstring(r.top) + L", " + std::to_wstring(r.right) + L", " +
           std::to_wstring(r.bottom) + L")";
}

// A window's rectangle in its parent's client coordinates.
inline CRect PlaceInParent(const CWnd* window) {
    CRect rect;
    window->GetWindowRect(&rect);
    ::MapWindowPoints(nullptr, ::GetParent(window->GetSafeHwnd()), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// Shown by its own style, whether its page is shown or not.
inline bool Shown(const CWnd* window) { return (window->GetStyle() & WS_VISIBLE) != 0; }

inline std::vector<std::wstring> Entries(CGComboBox* combo) {
    std::vector<std::wstring> entries;
    for (int i = 0; combo && i < combo->GetCount(); ++i) {
        CString text;
        combo->GetLBText(i, text);
        entries.emplace_back(text);
    }
    return entries;
}

inline std::wstring Selected(CGComboBox* combo) {
    CString text;
    if (combo && combo->GetCurSel() >= 0) combo->GetLBText(combo->GetCurSel(), text);
    return std::wstring(text);
}

// A page the panel manager knows: a hidden window registered under a page's name, which logs
// what it receives.
struct FakePage {
    explicit FakePage(LPCWSTR registered) : name(registered), window(10, 10, false) {
        g_pPanelManager->RegisterPanel(name, window.hwnd(), nullptr);
    }
    ~FakePage() {
        if (g_pPanelManager) g_pPanelManager->UnregisterPanel(name);
    }
    int Refreshes() const { return window.Count(kMsgRefreshBurnPanel); }
    LPCWSTR name;
    TestWindow window;
};

class DiscSettingPanelTest : public ProjectTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_gdiplus.ok());
        CreatePanelManager();
        m_shipped = std::make_unique<ShippedSkin>();
        ASSERT_NE(nullptr, m_shipped->style.GetViewTag());
        m_host = std::make_unique<TestWindow>(1040, 800);
    }
    void TearDown() override {
        m_sim->Log().SetObserver(nullptr);
        m_author.reset();
        m_page.reset();
        m_host.reset();
        m_shipped.reset();
        DestroyPanelManager();
    }

    // The page as the authoring panel makes it, over the project (opened here unless it is).
    CDiscSettingPanel& MakePage() {
        if (!m_manager) Open();
        m_page.reset();   // a name registers once: the page before goes first
        const RECT rect = {0, 0, 520, 800};
        m_page = std::make_unique<CDiscSettingPanel>(
            &m_shipped->style, (m_shipped->folder + L"discsetting_panel.xml").c_str(), m_shipped->folder.c_str(),
            (m_shipped->folder + L"Resource.h").c_str(), CWnd::FromHandle(m_host->hwnd()), kDiscSettingPageId, &rect,
            m_manager->GetCinebay());
        return *m_page;
    }
    // What the engine holds of the project.
    void EngineProject(int discType, int quality = 0, int audio = 0, int channels = 2, int codec = 2) {
        sim::CSimProject& project = m_sim->Project();
        project.discType = discType;
        project.videoFormat.dwVideoQuality = quality;
        project.videoFormat.dwAudioType = audio;
        project.videoFormat.dwAudioChannels = channels;
        project.videoFormat.dwVideoCodec = codec;
    }
    // The page shown with nobody holding the lock: it refreshes at once.
    void Show() {
        m_page->ShowWindow(SW_SHOW);
        ASSERT_TRUE(m_page->IsShown());
    }
    CWnd* Ctrl(UINT id) const { return m_page->FindDiscSettingCtrl(id); }
    CGComboBox* Combo(UINT id) const { return DYNAMIC_DOWNCAST(CGComboBox, Ctrl(id)); }
    CGRadioButton* Radio(UINT id) const { return DYNAMIC_DOWNCAST(CGRadioButton, Ctrl(id)); }
    size_t Refreshes() const { return m_sim->Log().Count(L"IOXUEngine::GetDiscType"); }

    GdiplusSession m_gdiplus;
    std::unique_ptr<ShippedSkin> m_shipped;
    std::unique_ptr<TestWindow> m_host;
    std::unique_ptr<CDiscSettingPanel> m_page;
    std::unique_ptr<CAuthorPanel> m_author;
};

}  // namespace rf::test
