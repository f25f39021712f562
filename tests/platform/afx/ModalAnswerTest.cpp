// The modal-UI answer of tests/support against real message boxes and system modal dialogs.
#include "AfxGdiTestRes.h"

#include <afx.h>

#include "tests/support/ModalAnswer.h"
#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>

using rf::test::ModalAnswer;
using rf::test::TestWindow;

namespace {

// Its name is the caption that the AfxMessageBox test expects. As a global it is constructed
// before any test runs.
CWinApp theApp(L"Reelforge Test");

// Serves both the modal form and the modeless dialog. It fills in the name during WM_INITDIALOG,
// which gives the tests a text that exists after initialisation and not before.
INT_PTR CALLBACK PlainDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) {
        ::SetDlgItemTextW(dialog, IDC_AFXTEST_NAME, L"Holiday 2009");
        return TRUE;
    }
    // The low word of wParam is the button id, and it becomes the return value of the modal call.
    if (msg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        ::EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

TEST(ModalAnswer, PressesTheChosenButtonOfAMessageBoxAndRecordsIt) {
    ModalAnswer answer;
    // Queued before the box opens, because MessageBoxW blocks this thread until the box is closed.
    answer.Press(IDNO);
    TestWindow owner;
    EXPECT_EQ(IDNO, ::MessageBoxW(owner, L"Replace the existing project?", L"Framewright", MB_YESNO));
    // Asserted so that the element access below cannot run on an empty list.
    ASSERT_EQ(1u, answer.Seen().size());
    EXPECT_EQ(L"Framewright", answer.Seen()[0].caption);
    EXPECT_EQ(L"Replace the existing project?", answer.Seen()[0].text);
    EXPECT_EQ(IDNO, answer.Seen()[0].answer);
    EXPECT_TRUE(answer.Seen()[0].scripted);
}

TEST(ModalAnswer, AnswersInOrderAndFallsBackToCancel) {
    ModalAnswer answer;
    // Two answers for three boxes. They are used in the order queued, and the third box gets
    // Cancel and is recorded as not scripted.
    answer.Press(IDRETRY).Press(IDOK);
    EXPECT_EQ(IDRETRY, ::MessageBoxW(nullptr, L"first", L"one", MB_RETRYCANCEL));
    EXPECT_EQ(IDOK, AfxMessageBox(L"Please select the TVSystem value before add video clip."));
    EXPECT_EQ(IDCANCEL, ::MessageBoxW(nullptr, L"unexpected", L"three", MB_OKCANCEL)) << "nothing queued";
    ASSERT_EQ(3u, answer.Seen().size());
    EXPECT_EQ(L"Reelforge Test", answer.Seen()[1].caption) << "AfxMessageBox captions with the app name";
    EXPECT_EQ(L"Please select the TVSystem value before add video clip.", answer.Seen()[1].text);
    EXPECT_FALSE(answer.Seen()[2].scripted);
    EXPECT_EQ(0u, answer.Pending());
}

TEST(ModalAnswer, EndsASystemModalDialogWithAChosenResultAfterLookingAtIt) {
    ModalAnswer answer;
    std::wstring nameShown;
    // 12 is neither IDOK nor IDCANCEL, so the dialog procedure could not have produced it. The
    // lambda writes to a local by reference, which works because the dialog runs and ends inside
    // this test.
    answer.EndWith(12, [&](HWND dialog) {
        wchar_t text[64] = {};
        ::GetDlgItemTextW(dialog, IDC_AFXTEST_NAME, text, 64);
        nameShown = text;
    });
    TestWindow owner;
    const INT_PTR result = ::DialogBoxParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_AFXTEST_FORM),
                                             owner, PlainDialogProc, 0);
    EXPECT_EQ(12, result);
    EXPECT_EQ(L"Holiday 2009", nameShown) << "the look ran after WM_INITDIALOG";
    ASSERT_EQ(1u, answer.Seen().size());
    EXPECT_EQ(L"Disc name", answer.Seen()[0].caption);
    EXPECT_EQ(L"Name of the disc:", answer.Seen()[0].text);
    EXPECT_TRUE(::IsWindowEnabled(owner)) << "the owner is back";
}

TEST(ModalAnswer, LeavesSkippedWindowsAlone) {
    ModalAnswer answer;
    // Picks windows by caption: "Working" is left alone, any other caption is answered.
    answer.SetSkip([](HWND dialog) {
        wchar_t caption[32] = {};
        ::GetWindowTextW(dialog, caption, 32);
        return wcscmp(caption, L"Working") == 0;
    });
    // One answer for two windows. Had the modeless dialog used it up, the message box would fall
    // back to Cancel and the IDOK check would fail.
    answer.Press(IDOK);
    HWND modeless = ::CreateDialogParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_AFXTEST_MODELESS), nullptr,
                                         PlainDialogProc, 0);
    ASSERT_NE(nullptr, modeless);
    ::SetActiveWindow(modeless);
    // Gives the modeless dialog's messages a chance to be handled before its visibility is
    // checked.
    rf::test::PumpMessages();
    EXPECT_TRUE(::IsWindowVisible(modeless)) << "a skipped dialog is not answered";
    EXPECT_EQ(IDOK, ::MessageBoxW(modeless, L"Abort the burn?", L"Burn", MB_OKCANCEL));
    ASSERT_EQ(1u, answer.Seen().size());
    EXPECT_EQ(L"Burn", answer.Seen()[0].caption);
    ::DestroyWindow(modeless);
}

TEST(PumpUntil, WaitsForPostedWorkAndGivesUpAtTheTimeout) {
    TestWindow window(200, 100, false);
    ::PostMessageW(window, WM_APP, 7, 0);
    // The condition holds once the posted message has been counted, so the 2000 is a limit and not
    // a fixed delay.
    EXPECT_TRUE(rf::test::PumpUntil([&] { return window.Count(WM_APP) == 1; }, 2000));
    // The second wait can never succeed. Only a lower bound is checked, since a busy machine may
    // take longer than 100 ms.
    const ULONGLONG start = ::GetTickCount64();
    EXPECT_FALSE(rf::test::PumpUntil([] { return false; }, 100));
    EXPECT_GE(::GetTickCount64() - start, 100u);
}

}  // namespace
