// Owners for Win32 handles: one template, one traits struct per way of closing. Move-only;
// closing keeps GetLastError() as it was, so an error path reports the code of the call that
// failed rather than that of the clean-up.
#pragma once

#include <windows.h>
#include <objbase.h>
#include <type_traits>
#include <utility>

namespace rf {

// Restores the thread's last error when it goes out of scope.
class KeepLastError {
public:
    KeepLastError() noexcept : m_error(::GetLastError()) {}
    ~KeepLastError() { ::SetLastError(m_error); }
    KeepLastError(const KeepLastError&) = delete;
    KeepLastError& operator=(const KeepLastError&) = delete;
private:
    DWORD m_error;
};

namespace detail {
// Traits may say which values are empty with valid(); otherwise only invalid() is.
template <class T, class = void> struct HasValid : std::false_type {};
template <class T>
struct HasValid<T, std::void_t<decltype(T::valid(std::declval<typename T::type>()))>> : std::true_type {};
}  // namespace detail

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
    explicit operator bool() const noexcept { return IsValid(m_value); }

    // Closes what is held (an empty value is never closed), then holds value.
    void reset(pointer value = Traits::invalid()) noexcept {
        if (IsValid(m_value)) {
            KeepLastError keep;
            Traits::close(m_value);
        }
        m_value = value;
    }
    pointer release() noexcept { return std::exchange(m_value, Traits::invalid()); }
    // For out-parameters: closes the current value first, so reuse cannot leak.
    pointer* put() noexcept { reset(); return &m_value; }
    void swap(Unique& other) noexcept { std::swap(m_value, other.m_value); }

private:
    static bool IsValid(pointer value) noexcept {
        if constexpr (detail::HasValid<Traits>::value) return Traits::valid(value);
        else return value != Traits::invalid();
    }

    pointer m_value = Traits::invalid();
};

namespace traits {
// Kernel handles. CreateFile fails with INVALID_HANDLE_VALUE, CreateEvent, OpenProcess and most
// others with NULL: both are empty, and neither is ever closed (GetCurrentProcess() answers the
// same value as INVALID_HANDLE_VALUE, a pseudo-handle that must not be closed either).
struct Handle {
    using type = HANDLE;
    static type invalid() { return nullptr; }
    static bool valid(type h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
    static void close(type h) { ::CloseHandle(h); }
};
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

using UniqueHandle     = Unique<traits::Handle>;   // files, folders, events, processes, threads...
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

// A bitmap held either as its owner or as a borrower. Layouts hand out bitmaps that some of their
// own tags and controls share without owning (a style's image, a strip given to a button), beside
// bitmaps they decoded themselves: one holder keeps the handle and the right to delete it together.
class MaybeOwnedBitmap {
public:
    MaybeOwnedBitmap() noexcept = default;
    MaybeOwnedBitmap(HBITMAP bitmap, bool owns) noexcept : m_bitmap(bitmap), m_owns(owns && bitmap) {}
    ~MaybeOwnedBitmap() { reset(); }
    MaybeOwnedBitmap(MaybeOwnedBitmap&& other) noexcept
        : m_bitmap(std::exchange(other.m_bitmap, nullptr)), m_owns(std::exchange(other.m_owns, false)) {}
    MaybeOwnedBitmap& operator=(MaybeOwnedBitmap&& other) noexcept {
        if (this != &other) {
            const bool owns = std::exchange(other.m_owns, false);
            reset(std::exchange(other.m_bitmap, nullptr), owns);
        }
        return *this;
    }
    MaybeOwnedBitmap(const MaybeOwnedBitmap&) = delete;
    MaybeOwnedBitmap& operator=(const MaybeOwnedBitmap&) = delete;

    HBITMAP get() const noexcept { return m_bitmap; }
    // True only while a bitmap is held and will be deleted with the holder.
    bool owns() const noexcept { return m_owns; }
    explicit operator bool() const noexcept { return m_bitmap != nullptr; }

    // Deletes the bitmap held before when it was owned and is not bitmap itself, then holds bitmap
    // (owning it when owns is set).
    void reset(HBITMAP bitmap = nullptr, bool owns = false) noexcept {
        if (m_owns && m_bitmap && m_bitmap != bitmap) {
            KeepLastError keep;
            ::DeleteObject(m_bitmap);
        }
        m_bitmap = bitmap;
        m_owns = owns && bitmap;
    }
    void own(HBITMAP bitmap) noexcept { reset(bitmap, true); }
    void borrow(HBITMAP bitmap) noexcept { reset(bitmap, false); }
    // Keeps the handle but gives up deleting it: someone else has taken the bitmap over.
    void disown() noexcept { m_owns = false; }
    // Hands the bitmap (and, when owns() was true, the duty to delete it) to the caller; empty after.
    HBITMAP release() noexcept {
        m_owns = false;
        return std::exchange(m_bitmap, nullptr);
    }

private:
    HBITMAP m_bitmap = nullptr;
    bool m_owns = false;
};

// A DC from GetDC, released to its window.
class WindowDC {
public:
    explicit WindowDC(HWND hwnd) noexcept : m_hwnd(hwnd), m_hdc(::GetDC(hwnd)) {}
    ~WindowDC() {
        if (!m_hdc) return;
        KeepLastError keep;
        ::ReleaseDC(m_hwnd, m_hdc);
    }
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
    ~SelectedObject() {
        if (!m_old || m_old == HGDI_ERROR) return;
        KeepLastError keep;
        ::SelectObject(m_hdc, m_old);
    }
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
    void reset() noexcept {
        if (T* p = std::exchange(m_p, nullptr)) {
            KeepLastError keep;
            p->Release();
        }
    }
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
