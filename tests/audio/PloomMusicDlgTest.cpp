// The automatic-music dialog against the agent stand-in (its copy in "FWT32Agent" beside this
// program) with scripted libraries. Each test runs the dialog modally; its script runs once the
// dialog is up, inside the dialog's loop, drives it with posted commands and reads what it shows
// and what the agent was asked (the agent's call log). The shipped Skinpack lies beside the
// program (Skinpack\), the shipped English texts are read, the work folder is the test's own, and
// MusicJpn.dll, a module of resources only, stands for a Japanese host's resources.
#include "audio/PloomMusicDlg.h"

#include "audio/ComposerSongItem.h"
#include "audio/PloomComposer.h"
#include "audio/PloomComposerTitleListCtrl.h"
#include "audio/SmartSoundHelper.h"
#include "burn/KvnProgressDlg.h"
#include "core/InterOpFile.h"
#include "core/LangStringTable.h"
#include "core/SettingsKey.h"
#include "data/Skinpack/Resource.h"
#include "platform/base/Unique.h"
#include "platform/gadgetry/GComboBox.h"
#include "platform/skinplan/Skinplan.h"
#include "res/resource.h"
#include "tests/audio/SongListFixture.h"
#include "tests/skin/SkinScreen.h"
#include "tests/support/AfxDialogAnswer.h"
#include "tests/support/GdiplusFixture.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/Scratch.h"
#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using rf::test::PumpMessages;
using rf::test::PumpUntil;
using Lines = std::vector<std::string>;

// The application object: its main window is the one the library thread disables.
CWinApp theApp(L"Reelforge Test");

// The length handed to every dialog here. It comes back as 30000 in the source texts the tests
// expect, such as "KEY/30000/0".
constexpr float kMenuLength = 30.0f;
constexpr DWORD kAgentWaitMs = 20000;
constexpr DWORD kRefreshWaitMs = 20000;
// What DoModal gives when a script left the dialog open and the cap ended it.
constexpr int kLeftOpen = 77;
// This cap is longer than both waits above, so a slow agent or library thread is reported by its
// own wait before the watchdog ends the dialog.
constexpr UINT kWatchdogMs = 60000;

// Cuts each character down to one byte, which keeps ASCII intact and garbles the rest. It is meant
// for paths, file names and messages made of plain ASCII.
std::string Narrow(const std::wstring& text) {
    std::string out;
    for (wchar_t ch : text) out.push_back(static_cast<char>(ch));
    return out;
}

std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH];
    const DWORD n = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, n);
    // The result keeps its trailing backslash, so callers append a file or folder name directly.
    return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

std::wstring AgentCopy() { return ProgramFolder() + L"FWT32Agent\\FWT32Agent.exe"; }
HWND FindAgent() { return ::FindWindowW(kSmartSoundAgentClass, kSmartSoundAgentTitle); }

// Wine shows the build machine's root as drive Z:.
std::wstring LanguageFolder() {
    // Turns a Unix path into a Wine one: "/src/lang" becomes "Z:\src\lang".
    std::wstring path = L"Z:";
    for (const char* p = RF_LANGUAGE_DIR; *p; ++p) path += *p == '/' ? L'\\' : static_cast<wchar_t>(*p);
    return path;
}

// The agent is another process: nothing tells this thread when it is ready, so this polls, capped.
bool WaitFor(const std::function<bool()>& done) {
    // The condition is tested before the clock, so it gets at least one try. The loop sleeps
    // without dispatching messages; a condition that depends on this thread's own windows or
    // timers needs PumpUntil instead.
    const ULONGLONG until = ::GetTickCount64() + kAgentWaitMs;
    while (!done()) {
        if (::GetTickCount64() > until) return false;
        ::Sleep(5);
    }
    return true;
}

std::wstring TextOf(HWND window) {
    wchar_t text[1024] = L"";
    ::GetWindowTextW(window, text, 1024);
    return text;
}
// Both helpers read a missing control as false, because the system calls give FALSE for a null
// window. Shown also needs the dialog itself to be visible, not just the control.
bool Enabled(HWND dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != FALSE; }
bool Shown(HWND dialog, int id) { return ::IsWindowVisible(::GetDlgItem(dialog, id)) != FALSE; }

// As a click does it: the button's command, posted, then dispatched (with whatever it opens).
void Click(HWND dialog, int id) {
    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
    // The pump returns once the command's handler has finished, including any modal box it ran, so
    // the caller can check results right away. The command is posted to the dialog, not the
    // button, and so arrives even when the button is disabled; some tests rely on that.
    PumpMessages();
}

// Ends a dialog its script left open, so a wrong script fails instead of hanging the suite.
CPloomMusicDlg* g_watched = nullptr;
// A timer procedure gets no user data, so the dialog to end is found through g_watched. The window
// check covers a timer message that comes before the window exists or after it has gone.
void CALLBACK EndLeftOpen(HWND, UINT, UINT_PTR, DWORD) {
    if (g_watched && g_watched->GetSafeHwnd()) g_watched->EndDialog(kLeftOpen);
}

// Each test scripts a library, calls Run, and then reads the results from m_dialog, which lives on
// after DoModal. Run starts an agent when there is no helper yet; a test that runs several dialogs
// releases the helper in between, so that each run gets an agent of its own.
class PloomMusicDlgTest : public rf::test::GdiplusFixture {
protected:
    void SetUp() override {
        GdiplusFixture::SetUp();
        ASSERT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(AgentCopy().c_str())) << "no agent beside the program";
        // The proxy finds an agent by its window, so one left over from elsewhere would be taken
        // for this test's and would answer from a different scenario.
        ASSERT_EQ(nullptr, FindAgent()) << "an agent is running already";
        ASSERT_FALSE(HasSmartSoundHelper());
        m_scenario = m_scratch / L"scenario.txt";
        m_log = m_scratch / L"calls.log";
        // The scenario file exists from here on, and its path goes into the environment next. The
        // agent inherits that environment, so both must be in place before StartAgent creates the
        // process.
        Script({});
        ::SetEnvironmentVariableW(L"RF_AGENT_SCENARIO", m_scenario.c_str());

        m_skin = rf::test::ShippedSkin();
        m_help = std::make_unique<rf::test::HelpLayoutScope>(m_skin);
        ASSERT_TRUE(m_help->ok()) << "no shipped skin beside the program";
        ASSERT_TRUE(rf::test::WriteUtf16(m_scratch / L"InterOp.ini", L"SkinFolder=" + m_skin + L"\n"));
        m_interOp = std::make_unique<CInterOpFile>((m_scratch / L"InterOp.ini").c_str());
        g_pInterOpFile = m_interOp.get();
        m_texts = std::make_unique<CLangStringTable>(LanguageFolder().c_str(), 0);
        g_pLangStringTable = m_texts.get();
        // A lookup that gives back the identifier instead of a text would mean the language folder
        // was not read, and the later comparisons of message texts would prove nothing.
        ASSERT_STRNE(L"IDS_PLOOMMUSIC_RENDER_FAILED", LangText(L"IDS_PLOOMMUSIC_RENDER_FAILED"));
        m_style = std::make_unique<CSkinplan>(m_skin.c_str(), (m_skin + L"DefaultStyle.xml").c_str(), nullptr, nullptr);
        ASSERT_NE(nullptr, m_style->GetViewTag());

        m_work = m_scratch / L"work\\";
        ASSERT_TRUE(::CreateDirectoryW(m_work.c_str(), nullptr));
        // The registry wants the size in bytes with the closing null: a path of 20 characters is
        // stored as 21 * 2 = 42 bytes. TearDown deletes the value again.
        ASSERT_EQ(ERROR_SUCCESS, ::RegSetKeyValueW(HKEY_CURRENT_USER, GetHostRegistryKey(), L"WorkDir", REG_SZ,
                                                   m_work.c_str(), static_cast<DWORD>((m_work.size() + 1) * 2)));

        // The CWnd objects borrow the handles of the two test windows, which stay the property of
        // m_owner and m_main. TearDown detaches them for that reason.
        ASSERT_TRUE(m_ownerWnd.Attach(m_owner.hwnd()));
        ASSERT_TRUE(m_mainWnd.Attach(m_main.hwnd()));
        theApp.m_pMainWnd = &m_mainWnd;
        rf::test::EndLayerDialogsToo(m_answer);
        // The progress dialog is the dialog's to show and hide.
        m_answer.SetSkip([](HWND window) {
            return dynamic_cast<CKvnProgressDlg*>(CWnd::FromHandlePermanent(window)) != nullptr;
        });
    }

    void TearDown() override {
        // The dialog goes first, since it was built on the owner window, the style and the two
        // global tables that are taken down below.
        m_dialog.reset();
        theApp.m_pMainWnd = nullptr;
        // Detached before the members are destroyed: a CWnd that still holds a handle destroys the
        // window in its destructor, and these windows belong to the TestWindow members.
        m_mainWnd.Detach();
        m_ownerWnd.Detach();
        PumpMessages();
        if (m_jpn) {
            // The resource handle is taken back before the module is freed, so that no resource
            // lookup goes to an unloaded module.
            AfxSetResourceHandle(nullptr);
            m_jpn.reset();
        }
        // Releasing the helper is what should make the agent quit; the wait after it checks that,
        // and also keeps the next test's SetUp from finding this agent still running.
        if (HasSmartSoundHelper()) GetSmartSoundHelper()->ReleaseInstance();
        EXPECT_TRUE(WaitFor([] { return FindAgent() == nullptr; })) << "the agent did not quit";
        // A last resort for an agent that did not quit. A wait of 0 just asks whether the process
        // still runs, and m_agent holds the handle of the process this fixture started, so no
        // other one is ended.
        if (m_agent && ::WaitForSingleObject(m_agent.get(), 0) == WAIT_TIMEOUT) ::TerminateProcess(m_agent.get(), 9);
        ::SetEnvironmentVariableW(L"RF_AGENT_SCENARIO", nullptr);
        ::RegDeleteKeyValueW(HKEY_CURRENT_USER, GetHostRegistryKey(), L"WorkDir");
        // The globals are cleared while the objects they point to still exist; the members that
        // own those objects are destroyed after TearDown.
        g_pLangStringTable = nullptr;
        g_pInterOpFile = nullptr;
    }

    // The scenario: the call log, then the library and any other lines.
    void Script(const Lines& lines) {
        // The file is written whole each time, with the log path first, so a later call replaces
        // the earlier scenario and does not add to it.
        std::string text = "log=" + Narrow(m_log) + "\n";
        for (const std::string& line : lines) text += line + "\n";
        ASSERT_TRUE(rf::test::WriteBytes(m_scenario, text.data(), text.size()));
    }

    // The agent, started as one already running, and the proxy that finds it.
    void StartAgent() {
        // The path is quoted because it may hold spaces, and is kept in a string of its own
        // because CreateProcessW may write into the command line it is given.
        std::wstring exe = AgentCopy(), command = L"\"" + exe + L"\"";
        STARTUPINFOW si = {sizeof(si)};
        PROCESS_INFORMATION pi = {};
        ASSERT_TRUE(::CreateProcessW(exe.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
        m_agent.reset(pi.hProcess);
        ::CloseHandle(pi.hThread);
        const DWORD pid = pi.dwProcessId;
        // Goes through all top-level windows with the agent's class and title and accepts one that
        // belongs to the new process. Matching by class and title alone could pick up another
        // agent's window.
        ASSERT_TRUE(WaitFor([pid] {
            for (HWND w = nullptr; (w = ::FindWindowExW(nullptr, w, kSmartSoundAgentClass, kSmartSoundAgentTitle));) {
                DWORD owner = 0;
                ::GetWindowThreadProcessId(w, &owner);
                if (owner == pid) return true;
            }
            return false;
        })) << "the agent made no window";
        ASSERT_TRUE(GetSmartSoundHelper()->HasAgent());
    }

    // Runs the dialog modally over the library lines. script runs once the dialog is up, with
    // the library thread done unless waitForLibrary is false; the script ends the dialog (a
    // dialog left open is ended with kLeftOpen).
    INT_PTR Run(const Lines& library, const std::function<void(CPloomMusicDlg&, HWND)>& script,
                bool waitForLibrary = true) {
        // The scenario is written before the agent starts. With a helper still present no new
        // agent is started, and the one already running stays in use.
        Script(library);
        if (!HasSmartSoundHelper()) StartAgent();
        ::DeleteFileW(m_log.c_str());
        // The log was deleted just before, so that the requests made while the agent was being
        // found do not count as the dialog's. Assigning the new dialog also destroys the one from
        // an earlier run.
        m_dialog = std::make_unique<CPloomMusicDlg>(kMenuLength, &m_ownerWnd, m_style.get(), m_skin.c_str(),
                                                    (m_skin + L"Resource.h").c_str(), nullptr);
        m_answer.Press(0, [this, script, waitForLibrary](HWND dialog) {
            if (waitForLibrary) {
                // The thread's end alone is not enough: the pump after it delivers messages the
                // thread may have posted, so the script sees the lists in their final state.
                EXPECT_TRUE(PumpUntil([this] { return !m_dialog->IsRefreshingLibrary(); }, kRefreshWaitMs))
                    << "the library thread did not end";
                PumpMessages();
            }
            script(*m_dialog, dialog);
            // A script stopped by a failed assertion leaves the dialog open: it ends now.
            if (HasFatalFailure() && ::IsWindowVisible(dialog)) m_dialog->EndDialog(kLeftOpen);
        });
        // Set before the timer starts, because the timer procedure finds the dialog through it.
        // The timer has no window, so its messages are dispatched by the modal loop inside
        // DoModal.
        g_watched = m_dialog.get();
        const UINT_PTR watchdog = ::SetTimer(nullptr, 0, kWatchdogMs, &EndLeftOpen);
        const INT_PTR result = m_dialog->DoModal();
        ::KillTimer(nullptr, watchdog);
        // The dialog object is kept in m_dialog, so its paths and flags can be read after this
        // returns; only the watchdog lets go of it.
        g_watched = nullptr;
        return result;
    }

    // The requests of the call log as "0x8346 l=1" or, for a text, "0x8332 text=KEY" (the
    // windows and sizes left out).
    Lines Requests() const {
        // The log is opened afresh on each call, so a script can compare counts before and after a
        // step while the agent is still writing.
        Lines requests;
        std::ifstream in(Narrow(m_log).c_str());
        for (std::string line; std::getline(in, line);) {
            // Lines that are no requests are skipped. The code is the first six characters, as in
            // "0x8346". For each field found, everything from it to the end of the line is kept,
            // so other fields placed after it would show up too.
            if (line.compare(0, 2, "0x") != 0) continue;
            std::string kept = line.substr(0, 6);
            for (const char* field : {" l=", " text="}) {
                const size_t at = line.find(field);
                if (at != std::string::npos) kept += line.substr(at);
            }
            requests.push_back(kept);
        }
        return requests;
    }
    // Only the requests of these codes, in order.
    Lines RequestsOf(const std::set<std::string>& codes) const {
        Lines kept;
        for (const std::string& request : Requests())
            if (codes.count(request.substr(0, 6))) kept.push_back(request);
        return kept;
    }
    size_t CountOf(const std::string& code) const { return RequestsOf({code}).size(); }

    static std::vector<std::wstring> Rows(CPloomMusicDlg& dialog) {
        std::vector<std::wstring> rows;
        CPLCliblistctrl& list = dialog.GetTitleList()->List();
        for (int i = 0; i < list.GetItemCount(); ++i) rows.push_back(std::wstring(list.GetItemText(i, 0)));
        return rows;
    }
    static const TitleListRecord* RecordOf(CPloomMusicDlg& dialog, int row) {
        return reinterpret_cast<const TitleListRecord*>(dialog.GetTitleList()->List().GetItemData(row));
    }
    // The variation of that row chosen as a click does: selected, then the room's notice.
    static void ChooseVariation(CPloomMusicDlg& dialog, HWND window, int row) {
        // Selecting the range and telling the dialog are two steps: the notice sent next is what
        // lets the dialog update its buttons and source for the new selection.
        dialog.SelectRoomRange(row, row, FALSE);
        ::SendMessageW(window, kRoomNoticeSelectionClick, CPloomComposer::kListId, 0);
    }

    void UseJapaneseResources() {
        // Loaded as a data file, the module gives its resources without any of its code being run.
        // The handle must be set before the dialog is built, and set back before the module is
        // freed.
        m_jpn.reset(::LoadLibraryExW((ProgramFolder() + L"MusicJpn.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
        ASSERT_TRUE(m_jpn) << "MusicJpn.dll beside the program";
        AfxSetResourceHandle(m_jpn.get());
    }

    std::wstring MusicFolder() const { return m_work + L"FWTMUSIC.TMP\\"; }

    rf::test::ScratchFolder m_scratch;
    std::wstring m_scenario;
    std::wstring m_log;
    std::wstring m_skin;
    std::wstring m_work;
    rf::UniqueHandle m_agent;
    std::unique_ptr<rf::test::HelpLayoutScope> m_help;
    std::unique_ptr<CInterOpFile> m_interOp;
    std::unique_ptr<CLangStringTable> m_texts;
    std::unique_ptr<CSkinplan> m_style;
    rf::test::TestWindow m_owner{640, 480, false};
    rf::test::TestWindow m_main{320, 200, false};
    CWnd m_ownerWnd;
    CWnd m_mainWnd;
    rf::test::ModalAnswer m_answer;
    rf::UniqueModule m_jpn;
    // Declared last, so it is destroyed first even if TearDown did not get to it, while the
    // windows, style and tables it was given still exist.
    std::unique_ptr<CPloomMusicDlg> m_dialog;
};

// One style, one song of it with one variation: the song's values are (owned, for sale). A
// song line names its style by index.
Lines OneSong(const std::string& style, const std::string& title, const std::string& variation, int owned = 1,
              int forSale = 0) {
    // OneSong("S", "T", "V") gives "style=S" and "song=0|T|About T|0|1|0|KEY|V": the 1 and 0
    // before KEY are the owned and for-sale values, and the 0 in front names the first style.
    return {"style=" + style, "song=0|" + title + "|About " + title + "|0|" + std::to_string(owned) + "|" +
                                  std::to_string(forSale) + "|KEY|" + variation};
}

TEST_F(PloomMusicDlgTest, TheLibraryThreadFillsStylesAndSongsTheUsersOwnFirst) {
    // The owned song A stands second in the library. A plain copy of the library's order would
    // show B first, so the test can tell whether the list puts owned songs on top.
    const Lines library = {"style=Rock/Pop", "song=0|B|about B|0|0|0|KB|V1",
                           "song=0|A|about A|0|1|0|KA|V1"};
    std::vector<LRESULT> mainEnabledWhileRefreshing;
    const INT_PTR result = Run(library, [&](CPloomMusicDlg& dialog, HWND window) {
        CGComboBox* styles = dialog.GetStyleCombo();
        ASSERT_NE(nullptr, styles);
        ASSERT_EQ(1, styles->GetCount());
        CString name;
        styles->GetLBText(0, name);
        EXPECT_STREQ(L"Rock/Pop", name);
        EXPECT_EQ(0u, styles->GetItemData(0));
        EXPECT_EQ(0, styles->GetCurSel());
        EXPECT_EQ((std::vector<std::wstring>{L"A", L"B"}), Rows(dialog)) << "the user's own song first";
        ASSERT_NE(nullptr, RecordOf(dialog, 0));
        EXPECT_EQ(1, RecordOf(dialog, 0)->flag) << "painted bold";
        // The record keeps the song's index in the library, not its row: A is in row 0 with index
        // 1, and B in row 1 with index 0. The room is checked against the same index below.
        EXPECT_EQ(1, RecordOf(dialog, 0)->songIndex);
        EXPECT_EQ(0, RecordOf(dialog, 1)->flag);
        EXPECT_EQ(0, RecordOf(dialog, 1)->songIndex);
        // The thread asks in two rounds, opened by 0x8346 with 1 and then with 0. The first round
        // reads one song, the second two, which fits one owned song out of two in all.
        EXPECT_EQ((Lines{"0x8346 l=1", "0x8334 l=0", "0x833B l=0", "0x8342 l=0", "0x833A l=0", "0x8346 l=0",
                         "0x8334 l=0", "0x833B l=0", "0x8342 l=0", "0x833A l=0", "0x833A l=1"}),
                  RequestsOf({"0x8346", "0x8334", "0x833B", "0x8342", "0x833A"}));
        EXPECT_EQ(1, dialog.GetRoom()->GetSongIndex()) << "the first row's song";
        EXPECT_EQ(1, dialog.GetRoom()->GetItemCount(TRUE)) << "its variation";
        EXPECT_TRUE(::IsWindowEnabled(window));
        EXPECT_FALSE(dialog.GetProgressDlg()->IsWindowVisible());
        EXPECT_EQ(L"Automatic Music", TextOf(window));
        EXPECT_EQ(L"1. Choose a style", TextOf(::GetDlgItem(window, IDC_PLOOMMUSIC_STATIC_STEP_STYLE)));
        EXPECT_EQ(L"Apply to All Menus", TextOf(::GetDlgItem(window, IDC_PLOOMMUSIC_BTN_APPLY_ALL)));
        EXPECT_TRUE(Shown(window, IDC_PLOOMMUSIC_BTN_PLAY));
        EXPECT_FALSE(Shown(window, IDC_PLOOMMUSIC_BTN_STOP));
        EXPECT_FALSE(Enabled(window, IDC_PLOOMMUSIC_BTN_PLAY)) << "no variation chosen yet";
        Click(window, IDC_PLOOMMUSIC_BTN_CANCEL);
    });
    EXPECT_EQ(IDCANCEL, result);
    // The main window was disabled for the refresh and is enabled again.
    std::vector<WPARAM> enables;
    // The log is read after the dialog has ended, so it covers the whole run: one FALSE and one
    // TRUE, in that order, with no second switching on the way out.
    for (const auto& received : m_main.Log())
        if (received.message == WM_ENABLE) enables.push_back(received.wParam);
    EXPECT_EQ((std::vector<WPARAM>{FALSE, TRUE}), enables);
    EXPECT_TRUE(::IsWindowEnabled(m_main));
    EXPECT_TRUE(m_dialog->GetMusicFilePath().IsEmpty());
}

TEST_F(PloomMusicDlgTest, AMainWindowThatIsTheModalOwnerStaysDisabledAfterTheRefresh) {
    // Here the main window is also the dialog's owner, which DoModal disables. The end of the
    // refresh must not enable it, or the user could work in it behind the open dialog; it comes
    // back when DoModal returns.
    theApp.m_pMainWnd = &m_ownerWnd;
    const INT_PTR result = Run(OneSong("S", "T", "V"), [this](CPloomMusicDlg&, HWND window) {
        EXPECT_FALSE(::IsWindowEnabled(m_owner)) << "the dialog is still modal";
        Click(window, IDC_PLOOMMUSIC_BTN_CANCEL);
    });
    EXPECT_EQ(IDCANCEL, result);
    EXPECT_TRUE(::IsWindowEnabled(m_owner));
}

TEST_F(PloomMusicDlgTest, WithoutALibraryEveryActionButCancelStaysDisabled) {
    // The agent answers 0 to the request for the styles, so there is nothing to fill the combo,
    // the title list or the room with.
    const INT_PTR result = Run({"answer.8339=0"}, [](CPloomMusicDlg& dialog, HWND window) {
        EXPECT_EQ(0, dialog.GetStyleCombo()->GetCount());
        EXPECT_TRUE(Rows(dialog).empty());
        EXPECT_EQ(0, dialog.GetRoom()->GetItemCount(TRUE));
        for (int id : {IDC_PLOOMMUSIC_BTN_PURCHASE, IDC_PLOOMMUSIC_BTN_PLAY, IDC_PLOOMMUSIC_BTN_APPLY,
                       IDC_PLOOMMUSIC_BTN_APPLY_ALL}) {
            SCOPED_TRACE(id);
            EXPECT_FALSE(Enabled(window, id));
        }
        EXPECT_TRUE(Enabled(window, IDC_PLOOMMUSIC_BTN_CANCEL));
        // The posted command reaches the dialog although the button is disabled, so this tests the
        // handler's own check and not just the button's state. No render request, 0x8341, may
        // follow.
        Click(window, IDC_PLOOMMUSIC_BTN_APPLY);
        EXPECT_TRUE(::IsWindowVisible(window)) << "nothing to accept";
        Click(window, IDC_PLOOMMUSIC_BTN_CANCEL);
    });
    EXPECT_EQ(IDCANCEL, result);
    EXPECT_EQ(0u, CountOf("0x8341"));
}

// Purchase follows from the selected song alone, so it has its final state before a variation is
// chosen. Preview and apply also need a variation, and apply needs the song to be owned.
TEST_F(PloomMusicDlgTest, AChosenVariationEnablesPurchaseOrApplyByTheSongsValues) {
    const struct {
        const char* what;
        int owned, forSale;
        bool purchase, apply;
    } cases[] = {
        {"(0, 1): offered, not owned: preview and buy, no apply", 0, 1, true, false},
        {"(1, 0): owned: preview and apply, no purchase", 1, 0, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const INT_PTR result = Run(OneSong("S", "T", "V1", c.owned, c.forSale), [&](CPloomMusicDlg& dialog, HWND window) {
            EXPECT_EQ(c.purchase, Enabled(window, IDC_PLOOMMUSIC_BTN_PURCHASE)) << "before a variation";
            EXPECT_FALSE(Enabled(window, IDC_PLOOMMUSIC_BTN_APPLY)) << "before a variation";
            EXPECT_FALSE(Enabled(window, IDC_PLOOMMUSIC_BTN_PLAY)) << "before a variation";
            ASSERT_EQ(1, dialog.GetRoom()->GetItemCount(TRUE));
            ChooseVariation(dialog, window, 0);
            EXPECT_EQ(c.purchase, Enabled(window, IDC_PLOOMMUSIC_BTN_PURCHASE));
            EXPECT_EQ(c.apply, Enabled(window, IDC_PLOOMMUSIC_BTN_APPLY));
            EXPECT_EQ(c.apply, Enabled(window, IDC_PLOOMMUSIC_BTN_APPLY_ALL));
            EXPECT_TRUE(Enabled(window, IDC_PLOOMMUSIC_BTN_PLAY));
            const Lines sources = RequestsOf({"0x8332"});
            ASSERT_FALSE(sources.empty());
            // The last source request counts, since earlier ones may have been made while the
            // lists were filled. The text starts with the song's KEY and carries the menu length
            // of 30 as 30000.
            EXPECT_EQ("0x8332 text=KEY/30000/0", sources.back()) << "the variation is the source to play";
            // Choosing nothing takes preview and apply away again.
            dialog.GetRoom()->DeselectAll();
            ::SendMessageW(window, kRoomNoticeSelectionClick, CPloomComposer::kListId, 0);
            EXPECT_FALSE(Enabled(window, IDC_PLOOMMUSIC_BTN_PLAY));
            EXPECT_FALSE(Enabled(window, IDC_PLOOMMUSIC_BTN_APPLY));
            Click(window, IDC_PLOOMMUSIC_BTN_CANCEL);
        });
        EXPECT_EQ(IDCANCEL, result);
        // Ends this case's agent and waits for its window to go. The next Run then finds no helper
        // and starts a new agent with that case's scenario.
        if (HasSmartSoundHelper()) GetSmartSoundHelper()->ReleaseInstance();
        ASSERT_TRUE(WaitFor([] { return FindAgent() == nullptr; }));
    }
}

TEST_F(PloomMusicDlgTest, AcceptingRendersIntoTheHiddenMusicFolderAndCountsPastTakenNames) {
    // Both runs use the same song and the same work folder. The first takes the plain name, so the
    // second finds it in use and has to move on to the name with "_0".
    const struct {
        int command;
        const wchar_t* file;
        BOOL all;
    } runs[] = {
        {IDC_PLOOMMUSIC_BTN_APPLY, L"Rock_Pop_T_V30.wav", FALSE},
        {IDC_PLOOMMUSIC_BTN_APPLY_ALL, L"Rock_Pop_T_V30_0.wav", TRUE},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(Narrow(run.file));
        const INT_PTR result = Run(OneSong("Rock/Pop", "T", "V30"), [&](CPloomMusicDlg& dialog, HWND window) {
            ChooseVariation(dialog, window, 0);
            Click(window, run.command);
        });
        ASSERT_EQ(IDOK, result);
        const std::wstring path = MusicFolder() + run.file;
        EXPECT_EQ(path, std::wstring(m_dialog->GetMusicFilePath()));
        // The base path has neither counter nor extension and is therefore the same in both runs,
        // while the file path differs.
        EXPECT_EQ(MusicFolder() + L"Rock_Pop_T_V30", std::wstring(m_dialog->GetMusicBasePath()));
        EXPECT_STREQ(L"KEY/30000/0", m_dialog->GetMusicDisplayName());
        EXPECT_EQ(run.all, m_dialog->IsApplyToAll());
        WIN32_FILE_ATTRIBUTE_DATA data = {};
        ASSERT_TRUE(::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) << "the agent wrote it";
        // The usual header of a PCM wave file is 44 bytes long, so a larger file holds sample data
        // as well.
        EXPECT_GT(data.nFileSizeLow, 44u) << "a wave file with samples";
        const DWORD folder = ::GetFileAttributesW(MusicFolder().c_str());
        EXPECT_TRUE(folder != INVALID_FILE_ATTRIBUTES && (folder & FILE_ATTRIBUTE_HIDDEN)) << "the folder is hidden";
        // The order matters: the agent renders the source that was set last, so the key must be
        // sent before the request that names the file.
        const Lines texts = RequestsOf({"0x8332", "0x8341"});
        ASSERT_GE(texts.size(), 2u);
        EXPECT_EQ("0x8332 text=KEY/30000/0", texts[texts.size() - 2]) << "the key, then the file";
        EXPECT_EQ("0x8341 text=" + Narrow(path), texts.back());
        if (HasSmartSoundHelper()) GetSmartSoundHelper()->ReleaseInstance();
        ASSERT_TRUE(WaitFor([] { return FindAgent() == nullptr; }));
    }
}

TEST_F(PloomMusicDlgTest, NamesFromTheLibraryAreMadeSafeAndShortEnough) {
    const struct {
        const wchar_t* what;
        const wchar_t* text;
        const wchar_t* part;
    } parts[] = {
        {L"a slash", L"Rock/Pop", L"Rock_Pop"},
        {L"a way up", L"..\\..", L".._"},
        {L"marks", L"a:b*c?\"<>|", L"a_b_c_____"},
        {L"control characters", L"tab\there\x1F\x7F", L"tab_here__"},
        {L"trailing dots and spaces", L"end. . ", L"end"},
        {L"halves of surrogate pairs", L"a\xD834z\xDD1E", L"a_z_"},
        {L"a whole pair stays", L"\xD834\xDD1E!", L"\xD834\xDD1E!"},
        {L"nothing", L"", L""},
    };
    // Marks are replaced first and trailing dots and spaces dropped after that. "..\.." becomes
    // ".._.." and then ".._", which can no longer lead to a parent folder. A run of marks is not
    // merged: the five after the c give five underscores.
    for (const auto& c : parts) {
        SCOPED_TRACE(Narrow(c.what));
        EXPECT_STREQ(c.part, CPloomMusicDlg::MakeFileNamePart(c.text));
    }

    const CString folder = L"C:\\Work\\FWTMUSIC.TMP\\";
    CString base;
    ASSERT_TRUE(CPloomMusicDlg::BuildMusicBasePath(folder, L"Rock/Pop", L"T", L"V30", &base));
    EXPECT_STREQ(L"C:\\Work\\FWTMUSIC.TMP\\Rock_Pop_T_V30", base);
    // The longest counter and the extension still fit 259 characters.
    const std::wstring longText(300, L'x');
    ASSERT_TRUE(CPloomMusicDlg::BuildMusicBasePath(folder, longText.c_str(), L"T", L"V", &base));
    // A path of MAX_PATH characters holds 259 and a null. The 15 kept free fit "_", a counter of
    // ten digits and ".wav": 1 + 10 + 4. The base may thus be 244 long, and the cut comes out of
    // the name, never the folder.
    EXPECT_EQ(259 - 15, base.GetLength());
    EXPECT_EQ(0, base.Find(folder));
    // A cut never leaves half of a surrogate pair.
    std::wstring pairs;
    // The folder takes 21 characters, which leaves 223 of the 244. That is an odd number, so a
    // plain cut would split one of these two-unit pairs. Dropping the half makes the base shorter,
    // hence the check for at most 244.
    for (int i = 0; i < 150; ++i) pairs += L"\xD834\xDD1E";
    ASSERT_TRUE(CPloomMusicDlg::BuildMusicBasePath(folder, pairs.c_str(), L"", L"", &base));
    EXPECT_FALSE(IS_HIGH_SURROGATE(base[base.GetLength() - 1]));
    EXPECT_LE(base.GetLength(), 259 - 15);
    // A folder that leaves no room for a name.
    const CString deep = L"C:\\" + CString(std::wstring(250, L'd').c_str()) + L"\\";
    base = L"untouched";
    EXPECT_FALSE(CPloomMusicDlg::BuildMusicBasePath(deep, L"S", L"T", L"V", &base));
    EXPECT_STREQ(L"untouched", base);
}

TEST_F(PloomMusicDlgTest, AVariationWithPathMarksInItsNamesStaysInTheMusicFolder) {
    // Once cleaned, the three names are ".._.._Escape__", ".._up" and "__". Joined with
    // underscores they give ".._.._Escape___.._up___", a single file name without any separator in
    // it.
    const std::string style = "..\\..\\Escape:*";
    const INT_PTR result = Run({"style=" + style, "song=0|..\\up|i|0|1|0|KEY|*?"},
                               [](CPloomMusicDlg& dialog, HWND window) {
                                   ChooseVariation(dialog, window, 0);
                                   Click(window, IDC_PLOOMMUSIC_BTN_APPLY);
                               });
    ASSERT_EQ(IDOK, result);
    const std::wstring path(m_dialog->GetMusicFilePath());
    wchar_t full[MAX_PATH] = L"";
    // The full path is resolved first, because that is where a remaining ".." step would take
    // effect. Comparing the result with the music folder shows that the file did not land
    // somewhere else.
    ASSERT_NE(0u, ::GetFullPathNameW(path.c_str(), MAX_PATH, full, nullptr));
    EXPECT_EQ(MusicFolder() + L".._.._Escape___.._up___.wav", std::wstring(full));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(full));
}

TEST_F(PloomMusicDlgTest, WhenTheAgentWritesNothingAnErrorIsShownAndTheDialogStaysOpen) {
    Lines library = OneSong("S", "T", "V");
    // The agent accepts the render request but leaves no file, so the dialog has to notice the
    // failure from the missing result.
    library.push_back("write_nothing=1");
    const INT_PTR result = Run(library, [this](CPloomMusicDlg& dialog, HWND window) {
        ChooseVariation(dialog, window, 0);
        // The answer is queued before the click, because the click does not return until the error
        // box has been closed.
        m_answer.Press(IDOK);
        Click(window, IDC_PLOOMMUSIC_BTN_APPLY);
        // The first entry seen is the music dialog itself, so the error box is the second, at
        // index 1.
        ASSERT_EQ(2u, m_answer.Seen().size()) << "the error box";
        EXPECT_EQ(std::wstring(LangText(L"IDS_PLOOMMUSIC_RENDER_FAILED")), m_answer.Seen()[1].text);
        EXPECT_EQ(std::wstring(LangText(L"IDS_PRODUCT_NAME")), m_answer.Seen()[1].caption);
        EXPECT_TRUE(::IsWindowVisible(window)) << "the dialog stays open";
        EXPECT_TRUE(dialog.GetMusicFilePath().IsEmpty());
        EXPECT_TRUE(dialog.GetMusicBasePath().IsEmpty());
        EXPECT_TRUE(dialog.GetMusicDisplayName().IsEmpty());
        Click(window, IDC_PLOOMMUSIC_BTN_CANCEL);
    });
    EXPECT_EQ(IDCANCEL, result);
    EXPECT_EQ(1u, CountOf("0x8341")) << "it was asked to render";
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW((MusicFolder() + L"S_T_V.wav").c_str()));
}

TEST_F(PloomMusicDlgTest, EnterEndsTheDialogAsCancelDoes) {
    const INT_PTR result = Run(OneSong("S", "T", "V"), [](CPloomMusicDlg& dialog, HWND window) {
        // A variation is chosen and apply is enabled, so if Enter did trigger apply, a file would
        // be rendered and the result would be IDOK. That makes the cancel below a real finding.
        ChooseVariation(dialog, window, 0);
        ASSERT_TRUE(Enabled(window, IDC_PLOOMMUSIC_BTN_APPLY));
        // Left to the dialog's own loop, whose dialog keys make Enter the OK command.
        ::PostMessageW(window, WM_KEYDOWN, VK_RETURN, 0);
    });
    EXPECT_EQ(IDCANCEL, result);
    EXPECT_TRUE(m_dialog->GetMusicFilePath().IsEmpty());
    EXPECT_EQ(0u, CountOf("0x8341")) << "nothing rendered";
}

TEST_F(PloomMusicDlgTest, ClosingWhileTheLibraryIsReadEndsTheThreadFirst) {
    // The delay on 0x833A slows down the reading of each song. With ten songs the thread is still
    // busy when the script cancels after the first of these requests.
    Lines library = {"style=S", "delay.833A=150"};
    for (int i = 0; i < 10; ++i) library.push_back("song=0|Song" + std::to_string(i) + "|i|0|0|0|K" + std::to_string(i) + "|V");
    const INT_PTR result = Run(
        library,
        [this](CPloomMusicDlg& dialog, HWND window) {
            ASSERT_TRUE(PumpUntil([this] { return CountOf("0x833A") > 0; }, kRefreshWaitMs)) << "the songs are read";
            EXPECT_TRUE(dialog.IsRefreshingLibrary());
            EXPECT_FALSE(::IsWindowEnabled(window)) << "disabled while the lists are refilled";
            EXPECT_FALSE(::IsWindowEnabled(m_main));
            // The dialog is disabled at this point, so a real click could not reach it; the posted
            // command still does. It has to wait for the thread, which would otherwise go on
            // working for a window that no longer exists.
            Click(window, IDC_PLOOMMUSIC_BTN_CANCEL);
        },
        false);
    EXPECT_EQ(IDCANCEL, result);
    EXPECT_FALSE(m_dialog->GetSafeHwnd());
    EXPECT_FALSE(m_dialog->IsRefreshingLibrary()) << "the window went after the thread";
    // Fewer than ten requests means that the thread gave up part of the way through and was not
    // simply waited for until it had read all the songs.
    EXPECT_LT(CountOf("0x833A"), 10u) << "the thread stopped at its next step";
    EXPECT_TRUE(::IsWindowEnabled(m_main)) << "the main window is enabled again";
}

TEST_F(PloomMusicDlgTest, PreviewPlaysTheChosenVariationUntilTheAgentSaysItEnded) {
    Lines library = OneSong("S", "T", "V");
    library.push_back("preview_ms=300");
    const INT_PTR result = Run(library, [this](CPloomMusicDlg& dialog, HWND window) {
        // With no variation chosen, play must neither swap the buttons nor send 0x832C, the
        // request counted as the start of a preview.
        Click(window, IDC_PLOOMMUSIC_BTN_PLAY);
        EXPECT_TRUE(Shown(window, IDC_PLOOMMUSIC_BTN_PLAY)) << "nothing chosen: nothing plays";
        EXPECT_EQ(0u, CountOf("0x832C"));
        ChooseVariation(dialog, window, 0);
        Click(window, IDC_PLOOMMUSIC_BTN_PLAY);
        EXPECT_EQ(1u, CountOf("0x832C"));
        EXPECT_FALSE(Shown(window, IDC_PLOOMMUSIC_BTN_PLAY));
        EXPECT_TRUE(Shown(window, IDC_PLOOMMUSIC_BTN_STOP));
        // The dialog learns of the end from a timer, so messages have to be dispatched while
        // waiting; a plain sleep would leave the stop button showing.
        EXPECT_TRUE(PumpUntil([window] { return Shown(window, IDC_PLOOMMUSIC_BTN_PLAY); }, 10000))
            << "the timer sees the end of the preview";
        EXPECT_FALSE(Shown(window, IDC_PLOOMMUSIC_BTN_STOP));
        EXPECT_GE(CountOf("0x8335"), 1u);
        // Playing again, long enough to be stopped by the stop button.
        Lines longer = OneSong("S", "T", "V");
        longer.push_back("preview_ms=600000");
        Script(longer);
        Click(window, IDC_PLOOMMUSIC_BTN_PLAY);
        // Other steps may already have sent a stop request, so the count is taken just before the
        // click and one more is expected after it.
        const size_t stops = CountOf("0x832E");
        Click(window, IDC_PLOOMMUSIC_BTN_STOP);
        EXPECT_EQ(stops + 1, CountOf("0x832E"));
        EXPECT_TRUE(Shown(window, IDC_PLOOMMUSIC_BTN_PLAY));
        Click(window, IDC_PLOOMMUSIC_BTN_CANCEL);
    });
    EXPECT_EQ(IDCANCEL, result);
}

TEST_F(PloomMusicDlgTest, TheLibraryWindowsChangeGoesBackToTheFirstStyleWithoutReadingTheStyles) {
    const Lines library = {"style=One", "style=Two", "song=0|First|i|0|1|0|K1|V", "song=1|Second|i|0|1|0|K2|V",
                           "library_ms=50"};
    const INT_PTR result = Run(library, [this](CPloomMusicDlg& dialog, HWND window) {
        CGComboBox* styles = dialog.GetStyleCombo();
        ASSERT_EQ(2, styles->GetCount());
        // The second style is picked first, so that going back to index 0 after the library window
        // is a visible change.
        styles->OnListPick(1);
        PumpMessages();
        ASSERT_EQ((std::vector<std::wstring>{L"Second"}), Rows(dialog));
        ::DeleteFileW(m_log.c_str());
        Click(window, IDC_PLOOMMUSIC_BTN_LIBRARY);
        EXPECT_EQ(1u, CountOf("0x832B"));
        EXPECT_EQ(0, styles->GetCurSel());
        EXPECT_EQ((std::vector<std::wstring>{L"First"}), Rows(dialog));
        EXPECT_GE(CountOf("0x8342"), 1u);
        EXPECT_GE(CountOf("0x833A"), 1u);
        EXPECT_EQ(0u, CountOf("0x8339")) << "the styles are not read again";
        EXPECT_TRUE(::IsWindowEnabled(window));
        Click(window, IDC_PLOOMMUSIC_BTN_CANCEL);
    });
    EXPECT_EQ(IDCANCEL, result);
}

TEST_F(PloomMusicDlgTest, APurchaseAsksFirstOnlyInJapaneseAndReloadsTheKeptStyle) {
    // The cases differ in the resources in use and in the answer to the warning. A declined
    // warning must leave 0x8333, the purchase request, unsent.
    const struct {
        const char* what;
        bool japanese;
        int answer;         // to the warning; 0: none expected
        bool purchased;
    } cases[] = {
        {"English: no warning", false, 0, true},
        {"Japanese, warning declined", true, IDCANCEL, false},
        {"Japanese, warning accepted", true, IDOK, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Done before Run, so that the dialog is built with these resources in place. The end of
        // the loop body puts the default back for the next case.
        if (c.japanese) UseJapaneseResources();
        const Lines library = {"style=One", "style=Two", "song=0|First|i|0|1|0|K1|V",
                               "song=1|Owned|i|0|1|0|K2|V", "song=1|Offered|i|0|0|1|K3|V"};
        // The list of windows seen goes on growing across the cases, so each case has to count
        // from where the last one stopped.
        const size_t seenBefore = m_answer.Seen().size();
        const INT_PTR result = Run(library, [&](CPloomMusicDlg& dialog, HWND window) {
            dialog.GetStyleCombo()->OnListPick(1);
            PumpMessages();
            ASSERT_EQ((std::vector<std::wstring>{L"Owned", L"Offered"}), Rows(dialog));
            // Row 1 is the song that is for sale and not owned, which is what enables the purchase
            // button.
            dialog.GetTitleList()->SelectOnly(1);
            PumpMessages();
            ASSERT_TRUE(Enabled(window, IDC_PLOOMMUSIC_BTN_PURCHASE));
            ::DeleteFileW(m_log.c_str());
            if (c.answer) m_answer.Press(c.answer);
            Click(window, IDC_PLOOMMUSIC_BTN_PURCHASE);
            EXPECT_EQ(c.purchased ? 1u : 0u, CountOf("0x8333"));
            if (c.purchased) {
                // The log was cleared just before the purchase, so these requests come from the
                // reload. The second style has to be selected again afterwards, although the combo
                // was refilled.
                EXPECT_GE(CountOf("0x8339"), 2u) << "the styles are read again";
                EXPECT_EQ(1, dialog.GetStyleCombo()->GetCurSel()) << "the style kept";
                ASSERT_EQ(2u, Rows(dialog).size());
                EXPECT_EQ(1, RecordOf(dialog, 0)->flag);
                EXPECT_EQ(1, RecordOf(dialog, 1)->flag) << "the bought song is the user's now";
            }
            Click(window, IDC_PLOOMMUSIC_BTN_CANCEL);
        });
        EXPECT_EQ(IDCANCEL, result);
        const std::vector<rf::test::ModalSeen>& seen = m_answer.Seen();
        // For a Japanese case with 3 windows seen before and 5 after, 5 - 3 - 1 gives the one
        // warning box.
        const size_t boxes = seen.size() - seenBefore - 1;   // the dialog itself is the first
        EXPECT_EQ(c.japanese ? 1u : 0u, boxes);
        if (boxes == 1) {
            EXPECT_EQ(std::wstring(LangText(L"IDS_SMARTSOUND_PURCHASE_WARNING")), seen.back().text);
            EXPECT_EQ(std::wstring(LangText(L"IDS_PRODUCT_NAME")), seen.back().caption);
        }
        if (HasSmartSoundHelper()) GetSmartSoundHelper()->ReleaseInstance();
        ASSERT_TRUE(WaitFor([] { return FindAgent() == nullptr; }));
        if (m_jpn) {
            AfxSetResourceHandle(nullptr);
            m_jpn.reset();
        }
    }
}

TEST_F(PloomMusicDlgTest, PropertiesShowTheLibrarysFactsOfTheChosenVariation) {
    const INT_PTR result = Run(OneSong("Jazz", "Blue", "V"), [this](CPloomMusicDlg& dialog, HWND window) {
        Click(window, IDC_PLOOMMUSIC_BTN_PROPERTIES);
        // The single window seen so far is the dialog itself, so the click without a chosen
        // variation opened nothing.
        EXPECT_EQ(1u, m_answer.Seen().size()) << "nothing chosen: no properties";
        ChooseVariation(dialog, window, 0);
        // Kept outside the callback because the properties box and its controls are gone by the
        // time the click returns; the callback copies the texts while the box is still open.
        std::wstring captions[2], values[2];
        m_answer.EndWith(IDOK, [&](HWND box) {
            captions[0] = TextOf(::GetDlgItem(box, IDC_STATIC_PROPERTY_CAPTION1));
            values[0] = TextOf(::GetDlgItem(box, IDC_EDIT_PROPERTY_VALUE1));
            captions[1] = TextOf(::GetDlgItem(box, IDC_STATIC_PROPERTY_CAPTION2));
            values[1] = TextOf(::GetDlgItem(box, IDC_EDIT_PROPERTY_VALUE2));
            EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(box, IDC_EDIT_PROPERTY_VALUE3))) << "the empty third pair";
        });
        Click(window, IDC_PLOOMMUSIC_BTN_PROPERTIES);
        ASSERT_EQ(2u, m_answer.Seen().size());
        EXPECT_EQ(L"SmartSound", captions[0]);
        EXPECT_EQ(L"Style: Jazz\r\nTitle: Blue\r\n", values[0]);
        EXPECT_EQ(L"Information", captions[1]);
        EXPECT_EQ(L"About Blue", values[1]);
        // One request in the whole run: the first click, with nothing chosen, did not ask the
        // agent for properties either.
        EXPECT_EQ((Lines{"0x8338 text=KEY/30000/0"}), RequestsOf({"0x8338"}));
        Click(window, IDC_PLOOMMUSIC_BTN_CANCEL);
    });
    EXPECT_EQ(IDCANCEL, result);
}

// Not in the suite:
//   musicdlg_tests.exe --gtest_also_run_disabled_tests --gtest_filter=*Screenshot*
// writes ploom_music_dlg.png (see SaveWindowPng in tests/skin/SkinScreen.h): a style, three
// songs (the user's two first), the first song's variations with the second chosen.
TEST_F(PloomMusicDlgTest, DISABLED_Screenshot) {
    // The song for sale stands first in the script but is shown last, below the two owned ones.
    // The commas separate the variations, so row 1 of the first song shown is "Lively".
    const Lines library = {"style=Cinematic", "style=Jazz", "song=0|Open Sky|i|0|0|1|K1|Full,Lively,Calm",
                           "song=0|Rising Tide|i|0|1|0|K2|Full,Lively,Calm,Quiet ending",
                           "song=0|Harbour Lights|i|0|1|0|K3|Full"};
    Run(library, [](CPloomMusicDlg& dialog, HWND window) {
        ChooseVariation(dialog, window, 1);
        ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        PumpMessages();
        // The picture is taken after a forced redraw of the dialog and all its children, so that
        // the new selection is already painted.
        EXPECT_TRUE(rf::test::SaveWindowPng(window, true, L"ploom_music_dlg.png"));
        Click(window, IDC_PLOOMMUSIC_BTN_CANCEL);
    });
}

}  // namespace
