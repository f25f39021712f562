// The flows the import page starts, as far as they are built. The page's life cycle, its busy
// rule and the template packages call them at the points they name; the title-list rebuild and
// the title actions, the project import and the drop handler
// are not built yet: each of these does nothing and says so here.
#include "panels/import/ImportTitlePanel.h"

#include "core/ModuleMessages.h"
#include "panels/display/PreviewDlgParent.h"
#include "panels/main/PanelManager.h"
#include "project/Cinebay.h"

// Not built yet: refilling the title list from the engine.
void CImportTitlePanel::RebuildTitleList() {}

// The title preview dialog; the pages re-read the mixer after it. Without an engine holder there
// is nothing to preview.
HRESULT CImportTitlePanel::PreviewTitle(int title, int second) {
    if (!m_pCinebay) return E_UNEXPECTED;
    RunTitlePreview(this, m_pCinebay, title, second);
    if (g_pPanelManager) g_pPanelManager->RouteSendMessage(kMsgSyncMixerControls, 0, 0, nullptr);
    return S_OK;
}

// Not built yet: sorting the dropped files into titles, projects and packages. The drop is
// refused.
int CImportTitlePanel::ImportDroppedFiles(CWnd*, WPARAM*, void*) { return 0; }

// Not built yet: the project import behind the import-projects button.
void CImportTitlePanel::OnImportProjects() {}

// Not built yet: the title actions of the list's, the tree's and the preview's notifications,
// the host's edit command and the slide-show question (answered OK without asking).
void CImportTitlePanel::OnTitleDelete(int) {}
void CImportTitlePanel::OnTitleEdit(int) {}
void CImportTitlePanel::OnTitleSetChapter(int) {}
void CImportTitlePanel::OnTitleChapters(int) {}
void CImportTitlePanel::OnTitleSelect(int) {}
void CImportTitlePanel::OnTitleMove(int, int) {}
void CImportTitlePanel::OnTitleRename(int, LPCWSTR) {}
void CImportTitlePanel::OnMenuTreeSelect(WPARAM, int) {}
void CImportTitlePanel::OnChapterSelect(int) {}
void CImportTitlePanel::OnTitleThumbnail(int, HBITMAP) {}
void CImportTitlePanel::OnTitleTextChanged(int, int) {}
void CImportTitlePanel::OnEditSelectedTitle() {}
int CImportTitlePanel::AskSlideShowConversion(int) { return IDOK; }
