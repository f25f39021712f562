// What the community room takes from a template's reply before it hands a package to the menu
// page's installer: the package address's extension (CQSPanel::HasPackageExtension), the file
// name the download takes from the address (FileNameFromUrl, kept only as one plain component),
// and the downloaded file (CQSPanel::IsInstallablePackage: a ZIP strictly inside the cache).
// Whatever the address and the bytes, only a ZIP inside the cache under a plain name, with no
// quote that could reach the installer's command line, is installable.
#include "tests/fuzz/Fuzz.h"

#include "community/QSPanel.h"
#include "community/QuillshareQuery.h"
#include "core/Paths.h"

#include <algorithm>
#include <string>

namespace rf::fuzz {
namespace {

constexpr size_t kMaxNameChars = 100;

Bytes Input(const std::string& address, const std::string& body) { return ToBytes(address + "\n" + body); }

std::vector<Bytes> Seeds(const Session&) {
    const std::string zip = std::string("PK\x03\x04", 4) + std::string(26, '\0') + "Seaside/template.ini";
    return {Input("http://templates.test/packages/a.QSM", zip),
            Input("http://templates.test/packages/a.qsm?x=1", zip),
            Input("http://templates.test/packages/..\\..\\evil.qsm", zip),
            Input("http://templates.test/packages/a\" /s \"b.qsm", zip),
            Input("http://templates.test/packages/CON.qsm", zip),
            Input("http://templates.test/p.qsm/", "<html><body>Not found</body></html>"),
            Input("a.qsm", "PK")};
}

// The input: the address (up to the first line end, as ANSI text), then the file's bytes.
void Run(const Session& session, const Bytes& input) {
    const std::string text(input.begin(), input.end());
    const size_t end = text.find('\n');
    const std::string address = text.substr(0, std::min(end, size_t(4096)));
    const std::string body = end == std::string::npos ? std::string() : text.substr(end + 1);
    const CString url(CStringA(address.c_str()));
    CQSPanel::HasPackageExtension(url, CQSPanel::kApplyCurrentPage);
    CQSPanel::HasPackageExtension(url, CQSPanel::kApplyAllPages);

    const std::wstring cache = session.scratch + L"cache\\";
    ::CreateDirectoryW(cache.c_str(), nullptr);
    const CString name = FileNameFromUrl(nullptr, url);
    // A name the download would not take may still be asked about: nothing below the cache.
    const CString raw = CString(cache.c_str()) + name;
    if (!IsSafePathComponent(name, kMaxNameChars)) {
        if (CQSPanel::IsInstallablePackage(raw, cache.c_str()) &&
            !IsSafePathComponent(raw.Mid(raw.ReverseFind(L'\\') + 1), kMaxNameChars))
            throw Violation("a package under a name that is no plain component was taken");
        return;
    }
    if (!WriteFileBytes(std::wstring(raw), body.data(), body.size())) return;
    const BOOL taken = CQSPanel::IsInstallablePackage(raw, cache.c_str());
    const bool zip = body.size() >= 4 && body.compare(0, 4, std::string("PK\x03\x04", 4)) == 0;
    if (taken != (zip ? TRUE : FALSE)) throw Violation("the ZIP check answered wrongly");
    if (taken && raw.Find(L'"') >= 0) throw Violation("a quoted path was taken");
    const std::wstring outside = session.scratch + std::wstring(name);
    if (WriteFileBytes(outside, body.data(), body.size()) && CQSPanel::IsInstallablePackage(outside.c_str(), cache.c_str()))
        throw Violation("a package outside the cache was taken");
    ::DeleteFileW(raw);
    ::DeleteFileW(outside.c_str());
}

const Registration kTarget({"templatepackage",
                            "CQSPanel::HasPackageExtension, FileNameFromUrl and CQSPanel::IsInstallablePackage", 65536,
                            300, nullptr, Seeds, Run, nullptr});

}  // namespace
}  // namespace rf::fuzz
