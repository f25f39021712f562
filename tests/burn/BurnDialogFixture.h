// The burn dialogs under test: a project object over the simulated engine (its drives set by the
// test), the default Skinpack beside the program, the dialogs' owner, their modal runs answered
// by ModalAnswer and their message boxes by BurnMessageAnswer. The machine's shut-down is a
// recording stand-in before any dialog exists: no test can shut anything down.
#pragma once

#include "core/OptionValues.h"
#include "data/Skinpack/Resource.h"
#include "platform/gadgetry/GButton.h"
#include "platform/gadgetry/GComboBox.h"
#include "platform/gadgetry/GSelectSlider.h"
#include "platform/skinplan/Skinplan.h"
#include "tests/burn/BurnTestSupport.h"
#include "tests/skin/SkinScreen.h"
#include "tests/support/AfxDialogAnswer.h"
#include "tests/support/BurnMessageAnswer.h"
#include "tests/support/GdiplusFixture.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/ProjectFixture.h"
#include "tests/support/RecordingShutdown.h"
#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace rf::test {

class BurnDialogTest : public ProjectTest {
protected:
    static std::wstring Folder() { return ProgramFolder() + L"Skinpack\\"; }
    static std::wstring Header() { return Folder() + L"Resource.h"; }

    void SetUp() override {
        ASSERT_TRUE(m_gdiplus.ok());
        m_style = std::make_unique<CSkinplan>(Folder().c_str(), (Folder() + L"DefaultStyle.xml").c_str(), nullptr,
                                              nullptr);
        ASSERT_NE(nullptr, m_style->GetViewTag());
        m_project = Open();
        ASSERT_NE(nullptr, m_project);
        EndLayerDialogsToo(m_answer);
    }

    static CWnd* Item(HWND dialog, int id) { return CWnd::FromHandlePermanent(::GetDlgItem(dialog, id)); }
    static CGComboBox* Combo(HWND dialog, int id) { return DYNAMIC_DOWNCAST(CGComboBox, Item(dialog, id)); }
    static CGButton* Button(HWND dialog, int id) { return DYNAMIC_DOWNCAST(CGButton, Item(dialog, id)); }
    static bool Enabled(HWND dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != FALSE; }
    static std::wstring ItemText(HWND dialog, int id) { return TextOf(::GetDlgItem(dialog, id)); }
    // Whether the window menu's close item is greyed.
    static bool CloseGreyed(HWND dialog) {
        return (::GetMenuState(::GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED) != 0;
    }
    // "EnableBufferUnderRun" as stored under the module key.
    BOOL StoredBufferUnderRun() const {
        BoolReg stored(HKEY_CURRENT_USER, m_key.Path().c_str(), L"EnableBufferUnderRun", FALSE);
        BOOL value = -1;
        if (stored.Load()) value = stored.Get();
        return value;
    }

    RecordingShutdown m_shutdown;
    GdiplusSession m_gdiplus;
    std::unique_ptr<CSkinplan> m_style;
    RememberedRecorderScope m_remembered;
    TestWindow m_owner{640, 480, false};
    ModalAnswer m_answer;
    BurnMessageAnswer m_messages;
    Cinebay* m_project = nullptr;
};

}  // namespace rf::test
