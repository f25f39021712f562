// The menu page's menu options and navigation texts: the option controls follow the menu switch
// and the disc kind, the thumbnail-index box writes the engine's flag bit, and the engine's five
// navigation entries exist with default texts after every template or buttons change.
#include "panels/menu/MenuPanel.h"

#include "core/DebugTrace.h"
#include "core/LangStringTable.h"
#include "core/OptionValues.h"
#include "platform/base/Result.h"
#include "platform/gadgetry/GButton.h"
#include "platform/gadgetry/GComboBox.h"
#include "platform/gadgetry/GStatic.h"
#include "project/EngineRecords.h"
#include "project/TitleLimits.h"

namespace {

constexpr LONG kDiscVcd = 0;
constexpr LONG kDiscDvd = 1;
constexpr LONG kDiscSvcd = 2;
constexpr LONG kDiscDvdVr = 6;
constexpr LONG kDiscDivx = 7;
constexpr LONG kDiscBdav = 8;
constexpr LONG kDiscHdDvd = 9;
constexpr LONG kDiscBdmv = 10;
constexpr ULONGLONG kThumbIndexFlag = 4;
// The title kind GetTitle is asked for when the project has one title.
constexpr LONG kTitleHandleKind = 6;

// Without a string table the id itself comes back, so a default text is still readable and not
// empty.
CString Text(LPCWSTR id) { return g_pLangStringTable ? CString(g_pLangStringTable->GetString(id)) : CString(id); }

// Takes a null pointer or a control whose window does not exist yet, so callers need no checks of
// their own.
void Enable(CWnd* control, BOOL enable) {
    if (control && control->GetSafeHwnd()) control->EnableWindow(enable);
}

// One navigation entry read into a cleared record; a failed read leaves the zeros.
DiscNaviSetting ReadEntry(IOXUMenuAuthoring* menus, LONG a, LONG b) {
    DiscNaviSetting entry;
    rf::ZeroRecord(&entry);
    menus->GetDiscNaviSetting(a, b, &entry);
    // The last character is forced to zero so that the trace output and the copy of the text
    // cannot run past the array.
    entry.wszText[MAX_PATH - 1] = L'\0';
    return entry;
}

// Only an empty text gets the default: one the user wrote stays.
void DefaultText(DiscNaviSetting* entry, LPCWSTR id) {
    if (!entry->wszText[0]) rf::CopyBounded(entry->wszText, MAX_PATH, Text(id));
}

}  // namespace

// Sets the enabled state and check marks from the stored options and writes nothing back. Without
// the engine or its menu interface the controls stay as they are.
void CMenuPanel::UpdateOptionControls() {
    if (!m_pMenuAuthoring || !m_pEngine) return;
    const LONG kind = m_pEngine->GetDiscType();
    const BOOL on = m_pCinebay && g_regIncludeMenu.Get() ? TRUE : FALSE;
    Enable(m_pMenuStructureButton, on);
    if (m_pThumbIndexCheck) {
        // On these two kinds the box shows checked and locked whatever the option says. The option
        // itself is not touched, so its own value shows again once the disc is of another kind.
        if (kind == kDiscVcd || kind == kDiscSvcd) {
            Enable(m_pThumbIndexCheck, FALSE);
            m_pThumbIndexCheck->SetCheck(1);
        } else {
            Enable(m_pThumbIndexCheck, on);
            m_pThumbIndexCheck->SetCheck(g_regThumbIndex.Get() ? 1 : 0);
        }
    }
    Enable(m_pThumbIndexLabel, on);
    Enable(m_pButtonsPerPageLabel, on);
    // The combo needs more than the menu switch: CanSetButtonsPerPage refuses the root and
    // subtitle menus.
    if (m_pButtonsPerPageCombo) m_pButtonsPerPageCombo->EnableWindow(on && CanSetButtonsPerPage());
}

void CMenuPanel::OnThumbnailIndexCheck() {
    if (!m_pThumbIndexCheck) return;
    const BOOL checked = m_pThumbIndexCheck->GetCheck() ? TRUE : FALSE;
    const LONG kind = m_pEngine ? m_pEngine->GetDiscType() : -1;
    // On these kinds a click changes neither the stored option nor the engine's flag.
    if (kind == kDiscDvdVr || kind == kDiscDivx || kind == kDiscBdav) return;
    if (!m_pMenuAuthoring) return;
    ULONGLONG flags = m_pMenuAuthoring->GetMenuFlags();
    // Both sides are reduced to TRUE or FALSE before they are compared. A box that already agrees
    // with the option ends here, which spares the engine a needless Apply.
    if (checked == (g_regThumbIndex.Get() ? TRUE : FALSE)) return;
    g_regThumbIndex.Set(&checked);
    // Just the one bit changes: flags 1 become 5 when the box is checked, and 5 become 1 when it
    // is cleared.
    flags = checked ? (flags | kThumbIndexFlag) : (flags & ~kThumbIndexFlag);
    // The change runs between SuspendUpdates(0) and SuspendUpdates(1); a return added in between
    // would have to make the closing call too.
    m_pMenuAuthoring->SuspendUpdates(0);
    m_pMenuAuthoring->SetMenuFlags(flags);
    m_pMenuAuthoring->Apply();
    m_pMenuAuthoring->SetMotionState(0);
    m_pMenuAuthoring->SuspendUpdates(1);
}

// Each entry is read, changed and written back, so fields that are not set here keep the engine's
// values. The scene entry is written just when its state flips, the play and subtitle setup
// entries on every run.
void CMenuPanel::UpdateMenuSettingText() {
    IOXUMenuAuthoring* menus = m_pMenuAuthoring.get();
    if (!menus) return;
    MenuPageInfo root;
    menus->GetPageInfo(kOxuRootMenu, 0, &root, 0);
    // A root menu with page flag 0 gets no entries: nothing has been read or written up to here.
    if (root.dwPageFlag == 0) return;

    const LONG titles = m_pTitleList ? m_pTitleList->GetTitleCount() : 0;
    LONG chapters = 0;
    // Chapters count just for a single title, and a lone chapter counts as none. One title with 5
    // chapters gives 1 + 5 = 6 choices, one title with 1 chapter gives 1 + 0 = 1, and three titles
    // give 3 + 0.
    if (titles == 1) {
        const LONG handle = m_pTitleList->GetTitle(0, kTitleHandleKind);
        if (handle >= 0 && m_pChapterList) chapters = m_pChapterList->GetChapterCount(handle);
        if (chapters < 2) chapters = 0;
    }

    DiscNaviSetting play = ReadEntry(menus, 0, 0);
    play.dwShown = titles >= 1 ? 1 : 0;
    play.nAction = DiscNaviSetting::kActionPlay;
    DefaultText(&play, L"IDS_MUTILAYER_ACTIONPLAY");
    menus->SetDiscNaviSetting(0, 0, &play);

    // Scene selection only once there are two titles or chapters to choose from.
    DiscNaviSetting scene = ReadEntry(menus, 0, 1);
    // An entry already in the wanted state is not written again, so its action and text stay as
    // they are.
    if (titles + chapters < 2) {
        if (scene.dwShown == 1) {
            scene.dwShown = 0;
            scene.nAction = DiscNaviSetting::kActionNone;
            menus->SetDiscNaviSetting(0, 1, &scene);
        }
    } else if (scene.dwShown == 0) {
        scene.dwShown = 1;
        scene.nAction = DiscNaviSetting::kActionSceneSelection;
        DefaultText(&scene, L"IDS_MUTILAYER_ACTIONSCENE");
        menus->SetDiscNaviSetting(0, 1, &scene);
    }

    const LONG kind = m_pEngine ? m_pEngine->GetDiscType() : -1;
    // m_nSubtitle follows the subtitle file alone; the disc kind is weighed separately in the test
    // below.
    m_nSubtitle = HasSubtitleFile(m_pEngine.get()) ? 1 : 0;
    DiscNaviSetting setting = ReadEntry(menus, 0, 2);
    if (m_nSubtitle && (kind == kDiscDvd || kind == kDiscBdmv || kind == kDiscHdDvd)) {
        setting.dwShown = 1;
        setting.nAction = DiscNaviSetting::kActionSubtitleSetup;
        DebugTraceW(L"Cinebay, rDiscNaviSetting.wszText %s", setting.wszText);
        DefaultText(&setting, L"IDS_CREATEDISC_SETTING");
        menus->SetDiscNaviSetting(0, 2, &setting);

        // The choices behind the setup entry form group 1: entry 0 carries stream -1 for no
        // subtitle, entry 1 carries stream 0.
        DiscNaviSetting none = ReadEntry(menus, 1, 0);
        none.dwShown = 1;
        none.nAction = DiscNaviSetting::kActionSubtitleChoice;
        none.nSubtitleStream = -1;
        DefaultText(&none, L"IDS_CREATEDISC_NONE");
        menus->SetDiscNaviSetting(1, 0, &none);

        DiscNaviSetting first = ReadEntry(menus, 1, 1);
        first.dwShown = 1;
        first.nAction = DiscNaviSetting::kActionSubtitleChoice;
        first.nSubtitleStream = 0;
        DefaultText(&first, L"IDS_CREATEDISC_SUBTITLE1");
        menus->SetDiscNaviSetting(1, 1, &first);
    } else {
        // Hiding clears just the shown mark of the setup entry. Its text and the two choices in
        // group 1 are left alone, so a text the user wrote is there when subtitles come back.
        setting.dwShown = 0;
        setting.nAction = DiscNaviSetting::kActionSubtitleSetup;
        menus->SetDiscNaviSetting(0, 2, &setting);
    }
}
