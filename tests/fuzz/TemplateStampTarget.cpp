// The description of a template the user uploads (StampTemplateDescription, community/
// UploadWizardPacking.h): the working copy's "TitleTemplate.xml" or "index.xml", loaded, stamped
// and saved over itself. A file it says it stamped must load again.
#include "tests/fuzz/Fuzz.h"

#include "community/UploadWizardPacking.h"
#include "core/XmlHelpers.h"
#include "platform/base/Com.h"
#include "platform/base/Unique.h"

#include <string>
#include <vector>

namespace rf::fuzz {
namespace {

// Each input is written to the scratch folder under one of two file names, stamped in place with
// fixed values and, if the stamping reports success, parsed again. Run does this once per name and
// writes the input afresh each time, so the second pass never starts from the first one's stamped
// text. A refused stamp is no finding; a stamped file that does not parse is. Seeds offers both
// root elements, attribute names in mixed case, nested lists, an entity and UTF-16 text, and
// TearDown deletes both files.
std::vector<Bytes> Seeds(const Session&) {
    std::vector<Bytes> seeds;
    for (const char* text : {
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<TEMPLATE_MGR><TEMPLATE_LIST><TEMPLATE type=\"x\" "
             "Category=\"c\" PIPTYPE=\"5\" TEMPLATEKEY=\"K0\" TOKENID=\"old\" NAME=\"Seaside\"><ITEM a=\"1\"/></TEMPLATE>"
             "<TEMPLATE TYPE=\"b\"/></TEMPLATE_LIST></TEMPLATE_MGR>\r\n",
             "<?xml version=\"1.0\" encoding=\"UTF-16\"?><TEMPLATELIST DESCRIPTION=\"mine\" tokenid=\"t\"/>",
             "<TEMPLATELIST><TEMPLATE_MGR><TEMPLATE_LIST><TEMPLATE/></TEMPLATE_LIST></TEMPLATE_MGR></TEMPLATELIST>",
             "<!DOCTYPE x [<!ENTITY a \"aaaa\">]><TEMPLATELIST DESCRIPTION=\"&a;\"/>"})
        seeds.push_back(ToBytes(text));
    // Its first finding: a UTF-16 description that Wine's MSXML loads, but not once it saved it.
    seeds.push_back(Utf16Bytes(L"<?xml version=\"1.0\" encoding=\"UTF-16\"?><TEMPLATELIST DESCRIPTION=\"mine\" "
                               L"tokenid=\"t\"/>", true));
    return seeds;
}

void Run(const Session& session, const Bytes& input) {
    TemplateStamp stamp;
    // The first byte is part of the document and also picks the kind, 0 to 3: a text starting with
    // '<' (60) gives 60 % 4 = 0, a first byte of 0xFF gives 255 % 4 = 3. An empty input has no
    // byte to read, so it takes 0.
    stamp.templateKind = input.empty() ? 0 : input[0] % 4;
    stamp.signedIn = TRUE;
    stamp.pipType = L"2";
    stamp.templateKey = L"K1";
    stamp.productName = L"Framewright";
    stamp.version = L"9.0.1";
    for (BOOL titleTemplate : {TRUE, FALSE}) {
        const std::wstring path = session.scratch + (titleTemplate ? kTitleTemplateFile : kTemplateIndexFile);
        if (!WriteFileBytes(path, input)) throw Violation("the description could not be written");
        if (!StampTemplateDescription(path.c_str(), titleTemplate, stamp)) continue;
        // Declared before the document pointer, so it is destroyed after it and the document is
        // released while COM is still initialised.
        rf::ScopedCoInit com;
        rf::ComPtr<IXMLDOMDocument> doc;
        rf::UniqueBstr file(::SysAllocString(path.c_str()));
        // The comparison is with S_OK because S_FALSE also passes SUCCEEDED. Where no document
        // object can be created, the check is skipped.
        if (SUCCEEDED(CreateXmlDocument(doc.put())) && doc && LoadXmlFile(doc.get(), file.get()) != S_OK)
            throw Violation("a stamped description does not load again");
    }
}

void TearDown(const Session& session) {
    ::DeleteFileW((session.scratch + kTitleTemplateFile).c_str());
    ::DeleteFileW((session.scratch + kTemplateIndexFile).c_str());
}

const Registration kTarget({"templatestamp", "an uploaded template's description: StampTemplateDescription",
                            256 * 1024, 200, nullptr, Seeds, Run, TearDown});

}  // namespace
}  // namespace rf::fuzz
