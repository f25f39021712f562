/*
 * Supplies the run-time class data that DECLARE_DYNAMIC declares for CFlagObj.
 */
#include "skin/FlagObj.h"

IMPLEMENT_DYNAMIC(CFlagObj, CObject)
