// The binary contract of the recorded-TV converter library "Sundrydlg.dll": its two exports and
// the converter object. Shared by the module (core/RecordedTvConverter.h) and the library's
// stand-in (host/sundrydlg), so it needs nothing but the system headers.
//
// The converter object is a pointer to a table of operations laid out as a Microsoft-built C++
// class lays out its virtual table: one deleting destructor at position 0, then the operations.
// Each entry is called as fn(object, ...). A "string object" is one pointer-sized field holding a
// BSTR, so a text can cross between the module and the library whatever heap each one uses: the
// writer allocates it with SysAllocString and the reader frees it with SysFreeString.
#pragma once

#include <windows.h>
#include <oleauto.h>

// The library's file name, looked for in the folder of the module's own file only.
inline constexpr wchar_t kConverterLibraryName[] = L"Sundrydlg.dll";

struct WtvConverterString {
    BSTR text;
};

struct WtvConverterObject;
struct WtvConverterTable {
    void (*Destroy)(WtvConverterObject*);                                                    // 0: not called here
    int (*Convert)(WtvConverterObject*, const WtvConverterString* path, int reserved);        // 1: 1 = converted
    WtvConverterString* (*GetOutputPath)(WtvConverterObject*, WtvConverterString* out, UINT index);  // 2
    UINT (*GetOutputCount)(WtvConverterObject*);                                              // 3
};
struct WtvConverterObject {
    const WtvConverterTable* table;
};

// "CreateWTVConverterExport" (0, the shared layout manager, the skin folder in a 260-character
// buffer) and "ReleaseWTVConverterExport" (the object).
using CreateWTVConverterFn = WtvConverterObject* (*)(int reserved, void* layout, LPCWSTR skinFolder);
using ReleaseWTVConverterFn = void (*)(WtvConverterObject* converter);

