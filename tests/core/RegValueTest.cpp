/*
 * Checks the typed registry values against the raw bytes they leave behind. Each test works on a
 * scratch key, present under both the user and the machine root, and uses ReadRaw and WriteRaw as
 * an independent second view, so an error made alike in saving and loading cannot hide. The last
 * constructor argument switches auto-save, which decides whether Set writes at once and, for
 * BoolReg, whether Get reads again.
 */
#include "core/RegValue.h"

#include "tests/core/RegRaw.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using rf::test::Bytes;
using rf::test::RawValue;
using rf::test::ReadRaw;
using rf::test::WriteRaw;

using NumberRegTest = rf::test::ScratchKeysTest;

// Saves a value, compares the stored type and bytes, then loads it through a second object. The
// first object already holds the value, so reading back through it would prove nothing.
template <class Reg, class T>
void ExpectStored(const wchar_t* key, T value, DWORD type, const std::vector<BYTE>& want) {
    // Auto-save is off, so it is Save that has to do the writing.
    Reg reg(HKEY_CURRENT_USER, key, L"Value", FALSE);
    reg.Set(&value);
    ASSERT_TRUE(reg.Save());
    const RawValue raw = ReadRaw(HKEY_CURRENT_USER, key, L"Value");
    ASSERT_TRUE(raw.present);
    EXPECT_EQ(type, raw.type);
    EXPECT_EQ(want, raw.bytes);

    T sentinel;
    // A pattern unlike any value used here, so a Load that reports success without filling all the
    // bytes is noticed.
    memset(&sentinel, 0xA5, sizeof(sentinel));
    Reg again(HKEY_CURRENT_USER, key, L"Value", FALSE);
    again.Set(&sentinel);
    ASSERT_TRUE(again.Load());
    EXPECT_EQ(value, again.Get());
}

TEST_F(NumberRegTest, EachClassStoresItsTypeAndBytesAndReadsThemBack) {
    {
        SCOPED_TRACE("BoolReg");
        ExpectStored<BoolReg>(Key(), BOOL{TRUE}, REG_BINARY, Bytes({1, 0, 0, 0}));
    }
    {
        SCOPED_TRACE("IntReg");
        // -2 is 0xFFFFFFFE in 32 bits, stored low byte first.
        ExpectStored<IntReg>(Key(), -2, REG_BINARY, Bytes({0xFE, 0xFF, 0xFF, 0xFF}));
    }
    {
        SCOPED_TRACE("DwordReg");
        ExpectStored<DwordReg>(Key(), DWORD{0x12345678}, REG_DWORD, Bytes({0x78, 0x56, 0x34, 0x12}));
    }
    {
        SCOPED_TRACE("DwordReg2");
        ExpectStored<DwordReg2>(Key(), DWORD{7}, REG_DWORD, Bytes({7, 0, 0, 0}));
    }
    {
        SCOPED_TRACE("DoubleReg");
        // 1.5 is 0x3FF8000000000000 as a double, so only the last two stored bytes are not zero.
        ExpectStored<DoubleReg>(Key(), 1.5, REG_BINARY, Bytes({0, 0, 0, 0, 0, 0, 0xF8, 0x3F}));
    }
    {
        SCOPED_TRACE("LongLongReg");
        ExpectStored<LongLongReg>(Key(), LONGLONG{-3}, REG_BINARY,
                                  Bytes({0xFD, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    }
}

TEST(NumberRegDefaults, StartAtZeroExceptDwordReg2) {
    EXPECT_EQ(FALSE, BoolReg().Get());
    EXPECT_EQ(0, IntReg().Get());
    EXPECT_EQ(0u, DwordReg().Get());
    // All bits set instead of zero; in storage type and byte order it behaves like DwordReg.
    EXPECT_EQ(0xFFFFFFFFu, DwordReg2().Get());
    EXPECT_EQ(0.0, DoubleReg().Get());
    EXPECT_EQ(0, LongLongReg().Get());
    // Giving a place does not load anything, so the starting value still shows.
    EXPECT_EQ(0xFFFFFFFFu, DwordReg2(HKEY_CURRENT_USER, L"Software", L"x", FALSE).Get());
}

TEST_F(NumberRegTest, TakesAnyTypeThatFitsAndOnlyTheBytesStored) {
    const DWORD one = 1;
    WriteRaw(HKEY_CURRENT_USER, Key(), L"Dword", REG_DWORD, &one, sizeof(one));
    // BoolReg saves as REG_BINARY yet accepts a REG_DWORD, since the size fits.
    BoolReg fromDword(HKEY_CURRENT_USER, Key(), L"Dword", FALSE);
    ASSERT_TRUE(fromDword.Load());
    EXPECT_EQ(TRUE, fromDword.Get());

    const BYTE low = 0x01;
    WriteRaw(HKEY_CURRENT_USER, Key(), L"OneByte", REG_BINARY, &low, 1);
    BoolReg partial(HKEY_CURRENT_USER, Key(), L"OneByte", FALSE);
    // The low byte is zero and the others are not, so it shows which bytes Load replaces: the
    // single stored 01 turns 0x12345600 into 0x12345601.
    const BOOL before = 0x12345600;
    partial.Set(&before);
    ASSERT_TRUE(partial.Load());
    EXPECT_EQ(0x12345601, partial.Get());

    // Eight bytes cannot go into a four-byte int, so Load has to refuse rather than cut.
    const LONGLONG wide = 5;
    WriteRaw(HKEY_CURRENT_USER, Key(), L"TooLarge", REG_BINARY, &wide, sizeof(wide));
    IntReg tooLarge(HKEY_CURRENT_USER, Key(), L"TooLarge", FALSE);
    const int keep = 77;
    tooLarge.Set(&keep);
    EXPECT_FALSE(tooLarge.Load());
    EXPECT_EQ(77, tooLarge.Get()) << "a failed load keeps the value";
}

TEST_F(NumberRegTest, MissingUserValueIsFoundUnderTheMachine) {
    const int machine = 42;
    WriteRaw(HKEY_LOCAL_MACHINE, Key(), L"Shared", REG_BINARY, &machine, sizeof(machine));
    IntReg reg(HKEY_CURRENT_USER, Key(), L"Shared", TRUE);
    ASSERT_TRUE(reg.Load());
    EXPECT_EQ(42, reg.Get());
    EXPECT_FALSE(ReadRaw(HKEY_CURRENT_USER, Key(), L"Shared").present) << "loading writes nothing";

    const int mine = 43;
    reg.Set(&mine);
    // No Save is called: with auto-save on, Set has already written, and only under the user root.
    EXPECT_EQ(Bytes({43, 0, 0, 0}), ReadRaw(HKEY_CURRENT_USER, Key(), L"Shared").bytes);
    EXPECT_EQ(Bytes({42, 0, 0, 0}), ReadRaw(HKEY_LOCAL_MACHINE, Key(), L"Shared").bytes);

    // A user value that does not fit gives way to the machine's.
    const LONGLONG wide = 9;
    // Replaces the 43 with eight bytes, so the user value exists but cannot be loaded into an int.
    WriteRaw(HKEY_CURRENT_USER, Key(), L"Shared", REG_BINARY, &wide, sizeof(wide));
    IntReg again(HKEY_CURRENT_USER, Key(), L"Shared", FALSE);
    ASSERT_TRUE(again.Load());
    EXPECT_EQ(42, again.Get());
}

TEST_F(NumberRegTest, DefaultAfterAFailedLoadIsWrittenOnlyWithAutoSave) {
    for (BOOL autoSave : {TRUE, FALSE}) {
        SCOPED_TRACE(autoSave ? "auto-save" : "no auto-save");
        // Each round has its own name; otherwise the second would find what the first one wrote.
        const wchar_t* name = autoSave ? L"Auto" : L"Manual";
        DwordReg reg(HKEY_CURRENT_USER, Key(), name, autoSave);
        // Neither root holds the value, so the fallback to the machine fails as well.
        ASSERT_FALSE(reg.Load());
        const DWORD def = 10;
        reg.Set(&def);
        EXPECT_EQ(10u, reg.Get());
        const RawValue raw = ReadRaw(HKEY_CURRENT_USER, Key(), name);
        EXPECT_EQ(autoSave != FALSE, raw.present);
        if (raw.present) {
            EXPECT_EQ(static_cast<DWORD>(REG_DWORD), raw.type);
            EXPECT_EQ(Bytes({10, 0, 0, 0}), raw.bytes);
        }
    }
}

TEST_F(NumberRegTest, OnlyBoolRegGetReadsAnewAndOnlyWithAutoSave) {
    // 2 rather than TRUE, so that a fresh read can be told from the old 1 and from a value
    // squeezed to 0 or 1.
    const int one = 1, two = 2;
    WriteRaw(HKEY_CURRENT_USER, Key(), L"V", REG_BINARY, &one, 4);
    // Not loaded below, unlike the other two, because its Get is expected to fetch the value by
    // itself.
    BoolReg liveBool(HKEY_CURRENT_USER, Key(), L"V", TRUE);
    BoolReg plainBool(HKEY_CURRENT_USER, Key(), L"V", FALSE);
    IntReg liveInt(HKEY_CURRENT_USER, Key(), L"V", TRUE);
    ASSERT_TRUE(plainBool.Load());
    ASSERT_TRUE(liveInt.Load());
    // Changes the value behind the objects' backs; those that keep a loaded copy go on giving 1.
    WriteRaw(HKEY_CURRENT_USER, Key(), L"V", REG_BINARY, &two, 4);
    EXPECT_EQ(2, liveBool.Get());
    EXPECT_EQ(1, plainBool.Get());
    EXPECT_EQ(1, liveInt.Get());
}

TEST_F(NumberRegTest, CopyAssignmentTakesThePlaceFlagsAndValue) {
    BoolReg target;  // HKEY_LOCAL_MACHINE, no key, no auto-save
    BoolReg source(HKEY_CURRENT_USER, Key(), L"Copied", TRUE);
    const BOOL yes = TRUE;
    source.Set(&yes);
    target = source;
    EXPECT_EQ(TRUE, target.Get());
    const BOOL no = FALSE;
    target.Set(&no);  // auto-save came along: written at once, under the user key
    EXPECT_EQ(Bytes({0, 0, 0, 0}), ReadRaw(HKEY_CURRENT_USER, Key(), L"Copied").bytes);
    // The target began under the machine root, so a write there would mean the assignment left the
    // old root in place.
    EXPECT_FALSE(ReadRaw(HKEY_LOCAL_MACHINE, Key(), L"Copied").present);
}

}  // namespace
