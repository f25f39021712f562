// Which media the pages accept: the media-type codes of the media-information component, the
// file-dialog filters the host hands over in the InterOp file, and extension tests against the
// language texts "IDS_IMAGEFILES" and "IDS_VIDEOFILES".
#pragma once

#include <afx.h>

// TRUE for the media-type codes 1, 2, 3, 4, 6, 7, 8, 9 and 11.
BOOL IsSupportedMediaType(int mediaType);

// The InterOp values "AllFormatFilter", "AudioFormatFilter", "ImageFormatFilter" and
// "VideoFormatFilter" (at most 2,047 characters). Each is cached and read again only when the
// InterOp file is another one or was written since; empty while there is no InterOp file or no
// value. They never fail.
CString GetAllFormatFilter();
CString GetAudioFormatFilter();
CString GetImageFormatFilter();
CString GetVideoFormatFilter();

// TRUE when the lower-cased extension of path, dot included, occurs in the lower-cased text of
// "IDS_IMAGEFILES"; FALSE without an extension. The text is fetched once it is there.
BOOL IsImageFileByList(LPCWSTR path);
// The same with the extension without its dot, and the file must also load (GDI+, which must be
// running) as a bitmap or metafile image.
BOOL IsDecodableImageFile(LPCWSTR path);
// As IsImageFileByList with the extension without its dot and the text of "IDS_VIDEOFILES".
BOOL IsVideoFileByList(LPCWSTR path);

// TRUE when the lower-cased extension of path, dot included, occurs anywhere in the list of
// image file patterns ("*.bmp;*.jpg;..."). A name without an extension counts as an image, and so
// does a part of a listed extension (".jp").
BOOL IsImageFileExtension(LPCWSTR path);
