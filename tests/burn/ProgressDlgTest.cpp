// The generic progress dialogs: when Show tells the main panel, how the drawn Cancel of
// CProgressDlg cancels (and when nothing does), its compact layout, and that nothing ends
// CKvnProgressDlg.
#include "burn/KvnProgressDlg.h"
#include "burn/ProgressDlg.h"

#include "res/resource.h"
#include "tests/burn/ProgressTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

namespace {

using rf::test::PumpMessages;
using rf::test::PumpUntil;
using rf::test::TestWindow;

// Counts the WM_PAINT messages one window is handed while it lives (UpdateWindow sends them).
class PaintCounter {
public:
    // The hook procedure gets no pointer of ours, so the target and count are static. Only one
    // counter can be in use at a time: a second would take over the first one's target and reset
    // its count.
    explicit PaintCounter(HWND target) {
        s_target = target;
        s_count = 0;
        // This hook sees messages that are sent, not those fetched from the queue, so a WM_PAINT
        // delivered by the message loop is not counted. No module handle is needed for a hook on a
        // thread of this process.
        m_hook = ::SetWindowsHookExW(WH_CALLWNDPROC, Hook, nullptr, ::GetCurrentThreadId());
    }
    ~PaintCounter() {
        if (m_hook) ::UnhookWindowsHookEx(m_hook);
    }
    bool ok() const { return m_hook != nullptr; }
    // Reads and clears in one step, so each call gives the paints since the one before.
    int Take() { return std::exchange(s_count, 0); }

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
        const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (code == HC_ACTION && call->hwnd == s_target && call->message == WM_PAINT) ++s_count;
        // Passed on in every case, so that other hooks in the chain still see the message.
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static inline HWND s_target = nullptr;
    static inline int s_count = 0;
    HHOOK m_hook = nullptr;
};

class ProgressDlgTest : public rf::test::ProgressTest {
protected:
    std::unique_ptr<CProgressDlg> MakeProgress() {
        auto dialog = std::make_unique<CProgressDlg>(CWnd::FromHandle(owner));
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(dialog->Create(IDD_PROGRESS, CWnd::FromHandle(owner)));
        return dialog;
    }
    std::unique_ptr<CKvnProgressDlg> MakeKvn() {
        auto dialog = std::make_unique<CKvnProgressDlg>();
        EXPECT_TRUE(dialog->Create(IDD_KVN_PROGRESS, CWnd::FromHandle(owner)));
        return dialog;
    }
    // Separate points for press and release allow a drag on or off the button. The messages are
    // sent straight to the window, so each is handled before the next and the real cursor plays no
    // part.
    static void Click(CWnd& dialog, CPoint down, CPoint up) {
        dialog.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(down.x, down.y));
        dialog.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(down.x, down.y));
        dialog.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(up.x, up.y));
        dialog.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(up.x, up.y));
    }
    // Calls the pre-translation directly, as the message loop would before dispatching; a sent
    // WM_KEYDOWN would skip it. TRUE means the dialog swallowed the key.
    static BOOL Key(CWnd& dialog, WPARAM vk) {
        MSG msg = {dialog.GetSafeHwnd(), WM_KEYDOWN, vk, 0};
        return dialog.PreTranslateMessage(&msg);
    }
    // Messages the owner has been posted once everything queued is through.
    int OwnerCount(UINT message) {
        PumpMessages();
        return owner.Count(message);
    }

    // The drawn Cancel in the two-bar layout: (326, 160)-(448, 186).
    const CPoint kOnCancel{380, 172};
    // On the same row as the button but left of its edge at 326, so only the horizontal position
    // misses.
    const CPoint kBesideCancel{200, 172};
};

// Both dialogs announce themselves alike; their Show is driven through one shape.
struct ShowCase {
    const char* what;
    // Hides the dialog's type, so that one sequence of calls can run against both classes.
    std::function<BOOL(int)> show;
    HWND window;
};

TEST_F(ProgressDlgTest, ShowTellsTheMainPanelOnlyAboutAVisibleDialog) {
    auto progress = MakeProgress();
    auto kvn = MakeKvn();
    const ShowCase cases[] = {
        {"CProgressDlg", [&](int cmd) { return progress->Show(cmd); }, progress->GetSafeHwnd()},
        {"CKvnProgressDlg", [&](int cmd) { return kvn->Show(cmd); }, kvn->GetSafeHwnd()},
    };
    for (const ShowCase& c : cases) {
        SCOPED_TRACE(c.what);
        mainPanel.ClearLog();
        ASSERT_FALSE(::IsWindowVisible(c.window)) << "created hidden";

        // The return value tells whether the window was visible before the call, which is why the
        // four calls give FALSE, TRUE, TRUE, FALSE.
        EXPECT_FALSE(c.show(SW_SHOW));
        EXPECT_TRUE(::IsWindowVisible(c.window));
        EXPECT_EQ(0, Modal(kMsgModalBegin)) << "the first showing announces nothing";

        ::ReleaseCapture();
        // The capture was released just before, so finding it on the window afterwards proves that
        // this second call took it.
        EXPECT_TRUE(c.show(SW_SHOW));
        EXPECT_EQ(1, Modal(kMsgModalBegin)) << "shown again while visible";
        EXPECT_EQ(c.window, ::GetCapture());

        EXPECT_TRUE(c.show(SW_HIDE));
        EXPECT_EQ(1, Modal(kMsgModalEnd)) << "hidden while visible";
        EXPECT_NE(c.window, ::GetCapture());

        EXPECT_FALSE(c.show(SW_HIDE));
        EXPECT_EQ(1, Modal(kMsgModalBegin));
        EXPECT_EQ(1, Modal(kMsgModalEnd)) << "hiding a hidden dialog tells nothing";
    }
    mainPanel.ClearLog();
    // Both dialogs are hidden by now and still announce their end when destroyed. The log is not
    // cleared between the two, so the count goes from 1 to 2, the second only once messages are
    // pumped.
    kvn.reset();
    EXPECT_EQ(1, Modal(kMsgModalEnd)) << "CKvnProgressDlg sends the end as it goes";
    progress.reset();
    EXPECT_EQ(1, Modal(kMsgModalEnd)) << "CProgressDlg posts it";
    ASSERT_TRUE(PumpUntil([&] { return Modal(kMsgModalEnd) == 2; }));
}

TEST_F(ProgressDlgTest, OnlyAClickOnTheDrawnCancelCancelsAndOnlyOnce) {
    auto dialog = MakeProgress();
    dialog->Show(SW_SHOW);
    CRect client;
    dialog->GetClientRect(&client);
    EXPECT_EQ(190, client.Height()) << "the two-bar layout";
    mainPanel.ClearLog();

    const struct {
        const char* what;
        CPoint down, up;
    } misses[] = {
        {"pressed on it, released beside it", kOnCancel, kBesideCancel},
        {"pressed beside it, released on it", kBesideCancel, kOnCancel},
        {"beside it", kBesideCancel, kBesideCancel},
    };
    // The misses share one dialog, so a press remembered from one case could show up as a false
    // cancel in the next.
    for (const auto& c : misses) {
        SCOPED_TRACE(c.what);
        Click(*dialog, c.down, c.up);
        EXPECT_FALSE(dialog->m_bCancelled);
        // This count pumps the queue first, so it has to come before the check of the main panel,
        // which only reads what has already arrived.
        EXPECT_EQ(0, OwnerCount(WM_PROGRESS_CANCEL));
        EXPECT_EQ(0, Modal(kMsgModalEnd));
        EXPECT_TRUE(dialog->IsWindowVisible());
    }

    Click(*dialog, kOnCancel, kOnCancel);
    EXPECT_TRUE(dialog->m_bCancelled);
    EXPECT_EQ(1, OwnerCount(WM_PROGRESS_CANCEL));
    // Exactly one end, although hiding the dialog is itself something that announces one:
    // cancelling must not announce it twice.
    EXPECT_EQ(1, Modal(kMsgModalEnd));
    EXPECT_FALSE(dialog->IsWindowVisible()) << "the dialog goes; the object stays";
    EXPECT_TRUE(::IsWindow(*dialog));
    EXPECT_NE(dialog->GetSafeHwnd(), ::GetCapture());
    for (const TestWindow::Received& r : owner.Log()) {
        if (r.message != WM_PROGRESS_CANCEL) continue;
        EXPECT_EQ(0u, r.wParam);
        EXPECT_EQ(0, r.lParam);
    }
}

TEST_F(ProgressDlgTest, EscCancelsOnlyWhileTheCancelButtonIsShown) {
    {
        SCOPED_TRACE("Cancel hidden: neither clicks nor Esc nor the close command end it");
        auto dialog = MakeProgress();
        dialog->EnableCancel(FALSE);
        dialog->Show(SW_SHOW);
        mainPanel.ClearLog();
        Click(*dialog, kOnCancel, kOnCancel);
        Key(*dialog, VK_ESCAPE);
        // Tries the close command by itself, since it reaches the dialog by another route than the
        // key does.
        dialog->SendMessage(WM_CLOSE);
        EXPECT_FALSE(dialog->m_bCancelled);
        EXPECT_TRUE(dialog->IsWindowVisible());
        EXPECT_EQ(0, OwnerCount(WM_PROGRESS_CANCEL));
        EXPECT_EQ(0, Modal(kMsgModalEnd));
    }
    {
        SCOPED_TRACE("Cancel shown: Esc cancels");
        auto dialog = MakeProgress();
        dialog->Show(SW_SHOW);
        PumpMessages();   // the end the first dialog posted as it went
        // Clearing has to follow the pumping. An end still in the queue would be delivered by the
        // later owner count and make two ends where one is expected.
        mainPanel.ClearLog();
        owner.ClearLog();
        EXPECT_TRUE(Key(*dialog, VK_ESCAPE));
        EXPECT_TRUE(dialog->m_bCancelled);
        EXPECT_FALSE(dialog->IsWindowVisible());
        EXPECT_EQ(1, OwnerCount(WM_PROGRESS_CANCEL));
        EXPECT_EQ(1, Modal(kMsgModalEnd));
    }
}

TEST_F(ProgressDlgTest, ShowBarTakesTheCompactLayoutWithCancelAtItsFoot) {
    auto dialog = MakeProgress();
    dialog->ShowBar(TRUE, SW_SHOW);
    dialog->Show(SW_SHOW);
    CRect window, client;
    dialog->GetWindowRect(&window);
    dialog->GetClientRect(&client);
    EXPECT_EQ(460, window.Width());
    EXPECT_EQ(140, window.Height()) << "the outer size, whichever bar was shown";
    // The button keeps 4 pixels above the client's bottom: its old place is empty now.
    const CPoint cancel(380, client.bottom - 4 - 13);
    Click(*dialog, kOnCancel, kOnCancel);
    EXPECT_FALSE(dialog->m_bCancelled) << "nothing at the old place";
    Click(*dialog, cancel, cancel);
    EXPECT_TRUE(dialog->m_bCancelled);
}

TEST_F(ProgressDlgTest, NothingEndsTheOneBarDialog) {
    auto dialog = MakeKvn();
    dialog->Show(SW_SHOW);
    CRect window;
    dialog->GetWindowRect(&window);
    EXPECT_EQ(460, window.Width());
    EXPECT_EQ(130, window.Height());
    mainPanel.ClearLog();
    EXPECT_TRUE(Key(*dialog, VK_ESCAPE)) << "swallowed";
    EXPECT_TRUE(Key(*dialog, VK_RETURN)) << "swallowed";
    // Sends the commands themselves, since the keys above were stopped before they could turn into
    // any.
    for (WPARAM command : {IDCANCEL, IDOK}) dialog->SendMessage(WM_COMMAND, command);
    dialog->SendMessage(WM_CLOSE);
    PumpMessages();
    EXPECT_TRUE(dialog->IsWindowVisible());
    EXPECT_EQ(0, Modal(kMsgModalEnd));
}

TEST_F(ProgressDlgTest, WithoutASkinTheDialogsStillFollowTheirOwners) {
    // The InterOp names a folder that is not there, and none lies above the program.
    ASSERT_TRUE(rf::test::WriteUtf16(m_scratch / L"noskin.ini",
                                     L"\xFEFF[InterOp]\nSkinFolder=" + (m_scratch / L"missing\\") + L"\n"));
    CInterOpFile noSkin((m_scratch / L"noskin.ini").c_str());
    g_pInterOpFile = &noSkin;
    // Guards the premise: if a skin folder were found after all, the rest would pass without
    // testing anything.
    ASSERT_TRUE(GetProgressSkinFolder().IsEmpty());

    auto progress = MakeProgress();
    CRect window;
    progress->GetWindowRect(&window);
    EXPECT_EQ(460, window.Width()) << "sized before the skin is needed";
    progress->Show(SW_SHOW);
    progress->SetText(L"Importing", FALSE);
    progress->SetPos(40, FALSE);
    progress->SetPos(10, FALSE);   // down: the bar tells its parent
    progress->ShowBar(FALSE, SW_SHOW);
    progress->RedrawWindow();
    Click(*progress, kOnCancel, kOnCancel);
    EXPECT_FALSE(progress->m_bCancelled) << "no drawn Cancel to hit";

    auto kvn = MakeKvn();
    kvn->Show(SW_SHOW);
    // The new position is returned even though there is no bar window to hold it.
    EXPECT_EQ(40, kvn->SetPos(40));
    EXPECT_EQ(10, kvn->SetPos(10)) << "a bar without a window";
    kvn->RedrawWindow();
    PumpMessages();
    EXPECT_TRUE(progress->IsWindowVisible());
    EXPECT_TRUE(kvn->IsWindowVisible());
    // The file object is local to this test, so the global pointer goes back to the fixture's
    // before that object is destroyed.
    g_pInterOpFile = m_interOp.get();
}

TEST_F(ProgressDlgTest, AChangedValueRepaintsAndAnEqualOneDoesNot) {
    auto kvn = MakeKvn();
    kvn->Show(SW_SHOW);
    ::ValidateRect(*kvn, nullptr);
    // The update region was emptied just before, so whatever it holds afterwards comes from this
    // call.
    EXPECT_EQ(0, kvn->SetPos(0));
    EXPECT_TRUE(::GetUpdateRect(*kvn, nullptr, FALSE)) << "the first position always repaints";
    ::ValidateRect(*kvn, nullptr);
    kvn->SetPos(0);
    EXPECT_FALSE(::GetUpdateRect(*kvn, nullptr, FALSE));

    // CProgressDlg repaints at once: the update region is empty again when the call returns, so
    // the paints are counted instead.
    auto progress = MakeProgress();
    progress->Show(SW_SHOW);
    // Drains the paints caused by showing the dialog before counting starts.
    PumpMessages();
    PaintCounter paints(*progress);
    ASSERT_TRUE(paints.ok());
    const struct {
        const char* what;
        std::function<void()> change;
        // The cases build on each other: "the same position" needs the 50 set before it, and the
        // second bar still repaints at 50 because it keeps its own value. The last clears a text
        // that was never set, so nothing changes.
        int paints;
    } cases[] = {
        {"a new position", [&] { progress->SetPos(50, FALSE); }, 1},
        {"the same position", [&] { progress->SetPos(50, FALSE); }, 0},
        {"the second bar", [&] { progress->SetPos(50, TRUE); }, 1},
        {"a new text", [&] { progress->SetText(L"Importing clip 1 of 3", FALSE); }, 1},
        {"the same text", [&] { progress->SetText(L"Importing clip 1 of 3", FALSE); }, 0},
        {"no text", [&] { progress->SetText(nullptr, TRUE); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        paints.Take();
        c.change();
        EXPECT_EQ(c.paints, paints.Take());
    }
}

}  // namespace
