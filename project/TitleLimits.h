// The disc type's title limit and the project checks the pages make through the engine
// interfaces before they add titles or subtitles.
#pragma once

#include <windows.h>
#include <unknwn.h>

struct IOXUTitleList;

// The most titles the engine's current disc type allows: 98 for VCD and SVCD, 48 for DVD+VR, 70
// for DivX, 200 for BDAV and AVCREC, 999 for BDMV and AVCHD, 99 for every other type. 0 when
// engine is null or does not answer IOXUEngine.
int GetDiscItemLimit(IUnknown* engine);

// TRUE when the title count has reached the disc type's limit, a first-play video taking one
// title's place. A null title list, or one that does not answer IOXUEngine, counts as full.
BOOL IsTitleLimitReached(IOXUTitleList* titles);

// TRUE when some item of the engine's media list has a subtitle file; FALSE for a null engine or
// without a media list.
BOOL HasSubtitleFile(IUnknown* engine);
