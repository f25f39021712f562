// The community room as the menu page holds it (panels/menu/MenuCommunity.h): the factory the
// module plugs into g_menuCommunity.CreateRoom. Each call makes one CQSPanel in the page's host
// window.
#pragma once

#include "panels/menu/MenuCommunity.h"

#include <memory>

std::unique_ptr<CMenuRoom> CreateMenuRoom(const MenuRoomArgs& args);
