// The designer stand-in's reading of "Layoutloom.ini" and its writing of a template folder in the
// simulated engine's description format (docs/sim-engine.md). Kept apart from the DLL so the fuzz
// program reads files the way the stand-in does.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

namespace rf::layoutloom {

// Larger files are refused: a real one is a few kilobytes plus five keys per button.
constexpr size_t kMaxInteropBytes = 1 << 20;
constexpr size_t kMaxKeys = 4096;
constexpr size_t kMaxValueChars = MAX_PATH - 1;
constexpr size_t kMaxButtons = 99;

struct Interop {
    std::vector<std::pair<std::wstring, std::wstring>> keys;   // in file order
    std::vector<std::wstring> thumbnails;                      // the "ChapterThumb" values
    // The first value of key (exact case), or empty.
    std::wstring Value(const wchar_t* key) const;
};

// FF FE, UTF-16LE, the fixed header lines first; key=value lines split at LF (a CR before it is
// dropped). false for anything else: no file is half-read.
bool ParseInterop(const std::string& bytes, Interop* out);
bool ReadInteropFile(const std::wstring& path, Interop* out);

// What the designer knows of the template it opened: its description's name and button count.
struct TemplateFacts {
    std::wstring name;
    int buttons = 4;
};
TemplateFacts ReadTemplateFacts(const std::wstring& folder, const std::wstring& fallbackName);

// Writes template.ini, thumb.bmp and titles.bmp into folder (made to exist), each written file's
// path appended to written. false when any of the three could not be written.
bool WriteTemplateFolder(const std::wstring& folder, const TemplateFacts& facts, LONGLONG motionDuration,
                         std::vector<std::wstring>* written);

// The user's custom-menus folder (documents + "Veltrane\Custom Menus\3.0\"), empty without one.
std::wstring CustomMenusFolder();
// A folder below parent that does not exist yet: "<base> 1", "<base> 2", ... (empty when none is
// free below 1000).
std::wstring NewTemplateFolder(const std::wstring& parent, const std::wstring& base);

}  // namespace rf::layoutloom
