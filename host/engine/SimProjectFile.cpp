/*
 * Turns a project held in memory into a text file of keys and values, and builds it again from
 * that file. Saving creates the file and then writes key by key through the Windows profile
 * functions; loading asks for the same keys, so a key added on one side needs its partner on the
 * other. Numbers travel as decimal text and whole structs as hex of their raw bytes. Titles get a
 * section each, while the store entries share the project section.
 */
#include "host/engine/SimProjectFile.h"

#include "host/engine/SimFiles.h"
#include "platform/base/Unique.h"

#include <cstring>
#include <cwchar>
#include <vector>

namespace rf::sim {

namespace {

// Counted in characters, terminator included. Hex takes two characters per byte, so a record of up
// to 4095 bytes fits; longer text is cut.
constexpr DWORD kLongValue = 8192;

// A missing key, a missing section and an empty value all come back as an empty string, so the
// caller can't tell them apart.
std::wstring Read(const std::wstring& file, const std::wstring& section, const wchar_t* key) {
    std::vector<wchar_t> value(kLongValue, L'\0');
    ::GetPrivateProfileStringW(section.c_str(), key, L"", value.data(), kLongValue, file.c_str());
    return value.data();
}

// Takes the text only when the whole of it is a number: "12" gives 12, while "12x" stops at the x
// and gives the fallback, as does an empty or missing value.
LONGLONG ReadNumber(const std::wstring& file, const std::wstring& section, const wchar_t* key, LONGLONG fallback) {
    const std::wstring text = Read(file, section, key);
    if (text.empty()) return fallback;
    wchar_t* end = nullptr;
    const long long v = std::wcstoll(text.c_str(), &end, 10);
    return end && *end == L'\0' ? v : fallback;
}

// The value pointer is never null here, which matters because a null value makes the profile
// function delete the key. An empty string is stored as an empty value.
bool Write(const std::wstring& file, const std::wstring& section, const wchar_t* key, const std::wstring& value) {
    return ::WritePrivateProfileStringW(section.c_str(), key, value.c_str(), file.c_str()) != FALSE;
}

bool WriteNumber(const std::wstring& file, const std::wstring& section, const wchar_t* key, LONGLONG value) {
    return Write(file, section, key, std::to_wstring(value));
}

// Two digits per byte, high half first: the byte 31 becomes "1F".
std::wstring ToHex(const void* data, size_t size) {
    static const wchar_t digits[] = L"0123456789ABCDEF";
    const BYTE* p = static_cast<const BYTE*>(data);
    std::wstring text;
    for (size_t i = 0; i < size; ++i) {
        text += digits[p[i] >> 4];
        text += digits[p[i] & 15];
    }
    return text;
}

// Reverses ToHex and also takes lower-case digits. Empty text succeeds with no bytes, so a caller
// that needs a full record must compare the size too. After a bad digit the output holds just the
// bytes before it and is not to be used.
bool FromHex(const std::wstring& text, std::vector<BYTE>* out, size_t maxBytes) {
    // An odd length would leave the last digit without a partner. Both tests come before the
    // output is touched.
    if (text.size() % 2 || text.size() / 2 > maxBytes) return false;
    auto nibble = [](wchar_t c) -> int {
        if (c >= L'0' && c <= L'9') return c - L'0';
        if (c >= L'A' && c <= L'F') return c - L'A' + 10;
        if (c >= L'a' && c <= L'f') return c - L'a' + 10;
        return -1;
    };
    out->clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        const int hi = nibble(text[i]), lo = nibble(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out->push_back(static_cast<BYTE>(hi * 16 + lo));
    }
    return true;
}

// Saving and loading both build section names here, so they agree: index 0 gives "Title0".
std::wstring Section(const wchar_t* kind, size_t index) { return kind + std::to_wstring(index); }

}  // namespace

// The whole format text has to match, case and closing number included, so a file with another
// format number is refused.
bool IsSimProjectFile(const std::wstring& path) {
    return FileExists(path) && Read(path, L"Project", L"Format") == kProjectFormat;
}

// Once the file exists, each key is attempted even after a failure, and one failed write is enough
// for E_FAIL. The file then stays on disk with the keys that got through.
HRESULT SaveSimProject(const CSimProject& p, const std::wstring& path) {
    // A UTF-16 file first, so the profile functions keep every name as written.
    {
        // Opened without sharing, so the handle has to close at the end of this block before the
        // profile functions can open the same path. CREATE_ALWAYS empties an existing file, so
        // optional keys of an earlier save don't linger.
        rf::UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) return HRESULT_FROM_WIN32(::GetLastError());
        const WCHAR bom = 0xFEFF;
        DWORD written = 0;
        if (!::WriteFile(file.get(), &bom, sizeof(bom), &written, nullptr)) return HRESULT_FROM_WIN32(::GetLastError());
    }
    const std::wstring s = L"Project";
    bool ok = Write(path, s, L"Format", kProjectFormat);
    // The write stands left of && so that it still runs once ok is false; the other order would
    // skip the remaining keys after one failure.
    ok = WriteNumber(path, s, L"DiscType", p.discType) && ok;
    ok = WriteNumber(path, s, L"TvSystem", p.tvSystem) && ok;
    ok = Write(path, s, L"VideoFormat", ToHex(&p.videoFormat, sizeof(VideoFormat))) && ok;
    // Flags with the top bit set are written as a negative number; the cast back in LoadSimProject
    // restores the same bits.
    ok = WriteNumber(path, s, L"MenuFlags", static_cast<LONGLONG>(p.menuFlags)) && ok;
    ok = WriteNumber(path, s, L"HasMenus", p.HasMenus() ? 1 : 0) && ok;
    ok = WriteNumber(path, s, L"ButtonsPerPage", p.buttonsPerPage) && ok;
    ok = Write(path, s, L"MenuTemplate", ToHex(&p.allPagesTemplate, sizeof(MenuPageTemplateInfo))) && ok;
    // These optional parts get no key when absent, and the loader then leaves them unset in a
    // fresh project.
    if (!p.discSetting.empty()) ok = Write(path, s, L"DiscSetting", ToHex(p.discSetting.data(), p.discSetting.size())) && ok;
    if (p.oldDiscSetting) ok = Write(path, s, L"OldDiscSetting", ToHex(&*p.oldDiscSetting, sizeof(ProjectDiscSettingV1))) && ok;
    if (p.firstPlay) ok = Write(path, s, L"FirstPlay", p.firstPlay->path) && ok;
    ok = WriteNumber(path, s, L"Titles", static_cast<LONGLONG>(p.titles.size())) && ok;
    for (size_t i = 0; i < p.titles.size(); ++i) {
        const SimTitle& t = p.titles[i];
        const std::wstring ts = Section(L"Title", i);
        ok = Write(path, ts, L"Name", t.Name()) && ok;
        ok = Write(path, ts, L"Path", t.sourcePath) && ok;
        ok = WriteNumber(path, ts, L"Kind", t.Kind()) && ok;
        ok = WriteNumber(path, ts, L"Duration", t.info.llDuration) && ok;
        ok = WriteNumber(path, ts, L"Aspect", t.info.dwAspect) && ok;
        ok = WriteNumber(path, ts, L"Wide", t.info.dwWide) && ok;
        ok = WriteNumber(path, ts, L"Chapters", static_cast<LONGLONG>(t.chapters.size())) && ok;
        for (size_t c = 0; c < t.chapters.size(); ++c) {
            const std::wstring key = L"Chapter" + std::to_wstring(c);
            // Start and name share one value, as in "900|Intro".
            ok = Write(path, ts, key.c_str(), std::to_wstring(t.chapters[c].start) + L"|" + t.chapters[c].name) && ok;
        }
        ok = WriteNumber(path, ts, L"Slides", static_cast<LONGLONG>(t.slides.size())) && ok;
        for (size_t c = 0; c < t.slides.size(); ++c) {
            const std::wstring key = L"Slide" + std::to_wstring(c);
            ok = Write(path, ts, key.c_str(), t.slides[c].source) && ok;
        }
    }
    ok = WriteNumber(path, s, L"Entries", static_cast<LONGLONG>(p.entries.size())) && ok;
    for (size_t i = 0; i < p.entries.size(); ++i)
        ok = Write(path, s, (L"Entry" + std::to_wstring(i)).c_str(), ToHex(&p.entries[i], sizeof(ProjectStoreEntry))) && ok;
    return ok ? S_OK : E_FAIL;
}

// Titles and entries are appended, so the project must not hold any yet. Just a missing file or
// wrong format is refused; after that a missing or damaged value gives a default or leaves its
// field alone, and the result is still S_OK.
HRESULT LoadSimProject(const std::wstring& path, CSimProject* project) {
    if (!IsSimProjectFile(path)) return HRESULT_FROM_WIN32(ERROR_BAD_FORMAT);
    CSimProject& p = *project;
    const std::wstring s = L"Project";
    p.projectPath = path;
    // The current field is the fallback, so a missing key keeps what the project started with.
    p.discType = static_cast<LONG>(ReadNumber(path, s, L"DiscType", p.discType));
    p.tvSystem = static_cast<LONG>(ReadNumber(path, s, L"TvSystem", p.tvSystem));
    std::vector<BYTE> bytes;
    // The size test keeps a short or empty value from overwriting part of the struct.
    if (FromHex(Read(path, s, L"VideoFormat"), &bytes, sizeof(VideoFormat)) && bytes.size() == sizeof(VideoFormat))
        std::memcpy(&p.videoFormat, bytes.data(), bytes.size());
    p.menuFlags = static_cast<ULONGLONG>(ReadNumber(path, s, L"MenuFlags", 0));
    p.viewMode = ReadNumber(path, s, L"HasMenus", 0) ? 1 : 0;
    p.buttonsPerPage = ReadNumber(path, s, L"ButtonsPerPage", 4);
    if (FromHex(Read(path, s, L"MenuTemplate"), &bytes, sizeof(MenuPageTemplateInfo)) &&
        bytes.size() == sizeof(MenuPageTemplateInfo))
        std::memcpy(&p.allPagesTemplate, bytes.data(), bytes.size());
    // Unlike the fixed structs, this one is kept at the length it was saved with, up to the size
    // of the record.
    if (FromHex(Read(path, s, L"DiscSetting"), &bytes, sizeof(ProjectDiscSetting)) && !bytes.empty()) p.discSetting = bytes;
    if (FromHex(Read(path, s, L"OldDiscSetting"), &bytes, sizeof(ProjectDiscSettingV1)) &&
        bytes.size() == sizeof(ProjectDiscSettingV1)) {
        p.oldDiscSetting.emplace();
        std::memcpy(&*p.oldDiscSetting, bytes.data(), bytes.size());
    }
    // Only the path is stored in the file; the name is made again from its last part.
    const std::wstring firstPlay = Read(path, s, L"FirstPlay");
    if (!firstPlay.empty()) {
        p.firstPlay.emplace();
        p.firstPlay->path = firstPlay;
        ::lstrcpynW(p.firstPlay->info.wszName, BaseName(firstPlay).c_str(), MAX_PATH);
    }
    const LONGLONG titles = ReadNumber(path, s, L"Titles", 0);
    // The fixed limit holds however large a count the file states, so a damaged number can't keep
    // the loop running.
    for (LONGLONG i = 0; i < titles && i < 999; ++i) {
        const std::wstring ts = Section(L"Title", static_cast<size_t>(i));
        const LONG index = p.AddTitle(Read(path, ts, L"Name"), static_cast<LONG>(ReadNumber(path, ts, L"Kind", 0)),
                                      ReadNumber(path, ts, L"Duration", 0), 1, Read(path, ts, L"Path"));
        SimTitle& t = p.titles[static_cast<size_t>(index)];
        t.info.dwAspect = static_cast<DWORD>(ReadNumber(path, ts, L"Aspect", 0));
        t.info.dwWide = static_cast<DWORD>(ReadNumber(path, ts, L"Wide", 0));
        // Whatever chapters AddTitle may have set up would otherwise stand in front of the saved
        // ones.
        t.chapters.clear();
        const LONGLONG chapters = ReadNumber(path, ts, L"Chapters", 0);
        for (LONGLONG c = 0; c < chapters && c < 999; ++c) {
            const std::wstring value = Read(path, ts, (L"Chapter" + std::to_wstring(c)).c_str());
            SimChapter chapter;
            const size_t bar = value.find(L'|');
            // The number ends at the bar and only the first bar splits: "900|Intro|B" gives start
            // 900 and the name "Intro|B". Without a bar the name is empty.
            chapter.start = std::wcstoll(value.c_str(), nullptr, 10);
            chapter.thumbnailPos = chapter.start;
            chapter.name = bar == std::wstring::npos ? std::wstring() : value.substr(bar + 1);
            t.chapters.push_back(chapter);
        }
        // A loaded title has at least one chapter, starting at 0.
        if (t.chapters.empty()) t.chapters.push_back(SimChapter{L"Chapter 1", 0, 0});
        const LONGLONG slides = ReadNumber(path, ts, L"Slides", 0);
        for (LONGLONG c = 0; c < slides && c < 9999; ++c) {
            SimSlide slide;
            slide.source = Read(path, ts, (L"Slide" + std::to_wstring(c)).c_str());
            t.slides.push_back(slide);
        }
    }
    const LONGLONG entries = ReadNumber(path, s, L"Entries", 0);
    for (LONGLONG i = 0; i < entries && i < 999; ++i) {
        // A record that doesn't decode to the exact size is skipped and the later ones move up:
        // with Entry1 damaged, Entry2 lands at position 1.
        if (FromHex(Read(path, s, (L"Entry" + std::to_wstring(i)).c_str()), &bytes, sizeof(ProjectStoreEntry)) &&
            bytes.size() == sizeof(ProjectStoreEntry)) {
            p.entries.emplace_back();
            std::memcpy(&p.entries.back(), bytes.data(), bytes.size());
        }
    }
    // Comes last, when titles, button count and page template are all in place.
    p.SyncMenus();
    return S_OK;
}

}  // namespace rf::sim
