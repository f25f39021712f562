// Common dialogs: the file dialog; plus everything of <afxwin.h>.
#pragma once

#include "afxwin.h"

#include "FileDialog.h"
