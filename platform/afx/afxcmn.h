// Common controls: list view, header, tooltip and image list; plus everything of <afxwin.h>.
#pragma once

#include "afxwin.h"

#include "ImageList.h"
#include "HeaderCtrl.h"
#include "ToolTipCtrl.h"
#include "ListCtrl.h"
