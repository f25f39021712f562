/*
 * Loads Reelforge.dll by its path and drives it as a COM client would, but without the registry.
 * SetUp fetches the four exports by name; the tests then call them directly, or go through the
 * class factory to an object. DllCanUnloadNow is the gauge of what is alive: S_OK when nothing
 * holds the module, S_FALSE while an object or a server lock does. The later tests call an object
 * on which Create has not been called. initguid.h comes first so that DEFINE_GUID, as used for
 * CLSID_Other, defines the id here instead of only declaring it.
 */
#include <initguid.h>

#include "core/IReelforge.h"
#include "platform/base/Unique.h"

#include <gtest/gtest.h>

namespace {

using GetClassObjectFn = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
using PlainFn = HRESULT(STDAPICALLTYPE*)();

// {00000000-1111-2222-3333-444444444444}: a class id the module does not serve.
DEFINE_GUID(CLSID_Other, 0x00000000, 0x1111, 0x2222, 0x33, 0x33, 0x44, 0x44, 0x44, 0x44, 0x44, 0x44);

class ComServer : public ::testing::Test {
protected:
    void SetUp() override {
        std::wstring path = RF_DLL_PATH;
        // LoadLibraryW wants backslashes in a path, while the build may supply forward ones.
        for (wchar_t& ch : path) if (ch == L'/') ch = L'\\';
        m_dll.reset(::LoadLibraryW(path.c_str()));
        ASSERT_TRUE(m_dll) << "cannot load Reelforge.dll, error " << ::GetLastError();
        m_getClassObject = reinterpret_cast<GetClassObjectFn>(::GetProcAddress(m_dll.get(), "DllGetClassObject"));
        m_canUnload = reinterpret_cast<PlainFn>(::GetProcAddress(m_dll.get(), "DllCanUnloadNow"));
        m_register = reinterpret_cast<PlainFn>(::GetProcAddress(m_dll.get(), "DllRegisterServer"));
        m_unregister = reinterpret_cast<PlainFn>(::GetProcAddress(m_dll.get(), "DllUnregisterServer"));
        // Stops at a missing export, before a test could call through a null pointer.
        ASSERT_TRUE(m_getClassObject && m_canUnload && m_register && m_unregister);
    }

    rf::ComPtr<IClassFactory> Factory() {
        rf::ComPtr<IClassFactory> factory;
        EXPECT_EQ(S_OK, m_getClassObject(CLSID_Reelforge, IID_IClassFactory, factory.put_void()));
        return factory;
    }

    // The temporary factory is released when the statement ends, so the returned object is all
    // that the caller holds.
    rf::ComPtr<IReelforge> NewObject() {
        rf::ComPtr<IReelforge> object;
        EXPECT_EQ(S_OK, Factory()->CreateInstance(nullptr, IID_IReelforge, object.put_void()));
        return object;
    }

    // Freed with the fixture, after the test body's own interface pointers are gone. A Release any
    // later would call into unloaded code.
    rf::UniqueModule m_dll;
    GetClassObjectFn m_getClassObject = nullptr;
    PlainFn m_canUnload = nullptr;
    PlainFn m_register = nullptr;
    PlainFn m_unregister = nullptr;
};

TEST_F(ComServer, ServesOnlyItsClass) {
    // A value that is neither null nor a real object, so that "left alone" and "set to null" can
    // be told apart.
    void* sentinel = reinterpret_cast<void*>(0x1234);
    void* ppv = sentinel;
    EXPECT_EQ(CLASS_E_CLASSNOTAVAILABLE, m_getClassObject(CLSID_Other, IID_IClassFactory, &ppv));
    EXPECT_EQ(sentinel, ppv) << "ppv must stay untouched";

    // A served class with an interface its factory lacks fails differently: here the pointer is
    // set to null.
    EXPECT_EQ(E_NOINTERFACE, m_getClassObject(CLSID_Reelforge, IID_IReelforge, &ppv));
    EXPECT_EQ(nullptr, ppv);
    EXPECT_EQ(S_OK, m_canUnload());
}

TEST_F(ComServer, RefusesAggregationAndCountsObjects) {
    rf::ComPtr<IClassFactory> factory = Factory();
    ASSERT_TRUE(factory);
    void* ppv = reinterpret_cast<void*>(0x1234);
    // Any non-null IUnknown will do as the outer object, since the call is to be refused.
    IUnknown* outer = factory.get();
    EXPECT_EQ(CLASS_E_NOAGGREGATION, factory->CreateInstance(outer, IID_IUnknown, &ppv));
    // The factory is still held here, so a reference to it does not count as a reason to stay
    // loaded. That is what LockServer is for.
    EXPECT_EQ(S_OK, m_canUnload()) << "a refused aggregation created nothing";

    EXPECT_EQ(E_NOINTERFACE, factory->CreateInstance(nullptr, IID_IClassFactory, &ppv));
    EXPECT_EQ(nullptr, ppv);
    EXPECT_EQ(S_OK, m_canUnload()) << "a failed QueryInterface deleted the new object";

    // A raw pointer, so that each count can be followed: 1 from CreateInstance, 2, 1, then 0.
    // After the last Release it must not be used.
    IReelforge* object = nullptr;
    ASSERT_EQ(S_OK, factory->CreateInstance(nullptr, IID_IReelforge, reinterpret_cast<void**>(&object)));
    EXPECT_EQ(S_FALSE, m_canUnload());
    EXPECT_EQ(2u, object->AddRef());
    EXPECT_EQ(1u, object->Release());
    EXPECT_EQ(0u, object->Release()) << "the caller held the only reference";
    EXPECT_EQ(S_OK, m_canUnload());
}

TEST_F(ComServer, LockServerHoldsTheModule) {
    rf::ComPtr<IClassFactory> factory = Factory();
    EXPECT_EQ(S_OK, factory->LockServer(TRUE));
    // No object exists at this point; the lock alone keeps the module.
    EXPECT_EQ(S_FALSE, m_canUnload());
    EXPECT_EQ(S_OK, factory->LockServer(FALSE));
    EXPECT_EQ(S_OK, m_canUnload());
}

TEST_F(ComServer, RegistrationWritesNothing) {
    HKEY before = nullptr;
    EXPECT_EQ(S_OK, m_register());
    EXPECT_EQ(S_OK, m_unregister());
    const std::wstring clsidKey = L"CLSID\\{BA1930AA-4846-49FA-A9EC-D6BFB578AB21}";
    // HKEY_CLASSES_ROOT merges the machine's and the user's classes, so one lookup covers both.
    // The test needs a machine where this class is not registered already.
    EXPECT_NE(ERROR_SUCCESS, ::RegOpenKeyExW(HKEY_CLASSES_ROOT, clsidKey.c_str(), 0, KEY_READ, &before));
    if (before) ::RegCloseKey(before);
}

TEST_F(ComServer, AnswersBeforeCreate) {
    rf::ComPtr<IReelforge> rf = NewObject();
    ASSERT_TRUE(rf);
    // Without Create the methods do not fail alike: some answer E_UNEXPECTED, others S_OK, so a
    // client cannot take S_OK as proof that Create has run.
    EXPECT_EQ(E_UNEXPECTED, rf->Show(0));
    EXPECT_EQ(E_UNEXPECTED, rf->Show(1));
    EXPECT_EQ(E_UNEXPECTED, rf->Show(2));
    EXPECT_EQ(S_OK, rf->Resize(800, 600));
    EXPECT_EQ(E_UNEXPECTED, rf->SetHostCallback(nullptr, nullptr));
    EXPECT_EQ(E_NOTIMPL, rf->Reserved1(0));
    EXPECT_EQ(E_NOTIMPL, rf->Reserved2(0));
    EXPECT_EQ(E_UNEXPECTED, rf->SetTvSystem(1));
    EXPECT_EQ(E_UNEXPECTED, rf->ImportFile(L"C:\\clip.mpg"));
    EXPECT_EQ(E_UNEXPECTED, rf->SetSubtitleExport(1, 0, L"x"));
    // Of the commands sent here only 7027 fails before Create; even 12345 answers S_OK.
    EXPECT_EQ(E_UNEXPECTED, rf->SendCommand(7027, 1, 0));
    EXPECT_EQ(S_OK, rf->SendCommand(7026, 0, 0));
    EXPECT_EQ(S_OK, rf->SendCommand(7028, 0, 0));
    EXPECT_EQ(S_OK, rf->SendCommand(7029, 0, 0));
    EXPECT_EQ(S_OK, rf->SendCommand(12345, 0, 0));
    EXPECT_EQ(0, rf->SendCommand(7025, 0, 0)) << "a sent broadcast reports 0 when not busy";
    EXPECT_FALSE(rf->IsVisible());
    EXPECT_EQ(E_FAIL, rf->SetHostValue(42));
    EXPECT_EQ(S_OK, rf->SetHostGlobals(nullptr, nullptr));
    // The window handle stays null, so this Tab key belongs to no window at all.
    MSG msg = {};
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_TAB;
    EXPECT_EQ(E_FAIL, rf->PreTranslateMessage(&msg)) << "no window of the module wants it";
    // Both succeed with nothing created, and the object still answers the calls that follow.
    EXPECT_EQ(S_OK, rf->Unload());
    EXPECT_EQ(S_OK, rf->Destroy());

    // 77 shows that the 0 expected below was really written. Each output pointer is required, so
    // each is left out once.
    UINT percent = 77;
    wchar_t text[MAX_PATH] = L"";
    EXPECT_EQ(E_INVALIDARG, rf->GetStartupProgress(nullptr, text));
    EXPECT_EQ(E_INVALIDARG, rf->GetStartupProgress(&percent, nullptr));
    EXPECT_EQ(S_OK, rf->GetStartupProgress(&percent, text));
    EXPECT_EQ(0u, percent);
    EXPECT_STREQ(L"IDS_INITKvn_WAIT_WNDREADY", text) << "no language table yet: the name itself";
}

TEST_F(ComServer, ProgressCallbackNeedsThePanelManager) {
    rf::ComPtr<IReelforge> rf = NewObject();
    // The lambda captures nothing, which lets it convert to a plain function pointer.
    auto fn = [](void*, UINT, LPCWSTR) {};
    // Accepted before Create, unlike SetHostCallback in the test above.
    EXPECT_EQ(S_OK, rf->SetProgressCallback(fn, nullptr)) << "the object made the panel manager";
}

}  // namespace
