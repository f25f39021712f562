// The upload wizard's frame and sign-in page under Wine. Each run shows the sheet modally over a
// hidden owner; its script runs once the sheet is up, inside its modal loop, drives it with posted
// commands and reads what it shows. The shipped Skinpack lies beside the program (named by an
// InterOp "SkinFolder"), the shipped English texts are read, the host's services are the
// stand-ins of host/community, and the media-information stand-in is registered for the user.
// The frame's rules run over scripted pages (SetPageMaker); the sign-in page is the real one.
#include "community/MenuUploadWizard.h"
#include "community/UploadWizardLogin.h"
#include "community/UploadWizardPage.h"
#include "community/UploadWizardSheet.h"
#include "community/UploadWizardUploading.h"

#include "core/CallerInfo.h"
#include "core/InterOpFile.h"
#include "core/LangStringTable.h"
#include "core/SettingsKey.h"
#include "core/StringReg.h"
#include "core/SystemInfo.h"
#include "data/Skinpack/Resource.h"
#include "host/community/HostServicesStandIn.h"
#include "platform/base/Unique.h"
#include "platform/gadgetry/GButton.h"
#include "platform/skinplan/Skinplan.h"
#include "tests/skin/SkinScreen.h"
#include "tests/support/AfxDialogAnswer.h"
#include "tests/support/BrowserRecorder.h"
#include "tests/support/GdiplusFixture.h"
#include "tests/support/ModalAnswer.h"
#include "tests/community/SignInSettings.h"
#include "tests/community/UploadFixture.h"
#include "tests/support/Scratch.h"
#include "tests/support/ServiceStandIn.h"
#include "tests/support/StandIns.h"
#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using rf::test::PumpMessages;
using namespace signin_test;

// MFC expects one application object to exist before its windows and dialogs are used, so it is
// built at namespace scope, ahead of the first test.
CWinApp theApp(L"Reelforge Test");

// What DoModal gives when a script left the sheet open and the cap ended it.
constexpr int kLeftOpen = 77;
// In milliseconds. After a minute EndLeftOpen ends the sheet, so a script that never closes it
// makes the test fail on DoModal's result instead of hanging the whole suite.
constexpr UINT kWatchdogMs = 60000;

// The result keeps its trailing backslash, so callers append names directly. For C:\t\a.exe the
// last backslash is at index 4 and the first 5 characters, C:\t\, are returned.
std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH];
    const DWORD n = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, n);
    return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

// The default text is one byte, enough where a test only needs the file to be there. Callers that
// need content, such as the media descriptions, pass their own.
bool Touch(const std::wstring& path, const std::string& text = "x") {
    return rf::test::WriteBytes(path, text.data(), text.size());
}

// True for folders as well as files; the destructor test asks it about both.
bool Exists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// How many media objects the stand-in has made: the library stays loaded for the whole program,
// so COM's later loads find this same module.
class MediaObjectCount {
public:
    // m_count stays null when the library is not found, does not load or lacks the export. Nothing
    // is reported here, so a test has to check ok() before it trusts a count.
    MediaObjectCount() {
        const std::wstring dll = rf::test::StandInPath(L"MediaInfo.dll");
        if (!dll.empty()) m_module.reset(::LoadLibraryW(dll.c_str()));
        if (m_module) m_count = reinterpret_cast<Count>(::GetProcAddress(m_module.get(), "MediaInfo_CreatedCount"));
    }
    bool ok() const { return m_count != nullptr; }
    LONG Now() const { return m_count ? m_count() : -1; }

private:
    using Count = LONG(WINAPI*)();
    rf::UniqueModule m_module;
    Count m_count = nullptr;
};

// A page that answers as the test says and writes down what the sheet asked of it.
std::vector<std::wstring> g_calls;
// What ScriptedPage answers, by page index. These are globals because the sheet makes its pages
// itself through a plain function, which leaves a test no way to pass its answers in. SetUp sets
// them all back to TRUE.
BOOL g_validate[CUploadWizardSheet::kPageCount];
BOOL g_leave[CUploadWizardSheet::kPageCount];

// Still a real CUploadWizardPage with a window built from the shipped layout of its step; only the
// answers are scripted. Page 0 takes id 5802 and page 4 takes 5806.
class ScriptedPage : public CUploadWizardPage {
public:
    ScriptedPage(int index, CUploadWizardSheet* sheet, CSkinplan* layout, LPCWSTR skin, LPCWSTR header)
        : CUploadWizardPage(sheet, 5802 + index, kLayouts[index], layout, skin, header), m_index(index) {}
    void OnStartPage() override { Note(L"start"); }
    BOOL OnValidate(BOOL back) override {
        Note(back ? L"validate back" : L"validate");
        return g_validate[m_index];
    }
    BOOL OnLeavePage() override {
        Note(L"leave");
        return g_leave[m_index];
    }
    // The one override that also runs the base class. The note is written after the base call, so
    // an "enter" entry means that call has returned.
    void OnEnterPage() override {
        CUploadWizardPage::OnEnterPage();
        Note(L"enter");
    }

private:
    static constexpr LPCWSTR kLayouts[] = {L"upload_step1_wizardbase_dlg.xml", L"upload_step2_wizardbase_dlg.xml",
                                           L"upload_step3_wizardbase_dlg.xml", L"upload_step4_wizardbase_dlg.xml",
                                           L"upload_step5_wizardbase_dlg.xml"};
    // Entries read like "leave 0" or "validate back 4". The tests compare the whole list, so a
    // wrong order and an extra call both fail.
    void Note(const wchar_t* what) { g_calls.push_back(std::wstring(what) + L" " + std::to_wstring(m_index)); }
    int m_index;
};

// Has the shape SetPageMaker takes. The returned unique_ptr hands the new page over to the caller.
std::unique_ptr<CUploadWizardPage> MakeScriptedPage(int index, CUploadWizardSheet* sheet, CSkinplan* layout,
                                                    LPCWSTR skin, LPCWSTR header) {
    return std::make_unique<ScriptedPage>(index, sheet, layout, skin, header);
}

// The network as the test sets it.
BOOL g_networkUp = TRUE;
// SetUp puts this in place of the environment's networkAlive, so a script can drop the network in
// the middle of a run by setting g_networkUp to FALSE.
BOOL NetworkAsSet() { return g_networkUp; }

// The sheet whose DoModal is running, set by Run for just that time. Timer callbacks get no
// pointer of their own and find the sheet through it.
CUploadWizardSheet* g_watched = nullptr;
void CALLBACK EndLeftOpen(HWND, UINT, UINT_PTR, DWORD) {
    // The pointer can be set while the sheet has no window yet or has one no longer, so both are
    // checked before EndDialog.
    if (g_watched && g_watched->GetSafeHwnd()) g_watched->EndDialog(kLeftOpen);
}

bool Enabled(CWnd* w) { return w && ::IsWindowEnabled(w->GetSafeHwnd()); }
// IsWindowVisible also asks for visible parents: a page or button counts as shown only while the
// sheet itself is on screen.
bool Shown(CWnd* w) { return w && ::IsWindowVisible(w->GetSafeHwnd()); }

// As a click does it: the command, posted, then dispatched.
void Click(HWND window, int id) {
    ::PostMessageW(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(window, id)));
    // The command is dispatched before Click returns, so a script can check the outcome on its
    // next line. If the command opens a message box, Click returns only after the box has been
    // answered.
    PumpMessages();
}

// Puts the skin, the texts, the host's services and the system environment into the globals the
// wizard reads. All of them point into members of this fixture, so TearDown clears the globals
// before the members are destroyed.
class UploadWizardTest : public rf::test::GdiplusFixture {
protected:
    void SetUp() override {
        GdiplusFixture::SetUp();
        m_skin = ProgramFolder() + L"Skinpack\\";
        // A failed ASSERT in SetUp skips the test body, yet TearDown still runs. TearDown must
        // therefore cope with members and globals that were never set.
        ASSERT_TRUE(Exists(m_skin + L"upload_sheet_wizardbase_dlg.xml")) << "no shipped skin beside the program";
        // Written before CInterOpFile is built on it. m_skin already ends in a backslash, the form
        // in which the folder is also handed to the sheet.
        ASSERT_TRUE(rf::test::WriteUtf16(m_scratch / L"InterOp.ini", L"SkinFolder=" + m_skin + L"\n"));
        m_interOp = std::make_unique<CInterOpFile>((m_scratch / L"InterOp.ini").c_str());
        g_pInterOpFile = m_interOp.get();
        m_texts = std::make_unique<CLangStringTable>(LanguageFolder().c_str(), 0);
        g_pLangStringTable = m_texts.get();
        // If a lookup gave back the key itself, the texts were not read. Later tests compare
        // windows with LangText and could then pass by matching key against key.
        ASSERT_STRNE(L"IDS_UPLOAD_WINDOW_TITLE", LangText(L"IDS_UPLOAD_WINDOW_TITLE"));
        m_style = std::make_unique<CSkinplan>(m_skin.c_str(), (m_skin + L"DefaultStyle.xml").c_str(), nullptr, nullptr);
        ASSERT_NE(nullptr, m_style->GetViewTag());
        ASSERT_TRUE(rf::test::RegisterMediaInfoForUser());
        ::RegDeleteTreeW(HKEY_CURRENT_USER, GetQuillshareRegistryKey());

        m_address.SetMemberServerName(L"members.quillshare.test");
        g_pHostAccountService = &m_account;
        g_pHostAddressService = &m_address;
        // A copy of the real environment in which only networkAlive is replaced. SetSystemEnv is
        // given the member's address, so TearDown has to reset it before m_env goes.
        m_env = RealSystemEnv();
        m_env.networkAlive = &NetworkAsSet;
        g_networkUp = TRUE;
        SetSystemEnv(&m_env);

        m_template = m_scratch / L"MyMenu\\";
        ASSERT_TRUE(::CreateDirectoryW(m_template.c_str(), nullptr));
        ASSERT_TRUE(Touch(m_template + L"index.xml"));
        ASSERT_TRUE(m_ownerWnd.Attach(m_owner.hwnd()));
        rf::test::EndLayerDialogsToo(m_answer);
        g_calls.clear();
        // Each page agrees to be validated and left unless a test says otherwise. The arrays
        // outlive a test, so answers from the one before must be overwritten.
        for (int i = 0; i < CUploadWizardSheet::kPageCount; ++i) g_validate[i] = g_leave[i] = TRUE;
    }

    void TearDown() override {
        // The page maker is static. Left in place it would give scripted pages to a later test
        // that wants the real sign-in or uploading page.
        CUploadWizardSheet::SetPageMaker(nullptr);
        // The window belongs to m_owner. A CWnd that still holds a handle destroys that window in
        // its destructor, so the handle has to be taken away first.
        m_ownerWnd.Detach();
        // Messages still queued are dispatched now, while services, texts and environment are in
        // place; the globals are cleared only after this.
        PumpMessages();
        SetSystemEnv(nullptr);
        g_pHostAccountService = nullptr;
        g_pHostAddressService = nullptr;
        ::RegDeleteTreeW(HKEY_CURRENT_USER, GetQuillshareRegistryKey());
        g_pLangStringTable = nullptr;
        g_pInterOpFile = nullptr;
    }

    // The host signed in as "ann" with automatic sign-in stored: the sign-in page moves on by
    // itself.
    void SignInAtHost(const std::wstring& token) {
        {
            StringReg user(HKEY_CURRENT_USER, GetQuillshareRegistryKey(), L"UserName", TRUE, FALSE);
            user.Set(L"ann@example.test");
            // The password goes through StringRegEx, the class that also reads back the protected
            // REG_BINARY value the sign-in page stores. The user name is kept as plain text.
            StringRegEx password(HKEY_CURRENT_USER, GetQuillshareRegistryKey(), L"Password", TRUE);
            password.Set(L"secret");
            BoolReg autoLogin(HKEY_CURRENT_USER, GetQuillshareRegistryKey(), L"AutoLogin", TRUE);
            const BOOL yes = TRUE;
            autoLogin.Set(&yes);
        }
        m_account.SetCredentials(L"ann@example.test", L"secret");
        m_account.SetSignedIn(true);
        m_account.SetToken(token);
        // Ends up as the record's templateKey after the sign-in, and from there in the upload's
        // "templateKey" part.
        m_account.SetAccountName(L"ann-key");
    }

    // Gives a sheet that can go straight to DoModal: a menu template in m_template. The record is
    // already filled by the constructor, so a test may overwrite single fields before or during
    // the run.
    std::unique_ptr<CUploadWizardSheet> MakeSheet() {
        auto sheet = std::make_unique<CUploadWizardSheet>(5374, &m_ownerWnd, m_style.get(), m_skin.c_str(),
                                                          (m_skin + L"Resource.h").c_str(), nullptr);
        sheet->SetTemplateType(CUploadWizardSheet::kDiscMenu);
        sheet->SetTemplateFolder(m_template.c_str());
        return sheet;
    }

    // Runs the sheet modally; script runs once it is up and either ends it or leaves it to the
    // cap (kLeftOpen).
    INT_PTR Run(CUploadWizardSheet& sheet, const std::function<void(CUploadWizardSheet&, HWND)>& script) {
        // Arms the helper for the next modal window, here the sheet itself. That is why the sheet
        // is the first entry of Seen() in tests that use Run, and a box opened later is entry 1.
        m_answer.Press(0, [&sheet, script](HWND window) {
            // Dispatches what opening the sheet has queued. With the host signed in, the wizard
            // has already moved on to page 1 when the script takes its first look.
            PumpMessages();
            script(sheet, window);
        });
        g_watched = &sheet;
        // A timer without a window calls its procedure from whichever loop dispatches messages on
        // this thread, so it works in the sheet's modal loop as well as inside a script that is
        // pumping.
        const UINT_PTR watchdog = ::SetTimer(nullptr, 0, kWatchdogMs, &EndLeftOpen);
        const INT_PTR result = sheet.DoModal();
        ::KillTimer(nullptr, watchdog);
        // KillTimer does not take back a WM_TIMER that is already queued. With the pointer
        // cleared, a late call of EndLeftOpen does nothing.
        g_watched = nullptr;
        return result;
    }

    // Runs the scripted pages; the script ends the sheet or leaves it open (then it ends with
    // kLeftOpen, after the script's own checks).
    INT_PTR RunScripted(const std::function<void(CUploadWizardSheet&, HWND)>& script) {
        // Has to be set before DoModal, since the sheet makes its pages in there and not in its
        // constructor.
        CUploadWizardSheet::SetPageMaker(&MakeScriptedPage);
        auto sheet = MakeSheet();
        return Run(*sheet, [script](CUploadWizardSheet& s, HWND w) {
            script(s, w);
            // EndDialog hides the window at once. A sheet that is no longer visible was ended by
            // the script, and its own result must not be replaced by kLeftOpen.
            if (::IsWindowVisible(w)) s.EndDialog(kLeftOpen);
        });
    }

    // Members are destroyed in reverse order, so the scratch folder, declared first, goes after
    // every object that was given a path inside it.
    rf::test::ScratchFolder m_scratch;
    std::wstring m_skin;
    std::wstring m_template;
    std::unique_ptr<CInterOpFile> m_interOp;
    std::unique_ptr<CLangStringTable> m_texts;
    std::unique_ptr<CSkinplan> m_style;
    rf::host::StandInAccountService m_account;
    rf::host::StandInAddressService m_address;
    SystemEnv m_env{};
    rf::test::TestWindow m_owner;
    CWnd m_ownerWnd;
    rf::test::ModalAnswer m_answer;
};

// ---- The record, the kind and the media check ----

TEST_F(UploadWizardTest, ConstructionFillsTheRecordAndTheKindSetsItsTwoFields) {
    auto sheet = MakeSheet();
    EXPECT_EQ(L"members.quillshare.test", std::wstring(sheet->GetServerName()));
    EXPECT_EQ(L"/servlet/uploadTemplate", std::wstring(sheet->GetUploadPath()));
    EXPECT_EQ(L"9.0.81", std::wstring(sheet->GetRecord().versionInfo)) << "the program's own version resource";
    EXPECT_EQ(L"1", std::wstring(sheet->GetRecord().category));
    // Kinds outside 0 to 3, here 7 and -1, give the same fields as kind 1, "title" and "0", while
    // GetTemplateType still returns the number that was set. Only kind 0 has pipType "1".
    const struct {
        int kind;
        const wchar_t* templateType;
        const wchar_t* pipType;
    } kinds[] = {{0, L"pip", L"1"}, {1, L"title", L"0"}, {2, L"menu", L"0"},
                 {3, L"pfx", L"0"}, {7, L"title", L"0"}, {-1, L"title", L"0"}};
    for (const auto& row : kinds) {
        // Null arguments are enough here: the sheet is never shown, and only its record is read.
        CUploadWizardSheet fresh(5374, nullptr, nullptr, nullptr, nullptr, nullptr);
        fresh.SetTemplateType(row.kind);
        EXPECT_EQ(row.kind, fresh.GetTemplateType());
        EXPECT_EQ(row.templateType, std::wstring(fresh.GetRecord().templateType)) << row.kind;
        EXPECT_EQ(row.pipType, std::wstring(fresh.GetRecord().pipType)) << row.kind;
    }
}

TEST_F(UploadWizardTest, MediaCheckAsksTheComponentOnlyAboutMediaFilesAndRefusesOnlyVideo) {
    MediaObjectCount made;
    ASSERT_TRUE(made.ok()) << "the stand-in's count";
    const struct {
        std::vector<std::pair<std::wstring, std::string>> files;  // name, then a description or ""
        // Whether the component made an object for the folder. It separates "never asked" from
        // "asked, and answered that this is no video": both give media FALSE.
        bool created;
        BOOL media;
    } rows[] = {
        // Descriptions and caches, a file without extension, a part of ".xml": never asked about.
        {{{L"a.xml", ""}, {L"b.DB", ""}, {L"README", ""}, {L"c.xm", ""}, {L"sub\\d.tmp", ""}}, false, FALSE},
        // Any other extension is the component's to judge; one it cannot open is no media.
        {{{L"x.b", ""}}, true, FALSE},
        // ".ml" is no part of the list: asked about too.
        {{{L"c.ml", ""}}, true, FALSE},
        {{{L"sub\\v.mp4", "kind=1\n"}}, true, TRUE},
        {{{L"sub\\v.mp4", "kind=2\n"}}, true, FALSE},
        {{{L"v.mp4", "video=4\n"}}, true, FALSE},  // a kind it cannot tell
    };
    int n = 0;
    for (const auto& row : rows) {
        // n is raised here already, so failure messages count rows from 1: the row that uses
        // folder media0 is reported as 1.
        const std::wstring folder = m_scratch / (L"media" + std::to_wstring(n++) + L"\\");
        ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr));
        ASSERT_TRUE(::CreateDirectoryW((folder + L"sub").c_str(), nullptr));
        for (const auto& file : row.files) {
            ASSERT_TRUE(Touch(folder + file.first));
            if (!file.second.empty()) {
                ASSERT_TRUE(Touch(folder + file.first + L".mediainfo", file.second));
            }
        }
        // The count runs on through rows and tests, so its value says nothing; only a rise across
        // the call does.
        const LONG before = made.Now();
        EXPECT_EQ(row.media, CUploadWizardSheet::TemplateHasMediaFiles(folder.c_str())) << n;
        EXPECT_EQ(row.created, made.Now() > before) << n;
    }
    // A folder that does not exist counts as one without media.
    EXPECT_FALSE(CUploadWizardSheet::TemplateHasMediaFiles((m_scratch / L"missing").c_str()));
}

TEST_F(UploadWizardTest, ATemplateWithAVideoIsRefusedBeforeAnyPageIsMade) {
    // The video lies one folder down, so the check has to search below the template folder to find
    // it.
    ASSERT_TRUE(::CreateDirectoryW((m_template + L"sub").c_str(), nullptr));
    ASSERT_TRUE(Touch(m_template + L"sub\\v.mp4"));
    ASSERT_TRUE(Touch(m_template + L"sub\\v.mp4.mediainfo", "kind=1\n"));
    auto sheet = MakeSheet();
    bool informationIcon = false, okOnly = false, ownedBySheet = false;
    // -1 tells a callback that never ran from a sheet that really had made 0 pages.
    int pagesMade = -1;
    CUploadWizardSheet* raw = sheet.get();
    // Runs while the box is up, inside DoModal. By then the sheet has a window, since it owns the
    // box, but must not have made a page.
    m_answer.EndWith(IDOK, [&](HWND box) {
        pagesMade = raw->GetPageCountMade();
        ownedBySheet = ::GetWindow(box, GW_OWNER) == raw->GetSafeHwnd();
        okOnly = ::GetDlgItem(box, IDOK) && !::GetDlgItem(box, IDCANCEL);
        for (HWND child = ::GetWindow(box, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
            if ((::GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) informationIcon = true;
    });
    EXPECT_EQ(IDCANCEL, sheet->DoModal());
    // This test does not go through Run, so the first window the helper meets is the message box
    // and not the sheet.
    ASSERT_EQ(1u, m_answer.Seen().size());
    EXPECT_EQ(std::wstring(LangText(L"IDS_PRODUCT_NAME")), m_answer.Seen()[0].caption);
    EXPECT_NE(std::wstring::npos, m_answer.Seen()[0].text.find(std::wstring(LangText(L"IDS_UPLOADQS_FORMAT_WARN"))));
    EXPECT_TRUE(informationIcon && okOnly && ownedBySheet);
    EXPECT_EQ(0, pagesMade);
    EXPECT_EQ(0u, m_account.Calls().size()) << "no page asked the host anything";
}

// ---- Navigation ----

TEST_F(UploadWizardTest, OpeningNextAndPreviousFollowTheFrameRules) {
    const INT_PTR result = RunScripted([&](CUploadWizardSheet& s, HWND w) {
        // No page was left on opening, so there is no "validate" or "leave"; page 0 is entered
        // first and started second.
        EXPECT_EQ((std::vector<std::wstring>{L"enter 0", L"start 0"}), g_calls) << "opening";
        EXPECT_EQ(std::wstring(LangText(L"IDS_UPLOAD_WINDOW_TITLE")), TextOf(w));
        // All five pages are made when the sheet opens, not as each one is reached.
        EXPECT_EQ(5, s.GetPageCountMade());
        EXPECT_FALSE(Enabled(s.GetPreviousButton()));
        EXPECT_TRUE(Enabled(s.GetNextButton()) && Shown(s.GetNextButton()));
        EXPECT_TRUE(Shown(s.GetCancelButton()));
        EXPECT_FALSE(Shown(s.GetHomeButton()));
        EXPECT_TRUE(Shown(s.GetPage(0)));
        EXPECT_EQ(std::wstring(LangText(L"IDS_NEXT")), TextOf(s.GetNextButton()->GetSafeHwnd()));

        // A page that does not validate keeps the wizard where it is.
        g_calls.clear();
        // OnValidate is asked before anything else. Its FALSE ends the step there: page 0 is not
        // told to leave, and page 1 is not entered.
        g_validate[0] = FALSE;
        Click(w, IDC_UPLOAD_BTN_NEXT);
        EXPECT_EQ((std::vector<std::wstring>{L"validate 0"}), g_calls);
        EXPECT_EQ(0, s.GetCurrentPage());

        g_validate[0] = TRUE;
        g_calls.clear();
        Click(w, IDC_UPLOAD_BTN_NEXT);
        EXPECT_EQ((std::vector<std::wstring>{L"validate 0", L"leave 0", L"enter 1", L"start 1"}), g_calls);
        EXPECT_TRUE(Shown(s.GetPage(1)) && !Shown(s.GetPage(0)));
        // One Next has led to page 1 and three more lead to 4, the last index.
        for (int i = 0; i < 3; ++i) Click(w, IDC_UPLOAD_BTN_NEXT);
        ASSERT_EQ(4, s.GetCurrentPage()) << "on the result page";
        EXPECT_FALSE(Shown(s.GetNextButton()));
        // The enabled state still matters while the button is hidden: Enter on the last page works
        // as Next, and does nothing once Next is disabled, as the rows of HowTheWizardEnds show.
        EXPECT_TRUE(Enabled(s.GetNextButton())) << "hidden, not disabled";
        EXPECT_FALSE(Shown(s.GetCancelButton()));
        EXPECT_TRUE(Shown(s.GetHomeButton()));

        g_calls.clear();
        Click(w, IDC_UPLOAD_BTN_PREVIOUS);
        // Going back, the page is told the direction when it validates. The page before is entered
        // but not started again, so what a page does in OnStartPage happens on the way forward
        // only.
        EXPECT_EQ((std::vector<std::wstring>{L"validate back 4", L"leave 4", L"enter 3"}), g_calls) << "no start";
        EXPECT_EQ(3, s.GetCurrentPage());
        EXPECT_TRUE(Shown(s.GetNextButton()));
        EXPECT_FALSE(Shown(s.GetHomeButton()));
        EXPECT_FALSE(Shown(s.GetCancelButton())) << "Previous never shows Cancel";
        for (int i = 0; i < 3; ++i) Click(w, IDC_UPLOAD_BTN_PREVIOUS);
        EXPECT_EQ(0, s.GetCurrentPage());
        EXPECT_FALSE(Enabled(s.GetPreviousButton())) << "disabled again on the first page";
    });
    EXPECT_EQ(kLeftOpen, result);
}

// One row for each way out. Home gives IDOK, an agreed Cancel or close gives IDCANCEL, and
// stepping past either end, with Next on the last page or Previous on the first, gives 0.
// kLeftOpen means that the action did not end the sheet.
TEST_F(UploadWizardTest, HowTheWizardEnds) {
    // Moves to the result page first when last is set.
    auto toLast = [](CUploadWizardSheet& s, HWND w) {
        for (int i = 0; i < 4; ++i) Click(w, IDC_UPLOAD_BTN_NEXT);
        // A failed ASSERT returns from this lambda only; the caller still goes on to the row's
        // action.
        ASSERT_EQ(4, s.GetCurrentPage());
    };
    const struct {
        const char* what;
        bool last;
        std::function<void(CUploadWizardSheet&, HWND)> act;
        BOOL leave;
        INT_PTR result;
    } rows[] = {
        {"Home", true, [](CUploadWizardSheet&, HWND w) { Click(w, IDC_UPLOAD_BTN_HOME); }, TRUE, IDOK},
        {"Next on the last page", true, [](CUploadWizardSheet&, HWND w) { Click(w, IDC_UPLOAD_BTN_NEXT); }, TRUE, 0},
        // Through the modal loop, as a key press comes; the sheet posts Next.
        {"Enter on the last page", true,
         [](CUploadWizardSheet& s, HWND) { ::PostMessageW(s.GetPage(4)->GetSafeHwnd(), WM_KEYDOWN, VK_RETURN, 1); },
         TRUE, 0},
        {"Previous on the first page", false, [](CUploadWizardSheet&, HWND w) { Click(w, IDC_UPLOAD_BTN_PREVIOUS); },
         TRUE, 0},
        {"Cancel, the page agreeing", false, [](CUploadWizardSheet&, HWND w) { Click(w, IDC_UPLOAD_BTN_CANCEL); }, TRUE,
         IDCANCEL},
        {"the close box, the page agreeing", false,
         [](CUploadWizardSheet&, HWND w) {
             ::PostMessageW(w, WM_CLOSE, 0, 0);
             // WM_CLOSE must be handled before the caller looks whether the sheet is still
             // visible; otherwise it would be ended with kLeftOpen too early.
             PumpMessages();
         },
         TRUE, IDCANCEL},
        {"Escape, the page agreeing", false,
         [](CUploadWizardSheet& s, HWND) { ::PostMessageW(s.GetPage(0)->GetSafeHwnd(), WM_KEYDOWN, VK_ESCAPE, 1); },
         TRUE, IDCANCEL},
        {"Cancel, the page declining", false, [](CUploadWizardSheet&, HWND w) { Click(w, IDC_UPLOAD_BTN_CANCEL); },
         FALSE, kLeftOpen},
        {"the close box, the page declining", false,
         [](CUploadWizardSheet&, HWND w) {
             ::PostMessageW(w, WM_CLOSE, 0, 0);
             PumpMessages();
         },
         FALSE, kLeftOpen},
        {"the close box, Cancel disabled", false,
         [](CUploadWizardSheet& s, HWND w) {
             // The close box follows the Cancel button: with the button disabled the wizard stays
             // open, although the page itself would agree.
             s.GetCancelButton()->EnableWindow(FALSE);
             ::PostMessageW(w, WM_CLOSE, 0, 0);
             PumpMessages();
         },
         TRUE, kLeftOpen},
        {"Enter with Next disabled", true,
         [](CUploadWizardSheet& s, HWND) {
             // Set before the key is posted. The key is not pumped here, because it has to come
             // through the sheet's modal loop after the script has returned.
             s.GetNextButton()->EnableWindow(FALSE);
             ::PostMessageW(s.GetPage(4)->GetSafeHwnd(), WM_KEYDOWN, VK_RETURN, 1);
         },
         TRUE, kLeftOpen},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Set for all pages, since a row may end on page 0 or on page 4.
        for (int i = 0; i < CUploadWizardSheet::kPageCount; ++i) g_leave[i] = row.leave;
        CUploadWizardSheet::SetPageMaker(&MakeScriptedPage);
        auto sheet = MakeSheet();
        // Keys go through the modal loop: the script ends, the loop takes them, and the sheet is
        // ended by the cap's stand-in below when they did not end it.
        const bool keys = std::string(row.what).find("Enter") == 0 || std::string(row.what).find("Escape") == 0;
        const INT_PTR result = Run(*sheet, [&](CUploadWizardSheet& s, HWND w) {
            if (row.last) toLast(s, w);
            row.act(s, w);
            // Commands were dispatched inside act, so a sheet that is still visible now was not
            // ended by them.
            if (!keys && ::IsWindowVisible(w)) s.EndDialog(kLeftOpen);
            // A timer comes only once the queue is empty: after the key and any Next it posted.
            if (keys)
                ::SetTimer(w, 1, 1, [](HWND window, UINT, UINT_PTR, DWORD) {
                    ::KillTimer(window, 1);
                    // Fires once. If the key has ended the sheet, the window is destroyed and this
                    // timer goes with it, so kLeftOpen is the result only when the key did
                    // nothing.
                    if (g_watched && g_watched->GetSafeHwnd() == window) g_watched->EndDialog(kLeftOpen);
                });
        });
        EXPECT_EQ(row.result, result);
    }
}

// ---- The destructor ----

TEST_F(UploadWizardTest, TheDestructorRemovesOnlyWhatThisRunsPackingMade) {
    // The same names as the copy and package below, but beside the template instead of in the
    // packing folder. They stand for files the user already had and must survive.
    const std::wstring beside = m_scratch / L"MyMenu_DOWNLOAD\\";
    const std::wstring besidePackage = m_scratch / L"MyMenu_DOWNLOAD.qsm";
    ASSERT_TRUE(::CreateDirectoryW(beside.c_str(), nullptr));
    ASSERT_TRUE(Touch(beside + L"index.xml"));
    ASSERT_TRUE(Touch(besidePackage));
    std::wstring packing, copy, package;
    {
        auto sheet = MakeSheet();
        // Marks the sheet as one that has packed and gives it a folder of its own. The copy and
        // the package are then laid into it by hand, without real packing.
        ASSERT_TRUE(sheet->CreatePackingFolder());
        packing = std::wstring(sheet->GetPackingFolder());
        copy = packing + L"MyMenu_DOWNLOAD\\";
        package = packing + L"MyMenu_DOWNLOAD.qsm";
        ASSERT_TRUE(::CreateDirectoryW(copy.c_str(), nullptr));
        // Windows removes only empty folders, so a subfolder with a file in it shows whether the
        // copy is cleared in depth.
        ASSERT_TRUE(::CreateDirectoryW((copy + L"sub").c_str(), nullptr));
        ASSERT_TRUE(Touch(copy + L"index.xml") && Touch(copy + L"sub\\a.png") && Touch(package));
        sheet->SetWorkingCopy(copy.c_str());
        sheet->SetPackagePath(package.c_str());
    }
    // The sheet was destroyed at the end of the block above. Package, copy and the packing folder
    // itself must all be gone, while the template the user chose stays.
    EXPECT_FALSE(Exists(package));
    EXPECT_FALSE(Exists(copy));
    EXPECT_FALSE(Exists(packing));
    EXPECT_TRUE(Exists(m_template + L"index.xml"));
    EXPECT_TRUE(Exists(beside + L"index.xml") && Exists(besidePackage)) << "not this run's";

    // A sheet that never packed removes nothing, whatever its fields name.
    {
        auto sheet = MakeSheet();
        // Both fields name things that exist, but CreatePackingFolder was not called on this
        // sheet.
        sheet->SetWorkingCopy(beside.c_str());
        sheet->SetPackagePath(besidePackage.c_str());
    }
    EXPECT_TRUE(Exists(beside + L"index.xml") && Exists(besidePackage));
    EXPECT_TRUE(Exists(m_template + L"index.xml"));
}

// ---- The sign-in page ----

class UploadWizardLoginTest : public UploadWizardTest {
protected:
    static CUploadWizardLogin* Login(CUploadWizardSheet& s) {
        // Gives null when page 0 is missing or of another class, so a test asserts it before it
        // goes on.
        return DYNAMIC_DOWNCAST(CUploadWizardLogin, s.GetPage(0));
    }
    static HWND Item(CUploadWizardSheet& s, int id) { return ::GetDlgItem(s.GetPage(0)->GetSafeHwnd(), id); }
    // Replaces the whole text of the box. SetWindowText on a single-line edit sends EN_CHANGE to
    // the parent, so the page hears of the change as it would of typing.
    static void Type(CUploadWizardSheet& s, int id, const wchar_t* text) {
        ::SetWindowTextW(Item(s, id), text);
        PumpMessages();
    }
    static size_t LoginCount(const rf::host::StandInAccountService& account) { return account.Count(L"Login"); }
};

TEST_F(UploadWizardLoginTest, OpensEmptyWithNextDisabledAndTheDefaultsWritten) {
    auto sheet = MakeSheet();
    const INT_PTR result = Run(*sheet, [&](CUploadWizardSheet& s, HWND) {
        ASSERT_NE(nullptr, Login(s));
        EXPECT_EQ(L"", TextOf(Item(s, IDC_UPLOAD_LOGIN_EDIT_USERNAME)));
        EXPECT_EQ(L"", TextOf(Item(s, IDC_UPLOAD_LOGIN_EDIT_PASSWORD)));
        EXPECT_EQ(BST_UNCHECKED, ::SendMessageW(Item(s, IDC_UPLOAD_LOGIN_CHECK_AUTOLOGIN), BM_GETCHECK, 0, 0));
        EXPECT_FALSE(Enabled(s.GetNextButton()));
        // SetUp has deleted the whole key, so the values found here were written by the page as it
        // opened: AutoLogin as FALSE, and UserName.
        EXPECT_TRUE(ReadStored(L"AutoLogin").present);
        EXPECT_FALSE(StoredBool(L"AutoLogin"));
        EXPECT_TRUE(ReadStored(L"UserName").present);
        EXPECT_FALSE(ReadStored(L"Password").present) << "an empty password is no value";
        EXPECT_TRUE(::GetWindowLongW(Item(s, IDC_UPLOAD_LOGIN_EDIT_PASSWORD), GWL_STYLE) & ES_PASSWORD);
        // Next follows the two entries.
        Type(s, IDC_UPLOAD_LOGIN_EDIT_USERNAME, L"ann@example.test");
        EXPECT_FALSE(Enabled(s.GetNextButton()));
        Type(s, IDC_UPLOAD_LOGIN_EDIT_PASSWORD, L"p");
        EXPECT_TRUE(Enabled(s.GetNextButton()));
        Type(s, IDC_UPLOAD_LOGIN_EDIT_USERNAME, L"");
        EXPECT_FALSE(Enabled(s.GetNextButton()));
        s.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, result);
    // Opening the page, typing and cancelling must not lead to a sign-in at the host.
    EXPECT_EQ(0u, LoginCount(m_account));
}

TEST_F(UploadWizardLoginTest, SignsInThroughTheHostAndMovesOn) {
    // A long token, so that a copy cut to a shorter buffer would show when the record is compared
    // below.
    const std::wstring token(600, L'T');
    m_account.SetCredentials(L"ann@example.test", L"secret");
    m_account.SetToken(token);
    m_account.SetAccountName(L"ann");
    auto sheet = MakeSheet();
    const INT_PTR result = Run(*sheet, [&](CUploadWizardSheet& s, HWND w) {
        Type(s, IDC_UPLOAD_LOGIN_EDIT_USERNAME, L"ann@example.test");
        Type(s, IDC_UPLOAD_LOGIN_EDIT_PASSWORD, L"wrong");
        Click(w, IDC_UPLOAD_BTN_NEXT);
        EXPECT_EQ(0, s.GetCurrentPage()) << "refused: the page stays";
        EXPECT_TRUE(Enabled(s.GetPreviousButton())) << "Previous is on after the first try";
        EXPECT_FALSE(ReadStored(L"Password").present);
        Type(s, IDC_UPLOAD_LOGIN_EDIT_PASSWORD, L"secret");
        Click(w, IDC_UPLOAD_BTN_NEXT);
        EXPECT_EQ(1, s.GetCurrentPage());
        EXPECT_EQ(token, std::wstring(s.GetRecord().token)) << "whole";
        EXPECT_EQ(L"ann", std::wstring(s.GetRecord().templateKey));
        s.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, result);
    ASSERT_EQ(2u, LoginCount(m_account));
    for (const rf::host::ServiceCall& call : m_account.Calls())
        if (call.name == L"Login") {
            EXPECT_EQ(L"\"ann@example.test\", <password>, 3", call.args);
        }
    // Reads the raw registry bytes as a wide string, which relies on the stored value including
    // its terminating zero.
    EXPECT_EQ(L"ann@example.test", std::wstring(reinterpret_cast<const wchar_t*>(ReadStored(L"UserName").data.data())));
    EXPECT_FALSE(ReadStored(L"Password").present) << "the box was not ticked";
}

TEST_F(UploadWizardLoginTest, AHostAlreadySignedInSignsInTwiceAndMovesOnWithoutAClick) {
    const std::wstring token(700, L'k');
    SignInAtHost(token);
    auto sheet = MakeSheet();
    int pageAtStart = -1;
    const INT_PTR result = Run(*sheet, [&](CUploadWizardSheet& s, HWND) {
        // Run has pumped the queue before this script starts, so page 1 here means the sign-in
        // page moved on without a click. The initial -1 would show a script that never ran.
        pageAtStart = s.GetCurrentPage();
        EXPECT_TRUE(Shown(s.GetPage(1)));
        s.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, result);
    EXPECT_EQ(1, pageAtStart) << "the details page without a click";
    EXPECT_EQ(2u, LoginCount(m_account));
    for (const rf::host::ServiceCall& call : m_account.Calls())
        if (call.name == L"Login") {
            EXPECT_EQ(L"\"ann@example.test\", <password>, 3", call.args);
        }
    EXPECT_EQ(token, std::wstring(sheet->GetRecord().token));
    EXPECT_EQ(L"ann-key", std::wstring(sheet->GetRecord().templateKey));
}

TEST_F(UploadWizardLoginTest, WithoutANetworkNextCancelsTheWizardAndTouchesNothing) {
    m_account.SetCredentials(L"ann@example.test", L"secret");
    auto sheet = MakeSheet();
    StoredValue before[3];
    const wchar_t* names[3] = {L"AutoLogin", L"UserName", L"Password"};
    bool ownedByPage = false;
    const INT_PTR result = Run(*sheet, [&](CUploadWizardSheet& s, HWND w) {
        Type(s, IDC_UPLOAD_LOGIN_EDIT_USERNAME, L"ann@example.test");
        Type(s, IDC_UPLOAD_LOGIN_EDIT_PASSWORD, L"secret");
        ::SendMessageW(Item(s, IDC_UPLOAD_LOGIN_CHECK_AUTOLOGIN), BM_SETCHECK, BST_CHECKED, 0);
        // Taken after typing and ticking, so any difference later comes from Next alone.
        // BM_SETCHECK sends no click notification: the box looks ticked, but the page has stored
        // nothing for it.
        for (int i = 0; i < 3; ++i) before[i] = ReadStored(names[i]);
        // Dropped only now, so the page opens and takes the entries with the network up.
        g_networkUp = FALSE;
        HWND page = s.GetPage(0)->GetSafeHwnd();
        // A child cannot own a pop-up: the box the page opens belongs to the page's top window.
        m_answer.EndWith(IDOK,
                         [&](HWND box) { ownedByPage = ::GetWindow(box, GW_OWNER) == ::GetAncestor(page, GA_ROOT); });
        // The answer must be armed before this click: the box runs its own modal loop inside it,
        // and Click returns only once the box is closed.
        Click(w, IDC_UPLOAD_BTN_NEXT);
    });
    EXPECT_EQ(IDCANCEL, result) << "the page's Cancel command ended it";
    // Entry 0 is the sheet, entry 1 the box about the network.
    ASSERT_EQ(2u, m_answer.Seen().size());
    EXPECT_EQ(std::wstring(LangText(L"IDS_PRODUCT_NAME")), m_answer.Seen()[1].caption);
    EXPECT_NE(std::wstring::npos, m_answer.Seen()[1].text.find(std::wstring(LangText(L"IDS_STATIC_DETECTNETWORK"))));
    EXPECT_TRUE(ownedByPage);
    EXPECT_EQ(0u, LoginCount(m_account));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(before[i] == ReadStored(names[i])) << names[i];
}

TEST_F(UploadWizardLoginTest, TheBoxStoresItsRealStateAndKeepsThePasswordOnlyWhileTicked) {
    auto sheet = MakeSheet();
    const INT_PTR result = Run(*sheet, [&](CUploadWizardSheet& s, HWND) {
        Type(s, IDC_UPLOAD_LOGIN_EDIT_USERNAME, L"ann@example.test");
        Type(s, IDC_UPLOAD_LOGIN_EDIT_PASSWORD, L"secret");
        // Clicked below with BM_CLICK, which toggles the box and also notifies the page as a mouse
        // click does; BM_SETCHECK would change only the look.
        HWND box = Item(s, IDC_UPLOAD_LOGIN_CHECK_AUTOLOGIN);
        ::SendMessageW(box, BM_CLICK, 0, 0);
        PumpMessages();
        ASSERT_EQ(BST_CHECKED, ::SendMessageW(box, BM_GETCHECK, 0, 0));
        EXPECT_TRUE(StoredBool(L"AutoLogin"));
        EXPECT_EQ(L"ann@example.test",
                  std::wstring(reinterpret_cast<const wchar_t*>(ReadStored(L"UserName").data.data())));
        const StoredValue password = ReadStored(L"Password");
        ASSERT_TRUE(password.present);
        EXPECT_EQ(static_cast<DWORD>(REG_BINARY), password.type);
        EXPECT_FALSE(Contains(password.data, L"secret")) << "protected, never in the clear";
        // Shows that the unreadable bytes still hold the whole password and were not merely
        // spoiled.
        StringRegEx back(HKEY_CURRENT_USER, GetQuillshareRegistryKey(), L"Password", FALSE);
        ASSERT_TRUE(back.Load());
        EXPECT_STREQ(L"secret", back.GetString());

        ::SendMessageW(box, BM_CLICK, 0, 0);
        PumpMessages();
        ASSERT_EQ(BST_UNCHECKED, ::SendMessageW(box, BM_GETCHECK, 0, 0));
        // Unticking treats the two values differently: AutoLogin stays and turns FALSE, while
        // Password is deleted.
        EXPECT_TRUE(ReadStored(L"AutoLogin").present);
        EXPECT_FALSE(StoredBool(L"AutoLogin"));
        EXPECT_FALSE(ReadStored(L"Password").present);
        s.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, result);
}

TEST_F(UploadWizardLoginTest, TheLinkAndTheAccountButtonOpenTheHostsPages) {
    rf::test::BrowserRecorder browser;
    ASSERT_TRUE(browser.Started());
    // 9 is the address the account button asks for and 10 the one behind the forgotten-password
    // link. The link is clicked first, so address 10 comes first in the expected list.
    m_address.SetUrl(9, L"http://quillshare.test/new-account");
    m_address.SetUrl(10, L"http://quillshare.test/forgot");
    auto sheet = MakeSheet();
    // -1 is replaced by the page's answer, so the 0 checked below is a real reply to the foreign
    // sender.
    LRESULT otherSender = -1;
    Run(*sheet, [&](CUploadWizardSheet& s, HWND) {
        HWND page = s.GetPage(0)->GetSafeHwnd();
        // Another static's click opens nothing.
        otherSender = ::SendMessageW(page, WM_LINK_CLICKED, 0,
                                     reinterpret_cast<LPARAM>(Item(s, IDC_UPLOAD_LOGIN_STATIC_SUBTITLE1)));
        ::SendMessageW(page, WM_LINK_CLICKED, 0,
                       reinterpret_cast<LPARAM>(Item(s, IDC_UPLOAD_LOGIN_STATIC_FORGETPASSWORD)));
        // Waits up to 20 seconds for the recorder. Waiting for the first address before the second
        // click also fixes the order in which the two are recorded.
        EXPECT_TRUE(browser.WaitForOpened(1, 20000));
        Click(page, IDC_UPLOAD_LOGIN_BTN_GETACCOUNT);
        EXPECT_TRUE(browser.WaitForOpened(2, 20000));
        s.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(0, otherSender);
    // The list must match exactly, which also proves that the click reported for the other static
    // opened nothing.
    EXPECT_EQ((std::vector<std::wstring>{L"http://quillshare.test/forgot", L"http://quillshare.test/new-account"}),
              browser.Opened());
}

// The menu page's seam makes the sheet: a refused template ends it before any page.
TEST_F(UploadWizardTest, TheMenuPagesFactoryRunsTheSheet) {
    // A file described as video makes DoModal stop at the refusal, so this test needs neither a
    // script nor a sign-in.
    ASSERT_TRUE(Touch(m_template + L"v.mp4"));
    ASSERT_TRUE(Touch(m_template + L"v.mp4.mediainfo", "kind=1\n"));
    // The same arguments MakeSheet passes to the constructor, here going through the factory.
    const MenuUploadWizardArgs args = {
        5374, &m_ownerWnd, m_style.get(), m_skin.c_str(), (m_skin + L"Resource.h").c_str(), nullptr};
    std::unique_ptr<CMenuUploadWizard> wizard = CreateMenuUploadWizard(args);
    ASSERT_NE(nullptr, wizard);
    wizard->SetTemplateType(CUploadWizardSheet::kDiscMenu);
    wizard->SetTemplateFolder(m_template.c_str());
    m_answer.EndWith(IDOK);
    EXPECT_EQ(IDCANCEL, wizard->DoModal());
    ASSERT_EQ(1u, m_answer.Seen().size());
    EXPECT_NE(std::wstring::npos, m_answer.Seen()[0].text.find(std::wstring(LangText(L"IDS_UPLOADQS_FORMAT_WARN"))));
}

// Not in the suite: the sign-in page and the result page's buttons as PNGs in %TEMP% or
// RF_SCREENSHOT_DIR (upload_wizard_login.png, upload_wizard_last.png).
TEST_F(UploadWizardLoginTest, DISABLED_SaveScreenshots) {
    // The DISABLED_ prefix keeps the test out of normal runs; googletest runs it with
    // --gtest_also_run_disabled_tests.
    auto sheet = MakeSheet();
    Run(*sheet, [&](CUploadWizardSheet& s, HWND w) {
        Type(s, IDC_UPLOAD_LOGIN_EDIT_USERNAME, L"ann@example.test");
        Type(s, IDC_UPLOAD_LOGIN_EDIT_PASSWORD, L"secret");
        ::SendMessageW(Item(s, IDC_UPLOAD_LOGIN_CHECK_AUTOLOGIN), BM_SETCHECK, BST_CHECKED, 0);
        ::RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        PumpMessages();
        EXPECT_TRUE(rf::test::SaveWindowPng(w, true, L"upload_wizard_login.png"));
        // The last page is set up by hand, with pages and buttons switched as the frame would show
        // them. Going there with Next would need a sign-in and an upload.
        s.SetCurrentPage(4);
        s.GetPage(0)->ShowWindow(SW_HIDE);
        s.GetPage(4)->ShowWindow(SW_SHOW);
        s.GetNextButton()->ShowWindow(SW_HIDE);
        s.GetCancelButton()->ShowWindow(SW_HIDE);
        s.GetHomeButton()->ShowWindow(SW_SHOW);
        ::RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        PumpMessages();
        EXPECT_TRUE(rf::test::SaveWindowPng(w, true, L"upload_wizard_last.png"));
        s.EndDialog(IDCANCEL);
    });
}

// ---- The uploading page ----
// The whole wizard with its real pages: the host already signed in (the sign-in page moves on by
// itself), the details and copyright pages as they stand (the test fills the record as they
// would and writes the package), the upload to the member server through the service stand-in
// behind WinINet's preconfigured proxy (lock "wininet"), then the result page.

constexpr wchar_t kUploadPath[] = L"/servlet/uploadTemplate";

class UploadingPageTest : public UploadWizardTest {
protected:
    static void SetUpTestSuite() { s_standIn = new rf::test::ServiceStandIn; }
    static void TearDownTestSuite() {
        delete s_standIn;
        s_standIn = nullptr;
    }

    void SetUp() override {
        // The base comes first because it deletes the registry key in which SignInAtHost then
        // stores the account.
        UploadWizardTest::SetUp();
        ASSERT_TRUE(s_standIn->Started()) << s_standIn->Error();
        SignInAtHost(kToken);
        m_package = m_scratch / L"MyMenu_DOWNLOAD.qsm";
        ASSERT_TRUE(WritePackage(1000));
    }

    bool WritePackage(size_t size) {
        std::string bytes(size, '\0');
        // Counts from 0 to 250 and starts again, so the content does not line up with blocks whose
        // size is a power of two.
        for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i % 251);
        return rf::test::WriteBytes(m_package, bytes.data(), bytes.size());
    }

    // What the details and copyright pages leave in the record.
    void FillRecord(CUploadWizardSheet& sheet, bool thumb = true) {
        UploadTemplateRecord& record = sheet.GetRecord();
        record.title = L"Caf\u00e9";
        record.tags = L"dark,night";
        record.description = L"D\u00e9j\u00e0 vu";
        record.category = L"7";
        record.productName = L"Framewright \u00e9";
        // Names the file from WritePackage, so tests that use this skip the real packing. The
        // sheet's destructor leaves the file alone, since that sheet never made a packing folder.
        record.packagePath = m_package.c_str();
        const std::wstring png = m_scratch / L"Thumb.png";
        // With thumb false, previewImage is not set and the upload must carry no "PIPimg" part.
        if (thumb) {
            EXPECT_TRUE(Touch(png, "thumb"));
            record.previewImage = png.c_str();
        }
        for (const wchar_t* name : {L"menu_01.png", L"menu_03.png"}) {
            EXPECT_TRUE(Touch(m_scratch / name, "picture"));
            record.pictureList.push_back((m_scratch / name).c_str());
        }
    }

    // The route's answer for the next upload; readRate slows the link.
    void Answer(const std::string& reply, int status = 200, unsigned long readRate = 0) {
        ASSERT_TRUE(s_standIn->Server().SetUploadRoute(kUploadPath, status, reply, "text/xml", 1 << 20, readRate));
    }
    static std::string AddressReply(const std::string& address) {
        return "<uploadTemplate><templateUrl>" + address + "</templateUrl></uploadTemplate>";
    }
    // The next upload the stand-in logs (every upload of this program goes to the one path).
    rf::test::HttpTestServer::Upload NextLogged() {
        // s_logged counts through the whole suite, so a test has to take each upload it causes
        // exactly once, even when it does not look at it. One left untaken would be handed to the
        // next test as its own.
        rf::test::HttpTestServer::Upload upload;
        EXPECT_TRUE(s_standIn->Server().GetUpload(kUploadPath, s_logged, 30000, &upload)) << "upload " << s_logged;
        ++s_logged;
        return upload;
    }

    static CUploadWizardUploading* Page(CUploadWizardSheet& s) {
        return DYNAMIC_DOWNCAST(CUploadWizardUploading, s.GetPage(3));
    }
    // From the details page (where the signed-in host leaves the wizard) onto the uploading page;
    // a small upload may have ended already.
    static void ToUploading(CUploadWizardSheet& s, HWND w) {
        // The signed-in host has already brought the wizard to page 1. Two Next lead over page 2
        // to page 3, and a quick upload may have gone on to 4 by the check below.
        ASSERT_EQ(1, s.GetCurrentPage());
        Click(w, IDC_UPLOAD_BTN_NEXT);
        Click(w, IDC_UPLOAD_BTN_NEXT);
        ASSERT_GE(s.GetCurrentPage(), 3);
    }
    static bool OnResultPage(CUploadWizardSheet& s) {
        // The page can move on only while this thread dispatches messages, so the wait pumps
        // instead of sleeping. It gives false after 30 seconds.
        return rf::test::PumpUntil([&] { return s.GetCurrentPage() == 4; }, 30000);
    }
    static std::wstring PercentText(CUploadWizardSheet& s) {
        // A missing page or text gives an empty string, which fails the comparison in the test
        // instead of using a null pointer.
        CWnd* text = Page(s) ? Page(s)->GetPercentText() : nullptr;
        return text ? TextOf(text->GetSafeHwnd()) : L"";
    }

    // The trace check searches for this text, so it has to be something that would not turn up in
    // a trace by chance.
    static constexpr wchar_t kToken[] = L"tok-5ecret-0123456789";
    static rf::test::ServiceStandIn* s_standIn;
    static size_t s_logged;
    std::wstring m_package;
};

rf::test::ServiceStandIn* UploadingPageTest::s_standIn = nullptr;
size_t UploadingPageTest::s_logged = 0;

std::string Ansi(const std::wstring& text) {
    // With a length of -1 the count includes the terminating zero: "abc" gives 4, so out gets 3
    // characters and the second call writes the zero onto the string's own end. A failed call
    // gives 0 and an empty result.
    const int n = ::WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n - 1 : 0, '\0');
    if (n > 1) ::WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, &out[0], n, nullptr, nullptr);
    return out;
}

// Sign-in, details, copyright with real packing (the sheet's PrepareTemplate, as the copyright
// page calls it when left), the upload, the result page.
TEST_F(UploadingPageTest, AFullUploadSendsTheRecordInOrderAndShowsTheAddressOnTheResultPage) {
    Answer(AddressReply("members.quillshare.test/t/1"));
    // A real picture from the skin serves for all three names, since real packing runs here. The
    // pictures are not entered in the record; they only lie in the template folder.
    const std::wstring png = m_skin + L"Community\\wait_01.png";
    for (const wchar_t* name : {L"Thumb.png", L"menu_01.png", L"menu_03.png"})
        ASSERT_TRUE(::CopyFileW(png.c_str(), (m_template + name).c_str(), FALSE));
    auto sheet = MakeSheet();
    UploadTemplateRecord& record = sheet->GetRecord();
    record.title = L"Caf\u00e9";
    record.tags = L"dark,night";
    record.description = L"D\u00e9j\u00e0 vu";
    record.category = L"7";
    // Started before the sheet runs, so it covers sign-in, packing and upload alike.
    upload_test::TraceCapture traces;
    std::wstring finalPercent;
    const INT_PTR result = Run(*sheet, [&](CUploadWizardSheet& s, HWND w) {
        ASSERT_EQ(1, s.GetCurrentPage());
        Click(w, IDC_UPLOAD_BTN_NEXT);
        ASSERT_EQ(2, s.GetCurrentPage());
        // Must come before the next Next: entering page 3 starts the upload, which sends the file
        // named by packagePath.
        s.PrepareTemplate();
        ASSERT_TRUE(Exists(std::wstring(s.GetRecord().packagePath))) << "packed";
        Click(w, IDC_UPLOAD_BTN_NEXT);
        ASSERT_GE(s.GetCurrentPage(), 3);
        EXPECT_TRUE(OnResultPage(s)) << "the upload ends on the result page";
        // Read while the sheet is up; once it has ended, the text's window is gone.
        finalPercent = PercentText(s);
        s.EndDialog(IDOK);
    });
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ(L"members.quillshare.test/t/1", std::wstring(sheet->GetTemplateAddress()));
    EXPECT_EQ(L"100%", finalPercent);

    const rf::test::HttpTestServer::Upload upload = NextLogged();
    // Through the proxy the request line names the whole address.
    EXPECT_EQ(0u, upload.head.find("POST http://members.quillshare.test:80/servlet/uploadTemplate HTTP/1.1\r\n"))
        << upload.head;
    EXPECT_NE(std::string::npos, upload.head.find("Host: members.quillshare.test")) << upload.head;
    // closed means that the final multipart boundary arrived; endedShort would mean that fewer
    // bytes came than were declared.
    EXPECT_TRUE(upload.closed && !upload.endedShort);
    std::vector<std::string> names;
    for (const auto& part : upload.parts) names.push_back(part.name);
    // The order counts as well as the names. The number in PIPimg_3 follows the file menu_03.png,
    // not the place in the list, which would make it 2.
    EXPECT_EQ((std::vector<std::string>{"token", "title", "tags", "description", "category", "PIPtype",
                                        "templatetype", "templateKey", "versionInfo", "productName", "AspectRatio",
                                        "PIPfile", "PIPimg", "PIPimg_1", "PIPimg_3"}),
              names);
    const auto value = [&](const char* name) {
        const auto* part = upload.FindPart(name);
        return part ? part->data : std::string("<none>");
    };
    EXPECT_EQ(upload_test::Narrow(kToken), value("token"));
    // The letter U+00E9 becomes the two bytes C3 A9 here. productName is compared in the ANSI code
    // page instead, where code page 1252, for example, has the single byte E9.
    EXPECT_EQ("Caf\xC3\xA9", value("title")) << "UTF-8";
    EXPECT_EQ("D\xC3\xA9j\xC3\xA0 vu", value("description"));
    EXPECT_EQ("dark,night", value("tags"));
    EXPECT_EQ("7", value("category"));
    // This and "menu" below come from SetTemplateType(kDiscMenu) in MakeSheet.
    EXPECT_EQ("0", value("PIPtype"));
    EXPECT_EQ("menu", value("templatetype"));
    EXPECT_EQ("ann-key", value("templateKey"));
    EXPECT_EQ("9.0.81", value("versionInfo"));
    EXPECT_EQ(Ansi(std::wstring(record.productName)), value("productName")) << "the ANSI code page";
    EXPECT_EQ("16:9", value("AspectRatio"));
    const auto* package = upload.FindPart("PIPfile");
    ASSERT_NE(nullptr, package);
    EXPECT_EQ("MyMenu_DOWNLOAD.qsm", package->fileName) << "its own name, no folder";
    EXPECT_EQ("application/octet-stream", package->contentType);
    // The package can still be measured after the run because it is removed by the sheet's
    // destructor, and the sheet is still alive here.
    WIN32_FILE_ATTRIBUTE_DATA packed = {};
    ASSERT_TRUE(::GetFileAttributesExW(record.packagePath, GetFileExInfoStandard, &packed));
    EXPECT_EQ(packed.nFileSizeLow, package->size) << "the whole package";
    ASSERT_NE(nullptr, upload.FindPart("PIPimg"));
    EXPECT_EQ("Thumb.png", upload.FindPart("PIPimg")->fileName);
    EXPECT_EQ("menu_03.png", upload.FindPart("PIPimg_3")->fileName);

    for (const std::wstring& line : traces.Lines()) {
        EXPECT_EQ(std::wstring::npos, line.find(kToken)) << "the token in a trace";
        // Searched without the accented letter, so a match does not depend on how a trace would
        // write it.
        EXPECT_EQ(std::wstring::npos, line.find(L"Caf")) << "a form value in a trace";
        EXPECT_EQ(std::wstring::npos, line.find(L"ann-key")) << "a form value in a trace";
    }
}

TEST_F(UploadingPageTest, RepliesDecideTheResultPagesView) {
    const std::string longAddress = "members.quillshare.test/t/" + std::string(3000, 'x');
    const struct {
        const char* what;
        std::string reply;
        int status;
        // What the sheet must hold afterwards. An empty address is no dead end: the wizard still
        // reaches the result page, as onResult checks for each row.
        std::string address;
    } rows[] = {
        {"an address", AddressReply("127.0.0.1/t/9"), 200, "127.0.0.1/t/9"},
        {"a long address, whole", AddressReply(longAddress), 200, longAddress},
        {"an HTML reply", "<html><body><h1>Sorry</h1></body></html>", 200, ""},
        {"status 500 without the node", "<uploadTemplate><error>busy</error></uploadTemplate>", 500, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Answer(row.reply, row.status);
        // A new sheet for each row, so an address from the row before cannot be taken for this
        // one's.
        auto sheet = MakeSheet();
        FillRecord(*sheet, false);
        bool onResult = false;
        Run(*sheet, [&](CUploadWizardSheet& s, HWND w) {
            ToUploading(s, w);
            onResult = OnResultPage(s);
            s.EndDialog(IDOK);
        });
        EXPECT_TRUE(onResult);
        // Widening byte by byte is enough, since the addresses in the table are plain ASCII.
        EXPECT_EQ(std::wstring(row.address.begin(), row.address.end()), std::wstring(sheet->GetTemplateAddress()));
        const rf::test::HttpTestServer::Upload upload = NextLogged();
        EXPECT_EQ(nullptr, upload.FindPart("PIPimg")) << "no preview image, no part";
        EXPECT_NE(nullptr, upload.FindPart("PIPfile"));
    }
}

// A package big enough, on a link slow enough, that the question comes while it is sent.
TEST_F(UploadingPageTest, CancelAsksAndNoLetsTheUploadFinishWithPreviousOff) {
    // 6 MiB instead of SetUp's 1000 bytes. Together with the slow read rate below, the upload is
    // still running on page 3 when Cancel is clicked; a small one could be over before that.
    ASSERT_TRUE(WritePackage(6 << 20));
    Answer(AddressReply("members.quillshare.test/t/2"), 200, 2 << 20);
    auto sheet = MakeSheet();
    FillRecord(*sheet, false);
    bool stayed = false, stillUploading = false, previousOff = false, onResult = false;
    Run(*sheet, [&](CUploadWizardSheet& s, HWND w) {
        ToUploading(s, w);
        ASSERT_EQ(3, s.GetCurrentPage());
        // Armed only now, since Run's own entry was used up by the sheet; this one is for the
        // question that the click brings up.
        m_answer.EndWith(IDNO);
        Click(w, IDC_UPLOAD_BTN_CANCEL);
        // Click has returned, so the question has been answered with No. These three readings must
        // come before the wait below, which lets the upload end.
        stayed = s.GetCurrentPage() == 3 && ::IsWindowVisible(w);
        stillUploading = Page(s)->IsUploading() != FALSE;
        previousOff = !Enabled(s.GetPreviousButton());
        onResult = OnResultPage(s);
        s.EndDialog(IDOK);
    });
    ASSERT_EQ(2u, m_answer.Seen().size()) << "the sheet and the question";
    EXPECT_EQ(std::wstring(LangText(L"IDS_PRODUCT_NAME")), m_answer.Seen()[1].caption);
    EXPECT_NE(std::wstring::npos, m_answer.Seen()[1].text.find(std::wstring(LangText(L"IDS_UPLOADQS_CANCEL_WARN"))));
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(stillUploading) << "the question came while the package was sent";
    EXPECT_TRUE(previousOff) << "Previous stays off after a No";
    EXPECT_TRUE(onResult);
    EXPECT_EQ(L"members.quillshare.test/t/2", std::wstring(sheet->GetTemplateAddress()));
    const rf::test::HttpTestServer::Upload upload = NextLogged();
    EXPECT_TRUE(upload.closed && !upload.endedShort);
}

TEST_F(UploadingPageTest, CancelAnsweredYesStopsTheUploadAndClosesWithoutTheResultPage) {
    ASSERT_TRUE(WritePackage(6 << 20));
    Answer(AddressReply("members.quillshare.test/t/3"), 200, 2 << 20);
    auto sheet = MakeSheet();
    FillRecord(*sheet, false);
    bool wasUploading = false;
    const INT_PTR result = Run(*sheet, [&](CUploadWizardSheet& s, HWND w) {
        ToUploading(s, w);
        ASSERT_EQ(3, s.GetCurrentPage());
        // Asked before the click: answering Yes ends the sheet, and its pages no longer have their
        // windows after that.
        wasUploading = Page(s)->IsUploading() != FALSE;
        m_answer.EndWith(IDYES);
        // The script does not call EndDialog. IDCANCEL from DoModal therefore shows that Yes
        // closed the sheet, and not the watchdog, which would give kLeftOpen.
        Click(w, IDC_UPLOAD_BTN_CANCEL);
    });
    EXPECT_TRUE(wasUploading);
    EXPECT_EQ(IDCANCEL, result);
    // The sheet object outlives its window, so its page index and address can still be read after
    // DoModal.
    EXPECT_EQ(3, sheet->GetCurrentPage()) << "never the result page";
    EXPECT_TRUE(sheet->GetTemplateAddress().IsEmpty());
    const rf::test::HttpTestServer::Upload upload = NextLogged();
    // The server saw the connection end before the declared length had arrived: the upload was
    // broken off and not completed in the background.
    EXPECT_TRUE(upload.endedShort) << upload.received << " of " << upload.declared;
    EXPECT_FALSE(upload.closed) << "no closing boundary";
    EXPECT_LT(upload.received, upload.declared);
}

// The percent text, the bar and the wait animation of the page as the upload left it.
TEST_F(UploadingPageTest, PercentTruncatesAZeroTotalIsDoneAndTheAnimationWraps) {
    Answer(AddressReply("members.quillshare.test/t/4"));
    auto sheet = MakeSheet();
    FillRecord(*sheet, false);
    Run(*sheet, [&](CUploadWizardSheet& s, HWND w) {
        ToUploading(s, w);
        // The real upload must be over first, or its own progress could overwrite the texts set
        // below.
        ASSERT_TRUE(OnResultPage(s));
        CUploadWizardUploading* page = Page(s);
        const struct {
            DWORD sent, total;
            const wchar_t* text;
        } rows[] = {{0, 1000, L"0%"}, {999, 1000, L"99%"}, {29, 100, L"29%"}, {0, 0, L"100%"},
                    {1000, 1000, L"100%"}, {4000000000u, 4000000001u, L"99%"}};
        // Percentages are cut, not rounded: 999 of 1000 is 99.9 and shows 99%. 29 of 100 catches
        // floating point, where 0.29 * 100 falls just under 29 and would be cut to 28. Four
        // thousand million times 100 does not fit 32 bits, and a total of 0 must not be divided
        // by.
        for (const auto& row : rows) {
            page->ShowProgress(row.sent, row.total);
            EXPECT_EQ(row.text, PercentText(s)) << row.sent << "/" << row.total;
        }
        // Without a loaded picture the last comparison would hold for two null pointers.
        ASSERT_NE(nullptr, page->GetWaitImage(0));
        const int start = page->GetFrameIndex();
        // Ticks are sent directly and nothing is pumped in between, so a tick of a real timer
        // cannot add a step. After kWaitFrameCount steps the index is back where it began.
        for (int i = 0; i < CUploadWizardUploading::kWaitFrameCount; ++i)
            page->SendMessage(WM_TIMER, CUploadWizardUploading::kWaitTimerId, 0);
        EXPECT_EQ(start, page->GetFrameIndex()) << "twelve steps come round";
        EXPECT_EQ(page->GetWaitImage(page->GetFrameIndex()), page->GetCurrentWaitImage());
        s.EndDialog(IDOK);
    });
    // Takes this test's upload from the log, so that the next test does not get it.
    NextLogged();
}

// Not in the suite: the uploading page halfway, as a PNG in %TEMP% or RF_SCREENSHOT_DIR
// (upload_wizard_uploading.png).
TEST_F(UploadingPageTest, DISABLED_SaveScreenshot) {
    Answer(AddressReply("members.quillshare.test/t/5"));
    auto sheet = MakeSheet();
    FillRecord(*sheet, false);
    Run(*sheet, [&](CUploadWizardSheet& s, HWND w) {
        ToUploading(s, w);
        // With the upload over, nothing moves the wizard on while the picture is taken; the
        // uploading page is then brought back by hand.
        ASSERT_TRUE(OnResultPage(s));
        s.SetCurrentPage(3);
        s.GetPage(4)->ShowWindow(SW_HIDE);
        s.GetPage(3)->ShowWindow(SW_SHOW);
        // Sample values for the picture: 42 of 100 sets text and bar to 42%, and three ticks move
        // the wait animation on.
        Page(s)->ShowProgress(42, 100);
        for (int i = 0; i < 3; ++i) Page(s)->SendMessage(WM_TIMER, CUploadWizardUploading::kWaitTimerId, 0);
        ::RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        PumpMessages();
        EXPECT_TRUE(rf::test::SaveWindowPng(w, true, L"upload_wizard_uploading.png"));
        s.EndDialog(IDOK);
    });
    NextLogged();
}

}  // namespace
