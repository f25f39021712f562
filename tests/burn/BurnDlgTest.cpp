// The burn dialog on the simulated engine: what it shows and writes into the job record in disc
// and memory-card mode, which recorder or card it takes and remembers, that opening it writes
// none of its option values, the configure-drive button, and the handlers that keep the boxes,
// the flags and the record in step. Card readers are scripted (FakeDriveSystem).
#include "burn/BurnDlg.h"

#include "core/ModuleMessages.h"
#include "core/StringReg.h"
#include "panels/main/MainPanel.h"
#include "panels/main/PanelManager.h"
#include "platform/gadgetry/FadeWnd.h"
#include "platform/base/Result.h"
#include "platform/gadgetry/GEdit.h"
#include "tests/burn/BurnDialogFixture.h"
#include "tests/support/FakeDriveSystem.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using rf::test::Str;

// A stored registry value as raw bytes; none when it is absent.
std::optional<std::vector<BYTE>> RawValue(const std::wstring& key, LPCWSTR name) {
    // The first call passes no buffer, so it returns just the byte count. An absent value fails
    // here and becomes nullopt, which keeps "not stored" apart from "stored with no bytes".
    DWORD size = 0;
    if (::RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_ANY, nullptr, nullptr, &size) != ERROR_SUCCESS)
        return std::nullopt;
    std::vector<BYTE> data(size);
    if (::RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_ANY, nullptr, data.data(), &size) != ERROR_SUCCESS)
        return std::nullopt;
    // For strings RegGetValueW may ask for more room than it then fills. Cutting to the count from
    // the second call drops those spare bytes, so two snapshots of an untouched value compare
    // equal.
    data.resize(size);
    return data;
}

// Copies the text into a std::wstring so that EXPECT_EQ compares contents and not addresses.
std::wstring JobFolder(const BurnSettings& s) { return s.wszFolder; }

// Fixture for disc mode and base of the card fixture. It registers a plain test window as the burn
// panel, so refresh messages can be counted, and fills the job record with stale values before a
// dialog opens. Tests store options, call Run, look at the controls while the dialog is up, and
// then read the record and the dialog object after it has closed.
class BurnDlgTest : public rf::test::BurnDialogTest {
protected:
    void SetUp() override {
        BurnDialogTest::SetUp();
        // CreatePanelManager works on a global, so a manager left by another test would mix its
        // panels with these. The check stops the set-up before that can happen.
        ASSERT_EQ(nullptr, g_pPanelManager) << "an earlier test left a panel manager";
        CreatePanelManager();
        // Refresh messages sent through the panel manager under this name arrive at m_burnPanel,
        // where Refreshes() counts them.
        g_pPanelManager->RegisterPanel(kDiscBurnPanelName, m_burnPanel, nullptr);
        // Words the dialog has to clear or set, so a record it never wrote shows.
        BurnSettings& s = m_sim->Burn().settings;
        // Seven differs from the 1 that the dialog is expected to write, so an untouched record
        // cannot pass.
        s.dwCopies = 7;
        // The two named flags are those the dialog decides itself. Bit 4 stands for the bits it
        // must leave alone, so disc mode is expected to end with exactly 4.
        s.dwFlags = 4 | BurnSettings::kTwoPass | BurnSettings::kMemoryCard;
        rf::CopyBounded(s.wszFolder, MAX_PATH, L"X:\\stale");
    }
    void TearDown() override {
        // The manager goes first, then messages still queued are handled while the fixture's
        // windows exist, so they don't run into the next test.
        DestroyPanelManager();
        rf::test::PumpMessages();
    }

    // A dialog the burn dialog opens while it is up, answered with a button after its look.
    struct Nested {
        // The button id is pressed after look has returned. An empty look is accepted when a test
        // has nothing to check in the nested dialog, as in the erase test.
        int press;
        rf::test::ModalAnswer::Look look;
    };

    // Runs the dialog modally; look sees it once it is up, then the button is pressed. The
    // nested answers go to the dialogs the look opens, in order.
    INT_PTR Run(const std::function<void(HWND)>& look, int press = IDC_BURNDLG_BTN_CANCEL, CFadeWnd* dimmer = nullptr,
                std::vector<Nested> nested = {}) {
        // The dialog lives in a member, not on the stack, because tests call its getters after
        // DoModal has returned. A second Run in the same test replaces the object, so getters
        // describe the latest run.
        m_dialog = std::make_unique<CBurnDlg>(CWnd::FromHandle(m_owner), m_style.get(), Folder().c_str(),
                                              Header().c_str(), dimmer, m_project);
        // The answers have to be queued before DoModal, which blocks until the dialog closes.
        // Capturing look by reference works for the same reason: the call is over before Run
        // returns.
        m_answer.Press(press, [&](HWND dialog) { look(dialog); });
        // Nested answers are queued after the burn dialog's own, matching the order in which the
        // windows open. The looks are moved out, so the vector is spent afterwards.
        for (Nested& answer : nested) m_answer.Press(answer.press, std::move(answer.look));
        return m_dialog->DoModal();
    }

    // The option values under the module key, written as the dialog's option objects read them.
    void StoreString(LPCWSTR name, LPCWSTR value) {
        StringReg stored(HKEY_CURRENT_USER, m_key.Path().c_str(), name, FALSE, FALSE);
        stored.Set(value);
        // A failed ASSERT in a helper leaves the helper and marks the test as failed, but the
        // calling test goes on.
        ASSERT_TRUE(stored.Save());
    }
    void StoreBool(LPCWSTR name, BOOL value) {
        BoolReg stored(HKEY_CURRENT_USER, m_key.Path().c_str(), name, FALSE);
        stored.Set(&value);
        ASSERT_TRUE(stored.Save());
    }
    // The value is a bit set: 1 asks for disc output and 4 for folder output, so 1 | 4 stores 5
    // and asks for both.
    void StoreTarget(DWORD value) {
        DwordReg stored(HKEY_CURRENT_USER, m_key.Path().c_str(), L"BurnTargetOpt", FALSE);
        stored.Set(&value);
        ASSERT_TRUE(stored.Save());
    }
    // Card mode depends on three settings that have to agree: the disc type in the settings, the
    // project's capacity code and the disc type in the simulated engine. Call it before Run, since
    // the dialog reads the mode as it opens.
    void MemoryCardMode() {
        Settings().discType = DISC_AVCHD;
        m_project->SetCapacityCode(CAP_SD_CARD);
        m_sim->Project().discType = DISC_AVCHD;
        ASSERT_TRUE(m_project->IsMemoryCardMode());
    }

    static bool Checked(HWND dialog, int id) { return ::SendDlgItemMessageW(dialog, id, BM_GETCHECK, 0, 0) != 0; }
    // SendMessage returns after the button's handler has run, so the next line of a test can check
    // the effect. If the handler opens a modal dialog, the call also waits until that dialog has
    // been answered.
    static void Click(HWND dialog, int id) { ::SendMessageW(::GetDlgItem(dialog, id), BM_CLICK, 0, 0); }
    // Sends the focus-loss notification straight to the dialog instead of moving the focus, so the
    // handler runs even when the test window isn't active.
    static void LeaveEdit(HWND dialog, int id) {
        ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
    }
    // Read-only is an edit style and is separate from being disabled, so tests check it apart from
    // Enabled().
    static bool ReadOnly(HWND dialog, int id) {
        return (::GetWindowLongW(::GetDlgItem(dialog, id), GWL_STYLE) & ES_READONLY) != 0;
    }
    // This is a reference to the engine's live record. It shows writes made while the dialog is up
    // as well as those left after it closes.
    const BurnSettings& Record() { return m_sim->Burn().settings; }
    std::wstring DefaultFolder() const {
        std::wstring work = m_hostWork.Path();
        if (!work.empty() && work.back() == L'\\') work.pop_back();
        return work + L"\\My Video";
    }
    // Tests that expect a refresh pump messages first, so that a queued one has reached the window
    // before it is counted.
    int Refreshes() const { return m_burnPanel.Count(kMsgRefreshBurnPanel); }

    rf::test::TestWindow m_burnPanel{200, 100, false};
    std::unique_ptr<CBurnDlg> m_dialog;
};

// The path builders are checked without opening a dialog. Their joining has to cope with a
// trailing separator, a drive root, a folder that already ends in the subfolder name, and a path
// too long for the buffer.
TEST_F(BurnDlgTest, BuildsItsFoldersFromTheWorkFolderAndTheChosenFolder) {
    EXPECT_EQ(L"C:\\skin\\burn_dlg.xml", Str(CBurnDlg::BuildLayoutPath(L"C:\\skin")));
    EXPECT_EQ(L"C:\\skin\\burn_dlg.xml", Str(CBurnDlg::BuildLayoutPath(L"C:\\skin\\")));
    EXPECT_EQ(L"C:\\Work\\My Video", Str(CBurnDlg::BuildDefaultFolder(L"C:\\Work\\")));
    EXPECT_EQ(L"C:\\My Video", Str(CBurnDlg::BuildDefaultFolder(L"C:\\")));
    const struct {
        std::wstring folder;
        std::wstring target;
    } cases[] = {
        {L"C:\\Work", L"C:\\Work\\My Video"},
        {L"C:\\Work\\My Video", L"C:\\Work\\My Video"},   // not doubled
        {L"C:\\Work\\My Video\\", L"C:\\Work\\My Video"},
        {L"C:\\Work\\my video", L"C:\\Work\\my video\\My Video"},   // the name compares exactly
        {L"D:\\", L"D:\\My Video"},                          // no second separator after a root
        {L"C:\\" + std::wstring(300, L'a'), (L"C:\\" + std::wstring(300, L'a')).substr(0, MAX_PATH - 1)},
    };
    // The trace is cut to 40 characters because the last case holds a path of more than 300.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder.substr(0, 40));
        // In the last case 3 + 300 = 303 characters are cut to 259, which is MAX_PATH less its
        // terminator. That leaves no room for the subfolder name, so the expected result is the
        // bare cut path.
        EXPECT_EQ(c.target, Str(CBurnDlg::BuildTargetFolder(c.folder.c_str())));
    }
}

// Covers a plain opening with a recorder present and both outputs stored. The dialog is closed
// with Cancel, yet the record is filled afterwards, so these values are written on opening and
// don't depend on pressing Burn.
TEST_F(BurnDlgTest, DiscModeShowsTheRecorderAndTheStoredChoicesAndWritesThemIntoTheJobRecord) {
    StoreTarget(1 | 4);
    rf::test::TestWindow application(300, 200, true);
    CFadeWnd dimmer(CWnd::FromHandle(application), 0x7F7F7F, 0);
    Run([&](HWND dialog) {
        EXPECT_EQ(L"IDS_CAPTION_BURN_DLG", rf::test::TextOf(dialog));
        // The dimmer may not be visible by the time the look runs, so messages are pumped until it
        // is.
        EXPECT_TRUE(rf::test::PumpUntil([&] { return ::IsWindowVisible(dimmer.GetSafeHwnd()) != FALSE; }))
            << "the dimmer was told to show";
        // The shown text joins letter, vendor, product and revision with the padding removed. The
        // remembered identity, checked after the run, keeps the padding.
        EXPECT_EQ(L"E: SIMUL DVD-RW Recorder 1.00", ItemText(dialog, IDC_BURNDLG_EDIT_DRIVE));
        EXPECT_TRUE(ReadOnly(dialog, IDC_BURNDLG_EDIT_DRIVE));
        EXPECT_EQ(L"NEW_VOLUME", ItemText(dialog, IDC_BURNDLG_EDIT_VOLUME));
        EXPECT_EQ(static_cast<LRESULT>(CBurnDlg::kVolumeLabelChars),
                  ::SendDlgItemMessageW(dialog, IDC_BURNDLG_EDIT_VOLUME, EM_GETLIMITTEXT, 0, 0));
        EXPECT_EQ(L"1", ItemText(dialog, IDC_BURNDLG_EDIT_COPIES));
        EXPECT_EQ(DefaultFolder(), ItemText(dialog, IDC_BURNDLG_EDIT_FOLDER));
        EXPECT_FALSE(ReadOnly(dialog, IDC_BURNDLG_EDIT_FOLDER));
        for (int id : {IDC_BURNDLG_CHECK_DISC, IDC_BURNDLG_CHECK_FOLDER}) {
            SCOPED_TRACE(id);
            EXPECT_TRUE(Checked(dialog, id));
            EXPECT_TRUE(Enabled(dialog, id));
        }
        for (int id : {IDC_BURNDLG_EDIT_COPIES, IDC_BURNDLG_EDIT_FOLDER, IDC_BURNDLG_BTN_BROWSE, IDC_BURNDLG_BTN_BURN,
                       IDC_BURNDLG_BTN_ERASE}) {
            SCOPED_TRACE(id);
            EXPECT_TRUE(Enabled(dialog, id));
        }
        EXPECT_EQ(L"IDS_BUTTON_BURN_START", ItemText(dialog, IDC_BURNDLG_BTN_BURN));
        EXPECT_EQ(L"IDS_STATIC_CUR_DRIVE", ItemText(dialog, IDC_BURNDLG_STATIC_DRIVE));
        // The engine's estimate in decimal megabytes; the work folder's drive has room.
        EXPECT_EQ(std::to_wstring(m_engine->GetRequiredSize() / 1000000) + L" IDS_UNIT_MB",
                  ItemText(dialog, IDC_BURNDLG_STATIC_REQUIRED_VALUE));
        // The free space of the real drive changes between runs, so the test looks for a decimal
        // point and not for a number.
        const std::wstring available = ItemText(dialog, IDC_BURNDLG_STATIC_AVAILABLE_VALUE);
        EXPECT_NE(std::wstring::npos, available.find(L'.')) << available;
    }, IDC_BURNDLG_BTN_CANCEL, &dimmer);
    EXPECT_EQ(0, m_sim->Burn().selectedDrive) << "the first writer";
    EXPECT_EQ(L"SIMUL   ", Str(GetRememberedRecorder().vendor)) << "and remembered, untrimmed";
    EXPECT_EQ(1u, Record().dwBurnToDisc);
    EXPECT_EQ(1u, Record().dwCreateFolder);
    // The seeded 7 has been replaced by the default of one copy.
    EXPECT_EQ(1u, Record().dwCopies);
    // The seed was 4 + 8 + 16 = 28. Clearing 8 and 16 leaves 4.
    EXPECT_EQ(4u, Record().dwFlags) << "flags 8 and 16 cleared, the engine's bits kept";
    EXPECT_EQ(DefaultFolder(), JobFolder(Record())) << "the default folder ends in \\My Video already";
    EXPECT_EQ('E', m_dialog->GetDriveLetter());
    // The record already holds 1 here while the getter still gives 0: the getter's value is set
    // when the copies edit loses the focus, not on opening.
    EXPECT_EQ(0, m_dialog->GetCopies()) << "until the copies edit is left";
    EXPECT_EQ(L"IDS_INVALID_DVDFOLDER", Str(m_dialog->GetMessageText(CBurnDlg::kTextInvalidFolder)));
    EXPECT_TRUE(m_dialog->GetMessageText(CBurnDlg::kTextAllowOverburn).IsEmpty())
        << "no language text: no overburn question";
    EXPECT_EQ(0u, m_sim->Log().Placeholders().size());
    EXPECT_EQ(0, Refreshes());
}

// The stored target is a wish that the recorder and disc type can overrule. Without a recorder, a
// stored 5 loses its disc bit and keeps the folder, so burning stays possible; a stored 1 loses
// its one output and the Burn button is disabled.
TEST_F(BurnDlgTest, TheOutputsFollowTheRecorderAndTheDiscType) {
    const struct {
        const char* what;
        bool recorder;
        LONG discType;
        DWORD target;
        bool disc, folder, burn;
    } cases[] = {
        {"no recorder, disc output asked for", false, DISC_DVD, 1, false, false, false},
        {"no recorder, folder output too", false, DISC_DVD, 1 | 4, false, true, true},
        {"a VCD project has no folder output", true, DISC_VCD, 1 | 4, true, false, true},
        {"BDMV writes folders", true, DISC_BDMV, 4, false, true, true},
        {"nothing stored: disc output only", true, DISC_DVD, 0xFFFFFFFF, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A default SimDrive acts as a recorder, while the empty list leaves the dialog with no
        // drive to choose.
        m_sim->Drives() = c.recorder ? std::vector<rf::sim::SimDrive>{rf::sim::SimDrive()} : std::vector<rf::sim::SimDrive>{};
        // Drops the drive chosen in the previous case, so the dialog has to choose again.
        m_sim->Burn().selectedDrive = -1;
        m_sim->Project().discType = c.discType;
        // 0xFFFFFFFF marks a case with nothing stored. The value is then deleted, because the
        // target from the case before would otherwise still be there.
        if (c.target != 0xFFFFFFFF) StoreTarget(c.target);
        else ::RegDeleteKeyValueW(HKEY_CURRENT_USER, m_key.Path().c_str(), L"BurnTargetOpt");
        Run([&](HWND dialog) {
            EXPECT_EQ(c.recorder, Enabled(dialog, IDC_BURNDLG_CHECK_DISC));
            EXPECT_EQ(c.recorder, Enabled(dialog, IDC_BURNDLG_STATIC_DISC));
            EXPECT_EQ(c.disc, Checked(dialog, IDC_BURNDLG_CHECK_DISC));
            EXPECT_EQ(c.disc, Enabled(dialog, IDC_BURNDLG_EDIT_COPIES));
            EXPECT_EQ(c.folder, Checked(dialog, IDC_BURNDLG_CHECK_FOLDER));
            EXPECT_EQ(c.folder, Enabled(dialog, IDC_BURNDLG_EDIT_FOLDER));
            EXPECT_EQ(c.folder, Enabled(dialog, IDC_BURNDLG_STATIC_REQUIRED_VALUE));
            EXPECT_EQ(c.burn, Enabled(dialog, IDC_BURNDLG_BTN_BURN));
            if (!c.recorder) {
                EXPECT_EQ(L"", ItemText(dialog, IDC_BURNDLG_EDIT_DRIVE));
            }
        });
        // Box, record and getter are compared with the same expected value, since a difference
        // between them would burn something other than what the user saw.
        EXPECT_EQ(c.disc, Record().dwBurnToDisc == 1) << "the record agrees with the box";
        EXPECT_EQ(c.folder, Record().dwCreateFolder == 1);
        EXPECT_EQ(c.disc, m_dialog->GetDiscOutput() != FALSE);
        EXPECT_EQ(c.folder, m_dialog->GetFolderOutput() != FALSE);
    }
}

// The remembered drive is matched on its strings, not on its letter or index. When the match
// fails, the dialog takes the first drive that can write and remembers that one instead.
TEST_F(BurnDlgTest, TheRememberedRecorderWinsUnlessItsStringsChanged) {
    // Index 0 is a reader that can't write, so the fallback has to arrive at index 1 and not
    // simply at the first drive.
    m_sim->Drives() = {rf::test::Reader('C'), rf::test::Recorder('D', "DVDRW A", "1.00"),
                       rf::test::Recorder('E', "DVDRW B", "2.00")};
    const struct {
        const char* what;
        const wchar_t* revision;   // remembered for DVDRW B
        LONG selected;
        const wchar_t* shown;
    } cases[] = {
        {"remembered", L"2.00", 2, L"E: ACME DVDRW B 2.00"},
        {"new firmware: the first writer, past the reader", L"1.99", 1, L"D: ACME DVDRW A 1.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The strings carry their trailing padding, as the remembered identity is kept untrimmed.
        // This is repeated for each case because the dialog overwrites the memory with its own
        // choice.
        RememberRecorder({L"ACME    ", L"DVDRW B         ", c.revision});
        m_sim->Burn().selectedDrive = -1;
        Run([&](HWND dialog) { EXPECT_EQ(c.shown, ItemText(dialog, IDC_BURNDLG_EDIT_DRIVE)); });
        // With revision 1.99 remembered, drive E reports 2.00 and no longer matches. The search
        // then passes the reader at 0 and stops at 1, drive D.
        EXPECT_EQ(c.selected, m_sim->Burn().selectedDrive);
        const DriveIdentity remembered = GetRememberedRecorder();
        EXPECT_EQ(c.selected == 2 ? L"DVDRW B         " : L"DVDRW A         ", Str(remembered.product))
            << "the chosen one is remembered";
    }
}

// Values are compared as raw bytes, so a rewrite in another form or length would show up as well
// as a changed setting. A value that was absent must stay absent, not appear with a default.
TEST_F(BurnDlgTest, OpeningAndCancellingWritesNoneOfTheOptionValues) {
    const LPCWSTR names[] = {L"DiscVolume", L"xvColor", L"EnableHWTranscode", L"BurnTargetOpt", L"BurnToFolderPath"};
    auto snapshot = [&] {
        std::vector<std::optional<std::vector<BYTE>>> values;
        for (LPCWSTR name : names) values.push_back(RawValue(m_key.Path(), name));
        return values;
    };

    // None stored: none appears.
    Run([](HWND) {});
    for (const auto& value : snapshot()) EXPECT_FALSE(value.has_value());

    // All stored: the dialog shows them, cuts the long label, and leaves every byte as it was.
    rf::test::ScratchFolder chosen;
    // This disc type with hardware encoders present makes both encoder boxes available, so their
    // stored values are really read and shown.
    m_sim->Project().discType = DISC_BDMV;
    m_sim->Project().hardwareEncoders = 2;
    // Twenty characters, A to T. The edit takes 16, so A to P is shown while the registry must
    // keep the full text.
    StoreString(L"DiscVolume", L"ABCDEFGHIJKLMNOPQRST");
    StoreBool(L"xvColor", TRUE);
    StoreBool(L"EnableHWTranscode", FALSE);
    StoreTarget(4);
    StoreString(L"BurnToFolderPath", chosen.Path().c_str());
    const auto before = snapshot();
    Run([&](HWND dialog) {
        EXPECT_EQ(L"ABCDEFGHIJKLMNOP", ItemText(dialog, IDC_BURNDLG_EDIT_VOLUME)) << "the edit's 16 characters";
        EXPECT_EQ(chosen.Path(), ItemText(dialog, IDC_BURNDLG_EDIT_FOLDER));
        EXPECT_FALSE(Checked(dialog, IDC_BURNDLG_CHECK_DISC));
        EXPECT_TRUE(Checked(dialog, IDC_BURNDLG_CHECK_FOLDER));
        EXPECT_TRUE(Checked(dialog, IDC_BURNDLG_CHECK_XVCOLOR));
        EXPECT_FALSE(Checked(dialog, IDC_BURNDLG_CHECK_HWTRANSCODE));
        // This click also clears x.v.Color, as the two boxes exclude each other. With the label
        // edit below, three options now differ from what is stored, and Cancel must save none of
        // them.
        Click(dialog, IDC_BURNDLG_CHECK_HWTRANSCODE);
        ::SetDlgItemTextW(dialog, IDC_BURNDLG_EDIT_VOLUME, L"OTHER");
    });
    // The getter still returns the label read on opening, cut to 16 characters. The typed OTHER
    // was not taken over, because the dialog was cancelled.
    EXPECT_EQ(L"ABCDEFGHIJKLMNOP", Str(m_dialog->GetVolumeLabel()));
    EXPECT_EQ(chosen.Path(), Str(m_dialog->GetStoredFolder()));
    // The stored choice is the plain folder, while the record receives the folder with the
    // subfolder added.
    EXPECT_EQ(CBurnDlg::BuildTargetFolder(chosen.Path().c_str()), CString(JobFolder(Record()).c_str()));
    EXPECT_TRUE(before == snapshot()) << "nothing written on the way in or out";

    // A stored folder that is gone gives the default folder, and stays stored.
    StoreString(L"BurnToFolderPath", (chosen.Path() + L"gone").c_str());
    Run([&](HWND dialog) { EXPECT_EQ(DefaultFolder(), ItemText(dialog, IDC_BURNDLG_EDIT_FOLDER)); });
    EXPECT_TRUE(RawValue(m_key.Path(), L"BurnToFolderPath").has_value());
}

// Each case first checks which boxes are offered and how the stored values are resolved, then
// clicks through the exclusion in both directions where both boxes are available.
TEST_F(BurnDlgTest, TheEncoderBoxesAreOfferedByDiscTypeAndEncoderAndExcludeEachOther) {
    const struct {
        const char* what;
        LONG discType;
        LONG encoders;
        int xvColor, hardware;   // stored; -1 absent
        bool xvOffered, xvChecked, hwOffered, hwChecked;
    } cases[] = {
        {"DVD without encoders", DISC_DVD, 0, 1, 1, false, false, false, false},
        {"BDMV, nothing stored: hardware on", DISC_BDMV, 2, -1, -1, true, false, true, true},
        {"AVCREC, both stored on: x.v.Color wins", DISC_AVCREC, 8, 1, 1, true, true, true, false},
        {"BDAV, hardware stored off", DISC_BDAV, 1, 0, 0, true, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_sim->Project().discType = c.discType;
        m_sim->Project().hardwareEncoders = c.encoders;
        // The pairs deduce const wchar_t* for both names, although the literals differ in length,
        // so the list has one element type. A negative value means absent and deletes what the
        // previous case stored.
        for (auto [name, value] : {std::pair{L"xvColor", c.xvColor}, std::pair{L"EnableHWTranscode", c.hardware}}) {
            if (value < 0) ::RegDeleteKeyValueW(HKEY_CURRENT_USER, m_key.Path().c_str(), name);
            else StoreBool(name, value);
        }
        Run([&](HWND dialog) {
            EXPECT_EQ(c.xvOffered, Enabled(dialog, IDC_BURNDLG_CHECK_XVCOLOR));
            EXPECT_EQ(c.xvOffered, Enabled(dialog, IDC_BURNDLG_STATIC_XVCOLOR));
            EXPECT_EQ(c.xvChecked, Checked(dialog, IDC_BURNDLG_CHECK_XVCOLOR));
            EXPECT_EQ(c.hwOffered, Enabled(dialog, IDC_BURNDLG_CHECK_HWTRANSCODE));
            EXPECT_EQ(c.hwChecked, Checked(dialog, IDC_BURNDLG_CHECK_HWTRANSCODE));
            // The clicks below need both boxes, so a case where one is disabled ends here.
            if (!c.xvOffered || !c.hwOffered) return;
            // The next two lines bring the different cases to one start: x.v.Color off, hardware
            // on. In the AVCREC case the boxes begin the other way round, so both clicks happen;
            // in the BDMV case neither does.
            if (Checked(dialog, IDC_BURNDLG_CHECK_XVCOLOR)) Click(dialog, IDC_BURNDLG_CHECK_XVCOLOR);
            if (!Checked(dialog, IDC_BURNDLG_CHECK_HWTRANSCODE)) Click(dialog, IDC_BURNDLG_CHECK_HWTRANSCODE);
            Click(dialog, IDC_BURNDLG_CHECK_XVCOLOR);
            EXPECT_TRUE(Checked(dialog, IDC_BURNDLG_CHECK_XVCOLOR));
            EXPECT_FALSE(Checked(dialog, IDC_BURNDLG_CHECK_HWTRANSCODE)) << "x.v.Color clears hardware";
            Click(dialog, IDC_BURNDLG_CHECK_HWTRANSCODE);
            EXPECT_TRUE(Checked(dialog, IDC_BURNDLG_CHECK_HWTRANSCODE));
            EXPECT_FALSE(Checked(dialog, IDC_BURNDLG_CHECK_XVCOLOR)) << "hardware clears x.v.Color";
        });
    }
    EXPECT_TRUE(m_messages.Seen().empty()) << "hardware encoding is never forced here";
}

// Both outputs start switched on and are taken away one at a time. The Burn button must stay
// enabled while one is left and be disabled with the second.
TEST_F(BurnDlgTest, TheOutputBoxesKeepTheFlagsAndTheRecordInStep) {
    StoreTarget(1 | 4);
    Run([&](HWND dialog) {
        Click(dialog, IDC_BURNDLG_CHECK_DISC);
        EXPECT_EQ(0u, Record().dwBurnToDisc);
        EXPECT_FALSE(m_dialog->GetDiscOutput());
        EXPECT_FALSE(Enabled(dialog, IDC_BURNDLG_EDIT_COPIES));
        EXPECT_FALSE(Enabled(dialog, IDC_BURNDLG_STATIC_COPIES));
        EXPECT_TRUE(Enabled(dialog, IDC_BURNDLG_BTN_BURN));
        Click(dialog, IDC_BURNDLG_CHECK_FOLDER);
        EXPECT_EQ(0u, Record().dwCreateFolder);
        EXPECT_FALSE(Enabled(dialog, IDC_BURNDLG_EDIT_FOLDER));
        EXPECT_FALSE(Enabled(dialog, IDC_BURNDLG_BTN_BROWSE));
        EXPECT_FALSE(Enabled(dialog, IDC_BURNDLG_STATIC_AVAILABLE_VALUE));
        EXPECT_FALSE(Enabled(dialog, IDC_BURNDLG_BTN_BURN)) << "no output left";

        // A record that cannot be read takes nothing, and the flags stay with it.
        const auto writes = m_sim->Log().Count(L"IOXUBurnJob::SetBurnSettings");
        // The failure is scripted for a single call, so it hits the read caused by the next click
        // and the folder click further down works normally.
        m_sim->Log().Script(L"IOXUBurnJob::GetSettings", E_FAIL, 1);
        Click(dialog, IDC_BURNDLG_CHECK_DISC);
        EXPECT_TRUE(Checked(dialog, IDC_BURNDLG_CHECK_DISC)) << "the box is as the user set it";
        EXPECT_EQ(0u, Record().dwBurnToDisc);
        EXPECT_FALSE(m_dialog->GetDiscOutput());
        // The button follows the internal flags and not the look of the box: the disc box is
        // checked, but neither output has been accepted.
        EXPECT_FALSE(Enabled(dialog, IDC_BURNDLG_BTN_BURN));
        EXPECT_EQ(writes, m_sim->Log().Count(L"IOXUBurnJob::SetBurnSettings"));

        // Reading the record works again, so box, flag and record change together for the folder
        // output.
        Click(dialog, IDC_BURNDLG_CHECK_FOLDER);
        EXPECT_EQ(1u, Record().dwCreateFolder);
        EXPECT_TRUE(m_dialog->GetFolderOutput());
        EXPECT_TRUE(Enabled(dialog, IDC_BURNDLG_BTN_BURN));
        EXPECT_TRUE(Enabled(dialog, IDC_BURNDLG_EDIT_FOLDER));
    });
}

// The limits apply when the edit loses the focus, not while typing. Empty or non-numeric text
// counts as below the range and gives 1. The 14-digit entry doesn't fit 32 bits and must end at
// 99, not wrap round to some other number.
TEST_F(BurnDlgTest, TheCopiesAreHeldToOneToNinetyNine) {
    const struct {
        const wchar_t* typed;
        int copies;
        const wchar_t* shown;
    } cases[] = {
        {L"0", 1, L"1"},      {L"", 1, L"1"},     {L"abc", 1, L"1"},
        {L"250", 99, L"99"},  {L"42", 42, L"42"}, {L"042", 42, L"042"},   // in range: not typed again
        {L"99999999999999", 99, L"99"},
    };
    Run([&](HWND dialog) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.typed);
            ::SetDlgItemTextW(dialog, IDC_BURNDLG_EDIT_COPIES, c.typed);
            LeaveEdit(dialog, IDC_BURNDLG_EDIT_COPIES);
            EXPECT_EQ(c.copies, m_dialog->GetCopies());
            // The text is replaced when the number had to be changed. 042 is read as 42, which is
            // in range, so the typed form stays.
            EXPECT_EQ(c.shown, ItemText(dialog, IDC_BURNDLG_EDIT_COPIES));
        }
    });
}

TEST_F(BurnDlgTest, LeavingTheFolderEditTakesTheFolderAndItsFreeSpace) {
    // Folder output has to be on, otherwise the folder edit would be disabled.
    StoreTarget(4);
    Run([&](HWND dialog) {
        ::SetDlgItemTextW(dialog, IDC_BURNDLG_EDIT_FOLDER, L"");
        LeaveEdit(dialog, IDC_BURNDLG_EDIT_FOLDER);
        EXPECT_TRUE(m_dialog->GetChosenFolder().IsEmpty());
        EXPECT_EQ(L"0 IDS_UNIT_MB", ItemText(dialog, IDC_BURNDLG_STATIC_AVAILABLE_VALUE))
            << "no drive to ask, not the current one";
        ::SetDlgItemTextW(dialog, IDC_BURNDLG_EDIT_FOLDER, m_hostWork.Path().c_str());
        // Unlike the empty entry before it, this folder exists, so its drive can be asked. The
        // amount depends on the machine, and the test just rules out zero.
        LeaveEdit(dialog, IDC_BURNDLG_EDIT_FOLDER);
        EXPECT_EQ(m_hostWork.Path(), Str(m_dialog->GetChosenFolder()));
        EXPECT_NE(L"0 IDS_UNIT_MB", ItemText(dialog, IDC_BURNDLG_STATIC_AVAILABLE_VALUE));
    });
}

TEST_F(BurnDlgTest, TheEraseButtonOpensTheEraseDialogByHand) {
    // The nested answer has no look and presses Cancel in the erase dialog. The burn dialog's own
    // Cancel follows once the click has returned.
    Run([&](HWND dialog) { Click(dialog, IDC_BURNDLG_BTN_ERASE); }, IDC_BURNDLG_BTN_CANCEL, nullptr,
        {{IDC_BURNERASE_BTN_CANCEL, {}}});
    // Entry 0 is the burn dialog and entry 1 the erase dialog, in the order they appeared.
    ASSERT_EQ(2u, m_answer.Seen().size());
    EXPECT_EQ(L"IDS_CAPTION_ERASE_DLG", m_answer.Seen()[1].caption);
    EXPECT_EQ(0u, m_sim->Log().Count(L"IOXUDiscAccess::Erase")) << "no automatic erase";
}

// Card-mode fixture on scripted drives. It begins with two drives that can't be the target, a
// floppy at A and a fixed disk at C, so tests that add readers also show that the search passes
// over both.
class BurnDlgCardTest : public BurnDlgTest {
protected:
    void SetUp() override {
        BurnDlgTest::SetUp();
        // Has to follow the base set-up, which prepares the project and the engine this changes.
        MemoryCardMode();
        rf::test::FakeDrive floppy;
        floppy.letter = L'A';
        m_drives.Add(floppy);
        rf::test::FakeDrive fixed;
        fixed.letter = L'C';
        fixed.type = DRIVE_FIXED;
        m_drives.Add(fixed);
    }
    // Returns the drive held by m_drives, so a test can still change how it answers after adding
    // it, for example by refusing the descriptor or damaging its bytes.
    rf::test::FakeDrive& AddReader(wchar_t letter, const char* product, const wchar_t* label,
                                   STORAGE_BUS_TYPE bus = BusTypeUsb) {
        rf::test::FakeDrive reader;
        reader.letter = letter;
        reader.product = product;
        reader.label = label;
        reader.bus = bus;
        return m_drives.Add(reader);
    }
    // The search opens drives to read their descriptors, so each run must end with its handles
    // closed.
    void ExpectNoHandleLeft() {
        EXPECT_EQ(0u, m_drives.OpenHandles());
        EXPECT_EQ(0, m_drives.strayCloses);
        for (wchar_t letter : m_drives.opened) EXPECT_NE(L'A', letter) << "a floppy is never opened";
    }

    rf::test::FakeDriveSystem m_drives;
};

TEST_F(BurnDlgCardTest, WithoutACardNothingCanBeBurned) {
    StoreString(L"DiscVolume", L"HOLIDAY");
    // Both outputs are stored as wanted, which shows that the stored target gives nothing in card
    // mode while no card is found.
    StoreTarget(1 | 4);
    Run([&](HWND dialog) {
        EXPECT_EQ(L"HOLIDAY", ItemText(dialog, IDC_BURNDLG_EDIT_VOLUME));
        EXPECT_EQ(L"1", ItemText(dialog, IDC_BURNDLG_EDIT_COPIES));
        EXPECT_EQ(L"", ItemText(dialog, IDC_BURNDLG_EDIT_DRIVE));
        EXPECT_EQ(L"", ItemText(dialog, IDC_BURNDLG_EDIT_FOLDER)) << "no default folder for a card";
        for (int id : {IDC_BURNDLG_BTN_ERASE, IDC_BURNDLG_CHECK_DISC, IDC_BURNDLG_CHECK_FOLDER,
                       IDC_BURNDLG_CHECK_HWTRANSCODE, IDC_BURNDLG_BTN_BURN, IDC_BURNDLG_EDIT_FOLDER,
                       IDC_BURNDLG_BTN_BROWSE, IDC_BURNDLG_EDIT_COPIES}) {
            SCOPED_TRACE(id);
            EXPECT_FALSE(Enabled(dialog, id));
        }
        EXPECT_FALSE(Checked(dialog, IDC_BURNDLG_CHECK_DISC));
        EXPECT_FALSE(Checked(dialog, IDC_BURNDLG_CHECK_FOLDER));
        EXPECT_TRUE(ReadOnly(dialog, IDC_BURNDLG_EDIT_FOLDER));
        EXPECT_TRUE(Enabled(dialog, IDC_BURNDLG_CHECK_XVCOLOR)) << "AVCHD offers x.v.Color on a card too";
        EXPECT_EQ(L"0 IDS_UNIT_MB", ItemText(dialog, IDC_BURNDLG_STATIC_AVAILABLE_VALUE));
    });
    EXPECT_EQ(0u, Record().dwBurnToDisc);
    EXPECT_EQ(0u, Record().dwCreateFolder);
    EXPECT_EQ(1u, Record().dwCopies);
    // The seeded card flag is cleared even though the project is in card mode. It is set when a
    // card has been found, as the next test checks.
    EXPECT_EQ(4u, Record().dwFlags);
    // The stale folder from the set-up has been emptied, so the record doesn't point at an old
    // target.
    EXPECT_EQ(L"", JobFolder(Record()));
    EXPECT_EQ(0u, m_sim->Log().Count(L"IOXUDiscManager::SelectDrive")) << "no recorder chosen";
    EXPECT_TRUE(GetRememberedRecorder().IsEmpty());
    ExpectNoHandleLeft();
}

// With nothing remembered the lowest letter wins, here F. With H's strings remembered, H wins
// although F comes first. An empty label, as on H, is replaced by a text from the string table
// before the letter is added.
TEST_F(BurnDlgCardTest, TheRememberedReaderElseTheFirstBecomesTheTarget) {
    AddReader(L'F', "Reader F", L"CAMERA");
    AddReader(L'H', "Reader H", L"", BusTypeSd);
    const struct {
        const char* what;
        const wchar_t* remembered;   // product, null none
        wchar_t letter;
        const wchar_t* shown;
    } cases[] = {
        {"none remembered: the lowest letter", nullptr, L'F', L"CAMERA (F:)"},
        {"the remembered one at a higher letter, on the SD bus", L"Reader H", L'H',
         L"IDS_REMOVABLE_DRIVE_UNDEFINED_LABELNAME (H:)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous run remembered its own reader, which would otherwise decide this case.
        rf::test::RememberedRecorderScope::Clear();
        if (c.remembered) RememberRecorder({L"ACME", c.remembered, L"1.0"});
        const std::wstring root = std::wstring(1, c.letter) + L":\\";
        m_sim->Log().Clear();
        Run([&](HWND dialog) {
            EXPECT_EQ(c.shown, ItemText(dialog, IDC_BURNDLG_EDIT_DRIVE));
            EXPECT_EQ(root + L"PRIVATE", ItemText(dialog, IDC_BURNDLG_EDIT_FOLDER));
            // The folder box is checked but disabled: on a card the folder is the one output, so
            // the user can't switch it off.
            EXPECT_TRUE(Checked(dialog, IDC_BURNDLG_CHECK_FOLDER));
            EXPECT_FALSE(Enabled(dialog, IDC_BURNDLG_CHECK_FOLDER));
            EXPECT_FALSE(Enabled(dialog, IDC_BURNDLG_EDIT_FOLDER));
            EXPECT_TRUE(Enabled(dialog, IDC_BURNDLG_BTN_BURN));
        });
        EXPECT_EQ(std::wstring(c.letter == L'F' ? L"Reader F" : L"Reader H"), Str(GetRememberedRecorder().product));
        // Two folders are kept for a card. The record and the chosen folder hold the root, such as
        // F:\, while the edit and the target folder hold F:\PRIVATE.
        EXPECT_EQ(root, JobFolder(Record())) << "the card's root, for now";
        EXPECT_EQ(root + L"PRIVATE", std::wstring(m_dialog->GetTargetFolder()));
        EXPECT_EQ(root, Str(m_dialog->GetChosenFolder()));
        EXPECT_EQ(BurnSettings::kMemoryCard, Record().dwFlags & BurnSettings::kMemoryCard);
        EXPECT_EQ(1u, Record().dwCreateFolder) << "the record agrees with the box";
        EXPECT_EQ(0u, Record().dwBurnToDisc);
        EXPECT_TRUE(m_dialog->GetFolderOutput());
        EXPECT_EQ(static_cast<CHAR>(c.letter), m_dialog->GetDriveLetter());
        ExpectNoHandleLeft();
    }
}

TEST_F(BurnDlgCardTest, DescriptorStringsAreReadOnlyInsideWhatTheDeviceWrote) {
    // This reader and the SATA one after it are both rejected, the first for giving no descriptor
    // and the second for its bus, so the search goes on to G.
    AddReader(L'E', "No descriptor", L"X").answersDescriptor = false;
    AddReader(L'F', "Hard disk", L"X", BusTypeSata);
    rf::test::FakeDrive& card = AddReader(L'G', "Card Reader", L"CARD");
    // The vendor's offset points past the bytes written, the revision runs off their end.
    card.tamper = [](std::vector<BYTE>& bytes) {
        auto* header = reinterpret_cast<STORAGE_DEVICE_DESCRIPTOR*>(bytes.data());
        header->VendorIdOffset = 4000;
        // The offset is read before the resize. Keeping offset + 2 bytes leaves two characters of
        // the revision and cuts off the rest with its terminator.
        const DWORD revision = header->ProductRevisionOffset;
        bytes.resize(revision + 2);   // "1." without its terminator
    };
    // Damaged strings don't rule the card out. It is still chosen and shown by its label.
    Run([&](HWND dialog) { EXPECT_EQ(L"CARD (G:)", ItemText(dialog, IDC_BURNDLG_EDIT_DRIVE)); });
    const DriveIdentity remembered = GetRememberedRecorder();
    // Both damaged strings come out empty, the revision too, rather than as a partial "1.". The
    // product lies wholly inside the bytes and is read in full.
    EXPECT_EQ(L"", Str(remembered.vendor));
    EXPECT_EQ(L"Card Reader", Str(remembered.product));
    EXPECT_EQ(L"", Str(remembered.revision));
    ExpectNoHandleLeft();
}

// The search on opening accepts an SD reader, but a choice made through the configure button has
// to be on USB. Pressing OK tells the burn page once even if the pick is refused; Cancel sends
// nothing.
TEST_F(BurnDlgCardTest, TheConfigureButtonTakesOnlyAUsbReaderAndTellsTheBurnPage) {
    AddReader(L'F', "SD Reader", L"SDCARD", BusTypeSd);
    AddReader(L'G', "USB Reader", L"STICK");
    RememberRecorder({L"ACME", L"SD Reader", L"1.0"});
    const struct {
        const char* what;
        int press;
        // The index counts from A = 0, so 5 is F, the SD reader, and 6 is G, the USB reader.
        int pick;   // letter index the configuration dialog hands back; -1 its own list's first
        const wchar_t* shown;
        int refreshes;
    } cases[] = {
        {"the SD reader is refused: nothing changes", IDC_BURNCFG_BTN_OK, 5, L"SDCARD (F:)", 1},
        {"Cancel: nothing at all", IDC_BURNCFG_BTN_CANCEL, 6, L"SDCARD (F:)", 0},
        {"the USB reader", IDC_BURNCFG_BTN_OK, 6, L"STICK (G:)", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The counter belongs to the fixture and would otherwise carry over refreshes from the
        // case before.
        m_burnPanel.ClearLog();
        // The configuration dialog lists USB readers only; the SD reader is offered by hand, to
        // show that the burn dialog itself refuses it.
        const auto pick = [&](HWND config) {
            CGComboBox* readers = Combo(config, IDC_BURNCFG_COMBO_DRIVE);
            ASSERT_NE(nullptr, readers);
            const int entry = readers->AddString(L"offered");
            // The letter index travels as item data, so the entry's text has no influence on which
            // drive is handed back.
            readers->SetItemData(entry, static_cast<DWORD_PTR>(c.pick));
            readers->OnListPick(entry);
        };
        Run([&](HWND dialog) {
            EXPECT_EQ(L"SDCARD (F:)", ItemText(dialog, IDC_BURNDLG_EDIT_DRIVE)) << "found at start";
            // Opening the dialog has written to the record too. Clearing the log here makes the
            // later count cover just the configure click.
            m_sim->Log().Clear();
            Click(dialog, IDC_BURNDLG_BTN_CONFIG);
            EXPECT_EQ(c.shown, ItemText(dialog, IDC_BURNDLG_EDIT_DRIVE));
            const bool changed = std::wstring(c.shown) != L"SDCARD (F:)";
            EXPECT_EQ(changed ? L"G:\\PRIVATE" : L"F:\\PRIVATE", ItemText(dialog, IDC_BURNDLG_EDIT_FOLDER));
            EXPECT_EQ(changed ? L"G:\\" : L"F:\\", JobFolder(Record()));
            // A refused or cancelled choice must not write at all, not even the same values again.
            EXPECT_EQ(changed ? 3u : 0u, m_sim->Log().Count(L"IOXUBurnJob::SetBurnSettings"))
                << "the create-folder word, the folder and flag 16";
            EXPECT_EQ(changed ? L"USB Reader" : L"SD Reader", Str(GetRememberedRecorder().product));
        }, IDC_BURNDLG_BTN_CANCEL, nullptr, {{c.press, pick}});
        rf::test::PumpMessages();
        EXPECT_EQ(c.refreshes, Refreshes());
        // The USB case leaves the other reader remembered. Restoring the SD reader lets a further
        // case start from F, whatever the order of the table.
        RememberRecorder({L"ACME", L"SD Reader", L"1.0"});
        ExpectNoHandleLeft();
    }
}

// In disc mode the configuration dialog changes the engine's selected drive, and the burn dialog
// has to take up the new drive's text and letter when it returns.
TEST_F(BurnDlgTest, TheConfigureButtonShowsTheRecorderTheConfigurationChose) {
    m_sim->Drives() = {rf::test::Recorder('D', "DVDRW A", "1.00"), rf::test::Recorder('E', "DVDRW B", "2.00")};
    Run([&](HWND dialog) {
        EXPECT_EQ(L"D: ACME DVDRW A 1.00", ItemText(dialog, IDC_BURNDLG_EDIT_DRIVE));
        Click(dialog, IDC_BURNDLG_BTN_CONFIG);
        EXPECT_EQ(L"E: ACME DVDRW B 2.00", ItemText(dialog, IDC_BURNDLG_EDIT_DRIVE));
    }, IDC_BURNDLG_BTN_CANCEL, nullptr,
        {{IDC_BURNCFG_BTN_OK, [](HWND config) { Combo(config, IDC_BURNCFG_COMBO_DRIVE)->OnListPick(1); }}});
    // Letter and index both moved from the first recorder, D at 0, to the second, E at 1, and stay
    // so after the burn dialog is cancelled.
    EXPECT_EQ('E', m_dialog->GetDriveLetter());
    EXPECT_EQ(1, m_sim->Burn().selectedDrive);
    rf::test::PumpMessages();
    EXPECT_EQ(1, Refreshes());
}

}  // namespace
