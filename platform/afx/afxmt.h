// Locks and events: CCriticalSection, CEvent, CSingleLock.
#pragma once

#include "afx.h"
#include "SyncObject.h"
#include "CriticalSection.h"
#include "Event.h"
#include "SingleLock.h"
