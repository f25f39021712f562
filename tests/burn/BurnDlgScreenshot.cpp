// Not part of the suite: saves what the burn dialog looks like in disc and memory-card mode, with
// the shipped English texts, for a person to look at.
//   burndlg_tests.exe --gtest_also_run_disabled_tests --gtest_filter=*Screenshot*
// writes burn_dlg.png and burn_dlg_card.png (see SaveWindowPng in tests/skin/SkinScreen.h).
#include "burn/BurnDlg.h"

#include "core/LangStringTable.h"
#include "tests/burn/BurnDialogFixture.h"
#include "tests/support/FakeDriveSystem.h"

namespace {

std::wstring LanguageFolder() { return rf::test::WineFolder(RF_LANGUAGE_DIR); }

void Shoot(HWND wnd, const wchar_t* name) {
    ::RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
    EXPECT_TRUE(rf::test::SaveWindowPng(wnd, true, name));
}

class BurnDlgScreenshot : public rf::test::BurnDialogTest {
protected:
    void SetUp() override {
        BurnDialogTest::SetUp();
        m_previous = g_pLangStringTable;
        g_pLangStringTable = &m_texts;
    }
    void TearDown() override { g_pLangStringTable = m_previous; }

    CLangStringTable m_texts{LanguageFolder().c_str(), 0};
    CLangStringTable* m_previous = nullptr;
};

TEST_F(BurnDlgScreenshot, DISABLED_SaveScreenshots) {
    m_sim->Project().discType = DISC_BDMV;
    m_sim->Project().hardwareEncoders = 2;
    DwordReg target(HKEY_CURRENT_USER, m_key.Path().c_str(), L"BurnTargetOpt", FALSE);
    const DWORD both = 1 | 4;
    target.Set(&both);
    target.Save();
    {
        CBurnDlg dialog(CWnd::FromHandle(m_owner), m_style.get(), Folder().c_str(), Header().c_str(), nullptr,
                        m_project);
        m_answer.Press(IDC_BURNDLG_BTN_CANCEL, [](HWND up) { Shoot(up, L"burn_dlg.png"); });
        dialog.DoModal();
    }

    rf::test::FakeDriveSystem drives;
    rf::test::FakeDrive card;
    card.letter = L'G';
    card.label = L"CAMERA";
    drives.Add(card);
    Settings().discType = DISC_AVCHD;
    m_project->SetCapacityCode(CAP_SD_CARD);
    m_sim->Project().discType = DISC_AVCHD;
    CBurnDlg cards(CWnd::FromHandle(m_owner), m_style.get(), Folder().c_str(), Header().c_str(), nullptr, m_project);
    m_answer.Press(IDC_BURNDLG_BTN_CANCEL, [](HWND up) { Shoot(up, L"burn_dlg_card.png"); });
    cards.DoModal();
}

}  // namespace
