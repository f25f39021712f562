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
    m_path = std::wstring(L"SOFTWARE\\Veltrane\\Common\\Plotdeck\\") + caller;
    RemoveBoth(m_path);
    const std::wstring file = m_folder / L"interop.ini";
    EXPECT_TRUE(WriteUtf16(file, L"\xFEFF[InterOp]\nCaller=" + std::wstring(caller) + L"\n"));
    m_reader = std::make_unique<CInterOpFile>(file.c_str());
    g_pInterOpFile = m_reader.get();
    EXPECT_EQ(m_path, GetRegistryBasePath());
}

ModuleKey::~ModuleKey() {
    g_pInterOpFile = nullptr;
    RemoveBoth(m_path);
}

}  // namespace rf::test
