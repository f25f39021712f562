/*
 * Turns the text of a header into a map from macro names to ids and keeps recently parsed maps for
 * reuse. LoadResourceIds opens the file and, if path, size and write time match a cached entry,
 * hands out that entry's map; otherwise it reads the bytes and runs CResourceIds::Parse. Parse
 * cleans the text with Preprocessed and offers it line by line to ParseDefine, which leaves the
 * value to ParseNumber. The cache is shared between threads under g_cacheLock. Maps are handed out
 * as shared pointers to const, so one stays usable after its entry is dropped.
 */
#include "platform/gadgetry/ResourceIds.h"

#include "platform/base/Result.h"
#include "platform/base/Unique.h"

#include <mutex>
#include <vector>

namespace {

constexpr UINT kMaxId = 65535;
constexpr size_t kMaxCachedFiles = 16;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; }
bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9'); }

// The text as the compiler's early phases leave it: every line end (CR, LF or CR LF, so a CR
// before CR LF is a line end of its own) made one LF, backslash-newline joined, comments replaced
// by a space, string and character literals kept whole (a "/*" inside one starts no comment).
// Line ends are kept so that every directive stays on its own line.
std::string Preprocessed(const char* text, size_t length) {
    // Line ends are unified first, because the joining pass looks for a backslash directly before
    // an LF and would miss one before CR LF.
    std::string lines;
    lines.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        if (text[i] != '\r') {
            lines += text[i];
            continue;
        }
        lines += '\n';
        if (i + 1 < length && text[i + 1] == '\n') ++i;
    }
    std::string joined;
    joined.reserve(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        // Joining comes before comment removal, so a // comment that ends in a backslash takes the
        // next line with it, as in the compiler.
        if (lines[i] == '\\' && i + 1 < lines.size() && lines[i + 1] == '\n') {
            ++i;
            continue;
        }
        joined += lines[i];
    }

    std::string out;
    out.reserve(joined.size());
    const size_t n = joined.size();
    for (size_t i = 0; i < n;) {
        const char c = joined[i];
        // The LF that ends the comment is left in place for the last branch to copy.
        if (c == '/' && i + 1 < n && joined[i + 1] == '/') {
            while (i < n && joined[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < n && joined[i + 1] == '*') {
            out += ' ';
            i += 2;
            while (i < n && !(joined[i] == '*' && i + 1 < n && joined[i + 1] == '/')) {
                if (joined[i] == '\n') out += '\n';
                ++i;
            }
            // A comment that is never closed runs to the end of the text.
            i = i < n ? i + 2 : n;
        } else if (c == '"' || c == '\'') {
            out += c;
            ++i;
            // A literal also ends at the line end, so a stray apostrophe affects no line but its
            // own.
            while (i < n && joined[i] != c && joined[i] != '\n') {
                // The backslash and the character after it are copied together, so an escaped
                // quote does not end the literal.
                if (joined[i] == '\\' && i + 1 < n && joined[i + 1] != '\n') out += joined[i++];
                out += joined[i++];
            }
            if (i < n && joined[i] == c) out += joined[i++];
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

// A decimal number without a leading zero, or 0x/0X and hex digits; no suffix. Stops at the
// first character after it; false for anything else or a value over kMaxId.
bool ParseNumber(const char*& p, const char* end, UINT* value) {
    // p is moved even when parsing fails, so the caller must give up the line on false, as
    // ParseDefine does.
    if (p == end || !(*p >= '0' && *p <= '9')) return false;
    UINT v = 0;
    if (*p == '0' && p + 1 < end && (p[1] == 'x' || p[1] == 'X')) {
        p += 2;
        // Remembers where the digits must begin, so that a bare "0x" is refused.
        const char* digits = p;
        for (; p < end; ++p) {
            int d;
            if (*p >= '0' && *p <= '9') d = *p - '0';
            else if (*p >= 'a' && *p <= 'f') d = *p - 'a' + 10;
            else if (*p >= 'A' && *p <= 'F') d = *p - 'A' + 10;
            else break;
            v = v * 16 + static_cast<UINT>(d);
            // Testing after every digit keeps v from overflowing however long the number is: the
            // largest value reached is 65535 * 16 + 15.
            if (v > kMaxId) return false;
        }
        if (p == digits) return false;
    } else {
        // A leading zero makes an octal number for the compiler: not an id here.
        if (*p == '0' && p + 1 < end && p[1] >= '0' && p[1] <= '9') return false;
        for (; p < end && *p >= '0' && *p <= '9'; ++p) {
            v = v * 10 + static_cast<UINT>(*p - '0');
            if (v > kMaxId) return false;
        }
    }
    if (p < end && (IsNameChar(*p) || *p == '.')) return false;   // 12L, 0x10u, 1.5
    *value = v;
    return true;
}

void SkipSpace(const char*& p, const char* end) {
    while (p < end && IsSpace(*p)) ++p;
}

// One line of preprocessed text: "#define NAME VALUE" gives the name and the id.
bool ParseDefine(const char* p, const char* end, std::string* name, UINT* id) {
    SkipSpace(p, end);
    if (p == end || *p != '#') return false;
    ++p;
    SkipSpace(p, end);
    static const char kDefine[] = "define";
    const size_t kDefineChars = sizeof(kDefine) - 1;
    // The <= demands at least one character after the word, which makes the read of *p below
    // valid.
    if (static_cast<size_t>(end - p) <= kDefineChars || memcmp(p, kDefine, kDefineChars) != 0) return false;
    p += kDefineChars;
    if (!IsSpace(*p)) return false;
    SkipSpace(p, end);
    if (p == end || !IsNameStart(*p)) return false;
    const char* nameStart = p;
    while (p < end && IsNameChar(*p)) ++p;
    const char* nameEnd = p;
    // A '(' right after the name makes a function-like macro.
    if (p == end || !IsSpace(*p)) return false;
    SkipSpace(p, end);
    // Opening parentheses are counted and the same number must close: ((5)) gives 5, ((5) is
    // refused.
    int open = 0;
    while (p < end && *p == '(') {
        ++open;
        ++p;
        SkipSpace(p, end);
    }
    UINT v = 0;
    if (!ParseNumber(p, end, &v)) return false;
    SkipSpace(p, end);
    for (; open > 0; --open) {
        if (p == end || *p != ')') return false;
        ++p;
        SkipSpace(p, end);
    }
    // Anything left over refuses the line: in "5 + 1" parsing stops at the plus sign. Zero is
    // refused because Find returns it for an unknown name.
    if (p != end || v == 0) return false;
    name->assign(nameStart, nameEnd);
    *id = v;
    return true;
}

struct CachedFile {
    std::wstring path;
    ULONGLONG size = 0;
    FILETIME written = {};
    std::shared_ptr<const CResourceIds> ids;
};

// Guards g_cache. It is not held while a file is read or parsed, so a slow read does not block
// other callers.
std::mutex g_cacheLock;
std::vector<CachedFile> g_cache;   // most recently read last

// Compares the text alone, ignoring case, so a relative and a full path to one file count as two.
bool SamePath(const std::wstring& a, const std::wstring& b) {
    return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()),
                                  TRUE) == CSTR_EQUAL;
}

}  // namespace

void CResourceIds::Parse(const char* text, size_t length) {
    if (!text) return;
    // With the mark left in, a directive on the first line would not begin with '#' and would be
    // lost.
    if (length >= 3 && memcmp(text, "\xEF\xBB\xBF", 3) == 0) {
        text += 3;
        length -= 3;
    }
    // Must outlive the loop: p, end and lineEnd point into it.
    const std::string clean = Preprocessed(text, length);
    const char* p = clean.data();
    const char* end = p + clean.size();
    std::string name;
    while (p < end) {
        const char* lineEnd = static_cast<const char*>(memchr(p, '\n', static_cast<size_t>(end - p)));
        if (!lineEnd) lineEnd = end;
        UINT id = 0;
        // emplace leaves an existing name alone, so the first definition also wins across several
        // Parse calls on one object.
        if (ParseDefine(p, lineEnd, &name, &id)) m_ids.emplace(name, id);   // first one wins
        p = lineEnd < end ? lineEnd + 1 : end;
    }
}

UINT CResourceIds::Find(LPCWSTR name) const {
    if (!name || !*name) return 0;
    std::string key;
    for (const wchar_t* c = name; *c; ++c) {
        // Refused rather than narrowed: the cast would turn U+0141 into 'A' and could find the
        // wrong id.
        if (*c > 0x7F) return 0;   // names are C identifiers
        key += static_cast<char>(*c);
    }
    const auto it = m_ids.find(key);
    return it == m_ids.end() ? 0 : it->second;
}

HRESULT LoadResourceIds(LPCWSTR path, std::shared_ptr<const CResourceIds>* ids) {
    if (!path || !*path || !ids) return E_INVALIDARG;
    try {
        // Full sharing lets the open succeed while another program has the file open for writing.
        rf::UniqueHandle file(::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) return rf::HrFromLastError();
        BY_HANDLE_FILE_INFORMATION info = {};
        if (!::GetFileInformationByHandle(file.get(), &info)) return rf::HrFromLastError();
        if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return E_FAIL;
        const ULONGLONG size = (static_cast<ULONGLONG>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
        // Checked before the buffer is allocated and before size is narrowed to size_t and DWORD,
        // so neither cast loses bits.
        if (size > CResourceIds::kMaxFileBytes) return E_FAIL;

        const std::wstring key = path;
        {
            // Held for the lookup alone. Two threads may therefore both miss and parse the same
            // file; the later one replaces the other's entry below.
            std::lock_guard<std::mutex> hold(g_cacheLock);
            for (const CachedFile& cached : g_cache) {
                if (SamePath(cached.path, key) && cached.size == size &&
                    ::CompareFileTime(&cached.written, &info.ftLastWriteTime) == 0) {
                    *ids = cached.ids;
                    return S_OK;
                }
            }
        }

        std::vector<char> bytes(static_cast<size_t>(size));
        DWORD read = 0;
        // An empty file skips the read and yields an empty map, which is cached like any other.
        if (size && (!::ReadFile(file.get(), bytes.data(), static_cast<DWORD>(size), &read, nullptr) || read != size))
            return rf::HrFromLastError();
        auto parsed = std::make_shared<CResourceIds>();
        parsed->Parse(bytes.data(), bytes.size());

        std::lock_guard<std::mutex> hold(g_cacheLock);
        // Drops the outdated entry of this path, so a path has at most one entry.
        for (auto it = g_cache.begin(); it != g_cache.end();) {
            if (SamePath(it->path, key)) it = g_cache.erase(it);
            else ++it;
        }
        // The front entry is the one read longest ago. A cache hit does not move its entry, so a
        // file in frequent use can be dropped too.
        if (g_cache.size() >= kMaxCachedFiles) g_cache.erase(g_cache.begin());
        // The cache takes its own reference before parsed is moved out. This is the last step that
        // can throw, so *ids is untouched on failure.
        g_cache.push_back({key, size, info.ftLastWriteTime, parsed});
        *ids = std::move(parsed);
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}
