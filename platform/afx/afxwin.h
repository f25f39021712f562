// Windows: CWnd with its handle maps, message maps and reflection, window classes, the CRect
// family, the GDI wrappers and DCs, dialogs and data exchange, the standard controls and menus;
// plus everything of the core.
#pragma once

#include "afx.h"
#include "afxcoll.h"
#include "afxmt.h"

#include <commctrl.h>

#include "Rect.h"
#include "CmdTarget.h"
#include "GdiObject.h"
#include "Pen.h"
#include "Brush.h"
#include "Font.h"
#include "Bitmap.h"
#include "Palette.h"
#include "Rgn.h"
#include "DC.h"
#include "Wnd.h"
#include "PaintDC.h"
#include "DataExchange.h"
#include "Dialog.h"
#include "WndMsgMap.h"
#include "WndClass.h"
#include "ScrollBar.h"
#include "Button.h"
#include "Edit.h"
#include "Static.h"
#include "ComboBox.h"
#include "ListBox.h"
#include "Menu.h"
#include "HandleMap.h"
