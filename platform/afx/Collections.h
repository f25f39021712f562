// The named collections: thin instances of the CArray, CList and CMap templates.
#pragma once

#include "Array.h"
#include "List.h"
#include "Map.h"

// Elements are untyped pointers, so whoever stores them must know their real type when taking them
// out.
class CPtrArray : public CArray<void*, void*> {
    DECLARE_DYNAMIC(CPtrArray)
};

class CObArray : public CArray<CObject*, CObject*> {
    DECLARE_DYNAMIC(CObArray)
};

// Strings are kept as CString but passed in as LPCWSTR, so a caller needs no CString to add one.
class CStringArray : public CArray<CString, LPCWSTR> {
    DECLARE_DYNAMIC(CStringArray)
};

class CByteArray : public CArray<BYTE, BYTE> {
    DECLARE_DYNAMIC(CByteArray)
};

class CDWordArray : public CArray<DWORD, DWORD> {
    DECLARE_DYNAMIC(CDWordArray)
};

class CUIntArray : public CArray<UINT, UINT> {
    DECLARE_DYNAMIC(CUIntArray)
};

// Inheriting the constructors keeps CList's own constructor arguments usable through this class.
class CPtrList : public CList<void*, void*> {
    DECLARE_DYNAMIC(CPtrList)
public:
    using CList::CList;
};

class CObList : public CList<CObject*, CObject*> {
    DECLARE_DYNAMIC(CObList)
public:
    using CList::CList;
};

class CStringList : public CList<CString, LPCWSTR> {
    DECLARE_DYNAMIC(CStringList)
public:
    using CList::CList;
};

class CMapStringToPtr : public CMap<CString, LPCWSTR, void*, void*> {
    DECLARE_DYNAMIC(CMapStringToPtr)
public:
    using CMap::CMap;
};

// Key and value are both held as CString and passed as LPCWSTR.
class CMapStringToString : public CMap<CString, LPCWSTR, CString, LPCWSTR> {
    DECLARE_DYNAMIC(CMapStringToString)
public:
    using CMap::CMap;
};

class CMapStringToOb : public CMap<CString, LPCWSTR, CObject*, CObject*> {
    DECLARE_DYNAMIC(CMapStringToOb)
public:
    using CMap::CMap;
};

// Keys are pointer values: two equal strings at different addresses are two keys.
class CMapPtrToPtr : public CMap<void*, void*, void*, void*> {
    DECLARE_DYNAMIC(CMapPtrToPtr)
public:
    using CMap::CMap;
};
