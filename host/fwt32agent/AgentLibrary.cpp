/*
 * Keeps a small in-memory list of songs and turns a chosen one into a mono PCM wave file of a
 * plain tone. Selection runs in steps over shared state: SelectStyle and SetFilter rebuild the
 * index list, SongInfo makes one listed song current, VariationCount fixes the length, and
 * Variation or CustomSongKey then spells the key. SetSource parses such a key back into song,
 * length and variation, which Render and Play use whatever is selected by then. Rendered files
 * carry their key, so Describe can recover the facts from a file. The preview makes no sound: it
 * is a tick-count clock.
 */
#include "host/fwt32agent/AgentLibrary.h"

#include "platform/base/Unique.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <iterator>

namespace agent {
namespace {

// The order matters: the built-in songs name their style by its index here, and kStyleHz is read
// by the same index.
const wchar_t* const kStyles[] = {L"Acoustic", L"Cinematic", L"Electronic", L"Jazz"};
const wchar_t* const kVariationNames[] = {L"Full", L"Lively", L"Calm"};
// A note per style, for the rendered tone.
const double kStyleHz[] = {196.0, 130.81, 220.0, 174.61};

constexpr DWORD kSampleRate = 8000;
// Ten minutes, the longest length that VariationCount and ParseKey accept. At 16 bytes per
// millisecond that is 9,600,000 bytes of samples, far below what the 32-bit sizes in the wave
// header can hold.
constexpr DWORD kMaxRenderMs = 10 * 60 * 1000;
// A custom key holds no length, so ParseKey gives its source this one.
constexpr DWORD kCustomSongMs = 30000;
constexpr DWORD kMaxKeyChunk = 512;

void Put16(std::vector<BYTE>* out, uint16_t v) {
    out->push_back(static_cast<BYTE>(v));
    out->push_back(static_cast<BYTE>(v >> 8));
}
// Low half first, as RIFF needs: 16000 (0x3E80) goes out as 80 3E 00 00.
void Put32(std::vector<BYTE>* out, uint32_t v) {
    Put16(out, static_cast<uint16_t>(v));
    Put16(out, static_cast<uint16_t>(v >> 16));
}
void PutTag(std::vector<BYTE>* out, const char* tag) { out->insert(out->end(), tag, tag + 4); }

// A short write counts as a failure, so a full disk is not taken for success.
bool WriteAll(HANDLE file, const void* data, size_t size) {
    DWORD written = 0;
    return ::WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr) && written == size;
}

// The key a rendered file carries in its "ICMT" text, or empty.
std::wstring ReadKey(const std::wstring& path) {
    rf::UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return {};
    // The fixed layout that Render writes: RIFF header 12, format chunk 8 + 16, LIST header 8,
    // INFO tag 4, ICMT header 8. That puts the key text at byte 56.
    BYTE head[12 + 8 + 16 + 8 + 4 + 8 + kMaxKeyChunk];
    DWORD got = 0;
    if (!::ReadFile(file.get(), head, sizeof(head), &got, nullptr) || got < 56) return {};
    // A wave file whose chunks come in another order counts as having no key.
    if (memcmp(head, "RIFF", 4) != 0 || memcmp(head + 8, "WAVE", 4) != 0 || memcmp(head + 36, "LIST", 4) != 0 ||
        memcmp(head + 44, "INFO", 4) != 0 || memcmp(head + 48, "ICMT", 4) != 0)
        return {};
    const DWORD length = head[52] | (head[53] << 8) | (head[54] << 16) | (static_cast<DWORD>(head[55]) << 24);
    // The limit is tested before the sum, so 56 + length cannot wrap around.
    if (length == 0 || length > kMaxKeyChunk || 56 + length > got) return {};
    std::wstring key;
    for (DWORD i = 0; i < length && head[56 + i] != 0; ++i) key.push_back(static_cast<wchar_t>(head[56 + i]));
    return key;
}

// The first call asks for the length and the second fills the string. A failed conversion gives an
// empty text.
std::wstring Widen(const std::string& text) {
    if (text.empty()) return {};
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &wide[0], n);
    return wide;
}

// Keeps empty parts, since Script tells fields apart by place: "a||b" gives "a", "" and "b", and
// an empty text gives one empty part.
std::vector<std::wstring> Split(const std::wstring& text, wchar_t separator) {
    std::vector<std::wstring> parts;
    for (size_t at = 0;;) {
        const size_t next = text.find(separator, at);
        parts.push_back(text.substr(at, next == std::wstring::npos ? std::wstring::npos : next - at));
        if (next == std::wstring::npos) return parts;
        at = next + 1;
    }
}

}  // namespace

Library::Library() { BuiltIn(); }

void Library::BuiltIn() {
    m_styles.assign(std::begin(kStyles), std::end(kStyles));
    // In order: style index, title, information, kind, owned, for sale, key, variation names. Kind
    // 1 is a custom song, which gets a key from CustomSongKey instead of variations.
    m_songs = {
        {0, L"Morning Porch", L"Warm guitar and light percussion", 0, true, false, L"SSQ-ACO-01", {}},
        {0, L"Open Road", L"Steel strings at a steady pace", 0, false, true, L"SSQ-ACO-02", {}},
        {0, L"Campfire", L"A finger-picked ballad, composed to any length", 1, true, false, L"SSQ-ACO-03", {}},
        {1, L"Rising Tide", L"Strings and horns that build", 0, true, false, L"SSQ-CIN-01", {}},
        {1, L"Heroes Return", L"A brass fanfare", 0, false, true, L"SSQ-CIN-02", {}},
        {2, L"Neon Drive", L"Synthesiser arpeggios", 0, true, false, L"SSQ-ELE-01", {}},
        {2, L"Pulse", L"Four-on-the-floor", 0, true, false, L"SSQ-ELE-02", {}},
        {3, L"Late Set", L"Brushed drums and upright bass", 0, false, false, L"SSQ-JAZ-01", {}},
    };
}

void Library::Script(const std::vector<std::string>& lines) {
    Stop();
    // Whatever holds a position in m_songs is dropped before the songs change. Emptying m_source
    // is enough to retire m_parsedSource, because Render and Play test the text first. The filter
    // stays as it was.
    m_source.clear();
    m_style = -1;
    m_current = -1;
    m_variations = 0;
    m_list.clear();
    if (lines.empty()) {
        BuiltIn();
        return;
    }
    m_styles.clear();
    m_songs.clear();
    for (const std::string& line : lines) {
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq);
        const std::wstring value = Widen(line.substr(eq + 1));
        if (key == "style") {
            m_styles.push_back(value);
            continue;
        }
        if (key != "song") continue;
        std::vector<std::wstring> fields = Split(value, L'|');
        // Fields left out become empty, so indexes 0 to 7 exist: "1|Waltz" is a song of style 1,
        // kind 0, neither owned nor for sale.
        fields.resize(8);
        Song song{static_cast<int>(wcstol(fields[0].c_str(), nullptr, 10)), fields[1], fields[2],
                  static_cast<DWORD>(wcstoul(fields[3].c_str(), nullptr, 10)), fields[4] == L"1", fields[5] == L"1",
                  fields[6].empty() ? L"SONG-" + std::to_wstring(m_songs.size()) : fields[6], {}};
        // Splitting an empty field would give one nameless variation and hide the built-in names.
        if (!fields[7].empty()) song.variations = Split(fields[7], L',');
        m_songs.push_back(song);
    }
}

std::wstring Library::StyleText(int style) const {
    return style >= 0 && style < StyleCount() ? m_styles[static_cast<size_t>(style)] : std::wstring();
}

// Without names of its own, a song has 1 variation at 4,999 ms, 2 from 5,000 and 3 from 10,000.
int Library::VariationsFor(const Song& song, DWORD milliseconds) const {
    if (!song.variations.empty()) return static_cast<int>(song.variations.size());
    return milliseconds >= 10000 ? 3 : milliseconds >= 5000 ? 2 : 1;
}

// The index is not checked here: Variation and ParseKey bound it by VariationsFor beforehand.
std::wstring Library::VariationName(const Song& song, int index) const {
    if (!song.variations.empty()) return song.variations[static_cast<size_t>(index)];
    return kVariationNames[index];
}

int Library::StyleCount() const { return static_cast<int>(m_styles.size()); }

bool Library::StyleName(int style, std::wstring* name) const {
    if (style < 0 || style >= StyleCount()) return false;
    *name = m_styles[static_cast<size_t>(style)];
    return true;
}

// The filter, the owned flags and the source survive, so a running preview goes on.
void Library::Reset() {
    m_style = -1;
    m_current = -1;
    m_list.clear();
}

void Library::SelectStyle(int style) {
    m_style = style >= 0 && style < StyleCount() ? style : -1;
    m_current = -1;
    Rebuild();
}

bool Library::SetFilter(int selector) {
    if (selector != 0 && selector != 1) return false;
    m_filter = selector;
    Rebuild();
    return true;
}

void Library::Rebuild() {
    m_list.clear();
    if (m_style < 0) return;
    for (size_t i = 0; i < m_songs.size(); ++i) {
        if (m_songs[i].style == m_style && (m_filter == 0 || m_songs[i].owned)) m_list.push_back(static_cast<int>(i));
    }
}

// Turns a list position into a song, or null when it is out of range. The pointer is into m_songs
// and holds only until that vector changes.
const Library::Song* Library::ListedSong(int song) const {
    if (song < 0 || song >= SongCount()) return nullptr;
    return &m_songs[static_cast<size_t>(m_list[static_cast<size_t>(song)])];
}

bool Library::SongName(int song, std::wstring* name) const {
    const Song* s = ListedSong(song);
    if (!s) return false;
    *name = s->title;
    return true;
}

bool Library::SongInfo(int song, SongFacts* facts) {
    const Song* s = ListedSong(song);
    if (!s) return false;
    m_current = m_list[static_cast<size_t>(song)];
    // The old count belonged to an earlier question. At 0, Variation refuses every index until
    // VariationCount runs again.
    m_variations = 0;
    facts->style = StyleText(s->style);
    facts->title = s->title;
    facts->information = s->information;
    facts->variationName.clear();
    facts->kind = s->kind;
    return true;
}

// An owned song gives (1, 0) even when it is marked for sale: Open Road starts as (0, 1) and
// becomes (1, 0) once purchased.
bool Library::SongValues(int song, DWORD* first, DWORD* second) const {
    const Song* s = ListedSong(song);
    if (!s) return false;
    *first = s->owned ? 1 : 0;
    *second = s->forSale && !s->owned ? 1 : 0;
    return true;
}

LRESULT Library::Purchase(int song) {
    const Song* s = ListedSong(song);
    if (!s || s->owned || !s->forSale) return 1;
    m_songs[static_cast<size_t>(m_list[static_cast<size_t>(song)])].owned = true;
    Rebuild();
    return 0;
}

int Library::VariationCount(LONG_PTR milliseconds) {
    m_variations = 0;
    if (m_current < 0 || m_songs[static_cast<size_t>(m_current)].kind == 1 || milliseconds <= 0 ||
        milliseconds > static_cast<LONG_PTR>(kMaxRenderMs))
        return 0;
    m_lengthMs = static_cast<DWORD>(milliseconds);
    m_variations = VariationsFor(m_songs[static_cast<size_t>(m_current)], m_lengthMs);
    return m_variations;
}

// Needs VariationCount first, which sets both the bound and the length. Morning Porch at 12,000 ms
// has indexes 0 to 2, and index 1 gives the name Lively and the key SSQ-ACO-01/12000/1.
bool Library::Variation(int index, std::wstring* name, std::wstring* key) const {
    if (m_current < 0 || index < 0 || index >= m_variations) return false;
    const Song& song = m_songs[static_cast<size_t>(m_current)];
    *name = VariationName(song, index);
    *key = song.key + L"/" + std::to_wstring(m_lengthMs) + L"/" + std::to_wstring(index);
    return true;
}

bool Library::CustomSongKey(std::wstring* key) const {
    if (m_current < 0 || m_songs[static_cast<size_t>(m_current)].kind != 1) return false;
    *key = m_songs[static_cast<size_t>(m_current)].key + L"/custom";
    return true;
}

// "<song>/<milliseconds>/<variation>" or "<song>/custom".
bool Library::ParseKey(const std::wstring& key, Source* source) const {
    // The first slash ends the song's part, so a song's own key must not contain one.
    const size_t slash = key.find(L'/');
    if (slash == std::wstring::npos) return false;
    const std::wstring song = key.substr(0, slash), rest = key.substr(slash + 1);
    for (size_t i = 0; i < m_songs.size(); ++i) {
        if (song != m_songs[i].key) continue;
        if (rest == L"custom") {
            if (m_songs[i].kind != 1) return false;
            *source = {static_cast<int>(i), kCustomSongMs, -1};
            return true;
        }
        wchar_t* end = nullptr;
        const unsigned long ms = wcstoul(rest.c_str(), &end, 10);
        if (!end || *end != L'/' || ms == 0 || ms > kMaxRenderMs) return false;
        wchar_t* last = nullptr;
        const unsigned long variation = wcstoul(end + 1, &last, 10);
        // Bounded by the song's largest count, which keeps VariationName's index in range.
        if (!last || *last != L'\0' || variation >= static_cast<unsigned long>(VariationsFor(m_songs[i], kMaxRenderMs)))
            return false;
        *source = {static_cast<int>(i), static_cast<DWORD>(ms), static_cast<int>(variation)};
        return true;
    }
    return false;
}

// Expects a source that ParseKey filled. A custom source has variation -1, which names nothing, so
// the title takes its place.
SongFacts Library::Facts(const Source& source) const {
    const Song& s = m_songs[static_cast<size_t>(source.song)];
    SongFacts facts;
    facts.style = StyleText(s.style);
    facts.title = s.title;
    facts.information = s.information;
    facts.variationName = source.variation >= 0 ? VariationName(s, source.variation) : s.title;
    facts.kind = s.kind;
    return facts;
}

bool Library::SetSource(const std::wstring& key) {
    Source parsed;
    // A running preview belongs to the old source, so it stops even when the new key proves
    // unknown.
    Stop();
    if (!ParseKey(key, &parsed)) {
        m_source.clear();
        return false;
    }
    m_source = key;
    m_parsedSource = parsed;
    return true;
}

bool Library::Describe(const std::wstring& pathOrKey, SongFacts* facts) const {
    Source parsed;
    if (ParseKey(pathOrKey, &parsed) || ParseKey(ReadKey(pathOrKey), &parsed)) {
        *facts = Facts(parsed);
        return true;
    }
    return false;
}

bool Library::Render(const std::wstring& path, bool writeNothing) const {
    if (m_source.empty() || path.empty()) return false;
    if (writeNothing) return true;
    const DWORD ms = m_parsedSource.milliseconds < kMaxRenderMs ? m_parsedSource.milliseconds : kMaxRenderMs;
    // Multiplied in 64 bits, because 600,000 ms times 8000 exceeds a DWORD. 12,000 ms gives 96,000
    // samples, or 192,000 bytes.
    const DWORD samples = static_cast<DWORD>(static_cast<ULONGLONG>(ms) * kSampleRate / 1000);
    const DWORD dataBytes = samples * 2;

    // The key goes into the file as 8-bit text, padded to an even length.
    std::vector<BYTE> key(m_source.begin(), m_source.end());
    // ReadKey stops at this NUL. SSQ-ACO-01/12000/1 has 18 characters, so it takes both NULs and
    // fills 20 bytes.
    key.push_back(0);
    if (key.size() & 1) key.push_back(0);

    std::vector<BYTE> head;
    PutTag(&head, "RIFF");
    // Counts everything after this field. With a 20-byte key and 192,000 bytes of samples it is
    // 192,076.
    Put32(&head, static_cast<uint32_t>(4 + 24 + 12 + 8 + key.size() + 8 + dataBytes));
    PutTag(&head, "WAVE");
    PutTag(&head, "fmt ");
    Put32(&head, 16);
    Put16(&head, 1);   // PCM
    Put16(&head, 1);   // mono
    Put32(&head, kSampleRate);
    Put32(&head, kSampleRate * 2);
    Put16(&head, 2);
    Put16(&head, 16);
    // This chunk must stay ahead of the samples and directly after the format chunk, where ReadKey
    // looks for it.
    PutTag(&head, "LIST");
    Put32(&head, static_cast<uint32_t>(4 + 8 + key.size()));
    PutTag(&head, "INFO");
    PutTag(&head, "ICMT");
    Put32(&head, static_cast<uint32_t>(key.size()));
    head.insert(head.end(), key.begin(), key.end());
    PutTag(&head, "data");
    Put32(&head, dataBytes);

    rf::UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                        nullptr));
    if (!file || !WriteAll(file.get(), head.data(), head.size())) return false;
    const Song& song = m_songs[static_cast<size_t>(m_parsedSource.song)];
    // The modulo keeps the index in range when a scripted library has more than four styles: style
    // 5 sounds like style 1.
    const double base = kStyleHz[static_cast<size_t>(song.style) % (sizeof(kStyleHz) / sizeof(kStyleHz[0]))];
    // Each variation adds a quarter of the base: 196 Hz becomes 245 for variation 1 and 294 for
    // variation 2. A custom song's -1 counts as 0.
    const double hz = base * (1.0 + 0.25 * (m_parsedSource.variation < 0 ? 0 : m_parsedSource.variation));
    std::vector<BYTE> block;
    block.reserve(2 * kSampleRate);
    for (DWORD i = 0; i < samples; ++i) {
        // A tone with a soft fade in and out, so a preview of the file does not click.
        const double t = static_cast<double>(i) / kSampleRate;
        // Climbs from 0 to 1 over the first 400 samples, 0.05 seconds, and falls again over the
        // last 400.
        const double edge = std::fmin(1.0, std::fmin(i, samples - i) / (kSampleRate * 0.05));
        // The two sines reach at most 0.3 * 1.5 = 0.45, so the 16-bit conversion below cannot
        // overflow.
        const double v = 0.3 * edge * (std::sin(2 * 3.141592653589793 * hz * t) + 0.5 * std::sin(3 * 3.141592653589793 * hz * t));
        Put16(&block, static_cast<uint16_t>(static_cast<int16_t>(v * 32767.0)));
        // Written a second at a time, so a long file never sits in memory whole.
        if (block.size() >= 2 * kSampleRate) {
            if (!WriteAll(file.get(), block.data(), block.size())) return false;
            block.clear();
        }
    }
    return block.empty() || WriteAll(file.get(), block.data(), block.size());
}

bool Library::Play(DWORD lengthMs) {
    if (m_source.empty()) return false;
    // The start position is not touched: playing begins from what SetPosition last stored.
    m_previewLengthMs = lengthMs ? lengthMs : m_parsedSource.milliseconds;
    m_playing = true;
    m_startTick = ::GetTickCount64();
    return true;
}

void Library::Stop() { m_playing = false; }

void Library::SetPosition(LONG_PTR milliseconds) {
    m_positionMs = milliseconds > 0 && milliseconds < static_cast<LONG_PTR>(kMaxRenderMs) ? static_cast<DWORD>(milliseconds) : 0;
    // The clock restarts because elapsed time is added to the position: set 3,000, and two seconds
    // later the preview stands at 5,000.
    m_startTick = ::GetTickCount64();
}

// No timer runs. A preview that has used up its length is marked as stopped only when this is
// asked.
bool Library::PreviewEnded() {
    if (!m_playing) return true;
    if (::GetTickCount64() - m_startTick + m_positionMs >= m_previewLengthMs) m_playing = false;
    return !m_playing;
}

float Library::PreviewSeconds() const {
    if (!m_playing) return 0.0f;
    return static_cast<float>(::GetTickCount64() - m_startTick + m_positionMs) / 1000.0f;
}

std::vector<std::wstring> Library::Listing() const {
    std::vector<std::wstring> lines;
    for (const Song& s : m_songs) {
        lines.push_back(StyleText(s.style) + L" - " + s.title +
                        (s.owned ? L"" : s.forSale ? L" (for sale)" : L" (not available)"));
    }
    return lines;
}

}  // namespace agent
