/*
 * Defines the run-time class record that chains CScrollBar to CWnd.
 */
#include "ScrollBar.h"

IMPLEMENT_DYNAMIC(CScrollBar, CWnd)
