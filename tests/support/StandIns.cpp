#include "tests/support/StandIns.h"

#include "platform/base/Unique.h"

#include <windows.h>
#include <objbase.h>

namespace rf::test {

std::wstring StandInPath(const wchar_t* fileName) {
    wchar_t exe[MAX_PATH];
    const DWORD n = ::GetModuleFileNameW(nullptr, exe, MAX_PATH);
    // A result of MAX_PATH means the path was cut off, and walking up from it could lead to a
    // wrong folder.
    if (n == 0 || n >= MAX_PATH) return {};
    std::wstring folder(exe, n);
    // The first pass strips only the program's name, so at most five folders are tried: for
    // Z:\\b\\tests\\t.exe first Z:\\b\\tests\\bin, then Z:\\b\\bin.
    for (int up = 0; up < 5; ++up) {
        const size_t slash = folder.find_last_of(L'\\');
        if (slash == std::wstring::npos) break;
        folder.resize(slash);
        const std::wstring candidate = folder + L"\\bin\\" + fileName;
        if (::GetFileAttributesW(candidate.c_str()) != INVALID_FILE_ATTRIBUTES) return candidate;
    }
    return {};
}

namespace {

const CLSID kMediaInfoClsid = {0x877798C7, 0x30B1, 0x43A0, {0xA8, 0x7D, 0x57, 0x54, 0x11, 0x2D, 0xB0, 0x79}};

const CLSID kAudioPreviewClsid = {0x1419288E, 0x551A, 0x4F80, {0x8C, 0x7C, 0x16, 0xEF, 0x61, 0x42, 0x0F, 0x12}};

const CLSID kMusicEngineClsid = {0xC94AACEF, 0x073B, 0x45C3, {0xAB, 0xD0, 0x66, 0x6B, 0x0B, 0x10, 0x73, 0xF0}};

bool RegisterServer(HKEY root, const CLSID& clsid, const std::wstring& dll) {
    // A GUID in braces takes 38 characters and the terminator, 39 in all.
    wchar_t name[40];
    if (::StringFromGUID2(clsid, name, 40) == 0) return false;
    const std::wstring key = std::wstring(L"Software\\Classes\\CLSID\\") + name + L"\\InprocServer32";
    UniqueHKey server;
    if (::RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, server.put(), nullptr) != ERROR_SUCCESS)
        return false;
    const wchar_t model[] = L"Apartment";
    // The unnamed value holds the DLL's path. Registry sizes are in bytes and include the
    // terminator, hence (size + 1) * sizeof(wchar_t).
    return ::RegSetValueExW(server.get(), nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(dll.c_str()),
                            static_cast<DWORD>((dll.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS &&
           ::RegSetValueExW(server.get(), L"ThreadingModel", 0, REG_SZ, reinterpret_cast<const BYTE*>(model),
                            sizeof(model)) == ERROR_SUCCESS;
}

// Asking for the class factory makes COM load the DLL, so a key that names an unloadable file
// counts as not found.
bool IsClassFound(const CLSID& clsid) {
    IUnknown* factory = nullptr;
    const HRESULT hr =
        ::CoGetClassObject(clsid, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    if (factory) factory->Release();
    return SUCCEEDED(hr);
}

bool RegisterForUser(const CLSID& clsid, const wchar_t* fileName) {
    const std::wstring dll = StandInPath(fileName);
    // Without the DLL nothing is written to the registry.
    if (dll.empty() || !RegisterServer(HKEY_CURRENT_USER, clsid, dll)) return false;
    if (IsClassFound(clsid)) return true;
    // Wine 8's COM looks up classes under HKLM\Software\Classes only (Windows merges the user's
    // registrations into that view); there the machine-wide key stands in for the user's.
    return RegisterServer(HKEY_LOCAL_MACHINE, clsid, dll) && IsClassFound(clsid);
}

}  // namespace

bool RegisterMediaInfoForUser() { return RegisterForUser(kMediaInfoClsid, L"MediaInfo.dll"); }

bool RegisterMusicEngineForUser() { return RegisterForUser(kMusicEngineClsid, L"MusicEngine.dll"); }

bool RegisterAudioPreviewForUser() { return RegisterForUser(kAudioPreviewClsid, L"MediaInfo.dll"); }

bool UnregisterAudioPreviewForUser() {
    wchar_t name[40];
    if (::StringFromGUID2(kAudioPreviewClsid, name, 40) == 0) return false;
    // Stops at the class key, above InprocServer32, so the whole registration goes.
    const std::wstring key = std::wstring(L"Software\\Classes\\CLSID\\") + name;
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        const LSTATUS status = ::RegDeleteTreeW(root, key.c_str());
        // A key that is not there is fine: registration may have written only the user's key, and
        // a repeated removal also succeeds.
        if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) return false;
    }
    return !IsClassFound(kAudioPreviewClsid);
}

}  // namespace rf::test
