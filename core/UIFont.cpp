#include "core/UIFont.h"

#include <afxwin.h>

#include "core/InterOpFile.h"
#include "core/SystemInfo.h"
#include "platform/base/Result.h"
#include "platform/base/Unique.h"
#include "res/resource.h"

#include <cwchar>
#include <cwctype>
#include <memory>
#include <utility>

namespace {

void LoadText(UINT id, LPWSTR out, size_t cch) {
    out[0] = L'\0';
    ::LoadStringW(AfxFindResourceHandle(MAKEINTRESOURCEW(id / 16 + 1), RT_STRING), id, out, static_cast<int>(cch));
}

CFont* g_pSharedUIFont = nullptr;

constexpr UINT kDefaultTenths = 90;
constexpr UINT kMaxPoints = 1000;

// The size text read as a decimal number of points, as the C runtime's _wtoi reads it (leading
// blanks, then digits; the rest, such as the carriage return an InterOp line keeps, is ignored).
// The InterOp file is outside input: no number, zero, a sign or an absurd size leaves *tenths as
// it was instead of wrapping around.
void ReadTenths(LPCWSTR text, UINT* tenths) {
    while (iswspace(*text)) ++text;
    UINT points = 0;
    for (; iswdigit(*text); ++text) {
        points = points * 10 + static_cast<UINT>(*text - L'0');
        if (points > kMaxPoints) return;
    }
    if (points != 0) *tenths = points * 10;
}

// An InterOp value keeps the carriage return of a CRLF line; no face name ends in a blank or a
// control character, so they are dropped rather than handed to the font mapper.
void TrimFaceEnd(LPWSTR face) {
    size_t n = wcslen(face);
    while (n > 0 && (iswspace(face[n - 1]) || iswcntrl(face[n - 1]))) face[--n] = L'\0';
}

}  // namespace

HRESULT GetUIFontSetting(UINT* size, LPWSTR face) {
    if (!g_pInterOpFile) return E_UNEXPECTED;
    if (!size || !face) return E_POINTER;

    const bool vista = IsVistaOrLater() != FALSE;
    WCHAR sizeText[MAX_PATH];
    WCHAR faceText[kUIFontFaceChars];
    LoadText(vista ? IDS_UIFONT_SIZE : IDS_UIFONT_SIZE_PREVISTA, sizeText, MAX_PATH);
    LoadText(vista ? IDS_UIFONT_FACE : IDS_UIFONT_FACE_PREVISTA, faceText, kUIFontFaceChars);

    UINT tenths = kDefaultTenths;
    ReadTenths(sizeText, &tenths);

    // Missing keys leave the default texts in the buffers.
    if (g_pInterOpFile->GetValue(L"FontSize", sizeText, MAX_PATH) &&
        g_pInterOpFile->GetValue(L"FontName", faceText, kUIFontFaceChars))
        ReadTenths(sizeText, &tenths);

    int dpi = CurrentSystemEnv().screenDpiX();
    if (dpi <= 0) dpi = 96;
    *size = static_cast<UINT>(::MulDiv(static_cast<int>(tenths), 96, dpi));
    TrimFaceEnd(faceText);
    rf::CopyBounded(face, kUIFontFaceChars, faceText);
    return S_OK;
}

CFont* GetSharedUIFont() {
    if (g_pSharedUIFont) return g_pSharedUIFont;
    UINT size = kDefaultTenths;
    WCHAR face[kUIFontFaceChars] = L"Segoe UI";
    if (g_pInterOpFile) {
        GetUIFontSetting(&size, face);
    } else {
        LoadText(IsVistaOrLater() ? IDS_UIFONT_FACE : IDS_UIFONT_FACE_PREVISTA, face, kUIFontFaceChars);
    }
    auto font = std::make_unique<CFont>();
    if (!font->CreatePointFont(static_cast<int>(size), face)) return nullptr;
    g_pSharedUIFont = font.release();
    return g_pSharedUIFont;
}

void DeleteSharedUIFont() {
    // A plain pointer rather than a static owner: the font must go in Destroy, never in the
    // static destruction at unload, after the afx handle maps are gone.
    std::unique_ptr<CFont> font(std::exchange(g_pSharedUIFont, nullptr));
}

CFont* CreateFontFromResources(UINT nameId, UINT sizeId) {
    CString face, size;
    if (!face.LoadString(nameId) || face.IsEmpty() || !size.LoadString(sizeId)) return nullptr;
    wchar_t* end = nullptr;
    const long points = wcstol(size.GetString(), &end, 10);
    if (end == size.GetString() || points <= 0 || points > 1000) return nullptr;
    rf::WindowDC screen(nullptr);
    const int dpi = screen ? ::GetDeviceCaps(screen.get(), LOGPIXELSY) : 96;

    LOGFONTW font = {};
    font.lfHeight = -static_cast<LONG>(points * dpi / 72);
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    rf::CopyBounded(font.lfFaceName, LF_FACESIZE, face.GetString());
    rf::UniqueFont handle(::CreateFontIndirectW(&font));
    if (!handle) return nullptr;
    CFont* result = new CFont;
    result->Attach(handle.release());
    return result;
}
