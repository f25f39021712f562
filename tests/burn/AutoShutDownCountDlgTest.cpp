// The shut-down countdown run modally: it counts one step per WM_TIMER from 30 and ends with
// IDOK at 0, or at once with the user's choice. The test's dialog stops the real timer as it
// starts, so only the ticks a test sends count.
#include "burn/AutoShutDownCountDlg.h"

#include "data/Skinpack/Resource.h"
#include "platform/gadgetry/GButton.h"
#include "platform/skinplan/Skinplan.h"
#include "tests/burn/ProgressTestSupport.h"
#include "tests/support/AfxDialogAnswer.h"
#include "tests/support/ModalAnswer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using rf::test::ItemText;
using rf::test::ModalAnswer;
using rf::test::Str;
using rf::test::TextOf;

// The countdown with its own clock taken away. In a modal run, real WM_TIMER messages would mix
// with the ones Ticks sends, and exact figures such as 25 after five ticks would depend on how
// long the test took.
class CountdownWithoutClock : public CAutoShutDownCountDlg {
public:
    using CAutoShutDownCountDlg::CAutoShutDownCountDlg;

protected:
    BOOL OnInitDialog() override {
        // The base class goes first, because KillTimer can stop only a timer that is already
        // running. Its result is handed on, since it tells the dialog manager whether to set the
        // default focus.
        const BOOL result = CAutoShutDownCountDlg::OnInitDialog();
        KillTimer(kTimerId);
        return result;
    }
};

class CountdownTest : public rf::test::ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        const std::wstring skin = rf::test::ProgressSkinFolder();
        m_style = std::make_unique<CSkinplan>(skin.c_str(), (skin + L"DefaultStyle.xml").c_str(), nullptr, nullptr);
        // A fatal failure in SetUp keeps the test body from running, so no dialog is built on a
        // style sheet that did not load.
        ASSERT_NE(nullptr, m_style->GetViewTag());
        rf::test::EndLayerDialogsToo(m_answer);
    }
    // Each call gives the caller a new dialog that starts again at 30. The style is lent as a raw
    // pointer and stays with the fixture, which outlives the dialogs held in a test body.
    std::unique_ptr<CountdownWithoutClock> Make() {
        const std::wstring skin = rf::test::ProgressSkinFolder();
        return std::make_unique<CountdownWithoutClock>(CWnd::FromHandle(owner), m_style.get(), skin.c_str(),
                                                       (skin + L"Resource.h").c_str());
    }
    static void Ticks(HWND dialog, int count) {
        // SendMessage returns after the dialog has handled the tick, so a test can read the number
        // straight away. A posted WM_TIMER would still be waiting in the queue.
        for (int i = 0; i < count; ++i) ::SendMessageW(dialog, WM_TIMER, CAutoShutDownCountDlg::kTimerId, 0);
    }
    static std::wstring Number(HWND dialog) { return ItemText(dialog, IDC_SHUTDOWN_STATIC_COUNT); }

    ModalAnswer m_answer;
    std::unique_ptr<CSkinplan> m_style;
};

// One backslash goes between folder and file name whether or not the folder already ends with one.
// An empty folder gives the bare file name; a backslash in front of it would mean the root of the
// current drive.
TEST_F(CountdownTest, FindsItsLayoutInTheSkinFolder) {
    const struct {
        const wchar_t* folder;
        const wchar_t* layout;
    } cases[] = {
        {L"C:\\skin", L"C:\\skin\\skin_AutoShutDownCountDlg.xml"},
        {L"C:\\skin\\", L"C:\\skin\\skin_AutoShutDownCountDlg.xml"},
        {L"", L"skin_AutoShutDownCountDlg.xml"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.layout, Str(CAutoShutDownCountDlg::BuildLayoutPath(c.folder)));
}

TEST_F(CountdownTest, RunningOutEndsWithOkJustAfterZero) {
    auto dialog = Make();
    std::wstring before, last;
    bool openAt29 = false;
    // The fallback answer is IDCANCEL because the countdown ends with IDOK: the result then shows
    // which of the two closed the dialog. 29 ticks take 30 down to 1 with the window still up, and
    // the 30th reaches 0.
    m_answer.EndWith(IDCANCEL, [&](HWND shown) {
        before = Number(shown);
        Ticks(shown, 29);
        openAt29 = ::IsWindowVisible(shown) && Number(shown) == L"1";
        Ticks(shown, 1);
        last = Number(shown);
    });
    EXPECT_EQ(IDOK, dialog->DoModal()) << "the count ended it, not the answer";
    EXPECT_EQ(L"30", before);
    EXPECT_TRUE(openAt29) << "still open at 1";
    EXPECT_EQ(L"0", last);
    EXPECT_EQ(0, dialog->GetSecondsLeft());
}

// The number stays where the button stopped it: 30 - 5 = 25 with IDOK, 30 - 2 = 28 with IDCANCEL.
TEST_F(CountdownTest, TheButtonsEndItAtOnce) {
    const struct {
        const char* what;
        int button;
        int ticks;
        INT_PTR result;
        const wchar_t* number;
    } cases[] = {
        {"shut down now after five seconds", IDC_SHUTDOWN_BTN_NOW, 5, IDOK, L"25"},
        {"cancel", IDC_SHUTDOWN_BTN_CANCEL, 2, IDCANCEL, L"28"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto dialog = Make();
        std::wstring shown;
        m_answer.Press(c.button, [&](HWND wnd) {
            Ticks(wnd, c.ticks);
            shown = Number(wnd);
        });
        EXPECT_EQ(c.result, dialog->DoModal());
        EXPECT_EQ(c.number, shown);
        // The text on the screen and the dialog's own counter must agree, so the expected text is
        // turned back into a number.
        EXPECT_EQ(_wtoi(c.number), dialog->GetSecondsLeft());
    }
}

TEST_F(CountdownTest, ShowsItsTextsAndKeepsTheFiguresYellow) {
    auto dialog = Make();
    // The checks run inside the callback because the controls exist only while the dialog is up.
    m_answer.Press(IDC_SHUTDOWN_BTN_CANCEL, [&](HWND shown) {
        EXPECT_EQ(Str(LangText(L"IDS_CAPTION_AUTO_SHUTDOWN_COUNTDOWN_DLG")), TextOf(shown));
        EXPECT_EQ(Str(LangText(L"IDS_SHUTDOWN_DLG_DESC")), ItemText(shown, IDC_SHUTDOWN_STATIC_DESC));
        EXPECT_EQ(Str(LangText(L"IDS_STATIC_SECONDS")), ItemText(shown, IDC_SHUTDOWN_STATIC_SECONDS));
        EXPECT_EQ(Str(LangText(L"IDS_SHUTDOWN_DLG_SHUTDOWN_NOW")), ItemText(shown, IDC_SHUTDOWN_BTN_NOW));
        EXPECT_EQ(Str(LangText(L"IDS_SHUTDOWN_DLG_SHUTDOWN_CANCEL")), ItemText(shown, IDC_SHUTDOWN_BTN_CANCEL));
        const LONG style = ::GetWindowLongW(::GetDlgItem(shown, IDC_SHUTDOWN_STATIC_SECONDS), GWL_STYLE);
        // The static control's type is a number in the low bits, not a flag, so it is masked out
        // before the comparison. SS_CENTERIMAGE lies outside that mask and is tested as a bit.
        EXPECT_EQ(SS_CENTER, style & SS_TYPEMASK);
        EXPECT_TRUE(style & SS_CENTERIMAGE);

        const HWND number = ::GetDlgItem(shown, IDC_SHUTDOWN_STATIC_COUNT);
        LOGFONTW font = {};
        ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(number, WM_GETFONT, 0, 0)), sizeof(font), &font);
        // A negative lfHeight asks for the height of the characters without the internal leading;
        // 40 would select a smaller font.
        EXPECT_EQ(-40, font.lfHeight);
        EXPECT_EQ(FW_NORMAL, font.lfWeight);
        // Yellow in every state: red and green up, no blue, under the mouse and pressed too.
        for (UINT message : {0u, static_cast<UINT>(WM_MOUSEMOVE), static_cast<UINT>(WM_LBUTTONDOWN)}) {
            SCOPED_TRACE(message);
            // Message 0 stands for the control at rest, so nothing is sent for it. The press
            // carries MK_LBUTTON as a real one would, and the point 3,3 lies inside the control.
            if (message) ::SendMessageW(number, message, message == WM_LBUTTONDOWN ? MK_LBUTTON : 0, MAKELPARAM(3, 3));
            EXPECT_TRUE(rf::test::DrawsColour(number, RGB(0xFF, 0xFF, 0)));
        }
        ::SendMessageW(number, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
        for (int id : {IDC_SHUTDOWN_BTN_NOW, IDC_SHUTDOWN_BTN_CANCEL}) {
            // FromHandlePermanent finds just the objects that are attached to a window, and the
            // downcast gives null for another class, so the assertion also proves that the button
            // is a CGButton.
            CGButton* button = DYNAMIC_DOWNCAST(CGButton, CWnd::FromHandlePermanent(::GetDlgItem(shown, id)));
            ASSERT_NE(nullptr, button);
            for (COLORREF state : button->GetTextColor().crState) EXPECT_EQ(0xFFFFFFu, state);
            // A COLORREF holds blue, green and red from the high byte down: this grey has red
            // 0x74, green 0x78 and blue 0x81.
            EXPECT_EQ(0x817874u, button->GetTextColor().crDisabled);
        }
    });
    EXPECT_EQ(IDCANCEL, dialog->DoModal());
}

}  // namespace
