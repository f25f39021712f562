// The burn dialog's checks before a burn, against the simulated engine's recorders, scratch
// folders answered by scripted drive facts (FakeDriveSystem) and a scratch memory card reached
// as drive X: (ScratchDrive): the sizes, the output folder and its file system, the disc, erasing,
// another disc, the overburn question and the card's folders. The waits are counted, not slept
// (FakeBurnWait).
#include "burn/BurnDlg.h"

#include "burn/BurnEraseDlg.h"
#include "core/LangStringTable.h"
#include "core/OptionValues.h"
#include "platform/base/Result.h"
#include "tests/burn/BurnDialogFixture.h"
#include "tests/support/FakeBurnWait.h"
#include "tests/support/FakeDriveSystem.h"
#include "tests/support/LangFiles.h"
#include "tests/support/ScratchDrive.h"

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace {

using rf::sim::SimDrive;
using rf::sim::SimMedium;
using rf::test::BurnMessageAnswer;

// A decimal megabyte, the unit the capacity checks below count in. It is 64 bits wide because a
// product such as 24202 * kMB does not fit in 32.
constexpr LONGLONG kMB = 1000000;

bool IsFolder(const std::wstring& path) { return rf::test::IsFolder(path); }
bool Exists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }
bool Touch(const std::wstring& path) { return rf::test::WriteBytes(path, "x", 1); }
// A folder that cannot be opened counts as not empty, so a missing folder cannot pass for an
// emptied one. The entries "." and ".." are not content; the loop stops at the first real entry.
bool IsEmptyFolder(const std::wstring& folder) {
    WIN32_FIND_DATAW data;
    HANDLE find = ::FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return false;
    bool empty = true;
    do {
        const std::wstring name = data.cFileName;
        if (name != L"." && name != L"..") empty = false;
    } while (empty && ::FindNextFileW(find, &data));
    ::FindClose(find);
    return empty;
}

// Opens the burn dialog over scripted engine answers and drive facts and calls its checks directly
// while it is up. No burn is started: WithDialog cancels the dialog after the body, and the tests
// read the messages shown and the settings record left behind.
class BurnDlgChecksTest : public rf::test::BurnDialogTest {
protected:
    void SetUp() override {
        BurnDialogTest::SetUp();
        // The erase dialog of the disc checks erases by itself and ends itself.
        m_answer.SetSkip(
            [](HWND hwnd) { return DYNAMIC_DOWNCAST(CBurnEraseDlg, CWnd::FromHandlePermanent(hwnd)) != nullptr; });
        // The scratch folders' drive: a fixed NTFS disk unless a test says otherwise.
        rf::test::FakeDrive disk;
        disk.letter = m_hostWork.Path()[0];
        disk.type = DRIVE_FIXED;
        disk.fileSystem = L"NTFS";
        // Has to be the first drive added, because Disk() takes entry 0.
        m_drives.Add(disk);
        m_project->SetCapacityCode(CAP_4_7GB);
        // 100 MB for each query, which fits a 4.7 GB project. Tests that need another size call
        // ClearScripts first and set their own.
        m_sim->Log().Script(L"IOXUEngine::GetRequiredSize", 100 * kMB, rf::sim::CSimCallLog::kAlways);
    }
    void TearDown() override {
        m_sim->Log().SetObserver(nullptr);
        // m_texts is destroyed with the fixture after this, so the global must no longer point to
        // it.
        g_pLangStringTable = m_previousTexts;
    }

    // Opens the dialog, runs body while it is up, then cancels it.
    void WithDialog(const std::function<void(CBurnDlg&, HWND)>& body) {
        // Each call builds a new dialog, so flags such as GetOwnsTarget do not carry over from the
        // one before. Within one body they do carry over, and some tests rely on that to run two
        // checks in a row.
        m_dialog = std::make_unique<CBurnDlg>(CWnd::FromHandle(m_owner), m_style.get(), Folder().c_str(),
                                              Header().c_str(), nullptr, m_project);
        // If the dialog failed to open, the checks in the body would be skipped without a word;
        // the flag turns that into a failure.
        bool ran = false;
        m_answer.Press(IDC_BURNDLG_BTN_CANCEL, [&](HWND dialog) {
            ran = true;
            body(*m_dialog, dialog);
        });
        m_dialog->DoModal();
        EXPECT_TRUE(ran) << "the dialog was never up";
    }

    // The outputs are bits: 1 is the disc, 4 the folder, and 0 switches both off. The value goes
    // in before WithDialog builds the dialog.
    void StoreTarget(DWORD value) {
        DwordReg stored(HKEY_CURRENT_USER, m_key.Path().c_str(), L"BurnTargetOpt", FALSE);
        stored.Set(&value);
        ASSERT_TRUE(stored.Save());
    }
    // Setting the text does not tell the dialog that the user has left the field. The EN_KILLFOCUS
    // sent after it plays that part, with the control's handle in lParam as the real notification
    // has it.
    static void ChooseFolder(HWND dialog, const std::wstring& folder) {
        ::SetDlgItemTextW(dialog, IDC_BURNDLG_EDIT_FOLDER, folder.c_str());
        ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_BURNDLG_EDIT_FOLDER, EN_KILLFOCUS),
                       reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDC_BURNDLG_EDIT_FOLDER)));
    }
    // A title of seconds with these bit rates (bit/s and kbit/s).
    void AddTitle(LONGLONG seconds, DWORD videoBits, DWORD audioKbits) {
        // The engine keeps durations in its own unit, so the seconds are scaled by kSecond. The
        // bit rates are then written straight into the simulated title.
        const LONG index = m_sim->Project().AddTitle(L"Title", 0, seconds * rf::sim::kSecond);
        m_sim->Project().titles[static_cast<size_t>(index)].format.dwVideoBitRate = videoBits;
        m_sim->Project().titles[static_cast<size_t>(index)].format.dwAudioBitRate = audioKbits;
    }
    // Texts of a language folder of the test's, in place before the dialog loads its own.
    void UseTexts(const std::string& body) {
        // Meant for one call in a test: a second one would destroy the first table and then save
        // the global that still points to it as the previous one.
        ASSERT_TRUE(rf::test::WriteXml(m_langFolder.Path() + L"Reelforge.xml", "<content>" + body + "</content>"));
        m_texts = std::make_unique<CLangStringTable>(m_langFolder.Path().c_str(), 0);
        m_previousTexts = g_pLangStringTable;
        g_pLangStringTable = m_texts.get();
    }

    std::vector<std::wstring> Texts() const { return m_messages.Texts(); }
    // The texts shown since the first before of them.
    std::vector<std::wstring> TextsSince(size_t before) const {
        std::vector<std::wstring> texts = m_messages.Texts();
        // The number is capped at the size of the list, so the erase stays in range even if there
        // are fewer texts than before.
        texts.erase(texts.begin(), texts.begin() + static_cast<std::ptrdiff_t>(std::min(before, texts.size())));
        return texts;
    }
    // The scratch folders' drive.
    rf::test::FakeDrive& Disk() { return m_drives.drives[0]; }
    // Looked up afresh at each use, because tests replace the whole drive list and a kept
    // reference would then be stale.
    SimDrive& Drive() { return m_sim->Drives()[0]; }
    const BurnSettings& Record() { return m_sim->Burn().settings; }
    // The dialog puts its own "My Video" below the folder the user chose, so the target is one
    // level deeper than the text in the edit field.
    std::wstring Target() const { return m_out.Path() + L"My Video"; }

    rf::test::FakeDriveSystem m_drives;
    rf::test::FakeBurnWait m_waits;
    rf::test::ScratchFolder m_out;
    rf::test::ScratchFolder m_langFolder;
    std::unique_ptr<CLangStringTable> m_texts;
    CLangStringTable* m_previousTexts = nullptr;
    std::unique_ptr<CBurnDlg> m_dialog;
};

// --- the output folder ---

TEST_F(BurnDlgChecksTest, RefusesFoldersThatCannotOrMustNotTakeTheDiscStructure) {
    StoreTarget(4);  // folder output only
    rf::test::ScratchFolder work;
    const std::wstring workDir = work.Path() + L"My Video\\";
    ASSERT_TRUE(::CreateDirectoryW(workDir.c_str(), nullptr));
    // The last six cases compare the target, which is the chosen folder plus "\My Video". With
    // "WorkDir" at m_out the target lies inside it; with "WorkDir" at "My Video\Work\" the target
    // contains it. Writing to or emptying the target would reach the work files in both
    // directions.
    const struct {
        const char* what;
        std::wstring folder;            // the chosen folder
        UINT driveType;                 // of the scratch folders' drive
        std::wstring option;            // "WorkDir"
        std::wstring engineFolder;      // the engine's work folder
    } cases[] = {
        {"relative", L"relative\\out", DRIVE_FIXED, L"", L""},
        {"drive-relative", L"C:out", DRIVE_FIXED, L"", L""},
        {"optical drive", m_out.Path(), DRIVE_CDROM, L"", L""},
        {"unknown drive", m_out.Path(), DRIVE_UNKNOWN, L"", L""},
        // The target (chosen folder plus "\My Video") equals "WorkDir" without its backslash.
        {"the work folder", work.Path(), DRIVE_FIXED, workDir, L""},
        {"inside the work folder", m_out.Path(), DRIVE_FIXED, m_out.Path(), L""},
        {"holding the work folder", m_out.Path(), DRIVE_FIXED, m_out.Path() + L"My Video\\Work\\", L""},
        {"inside the engine's work folder", m_out.Path(), DRIVE_FIXED, L"", m_out.Path()},
        {"holding the engine's work folder", m_out.Path(), DRIVE_FIXED, L"", m_out.Path() + L"My Video\\engine"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Drive type, option and engine folder are set in each round, so a refusal comes from the
        // case itself and not from a value left by the one before.
        Disk().type = c.driveType;
        g_regWorkDir.Set(c.option.c_str());
        m_sim->Project().workFolder = c.engineFolder;
        const size_t before = m_messages.Seen().size();
        WithDialog([&](CBurnDlg& dlg, HWND dialog) {
            ChooseFolder(dialog, c.folder);
            EXPECT_FALSE(dlg.CheckTargetFolder());
        });
        // Exactly one more message than before: the refusal is reported, and reported once.
        ASSERT_EQ(before + 1, m_messages.Seen().size());
        EXPECT_EQ(L"IDS_INVALID_DVDFOLDER", m_messages.Seen().back().text);
        EXPECT_EQ(static_cast<UINT>(MB_ICONINFORMATION), m_messages.Seen().back().type);
        EXPECT_FALSE(Exists(Target())) << "nothing was created";
    }
    // The option is a global that outlives the fixture, so it is left empty for the tests that
    // follow.
    g_regWorkDir.Set(L"");
}

TEST_F(BurnDlgChecksTest, OnlyFatDrivesLimitTheTitlesOfHighDefinitionProjects) {
    StoreTarget(4);
    // 3600 s at 10,000,000 bit/s are 4,500,000,000 bytes, or 4291 MB of 1,048,576 bytes. That is
    // just above the 4096 MB a file may reach on FAT32, so the file system decides the case.
    AddTitle(3600, 10000000, 0);  // about 4291 MB
    const struct {
        LONG discType;
        std::wstring fileSystem;
        bool refused;
    } cases[] = {
        {DISC_AVCHD, L"FAT32", true}, {DISC_AVCHD, L"NTFS", false}, {DISC_AVCHD, L"exFAT", false},
        {DISC_DVD, L"FAT32", false},  {DISC_DVD, L"NTFS", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.fileSystem) + " " + std::to_string(c.discType));
        m_sim->Project().discType = c.discType;
        Disk().fileSystem = c.fileSystem;
        // A refused case stops before the question about creating the folder. An answer queued for
        // it would be left over and used up by the next case.
        if (!c.refused) m_messages.Answer(IDYES);  // the missing folder is created
        const size_t before = m_messages.Seen().size();
        WithDialog([&](CBurnDlg& dlg, HWND dialog) {
            ChooseFolder(dialog, m_out.Path() + L"Disc");
            EXPECT_EQ(c.refused ? FALSE : TRUE, dlg.CheckTargetFolder());
        });
        const std::vector<std::wstring> texts = Texts();
        if (c.refused) {
            ASSERT_EQ(before + 1, texts.size());
            EXPECT_EQ(L"IDS_BURN_EXCEED_FILESYSTEM", texts.back());
            EXPECT_EQ(static_cast<UINT>(MB_ICONWARNING), m_messages.Seen().back().type);
        } else {
            EXPECT_EQ(m_out.Path() + L"Disc\\My Video", std::wstring(Record().wszFolder));
        }
        // The next case needs the folder to be missing again, or its question would not come up.
        rf::test::RemoveTree(m_out.Path() + L"Disc");
    }
}

TEST_F(BurnDlgChecksTest, AMissingFolderIsCreatedOnlyWithTheUsersYes) {
    StoreTarget(4);
    // Neither "New" nor "Disc" exists yet. After No even the parent must be absent; after Yes
    // three levels must have been made: "New", "Disc" and "My Video".
    const std::wstring chosen = m_out.Path() + L"New\\Disc";
    const std::wstring target = chosen + L"\\My Video";
    // No: nothing is made.
    m_messages.Answer(IDNO);
    WithDialog([&](CBurnDlg& dlg, HWND dialog) {
        ChooseFolder(dialog, chosen);
        EXPECT_FALSE(dlg.CheckTargetFolder());
        EXPECT_FALSE(dlg.GetOwnsTarget());
    });
    ASSERT_EQ(1u, m_messages.Seen().size());
    EXPECT_EQ(L"IDS_CREATE_DVDFOLDER_PATH", m_messages.Seen()[0].text);
    EXPECT_EQ(static_cast<UINT>(MB_YESNO | MB_ICONQUESTION), m_messages.Seen()[0].type);
    EXPECT_FALSE(Exists(m_out.Path() + L"New"));

    // Yes: made with its parents, and the run owns it.
    m_messages.Answer(IDYES);
    WithDialog([&](CBurnDlg& dlg, HWND dialog) {
        ChooseFolder(dialog, chosen);
        EXPECT_TRUE(dlg.CheckTargetFolder());
        // Two separate facts. GetCreatedFolder says that the checks made the chosen folder itself;
        // GetOwnsTarget says that the content of the target belongs to this run. The last part of
        // the test has the second without the first.
        EXPECT_TRUE(dlg.GetCreatedFolder());
        EXPECT_TRUE(dlg.GetOwnsTarget());
        EXPECT_EQ(target, std::wstring(dlg.GetTargetFolder()));
    });
    EXPECT_TRUE(IsFolder(target));
    EXPECT_EQ(target, std::wstring(Record().wszFolder));

    // The chosen folder exists, its "My Video" not: made without asking; the chosen folder was
    // not the checks'.
    ASSERT_TRUE(::RemoveDirectoryW(target.c_str()));
    // Remembers the number of messages so that the run can be shown to have asked nothing new.
    const size_t asked = m_messages.Seen().size();
    WithDialog([&](CBurnDlg& dlg, HWND dialog) {
        ChooseFolder(dialog, chosen);
        EXPECT_TRUE(dlg.CheckTargetFolder());
        EXPECT_FALSE(dlg.GetCreatedFolder());
        EXPECT_TRUE(dlg.GetOwnsTarget());
    });
    EXPECT_EQ(asked, m_messages.Seen().size());
    EXPECT_TRUE(IsFolder(target));
}

TEST_F(BurnDlgChecksTest, AFullTargetIsEmptiedOnlyWithTheUsersYesAndNoIsTheDefault) {
    StoreTarget(4);
    // The target holds a file at the top and another one in a subfolder, so emptying it has to go
    // down the tree and not just clear the first level.
    ASSERT_TRUE(::CreateDirectoryW(Target().c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryW((Target() + L"\\VIDEO_TS").c_str(), nullptr));
    ASSERT_TRUE(Touch(Target() + L"\\VIDEO_TS\\VTS_01_1.VOB"));
    ASSERT_TRUE(Touch(Target() + L"\\notes.txt"));

    m_messages.Answer(IDNO);
    WithDialog([&](CBurnDlg& dlg, HWND dialog) {
        ChooseFolder(dialog, m_out.Path());
        // Puts a known value into the record after the folder is chosen. If the refused check
        // wrote its target before asking, this value would be gone.
        rf::CopyBounded(m_sim->Burn().settings.wszFolder, MAX_PATH, L"X:\\elsewhere");
        EXPECT_FALSE(dlg.CheckTargetFolder());
        EXPECT_FALSE(dlg.GetOwnsTarget());
    });
    ASSERT_EQ(1u, m_messages.Seen().size());
    EXPECT_EQ(L"IDS_BURN_CONFIRMDELETE", m_messages.Seen()[0].text);
    // MB_DEFBUTTON2 makes No the default, so pressing Enter without reading does not delete the
    // files.
    EXPECT_EQ(static_cast<UINT>(MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2), m_messages.Seen()[0].type);
    EXPECT_TRUE(Exists(Target() + L"\\notes.txt"));
    EXPECT_TRUE(Exists(Target() + L"\\VIDEO_TS\\VTS_01_1.VOB"));
    EXPECT_EQ(L"X:\\elsewhere", std::wstring(Record().wszFolder));

    m_messages.Answer(IDYES);
    WithDialog([&](CBurnDlg& dlg, HWND dialog) {
        ChooseFolder(dialog, m_out.Path());
        EXPECT_TRUE(dlg.CheckTargetFolder());
        EXPECT_TRUE(dlg.GetOwnsTarget());
        EXPECT_FALSE(dlg.GetCreatedFolder());
    });
    EXPECT_TRUE(IsFolder(Target()));
    // The folder itself stays and only its content goes.
    EXPECT_TRUE(IsEmptyFolder(Target()));
    EXPECT_EQ(Target(), std::wstring(Record().wszFolder));

    // Found empty: no question, and the run owns it.
    const size_t asked = m_messages.Seen().size();
    WithDialog([&](CBurnDlg& dlg, HWND dialog) {
        ChooseFolder(dialog, m_out.Path());
        EXPECT_TRUE(dlg.CheckTargetFolder());
        EXPECT_TRUE(dlg.GetOwnsTarget());
    });
    EXPECT_EQ(asked, m_messages.Seen().size());
}

// --- the project's sizes and the capacity ---

TEST_F(BurnDlgChecksTest, RefusesWhatTheProjectSizesOrTheCapacityDoNotAllow) {
    // Both outputs off: neither the disc nor a folder is looked at, the sizes and the work
    // folder's drive are.
    StoreTarget(0);
    // The limits differ at the edge. A CD takes 734,003,200 bytes, exactly 700 * 1,048,576, and
    // refuses one byte more. The others count in decimal megabytes: for 1.4 GB, 1,399,999,999
    // bytes pass and 1,400,000,000 are refused.
    const struct {
        const char* what;
        LONG discType;
        int capacity;
        LONGLONG required;
        LPCWSTR script;           // an engine size made too large
        LPCWSTR message;          // none: passes
        UINT type;
    } cases[] = {
        {"slide shows", DISC_DVD, CAP_4_7GB, kMB, L"IOXUEngine::GetSlideshowSize", L"IDS_BURN_SLIDESHOWEXCEEDDISCSIZE",
         MB_ICONINFORMATION},
        {"DVD menus", DISC_DVD, CAP_4_7GB, kMB, L"IOXUEngine::GetMenuSize", L"IDS_DVDMENU_EXCEEDSIZE",
         MB_ICONINFORMATION},
        {"MiniDVD menus", DISC_MINIDVD, CAP_CD, kMB, L"IOXUEngine::GetMenuSize", L"IDS_DVDMENU_EXCEEDSIZE",
         MB_ICONINFORMATION},
        // BDMV menus have no limit of their own, but the work folder's drive must hold them.
        {"work folder's drive", DISC_BDMV, CAP_25GB, kMB, L"IOXUEngine::GetMenuSize",
         L"IDS_BURN_FOLDER_SPACE_NOT_ENOUGH", MB_ICONINFORMATION},
        {"CD at its size", DISC_VCD, CAP_CD, 734003200, nullptr, nullptr, 0},
        {"CD above", DISC_VCD, CAP_CD, 734003201, nullptr, L"IDS_BURN_EXCEED_DISCSPACE", MB_ICONWARNING},
        {"1.4 GB at 1400 MB", DISC_DVD, CAP_1_4GB, 1400 * kMB - 1, nullptr, nullptr, 0},
        {"1.4 GB above", DISC_DVD, CAP_1_4GB, 1400 * kMB, nullptr, L"IDS_BURN_EXCEED_DISCSPACE", MB_ICONWARNING},
        {"4.7 GB above", DISC_DVD, CAP_4_7GB, 4700 * kMB, nullptr, L"IDS_BURN_EXCEED_DISCSPACE", MB_ICONWARNING},
        {"25 GB above", DISC_BDMV, CAP_25GB, 24202 * kMB, nullptr, L"IDS_BURN_EXCEED_DISCSPACE", MB_ICONWARNING},
        {"50 GB never", DISC_BDMV, CAP_50GB, LLONG_MAX / 2, nullptr, nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_sim->Project().discType = c.discType;
        m_project->SetCapacityCode(c.capacity);
        m_sim->Log().ClearScripts();
        // ClearScripts has to come first: it drops the oversized answer of the previous case
        // together with the 100 MB from SetUp, and then the size for this case is put in.
        m_sim->Log().Script(L"IOXUEngine::GetRequiredSize", c.required, rf::sim::CSimCallLog::kAlways);
        // A quarter of the largest value is far beyond any disc but leaves room for adding other
        // sizes to it without overflow.
        if (c.script) m_sim->Log().Script(c.script, LLONG_MAX / 4, rf::sim::CSimCallLog::kAlways);
        const size_t before = m_messages.Seen().size();
        // The answer must be FALSE exactly for the cases that name a message.
        WithDialog([&](CBurnDlg& dlg, HWND) { EXPECT_EQ(c.message ? FALSE : TRUE, dlg.CheckTargetFolder()); });
        if (!c.message) {
            EXPECT_EQ(before, m_messages.Seen().size());
            continue;
        }
        ASSERT_EQ(before + 1, m_messages.Seen().size());
        EXPECT_EQ(c.message, m_messages.Seen().back().text);
        EXPECT_EQ(c.type, m_messages.Seen().back().type);
    }
}

TEST_F(BurnDlgChecksTest, HighDefinitionMenusHoldAtMostFourButtonsOnAPage) {
    m_sim->Project().discType = DISC_BDMV;
    m_project->SetCapacityCode(CAP_25GB);
    m_sim->Project().videoFormat.dwWidth = 1920;
    StoreTarget(0);
    AddTitle(60, 0, 0);
    AddTitle(60, 0, 0);
    auto page = [](LONGLONG buttons) {
        rf::sim::SimMenuPage p;
        p.templateInfo.llButtonsPerPage = buttons;
        return p;
    };
    auto& project = m_sim->Project();
    // The one page above four buttons is the last page of the last menu. A search that left out
    // the chapter menus, or looked at first pages alone, would miss it.
    project.titlesMenu = {page(4), page(4)};
    project.titles[0].chapterMenu = {page(2)};
    project.titles[1].chapterMenu = {page(4), page(5)};

    WithDialog([&](CBurnDlg& dlg, HWND) {
        m_sim->Log().Clear();
        // The limit itself is allowed: the page with 5 buttons is over 4 but not over 5.
        EXPECT_TRUE(dlg.HasMenuPageOverButtons(4));
        EXPECT_FALSE(dlg.HasMenuPageOverButtons(5));
        // The titles menu first, then the chapter menus from title 0.
        std::vector<std::wstring> asked;
        for (const auto& call : m_sim->Log().Calls())
            if (call.Name() == L"IOXUMenuAuthoring::GetPageCount") asked.push_back(call.args);
        // -2 stands for the titles menu, 0 and 1 for the titles. The sequence appears twice
        // because both calls have to go through to the last menu, one to find its page and the
        // other to find none.
        const std::vector<std::wstring> expected = {L"-2", L"0", L"1", L"-2", L"0", L"1"};
        EXPECT_EQ(expected, asked);

        // Both checks refuse, yet one message in total is expected after the dialog, so the user
        // is not told twice.
        EXPECT_FALSE(dlg.CheckHdMenuButtons());
        EXPECT_FALSE(dlg.CheckTargetFolder());
        // Below the high-definition width, and on a DVD, any page will do.
        m_sim->Project().videoFormat.dwWidth = 1440;
        EXPECT_TRUE(dlg.CheckHdMenuButtons());
        m_sim->Project().videoFormat.dwWidth = 1920;
        m_sim->Project().discType = DISC_DVD;
        EXPECT_TRUE(dlg.CheckHdMenuButtons());
    });
    ASSERT_EQ(1u, m_messages.Seen().size());
    EXPECT_EQ(L"IDS_BURN_HD_EXCEEDBTNPERPAGE", m_messages.Seen()[0].text);
    EXPECT_EQ(static_cast<UINT>(MB_ICONINFORMATION), m_messages.Seen()[0].type);
}

TEST_F(BurnDlgChecksTest, EstimatesTitleSizesWithoutOverflow) {
    // 1000 s at 3 x 8,388,608 bit/s: 3000; 1000 s of 8388 kbit/s audio: 999 (truncated).
    AddTitle(1000, 3 * 8388608, 0);
    WithDialog([&](CBurnDlg& dlg, HWND) {
        EXPECT_TRUE(dlg.EstimateTitlesExceed(2999));
        EXPECT_FALSE(dlg.EstimateTitlesExceed(3000));
        m_sim->Project().titles[0].format.dwVideoBitRate = 0;
        // Audio is given in units of 1000 bits: 8388 * 1000 * 1000 s / 8 = 1,048,500,000 bytes,
        // which is 999.9 MB and is cut to 999.
        m_sim->Project().titles[0].format.dwAudioBitRate = 8388;
        EXPECT_TRUE(dlg.EstimateTitlesExceed(998));
        EXPECT_FALSE(dlg.EstimateTitlesExceed(999));
        // Seconds times bit rate above 2^64: the 128-bit product still gives a size far above any
        // limit.
        m_sim->Project().titles[0].info.llDuration = LLONG_MAX;
        m_sim->Project().titles[0].format.dwVideoBitRate = 0xFFFFFFFF;
        // In 64 bits the product would wrap round and could come out small, which would let the
        // title pass. INT_MAX is as high as an int limit goes.
        EXPECT_TRUE(dlg.EstimateTitlesExceed(INT_MAX));
    });
}

// --- the disc ---

TEST_F(BurnDlgChecksTest, GetsTheRecorderReadyOrSaysWhyNot) {
    // The tries are bounded. A drive still getting ready is polled up to 10 times with a wait
    // between polls, so 9 waits. A busy drive is tried 61 times with 60 waits. No wait follows the
    // last try, and an open tray is reported after one poll.
    const struct {
        const char* what;
        std::function<void()> arrange;
        BOOL result;
        std::vector<std::wstring> messages;
        size_t polls;
        size_t readyWaits;
        size_t attaches;
        size_t busyWaits;
        size_t detaches;      // every attach that took is given back
        bool stillLocked;     // by whoever held it before
    } cases[] = {
        {"no recorder", [&] { m_sim->Burn().selectedDrive = -1; }, FALSE, {}, 0, 0, 0, 0, 0, false},
        {"in use elsewhere", [&] { Drive().locked = true; }, FALSE, {L"IDS_BURN_DRIVELOCKED"}, 0, 0, 0, 0, 0, true},
        {"ready at the fourth poll", [&] { Drive().becomingReadyPolls = 3; }, TRUE, {}, 4, 3, 1, 0, 1, false},
        {"never ready", [&] { Drive().becomingReadyPolls = 50; }, FALSE, {L"IDS_DRIVE_NOT_READY"}, 10, 9, 0, 0, 0,
         false},
        {"tray open", [&] { Drive().trayOpen = true; }, FALSE, {L"IDS_DRIVE_NOT_READY"}, 1, 0, 0, 0, 0, false},
        {"busy 60 times", [&] { Drive().busyAttaches = 60; }, TRUE, {}, 1, 0, 61, 60, 1, false},
        {"busy 61 times", [&] { Drive().busyAttaches = 61; }, FALSE, {L"IDS_DRIVE_NOT_READY"}, 1, 0, 61, 60, 0,
         false},
        {"no disc", [&] { Drive().medium.present = false; }, FALSE, {L"IDS_DRIVE_NOT_READY"}, 1, 0, 1, 0, 1, false},
        {"a medium the recorder cannot write", [&] { Drive().medium.type = 0x100000; }, FALSE,
         {L"IDS_DISC_NOT_SUPPORT"}, 1, 0, 1, 0, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new drive for each case, since arrange changes the one that is there.
        m_sim->Drives() = {SimDrive()};
        const size_t before = m_messages.Seen().size();
        WithDialog([&](CBurnDlg& dlg, HWND) {
            // The drive is changed after the dialog has opened normally, and the counters are
            // cleared after that, so the numbers belong to PrepareDisc alone.
            c.arrange();
            m_sim->Log().Clear();
            m_waits.Clear();
            EXPECT_EQ(c.result, dlg.PrepareDisc(FALSE));
            EXPECT_EQ(c.polls, m_sim->Log().Count(L"IOXUDrive::GetState"));
            EXPECT_EQ(c.readyWaits, m_waits.Count(500));
            EXPECT_EQ(c.attaches, m_sim->Log().Count(L"IOXUDiscAccess::AttachDrive"));
            EXPECT_EQ(c.busyWaits, m_waits.Count(2000));
            EXPECT_EQ(c.detaches, m_sim->Log().Count(L"IOXUDiscAccess::DetachDrive")) << m_sim->Log().Dump();
        });
        EXPECT_EQ(c.messages, TextsSince(before));
        // When somebody else holds the drive, the lock must still be there afterwards. In the
        // other cases the checks took it themselves and have to release it.
        EXPECT_EQ(c.stillLocked, Drive().locked) << "the checks give back only their own lock";
    }
}

TEST_F(BurnDlgChecksTest, InNextDiscModeAnEmptyDriveAsksForTheDisc) {
    for (int answer : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(answer);
        m_sim->Drives() = {SimDrive()};
        Drive().trayOpen = true;  // the job opened it after the last copy
        Drive().medium.blank = false;
        SimMedium next;
        // The medium that takes the place of the old one when the tray closes. With Cancel the
        // tray is not closed and the used disc remains, which the last check of the loop reads.
        Drive().nextMedia = {next};
        m_messages.Answer(answer);
        const size_t before = m_messages.Seen().size();
        WithDialog([&](CBurnDlg& dlg, HWND) {
            m_sim->Log().Clear();
            EXPECT_EQ(answer == IDOK ? TRUE : FALSE, dlg.PrepareDisc(TRUE));
            // EjectTray(0) pulls the tray in. It may happen only after the user has confirmed that
            // the disc is in place.
            EXPECT_EQ(answer == IDOK ? 1u : 0u, m_sim->Log().Count(L"IOXUDrive::EjectTray"));
            if (answer == IDOK) {
                EXPECT_EQ(L"IOXUDrive::EjectTray(0)", m_sim->Log().LastText(L"IOXUDrive::EjectTray"));
            }
            // The two-pass flag is the first run's business only.
            EXPECT_EQ(0u, m_sim->Log().Count(L"IOXUBurnJob::SetBurnSettings"));
        });
        ASSERT_EQ(before + 1, m_messages.Seen().size());
        EXPECT_EQ(L"IDS_CHANGE_DISC", m_messages.Seen().back().text);
        EXPECT_EQ(static_cast<UINT>(MB_OKCANCEL | MB_ICONQUESTION), m_messages.Seen().back().type);
        EXPECT_FALSE(Drive().locked);
        EXPECT_EQ(answer == IDOK, Drive().medium.blank) << "the inserted disc is in";
    }
}

TEST_F(BurnDlgChecksTest, DecidesWhichMediaADiscTypeMayBeBurnedOn) {
    // Free space must be above 150 for a VCD: 151 passes and 150 does not. The capacity code
    // counts as much as the disc type: medium 32 is refused for BDMV with CAP_25GB and accepted
    // with CAP_BD_SINGLE_VARIANT. Disc types outside the known ones, such as 13, are refused as
    // not DVD.
    const struct {
        LONG discType;
        int capacity;
        ULONG media;
        int freeMB;
        LPCWSTR refusal;   // none: accepted
    } cases[] = {
        {DISC_VCD, CAP_CD, 4, 151, nullptr},
        {DISC_VCD, CAP_CD, 4, 150, L"IDS_DISC_NOT_SUPPORT"},
        {DISC_SVCD, CAP_CD, 32, 4700, L"IDS_DISC_NOT_VCD"},
        {DISC_DIVX, CAP_CD, 4, 700, nullptr},
        {DISC_DVD, CAP_4_7GB, 32, 4700, nullptr},
        {DISC_DVD, CAP_4_7GB, 8192, 4700, nullptr},
        {DISC_DVD, CAP_4_7GB, 2048, 4700, L"IDS_DISC_NOT_SUPPORT"},
        {DISC_DVD, CAP_4_7GB, 4, 700, L"IDS_DISC_NOT_SUPPORT"},
        {DISC_DVD_PLUS_VR, CAP_4_7GB, 1024, 4700, nullptr},
        {DISC_DVD_PLUS_VR, CAP_4_7GB, 32, 4700, L"IDS_DISC_NOT_SUPPORT"},
        {DISC_DVD_MINUS_VR, CAP_4_7GB, 2048, 4700, nullptr},
        {DISC_DVD_MINUS_VR, CAP_4_7GB, 256, 4700, L"IDS_DISC_NOT_SUPPORT"},
        {DISC_BDAV, CAP_25GB, 0x100000, 25000, nullptr},
        {DISC_BDAV, CAP_25GB, 32, 4700, L"IDS_DISC_NOT_SUPPORT"},
        {DISC_HDDVD, CAP_HDDVD_SINGLE2, 0x1000000, 15000, nullptr},
        {DISC_HDDVD, CAP_HDDVD_SINGLE2, 32, 4700, L"IDS_DISC_NOT_SUPPORT"},
        {DISC_HDDVD, CAP_HDDVD_SINGLE, 32, 4700, nullptr},
        {DISC_HDDVD, CAP_HDDVD_SINGLE, 0x1000000, 15000, L"IDS_DISC_NOT_SUPPORT"},
        {DISC_BDMV, CAP_25GB, 0x40000, 25000, nullptr},
        {DISC_BDMV, CAP_25GB, 32, 4700, L"IDS_DISC_NOT_SUPPORT"},
        {DISC_BDMV, CAP_BD_SINGLE_VARIANT, 32, 4700, nullptr},
        {DISC_BDMV, CAP_BD_SINGLE_VARIANT, 0x100000, 25000, L"IDS_DISC_NOT_SUPPORT"},
        {DISC_BDMV, CAP_BD_SINGLE_VARIANT, 2048, 4700, L"IDS_DISC_NOT_SUPPORT"},
        {DISC_AVCHD, CAP_4_7GB, 2048, 4700, nullptr},
        {DISC_AVCREC, CAP_4_7GB, 0x100000, 25000, L"IDS_DISC_NOT_SUPPORT"},
        {DISC_NONE, CAP_4_7GB, 32, 4700, L"IDS_DISC_NOT_DVD"},
        {13, CAP_4_7GB, 32, 4700, L"IDS_DISC_NOT_DVD"},
    };
    // One dialog serves the whole table, because CheckDiscType receives the medium and the free
    // space as arguments.
    WithDialog([&](CBurnDlg& dlg, HWND) {
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.discType << " " << c.capacity << " " << c.media << " " << c.freeMB);
            // The capacity is not an argument; the dialog takes it from the project, so it is set
            // before each call.
            m_project->SetCapacityCode(c.capacity);
            const size_t before = m_messages.Seen().size();
            EXPECT_EQ(c.refusal ? FALSE : TRUE, dlg.CheckDiscType(c.discType, static_cast<int>(c.media), c.freeMB));
            if (!c.refusal) {
                EXPECT_EQ(before, m_messages.Seen().size());
                continue;
            }
            ASSERT_EQ(before + 1, m_messages.Seen().size());
            EXPECT_EQ(c.refusal, m_messages.Seen().back().text);
            EXPECT_EQ(static_cast<UINT>(MB_ICONINFORMATION), m_messages.Seen().back().type);
        }
    });
}

// Free space is counted in sectors of 2048 bytes: 359,424 of them are 736 MB and 12,219,392 are 25
// GB. What is not set here keeps the defaults of SimMedium.
SimMedium Medium(ULONG type, LONGLONG sectors, bool cdUsable = true) {
    SimMedium m;
    m.type = type;
    m.freeSectors = sectors;
    m.cdUsable = cdUsable;
    return m;
}

TEST_F(BurnDlgChecksTest, AWrongDiscIsSwappedAndTheNewOneReadAfresh) {
    const struct {
        const char* what;
        SimMedium first;
        SimMedium swapped;
        BOOL result;
        std::vector<std::wstring> messages;
    } cases[] = {
        // A CD-R the recorder calls unusable, then a blank 736 MB CD-RW.
        {"usable disc", Medium(2, 359424, false), Medium(4, 359424), TRUE,
         {L"IDS_DISC_NOT_SUPPORT", L"IDS_CHANGE_DISC"}},
        // A DVD-R for a VCD project, then a BD the recorder cannot write: refused, not burned.
        {"unwritable disc", SimMedium(), Medium(0x100000, 12219392), FALSE,
         {L"IDS_DISC_NOT_VCD", L"IDS_CHANGE_DISC", L"IDS_DISC_NOT_SUPPORT"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_sim->Project().discType = DISC_VCD;
        m_project->SetCapacityCode(CAP_CD);
        m_sim->Drives() = {SimDrive()};
        Drive().medium = c.first;
        // The second medium comes into the drive when the tray is closed, not before.
        Drive().nextMedia = {c.swapped};
        const size_t before = m_messages.Seen().size();
        WithDialog([&](CBurnDlg& dlg, HWND) {
            m_sim->Log().Clear();
            EXPECT_EQ(c.result, dlg.PrepareDisc(FALSE));
            // Out, in, and a new attach for the new disc.
            const std::wstring log = m_sim->Log().Dump();
            // EjectTray(1) puts the tray out and EjectTray(0) pulls it in. Attach and media query
            // are searched from the second call onwards, since the ones made for the first disc
            // would prove nothing about the new one.
            const size_t out = log.find(L"IOXUDrive::EjectTray(1)");
            const size_t in = log.find(L"IOXUDrive::EjectTray(0)");
            ASSERT_NE(std::wstring::npos, out);
            ASSERT_NE(std::wstring::npos, in);
            EXPECT_LT(out, in);
            EXPECT_NE(std::wstring::npos, log.find(L"IOXUDiscAccess::AttachDrive", in)) << log;
            EXPECT_NE(std::wstring::npos, log.find(L"IOXUDrive::GetWritableMedia", in)) << log;
        });
        // In the second case the list ends with the refusal of the new disc: the change is offered
        // once, and a second wrong disc stops the run.
        EXPECT_EQ(c.messages, TextsSince(before));
        EXPECT_FALSE(Drive().locked);
    }
}

TEST_F(BurnDlgChecksTest, CancellingTheDiscChangeStops) {
    m_sim->Project().discType = DISC_VCD;
    m_project->SetCapacityCode(CAP_CD);
    // The answers are used in the order they are queued, so the message that merely informs needs
    // one as well.
    m_messages.Answer(IDOK).Answer(IDCANCEL);  // the refusal, then the question
    WithDialog([&](CBurnDlg& dlg, HWND) { EXPECT_FALSE(dlg.PrepareDisc(FALSE)); });
    EXPECT_EQ((std::vector<std::wstring>{L"IDS_DISC_NOT_VCD", L"IDS_CHANGE_DISC"}), Texts());
    EXPECT_TRUE(Drive().trayOpen) << "the tray stays out for the user";
    EXPECT_FALSE(Drive().locked);
}

TEST_F(BurnDlgChecksTest, AUsedRewritableDiscIsErasedBeforeItsSpaceIsJudged) {
    // Erasing comes before the space check because a used disc reports just the room that is left.
    // The required size is 100 MB: 1000 sectors are 2 MB and too few, while 2,295,104 sectors are
    // 4700 MB and enough.
    const struct {
        const char* what;
        bool erasable;
        LONGLONG sectorsAfterErase;
        int answer;                       // to "IDS_DISC_NOT_BLANK"
        BOOL result;
        std::vector<std::wstring> messages;
        size_t erases;
    } cases[] = {
        // Nearly full before the erase, empty after it: no space message at all.
        {"erased and large enough", true, 2295104, IDOK, TRUE, {L"IDS_DISC_NOT_BLANK"}, 1},
        // Still too small after the erase: the space message comes after the offer.
        {"erased and still too small", true, 1000,
         IDOK, FALSE, {L"IDS_DISC_NOT_BLANK", L"IDS_BURN_EXCEED_DISCSPACE\r IDS_FREE_DISCSPACE"}, 1},
        {"not erased", true, 2295104, IDCANCEL, FALSE, {L"IDS_DISC_NOT_BLANK"}, 0},
        {"write-once", false, 2295104, IDOK, FALSE, {L"IDS_DISC_NOT_ERASEABLE"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_sim->Drives() = {SimDrive()};
        Drive().medium.type = 256;
        Drive().medium.blank = false;
        Drive().medium.erasable = c.erasable;
        Drive().medium.freeSectors = 1000;  // 2 MB left of a used disc
        // Gives the disc its new free space at the moment of the erase. A space check made earlier
        // would see the old 1000 sectors and bring up a message that the first case does not
        // expect.
        m_sim->Log().SetObserver([&](const rf::sim::SimCall& call) {
            if (call.Name() == L"IOXUDiscAccess::Erase") Drive().medium.freeSectors = c.sectorsAfterErase;
        });
        m_messages.Answer(c.answer);
        const size_t before = m_messages.Seen().size();
        WithDialog([&](CBurnDlg& dlg, HWND) {
            m_sim->Log().Clear();
            EXPECT_EQ(c.result, dlg.PrepareDisc(FALSE));
            EXPECT_EQ(c.erases, m_sim->Log().Count(L"IOXUDiscAccess::Erase"));
            EXPECT_FALSE(dlg.GetOverburn());
        });
        // The observer refers to the current case, so it is removed before the loop moves on.
        m_sim->Log().SetObserver(nullptr);
        EXPECT_EQ(c.messages, TextsSince(before));
        // The disc may be blank only where an erase was made; a refusal must leave its content
        // alone.
        EXPECT_EQ(c.erases > 0, Drive().medium.blank);
        EXPECT_FALSE(Drive().locked);
        // The write-once case shows a plain refusal, so the buttons of the question are checked
        // for the other cases only.
        if (c.messages.front() == L"IDS_DISC_NOT_BLANK") {
            EXPECT_EQ(static_cast<UINT>(MB_OKCANCEL | MB_ICONQUESTION), m_messages.Seen()[before].type);
        }
    }
}

TEST_F(BurnDlgChecksTest, RewritableMediaOfDvdAndBdProjectsTakeTwoPasses) {
    // Disc type, medium and output decide together. Medium 0x100 takes two passes for DVD and one
    // for AVCHD; medium 32 takes one for DVD and two for BDMV; and without the disc output bit the
    // flag stays off whatever the medium is.
    const struct {
        LONG discType;
        ULONG media;
        DWORD outputs;   // "BurnTargetOpt"
        bool twoPass;
    } cases[] = {
        {DISC_DVD, 0x100, 1, true},          {DISC_DVD, 0x1000, 1, true},  {DISC_DVD, 32, 1, false},
        {DISC_HDDVD, 0x2000000, 1, true},    {DISC_BDMV, 32, 1, true},     {DISC_AVCHD, 0x100, 1, false},
        {DISC_DVD, 0x100, 1 | 4, true},
        {DISC_DVD, 0x100, 4, false},         // a folder-only burn writes no disc
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.discType << " " << c.media << " " << c.outputs);
        m_sim->Project().discType = c.discType;
        StoreTarget(c.outputs);
        WithDialog([&](CBurnDlg& dlg, HWND) {
            // Starts with no flags set, so a flag found afterwards was put there by this call.
            m_sim->Burn().settings.dwFlags = 0;
            EXPECT_EQ(c.twoPass ? TRUE : FALSE, dlg.ApplyRewritableTwoPass(c.discType, static_cast<int>(c.media)));
            EXPECT_EQ(c.twoPass ? static_cast<DWORD>(BurnSettings::kTwoPass) : 0u, Record().dwFlags);
        });
    }

    // A refused run left the flag for its rewritable disc; the next run's write-once disc burns
    // in one pass.
    m_sim->Project().discType = DISC_DVD;
    StoreTarget(1);
    WithDialog([&](CBurnDlg& dlg, HWND) {
        // The flag is set by hand as if an earlier run had left it. CheckTargetFolder has to clear
        // it for the disc now in the drive.
        m_sim->Burn().settings.dwFlags = BurnSettings::kTwoPass;
        EXPECT_TRUE(dlg.CheckTargetFolder());
        EXPECT_EQ(0u, Record().dwFlags & BurnSettings::kTwoPass);
    });
}

TEST_F(BurnDlgChecksTest, ABlueRayDiscIsMeasuredByItsFormatWriter) {
    for (LONG discType : {DISC_BDMV, DISC_BDAV}) {
        SCOPED_TRACE(discType);
        m_sim->Project().discType = discType;
        m_project->SetCapacityCode(CAP_25GB);
        m_sim->Drives() = {SimDrive()};
        // The recorder must list this medium as writable, or PrepareDisc would refuse the disc
        // before measuring it.
        Drive().writableMedia |= 0x40000;
        Drive().medium.type = 0x40000;
        Drive().medium.freeSectors = 12219392;  // 25 GB
        m_sim->Log().Script(L"IOXUEngine::GetRequiredSize", 20000 * kMB, rf::sim::CSimCallLog::kAlways);
        const size_t before = m_messages.Seen().size();
        WithDialog([&](CBurnDlg& dlg, HWND) {
            m_sim->Log().Clear();
            EXPECT_TRUE(dlg.PrepareDisc(FALSE)) << m_sim->Log().Dump();
            // The space is asked of the format writer once and not of the disc access at all,
            // because the two may give different figures for the same disc.
            EXPECT_EQ(1u, m_sim->Log().Count(L"IOXUFormatCapacity::GetFreeSectors"));
            EXPECT_EQ(0u, m_sim->Log().Count(L"IOXUDiscAccess::GetFreeSectors"));
        });
        EXPECT_EQ(before, m_messages.Seen().size()) << "20 GB fit on 25 GB";
        EXPECT_FALSE(Drive().locked);
    }
}

// --- the overburn question ---

TEST_F(BurnDlgChecksTest, ASmallDiscMayBeOverburnedForOneRun) {
    UseTexts("<IDS_BURN_ALLOWOVERBURN>free %d MB, needed %d MB</IDS_BURN_ALLOWOVERBURN>"
             "<IDS_BURN_EXCEED_DISCSPACE>too large</IDS_BURN_EXCEED_DISCSPACE>");
    // Removes the 100 MB answer from SetUp so that the 5000 MB below takes effect.
    m_sim->Log().ClearScripts();
    m_sim->Log().Script(L"IOXUEngine::GetRequiredSize", 5000 * kMB, rf::sim::CSimCallLog::kAlways);  // 5001 MB
    m_messages.Answer(IDOK);
    WithDialog([&](CBurnDlg& dlg, HWND) {
        // 4700 MB free: asked, accepted, and the capacity check lets the project through.
        EXPECT_TRUE(dlg.CheckTargetFolder());
        EXPECT_TRUE(dlg.GetOverburn());
        ASSERT_EQ(1u, m_messages.Seen().size());
        // Free space is cut to whole megabytes: 2,295,104 * 2048 bytes are 4700.4 MB and show as
        // 4700. The needed size is its whole megabytes plus one, so 5000 becomes 5001.
        EXPECT_EQ(L"free 4700 MB, needed 5001 MB", m_messages.Seen()[0].text);
        EXPECT_EQ(static_cast<UINT>(MB_OKCANCEL | MB_ICONQUESTION), m_messages.Seen()[0].type);

        // The next run starts afresh: a large disc needs no question, and the capacity refuses.
        Drive().medium.freeSectors = 12219392;
        // The 25 GB disc has room, so no question comes up. The project's own limit of 4.7 GB
        // still holds, and it refuses because the consent of the first run is no longer in force.
        EXPECT_FALSE(dlg.CheckTargetFolder());
        EXPECT_FALSE(dlg.GetOverburn());
        ASSERT_EQ(2u, m_messages.Seen().size());
        EXPECT_EQ(L"too large", m_messages.Seen()[1].text);

        // Declined: no burn and no flag.
        Drive().medium.freeSectors = 2295104;
        m_messages.Answer(IDCANCEL);
        EXPECT_FALSE(dlg.PrepareDisc(FALSE));
        EXPECT_FALSE(dlg.GetOverburn());
    });
}

TEST_F(BurnDlgChecksTest, OverburnTextsAreNeverPrintfFormats) {
    // The text has placeholders that do not fit two numbers. Used as a format, %s would read a
    // number as a pointer and %n would write to memory, so the text has to appear exactly as it
    // stands in the language file.
    UseTexts("<IDS_BURN_ALLOWOVERBURN>free %s of %d %n</IDS_BURN_ALLOWOVERBURN>");
    m_sim->Log().ClearScripts();
    m_sim->Log().Script(L"IOXUEngine::GetRequiredSize", 5000 * kMB, rf::sim::CSimCallLog::kAlways);
    WithDialog([&](CBurnDlg& dlg, HWND) { EXPECT_TRUE(dlg.PrepareDisc(FALSE)); });
    ASSERT_EQ(1u, m_messages.Seen().size());
    EXPECT_EQ(L"free %s of %d %n", m_messages.Seen()[0].text);
}

TEST_F(BurnDlgChecksTest, WithoutAnOverburnTextASmallDiscIsRefusedWithItsFreeSpace) {
    // The language file has no overburn text here. Without a question to show there is nothing the
    // user could agree to, so the disc is refused.
    UseTexts("<IDS_BURN_EXCEED_DISCSPACE>too large</IDS_BURN_EXCEED_DISCSPACE>"
             "<IDS_FREE_DISCSPACE>%d MB free</IDS_FREE_DISCSPACE>");
    m_sim->Log().ClearScripts();
    m_sim->Log().Script(L"IOXUEngine::GetRequiredSize", 5000 * kMB, rf::sim::CSimCallLog::kAlways);
    WithDialog([&](CBurnDlg& dlg, HWND) {
        EXPECT_FALSE(dlg.PrepareDisc(FALSE));
        EXPECT_FALSE(dlg.GetOverburn());
    });
    ASSERT_EQ(1u, m_messages.Seen().size());
    // The two texts are joined with a carriage return and a space, and the %d is filled with the
    // free space of the disc.
    EXPECT_EQ(L"too large\r 4700 MB free", m_messages.Seen()[0].text);
    EXPECT_EQ(static_cast<UINT>(MB_ICONINFORMATION), m_messages.Seen()[0].type);
}

// --- the memory card ---

class BurnDlgCardTest : public BurnDlgChecksTest {
protected:
    void SetUp() override {
        BurnDlgChecksTest::SetUp();
        rf::test::FakeDrive reader;
        reader.letter = L'X';
        reader.label = L"CARD";
        // Added after the disk of the base fixture, so Disk() still finds that one at entry 0.
        m_drives.Add(reader);
        Settings().discType = DISC_AVCHD;
        m_project->SetCapacityCode(CAP_SD_CARD);
        m_sim->Project().discType = DISC_AVCHD;
        // Card mode follows from the project's settings above. It is asserted because the tests
        // below would otherwise check the ordinary folder output.
        ASSERT_TRUE(m_project->IsMemoryCardMode());
        ASSERT_TRUE(m_drive.Made()) << "X: in the prefix's dosdevices";
    }
    // The same folder that the dialog reaches as X:\PRIVATE\AVCHD, named by its real path, so the
    // tests look at the files without going through the drive letter.
    std::wstring Avchd() const { return m_card.Path() + L"PRIVATE\\AVCHD"; }

    // Declared before m_drive, which is built from its path. Members are destroyed in reverse
    // order, so the drive letter goes away before the folder it leads to.
    rf::test::ScratchFolder m_card;
    rf::test::ScratchDrive m_drive{L'X', m_card.Path()};
};

TEST_F(BurnDlgCardTest, TheCardsPrivateFolderIsMadeAndGoesIntoTheJob) {
    WithDialog([&](CBurnDlg& dlg, HWND) {
        EXPECT_EQ(L"X:\\PRIVATE", std::wstring(dlg.GetTargetFolder()));
        // Both values are set on purpose: the check must turn the disc output off and must add the
        // card flag to the flags already there, not replace them.
        m_sim->Burn().settings.dwBurnToDisc = 1;
        m_sim->Burn().settings.dwFlags = BurnSettings::kTwoPass;
        EXPECT_TRUE(dlg.CheckMemoryCardTarget());
        EXPECT_TRUE(dlg.GetOwnsTarget()) << "no AVCHD folder yet: what the run writes is its own";
    });
    EXPECT_TRUE(m_messages.Seen().empty());
    EXPECT_TRUE(IsFolder(m_card.Path() + L"PRIVATE"));
    EXPECT_EQ(0u, Record().dwBurnToDisc);
    EXPECT_EQ(1u, Record().dwCreateFolder);
    EXPECT_EQ(static_cast<DWORD>(BurnSettings::kTwoPass | BurnSettings::kMemoryCard), Record().dwFlags);
    EXPECT_EQ(L"X:\\PRIVATE", std::wstring(Record().wszFolder));
}

TEST_F(BurnDlgCardTest, AFullAvchdEntryIsEmptiedOnlyWithTheUsersYes) {
    // "AVCHD" may be a folder or a plain file of that name. Either one is in the way and is
    // removed only after a Yes.
    const struct {
        const char* what;
        bool asFile;
        int answer;
    } cases[] = {{"folder, no", false, IDNO}, {"folder, yes", false, IDYES}, {"file, no", true, IDNO},
                 {"file, yes", true, IDYES}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring privateFolder = m_card.Path() + L"PRIVATE";
        // The first round creates "PRIVATE"; the later rounds find it, since the cleanup below
        // removes only the AVCHD entry.
        ASSERT_TRUE(IsFolder(privateFolder) || ::CreateDirectoryW(privateFolder.c_str(), nullptr));
        if (c.asFile) {
            ASSERT_TRUE(Touch(Avchd()));
        } else {
            ASSERT_TRUE(::CreateDirectoryW(Avchd().c_str(), nullptr));
            ASSERT_TRUE(::CreateDirectoryW((Avchd() + L"\\BDMV").c_str(), nullptr));
            ASSERT_TRUE(Touch(Avchd() + L"\\BDMV\\INDEX.BDM"));
        }
        m_messages.Answer(c.answer);
        const size_t before = m_messages.Seen().size();
        WithDialog([&](CBurnDlg& dlg, HWND) {
            EXPECT_EQ(c.answer == IDYES ? TRUE : FALSE, dlg.CheckMemoryCardTarget());
            EXPECT_EQ(c.answer == IDYES ? TRUE : FALSE, dlg.GetOwnsTarget());
        });
        ASSERT_EQ(before + 1, m_messages.Seen().size());
        EXPECT_EQ(L"IDS_BURN_CONFIRMDELETE", m_messages.Seen().back().text);
        EXPECT_EQ(static_cast<UINT>(MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2), m_messages.Seen().back().type);
        // After No the content is untouched. After Yes a file is deleted, while a folder is kept
        // and emptied.
        if (c.answer == IDNO) {
            EXPECT_TRUE(Exists(c.asFile ? Avchd() : Avchd() + L"\\BDMV\\INDEX.BDM"));
        } else if (c.asFile) {
            EXPECT_FALSE(Exists(Avchd()));
        } else {
            EXPECT_TRUE(IsEmptyFolder(Avchd()));
        }
        // One of the two calls fits the entry, depending on whether it is a folder or a file, and
        // the other finds nothing to do. The name must be free for the next case.
        rf::test::RemoveTree(Avchd());
        ::DeleteFileW(Avchd().c_str());
    }

    // An empty AVCHD folder is the run's without a question.
    ASSERT_TRUE(::CreateDirectoryW(Avchd().c_str(), nullptr));
    const size_t asked = m_messages.Seen().size();
    WithDialog([&](CBurnDlg& dlg, HWND) {
        EXPECT_TRUE(dlg.CheckMemoryCardTarget());
        EXPECT_TRUE(dlg.GetOwnsTarget());
    });
    EXPECT_EQ(asked, m_messages.Seen().size());
}

}  // namespace
