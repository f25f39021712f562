/*
 * Runs real dialogs from the test resources, modal and modeless, and checks their results, data
 * exchange, owner handling and message order. For a modal run a ModalAnswer is set up before
 * DoModal blocks; its callback looks at the open window, and the answer then ends the dialog. What
 * the callback sees is stored in locals and compared after DoModal returns. Modeless dialogs are
 * driven by posted messages and a small loop instead. The order of attaching, initialising and
 * binding is recorded in a log that belongs to the test and must outlive the dialog.
 */
#include "AfxGdiTestRes.h"

#include <afxwin.h>

#include "tests/support/AfxDialogAnswer.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using rf::test::ModalAnswer;
using rf::test::TestWindow;

namespace {

using Log = std::vector<std::string>;

// A button bound by DDX_Control; notes when it is subclassed.
class CProbeButton : public CWnd {
public:
    // Stays null until a dialog sets it, so the hook below has to check it.
    Log* log = nullptr;

protected:
    void PreSubclassWindow() override {
        if (log) log->push_back("button subclassed");
    }
};

class CNameDialog : public CDialog {
public:
    // The button gets its log here, before a window exists, because it is subclassed while the
    // dialog initialises.
    CNameDialog(CWnd* parent, Log* log) : CDialog(IDD_AFXTEST_FORM, parent), m_log(log) { m_ok.log = log; }

    CString m_name = L"Holiday";
    CProbeButton m_ok;
    bool m_okBoundAtInit = false;
    HWND m_owner = nullptr;
    bool m_ownerEnabledAtDestroy = false;

protected:
    void PreSubclassWindow() override { m_log->push_back("dialog attached"); }
    // The same function serves both directions: it fills the controls at the start and reads them
    // back on saving. The button is bound in the first pass and stays bound in the later one.
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Control(pDX, IDOK, m_ok);
        DDX_Text(pDX, IDC_AFXTEST_NAME, m_name);
    }
    BOOL OnInitDialog() override {
        // The two log lines enclose the base class call, which shows that the button is bound
        // inside it.
        m_log->push_back("init");
        const BOOL focus = CDialog::OnInitDialog();
        // Checks the lookup as well as the handle: GetDlgItem must return the member itself and
        // not a temporary wrapper.
        m_okBoundAtInit = m_ok.m_hWnd != nullptr && GetDlgItem(IDOK) == &m_ok;
        m_log->push_back("init done");
        return focus;
    }
    // Samples the owner at the moment the dialog window is being destroyed, since asking after
    // DoModal would be too late to show the order. With no owner set the result is false.
    afx_msg void OnDestroy() {
        m_ownerEnabledAtDestroy = m_owner && ::IsWindowEnabled(m_owner);
        Default();
    }
    // Ends the dialog without saving the controls, so the member keeps its value.
    afx_msg void OnApplyAll() { EndDialog(12); }

    DECLARE_MESSAGE_MAP()

private:
    Log* m_log;
};

BEGIN_MESSAGE_MAP(CNameDialog, CDialog)
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_AFXTEST_APPLYALL, OnApplyAll)
END_MESSAGE_MAP()

std::wstring ItemText(HWND dialog, int id) {
    wchar_t text[128] = {};
    ::GetDlgItemTextW(dialog, id, text, 128);
    return text;
}

TEST(Dialog, DoModalEndsWithTheButtonOrResultChosenAndExchangesData) {
    struct Case {
        const char* what;
        bool press;
        int value;
        const wchar_t* typed;
        INT_PTR want;
        const wchar_t* wantName;
    };
    const Case cases[] = {
        {"OK saves the edit", true, IDOK, L"Wedding", IDOK, L"Wedding"},
        {"Cancel keeps the member", true, IDCANCEL, L"Birthday", IDCANCEL, L"Wedding"},
        {"a mapped button's handler ends it", true, IDC_AFXTEST_APPLYALL, L"x", 12, L"Wedding"},
        {"a chosen result", false, 13, L"y", 13, L"Wedding"},
    };
    TestWindow owner;
    Log log;
    // One object serves all the cases, so the name carries over: "Holiday" is shown first, OK
    // turns it into "Wedding", and the later cases must leave that in place.
    CNameDialog dialog(CWnd::FromHandle(owner), &log);
    dialog.m_owner = owner;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ModalAnswer answer;
        rf::test::EndLayerDialogsToo(answer);
        std::wstring shown;
        bool ownerDisabled = false;
        // Runs while the dialog is open. It reads the name shown before typing over it, so the old
        // and the new value are not mixed up.
        auto look = [&](HWND hwnd) {
            shown = ItemText(hwnd, IDC_AFXTEST_NAME);
            ownerDisabled = !::IsWindowEnabled(owner);
            ::SetDlgItemTextW(hwnd, IDC_AFXTEST_NAME, c.typed);
        };
        if (c.press) answer.Press(c.value, look);
        else answer.EndWith(c.value, look);
        // Copied before the run, because OK replaces the member: in the first case "Holiday" was
        // shown although "Wedding" is stored afterwards.
        const CString before = dialog.m_name;

        EXPECT_EQ(c.want, dialog.DoModal());
        EXPECT_EQ(std::wstring(before), shown) << "the member was shown in the control";
        EXPECT_TRUE(ownerDisabled) << "the owner is disabled while the dialog runs";
        EXPECT_TRUE(dialog.m_ownerEnabledAtDestroy) << "and enabled again before the window goes";
        EXPECT_TRUE(::IsWindowEnabled(owner));
        EXPECT_STREQ(c.wantName, dialog.m_name);
        EXPECT_EQ(nullptr, dialog.m_hWnd) << "DoModal destroys the window, the object stays";
        EXPECT_TRUE(dialog.m_okBoundAtInit) << "DDX_Control binds again on every run";
        // The answer object is new for each case, so exactly one dialog is expected.
        ASSERT_EQ(1u, answer.Seen().size());
        EXPECT_EQ(L"Disc name", answer.Seen()[0].caption);
        EXPECT_EQ(L"Name of the disc:", answer.Seen()[0].text);
    }
}

TEST(Dialog, ControlsAreBoundAndTheDialogAttachedBeforeInitDialogReturns) {
    Log log;
    CNameDialog dialog(nullptr, &log);
    ModalAnswer answer;
    bool clickEnded = false;
    // The callback ends the dialog through the OK button first, so the IDCANCEL that follows no
    // longer changes the result.
    answer.Press(IDCANCEL, [&](HWND hwnd) {
        // The bound button is still a working button: a click reaches OnOK through the map.
        ::SendMessageW(::GetDlgItem(hwnd, IDOK), BM_CLICK, 0, 0);
        // Ending a dialog hides it at once, while the window itself is destroyed only after the
        // callback has returned.
        clickEnded = !::IsWindowVisible(hwnd);
    });
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_TRUE(clickEnded);
    // A single "button subclassed" although OK also ran the exchange for saving: the second pass
    // does not bind again.
    const Log want = {"dialog attached", "init", "button subclassed", "init done"};
    EXPECT_EQ(want, log);
    EXPECT_TRUE(dialog.m_okBoundAtInit) << "GetDlgItem returns the bound object";
}

TEST(Dialog, TemplateFontReachesTheControls) {
    Log log;
    CNameDialog dialog(nullptr, &log);
    ModalAnswer answer;
    LOGFONTW lf = {};
    answer.Press(IDCANCEL, [&](HWND hwnd) {
        // The font is read while the dialog is open, since the controls are gone once DoModal
        // returns.
        CFont* font = CWnd::FromHandle(::GetDlgItem(hwnd, IDC_AFXTEST_NAME))->GetFont();
        if (font) font->GetLogFont(&lf);
    });
    dialog.DoModal();
    HDC screen = ::GetDC(nullptr);
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    EXPECT_STREQ(L"Segoe UI", lf.lfFaceName);
    // A negative height means the character height without internal leading. At 96 dpi this is 9 *
    // 96 / 72 = 12, so -12.
    EXPECT_EQ(-::MulDiv(9, dpi, 72), lf.lfHeight) << "the template's 9 pt at the screen's resolution";
}

TEST(Dialog, MissingTemplateReturnsMinusOneAndResourcesFallBackToTheModule) {
    TestWindow owner;
    CDialog missing(IDD_AFXTEST_MISSING, CWnd::FromHandle(owner));
    EXPECT_EQ(-1, missing.DoModal());
    // A run that failed to open must not leave its owner disabled.
    EXPECT_TRUE(::IsWindowEnabled(owner));
    EXPECT_FALSE(missing.Create(IDD_AFXTEST_MISSING));

    // kernel32 holds no dialogs: the template still comes from this program.
    ModalAnswer answer;
    answer.Press(IDCANCEL);
    AfxSetResourceHandle(::GetModuleHandleW(L"kernel32.dll"));
    CDialog found(IDD_AFXTEST_FORM);
    const INT_PTR result = found.DoModal();
    // The resource handle is shared state, so it is put back before the result is checked and does
    // not reach later tests.
    AfxSetResourceHandle(NULL);
    EXPECT_EQ(IDCANCEL, result);
}

TEST(Dialog, NestedModalDialogsDisableTheirOwnersInTurn) {
    TestWindow owner;
    Log log;
    CNameDialog outer(CWnd::FromHandle(owner), &log);
    ModalAnswer answer;
    rf::test::EndLayerDialogsToo(answer);
    INT_PTR innerResult = 0;
    bool outerDisabledDuringInner = false, outerEnabledAfter = false, ownerStillDisabled = false;
    // The answers are used in the order they are given: this one for the outer dialog, the next
    // for the inner one, which is opened while this callback is still running.
    answer.EndWith(1, [&](HWND outerHwnd) {
        // Opened for the window under the running dialog: it belongs to that dialog, found as the
        // owner's last active popup once the running dialog has been activated.
        ASSERT_TRUE(rf::test::WaitUntilActive(outerHwnd)) << "the running dialog becomes active";
        CNameDialog inner(CWnd::FromHandle(owner), &log);
        innerResult = inner.DoModal();
        // Taken right after the inner dialog ends and before the outer one does, the only moment
        // when the outer is enabled and the owner still disabled.
        outerEnabledAfter = ::IsWindowEnabled(outerHwnd);
        ownerStillDisabled = !::IsWindowEnabled(owner);
    });
    answer.EndWith(2, [&](HWND innerHwnd) {
        outerDisabledDuringInner = !::IsWindowEnabled(outer.m_hWnd);
        // The inner dialog was given the owner window as its parent, yet its owner is the outer
        // dialog.
        EXPECT_EQ(outer.m_hWnd, ::GetWindow(innerHwnd, GW_OWNER));
    });
    EXPECT_EQ(1, outer.DoModal());
    EXPECT_EQ(2, innerResult);
    EXPECT_TRUE(outerDisabledDuringInner);
    EXPECT_TRUE(outerEnabledAfter);
    EXPECT_TRUE(ownerStillDisabled) << "the outer dialog still runs";
    EXPECT_TRUE(::IsWindowEnabled(owner));
}

// A modeless dialog driven by messages.
class CWorkingDialog : public CDialog {
public:
    CWorkingDialog() : CDialog(IDD_AFXTEST_MODELESS) {}
    CString m_name;
    int m_cancels = 0;
    bool m_initDone = false;

protected:
    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, IDC_AFXTEST_NAME, m_name); }
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        // Set only after the base class has filled the controls, so the flag stands for a
        // completed initialisation.
        m_initDone = true;
        return TRUE;
    }
    void OnCancel() override {
        ++m_cancels;
        CDialog::OnCancel();
    }
};

// What the host's loop does with IReelforge::PreTranslateMessage: the walk, then dispatch.
void PumpWithWalk() {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (AfxGetThread()->PreTranslateMessage(&msg)) continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

// The keys are posted and not sent, because sent messages bypass the queue and so the walk. The 1
// is a repeat count; the high bits of the second value mark the key as released.
void PostKey(HWND hwnd, UINT vk) {
    ::PostMessageW(hwnd, WM_KEYDOWN, vk, 1);
    ::PostMessageW(hwnd, WM_KEYUP, vk, 0xC0000001);
}

TEST(Dialog, ModelessDialogTakesItsKeysThroughThePreTranslateWalk) {
    TestWindow owner;
    CWorkingDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_AFXTEST_MODELESS, CWnd::FromHandle(owner)));
    EXPECT_TRUE(dialog.m_initDone) << "Create returns after WM_INITDIALOG";
    EXPECT_TRUE(::IsWindowVisible(dialog)) << "the template is WS_VISIBLE";
    EXPECT_EQ(&dialog, CWnd::FromHandle(dialog.m_hWnd));
    EXPECT_TRUE(::IsWindowEnabled(owner)) << "a modeless dialog leaves its owner alone";
    HWND edit = ::GetDlgItem(dialog, IDC_AFXTEST_NAME);

    ::SetWindowTextW(edit, L"Copy 2");
    // The key goes to the edit control, so the walk has to find the dialog from its child.
    PostKey(edit, VK_RETURN);
    PumpWithWalk();
    EXPECT_STREQ(L"Copy 2", dialog.m_name) << "Enter is IDOK: OnOK saved the edit";
    EXPECT_FALSE(::IsWindowVisible(dialog)) << "EndDialog hides a modeless dialog";
    EXPECT_TRUE(::IsWindow(dialog.m_hWnd)) << "but does not destroy it";

    // The window was only hidden, so it can be shown again and take the next key.
    dialog.ShowWindow(SW_SHOW);
    PostKey(edit, VK_ESCAPE);
    PumpWithWalk();
    EXPECT_EQ(1, dialog.m_cancels) << "Esc reaches OnCancel as IDCANCEL";
    EXPECT_FALSE(::IsWindowVisible(dialog));

    dialog.ShowWindow(SW_SHOW);
    ::PostMessageW(dialog, WM_CLOSE, 0, 0);
    PumpWithWalk();
    EXPECT_EQ(2, dialog.m_cancels) << "closing is IDCANCEL too";

    EXPECT_TRUE(dialog.DestroyWindow());
    EXPECT_EQ(nullptr, dialog.m_hWnd);
    EXPECT_FALSE(dialog.Create(IDD_AFXTEST_MISSING));
    // Neither the destroyed window nor the failed Create before this line keeps the object from
    // making a new window.
    ASSERT_TRUE(dialog.Create(IDD_AFXTEST_MODELESS)) << "the object can make its window again";
    dialog.DestroyWindow();
}

// Built from an empty template: every control is made in OnInitDialog.
class CBuiltDialog : public CDialog {
public:
    CBuiltDialog() : CDialog(IDD_AFXTEST_EMPTY) {}
    CWnd m_child;

protected:
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        // Success doubles as the answer to WM_INITDIALOG, where a nonzero value lets the system
        // set the focus.
        return m_child.Create(L"BUTTON", L"Made here", WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 90, 34), this,
                              IDC_AFXTEST_CHILD);
    }
};

TEST(Dialog, EmptyTemplateGetsItsControlsInOnInitDialog) {
    CBuiltDialog dialog;
    ModalAnswer answer;
    CWnd* found = nullptr;
    // The lookup must be made while the dialog is open; it finds the member because that is
    // registered for the child's handle.
    answer.Press(IDCANCEL, [&](HWND hwnd) { found = CWnd::FromHandle(::GetDlgItem(hwnd, IDC_AFXTEST_CHILD)); });
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    EXPECT_EQ(&dialog.m_child, found);
    EXPECT_EQ(nullptr, dialog.m_child.m_hWnd) << "the child went with its dialog";
}

}  // namespace
