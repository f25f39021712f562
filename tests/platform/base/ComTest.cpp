/*
 * Checks that the COM helpers take and give back references, variants, strings and apartment
 * initialisation in balance. A counting IUnknown on the stack stands at the centre: each case runs
 * pointer operations on it, and the totals are compared once the smart pointers are gone. Other
 * tests set a marker as the last error first and expect it to survive the clean-up. Initialisation
 * is tried on a new thread per case, since COM keeps that state per thread.
 */
#include "platform/base/Com.h"
#include "platform/base/Unique.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Differs from the error that Release sets, so a clean-up that fails to restore the last error
// shows up.
constexpr DWORD kMagicError = 0xDEADBEEF;

// Counts every AddRef and Release; Release changes the last error, as a real one may.
class Counter : public IUnknown {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (iid != IID_IUnknown) {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        *out = static_cast<IUnknown*>(this);
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { ++addRefs; return static_cast<ULONG>(++refs); }
    ULONG STDMETHODCALLTYPE Release() override {
        ++releases;
        ::SetLastError(ERROR_INVALID_HANDLE);
        // Does not delete at zero: the object lives on the test's stack, and its counts are read
        // after the last release.
        return static_cast<ULONG>(--refs);
    }
    long refs = 1;   // the reference its maker holds
    int addRefs = 0;
    int releases = 0;
};

struct ComCase {
    const char* what;
    void (*run)(Counter* object);
    // Totals for the whole run, including the destructors of the pointers inside it but not the
    // maker's own reference.
    int addRefs;
    int releases;
};

const ComCase kComCases[] = {
    {"from a raw pointer", [](Counter* o) { rf::ComPtr<IUnknown> p(o); }, 1, 1},
    {"copied", [](Counter* o) { rf::ComPtr<IUnknown> p(o); rf::ComPtr<IUnknown> q(p); }, 2, 2},
    {"copy-assigned over another",
     [](Counter* o) {
         rf::ComPtr<IUnknown> p(o), q(o);
         // p and q hold one reference each. The assignment adds a third and releases the one q
         // held, and the two destructors bring the releases to 3.
         q = p;
         EXPECT_EQ(2, o->refs - 1) << "one reference each";
     },
     3, 3},
    {"copy-assigned to itself",
     [](Counter* o) {
         rf::ComPtr<IUnknown> p(o);
         rf::ComPtr<IUnknown>& same = p;
         // Assigning to itself costs one extra AddRef and Release, and the pointer must still hold
         // the object afterwards.
         p = same;
         EXPECT_EQ(o, p.get());
     },
     2, 2},
    {"moved", [](Counter* o) { rf::ComPtr<IUnknown> p(o); rf::ComPtr<IUnknown> q(std::move(p)); EXPECT_FALSE(p); },
     1, 1},
    {"move-assigned over another", [](Counter* o) { rf::ComPtr<IUnknown> p(o), q(o); q = std::move(p); }, 2, 2},
    {"reset twice", [](Counter* o) { rf::ComPtr<IUnknown> p(o); p.reset(); p.reset(); }, 1, 1},
    {"put releases what was held",
     [](Counter* o) {
         rf::ComPtr<IUnknown> p(o);
         IUnknown** slot = p.put();
         EXPECT_EQ(1, o->releases) << "put must release first";
         EXPECT_EQ(nullptr, *slot);
     },
     1, 1},
    {"filled through put_void by QueryInterface",
     [](Counter* o) {
         rf::ComPtr<IUnknown> p;
         // QueryInterface does the only AddRef. The pointer takes over that reference without
         // adding another and releases it at the end.
         ASSERT_EQ(S_OK, o->QueryInterface(IID_IUnknown, p.put_void()));
     },
     1, 1},
    {"attached takes over a reference",
     [](Counter* o) {
         // attach adds nothing, so the reference it takes over is made by hand first.
         o->AddRef();
         rf::ComPtr<IUnknown> p;
         p.attach(o);
     },
     1, 1},
    {"detached hands its reference to the caller",
     [](Counter* o) {
         rf::ComPtr<IUnknown> p(o);
         IUnknown* raw = p.detach();
         EXPECT_FALSE(p);
         EXPECT_EQ(0, o->releases);
         // After detach the pointer's destructor releases nothing, so the caller has to.
         raw->Release();
     },
     1, 1},
    {"As asks QueryInterface",
     [](Counter* o) {
         rf::ComPtr<IUnknown> p(o), q;
         // p added one reference and QueryInterface adds the second on behalf of q, which makes
         // two of each.
         EXPECT_EQ(S_OK, p.As(&q));
         EXPECT_EQ(o, q.get());
     },
     2, 2},
};

TEST(ComPtr, AddRefAndReleaseBalance) {
    for (const ComCase& c : kComCases) {
        SCOPED_TRACE(c.what);
        Counter object;
        c.run(&object);
        EXPECT_EQ(c.addRefs, object.addRefs);
        EXPECT_EQ(c.releases, object.releases);
        EXPECT_EQ(1, object.refs) << "only the maker's reference is left";
    }
}

TEST(ComPtr, ReleasingKeepsTheLastError) {
    Counter object;
    rf::ComPtr<IUnknown> p(&object);
    ::SetLastError(kMagicError);
    p.reset();
    EXPECT_EQ(1, object.releases);
    EXPECT_EQ(kMagicError, ::GetLastError());
}

TEST(UniqueVariant, ClearsItsValueOnceAndBeforeReuse) {
    Counter object;
    {
        rf::UniqueVariant value;
        value.get()->vt = VT_UNKNOWN;
        value.get()->punkVal = &object;
        // The variant's clearing releases what punkVal holds, and a raw store adds no reference,
        // so one is added by hand.
        object.AddRef();
        ::SetLastError(kMagicError);
        VARIANT* slot = value.put();
        EXPECT_EQ(1, object.releases) << "put must clear first";
        EXPECT_EQ(VT_EMPTY, slot->vt);
        EXPECT_EQ(kMagicError, ::GetLastError());
        slot->vt = VT_UNKNOWN;
        slot->punkVal = &object;
        object.AddRef();
    }
    // One release came from put and one from the destructor, so refs is 1 + 2 - 2 = 1.
    EXPECT_EQ(2, object.releases);
    EXPECT_EQ(1, object.refs);
}

TEST(UniqueBstr, FreesAndKeepsTheLastError) {
    rf::UniqueBstr text(::SysAllocString(L"abc"));
    ASSERT_TRUE(text);
    EXPECT_EQ(3u, ::SysStringLen(text.get()));
    ::SetLastError(kMagicError);
    text.reset();
    EXPECT_FALSE(text);
    EXPECT_EQ(kMagicError, ::GetLastError());
}

// Initialises COM the same way again: S_OK when the thread was not initialised (then undone),
// S_FALSE when it still was (then balanced too).
HRESULT ProbeAgain(DWORD model) {
    const HRESULT hr = ::CoInitializeEx(nullptr, model);
    if (SUCCEEDED(hr)) ::CoUninitialize();
    return hr;
}

TEST(ScopedCoInit, BalancesOnlyAnInitialisationThatSucceeded) {
    struct Case {
        const char* what;
        bool initFirst;        // the thread initialises COM itself first...
        DWORD before;          // ...in this model (COINIT_MULTITHREADED is 0)
        HRESULT result;        // what ScopedCoInit reports
        DWORD probeModel;
        HRESULT probeAfter;    // the thread's state once it is gone
    };
    // In the last case the request conflicts with the thread's model and fails. The helper must
    // then undo nothing, and the probe's S_FALSE shows that the thread's own initialisation is
    // still in force.
    const Case cases[] = {
        {"a fresh thread", false, 0, S_OK, COINIT_APARTMENTTHREADED, S_OK},
        {"a thread already in a single-threaded apartment", true, COINIT_APARTMENTTHREADED, S_FALSE,
         COINIT_APARTMENTTHREADED, S_FALSE},
        {"a thread in the multithreaded apartment", true, COINIT_MULTITHREADED, RPC_E_CHANGED_MODE,
         COINIT_MULTITHREADED, S_FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HRESULT result = E_UNEXPECTED, after = E_UNEXPECTED;
        std::thread worker([&] {
            // E_FAIL marks that nothing was initialised here, so the matching uninitialise below
            // is skipped.
            const HRESULT own = c.initFirst ? ::CoInitializeEx(nullptr, c.before) : E_FAIL;
            {
                rf::ScopedCoInit com;
                result = com.result();
            }
            // Must run after com is gone but before the thread undoes its own initialisation, or
            // it would not show what the helper left behind.
            after = ProbeAgain(c.probeModel);
            if (SUCCEEDED(own)) ::CoUninitialize();
        });
        worker.join();
        EXPECT_EQ(c.result, result);
        EXPECT_EQ(c.probeAfter, after);
    }
}

}  // namespace
