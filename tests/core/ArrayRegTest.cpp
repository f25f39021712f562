/*
 * Checks lists kept in the registry, one value per item with the index as its name, by comparing
 * them with raw registry data. The Save tests fill a list and read the values back byte for byte;
 * the Load tests write raw values first and look at the items that result. Each of these works
 * below the fixture's own scratch key. The two item tests stay in memory and cover refused
 * arguments and shifting indexes.
 */
#include "core/ArrayReg.h"

#include "tests/core/RegRaw.h"
#include "tests/support/Scratch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using rf::test::Bytes;
using rf::test::KeyExists;
using rf::test::RawValue;
using rf::test::ReadRaw;
using rf::test::ScratchRegKey;
using rf::test::ValueNames;
using rf::test::WriteRaw;

using Names = std::vector<std::wstring>;

class ArrayRegTest : public ::testing::Test {
protected:
    ScratchRegKey m_user;
    std::wstring Sub(const wchar_t* name) const { return m_user.Path() + L"\\" + name; }
};

// GetAt gives a bare pointer, so size must not exceed the list's item size. A missing item comes
// back as an empty vector, which fails the comparison without reading through null.
std::vector<BYTE> Item(const ArrayReg& list, int index, int size) {
    const BYTE* p = list.GetAt(index);
    return p ? std::vector<BYTE>(p, p + size) : std::vector<BYTE>{};
}

TEST_F(ArrayRegTest, SaveWritesOneBinaryValuePerItemAndDropsEverythingElse) {
    const std::wstring key = Sub(L"List");
    // Neither the name nor the type fits what Save writes for three items, so this value shows
    // that Save removes leftovers and does not just overwrite "0" to "2".
    WriteRaw(HKEY_CURRENT_USER, key, L"7", REG_SZ, L"old", 8);
    WriteRaw(HKEY_CURRENT_USER, key + L"\\Child", L"keep", REG_SZ, L"x", 4);

    ArrayReg list(HKEY_CURRENT_USER, key.c_str(), L"", 3);
    const BYTE a[3] = {1, 2, 3}, b[3] = {4, 5, 6}, c[3] = {7, 8, 9};
    ASSERT_EQ(0, list.Add(a, 3));
    ASSERT_EQ(1, list.Add(b, 3));
    ASSERT_EQ(2, list.Add(c, 3));
    ASSERT_TRUE(list.Save());
    EXPECT_EQ((Names{L"0", L"1", L"2"}), ValueNames(HKEY_CURRENT_USER, key));
    const RawValue second = ReadRaw(HKEY_CURRENT_USER, key, L"1");
    EXPECT_EQ(static_cast<DWORD>(REG_BINARY), second.type);
    EXPECT_EQ(Bytes({4, 5, 6}), second.bytes);

    // The items move up, so {4, 5, 6} is now saved as "0" and the former "2" has to disappear.
    list.RemoveAt(0);
    ASSERT_TRUE(list.Save());
    EXPECT_EQ((Names{L"0", L"1"}), ValueNames(HKEY_CURRENT_USER, key)) << "a shorter list leaves no old item";
    EXPECT_EQ(Bytes({4, 5, 6}), ReadRaw(HKEY_CURRENT_USER, key, L"0").bytes);
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, key + L"\\Child")) << "sub-keys stay";
}

TEST_F(ArrayRegTest, LoadZeroFillsShortItemsAndStopsAtOneThatDoesNotFit) {
    const std::wstring key = Sub(L"List");
    WriteRaw(HKEY_CURRENT_USER, key, L"0", REG_BINARY, "\x11\x22\x33\x44", 4);
    WriteRaw(HKEY_CURRENT_USER, key, L"1", REG_BINARY, "\x55", 1);
    WriteRaw(HKEY_CURRENT_USER, key, L"2", REG_DWORD, "\x66\x77\x00\x00", 4);  // the type is not checked
    // Five bytes do not fit a four-byte item, and the load ends here. Value "4" would fit but is
    // not reached, so the count is 3.
    WriteRaw(HKEY_CURRENT_USER, key, L"3", REG_BINARY, "\x01\x02\x03\x04\x05", 5);
    WriteRaw(HKEY_CURRENT_USER, key, L"4", REG_BINARY, "\x09", 1);

    ArrayReg list(HKEY_CURRENT_USER, key.c_str(), L"", 4);
    ASSERT_TRUE(list.Load());
    ASSERT_EQ(3, list.GetCount());
    EXPECT_EQ(Bytes({0x11, 0x22, 0x33, 0x44}), Item(list, 0, 4));
    EXPECT_EQ(Bytes({0x55, 0, 0, 0}), Item(list, 1, 4));
    EXPECT_EQ(Bytes({0x66, 0x77, 0, 0}), Item(list, 2, 4));
    EXPECT_EQ(nullptr, list.GetAt(3));
}

TEST_F(ArrayRegTest, LoadFallsBackToTheAlternativeKeyOnly) {
    const std::wstring alternative = Sub(L"Alt");
    WriteRaw(HKEY_CURRENT_USER, alternative, L"0", REG_BINARY, "\xAB\xCD", 2);
    const BYTE kept[2] = {1, 1};

    // Neither key exists, so Load fails and must leave the item added beforehand in place.
    ArrayReg neither(HKEY_CURRENT_USER, Sub(L"Missing").c_str(), Sub(L"AlsoMissing").c_str(), 2);
    neither.Add(kept, 2);
    EXPECT_FALSE(neither.Load());
    EXPECT_EQ(1, neither.GetCount()) << "a failed load keeps the items";

    ArrayReg viaAlternative(HKEY_CURRENT_USER, Sub(L"Missing").c_str(), alternative.c_str(), 2);
    ASSERT_TRUE(viaAlternative.Load());
    EXPECT_EQ(Bytes({0xAB, 0xCD}), Item(viaAlternative, 0, 2));

    // Writing into the child creates the parent key too, which leaves "Empty" present but without
    // values of its own.
    WriteRaw(HKEY_CURRENT_USER, Sub(L"Empty") + L"\\Child", L"x", REG_BINARY, "\x01", 1);
    ArrayReg empty(HKEY_CURRENT_USER, Sub(L"Empty").c_str(), alternative.c_str(), 2);
    empty.Add(kept, 2);
    // The key exists, so the alternative is not consulted although it holds an item, and the one
    // added before is dropped.
    EXPECT_TRUE(empty.Load()) << "an existing key without values is an empty list";
    EXPECT_EQ(0, empty.GetCount());
}

TEST(ArrayRegItems, TakeOnlyWholeItemsAtValidPlaces) {
    // The item size is 2. Neither Load nor Save is called, so the key's contents have no influence
    // on the results.
    ArrayReg list(HKEY_CURRENT_USER, L"Software\\ReelforgeTest\\Unused", L"", 2);
    const BYTE a[2] = {1, 2}, b[2] = {3, 4}, c[2] = {5, 6};
    EXPECT_EQ(-1, list.Add(nullptr, 2));
    EXPECT_EQ(-1, list.Add(a, 3));
    ASSERT_EQ(0, list.Add(a, 2));
    // Inserting at 0 moves the first item to index 1. The two refused inserts that follow must
    // leave this order alone.
    list.InsertAt(0, b, 2);
    list.InsertAt(5, c, 2);   // past the end: refused
    list.InsertAt(1, c, 1);   // wrong size: refused
    ASSERT_EQ(2, list.GetCount());
    EXPECT_EQ(Bytes({3, 4}), Item(list, 0, 2));
    EXPECT_EQ(Bytes({1, 2}), Item(list, 1, 2));

    EXPECT_FALSE(list.SetAt(2, c, 2));
    EXPECT_FALSE(list.SetAt(0, c, 1));
    EXPECT_FALSE(list.SetAt(0, nullptr, 2));
    EXPECT_TRUE(list.SetAt(1, c, 2));
    EXPECT_EQ(Bytes({5, 6}), Item(list, 1, 2));
    EXPECT_EQ(nullptr, list.GetAt(-1));

    // An index past the end is ignored and the count stays at 2.
    list.RemoveAt(7);
    EXPECT_EQ(2, list.GetCount());
    list.RemoveAll();
    EXPECT_EQ(0, list.GetCount());
}

// The starting text tells a GetAt that wrote nothing from one that gave an empty string, as it
// does for an index past the end. The call must also return the pointer it was given.
std::wstring At(const ArrayStringReg& list, int index) {
    CString out(L"<untouched>");
    EXPECT_EQ(&out, list.GetAt(&out, index));
    return out.GetString();
}

// Pads the UTF-16 text with zeros up to the given size: "ab" at 260 is 4 bytes of text and 256
// zeros. A smaller size would cut the text.
std::vector<BYTE> Text(const std::wstring& text, size_t bytes) {
    std::vector<BYTE> out = rf::test::Utf16Bytes(text);
    out.resize(bytes, 0);
    return out;
}

TEST_F(ArrayRegTest, StringSaveWritesEachTextWholeWithZerosBehindIt) {
    const std::wstring key = Sub(L"Topics");
    WriteRaw(HKEY_CURRENT_USER, key + L"\\Child", L"keep", REG_SZ, L"x", 4);
    ArrayStringReg list(HKEY_CURRENT_USER, key.c_str(), 260);
    list.Add(std::wstring(300, L'L').c_str());  // saved first, so its tail would show in a later item
    list.Add(L"x");
    ASSERT_TRUE(list.Save());
    list.RemoveAll();

    // The lengths sit around the limits. 129 characters and the NUL are exactly 260 bytes; 200
    // need 402; 1100 are cut to 1023, which with the NUL make 2048 bytes.
    const std::wstring fits(129, L'f'), longer(200, L'g'), huge(1100, L'h');
    list.Add(L"ab");
    list.Add(fits.c_str());
    list.Add(longer.c_str());
    list.Add(huge.c_str());
    ASSERT_TRUE(list.Save());
    EXPECT_EQ((Names{L"0", L"1", L"2", L"3"}), ValueNames(HKEY_CURRENT_USER, key));
    struct Want { const wchar_t* name; std::vector<BYTE> bytes; };
    const Want wants[] = {
        {L"0", Text(L"ab", 260)},
        {L"1", Text(fits, 260)},
        {L"2", Text(longer, 402)},                 // more than 260 bytes: the text and its NUL
        {L"3", Text(huge.substr(0, 1023), 2048)},  // cut to the buffer
    };
    for (const Want& w : wants) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(w.name)));
        const RawValue raw = ReadRaw(HKEY_CURRENT_USER, key, w.name);
        EXPECT_EQ(static_cast<DWORD>(REG_SZ), raw.type);
        EXPECT_EQ(w.bytes, raw.bytes);
    }

    // Each call removes the current first item, so the cut text is what remains, and it is saved
    // under "0".
    list.RemoveAt(0);
    list.RemoveAt(0);
    list.RemoveAt(0);
    ASSERT_TRUE(list.Save());
    EXPECT_EQ((Names{L"0"}), ValueNames(HKEY_CURRENT_USER, key));
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, key + L"\\Child"));
}

TEST_F(ArrayRegTest, StringLoadTakesEveryValueOfAnySizeByItsLength) {
    const std::wstring key = Sub(L"Topics");
    // 1499 characters and a NUL make 3000 bytes, more than both the item size of 260 and the 2048
    // bytes that Save writes at most.
    const std::wstring big(1499, L'b');
    const std::vector<BYTE> bigBytes = Text(big, 3000);
    std::vector<BYTE> odd = rf::test::Utf16Bytes(L"od");
    // Leaves half a character at the end. The missing high byte counts as zero, so the five bytes
    // read as "odd".
    odd.push_back('d');
    WriteRaw(HKEY_CURRENT_USER, key, L"0", REG_SZ, bigBytes.data(), 3000);
    WriteRaw(HKEY_CURRENT_USER, key, L"1", REG_BINARY, "n\0o\0", 4);  // no NUL, type not checked
    WriteRaw(HKEY_CURRENT_USER, key, L"2", REG_SZ, odd.data(), 5);
    // The text ends at the first NUL, so "b" is lost. The empty value after it still counts as an
    // item.
    WriteRaw(HKEY_CURRENT_USER, key, L"3", REG_SZ, L"a\0b", 6);
    WriteRaw(HKEY_CURRENT_USER, key, L"4", REG_SZ, "", 0);

    ArrayStringReg list(HKEY_CURRENT_USER, key.c_str(), 260);
    ASSERT_TRUE(list.Load());
    ASSERT_EQ(5, list.GetCount());
    EXPECT_EQ(big, At(list, 0));
    EXPECT_EQ(L"no", At(list, 1));
    EXPECT_EQ(L"odd", At(list, 2));
    EXPECT_EQ(L"a", At(list, 3));
    EXPECT_EQ(L"", At(list, 4));

    ArrayStringReg missing(HKEY_CURRENT_USER, Sub(L"Missing").c_str(), 260);
    missing.Add(L"kept");
    EXPECT_FALSE(missing.Load());
    EXPECT_EQ(1, missing.GetCount());
}

TEST(ArrayStringRegItems, RefuseNullTextsWrongSizesAndBadIndexes) {
    ArrayStringReg list(HKEY_CURRENT_USER, L"Software\\ReelforgeTest\\Unused", 1024);
    EXPECT_EQ(-1, list.Add(nullptr));
    ASSERT_EQ(0, list.Add(L"a"));
    // The size passed has to equal the one given to the constructor, 1024 here, even though the
    // text is short.
    EXPECT_FALSE(list.SetAt(0, L"b", 260));
    EXPECT_FALSE(list.SetAt(1, L"b", 1024));
    EXPECT_FALSE(list.SetAt(0, nullptr, 1024));
    EXPECT_TRUE(list.SetAt(0, L"b", 1024));
    // The wrong size and the null text are refused, so only the third insert takes effect and
    // moves "b" to index 1.
    list.InsertAt(0, L"c", 260);
    list.InsertAt(0, nullptr, 1024);
    list.InsertAt(0, L"c", 1024);
    ASSERT_EQ(2, list.GetCount());
    EXPECT_EQ(L"c", At(list, 0));
    EXPECT_EQ(L"b", At(list, 1));
    EXPECT_EQ(L"", At(list, 2));
}

}  // namespace
