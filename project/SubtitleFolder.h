// Where a project keeps the copies of its subtitle files while it is open.
#pragma once

#include <afx.h>

// "DW_SUBTITLE.TMP\" in the user's temporary folder; empty when the temporary folder cannot be
// had or the folder's path would leave no room for a file name within MAX_PATH.
CString GetSubtitleFolder();
