// The look the burn dialogs give their skinned controls: the UI font and the white texts on the
// dark view (0x817874 when disabled), black in the drop-down lists. UI thread.
#pragma once

#include <afxwin.h>

class CGButton;
class CGComboBox;
class CGStatic;

// The font of the shared UI font setting (prefilled 9 points "Segoe UI"); the controls copy it,
// so it may go once they have it.
void CreateBurnDialogFont(CFont* font);

// Font (may be null) and colours of each kind of control; null controls are skipped.
void StyleBurnButton(CGButton* button, CFont* font);
void StyleBurnStatic(CGStatic* label, CFont* font);
// The combo's face like a button, its drop-down list with black text.
void StyleBurnCombo(CGComboBox* combo, CFont* font);
