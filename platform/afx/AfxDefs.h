// Basic definitions shared by every afx header: the diagnostic macros, POSITION and the throw
// helpers that the string and collection classes need before the exception classes exist.
#pragma once

#include <windows.h>
#include <oleauto.h>
#include <cstddef>
#include <cstdarg>

#ifndef AFXAPI
#define AFXAPI __stdcall
#endif

// Marks message handlers in class declarations; carries no meaning for the compiler.
#define afx_msg

// An opaque iteration cursor of the lists and maps; NULL means "no more elements".
struct AfxPositionTag {};
typedef AfxPositionTag* POSITION;

#define BEFORE_START_POSITION ((POSITION)-1L)

// TRACE and ASSERT only act in debug builds; VERIFY always evaluates its argument.
// AfxTrace (the formatting form, CString arguments allowed) lives in AfxString.h.
#ifdef _DEBUG
void AFXAPI AfxAssertFailedLine(LPCSTR file, int line);
#define TRACE(...) AfxTrace(__VA_ARGS__)
#define ASSERT(f) ((f) ? (void)0 : AfxAssertFailedLine(__FILE__, __LINE__))
#define VERIFY(f) ASSERT(f)
#else
#define TRACE(...) ((void)0)
#define ASSERT(f) ((void)0)
#define VERIFY(f) ((void)(f))
#endif

// Thrown as heap pointers (catch CException* and call Delete).
[[noreturn]] void AFXAPI AfxThrowInvalidArgException();
[[noreturn]] void AFXAPI AfxThrowMemoryException();
[[noreturn]] void AFXAPI AfxThrowResourceException();
[[noreturn]] void AFXAPI AfxThrowFileException(int cause, LONG osError = -1, LPCWSTR fileName = NULL);
