// The upload wizard as the menu page opens it (panels/menu/MenuCommunity.h): the factory the
// module plugs into g_menuCommunity.CreateUploadWizard. Each call makes one CUploadWizardSheet.
#pragma once

#include "panels/menu/MenuCommunity.h"

#include <memory>

std::unique_ptr<CMenuUploadWizard> CreateMenuUploadWizard(const MenuUploadWizardArgs& args);
