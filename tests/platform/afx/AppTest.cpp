/*
 * Exercises the application object, the DLL entry glue, the module-state switch and message boxes
 * of the afx layer. The app objects are locals whose lifetime registers and unregisters them in
 * global state, which AfxGetApp and AfxGetAppName then read, so scopes decide what each check
 * sees. Message boxes block, so their answers are queued before the call.
 */
#include "AfxTestSupport.h"
#include "tests/support/ModalAnswer.h"

#include <cstdlib>
#include <vector>

namespace {

// Lets one object stand for both an accepted and a refused load, while the counters show which
// hooks the glue really ran.
class CCountingApp : public CWinApp {
public:
    using CWinApp::CWinApp;
    BOOL InitInstance() override {
        ++inits;
        return initResult;
    }
    int ExitInstance() override {
        ++exits;
        return CWinApp::ExitInstance();
    }
    int inits = 0;
    int exits = 0;
    BOOL initResult = TRUE;
};

TEST(WinApp, NameComesFromTheArgumentOrTheAppTitleString) {
    {
        CWinApp app;
        EXPECT_EQ(&app, AfxGetApp());
        EXPECT_STREQ(L"Afx Test Application", app.m_pszAppName);
        EXPECT_EQ(AfxGetInstanceHandle(), app.m_hInstance);
        EXPECT_EQ(&app, AfxGetThread()) << "the app object on the UI thread";
        EXPECT_EQ(nullptr, AfxGetMainWnd());
    }
    EXPECT_EQ(nullptr, AfxGetApp()) << "the destructor unregisters";
    EXPECT_STREQ(L"", AfxGetAppName());

    CWinApp named(L"Named");
    EXPECT_STREQ(L"Named", AfxGetAppName());
    // MFC code swaps the name this way around a message box.
    std::free(const_cast<LPWSTR>(named.m_pszAppName));
    // AfxGetAppName has to read this member on every call; a pointer cached at construction would
    // now be freed memory.
    named.m_pszAppName = _wcsdup(L"Veltrane Framewright");
    EXPECT_STREQ(L"Veltrane Framewright", AfxGetAppName());
}

TEST(WinApp, DllGlueRunsInitInstanceAtAttachAndExitInstanceAtDetach) {
    CCountingApp app(L"Glue");
    const HINSTANCE self = AfxGetInstanceHandle();
    EXPECT_TRUE(AfxDllMain(self, DLL_PROCESS_ATTACH, nullptr));
    EXPECT_EQ(1, app.inits);
    EXPECT_EQ(0, app.exits);
    EXPECT_TRUE(AfxDllMain(self, DLL_THREAD_ATTACH, nullptr));
    // inits is still 1 after this, so the thread attach above did not start the app a second time.
    EXPECT_TRUE(AfxDllMain(self, DLL_PROCESS_DETACH, nullptr));
    EXPECT_EQ(1, app.inits);
    EXPECT_EQ(1, app.exits);

    app.initResult = FALSE;
    EXPECT_FALSE(AfxDllMain(self, DLL_PROCESS_ATTACH, nullptr)) << "a failed InitInstance fails the load";
}

TEST(ModuleState, ManageStateNestsAndRestores) {
    AFX_MODULE_STATE* own = AfxGetStaticModuleState();
    EXPECT_EQ(own, AfxGetModuleState());
    AFX_MODULE_STATE other = {nullptr, ::GetModuleHandleW(L"kernel32.dll"), nullptr, FALSE};
    {
        AFX_MANAGE_STATE(&other);
        EXPECT_EQ(&other, AfxGetModuleState());
        EXPECT_EQ(other.m_hCurrentInstanceHandle, AfxGetInstanceHandle());
        {
            // Pushes the test's own state over the other one; leaving this scope must bring back
            // other, not the state at the bottom.
            AFX_MANAGE_STATE(AfxGetStaticModuleState());
            EXPECT_EQ(own, AfxGetModuleState());
        }
        EXPECT_EQ(&other, AfxGetModuleState());
    }
    EXPECT_EQ(own, AfxGetModuleState());
}

TEST(AfxMessageBoxes, CaptionIsTheAppNameAndTheButtonIsReturned) {
    CWinApp app(L"Reelforge Test");
    // Each box is seen once, when it shows: its activation is the window system's to give.
    rf::test::ModalAnswer answer;
    // One answer for each of the two boxes below.
    answer.Press(IDNO).Press(IDNO);
    EXPECT_EQ(IDNO, AfxMessageBox(L"Please execute profile.reg first", MB_YESNO));
    EXPECT_EQ(IDNO, AfxMessageBox(IDS_AFXTEST_HELLO, MB_YESNO | MB_ICONQUESTION));
    ASSERT_EQ(2u, answer.Seen().size());
    EXPECT_EQ(L"Reelforge Test", answer.Seen()[0].caption);
    EXPECT_EQ(L"Reelforge Test", answer.Seen()[1].caption);
    EXPECT_EQ(L"Please execute profile.reg first", answer.Seen()[0].text);
    EXPECT_EQ(L"Hello from the table", answer.Seen()[1].text);
}

}  // namespace
