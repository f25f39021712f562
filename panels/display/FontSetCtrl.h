// CFontSetCtrl: the font lists and the current format behind the display panel's text-format bar.
// A child window of empty size that shows nothing itself: the panel hands it the bar's face and
// size combos (it does not own them), the control fills them (one item per font family, the
// sizes that suit a face) and keeps the format of the menu text being edited. The bar's bold,
// italic and alignment controls report through the three static callbacks, which store the value
// and post WM_FONTSET_* to the parent window; the panel then writes the engine's text object.
// Without a menu on the disc ("IncludeMenu" off) the format is read-only.
#pragma once

#include "project/EngineRecords.h"

#include <afxwin.h>

#include <memory>
#include <vector>

class CGComboBox;

// Posted straight to the control's parent (wParam 0, lParam 0) after a callback took a change.
enum FontSetMessage : UINT {
    WM_FONTSET_BOLD = 3000,
    WM_FONTSET_ITALIC = 3001,
    WM_FONTSET_ALIGN = 3002,
};

// One enumerated font; the face combo's item data points at it.
struct FontFaceEntry {
    CString faceName;
    CString scriptName;
    BYTE charSet = DEFAULT_CHARSET;
    BYTE pitchAndFamily = 0;
    DWORD type = 0;   // kTrueTypeEntry or 0
};

// Where the control enumerates fonts; tests replace the two functions with ones that report
// made-up font records to the callbacks.
struct FontEnumeration {
    int(WINAPI* EnumFamiliesEx)(HDC, LPLOGFONTW, FONTENUMPROCW, LPARAM, DWORD);
    int(WINAPI* EnumFamilies)(HDC, LPCWSTR, FONTENUMPROCW, LPARAM);
};
extern FontEnumeration g_fontEnumeration;

class CFontSetCtrl : public CWnd {
    DECLARE_DYNAMIC(CFontSetCtrl)
public:
    static constexpr DWORD kStyle = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN;   // 0x52000000
    static constexpr DWORD kTrueTypeEntry = 512;
    static constexpr int kStandardSizes[16] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

    // Creates the window "Font Control" as a child of parent with the id (the display panel
    // passes 11940) and an empty rectangle. The first argument is not used.
    CFontSetCtrl(void* unused, CWnd* parent, UINT id);
    ~CFontSetCtrl() override;
    CFontSetCtrl(const CFontSetCtrl&) = delete;
    CFontSetCtrl& operator=(const CFontSetCtrl&) = delete;

    BOOL DestroyWindow() override;

    // Keeps the combo and lists every font family of the screen in it.
    void AttachFaceCombo(CGComboBox* combo);
    // Keeps the combo and empties it; FillSizeList fills it.
    void AttachSizeCombo(CGComboBox* combo);

    // Lists the families dc knows in charSet (DEFAULT_CHARSET: all), each once with the character
    // set reported first for it; the face shown before stays selected.
    void FillFaceList(CDC* dc, BYTE charSet);
    // Lists the sizes of face on dc: the 16 standard sizes for a scalable face, the face's own
    // sizes (ascending) for a raster face; empty for a face that cannot be enumerated.
    void FillSizeList(CDC* dc, LPCWSTR face);

    // Selects the item named exactly face, or clears the selection and shows face as the text.
    // With "IncludeMenu" off the face combo is disabled instead.
    void SelectFaceName(LPCWSTR face, BOOL unused = FALSE);
    // FALSE with "IncludeMenu" off (nothing changes).
    BOOL SetTextFormat(const TextFormat* format);
    BOOL SetParagraphFormat(const ParagraphFormat* format);

    // The selected item's text (its character set becomes the current one), else the combo's
    // text with the character set unchanged.
    void GetFaceName(CString& face);
    void GetCharSet(BYTE* charSet) const { *charSet = m_charSet; }
    void GetFontSize(float* size) const { *size = m_fltSize; }
    // The alignment index as a GDI text alignment: TA_LEFT, TA_CENTER, TA_RIGHT; TA_LEFT for
    // an index outside 0..2.
    int GetTextAlign() const { return AlignmentOfIndex(m_alignIndex); }
    const TextFormat& GetTextFormatRecord() const { return m_textFormat; }
    const ParagraphFormat& GetParagraphFormatRecord() const { return m_paragraphFormat; }

    // The bar's callbacks (context: the control). TRUE when the change was taken and posted.
    static BOOL OnBoldChanged(UINT value, void* context);
    static BOOL OnItalicChanged(UINT value, void* context);
    static BOOL OnAlignChanged(UINT value, void* context);

    // A size in twentieths of a point as the size list shows it, to the nearest half point:
    // 240 "12", 210 "10.5"; empty for a negative height.
    static CString FormatSize(int height);
    // Adds a raster size (twentieths of a point) unless its text is listed; the list stays in
    // ascending order and the item's value is the size in whole points.
    void InsertSize(int height);

    static int CALLBACK EnumFaceProc(const LOGFONTW* font, const TEXTMETRICW* metric, DWORD type, LPARAM context);
    static int CALLBACK EnumSizeProc(const LOGFONTW* font, const TEXTMETRICW* metric, DWORD type, LPARAM context);

    // Read directly by the display panel.
    LONG m_nBold = 0;
    LONG m_nItalic = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    static int AlignmentOfIndex(int index);
    // The control for a callback's context; null (and the control disabled) when it may not
    // take a change.
    static CFontSetCtrl* AcceptingChange(void* context);

    void AddFaceEntry(const LOGFONTW& font, const wchar_t* script, DWORD type);
    void FreeFaceEntries();
    void AddStandardSizes();

    HWND m_hParent = nullptr;
    CGComboBox* m_pFaceCombo = nullptr;
    CGComboBox* m_pSizeCombo = nullptr;
    int m_logPixelsY = 96;
    BYTE m_charSet = DEFAULT_CHARSET;
    float m_fltSize = 0.0f;
    int m_alignIndex = 0;
    std::vector<std::unique_ptr<FontFaceEntry>> m_faces;
    TextFormat m_textFormat;
    ParagraphFormat m_paragraphFormat;
};
