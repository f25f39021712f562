// The names the music agent gives a variation (style, title, variation name) as the automatic-
// music dialog turns them into the wave file's path in the work folder's music folder: the file
// must land in that folder, under a name the file system takes, within 259 characters.
#include "tests/fuzz/Fuzz.h"

#include "audio/PloomMusicDlg.h"

#include <string>

namespace rf::fuzz {
namespace {

std::wstring MusicFolder(const Session& session) { return session.scratch + L"music\\FWTMUSIC.TMP\\"; }

void SetUp(const Session& session) {
    ::CreateDirectoryW((session.scratch + L"music\\").c_str(), nullptr);
    ::CreateDirectoryW(MusicFolder(session).c_str(), nullptr);
}

Bytes Names(const std::wstring& style, const std::wstring& title, const std::wstring& variation) {
    return Utf16Bytes(style + L'\0' + title + L'\0' + variation, false);
}

std::vector<Bytes> Seeds(const Session&) {
    return {Names(L"Rock/Pop", L"T", L"V30"), Names(L"..\\..\\up", L"a:b*c?", L"\"<>|"),
            Names(L"C:\\Windows", L"\\\\server\\share", L"CON"), Names(L"end. . ", L"...", L" "),
            Names(std::wstring(300, L'x'), L"T", L"V"), Names(L"\xD834\xDD1E\xD834", L"\x1F\x7F\x85", L"")};
}

// The input: the three texts in UTF-16, NUL between them (missing ones are empty).
void Run(const Session& session, const Bytes& input) {
    std::wstring texts[3];
    int part = 0;
    for (size_t i = 0; i + 1 < input.size() && part < 3; i += 2) {
        const wchar_t ch = static_cast<wchar_t>(input[i] | (input[i + 1] << 8));
        if (ch == L'\0') ++part;
        else texts[part] += ch;
    }
    const CString folder = MusicFolder(session).c_str();
    CString base;
    if (!CPloomMusicDlg::BuildMusicBasePath(folder, texts[0].c_str(), texts[1].c_str(), texts[2].c_str(), &base))
        throw Violation("a name that fits was refused");
    if (base.Find(folder) != 0) throw Violation("the base does not start with the music folder");
    if (base.GetLength() + 15 > CPloomMusicDlg::kMaxMusicPath) throw Violation("no room left for the counter");
    const CString name = base.Mid(folder.GetLength());
    if (name.FindOneOf(L"\\/:*?\"<>|") >= 0) throw Violation("a path mark in the name");
    if (IS_HIGH_SURROGATE(name[name.GetLength() - 1])) throw Violation("half a surrogate pair at the cut");
    const CString path = base + L"_2147483647.wav";
    wchar_t full[MAX_PATH] = L"";
    const DWORD n = ::GetFullPathNameW(path, MAX_PATH, full, nullptr);
    if (n == 0 || n >= MAX_PATH || CString(full).Find(folder) != 0 || CString(full).Mid(folder.GetLength()).Find(L'\\') >= 0)
        throw Violation("the file would leave the music folder");
    for (int i = 0; i < name.GetLength(); ++i) {
        const wchar_t ch = name[i];
        if (ch < 0x20 || (ch >= 0x7F && ch <= 0x9F)) throw Violation("a control character in the name");
        if (IS_LOW_SURROGATE(ch) && (i == 0 || !IS_HIGH_SURROGATE(name[i - 1])))
            throw Violation("half a surrogate pair in the name");
        if (IS_HIGH_SURROGATE(ch) && (i + 1 >= name.GetLength() || !IS_LOW_SURROGATE(name[i + 1])))
            throw Violation("half a surrogate pair in the name");
    }
    // The file system takes it. Under Wine a name is at most 255 bytes of UTF-8 (the host's
    // limit; Windows counts 255 UTF-16 units, which the path's 259 never reach here).
    const CString file = path.Mid(folder.GetLength());
    if (::WideCharToMultiByte(CP_UTF8, 0, file, file.GetLength(), nullptr, 0, nullptr, nullptr) > 255) return;
    const HANDLE handle = ::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) throw Violation("the file system refuses the name");
    ::CloseHandle(handle);
    ::DeleteFileW(path);
}

const Registration kTarget({"musicname", "CPloomMusicDlg::BuildMusicBasePath, MakeFileNamePart", 4096, 300, &SetUp,
                            &Seeds, &Run, nullptr});

}  // namespace
}  // namespace rf::fuzz
