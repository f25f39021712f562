// The menu designer stand-in's readers: "Layoutloom.ini" as the page writes it (and anyone else
// could), and the template description it finds in the work folder.
#include "tests/fuzz/Fuzz.h"

#include "core/LayoutloomHost.h"
#include "host/layoutloom/LayoutloomInterop.h"

namespace rf::fuzz {
namespace {

std::vector<Bytes> Seeds(const Session&) {
    std::wstring typical = kLayoutloomHeader;
    typical += L"MenuFolder=C:\\Users\\me\\AppData\\Roaming\\Veltrane\\Work\\\nCustomFolder=\nCategory=\nTemplateIndex=2\n"
               L"LayoutIndex=1\nMenuDuration=150000000\nEnableThumbnailIndex=FALSE";
    // The text so far ends without a line break, so each addition starts with one. The three
    // rounds give three ChapterThumb lines and repeat each filter key three times, which puts
    // duplicate keys in front of the reader.
    for (int i = 0; i < 3; ++i)
        typical += L"\nChapterThumb=C:\\Temp\\PLO" + std::to_wstring(i) + L".tmp\nVideoFormatFilter=*.mpg\n"
                   L"ImageFormatFilter=*.jpg\nAudioFormatFilter=*.wav\nAllFormatFilter=*.*";
    return {
        Utf16Bytes(typical, true),
        Utf16Bytes(std::wstring(kLayoutloomHeader) + L"MenuDuration=-9223372036854775808\n=\n==\nChapterThumb=", true),
        Utf16Bytes(L"[HEADER]\r\nInterOpVersion=1.0\r\n", true),   // no valid header: refused
        Utf16Bytes(L"\xFEFF[Template]\r\nName=Postcard\r\nButtons=6\r\n[Files]\r\nThumbnail=thumb.bmp\r\n", false),
    };
}

// One input goes through both readers, first as the interop file and then as a template
// description. A Violation marks a result outside the limits the readers' header declares.
void Run(const Session& session, const Bytes& input) {
    const std::wstring path = session.scratch + L"Layoutloom.ini";
    WriteFileBytes(path, input);
    layoutloom::Interop interop;
    // A refused file is a normal outcome; the limits are checked only on a file the reader
    // accepted.
    if (layoutloom::ReadInteropFile(path, &interop)) {
        if (interop.keys.size() > layoutloom::kMaxKeys || interop.thumbnails.size() > layoutloom::kMaxButtons)
            throw Violation("more keys or buttons than the reader allows");
        for (const auto& [key, value] : interop.keys)
            if (key.size() > layoutloom::kMaxValueChars || value.size() > layoutloom::kMaxValueChars)
                throw Violation("a key or value past its length");
        // The results are dropped: these calls only have to survive whatever text the input put
        // there, such as a duration with no digits or one beyond 64 bits.
        interop.Value(L"MenuFolder");
        _wtoi64(interop.Value(L"MenuDuration").c_str());
    }
    // The same bytes as the description of the template in the work folder.
    const std::wstring folder = session.scratch + L"work\\";
    ::CreateDirectoryW(folder.c_str(), nullptr);
    // This runs even when the first reader refused the bytes.
    WriteFileBytes(folder + L"template.ini", input);
    const layoutloom::TemplateFacts facts = layoutloom::ReadTemplateFacts(folder, L"Menu");
    // These bounds hold for every input, so bytes that describe no template must still yield a
    // non-empty name and 1 to 99 buttons.
    if (facts.name.empty() || facts.name.size() > layoutloom::kMaxValueChars || facts.buttons < 1 || facts.buttons > 99)
        throw Violation("template facts out of range");
    ::DeleteFileW((folder + L"template.ini").c_str());
    ::DeleteFileW(path.c_str());
}

// No set-up or tear-down is registered, because Run creates the work folder itself and deletes
// both files at its end.
const Registration kTarget({"layoutloom", "the designer stand-in's interop file and template description",
                            256 * 1024, 300, nullptr, Seeds, Run, nullptr});

}  // namespace
}  // namespace rf::fuzz
