#include "AfxTestSupport.h"

#include <cstdlib>
#include <vector>

namespace {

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
            AFX_MANAGE_STATE(AfxGetStaticModuleState());
            EXPECT_EQ(own, AfxGetModuleState());
        }
        EXPECT_EQ(&other, AfxGetModuleState());
    }
    EXPECT_EQ(own, AfxGetModuleState());
}

// Answers every message box on this thread with a chosen button and records what it showed.
class MessageBoxAnswerer {
public:
    explicit MessageBoxAnswerer(int button) {
        s_button = button;
        s_captions.clear();
        s_texts.clear();
        m_hook = ::SetWindowsHookExW(WH_CBT, Hook, nullptr, ::GetCurrentThreadId());
    }
    ~MessageBoxAnswerer() { ::UnhookWindowsHookEx(m_hook); }

    static std::vector<std::wstring> s_captions;
    static std::vector<std::wstring> s_texts;

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
        const HWND box = reinterpret_cast<HWND>(wParam);
        WCHAR cls[16] = {};
        if (code == HCBT_ACTIVATE && box != s_last && ::GetClassNameW(box, cls, 16) && !wcscmp(cls, L"#32770")) {
            s_last = box;
            WCHAR text[256] = {};
            ::GetWindowTextW(box, text, 256);
            s_captions.push_back(text);
            text[0] = L'\0';
            ::GetDlgItemTextW(box, 0xFFFF, text, 256);
            s_texts.push_back(text);
            ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(s_button, BN_CLICKED), 0);
        }
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static int s_button;
    static HWND s_last;
    HHOOK m_hook;
};
std::vector<std::wstring> MessageBoxAnswerer::s_captions;
std::vector<std::wstring> MessageBoxAnswerer::s_texts;
int MessageBoxAnswerer::s_button = IDOK;
HWND MessageBoxAnswerer::s_last = nullptr;

TEST(AfxMessageBoxes, CaptionIsTheAppNameAndTheButtonIsReturned) {
    CWinApp app(L"Reelforge Test");
    MessageBoxAnswerer answer(IDNO);
    EXPECT_EQ(IDNO, AfxMessageBox(L"Please execute profile.reg first", MB_YESNO));
    EXPECT_EQ(IDNO, AfxMessageBox(IDS_AFXTEST_HELLO, MB_YESNO | MB_ICONQUESTION));
    ASSERT_EQ(2u, MessageBoxAnswerer::s_captions.size());
    EXPECT_EQ(L"Reelforge Test", MessageBoxAnswerer::s_captions[0]);
    EXPECT_EQ(L"Please execute profile.reg first", MessageBoxAnswerer::s_texts[0]);
    EXPECT_EQ(L"Hello from the table", MessageBoxAnswerer::s_texts[1]);
}

}  // namespace
