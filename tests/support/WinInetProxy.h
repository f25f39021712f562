// Points WinINet's preconfigured proxy (HKCU "...\Internet Settings" ProxyEnable and ProxyServer,
// read by every InternetOpen of type PRECONFIG) at a port of 127.0.0.1 while the object lives, and
// puts the values back as they were. ServiceStandIn points it at its server; a fuzz target may
// point it at a responder of its own. The values belong to the whole prefix: a program that holds
// this object, or whose WinINet sessions read them, takes the "wininet" resource lock
// (SharedState.h). Header-only.
#pragma once

#include "tests/support/SharedState.h"

#include <windows.h>

#include <string>
#include <vector>

namespace rf::test {

class WinInetProxy {
public:
    explicit WinInetProxy(unsigned short port) {
        if (::RegCreateKeyExW(HKEY_CURRENT_USER, kInternetSettingsKey, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &m_key,
                              nullptr) != ERROR_SUCCESS) {
            m_key = nullptr;
            return;
        }
        Save(L"ProxyEnable", &m_enable);
        Save(L"ProxyServer", &m_server);
        const DWORD one = 1;
        const std::wstring server = L"127.0.0.1:" + std::to_wstring(port);
        m_set = ::RegSetValueExW(m_key, L"ProxyEnable", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one),
                                 sizeof(one)) == ERROR_SUCCESS &&
                ::RegSetValueExW(m_key, L"ProxyServer", 0, REG_SZ, reinterpret_cast<const BYTE*>(server.c_str()),
                                 static_cast<DWORD>((server.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
    }
    ~WinInetProxy() {
        if (!m_key) return;
        Restore(L"ProxyEnable", m_enable);
        Restore(L"ProxyServer", m_server);
        ::RegCloseKey(m_key);
    }
    WinInetProxy(const WinInetProxy&) = delete;
    WinInetProxy& operator=(const WinInetProxy&) = delete;

    bool IsSet() const { return m_set; }

private:
    struct Value {
        bool present = false;
        DWORD type = 0;
        std::vector<BYTE> data;
    };

    void Save(LPCWSTR name, Value* value) {
        DWORD size = 0;
        if (::RegQueryValueExW(m_key, name, nullptr, &value->type, nullptr, &size) != ERROR_SUCCESS) return;
        value->data.resize(size);
        value->present = ::RegQueryValueExW(m_key, name, nullptr, &value->type, value->data.data(), &size) ==
                         ERROR_SUCCESS;
        value->data.resize(size);
    }
    void Restore(LPCWSTR name, const Value& value) {
        if (value.present)
            ::RegSetValueExW(m_key, name, 0, value.type, value.data.data(), static_cast<DWORD>(value.data.size()));
        else
            ::RegDeleteValueW(m_key, name);
    }

    HKEY m_key = nullptr;
    Value m_enable;
    Value m_server;
    bool m_set = false;
};

}  // namespace rf::test
