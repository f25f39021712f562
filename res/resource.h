// Numeric ids of the module's own resources (string table, dialogs, bitmaps, menus).
#pragma once
