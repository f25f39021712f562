// The calling product's name and version ("Framewright", "9.0" once Create has run) and the
// host's two community service objects, kept without reference counting.
#pragma once

#include <afx.h>

#include "core/IReelforge.h"

void SetCallerProductInfo(LPCWSTR name, LPCWSTR version);
CString GetCallerProductName();
// Copies both into name[cch] and version[cch], cut to fit.
void GetCallerProductInfo(LPWSTR name, LPWSTR version, size_t cch = MAX_PATH);

extern HostAccountService* g_pHostAccountService;
extern HostAddressService* g_pHostAddressService;
