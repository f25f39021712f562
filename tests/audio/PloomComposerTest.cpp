// The composer room against the agent stand-in (a copy in "FWT32Agent" beside this program) with
// scripted libraries: the tiles it lists, their pictures and tips, the notices to its owner, the
// context menu (from ComposerMenu.dll, put in front of the resource chain), and the requests it
// passes on, read from the agent's call log. The room's layout is the shipped "virtual_room.xml";
// its owner's layout is the test's "composer_room_test.xml" (Skinpack\ beside the program).
#include "audio/PloomComposer.h"

#include "audio/SmartSoundHelper.h"
#include "core/InterOpFile.h"
#include "core/LangStringTable.h"
#include "platform/base/Unique.h"
#include "platform/skinplan/Skinplan.h"
#include "res/resource.h"
#include "skin/BitmapUtils.h"
#include "tests/audio/SongListFixture.h"
#include "tests/skin/SkinScreen.h"
#include "tests/support/GdiplusFixture.h"
#include "tests/support/LangFiles.h"
#include "tests/support/Scratch.h"
#include "tests/support/Skinpack.h"
#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using rf::test::Hex;
using rf::test::Near;
using rf::test::PixelOf;
using rf::test::PumpMessages;
using rf::test::ShippedSkin;
using Lines = std::vector<std::string>;

// Deliberately not the ID that the notices carry: the room reports CPloomComposer::kListId in
// wParam, and a mix-up with the window's own ID would show in the tests.
constexpr UINT kWindowId = 1451;
constexpr SIZE kTileBox = {120, 96};
constexpr SIZE kRowBox = {200, 24};
// The thumbnail's place within a tile, 96 x 72 pixels. The pixel tests use its top left corner to
// turn tile coordinates into thumbnail coordinates.
constexpr RECT kPoster = {12, 8, 108, 80};
// Three clearly different faces, so one pixel outside the poster is enough to tell which state a
// tile was drawn in.
constexpr COLORREF kNormalFace = RGB(0x20, 0x22, 0x28);
constexpr COLORREF kHoverFace = RGB(0x44, 0x4B, 0x58);
constexpr COLORREF kSelectedFace = RGB(0x3F, 0x6F, 0x98);
constexpr DWORD kAgentWaitMs = 20000;

std::string Narrow(const std::wstring& text) {
    std::string out;
    // Keeps only the low byte of each character, so the result is right for ASCII paths, keys and
    // names and wrong for anything above 255.
    for (wchar_t ch : text) out.push_back(static_cast<char>(ch));
    return out;
}

std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH];
    const DWORD n = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, n);
    // Cuts after the last backslash and keeps it, so "C:\t\composer_tests.exe" becomes "C:\t\" and
    // callers can append a name directly.
    return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

std::wstring AgentCopy() { return ProgramFolder() + L"FWT32Agent\\FWT32Agent.exe"; }
HWND FindAgent() { return ::FindWindowW(kSmartSoundAgentClass, kSmartSoundAgentTitle); }

// The agent is another process: nothing tells this thread when it is ready, so this polls, capped.
bool WaitFor(const std::function<bool()>& done) {
    const ULONGLONG until = ::GetTickCount64() + kAgentWaitMs;
    // The condition is tested before the clock, so one that already holds returns at once. It is
    // called every 5 milliseconds or so and must therefore be cheap and repeatable.
    while (!done()) {
        if (::GetTickCount64() > until) return false;
        ::Sleep(5);
    }
    return true;
}

// 0xRRGGBB of a pixel read as 0xAARRGGBB (the alpha of a GDI-drawn section means nothing), and
// of a COLORREF.
DWORD Rgb(DWORD argb) { return argb & 0xFFFFFF; }
DWORD RgbOf(COLORREF colour) { return rf::test::Argb(colour) & 0xFFFFFF; }

// The owner of the room: notes the room's notices and commands; a hook may look at the room at
// the moment a notice arrives.
class CNoticeOwner : public CWnd {
public:
    struct Notice {
        UINT code;
        WPARAM wParam;
        LPARAM lParam;
    };

    BOOL Make() {
        // Neither this style nor SW_SHOWNOACTIVATE below takes the activation from the user's
        // window while the tests run. WS_CLIPCHILDREN keeps the owner from painting over the room
        // inside it.
        if (!CreateEx(WS_EX_NOACTIVATE, AfxRegisterWndClass(CS_DBLCLKS), L"composer owner", WS_POPUP | WS_CLIPCHILDREN,
                      40, 40, 440, 320, nullptr, nullptr))
            return FALSE;
        ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
        return TRUE;
    }

    std::vector<Notice> notices;
    // Runs inside the handling of the notice, after it was recorded and before the sender goes on.
    // This is how a test observes the order of the room's steps.
    std::function<void(UINT)> onNotice;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // Message numbers 2070 to 2099 are taken as notices and answered with 0; all others go to
        // the normal window procedure. A notice code outside this range would never appear in the
        // list.
        if (message >= 2070 && message < 2100) {
            notices.push_back({message, wParam, lParam});
            if (onNotice) onNotice(message);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// The room with its pictures counted per row.
class CCountingComposer : public CPloomComposer {
public:
    using CPloomComposer::CPloomComposer;
    HBITMAP CreateItemBitmap(int nRow) override {
        // Counted before the base class is called, so a request that yields no bitmap counts too.
        // A row not seen before starts at zero.
        ++pictures[nRow];
        return CPloomComposer::CreateItemBitmap(nRow);
    }
    std::map<int, int> pictures;
};

// The tracked context menu, read as soon as it shows and then ended.
struct MenuItemSeen {
    UINT id;
    UINT state;
};
struct MenuSeen {
    // Stays false when no menu appeared in time, which the tests take as "no menu"; an empty item
    // list alone would not say that.
    bool shown = false;
    std::vector<MenuItemSeen> items;
    // A GetTickCount64 value, not a duration. After it the timer callback ends a menu even if it
    // could not be read.
    ULONGLONG deadline = 0;
};
// A timer callback gets no context argument, so the result is passed through this global. It is
// set only while RightClick waits, and the callback must not run outside that time.
MenuSeen* g_menu = nullptr;

void CALLBACK ReadAndEndMenu(HWND, UINT, UINT_PTR, DWORD) {
    // "#32768" is the window class Windows uses for popup menus. A null result means that the menu
    // is not up yet, and the next tick tries again.
    const HWND popup = ::FindWindowW(L"#32768", nullptr);
    // MN_GETHMENU asks the popup's window for its menu handle, so the items and their states are
    // read from the menu really on screen.
    const HMENU menu = popup ? reinterpret_cast<HMENU>(::SendMessageW(popup, MN_GETHMENU, 0, 0)) : nullptr;
    if (menu && !g_menu->shown) {
        g_menu->shown = true;
        for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
            MENUITEMINFOW info = {sizeof(info)};
            info.fMask = MIIM_ID | MIIM_STATE | MIIM_FTYPE;
            ::GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info);
            // Separators are left out, as they have no command to look for.
            if (!(info.fType & MFT_SEPARATOR)) g_menu->items.push_back({info.wID, info.fState});
        }
    }
    // A tracked menu runs its own message loop and holds the test until it is closed. Ending it
    // after the deadline as well keeps an unreadable menu from blocking the run.
    if (g_menu->shown || ::GetTickCount64() > g_menu->deadline) ::EndMenu();
}

class ComposerRoomTest : public rf::test::GdiplusFixture {
protected:
    void SetUp() override {
        GdiplusFixture::SetUp();
        ASSERT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(AgentCopy().c_str())) << "no agent beside the program";
        // The agent is found by window class and title alone, so one left from elsewhere could be
        // taken for the test's own and would write to a different log.
        ASSERT_EQ(nullptr, FindAgent()) << "an agent is running already";
        ASSERT_FALSE(HasSmartSoundHelper());
        m_scenario = m_scratch / L"scenario.txt";
        m_log = m_scratch / L"calls.log";
        // The scenario file must exist, and the variable naming it must be set, before Agent()
        // starts the process: the child inherits the environment as it is at that moment.
        Script({});
        ::SetEnvironmentVariableW(L"RF_AGENT_SCENARIO", m_scenario.c_str());

        const std::wstring skin = ShippedSkin();
        m_help = std::make_unique<rf::test::HelpLayoutScope>(skin);
        ASSERT_TRUE(m_help->ok()) << "no shipped skin beside the program";
        ASSERT_TRUE(rf::test::WriteUtf16(m_scratch / L"InterOp.ini", L"SkinFolder=" + skin + L"\n"));
        m_interOp = std::make_unique<CInterOpFile>((m_scratch / L"InterOp.ini").c_str());
        // The code under test reaches this object and the language table through global pointers.
        // The fixture owns both objects and clears the pointers in TearDown before its members are
        // destroyed.
        g_pInterOpFile = m_interOp.get();
        UseLabels("Variation", "Style", "Title");

        // The style comes first because the room's layout is built against its view tag.
        m_style = std::make_unique<CSkinplan>(skin.c_str(), (skin + L"DefaultStyle.xml").c_str(), nullptr, nullptr);
        const RECT view = {0, 0, 420, 300};
        m_layout = std::make_unique<CSkinplan>(skin.c_str(), (skin + L"composer_room_test.xml").c_str(),
                                               m_style->GetViewTag(), &view);
        ASSERT_NE(nullptr, m_layout->GetViewTag());
        ASSERT_TRUE(m_owner.Make());
    }

    void TearDown() override {
        // The room is a child of the owner and was built with pointers to the style and the
        // layout, so it goes before all of them.
        m_room.reset();
        // TearDown also runs when an assertion in SetUp stopped early, so the window, the module,
        // the helper and the process are each checked before use.
        if (m_owner.GetSafeHwnd()) m_owner.DestroyWindow();
        PumpMessages();
        if (m_menuModule) {
            // The resource handle is taken back before the module is unloaded; otherwise MFC would
            // go on searching a module that is gone.
            AfxSetResourceHandle(nullptr);
            m_menuModule.reset();
        }
        if (HasSmartSoundHelper()) GetSmartSoundHelper()->ReleaseInstance();
        // The next test's SetUp insists that no agent is running, so this one has to wait for the
        // window to disappear.
        EXPECT_TRUE(WaitFor([] { return FindAgent() == nullptr; })) << "the agent did not quit";
        // A wait of zero only asks for the state: WAIT_TIMEOUT means that the process still runs,
        // and it is then ended so that it cannot outlive the test.
        if (m_agent && ::WaitForSingleObject(m_agent.get(), 0) == WAIT_TIMEOUT) ::TerminateProcess(m_agent.get(), 9);
        ::SetEnvironmentVariableW(L"RF_AGENT_SCENARIO", nullptr);
        g_pLangStringTable = nullptr;
        g_pInterOpFile = nullptr;
    }

    // The scenario: the call log, then the library and any other lines.
    void Script(const Lines& lines) {
        // Every script names the log again, because each call replaces the whole file, also while
        // the agent is already running.
        std::string text = "log=" + Narrow(m_log) + "\n";
        for (const std::string& line : lines) text += line + "\n";
        ASSERT_TRUE(rf::test::WriteBytes(m_scenario, text.data(), text.size()));
    }

    // The three tip labels, in a language table of their own.
    void UseLabels(const std::string& name, const std::string& style, const std::string& title) {
        // Each call gets its own folder, "lang1\", "lang2\" and so on, since CreateDirectoryW
        // fails for one that exists and a test may change the labels several times.
        const std::wstring folder = m_scratch / (L"lang" + std::to_wstring(++m_languages) + L"\\");
        ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr));
        ASSERT_TRUE(rf::test::WriteXml(folder + L"Reelforge.xml",
                                       "<content><IDS_PLOOMCOMPOSERLIB_NAME>" + name +
                                           "</IDS_PLOOMCOMPOSERLIB_NAME><IDS_PLOOMCOMPOSERLIB_STYLE>" + style +
                                           "</IDS_PLOOMCOMPOSERLIB_STYLE><IDS_PLOOMCOMPOSERLIB_TITLE>" + title +
                                           "</IDS_PLOOMCOMPOSERLIB_TITLE></content>"));
        m_texts = std::make_unique<CLangStringTable>(folder.c_str(), 0);
        // The assignment above has just freed the previous table, so the global pointer has to be
        // set anew each time.
        g_pLangStringTable = m_texts.get();
    }

    // Starts the agent as one already running, and the proxy that finds it; style 0 selected, as
    // the dialog does before it fills the room.
    SmartSoundHelper* Agent() {
        // One agent serves the whole test: further calls, such as those from a rebuilt room,
        // return the existing proxy and start no second process.
        if (HasSmartSoundHelper()) return GetSmartSoundHelper();
        // The path is quoted because it may contain spaces. It is held in a string of its own
        // because CreateProcessW may write to the command line buffer.
        std::wstring exe = AgentCopy(), command = L"\"" + exe + L"\"";
        STARTUPINFOW si = {sizeof(si)};
        PROCESS_INFORMATION pi = {};
        if (!::CreateProcessW(exe.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
            ADD_FAILURE() << "cannot start the agent";
            return nullptr;
        }
        // The process handle is kept so that TearDown can see whether the agent really ended; the
        // thread handle is not needed.
        m_agent.reset(pi.hProcess);
        ::CloseHandle(pi.hThread);
        const DWORD pid = pi.dwProcessId;
        const bool found = WaitFor([pid] {
            // Goes through all top-level windows with the agent's class and title, each search
            // starting after the last hit, and accepts only one owned by the process just started.
            for (HWND w = nullptr; (w = ::FindWindowExW(nullptr, w, kSmartSoundAgentClass, kSmartSoundAgentTitle));) {
                DWORD owner = 0;
                ::GetWindowThreadProcessId(w, &owner);
                if (owner == pid) return true;
            }
            return false;
        });
        EXPECT_TRUE(found) << "the agent made no window";
        // The proxy is asked for only once the agent's window exists, so that it finds this agent.
        SmartSoundHelper* helper = GetSmartSoundHelper();
        EXPECT_TRUE(helper->HasAgent());
        helper->SelectStyle(0);
        return helper;
    }

    // The room as the automatic-music dialog builds it.
    void MakeRoom(BOOL menuOption = TRUE) {
        ASSERT_NE(nullptr, Agent());
        CRect client;
        m_owner.GetClientRect(&client);
        m_room = std::make_unique<CCountingComposer>(&m_owner, m_style.get(), ShippedSkin().c_str(),
                                                     (ShippedSkin() + L"Resource.h").c_str(), client, kWindowId);
        // The room's window exists as soon as the constructor is done, before Create builds the
        // list and the layout inside it.
        ASSERT_TRUE(m_room->GetSafeHwnd());
        m_room->SetItemBoxes(kTileBox, kRowBox, &kPoster);
        m_room->SetMenuOptionEnabled(menuOption);
        ASSERT_TRUE(m_room->Create(&client, &m_owner, m_layout.get()));
        m_room->ShowWindow(SW_SHOWNOACTIVATE);
        // The state pictures cover the whole tile: the box of 96 pixels plus the row gap, where
        // the name is drawn. The tile test expects 116 in all.
        const int tileHeight = kTileBox.cy + CVirtualRoom::kTileRowGap;
        rf::UniqueBitmap normal(CreateSolidBitmap(kNormalFace, kTileBox.cx, tileHeight));
        rf::UniqueBitmap hover(CreateSolidBitmap(kHoverFace, kTileBox.cx, tileHeight));
        rf::UniqueBitmap selected(CreateSolidBitmap(kSelectedFace, kTileBox.cx, tileHeight));
        m_room->SetItemImages(normal.get(), hover.get(), selected.get(), nullptr, nullptr);
        PumpMessages();
    }

    // A room filled with the song of a one-song library of one style, the call log started afresh.
    void Fill(const std::string& song, float seconds = 30.0f, const Lines& more = {}, const std::string& style = "S") {
        // The library has one style and one song, so index 0 is right for both selections below.
        // Extra lines come last and can override single answers.
        Lines lines = {"style=" + style, "song=" + song};
        lines.insert(lines.end(), more.begin(), more.end());
        Script(lines);
        // An existing room is kept, so a second Fill in a test also shows whether the tiles of the
        // previous song are removed.
        if (!m_room) MakeRoom();
        // A new library has nothing selected.
        GetSmartSoundHelper()->SelectStyle(0);
        ::DeleteFileW(m_log.c_str());
        // The length is given in seconds and reaches the agent in milliseconds: 30.0 becomes
        // l=30000 in the log. Length and song have to be set before FillList, which uses both.
        m_room->SetLength(seconds);
        m_room->SetSongIndex(0);
        m_room->FillList();
    }

    std::vector<ComposerSongItem*> Entries() {
        std::vector<ComposerSongItem*> entries;
        RoomItem* item = nullptr;
        // Stops at the first row GetItem refuses. An item of another type would come back as null,
        // and the pointers lead to the room's own items, so fetch them again after each Fill.
        for (int row = 0; m_room->GetItem(row, &item, TRUE); ++row) entries.push_back(dynamic_cast<ComposerSongItem*>(item));
        return entries;
    }

    Lines Calls() const {
        Lines lines;
        // A missing log simply gives no lines: Fill deletes the file, and it stays away until the
        // agent writes again.
        std::ifstream in(Narrow(m_log).c_str());
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // The requests of the call log from the one with this prefix on, as "0x833F l=1" (the proxy's
    // window in wParam left out).
    Lines RequestsFrom(const std::string& first) const {
        Lines requests;
        bool on = false;
        for (const std::string& line : Calls()) {
            if (line.compare(0, 2, "0x") != 0) continue;
            // Once the first request has matched, every later one is taken, so the comparison also
            // catches extra requests at the end.
            on = on || line.compare(0, first.size(), first) == 0;
            if (!on) continue;
            const size_t w = line.find(" w=");
            const size_t rest = line.find(' ', w + 1);
            // Joins what stands before " w=" with what follows its value: "0x833F w=1A2B l=1"
            // becomes "0x833F l=1". The window handle differs from run to run and could not be
            // compared. A request line must have the w field for this to work.
            requests.push_back(line.substr(0, w) + (rest == std::string::npos ? "" : line.substr(rest)));
        }
        return requests;
    }

    // The tip of a row; the buffer's characters after its capacity must stay as they were.
    std::wstring Tip(int row, int capacity = INFOTIPSIZE, bool written = true) {
        // Eight more characters than the room is told about, all '#'. With a capacity of 40 the
        // buffer holds 48, and the last 8 must be unchanged afterwards.
        std::vector<wchar_t> buffer(static_cast<size_t>(capacity) + 8, L'#');
        buffer[0] = L'\0';
        NMLVGETINFOTIPW tip = {};
        tip.hdr = {m_room->GetList()->GetSafeHwnd(), CPloomComposer::kListId, LVN_GETINFOTIPW};
        tip.pszText = buffer.data();
        tip.cchTextMax = capacity;
        tip.iItem = row;
        // Sent straight to the room as if its list had asked, so no mouse hover and no tooltip
        // delay is involved.
        m_room->SendMessage(WM_NOTIFY, CPloomComposer::kListId, reinterpret_cast<LPARAM>(&tip));
        for (size_t i = static_cast<size_t>(capacity); i < buffer.size(); ++i)
            EXPECT_EQ(L'#', buffer[i]) << "written past the tip buffer at " << i;
        // When a tip is written, the room sets cchTextMax to the length of the text. With
        // "written" false the field must still hold the capacity, which shows that the request was
        // left alone.
        EXPECT_EQ(written ? static_cast<int>(wcslen(buffer.data())) : capacity, tip.cchTextMax) << "the request's length";
        return buffer.data();
    }

    void Notify(UINT code, int row = -1) {
        NMLISTVIEW notice = {};
        notice.hdr = {m_room->GetList()->GetSafeHwnd(), CPloomComposer::kListId, code};
        notice.iItem = row;
        m_room->SendMessage(WM_NOTIFY, CPloomComposer::kListId, reinterpret_cast<LPARAM>(&notice));
    }

    // A right click with the menu read while it shows.
    MenuSeen RightClick() {
        MenuSeen seen;
        seen.deadline = ::GetTickCount64() + 5000;
        g_menu = &seen;
        // The timer has no window. Its callback is called from the menu's own message loop while
        // the Notify below is still waiting for the menu to close.
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 20, &ReadAndEndMenu);
        Notify(NM_RCLICK);
        ::KillTimer(nullptr, timer);
        // "seen" is a local, so the pointer is cleared after the timer is stopped and before the
        // function returns.
        g_menu = nullptr;
        return seen;
    }

    // The MAKEINTRESOURCE codes of the notices, in order.
    std::vector<UINT> Codes() const {
        std::vector<UINT> codes;
        for (const CNoticeOwner::Notice& n : m_owner.notices) codes.push_back(n.code);
        return codes;
    }

    // A reply record for the request code with this variation count.
    std::string CountReply(DWORD count) {
        // Everything except the code and the count is zero. The returned script line makes the
        // agent answer request 833D with this file instead of counting the song's variations.
        SmartSoundAgentRecord record = {};
        record.code = kAgentVariationCount;
        record.valueD = count;
        const std::wstring path = m_scratch / L"count.bin";
        EXPECT_TRUE(rf::test::WriteBytes(path, &record, sizeof(record)));
        return "reply.833D=" + Narrow(path);
    }

    void LoadMenuModule() {
        // Loaded as data only: its resources can be read, but none of its code runs.
        m_menuModule.reset(::LoadLibraryExW((ProgramFolder() + L"ComposerMenu.dll").c_str(), nullptr,
                                            LOAD_LIBRARY_AS_DATAFILE));
        ASSERT_TRUE(m_menuModule) << "ComposerMenu.dll beside the program";
        // MFC looks in this module first from now on, so the room finds the menu there. TearDown
        // undoes it before unloading.
        AfxSetResourceHandle(m_menuModule.get());
    }

    rf::test::ScratchFolder m_scratch;
    std::wstring m_scenario;
    std::wstring m_log;
    rf::UniqueHandle m_agent;
    std::unique_ptr<rf::test::HelpLayoutScope> m_help;
    std::unique_ptr<CInterOpFile> m_interOp;
    std::unique_ptr<CLangStringTable> m_texts;
    int m_languages = 0;
    std::unique_ptr<CSkinplan> m_style;
    std::unique_ptr<CSkinplan> m_layout;
    // Declared before m_room, so that even without TearDown the room would be destroyed first and
    // its owner after it.
    CNoticeOwner m_owner;
    std::unique_ptr<CCountingComposer> m_room;
    rf::UniqueModule m_menuModule;
};

TEST_F(ComposerRoomTest, TheSongsVariationsForTheLengthBecomeComposedTilesInTheAgentsOrder) {
    Fill("0|T|E|0|1|0|SONG|V1,V2,V3", 30.0f);
    const std::vector<ComposerSongItem*> entries = Entries();
    ASSERT_EQ(3u, entries.size());
    const wchar_t* const names[] = {L"V1", L"V2", L"V3"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const ComposerSongItem* entry = entries[static_cast<size_t>(i)];
        ASSERT_NE(nullptr, entry);
        EXPECT_EQ(64u, entry->kind);
        EXPECT_STREQ(names[i], entry->name);
        EXPECT_EQ(CString(names[i]), entry->variation);
        EXPECT_EQ(CString(L"S"), entry->style);
        EXPECT_EQ(CString(L"T"), entry->title);
        EXPECT_EQ(CString(L"E"), entry->extra);
        // The key is made of the song's key, the length in milliseconds and the variation's index,
        // so the second tile has "SONG/30000/1". The same variation at another length would have
        // another key.
        EXPECT_EQ(CString((L"SONG/30000/" + std::to_wstring(i)).c_str()), entry->key);
        // 30 seconds give 300,000,000, that is 10,000,000 units to the second, while the key
        // counts in milliseconds.
        EXPECT_EQ(300000000, entry->length);
        EXPECT_EQ(1u, entry->composed);
    }
    EXPECT_EQ(3, m_room->GetList()->GetItemCount());
    EXPECT_EQ(3, m_room->GetItemCount(FALSE));
    // The order matters: first the song, then the number of variations for the length, then each
    // variation by its index. Three variations make five requests, and an additional one would
    // fail the test.
    EXPECT_EQ((Lines{"0x833C l=0", "0x833D l=30000", "0x833F l=0", "0x833F l=1", "0x833F l=2"}),
              RequestsFrom("0x833C"));
    EXPECT_EQ(L"Variation: V1\nStyle: S\nTitle: T\n", Tip(0));
    EXPECT_TRUE(m_owner.notices.empty()) << "filling tells the owner nothing";
    EXPECT_EQ(0, m_room->GetFilter()) << "this room's filter starts at 0";

    // A second fill lists the variations afresh.
    m_room->FillList();
    EXPECT_EQ(3, m_room->GetItemCount(FALSE));
    EXPECT_EQ(3, m_room->GetList()->GetItemCount());
}

TEST_F(ComposerRoomTest, WithoutAVariationCountOnlyACustomSongGetsATile) {
    MakeRoom();
    struct Case {
        const char* what;
        std::string song;
        Lines more;
        std::vector<std::wstring> names;   // the tiles
        UINT composed;                      // of the first tile
        bool custom;
    };
    // In a scripted song, T is the title and E the extra text. The next value marks a custom song,
    // and the one after it says whether the user has it. K is the key, and the variations follow.
    // In the failing case the song has two variations but the agent reports three, so the third
    // request fails and the first two tiles remain.
    const Case cases[] = {
        {"custom song the user has: composed", "0|T|E|1|1|0|K", {}, {L"T"}, 1, true},
        {"custom song the user lacks: not composed", "0|T|E|1|0|1|K", {}, {L"T"}, 0, true},
        {"no count for an ordinary song: nothing", "0|T|E|0|1|0|K|V1", {"answer.833D=0"}, {}, 0, false},
        {"no key for the custom song: nothing", "0|T|E|1|1|0|K", {"answer.833E=0"}, {}, 0, true},
        {"a variation that fails stops the fill", "0|T|E|0|1|0|K|V1,V2", {CountReply(3)}, {L"V1", L"V2"}, 1, false},
        {"no song information: nothing", "0|T|E|0|1|0|K|V1", {"answer.833C=0"}, {}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts a tile in the room first. Without it, a fill that returns early and forgets to
        // clear the list would look the same as one that correctly lists nothing.
        Fill("0|T|E|0|1|0|OLD|A");
        ASSERT_EQ(1u, Entries().size());
        Fill(c.song, 30.0f, c.more);
        const std::vector<ComposerSongItem*> entries = Entries();
        ASSERT_EQ(c.names.size(), entries.size()) << "the old tile is gone in every case";
        EXPECT_EQ(int(c.names.size()), m_room->GetList()->GetItemCount());
        for (size_t i = 0; i < entries.size(); ++i) EXPECT_STREQ(c.names[i].c_str(), entries[i]->name);
        if (entries.empty()) continue;
        EXPECT_EQ(c.composed, entries[0]->composed);
        if (c.custom) {
            // A custom song has no variations, so its key ends in "custom" in place of length and
            // index, and its title stands in as the variation's name.
            EXPECT_EQ(CString(L"K/custom"), entries[0]->key);
            EXPECT_EQ(CString(L"T"), entries[0]->variation);
            EXPECT_EQ(300000000, entries[0]->length);
        }
    }
    // The custom song's requests: no variation asked for, its key and values instead.
    Fill("0|T|E|1|0|1|K");
    // The count is still asked for first. Only when there is none does the fill go on to the
    // custom song's key and values, and no 0x833F request may appear.
    EXPECT_EQ((Lines{"0x833C l=0", "0x833D l=30000", "0x833E l=0", "0x8343 l=0"}), RequestsFrom("0x833C"));
}

TEST_F(ComposerRoomTest, TilesShowTheirStateTheThumbnailOfTheirKindAndTheName) {
    Fill("0|T|E|1|0|1|K");   // the custom song, not composed
    ASSERT_EQ(1u, Entries().size());
    // The picture is made now because the next Fill replaces the entry it shows.
    rf::UniqueBitmap smartSound(m_room->CreateTile(0, nullptr));
    Fill("0|T|E|0|1|0|K|Calm");
    ASSERT_EQ(1u, Entries().size());
    rf::UniqueBitmap composed(m_room->CreateTile(0, nullptr));
    // The same tile is drawn again after being selected, so the face is the only thing expected to
    // change between the two pictures.
    m_room->SelectRange(0, 0, FALSE);
    rf::UniqueBitmap selected(m_room->CreateTile(0, nullptr));
    ASSERT_TRUE(smartSound && composed && selected);
    EXPECT_EQ(kTileBox.cx, rf::test::SizeOf(composed.get()).cx);
    EXPECT_EQ(kTileBox.cy + 20, rf::test::SizeOf(composed.get()).cy);

    // The face outside the poster and its shadow, by state.
    EXPECT_EQ(RgbOf(kNormalFace), Rgb(PixelOf(composed.get(), 2, 2)));
    EXPECT_EQ(RgbOf(kSelectedFace), Rgb(PixelOf(selected.get(), 2, 2)));
    // The poster: each kind's thumbnail, stretched into it.
    for (const POINT at : {POINT{20, 14}, POINT{60, 70}, POINT{100, 20}}) {
        SCOPED_TRACE(::testing::Message() << at.x << ", " << at.y);
        // Tile point (20, 14) less the poster's corner (12, 8) is thumbnail point (8, 6).
        const int tx = at.x - kPoster.left, ty = at.y - kPoster.top;
        const DWORD composer = PixelOf(m_room->GetComposerThumbnail(), tx, ty);
        const DWORD other = PixelOf(m_room->GetSmartSoundThumbnail(), tx, ty);
        // A point where both thumbnails have nearly the same colour could not show which of them
        // was drawn, so it must not be used.
        ASSERT_FALSE(Near(composer, other, 24)) << "the two thumbnails look alike here";
        EXPECT_TRUE(Near(Rgb(composer), Rgb(PixelOf(composed.get(), at.x, at.y)), 12)) << Hex(PixelOf(composed.get(), at.x, at.y));
        EXPECT_TRUE(Near(Rgb(other), Rgb(PixelOf(smartSound.get(), at.x, at.y)), 12)) << Hex(PixelOf(smartSound.get(), at.x, at.y));
    }
    // The name in white, in its band 2 to 18 pixels below the poster, inside 10 % to 90 % of it.
    int white = 0, outside = 0;
    for (int y = kPoster.bottom; y < kTileBox.cy + 20; ++y)
        for (int x = 0; x < kTileBox.cx; ++x) {
            const bool lit = Near(0xFFFFFF, Rgb(PixelOf(composed.get(), x, y)), 16);
            // The name's band is y from 82 to 97 and x from 21 to 97: the poster is 96 wide, and a
            // tenth of that, 9.6, is left free on each side. White anywhere else below the poster
            // counts as outside.
            const bool inBand = y >= kPoster.bottom + 2 && y < kPoster.bottom + 18 && x >= 21 && x < 98;
            white += lit && inBand;
            outside += lit && !inBand;
        }
    EXPECT_GT(white, 8) << "the name";
    EXPECT_EQ(0, outside);
}

TEST_F(ComposerRoomTest, ReportRowsAreAFramedBoxWithTheModulesPicture) {
    Fill("0|T|E|0|1|0|K|V1");
    m_room->SetViewMode(1);
    rf::UniqueBitmap row(m_room->CreateItemBitmap(0));
    ASSERT_TRUE(row);
    EXPECT_EQ(kRowBox.cx, rf::test::SizeOf(row.get()).cx);
    EXPECT_EQ(kRowBox.cy, rf::test::SizeOf(row.get()).cy);
    EXPECT_EQ(0xFFFFFFu, Rgb(PixelOf(row.get(), kRowBox.cx - 1, 0))) << "the frame";
    EXPECT_EQ(0xFFFFFFu, Rgb(PixelOf(row.get(), 0, kRowBox.cy - 1)));
    // Point (150, 22) lies right of the 80 pixel wide picture and one row above the frame's bottom
    // line at 23, so only the box's black inside can show there.
    EXPECT_EQ(0x000000u, Rgb(PixelOf(row.get(), 150, 22))) << "inside";
    const LPCWSTR name = MAKEINTRESOURCEW(IDB_COMPOSER_REPORT_ICON);
    // Loaded through the same resource search MFC uses, so the test compares with the very picture
    // that is stored in the program.
    rf::UniqueBitmap icon(::LoadBitmapW(AfxFindResourceHandle(name, RT_BITMAP), name));
    ASSERT_TRUE(icon);
    EXPECT_EQ(80, rf::test::SizeOf(icon.get()).cx);
    EXPECT_EQ(20, rf::test::SizeOf(icon.get()).cy);
    // The points include two opposite corners of the 80 x 20 picture. Equal pixels there mean that
    // it sits at the row's top left corner, neither shifted nor scaled.
    for (const POINT at : {POINT{0, 0}, POINT{4, 13}, POINT{40, 10}, POINT{79, 19}})
        EXPECT_EQ(Rgb(PixelOf(icon.get(), at.x, at.y)), Rgb(PixelOf(row.get(), at.x, at.y))) << at.x << ", " << at.y;

    EXPECT_EQ(nullptr, m_room->CreateItemBitmap(1)) << "no such row";
    m_room->SetViewMode(2);
    EXPECT_EQ(nullptr, m_room->CreateItemBitmap(0)) << "neither icon nor report view";
}

TEST_F(ComposerRoomTest, DraggingTellsTheOwnerWhetherTheTileIsComposed) {
    Fill("0|T|E|0|1|0|K|V1,V2");
    CLibListCtrl* list = m_room->GetList();
    // The cursor over tile 0, which becomes the hover tile.
    CRect bounds;
    ASSERT_TRUE(list->GetItemRect(0, &bounds, LVIR_BOUNDS));
    CPoint centre = bounds.CenterPoint();
    list->ClientToScreen(&centre);
    // The real cursor is moved as well as the messages being sent, so code that asks Windows for
    // the cursor position gets the same answer as code that reads the message.
    ASSERT_TRUE(::SetCursorPos(centre.x, centre.y));
    CPoint inside = bounds.CenterPoint();
    list->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(inside.x, inside.y));
    list->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(inside.x, inside.y));
    ASSERT_EQ(0, list->GetHoverItem());

    // Tile 0 is under the cursor but not selected, so a drag has nothing to carry and the owner
    // must hear nothing.
    Notify(LVN_BEGINDRAG, 0);
    EXPECT_TRUE(m_owner.notices.empty()) << "nothing selected";

    m_room->SelectRange(0, 0, FALSE);
    m_room->pictures.clear();
    // Stays at -1 if the notice never arrives. The hook takes the count at the moment of the
    // notice, so a repaint that came only afterwards would show as 0.
    int hoverPaintsAtNotice = -1;
    m_owner.onNotice = [&](UINT) { hoverPaintsAtNotice = m_room->pictures[0]; };
    Notify(LVN_BEGINDRAG, 0);
    ASSERT_EQ(1u, m_owner.notices.size());
    EXPECT_EQ(kComposerNoticeDragComposed, m_owner.notices[0].code);
    EXPECT_EQ(WPARAM(CPloomComposer::kListId), m_owner.notices[0].wParam) << "the room's id, not its window's";
    EXPECT_EQ(0, m_owner.notices[0].lParam);
    EXPECT_GE(hoverPaintsAtNotice, 1) << "the hover tile repainted (hover timer stopped) before the notice";
    POINT hotSpot = {};
    rf::UniqueBitmap dragged(m_room->CreateTile(0, &hotSpot));
    CRect icon;
    ASSERT_TRUE(list->GetItemRect(0, &icon, LVIR_ICON));
    // The hot spot is the cursor's point less the corner of the icon rectangle, so a drag picture
    // held there lies exactly over the tile it came from.
    EXPECT_EQ(inside.x - icon.left, hotSpot.x) << "the drag-start point on the tile";
    EXPECT_EQ(inside.y - icon.top, hotSpot.y);

    // A tile that is not composed.
    m_owner.onNotice = nullptr;
    m_owner.notices.clear();
    Fill("0|T|E|1|0|1|K");
    m_room->SelectRange(0, 0, FALSE);
    Notify(LVN_BEGINDRAG, 0);
    ASSERT_EQ(1u, m_owner.notices.size());
    EXPECT_EQ(kComposerNoticeDragOther, m_owner.notices[0].code);
    EXPECT_EQ(WPARAM(CPloomComposer::kListId), m_owner.notices[0].wParam);

    // A double click is reported with one code of its own; here it comes from an entry that is not
    // composed.
    m_owner.notices.clear();
    Notify(NM_DBLCLK, 0);
    ASSERT_EQ(1u, m_owner.notices.size());
    EXPECT_EQ(kComposerNoticeDoubleClick, m_owner.notices[0].code);
    EXPECT_EQ(WPARAM(CPloomComposer::kListId), m_owner.notices[0].wParam);
}

TEST_F(ComposerRoomTest, TheContextMenuOffersItsCommandsByTheSelection) {
    LoadMenuModule();
    struct Case {
        const char* what;
        BOOL option;
        BOOL lock;
        std::string song;
        bool has2701;
        bool greyed2701;
    };
    const Case cases[] = {
        {"composed entry", TRUE, FALSE, "0|T|E|0|1|0|K|V1", true, false},
        {"entry not composed", TRUE, FALSE, "0|T|E|1|0|1|K", true, true},
        {"menu locked", TRUE, TRUE, "0|T|E|0|1|0|K|V1", true, true},
        {"menu option off", FALSE, FALSE, "0|T|E|0|1|0|K|V1", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The menu option is set while a room is being built, so each case starts with a new room.
        // The agent and its proxy are carried over.
        m_room.reset();
        MakeRoom(c.option);
        m_room->SetMenuLock(c.lock);
        Fill(c.song);
        m_room->SelectRange(0, 0, FALSE);
        m_owner.notices.clear();
        const MenuSeen seen = RightClick();
        // The room base's click notice first: the selection changed since the last click.
        EXPECT_EQ((std::vector<UINT>{kComposerNoticeDragOther, kComposerNoticeRightClick}), Codes());
        for (const CNoticeOwner::Notice& n : m_owner.notices) EXPECT_EQ(WPARAM(CPloomComposer::kListId), n.wParam);
        ASSERT_TRUE(seen.shown);
        // Returns the end iterator when the command is missing, so each use is compared with end()
        // before the state is read.
        auto find = [&](UINT id) {
            return std::find_if(seen.items.begin(), seen.items.end(), [id](const MenuItemSeen& i) { return i.id == id; });
        };
        ASSERT_NE(seen.items.end(), find(kComposerCommandProperties));
        EXPECT_EQ(0u, find(kComposerCommandProperties)->state & MFS_GRAYED) << "one entry selected";
        ASSERT_EQ(c.has2701, find(kComposerCommandComposed) != seen.items.end());
        if (c.has2701) {
            // With the option off the command is missing altogether; a locked menu or an entry
            // that is not composed only greys it.
            EXPECT_EQ(c.greyed2701, (find(kComposerCommandComposed)->state & MFS_GRAYED) != 0);
        }
    }

    // Again without a change of the selection: only the right-click notice.
    m_owner.notices.clear();
    EXPECT_TRUE(RightClick().shown);
    EXPECT_EQ((std::vector<UINT>{kComposerNoticeRightClick}), Codes());

    // Nothing selected: the notices, no menu.
    m_room->DeselectAll();
    // Clearing the selection is a change too, so both notices come again even though no menu
    // follows.
    m_owner.notices.clear();
    EXPECT_FALSE(RightClick().shown);
    EXPECT_EQ((std::vector<UINT>{kComposerNoticeDragOther, kComposerNoticeRightClick}), Codes());

    // No menu in the resource chain: the notice, no menu.
    AfxSetResourceHandle(nullptr);
    // Something is selected again, so that a missing menu can only be due to the missing resource.
    // The owner is told of the right click all the same.
    m_room->SelectRange(0, 0, FALSE);
    m_owner.notices.clear();
    EXPECT_FALSE(RightClick().shown);
    EXPECT_EQ(kComposerNoticeRightClick, Codes().back());
}

TEST_F(ComposerRoomTest, TipsCopyTheAgentsTextsAndAreCutToTheTipBuffer) {
    struct Case {
        const char* what;
        std::string style;
        std::string title;
        std::wstring want;
    };
    // Song texts and labels come from outside the room. If one were used as a format string, "%s"
    // would read an argument that is not there, so these texts must appear unchanged in the tip.
    const Case cases[] = {
        {"a per cent sign stays", "100% Rock", "T", L"Variation: V1\nStyle: 100% Rock\nTitle: T\n"},
        {"conversions are no format", "%s%n%d", "%ls %99999s", L"Variation: V1\nStyle: %s%n%d\nTitle: %ls %99999s\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fill("0|" + c.title + "|E|0|1|0|K|V1", 30.0f, {}, c.style);
        EXPECT_EQ(c.want, Tip(0));
    }

    // 2,000-character texts (the agent's title, a translation's label): cut to the building
    // buffer, then to the tip buffer, never past it.
    const std::string longText(2000, 'x');
    Fill("0|" + longText + "|E|0|1|0|K|V1");
    // The labels are looked up when the tip is built, so changing the table after Fill is enough.
    // The label alone is longer than the buffer, and nothing but x is left.
    UseLabels(longText, "Style", "Title");
    const std::wstring full = Tip(0, INFOTIPSIZE);
    // One place is kept for the terminating zero, hence INFOTIPSIZE - 1 characters here and 39
    // with a capacity of 40.
    EXPECT_EQ(static_cast<size_t>(INFOTIPSIZE - 1), full.size());
    EXPECT_EQ(std::wstring(INFOTIPSIZE - 1, L'x'), full);
    const std::wstring small = Tip(0, 40);
    EXPECT_EQ(std::wstring(39, L'x'), small);
    UseLabels("Variation", "Style", "Title");
    const std::wstring title = Tip(0, INFOTIPSIZE);
    EXPECT_EQ(L"Variation: V1\nStyle: S\nTitle: " + std::wstring(99, L'x') + L"\n", title)
        << "the proxy's field holds 99 characters";

    // A row that does not exist: every row repainted, the tip left alone.
    m_room->pictures.clear();
    EXPECT_EQ(L"", Tip(5, INFOTIPSIZE, false));
    EXPECT_GE(m_room->pictures[0], 1);
}

TEST_F(ComposerRoomTest, PreviewRenderAndStyleNamesGoToTheAgent) {
    Fill("0|T|E|0|1|0|K|V1");
    const CString key = Entries()[0]->key;
    const std::wstring wave = m_scratch / L"v1.wav";
    m_room->Render(key, wave.c_str());
    // The file is checked right after the call, without waiting: Render must not return before the
    // agent has written it.
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW(wave.c_str())) << "the agent wrote the wave file";
    m_room->PlayPreview();
    EXPECT_EQ(0, m_room->GetPreviewState()) << "playing";
    m_room->StopPreview();
    EXPECT_EQ(1, m_room->GetPreviewState()) << "stopped";
    const std::string keyText = Narrow(std::wstring(key));
    // The list has to match completely and in order. The key and the path are sent in blocks of
    // the same size, cb=520, although their texts differ in length.
    EXPECT_EQ((Lines{"0x8332 cb=520 text=" + keyText, "0x8341 cb=520 text=" + Narrow(wave), "0x832C l=0",
                     "0x8335 l=0", "0x832E l=0", "0x832F l=0", "0x8335 l=0"}),
              RequestsFrom("0x8332"));

    wchar_t name[8] = L"";
    EXPECT_TRUE(m_room->GetFilterName(0, nullptr, name, 8));
    EXPECT_STREQ(L"S", name);
    // The scripted library has only style 0, so index 3 must be refused.
    EXPECT_FALSE(m_room->GetFilterName(3, nullptr, name, 8)) << "no such style";
}

TEST_F(ComposerRoomTest, KeysAreFoundAndNamesCompareByTheListsOrder) {
    Fill("0|T|E|0|1|0|K|Bright,Calm");
    EXPECT_EQ(1, m_room->FindItem(L"K/30000/1", TRUE));
    EXPECT_EQ(-1, m_room->FindItem(L"K/30000/9", TRUE));
    EXPECT_EQ(-1, m_room->FindItem(nullptr, TRUE));
    // The second argument changes the kind of answer. With TRUE it is the row or -1; with FALSE it
    // is only found or not, so the entry in row 0 gives TRUE here and not 0.
    EXPECT_EQ(TRUE, m_room->FindItem(L"K/30000/0", FALSE));
    EXPECT_EQ(FALSE, m_room->FindItem(L"k/30000/0", FALSE)) << "keys compare exactly";
    EXPECT_EQ(FALSE, m_room->FindItem(nullptr, FALSE));

    const std::vector<ComposerSongItem*> e = Entries();
    CLibListCtrl* list = m_room->GetList();
    // "Bright" sorts before "Calm" while the list is ascending. Switching the sort arrow to
    // descending turns the sign round for the same two entries.
    EXPECT_LT(CPloomComposer::CompareNames(e[0], e[1], list), 0);
    list->SetSortArrow(0, FALSE);
    EXPECT_GT(CPloomComposer::CompareNames(e[0], e[1], list), 0);
    // A missing entry or a missing list compares as equal, so the function can be called with
    // either without a crash.
    EXPECT_EQ(0, CPloomComposer::CompareNames(e[0], nullptr, list));
    EXPECT_EQ(0, CPloomComposer::CompareNames(e[0], e[1], nullptr));
}

TEST_F(ComposerRoomTest, CreateNeedsALayout) {
    ASSERT_NE(nullptr, Agent());
    CRect client(0, 0, 420, 300);
    m_room = std::make_unique<CCountingComposer>(&m_owner, m_style.get(), ShippedSkin().c_str(),
                                                 (ShippedSkin() + L"Resource.h").c_str(), client, kWindowId);
    // The refusal leaves no list behind and does not spoil the room: the same object must succeed
    // when Create is called again with a layout.
    EXPECT_FALSE(m_room->Create(&client, &m_owner, nullptr));
    EXPECT_EQ(nullptr, m_room->GetList());
    ASSERT_TRUE(m_room->Create(&client, &m_owner, m_layout.get()));
    CLibListCtrl* list = m_room->GetList();
    EXPECT_EQ(int(CPloomComposer::kListId), list->GetDlgCtrlID());
    // The type bits are masked out first because LVS_ICON is zero and could not be tested with a
    // plain AND.
    EXPECT_EQ(DWORD(LVS_ICON), list->GetStyle() & LVS_TYPEMASK);
    EXPECT_TRUE(list->GetStyle() & LVS_SINGLESEL);
    EXPECT_TRUE(list->GetStyle() & LVS_NOCOLUMNHEADER);
    LVCOLUMNW column = {};
    column.mask = LVCF_WIDTH | LVCF_FMT;
    ASSERT_TRUE(list->GetColumn(0, &column));
    EXPECT_EQ(CPloomComposer::kColumnWidth, column.cx);
    EXPECT_EQ(LVCFMT_LEFT, column.fmt & LVCFMT_JUSTIFYMASK);
    EXPECT_EQ(CRect(92, 10, 112, 30), CRect(m_room->GetSubIconRect()));
    EXPECT_NE(nullptr, m_room->GetComposerThumbnail());
    EXPECT_NE(nullptr, m_room->GetSmartSoundThumbnail());
    EXPECT_NE(nullptr, m_room->GetScrollBar()) << "the room layout's bar";
}

// Not part of the suite:
//   composer_tests.exe --gtest_also_run_disabled_tests --gtest_filter=*Screenshot*
// writes composer_room.png (see SaveWindowPng in tests/skin/SkinScreen.h): three composed tiles,
// the second selected, and the room's bar.
TEST_F(ComposerRoomTest, DISABLED_Screenshot) {
    Fill("0|Rising Tide|E|0|1|0|K|Full,Lively,A very long variation name");
    m_room->SelectRange(1, 1, FALSE);
    ::RedrawWindow(m_owner.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpMessages();
    EXPECT_TRUE(rf::test::SaveWindowPng(m_owner.GetSafeHwnd(), false, L"composer_room.png"));
}

}  // namespace
