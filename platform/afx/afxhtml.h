// The HTML view: CHtmlView (the WebBrowser control hosted in a child window) and its event sink
// maps; plus everything of <afxwin.h>.
#pragma once

#include "afxwin.h"
#include "EventSinkMap.h"
#include "HtmlView.h"
