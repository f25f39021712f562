// The template library's notifications between the grid, the topic bar, the library view and the
// menu page. All are private window messages; each receiver dispatches them by who it is, since
// the numbers are reused: 0xA711 is WM_TEMPLATE_CLICK at the menu page but WM_EDIT_COMMIT
// (skin/PvEdit.h) when the topic bar's edits commit to the library view.
#pragma once

#include <windows.h>

// Posted by the grid to the menu page: a release over the selected tile. wParam the tile index
// (0 the online service tile, the last the menuless tile, any other i the template i - 1 of the
// category), lParam the y of the tile's bottom edge in screen coordinates.
constexpr UINT WM_TEMPLATE_CLICK = 0xA711;
// Sent by the library view to the menu page: a topic was selected; wParam its index, -1 for all
// templates.
constexpr UINT WM_TOPIC_SELECT = 0xA712;
// Sent by the topic bar to the library view: a press and a release on the same row; wParam the
// row.
constexpr UINT WM_TOPIC_CLICK = 0xA713;
// Sent by the topic bar to the menu page: a topic was removed or renamed.
constexpr UINT WM_TOPICS_CHANGED = 0xA718;
// Sent by the library view to the menu page: the splitter switched the layout; wParam 1 topics
// shown, 0 hidden.
constexpr UINT WM_LIBRARY_LAYOUT = 0xA71B;
// Sent by the library view to the menu page: a right click selected a tile of index 1 or more;
// wParam a pointer to the click point in screen coordinates, lParam the tile index.
constexpr UINT WM_TEMPLATE_CONTEXTMENU = 0xA71C;
// Posted by the grid to the menu page: a release over the grid while no tile is selected.
constexpr UINT WM_TEMPLATE_RELEASE = 0xA71F;
