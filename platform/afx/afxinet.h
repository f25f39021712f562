// Internet classes over WinINet. For now the exception they throw.
#pragma once

#include "afx.h"
#include "InternetException.h"
