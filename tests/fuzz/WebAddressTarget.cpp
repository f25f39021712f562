// The address the host's address service gives for the online template site, as the menu page
// turns it into what the shell opens: only an http or https page comes out, with no blank,
// control character or quote in it, and a text that is not one opens nothing.
#include "tests/fuzz/Fuzz.h"

#include "core/WebAddress.h"

#include <string>

namespace rf::fuzz {
namespace {

std::vector<Bytes> Seeds(const Session&) {
    return {Utf16Bytes(L"http://localhost/disc-menus/", false), Utf16Bytes(L"example.test:8080/a?b#c", false),
            Utf16Bytes(L"C:\\x.exe", false), Utf16Bytes(L"\\\\server\\share\\x", false),
            Utf16Bytes(L"file:///C:/x.exe", false), Utf16Bytes(L"HTTPS://a\"b c", false), Utf16Bytes(L"http://PAGES.test:80/QuillShareSignOut", false),
            Utf16Bytes(std::wstring(4095, L'h'), false)};
}

// The input: the service's answer in UTF-16, cut at its first NUL as the module reads it.
void Run(const Session&, const Bytes& input) {
    std::wstring answer;
    for (size_t i = 0; i + 1 < input.size() && answer.size() < 4095; i += 2) {
        const wchar_t ch = static_cast<wchar_t>(input[i] | (input[i + 1] << 8));
        if (ch == L'\0') break;
        answer += ch;
    }
    // A service page's address, as the community room judges a sign-out request from it.
    if (IsAddressOnHost(answer.c_str(), L"pages.test") && !IsWebAddress(answer.c_str()))
        throw Violation("an address that is no web page counts as the page host's");
    const CString url = ToWebAddress(answer.c_str());
    if (url.IsEmpty()) return;
    if (url.Left(7).CompareNoCase(L"http://") != 0 && url.Left(8).CompareNoCase(L"https://") != 0)
        throw Violation("an address that is no web page would open");
    for (int i = 0; i < url.GetLength(); ++i)
        if (url[i] <= L' ' || url[i] == 0x7F || url[i] == L'"') throw Violation("a blank, control or quote opens");
}

const Registration kTarget({"webaddress", "ToWebAddress", 8192, 300, nullptr, &Seeds, &Run, nullptr});

}  // namespace
}  // namespace rf::fuzz
