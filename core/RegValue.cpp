#include "core/RegValue.h"

#include "core/RegAccess.h"
#include "platform/base/Result.h"

namespace regvalue {

BOOL LoadNumber(HKEY root, LPCWSTR key, LPCWSTR name, void* value, DWORD size) {
    if (regaccess::ReadFixed(root, key, name, value, size))
        return TRUE;
    // A user value that is missing (or too large) is looked for under the machine, whatever the
    // object's own root; HKEY_LOCAL_MACHINE objects simply read there twice.
    return regaccess::ReadFixed(HKEY_LOCAL_MACHINE, key, name, value, size);
}

BOOL SaveNumber(HKEY root, LPCWSTR key, LPCWSTR name, DWORD type, const void* value, DWORD size) {
    return regaccess::WriteValue(root, key, name, type, value, size);
}

void CopyPlace(LPCWSTR key, LPCWSTR name, WCHAR (&keyField)[512], WCHAR (&nameField)[128]) {
    rf::CopyBounded(keyField, 512, key);
    rf::CopyBounded(nameField, 128, name);
}

}  // namespace regvalue

BOOL BoolReg::Get() {
    if (IsAutoSave())
        Load();
    return Number::Get();
}
