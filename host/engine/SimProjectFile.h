// The simulated host's project file: what CSimEngine::SaveProject writes and what
// IOXUProjectStore::OpenProject, IOXUTitleList::LoadFileAsTitles and IOXUMediaList::ImportFile
// read back. An INI file in UTF-16 (format: docs/sim-engine.md).
#pragma once

#include "host/engine/SimProject.h"

#include <string>

namespace rf::sim {

constexpr wchar_t kProjectFormat[] = L"Reelforge simulated project 1";

bool IsSimProjectFile(const std::wstring& path);
HRESULT SaveSimProject(const CSimProject& project, const std::wstring& path);
// Fills a fresh project from the file; titles, menus, navigation and the store records.
HRESULT LoadSimProject(const std::wstring& path, CSimProject* project);

}  // namespace rf::sim
