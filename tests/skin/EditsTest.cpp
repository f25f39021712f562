// The skinned edit and its windowless holder on a hidden parent, driven with sent key and focus
// messages: the focus itself belongs to whichever window is active on the display, so the tests
// send the focus loss the edit would get rather than move the real focus.
#include "skin/NoEdit.h"
#include "skin/PvEdit.h"

#include "tests/skin/ControlHost.h"
#include "tests/skin/Pixels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using rf::test::Canvas;
using rf::test::ControlHost;

constexpr UINT kEditId = 31;

// SendMessage returns after the edit has handled the character, so the text is complete when Type
// returns and no message loop is needed.
void Type(CWnd& edit, const wchar_t* text) {
    for (const wchar_t* p = text; *p; ++p) edit.SendMessage(WM_CHAR, *p, 1);
}
void Key(CWnd& edit, UINT key) { edit.SendMessage(WM_KEYDOWN, key, 1); }
void LoseFocus(CWnd& edit) { edit.SendMessage(WM_KILLFOCUS, 0, 0); }

TEST(SkinEdits, EachWayOfLeavingTheEditCommitsExactlyOnce) {
    ControlHost host;
    CPvEdit edit;
    ASSERT_TRUE(edit.Create(CRect(10, 10, 200, 32), &host, kEditId));
    // The whole style is compared, so one bit added or lost fails the test.
    EXPECT_EQ(static_cast<DWORD>(0x56001080), edit.GetStyle());

    Type(edit, L"abc");
    EXPECT_TRUE(host.commits.empty()) << "typing commits nothing";
    Key(edit, VK_RETURN);
    ASSERT_EQ(1u, host.commits.size());
    EXPECT_EQ(L"abc", host.commits[0].text);
    EXPECT_EQ(static_cast<LPARAM>(kEditId), host.commits[0].id);
    // In real use the parent takes the focus away while it handles Enter, and this loss must not
    // count as a second commit.
    LoseFocus(edit);
    EXPECT_EQ(1u, host.commits.size()) << "the focus loss right after Enter sends nothing";

    // The next editing, ended by a click elsewhere.
    Type(edit, L"d");
    // Typing after a commit starts a new editing, so this loss commits again. The text still holds
    // the earlier "abc", hence "abcd".
    LoseFocus(edit);
    ASSERT_EQ(2u, host.commits.size());
    EXPECT_EQ(L"abcd", host.commits[1].text);
    LoseFocus(edit);
    EXPECT_EQ(3u, host.commits.size()) << "the flag stays set: every later focus loss commits";

    // Escape sends the text as it is now, not the text the edit was shown with.
    host.ClearLog();
    edit.SetWindowText(L"shown");
    // Selecting everything first makes the typed text replace "shown" instead of being added to
    // it.
    edit.SetSel(0, -1);
    Type(edit, L"typed");
    Key(edit, VK_ESCAPE);
    LoseFocus(edit);
    ASSERT_EQ(1u, host.commits.size());
    EXPECT_EQ(L"typed", host.commits[0].text);
}

// The parent usually hides or destroys the edit while it handles the commit.
TEST(SkinEdits, ParentThatDestroysTheEditDuringTheCommitGetsOneCommit) {
    struct Destroyer : ControlHost {
        CPvEdit* edit = nullptr;
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
            // The base class runs first so that the commit is recorded while the edit and its text
            // still exist. The edit is then destroyed inside its own key handling, which must not
            // touch the window or commit again afterwards.
            const LRESULT result = ControlHost::WindowProc(message, wParam, lParam);
            if (message == WM_EDIT_COMMIT && edit) edit->DestroyWindow();
            return result;
        }
    } host;
    CPvEdit edit;
    ASSERT_TRUE(edit.Create(CRect(0, 0, 100, 20), &host, kEditId));
    // Set only after Create, because WindowProc destroys the edit only once this pointer is there.
    host.edit = &edit;
    Type(edit, L"x");
    Key(edit, VK_RETURN);
    EXPECT_EQ(nullptr, edit.GetSafeHwnd());
    ASSERT_EQ(1u, host.commits.size());
    EXPECT_EQ(L"x", host.commits[0].text);
}

// The commit buffer holds 260 characters with the terminator, whatever the holder allows.
TEST(SkinEdits, TextAtAHolderLimitOf260CommitsItsFirst259Characters) {
    ControlHost host;
    CNoEdit holder;
    ASSERT_TRUE(holder.Create(CRect(0, 0, 300, 24), &host, kEditId));
    holder.SetLimitText(260);
    std::wstring text;
    // The letters cycle through the alphabet, so a text cut or shifted at the wrong place differs
    // from the expected one.
    for (int i = 0; i < 260; ++i) text += static_cast<wchar_t>(L'a' + i % 26);
    holder.SetWindowText(text.c_str());
    CWnd* edit = host.GetDlgItem(kEditId);
    ASSERT_NE(nullptr, edit);
    // Shows that the edit itself holds all 260 characters, so the shortening below can only come
    // from the commit.
    ASSERT_EQ(260, edit->GetWindowTextLength());
    Key(*edit, VK_RETURN);
    ASSERT_EQ(1u, host.commits.size());
    EXPECT_TRUE(host.commits[0].terminated);
    // 259 characters and the terminator fill the buffer of 260.
    EXPECT_EQ(text.substr(0, 259), host.commits[0].text);
}

TEST(SkinEdits, CreateFailsWithoutAParentAndMakesNoBrush) {
    CPvEdit edit;
    EXPECT_FALSE(edit.Create(CRect(0, 0, 10, 10), nullptr, kEditId));
    EXPECT_EQ(nullptr, edit.CtlColor(nullptr, CTLCOLOR_EDIT));
    CNoEdit holder;
    EXPECT_FALSE(holder.Create(CRect(0, 0, 10, 10), nullptr, kEditId));
    Canvas canvas(12, 12, std::vector<DWORD>(144, 0x00123456));
    holder.Draw(CDC::FromHandle(canvas.dc()));
    // Canvas pixels read as 0xRRGGBB while a COLORREF holds red in its low byte, so this is
    // RGB(0x22, 0x24, 0x2A).
    EXPECT_EQ(0x22242Au, canvas.At(0, 0) & 0xFFFFFF) << "the rectangle is kept and filled, with no frame";
}

// The colours come through the parent's reflected WM_CTLCOLOREDIT.
COLORREF BrushColour(HBRUSH brush) {
    LOGBRUSH info = {};
    // GetObject returns the number of bytes it filled in, and 0 for a handle that is no object; a
    // missing brush therefore gives CLR_INVALID instead of a colour.
    return ::GetObjectW(brush, sizeof(info), &info) == sizeof(info) ? info.lbColor : CLR_INVALID;
}

TEST(SkinEdits, HolderPlacesTheEditInsideItsFrameAndPaintsTheFrame) {
    ControlHost host;
    CNoEdit holder;
    holder.SetFrameColor(RGB(0x10, 0x80, 0xF0));
    const CRect rect(20, 10, 120, 34);
    ASSERT_TRUE(holder.Create(rect, &host, kEditId));
    CWnd* edit = host.GetDlgItem(kEditId);
    ASSERT_NE(nullptr, edit);
    CRect placed;
    edit->GetWindowRect(&placed);
    host.ScreenToClient(&placed);
    // The frame takes one pixel on each side: 20..120 by 10..34 leaves 21..119 by 11..33 for the
    // edit.
    EXPECT_EQ(CRect(21, 11, 119, 33), placed);

    rf::test::Canvas dc(140, 50, {});
    // The message goes to the parent, as Windows sends it; MFC reflects it to the edit, whose
    // brush comes back as the result.
    const HBRUSH brush = reinterpret_cast<HBRUSH>(
        host.SendMessage(WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc.dc()), reinterpret_cast<LPARAM>(edit->m_hWnd)));
    EXPECT_EQ(RGB(0x22, 0x24, 0x2A), BrushColour(brush));
    EXPECT_EQ(RGB(0xFF, 0xFF, 0xFF), ::GetTextColor(dc.dc()));
    EXPECT_EQ(RGB(0x22, 0x24, 0x2A), ::GetBkColor(dc.dc()));
    EXPECT_EQ(TRANSPARENT, ::GetBkMode(dc.dc()));

    // A fill colour set after Create shows in the holder at once, not in the edit's brush.
    holder.SetBkColor(RGB(0x40, 0x10, 0x10));
    holder.Draw(CDC::FromHandle(dc.dc()));
    EXPECT_EQ(0x1080F0u, dc.At(20, 10) & 0xFFFFFF) << "frame corner";
    // Right 120 and bottom 34 are exclusive, so (119, 33) is the last pixel of the frame.
    EXPECT_EQ(0x1080F0u, dc.At(119, 33) & 0xFFFFFF) << "frame corner";
    EXPECT_EQ(0x401010u, dc.At(21, 11) & 0xFFFFFF) << "fill inside the frame";
    EXPECT_EQ(0u, dc.At(19, 10) & 0xFFFFFF) << "nothing outside";
    const HBRUSH after = reinterpret_cast<HBRUSH>(
        host.SendMessage(WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc.dc()), reinterpret_cast<LPARAM>(edit->m_hWnd)));
    // The edit keeps the colour it had at Create, although the holder already fills with the new
    // one.
    EXPECT_EQ(RGB(0x22, 0x24, 0x2A), BrushColour(after));

    holder.MoveWindow(CRect(0, 0, 50, 20));
    edit->GetWindowRect(&placed);
    host.ScreenToClient(&placed);
    EXPECT_EQ(CRect(1, 1, 49, 19), placed);
    EXPECT_EQ(CRect(0, 0, 50, 20), holder.GetRect());
}

TEST(SkinEdits, HolderShowSelectsAllAndHideHides) {
    ControlHost host;
    CNoEdit holder;
    ASSERT_TRUE(holder.Create(CRect(0, 0, 100, 22), &host, kEditId));
    auto* edit = static_cast<CEdit*>(host.GetDlgItem(kEditId));
    holder.Show(FALSE);
    EXPECT_FALSE(holder.IsVisible());
    // The style bit is read because IsWindowVisible would be false for any child of this hidden
    // host.
    EXPECT_FALSE(edit->GetStyle() & WS_VISIBLE);
    rf::test::Canvas dc(100, 22, std::vector<DWORD>(2200, 0x00123456));
    holder.Draw(CDC::FromHandle(dc.dc()));
    EXPECT_EQ(0x00123456u, dc.At(0, 0)) << "a hidden holder draws nothing";

    holder.SetWindowText(L"Title 1");
    holder.Show(TRUE);
    EXPECT_TRUE(holder.IsVisible());
    EXPECT_TRUE(edit->GetStyle() & WS_VISIBLE);
    int start = -1, end = -1;
    edit->GetSel(start, end);
    EXPECT_EQ(0, start);
    // "Title 1" has 7 characters, so 0 to 7 is the whole text.
    EXPECT_EQ(7, end);
}

}  // namespace
