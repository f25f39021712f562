// The language-transfer stand-in (bin\LangshiftX64.dll) loaded with a chosen user-interface
// language, for tests of what follows that language. It sets the user's "CurrentLang" of the host
// key, so a program using it takes the CTest resource lock "hostkey". The values it wrote are put
// back and the library unloaded when it goes. For programs that link the core floor.
#pragma once

#include "core/InterOpFile.h"
#include "core/Langshift.h"
#include "tests/support/Scratch.h"
#include "tests/support/StandIns.h"

#include <windows.h>

#include <string>

namespace rf::test {

class LangshiftSession {
public:
    // language: a code the stand-in offers ("DEU", "ENU"). g_pInterOpFile is used for the load
    // and put back as it was.
    explicit LangshiftSession(const wchar_t* language) {
        const std::wstring library = StandInPath(L"LangshiftX64.dll");
        if (library.empty() || !::CopyFileW(library.c_str(), (m_folder / L"LangshiftX64.dll").c_str(), FALSE) ||
            !Write(L"MUIResource.xml",
                   "<?xml version=\"1.0\"?>\r\n<MUIResource default=\"ENU\">"
                   "<Language code=\"ENU\" resource=\"Res\\FWrtENU.dll\"/>"
                   "<Language code=\"DEU\" resource=\"Res\\FWrtDEU.dll\"/></MUIResource>") ||
            !Write(L"MUIReference.xml", "<?xml version=\"1.0\"?>\r\n<MUIReference/>") ||
            !Write(L"MUIStartMenu.xml", "<?xml version=\"1.0\"?>\r\n<MUIStartMenu/>") ||
            !WriteUtf16(m_folder / L"interop.ini", L"[InterOp]\nLangshift=" + m_folder.Path() + L"\n"))
            return;
        DWORD size = 0;
        m_hadEnableMui = ::RegGetValueW(HKEY_LOCAL_MACHINE, kHostKey, L"EnableMUI", RRF_RT_ANY, nullptr, nullptr,
                                        &size) == ERROR_SUCCESS;
        m_hadCurrentLang = ::RegGetValueW(HKEY_CURRENT_USER, kHostKey, L"CurrentLang", RRF_RT_ANY, nullptr, nullptr,
                                          &size) == ERROR_SUCCESS;
        const DWORD bytes = static_cast<DWORD>((wcslen(language) + 1) * sizeof(wchar_t));
        if (m_hadCurrentLang ||
            ::RegSetKeyValueW(HKEY_CURRENT_USER, kHostKey, L"CurrentLang", REG_SZ, language, bytes) != ERROR_SUCCESS)
            return;
        CInterOpFile reader((m_folder / L"interop.ini").c_str());
        CInterOpFile* const previous = g_pInterOpFile;
        g_pInterOpFile = &reader;
        m_loaded = LoadLangshift();
        g_pInterOpFile = previous;
    }
    ~LangshiftSession() {
        if (SUCCEEDED(m_loaded)) UnloadLangshift();
        if (!m_hadCurrentLang) ::RegDeleteKeyValueW(HKEY_CURRENT_USER, kHostKey, L"CurrentLang");
        if (!m_hadEnableMui) ::RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kHostKey, L"EnableMUI");
    }
    LangshiftSession(const LangshiftSession&) = delete;
    LangshiftSession& operator=(const LangshiftSession&) = delete;

    // What LoadLangshift answered; E_ABORT when the session could not be set up (no stand-in, or
    // a "CurrentLang" that was there before).
    HRESULT loaded() const { return m_loaded; }

private:
    static constexpr const wchar_t* kHostKey = L"Software\\Veltrane\\Framewright\\9.0";

    bool Write(const wchar_t* name, const char* text) const {
        return WriteBytes(m_folder / name, text, strlen(text));
    }

    ScratchFolder m_folder;
    bool m_hadEnableMui = true;
    bool m_hadCurrentLang = true;
    HRESULT m_loaded = E_ABORT;
};

}  // namespace rf::test
