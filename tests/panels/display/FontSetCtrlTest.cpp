// The text-format bar's font control over two combos in a test window: the face and size lists
// from made-up font records reported to its enumeration callbacks (and once from Wine's fonts),
// the exact face lookup, size texts and their order, the format records, and the callbacks with
// and without a menu on the disc.
#include "panels/display/FontSetCtrl.h"

#include "core/OptionValues.h"
#include "platform/afx/PaintDC.h"
#include "platform/base/Result.h"
#include "platform/gadgetry/GComboBox.h"
#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using rf::test::PumpMessages;
using rf::test::TestWindow;

// Handed to the control as its child window id and read back with GetDlgCtrlID in the first test.
constexpr UINT kControlId = 11940;

// One record as an enumeration callback receives it. It holds the extended structures, because the
// control reads the script name that lies behind the plain LOGFONTW.
struct FakeFont {
    ENUMLOGFONTEXW log;
    NEWTEXTMETRICEXW metric;
    DWORD type;
};

// Starts from a zeroed record, so fields not set here are 0. Height and internal leading matter to
// the tests of raster sizes; the scalable records leave them at 0.
FakeFont Font(const wchar_t* face, BYTE charSet, DWORD type, const wchar_t* script = L"Western",
              LONG height = 0, LONG internalLeading = 0) {
    FakeFont f = {};
    // Copying at most LF_FACESIZE - 1 characters into the zeroed array keeps the last one null, so
    // a longer name is cut but still terminated.
    wcsncpy(f.log.elfLogFont.lfFaceName, face, LF_FACESIZE - 1);
    wcsncpy(f.log.elfScript, script, LF_FACESIZE - 1);
    f.log.elfLogFont.lfCharSet = charSet;
    f.log.elfLogFont.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    f.metric.ntmTm.tmHeight = height;
    f.metric.ntmTm.tmInternalLeading = internalLeading;
    f.type = type;
    return f;
}

// Global because the replaced enumeration functions are plain function pointers and cannot reach
// the fixture. SetUp empties it, and a test fills it before a combo is attached.
std::vector<FakeFont> g_fonts;
// Counts runs of the face enumeration, so that a test can show that none has happened yet.
int g_exCalls = 0;

// Both casts rely on layout: the LOGFONTW is the first member of the extended record, and the
// leading fields of the new text metrics match those of TEXTMETRICW.
int Report(const FakeFont& f, FONTENUMPROCW proc, LPARAM context) {
    return proc(&f.log.elfLogFont, reinterpret_cast<const TEXTMETRICW*>(&f.metric.ntmTm), f.type, context);
}

// Ignores the LOGFONTW filter and reports the records in their order in g_fonts, so whatever is
// missing from the list was dropped by the control. As in GDI, a callback result of 0 ends the run
// and is returned; an empty g_fonts gives 1.
int WINAPI FakeEnumEx(HDC, LPLOGFONTW, FONTENUMPROCW proc, LPARAM context, DWORD) {
    ++g_exCalls;
    int result = 1;
    for (const auto& f : g_fonts)
        if (!(result = Report(f, proc, context))) break;
    return result;
}

// Reports the records whose face matches exactly, case included, so "arial" does not bring up
// "Arial". An unknown or empty name leads to no callback at all and a result of 1.
int WINAPI FakeEnum(HDC, LPCWSTR face, FONTENUMPROCW proc, LPARAM context) {
    int result = 1;
    for (const auto& f : g_fonts)
        if (wcscmp(f.log.elfLogFont.lfFaceName, face) == 0 && !(result = Report(f, proc, context))) break;
    return result;
}

// Keeps the combo's own order, so comparing the result with a vector checks the sequence and
// repeats as well as the contents.
std::vector<std::wstring> Items(const CGComboBox& combo) {
    std::vector<std::wstring> items;
    for (int i = 0; i < combo.GetCount(); ++i) {
        CString text;
        combo.GetLBText(i, text);
        items.emplace_back(text.GetString());
    }
    return items;
}

std::wstring Text(CWnd& wnd) {
    CString text;
    wnd.GetWindowTextW(text);
    return text.GetString();
}

// Members are destroyed in reverse order: the control first, then the combos it is attached to,
// and the host window that is parent to all three after them.
class FontSetCtrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The enumeration table is process-wide. The old one is kept for TearDown to put back, and
        // the test on Wine's fonts puts it back earlier.
        saved = g_fontEnumeration;
        g_fontEnumeration = {FakeEnumEx, FakeEnum};
        g_fonts.clear();
        g_exCalls = 0;
        // The option is process-wide too and one test turns it off, so it is set to TRUE on both
        // sides of each test.
        SetIncludeMenu(TRUE);
        for (CGComboBox* combo : {&face, &size})
            ASSERT_TRUE(combo->Create(WS_VISIBLE, CRect(0, 0, 200, 24), CWnd::FromHandle(host), 100,
                                      static_cast<HBITMAP>(nullptr), FALSE, static_cast<HBITMAP>(nullptr), FALSE,
                                      FALSE));
    }
    void TearDown() override {
        // The control goes while its combos and parent still exist and before the fake enumeration
        // is replaced.
        control.reset();
        g_fontEnumeration = saved;
        SetIncludeMenu(TRUE);
    }

    static void SetIncludeMenu(BOOL on) { g_regIncludeMenu.Set(&on); }

    // The host is the parent, so messages the control posts to its parent end up in the host's
    // log. On a second call the new control is built before the old one is deleted.
    CFontSetCtrl& Make() {
        control = std::make_unique<CFontSetCtrl>(nullptr, CWnd::FromHandle(host), kControlId);
        return *control;
    }
    // Attaching the face combo fills it at once from g_fonts, so the records must be in place
    // first. Sizes for a given face are asked for separately, through FillSizes.
    CFontSetCtrl& MakeAttached() {
        CFontSetCtrl& c = Make();
        c.AttachFaceCombo(&face);
        c.AttachSizeCombo(&size);
        return c;
    }
    // Needs a control from Make or MakeAttached. A client DC for a null window is the screen's, so
    // the raster sizes depend on the screen's resolution.
    void FillSizes(const wchar_t* faceName) {
        CClientDC dc(nullptr);
        control->FillSizeList(&dc, faceName);
    }

    FontEnumeration saved{};
    TestWindow host{320, 200, false};
    CGComboBox face;
    CGComboBox size;
    std::unique_ptr<CFontSetCtrl> control;
};

TEST_F(FontSetCtrlTest, IsAnEmptyChildOfTheGivenIdWithTheDefaultFormat) {
    g_fonts = {Font(L"Arial", ANSI_CHARSET, TRUETYPE_FONTTYPE)};
    CFontSetCtrl& c = Make();
    ASSERT_TRUE(::IsWindow(c.GetSafeHwnd()));
    EXPECT_EQ(host.hwnd(), ::GetParent(c.GetSafeHwnd()));
    EXPECT_EQ(static_cast<int>(kControlId), ::GetDlgCtrlID(c.GetSafeHwnd()));
    // The upper half must be WS_CHILD, WS_VISIBLE and WS_CLIPCHILDREN (0x40000000 + 0x10000000 +
    // 0x02000000) with nothing more, so a border or a tab stop would fail here. The lower half is
    // masked out.
    EXPECT_EQ(0x52000000u, static_cast<DWORD>(::GetWindowLongW(c.GetSafeHwnd(), GWL_STYLE)) & 0xFFFF0000u);
    EXPECT_EQ(L"Font Control", Text(c));
    CRect rect;
    ::GetWindowRect(c.GetSafeHwnd(), &rect);
    EXPECT_TRUE(rect.IsRectEmpty());
    EXPECT_EQ(0, g_exCalls) << "no list before a combo is attached";

    const TextFormat& f = c.GetTextFormatRecord();
    EXPECT_STREQ(L"Segoe UI", f.wszFaceName);
    EXPECT_EQ(0, f.bCharSet);
    EXPECT_EQ(24.0f, f.fltSize);
    EXPECT_EQ(0, f.nBold + f.nItalic);
    // The record's character set is 0, which is ANSI_CHARSET, while GetCharSet starts at
    // DEFAULT_CHARSET, which is 1. The current character set is therefore held apart from the
    // record.
    BYTE charSet = 0;
    c.GetCharSet(&charSet);
    EXPECT_EQ(DEFAULT_CHARSET, charSet);
    EXPECT_EQ(TA_LEFT, c.GetTextAlign());
}

TEST_F(FontSetCtrlTest, ListsEachScalableFamilyOnceWithTheCharacterSetReportedFirst) {
    // Eight records leave four entries. The Mac, raster and vector fonts are dropped, and so is
    // the second "Arial", whose Greek record came first and decides the entry. A vertical face
    // with its @ stays, and a device font counts as scalable.
    g_fonts = {
        Font(L"Arial", GREEK_CHARSET, TRUETYPE_FONTTYPE, L"Greek"),
        Font(L"Mac Only", MAC_CHARSET, TRUETYPE_FONTTYPE),
        Font(L"Fixedsys", ANSI_CHARSET, RASTER_FONTTYPE),
        Font(L"Modern", OEM_CHARSET, 0),   // a vector font
        Font(L"@MS Gothic", SHIFTJIS_CHARSET, TRUETYPE_FONTTYPE, L"Japanese"),
        Font(L"Arial", ANSI_CHARSET, TRUETYPE_FONTTYPE),
        Font(L"Printer Face", ANSI_CHARSET, DEVICE_FONTTYPE),
        Font(L"arial", RUSSIAN_CHARSET, TRUETYPE_FONTTYPE, L"Cyrillic"),   // names are case-sensitive
    };
    CFontSetCtrl& c = MakeAttached();
    // The order is that of the reports; the list is not sorted.
    EXPECT_EQ((std::vector<std::wstring>{L"Arial", L"@MS Gothic", L"Printer Face", L"arial"}), Items(face));
    EXPECT_TRUE(face.IsWindowEnabled());

    const struct {
        const wchar_t* name;
        BYTE charSet;
        const wchar_t* script;
        DWORD type;
    } expected[] = {
        {L"Arial", GREEK_CHARSET, L"Greek", CFontSetCtrl::kTrueTypeEntry},
        {L"@MS Gothic", SHIFTJIS_CHARSET, L"Japanese", CFontSetCtrl::kTrueTypeEntry},
        {L"Printer Face", ANSI_CHARSET, L"Western", 0},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(testing::Message() << e.name);
        c.SelectFaceName(e.name);
        const int index = face.GetCurSel();
        ASSERT_GE(index, 0);
        // The item data is a pointer to an entry that belongs to the control, so it is good only
        // while the control keeps its entries.
        const auto* entry = reinterpret_cast<const FontFaceEntry*>(face.GetItemData(index));
        EXPECT_EQ(e.script, std::wstring(entry->scriptName));
        EXPECT_EQ(e.type, entry->type);
        CString name;
        // The name is read before the character set, because reading the name of a selected face
        // makes that face's character set the current one.
        c.GetFaceName(name);
        EXPECT_EQ(e.name, std::wstring(name));
        BYTE charSet = 0;
        c.GetCharSet(&charSet);
        EXPECT_EQ(e.charSet, charSet);
    }

    // A refill keeps the face shown.
    g_fonts.insert(g_fonts.begin(), Font(L"Tahoma", ANSI_CHARSET, TRUETYPE_FONTTYPE));
    CClientDC dc(nullptr);
    c.FillFaceList(&dc, DEFAULT_CHARSET);
    // Tahoma now leads the list, so Printer Face moves from index 2 to 3. Checking text and
    // selection together shows that the choice is found again by name and not kept as an index.
    EXPECT_EQ(5, face.GetCount());
    EXPECT_EQ(L"Printer Face", Text(face));
    EXPECT_EQ(face.FindStringExact(-1, L"Printer Face"), face.GetCurSel());
}

TEST_F(FontSetCtrlTest, AFaceNotListedIsShownAsTextWithoutASelection) {
    // Tahoma gets a Greek character set so that "unchanged" below can be told from both
    // ANSI_CHARSET and DEFAULT_CHARSET.
    g_fonts = {Font(L"Segoe UI", ANSI_CHARSET, TRUETYPE_FONTTYPE), Font(L"Tahoma", GREEK_CHARSET, TRUETYPE_FONTTYPE)};
    CFontSetCtrl& c = MakeAttached();
    c.SelectFaceName(L"Tahoma");
    CString name;
    c.GetFaceName(name);   // the current character set becomes Tahoma's
    // "Segoe" is a prefix of the listed "Segoe UI", which a prefix search would select by mistake;
    // "Nowhere" matches nothing in any way.
    for (const wchar_t* missing : {L"Segoe", L"Nowhere"}) {
        SCOPED_TRACE(testing::Message() << missing);
        c.SelectFaceName(missing);
        EXPECT_EQ(CB_ERR, face.GetCurSel());
        EXPECT_EQ(missing, Text(face));
        c.GetFaceName(name);
        EXPECT_EQ(missing, std::wstring(name));
        BYTE charSet = 0;
        c.GetCharSet(&charSet);
        EXPECT_EQ(GREEK_CHARSET, charSet) << "unchanged";
    }
}

TEST_F(FontSetCtrlTest, FormatsSizesToTheNearestHalfPoint) {
    // Heights are twentieths of a point: 240 / 20 is 12. 245 is 12.25, halfway between two half
    // points, and goes up to 12.5; 244 is 12.2 and goes down to 12. A negative height gives an
    // empty text, but 0 gives "0".
    const struct {
        int height;
        const wchar_t* text;
    } cases[] = {{240, L"12"}, {210, L"10.5"}, {245, L"12.5"}, {244, L"12"}, {-1, L""}, {0, L"0"}};
    for (const auto& c : cases)
        EXPECT_EQ(c.text, std::wstring(CFontSetCtrl::FormatSize(c.height))) << c.height;
}

TEST_F(FontSetCtrlTest, RasterSizesComeOutAscendingOnceEachWithWholePointValues) {
    // Heights at 96 dpi: (tmHeight - tmInternalLeading) * 1440 / 96 twentieths of a point.
    g_fonts = {
        Font(L"Courier", ANSI_CHARSET, RASTER_FONTTYPE, L"Western", 16, 2),   // 210: 10.5
        Font(L"Courier", ANSI_CHARSET, RASTER_FONTTYPE, L"Western", 13, 1),   // 180: 9
        Font(L"Courier", ANSI_CHARSET, RASTER_FONTTYPE, L"Western", 16, 0),   // 240: 12
        Font(L"Courier", ANSI_CHARSET, RASTER_FONTTYPE, L"Western", 12, 0),   // 180 again
        Font(L"Courier", ANSI_CHARSET, RASTER_FONTTYPE, L"Western", 14, 0),   // 210 again
        Font(L"Courier", ANSI_CHARSET, RASTER_FONTTYPE, L"Western", 14, 1),   // 195: 10, a prefix of "10.5"
    };
    MakeAttached();
    CClientDC dc(nullptr);
    // At 120 dpi, for example, the first font would give 14 * 1440 / 120 = 168, or 8.4 points, and
    // the expected texts would not hold.
    if (dc.GetDeviceCaps(LOGPIXELSY) != 96) GTEST_SKIP() << "the heights are worked out for 96 dpi";
    FillSizes(L"Courier");
    // The sizes arrive as 10.5, 9, 12, 9, 10.5, 10, so each is put in its place and repeats are
    // dropped. The 10 comes last: a prefix search for it would find "10.5" and take it for a
    // repeat.
    EXPECT_EQ((std::vector<std::wstring>{L"9", L"10", L"10.5", L"12"}), Items(size));
    // The item data is rounded to whole points, halves upwards: 210 is 10.5 and becomes 11, and
    // 195 is 9.75 and becomes 10.
    const DWORD_PTR points[] = {9, 10, 11, 12};
    for (int i = 0; i < size.GetCount(); ++i) EXPECT_EQ(points[i], size.GetItemData(i)) << i;
}

TEST_F(FontSetCtrlTest, AScalableFaceShowsExactlyTheStandardSizes) {
    // A raster record comes before the scalable one, which must still lead to the plain standard
    // list and end the enumeration. The last record would show if it were read: at 96 dpi 30
    // pixels are 450, or 22.5 points, which is no standard size.
    g_fonts = {
        Font(L"Mixed", ANSI_CHARSET, RASTER_FONTTYPE, L"Western", 16, 0),
        Font(L"Mixed", ANSI_CHARSET, TRUETYPE_FONTTYPE),
        Font(L"Mixed", ANSI_CHARSET, RASTER_FONTTYPE, L"Western", 30, 0),   // after the stop: never seen
        Font(L"Device", ANSI_CHARSET, DEVICE_FONTTYPE),
    };
    MakeAttached();
    const std::vector<std::wstring> standard = {L"8",  L"9",  L"10", L"11", L"12", L"14", L"16", L"18",
                                                L"20", L"22", L"24", L"26", L"28", L"36", L"48", L"72"};
    for (const wchar_t* name : {L"Mixed", L"Device"}) {
        SCOPED_TRACE(testing::Message() << name);
        FillSizes(name);
        EXPECT_EQ(standard, Items(size));
        for (int i = 0; i < size.GetCount(); ++i)
            EXPECT_EQ(static_cast<DWORD_PTR>(CFontSetCtrl::kStandardSizes[i]), size.GetItemData(i));
    }
    // The combo still holds the sizes of "Device" when this starts, so a count of 0 also shows
    // that a fill clears the old list when no font is reported.
    for (const wchar_t* name : {L"", L"Unknown"}) {
        SCOPED_TRACE(testing::Message() << "face '" << name << "'");
        FillSizes(name);
        EXPECT_EQ(0, size.GetCount());
    }
}

TEST_F(FontSetCtrlTest, KeepsTheFormatRecordsAndTheCallbacksPostToTheParent) {
    CFontSetCtrl& c = MakeAttached();
    TextFormat format;
    rf::CopyBounded(format.wszFaceName, _countof(format.wszFaceName), L"Tahoma");
    format.bCharSet = GREEK_CHARSET;
    format.fltSize = 18.0f;
    format.nBold = 1;
    // A value with no getter of its own, to show that the record is kept whole and not just the
    // fields the control works with.
    format.dwEngine84 = 0xABCD;
    ASSERT_TRUE(c.SetTextFormat(&format));
    EXPECT_EQ(1, c.m_nBold);
    EXPECT_EQ(0, c.m_nItalic);
    BYTE charSet = 0;
    c.GetCharSet(&charSet);
    EXPECT_EQ(GREEK_CHARSET, charSet);
    float points = 0;
    c.GetFontSize(&points);
    EXPECT_EQ(18.0f, points);
    EXPECT_EQ(0xABCDu, c.GetTextFormatRecord().dwEngine84);
    ParagraphFormat paragraph;
    paragraph.nAlignment = TA_RIGHT;
    paragraph.engine4[4] = 2.5f;
    ASSERT_TRUE(c.SetParagraphFormat(&paragraph));
    EXPECT_EQ(2.5f, c.GetParagraphFormatRecord().engine4[4]);

    // Drops what came before, so the counts below cover the callbacks alone.
    host.ClearLog();
    // The callbacks are static and find their control through the context pointer. Their first
    // argument is the new state: bold goes from 1 to 0 and italic from 0 to 1, in the member and
    // in the record.
    EXPECT_TRUE(CFontSetCtrl::OnBoldChanged(0, &c));
    EXPECT_TRUE(CFontSetCtrl::OnItalicChanged(1, &c));
    EXPECT_EQ(0, c.m_nBold);
    EXPECT_EQ(0, c.GetTextFormatRecord().nBold);
    EXPECT_EQ(1, c.m_nItalic);
    EXPECT_EQ(1, c.GetTextFormatRecord().nItalic);
    // Index 0 is left, 1 centre and 2 right. Anything else, here 3 and the largest UINT, falls
    // back to left.
    const struct {
        UINT index;
        int align;
    } aligns[] = {{1, TA_CENTER}, {2, TA_RIGHT}, {0, TA_LEFT}, {3, TA_LEFT}, {0xFFFFFFFFu, TA_LEFT}};
    for (const auto& a : aligns) {
        SCOPED_TRACE(a.index);
        EXPECT_TRUE(CFontSetCtrl::OnAlignChanged(a.index, &c));
        EXPECT_EQ(a.align, c.GetTextAlign());
        EXPECT_EQ(a.align, c.GetParagraphFormatRecord().nAlignment);
    }
    // The messages are posted, so the host logs them only once the queue has been pumped.
    PumpMessages();
    EXPECT_EQ(1, host.Count(WM_FONTSET_BOLD));
    EXPECT_EQ(1, host.Count(WM_FONTSET_ITALIC));
    // One for each call, even where the alignment was already left.
    EXPECT_EQ(5, host.Count(WM_FONTSET_ALIGN));
    for (const auto& r : host.Log())
        if (r.message >= WM_FONTSET_BOLD && r.message <= WM_FONTSET_ALIGN) {
            EXPECT_EQ(0, r.wParam + r.lParam);
        }

    for (auto callback : {CFontSetCtrl::OnBoldChanged, CFontSetCtrl::OnItalicChanged, CFontSetCtrl::OnAlignChanged})
        EXPECT_FALSE(callback(1, nullptr));
}

TEST_F(FontSetCtrlTest, WithoutAMenuTheFormatIsReadOnly) {
    g_fonts = {Font(L"Arial", ANSI_CHARSET, TRUETYPE_FONTTYPE), Font(L"Tahoma", ANSI_CHARSET, TRUETYPE_FONTTYPE)};
    CFontSetCtrl& c = MakeAttached();
    // Done while the menu is still there, to have a known face on show for the checks after the
    // option is turned off.
    c.SelectFaceName(L"Arial");
    SetIncludeMenu(FALSE);

    TextFormat format;
    format.nBold = 1;
    format.fltSize = 9.0f;
    EXPECT_FALSE(c.SetTextFormat(&format));
    EXPECT_EQ(24.0f, c.GetTextFormatRecord().fltSize);
    EXPECT_EQ(0, c.m_nBold);

    // Without a menu, selecting a face disables the combo and returns without touching its text.
    c.SelectFaceName(L"Tahoma");
    EXPECT_FALSE(face.IsWindowEnabled());
    EXPECT_EQ(L"Arial", Text(face)) << "nothing else changes";

    host.ClearLog();
    // Turning the option off does not disable the control by itself; the first callback that meets
    // it does.
    ASSERT_TRUE(c.IsWindowEnabled());
    EXPECT_FALSE(CFontSetCtrl::OnBoldChanged(1, &c));
    EXPECT_FALSE(c.IsWindowEnabled());
    EXPECT_FALSE(CFontSetCtrl::OnItalicChanged(1, &c));
    EXPECT_FALSE(CFontSetCtrl::OnAlignChanged(2, &c));
    EXPECT_EQ(0, c.m_nBold);
    EXPECT_EQ(0, c.GetTextFormatRecord().nBold);
    EXPECT_EQ(TA_LEFT, c.GetTextAlign());
    PumpMessages();
    for (UINT m : {WM_FONTSET_BOLD, WM_FONTSET_ITALIC, WM_FONTSET_ALIGN}) EXPECT_EQ(0, host.Count(m));
}

// The combos outlive the control, and their item data points at its entries, so the list has to be
// emptied on both ways of destroying the window.
TEST_F(FontSetCtrlTest, DestroyingTheWindowEmptiesTheFaceList) {
    g_fonts = {Font(L"Arial", ANSI_CHARSET, TRUETYPE_FONTTYPE)};
    CFontSetCtrl& c = MakeAttached();
    ASSERT_EQ(1, face.GetCount());
    c.DestroyWindow();
    EXPECT_EQ(0, face.GetCount()) << "its items pointed into the freed entries";

    MakeAttached();
    ASSERT_EQ(1, face.GetCount());
    ::DestroyWindow(control->GetSafeHwnd());   // WM_DESTROY without the virtual
    EXPECT_EQ(0, face.GetCount());
}

// Wine's own fonts: the list holds exactly the scalable families it reports, each once.
int CALLBACK CollectScalable(const LOGFONTW* font, const TEXTMETRICW*, DWORD type, LPARAM context) {
    // The context is the pair of sets: scalable names first, the others second.
    auto& out = *reinterpret_cast<std::pair<std::set<std::wstring>, std::set<std::wstring>>*>(context);
    // The same rule as the control's: a TrueType or device font whose character set is not the Mac
    // one. A family reported in several character sets can land in both sets.
    const bool scalable = (type & (TRUETYPE_FONTTYPE | DEVICE_FONTTYPE)) && font->lfCharSet != MAC_CHARSET;
    (scalable ? out.first : out.second).insert(font->lfFaceName);
    return 1;
}

TEST_F(FontSetCtrlTest, ListsTheFontsWineHas) {
    g_fontEnumeration = saved;
    std::pair<std::set<std::wstring>, std::set<std::wstring>> faces;   // scalable, others
    {
        CClientDC dc(nullptr);
        LOGFONTW all = {};
        all.lfCharSet = DEFAULT_CHARSET;
        ::EnumFontFamiliesExW(dc.GetSafeHdc(), &all, CollectScalable, reinterpret_cast<LPARAM>(&faces), 0);
    }
    ASSERT_FALSE(faces.first.empty());
    MakeAttached();
    const std::vector<std::wstring> items = Items(face);
    // The sizes are compared before the names, since turning the items into a set would hide a
    // repeated family.
    EXPECT_EQ(faces.first.size(), items.size()) << "each family once";
    EXPECT_EQ(faces.first, std::set<std::wstring>(items.begin(), items.end()));

    FillSizes(faces.first.begin()->c_str());
    EXPECT_EQ(16, size.GetCount());
    for (const auto& other : faces.second) {
        if (faces.first.count(other)) continue;
        SCOPED_TRACE(testing::Message() << "raster face " << std::string(other.begin(), other.end()));
        FillSizes(other.c_str());
        std::vector<int> halfPoints;
        // Doubled so that half points become whole numbers: "10.5" gives 21. Sorted and free of
        // repeats together mean strictly ascending.
        for (const auto& text : Items(size)) halfPoints.push_back(static_cast<int>(std::wcstod(text.c_str(), nullptr) * 2));
        EXPECT_TRUE(std::is_sorted(halfPoints.begin(), halfPoints.end()));
        EXPECT_EQ(std::set<int>(halfPoints.begin(), halfPoints.end()).size(), halfPoints.size());
    }
}

}  // namespace
