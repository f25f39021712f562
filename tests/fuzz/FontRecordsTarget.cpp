// The display panel's font control (CFontSetCtrl) over the font records the system reports: the
// face list from every record (names need not be terminated), then the size list of the first
// face. Checks that every face is listed once within LF_FACESIZE - 1 characters and that raster
// sizes come out ascending, once each.
#include "tests/fuzz/Fuzz.h"

#include "panels/display/FontSetCtrl.h"
#include "platform/afx/PaintDC.h"
#include "platform/gadgetry/GComboBox.h"

#include <cstring>
#include <cwchar>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace rf::fuzz {
namespace {

// One record as the enumeration reports it.
struct Record {
    // The input is a raw array of these structs, and Seeds writes and Run reads the whole struct
    // by bytes, so changing a field here changes what saved inputs mean.
    ENUMLOGFONTEXW log;
    NEWTEXTMETRICEXW metric;
    DWORD type;
};
// Bounds the replay in Run and also sets the target's maximum input size, so the two limits stay
// equal.
constexpr size_t kMaxRecords = 512;

// The enumeration callbacks read the records from here because their context argument belongs to
// the control and cannot carry them.
std::vector<Record> g_records;

// Plays g_records to the callback in stored order. A null face reports each record; otherwise a
// record must match the name exactly. A callback that returns 0 stops the replay, and that 0 is
// passed back, as with the GDI functions this stands in for.
int Report(FONTENUMPROCW proc, LPARAM context, const wchar_t* face) {
    for (const Record& r : g_records) {
        // The comparison is bounded because a record's name may fill its field without a
        // terminator.
        if (face && std::wcsncmp(r.log.elfLogFont.lfFaceName, face, LF_FACESIZE) != 0) continue;
        if (!proc(&r.log.elfLogFont, reinterpret_cast<const TEXTMETRICW*>(&r.metric.ntmTm), r.type, context)) return 0;
    }
    return 1;
}
// The LOGFONTW filter is ignored, so the control meets all records, whatever character set or face
// it asked for.
int WINAPI EnumEx(HDC, LPLOGFONTW, FONTENUMPROCW proc, LPARAM context, DWORD) { return Report(proc, context, nullptr); }
int WINAPI Enum(HDC, LPCWSTR face, FONTENUMPROCW proc, LPARAM context) { return Report(proc, context, face); }

struct Windows {
    CWnd parent;
    CGComboBox face;
    CGComboBox size;
};
// Made once in SetUp and shared by the inputs, since creating windows for each one would be slow.
std::unique_ptr<Windows> g_windows;
FontEnumeration g_saved;

void SetUp(const Session&) {
    g_saved = g_fontEnumeration;
    g_windows = std::make_unique<Windows>();
    g_windows->parent.CreateEx(0, AfxRegisterWndClass(0), L"fonts", WS_POPUP, CRect(0, 0, 300, 100), nullptr, 0);
    for (CGComboBox* combo : {&g_windows->face, &g_windows->size})
        combo->Create(WS_VISIBLE, CRect(0, 0, 200, 24), &g_windows->parent, 100, static_cast<HBITMAP>(nullptr), FALSE,
                      static_cast<HBITMAP>(nullptr), FALSE, FALSE);
}

void TearDown(const Session&) {
    // Destroying the parent window takes its child combo windows with it, so this comes before
    // their C++ objects are freed.
    if (g_windows && g_windows->parent.GetSafeHwnd()) g_windows->parent.DestroyWindow();
    g_windows.reset();
    g_fontEnumeration = g_saved;
}

// Appends one reported font to the byte buffer in Record form. The return value keeps the
// enumeration going while fewer than 64 records are held, so the record that makes 64 is the last.
int CALLBACK Collect(const LOGFONTW* font, const TEXTMETRICW* metric, DWORD type, LPARAM context) {
    auto& out = *reinterpret_cast<Bytes*>(context);
    Record r = {};
    r.log = *reinterpret_cast<const ENUMLOGFONTEXW*>(font);
    // Copies no more than a TEXTMETRICW, which is all GDI promises for a font that is not
    // TrueType; the rest of the metric stays zero.
    std::memcpy(&r.metric.ntmTm, metric, sizeof(TEXTMETRICW));
    r.type = type;
    const auto* bytes = reinterpret_cast<const uint8_t*>(&r);
    out.insert(out.end(), bytes, bytes + sizeof(r));
    return out.size() < 64 * sizeof(Record);
}

std::vector<Bytes> Seeds(const Session&) {
    // What the system reports: the screen's fonts, and a raster face's sizes.
    Bytes all;
    CClientDC dc(nullptr);
    LOGFONTW any = {};
    any.lfCharSet = DEFAULT_CHARSET;
    ::EnumFontFamiliesExW(dc.GetSafeHdc(), &any, Collect, reinterpret_cast<LPARAM>(&all), 0);
    Bytes raster;
    // The heights are out of order, and less their leading (height % 3) they come to 12, 15, 12,
    // 12 and 18, so the seed holds repeats as well as disorder.
    for (LONG height : {13, 16, 12, 14, 20}) {
        Record r = {};
        std::wcscpy(r.log.elfLogFont.lfFaceName, L"Courier");
        r.metric.ntmTm.tmHeight = height;
        r.metric.ntmTm.tmInternalLeading = height % 3;
        r.type = RASTER_FONTTYPE;
        const auto* bytes = reinterpret_cast<const uint8_t*>(&r);
        raster.insert(raster.end(), bytes, bytes + sizeof(r));
    }
    // Found: a face name filling its field without a terminator.
    Bytes unterminated;
    {
        Record r = {};
        std::wmemset(r.log.elfLogFont.lfFaceName, L'W', LF_FACESIZE);
        std::wmemset(r.log.elfScript, L'S', LF_FACESIZE);
        r.type = TRUETYPE_FONTTYPE;
        const auto* bytes = reinterpret_cast<const uint8_t*>(&r);
        unterminated.assign(bytes, bytes + sizeof(r));
    }
    return {all, raster, unterminated};
}

void Run(const Session&, const Bytes& input) {
    g_records.clear();
    // A tail shorter than one record is dropped: an input of two and a half records gives two.
    for (size_t at = 0; at + sizeof(Record) <= input.size() && g_records.size() < kMaxRecords; at += sizeof(Record)) {
        Record r;
        std::memcpy(&r, input.data() + at, sizeof(r));
        g_records.push_back(r);
    }
    // Swapped in before the control exists, so the lists it builds come from g_records and not
    // from the machine's fonts.
    g_fontEnumeration = {EnumEx, Enum};
    CClientDC dc(nullptr);
    {
        CFontSetCtrl control(nullptr, &g_windows->parent, 11940);
        control.AttachFaceCombo(&g_windows->face);
        control.AttachSizeCombo(&g_windows->size);
        std::set<std::wstring> faces;
        for (int i = 0; i < g_windows->face.GetCount(); ++i) {
            CString text;
            g_windows->face.GetLBText(i, text);
            if (text.GetLength() > LF_FACESIZE - 1) throw Violation("a face name past LF_FACESIZE");
            // The set compares exactly, so names that differ in case count as different faces.
            if (!faces.insert(text.GetString()).second) throw Violation("a face listed twice");
        }
        if (!g_records.empty()) {
            // The array starts zeroed and at most 31 of its 32 characters are copied, so the name
            // passed on is terminated even when the record's is not.
            wchar_t face[LF_FACESIZE] = {};
            std::wmemcpy(face, g_records[0].log.elfLogFont.lfFaceName, LF_FACESIZE - 1);
            control.FillSizeList(&dc, face);
            // Starts below zero so that a first size of 0 passes; after that an equal size fails
            // as well as a smaller one.
            double last = -1.0;
            for (int i = 0; i < g_windows->size.GetCount(); ++i) {
                CString text;
                g_windows->size.GetLBText(i, text);
                // Text that is not a number reads as 0, which passes only as the first entry.
                const double points = std::wcstod(text.GetString(), nullptr);
                if (points <= last) throw Violation("sizes out of order or listed twice");
                last = points;
            }
        }
        control.DestroyWindow();
    }
    g_fontEnumeration = g_saved;
    // The combo boxes outlive this input, and rows left in them could be taken for the next
    // input's faces or sizes.
    g_windows->face.ResetContent();
    g_windows->size.ResetContent();
}

const Registration kTarget({"fontrecords", "the font control's face and size lists: CFontSetCtrl over reported fonts",
                            kMaxRecords * sizeof(Record), 200, SetUp, Seeds, Run, TearDown});

}  // namespace
}  // namespace rf::fuzz
