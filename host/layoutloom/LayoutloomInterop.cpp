/*
 * Turns the interop file's UTF-16 text into a key list and thumbnail paths, and reads and writes
 * template folders. Reading goes from a size-limited load through the header check to the line
 * loop, with values shortened and stripped of control characters on the way. Writing goes the
 * other way: a template's facts become a template.ini and two generated bitmaps, and the caller
 * gets the paths that were written. The folder helpers supply a free place for a new menu, which
 * WriteTemplateFolder then creates. Folders are passed with their trailing backslash throughout,
 * and an empty string means there is none.
 */
#include "host/layoutloom/LayoutloomInterop.h"

#include "core/LayoutloomHost.h"

#include <shlobj.h>

#include <algorithm>
#include <cwchar>
#include <tuple>

namespace rf::layoutloom {
namespace {

constexpr size_t kMaxDescriptionBytes = 64 * 1024;

// The size is tested before the buffer is allocated, and a short read counts as failure. An empty
// file succeeds with an empty string.
bool ReadBytes(const std::wstring& path, size_t limit, std::string* out) {
    const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size = {};
    bool ok = ::GetFileSizeEx(file, &size) && size.QuadPart >= 0 && static_cast<ULONGLONG>(size.QuadPart) <= limit;
    if (ok) {
        out->resize(static_cast<size_t>(size.QuadPart));
        DWORD read = 0;
        ok = out->empty() || (::ReadFile(file, &(*out)[0], static_cast<DWORD>(out->size()), &read, nullptr) &&
                              read == out->size());
    }
    ::CloseHandle(file);
    return ok;
}

// Replaces an existing file, and reports success only when every byte was written.
bool WriteBytes(const std::wstring& path, const void* data, size_t size) {
    const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                      nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok = ::WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr) && written == size;
    ::CloseHandle(file);
    return ok;
}

// A 24-bit picture: the template's colour, a frame and, for the larger one, one cell per button.
bool WritePicture(const std::wstring& path, int width, int height, COLORREF color, int buttons) {
    // Bitmap rows are padded to a multiple of four bytes: 121 pixels take 363 bytes, so the row
    // takes 364.
    const int stride = (width * 3 + 3) & ~3;
    std::vector<BYTE> file(sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + static_cast<size_t>(stride) * height);
    auto* header = reinterpret_cast<BITMAPFILEHEADER*>(file.data());
    auto* info = reinterpret_cast<BITMAPINFOHEADER*>(file.data() + sizeof(BITMAPFILEHEADER));
    header->bfType = 0x4D42;
    header->bfSize = static_cast<DWORD>(file.size());
    header->bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    info->biSize = sizeof(BITMAPINFOHEADER);
    info->biWidth = width;
    // A positive height stores the rows bottom-up, so y = 0 in the loop below is the lowest row of
    // the picture.
    info->biHeight = height;
    info->biPlanes = 1;
    info->biBitCount = 24;
    BYTE* bits = file.data() + header->bfOffBits;
    // At least one column keeps the slot division below from dividing by zero; more than four
    // buttons still draw four cells.
    const int columns = std::clamp(buttons, 1, 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool frame = x < 3 || y < 3 || x >= width - 3 || y >= height - 3;
            const int slot = width / columns;
            // Only the 360 by 270 picture is tall enough for cells. With three buttons a slot is
            // 120 wide, and its cell covers x 9 to 111 within it and y 91 to 143.
            const bool cell = height > 100 && y > height / 3 && y < height / 3 + height / 5 && x % slot > 8 &&
                              x % slot < slot - 8;
            const COLORREF c = frame ? RGB(255, 255, 255) : cell ? RGB(240, 240, 240) : color;
            // A 24-bit bitmap stores blue first, then green and red.
            BYTE* p = bits + static_cast<size_t>(y) * stride + x * 3;
            p[0] = GetBValue(c);
            p[1] = GetGValue(c);
            p[2] = GetRValue(c);
        }
    return WriteBytes(path, file.data(), file.size());
}

// Line breaks become spaces too, so a bounded name cannot start a new line or section when it is
// written to template.ini.
std::wstring Bounded(std::wstring text) {
    if (text.size() > kMaxValueChars) text.resize(kMaxValueChars);
    for (wchar_t& c : text)
        if (c < L' ') c = L' ';
    return text;
}

}  // namespace

// The first of several equal keys wins. A missing key and an empty value both give an empty
// string.
std::wstring Interop::Value(const wchar_t* key) const {
    for (const auto& [k, v] : keys)
        if (k == key) return v;
    return std::wstring();
}

bool ParseInterop(const std::string& bytes, Interop* out) {
    *out = Interop();
    // The two-byte mark must be there, and an odd size would leave half a character at the end.
    if (bytes.size() > kMaxInteropBytes || bytes.size() < 2 || bytes.size() % 2 != 0) return false;
    if (static_cast<BYTE>(bytes[0]) != 0xFF || static_cast<BYTE>(bytes[1]) != 0xFE) return false;
    std::wstring text((bytes.size() - 2) / 2, L'\0');
    // Joins the bytes low one first, as the FF FE mark promises: 41 00 becomes 0x0041.
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<wchar_t>(static_cast<BYTE>(bytes[2 + 2 * i]) | (static_cast<BYTE>(bytes[3 + 2 * i]) << 8));
    const std::wstring header(kLayoutloomHeader);
    if (text.compare(0, header.size(), header) != 0) return false;
    // A last line without a line feed is still read, since end then becomes the text's size and
    // start moves past it. Lines beyond the key limit are ignored without failing the parse.
    for (size_t start = header.size(); start <= text.size() && out->keys.size() < kMaxKeys;) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos) end = text.size();
        std::wstring line = text.substr(start, end - start);
        if (!line.empty() && line.back() == L'\r') line.pop_back();
        const size_t equals = line.find(L'=');
        // Lines without a key are skipped. The first equals sign splits the line, so "A=B=C" gives
        // key "A" and value "B=C".
        if (equals != std::wstring::npos && equals > 0) {
            std::wstring key = line.substr(0, equals);
            std::wstring value = Bounded(line.substr(equals + 1));
            // This key repeats, once per button, so its values are gathered in file order. Empty
            // ones are kept as well, which keeps the positions matched to the buttons.
            if (key == L"ChapterThumb" && out->thumbnails.size() < kMaxButtons) out->thumbnails.push_back(value);
            out->keys.emplace_back(Bounded(std::move(key)), std::move(value));
        }
        start = end + 1;
    }
    return true;
}

bool ReadInteropFile(const std::wstring& path, Interop* out) {
    std::string bytes;
    *out = Interop();
    return ReadBytes(path, kMaxInteropBytes, &bytes) && ParseInterop(bytes, out);
}

// Always returns usable facts: without a folder or a readable description they hold the fallback
// name and the default button count.
TemplateFacts ReadTemplateFacts(const std::wstring& folder, const std::wstring& fallbackName) {
    TemplateFacts facts;
    facts.name = fallbackName;
    std::string bytes;
    const std::wstring file = folder + L"template.ini";
    // The description is read only when it is small; the system's profile reader does the rest.
    if (folder.empty() || !ReadBytes(file, kMaxDescriptionBytes, &bytes)) return facts;
    wchar_t name[MAX_PATH] = L"";
    ::GetPrivateProfileStringW(L"Template", L"Name", fallbackName.c_str(), name, MAX_PATH, file.c_str());
    facts.name = Bounded(name);
    // The profile reader uses its fallback only for a missing key; "Name=" with nothing after it
    // arrives here empty.
    if (facts.name.empty()) facts.name = fallbackName;
    // A missing count gives 4, while 0 becomes 1 and 250 becomes 99.
    facts.buttons = std::clamp(static_cast<int>(::GetPrivateProfileIntW(L"Template", L"Buttons", 4, file.c_str())), 1, 99);
    return facts;
}

// Tries all three files even if one fails. The list receives those that were written, and the
// result is true only when all were.
bool WriteTemplateFolder(const std::wstring& folder, const TemplateFacts& facts, LONGLONG motionDuration,
                         std::vector<std::wstring>* written) {
    if (folder.empty() || folder.back() != L'\\') return false;
    ::SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
    // The duration counts 100-nanosecond units and is rounded down: 95000000 gives 9 seconds. Zero
    // or less gives 0.
    const LONGLONG seconds = motionDuration > 0 ? motionDuration / 10000000 : 0;
    // The leading byte order mark makes the system's profile reader take the file as UTF-16, so
    // names outside the code page survive.
    const std::wstring text = L"\xFEFF[Template]\r\nName=" + facts.name + L"\r\nButtons=" +
                              std::to_wstring(facts.buttons) + L"\r\nMotionSeconds=" + std::to_wstring(seconds) +
                              L"\r\nUser=1\r\n[Files]\r\nThumbnail=thumb.bmp\r\nTitlesPreview=titles.bmp\r\nCaption=" +
                              facts.name + L"\r\n";
    // The colour comes from the name alone, so a template keeps it from save to save. Each channel
    // falls between 40 and 189, darker than the white frame and the light cells.
    UINT hash = 2166136261u;
    for (wchar_t c : facts.name) hash = (hash ^ c) * 16777619u;
    const COLORREF color = RGB(40 + hash % 150, 40 + (hash >> 8) % 150, 40 + (hash >> 16) % 150);
    bool ok = true;
    const std::wstring description = folder + L"template.ini";
    if (WriteBytes(description, text.data(), text.size() * sizeof(wchar_t))) written->push_back(description);
    else ok = false;
    // These names must match the ones listed under [Files] above.
    for (const auto& [name, width, height] : {std::make_tuple(L"thumb.bmp", 120, 90), std::make_tuple(L"titles.bmp", 360, 270)}) {
        const std::wstring path = folder + name;
        if (WritePicture(path, width, height, color, facts.buttons)) written->push_back(path);
        else ok = false;
    }
    return ok;
}

std::wstring CustomMenusFolder() {
    wchar_t documents[MAX_PATH] = L"";
    // Without a documents folder the result is empty; NewTemplateFolder passes that on, and
    // nothing is saved.
    if (!::SHGetSpecialFolderPathW(nullptr, documents, CSIDL_PERSONAL, FALSE) || !documents[0]) return std::wstring();
    std::wstring folder = std::wstring(documents) + L"\\Veltrane\\Custom Menus\\3.0\\";
    ::SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
    return folder;
}

// Picks the first free number but creates nothing: with 1 and 3 taken it returns 2. When 1 to 999
// are all taken it returns an empty string.
std::wstring NewTemplateFolder(const std::wstring& parent, const std::wstring& base) {
    if (parent.empty()) return std::wstring();
    for (int n = 1; n < 1000; ++n) {
        const std::wstring folder = parent + base + L" " + std::to_wstring(n) + L"\\";
        if (::GetFileAttributesW(folder.c_str()) == INVALID_FILE_ATTRIBUTES) return folder;
    }
    return std::wstring();
}

}  // namespace rf::layoutloom
