// The new-style windows' folder caches (skin/SkinFolder.h) pointed at one skin folder for as long
// as the object lives, then back to their own resolution.
#pragma once

#include "skin/SkinFolder.h"

#include <string>

namespace rf::test {

class NewSkinFolders {
public:
    // folder with a trailing backslash; header the "Resource.h" to read the ids from.
    NewSkinFolders(const std::wstring& folder, const std::wstring& header) {
        SetNewLayoutFolder(folder.c_str());
        SetNewSkinFolder(folder.c_str());
        SetNewResourceHeaderPath(header.c_str());
    }
    ~NewSkinFolders() {
        SetNewLayoutFolder(nullptr);
        SetNewSkinFolder(nullptr);
        SetNewResourceHeaderPath(nullptr);
    }
    NewSkinFolders(const NewSkinFolders&) = delete;
    NewSkinFolders& operator=(const NewSkinFolders&) = delete;
};

}  // namespace rf::test
