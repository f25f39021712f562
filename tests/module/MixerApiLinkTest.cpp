// Another module linked against Reelforge.dll's exported mixer interface class, as MinGW's g++
// builds one: it derives from the class through the exported constructors, destructors and type
// information. This program is linked with the DLL's import library and lies beside the DLL.
#include "audio/QVAuMixerAPI.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

namespace {

#define RESERVED(n) \
    HRESULT Reserved##n() override { return E_NOTIMPL; }

class CountingMixerAPI : public CQVAuMixerAPI {
public:
    explicit CountingMixerAPI(int* destroyed) : m_destroyed(destroyed) {}
    CountingMixerAPI(const CountingMixerAPI&) = default;
    CountingMixerAPI& operator=(const CountingMixerAPI&) = default;
    ~CountingMixerAPI() override { ++*m_destroyed; }

    RESERVED(1) RESERVED(2) RESERVED(4) RESERVED(6) RESERVED(7) RESERVED(8) RESERVED(9) RESERVED(10)
    RESERVED(13) RESERVED(14) RESERVED(17) RESERVED(18) RESERVED(22) RESERVED(23) RESERVED(29)
    RESERVED(30) RESERVED(31) RESERVED(32) RESERVED(33) RESERVED(34) RESERVED(36)
    void SetVolumeNotify(void*, QVAuMixerNotifyFn) override {}
    HRESULT SetMuteNotify(void*, QVAuMixerNotifyFn) override { return S_OK; }
    HRESULT GetPlayDestination(tag_MIXER_INFO*) override { return S_OK; }
    HRESULT GetPlayLine(UINT, tag_MIXER_INFO*) override { return S_OK; }
    HRESULT SetVolume(UINT value, UINT) override { m_volume = value; return S_OK; }
    HRESULT GetVolume(UINT* value, UINT) override { *value = m_volume; return S_OK; }
    HRESULT SetMute(BOOL, UINT) override { return S_OK; }
    HRESULT GetMute(int*, UINT) override { return S_OK; }
    HRESULT SetMuteByType(BOOL, UINT, UINT) override { return S_OK; }
    HRESULT GetConnection(UINT, UINT, QVAuMixerConnection*) override { return S_OK; }
    HRESULT GetRecDestination(tag_MIXER_INFO*) override { return S_OK; }
    HRESULT GetRecLine(UINT, tag_MIXER_INFO*) override { return S_OK; }
    HRESULT SelectRecLine(UINT) override { return S_OK; }
    HRESULT GetSelectedRecLine(UINT*) override { return S_OK; }
    int GetConnectionCount(UINT type) override { return static_cast<int>(type) + 1; }

private:
    int* m_destroyed;
    UINT m_volume = 0;
};

template <class T> T Export(const char* name) {
    return reinterpret_cast<T>(::GetProcAddress(::GetModuleHandleW(L"Reelforge.dll"), name));
}

TEST(MixerApiLink, ExportedTableHoldsTwoDestructorsThen36PureOperations) {
    auto table = Export<void* const*>("_ZTV13CQVAuMixerAPI");
    ASSERT_NE(nullptr, table);
    EXPECT_EQ(nullptr, table[0]);  // offset to the top
    EXPECT_EQ(Export<void*>("_ZTI13CQVAuMixerAPI"), table[1]);
    // The two destructor entries: g++ leaves them empty in an abstract class's table, as no
    // object of the class alone can exist.
    ASSERT_NE(nullptr, Export<void*>("_ZN13CQVAuMixerAPID1Ev"));
    ASSERT_NE(nullptr, Export<void*>("_ZN13CQVAuMixerAPID0Ev"));
    EXPECT_TRUE(table[2] == nullptr || table[2] == Export<void*>("_ZN13CQVAuMixerAPID1Ev"));
    EXPECT_TRUE(table[3] == nullptr || table[3] == Export<void*>("_ZN13CQVAuMixerAPID0Ev"));
    // Every operation is pure: the run-time library's one handler for them all (linked in, so a
    // call during construction ends the process with a message instead of jumping to zero).
    ASSERT_NE(nullptr, table[4]);
    for (int i = 5; i < 4 + 36; ++i) EXPECT_EQ(table[4], table[i]) << "operation " << i - 3;

    // The constructors point an object at that table and copy nothing else.
    void* object[2] = {nullptr, reinterpret_cast<void*>(0x1234)};
    Export<void (*)(void*)>("_ZN13CQVAuMixerAPIC1Ev")(object);
    EXPECT_EQ(table + 2, object[0]);
    void* copy[2] = {nullptr, nullptr};
    Export<void (*)(void*, const void*)>("_ZN13CQVAuMixerAPIC1ERKS_")(copy, object);
    EXPECT_EQ(table + 2, copy[0]);
    EXPECT_EQ(nullptr, copy[1]);
    EXPECT_EQ(static_cast<void*>(copy), (Export<void* (*)(void*, const void*)>("_ZN13CQVAuMixerAPIaSERKS_")(copy, object)));
    EXPECT_EQ(reinterpret_cast<void*>(0x1234), object[1]);
    Export<void (*)(void*)>("_ZN13CQVAuMixerAPID1Ev")(object);
}

TEST(MixerApiLink, ModuleDerivesFromTheExportedClass) {
    int destroyed = 0;
    {
        std::unique_ptr<CQVAuMixerAPI> mixer = std::make_unique<CountingMixerAPI>(&destroyed);
        EXPECT_EQ(S_OK, mixer->SetVolume(32767, kQVAuMasterLine));
        UINT volume = 0;
        EXPECT_EQ(S_OK, mixer->GetVolume(&volume, kQVAuMasterLine));
        EXPECT_EQ(32767u, volume);
        EXPECT_EQ(4, mixer->GetConnectionCount(3));
        EXPECT_EQ(E_NOTIMPL, mixer->Reserved36());
        // The derived type information reaches the exported base's.
        EXPECT_TRUE(typeid(*mixer) == typeid(CountingMixerAPI));
        EXPECT_NE(nullptr, dynamic_cast<CountingMixerAPI*>(mixer.get()));
        EXPECT_STREQ("13CQVAuMixerAPI", typeid(CQVAuMixerAPI).name());

        CountingMixerAPI copy(*static_cast<CountingMixerAPI*>(mixer.get()));
        copy = *static_cast<CountingMixerAPI*>(mixer.get());
        EXPECT_EQ(S_OK, copy.GetVolume(&volume, kQVAuMasterLine));
        EXPECT_EQ(32767u, volume);
    }
    // The copy and the object, each through its own destructor.
    EXPECT_EQ(2, destroyed);
}

}  // namespace
