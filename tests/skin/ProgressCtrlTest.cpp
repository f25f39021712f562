// The skinned progress bar: its notice to the parent, its two ways of painting, and where it
// takes its default images from (a copy of this program in a scratch tree, as the bar looks
// beside the running program).
#include "skin/PvProgressCtrl.h"

#include "core/InterOpFile.h"
#include "platform/base/Unique.h"
#include "tests/skin/ControlHost.h"
#include "tests/skin/Pixels.h"
#include "tests/support/GdiplusFixture.h"
#include "tests/support/Scratch.h"
#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>

#include <shlwapi.h>

#include <string>
#include <vector>

namespace {

using rf::test::Canvas;
using rf::test::ControlHost;
using rf::test::ScratchFolder;

constexpr COLORREF kBack = RGB(0x30, 0x30, 0x60);
constexpr COLORREF kUnit = RGB(0x40, 0xB0, 0x40);
// Differs from both bar colours, so a pixel the bar never drew shows up as '.' in Row.
constexpr DWORD kUntouched = 0x00123456;
// Set only while the copied program is started; finding it tells a process that it is the copy.
const wchar_t kChildVariable[] = L"RF_PROGRESS_CHILD";

// The file names are appended directly, so folder must end in a backslash. The strips are 434 by
// 24, the size most of the bars here are created with.
bool WriteImages(const std::wstring& folder, COLORREF back, COLORREF unit) {
    return rf::test::WriteStrip(folder + L"progress_bg.png", 434, 24, {back}) &&
           rf::test::WriteStrip(folder + L"progress_unit.png", 434, 24, {unit});
}

// Passing FALSE leaves the erase alone, so asking does not change the state under test.
bool HasUpdate(HWND wnd) { return ::GetUpdateRect(wnd, nullptr, FALSE) != FALSE; }

// Which of the two colours each column of a row shows: 'b' background, 'u' unit, '.' neither.
std::string Row(const std::vector<DWORD>& pixels, int width, int y, int from, int to) {
    std::string row;
    for (int x = from; x < to; ++x) {
        // Alpha is masked off on both sides because GDI drawing does not reliably keep it.
        const DWORD p = pixels[static_cast<size_t>(y) * width + x] & 0xFFFFFF;
        row += p == (rf::test::Argb(kBack) & 0xFFFFFF) ? 'b' : p == (rf::test::Argb(kUnit) & 0xFFFFFF) ? 'u' : '.';
    }
    return row;
}
// The row a correct bar shows: Expect(217, 217) is 217 'u' followed by 217 'b'.
std::string Expect(int units, int backs) { return std::string(units, 'u') + std::string(backs, 'b'); }

class ProgressBar : public rf::test::GdiplusFixture {
protected:
    void SetUp() override {
        GdiplusFixture::SetUp();
        // A fatal failure here makes the framework skip the test body, so no test runs without its
        // images.
        ASSERT_TRUE(WriteImages(m_scratch.Path(), kBack, kUnit));
    }
    // The tests call this before Create, so the bar has both images by the time it looks for
    // defaults.
    void SetImages(CPvProgressCtrl& bar) {
        bar.SetImage(CPvProgressCtrl::kBackground, (m_scratch / L"progress_bg.png").c_str());
        bar.SetImage(CPvProgressCtrl::kUnit, (m_scratch / L"progress_unit.png").c_str());
    }
    ScratchFolder m_scratch;
};

TEST_F(ProgressBar, GoingDownNotifiesAndInvalidatesTheParentOnceGoingUpDoesNot) {
    // Shown (a hidden window keeps no update region) but off the screen, where no window of
    // another program on the display can invalidate it by moving over it.
    ControlHost host(true, 460, 60, -3000, -3000);
    CPvProgressCtrl bar;
    SetImages(bar);
    ASSERT_TRUE(bar.Create(CRect(10, 10, 444, 34), &host));
    EXPECT_EQ(static_cast<DWORD>(WS_CHILD | WS_VISIBLE), bar.GetStyle() & ~(WS_CLIPSIBLINGS));
    // Gives the first step a known start of 80; pumping then delivers what this call posted, and
    // the log is cleared so that it is not counted below.
    bar.SetPos(80);
    rf::test::PumpMessages();
    host.ClearLog();

    // Each step starts from the position the previous one left, so the order of the table matters.
    struct Step { const char* what; int pos; bool parentInvalid; bool barInvalid; int notices; };
    const Step steps[] = {
        {"80 to 10", 10, true, true, 1},
        {"10 again: nothing", 10, false, false, 0},
        {"10 to 80", 80, false, true, 0},
        {"80 to 79", 79, true, true, 1},
    };
    // Both windows are validated and the log is emptied first, so whatever is found afterwards
    // comes from this SetPos alone.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        ::ValidateRect(host, nullptr);
        ::ValidateRect(bar, nullptr);
        host.ClearLog();
        bar.SetPos(s.pos);
        EXPECT_EQ(s.parentInvalid, HasUpdate(host));
        EXPECT_EQ(s.barInvalid, HasUpdate(bar));
        // Checked before any messages are pumped: a sent notice would already be in the log, a
        // posted one is still in the queue.
        EXPECT_EQ(0, host.Count(WM_PROGRESS_POS_DOWN)) << "posted, not sent";
        ::UpdateWindow(host);
        EXPECT_EQ(s.parentInvalid ? 1 : 0, host.Count(WM_ERASEBKGND)) << "invalidated with erasing";
        // Only now is the queue emptied, which lets the posted notice reach the host.
        rf::test::PumpMessages();
        EXPECT_EQ(s.notices, host.Count(WM_PROGRESS_POS_DOWN));
    }
}

// At 50 percent of a 434-pixel bar the unit image covers the left 217 pixels, in the window and
// when the bar is drawn into another DC.
TEST_F(ProgressBar, UnitImageIsCroppedToThePosition) {
    ControlHost host(true, 460, 60);
    CPvProgressCtrl bar;
    SetImages(bar);
    ASSERT_TRUE(bar.Create(CRect(0, 0, 434, 24), &host));

    // The unit width is the bar width times the position over 100, rounded down: 434 * 33 / 100 =
    // 143.22 gives 143. Positions 0 and 100 check that one image can fill the whole bar.
    const struct { int pos; int units; } cases[] = {{50, 217}, {0, 0}, {100, 434}, {33, 143}};
    for (const auto& c : cases) {
        SCOPED_TRACE("position " + std::to_string(c.pos));
        bar.SetPos(c.pos);

        // Larger than the bar on every side: drawn at (10, 8), the bar covers columns 10 to 443
        // and rows 8 to 31, which leaves a margin that must stay untouched.
        Canvas other(460, 40, std::vector<DWORD>(460 * 40, kUntouched));
        bar.Draw(CDC::FromHandle(other.dc()), CPoint(10, 8));
        const std::vector<DWORD> drawn = other.Pixels();
        // Rows 8 and 31 are the first and last of the bar, so a height that is off by one shows up
        // here.
        EXPECT_EQ(Expect(c.units, 434 - c.units), Row(drawn, 460, 8, 10, 444));
        EXPECT_EQ(Expect(c.units, 434 - c.units), Row(drawn, 460, 31, 10, 444));
        EXPECT_EQ("..", Row(drawn, 460, 20, 8, 10) ) << "nothing left of the origin";
        EXPECT_EQ(rf::test::Hex(kUntouched), rf::test::Hex(other.At(444, 20))) << "nothing right of the bar";
        EXPECT_EQ(rf::test::Hex(kUntouched), rf::test::Hex(other.At(20, 32))) << "nothing below the bar";

        // The window's own painting, read back through its DC.
        bar.UpdateWindow();
        // The empty list does not match the size, so nothing is copied in and the pixels come from
        // the BitBlt.
        Canvas screen(434, 24, {});
        HDC dc = ::GetDC(bar);
        ::BitBlt(screen.dc(), 0, 0, 434, 24, dc, 0, 0, SRCCOPY);
        ::ReleaseDC(bar, dc);
        EXPECT_EQ(Expect(c.units, 434 - c.units), Row(screen.Pixels(), 434, 12, 0, 434));
    }
}

TEST_F(ProgressBar, ImagesSetBeforeCreateWinAndCreateSucceedsWithoutASkinFolder) {
    ControlHost host;
    CPvProgressCtrl bar;
    // Only the unit image is set under a valid kind, and Create is still expected to succeed.
    bar.SetImage(CPvProgressCtrl::kUnit, (m_scratch / L"progress_unit.png").c_str());
    bar.SetImage(2, (m_scratch / L"progress_bg.png").c_str());
    ASSERT_TRUE(bar.Create(CRect(0, 0, 434, 24), &host));
    bar.SetPos(50);
    Canvas other(434, 24, std::vector<DWORD>(434 * 24, kUntouched));
    bar.Draw(CDC::FromHandle(other.dc()), CPoint(0, 0));
    // The unit image is still cropped at half the width, and the right half keeps the canvas
    // colour.
    EXPECT_EQ(Expect(217, 0) + std::string(217, '.'), Row(other.Pixels(), 434, 5, 0, 434))
        << "no background: kind 2 is no image and the default was not loaded";

    CPvProgressCtrl orphan;
    // With both images in place, the missing parent is the reason left for Create to fail.
    SetImages(orphan);
    EXPECT_FALSE(orphan.Create(CRect(0, 0, 10, 10), nullptr)) << "a child needs a parent";
}

// --- the skin folder, in a copy of this program at <scratch>\top\bin\ ------------------------

std::wstring ProgramPath() {
    wchar_t path[MAX_PATH];
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

class InterOpReader {
public:
    // Publishes a pointer to its own member, so the global is valid only while this object lives.
    // Use one at a time, since the first to be destroyed clears the pointer for both.
    explicit InterOpReader(const std::wstring& path) : m_reader(path.c_str()) { g_pInterOpFile = &m_reader; }
    ~InterOpReader() { g_pInterOpFile = nullptr; }

private:
    CInterOpFile m_reader;
};

// 'b' or 'u' where the bar at 50 percent draws its images, '.' where it draws nothing.
std::string Painted(CPvProgressCtrl& bar) {
    // At 50 percent the unit image covers columns 0 to 216 and the background 217 to 433, so the
    // first and last columns identify the two images. Normal colours give "ub", swapped ones "bu".
    bar.SetPos(50);
    Canvas other(434, 24, std::vector<DWORD>(434 * 24, kUntouched));
    bar.Draw(CDC::FromHandle(other.dc()), CPoint(0, 0));
    const std::string row = Row(other.Pixels(), 434, 12, 0, 434);
    return std::string(1, row[0]) + row[433];
}

// The blocks build on each other: folders made for one stay in place for the next, so they cannot
// be reordered freely. top must end in a backslash.
void WalkTheSkinFolders(const std::wstring& top) {
    // Started here because the calling test does not use the GDI+ fixture; declared first so that
    // it outlives the bars.
    rf::test::GdiplusSession gdiplus;
    ASSERT_TRUE(gdiplus.ok());
    ControlHost host;
    const std::wstring beside = top + L"bin\\Skinpack\\", above = top + L"Skinpack\\";
    ASSERT_TRUE(::CreateDirectoryW(beside.c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW((beside + L"Common").c_str(), nullptr));
    // These images stay for the rest of the walk. If a later bar picked them up, it would show
    // "ub" where "bu" is expected.
    ASSERT_TRUE(WriteImages(beside + L"Common\\", kBack, kUnit));
    {
        SCOPED_TRACE("only beside the program: FALSE, and the bar exists blank");
        CPvProgressCtrl bar;
        EXPECT_FALSE(bar.Create(CRect(0, 0, 434, 24), &host));
        EXPECT_TRUE(::IsWindow(bar.GetSafeHwnd()));
        EXPECT_EQ("..", Painted(bar));
    }
    ASSERT_TRUE(::CreateDirectoryW(above.c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW((above + L"Common").c_str(), nullptr));
    ASSERT_TRUE(WriteImages(above + L"Common\\", kUnit, kBack));   // swapped, to tell them apart
    {
        SCOPED_TRACE("one level above the program");
        CPvProgressCtrl bar;
        EXPECT_TRUE(bar.Create(CRect(0, 0, 434, 24), &host));
        EXPECT_EQ("bu", Painted(bar)) << "unit (drawn in the background colour) left, background right";
    }
    ScratchFolder other;
    ASSERT_TRUE(::CreateDirectoryW((other / L"Common").c_str(), nullptr));
    // Colours in normal order again, so "ub" below can be told from the "bu" of the folder above
    // the program.
    ASSERT_TRUE(WriteImages(other / L"Common\\", kBack, kUnit));
    const std::wstring interOp = other / L"interop.ini";
    {
        SCOPED_TRACE("the InterOp folder comes first");
        ASSERT_TRUE(rf::test::WriteUtf16(interOp, L"SkinFolder=" + other.Path() + L"\n"));
        // Declared before the bar, so the global pointer stays set for the bar's whole life.
        InterOpReader reader(interOp);
        CPvProgressCtrl bar;
        EXPECT_TRUE(bar.Create(CRect(0, 0, 434, 24), &host));
        EXPECT_EQ("ub", Painted(bar));
    }
    {
        SCOPED_TRACE("an InterOp folder that does not exist falls back to the one above");
        // Names a subfolder "gone" that the test never creates.
        ASSERT_TRUE(rf::test::WriteUtf16(interOp, L"SkinFolder=" + other.Path() + L"gone\\\n"));
        InterOpReader reader(interOp);
        CPvProgressCtrl bar;
        EXPECT_TRUE(bar.Create(CRect(0, 0, 434, 24), &host));
        EXPECT_EQ("bu", Painted(bar));
    }
    {
        SCOPED_TRACE("a missing image file leaves that image empty");
        // Comes last because it damages the folder that the earlier blocks rely on. With no reader
        // alive, the bar uses the folder above, whose unit image has the background colour, hence
        // "b.".
        ASSERT_TRUE(::DeleteFileW((above + L"Common\\progress_bg.png").c_str()));
        CPvProgressCtrl bar;
        EXPECT_TRUE(bar.Create(CRect(0, 0, 434, 24), &host));
        EXPECT_EQ("b.", Painted(bar));
    }
}

// Runs in two processes: the first copies the program into a scratch tree and starts it with a
// filter for this test, and the copy finds the variable set and does the real checks.
TEST(ProgressBarSkinFolder, InterOpFolderElseSkinpackAboveTheProgramOnly) {
    wchar_t child[8];
    if (::GetEnvironmentVariableW(kChildVariable, child, 8) > 0) {
        std::wstring top = ProgramPath();
        // Drops the file name, then the bin folder: ...\top\bin\x.exe becomes ...\top.
        for (int i = 0; i < 2; ++i) top.resize(top.find_last_of(L'\\'));
        WalkTheSkinFolders(top + L"\\");
        // Without this return the copy would go on to copy and start itself again.
        return;
    }
    ScratchFolder scratch;
    const std::wstring bin = scratch / L"top\\bin\\";
    // CreateDirectoryW makes one level at a time, so top has to exist before bin.
    ASSERT_TRUE(::CreateDirectoryW((scratch / L"top").c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW(bin.c_str(), nullptr));
    const std::wstring copy = bin + L"skincontrols_tests.exe";
    ASSERT_TRUE(::CopyFileW(ProgramPath().c_str(), copy.c_str(), FALSE));
    // The quotes keep a path with spaces in one piece.
    std::wstring command = L"\"" + copy + L"\" --gtest_filter=ProgressBarSkinFolder.*";
    ::SetEnvironmentVariableW(kChildVariable, L"1");
    STARTUPINFOW si = {sizeof(si)};
    PROCESS_INFORMATION pi = {};
    // CreateProcessW may write to the command line, so it gets the string's own buffer. The null
    // environment passes on this process's variables, including the one just set.
    const BOOL started = ::CreateProcessW(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, bin.c_str(), &si, &pi);
    ::SetEnvironmentVariableW(kChildVariable, nullptr);
    // Checked only after the variable is removed, so a failed start does not leave this process
    // marked as the copy.
    ASSERT_TRUE(started);
    // Both handles get owners at once, so the early exit below closes them too.
    rf::UniqueHandle process(pi.hProcess);
    rf::UniqueHandle thread(pi.hThread);
    // Waits at most two minutes, so a copy that hangs fails the test instead of blocking the run.
    if (::WaitForSingleObject(pi.hProcess, 120000) != WAIT_OBJECT_0) {
        ::TerminateProcess(pi.hProcess, 1);
        FAIL() << "the copy did not finish";
    }
    // Starts as a failure, so the test does not pass if the exit code cannot be read.
    DWORD code = 1;
    ::GetExitCodeProcess(pi.hProcess, &code);
    EXPECT_EQ(0u, code) << "the copy's failures are printed above";
}

}  // namespace
