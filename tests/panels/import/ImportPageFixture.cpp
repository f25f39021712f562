/*
 * Builds an authoring panel over the shipped skin for each test and takes it down again. SetUp
 * goes from the panel manager through the environment, style and host window to the panel, which
 * needs the ones before it; TearDown runs back from the page to the manager. MakePage adds the
 * import page in the panel's view and, given an engine, sends its host events through OnHostEvent
 * into m_hostEvents. UseVideoFilter puts a test InterOp file in the global pointer until TearDown
 * restores the old one.
 */
#include "tests/panels/import/ImportPageFixture.h"

#include "data/Skinpack/Resource.h"

namespace rf::test {

FakePage::FakePage(LPCWSTR name) : m_name(name) {
    m_hwnd = ::CreateWindowExW(0, L"STATIC", name, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    g_pPanelManager->RegisterPanel(name, m_hwnd, nullptr);
}

FakePage::~FakePage() {
    // m_name is the caller's pointer and not a copy, so the string has to outlive this object.
    if (g_pPanelManager) g_pPanelManager->UnregisterPanel(m_name);
    ::DestroyWindow(m_hwnd);
}

bool FakePage::Queued(UINT message) const {
    MSG msg;
    return ::PeekMessageW(&msg, m_hwnd, message, message, PM_NOREMOVE) != FALSE;
}

void ImportPageTest::SetUp() {
    ASSERT_TRUE(m_gdiplus.ok());
    CreatePanelManager();
    m_environment = std::make_unique<ModuleEnvironment>();
    m_skin = ShippedSkinFolder();
    m_style = std::make_unique<CSkinplan>(m_skin.c_str(), (m_skin + L"DefaultStyle.xml").c_str(), nullptr, nullptr);
    ASSERT_NE(nullptr, m_style->GetViewTag());
    m_host = std::make_unique<TestWindow>(1040, 800);
    const RECT view = {0, 0, 1024, 768};
    // The panel without its first switch: the test makes the import page itself.
    m_author = std::make_unique<CAuthorPanel>(m_style.get(), (m_skin + L"author_panel.xml").c_str(), m_skin.c_str(),
                                              (m_skin + L"Resource.h").c_str(), CWnd::FromHandle(m_host->hwnd()),
                                              kAuthorPanelId, &view, nullptr);
    ASSERT_TRUE(m_author->GetSafeHwnd());
    g_pPanelManager->RegisterPanel(kAuthorPanelName, m_author->GetSafeHwnd(), &view);
    m_author->SetPageProgressRange(0.2, 0.7);
}

void ImportPageTest::UseVideoFilter(const std::wstring& filter) {
    const std::wstring file = m_interop / L"interop.ini";
    ASSERT_TRUE(WriteUtf16(file, L"\xFEFF[InterOp]\nSkinFolder=" + m_skin + L"\nVideoFormatFilter=" + filter +
                                     L"\nAllFormatFilter=*.*\n"));
    // Only the first call saves the old pointer. A second would save the test's own reader, which
    // the next lines replace.
    if (!m_interOpChanged) m_previousInterOp = g_pInterOpFile;
    m_interOpChanged = true;
    m_reader = std::make_unique<CInterOpFile>(file.c_str());
    g_pInterOpFile = m_reader.get();
}

void ImportPageTest::TearDown() {
    // The global is put back before the reader it points to is destroyed.
    if (m_interOpChanged) g_pInterOpFile = m_previousInterOp;
    m_reader.reset();
    m_page.reset();
    m_author.reset();
    m_host.reset();
    m_style.reset();
    m_environment.reset();
    DestroyPanelManager();
}

RecordingImportPage* ImportPageTest::MakePage(Cinebay* cinebay) {
    CRect rect;
    m_author->GetLayout()->GetViewRect(rect);
    m_page = std::make_unique<RecordingImportPage>(m_style.get(), (m_skin + L"importtitle_panel.xml").c_str(),
                                                   m_skin.c_str(), (m_skin + L"Resource.h").c_str(), m_author.get(),
                                                   kImportTitlePageId, &rect, cinebay);
    if (cinebay) cinebay->SetHostCallback(OnHostEvent, this);
    return m_page.get();
}

void CALLBACK ImportPageTest::OnHostEvent(void* context, UINT code, ULONG_PTR a, ULONG_PTR b) {
    static_cast<ImportPageTest*>(context)->m_hostEvents.push_back(
        {code, static_cast<INT_PTR>(a), static_cast<INT_PTR>(b)});
}

}  // namespace rf::test
