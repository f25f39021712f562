// Internal to the layer: the GetSafeHwnd family, which MFC code calls through pointers that may
// be NULL (a FromHandle or GetDlgItem that found nothing) and which then answers NULL.
#pragma once

namespace afx_detail {

// The handle member of self, or NULL when self is NULL. Comparing 'this' itself with NULL is
// what GCC warns about (-Wnonnull-compare) and may delete; self is an ordinary parameter, and the
// layer and its users are built with -fno-delete-null-pointer-checks (platform/afx/CMakeLists.txt),
// so the test stays after inlining too.
template <class Wrapper, class Handle>
inline Handle SafeHandleOf(const Wrapper* self, Handle Wrapper::*member) noexcept {
    return self ? self->*member : Handle();
}

}  // namespace afx_detail
