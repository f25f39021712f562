// What the progress dialogs' tests share: GDI+, the shipped Skinpack (copied to Skinpack\ beside the
// program) named by an InterOp "SkinFolder", the shipped English texts, and a panel manager whose
// main panel is a window that logs what it is sent and posted.
#pragma once

#include "core/InterOpFile.h"
#include "core/LangStringTable.h"
#include "core/ModuleMessages.h"
#include "panels/main/MainPanel.h"
#include "panels/main/PanelManager.h"
#include "tests/skin/SkinScreen.h"
#include "tests/support/GdiplusFixture.h"
#include "tests/support/Scratch.h"
#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace rf::test {

// Wine shows the build machine's root as drive Z:.
inline std::wstring ShippedLanguageFolder() {
    std::wstring path = L"Z:";
    for (const char* p = RF_LANGUAGE_DIR; *p; ++p) path += *p == '/' ? L'\\' : static_cast<wchar_t>(*p);
    return path;
}

inline std::wstring ProgressSkinFolder() { return ProgramFolder() + L"Skinpack\\"; }

class ProgressTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_gdiplus.ok());
        ASSERT_TRUE(WriteUtf16(m_scratch / L"interop.ini", L"\xFEFF[InterOp]\nSkinFolder=" + ProgressSkinFolder() + L"\n"));
        m_interOp = std::make_unique<CInterOpFile>((m_scratch / L"interop.ini").c_str());
        g_pInterOpFile = m_interOp.get();
        m_texts = std::make_unique<CLangStringTable>(ShippedLanguageFolder().c_str(), 0);
        g_pLangStringTable = m_texts.get();
        ASSERT_STRNE(L"IDS_CANCEL", LangText(L"IDS_CANCEL")) << "the shipped texts are read";
        ASSERT_EQ(nullptr, g_pPanelManager) << "an earlier test left a panel manager";
        CreatePanelManager();
        g_pPanelManager->RegisterPanel(kMainPanelName, mainPanel, nullptr);
    }
    void TearDown() override {
        DestroyPanelManager();
        g_pLangStringTable = nullptr;
        g_pInterOpFile = nullptr;
        // What the dialogs posted to the main panel on their way out.
        PumpMessages();
    }

    int Modal(UINT message) const { return mainPanel.Count(message); }

    GdiplusSession m_gdiplus;
    ScratchFolder m_scratch;
    std::unique_ptr<CInterOpFile> m_interOp;
    std::unique_ptr<CLangStringTable> m_texts;
    // The main panel as the manager knows it, and the dialogs' owner.
    TestWindow mainPanel{640, 480, false};
    TestWindow owner{640, 480, false};
};

// The brightest grey level (the lowest of red, green and blue) a control draws, and how many of
// its pixels are a clear green: its text, or its picture, is what stands out on the dark view.
struct Drawn {
    int brightest = 0;
    int green = 0;
    int wanted = 0;   // pixels of exactly the colour asked for
};
inline Drawn WhatItDraws(HWND control, COLORREF wanted = CLR_INVALID) {
    RECT client;
    ::GetClientRect(control, &client);
    BITMAPINFO info = {};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), client.right, -client.bottom, 1, 32, BI_RGB};
    void* bits = nullptr;
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP canvas = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ old = ::SelectObject(memory, canvas);
    ::SendMessageW(control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT);
    ::GdiFlush();
    Drawn drawn;
    const auto* pixels = static_cast<const DWORD*>(bits);
    for (LONG i = 0; pixels && i < client.right * client.bottom; ++i) {
        const int b = pixels[i] & 0xFF, g = (pixels[i] >> 8) & 0xFF, r = (pixels[i] >> 16) & 0xFF;
        drawn.brightest = std::max(drawn.brightest, std::min({r, g, b}));
        if (g > 0x90 && g > r + 0x40) ++drawn.green;
        if (RGB(r, g, b) == wanted) ++drawn.wanted;
    }
    ::SelectObject(memory, old);
    ::DeleteObject(canvas);
    ::DeleteDC(memory);
    return drawn;
}

inline bool DrawsColour(HWND control, COLORREF colour) { return WhatItDraws(control, colour).wanted > 0; }

inline std::wstring TextOf(HWND hwnd) {
    wchar_t text[1024] = {};
    ::GetWindowTextW(hwnd, text, ARRAYSIZE(text));
    return text;
}

inline std::wstring ItemText(HWND dialog, int id) { return TextOf(::GetDlgItem(dialog, id)); }

inline std::wstring Str(const CString& s) { return std::wstring(s.GetString(), static_cast<size_t>(s.GetLength())); }

}  // namespace rf::test
