// The community's sign-in dialog under Wine, run modally over a hidden owner with the shipped
// Skinpack beside the program (named by an InterOp "SkinFolder"), the shipped English texts and
// the host's services of host/community. Each run's script runs once the dialog is up, inside its
// modal loop. The settings live under the community key, emptied around every test.
#include "community/QuillshareLoginPage.h"
#include "community/UploadWizardPage.h"

#include "core/CallerInfo.h"
#include "core/InterOpFile.h"
#include "core/LangStringTable.h"
#include "core/SettingsKey.h"
#include "core/StringReg.h"
#include "data/Skinpack/Resource.h"
#include "host/community/HostServicesStandIn.h"
#include "platform/skinplan/Skinplan.h"
#include "tests/community/SignInSettings.h"
#include "tests/skin/SkinScreen.h"
#include "tests/support/AfxDialogAnswer.h"
#include "tests/support/BrowserRecorder.h"
#include "tests/support/GdiplusFixture.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/Scratch.h"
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

// MFC expects one application object. Constructing it makes it the CWinThread that AfxGetThread
// returns on this thread, which Key needs for its pre-translation.
CWinApp theApp(L"Reelforge Test");

// What DoModal gives when a script left the dialog open and the cap ended it.
constexpr int kLeftOpen = 77;
// An upper bound on one modal run in milliseconds, here one minute. It must stay above the longest
// script: the web page test may wait twice for 20000 ms, so 40 seconds in all.
constexpr UINT kWatchdogMs = 60000;

std::wstring StoredText(LPCWSTR name) {
    const StoredValue value = ReadStored(name);
    if (!value.present || value.type != REG_SZ) return L"<none>";
    return reinterpret_cast<const wchar_t*>(value.data.data());
}
// The bytes of a stored flag as the tests compare them: a four-byte little-endian BOOL, so Bool(1)
// is 01 00 00 00.
std::vector<BYTE> Bool(BYTE first) { return {first, 0, 0, 0}; }
// Reads through StringRegEx and not as raw bytes, because the value is stored protected and only
// this way gives text to compare with what was typed.
std::wstring StoredPassword() {
    StringRegEx password(HKEY_CURRENT_USER, GetQuillshareRegistryKey(), L"Password", FALSE);
    return password.Load() ? password.GetString() : L"<none>";
}

// A timer callback gets no pointer of the caller's, so Run leaves the dialog here. It is set only
// around DoModal and null otherwise.
CDialog* g_watched = nullptr;
// The timer may tick before the dialog has a window or after it has lost it, hence the handle
// test. It repeats until Run kills it, so an early tick does no harm.
void CALLBACK EndLeftOpen(HWND, UINT, UINT_PTR, DWORD) {
    if (g_watched && g_watched->GetSafeHwnd()) g_watched->EndDialog(kLeftOpen);
}

// Owns everything the dialog borrows through raw pointers and globals, and gives each test the
// same start: an empty settings key, fresh host services and a hidden owner. Tests seed the
// registry or the services first, then call MakeDialog, then Run, and check the results once the
// modal loop is over.
class QuillshareLoginPageTest : public rf::test::GdiplusFixture {
protected:
    void SetUp() override {
        GdiplusFixture::SetUp();
        m_skin = rf::test::ProgramFolder() + L"Skinpack\\";
        // A failed ASSERT here leaves SetUp and the test body is skipped, so a missing skin is
        // reported as such and not as a string of odd dialog failures. TearDown still runs.
        ASSERT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW((m_skin + L"skin_QSLoginPage.xml").c_str()))
            << "no shipped skin beside the program";
        ASSERT_TRUE(rf::test::WriteUtf16(m_scratch / L"InterOp.ini", L"SkinFolder=" + m_skin + L"\n"));
        m_interOp = std::make_unique<CInterOpFile>((m_scratch / L"InterOp.ini").c_str());
        // The globals only borrow; the unique_ptr members own the objects, and TearDown clears the
        // globals before those members are destroyed.
        g_pInterOpFile = m_interOp.get();
        m_texts = std::make_unique<CLangStringTable>(LanguageFolder().c_str(), 0);
        g_pLangStringTable = m_texts.get();
        m_style = std::make_unique<CSkinplan>(m_skin.c_str(), (m_skin + L"DefaultStyle.xml").c_str(), nullptr, nullptr);
        ASSERT_NE(nullptr, m_style->GetViewTag());
        ::RegDeleteTreeW(HKEY_CURRENT_USER, GetQuillshareRegistryKey());
        g_pHostAccountService = &m_account;
        g_pHostAddressService = &m_address;
        // Attach lends m_owner's window to an MFC object, since the dialog wants a CWnd as its
        // parent. The window still belongs to m_owner.
        ASSERT_TRUE(m_ownerWnd.Attach(m_owner.hwnd()));
        rf::test::EndLayerDialogsToo(m_answer);
    }

    void TearDown() override {
        // Without Detach the CWnd destructor would destroy a window that m_owner owns.
        m_ownerWnd.Detach();
        // Messages still queued are dispatched while the host services and the text table are in
        // place.
        PumpMessages();
        g_pHostAccountService = nullptr;
        g_pHostAddressService = nullptr;
        ::RegDeleteTreeW(HKEY_CURRENT_USER, GetQuillshareRegistryKey());
        g_pLangStringTable = nullptr;
        g_pInterOpFile = nullptr;
    }

    // The constructor itself writes defaults into an empty key, so a test that wants stored
    // settings must write them before this call.
    std::unique_ptr<CQuillshareLoginPage> MakeDialog() {
        return std::make_unique<CQuillshareLoginPage>(&m_ownerWnd, m_style.get(), m_skin.c_str(),
                                                      (m_skin + L"Resource.h").c_str());
    }

    // Runs the dialog modally; script runs once it is up and either ends it or leaves it to
    // the cap (kLeftOpen).
    INT_PTR Run(CQuillshareLoginPage& dialog, const std::function<void(HWND)>& script) {
        // Registered before DoModal, which does not return until the dialog ends. The first pump
        // lets the messages left from opening the dialog be handled before the script looks at it.
        m_answer.Press(0, [script](HWND window) {
            PumpMessages();
            script(window);
            // EndDialog hides the window at once, so a window still visible means the script did
            // not end it. It is then closed here without waiting for the timer.
            // FromHandlePermanent gives null for a window without an MFC object, and the timer
            // remains as the last resort.
            if (::IsWindowVisible(window)) {
                if (CDialog* d = DYNAMIC_DOWNCAST(CDialog, CWnd::FromHandlePermanent(window))) d->EndDialog(kLeftOpen);
            }
        });
        g_watched = &dialog;
        // With no window the system picks the timer's identifier, so the returned value is the one
        // to kill. The callback runs only when this thread dispatches messages, which the modal
        // loop does.
        const UINT_PTR watchdog = ::SetTimer(nullptr, 0, kWatchdogMs, &EndLeftOpen);
        const INT_PTR result = dialog.DoModal();
        ::KillTimer(nullptr, watchdog);
        g_watched = nullptr;
        return result;
    }

    // Replaces the whole text of the field; it does not append.
    static void Type(HWND dialog, int id, const wchar_t* text) {
        ::SetWindowTextW(::GetDlgItem(dialog, id), text);
        PumpMessages();
    }
    // BM_SETCHECK changes the box without sending BN_CLICKED, so the dialog learns of the new
    // state only when it reads the box.
    static void Tick(HWND dialog, int id, bool on) {
        ::SendMessageW(::GetDlgItem(dialog, id), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    static LRESULT Checked(HWND dialog, int id) { return ::SendMessageW(::GetDlgItem(dialog, id), BM_GETCHECK, 0, 0); }
    // As a click does it: the command, posted, then dispatched.
    static void Click(HWND dialog, int id) {
        ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
        // The command has been handled when Click returns, so a script can check its effects on
        // the next line.
        PumpMessages();
    }
    // A key pressed in a control, taken the way the modal loop takes it: the pre-translation
    // first, then the control.
    static void Key(HWND dialog, int id, WPARAM key) {
        HWND control = ::GetDlgItem(dialog, id);
        ::SetFocus(control);
        // The last field is the lParam of the key message: a repeat count of one.
        MSG msg = {control, WM_KEYDOWN, key, 1};
        CWinThread* thread = AfxGetThread();
        const BOOL taken = thread ? thread->PreTranslateMessage(&msg) : CWnd::WalkPreTranslateTree(nullptr, &msg);
        // A key taken by the pre-translation, as Enter and Escape can be, must not be dispatched
        // too, or it would be handled twice.
        if (!taken) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        PumpMessages();
    }

    // Members are destroyed in reverse order: m_ownerWnd before m_owner, the style before the
    // texts and the InterOp file, and the scratch folder after the objects made from its file.
    rf::test::ScratchFolder m_scratch;
    std::wstring m_skin;
    std::unique_ptr<CInterOpFile> m_interOp;
    std::unique_ptr<CLangStringTable> m_texts;
    std::unique_ptr<CSkinplan> m_style;
    rf::host::StandInAccountService m_account;
    rf::host::StandInAddressService m_address;
    rf::test::TestWindow m_owner;
    CWnd m_ownerWnd;
    rf::test::ModalAnswer m_answer;
};

// ---- The settings and what the dialog shows ----

TEST_F(QuillshareLoginPageTest, AnEmptyKeyGetsTheDefaultsOnConstructionAndEscapeStoresNothing) {
    auto dialog = MakeDialog();
    EXPECT_EQ(static_cast<DWORD>(REG_BINARY), ReadStored(L"AutoLogin").type);
    EXPECT_EQ(Bool(0), ReadStored(L"AutoLogin").data);
    EXPECT_EQ(Bool(1), ReadStored(L"AllowGetInfo").data);
    EXPECT_EQ(L"", StoredText(L"UserName"));
    EXPECT_FALSE(ReadStored(L"Password").present) << "an empty password is no value";

    const INT_PTR result = Run(*dialog, [&](HWND w) {
        EXPECT_EQ(std::wstring(LangText(L"IDS_CAPTION_DLG_QSLOGIN")), TextOf(w));
        EXPECT_EQ(L"", TextOf(::GetDlgItem(w, IDC_QSLOGIN_EDIT_EMAIL)));
        EXPECT_EQ(L"", TextOf(::GetDlgItem(w, IDC_QSLOGIN_EDIT_PASSWORD)));
        // Reading the text gives the clear password whether or not it is masked on screen, so the
        // masking is checked by the style bit.
        EXPECT_TRUE(::GetWindowLongW(::GetDlgItem(w, IDC_QSLOGIN_EDIT_PASSWORD), GWL_STYLE) & ES_PASSWORD);
        EXPECT_EQ(BST_UNCHECKED, Checked(w, IDC_QSLOGIN_CHECK_AUTOLOGIN));
        EXPECT_EQ(BST_CHECKED, Checked(w, IDC_QSLOGIN_CHECK_ALLOWINFO));
        EXPECT_EQ(std::wstring(LangText(L"IDS_UPLOAD_LOGIN_USEREMAIL")),
                  TextOf(::GetDlgItem(w, IDC_QSLOGIN_STATIC_EMAIL)));
        // Entries made and then cancelled with Escape from a field.
        Type(w, IDC_QSLOGIN_EDIT_EMAIL, L"u@x.y");
        Type(w, IDC_QSLOGIN_EDIT_PASSWORD, L"pw");
        // Both boxes are set opposite to their defaults, 0 to on and 1 to off, so any write made
        // on Escape would show in the checks after the run.
        Tick(w, IDC_QSLOGIN_CHECK_AUTOLOGIN, true);
        Tick(w, IDC_QSLOGIN_CHECK_ALLOWINFO, false);
        Key(w, IDC_QSLOGIN_EDIT_PASSWORD, VK_ESCAPE);
    });
    EXPECT_EQ(IDCANCEL, result);
    EXPECT_EQ(0u, m_account.Count(L"Login"));
    EXPECT_EQ(Bool(0), ReadStored(L"AutoLogin").data);
    EXPECT_EQ(Bool(1), ReadStored(L"AllowGetInfo").data);
    EXPECT_EQ(L"", StoredText(L"UserName"));
    EXPECT_FALSE(ReadStored(L"Password").present);
}

// ---- Signing in ----

TEST_F(QuillshareLoginPageTest, AFailedSignInStaysOpenWithoutAPasswordThenEnterSignsInAndKeepsItProtected) {
    auto dialog = MakeDialog();
    // Taken inside the script, because the second sign-in changes the same count and the same
    // registry values before Run returns.
    size_t loginsAfterFirst = 0;
    bool openAfterFirst = false;
    StoredValue passwordAfterFirst;
    std::wstring userAfterFirst;
    const INT_PTR result = Run(*dialog, [&](HWND w) {
        Type(w, IDC_QSLOGIN_EDIT_EMAIL, L"u@x.y");
        Type(w, IDC_QSLOGIN_EDIT_PASSWORD, L"pw");
        Tick(w, IDC_QSLOGIN_CHECK_AUTOLOGIN, true);
        Click(w, IDC_QSLOGIN_BTN_OK);  // no credentials set: the host answers 0
        loginsAfterFirst = m_account.Count(L"Login");
        openAfterFirst = ::IsWindowVisible(w) != FALSE;
        passwordAfterFirst = ReadStored(L"Password");
        userAfterFirst = StoredText(L"UserName");

        // Only the host's answer changes. The fields are not typed again, so Enter must send what
        // the failed attempt left in them.
        m_account.SetCredentials(L"u@x.y", L"pw");
        Key(w, IDC_QSLOGIN_EDIT_PASSWORD, VK_RETURN);
    });
    EXPECT_EQ(1u, loginsAfterFirst);
    EXPECT_TRUE(openAfterFirst);
    EXPECT_FALSE(passwordAfterFirst.present) << "no password after a failed sign-in";
    EXPECT_EQ(L"u@x.y", userAfterFirst) << "the other entries are stored before the sign-in";

    EXPECT_EQ(IDOK, result);
    EXPECT_EQ(1u, m_answer.Seen().size()) << "the dialog itself, no message box";
    ASSERT_EQ(2u, m_account.Count(L"Login")) << "one Enter, one sign-in";
    for (const rf::host::ServiceCall& call : m_account.Calls())
        if (call.name == L"Login") {
            // The recorded arguments show a placeholder for the password, so this checks the user
            // name and the last argument; that the right password was sent follows from the
            // sign-in succeeding.
            EXPECT_EQ(L"\"u@x.y\", <password>, 2", call.args);
        }
    EXPECT_TRUE(m_account.SignedIn());
    const StoredValue password = ReadStored(L"Password");
    ASSERT_TRUE(password.present);
    EXPECT_EQ(static_cast<DWORD>(REG_BINARY), password.type);
    EXPECT_FALSE(Contains(password.data, L"pw")) << "protected, never in the clear";
    // Reading it back proves that the protected bytes still hold the typed password and not merely
    // something unreadable.
    EXPECT_EQ(L"pw", StoredPassword());
    EXPECT_EQ(Bool(1), ReadStored(L"AutoLogin").data);
}

TEST_F(QuillshareLoginPageTest, StoredEntriesAreShownAndASignInWithoutAutomaticSignInRemovesThePassword) {
    {
        StringReg user(HKEY_CURRENT_USER, GetQuillshareRegistryKey(), L"UserName", TRUE, FALSE);
        user.Set(L"ann@example.test");
        StringRegEx password(HKEY_CURRENT_USER, GetQuillshareRegistryKey(), L"Password", TRUE);
        // Written through StringRegEx so that the value has the protected form the dialog reads.
        password.Set(L"secret");
        BoolReg autoLogin(HKEY_CURRENT_USER, GetQuillshareRegistryKey(), L"AutoLogin", TRUE);
        const BOOL yes = TRUE;
        autoLogin.Set(&yes);
    }
    // These match the stored entries and the script types nothing, so the sign-in succeeds only if
    // the dialog loaded both correctly.
    m_account.SetCredentials(L"ann@example.test", L"secret");
    auto dialog = MakeDialog();
    const INT_PTR result = Run(*dialog, [&](HWND w) {
        EXPECT_EQ(L"ann@example.test", TextOf(::GetDlgItem(w, IDC_QSLOGIN_EDIT_EMAIL)));
        EXPECT_EQ(L"secret", TextOf(::GetDlgItem(w, IDC_QSLOGIN_EDIT_PASSWORD)));
        EXPECT_EQ(BST_CHECKED, Checked(w, IDC_QSLOGIN_CHECK_AUTOLOGIN));
        Tick(w, IDC_QSLOGIN_CHECK_AUTOLOGIN, false);
        Tick(w, IDC_QSLOGIN_CHECK_ALLOWINFO, false);
        Click(w, IDC_QSLOGIN_BTN_OK);
    });
    EXPECT_EQ(IDOK, result);
    EXPECT_EQ(Bool(0), ReadStored(L"AutoLogin").data);
    EXPECT_EQ(Bool(0), ReadStored(L"AllowGetInfo").data);
    // The password was there before the run, so its absence shows that the sign-in deleted it and
    // did not just skip writing it.
    EXPECT_FALSE(ReadStored(L"Password").present);
}

// ---- The web pages ----

TEST_F(QuillshareLoginPageTest, TheLinkAndTheAccountButtonOpenTheHostsPagesAndOtherLinksNothing) {
    rf::test::BrowserRecorder browser;
    ASSERT_TRUE(browser.Started());
    // The tests tie number 9 to the account button and number 10 to the forgotten password link;
    // the different addresses show which one was asked for.
    m_address.SetUrl(9, L"http://quillshare.test/new-account");
    m_address.SetUrl(10, L"http://quillshare.test/forgot");
    auto dialog = MakeDialog();
    // Both start at -1, so the later checks for 0 also fail if the script never ran.
    LRESULT otherSender = -1;
    LRESULT link = -1;
    Run(*dialog, [&](HWND w) {
        // The message carries the sender's window in its lParam, and the dialog must tell the
        // links apart by it. This one goes first, so a page it opened would appear in the recorded
        // list.
        otherSender = ::SendMessageW(w, WM_LINK_CLICKED, 0,
                                     reinterpret_cast<LPARAM>(::GetDlgItem(w, IDC_QSLOGIN_STATIC_PRIVACY)));
        link = ::SendMessageW(w, WM_LINK_CLICKED, 0,
                              reinterpret_cast<LPARAM>(::GetDlgItem(w, IDC_QSLOGIN_STATIC_FORGETPASSWORD)));
        // Waiting for the first page before clicking fixes the order of the recorded list, which
        // is compared exactly below.
        EXPECT_TRUE(browser.WaitForOpened(1, 20000));
        Click(w, IDC_QSLOGIN_BTN_GETACCOUNT);
        EXPECT_TRUE(browser.WaitForOpened(2, 20000));
        ::SendMessageW(w, WM_COMMAND, MAKEWPARAM(IDC_QSLOGIN_BTN_CANCEL, BN_CLICKED), 0);
    });
    EXPECT_EQ(0, otherSender);
    EXPECT_EQ(0, link);
    EXPECT_EQ((std::vector<std::wstring>{L"http://quillshare.test/forgot", L"http://quillshare.test/new-account"}),
              browser.Opened());
    EXPECT_EQ(1u, m_answer.Seen().size()) << "a browser is there: no message";
}

// Not in the suite: the dialog as a PNG in %TEMP% or RF_SCREENSHOT_DIR (quillshare_login.png).
TEST_F(QuillshareLoginPageTest, DISABLED_SaveScreenshot) {
    // The DISABLED_ prefix makes the test framework skip this unless disabled tests are asked for.
    // The script does not end the dialog, so Run closes it after the picture is saved.
    auto dialog = MakeDialog();
    Run(*dialog, [&](HWND w) {
        Type(w, IDC_QSLOGIN_EDIT_EMAIL, L"ann@example.test");
        Type(w, IDC_QSLOGIN_EDIT_PASSWORD, L"secret");
        ::RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        PumpMessages();
        EXPECT_TRUE(rf::test::SaveWindowPng(w, true, L"quillshare_login.png"));
    });
}

}  // namespace
