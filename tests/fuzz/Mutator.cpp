/*
 * Makes new test inputs by changing old ones: Mutate copies a corpus entry and passes it through
 * Apply one or more times, and each pass makes one kind of change. Apply first judges whether the
 * bytes are UTF-16LE, 8-bit text or binary, and that choice decides which changes are open to it.
 * The judgement is made anew on each pass, since an earlier one may have re-encoded or cut the
 * data. Most text changes turn the bytes into code units, edit those and turn them back. Choices
 * come from the shared m_random, and no result is longer than m_maxInput.
 */
#include "tests/fuzz/Mutator.h"

#include <algorithm>
#include <cstring>

namespace rf::fuzz {
namespace {

// Text is mutated as code units: bytes for 8-bit text, 16-bit units for UTF-16LE, so a cut or an
// inserted number never splits a character of a wide file.
using Units = std::vector<uint16_t>;

// A byte-order mark settles it. Without one, the odd bytes among the first 512 are counted, and at
// least three quarters must be zero, as they are in wide Latin text. Four pairs are the minimum: 8
// bytes with zeros at 1, 3 and 5 pass (3*4 >= 4*3), while 6 bytes never do.
bool LooksUtf16(const Bytes& b) {
    if (b.size() >= 2 && b[0] == 0xFF && b[1] == 0xFE) return true;
    size_t zeros = 0, pairs = 0;
    for (size_t i = 1; i < b.size() && i < 512; i += 2, ++pairs)
        if (b[i] == 0) ++zeros;
    return pairs >= 4 && zeros * 4 >= pairs * 3;
}

// Narrow input counts as text when its first 512 bytes hold no zero. Empty input is not text, so
// it gets the binary changes.
bool LooksText(const Bytes& b, bool wide) {
    if (wide) return true;
    const size_t n = std::min<size_t>(b.size(), 512);
    for (size_t i = 0; i < n; ++i)
        if (b[i] == 0) return false;
    return n > 0;
}

// A wide input of odd length loses its last byte here, as half a unit cannot be kept. Narrow bytes
// become units one for one.
Units ToUnits(const Bytes& b, bool wide) {
    Units u;
    if (wide) {
        u.reserve(b.size() / 2);
        for (size_t i = 0; i + 1 < b.size(); i += 2) u.push_back(static_cast<uint16_t>(b[i] | (b[i + 1] << 8)));
    } else {
        u.assign(b.begin(), b.end());
    }
    return u;
}

// In narrow form only the low byte of a unit is written, so units put into narrow text must stay
// below 256. Ascii and ToUnits keep to that.
Bytes FromUnits(const Units& u, bool wide) {
    Bytes b;
    b.reserve(u.size() * (wide ? 2 : 1));
    for (uint16_t c : u) {
        b.push_back(static_cast<uint8_t>(c & 0xFF));
        if (wide) b.push_back(static_cast<uint8_t>(c >> 8));
    }
    return b;
}

Units Ascii(const char* text) {
    Units u;
    for (; *text; ++text) u.push_back(static_cast<uint8_t>(*text));
    return u;
}

// A position past the end is taken as the end, so an insertion cannot fail on its place.
void Insert(Units& u, size_t at, const Units& what) {
    u.insert(u.begin() + std::min(at, u.size()), what.begin(), what.end());
}

bool IsDigit(uint16_t c) { return c >= '0' && c <= '9'; }
bool IsNameChar(uint16_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || IsDigit(c) || c == '_' || c == '.' || c == '-';
}

// The empty string is a choice too: in place of a number it leaves a key or attribute without a
// value.
const char* const kNumbers[] = {
    "0", "-0", "1", "-1", "2147483647", "2147483648", "-2147483648", "-2147483649", "4294967295", "4294967296",
    "18446744073709551615", "99999999999999999999999999999", "1e308", "-1e308", "1e-308", "3.4e38", "1e999",
    "NaN", "nan", "inf", "-inf", "0x7FFFFFFF", "0xFFFFFFFF", "0x", "00000000001", "1.5", ".5", "+5", " 5 ", "",
    "65535", "65536", "16384", "16385", "20000", "100000", "0.0000001", "1,2", "--1",
};

const uint64_t kBinaryValues[] = {
    0, 1, 2, 0x7F, 0x80, 0xFF, 0x100, 0x7FFF, 0x8000, 0xFFFF, 0x10000, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF,
    0x100000000ull, 0x7FFFFFFFFFFFFFFFull, 0x8000000000000000ull, 0xFFFFFFFFFFFFFFFFull, 16, 20, 64, 1024, 2048,
};

const char* const kMarkupTexts[] = {
    "&", "&amp;", "&#0;", "&#xD800;", "&#x110000;", "\"", "'", "<", ">", "]]>", "<!--", "-->", "<![CDATA[",
    "<!DOCTYPE v [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]>", "<?xml version=\"1.0\"?>",
    "=", "==", "[", "]", "#", "#define ", "\\", "/*", "*/", "//", "@", "@@", "..\\", "C:\\", "\\\\?\\",
    "%s%s%n", ":", "\t", " ",
};

const uint8_t kBytes[] = {0x00, 0xFF, 0x7F, 0x80, '<', '>', '"', '&', '\r',
                          '\n', '=',  '#',  '\\', '(', ')', '/', '@', ' '};

}  // namespace

// Favours short lengths: seven picks in ten stay within 16, two within 1024, and one may reach
// max. The result lies between 1 and max, or is 0 when max is 0, so callers need no check of their
// own against max.
size_t Random::Length(size_t max) {
    if (max == 0) return 0;
    const size_t pick = Below(10);
    const size_t limit = pick < 7 ? 16 : pick < 9 ? 1024 : max;
    return 1 + Below(std::min(limit, max));
}

// An empty corpus starts from empty data, which insertions can still fill. Two times in three the
// input gets 1 or 2 changes, otherwise 1 to 4. When how is given, it collects the names of the
// changes in order.
Bytes Mutator::Mutate(const std::vector<Bytes>& corpus, std::string* how) {
    Bytes data = corpus.empty() ? Bytes() : corpus[m_random.Below(corpus.size())];
    const size_t count = 1 + m_random.Below(m_random.OneIn(3) ? 4 : 2);
    for (size_t i = 0; i < count; ++i) Apply(data, corpus, how);
    if (data.size() > m_maxInput) data.resize(m_maxInput);
    return data;
}

void Mutator::Apply(Bytes& data, const std::vector<Bytes>& corpus, std::string* how) {
    Random& r = m_random;
    const bool wide = LooksUtf16(data);
    const bool text = LooksText(data, wide);
    // Bytes that may still be added. The comparison comes first because the subtraction is
    // unsigned and would wrap for data already over the limit.
    const size_t room = data.size() < m_maxInput ? m_maxInput - data.size() : 0;
    auto note = [how](const char* name) {
        if (how) {
            if (!how->empty()) *how += ' ';
            *how += name;
        }
    };

    // Binary mutations apply to every input; text ones only where the input reads as text.
    enum Op {
        kFlip, kByte, kWord, kCut, kErase, kRun, kRepeat, kSplice, kNumber, kNest, kEncode, kLineEnds, kMarkup, kToken
    };
    const Op binaryOps[] = {kFlip, kByte, kWord, kCut, kErase, kRun, kRepeat, kSplice};
    // A kind listed more than once is drawn more often: of 16 entries, kNumber has three and
    // kRepeat two. kWord is missing, as it writes raw binary values.
    const Op textOps[] = {kFlip, kByte, kCut, kErase, kRun, kRepeat, kSplice, kNumber, kNumber, kNest,
                          kEncode, kLineEnds, kMarkup, kToken, kNumber, kRepeat};
    const Op op = text ? textOps[r.Below(sizeof(textOps) / sizeof(textOps[0]))]
                       : binaryOps[r.Below(sizeof(binaryOps) / sizeof(binaryOps[0]))];

    switch (op) {
    case kFlip: {
        note("flip");
        // The name is noted before this test, so the record can list a change that did nothing.
        // The test itself is needed because an index cannot be drawn from no bytes.
        if (data.empty()) break;
        for (size_t n = 1 + r.Below(8); n > 0; --n)
            data[r.Below(data.size())] ^= static_cast<uint8_t>(1u << r.Below(8));
        break;
    }
    case kByte: {
        note("byte");
        if (data.empty()) break;
        for (size_t n = 1 + r.Below(4); n > 0; --n) data[r.Below(data.size())] = kBytes[r.Below(sizeof(kBytes))];
        break;
    }
    case kWord: {
        note("word");
        const size_t width = size_t(1) << r.Below(4);   // 1, 2, 4 or 8 bytes
        if (data.size() < width) break;
        uint64_t v = kBinaryValues[r.Below(sizeof(kBinaryValues) / sizeof(kBinaryValues[0]))];
        // For data of 8 bytes or more this gives a value from 8 below the size to 7 above it, such
        // as 92 to 107 for 100 bytes, to try length fields that are slightly off.
        if (r.OneIn(4)) v = data.size() + r.Below(16) - 8;   // a length near the real one
        size_t at = r.Below(data.size() - width + 1);
        // Half the time the place is rounded down to a multiple of the width, where record fields
        // tend to lie. Rounding down cannot push the write past the end.
        if (r.OneIn(2)) at &= ~(width - 1);
        const bool bigEndian = r.OneIn(4);
        for (size_t i = 0; i < width; ++i)
            data[at + i] = static_cast<uint8_t>(v >> (8 * (bigEndian ? width - 1 - i : i)));
        break;
    }
    case kCut: {
        note("cut");
        // Keeps from none to all of the bytes. The cut may fall inside a wide character.
        data.resize(r.Below(data.size() + 1));
        break;
    }
    case kErase: {
        note("erase");
        if (data.empty()) break;
        const size_t at = r.Below(data.size());
        // The length is limited again by what follows the start, so the erased range ends within
        // the data.
        const size_t n = std::min(r.Length(data.size()), data.size() - at);
        data.erase(data.begin() + at, data.begin() + at + n);
        break;
    }
    case kRun: {
        note("run");
        // With no room left the length is 0 and the insertion adds nothing.
        const size_t n = r.Length(std::min<size_t>(room, 1 << 20));
        const uint8_t fill = r.OneIn(2) && !data.empty() ? data[r.Below(data.size())] : kBytes[r.Below(sizeof(kBytes))];
        data.insert(data.begin() + r.Below(data.size() + 1), n, fill);
        break;
    }
    case kRepeat: {
        // One piece many times over: a line, an element, a record. Readers meet thousands of
        // copies of what they expect a handful of.
        note("repeat");
        if (data.empty()) break;
        size_t at = r.Below(data.size());
        size_t end = at + 1 + r.Below(std::min<size_t>(data.size() - at, 256));
        if (text) {
            // Text holding a '<' is repeated by element piece, other text by line. In "<a><b/>" a
            // start at 0 gives the piece "<a>", up to the next '<'. When neither mark follows the
            // random start, the random piece of up to 256 bytes is kept.
            const uint8_t open = std::count(data.begin(), data.end(), '<') ? '<' : '\n';
            const auto start = std::find(data.begin() + at, data.end(), open);
            if (start != data.end()) {
                at = static_cast<size_t>(start - data.begin());
                const auto stop = std::find(start + 1, data.end(), open == '<' ? '<' : '\n');
                end = static_cast<size_t>(stop - data.begin());
                // A line piece takes in its closing line break, so that its copies stay separate
                // lines.
                if (open == '\n' && stop != data.end()) ++end;
            }
        }
        // The marks were searched for by byte, so both ends are rounded down to whole units.
        // Otherwise every unit in the copies could be shifted by a byte.
        if (wide) {
            at &= ~size_t(1);
            end &= ~size_t(1);
        }
        // Rounding can leave nothing, for instance when a one-byte piece starts at an even place.
        // The division by the piece's size below relies on this exit.
        if (end <= at) break;
        const Bytes chunk(data.begin() + at, data.begin() + end);
        // At least one copy is asked for even when the room is smaller than the piece; the loop's
        // own test then adds none.
        const size_t copies = r.Length(std::max<size_t>(1, std::min<size_t>(room / chunk.size(), 20000)));
        Bytes repeated;
        repeated.reserve(chunk.size() * copies);
        for (size_t i = 0; i < copies && repeated.size() + chunk.size() <= room; ++i)
            repeated.insert(repeated.end(), chunk.begin(), chunk.end());
        data.insert(data.begin() + end, repeated.begin(), repeated.end());
        break;
    }
    case kSplice: {
        note("splice");
        if (corpus.empty()) break;
        // A reference is enough, because data is a separate copy and editing it leaves the corpus
        // entry alone.
        const Bytes& other = corpus[r.Below(corpus.size())];
        if (other.empty()) break;
        size_t from = r.Below(other.size());
        size_t n = std::min(r.Length(other.size()), other.size() - from);
        // Both values only shrink, so the piece stays inside the other input: from 5 and length 3
        // become 4 and 2.
        if (wide) {
            from &= ~size_t(1);
            n &= ~size_t(1);
        }
        size_t at = r.Below(data.size() + 1);
        if (wide) at &= ~size_t(1);
        // Half the time the piece replaces some of what follows it instead of pushing it all back.
        if (r.OneIn(2) && at < data.size()) {
            const size_t drop = std::min(r.Length(data.size() - at), data.size() - at);
            data.erase(data.begin() + at, data.begin() + at + (wide ? drop & ~size_t(1) : drop));
        }
        data.insert(data.begin() + at, other.begin() + from, other.begin() + from + n);
        break;
    }
    case kNumber: {
        note("number");
        Units u = ToUnits(data, wide);
        // Finds the numbers as start and end positions, with decimal points and a leading minus
        // included. In "a=-12.5;" the run is 2 to 7, so the whole "-12.5" is replaced. Digits
        // inside a name count as well.
        std::vector<std::pair<size_t, size_t>> runs;
        for (size_t i = 0; i < u.size();) {
            if (!IsDigit(u[i])) {
                ++i;
                continue;
            }
            size_t j = i;
            while (j < u.size() && (IsDigit(u[j]) || u[j] == '.')) ++j;
            // Stepping back over the minus cannot stall the loop, because i is set to j right
            // after.
            if (i > 0 && u[i - 1] == '-') --i;
            runs.emplace_back(i, j);
            i = j;
        }
        const Units number = Ascii(kNumbers[r.Below(sizeof(kNumbers) / sizeof(kNumbers[0]))]);
        // Text without a digit gets the number at a random place instead.
        if (runs.empty()) {
            Insert(u, r.Below(u.size() + 1), number);
        } else {
            const auto [i, j] = runs[r.Below(runs.size())];
            u.erase(u.begin() + i, u.begin() + j);
            Insert(u, i, number);
        }
        data = FromUnits(u, wide);
        break;
    }
    case kNest: {
        note("nest");
        Units u = ToUnits(data, wide);
        Units open, close;
        const auto lt = std::find(u.begin(), u.end(), '<');
        // Markup gets nested elements three times in four. The other times, and for text without a
        // '<', pairs of brackets, comment marks or quotes are nested.
        if (lt != u.end() && r.OneIn(4) == false) {
            // An element name of the input itself, so the nesting passes its reader's first look.
            std::vector<Units> names;
            for (size_t i = 0; i + 1 < u.size() && names.size() < 64; ++i) {
                // Closing tags and declarations are passed over, as '/', '?' and '!' are not name
                // characters.
                if (u[i] != '<' || !IsNameChar(u[i + 1])) continue;
                size_t j = i + 1;
                while (j < u.size() && IsNameChar(u[j])) ++j;
                names.emplace_back(u.begin() + i + 1, u.begin() + j);
            }
            const Units name = names.empty() ? Ascii("a") : names[r.Below(names.size())];
            open = Ascii("<");
            open.insert(open.end(), name.begin(), name.end());
            open.push_back('>');
            close = Ascii("</");
            close.insert(close.end(), name.begin(), name.end());
            close.push_back('>');
        } else {
            static const char* const kPairs[][2] = {{"(", ")"}, {"[", "]"}, {"{", "}"}, {"/*", "*/"}, {"\"", "\""}};
            const auto& pair = kPairs[r.Below(5)];
            open = Ascii(pair[0]);
            close = Ascii(pair[1]);
        }
        const size_t unitBytes = wide ? 2 : 1;
        // Limits the depth so that every opening has its closing within the size limit. With 700
        // bytes of room, "<a>" and "</a>" take 7 bytes in narrow text and allow 100 levels; in
        // wide text they take 14 and allow 50.
        const size_t depthRoom = room / unitBytes / std::max<size_t>(1, open.size() + close.size());
        // One time in three the depth may reach 100000, to strain readers that recurse; otherwise
        // it is at most 300.
        const size_t depth = std::min<size_t>(r.OneIn(3) ? 1 + r.Below(100000) : 1 + r.Below(300), depthRoom);
        if (depth == 0) break;
        Units nested;
        nested.reserve(depth * (open.size() + close.size()));
        for (size_t i = 0; i < depth; ++i) nested.insert(nested.end(), open.begin(), open.end());
        for (size_t i = 0; i < depth; ++i) nested.insert(nested.end(), close.begin(), close.end());
        // Inside the document element when there is one, so the nesting is not mere trailing junk.
        size_t at = r.Below(u.size() + 1);
        // lt is still valid here because u has not changed since the search. The place is turned
        // into an index before Insert, which may move the units.
        if (lt != u.end()) {
            const auto gt = std::find(lt, u.end(), '>');
            if (gt != u.end() && r.OneIn(2)) at = static_cast<size_t>(gt - u.begin()) + 1;
        }
        Insert(u, at, nested);
        data = FromUnits(u, wide);
        break;
    }
    case kEncode: {
        note("encode");
        // This local hides the parameter of the same name; note holds its own copy of that
        // pointer. A value whose encoding test fails falls through to the last branch, so narrow
        // text gets there for 3 and wide text for 0 and 1.
        const size_t how = r.Below(8);
        if (how == 0 && !wide) {            // UTF-16LE with a byte-order mark
            Bytes out = {0xFF, 0xFE};
            for (uint8_t c : data) {
                out.push_back(c);
                out.push_back(0);
            }
            data = out;
        } else if (how == 1 && !wide) {     // UTF-16BE with a byte-order mark
            Bytes out = {0xFE, 0xFF};
            for (uint8_t c : data) {
                out.push_back(0);
                out.push_back(c);
            }
            data = out;
        } else if (how == 2) {              // a UTF-8 byte-order mark, or none
            if (data.size() >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF)
                data.erase(data.begin(), data.begin() + 3);
            else
                data.insert(data.begin(), {0xEF, 0xBB, 0xBF});
        } else if (how == 3 && wide) {      // the wide text squeezed to bytes, or byte-swapped
            Bytes out;
            // Squeezing keeps the low byte of each unit. Swapping also turns the mark FF FE into
            // FE FF, so a marked file then announces the order it really has.
            if (r.OneIn(2)) {
                for (size_t i = 0; i < data.size(); i += 2) out.push_back(data[i]);
            } else {
                out = data;
                for (size_t i = 0; i + 1 < out.size(); i += 2) std::swap(out[i], out[i + 1]);
            }
            data = out;
        } else if (how == 4) {              // another declared encoding
            static const char* const kNames[] = {"utf-16", "UTF-16LE", "iso-8859-1", "shift_jis", "windows-1252",
                                                 "ucs-4", "bogus", "utf-7", "ebcdic-cp-us"};
            // Only the declared name changes, not the bytes, so the reader meets a declaration
            // that may contradict the content.
            Units u = ToUnits(data, wide);
            const Units key = Ascii("encoding=\"");
            const auto at = std::search(u.begin(), u.end(), key.begin(), key.end());
            if (at != u.end()) {
                const auto start = at + key.size();
                const auto stop = std::find(start, u.end(), '"');
                // The position is taken before the erase, which makes the iterators invalid.
                // Without a closing quote, everything after the opening one is erased.
                const size_t pos = static_cast<size_t>(start - u.begin());
                u.erase(start, stop);
                Insert(u, pos, Ascii(kNames[r.Below(sizeof(kNames) / sizeof(kNames[0]))]));
            } else {
                Insert(u, 0, Ascii("<?xml version=\"1.0\" encoding=\"utf-16\"?>"));
            }
            data = FromUnits(u, wide);
        } else {                            // sequences that are no characters
            Units u = ToUnits(data, wide);
            static const uint16_t kWide[][2] = {{0xD800, 0}, {0xDFFF, 0}, {0xFFFE, 0},
                                                {0xFEFF, 0}, {0, 0},      {0xDBFF, 0xDBFF}};
            static const char* const kNarrow[] = {"\xC0\x80", "\xED\xA0\x80", "\xF8\x88\x80\x80\x80",
                                                  "\x80",     "\xFF\xFE",     "\xEF\xBB\xBF",
                                                  "\xC3",     "\xF4\x90\x80\x80"};
            const size_t at = r.Below(u.size() + 1);
            if (wide) {
                const auto& seq = kWide[r.Below(6)];
                // A second unit of 0 means the sequence has just one, so the entry {0, 0} inserts
                // a single NUL.
                Insert(u, at, seq[1] ? Units{seq[0], seq[1]} : Units{seq[0]});
            } else {
                const char* seq = kNarrow[r.Below(8)];
                Units s;
                for (const char* p = seq; *p; ++p) s.push_back(static_cast<uint8_t>(*p));
                // The loop above stops at a NUL, so no string in the list could carry one; it is
                // put in separately.
                if (r.OneIn(8)) s = {0};   // a NUL inside the text
                Insert(u, at, s);
            }
            data = FromUnits(u, wide);
        }
        break;
    }
    case kLineEnds: {
        note("lineends");
        Units u = ToUnits(data, wide);
        Units out;
        out.reserve(u.size() + 16);
        // One style is drawn for the whole text, so all of its line ends change in the same way.
        const size_t how = r.Below(6);
        for (size_t i = 0; i < u.size(); ++i) {
            const uint16_t c = u[i];
            const bool crlf = c == '\r' && i + 1 < u.size() && u[i + 1] == '\n';
            switch (how) {
            case 0:   // lone CRs
                // This continue belongs to the for loop: the CR is dropped and the LF after it
                // becomes a CR on the next turn, so "a\r\nb" gives "a\rb" and not two CRs.
                if (crlf) continue;
                out.push_back(c == '\n' ? '\r' : c);
                break;
            case 1:   // CRLF everywhere
                // The CR is added only where none precedes the LF, so existing CRLF pairs are not
                // doubled.
                if (c == '\n' && (i == 0 || u[i - 1] != '\r')) out.push_back('\r');
                out.push_back(c);
                break;
            case 2:   // LF only
                // Every CR goes, even one with no LF after it, which joins the text on both sides.
                if (c != '\r') out.push_back(c);
                break;
            case 3:   // CRs before the line end
                // A CR already before the LF is copied as well, so "\r\n" ends up as three CRs and
                // an LF.
                if (c == '\n') {
                    out.push_back('\r');
                    out.push_back('\r');
                }
                out.push_back(c);
                break;
            case 4:   // no line ends at all
                if (c != '\r' && c != '\n') out.push_back(c);
                break;
            default:  // one CR somewhere mid-line
                out.push_back(c);
                break;
            }
        }
        // The loop only copied the text for this style; the one CR goes in here, once the full
        // length is known.
        if (how == 5) Insert(out, r.Below(out.size() + 1), Units{'\r'});
        data = FromUnits(out, wide);
        break;
    }
    case kMarkup: {
        note("markup");
        Units u = ToUnits(data, wide);
        // Each place is drawn from the text as it has grown, so a later piece can land inside an
        // earlier one.
        for (size_t n = 1 + r.Below(3); n > 0; --n)
            Insert(u, r.Below(u.size() + 1),
                   Ascii(kMarkupTexts[r.Below(sizeof(kMarkupTexts) / sizeof(kMarkupTexts[0]))]));
        data = FromUnits(u, wide);
        break;
    }
    case kToken: {
        // A word of the input put in place of another: attribute names, key names, values.
        note("token");
        Units u = ToUnits(data, wide);
        // Words are runs of name characters: "Buttons=6" holds "Buttons" and "6". The list stops
        // at 4096 to limit the work on large inputs, so words after that are neither copied nor
        // replaced.
        std::vector<std::pair<size_t, size_t>> words;
        for (size_t i = 0; i < u.size() && words.size() < 4096;) {
            if (!IsNameChar(u[i])) {
                ++i;
                continue;
            }
            size_t j = i;
            while (j < u.size() && IsNameChar(u[j])) ++j;
            words.emplace_back(i, j);
            i = j;
        }
        if (words.size() < 2) break;
        const auto from = words[r.Below(words.size())];
        const auto to = words[r.Below(words.size())];
        // Copied out before the erase, which shifts the units behind it. With "a=b", putting the
        // second word over the first gives "b=b"; if both draws pick the same word, the text stays
        // as it was.
        const Units word(u.begin() + from.first, u.begin() + from.second);
        u.erase(u.begin() + to.first, u.begin() + to.second);
        Insert(u, to.first, word);
        data = FromUnits(u, wide);
        break;
    }
    }
    // Needed because only kRun, kRepeat and kNest keep to the room. Widening 200 KiB to UTF-16,
    // for example, gives over 400 KiB, which a limit of 256 KiB cuts back here before the next
    // change starts.
    if (data.size() > m_maxInput) data.resize(m_maxInput);
}

}  // namespace rf::fuzz
