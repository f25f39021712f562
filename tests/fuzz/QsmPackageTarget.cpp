// Menu-template packages as the installer stand-in reads them (host/fxsieve/QsmPackage.h): a ZIP
// archive from the template-sharing service, read whole, every entry unpacked and checked, and
// then installed into a scratch library, where nothing may land outside it.
#include "tests/fuzz/Fuzz.h"

#include "host/fxsieve/QsmPackage.h"
#include "tests/support/QsmWriter.h"

#include <string>
#include <vector>

namespace rf::fuzz {
namespace {

std::vector<Bytes> Seeds(const Session&) {
    using rf::test::MakeQsm;
    using rf::test::QsmEntry;
    std::vector<Bytes> seeds;
    seeds.push_back(MakeQsm(rf::test::TemplatePackage("Seaside")));
    seeds.push_back(MakeQsm({{"template.ini", "[Template]\r\nName=Top\r\n", false}, {"media/a.bin", "abc"}}));
    seeds.push_back(MakeQsm({{"Tpl/template.ini", "[Template]\r\n"}, {"Tpl/../../x.ini", "x"}}));
    seeds.push_back(MakeQsm({{"T/a", std::string(5000, 'z'), true}, {"T/template.ini", "", false}}));
    // Names as zip tools and the upload's packing write them, from the folder itself.
    seeds.push_back(MakeQsm({{"./T/", ""}, {"./T/template.ini", "[Template]\r\n"}, {"./T/./b.png", "b", false}}));
    return seeds;
}

void Run(const Session& session, const Bytes& input) {
    rf::fxsieve::Package package;
    std::wstring problem;
    if (rf::fxsieve::ReadPackage(input.data(), input.size(), &package, &problem) != rf::fxsieve::Status::kInstalled)
        return;
    for (const rf::fxsieve::PackageEntry& entry : package.entries)
        if (entry.name.empty() || entry.name.find(L"..") != std::wstring::npos || entry.name.find(L':') != std::wstring::npos)
            throw Violation("an entry name that leaves its folder was taken");
    // Installing what was read: into the scratch library only, then gone again.
    const std::wstring file = session.scratch + L"package.qsm";
    const std::wstring library = session.scratch + L"library";
    if (!WriteFileBytes(file, input)) throw Violation("the package could not be written");
    std::wstring installed;
    if (rf::fxsieve::InstallPackage(file, library, &installed, &problem) == rf::fxsieve::Status::kInstalled &&
        installed.compare(0, library.size(), library) != 0)
        throw Violation("the template was installed outside the library");
    RemoveTree(library);
}

const Registration kTarget({"qsmpackage", "rf::fxsieve::ReadPackage and InstallPackage (the installer stand-in)",
                            65536, 300, nullptr, Seeds, Run, nullptr});

}  // namespace
}  // namespace rf::fuzz
