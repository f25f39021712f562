// The menu page's menu options and navigation texts. Their own issue fills these; until then the
// options keep the state the layout gives them.
#include "panels/menu/MenuPanel.h"

void CMenuPanel::UpdateOptionControls() {}

void CMenuPanel::OnThumbnailIndexCheck() {}
