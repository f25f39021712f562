// Asks the media-information component whether a file is usable background music.
#pragma once

#include <windows.h>

// S_OK for an audio file (media kind 3) of format 2, 5, 6, 8, 9, 13 or 14 that lasts at least
// 20,000,000 units (two seconds); E_FAIL for anything else, the component missing or refusing the
// file included. *duration (optional) receives the component's duration, 0 when it could not be
// read. Pending paint messages are dispatched before every E_FAIL except a wrong audio format.
HRESULT CheckAudioFile(LPCWSTR path, LONGLONG* duration);
