// Internet classes over WinINet: CInternetSession, CHttpConnection, CHttpFile and the exception
// every failing step throws, CInternetException.
#pragma once

#include "afx.h"
#include "InternetException.h"
#include "InternetSession.h"
#include "HttpConnection.h"
#include "HttpFile.h"
