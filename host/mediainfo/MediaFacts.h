// What the media-information stand-ins know of a file: a RIFF WAVE file read from its headers,
// any other file from the description "<media file>.mediainfo" beside it (docs/media-info.md).
#pragma once

#include "core/MediaInfo.h"

#include <windows.h>

namespace mediainfo {

struct MediaFacts {
    bool hasKind = false, hasVideo = false, hasAudio = false, hasDuration = false;
    LONG kind = kMediaKindUnknown;
    LONG video = 0;
    LONG audio = 0;
    LONGLONG duration = 0;
    bool isProtected = false;
};

// Opens path and reads its facts. A file that is no WAVE file and has no description cannot be
// read (ERROR_NOT_SUPPORTED); a WAVE file without a format chunk neither.
HRESULT ReadMediaFacts(LPCWSTR path, MediaFacts* facts);

}  // namespace mediainfo
