// The module's settings record inside the engine's project (ProjectDiscSetting, 1180 bytes, and
// the older 1168-byte layout): the helpers DataManager and Cinebay share to read it from the
// store and to take an old record into the current layout.
#pragma once

#include <windows.h>

#include "project/EngineInterfaces.h"

// The size the store is asked for and the most ever copied from it.
inline constexpr LONG kProjectDiscSettingSize = static_cast<LONG>(sizeof(ProjectDiscSetting));

// TRUE for a path the store must not open: none at all, or one whose extension is ".ini" in any
// letter case (trailing dots and spaces, which Windows drops from a name, do not hide it).
BOOL IsRefusedProjectPath(LPCWSTR path);

// IOXUProjectStore::ReadDiscSetting into out, which is zeroed first: the engine's own copy is
// copied, at most 1180 bytes, the rest stays zero. *hasRecord is false when the read fails or the
// project holds no record (a null pointer or a size of 0 or less). Returns the engine's HRESULT.
HRESULT ReadStoredDiscSetting(IOXUProjectStore* store, ProjectDiscSetting* out, bool* hasRecord);

// The old layout's words, opaque block and content kind at their new places in current; the words
// at 80 and 84 become 0 and the channel count 2. Texts end at their terminator or their field.
void MergeOldDiscSetting(const ProjectDiscSettingV1& old, ProjectDiscSetting* current);

// The content kind a stored kind stands for ("VIDEO_PREVIEW" and "VIDEO_CAPTURE" are
// "VIDEO_CONTENT", and so on, compared without regard to case); any other text unchanged.
LPCWSTR NormalizeContentKindText(LPCWSTR kind);
