/*
 * Checks that owning wrappers close what they hold once and at the right moment, and that closing
 * leaves the thread's last error as it was. An integer stands in for a resource first: its close
 * function appends to g_closed and overwrites the last error, which makes both the order of closes
 * and the error's survival visible. The tests share g_closed, so they clear it before a case runs.
 * Later tests use real event handles and GDI bitmaps and ask the system whether the object still
 * exists.
 */
#include "platform/base/Unique.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Set just before an operation and read back after it; an operation that lets a close change the
// last error would leave a different value.
constexpr DWORD kMagicError = 0xDEADBEEF;

// Traits that record each close and, like many a close function, change the last error.
std::vector<int> g_closed;
struct CountingTraits {
    using type = int;
    // Zero means empty, so the cases use nonzero values for whatever should be closed.
    static int invalid() { return 0; }
    static void close(int value) {
        g_closed.push_back(value);
        ::SetLastError(ERROR_INVALID_HANDLE);
    }
};
using Counted = rf::Unique<CountingTraits>;

// Joins the recorded values with spaces in the order they were closed, so "2 1" means that 2 went
// first.
std::string Closed() {
    std::string text;
    for (int value : g_closed) text += (text.empty() ? "" : " ") + std::to_string(value);
    return text;
}

struct OwnerCase {
    const char* what;
    // The owners are locals of the function, so they are destroyed by the time run returns.
    void (*run)();
    const char* closed;   // every close, in order, once the owners are gone
};

// In the move assignment row b closes its 2 at once, takes over 1 and closes that at the end,
// which gives "2 1". In the swap row a ends up with 2 and b with 1. Locals are destroyed in
// reverse order, so b closes 1 first and the result is "1 2"; without the swap it would be "2 1".
const OwnerCase kOwnerCases[] = {
    {"destructor closes what is held", [] { Counted a(1); }, "1"},
    {"an empty owner closes nothing", [] { Counted a; }, ""},
    {"reset closes the old value", [] { Counted a(1); a.reset(2); }, "1 2"},
    {"reset of an empty owner", [] { Counted a; a.reset(); }, ""},
    {"release gives the value up unclosed", [] { Counted a(1); EXPECT_EQ(1, a.release()); }, ""},
    {"put, then what was written", [] { Counted a(1); *a.put() = 2; EXPECT_EQ(2, a.get()); }, "1 2"},
    {"put on an empty owner", [] { Counted a; *a.put() = 3; }, "3"},
    {"move construction hands over",
     [] { Counted a(1); Counted b(std::move(a)); EXPECT_FALSE(a); EXPECT_EQ(1, b.get()); }, "1"},
    {"move assignment closes the target's value",
     [] { Counted a(1), b(2); b = std::move(a); EXPECT_EQ(1, b.get()); }, "2 1"},
    {"self move assignment keeps the value",
     [] { Counted a(1); Counted& same = a; a = std::move(same); EXPECT_EQ(1, a.get()); }, "1"},
    {"swap closes nothing", [] { Counted a(1), b(2); a.swap(b); EXPECT_EQ(2, a.get()); }, "1 2"},
};

TEST(Unique, EveryValueIsClosedExactlyOnce) {
    for (const OwnerCase& c : kOwnerCases) {
        SCOPED_TRACE(c.what);
        g_closed.clear();
        c.run();
        EXPECT_EQ(c.closed, Closed());
    }
}

// The table above sees just the final order, which would be the same for some late closes. Here
// the list is read between the steps.
TEST(Unique, ResetPutAndMoveCloseAtOnceNotAtTheEnd) {
    g_closed.clear();
    {
        Counted a(1);
        a.reset(2);
        EXPECT_EQ("1", Closed());
        *a.put() = 3;
        EXPECT_EQ("1 2", Closed()) << "put must close before handing out the slot";
        // By now a holds 3. Assigning it to b has to close b's own 4 immediately, while 3 lives on
        // in b until the block ends.
        Counted b(4);
        b = std::move(a);
        EXPECT_EQ("1 2 4", Closed());
    }
    EXPECT_EQ("1 2 4 3", Closed());
}

TEST(Unique, ClosingKeepsTheLastError) {
    struct Step { const char* what; void (*run)(Counted&); };
    // The value 1 is the one each step has to close. In the last row the temporary gives up its 8
    // to a, so its own destructor has nothing to close.
    const Step steps[] = {
        {"reset", [](Counted& a) { a.reset(); }},
        {"reset to a new value", [](Counted& a) { a.reset(9); }},
        {"put", [](Counted& a) { (void)a.put(); }},
        {"move assignment", [](Counted& a) { a = Counted(8); }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        g_closed.clear();
        Counted a(1);
        ::SetLastError(kMagicError);
        s.run(a);
        // Read while a is still alive, so a new value such as 9 or 8 isn't in the list yet.
        EXPECT_EQ("1", Closed());
        EXPECT_EQ(kMagicError, ::GetLastError());
    }
    g_closed.clear();
    ::SetLastError(kMagicError);
    { Counted a(1); }
    EXPECT_EQ(kMagicError, ::GetLastError()) << "the destructor";
}

// A named event lives as long as a handle to it is open; handle values are reused at once, so
// the name is what tells whether the owner's handle was closed.
std::wstring EventName(int n) {
    // The process id keeps test processes that run at the same time from opening each other's
    // events.
    return L"Local\\rf-base-test-" + std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(n);
}
bool EventExists(const std::wstring& name) {
    // The probe closes its own handle on return; a leaked one would keep the event alive and spoil
    // the next check.
    rf::UniqueHandle probe(::OpenEventW(SYNCHRONIZE, FALSE, name.c_str()));
    return static_cast<bool>(probe);
}

TEST(UniqueHandle, NullAndInvalidHandleValueAreBothEmpty) {
    struct Case { const char* what; HANDLE value; bool held; };
    // GetCurrentProcess returns a constant with the same value as INVALID_HANDLE_VALUE, so the
    // wrapper can't tell the two apart and treats both as empty.
    const Case cases[] = {
        {"NULL (CreateEvent's failure)", nullptr, false},
        {"INVALID_HANDLE_VALUE (CreateFile's failure)", INVALID_HANDLE_VALUE, false},
        {"the current process's pseudo-handle", ::GetCurrentProcess(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rf::UniqueHandle handle(c.value);
        EXPECT_EQ(c.held, static_cast<bool>(handle));
        ::SetLastError(kMagicError);
        handle.reset();
        // CloseHandle on a null handle fails and sets the last error, so the kept value shows that
        // reset skipped the close.
        EXPECT_EQ(kMagicError, ::GetLastError()) << "an empty value was closed";
    }

    rf::UniqueHandle missing(::CreateFileW(L"C:\\no\\such\\folder\\file.txt", GENERIC_READ, 0, nullptr,
                                           OPEN_EXISTING, 0, nullptr));
    // The raw failure value is kept and not turned into null; just the bool test treats it as
    // empty.
    EXPECT_EQ(INVALID_HANDLE_VALUE, missing.get());
    EXPECT_FALSE(missing);
    // Wrapping the failed result must not disturb the error that CreateFileW left, or callers
    // couldn't ask for the reason afterwards.
    EXPECT_EQ(static_cast<DWORD>(ERROR_PATH_NOT_FOUND), ::GetLastError());
}

TEST(UniqueHandle, ClosesARealHandleAndPutClosesFirst) {
    const std::wstring first = EventName(1), second = EventName(2);
    {
        rf::UniqueHandle event(::CreateEventW(nullptr, TRUE, FALSE, first.c_str()));
        ASSERT_TRUE(event);
        EXPECT_TRUE(EventExists(first));
        HANDLE* slot = event.put();
        // The old event must be gone before anything is written to the slot, because the write
        // simply replaces the stored handle.
        EXPECT_FALSE(EventExists(first)) << "put did not close the old handle";
        *slot = ::CreateEventW(nullptr, TRUE, FALSE, second.c_str());
        EXPECT_TRUE(EventExists(second));
    }
    EXPECT_FALSE(EventExists(second)) << "the destructor did not close the handle";
}

// GetObjectType returns 0 for a handle whose object has been deleted.
bool IsBitmap(HBITMAP bitmap) { return ::GetObjectType(bitmap) == OBJ_BITMAP; }
HBITMAP NewBitmap() { return ::CreateBitmap(2, 2, 1, 32, nullptr); }

TEST(MaybeOwnedBitmap, DeletesOnlyWhatItOwns) {
    struct Case {
        const char* what;
        void (*run)(rf::MaybeOwnedBitmap& holder, HBITMAP bitmap);
        bool ownsAfter;   // owns() once run
        bool deleted;     // the bitmap is gone once the holder is
    };
    // The rows that pass the same bitmap twice guard against treating it as a replacement:
    // deleting the old bitmap there would destroy the very one the holder goes on holding.
    const Case cases[] = {
        {"owned", [](rf::MaybeOwnedBitmap& h, HBITMAP b) { h.own(b); }, true, true},
        {"borrowed", [](rf::MaybeOwnedBitmap& h, HBITMAP b) { h.borrow(b); }, false, false},
        {"owned, then the same one borrowed", [](rf::MaybeOwnedBitmap& h, HBITMAP b) { h.own(b); h.borrow(b); },
         false, false},
        {"borrowed, then the same one owned", [](rf::MaybeOwnedBitmap& h, HBITMAP b) { h.borrow(b); h.own(b); },
         true, true},
        {"owned, then disowned", [](rf::MaybeOwnedBitmap& h, HBITMAP b) { h.own(b); h.disown(); }, false, false},
        {"owned, then released", [](rf::MaybeOwnedBitmap& h, HBITMAP b) { h.own(b); EXPECT_EQ(b, h.release()); },
         false, false},
        {"owned, then moved away and back",
         [](rf::MaybeOwnedBitmap& h, HBITMAP b) {
             h.own(b);
             // Ownership has to travel with the bitmap. If h still counted as owner here, the
             // bitmap would have two owners.
             rf::MaybeOwnedBitmap other(std::move(h));
             EXPECT_FALSE(h.owns());
             h = std::move(other);
         },
         true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HBITMAP bitmap = NewBitmap();
        {
            rf::MaybeOwnedBitmap holder;
            c.run(holder, bitmap);
            EXPECT_EQ(c.ownsAfter, holder.owns());
            EXPECT_TRUE(IsBitmap(bitmap)) << "deleted while still held";
        }
        EXPECT_EQ(c.deleted, !IsBitmap(bitmap));
        // Bitmaps that the holder was right to leave alone are deleted here, so the test doesn't
        // leak them.
        if (IsBitmap(bitmap)) ::DeleteObject(bitmap);
    }
}

TEST(MaybeOwnedBitmap, ANewBitmapReplacesAnOwnedOneAtOnceKeepingTheLastError) {
    const HBITMAP first = NewBitmap(), second = NewBitmap();
    rf::MaybeOwnedBitmap holder(first, true);
    ::SetLastError(kMagicError);
    // Borrowing a different bitmap ends the ownership of first, which has to be deleted now
    // because the holder keeps no other reference to it.
    holder.borrow(second);
    EXPECT_EQ(kMagicError, ::GetLastError());
    EXPECT_FALSE(IsBitmap(first));
    EXPECT_EQ(second, holder.get());
    EXPECT_FALSE(holder.owns());
    // The holder just borrowed second, so reset lets go of it without deleting it.
    holder.reset();
    EXPECT_TRUE(IsBitmap(second));
    ::DeleteObject(second);

    rf::MaybeOwnedBitmap none(nullptr, true);
    EXPECT_FALSE(none.owns()) << "nothing held, nothing owned";
}

}  // namespace
