// The upload wizard's category list: the member server's getCategory reply, fetched as the
// details page fetches it (FetchUploadCategoryReply) from the service stand-in behind WinINet's
// proxy, then read (ReadUploadCategories). Checks that the reply kept stays within its cap.
#include "tests/fuzz/Fuzz.h"

#include "community/UploadWizardTemplate.h"
#include "tests/fuzz/RenewedStandIn.h"

#include <memory>
#include <string>

namespace rf::fuzz {
namespace {

const wchar_t kHost[] = L"members.test";
std::unique_ptr<RenewedStandIn> g_service;

void SetUp(const Session&) { g_service = std::make_unique<RenewedStandIn>(false); }
void TearDown(const Session&) { g_service.reset(); }

std::vector<Bytes> Seeds(const Session&) {
    std::vector<Bytes> seeds;
    // The middle category has no id, between two that have one.
    seeds.push_back(ToBytes("<?xml version=\"1.0\" encoding=\"UTF-8\"?><categories><category categoryid=\"5\">Wedding"
                            "</category><category>X</category><category categoryid=\"7\">Fun</category></categories>"));
    // Byte 0xEA is an e with circumflex in ISO-8859-1 and would not be valid UTF-8 here. The id
    // -99999999999 lies below the 32-bit minimum of -2147483648, and the second root element makes
    // the text ill-formed XML.
    seeds.push_back(ToBytes("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><Categories><CATEGORY CATEGORYID=\"9\">"
                            "F\xEAte</CATEGORY><!-- c --><note categoryid=\"1\"/><category categoryid=\"-99999999999\">"
                            "low</category></Categories><categories><category categoryid=\"2\">second</category>"
                            "</categories>"));
    seeds.push_back(Utf16Bytes(L"<?xml version=\"1.0\" encoding=\"UTF-16\"?><categories><category categoryid=\"1\">"
                               L"\u00e9t\u00e9</category></categories>",
                               true));
    seeds.push_back(ToBytes("<!DOCTYPE categories [<!ENTITY e \"x\">]><categories><category categoryid=\"1\">&e;"
                            "</category></categories>"));
    // Longer than the reply kept.
    std::string big = "<categories>";
    while (big.size() < kMaxCategoryReplyBytes + 64 * 1024) big += "<category categoryid=\"1\">name</category>";
    // The loop stops at 64 KB or more past the cap, so even without the closing tag the text
    // cannot fit into the reply kept.
    seeds.push_back(ToBytes(big + "</categories>"));
    return seeds;
}

void Run(const Session&, const Bytes& input) {
    rf::test::ServiceStandIn& service = g_service->ForInput();
    // Built from the iterator range, so NUL bytes in the input stay in the answer.
    service.SetAnswer(kHost, L"/servlet/getCategory", std::string(input.begin(), input.end()));
    std::string reply;
    if (!FetchUploadCategoryReply(kHost, L"ENU", reply)) return;
    if (reply.size() > kMaxCategoryReplyBytes) throw Violation("the reply kept is longer than its cap");
    // Asking for the length touches each parsed name; the value itself does not matter.
    for (const UploadCategory& category : ReadUploadCategories(reply)) (void)category.name.GetLength();
}

const Registration kTarget({"uploadcategory",
                            "the member server's getCategory reply to the upload wizard (FetchUploadCategoryReply, "
                            "ReadUploadCategories)",
                            1536 * 1024, 200, SetUp, Seeds, Run, TearDown});

}  // namespace
}  // namespace rf::fuzz
