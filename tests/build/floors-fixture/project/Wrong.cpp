// The model reaching up into the pages: the floor check must refuse this.
#include "panels/main/MainPanel.h"
