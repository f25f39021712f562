// The package installer's work, apart from its process: reading a menu-template package (".qsm",
// a ZIP archive of one template's folder) and unpacking it into the simulated engine's template
// library, under the category "DOWNLOADED" (docs/fxsieve.md). A package is outside input: every
// size, offset and name is checked, and no entry is written outside its template's folder.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace rf::fxsieve {

// The installer's window message to the host: WM_COPYDATA with this code, the data the imported
// template description's path (UTF-16 with its terminator). The host is the top-level window of
// this class on the installer's desktop.
constexpr ULONG_PTR kImportedCode = 0x51534D49;   // "QSMI"
constexpr wchar_t kHostWindowClass[] = L"ReelforgeDemoHost";
// The category folder of installed packages, and the description every template holds.
constexpr wchar_t kDownloadCategory[] = L"DOWNLOADED";
constexpr wchar_t kTemplateFile[] = L"template.ini";

// What a package may ask for at most.
constexpr size_t kMaxPackageBytes = 64u << 20;
constexpr size_t kMaxEntries = 1024;
constexpr uint64_t kMaxUnpackedBytes = 128u << 20;

struct PackageEntry {
    std::wstring name;            // with '\' between its parts, never empty, never leaving the folder
    bool folder = false;
    std::vector<uint8_t> data;    // unpacked and checked against the entry's CRC-32
};

enum class Status : int {
    kInstalled = 0,
    kBadArguments = 1,
    kUnreadable = 2,              // not a file, too large, not a ZIP archive we read
    kBadEntry = 3,                // an entry leaves its folder, is encrypted, damaged or of an unknown method
    kNoTemplate = 4,              // no template.ini where a template keeps it
    kCannotWrite = 5,
    kNoHost = 6,
};

struct Package {
    std::vector<PackageEntry> entries;
};

// Reads every entry of a ZIP archive held in memory. kInstalled on success.
Status ReadPackage(const uint8_t* bytes, size_t size, Package* out, std::wstring* problem);
// The same from a file.
Status ReadPackageFile(const std::wstring& path, Package* out, std::wstring* problem);

// Unpacks package into library\DOWNLOADED\<template>\: the template is the package's one top
// folder when its template.ini lies in it, else the package's file name without extension when
// template.ini lies at the top. Makes the category's description when it is missing.
// *templateFile receives the installed template.ini.
Status InstallPackage(const std::wstring& packagePath, const std::wstring& library, std::wstring* templateFile,
                      std::wstring* problem);

}  // namespace rf::fxsieve
