// Template application on the menu page: preview and apply a tile, the tile's context menu, the
// buttons per page, and the template the host imported for the community room. The application's
// own issue fills these; until then a tile click applies nothing.
#include "panels/menu/MenuPanel.h"

HRESULT CMenuPanel::FillButtonsPerPageCombo() { return E_NOTIMPL; }

void CMenuPanel::OnButtonsPerPageChanged() {}

void CMenuPanel::OnTemplateClick(int, int) {}

void CMenuPanel::OnTemplateContextMenu(const POINT*, int) {}

BOOL CMenuPanel::OnTemplateCommand(UINT) { return FALSE; }

void CMenuPanel::OnTemplateFileImported(LPCWSTR) {}
