// The registry value classes: whatever another program stored under a value the module reads,
// in any type and length, read by every class (texts, protected texts, numbers, lists).
#include "tests/fuzz/Fuzz.h"

#include "core/ArrayReg.h"
#include "core/RegValue.h"
#include "core/StringReg.h"

#include <string>

namespace rf::fuzz {
namespace {

// Puts registry values taken from the fuzz input in front of the registry classes and lets each
// class load them. Run writes the same records under the session's key and under its List subkey,
// then opens the first key's values by number and reads the second key as a list. Seeds works the
// other way round: it stores values through the classes in a separate Seeds subkey, copies the raw
// bytes back into records and deletes the subkey. Apart from the length check on StringRegEx, the
// loaded values are not judged, so what counts is that every read ends without a fault.
std::wstring ListKey(const Session& session) { return session.regKey + L"\\List"; }

// Records of what the classes write themselves: a text field, protected texts of several
// lengths, numbers, list items.
std::vector<Bytes> Seeds(const Session& session) {
    const std::wstring key = session.regKey + L"\\Seeds";
    StringReg text(HKEY_CURRENT_USER, key.c_str(), L"Text", TRUE, FALSE);
    text.Set(L"C:\\Work\\Folder");
    std::vector<Bytes> seeds;
    // Copies a value as stored, with its type; RRF_NOEXPAND keeps environment references in the
    // text unexpanded. A missing value, or one over 8192 bytes, makes the call fail and leaves the
    // output empty.
    auto raw = [&](const wchar_t* name, Bytes* out) {
        BYTE data[8192];
        DWORD size = sizeof(data), type = 0;
        if (::RegGetValueW(HKEY_CURRENT_USER, key.c_str(), name, RRF_RT_ANY | RRF_NOEXPAND, &type, data, &size) ==
            ERROR_SUCCESS)
            PackRegRecord(out, type, data, size);
    };
    Bytes one;
    raw(L"Text", &one);
    seeds.push_back(one);
    // All three texts go to the same value, so each blob must be read back before the next round
    // overwrites it. The 1023-character text is exactly as long as Run lets a StringRegEx be.
    for (const std::wstring& secret : {std::wstring(L"s3cret"), std::wstring(1023, L'p'), std::wstring(L"x")}) {
        StringRegEx protectedText(HKEY_CURRENT_USER, key.c_str(), L"Secret", FALSE);
        protectedText.Set(secret.c_str());
        protectedText.Save();
        Bytes blob;
        raw(L"Secret", &blob);
        seeds.push_back(blob);
    }
    Bytes numbers;
    const int i = -5;
    const double d = 1.5;
    const LONGLONG ll = 0x123456789ABCDEFll;
    const DWORD dw = 0xFFFFFFFF;
    PackRegRecord(&numbers, REG_BINARY, &i, sizeof(i));
    PackRegRecord(&numbers, REG_BINARY, &d, sizeof(d));
    PackRegRecord(&numbers, REG_BINARY, &ll, sizeof(ll));
    PackRegRecord(&numbers, REG_DWORD, &dw, sizeof(dw));
    seeds.push_back(numbers);
    Bytes items;
    // The length is in bytes and counts the terminating null: "first" gives (5 + 1) * 2 = 12, and
    // the empty item still gives 2.
    for (const wchar_t* item : {L"first", L"second", L""}) PackRegRecord(&items, REG_SZ, item, (wcslen(item) + 1) * 2);
    seeds.push_back(items);
    ::RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
    ::RegDeleteKeyW(HKEY_CURRENT_USER, key.c_str());
    return seeds;
}

void Run(const Session& session, const Bytes& input) {
    const std::vector<RegRecord> records = UnpackRegRecords(input, 0, 64);
    WriteRegRecords(HKEY_CURRENT_USER, session.regKey, records);
    WriteRegRecords(HKEY_CURRENT_USER, ListKey(session), records);
    const wchar_t* key = session.regKey.c_str();
    // Each class reads each of the first values: every type and length meets every reader.
    for (size_t v = 0; v < records.size() && v < 8; ++v) {
        const std::wstring name = std::to_wstring(v);
        StringReg text(HKEY_CURRENT_USER, key, name.c_str(), FALSE, FALSE);
        text.Load();
        StringRegEx secret(HKEY_CURRENT_USER, key, name.c_str(), FALSE);
        secret.Load();
        // 1023 itself passes; only a longer text is a finding, whatever length the stored value
        // claims.
        if (secret.GetLength() > 1023) throw Violation("StringRegEx holds more than its field");
        BoolReg flag(HKEY_CURRENT_USER, key, name.c_str(), FALSE);
        flag.Load();
        IntReg number(HKEY_CURRENT_USER, key, name.c_str(), FALSE);
        number.Load();
        DwordReg dword(HKEY_CURRENT_USER, key, name.c_str(), FALSE);
        dword.Load();
        DwordReg2 dword2(HKEY_CURRENT_USER, key, name.c_str(), FALSE);
        dword2.Load();
        DoubleReg real(HKEY_CURRENT_USER, key, name.c_str(), FALSE);
        real.Load();
        LongLongReg wide(HKEY_CURRENT_USER, key, name.c_str(), FALSE);
        wide.Load();
    }
    const std::wstring list = ListKey(session);
    // The stored lengths take no account of the item size: the 12-byte record of "first" is longer
    // than an item of 4 and shorter than one of 76.
    for (int itemSize : {4, 76, 2048}) {
        ArrayReg items(HKEY_CURRENT_USER, list.c_str(), L"", itemSize);
        items.Load();
        for (int i = 0; i < items.GetCount(); ++i) items.GetAt(i);
    }
    ArrayStringReg texts(HKEY_CURRENT_USER, list.c_str(), 128);
    texts.Load();
    CString item;
    for (int i = 0; i < texts.GetCount(); ++i) texts.GetAt(&item, i);
}

// Nothing is set up or torn down, because Run writes the keys anew for each input.
const Registration kTarget({"registry", "the registry value classes (StringReg, StringRegEx, numbers, ArrayReg)",
                            64 * 1024, 300, nullptr, Seeds, Run, nullptr});

}  // namespace
}  // namespace rf::fuzz
