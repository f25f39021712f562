// What the test programs of one suite run share (one Wine prefix and server) is listed, with the
// CTest resource lock a program takes when it writes any of it or needs it to stay as it left it,
// in docs/build.md ("Shared state"); CTest never runs two holders of a lock at once. These are
// the names the table's rows refer to.
#pragma once

namespace rf::test {

constexpr wchar_t kHostKey[] = L"Software\\Veltrane\\Framewright\\9.0";
constexpr wchar_t kPlayerKey[] = L"Software\\Veltrane\\Spinview";
constexpr wchar_t kNoCallerKey[] = L"SOFTWARE\\Veltrane\\Common\\Plotdeck\\Default";
constexpr wchar_t kSubtitleFolderName[] = L"DW_SUBTITLE.TMP";
constexpr wchar_t kInternetSettingsKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";

}  // namespace rf::test
