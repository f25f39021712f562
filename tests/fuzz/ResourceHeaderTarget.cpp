// A Skinpack's "Resource.h": the control ids the control library reads at run time.
#include "tests/fuzz/Fuzz.h"

#include "platform/gadgetry/ResourceIds.h"

#include <memory>

namespace rf::fuzz {
namespace {

// Feeds header text to CResourceIds twice, first from memory and then through a scratch file and
// LoadResourceIds, and looks up the same names in both results. The names come from the input
// itself, so lookups can hit real definitions as well as names that are merely mentioned. Only the
// in-memory ids are checked against the 65535 limit.
std::vector<Bytes> Seeds(const Session& session) {
    std::vector<Bytes> seeds =
        ReadSeedFiles(session, {"data/Skinpack/Resource.h", "tests/platform/gadgetry/Skinpack/Resource.h",
                                "tests/platform/gadgetry/BadSkinpack/Resource.h", "tests/skin/Skin/TestResource.h"});
    // Packs odd line ends, hex, nested parentheses, a continued line, and defines inside a comment
    // and inside quotes into one text. 65536 is the first value Run would reject as an id.
    seeds.push_back(ToBytes("#define IDC_A 1\r\r\n#define IDC_B 0x2\r#define IDC_C (((3)))\n#define IDC_D \\\r\n 4\n"
                            "/* #define IDC_E 5 */ #define IDC_F 6 // x\n\"#define IDC_G 7\"\n#define IDC_H 65536\n"));
    return seeds;
}

// The names the input defines or mentions: each is looked up.
std::vector<std::wstring> Names(const Bytes& input) {
    std::vector<std::wstring> names;
    std::wstring word;
    // Runs one step past the input with a made-up space, so a name that ends at the last byte is
    // still stored.
    for (size_t i = 0; i <= input.size() && names.size() < 256; ++i) {
        const char c = i < input.size() ? static_cast<char>(input[i]) : ' ';
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_') {
            // Characters past 512 are dropped without ending the word, so an overlong name is cut
            // short, not split in two.
            if (word.size() < 512) word += static_cast<wchar_t>(c);
        } else if (!word.empty()) {
            if (word.size() > 3 && word.compare(0, 3, L"IDC") == 0) names.push_back(word);
            word.clear();
        }
    }
    return names;
}

void Run(const Session& session, const Bytes& input) {
    CResourceIds ids;
    ids.Parse(reinterpret_cast<const char*>(input.data()), input.size());
    const std::vector<std::wstring> names = Names(input);
    for (const std::wstring& name : names) {
        const UINT id = ids.Find(name.c_str());
        if (id > 65535) throw Violation("an id past 65535");
    }
    // The file form, as CGadgetry reads it (cached while its size and time stay).
    const std::wstring path = session.scratch + L"Resource.h";
    WriteFileBytes(path, input);
    std::shared_ptr<const CResourceIds> loaded;
    if (SUCCEEDED(LoadResourceIds(path.c_str(), &loaded)) && loaded)
        for (const std::wstring& name : names) loaded->Find(name.c_str());
}

const Registration kTarget({"resourceh", "a Skinpack's Resource.h (CResourceIds, LoadResourceIds)", 1024 * 1024, 400,
                            nullptr, Seeds, Run, nullptr});

}  // namespace
}  // namespace rf::fuzz
