// The menu designer run from the menu page ("Layoutloom.ini" and the designer host). Its own issue
// fills these; until then no interop file is written and the designer never starts.
#include "panels/menu/MenuPanel.h"

BOOL CMenuPanel::WriteLayoutloomInterop(BOOL) { return FALSE; }

void CMenuPanel::LaunchLayoutloom(LPCWSTR, BOOL) {}

CString CMenuPanel::GetLayoutloomInteropPath() const { return CString(); }
