// Owners for COM values: BSTRs, VARIANTs and the thread's COM initialisation.
#pragma once

#include "platform/base/Unique.h"

#include <oleauto.h>

namespace rf {

namespace traits {
struct Bstr { using type = BSTR; static type invalid() { return nullptr; } static void close(type s) { ::SysFreeString(s); } };
}  // namespace traits

using UniqueBstr = Unique<traits::Bstr>;

// A VARIANT cleared on scope exit.
class UniqueVariant {
public:
    UniqueVariant() noexcept { ::VariantInit(&m_value); }
    ~UniqueVariant() { clear(); }
    UniqueVariant(const UniqueVariant&) = delete;
    UniqueVariant& operator=(const UniqueVariant&) = delete;
    VARIANT* get() noexcept { return &m_value; }
    const VARIANT& value() const noexcept { return m_value; }
    // For out-parameters: clears what is held first.
    VARIANT* put() noexcept { clear(); return &m_value; }
private:
    void clear() noexcept {
        KeepLastError keep;
        ::VariantClear(&m_value);
    }

    VARIANT m_value;
};

// CoInitialize for the current scope. Balances only a call that succeeded (S_OK or S_FALSE); a
// thread already in the multithreaded apartment (RPC_E_CHANGED_MODE) keeps COM usable but must
// not be uninitialised by us.
class ScopedCoInit {
public:
    ScopedCoInit() noexcept : m_hr(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~ScopedCoInit() {
        if (FAILED(m_hr)) return;
        KeepLastError keep;
        ::CoUninitialize();
    }
    ScopedCoInit(const ScopedCoInit&) = delete;
    ScopedCoInit& operator=(const ScopedCoInit&) = delete;
    HRESULT result() const noexcept { return m_hr; }
private:
    HRESULT m_hr;
};

}  // namespace rf
