// Raw registry steps shared by the registry value classes. Each call opens and closes its key;
// nothing here keeps a handle between calls.
#pragma once

#include <windows.h>

#include <vector>

namespace regaccess {

// Reads root\key\name into data[size]. Only the bytes read are written, and only on success, so
// a shorter value overwrites just its own bytes and a failed read leaves data as it was. Data
// larger than size is a failure. The stored type is not checked. *read gets the byte count.
BOOL ReadFixed(HKEY root, LPCWSTR key, LPCWSTR name, void* data, DWORD size, DWORD* read = nullptr);

// Reads root\key\name whole, growing the buffer while the value grows between the size query and
// the read. Values larger than maxBytes are refused. FALSE leaves *out as it was.
BOOL ReadGrowing(HKEY root, LPCWSTR key, LPCWSTR name, DWORD maxBytes, std::vector<BYTE>* out);

// Creates or opens root\key for writing and sets name with the given type and bytes.
BOOL WriteValue(HKEY root, LPCWSTR key, LPCWSTR name, DWORD type, const void* data, DWORD size);

// Creates or opens root\key for writing values and deleting them. FALSE when that fails.
BOOL CreateForWrite(HKEY root, LPCWSTR key, HKEY* out);

// Deletes every value of an open key (sub-keys stay).
void DeleteAllValues(HKEY key);

// Takes bytes as UTF-16 text by their length (an odd last byte counts as a character with a zero
// high byte), ending at the first NUL; the text is cut to cchField - 1 characters and the rest of
// the field is zero-filled.
void TextFromBytes(const BYTE* data, DWORD bytes, WCHAR* field, size_t cchField);

// The decimal digits of i, the name of array item i.
void ItemName(int i, WCHAR (&name)[16]);

}  // namespace regaccess
