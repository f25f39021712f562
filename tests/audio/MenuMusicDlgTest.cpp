// The menu background-music dialog, run modally over the shipped Skinpack with the audio preview
// player's stand-in (bin\MediaInfo.dll, registered for the user) and driven by posted commands
// and slider notices while it is up. The file dialog, the message boxes and the volume pop-up
// are answered by ModalAnswer; WAVE files of 10 s and 1.9 s are made in a scratch folder.
#include "audio/MenuMusicDlg.h"

#include "audio/QVAuMixer.h"
#include "core/LangStringTable.h"
#include "data/Skinpack/Resource.h"
#include "platform/gadgetry/FadeWnd.h"
#include "platform/gadgetry/GButton.h"
#include "platform/gadgetry/GSelectSlider.h"
#include "platform/skinplan/Skinplan.h"
#include "tests/audio/VistaAudioScene.h"
#include "tests/skin/SkinScreen.h"
#include "tests/support/AfxDialogAnswer.h"
#include "tests/support/AudioPreview.h"
#include "tests/support/GdiplusFixture.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/Scratch.h"
#include "tests/support/StandIns.h"
#include "tests/support/TestWindow.h"

#include <commdlg.h>
#include <dlgs.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace {

using rf::test::AudioPreviewLog;
using rf::test::PumpUntil;

// Times are counted in units of 100 nanoseconds, so a second is ten million of them.
constexpr LONGLONG kSecond = 10000000;
constexpr LONGLONG kTenSeconds = 10 * kSecond;

// Returns an empty string when there is no text, since the buffer starts zeroed, and cuts the text
// at 511 characters.
std::wstring Text(HWND window) {
    wchar_t text[512] = {};
    ::GetWindowTextW(window, text, 512);
    return text;
}

// DoModal blocks the test, so the checks run inside the dialog's own message loop. Run starts a
// timer, the timer calls the test's script once the dialog is visible, and the script posts the
// command that ends it. Answers for nested dialogs are queued in m_answer before the command that
// opens them.
class MenuMusicDlgTest : public ::testing::Test {
protected:
    static std::wstring Folder() { return rf::test::ProgramFolder() + L"Skinpack\\"; }

    void SetUp() override {
        ASSERT_TRUE(m_gdiplus.ok());
        ASSERT_TRUE(rf::test::RegisterMediaInfoForUser());
        ASSERT_TRUE(rf::test::RegisterAudioPreviewForUser());
        ASSERT_TRUE(m_log.IsLoaded());
        m_style = std::make_unique<CSkinplan>(Folder().c_str(), (Folder() + L"DefaultStyle.xml").c_str(), nullptr,
                                              nullptr);
        ASSERT_NE(nullptr, m_style->GetViewTag());
        // The lengths are in milliseconds: two files of 10 s, the same as kTenSeconds, and one of
        // 1.9 s, just under the two seconds an import asks for.
        ASSERT_TRUE(rf::test::WriteWaveFile(m_ten, 10000));
        ASSERT_TRUE(rf::test::WriteWaveFile(m_other, 10000));
        ASSERT_TRUE(rf::test::WriteWaveFile(m_short, 1900));
        rf::test::EndLayerDialogsToo(m_answer);
        // The dialog under test is a modal dialog too, so the answerer has to leave it alone. The
        // lambda looks at m_dialog when it is called, which lets one setting serve each dialog
        // that Make puts there.
        m_answer.SetSkip([this](HWND hwnd) { return m_dialog && CWnd::FromHandlePermanent(hwnd) == m_dialog.get(); });
    }
    void TearDown() override {
        // The skip test reads m_dialog, so it is taken out before that dialog is destroyed. The
        // dialog in turn goes before the style, whose raw pointer it was given.
        m_answer.SetSkip(nullptr);
        m_dialog.reset();
        DestroyMixerSingleton();
        EXPECT_EQ(0u, m_answer.Pending()) << "an answer was queued for a dialog that never came";
    }

    // A record of the 10-s file with the fields the engine would keep.
    MenuMusicInfo Record(const std::wstring& path, LONGLONG begin, LONGLONG end) const {
        MenuMusicInfo info;
        wcscpy_s(info.wszPath, path.c_str());
        info.llBegin = begin;
        info.llEnd = end;
        // A level of 0.5, a status of 7 and the text below are easy to recognise, so a test can
        // tell a value that passed through from one the dialog wrote: accepting stores a level of
        // 1.0.
        info.dblLevel = 0.5;
        info.llDuration = kTenSeconds;
        info.dwStatus = 7;
        wcscpy_s(info.wszPath584, L"engine's own");
        return info;
    }

    // May be called again within a test, which replaces the previous dialog. Several tests pass a
    // temporary, so the record at this address is gone as soon as Make returns.
    void Make(const MenuMusicInfo& info) {
        m_dialog = std::make_unique<CMenuMusicDlg>(CWnd::FromHandle(m_owner), m_style.get(), Folder().c_str(),
                                                   (Folder() + L"Resource.h").c_str(), &info, 0,
                                                   CWnd::FromHandle(m_dimmer));
    }

    // Runs the dialog; script (when given) runs once it is shown, inside its modal loop, and ends
    // it by a posted command. A dialog still up after 30 s ends with -2.
    INT_PTR Run(std::function<void(HWND)> script = {}) {
        // A timer procedure gets no pointer of the caller's, so the callbacks find the running
        // fixture through this static. It is set only while Run is active, which means that runs
        // cannot be nested.
        s_self = this;
        m_script = std::move(script);
        m_started = false;
        // Timers without a window belong to the thread, and the dialog's modal loop dispatches
        // them. This one fires about every 20 ms until StartScript finds the dialog visible.
        // Without a script it is not set, and the dialog has to end by itself.
        const UINT_PTR start = m_script ? ::SetTimer(nullptr, 0, 20, &StartScript) : 0;
        const UINT_PTR cap = ::SetTimer(nullptr, 0, 30000, &EndHung);
        const INT_PTR result = m_dialog->DoModal();
        // StartScript has normally killed this timer already. The call matters when the dialog
        // ends before it was ever seen visible.
        if (start) ::KillTimer(nullptr, start);
        ::KillTimer(nullptr, cap);
        s_self = nullptr;
        return result;
    }
    static void CALLBACK StartScript(HWND, UINT, UINT_PTR id, DWORD) {
        if (!s_self || s_self->m_started || !::IsWindowVisible(s_self->m_dialog->GetSafeHwnd())) return;
        // Set before the script runs, because scripts pump messages while they wait and a timer
        // message already queued would otherwise start the script a second time inside itself.
        s_self->m_started = true;
        ::KillTimer(nullptr, id);
        s_self->m_script(s_self->m_dialog->GetSafeHwnd());
    }
    static void CALLBACK EndHung(HWND, UINT, UINT_PTR, DWORD) {
        // The value differs from IDOK, from IDCANCEL and from the -1 with which DoModal reports a
        // dialog that could not be made, so a hang shows up as a failed comparison.
        if (s_self && s_self->m_dialog->GetSafeHwnd()) s_self->m_dialog->EndDialog(-2);
    }

    // Builds the message a clicked button sends to its parent, but posts it, so the dialog handles
    // it only after the script returns or pumps messages. It does not ask whether the button is
    // enabled, which one test relies on.
    static void Post(HWND dialog, int id) {
        ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
    }
    // A slider notice as the slider sends it: WM_HSCROLL with its window.
    static void Notice(HWND dialog, UINT code) {
        ::SendMessageW(dialog, WM_HSCROLL, MAKEWPARAM(code, 0),
                       reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDC_MENUMUSIC_SLIDER)));
    }
    // The permanent map holds only objects that are attached to their windows, so this finds the
    // dialog's own slider and not a temporary wrapper. The result is null when there is no such
    // object or it is of another class.
    static CGSelectSlider* Slider(HWND dialog) {
        return DYNAMIC_DOWNCAST(CGSelectSlider, CWnd::FromHandlePermanent(::GetDlgItem(dialog, IDC_MENUMUSIC_SLIDER)));
    }
    static CGButton* Button(HWND dialog, int id) {
        return DYNAMIC_DOWNCAST(CGButton, CWnd::FromHandlePermanent(::GetDlgItem(dialog, id)));
    }
    static bool Enabled(HWND dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != FALSE; }
    // IsWindowVisible also takes the parents into account, so a control counts as visible only
    // while the dialog itself is shown.
    static bool Visible(HWND dialog, int id) { return ::IsWindowVisible(::GetDlgItem(dialog, id)) != FALSE; }
    static std::wstring ItemText(HWND dialog, int id) { return Text(::GetDlgItem(dialog, id)); }
    // As if the user typed path into the file dialog's name box and pressed Open.
    void AnswerFileDialog(const std::wstring& path) {
        // The callback runs later, when the file dialog comes up, so it holds its own copy of the
        // path. cmb13 is the id of the file name box in the Explorer-style dialog, whose text is
        // set before the answerer presses Open. Call this before posting the command that opens
        // the dialog.
        m_answer.Press(IDOK, [path](HWND explorer) {
            ::SendMessageW(explorer, CDM_SETCONTROLTEXT, cmb13, reinterpret_cast<LPARAM>(path.c_str()));
        });
    }

    static MenuMusicDlgTest* s_self;
    // Members are destroyed from the last to the first, so GDI+ outlives the style, the windows
    // and the dialog declared after it.
    rf::test::GdiplusSession m_gdiplus;
    AudioPreviewLog m_log;
    rf::test::ScratchFolder m_folder;
    // The ampersand is deliberate: a static control would turn it into an underlined letter unless
    // its style forbids that.
    const std::wstring m_ten = m_folder / L"ten & more.wav";
    const std::wstring m_other = m_folder / L"other.wav";
    const std::wstring m_short = m_folder / L"short.wav";
    std::unique_ptr<CSkinplan> m_style;
    rf::test::TestWindow m_owner{640, 480, false};
    rf::test::TestWindow m_dimmer{100, 100, false};
    rf::test::ModalAnswer m_answer;
    std::unique_ptr<CMenuMusicDlg> m_dialog;
    std::function<void(HWND)> m_script;
    bool m_started = false;
};

MenuMusicDlgTest* MenuMusicDlgTest::s_self = nullptr;

TEST(MenuMusicTimes, PartsAreTruncatedAndTheSelectionCountsWholeSecondsOfItsEnds) {
    // The last time is 3661.9 s, which is 1 hour, 1 minute and 1.9 seconds; the fraction is
    // dropped, not rounded. One unit less than a second still reads as zero.
    const struct {
        LONGLONG time;
        const wchar_t* text;
    } times[] = {
        {0, L"00:00:00"}, {kSecond - 1, L"00:00:00"}, {kTenSeconds, L"00:00:10"}, {36619 * kSecond / 10, L"01:01:01"},
    };
    for (const auto& c : times) EXPECT_EQ(c.text, std::wstring(CMenuMusicDlg::FormatTime(c.time))) << c.time;
    // 3.1 s less 1.9 s is 1.2 s, but the read-out counts 3 - 1.
    EXPECT_EQ(L"00:00:02", std::wstring(CMenuMusicDlg::FormatSelectionLength(19 * kSecond / 10, 31 * kSecond / 10)));
    // The folder may come with or without its closing backslash, and the path gets exactly one
    // either way.
    EXPECT_EQ(L"Skins\\menu_music_dlg.xml", std::wstring(CMenuMusicDlg::BuildLayoutPath(L"Skins")));
    EXPECT_EQ(L"Skins\\menu_music_dlg.xml", std::wstring(CMenuMusicDlg::BuildLayoutPath(L"Skins\\")));
}

TEST_F(MenuMusicDlgTest, AStoredSelectionThatCannotBeIsShownAsTheWholeFile) {
    const struct {
        const char* what;
        LONGLONG begin, end;
    } cases[] = {
        {"end before begin", 5 * kSecond, 3 * kSecond},
        {"longer than the file", 0, 12 * kSecond},
    };
    // Both records hold times that do not fit a file of 10 s: 5 s to 3 s runs backwards and 0 to
    // 12 s runs past the end. The slider and the read-outs fall back to 0 to 10 s, while the
    // record itself is left as it is unless the user accepts.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MenuMusicInfo info = Record(m_ten, c.begin, c.end);
        info.llFadeIn = 1;
        info.dwAutoRepeat = 1;
        const MenuMusicInfo original = info;
        Make(info);
        AudioPreviewLog::Clear();
        m_dimmer.ClearLog();
        EXPECT_EQ(IDCANCEL, Run([&](HWND dialog) {
            EXPECT_EQ(L"IDS_CAPTION_MENUMUSIC_DIALOG", Text(dialog));
            EXPECT_EQ(1, m_dimmer.Count(WM_FADE_SHOW));
            CGSelectSlider* slider = Slider(dialog);
            // A failing ASSERT leaves only the script, not the test. No closing command is posted
            // then, and the dialog stays up until EndHung ends it with -2.
            ASSERT_NE(nullptr, slider);
            EXPECT_EQ(0, slider->GetSelLPos());
            EXPECT_EQ(kTenSeconds, slider->GetSelRPos());
            EXPECT_EQ(L"00:00:00", ItemText(dialog, IDC_MENUMUSIC_STATIC_BEGIN_TIME));
            EXPECT_EQ(L"00:00:10", ItemText(dialog, IDC_MENUMUSIC_STATIC_END_TIME));
            EXPECT_EQ(L"00:00:10", ItemText(dialog, IDC_MENUMUSIC_STATIC_DURATION_TIME));
            EXPECT_EQ(L"00:00:10", ItemText(dialog, IDC_MENUMUSIC_STATIC_AUDIO_DURATION_TIME));
            EXPECT_EQ(CMenuMusicDlg::kStateStopped, m_dialog->GetPlayerState());
            // The record's boxes; the not-playing buttons.
            EXPECT_EQ(1, Button(dialog, IDC_MENUMUSIC_CHECK_FADEIN)->GetCheck());
            EXPECT_EQ(0, Button(dialog, IDC_MENUMUSIC_CHECK_FADEOUT)->GetCheck());
            EXPECT_EQ(1, Button(dialog, IDC_MENUMUSIC_CHECK_AUTOREPEAT)->GetCheck());
            EXPECT_TRUE(Visible(dialog, IDC_MENUMUSIC_BTN_PLAY));
            EXPECT_FALSE(Visible(dialog, IDC_MENUMUSIC_BTN_PAUSE));
            EXPECT_TRUE(Enabled(dialog, IDC_MENUMUSIC_BTN_PLAY));
            EXPECT_FALSE(Enabled(dialog, IDC_MENUMUSIC_BTN_STOP));
            EXPECT_TRUE(Enabled(dialog, IDC_MENUMUSIC_SLIDER));
            EXPECT_EQ(L"IDS_STATIC_APPLY_ALL_MENU", ItemText(dialog, IDC_MENUMUSIC_BTN_APPLYALL));
            // The path static shows the '&' of the name as it is.
            EXPECT_NE(0, ::GetWindowLongW(::GetDlgItem(dialog, IDC_MENUMUSIC_STATIC_PATH), GWL_STYLE) & SS_NOPREFIX);
            EXPECT_NE(std::wstring::npos, ItemText(dialog, IDC_MENUMUSIC_STATIC_PATH).find(L"ten & more.wav"));
            ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);  // Esc
        }));
        // Cancelling hands back the original record byte for byte, including the begin and end
        // that were not usable. Only what is shown and played was corrected.
        EXPECT_EQ(0, std::memcmp(&original, m_dialog->GetMusicInfo(), sizeof(MenuMusicInfo))) << "the record as it came";
        // The order counts: the notice is set before the file is opened, and the duration is read
        // before the range, which needs it to replace the bad selection. Volume and fades are
        // taken from the record as they are, hence 0.500 and a fade of 1.
        const std::vector<std::wstring> expected = {
            L"SetNotify(set): 0x00000000",
            L"Open(wide, " + m_ten + L", 0): 0x00000000",
            L"GetDuration(): 0x00000000 100000000",
            L"SetRange(0, 100000000): 0x00000000",
            L"SetVolume(0.500): 0x00000000",
            L"SetFade(1, 0): 0x00000000",
        };
        // The log holds other calls as well, so only Open, GetDuration and the setters are picked
        // out.
        std::vector<std::wstring> opening;
        for (const std::wstring& line : AudioPreviewLog::Lines())
            if (line.rfind(L"Open(", 0) == 0 || line.rfind(L"GetDuration(", 0) == 0 || line.rfind(L"Set", 0) == 0)
                opening.push_back(line);
        // Keeps the first six calls and ignores later setters. With fewer calls it pads with empty
        // strings, so the comparison fails and shows what is missing.
        opening.resize(expected.size());
        EXPECT_EQ(expected, opening);
        EXPECT_TRUE(AudioPreviewLog::Logged(L"destroy")) << "the player is released when the dialog ends";
    }
}

TEST_F(MenuMusicDlgTest, AMenuWithoutMusicOpensTheFileDialogAtOnceAndItsCancelEndsTheDialog) {
    Make(MenuMusicInfo());
    // Queued before Run, because the file dialog opens without any command from the test. No
    // script is given either: cancelling the file dialog is what ends the music dialog.
    m_answer.Press(IDCANCEL);
    EXPECT_EQ(IDCANCEL, Run());
    ASSERT_EQ(1u, m_answer.Seen().size());
    EXPECT_EQ(L"IDS_BGM", m_answer.Seen()[0].caption);
    EXPECT_TRUE(AudioPreviewLog::Calls(L"Open").empty());
}

TEST_F(MenuMusicDlgTest, AcceptingStoresTheSelectionWithOneSecondFadesAtFullLevel) {
    const struct {
        const char* what;
        int button;
        BOOL applyToAll;
    } cases[] = {
        {"apply", IDC_MENUMUSIC_BTN_APPLY, FALSE},
        {"apply to all menus", IDC_MENUMUSIC_BTN_APPLYALL, TRUE},
    };
    // Both buttons store the same record and end with IDOK; only IsApplyToAll tells the caller
    // which one was pressed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const MenuMusicInfo original = Record(m_ten, 2 * kSecond, 8 * kSecond);
        Make(original);
        AudioPreviewLog::Clear();
        EXPECT_EQ(IDOK, Run([&](HWND dialog) {
            ::SendMessageW(::GetDlgItem(dialog, IDC_MENUMUSIC_CHECK_FADEIN), BM_CLICK, 0, 0);
            ::SendMessageW(::GetDlgItem(dialog, IDC_MENUMUSIC_CHECK_FADEOUT), BM_CLICK, 0, 0);
            Post(dialog, c.button);
        }));
        const MenuMusicInfo* info = m_dialog->GetMusicInfo();
        // Half of the 10-s file is 5 s and half of the 6-s selection is 3 s, so the cap of one
        // second decides in this case.
        EXPECT_EQ(10000000, info->llFadeIn) << "half the file, capped at one second";
        EXPECT_EQ(10000000, info->llFadeOut);
        EXPECT_EQ(1.0, info->dblLevel);
        EXPECT_EQ(kTenSeconds, info->llDuration);
        EXPECT_EQ(2 * kSecond, info->llBegin);
        EXPECT_EQ(8 * kSecond, info->llEnd);
        EXPECT_EQ(0u, info->dwAutoRepeat);
        EXPECT_EQ(7u, info->dwStatus) << "the same file keeps its status";
        EXPECT_EQ(m_ten, info->wszPath);
        EXPECT_STREQ(L"engine's own", info->wszPath584) << "the engine's bytes pass through";
        EXPECT_EQ(c.applyToAll, m_dialog->IsApplyToAll());
        EXPECT_TRUE(AudioPreviewLog::Logged(L"destroy"));
    }
}

TEST_F(MenuMusicDlgTest, AnImportRefusesAShortFileKeepingTheOldOneThenTakesAnotherWhichClearsTheStatus) {
    // The selection of 2 s to 8 s differs from the whole file, so it shows whether a refused
    // import left the old one alone and whether an accepted import replaced it.
    Make(Record(m_ten, 2 * kSecond, 8 * kSecond));
    EXPECT_EQ(IDOK, Run([&](HWND dialog) {
        // A file under two seconds: the format message, and the old file stays.
        AnswerFileDialog(m_short);
        // This answers the error message. Answers are used in the order they were queued, so it
        // has to follow the one for the file dialog.
        m_answer.Press(IDOK);
        Post(dialog, IDC_MENUMUSIC_BTN_IMPORT);
        // The script waits here by pumping messages, which is what lets the posted import run. Two
        // dialogs must have been seen: the file dialog and then the message.
        ASSERT_TRUE(PumpUntil([&] { return m_answer.Seen().size() == 2; }));
        EXPECT_EQ(L"IDS_MSG_CAPTION_ERROR", m_answer.Seen()[1].caption);
        EXPECT_EQ(0u, m_answer.Seen()[1].text.find(L"IDS_IMPORT_FILEFORMAT_ERROR")) << m_answer.Seen()[1].text;
        EXPECT_EQ(2 * kSecond, m_dialog->GetSelectionBegin());
        // The one Open in the log is the old file's at the start, so the length is judged before
        // the player is touched.
        EXPECT_EQ(1u, AudioPreviewLog::Calls(L"Open").size()) << "the short file is never opened";

        AudioPreviewLog::Clear();
        AnswerFileDialog(m_other);
        Post(dialog, IDC_MENUMUSIC_BTN_IMPORT);
        // Waiting for the file dialog alone would be too early, since the player opens the new
        // file only after that dialog has closed.
        ASSERT_TRUE(PumpUntil([&] { return m_answer.Seen().size() == 3 && !AudioPreviewLog::Calls(L"Open").empty(); }));
        rf::test::PumpMessages();
        EXPECT_EQ(L"IDS_BGM", m_answer.Seen()[2].caption);
        EXPECT_EQ(L"Open(wide, " + m_other + L", 0): 0x00000000", AudioPreviewLog::Calls(L"Open")[0]);
        // A new file starts with all of it selected: the range becomes 0 to 10 s, and the 2 s to 8
        // s of the old file are not carried over.
        EXPECT_EQ(std::vector<std::wstring>{L"SetRange(0, 100000000): 0x00000000"}, AudioPreviewLog::Calls(L"SetRange"));
        EXPECT_EQ(0, Slider(dialog)->GetSelLPos());
        EXPECT_EQ(kTenSeconds, Slider(dialog)->GetSelRPos());
        EXPECT_EQ(L"00:00:10", ItemText(dialog, IDC_MENUMUSIC_STATIC_END_TIME));
        EXPECT_NE(std::wstring::npos, ItemText(dialog, IDC_MENUMUSIC_STATIC_PATH).find(L"other.wav"));
        // Until a button accepts it, the new file lives only in the controls and the player, so
        // cancelling now would still give the old record back.
        EXPECT_EQ(2 * kSecond, m_dialog->GetMusicInfo()->llBegin) << "the record waits for Apply";
        ::SendMessageW(::GetDlgItem(dialog, IDC_MENUMUSIC_CHECK_AUTOREPEAT), BM_CLICK, 0, 0);
        Post(dialog, IDC_MENUMUSIC_BTN_APPLY);
    }));
    const MenuMusicInfo* info = m_dialog->GetMusicInfo();
    EXPECT_EQ(m_other, info->wszPath);
    EXPECT_EQ(0u, info->dwStatus) << "another file clears the status";
    EXPECT_EQ(0, info->llBegin);
    EXPECT_EQ(kTenSeconds, info->llEnd);
    EXPECT_EQ(1u, info->dwAutoRepeat);
    EXPECT_EQ(0, info->llFadeIn);
}

TEST_F(MenuMusicDlgTest, WithoutAPlayerNothingCanBeChosenAndEnterCancels) {
    // Undoes one registration made by SetUp, so the dialog finds no preview player. It is put back
    // right after the run, before the results are checked.
    ASSERT_TRUE(rf::test::UnregisterAudioPreviewForUser());
    Make(Record(m_ten, 2 * kSecond, 8 * kSecond));
    INT_PTR result = 0;
    // A default record, against which the dialog's record is compared both while it is up and
    // after it has ended.
    const MenuMusicInfo cleared;
    result = Run([&](HWND dialog) {
        EXPECT_EQ(0, std::memcmp(&cleared, m_dialog->GetMusicInfo(), sizeof(MenuMusicInfo))) << "all zeros";
        EXPECT_FALSE(Enabled(dialog, IDC_MENUMUSIC_SLIDER));
        EXPECT_FALSE(Enabled(dialog, IDC_MENUMUSIC_BTN_APPLY));
        EXPECT_FALSE(Enabled(dialog, IDC_MENUMUSIC_BTN_APPLYALL));
        EXPECT_FALSE(Enabled(dialog, IDC_MENUMUSIC_BTN_PLAY));
        // Each command is handled in turn: the import, Apply (disabled, yet posted) and Enter.
        Post(dialog, IDC_MENUMUSIC_BTN_IMPORT);
        Post(dialog, IDC_MENUMUSIC_BTN_APPLY);
        ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    EXPECT_TRUE(rf::test::RegisterAudioPreviewForUser());
    EXPECT_EQ(IDCANCEL, result) << "a cleared record must not reach the caller";
    EXPECT_TRUE(m_answer.Seen().empty()) << "the import opened a file dialog";
    EXPECT_EQ(0, std::memcmp(&cleared, m_dialog->GetMusicInfo(), sizeof(MenuMusicInfo)));
    EXPECT_TRUE(AudioPreviewLog::Lines().empty());
}

// Enter is not the same as Apply. It ends with IDOK, but the fade box ticked just before is not
// stored, so the caller gets the record it passed in.
TEST_F(MenuMusicDlgTest, EnterWithAPlayerEndsWithOkAndTheRecordUnchanged) {
    const MenuMusicInfo original = Record(m_ten, 2 * kSecond, 8 * kSecond);
    Make(original);
    EXPECT_EQ(IDOK, Run([&](HWND dialog) {
        ::SendMessageW(::GetDlgItem(dialog, IDC_MENUMUSIC_CHECK_FADEIN), BM_CLICK, 0, 0);
        ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    }));
    EXPECT_EQ(0, std::memcmp(&original, m_dialog->GetMusicInfo(), sizeof(MenuMusicInfo)));
}

TEST_F(MenuMusicDlgTest, APreviewPlaysToTheEndAndTheNoticeResetsTheButtonsOnTheUIThread) {
    Make(Record(m_ten, 0, kTenSeconds));
    EXPECT_EQ(IDCANCEL, Run([&](HWND dialog) {
        CGSelectSlider* slider = Slider(dialog);
        // The user narrows the selection to its last 1.5 s: the preview fades by half of it.
        slider->SetSelPos(0, 85 * kSecond / 10, kTenSeconds);
        // Setting positions from code does not tell the dialog. The notices do, and the dialog
        // then reads the marks back from the slider.
        Notice(dialog, GSSN_MARKIN_MOVED);
        Notice(dialog, GSSN_MARKOUT_MOVED);
        EXPECT_EQ(L"00:00:08", ItemText(dialog, IDC_MENUMUSIC_STATIC_BEGIN_TIME));
        // The selection is 1.5 s long, but the read-out subtracts whole seconds, 10 - 8 = 2.
        EXPECT_EQ(L"00:00:02", ItemText(dialog, IDC_MENUMUSIC_STATIC_DURATION_TIME));
        ::SendMessageW(::GetDlgItem(dialog, IDC_MENUMUSIC_CHECK_FADEIN), BM_CLICK, 0, 0);
        ::SendMessageW(::GetDlgItem(dialog, IDC_MENUMUSIC_CHECK_FADEOUT), BM_CLICK, 0, 0);
        // The index thumb let go near the end: the player seeks there.
        slider->SetIndexThumbPos(kTenSeconds - 4000000);
        Notice(dialog, SB_THUMBPOSITION);
        // The thumb stands at 10 s less 0.4 s, which is 96000000 units, so the preview below has
        // only a short stretch left to play.
        EXPECT_EQ(L"Seek(96000000): 0x00000000", AudioPreviewLog::Calls(L"Seek").back());

        // Cleared after the setup so that the only SetFade found below is the one made by pressing
        // Play.
        AudioPreviewLog::Clear();
        Post(dialog, IDC_MENUMUSIC_BTN_PLAY);
        ASSERT_TRUE(PumpUntil([&] { return m_dialog->GetPlayerState() == CMenuMusicDlg::kStatePlaying; }));
        // Half of the 1.5-s selection is 0.75 s, below the cap of one second, so both fades take
        // that value.
        EXPECT_EQ(std::vector<std::wstring>{L"SetFade(7500000, 7500000): 0x00000000"}, AudioPreviewLog::Calls(L"SetFade"));
        EXPECT_FALSE(Visible(dialog, IDC_MENUMUSIC_BTN_PLAY));
        EXPECT_TRUE(Visible(dialog, IDC_MENUMUSIC_BTN_PAUSE));
        EXPECT_TRUE(Enabled(dialog, IDC_MENUMUSIC_BTN_STOP));
        // The slider and the import are locked during a preview and come back when it stops.
        EXPECT_FALSE(Enabled(dialog, IDC_MENUMUSIC_SLIDER));
        EXPECT_FALSE(Enabled(dialog, IDC_MENUMUSIC_BTN_IMPORT));

        ASSERT_TRUE(PumpUntil([&] { return m_dialog->GetPlayerState() == CMenuMusicDlg::kStateStopped; }));
        EXPECT_TRUE(AudioPreviewLog::Logged(L"notify(0) on thread " + std::to_wstring(::GetCurrentThreadId())));
        EXPECT_TRUE(Visible(dialog, IDC_MENUMUSIC_BTN_PLAY));
        EXPECT_FALSE(Visible(dialog, IDC_MENUMUSIC_BTN_PAUSE));
        EXPECT_TRUE(Enabled(dialog, IDC_MENUMUSIC_SLIDER));
        // The index goes back to the start of the file, not to the start of the selection at 8.5
        // s.
        EXPECT_EQ(0, slider->GetIndexThumbPos());

        // A mark moved during a preview holds it.
        Post(dialog, IDC_MENUMUSIC_BTN_PLAY);
        ASSERT_TRUE(PumpUntil([&] { return m_dialog->GetPlayerState() == CMenuMusicDlg::kStatePlaying; }));
        // The slider is disabled while playing, so the notice is sent to the dialog directly. The
        // result is a pause, not a stop.
        Notice(dialog, GSSN_MARKOUT_MOVED);
        EXPECT_EQ(CMenuMusicDlg::kStatePaused, m_dialog->GetPlayerState());
        EXPECT_EQ(L"Pause(): 0x00000000", AudioPreviewLog::Calls(L"Pause").back());
        Post(dialog, IDC_MENUMUSIC_BTN_CANCEL);
    }));
}

TEST_F(MenuMusicDlgTest, TheVolumeBoxShowsTheMasterMuteAfterThePopup) {
    // The scene has to be loaded and have its device before the dialog is made, so that the mixer
    // finds that device.
    rf::test::VistaAudioScene scene;
    ASSERT_TRUE(scene.IsLoaded()) << "ZAZovezUveriRorev.dll is not beside the test program";
    ASSERT_EQ(0, scene.AddDevice(true, 0, L"Speakers", L"spk", 10, 1));
    Make(Record(m_ten, 0, kTenSeconds));
    EXPECT_EQ(IDCANCEL, Run([&](HWND dialog) {
        // The box starts clear and is set only after the pop-up has closed, so it is the end of
        // the pop-up that brings it up to date.
        EXPECT_EQ(0, Button(dialog, IDC_MENUMUSIC_BTN_VOLUME)->GetCheck());
        m_answer.EndWith(IDOK);
        Post(dialog, IDC_MENUMUSIC_BTN_VOLUME);
        ASSERT_TRUE(PumpUntil([&] { return m_answer.Seen().size() == 1; }));
        rf::test::PumpMessages();
        EXPECT_EQ(1, Button(dialog, IDC_MENUMUSIC_BTN_VOLUME)->GetCheck());
        Post(dialog, IDC_MENUMUSIC_BTN_CANCEL);
    }));
    DestroyMixerSingleton();  // before the scene goes
}

// Not in the suite: writes menu_music_dlg.png (RF_SCREENSHOT_DIR or %TEMP%).
//   menumusic_tests.exe --gtest_also_run_disabled_tests --gtest_filter=*Screenshot*
TEST_F(MenuMusicDlgTest, DISABLED_Screenshot) {
    std::wstring languages = L"Z:";
    // Widens the folder name one character at a time, which is enough for plain ASCII, and turns
    // its slashes round: "/a/b" becomes "Z:\a\b".
    for (const char* p = RF_LANGUAGE_DIR; *p; ++p) languages += *p == '/' ? L'\\' : static_cast<wchar_t>(*p);
    CLangStringTable texts(languages.c_str(), 0);
    // The table is a local object, so the previous pointer is kept and put back after the run.
    // With the table in place the picture shows real texts, where the tests above see id names
    // such as IDS_BGM.
    CLangStringTable* const previous = g_pLangStringTable;
    g_pLangStringTable = &texts;
    MenuMusicInfo info = Record(m_ten, 2 * kSecond, 8 * kSecond);
    // A fade in the record makes the dialog open with that box ticked, so the picture shows a
    // ticked box beside clear ones.
    info.llFadeIn = kSecond;
    Make(info);
    Run([&](HWND dialog) {
        ::RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        rf::test::PumpMessages();
        EXPECT_TRUE(rf::test::SaveWindowPng(dialog, true, L"menu_music_dlg.png"));
        Post(dialog, IDC_MENUMUSIC_BTN_CANCEL);
    });
    g_pLangStringTable = previous;
}

}  // namespace
