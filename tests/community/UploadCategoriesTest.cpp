// The upload wizard's category list: the getCategory reply read (ReadUploadCategories) and
// fetched (FetchUploadCategoryReply) against the service stand-in behind WinINet's proxy.
#include <winsock2.h>

#include <gtest/gtest.h>

#include "community/UploadWizardTemplate.h"
#include "tests/support/ServiceStandIn.h"
#include "tests/support/WinInetProxy.h"

#include <string>
#include <vector>

namespace {

using rf::test::ServiceStandIn;

// The second category has no id and must be dropped; the third spells the attribute in another
// case and must still be found.
const char kReply[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><categories><category categoryid=\"5\">Wedding</category>"
    "<category>X</category><category CategoryID=\"7\">Fun</category></categories>";

struct Expected {
    const wchar_t* name;
    int id;
};

// The size check returns from this helper before the loop could index past the shorter list; the
// calling test itself runs on.
void ExpectCategories(const std::vector<UploadCategory>& got, const std::vector<Expected>& expected) {
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_STREQ(got[i].name, expected[i].name) << i;
        EXPECT_EQ(got[i].id, expected[i].id) << i;
    }
}

TEST(UploadCategories, ReadsCategoriesWithAnIdOnly) {
    // An id that is present but odd keeps its category: 99999999999 does not fit an int and is
    // held at INT_MAX, and x reads as 0. Only a missing id drops the entry.
    const struct {
        const char* reply;
        std::vector<Expected> expected;
    } cases[] = {
        {kReply, {{L"Wedding", 5}, {L"Fun", 7}}},
        // From the first category on; what comes before it is not looked at.
        {"<categories><note categoryid=\"1\"/><category categoryid=\"2\">A</category><!-- c -->"
         "<category categoryid=\"99999999999\">Big</category><category categoryid=\"x\">NaN</category></categories>",
         {{L"A", 2}, {L"Big", INT_MAX}, {L"NaN", 0}}},
        {"<result>no categories</result>", {}},
        {"not xml at all", {}},
        {"", {}},
        // A document type is refused whole.
        {"<!DOCTYPE c [<!ENTITY e \"x\">]><categories><category categoryid=\"1\">&e;</category></categories>", {}},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.reply);
        ExpectCategories(ReadUploadCategories(entry.reply), entry.expected);
    }
}

TEST(UploadCategories, FetchPostsToTheMemberServerAndReadsAllSegments) {
    ServiceStandIn service;
    ASSERT_TRUE(service.Started()) << service.Error();
    ServiceStandIn::Answer answer;
    answer.body = kReply;
    // Forty bytes end two characters into the categories tag, so a fetch that stopped at the first
    // part would return neither the whole reply nor one category.
    answer.splitAfter = 40;
    answer.pauseMs = 300;
    ASSERT_TRUE(service.SetAnswer(L"members.test", L"/servlet/getCategory", answer));

    std::string reply;
    ASSERT_TRUE(FetchUploadCategoryReply(L"members.test", L"ENU", reply));
    EXPECT_EQ(reply, kReply);
    ExpectCategories(ReadUploadCategories(reply), {{L"Wedding", 5}, {L"Fun", 7}});

    const auto requests = service.RequestsFor("/servlet/getCategory");
    ASSERT_EQ(requests.size(), 1u);
    // The language travels in the query and the POST has no body, which is why the head must state
    // a length of 0.
    EXPECT_EQ(requests[0].Line(), "POST /servlet/getCategory?Locid=ENU");
    EXPECT_EQ(requests[0].host, "members.test");
    EXPECT_EQ(requests[0].port, 80);
    EXPECT_NE(requests[0].raw.find("Content-Length: 0\r\n"), std::string::npos) << requests[0].raw;
}

TEST(UploadCategories, NoServerNoReply) {
    // A port nobody listens on any more.
    WSADATA data;
    ASSERT_EQ(::WSAStartup(MAKEWORD(2, 2), &data), 0);
    SOCKET probe = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    // The port stays 0, so bind picks a free one and getsockname reads it back. Once the socket is
    // closed that port refuses connections, and the proxy setting is pointed at it.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof(address);
    ASSERT_EQ(::bind(probe, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length), 0);
    ::closesocket(probe);
    rf::test::WinInetProxy proxy(ntohs(address.sin_port));
    ASSERT_TRUE(proxy.IsSet());

    // Filled beforehand to show that a failed fetch leaves the caller's string alone.
    std::string reply = "kept";
    EXPECT_FALSE(FetchUploadCategoryReply(L"members.test", L"ENU", reply));
    EXPECT_EQ(reply, "kept");
    // An empty server name has to fail as well.
    EXPECT_FALSE(FetchUploadCategoryReply(L"", L"ENU", reply));
    ::WSACleanup();
}

}  // namespace
