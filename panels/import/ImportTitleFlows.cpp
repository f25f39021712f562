// The flows the import page starts, as far as they are built. The page's life cycle, its busy
// rule and the template packages call them at the points they name; the clip and project
// imports, the post-import update and the drop handler are not built yet: each of these does
// nothing and says so here. The title actions and the rebuild: ImportTitleActions.cpp.
#include "panels/import/ImportTitlePanel.h"

#include "project/Cinebay.h"

// Not built yet: the post-import update and its progress dialog.
HRESULT CImportTitlePanel::UpdateAfterImport(UINT, int) { return S_OK; }

// Not built yet: sorting the dropped files into titles, projects and packages. The drop is
// refused.
int CImportTitlePanel::ImportDroppedFiles(CWnd*, WPARAM*, void*) { return 0; }

// Not built yet: the clip import and the project import behind the two import buttons.
void CImportTitlePanel::OnImportVideos() {}
void CImportTitlePanel::OnImportProjects() {}
