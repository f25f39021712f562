// The module's mixer on a machine without the Vista mixer library: this program has no copy
// beside it. A copy lies in the folder "current" beside it, which the test makes the current
// folder: the mixer must not take it from there.
#include "audio/VistaMixer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::wstring ProgramFolder() {
    wchar_t exe[MAX_PATH];
    const DWORD n = ::GetModuleFileNameW(nullptr, exe, MAX_PATH);
    const std::wstring path(exe, n);
    return path.substr(0, path.find_last_of(L'\\') + 1);
}

constexpr wchar_t kLibrary[] = L"ZAZovezUveriRorev.dll";

TEST(MixerWithoutLibrary, SingletonExistsAndAnswersWithItsFailures) {
    const std::wstring folder = ProgramFolder();
    ASSERT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW((folder + kLibrary).c_str()))
        << "the library must not lie beside this program";
    const std::wstring current = folder + L"current";
    ASSERT_NE(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesW((current + L"\\" + kLibrary).c_str()));
    wchar_t before[MAX_PATH];
    ASSERT_NE(0u, ::GetCurrentDirectoryW(MAX_PATH, before));
    ASSERT_TRUE(::SetCurrentDirectoryW(current.c_str()));

    CQVAuMixer* mixer = GetMixerSingleton();
    ASSERT_NE(nullptr, mixer);
    EXPECT_NE(nullptr, dynamic_cast<VistaMixer*>(mixer));
    EXPECT_EQ(mixer, GetMixerSingleton());
    EXPECT_EQ(nullptr, ::GetModuleHandleW(kLibrary)) << "taken from the current folder";
    EXPECT_EQ(0.0, mixer->GetPlayVol());
    int mute = 7;
    EXPECT_EQ(E_FAIL, mixer->GetPlayMute(0xFFFF, &mute));
    EXPECT_EQ(7, mute);
    EXPECT_EQ(E_FAIL, mixer->SetPlayVol(0.5));
    EXPECT_EQ(E_FAIL, mixer->MutePlayLine(0xFFFF, TRUE));
    EXPECT_EQ(0u, mixer->GetMixerTotalCount(1));
    EXPECT_TRUE(mixer->AddNotifyWindow(reinterpret_cast<HWND>(0x1234)));
    DestroyMixerSingleton();
    EXPECT_EQ(nullptr, g_pMixerSingleton);

    // The copy was within reach of a plain load, which looks in the current folder.
    rf::UniqueModule plain(::LoadLibraryW(kLibrary));
    EXPECT_TRUE(plain);
    plain.reset();
    ::SetCurrentDirectoryW(before);
}

}  // namespace
