/*
 * Builds a registry path from the process id and a counter, clears it under both roots, writes the
 * InterOp file naming it and only then installs a reader for that file in g_pInterOpFile.
 */
#include "tests/support/ModuleKey.h"

#include <gtest/gtest.h>

namespace rf::test {
namespace {

LONG g_counter = 0;

void RemoveBoth(const std::wstring& path) {
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        ::RegDeleteTreeW(root, path.c_str());
        ::RegDeleteKeyW(root, path.c_str());
    }
}

}  // namespace

ModuleKey::ModuleKey() {
    wchar_t caller[64];
    swprintf(caller, 64, L"ReelforgeTest%lu-%ld", ::GetCurrentProcessId(), ::InterlockedIncrement(&g_counter));
    m_caller = caller;
    m_path = L"SOFTWARE\\Veltrane\\Common\\Plotdeck\\" + m_caller;
    RemoveBoth(m_path);
    EXPECT_TRUE(WriteInterOp());
    m_reader = std::make_unique<CInterOpFile>((m_folder / L"interop.ini").c_str());
    g_pInterOpFile = m_reader.get();
    EXPECT_EQ(m_path, GetRegistryBasePath());
}

bool ModuleKey::WriteInterOp(const std::wstring& lines) const {
    return WriteUtf16(m_folder / L"interop.ini", L"\xFEFF[InterOp]\nCaller=" + m_caller + L"\n" + lines);
}

ModuleKey::~ModuleKey() {
    // Cleared while m_reader still exists: members are destroyed after this body, and the global
    // would otherwise dangle.
    g_pInterOpFile = nullptr;
    RemoveBoth(m_path);
}

}  // namespace rf::test
