// Early-return helpers split by the kind of failure signal. Each evaluates its argument once.
#pragma once

#include <windows.h>
// strsafe.h otherwise renames StrNCatW and friends, which breaks a later shlwapi.h.
#ifndef STRSAFE_NO_DEPRECATE
#define STRSAFE_NO_DEPRECATE
#endif
#include <strsafe.h>
#include <cstddef>

namespace rf {

inline HRESULT HrCheck(HRESULT hr) noexcept { return hr; }
template <class T> HRESULT HrCheck(T) = delete;   // BOOL, bool or DWORD here is a mistake

inline HRESULT HrFromWin32(LSTATUS status) noexcept { return HRESULT_FROM_WIN32(static_cast<DWORD>(status)); }
inline HRESULT HrFromLastError() noexcept {
    const DWORD e = ::GetLastError();
    return e ? HRESULT_FROM_WIN32(e) : E_FAIL;
}

// Copies src into dst[capacity], always terminated. Returns true when src had to be cut.
inline bool CopyBounded(wchar_t* dst, size_t capacity, const wchar_t* src) noexcept {
    if (!dst || capacity == 0) return true;
    const HRESULT hr = ::StringCchCopyW(dst, capacity, src ? src : L"");
    return hr == STRSAFE_E_INSUFFICIENT_BUFFER;
}

// Copies count characters of src into dst[capacity], always terminated; true when cut.
inline bool CopyBoundedN(wchar_t* dst, size_t capacity, const wchar_t* src, size_t count) noexcept {
    if (!dst || capacity == 0) return true;
    const size_t n = count < capacity ? count : capacity - 1;
    for (size_t i = 0; i < n; ++i) dst[i] = src[i];
    dst[n] = L'\0';
    return n < count;
}

}  // namespace rf

#define RF_RETURN_IF_FAILED(expr)                                \
    do {                                                         \
        const HRESULT rf_hr_ = ::rf::HrCheck(expr);              \
        if (FAILED(rf_hr_)) return rf_hr_;                       \
    } while (0)

#define RF_RETURN_IF_WIN32_ERROR(expr)                           \
    do {                                                         \
        const LSTATUS rf_st_ = (expr);                           \
        if (rf_st_ != ERROR_SUCCESS) return ::rf::HrFromWin32(rf_st_); \
    } while (0)

#define RF_RETURN_LAST_ERROR_IF(cond)                            \
    do {                                                         \
        if (cond) return ::rf::HrFromLastError();                \
    } while (0)

#define RF_RETURN_IF_NULL_ALLOC(ptr)                             \
    do {                                                         \
        if ((ptr) == nullptr) return E_OUTOFMEMORY;              \
    } while (0)
