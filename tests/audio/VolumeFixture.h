// Shared by the volume controls' tests: the Vista mixer library's stand-in beside the program (the
// mixer singleton made by the controls drives it) with one playback device, GDI+, and pictures
// whose pixels tell where they came from: a grey panel, a fill whose every row has its own
// colour, and thumb frames that are clear but for their outer columns.
#pragma once

#include "audio/QVAuMixer.h"
#include "platform/skinplan/Skinplan.h"
#include "tests/audio/VistaAudioScene.h"
#include "tests/support/GdiplusFixture.h"
#include "tests/support/Scratch.h"
#include "tests/support/Skinpack.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace rf::test {

constexpr DWORD kPanelArgb = 0xFF102030;
constexpr COLORREF kPanel = RGB(0x10, 0x20, 0x30);
// Row r of the fill.
inline DWORD FillArgb(int row) { return 0xFF200000u | (static_cast<DWORD>(3 * row) << 8) | 0xC0u; }
inline COLORREF FillColour(int row) { return RGB(0x20, 3 * row, 0xC0); }
// The outer columns of thumb frame f.
inline DWORD ThumbArgb(int frame) { return 0xFFFF0000u | (static_cast<DWORD>(0x40 * frame) << 8); }
inline COLORREF ThumbColour(int frame) { return RGB(0xFF, 0x40 * frame, 0); }

class VolumeTest : public GdiplusFixture {
protected:
    void SetUp() override {
        GdiplusFixture::SetUp();
        ASSERT_TRUE(m_scene.IsLoaded()) << "ZAZovezUveriRorev.dll is not beside the test program";
        ASSERT_EQ(nullptr, g_pMixerSingleton) << "an earlier test left the mixer";
    }
    void TearDown() override {
        // Before the scene resets: the mixer puts its lines back through the library.
        DestroyMixerSingleton();
        EXPECT_EQ(0, VistaAudioScene::UnexpectedCalls());
        GdiplusFixture::TearDown();
    }

    // The default playback device "spk" at a level of 0 to 21.
    void AddSpeakers(int level, int mute = 0) {
        ASSERT_EQ(0, m_scene.AddDevice(true, 0, L"Speakers", L"spk", level, mute));
    }

    // A layout of the four pop-up images: 33 x 103 panel, 10 x 72 fill, four 20 x 7 thumb frames,
    // eight 23 x 18 button frames (frame f filled with grey 0x10 * (f + 1)).
    std::unique_ptr<CSkinplan> MakeImageLayout() {
        const std::wstring folder = m_scratch.Path();
        std::vector<DWORD> fill;
        for (int y = 0; y < 72; ++y)
            for (int x = 0; x < 10; ++x) fill.push_back(FillArgb(y));
        std::vector<DWORD> thumb;
        for (int y = 0; y < 7; ++y)
            for (int f = 0; f < 4; ++f)
                for (int x = 0; x < 20; ++x) thumb.push_back(x == 0 || x == 19 ? ThumbArgb(f) : 0);
        std::vector<DWORD> button;
        for (int y = 0; y < 18; ++y)
            for (int f = 0; f < 8; ++f)
                for (int x = 0; x < 23; ++x) button.push_back(0xFF000000u | 0x101010u * static_cast<DWORD>(f + 1));
        EXPECT_TRUE(WritePng(folder + L"bk.png", 33, 103, std::vector<DWORD>(33 * 103, kPanelArgb)));
        EXPECT_TRUE(WritePng(folder + L"fill.png", 10, 72, fill));
        EXPECT_TRUE(WritePng(folder + L"thumb.png", 80, 7, thumb));
        EXPECT_TRUE(WritePng(folder + L"btn.png", 184, 18, button));
        static const char kLayout[] =
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
            "<view name=\"VOLUME_TEST\" width=\"33\" height=\"103\">\n"
            "  <image name=\"DEFAULT_VOLUMECTRL_BK\" path=\"bk.png\"/>\n"
            "  <image name=\"DEFAULT_VOLUMECTRL_ADJUST\" path=\"fill.png\"/>\n"
            "  <image name=\"DEFAULT_VOLUMECTRL_THUMB\" path=\"thumb.png\"/>\n"
            "  <image name=\"DEFAULT_VOLUMECTRL_BTN\" path=\"btn.png\"/>\n"
            "</view>\n";
        EXPECT_TRUE(WriteBytes(folder + L"volume_test.xml", kLayout, sizeof(kLayout) - 1));
        auto layout = std::make_unique<CSkinplan>(folder.c_str(), (folder + L"volume_test.xml").c_str(), nullptr,
                                                  nullptr);
        EXPECT_NE(nullptr, layout->GetViewTag()) << "the test layout does not load";
        return layout;
    }

    VistaAudioScene m_scene;
    ScratchFolder m_scratch;
};

}  // namespace rf::test
