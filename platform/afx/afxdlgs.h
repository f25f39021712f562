// Common dialogs: their base and the file dialog; plus everything of <afxwin.h>.
#pragma once

#include "afxwin.h"

#include "CommonDialog.h"
#include "FileDialog.h"
