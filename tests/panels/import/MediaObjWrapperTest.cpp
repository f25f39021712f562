/*
 * Checks that IsMediaObjKind7 says yes only when property 3 reads successfully as 7, using
 * stack-held fakes with a preset value and result code behind MediaObjWrapper.
 */
#include "panels/import/MediaObjWrapper.h"

#include <gtest/gtest.h>

namespace {

class FakeMedia : public IMediaObjProperties {
public:
    FakeMedia(DWORD kind, HRESULT result) : m_kind(kind), m_result(result) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // Fixed counts, because the fakes are locals of the test and no Release may delete them.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE GetProperty(UINT property, DWORD* value) override {
        asked = property;
        if (SUCCEEDED(m_result)) *value = m_kind;
        return m_result;
    }
    UINT asked = 0;

private:
    DWORD m_kind;
    HRESULT m_result;
};

TEST(MediaObjKind, IsTrueExactlyForProperty3Being7) {
    FakeMedia seven(7, S_OK), other(6, S_OK), failing(7, E_FAIL);
    const MediaObjWrapper withSeven(&seven), withOther(&other), withFailing(&failing), empty;
    EXPECT_TRUE(IsMediaObjKind7(&withSeven));
    EXPECT_EQ(3u, seven.asked);
    EXPECT_FALSE(IsMediaObjKind7(&withOther));
    EXPECT_FALSE(IsMediaObjKind7(&withFailing));
    EXPECT_FALSE(IsMediaObjKind7(&empty));
    EXPECT_FALSE(IsMediaObjKind7(nullptr));

    // 99 is a marker: a wrapper around nothing reports E_FAIL and leaves the caller's value alone.
    DWORD value = 99;
    EXPECT_EQ(E_FAIL, empty.GetProperty(3, &value));
    EXPECT_EQ(99u, value);
}

}  // namespace
