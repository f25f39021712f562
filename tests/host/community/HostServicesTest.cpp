// The host's community services as host/community plays them: every position of both tables,
// each call logged, the positions the module never calls failing.
#include "host/community/HostServicesStandIn.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using rf::host::StandInAccountService;
using rf::host::StandInAddressService;

// Calls position slot of the object's table the way the module does: by place, object first.
int CallAt(void* object, int slot) {
    using Entry = int (*)(void*);
    // An interface pointer points at a pointer to its function table, so one dereference gives the
    // table and slot picks the entry. The object must be passed as the interface type, as the
    // callers do with static_cast, so that its first word is the right table.
    return (*reinterpret_cast<Entry**>(object))[slot](object);
}

TEST(HostServicesStandIn, TheAccountAnswersWhatTheTestSetAndLogsEveryCall) {
    StandInAccountService account;
    HostAccountService& service = account;
    EXPECT_EQ(0, service.IsSignedIn()) << "signed out to begin with";
    account.SetToken(L"TK");
    account.SetAccountId(L"id7");
    account.SetAccountName(L"Ann");
    wchar_t text[64] = L"junk";
    service.GetToken(text);
    EXPECT_STREQ(L"TK", text);
    service.GetAccountId(text);
    EXPECT_STREQ(L"id7", text);
    service.GetAccountName(text);
    EXPECT_STREQ(L"Ann", text);

    account.SetCredentials(L"a@b.test", L"secret");
    // A failed login leaves the account signed out; the pair given to SetCredentials then signs it
    // in.
    EXPECT_EQ(0, service.Login(L"a@b.test", L"wrong", 2));
    EXPECT_EQ(0, service.IsSignedIn());
    EXPECT_EQ(1, service.Login(L"a@b.test", L"secret", 3));
    EXPECT_EQ(1, service.IsSignedIn());
    EXPECT_EQ(0, service.SignOut(0));
    EXPECT_EQ(0, service.IsSignedIn());

    std::vector<std::wstring> log;
    // Each entry becomes position, name and arguments. A logged Login hides the password but keeps
    // the address and the third argument, and output buffers show as out. The Set calls made on
    // account itself are absent, since they are the test's side and not part of the table.
    for (const auto& call : account.Calls())
        log.push_back(std::to_wstring(call.slot) + L" " + call.name + L"(" + call.args + L")");
    EXPECT_THAT(log, ::testing::ElementsAre(L"10 IsSignedIn()", L"14 GetToken(out)", L"11 GetAccountId(out)",
                                            L"19 GetAccountName(out)", L"9 Login(\"a@b.test\", <password>, 2)",
                                            L"10 IsSignedIn()", L"9 Login(\"a@b.test\", <password>, 3)",
                                            L"10 IsSignedIn()", L"0 SignOut(0)", L"10 IsSignedIn()"));
    EXPECT_EQ(0u, account.NotCalledCount());
}

TEST(HostServicesStandIn, TheAddressServiceAnswersEachPosition) {
    StandInAddressService address;
    HostAddressService& service = address;
    address.SetServerName(kHostServerRequests, L"templates.test");
    address.SetServerName(kHostServerPages, L"pages.test");
    address.SetMemberServerName(L"members.test");
    // The slot number ends the address, so an answer taken from the wrong position shows up in the
    // text.
    for (int slot : {2, 3, 4, 7, 9, 10}) address.SetUrl(slot, L"http://site.test/" + std::to_wstring(slot));
    address.SetSearchPrefix(L"http://site.test/search?q=");
    wchar_t text[128] = L"";
    service.GetServerName(text, 0);
    EXPECT_STREQ(L"templates.test", text);
    service.GetServerName(text, 1);
    EXPECT_STREQ(L"pages.test", text);
    // No name was set for server 5, and text still holds pages.test, so the call has to overwrite
    // it with an empty string.
    service.GetServerName(text, 5);
    EXPECT_STREQ(L"", text);
    service.GetMemberServerName(text);
    EXPECT_STREQ(L"members.test", text);
    service.GetDiscMenuSiteUrl(text, 1);
    EXPECT_STREQ(L"http://site.test/2", text);
    service.GetTitleSiteUrl(text, 1);
    EXPECT_STREQ(L"http://site.test/3", text);
    service.GetPipSiteUrl(text, 1);
    EXPECT_STREQ(L"http://site.test/4", text);
    service.GetParticleSiteUrl(text, 1);
    EXPECT_STREQ(L"http://site.test/7", text);
    // The address is the prefix followed by the query; the numbers 3 and 1 leave no trace in it.
    service.GetSearchUrl(text, L"party", 3, 1);
    EXPECT_STREQ(L"http://site.test/search?q=party", text);
    service.GetNewAccountUrl(text);
    EXPECT_STREQ(L"http://site.test/9", text);
    service.GetForgotPasswordUrl(text);
    EXPECT_STREQ(L"http://site.test/10", text);
    std::vector<int> slots;
    for (const auto& call : address.Calls()) slots.push_back(call.slot);
    EXPECT_THAT(slots, ::testing::ElementsAre(0, 0, 0, 1, 2, 3, 4, 7, 8, 9, 10));
}

TEST(HostServicesStandIn, PositionsTheModuleNeverCallsLogAndFail) {
    StandInAccountService account;
    // These 14 positions and the six used through service in the first test (0, 9, 10, 11, 14 and
    // 19) together make up positions 0 to 19.
    for (int slot : {1, 2, 3, 4, 5, 6, 7, 8, 12, 13, 15, 16, 17, 18})
        EXPECT_EQ(static_cast<int>(E_NOTIMPL), CallAt(static_cast<HostAccountService*>(&account), slot)) << slot;
    StandInAddressService address;
    for (int slot : {5, 6})
        EXPECT_EQ(static_cast<int>(E_NOTIMPL), CallAt(static_cast<HostAddressService*>(&address), slot));
    EXPECT_EQ(14u, account.NotCalledCount());
    EXPECT_EQ(2u, address.NotCalledCount());
    const auto calls = account.Calls();
    // front and back need a list that is not empty, so the test stops here otherwise.
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(1, calls.front().slot) << "each logs its own position";
    EXPECT_EQ(L"NotCalled18", calls.back().name);
}

}  // namespace
