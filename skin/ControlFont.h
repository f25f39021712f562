// The caption font of the skinned controls: each control makes its own from 9 pt "Segoe UI",
// both first replaced by the module's UI font setting when the module has one.
#pragma once

#include <afxwin.h>

// The size in tenths of a point and the face (faceChars characters with the terminator) the
// controls' fonts are made from.
void GetControlFontSetting(int* tenths, LPWSTR face, size_t faceChars);

// Makes font from that setting with CreatePointFont on the screen; FALSE when GDI refuses.
BOOL CreateControlFont(CFont& font);
