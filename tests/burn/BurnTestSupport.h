// Shared by the burn tests: the simulated engine's drives as the tests set them up, the
// remembered recorder cleared around each test, and readable texts of the controls.
#pragma once

#include "burn/DriveLists.h"
#include "core/SettingsKey.h"
#include "host/engine/SimEngine.h"
#include "platform/gadgetry/GComboBox.h"

#include <string>
#include <vector>

namespace rf::test {

inline std::wstring Str(const CString& s) { return std::wstring(s.GetString(), static_cast<size_t>(s.GetLength())); }

inline std::wstring TextOf(HWND hwnd) {
    wchar_t text[512] = {};
    ::GetWindowTextW(hwnd, text, ARRAYSIZE(text));
    return text;
}

// A folder of the build machine as Wine reaches it (drive Z:), for the screenshots' shipped
// texts (RF_LANGUAGE_DIR).
inline std::wstring WineFolder(const char* hostPath) {
    std::wstring path = L"Z:";
    for (const char* p = hostPath; *p; ++p) path += *p == '/' ? L'\\' : static_cast<wchar_t>(*p);
    return path;
}

// A recorder of vendor "ACME" with a blank disc.
inline sim::SimDrive Recorder(char letter, const char* product, const char* revision) {
    sim::SimDrive d;
    d.letter = letter;
    d.vendor = "ACME";
    d.product = product;
    d.revision = revision;
    return d;
}

// A drive that reads but cannot write.
inline sim::SimDrive Reader(char letter) {
    sim::SimDrive d = Recorder(letter, "DVD-ROM", "0.90");
    d.writableMedia = 0;
    return d;
}

// The remembered recorder lives under the host's settings key: none before and after.
class RememberedRecorderScope {
public:
    RememberedRecorderScope() { Clear(); }
    ~RememberedRecorderScope() { Clear(); }
    RememberedRecorderScope(const RememberedRecorderScope&) = delete;
    RememberedRecorderScope& operator=(const RememberedRecorderScope&) = delete;

    static void Clear() {
        for (LPCWSTR name : {kSettingBurnerVendorID, kSettingBurnerProductID, kSettingBurnerProductVersion})
            ::RegDeleteKeyValueW(HKEY_CURRENT_USER, GetPlotdeckRegistryKey(), name);
    }
};

inline std::vector<std::wstring> Entries(CGComboBox& combo) {
    std::vector<std::wstring> entries;
    for (int i = 0; i < combo.GetCount(); ++i) {
        CString text;
        combo.GetLBText(i, text);
        entries.push_back(Str(text));
    }
    return entries;
}

inline std::vector<DWORD_PTR> ItemData(CGComboBox& combo) {
    std::vector<DWORD_PTR> data;
    for (int i = 0; i < combo.GetCount(); ++i) data.push_back(combo.GetItemData(i));
    return data;
}

}  // namespace rf::test
