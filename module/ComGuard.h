// The one guard of the COM boundary: no C++ exception reaches the host. Every exported function
// and every IReelforge slot runs its work through ComGuard, which maps what escapes the work:
// an MFC exception (deleted here) to E_FAIL, std::bad_alloc to E_OUTOFMEMORY, anything else to
// E_UNEXPECTED. The slots that the host calls under the module's MFC state (Create, Unload,
// Destroy, PreTranslateMessage) ask for it with kModuleState; the others run in the caller's.
#pragma once

#include <afx.h>

#include <new>
#include <type_traits>

enum class ComState { kCallerState, kModuleState };

namespace rf_detail {

template <class R> R ComFailure(HRESULT hr) {
    if constexpr (std::is_same_v<R, HRESULT>)
        return hr;
    else
        return R{};   // BOOL, ULONG: FALSE, 0
}

}  // namespace rf_detail

// work() returns the slot's result type (HRESULT, or BOOL/ULONG for the slots that return those;
// for them a failure gives 0).
template <class Work>
auto ComGuard(ComState state, Work&& work) noexcept -> decltype(work()) {
    using R = decltype(work());
    try {
        if (state == ComState::kModuleState) {
            AFX_MANAGE_STATE(AfxGetStaticModuleState());
            return work();
        }
        return work();
    } catch (CException* e) {
        e->Delete();
        return rf_detail::ComFailure<R>(E_FAIL);
    } catch (const std::bad_alloc&) {
        return rf_detail::ComFailure<R>(E_OUTOFMEMORY);
    } catch (...) {
        return rf_detail::ComFailure<R>(E_UNEXPECTED);
    }
}
