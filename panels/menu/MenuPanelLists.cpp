// The menu page's template lists: the grid and the topics from the engine and the registry, the
// topic combo's choice, the reset and the "Menu topics" list. The lists' own issue fills these;
// until then the grid and the topics stay empty.
#include "panels/menu/MenuPanel.h"

void CMenuPanel::FillTemplateList(UINT) {}

void CMenuPanel::LoadTopicsFromRegistry() {}

void CMenuPanel::InitSelections() {}

HRESULT CMenuPanel::ValidateCategory() { return E_NOTIMPL; }

void CMenuPanel::SaveTopicList() {}

void CMenuPanel::OnTopicComboChanged() {}

void CMenuPanel::OnResetMenuLibrary() {}
