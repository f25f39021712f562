// Stand-in for applying the selected quality profile to the engine's project and titles, which
// lands with its own part of Cinebay and replaces this file. Until then a project that opens
// keeps the video format the engine gives it.
#include "project/Cinebay.h"

void Cinebay::ApplyProfile(bool applyToTitles) {
    (void)applyToTitles;
}
