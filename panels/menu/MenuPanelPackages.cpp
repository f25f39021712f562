// Template package installation from the menu page. Its own issue fills this; until then nothing
// is installed and no package wait runs (4026 answers E_UNEXPECTED).
#include "panels/menu/MenuPanel.h"

HRESULT CMenuPanel::InstallTemplatePackage(const CStringArray&, BOOL) { return E_NOTIMPL; }
