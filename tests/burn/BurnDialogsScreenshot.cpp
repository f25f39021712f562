// Not part of the suite: saves what the recorder configuration and the erase dialog look like,
// with the shipped English texts, for a person to look at.
//   burndrives_tests.exe --gtest_also_run_disabled_tests --gtest_filter=*Screenshot*
// writes burn_cfg_dlg.png, burn_cfg_card.png, burn_erase_dlg.png and burn_erase_running.png
// (see SaveWindowPng in tests/skin/SkinScreen.h).
#include "burn/BurnConfigDlg.h"
#include "burn/BurnEraseDlg.h"

#include "core/LangStringTable.h"
#include "tests/burn/BurnDialogFixture.h"
#include "tests/support/FakeDriveSystem.h"

namespace {

std::wstring LanguageFolder() { return rf::test::WineFolder(RF_LANGUAGE_DIR); }

// The window is painted in full before the picture is taken. RDW_UPDATENOW makes the call wait for
// the painting, and the other flags bring in the child controls and the frame.
void Shoot(HWND wnd, const wchar_t* name) {
    ::RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
    EXPECT_TRUE(rf::test::SaveWindowPng(wnd, true, name));
}

// Shows the dialogs with real texts by pointing the global string table at its own. TearDown puts
// the old table back, because m_texts is destroyed with the fixture and the global would be left
// pointing to it.
class BurnDialogsScreenshot : public rf::test::BurnDialogTest {
protected:
    void SetUp() override {
        BurnDialogTest::SetUp();
        m_previous = g_pLangStringTable;
        g_pLangStringTable = &m_texts;
        rf::sim::SimDrive rewritable = rf::test::Recorder('D', "DVDRW A", "1.00");
        // A disc that is used and erasable gives the erase dialog something to work on.
        rewritable.medium.blank = false;
        rewritable.medium.erasable = true;
        rewritable.medium.speeds = {2.4f, 4.0f, 8.0f};
        m_sim->Drives() = {rewritable, rf::test::Recorder('E', "BD-RE XL", "2.00")};
    }
    void TearDown() override { g_pLangStringTable = m_previous; }

    CLangStringTable m_texts{LanguageFolder().c_str(), 0};
    CLangStringTable* m_previous = nullptr;
};

// The DISABLED_ prefix makes the test runner pass over this test unless it is told to run disabled
// ones.
TEST_F(BurnDialogsScreenshot, DISABLED_SaveScreenshots) {
    m_project->SetRecordingSpeed(4.0f);
    CBurnConfigDlg config(CWnd::FromHandle(m_owner), m_style.get(), Folder().c_str(), Header().c_str(), m_project,
                          CBurnConfigDlg::kRecorderMode);
    m_answer.Press(IDC_BURNCFG_BTN_CANCEL, [](HWND up) { Shoot(up, L"burn_cfg_dlg.png"); });
    config.DoModal();

    {
        // The scripted drives last for this block only; the erase dialog below runs without them.
        rf::test::FakeDriveSystem drives;
        rf::test::FakeDrive card;
        card.letter = L'G';
        card.label = L"CAMERA";
        drives.Add(card);
        CBurnConfigDlg cards(CWnd::FromHandle(m_owner), m_style.get(), Folder().c_str(), Header().c_str(), m_project,
                             CBurnConfigDlg::kMemoryCardMode);
        m_answer.Press(IDC_BURNCFG_BTN_CANCEL, [](HWND up) { Shoot(up, L"burn_cfg_card.png"); });
        cards.DoModal();
    }

    CBurnEraseDlg erase(CWnd::FromHandle(m_owner), m_style.get(), Folder().c_str(), Header().c_str(), m_project,
                        FALSE);
    // Filled in by the answer's callback before the erase starts. The observer and the message
    // callback hold it by reference and read it later.
    HWND shown = nullptr;
    // Mid-erase: the third poll of the full erase finds 40 % on the screen; shot from inside it.
    int polls = 0;
    m_sim->Log().SetObserver([&](const rf::sim::SimCall& call) {
        // The count goes up only for this call, since && stops at another name. The observer runs
        // inside the poll, so the dialog is caught in the middle of the erase.
        if (call.Name() == L"IOXUDiscAccess::WaitEraseProgress" && ++polls == 3) Shoot(shown, L"burn_erase_running.png");
    });
    // Posted and not sent: the cancel waits in the queue until the message has been dealt with,
    // instead of closing the dialog from inside the callback.
    m_messages.OnShow([&](const rf::test::BurnMessageAnswer::Shown&) { ::PostMessageW(shown, WM_COMMAND, IDCANCEL, 0); });
    m_answer.Press(IDC_BURNERASE_BTN_ERASE, [&](HWND up) {
        shown = up;
        Shoot(up, L"burn_erase_dlg.png");
        ::SendMessageW(::GetDlgItem(up, IDC_BURNERASE_CHECK_FULL), BM_CLICK, 0, 0);
    });
    erase.DoModal();
    // Both callbacks refer to local variables of this function, so they are taken out before it
    // returns.
    m_sim->Log().SetObserver(nullptr);
    m_messages.OnShow(nullptr);
}

}  // namespace
