// Numeric ids of the module's own resources (string table, dialogs, bitmaps, menus).
#pragma once

// Default UI font texts (res/uifont.rc): size in points and face, before and from Windows Vista.
#define IDS_UIFONT_FACE_PREVISTA        115
#define IDS_UIFONT_SIZE_PREVISTA        116
#define IDS_UIFONT_SIZE                 11157
#define IDS_UIFONT_FACE                 11158
