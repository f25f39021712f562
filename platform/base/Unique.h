// Owners for Win32 handles: one template, one traits struct per handle kind. Move-only; reset()
// closes what is held and keeps GetLastError() as it was, so error paths report the right code.
#pragma once

#include <windows.h>
#include <objbase.h>
#include <utility>

namespace rf {

template <class Traits>
class Unique {
public:
    using pointer = typename Traits::type;

    Unique() noexcept = default;
    explicit Unique(pointer value) noexcept : m_value(value) {}
    ~Unique() { reset(); }
    Unique(Unique&& other) noexcept : m_value(other.release()) {}
    Unique& operator=(Unique&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    Unique(const Unique&) = delete;
    Unique& operator=(const Unique&) = delete;

    pointer get() const noexcept { return m_value; }
    explicit operator bool() const noexcept { return m_value != Traits::invalid(); }

    void reset(pointer value = Traits::invalid()) noexcept {
        if (m_value != Traits::invalid()) {
            const DWORD lastError = ::GetLastError();
            Traits::close(m_value);
            ::SetLastError(lastError);
        }
        m_value = value;
    }
    pointer release() noexcept { return std::exchange(m_value, Traits::invalid()); }
    // For out-parameters: closes the current value first, so reuse cannot leak.
    pointer* put() noexcept { reset(); return &m_value; }
    void swap(Unique& other) noexcept { std::swap(m_value, other.m_value); }

private:
    pointer m_value = Traits::invalid();
};

namespace traits {
struct Handle      { using type = HANDLE;  static type invalid() { return nullptr; }              static void close(type h) { ::CloseHandle(h); } };
struct FileHandle  { using type = HANDLE;  static type invalid() { return INVALID_HANDLE_VALUE; } static void close(type h) { ::CloseHandle(h); } };
struct FindHandle  { using type = HANDLE;  static type invalid() { return INVALID_HANDLE_VALUE; } static void close(type h) { ::FindClose(h); } };
struct RegKey      { using type = HKEY;    static type invalid() { return nullptr; }              static void close(type h) { ::RegCloseKey(h); } };
struct GdiObject   { using type = HGDIOBJ; static type invalid() { return nullptr; }              static void close(type h) { ::DeleteObject(h); } };
struct Bitmap      { using type = HBITMAP; static type invalid() { return nullptr; }              static void close(type h) { ::DeleteObject(h); } };
struct Font        { using type = HFONT;   static type invalid() { return nullptr; }              static void close(type h) { ::DeleteObject(h); } };
struct MemDC       { using type = HDC;     static type invalid() { return nullptr; }              static void close(type h) { ::DeleteDC(h); } };
struct Module      { using type = HMODULE; static type invalid() { return nullptr; }              static void close(type h) { ::FreeLibrary(h); } };
struct Window      { using type = HWND;    static type invalid() { return nullptr; }              static void close(type h) { ::DestroyWindow(h); } };
struct LocalMem    { using type = HLOCAL;  static type invalid() { return nullptr; }              static void close(type h) { ::LocalFree(h); } };
struct CoTaskMem   { using type = void*;   static type invalid() { return nullptr; }              static void close(type p) { ::CoTaskMemFree(p); } };
}  // namespace traits

using UniqueHandle     = Unique<traits::Handle>;
using UniqueFile       = Unique<traits::FileHandle>;
using UniqueFind       = Unique<traits::FindHandle>;
using UniqueHKey       = Unique<traits::RegKey>;
using UniqueGdiObject  = Unique<traits::GdiObject>;
using UniqueBitmap     = Unique<traits::Bitmap>;
using UniqueFont       = Unique<traits::Font>;
using UniqueMemDC      = Unique<traits::MemDC>;
using UniqueModule     = Unique<traits::Module>;
using UniqueWindow     = Unique<traits::Window>;
using UniqueLocal      = Unique<traits::LocalMem>;
using UniqueCoTaskMem  = Unique<traits::CoTaskMem>;

// A DC from GetDC, released to its window.
class WindowDC {
public:
    explicit WindowDC(HWND hwnd) noexcept : m_hwnd(hwnd), m_hdc(::GetDC(hwnd)) {}
    ~WindowDC() { if (m_hdc) ::ReleaseDC(m_hwnd, m_hdc); }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    HDC get() const noexcept { return m_hdc; }
    explicit operator bool() const noexcept { return m_hdc != nullptr; }
private:
    HWND m_hwnd;
    HDC m_hdc;
};

// Restores the object a SelectObject call replaced.
class SelectedObject {
public:
    SelectedObject(HDC hdc, HGDIOBJ obj) noexcept : m_hdc(hdc), m_old(::SelectObject(hdc, obj)) {}
    ~SelectedObject() { if (m_old && m_old != HGDI_ERROR) ::SelectObject(m_hdc, m_old); }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;
private:
    HDC m_hdc;
    HGDIOBJ m_old;
};

// Runs a callable at scope exit unless dismissed.
template <class F>
class ScopeExit {
public:
    explicit ScopeExit(F f) noexcept : m_f(std::move(f)) {}
    ~ScopeExit() { if (m_active) m_f(); }
    void dismiss() noexcept { m_active = false; }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;
private:
    F m_f;
    bool m_active = true;
};
template <class F> ScopeExit<F> MakeScopeExit(F f) { return ScopeExit<F>(std::move(f)); }

// COM pointer: AddRef on copy, Release on reset.
template <class T>
class ComPtr {
public:
    ComPtr() noexcept = default;
    ComPtr(T* p) noexcept : m_p(p) { if (m_p) m_p->AddRef(); }
    ComPtr(const ComPtr& o) noexcept : ComPtr(o.m_p) {}
    ComPtr(ComPtr&& o) noexcept : m_p(std::exchange(o.m_p, nullptr)) {}
    ~ComPtr() { reset(); }
    ComPtr& operator=(const ComPtr& o) noexcept { ComPtr(o).swap(*this); return *this; }
    ComPtr& operator=(ComPtr&& o) noexcept { ComPtr(std::move(o)).swap(*this); return *this; }
    void reset() noexcept { if (T* p = std::exchange(m_p, nullptr)) p->Release(); }
    // Takes over a reference the caller already owns.
    void attach(T* p) noexcept { reset(); m_p = p; }
    T* detach() noexcept { return std::exchange(m_p, nullptr); }
    T* get() const noexcept { return m_p; }
    T* operator->() const noexcept { return m_p; }
    T** put() noexcept { reset(); return &m_p; }
    void** put_void() noexcept { return reinterpret_cast<void**>(put()); }
    explicit operator bool() const noexcept { return m_p != nullptr; }
    void swap(ComPtr& o) noexcept { std::swap(m_p, o.m_p); }
    template <class U> HRESULT As(ComPtr<U>* out) const noexcept {
        return m_p ? m_p->QueryInterface(__uuidof(U), out->put_void()) : E_POINTER;
    }
private:
    T* m_p = nullptr;
};

}  // namespace rf
