// Hands a project's menu texts to the engine's menu pages.
#pragma once

#include <afx.h>
#include <afxcoll.h>

class Cinebay;

// The texts a project gives its menus: one for the root menu's first page, and one per menu
// index for every page of that menu.
struct ProjectMenuTexts {
    BOOL bRootText = FALSE;
    BOOL bListTexts = FALSE;
    CString rootText;
    CStringArray listTexts;
};

// Through the project's IOXUMenuAuthoring: when either flag is set the titles are synced first;
// with bRootText the root text names page 0 of the root menu; with bListTexts every page of each
// menu index from first to last - 1 (first kept within 0 .. last - 1; a last below 1 takes the
// root menu's page count) gets the list text of that index, or the list's last text when the
// list is shorter. The first failing engine result ends the run and is returned, else the last
// one (S_OK when nothing was called). E_INVALIDARG for a null project, E_UNEXPECTED without the
// menu interface.
HRESULT ApplyProjectTexts(Cinebay* project, const ProjectMenuTexts& texts, int first, int last);
