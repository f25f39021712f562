// The named collections (CStringArray, CPtrList, CMapStringToPtr, ...).
#pragma once

#include "afxtempl.h"
#include "Collections.h"
