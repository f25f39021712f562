/*
 * Checks the helpers that ask the system about folders, the browser, the network, COM components
 * and languages. Each test arranges the answer the helper will meet: a registry value put in place
 * by RegValueScope, a fake COM object, or a replaced entry of the SystemEnv table. These are
 * shared by the process or the whole machine, so they are undone at the end of a scope or, for
 * SystemEnv, by an explicit reset. MessageBoxWatch closes the message box a helper may open, which
 * would otherwise block the test.
 */
#include "core/SystemInfo.h"
#include "core/Paths.h"
#include "core/TextUtils.h"
#include "core/Processor.h"
#include "core/FileFilters.h"
#include "core/UIFont.h"
#include "tests/core/FakeCom.h"
#include "tests/support/Scratch.h"
#include "tests/support/SharedState.h"

#include <gtest/gtest.h>
#include <shlobj.h>

#include <string>

namespace {

// Shared with other programs: the "hostkey" lock.
using rf::test::kHostKey;

// Sets a string value for the test and puts back what was there before.
class RegValueScope {
public:
    // Reads the present text before the test changes it; the destructor depends on m_had to choose
    // between writing it back and deleting the value. The size passed in is in bytes, 4096 for the
    // 2048 characters of m_old.
    RegValueScope(HKEY root, const wchar_t* key, const wchar_t* name) : m_root(root), m_key(key), m_name(name) {
        DWORD size = sizeof(m_old);
        m_had = ::RegGetValueW(root, key, name, RRF_RT_REG_SZ, nullptr, m_old, &size) == ERROR_SUCCESS;
    }
    ~RegValueScope() {
        if (m_had)
            Set(m_old);
        else
            ::RegDeleteKeyValueW(m_root, m_key.c_str(), m_name.c_str());
    }
    // The size handed over is in bytes and includes the terminator: an empty text is stored as 2
    // bytes, so it is a present value and not the same as Remove.
    bool Set(const std::wstring& text) const {
        return ::RegSetKeyValueW(m_root, m_key.c_str(), m_name.c_str(), REG_SZ, text.c_str(),
                                 static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
    }
    void Remove() const { ::RegDeleteKeyValueW(m_root, m_key.c_str(), m_name.c_str()); }

private:
    HKEY m_root;
    std::wstring m_key, m_name;
    bool m_had = false;
    wchar_t m_old[2048] = L"";
};

// The expected fallback of GetWorkDir, asked from the shell at run time because it differs between
// users. The shell gives the folder without a trailing backslash, while GetWorkDir's result ends
// in one.
std::wstring Documents() {
    wchar_t folder[MAX_PATH] = L"";
    ::SHGetSpecialFolderPathW(nullptr, folder, CSIDL_PERSONAL, FALSE);
    return std::wstring(folder) + L"\\";
}

TEST(GetWorkDir, TakesAnExistingStoredFolderElseTheDocumentsFolder) {
    rf::test::ScratchFolder work;
    const std::wstring folder = work.Path().substr(0, work.Path().size() - 1);  // stored without backslash
    // Both roots are taken over, so a WorkDir value already on the machine can't decide the
    // result; each is put back when the test ends.
    RegValueScope user(HKEY_CURRENT_USER, kHostKey, L"WorkDir");
    RegValueScope machine(HKEY_LOCAL_MACHINE, kHostKey, L"WorkDir");
    CString out;

    // The folder is stored without its backslash and expected with it, so GetWorkDir has to add
    // one.
    ASSERT_TRUE(user.Set(folder));
    GetWorkDir(&out);
    EXPECT_STREQ(work.Path().c_str(), out.GetString());

    // This subfolder is never created. The stored path is well formed, and only its absence from
    // the disk leads to the documents folder.
    ASSERT_TRUE(user.Set(folder + L"\\gone"));
    GetWorkDir(&out);
    EXPECT_STREQ(Documents().c_str(), out.GetString()) << "a folder that no longer exists";

    ASSERT_TRUE(user.Set(L""));
    // The machine's value names a good folder here, yet it must not be used: what counts is that
    // the user's value exists, not what it holds.
    ASSERT_TRUE(machine.Set(folder));
    GetWorkDir(&out);
    EXPECT_STREQ(Documents().c_str(), out.GetString()) << "an empty user value is read, and it is empty";

    user.Remove();
    GetWorkDir(&out);
    EXPECT_STREQ(work.Path().c_str(), out.GetString()) << "only the machine's value";

    machine.Remove();
    GetWorkDir(&out);
    EXPECT_STREQ(Documents().c_str(), out.GetString());
}

TEST(GetTempDir, IsTheSystemTemporaryFolderWithABackslash) {
    wchar_t expected[MAX_PATH + 1] = L"";
    ::GetTempPathW(MAX_PATH, expected);
    // The starting text shows that GetTempDir replaces what the caller passes in and doesn't
    // append to it.
    CString out(L"sentinel");
    GetTempDir(&out);
    ASSERT_FALSE(out.IsEmpty());
    EXPECT_EQ(L'\\', out[out.GetLength() - 1]);
    EXPECT_EQ(0, _wcsicmp(expected, out.GetString()));
}

// Answers message boxes with OK and keeps their caption and text. The box is read from a timer
// of its own, once its modal loop runs and its texts are set.
class MessageBoxWatch {
public:
    // The hook covers the current thread alone, so the box must be opened on the thread that made
    // the watch. One watch may live at a time, because the callbacks find it through the single
    // pointer s_self.
    MessageBoxWatch() {
        s_self = this;
        m_hook = ::SetWindowsHookExW(WH_CBT, &Hook, nullptr, ::GetCurrentThreadId());
    }
    ~MessageBoxWatch() {
        ::UnhookWindowsHookEx(m_hook);
        s_self = nullptr;
    }
    int shown = 0;
    std::wstring caption, text;

private:
    // Runs while a window is being created, before its texts are set, so it can't read them yet
    // and starts a timer on the new window instead. The box's own message loop then calls Answer
    // about 10 ms later.
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
        if (code == HCBT_CREATEWND && s_self) {
            const CBT_CREATEWNDW* create = reinterpret_cast<CBT_CREATEWNDW*>(lParam);
            const LPCWSTR cls = create->lpcs->lpszClass;
            // A window class is given either as a name or as a number packed into the pointer. The
            // number has to be sorted out first, since wcscmp would take it for an address. 32770
            // and "#32770" both mean the dialog class that message boxes use.
            const bool dialog = IS_INTRESOURCE(cls) ? reinterpret_cast<ULONG_PTR>(cls) == 32770 : wcscmp(cls, L"#32770") == 0;
            if (dialog) ::SetTimer(reinterpret_cast<HWND>(wParam), kTimer, 10, &Answer);
        }
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }
    // Ends the timer first, so that a box is counted once, then copies the texts while the window
    // still exists. OK is posted rather than sent, so the box closes after this callback has
    // returned.
    static void CALLBACK Answer(HWND box, UINT, UINT_PTR id, DWORD) {
        ::KillTimer(box, id);
        // A timer can fire after its watch is gone; there is then no object to write to.
        if (!s_self) return;
        wchar_t buffer[512] = L"";
        ::GetWindowTextW(box, buffer, 512);
        s_self->caption = buffer;
        // Cleared so that a failed read can't pass the caption off as the message.
        buffer[0] = L'\0';
        ::GetDlgItemTextW(box, 0xFFFF, buffer, 512);
        s_self->text = buffer;
        ++s_self->shown;
        ::PostMessageW(box, WM_COMMAND, IDOK, 0);
    }
    static constexpr UINT_PTR kTimer = 0x5EB;
    // Static because neither callback receives a parameter that could carry the object.
    static MessageBoxWatch* s_self;
    HHOOK m_hook;
};
MessageBoxWatch* MessageBoxWatch::s_self = nullptr;

// One state of the registered http command; want is the answer of CheckDefaultBrowser when it is
// told not to show a message.
struct BrowserCase {
    const char* what;
    bool present;     // the command value exists
    bool quoted;      // the program path is quoted
    bool exists;      // the program file exists
    BOOL want;
};

TEST(CheckDefaultBrowser, ChecksTheFirstQuotedProgramPathOfTheHttpCommand) {
    rf::test::ScratchFolder folder;
    const std::wstring program = folder / L"browser one.exe";
    // Two bytes are no runnable program: the check asks whether the file exists and doesn't start
    // it.
    ASSERT_TRUE(rf::test::WriteBytes(program, "MZ", 2));
    // HKEY_CLASSES_ROOT reads the machine's classes here.
    RegValueScope command(HKEY_LOCAL_MACHINE, L"Software\\Classes\\http\\shell\\open\\command", L"");
    // Gives the process an application name that differs from the caption of the message box, so
    // the last check below can tell whether the name was restored.
    CWinApp app(L"Test Host");

    const BrowserCase cases[] = {
        {"quoted existing program, quoted arguments", true, true, true, TRUE},
        {"quoted program that is missing", true, true, false, FALSE},
        {"unquoted existing program", true, false, true, FALSE},
        {"no command", false, false, false, FALSE},
    };
    for (const BrowserCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The path has a space in it, and the quoted form is followed by a second quoted part,
        // "%1". Only a reader that stops at the first closing quote gets the program's path.
        const std::wstring path = c.exists ? program : folder / L"missing.exe";
        if (c.present)
            ASSERT_TRUE(command.Set(c.quoted ? L"\"" + path + L"\" -osint -url \"%1\"" : path));
        else
            command.Remove();
        // Made anew for each case so that its count starts at zero; it would also close a box that
        // should not have appeared.
        MessageBoxWatch watch;
        EXPECT_EQ(c.want, CheckDefaultBrowser(FALSE));
        EXPECT_EQ(0, watch.shown);
        // The call with TRUE is limited to the case that finds a browser, since the others would
        // open a message box.
        if (c.want) {
            EXPECT_TRUE(CheckDefaultBrowser(TRUE));
            EXPECT_EQ(0, watch.shown) << "a browser was found";
        }
    }

    // Under Xvfb each message box costs seconds: one shows the message.
    MessageBoxWatch watch;
    // The last case above removed the command, so no browser is found here and the message has to
    // appear.
    EXPECT_FALSE(CheckDefaultBrowser(TRUE));
    EXPECT_EQ(1, watch.shown);
    EXPECT_EQ(L"Veltrane Framewright", watch.caption);
    EXPECT_EQ(L"You're trying to use a feature that requires a web browser on this system. Install and enable a "
              L"web browser on your PC and then try again.",
              watch.text);
    EXPECT_STREQ(L"Test Host", AfxGetAppName()) << "the application's name is given back";
}

// Stands for the media-information component: its registry interface, place 4 recorded.
class FakeMediaInfo : public IUnknown {
public:
    explicit FakeMediaInfo(bool hasRegistry) : m_hasRegistry(hasRegistry) {}
    // Follows the COM rule that a successful query adds a reference, which the caller must
    // release. With hasRegistry false it knows IUnknown alone, like a component without the
    // registry interface.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        static const IID registry = {0xEBB44941, 0xAC60, 0x49AD, {0xAC, 0xA5, 0xA5, 0x49, 0x47, 0x5C, 0xF1, 0x85}};
        if (iid == IID_IUnknown || (m_hasRegistry && iid == registry)) {
            *out = this;
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    // Never deletes the object, which lives on the test's stack. The count starts at 1, so a
    // balanced caller leaves it at 1 again.
    ULONG STDMETHODCALLTYPE Release() override { return --refs; }
    virtual HRESULT STDMETHODCALLTYPE Unused() { return E_NOTIMPL; }
    // Copies what the pointers refer to, because they need not be valid once the call has
    // returned.
    virtual HRESULT STDMETHODCALLTYPE SetRegistryRoot(HKEY* root, LPCWSTR key, int length, int flag) {
        ++calls;
        gotRoot = root ? *root : nullptr;
        gotKey = key ? key : L"";
        gotLength = length;
        gotFlag = flag;
        return E_FAIL;  // not looked at
    }

    ULONG refs = 1;
    int calls = 0;
    HKEY gotRoot = nullptr;
    std::wstring gotKey;
    // -1 is neither of the values the test expects, so a call that never came can't pass for a
    // correct one.
    int gotLength = -1, gotFlag = -1;

private:
    bool m_hasRegistry;
};

TEST(SetMediaInfoRegistryRoot, HandsTheHostKeyUnderTheMachineRoot) {
    FakeMediaInfo media(true);
    // S_OK although the fake's method answers E_FAIL: the result tells that the interface was
    // found and called.
    EXPECT_EQ(S_OK, SetMediaInfoRegistryRoot(&media));
    EXPECT_EQ(1, media.calls);
    EXPECT_EQ(HKEY_LOCAL_MACHINE, media.gotRoot);
    EXPECT_EQ(kHostKey, media.gotKey);
    // The length is in characters and leaves out the terminator.
    EXPECT_EQ(static_cast<int>(wcslen(kHostKey)), media.gotLength);
    EXPECT_EQ(1, media.gotFlag);
    EXPECT_EQ(1u, media.refs) << "the interface is released";

    // A component without the interface gives E_FAIL and receives no call; a null pointer gives
    // the same result.
    FakeMediaInfo without(false);
    EXPECT_EQ(E_FAIL, SetMediaInfoRegistryRoot(&without));
    EXPECT_EQ(0, without.calls);
    EXPECT_EQ(E_FAIL, SetMediaInfoRegistryRoot(nullptr));
}

// The music engine: its capability word at place 14.
class FakeMusicEngine : public rf::test::AnyInterface {
public:
    virtual HRESULT STDMETHODCALLTYPE Slot3() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Slot4() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Slot5() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Slot6() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Slot7() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Slot8() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Slot9() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Slot10() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Slot11() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Slot12() { return E_NOTIMPL; }
    virtual HRESULT STDMETHODCALLTYPE Slot13() { return E_NOTIMPL; }
    // Fills in the value even when result is a failure, so a caller that ignores the returned code
    // would be seen using it.
    virtual HRESULT STDMETHODCALLTYPE Capability(int* value) {
        *value = capability;
        return result;
    }

    int capability = 0;
    HRESULT result = S_OK;
};

// An object that offers no interface: its class cannot be made.
class NoInterface : public IUnknown {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // Fixed numbers are enough: the object lives on the stack and no test looks at its count.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
};

TEST(QueryMusicEngineCapability, AnswersThePlace14WordOrZero) {
    static const CLSID engineClass = {0xC94AACEF, 0x073B, 0x45C3, {0xAB, 0xD0, 0x66, 0x6B, 0x0B, 0x10, 0x73, 0xF0}};
    {
        // The music tests and the demo host leave the engine's stand-in registered in the prefix;
        // a class registered in the process takes its place.
        NoInterface nothing;
        // Declared after the object it registers and therefore destroyed before it. The inner
        // block ends this registration before the same class is registered again below.
        rf::test::RegisteredClass unmakeable(engineClass, &nothing);
        ASSERT_TRUE(unmakeable.ok());
        EXPECT_EQ(0, QueryMusicEngineCapability()) << "the class cannot be made";
    }

    FakeMusicEngine engine;
    rf::test::RegisteredClass registered(engineClass, &engine);
    ASSERT_TRUE(registered.ok());
    engine.capability = 0x15;
    EXPECT_EQ(0x15, QueryMusicEngineCapability());
    // The capability is still 0x15 and is still written, so the expected 0 can come only from
    // looking at the returned code.
    engine.result = E_UNEXPECTED;
    EXPECT_EQ(0, QueryMusicEngineCapability()) << "a failed call counts as no capability";
}

TEST(CheckNetworkAlive, AsksThroughTheSystemSeam) {
    // Static so that the lambda below can count without capturing anything.
    static int asked = 0;
    // Starts from a copy of the real table, so the entries that are not replaced keep working.
    SystemEnv env = RealSystemEnv();
    env.networkAlive = [] {
        ++asked;
        return FALSE;
    };
    SetSystemEnv(&env);
    EXPECT_FALSE(CheckNetworkAlive());
    EXPECT_EQ(1, asked);
    // Changed in place after the table was installed, and expected to count without another
    // SetSystemEnv call.
    env.networkAlive = nullptr;   // a replacement without it takes the real query
    EXPECT_EQ(RealSystemEnv().networkAlive(), CheckNetworkAlive());
    // Has to come before env goes out of scope, since its address was handed over. Null brings
    // back the real system, which the next check asks.
    SetSystemEnv(nullptr);
    // Wine's network-sensing library says the network is up.
    EXPECT_TRUE(CheckNetworkAlive());
}

TEST(LanguageCodeToIndex, NumbersTheFiveLanguagesAndDefaultsToEnglish) {
    const struct {
        // The mixed spellings show that case doesn't matter. CHS, the empty text and null are not
        // among the five codes and share index 1 with ENU.
        const wchar_t* code;
        int index;
    } cases[] = {{L"ENU", 1}, {L"deu", 2}, {L"Fra", 3}, {L"JPN", 4}, {L"cht", 5}, {L"CHS", 1}, {L"", 1}, {nullptr, 1}};
    for (const auto& c : cases) {
        // A null code gets a readable name here, so a failure in that case can still be told
        // apart.
        SCOPED_TRACE(testing::Message() << (c.code ? c.code : L"(null)"));
        EXPECT_EQ(c.index, LanguageCodeToIndex(c.code));
    }
}

}  // namespace
