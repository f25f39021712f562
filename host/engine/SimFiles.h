// Small file-system helpers of the simulated engine (template library, burn job).
#pragma once

#include <windows.h>

#include <string>

namespace rf::sim {

// The folder with one trailing backslash.
std::wstring WithSlash(std::wstring folder);
bool FileExists(const std::wstring& path);
bool FolderExists(const std::wstring& path);
// Creates the folder and every missing parent.
bool CreateFolderTree(const std::wstring& folder);
// Removes a folder and everything below it; links are removed, never followed.
bool RemoveTree(const std::wstring& folder);
// Copies every file and folder below `from` into `to` (created when missing).
bool CopyTree(const std::wstring& from, const std::wstring& to);
std::string ToUtf8(const std::wstring& text);
// Writes the text as UTF-8, replacing the file.
bool WriteTextFile(const std::wstring& path, const std::wstring& text);
// A relative path that stays inside its folder: no drive, no root, no ".." part.
bool IsContainedRelativePath(const std::wstring& path);
// The file name without folder and extension.
std::wstring BaseName(const std::wstring& path);
std::wstring Extension(const std::wstring& path);  // lower case, with the dot

}  // namespace rf::sim
