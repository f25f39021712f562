// The automatic quality: the highest quality level whose bit rate lets the project's play time fit
// on the disc, with a bit rate fitted between that level's and the next one's. It works on plain
// figures and the profile table only, so Cinebay gathers what the engine reports and asks here.
#pragma once

#include <windows.h>

#include "project/QualityProfiles.h"

// What the fit needs to know of the project.
struct AutoQualityInput {
    int discType = 0;          // DiscType
    int discDimension = 0;     // DiscDimension: the disc's nominal space, and the profile layer
    int codecVariant = 0;
    int audioType = 0;         // AudioKind: the profile column
    DWORD aspect = 0;          // AspectCode, handed on in the entry
    // Whole seconds of titles, first play and menus; 0 or less when unknown: the fit then keeps
    // the top quality at its own rate.
    LONGLONG playSeconds = 0;
    bool withMenus = false;    // the disc carries menus: a larger reserve is kept free
    // Bytes the menus take on the disc (whole megabytes of it count); 0 when they are not built.
    LONGLONG menuBytes = 0;
};

struct AutoQualityChoice {
    int quality;               // VIDEOQUALITY of the entry taken; never VQ_AUTO
    // The table's entry for that quality with the fitted video rate, its range around it and
    // the project's aspect (word 18).
    ProfileEntry entry;
};

// Never fails: every figure is held where it cannot wrap (a play time far too long for the disc
// gives the lowest level fitted at its own rate) and every table lookup is bounded.
AutoQualityChoice ChooseAutoQuality(const AutoQualityInput& input, const ProfileTable& table);
