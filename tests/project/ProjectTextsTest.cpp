// The project's menu texts handed to the engine's pages.
#include "project/ProjectTexts.h"

#include "tests/support/ProjectFixture.h"

namespace rf::test {
namespace {

// Each test runs against one simulated project with three titles whose menus were built before the
// texts are applied. Menu -1 is the root menu, and menus 0 and up are the index menus.
class ProjectTextsTest : public ProjectTest {
protected:
    // The order matters: SyncMenus builds pages from the titles and view mode already set, and the
    // log is cleared last so that Calls counts only what the test itself causes. Six chapters at
    // four a page give pages 0 and 1.
    void SetUp() override {
        m_bay = Open();
        sim::CSimProject& p = m_sim->Project();
        p.AddTitle(L"six", 0, 60 * sim::kSecond, 6);   // two chapter pages at four buttons a page
        p.AddTitle(L"two", 0, 60 * sim::kSecond, 2);   // one page
        p.AddTitle(L"one", 0, 60 * sim::kSecond, 1);   // no chapter menu
        p.viewMode = 1;
        p.SyncMenus();
        m_texts.bRootText = TRUE;
        m_texts.bListTexts = TRUE;
        m_texts.rootText = L"Holiday";
        m_texts.listTexts.Add(L"Beach");
        m_texts.listTexts.Add(L"Hills");
        m_sim->Log().Clear();
    }
    std::wstring Name(LONGLONG menu, LONGLONG page) { return m_sim->Project().Page(menu, page)->name; }
    // Matches the bare method name, while Script further down takes the interface name in front as
    // well.
    int Calls(const wchar_t* method) const {
        int n = 0;
        for (const auto& call : m_sim->Log().Calls())
            if (call.method == method) ++n;
        return n;
    }

    Cinebay* m_bay = nullptr;
    ProjectMenuTexts m_texts;
};

TEST_F(ProjectTextsTest, NamesTheRootPageAndEveryPageOfEachIndex) {
    EXPECT_EQ(S_OK, ApplyProjectTexts(m_bay, m_texts, 0, 3));
    EXPECT_EQ(1, Calls(L"SyncTitles"));
    EXPECT_EQ(L"Holiday", Name(-1, 0));
    EXPECT_EQ(L"Beach", Name(0, 0));
    EXPECT_EQ(L"Beach", Name(0, 1));
    EXPECT_EQ(L"Hills", Name(1, 0));
    // One call for the root page, two for index 0 and one for index 1. The range also reaches
    // index 2, but that title has no menu and so costs no call.
    EXPECT_EQ(4, Calls(L"SetPageName"));
}

TEST_F(ProjectTextsTest, AShortListRepeatsItsLastText) {
    m_texts.bRootText = FALSE;
    m_texts.listTexts.RemoveAt(1);
    EXPECT_EQ(S_OK, ApplyProjectTexts(m_bay, m_texts, 1, 2));
    EXPECT_EQ(L"Beach", Name(1, 0));
    EXPECT_EQ(L"", Name(0, 0)) << "index 0 lies before first";
    EXPECT_EQ(L"", Name(-1, 0));
}

TEST_F(ProjectTextsTest, ALastBelowOneTakesTheRootMenusPageCount) {
    m_texts.bRootText = FALSE;
    // The last of 0 becomes 1, the root menu's page count, and the first of 7 is then lowered to
    // 0. The range is half open, so index 0 alone is named.
    EXPECT_EQ(S_OK, ApplyProjectTexts(m_bay, m_texts, 7, 0)) << "first is kept below last";
    EXPECT_EQ(L"Beach", Name(0, 0));
    EXPECT_EQ(L"Beach", Name(0, 1));
    EXPECT_EQ(L"", Name(1, 0)) << "the root menu has one page, so only index 0";
}

TEST_F(ProjectTextsTest, TheFirstFailureEndsTheRun) {
    m_sim->Log().Script(L"IOXUMenuAuthoring::SetPageName", E_ACCESSDENIED, 1);
    EXPECT_EQ(E_ACCESSDENIED, ApplyProjectTexts(m_bay, m_texts, 0, 3));
    EXPECT_EQ(1, Calls(L"SetPageName"));
    m_sim->Log().Script(L"IOXUMenuAuthoring::SyncTitles", E_FAIL, 1);
    EXPECT_EQ(E_FAIL, ApplyProjectTexts(m_bay, m_texts, 0, 3));
    // The log was not cleared between the runs, so this is still the one call of the first run.
    // The failing SyncTitles ended the second run before any page was named.
    EXPECT_EQ(1, Calls(L"SetPageName"));
}

TEST_F(ProjectTextsTest, WithoutFlagsOrPrerequisitesNothingIsCalled) {
    ProjectMenuTexts none;
    EXPECT_EQ(S_OK, ApplyProjectTexts(m_bay, none, 0, 3));
    EXPECT_EQ(0, Calls(L"SyncTitles"));
    EXPECT_EQ(E_INVALIDARG, ApplyProjectTexts(nullptr, m_texts, 0, 3));
    m_sim->Hide(IID_IOXUMenuAuthoring);
    EXPECT_EQ(E_UNEXPECTED, ApplyProjectTexts(m_bay, m_texts, 0, 3));
    EXPECT_EQ(0, Calls(L"SetPageName"));
}

}  // namespace
}  // namespace rf::test
