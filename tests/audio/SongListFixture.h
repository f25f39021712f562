// Shared by the song-list tests: a hidden parent of the layer that notes what it receives, the
// shipped skin beside the program (Skinpack\, with the test layout of the skinned bar), a help
// layout over a folder of the test's choosing, and pixel arithmetic.
#pragma once

#include <afxwin.h>

#include <commctrl.h>

#include "audio/PLCliblistctrl.h"
#include "platform/base/Unique.h"
#include "platform/skinplan/Skinplan.h"
#include "skin/HelpLayout.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace rf::test {

// A pop-up that is never shown. Every message it receives is noted, then handled as any CWnd
// would, so notifications still reach the children's reflected handlers.
class CHiddenParent : public CWnd {
public:
    struct Received {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        UINT code;   // WM_NOTIFY only
        UINT key;    // the key of the list's key-release notice
    };

    BOOL CreateHidden(int width, int height) {
        return CreateEx(0, AfxRegisterWndClass(0), L"hidden parent", WS_POPUP | WS_CLIPCHILDREN, 0, 0, width, height,
                        nullptr, nullptr);
    }
    std::vector<Received> Of(UINT message) const {
        std::vector<Received> found;
        for (const Received& r : log)
            if (r.message == message) found.push_back(r);
        return found;
    }
    int Count(UINT message) const { return static_cast<int>(Of(message).size()); }

    std::vector<Received> log;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        UINT code = 0, key = 0;
        if (message == WM_NOTIFY && lParam) code = reinterpret_cast<const NMHDR*>(lParam)->code;
        if (code == kNotifyPLCListKeyUp) key = reinterpret_cast<const NMKEY*>(lParam)->nVKey;
        log.push_back({message, wParam, lParam, code, key});
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// The shipped skin as copied beside the program, with a trailing backslash.
inline std::wstring ShippedSkin() {
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    return folder.substr(0, folder.find_last_of(L'\\') + 1) + L"Skinpack\\";
}

// Installs a help layout over skinFolder's "misc_help.xml" for the object's life (the module's own
// start-up is not run in these tests).
class HelpLayoutScope {
public:
    explicit HelpLayoutScope(const std::wstring& skinFolder)
        : m_layout(std::make_unique<CSkinplan>(skinFolder.c_str(), (skinFolder + L"misc_help.xml").c_str(), nullptr,
                                               nullptr)) {
        g_pHelpLayout = m_layout.get();
    }
    ~HelpLayoutScope() {
        if (g_pHelpLayout == m_layout.get()) g_pHelpLayout = nullptr;
    }
    HelpLayoutScope(const HelpLayoutScope&) = delete;
    HelpLayoutScope& operator=(const HelpLayoutScope&) = delete;
    bool ok() const { return m_layout->GetViewTag() != nullptr; }

private:
    std::unique_ptr<CSkinplan> m_layout;
};

// A memory DC over a top-down 32-bit section of its own, zeroed; pixels read back as 0xAARRGGBB.
class Surface {
public:
    Surface(int width, int height) : m_width(width), m_dc(::CreateCompatibleDC(nullptr)) {
        BITMAPINFO info = {};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB};
        void* bits = nullptr;
        m_section.reset(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        m_bits = static_cast<DWORD*>(bits);
        if (m_bits) std::fill(m_bits, m_bits + static_cast<size_t>(width) * height, 0u);
        if (m_dc && m_section) m_previous = ::SelectObject(m_dc.get(), m_section.get());
    }
    ~Surface() {
        if (m_previous) ::SelectObject(m_dc.get(), m_previous);
    }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    HDC dc() const { return m_dc.get(); }
    DWORD At(int x, int y) const {
        ::GdiFlush();
        return m_bits ? m_bits[static_cast<size_t>(y) * m_width + x] : 0x12345678u;
    }

private:
    int m_width;
    UniqueBitmap m_section;
    UniqueMemDC m_dc;
    HGDIOBJ m_previous = nullptr;
    DWORD* m_bits = nullptr;
};

// Each channel of two 0xAARRGGBB words within tolerance of each other.
inline bool Near(DWORD want, DWORD got, int tolerance) {
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(static_cast<int>((want >> shift) & 0xFF) - static_cast<int>((got >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}

inline std::string Hex(DWORD value) {
    char text[16];
    std::snprintf(text, sizeof(text), "0x%08lX", static_cast<unsigned long>(value));
    return text;
}

// 0xFFRRGGBB of a COLORREF.
inline DWORD Argb(COLORREF c) {
    return 0xFF000000u | (DWORD(GetRValue(c)) << 16) | (DWORD(GetGValue(c)) << 8) | GetBValue(c);
}

// src over dst with a constant alpha, channel by channel, as AlphaBlend mixes them.
inline DWORD Blend(COLORREF src, COLORREF dst, int alpha) {
    auto mix = [&](int s, int d) { return (s * alpha + d * (255 - alpha)) / 255; };
    return Argb(RGB(mix(GetRValue(src), GetRValue(dst)), mix(GetGValue(src), GetGValue(dst)),
                    mix(GetBValue(src), GetBValue(dst))));
}

}  // namespace rf::test
