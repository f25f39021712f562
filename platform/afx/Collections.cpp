/*
 * Registers the run-time class of each named collection, with CObject rather than the template as
 * its base, and defines the layer's string hash.
 */
#include "Collections.h"

IMPLEMENT_DYNAMIC(CPtrArray, CObject)
IMPLEMENT_DYNAMIC(CObArray, CObject)
IMPLEMENT_DYNAMIC(CStringArray, CObject)
IMPLEMENT_DYNAMIC(CByteArray, CObject)
IMPLEMENT_DYNAMIC(CDWordArray, CObject)
IMPLEMENT_DYNAMIC(CUIntArray, CObject)
IMPLEMENT_DYNAMIC(CPtrList, CObject)
IMPLEMENT_DYNAMIC(CObList, CObject)
IMPLEMENT_DYNAMIC(CStringList, CObject)
IMPLEMENT_DYNAMIC(CMapStringToPtr, CObject)
IMPLEMENT_DYNAMIC(CMapStringToString, CObject)
IMPLEMENT_DYNAMIC(CMapStringToOb, CObject)
IMPLEMENT_DYNAMIC(CMapPtrToPtr, CObject)

// FNV-1a over the UTF-16 units.
UINT AFXAPI AfxHashString(LPCWSTR key) noexcept {
    UINT hash = 2166136261u;
    // A null key hashes like an empty string: both return 2166136261, the starting value
    // untouched.
    if (key) {
        for (; *key; ++key) {
            hash ^= static_cast<UINT>(*key);
            hash *= 16777619u;
        }
    }
    return hash;
}
