// Two operations on the host authoring engine's lists that module helpers share.
#pragma once

#include <windows.h>

#include "project/EngineInterfaces.h"

// The 32-bit record flag (byte 24 of MenuPageInfo) of the engine's current menu page; 0 without
// the interface or when the engine cannot say which page is current.
int GetCurrentItemRecordFlag(IOXUMenuAuthoring* menu);

// Appends path to the engine's file list. FALSE for a missing engine, a count the engine cannot
// give, or a list the engine refuses.
BOOL AppendEngineFileList(IOXUEngine* engine, LPCWSTR path);
