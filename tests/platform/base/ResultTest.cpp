/*
 * Checks two bounded wide-string copies, one taking a terminated string and one a character count,
 * and the conversion of the thread's last error to an HRESULT. The copies return true when text
 * was cut. The table tests fill a buffer of one element more than kCapacity with '#', so a write
 * past the limit shows.
 */
#include "platform/base/Result.h"

#include <gtest/gtest.h>

#include <cwchar>

namespace {

constexpr size_t kCapacity = 8;   // 7 characters and the terminator

struct CopyCase {
    const char* what;
    const wchar_t* src;
    size_t capacity;
    const wchar_t* want;
    bool cut;
};
// A capacity of 8 holds 7 characters, so abcdefg fits while abcdefgh loses its h and reports a
// cut. With a capacity of 1 even a single character is dropped.
const CopyCase kCopyCases[] = {
    {"fits", L"abc", kCapacity, L"abc", false},
    {"fills exactly", L"abcdefg", kCapacity, L"abcdefg", false},
    {"one over is cut", L"abcdefgh", kCapacity, L"abcdefg", true},
    {"far over is cut", L"abcdefghijklmnopqrstuvwxyz", kCapacity, L"abcdefg", true},
    {"empty", L"", kCapacity, L"", false},
    {"null source copies as empty", nullptr, kCapacity, L"", false},
    {"room for the terminator only", L"a", 1, L"", true},
};

TEST(CopyBounded, CutsLongInputAndSaysSo) {
    for (const CopyCase& c : kCopyCases) {
        SCOPED_TRACE(c.what);
        wchar_t buf[kCapacity + 1];
        wmemset(buf, L'#', kCapacity + 1);   // canary one past the largest capacity
        EXPECT_EQ(c.cut, rf::CopyBounded(buf, c.capacity, c.src));
        EXPECT_STREQ(c.want, buf);
        // In the row with capacity 1 this looks at buf[1], right behind the terminator.
        EXPECT_EQ(L'#', buf[c.capacity]) << "wrote past the limit";
        EXPECT_EQ(L'#', buf[kCapacity]);
    }
}

TEST(CopyBounded, NoBufferIsACut) {
    wchar_t buf[2] = {L'#', L'#'};
    // Zero capacity has no room even for a terminator, so buf must stay as it was.
    EXPECT_TRUE(rf::CopyBounded(buf, 0, L"abc"));
    EXPECT_EQ(L'#', buf[0]) << "a zero capacity wrote";
    EXPECT_TRUE(rf::CopyBounded(nullptr, kCapacity, L"abc"));
}

struct CopyNCase {
    const char* what;
    const wchar_t* src;
    size_t count;
    const wchar_t* want;
    bool cut;
};
const CopyNCase kCopyNCases[] = {
    {"part of a longer text", L"abcdef", 3, L"abc", false},
    {"no terminator needed in the source", L"abcdefg", 7, L"abcdefg", false},
    {"one over is cut", L"abcdefgh", 8, L"abcdefg", true},
    {"embedded NUL is copied as it stands", L"ab\0cd", 5, L"ab", false},
    {"nothing", L"abc", 0, L"", false},
};

TEST(CopyBoundedN, CopiesCountCharactersBounded) {
    for (const CopyNCase& c : kCopyNCases) {
        SCOPED_TRACE(c.what);
        wchar_t buf[kCapacity + 1];
        wmemset(buf, L'#', kCapacity + 1);
        EXPECT_EQ(c.cut, rf::CopyBoundedN(buf, kCapacity, c.src, c.count));
        // The comparison stops at the first NUL, so for the embedded NUL row it sees just ab. The
        // check of buf[end] then looks for the terminator behind all five characters.
        EXPECT_STREQ(c.want, buf);
        // A count of 3 ends at index 3, and a count of 8 is cut to end at index 7.
        const size_t end = c.count < kCapacity ? c.count : kCapacity - 1;
        EXPECT_EQ(L'\0', buf[end]) << "not terminated after the copied part";
        EXPECT_EQ(L'#', buf[kCapacity]) << "wrote past the limit";
    }
}

TEST(HrFromLastError, NeverAnswersSuccess) {
    ::SetLastError(ERROR_ACCESS_DENIED);
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED), rf::HrFromLastError());
    ::SetLastError(0);
    // HRESULT_FROM_WIN32 turns 0 into S_OK, so a plain conversion would report this failure as
    // success.
    EXPECT_EQ(E_FAIL, rf::HrFromLastError()) << "a call that failed without saying why";
}

}  // namespace
