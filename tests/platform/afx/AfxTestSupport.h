// Helpers shared by the afx tests.
#pragma once

#include <afx.h>

#include <gtest/gtest.h>

#include <string>

// True when f throws a layer exception of class E (the exception is freed either way).
template <class F>
bool ThrowsAfx(const CRuntimeClass* kind, F&& f) {
    try {
        f();
    } catch (CException* e) {
        const bool matches = e->IsKindOf(kind) != FALSE;
        e->Delete();
        return matches;
    }
    return false;
}

inline std::wstring W(const CString& s) { return std::wstring(s.GetString(), static_cast<size_t>(s.GetLength())); }

// String-table ids of AfxTest.rc.
#define IDS_AFXTEST_HELLO 100
#define IDS_AFXTEST_FORMAT 101
#define IDS_AFXTEST_MISSING 102
