// The flows the import page starts, as far as they are built. The page's life cycle, its busy
// rule and the template packages call them at the points they name; the title-list rebuild and
// the title actions, the project import and the drop handler
// are not built yet: each of these does nothing and says so here.
// rule and the template packages call them at the points they name; the clip and project
// imports, the post-import update and the drop handler are not built yet: each of these does
// nothing and says so here. The title actions and the rebuild: ImportTitleActions.cpp.
#include "panels/import/ImportTitlePanel.h"

#include "project/Cinebay.h"

// Not built yet: refilling the title list from the engine.
void CImportTitlePanel::RebuildTitleList() {}

// Not built yet: the title preview dialog. Without an engine holder there is nothing to preview.
HRESULT CImportTitlePanel::PreviewTitle(int, int) { return m_pCinebay ? S_OK : E_UNEXPECTED; }
// Not built yet: the post-import update and its progress dialog.
HRESULT CImportTitlePanel::UpdateAfterImport(UINT, int) { return S_OK; }

// Not built yet: sorting the dropped files into titles, projects and packages. The drop is
// refused.
int CImportTitlePanel::ImportDroppedFiles(CWnd*, WPARAM*, void*) { return 0; }

// Not built yet: the project import behind the import-projects button.
void CImportTitlePanel::OnImportProjects() {}
