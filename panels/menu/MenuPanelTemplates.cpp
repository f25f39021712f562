// Template application on the menu page without the grid: the quiet application, the buttons per
// page, the template the host imported for the community room, the custom menu the designer
// saved, and the motion duration.
#include "panels/menu/MenuPanel.h"

#include "core/DebugTrace.h"
#include "core/ModuleMessages.h"
#include "core/OptionValues.h"
#include "core/SafeFormat.h"
#include "core/SettingsKey.h"
#include "platform/base/Result.h"
#include "platform/gadgetry/GComboBox.h"
#include "project/EngineRecords.h"

#include <algorithm>
#include <cwchar>

namespace {

// The most buttons per page the combo offers, whatever count the engine names.
constexpr LONGLONG kMaxButtonChoices = 999;
constexpr int kLeastMotionSeconds = 15;
// One tick is 100 nanoseconds, so the least duration of 15 seconds is 150,000,000 ticks.
constexpr LONGLONG kTicksPerSecond = 10000000;
constexpr int kCommunityAllPages = 2;

}  // namespace

// Selects a template and tells the other panels, leaving the page's own current category and
// template to the caller. The result is SelectTemplate's; the change is reported and the messages
// go out even when it failed.
HRESULT CMenuPanel::ApplyTemplateQuiet(int category, int templateIndex, LONGLONG buttons, BOOL allPages) {
    if (!m_pTemplateLibrary) return E_UNEXPECTED;
    // While this is set, OnTemplateFileImported puts an arriving import aside instead of starting
    // a second application inside this one.
    m_bApplying = TRUE;
    // SwitchMenu runs just when the menu option is off, and the preview view is recreated just
    // when the switch reports success. This comes before SelectTemplate, so the template is
    // applied with the menu on.
    if (!g_regIncludeMenu.Get() && SwitchMenu(TRUE)) RouteSend(kMsgRecreatePreviewView, reinterpret_cast<WPARAM>(m_hWnd), 0);
    const HRESULT hr = m_pTemplateLibrary->SelectTemplate(category, templateIndex, buttons, allPages ? 3 : 0);
    ReportChange();
    RouteSend(kMsgRefreshPreview, reinterpret_cast<WPARAM>(m_hWnd), kRefreshPreviewRunJob);
    RoutePost(kMsgUpdateDisplay, reinterpret_cast<WPARAM>(m_hWnd), 0);
    RoutePost(kMsgRefreshBurnPanel, 0, 0);
    m_bApplying = FALSE;
    return hr;
}

// ---- Buttons per page ----

void CMenuPanel::FillButtonsCombo(int category, int templateIndex, LONGLONG selected, BOOL firstWhenAbsent) {
    if (!m_pButtonsPerPageCombo || !m_pTemplateLibrary) return;
    m_pButtonsPerPageCombo->ResetContent();
    // The template's default count is the upper end of the choices. With a default of 6 and a
    // CheckTemplate that refuses 5, the list holds 1, 2, 3, 4 and 6.
    const LONGLONG most = std::min(m_pTemplateLibrary->GetDefaultButtons(category, templateIndex), kMaxButtonChoices);
    int select = -1;
    for (LONGLONG b = 1; b <= most; ++b) {
        if (!m_pTemplateLibrary->CheckTemplate(category, templateIndex, b)) continue;
        const int index = m_pButtonsPerPageCombo->AddString(FormatString(L"%d", static_cast<int>(b)));
        if (index < 0) continue;
        // The count travels as item data because a refused count makes index and count drift
        // apart. OnButtonsPerPageChanged reads it back from here.
        m_pButtonsPerPageCombo->SetItemData(index, static_cast<DWORD_PTR>(b));
        if (b == selected) select = index;
    }
    // The fallback picks the first entry. In an empty list there is no entry 0, and the combo
    // stays without a selection.
    if (select < 0 && firstWhenAbsent) select = 0;
    if (select >= 0) m_pButtonsPerPageCombo->SetCurSel(select);
}

// Refills the list for the page's current template and selects the count the template library
// reports for the current page, or the first entry when that count is not offered.
HRESULT CMenuPanel::FillButtonsPerPageCombo() {
    if (!m_pTemplateLibrary || !m_pButtonsPerPageCombo) return E_UNEXPECTED;
    MenuPageTemplateInfo current;
    m_pTemplateLibrary->GetPageTemplateInfo(&current, 0);
    FillButtonsCombo(m_nCurrentCategory, m_nCurrentTemplate, current.llButtonsPerPage, TRUE);
    m_pButtonsPerPageCombo->EnableWindow(CanSetButtonsPerPage());
    return S_OK;
}

BOOL CMenuPanel::CanSetButtonsPerPage() {
    if (!m_pMenuAuthoring) return FALSE;
    LONGLONG menu = -1, page = 0;
    m_pMenuAuthoring->GetCurrentPage(&menu, &page);
    // The root and subtitle menus have no adjustable button count; UpdateOptionControls and
    // FillButtonsPerPageCombo disable the combo on this answer.
    return menu != kOxuRootMenu && menu != kOxuSubtitleMenu;
}

void CMenuPanel::OnButtonsPerPageChanged() {
    if (!m_pButtonsPerPageCombo || !m_pTemplateLibrary) return;
    const DWORD_PTR data = m_pButtonsPerPageCombo->GetItemData(m_pButtonsPerPageCombo->GetCurSel());
    // Without a selection GetItemData gives CB_ERR, which is a huge number as DWORD_PTR; it is
    // turned into -1 here.
    const LONGLONG count = data > 0x7FFFFFFF ? -1 : static_cast<LONGLONG>(data);
    MenuPageTemplateInfo current;
    m_pTemplateLibrary->GetPageTemplateInfo(&current, 0);
    // Choosing the count already in use ends here, so the template is not applied again and no
    // change is reported.
    if (count == current.llButtonsPerPage) return;
    if (m_pMenuAuthoring) m_pMenuAuthoring->SuspendUpdates(0);
    m_pTemplateLibrary->SelectTemplate(m_nCurrentCategory, m_nCurrentTemplate, count, 0);
    ReportChange();
    m_nButtonsPerPage = static_cast<int>(count);
    // Runs after SelectTemplate, since the new button count may come with navigation entries that
    // lack their texts.
    UpdateMenuSettingText();
    if (m_pMenuAuthoring) m_pMenuAuthoring->SetMotionState(1);
    RoutePost(kMsgRefreshPreview, reinterpret_cast<WPARAM>(m_hWnd), kRefreshPreviewRunJob);
    if (m_pMenuAuthoring) m_pMenuAuthoring->SuspendUpdates(1);
}

// ---- The template the host imported (3625) ----

LRESULT CMenuPanel::OnTemplateFileImported(LPCWSTR path) {
    // At most 259 characters are taken, so a path without a terminator within that length cannot
    // be read beyond it. A null path becomes an empty one, which matches no template.
    const CString wanted = path ? CString(path, static_cast<int>(wcsnlen(path, MAX_PATH - 1))) : CString();
    // Stored before the busy check because the message kept below carries no path of its own.
    m_strImportedTemplatePath = wanted;
    if (m_bApplying) {
        Keep(kMsgTemplateFileImported, 0, 0);
        return 0;
    }
    LockPage();
    bool applied = false;
    // A template is applied just for a pending community request with a mode other than 0. Any
    // other import skips the search, and the function returns E_FAIL.
    if (m_pEngine && m_pTemplateLibrary && m_bCommunityRequest && m_nCommunityRequestMode && !wanted.IsEmpty()) {
        const LONG categories = m_pTemplateLibrary->GetCategoryCount();
        // The inner break ends the search in one category; the applied flag then stops the outer
        // loop as well.
        for (LONG c = 0; c < categories && !applied; ++c) {
            const LONG templates = m_pTemplateLibrary->GetTemplateCount(c);
            for (LONG t = 0; t < templates; ++t) {
                WCHAR found[MAX_PATH] = L"";
                if (FAILED(m_pTemplateLibrary->GetTemplatePath(c, t, found))) continue;
                found[MAX_PATH - 1] = L'\0';
                // The installer's file exactly: another letter case is another template.
                if (wcscmp(found, wanted) != 0) continue;
                ApplyTemplateQuiet(c, t, m_pTemplateLibrary->GetDefaultButtons(c, t),
                                   m_nCommunityRequestMode == kCommunityAllPages);
                ReportChange();
                applied = true;
                break;
            }
        }
    }
    // A request serves one import, whether or not its file was found, so a later import cannot be
    // applied on its behalf.
    m_bCommunityRequest = FALSE;
    m_nCommunityRequestMode = 0;
    m_strCommunityRequestPath.Empty();
    UnlockPage();
    // 0 means the path was found among the templates.
    return applied ? 0 : static_cast<LRESULT>(E_FAIL);
}

// ---- The custom menu the designer saved ----

void CMenuPanel::SelectSavedCustomTemplate() {
    if (!m_pMenuAuthoring || !m_pTemplateLibrary) return;
    m_pMenuAuthoring->SuspendUpdates(0);
    LONG category = -1;
    // The custom category is recognised by the flag of its first template, and the first category
    // that has it is taken.
    for (LONG c = 0, n = m_pTemplateLibrary->GetCategoryCount(); c < n; ++c) {
        LONG flag = 0;
        if (SUCCEEDED(m_pTemplateLibrary->GetTemplateFlag(c, 0, &flag)) && flag) {
            category = c;
            break;
        }
    }
    if (category < 0) {
        // The early return has to close the bracket opened by SuspendUpdates(0) above.
        m_pMenuAuthoring->SuspendUpdates(1);
        return;
    }
    // The refresh comes before the count is read, because the saved menu is taken to be the last
    // template of the category. With 4 templates after the refresh, index 3 is applied.
    m_pTemplateLibrary->RefreshCategory(category);
    const LONG t = m_pTemplateLibrary->GetTemplateCount(category) - 1;
    const LONGLONG own = m_pTemplateLibrary->GetDefaultButtons(category, t);
    ApplyTemplateQuiet(category, t, own, FALSE);

    // ApplyTemplateQuiet does not set the page's own selection, so it is brought in line here.
    m_nCurrentCategory = category;
    m_nTemplateButtons = static_cast<int>(own);
    WCHAR name[MAX_PATH] = L"";
    if (SUCCEEDED(m_pTemplateLibrary->GetCategoryName(category, name, MAX_PATH, 0))) {
        name[MAX_PATH - 1] = L'\0';
        m_strCategoryName = name;
        m_nCurrentTemplate = t;
        m_nButtonsPerPage = m_nTemplateButtons;
    }
    // Comes after the template change, which may have left navigation entries without texts.
    UpdateMenuSettingText();
    WCHAR topic[MAX_PATH] = L"";
    m_pTemplateLibrary->GetCategoryName(category, topic, MAX_PATH, 1);
    topic[MAX_PATH - 1] = L'\0';
    // The second form of the category name, asked for with 1, is what gets stored as the current
    // topic, and it also ends up in m_strCategoryName.
    m_curMenuTopic.Set(topic);
    m_strCategoryName = topic;
    m_pMenuAuthoring->SetMotionState(0);
    m_pMenuAuthoring->SuspendUpdates(1);
}

// ---- The motion duration ----

LONGLONG CMenuPanel::GetTemplateMotionDuration() {
    if (!m_pTemplateLibrary) return 0;
    MenuPageTemplateInfo current;
    m_pTemplateLibrary->GetPageTemplateInfo(&current, 1);
    LONG flag = 0;
    m_pTemplateLibrary->GetTemplateFlag(m_nCurrentCategory, m_nCurrentTemplate, &flag);
    // Templates with the flag that SelectSavedCustomTemplate looks for, and those that name no
    // duration, take the user's option with a floor of 15 seconds. An option of 10 gives
    // 150,000,000 ticks, one of 20 gives 200,000,000.
    if (flag || current.llMotionDuration < 1) {
        const int seconds = std::max(GetIntOption(L"MotionMenuDuration"), kLeastMotionSeconds);
        // The cast comes before the product: from 215 seconds on the result no longer fits in 32
        // bits.
        return static_cast<LONGLONG>(seconds) * kTicksPerSecond;
    }
    return current.llMotionDuration;
}

void CMenuPanel::SetMotionDuration(BOOL, BOOL refresh) {
    DebugTraceW(L"CreateDisc-> SetMotionDuration\n");
    if (m_pMenuAuthoring) {
        m_pMenuAuthoring->SetPageMotionDuration(-1, 0, GetTemplateMotionDuration());
        // Just the value 1 restarts the motion state; another nonzero value does not count as a
        // request.
        if (refresh == 1) m_pMenuAuthoring->SetMotionState(0);
        m_pMenuAuthoring->SetAutoMenuTimeout(0, 0);
    }
    DebugTraceW(L"CreateDisc-> Exit SetMotionDuration\n");
}

// 0 also stands for no menu interface and for no current page, so a caller cannot tell these from
// a page whose flag is 0.
int CMenuPanel::GetCurrentPageFlag() {
    if (!m_pMenuAuthoring) return 0;
    LONGLONG menu = -1, page = -1;
    if (FAILED(m_pMenuAuthoring->GetCurrentPage(&menu, &page))) return 0;
    MenuPageInfo info;
    m_pMenuAuthoring->GetPageInfo(menu, page, &info, 0);
    return static_cast<int>(info.dwPageFlag);
}
