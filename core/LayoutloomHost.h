// The menu designer's host DLL ("LayoutloomHost.dll"), as the menu page and the stand-in both see
// it: the result record, the file callback, the five-slot host object and the two exports.
#pragma once

#include <windows.h>

#include <cstddef>

// Filled by the designer during DoModal; zero-filled by the caller before.
struct LayoutloomResult {
    WCHAR path[MAX_PATH];    // folder of the template the designer saved
    INT32 templateIndex;
    INT32 layoutIndex;
    INT32 reserved;
    INT32 saved;             // non-zero when files were saved
    INT32 messageId;         // kLayoutloomModify, kLayoutloomCancel or kLayoutloomModifyAll
};
static_assert(sizeof(LayoutloomResult) == 540, "LayoutloomResult");
static_assert(offsetof(LayoutloomResult, templateIndex) == 520 && offsetof(LayoutloomResult, saved) == 532 &&
                  offsetof(LayoutloomResult, messageId) == 536,
              "LayoutloomResult layout");

// The designer's answers, as the interop file names them.
constexpr INT32 kLayoutloomModify = 10528;
constexpr INT32 kLayoutloomCancel = 10529;
constexpr INT32 kLayoutloomId = 10530;
constexpr INT32 kLayoutloomModifyAll = 10531;

// Called once per file the designer saves; context is what SetFileCallback was given.
using LayoutloomFileCallback = BOOL(CALLBACK*)(LPCWSTR filePath, void* context);

struct ILayoutloomHost {
    virtual void STDMETHODCALLTYPE Reserved0() = 0;
    // Blocks until the designer closes; 1 when the user saved.
    virtual int STDMETHODCALLTYPE DoModal(HWND owner, HWND dimmer, LPCWSTR interopPath, LayoutloomResult* result) = 0;
    virtual void STDMETHODCALLTYPE Reserved2() = 0;
    virtual void STDMETHODCALLTYPE SetNewMenu(int newMenu) = 0;
    virtual void STDMETHODCALLTYPE SetFileCallback(LayoutloomFileCallback callback, void* context) = 0;
};

// runtimeFolder: the folder of the DLL, with its trailing backslash.
using GetLayoutloomHostFn = ILayoutloomHost*(WINAPI*)(LPCWSTR runtimeFolder);
using ReleaseLayoutloomHostFn = void(WINAPI*)(ILayoutloomHost* host);

inline constexpr wchar_t kLayoutloomInteropName[] = L"Layoutloom.ini";
inline constexpr wchar_t kLayoutloomRuntimeFolder[] = L"Layoutloom\\Runtime\\";
inline constexpr wchar_t kLayoutloomHostDll[] = L"LayoutloomHost.dll";
// The interop file's first lines, as the module writes them and the designer requires them.
inline constexpr wchar_t kLayoutloomHeader[] =
    L"[HEADER]\nInterOpVersion=1.0\nCaller=PLOTDECK\nCallerClass=PLOTDECK\n\n[InterOp]\n";
