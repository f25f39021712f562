// The recorder configuration dialog: its recorders and speeds from the simulated engine, what OK
// tells the engine and remembers, buffer-underrun protection, and the memory-card mode over
// scripted card readers.
#include "burn/BurnConfigDlg.h"

#include "tests/burn/BurnDialogFixture.h"
#include "tests/support/FakeDriveSystem.h"

#include <functional>
#include <vector>

namespace {

using rf::test::Entries;
using rf::test::ItemData;
using rf::test::Str;

// Runs the dialog against three simulated drives, a reader followed by two recorders. The tests
// change the drives or the project, let Run open the dialog and press a button, then read what
// reached the engine, the project and the remembered recorder.
class BurnConfigDlgTest : public rf::test::BurnDialogTest {
protected:
    void SetUp() override {
        BurnDialogTest::SetUp();
        rf::sim::SimDrive recorder = rf::test::Recorder('D', "DVDRW A", "1.00");
        // D gets two speeds while E keeps the three it was made with, so the length of the speed
        // list tells whose disc was read.
        recorder.medium.speeds = {4.0f, 8.0f};
        // The engine counts C, D, E as 0, 1, 2, while the dialog's list holds D and E as 0 and 1.
        // With the reader in front, mixing up the two numberings selects the wrong drive and
        // shows.
        m_sim->Drives() = {rf::test::Reader('C'), recorder, rf::test::Recorder('E', "DVDRW B", "2.00")};
    }

    // Runs the dialog modally; look sees it once it is up, then the button is pressed.
    INT_PTR Run(UINT mode, const std::function<void(HWND)>& look, int press = IDC_BURNCFG_BTN_OK) {
        // The dialog is kept in a member so that a test can still ask it for its results after
        // DoModal has returned. The next Run replaces it.
        m_dialog = std::make_unique<CBurnConfigDlg>(CWnd::FromHandle(m_owner), m_style.get(), Folder().c_str(),
                                                    Header().c_str(), m_project, mode);
        // The answer has to be set up before DoModal, which does not return until the dialog has
        // ended.
        m_answer.Press(press, [&](HWND dialog) { look(dialog); });
        return m_dialog->DoModal();
    }

    std::unique_ptr<CBurnConfigDlg> m_dialog;
};

// The folder may come with or without its closing backslash; the path has exactly one either way.
TEST_F(BurnConfigDlgTest, FindsItsLayoutInTheSkinFolder) {
    EXPECT_EQ(L"C:\\skin\\burn_cfg_dlg.xml", Str(CBurnConfigDlg::BuildLayoutPath(L"C:\\skin")));
    EXPECT_EQ(L"C:\\skin\\burn_cfg_dlg.xml", Str(CBurnConfigDlg::BuildLayoutPath(L"C:\\skin\\")));
}

TEST_F(BurnConfigDlgTest, OkSelectsTheRecorderRemembersItAndSetsTheSpeedTheComboShows) {
    const struct {
        const char* what;
        int pick;           // speed entry the user picks, -1 none
        float engineSpeed;  // what the engine is told
        float projectSpeed;
    } cases[] = {
        {"no pick: the first speed shown, the project keeps none", -1, 4.0f, -1.0f},
        {"8.0 picked", 1, 8.0f, 8.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both cases start from the same blank state. Without this, the drive and the speed left
        // by the first case could satisfy the checks of the second even if OK did nothing.
        m_project->SetRecordingSpeed(-1.0f);
        m_sim->Burn().selectedDrive = -1;
        m_sim->Burn().writeSpeed = 0.0f;
        rf::test::RememberedRecorderScope::Clear();
        m_sim->Log().Clear();
        const INT_PTR result = Run(CBurnConfigDlg::kRecorderMode, [&](HWND dialog) {
            CGComboBox* drives = Combo(dialog, IDC_BURNCFG_COMBO_DRIVE);
            CGComboBox* speeds = Combo(dialog, IDC_BURNCFG_COMBO_SPEED);
            // Inside a lambda a failed assertion leaves just the lambda. The dialog is still ended
            // by the button, and the checks after Run still take place.
            ASSERT_TRUE(drives && speeds);
            EXPECT_EQ((std::vector<std::wstring>{L"D: ACME DVDRW A 1.00", L"E: ACME DVDRW B 2.00"}), Entries(*drives));
            // No recorder is remembered after the Clear above, so the list opens on its first
            // entry.
            EXPECT_EQ(0, drives->GetCurSel());
            EXPECT_EQ((std::vector<std::wstring>{L"4.0", L"8.0"}), Entries(*speeds));
            EXPECT_EQ(0, speeds->GetCurSel());
            EXPECT_EQ(L"IDS_STATIC_STATUS_BLANK", ItemText(dialog, IDC_BURNCFG_STATIC_DISCSTATUS));
            EXPECT_EQ(L"IDS_CAPTION_BURN_CONFIG_DLG", rf::test::TextOf(dialog));
            EXPECT_EQ(L"IDS_OK", ItemText(dialog, IDC_BURNCFG_BTN_OK));
            EXPECT_TRUE(Enabled(dialog, IDC_BURNCFG_BTN_OK));
            EXPECT_TRUE(Enabled(dialog, IDC_BURNCFG_COMBO_SPEED));
            EXPECT_FALSE(CloseGreyed(dialog));
            if (c.pick >= 0) speeds->OnListPick(c.pick);
        });
        EXPECT_EQ(IDOK, result);
        EXPECT_EQ(1, m_sim->Burn().selectedDrive) << "engine drive 1: the reader before it is no recorder";
        const DriveIdentity remembered = GetRememberedRecorder();
        // The identity is kept with its padding, 8 characters for the vendor and 16 for the
        // product, although the list shows "D: ACME DVDRW A 1.00" without it. A trimmed copy would
        // not compare equal.
        EXPECT_EQ(L"ACME    ", Str(remembered.vendor)) << "untrimmed";
        EXPECT_EQ(L"DVDRW A         ", Str(remembered.product));
        EXPECT_EQ(L"1.00", Str(remembered.revision));
        // Comparing floats for equality is exact here, because 4.0, 8.0 and -1.0 have exact binary
        // forms.
        EXPECT_EQ(c.engineSpeed, m_sim->Burn().writeSpeed);
        EXPECT_EQ(c.projectSpeed, m_project->GetRecordingSpeed());
        // The speed is set on an open disc, which is then ended and detached.
        const std::wstring log = m_sim->Log().Dump();
        // The search starts from the last SetWriteSpeed, so that EndAccess and DetachDrive calls
        // logged before it cannot be taken for the ones that must follow it.
        const size_t set = log.rfind(L"IOXUDiscAccess::SetWriteSpeed");
        ASSERT_NE(std::wstring::npos, set) << log;
        EXPECT_LT(set, log.find(L"IOXUDiscAccess::EndAccess", set));
        EXPECT_LT(log.find(L"IOXUDiscAccess::EndAccess", set), log.find(L"IOXUDiscAccess::DetachDrive", set));
        EXPECT_EQ(0u, m_sim->Log().Placeholders().size());
    }
}

// The first run picks E, list entry 1, and must end up at engine drive 2. The second run tries to
// go back to D while the engine refuses, so both the engine's choice and the remembered recorder
// have to stay as the first run left them.
TEST_F(BurnConfigDlgTest, TheSecondRecorderIsFoundPastTheReaderAndARefusedSelectionRemembersNothing) {
    EXPECT_EQ(IDOK, Run(CBurnConfigDlg::kRecorderMode, [&](HWND dialog) {
                  Combo(dialog, IDC_BURNCFG_COMBO_DRIVE)->OnListPick(1);
                  EXPECT_EQ(L"IDS_STATIC_STATUS_BLANK", ItemText(dialog, IDC_BURNCFG_STATIC_DISCSTATUS));
                  EXPECT_EQ((std::vector<std::wstring>{L"4.0", L"8.0", L"16.0"}),
                            Entries(*Combo(dialog, IDC_BURNCFG_COMBO_SPEED)))
                      << "E's disc";
              }));
    EXPECT_EQ(2, m_sim->Burn().selectedDrive);
    EXPECT_EQ(L"DVDRW B         ", Str(GetRememberedRecorder().product));
    // Entry 1 is the second recorder: C is skipped, D is the first, and E has engine index 2. When
    // there are fewer recorders than asked for, the number given comes back unchanged, here 7.
    EXPECT_EQ(2u, m_dialog->FindRecorderIndex(1));
    EXPECT_EQ(7u, m_dialog->FindRecorderIndex(7)) << "no eighth recorder";

    m_sim->Log().Script(L"IOXUDiscManager::SelectDrive", E_FAIL);
    EXPECT_EQ(IDOK, Run(CBurnConfigDlg::kRecorderMode, [](HWND dialog) {
                  EXPECT_EQ(1, Combo(dialog, IDC_BURNCFG_COMBO_DRIVE)->GetCurSel()) << "E is remembered";
                  Combo(dialog, IDC_BURNCFG_COMBO_DRIVE)->OnListPick(0);
              })) << "a refused selection still ends with OK";
    EXPECT_EQ(2, m_sim->Burn().selectedDrive);
    EXPECT_EQ(L"DVDRW B         ", Str(GetRememberedRecorder().product)) << "E is still the one remembered";
}

TEST_F(BurnConfigDlgTest, ARecorderThatIsNotReadyListsNoSpeedsAndOkSetsNone) {
    // Drive 1 is D, the recorder the dialog opens on when none is remembered.
    m_sim->Drives()[1].trayOpen = true;
    // The project starts with a real choice. An empty speed list must not be read as "no speed"
    // and turn 8.0 into -1.0.
    m_project->SetRecordingSpeed(8.0f);
    EXPECT_EQ(IDOK, Run(CBurnConfigDlg::kRecorderMode, [&](HWND dialog) {
                  EXPECT_EQ(L"IDS_DRIVE_NOT_READY", ItemText(dialog, IDC_BURNCFG_STATIC_DISCSTATUS));
                  EXPECT_EQ(0, Combo(dialog, IDC_BURNCFG_COMBO_SPEED)->GetCount());
              }));
    EXPECT_EQ(0u, m_sim->Log().Count(L"IOXUDiscAccess::SetWriteSpeed"));
    EXPECT_EQ(1, m_sim->Burn().selectedDrive) << "the recorder is still chosen";
    EXPECT_EQ(8.0f, m_project->GetRecordingSpeed()) << "a recorder that could not be asked leaves the choice";
}

TEST_F(BurnConfigDlgTest, ADiscGoneBeforeOkSetsNoSpeedAndTheRecorderIsStillDetached) {
    EXPECT_EQ(IDOK, Run(CBurnConfigDlg::kRecorderMode, [&](HWND dialog) {
                  EXPECT_EQ(2, Combo(dialog, IDC_BURNCFG_COMBO_SPEED)->GetCount());
                  // The callback runs after the lists are filled and before OK is pressed. The
                  // dialog therefore still shows two speeds for a disc that is no longer there.
                  m_sim->Drives()[1].medium.present = false;  // taken out while the dialog is up
                  // Drops the calls made while the dialog opened, so the log holds what OK does
                  // and nothing earlier.
                  m_sim->Log().Clear();
              }));
    std::vector<std::wstring> access;
    // The other interfaces are left out, and what remains is compared as a whole: an extra call, a
    // missing one or another order would fail.
    for (const rf::sim::SimCall& call : m_sim->Log().Calls())
        if (call.interfaceName == L"IOXUDiscAccess") access.push_back(call.Text());
    EXPECT_EQ((std::vector<std::wstring>{L"IOXUDiscAccess::AttachDrive(ptr)", L"IOXUDiscAccess::Open()",
                                         L"IOXUDiscAccess::DetachDrive()"}),
              access)
        << "no speed and no EndAccess without an open disc, but the attach is undone";
}

TEST_F(BurnConfigDlgTest, BufferUnderrunProtectionIsStoredEvenWithoutARecorder) {
    m_sim->Drives().clear();
    // The flag must start switched on, or clearing the check box would change nothing that could
    // be seen.
    ASSERT_TRUE(m_project->GetBufferUnderRun());
    EXPECT_EQ(IDOK, Run(CBurnConfigDlg::kRecorderMode, [&](HWND dialog) {
                  CGButton* burnProof = Button(dialog, IDC_BURNCFG_CHECK_BURNPROOF);
                  ASSERT_NE(nullptr, burnProof);
                  EXPECT_EQ(1, burnProof->GetCheck()) << "the project's flag";
                  EXPECT_EQ(0, Combo(dialog, IDC_BURNCFG_COMBO_DRIVE)->GetCount());
                  EXPECT_FALSE(Enabled(dialog, IDC_BURNCFG_BTN_OK));
                  EXPECT_FALSE(Enabled(dialog, IDC_BURNCFG_CHECK_BURNPROOF));
                  EXPECT_TRUE(Enabled(dialog, IDC_BURNCFG_BTN_CANCEL));
                  // The box is disabled for the user, but code can still change its state. OK must
                  // store that state even though there is no recorder to select.
                  burnProof->SetCheck(0);
              }));  // OK is pressed as if it could be
    EXPECT_FALSE(m_project->GetBufferUnderRun());
    // StoredBufferUnderRun gives -1 when there is no stored value, so FALSE here means that the
    // value was written and is not merely absent.
    EXPECT_EQ(FALSE, StoredBufferUnderRun()) << "saved at once";
    EXPECT_EQ(-1, m_sim->Burn().selectedDrive);
    EXPECT_TRUE(GetRememberedRecorder().IsEmpty());
    EXPECT_EQ(-1.0f, m_project->GetRecordingSpeed());

    EXPECT_EQ(IDCANCEL, Run(CBurnConfigDlg::kRecorderMode, [&](HWND dialog) {
                  // The box now disagrees with the stored flag. Had Cancel taken it over, the
                  // project and the registry would both turn back to TRUE.
                  Button(dialog, IDC_BURNCFG_CHECK_BURNPROOF)->SetCheck(1);
              }, IDC_BURNCFG_BTN_CANCEL));
    EXPECT_FALSE(m_project->GetBufferUnderRun()) << "nothing is kept on Cancel";
    EXPECT_EQ(FALSE, StoredBufferUnderRun());
}

TEST_F(BurnConfigDlgTest, ADeviceChangeRefillsTheListBackToTheRememberedRecorder) {
    // The fields carry their padding, as OK stores them, so that they match what the engine
    // reports for E.
    RememberRecorder({L"ACME    ", L"DVDRW B         ", L"2.00"});
    EXPECT_EQ(IDCANCEL, Run(CBurnConfigDlg::kRecorderMode, [&](HWND dialog) {
                  CGComboBox* drives = Combo(dialog, IDC_BURNCFG_COMBO_DRIVE);
                  EXPECT_EQ(1, drives->GetCurSel()) << "E is remembered";
                  // The user moves to D without pressing OK. The refill must go back to the
                  // remembered E, not stay on this unconfirmed pick.
                  drives->OnListPick(0);
                  m_sim->Drives().push_back(rf::test::Recorder('F', "BD-RE", "3.00"));
                  ::SendMessageW(dialog, WM_DEVICECHANGE, 0x8000 /* DBT_DEVICEARRIVAL */, 0);
                  EXPECT_EQ(3, drives->GetCount());
                  EXPECT_EQ(1, drives->GetCurSel());
                  // Three speeds belong to E and two to D, so the count shows that the speed list
                  // was read again along with the selection.
                  EXPECT_EQ(3u, Entries(*Combo(dialog, IDC_BURNCFG_COMBO_SPEED)).size()) << "E's speeds again";
              }, IDC_BURNCFG_BTN_CANCEL));
    EXPECT_EQ(-1, m_sim->Burn().selectedDrive) << "Cancel selects nothing";
}

// The card mode over scripted drive facts. The simulated recorders from the base fixture are still
// there, so a test can tell that this mode leaves them alone.
class CardModeTest : public BurnConfigDlgTest {
protected:
    rf::test::FakeDriveSystem m_drives;
};

TEST_F(CardModeTest, WithoutReadersOnlyCancelIsUsableAndTheCloseItemStaysGreyed) {
    rf::test::FakeDrive fixed;
    fixed.letter = L'C';
    // A fixed disk is present but is not offered as a card reader, which leaves the list empty and
    // the controls without a use.
    fixed.type = DRIVE_FIXED;
    m_drives.Add(fixed);
    EXPECT_EQ(IDCANCEL, Run(CBurnConfigDlg::kMemoryCardMode, [&](HWND dialog) {
                  EXPECT_EQ(0, Combo(dialog, IDC_BURNCFG_COMBO_DRIVE)->GetCount());
                  for (int id : {IDC_BURNCFG_BTN_OK, IDC_BURNCFG_COMBO_DRIVE, IDC_BURNCFG_COMBO_SPEED,
                                 IDC_BURNCFG_CHECK_BURNPROOF}) {
                      SCOPED_TRACE(id);
                      EXPECT_FALSE(Enabled(dialog, id));
                  }
                  EXPECT_TRUE(Enabled(dialog, IDC_BURNCFG_BTN_CANCEL));
                  EXPECT_TRUE(CloseGreyed(dialog));
              }, IDC_BURNCFG_BTN_CANCEL));
    // 0 is what the dialog reports when no reader was picked.
    EXPECT_EQ(0u, m_dialog->GetSelectedCardDrive());
    EXPECT_EQ(0u, m_sim->Log().Count(L"IOXUBurningEngine::GetDriveCount")) << "no recorders asked for";
}

TEST_F(CardModeTest, OkRecordsThePickedReaderAndNothingElse) {
    rf::test::FakeDrive photos;
    photos.letter = L'E';
    photos.label = L"PHOTOS";
    m_drives.Add(photos);
    // The second reader copies the first and differs in letter and label, so nothing else can
    // decide which of them is picked.
    rf::test::FakeDrive card = photos;
    card.letter = L'F';
    card.label = L"CAMERA";
    m_drives.Add(card);
    m_project->SetRecordingSpeed(-1.0f);
    EXPECT_EQ(IDOK, Run(CBurnConfigDlg::kMemoryCardMode, [&](HWND dialog) {
                  CGComboBox* readers = Combo(dialog, IDC_BURNCFG_COMBO_DRIVE);
                  EXPECT_EQ((std::vector<std::wstring>{L"PHOTOS (E:)", L"CAMERA (F:)"}), Entries(*readers));
                  EXPECT_TRUE(Enabled(dialog, IDC_BURNCFG_BTN_OK));
                  EXPECT_TRUE(Enabled(dialog, IDC_BURNCFG_COMBO_DRIVE));
                  EXPECT_FALSE(Enabled(dialog, IDC_BURNCFG_COMBO_SPEED));
                  EXPECT_TRUE(CloseGreyed(dialog)) << "after the list is filled too";
                  readers->OnListPick(1);
              }));
    // The result is the drive's place in the alphabet, F minus A = 5, and not its place in the
    // list, which is 1.
    EXPECT_EQ(5u, m_dialog->GetSelectedCardDrive()) << "F:";
    EXPECT_EQ(-1, m_sim->Burn().selectedDrive);
    EXPECT_TRUE(GetRememberedRecorder().IsEmpty());
    EXPECT_EQ(0u, m_drives.OpenHandles());
}

}  // namespace
