// The flows the import page starts, as far as they are built. The page's life cycle, its busy
// rule and the template packages call them at the points they name; the project import and the
// drop handler are not built yet: each of these does nothing and says so here. The title actions
// and the rebuild: ImportTitleActions.cpp; the clip import: ImportVideos.cpp; the post-import
// update: UpdateAfterImport.cpp.
#include "panels/import/ImportTitlePanel.h"

#include "project/Cinebay.h"

// Not built yet: sorting the dropped files into titles, projects and packages. The drop is
// refused.
int CImportTitlePanel::ImportDroppedFiles(CWnd*, WPARAM*, void*) { return 0; }

// Not built yet: the project import behind the import-projects button.
void CImportTitlePanel::OnImportProjects() {}
