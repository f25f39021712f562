/*
 * Fonts reach the combos through GDI enumeration: a fill method passes this control as the
 * callback's context, and the callback adds entries or sizes to it. Face items hold raw pointers
 * into m_faces, so items and entries must go together, and a combo has to outlive the entries
 * listed in it. The selected item leads back through that pointer to the character set. The format
 * lives in two records plus a few separate copies for quick reading, and code that changes one has
 * to keep the other in step. Changes from the bar are stored first and then announced by a posted
 * message that carries no value.
 */
#include "panels/display/FontSetCtrl.h"

#include "core/OptionValues.h"

#include "platform/afx/PaintDC.h"
#include "platform/base/Result.h"
#include "platform/gadgetry/GComboBox.h"

#include <cwchar>
#include <set>
#include <string>

// Both enumerations go through this table, so replacing a member redirects every later fill.
FontEnumeration g_fontEnumeration = {::EnumFontFamiliesExW, ::EnumFontFamiliesW};

IMPLEMENT_DYNAMIC(CFontSetCtrl, CWnd)

namespace {

// Reads the option at each call, so a change of the option counts from the next call on.
BOOL MenuIncluded() { return g_regIncludeMenu.Get() ? TRUE : FALSE; }

// Half points of a size text the list shows ("12", "10.5"); -1 for anything else.
int HalfPointsOfText(const CString& text) {
    // wcstod leaves end at the start when it finds no number, which is how text without digits is
    // told from a real "0".
    wchar_t* end = nullptr;
    const double points = std::wcstod(text.GetString(), &end);
    if (end == text.GetString() || points < 0.0) return -1;
    // Adding 0.5 before the cast rounds to the nearest half point: "10.5" gives 21.5, cut to 21,
    // and "12" gives 24.
    return static_cast<int>(points * 2.0 + 0.5);
}

}  // namespace

CFontSetCtrl::CFontSetCtrl(void* /*unused*/, CWnd* parent, UINT id) {
    // The handle is kept for the callbacks' posts. Without a parent window no child window is
    // created, but the object still holds formats and fills combos.
    m_hParent = parent ? parent->GetSafeHwnd() : nullptr;
    const CRect none(0, 0, 0, 0);
    if (m_hParent) CWnd::Create(nullptr, L"Font Control", kStyle, none, parent, id);

    rf::CopyBounded(m_textFormat.wszFaceName, _countof(m_textFormat.wszFaceName), L"Segoe UI");
    m_textFormat.bCharSet = ANSI_CHARSET;
    // These defaults go into the record only. m_fltSize and m_charSet, which GetFontSize and
    // GetCharSet return, keep their own initial values until SetTextFormat.
    m_textFormat.fltSize = 24.0f;
}

CFontSetCtrl::~CFontSetCtrl() {
    // This also resets the face combo, so the combo must still exist if entries are left. After an
    // earlier DestroyWindow there are none, and the combo is not touched.
    FreeFaceEntries();
    // While the object is whole, so the last messages still reach this class.
    if (m_hWnd) CWnd::DestroyWindow();
}

BOOL CFontSetCtrl::DestroyWindow() {
    FreeFaceEntries();
    return CWnd::DestroyWindow();
}

LRESULT CFontSetCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // When the parent window is destroyed, Windows sends WM_DESTROY to its children without
    // calling their DestroyWindow override, so the entries are released here too. A second release
    // finds m_faces empty and does nothing.
    if (message == WM_DESTROY) FreeFaceEntries();
    return CWnd::WindowProc(message, wParam, lParam);
}

// ---- The face list ----

void CFontSetCtrl::AttachFaceCombo(CGComboBox* combo) {
    m_pFaceCombo = combo;
    // The screen's fonts; the pages cannot reach the application's screen DC, so one of our own.
    CClientDC screen(nullptr);
    // DEFAULT_CHARSET makes GDI report a family once for each character set it supports, which is
    // why FillFaceList removes repeated names.
    FillFaceList(&screen, DEFAULT_CHARSET);
}

void CFontSetCtrl::FillFaceList(CDC* dc, BYTE charSet) {
    if (!m_pFaceCombo) return;
    CString shown;
    // Must come before FreeFaceEntries: the name is lost when the combo is reset, and GetFaceName
    // follows the selected item's pointer into an entry that is about to be freed. It also makes
    // that entry's character set the current one.
    GetFaceName(shown);
    FreeFaceEntries();

    if (dc && dc->GetSafeHdc()) {
        LOGFONTW all = {};
        all.lfCharSet = charSet;
        // The call is synchronous: when it returns, EnumFaceProc has put all accepted fonts into
        // m_faces.
        g_fontEnumeration.EnumFamiliesEx(dc->GetSafeHdc(), &all, EnumFaceProc, reinterpret_cast<LPARAM>(this), 0);
    }

    // One item per family: the first character set reported for it wins.
    std::set<std::wstring> listed;
    for (const auto& entry : m_faces) {
        // A family reported for two character sets leaves two entries in m_faces but one item,
        // which points at the first. The comparison is case-sensitive.
        if (!listed.insert(entry->faceName.GetString()).second) continue;
        const int index = m_pFaceCombo->AddString(entry->faceName);
        // The entry is a heap object owned by m_faces, so its address stays good until
        // FreeFaceEntries, even if the vector moves its elements.
        if (index >= 0) m_pFaceCombo->SetItemData(index, reinterpret_cast<DWORD_PTR>(entry.get()));
    }

    SelectFaceName(shown);
    m_pFaceCombo->EnableWindow(TRUE);
}

// Called by EnumFontFamiliesExW, which passes an ENUMLOGFONTEXW as the LOGFONTW.
int CALLBACK CFontSetCtrl::EnumFaceProc(const LOGFONTW* font, const TEXTMETRICW*, DWORD type, LPARAM context) {
    auto* self = reinterpret_cast<CFontSetCtrl*>(context);
    // Returning 1 goes on with the enumeration, so a skipped font does not end the list.
    if (!self || !font) return 1;
    // Raster and vector fonts do not scale into a menu.
    if (!(type & (TRUETYPE_FONTTYPE | DEVICE_FONTTYPE))) return 1;
    const auto* full = reinterpret_cast<const ENUMLOGFONTEXW*>(font);
    self->AddFaceEntry(*font, full->elfScript, (type & TRUETYPE_FONTTYPE) ? kTrueTypeEntry : 0);
    return 1;
}

void CFontSetCtrl::AddFaceEntry(const LOGFONTW& font, const wchar_t* script, DWORD type) {
    if (font.lfCharSet == MAC_CHARSET) return;
    auto entry = std::make_unique<FontFaceEntry>();
    // The records are the system's, but their names need not be terminated: at most the 31
    // characters a LOGFONT (and the text format) holds.
    entry->faceName = CString(font.lfFaceName, static_cast<int>(wcsnlen(font.lfFaceName, LF_FACESIZE - 1)));
    entry->scriptName = CString(script, static_cast<int>(wcsnlen(script, LF_FACESIZE - 1)));
    entry->charSet = font.lfCharSet;
    entry->pitchAndFamily = font.lfPitchAndFamily;
    entry->type = type;
    m_faces.push_back(std::move(entry));
}

// Clears entries and items as a pair, because an item left behind would point at freed memory.
// With no entries the combo keeps its content.
void CFontSetCtrl::FreeFaceEntries() {
    if (!m_pFaceCombo || m_faces.empty()) return;
    m_faces.clear();
    m_pFaceCombo->ResetContent();
}

void CFontSetCtrl::SelectFaceName(LPCWSTR face, BOOL) {
    if (!m_pFaceCombo) return;
    if (!MenuIncluded()) {
        m_pFaceCombo->EnableWindow(FALSE);
        return;
    }
    const LPCWSTR name = face ? face : L"";
    // Exactly: a prefix search would take "Segoe" for "Segoe UI".
    const int found = m_pFaceCombo->FindStringExact(-1, name);
    // The selection is cleared before the text is set, because CB_SETCURSEL with -1 empties a
    // combo's edit field. GetFaceName then finds no selection and returns that text, so a face
    // that is not installed keeps its name.
    m_pFaceCombo->SetCurSel(found >= 0 ? found : -1);
    if (found < 0) m_pFaceCombo->SetWindowTextW(name);
}

void CFontSetCtrl::GetFaceName(CString& face) {
    if (!m_pFaceCombo) return;
    const int selected = m_pFaceCombo->GetCurSel();
    if (selected >= 0) {
        m_pFaceCombo->GetLBText(selected, face);
        const DWORD_PTR data = m_pFaceCombo->GetItemData(selected);
        // Zero or CB_ERR means the item has no entry behind it; the name is still returned and the
        // character set stays as it was.
        if (data && data != static_cast<DWORD_PTR>(CB_ERR))
            m_charSet = reinterpret_cast<const FontFaceEntry*>(data)->charSet;
        return;
    }
    m_pFaceCombo->GetWindowTextW(face);
}

// ---- The size list ----

void CFontSetCtrl::AttachSizeCombo(CGComboBox* combo) {
    m_pSizeCombo = combo;
    if (m_pSizeCombo) m_pSizeCombo->ResetContent();
}

void CFontSetCtrl::FillSizeList(CDC* dc, LPCWSTR face) {
    if (!m_pSizeCombo) return;
    // Emptied before the checks, so a missing face or device context leaves no sizes of the
    // previous face behind.
    m_pSizeCombo->ResetContent();
    if (!face || !*face || !dc || !dc->GetSafeHdc()) return;
    // Kept in a member because EnumSizeProc needs the resolution to turn pixels into points and
    // receives only the control as context.
    m_logPixelsY = dc->GetDeviceCaps(LOGPIXELSY);
    g_fontEnumeration.EnumFamilies(dc->GetSafeHdc(), face, EnumSizeProc, reinterpret_cast<LPARAM>(this));
}

int CALLBACK CFontSetCtrl::EnumSizeProc(const LOGFONTW*, const TEXTMETRICW* metric, DWORD type, LPARAM context) {
    auto* self = reinterpret_cast<CFontSetCtrl*>(context);
    if (!self) return 0;
    // Whatever is not a raster font counts as scalable, including types with neither flag set. One
    // such report settles the list, so returning 0 ends the enumeration.
    if ((type & TRUETYPE_FONTTYPE) || !(type & RASTER_FONTTYPE)) {
        self->AddStandardSizes();
        return 0;
    }
    // The cell height less the internal leading is the character height in pixels. At 96 pixels
    // per inch, 16 - 3 = 13 pixels becomes 13 * 1440 / 96 = 195 twentieths of a point, which is
    // listed as "10".
    if (metric && self->m_logPixelsY > 0)
        self->InsertSize(MulDiv(metric->tmHeight - metric->tmInternalLeading, 1440, self->m_logPixelsY));
    return 1;
}

void CFontSetCtrl::AddStandardSizes() {
    // A scalable face drops whatever raster sizes came before it.
    if (m_pSizeCombo->GetCount() > 0) m_pSizeCombo->ResetContent();
    for (const int points : kStandardSizes) {
        CString text;
        text.Format(L"%d", points);
        const int index = m_pSizeCombo->AddString(text);
        if (index >= 0) m_pSizeCombo->SetItemData(index, static_cast<DWORD_PTR>(points));
    }
}

CString CFontSetCtrl::FormatSize(int height) {
    CString text;
    if (height < 0) return text;
    // Twentieths are rounded to half points: 205 to 214 all give 21, shown as "10.5", and 215
    // gives 22, shown as "11".
    const long halfPoints = (static_cast<long>(height) + 5) / 10;
    if (halfPoints % 2 == 0) text.Format(L"%ld", halfPoints / 2);
    else text.Format(L"%.1f", halfPoints / 2.0);
    return text;
}

void CFontSetCtrl::InsertSize(int height) {
    if (!m_pSizeCombo) return;
    const CString text = FormatSize(height);
    if (text.IsEmpty()) return;
    // Exactly: a prefix search would take a listed "10.5" for a new "10".
    if (m_pSizeCombo->FindStringExact(-1, text) >= 0) return;

    // Items carry whole points for the display panel, so their order comes from their texts,
    // which hold the height to the half point (the same rounding as the new item's).
    const int halfPoints = HalfPointsOfText(text);
    // Finds the first item larger than the new size. With "8", "10" and "12" listed, "10.5" is 21
    // half points and stops at "12" (24), so it goes in at index 2. If none is larger, at equals
    // count and the item goes to the end.
    int at = 0;
    const int count = m_pSizeCombo->GetCount();
    for (; at < count; ++at) {
        CString listed;
        m_pSizeCombo->GetLBText(at, listed);
        if (HalfPointsOfText(listed) > halfPoints) break;
    }
    const int index = m_pSizeCombo->InsertString(at, text);
    // The value is rounded to whole points, half up, so the item "10.5" (210) carries 11.
    if (index >= 0) m_pSizeCombo->SetItemData(index, static_cast<DWORD_PTR>((height + 10) / 20));
}

// ---- The format ----

BOOL CFontSetCtrl::SetTextFormat(const TextFormat* format) {
    if (!MenuIncluded() || !format) return FALSE;
    m_textFormat = *format;
    // The caller's face name may fill the whole array; ending it here keeps later reads inside the
    // record.
    m_textFormat.wszFaceName[_countof(m_textFormat.wszFaceName) - 1] = L'\0';
    // Separate copies for the panel and the getters. GetFaceName may later change m_charSet alone,
    // and the record's bCharSet then keeps the value set here.
    m_nBold = m_textFormat.nBold;
    m_nItalic = m_textFormat.nItalic;
    m_charSet = m_textFormat.bCharSet;
    m_fltSize = m_textFormat.fltSize;
    return TRUE;
}

BOOL CFontSetCtrl::SetParagraphFormat(const ParagraphFormat* format) {
    if (!format) return FALSE;
    // Replaces the record only; m_alignIndex, from which GetTextAlign answers, stays as the bar
    // last set it.
    m_paragraphFormat = *format;
    return TRUE;
}

int CFontSetCtrl::AlignmentOfIndex(int index) {
    // The bar's index is not the GDI value: TA_RIGHT happens to be 2, but TA_CENTER is 6, so the
    // index has to be translated.
    switch (index) {
    case 1:
        return TA_CENTER;
    case 2:
        return TA_RIGHT;
    default:
        return TA_LEFT;
    }
}

// ---- The bar's callbacks ----

CFontSetCtrl* CFontSetCtrl::AcceptingChange(void* context) {
    auto* self = static_cast<CFontSetCtrl*>(context);
    if (!self) return nullptr;
    // Checked at each callback. A refused change also disables the control's window, and the
    // caller returns FALSE without storing or posting.
    if (!MenuIncluded()) {
        if (self->m_hWnd) self->EnableWindow(FALSE);
        return nullptr;
    }
    return self;
}

BOOL CFontSetCtrl::OnBoldChanged(UINT value, void* context) {
    CFontSetCtrl* self = AcceptingChange(context);
    if (!self) return FALSE;
    // The record and the public member are both set before the post, since the message has no
    // value and the parent reads it from here when it handles the message.
    self->m_textFormat.nBold = static_cast<LONG>(value);
    self->m_nBold = static_cast<LONG>(value);
    ::PostMessageW(self->m_hParent, WM_FONTSET_BOLD, 0, 0);
    return TRUE;
}

BOOL CFontSetCtrl::OnItalicChanged(UINT value, void* context) {
    CFontSetCtrl* self = AcceptingChange(context);
    if (!self) return FALSE;
    self->m_textFormat.nItalic = static_cast<LONG>(value);
    self->m_nItalic = static_cast<LONG>(value);
    ::PostMessageW(self->m_hParent, WM_FONTSET_ITALIC, 0, 0);
    return TRUE;
}

BOOL CFontSetCtrl::OnAlignChanged(UINT value, void* context) {
    CFontSetCtrl* self = AcceptingChange(context);
    if (!self) return FALSE;
    // The record takes the GDI alignment, while the index is kept beside it for GetTextAlign to
    // translate again.
    self->m_paragraphFormat.nAlignment = AlignmentOfIndex(static_cast<int>(value));
    self->m_alignIndex = static_cast<int>(value);
    ::PostMessageW(self->m_hParent, WM_FONTSET_ALIGN, 0, 0);
    return TRUE;
}
