// Texts for the HRESULTs that the authoring engine and the system return, as the burn and
// preview dialogs show them. Every function writes into buffer[length], cut so the terminator
// fits; a null buffer or a length of 0 receives nothing. UI thread only: the system message
// buffer is module-wide.
#pragma once

#include <windows.h>

// The text for code, chosen by the shape of the code: engine codes from the language data,
// DirectShow codes from DirectShow, the rest from the system. "(%lX)" with the code is appended
// when appendCode is TRUE or no text was found. Returns the length the chosen source reported,
// before any append.
int GetErrorText(HRESULT code, LPWSTR buffer, UINT length, BOOL appendCode);

// The burn-engine error file's text for "e%X" of code, else the general text of the code's
// facility with the code filled in, else the language text named by the key. Returns the length.
UINT GetModuleErrorText(HRESULT code, LPWSTR buffer, UINT length);

// The language text of the code's facility (or its family), or the system's text for a code of
// no known facility. Returns its length, 0 when empty.
UINT GetFacilityErrorText(HRESULT code, LPWSTR buffer, UINT length);

// The system's text (language id 0) for code, insert sequences left as they stand; returns its
// length, 0 when the system has none.
UINT FormatSystemMessage(HRESULT code, LPWSTR buffer, UINT length);

// GetSystemMessageText copied into buffer; returns the count the system reported.
UINT CopySystemMessage(HRESULT code, LPWSTR buffer, UINT length);

// The system's text in the user's default language, in a module-wide buffer of 1024 characters
// that the next call overwrites; *count (optional) receives its length.
LPCWSTR GetSystemMessageText(HRESULT code, UINT* count);
