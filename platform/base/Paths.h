// Paths taken from outside (layouts, description files, settings): the one place that decides
// whether a path stays inside the folder it belongs to. Paths are compared the way Windows opens
// them: after GetFullPathName has resolved ".", ".." and '/', without regard to case, and by whole
// elements, so "C:\skinpack" is not inside "C:\skin".
#pragma once

#include <string>

namespace rf {

// path with one '\' appended unless it already ends in '\' or '/'; an empty path stays empty.
std::wstring WithTrailingSeparator(std::wstring path);

// The full form of path that the system would open: '/' becomes '\', "." and ".." are resolved,
// a relative path is taken from the current folder. False (full untouched) for an empty path, a
// device or literal path ("\\?\", "\\.\", "\??\"), a stream name (a ':' past the drive) or a path
// the system cannot resolve. A trailing separator is kept.
bool FullPath(const std::wstring& path, std::wstring* full);

// True when path names folder itself or anything below it. Both are made full first (FullPath);
// either failing gives false.
bool IsPathInside(const std::wstring& folder, const std::wstring& path);

// folder joined with relative, made full, when relative is a relative path (no drive, no root, no
// ':') that stays inside folder; false otherwise, full untouched. A ".." that comes back inside is
// fine ("a\..\b.png").
bool JoinInside(const std::wstring& folder, const std::wstring& relative, std::wstring* full);

}  // namespace rf
