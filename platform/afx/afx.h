// The core of our MFC-style layer: strings, run-time classes, exceptions, files, threads, the
// application object and module state. Unicode only.
#pragma once

#include <windows.h>

#include "AfxDefs.h"
#include "Object.h"
#include "AfxString.h"
#include "Exception.h"
#include "FileException.h"
#include "File.h"
#include "StdioFile.h"
#include "FileFind.h"
#include "ArchiveException.h"
#include "Archive.h"
#include "ModuleState.h"
#include "WinThread.h"
#include "WinApp.h"
