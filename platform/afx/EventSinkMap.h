// Event sink maps: a table from a hosted control's id and an event's dispatch id to a member of
// the host. A class with DECLARE_EVENTSINK_MAP lists its handlers between
// BEGIN_EVENTSINK_MAP(class, base) and END_EVENTSINK_MAP(); events are looked up in the class's
// own map first, then in its base's.
//
//   ON_EVENT(CMyView, AFX_IDW_PANE_FIRST, 273, OnNewWindow3,
//            VTS_PDISPATCH VTS_PBOOL VTS_UI4 VTS_BSTR VTS_BSTR)
//
// The parameter list must match the handler's C++ parameters one by one (checked when the map is
// compiled). A handler returns BOOL (TRUE: handled, the host's own handling of the event is
// skipped) or void (always handled). Arguments are taken from the event's DISPPARAMS in their
// declared order, by value or through a VARIANT reference; one of the wrong type arrives as an
// empty or zero value, never as a bad pointer. Out parameters (VTS_PBOOL and friends) are written
// back to the event's reference when the handler returns.
#pragma once

#include "CmdTarget.h"

#include <oaidl.h>
#include <oleauto.h>

#include <tuple>
#include <type_traits>
#include <utility>

struct AFX_EVENTSINKMAP_ENTRY {
    UINT nCtrlID;
    DISPID dispid;
    // Converts the arguments and calls pfn on pTarget; *pHandled is the handler's answer.
    HRESULT (*pfnInvoke)(CCmdTarget* pTarget, AFX_PMSG pfn, DISPPARAMS* pParams, BOOL* pHandled);
    AFX_PMSG pfn;
};

struct AFX_EVENTSINKMAP {
    const AFX_EVENTSINKMAP* (PASCAL* pfnGetBaseMap)();
    const AFX_EVENTSINKMAP_ENTRY* lpEntries;
};

// Parameter codes of ON_EVENT, one character each so that a list is one string. BOOL is an int:
// VTS_BOOL and VTS_I4 both take it.
#define VTS_NONE ""
#define VTS_I2 "h"
#define VTS_I4 "l"
#define VTS_UI4 "u"
#define VTS_BOOL "b"
#define VTS_BSTR "s"
#define VTS_DISPATCH "d"
#define VTS_VARIANT "v"
#define VTS_PI4 "L"
#define VTS_PUI4 "U"
#define VTS_PBOOL "B"
#define VTS_PBSTR "S"
#define VTS_PDISPATCH "D"
#define VTS_PVARIANT "V"

namespace afx_detail {

// The VARIANT behind a VT_VARIANT | VT_BYREF reference (one level), or v itself.
inline const VARIANT* EventArgValue(const VARIANT* v) {
    if (v && v->vt == (VT_VARIANT | VT_BYREF)) return v->pvarVal;
    return v;
}

// The text of a string argument; empty for anything else.
LPCWSTR EventArgString(const VARIANT* v);
// A 32-bit number from any integer or boolean argument (a negative I4 keeps its bits); 0 for
// anything else.
DWORD EventArgNumber(const VARIANT* v);

// Each argument is built in place and never copied: several point into themselves.
struct EventArgBase {
    EventArgBase() = default;
    EventArgBase(const EventArgBase&) = delete;
    EventArgBase& operator=(const EventArgBase&) = delete;
};

template <class T> struct EventArg;

template <> struct EventArg<LPCWSTR> : EventArgBase {
    static constexpr const char* codes = "s";
    LPCWSTR value;
    explicit EventArg(const VARIANT* v) : value(EventArgString(v)) {}
    LPCWSTR get() const { return value; }
};
template <> struct EventArg<long> : EventArgBase {
    static constexpr const char* codes = "l";
    long value;
    explicit EventArg(const VARIANT* v) : value(static_cast<long>(EventArgNumber(v))) {}
    long get() const { return value; }
};
template <> struct EventArg<int> : EventArgBase {
    static constexpr const char* codes = "lb";
    int value;
    explicit EventArg(const VARIANT* v) : value(static_cast<int>(EventArgNumber(v))) {}
    int get() const { return value; }
};
template <> struct EventArg<unsigned long> : EventArgBase {
    static constexpr const char* codes = "u";
    unsigned long value;
    explicit EventArg(const VARIANT* v) : value(EventArgNumber(v)) {}
    unsigned long get() const { return value; }
};
template <> struct EventArg<unsigned int> : EventArgBase {
    static constexpr const char* codes = "u";
    unsigned int value;
    explicit EventArg(const VARIANT* v) : value(EventArgNumber(v)) {}
    unsigned int get() const { return value; }
};
template <> struct EventArg<short> : EventArgBase {
    static constexpr const char* codes = "hb";
    short value;
    explicit EventArg(const VARIANT* v) : value(static_cast<short>(EventArgNumber(v))) {}
    short get() const { return value; }
};
template <> struct EventArg<IDispatch*> : EventArgBase {
    static constexpr const char* codes = "d";
    IDispatch* value = nullptr;
    explicit EventArg(const VARIANT* v) {
        v = EventArgValue(v);
        if (v && v->vt == VT_DISPATCH) value = v->pdispVal;
        else if (v && v->vt == (VT_DISPATCH | VT_BYREF) && v->ppdispVal) value = *v->ppdispVal;
    }
    IDispatch* get() const { return value; }
};
template <> struct EventArg<const VARIANT*> : EventArgBase {
    static constexpr const char* codes = "v";
    VARIANT empty;
    const VARIANT* value;
    explicit EventArg(const VARIANT* v) : value(EventArgValue(v)) {
        ::VariantInit(&empty);
        if (!value) value = &empty;
    }
    const VARIANT* get() const { return value; }
};

// Out parameters point at the event's own reference when it has the right type, else at a
// local, so the handler can always write.
template <> struct EventArg<IDispatch**> : EventArgBase {
    static constexpr const char* codes = "D";
    IDispatch* local = nullptr;
    IDispatch** value = &local;
    explicit EventArg(const VARIANT* v) {
        v = EventArgValue(v);
        if (v && v->vt == (VT_DISPATCH | VT_BYREF) && v->ppdispVal) value = v->ppdispVal;
    }
    IDispatch** get() { return value; }
};
template <> struct EventArg<VARIANT_BOOL*> : EventArgBase {
    static constexpr const char* codes = "B";
    VARIANT_BOOL local = VARIANT_FALSE;
    VARIANT_BOOL* value = &local;
    explicit EventArg(const VARIANT* v) {
        v = EventArgValue(v);
        if (v && v->vt == (VT_BOOL | VT_BYREF) && v->pboolVal) value = v->pboolVal;
    }
    VARIANT_BOOL* get() { return value; }
};
// A BOOL* handler of a VARIANT_BOOL reference gets a BOOL of its own, written back as
// VARIANT_TRUE/VARIANT_FALSE: a 4-byte store through the 2-byte reference would overrun it.
template <> struct EventArg<BOOL*> : EventArgBase {
    static constexpr const char* codes = "B";
    BOOL local = FALSE;
    VARIANT_BOOL* target = nullptr;
    explicit EventArg(const VARIANT* v) {
        v = EventArgValue(v);
        if (v && v->vt == (VT_BOOL | VT_BYREF) && v->pboolVal) {
            target = v->pboolVal;
            local = *target != VARIANT_FALSE;
        }
    }
    ~EventArg() {
        if (target) *target = local ? VARIANT_TRUE : VARIANT_FALSE;
    }
    BOOL* get() { return &local; }
};
template <> struct EventArg<long*> : EventArgBase {
    static constexpr const char* codes = "L";
    long local = 0;
    long* value = &local;
    explicit EventArg(const VARIANT* v) {
        v = EventArgValue(v);
        if (v && v->vt == (VT_I4 | VT_BYREF) && v->plVal) value = v->plVal;
    }
    long* get() { return value; }
};
template <> struct EventArg<unsigned long*> : EventArgBase {
    static constexpr const char* codes = "U";
    unsigned long local = 0;
    unsigned long* value = &local;
    explicit EventArg(const VARIANT* v) {
        v = EventArgValue(v);
        if (v && v->vt == (VT_UI4 | VT_BYREF) && v->pulVal) value = v->pulVal;
    }
    unsigned long* get() { return value; }
};
template <> struct EventArg<BSTR*> : EventArgBase {
    static constexpr const char* codes = "S";
    BSTR local = nullptr;
    BSTR* value = &local;
    explicit EventArg(const VARIANT* v) {
        v = EventArgValue(v);
        if (v && v->vt == (VT_BSTR | VT_BYREF) && v->pbstrVal) value = v->pbstrVal;
    }
    ~EventArg() {
        if (value == &local && local) ::SysFreeString(local);   // nobody else would free it
    }
    BSTR* get() { return value; }
};
template <> struct EventArg<VARIANT*> : EventArgBase {
    static constexpr const char* codes = "V";
    VARIANT local;
    VARIANT* value;
    explicit EventArg(const VARIANT* v) : value(&local) {
        ::VariantInit(&local);
        if (v && v->vt == (VT_VARIANT | VT_BYREF) && v->pvarVal) value = v->pvarVal;
    }
    ~EventArg() { ::VariantClear(&local); }
    VARIANT* get() { return value; }
};

// The n-th declared argument (DISPPARAMS holds them last first); NULL when there is none.
inline const VARIANT* EventArgAt(const DISPPARAMS* params, UINT n) {
    if (!params || !params->rgvarg || n >= params->cArgs) return nullptr;
    return &params->rgvarg[params->cArgs - 1 - n];
}

template <class Pmf> struct EventHandler;

template <class T, class R, class... A>
struct EventHandler<R (T::*)(A...)> {
    static_assert(std::is_base_of_v<CCmdTarget, T>, "event handlers must be members of a CCmdTarget");
    static_assert(std::is_same_v<R, BOOL> || std::is_same_v<R, void>, "event handlers return BOOL or void");
    using Target = R (CCmdTarget::*)(A...);

    static constexpr bool Accepts(const char* codes, char code) {
        for (; *codes; ++codes)
            if (*codes == code) return true;
        return false;
    }
    static constexpr bool Matches(const char* vts) {
        const char* const codes[] = {EventArg<A>::codes..., nullptr};
        for (size_t i = 0; i < sizeof...(A); ++i)
            if (vts[i] == '\0' || !Accepts(codes[i], vts[i])) return false;
        return vts[sizeof...(A)] == '\0';
    }

    static HRESULT Invoke(CCmdTarget* pTarget, AFX_PMSG pfn, DISPPARAMS* pParams, BOOL* pHandled) {
        return Call(pTarget, reinterpret_cast<Target>(pfn), pParams, pHandled, std::index_sequence_for<A...>());
    }

    template <size_t... I>
    static HRESULT Call(CCmdTarget* pTarget, Target pfn, DISPPARAMS* pParams, BOOL* pHandled,
                        std::index_sequence<I...>) {
        const UINT count = pParams ? pParams->cArgs : 0;
        if (count < sizeof...(A)) return DISP_E_BADPARAMCOUNT;
        std::tuple<EventArg<A>...> args{EventArgAt(pParams, static_cast<UINT>(I))...};
        if constexpr (std::is_same_v<R, BOOL>) {
            *pHandled = (pTarget->*pfn)(std::get<I>(args).get()...);
        } else {
            (pTarget->*pfn)(std::get<I>(args).get()...);
            *pHandled = TRUE;
        }
        return S_OK;
    }
};

// Only a true argument has a definition: a parameter list that does not match stops the build.
template <bool Matches> struct EventParamsMatch;
template <> struct EventParamsMatch<true> { static constexpr int value = 0; };

template <class T, class R, class... A>
AFX_PMSG EventHandlerCast(R (T::*pfn)(A...)) {
    return reinterpret_cast<AFX_PMSG>(static_cast<R (CCmdTarget::*)(A...)>(pfn));
}

// The entry for (control, dispatch id) in pMap or its bases, derived first; NULL when none.
const AFX_EVENTSINKMAP_ENTRY* FindEventSinkEntry(const AFX_EVENTSINKMAP* pMap, UINT nCtrlID, DISPID dispid);

}  // namespace afx_detail

#define DECLARE_EVENTSINK_MAP()                                   \
protected:                                                        \
    static const AFX_EVENTSINKMAP* PASCAL GetThisEventSinkMap();  \
    const AFX_EVENTSINKMAP* GetEventSinkMap() const override;

#define BEGIN_EVENTSINK_MAP(theClass, baseClass)                                        \
    const AFX_EVENTSINKMAP* theClass::GetEventSinkMap() const { return GetThisEventSinkMap(); } \
    const AFX_EVENTSINKMAP* PASCAL theClass::GetThisEventSinkMap() {                    \
        typedef baseClass TheBaseClass;                                                 \
        static const AFX_EVENTSINKMAP_ENTRY afxEventEntries_[] = {

#define END_EVENTSINK_MAP()                                                             \
        {0, 0, nullptr, nullptr}};                                                      \
        static const AFX_EVENTSINKMAP afxEventMap_ = {&TheBaseClass::GetThisEventSinkMap, afxEventEntries_}; \
        return &afxEventMap_;                                                           \
    }

#define ON_EVENT(theClass, id, dispid, memberFxn, vtsParams)                                        \
    {(UINT)(id), (DISPID)(dispid),                                                                  \
     (static_cast<void>(::afx_detail::EventParamsMatch<                                             \
          ::afx_detail::EventHandler<decltype(&theClass::memberFxn)>::Matches(vtsParams)>::value),   \
      &::afx_detail::EventHandler<decltype(&theClass::memberFxn)>::Invoke),                         \
     ::afx_detail::EventHandlerCast(&theClass::memberFxn)},
