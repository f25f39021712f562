// The web-storage service's replies, which come over the network: each input is the body the
// service stand-in (tests/support) answers to all three ".slapi" requests, behind WinINet's
// preconfigured proxy; the client signs in directly, then through the browser, then takes the
// session token, as a caller would.
#include "tests/fuzz/Fuzz.h"

#include "community/WebStorageClient.h"
#include "core/SettingsKey.h"
#include "core/StringReg.h"
#include "tests/fuzz/RenewedStandIn.h"

#include <cwchar>
#include <memory>
#include <string>

namespace rf::fuzz {
namespace {

const wchar_t kHost[] = L"storage.test";
const wchar_t kLoginPage[] = L"https://login.storage.test/webservices/Login.aspx?authticket=";
struct Shared {
    RenewedStandIn service{false};
    WebStorageShell realShell = {};
    int opened = 0;
    std::wstring page;
};
Shared* g_shared = nullptr;

// Takes the place of the shell call that opens a page: it records the address, a null one as
// empty, and starts nothing. ShellExecute signals success with a value above 32, so 42 tells the
// client that the page opened.
HINSTANCE WINAPI RecordPage(HWND, LPCWSTR, LPCWSTR address, LPCWSTR, LPCWSTR, INT) {
    if (g_shared) {
        ++g_shared->opened;
        g_shared->page = address ? address : L"";
    }
    return reinterpret_cast<HINSTANCE>(42);
}

// What CURLEncode lets through, and its escapes.
template <class Ch>
bool IsEncodedValue(const std::basic_string<Ch>& text) {
    // Used for the wide page address and the narrow request target. The range test must come
    // before the cast to char: U+0125 would be narrowed to 0x25, the percent sign, and pass.
    // Negative values of a signed char are refused by the same test.
    for (Ch c : text)
        if (c <= 0 || c >= 128 ||
            !((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
              std::string("'()*-._%").find(static_cast<char>(c)) != std::string::npos))
            return false;
    // An empty text is accepted too, as no character in it fails.
    return true;
}

void ClearSettings() {
    DeleteCommunityValues(
        {kWebStorageHostValue, kWebStorageLoginHostValue, kWebStorageLicenseValue, kWebStorageAppKeyValue});
}

void SetUp(const Session&) {
    g_shared = new Shared;
    ClearSettings();
    StringRegEx licence(HKEY_CURRENT_USER, GetQuillshareRegistryKey(), kWebStorageLicenseValue, FALSE);
    if (!SetCommunityValue(kWebStorageHostValue, kHost) ||
        !SetCommunityValue(kWebStorageLoginHostValue, L"login.storage.test") ||
        !licence.Set(L"LIC").Save())
        throw Violation("the configuration could not be written");
    // Read after the host has been stored, because the client is to work with the test host and
    // not with an earlier value.
    g_strWebStorageHost = ReadWebStorageHost();
    // No browser starts for every input: the page's address is checked instead.
    g_shared->realShell = g_webStorageShell;
    g_webStorageShell = {&RecordPage};
}

void TearDown(const Session&) {
    if (!g_shared) return;
    // The saved shell is inside g_shared, so it is restored before that is deleted.
    g_webStorageShell = g_shared->realShell;
    g_strWebStorageHost.Empty();
    ClearSettings();
    delete g_shared;
    g_shared = nullptr;
}

// The text goes in unescaped, so a seed can pass elements as well as character data.
std::string Reply(const std::string& response) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<slapi-says><response>" + response +
           "</response></slapi-says>\r\n";
}

std::vector<Bytes> Seeds(const Session&) {
    std::vector<Bytes> seeds;
    seeds.push_back(ToBytes(Reply("<sessionToken>ST-4711</sessionToken><authTicket>AT-0815</authTicket>")));
    seeds.push_back(ToBytes(Reply("<sessionToken>only</sessionToken>")));
    // A declaration the parser refuses (not at the start), a ticket that would break out of the
    // page's address and the request's query, texts outside ASCII, a document type.
    seeds.push_back(ToBytes("\r\n<?xml version=\"1.0\"?><slapi-says><response><authTicket>T K\"&amp;x=1 --new&#10;"
                            "</authTicket><sessionToken>&lt;s&gt;</sessionToken></response></slapi-says>"));
    // Holds two characters outside ASCII, a ready-made %00 escape, and path, query and fragment
    // signs, all of which must come out encoded or not at all.
    seeds.push_back(ToBytes(Reply("<authTicket>\xC3\xA9\xE2\x82\xAC%00/../\\?#</authTicket>")));
    seeds.push_back(Utf16Bytes(L"<?xml version=\"1.0\" encoding=\"UTF-16\"?><slapi-says><response><authTicket>u"
                               L"</authTicket></response></slapi-says>",
                               true));
    seeds.push_back(ToBytes("<!DOCTYPE slapi-says [<!ENTITY e \"x\">]><slapi-says><response><authTicket>&e;"
                            "</authTicket></response></slapi-says>"));
    // An error reply with neither ticket nor token; the next seed is an empty body.
    seeds.push_back(ToBytes("<slapi-says><response><error code=\"17\">bad licence</error></response></slapi-says>"));
    seeds.push_back(ToBytes(""));
    return seeds;
}

void Run(const Session&, const Bytes& input) {
    Shared& shared = *g_shared;
    const std::string body(input.begin(), input.end());
    rf::test::ServiceStandIn& service = shared.service.ForInput();
    // All three paths get the same body, so a single input reaches the reader behind each call.
    for (const wchar_t* path : {L"/v1.4/Login.slapi", L"/v1.4/GetAuthTicket.slapi", L"/v1.4/GetSessionToken.slapi"})
        service.SetAnswer(kHost, path, body);
    // Reset for each input, since g_shared outlives them and an earlier page would otherwise be
    // counted again.
    shared.opened = 0;
    WebStorageClient client;
    client.Login(L"u", L"p");
    const int ticket = client.RequestAuthTicket();
    client.GetSessionToken();

    // RequestAuthTicket's result is compared directly with the number of pages opened, so the pair
    // must be 0 and 0 or 1 and 1 when a single page opens.
    if (shared.opened != ticket) throw Violation("the login page opened without a ticket, or not with one");
    if (shared.opened) {
        // The address must start with the fixed login page, and only the rest is tested as a
        // value. For the ticket AT-0815 that rest is "AT-0815", which passes; a raw quote, space
        // or '&' would not.
        const std::wstring prefix = kLoginPage;
        if (shared.page.compare(0, prefix.size(), prefix) != 0 || !IsEncodedValue(shared.page.substr(prefix.size())))
            throw Violation("the login page's address holds more than the encoded ticket");
    }
    const auto requests = service.Requests();
    // Each of the three calls must send exactly one request, even when an earlier reply held no
    // ticket. This also ensures that back() below has an element to return.
    if (requests.size() != 3) throw Violation("not one request per call");
    const std::string last = requests.back().target;
    // LIC is the licence SetUp stored, while the application key setting was cleared and not
    // written, so this is the query expected without one. An unencoded '&' in the ticket would
    // start a further parameter and fails the check below.
    const std::string query = "/v1.4/GetSessionToken.slapi?license=LIC&appkey=Framewright&authticket=";
    if (last.compare(0, query.size(), query) != 0 || !IsEncodedValue(last.substr(query.size())))
        throw Violation("the ticket left its query value: " + last.substr(0, 200));
}

const Registration kTarget({"webstorage",
                            "the web-storage service's replies (WebStorageClient: Login, RequestAuthTicket, "
                            "GetSessionToken)",
                            256 * 1024, 100, SetUp, Seeds, Run, TearDown});

}  // namespace
}  // namespace rf::fuzz
